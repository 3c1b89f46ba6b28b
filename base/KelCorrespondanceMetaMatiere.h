// Subject correspondences: a subject name as schools write it (a label or
// an official code) mapped to the name of a subject family. A subject made
// here without a family takes the family of its normalised label, created
// when missing. The default rows are one row per default family, then one
// per subject of "Matieres.dbf" in the program's directory when there is
// such a file.
#pragma once

#include "base/EntityTable.h"

#include <cstdint>
#include <string>
#include <string_view>

struct EnregistrementCorrespondanceMetaMatiere {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Cle[31];            // string[30], unique ignoring case
    char NomFamille[31];     // string[30]
    char LibelleFamille[51]; // string[50], given by the default rows only
};

struct DescripteurCorrespondanceMetaMatiere {
    using Enregistrement = EnregistrementCorrespondanceMetaMatiere;
    static constexpr uint32_t Ligne = FichierCorrespondanceMetaMatiere;
    static constexpr uint8_t Module = 0x60;
    static constexpr int32_t Compteur = 95;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementCorrespondanceMetaMatiere, Cle), 4),
        Chaine(CHAMP(EnregistrementCorrespondanceMetaMatiere, NomFamille), 35),
        Chaine(CHAMP(EnregistrementCorrespondanceMetaMatiere, LibelleFamille), 66),
        Inutilise(117, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexCle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementCorrespondanceMetaMatiere, Cle), ComparaisonString)}},
        ClePositionFichier,
    };
    // CM_CREER_CORRESPONDANCEMETAMATIERE: [0] key, [31] family name, [62] family label.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 113}};
    static constexpr uint32_t TailleArgumentsCreation = 113;
    static void CreerParDefaut();
};
using TableCorrespondanceMetaMatiere = EntityTable<DescripteurCorrespondanceMetaMatiere>;

// The file of subjects read with the default rows, in the program's directory.
inline constexpr const char *FichierMatieresDBase = "Matieres.dbf";

// One row per default family, then the rows of the subjects file (as one
// command through the main server).
void CreerParDefautCorrespondanceMetaMatiere();
// Key and family name cut to 30 characters, label to 50. True when created.
bool CreerCorrespondanceMetaMatiere(std::string_view cle, std::string_view nomFamille,
                                    std::string_view libelleFamille);
// A row for every live record of a dBase file of subjects (field "MAT" the
// key, "COURT" the family name) whose family name is not empty; keys
// already there are refused without a message; nothing for a missing file.
void ImporterMatieresDBase(const std::string &chemin);
// The key as the lookups take it: leading characters of code 32 or less
// removed, cut to 30, then the names of French, mathematics, the modern
// languages, physics-chemistry and technology brought to their family's.
std::string NormaliserCleCorrespondance(std::string_view cle);
// Seeks the normalised key ignoring case; True when a row has it (it is then current).
bool ChercherCorrespondanceMetaMatiere(std::string_view cle);
// Gives the current subject the family its label leads to, created when
// missing, in the colour given; then deletes every family made later that
// nothing uses any more.
void AffecterMetaMatiereParCorrespondance(uint32_t couleur);
