// The host establishments that offer a speciality: side A the speciality,
// side B the establishment.
#pragma once

#include "tables/RelationDeuxCotes.h"

using TableRelationSpecialiteEtablissementAccueil =
    EntityTable<DescripteurRelationDeuxCotes<FichierRelationSpecialiteEtablissementAccueil, 0x54, FichierSpecialite,
                                             FichierEtablissementAccueil>>;
