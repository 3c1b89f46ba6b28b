/*
 * Creates, changes, deletes and reads the relations between services and periods. Lookups replace
 * a class part by its parent group service, so the parts of a group share one set of relations.
 * The setters and the deletion act on the current relation, which the caller must select first;
 * many reads instead start from the current service and the global period filter, and restore the
 * relation position afterwards. Bulk creation walks periods or services and gives a sub-subject
 * service the active state and the notes-above-10 flag of its principal service.
 */
#include "base/KelRelationPeriodeService.h"

#include "base/KelClasse.h"
#include "base/KelRelationEleveService.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelService.h"
#include "foundation/Octets.h"

#include <utility>
#include <vector>

namespace {

using Table = TableRelationPeriodeService;
using E = EnregistrementRelationPeriodeService;

// These two bounds have to stay adjacent: 6 closes the cycles and 7 opens the periods outside
// them.
constexpr uint32_t DernierePeriodeDesCycles = 6;
constexpr uint32_t PremierePeriodeHorsCycle = 7;

// The service whose relations a service uses: its group service (its
// parent) for a class part, itself otherwise; positions kept.
uint32_t ServicePorteur(uint32_t service)
{
    TableService::GardePosition garde;
    // An unknown service comes back unchanged, so the later search simply finds nothing.
    if (!TableService::AllerA(service) || !EstPartieClasse(TableService::Courant()))
        return service;
    // The parent is stored as an identifier and must be converted to a record number. If that
    // gives 0, the part stands for itself.
    const uint32_t pere = NumeroServiceParIdentifiant(TableService::Courant().Pere);
    return pere != 0 ? pere : service;
}

bool ServiceExiste(uint32_t service)
{
    TableService::GardePosition garde;
    return service != 0 && TableService::AllerA(service);
}

bool PeriodeExiste(uint32_t periode)
{
    TablePeriode::GardePosition garde;
    return periode != 0 && TablePeriode::AllerA(periode);
}

// A setter of one field of the current relation.
template <class T, class Poser>
bool Modifier(CodeCommande code, T valeur, Poser poser)
{
    // The argument is as wide as the field: one byte, or two bytes with the low one first, so
    // 0x0250 is sent as 50 02. A wider type would not fit this helper.
    std::string argument(sizeof(T), '\0');
    if constexpr (sizeof(T) == 1)
        argument[0] = static_cast<char>(valeur);
    else
        EcrireU16LE(argument.data(), valeur);
    // The callback returns a reference to the field, which lets one helper serve all the setters.
    return Table::CommandeModification(code, argument, [&](E &r) {
        poser(r) = valeur;
        return true;
    }, true);
}

// A value of the relation of (filter period, current service), or the default.
template <class Lire> auto ValeurFiltre(Lire lire, decltype(lire(std::declval<const E &>())) defaut)
{
    // Without a current service the default is returned before any search is made.
    if (!TableService::Existe() || TableService::Numero() == 0)
        return defaut;
    Table::GardePosition garde;
    return ChercherRelationPeriodeServiceFiltre(TableService::Numero()) ? lire(Table::Courant()) : defaut;
}

// The active byte of the relation of (period, service); False without relation.
bool Actif(uint32_t periode, uint32_t service)
{
    Table::GardePosition garde;
    return ChercherRelationPeriodeService(periode, service) && Table::Courant().Active != 0;
}

// The periods of the filter for the current service: the periods of its
// class's system over the whole year, else the filter's period.
std::vector<uint32_t> PeriodesDuFiltre()
{
    if (FiltrePeriode.Mode == 1) {
        // Over the whole year the class's system picks the periods, for example 4 and 5 for
        // semesters. Any system other than semester or year is treated as trimesters.
        const uint8_t systeme = SystemePeriodesClasse(TableService::Numero() != 0 ? TableService::Courant().Classe : 0);
        switch (systeme) {
        case PeriodeSemestre:
            return {4, 5};
        case PeriodeAnnee:
            return {6};
        default:
            return {1, 2, 3};
        }
    }
    // An empty list makes the callers' loops do nothing, so they return their "none" result.
    if (FiltrePeriode.Periode == 0)
        return {};
    return {FiltrePeriode.Periode};
}

// The carrier of the average by sub-subject: the service attached to, else the principal.
uint32_t ServicePorteurMoyenne()
{
    // The result can still be 0 when neither service is found; callers test for it.
    const uint32_t rattache = NumeroServiceRattache();
    return rattache != 0 ? rattache : NumeroServicePrincipal();
}

// The per-period creation for the current service and the current period.
void CreerRelationDeLaPeriode()
{
    if (!TableService::Existe() || TableService::Numero() == 0 || !TablePeriode::Existe() ||
        TablePeriode::Numero() == 0)
        return;
    const EnregistrementService s = TableService::Courant();
    // Class parts get no relation of their own, since lookups go to their parent.
    if (EstPartieClasse(s))
        return;
    const uint32_t service = TableService::Numero(), periode = TablePeriode::Numero();
    const bool ouverte = !ClotureServicePeriode(periode, service);
    // A refused creation, such as for a pair that already has its relation, ends here and leaves
    // the flags of the existing one untouched.
    if (!CreerRelationPeriodeService(periode, service))
        return;
    // The number is kept because the steps below can move the table; each setter is preceded by a
    // return to this record.
    const uint32_t relation = Table::Numero();
    bool active = ouverte;
    bool notes10 = false;
    // A sub-subject service is active only if the period is open for it and active for its
    // principal service. A closed period therefore gives an inactive relation whatever the
    // principal says.
    if (s.ServiceMatiere == ServiceDeSousMatiere) {
        TableService::GardePosition garde;
        TablePeriode::GardePosition gardePeriode;
        active = ouverte && PeriodeActiveServicePereCourante();
        notes10 = UniquementNotesSupA10ServicePereCourante();
    }
    // A command is sent only when the wanted value differs from the one the new relation already
    // has.
    if (Table::AllerA(relation) && (Table::Courant().Active != 0) != active)
        ModifierPeriodeActiveRelationPeriodeService(active ? 1 : 0);
    if (Table::AllerA(relation) && (Table::Courant().NotesSupA10 != 0) != notes10)
        ModifierUniquementNotesSupA10RelationPeriodeService(notes10 ? 1 : 0);
}

} // namespace

// ---------------------------------------------------------------- commands

bool CreerRelationPeriodeService(uint32_t periode, uint32_t service)
{
    if (!ServiceExiste(service) || (periode != 0 && !PeriodeExiste(periode)))
        return false;
    E relation;
    Table::Vider(relation);
    // The service is stored as given, without going to the parent as lookups do. A relation made
    // for a class part would normally not be found again, so the callers in this file leave class
    // parts out beforehand.
    relation.Service = service;
    relation.Periode = periode;
    return Table::CommandeCreation(CM_CREER_RELATION_PERIODE_SERVICE, relation);
}

// Acts on the current relation, as do the setters that follow.
bool ModifierPeriodeActiveRelationPeriodeService(uint8_t active)
{
    return Modifier(CM_MODIFIER_PERIODE_ACTIVE_RELATION_PERIODE_SERVICE, active, [](E &r) -> uint8_t & { return r.Active; });
}

bool ModifierMoyenneParSousMatiereRelationPeriodeService(uint8_t parSousMatiere)
{
    return Modifier(CM_MODIFIER_MOYENNE_PAR_SOUS_MATIERE_RELATION_PERIODE_SERVICE, parSousMatiere,
                    [](E &r) -> uint8_t & { return r.MoyenneParSousMatiere; });
}

bool ModifierRefBulletinRelationPeriodeService(uint8_t reference)
{
    return Modifier(CM_MODIFIER_REF_BULLETIN_RELATION_PERIODE_SERVICE, reference,
                    [](E &r) -> uint8_t & { return r.RefBulletin; });
}

bool ModifierAvecBonusRelationPeriodeService(uint8_t avecBonus)
{
    return Modifier(CM_MODIFIER_AVEC_BONUS_PERIODE_SERVICE, avecBonus, [](E &r) -> uint8_t & { return r.AvecBonus; });
}

bool ModifierUniquementNotesSupA10RelationPeriodeService(uint8_t seulement)
{
    return Modifier(CM_MODIFIER_UNIQUEMENT_NOTES_SUP_A_10_PERIODE_SERVICE, seulement,
                    [](E &r) -> uint8_t & { return r.NotesSupA10; });
}

// Coefficients take the two-byte branch of Modifier, unlike the flags and rounding modes.
bool ModifierCoefficientServiceRelationPeriodeService(ValeurNote coefficient)
{
    return Modifier(CM_MODIFIER_COEFFICIENT_SERVICE_RELATION_PERIODE_SERVICE, coefficient,
                    [](E &r) -> uint16_t & { return r.CoefficientService; });
}

bool ModifierCoefficientNoteHauteRelationPeriodeService(ValeurNote coefficient)
{
    return Modifier(CM_MODIFIER_COEFFICIENT_NOTE_HAUTE_RELATION_PERIODE_SERVICE, coefficient,
                    [](E &r) -> uint16_t & { return r.CoefficientNoteHaute; });
}

bool ModifierCoefficientNoteBasseRelationPeriodeService(ValeurNote coefficient)
{
    return Modifier(CM_MODIFIER_COEFFICIENT_NOTE_BASSE_RELATION_PERIODE_SERVICE, coefficient,
                    [](E &r) -> uint16_t & { return r.CoefficientNoteBasse; });
}

bool ModifierArrondiRelationPeriodeService(uint8_t arrondi)
{
    return Modifier(CM_MODIFIER_ARRONDI_RELATION_PERIODE_SERVICE, arrondi, [](E &r) -> uint8_t & { return r.Arrondi; });
}

bool ModifierArrondiMoyenneClasseRelationPeriodeService(uint8_t arrondi)
{
    return Modifier(CM_MODIFIER_ARRONDI_MOYENNE_CLASSE_RELATION_PERIODE_SERVICE, arrondi,
                    [](E &r) -> uint8_t & { return r.ArrondiMoyenneClasse; });
}

bool SupprimerRelationPeriodeService()
{
    if (!Table::Existe() || Table::Numero() == 0)
        return false;
    // The number is captured now, because the local step must find this same relation again
    // whatever is current when it runs.
    const uint32_t numero = Table::Numero();
    return static_cast<bool>(ExecuterCommande(CM_SUPPRIMER_RELATION_PERIODE_SERVICE, Table::Courant().Identifiant, {},
                                              false, nullptr, 0, [numero] {
                                                  if (!Table::AllerA(numero))
                                                      return false;
                                                  // The student relations go first, while the relation
                                                  // they hang on still exists to be walked. Returning
                                                  // false keeps the walk going.
                                                  ParcourirElevesDeLaRelationPeriodeService(numero, [] {
                                                      SupprimerRelationEleveService();
                                                      return false;
                                                  });
                                                  // Deleting the student relations may have moved the
                                                  // position, so the relation is selected again before
                                                  // it is removed.
                                                  return Table::AllerA(numero) && Table::SupprimerCourantLocalement();
                                              }));
}

// ---------------------------------------------------------------- creation and walkers

bool CreerRelationPeriodeServiceAnnuelle()
{
    if (!TableService::Existe() || TableService::Numero() == 0)
        return false;
    const EnregistrementService &s = TableService::Courant();
    // Only a subject service has a relation for the year; sub-subjects and class parts are
    // refused.
    if (s.ServiceMatiere != ServiceDeMatiere || EstPartieClasse(s))
        return false;
    return CreerRelationPeriodeService(0, TableService::Numero());
}

bool CreerRelationsPeriodeServicePourService(uint32_t service)
{
    TableService::GardePosition garde;
    if (!TableService::AllerA(service))
        return false;
    // The result is ignored: a sub-subject service is refused here and must still get its period
    // relations.
    CreerRelationPeriodeServiceAnnuelle();
    // The callback never stops the walk, so the negated result means that all periods were
    // visited, not that each relation was created.
    return !ParcourirPeriodes([service] {
        // The helper reads both the current service and the current period. The walk supplies the
        // period, and the service is selected again at every turn.
        if (TableService::AllerA(service))
            CreerRelationDeLaPeriode();
        return false;
    });
}

void CreerRelationsPeriodeServicePourPeriode(uint32_t periode)
{
    TablePeriode::GardePosition garde;
    if (!TablePeriode::AllerA(periode))
        return;
    ParcourirTousServices([periode] {
        // Here the walk supplies the service, so it is the period that has to be selected again.
        if (TablePeriode::AllerA(periode))
            CreerRelationDeLaPeriode();
        return false;
    });
}

bool ParcourirRelationsPeriodeServiceDuService(const RappelParcours &rappel)
{
    if (!TableService::Existe() || TableService::Numero() == 0)
        return false;
    const uint32_t service = TableService::Numero();
    // The walk moves the period table along with the relations; the guard puts it back at the end.
    TablePeriode::GardePosition gardePeriode;
    return Table::ParcourirNumeros(
        Table::NumerosCle(Table::IndexServicePeriode, 1, [service](E &r) { r.Service = service; }), [&] {
            const uint32_t periode = Table::Courant().Periode;
            // For the relation of the year, or a period that cannot be found, the period table
            // goes to record 0. The callback would otherwise see the period of an earlier
            // relation.
            if (periode == 0 || !TablePeriode::AllerA(periode))
                AllerAEnregistrement(TablePeriode::Table(), 0);
            return rappel();
        });
}

bool SupprimerRelationsPeriodeService(uint32_t service)
{
    // The numbers are gathered before the walk starts, so the deletions do not disturb the
    // selection.
    Table::ParcourirNumeros(Table::NumerosCle(Table::IndexServicePeriode, 1, [service](E &r) { r.Service = service; }),
                            [] {
                                SupprimerRelationPeriodeService();
                                return false;
                            });
    // True even when the service had no relation or a deletion was refused.
    return true;
}

// Returns false in every case, which lets it serve as a walk callback that never stops the walk.
// The result does not tell whether the coefficient was changed.
bool ModifierCoefficientServiceSiOuvert(ValeurNote coefficient)
{
    if (!Table::Existe() || Table::Numero() == 0)
        return false;
    const E r = Table::Courant();
    // For a service without class, one closed class among its parts is enough to leave the
    // coefficient as it is.
    if (!ClotureServicePeriode(r.Periode, r.Service))
        ModifierCoefficientServiceRelationPeriodeService(coefficient);
    return false;
}

// ---------------------------------------------------------------- lookups

bool ChercherRelationPeriodeService(uint32_t periode, uint32_t service)
{
    const uint32_t porteur = ServicePorteur(service);
    // No guard here: the relation found stays current for the caller, so the reads that must not
    // move the table place their own guard first.
    return Table::ChercherPar(Table::IndexPeriodeService, [&](E &r) {
        r.Periode = periode;
        r.Service = porteur;
    });
}

bool ChercherRelationPeriodeServiceFiltre(uint32_t service)
{
    // Returns before searching, so the current relation does not move when the filter names no
    // period.
    if (FiltrePeriode.Mode == 0 || FiltrePeriode.Periode == 0)
        return false;
    return ChercherRelationPeriodeService(FiltrePeriode.Periode, service);
}

// The rounding reads fall back to 0 when there is no service, filter period or relation.
uint8_t ArrondiRelationPeriodeService()
{
    return ValeurFiltre([](const E &r) { return r.Arrondi; }, uint8_t{0});
}

uint8_t ArrondiMoyenneClasseRelationPeriodeService()
{
    return ValeurFiltre([](const E &r) { return r.ArrondiMoyenneClasse; }, uint8_t{0});
}

// The coefficient reads fall back to 1.00, which leaves a weighting unchanged.
ValeurNote CoefficientServiceRelationPeriodeService()
{
    return ValeurFiltre([](const E &r) { return r.CoefficientService; }, CoefficientUn);
}

ValeurNote CoefficientNoteHauteRelationPeriodeService()
{
    return ValeurFiltre([](const E &r) { return r.CoefficientNoteHaute; }, CoefficientUn);
}

ValeurNote CoefficientNoteBasseRelationPeriodeService()
{
    return ValeurFiltre([](const E &r) { return r.CoefficientNoteBasse; }, CoefficientUn);
}

bool UniquementNotesSupA10RelationPeriodeService()
{
    return ValeurFiltre([](const E &r) { return r.NotesSupA10 != 0; }, false);
}

uint8_t ArrondiAnnuelRelationPeriodeService(uint32_t service)
{
    Table::GardePosition garde;
    // Period 0 is asked for directly, so the period filter plays no part.
    return ChercherRelationPeriodeService(0, service) ? Table::Courant().Arrondi : 0;
}

bool PeriodeActiveServicePereCourante()
{
    const uint32_t pere = NumeroServicePrincipal();
    Table::GardePosition garde;
    // A missing relation counts as active, so a principal service without one does not switch off
    // its sub-subjects.
    return !ChercherRelationPeriodeService(TablePeriode::Numero(), pere) || Table::Courant().Active != 0;
}

bool UniquementNotesSupA10ServicePereCourante()
{
    const uint32_t pere = NumeroServicePrincipal();
    Table::GardePosition garde;
    // Here a missing relation means no, the reverse of the active test above.
    return ChercherRelationPeriodeService(TablePeriode::Numero(), pere) && Table::Courant().NotesSupA10 != 0;
}

bool MoyenneParSousMatiereService()
{
    if (!TableService::Existe() || TableService::Numero() == 0)
        return false;
    const EnregistrementService s = TableService::Courant();
    // A sub-subject service without class asks its class parts, and one positive answer is enough.
    // Each part is current during its own call, and a part with a class ends the recursion.
    if (s.ServiceMatiere == ServiceDeSousMatiere && s.Classe == 0)
        return ParcourirSousServices([] { return MoyenneParSousMatiereService(); });
    const uint32_t porteur = ServicePorteurMoyenne();
    Table::GardePosition garde;
    return porteur != 0 && ChercherRelationPeriodeServiceFiltre(porteur) && Table::Courant().MoyenneParSousMatiere != 0;
}

void MoyenneParSousMatierePeriodes(bool &certains, bool &autres)
{
    // Both results are cleared first, so both stay false when no relation is found. Flags 1, 0, 1
    // over three periods set both to true, which means the periods differ.
    certains = autres = false;
    if (!TableService::Existe() || TableService::Numero() == 0)
        return;
    const uint32_t porteur = ServicePorteurMoyenne();
    if (porteur == 0)
        return;
    Table::GardePosition garde;
    for (uint32_t periode : PeriodesDuFiltre()) {
        if (!ChercherRelationPeriodeService(periode, porteur))
            continue;
        (Table::Courant().MoyenneParSousMatiere != 0 ? certains : autres) = true;
    }
}

ValeurNote CoefficientServicePeriodes()
{
    // Two reserved values: 0xFFFF when the coefficients differ, 0xFFFE when none was found.
    // Callers must test for them before using the result as a coefficient.
    constexpr ValeurNote Differents = 0xFFFF, Aucun = 0xFFFE;
    if (!TableService::Existe() || TableService::Numero() == 0)
        return Aucun;
    ValeurNote commun = Aucun;
    // With 0x0100, 0x0100 and 0x0250, the first value is kept, the second agrees and the third
    // gives 0xFFFF. That result then holds, since any further coefficient differs from it too.
    auto combiner = [&commun](ValeurNote v) {
        if (v == Aucun)
            return;
        if (commun == Aucun)
            commun = v;
        else if (commun != v)
            commun = Differents;
    };
    if (TableService::Courant().Classe == 0) {
        // Each part normally reads its parent's relations, but over a whole year it uses the
        // periods of its own class's system. Parts with different systems can therefore bring in
        // different coefficients.
        ParcourirSousServices([&] {
            combiner(CoefficientServicePeriodes());
            return false;
        });
        return commun;
    }
    const uint32_t service = TableService::Numero();
    Table::GardePosition garde;
    for (uint32_t periode : PeriodesDuFiltre())
        if (ChercherRelationPeriodeService(periode, service))
            combiner(Table::Courant().CoefficientService);
    return commun;
}

bool ServiceActifPourFiltre()
{
    if (!TableService::Existe() || TableService::Numero() == 0)
        return false;
    const uint32_t service = TableService::Numero();
    switch (FiltrePeriode.Mode) {
    // Modes 0 and 3 do not test activity, so any current service passes.
    case 0:
    case 3:
        return true;
    case 1:
        // All six cycle periods are tried whatever the system of the class, and one active
        // relation is enough.
        for (uint32_t periode = 1; periode <= DernierePeriodeDesCycles; ++periode)
            if (Actif(periode, service))
                return true;
        return false;
    default:
        return Actif(FiltrePeriode.Periode, service);
    }
}

bool ServiceActifCommeService(uint32_t autre)
{
    if (!TableService::Existe() || TableService::Numero() == 0)
        return false;
    const uint32_t service = TableService::Numero();
    // Resolved once here, so a class part is compared through its group service.
    const uint32_t comparee = ServicePorteur(autre);
    std::vector<uint32_t> periodes;
    switch (SystemePeriodesClasse(TableService::Courant().Classe)) {
    case PeriodeTrimestre:
        periodes = {1, 2, 3};
        break;
    case PeriodeSemestre:
        periodes = {4, 5};
        break;
    case PeriodeAnnee:
        periodes = {6};
        break;
    // With no known system, only the periods outside the cycles are compared.
    default:
        break;
    }
    // Periods outside the cycles are added for every system, as far as they exist in the base.
    for (uint32_t periode : TablePeriode::Numeros())
        if (periode >= PremierePeriodeHorsCycle)
            periodes.push_back(periode);
    bool ensemble = false;
    for (uint32_t periode : periodes) {
        const bool propre = Actif(periode, service), autreActif = Actif(periode, comparee);
        // One period where the other service is active and this one is not settles the answer. If
        // the other is active in 1 and 2, a service active in 1, 2 and 3 passes, while one active
        // only in 1 fails at 2.
        if (autreActif && !propre)
            return false;
        ensemble = ensemble || (autreActif && propre);
    }
    // Still false if the two were never active together, so a service that is active nowhere
    // matches nothing.
    return ensemble;
}
