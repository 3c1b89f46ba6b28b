#include "http/door/KelHttpDeclarationFichierjs.h"

#include "http/door/VclInternetGestionFichierJS.h"

void RemplirDeclarationsFichierjs(TGestionFichierjs &catalogue)
{
    for (size_t i = 0; i < NombreDeclarationsFichiersjs; ++i) {
        const DeclarationFichierjs &d = DeclarationsFichiersjs[i];
        // A file not delivered keeps an empty digest: it is only missing.
        catalogue.AjouterFichier(d.Chemin, d.CheminVersion, GenreFichierStatique, d.Empreinte);
    }
}
