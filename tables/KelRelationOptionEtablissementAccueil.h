// The host establishments that offer a speciality with an option: side A
// the speciality-option pair (a record of KelRelationSpecialiteOption, 0
// when that record is missing), side B the establishment.
#pragma once

#include "tables/RelationDeuxCotes.h"

using TableRelationOptionEtablissementAccueil =
    EntityTable<DescripteurRelationDeuxCotes<FichierRelationOptionEtablissementAccueil, 0x56,
                                             FichierRelationSpecialiteOption, FichierEtablissementAccueil>>;
