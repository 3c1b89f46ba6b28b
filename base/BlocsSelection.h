// A selection of records (record numbers of one table) as the main server
// knows it: a packed set [count][items] of file positions; and the three
// ready-made callbacks of the table walkers.
#pragma once

#include "base/EntityTable.h"
#include "foundation/LongSet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The file position (first 32-bit field) of every record of the selection
// that is a live record of the table, in the selection's order. A missing
// table gives an empty block. The table's position is kept.
std::string SelectionVersBloc(const EnsembleEntiers &selection, TableIndexee table);
// The selection made anew with the record number of every file position of
// the block that the find-by-position callback of the file of that kind
// (cell `genreFichier` of NumerosRegistre) finds, in the block's order.
// Answers the bytes taken from the block, or -1 (the selection empty) when
// its count runs past the bytes. The table's position is kept.
int64_t BlocVersSelection(std::string_view bloc, TableIndexee table, uint8_t genreFichier,
                          EnsembleEntiers &selection);

// Walker callbacks.
// Always True: a walker given it answers whether it would visit a record.
RappelParcours AccepterTout();
// Adds 1 to the counter for each record visited (the walk visits them all).
RappelParcours CompterUn(uint32_t &compteur);
// A procedure with its two arguments, called for each record; its answer
// stops the walk when True.
struct ProcedureMemorisee {
    bool (*Procedure)(void *premier, void *second) = nullptr;
    void *Premier = nullptr;
    void *Second = nullptr;
};
RappelParcours AppelerProcedureMemorisee(const ProcedureMemorisee &memoire);
