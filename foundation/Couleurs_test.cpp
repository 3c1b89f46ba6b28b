/*
 * Runs one table of colours through the conversion and the text choice, comparing exact values.
 * The greys lie on both sides of lightness 90 and 160, where the choice changes, and the pure
 * colours share lightness 120, so that only their hue decides.
 */
#include "foundation/Couleurs.h"

#include <gtest/gtest.h>

namespace {

TEST(Couleurs, LightnessHueSaturationAndTheReadableText)
{
    struct Cas {
        uint32_t couleur;
        uint16_t teinte, luminosite, saturation;
        uint32_t texte;
    } cas[] = {
        {0xFFFFFF, 160, 240, 0, 0},          // white: black text
        {0x000000, 160, 0, 0, 0xFFFF},       // black: yellow text
        {0x616161, 160, 91, 0, 0xFFFF},      // greys of lightness 91 to 160 get yellow text
        {0xAAAAAA, 160, 160, 0, 0xFFFF},
        {0xABABAB, 160, 161, 0, 0},
        {0x5A5A5A, 160, 85, 0, 0xFFFF},
        {0x0000FF, 0, 120, 240, 0},          // red
        {0x00FFFF, 40, 120, 240, 0},         // yellow
        {0x00FF00, 80, 120, 240, 0},         // green
        {0xFFFF00, 120, 120, 240, 0},        // cyan: hue 120 is not above 120
        {0xFF0000, 160, 120, 240, 0xFFFF},   // blue
        {0xFF00FF, 200, 120, 240, 0xFFFF},   // magenta
        {0x99CC99, 80, 168, 80, 0},
        {0x008000, 80, 60, 240, 0xFFFF},
    };
    for (const Cas &c : cas) {
        const CouleurHLS hls = CouleurRGBEnHLS(c.couleur);
        // Each message carries the colour in hexadecimal, as the table writes it, because a
        // failure reports the same source line for every row.
        EXPECT_EQ(hls.Teinte, c.teinte) << std::hex << c.couleur;
        EXPECT_EQ(hls.Luminosite, c.luminosite) << std::hex << c.couleur;
        EXPECT_EQ(hls.Saturation, c.saturation) << std::hex << c.couleur;
        EXPECT_EQ(CouleurTexteContrastee(c.couleur), c.texte) << std::hex << c.couleur;
    }
}

} // namespace
