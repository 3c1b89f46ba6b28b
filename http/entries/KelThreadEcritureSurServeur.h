// The writer thread: applies the entries of the request ring
// (http/entries/BufferRequetesVarento.h), oldest first, through the handler of each
// kind, which runs on the main thread (only the main thread touches the
// tables; handlers send their commands to the main server as synchronous
// requests, which pump events).
//
// The thread waits on one condition: running, pause depth 0, ring not
// empty, link usable. It then hands one job to the main thread (the job is
// marked under the thread's lock and the main thread is woken through an
// eventfd watched by its event loop) and waits for it. The job checks the condition again on the main thread (a page
// composition may have begun meanwhile, the link may have gone): when it
// no longer holds, the entry is left in the ring and the thread waits
// again; otherwise the job takes the head entry, runs its handler, writes
// one journal line per refusal the handler reports, keeps each for its
// author (http/entries/RefusSaisies.h) and frees the slot (the entry stays on disk
// while a refusal of it could not be written there).
// Before its check and handler the entry's records are found again by
// their identifiers (Resoudre): a base read since may have moved them. So:
//   - no entry is taken while the link is down: entries typed during an
//     outage wait for it to come back;
//   - no handler runs inside a page composition: a composition raises the
//     pause depth (Suspendre / Reprendre, or GardePauseEcriture, nested
//     compositions counting), and the last one to end wakes the thread
//     when an entry waits (only then);
//   - waking the thread with nothing to do does nothing: no wake-up is
//     counted.
//
// An entry during whose handler the link fell (DefinirLiaisonUtilisable
// false) is not finished: it stays first in line, marked as taken up again
// (ValeursAffichees.h MarquerReprise), its refusals neither journalled nor
// told; it is applied again once the link is back, planned anew against
// the base read again, and only then counted as applied. A request left
// unanswered past its time-out, whose outcome is unknown, gives the link
// up (link/NetClient.h): its entry is so taken up again, never refused.
//
// Stopping (Arreter, main thread): no entry is taken any more, a job handed
// over but not begun is cancelled (its entry stays in the ring), and the
// thread is joined once it has left the hand-off; it never waits there for
// the main thread that joins it. Called from inside a handler, Arreter only
// asks; the destructor joins. The caller lists what stays in the ring.
//
// The dispatch table maps each kind of entry to its handler. Kinds whose
// handlers are not built yet refuse their entries (one journal line each);
// kinds the ring does not know are taken and finished without effect. A
// kind may have a check that runs before its handler (what the user who
// typed the entry may still change, against the base as it is now): a
// refusal is one journal line and the handler does not run. The teachers'
// grade and appreciation entries (0/2 to 0/5) are refused while no check
// is installed for them.
#pragma once

#include "http/entries/BufferRequetesVarento.h"
#include "foundation/Crochets.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class QSocketNotifier;

// What a handler reports: one text per refused record or failed command.
using RefusTraitement = std::vector<std::string>;
using TraitementRequete = std::function<void(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)>;
// False refuses the entry, with the reason.
using ControleRequete = std::function<bool(const TypeEnregistrementRequeteHttp &requete, std::string &motif)>;

// The journal text of an entry for a refusal line: its kind and what
// identifies it, never a password, cut to a bounded length. Without its
// texts: the kind and the numbers only (never cut).
std::string DescriptionRequete(const TypeEnregistrementRequeteHttp &requete, bool avecTextes = true);
constexpr size_t LongueurMaxDescriptionRequete = 1000;
// The refusal of a kind whose handler is not built.
extern const char MotifTraitementIndisponible[];
// The refusal of an entry whose kind needs a check that is not installed.
extern const char MotifControleAbsent[];
// What opens the refusal of an entry its check refuses, before the check's reason.
extern const char MotifNonAutorise[];

class TTableTraitementsRequetes {
public:
    // Every kind of the ring, each refusing its entries (0/1 does nothing).
    TTableTraitementsRequetes();
    void Definir(uint8_t genre, uint8_t sousGenre, TraitementRequete traitement);
    bool Connu(uint8_t genre, uint8_t sousGenre) const;
    // The check of a kind, run before its handler.
    void DefinirControle(uint8_t genre, uint8_t sousGenre, ControleRequete controle);
    bool AControle(uint8_t genre, uint8_t sousGenre) const;
    // Runs the entry's check, then its handler; an exception either lets
    // out becomes a refusal.
    void Appliquer(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus) const;

private:
    std::map<uint16_t, TraitementRequete> traitements_;
    std::map<uint16_t, ControleRequete> controles_;
};

// The program's table: every kind, with the handlers built so far (the
// teacher's connection, password and login, the parent's visits,
// password, contact details and orientation wishes; questionnaire answers
// once the pages are registered). Main thread only.
TTableTraitementsRequetes &TraitementsRequetes();

// Why a password typed on the web cannot be stored, empty when it can: it
// is empty, longer than LongueurMaxMotDePasse or holds a control
// character. The reason never holds the password.
std::string DefautMotDePasseWeb(std::string_view motDePasse);
// Why a login typed on the web cannot become the teacher's (record number),
// empty when it can: it begins or ends with a blank (it is kept as typed,
// never trimmed), is empty, longer than LongueurMaxTexte36, holds a
// control character, or is the login of another teacher (logins are kept
// in capitals). Teachers' position kept.
std::string DefautIdentifiantProfesseurWeb(uint32_t professeur, std::string_view login);

// The handlers of the teacher's account, applied to teacher record N3 (N1
// for the connection); the teachers table's position is kept. A new
// password or login is tested again first (DefautMotDePasseWeb,
// DefautIdentifiantProfesseurWeb): a refused one changes nothing.
void AppliquerConnexionProfesseur(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);
void AppliquerMotDePasseProfesseur(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);
void AppliquerIdentifiantProfesseur(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);
// The handlers of a parent's account, applied to the one parent the entry
// names (its account text T10, KelHttpConnexion.h TexteCompte) while that
// parent still logs in with exactly T14; another parent who shares the
// login is never touched, an entry without its account is refused: the
// password T11 (in capitals, tested again first: a refused one changes
// nothing), the contact details (e-mail T15, at most 50 characters; mobile
// T16, at most 20; e-mail recipient F1; SMS allowed F2; a text posted as
// the page showed it leaves the stored one as it is, TexteInchange); a
// record that holds them already is not sent again. The parents table's
// position is kept.
// An entry of contact details that carries the changes of its post
// (Affiche: what the account page showed of each value the parent
// changed, ValeursCoordonneesParent) writes those values only: a value
// posted as the page showed it is never written, so that a page shown
// before a change made in another window does not write back the value it
// showed, nor one the page does not show (the mobile and the SMS consent
// without the SMS option). An entry without (kept by an earlier version)
// is applied as the values it carries.
void AppliquerMotDePasseParent(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);
void AppliquerCoordonneesParent(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);
// A parent's contact details as his account page shows them, and as its
// post gives them, by key: the e-mail as shown (TexteAffiche) and whether
// it receives the e-mails; with the SMS option, the mobile and whether SMS
// are allowed.
ValeursAffichees ValeursCoordonneesParent(std::string_view email, bool destinataire, bool avecSms,
                                          std::string_view portable, bool smsAutorise);
// A parent's answer T13 to the questionnaire of news item N8 for pupil N3,
// dated today and marked answered on the web: an acknowledgement, a free
// text (a long text, left as stored when posted as the page showed it), or
// the choices read as a set of numbers (an empty set is refused). The
// positions of the answers and the news are kept.
// Whether the pupil may give that answer is the news page's test: the
// registration of the pages installs the handler of these entries, which
// tests, then calls this one; the table of this unit refuses them.
void AppliquerReponseQuestionnaire(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);
// A parent's visit to a page of the parents' space (page kind, 0 to 12):
// today marked as a connection day of the parent the entry names (T10,
// with the login T14, as above), then its visits (N1) counted for the page
// kind on the day of the first (D). The main server takes the day's count
// as a value, the visits added to what the replica holds: a record whose
// count was left without its answer (the link given up, then made again)
// finds, taken again, the count it sent in the base read since (nothing
// sent again) or the one before (sent again): its visits are counted once.
void AppliquerVisiteParent(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);
// The orientation wishes of the pupil whose identifier is N3, at step 1
// (T2 "CO_DemandeFamilleT2", provisional) or 2 (definitive): for each rank
// r of 1 to 4, orientation B1[r], speciality B2[r], option B3[r] and the
// comment Textes[r] (at most 255 characters; posted as the page showed
// it, the stored comment stays as it is). A rank all 0 and without a
// comment deletes the stored wish and its comment; otherwise the wish is
// created or changed, its opinion back to none. Record numbers that are
// not records of their tables, or a speciality of another orientation,
// refuse the rank. The orientation entries' position is kept.
void AppliquerSaisieOrientations(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);

class TThreadEcritureSurServeur {
public:
    // Called on the writer thread when a job waits: the main thread must
    // then call TraiterRemise. The default wakes the event loop of the
    // thread that creates the object (the main thread).
    using SignalFilPrincipal = std::function<void()>;

    // The thread starts at once, link unusable and pause depth 0. The ring
    // and the table outlive the object.
    TThreadEcritureSurServeur(TBufferRequetesVarento &file, const TTableTraitementsRequetes &traitements,
                              SignalFilPrincipal signal = SignalFilPrincipal());
    // Arreter, then the join. Never from inside a handler.
    ~TThreadEcritureSurServeur();
    TThreadEcritureSurServeur(const TThreadEcritureSurServeur &) = delete;
    TThreadEcritureSurServeur &operator=(const TThreadEcritureSurServeur &) = delete;

    // Main thread: the number of waiting entries, before and after each entry.
    Crochet<void(uint32_t enAttente)> AfficherActivite{"TThreadEcritureSurServeur.AfficherActivite"};
    // Main thread, when an entry is taken, before its handler: its records
    // found again in the base as it is now (http/entries/ReferencesSaisies.h
    // ResoudreSaisie). False refuses it whole, the reason in `refus`;
    // what it adds to `refus` is told as the handler's refusals are.
    // Unset: the entry is applied as it was queued.
    Crochet<bool(TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)> Resoudre{
        "TThreadEcritureSurServeur.Resoudre"};
    // Main thread: one call per refusal reported by a handler.
    Crochet<void(const TypeEnregistrementRequeteHttp &requete, const std::string &motif)>
        JournaliserRefus{"TThreadEcritureSurServeur.JournaliserRefus"};

    // Main thread. Whether commands can reach the main server now.
    void DefinirLiaisonUtilisable(bool utilisable);
    bool LiaisonUtilisable() const;
    // The pause of a page composition; nested pauses count.
    void Suspendre();
    void Reprendre();
    uint32_t ProfondeurPause() const;
    // Tells the thread that the ring may hold entries (the ring does it on
    // each entry queued).
    void Reveiller();
    // A handler is running on the main thread.
    bool TraitementEnCours() const;
    bool EnMarche() const;
    // Entries applied since creation, and jobs handed to the main thread.
    uint64_t RequetesAppliquees() const;
    uint64_t RemisesPostees() const;
    // Times the thread woke while it waited for work.
    uint64_t Reveils() const;

    // Main thread: runs the job handed over, when one waits (nothing
    // otherwise: a signal may come late or twice).
    void TraiterRemise();

    void Arreter();

private:
    enum class Remise { Aucune, Postee, EnCours, Faite, Reportee, Annulee };

    void Executer();
    // False when the entry was not finished (none, or its link fell).
    bool Appliquer();
    bool PeutAppliquer() const { return enMarche_ && pause_ == 0 && liaison_; }

    TBufferRequetesVarento &file_;
    const TTableTraitementsRequetes &traitements_;
    SignalFilPrincipal signal_;
    int reveil_ = -1;
    std::unique_ptr<QSocketNotifier> notificateur_;

    // Under the lock.
    mutable std::mutex verrou_;
    std::condition_variable changement_;
    bool enMarche_ = true;
    bool sorti_ = false;
    bool liaison_ = false;
    uint32_t pause_ = 0;
    Remise remise_ = Remise::Aucune;
    uint64_t remises_ = 0;
    uint64_t appliquees_ = 0;
    uint64_t reveils_ = 0;

    std::thread fil_;
};

// A page composition's pause of the writer, for the life of the guard.
class GardePauseEcriture {
public:
    explicit GardePauseEcriture(TThreadEcritureSurServeur &ecriture) : ecriture_(ecriture) { ecriture_.Suspendre(); }
    ~GardePauseEcriture() { ecriture_.Reprendre(); }
    GardePauseEcriture(const GardePauseEcriture &) = delete;
    GardePauseEcriture &operator=(const GardePauseEcriture &) = delete;

private:
    TThreadEcritureSurServeur &ecriture_;
};
