// The structure scripts of the parents' school-life files page: written with that page.
"use strict";
