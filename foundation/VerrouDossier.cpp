#include "foundation/VerrouDossier.h"

#include "foundation/Journal.h"
#include "foundation/Messages.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char NomFichierVerrouDossier[] = "Instance.verrou";

namespace {

// The rights the file is made with, and brought back to by its owner.
constexpr mode_t DroitsVerrou = 0600;
constexpr mode_t MasqueDroits = 07777;

int &Tenu()
{
    static int descripteur = -1;
    return descripteur;
}

std::string TexteDroits(mode_t mode)
{
    char droits[8] = {};
    std::snprintf(droits, sizeof droits, "%04o", static_cast<unsigned>(mode & MasqueDroits));
    return droits;
}

std::string Utilisateur(uid_t uid) { return "l'utilisateur n\xB0 " + std::to_string(uid); }

// Why the file could not be opened or used, and what to do.
std::string RaisonInutilisable(const std::string &chemin, int erreur, const struct stat *ouvert)
{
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
    if (Tenu() >= 0)
        return true;
    const std::string chemin = dossier + NomFichierVerrouDossier;
    // Non-blocking: a FIFO in its place is not waited on.
    const int fd = ::open(chemin.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, DroitsVerrou);
    if (fd < 0) {
        raison = RaisonInutilisable(chemin, errno, nullptr);
        return false;
    }
    struct stat etat {};
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        const int erreur = errno;
        raison = RaisonInutilisable(chemin, erreur, S_ISREG(etat.st_mode) ? nullptr : &etat);
        ::close(fd);
        return false;
    }
    int resultat = 0;
    do
        resultat = ::flock(fd, LOCK_EX | LOCK_NB);
    while (resultat != 0 && errno == EINTR);
    if (resultat != 0) {
        const int erreur = errno;
        ::close(fd);
        raison = erreur == EWOULDBLOCK
                     ? "Le dossier du programme, " + dossier + ", est d\xE9j\xE0 celui d'un autre programme en cours, "
                           "qui tient son verrou " + chemin + " : application d\xE9j\xE0 en cours sur ce dossier. Ce "
                           "programme-ci ne d\xE9marre pas et n'a touch\xE9 \xE0 aucun de ses fichiers. Un seul "
                           "programme \xE0 la fois peut utiliser ce dossier, quel que soit l'utilisateur qui le "
                           "lance : arr\xEAtez l'autre avant d'en lancer un nouveau."
                     : RaisonInutilisable(chemin, erreur, &etat);
        return false;
    }
    // Made wider by hand: its owner brings it back to his alone.
    if (etat.st_uid == ::geteuid() && (etat.st_mode & MasqueDroits) != DroitsVerrou)
        ::fchmod(fd, DroitsVerrou);
    Tenu() = fd;
    return true;
}

void LibererDossier()
{
    if (Tenu() >= 0) {
        ::close(Tenu());
        Tenu() = -1;
    }
}

bool DossierDejaPris(const std::string &dossier)
{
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
