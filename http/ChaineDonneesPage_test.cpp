// The page data writer's typed texts: stripped only of the separators of
// the levels that hold them, so that the other separators of the text stay
// as typed; a level the text did not declare is a fault of the composer.
#include "http/ChaineDonneesPage.h"

#include "http/KelHttpChaine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ChaineDonneesPage, ATypedTextKeepsWhatItsLevelsDoNotUse)
{
    const struct {
        const char *Valeur, *Attendu;
    } cas[] = {
        {"5*3 = 15 + 2", "5*3 = 15 + 2"},
        {"a\xA7|b@\xA3" "c^%d*e", "abcd*e"},
        // Taking a separator out joins none of another level into the text.
        {"^*%+x", "^*%+x"},
        {"a@\xA7|\xA3" "b", "ab"},
    };
    for (const auto &c : cas) {
        TChaineDonneesPage d({SeparateurListe, SeparateurEnregistrement, SeparateurChamp, "*", "+"});
        d.ChampSaisi(c.Valeur, SeparateurChamp, {SeparateurListe, SeparateurEnregistrement, SeparateurChamp});
        EXPECT_EQ(d.Texte(), std::string(c.Attendu) + SeparateurChamp) << c.Valeur;
    }
    TChaineDonneesPage d({SeparateurListe, "*"});
    EXPECT_THROW(d.ChampSaisi("x", SeparateurListe, {SeparateurListe, SeparateurChamp}), std::logic_error);
    EXPECT_THROW(d.ChampSaisi("x", "*", {SeparateurListe}), std::logic_error);
    EXPECT_TRUE(d.Texte().empty());
}

} // namespace
