#include "foundation/Stockage.h"

uint32_t TStockage::Depiler()
{
    if (!NonVide())
        return 0;
    uint32_t element;
    if (lifo_) {
        element = elements_.back();
        elements_.pop_back();
        return element;
    }
    element = elements_[debut_++];
    // Items taken from the front are dropped once they outnumber the rest.
    if (debut_ * 2 >= elements_.size()) {
        elements_.erase(elements_.begin(), elements_.begin() + static_cast<std::ptrdiff_t>(debut_));
        debut_ = 0;
    }
    return element;
}
