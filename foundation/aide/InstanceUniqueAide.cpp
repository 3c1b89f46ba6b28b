// A program for the tests of the single-instance guard. It asks for the
// marker of the title given as its argument and prints one line: "accepte"
// when it holds the marker, or "refuse " followed by the message shown.
// Once accepted it holds the marker until its standard input closes (or it
// is killed), then gives it back.
#include "foundation/InstanceUnique.h"
#include "foundation/Messages.h"

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s title\n", argv[0]);
        return 2;
    }
    std::string message;
    DefinirPuitsMessages([&message](const DemandeMessage &demande) {
        message = demande.Texte;
        return ResultatValider;
    });
    if (VerifierInstanceUnique(argv[1])) {
        std::printf("refuse %s\n", message.c_str());
        return 1;
    }
    std::printf("accepte\n");
    std::fflush(stdout);
    char octet;
    while (read(STDIN_FILENO, &octet, 1) > 0) {
    }
    LibererInstanceUnique();
    return 0;
}
