// The static web files delivered with the program: their path under
// "wwwroot", their served name and the MD5 digest of the delivered file
// (32 lower-case hexadecimal characters; empty for a file not delivered).
// The table is generated at build time from KelHttpDeclarationFichierjs.liste
// and the files of wwwroot/.
#pragma once

#include <cstddef>

class TGestionFichierjs;

struct DeclarationFichierjs {
    const char *Chemin;
    const char *CheminVersion;
    const char *Empreinte;
};

extern const DeclarationFichierjs DeclarationsFichiersjs[];
extern const size_t NombreDeclarationsFichiersjs;

// Adds every declared file to the catalogue as a file row with its digest.
void RemplirDeclarationsFichierjs(TGestionFichierjs &catalogue);
