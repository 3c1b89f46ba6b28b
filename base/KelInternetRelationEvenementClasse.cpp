/*
 * Walks the relation rows of one class through the index ordered by class then event, either to
 * collect the event numbers or to place the web-event table on each event before calling back.
 */
#include "base/KelInternetRelationEvenementClasse.h"

namespace {

bool ParcourirRelations(uint32_t classe, const RappelParcours &rappel)
{
    return TableInternetRelationEvenementClasse::ParcourirCle(
        TableInternetRelationEvenementClasse::IndexClasseEvenement, 1,
        [classe](EnregistrementInternetRelationEvenementClasse &r) { r.Classe = classe; }, rappel);
}

} // namespace

bool ParcourirEvenementsDeLaClasse(uint32_t classe, const RappelParcours &rappel)
{
    const OperationsTable &evenements = OperationsDeLigne(FichierInternetEvenement);
    evenements.EmpilerPosition();
    // Moves the web-event table at each row, hence the position saved before and restored after. A
    // row whose event cannot be reached answers false, which skips it and lets the walk go on.
    const bool resultat = ParcourirRelations(classe, [&] {
        TableIndexee table = evenements.TableCourante();
        if (table == nullptr ||
            !AllerAEnregistrement(table, TableInternetRelationEvenementClasse::Courant().Evenement).Reussi)
            return false;
        return rappel();
    });
    evenements.DepilerPosition();
    return resultat;
}

void EvenementsDeLaClasse(uint32_t classe, EnsembleEntiers &evenements)
{
    ParcourirRelations(classe, [&evenements] {
        AjouterAEnsemble(TableInternetRelationEvenementClasse::Courant().Evenement, evenements);
        return false;
    });
}
