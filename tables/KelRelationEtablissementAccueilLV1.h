// The first modern languages a host establishment teaches: side A the
// establishment, side B the language.
#pragma once

#include "tables/RelationDeuxCotes.h"

using TableRelationEtablissementAccueilLV1 =
    EntityTable<DescripteurRelationDeuxCotes<FichierRelationEtablissementAccueilLV1, 0x52, FichierEtablissementAccueil,
                                             FichierLV1>>;
