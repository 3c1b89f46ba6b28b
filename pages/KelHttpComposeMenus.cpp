/*
 * Builds the weekly menus pages in two steps: a frame page whose initialisation call carries the
 * start of week 1, the current week number and labels, then a detail answer holding one week's
 * meals as separator-delimited text. The detail path reads the week from the request, and
 * DonneesSemaineMenus walks its days, looking up the published meal for each. Those lookups share
 * the meal table's current record, so the order of searches and reads matters.
 */
#include "pages/KelHttpComposeMenus.h"

#include "base/KelParametre.h"
#include "foundation/Octets.h"
#include "foundation/TexteDate.h"
#include "foundation/Traduc.h"
#include "http/kit/KelHttpChaine.h"
#include "http/KelPrincipalServeurHttp.h"
#include "tables/KelInternetAliment.h"
#include "tables/KelInternetRepas.h"

namespace {

using Repas = TableInternetRepas;

constexpr char LibelleSemaine[] = "Semaine";

TResultatPage CadreMenus(const TContextePage &contexte, VueHtml classeCorps)
{
    TChaineDonneesPage d({SeparateurListe});
    d.Champ(DateHeureVersTexte(DebutSemaineAnnee(1), false))
        .Champ(static_cast<int64_t>(SemaineCourante()))
        .Champ(LibelleSemaine)
        .Champ(Traduire("KelHttpComposeMenusTitre"));
    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpMenus"));
    squelette.ClasseCorps = classeCorps;
    squelette.Initialisation = AppelInitialisationScellee(contexte, "Menus_Initialisation", d);
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

TResultatPage SemaineMenus(const TContextePage &contexte)
{
    // Stays in use only if the read succeeds; a failed read ends the request with a data error
    // before the table is touched.
    uint32_t semaine = 1;
    if (!LireSemainePage(contexte.Donnees, semaine))
        return TResultatPage::ErreurDonnees("semaine illisible");
    return PageDetail(contexte, "Menus", Traduire("EcnprincipalserveurhttpMenus"), DonneesSemaineMenus(semaine));
}

// The published meal of that date; 0 for none.
uint32_t RepasPublie(TDateTime date)
{
    // The search moves the table's current record, and the next line reads that record, so nothing
    // may reposition the table in between. An unpublished meal gives 0, just like a missing one.
    if (!Repas::ChercherPar(Repas::IndexDate, [date](EnregistrementInternetRepas &r) { r.Date = date; }))
        return 0;
    return Repas::Courant().Publie != 0 ? Repas::Numero() : 0;
}

} // namespace

TChaineDonneesPage DonneesSemaineMenus(uint32_t semaine)
{
    TChaineDonneesPage d({SeparateurEnregistrement, SeparateurListe, SeparateurChamp});
    const TDateTime debut = DebutSemaineAnnee(semaine);
    d.Valeur("Semaine du " + DateHeureVersTexte(debut, false) + " au " +
             DateHeureVersTexte(debut + (JoursSemaineAnnee - 1), false))
        .Separateur(SeparateurListe);
    const std::array<uint8_t, 7> &joursRepas = ParametresCourants().JoursRepas;
    // Held for the whole loop because RepasPublie and AllerA both move the table's position.
    Repas::GardePosition garde;
    for (uint32_t jour = 0; jour < JoursSemaineAnnee; ++jour) {
        const TDateTime date = debut + jour;
        const uint32_t repas = RepasPublie(date);
        // The flags are kept Monday first: the day's own weekday decides.
        const int jourIso = JourIsoDeDate(date);
        // ISO weekdays start at 1 and the array at 0: Wednesday, 3, reads index 2.
        const bool jourDeRepas = joursRepas[static_cast<size_t>(jourIso - 1)] != 0;
        // A published meal shows even on a day not flagged for meals, and a flagged day without
        // one still gets its label, with no name or dishes.
        if (repas == 0 && !jourDeRepas)
            continue;
        int annee = 0, mois = 0, quantieme = 0;
        DecoderDate(date, annee, mois, quantieme);
        d.Champ(NomJourSemaine(jourIso) + " " + std::to_string(quantieme));
        if (repas != 0 && Repas::AllerA(repas)) {
            const EnregistrementInternetRepas &r = Repas::Courant();
            d.Champ(LireChaineCourte(r.Nom, sizeof r.Nom - 1));
            for (size_t plat = 0; plat < std::size(PlatsMenus); ++plat) {
                bool premier = true;
                for (const std::string &aliment : AlimentsRepas(repas, PlatsMenus[plat])) {
                    if (!premier)
                        d.Separateur(SeparateurChamp);
                    premier = false;
                    d.Valeur(aliment);
                }
                // Written even after a dish with no foods, so later dishes keep their position;
                // three dishes would give two separators.
                if (plat + 1 < std::size(PlatsMenus))
                    d.Separateur(SeparateurEnregistrement);
            }
        }
        // Closes each day kept, including the last; skipped days leave no empty entry.
        d.Separateur(SeparateurListe);
    }
    return d;
}

TResultatPage ComposerPageMenus(const TContextePage &contexte) { return CadreMenus(contexte, "Body PageMenus"); }
TResultatPage ComposerPageMenusDetail(const TContextePage &contexte) { return SemaineMenus(contexte); }
// Differs from ComposerPageMenus only in the body class.
TResultatPage ComposerPageMenusVarlix(const TContextePage &contexte)
{
    return CadreMenus(contexte, "BodySansBordure PageMenus");
}
TResultatPage ComposerPageMenusVarlixDetail(const TContextePage &contexte) { return SemaineMenus(contexte); }
