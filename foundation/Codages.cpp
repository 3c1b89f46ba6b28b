/*
 * Maps code page 437 bytes to ISO 8859-1 through a table for the upper half, and applies that
 * one-byte mapping to whole texts. Both text conversions stop at the first zero byte; one writes
 * into the caller's buffer, the other builds a new string.
 */
#include "foundation/Codages.h"

namespace {

// Characters 128 to 255 of code page 437 in ISO 8859-1.
constexpr uint8_t TableOemVersAnsi[128] = {
    199, 252, 233, 226, 228, 224, 229, 231,  // 128
    234, 235, 232, 239, 238, 236, 196, 197,  // 136
    201, 230, 198, 244, 246, 242, 251, 249,  // 144
    255, 214, 220, 162, 163, 165,  63,  63,  // 152
    225, 237, 243, 250, 241, 209, 170, 186,  // 160
    191,  63, 172, 189, 188, 161, 171, 187,  // 168
     63,  63,  63,  63,  63,  63,  63,  63,  // 176
     63,  63,  63,  63,  63,  63,  63,  63,  // 184
     63,  63,  63,  63,  63,  63,  63,  63,  // 192
     63,  63,  63,  63,  63,  63,  63,  63,  // 200
     63,  63,  63,  63, 212,  63,  63,  63,  // 208
     63,  63,  63,  63,  63,  63,  63,  63,  // 216
     63, 223,  63,  63,  63,  63, 181,  63,  // 224
     63,  63,  63,  63,  63,  63,  63,  63,  // 232
     63, 177,  63,  63,  63,  63, 247,  63,  // 240
     63,  63, 183,  63,  63, 178,  63, 255,  // 248
};

} // namespace

uint8_t CaractereOemVersAnsi(uint8_t c)
{
    // The table starts at 128, so byte 130 reads entry 2 and gives 233, é.
    return c < 128 ? c : TableOemVersAnsi[c - 128];
}

void ConvertirOemVersAnsi(const char *source, char *destination)
{
    if (source == nullptr)
        throw EConversionException("Conversion : chaine source = NIL");
    // Each byte is read before its position is written, so source and destination can be one
    // buffer.
    for (; *source != '\0'; ++source, ++destination)
        *destination = static_cast<char>(CaractereOemVersAnsi(static_cast<uint8_t>(*source)));
}

std::string ConvertirOemVersAnsi(std::string_view source)
{
    std::string resultat;
    for (char c : source) {
        // A view can carry zero bytes inside its length.
        if (c == '\0')
            break;
        resultat += static_cast<char>(CaractereOemVersAnsi(static_cast<uint8_t>(c)));
    }
    return resultat;
}
