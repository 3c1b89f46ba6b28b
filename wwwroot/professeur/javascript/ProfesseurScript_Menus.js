// The scripts of the teachers' canteen menus page: written with that page.
"use strict";
