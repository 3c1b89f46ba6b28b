// Test helpers of the composed pages: the inline scripts of a page, parsed
// or run by node as a browser would find them.
#pragma once

#include "foundation/Fichiers.h"
#include "foundation/Traduc.h"
#include "http/EncodeursPage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "pages/PagesWeb.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace aide_pages {

inline bool Contient(const std::string &texte, const std::string &motif) { return texte.find(motif) != std::string::npos; }

// The context the dispatcher gives a page of the space (no ring, the
// site's settings and catalogue of the process).
inline TContextePage ContextePage(uint8_t espace, uint8_t genre, uint32_t contexte, uint32_t session)
{
    TContextePage c;
    c.Espace = espace;
    c.Genre = genre;
    c.Contexte = contexte;
    c.Session = session;
    c.Adresse = "192.0.2.10";
    return c;
}

// The answer of a page as the program gives it: the pages registered as
// the program registers them, the registered composer with the context,
// the result turned into the page by the dispatcher.
inline std::string Repondre(TPageEnregistree TComposeursPages::*page, TContextePage contexte, bool cleSuivante = true)
{
    EnregistrerPagesWeb();
    std::string motif;
    return RepondrePage(ComposeursPages().*page, contexte, cleSuivante, motif);
}
inline std::string RepondreCadre(TContextePage contexte)
{
    EnregistrerPagesWeb();
    std::string motif;
    return RepondrePage(ComposeursPages().Cadre[contexte.Genre], contexte, true, motif);
}

// The text of every inline script element of a page (those with a source
// are left out).
inline std::vector<std::string> ScriptsEnLigne(const std::string &page)
{
    std::vector<std::string> scripts;
    for (size_t p = page.find("<script"); p != std::string::npos; p = page.find("<script", p + 1)) {
        const size_t finBalise = page.find('>', p);
        const size_t fin = page.find("</script>", finBalise);
        if (finBalise == std::string::npos || fin == std::string::npos)
            break;
        if (page.substr(p, finBalise - p).find(" src=") == std::string::npos)
            scripts.push_back(page.substr(finBalise + 1, fin - finBalise - 1));
        p = fin;
    }
    return scripts;
}

// Runs a node program (Latin-1 text) and answers what it printed (Latin-1);
// `code` receives its exit code.
inline std::string ExecuterNode(const std::string &programme, int &code)
{
    RepertoireTemporaire repertoire;
    const std::string fichier = repertoire / "page.js";
    const std::string sortie = repertoire / "sortie";
    EXPECT_TRUE(EcrireFichierSur(fichier, Latin1VersUtf8(programme)));
    code = std::system(("node '" + fichier + "' > '" + sortie + "' 2>&1").c_str());
    std::string texte;
    LireFichier(sortie, texte);
    return Utf8VersLatin1(texte);
}

// Every inline script of the page is a well-formed script.
inline void VerifierScriptsPage(const std::string &page)
{
    std::string programme = "let echecs = 0;\n";
    for (const std::string &s : ScriptsEnLigne(page))
        programme += "try { new Function(\"" + jsString(s) + "\"); } catch (e) { echecs++; console.log(e.message); }\n";
    programme += "process.exit(echecs);\n";
    int code = -1;
    const std::string sortie = ExecuterNode(programme, code);
    EXPECT_EQ(code, 0) << sortie << page;
}

// The arguments of every Accueil_Initialisation call the pages' scripts
// make, each as "version|message".
inline std::vector<std::string> AppelsAccueil(const std::string &pages)
{
    std::string programme = "globalThis.window = { history: { forward: function () {} } };\n"
                            "globalThis.Accueil_Initialisation = function (v, m) {\n"
                            "  console.log(Buffer.from(v + '|' + m, 'latin1').toString('hex'));\n"
                            "};\n";
    for (const std::string &s : ScriptsEnLigne(pages))
        programme += "try { (new Function(\"" + jsString(s) + "\"))(); } catch (e) { console.log('!' + e.message); }\n";
    int code = -1;
    const std::string sortie = ExecuterNode(programme, code);
    std::vector<std::string> appels;
    size_t debut = 0;
    for (size_t fin; (fin = sortie.find('\n', debut)) != std::string::npos; debut = fin + 1) {
        const std::string ligne = sortie.substr(debut, fin - debut);
        if (ligne.find_first_not_of("0123456789abcdef") != std::string::npos) {
            appels.push_back(ligne); // an error of the script
            continue;
        }
        std::string appel;
        for (size_t i = 0; i + 1 < ligne.size(); i += 2)
            appel += static_cast<char>(std::stoi(ligne.substr(i, 2), nullptr, 16));
        appels.push_back(appel);
    }
    return appels;
}

} // namespace aide_pages
