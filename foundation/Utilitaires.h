// Small services: the application directory, minimum and maximum, the
// doubly linked list, string operations and the HTML and script escapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The directory of the program as an absolute path ending with "/"; found
// once from the executable, unless it was given before (tests, command line).
const std::string &RepertoireApplication();
void DefinirRepertoireApplication(const std::string &repertoire);

inline uint32_t MinimumNonSigne(uint32_t a, uint32_t b) { return a < b ? a : b; }
inline uint32_t MaximumNonSigne(uint32_t a, uint32_t b) { return a > b ? a : b; }
inline int32_t MinimumEntier(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t MaximumEntier(int32_t a, int32_t b) { return a > b ? a : b; }
// The time of day of an hour (0 minutes) as a day fraction; 1.0 from 24 up.
double HeureEnDateTime(uint16_t heure);

// Doubly linked list. Positions are 1-based.
struct NoeudListe {
    void *Donnee = nullptr;
    NoeudListe *Suivant = nullptr;
    NoeudListe *Precedent = nullptr;
};
struct ListeChainee {
    NoeudListe *Premier = nullptr;
    NoeudListe *Dernier = nullptr;
};

ListeChainee *CreerListeChainee();
void DetruireListeChainee(ListeChainee *&liste);
NoeudListe *CreerNoeudListe();
void DetruireNoeudListe(ListeChainee *liste, NoeudListe *&noeud);
bool NoeudDansListe(const ListeChainee *liste, const NoeudListe *noeud);
void DetacherNoeudListe(ListeChainee *liste, NoeudListe *noeud);
void InsererNoeudListe(ListeChainee *liste, NoeudListe *noeud, int32_t position);
NoeudListe *ExtraireNoeudListe(ListeChainee *liste, int32_t position);
int32_t PositionNoeudListe(const ListeChainee *liste, const NoeudListe *noeud);
NoeudListe *NoeudListeEnPosition(const ListeChainee *liste, int32_t position);
int32_t NombreNoeudsListe(const ListeChainee *liste);

// Strings.
void SupprimerBlancsAGauche(std::string &texte);
void SupprimerBlancsADroite(std::string &texte);
// The text without its leading and trailing blanks.
std::string SansBlancsDebutFin(std::string_view texte);
// The text holds a control character (below 32, or 127).
bool ContientCaractereDeControle(std::string_view texte);
bool CaracteresEgauxSansCasse(char a, char b);
void SupprimerCaracteresDeEnsemble(std::string &texte, std::string_view ensemble);
void RemplirChaine(std::string &texte, char c);
// Every CR LF pair replaced by one blank (a lone CR or LF stays): a
// comment shown on one line.
std::string TexteSurUneLigne(std::string_view texte);

// HTML and script escapes (Latin-1 texts). CR becomes "<BR/>" + CR LF,
// "<BR/>" alone in the compact form, "\n" in a script literal; LF is
// dropped; the double quote, the ampersand, less-than, greater-than, 153
// and 160 to 255 become their HTML entities; the apostrophe becomes "&#39;"
// in HTML and "\'" in a script literal, where the backslash is doubled.
std::string TexteVersHtml(std::string_view texte);
std::string TexteVersHtmlCompact(std::string_view texte);
std::string TexteVersHtmlCompactSansDoubleBarre(std::string_view texte);
std::string TexteVersJavaScript(std::string_view texte);
// The script-literal escape, in place.
void TexteVersHtmlSurPlace(std::string &texte);
