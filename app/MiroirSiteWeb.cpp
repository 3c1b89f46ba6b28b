#include "app/MiroirSiteWeb.h"

#include "foundation/Commandes.h"
#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "foundation/Octets.h"
#include "foundation/Utilitaires.h"
#include "http/kit/CryptageInternet.h"
#include "http/KelPrincipalServeurHttp.h"
#include "link/NetClient.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace {

const std::string NomFichierIntegrite = "FichierIntegrite";
const std::string NomCheminSiteWebReference = "CheminSiteWebDeReferenceServeur";
const std::string SeparateurChamps = "%^";
const std::string FinDemande = "\xA3\xA7";
constexpr size_t TailleNomEntree = 256;

// One line of the integrity list.
struct LigneIntegrite {
    std::string Dossier; // with its final "/", empty for the root
    std::string Nom;
    std::string Empreinte;
};

std::string Champ(const std::vector<std::string_view> &champs, size_t rang)
{
    return rang < champs.size() ? std::string(champs[rang]) : std::string();
}

std::vector<LigneIntegrite> LireListeIntegrite(std::string_view liste)
{
    std::vector<LigneIntegrite> lignes;
    size_t debut = 0;
    while (debut < liste.size()) {
        size_t fin = liste.find('\n', debut);
        if (fin == std::string_view::npos)
            fin = liste.size();
        std::string_view ligne = liste.substr(debut, fin - debut);
        debut = fin + 1;
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.remove_suffix(1);
        std::vector<std::string_view> champs;
        size_t d = 0;
        for (;;) {
            const size_t tab = ligne.find('\t', d);
            champs.push_back(ligne.substr(d, tab == std::string_view::npos ? std::string_view::npos : tab - d));
            if (tab == std::string_view::npos)
                break;
            d = tab + 1;
        }
        LigneIntegrite l{Champ(champs, 1), Champ(champs, 2), Champ(champs, 4)};
        if (l.Nom.empty())
            continue;
        if (!l.Dossier.empty() && l.Dossier.back() != '/')
            l.Dossier += '/';
        lignes.push_back(std::move(l));
    }
    return lignes;
}

// The segments of a name relative to the mirror root ("." and empty ones
// dropped). False for an absolute name, a ".." segment, a control character
// or a name without any segment.
bool SegmentsSurs(std::string_view chemin, std::vector<std::string> &segments)
{
    segments.clear();
    if (chemin.empty() || chemin.front() == '/')
        return false;
    for (char c : chemin)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    size_t debut = 0;
    while (debut <= chemin.size()) {
        size_t fin = chemin.find('/', debut);
        if (fin == std::string_view::npos)
            fin = chemin.size();
        const std::string_view segment = chemin.substr(debut, fin - debut);
        if (segment == "..")
            return false;
        if (!segment.empty() && segment != ".")
            segments.emplace_back(segment);
        debut = fin + 1;
    }
    return !segments.empty();
}

// The path of the segments under the root; False when one of them that
// exists is a symbolic link (the name would lead where the link points).
bool CheminSansLien(const std::string &racine, const std::vector<std::string> &segments, std::string &chemin)
{
    chemin = racine;
    bool existe = true;
    for (const std::string &segment : segments) {
        if (!chemin.empty() && chemin.back() != '/')
            chemin += '/';
        chemin += segment;
        struct stat etat;
        if (existe && ::lstat(chemin.c_str(), &etat) != 0)
            existe = false; // nothing below can exist
        if (existe && S_ISLNK(etat.st_mode))
            return false;
    }
    return true;
}

// A name that cannot be used, with its control characters made visible.
void JournaliserNomRefuse(std::string_view nom)
{
    std::string visible(nom.substr(0, 255));
    for (char &c : visible)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    Journaliser("Site web de r\xE9" "f\xE9" "rence : nom ignor\xE9 \"" + visible + "\"");
}

// Creates the missing folders of the path (segments from the root), never
// through a link. False when one cannot be made.
bool CreerDossiers(const std::string &racine, const std::vector<std::string> &segments, size_t nombre)
{
    std::string chemin = racine;
    for (size_t i = 0; i < nombre; ++i) {
        if (!chemin.empty() && chemin.back() != '/')
            chemin += '/';
        chemin += segments[i];
        struct stat etat;
        if (::lstat(chemin.c_str(), &etat) == 0) {
            if (!S_ISDIR(etat.st_mode))
                return false;
            continue;
        }
        if (::mkdir(chemin.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool DossierExiste(const std::string &chemin)
{
    struct stat etat;
    return ::stat(chemin.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode);
}

std::string BlocArguments(std::string_view texte)
{
    EcrivainOctets e;
    e.I64(static_cast<int64_t>(texte.size()));
    e.Octets(texte);
    return e.Prendre();
}

} // namespace

std::string RacineMiroirSiteWeb() { return RepertoireApplication() + "wwwroot/" + "siteweb/"; }

namespace {

// An announcement not yet followed by an update that started after it;
// an update running; an update kept for the end of the waiting request.
bool MiseAJourDemandee = false;
bool MiseAJourEnCours = false;
bool MiseAJourDifferee = false;

void MettreAJourMiroir()
{
    MiseAJourDifferee = false;
    if (!MiseAJourDemandee || MiseAJourEnCours)
        return; // the update running sees the announcement when it ends
    if (FicheAttente != nullptr) {
        // Another request waits: this one could not be sent now.
        MiseAJourDifferee = true;
        ExecuterHorsRequete(MettreAJourMiroir);
        return;
    }
    MiseAJourEnCours = true;
    // An announcement that comes while the update waits for its reply asks
    // for one more update once this one ends.
    while (MiseAJourDemandee) {
        MiseAJourDemandee = false;
        SynchroniserSiteWeb();
    }
    MiseAJourEnCours = false;
}

} // namespace

bool ExecuterRequetePublication(uint32_t code, uint32_t, uint32_t, const uint8_t *)
{
    if (code != CM_INFORMER_MODIFICATION_PUBLICATION_AUTRE_SITE)
        return false;
    MiseAJourDemandee = true;
    if (!MiseAJourDifferee)
        MettreAJourMiroir();
    return true;
}

uint8_t DemanderFichiersSiteWeb(std::string &bloc)
{
    if (!ModificationsViaServeur())
        return 0;
    GardeTraceCommande trace(CM_DEMANDER_FICHIERS_DOSSIERS_PUBLICATION_AUTRE_SITE);
    uint32_t taille = 0;
    std::string reponse;
    const uint8_t statut = EnvoyerRequeteLireReponse(CM_DEMANDER_FICHIERS_DOSSIERS_PUBLICATION_AUTRE_SITE, 1, bloc,
                                                     false, taille, reponse);
    bloc = std::move(reponse);
    return statut;
}

ResultatReceptionSiteWeb RecevoirFichiersSiteWeb(std::string &texte, bool *integriteRecue)
{
    // Whatever came, the web service serves the mirror as it is afterwards.
    struct Rafraichir {
        ~Rafraichir() { RafraichirRepertoireWeb(); }
    } rafraichir;
    if (integriteRecue != nullptr)
        *integriteRecue = false;
    std::string bloc = BlocArguments(texte);
    if (DemanderFichiersSiteWeb(bloc) == 0 || bloc.empty())
        return ResultatReceptionSiteWeb::Refuse;
    const std::string racine = RacineMiroirSiteWeb();
    LecteurOctets l(bloc);
    while (l.Reste() > 0) {
        const std::string nom = l.ChaineCourte(TailleNomEntree - 1);
        const int64_t taille = l.I64();
        if (!l.Ok() || taille < 0 || static_cast<uint64_t>(taille) > l.Reste()) {
            Journaliser("Site web de r\xE9" "f\xE9" "rence : r\xE9ponse tronqu\xE9" "e, mise \xE0 jour arr\xEAt\xE9" "e");
            return ResultatReceptionSiteWeb::Tronque;
        }
        const std::string_view contenu = l.Vue(static_cast<size_t>(taille));
        if (nom == NomFichierIntegrite || nom == NomCheminSiteWebReference) {
            texte.assign(contenu);
            // A later path entry replaces the list: the text is then no
            // integrity list, and the deletion pass must not run on it.
            if (integriteRecue != nullptr)
                *integriteRecue = nom == NomFichierIntegrite;
            continue;
        }
        std::vector<std::string> segments;
        std::string chemin;
        if (!SegmentsSurs(nom, segments) || !CheminSansLien(racine, segments, chemin)) {
            JournaliserNomRefuse(nom);
            continue;
        }
        if (!CreerDossiers(racine, segments, segments.size() - 1) || !EcrireFichierSur(chemin, contenu)) {
            Journaliser("Site web de r\xE9" "f\xE9" "rence : \xE9" "criture impossible, mise \xE0 jour arr\xEAt\xE9" "e");
            return ResultatReceptionSiteWeb::ErreurFichier;
        }
    }
    return ResultatReceptionSiteWeb::Recu;
}

void AnalyserFichierIntegrite(std::string_view liste, std::string &demandes)
{
    if (!DossierExiste(RepertoireApplication() + "wwwroot"))
        return;
    const std::string racine = RacineMiroirSiteWeb();
    if (!DossierExiste(racine) && !CreerArborescence(racine))
        return;
    for (const LigneIntegrite &ligne : LireListeIntegrite(liste)) {
        std::vector<std::string> segments;
        std::string chemin;
        if (!SegmentsSurs(ligne.Dossier + ligne.Nom, segments) || !CheminSansLien(racine, segments, chemin)) {
            JournaliserNomRefuse(ligne.Dossier + ligne.Nom);
            continue;
        }
        if (ligne.Empreinte.empty()) {
            CreerDossiers(racine, segments, segments.size());
            continue;
        }
        if (CalculerMD5Fichier(chemin) != ligne.Empreinte)
            demandes += "0" + SeparateurChamps + ligne.Dossier + SeparateurChamps + ligne.Nom + FinDemande;
    }
}

void NettoyerRepertoireSiteWeb(std::string_view liste, const std::string &dossier)
{
    namespace fs = std::filesystem;
    std::set<std::pair<std::string, std::string>> listes;
    for (const LigneIntegrite &ligne : LireListeIntegrite(liste))
        listes.emplace(ligne.Dossier, ligne.Nom);

    const std::string racine = RacineMiroirSiteWeb();
    // Walks one folder; `relatif` is its path from the root with a final "/".
    auto nettoyer = [&](auto &soi, const fs::path &repertoire, const std::string &relatif) -> void {
        std::error_code erreur;
        std::vector<fs::directory_entry> entrees;
        for (fs::directory_iterator it(repertoire, erreur), fin; !erreur && it != fin; it.increment(erreur))
            entrees.push_back(*it);
        for (const fs::directory_entry &entree : entrees) {
            const std::string nom = entree.path().filename().string();
            const fs::file_status etat = entree.symlink_status(erreur);
            if (erreur)
                continue;
            const bool liste = listes.count({relatif, nom}) != 0;
            if (fs::is_symlink(etat) || !liste) {
                fs::remove_all(entree.path(), erreur); // a link goes, not what it points to
                continue;
            }
            if (fs::is_directory(etat))
                soi(soi, entree.path(), relatif + nom + "/");
        }
    };

    struct stat etat;
    if (::lstat(dossier.c_str(), &etat) != 0 || !S_ISDIR(etat.st_mode))
        return;
    std::string relatif;
    if (dossier.size() > racine.size() && dossier.compare(0, racine.size(), racine) == 0) {
        relatif = dossier.substr(racine.size());
        if (relatif.back() != '/')
            relatif += '/';
    }
    nettoyer(nettoyer, fs::path(dossier), relatif);
}

void SynchroniserSiteWeb()
{
    std::string integrite = NomFichierIntegrite;
    bool recue = false;
    ResultatReceptionSiteWeb r = RecevoirFichiersSiteWeb(integrite, &recue);
    if (r != ResultatReceptionSiteWeb::Recu || !recue)
        return;
    std::string demandes;
    AnalyserFichierIntegrite(integrite, demandes);
    if (!demandes.empty()) {
        r = RecevoirFichiersSiteWeb(demandes);
        if (r == ResultatReceptionSiteWeb::Tronque || r == ResultatReceptionSiteWeb::ErreurFichier)
            return;
    }
    NettoyerRepertoireSiteWeb(integrite, RacineMiroirSiteWeb());
    RafraichirRepertoireWeb();
}
