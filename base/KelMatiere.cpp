/*
 * Creates subjects, moves them between subject families and finds the colour they take from their
 * family. Each change is a command: it is applied here or, when changes go through the main
 * server, sent there, and the local tables then stay as they are until its order comes. The
 * consequences of a change, such as history lines and the CrochetsMatieres hooks, are run where
 * the change is applied. The functions share the current positions of the subject and family
 * tables, so a caller must be on the right subject before changing it.
 */
#include "base/KelMatiere.h"

#include "base/KelCorrespondanceMetaMatiere.h"
#include "base/KelHistorique.h"
#include "base/SelectionBase.h"
#include "foundation/Octets.h"
#include "link/NetClient.h"

#include <string>

void DescripteurMatiere::CreerParDefaut() { CreerParDefautMatiere(); }

void DescripteurMatiere::Inscrire()
{
    // Returning false from the callback lets the walk go on to the next subject.
    SourcesSelection.Matieres = [](EnsembleEntiers &ensemble) {
        ParcourirMatiere([&ensemble] {
            AjouterAEnsemble(TableMatiere::Numero(), ensemble);
            return false;
        });
    };
}

namespace {

// Offsets of the creation block after the record's own pieces.
constexpr size_t ArgumentCouleur = 52;
// Code, label and family identifier take 17 + 31 + 4 = 52 bytes and the colour 4 more, which puts
// this byte at 56.
constexpr size_t ArgumentSousMatieres = 56;

// The record number of a family that exists, else 0; position kept.
uint32_t FamilleExistante(uint32_t metaMatiere)
{
    TableMetaMatiere::GardePosition garde;
    return metaMatiere != 0 && TableMetaMatiere::AllerA(metaMatiere) ? metaMatiere : 0;
}

// Commands carry the family's identifier, not its record number, as 4 little-endian bytes; no
// family gives four zero bytes.
std::string IdentifiantEnArgument(uint32_t metaMatiere)
{
    std::string argument(4, '\0');
    EcrireU32LE(argument.data(), IdentifiantDeReference(FichierMetaMatiere, metaMatiere));
    return argument;
}

} // namespace

void CreerParDefautMatiere()
{
    // With an empty code and label, CreerMatiere skips the correspondence search, so the
    // placeholder stays without a family.
    ExecuterCommande(CM_CREER_MATIERES_PAR_DEFAUT, 0, {}, false, nullptr, 0, [] {
        return CreerMatiere("", "", 0, CouleurSansFamille, false);
    });
}

bool CreerMatiere(std::string_view libelle, std::string_view code, uint32_t metaMatiere, uint32_t couleur,
                  bool sousMatieres)
{
    TableMetaMatiere::GardePosition gardeFamille;
    EnregistrementMatiere matiere;
    TableMatiere::Vider(matiere);
    EcrireChaineCourte(matiere.Code, sizeof matiere.Code - 1, code);
    EcrireChaineCourte(matiere.Libelle, sizeof matiere.Libelle - 1, libelle);
    // An unknown family becomes 0 here, which also opens the way to the correspondence search
    // below.
    matiere.MetaMatiere = FamilleExistante(metaMatiere);
    std::string arguments =
        ArgumentsDeCreation(TableMatiere::Description, reinterpret_cast<const uint8_t *>(&matiere));
    EcrireU32LE(arguments.data() + ArgumentCouleur, couleur);
    arguments[ArgumentSousMatieres] = sousMatieres ? 1 : 0;

    const bool local = !ModificationsViaServeur();
    if (!TableMatiere::CommandeCreation(CM_CREER_MATIERE, arguments, matiere))
        return false;
    // Through the main server there is no new record here yet, so the steps below, which work on
    // it, must not run.
    if (!local)
        return true;
    // What the main server does on its side for a subject it creates.
    const uint32_t nouvelle = TableMatiere::Numero();
    // A first byte of 0 is an empty short string; both texts are needed for the search.
    if (matiere.MetaMatiere == 0 && matiere.Code[0] != 0 && matiere.Libelle[0] != 0)
        AffecterMetaMatiereParCorrespondance(couleur);
    // The hook works on the current subject, which the step above may have moved, hence the new
    // search for the record.
    if (sousMatieres && CrochetsMatieres.CreerSousMatieresEcritOral && TableMatiere::AllerA(nouvelle))
        CrochetsMatieres.CreerSousMatieresEcritOral();
    if (CrochetsMatieres.AjouterCriteresSelection)
        CrochetsMatieres.AjouterCriteresSelection(nouvelle);
    // The hooks may leave another subject current; callers rely on finding the new one.
    TableMatiere::AllerA(nouvelle);
    return true;
}

bool ModifierMetaMatiereMatiere(uint32_t metaMatiere)
{
    // FamilleExistante gives 0 for an unknown family, so a requested 0 has to be let through
    // first.
    if (metaMatiere != 0 && FamilleExistante(metaMatiere) == 0)
        return false;
    return TableMatiere::CommandeModification(CM_MODIFIER_METAMATIERE_MATIERE, IdentifiantEnArgument(metaMatiere),
                                              [metaMatiere](EnregistrementMatiere &m) {
                                                  m.MetaMatiere = metaMatiere;
                                                  return true;
                                              });
}

bool AffecterMetaMatiereMatiere(uint32_t metaMatiere)
{
    if (!TableMatiere::Existe() || TableMatiere::Numero() == 0)
        return false;
    const uint32_t matiere = TableMatiere::Numero();
    // Read before the change, because the field is overwritten by the time the hook needs the
    // former family.
    const uint32_t ancienne = TableMatiere::Courant().MetaMatiere;
    if (metaMatiere == ancienne || (metaMatiere != 0 && FamilleExistante(metaMatiere) == 0))
        return false;
    TableMetaMatiere::GardePosition gardeFamille;
    return static_cast<bool>(ExecuterCommande(
        CM_AFFECTER_METAMATIERE_MATIERE, TableMatiere::Courant().Identifiant, IdentifiantEnArgument(metaMatiere),
        true, nullptr, 0, [&] {
            // The field changes first, then the hook gets both families, then the history lines
            // follow. A subject moved from 11 to 12 calls the hook with (subject, 11, 12). The
            // last step returns to the subject, which the others may have left.
            if (!ModifierMetaMatiereMatiere(metaMatiere))
                return false;
            if (CrochetsMatieres.MetaMatiereChangee)
                CrochetsMatieres.MetaMatiereChangee(matiere, ancienne, metaMatiere);
            AppliquerMetaMatiereHistoriqueMatiere(matiere, metaMatiere);
            TableMatiere::AllerA(matiere);
            return true;
        }));
}

uint32_t CouleurMetaMatiereMatiere()
{
    if (!TableMatiere::Existe() || TableMatiere::Numero() == 0 || !TableMetaMatiere::Existe())
        return 0;
    const uint32_t famille = TableMatiere::Courant().MetaMatiere;
    // Leaves the family current on success, and callers use that to read its other fields. Without
    // a family it goes to record 0, so that a family left by an earlier search is not taken for
    // this subject's.
    if (famille == 0 || !TableMetaMatiere::AllerA(famille)) {
        AllerAEnregistrement(TableMetaMatiere::Table(), 0);
        return 0;
    }
    return TableMetaMatiere::Courant().Couleur;
}

bool ParcourirMatieresDeMetaMatiere(uint32_t metaMatiere, const RappelParcours &rappel)
{
    // The first lambda fills the one field that the family index compares.
    return TableMatiere::ParcourirCle(TableMatiere::IndexMetaMatiere, 1,
                                      [metaMatiere](EnregistrementMatiere &m) { m.MetaMatiere = metaMatiere; },
                                      rappel);
}
