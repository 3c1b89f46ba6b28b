// The display scripts of the canteen menus page: written with that page.
"use strict";
