// Texts that are not markup handed to the builders of pages: each case but
// CAS_ACCEPTE must not compile (the test of http/CMakeLists.txt builds
// each one and expects the compiler to refuse it for its type).
#include "http/KelPrincipalServeurHttp.h"
#include "http/kit/VCLBulletinHTML.h"

#include <string>

void Essai(const std::string &nom, const char *pointeur)
{
#if defined(CAS_ACCEPTE)
    // The same values escaped, and literals: all compile.
    (void)ComposerPageMessage(0, TexteHtml(nom), "#FFFFFF", "", "");
    TBulletinHTML t;
    t.AjouterCelluleSimple("<b>" + TexteHtml(pointeur) + "</b>", 0, "Titre");
    (void)AppelScript("Page_Initialisation", {nom, pointeur});
    (void)pointeur;
#elif defined(CAS_CHAINE)
    // A name from the base as a message.
    (void)ComposerPageMessage(0, nom, "#FFFFFF", "", "");
#elif defined(CAS_POINTEUR)
    // A text behind a pointer as a cell's content.
    TBulletinHTML t;
    t.AjouterCelluleSimple(pointeur, 0, "Titre");
#elif defined(CAS_CONCATENATION)
    // Markup joined with a raw text.
    const Html cellule = Html("<b>") + nom;
    (void)cellule;
#elif defined(CAS_SCRIPT)
    // A text as the code of a script.
    (void)ComposerPageMessage(0, TexteHtml(""), "#FFFFFF", nom, "");
#endif
}
