#include "tables/KelFamilleGenerique.h"

#include "base/KelParametre.h"
#include "tables/KelCorrespondanceIdentifiants.h"
#include "tables/KelVersionFichierImporte.h"

namespace {

using Table = TableFamilleGenerique;
using E = EnregistrementFamilleGenerique;

constexpr size_t CapaciteNom = 50;
constexpr uint32_t TailleArgumentsCreationFamille = 56;
constexpr uint32_t TailleDisqueFamille = 64;
// The layouts of the merged files, by version.
constexpr uint32_t TailleFamilleV1 = 52, TailleFamilleV4 = 53, TailleFamilleV5 = 60;

// The family of that kind, name and teacher made current; its record number (0: none).
uint32_t ChercherFamille(uint8_t genre, std::string_view nom, uint32_t professeur)
{
    const bool trouve = Table::ChercherPar(Table::IndexUnique, [&](E &f) {
        f.Indicateur = 0;
        f.Genre = genre;
        EcrireChaineCourte(f.Nom, CapaciteNom, nom);
        f.Professeur = professeur;
    });
    return trouve ? Table::Numero() : 0;
}

// One record of the merged file in the current disk layout; its rank is
// the identifier of the layouts that carry none.
std::string EnregistrementCourant(std::string_view lu, uint32_t rang)
{
    const LecteurOctets r(lu);
    EcrivainOctets f(TailleDisqueFamille);
    if (VersionFichierImporteAnterieure(5, 0, 0, 0)) {
        const bool personnel = !VersionFichierImporteAnterieure(1, 1, 0, 3) ? r.U8A(TailleFamilleV4 - 1) != 0 : true;
        f.U32A(0, rang);
        f.U8A(5, r.U8A(0));
        f.OctetsA(6, r.OctetsA(1, CapaciteNom + 1));
        f.U32A(60, personnel ? ProfesseurDeLaBase : 0);
    } else if (VersionFichierImporteAnterieure(6, 0, 0, 0)) {
        f.U32A(0, r.U32A(0));
        f.U8A(5, r.U8A(4));
        f.OctetsA(6, r.OctetsA(5, CapaciteNom + 1));
        f.U32A(60, r.U32A(56));
    } else {
        f.OctetsA(0, lu);
    }
    return f.Prendre();
}

} // namespace

bool CreerFamilleGenerique(uint8_t genre, std::string_view nom, uint32_t professeur)
{
    E valeurs;
    Table::Vider(valeurs);
    valeurs.Indicateur = 0;
    valeurs.Genre = genre;
    EcrireChaineCourte(valeurs.Nom, CapaciteNom, nom.substr(0, CapaciteNom));
    valeurs.Professeur = professeur;
    EcrivainOctets a(TailleArgumentsCreationFamille);
    a.U8A(0, genre);
    a.ChaineCourteA(1, nom.substr(0, CapaciteNom), CapaciteNom);
    a.U32A(52, IdentifiantDeReference(FichierProfesseur, professeur));
    return Table::CommandeCreation(CM_CREER_FAMILLE_GENERIQUE, a.Prendre(), valeurs);
}

uint32_t TailleFamilleGeneriqueImportee()
{
    return TailleSelonVersionImportee({TailleFamilleV1, TailleFamilleV4, TailleFamilleV5, TailleDisqueFamille});
}

bool ImporterFamilleGeneriqueDepuisFlux(LecteurOctets &flux, uint32_t n, uint32_t professeur, bool personnel)
{
    const uint32_t taille = TailleFamilleGeneriqueImportee();
    if (!Table::Existe() || n > flux.Reste() / taille)
        return false;
    for (uint32_t rang = 1; rang <= n; ++rang) {
        const std::string disque = EnregistrementCourant(flux.Vue(taille), rang);
        const LecteurOctets f(disque);
        const uint32_t ancien = f.U32A(0);
        const uint8_t genre = f.U8A(5);
        const std::string nom = f.ChaineCourteA(6, CapaciteNom);
        uint32_t famille = 0;
        if (personnel) {
            famille = ChercherFamille(genre, nom, 0);
            if (famille == 0 && professeur != 0)
                famille = ChercherFamille(genre, nom, professeur);
        }
        if (famille == 0) {
            // The teacher's reference read as the table reads it (translated in merge mode).
            Table::DisqueVersMemoire(reinterpret_cast<const uint8_t *>(disque.data()), Table::Table(), 0,
                                     ConversionNouveau);
            const uint32_t proprietaire = personnel ? professeur : Table::Courant().Professeur;
            if (CreerFamilleGenerique(genre, nom, proprietaire))
                famille = Table::Numero();
        }
        // Only a family found or made takes the file's identifier: a refused
        // one leaves its stock comments without family rather than in
        // whatever family was current.
        if (personnel && famille != 0 && Table::AllerA(famille))
            AjouterCorrespondanceIdentifiant(FichierFamilleGenerique, ancien, Table::Courant().Identifiant);
    }
    return true;
}
