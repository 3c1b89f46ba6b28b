/*
 * Turns subject labels into family names through a table of correspondences.
 * NormaliserCleCorrespondance reduces a label to a key, ChercherCorrespondanceMetaMatiere makes
 * the row with that key current, and AffecterMetaMatiereParCorrespondance reads the family name
 * from that row. Rows come from the default families first, then from a dBase file, all through
 * CreerCorrespondanceMetaMatiere. The tables share one current row each, so a step that may move
 * it is followed by a return to a saved number.
 */
#include "base/KelCorrespondanceMetaMatiere.h"

#include "base/KelMatiere.h"
#include "base/KelMetaMatiere.h"
#include "foundation/DBase.h"
#include "foundation/Octets.h"
#include "foundation/Utilitaires.h"

#include <filesystem>
#include <system_error>

void DescripteurCorrespondanceMetaMatiere::CreerParDefaut() { CreerParDefautCorrespondanceMetaMatiere(); }

namespace {

// Same capacity as the string[30] key and family name, so a cut key can equal a stored one.
constexpr size_t LongueurCle = 30;

bool CommencePar(std::string_view texte, std::initializer_list<std::string_view> debuts)
{
    for (std::string_view debut : debuts)
        if (texte.substr(0, debut.size()) == debut)
            return true;
    return false;
}

bool Contient(std::string_view texte, std::initializer_list<std::string_view> parties)
{
    for (std::string_view partie : parties)
        if (texte.find(partie) != std::string_view::npos)
            return true;
    return false;
}

} // namespace

void CreerParDefautCorrespondanceMetaMatiere()
{
    // Linked to a main server, this sends one command without arguments and makes no row here; the
    // lambda is the local work.
    ExecuterCommande(CM_CREER_CORRESPONDANCEMETAMATIERE_PAR_DEFAUT, 0, {}, false, nullptr, 0, [] {
        // The defaults come before the import, so they win: "latin" from the file is refused once
        // "LATIN" exists.
        for (const LigneMetaMatiereParDefaut &d : MetaMatieresParDefaut)
            CreerCorrespondanceMetaMatiere(d.Nom, d.Nom, d.Libelle);
        ImporterMatieresDBase(RepertoireApplication() + FichierMatieresDBase);
        return true;
    });
}

bool CreerCorrespondanceMetaMatiere(std::string_view cle, std::string_view nomFamille,
                                    std::string_view libelleFamille)
{
    EnregistrementCorrespondanceMetaMatiere ligne;
    // The three strings (31 + 31 + 51 = 113 bytes) are the command's argument; clearing first
    // leaves zeros after short texts.
    TableCorrespondanceMetaMatiere::Vider(ligne);
    EcrireChaineCourte(ligne.Cle, sizeof ligne.Cle - 1, cle);
    EcrireChaineCourte(ligne.NomFamille, sizeof ligne.NomFamille - 1, nomFamille);
    EcrireChaineCourte(ligne.LibelleFamille, sizeof ligne.LibelleFamille - 1, libelleFamille);
    return TableCorrespondanceMetaMatiere::CommandeCreation(CM_CREER_CORRESPONDANCEMETAMATIERE, ligne);
}

void ImporterMatieresDBase(const std::string &chemin)
{
    // With an error code, a failed test of the path gives false instead of an exception.
    std::error_code erreur;
    if (!std::filesystem::is_regular_file(chemin, erreur))
        return;
    ParcourirFichierDBase(chemin, [](FichierDBase &fichier) {
        std::string cle, famille;
        LireChampDBaseTexte(fichier, "MAT", cle);
        LireChampDBaseTexte(fichier, "COURT", famille);
        // Without the minimum, resize would lengthen a short text with null characters.
        cle.resize(std::min(cle.size(), LongueurCle));
        famille.resize(std::min(famille.size(), LongueurCle));
        if (!famille.empty())
            CreerCorrespondanceMetaMatiere(cle, famille, "");
        return false;
    });
}

std::string NormaliserCleCorrespondance(std::string_view texte)
{
    std::string cle(texte);
    size_t debut = 0;
    // The cast matters where char is signed: an accented letter such as 0xE7 would be negative and
    // removed as a blank.
    while (debut < cle.size() && static_cast<uint8_t>(cle[debut]) <= ' ')
        ++debut;
    cle.erase(0, debut);
    // Cut after the blanks go, so they use up none of the 30 characters; "LV2" beyond the cut is
    // not seen.
    cle.resize(std::min(cle.size(), LongueurCle));
    // The first match wins: "Mathematiques LV1" ends as MATHEMATIQUES. The literals are split
    // because "\xE7a" would read the "a" as another hexadecimal digit.
    if (CommencePar(cle, {"FRANCAIS", "Fran\xE7" "ais", "Francais", "fran\xE7" "ais", "francais"}))
        return "FRANCAIS";
    if (CommencePar(cle, {"MATH", "Math", "math"}))
        return "MATHEMATIQUES";
    if (Contient(cle, {"LV1", "lv1"}))
        return "LV1";
    if (Contient(cle, {"LV2", "lv2"}))
        return "LV2";
    if (Contient(cle, {"LV3", "lv3"}))
        return "LV3";
    if (Contient(cle, {"chimie", "CHIMIE"}))
        return "PHYSIQUE-CHIMIE";
    if (Contient(cle, {"techno", "TECHNO"}))
        return "TECHNOLOGIE";
    return cle;
}

bool ChercherCorrespondanceMetaMatiere(std::string_view cle)
{
    const std::string normalisee = NormaliserCleCorrespondance(cle);
    return TableCorrespondanceMetaMatiere::ChercherPar(
        TableCorrespondanceMetaMatiere::IndexCle, [&](EnregistrementCorrespondanceMetaMatiere &ligne) {
            EcrireChaineCourte(ligne.Cle, sizeof ligne.Cle - 1, normalisee);
        });
}

void AffecterMetaMatiereParCorrespondance(uint32_t couleur)
{
    if (!TableMatiere::Existe() || TableMatiere::Numero() == 0 || !TableMetaMatiere::Existe())
        return;
    TableMetaMatiere::GardePosition gardeFamille;
    TableCorrespondanceMetaMatiere::GardePosition gardeCorrespondance;
    const uint32_t matiere = TableMatiere::Numero();
    const std::string libelle = LireChaineCourte(TableMatiere::Courant().Libelle, LongueurCle);
    const std::string nom = ChercherCorrespondanceMetaMatiere(libelle)
                                ? LireChaineCourte(TableCorrespondanceMetaMatiere::Courant().NomFamille, LongueurCle)
                                : libelle;
    if (!ChercherMetaMatiereParNom(nom) && !CreerMetaMatiere(nom, "", true))
        return;
    EnregistrementMetaMatiere famille = TableMetaMatiere::Courant();
    const uint32_t numeroFamille = TableMetaMatiere::Numero();
    famille.Couleur = couleur;
    ModifierMetaMatiere(famille);
    // Both tables are put back on their rows, since changing the family may have moved them.
    if (TableMatiere::AllerA(matiere) && TableMetaMatiere::AllerA(numeroFamille))
        AffecterMetaMatiereMatiere(numeroFamille);
    // Must follow the assignment: until then a family just created is used by nothing.
    SupprimerMetaMatieresInutilisees();
    TableMatiere::AllerA(matiere);
}
