// Stock comments: ready-made appreciation texts of up to 255 characters,
// in a family, of one teacher or shared (teacher 0). Besides its creation
// command, the unit reads the stock comments out of a teacher grade-book
// file being merged, in the record layout of that file's version.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Octets.h"

#include <cstdint>
#include <string_view>

struct EnregistrementAppreciationGenerique {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Indicateur;   // first key of the unique index; 0 in what this system makes
    uint32_t Famille;     // record numbers; 0 = none
    char Libelle[256];    // string[255]
    uint32_t Professeur;  // 0 = shared
};

struct DescripteurAppreciationGenerique {
    using Enregistrement = EnregistrementAppreciationGenerique;
    using E = EnregistrementAppreciationGenerique;
    static constexpr uint32_t Ligne = FichierAppreciationGenerique;
    static constexpr uint8_t Module = 0x62;
    static constexpr int32_t Compteur = 97;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Indicateur), 4),
        Inutilise(5, 3),
        Reference(CHAMP(E, Famille), 8, FichierFamilleGenerique),
        Chaine(CHAMP(E, Libelle), 12),
        Reference(CHAMP(E, Professeur), 268, FichierProfesseur),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexUnique, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Indicateur), ComparaisonCaracteres), Cle(CHAMP(E, Famille), ComparaisonCardinaux),
          Cle(CHAMP(E, Professeur), ComparaisonCardinaux), Cle(CHAMP(E, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableAppreciationGenerique = EntityTable<DescripteurAppreciationGenerique>;

// Neither the family nor the teacher is checked; a text that the family
// holds already for that teacher (whatever its case) is refused. True when
// created (then current).
bool CreerAppreciationGenerique(uint32_t famille, std::string_view texte, uint32_t professeur);

// Reads n stock-comment records of the merged file's layout and makes
// them (with the personal flag, for the teacher given); their families are
// the file's, translated through what the family reader recorded. False,
// with nothing made, when the bytes cannot hold n records.
bool ImporterAppreciationGeneriqueDepuisFlux(LecteurOctets &flux, uint32_t n, uint32_t professeur, bool personnel);
uint32_t TailleAppreciationGeneriqueImportee();
