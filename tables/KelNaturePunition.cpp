#include "tables/KelNaturePunition.h"

bool ChercherNaturePunitionParGenre(uint8_t genre)
{
    using Table = TableNaturePunition;
    if (!Table::Existe())
        return false;
    Table::Vider();
    Table::Courant().Genre = genre;
    // The first label of the code: the seek lands on it, or on the next key.
    return ChercherDansIndex(Table::Table(), Table::IndexGenreLibelle).Statut > 0 && Table::Courant().Genre == genre;
}

uint32_t NaturePunitionDuGenre(uint8_t genre)
{
    TableNaturePunition::GardePosition garde;
    return ChercherNaturePunitionParGenre(genre) ? TableNaturePunition::Numero() : 0;
}
