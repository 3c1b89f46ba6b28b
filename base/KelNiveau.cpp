/*
 * Creates school levels, by default or one at a time, finds them by name and turns a level digit
 * into its translated label.
 */
#include "base/KelNiveau.h"

#include "base/SelectionBase.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"

void DescripteurNiveau::CreerParDefaut() { CreerParDefautNiveau(); }

void CreerParDefautNiveau()
{
    GardeCreationDefauts defauts;
    ExecuterCommande(CM_CREER_NIVEAUX_PAR_DEFAUT, 0, {}, false, nullptr, 0, [] {
        // These levels are created as not modifiable, and the result of each creation is ignored,
        // so one refusal does not stop the rest.
        for (const char *nom : {"", "6EME", "5EME", "4EME", "3EME", "2NDE", "1ERE", "TERMINALE"})
            CreerNiveau(nom, false);
        return true;
    });
}

bool CreerNiveau(std::string_view nom, bool modifiable)
{
    EnregistrementNiveau niveau;
    TableNiveau::Vider(niveau);
    EcrireChaineCourte(niveau.Nom, sizeof niveau.Nom - 1, nom);
    niveau.Modifiable = modifiable ? 1 : 0;
    const bool cree = TableNiveau::CommandeCreation(CM_CREER_NIVEAU, niveau);
    // Keeps the new level current for the caller while the default selections are refilled, which
    // happens even after a refused creation.
    TableNiveau::GardePosition garde;
    RemplirSelectionsParDefaut();
    return cree;
}

bool ChercherNiveauParNom(std::string_view nom)
{
    // The name is written into a key record the same way as at creation, so both are cut to the
    // same length.
    return TableNiveau::ChercherPar(TableNiveau::IndexNom, [&](EnregistrementNiveau &niveau) {
        EcrireChaineCourte(niveau.Nom, sizeof niveau.Nom - 1, nom);
    });
}

std::string LibelleNiveauDeChiffre(std::string_view texte)
{
    if (texte == "6")
        return Traduire("KelNiveau6EME");
    if (texte == "5")
        return Traduire("KelNiveau5EME");
    if (texte == "4")
        return Traduire("KelNiveau4EME");
    if (texte == "3")
        return Traduire("KelNiveau3EME");
    if (texte == "2")
        return Traduire("KelNiveau2NDE");
    if (texte == "1")
        return Traduire("KelNiveau1ERE");
    if (texte == "T")
        return Traduire("KelNiveauTERMINALE");
    // Other text comes back unchanged, including a lower-case t.
    return std::string(texte);
}
