#include "widgets/ServeurWebOccupe.h"

#include "widgets/NoyauListe.h"
#include "widgets/Saisies.h"

namespace {

TestSaisieEnCours &TestPrecedent()
{
    static TestSaisieEnCours precedent;
    return precedent;
}

bool Installe = false;

} // namespace

bool ServeurWebOccupe(bool /*valider*/)
{
    const TestSaisieEnCours &precedent = TestPrecedent();
    if (precedent ? precedent() : TesterSaisieEnCoursParDefaut())
        return true;
    return RoutineEditionListeEnCours();
}

bool TesterServeurOccupe(bool valider) { return TerminerSaisieEnCours(!valider); }

void InstallerServeurWebOccupe()
{
    if (Installe)
        return;
    Installe = true;
    TestPrecedent() = DefinirTestSaisieEnCours([] { return ServeurWebOccupe(false); });
}
