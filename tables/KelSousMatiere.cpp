/*
 * Creates and looks up the parts of a subject, and hands these functions to the services and
 * subjects through hooks, so that those units can call them without including this one. Lookups by
 * number restore the table's position, whereas a creation or a search by name leaves the record
 * found or made current.
 */
#include "tables/KelSousMatiere.h"

#include "base/KelMatiere.h"
#include "base/KelService.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"

namespace {

using Table = TableSousMatiere;
using E = EnregistrementSousMatiere;

constexpr size_t CapaciteLibelle = 20;

} // namespace

void DescripteurSousMatiere::Inscrire()
{
    CrochetsServices.MatiereDeSousMatiere = MatiereDeSousMatiere;
    CrochetsServices.LibelleSousMatiere = LibelleSousMatiere;
    CrochetsServices.SousMatiereDeLibelle = [](uint32_t matiere, std::string_view libelle) -> uint32_t {
        Table::GardePosition garde;
        // Asking for a name may create it. When creation is refused because the name exists, the
        // search finds the existing record; when the subject is missing, both fail and the answer
        // is 0. The number is read before the guard restores the position.
        if (CreerSousMatiere(matiere, libelle) || ChercherSousMatiere(matiere, libelle))
            return Table::Numero();
        return 0;
    };
    CrochetsMatieres.CreerSousMatieresEcritOral = CreerSousMatieresEcritOral;
}

bool CreerSousMatiere(uint32_t matiere, std::string_view libelle)
{
    {
        // The guard lives only for this block, so the subject table is back in place before the
        // command runs.
        TableMatiere::GardePosition garde;
        if (matiere == 0 || !TableMatiere::AllerA(matiere))
            return false;
    }
    E sousMatiere;
    Table::Vider(sousMatiere);
    sousMatiere.Matiere = matiere;
    EcrireChaineCourte(sousMatiere.Libelle, CapaciteLibelle, libelle);
    return Table::CommandeCreation(CM_CREER_SOUSMATIERE, sousMatiere);
}

void CreerSousMatieresEcritOral()
{
    if (!TableMatiere::Existe() || TableMatiere::Numero() == 0)
        return;
    const uint32_t matiere = TableMatiere::Numero();
    Table::GardePosition garde;
    CreerSousMatiere(matiere, Traduire("KelSousMatiereEcrit"));
    CreerSousMatiere(matiere, Traduire("KelSousMatiereOral"));
    TableMatiere::AllerA(matiere);
}

uint32_t MatiereDeSousMatiere(uint32_t sousMatiere)
{
    if (sousMatiere == 0)
        return 0;
    Table::GardePosition garde;
    return Table::AllerA(sousMatiere) ? Table::Courant().Matiere : 0;
}

std::string LibelleSousMatiere(uint32_t sousMatiere)
{
    Table::GardePosition garde;
    if (sousMatiere == 0 || !Table::AllerA(sousMatiere))
        return {};
    return LireChaineCourte(Table::Courant().Libelle, CapaciteLibelle);
}

bool ChercherSousMatiere(uint32_t matiere, std::string_view libelle)
{
    return Table::ChercherPar(Table::IndexMatiereLibelle, [&](E &s) {
        // Kind is the first part of this index's key, so it must be set along with the subject and
        // name.
        s.Genre = 0;
        s.Matiere = matiere;
        EcrireChaineCourte(s.Libelle, CapaciteLibelle, libelle);
    });
}
