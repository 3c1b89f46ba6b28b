/*
 * Provides the memory, page and file streams, the length-prefixed blocks carried over them, path
 * helpers, and whole-file reading and writing directly on system calls. The block functions go
 * through TFlux, so the same code serves each kind of stream. A replacing write fills a temporary
 * file beside the target, syncs it and only then gives it the target's name. Whole-file reads and
 * writes pass through two process-wide functions that can be replaced, while TFluxFichier uses the
 * C library and does not see them. Failures travel as system error codes, which the last functions
 * turn into French text for the operator.
 */
#include "foundation/Fichiers.h"

#include "foundation/Collation.h"
#include "foundation/Octets.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// The most Transferer moves in one turn, and so the largest buffer it allocates; a smaller copy
// allocates just its own size.
constexpr int64_t kTamponCopie = 1024000;
}

// ---------------------------------------------------------------- memory stream

int64_t TFluxMemoire::Lire(void *destination, int64_t n)
{
    // The position can lie past the end, since Positionner bounds it only from below; such a read
    // gives 0 bytes.
    if (n <= 0 || position_ >= Taille())
        return 0;
    int64_t k = std::min(n, Taille() - position_);
    std::memcpy(destination, octets_.data() + position_, static_cast<size_t>(k));
    position_ += k;
    return k;
}

int64_t TFluxMemoire::Ecrire(const void *source, int64_t n)
{
    if (n <= 0)
        return 0;
    // Writing past the end fills the gap with zeros: with 4 bytes held and the position at 6,
    // writing 2 bytes gives a size of 8, bytes 4 and 5 being zero. Writing inside the content
    // overwrites it and keeps what follows.
    size_t fin = static_cast<size_t>(position_ + n);
    if (fin > octets_.size())
        octets_.resize(fin, '\0');
    std::memcpy(octets_.data() + position_, source, static_cast<size_t>(n));
    position_ += n;
    return n;
}

void TFluxMemoire::Positionner(int64_t position)
{
    position_ = position < 0 ? 0 : position;
}

// Lends the stream's own bytes without copying and moves past them. The address holds until a
// write makes the content grow, which may move the storage. When fewer than n bytes remain, the
// answer is null and the position does not move.
const char *TFluxMemoire::LireSurPlace(int64_t n)
{
    if (n < 0 || n > Reste())
        return nullptr;
    const char *adresse = octets_.data() + position_;
    position_ += n;
    return adresse;
}

// ---------------------------------------------------------------- page stream

namespace {

size_t TaillePage()
{
    static const size_t taille = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return taille;
}

// A huge page: a large room is made of whole ones (so that the system can
// place it on huge pages), and pages are given back by whole ones (so that
// none is split).
constexpr size_t GrandePage = 2 * 1024 * 1024;

// The room for n bytes: whole pages, whole huge pages from one on; 0 when
// too large.
size_t EnPages(size_t n)
{
    const size_t unite = n >= GrandePage ? GrandePage : TaillePage();
    // Rounds up to the unit: with pages of 4096 bytes, 5000 gives 8192, and 3 MiB gives 4 MiB. The
    // test beforehand keeps the addition from wrapping round.
    return n > SIZE_MAX - unite ? 0 : (n + unite - 1) / unite * unite;
}

} // namespace

TFluxPages::~TFluxPages()
{
    // capacite_ has to stay equal to the mapped length, because munmap and mremap are given it as
    // the size of the mapping.
    if (octets_ != nullptr)
        munmap(octets_, capacite_);
}

// The source is left with no mapping and zero counts, so its destructor unmaps nothing and the
// room has a single owner.
TFluxPages::TFluxPages(TFluxPages &&autre) noexcept
    : octets_(std::exchange(autre.octets_, nullptr)), capacite_(std::exchange(autre.capacite_, 0)),
      taille_(std::exchange(autre.taille_, 0)), position_(std::exchange(autre.position_, 0)),
      abandonnes_(std::exchange(autre.abandonnes_, 0))
{
}

TFluxPages &TFluxPages::operator=(TFluxPages &&autre) noexcept
{
    // After the swaps the former mapping belongs to `vide`, whose destructor unmaps it at the end
    // of the block.
    if (this != &autre) {
        TFluxPages vide(std::move(autre));
        std::swap(octets_, vide.octets_);
        std::swap(capacite_, vide.capacite_);
        std::swap(taille_, vide.taille_);
        std::swap(position_, vide.position_);
        std::swap(abandonnes_, vide.abandonnes_);
    }
    return *this;
}

// Only grows the room; the content, its size and the position are kept. On failure the former
// mapping and capacity stay as they were.
bool TFluxPages::Reserver(size_t capacite)
{
    if (capacite <= capacite_)
        return true;
    const size_t voulu = EnPages(capacite);
    if (voulu == 0)
        return false;
    // A growing mapping may change address, so an address lent by LireSurPlace must not be used
    // after a reservation or a write that grows the room.
    void *p = octets_ == nullptr
                  ? mmap(nullptr, voulu, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                  : mremap(octets_, capacite_, voulu, MREMAP_MAYMOVE);
    if (p == MAP_FAILED)
        return false;
    octets_ = static_cast<uint8_t *>(p);
    capacite_ = voulu;
    // Huge pages where the system gives them: far fewer page faults for a
    // content of tens of megabytes (a hint; refused, nothing changes).
    madvise(octets_, capacite_, MADV_HUGEPAGE);
    return true;
}

// Declares how many bytes of the room are content, cut to the capacity, goes back to the start,
// and returns the room beyond. With 8 MiB mapped and a size of 3 MiB, 4 MiB stay mapped.
void TFluxPages::FixerTaille(size_t taille)
{
    taille_ = std::min(taille, capacite_);
    position_ = 0;
    abandonnes_ = 0;
    const size_t garde = EnPages(taille_);
    if (garde < capacite_) {
        // A mapping cannot be resized to 0, so an empty content gives up the whole of it. The
        // other branch shrinks without permission to move, so the address stays the same.
        if (garde == 0) {
            munmap(octets_, capacite_);
            octets_ = nullptr;
        } else if (mremap(octets_, capacite_, garde, 0) == MAP_FAILED) {
            return; // the room stays mapped
        }
        capacite_ = garde;
    }
}

int64_t TFluxPages::Lire(void *destination, int64_t n)
{
    if (n <= 0 || position_ >= Taille())
        return 0;
    const int64_t k = std::min(n, Taille() - position_);
    std::memcpy(destination, octets_ + position_, static_cast<size_t>(k));
    position_ += k;
    return k;
}

int64_t TFluxPages::Ecrire(const void *source, int64_t n)
{
    // Refuses a write whose end would not fit in a size_t; without this the sum below could wrap
    // and pass for a small size.
    if (n <= 0 || static_cast<uint64_t>(position_) > SIZE_MAX - static_cast<uint64_t>(n))
        return 0;
    const size_t fin = static_cast<size_t>(position_ + n);
    // At least doubles the room, so that a long run of small writes remaps only a few times. Above
    // half of SIZE_MAX doubling would wrap, and the exact need is asked for instead.
    if (fin > capacite_ && !Reserver(std::max(fin, capacite_ > SIZE_MAX / 2 ? fin : 2 * capacite_)))
        return 0;
    std::memcpy(octets_ + position_, source, static_cast<size_t>(n));
    position_ += n;
    taille_ = std::max(taille_, fin);
    return n;
}

void TFluxPages::Positionner(int64_t position)
{
    // Bounded at both ends, unlike the memory stream, so a write here starts at the end at the
    // latest and leaves no gap.
    position_ = std::clamp<int64_t>(position, 0, Taille());
}

const char *TFluxPages::LireSurPlace(int64_t n)
{
    if (n < 0 || n > Reste())
        return nullptr;
    const char *adresse = reinterpret_cast<const char *>(octets_) + position_;
    position_ += n;
    return adresse;
}

// Gives back the memory of the whole huge pages already passed, never beyond the position. With
// the position and `jusqua` both at 5 MiB, the first 4 MiB go and the page being read stays. Going
// back to that part afterwards reads zeros.
void TFluxPages::Abandonner(int64_t jusqua)
{
    const auto fin = static_cast<size_t>(std::clamp<int64_t>(jusqua, 0, position_)) / GrandePage * GrandePage;
    // abandonnes_ is the end of what was given back already, so each call releases only the new
    // part. An empty stream also stops here, before its null address is used.
    if (fin <= abandonnes_)
        return;
    // The pages become fresh zero pages again: their memory goes back now.
    if (madvise(octets_ + abandonnes_, fin - abandonnes_, MADV_DONTNEED) == 0)
        abandonnes_ = fin;
}

// ---------------------------------------------------------------- file stream

TFluxFichier::TFluxFichier(const std::string &chemin, Mode mode)
{
    // Creation makes the file or empties an existing one; the other modes need it to exist. A
    // failed opening leaves fichier_ null, and the methods below then act as on an empty stream.
    const char *m = mode == Lecture ? "rb" : (mode == Creation ? "w+b" : "r+b");
    fichier_ = std::fopen(chemin.c_str(), m);
}

TFluxFichier::~TFluxFichier()
{
    if (fichier_ != nullptr)
        std::fclose(fichier_);
}

int64_t TFluxFichier::Lire(void *destination, int64_t n)
{
    if (fichier_ == nullptr || n <= 0)
        return 0;
    // A short count can mean the end of the file or a read error; the two are not told apart here.
    return static_cast<int64_t>(std::fread(destination, 1, static_cast<size_t>(n), fichier_));
}

int64_t TFluxFichier::Ecrire(const void *source, int64_t n)
{
    if (fichier_ == nullptr || n <= 0)
        return 0;
    return static_cast<int64_t>(std::fwrite(source, 1, static_cast<size_t>(n), fichier_));
}

int64_t TFluxFichier::Position() const
{
    return fichier_ ? static_cast<int64_t>(ftello(fichier_)) : 0;
}

void TFluxFichier::Positionner(int64_t position)
{
    if (fichier_)
        fseeko(fichier_, static_cast<off_t>(position), SEEK_SET);
}

int64_t TFluxFichier::Taille() const
{
    if (fichier_ == nullptr)
        return 0;
    // Bytes still in the C library's buffer are not in the size the system knows, so they are
    // pushed out first.
    std::fflush(fichier_);
    struct stat s;
    return fstat(fileno(fichier_), &s) == 0 ? static_cast<int64_t>(s.st_size) : 0;
}

// ---------------------------------------------------------------- blocks and strings

namespace {

// Moves up to n bytes; answers the number moved.
int64_t Transferer(TFlux &source, TFlux &destination, int64_t n)
{
    // n must not be negative, since it sizes the buffer; both callers read or measure it
    // beforehand. With 0 nothing is read.
    std::vector<char> tampon(static_cast<size_t>(std::min(n, kTamponCopie)));
    int64_t copies = 0;
    while (copies < n) {
        int64_t lus = source.Lire(tampon.data(), std::min(n - copies, kTamponCopie));
        if (lus <= 0)
            break;
        // A short write ends the copy and only the bytes really written are counted, though the
        // source has already moved past all those read.
        int64_t ecrits = destination.Ecrire(tampon.data(), lus);
        copies += ecrits;
        if (ecrits != lus)
            break;
    }
    return copies;
}

// The length put before each block, in four bytes; LireEntier reads it back, so the two must keep
// the same layout.
bool EcrireEntier(TFlux &flux, int32_t v)
{
    uint8_t b[4];
    EcrireU32LE(b, static_cast<uint32_t>(v));
    return flux.Ecrire(b, 4) == 4;
}

bool LireEntier(TFlux &flux, int32_t &v)
{
    uint8_t b[4];
    if (flux.Lire(b, 4) != 4)
        return false;
    v = static_cast<int32_t>(LireU32LE(b));
    return true;
}

} // namespace

bool CopierFluxAvecTaille(TFlux &source, TFlux &destination)
{
    // The length is stored as a signed 32-bit number, so a larger source is refused before
    // anything reaches the destination.
    int64_t taille = source.Taille();
    if (taille > INT32_MAX || !EcrireEntier(destination, static_cast<int32_t>(taille)))
        return false;
    // The whole source is copied, wherever its position was; afterwards it stands where the copy
    // stopped.
    source.Positionner(0);
    return Transferer(source, destination, taille) == taille;
}

int64_t LireFluxAvecTaille(TFlux &source, TFlux &destination)
{
    int32_t n;
    // A missing or negative length gives -1, and so does a content cut short, in which case the
    // bytes copied so far remain in the destination. A length of 0 is a success that returns 0.
    if (!LireEntier(source, n) || n < 0)
        return -1;
    int64_t copies = Transferer(source, destination, n);
    return copies == n ? copies : -1;
}

// An empty text is stored as its length 0 alone, which LireChaineDeFlux reads back as an empty
// text and a success.
void EcrireChaineDansFlux(TFlux &flux, std::string_view texte)
{
    EcrireEntier(flux, static_cast<int32_t>(texte.size()));
    flux.Ecrire(texte.data(), static_cast<int64_t>(texte.size()));
}

bool LireChaineDeFlux(TFlux &flux, std::string &texte)
{
    texte.clear();
    int32_t n;
    if (!LireEntier(flux, n))
        return false;
    if (n <= 0)
        return true;
    // Compared with what remains before allocating: a damaged length of two thousand million would
    // otherwise ask for that much memory.
    if (n > flux.Reste())
        return false;
    texte.resize(static_cast<size_t>(n));
    return flux.Lire(texte.data(), n) == n;
}

// On success `bloc` points either into the stream's own storage or into `copie`, so it is valid
// only while both are kept unchanged. A length of 0 or less gives an empty block and True.
bool LireBlocDeFlux(TFlux &flux, std::string &copie, std::string_view &bloc)
{
    copie.clear();
    bloc = {};
    int32_t n;
    if (!LireEntier(flux, n))
        return false;
    if (n <= 0)
        return true;
    if (n > flux.Reste())
        return false;
    // A stream that can lend its bytes avoids the copy, and `copie` stays empty; a null answer
    // leads to the ordinary read below.
    if (const char *adresse = flux.LireSurPlace(n)) {
        bloc = std::string_view(adresse, static_cast<size_t>(n));
        return true;
    }
    copie.resize(static_cast<size_t>(n));
    if (flux.Lire(copie.data(), n) != n)
        return false;
    bloc = copie;
    return true;
}

// ---------------------------------------------------------------- paths

std::string ConstruireCheminComplet(const std::string &repertoire, const std::string &nom)
{
    if (repertoire.empty())
        return nom;
    // One trailing slash is dropped before one is added: "a/" and "b" give "a/b", and "/" and "b"
    // give "/b".
    std::string r = repertoire;
    if (r.back() == '/')
        r.pop_back();
    return r + "/" + nom;
}

bool RepertoireExiste(const std::string &chemin)
{
    std::string c = chemin;
    if (!c.empty() && c.back() == '/')
        return true;
    while (!c.empty() && c.back() == ' ')
        c.pop_back();
    size_t barre = c.rfind('/');
    // The name is looked for in its parent: "x" in ".", "/x" in "/", "a/b" in "a".
    std::string parent = barre == std::string::npos ? "." : (barre == 0 ? "/" : c.substr(0, barre));
    std::string nom = barre == std::string::npos ? c : c.substr(barre + 1);
    if (nom.empty())
        return true;
    // The parent is listed because the last element is compared without regard to case, which
    // asking the system for the path would not do on a case-sensitive disk. The parent itself must
    // be spelt as it is on disk.
    DIR *d = opendir(parent.c_str());
    if (d == nullptr)
        return false;
    bool trouve = false;
    while (dirent *e = readdir(d)) {
        if (TextesEgauxSansCasse(e->d_name, nom)) {
            trouve = true;
            break;
        }
    }
    closedir(d);
    return trouve;
}

bool CreerArborescence(const std::string &chemin)
{
    std::error_code erreur;
    std::filesystem::path p(chemin);
    // create_directories answers false for a directory that exists already, so the result comes
    // from looking at the path afterwards. With `erreur` given, neither call throws for a system
    // error.
    std::filesystem::create_directories(p, erreur);
    return std::filesystem::is_directory(p, erreur);
}

namespace {

constexpr mode_t DroitsDossierPrive = 0700;
constexpr mode_t DroitsFichierPrive = 0600;
constexpr mode_t DroitsDesAutres = 0077;

} // namespace

bool CreerArborescencePrivee(const std::string &chemin)
{
    std::filesystem::path p(chemin);
    // "a/b/" ends in an empty element; taking the parent gives "a/b", so the loop ends on the real
    // last directory.
    if (!p.empty() && !p.has_filename())
        p = p.parent_path();
    std::filesystem::path partiel;
    for (const std::filesystem::path &element : p) {
        partiel /= element;
        // Each missing level is created for the owner alone, and a level already there is
        // accepted. EEXIST also comes from an ordinary file of that name, which is why the end
        // result is checked below.
        if (::mkdir(partiel.c_str(), DroitsDossierPrive) != 0 && errno != EEXIST)
            return false;
    }
    struct stat etat {};
    if (::stat(p.c_str(), &etat) != 0 || !S_ISDIR(etat.st_mode))
        return false;
    // Only the last directory is narrowed when it existed with wider rights; its parents keep
    // theirs. The answer does not depend on this change succeeding.
    if ((etat.st_mode & DroitsDesAutres) != 0)
        ::chmod(p.c_str(), DroitsDossierPrive);
    return true;
}

std::FILE *OuvrirJournalPrive(const std::string &chemin)
{
    // Each write goes to the end of the file, and a link in the last place of the path is refused.
    // The rights given here count only when the file is created, hence the fchmod below for an
    // existing one.
    const int fd = ::open(chemin.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, DroitsFichierPrive);
    if (fd < 0)
        return nullptr;
    struct stat etat {};
    // Asked of the descriptor and not of the name, so the answer concerns the very file that was
    // opened.
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    if ((etat.st_mode & DroitsDesAutres) != 0)
        ::fchmod(fd, DroitsFichierPrive);
    // On success the stream owns the descriptor and the caller closes both with fclose; on failure
    // the descriptor is still ours to close.
    std::FILE *f = ::fdopen(fd, "a");
    if (f == nullptr)
        ::close(fd);
    return f;
}

namespace {

// Built at first use, so it is ready whatever the order in which other statics start. An empty
// function stands for the system's own write.
EcritureFichier &EcritureCourante()
{
    static EcritureFichier ecriture;
    return ecriture;
}

// Writes every byte (an interrupted write is retried).
bool EcrireTout(const std::string &chemin, int fd, std::string_view octets)
{
    size_t ecrits = 0;
    while (ecrits < octets.size()) {
        const long k = EcrireDansFichier(chemin, fd, octets.data() + ecrits, octets.size() - ecrits);
        if (k < 0 && errno == EINTR)
            continue;
        // A count of 0 would make the loop turn without progress, so it becomes an EIO failure.
        // Callers read the cause in errno, which must therefore be set on each false answer.
        if (k <= 0) {
            if (k == 0)
                errno = EIO;
            return false;
        }
        ecrits += static_cast<size_t>(k);
    }
    return true;
}

} // namespace

EcritureFichier DefinirEcritureFichier(EcritureFichier ecriture)
{
    // The former function is handed back so that the caller can put it back later; giving an empty
    // one returns to the system's write.
    return std::exchange(EcritureCourante(), std::move(ecriture));
}

long EcrireDansFichier(const std::string &chemin, int fd, const void *octets, size_t taille)
{
    // A replacement has to follow the rules of write: the number of bytes taken, possibly fewer
    // than asked, or a negative number with errno set.
    const EcritureFichier &ecriture = EcritureCourante();
    return ecriture ? ecriture(chemin, fd, octets, taille) : static_cast<long>(::write(fd, octets, taille));
}

namespace {

constexpr size_t TailleMorceauLecture = 65536;

LectureFichier &LectureCourante()
{
    static LectureFichier lecture;
    return lecture;
}

// Reads the open file whole (the descriptor is closed): False, with an
// empty content and the system's code in `erreur`, when it could not be.
bool LireDescripteur(const std::string &chemin, int fd, std::string &contenu, int &erreur)
{
    struct stat etat {};
    if (::fstat(fd, &etat) != 0) {
        // Saved before the close, which may change errno.
        erreur = errno;
        ::close(fd);
        return false;
    }
    const LectureFichier &lecture = LectureCourante();
    const uint64_t annoncee = etat.st_size > 0 ? static_cast<uint64_t>(etat.st_size) : 0;
    // Read up to its end, whatever its size said (a file that grew is read
    // whole); one that ends before the size it had when opened was not read
    // whole.
    size_t lus = 0;
    for (;;) {
        // Keeps room for a whole piece after what was read. An announced 100000 bytes give a first
        // buffer of 100001, which one read can fill with the whole content; it then grows to
        // 165536 for the read that finds the end.
        if (contenu.size() < lus + TailleMorceauLecture)
            contenu.resize(std::max<size_t>(lus + TailleMorceauLecture, static_cast<size_t>(annoncee) + 1));
        const size_t place = contenu.size() - lus;
        const ssize_t k = lecture ? lecture(chemin, fd, contenu.data() + lus, place)
                                  : ::read(fd, contenu.data() + lus, place);
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0) {
            // `erreur` alone decides success below and must be 0 on entry. A replaced reader that
            // fails without setting errno is given EIO, so that its failure is not taken for a
            // success.
            erreur = errno != 0 ? errno : EIO;
            break;
        }
        if (k == 0) {
            if (lus < annoncee)
                erreur = EIO;
            break;
        }
        lus += static_cast<size_t>(k);
    }
    ::close(fd);
    if (erreur != 0) {
        // Overwritten before clear(), which by itself only sets the length and leaves the bytes in
        // the storage.
        std::fill(contenu.begin(), contenu.end(), '\0');
        contenu.clear();
        return false;
    }
    contenu.resize(lus);
    return true;
}

// What a name that is not a regular file answers: a link ELOOP, a directory
// EISDIR, anything else (a pipe, a socket, a device) ENODEV.
int ErreurPasFichierOrdinaire(mode_t mode)
{
    if (S_ISLNK(mode))
        return ELOOP;
    return S_ISDIR(mode) ? EISDIR : ENODEV;
}

} // namespace

LectureFichier DefinirLectureFichier(LectureFichier lecture)
{
    return std::exchange(LectureCourante(), std::move(lecture));
}

bool LireFichier(const std::string &chemin, std::string &contenu, int &erreur)
{
    contenu.clear();
    erreur = 0;
    // Links are followed here and the kind of file is not checked, unlike in LireFichierPrive.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        erreur = errno;
        return false;
    }
    return LireDescripteur(chemin, fd, contenu, erreur);
}

bool LireFichierPrive(const std::string &chemin, std::string &contenu, int &erreur)
{
    contenu.clear();
    erreur = 0;
    // The name itself first: a link to nothing is not "no such file", and a
    // pipe is never opened (its opening would wait for a writer).
    struct stat nom {};
    if (::lstat(chemin.c_str(), &nom) != 0) {
        erreur = errno;
        return false;
    }
    if (!S_ISREG(nom.st_mode)) {
        erreur = ErreurPasFichierOrdinaire(nom.st_mode);
        return false;
    }
    // Never waiting either should something else take the name meanwhile.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        erreur = errno;
        return false;
    }
    struct stat ouvert {};
    // The name may have passed to something else since lstat, so the kind is checked again on the
    // descriptor that will be read.
    if (::fstat(fd, &ouvert) != 0 || !S_ISREG(ouvert.st_mode)) {
        erreur = S_ISREG(ouvert.st_mode) || ouvert.st_mode == 0 ? errno : ErreurPasFichierOrdinaire(ouvert.st_mode);
        ::close(fd);
        return false;
    }
    return LireDescripteur(chemin, fd, contenu, erreur);
}

bool LireFichier(const std::string &chemin, std::string &contenu)
{
    int erreur = 0;
    return LireFichier(chemin, contenu, erreur);
}

bool EcrireFichierSur(const std::string &chemin, std::string_view contenu, unsigned droits)
{
    int erreur = 0;
    // The descriptor is wanted only by callers that go on appending; here it is closed and the
    // cause of a failure is dropped.
    const int fd = EcrireFichierSurOuvert(chemin, contenu, droits, erreur);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

namespace {

// The name of the n-th copy kept aside of a file: chemin.bad, .bad.1, ...
std::string NomCopie(const std::string &chemin, int n)
{
    return chemin + ".bad" + (n == 0 ? std::string() : "." + std::to_string(n));
}

// What bears the name `source` moved, without being opened (a link moves,
// not what it names), to the first free name of the copies of `chemin`,
// never over an existing one: that name, empty when it could not be
// (`erreur`).
std::string MettreDeCote(const std::string &source, const std::string &chemin, int &erreur)
{
    for (int n = 0; n < NombreMaxCopiesFichier; ++n) {
        const std::string copie = NomCopie(chemin, n);
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, copie.c_str(), RENAME_NOREPLACE) == 0)
            return copie;
        if (errno == EEXIST)
            continue;
        // These three codes mean that renaming without replacing is not available here; another
        // code is a real failure, and trying further names would not help.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            erreur = errno;
            return std::string();
        }
        // A file system that cannot refuse to replace: a free name looked for first.
        struct stat etat {};
        if (::lstat(copie.c_str(), &etat) == 0)
            continue;
        if (std::rename(source.c_str(), copie.c_str()) == 0)
            return copie;
        erreur = errno;
        return std::string();
    }
    erreur = EEXIST;
    return std::string();
}

// The temporary file named `chemin`, what bore that name kept aside
// (`aPart`, empty when nothing did): exchanged in one step where the file
// system can, so that the name is never empty meanwhile.
bool NommerEnGardantAPart(const std::string &temporaire, const std::string &chemin, std::string &aPart, int &erreur)
{
    if (::renameat2(AT_FDCWD, temporaire.c_str(), AT_FDCWD, chemin.c_str(), RENAME_EXCHANGE) == 0) {
        // The former now bears the temporary name: moved to a copy's name,
        // or left under that name when it cannot be.
        int ignoree = 0;
        aPart = MettreDeCote(temporaire, chemin, ignoree);
        if (aPart.empty())
            aPart = temporaire;
        return true;
    }
    // ENOENT means that nothing bore the name, so a plain naming is enough. It still refuses to
    // replace: a file that appeared meanwhile gives EEXIST, which leads to the steps below where
    // it is set aside.
    if (errno == ENOENT && ::renameat2(AT_FDCWD, temporaire.c_str(), AT_FDCWD, chemin.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EEXIST) {
        erreur = errno;
        return false;
    }
    // No exchange here: the former moved aside, then the file named.
    struct stat etat {};
    if (::lstat(chemin.c_str(), &etat) == 0) {
        aPart = MettreDeCote(chemin, chemin, erreur);
        if (aPart.empty())
            return false;
    }
    // Between the two renames the name is briefly absent. Should this one fail, `aPart` still
    // tells where the former file went.
    if (std::rename(temporaire.c_str(), chemin.c_str()) == 0)
        return true;
    erreur = errno;
    return false;
}

} // namespace

// Replaces the content of `chemin` and returns a descriptor open on the new file, which the caller
// must close, or -1 with the cause in `erreur`. When `aPart` is given, the former file is kept and
// its new name is put there; otherwise it is replaced.
int EcrireFichierSurOuvert(const std::string &chemin, std::string_view contenu, unsigned droits, int &erreur,
                           std::string *aPart)
{
    erreur = 0;
    if (aPart != nullptr)
        aPart->clear();
    // A fresh temporary name, created exclusively: never an existing file
    // of that name, nor what a link of that name points to.
    std::string temporaire = chemin + ".XXXXXX";
    // mkostemp writes the chosen letters into the string itself. The file is made in the target's
    // own directory, because a rename cannot cross file systems.
    const int fd = ::mkostemp(temporaire.data(), O_CLOEXEC);
    if (fd < 0) {
        erreur = errno;
        return -1;
    }
    // The order matters: content, rights and sync are all done before the naming, so the name is
    // not given to a half-written file. EcrireTout receives the final name, which is what a
    // replaced write function sees.
    bool ok = EcrireTout(chemin, fd, contenu) && ::fchmod(fd, static_cast<mode_t>(droits)) == 0 && ::fsync(fd) == 0;
    if (!ok)
        erreur = errno;
    if (ok) {
        if (aPart != nullptr)
            ok = NommerEnGardantAPart(temporaire, chemin, *aPart, erreur);
        else if (!(ok = std::rename(temporaire.c_str(), chemin.c_str()) == 0))
            erreur = errno;
    }
    // Appended to from now on, through this descriptor alone.
    const int drapeaux = ok ? ::fcntl(fd, F_GETFL) : -1;
    // The new file already bears the name by now, so a failure here returns -1 without removing
    // anything.
    if (ok && (drapeaux < 0 || ::fcntl(fd, F_SETFL, drapeaux | O_APPEND) != 0)) {
        erreur = errno;
        ::close(fd);
        return -1;
    }
    if (ok)
        return fd;
    ::close(fd);
    std::remove(temporaire.c_str());
    return -1;
}

std::string GarderCopieFichier(const std::string &chemin, std::string_view octets)
{
    int erreur = 0;
    return GarderCopieFichier(chemin, octets, erreur);
}

std::string GarderCopieFichier(const std::string &chemin, std::string_view octets, int &erreur)
{
    erreur = 0;
    for (int n = 0; n < NombreMaxCopiesFichier; ++n) {
        const std::string copie = NomCopie(chemin, n);
        // O_EXCL refuses any name already taken, a link included, so an earlier copy is never
        // overwritten.
        const int fd = ::open(copie.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST) {
                erreur = errno;
                return std::string();
            }
            // A name in use is compared with the bytes to keep: the same content ends the search,
            // so repeated calls do not use up the names. A different or unreadable copy only leads
            // to the next number.
            std::string existante;
            if (LireFichier(copie, existante) && existante == octets)
                return copie; // the same damage was kept already
            continue;
        }
        bool ok = EcrireTout(copie, fd, octets);
        if (ok && ::fsync(fd) != 0)
            ok = false;
        erreur = ok ? 0 : errno;
        // close can itself report a write failure. It is recorded only when nothing failed before,
        // so that the first cause is the one returned.
        if (::close(fd) != 0 && ok) {
            ok = false;
            erreur = errno;
        }
        if (ok)
            return copie;
        // An incomplete copy is removed, so it neither passes for a good one nor occupies a
        // number.
        std::remove(copie.c_str());
        return std::string();
    }
    erreur = EEXIST;
    return std::string();
}

namespace {

IdentiteFichier Identite(int dossier, const char *chemin, int drapeaux)
{
    struct statx etat {};
    IdentiteFichier id;
    // Without an inode number the identity stays at its default values; the birth time is
    // optional, as not every file system records it.
    if (::statx(dossier, chemin, drapeaux, STATX_INO | STATX_BTIME, &etat) != 0 || (etat.stx_mask & STATX_INO) == 0)
        return id;
    // The major number takes the high 32 bits and the minor the low ones: 8 and 1 give
    // 0x800000001.
    id.Peripherique = (static_cast<uint64_t>(etat.stx_dev_major) << 32) | etat.stx_dev_minor;
    id.Inode = etat.stx_ino;
    // An inode number can be given again to a new file after a deletion; the birth time then tells
    // the two apart.
    if ((etat.stx_mask & STATX_BTIME) != 0) {
        id.AvecNaissance = true;
        id.NaissanceS = etat.stx_btime.tv_sec;
        id.NaissanceNs = etat.stx_btime.tv_nsec;
    }
    return id;
}

} // namespace

// Identifies what bears the name, so a link gives its own identity and not that of its target.
IdentiteFichier IdentiteDe(const std::string &chemin) { return Identite(AT_FDCWD, chemin.c_str(), AT_SYMLINK_NOFOLLOW); }

// The empty path with AT_EMPTY_PATH designates the descriptor itself. Negative values are kept
// out, since AT_FDCWD is one of them and would designate the current directory.
IdentiteFichier IdentiteDe(int fd) { return fd < 0 ? IdentiteFichier() : Identite(fd, "", AT_EMPTY_PATH); }

namespace {

// The attributes of what bears the name (never through a link, never
// waiting on a pipe): 0 when they cannot be read.
int AttributsFichier(const std::string &chemin)
{
    struct stat etat {};
    // Anything but a regular file or a directory is left unopened, as opening a device can have
    // effects of its own.
    if (chemin.empty() || ::lstat(chemin.c_str(), &etat) != 0 || !(S_ISREG(etat.st_mode) || S_ISDIR(etat.st_mode)))
        return 0;
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int attributs = 0;
    // A file system without such attributes refuses the request, which counts as none set.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &attributs) != 0)
        attributs = 0;
    ::close(fd);
    return attributs;
}

} // namespace

ConstatEcriture ConstaterEcriture(const std::string &dossier, int erreur, const std::string &fichier)
{
    ConstatEcriture c;
    c.Erreur = erreur;
    c.Fichier = !fichier.empty();
    const std::string ici = dossier.empty() ? "." : dossier;
    if (erreur == ENOSPC) {
        // A disk whose file entries are all taken answers as a full one.
        struct statvfs disque {};
        // A total of 0 means that the file system announces no limit on its entries, so it proves
        // nothing. Requiring free blocks keeps a disk that is really full from being described as
        // short of entries only.
        if (::statvfs(ici.c_str(), &disque) == 0 && disque.f_files > 0 && disque.f_favail == 0 && disque.f_bavail > 0) {
            c.SansInode = true;
            c.Inodes = disque.f_files;
        }
    }
    if (erreur == EPERM || erreur == EACCES) {
        // With no file named the attributes come back as 0, and both file findings stay false.
        const int attributs = AttributsFichier(fichier);
        c.FichierImmuable = (attributs & FS_IMMUTABLE_FL) != 0;
        c.FichierAjoutSeul = (attributs & FS_APPEND_FL) != 0;
        c.DossierImmuable = (AttributsFichier(ici) & FS_IMMUTABLE_FL) != 0;
        // Asks the system about the real user's right to write, so it also takes account of a disk
        // mounted read-only.
        c.DossierInterdit = ::access(ici.c_str(), W_OK) != 0;
    }
    return c;
}

std::string TexteEcritureImpossible(const ConstatEcriture &c)
{
    // The accents are single ISO 8859-1 bytes. The literal is cut after \xE9 because a hexadecimal
    // escape takes in each hex digit that follows, and "e" is one; the same cut is needed before
    // a, b, c, d, f and digits.
    const std::string refus = c.Erreur == EPERM ? "op\xE9ration non permise" : "permission refus\xE9" "e";
    switch (c.Erreur) {
    case ENOSPC:
        if (c.SansInode)
            return "le disque n'a plus de place pour de nouveaux fichiers (tous ses " + std::to_string(c.Inodes) +
                   " emplacements de fichiers, ou inodes, sont pris), bien qu'il lui reste de l'espace : supprimez des "
                   "fichiers inutiles de ce disque";
        return "le disque est plein";
    case EDQUOT:
        return "le quota de l'utilisateur du programme est atteint";
    case EROFS:
        return "le disque n'accepte pas d'\xE9" "criture";
    case EIO:
        return "le disque a rendu une erreur d'\xE9" "criture (erreur d'entr\xE9" "e-sortie) : il est peut-\xEAtre "
               "d\xE9" "faillant";
    // The findings are tried from the file to its directory, attributes before rights, and the
    // first one true gives the text. When none holds, the sentence depends on whether a file was
    // named.
    case EACCES:
    case EPERM:
        // Said of what refused it, as it is seen now.
        if (c.FichierImmuable)
            return "le fichier est rendu immuable (attribut \xAB i \xBB, chattr +i) : le syst\xE8me refuse de le "
                   "modifier, de le remplacer ou de le supprimer (" + refus + ") ; \xF4tez cet attribut (chattr -i)";
        if (c.FichierAjoutSeul)
            return "le fichier n'accepte que des ajouts (attribut \xAB a \xBB, chattr +a) : le syst\xE8me refuse de le "
                   "couper, de le remplacer ou de le supprimer (" + refus + ") ; \xF4tez cet attribut (chattr -a)";
        if (c.DossierImmuable)
            return "son dossier est rendu immuable (attribut \xAB i \xBB, chattr +i) : le syst\xE8me refuse d'y cr\xE9"
                   "er, d'y renommer ou d'y supprimer un fichier (" + refus + ") ; \xF4tez cet attribut (chattr -i)";
        if (c.DossierInterdit)
            return "le programme n'a pas le droit d'\xE9" "crire dans son dossier";
        return c.Fichier ? "le syst\xE8me refuse d'\xE9" "crire le fichier (" + refus + ")"
                         : "le syst\xE8me refuse d'\xE9" "crire dans son dossier (" + refus + ")";
    case ENOENT:
        return "son dossier n'est plus \xE0 sa place (d\xE9plac\xE9 ou supprim\xE9)";
    default:
        return "erreur syst\xE8me " + std::to_string(c.Erreur);
    }
}

// Looks at the disk at the time of the call, so it should follow the failure closely, before the
// state that caused it changes.
std::string RaisonEcritureImpossible(const std::string &dossier, int erreur, const std::string &fichier)
{
    return TexteEcritureImpossible(ConstaterEcriture(dossier, erreur, fichier));
}

namespace {
// The nine access rights with the setuid, setgid and sticky bits; the mask drops the file type.
constexpr unsigned TousLesDroits = 07777;
} // namespace

RestrictionDroits RestreindreAuProprietaire(const std::string &chemin)
{
    RestrictionDroits r;
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return r;
    struct stat etat {};
    // A file already closed to others, or anything but a regular file, is left as it is and the
    // default result is returned.
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode) || (etat.st_mode & DroitsDesAutres) == 0) {
        ::close(fd);
        return r;
    }
    r.Avant = etat.st_mode & TousLesDroits;
    r.Erreur = ::fchmod(fd, DroitsFichierPrive) == 0 ? 0 : errno;
    struct stat apres {};
    // Decided from the rights read back and not from fchmod's answer, since some file systems
    // accept the change and keep their own rights.
    const bool restreint = ::fstat(fd, &apres) == 0 && (apres.st_mode & DroitsDesAutres) == 0;
    r.Apres = apres.st_mode & TousLesDroits;
    ::close(fd);
    r.Resultat = restreint ? RestrictionDroits::Issue::Restreint : RestrictionDroits::Issue::NonRestreint;
    return r;
}

std::string TexteDroits(unsigned mode)
{
    char droits[8] = {};
    // The mask limits the value to four octal digits, so the buffer is large enough: 0644 gives
    // "0644".
    std::snprintf(droits, sizeof droits, "%04o", mode & TousLesDroits);
    return droits;
}

std::string TexteRestrictionRefusee(const std::string &quoi, const RestrictionDroits &r)
{
    // Gives one of two causes: the system code when fchmod failed, or the rights still in place
    // when it answered success without effect.
    return quoi + " lisible par d'autres que son propri\xE9taire (droits " + TexteDroits(r.Avant) +
           ") : ses droits n'ont pu \xEAtre r\xE9" "duits \xE0 0600 (" +
           (r.Erreur != 0 ? "erreur syst\xE8me " + std::to_string(r.Erreur)
                          : "le syst\xE8me de fichiers garde les droits " + TexteDroits(r.Apres)) +
           ") : r\xE9" "duisez-les \xE0 son seul propri\xE9taire, ou placez le programme sur un disque qui le permet";
}
