// The footer appreciation entry page of the teachers' space (kind 19): a
// principal teacher with right 31 types, for a class he leads and a
// period, the appreciations of the footer of its pupils' report cards:
// the class council's (slots 1 to 3 of the class's layout), the comments
// (4 to 6) and the school-life appreciation (7), each slot in use in the
// layout. The menu chooses the kind (every slot of it in use) or one slot.
//
// The page lists the pupils of the class over the period in name order,
// with their general average: for a kind, a heading row per pupil and a
// row per slot in use; for one slot, one row per pupil.
//
// What the page posts (action 1) is read whole and checked when it
// arrives (EnsemblesAutorises.h): principal teacher of the class with
// right 31, a (class, period) of his menu, the period open, every record a
// pupil of the class over the period and a slot 1 to 7 in use, no record
// twice, no text longer than the 255 characters an appreciation keeps;
// otherwise the data-error page and nothing is queued. As on the service
// sheets (KelHttpComposeVarlixAppreciations.h), the post is turned into
// what it changes of what its own page showed, refused as a page changed
// when that page is not known, and queued even while an earlier entry of
// the class waits.
//
// The writer applies the entry (TraiterSaisieAppreciationPiedDePage):
// every record checked again, a refused record one journal line, a text
// equal to the stored one nothing sent, the others sent in batches of at
// most 500; an empty text deletes the stored appreciation.
//
// Main thread only.
#pragma once

#include "http/entries/ContratPage.h"
#include "http/entries/KelThreadEcritureSurServeur.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Kind k covers the slots 3(k-1)+1 to 3(k-1)+3 that lie below 8.
constexpr uint32_t EmplacementsParGenrePiedDePage = 3;
constexpr uint32_t PremierEmplacementInutilisable = 8;

struct TAppreciationPiedDePageSaisie {
    uint32_t Eleve = 0, Emplacement = 0;
    std::string Texte;
};

// The records: separated by "@£", each pupil, slot and text each closed
// by "§|". False (the reason given) when one does not read.
bool LireAppreciationsPiedDePage(std::string_view texte, std::vector<TAppreciationPiedDePageSaisie> &appreciations,
                                 std::string &motif);

// The detail page of kind 19: action 1 takes a posted entry; any other
// action composes the page of the selection the menu posted.
TResultatPage ComposerPageSaisieAppreciationPiedDePage(const TContextePage &contexte);
// The page of the class for the period: a kind (1 to 3) or one slot.
TResultatPage ComposerPageAppreciationsPiedDePage(const TContextePage &contexte, uint32_t classe, uint32_t genre,
                                                  uint32_t emplacement, uint32_t periode);
// Action 1: the posted entry read, checked and queued.
TResultatPage MettreEnFileSaisieAppreciationPiedDePage(const TContextePage &contexte);

// The writer's handler of an entry 0/5: teacher N3, class N5, period N6,
// records T9.
void TraiterSaisieAppreciationPiedDePage(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);
