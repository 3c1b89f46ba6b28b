#include "pages/KelHttpComposeInformationsDiverses.h"

#include "foundation/Traduc.h"
#include "http/KelPrincipalServeurHttp.h"

TResultatPage ComposerPageAccueilParent(const TContextePage &contexte)
{
    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpAccueil"));
    squelette.ClasseCorps = Html("BodyAvecBordure PageAccueil");
    squelette.Initialisation = AppelScript("Accueil_Initialisation", {VersionPageCommune, contexte.Message});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}
