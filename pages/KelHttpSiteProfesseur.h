// The teachers' space: its first page (a frameset of four frames: the
// hidden frame "espace", the connection frame "enteteconnexion", the
// header "entetevarlix" and the page frame "ongletvarlix") and its header
// (title, identification fields and the tab bar of what the identified
// teacher may open).
//
// The frameset: `texte` is empty for the HTTP entry page; the web
// service's first page passes the frame name its identification gave, or
// one of the error keywords "Erreur Publication", "Erreur Alea" and
// "Erreur Numen", each answered with a fixed one-line page. With a frame
// name, every frame source is an absolute address on the public address
// and port of the settings.
//
// The header: `professeur` is the identified teacher's record number (0
// when nobody is identified: a single tab that opens the home page). The
// tabs follow the capability tests of the teachers' menus
// (KelHttpComposeVarlixMenus.h); the orientation wishes of his pupils (read
// only) stand last under the report cards' tab. Every value from the base or the
// settings reaches the page through the page encoders.
//
// Main thread only, inside a composition.
#pragma once

#include "http/entries/ContratPage.h"

#include <cstdint>
#include <string>
#include <vector>

class TMenuJavascript;

void ComposerCadresProfesseur(const std::string &texte, std::string &page);
// The context's key is the connection key of the header validation; the
// message and the two texts of the session check are not read: an
// identified teacher's header carries the session key ciphered for him
// alone (the hand-off of doc/web-sessions.md).
TResultatPage ComposerEnteteProfesseur(const TContextePage &contexte);
// The tabs and sub-tabs of a teacher (0: the home tab alone).
void DefinirOngletsProfesseur(uint32_t professeur, TMenuJavascript &menu);
// The page names of every sub-tab a teacher may be offered.
std::vector<std::string> PagesDesOngletsProfesseur();

