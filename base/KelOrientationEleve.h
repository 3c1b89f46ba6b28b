// Pupils' orientation entries: for each pupil, step of the orientation
// procedure (1 and 2 the family's requests, 3 the class council's opinion,
// 4 the decision, 5 the definitive decision, 6 the effective orientation)
// and rank within the step, the orientation, speciality, host
// establishment, option and zone wished or decided, a comment and the
// opinion given. The families' wishes typed on the web come through the
// commands below.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Crochets.h"

#include <cstdint>
#include <functional>
#include <string>

struct EnregistrementOrientationEleve {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Genre;                // 0 for wishes and decisions
    uint32_t Eleve;               // record numbers, 0 for none
    uint8_t Etape;
    uint32_t Rang;                // from 1
    uint32_t Orientation;
    uint32_t Specialite;
    uint32_t EtablissementAccueil;
    uint32_t Option;
    uint32_t Commentaire;
    uint32_t Zone;
    uint8_t Avis;                 // AvisOrientation
    uint8_t SaisieWeb;            // memory only: set by the creation command
};

enum AvisOrientation : uint8_t { AvisAucun = 0, AvisFavorable = 1, AvisReserve = 2, AvisDefavorable = 3 };

struct DescripteurOrientationEleve {
    using Enregistrement = EnregistrementOrientationEleve;
    using E = EnregistrementOrientationEleve;
    static constexpr uint32_t Ligne = FichierOrientationEleve;
    static constexpr uint8_t Module = 0x50;
    static constexpr int32_t Compteur = 75;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Genre), 4),
        Inutilise(5, 3),
        Reference(CHAMP(E, Eleve), 8, FichierEleve),
        Entier(CHAMP(E, Etape), 12),
        Inutilise(13, 3),
        Entier(CHAMP(E, Rang), 16),
        Reference(CHAMP(E, Orientation), 20, FichierOrientation),
        Reference(CHAMP(E, Specialite), 24, FichierSpecialite),
        Reference(CHAMP(E, EtablissementAccueil), 28, FichierEtablissementAccueil),
        Reference(CHAMP(E, Option), 32, FichierOption),
        Reference(CHAMP(E, Commentaire), 36, FichierCommentaireOrientation),
        Reference(CHAMP(E, Zone), 40, FichierZone),
        Entier(CHAMP(E, Avis), 44),
        Inutilise(45, 3),
        MemoireSeule(CHAMP(E, SaisieWeb)),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexEleveEtapeRang, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Genre), ComparaisonBooleens), Cle(CHAMP(E, Eleve), ComparaisonCardinaux),
          Cle(CHAMP(E, Etape), ComparaisonCaracteres), Cle(CHAMP(E, Rang), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // CM_CREER_ORIENTATIONELEVE: [0] pupil, [4] rank, [8] step, [9]
    // entered on the web (memory only, set apart), two unused bytes.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 8, 4}, {4, 16, 4}, {8, 12, 1}};
    static constexpr uint32_t TailleArgumentsCreation = 12;
};
using TableOrientationEleve = EntityTable<DescripteurOrientationEleve>;

// What the entries ask of the orientation comments' unit (installed by it,
// skipped while unset): an orientation comment (record number) deleted.
struct CrochetsOrientationEleveBase {
    Crochet<void(uint32_t commentaire)>
        SupprimerCommentaireOrientationParNumero{"CrochetsOrientationEleve.SupprimerCommentaireOrientationParNumero"};
};
extern CrochetsOrientationEleveBase CrochetsOrientationEleve;

// The pupil must exist; a second entry of the same pupil, step and rank is
// refused. True when created (then current).
bool CreerOrientationEleve(uint32_t eleve, uint8_t etape, uint32_t rang, bool saisieWeb);
// The current entry replaced by the record (position and identifier kept).
bool ModifierOrientationEleve(const EnregistrementOrientationEleve &orientation);
// Deletes the current entry, then (when asked) its comment. True when the
// entry was deleted.
bool SupprimerOrientationEleve(bool avecCommentaire = true);
// The entry of (pupil, rank, step) made current; when there is none the
// table holds no current record.
bool ChercherOrientationEleve(uint32_t eleve, uint32_t rang, uint8_t etape);
// The entries of a pupil, by step and rank.
bool ParcourirOrientationsEleve(uint32_t eleve, const RappelParcours &rappel);
// 0: empty; 1 to 3: the short / long translated label; any other value
// leaves the text as it was.
void LibelleCourtAvisOrientation(uint8_t avis, std::string &texte);
void LibelleAvisOrientation(uint8_t avis, std::string &texte);
