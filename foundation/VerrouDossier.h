// The program folder's lock: one program on a folder, whoever starts it.
//
// The single-instance guard (InstanceUnique.h) is per X display, or per
// user and runtime folder: a second program started by root, or by the
// same user with another runtime folder, passes it, and would read and
// write the files of the same folder (the waiting entries, the refusals,
// the settings, the journals) beside the first. So the program also holds,
// for its whole life, an exclusive lock (flock) on the file
// "Instance.verrou" of its program folder, taken before it opens any other
// file there. The file is opened without following a symbolic link and is
// not inherited by the programs it starts; the first program to make it
// makes it 0600, its own. A second program on the folder finds the lock
// held and does not start; one that cannot even open the file (another
// user's 0600 file, a link, not a regular file, a folder it cannot write)
// does not start either. The kernel releases the lock when its process
// ends, a crash or a kill included; the file stays (removed, it would let
// two programs lock two different files).
//
// A file of the folder may be deleted or replaced while the program runs
// (by hand, by a restore or sync tool): so the program also locks the
// folder itself, whose lock holds whatever happens to the files in it, and
// checks (VerifierVerrouDossier) that the folder at its path and its lock
// file are still the ones it locked, making the lock file again when it
// went.
//
// Main thread only.
#pragma once

#include <string>

extern const char NomFichierVerrouDossier[]; // "Instance.verrou"

// Takes the lock of the folder (its path, ending with "/"): True once this
// process holds it (a second call while it holds it: True). False when it
// cannot, `raison` then saying why for the operator (Latin-1): another
// program holds it, or the file cannot be used (its owner and rights when
// it is there), and what to do.
bool VerrouillerDossier(const std::string &dossier, std::string &raison);
// Gives it back (at shut-down); harmless when not held.
void LibererDossier();

// While the program runs: whether it still holds its folder. Tenu: as it
// took it (and when nothing is held). Refait: its lock file had been
// deleted or replaced, and is made again and locked (`texte` says so):
// the folder's own lock kept any other program out meanwhile. Perdu: the
// folder at its path is no longer the one it locked (moved, restored
// whole), or another program holds the lock file now (`texte` says which
// and what to do): the files at the folder's path are not this program's.
enum class EtatVerrouDossier { Tenu, Refait, Perdu };
EtatVerrouDossier VerifierVerrouDossier(std::string &texte);

// The program's check, before it opens any file of its folder: False when
// this process holds the folder's lock; True when it cannot, after the
// reason was journalled and shown through the message sink.
bool DossierDejaPris(const std::string &dossier);
