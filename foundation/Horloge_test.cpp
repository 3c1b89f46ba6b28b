// The local date and time of an instant, and back: the same instant to the
// second, in summer and winter time of a zone that changes its offset
// (but for the hour that comes twice when summer time ends, which a local
// date does not tell apart).
#include "foundation/Horloge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// The zone of the process for the life of the guard.
class GardeFuseau {
public:
    explicit GardeFuseau(const char *fuseau)
    {
        if (const char *avant = std::getenv("TZ"))
            avant_ = avant;
        ::setenv("TZ", fuseau, 1);
        ::tzset();
    }
    ~GardeFuseau()
    {
        if (avant_)
            ::setenv("TZ", avant_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    GardeFuseau(const GardeFuseau &) = delete;
    GardeFuseau &operator=(const GardeFuseau &) = delete;

private:
    std::optional<std::string> avant_;
};

TEST(Horloge, TheInstantOfALocalDateIsTheOneItCameFrom)
{
    const GardeFuseau fuseau("Europe/Paris");
    const std::time_t instants[] = {
        std::time(nullptr),
        1704067199, // 31/12/2023 23:59:59 UTC, 1 January at 00:59:59 local (winter time)
        1719792000, // 1 July 2024 00:00 UTC (summer time)
        1711846800, // 31 March 2024 01:00 UTC: the first second of summer time
        1729994400, // 27 October 2024 02:00 UTC: winter time again
    };
    for (const std::time_t t : instants) {
        SCOPED_TRACE(t);
        EXPECT_EQ(InstantLocal(DateLocale(t)), t);
    }
}

} // namespace
