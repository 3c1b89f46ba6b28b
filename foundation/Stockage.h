// TStockage: a store of 32-bit items, first-in first-out or, as TPile,
// last-in first-out. Taking from an empty store gives 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TStockage {
public:
    explicit TStockage(bool dernierEntrePremierSorti) : lifo_(dernierEntrePremierSorti) {}
    virtual ~TStockage() = default;

    void Empiler(uint32_t element) { elements_.push_back(element); }
    uint32_t Depiler();
    bool NonVide() const { return Nombre() > 0; }
    int32_t Nombre() const { return static_cast<int32_t>(elements_.size() - debut_); }

private:
    std::vector<uint32_t> elements_;
    size_t debut_ = 0; // first live item of a queue
    bool lifo_;
};

class TPile : public TStockage {
public:
    TPile() : TStockage(true) {}
};
