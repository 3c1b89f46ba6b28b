// The objects a pupil's file can have (an incident, a health or family
// matter ...): a kind, a label unique within its kind whatever its case, a
// mandatory flag and a colour. Records come only from the base stream and
// the main server's orders.
#pragma once

#include "base/EntityTable.h"

#include <string>

enum GenreObjetDossier : uint8_t {
    ObjetComportement = 0,
    ObjetSante = 1,
    ObjetSocial = 2,
    ObjetDivers = 3,
};

struct EnregistrementObjetDossier {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Genre;       // GenreObjetDossier
    char Libelle[41];    // string[40]
    uint8_t Obligatoire;
    uint32_t Couleur;    // 0x00BBGGRR
};

struct DescripteurObjetDossier {
    using Enregistrement = EnregistrementObjetDossier;
    using E = EnregistrementObjetDossier;
    static constexpr uint32_t Ligne = FichierObjetDossier;
    static constexpr uint8_t Module = 0x82;
    static constexpr int32_t Compteur = -1;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Genre), 4),
        Chaine(CHAMP(E, Libelle), 5),
        Entier(CHAMP(E, Obligatoire), 46),
        Inutilise(47, 1),
        Entier(CHAMP(E, Couleur), 48),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexGenreLibelle, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Genre), ComparaisonBooleens), Cle(CHAMP(E, Libelle), ComparaisonString)}},
        ClePositionFichier,
    };
};
using TableObjetDossier = EntityTable<DescripteurObjetDossier>;

// The translated name of a kind of object; any other code leaves the text
// as it was.
void LibelleGenreObjetDossier(uint8_t genre, std::string &texte);
