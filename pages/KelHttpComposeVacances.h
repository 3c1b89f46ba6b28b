// The holidays of both spaces (parents' page "vacances", teachers' page
// "varlixvacances"): the school year and every holiday of the base, the
// same for everybody.
//
// The frame carries its caption; the list page's data are the school
// year's first and last days ("<first>@£<last>^%"), then for each holiday
// in first-day order "<label>@£<wording>@£<first day>@£<last day>^%",
// the wording "Le 5 janvier" for a one-day holiday, "Du 20 décembre au
// 4 janvier" otherwise.
//
// Main thread, inside a composition; table positions are kept.
#pragma once

#include "http/kit/ChaineDonneesPage.h"
#include "http/entries/ContratPage.h"

TResultatPage ComposerPageVacances(const TContextePage &contexte);
TResultatPage ComposerPageVacancesDetail(const TContextePage &contexte);
TResultatPage ComposerPageVacancesVarlix(const TContextePage &contexte);
TResultatPage ComposerPageVacancesVarlixDetail(const TContextePage &contexte);

TChaineDonneesPage DonneesVacances();
