// Long texts (".TLG"): a text of any length kept as a chain of pieces of at
// most 255 characters, each piece naming the identifier of the next one (0
// ends the chain). A long text is designated by the record number of its
// first piece (in memory) or its identifier (on disk). Question texts of the
// published news and free-text answers of questionnaires are long texts.
//
// Chains come from the main server and may be damaged: every walk of a
// chain stops before a piece it has already visited and after as many
// pieces as the table holds, so that a chain that loops back on itself
// ends.
#pragma once

#include "base/EntityTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct EnregistrementTexte {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Chaine[256];  // string[255]: the piece
    uint32_t Suivante; // IDENTIFIER of the next piece, 0 at the end (never resolved, never translated)
};

struct DescripteurTexte {
    using Enregistrement = EnregistrementTexte;
    static constexpr uint32_t Ligne = FichierTexte;
    static constexpr uint8_t Module = 0x6B;
    static constexpr int32_t Compteur = 101;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementTexte, Chaine), 4),
        Entier(CHAMP(EnregistrementTexte, Suivante), 260),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition };
    static constexpr IndexEntite Index[] = {CleIdentifiant, ClePositionFichier};
    // CM_CREER_CHAINE_TEXTE: the piece's disk form, its identifier left blank.
    static constexpr SegmentArguments ArgumentsCreation[] = {{4, 4, 260}};
    static constexpr uint32_t TailleArgumentsCreation = 264;
};
using TableTexte = EntityTable<DescripteurTexte>;

// Characters of one piece.
inline constexpr size_t LongueurChaineTexte = 255;

// ---------------------------------------------------------------- pieces

// A new piece (the text cut to 255 characters) followed by the piece of
// identifier `suivante`. True when created; the new piece is then current.
bool CreerChaineTexte(std::string_view chaine, uint32_t suivante);
// The text of the current piece (cut to 255 characters).
bool ModifierChaineTexte(std::string_view chaine);
// The next-piece identifier of the current piece.
bool ModifierChaineSuivanteTexte(uint32_t suivante);
// Seeks the piece and changes its next-piece identifier; False when no
// piece has that identifier. Position kept.
bool ModifierSuivanteTexteParIdentifiant(uint32_t identifiant, uint32_t suivante);

// ---------------------------------------------------------------- chains

// From the current piece, each piece of its chain current in turn (the next
// one is sought before the callback, so the callback may change the piece),
// until the callback answers True, a next-piece identifier is 0, names no
// piece or names a piece already visited. Answers the last answer;
// position kept.
bool ParcourirChaineTexte(const RappelParcours &rappel);
// The record numbers of the chain that starts at the piece, in chain order
// (the same stops as the walk); position kept.
std::vector<uint32_t> NumerosChaineTexte(uint32_t premiere);
// Pieces of the chain that starts at the current piece (0 without one).
uint32_t CompterChainesTexte();
// The identifier of the last piece of the chain that starts at the current
// piece (0 without one); the table is left on that piece.
uint32_t IdentifiantDerniereChaineTexte();

// ---------------------------------------------------------------- long texts

// The pieces of the chain that starts at the record concatenated; empty
// when the record is not live. Position kept.
std::string LireTexte(uint32_t premiere);
// Stores a text as a new chain of L div 255 + 1 pieces (a text whose length
// is a multiple of 255 ends with an empty piece), made from the last to
// the first. The record number of the first piece, current; 0 when a piece
// could not be made (no chain is linked to a piece that was not made).
uint32_t CreerTexteLong(std::string_view texte);
// Rewrites the chain that starts at the record with a new text: piece k
// gets characters k x 255 .. (empty pieces once the text is exhausted, so a
// shorter text leaves empty pieces at the end); a longer text goes on in a
// new chain linked to the last piece, otherwise the last piece ends the
// chain. False when the record is not live or a piece could not be
// changed, made or linked.
bool ModifierTexteLong(uint32_t premiere, std::string_view texte);
