#include "tables/KelDispense.h"

#include "base/KelParametre.h"
#include "tables/KelCours.h"
#include "tables/KelEleve.h"
#include "tables/KelPlace.h"

#include <algorithm>
#include <cmath>

namespace {

using Table = TableDispense;
using E = EnregistrementDispense;

// Lessons of weeks above this one do not take place.
constexpr uint32_t DerniereSemaineCours = 55;

// The place of a moment: the first place of its day when it has no time of day.
int64_t PlaceDuMoment(TDateTime moment)
{
    return moment == std::trunc(moment) ? PlaceDeDate(moment) : PlaceDeDateHeure(moment);
}

// The open places of its week before a place: its open place, or on a
// closed weekday the open place where the next open day begins (every open
// place of the week when none follows).
uint32_t PlacesOuvertesAvant(uint32_t place)
{
    const TypeGrilleHoraire &g = ParametresCourants().Grille;
    uint32_t semaine = 0;
    bool ouverte = false;
    const int32_t dansSemaine = DecomposerPlaceEnSemaine(place, semaine, ouverte);
    if (ouverte)
        return static_cast<uint32_t>(dansSemaine);
    for (uint32_t debutJour = (place % g.PlacesParSemaineComplete / g.PlacesParJour + 1) * g.PlacesParJour;
         debutJour < g.PlacesParSemaineComplete; debutJour += g.PlacesParJour) {
        const int32_t suivante = PlaceOuvreeDePlace(debutJour, ouverte);
        if (ouverte)
            return static_cast<uint32_t>(suivante);
    }
    return NombreJoursOuvres() * g.PlacesParJour;
}

// The places of the current lesson that the current exemption covers over
// [debut, fin[ (places), added to the totals.
void CompterCours(const E &dispense, int64_t debut, int64_t fin, TotauxDispenses &totaux)
{
    const TypeGrilleHoraire &g = ParametresCourants().Grille;
    const EnregistrementCours &cours = TableCours::Courant();
    const uint32_t parSemaine = g.PlacesParSemaineComplete;
    if (cours.Matiere != dispense.Matiere || parSemaine == 0 || g.PlacesParJour == 0 || fin < 0)
        return;
    const uint32_t premiere = static_cast<uint32_t>(std::max<int64_t>(debut, 0));
    const uint32_t derniere = static_cast<uint32_t>(fin);
    const uint32_t semaineDebut = premiere / parSemaine + 1, semaineFin = derniere / parSemaine + 1;
    for (uint32_t semaine = semaineDebut; semaine <= semaineFin && semaine <= DerniereSemaineCours; ++semaine) {
        if (!SemaineDans(cours.Domaine, static_cast<int>(semaine)) ||
            !EstPlaceOuvree(ComposerPlaceDeSemaine(cours.Place, semaine)))
            continue;
        const uint64_t bas = semaine == semaineDebut ? PlacesOuvertesAvant(premiere) : 0;
        const uint64_t haut = semaine == semaineFin ? PlacesOuvertesAvant(derniere) : parSemaine;
        const uint64_t de = std::max<uint64_t>(cours.Place, bas);
        const uint64_t a = std::min<uint64_t>(static_cast<uint64_t>(cours.Place) + cours.Duree, haut);
        for (uint64_t place = de; place < a; ++place) {
            ++totaux.NombrePlaces;
            if (place % g.PlacesParJour < g.PlaceDemiJournee)
                ++totaux.NombrePlacesMatin;
        }
    }
}

} // namespace

void DescripteurDispense::Inscrire()
{
    CrochetsAbsences.EstEleveDispenseDuCours = EstEleveDispenseDuCours;
    CrochetsAbsences.TotaliserDispensesDeLEleve = TotaliserDispensesDeLEleve;
}

bool ParcourirDispensesDeLEleve(const RappelParcours &rappel)
{
    const uint32_t eleve = TableEleve::Numero();
    return Table::ParcourirCle(Table::IndexEleve, 1, [eleve](E &cle) { cle.Eleve = eleve; }, rappel);
}

uint32_t NombreDispensesDeLEleve()
{
    uint32_t nombre = 0;
    ParcourirDispensesDeLEleve([&nombre] {
        ++nombre;
        return false;
    });
    return nombre;
}

bool EstEleveDispenseDuCours(uint32_t semaine)
{
    if (TableCours::Numero() == 0)
        return false;
    const EnregistrementCours cours = TableCours::Courant();
    const TDateTime jour = DateDePlace(ComposerPlaceDeSemaine(cours.Place, semaine));
    return ParcourirDispensesDeLEleve([&] {
        const E &dispense = Table::Courant();
        return dispense.Matiere == cours.Matiere && dispense.DateDebut <= jour && jour <= dispense.DateFin;
    });
}

void TotaliserDispensesDeLEleve(uint32_t eleve, TotauxDispenses &totaux, TDateTime debut, TDateTime fin)
{
    totaux = TotauxDispenses{debut, fin, 0, 0};
    TableIndexee eleves = TableEleve::Table();
    if (eleves == nullptr)
        return;
    EmpilerPositionTable(eleves);
    if (TableEleve::AllerA(eleve))
        Table::ParcourirNumeros(Table::NumerosCle(Table::IndexEleve, 1, [eleve](E &cle) { cle.Eleve = eleve; }), [&] {
            const E dispense = Table::Courant();
            const TDateTime de = DateMaximale(dispense.DateDebut, debut);
            const TDateTime a = DateMinimale(dispense.DateFin, fin);
            const int64_t premiere = PlaceDuMoment(de), derniere = PlaceDuMoment(a);
            // Each lesson once, however many ways the pupil reaches it.
            ParcourirCoursDeLEleve(de, a, [&] {
                CompterCours(dispense, premiere, derniere, totaux);
                return false;
            });
            return false;
        });
    DepilerPositionTable(eleves);
}
