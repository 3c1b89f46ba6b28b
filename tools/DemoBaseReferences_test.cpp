// The reference rows of the demo school, and those that point to classes,
// subjects and subject families when the base has some.
#include "tools/DemoBase.h"

#include "tables/AideTestsReferences.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelCoefficientGeneral.h"
#include "tables/KelLieu.h"
#include "tables/KelRelationClasseMEF.h"

#include <gtest/gtest.h>

using namespace aide_references;

namespace {

// Takes the line's constant rather than a table type, so one helper can count the rows of
// whichever table a test names.
uint32_t Nombre(uint32_t ligne) { return NombreEnregistrements(TableDeLigne(ligne)); }

// Runs in two stages: the rows that need no class, subject or family are counted first, then the
// three loads make the rows that point to them possible.
TEST(BaseDemoReferences, RowsThatPointToClassesSubjectsAndFamiliesFollowThoseOfTheBase)
{
    BaseReferences base;
    AjouterReferencesDemo();
    EXPECT_EQ(Nombre(FichierAgent), 5u);
    EXPECT_EQ(Nombre(FichierAutorisationProfesseur), 3u);
    ASSERT_TRUE(TableLieu::AllerA(1));
    EXPECT_NE(TableLieu::Courant().Departement, 0u);
    EXPECT_NE(TableLieu::Courant().Pays, 0u);

    Charger(FichierClasse, {Classe(30, "6A"), Classe(31, "5A"), Classe(32, "3A")});
    Charger(FichierMatiere, {Matiere(50, "FRANCAIS"), Matiere(51, "MATHS")});
    Charger(FichierMetaMatiere, {MetaMatiere(60, "F1"), MetaMatiere(61, "F2"), MetaMatiere(62, "F3"),
                                 MetaMatiere(63, "F4"), MetaMatiere(64, "F5"), MetaMatiere(65, "F6")});
    // Has to come after the three loads, as the counts expected below rest on the classes,
    // subjects and families they put in the base.
    AjouterRelationsReferencesDemo();
    EXPECT_EQ(Nombre(FichierMEF), 4u);
    EXPECT_EQ(Nombre(FichierRelationClasseMEF), 3u);
    EXPECT_EQ(Nombre(FichierRelationMatiereMEF), 8u);
    EXPECT_EQ(Nombre(FichierRelationExamenScolaireMetaMatiere), 5u);
    EXPECT_EQ(Nombre(FichierJeuCoefficient), 1u);
    EXPECT_EQ(Nombre(FichierRelationClasseSimulation), 3u);
    // Gives 10: three ordinary rows, one for the set and one for the simulation, taken twice, in
    // step with the two subjects loaded above.
    EXPECT_EQ(Nombre(FichierCoefficientGeneral), 2u * (3 + 1 + 1)) << "ordinary, set and simulation";

    // Written and read again, every reference lands on the same record.
    ASSERT_TRUE(TableRelationClasseMEF::AllerA(3));
    // A copy, not a reference: the tables are read again below, and a reference to the current
    // record could then compare the new contents with themselves.
    const EnregistrementRelationClasseMEF avant = TableRelationClasseMEF::Courant();
    const std::string blocs = aide_replique::RepliqueDeTest::Ecrire();
    ASSERT_TRUE(base.Base.Relire(blocs));
    ASSERT_TRUE(TableRelationClasseMEF::AllerA(3));
    EXPECT_EQ(TableRelationClasseMEF::Courant().Classe, avant.Classe);
    EXPECT_EQ(TableRelationClasseMEF::Courant().MEF, avant.MEF);
    // Comparing the whole output also catches a change in a field or table that the two checks on
    // record 3 don't look at.
    EXPECT_EQ(aide_replique::RepliqueDeTest::Ecrire(), blocs);
}

TEST(BaseDemoReferences, TheThreeTeacherProfiles)
{
    BaseReferences base;
    AjouterProfilsDemo();
    Charger(FichierProfesseur, {Professeur(70, "", 1), Professeur(71, "MARTIN", 2), Professeur(72, "DURAND", 3)});
    EXPECT_TRUE(AutorisationProfesseurDroit2(1, BlocDroitsA)) << "full rights";
    EXPECT_FALSE(AutorisationProfesseurDroit2(2, BlocDroitsA)) << "no grade entry";
    EXPECT_TRUE(AutorisationProfesseurDroit31(3, BlocDroitsA)) << "principal teacher";
    for (uint32_t professeur : {1u, 2u, 3u}) {
        // Gives 11, 12 and 13, beyond the three teachers loaded, so the refusal comes from the
        // missing teacher and not from a profile.
        GardeUtilisateurConnecte connecte(professeur + 10);
        EXPECT_FALSE(AutorisationProfesseurEspaceWeb()) << "no such teacher";
    }
    for (uint32_t professeur : {2u, 3u}) {
        GardeUtilisateurConnecte connecte(professeur);
        EXPECT_TRUE(AutorisationProfesseurEspaceWeb()) << "every profile opens the teachers' space";
    }
}

} // namespace
