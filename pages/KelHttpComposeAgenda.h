// The agenda of both spaces (parents' page "agenda", teachers' page
// "varlixagenda"): the school's published web events, one week of the
// school year at a time. A parent sees the events of the pupil's class and
// groups of today, a teacher his own.
//
// The frame carries the week selector (the first day of the year's first
// week, today's week, the caption, the title); the week page, asked with
// "<week>^%" (empty: the first week), lays the week's events out on five
// lines a day. An event spanning several days takes the first line free
// on every one of its days, so that two events never share a line on a
// day; one that finds none gets line -1 (shown apart). A week before or
// after the year is its first or last week; a pupil or a teacher that is
// not found is a data error.
//
// Main thread, inside a composition; table positions are kept.
#pragma once

#include "http/kit/ChaineDonneesPage.h"
#include "http/entries/ContratPage.h"

#include <cstdint>
#include <set>

TResultatPage ComposerPageAgenda(const TContextePage &contexte);
TResultatPage ComposerPageAgendaDetail(const TContextePage &contexte);
TResultatPage ComposerPageAgendaVarlix(const TContextePage &contexte);
TResultatPage ComposerPageAgendaVarlixDetail(const TContextePage &contexte);

// The week's data: "Semaine du <first day> au <last day>^%", the seven
// day labels joined by "@£" then "^%", then for each published event of
// the set that meets the week, in first-date order: first day (0 to 6),
// line (0 to 4, -1 for none), days, "<title>§|<period>§|<comment>", colour,
// text colour, begins before the week (1/0), ends after it (1/0), joined
// by "@£" and ended by "^%".
constexpr uint32_t LignesAgendaParJour = 5;
TChaineDonneesPage DonneesSemaineAgenda(const std::set<uint32_t> &evenements, uint32_t semaine);
