// Bounds-checked little-endian byte reader and writer.
//
// Every wire and disk form of the system (frames, messages, base stream,
// disk records, configuration files) is read and written through these two
// classes. The reader never reads outside its bytes: a read past the end
// answers zero, leaves the position at the end and marks the reader failed;
// callers test Ok() once after a run of reads. Reads at an explicit offset
// do not move the position.
//
// Short strings (string[n]) take n + 1 bytes: a length byte and n bytes of
// characters, the unused ones zero. A length byte above n is cut to n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class LecteurOctets {
public:
    LecteurOctets() = default;
    LecteurOctets(const void *donnees, size_t taille)
        : debut_(static_cast<const uint8_t *>(donnees)), taille_(taille) {}
    explicit LecteurOctets(std::string_view octets)
        : LecteurOctets(octets.data(), octets.size()) {}

    bool Ok() const { return ok_; }
    size_t Taille() const { return taille_; }
    size_t Position() const { return position_; }
    size_t Reste() const { return taille_ - position_; }
    const uint8_t *Donnees() const { return debut_; }
    // Moves to an offset; an offset beyond the end fails the reader.
    void Aller(size_t position);
    // Skips n bytes (fails when fewer remain).
    void Sauter(size_t n);
    // Marks the reader failed (for checks done by the caller).
    void Echec() { ok_ = false; }

    uint8_t U8();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    uint16_t U16();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64();
    int64_t I64() { return static_cast<int64_t>(U64()); }
    double F64();
    bool Booleen() { return U8() != 0; }
    // Copies n bytes; on a short input copies nothing, zero-fills and fails.
    bool Octets(void *destination, size_t n);
    std::string Octets(size_t n);
    // A view of the next n bytes (empty and failed when fewer remain).
    std::string_view Vue(size_t n);
    std::string ChaineCourte(size_t capacite);

    // Reads at an explicit offset; the position does not move.
    uint8_t U8A(size_t offset) const;
    uint16_t U16A(size_t offset) const;
    int16_t I16A(size_t offset) const { return static_cast<int16_t>(U16A(offset)); }
    uint32_t U32A(size_t offset) const;
    int32_t I32A(size_t offset) const { return static_cast<int32_t>(U32A(offset)); }
    uint64_t U64A(size_t offset) const;
    double F64A(size_t offset) const;
    std::string ChaineCourteA(size_t offset, size_t capacite) const;
    std::string OctetsA(size_t offset, size_t n) const;

    // True when [offset, offset + n) lies within the bytes.
    bool Contient(size_t offset, size_t n) const { return offset <= taille_ && n <= taille_ - offset; }

private:
    bool Prendre(void *destination, size_t n);
    bool LireA(size_t offset, void *destination, size_t n) const;

    const uint8_t *debut_ = nullptr;
    size_t taille_ = 0;
    size_t position_ = 0;
    mutable bool ok_ = true;
};

// The writer appends to its own buffer, or writes at explicit offsets of a
// buffer of fixed size (a disk record). Writing outside a fixed buffer is a
// programming error and throws std::out_of_range.
class EcrivainOctets {
public:
    // A growing buffer.
    EcrivainOctets() = default;
    // A zero-filled buffer of a fixed size (a record).
    explicit EcrivainOctets(size_t tailleFixe) : octets_(tailleFixe, '\0'), fixe_(true) {}

    const std::string &Octets() const { return octets_; }
    std::string Prendre() { return std::move(octets_); }
    size_t Taille() const { return octets_.size(); }
    const uint8_t *Donnees() const { return reinterpret_cast<const uint8_t *>(octets_.data()); }

    // Appending (growing buffers only).
    void U8(uint8_t v) { Ajouter(&v, 1); }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void U16(uint16_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U64(uint64_t v);
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void F64(double v);
    void Booleen(bool v) { U8(v ? 1 : 0); }
    void Octets(const void *source, size_t n) { Ajouter(source, n); }
    void Octets(std::string_view s) { Ajouter(s.data(), s.size()); }
    void Zeros(size_t n);
    // string[capacite]: the text is cut to the capacity.
    void ChaineCourte(std::string_view texte, size_t capacite);

    // Writing at explicit offsets (any buffer; a growing buffer grows).
    void U8A(size_t offset, uint8_t v) { EcrireA(offset, &v, 1); }
    void U16A(size_t offset, uint16_t v);
    void I16A(size_t offset, int16_t v) { U16A(offset, static_cast<uint16_t>(v)); }
    void U32A(size_t offset, uint32_t v);
    void I32A(size_t offset, int32_t v) { U32A(offset, static_cast<uint32_t>(v)); }
    void U64A(size_t offset, uint64_t v);
    void F64A(size_t offset, double v);
    void OctetsA(size_t offset, const void *source, size_t n) { EcrireA(offset, source, n); }
    void OctetsA(size_t offset, std::string_view s) { EcrireA(offset, s.data(), s.size()); }
    void ChaineCourteA(size_t offset, std::string_view texte, size_t capacite);

private:
    void Ajouter(const void *source, size_t n);
    void EcrireA(size_t offset, const void *source, size_t n);

    std::string octets_;
    bool fixe_ = false;
};

// Little-endian helpers on raw memory, for code that already checked its bounds.
inline uint16_t LireU16LE(const void *p)
{
    const uint8_t *b = static_cast<const uint8_t *>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t LireU32LE(const void *p)
{
    const uint8_t *b = static_cast<const uint8_t *>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
inline void EcrireU16LE(void *p, uint16_t v)
{
    uint8_t *b = static_cast<uint8_t *>(p);
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}
inline void EcrireU32LE(void *p, uint32_t v)
{
    uint8_t *b = static_cast<uint8_t *>(p);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A short string held in a record field of capacite + 1 bytes (the length,
// then the characters); a length byte above the capacity is cut to it.
inline std::string LireChaineCourte(const char *champ, size_t capacite)
{
    const size_t longueur = static_cast<uint8_t>(champ[0]);
    return std::string(champ + 1, longueur < capacite ? longueur : capacite);
}
// The text cut to the capacity; the unused characters are zero.
inline void EcrireChaineCourte(char *champ, size_t capacite, std::string_view texte)
{
    texte = texte.substr(0, capacite);
    std::memset(champ, 0, capacite + 1);
    champ[0] = static_cast<char>(texte.size());
    if (!texte.empty()) // an empty view may hold no address, which memcpy must not get
        std::memcpy(champ + 1, texte.data(), texte.size());
}
