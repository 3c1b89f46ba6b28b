// The demo rows of the SOAP page service: the national numbers of the
// demo teachers who log in on the web, by which the outside platform asks
// for their first page.
#include "tools/DemoBase.h"

#include "base/KelInfosProfesseur.h"
#include "base/KelProfesseur.h"
#include "foundation/TableInd.h"

#include <cstring>

void AjouterNumensDemo()
{
    for (const NumenDemo &n : NumensDemo) {
        const CompteProfesseurDemo *compte = nullptr;
        for (const CompteProfesseurDemo &c : ComptesProfesseursDemo)
            if (std::strcmp(c.Login, n.Login) == 0)
                compte = &c;
        if (compte == nullptr)
            continue;
        const bool trouve = TableProfesseur::ChercherPar(TableProfesseur::IndexNomPrenom, [&](EnregistrementProfesseur &p) {
            EcrireChaineCourte(p.Nom, sizeof p.Nom - 1, compte->Nom);
            EcrireChaineCourte(p.Prenom, sizeof p.Prenom - 1, compte->Prenom);
        });
        if (!trouve || !AllerInfosDuProfesseur())
            continue;
        EcrireChaineCourte(TableInfosProfesseur::Courant().Numen, sizeof TableInfosProfesseur::Courant().Numen - 1,
                           n.Numen);
        ModifierEnregistrement(TableInfosProfesseur::Table());
    }
}
