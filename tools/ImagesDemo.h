// Small pictures of our own for the demo: baseline JPEG files drawn from an
// 8 x 8 motif, each character an 8 x 8-pixel square of one colour (so the
// picture is 64 x 64 pixels), encoded here without any library.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct CouleurDemo {
    uint8_t Rouge, Vert, Bleu;
};

// motif: eight rows of eight characters; '#' takes the drawing colour, any
// other character the background.
std::string ImageJpegDemo(const std::array<const char *, 8> &motif, CouleurDemo fond, CouleurDemo dessin);
