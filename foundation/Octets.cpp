/*
 * Decodes and builds binary records: little-endian numbers, raw bytes and short strings in fields
 * of fixed size. The reader either advances a cursor or, in the methods ending in A, reads at an
 * offset without moving it. A request past the end gives zeros or an empty result and clears ok_,
 * which no method here sets again, so a caller can decode a whole record and check once. The
 * writer appends or overwrites at an offset, growing as needed, but throws when its buffer is
 * fixed.
 */
#include "foundation/Octets.h"

#include <bit>
#include <stdexcept>

namespace {

// Shifting makes the result independent of the host's byte order: 0x34, 0x12 gives 0x1234. Each
// byte is widened first, since shifting a promoted int past its width is undefined; n must not
// exceed 8.
uint64_t DepuisLE(const uint8_t *b, size_t n)
{
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v |= static_cast<uint64_t>(b[i]) << (8 * i);
    return v;
}

void VersLE(uint8_t *b, uint64_t v, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Checks no bounds itself; callers first make sure that capacite + 1 bytes are available at p.
std::string ChaineDepuis(const uint8_t *p, size_t capacite)
{
    return LireChaineCourte(reinterpret_cast<const char *>(p), capacite);
}

// The n + 1 bytes of a string[n] field; capacities above 255 do not exist.
std::string ChampChaineCourte(std::string_view texte, size_t capacite)
{
    if (capacite > 255)
        throw std::out_of_range("EcrivainOctets: short string capacity above 255");
    // Zero-filled so that bytes the text does not reach have a fixed value in the record.
    std::string champ(capacite + 1, '\0');
    EcrireChaineCourte(champ.data(), capacite, texte);
    return champ;
}

} // namespace

void LecteurOctets::Aller(size_t position)
{
    // The end itself is a legal position. A successful move leaves ok_ alone, so going back does
    // not clear an earlier failure.
    if (position > taille_) {
        position_ = taille_;
        ok_ = false;
        return;
    }
    position_ = position;
}

void LecteurOctets::Sauter(size_t n)
{
    // Comparing with what remains avoids computing position_ + n, which could overflow, and keeps
    // position_ within taille_.
    if (n > Reste()) {
        position_ = taille_;
        ok_ = false;
        return;
    }
    position_ += n;
}

bool LecteurOctets::Prendre(void *destination, size_t n)
{
    if (n > Reste()) {
        // A short read is never partial: with 3 bytes left, U32 gives 0 and the cursor goes to the
        // end, so later reads of at least one byte fail too.
        std::memset(destination, 0, n);
        position_ = taille_;
        ok_ = false;
        return false;
    }
    // memcpy must not be given a null pointer even for zero bytes, which an empty buffer could
    // hold.
    if (n)
        std::memcpy(destination, debut_ + position_, n);
    position_ += n;
    return true;
}

bool LecteurOctets::LireA(size_t offset, void *destination, size_t n) const
{
    if (!Contient(offset, n)) {
        std::memset(destination, 0, n);
        // Failure is recorded even from a const read; the cursor stays where it was.
        ok_ = false;
        return false;
    }
    if (n)
        std::memcpy(destination, debut_ + offset, n);
    return true;
}

uint8_t LecteurOctets::U8()
{
    uint8_t b = 0;
    Prendre(&b, 1);
    return b;
}

uint16_t LecteurOctets::U16()
{
    // Needs no initial value: Prendre fills it with data or with zeros.
    uint8_t b[2];
    Prendre(b, 2);
    return static_cast<uint16_t>(DepuisLE(b, 2));
}

uint32_t LecteurOctets::U32()
{
    uint8_t b[4];
    Prendre(b, 4);
    return static_cast<uint32_t>(DepuisLE(b, 4));
}

uint64_t LecteurOctets::U64()
{
    uint8_t b[8];
    Prendre(b, 8);
    return DepuisLE(b, 8);
}

double LecteurOctets::F64()
{
    return std::bit_cast<double>(U64());
}

bool LecteurOctets::Octets(void *destination, size_t n)
{
    return Prendre(destination, n);
}

std::string LecteurOctets::Octets(size_t n)
{
    // Tested before the string is built, so an oversized n from damaged data causes no huge
    // allocation.
    if (n > Reste()) {
        position_ = taille_;
        ok_ = false;
        return {};
    }
    std::string s(reinterpret_cast<const char *>(debut_ + position_), n);
    position_ += n;
    return s;
}

// Copies nothing: the view points into the reader's buffer and must not outlive it.
std::string_view LecteurOctets::Vue(size_t n)
{
    if (n > Reste()) {
        position_ = taille_;
        ok_ = false;
        return {};
    }
    std::string_view v(reinterpret_cast<const char *>(debut_ + position_), n);
    position_ += n;
    return v;
}

std::string LecteurOctets::ChaineCourte(size_t capacite)
{
    // The whole field is consumed whatever the text's length: a capacity of 20 takes 21 bytes,
    // keeping the next field aligned.
    if (capacite + 1 > Reste()) {
        position_ = taille_;
        ok_ = false;
        return {};
    }
    std::string s = ChaineDepuis(debut_ + position_, capacite);
    position_ += capacite + 1;
    return s;
}

uint8_t LecteurOctets::U8A(size_t offset) const
{
    uint8_t b = 0;
    LireA(offset, &b, 1);
    return b;
}

uint16_t LecteurOctets::U16A(size_t offset) const
{
    uint8_t b[2];
    LireA(offset, b, 2);
    return static_cast<uint16_t>(DepuisLE(b, 2));
}

uint32_t LecteurOctets::U32A(size_t offset) const
{
    uint8_t b[4];
    LireA(offset, b, 4);
    return static_cast<uint32_t>(DepuisLE(b, 4));
}

uint64_t LecteurOctets::U64A(size_t offset) const
{
    uint8_t b[8];
    LireA(offset, b, 8);
    return DepuisLE(b, 8);
}

double LecteurOctets::F64A(size_t offset) const
{
    return std::bit_cast<double>(U64A(offset));
}

std::string LecteurOctets::ChaineCourteA(size_t offset, size_t capacite) const
{
    if (!Contient(offset, capacite + 1)) {
        ok_ = false;
        return {};
    }
    return ChaineDepuis(debut_ + offset, capacite);
}

std::string LecteurOctets::OctetsA(size_t offset, size_t n) const
{
    if (!Contient(offset, n)) {
        ok_ = false;
        return {};
    }
    return std::string(reinterpret_cast<const char *>(debut_ + offset), n);
}

void EcrivainOctets::Ajouter(const void *source, size_t n)
{
    if (fixe_)
        throw std::out_of_range("EcrivainOctets: append to a fixed buffer");
    octets_.append(static_cast<const char *>(source), n);
}

void EcrivainOctets::EcrireA(size_t offset, const void *source, size_t n)
{
    // The first test protects the subtraction in the second from wrapping, and no sum is formed
    // that could overflow.
    if (offset > octets_.size() || n > octets_.size() - offset) {
        if (fixe_)
            throw std::out_of_range("EcrivainOctets: write outside the record");
        // Any gap is filled with zeros: writing 2 bytes at offset 6 of a 4-byte buffer makes it 8
        // long, with bytes 4 and 5 at 0.
        octets_.resize(offset + n, '\0');
    }
    if (n)
        std::memcpy(octets_.data() + offset, source, n);
}

void EcrivainOctets::U16(uint16_t v)
{
    uint8_t b[2];
    VersLE(b, v, 2);
    Ajouter(b, 2);
}

void EcrivainOctets::U32(uint32_t v)
{
    uint8_t b[4];
    VersLE(b, v, 4);
    Ajouter(b, 4);
}

void EcrivainOctets::U64(uint64_t v)
{
    uint8_t b[8];
    VersLE(b, v, 8);
    Ajouter(b, 8);
}

void EcrivainOctets::F64(double v)
{
    U64(std::bit_cast<uint64_t>(v));
}

void EcrivainOctets::Zeros(size_t n)
{
    // Repeats the check because this append does not go through Ajouter.
    if (fixe_)
        throw std::out_of_range("EcrivainOctets: append to a fixed buffer");
    octets_.append(n, '\0');
}

void EcrivainOctets::ChaineCourte(std::string_view texte, size_t capacite)
{
    // The field is built first, so a capacity above 255 throws before the buffer changes.
    Octets(ChampChaineCourte(texte, capacite));
}

void EcrivainOctets::U16A(size_t offset, uint16_t v)
{
    uint8_t b[2];
    VersLE(b, v, 2);
    EcrireA(offset, b, 2);
}

void EcrivainOctets::U32A(size_t offset, uint32_t v)
{
    uint8_t b[4];
    VersLE(b, v, 4);
    EcrireA(offset, b, 4);
}

void EcrivainOctets::U64A(size_t offset, uint64_t v)
{
    uint8_t b[8];
    VersLE(b, v, 8);
    EcrireA(offset, b, 8);
}

void EcrivainOctets::F64A(size_t offset, double v)
{
    U64A(offset, std::bit_cast<uint64_t>(v));
}

void EcrivainOctets::ChaineCourteA(size_t offset, std::string_view texte, size_t capacite)
{
    OctetsA(offset, ChampChaineCourte(texte, capacite));
}
