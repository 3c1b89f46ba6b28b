/*
 * Keeps, for the length of a merge, a table in memory that turns identifiers of the imported base
 * into those of the current one. Creating the table also sets the TraductionFusion hook, and
 * freeing it clears the hook, so the two go together. Lookups share the table's current record as
 * their search key.
 */
#include "tables/KelCorrespondanceIdentifiants.h"

#include "base/ToutesTables.h"
#include "foundation/TableInd.h"

#include <memory>

namespace {

struct CorrespondanceIdentifiant {
    uint32_t Ligne;   // registry place of the table
    uint32_t Ancien;  // identifier in the imported base
    int32_t Nouveau;  // identifier in the current base
};

enum : int32_t { IndexLigneAncien = 1 };

std::unique_ptr<TableTypee<CorrespondanceIdentifiant>> &Table()
{
    static std::unique_ptr<TableTypee<CorrespondanceIdentifiant>> table;
    return table;
}

bool Traduction(uint32_t &identifiant, uint32_t ligne) { return TraduireIdentifiant(identifiant, ligne); }

} // namespace

void CreerTableCorrespondanceIdentifiants()
{
    LibererTableCorrespondanceIdentifiants();
    auto table = std::make_unique<TableTypee<CorrespondanceIdentifiant>>(1);
    // The key is unique on table and old identifier together, which makes a second translation of
    // the same pair fail on insertion.
    table->DefinirIndex(IndexLigneAncien, 2, true);
    table->DefinirPartieCle(IndexLigneAncien, 1, &CorrespondanceIdentifiant::Ligne, ComparaisonCardinaux);
    table->DefinirPartieCle(IndexLigneAncien, 2, &CorrespondanceIdentifiant::Ancien, ComparaisonCardinaux);
    // The table is in place before the hook is set, so the hook has something to search from its
    // first call.
    Table() = std::move(table);
    TraductionFusion = Traduction;
}

void LibererTableCorrespondanceIdentifiants()
{
    // The hook goes first, so that it is not left set once the table is gone.
    TraductionFusion = nullptr;
    Table().reset();
}

bool ModeFusion() { return Table() != nullptr; }

bool AjouterCorrespondanceIdentifiant(uint32_t ligne, uint32_t ancien, uint32_t nouveau)
{
    if (!ModeFusion())
        return false;
    TableTypee<CorrespondanceIdentifiant> &table = *Table();
    table.Courant() = {ligne, ancien, static_cast<int32_t>(nouveau)};
    return table.Inserer().Reussi;
}

bool TraduireIdentifiant(uint32_t &identifiant, uint32_t ligne)
{
    if (!ModeFusion())
        return false;
    TableTypee<CorrespondanceIdentifiant> &table = *Table();
    table.Courant().Ligne = ligne;
    table.Courant().Ancien = identifiant;
    // On a miss the caller's identifier has not been touched; it is overwritten only after a
    // match.
    if (!table.Chercher(IndexLigneAncien).Trouve())
        return false;
    identifiant = static_cast<uint32_t>(table.Courant().Nouveau);
    return true;
}
