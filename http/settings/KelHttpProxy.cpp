/*
 * Loads the list of proxy addresses into one process-wide table and answers whether an address is
 * suspect.
 */
#include "http/settings/KelHttpProxy.h"

#include "foundation/Fichiers.h"
#include "foundation/Utilitaires.h"
#include "http/settings/KelParametreServeurHTTP.h"

const char NomFichierListeProxy[] = "listedeproxy.txt";

TListeAdresses &TableProxy()
{
    static TListeAdresses table;
    return table;
}

void ChargerListeProxy(const std::string &repertoire)
{
    std::string texte;
    const std::string dossier = repertoire.empty() ? RepertoireApplication() : repertoire;
    if (LireFichier(dossier + NomFichierListeProxy, texte))
        TableProxy().Charger(texte);
    else
        TableProxy().Vider();
}

bool AdresseEstProxySuspect(std::string_view adressePair)
{
    // The setting is read at each call, so switching it takes effect without reloading the list.
    return ParametresServeurHTTP().LireBooleen("QuarantaineProxySuspect") && TableProxy().Contient(adressePair);
}
