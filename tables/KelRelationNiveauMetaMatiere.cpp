/*
 * Keeps the relations between levels and subject families in step with the services that need
 * them. Registration installs hooks through which subjects and services create these relations or
 * delete them. The functions work on the current records of shared tables, so a caller places the
 * service, level or family first, and position guards undo some of the moves made here.
 */
#include "tables/KelRelationNiveauMetaMatiere.h"

#include "base/KelMetaMatiere.h"
#include "base/KelNiveau.h"
#include "base/KelClasse.h"
#include "base/KelMatiere.h"
#include "base/KelService.h"

namespace {

using Table = TableRelationNiveauMetaMatiere;
using E = EnregistrementRelationNiveauMetaMatiere;

// A callback answering False goes on to the next relation; True stops the walk and becomes its
// answer.
bool RelationsDuNiveau(uint32_t niveau, const RappelParcours &rappel)
{
    return Table::ParcourirCle(
        Table::IndexNiveauAffiche, 1,
        [niveau](E &r) {
            r.Niveau = niveau;
            r.Affiche = 1;
        },
        rappel);
}

} // namespace

void DescripteurRelationNiveauMetaMatiere::Inscrire()
{
    CrochetsMatieres.CreerRelationNiveauMetaMatiere = [](uint32_t niveau, uint32_t metaMatiere) {
        CreerRelationNiveauMetaMatiere(niveau, metaMatiere);
    };
    CrochetsMatieres.SupprimerRelationsNiveauDeMetaMatiere = SupprimerRelationsNiveauDeMetaMatiere;
    // Made for a service that has a class (a group service gets its
    // relations through its class parts).
    CrochetsServices.VerifierRelationNiveauMetaMatiere = [] {
        if (!TableService::Existe() || TableService::Numero() == 0 || TableService::Courant().Classe == 0 ||
            ChercherRelationNiveauMetaMatiereDuService())
            return;
        CreerRelationNiveauMetaMatiere(NumeroNiveauService(), NumeroMetaMatiereService());
    };
    // Deleted when no other service has the level and family. A group
    // service counts with the level its classes share: its class parts go
    // first and see it still there, so the relation goes with it.
    CrochetsServices.SupprimerRelationNiveauMetaMatiere = [] {
        if (!TableService::Existe() || TableService::Numero() == 0)
            return;
        // Copied because the walk below moves the current service, while its callback must still
        // recognise the one being deleted.
        const uint32_t service = TableService::Numero();
        const uint32_t niveau = NumeroNiveauService(), metaMatiere = NumeroMetaMatiereService();
        if (niveau == 0 || metaMatiere == 0)
            return;
        // Suppose services 5 and 8 share level and family and 5 goes: 5 is passed over, 8 answers
        // True and the relation stays, unless 8 is marked for deletion too.
        if (ParcourirServicesDeNiveauMetaMatiere(niveau, metaMatiere, [service] {
                return TableService::Numero() != service && TableService::Courant().MarqueSuppression == 0;
            }))
            return;
        Table::GardePosition garde;
        if (Table::ChercherPar(Table::IndexMetaMatiereNiveau, [&](E &r) {
                r.MetaMatiere = metaMatiere;
                r.Niveau = niveau;
            }))
            SupprimerRelationNiveauMetaMatiere();
    };
}

// Leaves the relation found current, with no guard, so even a call made only as a test can move
// the relation table.
bool ChercherRelationNiveauMetaMatiereDuService()
{
    if (!TableService::Existe() || TableService::Numero() == 0 || TableService::Courant().Classe == 0)
        return false;
    const uint32_t niveau = NumeroNiveauService(), metaMatiere = NumeroMetaMatiereService();
    return Table::ChercherPar(Table::IndexMetaMatiereNiveau, [&](E &r) {
        r.MetaMatiere = metaMatiere;
        r.Niveau = niveau;
    });
}

bool CreerRelationNiveauMetaMatiere(uint32_t niveau, uint32_t metaMatiere)
{
    // Existence is checked by moving to the records, so both guards are taken first to put the
    // tables back.
    TableNiveau::GardePosition gardeNiveaux;
    TableMetaMatiere::GardePosition gardeFamilles;
    if (niveau == 0 || metaMatiere == 0 || !TableNiveau::AllerA(niveau) || !TableMetaMatiere::AllerA(metaMatiere))
        return false;
    // The new relation goes after those the walk counts: the first gets order 0, and with three
    // already there it gets 3.
    uint32_t ordre = 0;
    RelationsDuNiveau(niveau, [&ordre] {
        ++ordre;
        return false;
    });
    E relation;
    Table::Vider(relation);
    relation.Niveau = niveau;
    relation.MetaMatiere = metaMatiere;
    relation.Ordre = ordre;
    return Table::CommandeCreation(CM_CREER_RELATION_NIVEAU_METAMATIERE, relation);
}

bool SupprimerRelationNiveauMetaMatiere()
{
    return Table::CommandeSuppression(CM_SUPPRIMER_RELATION_NIVEAU_METAMATIERE);
}

void SupprimerRelationsNiveauDeMetaMatiere(uint32_t metaMatiere)
{
    if (metaMatiere == 0)
        return;
    // The numbers are gathered before the first deletion, so that deleting does not alter the key
    // range being walked; a refused deletion does not stop the others.
    Table::ParcourirNumeros(Table::NumerosCle(Table::IndexMetaMatiereNiveau, 1,
                                              [metaMatiere](E &r) { r.MetaMatiere = metaMatiere; }),
                            [] {
                                SupprimerRelationNiveauMetaMatiere();
                                return false;
                            });
}

bool ParcourirMetaMatieresDuNiveau(const RappelParcours &rappel)
{
    if (!TableNiveau::Existe() || TableNiveau::Numero() == 0)
        return false;
    TableMetaMatiere::GardePosition garde;
    // A relation whose family cannot be reached counts as False and is skipped without calling
    // back. During the callback both the relation and its family are current.
    return RelationsDuNiveau(TableNiveau::Numero(),
                             [&] { return TableMetaMatiere::AllerA(Table::Courant().MetaMatiere) && rappel(); });
}

bool ParcourirNiveauxDeMetaMatiere(const RappelParcours &rappel)
{
    if (!TableMetaMatiere::Existe() || TableMetaMatiere::Numero() == 0)
        return false;
    // Taken before the walk, so the key stays the same even if the callback moves to another
    // family.
    const uint32_t metaMatiere = TableMetaMatiere::Numero();
    TableNiveau::GardePosition garde;
    return Table::ParcourirCle(
        Table::IndexMetaMatiereNiveau, 1, [metaMatiere](E &r) { r.MetaMatiere = metaMatiere; },
        [&] { return TableNiveau::AllerA(Table::Courant().Niveau) && rappel(); });
}
