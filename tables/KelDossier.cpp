/*
 * Walks a pupil's files by date and deletes files together with their elements. The walk starts
 * from the current pupil and SupprimerDossier from the current file, so the caller sets those
 * first; SupprimerDossierDeNumero moves to the file itself.
 */
#include "tables/KelDossier.h"

#include "tables/KelElementDossier.h"
#include "tables/KelEleve.h"

#include <limits>

namespace {

using Table = TableDossier;
using E = EnregistrementDossier;

} // namespace

bool ParcourirDossiersDeLEleve(const RappelParcours &rappel)
{
    const uint32_t eleve = TableEleve::Numero();
    if (eleve == 0)
        return false;
    return Table::ParcourirCle(Table::IndexEleveDate, 1,
                               [eleve](E &d) {
                                   d.Eleve = eleve;
                                   // The lowest date sorts before the pupil's files, so the walk
                                   // begins at the earliest.
                                   d.DateDossier = std::numeric_limits<TDateTime>::lowest();
                               },
                               rappel);
}

bool SupprimerDossier()
{
    return Table::CommandeSuppressionEnCascade(CM_SUPPRIMER_DOSSIER, [] {
        // The element numbers are gathered before the first deletion changes the index.
        TableElementDossier::ParcourirNumeros(
            TableElementDossier::NumerosCle(TableElementDossier::IndexDossier, 1,
                                            [dossier = Table::Numero()](EnregistrementElementDossier &e) {
                                                e.Dossier = dossier;
                                            }),
            [] {
                SupprimerElementDossier();
                return false;
            });
    });
}

bool SupprimerDossierDeNumero(uint32_t numero)
{
    // Taken before the move, so both returns restore the position.
    Table::GardePosition garde;
    if (!Table::AllerA(numero))
        return false;
    SupprimerDossier();
    return true;
}
