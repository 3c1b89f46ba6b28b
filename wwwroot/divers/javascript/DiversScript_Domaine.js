// The scripts of the domain lists page: written with that page.
"use strict";
