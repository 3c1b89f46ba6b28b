// The canteen menus page of the parents' space: filled by the page that
// shows the menus of the week.
"use strict";
