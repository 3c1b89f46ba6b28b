/*
 * Fills the site's catalogue of static files from three sources: the delivered files, the mirror
 * folder and the news pictures fetched from the main server. PublierCheminsAcceptes then hands the
 * result to the HTTP service; a change made to the catalogue here reaches the service through that
 * call. VerifierFichiersWeb stands apart: it only reads the catalogue and tells the operator what
 * is altered or missing.
 */
#include "http/HttpFichiersExternes.h"

#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "http/door/KelHttpDeclarationFichierjs.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/door/VCLServiceWeb.h"
#include "http/door/VclInternetGestionFichierJS.h"
#include "tables/KelInternetCategorie.h"
#include "widgets/VclDialogue.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace {

constexpr char ExtensionImage[] = ".jpg";
// The literal is broken after \xE9 where a "c" follows: "c" is a hexadecimal digit and would
// otherwise be taken into the escape.
constexpr char TitreFichiersDefectueux[] =
    "Des fichiers fournis par Orvelle ont \xE9t\xE9 alt\xE9r\xE9s ou supprim\xE9s.\r"
    "Pour des raisons de s\xE9" "curit\xE9, VARENTO.net ne peut fonctionner qu'avec les fichiers d'origine. \r"
    "Veuillez r\xE9installer VARENTO.net.";

} // namespace

void DeclarerRequetesServiceWeb(TGestionFichierjs &catalogue, const TServiceWeb &service)
{
    for (const TRequete &r : service.Requetes)
        catalogue.AjouterRequete(r.TypeRequete == RequetePost ? MethodePost : MethodeGet, r.MotCle);
}

void PublierCheminsAcceptes(TPrincipalServeurHttp &site)
{
    site.ServiceWeb.DefinirCheminsEtFichiers(site.Catalogue.ListeCheminsAcceptes(), site.Catalogue.FichiersServis());
}

void DeclarerFichiersWeb(TPrincipalServeurHttp &site)
{
    // Files and keywords go in before the publication, which hands over what the catalogue holds
    // at that moment.
    RemplirDeclarationsFichierjs(site.Catalogue);
    DeclarerRequetesServiceWeb(site.Catalogue, site.ServiceWeb);
    PublierCheminsAcceptes(site);
}

bool TexteFichiersWebDefectueux(const TGestionFichierjs &catalogue, std::string &texte, std::string &titre)
{
    texte.clear();
    titre.clear();
    const std::string alteres = catalogue.FichiersAlteres(GenreFichierStatique);
    const std::string manquants = catalogue.FichiersManquants(GenreFichierStatique);
    if (!alteres.empty())
        texte += "Fichiers alt\xE9r\xE9s :\r" + alteres + "\r";
    if (!manquants.empty())
        texte += "Fichiers manquants :\r" + manquants + "\r";
    if (texte.empty())
        return false;
    titre = TitreFichiersDefectueux;
    return true;
}

bool VerifierFichiersWeb(const TPrincipalServeurHttp &site)
{
    std::string texte, titre;
    if (!TexteFichiersWebDefectueux(site.Catalogue, texte, titre))
        return true;
    AfficherMessage(true, texte, titre, GenreConfirmation, BoutonValider, nullptr, true);
    return false;
}

size_t DeclarerFichiersMiroir(TPrincipalServeurHttp &site)
{
    namespace fs = std::filesystem;
    // The old entries go first, so a file deleted from the mirror since the last call is not
    // declared again by the walk below.
    site.Catalogue.RetirerFichiersDuDossier(DossierMiroirSiteWeb);
    const fs::path racine = site.Catalogue.Repertoire() + DossierMiroirSiteWeb;
    size_t declares = 0;
    std::error_code erreur;
    // symlink_status does not follow links: a mirror folder that is itself a link, or is missing,
    // declares nothing.
    if (fs::is_directory(fs::symlink_status(racine, erreur))) {
        for (fs::recursive_directory_iterator i(racine, erreur), fin; !erreur && i != fin; i.increment(erreur)) {
            if (!fs::is_regular_file(i->symlink_status(erreur)))
                continue;
            const std::string relatif = i->path().lexically_relative(racine).generic_string();
            // Where char is signed, bytes from 0x80 up are negative; without the cast, accented
            // names would pass for control characters.
            const bool servable = std::none_of(relatif.begin(), relatif.end(), [](char c) {
                return c == '#' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
            });
            if (!servable || relatif.empty() || relatif.starts_with(".."))
                continue;
            site.Catalogue.AjouterFichier(DossierMiroirSiteWeb + relatif, "", GenreFichierStatique, "");
            ++declares;
        }
    }
    PublierCheminsAcceptes(site);
    return declares;
}

size_t ChargerImagesActualites(TPrincipalServeurHttp &site)
{
    const std::string racine = site.Catalogue.Repertoire(); // ends with "/"
    // Tested before the request, so nothing is asked of the main server when the pictures would
    // have nowhere to go. The final "/" is cut off for the test of the folder.
    if (!RepertoireExiste(racine.substr(0, racine.size() - 1)) || !CreerArborescence(racine + DossierImagesActualites))
        return 0;
    TFluxMemoire flux;
    size_t stockees = 0;
    if (LireToutesImagesInternetCategorie(flux) != 0 && flux.Taille() > 0) {
        // Every size was checked against the bytes present: an entry that
        // runs past the end stops the reading, the pictures before it stay.
        const ImagesInternetCategorie images = LireImagesInternetCategorie(flux);
        std::string noms;
        for (const ImageInternetCategorie &image : images.Images) {
            const std::string nom = std::to_string(image.Identifiant) + ExtensionImage;
            const std::string chemin = DossierImagesActualites + nom;
            // A failed write costs that picture only: it is logged, not declared and not counted,
            // and the next one is tried.
            if (!EcrireFichierSur(racine + chemin, image.Image)) {
                Journaliser("Image de la cat\xE9gorie " + std::to_string(image.Identifiant) +
                            " : \xE9" "criture impossible");
                continue;
            }
            // Must follow the write: the empty digest stands for that of the file as it now is on
            // disk.
            site.Catalogue.AjouterFichier(chemin, "", GenreFichierStatique, "");
            ++stockees;
            noms += " " + nom;
        }
        if (stockees > 0)
            Journaliser("Images des cat\xE9gories : " + std::to_string(stockees) + " image(s) enregistr\xE9" "e(s) :" + noms);
    }
    // Also reached when the request failed or brought no picture; the catalogue is then published
    // as it was.
    PublierCheminsAcceptes(site);
    return stockees;
}
