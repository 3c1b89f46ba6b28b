// Base information: dated lines of a kind and a short text, carried with
// the base (loaded, kept and written back; read nowhere else).
#pragma once

#include "base/EntityTable.h"

struct EnregistrementInformationBase {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Genre;    // carried
    char Texte12[13]; // string[12], carried
    double Date;      // carried
};

struct DescripteurInformationBase {
    using Enregistrement = EnregistrementInformationBase;
    using E = EnregistrementInformationBase;
    static constexpr uint32_t Ligne = FichierInformationBase;
    static constexpr uint8_t Module = 0x69;
    static constexpr int32_t Compteur = -1;
    static constexpr bool PileDeTable = true;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Genre), 4),
        Chaine(CHAMP(E, Texte12), 5),
        Inutilise(18, 6),
        Entier(CHAMP(E, Date), 24),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition, IndexDateGenreTexte };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        ClePositionFichier,
        {false,
         {Cle(CHAMP(E, Date), ComparaisonDates), Cle(CHAMP(E, Genre), ComparaisonCaracteres),
          Cle(CHAMP(E, Texte12), ComparaisonString)}},
    };
};
using TableInformationBase = EntityTable<DescripteurInformationBase>;
