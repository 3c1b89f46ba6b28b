#include "foundation/Aleatoire.h"

#include <mutex>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

std::mutex &Verrou()
{
    static std::mutex verrou;
    return verrou;
}

SourceAleatoire &Source()
{
    static SourceAleatoire source;
    return source;
}

} // namespace

SourceAleatoire DefinirSourceAleatoire(SourceAleatoire source)
{
    std::lock_guard<std::mutex> garde(Verrou());
    SourceAleatoire ancienne = std::move(Source());
    Source() = std::move(source);
    return ancienne;
}

void OctetsAleatoires(void *destination, size_t n)
{
    if (n == 0)
        return;
    SourceAleatoire source;
    {
        std::lock_guard<std::mutex> garde(Verrou());
        source = Source();
    }
    if (source) {
        source(destination, n);
        return;
    }
    if (RAND_bytes(static_cast<unsigned char *>(destination), static_cast<int>(n)) != 1)
        throw std::runtime_error("random generator failure");
}

std::string OctetsAleatoires(size_t n)
{
    std::string s(n, '\0');
    OctetsAleatoires(s.data(), n);
    return s;
}

uint32_t EntierAleatoire(uint32_t borne)
{
    if (borne <= 1)
        return 0;
    // Values at or above the largest multiple of the bound are drawn again.
    const uint64_t plage = 0x100000000ull;
    const uint64_t limite = plage - plage % borne;
    for (;;) {
        uint32_t v;
        OctetsAleatoires(&v, sizeof v);
        if (v < limite)
            return static_cast<uint32_t>(v % borne);
    }
}
