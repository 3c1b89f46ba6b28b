// The display scripts of the parents' news page: written with that page.
"use strict";
