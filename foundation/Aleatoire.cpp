#include "foundation/Aleatoire.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

// Small draws (a page's keys and fillers take one per character) are served
// from a per-thread reserve filled by the generator in one call; each byte
// handed out is erased from the reserve. Draws of half the reserve or more
// go to the generator directly.
constexpr size_t TailleReserve = 512;

struct Reserve {
    unsigned char Octets[TailleReserve];
    size_t Restant = 0;
    ~Reserve() { OPENSSL_cleanse(Octets, sizeof Octets); }
};

thread_local Reserve ReserveDuFil;

// Set while a source is installed, so that the usual path takes no lock.
std::atomic<bool> SourceInstallee{false};

void Generateur(void *destination, size_t n)
{
    if (RAND_bytes(static_cast<unsigned char *>(destination), static_cast<int>(n)) != 1)
        throw std::runtime_error("random generator failure");
}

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
    SourceInstallee = static_cast<bool>(Source());
    return ancienne;
}

void OctetsAleatoires(void *destination, size_t n)
{
    if (n == 0)
        return;
    if (SourceInstallee) {
        SourceAleatoire source;
        {
            std::lock_guard<std::mutex> garde(Verrou());
            source = Source();
        }
        if (source) {
            source(destination, n);
            return;
        }
    }
    if (n >= TailleReserve / 2) {
        Generateur(destination, n);
        return;
    }
    Reserve &r = ReserveDuFil;
    if (r.Restant < n) {
        Generateur(r.Octets, TailleReserve);
        r.Restant = TailleReserve;
    }
    unsigned char *debut = r.Octets + (r.Restant - n);
    std::memcpy(destination, debut, n);
    OPENSSL_cleanse(debut, n);
    r.Restant -= n;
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
