/*
 * Builds tab menus through the public calls and checks the two texts they generate, the head
 * script and the page body. Each test sets a few fields, composes both texts and looks for exact
 * fragments in them, then hands them to VerifierScripts, which has node parse the scripts. Most of
 * the expectations rest on the rows that MenuParents adds, so a change there shifts numbers and
 * indexes in several tests. The node program must be on the command path.
 */
#include "http/kit/VCLOngletsHTML.h"

#include "foundation/Fichiers.h"
#include "foundation/Traduc.h"
#include "http/kit/EncodeursPage.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The search is byte for byte: spaces, letter case and the \r\n line ends of a fragment all count.
bool Contient(const std::string &texte, const std::string &motif) { return texte.find(motif) != std::string::npos; }

// The scripts of a text, each parsed by node.
void VerifierScripts(const std::string &script, const std::string &corps)
{
    // new Function compiles a text without running it, so the scripts may call browser functions
    // that node lacks; only their syntax is judged.
    RepertoireTemporaire repertoire;
    std::vector<std::string> scripts = {script};
    // The 8 is the length of the opening tag. For "<script>a;</script>" at p = 0 the closing tag
    // is at 10, so 10 - 0 - 8 = 2 characters are kept. The cut ends at the first closing tag, as
    // in a browser, so a value that let one through would leave a broken script.
    for (size_t p = corps.find("<script>"); p != std::string::npos; p = corps.find("<script>", p + 1))
        scripts.push_back(corps.substr(p + 8, corps.find("</script>", p) - p - 8));
    std::string programme = "let echecs = 0;\n";
    for (const std::string &s : scripts)
        programme += "try { new Function(\"" + jsString(s) + "\"); } catch (e) { echecs++; console.log(e.message); }\n";
    // The exit code is the number of scripts that failed to parse, hence the comparison with 0
    // below.
    programme += "process.exit(echecs);\n";
    const std::string fichier = repertoire / "scripts.js";
    // The generated texts are Latin-1, while node reads its source as UTF-8. A failed ASSERT
    // leaves this helper only, not the test that called it.
    ASSERT_TRUE(EcrireFichierSur(fichier, Latin1VersUtf8(programme)));
    EXPECT_EQ(std::system(("node '" + fichier + "'").c_str()), 0) << script << corps;
}

// Leaves six rows: infos, accueil, menus, notes, releve and vide, at indexes 0 to 5. The refused
// entries each stand where a wrong numbering would show: agenda between two kept sub-tabs, cache
// between two visible tabs, rien as the only sub-tab of its tab.
TMenuJavascript MenuParents()
{
    TMenuJavascript m;
    m.AjouterOnglet(true, "infos", "Informations", "#9966FF", "#ccccff", 160, 30);
    m.AjouterSousOnglet(true, "accueil", "Accueil", "#9966FF", "#ccccff", "date", 80, 0, true);
    m.AjouterSousOnglet(false, "agenda", "Agenda", "#9966FF", "#ccccff", "date", 80, 0, false);
    m.AjouterSousOnglet(true, "menus", "Menus \xe9t\xe9", "#9966FF", "#ccccff", "date", 80, 0, false);
    m.AjouterOnglet(false, "cache", "Cach\xe9", "#000000", "#000000", 160, 30);
    m.AjouterSousOnglet(true, "perdu", "Perdu", "#000000", "#000000", "date", 80, 0, false);
    m.AjouterOnglet(true, "notes", "Notes", "#009966", "#99CC99", 160, 30);
    m.AjouterSousOnglet(true, "releve", "Relev\xe9", "#009966", "#99CC99", "onglet", 90, 0, false);
    m.AjouterOnglet(true, "vide", "Vide", "#CC0000", "#CC9999", 160, 30);
    m.AjouterSousOnglet(false, "rien", "Rien", "#CC0000", "#CC9999", "date", 80, 0, false);
    m.FormNom = "FormPage";
    m.FormIdentification = "FormIdent";
    m.FormNomEntete = "FormEntete";
    m.FormAction = "aiguillageparent.htm";
    m.FormActionEntete = "reconstruireentete.htm";
    return m;
}

TEST(MenuJavascript, TabsSubTabsAndTheirNumbers)
{
    const TMenuJavascript m = MenuParents();
    EXPECT_EQ(m.NombreOnglets(), 3u);
    ASSERT_EQ(m.Lignes().size(), 6u);
    EXPECT_EQ(m.Lignes()[2].NomSousOnglet, "menus");
    EXPECT_EQ(m.Lignes()[2].SousOnglet, 2u) << "a refused sub-tab takes no number";
    EXPECT_EQ(m.Lignes()[3].NomOnglet, "notes");
    EXPECT_EQ(m.Lignes()[3].Onglet, 2u) << "an invisible tab takes no number and drops its sub-tabs";
    EXPECT_EQ(m.Lignes()[2].Libelle, "MENUS \xc9T\xc9");

    const std::string script = m.ComposerScript().Texte();
    // The first tab starts with state 1 and the others with 0, while each position starts at 1.
    EXPECT_TRUE(Contient(script, "etatinfos=1;\r\nposinfos=1;\r\netatnotes=0;\r\nposnotes=1;\r\netatvide=0;"));
    EXPECT_TRUE(Contient(script, "function sousongletvide (pos)\r\n{\r\nswitch(pos){\r\n}\r\n}\r\n"))
        << "a tab whose sub-tabs were all refused keeps an empty switch";
    EXPECT_TRUE(Contient(script, "case 2 : clickinfos_menus ();break;"));
    EXPECT_TRUE(Contient(script, "case 1 :\r\nchangeclass(\"btninfos_accueil\",\"hide\");"
                                 "changeclass(\"btninfos_menus\",\"hide\");break;\r\n"));
    EXPECT_TRUE(Contient(script, "Connexion.pagechargee = true;\r\n    infos(1);\r\n"));
    EXPECT_FALSE(Contient(script, "ChangerEtatConnexion")) << "no identification";
    EXPECT_TRUE(Contient(script, "function clicknotes_releve(){\r\nposnotes=1;"));
    EXPECT_TRUE(Contient(script, "document.FormPage.target=\"onglet\";\r\ndocument.FormPage.page.value=\"releve\";"));
    EXPECT_TRUE(Contient(script, " Onglet_ActiverOnglet (0);"));

    const std::string corps = m.ComposerCorps().Texte();
    EXPECT_TRUE(Contient(corps, "Onglet_ComposeOnglet (1,\"infos(posinfos)\",\"INFORMATIONS\", 160);"));
    // The same capital is the byte \xc9 in the stored row and an entity once in the body.
    EXPECT_TRUE(Contient(corps, "id=\"btninfos_menus\" class=\"hide\" onClick=\"clickinfos_menus()\">MENUS &Eacute;T&Eacute;</td>"));
    EXPECT_FALSE(Contient(corps, "btnvide_")) << "no cell for a refused sub-tab";
    EXPECT_FALSE(Contient(corps, "Onglet_ComposeIdentification"));
    VerifierScripts(script, corps);
}

TEST(MenuJavascript, IdentificationFields)
{
    TMenuJavascript m = MenuParents();
    m.AvecIdentification = true;
    m.AvecListeEleves = true;
    m.NumeroSession = 42;
    m.CleSessionPage = "ABC";
    m.TexteLogin = "Identifiant";
    const std::string script = m.ComposerScript().Texte();
    // Fields left unset still give empty quoted arguments, so the call keeps its six places.
    EXPECT_TRUE(Contient(script, "    Connexion.ChangerEtatConnexion ('0','42', 'ABC', '', '', '');"));
    EXPECT_TRUE(Contient(script, " if (Connexion.cle1==\"\")  { remplircombo(\"\");} else {remplircombo(\"\");};"));
    EXPECT_TRUE(Contient(script, "document.FormIdent.compte.readOnly = false;"));
    EXPECT_TRUE(Contient(script, "document.FormPage.select_combo.options[loop]=null;  document.FormPage.select_combo"));
    const std::string corps = m.ComposerCorps().Texte();
    EXPECT_TRUE(Contient(corps, "  Onglet_ComposeIdentification (\"Identifiant&nbsp;:\",\"Mot&nbsp;de&nbsp;passe&nbsp;:\");"));
    VerifierScripts(script, corps);
}

// Values from the base can hold anything: the scripts stay whole.
TEST(MenuJavascript, HostileValuesStayInsideTheirStrings)
{
    // The value joins both kinds of quote, a backslash, a closing script tag and a line break,
    // each able to end a string or a script early.
    TMenuJavascript m = MenuParents();
    m.AvecIdentification = true;
    const std::string hostile = "\"'\\</script><script>alert(1)</script><img src=x onerror=alert(1)>\r\n";
    m.NomEtablissement = hostile;
    m.TexteLogin = hostile;
    m.TitreENT = hostile;
    m.DerniereConnexion = hostile;
    m.CleConnexion = hostile;
    m.FormNom = "Form\");alert(1);//";
    m.AjouterOnglet(true, "x\");alert(1)", hostile, "red;background:url(x)", "#fff", 160, 30);
    m.AjouterSousOnglet(true, "y", hostile, "#000", "#fff", hostile, 80, 0, false);
    const std::string script = m.ComposerScript().Texte();
    const std::string corps = m.ComposerCorps().Texte();
    // The word alert may remain as plain text inside a string; what must not appear is the raw tag
    // beside it.
    for (const std::string &texte : {script, corps}) {
        EXPECT_FALSE(Contient(texte, "alert(1)</script>"));
        EXPECT_FALSE(Contient(texte, "<img src=x"));
        EXPECT_FALSE(Contient(texte, "url("));
    }
    // The searches above would miss a bare quote or line break; parsing catches those.
    VerifierScripts(script, corps);
}

TEST(MenuJavascript, AMenuWithoutTabsStillGivesAWellFormedScript)
{
    TMenuJavascript m;
    m.FormNom = "FormPage";
    const std::string script = m.ComposerScript().Texte();
    EXPECT_FALSE(Contient(script, " Onglet_ActiverOnglet (0);"));
    // With tabs, this line calls the first tab by name; without any, it would be a call with no
    // name before the bracket.
    EXPECT_FALSE(Contient(script, "    (0);"));
    m.AvecIdentification = true;
    m.FormIdentification = "FormIdent";
    m.FormNomEntete = "FormEntete";
    VerifierScripts(m.ComposerScript().Texte(), m.ComposerCorps().Texte());
    // An empty body holds no script tag, so only the head script composed before identification
    // was turned on is parsed.
    VerifierScripts(script, "");
}

} // namespace
