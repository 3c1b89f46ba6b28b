// The parents' home frame (page "accueil") and the news page (page
// "infodiv"): a frame that lists the news items the pupil is offered, and
// a detail page that shows one of them with its questionnaire, where a
// parent answers.
//
// The home frame is a page of ParentScript_Accueil.js, which shows the
// welcome text, the message of the frame's request (why a login was
// refused, or nothing) and the server's version.
//
// An item is offered to a pupil when it is addressed to the pupil's class
// or one of the pupil's groups of today, published, in its category that
// is published, and today lies in its publication window. The frame lists
// exactly those items, by first then last publication date; the detail
// page shows only one of them (any other number is a data error), and an
// answer is taken only for one of them, read whole first: nothing for an
// information item, a text of at most LongueurMaxReponseTexte characters
// as posted, kept as typed (one holding the post's own separator or a
// control character, which would be kept cut, is refused whole with its
// reason; posted as the page showed it, a stored answer stays as it is,
// TexteInchange) for a free answer, the
// positions of the listed answers for a yes-or-no or a list question (one
// only unless the list allows several). The same test runs again when the
// writer applies the answer: the handler of questionnaire answers that the
// registration of the pages installs (AppliquerReponseQuestionnaireControlee).
//
// Main thread, inside a composition; table positions are kept.
#pragma once

#include "http/entries/ContratPage.h"
#include "http/entries/KelThreadEcritureSurServeur.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t LongueurMaxReponseTexte = 2000;

TResultatPage ComposerPageAccueilParent(const TContextePage &contexte);
TResultatPage ComposerPageActualites(const TContextePage &contexte);
// Data "<item>^%<answer>^%"; action 1 posts the answer.
TResultatPage ComposerPageActualitesDetail(const TContextePage &contexte);

// The items addressed to the pupil (identifier) through his class and
// groups of today, by first then last publication date, whether offered or
// not.
std::vector<uint32_t> ActualitesDeLEleve(uint32_t eleve);
// The item (record number) is offered to the pupil (identifier) today.
bool ActualiteOfferteAEleve(uint32_t eleve, uint32_t information);
// The pupil (record number) has answered the item.
bool ReponseQuestionnaireExiste(uint32_t eleve, uint32_t information);
// Why the pupil (identifier) may not give this answer to the item; empty
// when he may.
std::string DefautReponseQuestionnaire(uint32_t eleve, uint32_t information, std::string_view reponse);

// The writer's handler of questionnaire answers (pupil record N3, item
// N8, answer T13): the answer is tested again, then applied; a refused one
// is reported.
void AppliquerReponseQuestionnaireControlee(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);
