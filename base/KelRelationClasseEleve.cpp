/*
 * Keeps the dated spans that tie pupils to classes and answers who is in which class over a
 * period. A local assignment goes from AffecterEleveALaClasse to AjusterRelationClasseEleve,
 * directly or through RetirerEleveDesClasses, which cuts, moves and creates spans by the small
 * commands here, merges neighbours, then lets group services and appreciations follow through
 * hooks. Those steps take the pupil from the current record of the pupils table, so it must be
 * positioned first. The lookups walk an index whose second key is the span's end, starting at the
 * period's first day, and then test the span's start.
 */
#include "base/KelRelationClasseEleve.h"

#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelRelationGroupeEleve.h"
#include "foundation/Octets.h"
#include "link/NetClient.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <set>
#include <string>

// One shared set of hooks for the program. The functions below test each hook before calling it,
// so a unit that has not installed its own simply takes no part.
CrochetsAppartenancesBase CrochetsAppartenances;

namespace {

using Table = TableRelationClasseEleve;
using E = EnregistrementRelationClasseEleve;

// Lower than every finite date, so a walk that starts from this end leaves out no span of the
// pupil.
constexpr TDateTime AvantTout = std::numeric_limits<TDateTime>::lowest();

// Both ends count: a span [10, 20] meets the period [20, 25] because 10 <= 25 and 20 >= 20, while
// [10, 19] does not.
bool Rencontre(const E &r, TDateTime debut, TDateTime fin) { return r.Debut <= fin && r.Fin >= debut; }

// The pupil made the current record of the pupils table.
bool AllerAEleve(uint32_t eleve)
{
    TableIndexee eleves = TableDeLigne(FichierEleve);
    return eleves != nullptr && AllerAEnregistrement(eleves, eleve).Reussi;
}

// The guard puts the classes table back where it was on return. Number 0 means no class and is
// refused before any search.
bool ClasseExiste(uint32_t classe)
{
    TableClasse::GardePosition garde;
    return classe != 0 && TableClasse::AllerA(classe);
}

// The spans of a pupil that end on or after `debut`, in the order of their ends.
template <class Rappel> bool ParcourirSpansDeLEleve(uint32_t eleve, TDateTime debut, Rappel rappel)
{
    // Only the first key, the pupil, is held fixed; the end is just the starting point. A callback
    // that returns true stops the walk and makes it return true, false goes on to the next span.
    return Table::ParcourirCle(
        Table::IndexEleveFin, 1,
        [&](E &r) {
            r.Eleve = eleve;
            r.Fin = debut;
        },
        rappel);
}

struct Span {
    uint32_t Numero;
    E Relation;
};

// Gives copies with their record numbers, so that callers can delete or change spans while going
// through the list without disturbing an open index walk.
std::vector<Span> SpansDeLEleve(uint32_t eleve)
{
    std::vector<Span> spans;
    ParcourirSpansDeLEleve(eleve, AvantTout, [&] {
        spans.push_back({Table::Numero(), Table::Courant()});
        return false;
    });
    return spans;
}

// The first span of the pupil ending on or after the day, made current.
bool PremierSpanDepuis(uint32_t eleve, TDateTime jour, Span &span)
{
    if (!Table::Existe())
        return false;
    Table::Vider();
    Table::Courant().Eleve = eleve;
    Table::Courant().Fin = jour;
    // Class is the last key of this index; 0 is its smallest value, so the search starts ahead of
    // every span with the same pupil and end.
    Table::Courant().Classe = 0;
    // The search can land on the next pupil's spans when this one has none left, hence the test on
    // the pupil found.
    if (ChercherDansIndex(Table::Table(), Table::IndexEleveFin).Statut <= 0 || Table::Courant().Eleve != eleve)
        return false;
    span = {Table::Numero(), Table::Courant()};
    return true;
}

bool Modifier(const Span &span, const E &nouveau)
{
    // The modification command works on the current span, and a creation or search may have moved
    // it since the copy was taken, so the span is reached again by its number.
    return Table::AllerA(span.Numero) && ModifierRelationClasseEleve(nouveau);
}

// Adjacent spans of one class merged, in the order of their ends.
void FusionnerRelationsClasseEleve(uint32_t eleve)
{
    bool suite = false;
    Span fusion{};
    for (const Span &span : SpansDeLEleve(eleve)) {
        Span courant = span;
        if (suite && courant.Relation.Classe == fusion.Relation.Classe &&
            fusion.Relation.Fin + 1 == courant.Relation.Debut && Table::AllerA(fusion.Numero) &&
            DetruireRelationClasseEleve() && Table::AllerA(courant.Numero) &&
            ModifierDebutRelationClasseEleve(fusion.Relation.Debut))
            courant.Relation.Debut = fusion.Relation.Debut;
        fusion = courant;
        suite = true;
    }
}

std::vector<uint32_t> Difference(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
    std::vector<uint32_t> d;
    // std::set_difference needs both lists sorted; ClassesDeLEleve supplies them in ascending
    // order.
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(d));
    return d;
}

// The class parts of the pupil's group services follow the classes it lost and gained.
void SuivreClassesDesGroupes(uint32_t eleve, const std::vector<uint32_t> &perdues,
                             const std::vector<uint32_t> &gagnees, TDateTime debut, TDateTime fin)
{
    if (perdues.empty() && gagnees.empty())
        return;
    const CrochetsAppartenancesBase &c = CrochetsAppartenances;
    // The groups are those of the changed period, but their pupils are counted over the whole
    // year: a class lost by this pupil keeps its parts as long as another membership in the year
    // still ties it to the group.
    const TDateTime premier = DebutAnneeScolaireBase(), dernier = FinAnneeScolaireBase();
    for (uint32_t groupe : GroupesDeLEleve(eleve, debut, fin)) {
        std::vector<uint32_t> quittees, rejointes;
        for (uint32_t classe : perdues)
            if (NombreElevesDeClasseDansGroupeDe(classe, groupe, premier, dernier) == 0)
                quittees.push_back(classe);
        for (uint32_t classe : gagnees)
            if (NombreElevesDeClasseDansGroupeDe(classe, groupe, premier, dernier) > 0)
                rejointes.push_back(classe);
        // Left and joined classes are paired by rank, so existing parts are moved rather than
        // deleted and remade. With 3 and 5 left and 7 joined, 3 moves to 7 and 5 moves to 0, which
        // deletes its parts. With 3 left and 7 and 8 joined, 3 moves to 7 and the next loop
        // creates parts for 8.
        for (size_t i = 0; i < quittees.size(); ++i)
            if (c.DeplacerPartiesClasseDuGroupe)
                c.DeplacerPartiesClasseDuGroupe(groupe, quittees[i], i < rejointes.size() ? rejointes[i] : 0);
        for (size_t i = quittees.size(); i < rejointes.size(); ++i)
            if (c.CreerPartiesClasseDuGroupe)
                c.CreerPartiesClasseDuGroupe(groupe, rejointes[i]);
    }
}

uint32_t NotesEntreDates(uint32_t eleve, TDateTime debut, TDateTime fin)
{
    return CrochetsAppartenances.CompterNotesEntreDates ? CrochetsAppartenances.CompterNotesEntreDates(eleve, debut, fin)
                                                         : 0;
}

} // namespace

bool ParcourirNumerosDeLigne(uint32_t ligne, const std::vector<uint32_t> &numeros, const RappelParcours &rappel)
{
    GardePositionLigne garde(ligne);
    for (uint32_t numero : numeros) {
        TableIndexee table = TableDeLigne(ligne);
        // A number that no longer has a record is passed over without stopping the walk.
        if (table != nullptr && AllerAEnregistrement(table, numero).Reussi && rappel())
            return true;
    }
    return false;
}

TDateTime DebutAnneeScolaireBase() { return ParametresCourants().PremiereDate; }
// With a first date of 1000 the last day is 1364, which makes 365 days, both ends included.
TDateTime FinAnneeScolaireBase() { return ParametresCourants().PremiereDate + JoursPorteeAnnee; }

uint32_t EleveCourant()
{
    TableIndexee eleves = TableDeLigne(FichierEleve);
    return eleves != nullptr ? NumeroEnregistrementCourant(eleves) : 0;
}

bool EleveExiste(uint32_t eleve)
{
    TableIndexee eleves = TableDeLigne(FichierEleve);
    if (eleve == 0 || eleves == nullptr)
        return false;
    // Taken before the move, so the caller's current pupil is back in place once the answer is
    // known.
    GardePositionLigne garde(FichierEleve);
    return AllerAEnregistrement(eleves, eleve).Reussi;
}

// ---------------------------------------------------------------- commands

bool CreerRelationClasseEleve(uint32_t classe, uint32_t eleve, TDateTime debut, TDateTime fin)
{
    // Class 0 is refused here too: days without a class are represented by the absence of a span,
    // not by a span of class 0. The order of the two dates is left to the caller.
    if (!ClasseExiste(classe) || !EleveExiste(eleve))
        return false;
    E relation;
    Table::Vider(relation);
    relation.Classe = classe;
    relation.Eleve = eleve;
    relation.Debut = debut;
    relation.Fin = fin;
    return Table::CommandeCreation(CM_CREER_RELATION_CLASSE_ELEVE, relation);
}

bool AffecterEleveALaClasse(uint32_t eleve, uint32_t classe, TDateTime debut, TDateTime fin)
{
    // Both guards last until the return, so the moves made by the local steps below do not show to
    // the caller.
    TableClasse::GardePosition gardeClasses;
    GardePositionLigne gardeEleves(FichierEleve);
    if ((classe != 0 && !ClasseExiste(classe)) || !EleveExiste(eleve))
        return false;
    EcrivainOctets arguments(24);
    // The command carries identifiers, not local record numbers: class at 0, pupil at 4, first day
    // at 8, last day at 16, 24 bytes in all. Class 0 is sent as 0.
    arguments.U32A(0, classe != 0 ? IdentifiantDeReference(FichierClasse, classe) : 0);
    arguments.U32A(4, IdentifiantDeReference(FichierEleve, eleve));
    arguments.F64A(8, debut);
    arguments.F64A(16, fin);
    return static_cast<bool>(
        ExecuterCommande(CM_AFFECTER_ELEVE_A_LA_CLASSE, 0, arguments.Octets(), true, nullptr, 0, [&] {
            // Marks on the period hold the pupil where it is: nothing
            // changes and the move is refused.
            if (NotesEntreDates(eleve, debut, fin) > 0)
                return false;
            // The two functions called next read the pupil from EleveCourant, so it has to be made
            // current here.
            if (!AllerAEleve(eleve))
                return false;
            if (classe == 0)
                RetirerEleveDesClasses(debut, fin);
            else
                AjusterRelationClasseEleve(classe, debut, fin);
            MarquerBaseModifiee();
            return true;
        }));
}

bool ModifierRelationClasseEleve(const EnregistrementRelationClasseEleve &relation)
{
    return Table::CommandeModificationComplete(CM_MODIFIER_RELATION_CLASSE_ELEVE, relation);
}

bool ModifierDebutRelationClasseEleve(TDateTime debut)
{
    EcrivainOctets argument(8);
    argument.F64A(0, debut);
    // Changes the start alone; the class, the pupil and the end, which order the class and pupil
    // indexes, stay as they are.
    return Table::CommandeModification(CM_MODIFIER_DATE_DEBUT_RELATION_CLASSE_ELEVE, argument.Octets(), [&](E &r) {
        r.Debut = debut;
        return true;
    });
}

bool DetruireRelationClasseEleve() { return Table::CommandeSuppression(CM_DETRUIRE_RELATION_CLASSE_ELEVE); }

// The cursor d runs from the first day of the period; each round takes the
// first span S = [s, e] of the pupil that ends on or after d (class K):
//   1. S starts after the period: the period's rest is the class's.
//   2. S lies inside [d, B]: S takes the class, and so do the days
//      between d and S (with no class, S goes).
//   3. S starts inside the period and ends after it: with the same class
//      S starts at d; otherwise the days before S are the class's and the
//      next round meets S again (case 4, s = d).
//   4. S starts on or before d and is not inside: s < d: S keeps its days
//      before d, and its days after the period stay K's as a span of
//      their own; s = d: S starts after the period.
void AjusterRelationClasseEleve(uint32_t classe, TDateTime debut, TDateTime fin)
{
    const uint32_t eleve = EleveCourant();
    if (eleve == 0 || !Table::Existe() || NotesEntreDates(eleve, debut, fin) > 0)
        return;
    // Read before any change; compared with the same list at the end, it gives the classes lost
    // and gained.
    const std::vector<uint32_t> avant = ClassesDeLEleve(eleve, debut, fin);
    const bool avecClasse = classe != 0;
    // Each round ends a span's part in the period or moves the cursor; the
    // bound keeps a refused change from turning forever.
    const size_t tours = 2 * SpansDeLEleve(eleve).size() + 4;
    TDateTime d = debut;
    bool fini = false;
    for (size_t tour = 0; tour < tours && !fini && d <= fin; ++tour) {
        Span s;
        if (!PremierSpanDepuis(eleve, d, s))
            break;
        const E r = s.Relation;
        if (r.Debut > fin) {
            // Class 5 over [10, 20] for a pupil whose next span is [25, 30]: the days from d to 20
            // are free and become one new span.
            if (avecClasse)
                CreerRelationClasseEleve(classe, eleve, d, fin);
            fini = true;
        } else if (r.Debut >= d && r.Fin <= fin) {
            bool fait;
            if (avecClasse) {
                // The days between the cursor and S are the class's too.
                E nouveau = r;
                nouveau.Classe = classe;
                // With d = 10 and S = [13, 16], a span [10, 12] is created, S changes class and d
                // becomes 17. Modifier comes second and finds S again by number, since the
                // creation makes the new span current.
                fait = (r.Debut == d || CreerRelationClasseEleve(classe, eleve, d, r.Debut - 1)) && Modifier(s, nouveau);
            } else {
                fait = Table::AllerA(s.Numero) && DetruireRelationClasseEleve();
            }
            if (!fait || r.Fin >= fin)
                fini = true;
            else
                d = r.Fin + 1;
        } else if (r.Debut > d) {
            // Starts inside the period, ends after it.
            if (avecClasse && r.Classe == classe) {
                Table::AllerA(s.Numero);
                // With d = 10 and S = [15, 30] already in the class, S becomes [10, 30] and
                // nothing in the period is left to do.
                ModifierDebutRelationClasseEleve(d);
                fini = true;
            } else {
                if (avecClasse && !CreerRelationClasseEleve(classe, eleve, d, r.Debut - 1))
                    fini = true;
                // With S = [15, 30] of another class, [10, 14] is created and d becomes 15. The
                // next round moves S's start to 21, and the one after finds S beyond the period
                // and creates [15, 20], which the merge joins to [10, 14].
                d = r.Debut;
            }
        } else if (r.Debut < d) {
            E coupe = r;
            coupe.Fin = d - 1;
            // The cut must come before the creation: the tail has the same class, end and pupil as
            // the uncut span, and the class index holds that key once. For [1, 30] and the period
            // [10, 20], S becomes [1, 9] and [21, 30] is created. The cursor stays on 10, so the
            // next round fills the period. When the class is the same, the merge rebuilds [1, 30].
            if (!Modifier(s, coupe))
                fini = true;
            else if (r.Fin > fin)
                CreerRelationClasseEleve(r.Classe, eleve, fin + 1, r.Fin);
        } else {
            // Starts on d and ends after the period.
            if (!Table::AllerA(s.Numero) || !ModifierDebutRelationClasseEleve(fin + 1))
                fini = true;
        }
        // Also after a refused change, so that the creation below does not run on days that may
        // still be occupied.
        if (fini)
            d = fin + 1;
    }
    // Reached with days left when no span ends on or after d; a pupil without spans gets the whole
    // period here.
    if (!fini && d <= fin && avecClasse)
        CreerRelationClasseEleve(classe, eleve, d, fin);

    // The steps that follow read the spans again, so they must run after all changes to them.
    FusionnerRelationsClasseEleve(eleve);
    const std::vector<uint32_t> apres = ClassesDeLEleve(eleve, debut, fin);
    SuivreClassesDesGroupes(eleve, Difference(avant, apres), Difference(apres, avant), debut, fin);
    if (CrochetsAppartenances.AppreciationsAnnuellesSuivent)
        CrochetsAppartenances.AppreciationsAnnuellesSuivent(eleve, debut, fin);
}

void RetirerEleveDesClasses(TDateTime debut, TDateTime fin)
{
    const uint32_t eleve = EleveCourant();
    if (eleve == 0)
        return;
    for (uint32_t groupe : GroupesDeLEleve(eleve, debut, fin))
        RetirerEleveDuGroupe(eleve, groupe, debut, fin);
    // Leaving the groups may have moved the pupils table, and the adjustment works on the current
    // pupil.
    if (AllerAEleve(eleve))
        AjusterRelationClasseEleve(0, debut, fin);
}

// ---------------------------------------------------------------- walkers and lookups

bool ParcourirElevesDeLaClasseNumero(uint32_t classe, const RappelParcours &rappel, bool immediat, TDateTime debut,
                                     TDateTime fin)
{
    if (classe == 0)
        return false;
    // The walk starts at the first span ending on or after the period's first day; those that
    // ended earlier are not visited. The index does not order starts, so Rencontre must still drop
    // spans beginning after the period.
    auto poser = [&](E &r) {
        r.Classe = classe;
        r.Fin = debut;
    };
    if (immediat) {
        GardePositionLigne garde(FichierEleve);
        return Table::ParcourirCle(Table::IndexClasseFin, 1, poser, [&] {
            TableIndexee eleves = TableDeLigne(FichierEleve);
            const E &r = Table::Courant();
            return Rencontre(r, debut, fin) && eleves != nullptr && AllerAEnregistrement(eleves, r.Eleve).Reussi &&
                   rappel();
        });
    }
    // Numbers are gathered before the first callback, so the callback runs with no walk open on
    // the spans; the set also reduces a pupil with several spans to one visit.
    std::set<uint32_t> eleves;
    Table::ParcourirCle(Table::IndexClasseFin, 1, poser, [&] {
        if (Rencontre(Table::Courant(), debut, fin))
            eleves.insert(Table::Courant().Eleve);
        return false;
    });
    return ParcourirNumerosDeLigne(FichierEleve, std::vector<uint32_t>(eleves.begin(), eleves.end()), rappel);
}

bool ParcourirElevesDeLaClasse(const RappelParcours &rappel, bool immediat, TDateTime debut, TDateTime fin)
{
    return ParcourirElevesDeLaClasseNumero(TableClasse::Numero(), rappel, immediat, debut, fin);
}

bool ParcourirClassesDeLEleveNumero(uint32_t eleve, const RappelParcours &rappel, bool immediat, TDateTime debut,
                                    TDateTime fin)
{
    if (eleve == 0)
        return false;
    if (immediat) {
        TableClasse::GardePosition garde;
        return ParcourirSpansDeLEleve(eleve, debut, [&] {
            const E &r = Table::Courant();
            return Rencontre(r, debut, fin) && TableClasse::AllerA(r.Classe) && rappel();
        });
    }
    return TableClasse::ParcourirNumeros(ClassesDeLEleve(eleve, debut, fin), rappel);
}

bool ParcourirClassesDeLEleve(const RappelParcours &rappel, bool immediat, TDateTime debut, TDateTime fin)
{
    return ParcourirClassesDeLEleveNumero(EleveCourant(), rappel, immediat, debut, fin);
}

std::vector<uint32_t> ClassesDeLEleve(uint32_t eleve, TDateTime debut, TDateTime fin)
{
    std::set<uint32_t> classes;
    ParcourirSpansDeLEleve(eleve, debut, [&] {
        // Spans whose class was not found carry 0 and are left out. The set removes repeats and
        // gives the ascending order that Difference depends on.
        if (Rencontre(Table::Courant(), debut, fin) && Table::Courant().Classe != 0)
            classes.insert(Table::Courant().Classe);
        return false;
    });
    return std::vector<uint32_t>(classes.begin(), classes.end());
}

uint32_t ClasseDeLEleveNumeroALaDate(uint32_t eleve, TDateTime debut, TDateTime fin)
{
    uint32_t classe = 0;
    ParcourirSpansDeLEleve(eleve, debut, [&] {
        if (!Rencontre(Table::Courant(), debut, fin))
            return false;
        classe = Table::Courant().Classe;
        // Stops at the smallest end. With class 3 over [1, 10] and class 5 over [11, 20], the
        // period [5, 15] gives 3 here and 5 from ClasseDeLEleveNumero.
        return true;
    });
    return classe;
}

uint32_t ClasseDeLEleveNumeroAUneDate(uint32_t eleve, TDateTime date)
{
    return ClasseDeLEleveNumeroALaDate(eleve, date, date);
}

uint32_t ClasseDeLEleveALaDate(TDateTime date) { return ClasseDeLEleveNumeroALaDate(EleveCourant(), date, date); }

uint32_t ClasseDeLEleveNumero(uint32_t eleve, TDateTime debut, TDateTime fin)
{
    uint32_t classe = 0;
    ParcourirSpansDeLEleve(eleve, debut, [&] {
        if (Rencontre(Table::Courant(), debut, fin))
            classe = Table::Courant().Classe;
        // Goes on to the last span, each match replacing the one before, so the largest end wins.
        return false;
    });
    return classe;
}

bool EleveDansClasseALaDate(uint32_t classe, TDateTime debut, TDateTime fin)
{
    const uint32_t eleve = EleveCourant();
    // Spans of other classes do not stop the walk, so a pupil who changed class during the period
    // is found in either one.
    return eleve != 0 && ParcourirSpansDeLEleve(eleve, debut, [&] {
               return Table::Courant().Classe == classe && Rencontre(Table::Courant(), debut, fin);
           });
}

bool EleveDansClasseDates(uint32_t classe, TDateTime date) { return EleveDansClasseALaDate(classe, date, date); }

uint32_t CompterElevesDeLaClasse(TDateTime debut, TDateTime fin)
{
    return CompterElevesDeLaClasseNumero(TableClasse::Numero(), debut, fin);
}

bool ClasseAUnEleve(uint32_t classe, TDateTime debut, TDateTime fin)
{
    return classe != 0 && Table::ParcourirCle(
                              Table::IndexClasseFin, 1,
                              [&](E &r) {
                                  r.Classe = classe;
                                  // Spans ended before the period are skipped by the index, and
                                  // the walk stops at the first one that meets it, without
                                  // gathering pupils.
                                  r.Fin = debut;
                              },
                              [&] { return Rencontre(Table::Courant(), debut, fin); });
}

uint32_t CompterElevesDeLaClasseNumero(uint32_t classe, TDateTime debut, TDateTime fin)
{
    if (classe == 0)
        return 0;
    // A pupil who left and came back has two spans: [1, 10] and [15, 20] both meet [5, 16], yet
    // count as one.
    std::set<uint32_t> eleves;
    Table::ParcourirCle(
        Table::IndexClasseFin, 1,
        [&](E &r) {
            r.Classe = classe;
            r.Fin = debut;
        },
        [&] {
            if (Rencontre(Table::Courant(), debut, fin))
                eleves.insert(Table::Courant().Eleve);
            return false;
        });
    return static_cast<uint32_t>(eleves.size());
}
