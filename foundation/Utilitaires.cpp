/*
 * Provides the program directory, an hour conversion, a doubly linked list, text clean-up and the
 * HTML and script escapes. The directory is found or set once under a lock and kept in a static
 * string. The list operations rest on walks from the first node, so finding, counting and
 * detaching take time proportional to the length. The escapes share one routine, which a form
 * parameter steers.
 */
#include "foundation/Utilitaires.h"

#include <array>
#include <climits>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace {

// Built at the first call, so it is usable even while other static objects are being initialised.
// An empty string means that the directory is not yet known.
std::string &Repertoire()
{
    static std::string repertoire;
    return repertoire;
}

std::mutex &VerrouRepertoire()
{
    static std::mutex verrou;
    return verrou;
}

} // namespace

// The first call takes the directory of the executable, or the current directory when the link
// cannot be read, and later calls return the stored string. "/opt/x/prog" gives "/opt/x/".
const std::string &RepertoireApplication()
{
    std::lock_guard<std::mutex> garde(VerrouRepertoire());
    std::string &r = Repertoire();
    if (r.empty()) {
        std::error_code erreur;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", erreur);
        r = erreur ? std::filesystem::current_path().string() : exe.parent_path().string();
        // Callers can append a file name directly; a program in the root directory already yields
        // "/" and gets no second one.
        if (r.empty() || r.back() != '/')
            r += '/';
    }
    return r;
}

// A relative path is resolved against the current directory now, so a later change of that
// directory has no effect. Called before the first read, it replaces the search for the
// executable.
void DefinirRepertoireApplication(const std::string &repertoire)
{
    std::lock_guard<std::mutex> garde(VerrouRepertoire());
    std::string r = std::filesystem::absolute(repertoire).string();
    if (r.empty() || r.back() != '/')
        r += '/';
    Repertoire() = r;
}

// 6 gives 0.25 and 18 gives 0.75; the divisor is a double, since an integer division would give 0
// for each hour below 24.
double HeureEnDateTime(uint16_t heure)
{
    if (heure >= 24)
        return 1.0;
    return heure / 24.0;
}

// ---------------------------------------------------------------- list

ListeChainee *CreerListeChainee() { return new ListeChainee; }

// Frees the nodes and the list, then clears the caller's pointer, so a second call does nothing.
// What Donnee points to is not freed and remains the caller's concern.
void DetruireListeChainee(ListeChainee *&liste)
{
    if (liste == nullptr)
        return;
    NoeudListe *n = liste->Premier;
    while (n != nullptr) {
        // The link is read before the node that holds it is deleted.
        NoeudListe *suivant = n->Suivant;
        delete n;
        n = suivant;
    }
    delete liste;
    liste = nullptr;
}

NoeudListe *CreerNoeudListe() { return new NoeudListe; }

// With a null list the node is deleted without being unlinked, so it must then belong to no list.
// Donnee is left alone here too.
void DetruireNoeudListe(ListeChainee *liste, NoeudListe *&noeud)
{
    if (noeud == nullptr)
        return;
    if (liste != nullptr)
        DetacherNoeudListe(liste, noeud);
    delete noeud;
    noeud = nullptr;
}

bool NoeudDansListe(const ListeChainee *liste, const NoeudListe *noeud)
{
    return PositionNoeudListe(liste, noeud) > 0;
}

// The membership walk comes first, because unlinking a node of another list would move the ends of
// this one; such a node is left untouched.
void DetacherNoeudListe(ListeChainee *liste, NoeudListe *noeud)
{
    if (!NoeudDansListe(liste, noeud))
        return;
    // A node without predecessor is the first, so the head moves instead of a neighbour's link;
    // the tail is handled likewise. Removing the only node leaves both ends null.
    if (noeud->Precedent != nullptr)
        noeud->Precedent->Suivant = noeud->Suivant;
    else
        liste->Premier = noeud->Suivant;
    if (noeud->Suivant != nullptr)
        noeud->Suivant->Precedent = noeud->Precedent;
    else
        liste->Dernier = noeud->Precedent;
    noeud->Suivant = noeud->Precedent = nullptr;
}

// The node takes the given position and pushes the occupant back: N at 2 in A, B, C gives A, N, B,
// C. A position past the end appends. Both pointers must be non-null, and the node must not be in
// a list, as its links are overwritten.
void InsererNoeudListe(ListeChainee *liste, NoeudListe *noeud, int32_t position)
{
    // Positions below 1 are sent to the front here; the lookup would answer null for them, which
    // means append further down.
    NoeudListe *occupant = position <= 1 ? liste->Premier : NoeudListeEnPosition(liste, position);
    if (liste->Premier == nullptr) {
        noeud->Precedent = noeud->Suivant = nullptr;
        liste->Premier = liste->Dernier = noeud;
    } else if (occupant == nullptr) {
        noeud->Precedent = liste->Dernier;
        noeud->Suivant = nullptr;
        liste->Dernier->Suivant = noeud;
        liste->Dernier = noeud;
    } else {
        noeud->Suivant = occupant;
        // The occupant's former predecessor is copied before the occupant is linked back to the
        // new node.
        noeud->Precedent = occupant->Precedent;
        if (occupant->Precedent != nullptr)
            occupant->Precedent->Suivant = noeud;
        else
            liste->Premier = noeud;
        occupant->Precedent = noeud;
    }
}

// The detached node passes to the caller with its links cleared; null when the position does not
// exist.
NoeudListe *ExtraireNoeudListe(ListeChainee *liste, int32_t position)
{
    NoeudListe *n = NoeudListeEnPosition(liste, position);
    if (n != nullptr)
        DetacherNoeudListe(liste, n);
    return n;
}

// Compares node addresses, not their data; 0 means absent and is never a valid position.
int32_t PositionNoeudListe(const ListeChainee *liste, const NoeudListe *noeud)
{
    if (liste == nullptr || noeud == nullptr)
        return 0;
    int32_t position = 1;
    for (const NoeudListe *n = liste->Premier; n != nullptr; n = n->Suivant, ++position)
        if (n == noeud)
            return position;
    return 0;
}

NoeudListe *NoeudListeEnPosition(const ListeChainee *liste, int32_t position)
{
    if (liste == nullptr || position < 1)
        return nullptr;
    NoeudListe *n = liste->Premier;
    for (int32_t i = 1; n != nullptr && i < position; ++i)
        n = n->Suivant;
    return n;
}

int32_t NombreNoeudsListe(const ListeChainee *liste)
{
    int32_t nombre = 0;
    for (const NoeudListe *n = liste ? liste->Premier : nullptr; n != nullptr; n = n->Suivant)
        ++nombre;
    return nombre;
}

// ---------------------------------------------------------------- strings

void SupprimerBlancsAGauche(std::string &texte)
{
    size_t i = 0;
    // The cast keeps accented Latin-1 letters: with a signed char, 0xE9 would be negative and pass
    // for a blank.
    while (i < texte.size() && static_cast<uint8_t>(texte[i]) <= 32)
        ++i;
    texte.erase(0, i);
}

void SupprimerBlancsADroite(std::string &texte)
{
    size_t n = texte.size();
    while (n > 0 && static_cast<uint8_t>(texte[n - 1]) <= 32)
        --n;
    texte.resize(n);
}

std::string SansBlancsDebutFin(std::string_view texte)
{
    std::string s(texte);
    SupprimerBlancsAGauche(s);
    SupprimerBlancsADroite(s);
    return s;
}

bool ContientCaractereDeControle(std::string_view texte)
{
    for (char c : texte)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

bool CaracteresEgauxSansCasse(char a, char b)
{
    // Only a to z are folded, so an accented small letter and its capital count as different.
    auto maj = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    return maj(a) == maj(b);
}

void SupprimerCaracteresDeEnsemble(std::string &texte, std::string_view ensemble)
{
    std::erase_if(texte, [&](char c) { return ensemble.find(c) != std::string_view::npos; });
}

void RemplirChaine(std::string &texte, char c)
{
    for (char &x : texte)
        x = c;
}

std::string TexteSurUneLigne(std::string_view texte)
{
    std::string ligne;
    ligne.reserve(texte.size());
    for (size_t i = 0; i < texte.size(); ++i) {
        // The bound check lets a CR in last position through unchanged. "a", CR, LF, "b" gives "a
        // b", the LF being skipped with its CR.
        if (texte[i] == '\r' && i + 1 < texte.size() && texte[i + 1] == '\n') {
            ligne += ' ';
            ++i;
        } else {
            ligne += texte[i];
        }
    }
    return ligne;
}

// ---------------------------------------------------------------- escapes

namespace {

// Indexed by the Latin-1 code minus 160, so the order and the 96 entries must stay: 233 gives
// index 73, "eacute".
constexpr std::array<const char *, 96> kEntites = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// The forms differ only in the line break, the apostrophe and the backslash.
enum class Forme { Html, Compact, Script };

// Each character is replaced once, left to right: nothing inserted is
// escaped again.
std::string Echapper(std::string_view texte, Forme forme)
{
    std::string r;
    r.reserve(texte.size() + texte.size() / 8);
    for (char ch : texte) {
        // Unsigned, so that codes from 128 up match the cases and index the table correctly.
        uint8_t c = static_cast<uint8_t>(ch);
        switch (c) {
        // The CR alone produces the break, so a CR LF pair gives one and not two.
        case 10:
            break;
        case 13:
            r += forme == Forme::Html ? "<BR/>\r\n" : (forme == Forme::Compact ? "<BR/>" : "\\n");
            break;
        case '"':
            r += "&quot;";
            break;
        case '&':
            r += "&amp;";
            break;
        case '\'':
            r += forme == Forme::Script ? "\\'" : "&#39;";
            break;
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        case '\\':
            r += forme == Forme::Script ? "\\\\" : "\\";
            break;
        // 153 is the trade mark sign in Windows-1252, outside the Latin-1 table; 8482 is its
        // Unicode number.
        case 153:
            r += "&#8482;";
            break;
        default:
            // The other codes from 128 to 159 have no entity here and are copied as they are.
            if (c >= 160) {
                r += '&';
                r += kEntites[c - 160];
                r += ';';
            } else {
                r += ch;
            }
        }
    }
    return r;
}

} // namespace

std::string TexteVersHtml(std::string_view texte) { return Echapper(texte, Forme::Html); }
std::string TexteVersHtmlCompact(std::string_view texte) { return Echapper(texte, Forme::Compact); }

// Keeps one backslash of each pair, left to right without looking back: three become two, and four
// also become two.
std::string TexteVersHtmlCompactSansDoubleBarre(std::string_view texte)
{
    std::string s = TexteVersHtmlCompact(texte);
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        r += s[i];
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\')
            ++i;
    }
    return r;
}

std::string TexteVersJavaScript(std::string_view texte) { return Echapper(texte, Forme::Script); }

// Meant to run once per text: a second pass would turn "&amp;" into "&amp;amp;".
void TexteVersHtmlSurPlace(std::string &texte) { texte = TexteVersJavaScript(texte); }
