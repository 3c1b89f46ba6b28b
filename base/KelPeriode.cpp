/*
 * Holds the current marking period and the filter derived from it, and uses them to tell which
 * periods and assessments count in a calculation. The period number, mode and system are globals;
 * BornesPeriodeCourante turns them into bounds, and PeriodeDansFiltre compares table records with
 * FiltrePeriode. The filter does not follow the globals by itself, so it has to be refilled after
 * they change. Many functions read the tables' current records, which is why lookups that move a
 * table hold a GardePosition. DevoirDansPeriode keeps its answers under a key that includes a
 * snapshot of this state.
 */
#include "base/KelPeriode.h"

#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelParametre.h"
#include "base/KelParametreCommandes.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "link/NetClient.h"

#include <cmath>
#include <tuple>
#include <vector>

// A record number in TablePeriode. Zero stands for no period, for which BornesPeriode gives the
// whole year.
uint32_t PeriodeCourante = 1;
// Holds a filter mode, not a period's Genre: BornesPeriodeCourante passes it to RemplirBornes,
// where 0 and 1 mean the whole year, 2 and 4 a period, and 3 free dates.
uint8_t GenrePeriodeCourante = 2;
// Also the index into ChoixParNotation, where the period chosen for each system is kept.
uint8_t SystemePeriodesCourant = 1;
BornesDePeriode FiltrePeriode;

namespace {

// The day after the school year's last day, from the first date: a moment
// is past the year from its midnight on, and a moment of the last day,
// whatever its time, is still in the year.
constexpr TDateTime JoursLendemainAnnee = JoursAnneeScolaire + 1;

} // namespace

// The filter is saved as a copy instead of being recomputed on exit, so bounds that were set by
// hand come back too.
GardeContextePeriode::GardeContextePeriode()
    : periode_(PeriodeCourante), genre_(GenrePeriodeCourante), systeme_(SystemePeriodesCourant),
      filtre_(FiltrePeriode)
{
}

GardeContextePeriode::~GardeContextePeriode()
{
    PeriodeCourante = periode_;
    GenrePeriodeCourante = genre_;
    SystemePeriodesCourant = systeme_;
    FiltrePeriode = filtre_;
}

namespace {

uint32_t ProfondeurCalculsMemorises = 0;
// Moves on when the outermost guard ends, so an answer stored under an earlier number can be
// recognised as out of date.
uint64_t GenerationCalculs = 0;

} // namespace

GardeCalculsMemorises::GardeCalculsMemorises() { ++ProfondeurCalculsMemorises; }

GardeCalculsMemorises::~GardeCalculsMemorises()
{
    // Guards may nest: with two alive, the inner one's end takes the depth from 2 to 1 and changes
    // nothing, and only the step to 0 opens a new generation.
    if (--ProfondeurCalculsMemorises == 0)
        ++GenerationCalculs;
}

bool CalculsMemorises() { return ProfondeurCalculsMemorises > 0; }

namespace {

// A depth and not a flag, so that the end of an inner guard does not switch keeping back on while
// an outer one is still alive.
uint32_t ProfondeurSansConservation = 0;

} // namespace

GardeSansConservation::GardeSansConservation() { ++ProfondeurSansConservation; }

GardeSansConservation::~GardeSansConservation() { --ProfondeurSansConservation; }

bool ConservationCalculs() { return ProfondeurSansConservation == 0; }

uint64_t GenerationCalculsMemorises() { return GenerationCalculs; }

// Gathers the state that PeriodeDansFiltre reads besides the table records. If the filter comes to
// depend on another global or parameter, it must be added here, or answers kept under the old key
// would be reused wrongly.
ContexteCalcul ContexteCalculCourant()
{
    ContexteCalcul c;
    c.Base = BaseCourante;
    c.Periode = PeriodeCourante;
    c.Genre = GenrePeriodeCourante;
    c.Systeme = SystemePeriodesCourant;
    c.Choix = ParametresCourants().ChoixParNotation;
    c.FiltreMode = FiltrePeriode.Mode;
    c.FiltrePeriode = FiltrePeriode.Periode;
    c.FiltreGenre = FiltrePeriode.Genre;
    c.FiltreIndex = FiltrePeriode.Index;
    c.FiltreDebut = FiltrePeriode.Debut;
    c.FiltreFin = FiltrePeriode.Fin;
    return c;
}

void DescripteurPeriode::CreerParDefaut() { CreerPeriodesParDefaut(); }

void CreerPeriodesParDefaut()
{
    struct Ligne {
        const char *Cle;
        uint8_t Genre, Index, HorsCycle;
    };
    // The order of the rows matters. With records numbered from 1, the terms get 1 to 3, the
    // semesters 4 and 5 and the annual period 6, the numbers that PremierePeriodeDuSysteme,
    // PeriodeDansFiltre and InitialiserPeriodeCourante have written in. The last three rows share
    // Genre 0 and Index 0, so a search on those two fields can't tell them apart.
    static constexpr Ligne Lignes[] = {
        {"KelConstTrimestre1", 1, 0, 0}, {"KelConstTrimestre2", 1, 1, 0},   {"KelConstTrimestre3", 1, 2, 0},
        {"KelConstSemestre1", 2, 0, 0},  {"KelConstSemestre2", 2, 1, 0},    {"KelPeriodeAnnuelle", 3, 0, 0},
        {"KelPeriodeBacBlanc", 0, 0, 1}, {"KelPeriodeBrevetBlanc", 0, 0, 1}, {"KelPeriodeHorsPeriode", 0, 0, 1},
    };
    ExecuterCommande(CM_CREER_PERIODES_PAR_DEFAUT, 0, {}, false, nullptr, 0, [] {
        for (const Ligne &ligne : Lignes)
            CreerPeriode(Traduire(ligne.Cle), ligne.Genre, ligne.Index, ligne.HorsCycle);
        return true;
    });
}

bool CreerPeriode(std::string_view libelle, uint8_t genre, uint8_t index, uint8_t horsCycle)
{
    EnregistrementPeriode periode;
    TablePeriode::Vider(periode);
    // One byte of the field is the length prefix, hence the capacity of size minus one.
    EcrireChaineCourte(periode.Libelle, sizeof periode.Libelle - 1, libelle);
    periode.Genre = genre;
    periode.Index = index;
    periode.HorsCycle = horsCycle;
    // When changes go through the server, the relations are not created here; only a local
    // creation adds them.
    const bool local = !ModificationsViaServeur();
    if (!TablePeriode::CommandeCreation(CM_CREER_PERIODE, periode))
        return false;
    if (local) {
        // The new period's relations with every service and every class.
        const uint32_t nouvelle = TablePeriode::Numero();
        CreerRelationsPeriodeServicePourPeriode(nouvelle);
        CreerRelationsPeriodeClassePourPeriode(nouvelle);
        // Creating the relations may move the table, so the new period is made current again for
        // the caller.
        TablePeriode::AllerA(nouvelle);
    }
    return true;
}

std::string LibellePeriodeParNumero(uint32_t numero)
{
    if (!TablePeriode::Existe())
        return {};
    TablePeriode::GardePosition garde;
    if (!TablePeriode::AllerA(numero))
        return {};
    const EnregistrementPeriode &periode = TablePeriode::Courant();
    return LireChaineCourte(periode.Libelle, sizeof periode.Libelle - 1);
}

// Both bounds are inclusive days. The result is reset first, so nothing from an earlier use of the
// structure remains on the early returns.
void BornesPeriode(uint32_t periode, BornesDePeriode &bornes)
{
    bornes = BornesDePeriode();
    const TypeParametresBase &p = ParametresCourants();
    const TDateTime premiere = p.PremiereDate;
    if (!TablePeriode::Existe() || periode == 0) {
        bornes.Mode = 1;
        bornes.Debut = premiere;
        bornes.Fin = premiere + JoursPorteeAnnee;
        return;
    }
    // Copied, because the guard puts the table back on its former record at the end of the block.
    EnregistrementPeriode enregistrement;
    {
        TablePeriode::GardePosition garde;
        TablePeriode::AllerA(periode);
        enregistrement = TablePeriode::Courant();
    }
    // The record decides the mode: an off-cycle period gets 4 and spans the whole year, since its
    // membership is tested through the assessment's link and not by dates.
    bornes.Mode = enregistrement.HorsCycle != 0 ? 4 : 2;
    bornes.Periode = periode;
    bornes.Genre = enregistrement.Genre;
    bornes.Index = enregistrement.Index;
    if (bornes.Mode == 4) {
        bornes.Debut = premiere;
        bornes.Fin = premiere + JoursPorteeAnnee;
        return;
    }
    // Entries 0 and 1 are the first days of terms 2 and 3, and entry 3 that of semester 2, so the
    // period before each ends one day earlier. Entries 2 and 4 are last days and are taken as they
    // are.
    const auto &d = p.TableauDate;
    switch (enregistrement.Genre) {
    case PeriodeTrimestre:
        if (enregistrement.Index == 0) {
            bornes.Debut = premiere;
            bornes.Fin = d[0] - 1;
        } else if (enregistrement.Index == 1) {
            bornes.Debut = d[0];
            bornes.Fin = d[1] - 1;
        } else {
            bornes.Debut = d[1];
            bornes.Fin = d[2];
        }
        break;
    case PeriodeSemestre:
        if (enregistrement.Index == 0) {
            bornes.Debut = premiere;
            bornes.Fin = d[3] - 1;
        } else {
            bornes.Debut = d[3];
            bornes.Fin = d[4];
        }
        break;
    case PeriodeAnnee:
        bornes.Debut = premiere;
        bornes.Fin = premiere + JoursPorteeAnnee;
        break;
    default:
        bornes.Debut = 0;
        bornes.Fin = 0;
        break;
    }
}

// In modes 2 and 4 BornesPeriode may replace the mode just stored: an off-cycle period asked with
// 2 comes back as 4, and period 0 as 1. In the other modes Genre and Index keep the caller's
// values, and an unknown mode changes nothing but Mode.
void RemplirBornes(uint8_t mode, uint32_t periode, BornesDePeriode &bornes, TDateTime debut, TDateTime fin)
{
    bornes.Mode = mode;
    const TDateTime premiere = ParametresCourants().PremiereDate;
    switch (mode) {
    case 0:
    case 1:
        bornes.Periode = 0;
        bornes.Debut = premiere;
        bornes.Fin = premiere + JoursPorteeAnnee;
        break;
    case 2:
    case 4:
        BornesPeriode(periode, bornes);
        break;
    case 3:
        bornes.Periode = 0;
        bornes.Debut = debut;
        bornes.Fin = fin;
        break;
    default:
        break;
    }
}

void BornesPeriodeCourante(BornesDePeriode &bornes)
{
    const TypeParametresBase &p = ParametresCourants();
    // The two marking dates only count in mode 3; the other modes ignore them.
    RemplirBornes(GenrePeriodeCourante, PeriodeCourante, bornes, p.DateNotationDebut, p.DateNotationFin);
}

uint32_t PremierePeriodeDuSysteme(uint8_t systeme)
{
    switch (systeme) {
    case 2:
        return 4;
    case 3:
        return 6;
    default:
        return 1;
    }
}

uint32_t RangPeriodeDansCycle(uint32_t n)
{
    if (n > 6)
        return 0;
    if (n == 6)
        return 1;
    return n % 3 + 1;
}

bool PeriodeFinDeCycle(uint32_t periode)
{
    if (!TablePeriode::Existe())
        return false;
    TablePeriode::GardePosition garde;
    if (!TablePeriode::AllerA(periode))
        return false;
    const EnregistrementPeriode &p = TablePeriode::Courant();
    return (p.Genre == PeriodeTrimestre && p.Index == 2) || (p.Genre == PeriodeSemestre && p.Index == 1);
}

// Tests the current period record. A null pointer or a zero behind it asks for the loose test,
// which in mode 2 also accepts periods of another kind than the filter's.
bool PeriodeDansFiltre(const uint8_t *strict)
{
    if (!TablePeriode::Existe())
        return false;
    const BornesDePeriode &f = FiltrePeriode;
    const EnregistrementPeriode &p = TablePeriode::Courant();
    switch (f.Mode) {
    case 0:
        return true;
    case 1:
        return p.Genre != PeriodeHorsCycle;
    case 2:
        if (p.Genre == f.Genre) {
            if (p.Genre == PeriodeTrimestre || p.Genre == PeriodeSemestre)
                return p.Index == f.Index;
            return p.Genre == PeriodeAnnee && f.Periode == 6;
        }
        if (strict != nullptr && *strict != 0)
            return false;
        if (p.Genre == PeriodeTrimestre || p.Genre == PeriodeSemestre) {
            // The stored choice is the Index plus 2, so 3 designates Index 1. With an annual
            // filter, system 1 and choice 3, the second term passes. The signed 64-bit comparison
            // lets choices 0 and 1 become negative and match no period.
            const auto &choix = ParametresCourants().ChoixParNotation;
            return SystemePeriodesCourant < choix.size() &&
                   static_cast<int64_t>(p.Index) == static_cast<int64_t>(choix[SystemePeriodesCourant]) - 2;
        }
        return p.Genre == PeriodeAnnee && PeriodeCourante == 6;
    // In this mode the period record plays no part, so the caller must have placed TableDevoir on
    // the assessment.
    case 3:
        // The date of the current assessment.
        return TableDevoir::Existe() && TableDevoir::Numero() != 0 && TableDevoir::Courant().Date >= f.Debut &&
               TableDevoir::Courant().Date <= f.Fin;
    case 4: {
        // The current assessment-service link names the filter's period.
        if (!TableRelationDevoirService::Existe() || TableRelationDevoirService::Numero() == 0)
            return false;
        const EnregistrementRelationDevoirService &lien = TableRelationDevoirService::Courant();
        return lien.PeriodePrincipale == f.Periode || lien.PeriodeSecondaire == f.Periode;
    }
    default:
        return false;
    }
}

bool PeriodeNumeroDansFiltre(uint32_t periode, uint8_t strict)
{
    // Zero means that a link names no such period, so it is refused even in mode 0, which accepts
    // every record.
    if (periode == 0 || !TablePeriode::Existe())
        return false;
    TablePeriode::GardePosition garde;
    if (!TablePeriode::AllerA(periode))
        return false;
    return PeriodeDansFiltre(&strict);
}

namespace {

// True as soon as one of the assessment's links fits. A null class checks the period alone. A
// class of 0 takes each service's own class, and another value restricts the services to that
// class; both then also require a pupil present on the date.
bool CalculerDevoirDansPeriode(const uint32_t *classe)
{
    const uint32_t devoir = TableDevoir::Numero();
    const TDateTime date = TableDevoir::Courant().Date;
    TableService::GardePosition gardeServices;
    TableRelationDevoirService::GardePosition gardeLiens;
    const std::vector<uint32_t> liens = TableRelationDevoirService::NumerosCle(
        TableRelationDevoirService::IndexDevoirService, 1,
        [devoir](EnregistrementRelationDevoirService &l) { l.Devoir = devoir; });
    return TableRelationDevoirService::ParcourirNumeros(liens, [&] {
        const EnregistrementRelationDevoirService lien = TableRelationDevoirService::Courant();
        if (!TableService::AllerA(lien.Service))
            return false;
        const EnregistrementService service = TableService::Courant();
        if (classe != nullptr && *classe != 0 && service.Classe != *classe)
            return false;
        // The link table must still be on this link here, because mode 4 reads its current record.
        // Either of the link's two periods is enough.
        if (!PeriodeNumeroDansFiltre(lien.PeriodePrincipale, 0) && !PeriodeNumeroDansFiltre(lien.PeriodeSecondaire, 0))
            return false;
        if (classe == nullptr)
            return true;
        // The class has pupils on the assessment's date (in the service's group for a group service).
        const uint32_t laClasse = *classe != 0 ? *classe : service.Classe;
        return service.Groupe != 0 ? ClasseAUnEleveDansGroupe(laClasse, service.Groupe, date, date)
                                   : ClasseAUnEleve(laClasse, date, date);
    });
}

// The answers kept while a guard lives: (assessment, class asked: 0 none,
// 1 a class), the class, the context.
using CleDevoirDansPeriode = std::tuple<uint32_t, uint8_t, uint32_t, ContexteCalcul>;

} // namespace

bool DevoirDansPeriode(const uint32_t *classe)
{
    if (!TableDevoir::Existe() || TableDevoir::Numero() == 0 || !TableRelationDevoirService::Existe())
        return false;
    // Asked for every assessment of every pupil's average: kept across
    // pages, else for the page.
    static CalculsConserves<CleDevoirDansPeriode, bool> conserves;
    static CalculsGardes<CleDevoirDansPeriode, bool> gardes;
    // The second member separates a null pointer from a pointer to 0: both give class 0, but only
    // the latter checks for pupils.
    const CleDevoirDansPeriode cle{TableDevoir::Numero(), classe != nullptr ? 1 : 0, classe != nullptr ? *classe : 0,
                                   ContexteCalculCourant()};
    // The inner cache is consulted only when the outer one has no answer, and the calculation runs
    // only when both lack it.
    return conserves.Obtenir(
        cle, [&] { return gardes.Obtenir(cle, [classe] { return CalculerDevoirDansPeriode(classe); }); });
}

void PeriodeDeDate(uint8_t genre, TDateTime date, uint8_t &genreTrouve, uint8_t &indexTrouve)
{
    const TypeParametresBase &p = ParametresCourants();
    const auto &d = p.TableauDate;
    genreTrouve = genre;
    indexTrouve = 0;
    if (date < p.PremiereDate || date >= p.PremiereDate + JoursLendemainAnnee) {
        // Kind 0 reports a date outside the year. PeriodeCorrespondante then finds no record of
        // the kind it was asked for and fails.
        genreTrouve = 0;
        return;
    }
    if (genre == PeriodeTrimestre)
        indexTrouve = date <= d[0] ? 0 : date <= d[1] ? 1 : 2;
    else if (genre == PeriodeSemestre)
        indexTrouve = date <= d[3] ? 0 : 1;
}

// The period is both input and output: it is read only when no date is given, and changed only on
// success.
bool PeriodeCorrespondante(uint32_t &periode, uint8_t genre, TDateTime date)
{
    if (!TablePeriode::Existe())
        return false;
    TablePeriode::GardePosition garde;
    uint8_t genreCherche = genre;
    uint8_t indexCherche = 0;
    if (date > 0) {
        PeriodeDeDate(genre, date, genreCherche, indexCherche);
    } else {
        TablePeriode::AllerA(periode);
        const EnregistrementPeriode &p = TablePeriode::Courant();
        // Without a date, the period is carried over to the other system: the third term gives the
        // second semester and the first two terms give the first; back again, semester 2 gives
        // term 3 and semester 1 gives term 1.
        if (p.Genre == PeriodeTrimestre && genre == PeriodeSemestre)
            indexCherche = p.Index >= 2 ? 1 : 0;
        else if (p.Genre == PeriodeSemestre && genre == PeriodeTrimestre)
            indexCherche = p.Index == 1 ? 2 : 0;
    }
    const bool trouve = TablePeriode::ChercherPar(TablePeriode::IndexGenreEtIndex, [&](EnregistrementPeriode &p) {
        p.Genre = genreCherche;
        p.Index = indexCherche;
    });
    // A date outside the year searches for kind 0 and may land on an off-cycle record, so the kind
    // found is compared with the one requested.
    if (!trouve || TablePeriode::Courant().Genre != genre)
        return false;
    periode = TablePeriode::Numero();
    return true;
}

void InitialiserDatesPeriodes(bool viaCommandes)
{
    TypeParametresBase &p = ParametresCourants();
    const TDateTime f = p.PremiereDate;
    // From 1 September 2025 this gives 1 December and 2 March as the starts of terms 2 and 3, 31
    // May as the end of term 3, 2 March as the start of semester 2 and 30 August as its end.
    const std::array<TDateTime, NombreTableauDate> dates = {f + 91, f + 182, f + 272, f + 182, f + 363};
    if (!viaCommandes) {
        p.DateNotationDebut = f;
        p.DateNotationFin = f + 363;
        p.TableauDate = dates;
        return;
    }
    ModifierDateNotationDebut(f, false);
    ModifierDateNotationFin(f + 363, false);
    for (uint8_t index = 0; index < NombreTableauDate; ++index)
        ModifierTableauDate(index, dates[index], false);
}

// An empty set resets the choices but leaves the current period, mode and system as they were; the
// filter is refilled in either case.
void InitialiserPeriodeCourante(const EnsembleEntiers &ensemble)
{
    auto &choix = ParametresCourants().ChoixParNotation;
    choix = {0, 2, 2, 1, 0};
    // Going backwards lets the first element decide the current period, while the others still
    // record their system's choice. For {3, 5}, 5 sets choice 2 to 3, then 3 sets choice 1 to 4
    // and leaves period 3 in system 1.
    for (int32_t i = ensemble.Nombre; i >= 1; --i) {
        const uint32_t v = ensemble.Element(i);
        if (v < 2 || v > 6) {
            SystemePeriodesCourant = 1;
            GenrePeriodeCourante = 2;
            PeriodeCourante = 1;
            // A number outside 2 to 6 also drops the choices recorded so far in the loop.
            choix = {0, 2, 2, 1, 0};
        } else if (v <= 3) {
            GenrePeriodeCourante = 2;
            PeriodeCourante = v;
            SystemePeriodesCourant = 1;
            choix[1] = v + 1;
        } else if (v <= 5) {
            GenrePeriodeCourante = 2;
            PeriodeCourante = v;
            SystemePeriodesCourant = 2;
            // Same Index plus 2 coding as for the terms: period 5, the second semester, has Index
            // 1 and is stored as 3.
            choix[2] = v - 2;
        } else {
            GenrePeriodeCourante = 2;
            PeriodeCourante = v;
            SystemePeriodesCourant = 3;
            choix[3] = 1;
        }
    }
    // Has to come last, as the bounds are derived from the values set above.
    BornesPeriodeCourante(FiltrePeriode);
}

TDateTime DebutSemaineAujourdhui()
{
    TDateTime jour = std::floor(HorlogeCourante().Maintenant());
    // DayOfWeek numbering: Sunday 1 ... Saturday 7.
    for (int pas = 0; pas < 7 && static_cast<uint32_t>((JourSemaine(jour) + 1) % 7 + 1) != PremierJourDeLaSemaine;
         ++pas)
        jour -= 1;
    return jour;
}

void SemaineCourante(TDateTime &debut, TDateTime &fin)
{
    const TDateTime r = DebutPremiereSemaine[BaseCourante];
    const TDateTime aujourdhui = std::floor(HorlogeCourante().Maintenant());
    // The timetable's grid of weeks, not the school year's span.
    constexpr TDateTime JoursSemaine = 7, JoursGrille = 52 * JoursSemaine;
    const TDateTime dernierJour = r + JoursGrille - 1;
    // Today is held inside the grid. Before it starts, the first week is given; after it ends, the
    // last one: with a grid from 1 September 2025, 24 to 30 August 2026.
    if (aujourdhui <= dernierJour)
        debut = DateMaximale(r, DebutSemaineAujourdhui());
    else
        debut = r + JoursGrille - JoursSemaine;
    // The cap matters when the grid does not start on the configured weekday, as the last week
    // would then run past the grid's end.
    fin = DateMinimale(dernierJour, debut + JoursSemaine - 1);
}

void BornesAnneeScolaire(TDateTime &debut, TDateTime &fin)
{
    const TDateTime premiere = ParametresCourants().PremiereDate;
    debut = premiere;
    // The last day itself, at midnight, and not the day after it that PeriodeDeDate uses as its
    // exclusive limit.
    fin = premiere + JoursAnneeScolaire;
}

RappelParcours SystemePeriodesClasseEnEnsemble(uint8_t &ensemble)
{
    // The callback writes through a reference, so the caller's variable must outlive it.
    return [&ensemble] {
        constexpr uint8_t BitsEnsemble = 8;
        // The value 8 stands for no current class. Like any system too large for the eight bits,
        // it gives an empty set, while system 2 gives 4.
        const uint8_t systeme =
            TableClasse::Existe() && TableClasse::Numero() != 0 ? TableClasse::Courant().SystemePeriodes : BitsEnsemble;
        ensemble = systeme < BitsEnsemble ? static_cast<uint8_t>(1u << systeme) : 0;
        return false;
    };
}
