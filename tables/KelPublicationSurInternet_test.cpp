/*
 * Checks the parameters of the parents' site, records looked up by name and number whose text
 * value each reader turns into its own type, and then the fixed colour tables of the site. Records
 * are built as raw 124-byte images and enter the table either as one file block or one at a time
 * as orders; the ParametreSiteParent functions then read them back from the table. An unknown
 * name, a record of another type or a text that does not convert gives the reader's neutral value
 * instead of a failure. Tables are registered before the test base is built, so the registration
 * is declared first wherever both are used.
 */
#include "tables/KelPublicationSurInternet.h"

#include "base/AideTestsReplique.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace aide_replique;
using namespace aide_tables;

namespace {

// Registration is done by a constructor, so declaring one of these ahead of the RepliqueDeTest is
// enough to fix the order: locals and members are built in the order of their declaration.
struct Inscription {
    Inscription() { InscrireUnitesTables(); }
};

// A parameter (124 bytes): identifier 0, name string[30] at 4, type 35,
// number 36, value string[80] at 40, padding 121-123.
std::string Parametre(uint32_t identifiant, std::string_view nom, uint8_t type, uint32_t numero,
                      std::string_view valeur)
{
    // A short string takes one length byte more than its capacity. The name therefore fills 4 to
    // 34 and the type follows at 35; the value fills 40 to 120, which leaves three bytes before
    // 124.
    EcrivainOctets d(124);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 30);
    d.U8A(35, type);
    d.U32A(36, numero);
    d.ChaineCourteA(40, valeur, 80);
    return d.Prendre();
}

TEST(PublicationSurInternetOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    Inscription inscription;
    RepliqueDeTest base;
    // Both texts fill their capacity, 30 and 80 characters, so a length cut by one or a
    // neighbouring field written over the last character would show.
    const std::string nom(30, 'N'), valeur(80, 'v');
    // The four bytes of the number 0x01020304 all differ, so a swapped byte order cannot pass
    // unnoticed. The second record has a short name, a small number and another type.
    VerifierBlocRelu(FichierPublicationSurInternet,
                     BlocDeTable(FichierPublicationSurInternet,
                                 {Parametre(7, nom, ParametreTexte, 0x01020304, valeur),
                                  Parametre(8, "Actualites_Couleur", ParametreCouleur, 2, "255")}),
                     [&] {
                         ASSERT_TRUE(TablePublicationSurInternet::ChercherParIdentifiant(7));
                         const EnregistrementPublicationSurInternet &p = TablePublicationSurInternet::Courant();
                         EXPECT_EQ(LireChaineCourte(p.Nom, 30), nom);
                         EXPECT_EQ(p.Type, ParametreTexte);
                         EXPECT_EQ(p.Numero, 0x01020304u);
                         EXPECT_EQ(LireChaineCourte(p.Valeur, 80), valeur);
                         // The readers go through the same records as the direct search above:
                         // name and number together select the record, and the number is matched
                         // on its full 32 bits.
                         EXPECT_EQ(ParametreSiteParentChaine(nom, 0x01020304), valeur);
                         EXPECT_EQ(ParametreSiteParentCouleur("Actualites_Couleur", 2), 255);
                     });
}

class ParametresSiteParentTest : public ::testing::Test {
protected:
    // Adds one record the way an order brings it. The identifier is raised first, so the first
    // record is 1 and goes to position 124, the second to 248; identifiant_ thus also counts the
    // records sent.
    void Ajouter(std::string_view nom, uint8_t type, uint32_t numero, std::string_view valeur)
    {
        ++identifiant_;
        EnvoyerOrdre(Ordre(0, TablePublicationSurInternet::NumeroRegistre(), identifiant_ * 124,
                           Parametre(identifiant_, nom, type, numero, valeur)));
    }
    // Must stay declared before base_, since the base is built after it and destroyed before it.
    Inscription inscription_;
    RepliqueDeTest base_;
    uint32_t identifiant_ = 0;
};

TEST_F(ParametresSiteParentTest, ABaseWithoutParametersAnswersTheNeutralValues)
{
    // Zero, False, the empty text and left alignment are what a page gets when nothing is set, so
    // callers need no test for a missing parameter.
    EXPECT_FALSE(ParametreSiteParentActif("O_Notes"));
    EXPECT_EQ(ParametreSiteParentChaine("Orientations_LibelleBouton"), "");
    EXPECT_EQ(ParametreSiteParentEntier("Actualites_TaillePolice"), 0);
    EXPECT_EQ(ParametreSiteParentCouleur("Actualites_Couleur"), 0);
    EXPECT_EQ(ParametreSiteParentAlignement("Actualites_Alignement"), AlignementGauche);
    EXPECT_EQ(ParametreSiteParentStyle("Actualites_Style"), 0);
    EXPECT_EQ(ParametreSiteParentDate("DateConnexionParent"), 0);
    // With the tables themselves released, a reader must still answer its neutral value and not
    // reach for a table that is gone.
    LibererToutesTablesBase0();
    EXPECT_FALSE(ParametreSiteParentActif("O_Notes")) << "nor does a base without tables";
}

TEST_F(ParametresSiteParentTest, EachReaderTakesItsOwnTypeOnly)
{
    // Five spellings of a boolean: "true" in whatever case and "1" count as True, while "yes" and
    // "false" do not.
    Ajouter("O_Notes", ParametreBooleen, 0, "TRUE");
    Ajouter("O_Compte", ParametreBooleen, 0, "True");
    Ajouter("O_VieScolaire", ParametreBooleen, 0, "1");
    Ajouter("SO_Menus", ParametreBooleen, 0, "yes");
    Ajouter("SO_Agenda", ParametreBooleen, 0, "false");
    Ajouter("Orientations_LibelleBouton", ParametreTexte, 0, "Vos souhaits");
    Ajouter("Actualites_NomPolice", ParametreTexte, 4, "Verdana");
    Ajouter("Actualites_TaillePolice", ParametreEntier, 0, "12");
    // One name may carry several records told apart by their number, which lets a good value and a
    // bad one sit side by side under the same name.
    Ajouter("Actualites_TaillePolice", ParametreEntier, 1, "douze");
    Ajouter("Actualites_Couleur", ParametreCouleur, 0, "-16777216");
    Ajouter("Actualites_Couleur", ParametreCouleur, 1, "13209");
    Ajouter("Actualites_Couleur", ParametreCouleur, 2, "bleu"); // the conversion fails
    Ajouter("Actualites_Couleur", ParametreCouleur, 3, "");
    // Only the full constant names, such as taCenter, are recognised; the plain word "center"
    // falls back to left.
    Ajouter("Actualites_Alignement", ParametreAlignement, 0, "taCenter");
    Ajouter("Actualites_Alignement", ParametreAlignement, 1, "taRightJustify");
    Ajouter("Actualites_Alignement", ParametreAlignement, 2, "center");
    // Style names are found inside the text with or without a separator: "fsBoldfsUnderline" gives
    // bold and underline, "fsStrikeOut,fsItalic" gives both of its styles as well.
    Ajouter("Actualites_Style", ParametreStyle, 0, "fsBoldfsUnderline");
    Ajouter("Actualites_Style", ParametreStyle, 1, "fsStrikeOut,fsItalic");
    // The stored form is two digits for the day, two for the month and four for the year. The
    // second value has that form but names no real day, and the third has the wrong lengths.
    Ajouter("DateConnexionParent", ParametreDate, 0, "05/09/2025");
    Ajouter("DateConnexionParent", ParametreDate, 1, "31/02/2025");
    Ajouter("DateConnexionParent", ParametreDate, 2, "5/9/25");
    // Checked before the readers: a record that had been refused would also read as a neutral
    // value, and the expectations of 0 or "" below would then pass for the wrong reason.
    ASSERT_EQ(TablePublicationSurInternet::Nombre(), identifiant_);

    EXPECT_TRUE(ParametreSiteParentActif("O_Notes")) << "upper-cased";
    EXPECT_TRUE(ParametreSiteParentActif("O_Compte"));
    EXPECT_TRUE(ParametreSiteParentActif("O_VieScolaire"));
    EXPECT_FALSE(ParametreSiteParentActif("SO_Menus"));
    EXPECT_FALSE(ParametreSiteParentActif("SO_Agenda"));
    EXPECT_FALSE(ParametreSiteParentActif("o_notes")) << "the name found must be the one given, byte for byte";
    EXPECT_FALSE(ParametreSiteParentActif("Orientations_LibelleBouton")) << "a text is no boolean";

    EXPECT_EQ(ParametreSiteParentChaine("Orientations_LibelleBouton"), "Vos souhaits");
    EXPECT_EQ(ParametreSiteParentChaine("Actualites_NomPolice", 4), "Verdana");
    EXPECT_EQ(ParametreSiteParentChaine("Actualites_NomPolice", 5), "") << "numbers 0 to 4 only";

    EXPECT_EQ(ParametreSiteParentEntier("Actualites_TaillePolice"), 12);
    EXPECT_EQ(ParametreSiteParentEntier("Actualites_TaillePolice", 1), 0) << "not a number";
    // The colour numbered 0 holds "-16777216", which would convert to an integer, so the 0 comes
    // from the type of the record and not from its text.
    EXPECT_EQ(ParametreSiteParentEntier("Actualites_Couleur"), 0) << "a colour is no integer";

    EXPECT_EQ(ParametreSiteParentCouleur("Actualites_Couleur"), -16777216);
    EXPECT_EQ(ParametreSiteParentCouleur("Actualites_Couleur", 1), 13209);
    EXPECT_EQ(ParametreSiteParentCouleur("Actualites_Couleur", 2), 0) << "the default colour, no failure";
    EXPECT_EQ(ParametreSiteParentCouleur("Actualites_Couleur", 3), 0);

    EXPECT_EQ(ParametreSiteParentAlignement("Actualites_Alignement"), AlignementCentre);
    EXPECT_EQ(ParametreSiteParentAlignement("Actualites_Alignement", 1), AlignementDroite);
    EXPECT_EQ(ParametreSiteParentAlignement("Actualites_Alignement", 2), AlignementGauche);
    EXPECT_EQ(ParametreSiteParentAlignement("Orientations_LibelleBouton"), AlignementGauche) << "a text";

    EXPECT_EQ(ParametreSiteParentStyle("Actualites_Style"), StyleGras | StyleSouligne);
    EXPECT_EQ(ParametreSiteParentStyle("Actualites_Style", 1), StyleBarre | StyleItalique);

    EXPECT_EQ(ParametreSiteParentDate("DateConnexionParent"), EncoderDate(2025, 9, 5));
    EXPECT_EQ(ParametreSiteParentDate("DateConnexionParent", 1), 0) << "no such day";
    EXPECT_EQ(ParametreSiteParentDate("DateConnexionParent", 2), 0) << "not the stored form";
}

TEST_F(ParametresSiteParentTest, ReadersKeepThePositionAndCutTheNameToThirtyCharacters)
{
    // These 29 characters plus "r" make the 30 that a name can hold. The longer name asked for
    // below, 36 characters, is cut to the same 30 and so finds the record.
    const std::string trente = "Parametre_Au_Nom_De_Trente_Ca";
    ASSERT_EQ(trente.size() + 1, 30u);
    Ajouter(trente + "r", ParametreTexte, 0, "coupe");
    Ajouter("SO_Suivi", ParametreBooleen, 0, "true");
    // Record 1 is made current on purpose. Finding SO_Suivi leads to record 2, so the last check
    // proves that the reader came back to 1.
    ASSERT_TRUE(TablePublicationSurInternet::ChercherParIdentifiant(1));
    EXPECT_EQ(ParametreSiteParentChaine(trente + "ractere"), "coupe");
    EXPECT_TRUE(ParametreSiteParentActif("SO_Suivi"));
    EXPECT_EQ(TablePublicationSurInternet::Courant().Identifiant, 1u);
}

// Texts of the base reach pages only escaped (HTML) or filtered (style
// values): a label or a font name cannot open a tag, a script or a rule.
TEST_F(ParametresSiteParentTest, TextsOfTheBaseAreEscapedForPagesAndFilteredForStyleSheets)
{
    // The text ends with a quote, an apostrophe and an ampersand. Each is escaped once, so the
    // ampersand that starts an entity already written is not escaped again.
    Ajouter("Orientations_LibelleBouton", ParametreTexte, 0, "<img src=x onerror=alert(1)>\"'&");
    Ajouter("Actualites_NomPolice", ParametreTexte, 0, "Arial\"; } body { background:url(javascript:x) }");
    Ajouter("Actualites_NomPolice", ParametreTexte, 1, "Times New Roman, serif");
    Ajouter("Actualites_NomPolice", ParametreTexte, 2, "Comic\\000022 </style><script>");

    EXPECT_EQ(ParametreSiteParentHtml("Orientations_LibelleBouton"),
              "&lt;img src=x onerror=alert(1)&gt;&quot;&#39;&amp;");
    // Characters outside the accepted set are dropped, not replaced. The blanks around them stay,
    // hence the double blanks where a brace stood.
    EXPECT_EQ(ParametreSiteParentCss("Actualites_NomPolice"), "Arial  body  backgroundurljavascriptx ");
    EXPECT_EQ(ParametreSiteParentCss("Actualites_NomPolice", 1), "Times New Roman, serif");
    // Losing the backslash matters most here: in a style sheet \000022 is an escape for a double
    // quote, while 000022 is plain text.
    EXPECT_EQ(ParametreSiteParentCss("Actualites_NomPolice", 2), "Comic000022 stylescript");
    // Checks the rule itself on the three values, besides the exact results above. The cast is
    // needed because isalnum is undefined for a negative char.
    for (uint32_t n = 0; n < 3; ++n)
        for (char c : ParametreSiteParentCss("Actualites_NomPolice", n))
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-#%., ").find(c) !=
                                                                            std::string_view::npos)
                << c;
}

TEST(ThemeCouleursTest, TheColoursOfTheSpacesAndOfEveryPageKind)
{
    EXPECT_STREQ(CouleursEspace[EspaceParents], "#003399");
    EXPECT_STREQ(NomsEspace[EspaceProfesseurs], "Espace Professeurs");
    EXPECT_STREQ(NomsEspace[EspaceTiers], "");
    // Eleven general colours, 0 to 10, then three for each of the 26 page kinds: 11 + 3 * 26 = 89.
    ASSERT_EQ(CouleursSite.size(), 89u);
    EXPECT_STREQ(CouleursSite[0], "#FFCC99");
    EXPECT_STREQ(CouleursSite[1], "#99CCCC");
    EXPECT_STREQ(CouleursSite[5], "#99CCCC");
    EXPECT_STREQ(CouleursSite[6], "#CC9966");
    EXPECT_STREQ(CouleursSite[10], "#CC9966");
    struct Cas {
        uint32_t Page;
        const char *Fonce, *Clair;
    } cas[] = {
        {0, "#9966FF", "#ccccff"},  {3, "#9966FF", "#ccccff"},  {4, "#009966", "#99CC99"},
        {10, "#CC0000", "#CC9999"}, {11, "#999900", "#CCCCAA"}, {12, "#99CCCC", "#99CCCC"},
        {13, "#009966", "#99cc99"}, {17, "#8866ff", "#ccccff"}, {23, "#9966FF", "#ccccff"},
        {24, "#999900", "#CCCCAA"}, {25, "#CC9966", "#CC9966"},
    };
    // For page 4 the entries are 23, 24 and 25: dark, light, then the dark one again. The
    // comparison is on characters, so the case of the hexadecimal digits counts.
    for (const Cas &c : cas) {
        EXPECT_STREQ(CouleursSite[11 + 3 * c.Page], c.Fonce) << c.Page;
        EXPECT_STREQ(CouleursSite[12 + 3 * c.Page], c.Clair) << c.Page;
        EXPECT_STREQ(CouleursSite[13 + 3 * c.Page], c.Fonce) << c.Page;
    }
    // The first entry of page 25 is 11 + 75 = 86, so its third is 88, the last of the table.
    EXPECT_EQ(CouleurOngletPage(25) + 2, 88u);
}

} // namespace
