// The report-card appreciation entry pages of the teachers' space: kind 17
// (a service of a class) and kind 18 (a group service, by its class
// parts). The page shows the appreciation sheet of the service for the
// period (FicheAppreciationsService.h): a line per pupil (and sub-service)
// with his average and his texts of the report card's columns A, B and C;
// the teacher types the texts of the lines he may modify and validates.
//
// What the page posts (action 1) is read whole and checked when it
// arrives: every record names a line of the sheet the teacher may modify
// (the allowed sets, EnsemblesAutorises.h: his service or, as principal
// teacher with right 32, a service of his class; the class is always the
// service's own, never the posted one; the pupil follows the service; the
// period is open for the class; the layout uses the column; kinds 1 to 3;
// no record twice, the records in the order of the page's lines and
// columns, so that a separator inside a text, which would make a record of
// what follows it, is refused; no text longer than the 255 characters an
// appreciation keeps, which the page never posts). A post that does not
// read or names anything else is refused with the data-error page and
// nothing is queued; a text that cannot be kept (too long, a separator
// inside) is refused with its reason, in words the teacher reads. Each post
// is turned into what it changes of what its own page showed (kept for the
// session, ValeursAffichees.h): a post of a page the session was not shown
// (or no longer keeps), or naming records its page did not, is refused as
// a page changed. A second validation while the first waits is queued
// too: made on a page composed before the first was applied, it writes
// only what it changed, and a text both changed is refused and told.
//
// The writer applies the entry (TraiterSaisieAppreciationBulletin): each
// record is checked again against the base as it is then; a refused
// record is one journal line and the others go on; a text equal to the
// stored one sends nothing; the accepted ones go to the main server in
// batches of at most 500 (a batch the main server refuses is one journal
// line). An empty text deletes the stored appreciation.
//
// Main thread only.
#pragma once

#include "foundation/Calendrier.h"
#include "http/entries/ContratPage.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "http/kit/ValeursAffichees.h"
#include "tables/KelAppreciation.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The kinds of a record: the columns A, B and C.
constexpr uint32_t PremierGenreAppreciationBulletin = 1, DernierGenreAppreciationBulletin = 3;
// The main server takes at most this many appreciations a command.
constexpr size_t TailleLotAppreciations = MaximumElementsTableauAppreciations;

struct TAppreciationBulletinSaisie {
    uint32_t Eleve = 0, Service = 0, Classe = 0, Genre = 0;
    std::string Texte;
};

// The records text: records separated by "@Â£", each pupil, service,
// class, kind and text separated by "Â§|". False (the reason given) when
// any record does not read or the text is empty.
bool LireAppreciationsBulletin(std::string_view texte, std::vector<TAppreciationBulletinSaisie> &appreciations,
                               std::string &motif);

// The detail pages of kinds 17 and 18: action 1 takes a posted entry;
// any other action composes the page of the selection the menu posted.
TResultatPage ComposerPageSaisieAppreciationClasse(const TContextePage &contexte);
TResultatPage ComposerPageSaisieAppreciationGroupe(const TContextePage &contexte);
// The page of the service for the period, for the class or the group.
TResultatPage ComposerPageSaisieAppreciation(const TContextePage &contexte, bool groupe, uint32_t classeOuGroupe,
                                             uint32_t service, uint32_t periode);
// Action 1: the posted entry read, checked and queued.
TResultatPage TraiterPosteSaisieAppreciation(const TContextePage &contexte, bool groupe);

// The writer's handler of an entry 0/4: teacher N3, service N4, period
// N6, records T9. A trace first when "ConserverFichierSaisie" is on.
void TraiterSaisieAppreciationBulletin(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);

// Appends the entry to the day's trace, "journaux/debug/saisiedesappreciations"
// + yyyy-mm-dd + ".htm" under the directory: the time, then the teacher,
// the period and the records, each escaped as HTML text. False when it
// cannot be written.
bool TracerSaisieAppreciations(uint32_t professeur, uint32_t periode, const std::string &texte,
                               const std::string &repertoire, TDateTime maintenant);

// What the entries of appreciations share: the items sent in batches of
// at most TailleLotAppreciations, each batch one command; a refused batch
// is one refusal.
void EnvoyerAppreciations(const std::vector<ElementTableauAppreciations> &elements, RefusTraitement &refus);
// A text as the appreciations keep it: its first 255 characters.
constexpr size_t LongueurTexteAppreciationEnregistre = 255;
std::string TexteAppreciationEnregistre(std::string texte);
// The stored text of an appreciation, empty where none is stored.
std::string AppreciationStockee(uint32_t service, uint32_t eleve, int32_t genre, uint32_t classe, uint32_t periode);

// What an appreciation page showed (ValeursAffichees.h): one value per
// text the teacher may type, named by pupil, service and kind.
std::string CleAppreciation(uint32_t eleve, uint32_t service, uint32_t genre);
// The changes of a post (key: value shown) for the ring's entry, against
// what the session's page of the sheet showed, and the records that page
// named (for the ring's Referencer). False when the session has no page of
// that sheet (never shown, or forgotten) or the post names a text the page
// did not show: the post is refused as a page changed, never compared with
// the replica instead.
bool ChangementsAppreciations(uint32_t session, const std::string &feuille, const ValeursAffichees &postees,
                              std::string &affiche, const ReferencesAffichees *&references);
// The refusal of a post whose page is not known or changed.
TResultatPage PageAppreciationsChangee();
// Whether the writer sends a posted text: only one the teacher changed,
// and only where the replica still holds what his page showed; a text
// changed meanwhile by someone else is a refusal (`quoi` names it) that
// gives the author his own text back, whole.
bool AppreciationAEnvoyer(const ValeursAffichees &changements, const std::string &cle, const std::string &replique,
                          const std::string &postee, const std::string &quoi, RefusTraitement &refus);
// A pupil's name for the teacher ("l'élève" and his number when he is gone).
std::string NomEleveAppreciation(uint32_t eleve);
// The text the teacher is told when a typed text holds a control
// character or a separator of the post (TextesSaisis.h).
extern const char MotifSaisieCoupee[];
// The text he is told when the records of his post do not follow the
// lines of the page (a separator inside a text, or a page changed).
extern const char MotifAppreciationsHorsOrdre[];
// The text he is told when a text is longer than an appreciation keeps:
// `quoi` names the appreciation ("L'appréciation A de DUPONT Jean").
std::string MotifAppreciationTropLongue(const std::string &quoi, size_t longueur);
// "L'appréciation A de " and the pupil's name: a report-card appreciation
// of that kind (1 to 3).
std::string NomAppreciationBulletin(uint32_t eleve, uint32_t genre);
// The text the teacher is told when the entry's changes do not read.
extern const char MotifAppreciationsPageInconnue[];
