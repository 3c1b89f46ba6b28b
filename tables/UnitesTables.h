// The table units of this folder take their places in the registration
// order (in place of the raw tables), and the list columns are built with
// their hooks. The program calls this once at start, before the tables are
// created.
#pragma once

void InscrireUnitesTables();
