/*
 * Checks text escaping, string and number helpers, a doubly linked list and version comparison
 * through their visible results. The escaping cases come from one table, each source text going
 * through four conversions. The list test is a single sequence: each step starts from the order
 * the previous one left, so moving or removing a step changes the positions expected after it.
 */
#include "foundation/Utilitaires.h"
#include "foundation/Version.h"

#include <gtest/gtest.h>

namespace {

struct CasEchappement {
    std::string texte;
    std::string html, compact, script;
};

TEST(Echappements, Table)
{
    // The three expected forms part on line ends, apostrophes and backslashes: CR LF gives a tag
    // plus the CR LF, the tag alone, or a backslash and an n in the script form.
    const CasEchappement cas[] = {
        {"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;", "a&lt;b &amp; &quot;c&quot;", "a&lt;b &amp; &quot;c&quot;"},
        {"\xE9", "&eacute;", "&eacute;", "&eacute;"},
        {"x\r\ny", "x<BR/>\r\ny", "x<BR/>y", "x\\ny"},
        {"it's", "it&#39;s", "it&#39;s", "it\\'s"},
        {"\xA0\xFF\x99>", "&nbsp;&yuml;&#8482;&gt;", "&nbsp;&yuml;&#8482;&gt;", "&nbsp;&yuml;&#8482;&gt;"},
        {"&amp;", "&amp;amp;", "&amp;amp;", "&amp;amp;"}, // inserted text is not escaped again
        // A backslash cannot escape the closing quote of a script literal.
        {"a\\", "a\\", "a\\", "a\\\\"},
        {"\\'); alert(1); //", "\\&#39;); alert(1); //", "\\&#39;); alert(1); //", "\\\\\\'); alert(1); //"},
        {"</script>", "&lt;/script&gt;", "&lt;/script&gt;", "&lt;/script&gt;"},
        {"plain 123", "plain 123", "plain 123", "plain 123"},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(TexteVersHtml(c.texte), c.html) << c.texte;
        EXPECT_EQ(TexteVersHtmlCompact(c.texte), c.compact) << c.texte;
        EXPECT_EQ(TexteVersJavaScript(c.texte), c.script) << c.texte;
        std::string surPlace = c.texte;
        // Despite its name, the in-place call must give the script form; it works on a copy
        // because c.texte is still needed for the failure message.
        TexteVersHtmlSurPlace(surPlace);
        EXPECT_EQ(surPlace, c.script) << c.texte;
    }
    // A doubled backslash shrinks to one while a single one stays, and a lone CR makes a break
    // too.
    EXPECT_EQ(TexteVersHtmlCompactSansDoubleBarre("a\\\\b\\c\r"), "a\\b\\c<BR/>");
}

TEST(Chaines, Operations)
{
    std::string s = " \t\x01 mot \r\n";
    SupprimerBlancsAGauche(s);
    EXPECT_EQ(s, "mot \r\n");
    SupprimerBlancsADroite(s);
    EXPECT_EQ(s, "mot");
    EXPECT_TRUE(CaracteresEgauxSansCasse('q', 'Q'));
    EXPECT_FALSE(CaracteresEgauxSansCasse('q', 'r'));
    std::string t = "a-b_c-d";
    SupprimerCaracteresDeEnsemble(t, "-_");
    EXPECT_EQ(t, "abcd");
    RemplirChaine(t, '*');
    EXPECT_EQ(t, "****");
    // Hours become a fraction of a day, 6 / 24 = 0.25, held to one day at most: 30 gives 1.0, not
    // 1.25.
    EXPECT_DOUBLE_EQ(HeureEnDateTime(30), 1.0);
    EXPECT_DOUBLE_EQ(HeureEnDateTime(24), 1.0);
    EXPECT_DOUBLE_EQ(HeureEnDateTime(6), 0.25);
    // Compared as signed, 0xFFFFFFFF would be -1 and would win.
    EXPECT_EQ(MinimumNonSigne(0xFFFFFFFF, 1), 1u);
    EXPECT_EQ(MinimumEntier(-1, 1), -1);
    // Each CR LF pair is one blank, two in a row two blanks; a lone CR or LF stays.
    EXPECT_EQ(TexteSurUneLigne("Bavardage\r\nen cours\r\n\r\nfin\r"), "Bavardage en cours  fin\r");
    // LF CR is not a pair and stays; in CR CR LF the first CR stays and the pair after it becomes
    // the blank.
    EXPECT_EQ(TexteSurUneLigne("a\n\rb\r\r\nc"), "a\n\rb\r c");
}

TEST(ListeChainee, Positions)
{
    ListeChainee *liste = CreerListeChainee();
    NoeudListe *a = CreerNoeudListe(), *b = CreerNoeudListe(), *c = CreerNoeudListe(), *d = CreerNoeudListe();
    InsererNoeudListe(liste, a, 5);  // empty list: first
    InsererNoeudListe(liste, b, 9);  // past the end: last
    InsererNoeudListe(liste, c, 1);  // c a b
    InsererNoeudListe(liste, d, 3);  // c a d b
    EXPECT_EQ(NombreNoeudsListe(liste), 4);
    EXPECT_EQ(PositionNoeudListe(liste, c), 1);
    EXPECT_EQ(PositionNoeudListe(liste, d), 3);
    EXPECT_EQ(NoeudListeEnPosition(liste, 4), b);
    // Positions count from 1, so with four nodes 4 is the last and 5 finds nothing.
    EXPECT_EQ(NoeudListeEnPosition(liste, 5), nullptr);
    EXPECT_EQ(liste->Dernier, b);
    EXPECT_EQ(b->Precedent, d);

    // Extraction unlinks the node and hands it back still alive: b is used again below.
    EXPECT_EQ(ExtraireNoeudListe(liste, 4), b);
    EXPECT_EQ(liste->Dernier, d);
    EXPECT_EQ(ExtraireNoeudListe(liste, 9), nullptr);
    EXPECT_FALSE(NoeudDansListe(liste, b));
    DetacherNoeudListe(liste, b); // not in the list: nothing
    DetacherNoeudListe(liste, c);
    EXPECT_EQ(liste->Premier, a);
    EXPECT_EQ(c->Suivant, nullptr);
    DetruireNoeudListe(liste, a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(liste->Premier, d);
    EXPECT_EQ(d->Precedent, nullptr);
    // b and c were unlinked above and belong to no list, hence the null list.
    DetruireNoeudListe(nullptr, b);
    DetruireNoeudListe(nullptr, c);
    DetruireListeChainee(liste);
    EXPECT_EQ(liste, nullptr);
}

TEST(Version, ComparaisonsEtTexte)
{
    TypeVersion v;
    RemplirVersionProgramme(v);
    EXPECT_TRUE(VersionInferieure(v, {7, 1, 0, 0}, 1));
    EXPECT_FALSE(VersionInferieure(v, {7, 1, 0, 0}, 0));
    EXPECT_FALSE(VersionInferieure(v, {7, 1, 0, 0}, -1));
    EXPECT_TRUE(VersionInferieure(v, {7, 0, 2, 13}, 3));
    EXPECT_FALSE(VersionInferieure(v, {7, 0, 2, 12}, 3));
    TypeVersion negatif{"", -1, 0, 0, 0};
    EXPECT_FALSE(VersionInferieure(negatif, {7, 0, 0, 0}, 0)); // compared unsigned
    EXPECT_EQ(VersionEnTexte(v, true, 2, "version"), "VARENTO Monoposte version 7.0");
    EXPECT_EQ(VersionEnTexte(v, false, 4, "version"), "7.0.2.12");
    EXPECT_EQ(VersionEnTexte(v, true, 0, "version"), "VARENTO Monoposte version ");
    // Here the argument is a count: 3 leaves out the fourth number, so 99 against 12 does not
    // matter, and 0 answers False.
    EXPECT_TRUE(VersionEgaleValeurs(v, 7, 0, 2, 99, 3));
    EXPECT_FALSE(VersionEgaleValeurs(v, 7, 0, 2, 12, 0));
    // An index again: 1 stops at 7.0, 2 goes on to 2 against 3.
    EXPECT_TRUE(VersionEgaleNumeros(v, {7, 0, 3, 0}, 1));
    EXPECT_FALSE(VersionEgaleNumeros(v, {7, 0, 3, 0}, 2));
    EXPECT_FALSE(VersionsEgales(v, v, 0));
    EXPECT_TRUE(VersionsEgales(v, v, 4));
}

} // namespace
