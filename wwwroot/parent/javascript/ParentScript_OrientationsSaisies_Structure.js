// The structure scripts of the parents' orientation wishes entry page: written with that page.
"use strict";
