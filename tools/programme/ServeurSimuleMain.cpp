// main-server-sim: the simulated main server as a program, to point the
// publication server at by hand. It prints the ports it bound and serves
// until it is stopped. Its synchronous requests are answered from its own
// copy of the tables of the base it serves (tools/BaseSimulee.h), which is
// what it serves and what it writes back to its base file. SIGINT and
// SIGTERM end it in order: its connections closed, its status 0.
#include "foundation/ArretParSignal.h"
#include "link/Protocole.h"
#include "tables/UnitesTables.h"
#include "tools/BaseSimulee.h"
#include "tools/FichierControle.h"
#include "tools/ImagesCategoriesSimulees.h"
#include "tools/ServeurSimule.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Small enough for the cast to int made when --reply-delay is read. The help text and the error
// message spell the limit out as 60000, so a change here has to be made there too.
constexpr uint64_t DelaiReponsesMaxMs = 60000;

const char *const Aide = R"(Usage: main-server-sim [options]

A simulated main server: answers discovery on UDP, accepts the data link on
TCP, runs the login (identification, authentication, sealing), sends the
users and groups, serves the base and the user information as streams in
4096-byte blocks and answers synchronous requests. It prints the ports it
bound ("tcp-port N" and "udp-port N", one line each), then serves until it
is stopped (SIGINT or SIGTERM: it closes its connections and ends with
status 0). Every protocol fault it sees in what a client sends is printed on
the standard error.

The table requests (creations, changes, deletions, the read of the news
category pictures) are answered from the server's own copy of the tables of
the base served, with the modification orders they give sent to every
client; a base a client sends replaces them. The base served is always
these tables as they are then, and what they apply is written back to the
base file (--base), so that a restart serves it, as a real main server
keeps its base. Any other request gets status 1 (and a new identifier when
its parameter is 0).

Options:
  --bind ADDRESS          IPv4 address to bind, TCP and UDP (default 127.0.0.1;
                          0.0.0.0 to be found by a broadcast presence query)
  --tcp-port N            TCP port (default 0: any free port)
  --udp-port N            UDP port (default 0: any free port)
  --users FILE            accounts and groups (format below); without it no
                          login succeeds
  --base FILE             the base served as stream 0: the stream's content as
                          the client reads it once decompressed (the server
                          compresses it); default: an empty base
  --category-pictures DIR the pictures of the news categories: DIR/N.jpg is
                          the picture of the category whose identifier is N
                          (demo-base --category-pictures writes them; 8 MiB
                          at most together); default: none
  --seed N                seed of the server's random choices (login
                          challenges, session keys); default: random
  --log                   print every message sent and received on the
                          standard output (direction, link, connection, code,
                          payload length; never a payload)
  --server-name TEXT      server name of the host record (at most 50
                          characters; default "Serveur principal simule")
  --host-name TEXT        host name of the host record (default: this machine's)
  --server-version A.B.C.D  version announced (default 7.0.2.0)
  --reply-delay MS        answer each synchronous request MS milliseconds
                          after it came (default 0; at most 60000)
  --with-parent           end when the process that started this one ends
                          (tests use it, so that nothing outlives a test
                          that dies)
  --control FILE          a control file, read every 200 ms: each complete
                          line appended to it is run as a command (below)
  --help                  this text

Control commands (one a line; numbers decimal or 0x-hexadecimal; bytes as
hexadecimal digits, two a byte, "-" for none; a last word @N addresses
connection N only, otherwise every logged-in connection (reply takes none);
# starts a comment):

  request CODE PARAMETER [BYTES]   push a request (CM_ENVOI_REQUETE), e.g.
                                   request 0x80050007 0 09000000
                                   (first slot of the afternoon := 9)
  order KIND REGISTRY POSITION BYTES
                                   push a modification order: kind 0 create,
                                   1 modify, 2 delete; REGISTRY the table's
                                   number from 1; POSITION its byte position
                                   in the table's file; BYTES the record
  stream KIND                      ask the client for a stream (0 the base)
  reply CODE STATUS [BYTES]        answer every synchronous request of that
                                   code with that status and those bytes
                                   (0 refuses it), e.g.
                                   reply 0x80260200 0
                                   (changes of parents records refused)
  reply CODE                       answer them as before again

A command that is not understood is reported on the standard error and
nothing is sent. A client that holds exclusive use may send its base
(at the end of exclusive use): it replaces the base served, whose name is kept.

Accounts file (UTF-8 text; blank lines and lines starting with # are
ignored; values run to the end of the line, spaces included):

  [group]                 one section per group, in order: the first is
  name=Administration     group 1 (at most 32 characters)
  kind=0                  a number 0..255
  rights=FF00             up to 64 hexadecimal digits (32 bytes), zero-filled

  [user]                  one section per account
  code=INV                login code, 1 to 3 characters
  password1=...           first password text (at most 12 characters)
  login-name=             user name text of the login (at most 30; the
                          publication server sends an empty one)
  password2=...           second password text (at most 12; the password
                          typed in the publication server's login screen,
                          in capitals)
  extended-id=0           extended identifier of the login answer
  group=1                 rank of the user's group, 0 = none
  label=...               label of the user record (at most 32)
  name=...                name of the user record (at most 30)
  consultation-only=no    yes: logins are granted consultation only
  may-change-password=no  yes or no
  extra-byte=0            the further byte of the user record

A login succeeds when the four texts the client gives (code, first password,
user name, second password) are those of an account, character for
character. The file holds passwords: keep it readable by its owner only.
)";

// Reads a whole decimal number no greater than maximum. n is written only on success, and callers
// rely on the limit they pass to narrow the result without loss.
bool LireNombre(const char *texte, uint64_t maximum, uint64_t &n)
{
    // strtoull reads an empty text as 0 with nothing left over, so it would otherwise pass as a
    // number. LireVersion counts on this refusal for an empty part, as in "7..1".
    if (!texte || !*texte)
        return false;
    char *fin = nullptr;
    // Cleared because strtoull sets errno on overflow but leaves it alone on success; an older
    // error would make a good number fail.
    errno = 0;
    const unsigned long long v = std::strtoull(texte, &fin, 10);
    // strtoull accepts a minus sign and wraps the value: "-1" gives 18446744073709551615, which is
    // within the limit used for --seed. fin must be at the end of the text, so "80x" is refused.
    if (errno != 0 || *fin != '\0' || texte[0] == '-' || v > maximum)
        return false;
    n = v;
    return true;
}

// Reads one to four numbers joined by dots. Those left out are 0: "7.1" gives 7, 1, 0, 0. version
// is written only when the whole text is good, so a refusal leaves the caller's value as it was.
bool LireVersion(const std::string &texte, TypeVersion &version)
{
    int32_t numeros[4] = {};
    size_t debut = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t point = texte.find('.', debut);
        const std::string partie = texte.substr(debut, point == std::string::npos ? std::string::npos : point - debut);
        uint64_t n = 0;
        if (!LireNombre(partie.c_str(), INT32_MAX, n))
            return false;
        numeros[i] = static_cast<int32_t>(n);
        // No dot after this number means it was the last one, whichever its rank.
        if (point == std::string::npos) {
            version = TypeVersion{"", numeros[0], numeros[1], numeros[2], numeros[3]};
            return true;
        }
        debut = point + 1;
    }
    // Reached only when the fourth number is followed by a dot, as in "1.2.3.4.5" or "1.2.3.4.".
    return false;
}

// Gives the bytes of the file as they are, with no conversion of text or line ends. The path is
// taken in the encoding of the system's locale. A file that cannot be opened returns false and
// leaves contenu alone; an empty one is a success with an empty text.
bool LireFichierTexte(const std::string &chemin, std::string &contenu)
{
    QFile fichier(QString::fromLocal8Bit(chemin.c_str()));
    if (!fichier.open(QIODevice::ReadOnly))
        return false;
    const QByteArray lu = fichier.readAll();
    // Assigned with its length, so a zero byte in the file does not cut the text short.
    contenu.assign(lu.constData(), static_cast<size_t>(lu.size()));
    return true;
}

// Returns the status for a wrong command line, so that main can report and leave in one statement.
// A server that cannot start gives 1 instead.
int Erreur(const std::string &texte)
{
    std::fprintf(stderr, "main-server-sim: %s (see --help)\n", texte.c_str());
    return 2;
}

// Names a message code for the fault and log lines: "keep-alive" for 0, the name followed by the
// hexadecimal code when DefinitionDuMessage knows it, and the hexadecimal code alone otherwise.
std::string NomCode(uint32_t code)
{
    if (code == 0)
        return "keep-alive";
    const DefinitionMessage *d = DefinitionDuMessage(code);
    // The longest text is 0x, eight digits and the final zero, 11 characters in all.
    char hexa[16];
    std::snprintf(hexa, sizeof hexa, "0x%X", code);
    return d ? std::string(d->Nom) + " (" + hexa + ")" : std::string(hexa);
}

} // namespace

int main(int argc, char **argv)
{
    // Keeps each line from waiting in a block buffer when the output is a pipe or a file: whoever
    // started the program reads the ports from it while it is still running.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    OptionsServeurSimule options;
    std::string fichierControle;
    options.Journal = false;
    options.NomServeur = "Serveur principal simule";
    int delaiReponses = 0;
    std::map<uint32_t, std::string> imagesCategories;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(Aide, stdout);
            return 0;
        }
        // The options without a value are handled first, each with its own continue; whatever gets
        // past them needs a following argument.
        if (option == "--log") {
            options.Journal = true;
            continue;
        }
        if (option == "--with-parent") {
            // Told by the system when the parent ends; a parent already
            // gone before the request was made is seen here.
            const pid_t parent = getppid();
            // The parent's identifier is read before and after the request. Had the parent ended
            // in between, no signal would come, but getppid would now give another process.
            // SIGTERM is the signal ArreterSurSignal handles further down, so the end of the
            // parent then stops the server in order.
            if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
                return 1;
            continue;
        }
        if (i + 1 >= argc)
            return Erreur("unknown option or missing value: " + option);
        // Never null from here on, since the test above has made sure that there is an argument. i
        // moves past it at once, so a value that looks like an option is still taken as a value.
        const char *valeur = argv[++i];
        uint64_t n = 0;
        if (option == "--control") {
            fichierControle = valeur;
        } else if (option == "--bind") {
            options.AdresseEcoute = valeur;
        } else if (option == "--tcp-port" || option == "--udp-port") {
            // The limit makes the cast to uint16_t exact. The assignment below picks its target
            // field by the option's name, so both ports share this one check.
            if (!LireNombre(valeur, 65535, n))
                return Erreur(option + " takes a port number (0 to 65535)");
            (option == "--tcp-port" ? options.PortTcp : options.PortUdp) = static_cast<uint16_t>(n);
        } else if (option == "--users") {
            std::string texte, raison;
            // The accounts are read while the options are, so a missing or malformed file stops
            // the program before any port is bound. Groups and users go straight into options,
            // which Demarrer receives later.
            if (!LireFichierTexte(valeur, texte))
                return Erreur(std::string("cannot read ") + valeur);
            if (!LireComptesSimules(texte, options.Groupes, options.Utilisateurs, &raison))
                return Erreur(std::string(valeur) + ": " + raison);
        } else if (option == "--base") {
            // Only the path is kept here. It serves twice: Demarrer gets it in options, and the
            // write-back further down saves to the same file.
            options.FichierBase = valeur;
        } else if (option == "--category-pictures") {
            std::string raison;
            // The pictures stay in this local map until the tables exist, and are then moved into
            // them.
            if (!LireImagesCategories(valeur, imagesCategories, &raison))
                return Erreur(raison);
        } else if (option == "--seed") {
            if (!LireNombre(valeur, UINT64_MAX, n))
                return Erreur("--seed takes a number");
            options.Graine = n;
        } else if (option == "--server-name") {
            // Goes from the locale's encoding to Latin-1, which has one byte a character: an
            // accented e typed in a UTF-8 terminal is two bytes in valeur and one in the name. The
            // length in bytes is then the length in characters.
            options.NomServeur = QString::fromLocal8Bit(valeur).toLatin1().toStdString();
        } else if (option == "--host-name") {
            options.NomHote = QString::fromLocal8Bit(valeur).toLatin1().toStdString();
        } else if (option == "--reply-delay") {
            if (!LireNombre(valeur, DelaiReponsesMaxMs, n))
                return Erreur("--reply-delay takes a number of milliseconds (0 to 60000)");
            // Kept aside because the delay is not a field of options: it is given to the server by
            // a call of its own.
            delaiReponses = static_cast<int>(n);
        } else if (option == "--server-version") {
            // Writes options.Version directly; on a refusal the program ends, so a half-read
            // version is never used.
            if (!LireVersion(valeur, options.Version))
                return Erreur("--server-version takes one to four numbers joined by dots");
        } else {
            return Erreur("unknown option: " + option);
        }
    }

    // Comes after the options, so that --help and the errors above leave without it, and before
    // the server, so that it outlives it.
    QCoreApplication application(argc, argv);
    TServeurSimule serveur;
    serveur.DefinirDelaiReponses(delaiReponses);
    // The signals are connected before Demarrer, so that what happens while the server starts is
    // printed too.
    QObject::connect(&serveur, &TServeurSimule::defautSignale, [](const DefautProtocole &d) {
        // A Connexion of 0 stands for the UDP side and prints as "udp 0"; other values print as
        // "connection N". The name of the message is added only when the fault carries a code. The
        // temporary string behind c_str lives until the end of the whole call.
        std::fprintf(stderr, "fault: %s %d: %s%s\n", d.Connexion ? "connection" : "udp", d.Connexion,
                     d.Code ? (NomCode(d.Code) + ": ").c_str() : "", d.Description.c_str());
    });
    QObject::connect(&serveur, &TServeurSimule::messageJournalise, [](const EntreeJournal &e) {
        // A line reads, for example, "recv tcp 3 keep-alive 0 bytes", with " sealed" at its end
        // when the message was sealed. Only the length of the payload is printed.
        std::printf("%s %s %d %s %u bytes%s\n", e.Sens == SensJournal::Recu ? "recv" : "sent", e.Udp ? "udp" : "tcp",
                    e.Connexion, NomCode(e.Code).c_str(), e.Longueur, e.Scelle ? " sealed" : "");
    });
    QObject::connect(&serveur, &TServeurSimule::connexionOuverte,
                     [](int n) { std::printf("connection %d opened\n", n); });
    QObject::connect(&serveur, &TServeurSimule::connexionFermee,
                     [](int n) { std::printf("connection %d closed\n", n); });
    // The server's own tables answer the requests and are what it serves;
    // a base a client sends replaces them. What they apply is written back
    // to the base file, so that a restart serves it, as a real main server
    // keeps its base.
    InscrireUnitesTables();
    // Declared after serveur, so destroyed before it, although the server keeps using it. That is
    // why main calls Arreter itself before it returns rather than leaving the stop to the
    // destructor.
    TBaseSimulee base;
    // The map is moved from and must not be read again after this line.
    base.DefinirImagesCategories(std::move(imagesCategories));
    // The server is given the address of base, so the object must stay in place while the server
    // runs. This comes before Demarrer, so that the tables are there when the server starts.
    serveur.DefinirTables(&base);
    std::string raison;
    // The options are complete by now: a change made to them after this call is not passed on
    // here.
    if (!serveur.Demarrer(options, &raison)) {
        std::fprintf(stderr, "main-server-sim: %s\n", raison.c_str());
        return 1;
    }
    // Without --base nothing is written back, and what was applied is gone when the program ends.
    // The connection is made after Demarrer, so a signal sent during the start does not rewrite
    // the file that was just given.
    if (!options.FichierBase.empty())
        QObject::connect(&serveur, &TServeurSimule::tablesModifiees, [&] {
            // QSaveFile writes to a temporary file and puts it in place of the old one at commit.
            // If a write fails or the program dies halfway, the previous base file is still whole.
            // Leaving the function without a commit drops the temporary file.
            QSaveFile fichier(QString::fromLocal8Bit(options.FichierBase.c_str()));
            // The whole base is taken again from the tables at each change, not only the record
            // that moved, so the file matches the tables at that moment. Its size is compared with
            // what write returns, so a short write counts as a failure and prevents the commit.
            const std::string octets = base.Base();
            if (!fichier.open(QIODevice::WriteOnly) ||
                fichier.write(octets.data(), static_cast<qint64>(octets.size())) != static_cast<qint64>(octets.size()) ||
                !fichier.commit())
                std::fprintf(stderr, "main-server-sim: the base file cannot be written: what was applied is "
                                     "served until the server stops\n");
        });
    // Printed after Demarrer because a port asked for as 0 is chosen by the system. A test can
    // wait for these two lines to know that the server is bound.
    std::printf("tcp-port %u\nudp-port %u\n", serveur.PortTcp(), serveur.PortUdp());
    TFichierControle controle;
    // The function holds a reference to serveur, which is declared earlier and so outlives
    // controle. A command that fails is reported with its reason and the server goes on serving.
    controle.Suivre(fichierControle, [&serveur](const std::string &ligne) {
        std::string erreur;
        if (!ExecuterCommandeControle(serveur, ligne, &erreur))
            std::fprintf(stderr, "control: %s\n", erreur.c_str());
    });
    // Only makes the event loop return, with status 0. The connections are not closed here but
    // after exec, by Arreter, once no event is being handled any more.
    ArreterSurSignal([] { QCoreApplication::exit(0); });
    const int fin = application.exec();
    // The connections close while the tables they use are still there.
    serveur.Arreter();
    // The status given to QCoreApplication::exit: 0 after SIGINT or SIGTERM.
    return fin;
}
