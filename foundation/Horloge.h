// The clock of the system, replaceable in tests.
#pragma once

#include "foundation/Calendrier.h"

#include <cstdint>
#include <ctime>

class Horloge {
public:
    virtual ~Horloge() = default;
    // Local date and time.
    virtual TDateTime Maintenant() const = 0;
    // A monotonic count of milliseconds.
    virtual int64_t Millisecondes() const = 0;
};

// The local date and time of an instant of the system's clock.
TDateTime DateLocale(std::time_t instant, int milliseconde = 0);
// The instant of a local date and time, to the second (DateLocale's
// inverse; in the hour that comes twice when summer time ends, either).
std::time_t InstantLocal(TDateTime date);

// The clock in force (the system's own unless one was installed).
const Horloge &HorlogeCourante();
// Installs a clock (nullptr restores the system's); answers the previous one.
const Horloge *DefinirHorloge(const Horloge *horloge);

// A clock that moves only when told, for tests.
class HorlogeManuelle : public Horloge {
public:
    explicit HorlogeManuelle(TDateTime date = 0, int64_t ms = 0) : date_(date), ms_(ms) {}
    TDateTime Maintenant() const override { return date_; }
    int64_t Millisecondes() const override { return ms_; }
    void Avancer(int64_t ms)
    {
        ms_ += ms;
        date_ += static_cast<double>(ms) / 86400000.0;
    }
    void DefinirDate(TDateTime date) { date_ = date; }

private:
    TDateTime date_;
    int64_t ms_;
};

// Installs a clock for the life of the guard.
class GardeHorloge {
public:
    explicit GardeHorloge(const Horloge *horloge) : ancienne_(DefinirHorloge(horloge)) {}
    ~GardeHorloge() { DefinirHorloge(ancienne_); }
    GardeHorloge(const GardeHorloge &) = delete;
    GardeHorloge &operator=(const GardeHorloge &) = delete;

private:
    const Horloge *ancienne_;
};
