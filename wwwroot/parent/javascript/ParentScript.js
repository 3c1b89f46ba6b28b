// The base scripts of the parents' space: written with that page.
"use strict";
