// Sur-matieres: labels that group subjects on the report cards. Filled by
// the base stream and the main server's orders only.
#pragma once

#include "base/EntityTable.h"

#include <string>

struct EnregistrementSurMatiere {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[13]; // string[12], unique whatever its case
};

struct DescripteurSurMatiere {
    using Enregistrement = EnregistrementSurMatiere;
    using E = EnregistrementSurMatiere;
    static constexpr uint32_t Ligne = FichierSurMatiere;
    static constexpr uint8_t Module = 0x16;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle), 4),
        Inutilise(17, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableSurMatiere = EntityTable<DescripteurSurMatiere>;

// The label of the current sur-matiere (empty without one).
std::string LibelleSurMatiere();
