/*
 * Walks the current pupil's missed meals through the pupil and date index, and counts them by
 * running that walk with a callback that adds up the meal bits.
 */
#include "tables/KelAbsenceRepas.h"

#include "base/KelParametre.h"
#include "tables/KelEleve.h"

bool ParcourirAbsencesRepasEleve(const RappelParcours &rappel)
{
    using Table = TableAbsenceRepas;
    const uint32_t eleve = TableEleve::Numero();
    // Records whose pupil was not found hold pupil 0: they belong to nobody.
    if (eleve == 0)
        return false;
    const TDateTime debutAnnee = ParametresCourants().PremiereDate;
    bool resultat = false;
    Table::ParcourirCle(
        Table::IndexEleveDate, 1, [eleve](EnregistrementAbsenceRepas &cle) { cle.Eleve = eleve; },
        [&] {
            // Skipped, not a stop: in date order, the year's records come after these.
            if (Table::Courant().Date < debutAnnee)
                return false;
            resultat = rappel();
            return resultat;
        });
    return resultat;
}

uint32_t NombreAbsencesRepasDeLEleveEntreDates(TDateTime debut, TDateTime fin)
{
    uint32_t nombre = 0;
    ParcourirAbsencesRepasEleve([&] {
        const EnregistrementAbsenceRepas &r = TableAbsenceRepas::Courant();
        if (debut <= r.Date && r.Date <= fin)
            nombre += ((r.Repas & RepasMidiNonPris) ? 1 : 0) + ((r.Repas & RepasSoirNonPris) ? 1 : 0);
        // False keeps the walk going to the last record, so no day is left out of the sum.
        return false;
    });
    return nombre;
}
