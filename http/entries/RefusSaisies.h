// The entries refused when they were applied, told to their authors.
//
// An entry answered "Validation en cours !" is applied later by the writer
// (KelThreadEcritureSurServeur.h); what it refuses then (a list changed, a
// period closed, a value changed meanwhile by someone else, the main server
// refused a command) is kept here with the entry's author, and his next
// page says which entry was not recorded, when, and why; then it is
// forgotten. The author: the teacher of a teacher's entry (by his
// identifier, which a base read again keeps; by his record N3 when the
// base does not know him); the parent's account (login T14 and account
// text T10, its parents record by its identifier) of a password or contact
// details; the parent's account and the pupil (by his identifier) of a
// questionnaire answer or orientation wishes, told to that account's pages
// of that pupil (the other parent's account is not told: its page said
// nothing of it); the pupil alone for such an entry that names no account
// (kept by an earlier version), told to the parents' pages of that pupil.
// So a refusal kept on disk, or an entry's label, still names its author
// after a base read again has moved the records. Usage records (a
// teacher's connection, a parent's visit) are told to no one.
//
// A refusal is forgotten only once the page that told it says it was
// displayed (Montrer, then Remis when its acknowledgement comes,
// AccusesAvis.h): a page lost on the way, or never displayed, tells it
// again.
//
// An author's refusals are kept in detail up to NombreMaxRefusParAuteur;
// past it the oldest are folded into one text that counts them and gives
// the span of their times, each one folded journalled in full (kind,
// author, time, reason): none goes without a word. On disk the fold is
// written over the older one before the newer one is taken off (a stop
// between them tells one twice, never none); a refusal the fold counts
// whose record stays on disk (the fold or the removal could not be
// written) is taken off when the fold is told, or the fold's text says it
// may be told again.
//
// So that a stop does not lose the word, each refusal is also kept on disk
// (the hooks Conserver, Remplacer and Retirer, installed by the program
// with the waiting entries' file, http/entries/SaisiesConservees.h) until it is
// told; read back at start (Reprendre), every refusal that names its
// author is kept until he is told, whatever age the clock gives it: a
// clock set ahead, a refusal made while it was behind (a dead battery, a
// restored virtual machine, a mistyped year) would otherwise forget it for
// good; those the clock dates more than DureeMaxRefusJours back, or after
// now, are counted for the journal. A refusal whose record could not be read
// back is told by its label (RetenirPerdu). A refusal told that could not
// be taken off the disk is told once more, saying so: it may be told
// again after a restart. A refusal whose record could not be written (a
// full disk) answers so to its caller: its entry then stays on the
// waiting entries' file, to be applied or refused again after a stop, and
// is taken off it (RetirerSaisie) once the refusal is told, or on disk in
// a fold. An entry that may have been applied by the run that kept it
// (PeutEtreAppliquee) is told "may have been recorded".
//
// Main thread only (fed by the writer's refusal reports, which run there,
// and read by the page dispatcher).
#pragma once

#include "foundation/Calendrier.h"
#include "http/kit/Balisage.h"
#include "foundation/Crochets.h"
#include "http/entries/BufferRequetesVarento.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The refusals kept in detail for one author, at most, the fold of the
// older ones among them.
constexpr size_t NombreMaxRefusParAuteur = 50;
// A refusal read back at start that the clock dates more than this many
// days back is journalled as old (it is kept until told all the same).
constexpr double DureeMaxRefusJours = 90;

// What the reading back of the refusals at start found: those forgotten
// (nobody to tell them to, or no text), and among those kept, how many the
// clock dates more than DureeMaxRefusJours back, or after now (a fold
// counting for its refusals).
struct RepriseRefus {
    size_t Oublies = 0;
    size_t Anciens = 0;
    size_t Futurs = 0;
};

// A refusal as it is kept: its number on disk (0 when it is not there), its
// author, its text, when it was made, and the kind of its entry (0/0 when
// unknown: kept by an earlier version). A fold of older refusals has
// Regroupes of them, made from Depuis to Quand, and the text that counts
// them; in memory only, the numbers of the records of refusals it counts
// that are still on disk each by itself (the fold could not be written,
// or they could not be taken off): taken off with it once it is told.
struct RefusRetenu {
    uint64_t Numero = 0;
    std::string Auteur;
    std::string Texte;
    TDateTime Quand = 0;
    uint8_t Genre = 0, SousGenre = 0;
    uint32_t Regroupes = 0;
    TDateTime Depuis = 0;
    std::vector<uint64_t> AussiSurDisque{};
    // In memory only: the entries of the waiting entries' file it refuses,
    // kept there while its own record could not be written; taken off
    // once it is told (or on disk in a fold).
    std::vector<uint64_t> SaisiesSurDisque{};
    // In memory only: what names it as it stands now (any change gives it
    // a new mark: a page that showed it before does not take it off), and
    // whether it was told once already while its record stayed on disk
    // (its next showing says it may be told again).
    uint64_t Marque = 0;
    bool Repete = false;
};

// The refusals one page shows, by author and mark: taken off once that
// page says it was displayed (TRefusSaisies::Remis).
struct RefusMontres {
    std::vector<std::pair<std::string, uint64_t>> Refus;
};

// The author of an entry, as the store keys it; empty for no one. Reads the
// tables (the teacher's and the pupil's identifiers).
std::string AuteurSaisie(const TypeEnregistrementRequeteHttp &requete);
// The author for the operator, without a login: "professeur d'identifiant
// 12", "compte d'un parent", "élève d'identifiant 4711".
std::string DescriptionAuteur(std::string_view auteur);

class TRefusSaisies {
public:
    // Keeps a refusal on disk, synced: its number there, 0 when it could
    // not be kept (it is then told all the same, unless the program stops
    // first).
    Crochet<uint64_t(const RefusRetenu &refus)> Conserver{"TRefusSaisies.Conserver"};
    // Writes a refusal again under its number (a fold that grew), synced:
    // False when it could not.
    Crochet<bool(const RefusRetenu &refus)> Remplacer{"TRefusSaisies.Remplacer"};
    // Takes a refusal off the disk once it is told or folded: False when it
    // could not (it would be read again at the next start).
    Crochet<bool(uint64_t numero)> Retirer{"TRefusSaisies.Retirer"};
    // Takes an entry off the waiting entries' file once the refusal that
    // kept it there is told (or on disk): False when it could not.
    Crochet<bool(uint64_t numero)> RetirerSaisie{"TRefusSaisies.RetirerSaisie"};

    // One refusal the writer reported for an entry, at that time; `saisie`
    // the entry's number on the waiting entries' file (0: not there).
    // False when the refusal could not be written to the disk (Conserver
    // answered 0): it is told all the same, and the entry must stay on its
    // file until then (RetirerSaisie takes it off). True when it is on
    // disk, or told to no one, or when nothing is kept on disk.
    bool Retenir(const TypeEnregistrementRequeteHttp &requete, std::string_view motif, TDateTime quand,
                 uint64_t saisie = 0);
    // A refusal of an entry known only by its author and kind (an entry of
    // the waiting entries' file that could not be read back, or one of an
    // earlier version), typed then; answers as Retenir.
    bool RetenirPourAuteur(const std::string &auteur, uint8_t genre, uint8_t sousGenre, std::string_view motif,
                           TDateTime quand, uint64_t saisie = 0);
    // A refusal whose record could not be read back, by its label (its
    // author, kind and time, or the count and span of a fold; no text):
    // its author is told that the entry was refused and the notice lost.
    void RetenirPerdu(const RefusRetenu &etiquette);
    // The refusals read back from the disk at start, oldest first: kept
    // until told, whatever their age by `maintenant`; those without an
    // author or a text are forgotten (taken off the disk).
    RepriseRefus Reprendre(std::vector<RefusRetenu> refus, TDateTime maintenant);
    // The texts kept for a teacher (record number), or for a parent's
    // account and pupil, oldest first, for a page that shows them: they
    // stay, in memory and on disk, until that page says it was displayed
    // (Remis, with what `montres` then holds), so that a page lost on the
    // way, never displayed, or a stop before it tells them again on the
    // author's next page (told twice, never none). Two pages may show the
    // same refusal: the first displayed takes it off, the other takes
    // nothing; a refusal that changed since it was shown (folded with a
    // newer one) stays to be told as it now stands. The marks added to
    // `montres` go in the order of the texts.
    std::vector<std::string> MontrerProfesseur(uint32_t professeur, RefusMontres &montres);
    std::vector<std::string> MontrerParent(std::string_view login, std::string_view compte, uint32_t identifiantEleve,
                                           RefusMontres &montres);
    // The page that showed them was displayed: they are forgotten and
    // taken off the disk. One whose record could not be taken off stays
    // (it would be told again after a restart): its next showing says so,
    // and it is then forgotten whatever the disk does.
    void Remis(const RefusMontres &montres);
    // Whether a refusal kept, not yet told, may be of an entry of the kind
    // and author of this one (same AuteurSaisie, same kind; a fold, whose
    // kinds are not known, may be): the page that checks what such an
    // entry did tells why it is not in force.
    bool RefusEnAttente(const TypeEnregistrementRequeteHttp &requete) const;
    // The refusals kept, a fold counting as one.
    size_t Nombre() const;
    // The memory emptied, as a new process starts; the disk is not touched.
    void Vider() { refus_.clear(); }

private:
    bool Retenir(RefusRetenu refus, uint64_t saisie);
    void Ajouter(RefusRetenu refus);
    void Regrouper(std::vector<RefusRetenu> &liste);
    void RetirerSaisies(std::vector<uint64_t> &saisies);
    void Montrer(const std::string &auteur, std::vector<RefusRetenu> &refus, RefusMontres &montres) const;
    std::vector<std::string> Textes(std::vector<RefusRetenu> refus, RefusMontres &montres, size_t debut);
    std::map<std::string, std::vector<RefusRetenu>> refus_;
    uint64_t marques_ = 0;
};

// The reason told for an entry of the waiting entries' file that could not
// be read back at start; for a refusal whose notice could not.
extern const char MotifSaisieIllisible[];
extern const char MotifRefusIllisible[];
// Added to a text told whose refusal could not be taken off the disk.
extern const char AvisRefusRepete[];

// The program's store.
TRefusSaisies &RefusSaisies();

// The words for an entry of this kind ("la saisie des notes" ...); empty
// for the kinds told to no one.
std::string NomSaisie(uint8_t genre, uint8_t sousGenre);

// The caption of the button that closes a notice.
extern const char TexteFermerAvisRefus[];

// The notice a page shows of its author's refused entries (nothing when
// there are none): a band whose lines are the texts, one paragraph each,
// in a block with role "alert" (a tab stop, scrolling past 40 % of the
// window's height), and a button that closes it; its script keeps it from pushing a
// frame page's content out of its window (the page's CSS variable
// --refus-saisies, its height, which the frames sized on the window take
// off) and from being shown twice in one window (a detail page whose frame
// page shows the same texts).
Html AvisRefusSaisies(const std::vector<std::string> &textes);
// The notice inserted first in the page's body, where it is in sight
// whatever the page's height: the place just after it, or npos (the page
// unchanged) when there is nothing to tell or the page has no body.
size_t InsererAvisRefusSaisies(std::string &page, const std::vector<std::string> &textes);
