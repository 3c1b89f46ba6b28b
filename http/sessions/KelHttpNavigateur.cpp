/*
 * Recognises a visitor's browser from its user agent, decides whether a family of pages accepts
 * it, and composes the page that says so. AnalyserNavigateur turns the agent into a browser code,
 * a system code and a version; ComparerVersionNavigateur sets these against a table of minimum
 * versions built once on first use. ComposerPageNavigateurIncompatible takes that verdict to
 * choose the message, the lists of accepted browsers and, for a partly accepted one, a button to
 * go on. The table rows serve both the verdict and the lists, so a change to a row alters both.
 */
#include "http/sessions/KelHttpNavigateur.h"

#include "base/KelParametre.h"
#include "foundation/Notes.h"
#include "foundation/Version.h"
#include "http/kit/EncodeursPage.h"
#include "http/kit/KelHttpChaine.h"
#include "tables/KelPublicationSurInternet.h"

#include <array>
#include <charconv>
#include <vector>

namespace {

constexpr char FinLigne[] = "\r\n";
// The position in the list is the browser code, so the order must follow the codes; NomNavigateur
// gives an empty name past the end.
constexpr const char *NomsNavigateurs[] = {"",        "Internet Explorer", "Netscape", "Mozilla", "Firefox", "Safari",
                                           "Konqueror", "Omniweb",         "Opera",    "Icab",    "Aol"};
// The position is the system code. The first entry also serves codes past the end.
constexpr const char *NomsSystemes[] = {"Inconnu", "Windows", "Macintosh", "Unix", "Linux"};
// The text colour of the common page and the link colours of the three families.
constexpr char TexteCommune[] = "#CC6600";
// Read with the family number as index, after ComposerPageNavigateurIncompatible has brought
// larger numbers down to FamilleCommune.
constexpr const char *CouleursLien[] = {"#CC3300", "#9933FF", "#CC3300"};
constexpr char RemarqueMoteurs[] = "Chrome, Edge, Safari et les autres navigateurs de ces moteurs";

// One row says that, for a family and a system, a browser reaches Statut from VersionMinimale
// upwards. The first four fields form the key, so a browser may have one row for reserved access
// and another for complete access.
struct TypeNavigateurCompatible {
    uint8_t Famille;
    uint8_t Systeme;
    uint8_t Navigateur;
    uint8_t Statut;
    double VersionMinimale;
    std::string Adresse;  // the maker's download page, shown as a link; empty for none
    std::string Remarque; // shown after the entry; empty for none
};

// An older row before it is copied to each family. Statut is signed to leave room for the -1
// marker, and the text is a plain pointer so that the array can be constexpr.
struct LigneTable {
    uint8_t Systeme;
    uint8_t Navigateur;
    int8_t Statut; // -1: complete for the teachers and the common page, reserved for the parents
    double VersionMinimale;
    const char *Remarque;
};

constexpr int8_t StatutSelonFamille = -1;

// The older rows, as they have always been.
constexpr LigneTable LignesAnciennes[] = {
    {SystemeWindows, NavigateurInternetExplorer, StatutReserve, 5.5, ""},
    {SystemeWindows, NavigateurInternetExplorer, StatutComplet, 6.0, ""},
    {SystemeWindows, NavigateurNetscape, StatutSelonFamille, 7.2, ""},
    {SystemeWindows, NavigateurMozilla, StatutSelonFamille, 1.7, ""},
    {SystemeWindows, NavigateurFirefox, StatutSelonFamille, 1.0, ""},
    {SystemeMacintosh, NavigateurNetscape, StatutComplet, 7.2, "\xE0 partir de Mac OS 9"},
    {SystemeMacintosh, NavigateurSafari, StatutReserve, 1.0, ""},
    {SystemeLinux, NavigateurNetscape, StatutComplet, 7.2, ""},
};

// The browsers of today, on every system (an unrecognised one included:
// some mobile agents name no system the analysis knows).
constexpr double VersionMoteurMinimale = 537.36;
// Compared with the number after "firefox/", whereas the engine version above is compared with the
// number after "safari/", which is not the browser's own release number.
constexpr double VersionFirefoxMinimale = 78;
constexpr uint8_t SystemesActuels[] = {SystemeWindows, SystemeMacintosh, SystemeUnix, SystemeLinux, SystemeInconnu};

// Rows go in by family, older ones before those of today. That order settles which of two rows
// with the same key stays, and it is also the order in which ListeNavigateursCompatibles shows
// them.
std::vector<TypeNavigateurCompatible> CreerTableNavigateurs()
{
    std::vector<TypeNavigateurCompatible> table;
    auto ajouter = [&table](TypeNavigateurCompatible ligne) {
        for (const TypeNavigateurCompatible &l : table)
            if (l.Famille == ligne.Famille && l.Systeme == ligne.Systeme && l.Navigateur == ligne.Navigateur &&
                l.Statut == ligne.Statut)
                return; // the key is unique: the first row stays
        table.push_back(std::move(ligne));
    };
    // On Windows, the older Firefox row is complete from 1.0 for teachers, so the later complete
    // row from 78 has the same key and is dropped. For parents the older row is reserved, the keys
    // differ, and both stay.
    for (uint8_t famille : {FamilleCommune, FamilleProfesseurs, FamilleParents}) {
        for (const LigneTable &l : LignesAnciennes) {
            // The marker is settled per family here, so no row of the finished table carries -1.
            const uint8_t statut = l.Statut != StatutSelonFamille ? static_cast<uint8_t>(l.Statut)
                                   : famille == FamilleParents    ? uint8_t{StatutReserve}
                                                                  : uint8_t{StatutComplet};
            ajouter({famille, l.Systeme, l.Navigateur, statut, l.VersionMinimale, "", l.Remarque});
        }
        for (uint8_t systeme : SystemesActuels) {
            ajouter({famille, systeme, NavigateurSafari, StatutComplet, VersionMoteurMinimale, "", RemarqueMoteurs});
            ajouter({famille, systeme, NavigateurFirefox, StatutComplet, VersionFirefoxMinimale, "", ""});
        }
    }
    return table;
}

const std::vector<TypeNavigateurCompatible> &TableNavigateurs()
{
    // Built on the first call, then shared: later calls return a reference to the same constant
    // table, which lasts until the program ends.
    static const std::vector<TypeNavigateurCompatible> table = CreerTableNavigateurs();
    return table;
}

// Only A to Z change; accented bytes pass through untouched, whatever the locale. The length stays
// the same, so positions found in the result also hold in the source text.
std::string MinusculesAscii(std::string_view texte)
{
    std::string r(texte);
    for (char &c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// The 1-based position of the token, 0 when absent.
size_t Position(std::string_view texte, std::string_view jeton)
{
    // Adding 1 frees the value 0 to mean absent, since a token at the very start gives 1.
    const size_t p = texte.find(jeton);
    return p == std::string_view::npos ? 0 : p + 1;
}

// The families are numbered as the spaces of the colour theme.
static_assert(int{FamilleProfesseurs} == int{EspaceProfesseurs} && int{FamilleParents} == int{EspaceParents} &&
              int{FamilleCommune} == int{EspaceTiers});

// Any family other than the teachers gets the title of the parents' space, the common one
// included.
std::string TitreEspace(uint8_t famille) { return NomsEspace[famille == FamilleProfesseurs ? EspaceProfesseurs : EspaceParents]; }

} // namespace

std::string TexteVersion(double version)
{
    char tampon[64];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, version);
    std::string texte = erreur == std::errc() ? std::string(tampon, fin) : std::string("0");
    for (char &c : texte)
        if (c == '.')
            c = SeparateurDecimal();
    return texte;
}

// Tokens are sought in a lower-case copy, while info keeps the agent as received. Agents often
// name other browsers for compatibility, so the flags exclude one another before a version is read
// and a code chosen. An agent that matches nothing leaves with NavigateurAucun and SystemeInconnu.
TypeInfoNavigateur AnalyserNavigateur(std::string_view userAgent)
{
    TypeInfoNavigateur info;
    info.UserAgent = std::string(userAgent);
    const std::string u = MinusculesAscii(userAgent);
    auto contient = [&u](std::string_view jeton) { return u.find(jeton) != std::string::npos; };

    const bool safari = contient("safari");
    // Agents of the Safari engines also say "like Gecko", so the word alone does not prove the
    // Gecko engine.
    const bool gecko = contient("gecko") && !safari;
    const bool konqueror = contient("konqueror"), omniweb = contient("omniweb"), opera = contient("opera");
    const bool icab = contient("icab");
    // Opera can announce itself as MSIE, hence its exclusion.
    const bool ie = contient("msie") && !opera && !contient("webtv");
    const size_t positionGecko = Position(u, "gecko/");
    // True when the agent ends with "gecko/" and eight more characters, the usual build date. With
    // the token at position 50, its 14 characters end at 63, which is 50 + 13. A Firefox agent has
    // its own name after the date and fails this test.
    const bool mozilla = gecko && positionGecko != 0 && positionGecko + 13 == u.size();
    // A Gecko agent must name Netscape outright. Without Gecko, "mozilla" alone is enough,
    // provided none of the words used by other browsers that also say "mozilla" is present.
    const bool netscape = (gecko && contient("netscape")) ||
                          (!gecko && contient("mozilla") && !opera && !safari && !contient("spoofer") &&
                           !contient("compatible") && !contient("webtv") && !contient("hotjava "));
    const bool firefox = gecko && contient("firefox/");

    const bool windows = contient("win") && (contient("95") || contient("98") || contient("nt") ||
                                             contient("win32") || contient("32bit") || contient("xp"));
    const bool mac = contient("mac");
    const bool unix = contient("unix") || contient("sunos") || contient("bsd") || contient("x11");
    const bool linux = contient("linux");

    // decalage carries the start of the token to the character behind it: in "msie 6.0" the token
    // is at 1, and 1 + 5 = 6 is the position of the digit 6.
    auto nombreApres = [&u](std::string_view jeton, size_t decalage) {
        return LireNombreDepuis(u, Position(u, jeton) + decalage);
    };
    // The number wanted follows the first slash after "gecko/": in "gecko/20100101 firefox/115.0",
    // suite starts at the date and the slash found is the one before 115. When "gecko/" is absent,
    // the search starts five characters into the agent.
    if (gecko && !mozilla) {
        const std::string_view suite =
            positionGecko != 0 ? std::string_view(u).substr(positionGecko + 5) : std::string_view(u).substr(std::min<size_t>(5, u.size()));
        info.VersionNavigateur = LireNombreDepuis(suite, Position(suite, "/") + 1);
    } else if (mozilla) {
        // This agent ends with the date and has no name behind it, so the version comes from the
        // "rv:" mark.
        info.VersionNavigateur = nombreApres("rv:", 3);
    } else if (ie) {
        info.VersionNavigateur = nombreApres("msie ", 5);
    } else if (konqueror) {
        info.VersionNavigateur = nombreApres("konqueror/", 10);
    } else if (safari) {
        info.VersionNavigateur = nombreApres("safari/", 7);
    } else if (omniweb) {
        info.VersionNavigateur = nombreApres("omniweb/", 8);
    } else if (opera) {
        // The offset is one more than the length of "opera", to step over the slash or space that
        // follows; "icab" below works the same way.
        info.VersionNavigateur = nombreApres("opera", 6);
    } else if (icab) {
        info.VersionNavigateur = nombreApres("icab", 5);
    }

    // The order decides when several flags are true. Konqueror, Omniweb, Opera and Icab have no
    // branch here, although their version was read above, so they end as NavigateurAucun unless
    // one of these flags holds.
    info.Navigateur = safari     ? NavigateurSafari
                      : ie       ? NavigateurInternetExplorer
                      : mozilla  ? NavigateurMozilla
                      : netscape ? NavigateurNetscape
                      : firefox  ? NavigateurFirefox
                                 : NavigateurAucun;
    // Linux is tested before Unix because its agents often contain "x11" too, which sets the Unix
    // flag.
    info.Systeme = windows ? SystemeWindows : mac ? SystemeMacintosh : linux ? SystemeLinux : unix ? SystemeUnix : SystemeInconnu;
    return info;
}

// Returns 0 when there is no row, so a minimum of 0 in the table would pass for a missing row.
double VersionMinimaleNavigateur(const TypeInfoNavigateur &info, uint8_t famille, uint8_t statut)
{
    for (const TypeNavigateurCompatible &l : TableNavigateurs())
        if (l.Famille == famille && l.Systeme == info.Systeme && l.Navigateur == info.Navigateur && l.Statut == statut)
            return l.VersionMinimale;
    return 0;
}

// With both rows, as for Internet Explorer on Windows, 5.0 is refused, 5.5 is partly accepted and
// 6.0 fully, each minimum being included. With a reserved row alone the verdict never goes beyond
// partly accepted. Without a row, as for NavigateurAucun, the browser is refused.
uint8_t ComparerVersionNavigateur(const TypeInfoNavigateur &info, uint8_t famille)
{
    const double reserve = VersionMinimaleNavigateur(info, famille, StatutReserve);
    const double complet = VersionMinimaleNavigateur(info, famille, StatutComplet);
    const double v = info.VersionNavigateur;
    if (reserve == 0 && complet == 0)
        return NavigateurIncompatible;
    if (reserve == 0)
        return v < complet ? NavigateurIncompatible : NavigateurCompatible;
    if (complet == 0)
        return v < reserve ? NavigateurIncompatible : NavigateurCompatiblePartiellement;
    return v < reserve ? NavigateurIncompatible : v < complet ? NavigateurCompatiblePartiellement : NavigateurCompatible;
}

std::string ListeNavigateursCompatibles(uint8_t famille, uint8_t systeme, uint8_t statut, std::string_view titre)
{
    std::string texte;
    for (const TypeNavigateurCompatible &l : TableNavigateurs()) {
        if (l.Famille != famille || l.Systeme != systeme || l.Statut != statut)
            continue;
        // The table opens with the first matching row, so a list without a match stays an empty
        // string and the closing tags are left out as well.
        if (texte.empty())
            texte = std::string("<TABLE width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">") + FinLigne +
                    " <TR><TD class=\"Texte12 Gras\">" + html(titre) + "</TD></TR>" + FinLigne +
                    " <TR><TD class=\"Texte12\">" + FinLigne;
        const std::string nom = html(NomNavigateur(l.Navigateur));
        texte += "&nbsp;-&nbsp;";
        texte += l.Adresse.empty() ? nom : "<A HREF=\"" + html(l.Adresse) + "\" target=\"_blank\">" + nom + "</A>";
        texte += " version " + html(TexteVersion(l.VersionMinimale)) + " et suivantes";
        if (!l.Remarque.empty())
            texte += " (" + html(l.Remarque) + ")";
        texte += std::string(FinLigne) + "<BR>" + FinLigne;
    }
    if (!texte.empty())
        texte += std::string(" </TD></TR>") + FinLigne + "</TABLE>" + FinLigne;
    return texte;
}

// Collects the page as separate lines in l, then joins them. The outer table has three rows: a
// banner, the message with its lists, and a footer with the version.
std::string ComposerPageNavigateurIncompatible(const TypeInfoNavigateur &info, uint8_t famille)
{
    const uint8_t resultat = ComparerVersionNavigateur(info, famille);
    // The verdict above used the family as passed, and a number above FamilleCommune has no row
    // there, so it is refused. It is lowered here because the family serves as an index into the
    // colour arrays below.
    if (famille > FamilleCommune)
        famille = FamilleCommune;
    const char *couleurEspace = CouleursEspace[famille];
    const char *bande = CouleursSite[famille == FamilleProfesseurs ? CouleurOngletsProfesseurs
                                     : famille == FamilleParents  ? CouleurOngletsParents
                                                                  : CouleurCompatibilite];
    const char *texteCouleur = famille == FamilleCommune ? TexteCommune : couleurEspace;
    const char *lien = CouleursLien[famille];
    const std::string titre = TitreEspace(famille);
    const std::string etablissement =
        html(ChampEtablissement(ParametresCourants(), ChampEtablissementBase::Nom));

    std::vector<std::string> l = {
        "<HTML>", " <HEAD>", "  <STYLE>", std::string("   a {color: ") + lien + ";}",
        "   .Titre {font-size: 24px; font-weight: bold; color: white;}",
        famille == FamilleCommune ? std::string("   .Etablissement {font-size: 24px; color: ") + texteCouleur + ";}"
                                  : std::string("   .Etablissement {font-size: 20px; color: white;}"),
        std::string("   .Bouton {font-size: 9px; background-color: ") + bande +
            "; font-weight: bold; height: 24px; border-left-color: #ffffff; border-top-color: #ffffff; "
            "border-right-color: #666666; border-bottom-color: #666666; width: 225px; vertical-align: middle; "
            "border-width: 2px}",
        "   .Lien{font-size: 10px; color: #666666; text-decoration:none;}",
        "   .Texte13, .Texte12, .Titre, .Etablissement, .Lien, .Bouton {font-family: Verdana,Arial; text-transform: "
        "none; font-weight: normal;}",
        std::string("   .Texte13, .Texte12 {color: ") + texteCouleur + "}", "   .Texte13 {font-size: 13px}",
        "   .Texte12 {font-size: 12px}", "   .Gras {font-weight: bold;}", "  </STYLE>", " </HEAD>",
        " <BODY leftmargin=\"0\" topmargin=\"0\" rightmargin=\"0\" bottommargin=\"0\" marginwidth=\"0\" "
        "marginheight=\"0\" bgcolor=\"white\">",
        "  <TABLE width=\"100%\" height=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" align=\"left\">",
        std::string("   <TR><TD valign=\"top\" height=\"78px\" bgcolor=\"") + couleurEspace + "\">",
        "    <TABLE border=\"0\" width=\"100%\" height=\"100%\" cellspacing=\"0\" cellpadding=\"0\">",
    };
    // The common page shows only the school's name, centred; the other two show the title of the
    // space on the left and the name on the right.
    if (famille == FamilleCommune) {
        l.insert(l.end(), {"     <TR valign=\"bottom\">",
                           "      <TD height=\"30px\" align=\"center\" class=\"Etablissement Gras\">" + etablissement +
                               "</TD>",
                           "     </tr>"});
    } else {
        l.insert(l.end(), {"     <TR valign=\"top\">",
                           "      <TD height=\"30px\" align=\"left\" class=\"Titre\">" + html(titre) + "</TD>",
                           "      <TD height=\"30px\" align=\"right\" class=\"Etablissement\">" + etablissement +
                               "</TD>",
                           "      <TD width=\"5px\"></TD>", "     </TR>"});
    }
    l.insert(l.end(), {"    </TABLE>", "   </TD></TR>", std::string("   <TR><TD valign=\"top\" bgcolor = \"") + bande + "\">",
                       "    <TABLE border=\"0\" width=\"100%\" cellspacing=\"5\" cellpadding=\"5\">"});
    // Both verdicts lead to the list of fully accepted browsers for the visitor's system; only the
    // sentence above it differs. A compatible browser gets neither.
    if (resultat == NavigateurIncompatible || resultat == NavigateurCompatiblePartiellement) {
        l.insert(l.end(), {"<TR><TD class=\"Texte12 Gras\">",
                           resultat == NavigateurIncompatible
                               ? "Votre navigateur est incompatible avec ce site,<br>"
                               : "Si vous rencontrez des difficult\xE9s avec votre navigateur,<br>",
                           "utilisez un des navigateurs de la liste ci-dessous :", "</TD></TR>"});
        l.insert(l.end(), {"     <TR><TD>", ListeNavigateursCompatibles(famille, info.Systeme, StatutComplet, "") +
                                                "     </TD></TR>"});
    }
    // Browsers with reserved access are added only for a refused visitor, since a partly accepted
    // one already has that level.
    if (resultat == NavigateurIncompatible)
        l.insert(l.end(), {"     <TR><TD>", ListeNavigateursCompatibles(famille, info.Systeme, StatutReserve, "") +
                                                "     </TD></TR>"});
    // Lets a partly accepted browser go on: the form posts compatibilite=1 to the teachers' or the
    // parents' address, and families other than the teachers go to the parents'.
    if (resultat == NavigateurCompatiblePartiellement) {
        const char *nom = famille == FamilleProfesseurs ? "professeur" : "parent";
        // The caption literal is split after \xE9 because the next letters, d and e, are
        // hexadecimal digits and would be read as part of the escape.
        l.insert(l.end(), {"     <TR><TD>",
                           std::string("      <FORM action=\"") + nom + "\" name=\"" + nom + "\" method=\"post\">",
                           "       <INPUT type=\"hidden\" name=\"compatibilite\" value=\"1\"></INPUT>",
                           "       <INPUT type=\"submit\" class=\"Bouton\" value=\"Acc\xE9" "der \xE0 l'" +
                               html(MinusculesAscii(titre)) + "\"></INPUT>",
                           "      </FORM>", "     </TD></TR>"});
    }
    l.insert(l.end(), {"    </TABLE>", "   </TD></TR>", std::string("   <TR><TD valign=\"bottom\" bgcolor = \"") + bande + "\">",
                       "    <TABLE border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">",
                       "     <TR><TD height=\"40\" align=\"left\" valign=\"bottom\">",
                       "      <A class=\"Lien\" href=\"commune\">VARENTO.net " +
                           html(VersionEnTexte(VersionProgramme, false, 4, "")) + "</A>",
                       "     </TD></TR>", "    </TABLE>", "   </TD></TR>", "  </TABLE>", " </BODY>", "</HTML>"});
    // Lines are joined in the order they were added, each ending with exactly one line break added
    // here unless it already has its own.
    std::string page;
    for (const std::string &ligne : l) {
        page += ligne;
        // The lists end their own lines.
        if (!ligne.ends_with(FinLigne))
            page += FinLigne;
    }
    return page;
}

std::string NomNavigateur(uint8_t code) { return code < std::size(NomsNavigateurs) ? NomsNavigateurs[code] : ""; }

// A code past the end reads as "Inconnu", whereas an unknown browser code gives an empty name.
std::string NomSysteme(uint8_t code) { return code < std::size(NomsSystemes) ? NomsSystemes[code] : NomsSystemes[0]; }

// The version is added only behind a known name and when it is above 0: Firefox with 115.0 gives
// "Firefox 115", while NavigateurAucun gives an empty text even if a version was read.
std::string TexteNavigateur(const TypeInfoNavigateur &info)
{
    std::string texte = NomNavigateur(info.Navigateur);
    if (!texte.empty() && info.VersionNavigateur > 0)
        texte += " " + TexteVersion(info.VersionNavigateur);
    return texte;
}

std::string TexteSysteme(const TypeInfoNavigateur &info) { return NomSysteme(info.Systeme); }
