// SMS templates: a label and a message text of up to 160 characters, of a
// kind given at creation. Absences, lateness, punishments, sanctions,
// follow-ups and communications name the template they send. Records come
// only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementSMSType {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Libelle[21]; // string[20]; unique with the kind, whatever its case
    char Texte[161];  // string[160]
    uint8_t Genre;    // kind of the template
};

struct DescripteurSMSType {
    using Enregistrement = EnregistrementSMSType;
    using E = EnregistrementSMSType;
    static constexpr uint32_t Ligne = FichierSMSType;
    static constexpr uint8_t Module = 0x67;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Libelle), 4),
        Chaine(CHAMP(E, Texte), 25),
        Entier(CHAMP(E, Genre), 186),
        Inutilise(187, 1),
    };
    // Two templates may share a label when their kinds differ.
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexGenreLibelle };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {true, {Cle(CHAMP(E, Genre), ComparaisonCaracteres), Cle(CHAMP(E, Libelle), ComparaisonString)}},
    };
};
using TableSMSType = EntityTable<DescripteurSMSType>;
