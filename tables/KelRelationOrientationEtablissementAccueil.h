// The host establishments that offer an orientation stream: side A the
// stream, side B the establishment.
#pragma once

#include "tables/RelationDeuxCotes.h"

using TableRelationOrientationEtablissementAccueil =
    EntityTable<DescripteurRelationDeuxCotes<FichierRelationOrientationEtablissementAccueil, 0x53,
                                             FichierOrientation, FichierEtablissementAccueil>>;
