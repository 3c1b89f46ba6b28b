// The display scripts of the teachers' menu pages: written with that page.
"use strict";
