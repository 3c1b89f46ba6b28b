// Modification orders of the main server, and the change notification
// that the table commands call after a local change.
//
// An order names a registered table file, a byte position in that file and
// an on-disk record; it creates (kind 0), modifies (1) or deletes (2) that
// record of the replica. Orders run on the main thread, in arrival order,
// each leaving the table's current record as it found it.
//
// Wire form (payload of CM_ENVOI_ORDRE_MODIF, little-endian): [0] kind,
// [1..4] registry number (from 1), [5..8] position, [9..] the on-disk record.
#pragma once

#include "foundation/Crochets.h"

#include <cstdint>
#include <functional>

constexpr uint32_t TailleEnteteOrdre = 9;
constexpr uint32_t TailleMaximaleEnregistrementOrdre = 2048;

enum GenreOrdre : uint8_t { GenreOrdreCreation = 0, GenreOrdreModification = 1, GenreOrdreSuppression = 2 };

struct OrdreModification {
    uint8_t Genre = 0;
    uint32_t NumeroRegistre = 0;
    uint32_t Position = 0;
    uint32_t Longueur = 0; // bytes of the record part received
    uint8_t Enregistrement[TailleMaximaleEnregistrementOrdre] = {};
};

// Orders are applied only while this is set (a base has been read completely).
extern bool BaseChargee;
// While set, NotifierModificationFichier calls no change callback.
extern bool NotificationsSuspendues;
// Called after each order from the main server has been applied.
extern Crochet<void()> CrochetApresOrdre;

// Unpacks one wire order, applies it, then calls CrochetApresOrdre. A
// payload below 9 bytes, a record part above 2048 bytes or a registry number
// outside the registry changes nothing and writes one journal line.
void TraiterOrdreModification(const uint8_t *donnees, uint32_t longueur);
// Applies one order (nothing while no base is loaded). Answers whether the
// order was taken (its entry exists and, for kinds 1 and 2, its record was
// found).
bool AppliquerModificationDistante(const OrdreModification &ordre);

// Calls the two change callbacks of the file's entry (unless notifications
// are suspended) with the kind (0 created, 1 modified, 2 deleted), the
// registry number and the value.
void NotifierModificationFichier(uint8_t genre, uint32_t numeroRegistre, uint32_t valeur);
// Around every local change of a table command or of a parameter: each
// moves the generation of the contents on (foundation/TableInd.h).
void DebutModificationLocale(bool drapeau = false);
void FinModificationLocale(bool drapeau = false);

class GardeModificationLocale {
public:
    GardeModificationLocale() { DebutModificationLocale(); }
    ~GardeModificationLocale() { FinModificationLocale(); }
    GardeModificationLocale(const GardeModificationLocale &) = delete;
    GardeModificationLocale &operator=(const GardeModificationLocale &) = delete;
};
