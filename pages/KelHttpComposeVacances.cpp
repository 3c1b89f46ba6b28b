/*
 * Builds the holiday pages of two spaces from shared helpers. The frames differ in their body
 * class alone and both list pages come from one call, so a change to the helpers reaches both
 * spaces. DonneesVacances writes the school year first, then walks the holiday table through its
 * first-day index, and ListeVacances passes the result to PageDetail.
 */
#include "pages/KelHttpComposeVacances.h"

#include "base/KelParametre.h"
#include "foundation/Octets.h"
#include "foundation/TexteDate.h"
#include "foundation/Traduc.h"
#include "http/kit/KelHttpChaine.h"
#include "http/KelPrincipalServeurHttp.h"
#include "tables/KelJourFerie.h"

#include <cmath>

namespace {

constexpr char TitreVacances[] = "Vacances et jours f\xE9ri\xE9s de l'\xE9tablissement";

// "5 janvier".
std::string JourEtMois(TDateTime date)
{
    // The year is decoded but left out of the wording; the full dates stand beside it in the
    // record.
    int annee = 0, mois = 0, jour = 0;
    DecoderDate(date, annee, mois, jour);
    return std::to_string(jour) + " " + NomDuMois(mois);
}

TResultatPage CadreVacances(const TContextePage &contexte, VueHtml classeCorps)
{
    TChaineDonneesPage d({SeparateurListe});
    d.Champ(TitreVacances);
    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpVacances"));
    squelette.ClasseCorps = classeCorps;
    squelette.Initialisation = AppelInitialisationScellee(contexte, "Vacances_Initialisation", d);
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

TResultatPage ListeVacances(const TContextePage &contexte)
{
    return PageDetail(contexte, "Vacances", Traduire("EcnprincipalserveurhttpVacances"), DonneesVacances());
}

} // namespace

TChaineDonneesPage DonneesVacances()
{
    TChaineDonneesPage d({SeparateurEnregistrement, SeparateurListe});
    // Dropping the time of day makes both bounds whole days, since the last one is this day plus
    // JoursAnneeScolaire.
    const TDateTime premiere = std::floor(ParametresCourants().PremiereDate);
    d.Champ(DateHeureVersTexte(premiere, false))
        .Valeur(DateHeureVersTexte(premiere + JoursAnneeScolaire, false))
        .Separateur(SeparateurListe);
    TableJourFerie::ParcourirIndex(TableJourFerie::IndexDebut, [&] {
        const EnregistrementJourFerie &j = TableJourFerie::Courant();
        // Days are compared without their hours: 45962.0 and 45962.9 both give 45962, so the
        // holiday reads as a single day.
        const std::string libelle = std::floor(j.DateDebut) == std::floor(j.DateFin)
                                        ? "Le " + JourEtMois(j.DateDebut)
                                        : "Du " + JourEtMois(j.DateDebut) + " au " + JourEtMois(j.DateFin);
        d.Champ(LireChaineCourte(j.Libelle, sizeof j.Libelle - 1))
            .Champ(libelle)
            .Champ(DateHeureVersTexte(j.DateDebut, false))
            .Valeur(DateHeureVersTexte(j.DateFin, false))
            .Separateur(SeparateurListe);
        // False lets the walk go on to the next holiday.
        return false;
    });
    return d;
}

TResultatPage ComposerPageVacances(const TContextePage &contexte) { return CadreVacances(contexte, "Body PageVacances"); }
TResultatPage ComposerPageVacancesDetail(const TContextePage &contexte) { return ListeVacances(contexte); }
TResultatPage ComposerPageVacancesVarlix(const TContextePage &contexte)
{
    return CadreVacances(contexte, "BodySansBordure PageVacances");
}
TResultatPage ComposerPageVacancesVarlixDetail(const TContextePage &contexte) { return ListeVacances(contexte); }
