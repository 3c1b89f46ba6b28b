// The scripts of the parents' canteen menus page: written with that page.
"use strict";
