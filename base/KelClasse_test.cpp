/*
 * Checks the class table and the web event/class relations at two levels. The first two tests feed
 * raw file blocks to the tables and compare the decoded fields. The others run on a fixture
 * holding the default levels and the placeholder class as record 1, then create and change classes
 * locally, through a fake link to the main server, or by an incoming order. Operations such as
 * ModifierNiveauClasse act on the table's current record, so tests position it first with AllerA
 * or ChercherParIdentifiant; a successful local creation leaves the class current. Hooks and the
 * default period system are global state which the fixture restores.
 */
#include "base/KelClasse.h"

#include "base/AideTestsEcole.h"
#include "base/AideTestsHistorique.h"
#include "base/AideTestsReplique.h"
#include "base/KelHistorique.h"
#include "base/KelInternetRelationEvenementClasse.h"
#include "base/KelNiveau.h"
#include "base/KelParametre.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/SelectionBase.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "link/AideTestsTables.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_tables;

namespace {

// Classes (".CLA", 184 bytes): identifier 0, name string[30] at 4, period
// system 35, identifiers of the level 36, principal teacher 40, second
// principal teacher 44; kept byte 48, unused 49-55, kept dates 56 (3 x 8),
// history 80, unused 81-83, exam 84, stream 88, unused 92-95, orientation
// windows 96 (3 x (first, last)), their publication flags 144 (3), unused
// 147-151, report-card dates 152 (3 x 8), their flags 176 (3), unused 179-183.
std::string Classe(uint32_t identifiant, const std::string &nom, uint8_t historique)
{
    EcrivainOctets e(184);
    e.U32A(0, identifiant);
    e.ChaineCourteA(4, nom, 30);
    e.U8A(35, 2);
    // The five references carry distinct identifiers, 61 to 65, so two fields swapped in the
    // layout would resolve to the wrong record or to none.
    e.U32A(36, 61);
    e.U32A(40, 62);
    e.U32A(44, 63);
    e.U8A(48, 0x5A);
    for (int i = 0; i < 3; ++i)
        e.F64A(56 + 8 * i, 46000.25 + i);
    e.U8A(80, historique);
    e.U32A(84, 64);
    e.U32A(88, 65);
    // The six dates run step by step, first day before last: value i lands in
    // FenetresOrientation[i / 2][i % 2], so 46102 is [1][0] and 46105 is [2][1].
    for (int i = 0; i < 6; ++i)
        e.F64A(96 + 8 * i, 46100 + i);
    // Values above 1 show that the publication bytes are carried as they are, not reduced to 0 or
    // 1.
    e.U8A(144, 1);
    e.U8A(145, 0);
    e.U8A(146, 3);
    for (int i = 0; i < 3; ++i)
        e.F64A(152 + 8 * i, 46200 + 10 * i);
    e.U8A(176, 4);
    e.U8A(177, 5);
    e.U8A(178, 6);
    return e.Prendre();
}

// The tables that a class refers to are loaded before the class block, because the file stores
// identifiers while the record in memory holds record numbers. Level 61 comes second in its block,
// after 500, and must therefore read as 2; teachers 62 and 63 come first and second and read as 1
// and 2.
TEST(ClasseOctetsTest, TheBlockOfTheFileReadsAndWritesBackWithItsReferences)
{
    RepliqueDeTest base;
    const std::pair<uint32_t, uint32_t> cibles[] = {
        {FichierNiveau, 61}, {FichierExamenScolaire, 64}, {FichierFiliere, 65},
    };
    for (const auto &[ligne, identifiant] : cibles)
        VerifierBlocRelu(ligne, BlocDeTable(ligne, {Cible(ligne, 500), Cible(ligne, identifiant)}),
                         [] {});
    VerifierBlocRelu(FichierProfesseur,
                     BlocDeTable(FichierProfesseur, {Cible(FichierProfesseur, 62),
                                                     Cible(FichierProfesseur, 63)}),
                     [] {});
    // Thirty characters fill string[30] completely, so a field one byte too short would lose the
    // last letter.
    const std::string nom(30, 'N');
    VerifierBlocRelu(FichierClasse, BlocDeTable(FichierClasse, {Classe(8, "", 0), Classe(9, nom, 1)}), [&] {
        ASSERT_TRUE(TableClasse::ChercherParIdentifiant(9));
        const EnregistrementClasse &c = TableClasse::Courant();
        // Class 9 is record 2 and a record takes 184 bytes: 2 x 184 = 368.
        EXPECT_EQ(c.PositionDansFichier, 368u);
        EXPECT_EQ(LireChaineCourte(c.Nom, 30), nom);
        EXPECT_EQ(c.SystemePeriodes, 2);
        EXPECT_EQ(c.Niveau, 2u);
        EXPECT_EQ(c.ProfesseurPrincipal, 1u);
        EXPECT_EQ(c.ProfesseurPrincipal2, 2u);
        EXPECT_EQ(c.OctetConserve, 0x5A);
        EXPECT_EQ(c.DatesConservees[2], 46002.25);
        EXPECT_EQ(c.Historique, 1);
        EXPECT_EQ(c.ExamenScolaire, 2u);
        EXPECT_EQ(c.Filiere, 2u);
        EXPECT_EQ(c.FenetresOrientation[1][0], 46102);
        EXPECT_EQ(c.FenetresOrientation[2][1], 46105);
        EXPECT_EQ(c.PublicationOrientation[2], 3);
        EXPECT_EQ(c.DatesBulletins[1], 46210);
        EXPECT_EQ(c.PublicationBulletins[0], 4);
        EXPECT_EQ(c.PublicationBulletins[2], 6);
        // Visible and Courante have no bytes in the block; they are worked out after conversion,
        // Courante from the history flag.
        EXPECT_EQ(c.Visible, 1);
        EXPECT_EQ(c.Courante, 0) << "a class in history is not current, however it came";
        ASSERT_TRUE(TableClasse::ChercherParIdentifiant(8));
        EXPECT_EQ(TableClasse::Courant().Courante, 1);
    });
}

// Web event / class relations (".IEC", 12 bytes): identifier 0, event 4, class 8.
TEST(InternetRelationEvenementClasseOctetsTest, TheBlockReadsAndWritesBackAndTheEventsOfAClassAreFound)
{
    RepliqueDeTest base;
    VerifierBlocRelu(FichierClasse, BlocDeTable(FichierClasse, {Cible(FichierClasse, 20), Cible(FichierClasse, 21)}),
                     [] {});
    VerifierBlocRelu(FichierInternetEvenement,
                     BlocDeTable(FichierInternetEvenement,
                                 {Cible(FichierInternetEvenement, 30), Cible(FichierInternetEvenement, 31),
                                  Cible(FichierInternetEvenement, 32)}),
                     [] {});
    // Builds one 12-byte relation from identifiers; loading turns the last two into record
    // numbers, for example event 32 into 3 and class 21 into 2.
    auto relation = [](uint32_t identifiant, uint32_t evenement, uint32_t classe) {
        EcrivainOctets e(12);
        e.U32A(0, identifiant);
        e.U32A(4, evenement);
        e.U32A(8, classe);
        return e.Prendre();
    };
    VerifierBlocRelu(FichierInternetRelationEvenementClasse,
                     BlocDeTable(FichierInternetRelationEvenementClasse,
                                 {relation(1, 32, 21), relation(2, 30, 21), relation(3, 31, 20)}),
                     [] {
                         ASSERT_TRUE(TableInternetRelationEvenementClasse::ChercherParIdentifiant(1));
                         EXPECT_EQ(TableInternetRelationEvenementClasse::Courant().Evenement, 3u);
                         EXPECT_EQ(TableInternetRelationEvenementClasse::Courant().Classe, 2u);
                         std::vector<uint32_t> evenements;
                         TableIndexee table = TableDeLigne(FichierInternetEvenement);
                         // The event table is parked on record 2, which the walk for class 2 does
                         // not visit, so a walk that failed to restore the position would be
                         // noticed.
                         ASSERT_TRUE(AllerAEnregistrement(table, 2).Reussi);
                         // The callback returns false to let the walk go on; true would stop it at
                         // the first event.
                         ParcourirEvenementsDeLaClasse(2, [&] {
                             evenements.push_back(NumeroEnregistrementCourant(table));
                             return false;
                         });
                         // Relation 1 cites event 3 and relation 2 cites event 1, yet the events
                         // come out as 1 then 3, not in the order of the relations.
                         EXPECT_EQ(evenements, (std::vector<uint32_t>{1, 3}));
                         EXPECT_EQ(NumeroEnregistrementCourant(table), 2u) << "the events' position is kept";
                         EnsembleEntiers ensemble;
                         // Class 1 has identifier 20, whose one relation cites event 31, record 2.
                         // The set is passed without prior initialisation, unlike the one given to
                         // ClassesDuProfesseurPrincipal, which leaves such a set alone.
                         EvenementsDeLaClasse(1, ensemble);
                         ASSERT_EQ(ensemble.Nombre, 1);
                         EXPECT_EQ(ensemble.Element(1), 2u);
                     });
}

// Gives each test a fresh base with the default levels and the placeholder class, so the first
// class a test creates is record 2.
class ClassesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreerParDefautNiveau();
        CreerParDefautClasse();
    }
    // The option is global and outlives the base; a test that changes it would otherwise alter the
    // period system of classes created by later tests.
    void TearDown() override { OptionsBase.SystemePeriodesParDefaut = 1; }
    // Recording fakes where a test needs them, the real hooks put back at the end.
    GardeCrochets<CrochetsClassesBase> gardeCrochets_{CrochetsClasses};
    // Name of a level by record number, empty for 0 or a number that does not exist. The returned
    // string is built before the guard's destructor runs, so it is read while the level is still
    // current.
    static std::string NomNiveau(uint32_t niveau)
    {
        TableNiveau::GardePosition garde;
        return niveau != 0 && TableNiveau::AllerA(niveau) ? LireChaineCourte(TableNiveau::Courant().Nom, 10) : "";
    }
    // Collects the class names in visiting order. It depends on the walker making each class
    // current before the callback, since NomClasse reads the current record. Empty names are kept,
    // which lets a test see whether the placeholder was visited.
    static std::vector<std::string> Noms(const std::function<bool(const RappelParcours &)> &parcours)
    {
        std::vector<std::string> noms;
        parcours([&] {
            noms.push_back(NomClasse());
            return false;
        });
        return noms;
    }
    // Declared after the hook guard, so it is built second and destroyed first: the real hooks
    // come back only once the base is gone.
    RepliqueDeTest base_;
};

TEST_F(ClassesTest, ANewClassTakesTheLevelItsFirstCharacterNames)
{
    ASSERT_EQ(TableClasse::Nombre(), 1u);
    ASSERT_TRUE(TableClasse::AllerA(1));
    EXPECT_EQ(TableClasse::Courant().Niveau, 0u) << "the placeholder has no first character, so no level";
    EXPECT_EQ(TableNiveau::Nombre(), 8u) << "and no level was made from its name";

    // The first two names find default levels, B1 makes level B and b2 must find it again despite
    // the case. The last literal is split because c is a hexadecimal digit and would otherwise be
    // read as part of the \xE9 escape.
    const std::pair<const char *, const char *> cas[] = {
        {"6A", "6EME"}, {"terminale S", "TERMINALE"}, {"B1", "B"}, {"b2", "B"}, {"\xE9" "cole", "\xE9"},
    };
    for (const auto &[nom, niveau] : cas) {
        SCOPED_TRACE(nom);
        ASSERT_TRUE(CreerClasse(nom));
        EXPECT_EQ(NomClasse(), nom);
        EXPECT_EQ(NomNiveau(TableClasse::Courant().Niveau), niveau);
    }
    EXPECT_EQ(Traduire("KelNiveau6EME"), "6EME");
    EXPECT_EQ(TableNiveau::Nombre(), 10u) << "levels B and \xE9 were made";
    EXPECT_FALSE(CreerClasse("6a")) << "names are unique ignoring case";
    // The placeholder and the five classes created used six identifiers; the refused 6a used none
    // up.
    EXPECT_EQ(IdentifiantsBase[0][8], 6u);
}

TEST_F(ClassesTest, ReportCardDatesFollowThePeriodSystem)
{
    TypeParametresBase &p = ParametresCourants();
    p.PremiereDate = 46000;
    // Entries 0 to 2 serve the three trimesters and entries 3 and 4 the two semesters.
    p.TableauDate = {46090, 46180, 46300, 46150, 46310};
    struct Cas {
        uint8_t Systeme;
        TDateTime Dates[3];
    };
    // Shorter systems fill the last slots: semesters use periods 2 and 3, and the year only period
    // 3, dated 46000 + 364 = 46364. A system of 0 falls back on the first date for all three
    // periods. A slot at 0 has no date, and its publication flag stays 0.
    const Cas cas[] = {
        {1, {46090, 46180, 46300}},
        {2, {0, 46150, 46310}},
        {3, {0, 0, 46364}},
        {0, {46000, 46000, 46000}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(static_cast<int>(c.Systeme));
        OptionsBase.SystemePeriodesParDefaut = c.Systeme;
        ASSERT_TRUE(CreerClasse("Classe " + std::to_string(c.Systeme)));
        const EnregistrementClasse &classe = TableClasse::Courant();
        EXPECT_EQ(classe.SystemePeriodes, c.Systeme);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(classe.DatesBulletins[k], c.Dates[k]) << k;
            EXPECT_EQ(classe.PublicationBulletins[k], c.Dates[k] != 0 ? 1 : 0) << k;
        }
    }
    EXPECT_EQ(CompterClassesSystemePeriodes(1), 1u) << "the placeholder is not counted";
    // The last class created has system 0, so this 0 is its stored value and not the answer for a
    // class that does not exist.
    EXPECT_EQ(SystemePeriodesClasse(TableClasse::Numero()), 0);
}

TEST_F(ClassesTest, AClassInHistoryComesBackInsteadOfASecondOne)
{
    ASSERT_TRUE(CreerClasse("5B"));
    const uint32_t classe = TableClasse::Numero();
    ASSERT_TRUE(ModifierHistoriqueClasse(true));
    EXPECT_TRUE(ClasseArchivee());
    EXPECT_EQ(TableClasse::Courant().Courante, 0);
    const uint32_t compteur = IdentifiantsBase[0][8];
    // The lower-case name must find 5B, since names are compared ignoring case; the class keeps
    // its record number and becomes current again.
    ASSERT_TRUE(CreerClasse("5b"));
    EXPECT_EQ(TableClasse::Numero(), classe);
    EXPECT_FALSE(ClasseArchivee());
    EXPECT_EQ(TableClasse::Courant().Courante, 1);
    EXPECT_EQ(TableClasse::Nombre(), 2u);
    EXPECT_EQ(IdentifiantsBase[0][8], compteur) << "the identifier was given back";
    EXPECT_FALSE(CreerClasse("5B")) << "a class in use is not made twice";
}

// Records 2, 3 and 4 are 4A, 3A and 4B. 3A goes into history, so it stays visible but is no longer
// current; 4B is hidden but still current. The two states are independent, and each walker filters
// on them differently.
TEST_F(ClassesTest, WalkersPassOverTheClassWithoutNameWhereverItIs)
{
    for (const char *nom : {"4A", "3A", "4B"})
        ASSERT_TRUE(CreerClasse(nom));
    ASSERT_TRUE(TableClasse::AllerA(3));
    ASSERT_TRUE(ModifierHistoriqueClasse(true));
    ASSERT_TRUE(TableClasse::AllerA(4));
    ASSERT_TRUE(ModifierVisibiliteClasse(false));
    using V = std::vector<std::string>;
    EXPECT_EQ(Noms([](auto r) { return ParcourirClasses(r); }), (V{"", "4A", "3A", "4B"}));
    // 4A precedes 3A despite the names, because the index sorts current classes before those in
    // history; hidden 4B is left out.
    EXPECT_EQ(Noms([](auto r) { return ParcourirClassesActives(r); }), (V{"4A", "3A"}));
    EXPECT_EQ(Noms([](auto r) { return ParcourirClassesNonArchivees(r); }), (V{"4A"}));
    // The walks above have kept the position on record 4, so this is the level of 4B, which 4A
    // shares.
    const uint32_t quatrieme = TableClasse::Courant().Niveau;
    EXPECT_EQ(Noms([&](auto r) { return ParcourirClassesDuNiveau(quatrieme, r); }), (V{"4A", "4B"}));
    EXPECT_EQ(TableClasse::Numero(), 4u) << "position kept";

    // A base without the placeholder: every class is real, the first one too.
    ASSERT_TRUE(TableClasse::AllerA(1));
    ASSERT_TRUE(SupprimerEnregistrement(TableClasse::Table()).Reussi);
    // Deleting record 1 does not renumber the others: 3A is still record 3 and 4B record 4.
    ASSERT_TRUE(TableClasse::AllerA(3));
    ASSERT_TRUE(ModifierHistoriqueClasse(false));
    ASSERT_TRUE(TableClasse::AllerA(4));
    ASSERT_TRUE(ModifierVisibiliteClasse(true));
    EXPECT_EQ(Noms([](auto r) { return ParcourirClassesActives(r); }), (V{"3A", "4A", "4B"}));
    EXPECT_EQ(Noms([](auto r) { return ParcourirClassesNonArchivees(r); }), (V{"3A", "4A", "4B"}));
    EXPECT_EQ(Noms([&](auto r) { return ParcourirClassesDuNiveau(quatrieme, r); }), (V{"4A", "4B"}));
    MasquerToutesClasses();
    EXPECT_TRUE(Noms([](auto r) { return ParcourirClassesActives(r); }).empty());
}

TEST_F(ClassesTest, PrincipalTeachers)
{
    CreerParDefautProfesseur();
    ASSERT_TRUE(CreerProfesseur("Martin", "Sophie"));
    const uint32_t martin = TableProfesseur::Numero();
    for (const char *nom : {"6A", "6B", "6C"})
        ASSERT_TRUE(CreerClasse(nom));
    // The main server's data: the principal teachers are set directly.
    const std::tuple<uint32_t, uint32_t, uint32_t> principaux[] = {{2, martin, martin}, {4, 0, martin}};
    for (const auto &[classe, premier, second] : principaux) {
        ASSERT_TRUE(TableClasse::AllerA(classe));
        TableClasse::Courant().ProfesseurPrincipal = premier;
        TableClasse::Courant().ProfesseurPrincipal2 = second;
        ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
    }
    EXPECT_EQ(CompterClassesDuProfesseurPrincipal(martin), 3u) << "6A counts twice";
    // 0 stands for no teacher, so it must not match 6B or the empty first place of 6C.
    EXPECT_EQ(CompterClassesDuProfesseurPrincipal(0), 0u);
    EnsembleEntiers classes;
    ClassesDuProfesseurPrincipal(martin, classes);
    EXPECT_EQ(classes.Nombre, 0) << "a set never initialised is left alone";
    InitialiserEnsemble(classes);
    ClassesDuProfesseurPrincipal(martin, classes);
    // The walk visits 6A twice, but the set holds each record number once, leaving 6A and 6C.
    EXPECT_EQ(classes.Nombre, 2);
    EXPECT_TRUE(ProfesseurPrincipalDUneClasse(martin));
    EXPECT_FALSE(ProfesseurPrincipalDUneClasse(1));
    EXPECT_TRUE(ProfesseurPrincipalClasse(martin, 4));
    EXPECT_FALSE(ProfesseurPrincipalClasse(martin, 3));

    uint32_t niveau = 0;
    // The placeholder has level 0, so visiting it would break the common level; this walker passes
    // over it.
    ParcourirClassesNonArchivees(NiveauCommunClasses(niveau));
    EXPECT_NE(niveau, 0u) << "6A, 6B and 6C share their level";
}

TEST_F(ClassesTest, ALevelChangeIsRefusedForAMissingLevelAndFollowedByTheHistory)
{
    ASSERT_TRUE(CreerClasse("6A"));
    const uint32_t classe = TableClasse::Numero();
    const uint32_t sixieme = TableClasse::Courant().Niveau;
    // A history line that ties the class to its present level, there to show that the level change
    // reaches the history too.
    TableHistorique::Courant() = aide_historique::Ligne{.Identifiant = 1, .Classe = classe, .Niveau = sixieme};
    ASSERT_TRUE(InsererEnregistrement(TableHistorique::Table()).Reussi);
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> changements;
    CrochetsClasses.NiveauChange = [&](uint32_t c, uint32_t a, uint32_t n) { changements.emplace_back(c, a, n); };
    EXPECT_FALSE(ModifierNiveauClasse(99));
    EXPECT_FALSE(ModifierNiveauClasse(sixieme)) << "the level it has";
    ASSERT_TRUE(ModifierNiveauClasse(sixieme + 1));
    EXPECT_EQ(TableClasse::Numero(), classe);
    EXPECT_EQ(TableClasse::Courant().Niveau, sixieme + 1);
    ASSERT_TRUE(TableHistorique::ChercherParIdentifiant(1));
    EXPECT_EQ(TableHistorique::Courant().Niveau, sixieme + 1);
    // One call only, with the class, the old level and the new one: the two refused changes did
    // not reach the hook.
    EXPECT_EQ(changements, (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{classe, sixieme, sixieme + 1}}));
}

TEST_F(ClassesTest, TheSelectionRecordsHoldTheNamedClassesAndTheHooksAreCalled)
{
    std::vector<uint32_t> banques, periodes;
    CrochetsClasses.AjouterCriteresSelection = [&](uint32_t c) { banques.push_back(c); };
    CrochetsClasses.CreerRelationsPeriodeClasse = [&](uint32_t c) { periodes.push_back(c); };
    ASSERT_TRUE(CreerClasse("3C"));
    // The value 2 is the record number of 3C; the hook is called once, and not for the placeholder
    // in record 1.
    EXPECT_EQ(banques, std::vector<uint32_t>{2});
    EXPECT_EQ(periodes, std::vector<uint32_t>{2});
    ASSERT_TRUE(SourcesSelection.ClassesNommees) << "installed when the unit takes its place";
    ASSERT_EQ(SelectionParDefaut.Classes.Nombre, 1);
    EXPECT_EQ(SelectionParDefaut.Classes.Element(1), 2u);
    ASSERT_EQ(CriteresSelection.Classes.Nombre, 1);
}

TEST_F(ClassesTest, ThroughTheMainServer)
{
    ASSERT_TRUE(CreerClasse("6A"));
    const uint32_t identifiant = TableClasse::Courant().Identifiant;
    LiaisonFactice liaison;
    // Declared after the link it points to, so it is destroyed before it.
    GardeLiaison garde(&liaison);
    // The length is given because the answer contains zero bytes, at which a plain literal would
    // be cut.
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x00\x00\x00\x00", 5)); };
    EXPECT_TRUE(CreerClasse("6B"));
    // The commands below concern the current class, so 6A is made current again by its identifier.
    ASSERT_TRUE(TableClasse::ChercherParIdentifiant(identifiant));
    EXPECT_TRUE(ModifierNiveauClasse(3));
    EXPECT_FALSE(ModifierNiveauClasse(99));
    EXPECT_TRUE(ModifierHistoriqueClasse(true));
    EcrivainOctets creation(31);
    creation.ChaineCourteA(0, "6B", 30);
    // A creation names no record and sends 0 as parameter; the two changes send the class's
    // identifier. The level travels as four bytes, lowest first. There is no entry for level 99,
    // which is refused before anything is sent.
    const std::vector<std::tuple<CodeCommande, uint32_t, std::string>> attendues = {
        {CM_CREER_CLASSE, 0, creation.Octets()},
        {CM_MODIFIER_NIVEAU_CLASSE, identifiant, std::string("\x03\x00\x00\x00", 4)},
        {CM_MODIFIER_HISTORIQUE_CLASSE, identifiant, std::string("\x01", 1)},
    };
    ASSERT_EQ(liaison.Envoyees.size(), attendues.size());
    for (size_t i = 0; i < attendues.size(); ++i) {
        EXPECT_EQ(liaison.Envoyees[i].Code, std::get<0>(attendues[i]));
        EXPECT_EQ(liaison.Envoyees[i].Parametre, std::get<1>(attendues[i]));
        EXPECT_EQ(liaison.Envoyees[i].Arguments, std::get<2>(attendues[i]));
    }
    // Still the placeholder and 6A: with a link in place, CreerClasse sends the command and adds
    // no record itself.
    EXPECT_EQ(TableClasse::Nombre(), 2u);
    EXPECT_FALSE(ClasseArchivee()) << "the main server's order changes it";
}

TEST_F(ClassesTest, EveryOrderOnTheClassesRefreshesWhatTheActingTeacherSees)
{
    int rafraichissements = 0;
    CrochetsClasses.RafraichirProfesseurCourant = [&] { ++rafraichissements; };
    // A full 184-byte record as in the file, with the history byte at 80 set; the order brings it
    // in with its own identifier, 40.
    EcrivainOctets classe(184);
    classe.U32A(0, 40);
    classe.ChaineCourteA(4, "2NDE 1", 30);
    classe.U8A(80, 1);
    EnvoyerOrdre(Ordre(0, TableClasse::NumeroRegistre(), 184, classe.Octets()));
    EXPECT_EQ(rafraichissements, 1);
    ASSERT_TRUE(TableClasse::ChercherParIdentifiant(40));
    EXPECT_EQ(TableClasse::Courant().Courante, 0) << "sent in history, it is not current";
}

} // namespace

namespace {

// The walker callback of the period systems: the set becomes the current
// class's system alone; the walk goes on.
TEST_F(ClassesTest, ThePeriodSystemOfTheCurrentClassAsASet)
{
    ASSERT_TRUE(CreerClasse("6A"));
    const uint32_t classe = TableClasse::Numero();
    // Starting with every bit set shows that the callback replaces the set instead of adding to
    // it.
    uint8_t ensemble = 0xFF;
    const RappelParcours rappel = SystemePeriodesClasseEnEnsemble(ensemble);
    // System n sets bit n: 1 gives 0x02, 2 gives 0x04, 3 gives 0x08. A value of 9 has no bit in a
    // byte and gives the empty set.
    for (const auto &[systeme, attendu] : {std::pair<uint8_t, uint8_t>{1, 0x02}, {2, 0x04}, {3, 0x08}, {9, 0x00}}) {
        ASSERT_TRUE(TableClasse::AllerA(classe));
        TableClasse::Courant().SystemePeriodes = systeme;
        ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
        EXPECT_FALSE(rappel());
        EXPECT_EQ(ensemble, attendu) << int(systeme);
    }
    // Going to record 0 leaves the table without a current class; the callback must then empty the
    // set instead of keeping its earlier content.
    AllerAEnregistrement(TableClasse::Table(), 0);
    ensemble = 0xFF;
    EXPECT_FALSE(rappel());
    EXPECT_EQ(ensemble, 0) << "no current class";
}

} // namespace
