// Parameters of the parents' site (".PSI"): which tabs and sub-tabs of the
// parents' space are published, how the five levels of news texts are
// drawn, which absence data the parents see and when parents last
// connected. They are school decisions stored in the base: one record per
// parameter, known by its name and number, holding a typed value written
// as text. Records come only from the base stream and the main server's
// orders; this system only reads them.
//
// Beside them, the fixed colour theme of the two spaces and their names.
//
// Texts of the base go into pages only through ParametreSiteParentHtml
// (escaped) or ParametreSiteParentCss (only the characters a style value
// may hold).
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Value types of a parameter.
enum TypeParametreSiteParent : uint8_t {
    ParametreEntier = 1,     // unsigned decimal
    ParametreBooleen = 2,    // "true" or "false"
    ParametreTexte = 3,      // at most 80 characters
    ParametreCouleur = 4,    // signed decimal of 0xBBGGRR
    ParametreAlignement = 5, // "taLeftJustify", "taRightJustify", "taCenter"
    ParametreStyle = 6,      // "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" run together
    ParametreDate = 7,       // dd/mm/yyyy
};

struct EnregistrementPublicationSurInternet {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Nom[31];    // string[30]; with Numero, unique (the name ignoring case)
    uint8_t Type;    // TypeParametreSiteParent
    uint32_t Numero; // 0, or 0 .. 4 for the five levels of news texts
    char Valeur[81]; // string[80]
};

struct DescripteurPublicationSurInternet {
    using Enregistrement = EnregistrementPublicationSurInternet;
    using E = EnregistrementPublicationSurInternet;
    static constexpr uint32_t Ligne = FichierPublicationSurInternet;
    static constexpr uint8_t Module = 0x89;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Nom), 4),
        Entier(CHAMP(E, Type), 35),
        Entier(CHAMP(E, Numero), 36),
        Chaine(CHAMP(E, Valeur), 40),
        Inutilise(121, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexNomNumero };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true, {Cle(CHAMP(E, Nom), ComparaisonString), Cle(CHAMP(E, Numero), ComparaisonCardinaux)}},
    };
};
using TablePublicationSurInternet = EntityTable<DescripteurPublicationSurInternet>;

// ---------------------------------------------------------------- readers

// Each reader seeks the parameter (the name cut to 30 characters) and takes
// it only when its name is the one given, byte for byte, its number the one
// given and its type the reader's; otherwise it answers false, empty, 0,
// left, no style or the date 0. Positions are kept.
bool ParametreSiteParentActif(std::string_view nom, uint32_t numero = 0);
std::string ParametreSiteParentChaine(std::string_view nom, uint32_t numero = 0);
// 0 for a text that is not a number.
int32_t ParametreSiteParentEntier(std::string_view nom, uint32_t numero = 0);
// The colour number 0xBBGGRR; a text that is not a number gives the
// default colour, 0 (black), as a missing parameter does.
int32_t ParametreSiteParentCouleur(std::string_view nom, uint32_t numero = 0);
enum AlignementTexte : uint8_t { AlignementGauche = 0, AlignementDroite = 1, AlignementCentre = 2 };
AlignementTexte ParametreSiteParentAlignement(std::string_view nom, uint32_t numero = 0);
// Bits of a font style.
enum StylePolice : uint8_t { StyleGras = 1, StyleItalique = 2, StyleSouligne = 4, StyleBarre = 8 };
uint8_t ParametreSiteParentStyle(std::string_view nom, uint32_t numero = 0);
// The date of a dd/mm/yyyy text; 0 when missing or not a date.
TDateTime ParametreSiteParentDate(std::string_view nom, uint32_t numero = 0);

// A text parameter for an HTML page (escaped) and for a style sheet (only
// the characters - # % . , digits, letters and blank are kept).
std::string ParametreSiteParentHtml(std::string_view nom, uint32_t numero = 0);
std::string ParametreSiteParentCss(std::string_view nom, uint32_t numero = 0);

// ---------------------------------------------------------------- colour theme

// The spaces, as the theme indexes them.
enum EspaceSite : uint8_t { EspaceProfesseurs = 0, EspaceParents = 1, EspaceTiers = 2 };
inline constexpr uint32_t NombreEspaces = 3;
// The colour of tab texts and borders of each space.
inline constexpr const char *CouleursEspace[NombreEspaces] = {"#663300", "#003399", "#FFCC99"};
inline constexpr const char *NomsEspace[NombreEspaces] = {"Espace Professeurs", "Espace Parents", ""};

// The colours of the site: the browser-compatibility page; the tabs of
// the parents' space (home, information, grades, pupil life, account) and
// of the teachers' space (home, grades, report cards, information, personal
// access); then for each page kind k (0 to 12 parents', 13 to 25
// teachers'), at CouleurOngletPage(k) the colour of its sub-tab, then its
// light companion, then the background of its pages.
inline constexpr uint32_t CouleurCompatibilite = 0;
inline constexpr uint32_t CouleurOngletsParents = 1;
inline constexpr uint32_t CouleurOngletsProfesseurs = 6;
inline constexpr uint32_t NombreOngletsEspace = 5;
inline constexpr uint32_t NombrePagesSite = 26;
inline constexpr uint32_t CouleurPremierePage = CouleurOngletsProfesseurs + NombreOngletsEspace;
inline constexpr uint32_t NombreCouleursSite = CouleurPremierePage + 3 * NombrePagesSite;
constexpr uint32_t CouleurOngletPage(uint32_t page) { return CouleurPremierePage + 3 * page; }
extern const std::array<const char *, NombreCouleursSite> CouleursSite;
