// Orientation comments: free texts attached to a pupil, typed on the web
// orientation pages. No index on the pupil: a pupil's comments are found
// by walking the table.
#pragma once

#include "base/EntityTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct EnregistrementCommentaireOrientation {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Genre;      // carried; 0 in what this system makes
    char Texte[256];    // string[255], may hold CR LF
    uint32_t Eleve;     // record number; 0 = none
};

// The longest text a comment keeps.
inline constexpr size_t LongueurTexteCommentaireOrientation = sizeof(EnregistrementCommentaireOrientation::Texte) - 1;

struct DescripteurCommentaireOrientation {
    using Enregistrement = EnregistrementCommentaireOrientation;
    using E = EnregistrementCommentaireOrientation;
    static constexpr uint32_t Ligne = FichierCommentaireOrientation;
    static constexpr uint8_t Module = 0x4C;
    static constexpr int32_t Compteur = 71;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Genre), 4),
        Chaine(CHAMP(E, Texte), 5),
        Inutilise(261, 3),
        Reference(CHAMP(E, Eleve), 264, FichierEleve),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition };
    static constexpr IndexEntite Index[] = {CleIdentifiant, ClePositionFichier};
    // CM_CREER_COMMENTAIREORIENTATION: [0] the text string[255], [256] the pupil.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 5, 256}, {256, 264, 4}};
    static constexpr uint32_t TailleArgumentsCreation = 260;
    // Deleting a pupil's orientation entry with its comment deletes the comment.
    static void Inscrire();
};
using TableCommentaireOrientation = EntityTable<DescripteurCommentaireOrientation>;

// For a pupil (record number) that exists; True when created (then current).
bool CreerCommentaireOrientation(std::string_view texte, uint32_t eleve);
// The current comment's text replaced.
bool ModifierLibelleCommentaireOrientation(std::string_view texte);
// The current comment deleted; True when done.
bool SupprimerCommentaireOrientation();
// That record deleted (position kept); False, with nothing sent, when it does not exist.
bool SupprimerCommentaireOrientationParNumero(uint32_t numero);
// The current comment's text on one line: every CR LF pair a blank.
std::string CommentaireOrientationTexte();
