// The subject families that make up an exam: one record per family taking
// part in an exam, with the number, code and weight of that subject in it.
// Records come only from the base stream and the main server's orders.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Notes.h"

struct EnregistrementRelationExamenScolaireMetaMatiere {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t ExamenScolaire; // record number of the exam
    uint32_t MetaMatiere;    // record number of the subject family
    uint32_t NumeroEpreuve;  // number of the subject within the exam (1, 2, 3 ...)
    char CodeEpreuve[4];     // string[3], "101", "102" ...
    ValeurNote Coefficient;  // weight in the exam (1.00 = 0x0100)
    uint8_t Indicateur1;     // carried
    uint8_t Indicateur2;     // carried
};

struct DescripteurRelationExamenScolaireMetaMatiere {
    using Enregistrement = EnregistrementRelationExamenScolaireMetaMatiere;
    static constexpr uint32_t Ligne = FichierRelationExamenScolaireMetaMatiere;
    static constexpr uint8_t Module = 0x1A;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(EnregistrementRelationExamenScolaireMetaMatiere, ExamenScolaire), 4, FichierExamenScolaire),
        Reference(CHAMP(EnregistrementRelationExamenScolaireMetaMatiere, MetaMatiere), 8, FichierMetaMatiere),
        Entier(CHAMP(EnregistrementRelationExamenScolaireMetaMatiere, NumeroEpreuve), 12),
        Chaine(CHAMP(EnregistrementRelationExamenScolaireMetaMatiere, CodeEpreuve), 16),
        Entier(CHAMP(EnregistrementRelationExamenScolaireMetaMatiere, Coefficient), 20),
        Entier(CHAMP(EnregistrementRelationExamenScolaireMetaMatiere, Indicateur1), 22),
        Entier(CHAMP(EnregistrementRelationExamenScolaireMetaMatiere, Indicateur2), 23),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexExamenMetaMatiere, IndexExamenEpreuve, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(EnregistrementRelationExamenScolaireMetaMatiere, ExamenScolaire), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementRelationExamenScolaireMetaMatiere, MetaMatiere), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(EnregistrementRelationExamenScolaireMetaMatiere, ExamenScolaire), ComparaisonCardinaux),
          Cle(CHAMP(EnregistrementRelationExamenScolaireMetaMatiere, NumeroEpreuve), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableRelationExamenScolaireMetaMatiere = EntityTable<DescripteurRelationExamenScolaireMetaMatiere>;
