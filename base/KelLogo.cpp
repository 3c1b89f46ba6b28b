/*
 * Holds the logo as undecoded picture bytes, writes and reads them as a length-prefixed block, and
 * applies changes to the picture or its information block. Both change functions check their input
 * first, then either send a request or modify the base here. Orders from the main server enter
 * through ExecuterRequeteLogo, which calls the same functions with `local` true so that they are
 * applied instead of sent back.
 */
#include "base/KelLogo.h"

#include "base/KelParametre.h"
#include "base/ToutesTables.h"
#include "link/NetClient.h"
#include "link/NetModif.h"
#include "foundation/Journal.h"
#include "foundation/Traduc.h"

#include <QImage>

#include <cstring>

std::string ImageLogo;

bool ImageLogoValide(std::string_view octets)
{
    if (octets.empty())
        return true;
    QImage image;
    return image.loadFromData(reinterpret_cast<const uchar *>(octets.data()), static_cast<int>(octets.size()));
}

void EcrireLogo(EcrivainOctets &ecrivain)
{
    if (FusionBaseEnCours) {
        ecrivain.U32(0);
        return;
    }
    ecrivain.U32(static_cast<uint32_t>(ImageLogo.size()));
    ecrivain.Octets(ImageLogo);
}

bool LireLogo(LecteurOctets &lecteur, std::string &image)
{
    const uint32_t longueur = lecteur.U32();
    if (!lecteur.Ok() || longueur > lecteur.Reste()) {
        lecteur.Echec();
        Journaliser(Traduire("KelLogoBlocTronque"));
        return false;
    }
    // No picture in the block: `image` keeps its former content, so a caller wanting it empty must
    // clear it beforehand.
    if (longueur == 0)
        return true;
    const std::string_view octets = lecteur.Vue(longueur);
    if (!lecteur.Ok())
        return false;
    // The bytes are already consumed, so the reader stands after the picture even when it is not
    // taken.
    if (!FusionBaseEnCours && !FusionSansLogo && ImageLogoValide(octets))
        image.assign(octets);
    return true;
}

bool ModifierInfosLogo(std::string_view bloc, bool local)
{
    // The copy below reads exactly TailleInfosLogo bytes from the block.
    if (bloc.size() != TailleInfosLogo)
        return false;
    GardeTraceCommande trace(CM_MODIFIER_INFOSLOGO);
    if (!local && ModificationsViaServeur())
        return EnvoyerRequeteEtAttendre(CM_MODIFIER_INFOSLOGO, 0, bloc) != 0;
    GardeModificationLocale modification;
    std::memcpy(ParametresCourants().InfosLogo.data(), bloc.data(), TailleInfosLogo);
    MarquerBaseModifiee();
    return true;
}

bool ChangerImageLogo(std::string_view image, bool local)
{
    if (!ImageLogoValide(image)) {
        Journaliser(Traduire("KelLogoImageInvalide"));
        return false;
    }
    GardeTraceCommande trace(CM_CHANGER_BITMAP_LOGO);
    if (!local && ModificationsViaServeur())
        return EnvoyerRequeteEtAttendre(CM_CHANGER_BITMAP_LOGO, 0, image, true) != 0;
    GardeModificationLocale modification;
    ImageLogo.assign(image);
    MarquerBaseModifiee();
    return true;
}

bool ExecuterRequeteLogo(CodeCommande code, uint32_t, uint32_t taille, const uint8_t *parametre)
{
    if (code != CM_MODIFIER_INFOSLOGO && code != CM_CHANGER_BITMAP_LOGO)
        return false;
    // A null pointer counts as an empty block: too short for the information block, but a valid
    // empty picture, which removes the logo.
    if (parametre == nullptr)
        taille = 0;
    const std::string_view octets(reinterpret_cast<const char *>(parametre), taille);
    if (code == CM_MODIFIER_INFOSLOGO) {
        if (taille < TailleInfosLogo)
            Journaliser(Traduire("KelLogoBlocTronque"));
        else
            ModifierInfosLogo(octets.substr(0, TailleInfosLogo), true);
    } else {
        ChangerImageLogo(octets, true);
    }
    return true;
}
