/*
 * Deletes group-class relations, either the current one or the one found from a class and a group.
 * Registration installs the second way as a hook that drops its answer.
 */
#include "tables/KelRelationGroupeClasse.h"

#include "base/KelRelationClasseEleve.h"

void DescripteurRelationGroupeClasse::Inscrire()
{
    CrochetsAppartenances.SupprimerRelationGroupeClasse = [](uint32_t classe, uint32_t groupe) {
        SupprimerRelationGroupeClasseParClasseEtGroupe(classe, groupe);
    };
}

bool SupprimerRelationGroupeClasse()
{
    return TableRelationGroupeClasse::CommandeSuppression(CM_SUPPRIMER_RELATION_GROUPE_CLASSE);
}

bool SupprimerRelationGroupeClasseParClasseEtGroupe(uint32_t classe, uint32_t groupe)
{
    TableRelationGroupeClasse::GardePosition garde;
    // IndexClasseGroupe is not unique, but IndexGroupeClasse is on the same two fields, so at most
    // one relation can match.
    return TableRelationGroupeClasse::ChercherPar(TableRelationGroupeClasse::IndexClasseGroupe,
                                                  [&](EnregistrementRelationGroupeClasse &r) {
                                                      r.Classe = classe;
                                                      r.Groupe = groupe;
                                                  }) &&
           SupprimerRelationGroupeClasse();
}
