/*
 * Checks the table and style sheet builders by comparing the text they produce, either whole,
 * split into lines, or by searching for fragments and counting them. The table tests play short
 * sequences of header and data calls and look at wrapping, spans, hidden columns, header marks and
 * filtered attribute values. The style tests cover plain rules, grouped declarations and short
 * names.
 */
#include "http/kit/VCLBulletinHTML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Splits at each CR LF without keeping it. Text after the last CR LF is not returned, but the
// check below then fails.
std::vector<std::string> Lignes(const std::string &texte)
{
    std::vector<std::string> lignes;
    size_t debut = 0;
    for (size_t fin; (fin = texte.find("\r\n", debut)) != std::string::npos; debut = fin + 2)
        lignes.push_back(texte.substr(debut, fin - debut));
    EXPECT_EQ(debut, texte.size()) << "every line ends with CR LF";
    return lignes;
}

// The three lines that one table cell takes in the output.
std::vector<std::string> Cellule(const std::string &balise, const std::string &contenu)
{
    return {balise, contenu, "</TD>"};
}

void Ajouter(std::vector<std::string> &lignes, const std::vector<std::string> &autres)
{
    lignes.insert(lignes.end(), autres.begin(), autres.end());
}

// The header cells say what they head (scope, and the role a screen
// reader knows them by), the data cells do not.
TEST(BulletinHTML, PlainColumnsAndAGroupMakeTwoHeaderRowsThenDataRowsWrap)
{
    TBulletinHTML t;
    t.DebuterTableau("100%", "", "center", 2, true, "", "");
    t.AjouterCellule("A", "10", "t", true, "", 0);
    t.AjouterCellule("B", "20", "t", true, "d", 0);
    t.AjouterCellule("C", "0", "t", true, "", 0);
    // Columns 4 and 5 become sub-cells of this group; the three before it are plain.
    t.AjouterCelluleGroupe("G", "40", 2, "g");
    t.AjouterCellule("G1", "20", "s", true, "", 0);
    t.AjouterCellule("G2", "20", "s", true, "", 0);
    // Ten values over five columns make two rows. No call asks for a new row: the sixth value
    // finds the cursor past column 5 and wraps.
    for (int i = 1; i <= 10; ++i)
        t.AjouterCelluleSimple(NombreHtml(i), 0, "");
    t.TerminerTableau();

    std::vector<std::string> attendu = {"", "", "<TABLE cellspacing=\"0\" cellpadding=\"2\" WIDTH=\"100%\" align=\"center\">",
                                        "<TR>"};
    Ajouter(attendu, Cellule("<TD ROWSPAN=\"2\" WIDTH=\"10\" class=\"t\" scope=\"col\" role=\"columnheader\">", "A"));
    Ajouter(attendu, Cellule("<TD ROWSPAN=\"2\" WIDTH=\"20\" class=\"t\" scope=\"col\" role=\"columnheader\">", "B"));
    Ajouter(attendu, Cellule("<TD ROWSPAN=\"2\" class=\"t\" scope=\"col\" role=\"columnheader\">", "C"));
    Ajouter(attendu,
            Cellule("<TD COLSPAN=\"2\" WIDTH=\"40\" class=\"g\" scope=\"colgroup\" role=\"columnheader\">", "G"));
    // The empty line is the one written after a group cell; the row change then leads to the
    // second header row, which holds just G1 and G2.
    Ajouter(attendu, {"", "</TR>", "<TR>"});
    Ajouter(attendu, Cellule("<TD WIDTH=\"20\" class=\"s\" scope=\"col\" role=\"columnheader\">", "G1"));
    Ajouter(attendu, Cellule("<TD WIDTH=\"20\" class=\"s\" scope=\"col\" role=\"columnheader\">", "G2"));
    // B was given the data class "d", which replaces its header class "t"; the other columns reuse
    // their header class.
    const char *classes[] = {"t", "d", "t", "s", "s"};
    for (int ligne = 0; ligne < 2; ++ligne) {
        // The first row change comes from the end of the header, the second from the wrap.
        Ajouter(attendu, {"</TR>", "<TR>"});
        for (int c = 0; c < 5; ++c)
            Ajouter(attendu, Cellule(std::string("<TD class=\"") + classes[c] + "\">", std::to_string(ligne * 5 + c + 1)));
    }
    Ajouter(attendu, {"</TR>", "</TABLE>", ""});
    EXPECT_EQ(Lignes(t.TexteHTML().Texte()), attendu);
    EXPECT_EQ(t.NombreColonnesVisibles(), 5u);
}

// The cells of the column marked head their rows, those that show
// something only (a blank header heads nothing either); the mark ends
// with its table.
TEST(BulletinHTML, TheMarkedColumnHeadsItsRowsUntilTheNextTable)
{
    TBulletinHTML t;
    t.DebuterTableau("", "", "", 0, true, "", "");
    // Must come after DebuterTableau, which clears the mark.
    t.MarquerColonneEntete(2);
    t.AjouterCellule("&nbsp;", "0", "b", true, "", 0);
    t.AjouterCellule("Mati\xE8res", "0", "t", true, "", 0);
    t.AjouterCellule("Moyenne", "0", "t", true, "", 0);
    // Two rows of three columns, the second all blank. The literal is cut after \xE7 because the
    // "a" that follows is a hexadecimal digit and would be read as part of the escape.
    for (const char *c : {"&nbsp;", "Fran\xE7" "ais", "12,50", "&nbsp;", "&nbsp;", "&nbsp;"})
        t.AjouterCelluleSimple(Html::Brut(c), 0, "d");
    const std::string h = t.TexteHTML().Texte();
    // The blank header cell keeps its scope but gets no role.
    EXPECT_NE(h.find("<TD ROWSPAN=\"2\" class=\"b\" scope=\"col\">\r\n&nbsp;\r\n"), std::string::npos) << h;
    EXPECT_NE(h.find("<TD class=\"d\" scope=\"row\" role=\"rowheader\">\r\nFran\xE7" "ais\r\n"), std::string::npos) << h;
    EXPECT_NE(h.find("<TD class=\"d\">\r\n12,50\r\n"), std::string::npos) << h;
    size_t entetes = 0;
    for (size_t p = h.find("scope=\"row\""); p != std::string::npos; p = h.find("scope=\"row\"", p + 1))
        ++entetes;
    EXPECT_EQ(entetes, 1u) << "the blank cell of the column heads nothing";

    // The same object starts a table without header rows, so a scope found in it could come only
    // from a mark left over from the first table.
    t.DebuterTableau("", "", "", 0, false, "", "");
    t.AjouterCellule("A", "0", "a", true, "", 0);
    t.AjouterCellule("B", "0", "b", true, "", 0);
    t.AjouterCelluleSimple("a1", 0, "");
    t.AjouterCelluleSimple("b1", 0, "");
    EXPECT_EQ(t.TexteHTML().Texte().find("scope"), std::string::npos) << t.TexteHTML().Texte();
}

TEST(BulletinHTML, HiddenColumnsSpansAndRowEndCells)
{
    TBulletinHTML t;
    // No header rows, but a row-end cell of class "fin".
    t.DebuterTableau("", "", "", 0, false, "fin", "&nbsp;");
    t.AjouterCellule("A", "0", "a", true, "", 0);
    t.AjouterCellule("B", "0", "b", false, "", 0);
    t.AjouterCellule("C", "0", "c", true, "", 0);
    t.AjouterCellule("D", "0", "d", true, "", 0);
    // Row 1: a cell over three columns, which are two visible ones past the hidden B.
    t.AjouterCelluleEtendue("x", 0, 2, "#FFFFFF", "", false);
    // The span of 2 is not reduced by the hidden B, falls to 1 on C and to 0 on D, so "d1" is the
    // next cell written.
    t.AjouterCelluleSimple("hidden", 0, "");
    t.AjouterCelluleSimple("covered", 0, "");
    // ROWSPAN 3 leaves two rows to cover, used up by the calls for d2 and d3.
    t.AjouterCelluleSimple("d1", 3, "");
    // Rows 2 and 3: column D is covered by the ROWSPAN.
    for (int ligne = 2; ligne <= 3; ++ligne)
        for (const char *c : {"a", "b", "c", "d"})
            t.AjouterCelluleSimple(TexteHtml(std::string(c) + std::to_string(ligne)), 0, "");
    t.AjouterLigneFinDeTableau();
    t.TerminerTableau();
    const std::string h = t.TexteHTML().Texte();
    EXPECT_EQ(h.find("<TD ROWSPAN=\"2\""), std::string::npos) << "no header rows";
    EXPECT_NE(h.find("<TD COLSPAN=\"2\" class=\"a\" bgcolor=\"#FFFFFF\">\r\nx\r\n"), std::string::npos);
    // Searched with its line ends, since a lone "B" could match elsewhere in the markup.
    for (const char *absent : {"hidden", "covered", "b2", "d2", "d3", ">\r\nB\r\n"})
        EXPECT_EQ(h.find(absent), std::string::npos) << absent;
    EXPECT_NE(h.find("<TD ROWSPAN=\"3\" class=\"d\">\r\nd1\r\n"), std::string::npos);
    for (const char *present : {"a2", "c2", "a3", "c3"})
        EXPECT_NE(h.find(std::string("\r\n") + present + "\r\n"), std::string::npos) << present;
    // Every row but the last ends with the row-end cell; the filler row has one cell per visible column.
    size_t fins = 0;
    for (size_t p = h.find("<TD WIDTH=\"1\" class=\"fin\">"); p != std::string::npos;
         p = h.find("<TD WIDTH=\"1\" class=\"fin\">", p + 1))
        ++fins;
    // Rows 1 and 2 get their end cell when the next row wraps, row 3 when the filler row starts;
    // the filler row itself has none.
    EXPECT_EQ(fins, 3u);
    size_t remplissage = 0;
    for (size_t p = h.find("class=\"fintableau\""); p != std::string::npos; p = h.find("class=\"fintableau\"", p + 1))
        ++remplissage;
    // One for each of A, C and D; B is hidden.
    EXPECT_EQ(remplissage, 3u);
}

TEST(BulletinHTML, CellAttributesTextsAndTheRestOfARow)
{
    TBulletinHTML t;
    t.DebuterTableau("", "", "", 0, true, "", "");
    t.AjouterCellule("A", "0", "", true, "", 0);
    t.AjouterCellule("B", "0", "", true, "", 0);
    t.AjouterCellule("C", "0", "", true, "", 0);
    // The extra attribute starts with a space because it is added to the tag unchanged.
    t.AjouterCelluleDonnee("a", 1, 1, "", "12", "k", "", false, " onclick=\"f()\"");
    t.AjouterTexte("ligne 1", "");
    t.AjouterTexte("ligne 2", "gras");
    t.TerminerTexte(0, "k");
    // Two of the three columns are filled, so one visible column is left to cover.
    t.AjouterCelluleFinDeLigne("reste", "r");
    const std::string h = t.TexteHTML().Texte();
    EXPECT_NE(h.find("<TD WIDTH=\"\" HEIGHT=\"12\" class=\"k\" onclick=\"f()\">\r\na\r\n"), std::string::npos)
        << "1 writes no span, an empty width an empty WIDTH";
    EXPECT_NE(h.find("<TD class=\"k\">\r\nligne 1\r\n<BR>\r\n<FONT Class=\"gras\">ligne 2</FONT>\r\n</TD>"),
              std::string::npos);
    EXPECT_NE(h.find("<TD class=\"r\">\r\nreste\r\n"), std::string::npos) << "one column left: no COLSPAN";
}

// Statements have more than 99 columns.
TEST(BulletinHTML, AnyNumberOfColumns)
{
    TBulletinHTML t;
    t.DebuterTableau("", "", "", 0, true, "", "");
    for (int c = 1; c <= 150; ++c)
        t.AjouterCellule("h" + NombreHtml(c), "0", "", true, "", 0);
    // 300 values over 150 columns: the wrap falls between v150 and v151, and nothing wraps after
    // v300 because no further cell comes.
    for (int c = 1; c <= 300; ++c)
        t.AjouterCelluleSimple("v" + NombreHtml(c), 0, "");
    t.TerminerTableau();
    EXPECT_EQ(t.NombreColonnesVisibles(), 150u);
    const std::string h = t.TexteHTML().Texte();
    EXPECT_NE(h.find("\r\nv150\r\n</TD>\r\n</TR>\r\n<TR>\r\n<TD>\r\nv151\r\n"), std::string::npos);
    EXPECT_NE(h.find("\r\nv300\r\n</TD>\r\n</TR>\r\n</TABLE>"), std::string::npos);
}

// Sizes, colours and style values come from layouts and settings: they keep
// only the characters such a value holds, whatever they held.
TEST(BulletinHTML, SizesColoursAndStyleValuesCannotCarryMarkup)
{
    TBulletinHTML t;
    t.DebuterTableau("100%\" onmouseover=\"x", "", "", 0, false, "", "");
    t.AjouterCellule("A", "0", "", true, "", 0);
    // Height is given before width here, while the tag writes WIDTH first.
    t.AjouterCelluleDimensionnee("a", 0, "", "12\"><script>", "3", "#FFF\" onclick=\"y");
    const std::string h = t.TexteHTML().Texte();
    // The quotes and the equals sign are dropped and the other characters kept, so the whole text
    // stays inside one attribute value.
    EXPECT_NE(h.find("WIDTH=\"100% onmouseoverx\">"), std::string::npos) << h;
    EXPECT_NE(h.find("<TD WIDTH=\"3\" HEIGHT=\"12script\" bgcolor=\"#FFF onclicky\">"), std::string::npos) << h;

    TStyleHTML s(false, false);
    s.OuvrirClasse("Police");
    s.AjouterPropriete("font-family", "Arial;}</style><script>alert(1)</script>");
    s.FermerClasse();
    // Semicolon, braces, angle brackets, slash and parentheses are dropped, and the value is
    // lower-cased; the class name keeps its case.
    EXPECT_EQ(s.TexteFeuilleDeStyle().Texte(), ".Police\r\n{\r\nfont-family:arialstylescriptalert1script;\r\n}\r\n");
}

TEST(BulletinHTML, Colours)
{
    EXPECT_EQ(CouleurHTML(0x0000FF), "#FF0000");
    // The low byte 56 is the red part and comes first.
    EXPECT_EQ(CouleurHTML(0x00123456), "#563412");
}

TEST(StyleHTML, PlainRules)
{
    TStyleHTML s(false, false);
    s.OuvrirClasse("Titre");
    s.AjouterPropriete("COLOR", "Red");
    s.FermerClasse();
    EXPECT_EQ(s.TexteFeuilleDeStyle().Texte(), ".Titre\r\n{\r\ncolor:red;\r\n}\r\n");
    EXPECT_EQ(s.NomClasse("Titre").Texte(), "Titre");
}

TEST(StyleHTML, GroupedWithShortNames)
{
    TStyleHTML s(true, true);
    // Without declarations no block is opened, so none is closed.
    EXPECT_EQ(s.TexteFeuilleDeStyle().Texte(), "");
    s.OuvrirClasse("Premier");
    s.AjouterPropriete("color", "red");
    s.AjouterPropriete("font-weight", "bold");
    s.FermerClasse();
    s.OuvrirClasse("Second");
    s.AjouterPropriete("COLOR", "RED");
    s.FermerClasse();
    // "COLOR" and "RED" are lower-cased first, so they match the existing "color:red", whose list
    // grows from ".a" to ".a,.b". The shorter list ".a" sorts first.
    EXPECT_EQ(Lignes(s.TexteFeuilleDeStyle().Texte()),
              (std::vector<std::string>{".a", "{", "font-weight:bold;", "}", ".a,.b", "{", "color:red;", "}"}));
    EXPECT_EQ(s.NomClasse("premier").Texte(), "a");
    // Finds the existing name and uses up no number, so the classes added below start at the
    // third.
    s.OuvrirClasse("PREMIER");
    s.FermerClasse();
    EXPECT_EQ(s.NomClasse("Second").Texte(), "b") << "a class opened again keeps its name";

    // Long selector lists are not cut.
    for (int i = 0; i < 100; ++i) {
        s.OuvrirClasse("c" + NombreHtml(i));
        s.AjouterPropriete("margin", "0");
        s.FermerClasse();
    }
    const std::string feuille = s.TexteFeuilleDeStyle().Texte();
    // The hundred classes take numbers 3 to 102, so the last is "cx". Finding it right before the
    // opening brace shows that the list runs to its end.
    EXPECT_NE(feuille.find(",." + TStyleHTML::NomCourt(102) + "\r\n{\r\nmargin:0;"), std::string::npos);
    EXPECT_EQ(TStyleHTML::NomCourt(26), "z");
    EXPECT_EQ(TStyleHTML::NomCourt(27), "aa");
    EXPECT_EQ(TStyleHTML::NomCourt(52), "az");
    EXPECT_EQ(TStyleHTML::NomCourt(53), "ba");
    // 26 names of one letter and 676 of two make 702, so 703 is the first of three.
    EXPECT_EQ(TStyleHTML::NomCourt(703), "aaa");
}

} // namespace
