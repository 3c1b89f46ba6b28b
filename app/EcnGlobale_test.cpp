// The global data module: when the modified-base mark is set, and what
// follows the load of a base.
#include "app/EcnGlobale.h"

#include "base/AideTestsReplique.h"
#include "base/KelAbsence.h"
#include "base/KelMotifAbsence.h"
#include "base/KelParametre.h"
#include "base/ToutesTables.h"
#include "link/EtatConnexion.h"
#include "link/NetClient.h"
#include "tables/KelCriteresSelectionListes.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the link to the main server: ViaServeur chooses what the mode test sees, and
// requests are refused without being sent.
class LiaisonDeTest : public TLiaisonRequetes {
public:
    bool ViaServeur = false;
    bool ModificationsViaServeur() const override { return ViaServeur; }
    bool EnvoyerRequete(CodeCommande, uint32_t, std::string_view) override { return false; }
    void AbandonnerLiaison() override {}
};

// Sets up exclusive use with one base at position 0, so that a local change can be marked. The
// connection mode is computed from globals, hence the recalculation after each change to them, in
// the tests as well.
class FicheGlobaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClientModifications = &liaison_;
        ModeModification = true;
        RecalculerModeConnexion();
        fiche_.FichiersKEL.AjouterFichier();
    }
    void TearDown() override
    {
        // The global pointer is cleared here, while liaison_ still exists; the fixture's members
        // are destroyed after TearDown.
        ClientModifications = nullptr;
        ModeModification = false;
        RecalculerModeConnexion();
    }
    bool Marquee() { return fiche_.FichiersKEL.Fichier(0)->Modifie(); }

    LiaisonDeTest liaison_;
    TFicheGlobale fiche_;
};

} // namespace

TEST_F(FicheGlobaleTest, ALocalChangeInExclusiveUseMarksTheBaseThroughTheTableCommandsMark)
{
    MarquerBaseModifiee(); // what every table command calls
    EXPECT_TRUE(Marquee());
    EXPECT_TRUE(fiche_.FichierSauvegarde.Modifie());
    EffacerMarqueBaseModifiee();
    EXPECT_FALSE(Marquee());
    EXPECT_FALSE(fiche_.FichierSauvegarde.Modifie());
    // Clearing flags that are already clear must leave them so.
    EffacerMarqueBaseModifiee();
    EXPECT_FALSE(Marquee());
}

TEST_F(FicheGlobaleTest, NoMarkWhileChangesGoThroughTheServerOrInConsultation)
{
    liaison_.ViaServeur = true;
    MarquerBaseModifiee();
    EXPECT_FALSE(Marquee());
    liaison_.ViaServeur = false;
    // The server route is closed again first, so consultation alone has to prevent the mark.
    ModeModification = false;
    RecalculerModeConnexion();
    MarquerBaseModifiee();
    EXPECT_FALSE(Marquee());
    EXPECT_FALSE(fiche_.FichierSauvegarde.Modifie());
}

TEST_F(FicheGlobaleTest, ALoadedBaseRebuildsItsSelectionsUnlessAMergeIsUnderWay)
{
    int criteres = 0, filtres = 0;
    // Counters replace the real targets, so the test sees exactly how often each one is called.
    fiche_.ReinitialiserCriteresSelection = [&] { ++criteres; };
    fiche_.InitialiserFiltresAbsence = [&] { ++filtres; };
    ParametresCourants().PremiereDate = EncoderDate(2025, 9, 3); // a Wednesday
    PremierJourDeLaSemaine = 2;
    FusionBaseEnCours = true;
    fiche_.FichiersKEL.FixerCharge(0, true);
    EXPECT_EQ(criteres + filtres, 0);
    // Unloaded while the merge flag is still set, so that the next load is a real change of state.
    fiche_.FichiersKEL.FixerCharge(0, false);
    FusionBaseEnCours = false;
    EXPECT_EQ(criteres + filtres, 0) << "unloading rebuilds nothing";
    fiche_.FichiersKEL.FixerCharge(0, true);
    EXPECT_EQ(criteres, 1);
    EXPECT_EQ(filtres, 1);
    // Wednesday 3 September 2025 goes back two days, to Monday the 1st.
    EXPECT_EQ(DebutPremiereSemaine[0], EncoderDate(2025, 9, 1));
}

TEST_F(FicheGlobaleTest, ALoadedBaseGetsTheWeekOfTodayAndTheAbsenceFiltersOfEveryReason)
{
    ASSERT_TRUE(fiche_.ReinitialiserCriteresSelection);
    ASSERT_TRUE(fiche_.InitialiserFiltresAbsence);
    aide_replique::RepliqueDeTest base; // 15 October 2025
    CreerParDefautMotifAbsence();
    CreerParDefautMotifRetard();
    // Filters and week are blanked so that the values checked below can only come from the load.
    FiltreAbsence = FiltreAbsences{};
    FiltreRetard = FiltreAbsences{};
    DebutSemaineSelection = FinSemaineSelection = 0;
    fiche_.FichiersKEL.FixerCharge(0, true);
    // 15 October 2025 is a Wednesday; its week runs from Monday the 13th to Sunday the 19th.
    EXPECT_EQ(DebutSemaineSelection, EncoderDate(2025, 10, 13));
    EXPECT_EQ(FinSemaineSelection, EncoderDate(2025, 10, 19));
    EXPECT_EQ(FiltreAbsence.Du, DebutSemaineSelection);
    EXPECT_EQ(FiltreAbsence.Motifs.Nombre, 19) << "no reason and the 18 reasons";
    EXPECT_EQ(FiltreRetard.Motifs.Nombre, 14);
    EXPECT_EQ(FiltreAbsence.MasqueReglee, MasqueDrapeauBaisse);
    for (const TypeCriteresSelectionListes &criteres : CriteresSelectionListes) {
        EXPECT_EQ(criteres.MotifsAbsenceCriteres.Nombre, 19) << "the lists' criteria are rebuilt too";
        EXPECT_EQ(criteres.MotifsRetardCriteres.Nombre, 14);
    }
}

TEST_F(FicheGlobaleTest, AddingOrRemovingABaseClearsTheErasedCountersBlock)
{
    IdentifiantsBaseEfface[1][5] = 7;
    fiche_.FichiersKEL.AjouterFichier();
    EXPECT_EQ(IdentifiantsBaseEfface[1][5], 0u);
    // The counter is placed at index 3 although position 1 is removed: it must be cleared all the
    // same.
    IdentifiantsBaseEfface[3][0] = 7;
    fiche_.FichiersKEL.Supprimer(1);
    EXPECT_EQ(IdentifiantsBaseEfface[3][0], 0u);
}

TEST_F(FicheGlobaleTest, TheListColumnsFollowACreationOfTablesUnlessAnotherLoadedBaseLeadsThem)
{
    ASSERT_TRUE(CrochetsToutesTables.BaseMeneColonnes);
    EXPECT_TRUE(CrochetsToutesTables.BaseMeneColonnes()) << "no base loaded at index 0";
    fiche_.FichiersKEL.AjouterFichier();
    fiche_.FichiersKEL.FixerCharge(0, true);
    EXPECT_TRUE(CrochetsToutesTables.BaseMeneColonnes()) << "the current index is the current base";
    // Base 0 is loaded and the current index no longer matches the current base, the one case that
    // answers no.
    fiche_.FichiersKEL.DefinirIndexCourant(1);
    EXPECT_FALSE(CrochetsToutesTables.BaseMeneColonnes());
    // The index is still 1; unloading base 0 is enough to turn the answer back to yes.
    fiche_.FichiersKEL.FixerCharge(0, false);
    EXPECT_TRUE(CrochetsToutesTables.BaseMeneColonnes());
}
