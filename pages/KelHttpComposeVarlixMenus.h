// The teachers' menu pages (kinds 13 to 20) and what they offer a teacher.
//
// Every teachers' entry or consultation page of kinds 13 to 20 is reached
// through a menu page shown in the page frame: the teacher picks a class
// or group, a service or pupil and a period there, and the menu script asks
// for the detail page with that selection. This unit holds:
//   - the lists a menu offers, built from the replica for one teacher (the
//     classes, groups, service lines, pupils, periods and footer
//     appreciations): the teacher's allowed sets (EnsemblesAutorises.h)
//     are built from these same builders, so that a teacher is offered on
//     the menu exactly what he may open and change;
//   - the eight menu composers, which write those lists into the menu
//     page's data text;
//   - what the detail pages of these kinds share: the reader of the posted
//     selection, the message that asks for a choice or says that nothing is
//     available, the wait page shown while an entry of the same number
//     still waits in the request ring;
//   - the capability tests of the teachers' tab bar.
//
// Builders and tests read the replica and change nothing: every table
// position is kept, and the period context of the averages is never
// touched (the menu's current period is computed on the side). A teacher
// record number that matches no teacher gives empty lists and False.
//
// Main thread only.
#pragma once

#include "http/entries/ContratPage.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------- the lists of a menu

// Names are cut to the 25 characters a line holds.
constexpr size_t LongueurTexteLigneMenu = 25;

struct TClasseMenu {
    uint32_t Classe = 0;
    std::string Nom;
    uint8_t Systeme = 0; // period system of the class
};

struct TGroupeMenu {
    uint32_t Groupe = 0;
    std::string Nom;
    uint8_t GenreNotation = 0;
};

// A line of the service list: a service the teacher teaches, or one of a
// class or group he leads (Propre false).
struct TLigneMenuService {
    uint32_t Service = 0;
    uint32_t Principal = 0;      // the principal service of the line
    uint32_t Rattache = 0;       // the service it is attached to (0: none)
    uint32_t ClasseOuGroupe = 0; // class (class lines) or group (group lines)
    std::string Matiere, SousMatiere, NomClasse, NomGroupe, NomProfesseur;
    bool Propre = false;         // the service's teacher is the teacher
    // The active flag of each period relation of the line's period service,
    // in period order from period 1.
    std::vector<uint8_t> PeriodesActives;
};

// The periods T1, T2, T3, S1, S2 and the year.
constexpr size_t NombrePeriodesEleveMenu = 6;
struct TEleveMenu {
    std::string Nom;
    uint32_t Eleve = 0, Classe = 0;
    // The class's period system decides which flags are computed (the
    // others are false); 0 for another system: no flags at all.
    uint8_t Systeme = 0;
    std::array<bool, NombrePeriodesEleveMenu> Periodes{};
};

// Period kinds of the period list items.
enum GenrePeriodeMenu : uint8_t {
    PeriodeMenuTousLesDevoirs = 0,
    PeriodeMenuAnnee = 1,
    PeriodeMenuFixe = 2,
    PeriodeMenuLibre = 4,
};
// Modes of the period list: 0 with the "every homework" and year items,
// 1 the fixed and free periods, 2 none.
enum ModeListePeriodes : uint8_t { PeriodesAvecAnnee = 0, PeriodesFixesEtLibres = 1, PeriodesAucune = 2 };
// The fixed periods are the period records 1 to 6.
constexpr uint32_t DernierePeriodeFixe = 6;

struct TPeriodeMenu {
    uint32_t Id = 0;
    uint8_t Genre = 0; // GenrePeriodeMenu
    std::string Libelle;
};

// Footer appreciations: the (class, period, layout) triples of the
// principal classes, and the slots in use of those layouts.
struct TTriplePiedDePage {
    uint32_t Classe = 0, Periode = 0, Bulletin = 0;
};
// Group codes of the footer slot items (0 for a slot).
enum CodePiedDePage : uint32_t { PiedDePageEmplacement = 0, PiedDePageConseil = 1, PiedDePageCommentaire = 2,
                                 PiedDePageVieScolaire = 3 };
constexpr uint32_t NombreEmplacementsPiedDePage = 7;
struct TAppreciationPiedDePage {
    uint32_t Bulletin = 0;
    std::string Libelle;
    uint32_t Code = 0;        // CodePiedDePage
    uint32_t Emplacement = 0; // 1 to 7; 0 for a group item
};
struct TPiedDePageMenu {
    std::vector<TTriplePiedDePage> Triples;
    std::vector<TAppreciationPiedDePage> Appreciations;
};

// The classes of every service of the teacher / the classes he leads, in
// ascending record number.
std::vector<TClasseMenu> ListeClassesProfesseur(uint32_t professeur);
std::vector<TClasseMenu> ListeClassesProfesseurPrincipal(uint32_t professeur);
// The groups of the teacher's services and, when asked, the groups of the
// other teachers' services in the classes he leads; ascending.
std::vector<TGroupeMenu> ListeGroupesProfesseur(uint32_t professeur, bool avecGroupesPrincipal);
// The service lines of the class menus and of the group menus: the
// teacher's services, then those of the classes (groups) he leads, in the
// order of the line key (subject, principal service, sub-subject,
// teacher's name; the first line met of a key stays).
std::vector<TLigneMenuService> ServicesMenuClasses(uint32_t professeur);
std::vector<TLigneMenuService> ServicesMenuGroupes(uint32_t professeur);
// The pupils of the teacher's classes and groups (one item per pupil and
// class, in pupil then class order) / of the classes he leads (one item per
// membership span).
std::vector<TEleveMenu> ListeElevesProfesseur(uint32_t professeur);
std::vector<TEleveMenu> ListeElevesProfesseurPrincipal(uint32_t professeur);
std::vector<TPeriodeMenu> ListePeriodesMenu(uint8_t mode);
TPiedDePageMenu ListeAppreciationsPiedDePage(uint32_t professeur);
// The names of records by their numbers, as the menus show them: the
// subject or sub-subject of a service, a class, a group ("" when none).
std::string LibelleServiceNumero(uint32_t service);
std::string NomClasseNumero(uint32_t classe);
std::string NomGroupeNumero(uint32_t groupe);
// The period a menu opens on: for each period system with classes, the
// first period not yet closed for one of its classes; the smallest of
// those, else the current period of the averages. Nothing is changed.
uint32_t PeriodeCouranteMenu();

// ---------------------------------------------------------------- the selection a menu posts

// Five fields each followed by "^%": class or group, service or pupil
// (negative when the menu had none for the period), a text (dropped),
// period, and the averages mode (kind 15: the period code; kind 20: the
// report card's period selector). The footer menu (kind 19) posts the
// appreciation kind as second field and the slot as third.
struct TSelectionMenu {
    uint32_t Premier = 0;
    int32_t Second = 0;
    int32_t Troisieme = 0; // the footer menu's slot
    uint32_t Periode = 0;
    uint32_t Mode = 0;
};
// True only when the five fields read; an empty text fails.
bool ExtraireSelectionMenu(std::string texte, TSelectionMenu &selection);
bool ExtraireSelectionMenuPiedDePage(std::string texte, TSelectionMenu &selection);

// ---------------------------------------------------------------- pages shared by the detail pages

// With no class (group) chosen, no service, pupil or appreciation chosen,
// or none available for the period (second < 0): the message page of the
// kind, whose click hides the menus; otherwise False and nothing.
bool ComposerMessageSelection(const TContextePage &contexte, uint8_t genre, uint32_t premier, int32_t second,
                              TResultatPage &page);
// The script that asks the detail page of the menu's choice again (the
// wait page's relaunch, the refusal page's button).
constexpr char ScriptDetailVarlix[] = "top.ongletvarlix.Menu_AffichePageDetail ()";
// While an entry of that number waits in the ring (grades of a service for
// kinds 13 and 14, report-card appreciations of a service for 17 and 18,
// footer appreciations of a class for 19; for kind 15, a statement
// appreciation of that pupil): the wait page
// that asks for the detail page again after 5 seconds; otherwise False.
bool ComposerPageAttenteSaisie(const TContextePage &contexte, uint8_t genre, uint32_t numero, TResultatPage &page);

// ---------------------------------------------------------------- the menu pages

// The menu page of the context's kind (13 to 20) for the context's
// teacher; the allowed sets were checked by the dispatcher.
TResultatPage ComposerMenuVarlix(const TContextePage &contexte);
// The menu's data text of a kind for a teacher, before it is sealed.
std::string DonneesMenuVarlix(uint32_t professeur, uint8_t genre);

// ---------------------------------------------------------------- the tab bar's tests

// A service of the teacher has a class (class services and class parts).
bool ProfesseurAServiceDeClasse(uint32_t professeur);
// The teacher is first or second principal teacher of at least one class.
bool ProfesseurEstPrincipal(uint32_t professeur);
// A service of the teacher has a group and no class.
bool ProfesseurAServiceDeGroupe(uint32_t professeur);
// The teacher is a principal teacher and a service of one of those
// classes has a group.
bool ProfesseurPrincipalAvecGroupes(uint32_t professeur);
// Statements and report cards: with right 8 of the teachers' web space,
// every class the teacher teaches; otherwise his principal classes.
bool ProfesseurAccedeReleveBulletin(uint32_t professeur);
// Footer appreciations: principal teachers with right 31 of the teachers'
// web space.
bool ProfesseurAccedePiedDePage(uint32_t professeur);
// Orientation wishes (read only): the pupils of the teacher's classes and
// groups are not none.
bool ProfesseurAccedeOrientations(uint32_t professeur);
