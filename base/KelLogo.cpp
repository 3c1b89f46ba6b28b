#include "base/KelLogo.h"

#include "base/KelParametre.h"
#include "foundation/Journal.h"
#include "foundation/Traduc.h"

#include <QImage>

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
    if (longueur == 0)
        return true;
    const std::string_view octets = lecteur.Vue(longueur);
    if (!lecteur.Ok())
        return false;
    if (!FusionBaseEnCours && !FusionSansLogo && ImageLogoValide(octets))
        image.assign(octets);
    return true;
}
