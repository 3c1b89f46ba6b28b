// Options: up to three option names taken together, offered by
// specialities and host establishments. Records come only from the base
// stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

#include <string>

struct EnregistrementOption {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle1[13]; // string[12]
    char Libelle2[13]; // string[12], may be empty
    char Libelle3[13]; // string[12], may be empty
};

struct DescripteurOption {
    using Enregistrement = EnregistrementOption;
    using E = EnregistrementOption;
    static constexpr uint32_t Ligne = FichierOption;
    static constexpr uint8_t Module = 0x4D;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle1), 4),
        Chaine(CHAMP(E, Libelle2), 17),
        Chaine(CHAMP(E, Libelle3), 30),
        Inutilise(43, 1),
    };
    // The three names together are unique whatever their case.
    enum : int32_t { IndexIdentifiant = 1, IndexLibelles, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Libelle1), ComparaisonString), Cle(CHAMP(E, Libelle2), ComparaisonString),
          Cle(CHAMP(E, Libelle3), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableOption = EntityTable<DescripteurOption>;

// How pages show an option: the first name, then "-" and each further name
// that is not empty ("Latin-Grec").
std::string LibelleOption(const EnregistrementOption &option);
