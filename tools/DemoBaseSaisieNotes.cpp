// What the grade entry pages need to show: a free period ("Devoir commun")
// whose number on the pages differs from its record number, with an
// assessment of the first teacher's French in a class of the fourth year
// and its marks; and a homonym of the pupil who changes class in January,
// already in the class he comes into.
#include "tools/DemoBase.h"

#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelMatiere.h"
#include "base/KelNoteDEleve.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"
#include "tables/KelEleve.h"

#include <iterator>
#include <vector>

namespace {

constexpr char PeriodeLibre[] = "Devoir commun";
constexpr char ClasseDevoirCommun[] = "4A";
constexpr char MatiereDevoirCommun[] = "FRANC";
constexpr char ClasseArrivee[] = "6A";
// The day of the common assessment, from the first date of the year.
constexpr int JoursDevoirCommun = 120;
// The homonym was born a year before the pupil he is named after.
constexpr int JoursAnnee = 365;

uint32_t Classe(std::string_view nom)
{
    return TableClasse::ChercherPar(TableClasse::IndexNom,
                                    [&](EnregistrementClasse &c) { EcrireChaineCourte(c.Nom, sizeof c.Nom - 1, nom); })
               ? TableClasse::Numero()
               : 0;
}

void AjouterDevoirCommun()
{
    if (!CreerPeriode(PeriodeLibre, PeriodeHorsCycle, 0, 1))
        return;
    const uint32_t periode = TablePeriode::Numero();
    const uint32_t classe = Classe(ClasseDevoirCommun);
    uint32_t service = 0;
    ParcourirServicesDeLaClasseNumero(
        classe,
        [&service] {
            const EnregistrementService &s = TableService::Courant();
            TableMatiere::GardePosition garde;
            if (s.ServiceMatiere == ServiceDeMatiere && TableMatiere::AllerA(s.Matiere) &&
                LireChaineCourte(TableMatiere::Courant().Code, sizeof TableMatiere::Courant().Code - 1) ==
                    MatiereDevoirCommun)
                service = TableService::Numero();
            return service != 0;
        },
        false);
    if (service == 0)
        return;
    TDateTime debut = 0, fin = 0;
    BornesAnneeScolaire(debut, fin);
    ValeursDevoir v;
    v.Service = service;
    v.Date = debut + JoursDevoirCommun;
    v.Commentaire = PeriodeLibre;
    if (!CreerDevoir(v, {{service, periode, 0}}))
        return;
    const uint32_t devoir = TableDevoir::Numero();
    const uint32_t identifiant = TableDevoir::Courant().Identifiant;
    // Marks from 5 to 18.50, a point and a half apart, pupil after pupil.
    constexpr ValeurNote Notes[] = {ComposerNote(8, 0),  ComposerNote(9, 50),  ComposerNote(11, 0),
                                    ComposerNote(12, 50), ComposerNote(14, 0),  ComposerNote(15, 50),
                                    ComposerNote(17, 0),  ComposerNote(18, 50), ComposerNote(5, 0), ComposerNote(6, 50)};
    std::vector<ItemTableauNotes> items;
    ParcourirElevesDeLaClasseNumero(
        classe,
        [&] {
            items.push_back({Notes[items.size() % std::size(Notes)], TableEleve::Courant().Identifiant, identifiant});
            return false;
        },
        false, v.Date, v.Date);
    if (TableDevoir::AllerA(devoir) && !items.empty())
        CreerModifierTableauNotesDEleve(ConstruireTableauNotesDEleve(items));
}

// The last pupil enrolled in the class from the start takes the name and
// first names of the pupil who comes into it in January (in a demo large
// enough for the class to hold pupils of other families than the demo's
// own).
void AjouterHomonyme()
{
    const uint32_t classe = Classe(ClasseArrivee);
    TDateTime debut = 0, fin = 0;
    BornesAnneeScolaire(debut, fin);
    std::vector<uint32_t> presents, arrivants;
    ParcourirElevesDeLaClasseNumero(
        classe,
        [&] {
            const uint32_t eleve = TableEleve::Numero();
            const bool present = EleveDansClasseALaDate(classe, debut, debut);
            (present ? presents : arrivants).push_back(eleve);
            return false;
        },
        false, debut, fin);
    // The pupils of the demo's own families are the first of each class;
    // a pupil enrolled after one round of the classes belongs to none of them.
    if (presents.empty() || arrivants.empty() || presents.back() <= TableClasse::Nombre() ||
        !TableEleve::AllerA(arrivants.front()))
        return;
    const EnregistrementEleve modele = TableEleve::Courant();
    if (!TableEleve::AllerA(presents.back()))
        return;
    EnregistrementEleve &homonyme = TableEleve::Courant();
    std::copy(std::begin(modele.Nom), std::end(modele.Nom), std::begin(homonyme.Nom));
    std::copy(std::begin(modele.Prenoms), std::end(modele.Prenoms), std::begin(homonyme.Prenoms));
    homonyme.DateNaissance = modele.DateNaissance - JoursAnnee;
    ModifierEnregistrement(TableEleve::Table());
}

} // namespace

void AjouterSaisieNotesDemo()
{
    AjouterDevoirCommun();
    AjouterHomonyme();
}
