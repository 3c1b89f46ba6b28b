// The structure scripts of the teachers' footer appreciation entry page: written with that page.
"use strict";
