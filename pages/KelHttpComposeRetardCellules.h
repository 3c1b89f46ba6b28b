// The grid data text of the absences page and the writers both grids
// share: the cell of a half-day or a day, its three-row sub-table, the meal
// row, the abbreviated reason, the lines of the detail window opened by a
// click on an event, the cell of one kind of event in a half-day, and the
// recapitulation of the period.
//
// The text: table descriptions separated by "^%", the first the main
// table, each other one ("stable") nested in a cell; records separated by
// "@£", fields by "§|". A cell record names its cell by its full address:
// "caro/row/column" in the main table, with "/row/column" added for each
// nested table ("caro/4/6/1/2"), or the word "caro" and two fields.
// Records: "table" and its attributes; "stable", the holder's address and
// "class = <name>"; "ligne", the row count and "row,height" fields;
// "colonne", the column count and "column,width" fields; "colspan" and
// "row,column,count" fields; a cell: its address, its text (markup built
// here, every value escaped), its class, then words for the script
// ("onmouseOver", "onmouseout", "onclick", "title") and, after "onclick",
// the detail window: "kind,colour" followed by lines "$*style,colour,text"
// (further ",colour,text" pairs may follow). Detail texts are shown as
// text; they are stripped of "," and of every separator.
//
// Numbers with decimals are written with "." whatever the program's
// decimal separator: nothing here changes a process-wide setting.
#pragma once

#include "http/kit/Balisage.h"
#include "http/kit/ChaineDonneesPage.h"
#include "pages/KelHttpComposeRetardEvenements.h"

#include <cstdint>
#include <string>
#include <string_view>

// The separators of the grid data text.
extern const char SeparateurDetail[]; // "$*"

class TEcrivainGrille {
public:
    TEcrivainGrille();

    // "^%": a table description begins (or the text ends).
    TEcrivainGrille &Table();
    // "@£" and the record's first field.
    TEcrivainGrille &Enregistrement(std::string_view premier);
    // "§|" and a field: a word or a number of the text, or markup.
    TEcrivainGrille &Champ(std::string_view mot);
    TEcrivainGrille &Champ(int64_t nombre);
    TEcrivainGrille &ChampHtml(const Html &texte);
    // The rest of the current field ("1,33.33").
    TEcrivainGrille &Suite(std::string_view texte);
    TEcrivainGrille &Suite(int64_t nombre);
    // A line of the detail window, a further colour and text of it, more
    // of its last text.
    TEcrivainGrille &LigneDetail(std::string_view style, std::string_view couleur, std::string_view texte);
    TEcrivainGrille &SuiteDetail(std::string_view couleur, std::string_view texte);
    TEcrivainGrille &TexteDetail(std::string_view texte);

    const TChaineDonneesPage &Donnees() const { return donnees_; }
    const std::string &Texte() const { return donnees_.Texte(); }

private:
    TChaineDonneesPage donnees_;
};

// A value with two decimals and ".": 15.67, 100.00.
std::string DeuxDecimales(double valeur);
// "caro/row/column", and an address inside the cell of another.
std::string AdresseCaro(int64_t ligne, int64_t colonne);
std::string AdresseSous(const std::string &adresse, int64_t ligne, int64_t colonne);
// The tag of a delivered picture, by its catalogue name.
Html ImagePresence(std::string_view nom);

// At most three words of the label, each cut to seven characters and a
// point, or kept with its blank and one more.
std::string AbregerMotif(std::string_view libelle);
// The label of an event's reason (empty without one).
std::string LibelleMotifEvenement(const EnregistrementEvenementPresence &e);

// ---------------------------------------------------------------- cell writers

// A cell's text: a text other than "&nbsp;" with its class and the hover
// words; the blank text as "&nbsp;" (justified) or "!" (not).
void EcrireCelluleTexte(TEcrivainGrille &g, const std::string &adresse, std::string_view prefixe, const Html &texte,
                        bool justifie);
void EcrireCelluleBlanche(TEcrivainGrille &g, const std::string &adresse, std::string_view prefixe, bool justifie);
// The three-row table of a cell: the day (row 1), the label (row 2), the meal (row 3).
void EcrireSousTableau(TEcrivainGrille &g, const std::string &adresse, std::string_view prefixe, bool justifie,
                       TDateTime date, bool afficherDate);
void EcrireLigneRepas(TEcrivainGrille &g, const std::string &adresse, std::string_view prefixe, bool repas);

// ---------------------------------------------------------------- detail lines

void LignesDateEvenement(TEcrivainGrille &g, const EnregistrementEvenementPresence &e, bool justifie);
void LigneDateSimple(TEcrivainGrille &g, const EnregistrementEvenementPresence &e);
void LignesRetard(TEcrivainGrille &g, const EnregistrementEvenementPresence &e, bool justifie);
void LignesExclusion(TEcrivainGrille &g, const EnregistrementEvenementPresence &e);
void LigneMotif(TEcrivainGrille &g, std::string_view motif, std::string_view genre, bool justifie);
void LignesChiffresAbsence(TEcrivainGrille &g, const EnregistrementEvenementPresence &e);
// "$*texte_gauche_petit,000000,&nbsp;": an empty line.
void LigneVide(TEcrivainGrille &g);

// ---------------------------------------------------------------- kind cells

// The cell of the events of one kind in the half-day of event `numero`:
// mode 0, a blank cell at adresse/ligne/colonne with the detail window of
// every event of that kind in the half-day; mode 1, the same cell opening
// the window and holding the three-row table, its label (the reason, "A
// justifier", or the number of events when there are several) and the
// meal row (in the last column, when a meal was seen or follows).
enum ModeCelluleGenre : uint8_t { CelluleGenreSimple = 0, CelluleGenreSousTableau = 1 };
void EcrireCelluleGenre(TEcrivainGrille &g, TEvenementsPresence &evenements, uint32_t numero,
                        const std::string &adresse, uint32_t ligne, uint32_t colonne, ModeCelluleGenre mode,
                        bool repasVu, uint32_t nombreGenres);

// ---------------------------------------------------------------- recapitulation

// The counts of the period (kept within the first date and
// DerniereDatePeriodes), each of a published kind.
struct ChiffresRecapitulatif {
    uint32_t DemiJourneesAbsence = 0;
    std::string CoursManques;
    uint32_t Retards = 0;
    uint32_t Exclusions = 0;
    uint32_t Repas = 0;
};
ChiffresRecapitulatif CalculerRecapitulatif(TDateTime debut, TDateTime fin, const PublicationsPresence &publications);
// The recapitulation in row `ligne` of the main table: nothing when every count is 0.
void ComposerRecapitulatif(TEcrivainGrille &g, uint32_t ligne, bool anneeComplete, TDateTime debut, TDateTime fin,
                           const PublicationsPresence &publications);

// ---------------------------------------------------------------- the main table

// The main table's first records: "table" with its attributes, then its
// rows (1 of height 1, 2 of height 5, the others `hauteur`); each grid
// writes its columns.
void EcrireEnteteTableau(TEcrivainGrille &g, uint32_t lignes, double hauteur);
