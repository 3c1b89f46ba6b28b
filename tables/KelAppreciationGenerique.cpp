/*
 * Makes stock comments, one at a time through the table's creation command or in bulk from a
 * merged file. The import rewrites each foreign record in the current 272-byte disk layout, lets
 * the table decode it so that references become record numbers, then passes the fields to the
 * ordinary creation function. The merged file's version must be known beforehand, since record
 * size and field offsets both depend on it.
 */
#include "tables/KelAppreciationGenerique.h"

#include "tables/KelVersionFichierImporte.h"

namespace {

using Table = TableAppreciationGenerique;
using E = EnregistrementAppreciationGenerique;

constexpr size_t CapaciteLibelle = 255;
constexpr uint32_t TailleArgumentsCreationAppreciationGenerique = 268;
constexpr uint32_t TailleDisqueAppreciationGenerique = 272;
// The layouts of the merged files, by version.
constexpr uint32_t TailleV1 = 260, TailleV4 = 264, TailleV5 = 268;

// One record of the merged file in the current disk layout.
std::string EnregistrementCourant(std::string_view lu, uint32_t identifiantProfesseur)
{
    const LecteurOctets r(lu);
    EcrivainOctets a(TailleDisqueAppreciationGenerique);
    if (VersionFichierImporteAnterieure(5, 0, 0, 0)) {
        const bool personnel = !VersionFichierImporteAnterieure(1, 1, 0, 3) ? r.U8A(TailleV1) != 0 : true;
        a.U32A(8, r.U32A(0));
        a.OctetsA(12, r.OctetsA(4, CapaciteLibelle + 1));
        a.U32A(268, personnel ? identifiantProfesseur : 0);
    } else if (VersionFichierImporteAnterieure(6, 0, 0, 0)) {
        a.U32A(8, r.U32A(4));
        a.OctetsA(12, r.OctetsA(8, CapaciteLibelle + 1));
        a.U32A(268, r.U32A(264));
    } else {
        a.OctetsA(0, lu);
        a.U8A(4, 0);
    }
    return a.Prendre();
}

} // namespace

bool CreerAppreciationGenerique(uint32_t famille, std::string_view texte, uint32_t professeur)
{
    E valeurs;
    Table::Vider(valeurs);
    valeurs.Indicateur = 0;
    valeurs.Famille = famille;
    EcrireChaineCourte(valeurs.Libelle, CapaciteLibelle, texte.substr(0, CapaciteLibelle));
    valeurs.Professeur = professeur;
    EcrivainOctets a(TailleArgumentsCreationAppreciationGenerique);
    // The command carries identifiers where the record in memory holds record numbers.
    a.U32A(4, IdentifiantDeReference(FichierFamilleGenerique, famille));
    a.ChaineCourteA(8, texte.substr(0, CapaciteLibelle), CapaciteLibelle);
    a.U32A(264, IdentifiantDeReference(FichierProfesseur, professeur));
    return Table::CommandeCreation(CM_CREER_APPRECIATION_GENERIQUE, a.Prendre(), valeurs);
}

uint32_t TailleAppreciationGeneriqueImportee()
{
    return TailleSelonVersionImportee({TailleV1, TailleV4, TailleV5, TailleDisqueAppreciationGenerique});
}

bool ImporterAppreciationGeneriqueDepuisFlux(LecteurOctets &flux, uint32_t n, uint32_t professeur, bool personnel)
{
    const uint32_t taille = TailleAppreciationGeneriqueImportee();
    // Dividing avoids an overflow of n * taille: with 700 bytes left and records of 272, the
    // quotient is 2, so n = 3 is refused before anything is read.
    if (!Table::Existe() || n > flux.Reste() / taille)
        return false;
    const uint32_t identifiantProfesseur = IdentifiantDeReference(FichierProfesseur, professeur);
    for (uint32_t i = 0; i < n; ++i) {
        const std::string disque = EnregistrementCourant(flux.Vue(taille), identifiantProfesseur);
        // The family and the teacher read as the table reads them
        // (translated in merge mode; unknown: 0).
        Table::DisqueVersMemoire(reinterpret_cast<const uint8_t *>(disque.data()), Table::Table(), 0,
                                 ConversionNouveau);
        // Copied, because a successful creation below makes its new record the current one.
        const E a = Table::Courant();
        // The result is ignored: a refused duplicate is skipped and the import goes on.
        CreerAppreciationGenerique(a.Famille, LireChaineCourte(a.Libelle, CapaciteLibelle),
                                   personnel ? professeur : a.Professeur);
    }
    return true;
}
