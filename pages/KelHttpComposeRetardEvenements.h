// The presence events of one pupil that the absences page draws: absences,
// lateness, exclusions from a lesson and missed meals, gathered for a
// period into a table that belongs to one grid composition (two
// compositions never share it: a composition may run inside another while
// a request waits for the main server), with the half-day rules the grids
// apply to them, the calendar helpers and the fixed names of the grids.
//
// Events are counted in calendar places (tables/KelPlace.h). Every event
// is cut to the places of the period it was gathered for: a piece never
// lies outside the grid that draws it. The event's own first and last
// places stay in the record for its detail lines. An absence still open
// ends at the last open place before now (FinAbsence); one that starts
// later shows its first half-day. A grid without places per day gathers
// nothing.
//
// The table has two indexes, neither unique: by places (first, then last)
// and by day (date, afternoon start, kind, first place). Walks take record
// numbers, so that a walk may insert the pieces it cuts (always after the
// piece it stands on).
//
// Main thread only.
#pragma once

#include "base/KelAbsence.h"
#include "base/KelRelationClasseEleve.h"
#include "foundation/Calendrier.h"
#include "foundation/TableInd.h"

#include <cstdint>
#include <string>
#include <vector>

enum GenreEvenementPresence : uint8_t {
    EvenementRetard = 0,
    EvenementExclusion = 1,
    EvenementAbsence = 2,
    EvenementRepas = 3,
};

struct EnregistrementEvenementPresence {
    double Date = 0; // day of the piece's first place (a meal: its day)
    uint8_t Genre = EvenementRetard;
    uint8_t ApresMidiDebut = 0; // the piece's first place is in the afternoon
    uint8_t ApresMidiFin = 0;   // its last place is
    uint32_t Source = 0;        // record number in the event's own table
    uint32_t PlaceDebut = 0;    // the piece
    uint32_t PlaceDebutEvenement = 0; // the whole event, never cut
    uint32_t PlaceFin = 0;
    uint32_t PlaceFinEvenement = 0;
    uint32_t Motif = 0;         // absence or lateness reason, 0 for none
    uint32_t DemiJournees = 1;  // half-days the piece covers
    uint32_t DemiJourneesComptees = 0; // an absence's report-card half-days
    char CoursManques[16] = {}; // an absence's lessons missed, as hours
};

// What the parents' site publishes of the events (the four settings of
// the absences page).
struct PublicationsPresence {
    bool Absences = false;
    bool Retards = false;
    bool Repas = false;
    bool Exclusions = false;
    bool Aucune() const { return !Absences && !Retards && !Repas && !Exclusions; }
};
PublicationsPresence PublicationsPresenceDuSite();

// ---------------------------------------------------------------- the school year

// One school year: its first date to that date + 363 days (JoursAnneeScolaire),
// everywhere on these pages.
inline constexpr auto JoursApresPremiereDate = static_cast<int32_t>(JoursAnneeScolaire);
TDateTime PremiereDateAnnee();
TDateTime DerniereDateAnnee();
// The page's periods reach two days past the year, to the first date +
// JoursPorteePeriodes: the months listed end with that date's month, a
// month's recapitulation counts up to that date, and a month asked for
// is shown when it starts by that date.
inline constexpr int32_t JoursPorteePeriodes = 365;
// Both count days from the first date.
static_assert(JoursPorteePeriodes <= JoursPlacesComptees, "an absence's figures count as far as the page reaches");
TDateTime DerniereDatePeriodes();
// The date kept inside the school year.
TDateTime DateDansAnnee(TDateTime date);

// ---------------------------------------------------------------- dates and names

TDateTime PremierJourDuMois(TDateTime date);
TDateTime DernierJourDuMois(TDateTime date);
int JoursDuMois(TDateTime date);
int JourDuMois(TDateTime date);
int AnneeDuJour(TDateTime date);
int MoisDuJour(TDateTime date);
// No school day from the month's first day to its last (or to the end of
// the school year when that comes first).
bool MoisSansJourScolaire(TDateTime date);
// ISO weekday 1 (Monday) to 7; any other gives the empty text.
std::string NomJour(int jourIso);
// Month 1 to 12: "Janvier " ... (each ends with a blank); "Janv. " ... six characters.
std::string NomMois(int mois);
std::string AbregeMois(int mois);

// ---------------------------------------------------------------- places

// The grid can hold events: places per day, and a morning within them.
bool GrillePresenceUtilisable();
// The start and end labels of a place's slot.
std::string LibelleDebutPlace(uint32_t place);
std::string LibelleFinPlace(uint32_t place);
// The first place after the place's half-day.
uint32_t FinDemiJournee(uint32_t place);
// Half-days from the first place's half-day to the last place's one.
uint32_t NombreDemiJournees(uint32_t premiere, uint32_t derniere);
// The first and last places of a date (false when the date has none).
bool PlacesDuJour(TDateTime date, uint32_t &premiere, uint32_t &derniere);

// ---------------------------------------------------------------- the events of a composition

class TEvenementsPresence {
public:
    enum : int32_t { IndexPlaces = 1, IndexDate = 2 };

    TEvenementsPresence();

    // The current pupil's published events that meet [debut, fin], each
    // cut to the places of those days.
    void Collecter(TDateTime debut, TDateTime fin, const PublicationsPresence &publications);

    uint32_t Nombre() const { return table_.Nombre(); }
    EnregistrementEvenementPresence Lire(uint32_t numero);
    void Ecrire(uint32_t numero, const EnregistrementEvenementPresence &e);
    uint32_t Inserer(const EnregistrementEvenementPresence &e);
    // Record numbers in an index's order; the next one after a record (0: none).
    uint32_t Premier(int32_t index);
    uint32_t Suivant(uint32_t numero, int32_t index);
    // The events whose first place lies in [a, b], in place order.
    std::vector<uint32_t> DebutantEntre(uint32_t a, uint32_t b);
    // The events of a date, in day order (afternoon start, kind, first place).
    std::vector<uint32_t> DuJour(TDateTime date);

    // The half-day of a place: the kinds (meals aside) that start in it;
    // whether one that starts in it runs into another half-day; whether the
    // first event from it, and the one after, start in it and are no meal.
    uint32_t NombreTypesDemiJournee(uint32_t place);
    bool EvenementMultiDemiJourneeDansDemiJournee(uint32_t place);
    bool AutreEvenementDansDemiJournee(uint32_t place);
    bool SecondEvenementDansDemiJournee(uint32_t place);
    // The event after this one (place order) is a meal of its date and half.
    bool RepasSuivantMemeDemiJournee(uint32_t numero);

    // The cuts of a piece of several half-days, each answering the piece
    // that goes on (0 when none): after its first half-day; after the day
    // given (the rest from the next morning, kept only when that day is not
    // after `fin`); before its last half-day (which becomes a piece).
    uint32_t SeparerPremiereDemiJournee(uint32_t numero);
    uint32_t CouperApresJour(uint32_t numero, TDateTime jour, TDateTime fin);
    void SeparerDerniereDemiJournee(uint32_t numero);

private:
    uint32_t Chercher(int32_t index, const EnregistrementEvenementPresence &cle);
    void Ajouter(EnregistrementEvenementPresence e, uint32_t premiere, uint32_t derniere);

    TableTypee<EnregistrementEvenementPresence> table_;
};
