// Exemptions: a pupil exempted from a subject between two dates. The
// pupil-file elements name them; the absences ask whether the pupil is
// exempted from a lesson in a week and count the lesson places a pupil was
// exempted from over a span (installed when the unit registers). Records
// come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"
#include "base/KelAbsence.h"

struct EnregistrementDispense {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Eleve;   // record number of the pupil, 0 when unknown
    uint32_t Matiere; // record number of the subject, 0 when unknown
    double DateDebut; // first day
    double DateFin;   // last day
    char Texte40[41]; // string[40], carried
};

struct DescripteurDispense {
    using Enregistrement = EnregistrementDispense;
    using E = EnregistrementDispense;
    static constexpr uint32_t Ligne = FichierDispense;
    static constexpr uint8_t Module = 0x6A;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Eleve), 4, FichierEleve),
        Reference(CHAMP(E, Matiere), 8, FichierMatiere),
        Inutilise(12, 4),
        Entier(CHAMP(E, DateDebut), 16),
        Entier(CHAMP(E, DateFin), 24),
        Chaine(CHAMP(E, Texte40), 32),
        Inutilise(73, 7),
    };
    // A pupil's exemptions by subject, then dates; the same pupil, subject
    // and dates cannot be there twice.
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexEleve, IndexMatiere };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true,
         {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Matiere), ComparaisonCardinaux),
          Cle(CHAMP(E, DateDebut), ComparaisonDates), Cle(CHAMP(E, DateFin), ComparaisonDates)}},
        {false, {Cle(CHAMP(E, Matiere), ComparaisonCardinaux)}},
    };
    // The exemption tests of the absences.
    static void Inscrire();
};
using TableDispense = EntityTable<DescripteurDispense>;

// The current pupil's exemptions in (subject, first day, last day) order,
// each current, until the callback answers True; position kept.
bool ParcourirDispensesDeLEleve(const RappelParcours &rappel);
uint32_t NombreDispensesDeLEleve();
// The current pupil is exempted from the current lesson's subject on its
// day of week n (the exemption's last day included).
bool EstEleveDispenseDuCours(uint32_t semaine);
// The lesson places of the pupil's classes and groups that its exemptions
// cover from the first moment to the second (excluded), each lesson counted
// once, and those of them in mornings. The pupils' position (on the
// table's own stack) is kept.
void TotaliserDispensesDeLEleve(uint32_t eleve, TotauxDispenses &totaux, TDateTime debut, TDateTime fin);
