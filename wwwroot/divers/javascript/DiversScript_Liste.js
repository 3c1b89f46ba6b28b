// The scripts of the lists page: written with that page.
"use strict";
