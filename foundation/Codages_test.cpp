/*
 * Checks the byte mapping at its edges and exceptions, then the two text conversions. The pointer
 * form is run in place, into a second buffer and with a null source; the string form is run on a
 * view holding a zero byte.
 */
#include "foundation/Codages.h"

#include <gtest/gtest.h>

namespace {

TEST(Codages, CaracteresDuCodePage437)
{
    struct Cas {
        uint8_t oem, ansi;
        const char *quoi;
    } cas[] = {
        {'A', 'A', "ASCII unchanged"},
        {0x7F, 0x7F, "last ASCII byte"},
        {128, 199, "C cedilla"},
        {130, 233, "e acute"},
        {133, 224, "a grave"},
        {135, 231, "c cedilla"},
        {155, 162, "cent sign"},
        {158, '?', "peseta sign, not in Latin-1"},
        {171, 189, "one half"},
        {176, '?', "light shade block"},
        {212, 212, "exception: stays 212"},
        {225, 223, "sharp s"},
        {230, 181, "micro sign"},
        {248, '?', "exception: the degree sign becomes '?'"},
        {250, 183, "middle dot"},
        {253, 178, "superscript two"},
        {255, 255, "exception: stays 255"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(CaractereOemVersAnsi(c.oem), c.ansi) << c.quoi;
}

TEST(Codages, ConversionDeTextes)
{
    // In place, up to the zero byte, which stays where it was.
    char texte[] = "d\x82j\x85 \xF8";
    ConvertirOemVersAnsi(texte, texte);
    EXPECT_STREQ(texte, "d\xE9j\xE0 ?");

    // Into another buffer: the zero byte is not copied.
    char destination[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', '\0'};
    // Three bytes are written; the four x after them and the zero already at index 7 end the text
    // compared below.
    ConvertirOemVersAnsi("\x90t\x82", destination);
    EXPECT_STREQ(destination, "\xC9t\xE9xxxx");

    // The explicit length keeps the zero and the byte after it in the view.
    EXPECT_EQ(ConvertirOemVersAnsi(std::string_view("\x87\x61\0\x82", 4)), "\xE7\x61");

    try {
        ConvertirOemVersAnsi(nullptr, destination);
        // Reached only if the call returns normally.
        ADD_FAILURE() << "no exception";
    } catch (const EConversionException &e) {
        EXPECT_STREQ(e.what(), "Conversion : chaine source = NIL");
    }
}

} // namespace
