// The scripts of the parents' agenda page: written with that page.
"use strict";
