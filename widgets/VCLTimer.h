// The timer of the system's forms (self-closing messages among others).
#pragma once

#include "widgets/Clx.h"

#include <cstdint>

// A TTimer with one integer for its owner's use, 0 at creation.
class TVekTimer : public TTimer {
public:
    explicit TVekTimer(QObject *proprietaire = nullptr) : TTimer(proprietaire) {}

    int32_t Donnee = 0;
};
