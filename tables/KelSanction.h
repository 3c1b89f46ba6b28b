// Sanctions of pupils: date, kind, agent, pupil-file object, comment and
// the letter and SMS templates of the family's notice; the other numbers
// are the main server's, carried. Records come only from the base stream
// and the main server's orders.
//
// The file keeps the identifier at byte 4 (the first four bytes are not
// used).
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <cstdint>
#include <string>

struct EnregistrementSanction {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    double DateSanction;
    uint32_t ObjetDossier;   // record numbers, 0 when none or unknown
    uint32_t NatureSanction;
    uint32_t Eleve;
    uint32_t Agent;
    int32_t Entiers[5];      // the main server's, carried
    char Commentaire[256];   // string[255]
    uint32_t LettreType;
    uint32_t SMSType;
    uint8_t Octet1, Octet2;  // the main server's, carried
};

struct DescripteurSanction {
    using Enregistrement = EnregistrementSanction;
    using E = EnregistrementSanction;
    static constexpr uint32_t Ligne = FichierSanction;
    static constexpr uint8_t Module = 0x87;
    static constexpr int32_t Compteur = -1;
    static constexpr bool PileDeTable = true;
    static constexpr ChampEntite Champs[] = {
        Inutilise(0, 4),
        Entier(CHAMP(E, DateSanction), 8),
        Reference(CHAMP(E, ObjetDossier), 16, FichierObjetDossier),
        Reference(CHAMP(E, NatureSanction), 20, FichierNatureSanction),
        Reference(CHAMP(E, Eleve), 24, FichierEleve),
        Reference(CHAMP(E, Agent), 28, FichierAgent),
        Entier(offsetof(E, Entiers), sizeof(int32_t), 32).Repete(5, sizeof(int32_t), sizeof(int32_t)),
        Chaine(CHAMP(E, Commentaire), 52),
        Reference(CHAMP(E, LettreType), 308, FichierLettreType),
        Reference(CHAMP(E, SMSType), 312, FichierSMSType),
        Entier(CHAMP(E, Octet1), 316),
        Entier(CHAMP(E, Octet2), 317),
        Inutilise(318, 2),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexEleveDate, IndexEleveNature };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {false, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, DateSanction), ComparaisonDates)}},
        {false, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, NatureSanction), ComparaisonCardinaux)}},
    };
};
using TableSanction = EntityTable<DescripteurSanction>;

// The current pupil's sanctions by date, each current, until the callback
// answers True; position kept.
bool ParcourirSanctionsDeLEleve(const RappelParcours &rappel);
int32_t NombreSanctionsDeLEleve();
// Dated in [du, au], both included.
int32_t NombreSanctionsDeLEleveEntreDates(TDateTime du, TDateTime au);
// The current sanction's comment with each CR LF pair made one blank.
std::string SanctionCommentaireSurUneLigne();
