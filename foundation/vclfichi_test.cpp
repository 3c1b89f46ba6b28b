/*
 * Checks which events a TFichier fires, in which order, and how it trims its directory. The
 * handlers log or count the calls, and the expectations compare that record with the state left in
 * the file.
 */
#include "foundation/vclfichi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TFichier, UnloadingALoadedAndModifiedFileFiresLoadThenModification)
{
    TFichier f;
    std::vector<std::string> evenements;
    f.OnCharge = [&](TFichier &s) { evenements.push_back(s.Charge() ? "charge" : "decharge"); };
    f.OnModifie = [&](TFichier &s) { evenements.push_back(s.Modifie() ? "modifie" : "non modifie"); };
    f.DefinirCharge(true);
    f.DefinirModifie(true);
    // Drops the "charge" and "modifie" logged by the setup, so that the next check sees only the
    // repeated calls.
    evenements.clear();
    f.DefinirCharge(true);
    f.DefinirModifie(true);
    EXPECT_TRUE(evenements.empty()) << "the same value fires nothing";
    f.DefinirCharge(false);
    EXPECT_EQ(evenements, (std::vector<std::string>{"decharge", "non modifie"}));
    EXPECT_FALSE(f.Charge());
    EXPECT_FALSE(f.Modifie());
    evenements.clear();
    f.DefinirCharge(true);
    f.DefinirCharge(false);
    EXPECT_EQ(evenements, (std::vector<std::string>{"charge", "decharge"})) << "not modified: no modification event";
}

TEST(TFichier, TheDirectoryLosesOneTrailingSlash)
{
    struct Cas {
        const char *donne, *garde;
    } cas[] = {{"/srv/bases/", "/srv/bases"}, {"/srv/bases//", "/srv/bases/"}, {"c:/", "c:/"}, {"ab/", "ab/"},
               {"abcd/", "abcd"}, {"", ""}, {"/", ""}, {"/srv", "/srv"}};
    for (const Cas &c : cas) {
        TFichier f;
        int noms = 0;
        f.OnNomFichier = [&](TFichier &) { ++noms; };
        f.DefinirRepertoire(c.donne);
        EXPECT_EQ(f.Repertoire(), c.garde) << c.donne;
        // A new file's directory is already empty, so "" and "/", both kept as "", change nothing
        // and fire no event.
        EXPECT_EQ(noms, std::string(c.garde).empty() ? 0 : 1) << c.donne;
    }
    TFichier f;
    int noms = 0;
    f.OnNomFichier = [&](TFichier &) { ++noms; };
    f.DefinirNomFichier("Base");
    f.DefinirNomFichier("Base");
    f.DefinirNomFichier("BASE");
    EXPECT_EQ(noms, 2) << "compared exactly";
    f.DefinirRepertoire("/srv/");
    // "/srv/" was stored as "/srv", so this call finds the same text: the count goes from 2 to 3,
    // not 4.
    f.DefinirRepertoire("/srv");
    EXPECT_EQ(noms, 3);
}
