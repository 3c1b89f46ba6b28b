/*
 * Holds the parameters of the bases and the rules that derive one from another: establishment
 * fields, open days, time grid, slot labels, first date and school year. Most functions work on
 * the record given by ParametresCourants, so they act on whichever base is current. The derived
 * values form a chain: open days size the grid, the grid sizes the labels, and the first date with
 * the first weekday gives the start of the first week. A change upstream therefore needs the later
 * steps run again, as ReinitialiserParametresBase does. Hooks reach other units and are skipped
 * while unset.
 */
#include "base/KelParametre.h"

#include "base/KelParametreCommandes.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/SelectionBase.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "foundation/Utilitaires.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

std::array<TypeParametresBase, NombreBases> ParametresBase{};
// In the numbering where Sunday is 1, so 2 is Monday.
uint32_t PremierJourDeLaSemaine = 2;
// For each base, the first date moved back to the first weekday. CalerPremierJourSemaine must run
// again whenever either of them changes.
std::array<TDateTime, NombreBases> DebutPremiereSemaine{};
TypeOptionsBase OptionsBase;
// These values are repeated in InitialiserParametresServiceParDefaut; keep the two lists the same.
std::array<uint8_t, 9> ParametresServiceParDefaut{1, 1, 1, 0, 1, 0, 1, 1, 0};
uint32_t ProfesseurDeLaBase = 0;
bool BaseDeProfesseur = false;
uint32_t ProfesseurCourant = 0;
bool ProfesseurCourantPrincipal = false;
bool FusionBaseEnCours = false;
bool FusionSansLogo = false;
CrochetsParametresBase CrochetsParametres;

namespace {

// Offset and capacity of each field, in the order of ChampEtablissementBase, whose value is the
// index. A field takes its capacity plus one length byte, so the one at 512 with capacity 10 ends
// where 523 begins.
constexpr PlaceChampEtablissement PlacesEtablissement[] = {
    {0, 255}, {256, 255}, {512, 10}, {523, 30}, {554, 30}, {585, 40},
    {626, 20}, {647, 20}, {668, 20}, {689, 8}, {698, 50}, {749, 200},
};
// The last field, 200 characters and its length byte, must end exactly at the end of the block.
static_assert(749 + 201 == TailleBlocEtablissement);

// Dates count in days, and a day has 1440 minutes.
constexpr double UneMinute = 1.0 / 1440.0;

void EcrireLibelle(EntreeLibelleHoraire &entree, std::string_view texte)
{
    // One byte of the array holds the length, so the text may take one less than its size.
    EcrireChaineCourte(entree.Libelle, sizeof entree.Libelle - 1, texte);
}

std::string LireLibelle(const EntreeLibelleHoraire &entree)
{
    return LireChaineCourte(entree.Libelle, sizeof entree.Libelle - 1);
}

// A weekday in DayOfWeek numbering (Sunday 1 ... Saturday 7).
uint32_t JourSemaineDelphi(TDateTime date) { return static_cast<uint32_t>((JourSemaine(date) + 1) % 7 + 1); }

// Accepts the text only if all of it is a number: "12" passes, "12x" does not. The value may
// already be written when the answer is false, so callers must not use it then.
bool EntierDeTexte(const std::string &texte, int32_t &valeur)
{
    if (texte.empty())
        return false;
    const char *debut = texte.data();
    // std::from_chars accepts a minus sign but not a plus sign, which is therefore skipped here.
    if (*debut == '+')
        ++debut;
    const auto [fin, erreur] = std::from_chars(debut, texte.data() + texte.size(), valeur);
    return erreur == std::errc() && fin == texte.data() + texte.size();
}

} // namespace

// ---------------------------------------------------------------- establishment block

PlaceChampEtablissement PlaceDuChampEtablissement(ChampEtablissementBase champ)
{
    return PlacesEtablissement[static_cast<size_t>(champ)];
}

std::string ChampEtablissement(const TypeParametresBase &parametres, ChampEtablissementBase champ)
{
    const PlaceChampEtablissement p = PlaceDuChampEtablissement(champ);
    return LireChaineCourte(reinterpret_cast<const char *>(parametres.Etablissement.data()) + p.Offset, p.Capacite);
}

void DefinirChampEtablissement(TypeParametresBase &parametres, ChampEtablissementBase champ, std::string_view texte)
{
    const PlaceChampEtablissement p = PlaceDuChampEtablissement(champ);
    EcrireChaineCourte(reinterpret_cast<char *>(parametres.Etablissement.data()) + p.Offset, p.Capacite, texte);
}

// ---------------------------------------------------------------- small state

void InitialiserParametresServiceParDefaut() { ParametresServiceParDefaut = {1, 1, 1, 0, 1, 0, 1, 1, 0}; }

void InitialiserProfesseurCourant()
{
    ProfesseurCourant = 0;
    ProfesseurCourantPrincipal = false;
}

// ---------------------------------------------------------------- defaults

void InitialiserDemiJournees(bool fermerMercrediSamediApresMidi)
{
    TypeParametresBase &p = ParametresCourants();
    // Monday comes first, so only Sunday is closed.
    p.JoursOuvres = {1, 1, 1, 1, 1, 1, 0};
    for (size_t jour = 0; jour < 7; ++jour) {
        // Each day has two places, morning at 2 * day and afternoon at 2 * day + 1; Saturday, day
        // 5, has 10 and 11.
        p.DemiJournees[2 * jour] = p.JoursOuvres[jour];
        p.DemiJournees[2 * jour + 1] = p.JoursOuvres[jour];
    }
    // Only the half-days close: both days stay open in JoursOuvres and still count in the grid.
    if (fermerMercrediSamediApresMidi) {
        p.DemiJournees[2 * 2 + 1] = 0; // Wednesday
        p.DemiJournees[2 * 5 + 1] = 0; // Saturday
    }
}

void InitialiserGrille(bool remplirSemaines)
{
    // Called before the grid is reset, while the old sizes are still in place.
    if (CrochetsParametres.LibererEnsemblesHebdomadaires)
        CrochetsParametres.LibererEnsemblesHebdomadaires();
    TypeGrilleHoraire &g = ParametresCourants().Grille;
    g = TypeGrilleHoraire{};
    // The open days must already be set, since the week's size is computed from them.
    g.JoursParSemaine = NombreJoursOuvres();
    g.PlacesParSemaine = g.JoursParSemaine * g.PlacesParJour;
    g.PlacesParSemaineComplete = 7 * g.PlacesParJour;
    g.PlaceDemiJournee = g.PlacesParJour / 2;
    // Odd weeks get 1 and even weeks 0, so two kinds of week alternate over the 52.
    if (remplirSemaines)
        for (size_t semaine = 1; semaine <= 52; ++semaine)
            g.TablePeriode[semaine - 1] = static_cast<uint8_t>(semaine % 2);
}

void InitialiserInfosLogo()
{
    EcrivainOctets e(TailleInfosLogo);
    e.U8A(0, 1);
    e.U32A(204, 133);
    e.U32A(208, 84);
    for (size_t i = 212; i <= 215; ++i)
        e.U8A(i, 1);
    const char *const lignes[5] = {"ORVELLE", "", "-", "", ""};
    const uint16_t tailles[5] = {7, 7, 6, 6, 6};
    const uint16_t styles[5] = {2, 2, 0, 1, 0};
    for (size_t i = 0; i < 5; ++i) {
        // The lines are 51 bytes apart, 50 characters and a length byte. The fifth starts at 420
        // and ends at 470, just before the five flags at 471.
        e.ChaineCourteA(216 + 51 * i, lignes[i], 50);
        e.U8A(471 + i, 1);
        e.U16A(578 + 2 * i, tailles[i]);
        e.U16A(588 + 2 * i, styles[i]);
    }
    std::memcpy(ParametresCourants().InfosLogo.data(), e.Donnees(), TailleInfosLogo);
}

void InitialiserBlocsAcces()
{
    TypeParametresBase &p = ParametresCourants();
    for (TypeBlocAcces *bloc : {&p.Acces1, &p.Acces2}) {
        const bool premier = bloc == &p.Acces1;
        bloc->MotDePasse = BrouillerMotDePasseTexte("");
        EcrivainOctets droits(24);
        // Only the first block receives these seven rights; the second keeps them at 0.
        for (size_t i = 0; i <= 6; ++i)
            droits.U8A(i, premier ? 1 : 0);
        droits.U32A(16, 1);
        // The copy takes its length from Droits, which must not be larger than the 24 bytes
        // prepared.
        std::memcpy(bloc->Droits.data(), droits.Donnees(), bloc->Droits.size());
    }
}

void InitialiserSuspensionImport()
{
    TypeSuspensionImport &s = ParametresCourants().SuspensionImport;
    s = TypeSuspensionImport{};
    // Times are fractions of a day: 1/3 is 8:00 and 1/2 is 12:00, then 7/12 is 14:00 and 3/4 is
    // 18:00.
    s.Creneaux[0].Debut = 1.0 / 3;
    s.Creneaux[0].Fin = 1.0 / 2;
    s.Creneaux[1].Debut = 7.0 / 12;
    s.Creneaux[1].Fin = 3.0 / 4;
}

// Puts the current base back to its starting values. The order matters: first weekday before first
// date, open days before grid, grid before labels.
void ReinitialiserParametresBase()
{
    TypeParametresBase &p = ParametresCourants();
    // 1.
    ViderBlocInfosEnTete();
    p.Etablissement.fill(0);
    DefinirChampEtablissement(p, ChampEtablissementBase::Nom, "ORVELLE");
    // The name is kept both in the establishment block and in its own field, so both are set.
    p.NomEtablissement = "ORVELLE";
    // Set before the first date is changed, because aligning the first week reads it.
    PremierJourDeLaSemaine = 2;
    // 2.
    ModifierPremiereDateComplete(true, false, false, DebutAnneeScolaire(HorlogeCourante().Maintenant()), false);
    // 3, 4.
    InitialiserDemiJournees(true);
    InitialiserGrille(true);
    // 5.
    OptionsBase.ParametreReleve.fill(0);
    // Sized from the number of places per day that InitialiserGrille has just set.
    CreerLibellesHoraires();
    // 6, 7.
    InitialiserProfesseurCourant();
    InitialiserInfosLogo();
    EnsembleEntiers premiere;
    AjouterAEnsemble(1, premiere);
    InitialiserPeriodeCourante(premiere);
    // 8.
    InitialiserBlocsAcces();
    // 9: the options that have a reset value.
    TypeOptionsBase &o = OptionsBase;
    o.GeleParametreGrille = 0;
    o.AfficherMoyenneGenerale = 1;
    o.ImpMoyenneGenerale = 1;
    o.BrevetMoyenne = 0;
    o.BrevetApp = 0;
    o.DjBruteBulletin = 1;
    o.ActiviteFiliere = 1;
    o.NomFichierDos = 0;
    o.CompressionFichierDeNotes = 1;
    o.SystemePeriodesParDefaut = 1;
    o.MotOptionConserve = 0;
    o.MotOption5 = 0;
    o.OctetOption9 = 0;
    o.OctetOption11 = 2;
    o.OctetOption12 = 0;
    o.OctetOption13 = 0;
    o.OctetOption21 = 0;
    p.ModelesMotifInconnu.fill(0);
    InitialiserParametresServiceParDefaut();
    o.ParamImpBulletin.fill(1);
    InitialiserSuspensionImport();
    p.DateConservee2 = 0;
    p.DerniereSauvegarde = 0;
}

// ---------------------------------------------------------------- calendar

bool EstJourScolaire(TDateTime date)
{
    const TypeParametresBase &p = ParametresCourants();
    // Both ends of the school year are included.
    if (date < p.PremiereDate || date > p.PremiereDate + JoursAnneeScolaire)
        return false;
    if (p.JoursOuvres[static_cast<size_t>(JourSemaine(date))] == 0)
        return false;
    // While the hook is unset, no day counts as a holiday.
    return !(CrochetsParametres.EstJourFerie && CrochetsParametres.EstJourFerie(date));
}

uint32_t NombreJoursOuvres()
{
    uint32_t n = 0;
    // The values are summed, not tested, so an open day must be stored as exactly 1.
    for (uint8_t jour : ParametresCourants().JoursOuvres)
        n += jour;
    return n;
}

std::string LibelleHoraireCreneau(uint32_t creneau)
{
    const TypeParametresBase &p = ParametresCourants();
    const uint32_t n = p.Grille.PlacesParJour;
    if (creneau < n && creneau < p.LibellesDebut.size())
        return LireLibelle(p.LibellesDebut[creneau]);
    // Slot n, one past the last, stands for the end of the day and shows the end label of the last
    // slot: with 10 places, slot 10 reads LibellesFin[9]. Anything beyond gives an empty text.
    if (creneau == n && creneau >= 1 && creneau - 1 < p.LibellesFin.size())
        return LireLibelle(p.LibellesFin[creneau - 1]);
    return {};
}

std::string FormaterHeure(TDateTime heure)
{
    int h, m, s, ms;
    DecoderHeure(heure, h, m, s, ms);
    char texte[8];
    std::snprintf(texte, sizeof texte, "%02dh%02d", h, m);
    return texte;
}

void DecomposerLibelleHeure(std::string_view libelle, int32_t &heures, int32_t &minutes)
{
    std::string partieHeures, partieMinutes;
    const size_t h = libelle.find('h');
    // Without an "h" the whole text is the hours, so "8" and "8h" both give 8 and 0.
    if (h == std::string_view::npos) {
        partieHeures = std::string(libelle);
        partieMinutes = "0";
    } else {
        partieHeures = std::string(libelle.substr(0, h));
        partieMinutes = std::string(libelle.substr(h + 1));
        if (partieMinutes.empty())
            partieMinutes = "0";
    }
    for (std::string *partie : {&partieHeures, &partieMinutes}) {
        SupprimerBlancsAGauche(*partie);
        SupprimerBlancsADroite(*partie);
    }
    // If either part is not a number both become 0: "h30" gives 0 and 0, not 30 minutes.
    if (!EntierDeTexte(partieHeures, heures) || !EntierDeTexte(partieMinutes, minutes)) {
        heures = 0;
        minutes = 0;
    }
}

TDateTime HeureDeLibelle(std::string_view libelle)
{
    if (libelle.empty())
        return 0;
    int32_t heures = 0, minutes = 0;
    DecomposerLibelleHeure(libelle, heures, minutes);
    // The hours are held between 0 and 65535 before being narrowed to 16 bits, otherwise a large
    // value would wrap round. The minutes are added as they are.
    const uint16_t h = heures < 0 ? 0 : static_cast<uint16_t>(std::min<int32_t>(heures, 0xFFFF));
    return HeureEnDateTime(h) + minutes * UneMinute;
}

uint32_t PlaceDeHeure(TDateTime heure)
{
    const TypeParametresBase &p = ParametresCourants();
    // The day is dropped and times are compared in whole seconds, because fractions of a day are
    // rarely exact and equal times could otherwise differ.
    const double secondes = std::round((heure - std::floor(heure)) * 86400.0);
    const uint32_t n = p.Grille.PlacesParJour;
    // Finds the first slot starting at or after the time. With half-hour slots from 8:00, 8:00
    // gives 0 and 8:10 gives 1; a time after the last start gives n.
    for (uint32_t i = 0; i <= n && i < p.LibellesDebut.size(); ++i)
        if (std::round(p.LibellesDebut[i].Heure * 86400.0) >= secondes)
            return i;
    return n;
}

void CompleterHeureDeuxChiffres(std::string &texte, std::string &resultat)
{
    // Changes its input as well as the result: "8:30" becomes "08:30", then "08h30". Texts of
    // other lengths pass unchanged.
    if (texte.size() == 4)
        texte.insert(0, "0");
    if (texte.size() == 5 && texte[2] != 'h')
        texte[2] = 'h';
    resultat = texte;
}

void CreerLibellesHoraires()
{
    TypeParametresBase &p = ParametresCourants();
    // One entry more than the places in a day, so that the end of the last slot also has a start
    // label.
    const size_t n = static_cast<size_t>(p.Grille.PlacesParJour) + 1;
    p.LibellesDebut.assign(n, EntreeLibelleHoraire{});
    p.LibellesFin.assign(n, EntreeLibelleHoraire{});
    RemplirLibellesHoraires(EncoderHeure(8, 0));
}

void RemplirLibellesHoraires(TDateTime debut)
{
    TypeParametresBase &p = ParametresCourants();
    const uint32_t parHeure = p.Grille.PlacesParHeure;
    if (parHeure == 0)
        return;
    // Minutes per slot: 4 places per hour give 15. The division is why a count of 0 returns early.
    const uint32_t pas = 60 / parHeure;
    const size_t n = std::min({static_cast<size_t>(p.Grille.PlacesParJour) + 1, p.LibellesDebut.size(),
                               p.LibellesFin.size()});
    for (size_t i = 0; i < n; ++i) {
        EntreeLibelleHoraire &d = p.LibellesDebut[i];
        EntreeLibelleHoraire &f = p.LibellesFin[i];
        d.Heure = debut + static_cast<double>(i * pas) * UneMinute;
        f.Heure = debut + static_cast<double>((i + 1) * pas) * UneMinute;
        EcrireLibelle(d, FormaterHeure(d.Heure));
        EcrireLibelle(f, FormaterHeure(f.Heure));
        // Only full hours counted from the first slot are shown: with 4 places per hour, the
        // starts of slots 0, 4 and 8 and the ends of slots 3 and 7.
        const uint8_t debutMontre = i % parHeure == 0 ? 1 : 0;
        const uint8_t finMontree = (i + 1) % parHeure == 0 ? 1 : 0;
        d.AfficheEcran = d.AfficheImpression = debutMontre;
        f.AfficheEcran = f.AfficheImpression = finMontree;
    }
}

void LibererLibellesHoraires()
{
    TypeParametresBase &p = ParametresCourants();
    p.LibellesDebut.clear();
    // Clearing alone keeps the memory reserved. Once the lists are empty, slot labels read as
    // empty and PlaceDeHeure answers the number of places.
    p.LibellesDebut.shrink_to_fit();
    p.LibellesFin.clear();
    p.LibellesFin.shrink_to_fit();
}

void CalerPremierJourSemaine()
{
    // Steps back to the nearest first weekday: for a Wednesday and weeks starting on Monday, two
    // days. A date already on that weekday stays.
    TDateTime jour = std::floor(ParametresCourants().PremiereDate);
    // A first weekday outside 1 .. 7 (from a damaged base) leaves the date as it is.
    for (int pas = 0; pas < 7 && JourSemaineDelphi(jour) != PremierJourDeLaSemaine; ++pas)
        jour -= 1;
    if (JourSemaineDelphi(jour) != PremierJourDeLaSemaine)
        jour = std::floor(ParametresCourants().PremiereDate);
    DebutPremiereSemaine[BaseCourante] = jour;
}

int64_t DernierePlaceGardee()
{
    return JoursPlacesGardees * static_cast<int64_t>(ParametresCourants().Grille.PlacesParJour);
}

// 1. The previous first date and week-aligned first date are kept. 2. The
// new first date is stored (through its command when asked). 3. When asked,
// or when the year changes, the school-year label follows. 4. The grading
// window and period dates, the week-aligned date and the absences' windows
// are recomputed. 5, 6. The pupils, then the absences, lateness and
// punishments are moved to the new calendar when asked.
void ModifierPremiereDateComplete(bool toujoursRenommer, bool decalerEleves, bool decalerSuivis, TDateTime date,
                                  bool viaCommandes)
{
    TypeParametresBase &p = ParametresCourants();
    const TDateTime ancienne = p.PremiereDate;
    const TDateTime ancienDebutSemaine = DebutPremiereSemaine[BaseCourante];
    // With commands, the hook is preferred and the direct command is the fallback; without them
    // the field is written in place, as the reset does.
    if (viaCommandes && CrochetsParametres.ModifierPremiereDate)
        CrochetsParametres.ModifierPremiereDate(date);
    else if (viaCommandes)
        ModifierPremiereDate(date, false);
    else
        p.PremiereDate = date;
    if (toujoursRenommer || AnneeDeDate(date) != AnneeDeDate(ancienne)) {
        // The label is cut to 12 characters before it is stored or sent.
        const std::string annee = LibelleAnneeScolaire(date).substr(0, 12);
        if (viaCommandes && CrochetsParametres.ModifierAnneeScolaire)
            CrochetsParametres.ModifierAnneeScolaire(annee);
        else if (viaCommandes)
            ModifierAnneeScolaire(annee, false);
        else
            p.AnneeScolaire = annee;
    }
    InitialiserDatesPeriodes(viaCommandes);
    CalerPremierJourSemaine();
    if (CrochetsParametres.RecalculerSemaineAbsences)
        CrochetsParametres.RecalculerSemaineAbsences();
    // The stored date is read back rather than taken from the argument, so the pupils move to the
    // date really in force.
    if (decalerEleves && CrochetsParametres.DecalerEleves)
        CrochetsParametres.DecalerEleves(ancienne, p.PremiereDate);
    // Only the old week start is passed on; the new one is already in DebutPremiereSemaine, which
    // is why this comes after the alignment.
    if (decalerSuivis) {
        if (CrochetsParametres.DecalerAbsences)
            CrochetsParametres.DecalerAbsences(ancienDebutSemaine);
        if (CrochetsParametres.DecalerRetards)
            CrochetsParametres.DecalerRetards(ancienDebutSemaine);
        if (CrochetsParametres.DecalerPunitions)
            CrochetsParametres.DecalerPunitions(ancienDebutSemaine);
    }
}
