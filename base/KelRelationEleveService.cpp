/*
 * Keeps a pupil's bonus for a service in a period, and finds it again from the current pupil and
 * service. The bonus hangs on a period-service relation, so reading it takes two searches: first
 * that relation, then the pupil's record under it. The searches and the walk over pupils put back
 * the positions they guard, while the setter and the deletion act on the current relation.
 */
#include "base/KelRelationEleveService.h"

#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "foundation/Octets.h"

namespace {

using Table = TableRelationEleveService;
using E = EnregistrementRelationEleveService;

} // namespace

bool CreerRelationEleveService(uint32_t eleve, uint32_t relationPeriodeService, ValeurNote bonus)
{
    {
        // The block ends the guard before the creation, so the period-service table is back in
        // place by then.
        TableRelationPeriodeService::GardePosition garde;
        if (!EleveExiste(eleve) || relationPeriodeService == 0 ||
            !TableRelationPeriodeService::AllerA(relationPeriodeService))
            return false;
    }
    E relation;
    Table::Vider(relation);
    relation.Eleve = eleve;
    relation.RelationPeriodeService = relationPeriodeService;
    relation.Bonus = bonus;
    return Table::CommandeCreation(CM_CREER_RELATION_ELEVE_SERVICE, relation);
}

bool ModifierBonusRelationEleveService(ValeurNote bonus)
{
    // The grade value travels as two little-endian bytes.
    std::string argument(2, '\0');
    EcrireU16LE(argument.data(), bonus);
    return Table::CommandeModification(CM_MODIFIER_BONUS_RELATION_ELEVE_SERVICE, argument, [bonus](E &r) {
        r.Bonus = bonus;
        return true;
    });
}

bool SupprimerRelationEleveService() { return Table::CommandeSuppression(CM_SUPPRIMER_RELATION_ELEVE_SERVICE); }

ValeurNote BonusEleveServicePeriode(uint32_t periode)
{
    const uint32_t eleve = EleveCourant();
    if (periode == 0 || eleve == 0 || !TableService::Existe() || TableService::Numero() == 0)
        return 0;
    const EnregistrementService &s = TableService::Courant();
    // Only a subject service attached to no other can carry a bonus, so the others leave before
    // any search.
    if (s.ServiceMatiere != ServiceDeMatiere || s.Rattachement != 0)
        return 0;
    TableRelationPeriodeService::GardePosition gardeRelation;
    if (!ChercherRelationPeriodeService(periode, TableService::Numero()) ||
        TableRelationPeriodeService::Courant().AvecBonus == 0)
        return 0;
    // The relation's record number is half of the key searched next; the pupil is the other half.
    const uint32_t relation = TableRelationPeriodeService::Numero();
    Table::GardePosition garde;
    const bool trouvee = Table::ChercherPar(Table::IndexEleveRelation, [&](E &r) {
        r.Eleve = eleve;
        r.RelationPeriodeService = relation;
    });
    return trouvee ? Table::Courant().Bonus : 0;
}

bool ParcourirElevesDeLaRelationPeriodeService(uint32_t relationPeriodeService, const RappelParcours &rappel)
{
    if (relationPeriodeService == 0)
        return false;
    GardePositionLigne garde(FichierEleve);
    // The key is limited to 1 field, the relation, which leads the index; the pupil is left open
    // so that all of the relation's pupils match.
    return Table::ParcourirNumeros(
        Table::NumerosCle(Table::IndexRelationEleve, 1,
                          [relationPeriodeService](E &r) { r.RelationPeriodeService = relationPeriodeService; }),
        [&] {
            TableIndexee eleves = TableDeLigne(FichierEleve);
            // The pupil is made current before the callback runs, so the callback can use
            // EleveCourant.
            if (eleves != nullptr)
                AllerAEnregistrement(eleves, Table::Courant().Eleve);
            return rappel();
        });
}
