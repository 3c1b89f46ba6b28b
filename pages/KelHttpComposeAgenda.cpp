/*
 * Builds the agenda pages of the pupil and teacher spaces, where a frame page carries the week
 * selector and title and a detail page carries the events of one week. A detail request first
 * gathers the record numbers of the events that concern the person, from the pupil's class and
 * groups or from the teacher. SemaineAgenda then reads the requested week, and
 * DonneesSemaineAgenda walks the event table, keeps the published events of that set that meet the
 * week, and lays them out on display lines. The collectors and text helpers called without a
 * record work on the table's current one, so positioning must come first.
 */
#include "pages/KelHttpComposeAgenda.h"

#include "base/KelInternetRelationEvenementClasse.h"
#include "base/KelProfesseur.h"
#include "foundation/Couleurs.h"
#include "foundation/LongSet.h"
#include "foundation/Octets.h"
#include "foundation/TexteDate.h"
#include "foundation/Traduc.h"
#include "http/kit/KelHttpChaine.h"
#include "http/KelPrincipalServeurHttp.h"
#include "pages/KelHttpSiteParent.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"
#include "tables/KelInternetEvenement.h"
#include "tables/KelInternetRelationEvenementGroupe.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Evenements = TableInternetEvenement;

constexpr char TitreAgendaEleve[] = "Agenda de ";
constexpr char TitreAgendaProfesseur[] = "Agenda";
constexpr char LibelleSemaine[] = "Semaine";
// Lines count from 0, so -1 cannot be mistaken for one.
constexpr int32_t AucuneLigne = -1;

// Elements are numbered from 1. The std::set drops an event reached twice, for example through the
// class and a group.
void AjouterEnsemble(const EnsembleEntiers &ensemble, std::set<uint32_t> &evenements)
{
    for (int32_t n = 1; n <= ensemble.Nombre; ++n)
        evenements.insert(ensemble.Element(n));
}

// The events of the pupil's (identifier) class and groups of today.
std::set<uint32_t> EvenementsDeLEleve(uint32_t eleve)
{
    std::set<uint32_t> evenements;
    EnsembleEntiers ensemble;
    InitialiserEnsemble(ensemble);
    // A pupil without a current class still gets the events of the groups.
    if (const uint32_t classe = ClasseActuelleEleve(eleve); classe != 0)
        EvenementsDeLaClasse(classe, ensemble);
    EnsembleEntiers groupes;
    GroupesActuelsEleve(eleve, groupes);
    {
        // The group is passed through the table's current record, hence AllerA before each
        // addition; a group that cannot be reached is skipped.
        TableGroupe::GardePosition garde;
        for (int32_t n = 1; n <= groupes.Nombre; ++n)
            if (TableGroupe::AllerA(groupes.Element(n)))
                AjouterEvenementsDuGroupeAEnsemble(ensemble);
    }
    AjouterEnsemble(ensemble, evenements);
    LibererEnsemble(groupes);
    LibererEnsemble(ensemble);
    return evenements;
}

// An unknown teacher gives an empty set, returned before the working set is initialised, so there
// is nothing to release on that path.
std::set<uint32_t> EvenementsDuProfesseur(uint32_t professeur)
{
    std::set<uint32_t> evenements;
    TableProfesseur::GardePosition garde;
    if (!TableProfesseur::AllerA(professeur))
        return evenements;
    EnsembleEntiers ensemble;
    InitialiserEnsemble(ensemble);
    EnsembleInternetEvenementsDuProfesseur(ensemble);
    AjouterEnsemble(ensemble, evenements);
    LibererEnsemble(ensemble);
    return evenements;
}

// The frame of either space: the week selector and the title.
TResultatPage CadreAgenda(const TContextePage &contexte, const std::string &titre, VueHtml classeCorps)
{
    TChaineDonneesPage d({SeparateurListe});
    d.Champ(DateHeureVersTexte(DebutSemaineAnnee(1), false))
        .Champ(static_cast<int64_t>(SemaineCourante()))
        .Champ(LibelleSemaine)
        .Champ(titre);
    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpAgenda"));
    squelette.ClasseCorps = classeCorps;
    squelette.Initialisation = AppelInitialisationScellee(contexte, "Agenda_Initialisation", d);
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

TResultatPage SemaineAgenda(const TContextePage &contexte, const std::set<uint32_t> &evenements)
{
    // An unreadable week ends in a data error, so no week is laid out from a default.
    uint32_t semaine = 1;
    if (!LireSemainePage(contexte.Donnees, semaine))
        return TResultatPage::ErreurDonnees("semaine illisible");
    return PageDetail(contexte, "Agenda", Traduire("EcnprincipalserveurhttpAgenda"),
                      DonneesSemaineAgenda(evenements, semaine));
}

} // namespace

// The string holds the week's title, then the day names, then one record per event, in the order
// the walk meets them.
TChaineDonneesPage DonneesSemaineAgenda(const std::set<uint32_t> &evenements, uint32_t semaine)
{
    TChaineDonneesPage d({SeparateurEnregistrement, SeparateurListe, SeparateurChamp});
    const TDateTime debut = DebutSemaineAnnee(semaine);
    const TDateTime fin = debut + (JoursSemaineAnnee - 1);
    d.Valeur("Semaine du " + DateHeureVersTexte(debut, false) + " au " + DateHeureVersTexte(fin, false))
        .Separateur(SeparateurListe);
    for (uint32_t jour = 0; jour < JoursSemaineAnnee; ++jour) {
        int annee = 0, mois = 0, quantieme = 0;
        DecoderDate(debut + jour, annee, mois, quantieme);
        // The last day closes with the list separator, which keeps the day names apart from the
        // event records that follow.
        d.Champ(NomJourSemaine(JourIsoDeDate(debut + jour)) + " " + std::to_string(quantieme),
                jour + 1 < JoursSemaineAnnee ? SeparateurEnregistrement : SeparateurListe);
    }

    // The lines still free on each day of the week.
    std::array<std::array<bool, LignesAgendaParJour>, JoursSemaineAnnee> libre;
    // The array has no initial values, so all lines must be marked free before the walk tests
    // them.
    for (auto &lignes : libre)
        lignes.fill(true);
    // Walking by start date gives earlier events first choice of the lines. Returning false moves
    // on to the next event.
    Evenements::ParcourirIndex(Evenements::IndexDateDeDebut, [&] {
        const EnregistrementInternetEvenement &e = Evenements::Courant();
        if (e.Publie == 0 || evenements.count(Evenements::Numero()) == 0)
            return false;
        // Bounds are inclusive. The last two tests catch an event that starts before the week and
        // ends after it, which the first two miss.
        const bool rencontre = (e.DateDeDebut >= debut && e.DateDeDebut <= fin) ||
                               (e.DateDeFin >= debut && e.DateDeFin <= fin) ||
                               (debut >= e.DateDeDebut && debut <= e.DateDeFin) ||
                               (fin >= e.DateDeDebut && fin <= e.DateDeFin);
        if (!rencontre)
            return false;
        // Day indexes are relative to the week and clamped to it: an event begun two days before
        // the week and ending at debut + 2.5 gives premier 0, dernier 2, so 3 days. The outer max
        // keeps dernier from falling below premier, where the unsigned day count would wrap.
        const auto premier = static_cast<uint32_t>(std::trunc(std::max(e.DateDeDebut, debut) - debut));
        const auto dernier =
            std::max(premier, static_cast<uint32_t>(std::trunc(std::min(e.DateDeFin, fin) - debut)));
        // The first line free on every day of the event.
        int32_t ligne = AucuneLigne;
        for (uint32_t l = 0; l < LignesAgendaParJour && ligne == AucuneLigne; ++l) {
            bool partout = true;
            for (uint32_t jour = premier; jour <= dernier; ++jour)
                partout = partout && libre[jour][l];
            if (partout)
                ligne = static_cast<int32_t>(l);
        }
        // With no common free line, nothing is reserved and the event is still sent, with line -1;
        // the test also keeps -1 from being used as an index.
        if (ligne != AucuneLigne)
            for (uint32_t jour = premier; jour <= dernier; ++jour)
                libre[jour][static_cast<size_t>(ligne)] = false;
        // The two closing flags tell that the event began before the week or goes on after it,
        // which the clamped days no longer show.
        d.Champ(static_cast<int64_t>(premier))
            .Champ(static_cast<int64_t>(ligne))
            .Champ(static_cast<int64_t>(dernier - premier + 1))
            .Champ(LireChaineCourte(e.Titre, sizeof e.Titre - 1), SeparateurChamp)
            .Champ(InternetEvenementTextePeriode(), SeparateurChamp)
            .Champ(LireChaineCourte(e.Commentaire, sizeof e.Commentaire - 1))
            .Champ(CouleurVersChaineHTML(e.Couleur))
            .Champ(CouleurVersChaineHTML(CouleurTexteContrastee(e.Couleur)))
            .ChampBooleen(e.DateDeDebut < debut)
            .Valeur(e.DateDeFin > fin ? "1" : "0")
            .Separateur(SeparateurListe);
        return false;
    });
    return d;
}

TResultatPage ComposerPageAgenda(const TContextePage &contexte)
{
    std::string titre;
    if (contexte.Eleve() == 0 || !TitrePageEleve(TitreAgendaEleve, contexte.Eleve(), false, titre))
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    return CadreAgenda(contexte, titre, "Body PageAgenda");
}

TResultatPage ComposerPageAgendaDetail(const TContextePage &contexte)
{
    // The identifier must match a pupil record, so an unknown pupil gives an error and not an
    // empty week.
    if (contexte.Eleve() == 0 || NumeroEleveParIdentifiant(contexte.Eleve()) == 0)
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    return SemaineAgenda(contexte, EvenementsDeLEleve(contexte.Eleve()));
}

// The title is fixed, so no teacher is looked up here; the detail page does that.
TResultatPage ComposerPageAgendaVarlix(const TContextePage &contexte)
{
    return CadreAgenda(contexte, TitreAgendaProfesseur, "BodySansBordure PageAgenda");
}

TResultatPage ComposerPageAgendaVarlixDetail(const TContextePage &contexte)
{
    {
        // This check tells an unknown teacher from one without events. The block ends the guard
        // before EvenementsDuProfesseur positions the table again under its own.
        TableProfesseur::GardePosition garde;
        if (contexte.Professeur() == 0 || !TableProfesseur::AllerA(contexte.Professeur()))
            return TResultatPage::ErreurDonnees("professeur introuvable");
    }
    return SemaineAgenda(contexte, EvenementsDuProfesseur(contexte.Professeur()));
}
