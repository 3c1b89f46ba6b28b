// The scripts of the parents' grade statement page: written with that page.
"use strict";
