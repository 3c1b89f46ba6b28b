/*
 * Keeps one record per user with a set of connection days, and sends a command only when a day is
 * new. Both functions split the date and search by kind, parents record and parent number, which
 * moves the table onto the user's record when it exists.
 */
#include "tables/KelStatsUtilisateurInternet.h"

#include "foundation/Commandes.h"

#include <string>

namespace {

using Table = TableStatsUtilisateurInternet;
using E = EnregistrementStatsUtilisateurInternet;

} // namespace

namespace {

bool ChercherUtilisateur(uint8_t genre, uint32_t utilisateur, uint32_t numero)
{
    return Table::ChercherPar(Table::IndexUtilisateur, [&](E &e) {
        e.GenreUtilisateur = genre;
        e.Utilisateur = utilisateur;
        e.NumeroUtilisateur = numero;
    });
}

} // namespace

bool ConnexionUtilisateurMarquee(uint8_t genre, uint32_t utilisateur, uint32_t numero, TDateTime date)
{
    int annee = 0, mois = 0, jour = 0;
    DecoderDate(date, annee, mois, jour);
    // The current record is read only after a successful search. The year is dropped, so 3 March
    // of one year also answers for another.
    return ChercherUtilisateur(genre, utilisateur, numero) && JourMarque(Table::Courant().Connexion, mois, jour);
}

bool EnregistrerConnexionUtilisateur(uint8_t genre, uint32_t utilisateur, uint32_t numero, TDateTime date)
{
    int annee = 0, mois = 0, jour = 0;
    DecoderDate(date, annee, mois, jour);
    if (ChercherUtilisateur(genre, utilisateur, numero)) {
        if (JourMarque(Table::Courant().Connexion, mois, jour))
            return false;
        // The day is added to a copy, which leaves the stored record untouched until the command
        // applies it. The whole set is sent, not just the new day.
        EnsembleJoursAnnee jours = Table::Courant().Connexion;
        MarquerJour(jours, mois, jour);
        const std::string arguments(reinterpret_cast<const char *>(jours.data()), sizeof jours);
        return Table::CommandeModification(CM_MODIFIER_CONNEXION_STATSUTILISATEURINTERNET, arguments, [&](E &e) {
            e.Connexion = jours;
            return true;
        });
    }
    // A parents record that is not live: nothing is created.
    if (utilisateur != 0 && IdentifiantDeReference(FichierResponsable, utilisateur) == 0)
        return false;
    E nouveau;
    Table::Vider(nouveau);
    nouveau.GenreUtilisateur = genre;
    nouveau.Utilisateur = utilisateur;
    nouveau.NumeroUtilisateur = numero;
    MarquerJour(nouveau.Connexion, mois, jour);
    return Table::CommandeCreation(CM_CREER_STATSUTILISATEURINTERNET, nouveau);
}
