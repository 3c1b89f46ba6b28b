// What the link data module keeps of the connection for the rest of the
// program: whether the connected user may modify, the connection mode that
// follows from it, and the teacher named by the login or by the base.
#pragma once

#include <cstdint>

// The user may modify (granted AutoriseModif or AutoriseModifRestreinte).
extern bool ModeModification;
// 1 when ModeModification, 2 otherwise (consultation).
extern uint8_t ModeConnexion;
constexpr uint8_t ModeConnexionModification = 1;
constexpr uint8_t ModeConnexionConsultation = 2;
void RecalculerModeConnexion();

// Identifier of the connected teacher: from the login answer, else from the
// header of the base read; 0 for a user who is no teacher.
extern uint32_t ProfesseurConnecte;
