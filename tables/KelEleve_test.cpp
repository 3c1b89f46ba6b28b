/*
 * Drives the pupils' table through raw 200-byte disk records and checks what the program then
 * sees. Two builders write records at fixed offsets. One test reads a full block back field by
 * field, and the others share a fixture that creates pupils through orders and leaves the new one
 * current, because most functions under test work on the current pupil. Referenced tables are
 * loaded before the pupils that name them, since a record carries identifiers on disk and record
 * numbers in memory. Expected numbers therefore follow the order in which the target records were
 * loaded.
 */
#include "tables/KelEleve.h"

#include "base/AideTestsHistorique.h"
#include "base/KelClasse.h"
#include "base/KelHistorique.h"
#include "base/KelMetaMatiere.h"
#include "base/KelParametre.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/SelectionBase.h"
#include "foundation/Traduc.h"
#include "base/AideTestsEcole.h"
#include "tables/AideTestsReferences.h"
#include "tables/KelDroitsUtilisateur.h"
#include "tables/KelEnumeration.h"
#include "tables/KelGroupe.h"
#include "tables/KelResponsable.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// First day of the school year in these tests. Spans are written as offsets from it, and whole day
// numbers subtract exactly, so the tests can compare doubles for equality.
constexpr TDateTime J = 46000;

// A record of a place with its identifier and one text (a name the
// place's unique index wants distinct).
std::string Avec(uint32_t ligne, uint32_t identifiant, size_t offset = 0, size_t capacite = 0,
                 std::string_view texte = {})
{
    // Registry lines count from 1 and the array from 0, hence the minus one. The size comes from
    // the registry, so the same helper serves tables of different record lengths.
    EcrivainOctets d(LignesRegistre[ligne - 1].TailleDisque);
    d.U32A(0, identifiant);
    // A capacity of 0, the default, means no text: the record then carries just its identifier,
    // which is enough for a table used merely as the target of a reference.
    if (capacite != 0)
        d.ChaineCourteA(offset, texte, capacite);
    return d.Prendre();
}

// Pupils (".ELE", 200 bytes): identifier 0, name string[25] 4, first names
// string[25] 30, code string[13] 56, birth date 72, identifiers of the
// place of birth 80 and nationality 84, sex 88, two schooling blocks at 96
// and 112 (MEF +0, establishment +4, regime +8, byte +12), entry date 128,
// leaving date 136, identifiers of the status 144, class 148,
// establishment 152, parents 156, enumerations 160 and 164, attributes 168
// and 169, number 172, coefficient set identifier 176, attribute 180,
// archived 181, exam identifier 184, attribute 188, ASSR level 189, short
// code string[8] 190, B2I level 199.
std::string Eleve(uint32_t identifiant, std::string_view nom, std::string_view prenoms, TDateTime naissance,
                  uint32_t responsable = 0)
{
    // Sets just the fields that most tests vary. A test needing another one patches the returned
    // string at its disk offset, as with byte 199 for the B2I level.
    EcrivainOctets d(200);
    d.U32A(0, identifiant);
    // A short string takes one length byte plus its capacity: 4 + 26 = 30 is where the first names
    // start, and 30 + 26 = 56 is where the code starts.
    d.ChaineCourteA(4, nom, 25);
    d.ChaineCourteA(30, prenoms, 25);
    d.F64A(72, naissance);
    // An identifier of the parents table, not a record number; the reading turns it into one.
    d.U32A(156, responsable);
    return d.Prendre();
}

// Fills the fields with distinct values, so that two swapped offsets or a reference resolved in
// the wrong table would show. The identifiers run from 71 to 86 without repeating across tables.
TEST(EleveOctetsTest, TheBlockReadsAndWritesBackWithEveryReference)
{
    BaseReferences base;
    Charger(FichierPays, {Avec(FichierPays, 71, 8, 30, "France")});
    Charger(FichierLieu, {Avec(FichierLieu, 72, 12, 30, "Lyon")});
    // Two records, one for each schooling block: identifier 73 becomes record number 1 and 74
    // becomes 2.
    Charger(FichierMEF, {Avec(FichierMEF, 73, 4, 6, "M1"), Avec(FichierMEF, 74, 4, 6, "M2")});
    // Three records, because a pupil names an establishment in each schooling block and once more
    // for itself.
    Charger(FichierEtablissement, {aide_ecole::Cible(FichierEtablissement, 75), aide_ecole::Cible(FichierEtablissement, 76),
                                   aide_ecole::Cible(FichierEtablissement, 77)});
    Charger(FichierRegimeEleve, {Avec(FichierRegimeEleve, 78, 4, 35, "Externe"), Avec(FichierRegimeEleve, 79, 4, 35, "Interne")});
    // Only the first has the pupil status kind. The other two serve the carried enumeration
    // fields, which accept any kind.
    Charger(FichierEnumeration, {Enumeration(80, "Scolaire", GenreEnumerationStatutEleve), Enumeration(81, "A", 1),
                                 Enumeration(82, "B", 2)});
    Charger(FichierClasse, {Classe(83, "4B")});
    Charger(FichierResponsable, {Avec(FichierResponsable, 84)});
    Charger(FichierJeuCoefficient, {Avec(FichierJeuCoefficient, 85)});
    Charger(FichierExamenScolaire, {Avec(FichierExamenScolaire, 86)});

    // The name, code and short code fill their capacity of 25, 13 and 8, so a copy one character
    // short would fail. The first names hold bytes above 0x7F, which must come through unchanged.
    const std::string nom(25, 'N'), prenoms = "\xC9lo\xEFse Marie", code(13, 'C'), court(8, 'k');
    EcrivainOctets d(200);
    d.U32A(0, 9);
    d.ChaineCourteA(4, nom, 25);
    d.ChaineCourteA(30, prenoms, 25);
    d.ChaineCourteA(56, code, 13);
    d.F64A(72, 39500.0);
    d.U32A(80, 72);
    d.U32A(84, 71);
    d.U8A(88, 2);
    d.U32A(96, 73);
    d.U32A(100, 75);
    d.U32A(104, 78);
    d.U8A(108, 0x11);
    // The second schooling block starts 16 bytes after the first, 96 + 16 = 112, and its fields
    // keep the same order.
    d.U32A(112, 74);
    d.U32A(116, 76);
    d.U32A(120, 79);
    d.U8A(124, 0x12);
    d.F64A(128, 45900.0);
    d.F64A(136, 46300.0);
    d.U32A(144, 80);
    d.U32A(148, 83);
    d.U32A(152, 77);
    d.U32A(156, 84);
    d.U32A(160, 81);
    d.U32A(164, 82);
    d.U8A(168, 3);
    d.U8A(169, 4);
    d.U32A(172, 123456);
    d.U32A(176, 85);
    d.U8A(180, 5);
    d.U8A(181, 1);
    d.U32A(184, 86);
    d.U8A(188, 6);
    d.U8A(189, 3);
    d.ChaineCourteA(190, court, 8);
    d.U8A(199, 2);
    // The pupil under test comes second in the block, after a nearly empty one, so its position
    // differs from that of a first record: 2 x 200 = 400.
    VerifierBlocRelu(FichierEleve, BlocDeTable(FichierEleve, {Eleve(8, "Autre", "", 0), d.Octets()}), [&] {
        ASSERT_TRUE(TableEleve::ChercherParIdentifiant(9));
        const EnregistrementEleve &e = TableEleve::Courant();
        EXPECT_EQ(e.PositionDansFichier, 400u);
        EXPECT_EQ(LireChaineCourte(e.Nom, 25), nom);
        EXPECT_EQ(LireChaineCourte(e.Prenoms, 25), prenoms);
        EXPECT_EQ(LireChaineCourte(e.Code, 13), code);
        EXPECT_EQ(e.DateNaissance, 39500.0);
        // From here the references are record numbers: place 72 is the first one loaded, so it
        // reads as 1.
        EXPECT_EQ(e.LieuNaissance, 1u);
        EXPECT_EQ(e.Nationalite, 1u);
        EXPECT_EQ(e.Sexe, 2);
        EXPECT_EQ(e.Scolarites[0].MEF, 1u);
        EXPECT_EQ(e.Scolarites[1].MEF, 2u);
        EXPECT_EQ(e.Scolarites[0].Etablissement, 1u);
        EXPECT_EQ(e.Scolarites[1].Regime, 2u);
        EXPECT_EQ(e.Scolarites[1].Octet, 0x12);
        EXPECT_EQ(e.DateSortie, 46300.0);
        EXPECT_EQ(e.Statut, 1u);
        EXPECT_EQ(e.Classe, 1u);
        // Identifier 77 is the third establishment loaded.
        EXPECT_EQ(e.Etablissement, 3u);
        EXPECT_EQ(e.Responsable, 1u);
        EXPECT_EQ(e.EnumerationA, 2u);
        EXPECT_EQ(e.EnumerationB, 3u);
        EXPECT_EQ(e.Numero, 123456u);
        EXPECT_EQ(e.JeuCoefficient, 1u);
        EXPECT_EQ(e.Archive, 1);
        EXPECT_EQ(e.ExamenScolaire, 1u);
        EXPECT_EQ(e.NiveauASSR, 3);
        EXPECT_EQ(LireChaineCourte(e.CodeCourt, 8), court);
        EXPECT_EQ(e.NiveauB2I, 2);
        // The flags have no disk offset, so this 1 cannot come from the block; it is set after the
        // conversion.
        EXPECT_EQ(e.Selection1, 1) << "a record read is selected";
        EXPECT_EQ(e.Selection2, 1);
    });
}

// Base for the tests that create pupils one by one. GoogleTest builds a new fixture object for
// each test, so the base and the place counter start afresh.
class ElevesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ParametresCourants().PremiereDate = J;
        // Identifier 80, a pupil status, gets record number 1; 81 is of another kind and serves as
        // a status to be refused.
        Charger(FichierEnumeration, {Enumeration(80, "Scolaire", GenreEnumerationStatutEleve), Enumeration(81, "A", 1)});
    }
    // A pupil created by an order of the main server; its record number.
    uint32_t Nouveau(const std::string &disque)
    {
        Creer(FichierEleve, ++places_, disque);
        // The identifier is read back from the first four bytes. A refused creation gives 0,
        // provided the identifier is not already in the table, since an older record would be
        // found instead. On success the pupil stays current, and callers rely on that.
        return TableEleve::ChercherParIdentifiant(LecteurOctets(disque).U32A(0)) ? TableEleve::Numero() : 0;
    }
    BaseReferences base_;
    // Place given to the last pupil created through the helper; it is incremented before use, so
    // the first is 1. A direct creation does not advance it.
    uint32_t places_ = 0;
};

// Follows one pupil through a creation and a modification order, then tries the unique key of
// name, first names and birth date.
TEST_F(ElevesTest, OrdersKeepTheSelectionFlagsAndOnlyAPupilStatusIsKept)
{
    std::string disque = Eleve(1, "Durand", "Paul", 39000);
    EcrivainOctets statut(4);
    statut.U32A(0, 81);
    // Overwrites the four bytes of the status identifier, leaving the record at 200 bytes.
    disque.replace(144, 4, statut.Octets());
    const uint32_t eleve = Nouveau(disque);
    ASSERT_NE(eleve, 0u);
    EXPECT_EQ(TableEleve::Courant().Statut, 0u) << "an enumeration of another kind is no status";
    EXPECT_EQ(TableEleve::Courant().Selection1, 1);
    // Cleared and stored in the table first, so that the order below meets a value other than the
    // 1 given to new records.
    TableEleve::Courant().Selection1 = 0;
    ASSERT_TRUE(ModifierEnregistrement(TableEleve::Table()).Reussi);
    statut.U32A(0, 80);
    disque.replace(144, 4, statut.Octets());
    // The order carries the whole record under the same identifier, with the status now of the
    // right kind. It has no selection flag to carry, so the stored 0 has to survive.
    aide_tables::EnvoyerOrdre(aide_tables::Ordre(GenreOrdreModification, TableEleve::NumeroRegistre(), 200, disque));
    ASSERT_TRUE(TableEleve::AllerA(eleve));
    EXPECT_EQ(TableEleve::Courant().Statut, 1u);
    EXPECT_EQ(TableEleve::Courant().Selection1, 0) << "a change keeps the selection";

    // Differs from the first pupil by letter case alone, which the unique index does not count, so
    // the creation is refused.
    Creer(FichierEleve, 2, Eleve(2, "DURAND", "paul", 39000));
    EXPECT_EQ(TableEleve::Nombre(), 1u) << "the same names and birth date twice";
    // One day more in the birth date is enough to make the key distinct.
    Creer(FichierEleve, 3, Eleve(3, "Durand", "Paul", 39001));
    EXPECT_EQ(TableEleve::Nombre(), 2u);
}

TEST_F(ElevesTest, NamesInEveryLayout)
{
    struct Cas {
        const char *Nom, *Prenoms;
        uint8_t Format;
        const char *Attendu;
    };
    // Covers the layouts, two of them also without first names, where the separator goes too. The
    // last row is one above the highest layout and gives an empty text.
    const Cas cas[] = {
        {"Martin", "jean Pierre", FormatEleveNom, "Martin"},
        {"Martin", "jean Pierre", FormatElevePrenom, "jean Pierre"},
        {"Martin", "jean Pierre", FormatEleveNomPrenom, "Martin jean Pierre"},
        {"Martin", "", FormatEleveNomPrenom, "Martin"},
        {"Martin", "jean Pierre", FormatElevePrenomNom, "jean Pierre Martin"},
        {"Martin", "jean Pierre", FormatEleveNomInitiale, "Martin J."},
        {"martin", "jean", FormatEleveInitiales, "MJ"},
        {"martin", "", FormatEleveInitiales, "M."},
        {"Martin", "jean", FormatEleveNomPointPrenom, "Martin.jean"},
        {"Martin", "jean", FormatEleveNomSoulignePrenom, "Martin_jean"},
        {"Martin", "\xC9LISE Anne", FormatElevePremierPrenom, "\xE9lise"},
        {"Martin", "jean", DernierFormatNomEleve + 1, ""},
    };
    uint32_t identifiant = 0;
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::to_string(c.Format) + " " + c.Prenoms);
        ++identifiant;
        // The birth date grows with the identifier because several rows repeat the same names, and
        // the unique key would otherwise refuse them.
        ASSERT_NE(Nouveau(Eleve(identifiant, c.Nom, c.Prenoms, 30000 + identifiant)), 0u);
        EXPECT_EQ(EleveNomAuFormat(c.Format), c.Attendu);
    }

    // In "Jean Pierre" the space is the fifth character, so the text is cut there. In "Li Na" it
    // is the third, too early to cut, and the second name stays in small letters. A hyphen does
    // not cut.
    const std::pair<const char *, const char *> affichages[] = {
        {"Jean Pierre", "Lebrun Jean"},
        {"Li Na", "Lebrun Li na"},
        {"Marie-Claire Anne", "Lebrun Marie-claire"},
        {"\xC9MILE", "Lebrun \xC9mile"},
        {"", "Lebrun"},
    };
    for (const auto &[prenoms, attendu] : affichages) {
        ++identifiant;
        ASSERT_NE(Nouveau(Eleve(identifiant, "Lebrun", prenoms, 30000 + identifiant)), 0u);
        EXPECT_EQ(EleveNomPrenom(), attendu) << prenoms;
    }
    const uint32_t courant = TableEleve::Numero();
    // "Lebrun" sorts before "Martin", and empty first names before the others, so rank 1 is the
    // pupil created last.
    EXPECT_EQ(EleveNomPrenomParRang(1), "Lebrun") << "the first in the name order";
    EXPECT_EQ(TableEleve::Numero(), courant);
    EXPECT_EQ(IdentifiantEleveParNumero(courant), identifiant);
    EXPECT_EQ(IdentifiantEleveParNumero(999), 0u);
    EXPECT_EQ(NumeroEleveParIdentifiant(identifiant), courant);
}

// Expected texts are built from the same translation keys as the captions, so the test holds
// whatever the translations say. Levels outside the known range, 7 and 9 here, read as none.
TEST_F(ElevesTest, CertificateCaptions)
{
    const std::pair<uint8_t, std::string> assr[] = {
        {0, Traduire("EcnEleveNiveauASSRAucune")}, {1, Traduire("EcnEleveNiveauASSR") + " 1"},
        {2, Traduire("EcnEleveNiveauASSR") + " 2"}, {3, Traduire("EcnEleveNiveauxASSR") + " 1 et 2"},
        {7, Traduire("EcnEleveNiveauASSRAucune")},
    };
    for (const auto &[niveau, texte] : assr)
        EXPECT_EQ(LibelleNiveauASSR(niveau), texte) << static_cast<int>(niveau);
    EXPECT_EQ(LibelleNiveauB2I(2), Traduire("EcnEleveB2ICollege"));
    EXPECT_EQ(LibelleNiveauB2I(9), Traduire("EcnEleveNiveauB2IAucun"));
    std::string disque = Eleve(1, "Roux", "Lou", 39000);
    // Byte 199 is the B2I level; 3 is upper secondary.
    disque[199] = 3;
    ASSERT_NE(Nouveau(disque), 0u);
    EXPECT_EQ(EleveNiveauB2ILibelle(), Traduire("EcnEleveB2ILyceeCFA"));
}

// Checks that the hooks are filled although the test registers none itself, then calls some of
// them to see that they reach the pupils' code.
TEST_F(ElevesTest, TheRunningProgramHasTheHooksOfThePupils)
{
    EXPECT_TRUE(SourcesSelection.AnneesNaissance);
    EXPECT_TRUE(SourcesSelection.GroupesNommes);
    EXPECT_TRUE(DroitsVoisins.ProfesseurPrincipalEleve);
    EXPECT_TRUE(DroitsVoisins.ProfesseurPrincipalClasse);
    EXPECT_TRUE(CrochetsParametres.DecalerEleves);
    EXPECT_TRUE(CrochetsAppartenances.MettreAJourGenreNotationGroupe);
    EXPECT_TRUE(CrochetsAppartenances.SupprimerRelationGroupeClasse);
    EXPECT_TRUE(CrochetsMatieres.CreerRelationNiveauMetaMatiere);
    EXPECT_TRUE(CrochetsMatieres.SupprimerRelationsNiveauDeMetaMatiere);

    // The birth years of the selection criteria; a pupil without a birth date gives none.
    Nouveau(Eleve(1, "A", "a", EncoderDate(2012, 3, 4)));
    Nouveau(Eleve(2, "B", "b", EncoderDate(2014, 5, 6)));
    Nouveau(Eleve(3, "C", "c", 0));
    // The pupil with date 0 must be left out: day 0 falls in 1899 and would pull the minimum down
    // from 2012.
    InitialiserCriteresSelection(CriteresSelection);
    EXPECT_EQ(CriteresSelection.AnneeNaissanceMin, 2012);
    EXPECT_EQ(CriteresSelection.AnneeNaissanceMax, 2014);

    // A principal teacher of the pupil's class of the year.
    Charger(FichierProfesseur, {Professeur(60, "", 1), Professeur(61, "MARTIN", 1), Professeur(62, "DURAND", 1)});
    EcrivainOctets classe(184);
    classe.U32A(0, 70);
    classe.ChaineCourteA(4, "3A", 30);
    // Offset 40 holds the identifier of the principal teacher. Teacher 61 was loaded second, so
    // the tests below name it by record number 2.
    classe.U32A(40, 61);
    // 3A becomes record number 1 and 3B number 2.
    Charger(FichierClasse, {classe.Octets(), Classe(71, "3B")});
    const uint32_t eleve = NumeroEleveParIdentifiant(1);
    // First 3B for days 0 to 99, then 3A from day 100. End dates are inclusive, so the second span
    // starts the day after.
    ASSERT_TRUE(AffecterEleveALaClasse(eleve, 2, J, J + 99));
    ASSERT_TRUE(AffecterEleveALaClasse(eleve, 1, J + 100, J + 364));
    // The hook takes only the teacher and judges the current pupil, so the right one must be
    // current before the call.
    ASSERT_TRUE(TableEleve::AllerA(eleve));
    EXPECT_TRUE(DroitsVoisins.ProfesseurPrincipalEleve(2)) << "3A, the class of the pupil's last span";
    EXPECT_FALSE(DroitsVoisins.ProfesseurPrincipalEleve(3));
    EXPECT_FALSE(DroitsVoisins.ProfesseurPrincipalEleve(0));
    EXPECT_TRUE(DroitsVoisins.ProfesseurPrincipalClasse(2, 1));
    // Days 0 to 50 meet only the 3B span; the whole year below meets both, and the later one wins.
    EXPECT_EQ(LibelleClasseEleve(J, J + 50), "3B");
    EXPECT_EQ(LibelleClasseEleve(J, J + 364), "3A");
    ASSERT_TRUE(TableEleve::AllerA(NumeroEleveParIdentifiant(2)));
    EXPECT_FALSE(DroitsVoisins.ProfesseurPrincipalEleve(2)) << "a pupil without a class";
    EXPECT_EQ(LibelleClasseEleve(J, J + 364), "");
}

TEST_F(ElevesTest, AnArchivedPupilTakesItsClassFromTheHistory)
{
    Charger(FichierClasse, {Classe(70, "3A"), Classe(71, "3B")});
    std::string disque = Eleve(1, "Ancien", "Paul", 39000);
    // Byte 181 marks the pupil as archived.
    disque[181] = 1;
    const uint32_t eleve = Nouveau(disque);
    // No class-pupil relation is created here, so the caption can come only from these history
    // rows.
    TableHistorique::Courant() = aide_historique::Ligne{.Identifiant = 1, .Annee = 2023, .Eleve = eleve, .Classe = 1};
    ASSERT_TRUE(InsererEnregistrement(TableHistorique::Table()).Reussi);
    TableHistorique::Courant() = aide_historique::Ligne{.Identifiant = 2, .Annee = 2024, .Eleve = eleve, .Classe = 2};
    ASSERT_TRUE(InsererEnregistrement(TableHistorique::Table()).Reussi);
    ASSERT_TRUE(TableEleve::AllerA(eleve));
    EXPECT_EQ(LibelleClasseEleve(J, J + 364), "3B") << "the most recent year";
}

TEST_F(ElevesTest, PupilsOfAParentsRecordAndTheirCodes)
{
    Charger(FichierResponsable, {Avec(FichierResponsable, 90), Avec(FichierResponsable, 91)});
    std::string premier = Eleve(1, "Petit", "Lina", 39000, 90), second = Eleve(2, "Petit", "Hugo", 39500, 90);
    // Replaces the whole field of 14 bytes: a length byte of 4, the four characters and nine
    // zeros. Keeping the length matters, as a shorter text would shift the fields behind it.
    premier.replace(56, 14, std::string(1, '\x04') + "E123" + std::string(9, '\0'));
    Nouveau(premier);
    Nouveau(second);
    Nouveau(Eleve(3, "Roux", "Lou", 39000, 91));
    // The walk starts from the current parents record, here identifier 90, so the pupil attached
    // to 91 must not appear.
    ASSERT_TRUE(TableResponsable::AllerA(1));
    std::vector<std::string> noms;
    ParcourirElevesDuResponsable([&] {
        noms.push_back(EleveNomPrenom());
        // Returning false lets the walk go on to the next pupil.
        return false;
    });
    // Order of creation, not of names: Hugo would otherwise come before Lina.
    EXPECT_EQ(noms, (std::vector<std::string>{"Petit Lina", "Petit Hugo"}));
    // Makes Lina current again after the walk, as she is the one with the code.
    ASSERT_TRUE(TableEleve::AllerA(1));
    EXPECT_TRUE(EleveCodeDansListe({"X", "E123"}));
    EXPECT_FALSE(EleveCodeDansListe({"e123", "E12"})) << "the whole code, case counting";
}

TEST_F(ElevesTest, ANewFirstDateMovesEveryPupilsClassesAndGroupsWithTheYear)
{
    Charger(FichierClasse, {Classe(70, "3A")});
    Charger(FichierGroupe, {Avec(FichierGroupe, 50, 4, 16, "Latin")});
    const uint32_t eleve = Nouveau(Eleve(1, "Petit", "Lina", 39000));
    ASSERT_TRUE(AffecterEleveALaClasse(eleve, 1, J, J + JoursPorteeAnnee));
    ASSERT_TRUE(AjouterEleveAuGroupe(eleve, 1, J, J + JoursPorteeAnnee));
    // Collects the pupil's spans from the class or the group relation as days from the first date,
    // so a full year reads as 0 to 364.
    auto spans = [eleve](bool classes) {
        std::vector<std::pair<double, double>> s;
        if (classes)
            TableRelationClasseEleve::Parcourir([&] {
                if (TableRelationClasseEleve::Courant().Eleve == eleve)
                    s.emplace_back(TableRelationClasseEleve::Courant().Debut - J, TableRelationClasseEleve::Courant().Fin - J);
                return false;
            });
        else
            TableRelationGroupeEleve::Parcourir([&] {
                if (TableRelationGroupeEleve::Courant().Eleve == eleve)
                    s.emplace_back(TableRelationGroupeEleve::Courant().Debut - J, TableRelationGroupeEleve::Courant().Fin - J);
                return false;
            });
        return s;
    };
    using V = std::vector<std::pair<double, double>>;
    ChangerPremiereDateEleves(J, J);
    EXPECT_EQ(spans(true), (V{{0, 364}})) << "the same date changes nothing";

    // Both ends move by the same 7 days, which keeps the length of 364, and the groups must follow
    // the classes.
    ChangerPremiereDateEleves(J, J + 7);
    EXPECT_EQ(spans(true), (V{{7, 371}}));
    EXPECT_EQ(spans(false), (V{{7, 371}}));
    ChangerPremiereDateEleves(J + 7, J);
    EXPECT_EQ(spans(true), (V{{0, 364}})) << "and back";
    EXPECT_EQ(spans(false), (V{{0, 364}}));

    // Through the parameter setter, which calls the pupils' hook.
    CrochetsParametres.DecalerEleves(J, J + 14);
    // The spans were back at 0 to 364, so a move of 14 days gives 14 to 378.
    EXPECT_EQ(spans(true), (V{{14, 378}}));
}

} // namespace
