// The grade entry pages of the teachers' space: kind 13 (a class service)
// and kind 14 (a group service). One page holds the whole grade sheet of a
// service for a period: the pupils, the assessments of the service and of
// its sub-services with their parameters and links, the grades, the
// bonuses and the parameters of the service; the grade sheet script
// (varlixjavascript) shows it, computes the averages as the teacher types
// and posts everything back with action 1 (http/
// KelHttpComposeVarlixNotesTraitementSaisie.h reads, checks and queues it).
//
// The page works on the chosen service, or on its group service when the
// chosen one is a class part of a group service: its assessments, its
// sub-services and its parameters. The pupil rows are those who follow the
// chosen service over the period, once per class they belonged to then;
// by class only the rows of the service's class are listed. Every list the
// page carries by position (the pupils, the bonus pairs, the assessments
// and their links) is built by one builder, which the entry's check uses
// again, so a post is compared with exactly what the page showed.
//
// The page data text: blocks of "^%"-closed items, records "@£"-separated,
// fields "§|"-separated, as doc/saisie-notes.md tells.
//
// Main thread only; compositions read the replica and keep every position.
#pragma once

#include "http/entries/ContratPage.h"
#include "http/entries/KelHttpComposeVarlixNotesTraitementSaisie.h"

#include <cstdint>
#include <string>
#include <utility>

// The page number of a period: records 1 to 6 keep their number, the
// others get 7, 8 ... in the order of the period table's third index; 0
// for a record that does not exist.
uint32_t NumeroPeriodePage(uint32_t periode);
// The record number of a period page number (0 when none).
uint32_t PeriodeDeNumeroPage(uint32_t numeroPage);
// A rounding mode 0 to 6 as the service window's pair of texts
// ("0", "0.5", "1", "0.1"); nothing above 6.
std::pair<std::string, std::string> TexteArrondi(uint8_t mode);

// The lists the page of (teacher, kind, service, period) carries by
// position, as the entry is checked against them, with the teacher's
// allowed sets (PeutModifierNotes) for every service an entry changes.
// False when the service or the period does not exist.
bool ConstruireListesSaisieNotes(uint32_t professeur, bool parGroupe, uint32_t serviceChoisi, uint32_t periode,
                                 TListesSaisieNotes &listes);

// The page of the sheet (action 0) for a selection already allowed: the
// sheet, "Aucun élève pour ce service" when no pupil is listed, the data
// error for a service or period that does not exist.
TResultatPage ComposerPageSaisieNotes(const TContextePage &contexte, bool parGroupe, uint32_t service,
                                      uint32_t periode, uint32_t modeMoyennes);

// The composers of kinds 13 and 14 (the dispatcher checked the selection
// or the entry against the teacher's allowed sets): action 1 queues the
// entry posted (MettreEnFileSaisieNotes, against the lists rebuilt for its
// service and period); otherwise the menu's selection, its messages when
// nothing is chosen, the wait page while an entry of the same working
// service waits, and the sheet.
TResultatPage ComposerPageSaisieNotesClasse(const TContextePage &contexte);
TResultatPage ComposerPageSaisieNotesGroupe(const TContextePage &contexte);

// The writer's handler of the grade entries (kind 0, subkind 2): the lists
// rebuilt for the entry's teacher, page kind, chosen service and period,
// then TraiterSaisieNotes.
void AppliquerSaisieNotes(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);

// The delivered files of the page, by catalogue name.
extern const std::string_view FichiersSaisieNotes[3];
