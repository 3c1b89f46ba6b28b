// Pupils' files, their elements, objects, places and actors, and the
// deletions that go from one to the other.
#include "tables/KelDossier.h"

#include "foundation/Traduc.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsSuivi.h"
#include "tables/KelActeurDossier.h"
#include "tables/KelElementDossier.h"
#include "tables/KelEleve.h"
#include "tables/KelLieuDossier.h"
#include "tables/KelObjetDossier.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace aide_references;
using namespace aide_suivi;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;
using aide_tables::GardeLiaison;
using aide_tables::LiaisonFactice;

namespace {

// A day number: 99 days after 45901, Monday 1 September 2025, so 9 December 2025. A fraction is
// the time of day, J + 0.75 being 18:00.
constexpr TDateTime J = 46000;

// The capacity leaves out the length byte: 255 for the 256 bytes of a file's text.
std::string Texte(const char *champ, size_t capacite) { return LireChaineCourte(champ, capacite); }

// Covers the three small tables the files refer to. Each block is read and written back, then
// records are added to show which labels and names are refused as duplicates.
TEST(DossiersOctetsTest, ObjectsPlacesAndActorsReadAndWriteBackByteForByte)
{
    BaseReferences base;
    // The first label takes all 40 characters of its field, so a length cut short by one would
    // show; the second is shorter than its field.
    VerifierBlocRelu(FichierObjetDossier,
                     BlocDeTable(FichierObjetDossier, {ObjetDossier(3, ObjetSante, std::string(40, 'o'), 1, 0x0000FF),
                                                       ObjetDossier(4, ObjetSocial, "Bourse", 0, 0xFF0000)}),
                     [] {
                         ASSERT_TRUE(TableObjetDossier::ChercherParIdentifiant(3));
                         const EnregistrementObjetDossier &o = TableObjetDossier::Courant();
                         EXPECT_EQ(o.Genre, ObjetSante);
                         EXPECT_EQ(Texte(o.Libelle, 40), std::string(40, 'o'));
                         EXPECT_EQ(o.Obligatoire, 1);
                         EXPECT_EQ(o.Couleur, 0x0000FFu);
                     });
    // Places and actors take the same records here, built by NomDossier, so one loop serves both
    // tables.
    for (uint32_t ligne : {FichierLieuDossier, FichierActeurDossier}) {
        // Registry lines count from 1 but the array from 0, hence the subtraction. The extension
        // tells which of the two tables failed.
        SCOPED_TRACE(LignesRegistre[ligne - 1].Extension);
        VerifierBlocRelu(ligne, BlocDeTable(ligne, {NomDossier(5, std::string(40, 'n')), NomDossier(6, "Cour")}), [] {});
    }
    // The check given to the loop was empty, as it would have to name one table; the records read
    // are still loaded and are looked at here.
    ASSERT_TRUE(TableLieuDossier::ChercherParIdentifiant(5));
    EXPECT_EQ(Texte(TableLieuDossier::Courant().Nom, 40), std::string(40, 'n'));
    ASSERT_TRUE(TableActeurDossier::ChercherParIdentifiant(6));
    EXPECT_EQ(Texte(TableActeurDossier::Courant().Nom, 40), "Cour");

    // An object's label is unique within its kind, whatever its case; places and actors by name.
    Creer(FichierObjetDossier, 3, ObjetDossier(7, ObjetSante, "BOURSE", 0, 0));
    // Clashes with "Bourse" of the same kind and is refused, whereas "BOURSE" just above is of
    // another kind and is kept: two objects loaded and one added make 3.
    Creer(FichierObjetDossier, 4, ObjetDossier(8, ObjetSocial, "bourse", 0, 0));
    // Both names differ from the loaded "Cour" only by case, so neither is added and the count
    // stays at 2.
    Creer(FichierLieuDossier, 3, NomDossier(9, "COUR"));
    Creer(FichierLieuDossier, 4, NomDossier(10, "cour"));
    EXPECT_EQ(TableObjetDossier::Nombre(), 3u);
    EXPECT_EQ(TableLieuDossier::Nombre(), 2u);
}

// On disk a file refers to other records by identifier, in memory by record number. The test
// checks that change for each reference, and that the carried bytes, the date with its time and a
// text of full length come through unchanged.
TEST(DossiersOctetsTest, FilesReadAndWriteBackByteForByte)
{
    BaseReferences base;
    // Identifiers start at 40 here and differ from one table to the next, so a reference left as
    // an identifier, or looked up in another table, cannot pass for the right record number. Pupil
    // 41, loaded second, must become 2.
    Charger(FichierEleve, {Eleve(40, "Martin"), Eleve(41, "Petit")});
    Charger(FichierObjetDossier, {ObjetDossier(50, ObjetComportement, "Bagarre", 0, 0)});
    Charger(FichierAgent, {Agent(60, "M. Lemoine"), Agent(61, "Mme Perrin")});
    Charger(FichierLieuDossier, {NomDossier(70, "Cour"), NomDossier(71, "Cantine")});
    Charger(FichierActeurDossier, {NomDossier(80, "Surveillant"), NomDossier(81, "Professeur")});
    // The acting person and the witness come from the same table but are different records, 80 and
    // 81, so swapping the two fields would be seen as 2 and 1 instead of 1 and 2.
    const Dossier dossier{.Identifiant = 9, .Genre = 0xA5, .Eleve = 41, .Objet = 50, .Agent = 61, .Lieu = 71,
                          .Acteur = 80, .Temoin = 81, .Date = J + 0.75, .Texte = std::string(255, 't'),
                          .Octet1 = 0x5A, .Web = 1};
    VerifierBlocRelu(FichierDossier, BlocDeTable(FichierDossier, {dossier.Disque()}), [] {
        ASSERT_TRUE(TableDossier::ChercherParIdentifiant(9));
        const EnregistrementDossier &d = TableDossier::Courant();
        EXPECT_EQ(d.Genre, 0xA5);
        EXPECT_EQ(d.Eleve, 2u);
        EXPECT_EQ(d.ObjetDossier, 1u);
        EXPECT_EQ(d.Agent, 2u);
        EXPECT_EQ(d.Lieu, 2u);
        EXPECT_EQ(d.Acteur, 1u);
        EXPECT_EQ(d.Temoin, 2u);
        EXPECT_EQ(d.DateDossier, J + 0.75);
        EXPECT_EQ(Texte(d.Texte, 255), std::string(255, 't'));
        EXPECT_EQ(d.Octet1, 0x5A);
        EXPECT_EQ(d.Web, 1);
    });
    // No pupil 99 is loaded, so the reference becomes 0, the value for none, and the file itself
    // is still created.
    Creer(FichierDossier, 2, Dossier{.Identifiant = 10, .Eleve = 99}.Disque());
    ASSERT_TRUE(TableDossier::ChercherParIdentifiant(10));
    EXPECT_EQ(TableDossier::Courant().Eleve, 0u) << "an unknown pupil";
    EnregistrementDossier vide;
    // Clearing a record also applies the defaults of the table's descriptor, which set Octet1 to 1
    // while the pupil stays 0.
    TableDossier::Vider(vide);
    EXPECT_EQ(vide.Octet1, 1) << "a cleared file";
    EXPECT_EQ(vide.Eleve, 0u);
}

// The kind byte names the table of the element; its top bit is carried.
// A kind above 5 names no table: its number is carried as it came, never
// what the buffer held for the record read before.
TEST(DossiersOctetsTest, ElementsReferToTheTableTheirKindNames)
{
    BaseReferences base;
    Charger(FichierDossier, {Dossier{.Identifiant = 1}.Disque()});
    // Identifier 31 exists in all six tables an element can refer to. It is the second record
    // among absences and punishments and the first in the others, so the expected number depends
    // on the table chosen.
    Charger(FichierAbsence, {Vide(FichierAbsence, 30), VideAvec(FichierAbsence, 31, 4, 1)});
    Charger(FichierRetard, {Retard{.Identifiant = 31, .Place = 3}.Disque()});
    Charger(FichierDispense, {Vide(FichierDispense, 31)});
    Charger(FichierPunition, {Vide(FichierPunition, 32), Vide(FichierPunition, 31)});
    Charger(FichierSanction, {Vide(FichierSanction, 31)});
    Charger(FichierCommunication, {Communication{.Identifiant = 31}.Disque()});
    // One case for each kind, then the unusual ones. 0x83 is kind 3 with the top bit set, so it
    // still finds punishment 31 at record 2. Kinds 6 and 0x7F name no table, and their numbers 31
    // and 0xDEADBEEF come back as they were.
    struct Cas {
        uint8_t Genre;
        uint32_t Element; // identifier on disk
        uint32_t Numero;  // record number expected in memory
    } cas[] = {
        {ElementAbsence, 31, 2}, {ElementRetard, 31, 1},        {ElementDispense, 31, 1},
        {ElementPunition, 31, 2}, {ElementSanction, 31, 1},     {ElementCommunication, 31, 1},
        {0x83, 31, 2},            {6, 31, 31},
        {0x7F, 0xDEADBEEF, 0xDEADBEEF},
    };
    std::vector<std::string> enregistrements;
    // The case index goes into both the identifier and the Web byte, so element 100 + i can be
    // matched with its case and its last argument checked too.
    for (uint32_t i = 0; i < std::size(cas); ++i)
        enregistrements.push_back(ElementDossier(100 + i, 1, cas[i].Genre, cas[i].Element, static_cast<uint8_t>(i)));
    // The block is made for an empty table and the records, built in the loop, are appended to it.
    std::string bloc = BlocDeTable(FichierElementDossier, {});
    for (const std::string &e : enregistrements)
        bloc += e;
    VerifierBlocRelu(FichierElementDossier, bloc, [&] {
        for (uint32_t i = 0; i < std::size(cas); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(TableElementDossier::ChercherParIdentifiant(100 + i));
            const EnregistrementElementDossier &e = TableElementDossier::Courant();
            EXPECT_EQ(e.Dossier, 1u);
            EXPECT_EQ(e.GenreElement, cas[i].Genre);
            EXPECT_EQ(e.Element, cas[i].Numero);
            EXPECT_EQ(e.Web, i);
        }
    });

    // Kind 3 does name a table, but punishment 77 is not in it, so the number becomes 0 instead of
    // being carried as for a kind without a table.
    Creer(FichierElementDossier, 20, ElementDossier(200, 1, ElementPunition, 77));
    ASSERT_TRUE(TableElementDossier::ChercherParIdentifiant(200));
    EXPECT_EQ(TableElementDossier::Courant().Element, 0u) << "an unknown punishment";

    // An element of kind 0x83 is a punishment's, but the walk of kind 3 does not find it.
    std::vector<uint32_t> vus;
    // Record 2 is punishment 31. Elements 103 and 106 both refer to it, but 106 has kind 0x83 and
    // the walk compares the whole byte, so only 103 is expected.
    ParcourirElementsDossierDeReference(ElementPunition, 2, [&] {
        vus.push_back(TableElementDossier::Courant().Identifiant);
        return false;
    });
    EXPECT_EQ(vus, std::vector<uint32_t>{103});

    // Kind 7 has no label, so the string passed in must keep its content, including the single
    // byte 0xE9. A known kind replaces it.
    std::string libelle = "inchang\xE9";
    LibelleGenreObjetDossier(7, libelle);
    EXPECT_EQ(libelle, "inchang\xE9");
    LibelleGenreObjetDossier(ObjetSante, libelle);
    EXPECT_EQ(libelle, Traduire("KelObjetDossierSante"));
}

// Pupil 1 has two files of the same object: file 1 holds the lateness and a
// communication, file 2 the punishment alone. A punishment of another
// object has its own file 3. The punishments' file objects come through the
// hook, as the punishments unit gives them.
class CascadesDossiersTest : public ::testing::Test {
protected:
    // Starts with local deletions; a test that wants the server sets ViaServeur itself. Punishment
    // 70 is an element of both file 1 and file 2, which lets one deletion empty one file and leave
    // the other with elements.
    void SetUp() override
    {
        liaison_.ViaServeur = false;
        Charger(FichierEleve, {Eleve(40, "Martin")});
        Charger(FichierObjetDossier, {ObjetDossier(50, ObjetComportement, "Bagarre", 0, 0),
                                      ObjetDossier(51, ObjetSante, "Malaise", 0, 0)});
        Charger(FichierRetard, {Retard{.Identifiant = 60, .Place = 30, .Eleve = 40}.Disque()});
        Charger(FichierPunition, {Vide(FichierPunition, 70), Vide(FichierPunition, 71)});
        Charger(FichierCommunication, {Communication{.Identifiant = 80, .Eleve = 40}.Disque()});
        // File 3 is loaded last but has the earliest date, so the walk in date order cannot be
        // confused with the order of the records.
        Charger(FichierDossier, {Dossier{.Identifiant = 1, .Eleve = 40, .Objet = 50, .Date = J}.Disque(),
                                 Dossier{.Identifiant = 2, .Eleve = 40, .Objet = 50, .Date = J + 1}.Disque(),
                                 Dossier{.Identifiant = 3, .Eleve = 40, .Objet = 51, .Date = J - 1}.Disque()});
        Charger(FichierElementDossier,
                {ElementDossier(11, 1, ElementRetard, 60), ElementDossier(12, 1, ElementCommunication, 80),
                 ElementDossier(13, 1, ElementPunition, 70), ElementDossier(21, 2, ElementPunition, 70),
                 ElementDossier(31, 3, ElementPunition, 71)});
        // Keyed by the punishment's record number: 1 is punishment 70 and 2 is punishment 71. Both
        // give object 50, while file 3, which holds punishment 71, has object 51.
        objets_ = {{1, NumeroDe(FichierObjetDossier, 50)}, {2, NumeroDe(FichierObjetDossier, 50)}};
        CrochetsDossiers.ObjetDossierDePunition = [this](uint32_t punition) { return objets_[punition]; };
    }
    // A fake of the punishments' unit, the real hook put back at the end.
    GardeCrochets<CrochetsDossiersBase> gardeCrochets_{CrochetsDossiers};

    // Lists the identifiers of the live records of a table in record order, whatever the table, by
    // reading the current record's bytes: the identifier is the four bytes after the position in
    // the file.
    static std::vector<uint32_t> Identifiants(uint32_t ligne)
    {
        std::vector<uint32_t> identifiants;
        TableIndexee table = TableDeLigne(ligne);
        // Deleted records leave gaps in the numbers, so each number is tried and the ones that
        // cannot be reached are skipped. The fixture uses no number above 5.
        for (uint32_t n = 1; n <= 20; ++n)
            if (AllerAEnregistrement(table, n).Reussi)
                identifiants.push_back(LireU32LE(static_cast<const uint8_t *>(table) + 4));
        return identifiants;
    }

    BaseReferences base_;
    LiaisonFactice liaison_;
    // Declared after the link it points to, so it is destroyed before it.
    GardeLiaison garde_{&liaison_};
    std::map<uint32_t, uint32_t> objets_;
};

// Elements 13 and 21 both refer to punishment 70 and both go. File 1 still has 11 and 12 and
// stays; file 2 has nothing left and its object is the punishment's, so it goes too.
TEST_F(CascadesDossiersTest, APunishmentsFileGoesWithItsLastElementWhenItsObjectIsThePunishments)
{
    // The deletion has to visit other files, so standing on file 3 beforehand shows whether the
    // position comes back.
    TableDossier::AllerA(3);
    SupprimerElementsDossierDeReference(ElementPunition, NumeroDe(FichierPunition, 70));
    EXPECT_EQ(TableDossier::Numero(), 3u) << "the position of the files is kept";
    EXPECT_EQ(Identifiants(FichierElementDossier), (std::vector<uint32_t>{11, 12, 31}));
    EXPECT_EQ(Identifiants(FichierDossier), (std::vector<uint32_t>{1, 3}))
        << "file 2 emptied and opened for it goes; file 1 keeps its other elements";

    // A file whose object differs from the punishment's stays, even empty.
    SupprimerElementsDossierDeReference(ElementPunition, NumeroDe(FichierPunition, 71));
    // Element 31 was the only one of file 3, which is now empty, but its object 51 is not the
    // punishment's 50, so the file remains.
    EXPECT_EQ(Identifiants(FichierElementDossier), (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(Identifiants(FichierDossier), (std::vector<uint32_t>{1, 3}));
}

TEST_F(CascadesDossiersTest, WithoutThePunishmentsUnitNoFileCountsAsOpenedForAPunishment)
{
    // Clears the fixture's fake as well. With no hook to give the punishment's object, file 2 is
    // emptied as in the test before but stays.
    CrochetsDossiers = {};
    SupprimerElementsDossierDeReference(ElementPunition, NumeroDe(FichierPunition, 70));
    EXPECT_EQ(Identifiants(FichierElementDossier), (std::vector<uint32_t>{11, 12, 31}));
    EXPECT_EQ(Identifiants(FichierDossier), (std::vector<uint32_t>{1, 2, 3}));
}

// Runs the same deletion twice, first through the server, where local records must not change,
// then locally, where the elements go with the file.
TEST_F(CascadesDossiersTest, AFileLosesItsElementsBeforeItGoesAndThroughTheServerOnlyItsRequestIsSent)
{
    liaison_.ViaServeur = true;
    // The fake server answers with one byte of value 1, on which SupprimerDossier answers True.
    liaison_.Serveur = [](CodeCommande) { aide_tables::Repondre("\x01"); };
    ASSERT_TRUE(TableDossier::AllerA(1));
    EXPECT_TRUE(SupprimerDossier());
    ASSERT_EQ(liaison_.Envoyees.size(), 1u);
    EXPECT_EQ(liaison_.Envoyees[0].Code, CM_SUPPRIMER_DOSSIER);
    // The request carries the file's record number and no other argument. The five elements are
    // still there afterwards, since the local cascade does not run.
    EXPECT_EQ(liaison_.Envoyees[0].Parametre, 1u);
    EXPECT_TRUE(liaison_.Envoyees[0].Arguments.empty());
    EXPECT_EQ(Identifiants(FichierElementDossier).size(), 5u);

    liaison_.ViaServeur = false;
    ASSERT_TRUE(TableDossier::AllerA(1));
    EXPECT_TRUE(SupprimerDossier());
    EXPECT_EQ(Identifiants(FichierElementDossier), (std::vector<uint32_t>{21, 31}));
    EXPECT_EQ(Identifiants(FichierDossier), (std::vector<uint32_t>{2, 3}));
    // The count is taken after both halves, so 4 also shows that the server request added nothing
    // to it.
    EXPECT_EQ(base_.Base.Marques, 4) << "three elements, then the file";

    EXPECT_FALSE(SupprimerDossierDeNumero(1)) << "no longer a live record";
    // Goes through the same cascade: element 31 disappears with file 3, leaving 21 alone.
    EXPECT_TRUE(SupprimerDossierDeNumero(3));
    EXPECT_EQ(Identifiants(FichierElementDossier), (std::vector<uint32_t>{21}));
}

TEST_F(CascadesDossiersTest, WalksOfAPupilsFilesAndOfAFilesElements)
{
    ASSERT_TRUE(TableEleve::AllerA(1));
    std::vector<uint32_t> dossiers;
    ParcourirDossiersDeLEleve([&] {
        dossiers.push_back(TableDossier::Courant().Identifiant);
        return false;
    });
    EXPECT_EQ(dossiers, (std::vector<uint32_t>{3, 1, 2})) << "in date order";
    ASSERT_TRUE(TableDossier::AllerA(1));
    EXPECT_EQ(NombreElementsDuDossier(), 3u);
    // Record 0 means no current record, for which the count is 0; file 1 just before had elements
    // 11, 12 and 13.
    TableDossier::AllerA(0);
    EXPECT_EQ(NombreElementsDuDossier(), 0u) << "no current file";
}

} // namespace
