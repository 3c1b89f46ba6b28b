// For the tests of this folder and the folders above: a history line made
// by naming only the fields it sets, in the record's order, the others zero
// (the record itself has no default values: it is copied byte for byte).
#pragma once

#include "base/KelHistorique.h"

#include <cstdint>

namespace aide_historique {

struct Ligne {
    uint32_t Identifiant = 0, Parent = 0;
    uint8_t Drapeau = 0;
    uint32_t Annee = 0, Eleve = 0, Matiere = 0, MetaMatiere = 0, Professeur = 0, Etablissement = 0, Classe = 0,
             Niveau = 0, Valeur = 0;
    uint16_t MoyenneEleve = 0, MoyenneClasse = 0;

    operator EnregistrementHistorique() const
    {
        return {.PositionDansFichier = 0, .Identifiant = Identifiant, .Parent = Parent, .Drapeau = Drapeau,
                .Annee = Annee, .Eleve = Eleve, .Matiere = Matiere, .MetaMatiere = MetaMatiere,
                .Professeur = Professeur, .Etablissement = Etablissement, .Classe = Classe, .Niveau = Niveau,
                .Valeur = Valeur, .MoyenneEleve = MoyenneEleve, .MoyenneClasse = MoyenneClasse};
    }
};

} // namespace aide_historique
