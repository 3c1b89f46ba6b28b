// Agents: the school staff other than teachers who take part in pupil life
// (head of establishment, education adviser, social assistant,
// supervisors, any other agent). Punishments, sanctions, pupils' files,
// communications and follow-ups name them; the pages show an agent by its
// name. Records come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"

enum GenreAgent : uint8_t {
    AgentAssistantSocial = 2,
    AgentConseillerEducation = 3,
    AgentSurveillant = 4,
    AgentChefEtablissement = 5,
    AgentAutre = 6,
};

struct EnregistrementAgent {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Code[4];       // string[3], short code
    char Nom[26];       // string[25]
    uint8_t Genre;      // GenreAgent
    uint8_t Indicateur; // 1: listed first in the order of IndexIndicateurNom
};

struct DescripteurAgent {
    using Enregistrement = EnregistrementAgent;
    static constexpr uint32_t Ligne = FichierAgent;
    static constexpr uint8_t Module = 0x5A;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementAgent, Code), 4),
        Chaine(CHAMP(EnregistrementAgent, Nom), 8),
        Entier(CHAMP(EnregistrementAgent, Genre), 34),
        Entier(CHAMP(EnregistrementAgent, Indicateur), 35),
    };
    // Two agents of one kind cannot share a name, whatever its case.
    enum : int32_t { IndexIdentifiant = 1, IndexGenreNom, IndexPosition, IndexCode, IndexNom, IndexIndicateurNom };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementAgent, Genre), ComparaisonBooleens),
          Cle(CHAMP(EnregistrementAgent, Nom), ComparaisonString)}},
        ClePositionFichier,
        {false, {Cle(CHAMP(EnregistrementAgent, Code), ComparaisonString)}},
        {false, {Cle(CHAMP(EnregistrementAgent, Nom), ComparaisonString)}},
        {false,
         {Cle(CHAMP(EnregistrementAgent, Indicateur), ComparaisonBooleensInverses),
          Cle(CHAMP(EnregistrementAgent, Nom), ComparaisonString)}},
    };
};
using TableAgent = EntityTable<DescripteurAgent>;
