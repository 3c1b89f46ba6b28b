/*
 * Keeps settings in a text file of sections and "name=value" lines, held in memory as raw lines
 * plus an index of sections built from them. Loading fills the lines and notes what looked odd;
 * reads go through the index; a write edits the lines, rebuilds the index and saves the whole
 * file, after putting the bytes first read aside if the load was not clean. The free functions at
 * the end share one object and put CleRegistreBase before their section names, so
 * InitialiserRegistre has to run before them.
 */
#include "foundation/Registre.h"

#include "foundation/Collation.h"
#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "foundation/Utilitaires.h"

#include <charconv>
#include <filesystem>

std::string CleRegistreBase;
int32_t NombreBasesMemorisees = 5;

namespace {

constexpr int32_t NombreBasesMemoriseesParDefaut = 5;
constexpr std::string_view MarqueUtf8 = "\xEF\xBB\xBF";

// A static inside the function is built at the first call, whatever the order in which the globals
// of other files are initialised.
std::unique_ptr<TRegistre> &Objet()
{
    static std::unique_ptr<TRegistre> registre;
    return registre;
}

std::string SansBlancsAutour(std::string_view texte)
{
    size_t debut = texte.find_first_not_of(" \t");
    if (debut == std::string_view::npos)
        return "";
    size_t fin = texte.find_last_not_of(" \t");
    return std::string(texte.substr(debut, fin - debut + 1));
}

// Each break character becomes one blank, so CR LF gives two. Without this, a text holding "\n[X]"
// would open a section at the next parse.
std::string SurUneLigne(std::string texte)
{
    for (char &c : texte)
        if (c == '\r' || c == '\n')
            c = ' ';
    return texte;
}

// The whole text must be one number that fits: " +12 " gives 12, while "3x" and "99999999999" are
// refused. After a refusal valeur may have changed ("3x" leaves 3 in it), so the caller has to set
// its own default.
bool LireEntier(const std::string &texte, int32_t &valeur)
{
    std::string t = SansBlancsAutour(texte);
    const char *debut = t.data(), *fin = t.data() + t.size();
    // from_chars does not accept a leading plus sign.
    if (debut != fin && *debut == '+')
        ++debut;
    auto [p, erreur] = std::from_chars(debut, fin, valeur);
    return erreur == std::errc() && p == fin && debut != fin;
}

} // namespace

TRegistre::TRegistre() : TRegistre(RepertoireApplication() + "orvelle.ini") {}

TRegistre::TRegistre(std::string chemin) : chemin_(std::move(chemin)) { Charger(); }

// The pointer leads into sections_ and holds only until a section is added or Analyser runs.
TRegistre::Section *TRegistre::TrouverSection(const std::string &nom)
{
    for (Section &s : sections_)
        if (TextesEgauxSansCasse(s.Nom, nom))
            return &s;
    return nullptr;
}

// Each reason is listed once, however many lines give rise to it.
void TRegistre::NoterAnomalie(const std::string &anomalie)
{
    if (anomalies_.find(anomalie) != std::string::npos)
        return;
    anomalies_ += (anomalies_.empty() ? "" : ", ") + anomalie;
}

void TRegistre::Charger()
{
    namespace fs = std::filesystem;
    std::error_code erreur;
    // Looks at the link itself, while fs::status below follows it: a link whose target is missing
    // is thus noted as unreadable, not taken for an absent file.
    const fs::file_status etat = fs::symlink_status(chemin_, erreur);
    if (erreur || etat.type() == fs::file_type::not_found)
        return; // no file: an empty one, read cleanly
    if (etat.type() == fs::file_type::symlink)
        NoterAnomalie("lien symbolique");
    // Only a regular file is read (a pipe or a device could block or never end).
    if (fs::status(chemin_, erreur).type() != fs::file_type::regular || !LireFichier(chemin_, lu_)) {
        // The two flags together make Enregistrer refuse every save; lignes_ stays empty, so reads
        // find no section.
        lectureImpossible_ = true;
        copieGardee_ = false;
        NoterAnomalie("illisible");
        return;
    }
    std::string_view contenu = lu_;
    if (contenu.substr(0, MarqueUtf8.size()) == MarqueUtf8) {
        NoterAnomalie("marque d'ordre des octets");
        contenu.remove_prefix(MarqueUtf8.size());
    }
    size_t position = 0;
    // A final LF does not produce an extra empty line: "a\nb" and "a\nb\n" both give two lines.
    while (position < contenu.size()) {
        size_t fin = contenu.find('\n', position);
        if (fin == std::string_view::npos)
            fin = contenu.size();
        lignes_.emplace_back(contenu.substr(position, fin - position));
        position = fin + 1;
    }
    Analyser(true);
    // The bytes as read, mark included, stay in lu_ for the copy that Enregistrer makes; after a
    // clean load they are dropped, which has to wait until the lines are cut because contenu
    // points into them.
    copieGardee_ = anomalies_.empty();
    if (copieGardee_)
        std::string().swap(lu_);
}

// Starts again from nothing, since an inserted line shifts the line numbers of all that follow it.
// Only the load asks for notes, so anomalies_ describes the file as it was found.
void TRegistre::Analyser(bool noterAnomalies)
{
    sections_.clear();
    Section *courante = nullptr;
    for (size_t i = 0; i < lignes_.size(); ++i) {
        std::string ligne = SansBlancsAutour(lignes_[i]);
        // The CR goes from this copy only, not from lignes_; a second trim removes blanks that
        // stood before it.
        if (!ligne.empty() && ligne.back() == '\r')
            ligne = SansBlancsAutour(std::string_view(ligne).substr(0, ligne.size() - 1));
        if (ligne.empty())
            continue;
        if (ligne.front() == '[' && ligne.back() == ']') {
            std::string nom = ligne.substr(1, ligne.size() - 2);
            // A header met again goes on with the same section, and Derniere moves to the later
            // block, where new values will then be added.
            courante = TrouverSection(nom);
            if (courante == nullptr) {
                sections_.push_back({nom, {}, i});
                // push_back may move the sections, so the pointer is taken afresh.
                courante = &sections_.back();
            }
            courante->Derniere = i;
            continue;
        }
        if (courante != nullptr)
            courante->Derniere = i; // a new value of the section goes after it
        if (ligne[0] == ';' || ligne[0] == '#')
            continue;
        // The first "=" separates: "a=b=c" is the name "a" with the text "b=c".
        const size_t egal = ligne.find('=');
        if (courante == nullptr || egal == std::string::npos) {
            if (noterAnomalies)
                NoterAnomalie(courante == nullptr ? "ligne hors section" : "ligne sans \"=\"");
            continue; // kept as it is
        }
        std::string nom = SansBlancsAutour(std::string_view(ligne).substr(0, egal));
        bool present = false;
        for (const Valeur &v : courante->Valeurs)
            present = present || TextesEgauxSansCasse(v.Nom, nom);
        if (!present) // the first occurrence of a name is the one in force
            courante->Valeurs.push_back({nom, SansBlancsAutour(std::string_view(ligne).substr(egal + 1)), i});
    }
}

// The copy comes before the rewrite, and a failed copy leaves copieGardee_ false, so the file
// stays untouched and the next write tries again. Once a copy is made, later saves of this object
// skip the step.
bool TRegistre::Enregistrer()
{
    if (!copieGardee_) {
        // The file as it was read goes aside before it is rewritten.
        const std::string copie = lectureImpossible_ ? std::string() : GarderCopieFichier(chemin_, lu_);
        if (copie.empty()) {
            Journaliser("\"" + chemin_ + "\" (" + anomalies_ +
                        ") : aucune copie possible, le fichier n'est pas r\xE9\xE9" "crit");
            return false;
        }
        Journaliser("\"" + chemin_ + "\" (" + anomalies_ + ") : copie gard\xE9" "e dans \"" + copie +
                    "\" avant r\xE9\xE9" "criture");
        copieGardee_ = true;
        std::string().swap(lu_);
    }
    std::string contenu;
    for (const std::string &ligne : lignes_)
        contenu += ligne + "\n";
    // The file is rewritten whole, readable and writable by its owner only.
    return EcrireFichierSur(chemin_, contenu, 0600);
}

// When the save fails the new value is still in lignes_ and in the index, so reads give it and the
// next write tries to save it too.
bool TRegistre::EcrireChaineRegistre(const std::string &section, const std::string &nom, const std::string &valeur)
{
    const std::string nomSection = SurUneLigne(section), nomValeur = SurUneLigne(nom);
    Section *s = TrouverSection(nomSection);
    if (s == nullptr) {
        if (!lignes_.empty() && !SansBlancsAutour(lignes_.back()).empty())
            lignes_.emplace_back();
        lignes_.push_back("[" + nomSection + "]");
        lignes_.push_back(nomValeur + "=" + SurUneLigne(valeur));
    } else {
        Valeur *v = nullptr;
        for (Valeur &candidate : s->Valeurs) {
            if (TextesEgauxSansCasse(candidate.Nom, nomValeur)) {
                v = &candidate;
                break;
            }
        }
        if (v != nullptr) {
            // The line keeps its CR when the file has them.
            const bool cr = !lignes_[v->Ligne].empty() && lignes_[v->Ligne].back() == '\r';
            // The name keeps the spelling found in the file, but blanks around it and "=" go: "
            // Nom = x" becomes "Nom=y".
            lignes_[v->Ligne] = v->Nom + "=" + SurUneLigne(valeur) + (cr ? "\r" : "");
        } else {
            // From here the line numbers held in the index are out of date until Analyser has run.
            lignes_.insert(lignes_.begin() + static_cast<std::ptrdiff_t>(s->Derniere + 1),
                           nomValeur + "=" + SurUneLigne(valeur));
        }
    }
    Analyser(false);
    return Enregistrer();
}

void TRegistre::LireChaineRegistre(const std::string &section, const std::string &nom, std::string &valeur)
{
    valeur.clear();
    const Section *s = TrouverSection(section);
    if (s == nullptr) {
        erreur_ = true;
        derniereErreur_ = "OpenKey failed for path \"" + section + "\"";
        return;
    }
    for (const Valeur &v : s->Valeurs) {
        if (TextesEgauxSansCasse(v.Nom, nom)) {
            valeur = v.Texte;
            return;
        }
    }
}

// ---------------------------------------------------------------- the program's registry

namespace {

std::string SectionSession() { return CleRegistreBase + "Session"; }
std::string SectionClient() { return CleRegistreBase + "Client"; }

bool Ecrire(const std::string &section, const std::string &nom, const std::string &valeur)
{
    TRegistre *r = Objet().get();
    return r != nullptr && r->EcrireChaineRegistre(section, nom, valeur);
}

void Lire(const std::string &section, const std::string &nom, std::string &valeur)
{
    valeur.clear();
    if (TRegistre *r = Objet().get())
        r->LireChaineRegistre(section, nom, valeur); // a missing section gives an empty value
}

} // namespace

// The order matters: the read below needs both the object and CleRegistreBase. A second call
// replaces the object and reads the file again.
void InitialiserRegistre(ProcedureVersion remplirVersion)
{
    Objet() = std::make_unique<TRegistre>();
    TypeVersion version;
    if (remplirVersion != nullptr)
        remplirVersion(version);
    CleRegistreBase = "Software\\Orvelle\\" + version.Nom + "\\" + std::to_string(version.Numero1) + "." +
                      std::to_string(version.Numero2) + "\\";
    std::string valeur;
    // On a first start the section does not exist yet, so this read sets the object's error flag
    // although the default is then written.
    LireValeurSession("NombreBasesMemorisees", valeur);
    // An absent value, or one that is not a number, gives the default,
    // written back so that the file shows it.
    if (!LireEntier(valeur, NombreBasesMemorisees)) {
        NombreBasesMemorisees = NombreBasesMemoriseesParDefaut;
        EcrireValeurSession("NombreBasesMemorisees", std::to_string(NombreBasesMemorisees));
    }
}

TRegistre *RegistreCourant() { return Objet().get(); }

// Pointers obtained from RegistreCourant are invalid after this.
void LibererRegistre() { Objet().reset(); }

bool EcrireValeurSession(const std::string &nom, const std::string &valeur)
{
    return Ecrire(SectionSession(), nom, valeur);
}
void LireValeurSession(const std::string &nom, std::string &valeur) { Lire(SectionSession(), nom, valeur); }
bool EcrireValeurClient(const std::string &nom, const std::string &valeur)
{
    return Ecrire(SectionClient(), nom, valeur);
}
void LireValeurClient(const std::string &nom, std::string &valeur) { Lire(SectionClient(), nom, valeur); }
