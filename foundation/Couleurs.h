// Colours as the base stores them, $00BBGGRR values (red in the low byte):
// their hue, lightness and saturation, and the text colour readable on
// them (the colour of a text written on a coloured cell of a page or of a
// list).
#pragma once

#include <cstdint>

// Hue, lightness and saturation, each on 0..240 (a grey has the hue 160).
struct CouleurHLS {
    uint16_t Teinte = 0;
    uint16_t Luminosite = 0;
    uint16_t Saturation = 0;
};
CouleurHLS CouleurRGBEnHLS(uint32_t rgb);

// The text colours readable on a background: yellow or black.
constexpr uint32_t CouleurTexteJaune = 0x00FFFF;
constexpr uint32_t CouleurTexteNoire = 0x000000;
// Yellow on a dark background (lightness up to 90), black on a light one
// (above 160); between them, yellow beyond the hue 120, else black.
uint32_t CouleurTexteContrastee(uint32_t fond);
