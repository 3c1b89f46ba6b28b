// Teaching groups: the name, the grading kind (that of the classes of the
// group's pupils, 0 for none, 4 when they differ) and two marks kept in
// memory: the record came new, and the acting teacher sees the group.
// Records come from the base stream and the main server's orders; the only
// command is the grading kind's, recomputed after each change of the
// group's pupils. After every order on the file, what the acting teacher
// sees is recomputed. The unit fills the selection records' named groups.
#pragma once

#include "base/EntityTable.h"
#include "foundation/LongSet.h"

#include <cstdint>
#include <string>

// Grading kinds of a group that are not a class's.
enum GenreNotationGroupe : uint8_t { GenreNotationAucun = 0, GenreNotationMixte = 4 };

struct EnregistrementGroupe {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Nom[17];          // string[16], unique ignoring case
    uint8_t Insere;        // memory only: 1 when the record came new
    uint8_t Visible;       // memory only: 1 after every conversion; the acting teacher sees it
    uint8_t GenreNotation; // GenreNotationGroupe, or the common kind of its pupils' classes
};

struct DescripteurGroupe {
    using Enregistrement = EnregistrementGroupe;
    using E = EnregistrementGroupe;
    static constexpr uint32_t Ligne = FichierGroupe;
    static constexpr uint8_t Module = 0x14;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Nom), 4),
        Entier(CHAMP(E, GenreNotation), 21),
        Inutilise(22, 2),
        MemoireSeule(CHAMP(E, Insere)),
        MemoireSeule(CHAMP(E, Visible)),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexNom, IndexVisibles, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Nom), ComparaisonString)}},
        // Visible first, new first, then by name.
        {false,
         {Cle(CHAMP(E, Visible), ComparaisonBooleensInverses), Cle(CHAMP(E, Insere), ComparaisonBooleensInverses),
          Cle(CHAMP(E, Nom), ComparaisonString)}},
        ClePositionFichier,
    };
    static void ApresConversion(EnregistrementGroupe &groupe, uint8_t mode);
    static void ApresOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t);
    // The selection filler of the named groups; the grading kind recomputed
    // after each change of a group's pupils.
    static void Inscrire();
};
using TableGroupe = EntityTable<DescripteurGroupe>;

// Every group in physical order, each current in turn; position kept.
inline bool ParcourirGroupes(const RappelParcours &rappel) { return TableGroupe::Parcourir(rappel); }
std::string GroupeNom();
bool GroupeSansNom();
// Seeks the name (cut to 16 characters) ignoring case.
bool ChercherGroupeParNom(std::string_view nom);
// Adds the record number of every group whose name is not empty.
void AjouterGroupesNommes(EnsembleEntiers &ensemble);

// The current group's grading kind (command); False, nothing sent, when it
// already has it.
bool ModifierGroupeGenreNotation(uint8_t genre);
// The kinds of the classes of the group's pupils over the school year: the
// one they share, none without pupils, mixed when they differ; stored
// through the command when it changed.
void MettreAJourGroupeGenreNotation();
// What the acting teacher sees: a direct update, no command, no mark.
bool MarquerGroupe(bool visible);
void MasquerGroupesNommes();
void MontrerGroupe();
