/*
 * Keeps a catalogue of static files and request keywords, from which come the paths a web server
 * accepts, the disk file behind each static name and the tags that pages use to load them. Rows
 * are told apart by method and path, without regard to case. Pages look a file up by its short
 * name and get its versioned name, the same one that the accepted list and the map of served files
 * carry. A digest stored when a file is added is later compared with the disk, so a change made
 * before that goes unnoticed unless the caller supplies the digest.
 */
#include "http/door/VclInternetGestionFichierJS.h"

#include "foundation/Collation.h"
#include "foundation/Utilitaires.h"
#include "http/kit/CryptageInternet.h"

#include <sys/stat.h>

namespace {

std::string AvecBarresObliques(std::string_view texte)
{
    std::string r(texte);
    for (char &c : r)
        if (c == '\\')
            c = '/';
    return r;
}

// The text between the last "/" and the last "."; empty without ".".
std::string NomCourt(std::string_view chemin)
{
    const size_t point = chemin.rfind('.');
    if (point == std::string_view::npos)
        return std::string();
    const size_t barre = chemin.rfind('/');
    const size_t debut = barre == std::string_view::npos ? 0 : barre + 1;
    // "js/menu.min.js" gives "menu.min". In "a.b/menu" the last dot stands before the last slash,
    // so there is no extension and the result is empty.
    return debut <= point ? std::string(chemin.substr(debut, point - debut)) : std::string();
}

void AjouterNom(std::string &liste, const std::string &nom)
{
    if (!liste.empty())
        liste += ", ";
    liste += nom;
}

} // namespace

TGestionFichierjs::TGestionFichierjs(std::string repertoire)
    : repertoire_(repertoire.empty() ? RepertoireApplication() + "wwwroot/" : std::move(repertoire))
{
}

// The two parts are simply joined, so a folder given to the constructor must end with "/": "web"
// and "a.js" would give "weba.js".
std::string TGestionFichierjs::CheminComplet(std::string_view nomVersion) const
{
    return repertoire_ + std::string(nomVersion);
}

// A digest passed in is stored as given and later compared with a lower-case one, so it must be in
// lower case.
void TGestionFichierjs::AjouterFichier(std::string_view chemin, std::string_view cheminVersion, uint32_t genre,
                                       std::string_view empreinte)
{
    TypeEnregistrementFichierWeb ligne;
    ligne.Genre = genre;
    ligne.Chemin = AvecBarresObliques(chemin);
    ligne.NomVersion = cheminVersion.empty() ? ligne.Chemin : AvecBarresObliques(cheminVersion);
    // Taken from the plain path, not the versioned one: with "js/menu.js" served as
    // "js/menu.12.js", pages keep asking for "menu" when the version changes.
    ligne.Nom = NomCourt(ligne.Chemin);
    ligne.Methode = MethodeGet;
    // The digest of the file as it is, taken from the catalogue's folder.
    ligne.Empreinte = empreinte.empty() ? MinusculesLatin1(CalculerMD5Fichier(CheminComplet(ligne.NomVersion)))
                                        : std::string(empreinte);
    // A path already listed for GET is replaced where it stands, even if it was a keyword, so its
    // rank in the searches by name does not change.
    for (TypeEnregistrementFichierWeb &existante : lignes_)
        if (existante.Methode == MethodeGet && TextesEgauxSansCasse(existante.Chemin, ligne.Chemin)) {
            existante = std::move(ligne);
            return;
        }
    lignes_.push_back(std::move(ligne));
}

// A case-sensitive comparison of the start of the path: "js" would also remove "jsx/a.js", so end
// the folder with "/". An empty folder removes all static files.
void TGestionFichierjs::RetirerFichiersDuDossier(std::string_view dossier)
{
    std::erase_if(lignes_, [dossier](const TypeEnregistrementFichierWeb &ligne) {
        return ligne.Genre == GenreFichierStatique && std::string_view(ligne.Chemin).starts_with(dossier);
    });
}

// Unlike AjouterFichier, this keeps the row already there. The same keyword may be listed once for
// each method.
void TGestionFichierjs::AjouterRequete(uint8_t methode, std::string_view motCle)
{
    for (const TypeEnregistrementFichierWeb &existante : lignes_)
        if (existante.Methode == methode && TextesEgauxSansCasse(existante.Chemin, motCle))
            return;
    TypeEnregistrementFichierWeb ligne;
    ligne.Genre = GenreRequeteWeb;
    ligne.Nom = ligne.Chemin = ligne.NomVersion = std::string(motCle);
    ligne.Methode = methode;
    lignes_.push_back(std::move(ligne));
}

// Case counts here, and the first row wins when two files share a short name. The pointer leads
// into lignes_, so use it before the catalogue changes again.
const TypeEnregistrementFichierWeb *TGestionFichierjs::FichierDeNom(std::string_view nom) const
{
    for (const TypeEnregistrementFichierWeb &ligne : lignes_)
        if (ligne.Genre == GenreFichierStatique && ligne.Nom == nom)
            return &ligne;
    return nullptr;
}

std::string TGestionFichierjs::BaliseScript(std::string_view nom, bool balise) const
{
    const TypeEnregistrementFichierWeb *ligne = FichierDeNom(nom);
    if (ligne == nullptr)
        return std::string();
    return balise ? "<script src=\"" + ligne->NomVersion + "\"></script>" : ligne->NomVersion;
}

std::string TGestionFichierjs::BaliseFeuilleDeStyle(std::string_view nom, bool balise) const
{
    const TypeEnregistrementFichierWeb *ligne = FichierDeNom(nom);
    if (ligne == nullptr)
        return std::string();
    return balise ? "<link rel=stylesheet type=\"text/css\" href=\"" + ligne->NomVersion + "\">" : ligne->NomVersion;
}

std::string TGestionFichierjs::NomFichier(std::string_view nom) const
{
    const TypeEnregistrementFichierWeb *ligne = FichierDeNom(nom);
    return ligne == nullptr ? std::string() : ligne->NomVersion;
}

// Each entry ends with "#", the last one too, as in "GET/js/menu.js#POST/poste#". A method other
// than POST is listed as GET.
std::string TGestionFichierjs::ListeCheminsAcceptes() const
{
    std::string liste;
    for (const TypeEnregistrementFichierWeb &ligne : lignes_) {
        liste += ligne.Methode == MethodePost ? "POST/" : "GET/";
        liste += ligne.NomVersion;
        liste += '#';
    }
    return liste;
}

// A folder of that name does not count as present.
bool TGestionFichierjs::FichierPresent(const TypeEnregistrementFichierWeb &ligne) const
{
    struct stat etat {};
    return ::stat(CheminComplet(ligne.NomVersion).c_str(), &etat) == 0 && S_ISREG(etat.st_mode);
}

// Digests are computed afresh from the disk at each call. Absent files are passed over, as
// FichiersManquants reports them, and so are rows without a digest.
std::string TGestionFichierjs::FichiersAlteres(uint32_t genre) const
{
    std::string liste;
    for (const TypeEnregistrementFichierWeb &ligne : lignes_)
        if (ligne.Genre == genre && !ligne.Empreinte.empty() && FichierPresent(ligne) &&
            MinusculesLatin1(CalculerMD5Fichier(CheminComplet(ligne.NomVersion))) != ligne.Empreinte)
            AjouterNom(liste, ligne.NomVersion);
    return liste;
}

std::string TGestionFichierjs::FichiersManquants(uint32_t genre) const
{
    std::string liste;
    for (const TypeEnregistrementFichierWeb &ligne : lignes_)
        if (ligne.Genre == genre && !FichierPresent(ligne))
            AjouterNom(liste, ligne.NomVersion);
    return liste;
}

std::map<std::string, std::string> TGestionFichierjs::FichiersServis() const
{
    std::map<std::string, std::string> fichiers;
    for (const TypeEnregistrementFichierWeb &ligne : lignes_)
        if (ligne.Genre == GenreFichierStatique)
            fichiers[ligne.NomVersion] = CheminComplet(ligne.NomVersion);
    return fichiers;
}
