// The scripts of the teachers' holidays page: written with that page.
"use strict";
