/*
 * Creates, ranks, protects and deletes subject families. Creation, modification and deletion are
 * commands, applied here or sent to the main server; ranks live in memory and are changed here
 * without one. Deleting a family here first detaches its subjects, then removes its level
 * relations and closes the gap in the ranks, and deletes the record last. Through the main server
 * only the command is sent. The functions work on the current family, and since hooks and walks
 * can move that position, it is sought again before each step that relies on it.
 */
#include "base/KelMetaMatiere.h"

#include "base/BlocsSelection.h"
#include "base/KelHistorique.h"
#include "base/KelMatiere.h"
#include "base/KelNiveau.h"
#include "foundation/CompteARebours.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "link/NetClient.h"


#include <memory>
#include <string>
#include <vector>

// The one definition of the hooks that KelMatiere.cpp also calls; a hook that is not set is
// skipped at the call.
CrochetsMatieresBase CrochetsMatieres;

void DescripteurMetaMatiere::CreerParDefaut() { CreerParDefautMetaMatiere(); }

namespace {

// The placeholder level, to which every new family is related.
constexpr uint32_t NiveauDeSubstitution = 1;

// The record of a family ready for its creation.
EnregistrementMetaMatiere NouvelleFamille(std::string_view nom, std::string_view libelle, bool faiteApres)
{
    EnregistrementMetaMatiere famille;
    TableMetaMatiere::Vider(famille);
    EcrireChaineCourte(famille.Nom, sizeof famille.Nom - 1, nom);
    EcrireChaineCourte(famille.Libelle, sizeof famille.Libelle - 1, libelle);
    famille.FaiteApres = faiteApres ? 1 : 0;
    return famille;
}

// True when at least one subject has this family, found through the family index rather than by
// reading all subjects.
bool AMatieres(uint32_t famille)
{
    return !TableMatiere::NumerosCle(TableMatiere::IndexMetaMatiere, 1,
                                     [famille](EnregistrementMatiere &m) { m.MetaMatiere = famille; })
                .empty();
}

} // namespace

void CreerParDefautMetaMatiere()
{
    // The 25 creations run inside one command, in the order of the table. Passing false marks them
    // as default families, which SupprimerMetaMatiere refuses to delete.
    ExecuterCommande(CM_CREER_METAMATIERES_PAR_DEFAUT, 0, {}, false, nullptr, 0, [] {
        for (const LigneMetaMatiereParDefaut &d : MetaMatieresParDefaut)
            CreerMetaMatiere(d.Nom, d.Libelle, false);
        return true;
    });
}

bool CreerMetaMatiere(std::string_view nom, std::string_view libelle, bool faiteApres)
{
    const bool local = !ModificationsViaServeur();
    if (!TableMetaMatiere::CommandeCreation(CM_CREER_METAMATIERE, NouvelleFamille(nom, libelle, faiteApres)))
        return false;
    // Through the main server the family does not exist here yet, so there is nothing to relate.
    // Here the hook may move the family and level positions: the guard restores the level, and the
    // search at the end makes the new family current again for the caller.
    if (local && CrochetsMatieres.CreerRelationNiveauMetaMatiere) {
        const uint32_t famille = TableMetaMatiere::Numero();
        TableNiveau::GardePosition gardeNiveau;
        CrochetsMatieres.CreerRelationNiveauMetaMatiere(NiveauDeSubstitution, famille);
        TableMetaMatiere::AllerA(famille);
    }
    return true;
}

bool ModifierMetaMatiere(const EnregistrementMetaMatiere &famille)
{
    return TableMetaMatiere::CommandeModificationComplete(CM_MODIFIER_METAMATIERE, famille);
}

bool ModifierOrdreMetaMatiere(uint32_t ordre)
{
    if (!TableMetaMatiere::Existe() || TableMetaMatiere::Numero() == 0)
        return false;
    TableMetaMatiere::Courant().Ordre = ordre;
    return ModifierEnregistrement(TableMetaMatiere::Table()).Reussi;
}

bool ChercherMetaMatiereParNom(std::string_view nom)
{
    // The key is cut to 30 characters as at creation, so a longer name still finds the family made
    // from it.
    return TableMetaMatiere::ChercherPar(TableMetaMatiere::IndexNom, [&](EnregistrementMetaMatiere &famille) {
        EcrireChaineCourte(famille.Nom, sizeof famille.Nom - 1, nom);
    });
}

bool MetaMatiereParDefaut()
{
    // False also when there is no current family, so callers that need to know the family was made
    // later must first check that one is current.
    return TableMetaMatiere::Existe() && TableMetaMatiere::Numero() != 0 && TableMetaMatiere::Courant().FaiteApres == 0;
}

bool MetaMatiereProtegee()
{
    if (!TableMetaMatiere::Existe() || TableMetaMatiere::Numero() == 0)
        return false;
    // The number is taken before the searches, and the test that needs no search comes first.
    const uint32_t famille = TableMetaMatiere::Numero();
    return MetaMatiereParDefaut() || AMatieres(famille) || MetaMatiereAHistorique(famille);
}

bool MetaMatiereNumeroProtegee(uint32_t metaMatiere)
{
    TableMetaMatiere::GardePosition garde;
    // Record 0 and an unknown family stop the chain before the protection test, which would
    // otherwise judge whichever family was current.
    return metaMatiere != 0 && TableMetaMatiere::AllerA(metaMatiere) && MetaMatiereProtegee();
}

bool SupprimerMetaMatiere()
{
    if (!TableMetaMatiere::Existe() || TableMetaMatiere::Numero() == 0 || MetaMatiereParDefaut())
        return false;
    const uint32_t famille = TableMetaMatiere::Numero();
    if (!ModificationsViaServeur()) {
        GardeModificationLocale modification;
        // Its subjects first, then its level relations and the ranks above its own.
        TableMatiere::ParcourirNumeros(
            TableMatiere::NumerosCle(TableMatiere::IndexMetaMatiere, 1,
                                     [famille](EnregistrementMatiere &m) { m.MetaMatiere = famille; }),
            [] {
                // The subject numbers were collected before this walk, because each call takes a
                // subject out of the index entry they came from.
                AffecterMetaMatiereMatiere(0);
                return false;
            });
        if (CrochetsMatieres.SupprimerRelationsNiveauDeMetaMatiere)
            CrochetsMatieres.SupprimerRelationsNiveauDeMetaMatiere(famille);
        // The subject moves and the hook may have changed the current family; its rank is read
        // next, so it must be found again first.
        if (!TableMetaMatiere::AllerA(famille))
            return false;
        DecalerOrdresMetaMatieres(TableMetaMatiere::Courant().Ordre);
        // Shifting the ranks goes through other families. Without this search the deletion below
        // could hit one of them.
        if (!TableMetaMatiere::AllerA(famille))
            return false;
    }
    return TableMetaMatiere::CommandeSuppression(CM_SUPPRIMER_METAMATIERE);
}

bool SupprimerMetaMatiereNumero(uint32_t metaMatiere)
{
    return metaMatiere != 0 && TableMetaMatiere::AllerA(metaMatiere) && SupprimerMetaMatiere();
}

void SupprimerMetaMatieresDuTableau(EnsembleEntiers &familles)
{
    if (familles.Nombre == 0 || !TableMetaMatiere::Existe())
        return;
    TableMetaMatiere::GardePosition garde;
    // Built before the command, because the local body empties the set.
    const std::string bloc = SelectionVersBloc(familles, TableMetaMatiere::Table());
    // The reply lists at most the families sent.
    std::string reponse(4 * (static_cast<size_t>(familles.Nombre) + 1), '\0');
    // The reply buffer has 4 bytes for each family sent and 4 more: three families give 4 * (3 +
    // 1) = 16 bytes.
    const ResultatCommande resultat = ExecuterCommande(
        CM_SUPPRIMER_METAMATIERE_DU_TABLEAU, 0, bloc, true, reponse.data(), static_cast<uint32_t>(reponse.size()),
        [&] {
            // The body walks a copy while the caller's set is emptied and refilled with the
            // families that stay. With {3, 27, 30}, where 3 is a default family and the others can
            // be deleted, the set ends as {3}.
            EnsembleEntiers aSupprimer;
            CopierEnsemble(familles, aSupprimer);
            ReinitialiserEnsemble(familles);
            std::unique_ptr<TCompteARebours> compteur;
            if (aSupprimer.Nombre >= 2)
                compteur = OuvrirCompteARebours(Traduire("KelConstTraitementEnCours"), aSupprimer.Nombre);
            // Elements of the set are numbered from 1.
            for (int32_t i = 1; i <= aSupprimer.Nombre; ++i) {
                const uint32_t famille = aSupprimer.Element(i);
                if (!SupprimerMetaMatiereNumero(famille))
                    AjouterAEnsemble(famille, familles);
                // Counts down for a kept family too, so the countdown follows the families
                // handled, not those deleted.
                if (compteur)
                    compteur->Decrementer();
            }
            return true;
        });
    // The main server answers with the families it kept; a refused request deleted none.
    if (resultat.ViaServeur && resultat) {
        // The local body did not run in this case, so the set still holds what was sent and is
        // emptied before the reply is read into it.
        ReinitialiserEnsemble(familles);
        BlocVersSelection(reponse, TableMetaMatiere::Table(), FichierMetaMatiere - 1, familles);
    }
}

void SupprimerMetaMatieresInutilisees()
{
    EnsembleEntiers familles;
    // Families are collected first and deleted after the walk, since deleting one would change the
    // index being walked.
    TableMetaMatiere::ParcourirIndex(TableMetaMatiere::IndexIdentifiant, [&familles] {
        if (!MetaMatiereProtegee())
            AjouterAEnsemble(TableMetaMatiere::Numero(), familles);
        return false;
    });
    SupprimerMetaMatieresDuTableau(familles);
}

void DecalerOrdresMetaMatieres(uint32_t ordre)
{
    // Without this return, AucunOrdre + 1 would wrap to 0 and the search below would start from
    // the lowest rank.
    if (ordre == AucunOrdre)
        return;
    // The numbers are collected first because lowering a rank moves the family within this same
    // index.
    const std::vector<uint32_t> familles = TableMetaMatiere::NumerosCle(
        TableMetaMatiere::IndexOrdre, 0, [ordre](EnregistrementMetaMatiere &f) { f.Ordre = ordre + 1; });
    TableMetaMatiere::ParcourirNumeros(familles, [ordre] {
        const uint32_t rang = TableMetaMatiere::Courant().Ordre;
        // With ranks 1, 2, 3, 4 and rank 2 removed, 3 becomes 2 and 4 becomes 3. A family without
        // a rank holds the largest value and is skipped, or it would be given the rank 0xFFFFFFFE.
        if (rang > ordre && rang != AucunOrdre)
            ModifierOrdreMetaMatiere(rang - 1);
        return false;
    });
}

bool ParcourirMetaMatieresParOrdre(uint32_t premier, uint32_t dernier, const RappelParcours &rappel)
{
    // The whole index is walked. A rank outside the range gives false, which skips `rappel` and
    // goes on; families without a rank are included only when `dernier` is AucunOrdre.
    return TableMetaMatiere::ParcourirIndex(TableMetaMatiere::IndexOrdre, [&] {
        const uint32_t rang = TableMetaMatiere::Courant().Ordre;
        return rang >= premier && rang <= dernier && rappel();
    });
}
