// The logo picture of the establishment, as it travels at the end of the
// base header: a u32 length L, then the L bytes of the picture as the
// picture class saves it. The program keeps those bytes as they came (so
// that a base written back carries them unchanged) once they are known to
// decode as a picture.
#pragma once

#include "foundation/Commandes.h"
#include "foundation/Octets.h"

#include <cstdint>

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

// CM_MODIFIER_INFOSLOGO: the 624-byte information block of the current
// base. A block of another size is refused (False, nothing sent or stored).
// Sent to the main server unless `local` or in exclusive use (the answer is
// the request's); otherwise stored, the base marked modified, True.
bool ModifierInfosLogo(std::string_view bloc, bool local);
// CM_CHANGER_BITMAP_LOGO: the bytes of a new picture. A picture that does
// not decode is refused (False, nothing sent, the old picture kept).
// Otherwise as ModifierInfosLogo, the request modal.
bool ChangerImageLogo(std::string_view image, bool local);
// A logo change pushed by the main server, applied here; True for the two
// logo codes (whatever the command answered), False for any other. A block
// shorter than its size, or a picture that does not decode, changes nothing.
bool ExecuterRequeteLogo(CodeCommande code, uint32_t valeur, uint32_t taille, const uint8_t *parametre);
