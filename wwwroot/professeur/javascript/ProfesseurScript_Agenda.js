// The scripts of the teachers' agenda page: written with that page.
"use strict";
