// Subjects: a short code and a label, each subject in at most one subject
// family. The default rows are one placeholder subject with an empty code
// and label. A subject created without a family gets one through the
// subject correspondences (KelCorrespondanceMetaMatiere).
#pragma once

#include "base/EntityTable.h"
#include "base/KelMetaMatiere.h"

#include <cstdint>
#include <string_view>

struct EnregistrementMatiere {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Code[17];        // string[16]
    char Libelle[31];     // string[30]; code and label together are unique ignoring case
    uint8_t Marque;       // memory only: selection mark, 1 in a new or a read record
    uint32_t MetaMatiere; // record number of the family, 0 for none
};

struct DescripteurMatiere {
    using Enregistrement = EnregistrementMatiere;
    static constexpr uint32_t Ligne = FichierMatiere;
    static constexpr uint8_t Module = 0x17;
    static constexpr int32_t Compteur = 12;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementMatiere, Code), 4),
        Chaine(CHAMP(EnregistrementMatiere, Libelle), 21),
        Reference(CHAMP(EnregistrementMatiere, MetaMatiere), 52, FichierMetaMatiere),
        MemoireSeule(CHAMP(EnregistrementMatiere, Marque)),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexLibelleCode,
        IndexCode,
        IndexMetaMatiere,
        IndexMarque, // marked first, then code and label
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementMatiere, Libelle), ComparaisonString),
          Cle(CHAMP(EnregistrementMatiere, Code), ComparaisonString)}},
        {false, {Cle(CHAMP(EnregistrementMatiere, Code), ComparaisonString)}},
        {false, {Cle(CHAMP(EnregistrementMatiere, MetaMatiere), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(EnregistrementMatiere, Marque), ComparaisonBooleensInverses),
          Cle(CHAMP(EnregistrementMatiere, Code), ComparaisonString),
          Cle(CHAMP(EnregistrementMatiere, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
    // CM_CREER_MATIERE: [0] code string[16], [17] label string[30], [48]
    // family identifier, then [52] colour, [56] sub-subjects, three unused.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 52}};
    static constexpr uint32_t TailleArgumentsCreation = 60;
    static void Defauts(EnregistrementMatiere &matiere) { matiere.Marque = 1; }
    static void ApresConversion(EnregistrementMatiere &matiere) { matiere.Marque = 1; }
    static void CreerParDefaut();
    // The subjects of the selection criteria.
    static void Inscrire();
};
using TableMatiere = EntityTable<DescripteurMatiere>;

// Sets one subject's family; it has no name in the command-name table.
inline constexpr CodeCommande CM_MODIFIER_METAMATIERE_MATIERE = CodeDeCommande(0x17, 0x0203);

// The placeholder subject.
void CreerParDefautMatiere();
// Code cut to 16 characters, label to 30; a family that does not exist is
// none. True when created (the new subject current). Made here, a subject
// with a code and a label but no family gets one from the correspondences
// in the colour given.
bool CreerMatiere(std::string_view libelle, std::string_view code, uint32_t metaMatiere, uint32_t couleur,
                  bool sousMatieres);
// The current subject's family field alone (0: none); a family that does
// not exist refuses it.
bool ModifierMetaMatiereMatiere(uint32_t metaMatiere);
// Moves the current subject to another family (0: none) with what follows
// from it (relations of its levels and teachers, its history lines). True
// when done (through the main server: when it accepted it); False for the
// family it already has or a family that does not exist.
bool AffecterMetaMatiereMatiere(uint32_t metaMatiere);
// The colour of the current subject's family, the family then current; 0
// (and no current family) for a subject without one.
uint32_t CouleurMetaMatiereMatiere();

// Every subject in physical order, the placeholder included; position kept.
inline bool ParcourirMatiere(const RappelParcours &rappel) { return TableMatiere::Parcourir(rappel); }
// The subjects of a family (record number); position kept.
bool ParcourirMatieresDeMetaMatiere(uint32_t metaMatiere, const RappelParcours &rappel);
