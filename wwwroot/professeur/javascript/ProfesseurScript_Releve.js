// The scripts of the teachers' grade statement page: written with that page.
"use strict";
