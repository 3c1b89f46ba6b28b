// Canteen menus: meals, foods and the foods of each meal.
#include "tables/KelInternetRepas.h"

#include "tables/AideTestsReferences.h"
#include "tables/KelInternetAliment.h"
#include "tables/KelInternetRelationRepasAliment.h"

#include <gtest/gtest.h>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// A whole number is midnight of a day, so J + 0.5 is noon of the same day and J + 1 the day after.
constexpr TDateTime J = 46000;
// Course values as byte 105 of a food stores them; 2 is not used here.
enum : uint8_t { Entree = 0, Plat = 1, Dessert = 3 };

// Meals (168 bytes): identifier 0, four bytes unused, date 8, name
// string[150] at 16, published flag 167.
std::string Repas(uint32_t identifiant, TDateTime date, std::string_view nom, uint8_t publie = 1)
{
    EcrivainOctets d(168);
    d.U32A(0, identifiant);
    d.F64A(8, date);
    d.ChaineCourteA(16, nom, 150);
    d.U8A(167, publie);
    return d.Prendre();
}

// Foods (108 bytes): identifier 0, name string[100] at 4, course 105.
std::string Aliment(uint32_t identifiant, std::string_view nom, uint8_t plat)
{
    EcrivainOctets d(108);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 100);
    d.U8A(105, plat);
    return d.Prendre();
}

TEST(MenusOctetsTest, MealsFoodsAndTheirRelationReadAndWriteBackByteForByte)
{
    BaseReferences base;
    // The 150-character name fills its field: length byte at 16, characters at 17 to 166, so one
    // byte too many would reach the flag at 167.
    VerifierBlocRelu(FichierInternetRepas,
                     BlocDeTable(FichierInternetRepas, {Repas(3, J + 0.5, std::string(150, 'r'), 1), Repas(4, J + 1, "Menu", 0)}),
                     [] {
                         ASSERT_TRUE(TableInternetRepas::ChercherParIdentifiant(3));
                         EXPECT_EQ(TableInternetRepas::Courant().Date, J + 0.5);
                         EXPECT_EQ(LireChaineCourte(TableInternetRepas::Courant().Nom, 150), std::string(150, 'r'));
                         EXPECT_EQ(TableInternetRepas::Courant().Publie, 1);
                     });
    // Here too the longest name ends just before the next field: length byte at 4, characters at 5
    // to 104, course at 105.
    VerifierBlocRelu(FichierInternetAliment,
                     BlocDeTable(FichierInternetAliment, {Aliment(5, std::string(100, 'a'), Dessert), Aliment(6, "Riz", Plat)}),
                     [] {
                         ASSERT_TRUE(TableInternetAliment::ChercherParIdentifiant(5));
                         EXPECT_EQ(LireChaineCourte(TableInternetAliment::Courant().Nom, 100), std::string(100, 'a'));
                         EXPECT_EQ(TableInternetAliment::Courant().Plat, Dessert);
                     });
    // Relations carry identifiers but are held as record numbers, so meals and foods are read
    // first. Meal 4 and food 6 are each the second record of their table, hence 2 and 2 below.
    VerifierBlocRelu(FichierInternetRelationRepasAliment,
                     BlocDeTable(FichierInternetRelationRepasAliment, {Relation(7, 4, 6), Relation(8, 3, 5)}), [] {
                         ASSERT_TRUE(TableInternetRelationRepasAliment::ChercherParIdentifiant(7));
                         EXPECT_EQ(TableInternetRelationRepasAliment::Courant().CoteA, 2u);
                         EXPECT_EQ(TableInternetRelationRepasAliment::Courant().CoteB, 2u);
                     });
    // An unknown identifier does not get the relation refused: side A becomes 0, while food 5
    // still resolves to record 1.
    Creer(FichierInternetRelationRepasAliment, 3, Relation(9, 99, 5));
    ASSERT_TRUE(TableInternetRelationRepasAliment::ChercherParIdentifiant(9));
    EXPECT_EQ(TableInternetRelationRepasAliment::Courant().CoteA, 0u) << "an unknown meal";
    EXPECT_EQ(TableInternetRelationRepasAliment::Courant().CoteB, 1u);
}

TEST(MenusTest, TheFoodsOfACourseOfAMealInAlphabeticalOrder)
{
    BaseReferences base;
    Charger(FichierInternetRepas, {Repas(1, J, "Lundi"), Repas(2, J + 1, "Mardi")});
    // Meal 3 repeats the date of meal 1, which the unique date index refuses, so the count stays
    // at 2.
    Creer(FichierInternetRepas, 3, Repas(3, J, "Lundi bis"));
    EXPECT_EQ(TableInternetRepas::Nombre(), 2u) << "one meal per date";
    Charger(FichierInternetAliment, {Aliment(10, "Salade", Entree), Aliment(11, "Poulet", Plat), Aliment(12, "Frites", Plat),
                                     Aliment(13, "Yaourt", Dessert), Aliment(14, "Carottes r\xE2p\xE9" "es", Entree)});
    Creer(FichierInternetAliment, 6, Aliment(15, "POULET", Plat));
    EXPECT_EQ(TableInternetAliment::Nombre(), 5u) << "food names are unique whatever their case";
    // Linked in another order than the alphabet.
    Charger(FichierInternetRelationRepasAliment,
            {Relation(20, 1, 11), Relation(21, 1, 10), Relation(22, 1, 12), Relation(23, 2, 14), Relation(24, 1, 14)});
    // Yaourt, record 4, is linked to no meal, so a listing that left the table on a food it
    // visited would show in the last check.
    TableInternetAliment::AllerA(4);
    // Meal 1 has foods 11, 10, 12 and 14; the course keeps Poulet and Frites, linked in that order
    // but listed by name.
    EXPECT_EQ(ListerAlimentsRepas(1, Plat, ", "), "Frites, Poulet");
    EXPECT_EQ(ListerAlimentsRepas(1, Entree, " / "), "Carottes r\xE2p\xE9" "es / Salade");
    EXPECT_EQ(ListerAlimentsRepas(2, Entree, ", "), "Carottes r\xE2p\xE9" "es");
    // The only dessert, Yaourt, is in no relation.
    EXPECT_EQ(ListerAlimentsRepas(1, Dessert, ", "), "") << "no food of that course";
    // Record number 0 stands for no meal and gives an empty list.
    EXPECT_EQ(ListerAlimentsRepas(0, Plat, ", "), "");
    EXPECT_EQ(TableInternetAliment::Numero(), 4u) << "the position is kept";
}

} // namespace
