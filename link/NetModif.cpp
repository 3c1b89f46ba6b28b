/*
 * Applies the main server's modification orders to the local tables and passes local changes on to
 * registered callbacks. A payload is checked and unpacked into an order, which finds its table by
 * registry number and its record by byte position. The record goes from the entry's disk buffer
 * through its converter into the table's current record, which is then inserted, modified or
 * deleted. The table finally returns to the record that was current, so code walking it keeps its
 * place.
 */
#include "link/NetModif.h"

#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "foundation/Octets.h"
#include "foundation/TableInd.h"
#include "foundation/Traduc.h"
#include "link/NetFile.h"

#include <algorithm>
#include <cstring>
#include <string>

bool BaseChargee = false;
bool NotificationsSuspendues = false;
Crochet<void()> CrochetApresOrdre{"CrochetApresOrdre"};

namespace {

void SignalerOrdreRefuse()
{
    DemandeMessage demande;
    demande.Texte = Traduire("netmodifP") + " " + Traduire("netmodifd");
    demande.Genre = GenreInformation;
    demande.DelaiMs = 15000;
    EnvoyerMessage(demande);
}

void JournaliserOrdre(const char *cle, const OrdreModification &ordre)
{
    Journaliser(Traduire(cle) + " (" + Traduire("netmodifOrdreGenre") + " " + std::to_string(ordre.Genre) + ", " +
                Traduire("netmodifOrdreFichier") + " " + std::to_string(ordre.NumeroRegistre) + ", " +
                Traduire("netmodifOrdrePosition") + " " + std::to_string(ordre.Position) + ")");
}

} // namespace

void TraiterOrdreModification(const uint8_t *donnees, uint32_t longueur)
{
    OrdreModification ordre;
    if (donnees == nullptr || longueur < TailleEnteteOrdre) {
        Journaliser(Traduire("netmodifOrdreTropCourt") + " (" + std::to_string(longueur) + ")");
        return;
    }
    ordre.Genre = donnees[0];
    ordre.NumeroRegistre = LireU32LE(donnees + 1);
    ordre.Position = LireU32LE(donnees + 5);
    ordre.Longueur = longueur - TailleEnteteOrdre;
    // The header is decoded before this check so that the journal line can name the order. The
    // limit is the size of the array that the copy below fills.
    if (ordre.Longueur > TailleMaximaleEnregistrementOrdre) {
        JournaliserOrdre("netmodifOrdreTropLong", ordre);
        return;
    }
    if (ElementRegistre(ordre.NumeroRegistre) == nullptr) {
        // Until a base is loaded, an unknown registry number is passed over without a journal
        // line.
        if (BaseChargee)
            JournaliserOrdre("netmodifOrdreFichierInconnu", ordre);
        return;
    }
    if (ordre.Genre > GenreOrdreSuppression) {
        JournaliserOrdre("netmodifOrdreGenreInconnu", ordre);
        return;
    }
    std::memcpy(ordre.Enregistrement, donnees + TailleEnteteOrdre, ordre.Longueur);
    AppliquerModificationDistante(ordre);
    // The answer of the call above is not used, so the hook also runs when the order's record was
    // absent.
    if (CrochetApresOrdre)
        CrochetApresOrdre();
}

bool AppliquerModificationDistante(const OrdreModification &ordre)
{
    if (!BaseChargee)
        return false;
    ElementRegistreFichiers *element = ElementRegistre(ordre.NumeroRegistre);
    if (element == nullptr || element->Table() == nullptr)
        return false;
    const uint32_t taille = element->TailleEnregistrementDisque;
    // Libres holds ranks, not byte positions: position 36 with records of 12 bytes gives 3.
    const uint32_t index = ordre.Position / taille;
    if (ordre.Genre != GenreOrdreSuppression) {
        // The record part is zero-padded to the disk record size.
        const uint32_t copie = std::min(taille, TailleMaximaleEnregistrementOrdre);
        // Clearing first leaves zeros after the copied part when a disk record is longer than 2048
        // bytes. A deletion leaves the buffer as it was, so its callbacks must not take these
        // bytes for the deleted record.
        std::memset(element->TamponDisque, 0, taille);
        std::memcpy(element->TamponDisque, ordre.Enregistrement, copie);
    }
    TableIndexee table = element->Table();
    // Must be read before the search by position, which makes the record it finds the current one.
    const uint32_t courant = NumeroEnregistrementCourant(table);
    bool pris = true;
    if ((ordre.Genre == GenreOrdreModification || ordre.Genre == GenreOrdreSuppression) &&
        !element->ChercherParPosition(ordre.Position))
        pris = false;
    if (pris && ordre.Genre <= GenreOrdreSuppression) {
        if (element->AvantOrdre)
            element->AvantOrdre(element->TamponDisque, element->EmplacementTable, ordre.Position, ordre.Genre);
        // A refusal by the converter shows a message, one by the table writes a journal line, and
        // neither sets Modifie.
        switch (ordre.Genre) {
        case GenreOrdreCreation:
            RetirerDeEnsemble(index, element->Libres);
            if (!element->DisqueVersMemoire(element->TamponDisque, table, ordre.Position, ordre.Genre))
                SignalerOrdreRefuse();
            else if (InsererEnregistrement(table))
                element->Modifie = true;
            else
                JournaliserOrdre("netmodifOrdreRefuseParTable", ordre);
            break;
        case GenreOrdreModification:
            if (!element->DisqueVersMemoire(element->TamponDisque, table, ordre.Position, ordre.Genre))
                SignalerOrdreRefuse();
            else if (ModifierEnregistrement(table))
                element->Modifie = true;
            else
                JournaliserOrdre("netmodifOrdreRefuseParTable", ordre);
            break;
        case GenreOrdreSuppression:
            AjouterAEnsemble(index, element->Libres);
            // The converter is told of the deletion, but its answer does not stop it.
            element->DisqueVersMemoire(element->TamponDisque, table, ordre.Position, ordre.Genre);
            element->Modifie = true;
            SupprimerEnregistrement(table);
            break;
        }
        if (element->ApresOrdre)
            element->ApresOrdre(element->TamponDisque, element->EmplacementTable, ordre.Position, ordre.Genre);
    }
    // Loads the record again, so a change made to it shows in the current fields. If it was the
    // one deleted, no record is current.
    AllerAEnregistrement(table, courant);
    return pris;
}

void NotifierModificationFichier(uint8_t genre, uint32_t numeroRegistre, uint32_t valeur)
{
    if (NotificationsSuspendues)
        return;
    ElementRegistreFichiers *element = ElementRegistre(numeroRegistre);
    if (element == nullptr)
        return;
    if (element->Rappel1)
        element->Rappel1(genre, numeroRegistre, valeur);
    if (element->Rappel2)
        element->Rappel2(genre, numeroRegistre, valeur);
}

// A local change may touch state kept beside the tables (the parameters of
// the base): what was computed before it is stale.
void DebutModificationLocale(bool) { AvancerGenerationDonnees(); }
// Moves on a second time because something computed during the change carries the generation set
// at its start and is stale too.
void FinModificationLocale(bool) { AvancerGenerationDonnees(); }
