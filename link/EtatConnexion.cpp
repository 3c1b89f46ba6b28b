/*
 * Holds connection state whose mode follows ModeModification only once RecalculerModeConnexion is
 * called.
 */
#include "link/EtatConnexion.h"

bool ModeModification = false;
uint8_t ModeConnexion = ModeConnexionConsultation;
uint32_t ProfesseurConnecte = 0;

void RecalculerModeConnexion()
{
    ModeConnexion = ModeModification ? ModeConnexionModification : ModeConnexionConsultation;
}
