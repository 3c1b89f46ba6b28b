#include "pages/KelHttpComposeVarlixMenus.h"

#include "base/KelClasse.h"
#include "base/KelService.h"
#include "tables/KelAutorisationProfesseur.h"

#include <vector>

namespace {

// A service of the teacher for which `garder` answers True.
template <class Garder> bool ServiceDuProfesseurTel(uint32_t professeur, Garder garder)
{
    if (professeur == 0 || !TableService::Existe())
        return false;
    TableService::GardePosition garde;
    return ParcourirServicesDuProfesseurNumero(professeur, [&] { return garder(TableService::Courant()); });
}

std::vector<uint32_t> ClassesPrincipales(uint32_t professeur)
{
    std::vector<uint32_t> classes;
    if (professeur == 0 || !TableClasse::Existe())
        return classes;
    TableClasse::GardePosition garde;
    ParcourirClassesDuProfesseurPrincipal(professeur, [&classes] {
        classes.push_back(TableClasse::Numero());
        return false;
    });
    return classes;
}

} // namespace

bool ProfesseurAServiceDeClasse(uint32_t professeur)
{
    return ServiceDuProfesseurTel(professeur, [](const EnregistrementService &s) { return s.Classe != 0; });
}

bool ProfesseurEstPrincipal(uint32_t professeur) { return !ClassesPrincipales(professeur).empty(); }

bool ProfesseurAServiceDeGroupe(uint32_t professeur)
{
    return ServiceDuProfesseurTel(professeur,
                                  [](const EnregistrementService &s) { return s.Groupe != 0 && s.Classe == 0; });
}

bool ProfesseurPrincipalAvecGroupes(uint32_t professeur)
{
    const std::vector<uint32_t> classes = ClassesPrincipales(professeur);
    if (classes.empty() || !TableService::Existe())
        return false;
    TableService::GardePosition garde;
    for (uint32_t classe : classes)
        if (ParcourirServicesDeLaClasseNumero(classe, [] { return TableService::Courant().Groupe != 0; }, true))
            return true;
    return false;
}

bool ProfesseurAccedeReleveBulletin(uint32_t professeur)
{
    return AutorisationProfesseurDroit8(professeur, BlocDroitsB) ? ProfesseurAServiceDeClasse(professeur)
                                                                 : ProfesseurEstPrincipal(professeur);
}

bool ProfesseurAccedePiedDePage(uint32_t professeur)
{
    return AutorisationProfesseurDroit31(professeur, BlocDroitsB) && ProfesseurEstPrincipal(professeur);
}
