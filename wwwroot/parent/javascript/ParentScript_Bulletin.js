// The scripts of the parents' report card page: written with that page.
"use strict";
