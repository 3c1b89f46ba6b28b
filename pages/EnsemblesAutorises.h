// What a teacher may see and change in the teachers' space: his allowed
// sets. Every teachers' menu and detail request, and every teachers' entry
// when it is queued and again when the writer applies it, passes through
// them; a refusal is the data-error answer (which hands the next page key
// on), or one refusal line of the writer's journal.
//
// One object per request or entry, for one teacher (record number), built
// by the very builders of the menus' data (KelHttpComposeVarlixMenus.h):
// the teacher may open exactly what his menus offer him. The lists are
// built on first use and kept across requests for as long as the contents
// of the tables and the parameters stay the same (the generation of
// foundation/TableInd.h, read when an object is made: every change moves
// it on where it is stored); nothing is kept while a GardeSansConservation
// lives (base/KelPeriode.h).
//
//   kind                       page allowed (tab test)      selection allowed
//   13 grades by class         a service with a class        class of his; service among its lines
//   14 grades by group         a group service               group of his or of a class he leads; service among its lines
//   15 statement, 20 report    right 8: all he teaches and   (pupil, class) in the pupil list;
//                              leads, else what he leads     a period (and code, selector) the list offers
//   16 orientation (read)      his pupil list not empty      (pupil, class) in his pupil list
//   17 / 18 appreciations      class service or principal /  class (classes he leads included) or group in
//                              group service or principal    the list; service among its lines
//                              of a class with groups
//   19 footer appreciations    principal with right 31       class he leads; (class, period) with a layout;
//                                                            a slot in use
//   21 to 24                   the teacher exists
// A first number of 0, or a second number of 0 or below, asks the detail
// page for its message page ("choose a class", "nothing for this period"):
// allowed, since such a page shows nothing.
//
// What may be changed (the Peut... queries, for the entry pages and their
// handlers): grades and service parameters only on the working service and
// its sub-services, each his own; the statement appreciation only as
// principal teacher of the class with right 31, the pupil in the class,
// the period open; a report-card appreciation per record on a line of the
// service's sheet that he may modify, for the service's own class, a
// pupil who follows the service, an open period, a used column, kinds 1
// to 3; a footer appreciation as principal teacher with right 31, for a
// pupil of the class over the period, a slot 1 to 7 in use, an open
// period. Every entry also needs the base open to web entries.
//
// Main thread only; table positions and the connected user are kept.
#pragma once

#include "http/entries/BufferRequetesVarento.h"
#include "http/entries/ContratPage.h"
#include "pages/KelHttpComposeVarlixMenus.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Why a query of what may be changed refused, with the records it names,
// for the words its author is told (MessageSaisieRefusee).
struct TRefusEnsembles {
    enum class Cause : uint8_t {
        Aucune,
        Illisible,     // the entry does not read: the data-error text
        BaseFermee,    // the base takes no web entry for now
        PeriodeClose,  // Periode closed for Classe
        ServiceRetire, // Service no longer on his menus, or no longer his
        ServiceLu,     // Service offered on his menus for consultation only (another teacher's)
        DroitRetire,   // no longer principal teacher of Classe with the right, or allowed on Service
        EleveRetire,   // Eleve no longer in Classe (or following Service) for the period
        PageRetiree,   // the page kind no longer offered to him (his services or rights)
        PageChangee,   // anything else the page showed that no longer holds
    };
    Cause Pourquoi = Cause::Aucune;
    uint32_t Classe = 0, Periode = 0, Service = 0, Eleve = 0;
};

class TEnsemblesAutorises {
public:
    explicit TEnsemblesAutorises(uint32_t professeur);

    uint32_t Professeur() const { return professeur_; }
    // The record number names a teacher of the base.
    bool ProfesseurExiste() const { return existe_; }

    // ------------------------------------------------------------ pages
    // The tab test of a teachers' kind (13 to 24); False for any other kind.
    bool PageAutorisee(uint8_t genre);

    // ------------------------------------------------------------ what a menu offers (kinds 13 to 20)
    // Kinds 14 and 18 list groups, the others classes.
    static bool MenuDeGroupes(uint8_t genre);
    const std::vector<TClasseMenu> &Classes(uint8_t genre);
    const std::vector<TGroupeMenu> &Groupes(uint8_t genre);
    // Kinds 13 and 17 (class lines), 14 and 18 (group lines); empty otherwise.
    const std::vector<TLigneMenuService> &Services(uint8_t genre);
    // Kinds 15, 16 and 20; empty otherwise.
    const std::vector<TEleveMenu> &Eleves(uint8_t genre);
    static uint8_t ModePeriodes(uint8_t genre);
    const std::vector<TPeriodeMenu> &Periodes(uint8_t genre);
    const TPiedDePageMenu &PiedDePage();

    // ------------------------------------------------------------ what may be chosen
    bool ClasseOuGroupeAutorise(uint8_t genre, uint32_t numero);
    // The line of the service for that class or group; null when none.
    const TLigneMenuService *LigneService(uint8_t genre, uint32_t classeOuGroupe, uint32_t service);
    // The service is on a line of the kind's menu, whatever its class or group.
    bool ServiceAutorise(uint8_t genre, uint32_t service);
    bool EleveAutorise(uint8_t genre, uint32_t eleve, uint32_t classe);
    // A period id the kind's list offers (0 only for kind 15's two year items).
    bool PeriodeAutorisee(uint8_t genre, uint32_t periode);
    // The layout of (class, period) for the footer menu; 0 when the menu has none.
    uint32_t BulletinPiedDePage(uint32_t classe, uint32_t periode);
    // A footer slot (1 to 7) in use in the layout.
    static bool EmplacementUtilise(uint32_t bulletin, uint32_t emplacement);
    // The report card's period selector of a period for a class: the rank
    // of a period of the class's own system, or 6 + the rank of a free
    // period; -1 when the period does not fit the class.
    static int32_t SelecteurBulletin(uint32_t classe, uint32_t periode);
    // The selection a menu of the kind posted (its text, as
    // ExtraireSelectionMenu reads it; the footer menu's own reader for
    // kind 19); `motif` says why it is refused.
    bool SelectionAutorisee(uint8_t genre, const std::string &donnees, std::string &motif);

    // ------------------------------------------------------------ what may be changed
    // The base takes web entries (the link's modification mode).
    static bool BaseOuverteAuxSaisies();
    // The period is a real period (a record) not closed for the class.
    static bool PeriodeOuverte(uint32_t periode, uint32_t classe);
    // The service a grade page works on: the group service of a class
    // part when there is one, else the service itself (0 when none).
    static uint32_t ServiceDeTravail(uint32_t service);
    // Grades, homework and service parameters of `service` from the page of
    // the working service for the period: on a line of the grade menus (13
    // or 14), the service the working service or one of its sub-services,
    // each of them the teacher's own, a period of the list, open for the
    // service's class (a group service's pupils are each checked for their
    // own class by the grade entry).
    bool PeutModifierNotes(uint32_t serviceDeTravail, uint32_t service, uint32_t periode, std::string &motif);
    // The statement's general appreciation of a pupil.
    bool PeutSaisirAppreciationReleve(uint32_t eleve, uint32_t classe, uint32_t periode, std::string &motif);
    // One record of a report-card appreciation entry of the page of
    // `service` (kinds 17 and 18): `serviceLigne` the record's service, its
    // pupil, the period and the appreciation kind (column 1 to 3). The
    // class is the service's own (the pupil's for a group service), never
    // a posted one; `classe` receives it.
    bool PeutSaisirAppreciationBulletin(uint32_t service, uint32_t serviceLigne, uint32_t eleve, uint32_t periode,
                                        uint32_t genreAppreciation, uint32_t &classe, std::string &motif);
    // One footer appreciation of a pupil of the class for the period in a slot.
    bool PeutSaisirAppreciationPiedDePage(uint32_t classe, uint32_t periode, uint32_t eleve, uint32_t emplacement,
                                          std::string &motif);

    // The teacher may enter the appreciations of that pupil's line of the
    // service on an appreciation sheet: the service is his own (or, as
    // principal teacher with right 32, a service of the pupil's class),
    // and its appreciations are not those of the service it depends on.
    bool ModifiableSurLaFiche(uint32_t serviceLigne, uint32_t eleve);

    // Why the last of the queries above refused (Cause::Aucune before any
    // refusal).
    const TRefusEnsembles &DernierRefus() const { return refus_; }
    // A refusal of what an entry names as a whole (checked outside the
    // queries): `refus` kept as the last one, `texte` the reason; False.
    bool RefuserPour(std::string &motif, const TRefusEnsembles &refus, std::string texte);

private:

    // The lists of one teacher, each built on first use; shared by the
    // objects of that teacher while the contents of the tables stay the same.
    struct Listes {
        std::optional<bool> droit8_;
        std::optional<std::vector<TClasseMenu>> classes_, classesPrincipal_, classesEtPrincipales_;
        std::optional<std::vector<TGroupeMenu>> groupes_;
        std::optional<std::vector<TLigneMenuService>> servicesClasses_, servicesGroupes_;
        std::optional<std::vector<TEleveMenu>> eleves_, elevesPrincipal_, elevesEtPrincipaux_;
        std::optional<std::vector<TPeriodeMenu>> periodesAvecAnnee_, periodes_;
        std::optional<TPiedDePageMenu> piedDePage_;
    };
    static std::shared_ptr<Listes> ListesDuProfesseur(uint32_t professeur);

    uint32_t professeur_ = 0;
    bool existe_ = false;
    std::shared_ptr<Listes> listes_;
    TRefusEnsembles refus_;
};

// What a teacher is told of an entry of the page kind `genre` refused when
// posted, for that reason: why, naming the period, the class, the service
// or the pupil, and what was not saved; empty for an entry that does not
// read (the data-error text is told).
std::string MessageSaisieRefusee(uint8_t genre, const TRefusEnsembles &refus);

// The check of a teachers' menu or detail (`detail`) request (kinds 13 to
// 24) before its composer: the tab test of its kind; for a detail request of kinds
// 13 to 20, the selection it posts, or, for an entry (action 1), what the
// entry names (service, class, pupils, period, slots) and the base open to
// web entries. False with the reason of the refusal.
bool ControlerRequeteProfesseur(const TContextePage &contexte, bool detail, std::string &motif);
// The same; for an entry refused, `message` the words its author is told
// (MessageSaisieRefusee), empty otherwise.
bool ControlerRequeteProfesseur(const TContextePage &contexte, bool detail, std::string &motif, std::string &message);
// The script that shows again the page of a teachers' detail request that
// posts an entry (action 1 of kinds 13, 14, 15, 17, 18, 19), empty for any
// other request.
Script RelanceSaisieRefuseeProfesseur(const TContextePage &contexte);

// The check of a teachers' entry of the ring when the writer applies it
// (grades 0/2, statement appreciation 0/3, report-card appreciations 0/4,
// footer appreciations 0/5), for the teacher the entry names: the same
// rules as when it was queued, against the base as it is now. For the
// appreciations (0/4, 0/5) what the entry names as a whole (the service or
// the class, the period); their handlers check each record, so that a
// record refused now (a period closed meanwhile for one of a group's
// classes) is journalled and the others are applied.
bool ControlerSaisieProfesseur(const TypeEnregistrementRequeteHttp &requete, std::string &motif);

// The check of a parent's contact details, password and questionnaire
// answer when the writer applies them: the base open to web entries, as
// when they were queued (every web entry needs it; the wishes have their
// own check, which holds it too).
bool ControlerSaisieParent(const TypeEnregistrementRequeteHttp &requete, std::string &motif);
// The reason journalled of an entry refused with the base closed to web
// entries.
extern const char MotifBaseFermee[];
// What the author of an entry refused with the base closed to web entries
// is told, in either space: that cause, then `nonEnregistre` (what was not
// saved: "vos coordonn\xE9es n'ont pas \xE9t\xE9 enregistr\xE9es").
std::string MessageBaseFermee(std::string_view nonEnregistre);
