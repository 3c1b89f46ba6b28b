/*
 * Composes the teachers' home page without looking anything up: a two-part title, a body class and
 * one script call go into the skeleton, and the escaped message is the part that varies.
 */
#include "pages/KelHttpComposeVarlixAccueil.h"

#include "foundation/Traduc.h"
#include "http/kit/EncodeursPage.h"
#include "http/KelPrincipalServeurHttp.h"

TResultatPage ComposerAccueilProfesseur(const TContextePage &contexte)
{
    TSquelettePage squelette;
    squelette.Titre =
        Traduire("EcnprincipalserveurhttpEspaceProfesseurs") + " : " + Traduire("EcnprincipalserveurhttpVarlixAccueil");
    squelette.ClasseCorps = Html("Body PageAccueil");
    // The message as HTML text, then as a script literal.
    squelette.Initialisation = AppelScript("Accueil_Initialisation", {VersionPageCommune, html(contexte.Message)});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}
