// Follow-up actions, categories and kinds of events, pupils' events and
// follow-ups.
#include "tables/KelSuivis.h"

#include "tables/AideTestsReferences.h"
#include "tables/AideTestsSuivi.h"
#include "tables/KelActionDeSuivi.h"
#include "tables/KelCategorieSuivi.h"
#include "tables/KelEvenement.h"
#include "tables/KelEvenementEleve.h"
#include "tables/KelRetard.h"

#include <gtest/gtest.h>

#include <vector>

using namespace aide_references;
using namespace aide_suivi;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;
using aide_tables::GardeLiaison;
using aide_tables::LiaisonFactice;

namespace {

constexpr TDateTime J = 46000; // a day of the school year

// A category takes 52 bytes: identifier at 0, label string[40] at 4, colour at 48. The label with
// its length byte ends at 44, and bytes 45 to 47 are not written here.
std::string Categorie(uint32_t identifiant, std::string_view libelle, uint32_t couleur)
{
    EcrivainOctets d(52);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 40);
    d.U32A(48, couleur);
    return d.Prendre();
}

// A kind of event takes 60 bytes: identifier at 0, label string[50] at 4, category identifier at
// 56. The label ends at 54, which leaves byte 55 unwritten.
std::string Evenement(uint32_t identifiant, uint32_t categorie, std::string_view libelle)
{
    EcrivainOctets d(60);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 50);
    d.U32A(56, categorie);
    return d.Prendre();
}

// Pupils' events (80 bytes): identifier 0, pupil 4, kind 8, agent 12, date
// 16, flags 24 and 25, comment string[50] at 26.
std::string EvenementEleve(uint32_t identifiant, uint32_t eleve, uint32_t evenement, uint32_t agent, TDateTime date,
                           std::string_view commentaire = "", uint8_t a = 0, uint8_t b = 0)
{
    EcrivainOctets d(80);
    d.U32A(0, identifiant);
    d.U32A(4, eleve);
    d.U32A(8, evenement);
    d.U32A(12, agent);
    d.F64A(16, date);
    d.U8A(24, a);
    d.U8A(25, b);
    d.ChaineCourteA(26, commentaire, 50);
    return d.Prendre();
}

// The capacity is the greatest number of characters, without the length byte: 25 for a string[25],
// one less than the size of its array.
std::string Texte(const char *champ, size_t capacite) { return LireChaineCourte(champ, capacite); }

// Labels are filled to their full capacity (25, 40 and 50 characters), so a field one byte short
// or misplaced would show both in the values read and in the block written back.
TEST(SuivisOctetsTest, ActionsCategoriesAndKindsOfEventsReadAndWriteBackByteForByte)
{
    BaseReferences base;
    VerifierBlocRelu(FichierActionDeSuivi,
                     BlocDeTable(FichierActionDeSuivi, {ActionDeSuivi(3, "TEL", std::string(25, 'a'), 1),
                                                        ActionDeSuivi(4, "COURR", "Courrier", 0)}),
                     [] {
                         ASSERT_TRUE(TableActionDeSuivi::ChercherParIdentifiant(3));
                         EXPECT_EQ(Texte(TableActionDeSuivi::Courant().Code, 5), "TEL");
                         EXPECT_EQ(Texte(TableActionDeSuivi::Courant().Libelle, 25), std::string(25, 'a'));
                         EXPECT_EQ(TableActionDeSuivi::Courant().Envoi, 1);
                         ASSERT_TRUE(TableActionDeSuivi::ChercherParIdentifiant(4));
                         EXPECT_EQ(Texte(TableActionDeSuivi::Courant().Code, 5), "COURR");
                     });
    VerifierBlocRelu(FichierCategorieSuivi,
                     BlocDeTable(FichierCategorieSuivi, {Categorie(5, std::string(40, 'c'), 0x00C0FFEE)}), [] {
                         ASSERT_TRUE(TableCategorieSuivi::ChercherParIdentifiant(5));
                         EXPECT_EQ(Texte(TableCategorieSuivi::Courant().Libelle, 40), std::string(40, 'c'));
                         EXPECT_EQ(TableCategorieSuivi::Courant().Couleur, 0x00C0FFEEu);
                     });
    VerifierBlocRelu(FichierEvenement,
                     BlocDeTable(FichierEvenement, {Evenement(7, 5, std::string(50, 'e'))}),
                     [] {
                         ASSERT_TRUE(TableEvenement::ChercherParIdentifiant(7));
                         // The file holds category identifier 5, the record holds a record number:
                         // category 5 was loaded just above as the first record, hence 1.
                         EXPECT_EQ(TableEvenement::Courant().Categorie, 1u);
                         EXPECT_EQ(Texte(TableEvenement::Courant().Libelle, 50), std::string(50, 'e'));
                     });
    // No category 66 was loaded, so the reference cannot be resolved and becomes 0; the event
    // itself is still created.
    Creer(FichierEvenement, 2, Evenement(8, 66, "Chute"));
    ASSERT_TRUE(TableEvenement::ChercherParIdentifiant(8));
    EXPECT_EQ(TableEvenement::Courant().Categorie, 0u) << "an unknown category";
}

// Pupils, agents and kinds of events are loaded first because the references of an event are
// resolved against them as it is read.
TEST(SuivisOctetsTest, PupilsEventsReadAndWriteBackByteForByte)
{
    BaseReferences base;
    Charger(FichierEleve, {Eleve(40, "Martin"), Eleve(41, "Petit")});
    Charger(FichierAgent, {Agent(50, "M. Lemoine")});
    Charger(FichierEvenement, {Evenement(60, 0, "Malaise"), Evenement(61, 0, "Chute")});
    VerifierBlocRelu(FichierEvenementEleve,
                     BlocDeTable(FichierEvenementEleve,
                                 {EvenementEleve(9, 41, 61, 50, J + 0.5, std::string(50, 'k'), 0xA1, 0xB2)}),
                     [] {
                         ASSERT_TRUE(TableEvenementEleve::ChercherParIdentifiant(9));
                         const EnregistrementEvenementEleve &e = TableEvenementEleve::Courant();
                         // Pupil 41 and kind 61 were each loaded second and agent 50 first, so
                         // identifiers 41, 61 and 50 become record numbers 2, 2 and 1.
                         EXPECT_EQ(e.Eleve, 2u);
                         EXPECT_EQ(e.Evenement, 2u);
                         EXPECT_EQ(e.Agent, 1u);
                         EXPECT_EQ(e.Date, J + 0.5);
                         EXPECT_EQ(e.IndicateurA, 0xA1);
                         EXPECT_EQ(e.IndicateurB, 0xB2);
                         EXPECT_EQ(Texte(e.Commentaire, 50), std::string(50, 'k'));
                     });
    // One event of a kind per pupil and date; the later date first on index 3.
    Creer(FichierEvenementEleve, 2, EvenementEleve(10, 41, 61, 0, J + 0.5));
    Creer(FichierEvenementEleve, 3, EvenementEleve(11, 41, 61, 0, J + 3));
    Creer(FichierEvenementEleve, 4, EvenementEleve(12, 40, 61, 0, J + 0.5));
    // Event 10 repeats the pupil, kind and date of event 9 and is refused, although its agent
    // differs. Event 11 has another date and event 12 another pupil, so 9, 11 and 12 remain.
    EXPECT_EQ(TableEvenementEleve::Nombre(), 3u);
    std::vector<uint32_t> ordre;
    TableEvenementEleve::ParcourirIndex(TableEvenementEleve::IndexDateEleve, [&] {
        ordre.push_back(TableEvenementEleve::Courant().Identifiant);
        return false;
    });
    // Event 11 has the latest date, J + 3. Events 12 and 9 share J + 0.5, and there pupil 40 comes
    // before pupil 41.
    EXPECT_EQ(ordre, (std::vector<uint32_t>{11, 12, 9}));
}

// Identifier 71 exists as an absence, a lateness and a pupil's event, at record numbers 2, 1 and
// 1. A follow-up that looked in the wrong table would still find something, so the number found
// tells which table was used.
TEST(SuivisOctetsTest, FollowUpsReadAndWriteBackByteForByteTheirOriginInTheTableItsKindNames)
{
    BaseReferences base;
    Charger(FichierAbsence, {Vide(FichierAbsence, 70), VideAvec(FichierAbsence, 71, 4, 1)});
    Charger(FichierRetard, {Retard{.Identifiant = 71, .Place = 3}.Disque()});
    Charger(FichierEvenementEleve, {EvenementEleve(71, 0, 0, 0, J), EvenementEleve(72, 0, 0, 0, J + 1)});
    Charger(FichierActionDeSuivi, {ActionDeSuivi(80, "TEL", "T\xE9l\xE9phone", 1), ActionDeSuivi(81, "RDV", "Entretien", 0)});
    Charger(FichierAgent, {Agent(90, "M. Lemoine"), Agent(91, "Mme Perrin")});
    Charger(FichierLettreType, {LettreType(100, "Convocation")});
    Charger(FichierSMSType, {Vide(FichierSMSType, 110)});

    // This follow-up has every reference set and every string at full capacity, so that each byte
    // range of the record carries data and an overlap between two fields would be seen.
    Suivi complet{.Identifiant = 1, .Origine = 71, .TexteA = std::string(24, 'A'), .LettreType = 100,
                  .SMSType = 110, .GenreOrigine = OrigineAbsence, .Commentaire = std::string(50, 'c'),
                  .IndicateurA = 0x11, .IndicateurB = 0x22, .Action = 80, .Agent = 91, .Date = J + 0.25,
                  .Interlocuteur = std::string(20, 'i'), .ActionReponse = 81, .AgentReponse = 90,
                  .DateReponse = J + 2, .InterlocuteurReponse = std::string(20, 'r'), .TexteB = std::string(12, 'B')};
    Suivi retard{.Identifiant = 2, .Origine = 71, .GenreOrigine = OrigineRetard};
    // Kind 7 has no constant of its own; it takes the default branch of LigneOrigine, which leads
    // to the pupils' events, where identifier 72 is record 2.
    Suivi evenement{.Identifiant = 3, .Origine = 72, .GenreOrigine = 7};
    // Absence 99 and action 98 are not loaded. This one stays out of the block compared below,
    // since references reduced to 0 no longer hold the identifiers to write back.
    Suivi inconnu{.Identifiant = 4, .Origine = 99, .GenreOrigine = OrigineAbsence, .Action = 98};
    VerifierBlocRelu(FichierSuivis,
                     BlocDeTable(FichierSuivis, {complet.Disque(), retard.Disque(), evenement.Disque()}),
                     [] {
                         ASSERT_TRUE(TableSuivis::ChercherParIdentifiant(1));
                         const EnregistrementSuivis &s = TableSuivis::Courant();
                         EXPECT_EQ(s.Origine, NumeroDe(FichierAbsence, 71));
                         EXPECT_EQ(s.Origine, 2u);
                         EXPECT_EQ(Texte(s.TexteA, 24), std::string(24, 'A'));
                         EXPECT_EQ(s.LettreType, 1u);
                         EXPECT_EQ(s.SMSType, 1u);
                         EXPECT_EQ(Texte(s.Commentaire, 50), std::string(50, 'c'));
                         EXPECT_EQ(s.IndicateurA, 0x11);
                         EXPECT_EQ(s.IndicateurB, 0x22);
                         EXPECT_EQ(s.Action, 1u);
                         EXPECT_EQ(s.Agent, 2u);
                         EXPECT_EQ(s.Date, J + 0.25);
                         EXPECT_EQ(Texte(s.Interlocuteur, 20), std::string(20, 'i'));
                         EXPECT_EQ(s.ActionReponse, 2u);
                         EXPECT_EQ(s.AgentReponse, 1u);
                         EXPECT_EQ(s.DateReponse, J + 2);
                         EXPECT_EQ(Texte(s.InterlocuteurReponse, 20), std::string(20, 'r'));
                         EXPECT_EQ(Texte(s.TexteB, 12), std::string(12, 'B'));
                         ASSERT_TRUE(TableSuivis::ChercherParIdentifiant(2));
                         EXPECT_EQ(TableSuivis::Courant().Origine, 1u) << "a lateness";
                         ASSERT_TRUE(TableSuivis::ChercherParIdentifiant(3));
                         EXPECT_EQ(TableSuivis::Courant().Origine, 2u) << "any other kind: a pupil's event";
                     });
    // Created apart, after the round trip: the follow-up is accepted in spite of its unknown
    // origin and action, and both are held as 0.
    Creer(FichierSuivis, 4, inconnu.Disque());
    ASSERT_TRUE(TableSuivis::ChercherParIdentifiant(4));
    EXPECT_EQ(TableSuivis::Courant().Origine + TableSuivis::Courant().Action, 0u) << "unknown references";
}

// The rank of an action is not in its file: an action of the main server
// has rank 0, whatever the table's buffer held; a change keeps the rank.
TEST(ActionsDeSuiviTest, AnActionReadDoesNotTakeTheRankOfTheRecordBeforeIt)
{
    BaseReferences base;
    Creer(FichierActionDeSuivi, 1, ActionDeSuivi(1, "TEL", "T\xE9l\xE9phone", 1));
    ASSERT_TRUE(TableActionDeSuivi::ChercherParIdentifiant(1));
    // A rank other than 0 is left in the table's buffer on purpose; the actions created next would
    // show 5 if reading did not reset it.
    TableActionDeSuivi::Courant().Ordre = 5;
    ASSERT_TRUE(ModifierEnregistrement(TableActionDeSuivi::Table()));
    Creer(FichierActionDeSuivi, 2, ActionDeSuivi(2, "COU", "Courrier", 1));
    Creer(FichierActionDeSuivi, 3, ActionDeSuivi(3, "COU", "Courrier", 0));
    Creer(FichierActionDeSuivi, 4, ActionDeSuivi(4, "cou", "COURRIER", 0));
    // Actions 2 and 3 have the same label but differ in Envoi, so both stay. Action 4 matches
    // action 3 in Envoi and in label apart from case, and is refused: 1, 2 and 3 remain.
    EXPECT_EQ(TableActionDeSuivi::Nombre(), 3u) << "a label once sent and once received";
    for (uint32_t identifiant : {2u, 3u}) {
        ASSERT_TRUE(TableActionDeSuivi::ChercherParIdentifiant(identifiant));
        EXPECT_EQ(TableActionDeSuivi::Courant().Ordre, 0u) << identifiant;
    }
    // The order brings a new label for action 1 but has no rank to give, so the 5 set above must
    // survive while the label changes.
    aide_tables::EnvoyerOrdre(aide_tables::Ordre(GenreOrdreModification, TableActionDeSuivi::NumeroRegistre(), 40,
                                                 ActionDeSuivi(1, "TEL", "Appel", 1)));
    ASSERT_TRUE(TableActionDeSuivi::ChercherParIdentifiant(1));
    EXPECT_EQ(TableActionDeSuivi::Courant().Ordre, 5u);
    EXPECT_EQ(Texte(TableActionDeSuivi::Courant().Libelle, 25), "Appel");
}

// Follow-ups of absences 1 and 2 and of lateness 1 (the same record number
// as absence 1), with and without template and response.
class SuivisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Deletions act directly on the local tables by default; the test of the requests switches
        // this to true after the set-up.
        liaison_.ViaServeur = false;
        // Identifiers 70 and 71 become absence records 1 and 2, and lateness 80 becomes record 1
        // of its own table, which gives the shared number that the deletion test needs.
        Charger(FichierAbsence, {Vide(FichierAbsence, 70), VideAvec(FichierAbsence, 71, 4, 1)});
        Charger(FichierRetard, {Retard{.Identifiant = 80, .Place = 3}.Disque()});
        Charger(FichierLettreType, {LettreType(100, "Convocation")});
        Charger(FichierSMSType, {Vide(FichierSMSType, 110)});
        Charger(FichierAgent, {Agent(90, "M. Lemoine")});
        // The unique index refuses two follow-ups alike in all its parts, so those of one origin
        // differ in at least one: 6 and 7 differ by their date alone. The count of 7 afterwards
        // proves that none was refused.
        Charger(FichierSuivis,
                {Suivi{.Identifiant = 1, .Origine = 70, .Date = J}.Disque(),
                 Suivi{.Identifiant = 2, .Origine = 70, .LettreType = 100, .Date = J + 1}.Disque(),
                 Suivi{.Identifiant = 3, .Origine = 70, .LettreType = 100, .Date = J + 2, .DateReponse = J + 3}.Disque(),
                 Suivi{.Identifiant = 4, .Origine = 71, .SMSType = 110, .InterlocuteurReponse = "M. Dupont"}.Disque(),
                 Suivi{.Identifiant = 5, .Origine = 71, .AgentReponse = 90, .DateReponse = J}.Disque(),
                 Suivi{.Identifiant = 6, .Origine = 80, .GenreOrigine = OrigineRetard}.Disque(),
                 Suivi{.Identifiant = 7, .Origine = 80, .GenreOrigine = OrigineRetard, .Date = J}.Disque()});
        ASSERT_EQ(TableSuivis::Nombre(), 7u);
    }
    static void Absence(uint32_t numero) { AllerAEnregistrement(TableDeLigne(FichierAbsence), numero); }
    // Index 1 is ordered by identifier, so the lists compared in the tests do not depend on the
    // order of insertion or deletion.
    static std::vector<uint32_t> Identifiants()
    {
        std::vector<uint32_t> identifiants;
        TableSuivis::ParcourirIndex(1, [&] {
            identifiants.push_back(TableSuivis::Courant().Identifiant);
            return false;
        });
        return identifiants;
    }

    // The order of declaration matters: members are destroyed in reverse, so garde_, which holds
    // the address of liaison_, goes before the link it points to, and the base goes last.
    BaseReferences base_;
    LiaisonFactice liaison_;
    GardeLiaison garde_{&liaison_};
};

TEST_F(SuivisTest, CountsAndResponsesOfAnAbsencesFollowUps)
{
    Absence(1);
    // Follow-ups 2 and 3 name letter 100; follow-up 1 has no template and is not counted.
    EXPECT_EQ(NombreSuivisAvecLettreDeLAbsence(), 2u);
    EXPECT_TRUE(ExisteSuiviAvecReponseDeLAbsence()) << "a letter and a response date";
    Absence(2);
    EXPECT_EQ(NombreSuivisAvecLettreDeLAbsence(), 0u);
    // Follow-up 4 answers for absence 2 with its SMS template and the name of a person. Follow-up
    // 5 has an agent and a response date, but no template.
    EXPECT_TRUE(ExisteSuiviAvecReponseDeLAbsence()) << "an SMS template and only a responding person";
    // A response without a template, and a template without a response, do not count.
    ASSERT_TRUE(TableSuivis::ChercherParIdentifiant(4));
    // Follow-up 4 keeps its responding person but no longer has a template, so absence 2 is left
    // with responses alone.
    TableSuivis::Courant().SMSType = 0;
    ASSERT_TRUE(ModifierEnregistrement(TableSuivis::Table()));
    ASSERT_TRUE(TableSuivis::ChercherParIdentifiant(3));
    // The date was the sole response of follow-up 3; its letter remains, so absence 1 is left with
    // templates alone.
    TableSuivis::Courant().DateReponse = 0;
    ASSERT_TRUE(ModifierEnregistrement(TableSuivis::Table()));
    // The absence is chosen again before each question, since the answer depends on the current
    // record of the absences table.
    Absence(2);
    EXPECT_FALSE(ExisteSuiviAvecReponseDeLAbsence());
    Absence(1);
    EXPECT_FALSE(ExisteSuiviAvecReponseDeLAbsence());
    // Number 0 leaves no current absence, so the walk ends before any search and the count is 0.
    Absence(0);
    EXPECT_EQ(NombreSuivisAvecLettreDeLAbsence(), 0u) << "no current absence";
}

TEST_F(SuivisTest, DeletingTheFollowUpsOfAnAbsenceLeavesThoseOfTheLatenessOfTheSameNumber)
{
    Absence(1);
    // Lateness 1 is made current beside absence 1: both origins have number 1, and the kind alone
    // separates follow-ups 1 to 3 from 6 and 7.
    ASSERT_TRUE(TableRetard::AllerA(1));
    SupprimerSuivisDeLAbsence();
    EXPECT_EQ(Identifiants(), (std::vector<uint32_t>{4, 5, 6, 7}));
    // One mark for each follow-up deleted: three for the absence here, then two for the lateness,
    // which makes the 5 checked at the end.
    EXPECT_EQ(base_.Base.Marques, 3);
    SupprimerSuivisDuRetard();
    EXPECT_EQ(Identifiants(), (std::vector<uint32_t>{4, 5}));

    // Record 1 is already gone, so the function stops before the deletion command and the marks
    // stay at 5.
    EXPECT_FALSE(SupprimerSuivisParNumero(1)) << "no longer a live record";
    EXPECT_EQ(base_.Base.Marques, 5);
}

// With the link going through the server, each deletion is sent as a command and the local table
// is left as it was.
TEST_F(SuivisTest, ThroughTheServerTheDeletionsAreRequestsOneEach)
{
    liaison_.ViaServeur = true;
    liaison_.Serveur = [](CodeCommande) { aide_tables::Repondre("\x01"); };
    Absence(1);
    SupprimerSuivisDeLAbsence();
    ASSERT_EQ(liaison_.Envoyees.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(liaison_.Envoyees[i].Code, CM_SUPPRIMER_SUIVIS);
        // The command has no arguments; the record number of the follow-up travels in Parametre.
        // Follow-ups 1 to 3 were loaded first, so their record numbers equal their identifiers.
        EXPECT_TRUE(liaison_.Envoyees[i].Arguments.empty());
    }
    EXPECT_EQ(liaison_.Envoyees[0].Parametre, 1u);
    EXPECT_EQ(liaison_.Envoyees[2].Parametre, 3u);
    EXPECT_EQ(TableSuivis::Nombre(), 7u) << "the main server's orders change the replica";
}

} // namespace
