/*
 * Computes the averages of pupils, classes and groups, with ranks and extremes, then a pupil's
 * absences and late arrivals between dates. The calculations read the current records of the
 * tables and the global period context, so both must be set before a call. Marks go into two
 * parallel series, one for the raw average and one for the weighted and rounded one; class and
 * group figures are built from pupils' averages, not from marks. Yearly averages rerun the
 * one-period calculation for each period. Results are kept under keys that include the period
 * context, and guards bring back positions and context afterwards.
 */
#include "tables/KelMoyennes.h"

#include "base/KelAbsence.h"
#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelNoteDEleve.h"
#include "base/KelParametre.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/KelRelationEleveService.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "tables/KelCoefficientGeneral.h"
#include "tables/KelEleve.h"
#include "tables/KelPlace.h"
#include "tables/KelRetard.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

constexpr ValeurNote SansValeur = NoteSansValeurFaible; // -1

// The periods a yearly average combines, by period system.
constexpr uint32_t PeriodesTrimestres[] = {1, 2, 3};
constexpr uint32_t PeriodesSemestres[] = {4, 5};
constexpr uint32_t PeriodeAnneeEntiere = 6;
// GenrePeriodeCourante: the whole year shown, one period shown.
constexpr uint8_t GenreAnnee = 1;
constexpr uint8_t GenreUnePeriode = 2;
// SystemePeriodesCourant: terms, semesters.
constexpr uint8_t SystemeTrimestres = 1;
constexpr uint8_t SystemeSemestres = 2;

// The whole period context, the chosen period of the current system
// included, saved for the life of the guard.
class GardeContexteMoyennes {
public:
    // The system is remembered because the destructor must write the choice back to the slot it
    // was read from, even if SystemePeriodesCourant has changed meanwhile.
    GardeContexteMoyennes() : systeme_(SystemePeriodesCourant)
    {
        auto &choix = ParametresCourants().ChoixParNotation;
        // A system number beyond the array has no choice to save; the destructor makes the same
        // test and then writes nothing.
        if (systeme_ < choix.size())
            choix_ = choix[systeme_];
    }
    // The chosen period is put back first, then contexte_ is destroyed and restores the rest,
    // since members are destroyed after this body.
    ~GardeContexteMoyennes()
    {
        auto &choix = ParametresCourants().ChoixParNotation;
        if (systeme_ < choix.size())
            choix[systeme_] = choix_;
    }
    // A copy would restore the context a second time, at the end of another scope.
    GardeContexteMoyennes(const GardeContexteMoyennes &) = delete;
    GardeContexteMoyennes &operator=(const GardeContexteMoyennes &) = delete;

private:
    GardeContextePeriode contexte_;
    uint8_t systeme_;
    uint32_t choix_ = 0;
};

// The chosen period of the current system (ChoixParNotation: its rank in
// the cycle + 2) made the period given when it is one of the system's:
// the assessments of the other system's periods count where that one lies.
void ChoisirPeriodeDuSysteme(uint32_t periode)
{
    // A period outside the current system's list, such as period 6 or a semester under terms,
    // leaves the choice as it is.
    auto &choix = ParametresCourants().ChoixParNotation;
    const auto dans = [periode](const auto &periodes) {
        return std::find(std::begin(periodes), std::end(periodes), periode) != std::end(periodes);
    };
    // Term 3 has rank 2 in its cycle and is stored as 4; period 5, the second semester, has rank 1
    // and is stored as 3. Both formulas give rank + 2.
    if (SystemePeriodesCourant == SystemeTrimestres && dans(PeriodesTrimestres))
        choix[SystemeTrimestres] = periode + 1;
    else if (SystemePeriodesCourant == SystemeSemestres && dans(PeriodesSemestres))
        choix[SystemeSemestres] = periode - 2;
}

// The positions of the tables an average moves.
struct GardePositionsMoyennes {
    // Declared at the start of a calculation, so that the caller finds its current service, pupil,
    // class and period again whichever way the function returns. The link and relation tables are
    // not here: the functions that move them hold their own guard.
    TableService::GardePosition Services;
    TableDevoir::GardePosition Devoirs;
    TableNoteDEleve::GardePosition Notes;
    GardePositionLigne Eleves{FichierEleve};
    TableClasse::GardePosition Classes;
    GardePositionLigne Groupes{FichierGroupe};
    TablePeriode::GardePosition Periodes;
};

// Adds a value already out of twenty, such as an average: no rescaling and no above-ten filter is
// asked. Only the bonus flag varies, and it is set for optional services.
void Ajouter(SerieNotes &serie, ValeurNote note, ValeurNote coefficient, bool bonus = false)
{
    AjouterNoteASerie(note, coefficient, false, bonus, false, NoteVingt, false, serie);
}

// No rounding, and weight one for the highest and lowest notes, whatever the service's settings
// say.
ValeurNote MoyenneBrute(const SerieNotes &serie)
{
    return CalculerMoyenneSerie(serie, false, CoefficientUn, CoefficientUn, ArrondiAucun, NoteVingt);
}

// The highest and lowest notes keep weight one here because their special weights are applied
// earlier, inside a sub-average or by PondererMeilleureEtPireNote.
ValeurNote MoyenneReglee(const SerieNotes &serie, int arrondi)
{
    return CalculerMoyenneSerie(serie, true, CoefficientUn, CoefficientUn, arrondi, NoteVingt);
}

// One record of the sub-average table: the grades of one (subject,
// sub-subject, group, teacher) with the period-service values of the
// service that made it.
struct SousMoyenne {
    // These defaults hold when the service has no relation for the period: marks merged directly
    // into the service's series, weight one, no rounding.
    bool ParSousMatiere = false;
    bool NotesSup10Seulement = false;
    ValeurNote Coefficient = CoefficientUn;
    ValeurNote CoefficientNoteHaute = CoefficientUn;
    ValeurNote CoefficientNoteBasse = CoefficientUn;
    uint8_t Arrondi = ArrondiAucun;
    SerieNotes Notes;
};
using CleSousMoyenne = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>; // subject, sub-subject, group, teacher

// The values of the period-service relation of the current service for the
// period of the bounds (defaults without relation).
void LireRelation(uint32_t service, SousMoyenne &r)
{
    // The search moves the relation table, so its position is guarded. Without a relation the
    // record keeps its defaults.
    TableRelationPeriodeService::GardePosition garde;
    if (!ChercherRelationPeriodeServiceFiltre(service))
        return;
    const EnregistrementRelationPeriodeService &rel = TableRelationPeriodeService::Courant();
    r.ParSousMatiere = rel.MoyenneParSousMatiere != 0;
    r.NotesSup10Seulement = rel.NotesSupA10 != 0;
    r.Coefficient = rel.CoefficientService;
    r.CoefficientNoteHaute = rel.CoefficientNoteHaute;
    r.CoefficientNoteBasse = rel.CoefficientNoteBasse;
    r.Arrondi = rel.Arrondi;
}

// One step of the walk of a service's assessments: the service whose link
// is walked, the link and the assessment, as the walk makes them current.
struct EtapeDevoir {
    uint32_t Service = 0;
    uint32_t Lien = 0;
    uint32_t Devoir = 0;
};
using EtapesDevoirs = std::shared_ptr<const std::vector<EtapeDevoir>>;

// The walk of the current service's assessments without filter, in its
// order. It reads the tables only and is the same for every pupil: kept
// across pages.
EtapesDevoirs EtapesDevoirsDuService()
{
    // BaseCourante is part of the key because record numbers mean nothing outside their own base.
    static CalculsConserves<std::pair<uint32_t, uint32_t>, EtapesDevoirs> conserves;
    return conserves.Obtenir({BaseCourante, TableService::Numero()}, [] {
        // The list is shared and constant once returned, so each pupil's calculation reads the
        // same one without copying it.
        auto etapes = std::make_shared<std::vector<EtapeDevoir>>();
        ParcourirDevoirsService(
            [&] {
                // Only record numbers are kept. The reader goes back to the records and applies
                // the tests on period and pupil itself, which is why the walk can run without
                // filter.
                etapes->push_back(
                    {TableService::Numero(), TableRelationDevoirService::Numero(), TableDevoir::Numero()});
                // False lets the walk go on, so that the whole list is collected; the other
                // collecting callbacks below do the same.
                return false;
            },
            FiltreDevoirs{});
        return EtapesDevoirs(std::move(etapes));
    });
}

// The marks of the current pupil in the assessments of the current service
// that count for the period, added to the record.
void AjouterNotesDuService(uint32_t eleve, uint32_t classe, SousMoyenne &r)
{
    if (!TableService::Existe() || TableService::Numero() == 0 || !TableDevoir::Existe())
        return;
    // The list is that of the current service, so the caller must have moved to the service it
    // wants before calling.
    const EtapesDevoirs etapes = EtapesDevoirsDuService();
    TableService::GardePosition gardeServices;
    TableRelationDevoirService::GardePosition gardeLiens;
    TableDevoir::GardePosition gardeDevoirs;
    for (const EtapeDevoir &etape : *etapes) {
        // The period and class tests below take no assessment number: the three tables must stand
        // on this step as they did in the walk. A step with a record that can't be reached is
        // skipped.
        if (!TableService::AllerA(etape.Service) || !TableRelationDevoirService::AllerA(etape.Lien) ||
            !TableDevoir::AllerA(etape.Devoir))
            continue;
        // Taken as a copy, so the date, coefficient and scale stay those of this assessment
        // whatever the later searches move.
        const EnregistrementDevoir devoir = TableDevoir::Courant();
        // With class 0 the pupil's class on the day of the assessment is used, so a pupil who
        // changed class is judged by the class he was in at that date.
        const uint32_t c = classe != 0 ? classe : ClasseDeLEleveALaDate(devoir.Date);
        if (!DevoirDansPeriode(&c) || !EleveDansClasseDates(c, devoir.Date))
            continue;
        // An assessment without a record for the pupil adds nothing to the series, not even a note
        // without value.
        if (!ChercherNoteDEleve(etape.Devoir, eleve))
            continue;
        // An optional assessment is passed either as optional (variant 0) or as a bonus (other
        // variants), never both. The mark goes in with its own scale, and the series decides with
        // the record's above-ten setting.
        AjouterNoteASerie(TableNoteDEleve::Courant().Valeur, devoir.Coefficient,
                          devoir.Facultatif != 0 && devoir.VarianteFacultatif == 0,
                          devoir.Facultatif != 0 && devoir.VarianteFacultatif != 0, r.NotesSup10Seulement,
                          devoir.Bareme, devoir.RamenerSur20 != 0, r.Notes);
    }
}

// The services an average gathers: the service, its sub-services when
// asked, the services attached to it (each with its sub-services when
// asked), ascending.
std::set<uint32_t> ServicesAReunir(uint32_t service, bool avecSousServices, bool avecRattaches)
{
    // The service itself is in the set from the start, even if its record can't be reached. A set
    // also makes a service met by two paths, as sub-service and as attached service, count once.
    std::set<uint32_t> services{service};
    // Works on the current service, so each call must follow a successful AllerA.
    const auto ajouterSousServices = [&] {
        if (avecSousServices)
            ParcourirSousServicesFiltre(
                [&] {
                    services.insert(TableService::Numero());
                    return false;
                },
                false, FiltrePeriode);
    };
    TableService::GardePosition garde;
    if (!TableService::AllerA(service))
        return services;
    ajouterSousServices();
    if (avecRattaches) {
        // The attached services are listed before their sub-services are walked: moving the
        // current service inside the first walk would disturb it.
        std::vector<uint32_t> rattaches;
        ParcourirServicesRattaches([&] {
            rattaches.push_back(TableService::Numero());
            return false;
        });
        for (uint32_t r : rattaches) {
            services.insert(r);
            if (TableService::AllerA(r))
                ajouterSousServices();
        }
    }
    return services;
}

// The current pupil's average in the service for the period (yearly when
// the whole year is shown), as the class averages and extremes take it.
void MoyenneEleveDansService(uint32_t service, uint32_t classe, bool avecSousServices, bool avecRattaches,
                             ValeurNote &brute, ValeurNote &moyenne)
{
    // For the whole year the two flags have no effect: the yearly calculation takes sub-services
    // and attached services in every period.
    if (GenrePeriodeCourante == GenreAnnee)
        CalculerMoyenneAnnuelleEleveService(service, 0, classe, nullptr, brute, moyenne);
    else
        CalculerMoyenneEleveService(service, 0, classe, avecSousServices, avecRattaches, brute, moyenne);
}

// Answers 0, not optional, when the service can't be reached, and leaves the current service where
// it was.
uint8_t FacultatifDuService(uint32_t service)
{
    TableService::GardePosition garde;
    return TableService::AllerA(service) ? ServiceFacultatif() : 0;
}

// The averages take their pupil from the current record, so this comes before each pupil's
// calculation. False when the table is absent or the record can't be reached.
bool AllerAEleve(uint32_t eleve)
{
    TableIndexee eleves = TableDeLigne(FichierEleve);
    return eleves != nullptr && AllerAEnregistrement(eleves, eleve).Reussi;
}

// The pupils (record numbers, ascending) of a walk.
template <typename Parcours>
std::vector<uint32_t> ElevesDe(Parcours parcourir)
{
    // A pupil met several times in the walk counts once, and the ascending order of the set is
    // what FiguresDesEleves::Rang needs for its binary search.
    std::set<uint32_t> eleves;
    parcourir([&] {
        eleves.insert(EleveCourant());
        return false;
    });
    return {eleves.begin(), eleves.end()};
}

// The figures of a class or a group: its raw average and average, the
// series of its pupils' averages and each pupil's average (by pupil,
// ascending), from which any pupil's rank is read.
struct FiguresDesEleves {
    ValeurNote Brute = SansValeur;
    ValeurNote Moyenne = SansValeur;
    SerieNotes Serie;
    std::vector<std::pair<uint32_t, ValeurNote>> MoyenneDe;

    // The pupil's rank in the series (0: none asked, not counted, or no valid average).
    uint32_t Rang(uint32_t eleve) const
    {
        if (eleve == 0)
            return 0;
        // Only the pupil numbers are compared; the value in the searched pair is a filler.
        // MoyenneDe must therefore stay sorted by pupil.
        const auto trouve = std::lower_bound(MoyenneDe.begin(), MoyenneDe.end(), std::pair{eleve, ValeurNote{}},
                                             [](const auto &a, const auto &b) { return a.first < b.first; });
        // lower_bound gives the first pupil not below the one sought, so the number is checked
        // again. A pupil listed without a valid average has no rank.
        if (trouve == MoyenneDe.end() || trouve->first != eleve || !EstNoteValide(trouve->second))
            return 0;
        return RangNoteDansSerie(trouve->second, NoteVingt, Serie);
    }
};

// The class or group figures in the service over the pupils given
// (ascending), each with its class.
FiguresDesEleves FiguresDansService(uint32_t service, const std::vector<std::pair<uint32_t, uint32_t>> &eleves,
                                    bool avecSousServices, bool avecRattaches)
{
    FiguresDesEleves f;
    // In an optional service each pupil's average enters the class series as a bonus.
    const bool facultatif = FacultatifDuService(service) != 0;
    SerieNotes p;
    for (const auto &[eleve, classe] : eleves) {
        // A pupil whose record can't be reached is left out of the series and of the ranks alike.
        if (!AllerAEleve(eleve))
            continue;
        ValeurNote b = SansValeur, m = SansValeur;
        MoyenneEleveDansService(service, classe, avecSousServices, avecRattaches, b, m);
        Ajouter(p, b, CoefficientUn, facultatif);
        Ajouter(f.Serie, m, CoefficientUn, facultatif);
        // Kept even when the average is -1; Rang sorts that case out.
        f.MoyenneDe.emplace_back(eleve, m);
    }
    uint8_t arrondi = ArrondiAucun;
    // The pupils' calculations may leave another service current, and the rounding is read from
    // the current one. If the service can't be reached, nothing is rounded.
    if (TableService::AllerA(service))
        arrondi = ArrondiMoyenneClasseRelationPeriodeService();
    f.Brute = MoyenneBrute(p);
    f.Moyenne = MoyenneReglee(f.Serie, arrondi);
    return f;
}

// The yearly averages: `periode` computes one period's raw average and
// average (the context set for it); `rearrondi` the rounding applied again
// to a period's average (none: -1).
template <typename MoyennePeriode, typename ArrondiPeriode>
void MoyenneAnnuelle(uint32_t classe, SerieNotes *serie, uint8_t arrondiAnnuel, MoyennePeriode periode,
                     ArrondiPeriode rearrondi, ValeurNote &brute, ValeurNote &moyenne)
{
    SerieNotes p, q;
    {
        // The guards live in this inner block only, so the caller's context is back before the
        // final averages are made.
        GardeContexteMoyennes contexte;
        TablePeriode::GardePosition gardePeriodes;
        GenrePeriodeCourante = GenreUnePeriode;
        std::vector<uint32_t> periodes;
        // Terms give periods 1, 2 and 3, semesters 4 and 5; another system falls back on period 6
        // alone.
        const uint8_t systeme = SystemePeriodesCourant;
        if (systeme == SystemeTrimestres)
            periodes.assign(std::begin(PeriodesTrimestres), std::end(PeriodesTrimestres));
        else if (systeme == SystemeSemestres)
            periodes.assign(std::begin(PeriodesSemestres), std::end(PeriodesSemestres));
        else
            periodes.push_back(PeriodeAnneeEntiere);
        // With a single period the loop computes the year as one stretch, with weight one, instead
        // of combining periods.
        const bool anneeSeule = periodes.size() == 1;
        for (uint32_t per : periodes) {
            PeriodeCourante = per;
            if (anneeSeule)
                GenrePeriodeCourante = GenreAnnee;
            else
                ChoisirPeriodeDuSysteme(per);
            // The bounds are worked out from the context, so this must come after the period, its
            // kind and the chosen period are set.
            BornesPeriodeCourante(FiltrePeriode);
            // Set after the bounds, which would otherwise overwrite it.
            if (anneeSeule)
                FiltrePeriode.Periode = PeriodeAnneeEntiere;
            ValeurNote b = SansValeur, m = SansValeur;
            periode(b, m);
            // Rounding again touches only the average, before it enters its series; the raw value
            // stays as computed. A negative answer means no rounding, since 0 and above are passed
            // on as rounding modes.
            const int arrondi = rearrondi(per);
            if (arrondi >= 0)
                ArrondirNote(m, arrondi);
            // The periods weigh as the class's relation says; without a class there is no relation
            // to read, and they count equally.
            const ValeurNote poids =
                anneeSeule || classe == 0 ? CoefficientUn : CoefficientRelationPeriodeClasse(classe, per);
            Ajouter(p, b, poids);
            Ajouter(q, m, poids);
        }
    }
    brute = MoyenneBrute(p);
    moyenne = MoyenneReglee(q, arrondiAnnuel);
    // The caller's series is emptied before it receives the periods' averages, so nothing of an
    // earlier call remains in it.
    if (serie != nullptr) {
        LibererSerieNotes(*serie);
        CopierSerieNotes(q, *serie);
    }
}

} // namespace

namespace {

void CalculerMoyenneEleveServiceSansGarde(uint32_t service, uint32_t professeur, uint32_t classe, bool avecSousServices,
                                          bool avecRattaches, ValeurNote &brute, ValeurNote &moyenne)
{
    // Set before the tests, so every early return answers -1 for both values.
    brute = SansValeur;
    moyenne = SansValeur;
    const uint32_t eleve = EleveCourant();
    // Copied once, so each service below is tested against the same dates.
    const BornesDePeriode bornes = FiltrePeriode;
    if (eleve == 0 || !TableService::Existe() || !EleveSuitService(service, classe, bornes.Debut, bornes.Fin))
        return;
    GardePositionsMoyennes positions;
    if (!TableService::AllerA(service))
        return;
    // Copied because the loop below moves the current service, while the kind of the main one is
    // needed at the end.
    const EnregistrementService s = TableService::Courant();
    // Read here, while the service asked for is still current.
    const uint8_t arrondi = ArrondiRelationPeriodeService();
    SousMoyenne relationPrincipale;
    LireRelation(service, relationPrincipale);

    // The sub-average table: one record per (subject, sub-subject, group,
    // teacher), in the order they appear.
    std::vector<SousMoyenne> table;
    std::map<CleSousMoyenne, size_t> index;
    for (uint32_t x : ServicesAReunir(service, avecSousServices, avecRattaches)) {
        if (!TableService::AllerA(x))
            continue;
        const EnregistrementService sx = TableService::Courant();
        // Professor 0 means no filter; otherwise only the services of that teacher feed the
        // average.
        if (professeur != 0 && sx.Professeur != professeur)
            continue;
        const bool deMatiere = sx.ServiceMatiere == ServiceDeMatiere;
        // A subject service is filed under its own subject with sub-subject 0, another under its
        // parent subject with its own as sub-subject. With group 0 and teacher 3, subject 12 gives
        // (12, 0, 0, 3), and a sub-service of subject 15 for which NumeroMatiereService() answers
        // 12 gives (12, 15, 0, 3).
        const CleSousMoyenne cle{deMatiere ? sx.Matiere : NumeroMatiereService(), deMatiere ? 0 : sx.Matiere,
                                 sx.Groupe, sx.Professeur};
        // The map holds places in the vector, not addresses, because the vector may move its
        // records as it grows. Each new key takes the next free place.
        auto [it, nouveau] = index.try_emplace(cle, table.size());
        if (nouveau) {
            table.emplace_back();
            // The settings come from the first service that makes the record; later services with
            // the same key only add marks to it.
            LireRelation(x, table.back());
        }
        SousMoyenne &r = table[it->second];
        if (EleveSuitService(x, classe, bornes.Debut, bornes.Fin)) {
            // The test just made may have moved the current service, and AjouterNotesDuService
            // reads the assessments of the current one.
            TableService::AllerA(x);
            AjouterNotesDuService(eleve, classe, r);
        } else {
            // The record still exists for a service the pupil doesn't follow, but gains only a
            // note without value.
            Ajouter(r.Notes, SansValeur, CoefficientUn);
        }
    }

    SerieNotes p, q;
    for (SousMoyenne &r : table) {
        // By sub-subject, a record counts as one average; otherwise its marks join the series one
        // by one. With marks 10, 14 and 18 in one record and 6 in another, all weights one and no
        // rounding, the first way gives (14 + 6) / 2 = 10, the second 48 / 4 = 12.
        if (r.ParSousMatiere) {
            const ValeurNote b = MoyenneBrute(r.Notes);
            const ValeurNote m = CalculerMoyenneSerie(r.Notes, true, r.CoefficientNoteHaute, r.CoefficientNoteBasse,
                                                      r.Arrondi, NoteVingt);
            // The coefficient of the sub-service weighs only in the second series; in the raw one
            // each sub-average counts the same.
            Ajouter(p, b, CoefficientUn);
            Ajouter(q, m, r.Coefficient);
        } else {
            FiltrerSerieNotes(r.Notes, p, true, false, false, false, false);
            FiltrerSerieNotes(r.Notes, q, true, false, false, false, false);
        }
    }
    // Applies the special weights of the best and worst marks to the whole series. When the main
    // relation averages by sub-subject they were already used inside its sub-average, and doing it
    // here would weigh the sub-averages too.
    if (s.ServiceMatiere == ServiceDeMatiere && !relationPrincipale.ParSousMatiere)
        PondererMeilleureEtPireNote(q, relationPrincipale.CoefficientNoteHaute, relationPrincipale.CoefficientNoteBasse);
    brute = MoyenneBrute(p);
    moyenne = MoyenneReglee(q, arrondi);
    // The bonus call takes only the period, so the service must be made current again first. The
    // bonus comes after the rounding and changes the average alone, not the raw value.
    TableService::AllerA(service);
    moyenne = AppliquerNoteSignee(moyenne, BonusEleveServicePeriode(PeriodeCourante));
}

void CalculerMoyenneGeneraleEleveSansGarde(uint32_t professeur, uint32_t classe, ValeurNote &brute,
                                           ValeurNote &moyenne)
{
    brute = SansValeur;
    moyenne = SansValeur;
    const uint32_t eleve = EleveCourant();
    if (eleve == 0 || !TableService::Existe())
        return;
    GardePositionsMoyennes positions;
    const BornesDePeriode bornes = FiltrePeriode;
    EnsembleEntiers collectes;
    InitialiserEnsemble(collectes);
    // Collects the main services the pupil follows within the bounds. They are gathered first and
    // computed later, because the calculations below move the service table.
    ParcourirServicesDeLEleve(CollecterServicePrincipalDeClasse(collectes, classe), bornes.Debut, bornes.Fin);
    std::vector<uint32_t> services;
    // The set counts its elements from 1 to Nombre.
    for (int32_t i = 1; i <= collectes.Nombre; ++i)
        services.push_back(collectes.Element(i));
    // The numbers are already copied into the vector, so the set can be released here.
    LibererEnsemble(collectes);
    // Ascending order makes the series independent of the order of the walk.
    std::sort(services.begin(), services.end());

    uint32_t jeu = 0;
    if (TableEleve::Existe() && TableEleve::AllerA(eleve))
        jeu = TableEleve::Courant().JeuCoefficient;
    SerieNotes p, q;
    for (uint32_t x : services) {
        // Only subject services count here: sub-services already enter through their subject's own
        // average, and would otherwise count twice.
        if (!TableService::AllerA(x) || TableService::Courant().ServiceMatiere != ServiceDeMatiere)
            continue;
        const bool facultatif = ServiceFacultatif() != 0;
        ValeurNote b = SansValeur, m = SansValeur;
        // The service calculations take the pupil from the current record, so he is made current
        // before each of them.
        AllerAEleve(eleve);
        if (GenrePeriodeCourante == GenreAnnee)
            CalculerMoyenneAnnuelleEleveService(x, professeur, classe, nullptr, b, m);
        else
            CalculerMoyenneEleveService(x, professeur, classe, true, true, b, m);
        ValeurNote coefficient = CoefficientUn;
        // The coefficient is searched without a service number, so the service must be current.
        // Without a coefficient for the pupil's set, the subject weighs one.
        TableService::AllerA(x);
        {
            TableCoefficientGeneral::GardePosition garde;
            if (TableCoefficientGeneral::Existe() && ChercherCoefficientGeneralDeService(0, jeu))
                coefficient = TableCoefficientGeneral::Courant().Coefficient;
        }
        // The raw average ignores the coefficients. For two ordinary subjects at 10 with
        // coefficient 3 and 16 with coefficient 1, it is 13, while the other is (30 + 16) / 4 =
        // 11.5 before rounding.
        Ajouter(p, b, CoefficientUn, facultatif);
        Ajouter(q, m, coefficient, facultatif);
    }
    brute = MoyenneBrute(p);
    moyenne = MoyenneReglee(q, ArrondiRelationPeriodeClasse(classe, bornes.Periode));
}

} // namespace

// A pupil's averages are asked again and again, in one page (his own line,
// then each class average, extreme and rank that counts him) and from page
// to page (his classmates' report cards): each is computed once for the
// contents of the tables (kept across pages), or once for the page.
using MoyennesCalculees = std::pair<ValeurNote, ValeurNote>;

void CalculerMoyenneEleveService(uint32_t service, uint32_t professeur, uint32_t classe, bool avecSousServices,
                                 bool avecRattaches, ValeurNote &brute, ValeurNote &moyenne)
{
    using Cle = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, bool, bool, ContexteCalcul>;
    static CalculsConserves<Cle, MoyennesCalculees> conserves;
    static CalculsGardes<Cle, MoyennesCalculees> gardes;
    // The pupil and the period context are not parameters but change the result, so they must be
    // in the key; anything new that the calculation reads from global state belongs there too.
    const Cle cle{EleveCourant(), service, professeur, classe, avecSousServices, avecRattaches,
                  ContexteCalculCourant()};
    // The kept store is asked first, then the one for the page, and the calculation runs only when
    // neither has the key. The pair starts at -1, as the calculation itself does.
    std::tie(brute, moyenne) = conserves.Obtenir(cle, [&] {
        return gardes.Obtenir(cle, [&] {
            MoyennesCalculees m{SansValeur, SansValeur};
            CalculerMoyenneEleveServiceSansGarde(service, professeur, classe, avecSousServices, avecRattaches,
                                                 m.first, m.second);
            return m;
        });
    });
}

void CalculerMoyenneGeneraleEleve(uint32_t professeur, uint32_t classe, ValeurNote &brute, ValeurNote &moyenne)
{
    using Cle = std::tuple<uint32_t, uint32_t, uint32_t, ContexteCalcul>;
    static CalculsConserves<Cle, MoyennesCalculees> conserves;
    static CalculsGardes<Cle, MoyennesCalculees> gardes;
    // No service in this key: the calculation finds the pupil's services itself.
    const Cle cle{EleveCourant(), professeur, classe, ContexteCalculCourant()};
    std::tie(brute, moyenne) = conserves.Obtenir(cle, [&] {
        return gardes.Obtenir(cle, [&] {
            MoyennesCalculees m{SansValeur, SansValeur};
            CalculerMoyenneGeneraleEleveSansGarde(professeur, classe, m.first, m.second);
            return m;
        });
    });
}

void CalculerMoyenneClasseService(uint32_t service, uint32_t eleveRang, bool avecSousServices, bool avecRattaches,
                                  ValeurNote &brute, ValeurNote &moyenne, uint32_t &rang)
{
    brute = SansValeur;
    moyenne = SansValeur;
    rang = 0;
    // The class is the current one, not a parameter; without it all three results keep their empty
    // values.
    if (!TableClasse::Existe() || TableClasse::Numero() == 0)
        return;
    const uint32_t classe = TableClasse::Numero();
    using Cle = std::tuple<uint32_t, uint32_t, bool, bool, ContexteCalcul>;
    static CalculsConserves<Cle, FiguresDesEleves> conserves;
    // The pupil whose rank is asked is not in the key: the figures hold every pupil's average, so
    // one calculation serves the whole class.
    const FiguresDesEleves f =
        conserves.Obtenir({classe, service, avecSousServices, avecRattaches, ContexteCalculCourant()}, [&] {
            GardePositionsMoyennes positions;
            std::vector<std::pair<uint32_t, uint32_t>> eleves;
            // The pupils who were in the class during the period, each averaged as a pupil of this
            // class.
            for (uint32_t e : ElevesDe([&](const RappelParcours &r) {
                     return ParcourirElevesDeLaClasse(r, false, FiltrePeriode.Debut, FiltrePeriode.Fin);
                 }))
                eleves.emplace_back(e, classe);
            return FiguresDansService(service, eleves, avecSousServices, avecRattaches);
        });
    brute = f.Brute;
    moyenne = f.Moyenne;
    rang = f.Rang(eleveRang);
}

void CalculerMoyenneGroupeService(uint32_t service, uint32_t eleveRang, bool avecSousServices, bool avecRattaches,
                                  ValeurNote &brute, ValeurNote &moyenne, uint32_t &rang)
{
    brute = SansValeur;
    moyenne = SansValeur;
    rang = 0;
    // Here the current group plays the part of the class. The table is reached by its file number
    // and may be absent.
    TableIndexee groupes = TableDeLigne(FichierGroupe);
    if (groupes == nullptr || NumeroEnregistrementCourant(groupes) == 0)
        return;
    const uint32_t groupe = NumeroEnregistrementCourant(groupes);
    using Cle = std::tuple<uint32_t, uint32_t, bool, bool, ContexteCalcul>;
    static CalculsConserves<Cle, FiguresDesEleves> conserves;
    const FiguresDesEleves f =
        conserves.Obtenir({groupe, service, avecSousServices, avecRattaches, ContexteCalculCourant()}, [&] {
            GardePositionsMoyennes positions;
            std::vector<std::pair<uint32_t, uint32_t>> eleves;
            // A group can mix classes, so each pupil is taken with the class he has at the end of
            // the period.
            for (uint32_t e : ElevesDe([&](const RappelParcours &r) {
                     return ParcourirElevesDuGroupe(r, false, FiltrePeriode.Debut, FiltrePeriode.Fin);
                 }))
                eleves.emplace_back(e, ClasseDeLEleveNumeroAUneDate(e, FiltrePeriode.Fin));
            return FiguresDansService(service, eleves, avecSousServices, avecRattaches);
        });
    brute = f.Brute;
    moyenne = f.Moyenne;
    // Pupil 0 gives rank 0, for callers who want only the averages.
    rang = f.Rang(eleveRang);
}

void CalculerMoyenneGeneraleClasse(uint32_t professeur, uint32_t eleveRang, ValeurNote &brute, ValeurNote &moyenne,
                                   uint32_t &rang)
{
    brute = SansValeur;
    moyenne = SansValeur;
    rang = 0;
    if (!TableClasse::Existe() || TableClasse::Numero() == 0)
        return;
    const uint32_t classe = TableClasse::Numero();
    using Cle = std::tuple<uint32_t, uint32_t, ContexteCalcul>;
    static CalculsConserves<Cle, FiguresDesEleves> conserves;
    const FiguresDesEleves f = conserves.Obtenir({classe, professeur, ContexteCalculCourant()}, [&] {
        GardePositionsMoyennes positions;
        FiguresDesEleves figures;
        SerieNotes p;
        // Goes through the class once and computes each pupil's general average, which has its own
        // store, so averages already asked for a report are not computed again.
        for (uint32_t e : ElevesDe([&](const RappelParcours &r) {
                 return ParcourirElevesDeLaClasse(r, false, FiltrePeriode.Debut, FiltrePeriode.Fin);
             })) {
            if (!AllerAEleve(e))
                continue;
            ValeurNote b = SansValeur, m = SansValeur;
            CalculerMoyenneGeneraleEleve(professeur, classe, b, m);
            // No bonus flag here: optional services were already dealt with inside each pupil's
            // general average.
            Ajouter(p, b, CoefficientUn);
            Ajouter(figures.Serie, m, CoefficientUn);
            figures.MoyenneDe.emplace_back(e, m);
        }
        figures.Brute = MoyenneBrute(p);
        // The class's general average is not rounded, unlike its average in one service. It
        // differs from the raw one only by the series it reads.
        figures.Moyenne =
            CalculerMoyenneSerie(figures.Serie, false, CoefficientUn, CoefficientUn, ArrondiAucun, NoteVingt);
        return figures;
    });
    brute = f.Brute;
    moyenne = f.Moyenne;
    rang = f.Rang(eleveRang);
}

void CalculerMoyennesExtremesService(uint32_t classe, bool avecSousServices, bool avecRattaches,
                                     ValeurNote &basseBrute, ValeurNote &hauteBrute, ValeurNote &basse,
                                     ValeurNote &haute)
{
    basseBrute = hauteBrute = basse = haute = SansValeur;
    if (!TableService::Existe() || TableService::Numero() == 0)
        return;
    const uint32_t service = TableService::Numero();
    using Cle = std::tuple<uint32_t, uint32_t, bool, bool, ContexteCalcul>;
    using Extremes = std::array<ValeurNote, 4>; // lowest and highest raw, lowest and highest
    static CalculsConserves<Cle, Extremes> conserves;
    const Extremes x =
        conserves.Obtenir({service, classe, avecSousServices, avecRattaches, ContexteCalculCourant()}, [&] {
            GardePositionsMoyennes positions;
            // Read before the pupils are walked, while the service asked for is certainly current.
            const bool facultatif = ServiceFacultatif() != 0;
            // These are the pupils of the service in the period, who may come from several
            // classes.
            const std::vector<uint32_t> eleves =
                ElevesDe([&](const RappelParcours &r) { return ParcourirElevesDuService(r, FiltrePeriode); });
            SerieNotes p, q;
            for (uint32_t e : eleves) {
                if (!AllerAEleve(e))
                    continue;
                ValeurNote b = SansValeur, m = SansValeur;
                MoyenneEleveDansService(service, classe, avecSousServices, avecRattaches, b, m);
                // The series are read for their lowest and highest value, never averaged, so the
                // coefficient is 0.
                AjouterNoteASerie(b, 0, false, facultatif, false, NoteVingt, false, p);
                AjouterNoteASerie(m, 0, false, facultatif, false, NoteVingt, false, q);
            }
            // A highest average of 0.00 is a value; only a series without a
            // valid average answers -1.
            const auto plusHaute = [](const SerieNotes &serie) {
                const bool uneValeur = serie.NombreNormales + serie.NombreOptionnelles + serie.NombreBonus > 0;
                return uneValeur ? NoteMaximaleSerie(serie) : SansValeur;
            };
            // The order must match the four assignments at the end of the function.
            return Extremes{NoteMinimaleSerie(p), plusHaute(p), NoteMinimaleSerie(q), plusHaute(q)};
        });
    basseBrute = x[0];
    hauteBrute = x[1];
    basse = x[2];
    haute = x[3];
}

void CalculerMoyenneAnnuelleEleveService(uint32_t service, uint32_t professeur, uint32_t classe, SerieNotes *serie,
                                         ValeurNote &brute, ValeurNote &moyenne)
{
    // The number is kept because the calculation for one period may leave another pupil current;
    // each period starts by going back to this one.
    const uint32_t eleve = EleveCourant();
    // The yearly rounding is read before the context changes. The periods' averages come already
    // rounded by the service's setting, so the -1 asks for no second rounding.
    MoyenneAnnuelle(
        classe, serie, ArrondiAnnuelRelationPeriodeService(service),
        [&](ValeurNote &b, ValeurNote &m) {
            AllerAEleve(eleve);
            CalculerMoyenneEleveService(service, professeur, classe, true, true, b, m);
        },
        [](uint32_t) { return -1; }, brute, moyenne);
}

void CalculerMoyenneAnnuelleGeneraleEleve(uint32_t professeur, uint32_t classe, SerieNotes *serie, ValeurNote &brute,
                                          ValeurNote &moyenne)
{
    const uint32_t eleve = EleveCourant();
    // Period 0 asks for the class's rounding of the year, while each period's average is rounded
    // again with that period's own setting. MoyenneAnnuelle switches to a single period, so each
    // subject is then averaged over that period, not over the year.
    MoyenneAnnuelle(
        classe, serie, ArrondiRelationPeriodeClasse(classe, 0),
        [&](ValeurNote &b, ValeurNote &m) {
            AllerAEleve(eleve);
            CalculerMoyenneGeneraleEleve(professeur, classe, b, m);
        },
        [classe](uint32_t periode) { return static_cast<int>(ArrondiRelationPeriodeClasse(classe, periode)); },
        brute, moyenne);
}

void CalculerMoyenneEleveServicePeriode(uint32_t service, uint32_t professeur, uint32_t classe, uint32_t periode,
                                        uint8_t genrePeriode, ValeurNote &brute, ValeurNote &moyenne)
{
    // The guard must come first: the lines below overwrite the global context, which has to be the
    // caller's again on return.
    GardeContexteMoyennes contexte;
    PeriodeCourante = periode;
    // The kind of period is the caller's choice and enters the key through the context, but the
    // service average is computed over the bounds in either case.
    GenrePeriodeCourante = genrePeriode;
    ChoisirPeriodeDuSysteme(periode);
    BornesPeriodeCourante(FiltrePeriode);
    CalculerMoyenneEleveService(service, professeur, classe, true, true, brute, moyenne);
}

void CalculerMoyenneGeneraleElevePeriode(uint32_t professeur, uint32_t classe, uint32_t periode, ValeurNote &brute,
                                         ValeurNote &moyenne)
{
    GardeContexteMoyennes contexte;
    PeriodeCourante = periode;
    // Forced to one period: with the whole year shown, the general average would take each
    // subject's yearly average instead.
    GenrePeriodeCourante = GenreUnePeriode;
    ChoisirPeriodeDuSysteme(periode);
    BornesPeriodeCourante(FiltrePeriode);
    CalculerMoyenneGeneraleEleve(professeur, classe, brute, moyenne);
}

void CalculerMoyenneClasseServicePeriode(uint32_t service, uint32_t periode, ValeurNote &brute, ValeurNote &moyenne)
{
    GardeContexteMoyennes contexte;
    PeriodeCourante = periode;
    ChoisirPeriodeDuSysteme(periode);
    BornesPeriodeCourante(FiltrePeriode);
    // The rank is required by the call but not wanted here; pupil 0 makes it 0. The class averaged
    // is the current one.
    uint32_t rang = 0;
    CalculerMoyenneClasseService(service, 0, true, true, brute, moyenne, rang);
}

void CalculerMoyenneGeneraleClassePeriode(uint32_t professeur, uint32_t periode, ValeurNote &brute,
                                          ValeurNote &moyenne)
{
    GardeContexteMoyennes contexte;
    PeriodeCourante = periode;
    ChoisirPeriodeDuSysteme(periode);
    BornesPeriodeCourante(FiltrePeriode);
    uint32_t rang = 0;
    // Also works on the current class, with the bounds of the period set just above.
    CalculerMoyenneGeneraleClasse(professeur, 0, brute, moyenne, rang);
}

namespace {

// The places of the dates: from the first place of the first day to the
// last place of the last day. False when no place lies between them.
bool PlacesEntreDates(TDateTime debut, TDateTime fin, uint32_t &du, uint32_t &au)
{
    // The last place is the one before the first place of the next day. If the first day starts at
    // 40 and the day after the last starts at 60, the range is 40 to 59.
    const int64_t premiere = PlaceDeDate(debut);
    // The subtraction is done in 64 signed bits, so a next day starting at place 0 gives -1, which
    // the test below refuses, rather than a huge unsigned number.
    const int64_t derniere = static_cast<int64_t>(PlaceDeDate(fin + 1)) - 1;
    if (derniere < 0 || derniere < premiere)
        return false;
    // A start before the first place is brought up to 0. The two results are written only when the
    // answer is true.
    du = static_cast<uint32_t>(std::max<int64_t>(premiere, 0));
    au = static_cast<uint32_t>(derniere);
    return true;
}

} // namespace

float DureeAbsencesDeLEleveEntreDates(bool recevablesSeulement, TDateTime debut, TDateTime fin)
{
    uint32_t du = 0, au = 0;
    // Dates that cover no place count as no absence.
    if (!PlacesEntreDates(debut, fin, du, au))
        return 0;
    // The first mask narrows the count to absences with the flag raised when only admissible ones
    // are asked; the second lets everything through.
    return static_cast<float>(
        DemiJourneesAbsencesEleve(du, au, recevablesSeulement ? MasqueDrapeauLeve : MasqueTous, MasqueTous, nullptr));
}

// Late arrivals are counted by date directly, without going through places.
uint32_t NombreRetardsDeLEleveEntreDates(TDateTime debut, TDateTime fin) { return CompterRetardsEleve(debut, fin); }

uint32_t NombreAbsencesDeLEleveEntreDates(TDateTime debut, TDateTime fin)
{
    uint32_t du = 0, au = 0;
    // Counts absences, not half-days, over the same range of places as the duration above.
    return PlacesEntreDates(debut, fin, du, au) ? NombreAbsencesEleveEntrePlaces(du, au) : 0;
}
