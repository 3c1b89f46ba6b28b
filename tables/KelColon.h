// The columns of every list of the system: for each list and column a fixed
// key, a short and a long caption from the translation file, flags saying
// whether the column is offered and shown, its position and ten widths.
// One table for the whole program (not one per base), built from constant
// tables when the program starts and brought up to date each time the
// tables of a base are created; no base file holds it and the main server
// never sees it.
//
// Lists: 0-1 subjects, 2-3 teachers, 4-5 groups, 6-7 classes, 8-10 pupils,
// 11 pupils of a group, 12 pupils of a class, 13-14 parents, 15 service
// selection; each list in context 0 or 1 (10 in context 0, 11 and 12 in 1).
#pragma once

#include "foundation/TableInd.h"

#include <cstdint>
#include <string_view>

inline constexpr uint32_t NombreLargeursColonne = 10;
inline constexpr size_t LongueurCleColonne = 30;

struct DescripteurColonne {
    uint8_t Contexte;    // 0 or 1
    uint8_t NumeroListe; // 0 .. 15
    char Cle[31];        // string[30], unique within its list ignoring case ("ColEleveNom")
    uint8_t Indicateurs; // IndicateurDisponible, IndicateurVisible, and two bits set in every new row
    char LibelleCourt[6]; // string[5]
    char LibelleLong[22]; // string[21]
    uint32_t Ordre;      // position in its list: its index in the constant table
    int32_t Largeurs[NombreLargeursColonne];
};

enum IndicateurColonne : uint8_t {
    IndicateurDisponible = 0x01, // the column may be shown
    IndicateurVisible = 0x02,    // the column is shown
    IndicateursAffichage = IndicateurDisponible | IndicateurVisible,
    IndicateursNouvelleColonne = 0x0F,
};

enum ListeColonnes : uint8_t {
    ListeMatieres = 0,
    ListeMatieresContexte1 = 1,
    ListeProfesseurs = 2,
    ListeProfesseursContexte1 = 3,
    ListeGroupes = 4,
    ListeGroupesContexte1 = 5,
    ListeClasses = 6,
    ListeClassesContexte1 = 7,
    ListeEleves = 8,
    ListeElevesContexte1 = 9,
    ListeElevesReduite = 10, // name, first name, birth and class shown; never reset
    ListeElevesGroupe = 11,
    ListeElevesClasse = 12,
    ListeResponsables = 13,
    ListeResponsablesContexte1 = 14,
    ListeServiceSelection = 15,
};
inline constexpr uint32_t NombreListesColonnes = 16;

// Index 1 (list, key ignoring case; unique), 2 (list, position), 3 (context).
enum IndexColonnes : int32_t { IndexColonneListeCle = 1, IndexColonneListeOrdre, IndexColonneContexte };

// The table (nil before CreerTableColonnes); its buffer is the current row.
extern TableIndexee TableColonnes;
inline DescripteurColonne &ColonneCourante() { return *static_cast<DescripteurColonne *>(TableColonnes); }

// Frees the table, creates it and fills it from the constant tables: every
// row with flags 0x0F, empty captions, its index as position and its
// widths, except the absence and lateness counts of lists 8 and 10 (flags
// 0) and the rows of list 10 other than name, first name, birth and class
// (not shown).
void CreerTableColonnes();
void LibererTableColonnes();
// Makes the row of the list and key (cut to 30 characters, any case)
// current; True when found.
bool ChercherColonne(uint8_t liste, std::string_view cle);
// Sets (actif) or clears the mask bits of the row's flags; nothing when the
// row does not exist.
void ModifierIndicateurColonne(uint8_t liste, std::string_view cle, bool actif, uint8_t masque);
// The captions of every row from the translation file (cut to 5 and 21
// characters; the key of the row is matched exactly).
void TraduireLibellesColonnes();
// The columns this system does not offer lose both display bits.
void RestreindreColonnes();
// Default visibility, position and widths of the lists of context 0 (but
// list 10), of the parents' list 13, and of context 1.
void ReinitialiserColonnesContexte0();
void ReinitialiserColonnesResponsables();
void ReinitialiserColonnesContexte1();
// The four steps above in order: what each creation of a base's tables
// does to the list columns.
void ReconstruireColonnesListes();
// The stream column of the classes list (list 7) follows the base option
// of streams: offered and shown when streams are in use and the connected
// user is not user 1.
void SuivreActiviteFiliereColonnes();
// At start: the table is built when it does not exist yet, and the base
// lifecycle and the parameter commands are given the two steps above.
void InscrireColonnesListes();
