/*
 * Builds a pupil's statement of marks for a class: one row per service to show, with averages,
 * marks and a display order. CalculerReleve first builds a private service summary, keeps the rows
 * that the grouping option lets through, fills their averages and then their marks, and passes
 * them to TerminerCalculReleve for the sort keys. Calculations read the current pupil, service,
 * period and summary from shared state, so positions are set just before use and restored by
 * guards. The text functions at the end work from a finished row, looking up names when asked.
 */
#include "pages/KelAffReleve.h"

#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelMatiere.h"
#include "base/KelNoteDEleve.h"
#include "base/KelParametre.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "base/ToutesTables.h"
#include "foundation/Octets.h"
#include "tables/KelEleve.h"
#include "tables/KelMoyennes.h"
#include "tables/KelRelationNiveauMetaMatiere.h"
#include "tables/KelSousMatiere.h"
#include "tables/KelSurMatiere.h"
#include "tables/KelSyntheseService.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <tuple>

namespace {

// PositionSurMatiere is a rank in this index. It is computed in OrdonnerParRegroupement and read
// back in SurMatiereLigneReleve, so both must use the same index.
constexpr int32_t IndexOrdreSurMatiere = 2;
constexpr size_t LongueurLibelleDevoir = 10;
constexpr size_t LongueurProfesseur = 51;
// A family without a relation to the level: shown, after the ranked ones.
constexpr uint32_t OrdreSansRelation = std::numeric_limits<uint32_t>::max();

// The statement's own service summary, in the place of the one in use,
// which is given back (its table untouched) when the guard ends.
class GardeSynthesePrivee {
public:
    // The previous pointer is saved before the body replaces it, so code that goes through
    // SyntheseServiceCourante fills etat_ while the guard lives.
    GardeSynthesePrivee() : avant_(SyntheseServiceCourante) { SyntheseServiceCourante = &etat_; }
    ~GardeSynthesePrivee()
    {
        // The release takes no argument and acts on the summary in use, so it must come before the
        // pointer is put back; the other way round it would free the table of the outer summary.
        LibererTableSyntheseService();
        SyntheseServiceCourante = avant_;
    }
    // A copy would release the table and restore the pointer a second time.
    GardeSynthesePrivee(const GardeSynthesePrivee &) = delete;
    GardeSynthesePrivee &operator=(const GardeSynthesePrivee &) = delete;

    // The summary rows in their display order (index 1).
    std::vector<EnregistrementSyntheseService> Lignes() const
    {
        std::vector<EnregistrementSyntheseService> lignes;
        // No table means that nothing was built, and the statement then has no rows.
        if (etat_.Table == nullptr)
            return lignes;
        for (ResultatTable r = AllerAuPremier(etat_.Table, IndexSyntheseAffichage); r.Reussi;
             r = AllerAuSuivant(etat_.Table, IndexSyntheseAffichage))
            lignes.push_back(*static_cast<const EnregistrementSyntheseService *>(etat_.Table));
        return lignes;
    }

private:
    EtatSyntheseService etat_;
    EtatSyntheseService *avant_;
};

// Has no guard on purpose: the pupil stays current for the calculations that follow, and
// CalculerReleve restores the tables at its end.
bool AllerAEleve(uint32_t eleve)
{
    TableIndexee eleves = TableDeLigne(FichierEleve);
    return eleves != nullptr && eleve != 0 && AllerAEnregistrement(eleves, eleve).Reussi;
}

bool ServiceDeSousMatiereNumero(uint32_t service)
{
    TableService::GardePosition garde;
    return TableService::AllerA(service) && TableService::Courant().ServiceMatiere == ServiceDeSousMatiere;
}

// A summary row that is neither a group parent nor has sub-services: shown
// with the grouping option off; with it on, a subject service is, and a
// sub-subject service when the detail flag of its parent is set.
bool SousLigneMontree(uint32_t service, bool regroupement)
{
    // Without grouping, the detail rows stand on their own, while CalculerReleve hides the parents
    // that have them.
    if (!regroupement)
        return true;
    TableService::GardePosition garde;
    if (!TableService::AllerA(service))
        return false;
    const EnregistrementService s = TableService::Courant();
    if (s.ServiceMatiere == ServiceDeMatiere)
        return true;
    if (EstPartieClasse(s)) {
        AllerAuServiceDeClasse();
        // The service must have changed: if the move left the table on the part itself, there is
        // no class service whose flag could be read, and the row is hidden.
        return TableService::Numero() != service && TableService::Courant().Indicateur != 0;
    }
    // The search moves the table to the parent when it succeeds, so Indicateur is the parent's.
    // The order of the two operands matters.
    return ChercherServicePere() && TableService::Courant().Indicateur != 0;
}

// The marks of the pupil (current) in the assessments of the row's service
// that count for the statement: dated while the pupil was in the class, in
// the period for the class, in a service the pupil followed that day.
void AjouterNotesDevoirs(LigneReleve &ligne, uint32_t classe, uint32_t eleve, bool regroupement)
{
    // Has to run after AjouterMoyennes, which replaces the whole Notes vector; the marks are
    // appended behind the averages. The service is left current because the walk below starts from
    // it.
    if (!TableService::AllerA(ligne.Service))
        return;
    FiltreDevoirs filtre;
    // With grouping on, a parent row also takes in the assessments of its sub-services and
    // attached services. With it off, those have rows of their own, so including them would show
    // marks twice.
    filtre.AvecSousServices = regroupement;
    filtre.AvecRattaches = regroupement;
    std::vector<NoteReleve> notes;
    ParcourirDevoirsService(
        [&] {
            const EnregistrementDevoir devoir = TableDevoir::Courant();
            const uint32_t numero = TableDevoir::Numero();
            // The search for the mark comes last because it positions TableNoteDEleve, whose
            // current value is read below. An assessment in which the pupil has no mark adds
            // nothing.
            if (ClasseDeLEleveALaDate(devoir.Date) != classe || !DevoirDansPeriode(&classe) ||
                !EleveSuitServiceALaDate(ligne.Service, classe, devoir.Date) || !ChercherNoteDEleve(numero, eleve))
                return false;
            NoteReleve note;
            note.Genre = GenreNoteDevoirReleve;
            note.EstDevoir = true;
            note.Date = devoir.Date;
            note.Bareme = devoir.Bareme;
            note.Coefficient = devoir.Coefficient;
            // Both fields must be set: an optional assessment with VarianteFacultatif at 0 is not
            // treated as a bonus.
            note.Bonus = devoir.Facultatif != 0 && devoir.VarianteFacultatif != 0;
            note.Libelle = LireChaineCourte(devoir.Commentaire, sizeof devoir.Commentaire - 1).substr(0, LongueurLibelleDevoir);
            note.Valeur = TableNoteDEleve::Courant().Valeur;
            notes.push_back(std::move(note));
            return false;
        },
        filtre);
    // The stable sort keeps assessments of the same day in the order of the walk, so the result
    // does not vary from one call to the next.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const NoteReleve &a, const NoteReleve &b) { return a.Date < b.Date; });
    // A row keeps its latest marks.
    if (notes.size() > NombreMaxColonnesNotesReleve)
        notes.erase(notes.begin(), notes.end() - NombreMaxColonnesNotesReleve);
    // Counted after the trimming, so a mark that was dropped for lack of columns does not make the
    // statement report differing scales.
    for (const NoteReleve &note : notes)
        if (note.Bareme != NoteVingt)
            ++ligne.NombreBaremesDifferents;
    ligne.Notes.insert(ligne.Notes.end(), notes.begin(), notes.end());
}

// The averages of the row, in their places: the pupil's, the class's
// lowest and highest (no value for the continuous year, which has none).
void AjouterMoyennes(LigneReleve &ligne, uint32_t classe, bool avecExtremes)
{
    NoteReleve moyenne;
    moyenne.Genre = static_cast<int32_t>(FiltrePeriode.Periode);
    // Starts without a value, so a calculation that sets nothing does not leave a figure that
    // looks like an average.
    ValeurNote brute = NoteSansValeurFaible;
    CalculerMoyenneEleveServicePeriode(ligne.Service, 0, classe, FiltrePeriode.Periode, GenrePeriodeCourante, brute,
                                       moyenne.Valeur);
    // Both entries are created even when the extremes are not wanted: the places in Notes are
    // fixed, and leaving one out would shift the marks.
    NoteReleve basse, haute;
    basse.Genre = GenreMoyenneInferieureReleve;
    haute.Genre = GenreMoyenneSuperieureReleve;
    if (avecExtremes && TableService::AllerA(ligne.Service)) {
        ValeurNote basseBrute = NoteSansValeurFaible, hauteBrute = NoteSansValeurFaible;
        CalculerMoyennesExtremesService(classe, true, true, basseBrute, hauteBrute, basse.Valeur, haute.Valeur);
    }
    // Column 1 is the pupil's average, 2 the lowest, 3 the highest, and the marks start at 4.
    // NoteLigneReleve relies on this order.
    ligne.Notes = {moyenne, basse, haute};
}

// The service whose grouping numbers order the row (grouping option on):
// the group parent's service, the service it is attached to, or for a
// sub-subject service its parent.
uint32_t ServiceDeRegroupement(uint32_t service)
{
    TableService::GardePosition garde;
    if (!TableService::AllerA(service))
        return 0;
    const EnregistrementService s = TableService::Courant();
    if (s.ServiceMatiere == ServiceDeMatiere) {
        // The search by identifier moves the table. When it finds nothing, the table is brought
        // back to the starting service, which then orders itself.
        if (s.Rattachement != 0 && NumeroServiceParIdentifiant(s.Rattachement) == 0)
            TableService::AllerA(service);
    } else if (EstPartieClasse(s)) {
        AllerAuServiceDeClasse();
        // The result is not tested: without an attachment, the service reached so far supplies the
        // numbers.
        ChercherServiceRattachement();
    } else if (!ChercherServicePere()) {
        TableService::AllerA(service);
    }
    // The number is read before the guard's destructor puts the former position back.
    return TableService::Numero();
}

void OrdonnerParRegroupement(LigneReleve &ligne)
{
    TableService::GardePosition garde;
    // Starts from the parent's service, not the row's own, so the rows under one parent receive
    // the same keys and stay together.
    const uint32_t service = ServiceDeRegroupement(ligne.ServiceParent);
    if (service == 0 || !TableService::AllerA(service))
        return;
    const EnregistrementService s = TableService::Courant();
    ligne.NumeroRegroupement = s.Ordre1;
    ligne.RangDansRegroupement = s.Ordre2;
    TableIndexee surMatieres = TableDeLigne(FichierSurMatiere);
    // The rank in the index is stored rather than the record number; 0 means that there is no such
    // subject to show.
    ligne.PositionSurMatiere = s.SurMatiere != 0 && surMatieres != nullptr
                                   ? PositionEnregistrementDansIndex(surMatieres, s.SurMatiere, IndexOrdreSurMatiere)
                                   : 0;
    // A constant here makes this key neutral, leaving the grouping numbers to decide.
    ligne.OrdreMetaMatiere = 0;
    ligne.Affichee = true;
}

// Grouping option off: the rank and the displayed flag of the family of
// the group parent's subject for the class's level; a family without a
// relation counts as shown, after the ranked ones.
void OrdonnerParMetaMatiere(LigneReleve &ligne, uint32_t niveau)
{
    TableService::GardePosition garde;
    uint32_t metaMatiere = 0;
    if (TableService::AllerA(ligne.ServiceParent))
        metaMatiere = NumeroMetaMatiereService();
    // Set before the early return, so a base without the relation table still shows its rows, in
    // summary order.
    ligne.Affichee = true;
    ligne.OrdreMetaMatiere = OrdreSansRelation;
    if (!TableRelationNiveauMetaMatiere::Existe())
        return;
    TableRelationNiveauMetaMatiere::GardePosition relations;
    if (TableRelationNiveauMetaMatiere::ChercherPar(TableRelationNiveauMetaMatiere::IndexMetaMatiereNiveau,
                                                     [&](EnregistrementRelationNiveauMetaMatiere &r) {
                                                         r.MetaMatiere = metaMatiere;
                                                         r.Niveau = niveau;
                                                     })) {
        ligne.Affichee = TableRelationNiveauMetaMatiere::Courant().Affiche != 0;
        ligne.OrdreMetaMatiere = TableRelationNiveauMetaMatiere::Courant().Ordre;
    }
}

// Tuples compare from left to right, and false sorts before true, so displayed families come
// first. A row with order 1 precedes one with order 3 whatever their positions. PositionSynthese
// differs for each row and settles what remains.
auto CleAffichage(const LigneReleve &l)
{
    return std::make_tuple(!l.Affichee, l.OrdreMetaMatiere, l.NumeroRegroupement, l.RangDansRegroupement,
                           l.PositionParent, l.PositionSynthese);
}

// Sorts indexes and leaves Lignes where it is. If row 2 has the smallest key, then row 0, then row
// 1, Ordre becomes 2, 0, 1.
void Ordonner(EtatReleve &etat)
{
    etat.Ordre.resize(etat.Lignes.size());
    for (uint32_t i = 0; i < etat.Ordre.size(); ++i)
        etat.Ordre[i] = i;
    std::stable_sort(etat.Ordre.begin(), etat.Ordre.end(), [&](uint32_t a, uint32_t b) {
        return CleAffichage(etat.Lignes[a]) < CleAffichage(etat.Lignes[b]);
    });
}

// The sort keys of every row; with the grouping option on, the groups
// renumbered 1, 2 ... in the display order and their rows ranked, rows of
// one group parent sharing a rank.
void TerminerCalculReleve(EtatReleve &etat, bool regroupement)
{
    // Stays 0 when the class is not found; the search for the family's relation is then made with
    // level 0.
    uint32_t niveau = 0;
    {
        TableClasse::GardePosition garde;
        if (TableClasse::AllerA(etat.Classe))
            niveau = TableClasse::Courant().Niveau;
    }
    etat.AvecSousMatieres = false;
    for (LigneReleve &ligne : etat.Lignes) {
        if (regroupement)
            OrdonnerParRegroupement(ligne);
        else
            OrdonnerParMetaMatiere(ligne, niveau);
        // Every row is shown, its family hidden or not: a sub-subject row
        // brings the sub-subject column.
        if (ServiceDeSousMatiereNumero(ligne.Service))
            etat.AvecSousMatieres = true;
    }
    // Must precede the renumbering below, which overwrites two of the sort keys.
    Ordonner(etat);
    if (!regroupement)
        return;
    uint32_t groupe = 0, rang = 0;
    // Needed because a first row numbered 0 would otherwise equal the initial ancienRegroupement
    // and open no group.
    bool premier = true;
    uint32_t ancienRegroupement = 0, ancienParent = 0;
    for (uint32_t i : etat.Ordre) {
        LigneReleve &ligne = etat.Lignes[i];
        // Stored numbers 10, 10, 10, 30 with parents 1, 1, 4, 6 become groups 1, 1, 1, 2 with
        // ranks 1, 1, 2, 1. The rank restarts with each group and moves on only when the parent
        // changes.
        if (premier || ligne.NumeroRegroupement != ancienRegroupement) {
            ++groupe;
            rang = 1;
        } else if (ligne.PositionParent != ancienParent) {
            ++rang;
        }
        premier = false;
        // The stored number is kept before it is replaced, since the next row still carries its
        // own stored number and has to be compared with that.
        ancienRegroupement = ligne.NumeroRegroupement;
        ancienParent = ligne.PositionParent;
        ligne.NumeroRegroupement = groupe;
        ligne.RangDansRegroupement = rang;
    }
}

std::string LibelleMatiereNumero(uint32_t matiere)
{
    TableMatiere::GardePosition garde;
    if (matiere == 0 || !TableMatiere::AllerA(matiere))
        return std::string();
    return LireChaineCourte(TableMatiere::Courant().Libelle, sizeof TableMatiere::Courant().Libelle - 1);
}

std::string LibelleMatiereDuService(uint32_t service)
{
    TableService::GardePosition garde;
    // NumeroMatiereService reads the current service, so it is called only once AllerA has
    // succeeded.
    return TableService::AllerA(service) ? LibelleMatiereNumero(NumeroMatiereService()) : std::string();
}

std::string DeuxChiffres(int n)
{
    char texte[4];
    // 5 gives "05" and 2024 gives "24". The remainder keeps the text to two digits and a possible
    // sign, which fits the four bytes with the final zero.
    std::snprintf(texte, sizeof texte, "%02d", n % 100);
    return texte;
}

} // namespace

EtatReleve CalculerReleve(uint32_t classe, uint32_t eleve)
{
    EtatReleve etat;
    etat.Classe = classe;
    etat.Eleve = eleve;
    // Set before the early return, so an empty statement still tells whether the extremes apply.
    etat.AvecExtremes = GenrePeriodeCourante != GenrePeriodeAnneeContinue;
    GardePositionToutesTables positions;
    if (!AllerAEleve(eleve) || !TableService::Existe())
        return etat;
    const bool regroupement = OptionsBase.AfficherResultatRegroupement != 0;

    std::vector<EnregistrementSyntheseService> synthese;
    {
        // The block limits the private summary to its construction. The rows are copied out before
        // the guard frees the table, and the rest of the calculation works on the copy.
        GardeSynthesePrivee garde;
        EnsembleEntiers eleves;
        AjouterAEnsemble(eleve, eleves);
        ConstruireSyntheseService(SyntheseParEleves, eleves, 1, classe);
        synthese = garde.Lignes();
    }

    // Position, counted from 1, of the latest head row; 0 until one is met. It is updated even
    // when the head itself is hidden, so its detail rows still know their parent.
    uint32_t parent = 0;
    for (uint32_t i = 0; i < synthese.size(); ++i) {
        const EnregistrementSyntheseService &r = synthese[i];
        const uint32_t position = i + 1;
        bool montree = false;
        if (r.PrincipalEnTete != 0) {
            parent = position;
            const bool avecSousServices = r.SousServicesActifs > 0 || r.ServicesRattaches > 0;
            // A head without sub-services or attached services is shown in both modes. One that
            // has them is shown only with grouping on and its flag at 0; with 2 active
            // sub-services and grouping off, it gives way to its detail rows.
            montree = !avecSousServices || (regroupement && IndicateurServiceParNumero(r.Service) == 0);
        } else {
            montree = SousLigneMontree(r.Service, regroupement);
        }
        if (!montree)
            continue;
        LigneReleve ligne;
        ligne.PositionParent = parent;
        ligne.PositionSynthese = position;
        ligne.Service = r.Service;
        // Positions count from 1 and the vector from 0, hence the subtraction. A row met before
        // any head acts as its own parent.
        ligne.ServiceParent = parent != 0 ? synthese[parent - 1].Service : r.Service;
        ligne.ServiceReference = r.ServiceRattache;
        // Repeated for each row because the averages and the search for marks depend on the
        // current pupil, and the work on the previous row may have moved it.
        AllerAEleve(eleve);
        AjouterMoyennes(ligne, classe, etat.AvecExtremes);
        AjouterNotesDevoirs(ligne, classe, eleve, regroupement);
        if (ligne.NombreBaremesDifferents > 0)
            etat.AvecBaremesDifferents = true;
        if (TableService::AllerA(ligne.Service))
            ligne.UniquementNotesSupA10 = UniquementNotesSupA10RelationPeriodeService();
        // The averages are taken out, so this is the largest number of marks in a row, not of
        // entries in Notes.
        etat.NombreColonnesNotes = std::max(etat.NombreColonnesNotes, ligne.NombreNotes() - NombreMoyennesReleve);
        etat.Lignes.push_back(std::move(ligne));
    }
    TerminerCalculReleve(etat, regroupement);
    return etat;
}

// ---------------------------------------------------------------- texts of a row

std::string MatiereLigneReleve(const LigneReleve &ligne)
{
    // The attached service, when there is one, gives the subject's name, while the marks and
    // averages still come from Service.
    return LibelleMatiereDuService(ligne.ServiceReference != 0 ? ligne.ServiceReference : ligne.Service);
}

std::string ProfesseurLigneReleve(const LigneReleve &ligne)
{
    uint32_t professeur = 0;
    {
        TableService::GardePosition garde;
        // The parent's teacher is shown, so detail rows carry the same name as their head.
        if (TableService::AllerA(ligne.ServiceParent != 0 ? ligne.ServiceParent : ligne.Service))
            professeur = TableService::Courant().Professeur;
    }
    return CiviliteNomProfesseurNumero(professeur).substr(0, LongueurProfesseur);
}

std::string SousMatiereLigneReleve(const LigneReleve &ligne)
{
    // A head row is its own parent and has no sub-subject: positions 4 and 4 give an empty text,
    // while row 5 under parent 4 goes on.
    if (ligne.PositionParent == ligne.PositionSynthese)
        return std::string();
    TableService::GardePosition garde;
    if (!TableService::AllerA(ligne.Service))
        return std::string();
    const EnregistrementService s = TableService::Courant();
    // Matiere is a number in one of two tables, and the kind of service tells which.
    if (s.ServiceMatiere == ServiceDeSousMatiere)
        return LibelleSousMatiere(s.Matiere);
    return LibelleMatiereNumero(s.Matiere);
}

std::string SurMatiereLigneReleve(const LigneReleve &ligne)
{
    TableIndexee table = TableDeLigne(FichierSurMatiere);
    if (ligne.PositionSurMatiere == 0 || table == nullptr || !TableSurMatiere::Existe())
        return std::string();
    TableSurMatiere::GardePosition garde;
    if (!AllerAPosition(table, IndexOrdreSurMatiere, ligne.PositionSurMatiere).Reussi)
        return std::string();
    return LibelleSurMatiere();
}

// Columns count from 1, so 0 and anything past the end give null. The pointer leads into the row's
// own vector and no longer holds once that vector changes or the row is destroyed.
const NoteReleve *NoteLigneReleve(const LigneReleve &ligne, uint32_t n)
{
    return n == 0 || n > ligne.Notes.size() ? nullptr : &ligne.Notes[n - 1];
}

std::string NoteColonneReleve(const LigneReleve &ligne, uint32_t n)
{
    const NoteReleve *note = NoteLigneReleve(ligne, n);
    if (note == nullptr)
        return std::string();
    const std::string texte = NoteEnTexte(note->Valeur, false, false);
    const bool seuilDeMoitie = note->Bonus || ligne.UniquementNotesSupA10;
    // For a bonus, or a service that keeps only marks above the half, a mark at or below half its
    // scale is put in brackets: on a scale of 20, a 10 is bracketed and an 11 is not. Averages
    // never are, since EstDevoir is not set on them.
    if (note->EstDevoir && seuilDeMoitie && EstNoteValide(note->Valeur) && !texte.empty() &&
        note->Valeur <= MoitieBareme(note->Bareme))
        return "(" + texte + ")";
    return texte;
}

std::string DateColonneReleve(const LigneReleve &ligne, uint32_t n)
{
    const NoteReleve *note = NoteLigneReleve(ligne, n);
    if (note == nullptr || !note->EstDevoir)
        return std::string();
    int annee = 0, mois = 0, jour = 0;
    DecoderDate(note->Date, annee, mois, jour);
    // 7 March 2024 gives "07/03/24".
    return DeuxChiffres(jour) + "/" + DeuxChiffres(mois) + "/" + DeuxChiffres(annee);
}

std::string CoefficientNoteReleve(const NoteReleve &note, bool avecCoefficient)
{
    if (!note.EstDevoir)
        return std::string();
    std::string texte;
    if (avecCoefficient && note.Coefficient != CoefficientUn)
        texte = NoteEnTexteDeuxDecimales(note.Coefficient, false);
    // The scale is shown whatever avecCoefficient says. A coefficient of 2 on a scale of 10 gives
    // both parts joined by " - ", while a coefficient of one on a scale of 20 gives an empty text.
    if (note.Bareme != NoteVingt) {
        if (!texte.empty())
            texte += " - ";
        texte += "/" + NoteEnTexteCourt(note.Bareme, false);
    }
    return texte;
}
