/*
 * Serves the time through one process-wide pointer that tests can redirect, and converts between
 * time_t and local TDateTime values. The system clock builds its date with the same conversion.
 */
#include "foundation/Horloge.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {

class HorlogeSysteme : public Horloge {
public:
    TDateTime Maintenant() const override
    {
        using namespace std::chrono;
        auto maintenant = system_clock::now();
        // The remainder keeps only the part within the second: 1704067199250 gives 250.
        int ms = static_cast<int>(duration_cast<milliseconds>(maintenant.time_since_epoch()).count() % 1000);
        return DateLocale(system_clock::to_time_t(maintenant), ms);
    }
    int64_t Millisecondes() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

const HorlogeSysteme kSysteme;
// Null stands for kSysteme. The pointer is not owned, so an installed clock must outlive its use.
std::atomic<const Horloge *> g_horloge{nullptr};

} // namespace

TDateTime DateLocale(std::time_t instant, int milliseconde)
{
    std::tm local{};
    localtime_r(&instant, &local);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return EncoderDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncoderHeure(local.tm_hour, local.tm_min, local.tm_sec, milliseconde);
}

// The milliseconds are decoded but dropped, as time_t holds whole seconds here.
std::time_t InstantLocal(TDateTime date)
{
    int annee, mois, jour, heure, minute, seconde, milliseconde;
    DecoderDate(date, annee, mois, jour);
    DecoderHeure(date, heure, minute, seconde, milliseconde);
    std::tm local{};
    local.tm_year = annee - 1900;
    local.tm_mon = mois - 1;
    local.tm_mday = jour;
    local.tm_hour = heure;
    local.tm_min = minute;
    local.tm_sec = seconde;
    local.tm_isdst = -1; // as the local rules have it that day
    return std::mktime(&local);
}

const Horloge &HorlogeCourante()
{
    const Horloge *h = g_horloge.load();
    return h ? *h : kSysteme;
}

const Horloge *DefinirHorloge(const Horloge *horloge)
{
    return g_horloge.exchange(horloge);
}
