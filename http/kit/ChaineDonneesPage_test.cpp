// The page data writer: a typed text goes in whole, escaped so that no
// separator is left in it, and the scripts read it back as typed; a value
// is read back whole, by the server's readers and by the scripts'.
#include "http/kit/ChaineDonneesPage.h"

#include "foundation/Fichiers.h"
#include "http/kit/CryptageInternet.h"
#include "http/kit/KelHttpChaine.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// What the program prints, run by node on DiversScript.js (its first
// argument) and a file of the lines given (its second); empty (the test
// failed) when node fails.
std::string SortieScript(const std::string &programme, const std::string &lignes)
{
    RepertoireTemporaire repertoire;
    EXPECT_TRUE(EcrireFichierSur(repertoire / "lire.js", programme));
    EXPECT_TRUE(EcrireFichierSur(repertoire / "textes", lignes));
    const std::string commande = std::string("node '") + (repertoire / "lire.js") + "' '" + VARENTO_RACINE +
                                 "/wwwroot/divers/javascript/DiversScript.js' '" + (repertoire / "textes") + "' > '" +
                                 (repertoire / "sortie") + "' 2>&1";
    const int code = std::system(commande.c_str());
    std::string sortie;
    LireFichier(repertoire / "sortie", sortie);
    EXPECT_EQ(code, 0) << sortie;
    return code == 0 ? sortie : std::string();
}

// A typed text between two fields of a record of a list, written whole:
// no separator of the data texts (nor of the writer's own, "+") is left
// in it, the server's reader takes it as one field, and the scripts read
// it back as typed (the field, then TexteSaisiDonnees). Every separator
// alone, inside, at the ends, doubled, the escape itself and a text that
// looks escaped, line breaks, and every byte.
TEST(ChaineDonneesPage, ATypedTextIsCarriedWholeAndReadBackAsTyped)
{
    std::string octets;
    for (int c = 1; c < 256; ++c)
        octets += static_cast<char>(c);
    const std::vector<std::string> textes = {
        "5 \xB5g svp", "oui\xA7|non", "a@\xA3" "b", "^%", "x^%y^%", "\xB5$\xB5$", "?#?#?", "x?#", "#?y", "/#/",
        "$*", "!#!#", "*", "a*b", "5*3 +2", "06^*%86", "+", "\\", "\\B5", "a\\", "\\4", "Bon travail.\r\nContinuez.",
        "\t\"'<script>&amp;%41", "", octets,
    };
    std::string lignes;
    for (const std::string &t : textes) {
        TChaineDonneesPage d({SeparateurListe, SeparateurEnregistrement, SeparateurChamp, "+"});
        d.Champ("avant", SeparateurChamp).ChampSaisi(t, SeparateurChamp).Champ("apres", SeparateurEnregistrement);
        std::string_view texte = d.Texte();
        std::string avant, saisi, apres;
        ASSERT_TRUE(ExtraireChaine(texte, SeparateurChamp, avant) && ExtraireChaine(texte, SeparateurChamp, saisi) &&
                    ExtraireChaine(texte, SeparateurEnregistrement, apres));
        EXPECT_EQ(avant + "|" + apres, "avant|apres") << t;
        EXPECT_TRUE(texte.empty()) << t;
        EXPECT_EQ(SansSeparateursDonnees(saisi), saisi) << t;
        EXPECT_EQ(saisi.find('+'), std::string::npos) << t;
        lignes += TexteVersHexa(d.Texte()) + "\n";
    }

    const std::string programme =
        "'use strict';\n"
        "const fs = require('fs');\n"
        "const D = require(process.argv[2]);\n"
        "const hexa = (t) => Buffer.from(t, 'latin1').toString('hex').toUpperCase();\n"
        "for (const ligne of fs.readFileSync(process.argv[3], 'latin1').split('\\n')) {\n"
        "  if (ligne === '') continue;\n"
        "  const L = new D.LecteurDonnees(Buffer.from(ligne, 'hex').toString('latin1'));\n"
        "  L.Champ(D.SeparateurChamp);\n"
        "  console.log(hexa(D.TexteSaisiDonnees(L.Champ(D.SeparateurChamp))) + '.');\n"
        "}\n";
    std::istringstream flux(SortieScript(programme, lignes));
    for (const std::string &t : textes) {
        std::string ligne;
        ASSERT_TRUE(std::getline(flux, ligne));
        EXPECT_EQ(ligne, TexteVersHexa(t) + ".") << t;
    }
}

// A value that ends with the first characters of its separator ("x?#"
// then "?#?", "x^" then "^%"), or begins with its last ones, for each
// separator of the data texts and of the posts, written by the writer, is
// read back whole: by the server's readers (a string, a view) and by the
// scripts' (DiversScript.js under node: field by field, the items of a
// closed list, a list cut as split cuts it). A separator that overlaps
// itself ("?#?" after "?#", "/#/" after "/#") cannot tell "x?#" then "y"
// from "x" then "#?y": a value there never begins with "#?" (the items of
// those lists begin with a code or a number), and that case is left out.
TEST(ChaineDonneesPage, AValueEndingWithTheStartOfItsSeparatorIsReadBackWhole)
{
    const std::string separateurs[] = {"?#?", "/#/", "\xB5$", "$*", "^%", "\xA7|", "@\xA3", "!#"};
    struct Cas {
        std::string Separateur;
        std::vector<std::string> Valeurs;
        std::string Texte;
    };
    std::vector<Cas> cas;
    for (const std::string &s : separateurs)
        for (size_t n = 1; n < s.size(); ++n) {
            const std::string debut = s.substr(0, n), fin = s.substr(n);
            cas.push_back({s, {"x" + debut, "y", debut, "", "z" + debut}, ""});
            // Beginning with its last characters, where that does not make an occurrence of its own.
            if ((s + fin).find(s, 1) >= s.size())
                cas.push_back({s, {"a", fin + "b", fin}, ""});
        }
    std::string lignes;
    for (Cas &c : cas) {
        TChaineDonneesPage d({c.Separateur});
        for (const std::string &v : c.Valeurs)
            d.Champ(v);
        c.Texte = d.Texte();
        std::string attendu;
        for (const std::string &v : c.Valeurs)
            attendu += v + c.Separateur;
        ASSERT_EQ(c.Texte, attendu) << "the writer keeps the values: " << c.Texte;
        lignes += TexteVersHexa(c.Separateur) + " " + TexteVersHexa(c.Texte) + "\n";

        // The server's readers.
        std::string texte = c.Texte;
        std::string_view vue = c.Texte;
        for (const std::string &v : c.Valeurs) {
            std::string champ, champVue;
            ExtraireChamp(texte, c.Separateur, champ);
            ExtraireChamp(vue, c.Separateur, champVue);
            EXPECT_EQ(champ, v) << c.Texte;
            EXPECT_EQ(champVue, v) << c.Texte;
        }
        EXPECT_TRUE(texte.empty() && vue.empty()) << c.Texte;
    }

    // The scripts' readers: for each text, the fields of each reader, in
    // hexadecimal, "," between fields, " " between readers.
    const std::string programme =
        "'use strict';\n"
        "const fs = require('fs');\n"
        "const D = require(process.argv[2]);\n"
        "const hexa = (t) => Buffer.from(t, 'latin1').toString('hex').toUpperCase();\n"
        "const deHexa = (h) => Buffer.from(h, 'hex').toString('latin1');\n"
        "for (const ligne of fs.readFileSync(process.argv[3], 'latin1').split('\\n')) {\n"
        "  if (ligne === '') continue;\n"
        "  const [s, t] = ligne.split(' ').map(deHexa);\n"
        "  const L = new D.LecteurDonnees(t), lus = [];\n"
        "  while (!L.Vide()) lus.push(L.Champ(s));\n"
        "  console.log([lus, D.ChampsTermines(t, s), D.CouperDonnees(t, s).slice(0, -1)]\n"
        "    .map((x) => x.map(hexa).join(',')).join(' '));\n"
        "}\n";
    std::istringstream flux(SortieScript(programme, lignes));
    for (const Cas &c : cas) {
        std::string attendu;
        for (size_t i = 0; i < c.Valeurs.size(); ++i)
            attendu += (i > 0 ? "," : "") + TexteVersHexa(c.Valeurs[i]);
        std::string ligne;
        ASSERT_TRUE(std::getline(flux, ligne));
        EXPECT_EQ(ligne, attendu + " " + attendu + " " + attendu) << c.Texte;
    }
}

} // namespace
