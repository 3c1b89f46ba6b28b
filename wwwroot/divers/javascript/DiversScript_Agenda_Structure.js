// The structure scripts of the agenda page: written with that page.
"use strict";
