// The canteen menus of both spaces (parents' page "menus", teachers' page
// "varlixmenus"): the published meals of one week of the school year,
// the same for everybody.
//
// The frame carries the week selector (the first day of the year's first
// week, today's week, the caption, the title); the week page, asked with
// "<week>^%" (empty: the first week), lists the days of the week that have
// a published meal or are meal days. A day's meal-day flag is the one of
// its weekday (the flags are kept Monday first), whatever day the weeks
// of the base begin on. A week before or after the year is its first or
// last week.
//
// Main thread, inside a composition; table positions are kept.
#pragma once

#include "http/kit/ChaineDonneesPage.h"
#include "http/entries/ContratPage.h"

#include <cstdint>

TResultatPage ComposerPageMenus(const TContextePage &contexte);
TResultatPage ComposerPageMenusDetail(const TContextePage &contexte);
TResultatPage ComposerPageMenusVarlix(const TContextePage &contexte);
TResultatPage ComposerPageMenusVarlixDetail(const TContextePage &contexte);

// The courses of a meal, in the order a week shows them: starter, main
// dish, side dish, dairy, dessert.
constexpr uint8_t PlatsMenus[] = {0, 1, 2, 4, 3};
// The week's data: "Semaine du <first day> au <last day>^%", then for
// each day shown, "<day label>@£" and, when it has a published meal,
// "<label>@£" and the foods of each course joined by "§|", the courses
// joined by "@£"; each day ended by "^%".
TChaineDonneesPage DonneesSemaineMenus(uint32_t semaine);
