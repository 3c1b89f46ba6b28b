// The commands of the school tables sent through the simulated main server:
// each comes back as the main server's order and changes the replica.
#include "base/AideTestsHistorique.h"
#include "base/KelClasse.h"
#include "base/KelCorrespondanceMetaMatiere.h"
#include "base/KelHistorique.h"
#include "base/KelInfosProfesseur.h"
#include "base/KelMatiere.h"
#include "base/KelMetaMatiere.h"
#include "base/KelNiveau.h"
#include "base/KelProfesseur.h"
#include "foundation/Octets.h"
#include "tools/AideTestsBaseSimulee.h"

#include <gtest/gtest.h>

using aide_base_simulee::CommandesParLeServeur;

namespace {

// Loads a small school base, switches the changes over to the server path, then calls the ordinary
// table functions and checks what the replica holds after each one. The order matters: rows made
// inside Charger come before ModificationsViaServeur, and only what follows the switch is under
// test. Many of the functions act on the current record, so a search or AllerA comes first, and
// again before the result is read. Both tests end by requiring that replique_.Marques is still 0.
std::string Texte(const char *champ, size_t capacite) { return LireChaineCourte(champ, capacite); }

TEST_F(CommandesParLeServeur, ClassesSubjectsFamiliesAndHistory)
{
    Charger([] {
        CreerParDefautNiveau();
        CreerParDefautMetaMatiere();
        CreerParDefautClasse();
        ASSERT_TRUE(CreerClasse("6A"));
        ASSERT_TRUE(CreerMatiere("Latin", "LAT", 0, 0, false));
        // The row is written straight into the current record and then inserted. Its identifier,
        // 3, is how the end of the test finds it again.
        TableHistorique::Courant() = aide_historique::Ligne{.Identifiant = 3, .Annee = 2024, .Matiere = 1, .Classe = 2, .Niveau = 2};
        ASSERT_TRUE(InsererEnregistrement(TableHistorique::Table()).Reussi);
    });
    ASSERT_TRUE(ModificationsViaServeur());
    // The defaults leave one class, so 6A is number 2, and 5B then brings the count to 1 + 1 + 1 =
    // 3.
    const uint32_t sixiemeA = 2;

    ASSERT_TRUE(CreerClasse("5B"));
    EXPECT_EQ(TableClasse::Nombre(), 3u);
    EXPECT_EQ(NomClasse(), "5B") << "the new class is current";
    // Creating 5B made it current, and the two changes below act on the current class, so 6A must
    // be selected first.
    ASSERT_TRUE(TableClasse::AllerA(sixiemeA));
    ASSERT_TRUE(ModifierNiveauClasse(3));
    ASSERT_TRUE(ModifierHistoriqueClasse(true));
    ASSERT_TRUE(TableClasse::AllerA(sixiemeA));
    EXPECT_EQ(TableClasse::Courant().Niveau, 3u);
    // Archiving shows in two places: the class reads as archived and its Courante flag drops to 0.
    EXPECT_TRUE(ClasseArchivee());
    EXPECT_EQ(TableClasse::Courant().Courante, 0);

    ASSERT_TRUE(CreerMetaMatiere("THEATRE", "ATELIER THEATRE", true));
    // The number is kept because the new subject refers to it and the deletion below needs it.
    const uint32_t theatre = TableMetaMatiere::Numero();
    EXPECT_EQ(Texte(TableMetaMatiere::Courant().Nom, 30), "THEATRE");
    EXPECT_EQ(TableMetaMatiere::Courant().FaiteApres, 1);
    ASSERT_TRUE(CreerMatiere("Th\xE9\xE2tre", "THEA", theatre, 0x00804020, false));
    const uint32_t matiere = TableMatiere::Numero();
    EXPECT_EQ(TableMatiere::Courant().MetaMatiere, theatre);
    // The subject moves to family 3 before the theatre family is deleted, so it does not refer to
    // a family that is gone.
    ASSERT_TRUE(AffecterMetaMatiereMatiere(3));
    ASSERT_TRUE(TableMatiere::AllerA(matiere));
    EXPECT_EQ(TableMatiere::Courant().MetaMatiere, 3u);
    ASSERT_TRUE(TableMetaMatiere::AllerA(theatre));
    ASSERT_TRUE(SupprimerMetaMatiere());
    EXPECT_FALSE(TableMetaMatiere::AllerA(theatre));
    ASSERT_TRUE(TableMetaMatiere::AllerA(1));
    EXPECT_FALSE(SupprimerMetaMatiere()) << "a default family is not even asked for";

    ASSERT_TRUE(CreerCorrespondanceMetaMatiere("Anglais", "LV1", ""));
    // The case differs from the stored "Anglais" and the search must still match; it also makes
    // the row current for the next check.
    ASSERT_TRUE(ChercherCorrespondanceMetaMatiere("anglais"));
    EXPECT_EQ(Texte(TableCorrespondanceMetaMatiere::Courant().NomFamille, 30), "LV1");

    ASSERT_TRUE(TableHistorique::ChercherParIdentifiant(3));
    ASSERT_TRUE(ModifierNiveauHistorique(4));
    // The row was loaded without a family, so 11 can only come from this change.
    ASSERT_TRUE(ModifierMetaMatiereHistorique(11));
    ASSERT_TRUE(TableHistorique::ChercherParIdentifiant(3));
    EXPECT_EQ(TableHistorique::Courant().Niveau, 4u);
    EXPECT_EQ(TableHistorique::Courant().MetaMatiere, 11u);
    EXPECT_EQ(replique_.Marques, 0) << "nothing was changed locally";
}

TEST_F(CommandesParLeServeur, TeachersAndTheirWebAccounts)
{
    Charger([] {
        CreerParDefautProfesseur();
        ASSERT_TRUE(CreerProfesseur("Moreau", "Karim"));
    });
    // One default teacher, Moreau and Faure make the 3 expected below, which puts Moreau at number
    // 2.
    ASSERT_TRUE(CreerProfesseur("Faure", "Rachid"));
    EXPECT_EQ(Texte(TableProfesseur::Courant().Nom, 30), "Faure");
    EXPECT_EQ(TableProfesseur::Nombre(), 3u);

    ASSERT_TRUE(TableProfesseur::AllerA(2));
    // The leading space and the small letters are deliberate: the login must read back as KMOREAU.
    ASSERT_TRUE(ModifierLoginTexteProfesseur(" kmoreau"));
    ASSERT_TRUE(ModifierMotDePasseInternetProfesseur(BrouillerMotDePasseTexte("karim2025"), true));
    // The fraction is a part of a day: 0.75 x 24 = 18, hence 18:00:00 in the text expected below.
    ASSERT_TRUE(ModifierConnexionInternetProfesseur(EncoderDate(2025, 10, 15) + 0.75));
    ASSERT_TRUE(ModifierMotDePasseProfesseur(BrouillerMotDePasseTexte("salle12"), false));
    ASSERT_TRUE(ModifierHistoriqueProfesseur(true));
    ASSERT_TRUE(TableProfesseur::AllerA(2));
    EXPECT_EQ(LoginInfosProfesseur(), "KMOREAU");
    EXPECT_EQ(MotDePasseInfosProfesseur(), "karim2025");
    EXPECT_EQ(DateConnexionInternetProfesseur(), "15/10/2025 18:00:00");
    // The teacher's own field holds the scrambled form, so the test unscrambles it; "salle12" and
    // the web password "karim2025" must not overwrite each other.
    EXPECT_EQ(DebrouillerMotDePasse(TableProfesseur::Courant().MotDePasse), "salle12");
    EXPECT_EQ(TableProfesseur::Courant().Historique, 1);
    EXPECT_EQ(TableProfesseur::Courant().EnActivite, 0);
    EXPECT_EQ(replique_.Marques, 0);
}

} // namespace
