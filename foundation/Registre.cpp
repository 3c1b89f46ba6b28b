#include "foundation/Registre.h"

#include "foundation/Collation.h"
#include "foundation/Fichiers.h"
#include "foundation/Utilitaires.h"

#include <charconv>

std::string CleRegistreBase;
int32_t NombreBasesMemorisees = 5;

namespace {

constexpr int32_t NombreBasesMemoriseesParDefaut = 5;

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

std::string SurUneLigne(std::string texte)
{
    for (char &c : texte)
        if (c == '\r' || c == '\n')
            c = ' ';
    return texte;
}

bool LireEntier(const std::string &texte, int32_t &valeur)
{
    std::string t = SansBlancsAutour(texte);
    const char *debut = t.data(), *fin = t.data() + t.size();
    if (debut != fin && *debut == '+')
        ++debut;
    auto [p, erreur] = std::from_chars(debut, fin, valeur);
    return erreur == std::errc() && p == fin && debut != fin;
}

} // namespace

TRegistre::TRegistre() : TRegistre(RepertoireApplication() + "orvelle.ini") {}

TRegistre::TRegistre(std::string chemin) : chemin_(std::move(chemin)) { Charger(); }

TRegistre::Section *TRegistre::TrouverSection(const std::string &nom)
{
    for (Section &s : sections_)
        if (TextesEgauxSansCasse(s.Nom, nom))
            return &s;
    return nullptr;
}

void TRegistre::Charger()
{
    std::string contenu;
    if (!LireFichier(chemin_, contenu))
        return;
    Section *courante = nullptr;
    size_t position = 0;
    while (position < contenu.size()) {
        size_t fin = contenu.find('\n', position);
        if (fin == std::string::npos)
            fin = contenu.size();
        std::string ligne = SansBlancsAutour(std::string_view(contenu).substr(position, fin - position));
        position = fin + 1;
        if (!ligne.empty() && ligne.back() == '\r')
            ligne = SansBlancsAutour(std::string_view(ligne).substr(0, ligne.size() - 1));
        if (ligne.empty() || ligne[0] == ';' || ligne[0] == '#')
            continue;
        if (ligne.front() == '[' && ligne.back() == ']') {
            std::string nom = ligne.substr(1, ligne.size() - 2);
            courante = TrouverSection(nom);
            if (courante == nullptr) {
                sections_.push_back({nom, {}});
                courante = &sections_.back();
            }
            continue;
        }
        size_t egal = ligne.find('=');
        if (courante == nullptr || egal == std::string::npos)
            continue;
        std::string nom = SansBlancsAutour(std::string_view(ligne).substr(0, egal));
        bool present = false;
        for (const auto &v : courante->Valeurs)
            present = present || TextesEgauxSansCasse(v.first, nom);
        if (!present) // the first occurrence of a name is the one in force
            courante->Valeurs.emplace_back(nom, SansBlancsAutour(std::string_view(ligne).substr(egal + 1)));
    }
}

bool TRegistre::Enregistrer() const
{
    std::string contenu;
    for (const Section &s : sections_) {
        if (!contenu.empty())
            contenu += '\n';
        contenu += "[" + s.Nom + "]\n";
        for (const auto &[nom, valeur] : s.Valeurs)
            contenu += nom + "=" + valeur + "\n";
    }
    return EcrireFichierSur(chemin_, contenu, 0600);
}

bool TRegistre::EcrireChaineRegistre(const std::string &section, const std::string &nom, const std::string &valeur)
{
    const std::string nomSection = SurUneLigne(section), nomValeur = SurUneLigne(nom);
    Section *s = TrouverSection(nomSection);
    if (s == nullptr) {
        sections_.push_back({nomSection, {}});
        s = &sections_.back();
    }
    bool trouve = false;
    for (auto &v : s->Valeurs) {
        if (TextesEgauxSansCasse(v.first, nomValeur)) {
            v.second = SurUneLigne(valeur);
            trouve = true;
            break;
        }
    }
    if (!trouve)
        s->Valeurs.emplace_back(nomValeur, SurUneLigne(valeur));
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
    for (const auto &v : s->Valeurs) {
        if (TextesEgauxSansCasse(v.first, nom)) {
            valeur = v.second;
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

void InitialiserRegistre(ProcedureVersion remplirVersion)
{
    Objet() = std::make_unique<TRegistre>();
    TypeVersion version;
    if (remplirVersion != nullptr)
        remplirVersion(version);
    CleRegistreBase = "Software\\Orvelle\\" + version.Nom + "\\" + std::to_string(version.Numero1) + "." +
                      std::to_string(version.Numero2) + "\\";
    std::string valeur;
    LireValeurSession("NombreBasesMemorisees", valeur);
    // An absent value, or one that is not a number, gives the default,
    // written back so that the file shows it.
    if (!LireEntier(valeur, NombreBasesMemorisees)) {
        NombreBasesMemorisees = NombreBasesMemoriseesParDefaut;
        EcrireValeurSession("NombreBasesMemorisees", std::to_string(NombreBasesMemorisees));
    }
}

TRegistre *RegistreCourant() { return Objet().get(); }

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
