/*
 * Looks up texts by key in a table held in memory and filled from the translation file, with the
 * conversions between UTF-8 and Latin-1 that this needs. Traduire and CleTraductionPresente first
 * go through ChargerTraductions, which builds a new table aside, checks it against the program's
 * demands and swaps it in only when it passes. The table and its state are shared by the whole
 * process under one lock. A search writes its key into the table's current record, so even a
 * lookup changes the table and must hold that lock.
 */
#include "foundation/Traduc.h"

#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "foundation/Octets.h"
#include "foundation/TableInd.h"
#include "foundation/Utilitaires.h"

#include <cerrno>
#include <memory>
#include <mutex>

namespace {

constexpr TypeSuffixeLangue LangueEnVigueur = FR;
// Indexed by TypeSuffixeLangue, so the order must stay that of the enum: FR is 0 and gives "FR".
constexpr const char *SuffixesLangue[] = {"FR", "IT", "AN", "AL", "NE"};

// One record per key; index 1, unique, on the key compared without regard
// to case (Latin-1 collation).
struct EnregistrementTraduction {
    char Cle[LongueurMaxCleTraduction + 1];     // string[100]
    char Texte[LongueurMaxTexteTraduction + 1]; // string[255]
};
// 101 bytes of key and 256 of text make 357; arrays of char need no padding.
static_assert(sizeof(EnregistrementTraduction) == 357);
using TableTraductions = TableTypee<EnregistrementTraduction>;

std::unique_ptr<TableTraductions> CreerTable()
{
    auto table = std::make_unique<TableTraductions>(1);
    table->DefinirIndex(1, 1, true);
    table->DefinirPartieCle(1, 1, &EnregistrementTraduction::Cle, ComparaisonString);
    return table;
}

// Only Chargees lets an unforced load return at once; the two other states both lead to reading
// the file.
enum EtatTraductions { NonChargees, Chargees, Liberees };

// Guards the table and its state; lookups may come from any thread.
std::recursive_mutex &Verrou()
{
    static std::recursive_mutex verrou;
    return verrou;
}

std::unique_ptr<TableTraductions> &Table()
{
    static std::unique_ptr<TableTraductions> table;
    return table;
}

EtatTraductions &Etat()
{
    static EtatTraductions etat = NonChargees;
    return etat;
}

// Splits the file into its lines (LF, with a CR before it dropped) and
// fills the table from the pairs after the header line.
void RemplirTable(std::string_view contenu, TableTraductions &table)
{
    // Offset of the next unread line; it equals the size of the content once the file is used up.
    size_t position = 0;
    auto lireLigne = [&](std::string &ligne) {
        size_t fin = contenu.find('\n', position);
        std::string_view brute = contenu.substr(position, fin == std::string_view::npos ? fin : fin - position);
        position = fin == std::string_view::npos ? contenu.size() : fin + 1;
        if (!brute.empty() && brute.back() == '\r')
            brute.remove_suffix(1);
        // The conversion comes before the cuts to 100 and 255, so those limits count characters
        // and not UTF-8 bytes.
        ligne = Utf8VersLatin1(brute);
    };
    std::string cle, texte;
    lireLigne(cle); // the header
    // An LF at the very end leaves the position at the size, so it adds no empty key after the
    // last pair.
    while (position < contenu.size()) {
        lireLigne(cle);
        // Without this, a key on the last line would take the text of the pair before it.
        texte.clear();
        if (position < contenu.size())
            lireLigne(texte);
        EcrireChaineCourte(table.Courant().Cle, LongueurMaxCleTraduction, cle);
        EcrireChaineCourte(table.Courant().Texte, LongueurMaxTexteTraduction, texte);
        table.Inserer(); // refused when the key is present: the first text stays
    }
}

// Seeks the key (cut to 100 characters); True when found, the record being
// then in the buffer. Under the lock.
bool Chercher(TableTraductions &table, std::string_view cle)
{
    // The key goes into the record buffer, so what the buffer held is lost; a text found earlier
    // must have been copied out before.
    EcrireChaineCourte(table.Courant().Cle, LongueurMaxCleTraduction, cle);
    return table.Chercher(1).Statut == 1;
}

struct Exigences {
    // Kept apart from the list: demands with no keys still impose the header line.
    bool Actives = false;
    std::vector<std::string> Cles; // Latin-1
};

Exigences &ExigencesProgramme()
{
    static Exigences exigences;
    return exigences;
}

// Why the file does not meet the program's demands (empty when it does).
std::string DefautFichier(std::string_view contenu, TableTraductions &table)
{
    const Exigences &e = ExigencesProgramme();
    if (!e.Actives)
        return std::string();
    // Without an LF the search gives npos, and the whole content counts as the header.
    std::string_view entete = contenu.substr(0, contenu.find('\n'));
    if (entete.substr(0, 3) == "\xEF\xBB\xBF")
        entete.remove_prefix(3);
    while (!entete.empty() && (entete.back() == '\r' || entete.back() == ' ' || entete.back() == '\t'))
        entete.remove_suffix(1);
    const std::string attendu = std::string("KELT70") + SuffixesLangue[LangueEnVigueur];
    if (entete != attendu)
        return "premi\xE8re ligne autre que " + attendu;
    size_t manquantes = 0;
    std::string premiere;
    // The loop goes on after a miss to count them all, but only the first missing key is named in
    // the journal line.
    for (const std::string &cle : e.Cles) {
        if (!Chercher(table, cle)) {
            if (manquantes++ == 0)
                premiere = cle;
        }
    }
    if (manquantes > 0)
        return std::to_string(manquantes) + " cl\xE9(s) absente(s), dont " + premiere;
    return std::string();
}

} // namespace

void ExigerTraductions(std::vector<std::string> clesUtf8)
{
    Exigences &e = ExigencesProgramme();
    e.Actives = true;
    // A new call replaces the earlier list. It takes effect at the next load; a table already in
    // force is not checked again.
    e.Cles.clear();
    for (const std::string &cle : clesUtf8)
        e.Cles.push_back(Utf8VersLatin1(cle));
}

std::string Utf8VersLatin1(std::string_view texte)
{
    std::string resultat;
    resultat.reserve(texte.size());
    size_t i = 0;
    while (i < texte.size()) {
        unsigned char c = static_cast<unsigned char>(texte[i]);
        // Number of continuation bytes announced by the lead byte. ASCII, stray continuation
        // bytes, C0, C1 and F5 upward give 0 and are copied as they are.
        size_t suite = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xC2 && c <= 0xDF ? 1 : 0;
        bool bienForme = suite > 0 && i + suite < texte.size();
        // The mask keeps the payload bits of the lead byte: 5, 4 or 3 for 1, 2 or 3 continuation
        // bytes. For C3 A9, C3 gives 3, then 3 * 64 + 0x29 makes 0xE9.
        uint32_t point = c & (0x3Fu >> suite);
        for (size_t k = 1; bienForme && k <= suite; ++k) {
            unsigned char s = static_cast<unsigned char>(texte[i + k]);
            bienForme = (s & 0xC0) == 0x80;
            point = (point << 6) | (s & 0x3F);
        }
        if (!bienForme) {
            // Only one byte is consumed, so the bytes after it are examined again on their own.
            resultat += static_cast<char>(c);
            ++i;
            continue;
        }
        resultat += point <= 0xFF ? static_cast<char>(point) : '?';
        i += suite + 1;
    }
    return resultat;
}

std::string Latin1VersUtf8(std::string_view texte)
{
    std::string utf8;
    utf8.reserve(texte.size());
    for (unsigned char c : texte) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // The reverse split: E9 gives C0 | 3 = C3, then 80 | 29 = A9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string FormaterTexte(std::string_view modele, std::initializer_list<std::string_view> valeurs)
{
    std::string texte;
    auto valeur = valeurs.begin();
    for (size_t i = 0; i < modele.size(); ++i) {
        if (modele[i] == '%' && i + 1 < modele.size()) {
            const char suite = modele[i + 1];
            if (suite == '%') {
                texte += '%';
                ++i;
                continue;
            }
            // With no value left, the test fails and the percent sign is copied below, then its
            // letter on the next turn.
            if ((suite == 's' || suite == 'd') && valeur != valeurs.end()) {
                texte += *valeur++;
                ++i;
                continue;
            }
        }
        texte += modele[i];
    }
    return texte;
}

std::string CheminFichierTraductions()
{
    return RepertoireApplication() + "KELT70" + SuffixesLangue[LangueEnVigueur];
}

bool ChargerTraductions(bool forcer, bool arreterSiEchec)
{
    {
        // The lock is held for this test only, not while the file is read or the message shown.
        // Two threads may thus both load; the last swap wins.
        std::lock_guard<std::recursive_mutex> garde(Verrou());
        if (!forcer && Etat() == Chargees)
            return true;
    }
    const std::string chemin = CheminFichierTraductions();
    std::string contenu;
    // Cleared so that a failed read that sets no error leaves 0, not the value of an earlier call.
    errno = 0;
    const bool lu = LireFichier(chemin, contenu);
    const int erreurLecture = errno;
    std::unique_ptr<TableTraductions> nouvelle;
    std::string defaut;
    if (lu) {
        nouvelle = CreerTable();
        RemplirTable(contenu, *nouvelle);
        defaut = DefautFichier(contenu, *nouvelle);
        if (!defaut.empty())
            Journaliser("Fichier de traductions \"" + Utf8VersLatin1(chemin) + "\" refus\xE9 : " + defaut);
    }
    if (!lu || !defaut.empty()) {
        // A refused file gives EINVAL. A failed read gives its errno when that is 1 to 255,
        // otherwise 1, so the code is never 0.
        const int code = lu ? EINVAL : erreurLecture > 0 && erreurLecture < 256 ? erreurLecture : 1;
        DemandeMessage demande;
        demande.Texte = "Impossible de charger le fichier \"" + Utf8VersLatin1(chemin) +
                        "\". L'installation est incompl\xE8te.";
        demande.Genre = GenreInformation;
        demande.Boutons = BoutonValider;
        EnvoyerMessage(demande);
        if (arreterSiEchec)
            ArreterProgramme(code);
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> garde(Verrou());
        Table().swap(nouvelle);
        Etat() = Chargees;
    }
    return true; // the previous table goes with `nouvelle`, outside the lock
}

std::string Traduire(std::string_view cle, int32_t blancsAvant, int32_t blancsApres)
{
    // The result is ignored: after a failed load the table may be null or the previous one, and
    // the lookup below handles both.
    ChargerTraductions(false, true);
    std::string texte;
    {
        std::lock_guard<std::recursive_mutex> garde(Verrou());
        if (TableTraductions *table = Table().get(); table != nullptr && Chercher(*table, cle))
            texte = LireChaineCourte(table->Courant().Texte, LongueurMaxTexteTraduction);
    }
    if (blancsAvant <= 0 && blancsApres <= 0)
        return texte;
    // Negative counts are brought to 0 before the cast, which would turn -2 into a huge size.
    std::string resultat(static_cast<size_t>(blancsAvant > 0 ? blancsAvant : 0), ' ');
    resultat += texte;
    resultat.append(static_cast<size_t>(blancsApres > 0 ? blancsApres : 0), ' ');
    return resultat;
}

std::string TraduireAvecDefaut(std::string_view, std::string_view defaut)
{
    return std::string(defaut);
}

bool CleTraductionPresente(std::string_view cle)
{
    ChargerTraductions(false, true);
    // Another thread may release the table between the load and this lock, hence the null test
    // below.
    std::lock_guard<std::recursive_mutex> garde(Verrou());
    TableTraductions *table = Table().get();
    return table != nullptr && Chercher(*table, cle);
}

void LibererTraductions()
{
    // Declared before the guard, so it is destroyed after it: the old table is freed once the lock
    // is released.
    std::unique_ptr<TableTraductions> ancienne;
    std::lock_guard<std::recursive_mutex> garde(Verrou());
    ExigencesProgramme() = Exigences();
    ancienne.swap(Table());
    Etat() = Liberees;
}
