/*
 * Decides whether a post's last typed text can be stored exactly as sent, and whether it changes
 * the stored one. ExtraireDernierTexteSaisi splits the post, then checks the remainder with
 * RemplissageSeulement and the text with TexteSaisiEnregistrable. TexteInchange relies on
 * TexteAffiche, so display and comparison strip the same separators.
 */
#include "http/entries/TextesSaisis.h"

#include "http/kit/KelHttpChaine.h"

#include <cstddef>

namespace {
// The filling of a sealed post is shorter than one block.
constexpr size_t LongueurMaxRemplissage = 15;
constexpr unsigned char PremierCaractereImprimable = 0x20;
constexpr unsigned char CaractereSuppression = 0x7F;

bool LettreOuChiffre(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
} // namespace

bool RemplissageSeulement(std::string_view reste)
{
    if (reste.size() > LongueurMaxRemplissage)
        return false;
    for (char c : reste)
        if (!LettreOuChiffre(c))
            return false;
    return true;
}

bool TexteSaisiEnregistrable(std::string_view texte)
{
    for (char c : texte) {
        // Where char is signed, a byte such as 0xE9 is negative and would be refused as below
        // 0x20; as unsigned it is 233 and kept.
        const auto u = static_cast<unsigned char>(c);
        if ((u < PremierCaractereImprimable && c != '\t' && c != '\r' && c != '\n') || u == CaractereSuppression)
            return false;
    }
    return true;
}

bool ExtraireDernierTexteSaisi(std::string &donnees, std::string &texte)
{
    // The field readers end the text at a NUL: the text would be kept cut there.
    const bool entier = donnees.find('\0') == std::string::npos;
    // Looked up before the extraction, which takes the separator off donnees. "a^%b^%" leaves
    // "b^%", refused for its '^'.
    const bool fermee = donnees.find(SeparateurListe) != std::string::npos;
    ExtraireChaine(donnees, SeparateurListe, texte);
    // Both arguments are already modified when this is false, so texte counts only on true.
    return entier && fermee && RemplissageSeulement(donnees) && TexteSaisiEnregistrable(texte);
}

std::string TexteAffiche(std::string_view stocke, std::span<const std::string_view> separateurs)
{
    return SansSeparateurs(stocke, separateurs);
}

std::string LignesCRLF(std::string_view texte)
{
    std::string lignes;
    lignes.reserve(texte.size());
    for (size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] == '\r' || texte[i] == '\n') {
            lignes += "\r\n";
            // A CR LF pair is one break: without skipping its LF, "a\r\nb" would gain an empty
            // line. LF then CR stays two breaks.
            if (texte[i] == '\r' && i + 1 < texte.size() && texte[i + 1] == '\n')
                ++i;
        } else {
            lignes += texte[i];
        }
    }
    return lignes;
}

bool TexteInchange(std::string_view poste, std::string_view stocke, std::span<const std::string_view> separateurs)
{
    // With "^%", a stored "a^%b" is matched by "a^%b" or "ab".
    return poste == stocke || poste == TexteAffiche(stocke, separateurs);
}
