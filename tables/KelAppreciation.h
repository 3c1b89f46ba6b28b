// Report-card appreciations: for a pupil, a class, a period and a service
// (0: the general appreciations of the report card), one text per kind.
// Kinds 0 to 7 hold a text (with service 0, kinds 1 to 7 are the texts of
// the orientation block); kind 8 holds the pupil's evolution sign in the
// service; larger kinds hold nothing.
//
// The text field is kept in its disk form (a length byte and 255
// characters) and read through TexteAppreciation / SigneAppreciation.
//
// A table of appreciations typed on the web arrives as one block (a count,
// then items of 276 bytes); a block of more than 500 items goes in several
// commands. Items that name an unknown pupil, class, service or period are
// left out on both paths.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Notes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The evolution signs (kind 8).
enum SigneEvolutionAppreciation : uint8_t { EvolutionAucune = 0, EvolutionHausse = 1, EvolutionStable = 2, EvolutionBaisse = 3 };
constexpr int32_t GenreAppreciationEvolution = 8;

struct EnregistrementAppreciation {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Indicateur;   // first key of the unique index; 0 in what this system makes
    uint32_t Eleve;       // record numbers; pupil 0 = none
    uint32_t Classe;
    uint32_t Service;     // 0: a general appreciation
    uint32_t Periode;
    int32_t Genre;
    uint8_t Texte[256];   // disk form: length byte, then the characters (kind 8: the sign byte)
};

struct DescripteurAppreciation {
    using Enregistrement = EnregistrementAppreciation;
    using E = EnregistrementAppreciation;
    static constexpr uint32_t Ligne = FichierAppreciation;
    static constexpr uint8_t Module = 0x35;
    static constexpr int32_t Compteur = 42;
    static constexpr bool CompteurResynchronise = true;
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Indicateur), 4),
        Inutilise(5, 3),
        Reference(CHAMP(E, Eleve), 8, FichierEleve),
        Reference(CHAMP(E, Classe), 12, FichierClasse),
        Reference(CHAMP(E, Service), 16, FichierService),
        Reference(CHAMP(E, Periode), 20, FichierPeriode),
        Entier(CHAMP(E, Genre), 24),
        Octets(CHAMP(E, Texte), 28),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexUnique,       // indicator, pupil, class, service, period, kind
        IndexService,
        IndexEleveService,
        IndexPeriode,
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true,
         {Cle(CHAMP(E, Indicateur), ComparaisonCaracteres), Cle(CHAMP(E, Eleve), ComparaisonCardinaux),
          Cle(CHAMP(E, Classe), ComparaisonCardinaux), Cle(CHAMP(E, Service), ComparaisonCardinaux),
          Cle(CHAMP(E, Periode), ComparaisonCardinaux), Cle(CHAMP(E, Genre), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Service), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Eleve), ComparaisonCardinaux), Cle(CHAMP(E, Service), ComparaisonCardinaux)}},
        {false, {Cle(CHAMP(E, Periode), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // The appreciations of a deleted service go with it.
    static void Inscrire();
};
using TableAppreciation = EntityTable<DescripteurAppreciation>;

// ---------------------------------------------------------------- the batch block

constexpr uint32_t TailleElementTableauAppreciations = 276;
constexpr uint32_t MaximumElementsTableauAppreciations = 500;

// One item: identifiers of the pupil, class and service (0: general), the
// period's RECORD NUMBER, the kind and the text (empty: remove).
struct ElementTableauAppreciations {
    uint32_t Eleve = 0;
    uint32_t Classe = 0;
    uint32_t Service = 0;
    uint32_t Periode = 0;
    int32_t Genre = 0;
    std::string Texte;
};

// The block of the items: count, then the items (cut to 255 characters).
std::string PreparerTableauAppreciations(const std::vector<ElementTableauAppreciations> &elements);
// The items of a block; False when its count does not match its bytes.
bool LireTableauAppreciations(std::string_view bloc, std::vector<ElementTableauAppreciations> &elements);
// The block applied: refused (False, nothing sent) when its count does not
// match its bytes. Through the main server, in commands of at most 500
// items, True when each was accepted; locally, True when some item changed
// the table. Unknown pupils, classes, services (a non-zero identifier
// not found) and periods are left out.
bool CreerModifierTableauAppreciations(std::string_view bloc);

// ---------------------------------------------------------------- commands

// Record numbers; service 0 = general. Nothing when the pupil (if given)
// or the class does not exist. Kind 8 stores the sign of the text. True
// when created (then current).
bool CreerAppreciation(uint32_t eleve, uint32_t classe, uint32_t service, int32_t genre, uint32_t periode,
                       std::string_view texte);
// The current appreciation's text (kind 8: its sign) replaced.
bool ModifierAppreciationIntitule(std::string_view texte);
// The current appreciation deleted; True when done.
bool SupprimerAppreciation();
bool DetruireAppreciation();

// The text field of the appreciation set from a text as its kind keeps
// it: kind 8 its sign, kinds 0 to 7 the text (cut to 255 characters),
// other kinds nothing.
void EcrireTexteAppreciation(EnregistrementAppreciation &appreciation, std::string_view texte);

// ---------------------------------------------------------------- lookups

std::string TexteAppreciation(const EnregistrementAppreciation &appreciation);
uint8_t SigneAppreciation(const EnregistrementAppreciation &appreciation);
// The current appreciation's text; masked: every character a "*".
std::string AppreciationTexte(bool masquer);
// "+" 1, "=" 2, "-" 3, anything else 0.
uint8_t SigneEvolution(std::string_view texte);

bool ChercherAppreciation(uint32_t service, uint32_t eleve, int32_t genre, uint32_t classe, uint32_t periode);
// With the current service; with the current service and kind 0; with service 0.
bool ChercherAppreciationDeService(int32_t genre, uint32_t eleve, uint32_t classe, uint32_t periode);
bool ChercherAppreciationDeServiceParEleve(uint32_t eleve, uint32_t classe, uint32_t periode);
bool ChercherAppreciationGenerale(uint32_t eleve, int32_t genre, uint32_t classe, uint32_t periode);
bool ChercherAppreciationGeneraleEleveCourant(uint32_t classe, uint32_t periode);
// The current pupil has an appreciation of a kind other than 0 for the
// class, the current service and PeriodeCourante; position kept.
bool ChercherAppreciationEleveCourantParClasse(uint32_t classe);
// The same, or, for a service whose appreciations live in its
// sub-services, in one of them.
bool ExisteAppreciationEleveCourant(uint32_t classe);
// The appreciations of the current service.
bool ParcourirAppreciationsDuService(const RappelParcours &rappel);

// The evolution sign of the current pupil in the service: shown flag 0:
// none; mode 0: the kind-8 appreciation; modes 1 and 2, computed against
// the previous period (PeriodeCourante 2, 3 or 5) from the pupil's average
// A (mode 2: and the class's C), with the class's report-card threshold.
uint8_t EvolutionEleveService(uint32_t service, uint32_t classe, ValeurNote moyenneEleve, ValeurNote moyenneClasse,
                              uint8_t affiche, uint8_t mode);
