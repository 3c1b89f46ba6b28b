// Lateness: one record per pupil and calendar place, with its reason, the
// letter and SMS templates chosen for it and attributes carried for the
// main server. Records come from the base stream and the main server's
// orders; this program moves a lateness to another place and deletes one
// (with its pupils' file elements and its follow-ups), and moves every
// place when the reference date of places changes.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <cstdint>
#include <string>

struct EnregistrementRetard {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Place;       // calendar place (tables/KelPlace.h)
    uint32_t Eleve;       // record numbers, 0 for none
    uint32_t MotifRetard;
    uint8_t Reglement;    // carried
    uint32_t LettreType;  // record number, 0 for none
    TDateTime DateEcheance; // carried
    uint8_t Selection;    // carried
    uint32_t SMSType;     // record number, 0 for none
    uint8_t SelectionSMS; // carried
    char TexteRetard[9];  // string[8], carried
    uint32_t Duree;       // carried
};

struct DescripteurRetard {
    using Enregistrement = EnregistrementRetard;
    using E = EnregistrementRetard;
    static constexpr uint32_t Ligne = FichierRetard;
    static constexpr uint8_t Module = 0x41;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Place), 4),
        Reference(CHAMP(E, Eleve), 8, FichierEleve),
        Reference(CHAMP(E, MotifRetard), 12, FichierMotifRetard),
        Entier(CHAMP(E, Reglement), 16),
        Inutilise(17, 3),
        Reference(CHAMP(E, LettreType), 20, FichierLettreType),
        Entier(CHAMP(E, DateEcheance), 24),
        Entier(CHAMP(E, Selection), 32),
        Inutilise(33, 3),
        Reference(CHAMP(E, SMSType), 36, FichierSMSType),
        Entier(CHAMP(E, SelectionSMS), 40),
        Chaine(CHAMP(E, TexteRetard), 41),
        Inutilise(50, 2),
        Entier(CHAMP(E, Duree), 52),
    };
    // One lateness per pupil and place.
    enum : int32_t { IndexIdentifiant = 1, IndexElevePlace, IndexPlace, IndexEleve, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Place), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Place), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // The shift of every lateness when the first date of the year changes.
    static void Inscrire();
};
using TableRetard = EntityTable<DescripteurRetard>;

// Moves the current lateness to another place; False when refused (the
// pupil has a lateness there: the record stays as it was).
bool ModifierPlaceRetard(uint32_t place);
// Deletes the current lateness; locally its pupils' file elements (never
// their files) and its follow-ups go first. True when it was deleted, or
// the main server took the request.
bool SupprimerRetard();

// The lateness of the current pupil in place order, each current in turn
// until the callback answers True; nothing without a current pupil.
bool ParcourirRetardsEleve(const RappelParcours &rappel);
// Every lateness in physical order.
bool ParcourirRetards(const RappelParcours &rappel);
// The lateness of the current pupil whose day lies between the dates,
// both included.
uint32_t CompterRetardsEleve(TDateTime debut, TDateTime fin);
// "dd/mm" of the day of the current lateness.
std::string DateRetardEnTexte();

// After the reference date of places moved from `ancienneReference` to the
// current one: every lateness keeps its date (its place moves by the
// difference), or is deleted when its new place is below 0 or after the
// last place kept (DernierePlaceGardee, base/KelParametre.h: the first
// place of day 364), as the absences and the exclusions are.
// A move refused because the pupil's new place is still held by a record
// not moved yet is tried again, pass after pass from the last to the
// first, while a pass moves one; what no pass can move stays where it was
// (and is journalled). Nothing when the table is empty, the date did not
// change or the grid has no places per day.
void DecalerRetardsPremiereDate(TDateTime ancienneReference);
