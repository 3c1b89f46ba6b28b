/*
 * Prepares one pupil's report card for the current period, then turns its figures into display
 * texts. PreparerBulletinEleve resets a TEtatBulletin, positions the tables, loads the layout and
 * the absences, and fills the state in a fixed order: subject lines with their cells, general
 * averages, block numbers, orientations. The lines come from a service summary built for this
 * pupil alone. The calculations share the tables' current records and the global PeriodeCourante,
 * hence the position guards and the repeated moves to a record. The text methods at the end work
 * from the filled state, and a teacher's name is looked up in its table when asked for.
 */
#include "pages/KelAffBulletin.h"

#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelOrientationEleve.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "base/ToutesTables.h"
#include "foundation/LongSet.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "tables/KelAppreciation.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelCoefficientGeneral.h"
#include "tables/KelCommentaireOrientation.h"
#include "tables/KelEleve.h"
#include "tables/KelMoyennes.h"
#include "tables/KelOrientation.h"
#include "tables/KelPlace.h"
#include "tables/KelSpecialite.h"
#include "tables/KelSurMatiere.h"
#include "tables/KelSyntheseService.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The evolution modes of a layout: computed for the pupil alone, against
// the class; any other value is a sign entered by hand.
constexpr uint8_t ModeEvolutionEleve = 1, ModeEvolutionClasse = 2;
// What EvolutionEleveService reads as a sign entered by hand.
constexpr uint8_t ModeEvolutionSaisie = 0;
constexpr int32_t GenreAppreciationGeneraleEvolution = GenreAppreciationEvolution;
// The rank of a record in the second index of its table.
constexpr int32_t IndexRangAffichage = 2;
constexpr size_t LongueurMaxNomProfesseur = 51;
// The length kept depends on how many appreciation blocks the layout shows: two blocks, three
// blocks, or any other number, one included.
constexpr size_t LongueurAppreciationDeuxBlocs = 210, LongueurAppreciationTroisBlocs = 180,
                 LongueurAppreciationAutres = 255;
// Orientation: the wishes of steps 1 and 2 have ranks 1 to 4, the council's
// opinion and decision one rank.
constexpr uint32_t RangsDemandes = 4;
// Inclusive bound: the loop over the steps runs from 1 up to and including this value.
constexpr uint32_t DerniereEtapeOrientation = 4;

// A zero number or an absent table gives rank 0, which sorts ahead of positive ranks, so lines
// without a subject group come first among equal keys.
uint32_t Rang(uint32_t ligne, uint32_t numero)
{
    TableIndexee table = TableDeLigne(ligne);
    return numero != 0 && table != nullptr ? PositionEnregistrementDansIndex(table, numero, IndexRangAffichage) : 0;
}

// Leaves the pupil's record current on success; there is no guard here, so callers that need the
// old position hold their own.
bool AllerAEleve(uint32_t eleve)
{
    TableIndexee eleves = TableDeLigne(FichierEleve);
    return eleve != 0 && eleves != nullptr && AllerAEnregistrement(eleves, eleve).Reussi;
}

bool AllerAGroupe(uint32_t groupe)
{
    TableIndexee groupes = TableDeLigne(FichierGroupe);
    return groupe != 0 && groupes != nullptr && AllerAEnregistrement(groupes, groupe).Reussi;
}

std::string TexteNote(ValeurNote v) { return NoteEnTexte(v, false, false); }

// False for a value that is no valid mark: an optional subject without an average is then handled
// as an ordinary one, without brackets.
bool DixOuMoins(ValeurNote v) { return EstNoteValide(v) && v <= NoteDix; }

// Whole hundredths let differences be signed and compared exactly: 12.50 becomes 1250.
int32_t Centiemes(ValeurNote v) { return UnitesNote(v) * 100 + CentiemesNote(v); }

// The service summary of the composition: its own state, freed at the end;
// the state the summary unit pointed at before is put back.
class SyntheseDeComposition {
public:
    // The summary unit works on whatever state this global pointer designates, so it must point
    // here before anything is built.
    SyntheseDeComposition() : avant_(SyntheseServiceCourante) { SyntheseServiceCourante = &etat_; }
    ~SyntheseDeComposition()
    {
        // Freed while the pointer still designates this object's state: the call takes no
        // argument, and once the pointer is put back it would reach the previous owner's table.
        LibererTableSyntheseService();
        SyntheseServiceCourante = avant_;
    }
    // A copy would free the table and put the pointer back a second time.
    SyntheseDeComposition(const SyntheseDeComposition &) = delete;
    SyntheseDeComposition &operator=(const SyntheseDeComposition &) = delete;

    // The rows of the pupil's services in the class, in display order.
    std::vector<std::pair<uint32_t, EnregistrementSyntheseService>> Lignes(uint32_t eleve, uint32_t classe)
    {
        // A selection of one pupil, so that the summary holds no other pupil's services.
        EnsembleEntiers selection;
        InitialiserEnsemble(selection);
        AjouterAEnsemble(eleve, selection);
        ConstruireSyntheseService(SyntheseParEleves, selection, 1, classe);
        std::vector<std::pair<uint32_t, EnregistrementSyntheseService>> lignes;
        // No table built means no rows: the report card then has no subject lines, which is not a
        // failure.
        TableIndexee table = etat_.Table;
        if (table == nullptr)
            return lignes;
        // Rows are copied out with their record numbers, so the caller can move through the
        // tables, or drop the summary, without losing them.
        for (ResultatTable e = AllerAuPremier(table, IndexSyntheseAffichage); e.Reussi;
             e = AllerAuSuivant(table, IndexSyntheseAffichage))
            lignes.emplace_back(NumeroEnregistrementCourant(table),
                                *static_cast<const EnregistrementSyntheseService *>(table));
        return lignes;
    }

private:
    EtatSyntheseService etat_;
    EtatSyntheseService *avant_;
};

// ---------------------------------------------------------------- the cells

struct ContexteCellules {
    // Held by reference: the state must outlive the context, which lives on the stack of
    // ConstruireLignesBulletin. JeuCoefficient stays 0 when the pupil's record is not the current
    // one.
    TEtatBulletin &Etat;
    uint32_t JeuCoefficient = 0;
};

// The values of a cell for a service of the pupil (the current pupil).
void RemplirCellule(ContexteCellules &c, uint32_t ligneSynthese, uint32_t service, TCelluleBulletin &cellule)
{
    // Needs the pupil and the period already current, since several calculations below receive
    // neither. It leaves the service table moved, possibly onto a parent service; a service that
    // cannot be reached leaves the cell with its default values.
    TEtatBulletin &etat = c.Etat;
    if (!TableService::AllerA(service))
        return;
    // Copied, not referenced: the moves below change the table's current record while s is still
    // read.
    const EnregistrementService s = TableService::Courant();
    cellule.LigneSynthese = ligneSynthese;
    cellule.Service = service;
    cellule.Professeur = s.Professeur;
    cellule.SousMatiere = EstSousService(s);
    cellule.Libelle = LibelleMatiereService();

    // The pupil's average counts the marks earned in the report card's class
    // alone, as its general average, its rank and the statement do: a pupil
    // who changed class within the period leaves the others behind.
    ValeurNote brute = 0;
    CalculerMoyenneEleveService(service, 0, etat.Classe, true, true, brute, cellule.Eleve);
    // Either option needs the same yearly calculation, which yields the average of the year and,
    // through the series, the marks of the periods.
    if (etat.Option(OptionBulletinMoyenneAnnuelle) || etat.Option(OptionBulletinMoyennesPrecedentes)) {
        SerieNotes serie;
        CalculerMoyenneAnnuelleEleveService(service, 0, etat.Classe, &serie, brute, cellule.Annuelle);
        // The first two marks of the series are kept. With a single mark, Precedentes[0] takes it
        // and Precedentes[1] becomes NoteSansValeur, so a missing period is never read past the
        // end.
        for (uint32_t k = 0; k < 2; ++k)
            cellule.Precedentes[k] = k < serie.Nombre() ? serie.Notes[k].Note : NoteSansValeur;
    }

    // The pupil's own coefficient of the service.
    {
        // The service is made current again because the search for its coefficient starts from the
        // current record. When none is found the cell keeps its default coefficient.
        TableService::GardePosition garde;
        TableService::AllerA(service);
        if (TableCoefficientGeneral::Existe() && ChercherCoefficientGeneralDeService(0, c.JeuCoefficient))
            cellule.Coefficient = TableCoefficientGeneral::Courant().Coefficient;
    }

    // A group's service averaged over its group: the averages of the class
    // are those of the group service, over every class.
    uint32_t calcul = service, classe = etat.Classe;
    bool groupe = false;
    // Three conditions lead to the parent service: the service belongs to a group, its relation to
    // the period is found with a zero RefBulletin, and a parent exists. Failing one of them, the
    // calculation stays on the service itself and on the report card's class.
    if (s.Groupe != 0 && ChercherRelationPeriodeService(PeriodeCourante, service) &&
        TableRelationPeriodeService::Courant().RefBulletin == 0) {
        // Moved back first, as ChercherServicePere starts from the current service; when it
        // succeeds, it is the parent that has become current.
        TableService::AllerA(service);
        if (ChercherServicePere()) {
            calcul = TableService::Numero();
            classe = 0;
            groupe = true;
        }
    }
    // The average and the rank come out of the same call, so either option is enough to ask for
    // it, and both fields are filled.
    if (etat.Option(OptionBulletinMoyenneClasse) || etat.Option(OptionBulletinRang)) {
        if (groupe) {
            // The group's record, or the class's in the other branch, is the one the calculation
            // averages over; the guard puts the table's position back afterwards.
            GardePositionLigne garde(FichierGroupe);
            if (AllerAGroupe(s.Groupe))
                CalculerMoyenneGroupeService(calcul, etat.Eleve, true, true, brute, cellule.Classe, cellule.Rang);
        } else {
            TableClasse::GardePosition garde;
            if (TableClasse::AllerA(etat.Classe))
                CalculerMoyenneClasseService(calcul, etat.Eleve, true, true, brute, cellule.Classe, cellule.Rang);
        }
    }
    // The next four calculations act on the current service. The move is repeated before each one
    // so that none depends on where the previous one left the table.
    TableService::AllerA(calcul);
    ValeurNote basseBrute = 0, hauteBrute = 0;
    // The class is 0 when the group service is used, which widens the extremes to its classes.
    // Both are computed whatever the options, unlike the average and the rank.
    CalculerMoyennesExtremesService(classe, true, true, basseBrute, hauteBrute, cellule.Min, cellule.Max);
    TableService::AllerA(calcul);
    if (etat.Option(OptionBulletinVolumeHoraire))
        cellule.Heures = VolumeHoraireService();
    TableService::AllerA(calcul);
    cellule.Compte1 = CompterDevoirsServiceCritere1(true, true);
    TableService::AllerA(calcul);
    // Compte2 is the figure after the slash in TexteNombreNotes and Compte1 the one before; this
    // count takes the class, the first does not.
    cellule.Compte2 = CompterDevoirsServiceCritere7(true, true, nullptr, classe);
}

// The appreciations of the blocks of the layout for the cell's service.
void ChargerAppreciationsService(const TEtatBulletin &etat, TCelluleBulletin &cellule)
{
    // Both guards matter: the search moves the appreciation table, and it works from the service
    // made current here.
    TableService::GardePosition gardeService;
    if (!TableAppreciation::Existe() || !TableService::AllerA(cellule.Service))
        return;
    TableAppreciation::GardePosition garde;
    const size_t longueur = etat.LongueurMaxAppreciation();
    for (uint32_t b = 1; b <= etat.NombreBlocs(); ++b) {
        // Emptied before the search, so a block without an appreciation ends with no text and
        // number 0. Blocks count from 1 in the table and from 0 in the cell's arrays: block 1 is
        // stored at index 0.
        cellule.Textes[b - 1].clear();
        cellule.Appreciations[b - 1] = 0;
        if (!ChercherAppreciationDeService(static_cast<int32_t>(b), etat.Eleve, etat.Classe, PeriodeCourante))
            continue;
        cellule.Appreciations[b - 1] = TableAppreciation::Numero();
        // One text at most per block, cut to the length the layout allows.
        cellule.Textes[b - 1].push_back(TexteAppreciation(TableAppreciation::Courant()).substr(0, longueur));
    }
}

uint8_t ModeEvolutionService(uint8_t mode)
{
    return mode == ModeEvolutionEleve || mode == ModeEvolutionClasse ? mode : ModeEvolutionSaisie;
}

// The coefficient of a period in the class's yearly average.
ValeurNote CoefficientPeriode(uint32_t classe, uint32_t periode) { return CoefficientRelationPeriodeClasse(classe, periode); }

// A subject group's averages: the main cells of the lines of its block
// (same first key), each weighted by its coefficient; the cell goes to the
// block's first line.
void CalculerMoyennesSurMatiere(TEtatBulletin &etat, size_t premiere)
{
    // A reference into etat.Lignes: it holds because nothing is added to or taken from the vector
    // here. Several lines of one block may ask for this calculation; the flag makes the later
    // requests return at once, without adding the figures again.
    TLigneBulletin &tete = etat.Lignes[premiere];
    if (tete.AvecCelluleSurMatiere)
        return;
    // The six series, the values read from a cell and the addresses that receive the averages
    // share one order: pupil, class, minimum, maximum, first and second earlier period. Changing
    // one list means changing all three.
    SerieNotes series[6];
    for (SerieNotes &s : series)
        InitialiserSerieNotes(s);
    TCelluleBulletin groupe;
    ValeurNoteLarge coefficients = 0;
    // The run ends at the first line with another key, which gives the whole block only because
    // the lines are already sorted. Lines without an order share the key -1 and so form one run.
    for (size_t n = premiere; n < etat.Lignes.size() && etat.Lignes[n].Cle1 == tete.Cle1; ++n) {
        const TLigneBulletin &l = etat.Lignes[n];
        if (l.Cellules.empty())
            continue;
        const TCelluleBulletin &c = l.Cellules[0];
        const ValeurNote valeurs[6] = {c.Eleve, c.Classe, c.Min, c.Max, c.Precedentes[0], c.Precedentes[1]};
        // Two compulsory subjects at 12.00 with coefficient 2 and 15.00 with coefficient 1 make
        // (24 + 15) / 3 = 13.00 for the group.
        for (size_t k = 0; k < 6; ++k)
            AjouterNoteASerie(valeurs[k], c.Coefficient, l.Facultatif, false, false, NoteVingt, false, series[k]);
        // Summed in the wide type and brought back to a mark's type after the loop. A line's
        // coefficient is added even when the pupil has no average in it.
        coefficients = AdditionnerValeursLarges(coefficients, c.Coefficient);
        groupe.Compte1 += c.Compte1;
        groupe.Compte2 += c.Compte2;
    }
    ValeurNote *moyennes[6] = {&groupe.Eleve, &groupe.Classe, &groupe.Min, &groupe.Max, &groupe.Precedentes[0],
                               &groupe.Precedentes[1]};
    // Each series is freed as soon as its average is taken; nothing reads it afterwards.
    for (size_t k = 0; k < 6; ++k) {
        *moyennes[k] = CalculerMoyenneSerie(series[k], true, CoefficientUn, CoefficientUn, ArrondiAucun, NoteVingt);
        LibererSerieNotes(series[k]);
    }
    groupe.Coefficient = NoteDeValeurLarge(coefficients);

    // The year: the group's average of the period and of the first two of
    // the cycle, weighted by the class's coefficients of the periods that
    // close, open and follow the cycle. Weights that come to nothing for
    // the values there are count each value once.
    ValeurNote poids[3] = {CoefficientUn, CoefficientUn, CoefficientUn};
    if (etat.SystemePeriodes == PeriodeTrimestre) {
        poids[0] = CoefficientPeriode(etat.Classe, PeriodeTrimestre3);
        poids[1] = CoefficientPeriode(etat.Classe, PeriodeTrimestre1);
        poids[2] = CoefficientPeriode(etat.Classe, PeriodeTrimestre2);
    } else if (etat.SystemePeriodes == PeriodeSemestre) {
        poids[0] = CoefficientPeriode(etat.Classe, PeriodeSemestre2);
        poids[1] = CoefficientPeriode(etat.Classe, PeriodeSemestre1);
    }
    const ValeurNote annee[3] = {groupe.Eleve, groupe.Precedentes[0], groupe.Precedentes[1]};
    bool pese = false;
    // One valid value with a weight other than 0 is enough to keep the class's weights. If the
    // only values are 11.00 and 13.00 and both weigh 0, pese stays false, each counts once, and
    // the year is 12.00.
    for (size_t k = 0; k < 3; ++k)
        pese = pese || (EstNoteValide(annee[k]) && poids[k] != 0);
    SerieNotes serie;
    InitialiserSerieNotes(serie);
    for (size_t k = 0; k < 3; ++k)
        AjouterNoteASerie(annee[k], pese ? poids[k] : CoefficientUn, false, false, false, NoteVingt, false, serie);
    groupe.Annuelle = CalculerMoyenneSerie(serie, true, CoefficientUn, CoefficientUn, ArrondiAucun, NoteVingt);
    LibererSerieNotes(serie);

    // The cell is stored whole before the flag is raised, since CelluleSurMatiere hands it out on
    // the strength of that flag.
    tete.CelluleSurMatiere = groupe;
    tete.AvecCelluleSurMatiere = true;
}

void TrierLignes(std::vector<TLigneBulletin> &lignes)
{
    // Keys are compared from left to right: block, rank in the block, subject group, subject, then
    // service number to settle what is still equal. Lines without an order have -1 as first key
    // and come before the others.
    std::stable_sort(lignes.begin(), lignes.end(), [](const TLigneBulletin &a, const TLigneBulletin &b) {
        return std::tie(a.Cle1, a.Cle2, a.PositionSurMatiere, a.PositionMatiere, a.Service) <
               std::tie(b.Cle1, b.Cle2, b.PositionSurMatiere, b.PositionMatiere, b.Service);
    });
}

void ConstruireLignesBulletin(TEtatBulletin &etat)
{
    // Puts every table back where the caller had it, whatever moves the calculations make.
    GardePositionToutesTables positions;
    ContexteCellules contexte{etat};
    // The set of coefficients is read only from the right pupil's record; PreparerBulletinEleve
    // makes it current beforehand.
    if (TableEleve::Existe() && TableEleve::Numero() == etat.Eleve)
        contexte.JeuCoefficient = TableEleve::Courant().JeuCoefficient;
    SyntheseDeComposition synthese;
    // Rows arrive in display order: a subject's service opens a line, and any other service joins
    // the last line opened. This relies on sub-services following their subject; one that precedes
    // any line is left out.
    for (const auto &[numero, r] : synthese.Lignes(etat.Eleve, etat.Classe)) {
        if (!TableService::AllerA(r.Service))
            continue;
        const EnregistrementService s = TableService::Courant();
        if (s.ServiceMatiere == ServiceDeMatiere) {
            TLigneBulletin ligne;
            ligne.Service = r.Service;
            ligne.Cle1 = s.Ordre1 == 0 ? -1 : static_cast<int32_t>(s.Ordre1);
            ligne.Cle2 = s.Ordre2 == 0 ? 1 : static_cast<int32_t>(s.Ordre2);
            if (s.SurMatiere != 0 && TableSurMatiere::Existe()) {
                ligne.SurMatiere = s.SurMatiere;
                ligne.PositionSurMatiere = Rang(FichierSurMatiere, s.SurMatiere);
                TableSurMatiere::GardePosition garde;
                if (TableSurMatiere::AllerA(s.SurMatiere))
                    ligne.LibelleSurMatiere = LibelleSurMatiere();
            }
            ligne.PositionMatiere = r.RangMatiere;
            ligne.Affichage = AffichageServiceBulletin(s);
            // Names are shown when the layout and the service both ask for them.
            ligne.ProfesseursAffiches = etat.Option(OptionBulletinProfesseurs) && ligne.Affichage.ProfesseursService;
            ligne.Facultatif = r.Facultatif != 0;
            // The main cell is created before the line is stored, so a stored line has a
            // Cellules[0] even if filling it stops early. The text functions read that cell
            // without checking.
            ligne.Cellules.emplace_back();
            RemplirCellule(contexte, numero, r.Service, ligne.Cellules.back());
            etat.Lignes.push_back(std::move(ligne));
        } else if (!etat.Lignes.empty()) {
            TLigneBulletin &ligne = etat.Lignes.back();
            ligne.Cellules.emplace_back();
            RemplirCellule(contexte, numero, r.Service, ligne.Cellules.back());
        }
    }
    // Must come after the sub-services have joined their lines, which goes by the last line added,
    // and before the group averages, which walk over neighbouring lines with the same key.
    TrierLignes(etat.Lignes);

    // Appreciations, evolution, the subject groups' averages.
    AllerAEleve(etat.Eleve);
    // The evolution call takes a number, not a boolean.
    const uint8_t affiche = etat.EvolutionAffichee ? 1 : 0;
    for (size_t n = 0; n < etat.Lignes.size(); ++n) {
        TLigneBulletin &ligne = etat.Lignes[n];
        // The main cell loads its appreciations in any case; the sub-subjects' cells do so only if
        // the service displays them and the line has an appreciation for each.
        const size_t avecAppreciations =
            ligne.Affichage.SousMatieres && ligne.AppreciationParSousMatiere() ? ligne.Cellules.size() : 1;
        for (size_t i = 0; i < ligne.Cellules.size(); ++i) {
            TCelluleBulletin &c = ligne.Cellules[i];
            if (i < avecAppreciations)
                ChargerAppreciationsService(etat, c);
            // Compares averages that RemplirCellule has already put in the cell, so it cannot run
            // before the cells are filled.
            c.Evolution = EvolutionEleveService(c.Service, etat.Classe, c.Eleve, c.Classe, affiche,
                                                ModeEvolutionService(etat.ModeEvolution));
        }
        if (ligne.SurMatiere != 0 && ligne.Affichage.MoyennesSurMatiere && ligne.Affichage.SurMatiereMoyennes) {
            // Goes back to the head of the block, which carries the group's cell: a request from
            // the third line of a block still ends up on its first line.
            size_t premiere = n;
            while (premiere > 0 && etat.Lignes[premiere - 1].Cle1 == ligne.Cle1)
                --premiere;
            CalculerMoyennesSurMatiere(etat, premiere);
        }
    }
}

// A change must exceed the threshold to show. With a threshold of 50, going from 1200 to 1250 is
// equal and to 1251 is up. The values may be negative, as they are for distances to the class
// average.
uint8_t CodeEvolution(int32_t avant, int32_t maintenant, int32_t seuil)
{
    if (maintenant + seuil < avant)
        return EvolutionDescend;
    if (avant + seuil < maintenant)
        return EvolutionMonte;
    return EvolutionEgale;
}

void CalculerMoyennesGeneralesBulletin(TEtatBulletin &etat)
{
    GardePositionToutesTables positions;
    // The general averages below are not given the pupil except for the class's, so the record
    // must be current.
    AllerAEleve(etat.Eleve);
    ValeurNote brute = 0;
    SerieNotes serie;
    CalculerMoyenneAnnuelleGeneraleEleve(0, etat.Classe, &serie, brute, etat.MoyenneAnnuelleGenerale);
    // As for a subject: what the series does not hold becomes NoteSansValeur.
    for (uint32_t k = 0; k < 2; ++k)
        etat.MoyennesGeneralesPrecedentes[k] = k < serie.Nombre() ? serie.Notes[k].Note : NoteSansValeur;
    CalculerMoyenneGeneraleEleve(0, etat.Classe, brute, etat.MoyenneGenerale);
    // The class's average and the pupil's rank come from one call, which needs the class current;
    // without it both keep their defaults.
    if (TableClasse::AllerA(etat.Classe))
        CalculerMoyenneGeneraleClasse(0, etat.Eleve, brute, etat.MoyenneGeneraleClasse, etat.RangGeneral);
    if (!etat.EvolutionAffichee)
        return;

    // The value kept by each early return below: a period without a predecessor in its cycle, a
    // missing average, no sign entered.
    etat.EvolutionGenerale = EvolutionSans;
    const uint32_t periode = etat.Periode;
    if (periode != PeriodeTrimestre2 && periode != PeriodeTrimestre3 && periode != PeriodeSemestre2)
        return;
    if (etat.ModeEvolution != ModeEvolutionEleve && etat.ModeEvolution != ModeEvolutionClasse) {
        // Neither computed mode is chosen, so the sign is read from the pupil's general
        // appreciation for the period and no averages are compared.
        if (TableAppreciation::Existe() &&
            ChercherAppreciationGenerale(etat.Eleve, GenreAppreciationGeneraleEvolution, etat.Classe, periode))
            etat.EvolutionGenerale = SigneAppreciation(TableAppreciation::Courant());
        return;
    }
    // The third term compares with the second, held at index 1; the second term and the second
    // semester compare with the first, held at index 0.
    const ValeurNote precedente = etat.MoyennesGeneralesPrecedentes[periode == PeriodeTrimestre3 ? 1 : 0];
    const ValeurNote courante = etat.MoyenneGenerale;
    // Brought to hundredths, the unit CodeEvolution receives for the averages too.
    const int32_t seuil = Centiemes(NoteReferenceBulletinClasse(etat.Classe));
    if (!EstNoteValide(precedente) || !EstNoteValide(courante))
        return;
    if (etat.ModeEvolution == ModeEvolutionEleve) {
        etat.EvolutionGenerale = CodeEvolution(Centiemes(precedente), Centiemes(courante), seuil);
        return;
    }
    // Against the class: the pupil's distance to the class average, signed,
    // before and now.
    ValeurNote classeAvant = NoteSansValeur;
    // Subtracting 1 reaches the period before because the first period of each cycle has already
    // returned; this depends on a cycle's periods being numbered in sequence.
    if (TableClasse::AllerA(etat.Classe))
        CalculerMoyenneGeneraleClassePeriode(0, periode - 1, brute, classeAvant);
    if (!EstNoteValide(etat.MoyenneGeneraleClasse) || !EstNoteValide(classeAvant))
        return;
    // A pupil at 12.00 when the class had 11.00 stood at +100; at 12.50 with the class at 12.00 he
    // stands at +50. With a threshold of 20 the sign is down, though his own average rose.
    etat.EvolutionGenerale = CodeEvolution(Centiemes(precedente) - Centiemes(classeAvant),
                                           Centiemes(courante) - Centiemes(etat.MoyenneGeneraleClasse), seuil);
}

// Each run of lines with the same first key gets its block number and the
// ranks in the block, unless the services carry no order.
void NumeroterBlocsBulletin(TEtatBulletin &etat)
{
    // Sorting puts -1 first, so looking at the first line is enough: one line without an order
    // leaves all the lines with their original keys.
    if (etat.Lignes.empty() || etat.Lignes.front().Cle1 == -1)
        return;
    int32_t bloc = 0, rang = 0, precedente = 0;
    for (size_t n = 0; n < etat.Lignes.size(); ++n) {
        TLigneBulletin &l = etat.Lignes[n];
        if (n == 0 || l.Cle1 != precedente) {
            ++bloc;
            rang = 0;
        }
        // The original key is kept before the block number replaces it; otherwise the next line
        // would be compared with a number instead of a key. Keys 3, 3, 7 become (1, 1), (1, 2),
        // (2, 1).
        precedente = l.Cle1;
        l.Cle1 = bloc;
        l.Cle2 = ++rang;
    }
}

std::string TexteCommentaireOrientation(uint32_t commentaire)
{
    // No comment number, no table or no such record all give an empty text, which the caller
    // leaves out of the entry.
    if (commentaire == 0 || !TableCommentaireOrientation::Existe())
        return std::string();
    TableCommentaireOrientation::GardePosition garde;
    return TableCommentaireOrientation::AllerA(commentaire) ? CommentaireOrientationTexte() : std::string();
}

void ChargerOrientationsBulletin(TEtatBulletin &etat)
{
    if (!TableOrientationEleve::Existe())
        return;
    TableOrientationEleve::GardePosition garde;
    for (uint32_t etape = 1; etape <= DerniereEtapeOrientation; ++etape) {
        // A step the layout or the period hides is not loaded at all, so Orientation later finds
        // nothing for it.
        if (!etat.EtapeOrientationVisible(etape))
            continue;
        const uint32_t rangs = etape <= OrientationDemandeEtape2 ? RangsDemandes : 1;
        for (uint32_t rang = 1; rang <= rangs; ++rang) {
            // A missing rank is skipped without ending the search, as a later wish may exist. The
            // entry keeps its own rank, so its place in the vector does not tell it.
            if (!ChercherOrientationEleve(etat.Eleve, rang, static_cast<uint8_t>(etape)))
                continue;
            // Copied so that the labels can be looked up in other tables without depending on this
            // one's current record.
            const EnregistrementOrientationEleve o = TableOrientationEleve::Courant();
            TOrientationBulletin entree;
            entree.Genre = static_cast<uint8_t>(etape);
            entree.Rang = rang;
            entree.Orientation = TableOrientationEleve::Numero();
            entree.Avis = o.Avis;
            if (TableOrientation::Existe()) {
                TableOrientation::GardePosition g;
                // A zero or unknown reference leaves the label empty; the entry is still added,
                // with its opinion and rank.
                if (o.Orientation != 0 && TableOrientation::AllerA(o.Orientation))
                    entree.Libelle = LireChaineCourte(TableOrientation::Courant().Libelle,
                                                      sizeof TableOrientation::Courant().Libelle - 1);
            }
            if (TableSpecialite::Existe()) {
                TableSpecialite::GardePosition g;
                if (o.Specialite != 0 && TableSpecialite::AllerA(o.Specialite))
                    entree.Specialite = LireChaineCourte(TableSpecialite::Courant().Libelle,
                                                         sizeof TableSpecialite::Courant().Libelle - 1);
            }
            const std::string commentaire = TexteCommentaireOrientation(o.Commentaire);
            if (!commentaire.empty())
                entree.Commentaires.push_back(commentaire);
            etat.Orientations.push_back(std::move(entree));
        }
    }
}

} // namespace

// Reads the display choices from the service record alone. Appreciations by sub-subject also
// require the sub-subjects to be displayed, and a group's average needs both MoyennesSurMatiere
// and SurMatiereMoyennes, as ConstruireLignesBulletin checks.
TAffichageServiceBulletin AffichageServiceBulletin(const EnregistrementService &service)
{
    TAffichageServiceBulletin a;
    a.MoyennesSurMatiere = service.Octet10 != 0;
    a.SousMatieres = service.Indicateur != 0;
    a.AppreciationSousMatiere = service.Indicateur != 0 && service.AppreciationSousServices != 0;
    a.SurMatiereMoyennes = service.SurMatiere != 0;
    return a;
}

// ---------------------------------------------------------------- the preparation

bool PreparerBulletinEleve(TEtatBulletin &etat, uint32_t eleve, uint32_t classe, uint8_t restreint,
                           uint32_t professeurConnecte)
{
    // Clears what an earlier pupil left. The checks come before any field is set, so a false
    // result leaves a blank state.
    etat = TEtatBulletin{};
    if (!TableClasse::Existe() || !TablePeriode::Existe() || !TableService::Existe())
        return false;
    GardePositionToutesTables positions;
    // More than checks: these moves make the pupil, the class and the period current for the steps
    // that follow.
    if (!AllerAEleve(eleve) || classe == 0 || !TableClasse::AllerA(classe) || PeriodeCourante == 0 ||
        !TablePeriode::AllerA(PeriodeCourante))
        return false;
    etat.Eleve = eleve;
    etat.Classe = classe;
    etat.Periode = PeriodeCourante;
    etat.SystemePeriodes = SystemePeriodesClasse(classe);
    etat.Restreint = restreint;
    etat.ProfesseurConnecte = professeurConnecte;

    // The layout of the class for the period, else the first by name.
    uint32_t bulletin = BulletinRelationPeriodeClasseDeClasse(classe, PeriodeCourante);
    // The fallback serves a class with no layout for the period. With no layout at all,
    // NumeroBulletin and Bulletin keep their defaults and the preparation goes on.
    if (bulletin == 0 && TableBulletin::Existe()) {
        const std::vector<uint32_t> parNom = TableBulletin::Numeros(TableBulletin::IndexNom);
        if (!parNom.empty())
            bulletin = parNom.front();
    }
    if (bulletin != 0 && TableBulletin::AllerA(bulletin)) {
        etat.NumeroBulletin = bulletin;
        etat.Bulletin = TableBulletin::Courant();
    }

    BornesDePeriode bornes;
    BornesPeriodeCourante(bornes);
    // The pupil is made current again because the absence and lateness counts receive dates but no
    // pupil.
    AllerAEleve(eleve);
    etat.DemiJourneesAbsence = DureeAbsencesDeLEleveEntreDates(false, bornes.Debut, bornes.Fin);
    etat.Injustifiees = etat.Paire(OptionBulletinAbsencesInjustifiees);
    if (etat.Injustifiees) {
        const float recevables = DureeAbsencesDeLEleveEntreDates(true, bornes.Debut, bornes.Fin);
        // Deduced by difference: 5 half-days of absence with 3 counted by the second call leave 2.
        // The result is held at 0 rather than going negative.
        etat.DemiJourneesInjustifiees = recevables < etat.DemiJourneesAbsence ? etat.DemiJourneesAbsence - recevables : 0;
    }
    etat.Retards = NombreRetardsDeLEleveEntreDates(bornes.Debut, bornes.Fin);
    if (etat.Paire(OptionBulletinNombreAbsences))
        etat.NombreAbsences = NombreAbsencesDeLEleveEntreDates(bornes.Debut, bornes.Fin);

    // A teacher sees his colleagues' appreciations when he leads the class
    // or his profile lets him.
    etat.MasquerAppreciationsCollegues = professeurConnecte != 0 &&
                                         !ProfesseurPrincipalClasse(professeurConnecte, classe) &&
                                         !AutorisationProfesseurNonDroit3(professeurConnecte, BlocDroitsA);
    // Read from the layout loaded above; the lines and the general averages both use these two
    // settings.
    etat.EvolutionAffichee = etat.Option(OptionBulletinEvolution);
    etat.ModeEvolution = etat.Bulletin.Options[OptionBulletinModeEvolution];
    etat.TitreSignature = LireChaineCourte(etat.Bulletin.TitreResponsable, sizeof etat.Bulletin.TitreResponsable - 1);

    // The order counts: numbering replaces the keys the lines were sorted and grouped by, so it
    // follows their construction.
    ConstruireLignesBulletin(etat);
    CalculerMoyennesGeneralesBulletin(etat);
    NumeroterBlocsBulletin(etat);
    ChargerOrientationsBulletin(etat);
    return true;
}

// ---------------------------------------------------------------- the layout

bool TEtatBulletin::EtapeOrientationVisible(uint32_t etape) const
{
    // The bound is tested first, as the step then serves as an index into the layout's array.
    return etape < NombreEtapesOrientation && Bulletin.EtapesOrientation[etape] != 0 &&
           EtapeOrientationDansPeriode(Periode, etape);
}

// Capped, so that a layout announcing more columns cannot lead the loops past the arrays of
// blocks.
uint32_t TEtatBulletin::NombreBlocs() const { return std::min(Bulletin.NombreColonnes, NombreBlocsAppreciation); }

size_t TEtatBulletin::LongueurMaxAppreciation() const
{
    // Counts the blocks shown, not those defined: three blocks with one hidden allow 210
    // characters, while one shown alone, or none, allows 255.
    uint32_t visibles = 0;
    for (uint32_t b = 0; b < NombreBlocs(); ++b)
        visibles += Bulletin.Colonnes[b].Affiche != 0 ? 1 : 0;
    return visibles == 2 ? LongueurAppreciationDeuxBlocs
                         : visibles == 3 ? LongueurAppreciationTroisBlocs : LongueurAppreciationAutres;
}

// ---------------------------------------------------------------- cells and their texts

const TCelluleBulletin *TEtatBulletin::Cellule(const TLigneBulletin &ligne, uint32_t i)
{
    // Null past the last cell, which the text methods turn into an empty text; a table can thus
    // ask for more rows than a line has. The pointer holds as long as the line's cells do not
    // change.
    return i < ligne.Cellules.size() ? &ligne.Cellules[i] : nullptr;
}

const TCelluleBulletin *TEtatBulletin::CelluleSurMatiere(const TLigneBulletin &ligne)
{
    return ligne.AvecCelluleSurMatiere ? &ligne.CelluleSurMatiere : nullptr;
}

std::string TEtatBulletin::LibelleSousMatiere(const TLigneBulletin &ligne, uint32_t i) const
{
    const TCelluleBulletin *c = Cellule(ligne, i);
    return c != nullptr ? c->Libelle : std::string();
}

std::string TEtatBulletin::LibelleSurMatiere(const TLigneBulletin &ligne) const { return ligne.LibelleSurMatiere; }

std::string TEtatBulletin::NomProfesseur(uint32_t professeur) const
{
    if (professeur == 0)
        return std::string();
    // Looked up under a guard, since a page may ask for a name while it is on another teacher's
    // record. A teacher not found has no title.
    const std::string civilite = TableProfesseur::Existe() ? [&] {
        TableProfesseur::GardePosition garde;
        return TableProfesseur::AllerA(professeur) ? CiviliteProfesseur() : std::string();
    }()
                                                           : std::string();
    const std::string nom = NomProfesseurNumero(professeur, false, FormatNom);
    // The space is added only with a title, and the cut applies to the title and the name
    // together.
    return (civilite.empty() ? nom : civilite + " " + nom).substr(0, LongueurMaxNomProfesseur);
}

std::string TEtatBulletin::NomProfesseurCellule(const TLigneBulletin &ligne, uint32_t i) const
{
    const TCelluleBulletin *c = Cellule(ligne, i);
    return c != nullptr ? NomProfesseur(c->Professeur) : std::string();
}

std::string TEtatBulletin::TexteVolumeHoraire(const TLigneBulletin &ligne, uint32_t i) const
{
    const TCelluleBulletin *c = Cellule(ligne, i);
    // No hours recorded shows as nothing, not as a zero duration.
    return c != nullptr && c->Heures != 0 ? HeureEnTexte(2 * c->Heures) : std::string();
}

std::string TEtatBulletin::TexteCoefficient(const TLigneBulletin &ligne, uint32_t i) const
{
    const TCelluleBulletin *c = Cellule(ligne, i);
    return c != nullptr ? NoteEnTexteDeuxDecimales(c->Coefficient, false) : std::string();
}

std::string TEtatBulletin::TexteNombreNotes(const TLigneBulletin &ligne, uint32_t i) const
{
    const TCelluleBulletin *c = Cellule(ligne, i);
    // The second count decides: 0 and 4 give "0/4", but nothing is shown when the second is 0.
    if (c == nullptr || c->Compte2 == 0)
        return std::string();
    return std::to_string(c->Compte1) + "/" + std::to_string(c->Compte2);
}

std::string TEtatBulletin::TexteRang(const TLigneBulletin &ligne, uint32_t i) const
{
    const TCelluleBulletin *c = Cellule(ligne, i);
    return c != nullptr && c->Rang != 0 ? std::to_string(c->Rang) : std::string();
}

namespace {

// A pupil's average of an optional subject that does not count (10.00 or
// less): in brackets on the main row, nothing on its sub rows.
std::string TexteMoyenneFacultative(const TLigneBulletin &ligne, uint32_t i, ValeurNote TCelluleBulletin::*valeur)
{
    // The member pointer lets the pupil's and the yearly averages share one rule. The main cell
    // decides for the whole line: with 9.50 there, it is in brackets and the sub rows are blank,
    // even one at 14.00; with 11.00 all show plainly.
    const TCelluleBulletin *c = TEtatBulletin::Cellule(ligne, i);
    if (c == nullptr)
        return std::string();
    if (ligne.Facultatif && DixOuMoins(ligne.Cellules[0].*valeur))
        return i == 0 ? "(" + TexteNote(c->*valeur) + ")" : std::string();
    return TexteNote(c->*valeur);
}

// The class's figures of an optional subject the pupil's average does not count in: nothing.
std::string TexteMoyenneDeClasse(const TLigneBulletin &ligne, uint32_t i, ValeurNote TCelluleBulletin::*valeur)
{
    const TCelluleBulletin *c = TEtatBulletin::Cellule(ligne, i);
    // The pupil's own average is tested whichever figure is asked for, so the class average, the
    // minimum and the maximum disappear together.
    if (c == nullptr || (ligne.Facultatif && DixOuMoins(ligne.Cellules[0].Eleve)))
        return std::string();
    return TexteNote(c->*valeur);
}

} // namespace

std::string TEtatBulletin::TexteMoyenneEleve(const TLigneBulletin &ligne, uint32_t i) const
{
    return TexteMoyenneFacultative(ligne, i, &TCelluleBulletin::Eleve);
}

std::string TEtatBulletin::TexteMoyenneAnnuelle(const TLigneBulletin &ligne, uint32_t i) const
{
    return TexteMoyenneFacultative(ligne, i, &TCelluleBulletin::Annuelle);
}

std::string TEtatBulletin::TexteMoyennePeriodePrecedente(const TLigneBulletin &ligne, uint32_t i, uint32_t k) const
{
    const TCelluleBulletin *c = Cellule(ligne, i);
    // k counts from 1: 1 is the first period of the cycle, at index 0. The rule for optional
    // subjects is written out again because a member pointer cannot designate one element of an
    // array; it looks at the main cell's mark for that same period.
    if (c == nullptr || k < 1 || k > 2)
        return std::string();
    const ValeurNote v = c->Precedentes[k - 1];
    if (ligne.Facultatif && DixOuMoins(ligne.Cellules[0].Precedentes[k - 1]))
        return i == 0 ? "(" + TexteNote(v) + ")" : std::string();
    return TexteNote(v);
}

std::string TEtatBulletin::TexteMoyenneClasse(const TLigneBulletin &ligne, uint32_t i) const
{
    return TexteMoyenneDeClasse(ligne, i, &TCelluleBulletin::Classe);
}

std::string TEtatBulletin::TexteMoyenneMin(const TLigneBulletin &ligne, uint32_t i) const
{
    return TexteMoyenneDeClasse(ligne, i, &TCelluleBulletin::Min);
}

std::string TEtatBulletin::TexteMoyenneMax(const TLigneBulletin &ligne, uint32_t i) const
{
    return TexteMoyenneDeClasse(ligne, i, &TCelluleBulletin::Max);
}

std::string TEtatBulletin::TexteAppreciationCellule(const TLigneBulletin &ligne, uint32_t i, uint32_t b,
                                                    uint32_t k) const
{
    const TCelluleBulletin *c = Cellule(ligne, i);
    // Blocks and texts are both numbered from 1, so 0 is refused as well as a number beyond the
    // last.
    if (c == nullptr || b < 1 || b > NombreBlocsAppreciation || k < 1 || k > c->Textes[b - 1].size())
        return std::string();
    const std::string &texte = c->Textes[b - 1][k - 1];
    // A masked text keeps its length in asterisks, so the page still shows that an appreciation
    // exists. The teacher's own cells stay readable, and a reader who is not a teacher, number 0,
    // is not concerned.
    if (MasquerAppreciationsCollegues && ProfesseurConnecte != 0 && c->Professeur != ProfesseurConnecte)
        return std::string(texte.size(), '*');
    return texte;
}

// ---------------------------------------------------------------- general texts

std::string TEtatBulletin::TexteRangGeneral() const
{
    // Without a rank the text is "0", where a subject's rank is blank. Otherwise 1 takes "er" and
    // the others take the general ending.
    if (RangGeneral == 0)
        return "0";
    return std::to_string(RangGeneral) + (RangGeneral == 1 ? "er" : "\xE8me");
}

std::string TEtatBulletin::TexteMoyenneAnnuelleGenerale() const { return TexteNote(MoyenneAnnuelleGenerale); }

std::string TEtatBulletin::PhraseAbsences(bool avecMots) const
{
    if (DemiJourneesAbsence <= 0)
        return avecMots ? Traduire("KelAffBulletinAucuneAbsence") : "0";
    // Rounded, but never below 1 once there is an absence: 0.3 gives 1, 1.4 gives 1 and 1.5 gives
    // 2.
    const long n = std::max(1L, std::lround(DemiJourneesAbsence));
    const std::string demiJournees =
        n == 1 ? Traduire("KelAffBulletinlDemiJourn\xE9" "e") : Traduire("KelAffBulletinlDemiJourn\xE9" "es");
    return (avecMots ? Traduire("KelAffBulletinAbsence") : std::string()) + std::to_string(n) + "  " + demiJournees;
}

std::string TEtatBulletin::PhraseJustificationAbsences() const
{
    // Empty when the layout does not ask for the distinction or there is no absence to qualify.
    // The other results begin with a space, to follow the absences' sentence directly.
    if (!Injustifiees || DemiJourneesAbsence <= 0)
        return std::string();
    // As the absences' sentence counts them: a part of a half-day is one.
    const long u = DemiJourneesInjustifiees > 0 ? std::max(1L, std::lround(DemiJourneesInjustifiees)) : 0;
    // Three cases in order. Of 3 half-days, 3 unjustified make the plural adjective alone, 1 makes
    // "dont 1 est", 2 make "dont 2 sont", and 0 falls through to the justified wording.
    if (u > 0 && DemiJourneesInjustifiees >= DemiJourneesAbsence)
        return u < 2 ? " injustifi\xE9" "e" : " injustifi\xE9" "es";
    if (u > 0)
        return " dont " + std::to_string(u) + (u == 1 ? " est injustifi\xE9" "e" : " sont injustifi\xE9" "es");
    return std::lround(DemiJourneesAbsence) < 2 ? " justifi\xE9" "e" : " justifi\xE9" "es";
}

std::string TEtatBulletin::PhraseRetards(bool avecMots) const
{
    // Without words, the bare number is returned, "0" included, so a table cell is never blank.
    if (Retards > 0)
        return (avecMots ? Traduire("KelAffBulletinNombreRetards") : std::string()) + std::to_string(Retards);
    return avecMots ? Traduire("KelAffBulletinAucunRetard") : "0";
}

std::string TEtatBulletin::PhraseNombreAbsences() const
{
    return Traduire("KelAffBulletinNombreAbsences") + std::to_string(NombreAbsences);
}

// ---------------------------------------------------------------- orientation

const TOrientationBulletin *TEtatBulletin::Orientation(uint8_t genre, uint32_t rang) const
{
    // At most one entry exists for a step and rank, as loading searches once for each pair. The
    // pointer is into the vector and holds while Orientations is unchanged; null means not loaded,
    // for instance a hidden step.
    for (const TOrientationBulletin &o : Orientations)
        if (o.Genre == genre && o.Rang == rang)
            return &o;
    return nullptr;
}

std::string TEtatBulletin::TexteAvisOrientation(const TOrientationBulletin &entree)
{
    std::string texte;
    LibelleCourtAvisOrientation(entree.Avis, texte);
    return texte;
}
