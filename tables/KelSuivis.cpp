/*
 * Finds, counts and deletes the follow-ups of the current absence or lateness. The public
 * functions turn the current record into a kind and an origin number, then search IndexOrigine on
 * those two parts, either walking the matches or collecting their numbers for deletion. Inscrire
 * hands the absence versions to CrochetsAbsences, through which the absences' code calls them.
 */
#include "tables/KelSuivis.h"

#include "base/KelAbsence.h"
#include "link/NetModif.h"
#include "tables/KelRetard.h"

namespace {

using Table = TableSuivis;
using E = EnregistrementSuivis;

// The current record of the table at a place, 0 when none.
uint32_t NumeroCourant(uint32_t ligne)
{
    TableIndexee table = TableDeLigne(ligne);
    return table != nullptr ? NumeroEnregistrementCourant(table) : 0;
}

bool ParcourirSuivisDe(uint8_t genre, uint32_t origine, const RappelParcours &rappel)
{
    // Origin 0 means no reference, and a follow-up whose origin is unknown is held with 0 too; a
    // search on it would gather unrelated records.
    if (origine == 0)
        return false;
    // Two key parts are compared, kind then number, so absence 1 and lateness 1 stay apart
    // although their numbers are equal.
    return Table::ParcourirCle(Table::IndexOrigine, 2,
                               [&](E &e) {
                                   e.GenreOrigine = genre;
                                   e.Origine = origine;
                               },
                               rappel);
}

std::vector<uint32_t> NumerosSuivisDe(uint8_t genre, uint32_t origine)
{
    if (origine == 0)
        return {};
    return Table::NumerosCle(Table::IndexOrigine, 2, [&](E &e) {
        e.GenreOrigine = genre;
        e.Origine = origine;
    });
}

} // namespace

uint32_t DescripteurSuivis::LigneOrigine(uint32_t genre)
{
    switch (genre) {
    case OrigineAbsence:
        return FichierAbsence;
    case OrigineRetard:
        return FichierRetard;
    default:
        return FichierEvenementEleve;
    }
}

bool SupprimerSuivis() { return Table::CommandeSuppression(CM_SUPPRIMER_SUIVIS); }

bool SupprimerSuivisParNumero(uint32_t numero)
{
    Table::GardePosition garde;
    if (!Table::AllerA(numero))
        return false;
    SupprimerSuivis();
    return true;
}

void SupprimerSuivisEnsemble(const std::vector<uint32_t> &numeros)
{
    GardeModificationLocale modification;
    for (uint32_t numero : numeros)
        SupprimerSuivisParNumero(numero);
}

bool ParcourirSuivisDeLAbsence(const RappelParcours &rappel)
{
    return ParcourirSuivisDe(OrigineAbsence, NumeroCourant(FichierAbsence), rappel);
}

bool ParcourirSuivisDuRetard(const RappelParcours &rappel)
{
    return ParcourirSuivisDe(OrigineRetard, TableRetard::Numero(), rappel);
}

void SupprimerSuivisDeLAbsence()
{
    SupprimerSuivisEnsemble(NumerosSuivisDe(OrigineAbsence, NumeroCourant(FichierAbsence)));
}

void SupprimerSuivisDuRetard() { SupprimerSuivisEnsemble(NumerosSuivisDe(OrigineRetard, TableRetard::Numero())); }

uint32_t NombreSuivisAvecLettreDeLAbsence()
{
    uint32_t nombre = 0;
    ParcourirSuivisDeLAbsence([&] {
        if (Table::Courant().LettreType != 0)
            ++nombre;
        // False keeps the walk going, so that every match is counted.
        return false;
    });
    return nombre;
}

bool ExisteSuiviAvecReponseDeLAbsence()
{
    // The same follow-up must pass both tests: a template in one and a response in another still
    // answer False.
    return ParcourirSuivisDeLAbsence([] {
        const E &s = Table::Courant();
        const bool modele = s.LettreType != 0 || s.SMSType != 0;
        const bool reponse = s.DateReponse > 0 || s.ActionReponse != 0 || s.AgentReponse != 0 ||
                             s.InterlocuteurReponse[0] != 0;
        return modele && reponse;
    });
}

void DescripteurSuivis::Inscrire()
{
    // The hooks look up the current absence when they are called, not when they are registered
    // here.
    CrochetsAbsences.NombreSuivisAbsence = [] {
        uint32_t nombre = 0;
        ParcourirSuivisDeLAbsence([&] {
            ++nombre;
            return false;
        });
        return nombre;
    };
    CrochetsAbsences.AbsenceASuiviAvecAction = [] {
        return ParcourirSuivisDeLAbsence([] { return TableSuivis::Courant().Action != 0; });
    };
    CrochetsAbsences.SupprimerSuivisAbsence = SupprimerSuivisDeLAbsence;
}
