/*
 * Checks the lateness table at three levels: the bytes of a record, the commands that move or
 * delete one, and the shift of every record when the reference date changes. The fixture sets up a
 * small calendar of 10 places a day starting on day `J`, with two pupils, four lateness records
 * and the file elements and follow-ups tied to one of them. Tests start with local changes; those
 * that need the main server switch the fake link over and inspect the requests it recorded.
 */
#include "tables/KelRetard.h"

#include "base/KelParametre.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsSuivi.h"
#include "tables/KelDossier.h"
#include "tables/KelElementDossier.h"
#include "tables/KelEleve.h"
#include "tables/KelPlace.h"
#include "tables/KelSuivis.h"

#include <gtest/gtest.h>

#include <vector>

using namespace aide_references;
using namespace aide_suivi;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;
using aide_tables::GardeLiaison;
using aide_tables::LiaisonFactice;

namespace {

// Day 0 of the fixture's calendar. The tests write every other date as an offset from it.
constexpr TDateTime J = 46000;

TEST(RetardOctetsTest, TheBlockReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // Two pupils, two reasons and two SMS templates are loaded and the second of each is used, so
    // that the expected record number 2 cannot be confused with a default or with the first entry.
    Charger(FichierEleve, {Eleve(40, "Martin"), Eleve(41, "Petit")});
    Charger(FichierMotifRetard, {MotifRetard(50, "Transport"), MotifRetard(51, "Panne de r\xE9veil")});
    Charger(FichierLettreType, {LettreType(60, "Retards")});
    Charger(FichierSMSType, {Vide(FichierSMSType, 70), VideAvec(FichierSMSType, 71, 4, 0x4101)});
    // Every field has its own value, so two swapped fields cannot cancel out. The half day in the
    // date is exact in binary, which allows an equality check.
    const Retard complet{.Identifiant = 9, .Place = 123456, .Eleve = 41, .Motif = 51, .Reglement = 0x11,
                         .LettreType = 60, .DateEcheance = J + 0.5, .Selection = 0x22, .SMSType = 71,
                         .SelectionSMS = 0x33, .Texte = "12345678", .Duree = 0xA1B2C3D4};
    VerifierBlocRelu(FichierRetard,
                     BlocDeTable(FichierRetard, {complet.Disque()}),
                     [] {
                         ASSERT_TRUE(TableRetard::ChercherParIdentifiant(9));
                         const EnregistrementRetard &r = TableRetard::Courant();
                         EXPECT_EQ(r.Place, 123456u);
                         EXPECT_EQ(r.Eleve, 2u);
                         EXPECT_EQ(r.MotifRetard, 2u);
                         EXPECT_EQ(r.Reglement, 0x11);
                         EXPECT_EQ(r.LettreType, 1u);
                         EXPECT_EQ(r.DateEcheance, J + 0.5);
                         EXPECT_EQ(r.Selection, 0x22);
                         EXPECT_EQ(r.SMSType, 2u);
                         EXPECT_EQ(r.SelectionSMS, 0x33);
                         EXPECT_EQ(LireChaineCourte(r.TexteRetard, 8), "12345678");
                         EXPECT_EQ(r.Duree, 0xA1B2C3D4u);
                     });
    // Pupil 99 and reason 98 do not exist in the loaded tables. Such references must become 0, and
    // a single sum checks both.
    Creer(FichierRetard, 2, Retard{.Identifiant = 10, .Place = 7, .Eleve = 99, .Motif = 98}.Disque());
    ASSERT_TRUE(TableRetard::ChercherParIdentifiant(10));
    EXPECT_EQ(TableRetard::Courant().Eleve + TableRetard::Courant().MotifRetard, 0u) << "unknown pupil and reason";
}

// Pupil 1 is late at places 5, 25 and 47 (days 0, 2 and 4 of a grid of 10
// places a day), pupil 2 at place 25; the lateness at place 25 of pupil 1
// is in a file with another element and has two follow-ups.
class RetardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        liaison_.ViaServeur = false;
        // With 10 places a day from `J`, place 25 is on day 25 / 10 = 2, that is `J` + 2. The
        // dates and shifts in the tests below rest on these two settings.
        ParametresCourants().Grille.PlacesParJour = ParJour;
        DebutPremiereSemaine[BaseCourante] = J;
        Charger(FichierEleve, {Eleve(40, "Martin"), Eleve(41, "Petit")});
        // Pupil 1's place 25 is stored ahead of place 5, so the file order differs from the place
        // order. Record numbers equal identifiers here.
        Charger(FichierRetard, {Retard{.Identifiant = 1, .Place = 25, .Eleve = 40}.Disque(),
                                Retard{.Identifiant = 2, .Place = 5, .Eleve = 40}.Disque(),
                                Retard{.Identifiant = 3, .Place = 25, .Eleve = 41}.Disque(),
                                Retard{.Identifiant = 4, .Place = 47, .Eleve = 40}.Disque()});
        Charger(FichierAbsence, {Vide(FichierAbsence, 70)});
        Charger(FichierDossier, {Dossier{.Identifiant = 80, .Eleve = 40}.Disque()});
        // Both elements belong to file 80: one refers to lateness 1, the other to absence 70, so
        // that a deletion going by the file instead of the reference would take too much.
        Charger(FichierElementDossier, {ElementDossier(81, 80, ElementRetard, 1), ElementDossier(82, 80, ElementAbsence, 70)});
        // Two follow-ups start from lateness 1 and one from the absence, which must survive the
        // lateness.
        Charger(FichierSuivis, {Suivi{.Identifiant = 90, .Origine = 1, .GenreOrigine = OrigineRetard}.Disque(),
                                Suivi{.Identifiant = 91, .Origine = 1, .GenreOrigine = OrigineRetard, .Date = J}.Disque(),
                                Suivi{.Identifiant = 92, .Origine = 70, .GenreOrigine = OrigineAbsence}.Disque()});
    }
    // Collects a pupil's places in the order of the walk. It makes that pupil current and leaves
    // it so, which later calls in a test must take into account.
    static std::vector<uint32_t> Places(uint32_t eleve)
    {
        std::vector<uint32_t> places;
        TableEleve::AllerA(eleve);
        ParcourirRetardsEleve([&] {
            places.push_back(TableRetard::Courant().Place);
            return false;
        });
        return places;
    }

    static constexpr uint32_t ParJour = 10;
    BaseReferences base_;
    LiaisonFactice liaison_;
    // Declared after `liaison_`, whose address it takes, so it is built after it and destroyed
    // before it.
    GardeLiaison garde_{&liaison_};
};

TEST_F(RetardsTest, APupilsLatenessByPlaceCountedByDayAndTheirDates)
{
    EXPECT_EQ(Places(1), (std::vector<uint32_t>{5, 25, 47}));
    TableEleve::AllerA(1);
    // Pupil 1 is late on `J`, `J` + 2 and `J` + 4. This range takes the first two, the next one
    // the last two, and day 1 holds none.
    EXPECT_EQ(CompterRetardsEleve(J, J + 2), 2u) << "both bounds included";
    EXPECT_EQ(CompterRetardsEleve(J + 2, J + 4), 2u);
    EXPECT_EQ(CompterRetardsEleve(J + 1, J + 1), 0u);
    ASSERT_TRUE(TableRetard::ChercherParIdentifiant(2));
    EXPECT_EQ(DateRetardEnTexte(), DateHeureVersTexte(J, false).substr(0, 5)) << "place 5 is on day 0";
    ASSERT_TRUE(TableRetard::ChercherParIdentifiant(4));
    EXPECT_EQ(DateRetardEnTexte(), DateHeureVersTexte(J + 4, false).substr(0, 5));
    TableEleve::AllerA(0);
    EXPECT_EQ(CompterRetardsEleve(J, J + 10), 0u) << "no current pupil";
}

TEST_F(RetardsTest, AMoveToAPlaceThePupilHoldsIsRefusedAndTheRecordStaysAsItWas)
{
    ASSERT_TRUE(TableRetard::ChercherParIdentifiant(4));
    // Record 2 of the same pupil already holds place 5. The uniqueness covers pupil and place
    // together, which is why pupil 2 can share place 25 with pupil 1.
    EXPECT_FALSE(ModifierPlaceRetard(5));
    EXPECT_EQ(TableRetard::Courant().Place, 47u) << "the buffer holds the record as stored";
    EXPECT_TRUE(ModifierPlaceRetard(48));
    EXPECT_EQ(Places(1), (std::vector<uint32_t>{5, 25, 48}));
    // Only the accepted move leaves a mark; the refused one adds none.
    EXPECT_EQ(base_.Base.Marques, 1);

    liaison_.ViaServeur = true;
    liaison_.Serveur = [](CodeCommande) { aide_tables::Repondre("\x01"); };
    ASSERT_TRUE(TableRetard::ChercherParIdentifiant(3));
    // Four different bytes make the byte order visible: the request must carry the lowest one
    // first.
    EXPECT_TRUE(ModifierPlaceRetard(0x01020304));
    ASSERT_EQ(liaison_.Envoyees.size(), 1u);
    EXPECT_EQ(liaison_.Envoyees[0].Code, CM_MODIFIER_PLACE_RETARD);
    EXPECT_EQ(liaison_.Envoyees[0].Parametre, 3u);
    EXPECT_EQ(liaison_.Envoyees[0].Arguments, std::string("\x04\x03\x02\x01", 4));
    // Read again from the table: acceptance by the server leaves the local record untouched.
    ASSERT_TRUE(TableRetard::ChercherParIdentifiant(3));
    EXPECT_EQ(TableRetard::Courant().Place, 25u) << "the main server's order changes the replica";
}

TEST_F(RetardsTest, ALocalDeletionTakesItsElementsButNotTheirFilesAndItsFollowUps)
{
    ASSERT_TRUE(TableRetard::ChercherParIdentifiant(1));
    EXPECT_TRUE(SupprimerRetard());
    EXPECT_FALSE(TableRetard::ChercherParIdentifiant(1));
    EXPECT_FALSE(TableElementDossier::ChercherParIdentifiant(81));
    EXPECT_TRUE(TableElementDossier::ChercherParIdentifiant(82));
    EXPECT_TRUE(TableDossier::ChercherParIdentifiant(80)) << "a lateness never takes a file";
    EXPECT_EQ(TableSuivis::Nombre(), 1u);
    EXPECT_TRUE(TableSuivis::ChercherParIdentifiant(92)) << "the absence's follow-up stays";
    // One mark for the lateness, one for its element and two for its follow-ups.
    EXPECT_EQ(base_.Base.Marques, 4);

    liaison_.ViaServeur = true;
    liaison_.Serveur = [](CodeCommande) { aide_tables::Repondre("\x01"); };
    ASSERT_TRUE(TableRetard::ChercherParIdentifiant(2));
    EXPECT_TRUE(SupprimerRetard());
    ASSERT_EQ(liaison_.Envoyees.size(), 1u) << "the main server does the rest";
    EXPECT_EQ(liaison_.Envoyees[0].Code, CM_SUPPRIMER_RETARD);
    EXPECT_EQ(liaison_.Envoyees[0].Parametre, 2u);
    EXPECT_TRUE(liaison_.Envoyees[0].Arguments.empty());
}

TEST_F(RetardsTest, TheRunningProgramShiftsLatenessWhenTheFirstDateChanges)
{
    // Checks only that the hook was registered; the shift itself is called directly in the tests
    // that follow.
    EXPECT_TRUE(CrochetsParametres.DecalerRetards);
}

// The reference date moves forward two days (20 places): pupil 1's
// lateness at 5 falls before day 0 and goes; the one at 25 moves to 5,
// which it finds still held the first time (it comes first in the file);
// the one at 47 moves to 27; pupil 2's at 25 moves to 5.
TEST_F(RetardsTest, ShiftingKeepsTheDatesAndRetriesAMoveToAPlaceNotYetFree)
{
    // The new date is put in place before the call, because the function receives only the old one
    // and reads the current one itself.
    DebutPremiereSemaine[BaseCourante] = J + 2;
    DecalerRetardsPremiereDate(J);
    // First pass: record 1 is refused place 5, record 2 goes because 5 - 20 = -15, records 3 and 4
    // reach 5 and 27. The retry then finds place 5 free for record 1.
    EXPECT_EQ(Places(1), (std::vector<uint32_t>{5, 27})) << "place 5 (day -2 now) deleted, 25 moved after it";
    EXPECT_EQ(Places(2), std::vector<uint32_t>{5});
    ASSERT_TRUE(TableRetard::ChercherParIdentifiant(1));
    EXPECT_EQ(DateDePlace(TableRetard::Courant().Place), J + 2) << "the same day as before";
    EXPECT_FALSE(TableRetard::ChercherParIdentifiant(2));

    // Old and current dates are equal, so the function returns before touching a record.
    DecalerRetardsPremiereDate(J + 2);
    EXPECT_EQ(Places(1), (std::vector<uint32_t>{5, 27})) << "the date did not change";
}

// Places 0 .. 364 x places per day from the new reference date are kept:
// the last one is the first place of day 364, as for the absences and the
// exclusions from lessons.
TEST_F(RetardsTest, ShiftingKeepsPlaces0To364DaysOfPlacesAndDeletesTheOthers)
{
    // Moving the date by 7 days shifts places by 70, and the last place kept is 364 x 10 = 3640.
    const uint32_t semaine = 7 * ParJour;
    const uint32_t derniere = 364 * ParJour;
    ASSERT_EQ(DernierePlaceGardee(), derniere);
    // Beside those of the fixture, which all fall before the new day 0.
    Charger(FichierRetard, {Retard{.Identifiant = 11, .Place = semaine - 1, .Eleve = 40}.Disque(),
                            Retard{.Identifiant = 12, .Place = semaine, .Eleve = 40}.Disque(),
                            Retard{.Identifiant = 13, .Place = semaine + derniere, .Eleve = 40}.Disque(),
                            Retard{.Identifiant = 14, .Place = semaine + derniere + 1, .Eleve = 40}.Disque()});
    DebutPremiereSemaine[BaseCourante] = J + 7;
    DecalerRetardsPremiereDate(J);
    // Traced with a shift of 70: 69 gives -1 and goes, 70 gives 0, 3710 gives 3640 and stays, 3711
    // gives 3641 and goes.
    EXPECT_EQ(Places(1), (std::vector<uint32_t>{0, derniere}));
    ASSERT_TRUE(TableRetard::ChercherParIdentifiant(13));
    EXPECT_EQ(DateDePlace(TableRetard::Courant().Place), J + 7 + 364) << "the first place of day 364";
    EXPECT_FALSE(TableRetard::ChercherParIdentifiant(11)) << "day -1";
    EXPECT_FALSE(TableRetard::ChercherParIdentifiant(14)) << "the second place of day 364";
    EXPECT_EQ(TableRetard::Nombre(), 2u);
}

// The main server refuses every move and deletion: the retries stop after
// a pass that moves nothing, and what could not move stays.
TEST_F(RetardsTest, ShiftingEndsWhenAPassMovesNothing)
{
    liaison_.ViaServeur = true;
    // The refusal is a single zero byte. The length is given explicitly because a string built
    // from the literal alone would be empty.
    liaison_.Serveur = [](CodeCommande) { aide_tables::Repondre(std::string(1, '\0')); };
    // One day back raises each place by 10, so no record leaves the kept range and the requests
    // are all moves.
    DebutPremiereSemaine[BaseCourante] = J - 1;
    DecalerRetardsPremiereDate(J);
    // The first pass sends four requests and the retry pass four more. As that one moves nothing,
    // there is no third.
    EXPECT_EQ(liaison_.Envoyees.size(), 8u) << "four moves, then one retry each";
    for (const LiaisonFactice::Requete &r : liaison_.Envoyees)
        EXPECT_EQ(r.Code, CM_MODIFIER_PLACE_RETARD);
    EXPECT_EQ(Places(1), (std::vector<uint32_t>{5, 25, 47}));

    // Forward two days: the lateness at place 5 is to go, and its refused
    // deletion is retried like a refused move.
    liaison_.Envoyees.clear();
    DebutPremiereSemaine[BaseCourante] = J + 2;
    DecalerRetardsPremiereDate(J);
    ASSERT_EQ(liaison_.Envoyees.size(), 8u);
    std::vector<uint32_t> suppressions;
    for (const LiaisonFactice::Requete &r : liaison_.Envoyees)
        if (r.Code == CM_SUPPRIMER_RETARD)
            suppressions.push_back(r.Parametre);
    // Record 2 alone falls below 0. Its deletion is sent once in each of the two passes, and the
    // six other requests are moves.
    EXPECT_EQ(suppressions, (std::vector<uint32_t>{2, 2}));
    EXPECT_EQ(TableRetard::Nombre(), 4u);

    ParametresCourants().Grille.PlacesParJour = 0;
    liaison_.Envoyees.clear();
    // The dates do differ here, by 7 days, so it is the grid with 0 places a day that stops the
    // shift.
    DecalerRetardsPremiereDate(J - 5);
    EXPECT_TRUE(liaison_.Envoyees.empty()) << "a grid without places moves nothing";
}

} // namespace
