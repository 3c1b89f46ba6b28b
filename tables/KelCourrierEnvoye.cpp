/*
 * Picks out the letters of the pupil current in TableEleve through the recipient index, and counts
 * them with the same walk and a callback that never stops it.
 */
#include "tables/KelCourrierEnvoye.h"

#include "tables/KelEleve.h"

bool ParcourirCourriersEnvoyesDeLEleve(const RappelParcours &rappel)
{
    const uint32_t eleve = TableEleve::Numero();
    return TableCourrierEnvoye::ParcourirCle(TableCourrierEnvoye::IndexDestinataire, 2,
                                             [eleve](EnregistrementCourrierEnvoye &courrier) {
                                                 // The kind leads the key because pupil 1 and teacher
                                                 // 1 share the same number.
                                                 courrier.GenreDestinataire = DestinataireCourrierEleve;
                                                 courrier.Destinataire = eleve;
                                             },
                                             rappel);
}

uint32_t NombreCourriersEnvoyesDeLEleve()
{
    uint32_t nombre = 0;
    ParcourirCourriersEnvoyesDeLEleve([&nombre] {
        ++nombre;
        return false;
    });
    return nombre;
}
