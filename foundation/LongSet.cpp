/*
 * Keeps 32-bit numbers in a vector, either as an ascending set searched by bisection or as a list
 * in arrival order. The same struct serves both and nothing in it records which, so the caller
 * must not use the sorted operations on a list. Insertions open a gap and removals close one, with
 * the vector's size kept equal to Capacite as they go.
 */
#include "foundation/LongSet.h"

#include "foundation/Octets.h"

#include <algorithm>

namespace {

constexpr int32_t kPas = 5;

void Agrandir(EnsembleEntiers &e, int32_t capacite)
{
    e.Capacite = capacite;
    e.Elements.resize(static_cast<size_t>(capacite), 0);
}

void InsererA(EnsembleEntiers &e, int32_t position, uint32_t valeur)
{
    // A released set has both counts at 0, so its first insertion also passes here and gets five
    // slots.
    if (e.Nombre == e.Capacite)
        Agrandir(e, e.Capacite + kPas);
    auto debut = e.Elements.begin();
    // Copying from the end keeps the overlapping move from overwriting items not yet moved.
    // Putting 5 at position 2 of {3, 7} first shifts 7 to the third slot.
    std::copy_backward(debut + (position - 1), debut + e.Nombre, debut + e.Nombre + 1);
    e.Elements[static_cast<size_t>(position - 1)] = valeur;
    ++e.Nombre;
}

} // namespace

void InitialiserEnsemble(EnsembleEntiers &e)
{
    e.Nombre = 0;
    e.Elements.assign(kPas, 0);
    e.Capacite = kPas;
}

void LibererEnsemble(EnsembleEntiers &e)
{
    e.Elements.clear();
    e.Elements.shrink_to_fit();
    e.Nombre = 0;
    e.Capacite = 0;
}

void ReinitialiserEnsemble(EnsembleEntiers &e)
{
    LibererEnsemble(e);
    InitialiserEnsemble(e);
}

bool ChercherDansEnsemble(uint32_t valeur, const EnsembleEntiers &e, int32_t &position)
{
    // Both bounds lie outside the items, so haut ends on the first larger item, or just past the
    // last. For 25 in {10, 20, 30} the bounds go from 0 and 4 to 2 and 4, then 2 and 3: position 3
    // is where it would be inserted.
    int32_t bas = 0, haut = e.Nombre + 1;
    while (haut > bas + 1) {
        int32_t milieu = (bas + haut) / 2;
        uint32_t item = e.Element(milieu);
        if (valeur < item)
            haut = milieu;
        else if (valeur > item)
            bas = milieu;
        else {
            position = milieu;
            return true;
        }
    }
    position = haut;
    return false;
}

// Answers the first of several equal items.
bool ChercherDansEnsembleNonTrie(uint32_t valeur, const EnsembleEntiers &liste, int32_t &position)
{
    for (int32_t i = 1; i <= liste.Nombre; ++i)
        if (liste.Element(i) == valeur) {
            position = i;
            return true;
        }
    return false;
}

bool AjouterAEnsemble(uint32_t valeur, EnsembleEntiers &e)
{
    int32_t position;
    if (ChercherDansEnsemble(valeur, e, position))
        return false;
    InsererA(e, position, valeur);
    return true;
}

bool AjouterEnFinEnsemble(uint32_t valeur, EnsembleEntiers &liste)
{
    InsererA(liste, liste.Nombre + 1, valeur);
    return true;
}

void RetirerPositionEnsemble(int32_t position, EnsembleEntiers &e)
{
    if (position < 1 || position > e.Nombre)
        return;
    auto debut = e.Elements.begin();
    std::copy(debut + position, debut + e.Nombre, debut + position - 1);
    --e.Nombre;
    e.Elements[static_cast<size_t>(e.Nombre)] = 0;
    // Dropping from 6 items to 5 takes the capacity from 10 to 5.
    if (e.Nombre == e.Capacite - kPas)
        Agrandir(e, e.Capacite - kPas);
}

bool RetirerDeEnsemble(uint32_t valeur, EnsembleEntiers &e)
{
    int32_t position;
    if (!ChercherDansEnsemble(valeur, e, position))
        return false;
    RetirerPositionEnsemble(position, e);
    return true;
}

void CopierEnsemble(const EnsembleEntiers &source, EnsembleEntiers &destination)
{
    destination = source;
}

void FusionnerEnsembles(const EnsembleEntiers &source, EnsembleEntiers &d)
{
    if (d.Nombre == 0 && d.Elements.empty()) {
        CopierEnsemble(source, d);
        return;
    }
    // Room is made for the case where no item is shared, because the tail loop below writes slots
    // without checking the capacity.
    while (d.Capacite < d.Nombre + source.Nombre)
        Agrandir(d, d.Capacite + kPas);
    int32_t i = 1, j = 1;
    while (i <= source.Nombre) {
        uint32_t v = source.Element(i);
        // Since both sides ascend, j never has to go back.
        while (j <= d.Nombre && d.Element(j) < v)
            ++j;
        if (j > d.Nombre) {
            // The rest of the source goes after the destination's last item.
            for (; i <= source.Nombre; ++i)
                d.Elements[static_cast<size_t>(d.Nombre++)] = source.Element(i);
            return;
        }
        if (d.Element(j) != v)
            InsererA(d, j, v);
        ++i;
        // Steps past the value just matched or inserted, as later source items are larger.
        ++j;
    }
}

std::string EnsembleVersBloc(const EnsembleEntiers &e)
{
    EcrivainOctets w;
    w.U32(static_cast<uint32_t>(e.Nombre));
    for (int32_t i = 1; i <= e.Nombre; ++i)
        w.U32(e.Element(i));
    return w.Prendre();
}

int64_t BlocVersEnsemble(const void *bloc, size_t disponible, EnsembleEntiers &e)
{
    InitialiserEnsemble(e);
    LecteurOctets r(bloc, disponible);
    uint32_t nombre = r.U32();
    // Dividing the bytes left avoids the overflow that multiplying a huge count by 4 could cause.
    if (!r.Ok() || nombre > r.Reste() / 4)
        return -1;
    for (uint32_t k = 0; k < nombre; ++k)
        AjouterEnFinEnsemble(r.U32(), e);
    return static_cast<int64_t>(r.Position());
}
