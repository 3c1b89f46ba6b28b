// EnsembleEntiers: a growable set (ascending, unsigned, no duplicates) or
// list (arrival order) of 32-bit numbers, and its packed form
// [count u32][count items u32], little-endian. Positions are 1-based.
// Capacity moves in steps of 5 slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct EnsembleEntiers {
    int32_t Capacite = 0;
    int32_t Nombre = 0;
    std::vector<uint32_t> Elements; // Capacite slots; the first Nombre are used

    uint32_t Element(int32_t position) const { return Elements[static_cast<size_t>(position - 1)]; }
};

void InitialiserEnsemble(EnsembleEntiers &ensemble);
void LibererEnsemble(EnsembleEntiers &ensemble);
void ReinitialiserEnsemble(EnsembleEntiers &ensemble);
bool ChercherDansEnsemble(uint32_t valeur, const EnsembleEntiers &ensemble, int32_t &position);
bool ChercherDansEnsembleNonTrie(uint32_t valeur, const EnsembleEntiers &liste, int32_t &position);
bool AjouterAEnsemble(uint32_t valeur, EnsembleEntiers &ensemble);
bool AjouterEnFinEnsemble(uint32_t valeur, EnsembleEntiers &liste);
void RetirerPositionEnsemble(int32_t position, EnsembleEntiers &ensemble);
bool RetirerDeEnsemble(uint32_t valeur, EnsembleEntiers &ensemble);
void CopierEnsemble(const EnsembleEntiers &source, EnsembleEntiers &destination);
void FusionnerEnsembles(const EnsembleEntiers &source, EnsembleEntiers &destination);

// The packed form of the set: 4 x (count + 1) bytes.
std::string EnsembleVersBloc(const EnsembleEntiers &ensemble);
// Reads a packed set from the first `disponible` bytes at `bloc`, keeping
// the items' order. Answers the number of bytes taken, or -1 (the set left
// empty) when the announced count does not fit the bytes present.
int64_t BlocVersEnsemble(const void *bloc, size_t disponible, EnsembleEntiers &ensemble);
