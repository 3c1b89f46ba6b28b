/*
 * Holds a program folder for one process by means of two flock locks, one on the folder and one on
 * a file in it. Taking the lock tries the folder first, then the file, and stores both descriptors
 * in one static record; the periodic check compares them with what the paths bear now, and release
 * closes them. The locks last only as long as these descriptors stay open. Refusals are turned
 * into operator texts from errno and the file's state, so errno must be saved before any other
 * system call.
 */
#include "foundation/VerrouDossier.h"

#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "foundation/Messages.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A const array is local to its source file by default; the extern declaration in the header is
// what lets others link to it.
const char NomFichierVerrouDossier[] = "Instance.verrou";

namespace {

// The rights the file is made with, and brought back to by its owner.
constexpr mode_t DroitsVerrou = 0600;
// Covers the setuid, setgid and sticky bits besides the nine usual rights, so a stray one also
// counts as a difference.
constexpr mode_t MasqueDroits = 07777;

// What the program holds: its lock file and its folder, each open and
// locked, and the folder's path.
struct VerrouTenu {
    // -1 means not open. Fichier alone tells whether the lock is held; Dossier may stay -1 while
    // it is, when the folder could not be locked.
    int Fichier = -1;
    int Dossier = -1;
    std::string Chemin;
};

VerrouTenu &Tenu()
{
    static VerrouTenu tenu;
    return tenu;
}

// Tries at once instead of waiting, and starts again only when a signal interrupted the call. On
// False errno is left for the caller, EWOULDBLOCK meaning that another open descriptor holds the
// lock.
bool Verrouiller(int fd)
{
    int resultat = 0;
    do
        resultat = ::flock(fd, LOCK_EX | LOCK_NB);
    while (resultat != 0 && errno == EINTR);
    return resultat == 0;
}

// The same file (or folder) as the one open on `fd`: still linked, and
// what bears `chemin` now, not followed through a link.
bool MemeFichier(int fd, const std::string &chemin)
{
    // Device and inode together identify a file. A deleted file stays open with no link left,
    // which the link count shows; folders are exempt from that test.
    struct stat ouvert {}, present {};
    return ::fstat(fd, &ouvert) == 0 && ::lstat(chemin.c_str(), &present) == 0 && ouvert.st_dev == present.st_dev &&
           ouvert.st_ino == present.st_ino && (S_ISDIR(ouvert.st_mode) || ouvert.st_nlink > 0);
}

std::string TexteDejaPris(const std::string &dossier, const std::string &chemin)
{
    return "Le dossier du programme, " + dossier + ", est d\xE9j\xE0 celui d'un autre programme en cours, qui tient "
           "son verrou " + chemin + " : application d\xE9j\xE0 en cours sur ce dossier. Ce programme-ci ne d\xE9marre "
           "pas et n'a touch\xE9 \xE0 aucun de ses fichiers. Un seul programme \xE0 la fois peut utiliser ce dossier, "
           "quel que soit l'utilisateur qui le lance : arr\xEAtez l'autre avant d'en lancer un nouveau.";
}

std::string TexteDroits(mode_t mode)
{
    // Four octal digits at most after the mask, 0600 for instance, so eight bytes are enough.
    char droits[8] = {};
    std::snprintf(droits, sizeof droits, "%04o", static_cast<unsigned>(mode & MasqueDroits));
    return droits;
}

std::string Utilisateur(uid_t uid) { return "l'utilisateur n\xB0 " + std::to_string(uid); }

// Why the file could not be opened or used, and what to do.
std::string RaisonInutilisable(const std::string &chemin, int erreur, const struct stat *ouvert)
{
    // A descriptor's own state is preferred when the caller has one; otherwise the path is looked
    // at without following a link. What lies there is judged before the error number: a folder in
    // the file's place is reported as not an ordinary file, whatever open answered.
    struct stat etat {};
    const bool present = ouvert != nullptr || ::lstat(chemin.c_str(), &etat) == 0;
    if (ouvert != nullptr)
        etat = *ouvert;
    std::string cause, conseil;
    if (present && S_ISLNK(etat.st_mode)) {
        cause = "c'est un lien symbolique, que le programme ne suit pas";
        conseil = "Supprimez ce lien";
    } else if (present && !S_ISREG(etat.st_mode)) {
        cause = "ce n'est pas un fichier ordinaire";
        conseil = "Retirez-le";
    } else if (present && (erreur == EACCES || erreur == EPERM)) {
        cause = "il appartient \xE0 " + Utilisateur(etat.st_uid) + ", droits " + TexteDroits(etat.st_mode);
        conseil = "Un programme lanc\xE9 sous cet utilisateur utilise peut-\xEAtre ce dossier : arr\xEAtez-le, et "
                  "lancez le programme sous l'utilisateur propri\xE9taire du dossier ; si aucun ne tourne, rendez "
                  "ce fichier \xE0 l'utilisateur du programme";
    } else if (erreur == EACCES || erreur == EPERM || erreur == EROFS) {
        cause = "le programme n'a pas le droit d'\xE9" "crire dans ce dossier";
        conseil = "Rendez le dossier modifiable par l'utilisateur du programme";
    } else if (erreur == ENOSPC || erreur == EDQUOT) {
        // Keeps the folder with its final slash: /a/b/Instance.verrou gives /a/b/. Without any
        // slash, npos + 1 wraps to 0 and the folder is empty.
        cause = RaisonEcritureImpossible(chemin.substr(0, chemin.rfind('/') + 1), erreur);
        conseil = "Faites de la place sur le disque du dossier";
    } else {
        cause = "erreur syst\xE8me " + std::to_string(erreur);
        conseil = "R\xE9parez le disque ou le dossier";
    }
    return "Le verrou du dossier du programme, " + chemin + ", ne peut \xEAtre " +
           (present ? "utilis\xE9" : "cr\xE9\xE9") + " : " + cause + " ; le programme, lanc\xE9 sous " +
           Utilisateur(::geteuid()) + ", ne d\xE9marre pas, pour ne pas toucher aux fichiers d'un autre programme "
           "qui utiliserait ce dossier. " + conseil + ", puis lancez-le de nouveau.";
}

} // namespace

bool VerrouillerDossier(const std::string &dossier, std::string &raison)
{
    raison.clear();
    // A new attempt would open the file a second time and be refused by this process's own lock,
    // as flock separates two opens even within one process.
    if (Tenu().Fichier >= 0)
        return true;
    // Joined as it is, so the folder must end with a slash; an empty one means the current folder.
    const std::string chemin = dossier + NomFichierVerrouDossier;
    // The folder's own lock first: held, it keeps out a program of this
    // version whatever became of the file. A folder that cannot be opened
    // or locked so (a network disk) leaves the file's lock alone.
    int repertoire = ::open(dossier.empty() ? "." : dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (repertoire >= 0 && !Verrouiller(repertoire)) {
        // Copied first, since close may change errno.
        const int erreur = errno;
        ::close(repertoire);
        // For an error other than EWOULDBLOCK the work goes on with -1, and the file's lock alone
        // guards the folder.
        repertoire = -1;
        if (erreur == EWOULDBLOCK) {
            // Another program holds it; a lock file this user cannot even
            // open says whose it is.
            const int fd = ::open(chemin.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
            // Opened without O_CREAT, so a refused program makes no file. Only a lack of rights
            // changes the text; a missing file, for instance, still gives the text for a folder
            // already taken.
            const int refus = fd < 0 ? errno : 0;
            if (fd >= 0)
                ::close(fd);
            raison = refus == EACCES || refus == EPERM ? RaisonInutilisable(chemin, refus, nullptr)
                                                       : TexteDejaPris(dossier, chemin);
            return false;
        }
    }
    // Captures the descriptor by value, so it has to come after the last change to it. Each
    // refusal below calls it, or the folder would stay locked by a program that did not start.
    const auto rendreDossier = [repertoire] {
        if (repertoire >= 0)
            ::close(repertoire);
    };
    // Non-blocking: a FIFO in its place is not waited on.
    const int fd = ::open(chemin.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, DroitsVerrou);
    if (fd < 0) {
        raison = RaisonInutilisable(chemin, errno, nullptr);
        rendreDossier();
        return false;
    }
    struct stat etat {};
    // O_NOFOLLOW turns away a link, but a FIFO or a device can still open, so the type is checked
    // on the descriptor itself, which cannot be swapped in between.
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        const int erreur = errno;
        raison = RaisonInutilisable(chemin, erreur, S_ISREG(etat.st_mode) ? nullptr : &etat);
        ::close(fd);
        rendreDossier();
        return false;
    }
    // The file can be held though the folder was not, for example by a program that could not lock
    // the folder.
    if (!Verrouiller(fd)) {
        const int erreur = errno;
        ::close(fd);
        rendreDossier();
        raison = erreur == EWOULDBLOCK ? TexteDejaPris(dossier, chemin) : RaisonInutilisable(chemin, erreur, &etat);
        return false;
    }
    // Made wider by hand: its owner brings it back to his alone.
    if (etat.st_uid == ::geteuid() && (etat.st_mode & MasqueDroits) != DroitsVerrou)
        ::fchmod(fd, DroitsVerrou);
    // Both descriptors stay open from here on; closing either would drop its lock.
    Tenu() = {fd, repertoire, dossier};
    return true;
}

void LibererDossier()
{
    // Closing the descriptors releases the locks. Setting them to -1 keeps a second call from
    // closing a number since reused for another file.
    VerrouTenu &tenu = Tenu();
    for (int *fd : {&tenu.Fichier, &tenu.Dossier}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    tenu.Chemin.clear();
}

EtatVerrouDossier VerifierVerrouDossier(std::string &texte)
{
    texte.clear();
    VerrouTenu &tenu = Tenu();
    if (tenu.Fichier < 0)
        return EtatVerrouDossier::Tenu;
    const std::string &dossier = tenu.Chemin;
    const std::string chemin = dossier + NomFichierVerrouDossier;
    // Checked before the file: in a folder put at the same path, a lock file would otherwise be
    // made and locked among files that are not this program's.
    if (tenu.Dossier >= 0 && !MemeFichier(tenu.Dossier, dossier.empty() ? "." : dossier)) {
        texte = "Le dossier du programme, " + dossier + ", n'est plus celui que le programme a ouvert en d\xE9marrant "
                "(il a \xE9t\xE9 d\xE9plac\xE9, supprim\xE9 ou remplac\xE9 par une copie) : ses fichiers ne sont plus ceux "
                "de ce programme-ci.";
        return EtatVerrouDossier::Perdu;
    }
    if (MemeFichier(tenu.Fichier, chemin))
        return EtatVerrouDossier::Tenu;
    // Deleted or replaced: made again (or taken as it now stands) and locked.
    const int fd = ::open(chemin.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, DroitsVerrou);
    struct stat etat {};
    // fstat runs only after a successful open, so a failed open leaves its errno intact for the
    // texts below.
    const bool utilisable = fd >= 0 && ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode);
    // The new file is locked before the old descriptor is closed, so a failure here leaves the
    // record as it was.
    if (utilisable && Verrouiller(fd)) {
        ::close(tenu.Fichier);
        tenu.Fichier = fd;
        if (etat.st_uid == ::geteuid() && (etat.st_mode & MasqueDroits) != DroitsVerrou)
            ::fchmod(fd, DroitsVerrou);
        texte = "Le verrou du dossier du programme, " + chemin + ", a \xE9t\xE9 supprim\xE9 ou remplac\xE9 pendant que le "
                "programme tournait : il est refait et tenu de nouveau (le verrou du dossier lui-m\xEAme a gard\xE9 tout "
                "autre programme hors du dossier entre-temps). Ne supprimez ni ne remplacez les fichiers du dossier du "
                "programme pendant qu'il tourne.";
        return EtatVerrouDossier::Refait;
    }
    // errno means something only after a failed lock or a failed open. A file that opened but
    // cannot serve gives 0 and gets a text of its own.
    const int erreur = utilisable ? errno : fd < 0 ? errno : 0;
    if (fd >= 0)
        ::close(fd);
    const bool autreProgramme = utilisable && erreur == EWOULDBLOCK;
    // Refait is answered here though the file was not made: the folder is still held. The old
    // descriptor stays in the record, so the next check sees the difference again and makes
    // another attempt.
    if (tenu.Dossier >= 0 && !autreProgramme) {
        // Nobody else is on the folder, whose own lock holds: the file
        // cannot be made for now (a full disk, something else in its place).
        texte = "Le verrou du dossier du programme, " + chemin + ", a \xE9t\xE9 supprim\xE9 ou remplac\xE9 pendant que le "
                "programme tournait, et ne peut \xEAtre refait (" +
                (utilisable || fd < 0 ? RaisonEcritureImpossible(dossier, erreur)
                                      : std::string("ce qui porte son nom n'est pas un fichier ordinaire")) +
                ") : le verrou du dossier lui-m\xEAme garde tout autre programme hors du dossier. Remettez-le en \xE9tat "
                "avant le prochain d\xE9marrage.";
        return EtatVerrouDossier::Refait;
    }
    // Reached when another program holds the new file, or when no folder lock is there to make up
    // for the lost one. The old descriptors stay open until LibererDossier.
    texte = "Le verrou du dossier du programme, " + chemin + ", a \xE9t\xE9 supprim\xE9 ou remplac\xE9 pendant que le "
            "programme tournait, et " +
            (autreProgramme ? std::string("un autre programme le tient maintenant : il utilise les fichiers de ce dossier")
                            : "ce qui porte son nom ne peut servir de verrou") +
            ".";
    return EtatVerrouDossier::Perdu;
}

bool DossierDejaPris(const std::string &dossier)
{
    // The reason is journalled before the message is sent, so it is already on record while the
    // message is shown. The answer to the message is not used: True is returned in any case, and
    // the caller must then open nothing in the folder.
    std::string raison;
    if (VerrouillerDossier(dossier, raison))
        return false;
    Journaliser(raison);
    DemandeMessage demande;
    demande.Texte = raison;
    demande.Genre = GenreInformation;
    demande.Boutons = BoutonValider;
    EnvoyerMessage(demande);
    return true;
}
