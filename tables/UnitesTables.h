// Every table unit takes its place in the registration order: those of
// base/ again, then those of this folder (in place of the raw tables), each
// installing its hooks; and the list columns are built with their hooks.
// The program calls this once at start, before the tables are created.
#pragma once

void InscrireUnitesTables();
