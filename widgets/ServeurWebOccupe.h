// The server's busy test: the widget layer's in-entry test (an in-place
// entry field is open) extended with the list controls' own busy state (a
// list is running the handler of a cell action). The main window refuses
// to close and the security settings window refuses to change tab while it
// answers True; the link's change of exclusive mode ends an entry through
// it.
//
// InstallerServeurWebOccupe puts ServeurWebOccupe in place of the widget
// layer's test; installed again while in place, it changes nothing.
//
// Main thread only.
#pragma once

// True when the test it replaced answers True, or else when a list runs a
// cell action. `valider` is not read (any value may be passed).
bool ServeurWebOccupe(bool valider);
// The widget layer's end of the entry in progress through the installed
// test: True when busy, the entry then ending validated (valider) or
// cancelled.
bool TesterServeurOccupe(bool valider);
void InstallerServeurWebOccupe();
