// The scripts of the teachers' report card page: written with that page.
"use strict";
