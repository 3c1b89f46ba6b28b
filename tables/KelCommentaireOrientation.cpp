/*
 * Creates, edits, deletes and reads the free-text comments attached to pupils. The writing calls
 * pack their arguments into fixed-size byte blocks and hand them, with a command code, to the
 * shared table template. Editing, deletion by command and reading work on the table's current
 * record, so the caller must position the table first.
 */
#include "tables/KelCommentaireOrientation.h"

#include "base/KelOrientationEleve.h"
#include "foundation/Octets.h"
#include "link/NetClient.h"

namespace {

using Table = TableCommentaireOrientation;
using E = EnregistrementCommentaireOrientation;

constexpr size_t CapaciteTexte = 255;
constexpr uint32_t TailleArgumentsCreationCommentaire = 260;

bool EleveExisteNumero(uint32_t eleve)
{
    // Number 0 means no pupil, so it is refused before any seek.
    TableIndexee eleves = TableDeLigne(FichierEleve);
    if (eleves == nullptr || eleve == 0)
        return false;
    // The seek below moves the pupil table's current record, which other code relies on; the guard
    // keeps that position.
    GardePositionLigne garde(FichierEleve);
    return AllerAEnregistrement(eleves, eleve).Reussi;
}

std::string ChampTexte(std::string_view texte)
{
    // One length byte plus 255 characters; longer text is cut, not refused.
    EcrivainOctets e(CapaciteTexte + 1);
    e.ChaineCourteA(0, texte.substr(0, CapaciteTexte), CapaciteTexte);
    return e.Prendre();
}

} // namespace

bool CreerCommentaireOrientation(std::string_view texte, uint32_t eleve)
{
    // Locally, a comment goes only to a pupil that exists.
    if (!ModificationsViaServeur() && !EleveExisteNumero(eleve))
        return false;
    E valeurs;
    Table::Vider(valeurs);
    EcrireChaineCourte(valeurs.Texte, CapaciteTexte, texte.substr(0, CapaciteTexte));
    valeurs.Eleve = eleve;
    EcrivainOctets a(TailleArgumentsCreationCommentaire);
    a.ChaineCourteA(0, texte.substr(0, CapaciteTexte), CapaciteTexte);
    // The pupil travels as an identifier, not as the local record number: record 1 holding pupil
    // 61 is sent as 61.
    a.U32A(256, IdentifiantDeReference(FichierEleve, eleve));
    return Table::CommandeCreation(CM_CREER_COMMENTAIREORIENTATION, a.Prendre(), valeurs);
}

bool ModifierLibelleCommentaireOrientation(std::string_view texte)
{
    return Table::CommandeModification(CM_MODIFIER_LIBELLE_COMMENTAIREORIENTATION, ChampTexte(texte), [&](E &c) {
        EcrireChaineCourte(c.Texte, CapaciteTexte, texte.substr(0, CapaciteTexte));
        return true;
    });
}

bool SupprimerCommentaireOrientation() { return Table::CommandeSuppression(CM_SUPPRIMER_COMMENTAIREORIENTATION); }

bool SupprimerCommentaireOrientationParNumero(uint32_t numero)
{
    Table::GardePosition garde;
    if (!Table::AllerA(numero))
        return false;
    SupprimerCommentaireOrientation();
    return true;
}

std::string CommentaireOrientationTexte()
{
    if (!Table::Existe() || Table::Numero() == 0)
        return {};
    const std::string texte = LireChaineCourte(Table::Courant().Texte, CapaciteTexte);
    std::string ligne;
    ligne.reserve(texte.size());
    for (size_t i = 0; i < texte.size(); ++i) {
        // Only a full CR LF pair becomes a blank: "a\r\nb\rc" gives "a b\rc". The bound check lets
        // a final lone CR through unchanged.
        if (texte[i] == '\r' && i + 1 < texte.size() && texte[i + 1] == '\n') {
            ligne += ' ';
            ++i;
        } else {
            ligne += texte[i];
        }
    }
    return ligne;
}

void DescripteurCommentaireOrientation::Inscrire()
{
    CrochetsOrientationEleve.SupprimerCommentaireOrientationParNumero = [](uint32_t commentaire) {
        SupprimerCommentaireOrientationParNumero(commentaire);
    };
}
