// The connection object of the header frame and the login: written with that page.
"use strict";
