/*
 * Stores, cuts, joins and lists the spans of days that tie pupils to groups. Reading starts an
 * index walk at a key and an end date, then keeps the spans that meet the period. Adding gathers
 * the spans that meet or touch the period and turns them into one, while removing cuts them one at
 * a time through ReduireRelationGroupeEleve. The modifying and deleting commands act on the
 * current record of the relation table, which walks and hooks may move, so record numbers are
 * noted first and AllerA goes back to them before a change.
 */
#include "base/KelRelationGroupeEleve.h"

#include "base/KelClasse.h"
#include "foundation/Octets.h"
#include "link/NetClient.h"

#include <algorithm>
#include <limits>
#include <set>

namespace {

using Table = TableRelationGroupeEleve;
using E = EnregistrementRelationGroupeEleve;

// The lowest finite date, so a walk started from it takes in the spans of a key from the earliest
// end on.
constexpr TDateTime AvantTout = std::numeric_limits<TDateTime>::lowest();

// Both ends count as days of the span, so one shared day is enough: [0, 20] meets [20, 39] but not
// [21, 39].
bool Rencontre(const E &r, TDateTime debut, TDateTime fin) { return r.Debut <= fin && r.Fin >= debut; }

// A copy of a record with its number. The number leads back to the record with AllerA after the
// walk is over; the copy does not follow later changes to the table.
struct Span {
    uint32_t Numero;
    E Relation;
};

// The spans of the pupil in the group that end on or after `debut`, in the order of their ends.
std::vector<Span> SpansDansLeGroupe(uint32_t eleve, uint32_t groupe, TDateTime debut)
{
    std::vector<Span> spans;
    // The 2 fixes the first two fields of the index, pupil and group; the end date only says where
    // to start. Spans that begin after the caller's period are still returned, so callers test the
    // start themselves.
    Table::ParcourirCle(
        Table::IndexEleveGroupeFin, 2,
        [&](E &r) {
            r.Eleve = eleve;
            r.Groupe = groupe;
            r.Fin = debut;
        },
        [&] {
            // The spans are copied out before anything is changed, so callers can destroy or
            // modify records without disturbing a walk in progress.
            spans.push_back({Table::Numero(), Table::Courant()});
            return false;
        });
    return spans;
}

void MettreAJourGenreNotation(uint32_t groupe)
{
    if (CrochetsAppartenances.MettreAJourGenreNotationGroupe)
        CrochetsAppartenances.MettreAJourGenreNotationGroupe(groupe);
}

// The spans of a key of an index over [debut, fin]: those of a group
// (index 2) or of a pupil (index 3), from the end `debut` on.
template <class Poser, class Rappel> bool ParcourirSpans(int32_t index, Poser poser, Rappel rappel)
{
    // One fixed field, the group or the pupil. Starting at `debut` passes over the spans that
    // ended earlier, but those that begin after the period still reach `rappel`, hence the call to
    // Rencontre in each caller.
    return Table::ParcourirCle(index, 1, poser, rappel);
}

// Works in both directions: with `eleves` true, `cle` is a group and the result its pupils; with
// false, `cle` is a pupil and the result its groups.
std::vector<uint32_t> Distincts(int32_t index, uint32_t cle, TDateTime debut, TDateTime fin, bool eleves)
{
    // The set drops the repeats of a pupil with several spans and gives the ascending order that
    // the header promises.
    std::set<uint32_t> numeros;
    ParcourirSpans(
        index,
        [&](E &r) {
            (eleves ? r.Groupe : r.Eleve) = cle;
            r.Fin = debut;
        },
        [&] {
            const E &r = Table::Courant();
            // A 0 here is a reference that was not found, not a record, so it stays out of the
            // list.
            if (Rencontre(r, debut, fin) && (eleves ? r.Eleve : r.Groupe) != 0)
                numeros.insert(eleves ? r.Eleve : r.Groupe);
            return false;
        });
    return std::vector<uint32_t>(numeros.begin(), numeros.end());
}

} // namespace

bool GroupeExiste(uint32_t groupe)
{
    TableIndexee groupes = TableDeLigne(FichierGroupe);
    if (groupe == 0 || groupes == nullptr)
        return false;
    // The search below moves the groups table, and GroupeCourant reads that position, so it has to
    // be put back on return.
    GardePositionLigne garde(FichierGroupe);
    return AllerAEnregistrement(groupes, groupe).Reussi;
}

uint32_t GroupeCourant()
{
    TableIndexee groupes = TableDeLigne(FichierGroupe);
    return groupes != nullptr ? NumeroEnregistrementCourant(groupes) : 0;
}

// ---------------------------------------------------------------- commands

bool CreerRelationGroupeEleve(uint32_t groupe, uint32_t eleve, TDateTime debut, TDateTime fin)
{
    if (!GroupeExiste(groupe) || !EleveExiste(eleve))
        return false;
    E relation;
    // A local record starts with indeterminate values and only four fields are set below, hence
    // the clearing first.
    Table::Vider(relation);
    relation.Groupe = groupe;
    relation.Eleve = eleve;
    relation.Debut = debut;
    relation.Fin = fin;
    return Table::CommandeCreation(CM_CREER_RELATION_GROUPE_ELEVE, relation);
}

bool AjouterEleveAuGroupe(uint32_t eleve, uint32_t groupe, TDateTime debut, TDateTime fin)
{
    GardePositionLigne gardeGroupes(FichierGroupe), gardeEleves(FichierEleve);
    Table::GardePosition garde;
    // A reversed period or an unknown record ends here, before any command is run or sent.
    if (!GroupeExiste(groupe) || !EleveExiste(eleve) || debut > fin)
        return false;
    // Two 4-byte references, then two 8-byte dates. The references are written as identifiers, not
    // as the record numbers received.
    EcrivainOctets arguments(24);
    arguments.U32A(0, IdentifiantDeReference(FichierGroupe, groupe));
    arguments.U32A(4, IdentifiantDeReference(FichierEleve, eleve));
    arguments.F64A(8, debut);
    arguments.F64A(16, fin);
    // The lambda is the local work. When the main server handles the command, its status alone
    // comes back and the steps after it must not count on the lambda having run.
    const ResultatCommande resultat =
        ExecuterCommande(CM_AJOUTER_ELEVE_AU_GROUPE, 0, arguments.Octets(), true, nullptr, 0, [&] {
            // The spans that meet or touch the period become one span over
            // their union: the one that ends last is kept, the others go
            // first (so that no two spans share an end meanwhile).
            TDateTime premier = debut, dernier = fin;
            std::vector<Span> reunis;
            // Starting one day early catches a span that ends the day before. For [10, 20], a span
            // [1, 9] ends on 10 - 1 = 9, is taken in, and the union becomes [1, 20].
            for (const Span &s : SpansDansLeGroupe(eleve, groupe, debut - 1))
                if (s.Relation.Debut <= fin + 1) {
                    reunis.push_back(s);
                    premier = std::min(premier, s.Relation.Debut);
                    dernier = std::max(dernier, s.Relation.Fin);
                }
            if (reunis.empty()) {
                if (!CreerRelationGroupeEleve(groupe, eleve, debut, fin))
                    return false;
            } else {
                // The list is in the order of ends, so the last element is the one to keep. Each
                // destruction needs its own AllerA, since the command acts on the current span.
                for (size_t i = 0; i + 1 < reunis.size(); ++i)
                    if (!Table::AllerA(reunis[i].Numero) || !DetruireRelationGroupeEleve())
                        return false;
                E reste = reunis.back().Relation;
                // No command is issued when the kept span already covers the period, as [5, 40]
                // does for [10, 20].
                if (reste.Debut != premier || reste.Fin != dernier) {
                    reste.Debut = premier;
                    reste.Fin = dernier;
                    if (!Table::AllerA(reunis.back().Numero) || !ModifierRelationGroupeEleve(reste))
                        return false;
                }
            }
            // Joins what the search above could not reach. With [1, 5] and [6, 9] stored and [10,
            // 20] added, only [6, 9] touches the period and becomes [6, 20]; this call then joins
            // [1, 5] to it, giving [1, 20].
            FusionnerRelationsGroupeEleve(eleve, groupe);
            // Classes are taken over the period asked for, not over the wider union. The one list
            // serves both loops: relations are deleted for all the classes, then the kind is
            // recomputed without them, then the class parts are made.
            const std::vector<uint32_t> classes = ClassesDeLEleve(eleve, debut, fin);
            for (uint32_t classe : classes)
                if (CrochetsAppartenances.SupprimerRelationGroupeClasse)
                    CrochetsAppartenances.SupprimerRelationGroupeClasse(classe, groupe);
            MettreAJourGenreNotation(groupe);
            for (uint32_t classe : classes)
                if (CrochetsAppartenances.CreerPartiesClasseDuGroupe)
                    CrochetsAppartenances.CreerPartiesClasseDuGroupe(groupe, classe);
            MarquerBaseModifiee();
            return true;
        });
    // The local path has already recomputed the kind inside the lambda; through the server that
    // did not happen here, so it is done now.
    if (resultat && resultat.ViaServeur)
        MettreAJourGenreNotation(groupe);
    return static_cast<bool>(resultat);
}

bool ModifierRelationGroupeEleve(const EnregistrementRelationGroupeEleve &relation)
{
    return Table::CommandeModificationComplete(CM_MODIFIER_RELATION_GROUPE_ELEVE, relation);
}

bool ModifierDebutRelationGroupeEleve(TDateTime debut)
{
    EcrivainOctets argument(8);
    argument.F64A(0, debut);
    // The date goes out as the 8-byte argument, and the lambda sets the same date when the change
    // is made locally.
    return Table::CommandeModification(CM_MODIFIER_DATE_DEBUT_RELATION_GROUPE_ELEVE, argument.Octets(), [&](E &r) {
        r.Debut = debut;
        return true;
    });
}

bool DetruireRelationGroupeEleve() { return Table::CommandeSuppression(CM_DETRUIRE_RELATION_GROUPE_ELEVE); }

void RetirerEleveDuGroupe(uint32_t eleve, uint32_t groupe, TDateTime debut, TDateTime fin)
{
    if (!Table::Existe() || eleve == 0 || groupe == 0)
        return;
    Table::GardePosition garde;
    // Each round cuts one span out of the period; the bound keeps a refused
    // change from turning forever.
    const size_t tours = SpansDansLeGroupe(eleve, groupe, debut).size();
    for (size_t tour = 0; tour < tours; ++tour) {
        // Read again each round, because a cut changes or destroys records and can add one.
        // Removing [80, 250] from [61, 100] and [200, 300] takes two rounds and leaves [61, 79]
        // and [251, 300].
        const std::vector<Span> restants = SpansDansLeGroupe(eleve, groupe, debut);
        const auto span = std::find_if(restants.begin(), restants.end(),
                                       [&](const Span &s) { return Rencontre(s.Relation, debut, fin); });
        if (span == restants.end() || !Table::AllerA(span->Numero))
            break;
        ReduireRelationGroupeEleve(false, debut, fin);
    }
    MettreAJourGenreNotation(groupe);
}

void ChercherRelationGroupeEleveALaDate(uint32_t eleve, uint32_t groupe, TDateTime debut, TDateTime fin)
{
    RetirerEleveDuGroupe(eleve, groupe, debut, fin);
}

void ReduireRelationGroupeEleve(bool toute, TDateTime debut, TDateTime fin)
{
    if (!Table::Existe() || Table::Numero() == 0)
        return;
    // The number and a copy are kept because the hook and the class search below may move the
    // current record.
    const uint32_t numero = Table::Numero();
    const E r = Table::Courant();
    // The days really taken are the period clipped to the span; with `toute` the two dates are
    // ignored. An empty intersection gives a > b and nothing is touched.
    const TDateTime a = toute ? r.Debut : std::max(debut, r.Debut);
    const TDateTime b = toute ? r.Fin : std::min(fin, r.Fin);
    if (a > b)
        return;
    // Marks are deleted while the span is still whole, and only over the clipped days.
    if (CrochetsAppartenances.SupprimerNotesDuGroupe)
        CrochetsAppartenances.SupprimerNotesDuGroupe(r.Eleve, r.Groupe, a, b);
    const std::vector<uint32_t> classes = ClassesDeLEleve(r.Eleve, a, b);
    // Back to the span before changing it; if it can no longer be reached, no day is taken.
    if (!Table::AllerA(numero))
        return;
    if (a == r.Debut && b == r.Fin) {
        DetruireRelationGroupeEleve();
    } else if (a == r.Debut) {
        // The first days are taken: [200, 300] cut by [200, 250] now starts on day 251.
        ModifierDebutRelationGroupeEleve(b + 1);
    } else {
        E coupe = r;
        coupe.Fin = a - 1;
        // The span is shortened before its tail is created, as the index on group, end and pupil
        // is unique and both would otherwise share an end. Cutting [40, 60] from [0, 100] first
        // gives [0, 39], then, since 60 < 100, adds [61, 100].
        if (ModifierRelationGroupeEleve(coupe) && b < r.Fin)
            CreerRelationGroupeEleve(r.Groupe, r.Eleve, b + 1, r.Fin);
    }
    // The count runs after the cut and over the whole school year, so a class keeps its parts
    // while one of its pupils is in the group at some other time of the year.
    const TDateTime premier = DebutAnneeScolaireBase(), dernier = FinAnneeScolaireBase();
    for (uint32_t classe : classes)
        if (NombreElevesDeClasseDansGroupeDe(classe, r.Groupe, premier, dernier) == 0 &&
            CrochetsAppartenances.SupprimerPartiesClasseDuGroupe)
            CrochetsAppartenances.SupprimerPartiesClasseDuGroupe(r.Groupe, classe);
}

void FusionnerRelationsGroupeEleve(uint32_t eleve, uint32_t groupe)
{
    bool suite = false;
    Span fusion{};
    for (const Span &span : SpansDansLeGroupe(eleve, groupe, AvantTout)) {
        Span courant = span;
        // The conditions run in order and stop at the first failure: the earlier span is
        // destroyed, then the later one takes over its start. The test is for exactly one day's
        // difference, so overlapping spans are not joined here.
        if (suite && fusion.Relation.Fin + 1 == courant.Relation.Debut && Table::AllerA(fusion.Numero) &&
            DetruireRelationGroupeEleve() && Table::AllerA(courant.Numero) &&
            ModifierDebutRelationGroupeEleve(fusion.Relation.Debut))
            courant.Relation.Debut = fusion.Relation.Debut;
        // Carrying the widened copy lets a chain collapse: [1, 5], [6, 9], [10, 20] become [1, 9],
        // [10, 20], then [1, 20].
        fusion = courant;
        suite = true;
    }
}

// ---------------------------------------------------------------- walkers and counts

bool ParcourirElevesDuGroupeNumero(uint32_t groupe, const RappelParcours &rappel, bool parRelation,
                                   TDateTime debut, TDateTime fin)
{
    if (groupe == 0)
        return false;
    if (!parRelation)
        return ParcourirNumerosDeLigne(FichierEleve, ElevesDuGroupe(groupe, debut, fin), rappel);
    GardePositionLigne garde(FichierEleve);
    // Here the relation table also stands on the span while `rappel` runs, unlike the walk by
    // number above.
    return ParcourirSpans(
        Table::IndexGroupeFin,
        [&](E &r) {
            r.Groupe = groupe;
            r.Fin = debut;
        },
        [&] {
            TableIndexee eleves = TableDeLigne(FichierEleve);
            const E &r = Table::Courant();
            // False lets the walk go on, so a span outside the dates, or one whose pupil is not
            // found, is passed over without calling `rappel`.
            return Rencontre(r, debut, fin) && eleves != nullptr && AllerAEnregistrement(eleves, r.Eleve).Reussi &&
                   rappel();
        });
}

bool ParcourirElevesDuGroupe(const RappelParcours &rappel, bool parRelation, TDateTime debut, TDateTime fin)
{
    return ParcourirElevesDuGroupeNumero(GroupeCourant(), rappel, parRelation, debut, fin);
}

bool ParcourirGroupesDeLEleveNumero(uint32_t eleve, const RappelParcours &rappel, bool parRelation,
                                    TDateTime debut, TDateTime fin)
{
    if (eleve == 0)
        return false;
    if (!parRelation)
        return ParcourirNumerosDeLigne(FichierGroupe, GroupesDeLEleve(eleve, debut, fin), rappel);
    GardePositionLigne garde(FichierGroupe);
    // The same walk as in ParcourirElevesDuGroupeNumero with the roles exchanged: keyed by pupil,
    // moving the groups table.
    return ParcourirSpans(
        Table::IndexEleveFin,
        [&](E &r) {
            r.Eleve = eleve;
            r.Fin = debut;
        },
        [&] {
            TableIndexee groupes = TableDeLigne(FichierGroupe);
            const E &r = Table::Courant();
            return Rencontre(r, debut, fin) && groupes != nullptr &&
                   AllerAEnregistrement(groupes, r.Groupe).Reussi && rappel();
        });
}

bool ParcourirGroupesDeLEleve(const RappelParcours &rappel, bool parRelation, TDateTime debut, TDateTime fin)
{
    return ParcourirGroupesDeLEleveNumero(EleveCourant(), rappel, parRelation, debut, fin);
}

std::vector<uint32_t> GroupesDeLEleve(uint32_t eleve, TDateTime debut, TDateTime fin)
{
    // Number 0 is turned away because spans whose reference was not found carry 0, and a search on
    // it would return them.
    return eleve != 0 ? Distincts(Table::IndexEleveFin, eleve, debut, fin, false) : std::vector<uint32_t>();
}

std::vector<uint32_t> ElevesDuGroupe(uint32_t groupe, TDateTime debut, TDateTime fin)
{
    return groupe != 0 ? Distincts(Table::IndexGroupeFin, groupe, debut, fin, true) : std::vector<uint32_t>();
}

uint32_t CompterElevesDuGroupe(TDateTime debut, TDateTime fin)
{
    return static_cast<uint32_t>(ElevesDuGroupe(GroupeCourant(), debut, fin).size());
}

void CollecterElevesDuGroupe(EnsembleEntiers &eleves, TDateTime debut, TDateTime fin)
{
    if (eleves.Capacite == 0)
        InitialiserEnsemble(eleves);
    for (uint32_t eleve : ElevesDuGroupe(GroupeCourant(), debut, fin))
        AjouterAEnsemble(eleve, eleves);
}

bool EleveNumeroDansGroupe(uint32_t eleve, uint32_t groupe, TDateTime debut, TDateTime fin)
{
    if (eleve == 0 || groupe == 0)
        return false;
    const std::vector<Span> spans = SpansDansLeGroupe(eleve, groupe, debut);
    // The list is already limited to spans ending on or after `debut`; the test remains for those
    // that start after `fin`.
    return std::any_of(spans.begin(), spans.end(), [&](const Span &s) { return Rencontre(s.Relation, debut, fin); });
}

bool EleveDansGroupeEntreDates(uint32_t groupe, TDateTime debut, TDateTime fin)
{
    return EleveNumeroDansGroupe(EleveCourant(), groupe, debut, fin);
}

uint32_t NombreElevesDeClasseDansGroupe(uint32_t classe, TDateTime debut, TDateTime fin)
{
    return NombreElevesDeClasseDansGroupeDe(classe, GroupeCourant(), debut, fin);
}

namespace {

// A pupil's days in the class, within the dates.
struct PassageDansClasse {
    uint32_t Eleve;
    TDateTime Debut, Fin;
};
std::vector<PassageDansClasse> PassagesDansClasse(uint32_t classe, TDateTime debut, TDateTime fin)
{
    std::vector<PassageDansClasse> passages;
    TableRelationClasseEleve::ParcourirCle(
        TableRelationClasseEleve::IndexClasseFin, 1,
        [&](EnregistrementRelationClasseEleve &r) {
            r.Classe = classe;
            r.Fin = debut;
        },
        [&] {
            const EnregistrementRelationClasseEleve &r = TableRelationClasseEleve::Courant();
            if (r.Debut <= fin && r.Fin >= debut)
                passages.push_back({r.Eleve, std::max(r.Debut, debut), std::min(r.Fin, fin)});
            return false;
        });
    return passages;
}

} // namespace

bool ClasseAUnEleveDansGroupe(uint32_t classe, uint32_t groupe, TDateTime debut, TDateTime fin)
{
    if (classe == 0 || groupe == 0)
        return false;
    const std::vector<PassageDansClasse> passages = PassagesDansClasse(classe, debut, fin);
    return std::any_of(passages.begin(), passages.end(), [groupe](const PassageDansClasse &p) {
        // Group membership is checked over the pupil's own days in the class, so being in the
        // group before joining the class does not count.
        return EleveNumeroDansGroupe(p.Eleve, groupe, p.Debut, p.Fin);
    });
}

uint32_t NombreElevesDeClasseDansGroupeDe(uint32_t classe, uint32_t groupe, TDateTime debut, TDateTime fin)
{
    if (classe == 0 || groupe == 0)
        return 0;
    // A set, since a pupil with two stays in the class must count once.
    std::set<uint32_t> eleves;
    for (const PassageDansClasse &p : PassagesDansClasse(classe, debut, fin))
        if (EleveNumeroDansGroupe(p.Eleve, groupe, p.Debut, p.Fin))
            eleves.insert(p.Eleve);
    return static_cast<uint32_t>(eleves.size());
}

bool ParcourirClassesDuGroupe(const RappelParcours &rappel, TDateTime debut, TDateTime fin)
{
    return TableClasse::ParcourirNumeros(ClassesDuGroupe(GroupeCourant(), debut, fin), rappel);
}

std::vector<uint32_t> ClassesDuGroupe(uint32_t groupe, TDateTime debut, TDateTime fin)
{
    std::set<uint32_t> classes;
    // Looser than NombreElevesDeClasseDansGroupeDe: the pupil's classes are taken over the whole
    // period, even when the days in the class and in the group do not overlap.
    for (uint32_t eleve : ElevesDuGroupe(groupe, debut, fin))
        for (uint32_t classe : ClassesDeLEleve(eleve, debut, fin))
            classes.insert(classe);
    return std::vector<uint32_t>(classes.begin(), classes.end());
}

uint32_t CompterClassesDuGroupe(TDateTime debut, TDateTime fin)
{
    uint32_t nombre = 0;
    ParcourirClassesDuGroupe(
        [&nombre] {
            ++nombre;
            return false;
        },
        debut, fin);
    return nombre;
}
