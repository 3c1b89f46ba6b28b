// Levels: the school years to which classes belong ("6EME" to "TERMINALE"
// by default). The default rows begin with a placeholder level whose name
// is empty.
#pragma once

#include "base/EntityTable.h"

#include <string>
#include <string_view>

struct EnregistrementNiveau {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Nom[11];                 // string[10], unique ignoring case
    uint8_t Modifiable;           // False for the default rows
    char TexteInformatif[256];    // string[255], shown for pupils of classes of this level
    uint8_t PublierTexteInformatif;
};

struct DescripteurNiveau {
    using Enregistrement = EnregistrementNiveau;
    static constexpr uint32_t Ligne = FichierNiveau;
    static constexpr uint8_t Module = 0x0E;
    static constexpr int32_t Compteur = 1;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementNiveau, Nom), 4),
        Entier(CHAMP(EnregistrementNiveau, Modifiable), 15),
        Chaine(CHAMP(EnregistrementNiveau, TexteInformatif), 16),
        Entier(CHAMP(EnregistrementNiveau, PublierTexteInformatif), 272),
        Inutilise(273, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexNom, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementNiveau, Nom), ComparaisonString)}},
        ClePositionFichier,
    };
    // CM_CREER_NIVEAU: [0] name string[10], [11] modifiable.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 12}};
    static constexpr uint32_t TailleArgumentsCreation = 12;
    static void Defauts(EnregistrementNiveau &niveau) { niveau.Modifiable = 1; }
    static void CreerParDefaut();
};
using TableNiveau = EntityTable<DescripteurNiveau>;

// The eight default rows (the placeholder, then "6EME" ... "TERMINALE"),
// each not modifiable; sent to the main server as one command. The
// selection records are left alone meanwhile (CreationDefautsEnCours).
void CreerParDefautNiveau();
// The name is cut to 10 characters. True when created; the new level is
// then current. Either way the selection criteria are set afresh and the
// selection records rebuilt (but while default rows are made).
bool CreerNiveau(std::string_view nom, bool modifiable);
// Seeks the name (cut to 10 characters) ignoring case.
bool ChercherNiveauParNom(std::string_view nom);
// Every level in physical order, the placeholder included.
inline bool ParcourirNiveaux(const RappelParcours &rappel) { return TableNiveau::Parcourir(rappel); }
// "6" .. "1" and "T" give the translated level names; any other text is
// given back unchanged.
std::string LibelleNiveauDeChiffre(std::string_view texte);
