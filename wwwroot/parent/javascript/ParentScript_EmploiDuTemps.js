// The scripts of the parents' timetable page: written with that page.
"use strict";
