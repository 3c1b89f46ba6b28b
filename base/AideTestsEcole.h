// For the tests of the school tables: a record of a table that another
// table's records refer to, with the identifier given and, where the table
// wants its names unique, a name of its own.
#pragma once

#include "base/ToutesTables.h"
#include "foundation/Octets.h"
#include "link/NetFile.h"

#include <string>

namespace aide_ecole {

inline std::string Cible(uint32_t ligne, uint32_t identifiant)
{
    EcrivainOctets e(LignesRegistre[ligne - 1].TailleDisque);
    e.U32A(0, identifiant);
    const std::string nom = "N" + std::to_string(identifiant);
    switch (ligne) {
    case FichierNiveau: // name string[10] at 4
        e.ChaineCourteA(4, nom, 10);
        break;
    case FichierClasse: // name string[30] at 4
    case FichierMetaMatiere:
        e.ChaineCourteA(4, nom, 30);
        break;
    case FichierPeriode: // label string[20] at 4
        e.ChaineCourteA(4, nom, 20);
        break;
    case FichierMatiere: // label string[30] at 21
        e.ChaineCourteA(21, nom, 30);
        break;
    case FichierProfesseur: // name string[30] at 12
        e.ChaineCourteA(12, nom, 30);
        break;
    case FichierEleve: // surname string[25] at 4
        e.ChaineCourteA(4, nom, 25);
        break;
    case FichierEtablissement: // name string[30] at 20
        e.ChaineCourteA(20, nom, 30);
        break;
    default:
        break;
    }
    return e.Prendre();
}

// Inserts a record of Cible into the table of a place through its
// converter, as an order of creation would; its record number (0 when
// refused).
inline uint32_t InsererCible(uint32_t ligne, uint32_t identifiant)
{
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[ligne - 1]);
    if (element == nullptr)
        return 0;
    const std::string disque = Cible(ligne, identifiant);
    if (!element->DisqueVersMemoire(reinterpret_cast<const uint8_t *>(disque.data()), element->Table(), 0,
                                    ConversionNouveau) ||
        !InsererEnregistrement(element->Table()).Reussi)
        return 0;
    return NumeroEnregistrementCourant(element->Table());
}

// A pupil's span of days in a class or a group (".RCE", ".RGE", 32 bytes):
// identifier 0, class or group 4, pupil 8, bytes 12-15 carried, first day
// 16, last day 24.
inline std::string SpanEleve(uint32_t identifiant, uint32_t classeOuGroupe, uint32_t eleve, double debut, double fin,
                             uint32_t conserve = 0)
{
    EcrivainOctets e(32);
    e.U32A(0, identifiant);
    e.U32A(4, classeOuGroupe);
    e.U32A(8, eleve);
    e.U32A(12, conserve);
    e.F64A(16, debut);
    e.F64A(24, fin);
    return e.Prendre();
}

} // namespace aide_ecole
