// varento-net: the publication server. See app/Programme.h for the main
// block and `varento-net --help` for the unattended start.
#include "app/Programme.h"

#include "app/EcnPrincipalServeurHttp.h"

#include "foundation/ArretParSignal.h"
#include "foundation/Calendrier.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "widgets/Clx.h"
#include "widgets/Saisies.h"

#include <QString>

#include <csignal>
#include <cstdio>

namespace {

// SIGINT and SIGTERM close the main window (the waiting web entries are
// applied first) and end the event loop, so that the program shuts down in
// order (a second signal asks the same again). SIGXFSZ is ignored.
void InstallerSignaux()
{
    // A file that cannot grow (the file-size limit of the process) fails
    // its write, which its writer tells (a journal once to the operator),
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    ArreterSurSignal([] {
        Journaliser("Arr\xEAt demand\xE9");
        // An in-place entry runs its own loop: it ends first.
        TerminerSaisieEnCours(true);
        if (FicheServeurHttp != nullptr)
            FicheServeurHttp->DemanderArret([] { QCoreApplication::exit(0); });
        else
            QCoreApplication::exit(0);
    });
}

// Journal lines on the standard error, dated, in UTF-8.
void EcrireLigneJournal(const std::string &ligne)
{
    int a, mo, j, h, mi, s, ms;
    const TDateTime maintenant = HorlogeCourante().Maintenant();
    DecoderDate(maintenant, a, mo, j);
    DecoderHeure(maintenant, h, mi, s, ms);
    const QByteArray texte = QString::fromLatin1(ligne.data(), static_cast<qsizetype>(ligne.size())).toUtf8();
    std::fprintf(stderr, "varento-net %04d-%02d-%02d %02d:%02d:%02d %s\n", a, mo, j, h, mi, s, texte.constData());
}

} // namespace

int main(int argc, char **argv)
{
    OptionsProgramme options;
    std::string erreur;
    if (!LireOptionsProgramme(argc, argv, options, erreur)) {
        std::fprintf(stderr, "varento-net: %s (see --help)\n", erreur.c_str());
        return 2;
    }
    if (options.Aide) {
        std::fputs(AideProgramme().c_str(), stdout);
        return 0;
    }

    TApplicationClx application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    DefinirPuitsJournal(EcrireLigneJournal);
    InstallerSignaux();

    const bool sansOperateur = options.SansOperateur.has_value();
    TFabriqueFichesProgramme fabrique(std::move(options.SansOperateur));
    return ExecuterProgramme(fabrique, EnvironnementParDefaut(sansOperateur));
}
