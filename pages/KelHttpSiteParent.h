// The parents' space: its frameset (four frames: the hidden "espace" and
// "enteteconnexion", the header "entete" and the page frame "onglet"), its
// header page with the identification fields, the tabs and the pupil
// selector, and the pupil texts that the titles of its pages are made of.
//
// The header of a visitor not identified has the single tab "accueil";
// that of an identified parent has the tabs the parents'-site parameters
// publish (the school-life tab only when the base has school life), and
// the selector lists the pupils of every family record of the parent's
// login, in pupil record order, names signed for the session.
//
// The pupil texts take a pupil identifier. An identifier that matches no
// pupil gives False (and empty texts): the composers answer a data error
// then.
//
// Main thread, inside a composition; table positions are kept.
#pragma once

#include "foundation/LongSet.h"
#include "http/entries/ContratPage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMenuJavascript;

// The frameset. `texte` is empty for the HTTP entry page; the web service
// gives a frame name, or one of its error texts.
void ComposerCadresParent(std::string_view texte, std::string &page);
// The header page: the context's pupil is the identified pupil's
// identifier (0: not identified), its key the connection key of the session.
TResultatPage ComposerEnteteParent(const TContextePage &contexte);
// The parents' tabs of the parents'-site parameters.
void DefinirOngletsParent(TMenuJavascript &menu);
// The page names of every sub-tab a parent may be offered.
std::vector<std::string> PagesDesOngletsParent();
// The display names of the pupils of the families of that login, in pupil
// record order, joined by "µ"; empty for an empty or unknown login.
std::string ListeElevesDuParent(std::string_view login);

// The title of a parents' page: the prefix, then the pupil's name, its
// class (and its groups when asked) at the current school date. False when
// the identifier is not 0 and matches no pupil (the title is the prefix).
bool TitrePageEleve(std::string_view prefixe, uint32_t eleve, bool avecGroupes, std::string &titre);
// "Name First-name" of the pupil; False (empty) when none has the identifier.
bool NomEleveParIdentifiant(uint32_t eleve, std::string &texte);
// The pupil's class (record number) at the current school date; 0 when
// it has none or the pupil is unknown.
uint32_t ClasseActuelleEleve(uint32_t eleve);
bool NomClasseActuelleEleve(uint32_t eleve, std::string &texte);
// The pupil's named groups at the current school date (record numbers).
void GroupesActuelsEleve(uint32_t eleve, EnsembleEntiers &ensemble);
bool NomsGroupesActuelsEleve(uint32_t eleve, std::string &texte);

