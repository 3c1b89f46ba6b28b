/*
 * Keeps one process-wide list of privileged addresses, loaded from a text file and saved back to
 * it. Loading replaces the table, and may import a list found in the working directory, which it
 * then saves through the same path as any other change. Lookups read only the table in memory, so
 * a change counts at once, even before it is saved.
 */
#include "http/settings/KelHttpAdressesPrivilegiees.h"

#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "foundation/Utilitaires.h"

#include <filesystem>

const char NomFichierAdressesPrivilegiees[] = "AdressesPrivilegiees.txt";
Crochet<void()> SurAdressesPrivilegieesModifiees{"SurAdressesPrivilegieesModifiees"};

namespace {

constexpr int NombrePartiesAdresse = 4;
constexpr int ValeurMaxPartieAdresse = 255;
constexpr size_t ChiffresMaxPartieAdresse = 3;

// The file name is appended as is, so a directory passed in must end with its separator.
std::string Dossier(const std::string &repertoire) { return repertoire.empty() ? RepertoireApplication() : repertoire; }

bool MemeFichier(const std::string &a, const std::string &b)
{
    // With an error code, a path that cannot be examined gives false instead of an exception.
    std::error_code e;
    return std::filesystem::equivalent(a, b, e);
}

} // namespace

TListeAdresses &TableAdressesPrivilegiees()
{
    static TListeAdresses table;
    return table;
}

void ChargerAdressesPrivilegiees(const std::string &repertoire)
{
    const std::string fichier = Dossier(repertoire) + NomFichierAdressesPrivilegiees;
    std::string texte;
    if (LireFichier(fichier, texte)) {
        TableAdressesPrivilegiees().Charger(texte);
        return;
    }
    // Emptied first, so that a failed read does not leave the addresses of an earlier load in
    // force.
    TableAdressesPrivilegiees().Vider();
    // The list that older versions kept in the working directory.
    const std::string ancien = NomFichierAdressesPrivilegiees;
    // A file that exists but could not be read is not taken for a missing one, so the import never
    // overwrites it.
    if (!std::filesystem::exists(fichier) && std::filesystem::exists(ancien) && !MemeFichier(ancien, fichier) &&
        LireFichier(ancien, texte)) {
        TableAdressesPrivilegiees().Charger(texte);
        // Once saved, the file is found by the next load and the import does not recur; if saving
        // fails, the list still serves from memory.
        if (SauverAdressesPrivilegiees(repertoire))
            Journaliser("Adresses privil\xE9gi\xE9" "es reprises du dossier de travail dans " + fichier);
    }
}

bool SauverAdressesPrivilegiees(const std::string &repertoire)
{
    const std::string fichier = Dossier(repertoire) + NomFichierAdressesPrivilegiees;
    // Called before the write and whatever its outcome, as the table in memory has already
    // changed.
    if (SurAdressesPrivilegieesModifiees)
        SurAdressesPrivilegieesModifiees();
    if (EcrireFichierSur(fichier, TableAdressesPrivilegiees().Texte()))
        return true;
    Journaliser("Adresses privil\xE9gi\xE9" "es : \xE9" "criture impossible de " + fichier);
    return false;
}

bool AdresseEstPrivilegiee(std::string_view adressePair) { return TableAdressesPrivilegiees().Contient(adressePair); }

bool AdresseIPValide(std::string_view texte)
{
    for (int partie = 0; partie < NombrePartiesAdresse; ++partie) {
        const size_t point = texte.find('.');
        const std::string_view chiffres = texte.substr(0, point);
        // Three digits at most also bounds the value at 999, so the sum below cannot overflow.
        if (chiffres.empty() || chiffres.size() > ChiffresMaxPartieAdresse)
            return false;
        int valeur = 0;
        for (char c : chiffres) {
            if (c < '0' || c > '9')
                return false;
            valeur = valeur * 10 + (c - '0');
        }
        if (valeur > ValeurMaxPartieAdresse)
            return false;
        const bool derniere = partie == NombrePartiesAdresse - 1;
        // A dot must follow each part but the last: "10.0.0" fails at its third part, which has
        // none, and "10.0.0.1." at its fourth, which has one.
        if (derniere != (point == std::string_view::npos))
            return false;
        if (!derniere)
            texte.remove_prefix(point + 1);
    }
    return true;
}
