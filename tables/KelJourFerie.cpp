#include "tables/KelJourFerie.h"

bool EstJourFerie(TDateTime date)
{
    if (TableJourFerie::Nombre() == 0)
        return false;
    return TableJourFerie::ParcourirIndex(3, [date] {
        const EnregistrementJourFerie &jour = TableJourFerie::Courant();
        return jour.DateDebut <= date && date <= jour.DateFin;
    });
}
