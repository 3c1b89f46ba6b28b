/*
 * Fetches the category pictures from the main server in one reply, cuts that reply into pictures,
 * and reacts to the notice that one has changed. The request writes the raw reply into a stream,
 * and the reader rewinds the same stream itself, so the two can be called one after the other. The
 * reload is left to a hook.
 */
#include "tables/KelInternetCategorie.h"

#include "foundation/Commandes.h"
#include "foundation/Journal.h"
#include "foundation/Octets.h"
#include "link/NetClient.h"

CrochetsInternetCategorieBase CrochetsInternetCategorie;

namespace {

using Table = TableInternetCategorie;

// An entry's head: identifier and picture length.
constexpr int64_t TailleEnTeteImage = 4 + 8;

} // namespace

uint32_t NombreInternetCategories() { return Table::Nombre(); }

bool InternetCategoriePubliee(uint32_t numero)
{
    Table::GardePosition garde;
    return Table::AllerA(numero) && Table::Courant().Publiee != 0;
}

uint8_t LireToutesImagesInternetCategorie(TFlux &flux)
{
    GardeTraceCommande trace(CM_LIRE_TOUTES_IMAGES_INTERNETCATEGORIE);
    uint32_t taille = 0;
    std::string reponse;
    const uint8_t statut =
        EnvoyerRequeteLireReponse(CM_LIRE_TOUTES_IMAGES_INTERNETCATEGORIE, 0, {}, true, taille, reponse);
    flux.Positionner(0);
    flux.EcrireTout(reponse);
    return statut;
}

ImagesInternetCategorie LireImagesInternetCategorie(TFlux &flux)
{
    // One entry is expected per live category, so any entries beyond that count stay unread.
    return LireImagesInternetCategorie(flux, NombreInternetCategories());
}

ImagesInternetCategorie LireImagesInternetCategorie(TFlux &flux, uint32_t nombre)
{
    ImagesInternetCategorie resultat;
    flux.Positionner(0);
    for (uint32_t n = 0; n < nombre; ++n) {
        uint8_t tete[TailleEnTeteImage];
        if (flux.Reste() < TailleEnTeteImage || flux.Lire(tete, TailleEnTeteImage) != TailleEnTeteImage) {
            resultat.Complet = false;
            break;
        }
        LecteurOctets lecteur(tete, sizeof tete);
        ImageInternetCategorie image;
        image.Identifiant = lecteur.U32();
        const int64_t longueur = lecteur.I64();
        // Tested before the resize, so a length such as INT64_MAX never leads to an allocation.
        if (longueur < 0 || longueur > flux.Reste()) {
            resultat.Complet = false;
            break;
        }
        // An entry without a picture still uses up one turn of the loop.
        if (longueur == 0)
            continue;
        image.Image.resize(static_cast<size_t>(longueur));
        if (flux.Lire(image.Image.data(), longueur) != longueur) {
            resultat.Complet = false;
            break;
        }
        resultat.Images.push_back(std::move(image));
    }
    // The literal is split after \xE9 because a hexadecimal escape would take in the following "e"
    // as another digit.
    if (!resultat.Complet)
        Journaliser("Images des cat\xE9gories : r\xE9ponse tronqu\xE9" "e, " + std::to_string(resultat.Images.size()) +
                    " image(s) lue(s)");
    return resultat;
}

bool TraiterRequeteInternetCategorie(uint32_t code)
{
    if (code != CM_IMAGE_INTERNETCATEGORIE_MODIFIEE)
        return false;
    // The code counts as handled even with no hook set.
    if (CrochetsInternetCategorie.RechargerImages)
        CrochetsInternetCategorie.RechargerImages();
    return true;
}
