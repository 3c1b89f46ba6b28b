// Punishments and kinds of punishment: the files' records, a pupil's
// punishments, the commands on both paths and the shift after a new first
// date of the year.
#include "tables/KelPunition.h"

#include "base/AideTestsEcole.h"
#include "base/KelParametre.h"
#include "foundation/Utilitaires.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"
#include "tables/KelEleve.h"
#include "tables/KelNaturePunition.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <map>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;
using aide_vie_scolaire::Eleve;

namespace {

// Punishments (616 bytes): identifier 0, pupil 4, kind 8, unused 12-15,
// request date 16, requester's kind 24, unused 25-27, requester 28, file
// object 32, request comment string[255] at 36, unused 292-295, execution
// date 296, place 304, supervisor's kind 308, unused 309-311, supervisor
// 312, comment string[255] at 316, unused 572-575, postponement date 576,
// settled 584, unused 585-587, letter template 588, SMS template 592, two
// bytes 596 and 597, unused 598-599, exclusion place 600, subject 604, two
// signed numbers 608 and 612.
struct Punition {
    // Values as the file holds them: references are identifiers, not the record numbers found in
    // the table after loading. The defaults let a test name only the fields it cares about.
    uint32_t Identifiant = 0, Eleve = 0, Nature = 0;
    double DateDemande = 0;
    uint8_t GenreDemandeur = 0;
    uint32_t Demandeur = 0, Objet = 0;
    std::string_view CommentaireDemande = {};
    double DateExecution = 0;
    uint32_t Lieu = 0;
    uint8_t GenreSurveillant = 0;
    uint32_t Surveillant = 0;
    std::string_view Commentaire = {};
    double DateReport = 0;
    uint8_t Reglee = 0;
    uint32_t Lettre = 0, SMS = 0;
    uint8_t Octet1 = 0, Octet2 = 0;
    // Signed, because a place may be negative; the block test uses -3.
    int32_t Place = 0;
    uint32_t Matiere = 0;
    int32_t Entier1 = 0, Entier2 = 0;
};
std::string DisquePunition(const Punition &p)
{
    // The last field is four bytes at 612, which gives 616.
    EcrivainOctets d(616);
    d.U32A(0, p.Identifiant);
    d.U32A(4, p.Eleve);
    d.U32A(8, p.Nature);
    d.F64A(16, p.DateDemande);
    d.U8A(24, p.GenreDemandeur);
    d.U32A(28, p.Demandeur);
    d.U32A(32, p.Objet);
    // Length byte and 255 characters end at 291; the four unused bytes after them bring the next
    // date to 296, a multiple of 8. The second comment does the same, from 316 to 571, ahead of
    // the date at 576.
    d.ChaineCourteA(36, p.CommentaireDemande, 255);
    d.F64A(296, p.DateExecution);
    d.U32A(304, p.Lieu);
    d.U8A(308, p.GenreSurveillant);
    d.U32A(312, p.Surveillant);
    d.ChaineCourteA(316, p.Commentaire, 255);
    d.F64A(576, p.DateReport);
    d.U8A(584, p.Reglee);
    d.U32A(588, p.Lettre);
    d.U32A(592, p.SMS);
    d.U8A(596, p.Octet1);
    d.U8A(597, p.Octet2);
    d.I32A(600, p.Place);
    d.U32A(604, p.Matiere);
    d.I32A(608, p.Entier1);
    d.I32A(612, p.Entier2);
    return d.Prendre();
}

// Kinds of punishment (64 bytes): identifier 0, label string[50] at 4,
// kind 55, letter template 56, SMS template 60.
std::string Nature(uint32_t identifiant, std::string_view libelle, uint8_t genre, uint32_t lettre = 0,
                   uint32_t sms = 0)
{
    // The label takes 51 bytes from 4, length included, so the kind at 55 follows it without a
    // gap.
    EcrivainOctets d(64);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 50);
    d.U8A(55, genre);
    d.U32A(56, lettre);
    d.U32A(60, sms);
    return d.Prendre();
}

// An agent (36 bytes): identifier 0, code string[3] at 4, name string[25] at 8.
std::string Agent(uint32_t identifiant, std::string_view nom)
{
    // The code at 4 is not written, since these tests tell agents apart by identifier and order
    // only.
    EcrivainOctets d(36);
    d.U32A(0, identifiant);
    d.ChaineCourteA(8, nom, 25);
    return d.Prendre();
}

TEST(PunitionOctetsTest, TheBlocksOfBothFilesReadAndWriteBackByteForByte)
{
    BaseReferences base;
    // The tables that punishments refer to are loaded first, so that each identifier has a record
    // to lead to. Identifiers are chosen to differ from record numbers: pupil 42 is the second
    // record, so a reference left unconverted would read 42 and not 2.
    Charger(FichierEleve, {Eleve(41, "ALAIN"), Eleve(42, "BEA")});
    Charger(FichierProfesseur, {Professeur(7, "MARTIN", 0)});
    Charger(FichierAgent, {Agent(8, "DURAND"), Agent(9, "PETIT")});
    Charger(FichierMatiere, {Matiere(6, "MATHS")});
    // Only the identifier of the letter template is set, as nothing else in it is needed to be
    // referred to.
    EcrivainOctets lettre(312);
    lettre.U32A(0, 5);
    Charger(FichierLettreType, {lettre.Prendre()});
    // The pupils' files' objects and places, raw or typed, by their identifiers.
    Charger(FichierObjetDossier, {aide_ecole::Cible(FichierObjetDossier, 11)});
    Charger(FichierLieuDossier, {aide_ecole::Cible(FichierLieuDossier, 12)});
    Charger(FichierSMSType, {aide_ecole::Cible(FichierSMSType, 13)});
    // Kinds come before punishments because the punishments below refer to them. The first label
    // fills its 50 characters, and the identifiers 5 and 13 of its templates both become record 1
    // of their own tables.
    VerifierBlocRelu(FichierNaturePunition,
                     BlocDeTable(FichierNaturePunition, {Nature(3, std::string(50, 'e'), PunitionExclusionCours, 5, 13),
                                                         Nature(4, "Retenue", PunitionRetenue)}),
                     [] {
                         ASSERT_TRUE(TableNaturePunition::ChercherParIdentifiant(3));
                         const EnregistrementNaturePunition &n = TableNaturePunition::Courant();
                         EXPECT_EQ(LireChaineCourte(n.Libelle, 50), std::string(50, 'e'));
                         EXPECT_EQ(n.Genre, PunitionExclusionCours);
                         EXPECT_EQ(n.LettreType, 1u);
                         EXPECT_EQ(n.SMSType, 1u);
                     });
    // The full 255 characters, to show that the last one neither is lost nor runs into the unused
    // bytes.
    const std::string commentaire(255, 'c');
    // The first record sets every field, mostly with values that differ from one another, so two
    // fields exchanged would be noticed. Its requester is of kind 1, a teacher, and its supervisor
    // of kind 3, which counts as an agent like any value above 2. The second record has an agent
    // as requester, so the same field leads to another table according to the kind beside it.
    VerifierBlocRelu(
        FichierPunition,
        BlocDeTable(FichierPunition,
                    {DisquePunition({.Identifiant = 20, .Eleve = 42, .Nature = 4, .DateDemande = 46000.5,
                                     .GenreDemandeur = PersonnePunitionProfesseur, .Demandeur = 7, .Objet = 11,
                                     .CommentaireDemande = "demande", .DateExecution = 46001.5, .Lieu = 12,
                                     .GenreSurveillant = 3, .Surveillant = 9, .Commentaire = commentaire,
                                     .DateReport = 46002.5, .Reglee = 1, .Lettre = 5, .SMS = 13, .Octet1 = 21,
                                     .Octet2 = 22, .Place = -3, .Matiere = 6, .Entier1 = 23, .Entier2 = -24}),
                     DisquePunition({.Identifiant = 21, .Eleve = 41, .Nature = 3, .GenreDemandeur = 2, .Demandeur = 8,
                                     .Place = 130})}),
        [&] {
            ASSERT_TRUE(TablePunition::ChercherParIdentifiant(20));
            const EnregistrementPunition &p = TablePunition::Courant();
            EXPECT_EQ(p.Eleve, 2u);
            // Kind 4 is the second record of its table.
            EXPECT_EQ(p.NaturePunition, 2u);
            // A half is exact in binary, so the doubles can be compared for equality.
            EXPECT_EQ(p.DateDemande, 46000.5);
            EXPECT_EQ(p.Demandeur, 1u) << "a teacher";
            EXPECT_EQ(p.ObjetDossier, 1u);
            EXPECT_EQ(LireChaineCourte(p.CommentaireDemande, 255), "demande");
            EXPECT_EQ(p.DateExecution, 46001.5);
            EXPECT_EQ(p.Lieu, 1u);
            EXPECT_EQ(p.Surveillant, 2u) << "the second agent";
            EXPECT_EQ(LireChaineCourte(p.Commentaire, 255), commentaire);
            EXPECT_EQ(p.DateReport, 46002.5);
            EXPECT_EQ(p.Reglee, 1);
            EXPECT_EQ(p.LettreType, 1u);
            EXPECT_EQ(p.SMSType, 1u);
            EXPECT_EQ(p.Octet1, 21);
            EXPECT_EQ(p.Octet2, 22);
            EXPECT_EQ(p.PlaceExclusion, -3);
            EXPECT_EQ(p.Matiere, 1u);
            EXPECT_EQ(p.Entier1, 23);
            EXPECT_EQ(p.Entier2, -24);
            ASSERT_TRUE(TablePunition::ChercherParIdentifiant(21));
            EXPECT_EQ(TablePunition::Courant().Demandeur, 1u) << "the first agent";
        });
}

TEST(PunitionTest, NobodysRequestOrSupervisionNamesNoOneWhateverTheRecordHolds)
{
    BaseReferences base;
    // Teacher 7 does exist, so the zeros expected below come from the kind 0 and not from a
    // reference that found nobody.
    Charger(FichierProfesseur, {Professeur(7, "MARTIN", 0)});
    Creer(FichierPunition, 1,
          DisquePunition({.Identifiant = 1, .GenreDemandeur = 0, .Demandeur = 7, .GenreSurveillant = 0, .Surveillant = 7}));
    ASSERT_TRUE(TablePunition::ChercherParIdentifiant(1));
    EXPECT_EQ(TablePunition::Courant().Demandeur, 0u);
    EXPECT_EQ(TablePunition::Courant().Surveillant, 0u);
}

TEST(NaturePunitionTest, LabelsAreUniqueAndTheKindOfACodeIsItsFirstLabel)
{
    BaseReferences base;
    // On an empty table the answer is 0, which is no record number.
    EXPECT_EQ(NaturePunitionDuGenre(PunitionExclusionCours), 0u);
    Creer(FichierNaturePunition, 1, Nature(1, "Retenue", PunitionRetenue));
    // Refused because its label differs from the first only by case; number 2 is therefore still
    // free for the next record.
    Creer(FichierNaturePunition, 2, Nature(2, "RETENUE", PunitionAutre));
    EXPECT_EQ(TableNaturePunition::Nombre(), 1u) << "a label is unique whatever its case";
    EXPECT_EQ(NaturePunitionDuGenre(PunitionExclusionCours), 0u) << "no kind has the code";
    Creer(FichierNaturePunition, 2, Nature(2, "Exclusion de cours", PunitionExclusionCours));
    Creer(FichierNaturePunition, 3, Nature(3, "Exclusion d'atelier", PunitionExclusionCours));
    // Makes another record current than the one the search will find, so that the check of the
    // position means something.
    ASSERT_TRUE(TableNaturePunition::AllerA(1));
    // "Exclusion d'atelier" sorts before "Exclusion de cours", so record 3 wins although it was
    // created last.
    EXPECT_EQ(NaturePunitionDuGenre(PunitionExclusionCours), 3u) << "the smallest label";
    EXPECT_EQ(TableNaturePunition::Numero(), 1u) << "the position is kept";
    EXPECT_EQ(NaturePunitionDuGenre(PunitionDevoirSupplementaire), 0u);
}

class PunitionsTest : public ::testing::Test {
protected:
    // The records are deliberately not in date order. Pupil 1 has four punishments: 5 at 46000, 2
    // at 46005, 1 at 46010 and 3 at 46020, of which 2 and 3 are exclusions and 5 has no kind.
    // Punishment 4 has the kind and place of 2 but belongs to pupil 2, so it shows up in a result
    // whenever the pupil is ignored.
    void SetUp() override
    {
        Charger(FichierEleve, {Eleve(1, "ALAIN"), Eleve(2, "BEA")});
        Charger(FichierNaturePunition,
                {Nature(1, "Retenue", PunitionRetenue), Nature(2, "Exclusion de cours", PunitionExclusionCours)});
        Charger(FichierPunition,
                {DisquePunition({.Identifiant = 1, .Eleve = 1, .Nature = 1, .DateDemande = 46010,
                                 .Commentaire = "Deux\r\nmots"}),
                 DisquePunition({.Identifiant = 2, .Eleve = 1, .Nature = 2, .DateDemande = 46005, .Place = 20}),
                 DisquePunition({.Identifiant = 3, .Eleve = 1, .Nature = 2, .DateDemande = 46020, .Place = 200}),
                 DisquePunition({.Identifiant = 4, .Eleve = 2, .Nature = 2, .DateDemande = 46010, .Place = 20}),
                 DisquePunition({.Identifiant = 5, .Eleve = 1, .DateDemande = 46000})});
    }
    // Collects the identifiers in the order of the walk; answering False each time lets it run to
    // the end. Taking the walker as a parameter lets one helper serve both walks.
    static std::vector<uint32_t> Vues(const std::function<bool(const RappelParcours &)> &parcourir)
    {
        std::vector<uint32_t> vues;
        parcourir([&vues] {
            vues.push_back(TablePunition::Courant().Identifiant);
            return false;
        });
        return vues;
    }
    BaseReferences base_;
};

TEST_F(PunitionsTest, APupilsPunitionsExclusionsAndTheirCounts)
{
    // The first date is set before places are turned into days, because the counts by lesson's day
    // depend on it.
    ParametresCourants().PremiereDate = 46000;
    CalerPremierJourSemaine();
    // The walks take their pupil from the current record of the pupils' table, so it has to be set
    // first.
    ASSERT_TRUE(TableEleve::AllerA(1));
    EXPECT_EQ(Vues(ParcourirPunitionsDeLEleve), (std::vector<uint32_t>{5, 2, 1, 3}));
    // Punishment 4 belongs to the other pupil, so the walk does not visit it and must come back to
    // it.
    ASSERT_TRUE(TablePunition::AllerA(4));
    EXPECT_EQ(Vues(ParcourirExclusionsCoursDeLEleve), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(TablePunition::Numero(), 4u) << "the position is kept";
    EXPECT_EQ(NombrePunitionsDeLEleve(), 4);
    // Punishments 2 and 1 lie exactly on the two bounds; 5 and 3 fall outside.
    EXPECT_EQ(NombrePunitionsDeLEleveEntreDates(46005, 46010), 2) << "both bounds included";
    // Place 20 is on day 1, place 200 on day 10, counted from day 0 of the places.
    const TDateTime jour0 = DebutPremiereSemaine[0];
    // Only punishment 2 counts. Punishment 4 has the same place but another pupil, and the request
    // dates play no part here.
    EXPECT_EQ(NombreExclusionsCoursDeLEleveEntreDates(jour0 + 1, jour0 + 1), 1);
    EXPECT_EQ(NombreExclusionsCoursDeLEleveEntreDates(jour0, jour0 + 10), 2);

    ASSERT_TRUE(TablePunition::ChercherParIdentifiant(1));
    EXPECT_EQ(PunitionLibelleNature(), "Retenue");
    EXPECT_EQ(PunitionGenreNature(), PunitionRetenue);
    EXPECT_EQ(PunitionCommentaireSurUneLigne(), "Deux mots");
    // Without a kind the label is empty while the code is that of an exclusion. The walk above
    // still leaves punishment 5 out, because it looks for the number of the exclusion kind, 2, and
    // not for the code.
    ASSERT_TRUE(TablePunition::ChercherParIdentifiant(5));
    EXPECT_EQ(PunitionLibelleNature(), "") << "no kind";
    EXPECT_EQ(PunitionGenreNature(), PunitionExclusionCours);
}

// Only the exact pair is replaced. A lone CR or LF stays, two pairs give two blanks, and in CR CR
// LF LF the middle two become the blank while the outer ones remain.
TEST(CommentaireSurUneLigneTest, EachCrLfPairBecomesOneBlank)
{
    const std::pair<std::string_view, std::string_view> cas[] = {
        {"Deux\r\nmots", "Deux mots"},     {"Deux\nmots", "Deux\nmots"},  {"Deux\rmots", "Deux\rmots"},
        {"a\r\n\r\nb", "a  b"},            {"\r\r\n\n", "\r \n"},         {"", ""},
    };
    for (const auto &[texte, ligne] : cas)
        EXPECT_EQ(TexteSurUneLigne(texte), ligne);
}

TEST_F(PunitionsTest, LocallyAPlaceChangesAndADeletionTakesTheFilesElementsFirst)
{
    std::vector<std::pair<uint8_t, uint32_t>> elements;
    // A recording fake of the pupils' files, the real one put back at the end.
    GardeCrochets garde(CrochetsPunitions);
    // Records its calls and checks the order: the elements are deleted while the punishment can
    // still be reached by its number.
    CrochetsPunitions.SupprimerElementsDossierDeReference = [&](uint8_t genre, uint32_t numero) {
        elements.emplace_back(genre, numero);
        EXPECT_TRUE(TablePunition::AllerA(numero)) << "the punishment is still there";
    };
    ASSERT_TRUE(TablePunition::ChercherParIdentifiant(2));
    // A negative place is accepted by the command itself; only the shift after a new first date
    // tests the range.
    ASSERT_TRUE(ModifierPunitionPlaceExclusion(-5));
    ASSERT_TRUE(TablePunition::ChercherParIdentifiant(2));
    EXPECT_EQ(TablePunition::Courant().PlaceExclusion, -5);
    ASSERT_TRUE(SupprimerPunition());
    // One call, with 3 for the punishment kind of element and 2 for the record number.
    EXPECT_EQ(elements, (std::vector<std::pair<uint8_t, uint32_t>>{{3, 2}}));
    EXPECT_FALSE(TablePunition::ChercherParIdentifiant(2));
    // One mark for the change of place and one for the deletion; the deletion of the elements adds
    // none, since the fake only records it.
    EXPECT_EQ(base_.Base.Marques, 2);
    // Record 2 is gone, so moving to it leaves no current punishment, and both commands must then
    // answer False without calling the hook.
    TablePunition::AllerA(2);
    EXPECT_FALSE(SupprimerPunition()) << "no current punishment";
    EXPECT_FALSE(ModifierPunitionPlaceExclusion(1));
    EXPECT_EQ(elements.size(), 1u);
}

TEST_F(PunitionsTest, ThroughTheServerOnlyTheRequestsGo)
{
    aide_tables::LiaisonFactice liaison;
    aide_tables::GardeLiaison garde(&liaison);
    // The fake server answers each request with a single byte 1, after which the change of place
    // returns True.
    liaison.Serveur = [](CodeCommande) { aide_tables::Repondre("\x01"); };
    ASSERT_TRUE(TablePunition::ChercherParIdentifiant(3));
    // Four different bytes make the order visible: the argument leaves with its lowest byte first.
    ASSERT_TRUE(ModifierPunitionPlaceExclusion(0x01020304));
    SupprimerPunition();
    ASSERT_EQ(liaison.Envoyees.size(), 2u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_MODIFIER_PLACE_EXCLUSION_PUNITION);
    // The request names the punishment by its record number, and the deletion needs nothing more,
    // so its arguments are empty.
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 3u);
    EXPECT_EQ(liaison.Envoyees[0].Arguments, std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(liaison.Envoyees[1].Code, CM_SUPPRIMER_PUNITION);
    EXPECT_EQ(liaison.Envoyees[1].Parametre, 3u);
    EXPECT_TRUE(liaison.Envoyees[1].Arguments.empty());
    // Nothing changes on this side when the request is sent: the five records remain and
    // punishment 3 keeps place 200, as this test delivers no order from the server.
    EXPECT_EQ(TablePunition::Nombre(), 5u);
    EXPECT_EQ(TablePunition::Courant().PlaceExclusion, 200);
}

// With 10 places a day, after day 0 of the places moved.
TEST(DecalagePunitionsTest, PunishmentsRequestedBeforeTheNewStartGoAndExclusionsMoveWithTheDays)
{
    BaseReferences base;
    // The grid is set before the cases because the shift multiplies the days by the places per
    // day.
    TypeGrilleHoraire &g = ParametresCourants().Grille;
    g.PlacesParJour = 10;
    g.PlacesParSemaineComplete = 70;
    const TDateTime r0 = 45901; // a Monday
    struct Cas {
        int32_t Jours;                     // the move of day 0
        std::map<uint32_t, int32_t> Restent; // identifier -> exclusion place
    };
    // Each row gives the move in days and the survivors with their places. For 7 days the places
    // drop by 70: 100 becomes 30 and 3630 becomes 3560, while 50 would become -20 and is deleted.
    // For -1 they rise by 10: 3630 reaches 3640, still kept, and 3631 would reach 3641 and is
    // deleted. For 0 the function returns at once and everything stays.
    const Cas cas[] = {
        // 2 would fall before place 0; 4 and 5 were requested before the new day 0.
        {7, {{1, 30}, {3, 500}, {6, 3560}, {7, 3561}}},
        // 7 would fall after the year's last place (364 days of 10); detentions keep theirs.
        {-1, {{1, 110}, {2, 60}, {3, 500}, {4, 1000}, {5, 30}, {6, 3640}}},
        {0, {{1, 100}, {2, 50}, {3, 500}, {4, 1000}, {5, 20}, {6, 3630}, {7, 3631}}},
    };
    for (const Cas &c : cas) {
        // Each case starts from fresh records, since the one before has moved or deleted some of
        // them.
        base.Base.Reinitialiser();
        Charger(FichierEleve, {Eleve(1, "ALAIN")});
        Charger(FichierNaturePunition,
                {Nature(1, "Retenue", PunitionRetenue), Nature(2, "Exclusion de cours", PunitionExclusionCours)});
        // Punishment 3 is a detention, so its place 500 must never move. Punishment 4, also a
        // detention, is requested at r0 + 3 and 5 at r0 + 6, so a move of 7 days deletes both
        // whatever their kind. 6 and 7 have neighbouring places, to fall on either side of the
        // last one.
        Charger(FichierPunition,
                {DisquePunition({.Identifiant = 1, .Eleve = 1, .Nature = 2, .DateDemande = r0 + 10, .Place = 100}),
                 DisquePunition({.Identifiant = 2, .Eleve = 1, .Nature = 2, .DateDemande = r0 + 10, .Place = 50}),
                 DisquePunition({.Identifiant = 3, .Eleve = 1, .Nature = 1, .DateDemande = r0 + 10, .Place = 500}),
                 DisquePunition({.Identifiant = 4, .Eleve = 1, .Nature = 1, .DateDemande = r0 + 3, .Place = 1000}),
                 DisquePunition({.Identifiant = 5, .Eleve = 1, .Nature = 2, .DateDemande = r0 + 6, .Place = 20}),
                 DisquePunition({.Identifiant = 6, .Eleve = 1, .Nature = 2, .DateDemande = r0 + 10, .Place = 3630}),
                 DisquePunition({.Identifiant = 7, .Eleve = 1, .Nature = 2, .DateDemande = r0 + 10, .Place = 3631})});
        // The new day 0 is stored first and the old one is passed as the argument, because the
        // shift works from the difference between the two.
        DebutPremiereSemaine[0] = r0 + c.Jours;
        // Calling through the hook also proves that registering the table connected it to the
        // shift.
        ASSERT_TRUE(CrochetsParametres.DecalerPunitions) << "installed when the unit registers";
        CrochetsParametres.DecalerPunitions(r0);
        // Comparing the whole map checks two things at once: which punishments are left, and the
        // place of each.
        std::map<uint32_t, int32_t> restent;
        ParcourirPunitions([&] {
            restent[TablePunition::Courant().Identifiant] = TablePunition::Courant().PlaceExclusion;
            return false;
        });
        EXPECT_EQ(restent, c.Restent) << c.Jours << " days";
    }
}

} // namespace
