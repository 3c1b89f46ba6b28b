// Zero-filled memory blocks. A block of size 0 is nil.
#pragma once

#include <cstddef>

void *AllouerMemoire(size_t taille);
// Equal sizes: nothing. Otherwise a new zero-filled block receives
// min(old, new) bytes of the old one, which is freed.
void *ReallouerMemoire(void *&bloc, size_t ancienneTaille, size_t nouvelleTaille);
void LibererMemoire(void *&bloc);
