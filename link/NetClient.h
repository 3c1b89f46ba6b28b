// Synchronous requests to the main server and the state of their wait.
//
// A table command that changes the base while the link is in its normal
// mode sends its command code, a parameter and an argument block to the main
// server and waits for the reply; the main server's modification orders,
// which arrive before the reply, update the replica meanwhile. The wait runs
// a nested event loop on the main thread, so every other handler of the
// program (HTTP requests included) goes on while a command waits; a request
// issued from such a handler answers 0 at once.
//
// The link is reached through TLiaisonRequetes, which the link data module
// sets to the client component. The window of a modal wait is made by a
// factory that the program installs (link/NetClientFenetre.h), so that this
// layer and the tables need no window library.
#pragma once

#include "foundation/Commandes.h"
#include "foundation/Crochets.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QEventLoop;

// What the table commands and the requests need of the client component.
class TLiaisonRequetes {
public:
    virtual ~TLiaisonRequetes() = default;
    // True while changes must go to the main server as requests: whenever
    // this program does not hold exclusive use of it.
    virtual bool ModificationsViaServeur() const = 0;
    // Sends one request (CM_ENVOI_REQUETE); False when nothing was sent.
    virtual bool EnvoyerRequete(CodeCommande code, uint32_t parametre, std::string_view arguments) = 0;
    // A request sent is left without its reply (AbandonnerRequeteSansReponse):
    // whether the main server applied it is unknown. The link is given up
    // by a reset, done when this returns: what it had not delivered (that
    // request among it) is dropped, never to reach the main server once the
    // base is read again. Its loss is then handled as any other (made
    // again, the base read again), so that what the main server did is
    // read back, never guessed.
    virtual void AbandonnerLiaison() = 0;
};

// The client component through which requests are sent, and the one the
// table commands ask whether changes go through the main server (the same
// component in the program); nil until the link data module sets them.
extern TLiaisonRequetes *ClientRequetes;
extern TLiaisonRequetes *ClientModifications;
// ClientModifications->ModificationsViaServeur(); False without a client
// component (a program without a link applies every change locally).
bool ModificationsViaServeur();
// While one lives, ModificationsViaServeur() answers False: what follows a
// change the main server made itself is applied here only, never sent back.
class GardeModificationsLocales {
public:
    GardeModificationsLocales();
    ~GardeModificationsLocales();
    GardeModificationsLocales(const GardeModificationsLocales &) = delete;
    GardeModificationsLocales &operator=(const GardeModificationsLocales &) = delete;
};

// Called before and after every request when assigned.
extern Crochet<void()> CrochetAvantRequete;
extern Crochet<void()> CrochetApresRequete;

// Runs the action now when no request waits; otherwise keeps it, in order
// with the others kept, and posts it to the event loop once the waiting
// request ends (the caller of that request gets its reply first). An action
// that finds another request waiting when it runs may keep itself again.
void ExecuterHorsRequete(std::function<void()> action);

// The longest wait for a reply, in milliseconds; 120 s by default. Past it
// the request is left without its reply (AbandonnerRequeteSansReponse).
constexpr int64_t DelaiAttenteRequeteDefautMs = 120000;
void DefinirDelaiAttenteRequete(int64_t ms);
int64_t DelaiAttenteRequete();

// Results of a wait: 0 while waiting, 1 when the reply came; any other ends
// the wait without a reply (status 0).
enum ResultatAttenteReponse : int { AttenteEnCours = 0, AttenteReponseRecue = 1, AttenteAnnulee = 2 };

// The window of a modal request's wait, shown from the start of the wait
// and hidden when it ends; freed with the request.
class TVueAttenteReponse {
public:
    virtual ~TVueAttenteReponse() = default;
    // Shows the window, modal to the whole application.
    virtual void Montrer() = 0;
    virtual void Cacher() = 0;
};

// Makes the window of a modal wait. Not set, a modal request waits as a
// non-modal one does, with nothing shown.
using FabriqueVueAttenteReponse = std::function<std::unique_ptr<TVueAttenteReponse>()>;
extern Crochet<FabriqueVueAttenteReponse> FabriqueVueAttente;

// The state of the request in progress, with its window (only for a modal
// request).
class TAttenteReponseServeur {
public:
    TAttenteReponseServeur() = default;
    TAttenteReponseServeur(const TAttenteReponseServeur &) = delete;
    TAttenteReponseServeur &operator=(const TAttenteReponseServeur &) = delete;

    uint8_t EtatReponse = 0;
    uint32_t TailleReponse = 0;
    std::string DonneesReponse;
    // The window, none for a non-modal request.
    std::unique_ptr<TVueAttenteReponse> Vue;

    int Resultat() const { return resultat_; }
    // Ends the wait with this result (the first call wins) and hides the window.
    void Terminer(int resultat);
    // Runs the event loop until the wait ends.
    void Attendre();

private:
    int resultat_ = AttenteEnCours;
    QEventLoop *boucle_ = nullptr;
};

// The request in progress, nil when none.
extern TAttenteReponseServeur *FicheAttente;

// Sends a request and waits for its reply; answers the reply's status byte
// (0 = failure). Answers 0 at once, sending nothing, while another request
// waits or without a client component. The reply data (after the status
// byte) is copied into the caller's buffer, at most `capacite` bytes; the
// buffer is untouched when there is no data. Modal: the wait window is
// shown modally meanwhile. The wait ends with status 0 when the send fails,
// the link is lost (AbandonnerRequeteEnCours), or the time-out passes; in
// the last two the request's outcome is unknown, and the link is down
// when the status comes back.
uint8_t EnvoyerRequeteEtAttendre(CodeCommande code, uint32_t parametre, std::string_view arguments,
                                 bool modal = false, void *reponse = nullptr, uint32_t capacite = 0);
// The same, handing the reply data over: `taille` is always set (0 when
// there is no data) and `donnees` receives the data only when there is some.
uint8_t EnvoyerRequeteLireReponse(CodeCommande code, uint32_t parametre, std::string_view arguments, bool modal,
                                  uint32_t &taille, std::string &donnees);

// The reply handler (CM_REPONSE_REQUETE payload: [0] status, [1..] data; an
// empty payload is status 0). Replies carry no request number: a reply that
// comes when no request waits is dropped, and after a request was abandoned
// on its time-out the next reply is dropped too, being that request's.
void TraiterReponseRequete(const uint8_t *donnees, uint32_t longueur);
// The link is lost: the waiting request ends with status 0, and no late
// reply is expected any more.
void AbandonnerRequeteEnCours();
// The waiting request is left without its reply (its time-out, or a
// closing past its bound): it ends with status 0 and the link is given up
// (TLiaisonRequetes::AbandonnerLiaison). Its outcome is unknown, not a
// refusal: what the main server did with it is read back with the base
// once the link is made again. False when no request waits.
bool AbandonnerRequeteSansReponse();
