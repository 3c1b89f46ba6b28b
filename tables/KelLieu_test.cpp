// Countries, departments and places.
#include "tables/KelLieu.h"

#include "tables/AideTestsReferences.h"
#include "tables/KelDepartement.h"
#include "tables/KelPays.h"

#include <gtest/gtest.h>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// Countries (72 bytes): identifier 0, code string[3] at 4, name string[30]
// at 8, nationality string[30] at 39, two unused bytes.
TEST(PaysOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // Thirty characters fill string[30] to its last byte, so a name cut short or running into its
    // neighbour would show in the comparison.
    const std::string nationalite(30, 'n');
    VerifierBlocRelu(FichierPays, BlocDeTable(FichierPays, {Pays(3, "ITA", "Italie", nationalite)}), [&] {
        ASSERT_TRUE(TablePays::ChercherParIdentifiant(3));
        EXPECT_EQ(LireChaineCourte(TablePays::Courant().Code, 3), "ITA");
        EXPECT_EQ(LireChaineCourte(TablePays::Courant().Nom, 30), "Italie");
        EXPECT_EQ(LireChaineCourte(TablePays::Courant().Nationalite, 30), nationalite);
    });
}

// Departments (40 bytes): identifier 0, code string[2] at 4, name
// string[30] at 7, two unused bytes.
TEST(DepartementOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // The name starts at 7, right after the three bytes of the code, and takes 31 bytes; its full
    // length checks both ends.
    const std::string nom(30, 'd');
    VerifierBlocRelu(FichierDepartement, BlocDeTable(FichierDepartement, {Departement(42, "42", nom)}), [&] {
        ASSERT_TRUE(TableDepartement::ChercherParIdentifiant(42));
        EXPECT_EQ(LireChaineCourte(TableDepartement::Courant().Code, 2), "42");
        EXPECT_EQ(LireChaineCourte(TableDepartement::Courant().Nom, 30), nom);
    });
}

// Places (44 bytes): identifier 0, department 4, country 8, label
// string[30] at 12, one unused byte.
TEST(LieuOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // Countries and departments are loaded before the places, so that the references have records
    // to resolve to. The literal is cut after \xE7 because a hexadecimal escape would also swallow
    // the "a" that follows.
    Charger(FichierPays, {Pays(1, "FRA", "France", "Fran\xE7" "aise"), Pays(2, "BEL", "Belgique", "Belge")});
    Charger(FichierDepartement, {Departement(69, "69", "Rh\xF4ne"), Departement(42, "42", "Loire")});
    const std::string libelle(30, 'l');
    VerifierBlocRelu(FichierLieu, BlocDeTable(FichierLieu, {Lieu(7, 42, 1, libelle), Lieu(8, 0, 2, "Li\xE8ge")}), [&] {
        ASSERT_TRUE(TableLieu::ChercherParIdentifiant(7));
        EXPECT_EQ(TableLieu::Courant().Departement, NumeroDe(FichierDepartement, 42));
        // The file holds identifier 42, memory holds a record number: Loire is the second
        // department loaded, hence 2.
        EXPECT_EQ(TableLieu::Courant().Departement, 2u);
        EXPECT_EQ(TableLieu::Courant().Pays, 1u);
        EXPECT_EQ(LireChaineCourte(TableLieu::Courant().Libelle, 30), libelle);
        ASSERT_TRUE(TableLieu::ChercherParIdentifiant(8));
        // Identifier 0 names no department and stays 0, while the country with identifier 2 still
        // resolves.
        EXPECT_EQ(TableLieu::Courant().Departement, 0u);
        EXPECT_EQ(TableLieu::Courant().Pays, 2u);
    });
}

TEST(LieuxTest, UniqueKeysOfCountriesDepartmentsAndPlaces)
{
    BaseReferences base;
    // Record 2 repeats the name France and record 4 the nationality of record 1, accented letter
    // included, so both are refused. Record 3 shares only the code FRA and is kept.
    Creer(FichierPays, 1, Pays(1, "FRA", "France", "Fran\xE7" "aise"));
    Creer(FichierPays, 2, Pays(2, "FXX", "FRANCE", "M\xE9tropolitaine"));
    Creer(FichierPays, 3, Pays(3, "FRA", "Guyane", "GUYANAISE"));
    Creer(FichierPays, 4, Pays(4, "MCO", "Monaco", "FRAN\xC7" "AISE"));
    EXPECT_EQ(TablePays::Nombre(), 2u) << "names and nationalities are unique, codes are not";
    EXPECT_TRUE(TablePays::ChercherParIdentifiant(3));

    // The codes differ only by case, whereas the names also differ by their hyphens.
    Creer(FichierDepartement, 1, Departement(1, "2a", "Corse-du-Sud"));
    Creer(FichierDepartement, 2, Departement(2, "2A", "Corse du sud"));
    EXPECT_EQ(TableDepartement::Nombre(), 1u);

    // The two labels clash although the departments differ: the label alone is the unique key.
    Creer(FichierLieu, 1, Lieu(1, 0, 1, "Saint-Denis"));
    Creer(FichierLieu, 2, Lieu(2, 1, 1, "SAINT-DENIS"));
    EXPECT_EQ(TableLieu::Nombre(), 1u);
}

TEST(LieuxTest, APlaceWhoseDepartmentIsUnknownIsStillFoundByItsCountry)
{
    BaseReferences base;
    Charger(FichierPays, {Pays(5, "SEN", "S\xE9n\xE9gal", "S\xE9n\xE9galaise")});
    Charger(FichierLieu, {Lieu(9, 77, 5, "Dakar")});
    ASSERT_TRUE(TableLieu::ChercherParIdentifiant(9));
    EXPECT_EQ(TableLieu::Courant().Departement, 0u);
    // The search key is the country's record number, 1 for the only country loaded, not its
    // identifier 5.
    EXPECT_TRUE(TableLieu::ChercherPar(TableLieu::IndexPays, [](EnregistrementLieu &l) { l.Pays = 1; }));
    EXPECT_EQ(TableLieu::Courant().Identifiant, 9u);
}

} // namespace
