/*
 * Installs the calendar's holiday test, which walks the holidays in last-day order for one
 * spanning the date; an empty table has none.
 */
#include "tables/KelJourFerie.h"

#include "base/KelParametre.h"

void DescripteurJourFerie::Inscrire() { CrochetsParametres.EstJourFerie = EstJourFerie; }

bool EstJourFerie(TDateTime date)
{
    if (TableJourFerie::Nombre() == 0)
        return false;
    return TableJourFerie::ParcourirIndex(TableJourFerie::IndexFin, [date] {
        const EnregistrementJourFerie &jour = TableJourFerie::Courant();
        return jour.DateDebut <= date && date <= jour.DateFin;
    });
}
