/*
 * Keeps, for each teacher, family and level, sums over assessments: averages and deviations
 * multiplied by the coefficient, and the coefficients themselves. Inscrire connects the functions
 * to the hooks of services, assessments, classes and subjects. A change in one assessment adjusts
 * the sums in place; a class that changes level or a subject that changes family has them made
 * again from the assessments, and the level-family relations are brought into line. The functions
 * work on current records: the relation is made current, copied, changed in the copy and sent
 * whole. Searches move the tables, hence the position guards.
 */
#include "tables/KelRelationProfMetaMatiere.h"

#include "base/KelAppreciationAnnuelle.h"
#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelMatiere.h"
#include "base/KelMetaMatiere.h"
#include "base/KelNiveau.h"
#include "base/KelProfesseur.h"
#include "base/KelService.h"
#include "tables/KelRelationNiveauMetaMatiere.h"

#include <set>
#include <vector>

namespace {

using Table = TableRelationProfMetaMatiere;
using E = EnregistrementRelationProfMetaMatiere;

// a - b, not below 0.
ValeurNoteLarge Retrancher(ValeurNoteLarge a, ValeurNoteLarge b) { return a > b ? DifferenceValeursLarges(a, b) : 0; }

// Clears the sums only and leaves teacher, family and level in place, unlike Table::Vider, which
// is used for a new record.
void Vider(E &r) { r.SommeMoyennes = r.SommeEcarts1 = r.SommeEcarts2 = r.SommeCoefficients = 0; }

// The figures of an assessment, each times its coefficient, added to (or taken from) the sums.
void Ajouter(E &r, const StatistiquesDevoir &f, ValeurNote c)
{
    // An average of 12 with coefficient 2 counts for 24 in SommeMoyennes and 2 in
    // SommeCoefficients, so the quotient of the two is the weighted mean.
    r.SommeMoyennes = AdditionnerValeursLarges(r.SommeMoyennes, MultiplierNotes(f.Moyenne, c));
    r.SommeEcarts1 = AdditionnerValeursLarges(r.SommeEcarts1, MultiplierNotes(f.EcartHaut, c));
    r.SommeEcarts2 = AdditionnerValeursLarges(r.SommeEcarts2, MultiplierNotes(f.EcartBas, c));
    r.SommeCoefficients = AdditionnerValeursLarges(r.SommeCoefficients, c);
}
// The reverse of Ajouter, to be called with the figures and coefficient that were added. Each sum
// stops at 0 on its own.
void Retirer(E &r, const StatistiquesDevoir &f, ValeurNote c)
{
    r.SommeMoyennes = Retrancher(r.SommeMoyennes, MultiplierNotes(f.Moyenne, c));
    r.SommeEcarts1 = Retrancher(r.SommeEcarts1, MultiplierNotes(f.EcartHaut, c));
    r.SommeEcarts2 = Retrancher(r.SommeEcarts2, MultiplierNotes(f.EcartBas, c));
    r.SommeCoefficients = Retrancher(r.SommeCoefficients, c);
}

StatistiquesDevoir FiguresDuDevoir()
{
    const EnregistrementDevoir &d = TableDevoir::Courant();
    return {d.Moyenne, d.EcartHaut, d.EcartBas};
}

// The current assessment's service (the first live link's) made current; False when none.
bool AllerAuServiceDuDevoir() { return TableDevoir::Existe() && TableDevoir::Numero() != 0 && ChercherServiceDuDevoir(); }

// The current assessment's figures added to its service's relation,
// when that service's teacher is the one required (0: any).
void AjouterDevoirPour(uint32_t professeur)
{
    if (!TableDevoir::Existe() || TableDevoir::Numero() == 0)
        return;
    {
        // The guard covers only the teacher test; the service position is given back before the
        // relation is looked up, which finds the service again by itself.
        TableService::GardePosition garde;
        if (!AllerAuServiceDuDevoir() || (professeur != 0 && TableService::Courant().Professeur != professeur))
            return;
    }
    // The relation is looked up, and created if need be, before the average is tested: an
    // assessment without a valid average still gets its relation, but adds nothing to the sums.
    if (!VerifierRelationProfMetaMatiereDeService(true) || !EstNoteValide(TableDevoir::Courant().Moyenne))
        return;
    E relation = Table::Courant();
    Ajouter(relation, FiguresDuDevoir(), TableDevoir::Courant().Coefficient);
    ModifierRelationProfMetaMatiere(relation);
}

// The sums follow the change of an assessment's figures.
void SuivreStatistiques(const StatistiquesDevoir &ancien, const StatistiquesDevoir &nouveau, ValeurNote c)
{
    const bool ancienValide = EstNoteValide(ancien.Moyenne), nouveauValide = EstNoteValide(nouveau.Moyenne);
    if (!ancienValide && !nouveauValide)
        return;
    // Equal figures leave the sums as they are, so no command is sent.
    if (ancien.Moyenne == nouveau.Moyenne && ancien.EcartHaut == nouveau.EcartHaut && ancien.EcartBas == nouveau.EcartBas)
        return;
    if (!VerifierRelationProfMetaMatiereDeService(true))
        return;
    E relation = Table::Courant();
    // When the total equals this coefficient, the assessment is taken to be the only one counted.
    // The sums are then cleared and not subtracted, which leaves no remainder.
    const bool seul = relation.SommeCoefficients == c;
    if (!ancienValide) {
        Ajouter(relation, nouveau, c);
    } else if (!nouveauValide) {
        if (seul)
            Vider(relation);
        else
            Retirer(relation, ancien, c);
    } else if (seul) {
        Vider(relation);
        Ajouter(relation, nouveau, c);
    } else {
        // The coefficient has not changed, so its total is put back as it was, even if the
        // subtraction stopped at 0. With sums 50 and 5, an average going from 10 to 14 with
        // coefficient 2 gives 50 - 20 + 28 = 58, still over 5.
        const ValeurNoteLarge coefficients = relation.SommeCoefficients;
        Retirer(relation, ancien, c);
        Ajouter(relation, nouveau, c);
        relation.SommeCoefficients = coefficients;
    }
    ModifierRelationProfMetaMatiere(relation);
}

// The sums follow the change of an assessment's coefficient.
void SuivreCoefficient(const StatistiquesDevoir &figures, ValeurNote ancien, ValeurNote nouveau)
{
    // An assessment without a valid average was never added, so there is nothing to correct. No
    // relation is created here, as a new one would hold no share of the old coefficient.
    if (!EstNoteValide(figures.Moyenne) || !VerifierRelationProfMetaMatiereDeService(false))
        return;
    E relation = Table::Courant();
    // With sums 40 and 4, an average of 12 whose coefficient goes from 1 to 3 gives 40 - 12 + 36 =
    // 64 over 4 - 1 + 3 = 6.
    Retirer(relation, figures, ancien);
    Ajouter(relation, figures, nouveau);
    ModifierRelationProfMetaMatiere(relation);
}

// The level-family relation of (level, family) deleted when it exists.
void SupprimerRelationNiveau(uint32_t niveau, uint32_t metaMatiere)
{
    // The deletion acts on the current relation, so the search has to succeed first; the guard
    // then gives the caller's position back.
    TableRelationNiveauMetaMatiere::GardePosition garde;
    if (TableRelationNiveauMetaMatiere::ChercherPar(TableRelationNiveauMetaMatiere::IndexMetaMatiereNiveau,
                                                    [&](EnregistrementRelationNiveauMetaMatiere &r) {
                                                        r.MetaMatiere = metaMatiere;
                                                        r.Niveau = niveau;
                                                    }))
        SupprimerRelationNiveauMetaMatiere();
}

// Some service of that level and family other than those the test refuses.
template <class Exclu> bool AutreService(uint32_t niveau, uint32_t metaMatiere, Exclu exclu)
{
    // The callback returns true at the first service that is not refused, which ends the walk and
    // becomes the result.
    return ParcourirServicesDeNiveauMetaMatiere(niveau, metaMatiere, [&] { return !exclu(TableService::Courant()); });
}

// The sums of the relations of the list made again from the assessments
// of their services (each once).
void RecalculerRelations(const std::set<uint32_t> &relations)
{
    for (uint32_t numero : relations) {
        if (!Table::AllerA(numero))
            continue;
        E relation = Table::Courant();
        Vider(relation);
        // A set, because an assessment linked to several of these services must count once.
        std::set<uint32_t> devoirs;
        ParcourirServicesDeProfesseurNiveauMetaMatiere(relation.Professeur, relation.Niveau, relation.MetaMatiere, [&] {
            ParcourirDevoirsService(
                [&devoirs] {
                    devoirs.insert(TableDevoir::Numero());
                    return false;
                },
                FiltreDevoirs{});
            return false;
        });
        for (uint32_t devoir : devoirs)
            if (TableDevoir::AllerA(devoir) && EstNoteValide(TableDevoir::Courant().Moyenne))
                Ajouter(relation, FiguresDuDevoir(), TableDevoir::Courant().Coefficient);
        // The walks above may have moved the table, so the relation is selected again before the
        // copy is sent.
        if (Table::AllerA(numero))
            ModifierRelationProfMetaMatiere(relation);
    }
}

// A class moved from level `ancien` to `nouveau`.
void NiveauDeClasseChange(uint32_t classe, uint32_t ancien, uint32_t nouveau)
{
    // Families and teachers are gathered before anything is changed, so the walk is over when
    // relations are deleted and created. The sets keep one entry for several services of the same
    // family or teacher.
    std::set<uint32_t> familles, professeurs;
    ParcourirServicesDeLaClasseNumero(
        classe,
        [&] {
            if (const uint32_t famille = NumeroMetaMatiereService(); famille != 0)
                familles.insert(famille);
            if (TableService::Courant().Professeur != 0)
                professeurs.insert(TableService::Courant().Professeur);
            return false;
        },
        true);
    for (uint32_t famille : familles) {
        // The old level keeps its relation if a service outside this class still needs it;
        // services of the moved class do not count.
        if (ancien != 0 &&
            !AutreService(ancien, famille, [classe](const EnregistrementService &s) { return s.Classe == classe; }))
            SupprimerRelationNiveau(ancien, famille);
        // The result is not used: a pair that already exists is refused by the unique index, which
        // is just as good here.
        CreerRelationNiveauMetaMatiere(nouveau, famille);
    }
    // Deletes all the teacher's relations and makes them again from the assessments, so the sums
    // move to the level the services now have.
    for (uint32_t professeur : professeurs)
        SupprimerRelationsProfMetaMatiereDuProfesseur(professeur);
    ChangerNiveauAppreciationsAnnuelles(classe, ancien, nouveau);
}

// A subject moved from family `ancienne` to `nouvelle`.
void MetaMatiereDeMatiereChangee(uint32_t matiere, uint32_t ancienne, uint32_t nouvelle)
{
    std::set<uint32_t> niveaux;
    // Copies what the second pass needs, since the searches there no longer have the service
    // current.
    struct Service {
        uint32_t Professeur, Niveau;
    };
    std::vector<Service> services;
    ParcourirServicesDeLaMatiereNumero(matiere, [&] {
        const uint32_t niveau = NumeroNiveauService();
        if (niveau == 0)
            return false;
        niveaux.insert(niveau);
        services.push_back({TableService::Courant().Professeur, niveau});
        return false;
    });
    // The level-family relations.
    for (uint32_t niveau : niveaux) {
        // No service is refused in this test: one that the walk still finds under the old family
        // is enough to keep the relation.
        if (ancienne != 0 && !AutreService(niveau, ancienne, [](const EnregistrementService &) { return false; }))
            SupprimerRelationNiveau(niveau, ancienne);
        if (nouvelle != 0)
            CreerRelationNiveauMetaMatiere(niveau, nouvelle);
    }
    // The teacher-family relations of both families, their sums made again.
    std::set<uint32_t> touchees;
    {
        Table::GardePosition garde;
        for (const Service &s : services) {
            if (s.Professeur == 0)
                continue;
            // The old relation is not deleted, only marked for a new calculation; with no
            // assessment left its sums become 0.
            if (ancienne != 0 && ChercherRelationProfMetaMatiereParCle(s.Professeur, ancienne, s.Niveau))
                touchees.insert(Table::Numero());
            if (nouvelle == 0)
                continue;
            // Found or created, the relation is current afterwards, so Numero() gives its record
            // in both cases. Two services of the same teacher and level add it once.
            if (ChercherRelationProfMetaMatiereParCle(s.Professeur, nouvelle, s.Niveau) ||
                CreerRelationProfMetaMatiere(s.Professeur, nouvelle, s.Niveau))
                touchees.insert(Table::Numero());
        }
        RecalculerRelations(touchees);
    }
    ChangerMetaMatiereAppreciationsAnnuelles(matiere, nouvelle);
}

} // namespace

void DescripteurRelationProfMetaMatiere::Inscrire()
{
    CrochetsServices.VerifierRelationProfMetaMatiere = [] { VerifierRelationProfMetaMatiereDuService(true); };
    // Acts only when the service is the last one for its teacher, level and family. The search
    // comes second because it makes current the relation that is then deleted.
    CrochetsServices.SupprimerRelationProfMetaMatiere = [] {
        if (ServiceSeulPourProfesseurNiveauMetaMatiere() && ChercherRelationProfMetaMatiereDeService())
            SupprimerRelationProfMetaMatiere();
    };
    CrochetsDevoirs.StatistiquesChangees = SuivreStatistiques;
    CrochetsDevoirs.CoefficientChange = SuivreCoefficient;
    CrochetsDevoirs.DevoirCree = AjouterDevoirAuxStatistiquesProfesseur;
    CrochetsClasses.NiveauChange = NiveauDeClasseChange;
    CrochetsMatieres.MetaMatiereChangee = MetaMatiereDeMatiereChangee;
}

bool CreerRelationProfMetaMatiere(uint32_t professeur, uint32_t metaMatiere, uint32_t niveau)
{
    {
        // The existence checks move three tables; this block ends before the creation so that the
        // guards have already put them back.
        TableProfesseur::GardePosition gardeProfesseurs;
        TableMetaMatiere::GardePosition gardeFamilles;
        TableNiveau::GardePosition gardeNiveaux;
        if (professeur == 0 || metaMatiere == 0 || niveau == 0 || !TableProfesseur::AllerA(professeur) ||
            !TableMetaMatiere::AllerA(metaMatiere) || !TableNiveau::AllerA(niveau))
            return false;
    }
    E relation;
    // Clears the whole record, so the sums start at 0 before the key is filled in.
    Table::Vider(relation);
    relation.Professeur = professeur;
    relation.MetaMatiere = metaMatiere;
    relation.Niveau = niveau;
    return Table::CommandeCreation(CM_CREER_RELATION_PROF_METAMATIERE, relation);
}

// The whole record is sent, so the caller starts from a copy of the current relation; a field left
// unset would be written too.
bool ModifierRelationProfMetaMatiere(const EnregistrementRelationProfMetaMatiere &relation)
{
    return Table::CommandeModificationComplete(CM_MODIFIER_RELATION_PROF_METAMATIERE, relation);
}

bool SupprimerRelationProfMetaMatiere() { return Table::CommandeSuppression(CM_SUPPRIMER_RELATION_PROF_METAMATIERE); }

bool ChercherRelationProfMetaMatiereParCle(uint32_t professeur, uint32_t metaMatiere, uint32_t niveau)
{
    // The three parts of the key are all given, so at most the relation of exactly that teacher,
    // family and level is found.
    return Table::ChercherPar(Table::IndexMetaMatiereNiveauProfesseur, [&](E &r) {
        r.MetaMatiere = metaMatiere;
        r.Niveau = niveau;
        r.Professeur = professeur;
    });
}

bool ChercherRelationProfMetaMatiereDeService()
{
    if (!TableService::Existe() || TableService::Numero() == 0)
        return false;
    return ChercherRelationProfMetaMatiereParCle(TableService::Courant().Professeur, NumeroMetaMatiereService(),
                                                 NumeroNiveauService());
}

// True means that the relation is current and can be read at once. With creer false nothing is
// written, and a missing relation gives False.
bool VerifierRelationProfMetaMatiereDuService(bool creer)
{
    if (!TableService::Existe() || TableService::Numero() == 0)
        return false;
    if (ChercherRelationProfMetaMatiereDeService())
        return true;
    return creer && CreerRelationProfMetaMatiere(TableService::Courant().Professeur, NumeroMetaMatiereService(),
                                                 NumeroNiveauService());
}

// Starts from the current assessment, where the function above starts from the current service.
// Only the service position is restored; the relation found stays current for the caller.
bool VerifierRelationProfMetaMatiereDeService(bool creer)
{
    TableService::GardePosition garde;
    return AllerAuServiceDuDevoir() && VerifierRelationProfMetaMatiereDuService(creer);
}

bool ParcourirMetaMatieresDuProfesseur(const RappelParcours &rappel)
{
    if (!TableProfesseur::Existe() || TableProfesseur::Numero() == 0)
        return false;
    const uint32_t professeur = TableProfesseur::Numero();
    TableMetaMatiere::GardePosition garde;
    // Only the first part of the key, the teacher, is compared, which gives the relations of all
    // families and levels. A relation whose family is missing is passed over without calling
    // rappel; a true from rappel ends the walk.
    return Table::ParcourirNumeros(
        Table::NumerosCle(Table::IndexProfesseurMetaMatiere, 1, [professeur](E &r) { r.Professeur = professeur; }),
        [&] { return TableMetaMatiere::AllerA(Table::Courant().MetaMatiere) && rappel(); });
}

// Deletes the teacher's relations, then makes them again: AjouterDevoirPour creates each one when
// the first assessment that needs it comes up. A relation without any assessment therefore does
// not come back.
void SupprimerRelationsProfMetaMatiereDuProfesseur(uint32_t professeur)
{
    if (professeur == 0 || !Table::Existe())
        return;
    TableProfesseur::GardePosition garde;
    if (!TableProfesseur::AllerA(professeur))
        return;
    // Every relation of the teacher, that of a family no longer known too.
    Table::ParcourirNumeros(
        Table::NumerosCle(Table::IndexProfesseurMetaMatiere, 1, [professeur](E &r) { r.Professeur = professeur; }),
        [] {
            SupprimerRelationProfMetaMatiere();
            return false;
        });
    // The sums come back from the teacher's own assessments, each once.
    std::set<uint32_t> devoirs;
    // The assessments are listed before any is added, so the walk is not disturbed by the moves
    // that adding makes. The teacher selected above must still be current here.
    ParcourirDevoirsProfesseur(
        [&devoirs] {
            devoirs.insert(TableDevoir::Numero());
            return false;
        },
        false);
    TableDevoir::GardePosition gardeDevoirs;
    // The teacher is passed on, so an assessment whose service belongs to someone else is left out
    // and not added twice to that person's sums.
    for (uint32_t devoir : devoirs)
        if (TableDevoir::AllerA(devoir))
            AjouterDevoirPour(professeur);
}

void AjouterDevoirAuxStatistiquesProfesseur() { AjouterDevoirPour(0); }
