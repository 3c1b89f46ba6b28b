/*
 * Chains the list controls' busy state onto the in-entry test that was installed before. The
 * replaced test is kept in a function-local static and asked first, so the list routine is
 * consulted only when it answers false.
 */
#include "widgets/ServeurWebOccupe.h"

#include "widgets/NoyauListe.h"
#include "widgets/Saisies.h"

#include <utility>

namespace {

TestSaisieEnCours &TestPrecedent()
{
    static TestSaisieEnCours precedent;
    return precedent;
}

bool TesterOccupe() { return ServeurWebOccupe(false); }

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
    // Installed again over itself, the test it replaced stays the one before.
    TestSaisieEnCours precedent = DefinirTestSaisieEnCours(TesterOccupe);
    bool (*const *installe)() = precedent.target<bool (*)()>();
    // Saving TesterOccupe as its own predecessor would make ServeurWebOccupe recurse without end.
    if (installe == nullptr || *installe != TesterOccupe)
        TestPrecedent() = std::move(precedent);
}
