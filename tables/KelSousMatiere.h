// Sub-subjects: the parts a subject is divided into (a written and an oral
// part, for instance); a sub-subject service points to one. Their names
// are unique within a subject and kind, ignoring case.
#pragma once

#include "base/EntityTable.h"

#include <cstdint>
#include <string>
#include <string_view>

struct EnregistrementSousMatiere {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Matiere;   // record number of the subject
    char Libelle[21];   // string[20]
    uint8_t Genre;      // 0 for those made here; carried
};

struct DescripteurSousMatiere {
    using Enregistrement = EnregistrementSousMatiere;
    using E = EnregistrementSousMatiere;
    static constexpr uint32_t Ligne = FichierSousMatiere;
    static constexpr uint8_t Module = 0x18;
    static constexpr int32_t Compteur = 13;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Matiere), 4, FichierMatiere),
        Chaine(CHAMP(E, Libelle), 8),
        Entier(CHAMP(E, Genre), 29),
        Inutilise(30, 2),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexMatiereLibelle, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Genre), ComparaisonCaracteres), Cle(CHAMP(E, Matiere), ComparaisonCardinaux),
          Cle(CHAMP(E, Libelle), ComparaisonString)}},
        {false, {Cle(CHAMP(E, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
    // CM_CREER_SOUSMATIERE: [0] subject, [4] name string[20], three bytes of padding.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 25}};
    static constexpr uint32_t TailleArgumentsCreation = 28;
    // What services ask of sub-subjects; the written and oral parts of a new subject.
    static void Inscrire();
};
using TableSousMatiere = EntityTable<DescripteurSousMatiere>;

// The name is cut to 20 characters; the subject must exist. True when
// created (then current); the same name for the same subject is refused.
bool CreerSousMatiere(uint32_t matiere, std::string_view libelle);
// The written and the oral parts of the current subject; positions kept.
void CreerSousMatieresEcritOral();
// The subject of a sub-subject, 0 for 0; the table's own position kept.
uint32_t MatiereDeSousMatiere(uint32_t sousMatiere);
// The label of a sub-subject, empty when none; position kept.
std::string LibelleSousMatiere(uint32_t sousMatiere);
// The sub-subject of kind 0 of that subject and name (cut to 20
// characters) made current.
bool ChercherSousMatiere(uint32_t matiere, std::string_view libelle);
