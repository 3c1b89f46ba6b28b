// The scripts of the teachers' account page: written with that page.
"use strict";
