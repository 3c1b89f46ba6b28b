/*
 * Counts page accesses in one record per page, user and date, which is found through the unique
 * index on those three values. Reading restores the table's position; recording leaves it on the
 * day's record when there already is one.
 */
#include "tables/KelStatsPageInternet.h"

#include "foundation/Commandes.h"
#include "foundation/Octets.h"

namespace {

using Table = TableStatsPageInternet;
using E = EnregistrementStatsPageInternet;

} // namespace

namespace {

bool ChercherJour(uint8_t page, uint8_t utilisateur, TDateTime date)
{
    return Table::ChercherPar(Table::IndexPageUtilisateurDate, [&](E &e) {
        e.Page = page;
        e.Utilisateur = utilisateur;
        e.Date = date;
    });
}

} // namespace

uint32_t AccesPage(uint8_t page, uint8_t utilisateur, TDateTime date)
{
    Table::GardePosition garde;
    return ChercherJour(page, utilisateur, date) ? Table::Courant().NombreDAcces : 0;
}

bool EnregistrerAccesPage(uint8_t page, uint8_t utilisateur, TDateTime date, uint32_t nombre)
{
    if (ChercherJour(page, utilisateur, date)) {
        // The command carries the new total, not the increase: 3 accesses plus 1 sends 4. It
        // applies to the current record, so the search has to come first. The sum is unsigned
        // 32-bit and wraps on overflow.
        const uint32_t total = Table::Courant().NombreDAcces + nombre;
        EcrivainOctets arguments;
        arguments.U32(total);
        return Table::CommandeModification(CM_MODIFIER_NOMBREDACCES_STATSPAGEINTERNET, arguments.Octets(),
                                           [total](E &e) {
                                               e.NombreDAcces = total;
                                               return true;
                                           });
    }
    E nouveau;
    Table::Vider(nouveau);
    nouveau.Page = page;
    nouveau.Utilisateur = utilisateur;
    nouveau.Date = date;
    nouveau.NombreDAcces = nombre;
    return Table::CommandeCreation(CM_CREER_STATSPAGEINTERNET, nouveau);
}
