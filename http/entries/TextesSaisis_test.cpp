// The last typed text of a post is taken only when it is kept whole, and a
// text posted back as its page showed it is no change.
#include "http/entries/TextesSaisis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextesSaisis, ThePostsLastTextIsTakenOnlyWhenItIsKeptWhole)
{
    const struct {
        std::string Donnees;
        bool Pris;
        const char *Texte; // what is taken
    } cas[] = {
        {"Bon travail.\r\n\tContinuez.^%", true, "Bon travail.\r\n\tContinuez."},
        {"a*b\xA7|c@\xA3" "d^%Ab12", true, "a*b\xA7|c@\xA3" "d"},
        {"^%", true, ""},
        // Not closed, a field more (a text that held the separator), more than the filling.
        {"abc", false, nullptr},
        {"a^%b^%", false, nullptr},
        {"a^%" + std::string(16, 'x'), false, nullptr},
        // A NUL, where the field readers end a text: in it, after it, in the filling.
        {std::string("06\0 33^%", 8), false, nullptr},
        {std::string("06^%\0", 5), false, nullptr},
        {std::string("06^%Ab\0c", 8), false, nullptr},
        {"a\x01" "b^%", false, nullptr},
        {"a\x7F" "b^%", false, nullptr},
    };
    for (const auto &c : cas) {
        std::string donnees = c.Donnees, texte;
        EXPECT_EQ(ExtraireDernierTexteSaisi(donnees, texte), c.Pris) << c.Donnees;
        if (c.Pris) {
            EXPECT_EQ(texte, c.Texte);
        }
    }
}

TEST(TextesSaisis, ATextPostedAsItsPageShowedItIsNoChange)
{
    const struct {
        const char *Poste, *Stocke;
        bool Inchange;
    } cas[] = {
        {"oui\xA7|non", "oui\xA7|non", true},
        // Shown without the separator its post cannot carry.
        {"ab\xA7|c", "a^%b\xA7|c", true},
        {"abc", "a^%b\xA7|c", false},
        {"ouinon", "oui\xA7|non", false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(TexteInchange(c.Poste, c.Stocke, SeparateursReponseQuestionnaire), c.Inchange) << c.Poste;
}

} // namespace
