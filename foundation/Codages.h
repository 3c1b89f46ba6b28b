// Conversion of text from the DOS code page 437, in which dBase files store
// their text, into ISO 8859-1, the character set of the whole system.
#pragma once

#include "foundation/Exceptions.h"

#include <cstdint>
#include <string>
#include <string_view>

class EConversionException : public Exception {
public:
    using Exception::Exception;
};

// One character: below 128 unchanged; from 128 up the ISO 8859-1 character
// of the same glyph, or '?' when ISO 8859-1 has none (212 and 255 stay as
// they are, 248, the degree sign, becomes '?').
uint8_t CaractereOemVersAnsi(uint8_t c);
// Converts the zero-terminated source into the destination, byte for byte,
// up to (not including) the zero byte, which is not copied either; the
// destination may be the source itself. A null source throws
// EConversionException "Conversion : chaine source = NIL".
void ConvertirOemVersAnsi(const char *source, char *destination);
// The conversion of a text up to its first zero byte.
std::string ConvertirOemVersAnsi(std::string_view source);
