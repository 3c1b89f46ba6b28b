/*
 * Creates the relations between classes and periods and reads their values back. Creation checks
 * that both ends exist, then passes a cleared record to the table's creation command; the two bulk
 * forms repeat this over the existing periods or classes. Reads that name a class go through
 * Valeur, which restores the table position, while the search by current class leaves what it
 * found current. Layout reads first compare the period with the period system of the class, so
 * that class has to be current.
 */
#include "base/KelRelationPeriodeClasse.h"

#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelService.h"

namespace {

using Table = TableRelationPeriodeClasse;
using E = EnregistrementRelationPeriodeClasse;

constexpr uint32_t DernierTrimestre = 3, DernierSemestre = 5, PeriodeAnnuelle = 6;

// A value of the relation of (class, period), or the default; positions kept.
template <class Lire> auto Valeur(uint32_t classe, uint32_t periode, Lire lire, decltype(lire(E{})) defaut)
{
    // The value is read while the found record is still current; the guard restores the position
    // only on return.
    Table::GardePosition garde;
    const bool trouvee = Table::ChercherPar(Table::IndexClassePeriode, [&](E &r) {
        r.Classe = classe;
        r.Periode = periode;
    });
    return trouvee ? lire(Table::Courant()) : defaut;
}

// The period fits the period system: trimesters refuse the semesters and
// the year, semesters the trimesters and the year, the year every period
// of a cycle but itself; out-of-cycle periods and period 0 fit all three.
bool PeriodeDuSysteme(uint8_t systeme, uint32_t periode)
{
    const bool cycle = periode >= 1 && periode <= PeriodeAnnuelle;
    switch (systeme) {
    case PeriodeTrimestre:
        return !cycle || periode <= DernierTrimestre;
    case PeriodeSemestre:
        return !cycle || (periode > DernierTrimestre && periode <= DernierSemestre);
    case PeriodeAnnee:
        return !cycle || periode == PeriodeAnnuelle;
    default:
        // Any other system refuses every period, even 0 and those above 6.
        return false;
    }
}

} // namespace

void DescripteurRelationPeriodeClasse::Inscrire()
{
    // The hook returns nothing, so a refused relation goes unreported here.
    CrochetsClasses.CreerRelationsPeriodeClasse = [](uint32_t classe) { CreerRelationsPeriodeClassePourClasse(classe); };
}

bool CreerRelationPeriodeClasse(uint32_t periode, uint32_t classe)
{
    {
        // The inner block restores both positions before the creation command runs.
        TableClasse::GardePosition gardeClasse;
        TablePeriode::GardePosition gardePeriode;
        if (classe == 0 || !TableClasse::AllerA(classe) || (periode != 0 && !TablePeriode::AllerA(periode)))
            return false;
    }
    E relation;
    Table::Vider(relation);
    relation.Classe = classe;
    relation.Periode = periode;
    return Table::CommandeCreation(CM_CREER_RELATION_PERIODE_CLASSE, relation);
}

bool CreerRelationsPeriodeClassePourClasse(uint32_t classe)
{
    bool toutes = CreerRelationPeriodeClasse(0, classe);
    // The call stands left of && so that one refusal does not skip the periods after it.
    for (uint32_t periode : TablePeriode::Numeros())
        toutes = CreerRelationPeriodeClasse(periode, classe) && toutes;
    return toutes;
}

void CreerRelationsPeriodeClassePourPeriode(uint32_t periode)
{
    for (uint32_t classe : TableClasse::Numeros())
        CreerRelationPeriodeClasse(periode, classe);
}

bool ChercherRelationPeriodeClasse(uint32_t periode)
{
    if (!TableClasse::Existe() || TableClasse::Numero() == 0)
        return false;
    // No position guard here: the relation found is meant to stay current.
    const uint32_t classe = TableClasse::Numero();
    return Table::ChercherPar(Table::IndexClassePeriode, [&](E &r) {
        r.Classe = classe;
        r.Periode = periode;
    });
}

uint32_t BulletinRelationPeriodeClasse(uint32_t periode)
{
    if (!TableClasse::Existe() || TableClasse::Numero() == 0 ||
        !PeriodeDuSysteme(TableClasse::Courant().SystemePeriodes, periode))
        return 0;
    return Valeur(TableClasse::Numero(), periode, [](const E &r) { return r.Bulletin; }, 0u);
}

uint32_t BulletinRelationPeriodeClasseDeClasse(uint32_t classe, uint32_t periode)
{
    if (classe == 0)
        return 0;
    // The layout read works on the current class, hence the move under a guard.
    TableClasse::GardePosition garde;
    return TableClasse::AllerA(classe) ? BulletinRelationPeriodeClasse(periode) : 0;
}

ValeurNote CoefficientRelationPeriodeClasse(uint32_t classe, uint32_t periode)
{
    return Valeur(classe, periode, [](const E &r) { return r.Coefficient; }, CoefficientUn);
}

uint8_t ArrondiRelationPeriodeClasse(uint32_t classe, uint32_t periode)
{
    return Valeur(classe, periode, [](const E &r) { return r.Arrondi; }, uint8_t{0});
}

// Takes the period first, unlike the coefficient and rounding reads; swapped arguments would still
// compile.
uint8_t ClotureRelationPeriodeClasse(uint32_t periode, uint32_t classe)
{
    return Valeur(classe, periode, [](const E &r) { return r.Cloture; }, uint8_t{0});
}

bool ClotureServicePeriode(uint32_t periode, uint32_t service)
{
    TableService::GardePosition garde;
    if (!TableService::AllerA(service))
        return false;
    const EnregistrementService s = TableService::Courant();
    if (s.Classe != 0)
        return ClotureRelationPeriodeClasse(periode, s.Classe) != 0;
    if (s.Groupe == 0)
        return false;
    // The walk answers true once a part's class is closed: with one class open and another closed,
    // the service counts as closed.
    return ParcourirSousServices([periode] { return ClotureRelationPeriodeClasse(periode, TableService::Courant().Classe) != 0; });
}

bool ParcourirRelationsPeriodeClasseDeLaPeriode(uint32_t periode, const RappelParcours &rappel)
{
    // Only the first key field is fixed, which selects every class of the period.
    return Table::ParcourirNumeros(
        Table::NumerosCle(Table::IndexPeriodeClasse, 1, [periode](E &r) { r.Periode = periode; }), rappel);
}
