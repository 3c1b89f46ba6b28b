// A program for the tests of the single-instance guard and of the program
// folder's lock. It asks for the marker of the title given as its argument
// (or, with --dossier, for the lock of that folder, first taking the user
// and group numbers given with --utilisateur when it runs as root) and
// prints one line: "accepte" when it holds the marker, or "refuse "
// followed by the message shown. Once accepted it holds the marker until
// its standard input closes (or it is killed), then gives it back.
#include "foundation/InstanceUnique.h"
#include "foundation/Messages.h"
#include "foundation/VerrouDossier.h"

#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool dossier = mode == "--dossier" && (argc == 3 || (argc == 5 && std::string(argv[3]) == "--utilisateur"));
    if (argc != 2 && !dossier) {
        std::fprintf(stderr, "usage: %s title | --dossier FOLDER/ [--utilisateur N]\n", argv[0]);
        return 2;
    }
    if (argc == 5) {
        const auto n = static_cast<uid_t>(std::strtoul(argv[4], nullptr, 10));
        if (setgroups(0, nullptr) != 0 || setgid(n) != 0 || setuid(n) != 0) {
            std::printf("utilisateur impossible\n");
            return 2;
        }
    }
    std::string message;
    DefinirPuitsMessages([&message](const DemandeMessage &demande) {
        message = demande.Texte;
        return ResultatValider;
    });
    if (dossier ? DossierDejaPris(argv[2]) : VerifierInstanceUnique(argv[1])) {
        std::printf("refuse %s\n", message.c_str());
        return 1;
    }
    std::printf("accepte\n");
    std::fflush(stdout);
    char octet;
    while (read(STDIN_FILENO, &octet, 1) > 0) {
    }
    LibererInstanceUnique();
    LibererDossier();
    return 0;
}
