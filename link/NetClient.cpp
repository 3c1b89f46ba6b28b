/*
 * Turns an asynchronous exchange into a blocking call. Requete publishes a wait state on its own
 * stack through FicheAttente, sends, then runs a nested event loop until a reply, the time-out or
 * the loss of the link calls Terminer on it. One request at most waits at a time, and work that
 * must not run meanwhile is queued and posted afterwards. The globals are unlocked, so everything
 * here belongs on the main thread.
 */
#include "link/NetClient.h"

#include "foundation/Journal.h"
#include "foundation/Minuteries.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

TLiaisonRequetes *ClientRequetes = nullptr;
TLiaisonRequetes *ClientModifications = nullptr;
Crochet<void()> CrochetAvantRequete{"CrochetAvantRequete"};
Crochet<void()> CrochetApresRequete{"CrochetApresRequete"};
TAttenteReponseServeur *FicheAttente = nullptr;
Crochet<FabriqueVueAttenteReponse> FabriqueVueAttente{"FabriqueVueAttente"};

namespace {

constexpr int64_t MillisecondesParSeconde = 1000;

int64_t &Delai()
{
    static int64_t delai = DelaiAttenteRequeteDefautMs;
    return delai;
}

// Replies still owed by requests abandoned on their time-out.
uint32_t ReponsesPerimees = 0;

// The actions kept for the end of the waiting request.
std::vector<std::function<void()>> &ActionsApresRequete()
{
    static std::vector<std::function<void()>> actions;
    return actions;
}

// Posts the kept actions to the event loop, in order.
void PosterActionsApresRequete()
{
    // The list is emptied before posting, so an action that keeps itself again goes into a fresh
    // list. A zero timer fires only once control is back in an event loop, after the caller has
    // its status.
    std::vector<std::function<void()>> actions = std::exchange(ActionsApresRequete(), {});
    for (std::function<void()> &action : actions)
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(action));
}

// Runs one request; the wait state holds the reply when the status is not 0.
template <class Prendre>
uint8_t Requete(CodeCommande code, uint32_t parametre, std::string_view arguments, bool modal, Prendre prendre)
{
    // Refused before either hook runs, so the two hooks stay paired.
    if (FicheAttente != nullptr || ClientRequetes == nullptr)
        return 0;
    if (CrochetAvantRequete)
        CrochetAvantRequete();
    uint8_t statut = 0;
    {
        TAttenteReponseServeur fiche;
        FicheAttente = &fiche;
        if (!ClientRequetes->EnvoyerRequete(code, parametre, arguments))
            fiche.Terminer(AttenteAnnulee);
        // Already ended when the send failed, or if a reply or a lost link was handled during the
        // send; there is then nothing to wait for.
        if (fiche.Resultat() == AttenteEnCours) {
            TMinuterie delai;
            delai.Demarrer(Delai(), false, [code] {
                if (FicheAttente != nullptr && FicheAttente->Resultat() == AttenteEnCours) {
                    char texteCode[16];
                    std::snprintf(texteCode, sizeof texteCode, "0x%08X", static_cast<unsigned>(code));
                    Journaliser("Requ\xEAte " + std::string(texteCode) + " sans r\xE9ponse du serveur principal depuis " +
                                std::to_string(Delai() / MillisecondesParSeconde) +
                                " s : son effet n'est pas connu, la liaison est quitt\xE9" "e et refaite, la base relue");
                    AbandonnerRequeteSansReponse();
                }
            });
            if (modal && FabriqueVueAttente) {
                fiche.Vue = FabriqueVueAttente();
                if (fiche.Vue != nullptr)
                    fiche.Vue->Montrer();
            }
            fiche.Attendre();
            // A wait that ended without its reply (the thread's loops told to
            // end: a stop asked twice): its outcome is as unknown, and that
            // reply, should it come, is no other request's.
            if (fiche.Resultat() == AttenteEnCours)
                AbandonnerRequeteSansReponse();
        }
        if (fiche.Resultat() == AttenteReponseRecue) {
            statut = fiche.EtatReponse;
            prendre(fiche);
        }
        // Must be cleared before the wait state goes out of scope. The closing hook then finds no
        // request waiting and may issue one itself.
        FicheAttente = nullptr;
    }
    if (CrochetApresRequete)
        CrochetApresRequete();
    if (!ActionsApresRequete().empty())
        PosterActionsApresRequete();
    return statut;
}

} // namespace

namespace {
// A count rather than a flag, so that guards can nest: with two alive, the end of the inner one
// leaves 1 and changes stay local.
int ModificationsLocalesForcees = 0;
}

bool ModificationsViaServeur()
{
    return ModificationsLocalesForcees == 0 && ClientModifications != nullptr &&
           ClientModifications->ModificationsViaServeur();
}

GardeModificationsLocales::GardeModificationsLocales() { ++ModificationsLocalesForcees; }
GardeModificationsLocales::~GardeModificationsLocales() { --ModificationsLocalesForcees; }

void ExecuterHorsRequete(std::function<void()> action)
{
    if (!action)
        return;
    if (FicheAttente == nullptr)
        action();
    else
        ActionsApresRequete().push_back(std::move(action));
}

// Zero or a negative value restores the 120 s default; it does not remove the limit.
void DefinirDelaiAttenteRequete(int64_t ms) { Delai() = ms > 0 ? ms : DelaiAttenteRequeteDefautMs; }
int64_t DelaiAttenteRequete() { return Delai(); }

void TAttenteReponseServeur::Terminer(int resultat)
{
    if (resultat_ != AttenteEnCours || resultat == AttenteEnCours)
        return;
    // The result is stored before the loop is told to quit. When no loop runs yet, the stored
    // result alone makes Attendre return at once.
    resultat_ = resultat;
    if (Vue != nullptr)
        Vue->Cacher();
    if (boucle_ != nullptr)
        boucle_->quit();
}

void TAttenteReponseServeur::Attendre()
{
    // A quit asked before exec would be lost and the loop would then wait on, hence this test
    // first.
    if (resultat_ != AttenteEnCours)
        return;
    QEventLoop boucle;
    boucle_ = &boucle;
    boucle.exec();
    boucle_ = nullptr;
}

uint8_t EnvoyerRequeteEtAttendre(CodeCommande code, uint32_t parametre, std::string_view arguments, bool modal,
                                 void *reponse, uint32_t capacite)
{
    return Requete(code, parametre, arguments, modal, [&](TAttenteReponseServeur &fiche) {
        // A reply longer than the buffer is cut without notice: 10 bytes with a capacity of 4 copy
        // 4. A caller that needs the length uses EnvoyerRequeteLireReponse.
        if (reponse != nullptr && fiche.TailleReponse > 0)
            std::memcpy(reponse, fiche.DonneesReponse.data(), std::min(fiche.TailleReponse, capacite));
    });
}

uint8_t EnvoyerRequeteLireReponse(CodeCommande code, uint32_t parametre, std::string_view arguments, bool modal,
                                  uint32_t &taille, std::string &donnees)
{
    // Set before the request, so that a refused or failed one also leaves 0.
    taille = 0;
    return Requete(code, parametre, arguments, modal, [&](TAttenteReponseServeur &fiche) {
        taille = fiche.TailleReponse;
        if (taille > 0)
            donnees = std::move(fiche.DonneesReponse);
    });
}

void TraiterReponseRequete(const uint8_t *donnees, uint32_t longueur)
{
    // Checked before the waiting request, because replies are told apart by order alone. If A
    // timed out and B now waits on the same link, the first reply is A's and is dropped, and the
    // second goes to B.
    if (ReponsesPerimees > 0) {
        --ReponsesPerimees;
        return;
    }
    if (FicheAttente == nullptr || FicheAttente->Resultat() != AttenteEnCours)
        return;
    if (longueur == 0 || donnees == nullptr) {
        FicheAttente->EtatReponse = 0;
        FicheAttente->TailleReponse = 0;
        FicheAttente->DonneesReponse.clear();
    } else {
        FicheAttente->EtatReponse = donnees[0];
        // A payload of 5 bytes is one status and 4 of data; a payload of 1 is a status with no
        // data.
        FicheAttente->TailleReponse = longueur - 1;
        FicheAttente->DonneesReponse.assign(reinterpret_cast<const char *>(donnees + 1), longueur - 1);
    }
    FicheAttente->Terminer(AttenteReponseRecue);
}

void AbandonnerRequeteEnCours()
{
    // A count left over from the lost link would swallow the first good replies of the next one.
    ReponsesPerimees = 0;
    if (FicheAttente != nullptr)
        FicheAttente->Terminer(AttenteAnnulee);
}

bool AbandonnerRequeteSansReponse()
{
    if (FicheAttente == nullptr || FicheAttente->Resultat() != AttenteEnCours)
        return false;
    // Its reply, should it still come on this link, is no other request's.
    ++ReponsesPerimees;
    // The wait is ended before the link is given up, so a loss reported during the reset finds the
    // result already set. Quitting only marks the nested loop; when called from a handler in it,
    // the reset below is done before Requete resumes.
    FicheAttente->Terminer(AttenteAnnulee);
    if (ClientRequetes != nullptr)
        ClientRequetes->AbandonnerLiaison();
    return true;
}
