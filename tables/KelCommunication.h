// Communications between the school and a pupil's family: when, by which
// agent and follow-up action, with which letter sent or SMS template, a
// name and a comment. A communication can be an element of a pupil's file.
// Records come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <string>

struct EnregistrementCommunication {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Eleve;           // record numbers, 0 for none
    TDateTime DateCommunication;
    uint32_t ActionDeSuivi;
    uint32_t Agent;
    uint32_t CourrierEnvoye;  // 0 when no letter was sent
    uint32_t SMSType;
    char Nom[21];             // string[20]
    char Commentaire[51];     // string[50]
    uint8_t Octet1;           // carried
};

struct DescripteurCommunication {
    using Enregistrement = EnregistrementCommunication;
    using E = EnregistrementCommunication;
    static constexpr uint32_t Ligne = FichierCommunication;
    static constexpr uint8_t Module = 0x7F;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Eleve), 4, FichierEleve),
        Entier(CHAMP(E, DateCommunication), 8),
        Reference(CHAMP(E, ActionDeSuivi), 16, FichierActionDeSuivi),
        Reference(CHAMP(E, Agent), 20, FichierAgent),
        Reference(CHAMP(E, CourrierEnvoye), 24, FichierCourrierEnvoye),
        Reference(CHAMP(E, SMSType), 28, FichierSMSType),
        Chaine(CHAMP(E, Nom), 32),
        Chaine(CHAMP(E, Commentaire), 53),
        Entier(CHAMP(E, Octet1), 104),
        Inutilise(105, 7),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexDate, IndexPosition, IndexEleveDate, IndexEleveCourrierDate };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {false, {Cle(CHAMP(E, DateCommunication), ComparaisonDates)}},
        ClePositionFichier,
        {false, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, DateCommunication), ComparaisonDates)}},
        {false,
         {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, CourrierEnvoye), ComparaisonCardinaux),
          Cle(CHAMP(E, DateCommunication), ComparaisonDates)}},
    };
};
using TableCommunication = EntityTable<DescripteurCommunication>;

// The communications of the current pupil, each current in turn until the
// callback answers True: those without a letter sent in date order, then
// those with one by letter and date; with lettresSeulement, only those
// with a letter sent. Nothing without a current pupil.
bool ParcourirCommunicationsDeLEleve(const RappelParcours &rappel, bool lettresSeulement);
// The comment of the current communication on one line.
std::string CommunicationCommentaireSurUneLigne();
