// Follow-ups: what the staff did about an absence, a lateness or a pupil's
// event (the origin, in the table its kind names): the action, the agent,
// the date, whom they spoke to, the letter or SMS template used, and the
// family's response. Records come from the base stream and the main
// server's orders; the only command is the deletion, which the deletions
// of absences and lateness cascade to.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"

#include <cstdint>
#include <vector>

// What a follow-up follows up.
enum GenreOrigineSuivi : uint8_t {
    OrigineAbsence = 0,
    OrigineRetard = 1,
    OrigineEvenementEleve = 2, // any other value too
};

struct EnregistrementSuivis {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Origine;      // record number in the table GenreOrigine names, 0 for none
    char TexteA[25];       // string[24], carried
    uint32_t LettreType;   // record numbers, 0 for none
    uint32_t SMSType;
    char Commentaire[51];  // string[50]
    uint8_t IndicateurA;   // carried
    uint8_t GenreOrigine;  // GenreOrigineSuivi
    uint8_t IndicateurB;   // carried
    uint32_t Action;       // record numbers, 0 for none
    uint32_t Agent;
    TDateTime Date;
    char Interlocuteur[21]; // string[20]
    uint32_t ActionReponse; // the response: record numbers, 0 for none
    uint32_t AgentReponse;
    TDateTime DateReponse;  // 0: none
    char InterlocuteurReponse[21]; // string[20]
    char TexteB[13];        // string[12], carried
};

struct DescripteurSuivis {
    using Enregistrement = EnregistrementSuivis;
    using E = EnregistrementSuivis;
    static constexpr uint32_t Ligne = FichierSuivis;
    static constexpr uint8_t Module = 0x5F;
    static constexpr int32_t Compteur = -1;
    static uint32_t LigneOrigine(uint32_t genre);
    static constexpr ChampEntite Champs[] = {
        ReferenceSelon(CHAMP(E, Origine), 4, offsetof(E, GenreOrigine), 1, 44, &LigneOrigine),
        Chaine(CHAMP(E, TexteA), 8),
        Inutilise(33, 3),
        Reference(CHAMP(E, LettreType), 36, FichierLettreType),
        Reference(CHAMP(E, SMSType), 40, FichierSMSType),
        Entier(CHAMP(E, GenreOrigine), 44),
        Chaine(CHAMP(E, Commentaire), 45),
        Entier(CHAMP(E, IndicateurA), 96),
        Entier(CHAMP(E, IndicateurB), 97),
        Inutilise(98, 6),
        Reference(CHAMP(E, Action), 104, FichierActionDeSuivi),
        Reference(CHAMP(E, Agent), 108, FichierAgent),
        Entier(CHAMP(E, Date), 112),
        Chaine(CHAMP(E, Interlocuteur), 120),
        Inutilise(141, 3),
        Reference(CHAMP(E, ActionReponse), 144, FichierActionDeSuivi),
        Reference(CHAMP(E, AgentReponse), 148, FichierAgent),
        Entier(CHAMP(E, DateReponse), 152),
        Chaine(CHAMP(E, InterlocuteurReponse), 160),
        Inutilise(181, 3),
        Chaine(CHAMP(E, TexteB), 184),
        Inutilise(197, 3),
    };
    // Index 2 makes a follow-up unique on all it says; its first two parts
    // give the follow-ups of one origin.
    enum : int32_t { IndexIdentifiant = 1, IndexOrigine, IndexPosition, IndexDate };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, GenreOrigine), ComparaisonCaracteres), Cle(CHAMP(E, Origine), ComparaisonCardinaux),
          Cle(CHAMP(E, Action), ComparaisonCardinaux), Cle(CHAMP(E, ActionReponse), ComparaisonCardinaux),
          Cle(CHAMP(E, LettreType), ComparaisonCardinaux), Cle(CHAMP(E, SMSType), ComparaisonCardinaux),
          Cle(CHAMP(E, Agent), ComparaisonCardinaux), Cle(CHAMP(E, Date), ComparaisonDates),
          Cle(CHAMP(E, Interlocuteur), ComparaisonString), Cle(CHAMP(E, Commentaire), ComparaisonString),
          Cle(CHAMP(E, AgentReponse), ComparaisonCardinaux), Cle(CHAMP(E, DateReponse), ComparaisonDates),
          Cle(CHAMP(E, InterlocuteurReponse), ComparaisonString)}},
        ClePositionFichier,
        {false, {Cle(CHAMP(E, Date), ComparaisonDates)}},
    };
    // The follow-ups of an absence, for the absences' filters and deletion.
    static void Inscrire();
};
using TableSuivis = EntityTable<DescripteurSuivis>;

// Deletes the current follow-up; True when it was deleted, or the main
// server took the request.
bool SupprimerSuivis();
// Deletes the follow-up of that record number, the position kept; answers
// whether it was a live record (nothing is deleted otherwise).
bool SupprimerSuivisParNumero(uint32_t numero);
// Deletes each follow-up of the list, in order.
void SupprimerSuivisEnsemble(const std::vector<uint32_t> &numeros);

// The follow-ups of the current absence (the current record of the
// absences table, whichever unit holds it) or of the current lateness,
// each current in turn until the callback answers True; nothing without a
// current record there.
bool ParcourirSuivisDeLAbsence(const RappelParcours &rappel);
bool ParcourirSuivisDuRetard(const RappelParcours &rappel);
// Their deletions: the record numbers collected first, then deleted one
// command each.
void SupprimerSuivisDeLAbsence();
void SupprimerSuivisDuRetard();
// The follow-ups of the current absence that name a letter template.
uint32_t NombreSuivisAvecLettreDeLAbsence();
// A follow-up of the current absence names a letter or SMS template and
// has a response (a date, an action, an agent or a person).
bool ExisteSuiviAvecReponseDeLAbsence();
