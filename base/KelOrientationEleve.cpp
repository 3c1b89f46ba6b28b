/*
 * Creates, changes, deletes, finds and walks orientation entries by filling a record or a key and
 * handing it to the generic table. Changing and deleting act on the table's current entry, so a
 * creation or a search must come first. Deletion also reaches the comments' unit through the
 * CrochetsOrientationEleve hook. The last two functions turn an opinion value into translated
 * text.
 */
#include "base/KelOrientationEleve.h"

#include "base/KelRelationClasseEleve.h"
#include "foundation/Traduc.h"

CrochetsOrientationEleveBase CrochetsOrientationEleve;

namespace {

using Table = TableOrientationEleve;
using E = EnregistrementOrientationEleve;

constexpr size_t OffsetSaisieWeb = 9;

} // namespace

bool CreerOrientationEleve(uint32_t eleve, uint8_t etape, uint32_t rang, bool saisieWeb)
{
    GardePositionLigne garde(FichierEleve);
    if (!EleveExiste(eleve))
        return false;
    E orientation;
    Table::Vider(orientation);
    orientation.Genre = 0;
    orientation.Eleve = eleve;
    orientation.Etape = etape;
    orientation.Rang = rang;
    orientation.SaisieWeb = saisieWeb ? 1 : 0;
    std::string arguments =
        ArgumentsDeCreation(Table::Description, reinterpret_cast<const uint8_t *>(&orientation));
    // ArgumentsCreation copies only pupil, rank and step, so byte 9 has to be set by hand or the
    // web flag would not travel with the command.
    arguments[OffsetSaisieWeb] = saisieWeb ? 1 : 0;
    return Table::CommandeCreation(CM_CREER_ORIENTATIONELEVE, arguments, orientation);
}

bool ModifierOrientationEleve(const EnregistrementOrientationEleve &orientation)
{
    return Table::CommandeModificationComplete(CM_MODIFIER_ORIENTATIONELEVE, orientation);
}

bool SupprimerOrientationEleve(bool avecCommentaire)
{
    // Number 0 means no current entry, so there is no record whose comment could be read below.
    if (!Table::Existe() || Table::Numero() == 0)
        return false;
    // The comment is noted first and deleted once the entry is gone: a
    // refused deletion keeps both.
    const uint32_t commentaire = Table::Courant().Commentaire;
    if (!Table::CommandeSuppression(CM_SUPPRIMER_ORIENTATIONELEVE))
        return false;
    // The result depends on the entry alone: with no comment, or no hook installed, the deletion
    // still answers true.
    if (avecCommentaire && commentaire != 0 && CrochetsOrientationEleve.SupprimerCommentaireOrientationParNumero)
        CrochetsOrientationEleve.SupprimerCommentaireOrientationParNumero(commentaire);
    return true;
}

bool ChercherOrientationEleve(uint32_t eleve, uint32_t rang, uint8_t etape)
{
    if (!Table::Existe())
        return false;
    // All four parts of the index key are set. The parameters here run rank then step, the reverse
    // of CreerOrientationEleve.
    if (Table::ChercherPar(Table::IndexEleveEtapeRang, [&](E &o) {
            o.Genre = 0;
            o.Eleve = eleve;
            o.Etape = etape;
            o.Rang = rang;
        }))
        return true;
    AllerAEnregistrement(Table::Table(), 0);
    return false;
}

bool ParcourirOrientationsEleve(uint32_t eleve, const RappelParcours &rappel)
{
    if (eleve == 0)
        return false;
    // Only the first 2 key parts, kind and pupil, are matched; step and rank stay free and give
    // the order.
    return Table::ParcourirNumeros(Table::NumerosCle(Table::IndexEleveEtapeRang, 2, [eleve](E &o) { o.Eleve = eleve; }),
                                   rappel);
}

void LibelleCourtAvisOrientation(uint8_t avis, std::string &texte)
{
    switch (avis) {
    case AvisAucun:
        texte.clear();
        break;
    case AvisFavorable:
        texte = Traduire("KelOrientationEleveFav");
        break;
    case AvisReserve:
        texte = Traduire("KelOrientationEleveRes");
        break;
    case AvisDefavorable:
        texte = Traduire("KelOrientationEleveDef");
        break;
    default:
        break;
    }
}

void LibelleAvisOrientation(uint8_t avis, std::string &texte)
{
    switch (avis) {
    case AvisAucun:
        texte = Traduire("KelOrientationEleveAucun");
        break;
    case AvisFavorable:
        texte = Traduire("KelOrientationEleveFavorable");
        break;
    case AvisReserve:
        texte = Traduire("KelOrientationEleveReserve");
        break;
    case AvisDefavorable:
        texte = Traduire("KelOrientationEleveDefavorable");
        break;
    default:
        break;
    }
}
