#include "tables/UnitesTables.h"

#include "base/ToutesTables.h"
#include "tables/KelColon.h"
#include "tables/KelInternetEnumere.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelInternetListeReponse.h"
#include "tables/KelInternetRelationClasseInfosDiverses.h"
#include "tables/KelInternetRelationGroupeInfosDiverses.h"
#include "tables/KelInternetReponseQuestionnaire.h"
#include "tables/KelJourFerie.h"
#include "tables/KelPublicationSurInternet.h"
#include "tables/KelTexte.h"

void InscrireUnitesTables()
{
    for (const OperationsTable *unite : {&TableJourFerie::Operations()})
        InscrireTable(*unite);
    for (const OperationsTable *unite :
         {&TableTexte::Operations(), &TableInternetEnumere::Operations(),
          &TableInternetInformationsDiverses::Operations(), &TableInternetListeReponse::Operations(),
          &TableInternetReponseQuestionnaire::Operations(), &TableInternetRelationClasseInfosDiverses::Operations(),
          &TableInternetRelationGroupeInfosDiverses::Operations(), &TablePublicationSurInternet::Operations()})
        InscrireTable(*unite);
    InscrireColonnesListes();
}
