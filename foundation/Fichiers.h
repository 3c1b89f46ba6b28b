// Streams, paths and directories.
//
// TFlux is the system's byte stream (a memory buffer or a file), with the
// size-prefixed block [n i32][n bytes] and the length-prefixed string
// [length i32][characters] that the base stream and other files use.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class TFlux {
public:
    virtual ~TFlux() = default;
    // Answer the number of bytes moved.
    virtual int64_t Lire(void *destination, int64_t n) = 0;
    virtual int64_t Ecrire(const void *source, int64_t n) = 0;
    virtual int64_t Position() const = 0;
    virtual void Positionner(int64_t position) = 0;
    virtual int64_t Taille() const = 0;

    int64_t Reste() const { return Taille() - Position(); }
    bool EcrireTout(std::string_view octets)
    {
        return Ecrire(octets.data(), static_cast<int64_t>(octets.size())) == static_cast<int64_t>(octets.size());
    }
};

class TFluxMemoire : public TFlux {
public:
    TFluxMemoire() = default;
    explicit TFluxMemoire(std::string octets) : octets_(std::move(octets)) {}

    int64_t Lire(void *destination, int64_t n) override;
    int64_t Ecrire(const void *source, int64_t n) override;
    int64_t Position() const override { return position_; }
    void Positionner(int64_t position) override;
    int64_t Taille() const override { return static_cast<int64_t>(octets_.size()); }

    const std::string &Octets() const { return octets_; }
    std::string &Octets() { return octets_; }
    void Vider() { octets_.clear(); position_ = 0; }

private:
    std::string octets_;
    int64_t position_ = 0;
};

class TFluxFichier : public TFlux {
public:
    enum Mode { Lecture, Creation, LectureEcriture };
    TFluxFichier(const std::string &chemin, Mode mode);
    ~TFluxFichier() override;
    TFluxFichier(const TFluxFichier &) = delete;
    TFluxFichier &operator=(const TFluxFichier &) = delete;

    bool Ouvert() const { return fichier_ != nullptr; }
    int64_t Lire(void *destination, int64_t n) override;
    int64_t Ecrire(const void *source, int64_t n) override;
    int64_t Position() const override;
    void Positionner(int64_t position) override;
    int64_t Taille() const override;

private:
    FILE *fichier_ = nullptr;
};

// Writes the source's size as a block length, then the whole source from
// its start. False when the source gave fewer bytes than its size or the
// destination took fewer.
bool CopierFluxAvecTaille(TFlux &source, TFlux &destination);
// Reads a size-prefixed block from the source's position into the
// destination. Answers the number of bytes copied; -1 when the length is
// negative or the source ends before it (what there was is copied).
int64_t LireFluxAvecTaille(TFlux &source, TFlux &destination);
void EcrireChaineDansFlux(TFlux &flux, std::string_view texte);
// False, with an empty text, when the length runs past the stream's end
// (the position is then left after the length).
bool LireChaineDeFlux(TFlux &flux, std::string &texte);

// directory (one trailing "/" removed) + "/" + name; the name alone for an
// empty directory.
std::string ConstruireCheminComplet(const std::string &repertoire, const std::string &nom);
// True when the path's last component (trailing blanks removed) names an
// entry of its parent, names compared without regard to case; True for a
// path ending with "/".
bool RepertoireExiste(const std::string &chemin);
// Creates every missing directory of the path; True when the last exists.
bool CreerArborescence(const std::string &chemin);
// Whole-file helpers.
bool LireFichier(const std::string &chemin, std::string &contenu);
// Writes through a temporary file in the same directory and a rename, so
// that a reader never sees half a file; `droits` are the new file's mode.
bool EcrireFichierSur(const std::string &chemin, std::string_view contenu, unsigned droits = 0644);
// Keeps the bytes of a damaged file beside it, under the first free name
// of chemin + ".bad", ".bad.1", ".bad.2" ... (created exclusively, never
// through a link, mode 0600), before the file is replaced. When one of
// those copies already holds exactly these bytes, nothing is written and
// its name is answered. Answers the copy's name, empty on failure.
std::string GarderCopieFichier(const std::string &chemin, std::string_view octets);
