/*
 * Gathers one pupil's absences, lateness, exclusions and missed meals for a period and keeps them
 * as pieces in a table owned by the composition. Collecter walks the source tables, reduces each
 * published event to first and last calendar places, and passes it to Ajouter, which cuts it to
 * the period and derives its day and half-days. The grids then read the pieces through the place
 * or day index and may split them by half-day or by day. Place arithmetic rests on the current
 * grid settings, so the calendar and place helpers come first and the table methods build on them.
 */
#include "pages/KelHttpComposeRetardEvenements.h"

#include "base/KelAbsence.h"
#include "base/KelParametre.h"
#include "foundation/Octets.h"
#include "foundation/TexteDate.h"
#include "tables/KelAbsenceRepas.h"
#include "tables/KelPlace.h"
#include "tables/KelPublicationSurInternet.h"
#include "tables/KelPunition.h"
#include "tables/KelRetard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace {

// Indexed by ISO weekday minus one, so Monday must stay first.
constexpr std::array<const char *, 7> NomsJours = {"Lundi", "Mardi", "Mercredi", "Jeudi",
                                                   "Vendredi", "Samedi", "Dimanche"};
constexpr std::array<const char *, 12> NomsMois = {"Janvier ", "Fevrier ", "Mars ",     "Avril ",
                                                   "Mai ",     "Juin ",    "Juillet ",  "Aout ",
                                                   "Septembre ", "Octobre ", "Novembre ", "Decembre "};
// Blanks pad each abbreviation to exactly six characters; a replacement must keep that width.
constexpr std::array<const char *, 12> AbregesMois = {"Janv. ", "Fev.  ", "Mars  ", "Avril ", "Mai   ", "Juin  ",
                                                      "Juil. ", "Aout  ", "Sept. ", "Oct.  ", "Nov.  ", "Dec.  "};
constexpr int JoursSemaine = 7;

// Reads the current settings at each call and caches nothing, so a grid changed at run time takes
// effect at once.
const TypeGrilleHoraire &Grille() { return ParametresCourants().Grille; }

// The last place of the morning of the day whose first place is given.
uint32_t DernierePlaceMatin(uint32_t premiere)
{
    // With the afternoon starting at place 10, the morning ends at first place + 9. A half-day
    // position of 0 would wrap when decremented, so the first place itself is returned.
    return premiere + (Grille().PlaceDemiJournee > 0 ? Grille().PlaceDemiJournee - 1 : 0);
}

void EcrireCoursManques(EnregistrementEvenementPresence &e, const std::string &texte)
{
    // The text is offered 15 of the field's 16 bytes.
    EcrireChaineCourte(e.CoursManques, sizeof e.CoursManques - 1, texte);
}

} // namespace

PublicationsPresence PublicationsPresenceDuSite()
{
    PublicationsPresence p;
    p.Absences = ParametreSiteParentActif("AR_PublierAbsences", 0);
    p.Retards = ParametreSiteParentActif("AR_PublierRetards", 0);
    p.Repas = ParametreSiteParentActif("AR_PublierRepasNonPris", 0);
    p.Exclusions = ParametreSiteParentActif("AR_PublierExclusions", 0);
    return p;
}

// ---------------------------------------------------------------- the school year

TDateTime PremiereDateAnnee() { return JourDeDate(ParametresCourants().PremiereDate); }

TDateTime DerniereDateAnnee() { return PremiereDateAnnee() + JoursApresPremiereDate; }

TDateTime DerniereDatePeriodes() { return PremiereDateAnnee() + JoursPorteePeriodes; }

// Both bounds are whole days: a moment during the last day comes back as the start of that day.
TDateTime DateDansAnnee(TDateTime date) { return std::clamp(date, PremiereDateAnnee(), DerniereDateAnnee()); }

// ---------------------------------------------------------------- dates and names

int JourDuMois(TDateTime date)
{
    int a = 0, m = 0, j = 0;
    DecoderDate(date, a, m, j);
    return j;
}

int AnneeDuJour(TDateTime date) { return AnneeDeDate(date); }

int MoisDuJour(TDateTime date)
{
    int a = 0, m = 0, j = 0;
    DecoderDate(date, a, m, j);
    return m;
}

int JoursDuMois(TDateTime date)
{
    int a = 0, m = 0, j = 0;
    DecoderDate(date, a, m, j);
    return JoursDansMois(a, m);
}

TDateTime PremierJourDuMois(TDateTime date) { return JourDeDate(date) + 1 - JourDuMois(date); }

// For 15 October: 15 + 31 - 15 gives the 31st. Any time part is dropped first.
TDateTime DernierJourDuMois(TDateTime date) { return JourDeDate(date) + JoursDuMois(date) - JourDuMois(date); }

bool MoisSansJourScolaire(TDateTime date)
{
    // The scan stops at the end of the school year; a month lying wholly after it runs no
    // iteration and so counts as having no school day.
    const TDateTime fin = std::min(DernierJourDuMois(date), DerniereDateAnnee());
    for (TDateTime jour = PremierJourDuMois(date); jour <= fin; ++jour)
        if (EstJourScolaire(jour))
            return false;
    return true;
}

std::string NomJour(int jourIso)
{
    return jourIso >= 1 && jourIso <= JoursSemaine ? NomsJours[static_cast<size_t>(jourIso - 1)] : "";
}

std::string NomMois(int mois) { return mois >= 1 && mois <= 12 ? NomsMois[static_cast<size_t>(mois - 1)] : ""; }

std::string AbregeMois(int mois)
{
    return mois >= 1 && mois <= 12 ? AbregesMois[static_cast<size_t>(mois - 1)] : "";
}

// ---------------------------------------------------------------- places

bool GrillePresenceUtilisable()
{
    // Guards the place arithmetic: PlacesDuJour and Collecter refuse to work when it is false. A
    // half-day position equal to the places per day is accepted.
    const TypeGrilleHoraire &g = Grille();
    return g.PlacesParJour > 0 && g.PlaceDemiJournee <= g.PlacesParJour;
}

std::string LibelleDebutPlace(uint32_t place)
{
    const uint32_t parJour = Grille().PlacesParJour;
    // The modulo needs a non-zero divisor, so a grid without places gives an empty label.
    return parJour == 0 ? std::string() : LibelleHoraireCreneau(place % parJour);
}

std::string LibelleFinPlace(uint32_t place)
{
    const uint32_t parJour = Grille().PlacesParJour;
    // A slot ends where the next begins, hence the label of position + 1. For the last of 20
    // places this asks for position 20, one beyond the day's own slots.
    return parJour == 0 ? std::string() : LibelleHoraireCreneau(place % parJour + 1);
}

// With 20 places a day and the afternoon at 10, place 3 of a day gives its place 10, and place 11
// gives place 0 of the next day.
uint32_t FinDemiJournee(uint32_t place) { return DernierePlaceDemiJournee(place) + 1; }

uint32_t NombreDemiJournees(uint32_t premiere, uint32_t derniere)
{
    // Signed arithmetic lets places given in reverse order go negative and be clamped to 0 instead
    // of wrapping.
    const int64_t jours = static_cast<int64_t>(DateDePlace(derniere)) - static_cast<int64_t>(DateDePlace(premiere));
    // Two per day crossed, plus one if the start is a morning, plus one if the end is an
    // afternoon. Monday morning to Wednesday morning: 4 + 1 + 0 = 5; a single afternoon: 0 + 0 + 1
    // = 1.
    const int64_t n = 2 * jours + (EstPlaceApresMidi(premiere) ? 0 : 1) + (EstPlaceApresMidi(derniere) ? 1 : 0);
    return static_cast<uint32_t>(std::clamp<int64_t>(n, 0, UINT32_MAX));
}

bool PlacesDuJour(TDateTime date, uint32_t &premiere, uint32_t &derniere)
{
    // A negative place means the date has none. The end of the day is checked in 64 bits before
    // the unsigned sums below, and on failure both outputs keep their former values.
    const int32_t place = PlaceDeDate(date);
    if (!GrillePresenceUtilisable() || place < 0 ||
        static_cast<int64_t>(place) + Grille().PlacesParJour - 1 > static_cast<int64_t>(UINT32_MAX))
        return false;
    premiere = static_cast<uint32_t>(place);
    derniere = premiere + Grille().PlacesParJour - 1;
    return true;
}

// ---------------------------------------------------------------- the events of a composition

TEvenementsPresence::TEvenementsPresence() : table_(2)
{
    using E = EnregistrementEvenementPresence;
    // Keys may repeat: a lateness and an exclusion in the same lesson have the same first and last
    // place, and both must be kept.
    table_.DefinirIndex(IndexPlaces, 2, false);
    table_.DefinirPartieCle(IndexPlaces, 1, &E::PlaceDebut, ComparaisonCardinaux);
    table_.DefinirPartieCle(IndexPlaces, 2, &E::PlaceFin, ComparaisonCardinaux);
    // Within a half-day the kind orders the events by enum value: lateness, exclusion, absence,
    // then meals last.
    table_.DefinirIndex(IndexDate, 4, false);
    table_.DefinirPartieCle(IndexDate, 1, &E::Date, ComparaisonDates);
    table_.DefinirPartieCle(IndexDate, 2, &E::ApresMidiDebut, ComparaisonBooleens);
    table_.DefinirPartieCle(IndexDate, 3, &E::Genre, ComparaisonBooleens);
    table_.DefinirPartieCle(IndexDate, 4, &E::PlaceDebut, ComparaisonCardinaux);
}

// Moves the table to the record and returns a copy, which stays valid when a later search or
// insertion overwrites the current record. The number must be one the table holds.
EnregistrementEvenementPresence TEvenementsPresence::Lire(uint32_t numero)
{
    table_.AllerA(numero);
    return table_.Courant();
}

void TEvenementsPresence::Ecrire(uint32_t numero, const EnregistrementEvenementPresence &e)
{
    // An unknown number changes nothing. The move must come before the assignment, since it is the
    // current record that gets modified.
    if (!table_.AllerA(numero))
        return;
    table_.Courant() = e;
    table_.Modifier();
}

uint32_t TEvenementsPresence::Inserer(const EnregistrementEvenementPresence &e)
{
    table_.Courant() = e;
    // 0 stands for a refused insertion, matching the "none" value of the walks.
    return table_.Inserer() ? table_.Numero() : 0;
}

uint32_t TEvenementsPresence::Premier(int32_t index) { return table_.Premier(index) ? table_.Numero() : 0; }

uint32_t TEvenementsPresence::Suivant(uint32_t numero, int32_t index)
{
    // The position is looked up again from the record number at each step, so pieces inserted
    // between two steps are met if they sort later.
    const uint32_t position = table_.PositionDe(numero, index);
    return position == 0 ? 0 : table_.NumeroEn(position + 1, index);
}

uint32_t TEvenementsPresence::Chercher(int32_t index, const EnregistrementEvenementPresence &cle)
{
    // The key is built in the current record, overwriting what was there; callers work on copies
    // from Lire.
    table_.Courant() = cle;
    const ResultatRecherche r = table_.Chercher(index);
    return r.Statut > 0 ? table_.Numero() : 0;
}

std::vector<uint32_t> TEvenementsPresence::DebutantEntre(uint32_t a, uint32_t b)
{
    std::vector<uint32_t> numeros;
    EnregistrementEvenementPresence cle;
    cle.PlaceDebut = a;
    // The lowest possible last place makes the search start before any event that begins at `a`,
    // whatever its length.
    cle.PlaceFin = 0;
    for (uint32_t n = Chercher(IndexPlaces, cle); n != 0; n = Suivant(n, IndexPlaces)) {
        if (Lire(n).PlaceDebut > b)
            break;
        numeros.push_back(n);
    }
    return numeros;
}

std::vector<uint32_t> TEvenementsPresence::DuJour(TDateTime date)
{
    std::vector<uint32_t> numeros;
    EnregistrementEvenementPresence cle;
    cle.Date = date;
    // Zeros give the smallest key of the date, so the walk starts at its first morning event.
    // Dates are compared for equality, so `date` must be a whole day.
    cle.ApresMidiDebut = 0;
    cle.Genre = 0;
    cle.PlaceDebut = 0;
    for (uint32_t n = Chercher(IndexDate, cle); n != 0; n = Suivant(n, IndexDate)) {
        if (Lire(n).Date != date)
            break;
        numeros.push_back(n);
    }
    return numeros;
}

uint32_t TEvenementsPresence::NombreTypesDemiJournee(uint32_t place)
{
    // A set counts kinds, not events: two latenesses and one exclusion give 2.
    std::set<uint8_t> genres;
    for (uint32_t n : DebutantEntre(PremierePlaceDemiJournee(place), DernierePlaceDemiJournee(place))) {
        const uint8_t genre = Lire(n).Genre;
        if (genre != EvenementRepas)
            genres.insert(genre);
    }
    return static_cast<uint32_t>(genres.size());
}

bool TEvenementsPresence::EvenementMultiDemiJourneeDansDemiJournee(uint32_t place)
{
    const uint32_t derniere = DernierePlaceDemiJournee(place);
    for (uint32_t n : DebutantEntre(PremierePlaceDemiJournee(place), derniere))
        if (Lire(n).PlaceFin > derniere)
            return true;
    return false;
}

bool TEvenementsPresence::AutreEvenementDansDemiJournee(uint32_t place)
{
    // Meals are placed at the last place of their half-day, so an event starting at an earlier
    // place is read before them.
    const std::vector<uint32_t> n = DebutantEntre(PremierePlaceDemiJournee(place), DernierePlaceDemiJournee(place));
    return !n.empty() && Lire(n[0]).Genre != EvenementRepas;
}

bool TEvenementsPresence::SecondEvenementDansDemiJournee(uint32_t place)
{
    const std::vector<uint32_t> n = DebutantEntre(PremierePlaceDemiJournee(place), DernierePlaceDemiJournee(place));
    return n.size() >= 2 && Lire(n[1]).Genre != EvenementRepas;
}

bool TEvenementsPresence::RepasSuivantMemeDemiJournee(uint32_t numero)
{
    const EnregistrementEvenementPresence e = Lire(numero);
    // Only the immediate neighbour in place order is examined, and it is compared with the
    // half-day where this event starts, not where it ends.
    const uint32_t suivant = Suivant(numero, IndexPlaces);
    if (suivant == 0)
        return false;
    const EnregistrementEvenementPresence s = Lire(suivant);
    return s.Genre == EvenementRepas && s.Date == e.Date && s.ApresMidiDebut == e.ApresMidiDebut;
}

uint32_t TEvenementsPresence::SeparerPremiereDemiJournee(uint32_t numero)
{
    EnregistrementEvenementPresence e = Lire(numero);
    if (e.DemiJournees <= 1)
        return 0;
    // Copied before the shortening, so the rest keeps the original last place and its afternoon
    // flag.
    EnregistrementEvenementPresence reste = e;
    e.PlaceFin = DernierePlaceDemiJournee(e.PlaceDebut);
    e.ApresMidiFin = e.ApresMidiDebut;
    e.DemiJournees = 1;
    Ecrire(numero, e);
    reste.PlaceDebut = FinDemiJournee(reste.PlaceDebut);
    reste.Date = DateDePlace(reste.PlaceDebut);
    reste.ApresMidiDebut = EstPlaceApresMidi(reste.PlaceDebut) ? 1 : 0;
    // The first piece took exactly one half-day; a piece of 5 leaves 4.
    reste.DemiJournees -= 1;
    return Inserer(reste);
}

uint32_t TEvenementsPresence::CouperApresJour(uint32_t numero, TDateTime jour, TDateTime fin)
{
    EnregistrementEvenementPresence e = Lire(numero);
    uint32_t premiere = 0, derniere = 0;
    // Nothing to cut when the piece ends by that day or starts after it.
    if (!PlacesDuJour(jour, premiere, derniere) || e.PlaceFin <= derniere || e.PlaceDebut > derniere)
        return 0;
    EnregistrementEvenementPresence suite = e;
    e.PlaceFin = derniere;
    e.ApresMidiFin = 1;
    e.DemiJournees = NombreDemiJournees(e.PlaceDebut, e.PlaceFin);
    Ecrire(numero, e);
    // The shortened piece is already stored here, so a rest starting after `fin` is dropped, not
    // merged back.
    if (jour + 1 > fin || !PlacesDuJour(jour + 1, premiere, derniere))
        return 0;
    suite.PlaceDebut = premiere;
    suite.Date = jour + 1;
    suite.ApresMidiDebut = 0;
    // Thursday afternoon to Sunday is 7 half-days; cut after Friday, the first piece keeps 3 and
    // the rest gets 4.
    suite.DemiJournees -= e.DemiJournees;
    return Inserer(suite);
}

void TEvenementsPresence::SeparerDerniereDemiJournee(uint32_t numero)
{
    EnregistrementEvenementPresence e = Lire(numero);
    if (e.DemiJournees <= 1)
        return;
    const uint32_t debutDerniere = PremierePlaceDemiJournee(e.PlaceFin);
    // Copied while the afternoon flag still describes the original end, which is this piece's end.
    EnregistrementEvenementPresence fin = e;
    fin.PlaceDebut = debutDerniere;
    fin.Date = DateDePlace(debutDerniere);
    fin.ApresMidiDebut = EstPlaceApresMidi(debutDerniere) ? 1 : 0;
    fin.DemiJournees = 1;
    e.PlaceFin = debutDerniere - 1;
    // Half-days alternate, so the shortened piece ends in the other half: Monday to Wednesday
    // morning becomes Monday to Tuesday afternoon.
    e.ApresMidiFin = e.ApresMidiFin != 0 ? 0 : 1;
    e.DemiJournees -= 1;
    Ecrire(numero, e);
    Inserer(fin);
}

// The piece of the event within [premiere, derniere]: its first place, day,
// halves and half-days; the event's own places stay as given.
void TEvenementsPresence::Ajouter(EnregistrementEvenementPresence e, uint32_t premiere, uint32_t derniere)
{
    // The cut precedes the derived fields, which must describe the piece: an absence from 2
    // October to the morning of the 6th, gathered from the 6th, counts 1 half-day.
    e.PlaceDebut = std::max(e.PlaceDebut, premiere);
    e.PlaceFin = std::min(e.PlaceFin, derniere);
    if (e.PlaceFin < e.PlaceDebut)
        return;
    e.Date = DateDePlace(e.PlaceDebut);
    e.ApresMidiDebut = EstPlaceApresMidi(e.PlaceDebut) ? 1 : 0;
    e.ApresMidiFin = EstPlaceApresMidi(e.PlaceFin) ? 1 : 0;
    e.DemiJournees = e.Genre == EvenementAbsence ? NombreDemiJournees(e.PlaceDebut, e.PlaceFin) : 1;
    Inserer(e);
}

// Works on the pupil current in the pupil table, which the caller must select first. It adds to
// the table without emptying it.
void TEvenementsPresence::Collecter(TDateTime debut, TDateTime fin, const PublicationsPresence &publications)
{
    if (!GrillePresenceUtilisable() || fin < debut)
        return;
    uint32_t premiere = 0, derniere = 0, rien = 0;
    if (!PlacesDuJour(fin, rien, derniere))
        return;
    // A start date without places falls back to place 0, whereas an end date without places
    // gathers nothing.
    if (!PlacesDuJour(debut, premiere, rien))
        premiere = 0;
    auto dansPeriode = [&](uint32_t place) { return place >= premiere && place <= derniere; };

    if (publications.Absences)
        ParcourirAbsencesEleve([&] {
            const EnregistrementAbsence &a = TableAbsence::Courant();
            EnregistrementEvenementPresence e;
            e.Genre = EvenementAbsence;
            e.Source = TableAbsence::Numero();
            e.PlaceDebut = e.PlaceDebutEvenement = a.PlaceDebut;
            // An absence still open ends at the last open place before now.
            uint32_t finAbsence = a.PlaceFin == PlaceFinOuverte ? FinAbsence() : a.PlaceFin;
            // With now at noon on the 15th, an open absence starting at place 12 on the 16th would
            // end before it began; it is given its first half-day, to place 19.
            if (finAbsence < a.PlaceDebut)
                finAbsence = DernierePlaceDemiJournee(a.PlaceDebut);
            e.PlaceFin = e.PlaceFinEvenement = finAbsence;
            e.Motif = a.Motif;
            // The fraction is dropped: 250 gives 2.
            e.DemiJourneesComptees = a.DemiJourneesBulletin / 100;
            // Tested before Ajouter so that missed lessons are counted only for absences that will
            // be kept.
            if (e.PlaceFin >= premiere && e.PlaceDebut <= derniere) {
                EcrireCoursManques(e, HeureEnTexte(2 * NombrePlacesCoursManquees()));
                Ajouter(e, premiere, derniere);
            }
            return false;
        });
    // A one-place event: the piece and the whole event coincide, so cutting never alters it.
    auto ponctuel = [&](uint8_t genre, uint32_t source, uint32_t place, uint32_t motif) {
        if (!dansPeriode(place))
            return;
        EnregistrementEvenementPresence e;
        e.Genre = genre;
        e.Source = source;
        e.PlaceDebut = e.PlaceDebutEvenement = e.PlaceFin = e.PlaceFinEvenement = place;
        e.Motif = motif;
        Ajouter(e, premiere, derniere);
    };
    if (publications.Retards)
        ParcourirRetardsEleve([&] {
            const EnregistrementRetard &r = TableRetard::Courant();
            ponctuel(EvenementRetard, TableRetard::Numero(), r.Place, r.MotifRetard);
            return false;
        });
    if (publications.Exclusions)
        ParcourirExclusionsCoursDeLEleve([&] {
            const EnregistrementPunition &p = TablePunition::Courant();
            // Tested before the cast, which would turn -1 into a huge place number.
            if (p.PlaceExclusion >= 0)
                ponctuel(EvenementExclusion, TablePunition::Numero(), static_cast<uint32_t>(p.PlaceExclusion), 0);
            return false;
        });
    if (publications.Repas)
        ParcourirAbsencesRepasEleve([&] {
            const EnregistrementAbsenceRepas &r = TableAbsenceRepas::Courant();
            uint32_t jourPremiere = 0, jourDerniere = 0;
            if (r.Date < debut || r.Date > fin || !PlacesDuJour(r.Date, jourPremiere, jourDerniere))
                return false;
            // The midday meal at the morning's last place, the evening meal at the day's.
            if (r.Repas & RepasMidiNonPris)
                ponctuel(EvenementRepas, TableAbsenceRepas::Numero(), DernierePlaceMatin(jourPremiere), 0);
            if (r.Repas & RepasSoirNonPris)
                ponctuel(EvenementRepas, TableAbsenceRepas::Numero(), jourDerniere, 0);
            return false;
        });
}
