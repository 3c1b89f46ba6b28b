/*
 * Turns URL-encoded bytes into plain ones, in one pass from left to right. Form bodies are cut
 * into name and value pairs first and decoded piece by piece, then searched in order by
 * ValeurChamp; paths go through their own loop, which leaves "+" alone and lets no zero byte out.
 * Both share OctetEchappe to recognise an escape.
 */
#include "http/kit/ChampsFormulaire.h"

#include "foundation/Utilitaires.h"
#include "http/kit/CryptageInternet.h"

#include <algorithm>

namespace {

// "%HH" at position i: the byte, or -1.
int OctetEchappe(std::string_view texte, size_t i)
{
    uint64_t octet = 0;
    // Both digits must lie within the text: "%41" gives 65, while "%4" at the end gives -1.
    if (texte[i] != '%' || i + 2 >= texte.size() || !HexaVersEntier(texte.substr(i + 1, 2), octet))
        return -1;
    return static_cast<int>(octet);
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
            // Skips the two digits, so decoded output is not read again: "%2541" becomes "%41",
            // not "A".
            i += 2;
        } else {
            r += c;
        }
    }
    return r;
}

bool NomsEgauxSansCasseAscii(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), CaracteresEgauxSansCasse);
}

} // namespace

std::vector<ChampFormulaire> DecoderChampsFormulaire(std::string_view corps)
{
    std::vector<ChampFormulaire> champs;
    size_t debut = 0;
    // After "a=1&" debut equals the size: one last empty piece is read and dropped, then fin + 1
    // ends the loop.
    while (debut <= corps.size()) {
        size_t fin = corps.find('&', debut);
        if (fin == std::string_view::npos)
            fin = corps.size();
        const std::string_view champ = corps.substr(debut, fin - debut);
        if (!champ.empty()) {
            // Cut before decoding, at the first "=": "a=b=c" gives "b=c" as value, and an encoded
            // "%26" or "%3D" stays inside its field.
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
            if (present != nullptr)
                *present = true;
            return champ.second;
        }
    if (present != nullptr)
        *present = false;
    return std::string();
}

std::string DecoderChemin(std::string_view chemin)
{
    std::string r;
    r.reserve(chemin.size());
    for (size_t i = 0; i < chemin.size(); ++i) {
        const int octet = OctetEchappe(chemin, i);
        // Zero is refused along with -1, so "%00" is copied character by character.
        if (octet > 0) {
            r += static_cast<char>(octet);
            i += 2;
        } else if (chemin[i] == '\0') {
            r += "%00";
        } else {
            r += chemin[i];
        }
    }
    return r;
}
