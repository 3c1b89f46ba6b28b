// The display scripts of the teachers' report-card appreciation entry page: written with that page.
"use strict";
