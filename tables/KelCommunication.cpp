#include "tables/KelCommunication.h"

#include "foundation/Octets.h"
#include "foundation/Utilitaires.h"
#include "tables/KelEleve.h"

#include <limits>

bool ParcourirCommunicationsDeLEleve(const RappelParcours &rappel, bool lettresSeulement)
{
    using Table = TableCommunication;
    const uint32_t eleve = TableEleve::Numero();
    if (eleve == 0)
        return false;
    // In the order of the index, the communications with a letter sent
    // follow those without: starting from the first letter keeps to them.
    return Table::ParcourirCle(Table::IndexEleveCourrierDate, 1,
                               [&](EnregistrementCommunication &c) {
                                   c.Eleve = eleve;
                                   c.CourrierEnvoye = lettresSeulement ? 1 : 0;
                                   c.DateCommunication = std::numeric_limits<TDateTime>::lowest();
                               },
                               rappel);
}

std::string CommunicationCommentaireSurUneLigne()
{
    if (TableCommunication::Numero() == 0)
        return std::string();
    const EnregistrementCommunication &c = TableCommunication::Courant();
    return TexteSurUneLigne(LireChaineCourte(c.Commentaire, sizeof c.Commentaire - 1));
}
