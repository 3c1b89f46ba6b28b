// The scripts of the parents' account page: written with that page.
"use strict";
