/*
 * Creates and modifies the absence and lateness reasons and fills their empty tables with default
 * ones. A creation command carries only the label, so the default fill works in two steps for each
 * row: create the reason, then complete a copy of the current record and send it as a full
 * modification. Both kinds share one creation template, which also announces a locally created
 * reason to a hook of the selection banks and leaves that reason current for the second step.
 */
#include "base/KelMotifAbsence.h"

#include "foundation/Octets.h"
#include "link/NetClient.h"

#include <algorithm>
#include <iterator>

CrochetsMotifsBase CrochetsMotifs;

void DescripteurMotifAbsence::CreerParDefaut() { CreerParDefautMotifAbsence(); }
void DescripteurMotifRetard::CreerParDefaut() { CreerParDefautMotifRetard(); }

namespace {

struct MotifParDefaut {
    const char *Code;
    const char *Libelle;
};

// The row order matters: the first five rows become health causes and the index picks the colour,
// so inserting a row shifts both. Only the label has a unique index, which is why the code RF can
// appear twice.
constexpr MotifParDefaut MotifsAbsence[] = {
    {"99", "INFIRMERIE"},
    {"MA", "MALADIE AVEC CERTIFICAT"},
    {"ML", "MALADIE SANS CERTIFICAT"},
    {"RM", "RDV MEDICAL EXTERIEUR"},
    {"VM", "VISITE MEDICALE"},
    {"CA", "CONVOCATION ADMINISTRATIV"},
    {"DI", "DIVERS"},
    {"ET", "EXCLUSION TEMPORAIRE"},
    {"TR", "PROBLEME DE TRANSPORT"},
    {"RF", "RAISON FAMILIALE"},
    {"RA", "RDV ASSISTANTE SOCIALE"},
    {"RC", "RDV COP"},
    {"RE", "REUNION (AUTRE)"},
    {"RD", "REUNION DELEGUES"},
    {"RF", "REUNION FSE"},
    {"SE", "SANS EXCUSES"},
    {"SS", "SORTIE SCOLAIRE OU PEDAGO"},
    {"ST", "STAGE EN ENTREPRISE"},
};

constexpr MotifParDefaut MotifsRetard[] = {
    {"CA", "CONVOCATION ADMINISTRATIVE"},
    {"DI", "DIVERS"},
    {"PR", "PROBLEME DE REVEIL"},
    {"TR", "PROBLEME DE TRANSPORT"},
    {"RF", "RAISONS FAMILIALES"},
    {"RA", "RDV ASSISTANTE SOCIALE"},
    {"RC", "RDV COP"},
    {"MS", "RDV MEDECIN SCOLAIRE"},
    {"RM", "RDV MEDICAL EXTERIEUR"},
    {"RE", "REUNION (AUTRE)"},
    {"RD", "REUNION DELEGUE"},
    {"RF", "REUNION FSE"},
    {"SE", "SANS EXCUSES"},
};

// The reasons whose pupil stays inside the school.
constexpr std::string_view MotifsDansEtablissement[] = {
    "REUNION FSE", "REUNION DELEGUES", "INFIRMERIE", "VISITE MEDICALE",
    "RDV ASSISTANTE SOCIALE", "CONVOCATION ADMINISTRATIV", "RDV COP",
};

// Returns false when the command is refused, for instance for a label that already exists in
// another case; the hook is then not called.
template <class Table>
bool CreerMotif(CodeCommande code, std::string_view libelle, const std::function<void(uint32_t)> &selection)
{
    typename Table::Enregistrement motif;
    Table::Vider(motif);
    // One byte of the array holds the length, so 29 bytes leave 28 characters and a longer label
    // is cut.
    EcrireChaineCourte(motif.Libelle, sizeof motif.Libelle - 1, libelle);
    const bool local = !ModificationsViaServeur();
    if (!Table::CommandeCreation(code, motif))
        return false;
    if (local && selection) {
        // The hook may move the current record, so the number is kept and the new reason made
        // current again; the default fill reads it through Courant right afterwards.
        const uint32_t nouveau = Table::Numero();
        selection(nouveau);
        Table::AllerA(nouveau);
    }
    return true;
}

} // namespace

bool CreerMotifAbsence(std::string_view libelle)
{
    return CreerMotif<TableMotifAbsence>(CM_CREER_MOTIFABSENCE, libelle,
                                         CrochetsMotifs.AjouterMotifAbsenceCriteresSelection);
}

bool CreerMotifRetard(std::string_view libelle)
{
    return CreerMotif<TableMotifRetard>(CM_CREER_MOTIFRETARD, libelle,
                                        CrochetsMotifs.AjouterMotifRetardCriteresSelection);
}

bool ModifierMotifAbsence(const EnregistrementMotifAbsence &motif)
{
    // The whole record is sent, so callers start from a copy of the current one and change what
    // they need; a field left unfilled would replace the stored value.
    return TableMotifAbsence::CommandeModificationComplete(CM_MODIFIER_MOTIFABSENCE, motif);
}

bool ModifierMotifRetard(const EnregistrementMotifRetard &motif)
{
    return TableMotifRetard::CommandeModificationComplete(CM_MODIFIER_MOTIFRETARD, motif);
}

void CreerParDefautMotifAbsence()
{
    // Returns before any command is issued, so a table that already holds a reason is left
    // untouched.
    if (!TableMotifAbsence::Existe() || TableMotifAbsence::Nombre() > 0)
        return;
    ExecuterCommande(CM_CREER_MOTIFABSENCE_PAR_DEFAUT, 0, {}, false, nullptr, 0, [] {
        for (size_t i = 0; i < std::size(MotifsAbsence); ++i) {
            const MotifParDefaut &d = MotifsAbsence[i];
            // A refused label skips its row only; the index still advances, so later rows keep
            // their colours.
            if (!CreerMotifAbsence(d.Libelle))
                continue;
            EnregistrementMotifAbsence motif = TableMotifAbsence::Courant();
            EcrireChaineCourte(motif.Code, sizeof motif.Code - 1, d.Code);
            // Twelve colours for 18 rows: the 13th, at index 12, takes the first colour again.
            motif.Couleur = CouleursMotifs[i % 12];
            motif.CauseSante = i < 5 ? 1 : 0;
            motif.Dispense = 0;
            motif.Recevable = std::string_view(d.Libelle) == "SANS EXCUSES" ? 0 : 1;
            // Compares whole labels, so the list must spell them exactly as the default rows do,
            // down to the shortened ADMINISTRATIV; a label not found counts as outside.
            motif.HorsEtablissement =
                std::find(std::begin(MotifsDansEtablissement), std::end(MotifsDansEtablissement),
                          std::string_view(d.Libelle)) == std::end(MotifsDansEtablissement)
                    ? 1
                    : 0;
            ModifierMotifAbsence(motif);
        }
        return true;
    });
}

void CreerParDefautMotifRetard()
{
    if (!TableMotifRetard::Existe() || TableMotifRetard::Nombre() > 0)
        return;
    ExecuterCommande(CM_CREER_MOTIFRETARD_PAR_DEFAUT, 0, {}, false, nullptr, 0, [] {
        for (size_t i = 0; i < std::size(MotifsRetard); ++i) {
            const MotifParDefaut &d = MotifsRetard[i];
            if (!CreerMotifRetard(d.Libelle))
                continue;
            // Lateness reasons have no flags, so only the code and the colour remain to be set.
            EnregistrementMotifRetard motif = TableMotifRetard::Courant();
            EcrireChaineCourte(motif.Code, sizeof motif.Code - 1, d.Code);
            motif.Couleur = CouleursMotifs[i % 12];
            ModifierMotifRetard(motif);
        }
        return true;
    });
}
