// The base scripts of the teachers' space: written with that page.
"use strict";
