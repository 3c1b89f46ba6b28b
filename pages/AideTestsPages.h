// Test helpers of the composed pages: the inline scripts of a page, parsed
// or run by node as a browser would find them.
#pragma once

#include "foundation/Fichiers.h"
#include "foundation/Traduc.h"
#include "http/kit/EncodeursPage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "pages/PagesWeb.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <cstdio>
#include <sys/wait.h>
#include <string>
#include <vector>

namespace aide_pages {

inline bool Contient(const std::string &texte, const std::string &motif) { return texte.find(motif) != std::string::npos; }

// The record number of the first record of the table, in record order,
// that `garder` keeps; 0 when none.
template <class Table, class Garder> uint32_t PremierEnregistrement(Garder garder)
{
    uint32_t trouve = 0;
    Table::Parcourir([&] {
        if (garder(Table::Courant()))
            trouve = Table::Numero();
        return trouve != 0;
    });
    return trouve;
}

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

// What follows the last "^%" of a data text read back: the filling of the
// sealed text's last block, no item of the page.
inline std::string SansRemplissage(const std::string &texte)
{
    const size_t fin = texte.rfind("^%");
    return fin == std::string::npos ? std::string() : texte.substr(0, fin + 2);
}

// The data text the page's call of `fonction` hands its script (its second
// argument), read back with the session key, without the filling.
inline std::string DonneesDeLaPage(const std::string &page, const std::string &fonction, uint32_t session)
{
    const std::string appel = fonction + " ('";
    const size_t debut = page.find(appel);
    if (debut == std::string::npos)
        return "<pas d'appel>";
    const size_t cle = page.find("', '", debut);
    const size_t fin = cle == std::string::npos ? cle : page.find('\'', cle + 4);
    if (fin == std::string::npos)
        return "<appel illisible>";
    return SansRemplissage(
        DechiffrerDonneeSession(page.substr(cle + 4, fin - cle - 4), session, false, ModeDonneeSignee));
}

// The fields of a text cut by a separator (the text after the last one too).
inline std::vector<std::string> Decouper(const std::string &texte, const std::string &separateur)
{
    std::vector<std::string> champs;
    size_t debut = 0;
    for (size_t fin; (fin = texte.find(separateur, debut)) != std::string::npos; debut = fin + separateur.size())
        champs.push_back(texte.substr(debut, fin - debut));
    champs.push_back(texte.substr(debut));
    return champs;
}

// The hexadecimal text of a node program's output, as Latin-1 bytes.
inline std::string DeHexa(const std::string &hexa)
{
    std::string texte;
    for (size_t i = 0; i + 1 < hexa.size(); i += 2)
        texte += static_cast<char>(std::stoi(hexa.substr(i, 2), nullptr, 16));
    return texte;
}

// A composed page run as a browser runs it (testing/ExecuterPage.js): its
// delivered scripts, its inline scripts and its onload script, in a
// document that refuses markup and dialogs.
struct PageExecutee {
    int Code = -1;
    // The page keys handed to the connection frame.
    std::vector<std::string> Cles;
    // Each initialisation call: the function's name, then its arguments.
    std::vector<std::vector<std::string>> Appels;
    // The data texts of the detail calls, read back with the session key.
    std::vector<std::string> Donnees;
    // The forms the page submitted: each field by name, the action as "".
    std::vector<std::map<std::string, std::string>> Envois;
    // What the page shows, as text.
    std::string Texte;
    std::string Erreur;
    std::string Sortie;
};
// With `actions`, script code run in the page once loaded (the user's
// clicks and typing; needs the session key).
inline PageExecutee ExecuterPage(const std::string &page, const std::string &cleSession = std::string(),
                                 const std::string &actions = std::string())
{
    RepertoireTemporaire repertoire;
    const std::string fichier = repertoire / "page.htm", cle = repertoire / "cle", sortie = repertoire / "sortie";
    const std::string fichierActions = repertoire / "actions.js";
    EXPECT_TRUE(EcrireFichierSur(fichier, page));
    EXPECT_TRUE(EcrireFichierSur(cle, cleSession));
    EXPECT_TRUE(EcrireFichierSur(fichierActions, actions));
    PageExecutee p;
    const int code =
        std::system(("node '" + std::string(VARENTO_RACINE) + "/testing/ExecuterPage.js' '" + VARENTO_BIN +
                     "/wwwroot' '" + fichier + "' " + (cleSession.empty() ? std::string() : "'" + cle + "'") +
                     (actions.empty() ? std::string() : " '" + fichierActions + "'") + " > '" +
                     sortie + "' 2>&1")
                        .c_str());
    p.Code = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    LireFichier(sortie, p.Sortie);
    size_t debut = 0;
    for (size_t fin; (fin = p.Sortie.find('\n', debut)) != std::string::npos; debut = fin + 1) {
        std::vector<std::string> mots;
        const std::string ligne = p.Sortie.substr(debut, fin - debut);
        for (size_t a = 0, b; a <= ligne.size(); a = b + 1) {
            b = ligne.find(' ', a);
            if (b == std::string::npos)
                b = ligne.size();
            mots.push_back(ligne.substr(a, b - a));
        }
        if (mots.size() < 2)
            continue;
        if (mots[0] == "cle")
            p.Cles.push_back(DeHexa(mots[1]));
        else if (mots[0] == "donnees")
            p.Donnees.push_back(DeHexa(mots[1]));
        else if (mots[0] == "envoi")
            p.Envois.push_back({{"", DeHexa(mots[1])}});
        else if (mots[0] == "champ" && mots.size() > 2 && !p.Envois.empty())
            p.Envois.back()[DeHexa(mots[1])] = DeHexa(mots[2]);
        else if (mots[0] == "texte")
            p.Texte = DeHexa(mots[1]);
        else if (mots[0] == "erreur")
            p.Erreur = DeHexa(mots[1]);
        else if (mots[0] == "appel") {
            std::vector<std::string> appel;
            for (size_t i = 1; i < mots.size(); ++i)
                appel.push_back(DeHexa(mots[i]));
            p.Appels.push_back(appel);
        }
    }
    return p;
}

// What the script expression gives in the page once loaded (ExecuterPage),
// as text: what a field shows, what a script read; "(none)" and the page's
// error when it does not run.
inline std::string ValeurDansPage(const std::string &page, const std::string &cleSession, const std::string &expression)
{
    const PageExecutee p = ExecuterPage(page, cleSession,
                                        "document.body.appendChild(document.createTextNode('[[' + (" + expression +
                                            ") + ']]'));\n");
    const size_t debut = p.Texte.find("[["), fin = p.Texte.find("]]", debut);
    return debut == std::string::npos || fin == std::string::npos ? "(none) " + p.Erreur
                                                                    : p.Texte.substr(debut + 2, fin - debut - 2);
}

// The fields of the first record of a data text, as the delivered reader
// (DiversScript.js) cuts them.
inline std::vector<std::string> ChampsLusParLeNavigateur(const std::string &texte, const std::string &separateurEnregistrement,
                                                          const std::string &separateurChamp)
{
    RepertoireTemporaire repertoire;
    const std::string fichier = repertoire / "texte";
    EXPECT_TRUE(EcrireFichierSur(fichier, texte));
    std::string programme = "const D = require('" + std::string(VARENTO_BIN) +
                            "/wwwroot/' + require('fs').readdirSync('" + VARENTO_BIN +
                            "/wwwroot/divers/javascript').filter(f => /^DiversScript-[0-9.]+\\.js$/.test(f) || f == 'DiversScript.js')"
                            ".map(f => 'divers/javascript/' + f)[0]);\n"
                            "const l = new D.LecteurDonnees(require('fs').readFileSync('" + fichier + "', 'latin1'));\n"
                            "const e = l.Champ('" + jsString(separateurEnregistrement) + "');\n"
                            "for (const c of D.ChampsDonnees(e, '" + jsString(separateurChamp) + "'))"
                            " console.log('=' + Buffer.from(c, 'latin1').toString('hex'));\n";
    int code = -1;
    const std::string sortie = ExecuterNode(programme, code);
    EXPECT_EQ(code, 0) << sortie;
    std::vector<std::string> champs;
    size_t debut = 0;
    for (size_t fin; (fin = sortie.find('\n', debut)) != std::string::npos; debut = fin + 1)
        if (sortie[debut] == '=')
            champs.push_back(DeHexa(sortie.substr(debut + 1, fin - debut - 1)));
    return champs;
}

// A page safe whatever the names it shows: every inline script parses,
// every script element that opens closes where the page closes it (no
// name's "</script>" ends one), no name's markup stands raw, and the page
// runs in the browser with no error, no dialog, no markup written (the run
// parses every inline script: one node process a page). The run is given
// back.
inline PageExecutee VerifierPageSure(const std::string &page, const std::string &cleSession = std::string())
{
    auto compter = [&page](const std::string &motif) {
        size_t n = 0;
        std::string minuscules = page;
        for (char &c : minuscules)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (size_t p = minuscules.find(motif); p != std::string::npos; p = minuscules.find(motif, p + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(compter("<script"), compter("</script>")) << page;
    EXPECT_EQ(compter("<img src=x"), 0u) << page;
    PageExecutee p = ExecuterPage(page, cleSession);
    EXPECT_EQ(p.Code, 0) << p.Erreur << "\n" << p.Sortie << "\n" << page;
    return p;
}

} // namespace aide_pages
