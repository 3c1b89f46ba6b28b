/*
 * Finds the lessons of a class, a group, a service or a pupil through the table's indexes, and
 * deletes lessons one at a time. The walkers take no argument for whose lessons they want: they
 * read the record current in the class, group or service table, or the current pupil, so the
 * caller must position that first. Deletions, and the walk over a pupil's lessons, first collect
 * record numbers and then visit them. Inscrire installs hooks through which the parameter, service
 * and absence units reach these functions.
 */
#include "tables/KelCours.h"

#include "base/KelAbsence.h"
#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelService.h"
#include "tables/KelGroupe.h"
#include "tables/KelPlace.h"

#include <algorithm>

namespace {

using Table = TableCours;
using E = EnregistrementCours;

// Only the first part of the key is fixed, so lessons of the class with and without a group both
// come out.
std::vector<uint32_t> CoursDeLaClasse(uint32_t classe)
{
    return Table::NumerosCle(Table::IndexClasse, 1, [classe](E &cle) { cle.Classe = classe; });
}

std::vector<uint32_t> CoursDuGroupe(uint32_t groupe)
{
    return Table::NumerosCle(Table::IndexGroupe, 1, [groupe](E &cle) { cle.Groupe = groupe; });
}

// The subject, teacher, class and group of the current service; False when there is none.
struct ServiceCours {
    uint32_t Matiere = 0, Professeur = 0, Classe = 0, Groupe = 0;
};
bool ServiceCourant(ServiceCours &service)
{
    // Leaves `service` untouched on failure; callers must return then, or they would search on a
    // key of zeros.
    if (!TableService::Existe() || TableService::Numero() == 0)
        return false;
    const EnregistrementService &s = TableService::Courant();
    service = {NumeroMatiereService(), s.Professeur, s.Classe, s.Groupe};
    return true;
}

} // namespace

void DescripteurCours::Inscrire()
{
    // The hook receives a calendar weekday, but places count open days only. In a week starting on
    // Wednesday with the weekend closed, Monday becomes day 3. A negative answer deletes nothing.
    CrochetsParametres.SupprimerCoursDemiJournee = [](uint32_t jourSemaine, uint8_t demiJournee) {
        if (const int32_t jour = JourOuvreDeJourSemaine(static_cast<int>(jourSemaine)); jour >= 0)
            SupprimerCoursDemiJournee(static_cast<uint32_t>(jour), demiJournee);
    };
    CrochetsServices.SupprimerCoursDuService = SupprimerCoursDuService;
    CrochetsAbsences.ParcourirCoursDeLEleve = [](TDateTime debut, TDateTime fin,
                                                 const std::function<bool(const CoursAbsence &)> &rappel) {
        // The answer of `rappel` is handed back to the walk, so the absences can stop it early.
        return ParcourirCoursDeLEleve(debut, fin, [&rappel] {
            const E &cours = Table::Courant();
            CoursAbsence vu;
            vu.Place = cours.Place;
            vu.Duree = cours.Duree;
            vu.Domaine = cours.Domaine;
            return rappel(vu);
        });
    };
}

bool SupprimerCours() { return Table::CommandeSuppression(CM_SUPPRIMER_COURS); }

void SupprimerCoursDemiJournee(uint32_t jour, uint8_t demiJournee)
{
    const TypeGrilleHoraire &g = ParametresCourants().Grille;
    // The half-day is the range from `premiere` up to but excluding `fin`. With 20 places a day
    // and noon at 10, day 1 gives 20 to 30 for the morning and 30 to 40 for the afternoon. 64-bit
    // arithmetic keeps the products from wrapping.
    const uint64_t debutJour = static_cast<uint64_t>(jour) * g.PlacesParJour;
    const uint64_t premiere = debutJour + (demiJournee == 1 ? g.PlaceDemiJournee : 0);
    const uint64_t fin = demiJournee == 1 ? debutJour + g.PlacesParJour : debutJour + g.PlaceDemiJournee;
    // Each deletion may wait for the main server: the lessons are listed first.
    Table::ParcourirNumeros(Table::Numeros(), [&] {
        const E &cours = Table::Courant();
        // Both comparisons are strict: a lesson at 10 for 10 places ends at 20 and does not touch
        // a morning starting there, while one at 28 for 4 overlaps both halves.
        if (cours.Place < fin && static_cast<uint64_t>(cours.Place) + cours.Duree > premiere)
            SupprimerCours();
        return false;
    });
}

bool ParcourirCoursDeClasse(const RappelParcours &rappel)
{
    const uint32_t classe = TableClasse::Numero();
    // A lesson without a class holds 0 in this field, so a key of 0 would match all of those
    // instead of nothing.
    if (classe == 0)
        return false;
    return Table::ParcourirCle(Table::IndexClasse, 1, [classe](E &cle) { cle.Classe = classe; }, rappel);
}

bool ParcourirCoursDeGroupe(const RappelParcours &rappel)
{
    const uint32_t groupe = TableGroupe::Numero();
    // Likewise, 0 is what lessons given to a whole class hold as their group.
    if (groupe == 0)
        return false;
    return Table::ParcourirCle(Table::IndexGroupe, 1, [groupe](E &cle) { cle.Groupe = groupe; }, rappel);
}

bool ParcourirCoursDeServiceClasse(const RappelParcours &rappel)
{
    ServiceCours service;
    if (!ServiceCourant(service))
        return false;
    // These two moves outlast the walk. The group walker below makes no such move.
    TableClasse::AllerA(service.Classe);
    TableProfesseur::AllerA(service.Professeur);
    // The group is not in this key: lessons of the class's parts are met as well.
    return Table::ParcourirCle(Table::IndexServiceClasse, 3,
                               [&service](E &cle) {
                                   cle.Matiere = service.Matiere;
                                   cle.Professeur = service.Professeur;
                                   cle.Classe = service.Classe;
                               },
                               rappel);
}

bool ParcourirCoursDeServiceGroupe(const RappelParcours &rappel)
{
    ServiceCours service;
    if (!ServiceCourant(service))
        return false;
    return Table::ParcourirCle(Table::IndexServiceGroupe, 3,
                               [&service](E &cle) {
                                   cle.Matiere = service.Matiere;
                                   cle.Professeur = service.Professeur;
                                   cle.Groupe = service.Groupe;
                               },
                               rappel);
}

bool ParcourirCoursDeLEleve(TDateTime debut, TDateTime fin, const RappelParcours &rappel)
{
    const uint32_t eleve = EleveCourant();
    if (eleve == 0)
        return false;
    std::vector<uint32_t> cours;
    for (uint32_t classe : ClassesDeLEleve(eleve, debut, fin))
        for (uint32_t numero : CoursDeLaClasse(classe))
            cours.push_back(numero);
    for (uint32_t groupe : GroupesDeLEleve(eleve, debut, fin))
        for (uint32_t numero : CoursDuGroupe(groupe))
            cours.push_back(numero);
    // std::unique drops adjacent duplicates only, hence the sort. A class giving 5, 4 and a group
    // giving 3, 4 become 3, 4, 4, 5 and then 3, 4, 5. The walk therefore follows record numbers,
    // not places.
    std::sort(cours.begin(), cours.end());
    cours.erase(std::unique(cours.begin(), cours.end()), cours.end());
    return Table::ParcourirNumeros(cours, rappel);
}

std::vector<uint32_t> CoursDuService()
{
    if (!TableService::Existe() || TableService::Numero() == 0)
        return {};
    // A copy, so the key and the filter stay the same whatever happens to the current service
    // below.
    const EnregistrementService s = TableService::Courant();
    if (EstSousService(s))
        return {};
    const uint32_t matiere = NumeroMatiereService();
    std::vector<uint32_t> cours;
    const auto garder = [&cours, &s] {
        const E &c = Table::Courant();
        // A class service has group 0 and so keeps only lessons without a group; a class part
        // keeps those of its own group.
        if (c.Classe == s.Classe && c.Groupe == s.Groupe)
            cours.push_back(Table::Numero());
        return false;
    };
    if (s.Classe != 0)
        Table::ParcourirCle(Table::IndexServiceClasse, 3,
                            [&](E &cle) {
                                cle.Matiere = matiere;
                                cle.Professeur = s.Professeur;
                                cle.Classe = s.Classe;
                            },
                            garder);
    else if (s.Groupe != 0)
        Table::ParcourirCle(Table::IndexServiceGroupe, 3,
                            [&](E &cle) {
                                cle.Matiere = matiere;
                                cle.Professeur = s.Professeur;
                                cle.Groupe = s.Groupe;
                            },
                            [&cours] {
                                // No filter on the class: the lessons of the group's class parts
                                // belong to the group service too.
                                cours.push_back(Table::Numero());
                                return false;
                            });
    return cours;
}

void SupprimerCoursDuService()
{
    // Each deletion may wait for the main server: the lessons are listed first.
    Table::ParcourirNumeros(CoursDuService(), [] {
        SupprimerCours();
        return false;
    });
}

uint32_t DureeCoursService(uint32_t service)
{
    // Both tables are moved below, so their positions are guarded before the first AllerA, which
    // covers the early return as well.
    TableService::GardePosition gardeServices;
    Table::GardePosition gardeCours;
    if (!TableService::AllerA(service))
        return 0;
    uint32_t duree = 0;
    for (uint32_t numero : CoursDuService())
        if (Table::AllerA(numero)) {
            const E &c = Table::Courant();
            // Integer division: a lesson of 3 places that counts for half adds 1.
            duree += c.GenreCours == GenreCoursHebdomadaire ? c.Duree : c.Duree / 2;
        }
    return duree;
}

uint32_t DureeCoursClasse()
{
    uint32_t duree = 0;
    ParcourirServicesDeLaClasse(
        [&duree] {
            // DureeCoursService restores the service position, so the walk goes on from the
            // service it was on.
            duree += DureeCoursService(TableService::Numero());
            return false;
        },
        true);
    return duree;
}
