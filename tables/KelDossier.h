// Pupils' files: what the school records about one matter concerning a
// pupil (its object, where it happened, who acted and who witnessed, the
// agent, a date and a text); the absences, lateness, punishments ... it
// gathers are its elements (KelElementDossier). Records come from the base
// stream and the main server's orders; this program deletes files, in the
// cascades of the deletions of what they gather.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <cstdint>

struct EnregistrementDossier {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Genre;         // carried
    uint32_t Eleve;        // record numbers, 0 for none
    uint32_t ObjetDossier;
    uint32_t Agent;
    uint32_t Lieu;
    uint32_t Acteur;       // who acted
    uint32_t Temoin;       // the witness (an actor)
    TDateTime DateDossier;
    char Texte[256];       // string[255]
    uint8_t Octet1;        // carried; 1 in a cleared record
    uint8_t Web;           // carried, as an element's
};

struct DescripteurDossier {
    using Enregistrement = EnregistrementDossier;
    using E = EnregistrementDossier;
    static constexpr uint32_t Ligne = FichierDossier;
    static constexpr uint8_t Module = 0x81;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Genre), 4),
        Inutilise(5, 3),
        Reference(CHAMP(E, Eleve), 8, FichierEleve),
        Reference(CHAMP(E, ObjetDossier), 12, FichierObjetDossier),
        Reference(CHAMP(E, Agent), 16, FichierAgent),
        Reference(CHAMP(E, Lieu), 20, FichierLieuDossier),
        Reference(CHAMP(E, Acteur), 24, FichierActeurDossier),
        Reference(CHAMP(E, Temoin), 28, FichierActeurDossier),
        Entier(CHAMP(E, DateDossier), 32),
        Chaine(CHAMP(E, Texte), 40),
        Entier(CHAMP(E, Octet1), 296),
        Entier(CHAMP(E, Web), 297),
        Inutilise(298, 6),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexEleveDate, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {false, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, DateDossier), ComparaisonDates)}},
        ClePositionFichier,
    };
    static void Defauts(EnregistrementDossier &dossier) { dossier.Octet1 = 1; }
};
using TableDossier = EntityTable<DescripteurDossier>;

// The files of the current pupil in date order, each current in turn until
// the callback answers True; nothing without a current pupil.
bool ParcourirDossiersDeLEleve(const RappelParcours &rappel);
// Deletes the current file; locally its elements go first. True when it
// was deleted, or the main server took the request.
bool SupprimerDossier();
// Deletes the file of that record number, the position kept; answers
// whether it was a live record (nothing is deleted otherwise).
bool SupprimerDossierDeNumero(uint32_t numero);
