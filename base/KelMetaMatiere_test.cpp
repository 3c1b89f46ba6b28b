/*
 * Checks the subject-family table through a test replica: the byte layout of its file, the default
 * set, creation, deletion, and the commands exchanged with a main server. The table has one
 * current record, so each test positions it by number, search or creation before it reads Courant
 * or deletes. The fixture loads the 25 default families first, so a family a test adds gets a
 * number above 25. Deletions are followed into the tables that refer to a family, the subjects and
 * the history. The last test installs a fake link once its data is ready, so that the same calls
 * turn into messages.
 */
#include "base/KelMetaMatiere.h"

#include "base/AideTestsHistorique.h"
#include "base/AideTestsReplique.h"
#include "base/KelHistorique.h"
#include "base/KelMatiere.h"
#include "foundation/CompteARebours.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace aide_replique;
using namespace aide_tables;

namespace {

// Reads whichever family is current, so the result depends on the last positioning. 30 is the
// capacity of the text without its length byte.
std::string Nom() { return LireChaineCourte(TableMetaMatiere::Courant().Nom, 30); }

// Subject families (".MTM", 92 bytes): identifier 0, name string[30] at 4,
// label string[50] at 35, made later 86, one unused byte 87, colour 88.
TEST(MetaMatiereOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    RepliqueDeTest base;
    // A label at full capacity: with its length byte at 35, the text fills 36 to 85 and ends right
    // before the made-later byte at 86.
    const std::string libelle(50, 'L');
    EcrivainOctets premiere(92), seconde(92);
    premiere.U32A(0, 6);
    // The literal is split after \xC9 because a hex escape swallows every hex digit that follows,
    // and C is one. The name has exactly 30 characters and so ends at byte 34, just before the
    // label.
    premiere.ChaineCourteA(4, "SCIENCES \xC9" "CONOMIQUES ET SOCIAL", 30);
    premiere.ChaineCourteA(35, libelle, 50);
    premiere.U8A(86, 1);
    premiere.U32A(88, 0x00C08040);
    seconde.U32A(0, 2);
    seconde.ChaineCourteA(4, "LATIN", 30);
    seconde.ChaineCourteA(35, "OPTION FACULTATIVE", 50);
    // Byte 86 of this record is not written; the check on LATIN below expects it to read as 0.
    seconde.U32A(88, 0x0000FFFF);
    VerifierBlocRelu(FichierMetaMatiere, BlocDeTable(FichierMetaMatiere, {premiere.Prendre(), seconde.Prendre()}), [&] {
        ASSERT_TRUE(TableMetaMatiere::ChercherParIdentifiant(6));
        const EnregistrementMetaMatiere &f = TableMetaMatiere::Courant();
        EXPECT_EQ(Nom(), "SCIENCES \xC9" "CONOMIQUES ET SOCIAL");
        EXPECT_EQ(LireChaineCourte(f.Libelle, 50), libelle);
        EXPECT_EQ(f.FaiteApres, 1);
        EXPECT_EQ(f.Couleur, 0x00C08040u);
        // The order has no place among the 92 bytes, so a record just read carries the value for
        // none.
        EXPECT_EQ(f.Ordre, AucunOrdre);
        // The search ignores case and makes LATIN current, which the two checks after it rely on.
        ASSERT_TRUE(ChercherMetaMatiereParNom("latin"));
        EXPECT_EQ(TableMetaMatiere::Courant().FaiteApres, 0);
        EXPECT_TRUE(MetaMatiereParDefaut());
    });
}

class MetaMatieresTest : public ::testing::Test {
protected:
    // The replica is a member, so it is already constructed when SetUp creates the families in it.
    void SetUp() override { CreerParDefautMetaMatiere(); }
    // A family made later, its record number.
    static uint32_t FamilleFaiteApres(const char *nom)
    {
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void. After a failed creation the number returned is that of whatever record
        // is current.
        EXPECT_TRUE(CreerMetaMatiere(nom, "", true));
        return TableMetaMatiere::Numero();
    }
    RepliqueDeTest base_;
};

TEST_F(MetaMatieresTest, TheTwentyFiveDefaultFamiliesComeInTheirOrder)
{
    ASSERT_EQ(TableMetaMatiere::Nombre(), 25u);
    uint32_t n = 0;
    // Returning false lets the walk go on; the count of 25 afterwards shows that it was not cut
    // short.
    ParcourirMetaMatieresParOrdre(0, AucunOrdre, [&] {
        ++n;
        EXPECT_EQ(TableMetaMatiere::Courant().FaiteApres, 0);
        return false;
    });
    EXPECT_EQ(n, 25u);
    ASSERT_TRUE(TableMetaMatiere::AllerA(1));
    EXPECT_EQ(Nom(), "FRANCAIS");
    ASSERT_TRUE(TableMetaMatiere::AllerA(23));
    EXPECT_EQ(Nom(), "SECT.TECHN.AGRIC.TERT.");
    EXPECT_EQ(LireChaineCourte(TableMetaMatiere::Courant().Libelle, 50),
              "SECTEURS TECHNIQUES, AGRICOLES, ACTIV. TERTIAIRES");
    ASSERT_TRUE(TableMetaMatiere::AllerA(25));
    EXPECT_EQ(Nom(), "DECOUV. PROFESSION. 3H");
    EXPECT_EQ(TableMetaMatiere::Courant().Couleur, CouleurSansFamille);
    EXPECT_FALSE(CreerMetaMatiere("latin", "", true)) << "names are unique ignoring case";
    // The refused duplicate used up no identifier: the counter still stands at 25, one for each
    // default family.
    EXPECT_EQ(IdentifiantsBase[0][10], 25u);
}

TEST_F(MetaMatieresTest, ADefaultFamilyIsNeverDeletedAndTheRefusalIsReported)
{
    // Cleared after the setup, so that the zero checked at the end speaks only of the refused
    // deletions.
    base_.Marques = 0;
    ASSERT_TRUE(TableMetaMatiere::AllerA(3));
    EXPECT_FALSE(SupprimerMetaMatiere());
    EXPECT_FALSE(SupprimerMetaMatiereNumero(3)) << "the family exists but was not deleted";
    EXPECT_FALSE(SupprimerMetaMatiereNumero(99));
    EnsembleEntiers familles;
    AjouterAEnsemble(3, familles);
    // No record has the number 99, yet it stays in the set too: what remains means not deleted,
    // not that the family exists.
    AjouterAEnsemble(99, familles);
    SupprimerMetaMatieresDuTableau(familles);
    ASSERT_EQ(familles.Nombre, 2) << "both families stay in the set: neither was deleted";
    EXPECT_EQ(TableMetaMatiere::Nombre(), 25u);
    EXPECT_EQ(base_.Marques, 0);
}

TEST_F(MetaMatieresTest, DeletingAFamilyLeavesItsSubjectsWithoutFamily)
{
    const uint32_t famille = FamilleFaiteApres("THEATRE");
    ASSERT_TRUE(CreerMatiere("Th\xE9\xE2tre", "THEA", famille, 0, false));
    const uint32_t matiere = TableMatiere::Numero();
    TableHistorique::Courant() = aide_historique::Ligne{.Identifiant = 1, .Matiere = matiere, .MetaMatiere = famille};
    ASSERT_TRUE(InsererEnregistrement(TableHistorique::Table()).Reussi);
    // Being in use makes the family protected, yet the explicit deletion further down still
    // succeeds and detaches what used it.
    EXPECT_TRUE(MetaMatiereNumeroProtegee(famille));

    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> changements;
    // Held in an optional so that reset can end the guard before the checks instead of at the end
    // of the test.
    std::optional<GardeCrochets<CrochetsMatieresBase>> garde(std::in_place, CrochetsMatieres); // recording fakes
    CrochetsMatieres.MetaMatiereChangee = [&](uint32_t m, uint32_t a, uint32_t n) { changements.emplace_back(m, a, n); };
    std::vector<uint32_t> relationsSupprimees;
    CrochetsMatieres.SupprimerRelationsNiveauDeMetaMatiere = [&](uint32_t f) { relationsSupprimees.push_back(f); };
    // The deletion acts on the current family, so the position is set explicitly after the work on
    // the other tables.
    ASSERT_TRUE(TableMetaMatiere::AllerA(famille));
    EXPECT_TRUE(SupprimerMetaMatiere());
    garde.reset();

    EXPECT_FALSE(TableMetaMatiere::AllerA(famille));
    ASSERT_TRUE(TableMatiere::AllerA(matiere));
    EXPECT_EQ(TableMatiere::Courant().MetaMatiere, 0u);
    ASSERT_TRUE(TableHistorique::ChercherParIdentifiant(1));
    EXPECT_EQ(TableHistorique::Courant().MetaMatiere, 0u) << "its history lines follow the subject";
    // One call only, with the subject, its former family and 0 as the new one.
    EXPECT_EQ(changements, (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{matiere, famille, 0}}));
    EXPECT_EQ(relationsSupprimees, std::vector<uint32_t>{famille});
}

TEST_F(MetaMatieresTest, OnlyFamiliesMadeLaterThatNothingUsesAreDeletedAsUnused)
{
    const uint32_t libre = FamilleFaiteApres("ATELIER");
    const uint32_t avecMatiere = FamilleFaiteApres("CHORALE");
    const uint32_t avecHistorique = FamilleFaiteApres("CINEMA");
    ASSERT_TRUE(CreerMatiere("Chorale", "CHOR", avecMatiere, 0, false));
    TableHistorique::Courant() = aide_historique::Ligne{.Identifiant = 1, .MetaMatiere = avecHistorique};
    ASSERT_TRUE(InsererEnregistrement(TableHistorique::Table()).Reussi);
    SupprimerMetaMatieresInutilisees();
    // The other two are still found under the numbers they were given, so a deletion does not
    // renumber the records after it.
    EXPECT_FALSE(TableMetaMatiere::AllerA(libre));
    EXPECT_TRUE(TableMetaMatiere::AllerA(avecMatiere));
    EXPECT_TRUE(TableMetaMatiere::AllerA(avecHistorique));
    // The 25 defaults, which stay although nothing here uses them, plus the two families in use.
    EXPECT_EQ(TableMetaMatiere::Nombre(), 27u);
}

// Counts the countdowns opened and the steps counted.
struct CompteARebours : TCompteARebours {
    // The counts live in the test because each countdown belongs to the code that asked for it and
    // may be gone when they are read.
    int *ouverts, *pas;
    CompteARebours(int *o, int *p) : ouverts(o), pas(p) {}
    // Setting the total stands for the opening, so a countdown built but never given a total would
    // not be counted.
    void FixerTotal(int32_t) override { ++*ouverts; }
    void Decrementer() override { ++*pas; }
};

TEST_F(MetaMatieresTest, TwoFamiliesOrMoreAreDeletedBehindACountdown)
{
    int ouverts = 0, pas = 0;
    DefinirFabriqueCompteARebours(
        [&](const std::string &) { return std::make_unique<CompteARebours>(&ouverts, &pas); });
    EnsembleEntiers familles;
    // A set of one is deleted without a countdown and comes back empty, so it can be filled again
    // below.
    AjouterAEnsemble(FamilleFaiteApres("A1"), familles);
    SupprimerMetaMatieresDuTableau(familles);
    EXPECT_EQ(ouverts, 0);
    EXPECT_EQ(familles.Nombre, 0);
    AjouterAEnsemble(FamilleFaiteApres("A2"), familles);
    AjouterAEnsemble(FamilleFaiteApres("A3"), familles);
    SupprimerMetaMatieresDuTableau(familles);
    // The factory captures the local counts by reference, so it is removed before they go out of
    // scope.
    DefinirFabriqueCompteARebours(nullptr);
    EXPECT_EQ(ouverts, 1);
    EXPECT_EQ(pas, 2);
    EXPECT_EQ(familles.Nombre, 0);
    EXPECT_EQ(TableMetaMatiere::Nombre(), 25u);
}

TEST_F(MetaMatieresTest, ThroughTheMainServer)
{
    const uint32_t famille = FamilleFaiteApres("ATELIER");
    // Taken while the new family is current: the deletion message carries this identifier, not the
    // record number.
    const uint32_t identifiant = TableMetaMatiere::Courant().Identifiant;
    // Each family at its place in the file, as a base read gives it.
    for (uint32_t n = 1; n <= TableMetaMatiere::Nombre(); ++n) {
        ASSERT_TRUE(TableMetaMatiere::AllerA(n));
        // Gives each record a distinct position to be named by: 276 for record 3, 2392 for record
        // 26.
        TableMetaMatiere::Courant().PositionDansFichier = n * 92;
        ASSERT_TRUE(ModifierEnregistrement(TableMetaMatiere::Table()).Reussi);
    }
    LiaisonFactice liaison;
    // Installed only now, because the creations above must take the local path to fill the table.
    GardeLiaison garde(&liaison);
    std::string reponse;
    // The reply is read from the variable when a command is sent, so each step sets it before its
    // call.
    liaison.Serveur = [&](CodeCommande) { Repondre(reponse); };

    // A creation: name, label and made later.
    reponse = std::string("\x01\x00\x00\x00\x00", 5);
    EXPECT_TRUE(CreerMetaMatiere("CINEMA", "ATELIER CINEMA", true));
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREER_METAMATIERE);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 0u);
    // The same layout as bytes 4 to 86 of the file, moved down by 4: 31 bytes of name, 51 of label
    // and 1 for made later, 83 in all.
    EcrivainOctets creation(83);
    creation.ChaineCourteA(0, "CINEMA", 30);
    creation.ChaineCourteA(31, "ATELIER CINEMA", 50);
    creation.U8A(82, 1);
    EXPECT_EQ(liaison.Envoyees[0].Arguments, creation.Octets());

    // A deletion names the family; the set of the table command is sent as file positions.
    reponse = "\x01";
    ASSERT_TRUE(TableMetaMatiere::AllerA(famille));
    EXPECT_TRUE(SupprimerMetaMatiere());
    ASSERT_EQ(liaison.Envoyees.size(), 2u);
    EXPECT_EQ(liaison.Envoyees[1].Code, CM_SUPPRIMER_METAMATIERE);
    EXPECT_EQ(liaison.Envoyees[1].Parametre, identifiant);
    EXPECT_TRUE(liaison.Envoyees[1].Arguments.empty());
    // This also makes the family current again, and the reply built below takes its file position
    // from Courant.
    EXPECT_TRUE(TableMetaMatiere::AllerA(famille)) << "the main server's order deletes it";

    // The reply lists the families the main server kept.
    EcrivainOctets garde1;
    // An accepted reply: the byte 1, a count of 1, then the position of the one family kept.
    garde1.U8(1);
    garde1.U32(1);
    garde1.U32(TableMetaMatiere::Courant().PositionDansFichier);
    reponse = garde1.Prendre();
    EnsembleEntiers familles;
    AjouterAEnsemble(3, familles);
    AjouterAEnsemble(famille, familles);
    SupprimerMetaMatieresDuTableau(familles);
    ASSERT_EQ(liaison.Envoyees.size(), 3u);
    EXPECT_EQ(liaison.Envoyees[2].Code, CM_SUPPRIMER_METAMATIERE_DU_TABLEAU);
    EXPECT_EQ(liaison.Envoyees[2].Arguments.size(), 12u);
    ASSERT_EQ(familles.Nombre, 1);
    // The position in the reply has been turned back into a record number, and family 3, absent
    // from the reply, has left the set.
    EXPECT_EQ(familles.Element(1), famille);
    // Refused: the set stays as it was.
    reponse = "\x00";
    SupprimerMetaMatieresDuTableau(familles);
    EXPECT_EQ(familles.Nombre, 1);
}

} // namespace
