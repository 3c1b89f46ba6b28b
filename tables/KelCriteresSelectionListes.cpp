/*
 * Fills and maintains three identical records of number sets drawn from the current base. A
 * rebuild releases every set, then walks the tables and the parameters once per record, so each
 * record owns its own sets. Between rebuilds the add functions, most of them reached through hooks
 * that other units call, put one number into the matching set of all three records. A released set
 * takes no adds, so a rebuild has to come first.
 */
#include "tables/KelCriteresSelectionListes.h"

#include "base/KelAbsence.h"
#include "base/KelClasse.h"
#include "base/KelMatiere.h"
#include "base/KelMetaMatiere.h"
#include "base/KelMotifAbsence.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "tables/KelRegimeEleve.h"

std::array<TypeCriteresSelectionListes, NombreCriteresSelectionListes> CriteresSelectionListes;
std::array<uint8_t, 2> DrapeauxCriteresSelectionListes{};

namespace {

using MembreEnsemble = EnsembleEntiers TypeCriteresSelectionListes::*;

// The release loop goes through this table, so a set missing from it would keep its elements after
// LibererCriteresSelection and go on accepting adds.
constexpr MembreEnsemble Ensembles[] = {
    &TypeCriteresSelectionListes::ClassesCriteres,     &TypeCriteresSelectionListes::MotifsAbsenceCriteres,
    &TypeCriteresSelectionListes::MotifsRetardCriteres, &TypeCriteresSelectionListes::RegimesCriteres,
    &TypeCriteresSelectionListes::ProfesseursCriteres, &TypeCriteresSelectionListes::MatieresCriteres,
    &TypeCriteresSelectionListes::JoursCriteres,       &TypeCriteresSelectionListes::CreneauxCriteres,
};

// The flag bytes as a rebuild leaves them; the fourth is kept.
constexpr uint8_t DrapeauxReconstruits[5] = {1, 0, 1, 0, 1};
// Counted from zero, so the 0 at index 3 of DrapeauxReconstruits is a filler that is never copied.
constexpr size_t DrapeauConserve = 3;

// A set is built from its first item: the record numbers of the table's
// walk that the test keeps, after 0 when `avecZero`.
template <class Table>
void Remplir(EnsembleEntiers &ensemble, bool avecZero, bool (*parcourir)(const RappelParcours &),
             bool (*garder)())
{
    // An initialised set has a non-empty Elements even when no record is kept, and this is how
    // Ajouter tells a built set from a released one.
    InitialiserEnsemble(ensemble);
    if (avecZero)
        AjouterAEnsemble(0, ensemble);
    parcourir([&] {
        // The test takes no argument because the walk has made the record current: it reads the
        // same current record whose number is then added.
        if (garder())
            AjouterAEnsemble(Table::Numero(), ensemble);
        // A true answer would end the walk at this record and leave the later ones out.
        return false;
    });
}

bool Toujours() { return true; }

void Ajouter(MembreEnsemble membre, uint32_t numero)
{
    for (TypeCriteresSelectionListes &criteres : CriteresSelectionListes) {
        EnsembleEntiers &ensemble = criteres.*membre;
        // The test is on Elements, not Nombre: a set built from a table without records holds no
        // number yet must still accept the first one created.
        if (!ensemble.Elements.empty())
            AjouterAEnsemble(numero, ensemble);
    }
}

} // namespace

void LibererCriteresSelection()
{
    for (TypeCriteresSelectionListes &criteres : CriteresSelectionListes)
        for (MembreEnsemble membre : Ensembles)
            LibererEnsemble(criteres.*membre);
}

void ConstruireCriteresSelection()
{
    LibererCriteresSelection();
    const TypeParametresBase &parametres = ParametresCourants();
    for (TypeCriteresSelectionListes &criteres : CriteresSelectionListes) {
        // Flags of {9, 9, 9, 7, 9} become {1, 0, 1, 7, 1}.
        for (size_t i = 0; i < criteres.Drapeaux.size(); ++i)
            if (i != DrapeauConserve)
                criteres.Drapeaux[i] = DrapeauxReconstruits[i];
        criteres.DrapeauxFin = {};
        criteres.NombresFin = {};
        // The test only turns away archived classes; those without a name are left out by the walk
        // itself.
        Remplir<TableClasse>(criteres.ClassesCriteres, false, ParcourirClassesActives,
                             [] { return !ClasseArchivee(); });
        Remplir<TableMotifAbsence>(criteres.MotifsAbsenceCriteres, true, ParcourirMotifAbsence, Toujours);
        Remplir<TableMotifRetard>(criteres.MotifsRetardCriteres, true, ParcourirMotifRetard, Toujours);
        Remplir<TableRegimeEleve>(criteres.RegimesCriteres, true, ParcourirRegimesEleve, Toujours);
        Remplir<TableProfesseur>(criteres.ProfesseursCriteres, false, ParcourirProfesseur,
                                 [] { return TableProfesseur::Courant().Nom[0] != 0; });
        Remplir<TableMatiere>(criteres.MatieresCriteres, false, ParcourirMatiere,
                              [] { return TableMatiere::Courant().Libelle[0] != 0; });
        InitialiserEnsemble(criteres.JoursCriteres);
        for (uint32_t jour = 0; jour < parametres.JoursOuvres.size(); ++jour)
            if (parametres.JoursOuvres[jour] != 0)
                AjouterAEnsemble(jour, criteres.JoursCriteres);
        // A slot begins a full hour when its start label is shown.
        InitialiserEnsemble(criteres.CreneauxCriteres);
        // The smaller of the two counts bounds the loop: with 4 places a day and 5 labels, label 4
        // is ignored even when shown, and with fewer labels than places nothing is read past the
        // last label.
        const size_t creneaux = std::min<size_t>(parametres.Grille.PlacesParJour, parametres.LibellesDebut.size());
        for (size_t creneau = 0; creneau < creneaux; ++creneau)
            if (parametres.LibellesDebut[creneau].AfficheEcran != 0)
                AjouterAEnsemble(static_cast<uint32_t>(creneau), criteres.CreneauxCriteres);
    }
    DrapeauxCriteresSelectionListes = {1, 1};
}

void ReinitialiserCriteresSelection()
{
    InitialiserSemaineSelection();
    ConstruireCriteresSelection();
}

void AjouterClasseCriteresSelection(uint32_t classe) { Ajouter(&TypeCriteresSelectionListes::ClassesCriteres, classe); }
void AjouterMotifAbsenceCriteresSelection(uint32_t motif)
{
    Ajouter(&TypeCriteresSelectionListes::MotifsAbsenceCriteres, motif);
}
void AjouterMotifRetardCriteresSelection(uint32_t motif)
{
    Ajouter(&TypeCriteresSelectionListes::MotifsRetardCriteres, motif);
}
// This add is not among the hooks installed below, so it has to be called directly.
void AjouterRegimeCriteresSelection(uint32_t regime) { Ajouter(&TypeCriteresSelectionListes::RegimesCriteres, regime); }
void AjouterProfesseurCriteresSelection(uint32_t professeur)
{
    Ajouter(&TypeCriteresSelectionListes::ProfesseursCriteres, professeur);
}
void AjouterMatiereCriteresSelection(uint32_t matiere)
{
    Ajouter(&TypeCriteresSelectionListes::MatieresCriteres, matiere);
}

void InscrireCriteresSelectionListes()
{
    CrochetsClasses.AjouterCriteresSelection = AjouterClasseCriteresSelection;
    CrochetsProfesseurs.AjouterCriteresSelection = AjouterProfesseurCriteresSelection;
    CrochetsMatieres.AjouterCriteresSelection = AjouterMatiereCriteresSelection;
    CrochetsMotifs.AjouterMotifAbsenceCriteresSelection = AjouterMotifAbsenceCriteresSelection;
    CrochetsMotifs.AjouterMotifRetardCriteresSelection = AjouterMotifRetardCriteresSelection;
}
