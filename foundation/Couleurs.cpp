/*
 * Turns a colour into hue, lightness and saturation with integer arithmetic alone, then chooses
 * the text colour from that result. Lightness settles dark and light backgrounds, and the hue
 * decides only between them.
 */
#include "foundation/Couleurs.h"

#include <algorithm>

CouleurHLS CouleurRGBEnHLS(uint32_t rgb)
{
    const int rouge = rgb & 0xFF, vert = (rgb >> 8) & 0xFF, bleu = (rgb >> 16) & 0xFF;
    const int maximum = std::max({rouge, vert, bleu});
    const int minimum = std::min({rouge, vert, bleu});
    CouleurHLS hls;
    hls.Luminosite = static_cast<uint16_t>(((maximum + minimum) * 240 + 255) / 510);
    // A grey leaves here because d would be zero, and d divides the three distances below.
    if (maximum == minimum) {
        hls.Saturation = 0;
        hls.Teinte = 160;
        return hls;
    }
    const int d = maximum - minimum;
    const int s = maximum + minimum;
    if (hls.Luminosite <= 120)
        hls.Saturation = static_cast<uint16_t>((d * 240 + s / 2) / s);
    else
        hls.Saturation = static_cast<uint16_t>((d * 240 + (510 - s) / 2) / (510 - s));
    const int r = ((maximum - rouge) * 40 + d / 2) / d;
    const int g = ((maximum - vert) * 40 + d / 2) / d;
    const int b = ((maximum - bleu) * 40 + d / 2) / d;
    int teinte;
    if (rouge == maximum)
        teinte = b - g;
    else if (vert == maximum)
        teinte = r - b + 80;
    else
        teinte = g - r + 160;
    // Magenta, 0xFF00FF, has red at the maximum with g = 40 and b = 0, so -40 wraps to 200.
    if (teinte < 0)
        teinte += 240;
    if (teinte > 240)
        teinte -= 240;
    hls.Teinte = static_cast<uint16_t>(teinte);
    return hls;
}

uint32_t CouleurTexteContrastee(uint32_t fond)
{
    const CouleurHLS hls = CouleurRGBEnHLS(fond);
    if (hls.Luminosite <= 90)
        return CouleurTexteJaune;
    if (hls.Luminosite > 160)
        return CouleurTexteNoire;
    return hls.Teinte > 120 ? CouleurTexteJaune : CouleurTexteNoire;
}
