/*
 * Cuts separator-joined texts into typed fields, and converts dates, numbers and week sets from or
 * to text. The typed readers rest on ExtraireChamp, which takes the first field and its separator
 * off the front of the caller's text, so a record is read by calling them in the order of its
 * fields. A refused field has usually been taken off already, and the caller is expected to give
 * up the whole text rather than try again.
 */
#include "http/KelHttpChaine.h"

#include "foundation/Exceptions.h"
#include "http/VCLBulletinHTML.h"

#include <charconv>
#include <cstdlib>

const char SeparateurListe[] = "^%";
const char SeparateurChamp[] = "\xA7|";
const char SeparateurEnregistrement[] = "@\xA3";

namespace {

constexpr char TexteCelluleVide[] = "&nbsp;";
constexpr char TexteCelluleVideMarquee[] = "?&nbsp;&nbsp;";
constexpr char TexteCelluleVideDouble[] = "&nbsp;&nbsp;";
constexpr int SemainesParMot = 32;
constexpr int DerniereSemaine = 52;

// Every separator sequence of the data texts, the longest first.
constexpr std::string_view SeparateursDonnees[] = {"?#?", "/#/", "\xB5$", "$*", "^%", "\xA7|", "@\xA3", "!#", "\xB5", "*"};

// The whole field must be a number: "12a" is refused because the conversion stops before its end.
// std::from_chars takes no plus sign, so one is removed by hand, and the digit test after it
// refuses "+-5".
bool LireEntier(std::string_view champ, int32_t &valeur)
{
    if (!champ.empty() && champ.front() == '+') {
        champ.remove_prefix(1);
        if (champ.empty() || champ.front() < '0' || champ.front() > '9')
            return false;
    }
    const auto [fin, erreur] = std::from_chars(champ.data(), champ.data() + champ.size(), valeur);
    return erreur == std::errc() && fin == champ.data() + champ.size();
}

// Only ASCII letters are folded, so the result does not depend on the locale and accented bytes
// must match exactly.
bool EgalSansCasseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// With "^%", the text "12^%7" gives "12" and leaves "7". Without the separator, or with an empty
// one, the whole text is the field and nothing is left. "12^%" also leaves an empty text, so a
// loop that runs until the text is empty sees no empty last field. The field must be another
// string than the text.
void ExtraireChamp(std::string &texte, std::string_view separateur, std::string &champ)
{
    // The text ends at its first zero byte, as a C string does; what follows is dropped for good.
    if (const size_t nul = texte.find('\0'); nul != std::string::npos)
        texte.resize(nul);
    const size_t position = separateur.empty() ? std::string::npos : texte.find(separateur);
    if (position == std::string::npos) {
        champ = std::move(texte);
        // A moved-from string has no guaranteed content, and callers test the rest for emptiness.
        texte.clear();
        return;
    }
    champ = texte.substr(0, position);
    texte.erase(0, position + separateur.size());
}

// The constant True lets a text field stand in a chain of && between the typed readers.
bool ExtraireChaine(std::string &texte, std::string_view separateur, std::string &valeur)
{
    ExtraireChamp(texte, separateur, valeur);
    return true;
}

bool ExtraireEntier(std::string &texte, std::string_view separateur, int32_t &valeur)
{
    std::string champ;
    ExtraireChamp(texte, separateur, champ);
    return LireEntier(champ, valeur);
}

bool ExtraireEntierPositif(std::string &texte, std::string_view separateur, int32_t &valeur)
{
    // The local keeps the caller's value unchanged on a refusal: "-5" converts but is negative,
    // and "12a" stores 12 before it is refused.
    int32_t v = 0;
    if (!ExtraireEntier(texte, separateur, v) || v < 0)
        return false;
    valeur = v;
    return true;
}

bool ExtraireEntierPositifOuZero(std::string &texte, std::string_view separateur, int32_t &valeur)
{
    // Only an exhausted text stands for 0. An empty field in front of a separator, as in "^%7",
    // goes on to the strict reader and is refused.
    if (texte.empty() || texte.front() == '\0') {
        valeur = 0;
        return true;
    }
    return ExtraireEntierPositif(texte, separateur, valeur);
}

bool ExtraireEntierOuDefaut(std::string &texte, std::string_view separateur, int32_t &valeur,
                            std::string_view marqueur, int32_t defaut)
{
    std::string copie = texte, champ;
    ExtraireChamp(copie, separateur, champ);
    if (champ == marqueur) {
        valeur = defaut;
        return true;
    }
    return ExtraireEntierPositif(texte, separateur, valeur);
}

bool ExtraireBooleen(std::string &texte, std::string_view separateur, bool &valeur)
{
    std::string champ;
    ExtraireChamp(texte, separateur, champ);
    if (champ == "1" || EgalSansCasseAscii(champ, "true")) {
        valeur = true;
        return true;
    }
    if (champ == "0" || EgalSansCasseAscii(champ, "false")) {
        valeur = false;
        return true;
    }
    // Other texts, the empty one included, are refused and leave the value as it was.
    return false;
}

bool ExtraireDate(std::string &texte, std::string_view separateur, TDateTime &date)
{
    std::string champ;
    ExtraireChamp(texte, separateur, champ);
    return TexteEnDate(champ, date);
}

bool ExtraireNote(std::string &texte, std::string_view separateur, ValeurNote &note)
{
    std::string champ;
    ExtraireChamp(texte, separateur, champ);
    const ValeurNote v = TexteEnNoteSansSigne(NormaliserSeparateurDecimal(champ));
    if (v == NoteSansValeur)
        return false;
    note = v;
    return true;
}

bool ExtraireNoteAffichee(std::string &texte, std::string_view separateur, ValeurNote &note)
{
    std::string champ;
    ExtraireChamp(texte, separateur, champ);
    champ = NormaliserSeparateurDecimal(champ);
    // The three blank cells are recognised before the conversion and keep distinct codes, because
    // the grade entry treats an emptied cell differently from the two others.
    if (champ == TexteCelluleVide) {
        note = NoteCelluleVide;
        return true;
    }
    if (champ == TexteCelluleVideMarquee) {
        note = NoteCelluleNonSuivie;
        return true;
    }
    if (champ == TexteCelluleVideDouble) {
        note = NoteCelluleVideDouble;
        return true;
    }
    try {
        note = TexteEnNote(champ);
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

// Reads day, month, year with "/" or ".": "3.9.2026" gives 3, 9 and 2026. The year is taken as
// written, so "3/9/26" means the year 26.
bool TexteEnDate(std::string_view texte, TDateTime &date)
{
    std::string t(texte);
    for (char &c : t)
        if (c == '.')
            c = '/';
    int32_t parties[3] = {};
    for (int32_t &partie : parties) {
        if (t.empty() || !ExtraireEntierPositif(t, "/", partie))
            return false;
    }
    if (!t.empty())
        return false;
    const int jour = parties[0], mois = parties[1], annee = parties[2];
    // The month is checked before JoursDansMois receives it, and the date is encoded only once its
    // three parts are in range.
    if (annee < 1 || annee > 9999 || mois < 1 || mois > 12 || jour < 1 || jour > JoursDansMois(annee, mois))
        return false;
    date = EncoderDate(annee, mois, jour);
    return true;
}

std::string NormaliserSeparateurDecimal(std::string_view texte)
{
    std::string r(texte);
    const char separateur = SeparateurDecimal();
    for (char &c : r)
        if (c == '.' || c == ',')
            c = separateur;
    return r;
}

// The position counts from 1, and 0 is taken as 1. From position 2 of "x12,5a" the loop collects
// "12.5" and stops at "a"; a second decimal sign also ends the number, so "1.2.3" gives 1.2.
double LireNombreDepuis(std::string_view texte, size_t position)
{
    std::string nombre;
    bool point = false;
    for (size_t i = position == 0 ? 0 : position - 1; i < texte.size(); ++i) {
        const char c = texte[i];
        if (c >= '0' && c <= '9') {
            nombre += c;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
            nombre += '.';
        } else {
            break;
        }
    }
    // No number gives 0, which the caller cannot tell from a written zero.
    if (nombre.empty() || nombre == ".")
        return 0;
    double valeur = 0;
    const auto [fin, erreur] = std::from_chars(nombre.data(), nombre.data() + nombre.size(), valeur);
    (void)fin;
    return erreur == std::errc() ? valeur : 0;
}

std::string CouleurVersChaineHTML(uint32_t couleur) { return CouleurHTML(couleur); }

// The width is a minimum: 7 in width 2 gives "07", while 123 stays whole.
std::string CompleterZeros(uint64_t valeur, size_t largeur)
{
    std::string texte = std::to_string(valeur);
    if (texte.size() < largeur)
        texte.insert(0, largeur - texte.size(), '0');
    return texte;
}

// Week 1 is bit 0 of the first number and week 33 bit 0 of the second. Weeks 1, 3 and 34 give 1 +
// 4 = 5 and 2, written "5_2"; the second number is left out when it is 0.
std::string EnsembleSemainesVersTexte(const EnsembleSemaines &semaines)
{
    uint64_t bas = 0, haut = 0;
    for (int semaine = 1; semaine <= DerniereSemaine; ++semaine) {
        if (!SemaineDans(semaines, semaine))
            continue;
        if (semaine <= SemainesParMot)
            bas |= uint64_t{1} << (semaine - 1);
        else
            haut |= uint64_t{1} << (semaine - SemainesParMot - 1);
    }
    std::string texte = std::to_string(bas);
    if (haut != 0)
        texte += "_" + std::to_string(haut);
    return texte;
}

EnsembleSemaines TexteVersEnsembleSemaines(std::string_view texte)
{
    EnsembleSemaines semaines{};
    if (texte.empty())
        return semaines;
    auto lire = [](std::string_view partie, uint64_t &valeur) {
        const auto [fin, erreur] = std::from_chars(partie.data(), partie.data() + partie.size(), valeur);
        return !partie.empty() && erreur == std::errc() && fin == partie.data() + partie.size();
    };
    const size_t souligne = texte.find('_');
    uint64_t bas = 0, haut = 0;
    // Both numbers are read before a week is added, so an unreadable half gives an empty set and
    // not half of one.
    if (!lire(texte.substr(0, souligne), bas) ||
        (souligne != std::string_view::npos && !lire(texte.substr(souligne + 1), haut)))
        return semaines;
    // Bits that stand for no week up to 52 are ignored.
    for (int semaine = 1; semaine <= DerniereSemaine; ++semaine) {
        const bool dedans = semaine <= SemainesParMot ? ((bas >> (semaine - 1)) & 1) != 0
                                                      : ((haut >> (semaine - SemainesParMot - 1)) & 1) != 0;
        if (dedans)
            AjouterSemaine(semaines, semaine);
    }
    return semaines;
}

std::string SansSeparateurs(std::string_view valeur, std::span<const std::string_view> separateurs)
{
    // Taking one sequence out may join another: again until none is left.
    std::string texte(valeur);
    // With the data separators, "^*%" loses its "*" in the first pass and becomes "^%", which the
    // second pass removes.
    for (bool retire = true; retire;) {
        retire = false;
        // An empty separator must be skipped: it would be found without end.
        for (std::string_view separateur : separateurs)
            for (size_t p; !separateur.empty() && (p = texte.find(separateur)) != std::string::npos; retire = true)
                texte.erase(p, separateur.size());
    }
    return texte;
}

std::string SansSeparateursDonnees(std::string_view valeur) { return SansSeparateurs(valeur, SeparateursDonnees); }
