/*
 * Makes one forward pass over the text, adding up character weights against a budget in the same
 * unit, and returns a copy of the whole text or of a prefix.
 */
#include "pages/TronquerTexteLargeur.h"

namespace {

constexpr int64_t FacteurBudget = 120;
constexpr int64_t PoidsLarge = 150, PoidsEtroitMajuscule = 60, PoidsLargeMinuscule = 130, PoidsEtroit = 50,
                  PoidsMajuscule = 130, PoidsOrdinaire = 100;

int64_t Poids(char c)
{
    switch (c) {
    case 'G': case 'M': case 'W':
        return PoidsLarge;
    case 'F': case 'I': case 'J':
        return PoidsEtroitMajuscule;
    case 'm': case 'w':
        return PoidsLargeMinuscule;
    case 'f': case 'i': case 'j': case 'l': case 'r': case 't':
        return PoidsEtroit;
    default:
        return c >= 'A' && c <= 'Z' ? PoidsMajuscule : PoidsOrdinaire;
    }
}

} // namespace

std::string TronquerTexteLargeur(std::string_view texte, int64_t largeur, int64_t taillePolice)
{
    // A zero font size would divide by zero below.
    if (taillePolice <= 0 || texte.empty())
        return std::string(texte);
    // Multiplying first limits the rounding loss: width 110 at size 9 gives 1466, against 1440 if
    // divided first.
    const int64_t budget = largeur * FacteurBudget / taillePolice;
    int64_t total = 0;
    size_t pesees = 0;
    while (pesees + 1 < texte.size() && total + Poids(texte[pesees]) < budget) {
        total += Poids(texte[pesees]);
        ++pesees;
    }
    if (pesees + 1 >= texte.size())
        return std::string(texte);
    // With a budget of zero or less nothing is weighed, yet one character remains.
    return std::string(texte.substr(0, pesees + 1));
}
