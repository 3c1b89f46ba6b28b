/*
 * Computes how long pupils' absences last, in half-days, hundredths of half-days or missed lesson
 * places, and filters, changes, deletes and shifts the absence records. Times are place numbers on
 * a grid of PlacesParJour slots a day, turned into dates and back by hooks, and without that
 * calendar the figures are 0. The public functions mostly take the current row of the absence
 * table, or walk those of the current pupil, and pass it to the private helpers. A figure first
 * clips the absence to the window asked for, then in the half-day counts moves the ends onto
 * school days, then goes day by day.
 */
#include "base/KelAbsence.h"

#include "base/KelMotifAbsence.h"
#include "base/KelParametre.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "foundation/Horloge.h"

#include <algorithm>
#include <cmath>
#include <set>

CrochetsAbsencesBase CrochetsAbsences;
FiltreAbsences FiltreAbsence;
FiltreAbsences FiltreRetard;
TDateTime DebutSemaineSelection = 0;
TDateTime FinSemaineSelection = 0;

namespace {

using Table = TableAbsence;
using E = EnregistrementAbsence;

// The kind of the pupil-file elements that refer to an absence.
constexpr uint8_t GenreElementDossierAbsence = 0;
// Lessons of weeks above this one do not take place.
constexpr uint32_t DerniereSemaineCours = 55;
// The places' grid, not the school year's span (doc/pages.md): 52 weeks.
constexpr uint32_t SemainesAnnee = 52;
// Fractions of half-days are kept as whole hundredths, so 150 stands for one and a half.
constexpr uint32_t Centiemes = 100;

const TypeGrilleHoraire &Grille() { return ParametresCourants().Grille; }
const CrochetsAbsencesBase &Crochets() { return CrochetsAbsences; }

// The figures count only with the calendar of places.
bool AvecCalendrier()
{
    // This test must come before the calendar hooks are called and before anything is divided by
    // PlacesParJour, which it also shows to be non-zero.
    const CrochetsAbsencesBase &c = Crochets();
    return Grille().PlacesParJour != 0 && c.DateDePlace && c.DateHeureDePlace && c.PlaceDeDate &&
           c.PlaceDeDateHeure && c.PremierePlaceDemiJournee && c.EstPlaceOuvree && c.DecomposerPlaceEnSemaine &&
           c.EstPlaceScolaireOuverte;
}

// The last place of the day that many days after the first date (not after
// day 0 of the places, which may be up to six days before it); -1 without
// a calendar.
int64_t DernierePlaceJourApresPremiereDate(TDateTime jours)
{
    if (!AvecCalendrier())
        return -1;
    TDateTime debut = 0, fin = 0;
    BornesAnneeScolaire(debut, fin);
    // The day's first place plus PlacesParJour - 1 gives its last: with 8 places a day, a day that
    // starts at 16 ends at 23. The result is signed so that -1 can stand for no calendar.
    return static_cast<int64_t>(Crochets().PlaceDeDate(debut + jours)) + Grille().PlacesParJour - 1;
}

// The last place of the school year.
int64_t DernierePlaceAnnee() { return DernierePlaceJourApresPremiereDate(JoursAnneeScolaire); }

// The end of an open absence: the last open half-day of a school day
// before now (0 when none); the walk starts at the end of the year at the latest.
uint32_t FinOuverte()
{
    if (!AvecCalendrier())
        return 0;
    // One is taken off so that the slot now in progress is not yet counted.
    int64_t place = static_cast<int64_t>(Crochets().PlaceDeDateHeure(HorlogeCourante().Maintenant())) - 1;
    place = std::min(place, DernierePlaceAnnee());
    // The counter is signed, since an unsigned one would wrap at 0 and the walk would not end.
    for (; place >= 0; --place)
        if (Crochets().EstPlaceScolaireOuverte(static_cast<uint32_t>(place)))
            return static_cast<uint32_t>(place);
    return 0;
}

// PlaceFinOuverte is a marker and not a place, so calculations must go through here. The end of an
// open absence depends on the clock, and its figures can grow from one call to the next.
uint32_t FinDe(const E &absence) { return absence.PlaceFin == PlaceFinOuverte ? FinOuverte() : absence.PlaceFin; }

// The end of a span, kept within the places the figures count.
uint32_t Borner(uint32_t place)
{
    const int64_t derniere = DernierePlaceJourApresPremiereDate(static_cast<TDateTime>(JoursPlacesComptees));
    return derniere < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(place, derniere));
}

bool Accepte(uint8_t masque, uint8_t drapeau)
{
    // The mask has one bit for a raised flag and one for a lowered flag: with both set any absence
    // passes, with neither none does.
    return (masque & (drapeau != 0 ? MasqueDrapeauLeve : MasqueDrapeauBaisse)) != 0;
}

bool DansEnsemble(uint32_t valeur, const EnsembleEntiers &ensemble)
{
    int32_t position = 0;
    return ChercherDansEnsemble(valeur, ensemble, position);
}

// Halves go to the even number.
uint32_t Arrondi(double valeur) { return valeur <= 0 ? 0 : static_cast<uint32_t>(std::nearbyint(valeur)); }

// ------------------------------------------------------------ days of the places

TDateTime DateDuJour(uint32_t jour) { return Crochets().DateDePlace(jour * Grille().PlacesParJour); }

bool JourOuvre(TDateTime date) { return ParametresCourants().JoursOuvres[static_cast<size_t>(JourSemaine(date))] != 0; }

// Not a holiday, and an open weekday.
bool JourScolaire(uint32_t jour)
{
    const TDateTime date = DateDuJour(jour);
    // While the holiday hook is unset, no date counts as a holiday and the weekday alone decides.
    if (CrochetsParametres.EstJourFerie && CrochetsParametres.EstJourFerie(date))
        return false;
    return JourOuvre(date);
}

// The morning or the afternoon of an open weekday, open in the parameters.
bool DemiJourneeOuverte(uint32_t jour, bool apresMidi)
{
    const TDateTime date = DateDuJour(jour);
    const size_t semaine = static_cast<size_t>(JourSemaine(date));
    // The table holds two entries per weekday, morning then afternoon, so weekday 3 uses entries 6
    // and 7. Holidays are not looked at here; the callers have already passed over them.
    return JourOuvre(date) && ParametresCourants().DemiJournees[semaine * 2 + (apresMidi ? 1 : 0)] != 0;
}

// The window moved onto school days: its end back to the last slot of the
// last school day not before the day of its start, its start forward to
// the first slot of the first school day. False when nothing is left.
bool DebutCommun(uint32_t &debut, uint32_t &fin)
{
    if (debut > fin)
        return false;
    const uint32_t parJour = Grille().PlacesParJour;
    uint32_t premier = debut / parJour, dernier = fin / parJour;
    // A last day that is a school day keeps its end as it is, possibly in mid-day. Otherwise, with
    // 8 places a day and a window of 10 to 45, a closed day 5 and an open day 4 bring the end to
    // 39.
    if (!JourScolaire(dernier)) {
        do {
            // The first day has been reached and is closed too, so the window holds no school day.
            if (dernier == premier)
                return false;
            --dernier;
        } while (!JourScolaire(dernier));
        fin = dernier * parJour + parJour - 1;
    }
    // The end has to be settled first: dernier is now known to be a school day, so this walk stops
    // there at the latest. With 8 places a day, a start at 10 on a closed day moves to 16 if day 2
    // is open.
    if (!JourScolaire(premier)) {
        while (premier < dernier && !JourScolaire(premier))
            ++premier;
        debut = premier * parJour;
    }
    return true;
}

// The absent slots of [debut, fin] (one day) before noon and after.
struct PartsJour {
    uint32_t Matin = 0;
    uint32_t ApresMidi = 0;
};

PartsJour Parts(uint32_t debut, uint32_t fin)
{
    // This is the first afternoon slot of the day. With 8 places a day and noon at slot 4, a
    // window of 10 to 14 has it at 12, which gives 2 morning slots and 3 afternoon slots. Both
    // ends must lie on the same day.
    const uint32_t midi = debut / Grille().PlacesParJour * Grille().PlacesParJour + Grille().PlaceDemiJournee;
    PartsJour parts;
    parts.Matin = debut < midi ? std::min(fin, midi - 1) - debut + 1 : 0;
    parts.ApresMidi = fin - debut + 1 - parts.Matin;
    return parts;
}

// The pupil's exempted lesson slots of [debut, fin] (places), those of the
// mornings apart.
PartsJour Dispenses(uint32_t eleve, uint32_t debut, uint32_t fin)
{
    PartsJour parts;
    if (!Crochets().TotaliserDispensesDeLEleve || eleve == 0)
        return parts;
    TotauxDispenses totaux;
    // The end is given as the start of the slot after fin, so that slot fin is covered whole.
    Crochets().TotaliserDispensesDeLEleve(eleve, totaux, Crochets().DateHeureDePlace(debut),
                                          Crochets().DateHeureDePlace(fin + 1));
    parts.Matin = totaux.NombrePlacesMatin;
    // The smaller of the two is subtracted, so the unsigned result cannot wrap if the morning
    // count exceeds the total.
    parts.ApresMidi = totaux.NombrePlaces - std::min(totaux.NombrePlaces, totaux.NombrePlacesMatin);
    return parts;
}

// Each day of the window moved onto school days, with the part of it that
// the window covers; the days between its first and its last that are not
// school days are passed over.
template <class Action> void ParcourirJours(uint32_t debut, uint32_t fin, Action action)
{
    const uint32_t parJour = Grille().PlacesParJour;
    const uint32_t premier = debut / parJour, dernier = fin / parJour;
    for (uint32_t jour = premier; jour <= dernier; ++jour) {
        // The first and last days are not tested again, because the callers run DebutCommun
        // beforehand and it has put both on school days.
        if (jour != premier && jour != dernier && !JourScolaire(jour))
            continue;
        // With 8 places a day, a window of 10 to 30 is handed on as 10 to 15, 16 to 23 and 24 to
        // 30.
        action(jour, jour == premier ? debut : jour * parJour, jour == dernier ? fin : jour * parJour + parJour - 1);
    }
}

// The window of a figure on the absence: clipped to it, kept in the year.
bool Fenetre(const E &absence, uint32_t du, uint32_t au, uint32_t &debut, uint32_t &fin)
{
    if (!AvecCalendrier())
        return false;
    // An absence of 10 to 40 asked for between 20 and 100 gives 20 to 40. When the two do not
    // meet, the start ends up after the end and the figure is 0.
    debut = std::max(absence.PlaceDebut, du);
    fin = Borner(std::min(FinDe(absence), au));
    return debut <= fin;
}

uint32_t DemiJournees(const E &absence, uint32_t du, uint32_t au)
{
    uint32_t debut = 0, fin = 0;
    if (!Fenetre(absence, du, au, debut, fin) || !DebutCommun(debut, fin))
        return 0;
    uint32_t nombre = 0;
    ParcourirJours(debut, fin, [&](uint32_t jour, uint32_t premier, uint32_t dernier) {
        // Each day judged alone, with the slots it was exempted from over the same span.
        const PartsJour absentes = Parts(premier, dernier);
        const PartsJour dispensees = Dispenses(absence.Eleve, premier, dernier);
        // One absent slot that is not exempted is enough for the whole half-day: 3 slots missed
        // with 2 exempted count one, with 3 exempted none.
        if (absentes.Matin > 0 && DemiJourneeOuverte(jour, false) && dispensees.Matin < absentes.Matin)
            ++nombre;
        if (absentes.ApresMidi > 0 && DemiJourneeOuverte(jour, true) && dispensees.ApresMidi < absentes.ApresMidi)
            ++nombre;
    });
    return nombre;
}

uint32_t Prorata(const E &absence, uint32_t du, uint32_t au)
{
    uint32_t debut = 0, fin = 0;
    if (!Fenetre(absence, du, au, debut, fin) || !DebutCommun(debut, fin))
        return 0;
    PartsJour absentes;
    ParcourirJours(debut, fin, [&](uint32_t jour, uint32_t premier, uint32_t dernier) {
        const PartsJour parts = Parts(premier, dernier);
        // Slots of a half-day that the parameters close are left out here, before the exemptions
        // are taken off.
        if (DemiJourneeOuverte(jour, false))
            absentes.Matin += parts.Matin;
        if (DemiJourneeOuverte(jour, true))
            absentes.ApresMidi += parts.ApresMidi;
    });
    // Unlike DemiJournees, which compares day by day, the exemptions are taken in one total over
    // the whole window and deducted from the sums.
    const PartsJour dispensees = Dispenses(absence.Eleve, debut, fin);
    // The comparison keeps the unsigned subtraction from wrapping below zero; the one for the
    // afternoons does the same.
    if (dispensees.Matin <= absentes.Matin)
        absentes.Matin -= dispensees.Matin;
    if (dispensees.ApresMidi <= absentes.ApresMidi)
        absentes.ApresMidi -= dispensees.ApresMidi;
    // A day without mornings or without afternoons counts nothing for them.
    const uint32_t matin = Grille().PlaceDemiJournee;
    const uint32_t apresMidi = Grille().PlacesParJour - std::min(matin, Grille().PlacesParJour);
    double total = 0;
    // The number of slots in the half-day is the divisor, hence the test for zero. With 4 slots
    // before noon and 4 after, 3 morning slots and 1 afternoon slot give 75 + 25 = 100, one
    // half-day.
    if (matin > 0)
        total += static_cast<double>(absentes.Matin) * Centiemes / matin;
    if (apresMidi > 0)
        total += static_cast<double>(absentes.ApresMidi) * Centiemes / apresMidi;
    return Arrondi(total);
}

uint32_t PlacesOuvrees(uint32_t a, uint32_t b)
{
    if (!AvecCalendrier())
        return 0;
    b = Borner(b);
    uint32_t nombre = 0;
    // The 64-bit counter can go past the largest 32-bit place, so the loop ends whatever b is. A
    // start after b counts nothing.
    for (uint64_t place = a; place <= b; ++place)
        if (Crochets().EstPlaceOuvree(static_cast<uint32_t>(place)))
            ++nombre;
    return nombre;
}

bool FinPrecedenteDansDemiJournee(const E &absence)
{
    if (!AvecCalendrier() || absence.Eleve == 0)
        return false;
    // Puts the table back on the row it was on, since the search for the preceding absence moves
    // it and the callers go on with their own row.
    Table::GardePosition garde;
    Table::ChercherPar(Table::IndexEleveDebut, [&](E &cle) {
        cle.Eleve = absence.Eleve;
        cle.PlaceDebut = absence.PlaceDebut;
    });
    if (!AllerAuPrecedent(Table::Table(), Table::IndexEleveDebut).Reussi || Table::Courant().Eleve != absence.Eleve)
        return false;
    // Two places share a half-day when both have the same first place: with a morning of places 8
    // to 11, an end at 9 and a start at 11 both give 8.
    return Crochets().PremierePlaceDemiJournee(FinDe(Table::Courant())) ==
           Crochets().PremierePlaceDemiJournee(absence.PlaceDebut);
}

uint32_t DemiJourneesTotal(const E &absence) { return DemiJournees(absence, 0, PlaceFinOuverte); }

uint32_t ValeurBulletin(const E &absence, uint32_t du, uint32_t au)
{
    const uint32_t finAbsence = FinDe(absence);
    uint32_t debut = 0, fin = 0;
    if (!Fenetre(absence, du, au, debut, fin))
        return 0;
    const uint32_t valeur = absence.DemiJourneesBulletin;
    // The stored value is in hundredths. If it equals the computed half-days times 100, parts of
    // the absence are also counted in whole half-days; otherwise the pro rata and then a plain
    // share are tried.
    const bool entieres = valeur == Centiemes * DemiJourneesTotal(absence);
    if (debut == absence.PlaceDebut && fin == finAbsence) {
        // The half-day shared with the preceding absence is taken off here, so 300 becomes 200. A
        // stored 0 on an absence without half-days also gets here, hence the guard against going
        // below zero.
        if (entieres && FinPrecedenteDansDemiJournee(absence))
            return valeur < Centiemes ? 0 : valeur - Centiemes;
        return valeur;
    }
    if (entieres)
        return Centiemes * DemiJournees(absence, du, au);
    // A stored value equal to the pro rata of the whole absence is split the same way, by the pro
    // rata of the window.
    if (valeur == Prorata(absence, 0, PlaceFinOuverte))
        return Prorata(absence, du, au);
    // An absence that lies only on closed slots shares nothing.
    const uint32_t toutes = PlacesOuvrees(absence.PlaceDebut, finAbsence);
    if (toutes == 0)
        return 0;
    // Any other stored value is shared by open places: 150 over 10 open places, with 4 of them in
    // the window, gives 60.
    return Arrondi(static_cast<double>(PlacesOuvrees(debut, fin)) * valeur / toutes);
}

uint32_t PlacesCoursManquees(const E &absence, uint32_t debut, uint32_t fin)
{
    const CrochetsAbsencesBase &c = Crochets();
    TableIndexee eleves = TableDeLigne(FichierEleve);
    if (!AvecCalendrier() || !c.ParcourirCoursDeLEleve || absence.Eleve == 0 || eleves == nullptr)
        return 0;
    fin = Borner(fin);
    if (debut > fin)
        return 0;
    // The pupil table is moved below so that the lesson walk, which is given no pupil, runs on the
    // pupil of this absence; the guard returns it to its former row.
    GardePositionLigne garde(FichierEleve);
    if (!AllerAEnregistrement(eleves, absence.Eleve).Reussi)
        return 0;
    // The lessons are looked up for the date of the first place alone, and that list serves the
    // whole span.
    const TDateTime date = c.DateDePlace(debut);
    // Holds the places already counted, so that two lessons at the same place make one missed
    // place.
    std::set<uint32_t> comptees;
    c.ParcourirCoursDeLEleve(date, date, [&](const CoursAbsence &cours) {
        for (uint32_t place = debut; place <= fin; ++place) {
            uint32_t semaine = 0;
            bool ouverte = false;
            const int32_t dansSemaine = c.DecomposerPlaceEnSemaine(place, semaine, ouverte);
            // A lesson at place 10 of the week lasting 2 covers places 10 and 11. The lower bound
            // is tested before the subtraction, which would otherwise wrap.
            if (!ouverte || dansSemaine < 0 || static_cast<uint32_t>(dansSemaine) < cours.Place ||
                static_cast<uint32_t>(dansSemaine) - cours.Place >= cours.Duree)
                continue;
            if (semaine > DerniereSemaineCours || !SemaineDans(cours.Domaine, static_cast<int>(semaine)) ||
                comptees.contains(place))
                continue;
            // An exempted place is skipped without being recorded, so another lesson at the same
            // place can still count it.
            if (c.EstEleveDispenseDuCours && c.EstEleveDispenseDuCours(semaine))
                continue;
            comptees.insert(place);
        }
        // Returning false lets the walk go on to the next lesson.
        return false;
    });
    return static_cast<uint32_t>(comptees.size());
}

bool TestDuree(uint32_t seuil, uint8_t genre)
{
    // The window of the absences' filter, its last day whole.
    const uint32_t du = static_cast<uint32_t>(std::max(0, Crochets().PlaceDeDate(FiltreAbsence.Du)));
    const int64_t au = static_cast<int64_t>(Crochets().PlaceDeDate(FiltreAbsence.Au)) + Grille().PlacesParJour - 1;
    if (au < 0)
        return false;
    const E absence = Table::Courant();
    const uint32_t fin = static_cast<uint32_t>(std::min<int64_t>(au, PlaceFinOuverte));
    switch (genre) {
    case TestDureePlacesCours:
        // The threshold is in hours and the whole absence is measured, not its part in the window.
        // With 4 places per hour, a threshold of 2 needs at least 9 missed places. The 64-bit
        // product cannot overflow.
        return static_cast<uint64_t>(seuil) * Grille().PlacesParHeure <
               PlacesCoursManquees(absence, absence.PlaceDebut, FinDe(absence));
    case TestDureeDemiJournees:
        return seuil < DemiJournees(absence, du, fin);
    case TestDureeDemiJourneesProrata:
        // The figure is in hundredths, so the threshold is scaled to match: a threshold of 1 is
        // passed from 101 on.
        return Prorata(absence, du, fin) > static_cast<uint64_t>(seuil) * Centiemes;
    case TestDureeDemiJourneesBulletin:
        return ValeurBulletin(absence, du, fin) > static_cast<uint64_t>(seuil) * Centiemes;
    default:
        return false;
    }
}

// The absence's start and end days against the window of dates.
bool DansDatesFiltre(const E &absence, const FiltreAbsences &filtre)
{
    if (!AvecCalendrier())
        return false;
    // An absence passes as soon as it overlaps the window by a day. The times are cut off both
    // ends, so one that starts at any hour of the last day still counts.
    return std::trunc(Crochets().DateHeureDePlace(absence.PlaceDebut)) <= filtre.Au &&
           std::trunc(Crochets().DateHeureDePlace(FinDe(absence))) >= filtre.Du;
}

std::string JourMois(uint32_t place)
{
    if (!Crochets().DateDePlace)
        return {};
    return DateHeureVersTexte(Crochets().DateDePlace(place), false).substr(0, 5);
}

void RemplirMotifs(EnsembleEntiers &motifs, bool retard)
{
    ReinitialiserEnsemble(motifs);
    // Zero goes in as well, so that absences whose Motif is 0 pass the test on reasons.
    AjouterAEnsemble(0, motifs);
    const RappelParcours ajouter = [&motifs, retard] {
        AjouterAEnsemble(retard ? TableMotifRetard::Numero() : TableMotifAbsence::Numero(), motifs);
        return false;
    };
    if (retard)
        ParcourirMotifRetard(ajouter);
    else
        ParcourirMotifAbsence(ajouter);
}

void InitialiserFiltre(FiltreAbsences &filtre, bool retard)
{
    SemaineCourante(filtre.Du, filtre.Au);
    filtre.IgnorerCriteres = 0;
    filtre.GenreTestDuree = TestDureePlacesCours;
    filtre.TestDureeActif = 0;
    filtre.MasqueRecevable = MasqueTous;
    filtre.MasqueSante = MasqueTous;
    filtre.MasqueHors = MasqueTous;
    filtre.Seuil = 1;
    filtre.MasqueReglee = MasqueDrapeauBaisse;
    filtre.TestMotifActif = 1;
    // The set is a copy of the reasons existing now; one created later is not in it until the set
    // is filled again.
    RemplirMotifs(filtre.Motifs, retard);
    filtre.Retard = retard ? 1 : 0;
    filtre.TestEcheanceActif = 0;
    filtre.TestNombreSuivisActif = 0;
    filtre.TestSansActionActif = 0;
    filtre.MinimumSuivis = 1;
}

// The current absence moved by the shift; False when its rewrite is refused.
bool DecalerAbsence(int64_t decalage)
{
    E absence = Table::Courant();
    // The arithmetic is signed because a shift can carry either end before place 0.
    const int64_t debut = static_cast<int64_t>(absence.PlaceDebut) - decalage;
    const int64_t fin = static_cast<int64_t>(FinDe(absence)) - decalage;
    // An absence that falls wholly before the first place, or starts after the last place kept, is
    // deleted instead of moved.
    if ((debut < 0 && fin < 0) || debut > DernierePlaceGardee()) {
        SupprimerAbsence();
        return true;
    }
    // One that straddles the start keeps its later part: -3 to 5 becomes 0 to 5.
    absence.PlaceDebut = static_cast<uint32_t>(std::max<int64_t>(0, debut));
    // An open end stays open. The end computed from the clock serves only the test above and must
    // not be stored.
    if (absence.PlaceFin != PlaceFinOuverte) {
        const int64_t derniere = static_cast<int64_t>(SemainesAnnee) * Grille().PlacesParSemaineComplete - 1;
        // The upper bound is raised to 0 because clamp needs its bounds in order, and a grid of 0
        // places per week would give -1.
        absence.PlaceFin = static_cast<uint32_t>(std::clamp<int64_t>(fin, 0, std::max<int64_t>(derniere, 0)));
    }
    return ModifierAbsence(absence);
}

} // namespace

void DescripteurAbsence::Inscrire()
{
    // The parameters reach this code through hooks, so a change of first date shifts the absences
    // once this has run.
    CrochetsParametres.DecalerAbsences = DecalerAbsencesSurChangementPremiereDate;
    CrochetsParametres.RecalculerSemaineAbsences = RecalculerSemaineAbsences;
}

// ---------------------------------------------------------------- filters

void InitialiserFiltresAbsence()
{
    InitialiserFiltre(FiltreAbsence, false);
    InitialiserFiltre(FiltreRetard, true);
}

void InitialiserSemaineSelection() { SemaineCourante(DebutSemaineSelection, FinSemaineSelection); }

void RecalculerSemaineAbsences()
{
    InitialiserSemaineSelection();
    // Only the dates of the two filters are renewed; the other criteria keep their current
    // settings.
    SemaineCourante(FiltreAbsence.Du, FiltreAbsence.Au);
    SemaineCourante(FiltreRetard.Du, FiltreRetard.Au);
}

// ---------------------------------------------------------------- commands

bool ModifierAbsence(const EnregistrementAbsence &absence)
{
    return Table::CommandeModificationComplete(CM_MODIFIER_ABSENCE, absence);
}

bool SupprimerAbsence()
{
    // Locally, its pupil-file elements and its follow-ups go first.
    return Table::CommandeSuppressionEnCascade(CM_SUPPRIMER_ABSENCE, [] {
        // The number is noted first because the first hook may move the table. The second takes no
        // argument and works on the current row, so the table is brought back to it beforehand.
        const uint32_t numero = Table::Numero();
        const CrochetsAbsencesBase &c = Crochets();
        if (c.SupprimerElementsDossierDeReference)
            c.SupprimerElementsDossierDeReference(GenreElementDossierAbsence, numero);
        if (c.SupprimerSuivisAbsence && Table::AllerA(numero))
            c.SupprimerSuivisAbsence();
    });
}

// ---------------------------------------------------------------- lookups and walkers

bool ParcourirAbsencesEleve(const RappelParcours &rappel)
{
    const uint32_t eleve = EleveCourant();
    return Table::ParcourirCle(Table::IndexEleveDebut, 1, [eleve](E &cle) { cle.Eleve = eleve; }, rappel);
}

bool ParcourirAbsencesEleveFiltre(const FiltreAbsences &filtre, const RappelParcours &rappel)
{
    GardePositionLigne eleve(FichierEleve);
    const uint32_t numero = EleveCourant();
    // The numbers are collected before the walk, so the filter and the callback may move in the
    // absence table without upsetting it.
    const std::vector<uint32_t> absences =
        Table::NumerosCle(Table::IndexEleveDebut, 1, [numero](E &cle) { cle.Eleve = numero; });
    // A true result stops the walk, so an absence that fails the filter gives false and the next
    // one is taken.
    return Table::ParcourirNumeros(absences, [&] { return AbsenceSatisfaitFiltre(filtre) && rappel(); });
}

uint32_t CompterAbsencesEleveEntreDates(TDateTime du, TDateTime au)
{
    FiltreAbsences filtre;
    filtre.Du = du;
    filtre.Au = au;
    uint32_t nombre = 0;
    ParcourirAbsencesEleveFiltre(filtre, [&nombre] {
        ++nombre;
        return false;
    });
    return nombre;
}

uint32_t FinAbsence() { return Table::Numero() != 0 ? FinDe(Table::Courant()) : 0; }

std::string TexteDebutAbsence() { return Table::Numero() != 0 ? JourMois(Table::Courant().PlaceDebut) : std::string(); }

std::string TexteFinAbsence() { return Table::Numero() != 0 ? JourMois(FinAbsence()) : std::string(); }

// ---------------------------------------------------------------- figures

bool AbsenceSatisfaitFiltre(const FiltreAbsences &filtre)
{
    if (Table::Numero() == 0)
        return false;
    const E absence = Table::Courant();
    // The dates come first for a second reason: they fail without a calendar, which the duration
    // test below relies on.
    if (!DansDatesFiltre(absence, filtre))
        return false;
    // IgnorerCriteres lifts the tests in this block alone; the dates, the Reglee flag and the due
    // date still apply.
    if (filtre.IgnorerCriteres == 0) {
        if (filtre.TestMotifActif != 0 && !DansEnsemble(absence.Motif, filtre.Motifs))
            return false;
        if (filtre.TestDureeActif != 0 && !TestDuree(filtre.Seuil, filtre.GenreTestDuree))
            return false;
        if (!Accepte(filtre.MasqueRecevable, absence.Recevable) || !Accepte(filtre.MasqueSante, absence.CauseSante) ||
            !Accepte(filtre.MasqueHors, absence.HorsEtablissement))
            return false;
        const CrochetsAbsencesBase &c = Crochets();
        // With the counting hook unset the number is 0, so a minimum of 1 or more refuses the
        // absence. The next test, with its hook unset, lets it pass.
        if (filtre.TestNombreSuivisActif != 0 && (c.NombreSuivisAbsence ? c.NombreSuivisAbsence() : 0) < filtre.MinimumSuivis)
            return false;
        if (filtre.TestSansActionActif != 0 && c.AbsenceASuiviAvecAction && c.AbsenceASuiviAvecAction())
            return false;
    }
    if (!Accepte(filtre.MasqueReglee, absence.Reglee))
        return false;
    // An absence without a due date is refused. Whole days are compared, so one due today already
    // passes.
    if (filtre.TestEcheanceActif != 0 &&
        (absence.DateEcheance == 0 ||
         std::trunc(HorlogeCourante().Maintenant()) < std::trunc(absence.DateEcheance)))
        return false;
    return true;
}

uint32_t NombreDemiJourneesAbsence(uint32_t du, uint32_t au)
{
    return Table::Numero() != 0 ? DemiJournees(Table::Courant(), du, au) : 0;
}

uint32_t NombreDemiJourneesAbsenceTotal() { return NombreDemiJourneesAbsence(0, PlaceFinOuverte); }

uint32_t DemiJourneesProrataAbsence(uint32_t du, uint32_t au)
{
    return Table::Numero() != 0 ? Prorata(Table::Courant(), du, au) : 0;
}

uint32_t DemiJourneesProrataAbsenceTotal() { return DemiJourneesProrataAbsence(0, PlaceFinOuverte); }

uint32_t ValeurBulletinAbsenceEntrePlaces(uint32_t du, uint32_t au)
{
    return Table::Numero() != 0 ? ValeurBulletin(Table::Courant(), du, au) : 0;
}

uint32_t NombrePlacesCoursManquees()
{
    if (Table::Numero() == 0)
        return 0;
    const E absence = Table::Courant();
    return PlacesCoursManquees(absence, absence.PlaceDebut, FinDe(absence));
}

uint32_t NombrePlacesCoursManqueesEntrePlaces(uint32_t du, uint32_t au)
{
    if (Table::Numero() == 0)
        return 0;
    const E absence = Table::Courant();
    // A window that misses the absence puts the start after the end, which PlacesCoursManquees
    // answers with 0.
    return PlacesCoursManquees(absence, std::max(absence.PlaceDebut, du), std::min(FinDe(absence), au));
}

uint32_t NombrePlacesOuvrees(uint32_t a, uint32_t b) { return PlacesOuvrees(a, b); }

bool DebutDansDemiJourneeFinPrecedente()
{
    return Table::Numero() != 0 && FinPrecedenteDansDemiJournee(Table::Courant());
}

double DemiJourneesAbsencesEleve(uint32_t du, uint32_t au, uint8_t masqueRecevable, uint8_t masqueReglee,
                                 const EnsembleEntiers *motifs)
{
    // The sum stays in whole hundredths and is divided once at the end, so no rounding error
    // builds up: 100 and 50 give 1.5.
    uint64_t centiemes = 0;
    ParcourirAbsencesEleve([&] {
        const E absence = Table::Courant();
        if (Accepte(masqueRecevable, absence.Recevable) && Accepte(masqueReglee, absence.Reglee) &&
            (motifs == nullptr || DansEnsemble(absence.Motif, *motifs)))
            centiemes += ValeurBulletin(absence, du, au);
        return false;
    });
    return static_cast<double>(centiemes) / Centiemes;
}

uint32_t NombreAbsencesEleveEntrePlaces(uint32_t du, uint32_t au)
{
    uint32_t nombre = 0;
    ParcourirAbsencesEleve([&] {
        const E &absence = Table::Courant();
        // Both ends are inclusive, so an absence of 10 to 20 counts in a window of 20 to 30. A
        // reversed window counts nothing.
        if (du <= au && absence.PlaceDebut <= au && FinDe(absence) >= du)
            ++nombre;
        return false;
    });
    return nombre;
}

uint32_t NombrePlacesCoursManqueesEleve(uint32_t du, uint32_t au)
{
    uint32_t nombre = 0;
    ParcourirAbsencesEleve([&] {
        const E absence = Table::Courant();
        // Each absence is counted by itself, so a place covered by two absences would be added
        // twice.
        nombre += PlacesCoursManquees(absence, std::max(absence.PlaceDebut, du), std::min(FinDe(absence), au));
        return false;
    });
    return nombre;
}

// ---------------------------------------------------------------- first date of the year

void DecalerAbsencesSurChangementPremiereDate(TDateTime ancienneReference)
{
    const TDateTime reference = DebutPremiereSemaine[BaseCourante];
    if (Table::Nombre() == 0 || ancienneReference == reference)
        return;
    // The shift is positive when the reference moves later: 7 days at 8 places make 56, and place
    // 100 becomes 44.
    const int64_t decalage =
        static_cast<int64_t>(std::trunc((reference - ancienneReference) * Grille().PlacesParJour));
    GardeModificationLocale modification;
    Table::GardePosition garde;
    std::vector<uint32_t> echecs;
    // The walk goes by number, since DecalerAbsence may delete the row it stands on.
    for (uint32_t numero : Table::Numeros())
        if (Table::AllerA(numero) && !DecalerAbsence(decalage))
            echecs.push_back(numero);
    // Those refused because another absence of the pupil still held the
    // place, from the last to the first, while a pass moves one.
    for (bool avance = true; avance && !echecs.empty();) {
        avance = false;
        // Going backwards lets an entry be erased without disturbing the indexes still to come.
        // With places moving up by 10, an absence at 10 can be refused while another holds 20, and
        // pass once that one is at 30. Numbers that no longer exist are dropped, and a pass that
        // removes nothing ends the loop.
        for (size_t i = echecs.size(); i-- > 0;)
            if (!Table::AllerA(echecs[i]) || DecalerAbsence(decalage)) {
                echecs.erase(echecs.begin() + static_cast<std::ptrdiff_t>(i));
                avance = true;
            }
    }
}
