// The room http/settings/: the service's settings, the privileged addresses
// and proxies, the protection the service is given from them. It includes
// the kit, tls and the door.

#include "http/settings/KelParametreServeurHTTP.h"

#include "foundation/Collation.h"
#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "foundation/Utilitaires.h"
#include "http/settings/KelHttpAdressesPrivilegiees.h"

#include <algorithm>
#include <charconv>

const char NomFichierParametresServeurHTTP[] = "ServeurHTTP.ini";

namespace {

constexpr char VersionInitiale[] = "7.0.0.0";
constexpr char VersionPortPublique[] = "7.0.2.0";
constexpr char VersionLimites[] = "7.1.0.0";

struct Declaration {
    const char *Nom;
    uint8_t Type;
    const char *Defaut;
    const char *Version;
};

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
// (replaced, added, left out or two swapped), case aside, is taken for it
// when it is no nearer to another: one letter from LongueurMinNomProche
// letters on, two from LongueurMinNomDeuxLettres on (a shorter name two
// letters off is as near to other settings as to the one meant: "PortWeb"
// to "PortWS").
constexpr size_t EcartMaxNomProche = 2;
constexpr size_t LongueurMinNomProche = 4;
constexpr size_t LongueurMinNomDeuxLettres = 8;

// A line not taken is recalled in the journal up to this many characters:
// a whole line of a setting, a name and a value of the largest sizes.
constexpr size_t LongueurMaxLigneRappelee = 320;

// The byte-order marks some editors write at the head of a file: UTF-8,
// skipped; UTF-16, whose file no line of can be read.
constexpr std::string_view MarqueUtf8("\xEF\xBB\xBF");
constexpr std::string_view MarquesUtf16[] = {"\xFF\xFE", "\xFE\xFF"};

// The blank at `i`, its length (0: none): a space, a TAB, or a no-break
// space (Latin-1, or UTF-8 from an editor, the narrow one too), which
// looks like a space.
size_t Blanc(std::string_view ligne, size_t i, bool *insecable = nullptr)
{
    const std::string_view reste = ligne.substr(i);
    size_t n = 0;
    if (!reste.empty() && (reste[0] == ' ' || reste[0] == '\t'))
        return 1;
    if (!reste.empty() && reste[0] == '\xA0')
        n = 1;
    else if (reste.starts_with("\xC2\xA0"))
        n = 2;
    else if (reste.starts_with("\xE2\x80\xAF"))
        n = 3;
    if (n > 0 && insecable != nullptr)
        *insecable = true;
    return n;
}

bool EstBlanc(char c) { return c == ' ' || c == '\t'; }

std::string_view SansBlancs(std::string_view texte)
{
    while (!texte.empty() && EstBlanc(texte.front()))
        texte.remove_prefix(1);
    while (!texte.empty() && EstBlanc(texte.back()))
        texte.remove_suffix(1);
    return texte;
}

// The letters to change to go from one name to the other (replaced, added,
// left out, two neighbours swapped), counted up to `plafond` + 1.
size_t EcartNoms(std::string_view a, std::string_view b, size_t plafond)
{
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > plafond)
        return plafond + 1;
    std::vector<size_t> avant(b.size() + 1), precedente(b.size() + 1), courante(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        precedente[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        courante[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            courante[j] = std::min({precedente[j] + 1, courante[j - 1] + 1,
                                    precedente[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                courante[j] = std::min(courante[j], avant[j - 2] + 1);
        }
        std::swap(avant, precedente);
        std::swap(precedente, courante);
    }
    return std::min(precedente[b.size()], plafond + 1);
}

size_t EcartAdmis(size_t longueur)
{
    return longueur >= LongueurMinNomDeuxLettres ? EcartMaxNomProche : longueur >= LongueurMinNomProche ? 1 : 0;
}

// A text of a line shown to the operator: each TAB as "[tab]", other
// control characters as "?".
std::string TexteVisible(std::string_view texte)
{
    std::string visible;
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

// The next field of a line read leniently: the text up to the next blank
// (or "=" after a name); the blanks after it go into `separation`.
std::string_view ChampAvantBlancs(std::string_view &ligne, std::string_view &separation, bool egal = false)
{
    size_t fin = 0;
    while (fin < ligne.size() && Blanc(ligne, fin) == 0 && !(egal && ligne[fin] == '='))
        ++fin;
    size_t suite = fin;
    while (suite < ligne.size())
        if (const size_t n = Blanc(ligne, suite); n > 0)
            suite += n;
        else
            break;
    const std::string_view champ = ligne.substr(0, fin);
    separation = ligne.substr(fin, suite - fin);
    ligne.remove_prefix(suite);
    return champ;
}

// The kind of blanks between two fields, when they are not one TAB.
const char *CauseSeparation(std::string_view separation)
{
    bool insecable = false;
    for (size_t i = 0; i < separation.size(); i += std::max<size_t>(Blanc(separation, i, &insecable), 1)) {
    }
    if (insecable)
        return "des espaces ins\xE9" "cables entre les champs au lieu d'une tabulation";
    if (separation.find(' ') != std::string_view::npos)
        return "des espaces entre les champs au lieu d'une tabulation";
    return "plusieurs tabulations entre deux champs au lieu d'une";
}

void AjouterCause(std::string &causes, const std::string &cause)
{
    causes += (causes.empty() ? "" : " ; ") + cause;
}

// What a name no setting has tells of, in lower case: the files of HTTPS
// (the certificate, its key, or either), a port.
constexpr const char *MotsCertificat[] = {"cert", "crt"};
constexpr const char *MotsCle[] = {"cle", "cl\xE9", "key"};
constexpr const char *MotsHttps[] = {"tls", "ssl", "https", "pem"};
constexpr const char *ExtensionsCertificat[] = {".crt", ".cer"};
constexpr const char *ExtensionsCle[] = {".key"};
constexpr const char *ExtensionsHttps[] = {".pem"};

template <size_t N> bool Contient(const std::string &texte, const char *const (&mots)[N])
{
    return std::any_of(std::begin(mots), std::end(mots),
                       [&texte](const char *mot) { return texte.find(mot) != std::string::npos; });
}

template <size_t N> bool FinitPar(const std::string &texte, const char *const (&fins)[N])
{
    return std::any_of(std::begin(fins), std::end(fins), [&texte](const char *fin) { return texte.ends_with(fin); });
}

constexpr uint32_t PortMaximum = 65535;
constexpr size_t LongueurMaxNomHote = 253;
constexpr size_t LongueurMaxEtiquetteNomHote = 63;

bool EstChiffre(char c) { return c >= '0' && c <= '9'; }
bool EstLettre(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::unique_ptr<TParametresServeurHTTP> &StoreProgramme()
{
    static std::unique_ptr<TParametresServeurHTTP> store;
    return store;
}

} // namespace

bool LireNumeroPort(std::string_view texte, uint16_t &port)
{
    uint32_t valeur = 0;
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
    while (debut <= texte.size()) {
        const size_t point = std::min(texte.find('.', debut), texte.size());
        const std::string_view etiquette = texte.substr(debut, point - debut);
        if (etiquette.empty() || etiquette.size() > LongueurMaxEtiquetteNomHote || etiquette.front() == '-' ||
            etiquette.back() == '-')
            return false;
        for (char c : etiquette) {
            if (!EstChiffre(c) && !EstLettre(c) && c != '-')
                return false;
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
    for (const Declaration &d : Declarations)
        DescripteurParametreServeurHTTP(d.Nom, d.Type, d.Defaut, d.Version);
    LireFichier();
}

std::string TParametresServeurHTTP::CheminFichier() const { return repertoire_ + NomFichierParametresServeurHTTP; }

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

bool TParametresServeurHTTP::LireBooleen(std::string_view nom) const
{
    const EnregistrementParametreServeurHTTP *e = Chercher(nom);
    return e != nullptr && e->Type == TypeParametreBooleen && (e->Valeur == "1" || e->Valeur == "true");
}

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
    return r.ec == std::errc() && r.ptr == fin ? valeur : 0;
}

bool TParametresServeurHTTP::Ecrire(std::string_view nom, uint8_t type, std::string valeur)
{
    EnregistrementParametreServeurHTTP *e = Chercher(nom);
    if (e == nullptr || e->Type != type || !ValeurAcceptable(valeur))
        return false;
    valeur = Couper(valeur, LongueurMaxValeurParametre);
    if (valeur == e->Valeur)
        return false;
    e->Valeur = std::move(valeur);
    return EcrireFichier();
}

bool TParametresServeurHTTP::EcrireBooleen(std::string_view nom, bool valeur)
{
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

bool TParametresServeurHTTP::EcrireFichier()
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
    if (EcrireFichierSur(CheminFichier(), contenu)) {
        // The lines that were not taken are not written again: said once,
        // with their text, for what they held not to go unseen.
        if (!reecritureDite_ && (!lignesNonPrises_.empty() || lignesNonPrisesOmises_ > 0 || fichierUtf16_)) {
            std::string retirees;
            for (const LigneParametreNonPrise &l : lignesNonPrises_)
                retirees += (retirees.empty() ? "" : ", ") + std::string("ligne ") + std::to_string(l.Numero) +
                            " \"" + l.Texte + "\"";
            if (lignesNonPrisesOmises_ > 0)
                retirees += " et " + std::to_string(lignesNonPrisesOmises_) + " autre(s)";
            if (fichierUtf16_)
                retirees = "toutes, le fichier \xE9tant en UTF-16";
            Journaliser("Param\xE8tres du serveur HTTP : " + CheminFichier() +
                        " r\xE9\xE9" "crit avec la valeur prise de chaque param\xE8tre, sur sa seule ligne ; les "
                        "lignes non prises \xE0 la lecture n'y sont plus : " + retirees);
            reecritureDite_ = true;
        }
        return true;
    }
    Journaliser(std::string("Param\xE8tres du serveur HTTP : \xE9" "criture impossible de ") + CheminFichier());
    return false;
}

void TParametresServeurHTTP::LireFichier()
{
    lignesNonPrises_.clear();
    lignesNonPrisesOmises_ = 0;
    fichierUtf16_ = false;
    reecritureDite_ = false;
    std::string contenu;
    if (!::LireFichier(CheminFichier(), contenu))
        return;
    std::string_view reste(contenu);
    if (std::any_of(std::begin(MarquesUtf16), std::end(MarquesUtf16),
                    [&reste](std::string_view marque) { return reste.starts_with(marque); })) {
        fichierUtf16_ = true;
        return;
    }
    if (reste.starts_with(MarqueUtf8))
        reste.remove_prefix(MarqueUtf8.size());
    // The lines that are not blank, with their numbers.
    std::vector<std::pair<size_t, std::string_view>> lignes;
    for (size_t numero = 1; !reste.empty(); ++numero) {
        const size_t fin = reste.find('\n');
        std::string_view ligne = reste.substr(0, fin);
        reste.remove_prefix(fin == std::string_view::npos ? reste.size() : fin + 1);
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.remove_suffix(1);
        if (!SansBlancs(ligne).empty())
            lignes.emplace_back(numero, ligne);
    }
    // A setting given on several lines: the first that gives it a value
    // is taken, one of an empty value only when none gives one.
    std::vector<size_t> prise(parametres_.size(), 0);
    std::vector<bool> priseAvecValeur(parametres_.size(), false);
    for (const auto &[numero, ligne] : lignes) {
        std::string_view valeur;
        const EnregistrementParametreServeurHTTP *e = LigneBienFormee(ligne, valeur);
        if (e == nullptr)
            continue;
        const auto i = static_cast<size_t>(e - parametres_.data());
        const bool avecValeur = !valeur.empty();
        if (prise[i] == 0 || (avecValeur && !priseAvecValeur[i])) {
            prise[i] = numero;
            priseAvecValeur[i] = avecValeur;
        }
    }
    for (const auto &[numero, ligne] : lignes) {
        std::string_view valeur;
        EnregistrementParametreServeurHTTP *e = LigneBienFormee(ligne, valeur);
        if (e == nullptr) {
            NoterLigneNonPrise(numero, ligne);
            continue;
        }
        const auto i = static_cast<size_t>(e - parametres_.data());
        if (prise[i] == numero)
            e->Valeur = Couper(valeur, LongueurMaxValeurParametre);
        else
            NoterDoublon(numero, ligne, *e, valeur, prise[i]);
    }
    // A line of the value taken, or of none, changes nothing: nothing to
    // mend there.
    for (LigneParametreNonPrise &l : lignesNonPrises_)
        if (l.LignePrise != 0)
            l.AReprendre = !l.Valeur.empty() && l.Valeur != TexteVisible(Chercher(l.Nom)->Valeur);
}

EnregistrementParametreServeurHTTP *TParametresServeurHTTP::LigneBienFormee(std::string_view ligne,
                                                                          std::string_view &valeur)
{
    const std::string_view nom = ChampAvantTabulation(ligne);
    const uint8_t type = TypeParametreDepuisTexte(ChampAvantTabulation(ligne));
    const std::string_view version = ChampAvantTabulation(ligne);
    EnregistrementParametreServeurHTTP *e = nom.empty() ? nullptr : Chercher(nom);
    if (e == nullptr || e->Type != type || e->VersionIntroduction != version)
        return nullptr;
    valeur = SansBlancs(ligne);
    return e;
}

void TParametresServeurHTTP::NoterDoublon(size_t numero, std::string_view ligne,
                                          const EnregistrementParametreServeurHTTP &e, std::string_view valeur,
                                          size_t lignePrise)
{
    LigneParametreNonPrise l;
    l.Numero = numero;
    l.Nom = e.Nom;
    l.Valeur = TexteVisible(valeur.substr(0, LongueurMaxValeurParametre));
    l.Texte = TexteVisible(ligne.substr(0, LongueurMaxLigneRappelee));
    l.LignePrise = lignePrise;
    l.Https = e.Nom == "CertificatHTTPS" || e.Nom == "CleHTTPS";
    l.Causes = e.Nom + " est donn\xE9 aussi \xE0 la ligne " + std::to_string(lignePrise) +
               ", qui est prise : d'un param\xE8tre donn\xE9 plusieurs fois, la premi\xE8re ligne qui lui donne une "
               "valeur est prise, une ligne \xE0 la valeur vide ne l'\xE9tant que si aucune n'en donne";
    GarderLigneNonPrise(std::move(l));
}

namespace {

// A field without the blanks around it, no-break spaces included.
std::string_view Rogner(std::string_view texte)
{
    while (const size_t n = Blanc(texte, 0))
        texte.remove_prefix(n);
    // At the end, the longest first: a UTF-8 no-break space ends in the
    // byte of a Latin-1 one.
    constexpr size_t LongueurMaxBlanc = 3;
    for (bool encore = true; encore && !texte.empty();) {
        encore = false;
        for (size_t n = std::min(LongueurMaxBlanc, texte.size()); n >= 1 && !encore; --n)
            if (Blanc(texte, texte.size() - n) == n) {
                texte.remove_suffix(n);
                encore = true;
            }
    }
    return texte;
}

// A value of "name = value" without the quotes around it.
std::string_view SansGuillemets(std::string_view texte)
{
    if (texte.size() >= 2 && (texte.front() == '"' || texte.front() == '\'') && texte.back() == texte.front())
        return texte.substr(1, texte.size() - 2);
    return texte;
}

} // namespace

const EnregistrementParametreServeurHTTP *TParametresServeurHTTP::ParametreProche(std::string_view nom,
                                                                                   std::string &proches) const
{
    const std::string minuscules = MinusculesLatin1(nom);
    const size_t admis = EcartAdmis(nom.size());
    size_t meilleur = EcartMaxNomProche + 1;
    std::vector<const EnregistrementParametreServeurHTTP *> egaux;
    for (const EnregistrementParametreServeurHTTP &d : parametres_) {
        const size_t ecart = EcartNoms(minuscules, MinusculesLatin1(d.Nom), EcartMaxNomProche);
        if (ecart < meilleur) {
            meilleur = ecart;
            egaux.clear();
        }
        if (ecart == meilleur && ecart <= EcartMaxNomProche)
            egaux.push_back(&d);
    }
    if (egaux.size() == 1 && meilleur <= admis)
        return egaux.front();
    // Several as near: named, none taken.
    for (size_t i = 0; egaux.size() > 1 && i < egaux.size(); ++i)
        proches += std::string(i == 0 ? "il est aussi proche de \"" : i + 1 == egaux.size() ? " que de \"" : ", de \"") +
                   egaux[i]->Nom + "\"";
    return nullptr;
}

// Reads a skipped line again leniently (blanks around and between the
// fields, "name = value", a name in another case or a letter or two off),
// and keeps why it was skipped: for the setting it stands for, the line to
// write; without one, what its name tells of.
void TParametresServeurHTTP::NoterLigneNonPrise(size_t numero, std::string_view ligne)
{
    LigneParametreNonPrise l;
    l.Numero = numero;
    l.Texte = TexteVisible(ligne.substr(0, LongueurMaxLigneRappelee));
    std::string causes;
    size_t tete = 0;
    while (const size_t n = Blanc(ligne, tete))
        tete += n;
    std::string_view reste = ligne.substr(tete);
    if (reste.empty())
        return; // no-break spaces alone: a blank line
    if (tete > 0)
        AjouterCause(causes, "un blanc en t\xEAte de ligne");
    if (reste.front() == '#' || reste.front() == ';') {
        l.Causes = "un commentaire, que le fichier ne garde pas : le programme le r\xE9\xE9" "crit sans \xE0 chaque "
                   "changement fait dans les param\xE8tres de la fen\xEAtre";
        l.AReprendre = false;
        GarderLigneNonPrise(std::move(l));
        return;
    }
    // The fields: "name = value", or name, type, version and value when a
    // type or a version is there; otherwise what follows the name is its value.
    std::string_view separations[3];
    const std::string_view nom = ChampAvantBlancs(reste, separations[0], true);
    const bool egal = !reste.empty() && reste.front() == '=';
    std::string_view type, version, valeur;
    bool quatreChamps = false;
    if (egal) {
        valeur = SansGuillemets(Rogner(reste.substr(1)));
    } else {
        std::string_view suite = reste;
        type = ChampAvantBlancs(suite, separations[1]);
        version = ChampAvantBlancs(suite, separations[2]);
        quatreChamps = TypeParametreDepuisTexte(type) != TypeParametreInconnu || RessembleAVersion(version);
        valeur = quatreChamps ? suite : reste;
    }
    valeur = Rogner(valeur);
    // The declared setting: the same name, else the same in another case,
    // else the only one nearest within a letter or two; else, for a name of
    // the files of HTTPS, the certificate's or the key's when it tells which.
    const EnregistrementParametreServeurHTTP *e = nom.empty() ? nullptr : Chercher(nom);
    const std::string nomVu = "le nom \"" + TexteVisible(nom) + "\"";
    std::string proches;
    if (e == nullptr && !nom.empty()) {
        e = ParametreProche(nom, proches);
        if (e != nullptr)
            AjouterCause(causes, MinusculesLatin1(nom) == MinusculesLatin1(e->Nom)
                                     ? nomVu + " au lieu de \"" + e->Nom + "\" : les majuscules comptent"
                                     : nomVu + ", inconnu, au lieu de \"" + e->Nom + "\"");
    }
    if (e == nullptr) {
        const std::string mots = MinusculesLatin1(nom);
        const std::string fichier = MinusculesLatin1(valeur);
        // A name of both is the certificate's key ("SSLCertificateKeyFile").
        const bool cle = Contient(mots, MotsCle) || FinitPar(fichier, ExtensionsCle);
        const bool certificat = !cle && (Contient(mots, MotsCertificat) || FinitPar(fichier, ExtensionsCertificat));
        l.Https = certificat || cle || Contient(mots, MotsHttps) || FinitPar(fichier, ExtensionsHttps);
        if (certificat || cle) {
            e = Chercher(certificat ? "CertificatHTTPS" : "CleHTTPS");
            AjouterCause(causes, nomVu + ", inconnu, au lieu de \"" + e->Nom + "\"");
        } else {
            AjouterCause(causes, (nom.empty() ? std::string("pas de nom avant \"=\"")
                                              : nomVu + " n'est celui d'aucun param\xE8tre") +
                                     (proches.empty() ? "" : " ; " + proches));
            const auto ligneHttps = [this](const char *parametre) {
                const EnregistrementParametreServeurHTTP &h = *Chercher(parametre);
                return "\"" + h.Nom + "[tab]" + TexteTypeParametre(h.Type) + "[tab]" + h.VersionIntroduction +
                       "[tab]<fichier>\"";
            };
            if (l.Https)
                l.Conseil = "le certificat de HTTPS se donne par la ligne " + ligneHttps("CertificatHTTPS") +
                            ", sa cl\xE9 par la ligne " + ligneHttps("CleHTTPS") +
                            " (chaque [tab] : une tabulation ; rien avant le nom)";
            else if (mots.find("port") != std::string::npos)
                l.Conseil = "le port du service web se donne par le param\xE8tre Port, celui du service SOAP par "
                            "PortWS, et le port public que nomment les pages du service SOAP par PortIPPublique";
        }
    }
    if (e != nullptr)
        l.Https = e->Nom == "CertificatHTTPS" || e->Nom == "CleHTTPS";
    if (egal) {
        AjouterCause(causes, "\xE9" "crite \"nom = valeur\" au lieu de quatre champs s\xE9par\xE9s chacun par une "
                             "tabulation : nom, type, version, valeur");
    } else if (!quatreChamps) {
        if (e != nullptr)
            AjouterCause(causes, "le type et la version manquent (il faut quatre champs : nom, type, version, valeur)");
    } else {
        for (size_t i = 0; i < 3; ++i) {
            if (separations[i] == "\t" || (separations[i].empty() && i < 2))
                continue; // a field missing: told below
            AjouterCause(causes, separations[i].empty() ? "pas de tabulation apr\xE8s la version (il en faut une, "
                                                          "m\xEAme devant une valeur vide)"
                                                        : CauseSeparation(separations[i]));
            break;
        }
    }
    if (e != nullptr && quatreChamps) {
        const char *typeAttendu = TexteTypeParametre(e->Type);
        if (MinusculesLatin1(type) != typeAttendu)
            AjouterCause(causes, "le type \"" + TexteVisible(type) + "\" au lieu de \"" + typeAttendu + "\"");
        if (version != e->VersionIntroduction) {
            const std::string lue =
                version.empty() ? "la version manque" : "la version \"" + TexteVisible(version) + "\"";
            AjouterCause(causes, lue + " au lieu de \"" + e->VersionIntroduction +
                                     "\", celle o\xF9 le param\xE8tre est apparu");
        }
    }
    // Read leniently, nothing is out of place: what is not, is not seen.
    if (causes.empty())
        AjouterCause(causes, "elle ne se lit pas comme nom[tab]type[tab]version[tab]valeur");
    if (e != nullptr)
        l.Nom = e->Nom;
    l.Valeur = TexteVisible(valeur.substr(0, LongueurMaxValeurParametre));
    l.Causes = std::move(causes);
    GarderLigneNonPrise(std::move(l));
}

void TParametresServeurHTTP::GarderLigneNonPrise(LigneParametreNonPrise ligne)
{
    if (lignesNonPrises_.size() >= MaxLignesNonPrises)
        ++lignesNonPrisesOmises_;
    else
        lignesNonPrises_.push_back(std::move(ligne));
}

std::vector<std::string> TParametresServeurHTTP::AvisLignesNonPrises() const
{
    std::vector<std::string> avis;
    if (fichierUtf16_)
        avis.push_back(CheminFichier() + " est enregistr\xE9 en UTF-16 (\"Unicode\") : aucune de ses lignes n'est "
                                         "prise, chaque param\xE8tre garde sa valeur par d\xE9" "faut. Enregistrez-le "
                                         "en UTF-8 ou en ANSI");
    for (const LigneParametreNonPrise &l : lignesNonPrises_) {
        std::string texte = CheminFichier() + ", ligne " + std::to_string(l.Numero) + " non prise (" + l.Causes + ")";
        if (l.LignePrise != 0) {
            const std::string &valeur = Chercher(l.Nom)->Valeur;
            const std::string prise = "la ligne " + std::to_string(l.LignePrise);
            const std::string prend = l.Nom + " prend la valeur \"" + TexteVisible(valeur) + "\" de " + prise;
            if (l.AReprendre)
                texte += " : " + prend + ", et non \"" + l.Valeur + "\". Gardez une seule ligne " + l.Nom +
                         ", de la valeur voulue";
            else if (l.Valeur == TexteVisible(valeur))
                texte += " : elle donne la m\xEAme valeur que " + prise;
            else
                texte += " : vide, elle ne change rien ; " + prend;
            texte += " ; la prochaine r\xE9\xE9" "criture du fichier par la fen\xEAtre des param\xE8tres n'en garde "
                     "que " + prise;
        } else if (!l.Nom.empty()) {
            const EnregistrementParametreServeurHTTP &e = *Chercher(l.Nom);
            const std::string &valeur = e.Valeur;
            texte += " : " + l.Nom +
                     (valeur.empty() ? " reste vide" : " garde la valeur \"" + TexteVisible(valeur) + "\"") +
                     ". \xC9" "crivez \xE0 sa place la ligne \"" + e.Nom + "[tab]" + TexteTypeParametre(e.Type) +
                     "[tab]" + e.VersionIntroduction + "[tab]" + l.Valeur +
                     "\" (chaque [tab] : une tabulation ; rien avant le nom)";
        } else if (!l.Conseil.empty()) {
            texte += " : " + l.Conseil;
        }
        avis.push_back(std::move(texte));
    }
    if (lignesNonPrisesOmises_ > 0)
        avis.push_back(CheminFichier() + " : " + std::to_string(lignesNonPrisesOmises_) +
                       " autre(s) ligne(s) non prise(s)");
    return avis;
}

bool TParametresServeurHTTP::LignesAReprendre() const
{
    return fichierUtf16_ || lignesNonPrisesOmises_ > 0 ||
           std::any_of(lignesNonPrises_.begin(), lignesNonPrises_.end(),
                       [](const LigneParametreNonPrise &l) { return l.AReprendre; });
}

TParametresServeurHTTP &ParametresServeurHTTP()
{
    std::unique_ptr<TParametresServeurHTTP> &store = StoreProgramme();
    if (!store)
        store = std::make_unique<TParametresServeurHTTP>();
    return *store;
}

void DefinirParametresServeurHTTP(std::unique_ptr<TParametresServeurHTTP> parametres)
{
    StoreProgramme() = std::move(parametres);
}
