// The program's main block: start-up, screens, event loop and shut-down.
//
// Start-up: the translations are loaded (a missing file ends the program),
// the table units take their places, the registry emulation and the
// program version are set up, the application title becomes
// "VARENTO.net", the single-instance guard refuses a second copy on the
// same display (no screen is then created), and the screens are created in
// a fixed order behind the wait window ("Chargement en cours ..."): the
// main window, the two settings windows, the connection screen, the global
// data module, the link data module (which reads "Client.cfg" into the
// connection screen that already exists) and the login screen. Only then is
// the main window's idle handler installed, and the event loop runs until
// the program is told to end. Shut-down runs in reverse: the idle handler
// is removed, the screens are destroyed, the last created first (the link
// data module writes "Client.cfg"), then the tables, the table-file
// registry, the registry emulation and the translations are freed.
#pragma once

#include "app/EcnPrincipalServeurHttp.h"
#include "foundation/Messages.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The screens and data modules, in their order of creation.
enum class RangFiche : uint8_t {
    ServeurHttp = 1,         // the main window (the program's main form)
    Parametres = 2,          // the publication settings window
    ParametresSecurite = 3,  // the security settings window
    EcranClient = 4,         // the connection screen
    FicheGlobale = 5,        // the global data module
    FicheNetClient = 6,      // the link data module
    EcranIdentification = 7, // the main-server login screen
};
constexpr uint8_t NombreFiches = 7;

// Creates and destroys the screens (the program's own, or a test's).
class TFabriqueFiches {
public:
    virtual ~TFabriqueFiches() = default;
    // Creates the screen of that rank and keeps it in its program-wide reference.
    virtual void Creer(RangFiche rang) = 0;
    // Destroys it (nothing when it does not exist).
    virtual void Detruire(RangFiche rang) = 0;
    // The main window's idle handler.
    virtual void InstallerIdle() = 0;
    virtual void RetirerIdle() = 0;
};

// The screens of the program.
class TFabriqueFichesProgramme : public TFabriqueFiches {
public:
    // With an unattended start, the main server is chosen once the screens exist.
    explicit TFabriqueFichesProgramme(std::optional<DemarrageSansOperateur> sansOperateur = std::nullopt);
    ~TFabriqueFichesProgramme() override;
    void Creer(RangFiche rang) override;
    void Detruire(RangFiche rang) override;
    void InstallerIdle() override;
    void RetirerIdle() override;

private:
    std::optional<DemarrageSansOperateur> sansOperateur_;
};

// Creates the seven screens in order, then installs the idle handler.
void CreerFiches(TFabriqueFiches &fabrique);

// What the main block takes from its surroundings (tests replace them).
struct EnvironnementProgramme {
    // True when the program folder is another program's, or its lock
    // cannot be taken (foundation/VerrouDossier.h; the user was told):
    // asked first, before any file of the folder is opened. None asks
    // nothing.
    std::function<bool()> DossierPris;
    // True when another copy runs (it has told the user).
    std::function<bool(const std::string &nom)> AutreInstance;
    // Runs the event loop; answers the program's exit code.
    std::function<int()> BoucleEvenements;
    // The message sink installed while the program runs (the one before is
    // put back at the end); none leaves the sink as it is.
    PuitsMessages Messages;
};
// The program's own: the program folder's lock, the single-instance guard,
// QApplication::exec, and the message form; unattended, messages go to the journal instead and take
// their default answer.
EnvironnementProgramme EnvironnementParDefaut(bool sansOperateur = false);

// The start-up of the units, which the main block runs once the
// translations are loaded: every table unit at its place with its hooks
// (tables/UnitesTables.h), and the dBase reader showing its errors as
// messages. The screens install the rest of the hooks when they are made.
void InscrireUnitesProgramme();

// The whole main block; answers the exit code (0 when a second copy stops,
// CodeDossierPris when the program folder is another program's).
constexpr int CodeDossierPris = 1;
int ExecuterProgramme(TFabriqueFiches &fabrique, const EnvironnementProgramme &environnement);

// ---------------------------------------------------------------- command line

struct OptionsProgramme {
    bool Aide = false;
    std::optional<DemarrageSansOperateur> SansOperateur;
};

// --server ADDRESS --port N --password-file FILE [--user-code CODE]
// [--user-name NAME]: the unattended start (all three of the first options
// or none); --help. The password is read from the file (its first line);
// it never appears on the command line. False with a reason on any error.
bool LireOptionsProgramme(int argc, char **argv, OptionsProgramme &options, std::string &erreur);
// The text of --help.
std::string AideProgramme();
