// Absences: the file's records, the commands on both paths, the filters of
// a loaded base and the shift after a new first date of the year. The
// figures that count in the calendar of places are tested with the units
// that give it (ChiffresAbsences_test.cpp). The unit is base/KelAbsence;
// its test sits here, with the helpers of the reference tables it lays its
// records out with.
#include "base/KelAbsence.h"

#include "base/AideTestsEcole.h"
#include "base/AideTestsReplique.h"
#include "base/KelLettreType.h"
#include "base/KelMotifAbsence.h"
#include "base/KelParametre.h"
#include "link/AideTestsTables.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

using namespace aide_replique;
using namespace aide_tables;
using aide_references::Charger;
using aide_vie_scolaire::Absence;
using aide_vie_scolaire::DisqueAbsence;

namespace {

// The notification callback is a plain function pointer and can capture nothing, so it writes to
// this global list. The fixture clears it before each test, otherwise entries of an earlier test
// would be counted.
std::vector<std::tuple<uint8_t, uint32_t, uint32_t>> Notifications;
void Noter(uint8_t genre, uint32_t numero, uint32_t valeur) { Notifications.emplace_back(genre, numero, valeur); }

// A pupil of the raw pupils' table (its identifier only).
std::string Eleve(uint32_t identifiant) { return aide_ecole::Cible(FichierEleve, identifiant); }

// The argument is a record number, not an identifier. The assertion's return leaves only this
// helper, so a failure is recorded but the calling test runs on.
void EleveCourantNumero(uint32_t eleve) { ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), eleve).Reussi); }

// Absences (".ABE", 64 bytes), at the offsets of aide_vie_scolaire::DisqueAbsence.
TEST(AbsenceOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    RepliqueDeTest base;
    Charger(FichierEleve, {Eleve(41), Eleve(42)});
    // Only the identifier and one string of each reference record are filled, since an absence
    // finds its reason and letter by identifier. These tables must be loaded before the absences.
    EcrivainOctets motif(56), lettre(312);
    motif.U32A(0, 12);
    motif.ChaineCourteA(7, "MALADIE", 28);
    lettre.U32A(0, 7);
    lettre.ChaineCourteA(4, "Absence", 20);
    Charger(FichierMotifAbsence, {motif.Prendre()});
    Charger(FichierLettreType, {lettre.Prendre()});
    Charger(FichierSMSType, {aide_ecole::Cible(FichierSMSType, 3)});
    // The byte fields get different values (3, 5, 7, 9, 11, 13), so two swapped offsets would
    // show, and values above 1 show that they are kept as read and not reduced to a flag.
    const std::string ouverte = DisqueAbsence({.Identifiant = 900, .Debut = 141, .Fin = PlaceFinOuverte, .Eleve = 42,
                                               .Motif = 12, .Bulletin = 250, .Sante = 3, .Recevable = 5, .Hors = 7,
                                               .Reglee = 9, .LettreType = 7, .Echeance = 46000.5,
                                               .Selectionnee = 11, .SMSType = 3, .SelectionneeSMS = 13,
                                               .Texte = "12345678"});
    // This record leaves its optional fields at their defaults, to check that a missing reason
    // reads as 0 next to a record where it is set.
    const std::string fermee = DisqueAbsence({.Identifiant = 901, .Debut = 20, .Fin = 39, .Eleve = 41});
    VerifierBlocRelu(FichierAbsence, BlocDeTable(FichierAbsence, {ouverte, fermee}), [] {
        ASSERT_TRUE(ChercherAbsenceParIdentifiant(900));
        const EnregistrementAbsence &a = TableAbsence::Courant();
        // Positions advance by the record size of 64 bytes from 64 on: the first record is at 64,
        // the second at 128.
        EXPECT_EQ(a.PositionDansFichier, 64u);
        EXPECT_EQ(a.PlaceDebut, 141u);
        EXPECT_EQ(a.PlaceFin, PlaceFinOuverte);
        EXPECT_EQ(a.Eleve, 2u) << "identifier 42 is the second pupil";
        // Identifiers 12, 7 and 3 each name the only record of their table, so the reason, letter
        // and SMS numbers all become 1.
        EXPECT_EQ(a.Motif, 1u);
        EXPECT_EQ(a.DemiJourneesBulletin, 250u);
        EXPECT_EQ(a.CauseSante, 3);
        EXPECT_EQ(a.Recevable, 5);
        EXPECT_EQ(a.HorsEtablissement, 7);
        EXPECT_EQ(a.Reglee, 9);
        EXPECT_EQ(a.LettreType, 1u);
        // The half day checks that the time part of the date survives.
        EXPECT_EQ(a.DateEcheance, 46000.5);
        EXPECT_EQ(a.Selectionnee, 11);
        EXPECT_EQ(a.SMSType, 1u);
        EXPECT_EQ(a.SelectionneeSMS, 13);
        EXPECT_EQ(LireChaineCourte(a.Texte, 8), "12345678");
        ASSERT_TRUE(ChercherAbsenceParIdentifiant(901));
        EXPECT_EQ(TableAbsence::Courant().Eleve, 1u);
        EXPECT_EQ(TableAbsence::Courant().Motif, 0u);
    });
}

TEST(AbsenceOctetsTest, UnknownReferencesLoadAsNoneAndTwoAbsencesOfAPupilCannotStartOnOneSlot)
{
    RepliqueDeTest base;
    Charger(FichierEleve, {Eleve(41)});
    JournalEnregistre journal;
    // None of the four references exists. With its pupil read as 0, this absence does not clash
    // with the next one, although both start on slot 10.
    aide_references::Creer(FichierAbsence, 1,
                           DisqueAbsence({.Identifiant = 1, .Debut = 10, .Fin = 12, .Eleve = 99, .Motif = 5,
                                          .LettreType = 6, .SMSType = 7}));
    aide_references::Creer(FichierAbsence, 2, DisqueAbsence({.Identifiant = 2, .Debut = 10, .Fin = 30, .Eleve = 41}));
    // Same pupil and same start as absence 2. The different end does not matter, because pupil and
    // start alone must be unique, so this record is refused and the table stays at 2.
    aide_references::Creer(FichierAbsence, 3, DisqueAbsence({.Identifiant = 3, .Debut = 10, .Fin = 40, .Eleve = 41}));
    EXPECT_EQ(TableAbsence::Nombre(), 2u);
    ASSERT_TRUE(ChercherAbsenceParIdentifiant(1));
    const EnregistrementAbsence &a = TableAbsence::Courant();
    // These are unsigned numbers, so one sum checks that all four references loaded as none.
    EXPECT_EQ(a.Eleve + a.Motif + a.LettreType + a.SMSType, 0u);
    EXPECT_FALSE(ChercherAbsenceParIdentifiant(3)) << "the pupil's second absence starting on slot 10";
}

class AbsencesCommandesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Notifications.clear();
        // The callback is in place before the tables are loaded, yet the tests expect only the
        // entries made by commands, so loading must not notify.
        ElementRegistre(NumerosRegistre[FichierAbsence - 1])->Rappel1 = &Noter;
        Charger(FichierEleve, {Eleve(41), Eleve(42)});
        // Absences 7 and 8 share a pupil, which gives the tests an occupied start to collide with.
        // Absence 9 belongs to the other pupil and has the earliest start of all.
        Charger(FichierAbsence, {DisqueAbsence({.Identifiant = 7, .Debut = 20, .Fin = 39, .Eleve = 41}),
                                 DisqueAbsence({.Identifiant = 8, .Debut = 60, .Fin = 79, .Eleve = 41}),
                                 DisqueAbsence({.Identifiant = 9, .Debut = 0, .Fin = 5, .Eleve = 42})});
        // Both fakes write to the same list, so the tests can check the order of the two steps as
        // well as their arguments.
        CrochetsAbsences.SupprimerElementsDossierDeReference = [this](uint8_t genre, uint32_t numero) {
            Cascade.push_back("elements " + std::to_string(genre) + " " + std::to_string(numero));
        };
        // This fake reads the current absence, so the follow-ups must be removed while the absence
        // still exists and is selected.
        CrochetsAbsences.SupprimerSuivisAbsence = [this] {
            Cascade.push_back("suivis " + std::to_string(TableAbsence::Courant().Identifiant));
        };
    }
    // Recording fakes of the follow-ups' and files' units, the real hooks
    // put back at the end.
    GardeCrochets<CrochetsAbsencesBase> gardeCrochets_{CrochetsAbsences};
    using Notification = std::tuple<uint8_t, uint32_t, uint32_t>;
    RepliqueDeTest base_;
    LiaisonFactice liaison_;
    // The guard holds a pointer to liaison_ and is declared after it, so it is destroyed first,
    // while the link still exists.
    GardeLiaison garde_{&liaison_};
    std::vector<std::string> Cascade;
};

TEST_F(AbsencesCommandesTest, LocallyARewriteKeepsPositionAndIdentifierAndIsRefusedOnATakenStart)
{
    // This setting makes the fake link send commands down the local path, where the table itself
    // is changed.
    liaison_.ViaServeur = false;
    ASSERT_TRUE(ChercherAbsenceParIdentifiant(7));
    // A copy is needed: the command compares and rewrites the current record, so editing that
    // record in place would hide what the command does.
    EnregistrementAbsence absence = TableAbsence::Courant();
    // The identifier and position are changed on purpose. The command must ignore both and keep 7
    // and 64, while the new end and settled flag are taken.
    absence.Identifiant = 70;
    absence.PositionDansFichier = 5;
    absence.PlaceFin = 45;
    absence.Reglee = 1;
    ASSERT_TRUE(ModifierAbsence(absence));
    EXPECT_EQ(TableAbsence::Courant().Identifiant, 7u);
    EXPECT_EQ(TableAbsence::Courant().PositionDansFichier, 64u);
    EXPECT_EQ(TableAbsence::Courant().PlaceFin, 45u);
    // A rewrite notifies with kind 1, the file's number and the record's position in the file,
    // here 64 for the first record.
    EXPECT_EQ(Notifications, (std::vector<Notification>{{1, FichierAbsence, 64}}));
    EXPECT_EQ(base_.Marques, 1);

    absence = TableAbsence::Courant();
    // Absence 8 of the same pupil starts on slot 60, so the rewrite must fail as a whole: the
    // table keeps start 20, with no further notification and no further mark on the base.
    absence.PlaceDebut = 60; // the pupil's other absence starts there
    EXPECT_FALSE(ModifierAbsence(absence));
    ASSERT_TRUE(ChercherAbsenceParIdentifiant(7));
    EXPECT_EQ(TableAbsence::Courant().PlaceDebut, 20u);
    EXPECT_EQ(Notifications.size(), 1u);
    EXPECT_EQ(base_.Marques, 1);
    EXPECT_TRUE(liaison_.Envoyees.empty());
}

TEST_F(AbsencesCommandesTest, LocallyADeletionTakesTheFilesElementsAndTheFollowUpsFirst)
{
    liaison_.ViaServeur = false;
    ASSERT_TRUE(ChercherAbsenceParIdentifiant(8));
    // The number is kept now because the deletion loses it. It is needed to check the cascade and
    // to return to the freed place.
    const uint32_t numero = TableAbsence::Numero();
    ASSERT_TRUE(SupprimerAbsence());
    // The file elements are removed by record number and the follow-ups by the current absence, so
    // both steps come before the record itself goes.
    EXPECT_EQ(Cascade, (std::vector<std::string>{"elements 0 " + std::to_string(numero), "suivis 8"}));
    EXPECT_FALSE(ChercherAbsenceParIdentifiant(8));
    // Kind 2 stands for a deletion here, and 128 is the position of the second record.
    EXPECT_EQ(Notifications, (std::vector<Notification>{{2, FichierAbsence, 128}}));
    EXPECT_EQ(base_.Marques, 1);
    // Selecting a freed number leaves no current absence, so the second deletion returns false
    // before it reaches either hook.
    TableAbsence::AllerA(numero);
    EXPECT_FALSE(SupprimerAbsence()) << "no current absence: nothing is done";
    EXPECT_EQ(Cascade.size(), 2u);
}

TEST_F(AbsencesCommandesTest, ThroughTheServerOnlyTheRequestsGo)
{
    // The fake server answers every request with a single byte 1, which both commands take as
    // acceptance.
    liaison_.Serveur = [](CodeCommande) { Repondre("\x01"); };
    ASSERT_TRUE(ChercherAbsenceParIdentifiant(9));
    EnregistrementAbsence absence = TableAbsence::Courant();
    absence.PlaceFin = 9;
    absence.Recevable = 1;
    // The replica is not changed by an accepted request, so absence 9 is still there and still
    // current for the deletion that follows.
    ASSERT_TRUE(ModifierAbsence(absence));
    ASSERT_TRUE(SupprimerAbsence());
    ASSERT_EQ(liaison_.Envoyees.size(), 2u);
    EXPECT_EQ(liaison_.Envoyees[0].Code, CM_MODIFIER_ABSENCE);
    // The parameter is the absence's identifier, 9, and not its record number, which is 3.
    EXPECT_EQ(liaison_.Envoyees[0].Parametre, 9u);
    // A modification sends the whole record in its file layout. The pupil goes as identifier 42,
    // not as record number 2, which has a meaning only in this base.
    EXPECT_EQ(liaison_.Envoyees[0].Arguments,
              DisqueAbsence({.Identifiant = 9, .Debut = 0, .Fin = 9, .Eleve = 42, .Recevable = 1}));
    EXPECT_EQ(liaison_.Envoyees[1].Code, CM_SUPPRIMER_ABSENCE);
    EXPECT_EQ(liaison_.Envoyees[1].Parametre, 9u);
    EXPECT_TRUE(liaison_.Envoyees[1].Arguments.empty());
    // On this path the local hooks are not run, and the base is not marked as changed either.
    EXPECT_TRUE(Cascade.empty());
    EXPECT_EQ(TableAbsence::Nombre(), 3u) << "the replica waits for the main server's orders";
    EXPECT_EQ(base_.Marques, 0);
}

TEST_F(AbsencesCommandesTest, APupilsAbsencesComeInTheOrderOfTheirStarts)
{
    // Record number 1 is the pupil with identifier 41. Absence 9 starts on slot 0 and would come
    // first if the walk were not limited to that pupil.
    EleveCourantNumero(1);
    std::vector<uint32_t> vues;
    ParcourirAbsencesEleve([&] {
        vues.push_back(TableAbsence::Courant().Identifiant);
        return false;
    });
    EXPECT_EQ(vues, (std::vector<uint32_t>{7, 8}));
}

// ---------------------------------------------------------------- filters and the week of a loaded base

TEST(AbsencesFiltresTest, ALoadedBaseFiltersEveryReasonAndTheUnsettledRecordsOfTheCurrentWeek)
{
    RepliqueDeTest base; // 15 October 2025, a Wednesday
    // The reasons must exist before the filters are set up, since the filters list them: 18
    // absence reasons plus the entry 0 make the 19 expected below.
    CreerParDefautMotifAbsence();
    CreerParDefautMotifRetard();
    CalerPremierJourSemaine();
    InitialiserFiltresAbsence();
    EXPECT_EQ(FiltreAbsence.Du, EncoderDate(2025, 10, 13));
    EXPECT_EQ(FiltreAbsence.Au, EncoderDate(2025, 10, 19));
    ASSERT_EQ(FiltreAbsence.Motifs.Nombre, 19);
    EXPECT_EQ(FiltreAbsence.Motifs.Element(1), 0u) << "an absence without reason";
    EXPECT_EQ(FiltreAbsence.Motifs.Element(19), 18u);
    EXPECT_EQ(FiltreRetard.Motifs.Nombre, 14);
    // Both filters must start with the same settings. Only the settled flag is restricted, to
    // records where it is lowered; the other masks let everything through.
    for (const FiltreAbsences *f : {&FiltreAbsence, &FiltreRetard}) {
        EXPECT_EQ(f->TestMotifActif, 1);
        EXPECT_EQ(f->MasqueReglee, MasqueDrapeauBaisse);
        EXPECT_EQ(f->MasqueRecevable, MasqueTous);
        EXPECT_EQ(f->MasqueSante + f->MasqueHors, 2 * MasqueTous);
        EXPECT_EQ(f->Seuil, 1u);
        EXPECT_EQ(f->MinimumSuivis, 1u);
        // One sum checks four switches: it is 0 only when each of them is off.
        EXPECT_EQ(f->TestDureeActif + f->TestEcheanceActif + f->TestNombreSuivisActif + f->TestSansActionActif, 0);
    }
    EXPECT_EQ(FiltreAbsence.Retard, 0);
    EXPECT_EQ(FiltreRetard.Retard, 1);
}

// ---------------------------------------------------------------- the first date of the year

class DecalageAbsencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ParametresCourants().PremiereDate = Debut;
        CalerPremierJourSemaine();
        Charger(FichierEleve, {Eleve(1), Eleve(2)});
    }
    // The absences of the table: identifier -> (start, end).
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> Absences()
    {
        // Collecting the whole table lets a test compare it in one step, so an absence that should
        // have been deleted shows up as an extra entry.
        std::map<uint32_t, std::pair<uint32_t, uint32_t>> absences;
        ParcourirAbsences([&] {
            absences[TableAbsence::Courant().Identifiant] = {TableAbsence::Courant().PlaceDebut,
                                                             TableAbsence::Courant().PlaceFin};
            return false;
        });
        return absences;
    }
    static constexpr TDateTime Debut = 45901; // Monday 1 September 2025
    RepliqueDeTest base_;
};

TEST_F(DecalageAbsencesTest, AWeekLaterEveryAbsenceMovesBackWholeDaysCutOrDeleted)
{
    // Confirms the day serial against the calendar, since the expected figures below rest on it.
    ASSERT_EQ(Debut, EncoderDate(2025, 9, 1));
    // A week is 140 slots, 20 a day. Moving back by 140 puts absence 1 at -110 for its end, so it
    // is deleted; absence 2 would run from -10 to 10 and is cut to start at 0; absence 3 goes from
    // 500 to 360. The open end of absence 5 is a marker and must not be shifted.
    Charger(FichierAbsence,
            {
                DisqueAbsence({.Identifiant = 1, .Debut = 10, .Fin = 30, .Eleve = 1}),    // before the new start
                DisqueAbsence({.Identifiant = 2, .Debut = 130, .Fin = 150, .Eleve = 1}),  // cut by it
                DisqueAbsence({.Identifiant = 3, .Debut = 500, .Fin = 519, .Eleve = 1}),  // inside
                DisqueAbsence({.Identifiant = 4, .Debut = 7275, .Fin = 7279, .Eleve = 2}), // the year's last week
                DisqueAbsence({.Identifiant = 5, .Debut = 200, .Fin = PlaceFinOuverte, .Eleve = 2}),
            });
    ModifierPremiereDateComplete(false, false, true, Debut + 7, false);
    ASSERT_EQ(DebutPremiereSemaine[0], Debut + 7);
    const std::map<uint32_t, std::pair<uint32_t, uint32_t>> attendu = {
        {2, {0, 10}}, {3, {360, 379}}, {4, {7135, 7139}}, {5, {60, PlaceFinOuverte}}};
    EXPECT_EQ(Absences(), attendu);
    EXPECT_GT(base_.Marques, 0);

    // A week earlier the year grows at its start; the end of the year cuts.
    ModifierPremiereDateComplete(false, false, true, Debut - 14, false);
    // The first date goes from 7 days after the original to 14 days before it, 21 days or 420
    // slots. Absence 2 moves from 0 to 420, so the part cut off earlier is not restored. Absence 4
    // would reach 7555 and is dropped.
    const std::map<uint32_t, std::pair<uint32_t, uint32_t>> avant = {
        {2, {420, 430}}, {3, {780, 799}}, {5, {480, PlaceFinOuverte}}};
    EXPECT_EQ(Absences(), avant) << "absence 4 falls after the last week";
    ModifierPremiereDateComplete(false, false, true, Debut - 14, false);
    EXPECT_EQ(Absences(), avant) << "the same date moves nothing";
}

TEST_F(DecalageAbsencesTest, ARewriteRefusedWhileAnotherAbsenceHoldsThePlaceIsTriedAgainAfterIt)
{
    // Absence 1 would move onto the start that absence 2 holds until it moves.
    Charger(FichierAbsence, {DisqueAbsence({.Identifiant = 1, .Debut = 280, .Fin = 290, .Eleve = 1}),
                             DisqueAbsence({.Identifiant = 2, .Debut = 140, .Fin = 150, .Eleve = 1})});
    // The new first week is set by hand and the shift called directly with the old date, so
    // nothing but the shift is tested. The gap of 7 days gives 140 slots.
    DebutPremiereSemaine[0] = Debut + 7;
    DecalerAbsencesSurChangementPremiereDate(Debut);
    // Absence 1 goes from 280 to 140, the start absence 2 still holds, so its first rewrite is
    // refused. Once absence 2 has moved from 140 to 0, another try succeeds.
    const std::map<uint32_t, std::pair<uint32_t, uint32_t>> attendu = {{1, {140, 150}}, {2, {0, 10}}};
    EXPECT_EQ(Absences(), attendu);
}

TEST_F(DecalageAbsencesTest, AnAbsenceThatCanNeverMoveStopsTheRetriesAndStaysAsItWas)
{
    // Both absences are cut to start 0: the second can never be rewritten.
    Charger(FichierAbsence, {DisqueAbsence({.Identifiant = 1, .Debut = 100, .Fin = 200, .Eleve = 1}),
                             DisqueAbsence({.Identifiant = 2, .Debut = 120, .Fin = 250, .Eleve = 1})});
    DebutPremiereSemaine[0] = Debut + 7;
    DecalerAbsencesSurChangementPremiereDate(Debut);
    // Absence 1 would start at -40 and is cut to 0, with its end at 60. Absence 2 would start at
    // -20 and is also cut to 0, now taken for the same pupil. As no later move frees that slot,
    // the retries must end, and the absence keeps 120 to 250.
    const std::map<uint32_t, std::pair<uint32_t, uint32_t>> attendu = {{1, {0, 60}}, {2, {120, 250}}};
    EXPECT_EQ(Absences(), attendu);
}

TEST(AbsencesInscriptionTest, TheUnitInstallsItsShiftAndItsWeekWhenItRegisters)
{
    // Both hooks are emptied first, so finding them set afterwards can only come from the
    // registration.
    CrochetsParametres.DecalerAbsences = nullptr;
    CrochetsParametres.RecalculerSemaineAbsences = nullptr;
    InscrireTable(TableAbsence::Operations());
    EXPECT_TRUE(CrochetsParametres.DecalerAbsences);
    ASSERT_TRUE(CrochetsParametres.RecalculerSemaineAbsences);
    RepliqueDeTest base;
    // The new first date is a Wednesday. The selected week still runs from Monday to Sunday around
    // the current day, and the lateness filter takes its start from it.
    ModifierPremiereDateComplete(false, false, false, EncoderDate(2025, 9, 3), false);
    EXPECT_EQ(DebutSemaineSelection, EncoderDate(2025, 10, 13)) << "the week of 15 October 2025";
    EXPECT_EQ(FinSemaineSelection, EncoderDate(2025, 10, 19));
    EXPECT_EQ(FiltreRetard.Du, DebutSemaineSelection);
}

} // namespace
