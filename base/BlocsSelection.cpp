/*
 * Turns selections of record numbers into file positions and back, and builds callbacks for table
 * walks. Both conversions move the table's current record, so each loop runs between
 * EmpilerPositionTable and DepilerPositionTable. Numbers or positions that find no record are
 * skipped.
 */
#include "base/BlocsSelection.h"

#include "link/NetFile.h"

#include <cstring>

std::string SelectionVersBloc(const EnsembleEntiers &selection, TableIndexee table)
{
    EnsembleEntiers positions;
    if (table != nullptr) {
        EmpilerPositionTable(table);
        for (int32_t i = 1; i <= selection.Nombre; ++i)
            if (AllerAEnregistrement(table, selection.Element(i)).Reussi) {
                uint32_t position;
                // The table pointer leads to the current record, so this is valid only after a
                // successful move.
                std::memcpy(&position, table, sizeof position);
                AjouterEnFinEnsemble(position, positions);
            }
        DepilerPositionTable(table);
    }
    return EnsembleVersBloc(positions);
}

int64_t BlocVersSelection(std::string_view bloc, TableIndexee table, uint8_t genreFichier,
                          EnsembleEntiers &selection)
{
    EnsembleEntiers positions;
    const int64_t pris = BlocVersEnsemble(bloc.data(), bloc.size(), positions);
    ReinitialiserEnsemble(selection);
    // The selection is already emptied, so neither case leaves old items in it.
    if (pris < 0 || table == nullptr)
        return pris;
    const ElementRegistreFichiers *element =
        genreFichier < NumerosRegistre.size() ? ElementRegistre(NumerosRegistre[genreFichier]) : nullptr;
    EmpilerPositionTable(table);
    for (int32_t i = 1; i <= positions.Nombre; ++i)
        if (element != nullptr && element->ChercherParPosition(positions.Element(i)))
            AjouterEnFinEnsemble(NumeroEnregistrementCourant(table), selection);
    DepilerPositionTable(table);
    return pris;
}

RappelParcours AccepterTout()
{
    return [] { return true; };
}

RappelParcours CompterUn(uint32_t &compteur)
{
    // The counter is held by reference and must outlive the callback.
    return [&compteur] {
        ++compteur;
        return false;
    };
}

RappelParcours AppelerProcedureMemorisee(const ProcedureMemorisee &memoire)
{
    // Keeps its own copy of the structure; a null procedure answers False, so the walk goes on.
    return [memoire] { return memoire.Procedure != nullptr && memoire.Procedure(memoire.Premier, memoire.Second); };
}
