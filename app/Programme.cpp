/*
 * Runs the program from the check of its folder to its exit code, and builds and connects its
 * seven screens. ExecuterProgramme prepares messages, translations, units and settings, has
 * CreerFiches make the screens through the factory, runs the event loop, then undoes all this. The
 * screens sit in one static FichesProgramme that Creer fills and Detruire empties; some are built
 * from earlier ones, so the order of the ranks matters. Their callbacks reach one another through
 * program-wide pointers, tested at each call because some screens may not exist then.
 * LireOptionsProgramme turns the command line into the unattended start, which the factory hands
 * once to the main window.
 */
#include "app/Programme.h"

#include "app/EcnClient.h"
#include "app/EcnGlobale.h"
#include "app/EcnHttpParametres.h"
#include "app/EcnHttpParametresSecurite.h"
#include "app/EcnIdentification.h"
#include "app/EcnNetClient.h"
#include "app/KelFichier.h"
#include "base/KelParametre.h"
#include "base/ToutesTables.h"
#include "foundation/DBase.h"
#include "foundation/InstanceUnique.h"
#include "foundation/Journal.h"
#include "foundation/Registre.h"
#include "foundation/Traduc.h"
#include "foundation/Utilisateurs.h"
#include "foundation/Utilitaires.h"
#include "foundation/VerrouDossier.h"
#include "foundation/Version.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "link/NetFile.h"
#include "tables/KelDroitsUtilisateur.h"
#include "tables/UnitesTables.h"
#include "widgets/Clx.h"
#include "widgets/Patience.h"
#include "widgets/PlacementFenetres.h"
#include "widgets/VclDialogue.h"

#include <QApplication>

#include <fstream>
#include <memory>

namespace {

// Also the name asked of the single-instance guard: copies of the program recognise each other
// only while they use the same one.
const std::string TitreApplication = "VARENTO.net";

// The screens of the program, kept for their destruction.
struct FichesProgramme {
    // Declared in the order of the ranks: members are destroyed in reverse, so screens still held
    // when the program exits would also go before those they were built from.
    std::unique_ptr<TFicheServeurHttp> ServeurHttp;
    std::unique_ptr<TFicheParametres> Parametres;
    std::unique_ptr<TFicheParametresSecurite> ParametresSecurite;
    std::unique_ptr<TEcranClient> Client;
    std::unique_ptr<TFicheGlobale> Globale;
    std::unique_ptr<TFicheNetClient> NetClient;
    std::unique_ptr<TEcranIdentification> Identification;
};

// One set for the whole process, shared by all factories, and built at the first call.
FichesProgramme &Fiches()
{
    static FichesProgramme fiches;
    return fiches;
}

} // namespace

// ---------------------------------------------------------------- screens

TFabriqueFichesProgramme::TFabriqueFichesProgramme(std::optional<DemarrageSansOperateur> sansOperateur)
    : sansOperateur_(std::move(sansOperateur))
{
}

// The password is still here when the screens were not created, as for a second copy or a missing
// translation file; after InstallerIdle there is nothing left to wipe.
TFabriqueFichesProgramme::~TFabriqueFichesProgramme()
{
    if (sansOperateur_)
        EffacerTexte(sansOperateur_->MotDePasse);
}

// Ranks 4, 6 and 7 dereference the main window, and rank 7 the link data module too: those must
// already exist. ExecuterProgramme must also have installed the HTTP settings, which ranks 2 and 3
// take.
void TFabriqueFichesProgramme::Creer(RangFiche rang)
{
    FichesProgramme &f = Fiches();
    switch (rang) {
    case RangFiche::ServeurHttp:
        f.ServeurHttp = std::make_unique<TFicheServeurHttp>();
        DefinirFichePrincipaleApplication(f.ServeurHttp.get());
        break;
    case RangFiche::Parametres:
        f.Parametres = std::make_unique<TFicheParametres>(ParametresServeurHTTP());
        break;
    case RangFiche::ParametresSecurite:
        f.ParametresSecurite = std::make_unique<TFicheParametresSecurite>(ParametresServeurHTTP());
        // The hooks capture nothing and look the main window up at each call, so they hold no
        // pointer that could outlive it.
        f.ParametresSecurite->Crochets.ServiceWebActif = [] {
            return FicheServeurHttp != nullptr && FicheServeurHttp->Serveur().ServiceWeb.Activation();
        };
        // The link data module is made after this window and destroyed before it, so the pointer
        // can be null while the window exists.
        f.ParametresSecurite->Crochets.SignalerUtilisateursModifies = [] {
            if (FicheNetClient != nullptr)
                FicheNetClient->Client.SignalerUtilisateursModifies();
        };
        // The ENT account edited in the window reaches the SOAP endpoint.
        f.ParametresSecurite->Crochets.DefinirMotDePasse = [](const BlocMotDePasse &motDePasse) {
            if (FicheServeurHttp != nullptr)
                FicheServeurHttp->Serveur().WebService.DefinirMotDePasse(motDePasse);
        };
        f.ParametresSecurite->Crochets.DefinirIdentifiant = [](const std::string &identifiant) {
            if (FicheServeurHttp != nullptr)
                FicheServeurHttp->Serveur().WebService.DefinirIdentifiant(identifiant);
        };
        f.ParametresSecurite->Crochets.DefinirAdresseAutorisee = [](const std::string &adresse) {
            if (FicheServeurHttp != nullptr)
                FicheServeurHttp->Serveur().WebService.DefinirAdresseAutorisee(adresse);
        };
        break;
    case RangFiche::EcranClient:
        f.Client = std::make_unique<TEcranClient>(*f.ServeurHttp);
        // Closing the connection screen ends the event loop at once: the
        // main window is not asked to close.
        f.Client->SurFinProgramme = [] { QCoreApplication::exit(0); };
        break;
    case RangFiche::FicheGlobale:
        f.Globale = std::make_unique<TFicheGlobale>();
        break;
    case RangFiche::FicheNetClient:
        f.NetClient = std::make_unique<TFicheNetClient>(*f.ServeurHttp);
        // The ENT account shown follows the users that the main server sends.
        f.NetClient->Client.SurPostModificationUtilisateurs = [] {
            if (FicheNetClient != nullptr)
                FicheNetClient->ActualiserUtilisateurConnecte();
            // The SOAP endpoint takes the credentials of the user "ENT".
            bool ent = false;
            if (TableUtilisateurs) {
                // The search moves the table's current record. The position is put back at once,
                // so that whoever was reading the table when the users arrived keeps his place;
                // the ENT readers below therefore do not run on the record found here.
                TableUtilisateurs.EmpilerPosition();
                ent = ChercherUtilisateurParCode("ENT");
                TableUtilisateurs.DepilerPosition();
            }
            // Without a user "ENT" this step changes nothing: the endpoint keeps the
            // authentication it had.
            if (FicheServeurHttp != nullptr && ent) {
                BlocMotDePasse motDePasse = BrouillerMotDePasse("");
                MotDePasseUtilisateurENT(motDePasse);
                // A new object each time the users arrive, owned by the endpoint from here on.
                FicheServeurHttp->Serveur().WebService.DefinirAuthentification(
                    std::make_unique<TWebServiceAuthentification>(NomUtilisateurENT(), motDePasse,
                                                                  AuthentificationDigest, RoyaumeWebService));
            }
            if (FicheParametresSecurite != nullptr)
                FicheParametresSecurite->AfficherCompteWebService();
        };
        break;
    case RangFiche::EcranIdentification:
        f.Identification = std::make_unique<TEcranIdentification>(*f.ServeurHttp, f.NetClient->Client);
        break;
    }
}

// Resetting an empty pointer does nothing, so a screen that was not created may be asked for. The
// order is the caller's: no check is made that a later screen is gone.
void TFabriqueFichesProgramme::Detruire(RangFiche rang)
{
    FichesProgramme &f = Fiches();
    switch (rang) {
    case RangFiche::ServeurHttp:
        // Withdrawn first, so that the application does not keep the address of a destroyed
        // window.
        DefinirFichePrincipaleApplication(nullptr);
        f.ServeurHttp.reset();
        break;
    case RangFiche::Parametres:
        f.Parametres.reset();
        break;
    case RangFiche::ParametresSecurite:
        f.ParametresSecurite.reset();
        break;
    case RangFiche::EcranClient:
        f.Client.reset();
        break;
    case RangFiche::FicheGlobale:
        f.Globale.reset();
        break;
    case RangFiche::FicheNetClient:
        f.NetClient.reset();
        break;
    case RangFiche::EcranIdentification:
        f.Identification.reset();
        break;
    }
}

// Called once every screen exists: the main window is used without a test.
void TFabriqueFichesProgramme::InstallerIdle()
{
    if (sansOperateur_) {
        // Moved out, then reset: a second call installs the idle handler without starting the
        // connection again.
        FicheServeurHttp->DemarrerSansOperateur(std::move(*sansOperateur_));
        sansOperateur_.reset();
    }
    FicheServeurHttp->InstallerIdle();
}

void TFabriqueFichesProgramme::RetirerIdle()
{
    if (FicheServeurHttp != nullptr)
        FicheServeurHttp->RetirerIdle();
}

void CreerFiches(TFabriqueFiches &fabrique)
{
    // The ranks run from 1 to NombreFiches without a gap; a screen added to RangFiche is created
    // and destroyed only if NombreFiches grows with it.
    for (uint8_t rang = 1; rang <= NombreFiches; ++rang)
        fabrique.Creer(static_cast<RangFiche>(rang));
    fabrique.InstallerIdle();
}

// ---------------------------------------------------------------- main block

EnvironnementProgramme EnvironnementParDefaut(bool sansOperateur)
{
    EnvironnementProgramme e;
    e.DossierPris = [] { return DossierDejaPris(RepertoireApplication()); };
    e.AutreInstance = [](const std::string &nom) { return VerifierInstanceUnique(nom); };
    e.BoucleEvenements = [] { return QApplication::exec(); };
    if (!sansOperateur) {
        e.Messages = MontrerFormeMessage;
        return e;
    }
    // Nobody at the keyboard.
    e.Messages = [](const DemandeMessage &demande) {
        std::string texte = demande.Texte;
        // The texts mark a line break with the six characters \crlf\, and a journal entry is one
        // line: "a\crlf\b" becomes "a b". Each turn removes one mark, so the loop ends.
        for (size_t p; (p = texte.find("\\crlf\\")) != std::string::npos;)
            texte.replace(p, 6, " ");
        // With a title the line reads "Message : title : text", without one "Message : text".
        Journaliser("Message : " + (demande.Titre.empty() ? std::string() : demande.Titre + " : ") + texte);
        // Answered at once, since a form would wait for an operator who is not there.
        return ResultatParDefaut(demande.Boutons);
    };
    return e;
}

void InscrireUnitesProgramme()
{
    InscrireUnitesTables();
    DefinirModeErreurDBase(ErreurDBaseMessage);
}

// Answers 1 when the folder is taken or the translations fail, 0 for a second copy, else what the
// event loop answered. Each way out puts back the message sink that stood before. AutreInstance
// and BoucleEvenements are called without a test and must be set; DossierPris and Messages may be
// empty.
int ExecuterProgramme(TFabriqueFiches &fabrique, const EnvironnementProgramme &environnement)
{
    // The message sink first: a missing translation file is told through it.
    const PuitsMessages puitsAvant =
        environnement.Messages ? DefinirPuitsMessages(environnement.Messages) : PuitsMessages();
    // One program a folder, whoever starts it: checked before any file of
    // the folder is opened (the translations included).
    if (environnement.DossierPris && environnement.DossierPris()) {
        // Nothing but the sink has been taken so far, and the folder is not this program's to
        // release.
        if (environnement.Messages)
            DefinirPuitsMessages(puitsAvant);
        return CodeDossierPris;
    }
    // The start-up of the units. The translation file must hold every key
    // the program looks up (a file without them would leave blank messages
    // and journal lines).
    ExigerTraductions({
#include "ClesTraduction.inc"
    });
    if (!ChargerTraductions(false, true)) {
        // Also ends the demand for the keys above, so that a later load in the same process may
        // take any file.
        LibererTraductions();
        LibererDossier();
        if (environnement.Messages)
            DefinirPuitsMessages(puitsAvant);
        return 1;
    }
    InscrireUnitesProgramme();
    ReinitialiserParametresBase();
    // Before the screens, whose two settings windows receive these settings when they are created;
    // freed only after the screens are destroyed.
    DefinirParametresServeurHTTP(std::make_unique<TParametresServeurHTTP>());

    QCoreApplication::setApplicationName(QString::fromLatin1(TitreApplication.c_str()));
    DefinirNomApplicationMessages(TitreApplication);
    int code = 0;
    // For a second copy the whole block is skipped, but the units started above are still shut
    // down below, and the code stays 0.
    if (!environnement.AutreInstance(TitreApplication)) {
        // The version is known before any screen is created.
        RemplirVersion = RemplirVersionProgramme;
        InitialiserRegistre(RemplirVersionProgramme);
        RemplirVersionProgramme(VersionProgramme);
        InstallerPlacementFenetres();
        // Returns once the screens are made, so the event loop starts on a complete set; the
        // lambda may therefore hold the factory by reference.
        ExecuterAvecAttente(TraduireAvecDefaut("strChargementEnCours", "Chargement en cours ..."),
                            [&fabrique] { CreerFiches(fabrique); });
        code = environnement.BoucleEvenements();
        // First, while the main window still exists and before the handler could run on screens
        // half destroyed.
        fabrique.RetirerIdle();
        // Counts 7 down to 1 and stops when the rank reaches 0. With an unsigned rank, a test
        // against 0 instead of 1 would never fail. The login screen thus goes before the link data
        // module and the main window it was built from.
        for (uint8_t rang = NombreFiches; rang >= 1; --rang)
            fabrique.Detruire(static_cast<RangFiche>(rang));
        // Only on this path, since a second copy does not hold the guard. It is kept until the
        // last screen is destroyed, after the link data module has written its file.
        LibererInstanceUnique();
    }

    // The shut-down of the units.
    DefinirParametresServeurHTTP(nullptr);
    LibererBase();
    LibererRegistreFichiers();
    LibererRegistre();
    LibererTraductions();
    // Released after everything that may use the folder's files, so that a program started
    // meanwhile is refused until they are done with.
    LibererDossier();
    if (environnement.Messages)
        DefinirPuitsMessages(puitsAvant);
    return code;
}

// ---------------------------------------------------------------- command line

std::string AideProgramme()
{
    // Printed as it stands. The option names, the port range and the rule of the three options are
    // also coded in LireOptionsProgramme: change both together.
    return R"(Usage: varento-net [options]

The publication server of VARENTO. Without options it opens its connection
screen; the operator chooses the main server and logs in.

Unattended start (all of the first three options, or none):
  --server ADDRESS        IPv4 address of the main server
  --port N                its TCP port (1 to 65535)
  --password-file FILE    a file whose first line is the login password
                          (never given on the command line; keep the file
                          readable by its owner only)
  --user-code CODE        the user code of the login (default INV)
  --user-name NAME        the user name text of the login (default empty)
  --help                  this text

The program connects, logs in and loads the base by itself; its journal
(on the standard error) tells each step. If the password is refused, the
login screen is shown. When the link to the main server is lost, the
program connects again by itself, for as long as it runs, waiting between
tries a delay that doubles from "Reconnexion Delai Initial" (default 5000)
to "Reconnexion Delai Maximal" (default 300000), in milliseconds, two values
of the client section of orvelle.ini; the password is kept in memory only.
A base refused or a login left without answer also leaves the link, and
the program tries again after that delay. A base larger than "Taille
Maximale Base" of the same section (in MiB, default 256) is refused.
)";
}

bool LireOptionsProgramme(int argc, char **argv, OptionsProgramme &options, std::string &erreur)
{
    options = OptionsProgramme();
    DemarrageSansOperateur d;
    std::string fichierMotDePasse;
    // Whether an option was given is kept apart from its value, because a user name may be given
    // empty and still counts as an option of the unattended start.
    bool adresse = false, port = false, avecCode = false, avecNom = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options.Aide = true;
            continue;
        }
        // Tested before the value is looked for, so an unknown last option is called unknown and
        // not short of a value. It also leaves --user-name as the only case of the final else.
        if (option != "--server" && option != "--port" && option != "--password-file" && option != "--user-code" &&
            option != "--user-name") {
            erreur = "unknown option: " + option;
            return false;
        }
        if (i + 1 >= argc) {
            erreur = "missing value of " + option;
            return false;
        }
        // The next argument is the value whatever it looks like: in "--server --port", "--port" is
        // taken as the address and refused.
        const std::string valeur = argv[++i];
        if (option == "--server") {
            // Only proves that the text is an address; the text itself is kept.
            AdresseIPv4 ip;
            if (!TexteVersAdresseIPv4(valeur, ip)) {
                erreur = "--server takes an IPv4 address";
                return false;
            }
            d.Adresse = valeur;
            adresse = true;
        } else if (option == "--port") {
            // Read in 64 bits, so that 65536 is seen as out of range instead of wrapping to 0 as
            // it would in a 16-bit port.
            int64_t n = 0;
            if (!TexteVersEntier(valeur, n) || n < 1 || n > 65535) {
                erreur = "--port takes a port number (1 to 65535)";
                return false;
            }
            d.Port = std::to_string(n);
            port = true;
        } else if (option == "--password-file") {
            fichierMotDePasse = valeur;
        } else if (option == "--user-code") {
            // The code field of the user table holds three characters.
            if (valeur.empty() || valeur.size() > 3) {
                erreur = "--user-code takes 1 to 3 characters";
                return false;
            }
            d.CodeUtilisateur = valeur;
            avecCode = true;
        } else {
            d.NomUtilisateur = valeur;
            avecNom = true;
        }
    }
    if (options.Aide)
        return true;
    const bool motDePasse = !fichierMotDePasse.empty();
    // No option at all is the normal start with an operator. A user code or name alone goes on to
    // the next test and is refused, rather than being silently ignored.
    if (!adresse && !port && !motDePasse && !avecCode && !avecNom)
        return true;
    if (!adresse || !port || !motDePasse) {
        erreur = "an unattended start needs --server, --port and --password-file";
        return false;
    }
    // An empty file fails here, as getline reads nothing; a file that starts with a line end
    // passes and is refused below for holding no password. A last line without a line end is read
    // all the same.
    std::ifstream fichier(fichierMotDePasse, std::ios::binary);
    std::string ligne;
    if (!fichier || !std::getline(fichier, ligne)) {
        erreur = "cannot read the password file " + fichierMotDePasse;
        return false;
    }
    // A file with CRLF line ends leaves the '\r' on the line: "demo\r" becomes "demo", else the
    // password would be refused.
    if (!ligne.empty() && ligne.back() == '\r')
        ligne.pop_back();
    if (ligne.empty()) {
        erreur = "the password file " + fichierMotDePasse + " holds no password";
        return false;
    }
    // The program's texts are Latin-1; the file is UTF-8 like every text file.
    d.MotDePasse = Utf8VersLatin1(ligne);
    // The UTF-8 copy is wiped once converted; the Latin-1 one goes on to the factory, which hands
    // it over or wipes it.
    EffacerTexte(ligne);
    d.AvecCodeUtilisateur = avecCode;
    options.SansOperateur = std::move(d);
    return true;
}
