// What the teachers' menus offer a teacher (by record number): the tests
// that decide which sub-tabs of the teachers' tab bar are shown. A teacher
// record number that matches no teacher answers False everywhere. Every
// table position is kept.
//
// Main thread only.
#pragma once

#include <cstdint>

// A service of the teacher has a class (class services and class parts).
bool ProfesseurAServiceDeClasse(uint32_t professeur);
// The teacher is first or second principal teacher of at least one class.
bool ProfesseurEstPrincipal(uint32_t professeur);
// A service of the teacher has a group and no class.
bool ProfesseurAServiceDeGroupe(uint32_t professeur);
// The teacher is a principal teacher and a service of one of those
// classes has a group.
bool ProfesseurPrincipalAvecGroupes(uint32_t professeur);
// Statements and report cards: with right 8 of the teachers' web space,
// every class the teacher teaches; otherwise his principal classes.
bool ProfesseurAccedeReleveBulletin(uint32_t professeur);
// Footer appreciations: principal teachers with right 31 of the teachers'
// web space.
bool ProfesseurAccedePiedDePage(uint32_t professeur);
