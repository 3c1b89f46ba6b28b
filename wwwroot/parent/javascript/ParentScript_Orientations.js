// The scripts of the parents' orientation catalogue page: written with that page.
"use strict";
