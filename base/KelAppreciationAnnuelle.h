// Annual appreciations: a text per pupil and subject family, level and
// service, shown on the report cards. They follow the structure of the
// base: a class that changes level takes its pupils' appreciations along,
// a subject that changes family takes its services' appreciations along,
// a deleted service takes its own, and a pupil who changes class has his
// appreciations detached from their services.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <cstdint>

enum GenreAppreciationAnnuelle : uint8_t { AppreciationNormale = 0, AppreciationDetachee = 1 };

struct EnregistrementAppreciationAnnuelle {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Genre;        // GenreAppreciationAnnuelle
    uint32_t Eleve;       // record numbers
    uint32_t MetaMatiere;
    uint32_t Niveau;
    uint32_t Service;     // 0: none
    uint8_t OctetConserve;
    char Texte[256];      // string[255]
};

struct DescripteurAppreciationAnnuelle {
    using Enregistrement = EnregistrementAppreciationAnnuelle;
    using E = EnregistrementAppreciationAnnuelle;
    static constexpr uint32_t Ligne = FichierAppreciationAnnuelle;
    static constexpr uint8_t Module = 0x36;
    static constexpr int32_t Compteur = 43;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Genre), 4),
        Inutilise(5, 3),
        Reference(CHAMP(E, Eleve), 8, FichierEleve),
        Reference(CHAMP(E, MetaMatiere), 12, FichierMetaMatiere),
        Reference(CHAMP(E, Niveau), 16, FichierNiveau),
        Reference(CHAMP(E, Service), 20, FichierService),
        Entier(CHAMP(E, OctetConserve), 24),
        Chaine(CHAMP(E, Texte), 25),
        Inutilise(281, 3),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexUnique,       // kind, pupil, level, family, service
        IndexEleveNiveau,  // kind, pupil, level, family
        IndexService,
        IndexEleveService, // pupil, service, family
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Genre), ComparaisonBooleens), Cle(CHAMP(E, Eleve), ComparaisonCardinaux),
          Cle(CHAMP(E, Niveau), ComparaisonCardinaux), Cle(CHAMP(E, MetaMatiere), ComparaisonCardinaux),
          Cle(CHAMP(E, Service), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, Genre), ComparaisonBooleens), Cle(CHAMP(E, Eleve), ComparaisonCardinaux),
          Cle(CHAMP(E, Niveau), ComparaisonCardinaux), Cle(CHAMP(E, MetaMatiere), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Service), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Service), ComparaisonCardinaux),
          Cle(CHAMP(E, MetaMatiere), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // The pupils' moves detach their appreciations.
    static void Inscrire();
};
using TableAppreciationAnnuelle = EntityTable<DescripteurAppreciationAnnuelle>;

// The current appreciation replaced by the record (position and identifier kept).
bool ModifierAppreciationAnnuelle(const EnregistrementAppreciationAnnuelle &appreciation);
// Deletes the current appreciation; True when done.
bool DetruireAppreciationAnnuelle();
// The same with its own command (the main server's deletion of an
// appreciation that follows a structure change).
bool SupprimerAppreciationAnnuelle();

// Every appreciation in physical order; those of a pupil (kind 0) for a
// level (or every level with -1); those of a service.
bool ParcourirAppreciationsAnnuelles(const RappelParcours &rappel);
bool ParcourirAppreciationsAnnuellesEleve(uint32_t eleve, int64_t niveau, const RappelParcours &rappel);
bool ParcourirAppreciationsAnnuellesService(uint32_t service, const RappelParcours &rappel);

// A class (record number) moved from one level to the other: the
// appreciations of the old level of its pupils of the school year take the
// new one (nothing when either level is 0).
void ChangerNiveauAppreciationsAnnuelles(uint32_t classe, uint32_t ancien, uint32_t nouveau);
// The services of a subject moved to a family: their appreciations take it.
void ChangerMetaMatiereAppreciationsAnnuelles(uint32_t matiere, uint32_t metaMatiere);
// The appreciations of a service deleted.
void SupprimerAppreciationsAnnuellesService(uint32_t service);
// A pupil moved between classes: each of its kind-0 appreciations that has
// a service is detached (kind 1); it leaves the table when no teacher acts
// (current teacher 0 or 1) or when it was made after the base was read;
// direct changes, no command.
void DetacherAppreciationsAnnuellesEleve(uint32_t eleve);
