// The default selection criteria of the lists: three records, shared by
// every base, each a set of the current base's classes, absence and
// lateness reasons, boarding regimes, teachers, subjects, open weekdays and
// slots that begin a full hour. They are rebuilt after each base read,
// emptied when every base is released, and a record created on the local
// path joins them at once (one created through the main server waits for
// the next rebuild; nothing ever leaves them before it).
//
// The flag bytes and numbers around the sets are kept for the lists'
// screens of the main suite; nothing here reads them.
#pragma once

#include "foundation/LongSet.h"

#include <array>
#include <cstdint>

struct TypeCriteresSelectionListes {
    std::array<uint8_t, 5> Drapeaux{};
    EnsembleEntiers ClassesCriteres;       // active classes, not archived, named
    EnsembleEntiers MotifsAbsenceCriteres; // 0 (no reason) and every absence reason
    EnsembleEntiers MotifsRetardCriteres;  // 0 (no reason) and every lateness reason
    EnsembleEntiers RegimesCriteres;       // 0 (no regime) and every boarding regime
    EnsembleEntiers ProfesseursCriteres;   // teachers with a name
    EnsembleEntiers MatieresCriteres;      // subjects with a label
    EnsembleEntiers JoursCriteres;         // open weekdays, 0 = Monday
    EnsembleEntiers CreneauxCriteres;      // slots of the day that begin a full hour
    std::array<uint8_t, 3> DrapeauxFin{};
    std::array<uint32_t, 3> NombresFin{};
};

inline constexpr size_t NombreCriteresSelectionListes = 3;
extern std::array<TypeCriteresSelectionListes, NombreCriteresSelectionListes> CriteresSelectionListes;
// Both set to 1 at the end of every rebuild.
extern std::array<uint8_t, 2> DrapeauxCriteresSelectionListes;

// The three records made again from the current base.
void ConstruireCriteresSelection();
// The week of the selections, then the rebuild: what follows a base read.
void ReinitialiserCriteresSelection();
// Every set of the three records emptied and released: the adds below
// then pass them over until the next rebuild.
void LibererCriteresSelection();

// A record number added (in order, once) to the set of each record that
// has been built and not released since.
void AjouterClasseCriteresSelection(uint32_t classe);
void AjouterMotifAbsenceCriteresSelection(uint32_t motif);
void AjouterMotifRetardCriteresSelection(uint32_t motif);
void AjouterRegimeCriteresSelection(uint32_t regime);
void AjouterProfesseurCriteresSelection(uint32_t professeur);
void AjouterMatiereCriteresSelection(uint32_t matiere);

// Installs the adds in the create commands of classes, teachers, subjects
// and reasons.
void InscrireCriteresSelectionListes();
