// The grouped scripts of the teachers' entry pages: written with that page.
"use strict";
