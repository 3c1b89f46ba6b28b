/*
 * Keeps the annual appreciations in step with the classes, subjects, services and pupils they
 * refer to. Level and family changes first gather the record numbers concerned, then pass them to
 * Reecrire, which sends one full modification per record; no index is being walked while its keys
 * change. The detachment after a pupil's move edits the table directly instead. It is reached
 * through a hook, so Inscrire has to run before pupils are moved.
 */
#include "base/KelAppreciationAnnuelle.h"

#include "base/KelParametre.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"

namespace {

using Table = TableAppreciationAnnuelle;
using E = EnregistrementAppreciationAnnuelle;

constexpr uint32_t CompteurAppreciationsAnnuelles = DescripteurAppreciationAnnuelle::Compteur;

// Each appreciation of the list rewritten by `changer` (False: left as it is).
template <class Changer> void Reecrire(const std::vector<uint32_t> &numeros, Changer changer)
{
    Table::ParcourirNumeros(numeros, [&] {
        // A copy, so the current record stays as it was until the command has the whole new
        // version.
        E appreciation = Table::Courant();
        if (changer(appreciation))
            ModifierAppreciationAnnuelle(appreciation);
        return false;
    });
}

} // namespace

void DescripteurAppreciationAnnuelle::Inscrire()
{
    // The two dates of the move are ignored: the detachment covers the pupil's whole set, whatever
    // period the move spans.
    CrochetsAppartenances.AppreciationsAnnuellesSuivent = [](uint32_t eleve, TDateTime, TDateTime) {
        DetacherAppreciationsAnnuellesEleve(eleve);
    };
}

bool ModifierAppreciationAnnuelle(const EnregistrementAppreciationAnnuelle &appreciation)
{
    return Table::CommandeModificationComplete(CM_MODIFIER_APPRECIATION_ANNUELLE, appreciation);
}

bool DetruireAppreciationAnnuelle() { return Table::CommandeSuppression(CM_DETRUIRE_APPRECIATION_ANNUELLE); }

bool SupprimerAppreciationAnnuelle() { return Table::CommandeSuppression(CM_SUPPRIMER_APPRECIATION_ANNUELLE); }

bool ParcourirAppreciationsAnnuelles(const RappelParcours &rappel)
{
    return Table::ParcourirNumeros(Table::Numeros(), rappel);
}

bool ParcourirAppreciationsAnnuellesEleve(uint32_t eleve, int64_t niveau, const RappelParcours &rappel)
{
    const bool unNiveau = niveau >= 0;
    // The lookup matches only the first fields of the key: kind and pupil, plus the level when one
    // is given. Thus -1 gives a key of 2 fields and every level, while 0 gives 3 fields and only
    // the records whose level is 0.
    return Table::ParcourirNumeros(Table::NumerosCle(Table::IndexUnique, unNiveau ? 3 : 2,
                                                     [&](E &a) {
                                                         a.Genre = AppreciationNormale;
                                                         a.Eleve = eleve;
                                                         a.Niveau = unNiveau ? static_cast<uint32_t>(niveau) : 0;
                                                     }),
                                   rappel);
}

bool ParcourirAppreciationsAnnuellesService(uint32_t service, const RappelParcours &rappel)
{
    // 0 is stored in appreciations without a service; searching for it would return them all, and
    // the deletion by service would then remove them.
    if (service == 0)
        return false;
    return Table::ParcourirNumeros(Table::NumerosCle(Table::IndexService, 1, [service](E &a) { a.Service = service; }),
                                   rappel);
}

void ChangerNiveauAppreciationsAnnuelles(uint32_t classe, uint32_t ancien, uint32_t nouveau)
{
    if (ancien == 0 || nouveau == 0 || classe == 0 || !Table::Existe())
        return;
    const TDateTime debut = DebutAnneeScolaireBase(), fin = FinAnneeScolaireBase();
    std::vector<uint32_t> numeros;
    // The walk below moves the pupils' table for each candidate; the guard gives the caller its
    // position back.
    GardePositionLigne gardeEleves(FichierEleve);
    Table::Parcourir([&] {
        const E &a = Table::Courant();
        if (a.Niveau != ancien)
            return false;
        // The class test takes no pupil argument: it looks at the current one, so the
        // appreciation's pupil must be reached first.
        TableIndexee eleves = TableDeLigne(FichierEleve);
        if (eleves != nullptr && AllerAEnregistrement(eleves, a.Eleve).Reussi &&
            EleveDansClasseALaDate(classe, debut, fin))
            numeros.push_back(Table::Numero());
        return false;
    });
    Reecrire(numeros, [nouveau](E &a) {
        a.Niveau = nouveau;
        return true;
    });
}

void ChangerMetaMatiereAppreciationsAnnuelles(uint32_t matiere, uint32_t metaMatiere)
{
    if (!Table::Existe())
        return;
    std::vector<uint32_t> numeros;
    ParcourirServicesDeLaMatiereNumero(matiere, [&numeros] {
        ParcourirAppreciationsAnnuellesService(TableService::Numero(), [&numeros] {
            numeros.push_back(Table::Numero());
            return false;
        });
        return false;
    });
    Reecrire(numeros, [metaMatiere](E &a) {
        // No command is issued for a record already in the family.
        if (a.MetaMatiere == metaMatiere)
            return false;
        a.MetaMatiere = metaMatiere;
        return true;
    });
}

void SupprimerAppreciationsAnnuellesService(uint32_t service)
{
    // Deleting inside the walk works because the record numbers were listed before the first
    // callback.
    ParcourirAppreciationsAnnuellesService(service, [] {
        SupprimerAppreciationAnnuelle();
        return false;
    });
}

void DetacherAppreciationsAnnuellesEleve(uint32_t eleve)
{
    if (eleve == 0 || !Table::Existe())
        return;
    Table::GardePosition garde;
    const uint32_t lu = IdentifiantsBaseFichier[BaseCourante][CompteurAppreciationsAnnuelles];
    const bool aucunProfesseur = ProfesseurCourant <= 1;
    // Listed beforehand because the kind is the first field of this index: each detached record
    // leaves the range being read.
    const std::vector<uint32_t> numeros = Table::NumerosCle(Table::IndexUnique, 2, [eleve](E &a) {
        a.Genre = AppreciationNormale;
        a.Eleve = eleve;
    });
    for (uint32_t numero : numeros) {
        if (!Table::AllerA(numero) || Table::Courant().Service == 0)
            continue;
        // Only the kind changes. The service number stays, so a walk by service still finds a
        // detached record.
        Table::Courant().Genre = AppreciationDetachee;
        // With 2 as the last identifier read, number 9 is removed and number 1 is kept as
        // detached, provided a teacher is acting.
        if (aucunProfesseur || Table::Courant().Identifiant > lu)
            SupprimerEnregistrement(Table::Table());
        else
            ModifierEnregistrement(Table::Table());
    }
}
