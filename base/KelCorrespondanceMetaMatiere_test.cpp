/*
 * Checks the correspondence table from its stored bytes up to its commands. The first tests cover
 * the file layout and the normalisation of keys; the fixture's tests then create the default rows,
 * import a dBase file built byte by byte, and send the same commands through a fake link. Helpers
 * read whichever row is current, so each check of a row follows a seek or runs inside a walk.
 */
#include "base/KelCorrespondanceMetaMatiere.h"

#include "base/AideTestsReplique.h"
#include "base/KelMetaMatiere.h"
#include "foundation/Fichiers.h"
#include "foundation/Messages.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace aide_replique;
using namespace aide_tables;

namespace {

// Reads the current row, so a seek must have succeeded first; hence the ASSERT_TRUE before most
// uses.
std::string Cle() { return LireChaineCourte(TableCorrespondanceMetaMatiere::Courant().Cle, 30); }
std::string Famille() { return LireChaineCourte(TableCorrespondanceMetaMatiere::Courant().NomFamille, 30); }

// Correspondences (".CMM", 120 bytes): identifier 0, key string[30] at 4,
// family name string[30] at 35, family label string[50] at 66, three
// unused bytes at 117.
TEST(CorrespondanceOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    RepliqueDeTest base;
    // Fills the label to its capacity: length byte at 66, characters from 67 to 116, right up to
    // the unused bytes at 117.
    const std::string libelle(50, 'l');
    // One row is 4 + 31 + 31 + 51 + 3 = 120 bytes.
    EcrivainOctets premiere(120), seconde(120);
    premiere.U32A(0, 31);
    premiere.ChaineCourteA(4, "HISTOIRE-GEOGRAPHIE-EDUCATION", 30);
    premiere.ChaineCourteA(35, "HIST-GEO-ED.CIVIQUE", 30);
    premiere.ChaineCourteA(66, libelle, 50);
    seconde.U32A(0, 32);
    seconde.ChaineCourteA(4, "ANGLAIS", 30);
    seconde.ChaineCourteA(35, "LV1", 30);
    VerifierBlocRelu(FichierCorrespondanceMetaMatiere,
                     BlocDeTable(FichierCorrespondanceMetaMatiere, {premiere.Prendre(), seconde.Prendre()}), [&] {
                         ASSERT_TRUE(TableCorrespondanceMetaMatiere::ChercherParIdentifiant(31));
                         EXPECT_EQ(Cle(), "HISTOIRE-GEOGRAPHIE-EDUCATION");
                         EXPECT_EQ(Famille(), "HIST-GEO-ED.CIVIQUE");
                         EXPECT_EQ(LireChaineCourte(TableCorrespondanceMetaMatiere::Courant().LibelleFamille, 50),
                                   libelle);
                         // Passes through both steps of a lookup: the blanks are removed, then
                         // "anglais" meets "ANGLAIS" because the index ignores case.
                         ASSERT_TRUE(ChercherCorrespondanceMetaMatiere("  anglais"));
                         EXPECT_EQ(Famille(), "LV1");
                     });
}

TEST(CorrespondanceTest, KeysAreNormalisedInTheirOrderOfTests)
{
    // Some literals are split after a hexadecimal escape, because a following "a" or "f" would be
    // read as one more digit of it.
    const std::pair<const char *, const char *> cas[] = {
        {"  Fran\xE7" "ais LV2", "FRANCAIS"},             // leading blanks, then French before the languages
        {"\t\x01" "francais", "FRANCAIS"},
        {"FRANCAIS LATIN", "FRANCAIS"},
        {"Mathematiques LV1", "MATHEMATIQUES"},
        {"maths", "MATHEMATIQUES"},
        {"MAthematiques", "MAthematiques"},                // only the variants listed
        {"Anglais LV1", "LV1"},
        {"espagnol lv2", "LV2"},
        {"Italien LV3", "LV3"},
        {"Anglais Lv1", "Anglais Lv1"},
        {"Sciences physiques et chimie", "PHYSIQUE-CHIMIE"},
        {"Chimie", "Chimie"},                              // a capital C matches no test
        {"Physique LV2 chimie", "LV2"},                    // the languages come first
        {"Atelier technologique", "TECHNOLOGIE"},
        {"Technologie", "Technologie"},
        {"Histoire des arts et de l'architecture contemporaine", "Histoire des arts et de l'arch"},
        {" Math", "MATHEMATIQUES"},
    };
    // EXPECT_EQ lets the remaining pairs run after a failure, and the key printed tells which one
    // failed.
    for (const auto &[cle, attendue] : cas)
        EXPECT_EQ(NormaliserCleCorrespondance(cle), attendue) << cle;
}

class CorrespondancesTest : public ::testing::Test {
protected:
    // The rows by key.
    static std::map<std::string, std::string> Lignes()
    {
        std::map<std::string, std::string> lignes;
        // Returning false keeps the walk going to the last row.
        TableCorrespondanceMetaMatiere::Parcourir([&] {
            lignes[Cle()] = Famille();
            return false;
        });
        return lignes;
    }
    RepliqueDeTest base_;
};

TEST_F(CorrespondancesTest, TheDefaultRowsNameEveryDefaultFamily)
{
    CreerParDefautCorrespondanceMetaMatiere();
    // Counts the default families alone, so it holds while no subjects file in the program's
    // directory adds a key.
    ASSERT_EQ(TableCorrespondanceMetaMatiere::Nombre(), 25u);
    ASSERT_TRUE(TableCorrespondanceMetaMatiere::AllerA(19));
    EXPECT_EQ(Cle(), "HIST-GEO-ED.CIVIQUE");
    EXPECT_EQ(Famille(), "HIST-GEO-ED.CIVIQUE");
    EXPECT_EQ(LireChaineCourte(TableCorrespondanceMetaMatiere::Courant().LibelleFamille, 50),
              "HISTOIRE GEOGRAPHIE - EDUCATION CIVIQUE");
    EXPECT_FALSE(CreerCorrespondanceMetaMatiere("svt", "SVT", "")) << "keys are unique ignoring case";
    // 95 is the table's Compteur. It still equals the 25 rows after the refused "svt", so a
    // refusal uses up no identifier.
    EXPECT_EQ(IdentifiantsBase[0][95], 25u);
}

// A dBase file of two character fields, MAT (40) and COURT (12), and one
// numeric field, in code page 437; each record begins with its deletion mark.
std::string MatieresDbf(const std::vector<std::tuple<char, std::string, std::string>> &lignes)
{
    EcrivainOctets e;
    e.U8(3);
    e.Octets("\x7D\x09\x01", 3);
    e.U32(static_cast<uint32_t>(lignes.size()));
    // Header length, which is also where the first record starts: 32 + 96 + 2 = 130 bytes.
    e.U16(32 + 3 * 32 + 2);
    // Record length: deletion mark, then 40, 12 and 4 characters, 57 in all.
    e.U16(1 + 40 + 12 + 4);
    // Brings the fixed part to 32 bytes: 1 + 3 + 4 + 2 + 2 + 20.
    e.Zeros(20);
    const std::tuple<const char *, char, uint8_t> champs[] = {{"MAT", 'C', 40}, {"COURT", 'C', 12}, {"NUM", 'N', 4}};
    for (const auto &[nom, type, longueur] : champs) {
        // A field descriptor is 32 bytes: name at 0, type at 11, length at 16, the rest zero.
        EcrivainOctets d(32);
        d.OctetsA(0, std::string_view(nom));
        d.U8A(11, static_cast<uint8_t>(type));
        d.U8A(16, longueur);
        e.Octets(d.Octets());
    }
    // 0x0D closes the list of descriptors. The length is given because the text holds a null byte,
    // where a plain literal would stop.
    e.Octets("\x0D\x00", 2);
    for (const auto &[marque, mat, court] : lignes) {
        std::string m = mat, c = court;
        // Fields have a fixed width: short values are padded with spaces and long ones cut. The 42
        // characters of "ATELIER D'EXPRESSION ARTISTIQUE ET THEATRE" become 40 here, then 30 in
        // the import.
        m.resize(40, ' ');
        c.resize(12, ' ');
        e.U8(static_cast<uint8_t>(marque));
        e.Octets(m);
        e.Octets(c);
        e.Octets("  12", 4);
    }
    // End-of-file mark of the dBase format.
    e.U8(0x1A);
    return e.Prendre();
}

TEST_F(CorrespondancesTest, TheSubjectsFileBesideTheProgramAddsItsRows)
{
    RepertoireTemporaire repertoire(true);
    std::vector<std::string> messages;
    // Collects messages instead of showing them, to prove that the refused key "latin" raises
    // none.
    const PuitsMessages ancien = DefinirPuitsMessages([&](const DemandeMessage &d) {
        messages.push_back(d.Texte);
        return ResultatValider;
    });
    ASSERT_TRUE(EcrireFichierSur(repertoire / FichierMatieresDBase,
                                 MatieresDbf({
                                     {' ', "Fran\x87" "ais", "FRANCAIS"},           // c cedilla in code page 437
                                     {' ', "  ANGLAIS 1ERE LANGUE", "LV1"},
                                     {' ', "MUSIQUE", ""},                          // no family: no row
                                     {'*', "SUPPRIMEE", "SVT"},                     // deleted record
                                     {' ', "latin", "LATIN"},                       // a default row's key
                                     {' ', "ATELIER D'EXPRESSION ARTISTIQUE ET THEATRE", "EDUC ARTIST"},
                                 })));
    CreerParDefautCorrespondanceMetaMatiere();
    // The collecting sink refers to a local vector, so it must be replaced before that vector
    // goes.
    DefinirPuitsMessages(ancien);
    EXPECT_TRUE(messages.empty());
    const std::map<std::string, std::string> lignes = Lignes();
    // 25 default rows plus three of the six records; the one without family, the deleted one and
    // the duplicate add nothing.
    EXPECT_EQ(lignes.size(), 28u);
    EXPECT_EQ(lignes.at("Fran\xE7" "ais"), "FRANCAIS");
    EXPECT_EQ(lignes.at("ANGLAIS 1ERE LANGUE"), "LV1") << "values are trimmed";
    EXPECT_EQ(lignes.at("ATELIER D'EXPRESSION ARTISTIQU"), "EDUC ARTIST") << "keys cut to 30 characters";
    EXPECT_EQ(lignes.count("MUSIQUE"), 0u);
    EXPECT_EQ(lignes.count("SUPPRIMEE"), 0u);
    EXPECT_EQ(lignes.at("LATIN"), "LATIN");
    // Two rows could answer, "FRANCAIS" and the imported spelling with a cedilla; normalising
    // leads to the first.
    ASSERT_TRUE(ChercherCorrespondanceMetaMatiere("Fran\xE7" "ais"));
    EXPECT_EQ(Cle(), "FRANCAIS") << "the normalised key is sought";

    // A file whose family field is not a character field gives no row.
    ASSERT_TRUE(EcrireFichierSur(repertoire / "Autres.dbf",
                                 std::string(MatieresDbf({{' ', "ESPAGNOL", "LV2"}})).replace(32 + 32 + 11, 1, "N")));
    // The byte replaced, 32 + 32 + 11 = 75, is the type of the second descriptor, so COURT is now
    // numeric and its family name reads as empty.
    ImporterMatieresDBase(repertoire / "Autres.dbf");
    EXPECT_EQ(Lignes().count("ESPAGNOL"), 0u);
    ImporterMatieresDBase(repertoire / "Absent.dbf");
    EXPECT_EQ(Lignes().size(), 28u);
}

TEST_F(CorrespondancesTest, ThroughTheMainServer)
{
    LiaisonFactice liaison;
    // Declared after the link, so it is destroyed first and never outlives what it points to.
    GardeLiaison garde(&liaison);
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x00\x00\x00\x00", 5)); };
    CreerParDefautCorrespondanceMetaMatiere();
    EXPECT_TRUE(CreerCorrespondanceMetaMatiere("Anglais", "LV1", "PREMIERE LANGUE VIVANTE"));
    // The default rows cost a single command, not one for each row; the second is the creation
    // below it.
    ASSERT_EQ(liaison.Envoyees.size(), 2u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREER_CORRESPONDANCEMETAMATIERE_PAR_DEFAUT);
    EXPECT_TRUE(liaison.Envoyees[0].Arguments.empty());
    EcrivainOctets creation(113);
    // The strings sit at 0, 31 and 62: the stored row without its identifier.
    creation.ChaineCourteA(0, "Anglais", 30);
    creation.ChaineCourteA(31, "LV1", 30);
    creation.ChaineCourteA(62, "PREMIERE LANGUE VIVANTE", 50);
    EXPECT_EQ(liaison.Envoyees[1].Code, CM_CREER_CORRESPONDANCEMETAMATIERE);
    EXPECT_EQ(liaison.Envoyees[1].Arguments, creation.Octets());
    EXPECT_EQ(TableCorrespondanceMetaMatiere::Nombre(), 0u) << "the rows come with the main server's orders";
}

} // namespace
