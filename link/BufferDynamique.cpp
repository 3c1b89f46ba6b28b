/*
 * Hands out received bytes across chunk borders while the read position (head chunk plus offset)
 * and the count of unread bytes move together. A decoder marks, reads, then validates or restores;
 * chunks already read stay in the deque until validation, which is what makes going back possible.
 * Nothing may be appended between mark and restore, because the saved count would replace the
 * larger one.
 */
#include "link/BufferDynamique.h"

#include <cstring>

bool TBufferDynamique::Ajouter(const void *donnees, size_t n)
{
    if (n == 0)
        return true;
    const uint8_t *octets = static_cast<const uint8_t *>(donnees);
    morceaux_.emplace_back(octets, octets + n);
    disponible_ += n;
    return true;
}

bool TBufferDynamique::AjouterDepuisSource(size_t annonce, const std::function<int64_t(void *, size_t)> &lire)
{
    if (annonce == 0)
        return true;
    std::vector<uint8_t> morceau(annonce);
    int64_t lus = lire(morceau.data(), annonce);
    if (lus <= 0)
        return true;
    if (static_cast<uint64_t>(lus) < annonce)
        morceau.resize(static_cast<size_t>(lus));
    // Counted before the move, which empties the vector.
    disponible_ += morceau.size();
    morceaux_.push_back(std::move(morceau));
    return true;
}

bool TBufferDynamique::Lire(void *destination, size_t n)
{
    if (n > disponible_)
        return false;
    uint8_t *sortie = static_cast<uint8_t *>(destination);
    size_t reste = n;
    // With chunks abc and defg, reading 5 bytes copies 3, moves the head on, copies 2 and leaves
    // the offset at 2.
    while (reste > 0) {
        const std::vector<uint8_t> &morceau = morceaux_[tete_];
        size_t pris = morceau.size() - decalage_;
        if (pris > reste)
            pris = reste;
        std::memcpy(sortie, morceau.data() + decalage_, pris);
        sortie += pris;
        reste -= pris;
        decalage_ += pris;
        if (decalage_ == morceau.size()) {
            ++tete_;
            decalage_ = 0;
        }
    }
    disponible_ -= n;
    return true;
}

void TBufferDynamique::Marquer()
{
    marque_ = true;
    teteMarque_ = tete_;
    decalageMarque_ = decalage_;
    disponibleMarque_ = disponible_;
}

void TBufferDynamique::Restaurer()
{
    if (!marque_)
        return;
    tete_ = teteMarque_;
    decalage_ = decalageMarque_;
    disponible_ = disponibleMarque_;
    marque_ = false;
}

void TBufferDynamique::Valider()
{
    // Every chunk before the head has been read to its end.
    morceaux_.erase(morceaux_.begin(), morceaux_.begin() + static_cast<std::ptrdiff_t>(tete_));
    // The offset stays as it is, since the surviving head chunk may be half read.
    tete_ = 0;
    marque_ = false;
}

void TBufferDynamique::Vider()
{
    morceaux_.clear();
    tete_ = 0;
    decalage_ = 0;
    disponible_ = 0;
    marque_ = false;
}
