// The logo picture of the establishment, as it travels at the end of the
// base header: a u32 length L, then the L bytes of the picture as the
// picture class saves it. The program keeps those bytes as they came (so
// that a base written back carries them unchanged) once they are known to
// decode as a picture.
#pragma once

#include "foundation/Octets.h"

#include <string>
#include <string_view>

// The bytes of the logo picture; empty for none.
extern std::string ImageLogo;

// True when the bytes decode as a picture (the empty picture included).
bool ImageLogoValide(std::string_view octets);
// L then the bytes; L = 0 while a grade-book merge is under way.
void EcrireLogo(EcrivainOctets &ecrivain);
// Reads a logo block. The picture is taken into `image` only when it
// decodes and no merge asks otherwise; a damaged picture leaves `image` as
// it was. A block cut short (its length missing, or running past the
// bytes) leaves `image` as it was too, writes one journal line and answers
// False, the reader failed.
bool LireLogo(LecteurOctets &lecteur, std::string &image);
