// Selection records: the sets come from their tables (levels here, the
// others from the units that give a filler), 0 stands in the regime set,
// and nothing is rebuilt while default rows are being created.
#include "base/SelectionBase.h"

#include "base/AideTestsBase.h"
#include "base/KelNiveau.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <vector>

using aide_base::BaseDeTest;

namespace {

// Copies the first Nombre entries in their stored order, so a comparison checks the order of a set
// as well as its content.
std::vector<uint32_t> Elements(const EnsembleEntiers &e)
{
    return std::vector<uint32_t>(e.Elements.begin(), e.Elements.begin() + e.Nombre);
}

// Fakes of the sources, the real ones put back at the end.
struct SourcesDeTest {
    // Being a member with an initializer, the guard is built before the constructor body runs, so
    // it takes hold of the real fillers before the fakes replace them.
    GardeCrochets<SourcesSelectionBase> garde{SourcesSelection};
    SourcesDeTest()
    {
        // Added as 3 then 2 but expected back as {2, 3}: AjouterAEnsemble keeps the set sorted,
        // whereas AjouterEnFinEnsemble below keeps 9 before 4.
        SourcesSelection.ClassesNommees = [](EnsembleEntiers &e) {
            AjouterAEnsemble(3, e);
            AjouterAEnsemble(2, e);
        };
        SourcesSelection.EtablissementsParCode = [](EnsembleEntiers &e) {
            AjouterEnFinEnsemble(9, e);
            AjouterEnFinEnsemble(4, e);
        };
        // The first year is neither the earliest nor the latest, so both bounds have to come from
        // comparing all three.
        SourcesSelection.AnneesNaissance = [](const std::function<void(int)> &annee) {
            for (int a : {2011, 2009, 2013})
                annee(a);
        };
    }
};

} // namespace

TEST(SelectionBase, TheRecordsAreFilledFromTheTables)
{
    BaseDeTest base;
    CreerParDefautNiveau();
    SourcesDeTest sources;
    RemplirSelectionsParDefaut();
    EXPECT_EQ(Elements(SelectionParDefaut.Classes), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(Elements(SelectionParDefaut.Niveaux).size(), TableNiveau::Nombre());
    EXPECT_EQ(Elements(SelectionParDefaut.Regimes), std::vector<uint32_t>{0}) << "0 even without regimes";
    // The group set gets no leading 0, unlike the regimes, so without a filler it is empty.
    EXPECT_EQ(Elements(SelectionParDefaut.Groupes), std::vector<uint32_t>{});

    const TypeCriteresSelection &c = CriteresSelection;
    EXPECT_EQ(Elements(c.Etablissements), (std::vector<uint32_t>{0, 9, 4})) << "in code order";
    EXPECT_EQ(Elements(c.Matieres3), std::vector<uint32_t>{0});
    EXPECT_EQ(Elements(c.Enumerations), std::vector<uint32_t>{0});
    EXPECT_EQ(c.Choix1, 3);
    EXPECT_EQ(c.Choix2, 7);
    EXPECT_EQ(c.Choix3, 15);
    EXPECT_EQ(c.AnneeNaissanceMax, 2013);
    EXPECT_EQ(c.AnneeNaissanceMin, 2009);
    EXPECT_EQ(c.AnneeNaissanceMax2, 2013);
    EXPECT_EQ(c.AnneeNaissanceMin2, 2009);
}

TEST(SelectionBase, WithoutPupilsTheYearsStayAtTheirBounds)
{
    BaseDeTest base;
    // No year is reported here, so the maximum stays at its floor of 1900 and the minimum at its
    // ceiling of 2100; a maximum below the minimum thus means no pupils.
    InitialiserCriteresSelection(CriteresSelection);
    EXPECT_EQ(CriteresSelection.AnneeNaissanceMax, 1900);
    EXPECT_EQ(CriteresSelection.AnneeNaissanceMin, 2100);
}

TEST(SelectionBase, NothingIsRebuiltWhileDefaultRowsAreCreated)
{
    BaseDeTest base;
    SourcesDeTest sources;
    RemplirSelectionsParDefaut();
    CreationDefautsEnCours = true;
    // A different filler makes a rebuild visible: had the fill run under the flag, the sets would
    // hold 7 instead of 2 and 3.
    SourcesSelection.ClassesNommees = [](EnsembleEntiers &e) { AjouterAEnsemble(7, e); };
    RemplirSelectionsParDefaut();
    CreationDefautsEnCours = false;
    EXPECT_EQ(Elements(SelectionParDefaut.Classes), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(Elements(CriteresSelection.Classes), (std::vector<uint32_t>{2, 3}));
    // With the flag down the same call rebuilds the set, and 7 stands alone because the former
    // content is dropped before filling.
    RemplirSelectionsParDefaut();
    EXPECT_EQ(Elements(SelectionParDefaut.Classes), std::vector<uint32_t>{7});
}
