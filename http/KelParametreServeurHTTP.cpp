/*
 * Keeps the settings of the HTTP server as a list of typed texts, declared with their defaults and
 * then overlaid by the lines of a settings file. A line holds name, type, version and value
 * separated by TABs, and replaces a value only when the first three match the declaration. A line
 * refused by this strict reading is read again leniently, just to tell the operator why and what
 * to write instead. The write methods share one path that changes the value in memory, then
 * rewrites the whole file from the list. A program-wide store, created at first use, sits beside
 * two independent checks of port and address texts.
 */
#include "http/KelParametreServeurHTTP.h"

#include "foundation/Collation.h"
#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "foundation/Utilitaires.h"
#include "http/KelHttpAdressesPrivilegiees.h"

#include <algorithm>
#include <charconv>

const char NomFichierParametresServeurHTTP[] = "ServeurHTTP.ini";

namespace {

// These texts are compared exactly with the third field of a file line. Changing the version of a
// declared setting therefore makes the lines already on disk for it be skipped, and its default
// comes back.
constexpr char VersionInitiale[] = "7.0.0.0";
constexpr char VersionPortPublique[] = "7.0.2.0";
constexpr char VersionLimites[] = "7.1.0.0";

// Defaut is written as the file would hold it, whatever the type: a cardinal needs digits only, or
// LireCardinal gives 0, and a true boolean needs "true" or "1".
struct Declaration {
    const char *Nom;
    uint8_t Type;
    const char *Defaut;
    const char *Version;
};

// The order here is the order of the lines in the written file. Names must be unique: a second
// declaration of a name is refused and the first one stays.
const Declaration Declarations[] = {
    {"PublierProfesseur", TypeParametreBooleen, "true", VersionInitiale},
    {"PublierParent", TypeParametreBooleen, "true", VersionInitiale},
    {"PublierPageCommune", TypeParametreBooleen, "true", VersionInitiale},
    {"Port", TypeParametreChaine, "8080", VersionInitiale},
    {"BloquerCache", TypeParametreBooleen, "false", VersionInitiale},
    {"AutoPublication", TypeParametreBooleen, "false", VersionInitiale},
    {"Iconifier", TypeParametreBooleen, "false", VersionInitiale},
    {"PublierProfesseurWS", TypeParametreBooleen, "true", VersionInitiale},
    {"PublierParentWS", TypeParametreBooleen, "true", VersionInitiale},
    {"QuarantaineIPSuspecte", TypeParametreBooleen, "false", VersionInitiale},
    {"DureeQuarantaineIPSuspecte", TypeParametreCardinal, "0", VersionInitiale},
    {"QuarantaineProxySuspect", TypeParametreBooleen, "true", VersionInitiale},
    {"ConserverFichierSaisie", TypeParametreBooleen, "false", VersionInitiale},
    {"PortWS", TypeParametreChaine, "8081", VersionInitiale},
    {"AdresseIpEntranteWS", TypeParametreChaine, "", VersionInitiale},
    {"PublierPourENT", TypeParametreBooleen, "false", VersionInitiale},
    {"IPPublique", TypeParametreChaine, "", VersionInitiale},
    {"PortIPPublique", TypeParametreChaine, "", VersionPortPublique},
    {"LogTotalWebService", TypeParametreBooleen, "false", VersionInitiale},
    // The largest posted body taken, in bytes (TailleMaxCorpsPostParDefaut).
    {"TailleMaxCorpsPost", TypeParametreCardinal, "524288", VersionLimites},
    // How long a connection ticket of the SOAP page service may be used, in seconds.
    {"DureeVieJetonConnexion", TypeParametreCardinal, "120", VersionLimites},
    // HTTPS: the files (PEM) of the certificate and of its private key,
    // relative to the program directory or absolute; both empty: plain HTTP.
    {"CertificatHTTPS", TypeParametreChaine, "", VersionLimites},
    {"CleHTTPS", TypeParametreChaine, "", VersionLimites},
    // How long closing waits for the web entries still waiting to be
    // applied, in seconds; what is left then stays on disk for the next
    // start (DelaiMaxFermetureParDefaut).
    {"DelaiMaxFermeture", TypeParametreCardinal, "30", VersionLimites},
};

std::string Couper(std::string_view texte, size_t n) { return std::string(texte.substr(0, n)); }

// A line break would end the setting's line early and start another one. A TAB is allowed, because
// the value is the last field and is read up to the end of the line. The explicit length 3 keeps
// the NUL in the searched set; without it the set would stop before that character.
bool ValeurAcceptable(std::string_view valeur)
{
    return valeur.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The text before the next TAB; the rest after it. Without a TAB the field
// is empty and the rest is left for the next fields.
std::string_view ChampAvantTabulation(std::string_view &ligne)
{
    const size_t tab = ligne.find('\t');
    if (tab == std::string_view::npos)
        return std::string_view();
    const std::string_view champ = ligne.substr(0, tab);
    ligne.remove_prefix(tab + 1);
    return champ;
}

// ---------------------------------------------------------------- lines skipped

// A name differing from a declared one by at most this many letters
// (replaced, added or left out) is taken for it, when it is no nearer to
// another and is at least LongueurMinNomProche long.
constexpr size_t EcartMaxNomProche = 2;
constexpr size_t LongueurMinNomProche = 4;

bool EstBlanc(char c) { return c == ' ' || c == '\t'; }

// The letters to change to go from one name to the other (replaced, added
// or left out), counted up to `plafond` + 1.
size_t EcartNoms(std::string_view a, std::string_view b, size_t plafond)
{
    // The difference in length is the least number of changes possible, so names too unlike in
    // size are dismissed before the table is built. The larger size comes first in the subtraction
    // because size_t cannot go below zero.
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > plafond)
        return plafond + 1;
    // Two rows of the edit distance table are enough: precedente[j] is the cost of turning the
    // letters of `a` handled so far into the first j letters of `b`. Row zero is j, since j
    // letters have to be added.
    std::vector<size_t> precedente(b.size() + 1), courante(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        precedente[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        courante[0] = i;
        // The three candidates are leaving out a letter of `a`, adding one of `b`, and replacing
        // one, which is free when both are equal. "CertificatHTTP" against "CertificatHTTPS" ends
        // at 1, for the added S.
        for (size_t j = 1; j <= b.size(); ++j)
            courante[j] = std::min({precedente[j] + 1, courante[j - 1] + 1,
                                    precedente[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        // The finished row moves to `precedente`, which is why the result is read there after the
        // loop.
        std::swap(precedente, courante);
    }
    return std::min(precedente[b.size()], plafond + 1);
}

// A text of a line shown to the operator: each TAB as "[tab]", other
// control characters as "?".
std::string TexteVisible(std::string_view texte)
{
    std::string visible;
    // The test for control characters goes through unsigned char because accented Latin-1 bytes
    // are negative where char is signed, and would otherwise all become "?".
    for (char c : texte) {
        if (c == '\t')
            visible += "[tab]";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            visible += '?';
        else
            visible += c;
    }
    return visible;
}

// A version text: digits and dots, one dot at least.
bool RessembleAVersion(std::string_view texte)
{
    return texte.find('.') != std::string_view::npos &&
           std::all_of(texte.begin(), texte.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// The next field of a line read leniently: the text up to the next blank;
// the blanks after it go into `separation`.
std::string_view ChampAvantBlancs(std::string_view &ligne, std::string_view &separation)
{
    // At the end of the line the field is all that is left and `separation` stays empty, which is
    // how NoterLigneNonPrise sees that the line stopped there. A line starting with a blank would
    // give an empty field, so leading blanks are removed before the first call.
    size_t fin = 0;
    while (fin < ligne.size() && !EstBlanc(ligne[fin]))
        ++fin;
    size_t suite = fin;
    while (suite < ligne.size() && EstBlanc(ligne[suite]))
        ++suite;
    const std::string_view champ = ligne.substr(0, fin);
    separation = ligne.substr(fin, suite - fin);
    ligne.remove_prefix(suite);
    return champ;
}

void AjouterCause(std::string &causes, const std::string &cause)
{
    causes += (causes.empty() ? "" : " ; ") + cause;
}

constexpr uint32_t PortMaximum = 65535;
// These are the DNS limits: 253 characters for a whole name written with dots, 63 for one label
// between two dots.
constexpr size_t LongueurMaxNomHote = 253;
constexpr size_t LongueurMaxEtiquetteNomHote = 63;

bool EstChiffre(char c) { return c >= '0' && c <= '9'; }
bool EstLettre(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Returns the pointer itself by reference, so that one caller can fill it at first use and another
// can replace it. Being local to the function, it is initialised at the first call, whatever the
// order of initialisation of other globals.
std::unique_ptr<TParametresServeurHTTP> &StoreProgramme()
{
    static std::unique_ptr<TParametresServeurHTTP> store;
    return store;
}

} // namespace

// Accepts one to five digits with a value from 1 to 65535, without sign or blank. On failure
// `port` is left as it was.
bool LireNumeroPort(std::string_view texte, uint16_t &port)
{
    uint32_t valeur = 0;
    // Five digits give 99999 at most, so the sum below cannot overflow. The limit also refuses
    // padded forms such as "000080".
    if (texte.empty() || texte.size() > 5)
        return false;
    for (char c : texte) {
        if (!EstChiffre(c))
            return false;
        valeur = valeur * 10 + static_cast<uint32_t>(c - '0');
    }
    if (valeur == 0 || valeur > PortMaximum)
        return false;
    port = static_cast<uint16_t>(valeur);
    return true;
}

bool AdressePubliqueValide(std::string_view texte)
{
    if (texte.empty() || texte.size() > LongueurMaxNomHote)
        return false;
    bool queDesChiffres = true;
    size_t debut = 0;
    // The bound is inclusive so that a final dot is followed by one more, empty, label, which is
    // refused: in "exemple.fr." the last dot is at 10 and the next start, 11, equals the size.
    // Without a final dot, `point` is the size and the next start goes past it.
    while (debut <= texte.size()) {
        const size_t point = std::min(texte.find('.', debut), texte.size());
        const std::string_view etiquette = texte.substr(debut, point - debut);
        if (etiquette.empty() || etiquette.size() > LongueurMaxEtiquetteNomHote || etiquette.front() == '-' ||
            etiquette.back() == '-')
            return false;
        for (char c : etiquette) {
            if (!EstChiffre(c) && !EstLettre(c) && c != '-')
                return false;
            // One letter or hyphen anywhere clears the flag for the whole text. "1.2.3" keeps it
            // and so must pass as an IP address, while "a.2.3" is accepted as a name.
            queDesChiffres = queDesChiffres && EstChiffre(c);
        }
        debut = point + 1;
    }
    // Numbers only: an IPv4 address or nothing.
    return !queDesChiffres || AdresseIPValide(texte);
}

TParametresServeurHTTP::TParametresServeurHTTP(std::string repertoire)
    : repertoire_(repertoire.empty() ? RepertoireApplication() : std::move(repertoire))
{
    // The declarations must come before the file is read, since a file line can change a declared
    // setting but cannot add one.
    for (const Declaration &d : Declarations)
        DescripteurParametreServeurHTTP(d.Nom, d.Type, d.Defaut, d.Version);
    LireFichier();
}

// The two parts are joined as they are, so repertoire_ has to end with a separator.
std::string TParametresServeurHTTP::CheminFichier() const { return repertoire_ + NomFichierParametresServeurHTTP; }

// The word is taken in any case. Any other text, the empty one included, gives
// TypeParametreInconnu, which no entry of Declarations has, so the strict reading refuses the
// line.
uint8_t TParametresServeurHTTP::TypeParametreDepuisTexte(std::string_view mot)
{
    const std::string minuscules = MinusculesLatin1(mot);
    if (minuscules == "boolean")
        return TypeParametreBooleen;
    if (minuscules == "cardinal")
        return TypeParametreCardinal;
    if (minuscules == "string")
        return TypeParametreChaine;
    return TypeParametreInconnu;
}

// These words must stay in lower case: they are written to the file and also compared with a
// lowered word when a skipped line is explained.
const char *TParametresServeurHTTP::TexteTypeParametre(uint8_t type)
{
    switch (type) {
    case TypeParametreCardinal:
        return "cardinal";
    case TypeParametreBooleen:
        return "boolean";
    case TypeParametreChaine:
        return "string";
    default:
        return "";
    }
}

bool TParametresServeurHTTP::DescripteurParametreServeurHTTP(std::string_view nom, uint8_t type,
                                                            std::string_view defaut,
                                                            std::string_view versionIntroduction)
{
    // The name is cut before the search, so two names alike up to LongueurMaxNomParametre count as
    // duplicates. Chercher cuts in the same way, and a longer name still finds its entry.
    const std::string n = Couper(nom, LongueurMaxNomParametre);
    if (Chercher(n) != nullptr)
        return false;
    EnregistrementParametreServeurHTTP e;
    e.Nom = n;
    e.Type = type;
    e.Valeur = Couper(defaut, LongueurMaxValeurParametre);
    e.VersionIntroduction = Couper(versionIntroduction, LongueurMaxVersionParametre);
    parametres_.push_back(std::move(e));
    return true;
}

// Compares the exact case and returns null for an unknown name. The pointer goes into the vector
// and no longer holds once another setting is declared.
EnregistrementParametreServeurHTTP *TParametresServeurHTTP::Chercher(std::string_view nom)
{
    const std::string_view n = nom.substr(0, LongueurMaxNomParametre);
    for (EnregistrementParametreServeurHTTP &e : parametres_)
        if (e.Nom == n)
            return &e;
    return nullptr;
}

const EnregistrementParametreServeurHTTP *TParametresServeurHTTP::Chercher(std::string_view nom) const
{
    return const_cast<TParametresServeurHTTP *>(this)->Chercher(nom);
}

// Only "1" and "true", in this exact form, are true. "True", an unknown name and a setting of
// another type all read as false.
bool TParametresServeurHTTP::LireBooleen(std::string_view nom) const
{
    const EnregistrementParametreServeurHTTP *e = Chercher(nom);
    return e != nullptr && e->Type == TypeParametreBooleen && (e->Valeur == "1" || e->Valeur == "true");
}

// An empty result can mean an unknown name, another type or a value that is really empty.
std::string TParametresServeurHTTP::LireChaine(std::string_view nom) const
{
    const EnregistrementParametreServeurHTTP *e = Chercher(nom);
    return e != nullptr && e->Type == TypeParametreChaine ? e->Valeur : std::string();
}

uint32_t TParametresServeurHTTP::LireCardinal(std::string_view nom) const
{
    const EnregistrementParametreServeurHTTP *e = Chercher(nom);
    if (e == nullptr || e->Type != TypeParametreCardinal)
        return 0;
    uint32_t valeur = 0;
    const char *fin = e->Valeur.data() + e->Valeur.size();
    const auto r = std::from_chars(e->Valeur.data(), fin, valeur);
    // The whole text must be a number: "12abc" stops before the end and gives 0, as do an empty
    // value and one too large for 32 bits.
    return r.ec == std::errc() && r.ptr == fin ? valeur : 0;
}

// Returns true only when a new value has reached the file. False covers an unknown name, another
// type, a refused value, an unchanged value and a failed write.
bool TParametresServeurHTTP::Ecrire(std::string_view nom, uint8_t type, std::string valeur)
{
    EnregistrementParametreServeurHTTP *e = Chercher(nom);
    if (e == nullptr || e->Type != type || !ValeurAcceptable(valeur))
        return false;
    // The cut comes before the comparison, so giving again an overlong value that was stored cut
    // is seen as no change and does not rewrite the file.
    valeur = Couper(valeur, LongueurMaxValeurParametre);
    if (valeur == e->Valeur)
        return false;
    // Memory is changed first because EcrireFichier builds its text from the list. If the write
    // fails, the new value stays in use for this run.
    e->Valeur = std::move(valeur);
    return EcrireFichier();
}

bool TParametresServeurHTTP::EcrireBooleen(std::string_view nom, bool valeur)
{
    // The stored form is the word, so writing true over a "1" read from the file counts as a
    // change and rewrites it as "true".
    return Ecrire(nom, TypeParametreBooleen, valeur ? "true" : "false");
}

bool TParametresServeurHTTP::EcrireChaine(std::string_view nom, std::string_view valeur)
{
    return Ecrire(nom, TypeParametreChaine, std::string(valeur));
}

bool TParametresServeurHTTP::EcrireCardinal(std::string_view nom, uint32_t valeur)
{
    return Ecrire(nom, TypeParametreCardinal, std::to_string(valeur));
}

bool TParametresServeurHTTP::EcrireFichier() const
{
    std::string contenu;
    for (const EnregistrementParametreServeurHTTP &e : parametres_) {
        contenu += e.Nom;
        contenu += '\t';
        contenu += TexteTypeParametre(e.Type);
        contenu += '\t';
        contenu += e.VersionIntroduction;
        contenu += '\t';
        contenu += e.Valeur;
        contenu += '\n';
    }
    if (EcrireFichierSur(CheminFichier(), contenu))
        return true;
    // The literal is split after \xE9 because the "c" that follows is a hexadecimal digit and
    // would be read as part of the escape.
    Journaliser(std::string("Param\xE8tres du serveur HTTP : \xE9" "criture impossible de ") + CheminFichier());
    return false;
}

void TParametresServeurHTTP::LireFichier()
{
    lignesNonPrises_.clear();
    lignesNonPrisesOmises_ = 0;
    std::string contenu;
    // The :: is needed to reach the free function, which the member of the same name hides. A file
    // that cannot be read leaves every default in place, without a message.
    if (!::LireFichier(CheminFichier(), contenu))
        return;
    std::string_view reste(contenu);
    size_t numero = 0;
    while (!reste.empty()) {
        const size_t fin = reste.find('\n');
        std::string_view ligne = reste.substr(0, fin);
        reste.remove_prefix(fin == std::string_view::npos ? reste.size() : fin + 1);
        // Counted before empty lines are skipped, so the number in a notice is the one an editor
        // shows.
        ++numero;
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.remove_suffix(1);
        if (ligne.empty())
            continue;
        // The full line is kept because each field taken shortens `ligne`. What is left there
        // after the third TAB is the value, with its own TABs if it has some.
        const std::string_view entiere = ligne;
        const std::string_view nom = ChampAvantTabulation(ligne);
        const std::string_view type = ChampAvantTabulation(ligne);
        const std::string_view version = ChampAvantTabulation(ligne);
        if (!AppliquerValeurFichier(nom, TypeParametreDepuisTexte(type), version, ligne))
            NoterLigneNonPrise(numero, entiere);
    }
}

// A true result means that the line matched, not that its value makes sense: "abc" is stored for a
// cardinal and later reads as 0. When a setting has several matching lines, the last one wins.
bool TParametresServeurHTTP::AppliquerValeurFichier(std::string_view nom, uint8_t type, std::string_view version,
                                                    std::string_view valeur)
{
    EnregistrementParametreServeurHTTP *e = Chercher(nom);
    if (e == nullptr || e->Type != type || e->VersionIntroduction != version)
        return false;
    e->Valeur = Couper(valeur, LongueurMaxValeurParametre);
    return true;
}

// Reads a skipped line again leniently (blanks around and between the
// fields, a name in another case or a letter or two off); when it names a
// declared setting, keeps why it was skipped and the line to write.
void TParametresServeurHTTP::NoterLigneNonPrise(size_t numero, std::string_view ligne)
{
    std::string causes;
    // The line must not be empty here, which LireFichier ensures by skipping empty lines.
    if (EstBlanc(ligne.front()))
        AjouterCause(causes, "un blanc en t\xEAte de ligne");
    while (!ligne.empty() && EstBlanc(ligne.front()))
        ligne.remove_prefix(1);
    std::string_view separations[3];
    std::string_view reste = ligne;
    const std::string_view nom = ChampAvantBlancs(reste, separations[0]);
    if (nom.empty())
        return;
    // The declared setting: the same name, else the same in another case,
    // else the only one nearest within a letter or two.
    const EnregistrementParametreServeurHTTP *e = Chercher(nom);
    if (e == nullptr) {
        const std::string minuscules = MinusculesLatin1(nom);
        // Starting one above the limit, only a distance of 0, 1 or 2 can select a setting;
        // EcartNoms gives 3 for anything further.
        size_t meilleur = EcartMaxNomProche + 1;
        bool seul = false;
        for (const EnregistrementParametreServeurHTTP &d : parametres_) {
            // A name differing only by case counts as 0 and so wins over any name with a real
            // change. Otherwise the letters are compared with their case, and a wrong capital
            // costs one change.
            const size_t ecart = MinusculesLatin1(d.Nom) == minuscules ? 0 : EcartNoms(nom, d.Nom, EcartMaxNomProche);
            if (ecart < meilleur) {
                meilleur = ecart;
                e = &d;
                seul = true;
            } else if (ecart == meilleur) {
                seul = false;
            }
        }
        // "PublierProfesseurW" is one letter away from both PublierProfesseur and
        // PublierProfesseurWS, so nothing is told. The minimum length does not apply to a name
        // wrong only in its case.
        if (e == nullptr || !seul || (meilleur > 0 && nom.size() < LongueurMinNomProche))
            return;
        AjouterCause(causes, meilleur == 0 ? "le nom \"" + TexteVisible(nom) + "\" au lieu de \"" + e->Nom +
                                                 "\" : les majuscules comptent"
                                           : "le nom \"" + TexteVisible(nom) + "\", inconnu, au lieu de \"" + e->Nom +
                                                 "\"");
    }
    // The type and the version, when they are there; otherwise what follows
    // the name is its value.
    std::string_view suite = reste;
    std::string_view type = ChampAvantBlancs(suite, separations[1]);
    std::string_view version = ChampAvantBlancs(suite, separations[2]);
    std::string_view valeur = suite;
    // One recognised field is enough to treat the line as having four, so that a wrong type or
    // version is named as such. In "DelaiMaxFermeture\t10" neither fits, and "10" is taken as the
    // value.
    const bool quatreChamps = TypeParametreDepuisTexte(type) != TypeParametreInconnu || RessembleAVersion(version);
    if (!quatreChamps) {
        AjouterCause(causes, "le type et la version manquent (il faut quatre champs : nom, type, version, valeur)");
        valeur = reste;
    }
    // The indexes 0, 1 and 2 stand for the blanks after the name, the type and the version. Only
    // the first wrong separation is told, as the line to write shows them all.
    for (size_t i = 0; quatreChamps && i < 3; ++i) {
        if (separations[i] == "\t" || (separations[i].empty() && i < 2))
            continue; // a field missing: told below
        AjouterCause(causes, separations[i].empty() ? "pas de tabulation apr\xE8s la version (il en faut une, "
                                                      "m\xEAme devant une valeur vide)"
                             : separations[i].find(' ') != std::string_view::npos
                                 ? "des espaces entre les champs au lieu d'une tabulation"
                                 : "plusieurs tabulations entre deux champs au lieu d'une");
        break;
    }
    const char *typeAttendu = TexteTypeParametre(e->Type);
    if (quatreChamps && MinusculesLatin1(type) != typeAttendu)
        AjouterCause(causes, "le type \"" + TexteVisible(type) + "\" au lieu de \"" + typeAttendu + "\"");
    if (quatreChamps && version != e->VersionIntroduction) {
        const std::string lue = version.empty() ? "la version manque" : "la version \"" + TexteVisible(version) + "\"";
        AjouterCause(causes, lue + " au lieu de \"" + e->VersionIntroduction +
                                 "\", celle o\xF9 le param\xE8tre est apparu");
    }
    if (causes.empty())
        return;
    // Past this limit lines are only counted, which bounds the notices that a file of junk can
    // produce.
    if (lignesNonPrises_.size() >= MaxLignesNonPrises) {
        ++lignesNonPrisesOmises_;
        return;
    }
    LigneParametreNonPrise l;
    l.Numero = numero;
    // The declared name is kept, not the one typed, so that AvisLignesNonPrises can find the
    // setting again without testing for null.
    l.Nom = e->Nom;
    l.Valeur = TexteVisible(valeur.substr(0, LongueurMaxValeurParametre));
    l.Causes = std::move(causes);
    lignesNonPrises_.push_back(std::move(l));
}

std::vector<std::string> TParametresServeurHTTP::AvisLignesNonPrises() const
{
    std::vector<std::string> avis;
    for (const LigneParametreNonPrise &l : lignesNonPrises_) {
        const EnregistrementParametreServeurHTTP &e = *Chercher(l.Nom);
        // This is the value at the time of the call, so a correct line further down or a later
        // write shows in the notice.
        const std::string &valeur = e.Valeur;
        avis.push_back(CheminFichier() + ", ligne " + std::to_string(l.Numero) + " non prise (" + l.Causes + ") : " +
                       l.Nom + (valeur.empty() ? " reste vide" : " garde la valeur \"" + TexteVisible(valeur) + "\"") +
                       ". \xC9" "crivez \xE0 sa place la ligne \"" + e.Nom + "[tab]" +
                       TexteTypeParametre(e.Type) + "[tab]" + e.VersionIntroduction + "[tab]" + l.Valeur +
                       "\" (chaque [tab] : une tabulation ; rien avant le nom)");
    }
    if (lignesNonPrisesOmises_ > 0)
        avis.push_back(CheminFichier() + " : " + std::to_string(lignesNonPrisesOmises_) +
                       " autre(s) ligne(s) non prise(s) de la m\xEAme sorte");
    return avis;
}

// The first call builds the store, which reads the settings file at that moment, unless one was
// given before through DefinirParametresServeurHTTP.
TParametresServeurHTTP &ParametresServeurHTTP()
{
    std::unique_ptr<TParametresServeurHTTP> &store = StoreProgramme();
    if (!store)
        store = std::make_unique<TParametresServeurHTTP>();
    return *store;
}

void DefinirParametresServeurHTTP(std::unique_ptr<TParametresServeurHTTP> parametres)
{
    // The former store is destroyed, so references obtained earlier from ParametresServeurHTTP
    // must no longer be used. Giving null makes the next call there create a new store.
    StoreProgramme() = std::move(parametres);
}
