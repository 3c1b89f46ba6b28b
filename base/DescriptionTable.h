// What describes one entity table: its memory record, its on-disk record,
// its indexes and its place in the registration order. Every table unit
// gives one constant descriptor (see EntityTable.h); everything generic
// (creation, converters, lookups, walkers, commands) is driven by it.
//
// Memory record: a trivially copyable struct that begins with
// PositionDansFichier (u32, offset 0) and, for a table with identifiers,
// Identifiant (u32, offset 4).
// On-disk record: little-endian, the identifier at the offset its place in
// the registration order gives (0 for nearly every table), the fields at
// the offsets the entity's layout gives, and the unused bytes declared as
// fillers: together they cover the record exactly, each byte once.
#pragma once

#include "foundation/Comparai.h"
#include "foundation/TableInd.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

// Offset and width of a member of a record, for the field and key helpers:
// Entier(CHAMP(EnregistrementPeriode, Genre), 25).
#define CHAMP(Enregistrement, membre)                                                                        \
    static_cast<uint32_t>(offsetof(Enregistrement, membre)),                                                 \
        static_cast<uint32_t>(sizeof(std::declval<Enregistrement &>().membre))

enum class GenreChamp : uint8_t {
    Entier,         // a number of 1, 2, 4 or 8 bytes (dates: 8-byte reals), little-endian on disk
    ChaineCourte,   // string[n]: a length byte and n characters (width n + 1)
    Reference,      // a record number in memory, the record's identifier on disk (4 bytes)
    ReferenceSelon, // the same, in the table that another field of the record names
    MemoireSeule,   // in memory only: the converters leave it alone
    Octets,         // carried bytes: copied as they are
    Inutilise,      // unused bytes of the on-disk record: not in memory, written as zeros
};

// The table a ReferenceSelon field points into, by the value of its
// selector field: a registry place (1 .. 125), or 0 when that value makes
// the field a plain number (copied unchanged, or carried apart: Portee).
using CibleReference = uint32_t (*)(uint32_t selecteur);
inline constexpr uint32_t SansPortee = 0xFFFFFFFF;

struct ChampEntite {
    GenreChamp Genre = GenreChamp::Entier;
    uint32_t Memoire = 0;     // offset in the memory record
    uint32_t Largeur = 0;     // bytes of one element
    uint32_t Disque = 0;      // offset in the on-disk record (not for MemoireSeule)
    uint32_t Nombre = 1;      // elements, for a repeated field
    uint32_t PasMemoire = 0;  // distance between two elements in memory (0: the width)
    uint32_t PasDisque = 0;   // and on disk
    uint32_t LigneCible = 0;  // Reference: registry place of the referenced table
    // ReferenceSelon: the selector field (a number of 1, 2 or 4 bytes) and the choice of table.
    uint32_t SelecteurMemoire = 0;
    uint32_t SelecteurDisque = 0;
    uint32_t SelecteurLargeur = 0;
    CibleReference Cible = nullptr;
    // ReferenceSelon: where the on-disk number goes when the selector names
    // no table (a 4-byte memory-only field), the reference itself then 0, so
    // that the field never holds anything but a record number; SansPortee:
    // the number stays in the field.
    uint32_t Portee = SansPortee;
    uint32_t LargeurPortee = 0;

    constexpr uint32_t PasM() const { return PasMemoire != 0 ? PasMemoire : Largeur; }
    constexpr uint32_t PasD() const { return PasDisque != 0 ? PasDisque : Largeur; }
    constexpr bool SurDisque() const { return Genre != GenreChamp::MemoireSeule; }
    constexpr bool EnMemoire() const { return Genre != GenreChamp::Inutilise; }
    // A ReferenceSelon whose number of no table is carried in another field.
    constexpr ChampEntite AvecPortee(uint32_t memoire, uint32_t largeur) const
    {
        ChampEntite c = *this;
        c.Portee = memoire;
        c.LargeurPortee = largeur;
        return c;
    }
    // The field repeated n times, the elements pasMemoire / pasDisque apart.
    constexpr ChampEntite Repete(uint32_t n, uint32_t pasMemoire, uint32_t pasDisque) const
    {
        ChampEntite c = *this;
        c.Nombre = n;
        c.PasMemoire = pasMemoire;
        c.PasDisque = pasDisque;
        return c;
    }
};

constexpr ChampEntite Entier(uint32_t memoire, uint32_t largeur, uint32_t disque)
{
    return {GenreChamp::Entier, memoire, largeur, disque};
}
constexpr ChampEntite Chaine(uint32_t memoire, uint32_t largeur, uint32_t disque)
{
    return {GenreChamp::ChaineCourte, memoire, largeur, disque};
}
constexpr ChampEntite Reference(uint32_t memoire, uint32_t largeur, uint32_t disque, uint32_t ligneCible)
{
    ChampEntite c{GenreChamp::Reference, memoire, largeur, disque};
    c.LigneCible = ligneCible;
    return c;
}
// The selector is given by its memory offset, width and disk offset.
constexpr ChampEntite ReferenceSelon(uint32_t memoire, uint32_t largeur, uint32_t disque,
                                     uint32_t selecteurMemoire, uint32_t selecteurLargeur,
                                     uint32_t selecteurDisque, CibleReference cible)
{
    ChampEntite c{GenreChamp::ReferenceSelon, memoire, largeur, disque};
    c.SelecteurMemoire = selecteurMemoire;
    c.SelecteurLargeur = selecteurLargeur;
    c.SelecteurDisque = selecteurDisque;
    c.Cible = cible;
    return c;
}
constexpr ChampEntite MemoireSeule(uint32_t memoire, uint32_t largeur)
{
    return {GenreChamp::MemoireSeule, memoire, largeur, 0};
}
constexpr ChampEntite Octets(uint32_t memoire, uint32_t largeur, uint32_t disque)
{
    return {GenreChamp::Octets, memoire, largeur, disque};
}
// `largeur` unused bytes at `disque` in the on-disk record.
constexpr ChampEntite Inutilise(uint32_t disque, uint32_t largeur)
{
    return {GenreChamp::Inutilise, 0, largeur, disque};
}

// One key part of an index: a field of the memory record (a short string's
// width includes its length byte) and its comparison.
struct PartieCleEntite {
    uint32_t Memoire = 0;
    uint32_t Largeur = 0;
    FonctionComparaison Comparaison = nullptr;
};

constexpr PartieCleEntite Cle(uint32_t memoire, uint32_t largeur, FonctionComparaison comparaison)
{
    return {memoire, largeur, comparaison};
}

struct IndexEntite {
    static constexpr uint32_t MaximumParties = 16;
    bool Unique = false;
    uint32_t Nombre = 0;
    PartieCleEntite Parties[MaximumParties] = {};

    constexpr IndexEntite() = default;
    constexpr IndexEntite(bool unique, std::initializer_list<PartieCleEntite> parties) : Unique(unique)
    {
        for (const PartieCleEntite &p : parties)
            if (Nombre < MaximumParties)
                Parties[Nombre++] = p;
            else
                Nombre = MaximumParties + 1; // refused by the checks
    }
};

// Index 1 of every table with identifiers, and the usual position index.
inline constexpr IndexEntite CleIdentifiant{true, {Cle(4, 4, ComparaisonCardinaux)}};
inline constexpr IndexEntite ClePositionFichier{false, {Cle(0, 4, ComparaisonEntiersLongs)}};

// A piece of a command's argument block that is a piece of the on-disk
// record: `Longueur` bytes at `Argument` in the block are those at `Disque`
// in the record (references thus travel as identifiers).
struct SegmentArguments {
    uint32_t Argument = 0;
    uint32_t Disque = 0;
    uint32_t Longueur = 0;
};

// The descriptor of a table seen without its types.
struct DescriptionTable {
    const char *Unite = "";            // the unit's name ("KelPeriode")
    const char *Extension = "";        // file extension with its dot (".PER")
    uint8_t Module = 0;                // module byte of its command codes; 0 for none
    int32_t Compteur = -1;             // identifier counter of local creations; -1 for none
    uint32_t Ligne = 0;                // place in the registration order, 1 .. 125
    uint32_t TailleMemoire = 0;
    uint32_t TailleDisque = 0;
    int32_t DisqueIdentifiant = 0;     // offset of the identifier on disk; below 0: none
    std::span<const ChampEntite> Champs;
    std::span<const IndexEntite> Index; // index 1 first (index 0, physical order, is implicit)
    int32_t IndexPosition = 0;         // the index on PositionDansFichier
    // The creation command's argument block (empty: the table has none).
    std::span<const SegmentArguments> ArgumentsCreation;
    uint32_t TailleArgumentsCreation = 0;
    bool Brute = false;                // the records are kept as bytes
};

// What the base lifecycle and the references need of a table unit.
struct OperationsTable {
    const DescriptionTable *Description = nullptr;
    void (*CreerTable)() = nullptr;
    void (*LibererTable)() = nullptr;
    uint32_t (*DeclarerFichier)() = nullptr;
    void (*EmpilerPosition)() = nullptr;
    void (*DepilerPosition)() = nullptr;
    TableIndexee (*TableCourante)() = nullptr; // the table of the current base, or nil
    void (*CreerParDefaut)() = nullptr;        // the unit's default rows, when it has some
    void (*Inscrire)() = nullptr;              // hooks the unit installs when it takes its place
};

// The largest records the checks below can prove.
inline constexpr uint32_t TailleDisqueVerifiable = 2048;
inline constexpr uint32_t TailleMemoireVerifiable = 8192;

// The first fault of a description, or nullptr when it is sound: the
// leading PositionDansFichier (and Identifiant, for a table with
// identifiers), every field inside both records with a width of its kind,
// no two fields over the same bytes of the memory record, the identifier,
// the fields and the fillers covering every byte of the on-disk record
// exactly once, references to a place 1 .. 125, index 1 on the identifier
// and unique (tables with identifiers), the position index on
// PositionDansFichier, key parts inside the memory record, creation
// segments inside both blocks.
constexpr const char *DefautDescription(const DescriptionTable &d)
{
    auto dedans = [](uint32_t debut, uint64_t longueur, uint32_t taille) {
        return longueur > 0 && debut + longueur <= taille;
    };
    constexpr uint32_t Places = 125;
    const bool avecIdentifiant = d.DisqueIdentifiant >= 0;
    const uint32_t entete = avecIdentifiant ? 8 : 4;

    if (d.TailleMemoire < entete || d.TailleDisque < (avecIdentifiant ? 4u : 1u))
        return "records too small for the position and the identifier";
    if (d.TailleDisque > TailleDisqueVerifiable || d.TailleMemoire > TailleMemoireVerifiable)
        return "records too large to be checked";
    if (d.Ligne < 1 || d.Ligne > Places)
        return "registry place outside 1 .. 125";
    // How many times each byte is claimed.
    uint8_t disque[TailleDisqueVerifiable] = {};
    uint8_t memoire[TailleMemoireVerifiable] = {};
    for (uint32_t i = 0; i < entete; ++i)
        memoire[i] = 1;
    if (avecIdentifiant) {
        if (!dedans(static_cast<uint32_t>(d.DisqueIdentifiant), 4, d.TailleDisque))
            return "identifier outside the on-disk record";
        for (uint32_t i = 0; i < 4; ++i)
            disque[static_cast<uint32_t>(d.DisqueIdentifiant) + i] = 1;
    }
    for (const ChampEntite &c : d.Champs) {
        if (c.Nombre < 1 || c.Largeur < 1)
            return "field without width or elements";
        if (c.Nombre > 1 && ((c.EnMemoire() && c.PasM() < c.Largeur) || (c.SurDisque() && c.PasD() < c.Largeur)))
            return "repeated field whose elements overlap";
        if (c.EnMemoire() &&
            (c.Memoire < entete || !dedans(c.Memoire, uint64_t(c.Nombre - 1) * c.PasM() + c.Largeur, d.TailleMemoire)))
            return "field outside the memory record";
        if (c.SurDisque() && !dedans(c.Disque, uint64_t(c.Nombre - 1) * c.PasD() + c.Largeur, d.TailleDisque))
            return "field outside the on-disk record";
        switch (c.Genre) {
        case GenreChamp::Entier:
            if (c.Largeur != 1 && c.Largeur != 2 && c.Largeur != 4 && c.Largeur != 8)
                return "number of a width other than 1, 2, 4 or 8";
            break;
        case GenreChamp::ChaineCourte:
            if (c.Largeur < 2 || c.Largeur > 256)
                return "short string of a capacity outside 1 .. 255";
            break;
        case GenreChamp::Reference:
            if (c.Largeur != 4 || c.LigneCible < 1 || c.LigneCible > Places)
                return "reference of a width other than 4 or to a place outside 1 .. 125";
            break;
        case GenreChamp::ReferenceSelon:
            if (c.Largeur != 4 || c.Cible == nullptr || c.Nombre != 1 ||
                (c.SelecteurLargeur != 1 && c.SelecteurLargeur != 2 && c.SelecteurLargeur != 4) ||
                !dedans(c.SelecteurMemoire, c.SelecteurLargeur, d.TailleMemoire) ||
                !dedans(c.SelecteurDisque, c.SelecteurLargeur, d.TailleDisque))
                return "reference by selector without a sound selector";
            if (c.Portee != SansPortee && (c.LargeurPortee != 4 || !dedans(c.Portee, 4, d.TailleMemoire)))
                return "number of no table carried outside the memory record or not on 4 bytes";
            break;
        case GenreChamp::MemoireSeule:
        case GenreChamp::Octets:
        case GenreChamp::Inutilise:
            break;
        }
        for (uint32_t e = 0; e < c.Nombre; ++e)
            for (uint32_t i = 0; i < c.Largeur; ++i) {
                if (c.EnMemoire() && memoire[c.Memoire + e * c.PasM() + i]++ != 0)
                    return "two fields over the same bytes of the memory record";
                if (c.SurDisque() && disque[c.Disque + e * c.PasD() + i]++ != 0)
                    return "two fields over the same bytes of the on-disk record";
            }
    }
    for (uint32_t i = 0; i < d.TailleDisque; ++i)
        if (disque[i] == 0)
            return "bytes of the on-disk record that no field or filler declares";
    if (d.Index.empty())
        return "no index";
    const IndexEntite &premier = d.Index[0];
    if (avecIdentifiant && (!premier.Unique || premier.Nombre != 1 || premier.Parties[0].Memoire != 4 ||
                            premier.Parties[0].Largeur != 4))
        return "index 1 is not the unique identifier index";
    for (const IndexEntite &index : d.Index) {
        if (index.Nombre < 1 || index.Nombre > IndexEntite::MaximumParties)
            return "index without key parts or with too many";
        for (uint32_t p = 0; p < index.Nombre; ++p)
            if (index.Parties[p].Comparaison == nullptr ||
                !dedans(index.Parties[p].Memoire, index.Parties[p].Largeur, d.TailleMemoire))
                return "key part outside the memory record or without comparison";
    }
    if (d.IndexPosition < 1 || static_cast<size_t>(d.IndexPosition) > d.Index.size())
        return "position index outside the indexes";
    const IndexEntite &position = d.Index[static_cast<size_t>(d.IndexPosition - 1)];
    if (position.Nombre != 1 || position.Parties[0].Memoire != 0 || position.Parties[0].Largeur != 4)
        return "the position index is not on PositionDansFichier";
    for (const SegmentArguments &s : d.ArgumentsCreation)
        if (!dedans(s.Argument, s.Longueur, d.TailleArgumentsCreation) || !dedans(s.Disque, s.Longueur, d.TailleDisque))
            return "creation segment outside the argument block or the on-disk record";
    return nullptr;
}
