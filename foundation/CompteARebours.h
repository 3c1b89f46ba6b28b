// A countdown shown while a long treatment walks its items, behind an
// interface so that the code that counts needs no window: the program
// installs a factory that makes the countdown window (widgets/Patience.h).
// With no factory installed, nothing is shown and treatments run the same.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TCompteARebours {
public:
    virtual ~TCompteARebours() = default;
    // Sets the count and shows it.
    virtual void FixerTotal(int32_t total) = 0;
    // Counts one down.
    virtual void Decrementer() = 0;
};

// message: Latin-1. Answers nil when nothing is to be shown.
using FabriqueCompteARebours = std::function<std::unique_ptr<TCompteARebours>(const std::string &message)>;
void DefinirFabriqueCompteARebours(FabriqueCompteARebours fabrique);
// A countdown for a treatment of `total` items (nil when no factory is
// installed); it is hidden when freed.
std::unique_ptr<TCompteARebours> OuvrirCompteARebours(const std::string &message, int32_t total);
