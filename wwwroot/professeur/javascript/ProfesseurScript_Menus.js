// The canteen menus page of the teachers' space: filled by the page that
// shows the menus of the week.
"use strict";
