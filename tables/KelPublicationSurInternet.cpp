/*
 * Turns parameter values kept as text into booleans, numbers, dates, alignments, font styles and
 * page text, and builds the fixed colour table. The typed readers call ChercherParametre, which
 * demands the exact name, number and type, then parse the copied text. A failed search and a text
 * the parser rejects end in the same neutral value, so callers cannot tell them apart. The HTML
 * and CSS readers build on ParametreSiteParentChaine and so accept only ParametreTexte records.
 * The colour table does not depend on the base.
 */
#include "tables/KelPublicationSurInternet.h"

#include "foundation/Octets.h"
#include "foundation/Utilitaires.h"

#include <charconv>

namespace {

constexpr size_t LongueurNom = sizeof EnregistrementPublicationSurInternet::Nom - 1;
constexpr size_t LongueurValeur = sizeof EnregistrementPublicationSurInternet::Valeur - 1;

// The value of the parameter, when it exists with exactly that name and
// number and the type expected.
bool ChercherParametre(std::string_view nom, uint32_t numero, TypeParametreSiteParent type, std::string &valeur)
{
    using T = TablePublicationSurInternet;
    if (!T::Existe())
        return false;
    // Stands before the search, which moves the table's position; valeur is filled before the
    // guard ends.
    T::GardePosition garde;
    char cle[LongueurNom + 1];
    EcrireChaineCourte(cle, LongueurNom, nom);
    const bool trouve = T::ChercherPar(T::IndexNomNumero, [&](EnregistrementPublicationSurInternet &e) {
        std::memcpy(e.Nom, cle, sizeof cle);
        e.Numero = numero;
    });
    const EnregistrementPublicationSurInternet &e = T::Courant();
    // The index compares names without case and does not hold the type, so both are checked here.
    // Comparing the length byte plus that many characters keeps "Abc" from matching "ABC" or
    // "Abcd".
    if (!trouve || std::memcmp(e.Nom, cle, static_cast<uint8_t>(cle[0]) + 1u) != 0 || e.Numero != numero ||
        e.Type != type)
        return false;
    valeur = LireChaineCourte(e.Valeur, LongueurValeur);
    return true;
}

// A decimal integer with an optional sign, the whole text; 0 otherwise.
int32_t EntierOuZero(std::string_view texte)
{
    // from_chars takes a minus sign but not a plus, so the plus is removed first.
    if (!texte.empty() && texte[0] == '+')
        texte.remove_prefix(1);
    int32_t valeur = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    // The parse must reach the end of the text: "12a" stops early and an overflow sets erreur, and
    // both give 0.
    return erreur == std::errc() && fin == texte.data() + texte.size() && !texte.empty() ? valeur : 0;
}

// dd/mm/yyyy (day and month of one or two digits, a four-digit year); 0
// for any other text or a day that does not exist.
TDateTime DateDeTexte(std::string_view texte)
{
    int parties[3] = {};
    size_t debut = 0;
    for (int i = 0; i < 3; ++i) {
        // The third part runs to the end of the text, so an extra slash lands in it and is
        // refused. For "1/9/2025" the parts start at 0, 2 and 4.
        const size_t fin = i < 2 ? texte.find('/', debut) : texte.size();
        if (fin == std::string_view::npos)
            return 0;
        const std::string_view partie = texte.substr(debut, fin - debut);
        const size_t chiffres = i < 2 ? 2 : 4;
        if (partie.empty() || partie.size() > chiffres || (i == 2 && partie.size() != chiffres))
            return 0;
        const auto [p, erreur] = std::from_chars(partie.data(), partie.data() + partie.size(), parties[i]);
        if (erreur != std::errc() || p != partie.data() + partie.size())
            return 0;
        debut = fin + 1;
    }
    const int jour = parties[0], mois = parties[1], annee = parties[2];
    // from_chars lets a minus sign through, and these bounds refuse it. The month is checked
    // before JoursDansMois receives it; 29/02/2025 fails on the day.
    if (annee < 1 || mois < 1 || mois > 12 || jour < 1 || jour > JoursDansMois(annee, mois))
        return 0;
    return EncoderDate(annee, mois, jour);
}

// What a style value may hold.
bool CaractereCss(char c)
{
    // Semicolons, colons, quotes, slashes and brackets are absent, so a value cannot end its
    // declaration and start another.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '#' ||
           c == '%' || c == '.' || c == ',' || c == ' ';
}

} // namespace

bool ParametreSiteParentActif(std::string_view nom, uint32_t numero)
{
    std::string valeur;
    if (!ChercherParametre(nom, numero, ParametreBooleen, valeur))
        return false;
    if (valeur == "1")
        return true;
    // valeur is a copy, so raising it to capitals leaves the record alone. "True" and "true" both
    // match; other words read as false.
    for (char &c : valeur)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return valeur == "TRUE";
}

std::string ParametreSiteParentChaine(std::string_view nom, uint32_t numero)
{
    std::string valeur;
    return ChercherParametre(nom, numero, ParametreTexte, valeur) ? valeur : std::string();
}

int32_t ParametreSiteParentEntier(std::string_view nom, uint32_t numero)
{
    std::string valeur;
    return ChercherParametre(nom, numero, ParametreEntier, valeur) ? EntierOuZero(valeur) : 0;
}

int32_t ParametreSiteParentCouleur(std::string_view nom, uint32_t numero)
{
    std::string valeur;
    return ChercherParametre(nom, numero, ParametreCouleur, valeur) ? EntierOuZero(valeur) : 0;
}

AlignementTexte ParametreSiteParentAlignement(std::string_view nom, uint32_t numero)
{
    std::string valeur;
    if (!ChercherParametre(nom, numero, ParametreAlignement, valeur))
        return AlignementGauche;
    if (valeur == "taCenter")
        return AlignementCentre;
    if (valeur == "taRightJustify")
        return AlignementDroite;
    return AlignementGauche;
}

uint8_t ParametreSiteParentStyle(std::string_view nom, uint32_t numero)
{
    std::string valeur;
    if (!ChercherParametre(nom, numero, ParametreStyle, valeur))
        return 0;
    uint8_t style = 0;
    const std::pair<const char *, StylePolice> mots[] = {
        {"fsBold", StyleGras}, {"fsItalic", StyleItalique}, {"fsUnderline", StyleSouligne}, {"fsStrikeOut", StyleBarre}};
    // Each word is searched for anywhere in the text, so their order does not matter:
    // "fsBoldfsItalic" gives 1 | 2 = 3.
    for (const auto &[mot, bit] : mots)
        if (valeur.find(mot) != std::string::npos)
            style = static_cast<uint8_t>(style | bit);
    return style;
}

TDateTime ParametreSiteParentDate(std::string_view nom, uint32_t numero)
{
    std::string valeur;
    return ChercherParametre(nom, numero, ParametreDate, valeur) ? DateDeTexte(valeur) : 0;
}

std::string ParametreSiteParentHtml(std::string_view nom, uint32_t numero)
{
    return TexteVersHtml(ParametreSiteParentChaine(nom, numero));
}

std::string ParametreSiteParentCss(std::string_view nom, uint32_t numero)
{
    std::string valeur = ParametreSiteParentChaine(nom, numero);
    // Drops single characters rather than refusing the whole value: "red;" becomes "red".
    std::erase_if(valeur, [](char c) { return !CaractereCss(c); });
    return valeur;
}

// ---------------------------------------------------------------- colour theme

namespace {

constexpr const char *CouleursTriplet[][3] = {
    {"#9966FF", "#ccccff", "#9966FF"}, // parents' pages 0 to 3
    {"#009966", "#99CC99", "#009966"}, // 4 to 7
    {"#CC0000", "#CC9999", "#CC0000"}, // 8 to 10
    {"#999900", "#CCCCAA", "#999900"}, // 11
    {"#99CCCC", "#99CCCC", "#99CCCC"}, // 12
    {"#009966", "#99cc99", "#009966"}, // teachers' pages 13 to 16
    {"#8866ff", "#ccccff", "#8866ff"}, // 17 to 20
    {"#9966FF", "#ccccff", "#9966FF"}, // 21 to 23
    {"#999900", "#CCCCAA", "#999900"}, // 24
    {"#CC9966", "#CC9966", "#CC9966"}, // 25
};
// The triple of each page kind (index in CouleursTriplet).
constexpr uint8_t TripletDePage[NombrePagesSite] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 4,
                                                    5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 8, 9};

} // namespace

// constinit makes the compiler refuse any initialisation left to start-up, so static initialisers
// elsewhere can read the table. The loops fill indices 1 to 10 for tabs and 11 to 88 for pages,
// leaving no null among the 89.
constinit const std::array<const char *, NombreCouleursSite> CouleursSite = [] {
    std::array<const char *, NombreCouleursSite> c{};
    c[CouleurCompatibilite] = "#FFCC99";
    for (uint32_t i = 0; i < NombreOngletsEspace; ++i) {
        c[CouleurOngletsParents + i] = "#99CCCC";
        c[CouleurOngletsProfesseurs + i] = "#CC9966";
    }
    // Page 12 takes triple 4 and fills indices 11 + 36 = 47 to 49.
    for (uint32_t page = 0; page < NombrePagesSite; ++page)
        for (uint32_t j = 0; j < 3; ++j)
            c[CouleurOngletPage(page) + j] = CouleursTriplet[TripletDePage[page]][j];
    return c;
}();
