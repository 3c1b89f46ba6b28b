// The request ring: the entries typed on the web (grades, appreciations,
// orientation wishes, passwords, contact details, questionnaire answers)
// and the usage records (a teacher's connection, a parent's visit), queued
// by the pages and applied later, oldest first, by the writer thread
// (http/entries/KelThreadEcritureSurServeur.h).
//
// One ring of 1000 slots, 1-based indices that wrap; head = tail is empty
// and the ring is full with 999 entries. An enqueue answers, in this order
// of tests: 2 the ring is full, 1 more than 500 entries wait, 3 the ring is
// closing (once Fermer was called: the program is stopping), else 0 and the
// entry is queued. Passwords, logins and contact details go ahead of the
// queue: after the entry being applied and the waiting entries that went
// ahead before them, before every other waiting one. Among themselves they
// keep the order they were queued in (a person's two changes of his
// contact details, from two windows, are applied as he made them: the
// newer one last), and so do those read back at a start.
//
// A parent's visits (one per page of the parents' frames) wait apart from
// the entries, so that they never take their room nor hold them back: the
// visits of one account to one kind of page on one day are one record, N1
// counting them (the main server keeps a count per page kind and day, and
// a day mark per parent, which one record sets as well as N visits), D the
// time of the first. A visit is taken by the writer only when no entry
// waits (it then takes a slot of the ring, and is applied as an entry is),
// and is counted neither among the waiting entries nor toward their
// saturation. At most 500 records wait (NombreMaxVisitesEnAttente): a visit
// that would make another is not counted (answered 1), and the journal says
// so once when it begins and once when it ends, with how many were left
// out.
//
// The lookups tell a page whether one of its entries still waits, at which
// place (1 + the entries ahead of it) and whether it is being applied. The
// duration of each applied entry is kept in its slot to estimate waits;
// durations come from the monotonic clock of foundation/Horloge.h, so an
// entry applied across midnight (or a change of the clock) counts its real
// duration.
//
// The entries a user typed (every kind but the usage records, a teacher's
// connection and a parent's visit) are kept on disk before the enqueue
// answers (Conserver; http/entries/SaisiesConservees.h): an entry that cannot be
// kept is refused (4, FileNonConservee, told as the server's disk that
// cannot be written, the work kept by the window). Its slot keeps
// the entry's number on disk, and freeing the slot (applied or refused)
// takes it off the disk (Retirer), unless a refusal of it could not be
// written (it then leaves once told). Entries read back from the disk at the
// next start are queued again with their numbers (Reprendre). Each entry
// is given the identifiers of the records it names (Referencer) before it
// is kept: its numbers are found again from them when it is applied.
//
// Every operation takes the ring's lock: safe from any thread. Enqueue and
// lookups run on the main thread, inside a page composition; the writer
// reads the count from its own thread.
#pragma once

#include "foundation/Calendrier.h"
#include "foundation/Crochets.h"
#include "http/kit/ValeursAffichees.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t NombreEmplacementsFileRequetes = 1000;
constexpr uint32_t CapaciteFileRequetes = NombreEmplacementsFileRequetes - 1;
// Above this many waiting entries the ring refuses new ones.
constexpr uint32_t SeuilSaturationFileRequetes = 500;
// At most this many records of parents' visits wait apart from the entries.
constexpr uint32_t NombreMaxVisitesEnAttente = 500;

// Results of an enqueue.
enum ResultatFileRequetes : uint8_t {
    RequeteAjoutee = 0,
    FileSaturee = 1,
    FilePleine = 2,
    FileEnFermeture = 3,
    FileNonConservee = 4, // the entry could not be kept on disk
    FilePageChangee = 5,  // the entry names records other than its page showed
};

// Kinds and subkinds of entries.
enum GenreRequete : uint8_t { GenreRequeteProfesseur = 0, GenreRequeteParent = 1 };
enum SousGenreRequeteProfesseur : uint8_t {
    RequeteConnexionProfesseur = 0,
    RequeteSaisieNotes = 2,
    RequeteAppreciationReleve = 3,
    RequeteAppreciationBulletin = 4,
    RequeteAppreciationPiedDePage = 5,
    RequeteMotDePasseProfesseur = 6,
    RequeteIdentifiantProfesseur = 7,
};
enum SousGenreRequeteParent : uint8_t {
    RequeteVisiteParent = 1,
    RequeteMotDePasseParent = 6,
    RequeteReponseQuestionnaire = 8,
    RequeteSaisieOrientations = 9,
    RequeteCoordonneesParent = 10,
};

// State of an entry.
enum EtatRequete : uint8_t { RequeteEnAttente = 0, RequetePrise = 1 };

// The page kind of an entry whose slot has been freed: the unknown page.
constexpr uint8_t TypePageInconnue = 26;

using BlocNombres4 = std::array<uint32_t, 4>;
using TypeTableau4Strings = std::array<std::string, 4>;

// One entry. Which fields each kind carries is told by the enqueue
// operations below.
struct TypeEnregistrementRequeteHttp {
    uint8_t Etat = RequeteEnAttente;
    uint8_t Genre = 0;
    uint8_t SousGenre = 0;
    uint32_t N1 = 0, N2 = 0, N3 = 0, N4 = 0, N5 = 0, N6 = 0, N7 = 0, N8 = 0;
    BlocNombres4 B1{}, B2{}, B3{};
    uint8_t F1 = 0, F2 = 0;
    std::string T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12, T13, T14, T15, T16;
    uint8_t TypePage = 0;
    TypeTableau4Strings Textes;
    TDateTime D = 0;
    // What the page showed of the values this entry changes (checked
    // against the replica when the entry is applied).
    std::string Affiche;
    // The identifiers of the records it names (http/entries/ReferencesSaisies.h),
    // empty until the ring's Referencer fills them.
    std::string References;
    // In memory only: read back from the waiting entries' file while a
    // damaged stretch followed its record, where its removal may have been
    // (http/entries/SaisiesConservees.h): the run that kept it may have applied
    // it. A refusal of it says it may have been recorded.
    bool PeutEtreAppliquee = false;

    // Every text wiped (passwords among them) and emptied.
    void EffacerTextes();
};

class TBufferRequetesVarento {
public:
    TBufferRequetesVarento();
    TBufferRequetesVarento(const TBufferRequetesVarento &) = delete;
    TBufferRequetesVarento &operator=(const TBufferRequetesVarento &) = delete;

    // Names the records of an entry by what survives a base read again
    // (its References; http/entries/ReferencesSaisies.h ReferencerSaisie), under the
    // lock, before it is kept and queued; with the records its page named
    // when the page gives them. False refuses the entry (5,
    // FilePageChangee). Unset: nothing is named.
    Crochet<bool(TypeEnregistrementRequeteHttp &requete, const ReferencesAffichees *page)> Referencer{
        "TBufferRequetesVarento.Referencer"};
    // Told after each entry queued, outside the lock (the writer's wake-up).
    Crochet<void()> SurNouvelleRequete{"TBufferRequetesVarento.SurNouvelleRequete"};
    // Keeps an entry a user typed on disk, synced, before it is queued
    // (under the lock): its number on disk, 0 when it could not be kept.
    // Unset: nothing is kept.
    Crochet<uint64_t(const TypeEnregistrementRequeteHttp &requete)> Conserver{"TBufferRequetesVarento.Conserver"};
    // Takes a kept entry off the disk once its slot is freed (outside the lock).
    Crochet<void(uint64_t numero)> Retirer{"TBufferRequetesVarento.Retirer"};
    // Writes a kept entry again as it now stands (RemettreRequete,
    // ReecrireRequetesEnAttente), under the lock, before it can be taken
    // again; False when it could not be written.
    Crochet<bool(uint64_t numero, const TypeEnregistrementRequeteHttp &requete)> Remplacer{
        "TBufferRequetesVarento.Remplacer"};
    // Told once a rewrite is done, outside the lock, the numbers of the kept
    // entries that Remplacer could not write again: one call for them all,
    // however many.
    Crochet<void(const std::vector<uint64_t> &numeros)> NonReecrites{"TBufferRequetesVarento.NonReecrites"};

    // ------------------------------------------------------------ enqueue
    // A teacher's connection: N1 teacher record, N2 session, D date and time.
    uint8_t AjouterConnexionProfesseur(uint8_t genre, uint32_t professeur, uint32_t session, TDateTime date);
    // A parent's visit: T14 login, T10 second session text, the page kind;
    // joined to the waiting record of the same account, page kind and day
    // (N1 one more), else a record of its own, apart from the entries
    // (above): 1 when the visits waiting are at their bound.
    uint8_t AjouterConnexionParent(uint8_t genre, std::string_view login, std::string_view texte2, uint8_t typePage);
    // The teachers' entries carry the teacher's record number in N3, so
    // that the writer checks them again against his allowed sets (an
    // entry of teacher 0 is refused there).
    // Grades: N4 service, N6 period, T3..T8.
    uint8_t AjouterSaisieNotes(uint32_t n4, uint32_t n6, std::string_view t3, std::string_view t4, std::string_view t5,
                               std::string_view t6, std::string_view t7, std::string_view t8, uint32_t professeur = 0);
    // Statement appreciation: N7 pupil, N5 class, N6 period, T1 text.
    uint8_t AjouterSaisieAppreciationReleve(uint32_t n7, uint32_t n5, uint32_t n6, std::string_view t1,
                                            uint32_t professeur = 0, std::string_view affiche = {},
                                            const ReferencesAffichees *page = nullptr);
    // Grades of a teacher from the grade pages: N3 the teacher's record, N4
    // the service the page works on (the key of EtatSaisieNotes), N5 the
    // service chosen, N6 the period, the page kind; T3 deleted assessments,
    // T4 returned ones, T6 bonus cells, T7 bonus pairs, T8 service
    // parameters (T5 empty). The teachers' entries of sheets carry what
    // their page showed of the values they change (Affiche,
    // ValeursAffichees.h), and are given the records their page named
    // (`page`): an entry that names another is refused (5).
    uint8_t AjouterSaisieNotes(uint32_t professeur, uint32_t n4, uint32_t n5, uint32_t n6, uint8_t typePage,
                               std::string_view t3, std::string_view t4, std::string_view t6, std::string_view t7,
                               std::string_view t8, std::string_view affiche = {},
                               const ReferencesAffichees *page = nullptr);
    uint8_t AjouterSaisieAppreciationBulletin(uint32_t n3, uint32_t n4, uint32_t n6, std::string_view t9,
                                              std::string_view affiche = {}, const ReferencesAffichees *page = nullptr);
    uint8_t AjouterSaisieAppreciationPiedDePage(uint32_t n3, uint32_t n5, uint32_t n6, std::string_view t9,
                                                std::string_view affiche = {},
                                                const ReferencesAffichees *page = nullptr);
    // Ahead of the queue: N3 teacher record, T11 new password / T12 new login.
    uint8_t AjouterMotDePasseProfesseur(uint32_t n3, std::string_view t11);
    uint8_t AjouterIdentifiantProfesseur(uint32_t n3, std::string_view t12);
    // Ahead of the queue: N3, T14 login, T10 second text, T11 new password.
    uint8_t AjouterMotDePasseParent(uint32_t n3, std::string_view t14, std::string_view t10, std::string_view t11);
    // Ahead of the queue: T14 login, T10 second text, T15, T16, F1, F2; what
    // the page showed of the values the parent changed (Affiche).
    uint8_t AjouterCoordonneesParent(std::string_view t14, std::string_view t10, std::string_view t15,
                                     std::string_view t16, uint8_t f1, uint8_t f2, std::string_view affiche = {});
    // N3 pupil record, N8 news item, T13 answer text; T14 and T10 the
    // login and account text of the parent who posted it (its author, to
    // whom a refusal is told).
    uint8_t AjouterReponseQuestionnaire(uint32_t n3, uint32_t n8, std::string_view t13, std::string_view t14 = {},
                                        std::string_view t10 = {});
    // N3 pupil identifier, T2 step text, B1, B2, B3 and the four texts; T14
    // and T10 the posting parent's login and account text.
    uint8_t AjouterSaisieOrientations(uint32_t n3, std::string_view t2, const BlocNombres4 &b1, const BlocNombres4 &b2,
                                      const BlocNombres4 &b3, const TypeTableau4Strings &textes,
                                      std::string_view t14 = {}, std::string_view t10 = {});

    // An entry kept on disk by a previous run, queued again with its number
    // (not kept again), at its place as a new entry of its kind would be,
    // marked as taken up again (MarquerReprise, ValeursAffichees.h): that
    // run may have sent part of it, its answer lost. Only a full ring
    // refuses it (2): a stop or a saturation does not.
    uint8_t Reprendre(const TypeEnregistrementRequeteHttp &requete, uint64_t numero);
    // Whether entries of this kind are kept on disk (all but the usage records).
    static bool GenreConserve(uint8_t genre, uint8_t sousGenre);
    // Whether entries of this kind go ahead of the queue (passwords, logins,
    // contact details).
    static bool PasseDevantLaFile(uint8_t genre, uint8_t sousGenre);

    // ------------------------------------------------------------ lookups
    // True when a matching entry is in the ring: its place (1 + the entries
    // ahead), a second number that is always 1, and whether it is being applied.
    bool EtatSaisieAppreciationBulletin(uint32_t n4, uint32_t &position, uint32_t &second, bool &enCours) const;
    // A statement appreciation of the pupil N7.
    bool EtatSaisieAppreciationReleve(uint32_t n7, uint32_t &position, uint32_t &second, bool &enCours) const;
    // A footer appreciation entry of the class N5.
    bool EtatSaisieAppreciationPiedDePage(uint32_t n5, uint32_t &position, uint32_t &second, bool &enCours) const;
    bool EtatMotDePasseProfesseur(uint32_t n3, uint32_t &position, uint32_t &second, bool &enCours) const;
    bool EtatIdentifiantProfesseur(uint32_t n3, uint32_t &position, uint32_t &second, bool &enCours) const;
    // A parent's password entry is the account's: keyed by its login T14
    // (the pupil N3 is shared by both parents of a family).
    bool EtatMotDePasseParent(std::string_view t14, uint32_t &position, uint32_t &second, bool &enCours) const;
    bool EtatReponseQuestionnaire(uint32_t n3, uint32_t &position, uint32_t &second, bool &enCours) const;
    bool EtatSaisieOrientations(uint32_t n3, uint32_t &position, uint32_t &second, bool &enCours) const;
    bool EtatCoordonneesParent(std::string_view t14, std::string_view t10, uint32_t &position, uint32_t &second,
                               bool &enCours) const;
    // The grade entries of N4: the entries from the last one to the end of
    // the ring, whether one is at head, and the estimated wait in days (the
    // last applied entry's duration when one is at head, else the durations
    // of the most recently applied entries, at most count - 1 of them,
    // stopping at the first empty one; 0 when none matches).
    bool EtatSaisieNotes(uint32_t n4, uint32_t &jusquALaFin, bool &enTete, double &attente) const;

    // ------------------------------------------------------------ writer side
    // Whether something waits to be applied: an entry, or a visit.
    bool ContientRequetes() const;
    // The entries in the ring (a visit taken by the writer not counted).
    uint32_t NombreRequetes() const;
    // The head entry, marked taken; when no entry waits, the oldest record
    // of visits, placed in the ring first; False (an empty record) when
    // nothing waits.
    bool PrendreRequete(TypeEnregistrementRequeteHttp &requete);
    // The number on disk of the head entry (the one being applied), 0 when
    // it is not kept.
    uint64_t NumeroRequetePrise() const;
    // Frees the head slot (its texts wiped) and keeps its duration; takes
    // the entry off the disk (Retirer) unless `retirerDuDisque` is False (a
    // refusal of it that could not be written keeps it there until told).
    void TerminerRequete(bool retirerDuDisque = true);
    // The head entry back to waiting, first in line, as it now stands (its
    // records found again, its Affiche marked; on disk too, Remplacer): the
    // link fell while it was applied, it is planned anew once the base is
    // read again.
    void RemettreRequete(const TypeEnregistrementRequeteHttp &requete);
    // Each waiting entry (not the one being applied) given to `changer`,
    // under the lock, which may rewrite it in place (its numbers found
    // again once a base was read again). Nothing of the ring may be called
    // from it.
    void ChangerRequetesEnAttente(const std::function<void(TypeEnregistrementRequeteHttp &)> &changer);
    // The same, each entry that `changer` changed (True) written again on
    // disk as it now stands (Remplacer), under the lock; those that could
    // not be are told together (NonReecrites).
    void ReecrireRequetesEnAttente(const std::function<bool(TypeEnregistrementRequeteHttp &)> &changer);
    // Copies of the waiting entries, oldest first (the one being applied
    // included); with `numeros`, their numbers on disk in the same order (0
    // for an entry not kept), taken at the same moment.
    std::vector<TypeEnregistrementRequeteHttp> Requetes(std::vector<uint64_t> *numeros = nullptr) const;
    // Copies of the records of visits waiting apart, oldest first.
    std::vector<TypeEnregistrementRequeteHttp> Visites() const;
    // The visits they count.
    uint64_t NombreVisites() const;

    // ------------------------------------------------------------ state
    bool EstVide() const;
    bool EstPlein() const;
    bool EstSature() const;
    bool EnFermeture() const;
    // From now on every enqueue that would be accepted answers 3.
    void Fermer();

    static uint32_t IndiceSuivant(uint32_t indice) { return indice % NombreEmplacementsFileRequetes + 1; }
    static uint32_t IndicePrecedent(uint32_t indice)
    {
        return (indice + NombreEmplacementsFileRequetes - 2) % NombreEmplacementsFileRequetes + 1;
    }
    // The entries from this index to the end of the ring.
    uint32_t NombreRequetesDepuis(uint32_t indice) const;

private:
    using Remplissage = std::function<void(TypeEnregistrementRequeteHttp &)>;
    uint8_t Ajouter(uint8_t genre, uint8_t sousGenre, bool enTete, const Remplissage &remplir,
                    const ReferencesAffichees *page = nullptr);
    // Places an entry (tests done by the caller, under the lock).
    void Placer(TypeEnregistrementRequeteHttp &&requete, uint64_t numero, bool enTete);
    // The entries in the ring, the visits taken into it left out (under the lock).
    uint32_t NombreEntrees() const { return Nombre() - visitesDansFile_; }
    bool Chercher(uint8_t genre, uint8_t sousGenre, const std::function<bool(const TypeEnregistrementRequeteHttp &)> &cle,
                  uint32_t &position, uint32_t &second, bool &enCours) const;
    uint32_t Nombre() const;
    // Outside the lock.
    void DireNonReecrites(const std::vector<uint64_t> &numeros);

    mutable std::mutex verrou_;
    bool fermeture_ = false;
    uint32_t tete_ = 1;
    uint32_t queue_ = 1;
    // Index 0 unused: slots 1..1000.
    std::vector<TypeEnregistrementRequeteHttp> requetes_;
    // Milliseconds: the start of the entry being applied, else the last duration.
    std::vector<int64_t> durees_;
    // The number on disk of the entry of each slot, 0 when it is not kept.
    std::vector<uint64_t> numeros_;
    // The records of visits waiting apart, oldest first; those the writer
    // took into the ring (at most one: it takes one only when the ring is
    // empty); the visits left out past the bound since it was reached (none
    // when it was not), and when the first was.
    std::vector<TypeEnregistrementRequeteHttp> visites_;
    uint32_t visitesDansFile_ = 0;
    uint64_t visitesNonComptees_ = 0;
    TDateTime premiereNonComptee_ = 0;
};

// The text a page shows for an enqueue result.
std::string TexteEtatFileRequetes(uint8_t code);
