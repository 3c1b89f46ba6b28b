// The group-class relation (".RGC"): the classes a group gathers pupils
// from, before it has pupils of them (adding a pupil to the group deletes
// the relation of each class of the pupil). Records come from the base
// stream and the main server's orders; the only command is the deletion.
#pragma once

#include "base/EntityTable.h"

#include <cstdint>

struct EnregistrementRelationGroupeClasse {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Groupe; // record number in the groups
    uint32_t Classe; // record number in the classes
};

struct DescripteurRelationGroupeClasse {
    using Enregistrement = EnregistrementRelationGroupeClasse;
    using E = EnregistrementRelationGroupeClasse;
    static constexpr uint32_t Ligne = FichierRelationGroupeClasse;
    static constexpr uint8_t Module = 0x32;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Groupe), 4, FichierGroupe),
        Reference(CHAMP(E, Classe), 8, FichierClasse),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexGroupeClasse, IndexClasseGroupe, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Groupe), ComparaisonCardinaux), Cle(CHAMP(E, Classe), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Classe), ComparaisonCardinaux), Cle(CHAMP(E, Groupe), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // The deletion that follows a pupil's arrival in a group.
    static void Inscrire();
};
using TableRelationGroupeClasse = EntityTable<DescripteurRelationGroupeClasse>;

// Deletes the current relation; True when done.
bool SupprimerRelationGroupeClasse();
// The relation of (class, group) deleted when there is one (nothing is
// sent otherwise); the position is kept.
bool SupprimerRelationGroupeClasseParClasseEtGroupe(uint32_t classe, uint32_t groupe);
