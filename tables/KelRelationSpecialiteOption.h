// The options each speciality offers: side A the speciality, side B the
// option. A host establishment offers such a pair through
// KelRelationOptionEtablissementAccueil.
#pragma once

#include "tables/RelationDeuxCotes.h"

using TableRelationSpecialiteOption =
    EntityTable<DescripteurRelationDeuxCotes<FichierRelationSpecialiteOption, 0x55, FichierSpecialite, FichierOption>>;
