// Families of stock comments: named groups of ready-made appreciation
// texts, each of one teacher or shared (teacher 0). Besides its creation
// command, the unit reads the families out of a teacher grade-book file
// being merged, in the record layout of that file's version.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Octets.h"

#include <cstdint>
#include <string_view>

struct EnregistrementFamilleGenerique {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Indicateur;   // first key of the unique index; 0 in what this system makes
    uint8_t Genre;        // carried
    char Nom[51];         // string[50]
    uint32_t Professeur;  // record number; 0 = shared
};

struct DescripteurFamilleGenerique {
    using Enregistrement = EnregistrementFamilleGenerique;
    using E = EnregistrementFamilleGenerique;
    static constexpr uint32_t Ligne = FichierFamilleGenerique;
    static constexpr uint8_t Module = 0x61;
    static constexpr int32_t Compteur = 96;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Indicateur), 4),
        Entier(CHAMP(E, Genre), 5),
        Chaine(CHAMP(E, Nom), 6),
        Inutilise(57, 3),
        Reference(CHAMP(E, Professeur), 60, FichierProfesseur),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexUnique, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Indicateur), ComparaisonCaracteres), Cle(CHAMP(E, Genre), ComparaisonBooleens),
          Cle(CHAMP(E, Nom), ComparaisonString), Cle(CHAMP(E, Professeur), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
};
using TableFamilleGenerique = EntityTable<DescripteurFamilleGenerique>;

// The name is cut to 50 characters; neither the teacher nor anything else
// is checked; a name taken (whatever its case) for that kind and teacher is
// refused. True when created (then current).
bool CreerFamilleGenerique(uint8_t genre, std::string_view nom, uint32_t professeur);

// Reads n family records of the merged file's layout and makes them for
// the teacher (record number); with the personal flag, a family of that
// kind and name that exists shared or for the teacher is taken instead,
// and the file's identifier is recorded as translated to the family found
// or made. False, with nothing made, when the bytes cannot hold n records.
bool ImporterFamilleGeneriqueDepuisFlux(LecteurOctets &flux, uint32_t n, uint32_t professeur, bool personnel);
// The size of a family record in the merged file's layout.
uint32_t TailleFamilleGeneriqueImportee();
