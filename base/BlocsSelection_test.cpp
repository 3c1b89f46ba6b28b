// Selection blocks between record numbers and file positions, and the
// walker callbacks.
#include "base/BlocsSelection.h"

#include "base/AideTestsBase.h"
#include "base/KelNiveau.h"
#include "base/KelPeriode.h"
#include "foundation/Octets.h"

#include <gtest/gtest.h>

using aide_base::BaseDeTest;

namespace {

std::vector<uint32_t> Elements(const EnsembleEntiers &e)
{
    return std::vector<uint32_t>(e.Elements.begin(), e.Elements.begin() + e.Nombre);
}

// Periods 1 .. 9 whose file positions are 100, 200 ... 900.
void PeriodesPositionnees()
{
    CreerPeriodesParDefaut();
    for (uint32_t n = 1; n <= TablePeriode::Nombre(); ++n) {
        ASSERT_TRUE(TablePeriode::AllerA(n));
        // Positions differ from record numbers, so a mix-up of the two shows: record 5 stands at
        // 500.
        TablePeriode::Courant().PositionDansFichier = 100 * n;
        ModifierEnregistrement(TablePeriode::Table());
    }
}

} // namespace

TEST(BlocsSelection, ASelectionGoesAsTheFilePositionsOfItsLiveRecords)
{
    BaseDeTest base;
    PeriodesPositionnees();
    ASSERT_TRUE(TablePeriode::AllerA(2));
    EnsembleEntiers selection;
    // Out of order and with 5 twice, to show that order and duplicates survive; 42 is past the
    // nine periods.
    for (uint32_t n : {5u, 42u, 1u, 5u})
        AjouterEnFinEnsemble(n, selection);
    const std::string bloc = SelectionVersBloc(selection, TablePeriode::Table());
    LecteurOctets l(bloc);
    EXPECT_EQ(l.U32(), 3u) << "record 42 does not exist";
    EXPECT_EQ(l.U32(), 500u);
    EXPECT_EQ(l.U32(), 100u);
    EXPECT_EQ(l.U32(), 500u);
    EXPECT_EQ(TablePeriode::Numero(), 2u) << "position kept";
    // Four zero bytes are a count of 0 with no items.
    EXPECT_EQ(SelectionVersBloc(selection, nullptr), std::string(4, '\0'));
}

TEST(BlocsSelection, ABlockComesBackAsTheRecordsFoundAtItsPositions)
{
    BaseDeTest base;
    PeriodesPositionnees();
    ASSERT_TRUE(TablePeriode::AllerA(4));
    EcrivainOctets e;
    // The count 3, then three positions: 900 and 200 belong to records 9 and 2, while 333 belongs
    // to none.
    for (uint32_t v : {3u, 900u, 333u, 200u})
        e.U32(v);
    const std::string bloc = e.Octets() + "suite";
    EnsembleEntiers selection;
    // An earlier item that the conversion must remove.
    AjouterAEnsemble(77, selection);
    // Places count from 1 and the cells of NumerosRegistre from 0, hence the minus 1. The 16 bytes
    // taken are four values of 4 bytes; the trailing text is left unread.
    EXPECT_EQ(BlocVersSelection(bloc, TablePeriode::Table(), FichierPeriode - 1, selection), 16);
    EXPECT_EQ(Elements(selection), (std::vector<uint32_t>{9, 2}));
    EXPECT_EQ(TablePeriode::Numero(), 4u);
    // A count beyond the bytes: -1 and an empty selection.
    EXPECT_EQ(BlocVersSelection(bloc.substr(0, 12), TablePeriode::Table(), FichierPeriode - 1, selection), -1);
    // Twelve bytes hold the count 3 but only two positions. The selection still held 9 and 2
    // before this call.
    EXPECT_EQ(selection.Nombre, 0);
}

TEST(BlocsSelection, WalkerCallbacks)
{
    BaseDeTest base;
    CreerParDefautNiveau();
    uint32_t compteur = 0;
    // CompterUn answers False at each record, so the walk reaches the end and answers False
    // itself.
    EXPECT_FALSE(ParcourirNiveaux(CompterUn(compteur)));
    EXPECT_EQ(compteur, TableNiveau::Nombre());
    EXPECT_TRUE(ParcourirNiveaux(AccepterTout()));
    TableNiveau::LibererTable();
    EXPECT_FALSE(ParcourirNiveaux(AccepterTout())) << "no record to visit";
    TableNiveau::CreerTable();

    CreerParDefautNiveau();
    int appels = 0;
    // Adds 1 to the first argument's integer and answers True once it equals the second's, here at
    // the third record.
    ProcedureMemorisee memoire{[](void *a, void *b) { return ++*static_cast<int *>(a) == *static_cast<int *>(b); },
                               &appels, nullptr};
    int arret = 3;
    // Must be set before AppelerProcedureMemorisee copies the structure.
    memoire.Second = &arret;
    EXPECT_TRUE(ParcourirNiveaux(AppelerProcedureMemorisee(memoire)));
    EXPECT_EQ(appels, 3);
}
