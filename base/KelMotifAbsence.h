// Absence reasons (".MOS") and lateness reasons (".MOR"): twin tables of a
// code, a unique label, a display colour and the letter and SMS templates
// used to notify the family.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Crochets.h"

#include <functional>
#include <string_view>

struct EnregistrementMotifAbsence {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Code[3];            // string[2]
    char Libelle[29];        // string[28], unique ignoring case
    uint32_t Couleur;        // 0x00BBGGRR
    uint8_t CauseSante;
    uint8_t Recevable;       // an accepted excuse
    uint8_t HorsEtablissement;
    uint32_t LettreType;     // record number of the letter template, 0 when none
    uint8_t Dispense;
    uint32_t SMSType;        // record number of the SMS template, 0 when none
};

struct EnregistrementMotifRetard {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Code[3];
    char Libelle[29];
    uint32_t Couleur;
    uint32_t LettreType;
    uint32_t SMSType;
};

struct DescripteurMotifAbsence {
    using Enregistrement = EnregistrementMotifAbsence;
    static constexpr uint32_t Ligne = FichierMotifAbsence;
    static constexpr uint8_t Module = 0x3C;
    static constexpr int32_t Compteur = 56;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementMotifAbsence, Code), 4),
        Chaine(CHAMP(EnregistrementMotifAbsence, Libelle), 7),
        Entier(CHAMP(EnregistrementMotifAbsence, Couleur), 36),
        Entier(CHAMP(EnregistrementMotifAbsence, CauseSante), 40),
        Entier(CHAMP(EnregistrementMotifAbsence, Recevable), 41),
        Entier(CHAMP(EnregistrementMotifAbsence, HorsEtablissement), 42),
        Inutilise(43, 1),
        Reference(CHAMP(EnregistrementMotifAbsence, LettreType), 44, FichierLettreType),
        Entier(CHAMP(EnregistrementMotifAbsence, Dispense), 48),
        Inutilise(49, 3),
        Reference(CHAMP(EnregistrementMotifAbsence, SMSType), 52, FichierSMSType),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementMotifAbsence, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
    // CM_CREER_MOTIFABSENCE: the label, string[28].
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 7, 29}};
    static constexpr uint32_t TailleArgumentsCreation = 29;
    static void CreerParDefaut();
};
using TableMotifAbsence = EntityTable<DescripteurMotifAbsence>;

struct DescripteurMotifRetard {
    using Enregistrement = EnregistrementMotifRetard;
    static constexpr uint32_t Ligne = FichierMotifRetard;
    static constexpr uint8_t Module = 0x3F;
    static constexpr int32_t Compteur = 59;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementMotifRetard, Code), 4),
        Chaine(CHAMP(EnregistrementMotifRetard, Libelle), 7),
        Entier(CHAMP(EnregistrementMotifRetard, Couleur), 36),
        Reference(CHAMP(EnregistrementMotifRetard, LettreType), 40, FichierLettreType),
        Reference(CHAMP(EnregistrementMotifRetard, SMSType), 44, FichierSMSType),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementMotifRetard, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 7, 29}};
    static constexpr uint32_t TailleArgumentsCreation = 29;
    static void CreerParDefaut();
};
using TableMotifRetard = EntityTable<DescripteurMotifRetard>;

// What the reasons ask of other units; unset, skipped.
struct CrochetsMotifsBase {
    // A reason created on the local path (record number) in the selection banks.
    Crochet<void(uint32_t motif)>
        AjouterMotifAbsenceCriteresSelection{"CrochetsMotifs.AjouterMotifAbsenceCriteresSelection"};
    Crochet<void(uint32_t motif)>
        AjouterMotifRetardCriteresSelection{"CrochetsMotifs.AjouterMotifRetardCriteresSelection"};
};
extern CrochetsMotifsBase CrochetsMotifs;

// The label is cut to 28 characters. True when created (the new reason
// current); one created locally joins the selection banks.
bool CreerMotifAbsence(std::string_view libelle);
bool CreerMotifRetard(std::string_view libelle);
// The current reason replaced by the record, its position and identifier kept.
bool ModifierMotifAbsence(const EnregistrementMotifAbsence &motif);
bool ModifierMotifRetard(const EnregistrementMotifRetard &motif);
// The default reasons (18 absence reasons, 13 lateness reasons), only into an empty table.
void CreerParDefautMotifAbsence();
void CreerParDefautMotifRetard();

inline bool ParcourirMotifAbsence(const RappelParcours &rappel) { return TableMotifAbsence::Parcourir(rappel); }
inline bool ParcourirMotifRetard(const RappelParcours &rappel) { return TableMotifRetard::Parcourir(rappel); }

// The display colours of the default reasons, by row modulo 12.
inline constexpr uint32_t CouleursMotifs[12] = {0x00FFFF00, 0x00FF00FF, 0x00FF0000, 0x0000FFFF,
                                                0x0000FF00, 0x000000FF, 0x00808000, 0x00800080,
                                                0x00800000, 0x00008000, 0x00008080, 0x00000080};
