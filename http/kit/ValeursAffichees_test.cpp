// What the pages showed, kept per session: each session keeps its own
// sheets within its own bounds, whatever other sessions show; a sheet shown
// again is the newest; the sheet shown last always stays; a page that
// completes a sheet adds its values and records.
#include "http/kit/ValeursAffichees.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ValeursAffichees Valeurs(size_t n, const std::string &valeur = "v")
{
    ValeursAffichees v;
    for (size_t i = 0; i < n; ++i)
        v["k" + std::to_string(i)] = valeur;
    return v;
}

TEST(MemoireValeursAffichees, EachSessionKeepsItsOwnSheetsWhateverOthersShow)
{
    TMemoireValeursAffichees memoire;
    constexpr uint32_t Vivante = 1;
    memoire.Retenir(Vivante, "notes:c:7:1", {{"n3.4", "1200"}}, {{{39, 3}, 77}});
    // A flood of other sessions' pages, far beyond what one session keeps.
    for (uint32_t s = 2; s < 5000; ++s) {
        memoire.Retenir(s, "appreciations:c:1:1", Valeurs(1));
        memoire.Retenir(s, "appreciations:c:2:1", Valeurs(1));
    }
    const FeuilleAffichee *f = memoire.TrouverFeuille(Vivante, "notes:c:7:1");
    ASSERT_NE(f, nullptr) << "a live page is never forgotten for others'";
    EXPECT_EQ(f->Valeurs.at("n3.4"), "1200");
    EXPECT_EQ(f->References.at({39, 3}), 77u);
    EXPECT_EQ(memoire.Trouver(Vivante, "notes:c:8:1"), nullptr);
    memoire.OublierSession(Vivante);
    EXPECT_EQ(memoire.Trouver(Vivante, "notes:c:7:1"), nullptr);
    EXPECT_EQ(memoire.NombreSession(2), 2u);
}

TEST(MemoireValeursAffichees, ASessionForgetsTheSheetItWasShownLongestAgoBeyondItsBounds)
{
    TMemoireValeursAffichees memoire;
    const auto feuille = [](size_t i) { return "feuille " + std::to_string(i); };
    for (size_t i = 0; i < NombreMaxFeuillesParSession; ++i)
        memoire.Retenir(1, feuille(i), Valeurs(1));
    EXPECT_EQ(memoire.NombreSession(1), NombreMaxFeuillesParSession);
    // Shown again, the first is the newest: the second goes first.
    memoire.Retenir(1, feuille(0), Valeurs(1, "w"));
    memoire.Retenir(1, feuille(NombreMaxFeuillesParSession), Valeurs(1));
    EXPECT_EQ(memoire.NombreSession(1), NombreMaxFeuillesParSession);
    ASSERT_NE(memoire.Trouver(1, feuille(0)), nullptr);
    EXPECT_EQ(memoire.Trouver(1, feuille(0))->at("k0"), "w");
    EXPECT_EQ(memoire.Trouver(1, feuille(1)), nullptr);

    // The values a session keeps: the sheet shown last stays, however large.
    memoire.Retenir(2, "petite", Valeurs(1));
    memoire.Retenir(2, "grande", Valeurs(NombreMaxValeursParSession + 1));
    EXPECT_EQ(memoire.Trouver(2, "petite"), nullptr);
    ASSERT_NE(memoire.Trouver(2, "grande"), nullptr);
    memoire.Retenir(2, "petite", Valeurs(1));
    EXPECT_EQ(memoire.Trouver(2, "grande"), nullptr);
    EXPECT_NE(memoire.Trouver(2, "petite"), nullptr);
}

TEST(MemoireValeursAffichees, APageOfPartOfASheetAddsToWhatItsOtherPagesShowed)
{
    TMemoireValeursAffichees memoire;
    memoire.Completer(1, "piedpage:3:1", {{"a1.0.1", "x"}, {"a2.0.1", "y"}}, {{{31, 1}, 101}});
    memoire.Completer(1, "piedpage:3:1", {{"a1.0.1", "z"}, {"a1.0.7", ""}}, {{{31, 2}, 102}});
    const FeuilleAffichee *f = memoire.TrouverFeuille(1, "piedpage:3:1");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Valeurs, (ValeursAffichees{{"a1.0.1", "z"}, {"a1.0.7", ""}, {"a2.0.1", "y"}}));
    EXPECT_EQ(f->References, (ReferencesAffichees{{{31, 1}, 101}, {{31, 2}, 102}}));
    // A page of the whole sheet replaces it.
    memoire.Retenir(1, "piedpage:3:1", {{"a2.0.1", "w"}});
    EXPECT_EQ(memoire.Trouver(1, "piedpage:3:1")->size(), 1u);
    EXPECT_TRUE(memoire.TrouverFeuille(1, "piedpage:3:1")->References.empty());
}

} // namespace
