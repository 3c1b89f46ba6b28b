// Streams, paths and directories.
//
// TFlux is the system's byte stream (a memory buffer or a file), with the
// size-prefixed block [n i32][n bytes] and the length-prefixed string
// [length i32][characters] that the base stream and other files use.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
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

    // The next n bytes read in place: their address, the position moved past
    // them. nullptr, and nothing read, when fewer remain or when the stream
    // cannot (the caller then reads them with Lire). The address holds
    // until the stream is written, moved or destroyed.
    virtual const char *LireSurPlace(int64_t n)
    {
        (void)n;
        return nullptr;
    }
    // The bytes before `jusqua` (at most the position) will not be read
    // again: a stream may give their memory back (they then read as zeros).
    virtual void Abandonner(int64_t jusqua) { (void)jusqua; }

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
    const char *LireSurPlace(int64_t n) override;

    const std::string &Octets() const { return octets_; }
    std::string &Octets() { return octets_; }
    void Vider() { octets_.clear(); position_ = 0; }

private:
    std::string octets_;
    int64_t position_ = 0;
};

// A stream over anonymous memory pages of its own (huge pages where the
// system gives them), for a large content made once and read once: the
// compressed and the inflated streams from the main server. It is written
// like a memory stream, or filled directly: room reserved, bytes written into
// Donnees(), size fixed. The reader can read in place, and the pages it has
// read go back to the system as it says it goes on (Abandonner), so that
// the content and what is built from it are not held whole together.
class TFluxPages : public TFlux {
public:
    TFluxPages() = default;
    ~TFluxPages() override;
    TFluxPages(TFluxPages &&autre) noexcept;
    TFluxPages &operator=(TFluxPages &&autre) noexcept;

    // Room for at least `capacite` bytes, the bytes written kept; new room
    // reads as zeros. False, and nothing changed, when the system refuses.
    bool Reserver(size_t capacite);
    size_t Capacite() const { return capacite_; }
    uint8_t *Donnees() { return octets_; }
    const uint8_t *Donnees() const { return octets_; }
    // The content is the first `taille` bytes (at most the capacity), read
    // from the start; the room after it is given back.
    void FixerTaille(size_t taille);

    int64_t Lire(void *destination, int64_t n) override;
    int64_t Ecrire(const void *source, int64_t n) override;
    int64_t Position() const override { return position_; }
    void Positionner(int64_t position) override;
    int64_t Taille() const override { return static_cast<int64_t>(taille_); }
    const char *LireSurPlace(int64_t n) override;
    void Abandonner(int64_t jusqua) override;

private:
    uint8_t *octets_ = nullptr;
    size_t capacite_ = 0;   // bytes mapped, whole pages
    size_t taille_ = 0;
    int64_t position_ = 0;
    size_t abandonnes_ = 0; // bytes from the start whose pages went back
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
// The same block (or text) in place when the stream can give it (`bloc`
// then points into the stream), else copied into `copie` (`bloc` views it).
bool LireBlocDeFlux(TFlux &flux, std::string &copie, std::string_view &bloc);

// directory (one trailing "/" removed) + "/" + name; the name alone for an
// empty directory.
std::string ConstruireCheminComplet(const std::string &repertoire, const std::string &nom);
// True when the path's last component (trailing blanks removed) names an
// entry of its parent, names compared without regard to case; True for a
// path ending with "/".
bool RepertoireExiste(const std::string &chemin);
// Creates every missing directory of the path; True when the last exists.
bool CreerArborescence(const std::string &chemin);
// The same for a folder of journals, readable by its owner only: the
// directories it creates get mode 0700, and the last one is narrowed to
// 0700 when it exists with wider rights.
bool CreerArborescencePrivee(const std::string &chemin);
// Opens a journal file for appending, created with mode 0600 (an existing
// file with wider rights is narrowed to 0600); nullptr when it cannot be.
std::FILE *OuvrirJournalPrive(const std::string &chemin);
// Whole-file helpers. LireFichier reads a file whole, up to its end, or
// fails with an empty content (nothing of what was read is handed out): a
// file that cannot be opened or read (a directory in its place, a disk
// that fails), or that ends before the size it had when it was opened.
// `erreur` gets the system's code of the failure: ENOENT for no such file,
// EIO for a file that ended early.
bool LireFichier(const std::string &chemin, std::string &contenu);
bool LireFichier(const std::string &chemin, std::string &contenu, int &erreur);
// The same for a file the program keeps for itself (its kept entries, their
// key): a symbolic link is never followed (ELOOP, even a link to nothing,
// which is not "no such file"), and what is not a regular file is not even
// opened (EISDIR for a directory, ENODEV for a named pipe, a socket or a
// device: opening a pipe would wait for a writer). ENOENT only when
// nothing at all bears the name.
bool LireFichierPrive(const std::string &chemin, std::string &contenu, int &erreur);
// A private file (a key) readable by others than its owner is narrowed to
// its owner (0600), through a descriptor opened without following a link
// and only if it is a regular file. How it turned out: nothing to do (not
// there, not a regular file, or already private), narrowed, or not narrowed
// (the system refused, `Erreur` its code; or the file system took the
// change and kept the rights, `Apres`).
struct RestrictionDroits {
    enum class Issue { RienAFaire, Restreint, NonRestreint };
    Issue Resultat = Issue::RienAFaire;
    unsigned Avant = 0;
    unsigned Apres = 0;
    int Erreur = 0;
};
RestrictionDroits RestreindreAuProprietaire(const std::string &chemin);
// A file's rights as the operator reads them: "0644".
std::string TexteDroits(unsigned mode);
// What a narrowing that did not take says to the operator, Latin-1: the
// rights it has, why they stay, and what to do; `quoi` names the file
// ("cl\xE9 des saisies en attente (...)").
std::string TexteRestrictionRefusee(const std::string &quoi, const RestrictionDroits &r);
// What LireFichier reads a file's descriptor with: the system's read (an
// empty function, at start), or a test's (a disk that fails a read, a file
// that ends early). Answers the one before. Given before any other thread
// reads a file.
using LectureFichier = std::function<long(const std::string &chemin, int fd, void *tampon, size_t taille)>;
LectureFichier DefinirLectureFichier(LectureFichier lecture);
// What the writes of a file go through (EcrireFichierSur, GarderCopieFichier,
// EcrireDansFichier): the system's write (an empty function, at start), or
// a test's (a full disk). `chemin` is the file the bytes are meant for
// (the final name, not a temporary one). Answers the one before. Given
// before any other thread writes a file.
using EcritureFichier = std::function<long(const std::string &chemin, int fd, const void *octets, size_t taille)>;
EcritureFichier DefinirEcritureFichier(EcritureFichier ecriture);
// One write(2) of the bytes to a descriptor of the file `chemin`, through
// the writer above: what it answers (the count written, or -1 with errno).
long EcrireDansFichier(const std::string &chemin, int fd, const void *octets, size_t taille);
// Writes through a temporary file in the same directory and a rename, so
// that a reader never sees half a file; `droits` are the new file's mode.
bool EcrireFichierSur(const std::string &chemin, std::string_view contenu, unsigned droits = 0644);
// The same, the new file left open for appending once it bears the name:
// its descriptor (O_APPEND), so that what is appended goes to the file
// written, never to one put at its path since (it is not opened again by
// its path); -1 on failure, `erreur` then giving the system's code
// (nothing of the temporary file is left). With `aPart`, what bore the
// name is not written over but kept, whatever it is (a file of any owner,
// a symbolic link, a folder, a pipe: never opened, never followed), under
// the first free name chemin + ".bad", ".bad.1", ... (created only there,
// never over an existing one); its name given in `aPart`, empty when
// nothing bore the name. Where the file system can exchange two names in
// one step, the name is never empty meanwhile.
int EcrireFichierSurOuvert(const std::string &chemin, std::string_view contenu, unsigned droits, int &erreur,
                           std::string *aPart = nullptr);
// How many copies of a file may be kept aside: chemin + ".bad", then
// ".bad.1" to ".bad.999".
constexpr int NombreMaxCopiesFichier = 1000;
// Keeps the bytes of a damaged file beside it, under the first free name
// of chemin + ".bad", ".bad.1", ".bad.2" ... (created exclusively, never
// through a link, mode 0600), before the file is replaced. When one of
// those copies already holds exactly these bytes, nothing is written and
// its name is answered. Answers the copy's name, empty on failure (nothing
// of a copy half written is left; `erreur` gets the system's code: ENOSPC
// for a full disk, EEXIST when every name of a copy is taken).
std::string GarderCopieFichier(const std::string &chemin, std::string_view octets);
std::string GarderCopieFichier(const std::string &chemin, std::string_view octets, int &erreur);
// What tells a file from another put at its path since: its device and
// inode, and its birth time where the file system keeps one (an inode freed
// and given to a new file is another file). Inode 0: no file.
struct IdentiteFichier {
    uint64_t Peripherique = 0, Inode = 0;
    bool AvecNaissance = false;
    int64_t NaissanceS = 0;
    uint32_t NaissanceNs = 0;
    bool operator==(const IdentiteFichier &) const = default;
};
// Of what bears the name (a link itself, never followed), or of an open
// descriptor: Inode 0 when there is none.
IdentiteFichier IdentiteDe(const std::string &chemin);
IdentiteFichier IdentiteDe(int fd);
// The same file, both known.
inline bool MemeFichier(const IdentiteFichier &a, const IdentiteFichier &b) { return a.Inode != 0 && a == b; }

// Why a file of the folder `dossier` could not be made or written, for the
// operator (Latin-1), from the system's code and what the disk shows then:
// a full disk; a disk that still has room but no place left for a new file
// (ENOSPC while the disk shows free blocks and no free file entry, inodes);
// a quota; a read-only disk; a disk that fails a write; a refusal (EPERM,
// EACCES) said of what refused it: the file `fichier` itself when it is
// given and immutable or append-only, its folder when that is immutable or
// not writable by the program, else the system's own words; a folder no
// longer there; else "erreur syst\xE8me N".
std::string RaisonEcritureImpossible(const std::string &dossier, int erreur, const std::string &fichier = {});
// What RaisonEcritureImpossible saw, and the text it makes of it.
struct ConstatEcriture {
    int Erreur = 0;
    // A file was named (the write concerned it, not only its folder).
    bool Fichier = false;
    // Its attributes: immutable ("i"), append only ("a").
    bool FichierImmuable = false, FichierAjoutSeul = false;
    // The folder refuses the program's writes (its rights, a read-only
    // disk), or is immutable.
    bool DossierInterdit = false, DossierImmuable = false;
    // No free file entry left while blocks are free: `Inodes` the disk's count.
    bool SansInode = false;
    uint64_t Inodes = 0;
};
ConstatEcriture ConstaterEcriture(const std::string &dossier, int erreur, const std::string &fichier = {});
std::string TexteEcritureImpossible(const ConstatEcriture &constat);
