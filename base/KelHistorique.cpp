/*
 * Walks the school history by class, subject family or subject, finds a line's parent or a pupil's
 * latest year, and moves lines to another family or level. The walkers choose an index, then
 * filter: a rejected line is skipped, and a callback answering true ends the walk. The setters act
 * on the current line, so the bulk changes gather record numbers first and then visit them one at
 * a time. Family and level are record numbers in memory but travel in commands as identifiers.
 */
#include "base/KelHistorique.h"

#include "foundation/Octets.h"

#include <vector>

void DescripteurHistorique::ApresConversion(EnregistrementHistorique &ligne)
{
    // The translation rewrites Parent in place, so only a refusal needs handling here: an old
    // identifier left as it is could match an unrelated line of the merged base.
    if (TraductionFusion != nullptr && ligne.Parent != 0 && !TraductionFusion(ligne.Parent, FichierHistorique))
        ligne.Parent = 0;
}

bool ChercherHistoriqueParent()
{
    if (!TableHistorique::Existe() || TableHistorique::Numero() == 0)
        return false;
    const uint32_t parent = TableHistorique::Courant().Parent;
    return parent != 0 && TableHistorique::ChercherParIdentifiant(parent);
}

uint32_t MatiereHistoriqueParent()
{
    // The parent's subject is read before the guard goes out of scope and puts the caller's line
    // back.
    TableHistorique::GardePosition garde;
    return ChercherHistoriqueParent() ? TableHistorique::Courant().Matiere : 0;
}

std::string AnneeDernierHistoriqueEleve(uint32_t eleve)
{
    // Only the pupil is compared. Years run descending in this index, so UINT32_MAX sorts ahead of
    // them and the first number is the latest line: 2004 before 2002.
    const std::vector<uint32_t> lignes = TableHistorique::NumerosCle(
        TableHistorique::IndexEleveAnnee, 1, [eleve](EnregistrementHistorique &h) {
            h.Eleve = eleve;
            h.Annee = UINT32_MAX;
        });
    if (lignes.empty())
        return std::string();
    TableHistorique::GardePosition garde;
    if (!TableHistorique::AllerA(lignes.front()))
        return std::string();
    const uint32_t annee = TableHistorique::Courant().Annee;
    return std::to_string(annee) + " - " + std::to_string(annee + 1);
}

namespace {

// The lines of one year, or of every year, on the year-first index, those
// that `retenir` keeps passed to the callback.
template <class Retenir> bool ParcourirAnnee(int32_t annee, Retenir retenir, const RappelParcours &rappel)
{
    auto filtre = [&] { return retenir(TableHistorique::Courant()) && rappel(); };
    if (annee == ToutesAnnees)
        return TableHistorique::ParcourirIndex(TableHistorique::IndexAnnee, filtre);
    return TableHistorique::ParcourirCle(TableHistorique::IndexAnnee, 1,
                                         [annee](EnregistrementHistorique &h) { h.Annee = static_cast<uint32_t>(annee); },
                                         filtre);
}

// The common course of the two reference setters.
bool ModifierReference(CodeCommande code, uint32_t ligneCible, uint32_t numero,
                       uint32_t EnregistrementHistorique::*champ)
{
    uint32_t identifiant = 0;
    if (numero != 0) {
        // Resolved before anything is sent: identifier 0 for a non-zero number means there is no
        // such target. Number 0 skips this step and sends 0, which clears the reference.
        identifiant = IdentifiantDeReference(ligneCible, numero);
        if (identifiant == 0)
            return false;
    }
    std::string arguments(4, '\0');
    EcrireU32LE(arguments.data(), identifiant);
    return TableHistorique::CommandeModification(code, arguments, [&](EnregistrementHistorique &h) {
        h.*champ = numero;
        return true;
    });
}

// Every line that `retenir` keeps, collected first, then changed one by one.
template <class Retenir> std::vector<uint32_t> Lignes(Retenir retenir)
{
    // Family and level are key fields of the year and pupil indexes, so changing a line can move
    // it there; numbers gathered beforehand do not depend on that order.
    std::vector<uint32_t> numeros;
    TableHistorique::Parcourir([&] {
        if (retenir(TableHistorique::Courant()))
            numeros.push_back(TableHistorique::Numero());
        return false;
    });
    return numeros;
}

} // namespace

bool ParcourirHistoriqueDeLaClasse(uint32_t classe, int32_t annee, bool toutes, const RappelParcours &rappel)
{
    // Compares the class alone for every year, class and year otherwise.
    return TableHistorique::ParcourirCle(
        TableHistorique::IndexClasseAnnee, annee == ToutesAnnees ? 1 : 2,
        [&](EnregistrementHistorique &h) {
            h.Classe = classe;
            h.Annee = annee == ToutesAnnees ? 0 : static_cast<uint32_t>(annee);
        },
        [&] { return (toutes || TableHistorique::Courant().Drapeau != 0) && rappel(); });
}

bool ParcourirHistoriqueDeLaMetaMatiere(uint32_t metaMatiere, int32_t annee, bool toutes,
                                        const RappelParcours &rappel)
{
    // No index starts with the family, so the lines are picked out of the year index and come in
    // year order.
    return ParcourirAnnee(
        annee,
        [&](const EnregistrementHistorique &h) { return h.MetaMatiere == metaMatiere && (toutes || h.Drapeau != 0); },
        rappel);
}

bool ParcourirHistoriqueDeLaMatiere(uint32_t matiere, int32_t annee, bool toutes, const RappelParcours &rappel)
{
    return ParcourirAnnee(
        annee,
        [&](const EnregistrementHistorique &h) {
            // The parent lookup comes last because it costs a search. It restores the position, so
            // the callback still sees the child line.
            return h.Matiere == matiere && (toutes || h.Drapeau != 0 || MatiereHistoriqueParent() == 0);
        },
        rappel);
}

bool ModifierMetaMatiereHistorique(uint32_t metaMatiere)
{
    return ModifierReference(CM_MODIFIER_NUMEROMETAMATIERE_HISTORIQUE, FichierMetaMatiere, metaMatiere,
                             &EnregistrementHistorique::MetaMatiere);
}

bool ModifierNiveauHistorique(uint32_t niveau)
{
    return ModifierReference(CM_MODIFIER_NUMERONIVEAU_HISTORIQUE, FichierNiveau, niveau,
                             &EnregistrementHistorique::Niveau);
}

void AppliquerMetaMatiereHistoriqueMatiere(uint32_t matiere, uint32_t metaMatiere)
{
    TableHistorique::ParcourirNumeros(
        Lignes([matiere](const EnregistrementHistorique &h) { return h.Matiere == matiere; }), [metaMatiere] {
            // A refused change is ignored and the remaining lines are still tried.
            ModifierMetaMatiereHistorique(metaMatiere);
            return false;
        });
}

void AppliquerNiveauHistoriqueClasse(uint32_t classe, uint32_t niveau)
{
    const std::vector<uint32_t> lignes = TableHistorique::NumerosCle(
        TableHistorique::IndexClasseAnnee, 1, [classe](EnregistrementHistorique &h) { h.Classe = classe; });
    TableHistorique::ParcourirNumeros(lignes, [niveau] {
        ModifierNiveauHistorique(niveau);
        return false;
    });
}

bool MetaMatiereAHistorique(uint32_t metaMatiere)
{
    // Stops at the first match.
    return ParcourirHistoriqueDeLaMetaMatiere(metaMatiere, ToutesAnnees, true, [] { return true; });
}
