/*
 * Maps each of the four kind codes to a translation key and writes the result over the caller's
 * string, so code 4 leaves a reused string's old text.
 */
#include "tables/KelObjetDossier.h"

#include "foundation/Traduc.h"

void LibelleGenreObjetDossier(uint8_t genre, std::string &texte)
{
    switch (genre) {
    case ObjetComportement:
        texte = Traduire("KelObjetDossierComportement");
        break;
    case ObjetSante:
        texte = Traduire("KelObjetDossierSante");
        break;
    case ObjetSocial:
        texte = Traduire("KelObjetDossierSocial");
        break;
    case ObjetDivers:
        texte = Traduire("KelObjetDossierDivers");
        break;
    default:
        break;
    }
}
