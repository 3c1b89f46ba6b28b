/*
 * Cuts flat page texts into fields, converts those fields to typed values, and writes a few values
 * as text and back. A reader normally goes through LireChamp, which finds the separator, moves the
 * text past it and hands the field to a converter, so a field that fails to convert is already
 * gone from the text. Calls must therefore follow the order of the fields. The string form copies
 * the field into a buffer, while the view form points into the caller's text. The last functions
 * remove or escape separator sequences so that a value can be written as one field.
 */
#include "http/kit/KelHttpChaine.h"

#include "foundation/Exceptions.h"
#include "http/kit/CryptageInternet.h"
#include "http/kit/VCLBulletinHTML.h"

#include <bitset>
#include <charconv>
#include <cstdlib>

// A const at namespace scope is local to its file by default; the extern declarations in the
// header give these three external linkage, so the header must stay included above them.
const char SeparateurListe[] = "^%";
const char SeparateurChamp[] = "\xA7|";
const char SeparateurEnregistrement[] = "@\xA3";

namespace {

// ExtraireNoteAffichee compares these texts with the whole field, so the double blank is not
// mistaken for the single one it starts with.
constexpr char TexteCelluleVide[] = "&nbsp;";
constexpr char TexteCelluleVideMarquee[] = "?&nbsp;&nbsp;";
constexpr char TexteCelluleVideDouble[] = "&nbsp;&nbsp;";
// A set of weeks is written as two numbers: week 32 is bit 31 of the first, week 33 is bit 0 of
// the second.
constexpr int SemainesParMot = 32;
constexpr int DerniereSemaine = 52;

// Every separator sequence of the data texts, the longest first.
constexpr std::string_view SeparateursDonnees[] = {"?#?", "/#/", "\xB5$", "$*", "^%", "\xA7|", "@\xA3", "!#", "\xB5", "*"};

// True only when the whole field is a number. On "12x" the conversion has already stored 12 when
// the answer is False, so a caller that must keep its old value passes a local, as
// ExtraireEntierPositif does.
bool LireEntier(std::string_view champ, int32_t &valeur)
{
    // std::from_chars refuses a leading "+", so it is dropped here. A digit must follow, otherwise
    // "+-5" would be read as -5.
    if (!champ.empty() && champ.front() == '+') {
        champ.remove_prefix(1);
        if (champ.empty() || champ.front() < '0' || champ.front() > '9')
            return false;
    }
    const auto [fin, erreur] = std::from_chars(champ.data(), champ.data() + champ.size(), valeur);
    return erreur == std::errc() && fin == champ.data() + champ.size();
}

// Folds A to Z by hand, so the result does not depend on the locale and Latin-1 letters beyond
// ASCII must match exactly.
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

// Where the separator that closes the field in front of the text stands
// (see the header: the last occurrence that overlaps the first one).
size_t PositionSeparateur(std::string_view texte, std::string_view separateur)
{
    // Searching for an empty separator would match at 0 and cut empty fields without advancing; it
    // counts as not found, and the field is then the whole text.
    const size_t premiere = separateur.empty() ? std::string_view::npos : texte.find(separateur);
    if (premiere == std::string_view::npos)
        return premiere;
    // With "x?#?#?" and "?#?", the first occurrence is at 1 and another starts at 3, inside it:
    // the result is 3 and the field is "x?#". The loop stops at the end of the first occurrence,
    // so a later separate one is left for the next reading.
    size_t position = premiere;
    for (size_t p = premiere + 1; p < premiere + separateur.size(); ++p)
        if (texte.substr(p).starts_with(separateur))
            position = p;
    return position;
}

// The field in front of the view, which moves past it and its separator
// (see the header for the zero byte).
std::string_view LireChamp(std::string_view &texte, std::string_view separateur)
{
    const size_t position = PositionSeparateur(texte, separateur);
    std::string_view champ = texte.substr(0, position);
    // A zero byte before the separator ends the whole text, so what follows it is dropped too:
    // "a", zero, "^%b" gives "a" and an empty rest.
    if (const size_t nul = champ.find('\0'); nul != std::string_view::npos) {
        texte = std::string_view();
        return champ.substr(0, nul);
    }
    texte = position == std::string_view::npos ? std::string_view() : texte.substr(position + separateur.size());
    // Emptying a rest that begins with a zero byte lets callers loop on empty() without reading an
    // extra field out of zero filling.
    if (!texte.empty() && texte.front() == '\0')
        texte = std::string_view();
    return champ;
}

// The field in front of the string, which loses it and its separator;
// `tampon` holds it.
std::string_view LireChamp(std::string &texte, std::string_view separateur, std::string &tampon)
{
    // Cutting at the zero byte first keeps the size difference used by the erase below exact.
    if (const size_t nul = texte.find('\0'); nul != std::string::npos)
        texte.resize(nul);
    std::string_view reste = texte;
    // The field is a view into the string, so it is copied before the erase shifts the bytes under
    // it.
    tampon.assign(LireChamp(reste, separateur));
    // The sizes tell how much was consumed: for "un^%deux" the rest is 4 of 8 characters, so 4 are
    // erased. An empty rest erases everything.
    texte.erase(0, texte.size() - reste.size());
    return tampon;
}

// Takes the buffer without using it, so that the templates below can make one call for both forms.
// The field stays a view into the caller's text and lives as long as that text.
std::string_view LireChamp(std::string_view &texte, std::string_view separateur, std::string &)
{
    return LireChamp(texte, separateur);
}

} // namespace

template <TexteChamps Texte>
void ExtraireChamp(Texte &texte, std::string_view separateur, std::string &champ)
{
    std::string tampon;
    const std::string_view lu = LireChamp(texte, separateur, tampon);
    // The string form returns the buffer itself, which can be moved out; a field from the view
    // form lies in the caller's text and has to be copied.
    if (lu.data() == tampon.data())
        champ = std::move(tampon);
    else
        champ.assign(lu);
}

template <TexteChamps Texte>
bool ExtraireChaine(Texte &texte, std::string_view separateur, std::string &valeur)
{
    ExtraireChamp(texte, separateur, valeur);
    return true;
}

template <TexteChamps Texte>
bool ExtraireEntier(Texte &texte, std::string_view separateur, int32_t &valeur)
{
    std::string tampon;
    return LireEntier(LireChamp(texte, separateur, tampon), valeur);
}

template <TexteChamps Texte>
bool ExtraireEntierPositif(Texte &texte, std::string_view separateur, int32_t &valeur)
{
    // Reading into a local keeps the caller's value when the field does not convert or is
    // negative.
    int32_t v = 0;
    if (!ExtraireEntier(texte, separateur, v) || v < 0)
        return false;
    valeur = v;
    return true;
}

template <TexteChamps Texte>
bool ExtraireEntierPositifOuZero(Texte &texte, std::string_view separateur, int32_t &valeur)
{
    // Only the end of the text gives 0. An empty field with a separator behind it, as in "^%4",
    // goes to the strict reader and fails.
    if (texte.empty() || texte.front() == '\0') {
        valeur = 0;
        return true;
    }
    return ExtraireEntierPositif(texte, separateur, valeur);
}

template <TexteChamps Texte>
bool ExtraireEntierOuDefaut(Texte &texte, std::string_view separateur, int32_t &valeur, std::string_view marqueur,
                            int32_t defaut)
{
    // Peeks through a separate view, so the text itself does not move. After a match the caller
    // still has the marker and its separator in front and must step over them.
    std::string_view vue = texte;
    if (LireChamp(vue, separateur) == marqueur) {
        valeur = defaut;
        return true;
    }
    return ExtraireEntierPositif(texte, separateur, valeur);
}

template <TexteChamps Texte>
bool ExtraireBooleen(Texte &texte, std::string_view separateur, bool &valeur)
{
    std::string tampon;
    const std::string_view champ = LireChamp(texte, separateur, tampon);
    if (champ == "1" || EgalSansCasseAscii(champ, "true")) {
        valeur = true;
        return true;
    }
    if (champ == "0" || EgalSansCasseAscii(champ, "false")) {
        valeur = false;
        return true;
    }
    return false;
}

template <TexteChamps Texte>
bool ExtraireDate(Texte &texte, std::string_view separateur, TDateTime &date)
{
    std::string tampon;
    return TexteEnDate(LireChamp(texte, separateur, tampon), date);
}

template <TexteChamps Texte>
bool ExtraireNote(Texte &texte, std::string_view separateur, ValeurNote &note)
{
    std::string tampon;
    // The sign-free conversion reports failure by the value NoteSansValeur, which is checked
    // before the caller's grade is touched.
    const ValeurNote v = TexteEnNoteSansSigne(NormaliserSeparateurDecimal(LireChamp(texte, separateur, tampon)));
    if (v == NoteSansValeur)
        return false;
    note = v;
    return true;
}

template <TexteChamps Texte>
bool ExtraireNoteAffichee(Texte &texte, std::string_view separateur, ValeurNote &note)
{
    std::string tampon;
    // The blank cell texts hold neither "." nor ",", so normalising the field first does not
    // disturb the comparisons below.
    const std::string champ = NormaliserSeparateurDecimal(LireChamp(texte, separateur, tampon));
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
    // TexteEnNote reports a bad text by an exception; it is turned into False here because readers
    // do not throw.
    try {
        note = TexteEnNote(champ);
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

// Every reader for both forms of a text.
#define VARENTO_LECTEURS_CHAMPS(Texte)                                                                               \
    template void ExtraireChamp(Texte &, std::string_view, std::string &);                                         \
    template bool ExtraireChaine(Texte &, std::string_view, std::string &);                                        \
    template bool ExtraireEntier(Texte &, std::string_view, int32_t &);                                            \
    template bool ExtraireEntierPositif(Texte &, std::string_view, int32_t &);                                     \
    template bool ExtraireEntierPositifOuZero(Texte &, std::string_view, int32_t &);                               \
    template bool ExtraireEntierOuDefaut(Texte &, std::string_view, int32_t &, std::string_view, int32_t);         \
    template bool ExtraireBooleen(Texte &, std::string_view, bool &);                                              \
    template bool ExtraireDate(Texte &, std::string_view, TDateTime &);                                            \
    template bool ExtraireNote(Texte &, std::string_view, ValeurNote &);                                           \
    template bool ExtraireNoteAffichee(Texte &, std::string_view, ValeurNote &);
// The templates are defined in this file, so other files can link only to the instances made here.
// A new reader needs its own line in the macro above.
VARENTO_LECTEURS_CHAMPS(std::string)
VARENTO_LECTEURS_CHAMPS(std::string_view)
#undef VARENTO_LECTEURS_CHAMPS

bool TexteEnDate(std::string_view texte, TDateTime &date)
{
    // Works on a copy in which "." has become "/", so one separator serves both spellings, even
    // mixed in one date.
    std::string t(texte);
    for (char &c : t)
        if (c == '.')
            c = '/';
    int32_t parties[3] = {};
    for (int32_t &partie : parties) {
        if (t.empty() || !ExtraireEntierPositif(t, "/", partie))
            return false;
    }
    // Text left after the third part refuses the date: "1/9/2026/5" still holds "5" here.
    if (!t.empty())
        return false;
    const int jour = parties[0], mois = parties[1], annee = parties[2];
    // The year and month are checked before JoursDansMois is asked about them. 29/02/2023 fails on
    // the day, as that February has 28.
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

double LireNombreDepuis(std::string_view texte, size_t position)
{
    std::string nombre;
    bool point = false;
    // Position 1 is the first character and 0 is treated like 1. A position past the end skips the
    // loop and gives 0.
    for (size_t i = position == 0 ? 0 : position - 1; i < texte.size(); ++i) {
        const char c = texte[i];
        if (c >= '0' && c <= '9') {
            nombre += c;
        } else if ((c == '.' || c == ',') && !point) {
            // A comma is stored as "." because std::from_chars expects a point whatever the
            // locale. A second point or comma ends the number, so "1.7.12" gives 1.7.
            point = true;
            nombre += '.';
        } else {
            break;
        }
    }
    if (nombre.empty() || nombre == ".")
        return 0;
    double valeur = 0;
    const auto [fin, erreur] = std::from_chars(nombre.data(), nombre.data() + nombre.size(), valeur);
    (void)fin;
    // A number out of the range of double also gives 0.
    return erreur == std::errc() ? valeur : 0;
}

std::string CouleurVersChaineHTML(uint32_t couleur) { return CouleurHTML(couleur); }

std::string CompleterZeros(uint64_t valeur, size_t largeur)
{
    std::string texte = std::to_string(valeur);
    // A text already as wide as asked is left whole: 123456 at width 3 stays "123456".
    if (texte.size() < largeur)
        texte.insert(0, largeur - texte.size(), '0');
    return texte;
}

std::string EnsembleSemainesVersTexte(const EnsembleSemaines &semaines)
{
    uint64_t bas = 0, haut = 0;
    for (int semaine = 1; semaine <= DerniereSemaine; ++semaine) {
        if (!SemaineDans(semaines, semaine))
            continue;
        // Weeks 2 and 3 set bits 1 and 2, which gives 6. Week 33 sets bit 0 of the second number.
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
    // Accepts a part only if it is not empty and is a number to its last character; "5_" fails on
    // its empty second part.
    auto lire = [](std::string_view partie, uint64_t &valeur) {
        const auto [fin, erreur] = std::from_chars(partie.data(), partie.data() + partie.size(), valeur);
        return !partie.empty() && erreur == std::errc() && fin == partie.data() + partie.size();
    };
    const size_t souligne = texte.find('_');
    uint64_t bas = 0, haut = 0;
    // Both parts are read before a week is added, so a bad second part gives the empty set and not
    // half of one.
    if (!lire(texte.substr(0, souligne), bas) ||
        (souligne != std::string_view::npos && !lire(texte.substr(souligne + 1), haut)))
        return semaines;
    for (int semaine = 1; semaine <= DerniereSemaine; ++semaine) {
        // Bits that match no week from 1 to 52 are ignored.
        const bool dedans = semaine <= SemainesParMot ? ((bas >> (semaine - 1)) & 1) != 0
                                                      : ((haut >> (semaine - SemainesParMot - 1)) & 1) != 0;
        if (dedans)
            AjouterSemaine(semaines, semaine);
    }
    return semaines;
}

std::string SansSeparateurs(std::string_view valeur, std::span<const std::string_view> separateurs)
{
    // The characters that begin and that end a sequence: the others need no search.
    std::bitset<256> debuts, fins;
    // The cast to unsigned char matters: a Latin-1 byte such as "\xA7" may be negative as a char
    // and would index outside the bitset.
    for (std::string_view separateur : separateurs)
        if (!separateur.empty()) {
            debuts.set(static_cast<unsigned char>(separateur.front()));
            fins.set(static_cast<unsigned char>(separateur.back()));
        }
    // The longest sequence that `texte` begins (ends) with, 0 for none.
    const auto plusLongue = [&separateurs](std::string_view texte, bool auDebut) {
        size_t longueur = 0;
        for (std::string_view separateur : separateurs)
            if (separateur.size() > longueur && (auDebut ? texte.starts_with(separateur) : texte.ends_with(separateur)))
                longueur = separateur.size();
        return longueur;
    };
    // What is kept never holds a sequence: one that a character joins ends with it.
    std::string garde;
    garde.reserve(valeur.size());
    for (size_t i = 0; i < valeur.size();) {
        const auto c = static_cast<unsigned char>(valeur[i]);
        // A sequence that starts in the input is skipped whole. The longest is taken, so "\xB5$"
        // goes as one and leaves no lone "$".
        if (const size_t longueur = debuts[c] ? plusLongue(valeur.substr(i), true) : 0; longueur > 0) {
            i += longueur;
            continue;
        }
        garde += valeur[i++];
        // Catches a sequence made by a removal: in "^^%%" the middle "^%" is skipped, then the
        // last "%" joins the kept "^" and both are cut off. What remains was already free of
        // sequences, so one check is enough.
        if (fins[c])
            garde.resize(garde.size() - plusLongue(garde, false));
    }
    return garde;
}

std::string SansSeparateursDonnees(std::string_view valeur) { return SansSeparateurs(valeur, SeparateursDonnees); }

std::string EchapperSeparateurs(std::string_view valeur, std::span<const std::string_view> separateurs)
{
    std::bitset<256> echappes;
    // The escape character is escaped as well, otherwise a typed backslash followed by two digits
    // would read back as another character.
    echappes.set(static_cast<unsigned char>(EchappementDonnees));
    for (const auto liste : {std::span<const std::string_view>(SeparateursDonnees), separateurs})
        for (std::string_view separateur : liste)
            if (!separateur.empty())
                echappes.set(static_cast<unsigned char>(separateur.front()));
    std::string texte;
    texte.reserve(valeur.size());
    for (char c : valeur) {
        // Escaping the first character is enough to break a sequence: "^%" becomes "\5E%", and a
        // "%" alone stays as typed.
        if (echappes[static_cast<unsigned char>(c)])
            texte += EchappementDonnees + OctetVersHexa(static_cast<uint8_t>(c));
        else
            texte += c;
    }
    return texte;
}
