// The display scripts of the holidays page: written with that page.
"use strict";
