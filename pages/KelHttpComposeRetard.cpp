/*
 * Composes the page in two requests: a frame that hands a script the title and the period list,
 * encrypted for the session, and a detail page that draws the period posted back. Both build their
 * periods with ListePeriodesAbsences, so the detail accepts a value only while the list would
 * still offer it. The detail settles the publications, the posted period and the pupil before it
 * writes into a grid, so a refusal carries no half-drawn table. The value then picks the grid: the
 * year's marker, or else a day number naming a month.
 */
#include "pages/KelHttpComposeRetard.h"

#include "foundation/Horloge.h"
#include "foundation/Traduc.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "pages/KelHttpComposeRetardAnnee.h"
#include "pages/KelHttpComposeRetardMois.h"
#include "pages/KelHttpSiteParent.h"
#include "tables/KelEleve.h"

#include <algorithm>

namespace {

constexpr char NomPageAbsences[] = "AbsencesRetards";
// A period value from this many days before the first date on is the
// year's (up to DerniereDatePeriodes); one outside shows the first month.
constexpr int32_t JoursAvantPeriodes = 1;

TDateTime MoisEnCours() { return PremierJourDuMois(JourDeDate(HorlogeCourante().Maintenant())); }

} // namespace

std::vector<PeriodeAbsences> ListePeriodesAbsences()
{
    std::vector<PeriodeAbsences> periodes;
    // Added without the school-day test of the loop below. A current month that also passes that
    // test is listed twice, once under each label, with one and the same value.
    periodes.push_back({static_cast<int32_t>(MoisEnCours()), "Mois en cours "});
    periodes.push_back({PeriodeAnneeComplete, "Ann\xE9" "e complete "});
    // Rounded up to the month's end, so a last date in mid-month still lets its month in. The step
    // uses each month's own length: from 1 January, 31 January + 1 is 1 February.
    const TDateTime fin = DernierJourDuMois(DerniereDatePeriodes());
    for (TDateTime premier = PremierJourDuMois(PremiereDateAnnee()); premier < fin;
         premier = DernierJourDuMois(premier) + 1)
        if (!MoisSansJourScolaire(premier))
            periodes.push_back({static_cast<int32_t>(premier),
                                AbregeMois(MoisDuJour(premier)) + " " + std::to_string(AnneeDuJour(premier))});
    return periodes;
}

std::string ComposerTitreAbsencesRetards(const PublicationsPresence &publications)
{
    std::string titre;
    const std::pair<bool, const char *> genres[] = {{publications.Absences, "Absences"},
                                                    {publications.Retards, "Retards"},
                                                    {publications.Repas, "Repas"},
                                                    {publications.Exclusions, "Exclusions"}};
    // Absences and meals alone give "Absences/Repas de ": the slash is added only once the title
    // holds text.
    for (const auto &[publie, nom] : genres)
        if (publie)
            titre += (titre.empty() ? "" : "/") + std::string(nom);
    return (titre.empty() ? std::string("Pr\xE9sence") : titre) + " de ";
}

TResultatPage ComposerCadreAbsencesRetards(const TContextePage &contexte)
{
    std::string titre;
    // The pupil number is tested first, so TitrePageEleve is never asked for pupil 0; it fills
    // titre, and its refusal gets the same answer.
    if (contexte.Eleve() == 0 ||
        !TitrePageEleve(ComposerTitreAbsencesRetards(PublicationsPresenceDuSite()), contexte.Eleve(), false, titre))
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    TChaineDonneesPage donnees({SeparateurListe, SeparateurEnregistrement});
    donnees.Champ(titre, SeparateurListe);
    for (const PeriodeAbsences &p : ListePeriodesAbsences())
        donnees.Valeur(static_cast<int64_t>(p.Valeur))
            .Separateur(SeparateurEnregistrement)
            .Champ(p.Libelle, SeparateurEnregistrement);
    donnees.Separateur(SeparateurListe);

    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpAbsencesEtRetards"));
    squelette.ClasseCorps = Html("Body PageAbsencesRetards");
    // The data are encrypted as a whole here, so the list must be complete before this call.
    squelette.Initialisation =
        AppelScript("AbsencesRetards_Initialisation",
                    {CleSessionPourPage(contexte.Session), CrypterPourSession(donnees.Texte(), contexte.Session)});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

TResultatPage ComposerPageAbsencesRetards(const TContextePage &contexte)
{
    const PublicationsPresence publications = PublicationsPresenceDuSite();
    // Nothing published: the message (the dispatcher hands the page key on).
    if (publications.Aucune())
        return TResultatPage::Page(ComposerPageMessage(
            0, HtmlTraduit(Traduire("KelHttpComposeRetardAucunePublication")), "", "", ""));
    std::string texte = contexte.Donnees;
    int32_t valeur = 0;
    if (!ExtraireEntier(texte, SeparateurListe, valeur))
        return TResultatPage::ErreurDonnees("p\xE9riode illisible");

    // Declared before the search, so its scope covers the move to the pupil and all the drawing.
    // The grid functions receive no pupil number: the table must stand on the pupil when they run.
    TableEleve::GardePosition garde;
    if (contexte.Eleve() == 0 || !TableEleve::ChercherParIdentifiant(contexte.Eleve()))
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    const std::vector<PeriodeAbsences> periodes = ListePeriodesAbsences();
    if (std::none_of(periodes.begin(), periodes.end(), [valeur](const PeriodeAbsences &p) { return p.Valeur == valeur; }))
        return TResultatPage::ErreurDonnees("p\xE9riode non offerte : " + std::to_string(valeur));

    TEcrivainGrille grille;
    if (valeur == PeriodeAnneeComplete) {
        ComposerGrilleAnnee(grille, publications);
    } else {
        // The current month outside the school year shows its first month.
        TDateTime mois = valeur;
        // A first month that begins before the year also comes through here and lands on itself:
        // with a first date of 29 August, 1 August lies before 28 August and is set to 1 August
        // again.
        if (mois < PremiereDateAnnee() - JoursAvantPeriodes || mois > DerniereDatePeriodes())
            mois = PremierJourDuMois(PremiereDateAnnee());
        ComposerGrilleMois(grille, mois, publications);
    }
    grille.Table();
    return PageDetail(contexte, NomPageAbsences, Traduire("EcnprincipalserveurhttpAbsencesEtRetards"), grille.Donnees());
}
