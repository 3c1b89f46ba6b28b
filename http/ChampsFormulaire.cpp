/*
 * Decodes form bodies into name and value pairs, looks a value up by name, and decodes the path of
 * a request target. Both decoders share OctetEchappe for "%HH" but treat a bad escape differently:
 * a form keeps its "%" as typed, while a path is refused.
 */
#include "http/ChampsFormulaire.h"

namespace {

int ValeurHexa(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "%HH" at position i: the byte, or -1.
int OctetEchappe(std::string_view texte, size_t i)
{
    // Two characters must follow the "%": "%4" at the end of the text gives -1 and nothing is read
    // past it. The caller keeps i inside the text.
    if (texte[i] != '%' || i + 2 >= texte.size())
        return -1;
    const int fort = ValeurHexa(texte[i + 1]);
    const int faible = ValeurHexa(texte[i + 2]);
    return fort < 0 || faible < 0 ? -1 : fort * 16 + faible;
}

std::string DecoderComposant(std::string_view texte)
{
    std::string r;
    r.reserve(texte.size());
    for (size_t i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        if (c == '+') {
            r += ' ';
        } else if (const int octet = OctetEchappe(texte, i); octet >= 0) {
            r += static_cast<char>(octet);
            // With the loop's own step this passes the whole escape, so "%2541" gives "%41" and is
            // not decoded twice.
            i += 2;
        } else {
            r += c;
        }
    }
    return r;
}

bool NomsEgauxSansCasseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

std::vector<ChampFormulaire> DecoderChampsFormulaire(std::string_view corps)
{
    std::vector<ChampFormulaire> champs;
    size_t debut = 0;
    // When the body ends with "&", debut equals the size and the last field is empty, hence
    // skipped; fin + 1 then ends the loop.
    while (debut <= corps.size()) {
        size_t fin = corps.find('&', debut);
        if (fin == std::string_view::npos)
            fin = corps.size();
        const std::string_view champ = corps.substr(debut, fin - debut);
        if (!champ.empty()) {
            // Only the first "=" separates, so "a=b=c" gives "a" and "b=c". Cutting before
            // decoding keeps an escaped "%26" or "%3D" inside its field.
            const size_t egal = champ.find('=');
            if (egal == std::string_view::npos)
                champs.emplace_back(DecoderComposant(champ), std::string());
            else
                champs.emplace_back(DecoderComposant(champ.substr(0, egal)), DecoderComposant(champ.substr(egal + 1)));
        }
        debut = fin + 1;
    }
    return champs;
}

std::string ValeurChamp(const std::vector<ChampFormulaire> &champs, std::string_view nom, bool *present)
{
    for (const ChampFormulaire &champ : champs)
        if (NomsEgauxSansCasseAscii(champ.first, nom)) {
            // The first match wins when a name is repeated; present tells an empty value from an
            // absent field.
            if (present != nullptr)
                *present = true;
            return champ.second;
        }
    if (present != nullptr)
        *present = false;
    return std::string();
}

bool DecoderCheminRequete(std::string_view cible, std::string &chemin)
{
    chemin.clear();
    // Cut before decoding, so an escaped "%3F" stays in the path as "?".
    const size_t fin = cible.find_first_of("?#");
    if (fin != std::string_view::npos)
        cible = cible.substr(0, fin);
    chemin.reserve(cible.size());
    for (size_t i = 0; i < cible.size(); ++i) {
        if (cible[i] == '\0') {
            chemin.clear();
            return false;
        }
        if (cible[i] != '%') {
            chemin += cible[i];
            continue;
        }
        const int octet = OctetEchappe(cible, i);
        // Refuses a malformed escape (-1) and "%00" (0) alike, so that no null byte enters the
        // path. A "+" is kept as it is, unlike in a form.
        if (octet <= 0) {
            chemin.clear();
            return false;
        }
        chemin += static_cast<char>(octet);
        i += 2;
    }
    return true;
}
