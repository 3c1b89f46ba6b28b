/*
 * Rewrites a value byte by byte so that it can stand in a given part of a page. The script and XML
 * encoders replace special characters by escapes, while the style and identifier filters drop
 * whatever is not on their list; html relies on the foundation.
 */
#include "http/kit/EncodeursPage.h"

#include "foundation/Utilitaires.h"

namespace {

constexpr char ChiffresHexa[] = "0123456789ABCDEF";

bool AlphaNumerique(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

std::string html(std::string_view valeur) { return TexteVersHtml(valeur); }

std::string jsString(std::string_view valeur)
{
    std::string r;
    r.reserve(valeur.size() + valeur.size() / 4);
    for (char ch : valeur) {
        // As a signed char, 0xE9 would be negative and pass the c < 0x20 test below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\':
            r += "\\\\";
            break;
        case '\n':
            r += "\\n";
            break;
        case '\r':
            r += "\\r";
            break;
        default:
            // A \x escape takes exactly two digits, so the next character cannot be read into it:
            // < becomes \x3C.
            if (c < 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&') {
                r += "\\x";
                r += ChiffresHexa[c >> 4];
                r += ChiffresHexa[c & 15];
            } else {
                r += ch;
            }
        }
    }
    return r;
}

std::string xml(std::string_view valeur)
{
    std::string r;
    r.reserve(valeur.size() + valeur.size() / 4);
    for (char ch : valeur) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&':
            r += "&amp;";
            break;
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        case '"':
            r += "&quot;";
            break;
        case '\'':
            r += "&apos;";
            break;
        case '\t':
        case '\n':
        case '\r':
            // As references: a parser would normalise them as written.
            r += "&#" + std::to_string(c) + ";";
            break;
        default:
            // Bytes from 0x80 up are kept, which again depends on the unsigned copy.
            r += c < 0x20 ? '?' : ch;
        }
    }
    return r;
}

std::string css(std::string_view valeur)
{
    std::string r;
    // Refused characters leave no trace, so their neighbours join: a;b becomes ab.
    for (char c : valeur)
        if (AlphaNumerique(c) || c == '-' || c == '#' || c == '%' || c == '.' || c == ',' || c == ' ')
            r += c;
    return r;
}

std::string identifiant(std::string_view valeur)
{
    std::string r;
    for (char c : valeur)
        if (AlphaNumerique(c) || c == '_')
            r += c;
    return r;
}
