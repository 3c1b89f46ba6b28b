// Indexed record tables: fixed-size records in memory, each with a stable
// record number (1-based; a deleted record's number is given again), index 0
// in record-number order and further indexes sorted on key parts (equal
// keys in record-number order).
//
// A table is known by its handle, the address of its current-record buffer:
// positionings copy the stored record into the buffer, insert and update
// store the buffer, seeks take their key from it. After each operation the
// calling thread's status (StatutDerniereOperation) holds:
//    1  positioned; through an index: on a record whose key equals what the
//       buffer held before the call; also a successful insert
//    2  positioned on a record whose key in the current index differs
//    0  not positioned (no current record, buffer zero-filled); also the
//       success of delete and update
//   -1  insert refused, table full       -2  insert refused, unique key taken
//   -3  delete refused, no current record
//   -4  update refused, no current record
//   -5  update refused, unique key taken by another record
// The status is per thread and a nested table use overwrites it, so every
// operation also returns the status it set.
//
// Positions in an index are 1-based. A table must never be used by two
// threads at once; comparison functions must not call the engine.
#pragma once

#include "foundation/Comparai.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

using TableIndexee = void *;

// Outcome of an operation: the status it set and its Boolean answer.
struct ResultatTable {
    int32_t Statut = 0;
    bool Reussi = false;
    explicit operator bool() const { return Reussi; }
};

// Outcome of a seek: the position found (number of records + 1 when every
// key is smaller) and the status of the positioning there.
struct ResultatRecherche {
    uint32_t Position = 0;
    int32_t Statut = 0;
    // Positioned on a record of the key sought.
    bool Trouve() const { return Statut == 1; }
};

// Creates a table: maximum 0 or -1 means no limit; the record size is
// rounded up to even; nombreIndex counts the indexes besides index 0.
// Status 0. Throws std::invalid_argument for a record size below 1.
void CreerTableIndexee(TableIndexee &poignee, int32_t maximum, int32_t tailleEnregistrement,
                       int32_t nombreIndex);
// Declares index 1 .. nombreIndex, then each of its key parts 1 .. k, before
// the first insert: both throw std::logic_error once the table holds a record,
// and std::out_of_range for a number or field outside the table.
void DefinirIndex(TableIndexee poignee, int32_t index, int32_t nombreParties, bool unique);
// champ: the field's address inside the buffer; taille: passed to the
// comparison unchanged.
void DefinirPartieCle(TableIndexee poignee, int32_t index, int32_t partie, const void *champ, int32_t taille,
                      FonctionComparaison comparaison);
// A nil handle is ignored; the caller's variable is left as it was.
void LibererTableIndexee(TableIndexee poignee);

// Every operation below requires a table (std::invalid_argument for nil, but
// for the ones that say otherwise); an index outside the table throws
// std::out_of_range, but for the two lookups that answer 0.

// Loads live record n (no current index afterwards); status 1 or 0.
ResultatTable AllerAEnregistrement(TableIndexee poignee, uint32_t numero);
// Makes the index current and loads the record at the position; status 1, 2 or 0.
ResultatTable AllerAPosition(TableIndexee poignee, int32_t index, uint32_t position);
// Seeks the buffer's key (all key parts) and goes to the first record whose
// key is not below it. Index 0 has no key: a seek there finds nothing
// (position 0, status 0).
ResultatRecherche ChercherDansIndex(TableIndexee poignee, int32_t index);
// The number of the first record whose key in the index equals the one
// `cle` holds at the key parts' places (a record-shaped key of `tailleCle`
// bytes, which must hold every key part: std::out_of_range otherwise); 0
// when none, and for index 0. Nothing of the table changes: current record,
// buffer, current index and the thread's status stay.
uint32_t NumeroDeCle(TableIndexee poignee, int32_t index, const void *cle, size_t tailleCle);
// Position of the current record in the index, which becomes current; when
// it already was, the remembered position (kept through a delete) is given
// back unchanged; 0 without a current record.
uint32_t PositionCourante(TableIndexee poignee, int32_t index);
// These two save and restore the current record around their work (unsaved
// changes in the buffer are lost); 0 for an index outside the table or a
// record number / position with no record.
uint32_t PositionEnregistrementDansIndex(TableIndexee poignee, uint32_t numero, int32_t index);
uint32_t NumeroEnPosition(TableIndexee poignee, uint32_t position, int32_t index);
ResultatTable AllerAuPremier(TableIndexee poignee, int32_t index);
ResultatTable AllerAuDernier(TableIndexee poignee, int32_t index);
// Past the last record: status 0, and the next call starts at the first.
ResultatTable AllerAuSuivant(TableIndexee poignee, int32_t index);
// Before the first record: status 0, and the next call goes to the last.
ResultatTable AllerAuPrecedent(TableIndexee poignee, int32_t index);
// Stores the buffer under the lowest free number (else count + 1), which
// becomes current; status 1, -1 or -2.
ResultatTable InsererEnregistrement(TableIndexee poignee);
// A bulk load: after CommencerAjoutEnBloc on an empty table with no
// maximum (on any other table it does nothing), each insert stores the
// buffer under the next number and touches no index; the indexes are then
// built, each by one sort, by TerminerAjoutEnBloc or by the first operation
// that needs them (a seek, a walk, an update, a delete). The result is the
// one of inserts one by one: equal keys in number order, and a record whose
// unique key an earlier one holds dropped, the records after it taking the
// numbers they would have had. TerminerAjoutEnBloc answers the ranks (1:
// the first record appended) of the dropped records; the thread's status
// is kept. Keys are compared as by the inserts: for a comparison that is
// not a consistent order (a NaN date) only the set of records is the same.
// `attendus`, when known, is at most how many records come (the first
// block is then made once, for them); more may come all the same.
void CommencerAjoutEnBloc(TableIndexee poignee, uint32_t attendus = 0);
std::vector<uint32_t> TerminerAjoutEnBloc(TableIndexee poignee);
// The builds of large tables keep their work memory (on this thread) for
// the next one: a load of many tables gives it back at its end.
void LibererTravailAjoutEnBloc();
// Deletes the current record; status 0 or -3. The current index and
// position stay, so the next AllerAuSuivant skips the record that followed.
ResultatTable SupprimerEnregistrement(TableIndexee poignee);
// Writes the buffer over the current record; status 0, -4 or -5.
ResultatTable ModifierEnregistrement(TableIndexee poignee);
uint32_t NumeroEnregistrementCourant(TableIndexee poignee);
// 0 for a nil handle.
uint32_t NombreEnregistrements(TableIndexee poignee);
// The position stack holds record numbers: a restore finds the record again
// after other changes, and fails when it was deleted. Nil handles are
// ignored (restore: False, nothing changes, as for an empty stack).
void EmpilerPositionTable(TableIndexee poignee);
ResultatTable DepilerPositionTable(TableIndexee poignee);
int32_t StatutDerniereOperation();

// The generation of the tables' contents: a process-wide counter that every
// change moves on, where the change is stored: an insert (bulk or not), an
// update, a delete, a table freed, in any table but a work table (a table
// is created empty: whoever creates a table others read moves it on).
// What is computed from the tables and kept under the generation it saw is
// stale once the generation moved. State kept beside the tables (the
// parameters of a base) moves it with AvancerGenerationDonnees where it
// changes. Safe from any thread.
uint64_t GenerationDonnees();
void AvancerGenerationDonnees();
// A table of a computation's own (its records are no one's data): its
// changes leave the generation as it is.
void DeclarerTableDeTravail(TableIndexee poignee);

// Storage figures of a table, for diagnosis.
struct StockageTableIndexee {
    int32_t TailleEnregistrement = 0;
    uint32_t EnregistrementsParBloc = 0;
    uint32_t NombreBlocs = 0;
    uint32_t Capacite = 0;
    uint32_t NombreLibres = 0; // free numbers below the highest live one
};
StockageTableIndexee StockageTable(TableIndexee poignee);
// The whole blocks of every table (all but the first of each) are kept
// apart from the heap, where the system can give them huge pages: the bytes
// they hold now, in every table of the process.
size_t OctetsBlocsEntiers();
// The full chunks of the indexes (those a bulk load makes) are kept apart
// in the same way: the bytes they hold now.
size_t OctetsMorceauxIndex();

// A table of records of type R: owns its table and gives the buffer as R.
template <class R> class TableTypee {
    static_assert(std::is_trivially_copyable_v<R>, "records are copied byte for byte");
    static_assert(alignof(R) <= 16, "the buffer is aligned on 16 bytes");

public:
    TableTypee() = default;
    explicit TableTypee(int32_t nombreIndex, int32_t maximum = 0)
    {
        CreerTableIndexee(poignee_, maximum, static_cast<int32_t>(sizeof(R)), nombreIndex);
    }
    ~TableTypee() { LibererTableIndexee(poignee_); }
    TableTypee(const TableTypee &) = delete;
    TableTypee &operator=(const TableTypee &) = delete;
    TableTypee(TableTypee &&autre) noexcept : poignee_(std::exchange(autre.poignee_, nullptr)) {}
    TableTypee &operator=(TableTypee &&autre) noexcept
    {
        if (this != &autre) {
            LibererTableIndexee(poignee_);
            poignee_ = std::exchange(autre.poignee_, nullptr);
        }
        return *this;
    }

    TableIndexee Poignee() const { return poignee_; }
    explicit operator bool() const { return poignee_ != nullptr; }
    R &Courant() { return *static_cast<R *>(poignee_); }
    const R &Courant() const { return *static_cast<const R *>(poignee_); }

    void DefinirIndex(int32_t index, int32_t nombreParties, bool unique)
    {
        ::DefinirIndex(poignee_, index, nombreParties, unique);
    }
    // A field of R; the key size is the field's size unless given.
    template <class C>
    void DefinirPartieCle(int32_t index, int32_t partie, C R::*champ, FonctionComparaison comparaison,
                          int32_t taille = static_cast<int32_t>(sizeof(C)))
    {
        ::DefinirPartieCle(poignee_, index, partie, &(Courant().*champ), taille, comparaison);
    }

    ResultatTable AllerA(uint32_t numero) { return AllerAEnregistrement(poignee_, numero); }
    ResultatTable AllerAPosition(int32_t index, uint32_t position)
    {
        return ::AllerAPosition(poignee_, index, position);
    }
    ResultatRecherche Chercher(int32_t index) { return ChercherDansIndex(poignee_, index); }
    ResultatTable Premier(int32_t index) { return AllerAuPremier(poignee_, index); }
    ResultatTable Dernier(int32_t index) { return AllerAuDernier(poignee_, index); }
    ResultatTable Suivant(int32_t index) { return AllerAuSuivant(poignee_, index); }
    ResultatTable Precedent(int32_t index) { return AllerAuPrecedent(poignee_, index); }
    ResultatTable Inserer() { return InsererEnregistrement(poignee_); }
    ResultatTable Modifier() { return ModifierEnregistrement(poignee_); }
    ResultatTable Supprimer() { return SupprimerEnregistrement(poignee_); }
    uint32_t Numero() const { return NumeroEnregistrementCourant(poignee_); }
    uint32_t Nombre() const { return NombreEnregistrements(poignee_); }
    uint32_t Position(int32_t index) { return PositionCourante(poignee_, index); }
    uint32_t PositionDe(uint32_t numero, int32_t index)
    {
        return PositionEnregistrementDansIndex(poignee_, numero, index);
    }
    uint32_t NumeroEn(uint32_t position, int32_t index) { return NumeroEnPosition(poignee_, position, index); }
    void EmpilerPosition() { EmpilerPositionTable(poignee_); }
    ResultatTable DepilerPosition() { return DepilerPositionTable(poignee_); }

private:
    TableIndexee poignee_ = nullptr;
};
