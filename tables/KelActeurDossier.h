// The actors a pupil's file can name: who acted and who witnessed.
#pragma once

#include "tables/KelLieuDossier.h"

using EnregistrementActeurDossier = EnregistrementNomDossier;
using TableActeurDossier = EntityTable<DescripteurNomDossier<FichierActeurDossier, 0x7E>>;
