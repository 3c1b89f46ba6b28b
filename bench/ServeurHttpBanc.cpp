// bench-serveur-http: serves one static file through the HTTP service, as
// the program serves the delivered web files (catalogue, snapshot, event
// journal), for scripts/bench-http, which measures it with wrk beside nginx.
//
//   bench-serveur-http DIRECTORY FILE
// DIRECTORY holds wwwroot/FILE; the journal goes to DIRECTORY/journaux.
// Prints "port N" once listening on a port of the system's choice, then
// serves until it is killed.
#include "http/door/JournalEvenementsHttp.h"
#include "http/door/VCLServiceWeb.h"
#include "http/door/VclInternetGestionFichierJS.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench-serveur-http DIRECTORY FILE\n");
        return 2;
    }
    QCoreApplication application(argc, argv);
    const std::string repertoire = std::string(argv[1]) + "/";
    TGestionFichierjs catalogue(repertoire + "wwwroot/");
    catalogue.AjouterFichier(argv[2], "", GenreFichierStatique, "");
    TJournalEvenements journal(repertoire + "journaux/evenements/");
    TServiceWeb service;
    service.DefinirCheminsEtFichiers(catalogue.ListeCheminsAcceptes(), catalogue.FichiersServis());
    service.DefinirJournal(&journal);
    service.DefinirPort("0");
    if (const int erreur = service.DefinirActivation(true); erreur != 0) {
        std::fprintf(stderr, "bench-serveur-http: cannot listen (error %d)\n", erreur);
        return 1;
    }
    std::printf("port %u\n", static_cast<unsigned>(service.PortEcoute()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
