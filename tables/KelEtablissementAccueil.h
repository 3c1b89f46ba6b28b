// Host establishments: the schools pupils may go to after this one, each in
// a zone. Records come only from the base stream and the main server's
// orders.
#pragma once

#include "base/EntityTable.h"

struct EnregistrementEtablissementAccueil {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Code[9];        // string[8], not unique
    char Nom[31];        // string[30]
    char CodeCourt[3];   // string[2]
    char Complement[21]; // string[20]
    uint32_t Zone;       // record number of its zone, 0 for none
};

struct DescripteurEtablissementAccueil {
    using Enregistrement = EnregistrementEtablissementAccueil;
    using E = EnregistrementEtablissementAccueil;
    static constexpr uint32_t Ligne = FichierEtablissementAccueil;
    static constexpr uint8_t Module = 0x4F;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Code), 4),
        Chaine(CHAMP(E, Nom), 13),
        Chaine(CHAMP(E, CodeCourt), 44),
        Chaine(CHAMP(E, Complement), 47),
        Reference(CHAMP(E, Zone), 68, FichierZone),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexCodeNom, IndexCodeCourtNom, IndexNomCodeCourt, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {false, {Cle(CHAMP(E, Code), ComparaisonString), Cle(CHAMP(E, Nom), ComparaisonString)}},
        {false, {Cle(CHAMP(E, CodeCourt), ComparaisonString), Cle(CHAMP(E, Nom), ComparaisonString)}},
        {false, {Cle(CHAMP(E, Nom), ComparaisonString), Cle(CHAMP(E, CodeCourt), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableEtablissementAccueil = EntityTable<DescripteurEtablissementAccueil>;
