// The scripts of the teachers' home page: written with that page.
"use strict";
