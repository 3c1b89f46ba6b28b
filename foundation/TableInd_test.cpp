/*
 * Plays the same operations on the table engine and on a much simpler second table, then compares
 * statuses, current records, buffers, index orders and storage figures. The simple table, Modele,
 * keeps an index as one sorted array of record numbers and has its own storage. A seeded random
 * run and scripted loads feed both; bulk loads are also checked against an engine table filled by
 * single inserts. Other tests start from the five records of Cinq or a small table and state
 * literal results. Buffer, current index and status carry over between operations, so a step added
 * on one side is needed on the other.
 */
#include "foundation/TableInd.h"

#include "foundation/Cryptage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A record of the tests: index 1 unique on Code; index 2 on Groupe then Nom
// (a short string compared without regard to case).
struct Entier {
    // The only field: four bytes, so 1024 records fill a block, and it serves as the key wherever
    // a test declares an index.
    uint32_t Valeur;
};

struct Fiche {
    uint32_t Code;
    uint8_t Groupe;
    char Nom[8]; // string[7]
    int32_t Valeur;
};
// The model gives its key parts by offsetof and size, and whole records are compared with memcmp,
// so the layout matters: Code at 0, Groupe at 4, Nom at 5 to 12, three bytes of padding, Valeur at
// 16.
static_assert(sizeof(Fiche) == 20);

// Writes a length byte followed by the characters: "ab" becomes 2, 'a', 'b' and five zeros. The
// name must hold at most 7 bytes, what is left of Nom after the length.
void Nommer(Fiche &f, const std::string &nom)
{
    // Clears what a longer earlier name left behind; the text would compare equal without this,
    // but the memcmp of whole records would not.
    std::memset(f.Nom, 0, sizeof f.Nom);
    f.Nom[0] = static_cast<char>(nom.size());
    std::memcpy(f.Nom + 1, nom.data(), nom.size());
}

// The handle is the address of the current-record buffer, so the bytes are read straight through
// it. The size comes from the caller, because the handle does not carry it.
bool TamponVide(TableIndexee t, size_t taille)
{
    const auto *p = static_cast<const uint8_t *>(t);
    return std::all_of(p, p + taille, [](uint8_t o) { return o == 0; });
}

// ---------------------------------------------------------------------------
// Reference model: the table written as plain sorted arrays of record
// numbers, searched by halving, entries shifted one by one.

class Modele {
public:
    // One key part: the comparison to call, the offset of the field inside the record and the size
    // handed to the comparison.
    struct Partie {
        FonctionComparaison Fonction;
        int32_t Place;
        int32_t Taille;
    };
    // An index is its parts in order of weight and the record numbers sorted on them. With no
    // parts any two records compare equal, and the tie rule then sorts by record number: that is
    // how index 0 works.
    struct Index {
        std::vector<Partie> Parties;
        bool Unique = false;
        std::vector<uint32_t> Numeros;
    };

    Modele(int32_t taille, std::vector<Index> index) : index_(std::move(index))
    {
        // Odd sizes go up by one: 31 becomes 32, 20 stays 20.
        taille_ = taille + (taille & 1);
        // A block holds 1024 records or 262144 bytes, whichever is less: 20-byte records give
        // 20480 / 20 = 1024, 300-byte records 262144 / 300 = 873. The record must not be larger
        // than 262144 bytes, or the quotient would be zero.
        parBloc_ = static_cast<uint32_t>(std::min<int64_t>(1024LL * taille_, 262144) / taille_);
        tampon_.assign(static_cast<size_t>(taille_), 0);
    }

    uint8_t *Tampon() { return tampon_.data(); }
    int32_t Statut() const { return statut_; }
    uint32_t Nombre() const { return nombre_; }
    uint32_t Courant() const { return courant_; }
    // Derived from the number of blocks, so adding or dropping an entry of vivantsParBloc_ changes
    // the capacity at once; stockage_ and vivant_ are resized right after to match.
    uint32_t Capacite() const { return static_cast<uint32_t>(vivantsParBloc_.size()) * parBloc_; }
    uint32_t Blocs() const { return static_cast<uint32_t>(vivantsParBloc_.size()); }
    uint32_t Libres() const { return static_cast<uint32_t>(libres_.size()); }
    // Gives the sorted array itself, so a test can check positions without relying on the model's
    // own search. The reference follows later changes.
    const std::vector<uint32_t> &Ordre(int i) const { return index_[static_cast<size_t>(i)].Numeros; }

    // Clears the current index before loading: Charger then has no key to compare and answers 1
    // for any live record.
    bool AllerAEnregistrement(uint32_t n)
    {
        indexCourant_ = -1;
        return Charger(n, true);
    }

    // The index becomes current even when the position is outside 1 .. nombre_. Position 0 is then
    // what the index remembers, which makes the next Suivant start at 1 and the next Precedent go
    // to the last record.
    bool AllerAPosition(int i, uint32_t p)
    {
        indexCourant_ = i;
        if (p >= 1 && p <= nombre_) {
            position_ = p;
            // No test for a live record is needed, since the index arrays hold live numbers only.
            return Charger(index_[static_cast<size_t>(i)].Numeros[p - 1], false);
        }
        position_ = 0;
        courant_ = 0;
        // Number 0 fails the range test of Charger, which zero-fills the buffer and sets status 0.
        return Charger(0, false);
    }

    uint32_t Chercher(int i)
    {
        // With r = 0 every equal key counts as not below the one sought, so the search stops at
        // the first of them. In index 0 the same 0 makes both bounds 0: the loop does not run and
        // the position is 0, hence nothing found.
        uint32_t p = Recherche(i, tampon_.data(), 0, false, false);
        AllerAPosition(i, p);
        return p;
    }

    // Answers the remembered position while the index stays current, even after a delete has
    // removed the record there. For another index it searches the current record by its stored
    // key, not by the buffer, which may hold unsaved changes.
    uint32_t PositionCourante(int i)
    {
        if (i == indexCourant_)
            return position_;
        indexCourant_ = i;
        position_ = courant_ == 0 ? 0 : Recherche(i, Emplacement(courant_), courant_, true, false);
        return position_;
    }

    // Goes to the record, asks for its position and comes back. The return reloads the stored
    // record, so unsaved buffer changes are lost, the current index is cleared and the status is
    // that of the reload.
    uint32_t PositionEnregistrementDansIndex(uint32_t n, int i)
    {
        // Leaves before anything is saved or moved, so an index past the last one changes neither
        // buffer nor status.
        if (i >= static_cast<int>(index_.size()))
            return 0;
        Empiler();
        AllerAEnregistrement(n);
        uint32_t p = PositionCourante(i);
        Depiler();
        return p;
    }

    // The same round trip as the lookup by number: position, note the number, restore. An invalid
    // position leaves courant_ at 0, which is then the answer.
    uint32_t NumeroEnPosition(uint32_t p, int i)
    {
        if (i >= static_cast<int>(index_.size()))
            return 0;
        Empiler();
        AllerAPosition(i, p);
        uint32_t n = courant_;
        Depiler();
        return n;
    }

    // After a failed move the remembered position is 0, so this goes to 1; past the last record it
    // asks for nombre_ + 1 and fails.
    bool Suivant(int i) { return AllerAPosition(i, PositionCourante(i) + 1); }
    bool Precedent(int i)
    {
        uint32_t p = PositionCourante(i);
        // From position 0 the walk wraps to the last record; from position 1 it asks for 0 and
        // fails, which sets up that wrap for the next call.
        return AllerAPosition(i, p > 0 ? p - 1 : nombre_);
    }

    // Checks first, changes after: the unique keys are tested before a number or a block is taken,
    // so a refused insert leaves records, indexes, buffer and current record as they were.
    bool Inserer()
    {
        // Without free numbers the live ones are exactly 1 .. nombre_, so the next is nombre_ + 1.
        // Otherwise the front of the ascending free list is the lowest.
        uint32_t candidat = libres_.empty() ? nombre_ + 1 : libres_.front();
        for (size_t i = 1; i < index_.size(); ++i) {
            if (!index_[i].Unique)
                continue;
            // The search gives the first key not below the buffer's, so comparing that single
            // record is enough to know whether the key is taken.
            uint32_t p = Recherche(static_cast<int>(i), tampon_.data(), 0, false, false);
            if (p <= nombre_) {
                uint32_t e = index_[i].Numeros[p - 1];
                if (e != candidat && Comparer(index_[i], Emplacement(e), tampon_.data()) == 0)
                    return Fixer(-2, false);
            }
        }
        if (!libres_.empty())
            libres_.erase(libres_.begin());
        if (candidat > Capacite()) {
            // The new entry must come first, because Capacite() is computed from it and sizes the
            // two resizes that follow. Storage may move here, so addresses from Emplacement are
            // taken again afterwards.
            vivantsParBloc_.push_back(0);
            stockage_.resize(static_cast<size_t>(Capacite()) * static_cast<size_t>(taille_), 0);
            // One entry more than the capacity, because record numbers start at 1 and entry 0
            // stands for no record.
            vivant_.resize(Capacite() + 1, 0);
        }
        std::memcpy(Emplacement(candidat), tampon_.data(), tampon_.size());
        vivantsParBloc_[(candidat - 1) / parBloc_]++;
        vivant_[candidat] = 1;
        for (size_t i = 0; i < index_.size(); ++i) {
            // In index 0 the position equals the number: a candidate that is the lowest free
            // number has every lower number live before it. In the other indexes, passing the
            // candidate as r places it among equal keys in number order.
            uint32_t p = i == 0 ? candidat : Recherche(static_cast<int>(i), tampon_.data(), candidat, false, false);
            auto &v = index_[i].Numeros;
            v.insert(v.begin() + (p - 1), candidat);
        }
        // Raised only after the loop, since Recherche uses nombre_ as the length of the arrays and
        // they are still being filled until then.
        nombre_++;
        courant_ = candidat;
        indexCourant_ = -1;
        return Fixer(1, true);
    }

    // Takes the current record out of every index and of the storage. position_ and indexCourant_
    // are left alone on purpose of the walk: a delete at position 2 keeps 2, so the next Suivant
    // loads position 3 of the shortened index.
    bool Supprimer()
    {
        if (courant_ == 0 || !vivant_[courant_])
            return Fixer(-3, false);
        uint32_t h = index_[0].Numeros.back();
        // Below the highest live number the freed one joins the list at its sorted place. When the
        // highest itself goes, free numbers above the new highest are forgotten: with 1, 2 and 6
        // live and 3, 4, 5 free, deleting 6 empties the list and the next insert gets 3.
        if (courant_ < h) {
            libres_.insert(std::lower_bound(libres_.begin(), libres_.end(), courant_), courant_);
        } else {
            uint32_t nouveau = nombre_ >= 2 ? index_[0].Numeros[nombre_ - 2] : 0;
            while (!libres_.empty() && libres_.back() > nouveau)
                libres_.pop_back();
        }
        // The caller may have changed the buffer without storing it. The search by halving must
        // compare the key under which the record was sorted, or it could turn to the wrong half.
        std::memcpy(tampon_.data(), Emplacement(courant_), tampon_.size());
        for (size_t i = 0; i < index_.size(); ++i) {
            // The full range is needed because the free list has already changed. With 1, 2 and 4
            // live and 3 free, deleting 4 empties the list; the bounds drawn from it would answer
            // position 4, while the record stands at 3.
            uint32_t p = Recherche(static_cast<int>(i), tampon_.data(), courant_, true, true);
            auto &v = index_[i].Numeros;
            v.erase(v.begin() + (p - 1));
        }
        nombre_--;
        std::memset(Emplacement(courant_), 0, tampon_.size());
        vivantsParBloc_[(courant_ - 1) / parBloc_]--;
        vivant_[courant_] = 0;
        // Blocks are dropped from the end only, so that record numbers keep their place. An empty
        // block in the middle waits until those after it are empty, and the loop then drops them
        // together.
        while (!vivantsParBloc_.empty() && vivantsParBloc_.back() == 0) {
            vivantsParBloc_.pop_back();
            stockage_.resize(static_cast<size_t>(Capacite()) * static_cast<size_t>(taille_));
            vivant_.resize(Capacite() + 1);
        }
        courant_ = 0;
        std::fill(tampon_.begin(), tampon_.end(), 0);
        return Fixer(0, true);
    }

    // Tests the unique keys, moves the record in the indexes whose key changed, and stores the
    // buffer last. A refusal returns before any change, with the caller's values still in the
    // buffer.
    bool Modifier()
    {
        if (courant_ == 0 || !vivant_[courant_])
            return Fixer(-4, false);
        for (size_t i = 1; i < index_.size(); ++i) {
            if (!index_[i].Unique)
                continue;
            uint32_t p = Recherche(static_cast<int>(i), tampon_.data(), 0, false, false);
            if (p <= nombre_) {
                uint32_t e = index_[i].Numeros[p - 1];
                // Finding the record itself under the new key is no conflict: an update that keeps
                // its unique key must pass.
                if (e != courant_ && Comparer(index_[i], Emplacement(e), tampon_.data()) == 0)
                    return Fixer(-5, false);
            }
        }
        for (size_t i = 1; i < index_.size(); ++i) {
            // An equal key keeps its place, even if the bytes differ, as with "a" changed to "A"
            // under a comparison that ignores case.
            if (Comparer(index_[i], Emplacement(courant_), tampon_.data()) == 0)
                continue;
            // Both positions are found while the old entry is still in the array, so they count
            // it. The exact search stops on the record itself among equal keys.
            uint32_t ancien = Recherche(static_cast<int>(i), Emplacement(courant_), courant_, true, false);
            uint32_t nouveau = Recherche(static_cast<int>(i), tampon_.data(), courant_, false, false);
            auto &v = index_[i].Numeros;
            // Moving up, the entries between slide down one place and the record lands one before
            // the position found: from 2 to 5, positions 3 and 4 move to 2 and 3 and the record
            // goes to 4.
            if (nouveau > ancien) {
                for (uint32_t k = ancien; k < nouveau - 1; ++k)
                    v[k - 1] = v[k];
                v[nouveau - 2] = courant_;
            } else {
                // Moving down, the slide runs from the old place backwards so that no entry is
                // overwritten before it is copied: from 4 to 2, position 3 goes to 4, 2 goes to 3,
                // and the record takes 2.
                for (uint32_t k = ancien; k > nouveau; --k)
                    v[k - 1] = v[k - 2];
                v[nouveau - 1] = courant_;
            }
        }
        // Only now may the stored record change: the searches above compare stored keys, and a new
        // key under an old position would break the sorted order they depend on.
        std::memcpy(Emplacement(courant_), tampon_.data(), tampon_.size());
        // The remembered position may no longer be right after a move, so the next
        // PositionCourante has to search.
        indexCourant_ = -1;
        return Fixer(0, true);
    }

    // A record number is saved rather than a position, because positions shift with inserts and
    // deletes. 0 is saved too and restores to having no current record.
    void Empiler() { pile_.push_back(courant_); }
    bool Depiler()
    {
        // An empty stack changes nothing, not even the status or the current index.
        if (pile_.empty())
            return false;
        uint32_t n = pile_.back();
        pile_.pop_back();
        indexCourant_ = -1;
        // Tests that the record is live: a number deleted since the push gives status 0 and a
        // zero-filled buffer, while one given again loads its new record.
        return Charger(n, true);
    }

private:
    // Valid for 1 <= n <= Capacite(). The address lasts until the next resize of the storage.
    uint8_t *Emplacement(uint32_t n) { return stockage_.data() + static_cast<size_t>(n - 1) * static_cast<size_t>(taille_); }

    // The first part that differs decides; the sign is the one the comparison gives. An index
    // without parts answers 0.
    static int32_t Comparer(const Index &x, const uint8_t *a, const uint8_t *b)
    {
        for (const Partie &p : x.Parties) {
            int32_t r = p.Fonction(a + p.Place, b + p.Place, p.Taille);
            if (r != 0)
                return r;
        }
        return 0;
    }

    bool Fixer(int32_t statut, bool r)
    {
        statut_ = statut;
        return r;
    }

    // Loads a record into the buffer and sets the status, the common end of every positioning. On
    // failure it leaves no current record and a zero-filled buffer, so the key a caller had
    // written there is gone.
    bool Charger(uint32_t n, bool testVivant)
    {
        courant_ = n;
        // A block also holds free places, so a number within the capacity may have no record;
        // callers that take numbers from an index skip that test.
        if (n >= 1 && n <= Capacite() && (!testVivant || vivant_[n])) {
            int32_t statut = 1;
            // Must run before the copy: the status tells whether the stored key equals what the
            // buffer held until now. Without a current index the status stays 1.
            if (indexCourant_ >= 0 && Comparer(index_[static_cast<size_t>(indexCourant_)], Emplacement(n), tampon_.data()) != 0)
                statut = 2;
            std::memcpy(tampon_.data(), Emplacement(n), tampon_.size());
            return Fixer(statut, true);
        }
        courant_ = 0;
        std::fill(tampon_.begin(), tampon_.end(), 0);
        return Fixer(0, false);
    }

    // The search by halving, with the bounds that record numbers give in index 0.
    uint32_t Recherche(int i, const uint8_t *cle, uint32_t r, bool exact, bool pleine)
    {
        // Finds the first position whose pair (key, record number) is not below (cle, r), from 1
        // to nombre_ + 1. Throughout, positions up to bas are below it and positions from haut on
        // are not. With exact, meeting record r itself ends the search.
        const Index &x = index_[static_cast<size_t>(i)];
        int64_t bas = 0, haut = static_cast<int64_t>(nombre_) + 1;
        if (i == 0 && !pleine) {
            // In number order, record r has at most all the free numbers missing before it, and
            // none at best. Record 8 with 3 free numbers and 10 live ones stands between 5 and 8,
            // so the search starts with bas = 4 and haut = 8.
            bas = libres_.size() >= r ? 0 : static_cast<int64_t>(r) - static_cast<int64_t>(libres_.size()) - 1;
            haut = r <= nombre_ ? r : static_cast<int64_t>(nombre_) + 1;
        }
        while (haut > bas + 1) {
            int64_t milieu = (bas + haut) / 2;
            uint32_t e = x.Numeros[static_cast<size_t>(milieu - 1)];
            if (exact && e == r) {
                haut = milieu;
                break;
            }
            int32_t c = Comparer(x, Emplacement(e), cle);
            // Equal keys are ordered by number. With r = 0 this condition holds for every equal
            // key, which gives the first of them.
            if (c > 0 || (c == 0 && e >= r))
                haut = milieu;
            else
                bas = milieu;
        }
        return static_cast<uint32_t>(haut);
    }

    int32_t taille_;
    uint32_t parBloc_;
    std::vector<Index> index_;
    std::vector<uint8_t> tampon_;
    std::vector<uint8_t> stockage_;
    // Indexed by record number, with entry 0 unused; its size is the capacity plus one.
    std::vector<uint8_t> vivant_{0};
    // Live records in each block. Its length is the number of blocks, and its last entry is above
    // zero once a delete is done.
    std::vector<uint32_t> vivantsParBloc_;
    // Ascending, and below the highest live number; inserts take from the front, deletes trim the
    // back.
    std::vector<uint32_t> libres_;
    std::vector<uint32_t> pile_;
    // courant_ is 0 when there is no current record. position_ has a meaning only while
    // indexCourant_ names an index, and may then point at a place whose record was just deleted.
    uint32_t nombre_ = 0, courant_ = 0, position_ = 0;
    int32_t indexCourant_ = -1;
    int32_t statut_ = 0;
};

// Index 1 and index 2 must match ModeleDeFiches part for part. The table is returned by move,
// which hands over the handle, so the buffer and the key places declared in it stay valid.
TableTypee<Fiche> TableDeFiches()
{
    TableTypee<Fiche> t(2);
    t.DefinirIndex(1, 1, true);
    t.DefinirPartieCle(1, 1, &Fiche::Code, ComparaisonCardinaux);
    t.DefinirIndex(2, 2, false);
    t.DefinirPartieCle(2, 1, &Fiche::Groupe, ComparaisonCaracteres);
    t.DefinirPartieCle(2, 2, &Fiche::Nom, ComparaisonString);
    return t;
}

// Index 0 keeps its empty list of parts. The sizes are those the typed table derives from the
// fields: 4 for Code, 1 for Groupe, 8 for Nom with its length byte.
Modele ModeleDeFiches()
{
    std::vector<Modele::Index> index(3);
    index[1].Parties = {{ComparaisonCardinaux, offsetof(Fiche, Code), 4}};
    index[1].Unique = true;
    index[2].Parties = {{ComparaisonCaracteres, offsetof(Fiche, Groupe), 1},
                        {ComparaisonString, offsetof(Fiche, Nom), 8}};
    return Modele(sizeof(Fiche), std::move(index));
}

TEST(TableIndexee, ConformeAuModeleSurOperationsAleatoires)
{
    // Each step draws one operation, applies it to both tables and compares results and state. The
    // seed is fixed, so a failure at a given step comes back at the same step.
    TableTypee<Fiche> table = TableDeFiches();
    Modele modele = ModeleDeFiches();
    std::mt19937 alea(20240611);
    // n must not be 0. Adding or removing a draw shifts the whole sequence that follows.
    auto tirer = [&](uint32_t n) { return static_cast<uint32_t>(alea() % n); };
    const char *noms[] = {"", "a", "A", "ab", "AB", "b", "\xE9", "E"};

    // Writes a field into both buffers, as a caller does between operations.
    auto ecrire = [&](auto Fiche::*champ, auto valeur) {
        // The buffer is both the next seek's key and the record to store, so the two must get the
        // same value before the operation.
        table.Courant().*champ = valeur;
        reinterpret_cast<Fiche *>(modele.Tampon())->*champ = valeur;
    };
    auto ecrireNom = [&] {
        const char *nom = noms[tirer(8)];
        Nommer(table.Courant(), nom);
        Nommer(*reinterpret_cast<Fiche *>(modele.Tampon()), nom);
    };
    // Each field changes in about half of the calls; the rest keeps what the last operation left
    // in the buffer, so leftovers are compared too.
    auto brouiller = [&](uint32_t maxCode) {
        if (tirer(2))
            ecrire(&Fiche::Code, tirer(maxCode));
        if (tirer(2))
            ecrire(&Fiche::Groupe, static_cast<uint8_t>(tirer(6)));
        if (tirer(2))
            ecrireNom();
        if (tirer(2))
            ecrire(&Fiche::Valeur, static_cast<int32_t>(alea()));
    };
    auto comparerEtat = [&](const char *quoi, uint64_t etape) {
        // The status is read first and per thread; a lookup such as NumeroEn between the operation
        // and this line would replace it.
        ASSERT_EQ(StatutDerniereOperation(), modele.Statut()) << quoi << " at step " << etape;
        ASSERT_EQ(table.Numero(), modele.Courant()) << quoi << " at step " << etape;
        ASSERT_EQ(table.Nombre(), modele.Nombre()) << quoi << " at step " << etape;
        ASSERT_EQ(std::memcmp(&table.Courant(), modele.Tampon(), sizeof(Fiche)), 0) << quoi << " at step " << etape;
    };
    // Checks the storage figures, then each position in both directions: position to number and
    // number to position.
    auto comparerOrdres = [&](uint64_t etape) {
        StockageTableIndexee s = StockageTable(table.Poignee());
        ASSERT_EQ(s.Capacite, modele.Capacite()) << etape;
        ASSERT_EQ(s.NombreBlocs, modele.Blocs()) << etape;
        ASSERT_EQ(s.NombreLibres, modele.Libres()) << etape;
        for (int i = 0; i < 3; ++i) {
            const std::vector<uint32_t> attendu = modele.Ordre(i);
            for (uint32_t p = 1; p <= attendu.size(); ++p) {
                ASSERT_EQ(table.NumeroEn(p, i), attendu[p - 1]) << "index " << i << " position " << p << " at step " << etape;
                // The answer is not needed, but the call is: the engine's lookup reloads the
                // current record, drops unsaved changes and sets the status, and the model has to
                // go through the same.
                modele.NumeroEnPosition(p, i);
                ASSERT_EQ(table.PositionDe(attendu[p - 1], i), p) << "index " << i << " at step " << etape;
                modele.PositionEnregistrementDansIndex(attendu[p - 1], i);
            }
        }
        comparerEtat("order check", etape);
    };

    // The order of these names is the order of the columns of poids; NombreOperations counts them.
    enum Operation { Insertion, Modification, Suppression, AllerANumero, AllerAPos, Recherche, Parcours,
                     PositionCour, Recherches, Empilage, Depilage, NombreOperations };
    // Weights in a phase of growth and in a phase of shrinking, so that the
    // table passes a few thousand records, adds and drops blocks and chunks
    // and reuses numbers.
    const uint32_t poids[2][NombreOperations] = {{30, 8, 6, 8, 8, 10, 14, 4, 4, 4, 4},
                                                 {8, 8, 28, 8, 8, 10, 14, 4, 4, 4, 4}};
    const uint32_t maxCode = 6000;
    uint32_t plusGrand = 0;
    // Six phases of 25000 steps, growing and shrinking in turn.
    const uint64_t etapes = 150000;
    for (uint64_t etape = 0; etape < etapes; ++etape) {
        const uint32_t *p = poids[(etape / 25000) % 2];
        uint32_t choix = tirer(100);
        int op = 0;
        // Each row of weights adds up to 100. The draw walks along it: in a growth phase, 40
        // passes insertion (30, 10 left) and modification (8, 2 left) and stops at deletion, whose
        // weight is 6.
        while (choix >= p[op])
            choix -= p[op++];
        const char *quoi = "";
        switch (op) {
        case Insertion:
            quoi = "insert";
            brouiller(maxCode);
            // The code is drawn again in any case: the buffer often still holds the current
            // record, whose code would be refused as taken.
            ecrire(&Fiche::Code, tirer(maxCode));
            ASSERT_EQ(static_cast<bool>(table.Inserer()), modele.Inserer()) << etape;
            break;
        case Modification:
            quoi = "update";
            brouiller(maxCode);
            // There may be no current record at this point, and the new code may belong to another
            // record, so -4 and -5 come up here as well as 0.
            ASSERT_EQ(static_cast<bool>(table.Modifier()), modele.Modifier()) << etape;
            break;
        case Suppression:
            quoi = "delete";
            // Three times in four a random record is made current first, through any of the three
            // indexes; otherwise the delete meets whatever is current, or nothing.
            if (tirer(4) != 0) {
                // The lower limit of 1 keeps the draw valid on an empty table, where position 1
                // then fails on both sides.
                uint32_t pos = 1 + tirer(std::max(1u, modele.Nombre()));
                int i = static_cast<int>(tirer(3));
                table.AllerAPosition(i, pos);
                modele.AllerAPosition(i, pos);
            }
            ASSERT_EQ(static_cast<bool>(table.Supprimer()), modele.Supprimer()) << etape;
            break;
        case AllerANumero: {
            quoi = "go to number";
            // Live and free numbers together end at the highest live one, so the draw covers 0,
            // the free numbers and three numbers beyond the end.
            uint32_t n = tirer(modele.Nombre() + modele.Libres() + 4);
            ASSERT_EQ(static_cast<bool>(table.AllerA(n)), modele.AllerAEnregistrement(n)) << etape;
            break;
        }
        case AllerAPos: {
            quoi = "go to position";
            int i = static_cast<int>(tirer(3));
            // From 0 to two past the last position, so both ends of the valid range are crossed.
            uint32_t pos = tirer(modele.Nombre() + 3);
            ASSERT_EQ(static_cast<bool>(table.AllerAPosition(i, pos)), modele.AllerAPosition(i, pos)) << etape;
            break;
        }
        case Recherche: {
            quoi = "seek";
            // One seek in ten goes to index 0, which has no key and must answer position 0.
            int i = tirer(10) == 0 ? 0 : 1 + static_cast<int>(tirer(2));
            // Stored codes stay below 6000, so a code from 6000 to 6049 lies past every key of
            // index 1 and gives the count plus one.
            brouiller(maxCode + 50);
            ResultatRecherche r = table.Chercher(i);
            ASSERT_EQ(r.Position, modele.Chercher(i)) << etape;
            ASSERT_EQ(r.Statut, modele.Statut()) << etape;
            break;
        }
        case Parcours: {
            quoi = "walk";
            int i = static_cast<int>(tirer(3));
            ResultatTable r;
            bool attendu;
            // First and last get one chance in six each, next and previous two each, so that walks
            // run over several records and around the ends.
            switch (tirer(6)) {
            case 0: r = table.Premier(i); attendu = modele.AllerAPosition(i, 1); break;
            case 1: r = table.Dernier(i); attendu = modele.AllerAPosition(i, modele.Nombre()); break;
            case 2: case 3: r = table.Suivant(i); attendu = modele.Suivant(i); break;
            default: r = table.Precedent(i); attendu = modele.Precedent(i); break;
            }
            ASSERT_EQ(r.Reussi, attendu) << etape;
            ASSERT_EQ(r.Statut, modele.Statut()) << etape;
            break;
        }
        case PositionCour: {
            quoi = "current position";
            int i = static_cast<int>(tirer(3));
            ASSERT_EQ(table.Position(i), modele.PositionCourante(i)) << etape;
            break;
        }
        case Recherches: {
            quoi = "position lookups";
            int i = static_cast<int>(tirer(4)); // 3 is outside the table
            // The lookups must drop these unsaved changes and reload the stored record, except for
            // index 3, where both sides return without touching the buffer.
            brouiller(maxCode);
            uint32_t n = tirer(modele.Nombre() + modele.Libres() + 3);
            ASSERT_EQ(table.PositionDe(n, i), modele.PositionEnregistrementDansIndex(n, i)) << etape;
            uint32_t pos = tirer(modele.Nombre() + 3);
            ASSERT_EQ(table.NumeroEn(pos, i), modele.NumeroEnPosition(pos, i)) << etape;
            break;
        }
        case Empilage:
            quoi = "push position";
            table.EmpilerPosition();
            modele.Empiler();
            break;
        default:
            quoi = "pop position";
            // A successful restore replaces these values; on an empty stack they must still be
            // there afterwards.
            brouiller(maxCode);
            ASSERT_EQ(static_cast<bool>(table.DepilerPosition()), modele.Depiler()) << etape;
            break;
        }
        comparerEtat(quoi, etape);
        plusGrand = std::max(plusGrand, modele.Nombre());
        // The full check reads each position of the three indexes, so it runs once every 5000
        // steps only.
        if (etape % 5000 == 4999)
            comparerOrdres(etape);
    }
    comparerOrdres(etapes);
    // The run went through several chunks of an index and several blocks.
    EXPECT_GT(plusGrand, 3000u);
}

// Every index order, every record and the storage figures of the table
// against the model's.
void ComparerAuModele(TableTypee<Fiche> &table, Modele &modele, const char *quoi)
{
    // Changes the current record of both tables, and the reading by number leaves them on none.
    // Storage figures come first, since they say at once whether blocks or free numbers went
    // apart.
    SCOPED_TRACE(quoi);
    StockageTableIndexee s = StockageTable(table.Poignee());
    EXPECT_EQ(s.Capacite, modele.Capacite());
    EXPECT_EQ(s.NombreBlocs, modele.Blocs());
    EXPECT_EQ(s.NombreLibres, modele.Libres());
    ASSERT_EQ(table.Nombre(), modele.Nombre());
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint32_t> attendu = modele.Ordre(i);
        for (uint32_t p = 1; p <= attendu.size(); ++p)
            ASSERT_EQ(table.NumeroEn(p, i), attendu[p - 1]) << "index " << i << " position " << p;
    }
    // Goes one past the highest number. Free numbers and that last one must fail on both sides
    // with a zero-filled buffer.
    for (uint32_t n = 1; n <= modele.Nombre() + modele.Libres() + 1; ++n) {
        ASSERT_EQ(static_cast<bool>(table.AllerA(n)), modele.AllerAEnregistrement(n)) << n;
        ASSERT_EQ(std::memcmp(&table.Courant(), modele.Tampon(), sizeof(Fiche)), 0) << n;
    }
}

// Records inserted in the order of their keys, as a base is read, take the
// appending path; out of order, equal or refused ones the search: either
// way the table is exactly the model's, across several blocks and chunks.
TEST(TableIndexee, AjoutsDansLOrdreDesClesEtHorsDeLOrdre)
{
    // Nearly three blocks of 1024 records, so a record is appended across block edges as well.
    constexpr uint32_t Nombre = 3000;
    std::mt19937 alea(5);
    const char *noms[] = {"a", "B", "c", "\xE9", "e"};
    struct Scenario {
        const char *nom;
        // The record to insert at step i (from 0), the previous one given.
        std::function<void(uint32_t i, const Fiche &precedente, Fiche &f)> remplir;
        // Makes the numbers given to new records fall in the middle while their keys go to the
        // end.
        bool supprimerAvant = false; // free numbers in the middle first
    };
    const Scenario scenarios[] = {
        {"every key ascending, equal keys in index 2",
         [](uint32_t i, const Fiche &, Fiche &f) {
             // Codes rise one by one; groups change every 700 records, so index 2 holds long runs
             // of equal keys in which each new record must come last.
             f.Code = 10 + i;
             f.Groupe = static_cast<uint8_t>(i / 700);
             Nommer(f, "a");
         }},
        {"ascending codes with records out of order and duplicates",
         [&](uint32_t i, const Fiche &precedente, Fiche &f) {
             // One record in eleven repeats the code before it and is refused: at i = 5 it takes
             // 9, the code of i = 4. One in seven draws a code between 0 and 2 * i, out of order
             // and sometimes taken. The others rise by two: 1, 3, 5.
             f.Code = i % 11 == 5 ? precedente.Code : i % 7 == 3 ? static_cast<uint32_t>(alea() % (2 * i + 1))
                                                                   : 2 * i + 1;
             f.Groupe = static_cast<uint8_t>(alea() % 4);
             Nommer(f, noms[alea() % 5]);
         }},
        {"descending keys", [](uint32_t i, const Fiche &, Fiche &f) {
             // Each new code goes to the front of index 1. In index 2 twenty records share a
             // group, which falls from 200 to 51 over the load, so new ones go after their equals
             // but before the older groups.
             f.Code = 100000 - i;
             f.Groupe = static_cast<uint8_t>(200 - i / 20);
             Nommer(f, "z");
         }},
        {"ascending keys over free numbers",
         [](uint32_t i, const Fiche &, Fiche &f) {
             // Codes lie above the 2500 stored beforehand. "b" and "B" are equal in index 2, so
             // the reused numbers alone decide the order there.
             f.Code = 50000 + i;
             f.Groupe = 9;
             Nommer(f, i % 2 ? "b" : "B");
         },
         true},
    };
    for (const Scenario &sc : scenarios) {
        SCOPED_TRACE(sc.nom);
        TableTypee<Fiche> table = TableDeFiches();
        Modele modele = ModeleDeFiches();
        auto inserer = [&](const Fiche &f) {
            // The whole record goes into both buffers, so nothing of the previous one remains in
            // the key or the data.
            table.Courant() = f;
            std::memcpy(modele.Tampon(), &f, sizeof f);
            const ResultatTable r = table.Inserer();
            ASSERT_EQ(r.Reussi, modele.Inserer());
            ASSERT_EQ(r.Statut, modele.Statut());
            ASSERT_EQ(table.Numero(), modele.Courant());
        };
        if (sc.supprimerAvant) {
            // Codes 1 to 2500 under numbers 1 to 2500; the deletes that follow free 701 numbers,
            // 300 to 2400 by threes. The 3000 inserts fill those first, then go on from 2501.
            for (uint32_t i = 0; i < 2500; ++i) {
                Fiche f{};
                f.Code = 1 + i;
                inserer(f);
            }
            for (uint32_t n = 300; n <= 2400; n += 3) {
                table.AllerA(n);
                modele.AllerAEnregistrement(n);
                ASSERT_EQ(static_cast<bool>(table.Supprimer()), modele.Supprimer());
            }
        }
        Fiche precedente{};
        for (uint32_t i = 0; i < Nombre; ++i) {
            Fiche f{};
            f.Valeur = static_cast<int32_t>(i);
            sc.remplir(i, precedente, f);
            inserer(f);
            // Kept even when the record was refused: its code is held by an earlier record, so a
            // repeat of it is refused again.
            precedente = f;
        }
        ComparerAuModele(table, modele, "after the inserts");
        // A table that grew by appending behaves like any other afterwards.
        for (uint32_t n = 1; n < modele.Nombre(); n += 5) {
            table.AllerA(n);
            modele.AllerAEnregistrement(n);
            // The limit of the loop falls with each delete: from 3000 records it makes 500
            // deletes, the last one of number 2496.
            ASSERT_EQ(static_cast<bool>(table.Supprimer()), modele.Supprimer());
        }
        Fiche f{};
        // In the first scenario codes start at 10, so 3 is new and takes number 1, the lowest
        // freed. In the last one record 3 still holds it and the insert is refused. The model
        // tells which applies.
        f.Code = 3;
        inserer(f);
        ComparerAuModele(table, modele, "after deletions");
    }
}

// Each usual comparison, alone and in keys of several parts (some longer
// than the sort's prefix), with many equal values and the edges of each
// kind (sign bits, -0 and 0, infinities, texts equal but for case or
// accent, one the start of the other): the bulk load sorts as the inserts
// one by one order.
TEST(TableIndexee, UnChargementEnBlocTrieChaqueComparaisonCommeLesAjouts)
{
    // Identifies the record in a debugger or a message; no index uses it.
    struct Valeurs {
        uint32_t Numero;
        uint32_t Cardinal;
        int32_t Entier;
        uint8_t Booleen;
        uint8_t Octets[3];
        double Date;
        char Texte[6]; // string[5]
        // Long records: a large table's build reads each once for all its indexes.
        uint8_t Remplissage[40];
    };
    // Binds a field and its comparison now, and the table, index and part number later. Fields of
    // different types thus fit in one list, which both tables are built from.
    auto partie = [](auto champ, FonctionComparaison comparaison) {
        return [=](TableTypee<Valeurs> &t, int32_t index, int32_t numero) {
            t.DefinirPartieCle(index, numero, champ, comparaison);
        };
    };
    // The place in the outer list plus one is the index number, the place in an inner list plus
    // one the part number: adding a line adds an index to the test.
    const std::vector<std::vector<std::function<void(TableTypee<Valeurs> &, int32_t, int32_t)>>> index = {
        {partie(&Valeurs::Cardinal, ComparaisonCardinaux)},
        {partie(&Valeurs::Cardinal, ComparaisonCardinauxInverses)},
        {partie(&Valeurs::Entier, ComparaisonEntiers)},
        {partie(&Valeurs::Booleen, ComparaisonBooleensInverses), partie(&Valeurs::Octets, ComparaisonCaracteres)},
        {partie(&Valeurs::Date, ComparaisonDates)},
        {partie(&Valeurs::Date, ComparaisonDatesInverses), partie(&Valeurs::Texte, ComparaisonString)},
        {partie(&Valeurs::Texte, ComparaisonStringAvecMajuscules), partie(&Valeurs::Entier, ComparaisonEntiersLongs)},
        {partie(&Valeurs::Booleen, ComparaisonBooleens), partie(&Valeurs::Cardinal, ComparaisonCardinaux),
         partie(&Valeurs::Entier, ComparaisonEntiers)},
        {partie(&Valeurs::Octets, ComparaisonCaracteres), partie(&Valeurs::Texte, ComparaisonString),
         partie(&Valeurs::Date, ComparaisonDoubles)},
    };
    auto creer = [&] {
        TableTypee<Valeurs> t(static_cast<int32_t>(index.size()));
        for (size_t i = 0; i < index.size(); ++i) {
            // No index is unique, so no record is dropped and both tables give the same numbers to
            // the same records.
            t.DefinirIndex(static_cast<int32_t>(i + 1), static_cast<int32_t>(index[i].size()), false);
            for (size_t k = 0; k < index[i].size(); ++k)
                index[i][k](t, static_cast<int32_t>(i + 1), static_cast<int32_t>(k + 1));
        }
        return t;
    };
    // The limits around the sign bit tell an unsigned order from a signed one: 0x80000000 must
    // come after 0x7FFFFFFF.
    const uint32_t cardinaux[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 256};
    const int32_t entiers[] = {0, -1, 1, INT32_MIN, INT32_MAX, 65536};
    const uint8_t octets[] = {0, 1, 0x7F, 0x80, 0xFF};
    // 0.0 and -0.0 are equal as numbers but differ in their bytes; a sort on raw bytes would part
    // records that must stay in number order.
    const double dates[] = {0.0, -0.0, -1.5, 1.5, 1e300, -1e300, 45000.25, 45000.5,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::denorm_min()};
    // At most five bytes, to fit after the length byte. "\xE0" and "b" are two literals because a
    // hexadecimal escape would take the b as another digit. The last text is "a" followed by a
    // zero byte, with length 2, so only the length tells where it ends.
    const std::string textes[] = {"",   "a",  "A",  "ab",    "aB",    "\xE9",         "e",
                                  "E",  "\x01", "zz", "abcde", "abcdE", "\xE0" "b", std::string("a\0", 2)};
    // A few records, and enough for the sort on the prefixes' bytes and the
    // work zone of a large table, with the count told beforehand.
    const struct {
        uint32_t nombre;
        uint32_t annonces;
    } cas[] = {{1500, 0}, {20000, 20000}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nombre);
        TableTypee<Valeurs> unParUn = creer(), enBloc = creer();
        CommencerAjoutEnBloc(enBloc.Poignee(), c.annonces);
        // Few distinct values per field and many records give long runs of equal keys, where a
        // sort that lost the number order would show.
        std::mt19937 alea(17);
        for (uint32_t i = 0; i < c.nombre; ++i) {
            Valeurs v{};
            v.Numero = i;
            v.Cardinal = cardinaux[alea() % std::size(cardinaux)];
            v.Entier = entiers[alea() % std::size(entiers)];
            // Any of the five bytes, not just 0 and 1, so the Boolean comparisons also meet values
            // such as 0x80.
            v.Booleen = octets[alea() % std::size(octets)];
            for (uint8_t &o : v.Octets)
                o = octets[alea() % std::size(octets)];
            v.Date = dates[alea() % std::size(dates)];
            const std::string &texte = textes[alea() % std::size(textes)];
            v.Texte[0] = static_cast<char>(texte.size());
            std::memcpy(v.Texte + 1, texte.data(), texte.size());
            // Both buffers get the same record before each insert; the bulk table only stores it
            // and sorts at the end.
            unParUn.Courant() = v;
            ASSERT_TRUE(unParUn.Inserer());
            enBloc.Courant() = v;
            ASSERT_TRUE(enBloc.Inserer());
        }
        EXPECT_TRUE(TerminerAjoutEnBloc(enBloc.Poignee()).empty());
        for (int32_t i = 1; i <= static_cast<int32_t>(index.size()); ++i)
            for (uint32_t p = 1; p <= unParUn.Nombre(); ++p)
                ASSERT_EQ(enBloc.NumeroEn(p, i), unParUn.NumeroEn(p, i)) << "index " << i << " position " << p;
    }
}

// A unique key of numbers longer than the sort's prefix, in a large table
// loaded out of order: keys that share their first bytes are all kept, and
// a key loaded twice drops its later record, as the inserts one by one do.
TEST(TableIndexee, UnChargementEnBlocTrouveLesClesUniquesEnDouble)
{
    // A key of nine bytes in three fields. Drapeau is the same everywhere and Groupe has seven
    // values, so Rang at the end is what tells most keys apart.
    struct Cle {
        uint32_t Numero;
        uint8_t Drapeau;
        uint32_t Groupe;
        int32_t Rang;
    };
    const struct {
        const char *quoi;
        // Place in cles of the key that is copied to a later place; 0 stands for no copy.
        uint32_t doubleDe; // 0: every key differs
    } cas[] = {{"every key differs", 0}, {"one key twice", 301}};
    constexpr uint32_t Nombre = 20000;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        auto creer = [] {
            TableTypee<Cle> t(1);
            t.DefinirIndex(1, 3, true);
            t.DefinirPartieCle(1, 1, &Cle::Drapeau, ComparaisonBooleens);
            t.DefinirPartieCle(1, 2, &Cle::Groupe, ComparaisonCardinaux);
            t.DefinirPartieCle(1, 3, &Cle::Rang, ComparaisonEntiers);
            return t;
        };
        // Keys that differ only in their last bytes, in random order.
        std::vector<Cle> cles(Nombre);
        for (uint32_t i = 0; i < Nombre; ++i)
            cles[i] = {i, 0, i % 7, static_cast<int32_t>(i) - 9000};
        // Mixed with a fixed seed, so that the load is out of order but the same on each run.
        std::shuffle(cles.begin(), cles.end(), std::mt19937(5));
        if (c.doubleDe != 0)
            cles[Nombre - 100] = cles[c.doubleDe];
        TableTypee<Cle> unParUn = creer(), enBloc = creer();
        std::vector<uint32_t> refuses;
        // The number of records is told beforehand, as a caller who knows it would do.
        CommencerAjoutEnBloc(enBloc.Poignee(), Nombre);
        for (uint32_t i = 0; i < Nombre; ++i) {
            unParUn.Courant() = cles[i];
            // The single insert refuses a taken key at once, and its rank from 1 is noted. With
            // the copy at place 19900 of the key at 301, that is rank 19901, and rank 302 is kept.
            if (!unParUn.Inserer())
                refuses.push_back(i + 1);
            enBloc.Courant() = cles[i];
            // Accepted even when the key is taken: a bulk insert touches no index, so the
            // duplicate is found only when the load ends.
            ASSERT_TRUE(enBloc.Inserer());
        }
        EXPECT_EQ(refuses.size(), c.doubleDe != 0 ? 1u : 0u);
        EXPECT_EQ(TerminerAjoutEnBloc(enBloc.Poignee()), refuses);
        // Records after the dropped one must have moved down a number, as if it had never been
        // stored; otherwise the orders below would differ.
        ASSERT_EQ(enBloc.Nombre(), unParUn.Nombre());
        for (uint32_t p = 1; p <= unParUn.Nombre(); ++p)
            ASSERT_EQ(enBloc.NumeroEn(p, 1), unParUn.NumeroEn(p, 1)) << "position " << p;
    }
}

// Scrambled keys (each block scrambled afresh, so equal texts have unequal
// bytes) are sorted on their texts as the inserts one by one compare them:
// logins in the collation with case, passwords byte by byte; with a unique
// login index, the later records of a login are dropped.
TEST(TableIndexee, UnChargementEnBlocTrieLesClesBrouilleesCommeLesAjouts)
{
    // Both keys are held in scrambled form, so only their own comparison functions can order them;
    // Numero says which input record a stored one came from.
    struct Compte {
        uint32_t Numero;
        BlocTexte36 Login;
        BlocMotDePasse MotDePasse;
    };
    const char *logins[] = {"dupont", "Dupont", "DUPONT", "\xE9mile", "emile", "Emile", "zo\xEB", "a", ""};
    const char *motsDePasse[] = {"secret", "Secret", "secret1", "\xFF", "abc", "", "0123456789AB"};
    std::mt19937 alea(3);
    std::vector<Compte> comptes(400);
    for (uint32_t i = 0; i < comptes.size(); ++i) {
        comptes[i].Numero = i;
        // One record in four has a bare login, the others a number from 0 to 59 after it. Among
        // 100 bare logins drawn from nine, repeats are certain, so the unique index has records to
        // drop.
        comptes[i].Login = BrouillerTexte36(std::string(logins[alea() % std::size(logins)]) +
                                            (i % 4 == 0 ? "" : std::to_string(alea() % 60)));
        comptes[i].MotDePasse = BrouillerMotDePasse(motsDePasse[alea() % std::size(motsDePasse)]);
    }
    // The same accounts are loaded twice, first with repeated logins allowed, then with the later
    // ones dropped.
    for (bool loginUnique : {false, true}) {
        SCOPED_TRACE(loginUnique ? "unique logins" : "logins in any number");
        auto creer = [&] {
            TableTypee<Compte> t(2);
            t.DefinirIndex(1, 1, loginUnique);
            t.DefinirPartieCle(1, 1, &Compte::Login, ComparerTextes36Brouilles);
            t.DefinirIndex(2, 1, false);
            t.DefinirPartieCle(2, 1, &Compte::MotDePasse, ComparerMotsDePasseBrouilles);
            return t;
        };
        TableTypee<Compte> unParUn = creer(), enBloc = creer();
        std::vector<uint32_t> refuses;
        CommencerAjoutEnBloc(enBloc.Poignee());
        for (uint32_t i = 0; i < comptes.size(); ++i) {
            unParUn.Courant() = comptes[i];
            if (!unParUn.Inserer())
                refuses.push_back(i + 1);
            enBloc.Courant() = comptes[i];
            ASSERT_TRUE(enBloc.Inserer());
        }
        // Guards the test itself: refusals must occur when logins are unique and must not
        // otherwise.
        EXPECT_EQ(refuses.empty(), !loginUnique);
        EXPECT_EQ(TerminerAjoutEnBloc(enBloc.Poignee()), refuses);
        ASSERT_EQ(enBloc.Nombre(), unParUn.Nombre());
        // Index 0 is included, which checks that the numbers left after the drops run on without a
        // gap.
        for (int index = 0; index <= 2; ++index)
            for (uint32_t p = 1; p <= unParUn.Nombre(); ++p)
                ASSERT_EQ(enBloc.NumeroEn(p, index), unParUn.NumeroEn(p, index))
                    << "index " << index << " position " << p;
        for (uint32_t n = 1; n <= unParUn.Nombre(); ++n) {
            ASSERT_TRUE(enBloc.AllerA(n) && unParUn.AllerA(n));
            // The orders above compare numbers only; this checks that the same input record is
            // behind each number.
            EXPECT_EQ(enBloc.Courant().Numero, unParUn.Courant().Numero);
        }
    }
}

// ---------------------------------------------------------------------------
// The behaviours callers rely on, each from a table holding records 1 to 5:
//   number  1     2     3     4     5
//   Code    10    20    30    40    50
//   Groupe  1     2     1     2     1
//   Nom     "b"   "a"   "a"   "c"   "A"

struct Cinq {
    // A new instance for each scenario, with record 5 current and its values in the buffer once
    // the constructor is done.
    TableTypee<Fiche> t = TableDeFiches();
    Cinq()
    {
        const uint8_t groupes[] = {1, 2, 1, 2, 1};
        const char *noms[] = {"b", "a", "a", "c", "A"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Inserer(static_cast<uint32_t>(10 * (i + 1)), groupes[i], noms[i]).Statut, 1);
    }
    // Clears the buffer first, so that no field of the previous record enters the new one; Valeur
    // stays 0.
    ResultatTable Inserer(uint32_t code, uint8_t groupe, const char *nom)
    {
        t.Courant() = Fiche{};
        t.Courant().Code = code;
        t.Courant().Groupe = groupe;
        Nommer(t.Courant(), nom);
        return t.Inserer();
    }
    // Record numbers in the order of the index.
    std::vector<uint32_t> Ordre(int index)
    {
        std::vector<uint32_t> v;
        for (uint32_t p = 1; p <= t.Nombre(); ++p)
            v.push_back(t.NumeroEn(p, index));
        return v;
    }
    // Statuses 1 and 2 both mean a record was reached; 0 ends the walk. The current record is then
    // gone and the buffer zero-filled, unlike after Ordre.
    std::vector<uint32_t> Parcours(int index)
    {
        std::vector<uint32_t> v;
        for (ResultatTable r = t.Premier(index); r.Statut > 0; r = t.Suivant(index))
            v.push_back(t.Numero());
        return v;
    }
    bool Vide() { return TamponVide(t.Poignee(), sizeof(Fiche)); }
};

using V = std::vector<uint32_t>;

// A bulk load gives the table that inserts one by one give: the same
// numbers, index orders (equal keys in number order) and records, the
// records whose unique key was taken dropped (named by their rank), also
// when an operation in the middle of the load needs the indexes.
TEST(TableIndexee, UnChargementEnBlocDonneLaTableDesAjoutsUnParUn)
{
    constexpr uint32_t Nombre = 3000;
    const char *noms[] = {"a", "B", "c", "\xE9", "e", "A", "E"};
    struct Scenario {
        const char *nom;
        std::function<void(uint32_t i, std::mt19937 &alea, Fiche &f)> remplir;
        // The seek forces the indexes to be built in the middle of the load, and from there on the
        // inserts are ordinary ones.
        uint32_t chercherApres = 0; // a seek after that many records (0: none)
    };
    const Scenario scenarios[] = {
        {"keys in order", [](uint32_t i, std::mt19937 &, Fiche &f) {
             f.Code = 10 + i;
             f.Groupe = static_cast<uint8_t>(i / 700);
             Nommer(f, "a");
         }},
        {"keys at random, equal names under the collation",
         [&](uint32_t, std::mt19937 &alea, Fiche &f) {
             // Codes over the whole 32-bit range, and names of which several are equal under the
             // collation.
             f.Code = static_cast<uint32_t>(alea());
             f.Groupe = static_cast<uint8_t>(alea() % 3);
             Nommer(f, noms[alea() % 7]);
         }},
        {"unique codes taken again, some by several later records",
         [&](uint32_t i, std::mt19937 &alea, Fiche &f) {
             // One record in five draws a code from 0 to i, which is often a multiple of three
             // stored before; the others use 3 * i.
             f.Code = i % 5 == 0 ? static_cast<uint32_t>(alea() % (i + 1)) : 3 * i;
             f.Groupe = static_cast<uint8_t>(alea() % 4);
             Nommer(f, noms[alea() % 7]);
         }},
        {"a seek in the middle of a load with taken codes",
         [&](uint32_t, std::mt19937 &alea, Fiche &f) {
             // 3000 draws among 4000 codes: many are taken, both before and after the seek. Groupe
             // stays 0, so names alone order index 2.
             f.Code = static_cast<uint32_t>(alea() % 4000);
             Nommer(f, noms[alea() % 7]);
         },
         1200},
    };
    for (const Scenario &sc : scenarios) {
        SCOPED_TRACE(sc.nom);
        TableTypee<Fiche> table = TableDeFiches();
        Modele modele = ModeleDeFiches();
        std::mt19937 alea(11);
        std::vector<uint32_t> rangsRefuses;
        bool enBloc = true;
        CommencerAjoutEnBloc(table.Poignee());
        for (uint32_t i = 0; i < Nombre; ++i) {
            Fiche f{};
            f.Valeur = static_cast<int32_t>(i);
            sc.remplir(i, alea, f);
            table.Courant() = f;
            std::memcpy(modele.Tampon(), &f, sizeof f);
            // The model always refuses at once. While the load is in bulk, the table accepts the
            // record and the refusal is noted as a rank, to be compared at the end.
            const bool accepte = modele.Inserer();
            const ResultatTable r = table.Inserer();
            if (enBloc) {
                ASSERT_TRUE(r.Reussi);
                if (!accepte)
                    rangsRefuses.push_back(i + 1);
            } else {
                ASSERT_EQ(r.Reussi, accepte);
                ASSERT_EQ(table.Numero(), modele.Courant());
            }
            if (i + 1 == sc.chercherApres) {
                table.Courant() = Fiche{};
                table.Courant().Code = 77;
                // The seek takes its key from the buffer, so the model must hold the same one.
                std::memcpy(modele.Tampon(), &table.Courant(), sizeof(Fiche));
                // The position already counts without the dropped records: the build has to drop
                // them before the seek can answer.
                EXPECT_EQ(table.Chercher(1).Position, modele.Chercher(1));
                EXPECT_EQ(table.Numero(), modele.Courant());
                // From here a taken code is refused by the insert itself and must not appear among
                // the ranks.
                enBloc = false;
            }
        }
        const int32_t statut = StatutDerniereOperation();
        // Ranks count the records offered in bulk, from 1. The list is also right when the build
        // was made earlier, by the seek.
        EXPECT_EQ(TerminerAjoutEnBloc(table.Poignee()), rangsRefuses);
        EXPECT_EQ(StatutDerniereOperation(), statut);
        ComparerAuModele(table, modele, "after the load");
        // Scenarios whose name contains "taken" must have dropped records; a renamed scenario
        // gains or loses this check.
        if (std::string(sc.nom).find("taken") != std::string::npos) {
            EXPECT_FALSE(rangsRefuses.empty()) << "the scenario drops records";
        }
        // Later inserts take the ordinary path: a taken code is refused at once.
        table.AllerA(modele.Nombre());
        // The numbers run without gaps, so the last one is the count and its record exists.
        const uint32_t pris = table.Courant().Code;
        table.Courant() = Fiche{};
        table.Courant().Code = pris;
        EXPECT_EQ(table.Inserer().Statut, -2);
    }

    // A table that holds records, or has a maximum, is loaded one by one.
    Cinq cinq;
    CommencerAjoutEnBloc(cinq.t.Poignee());
    // Code 10 belongs to record 1. The refusal comes at once, which shows that no bulk load has
    // begun on a table with records.
    EXPECT_EQ(cinq.Inserer(10, 0, "x").Statut, -2);
    EXPECT_EQ(cinq.Inserer(5, 3, "a").Statut, 1);
    EXPECT_EQ(cinq.Ordre(1), (V{6, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(TerminerAjoutEnBloc(cinq.t.Poignee()).empty());
    TableTypee<Entier> petite(0, 2);
    CommencerAjoutEnBloc(petite.Poignee());
    // Two identical empty records are accepted, as the table has no index besides 0; the third
    // meets the maximum.
    EXPECT_EQ(petite.Inserer().Statut, 1);
    EXPECT_EQ(petite.Inserer().Statut, 1);
    EXPECT_EQ(petite.Inserer().Statut, -1);
}


TEST(TableIndexee, CasLimites)
{
    // Each scenario gets its own five records, so an order or a number in one does not depend on
    // those before it.
    const struct {
        const char *nom;
        std::function<void(Cinq &)> scenario;
    } cas[] = {
        {"a deleted number is given again",
         [](Cinq &c) {
             c.t.AllerA(3);
             EXPECT_EQ(c.t.Supprimer().Statut, 0);
             EXPECT_EQ(c.Inserer(60, 0, "z").Statut, 1);
             EXPECT_EQ(c.t.Numero(), 3u);
             EXPECT_EQ(c.Ordre(0), (V{1, 2, 3, 4, 5}));
         }},
        {"deleting 3, 5 then 4 drops the free numbers above the new highest",
         [](Cinq &c) {
             for (uint32_t n : {3u, 5u}) {
                 c.t.AllerA(n);
                 c.t.Supprimer();
             }
             // Deleting 3 frees it; deleting 5, the highest, leaves 4 as the highest, so 3 is
             // still below it and stays free.
             EXPECT_EQ(StockageTable(c.t.Poignee()).NombreLibres, 1u);
             c.t.AllerA(4);
             c.t.Supprimer();
             EXPECT_EQ(StockageTable(c.t.Poignee()).NombreLibres, 0u);
             EXPECT_EQ(c.t.Nombre(), 2u);
             EXPECT_EQ(c.Ordre(0), (V{1, 2}));
             c.Inserer(60, 0, "z");
             // Two records are left and no free number, so the next is 2 + 1.
             EXPECT_EQ(c.t.Numero(), 3u);
         }},
        {"equal keys go in number order; a reused low number comes first",
         [](Cinq &c) {
             EXPECT_EQ(c.Ordre(2), (V{3, 5, 1, 2, 4})); // (1,a) (1,A) (1,b) (2,a) (2,c)
             c.t.AllerA(1);
             c.t.Supprimer();
             // Number 1 was (1,b), third in the order. Its new key equals those of 3 and 5, and
             // its lower number puts it before them.
             c.Inserer(60, 1, "A");
             EXPECT_EQ(c.t.Numero(), 1u);
             EXPECT_EQ(c.Ordre(2), (V{1, 3, 5, 2, 4}));
         }},
        {"seek on an existing key lands on its first record, status 1",
         [](Cinq &c) {
             c.t.Courant() = Fiche{};
             // Code is 0 here and plays no part: the seek reads only the key parts of index 2, and
             // the record found then fills the buffer.
             c.t.Courant().Groupe = 1;
             Nommer(c.t.Courant(), "A");
             ResultatRecherche r = c.t.Chercher(2);
             EXPECT_EQ(r.Position, 1u);
             EXPECT_EQ(r.Statut, 1);
             EXPECT_EQ(StatutDerniereOperation(), 1);
             EXPECT_EQ(c.t.Numero(), 3u);
             EXPECT_EQ(c.t.Courant().Code, 30u);
         }},
        {"seek between two keys lands on the next one, status 2",
         [](Cinq &c) {
             // Only the code of the buffer changes; 35 falls between record 3 (30) and record 4
             // (40), so the seek stops on 40, whose key differs.
             c.t.Courant().Code = 35;
             ResultatRecherche r = c.t.Chercher(1);
             EXPECT_EQ(r.Position, 4u);
             EXPECT_EQ(r.Statut, 2);
             EXPECT_EQ(c.t.Numero(), 4u);
             EXPECT_EQ(c.t.Courant().Code, 40u);
         }},
        {"seek past every key: count + 1, status 0, zero-filled buffer",
         [](Cinq &c) {
             c.t.Courant().Code = 99;
             ResultatRecherche r = c.t.Chercher(1);
             EXPECT_EQ(r.Position, 6u);
             EXPECT_EQ(r.Statut, 0);
             EXPECT_EQ(c.t.Numero(), 0u);
             EXPECT_TRUE(c.Vide());
         }},
        {"index 0 has no key: a seek there finds nothing",
         [](Cinq &c) {
             c.t.Courant().Code = 10;
             ResultatRecherche r = c.t.Chercher(0);
             EXPECT_EQ(r.Position, 0u);
             EXPECT_EQ(r.Statut, 0);
             EXPECT_TRUE(c.Vide());
         }},
        {"next after the last: status 0, then the walk starts again",
         [](Cinq &c) {
             c.t.Dernier(1);
             // Leaves position 0 in index 1, from which the next call goes to position 1; its code
             // 10 differs from the 0 of the emptied buffer.
             EXPECT_EQ(c.t.Suivant(1).Statut, 0);
             EXPECT_EQ(c.t.Numero(), 0u);
             EXPECT_TRUE(c.Vide());
             EXPECT_EQ(c.t.Suivant(1).Statut, 2); // on another key than the empty buffer's
             EXPECT_EQ(c.t.Numero(), 1u);
         }},
        {"previous before the first: status 0, then the last",
         [](Cinq &c) {
             c.t.Premier(2);
             EXPECT_EQ(c.t.Precedent(2).Statut, 0);
             EXPECT_EQ(c.t.Numero(), 0u);
             // From position 0 the step back goes to position 5, the count, where record 4 with
             // (2,c) stands.
             c.t.Precedent(2);
             EXPECT_EQ(c.t.Numero(), 4u);
         }},
        {"a walk keeps its position through a delete and skips the follower",
         [](Cinq &c) {
             V vus;
             for (ResultatTable r = c.t.Premier(1); r.Statut > 0; r = c.t.Suivant(1)) {
                 vus.push_back(c.t.Numero());
                 if (c.t.Numero() == 2) {
                     // The delete happens at position 2. Record 3 moves into that place, and the
                     // walk goes on to position 3, now record 4.
                     EXPECT_EQ(c.t.Supprimer().Statut, 0);
                 }
             }
             EXPECT_EQ(vus, (V{1, 2, 4, 5}));
             EXPECT_EQ(c.Parcours(1), (V{1, 3, 4, 5}));
         }},
        {"walks in index 0 follow the numbers; walk statuses against the buffer",
         [](Cinq &c) {
             EXPECT_EQ(c.Parcours(0), (V{1, 2, 3, 4, 5}));
             c.t.AllerAPosition(2, 1); // (1,a)
             EXPECT_EQ(c.t.Suivant(2).Statut, 1); // (1,A): equal without regard to case
             EXPECT_EQ(c.t.Suivant(2).Statut, 2); // (1,b)
         }},
        {"a unique key already there: -2 and nothing changes",
         [](Cinq &c) {
             c.t.AllerA(2);
             ResultatTable r = c.Inserer(30, 9, "x");
             EXPECT_FALSE(r);
             EXPECT_EQ(r.Statut, -2);
             EXPECT_EQ(c.t.Numero(), 2u);
             // Has to be read before the calls to Ordre, which reload record 2 over the buffer.
             EXPECT_EQ(c.t.Courant().Groupe, 9); // the buffer keeps the caller's record
             EXPECT_EQ(c.t.Nombre(), 5u);
             EXPECT_EQ(c.Ordre(1), (V{1, 2, 3, 4, 5}));
             EXPECT_EQ(c.Ordre(2), (V{3, 5, 1, 2, 4}));
             EXPECT_EQ(c.Inserer(31, 1, "a").Statut, 1); // same key in index 2 is accepted
             EXPECT_EQ(c.Ordre(2), (V{3, 5, 6, 1, 2, 4}));
         }},
        {"update: same keys move nothing; another record's unique key gives -5",
         [](Cinq &c) {
             c.t.AllerA(3);
             c.t.Courant().Valeur = 7;
             Nommer(c.t.Courant(), "A"); // equal to "a" without regard to case
             EXPECT_EQ(c.t.Modifier().Statut, 0);
             EXPECT_EQ(c.Ordre(2), (V{3, 5, 1, 2, 4}));
             c.t.AllerA(3);
             EXPECT_EQ(c.t.Courant().Valeur, 7);
             // Code 10 is that of record 1, so the update is refused although the other fields
             // could be stored.
             c.t.Courant().Code = 10;
             ResultatTable r = c.t.Modifier();
             EXPECT_EQ(r.Statut, -5);
             EXPECT_EQ(c.t.Courant().Code, 10u); // the caller's change stays in the buffer
             c.t.AllerA(3);
             EXPECT_EQ(c.t.Courant().Code, 30u);
             c.t.Courant().Code = 5;
             // Both keys change: code 5 brings the record to the front of index 1, group 3 to the
             // end of index 2.
             c.t.Courant().Groupe = 3;
             EXPECT_EQ(c.t.Modifier().Statut, 0);
             EXPECT_EQ(c.Ordre(1), (V{3, 1, 2, 4, 5}));
             EXPECT_EQ(c.Ordre(2), (V{5, 1, 2, 4, 3}));
         }},
        {"delete and update without a current record: -3 and -4",
         [](Cinq &c) {
             // Number 9 does not exist, so the move fails and leaves no current record for the two
             // calls below.
             c.t.AllerA(9);
             EXPECT_EQ(c.t.Supprimer().Statut, -3);
             EXPECT_EQ(c.t.Modifier().Statut, -4);
             EXPECT_EQ(StatutDerniereOperation(), -4);
             EXPECT_EQ(c.t.Nombre(), 5u);
         }},
        {"going to a free number fails with a zero-filled buffer",
         [](Cinq &c) {
             c.t.AllerA(2);
             c.t.Supprimer();
             c.t.AllerA(1);
             EXPECT_FALSE(c.t.AllerA(2));
             EXPECT_EQ(StatutDerniereOperation(), 0);
             EXPECT_EQ(c.t.Numero(), 0u);
             EXPECT_TRUE(c.Vide());
             EXPECT_FALSE(c.t.AllerA(0));
         }},
        {"the position stack finds records again and fails on deleted ones",
         [](Cinq &c) {
             EXPECT_FALSE(DepilerPositionTable(c.t.Poignee())); // empty: nothing changes
             c.t.AllerA(4);
             c.t.EmpilerPosition();
             c.t.AllerA(2);
             c.t.EmpilerPosition();
             // Record 2 is freed while its number is on the stack, and the insert that follows
             // takes it again.
             c.t.Supprimer();
             c.Inserer(60, 0, "z");
             c.t.AllerA(1);
             c.t.Supprimer();
             EXPECT_TRUE(c.t.DepilerPosition()); // 2 was given again to the new record
             EXPECT_EQ(c.t.Courant().Code, 60u);
             EXPECT_TRUE(c.t.DepilerPosition());
             EXPECT_EQ(c.t.Numero(), 4u);
             c.t.EmpilerPosition();
             // This time nothing is inserted afterwards, so the number restored below has no
             // record.
             c.t.Supprimer();
             c.t.AllerA(3);
             EXPECT_FALSE(c.t.DepilerPosition());
             EXPECT_EQ(c.t.Numero(), 0u);
             // The stack is empty by now. Status 0 is still the one of the failed restore just
             // before.
             EXPECT_FALSE(c.t.DepilerPosition());
             EXPECT_EQ(StatutDerniereOperation(), 0);
         }},
        {"position lookups restore the previous record from storage",
         [](Cinq &c) {
             c.t.AllerA(5);
             c.t.Courant().Valeur = 99; // not written
             EXPECT_EQ(c.t.PositionDe(1, 2), 3u);
             EXPECT_EQ(c.t.Numero(), 5u);
             EXPECT_EQ(c.t.Courant().Valeur, 0);
             // Position 5 is the last in index 2, held by (2,c).
             EXPECT_EQ(c.t.NumeroEn(5, 2), 4u);
             EXPECT_EQ(c.t.PositionDe(1, 3), 0u); // no index 3
             EXPECT_EQ(c.t.NumeroEn(6, 2), 0u);
             EXPECT_EQ(c.t.PositionDe(8, 1), 0u);
             c.t.AllerA(8);
             // The lookup works without a current record, and coming back means having none again.
             EXPECT_EQ(c.t.NumeroEn(1, 1), 1u);
             EXPECT_EQ(c.t.Numero(), 0u);
             EXPECT_TRUE(c.Vide());
         }},
        {"the current position is remembered only for the current index",
         [](Cinq &c) {
             c.t.AllerAPosition(2, 2); // record 5
             EXPECT_EQ(c.t.Position(2), 2u);
             EXPECT_EQ(c.t.Position(1), 5u); // searched, index 1 becomes current
             // Going to a record by number clears the current index, so the position in index 2 is
             // searched and not the 2 remembered earlier.
             c.t.AllerA(1);
             EXPECT_EQ(c.t.Position(2), 3u);
         }},
    };
    for (const auto &un : cas) {
        SCOPED_TRACE(un.nom);
        Cinq c;
        un.scenario(c);
    }
}

// A lookup by key that leaves the table as it was: the first record of the
// key in the index, or 0.
TEST(TableIndexee, NumeroDeCleNeDeplaceRien)
{
    Cinq c;
    c.t.AllerA(5);
    // From record 5 at position 2 of index 2 to record 1 at position 3: the test then has a
    // current index and position to lose.
    c.t.Suivant(2);
    c.t.Courant().Valeur = 99; // a change not stored
    // Taken with the unsaved 99 in it: a lookup that reloaded the record from storage would bring
    // back 0.
    const Fiche avant = c.t.Courant();
    const uint32_t position = c.t.Position(2);
    const int32_t statut = StatutDerniereOperation();
    struct Cas {
        int32_t index;
        uint32_t code;
        uint8_t groupe;
        const char *nom;
        uint32_t attendu;
    } const cas[] = {
        {1, 30, 0, "", 3}, {1, 35, 0, "", 0}, {1, 60, 0, "", 0}, {1, 0, 0, "", 0},
        {2, 0, 1, "A", 3}, // (1,a) and (1,A) are equal keys: the first by number
        {2, 0, 2, "c", 4}, {2, 0, 2, "d", 0}, {0, 30, 0, "", 0},
    };
    for (const Cas &k : cas) {
        Fiche cle{};
        cle.Code = k.code;
        cle.Groupe = k.groupe;
        Nommer(cle, k.nom);
        // The key comes from a record outside the table, so the buffer has no part in it; index 0
        // answers 0 for any key.
        EXPECT_EQ(NumeroDeCle(c.t.Poignee(), k.index, &cle, sizeof cle), k.attendu) << k.index << " " << k.code;
    }
    EXPECT_EQ(std::memcmp(&c.t.Courant(), &avant, sizeof avant), 0);
    EXPECT_EQ(c.t.Numero(), 1u);
    EXPECT_EQ(c.t.Position(2), position);
    EXPECT_EQ(StatutDerniereOperation(), statut);
    Fiche cle{};
    // Nom starts at byte 5 and needs 8, but the key ends at byte 9, so the last key part is cut.
    EXPECT_THROW(NumeroDeCle(c.t.Poignee(), 2, &cle, offsetof(Fiche, Nom) + 4), std::out_of_range);
    EXPECT_THROW(NumeroDeCle(c.t.Poignee(), 3, &cle, sizeof cle), std::out_of_range);
}

// Many lookups of one number between changes (the references of a base
// being read) are answered from a copy of the index: every change between
// them (an insert, a delete, a key changed or kept, a bulk load, a unique key
// refused) must be seen by the very next lookup, equal keys answering the
// lowest number.
TEST(TableIndexee, LesRecherchesRepeteesSuiventChaqueChangement)
{
    // Keys close together (the copy is then a table by key) and spread out.
    for (const uint32_t pas : {1u, 100003u}) {
        SCOPED_TRACE(pas);
        TableTypee<Entier> t(1);
        t.DefinirIndex(1, 1, false);
        t.DefinirPartieCle(1, 1, &Entier::Valeur, ComparaisonCardinaux);
        std::mt19937 hasard(7);
        // By record number, the value (absent: deleted).
        std::vector<std::optional<uint32_t>> valeurs(1);
        auto attendu = [&](uint32_t v) -> uint32_t {
            // Reads from the lowest number up, so among equal keys the first met is the one
            // expected. An empty entry equals no value.
            for (uint32_t n = 1; n < valeurs.size(); ++n)
                if (valeurs[n] == v)
                    return n;
            return 0;
        };
        auto verifier = [&](int recherches, const char *apres) {
            for (int i = 0; i < recherches; ++i) {
                // Stored keys begin as 0 to 99 steps, the draw goes up to 129, so absent keys are
                // sought too.
                const uint32_t v = hasard() % 130 * pas;
                Entier cle{v};
                ASSERT_EQ(NumeroDeCle(t.Poignee(), 1, &cle, sizeof cle), attendu(v)) << v << " after " << apres;
            }
        };
        auto inserer = [&](uint32_t v) {
            t.Courant().Valeur = v;
            ASSERT_TRUE(t.Inserer().Reussi);
            // A number given again falls on an existing entry and replaces it; only a new highest
            // number makes the list longer.
            if (t.Numero() >= valeurs.size())
                valeurs.resize(t.Numero() + 1);
            valeurs[t.Numero()] = v;
        };
        CommencerAjoutEnBloc(t.Poignee());
        // 37 and 100 have no common divisor, so 400 records give each of the 100 keys four times,
        // and the answer must be the lowest of the four.
        for (uint32_t i = 0; i < 400; ++i)
            inserer((i * 37) % 100 * pas);
        TerminerAjoutEnBloc(t.Poignee());
        verifier(300, "the bulk load");
        for (int tour = 0; tour < 30; ++tour) {
            // May name a record deleted in an earlier round; the moves below then fail and the
            // round checks lookups without a change.
            const uint32_t numero = 1 + hasard() % (static_cast<uint32_t>(valeurs.size()) - 1);
            const char *quoi = "";
            switch (tour % 4) {
            case 0:
                quoi = "an insert";
                // Keys from 100 steps on are not in the bulk load, so an answer of 0 kept from an
                // earlier lookup would show.
                inserer((100 + tour) * pas);
                break;
            case 1:
                quoi = "a delete";
                if (t.AllerA(numero).Reussi) {
                    ASSERT_TRUE(t.Supprimer().Reussi);
                    valeurs[numero].reset();
                }
                break;
            case 2:
                quoi = "a key changed";
                if (t.AllerA(numero).Reussi) {
                    t.Courant().Valeur = hasard() % 130 * pas;
                    ASSERT_TRUE(t.Modifier().Reussi);
                    valeurs[numero] = t.Courant().Valeur;
                }
                break;
            default:
                quoi = "a record stored again with its key";
                // The key stays the same, yet the record is stored again: the lookups must give
                // the same answers afterwards.
                if (t.AllerA(numero).Reussi) {
                    ASSERT_TRUE(t.Modifier().Reussi);
                }
                break;
            }
            verifier(120, quoi);
        }
    }

    // A unique index: the same through a refused insert.
    TableTypee<Entier> u(1);
    u.DefinirIndex(1, 1, true);
    u.DefinirPartieCle(1, 1, &Entier::Valeur, ComparaisonCardinaux);
    for (uint32_t v = 1; v <= 100; ++v) {
        u.Courant().Valeur = v * 2;
        ASSERT_TRUE(u.Inserer().Reussi);
    }
    for (int i = 0; i < 200; ++i) {
        Entier cle{static_cast<uint32_t>(i)};
        // Keys are 2, 4 .. 200 under numbers 1 .. 100: key 14 is record 7, odd keys and 0 are
        // absent.
        ASSERT_EQ(NumeroDeCle(u.Poignee(), 1, &cle, sizeof cle), i % 2 == 0 && i > 0 ? static_cast<uint32_t>(i / 2) : 0u);
    }
    u.Courant().Valeur = 10;
    // Key 10 belongs to record 5. The refusal must leave it there, and the next insert takes
    // number 101.
    EXPECT_FALSE(u.Inserer().Reussi);
    u.Courant().Valeur = 11;
    ASSERT_TRUE(u.Inserer().Reussi);
    Entier onze{11}, dix{10};
    EXPECT_EQ(NumeroDeCle(u.Poignee(), 1, &onze, sizeof onze), 101u);
    EXPECT_EQ(NumeroDeCle(u.Poignee(), 1, &dix, sizeof dix), 5u);
}

// Whole blocks of the largest size are held apart from the heap and given
// to the next table once let go: what a table reads back is what it stored,
// whatever the block held before.
TEST(TableIndexee, LesBlocsEntiersSontRendusEtRepris)
{
    // 256 bytes, so 1024 records make exactly 262144 bytes, a block of the largest size.
    struct Grand {
        uint32_t Valeur;
        uint8_t Octets[252];
    };
    auto remplir = [](TableTypee<Grand> &t, uint32_t nombre, uint8_t motif, bool enBloc) {
        if (enBloc)
            CommencerAjoutEnBloc(t.Poignee());
        for (uint32_t i = 1; i <= nombre; ++i) {
            t.Courant().Valeur = i;
            // The fill depends on both the table's pattern and the record number, so bytes left by
            // another table or taken from a neighbouring record are noticed.
            std::memset(t.Courant().Octets, motif ^ static_cast<uint8_t>(i), sizeof t.Courant().Octets);
            ASSERT_TRUE(t.Inserer().Reussi);
        }
        if (enBloc)
            TerminerAjoutEnBloc(t.Poignee());
    };
    auto relire = [](TableTypee<Grand> &t, uint32_t nombre, uint8_t motif) {
        ASSERT_EQ(t.Nombre(), nombre);
        for (uint32_t i = 1; i <= nombre; ++i) {
            ASSERT_TRUE(t.AllerA(i).Reussi);
            ASSERT_EQ(t.Courant().Valeur, i);
            const uint8_t attendu = motif ^ static_cast<uint8_t>(i);
            ASSERT_TRUE(std::all_of(std::begin(t.Courant().Octets), std::end(t.Courant().Octets),
                                    [&](uint8_t o) { return o == attendu; }))
                << i;
        }
    };
    const size_t avant = OctetsBlocsEntiers();
    // What the second and third blocks of the first table take; the later tables need the same two
    // and are measured against it.
    size_t pris = 0;
    {
        TableTypee<Grand> t(0);
        remplir(t, 3 * 1024, 0x5A, false);
        ASSERT_EQ(StockageTable(t.Poignee()).NombreBlocs, 3u);
        // Measured while the table lives, as a difference, so that what other tables hold does not
        // count.
        pris = OctetsBlocsEntiers() - avant;
        relire(t, 3 * 1024, 0x5A);
    }
    if (pris == 0)
        GTEST_SKIP() << "a build whose blocks all come from the heap";
    EXPECT_GE(pris, 2u * 1024 * sizeof(Grand)) << "the second and third blocks";
    // Freeing the table brings the figure back: blocks let go no longer count as held.
    EXPECT_EQ(OctetsBlocsEntiers(), avant);
    for (bool enBloc : {true, false}) {
        TableTypee<Grand> t(0);
        // 2058 records need three blocks again, ten of them in the third. Another pattern than
        // before makes old contents visible.
        remplir(t, 2 * 1024 + 10, 0xC3, enBloc);
        EXPECT_EQ(OctetsBlocsEntiers() - avant, pris) << "blocks let go are taken again";
        relire(t, 2 * 1024 + 10, 0xC3);
        // Deleting the records of the last block lets it go.
        for (uint32_t n = 2 * 1024 + 1; n <= 2 * 1024 + 10; ++n) {
            ASSERT_TRUE(t.AllerA(n).Reussi);
            ASSERT_TRUE(t.Supprimer().Reussi);
        }
        // The third block goes with its last record, leaving one of the two blocks counted in
        // pris.
        EXPECT_EQ(OctetsBlocsEntiers() - avant, pris / 2);
    }
}

TEST(TableIndexee, TaillesEtBlocs)
{
    const struct {
        int32_t maximum, taille;
        // Size after rounding to even: 31 gives 32 and 357 gives 358.
        int32_t tailleRetenue;
        // 1024, or as many records as fit in 262144 bytes: 262144 / 358 = 732. A maximum below
        // that limits it, as with 10, and a record larger than a block's usual size gets one block
        // to itself.
        uint32_t parBloc;
    } cas[] = {
        {0, 31, 32, 1024},
        {-1, 256, 256, 1024},
        {0, 300, 300, 873},
        {0, 357, 358, 732},
        {10, 20, 20, 10},
        {0, 400000, 400000, 1},
    };
    for (const auto &c : cas) {
        TableIndexee t = nullptr;
        CreerTableIndexee(t, c.maximum, c.taille, 0);
        EXPECT_EQ(StatutDerniereOperation(), 0);
        StockageTableIndexee s = StockageTable(t);
        EXPECT_EQ(s.TailleEnregistrement, c.tailleRetenue) << c.taille;
        EXPECT_EQ(s.EnregistrementsParBloc, c.parBloc) << c.taille;
        EXPECT_EQ(s.NombreBlocs, 0u);
        // The buffer is ready and zero-filled before any insert, over the rounded size.
        EXPECT_TRUE(TamponVide(t, static_cast<size_t>(c.tailleRetenue)));
        LibererTableIndexee(t);
    }

    // Blocks come and go at the end only.
    TableTypee<Entier> t(0);
    for (uint32_t i = 1; i <= 3 * 1024; ++i) {
        t.Courant().Valeur = i;
        t.Inserer();
    }
    EXPECT_EQ(StockageTable(t.Poignee()).NombreBlocs, 3u);
    for (uint32_t n = 1025; n <= 2048; ++n) {
        t.AllerA(n);
        // The numbers are not the highest, so all 1024 become free ones below 3072.
        t.Supprimer();
    }
    EXPECT_EQ(StockageTable(t.Poignee()).NombreBlocs, 3u); // the middle block stays
    for (uint32_t n = 2049; n <= 3072; ++n) {
        t.AllerA(n);
        // Once 3072 goes, the highest live number is 1024: the third and second blocks are dropped
        // together and the free numbers above 1024 forgotten.
        t.Supprimer();
    }
    EXPECT_EQ(StockageTable(t.Poignee()).NombreBlocs, 1u); // and goes with the last one
    EXPECT_EQ(StockageTable(t.Poignee()).NombreLibres, 0u);
    t.Courant().Valeur = 7;
    t.Inserer();
    // No free number remains, so the count of 1024 gives 1025, which opens a second block again.
    EXPECT_EQ(t.Numero(), 1025u);

    // A limited table refuses beyond its maximum.
    TableTypee<Entier> petite(0, 2);
    EXPECT_EQ(petite.Inserer().Statut, 1);
    EXPECT_EQ(petite.Inserer().Statut, 1);
    EXPECT_EQ(petite.Inserer().Statut, -1);
    EXPECT_EQ(petite.Nombre(), 2u);
}

TEST(TableIndexee, PoigneesEtDeclarations)
{
    EXPECT_EQ(NombreEnregistrements(nullptr), 0u);
    EmpilerPositionTable(nullptr);
    EXPECT_FALSE(DepilerPositionTable(nullptr));
    LibererTableIndexee(nullptr);
    EXPECT_THROW(AllerAEnregistrement(nullptr, 1), std::invalid_argument);

    TableIndexee t = nullptr;
    EXPECT_THROW(CreerTableIndexee(t, 0, 0, 1), std::invalid_argument);
    // One index and records of 8 bytes; the field addresses below are offsets from the handle,
    // which is the buffer.
    CreerTableIndexee(t, 0, 8, 1);
    auto *champ = static_cast<uint8_t *>(t);
    EXPECT_THROW(DefinirIndex(t, 2, 1, false), std::out_of_range);
    EXPECT_THROW(DefinirIndex(t, 0, 1, false), std::out_of_range);
    DefinirIndex(t, 1, 1, false);
    EXPECT_THROW(DefinirPartieCle(t, 1, 2, champ, 4, ComparaisonCardinaux), std::out_of_range);
    // Four bytes from offset 6 would end at 10, beyond the record of 8.
    EXPECT_THROW(DefinirPartieCle(t, 1, 1, champ + 6, 4, ComparaisonCardinaux), std::out_of_range);
    EXPECT_THROW(InsererEnregistrement(t), std::logic_error); // key part 1 not declared
    EXPECT_EQ(NombreEnregistrements(t), 0u);
    // Offsets 4 to 7 are the last four bytes, the furthest place that still fits.
    DefinirPartieCle(t, 1, 1, champ + 4, 4, ComparaisonCardinaux);
    EXPECT_TRUE(InsererEnregistrement(t));
    EXPECT_THROW(DefinirIndex(t, 1, 1, true), std::logic_error);
    EXPECT_THROW(AllerAPosition(t, 2, 1), std::out_of_range);
    EXPECT_THROW(AllerAuSuivant(t, -1), std::out_of_range);
    LibererTableIndexee(t);
}

TEST(TableIndexee, StatutParThread)
{
    TableTypee<Entier> t(0);
    // The table is empty, so the move fails and gives status 0, a value the other thread's insert
    // would change if the status were shared.
    t.AllerA(5);
    EXPECT_EQ(StatutDerniereOperation(), 0);
    std::thread autre([] {
        TableTypee<Entier> sienne(0);
        sienne.Inserer();
        EXPECT_EQ(StatutDerniereOperation(), 1);
    });
    autre.join();
    EXPECT_EQ(StatutDerniereOperation(), 0);
}

TEST(TableIndexee, TableTypeeSeDeplace)
{
    TableTypee<Fiche> a = TableDeFiches();
    a.Courant().Code = 4;
    a.Inserer();
    TableTypee<Fiche> b = std::move(a);
    // The move leaves a nil handle behind, so the source's destructor has nothing to free and only
    // b owns the table.
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);
    b.Courant() = Fiche{};
    b.Courant().Code = 4;
    // The table came over with its record and its key declarations, so the seek by code still
    // works.
    EXPECT_EQ(b.Chercher(1).Statut, 1);
    // a holds a nil handle at this point, which the assignment may free without effect before
    // taking b's.
    a = std::move(b);
    EXPECT_EQ(a.Nombre(), 1u);
}


// What is computed from the tables is kept under the generation of their
// contents: every change moves it on, a read leaves it, and a work table's
// changes leave it too.
TEST(TableIndexee, ChaqueChangementAvanceLaGenerationDesContenus)
{
    for (const bool deTravail : {false, true}) {
        TableTypee<Entier> t(1);
        t.DefinirIndex(1, 1, true);
        t.DefinirPartieCle(1, 1, &Entier::Valeur, ComparaisonCardinaux);
        // Declared before the first insert, so none of this table's changes counts.
        if (deTravail)
            DeclarerTableDeTravail(t.Poignee());
        const auto inserer = [&t](uint32_t v) {
            t.Courant().Valeur = v;
            ASSERT_TRUE(InsererEnregistrement(t.Poignee()).Reussi);
        };
        struct Cas {
            const char *Nom;
            // Whether the step changes what is stored; a refused or failed operation is no change.
            bool Change;
            std::function<void()> Faire;
        };
        // The steps depend on those before them: the two inserts make records 1 and 2, which the
        // later steps look up, update and delete.
        const Cas cas[] = {
            {"an insert", true, [&] { inserer(1); }},
            {"another insert", true, [&] { inserer(2); }},
            {"a seek", false,
             [&] {
                 Entier cle{2};
                 EXPECT_EQ(NumeroDeCle(t.Poignee(), 1, &cle, sizeof cle), 2u);
             }},
            {"a walk", false,
             [&] {
                 AllerAuPremier(t.Poignee(), 1);
                 AllerAuSuivant(t.Poignee(), 1);
                 EmpilerPositionTable(t.Poignee());
                 DepilerPositionTable(t.Poignee());
             }},
            {"an update", true,
             [&] {
                 ASSERT_TRUE(AllerAEnregistrement(t.Poignee(), 1).Reussi);
                 t.Courant().Valeur = 5;
                 ASSERT_TRUE(ModifierEnregistrement(t.Poignee()).Reussi);
             }},
            {"an update refused (the key is taken)", false,
             [&] {
                 ASSERT_TRUE(AllerAEnregistrement(t.Poignee(), 1).Reussi);
                 // Code 2 is held by record 2, so the update must be refused and the generation
                 // left alone.
                 t.Courant().Valeur = 2;
                 ASSERT_FALSE(ModifierEnregistrement(t.Poignee()).Reussi);
             }},
            {"a delete", true,
             [&] {
                 ASSERT_TRUE(AllerAEnregistrement(t.Poignee(), 2).Reussi);
                 ASSERT_TRUE(SupprimerEnregistrement(t.Poignee()).Reussi);
             }},
            {"a delete with no current record", false, [&] { SupprimerEnregistrement(t.Poignee()); }},
        };
        for (const Cas &c : cas) {
            SCOPED_TRACE(std::string(c.Nom) + (deTravail ? " (work table)" : ""));
            const uint64_t avant = GenerationDonnees();
            c.Faire();
            // Only a difference is tested, not by how much the counter moved, as the contract
            // gives no step size.
            EXPECT_EQ(GenerationDonnees() != avant, c.Change && !deTravail);
        }
    }
    // A bulk load, then the table freed.
    auto t = std::make_unique<TableTypee<Entier>>(1);
    t->DefinirIndex(1, 1, false);
    t->DefinirPartieCle(1, 1, &Entier::Valeur, ComparaisonCardinaux);
    CommencerAjoutEnBloc(t->Poignee());
    uint64_t avant = GenerationDonnees();
    t->Courant().Valeur = 3;
    ASSERT_TRUE(InsererEnregistrement(t->Poignee()).Reussi);
    TerminerAjoutEnBloc(t->Poignee());
    EXPECT_NE(GenerationDonnees(), avant);
    // Read again after the load, so that the next difference can only come from freeing the table.
    avant = GenerationDonnees();
    t.reset();
    EXPECT_NE(GenerationDonnees(), avant);
}

} // namespace
