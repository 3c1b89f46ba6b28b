#include "foundation/InstanceUnique.h"

#include "foundation/Messages.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Marqueur {
    Display *Affichage = nullptr;
    Window Fenetre = 0;
    int Verrou = -1;
};

Marqueur &Tenu()
{
    static Marqueur marqueur;
    return marqueur;
}

void SignalerAutreInstance()
{
    DemandeMessage demande;
    demande.Texte = "application d\xE9j\xE0 en cours";
    demande.Genre = GenreInformation;
    demande.Boutons = BoutonValider;
    EnvoyerMessage(demande);
}

// The lock file of a title: letters, digits, '.', '-' and '_' kept, any
// other byte becomes '_'.
std::string CheminVerrou(const std::string &nom)
{
    std::string fichier;
    for (unsigned char c : nom) {
        const bool garde = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        fichier += garde ? static_cast<char>(c) : '_';
    }
    if (fichier.empty() || fichier[0] == '.')
        fichier.insert(0, "_");
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat etat {};
    if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &etat) == 0 && S_ISDIR(etat.st_mode))
        return std::string(runtime) + "/" + fichier + ".instance";
    return "/tmp/" + fichier + "-" + std::to_string(getuid()) + ".instance";
}

// True when another process holds the lock.
bool VerifierParFichierVerrou(const std::string &nom)
{
    const std::string chemin = CheminVerrou(nom);
    const int fd = open(chemin.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat etat {};
    if (fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode) || etat.st_uid != getuid()) {
        // Not a file of ours: it proves nothing either way.
        close(fd);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        SignalerAutreInstance();
        return true;
    }
    Tenu().Verrou = fd;
    return false;
}

} // namespace

bool VerifierInstanceUnique(const std::string &nomEntier)
{
    Marqueur &tenu = Tenu();
    if (tenu.Affichage != nullptr || tenu.Verrou >= 0)
        return false;
    // At most 255 characters, and no further than a zero byte (an atom name
    // is a C string).
    const std::string nom = nomEntier.substr(0, 255).c_str();
    if (nom.empty())
        return false;

    Display *affichage = XOpenDisplay(nullptr);
    if (affichage == nullptr)
        return VerifierParFichierVerrou(nom);
    // A program started by this one must not inherit the connection (and
    // keep the marker alive after this instance ends).
    fcntl(ConnectionNumber(affichage), F_SETFD, FD_CLOEXEC);

    const Atom atome = XInternAtom(affichage, nom.c_str(), False);
    XGrabServer(affichage);
    bool autre = XGetSelectionOwner(affichage, atome) != None;
    Window fenetre = 0;
    if (!autre) {
        fenetre = XCreateSimpleWindow(affichage, DefaultRootWindow(affichage), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(affichage, atome, fenetre, CurrentTime);
        autre = XGetSelectionOwner(affichage, atome) != fenetre;
    }
    XUngrabServer(affichage);
    XSync(affichage, False);
    if (autre) {
        XCloseDisplay(affichage);
        SignalerAutreInstance();
        return true;
    }
    tenu.Affichage = affichage;
    tenu.Fenetre = fenetre;
    return false;
}

void LibererInstanceUnique()
{
    Marqueur &tenu = Tenu();
    if (tenu.Affichage != nullptr) {
        XDestroyWindow(tenu.Affichage, tenu.Fenetre);
        XCloseDisplay(tenu.Affichage);
        tenu.Affichage = nullptr;
        tenu.Fenetre = 0;
    }
    if (tenu.Verrou >= 0) {
        close(tenu.Verrou);
        tenu.Verrou = -1;
    }
}
