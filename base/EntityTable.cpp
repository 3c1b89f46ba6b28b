/*
 * Converts records between their on-disk and in-memory layouts from a table description, frames
 * each command, and walks tables for the templates of the header. On disk, numbers have a fixed
 * byte order and references are identifiers; in memory, numbers are in machine order and
 * references are record numbers, so both converters may look into other tables. Commands go either
 * to the main server or to a local callback. The walks share the table's single current-record
 * buffer with their callbacks, so they note record numbers and come back to them.
 */
#include "base/EntityTable.h"

#include "foundation/Octets.h"
#include "link/NetClient.h"

#include <algorithm>

namespace {

// Reads a disk number low byte first, whatever the machine: bytes 34 12 (hex) at width 2 give
// 0x1234. A width other than 1, 2 or 4 reads eight bytes.
uint64_t LireNombre(const uint8_t *p, uint32_t largeur)
{
    switch (largeur) {
    case 1:
        return p[0];
    case 2:
        return LireU16LE(p);
    case 4:
        return LireU32LE(p);
    default:
        // The high half is widened before the shift, because shifting a 32-bit value by 32 is
        // undefined.
        return LireU32LE(p) | (static_cast<uint64_t>(LireU32LE(p + 4)) << 32);
    }
}

// The reverse of LireNombre; the casts keep the low bytes, so 0x1FF at width 1 is stored as 0xFF.
void EcrireNombre(uint8_t *p, uint32_t largeur, uint64_t valeur)
{
    switch (largeur) {
    case 1:
        p[0] = static_cast<uint8_t>(valeur);
        break;
    case 2:
        EcrireU16LE(p, static_cast<uint16_t>(valeur));
        break;
    case 4:
        EcrireU32LE(p, static_cast<uint32_t>(valeur));
        break;
    default:
        EcrireU32LE(p, static_cast<uint32_t>(valeur));
        EcrireU32LE(p + 4, static_cast<uint32_t>(valeur >> 32));
        break;
    }
}

// Numbers in memory are in the machine's order.
uint64_t LireMemoire(const uint8_t *p, uint32_t largeur)
{
    switch (largeur) {
    case 1:
        return p[0];
    case 2: {
        uint16_t v;
        // Copied rather than read through a cast pointer, since a field's address need not be
        // aligned for its type.
        std::memcpy(&v, p, 2);
        return v;
    }
    case 4: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default: {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    }
}

// Each narrow width is copied from a variable of that width: the first bytes of the 64-bit value
// would be its high part on a big-endian machine.
void EcrireMemoire(uint8_t *p, uint32_t largeur, uint64_t valeur)
{
    switch (largeur) {
    case 1:
        p[0] = static_cast<uint8_t>(valeur);
        break;
    case 2: {
        const uint16_t v = static_cast<uint16_t>(valeur);
        std::memcpy(p, &v, 2);
        break;
    }
    case 4: {
        const uint32_t v = static_cast<uint32_t>(valeur);
        std::memcpy(p, &v, 4);
        break;
    }
    default:
        std::memcpy(p, &valeur, 8);
        break;
    }
}

// A short string: its bytes as they are, the length byte cut to the capacity.
void CopierChaine(uint8_t *destination, const uint8_t *source, uint32_t largeur)
{
    std::memcpy(destination, source, largeur);
    // The capacity counts the length byte itself: with a width of 16, a stored length of 200
    // becomes 15, so a reader stays inside the field.
    destination[0] = std::min<uint8_t>(source[0], static_cast<uint8_t>(largeur - 1));
}

// The range is tested first because places count from 1 while the array counts from 0; place 0
// must not reach the row lookup.
bool PlaceAvecIdentifiants(uint32_t ligne)
{
    return ligne >= 1 && ligne <= NombreLignesRegistre &&
           LignesRegistre[ligne - 1].DisqueIdentifiant != SansIdentifiant;
}

} // namespace

uint32_t NumeroDeReference(uint32_t ligne, uint32_t identifiant)
{
    TableIndexee table = PlaceAvecIdentifiants(ligne) ? TableDeLigne(ligne) : nullptr;
    if (table == nullptr)
        return 0;
    // When this hook is set, it is consulted for each non-zero identifier before the lookup, and
    // its refusal turns the reference into 0.
    if (TraductionFusion != nullptr && identifiant != 0 && !TraductionFusion(identifiant, ligne))
        identifiant = 0;
    return NumeroParIdentifiant(table, identifiant);
}

uint32_t IdentifiantDeReference(uint32_t ligne, uint32_t numero)
{
    TableIndexee table = PlaceAvecIdentifiants(ligne) ? TableDeLigne(ligne) : nullptr;
    if (table == nullptr || numero == 0)
        return 0;
    // The record being converted may belong to this same table, so the position is saved before
    // the move and restored even when the move fails.
    EmpilerPositionTable(table);
    uint32_t identifiant = 0;
    if (AllerAEnregistrement(table, numero).Reussi)
        std::memcpy(&identifiant, static_cast<const uint8_t *>(table) + 4, sizeof identifiant);
    DepilerPositionTable(table);
    return identifiant;
}

// Memory-only fields are left as the caller had them, which is why DisqueVersMemoire clears the
// buffer first for a new record but not for a modified one.
void ConvertirDisqueVersMemoire(const DescriptionTable &description, const uint8_t *disque, uint8_t *memoire,
                                uint32_t position)
{
    // The position comes from the caller, as the description has no disk field for it.
    EcrireMemoire(memoire, 4, position);
    if (description.DisqueIdentifiant >= 0)
        EcrireMemoire(memoire + 4, 4, LireU32LE(disque + description.DisqueIdentifiant));
    for (const ChampEntite &champ : description.Champs) {
        for (uint32_t e = 0; e < champ.Nombre; ++e) {
            uint8_t *m = memoire + champ.Memoire + e * champ.PasM();
            const uint8_t *d = disque + champ.Disque + e * champ.PasD();
            switch (champ.Genre) {
            case GenreChamp::Entier:
                EcrireMemoire(m, champ.Largeur, LireNombre(d, champ.Largeur));
                break;
            case GenreChamp::ChaineCourte:
                CopierChaine(m, d, champ.Largeur);
                break;
            case GenreChamp::Octets:
                std::memcpy(m, d, champ.Largeur);
                break;
            case GenreChamp::Reference:
                EcrireMemoire(m, 4, NumeroDeReference(champ.LigneCible, LireU32LE(d)));
                break;
            case GenreChamp::ReferenceSelon: {
                // The selector is taken from the disk record, so the result does not depend on
                // whether its own field has been converted yet.
                const uint32_t selecteur =
                    static_cast<uint32_t>(LireNombre(disque + champ.SelecteurDisque, champ.SelecteurLargeur));
                const uint32_t ligne = champ.Cible(selecteur);
                // For a disk value of 7: with a target place, the field gets the record number
                // found for identifier 7 and Portee, if there is one, gets 0; with no target but a
                // Portee, the field gets 0 and Portee keeps 7; with neither, the field keeps 7 as
                // it is.
                if (ligne != 0) {
                    EcrireMemoire(m, 4, NumeroDeReference(ligne, LireU32LE(d)));
                    if (champ.Portee != SansPortee)
                        EcrireMemoire(memoire + champ.Portee, 4, 0);
                } else if (champ.Portee != SansPortee) {
                    EcrireMemoire(m, 4, 0);
                    EcrireMemoire(memoire + champ.Portee, 4, LireU32LE(d));
                } else {
                    EcrireMemoire(m, 4, LireU32LE(d));
                }
                break;
            }
            case GenreChamp::MemoireSeule:
            case GenreChamp::Inutilise:
                break;
            }
        }
    }
}

void ConvertirMemoireVersDisque(const DescriptionTable &description, const uint8_t *memoire, uint8_t *disque)
{
    if (description.DisqueIdentifiant >= 0)
        EcrireU32LE(disque + description.DisqueIdentifiant, static_cast<uint32_t>(LireMemoire(memoire + 4, 4)));
    for (const ChampEntite &champ : description.Champs) {
        for (uint32_t e = 0; e < champ.Nombre; ++e) {
            const uint8_t *m = memoire + champ.Memoire + e * champ.PasM();
            uint8_t *d = disque + champ.Disque + e * champ.PasD();
            switch (champ.Genre) {
            case GenreChamp::Entier:
                EcrireNombre(d, champ.Largeur, LireMemoire(m, champ.Largeur));
                break;
            case GenreChamp::ChaineCourte:
                CopierChaine(d, m, champ.Largeur);
                break;
            case GenreChamp::Octets:
                std::memcpy(d, m, champ.Largeur);
                break;
            case GenreChamp::Reference:
                // A record number that can no longer be reached is written as identifier 0.
                EcrireU32LE(d, IdentifiantDeReference(champ.LigneCible, static_cast<uint32_t>(LireMemoire(m, 4))));
                break;
            case GenreChamp::ReferenceSelon: {
                const uint32_t selecteur =
                    static_cast<uint32_t>(LireMemoire(memoire + champ.SelecteurMemoire, champ.SelecteurLargeur));
                const uint32_t ligne = champ.Cible(selecteur);
                const uint32_t valeur = static_cast<uint32_t>(LireMemoire(m, 4));
                // Undoes the three cases of the reading side, with the selector now taken from
                // memory; the raw value comes back from Portee when it was kept there.
                if (ligne != 0)
                    EcrireU32LE(d, IdentifiantDeReference(ligne, valeur));
                else if (champ.Portee != SansPortee)
                    EcrireU32LE(d, static_cast<uint32_t>(LireMemoire(memoire + champ.Portee, 4)));
                else
                    EcrireU32LE(d, valeur);
                break;
            }
            case GenreChamp::Inutilise:
                // Filler is zeroed so that bytes left in a reused disk buffer are not written out.
                std::memset(d, 0, champ.Largeur);
                break;
            case GenreChamp::MemoireSeule:
                break;
            }
        }
    }
}

std::string ArgumentsDeCreation(const DescriptionTable &description, const uint8_t *memoire)
{
    std::string disque(description.TailleDisque, '\0');
    ConvertirMemoireVersDisque(description, memoire, reinterpret_cast<uint8_t *>(disque.data()));
    std::string arguments(description.TailleArgumentsCreation, '\0');
    // A segment with Argument 0, Disque 4 and Longueur 24 copies disk bytes 4 to 27 to argument
    // bytes 0 to 23. Equal lengths keep the block's size, and bytes outside the segments stay 0.
    for (const SegmentArguments &segment : description.ArgumentsCreation)
        arguments.replace(segment.Argument, segment.Longueur, disque, segment.Disque, segment.Longueur);
    return arguments;
}

ResultatCommande ExecuterCommande(CodeCommande code, uint32_t parametre, std::string_view arguments, bool modal,
                                  void *reponse, uint32_t capacite, const std::function<bool()> &local)
{
    GardeTraceCommande trace(code);
    ResultatCommande resultat;
    if (ModificationsViaServeur()) {
        resultat.ViaServeur = true;
        // The local callback is not run on this path, and the status is passed on as received. The
        // local path in turn leaves the reply buffer untouched.
        resultat.Statut = EnvoyerRequeteEtAttendre(code, parametre, arguments, modal, reponse, capacite);
        return resultat;
    }
    // Must be alive before the callback starts, so that all its changes fall inside the local
    // modification.
    GardeModificationLocale modification;
    resultat.Statut = local() ? 1 : 0;
    return resultat;
}

namespace {

// Uses each part's own comparison, so equality is the index's own. The key is a whole memory
// record, hence the same offsets on both sides; zero parts match any record.
bool MemeCle(const uint8_t *enregistrement, const uint8_t *cle, const IndexEntite &index, uint32_t parties)
{
    for (uint32_t p = 0; p < parties && p < index.Nombre; ++p) {
        const PartieCleEntite &partie = index.Parties[p];
        if (partie.Comparaison(enregistrement + partie.Memoire, cle + partie.Memoire,
                               static_cast<int32_t>(partie.Largeur)) != 0)
            return false;
    }
    return true;
}

} // namespace

bool ParcourirTableEntite(TableIndexee table, const uint32_t &generation, const IndexEntite *index,
                          int32_t numeroIndex, uint32_t partiesFixes, const uint8_t *cle, ResultatTable premier,
                          const RappelParcours &rappel)
{
    const uint32_t generationDepart = generation;
    // The table pointer is also its current-record buffer, so this view shows the new record after
    // each move.
    const auto *tampon = static_cast<const uint8_t *>(table);
    bool resultat = false;
    bool positionne = premier.Reussi;
    while (!resultat && positionne && (index == nullptr || MemeCle(tampon, cle, *index, partiesFixes))) {
        const uint32_t numero = NumeroEnregistrementCourant(table);
        // The next number is noted, then the current record restored for the callback. With
        // records 5, 8 and 9, the callback may delete 5 and the walk still resumes at 8. A noted 0
        // means there is no next record.
        const uint32_t suivant = AllerAuSuivant(table, numeroIndex).Reussi ? NumeroEnregistrementCourant(table) : 0;
        AllerAEnregistrement(table, numero);
        resultat = rappel();
        // Tested before the table is touched again, as the pointer may now refer to a freed table.
        if (generation != generationDepart)
            break;
        // If the callback deleted the noted record, this move fails and the walk ends there.
        positionne = suivant != 0 && AllerAEnregistrement(table, suivant).Reussi;
    }
    return resultat;
}

std::vector<uint32_t> NumerosTableEntite(TableIndexee table, const IndexEntite *index, int32_t numeroIndex,
                                         uint32_t partiesFixes, const uint8_t *cle, ResultatTable premier)
{
    const auto *tampon = static_cast<const uint8_t *>(table);
    std::vector<uint32_t> numeros;
    // No callback runs between moves, so it can advance directly, without a noted successor or a
    // generation test.
    for (bool positionne = premier.Reussi;
         positionne && (index == nullptr || MemeCle(tampon, cle, *index, partiesFixes));
         positionne = AllerAuSuivant(table, numeroIndex).Reussi)
        numeros.push_back(NumeroEnregistrementCourant(table));
    return numeros;
}

bool ParcourirNumerosTableEntite(TableIndexee table, const uint32_t &generation,
                                 const std::vector<uint32_t> &numeros, const RappelParcours &rappel)
{
    const uint32_t generationDepart = generation;
    bool resultat = false;
    // Unlike the walk above, a missing record is skipped: for 5, 8 and 9 with 8 deleted, the
    // callback runs on 5 and 9. The generation is checked before each move.
    for (size_t i = 0; i < numeros.size() && !resultat && generation == generationDepart; ++i)
        if (AllerAEnregistrement(table, numeros[i]).Reussi)
            resultat = rappel();
    return resultat;
}
