// The display scripts of the agenda page: written with that page.
"use strict";
