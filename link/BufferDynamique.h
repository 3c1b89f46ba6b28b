// The receive buffer of one link connection (TCP) or one peer (UDP).
//
// A first-in first-out queue of bytes kept as chunks: every append (every
// read from the socket) becomes one chunk, so appending never moves bytes
// already received. The frame decoder marks the read position, reads, and
// then either validates (the chunks fully read are freed in one pass) or
// restores the position to wait for more bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class TBufferDynamique {
public:
    TBufferDynamique() = default;
    TBufferDynamique(const TBufferDynamique &) = delete;
    TBufferDynamique &operator=(const TBufferDynamique &) = delete;

    // Appends a copy of n bytes as one new chunk (nothing when n is 0).
    bool Ajouter(const void *donnees, size_t n);
    // Appends what a source delivers: one chunk of the announced size, cut
    // to the count the source answers (a negative count appends nothing).
    // The socket layer passes its count of waiting bytes and its read call.
    bool AjouterDepuisSource(size_t annonce, const std::function<int64_t(void *, size_t)> &lire);

    // Bytes from the read position to the end.
    size_t Disponible() const { return disponible_; }
    // Copies n bytes and moves the read position past them; false, and
    // nothing consumed, when fewer are available. A chunk read to its end
    // is left even when the read ends exactly there.
    bool Lire(void *destination, size_t n);

    // Remembers the read position.
    void Marquer();
    // Goes back to the remembered position and forgets it.
    void Restaurer();
    // Frees the chunks read since the mark and forgets it.
    void Valider();
    // Frees everything.
    void Vider();

    // Number of chunks held (read or not yet freed).
    size_t NombreMorceaux() const { return morceaux_.size(); }

private:
    std::deque<std::vector<uint8_t>> morceaux_;
    size_t tete_ = 0;          // chunk holding the next unread byte
    size_t decalage_ = 0;      // read offset inside that chunk
    size_t disponible_ = 0;
    bool marque_ = false;
    size_t teteMarque_ = 0;
    size_t decalageMarque_ = 0;
    size_t disponibleMarque_ = 0;
};
