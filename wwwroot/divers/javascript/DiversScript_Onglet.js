// The tab scripts of the headers: written with that page.
"use strict";
