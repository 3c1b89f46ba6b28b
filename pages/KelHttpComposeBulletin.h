// The report card: page kind 5 of the parents' space and kind 20 of the
// teachers' space.
//
// Parents see it in two steps: the frame page (ComposerCadreBulletin)
// hands the page script (ParentScript_Bulletin.js) the pupil's title and
// the periods whose report card may be asked; the detail page
// (ComposerBulletinDetail) composes the period the parent picked, given as
// its selector. Both detail paths end in ComposerPageBulletin, which
// resolves the period, checks its publication for parents, prepares the
// report-card state (KelAffBulletin.h) and places the report-card table,
// built by the server with its own style sheet, in the page body.
//
// Period selectors: 0 to n the standard periods of the class's system
// (trimesters 0-2, semesters 0-1, the year 0), 7 and above the periods
// outside the cycles, in the order the list gives them. A parent reaches
// only what the list of his pupil's class offers: a standard period of
// the class's system (an unpublished one gets its message) or a listed
// free period; anything else is a data error, as are a pupil the session
// does not name and a pupil without class.
//
// The pupil comes from the session (the context); names and subject
// captions reach the page signed for the session and are shown by the
// page script; every other text is escaped. Main thread, inside a
// composition; the period context and every table position are given back.
#pragma once

#include "base/KelPeriode.h"
#include "http/entries/ContratPage.h"
#include "pages/KelAffBulletin.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TStyleHTML;

// ---------------------------------------------------------------- periods

// A period of the list of the frame page.
enum GenreEntreePeriodeBulletin : uint8_t {
    EntreePeriodeCycle = 0, // a trimester or a semester
    EntreePeriodeAnnee = 1,
    EntreePeriodeLibre = 3,
};
struct TEntreePeriodeBulletin {
    uint32_t Selecteur = 0;
    uint8_t Genre = EntreePeriodeCycle;
    std::string Libelle;
};
// The first selector of the free periods.
constexpr uint32_t PremierSelecteurPeriodeLibre = 7;

// The class of a pupil (record number) over the school year; 0 when none.
uint32_t ClasseBulletinEleve(uint32_t eleve);
// The periods the frame page offers for a class (record number; 0 for a
// pupil without class: the free periods alone): the standard periods of
// its system whose report card is published (the publication date aside),
// then the free periods.
std::vector<TEntreePeriodeBulletin> ListePeriodesBulletin(uint32_t classe);

// A selector resolved for a class's period system.
struct TPeriodeBulletin {
    uint32_t Periode = 0;     // record number (the period code)
    uint8_t Genre = 0;        // 2 a period of the system, 4 a free period
    uint32_t Emplacement = 0; // the publication slot, 1-3; 0 for a free period
};
// False for a selector beyond the standard periods of the system and
// before the free periods, and for one beyond the free periods.
bool ResoudrePeriodeBulletin(uint8_t systeme, uint32_t selecteur, TPeriodeBulletin &periode);

// The period context of a report card for the life of the guard: the
// period and its kind, the class's period system, the period of the cycle
// the system's averages take their assessments from, the filter; the
// context found is given back.
class GardePeriodeBulletin {
public:
    GardePeriodeBulletin(uint8_t systeme, const TPeriodeBulletin &periode);
    ~GardePeriodeBulletin();
    GardePeriodeBulletin(const GardePeriodeBulletin &) = delete;
    GardePeriodeBulletin &operator=(const GardePeriodeBulletin &) = delete;

private:
    GardeContextePeriode contexte_;
    std::array<uint32_t, 5> choix_;
};

// ---------------------------------------------------------------- the pages

// Parents: the frame page and the detail page (kind 5).
TResultatPage ComposerCadreBulletin(const TContextePage &contexte);
TResultatPage ComposerBulletinDetail(const TContextePage &contexte);
// Teachers: the detail page of the report-card menu (kind 20), for the
// selection the menu posts (class, pupil, period, selector), which the
// dispatcher checked against the teacher's allowed sets; the teacher is
// the context's. No class or pupil chosen: the menu's message page.
TResultatPage ComposerVarlixBulletin(const TContextePage &contexte);

// The report card of a pupil in a class for a selector, for the space of
// the context: for parents the class is the pupil's over the school year
// and the report card of a standard period must be published; for a
// teacher (professeur: his record number) the class is the one given.
struct TDemandeBulletin {
    uint32_t Eleve = 0; // record number
    uint32_t Classe = 0;
    uint32_t Selecteur = 0;
    uint32_t Professeur = 0;
};
TResultatPage ComposerPageBulletin(const TContextePage &contexte, const TDemandeBulletin &demande);

// ---------------------------------------------------------------- the table

// The report card's own style rules.
void ComposerStyleBulletin(TStyleHTML &style);
// The table of the report card of the state (its layout, its period); names
// signed for the session.
Html ComposerTableauBulletin(const TEtatBulletin &etat, const TStyleHTML &style, uint32_t session);
// The lower part: orientation, general appreciations, absences and lateness.
Html ComposerTableauxBasBulletin(const TEtatBulletin &etat, const TStyleHTML &style);
// The picture of an evolution code: "&nbsp;" for none, the arrow or the
// sign for 1 to 3, nothing otherwise.
Html ImageEvolution(uint8_t code);
