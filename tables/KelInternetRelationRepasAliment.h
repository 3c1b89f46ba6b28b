// The foods of each published meal: side A the meal (KelInternetRepas),
// side B the food (KelInternetAliment).
#pragma once

#include "tables/RelationDeuxCotes.h"

using TableInternetRelationRepasAliment =
    EntityTable<DescripteurRelationDeuxCotes<FichierInternetRelationRepasAliment, 0x77, FichierInternetRepas,
                                             FichierInternetAliment>>;
