/*
 * Tests the web-file catalogue in two settings: filled by RemplirDeclarationsFichierjs over the
 * wwwroot folder under VARENTO_BIN, and filled by hand over a temporary folder. The first setting
 * checks what short names give, then compares files with their declared digests. The second
 * follows a few rows through replacement, accepted paths and the altered and missing lists; its
 * steps run in order, since each one counts on the rows left by those before it.
 */
#include "http/door/VclInternetGestionFichierJS.h"

#include "foundation/Collation.h"
#include "foundation/Fichiers.h"
#include "http/kit/CryptageInternet.h"
#include "http/door/KelHttpDeclarationFichierjs.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

namespace {

TEST(GestionFichierjs, TagsAndNamesOfTheDeclaredFiles)
{
    TGestionFichierjs catalogue(std::string(VARENTO_BIN) + "/wwwroot/");
    RemplirDeclarationsFichierjs(catalogue);
    EXPECT_EQ(NombreDeclarationsFichiersjs, 117u);
    EXPECT_EQ(catalogue.BaliseScript("DiversScript_AES", true),
              "<script src=\"divers/javascript/DiversScript_AES-1.5.2.1.js\"></script>");
    // Without the tag the result is the bare served name, version included.
    EXPECT_EQ(catalogue.BaliseScript("DiversScript_AES", false), "divers/javascript/DiversScript_AES-1.5.2.1.js");
    // The short name is matched with its case, and a name that finds no row gives an empty text,
    // not a tag with an empty address.
    EXPECT_EQ(catalogue.BaliseScript("diversscript_aes", true), "");
    EXPECT_EQ(catalogue.BaliseScript("Inconnu", true), "");
    EXPECT_EQ(catalogue.BaliseFeuilleDeStyle("ParentStyle", true),
              "<link rel=stylesheet type=\"text/css\" href=\"parent/css/ParentStyle-1.9.css\">");
    EXPECT_EQ(catalogue.NomFichier("logo"), "images/logo.gif");
    EXPECT_EQ(catalogue.NomFichier("robots"), "robots.txt");
    EXPECT_EQ(catalogue.NomFichier("favicon"), "favicon.ico");
}

// Every file delivered with the program is there, beside the programs,
// under its served name and with the digest the build wrote.
TEST(GestionFichierjs, DeliveredFilesAreIntact)
{
    TGestionFichierjs catalogue(std::string(VARENTO_BIN) + "/wwwroot/");
    RemplirDeclarationsFichierjs(catalogue);
    EXPECT_EQ(catalogue.FichiersAlteres(GenreFichierStatique), "");
    size_t livres = 0;
    for (const TypeEnregistrementFichierWeb &ligne : catalogue.Lignes()) {
        // With an empty digest there is nothing to compare, so the row does not count as
        // delivered.
        if (ligne.Empreinte.empty())
            continue;
        ++livres;
        // Computed again from the source tree, by the unversioned path: the declared digest must
        // fit the source file as well as the served copy.
        EXPECT_EQ(MinusculesLatin1(CalculerMD5Fichier(std::string(VARENTO_RACINE) + "/wwwroot/" + ligne.Chemin)),
                  ligne.Empreinte)
            << ligne.Chemin;
        EXPECT_EQ(catalogue.FichiersManquants(GenreFichierStatique).find(ligne.NomVersion), std::string::npos);
    }
    // Without this floor the test would pass on a catalogue whose rows all lack a digest, the loop
    // having compared nothing.
    EXPECT_GE(livres, 5u);
}

TEST(GestionFichierjs, RowsAcceptedPathsAndChecks)
{
    RepertoireTemporaire repertoire;
    ASSERT_TRUE(CreerArborescence(repertoire / "divers/css"));
    // Written under the served name only: no Style.css exists, so the digest expected below can
    // only come from Style-2.css.
    ASSERT_TRUE(EcrireFichierSur(repertoire / "divers/css/Style-2.css", "body {}"));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "robots.txt", "User-agent: *"));
    TGestionFichierjs catalogue(repertoire.Chemin());
    catalogue.AjouterRequete(MethodeGet, "parent");
    catalogue.AjouterRequete(MethodeGet, "parent");
    catalogue.AjouterRequete(MethodePost, "parent");
    catalogue.AjouterFichier("robots.txt", "", GenreFichierStatique, "");
    // Three keyword calls give two rows, as the repeated GET is dropped while POST counts apart.
    EXPECT_EQ(catalogue.ListeCheminsAcceptes(), "GET/parent#POST/parent#GET/robots.txt#");

    // Without a digest, the digest of the file of the catalogue's folder, in small letters.
    catalogue.AjouterFichier("divers\\css\\Style.css", "divers\\css\\Style-2.css", GenreFichierStatique, "");
    EXPECT_EQ(catalogue.Lignes().back().Chemin, "divers/css/Style.css");
    EXPECT_EQ(catalogue.Lignes().back().Empreinte, MD5Texte("body {}"));
    EXPECT_EQ(catalogue.FichiersAlteres(GenreFichierStatique), "");

    // The same path again replaces its row.
    catalogue.AjouterFichier("divers/css/style.css", "divers/css/Style-2.css", GenreFichierStatique, MD5Texte("x"));
    // Two keywords, robots.txt and one style sheet make four: style.css took the place of
    // Style.css.
    EXPECT_EQ(catalogue.Lignes().size(), 4u);
    // The file still holds "body {}", so the digest of "x" marks it as altered.
    EXPECT_EQ(catalogue.FichiersAlteres(GenreFichierStatique), "divers/css/Style-2.css");
    catalogue.AjouterFichier("images/logo.gif", "", GenreFichierStatique, MD5Texte("gif"));
    EXPECT_EQ(catalogue.FichiersManquants(GenreFichierStatique), "images/logo.gif");
    EXPECT_EQ(catalogue.FichiersAlteres(GenreFichierStatique), "divers/css/Style-2.css") << "missing is not altered";

    catalogue.AjouterFichier("LISEZMOI", "", GenreFichierStatique, "");
    EXPECT_EQ(catalogue.Lignes().back().Nom, "") << "a path without a dot has no short name";
    EXPECT_EQ(catalogue.FichiersServis().at("robots.txt"), repertoire / "robots.txt");
    // A keyword row has no file behind it, so it stays out of the served map.
    EXPECT_EQ(catalogue.FichiersServis().count("parent"), 0u);
}

} // namespace
