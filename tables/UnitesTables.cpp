#include "tables/UnitesTables.h"

#include "base/ToutesTables.h"
#include "tables/KelJourFerie.h"

void InscrireUnitesTables()
{
    for (const OperationsTable *unite : {&TableJourFerie::Operations()})
        InscrireTable(*unite);
}
