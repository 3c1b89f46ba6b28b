// The window scripts of the parents' absences and lateness page: written with that page.
"use strict";
