/*
 * Hands out zero-filled heap blocks, with a null pointer for size 0 and std::bad_alloc when memory
 * runs out.
 */
#include "foundation/Memoire.h"

#include <cstdlib>
#include <cstring>
#include <new>

void *AllouerMemoire(size_t taille)
{
    if (taille == 0)
        return nullptr;
    void *bloc = std::calloc(1, taille);
    if (bloc == nullptr)
        throw std::bad_alloc();
    return bloc;
}

void *ReallouerMemoire(void *&bloc, size_t ancienneTaille, size_t nouvelleTaille)
{
    if (ancienneTaille == nouvelleTaille)
        return bloc;
    // Allocating before freeing means that a failure throws with the old block and the caller's
    // pointer intact.
    void *nouveau = AllouerMemoire(nouvelleTaille);
    if (nouveau != nullptr && bloc != nullptr)
        std::memcpy(nouveau, bloc, ancienneTaille < nouvelleTaille ? ancienneTaille : nouvelleTaille);
    std::free(bloc);
    bloc = nouveau;
    return bloc;
}

void LibererMemoire(void *&bloc)
{
    std::free(bloc);
    bloc = nullptr;
}
