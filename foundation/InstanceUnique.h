// The single-instance guard: one copy of the program per X display.
//
// The running instance owns an X selection named after the application
// title (checked and taken under a server grab, so two copies starting
// together cannot both win). The X server releases a selection when its
// owner's connection closes, so an instance that crashed or was killed never
// locks the program out. Without a display, an exclusive lock (flock) on a
// file named after the title does the same: the kernel releases it when the
// process dies. The file lies in $XDG_RUNTIME_DIR, or in /tmp with the user
// number in its name.
#pragma once

#include <string>

// True when another instance holds the marker, after showing "application
// déjà en cours" through the message sink; False once this instance holds
// it (or when no marker can be set at all). The title is cut to 255
// characters. A second call while this instance holds the marker answers
// False.
bool VerifierInstanceUnique(const std::string &nom);
// Gives the marker back (at shut-down); harmless when not held.
void LibererInstanceUnique();
