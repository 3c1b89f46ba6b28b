// The scripts of the parents' home page: written with that page.
"use strict";
