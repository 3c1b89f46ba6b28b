/*
 * Lets the program move, delete, walk and count lateness records, and shifts all of them when the
 * reference date of places changes. Moves and deletions go through the table's command helpers,
 * which either change the replica or send a request to the main server. The shift reuses those
 * same two commands for each record, so a refusal by either path is handled by the same retry
 * loop.
 */
#include "tables/KelRetard.h"

#include "base/KelParametre.h"
#include "base/KelRelationClasseEleve.h"
#include "foundation/Journal.h"
#include "foundation/Octets.h"
#include "link/NetModif.h"
#include "tables/KelElementDossier.h"
#include "tables/KelEleve.h"
#include "tables/KelPlace.h"
#include "tables/KelSuivis.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Table = TableRetard;
using E = EnregistrementRetard;

// Moves the current lateness by -decalage places, or deletes it when its
// new place is below 0 or after the last one kept; False when the move or
// the deletion was refused.
bool Decaler(int64_t decalage, int64_t dernierePlace)
{
    // Signed 64-bit arithmetic lets a place fall below 0 instead of wrapping: 5 - 20 gives -15,
    // and the record is deleted.
    const int64_t place = static_cast<int64_t>(Table::Courant().Place) - decalage;
    if (place < 0 || place > dernierePlace)
        return SupprimerRetard();
    return ModifierPlaceRetard(static_cast<uint32_t>(place));
}

} // namespace

void DescripteurRetard::Inscrire() { CrochetsParametres.DecalerRetards = DecalerRetardsPremiereDate; }

bool ModifierPlaceRetard(uint32_t place)
{
    EcrivainOctets arguments;
    arguments.U32(place);
    return Table::CommandeModification(CM_MODIFIER_PLACE_RETARD, arguments.Octets(), [place](E &r) {
        r.Place = place;
        return true;
    });
}

bool SupprimerRetard()
{
    return Table::CommandeSuppressionEnCascade(CM_SUPPRIMER_RETARD, [] {
        const uint32_t retard = Table::Numero();
        SupprimerElementsDossierDeReference(ElementRetard, retard);
        // Deleting the elements may leave another record current, and the next call takes no
        // argument: it works on the current lateness.
        Table::AllerA(retard);
        SupprimerSuivisDuRetard();
    });
}

bool ParcourirRetardsEleve(const RappelParcours &rappel)
{
    const uint32_t eleve = EleveCourant();
    if (eleve == 0)
        return false;
    // Only the first key of the index, the pupil, is compared; the second, the place, gives the
    // order.
    return Table::ParcourirCle(Table::IndexElevePlace, 1, [eleve](E &r) { r.Eleve = eleve; }, rappel);
}

bool ParcourirRetards(const RappelParcours &rappel) { return Table::Parcourir(rappel); }

uint32_t CompterRetardsEleve(TDateTime debut, TDateTime fin)
{
    uint32_t nombre = 0;
    ParcourirRetardsEleve([&] {
        const TDateTime jour = DateDePlace(Table::Courant().Place);
        if (debut <= jour && jour <= fin)
            ++nombre;
        return false;
    });
    return nombre;
}

std::string DateRetardEnTexte()
{
    if (Table::Numero() == 0)
        return std::string();
    return DateHeureVersTexte(DateDePlace(Table::Courant().Place), false).substr(0, 5);
}

void DecalerRetardsPremiereDate(TDateTime ancienneReference)
{
    const TDateTime reference = DateReferencePlaces();
    const int64_t parJour = ParametresCourants().Grille.PlacesParJour;
    if (Table::Nombre() == 0 || ancienneReference == reference || parJour == 0)
        return;
    // Positive when the reference moves forward: 2 days at 10 places a day give 20, subtracted
    // from each place.
    const int64_t decalage = static_cast<int64_t>(std::trunc((reference - ancienneReference) * static_cast<double>(parJour)));
    const int64_t dernierePlace = DernierePlaceGardee();
    GardeModificationLocale modification;
    Table::GardePosition garde;
    std::vector<uint32_t> aReprendre;
    // The numbers are taken before the first move, as moves and deletions alter the table during
    // the walk.
    Table::ParcourirNumeros(Table::Numeros(), [&] {
        const uint32_t numero = Table::Numero();
        if (!Decaler(decalage, dernierePlace))
            aReprendre.push_back(numero);
        return false;
    });
    bool avance = true;
    // Each further pass needs at least one record removed from the list, so the loop ends.
    while (!aReprendre.empty() && avance) {
        avance = false;
        // Going backwards, an erasure does not disturb the indices still to visit.
        for (size_t i = aReprendre.size(); i-- > 0;) {
            // A record deleted meanwhile is no longer to move.
            if (!Table::AllerA(aReprendre[i]) || Decaler(decalage, dernierePlace)) {
                aReprendre.erase(aReprendre.begin() + static_cast<std::ptrdiff_t>(i));
                avance = true;
            }
        }
    }
    if (!aReprendre.empty())
        Journaliser("Retards laiss\xE9s \xE0 leur place apr\xE8s le changement de premi\xE8re date : " +
                    std::to_string(aReprendre.size()));
}
