// The scripts of the parents' holidays page: written with that page.
"use strict";
