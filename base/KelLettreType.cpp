/*
 * Fills letter-template records and submits them for creation, one at a time or as the built-in
 * set. The set runs inside a single command whose body calls CreerLettreType for each row of a
 * constant table.
 */
#include "base/KelLettreType.h"

#include "foundation/Octets.h"

void DescripteurLettreType::CreerParDefaut() { CreerParDefautLettreType(); }

bool CreerLettreType(std::string_view titre, uint8_t categorie, int32_t lettreSuivante, uint32_t delai,
                     std::string_view nomFichier, TDateTime date, bool fichierPresent, bool modifiable)
{
    EnregistrementLettreType lettre;
    // Comes before the fields are set, as the record has no initial value of its own.
    TableLettreType::Vider(lettre);
    EcrireChaineCourte(lettre.Titre, sizeof lettre.Titre - 1, titre);
    lettre.Categorie = categorie;
    lettre.LettreSuivante = lettreSuivante;
    lettre.Delai = delai;
    EcrireChaineCourte(lettre.NomFichier, sizeof lettre.NomFichier - 1, nomFichier);
    lettre.Date = date;
    lettre.FichierPresent = fichierPresent ? 1 : 0;
    lettre.Modifiable = modifiable ? 1 : 0;
    return TableLettreType::CommandeCreation(CM_CREER_LETTRETYPE, lettre);
}

void CreerParDefautLettreType()
{
    struct Modele {
        uint8_t Categorie;
        const char *Fichier;
        const char *Titre;
    };
    // Row order decides record order: in an empty table "Bl\xE2me" becomes record 10. Accented
    // letters are single bytes, and a literal is split where the next letter is a hexadecimal
    // digit: unsplit, "\xE9" followed by "f" would be read as one longer escape.
    static constexpr Modele Modeles[] = {
        {1, "ABS_ENV.COU", "1er envoi-Absence"},
        {1, "ABS_RAP1.COU", "1er rappel-Absence"},
        {1, "ABS_RAP2.COU", "2eme rappel-Absence"},
        {2, "RET_ENV.COU", "1er envoi-Retard"},
        {3, "DEV_SUP.COU", "Devoir supl"},
        {3, "EXC_COUR.COU", "Exclusion_cours"},
        {3, "RETENUE.COU", "Retenue"},
        {3, "TIG.COU", "TIG"},
        {4, "AVERTIS.COU", "Avertissement"},
        {4, "BLAME.COU", "Bl\xE2me"},
        {4, "EXC_DEF.COU", "Exclusion d\xE9" "finitive"},
        {4, "EXC_TEMP.COU", "Exclusion temporaire"},
        {5, "CERTIF_1.COU", "Certif_scolarit\xE9 (1)"},
        {5, "CERTI_2.COU", "Certif_scolarit\xE9 (2)"},
        {5, "DECHARGE.COU", "D\xE9" "charge"},
        {7, "INTERNET.COU", "site internet"},
        {6, "MDP_PROF.COU", "Mot de passe"},
    };
    ExecuterCommande(CM_CREER_LETTRESTYPE_PAR_DEFAUT, 0, {}, false, nullptr, 0, [] {
        // Each result is ignored, so a refused title does not stop the rows after it.
        for (const Modele &m : Modeles)
            CreerLettreType(m.Titre, m.Categorie, 0, 0, m.Fichier, 0, true, false);
        return true;
    });
}
