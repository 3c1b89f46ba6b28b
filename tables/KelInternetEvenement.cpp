/*
 * Words the period of the current event and walks the events linked to the current teacher. Both
 * teacher functions go through ParcourirRelations, which takes the teacher from the position of
 * TableProfesseur, so the caller must place that table first. Without a current teacher, nothing
 * is visited.
 */
#include "tables/KelInternetEvenement.h"

#include "base/KelProfesseur.h"
#include "foundation/Octets.h"
#include "foundation/TexteDate.h"

#include <cstdio>

namespace {

using Relation = TableInternetRelationEvenementProfesseur;

// "h:mm" with the colon already turned into "h".
std::string Heure(TDateTime moment)
{
    int heure = 0, minute = 0, seconde = 0, milliseconde = 0;
    DecoderHeure(moment, heure, minute, seconde, milliseconde);
    char texte[16];
    // Minutes are padded but hours are not: five past eight gives "8h05".
    std::snprintf(texte, sizeof texte, "%dh%02d", heure, minute);
    return texte;
}

// "dd" and the month's name.
std::string Jour(TDateTime date) { return JourEtNomDuMois(date); }

bool ParcourirRelations(const RappelParcours &rappel)
{
    if (!TableProfesseur::Existe() || TableProfesseur::Numero() == 0)
        return false;
    const uint32_t professeur = TableProfesseur::Numero();
    // Only the teacher is set in the key, so the walk covers that teacher's relations whatever
    // their event.
    return Relation::ParcourirCle(
        Relation::IndexProfesseurEvenement, 1,
        [professeur](EnregistrementInternetRelationEvenementProfesseur &r) { r.Professeur = professeur; }, rappel);
}

} // namespace

std::string InternetEvenementTextePeriode()
{
    if (!TableInternetEvenement::Existe() || TableInternetEvenement::Numero() == 0)
        return std::string();
    const EnregistrementInternetEvenement &e = TableInternetEvenement::Courant();
    const std::string a = " \xE0 ";
    // On a single day only the hours are worded, "A 8h05" or "De 8h05 à 9h30", and an event
    // without hours gives an empty text.
    if (e.DateDeDebut == e.DateDeFin) {
        if (e.SansHoraire != 0)
            return std::string();
        if (e.HeureDeDebut == e.HeureDeFin)
            return "A " + Heure(e.HeureDeDebut);
        return "De " + Heure(e.HeureDeDebut) + a + Heure(e.HeureDeFin);
    }
    if (e.SansHoraire != 0)
        return "Du " + Jour(e.DateDeDebut) + " au " + Jour(e.DateDeFin);
    return "Du " + Jour(e.DateDeDebut) + a + Heure(e.HeureDeDebut) + " au " + Jour(e.DateDeFin) + a +
           Heure(e.HeureDeFin);
}

bool ParcourirInternetEvenementsDuProfesseur(const RappelParcours &rappel)
{
    TableInternetEvenement::GardePosition garde;
    return ParcourirRelations([&] {
        // A relation whose event is unknown is visited too (so that it can be
        // deleted), the events' table then on no record.
        if (!TableInternetEvenement::AllerA(Relation::Courant().Evenement) && TableInternetEvenement::Existe())
            AllerAEnregistrement(TableInternetEvenement::Table(), 0);
        return rappel();
    });
}

void EnsembleInternetEvenementsDuProfesseur(EnsembleEntiers &evenements)
{
    ParcourirRelations([&evenements] {
        // Number 0 stands for an unknown event and is kept out of the set.
        if (Relation::Courant().Evenement != 0)
            AjouterAEnsemble(Relation::Courant().Evenement, evenements);
        return false;
    });
}
