/*
 * Works out the grading kind of a group from its pupils' classes and marks which groups are seen.
 * Inscrire hands these functions to other units as hooks; most act on the current group, so a hook
 * given a record number first moves there under a position guard. A new grading kind is sent as a
 * command, whereas the visible mark is written straight to the record.
 */
#include "tables/KelGroupe.h"

#include "base/KelClasse.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelService.h"
#include "base/SelectionBase.h"
#include "foundation/Octets.h"

#include <set>

namespace {

// Byte 0 of a short string is its length.
bool NomVide(const EnregistrementGroupe &groupe) { return groupe.Nom[0] == 0; }

// The grading kind of a class: the byte its record carries beside its
// principal teachers.
uint8_t GenreNotationClasse(const EnregistrementClasse &classe) { return classe.OctetConserve; }

} // namespace

void DescripteurGroupe::ApresConversion(EnregistrementGroupe &groupe, uint8_t mode)
{
    // Neither mark is in the converted bytes. Visible is set in every mode; Insere is set for a
    // new record and otherwise left as it was.
    groupe.Visible = 1;
    if (mode == ConversionNouveau)
        groupe.Insere = 1;
}

void DescripteurGroupe::ApresOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t)
{
    // The hook may be unset.
    if (CrochetsClasses.RafraichirProfesseurCourant)
        CrochetsClasses.RafraichirProfesseurCourant();
}

void DescripteurGroupe::Inscrire()
{
    SourcesSelection.GroupesNommes = AjouterGroupesNommes;
    CrochetsAppartenances.MettreAJourGenreNotationGroupe = [](uint32_t groupe) {
        TableGroupe::GardePosition garde;
        if (TableGroupe::AllerA(groupe))
            MettreAJourGroupeGenreNotation();
    };
    // No guard is needed here: the walk over the groups keeps the position.
    CrochetsServices.MasquerGroupes = MasquerGroupesNommes;
    CrochetsServices.MontrerGroupe = [](uint32_t groupe) {
        TableGroupe::GardePosition garde;
        if (TableGroupe::AllerA(groupe))
            MontrerGroupe();
    };
}

std::string GroupeNom()
{
    if (!TableGroupe::Existe() || TableGroupe::Numero() == 0)
        return std::string();
    return LireChaineCourte(TableGroupe::Courant().Nom, sizeof TableGroupe::Courant().Nom - 1);
}

// Also true when there is no table or no current group, since GroupeNom is then empty.
bool GroupeSansNom() { return GroupeNom().empty(); }

bool ChercherGroupeParNom(std::string_view nom)
{
    // Only the name is filled in, as it is the whole key of this index.
    return TableGroupe::ChercherPar(TableGroupe::IndexNom, [&](EnregistrementGroupe &groupe) {
        EcrireChaineCourte(groupe.Nom, sizeof groupe.Nom - 1, nom);
    });
}

void AjouterGroupesNommes(EnsembleEntiers &ensemble)
{
    ParcourirGroupes([&ensemble] {
        if (!NomVide(TableGroupe::Courant()))
            AjouterAEnsemble(TableGroupe::Numero(), ensemble);
        return false;
    });
}

bool ModifierGroupeGenreNotation(uint8_t genre)
{
    // False therefore means either no current group or nothing to change.
    if (!TableGroupe::Existe() || TableGroupe::Numero() == 0 || TableGroupe::Courant().GenreNotation == genre)
        return false;
    return TableGroupe::CommandeModification(CM_MODIFIER_GENRE_NOTATION_GROUPE, std::string(1, static_cast<char>(genre)),
                                             [genre](EnregistrementGroupe &g) {
                                                 g.GenreNotation = genre;
                                                 return true;
                                             });
}

void MettreAJourGroupeGenreNotation()
{
    if (!TableGroupe::Existe() || TableGroupe::Numero() == 0)
        return;
    // Kept because the walks below may leave another group current; the group is sought again
    // before its kind is changed.
    const uint32_t groupe = TableGroupe::Numero();
    const TDateTime debut = DebutAnneeScolaireBase(), fin = FinAnneeScolaireBase();
    std::set<uint8_t> genres;
    ParcourirElevesDuGroupeNumero(
        groupe,
        [&] {
            return ParcourirClassesDeLEleve(
                [&] {
                    genres.insert(GenreNotationClasse(TableClasse::Courant()));
                    // Two kinds already mean mixed, so true ends this walk, and its result is
                    // passed on to the walk over the pupils.
                    return genres.size() > 1;
                },
                false, debut, fin);
        },
        false, debut, fin);
    // No class gives 0, classes all of kind 2 give 2, and kinds 1 and 2 together give 4.
    const uint8_t genre = genres.empty()       ? uint8_t{GenreNotationAucun}
                          : genres.size() == 1 ? *genres.begin() : uint8_t{GenreNotationMixte};
    if (TableGroupe::AllerA(groupe))
        ModifierGroupeGenreNotation(genre);
}

bool MarquerGroupe(bool visible)
{
    if (!TableGroupe::Existe() || TableGroupe::Numero() == 0)
        return false;
    TableGroupe::Courant().Visible = visible ? 1 : 0;
    // Visible leads the key of IndexVisibles, so the change goes through the table's update rather
    // than staying in the current record.
    return ModifierEnregistrement(TableGroupe::Table()).Reussi;
}

void MasquerGroupesNommes()
{
    // The walk follows physical order, so changing a key of IndexVisibles on the way does not
    // disturb it.
    ParcourirGroupes([] {
        if (!NomVide(TableGroupe::Courant()))
            MarquerGroupe(false);
        return false;
    });
}

void MontrerGroupe()
{
    // A group already visible is not written again.
    if (TableGroupe::Existe() && TableGroupe::Numero() != 0 && TableGroupe::Courant().Visible == 0)
        MarquerGroupe(true);
}
