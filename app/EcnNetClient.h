// The link data module: the non-visual module that owns the program's
// client component (Client) and answers its events. It advances the main
// window's connection steps from the link's side (0 show the connection
// screen, 4 connected, 5 show the login screen, 9 ask for the base, 11 base
// and user information read), reacts to the login answer, reads the base
// and user-information streams, follows the exclusive use of the main
// server by other clients, shows the reasons of a disconnection announced
// by the server, and dispatches the requests that the server pushes, by the
// module of their command code.
//
// Every event of the client component is raised on the main thread
// (link/VclClientServeur.h), so every handler here runs there.
//
// Pushed requests are obeyed only once this program has logged in and
// while the link is sealed; a request that comes earlier is dropped.
#pragma once

#include "link/VclClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QWidget;
class TChampsConnexion;
class TLiaisonRequetesClient;

// The connected user is "SPR".
extern bool UtilisateurSPR;
// The connected user is in the user table, may change the password and is
// not limited to consultation.
extern bool UtilisateurPeutChangerMotDePasse;

// Messages of this program to the main server: a refused login was seen (no
// payload), and the connected user's display name (string[100]).
constexpr uint32_t CM_LOGIN_REFUSE_VU = 0x30002;
constexpr uint32_t CM_NOM_UTILISATEUR_CONNECTE = 0x10006;
// The name sent in CM_NOM_UTILISATEUR_CONNECTE: a teacher's display name
// in a string[100], another user's name in a string[32].
constexpr size_t LongueurNomProfesseurConnecte = 100;
constexpr size_t LongueurNomUtilisateurConnecte = 32;
// The largest base taken from the main server, in MiB (the client setting
// "Taille Maximale Base"): a few times the largest real base, so that a
// stream that inflates without end is refused early.
constexpr int64_t TailleMaximaleBaseDefautMo = 256;
constexpr int64_t TailleMaximaleBasePlafondMo = 2047;

// The size of the identifier counters block of CM_MODIFIER_COMPTEURS_ARTICLES.
constexpr uint32_t TailleBlocCompteurs = 536;

// What the module does with the client component. The program's is the
// component itself; tests give a recording one.
class TOperationsLiaison {
public:
    virtual ~TOperationsLiaison() = default;
    virtual bool TcpActif() const = 0;
    // Both ways sealed with a session key.
    virtual bool LiaisonScellee() const = 0;
    virtual int32_t NumeroConnexionServeur() const = 0;
    // This program holds exclusive use of the main server.
    virtual bool ClientExclusif() const = 0;
    // The user code of the last login.
    virtual std::string CodeUtilisateur() const = 0;
    virtual void DemanderStream(uint8_t genre) = 0;
    virtual void DeconnecterLogin(int32_t connexion) = 0;
    // A message to the main server on the TCP link.
    virtual bool EnvoyerMessage(uint32_t code, std::string_view donnees) = 0;
    // CM_LIBERER_MODE_EXCLUSIF (validated, cause), waiting for the answer.
    virtual bool LibererModeExclusif(uint8_t valide, uint8_t cause)
    {
        (void)valide;
        (void)cause;
        return false;
    }
};

class TFicheNetClient {
public:
    // DataModuleCreate. The connection fields (the main window's) must
    // outlive the module. When the connection screen exists it receives
    // the client component, reads "Client.cfg" into it and shows its ports.
    explicit TFicheNetClient(TChampsConnexion &champs);
    // FormDestroy: "Client.cfg" written, the client component taken back
    // from the connection screen, step 4.
    ~TFicheNetClient();
    TFicheNetClient(const TFicheNetClient &) = delete;
    TFicheNetClient &operator=(const TFicheNetClient &) = delete;

    TIeClient Client;

    // The operations on the client component (tests: a fake; nullptr: the component).
    void DefinirOperations(TOperationsLiaison *operations);
    TOperationsLiaison &Operations() { return *operations_; }

    // ------------------------------------------------------------ state
    // The last change of exclusive use announced.
    bool aModeExclusif = false;
    uint8_t aGenreProc = 0;
    int32_t aIdentConnexion = 0;
    bool aValider = false;
    uint8_t aAction = 0;
    int32_t aIdentDemandeur = 0;
    std::string aInfosDemandeur;
    // ModeModification as it was before another client took exclusive use.
    bool ModeModificationSauve = false;
    // Time (day number) before which the main server refuses this address.
    double ReconnexionPasAvant = 0;
    bool ServiceWebActifAvantRechargement = false;
    bool ReactiverServiceWeb = false;
    // The host name of the main server connected to.
    std::string HostServeur;
    // A login succeeded on the current link (pushed requests are obeyed).
    bool LoginReussi() const { return loginReussi_; }

    // ------------------------------------------------------------ handlers
    bool ClientVerifierVersionServeur(const TypeVersion &version);
    void ClientConnexionServeur();
    void ClientSurReceptionHostServeur(TCommunicationIp &extremite, const EnregistrementServeurPresent &serveur);
    void ClientSurChangementServeursPresents();
    void ClientSurReponseLogin(int32_t connexion, int32_t aIdentEtendu, uint8_t aStatut, uint8_t aResultat);
    void ClientSurProgressionStream(uint8_t genre, int32_t position, int32_t taille);
    bool ClientSurLireStream(TFlux &flux, uint8_t genre);
    // A stream refused by the main server, or one that could not be taken
    // (a bad size or block, a content that does not decompress): journalled,
    // and back to the login screen as for a base that cannot be read.
    void ClientSurStreamRefuse(uint8_t genre);
    void ClientExecuterRequete(uint32_t code, uint32_t parametre, const uint8_t *arguments, uint32_t taille);
    void ClientSurChangementModeExclusif(bool modeExclusif, uint8_t genreProc, int32_t identConnexion, bool valider,
                                         uint8_t action, int32_t identDemandeur, const std::string &infosDemandeur);
    void ClientSurReponseDemandeModeExclusif(bool accorde);
    void ClientSurDeconnexionServeur();
    // The link is down: journalled (a connection that could not be made,
    // with its system cause), then back to the connection screen.
    void ClientSurDesactivationTcp();
    void ClientDeconnexionApplicatif(uint8_t aCause, double aParam);
    // The main server tells of a long processing: a non-zero first byte ends
    // a merge's identifier translation that is still on.
    void TcpIpTraitementLongChange(std::string_view infos);

    // ------------------------------------------------------------ operations
    // Shows the protocol trace window.
    void AfficherLeSuiviDesConnections();
    // SurPreparerStream: the content of the base (or user-information)
    // stream to send, written behind the progress window; False for
    // another kind.
    bool ClientPreparerEnvoiStream(std::string &contenu, uint8_t genre);
    // Back to normal use while this program holds exclusive use: the
    // operator chooses to save the base on the main server first, not to,
    // or to cancel (False, nothing done). A save that fails keeps exclusive
    // use and the local changes (False). Then exclusive use is released
    // (validated when saved, with the cause). False too while the link is
    // down or exclusive use is not held.
    bool DemanderChangementModeExclusif(uint8_t cause);
    // A pushed request, by the module of its code (bits 16 to 27).
    uint8_t ExecuterRequeteServeur(uint32_t code, uint32_t valeur, uint32_t taille, const uint8_t *parametre);
    // Closes with the cancel result every visible window except the one
    // given (nullptr: the main window), hides the closed ones, and ends a
    // synchronous request in progress. True when one was closed.
    bool FermerFenetresOuvertes(QWidget *sauf = nullptr);
    // When the TCP link is active: the base closed, the login cancelled
    // (CM_DECONNECTER_LOGIN), back to the login screen (step 5).
    void ReprendreConnexion();
    // The connected user in the user table (which the main server sends
    // after each login and each change of its users): whether the user may
    // change the password. Called again whenever the users have come.
    void ActualiserUtilisateurConnecte();

private:
    void SurChangementModeExclusif();
    void FinDeLiaison();

    TChampsConnexion &champs_;
    std::unique_ptr<TOperationsLiaison> operationsClient_;
    TOperationsLiaison *operations_ = nullptr;
    std::unique_ptr<TLiaisonRequetesClient> liaisonRequetes_;
    bool loginReussi_ = false;
    bool destruction_ = false;
    // The whole percent of the stream the progress bar shows (-1: none yet).
    int32_t pourcentProgression_ = -1;
};

// The module while it exists, nullptr otherwise.
extern TFicheNetClient *FicheNetClient;

// ExecuterRequeteCompteurs: the 536-byte block replaces every identifier
// counter of the current base. Any other size changes nothing.
uint8_t ExecuterRequeteCompteurs(uint32_t code, uint32_t taille, const uint8_t *parametre);
// ExecuterRequeteCourrier: the letter requests, already done by the main
// server (the reading and writing of a letter file only pass the trace).
uint8_t ExecuterRequeteCourrier(uint32_t code);
