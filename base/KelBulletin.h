// Report-card layouts: named models of the columns and sections a class's
// report card shows, under which titles, which orientation steps appear,
// display options and the reference mark drawn on the card.
#pragma once

#include "base/EntityTable.h"
#include "base/KelPeriode.h"
#include "foundation/LongSet.h"
#include "foundation/Notes.h"

#include <array>
#include <string_view>

struct ColonneBulletin {
    char Titre[128];   // string[127]
    uint8_t Affiche;
};

struct RubriqueBulletin {
    char Titre[128];   // string[127]
    uint8_t Affiche;
    uint16_t Valeur;
};

constexpr uint32_t NombreColonnesBulletin = 3;
constexpr uint32_t NombreRubriquesBulletin = 7;
constexpr uint32_t NombreEtapesOrientation = 7;
constexpr uint32_t NombreOptionsBulletin = 37;

// The places of the display options the report-card pages read. A switch
// is on whatever non-zero value its byte holds; a pair of bytes switches
// its line on when either byte does. The defaults of a new layout
// (InitialiserBulletin) show the class average, the extremes, the
// teachers, the weekly hours, the general averages, the coefficient, the
// signature, the absences and lateness lines, the rank and the evolution.
enum OptionBulletin : uint32_t {
    OptionBulletinMoyenneClasse = 0,
    OptionBulletinMoyennesExtremes = 1,
    OptionBulletinNombreNotes = 2,
    OptionBulletinMoyennesPrecedentes = 3,
    OptionBulletinMoyenneAnnuelle = 4,
    OptionBulletinRappelMoyennes = 5, // not shown on the web
    OptionBulletinProfesseurs = 7,
    OptionBulletinVolumeHoraire = 9,
    OptionBulletinMoyennesGenerales = 10,
    OptionBulletinCoefficient = 11,
    OptionBulletinSignature = 12,
    OptionBulletinAbsences = 16,               // pair 16, 17
    OptionBulletinAbsencesInjustifiees = 18,   // pair 18, 19
    OptionBulletinRetards = 22,                // pair 22, 23
    OptionBulletinNombreAbsences = 26,         // pair 26, 27
    OptionBulletinRang = 29,
    OptionBulletinEvolution = 31,
    OptionBulletinModeEvolution = 33, // a value, not a switch
};

struct EnregistrementBulletin {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    char Nom[21];                                     // string[20], unique ignoring case
    uint32_t NombreColonnes;
    ColonneBulletin Colonnes[NombreColonnesBulletin];
    uint32_t ReglageA;
    uint32_t ReglageB;
    RubriqueBulletin Rubriques[NombreRubriquesBulletin];
    uint8_t EtapesOrientation[NombreEtapesOrientation]; // step shown, steps 0 .. 6
    uint8_t Options[NombreOptionsBulletin];              // display options 0 .. 36
    uint32_t NoteReference;                             // reference mark x 10, 0 when none
    char TitreResponsable[41];                          // string[40]
    char TitreEntete[31];                               // string[30]
    RubriqueBulletin AttestationSecurite;               // the ASSR1 certificate section
    uint8_t OctetsAttestation[5];                       // certificate bytes 1 .. 5
    RubriqueBulletin B2I;
};

struct DescripteurBulletin {
    using E = EnregistrementBulletin;
    using Enregistrement = E;
    static constexpr uint32_t Ligne = FichierBulletin;
    static constexpr uint8_t Module = 0x10;
    static constexpr int32_t Compteur = 4;
    static constexpr uint32_t Colonne = sizeof(ColonneBulletin);
    static constexpr uint32_t Rubrique = sizeof(RubriqueBulletin);
    static constexpr uint32_t Options = offsetof(E, Options);
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(E, Nom), 4),
        Inutilise(25, 3),
        Entier(CHAMP(E, NombreColonnes), 28),
        Chaine(CHAMP(E, Colonnes[0].Titre), 32).Repete(NombreColonnesBulletin, Colonne, 131),
        Entier(CHAMP(E, Colonnes[0].Affiche), 160).Repete(NombreColonnesBulletin, Colonne, 131),
        Inutilise(161, 2).Repete(NombreColonnesBulletin, 0, 131),
        Inutilise(425, 3),
        Entier(CHAMP(E, ReglageA), 428),
        Entier(CHAMP(E, ReglageB), 432),
        Chaine(CHAMP(E, Rubriques[0].Titre), 436).Repete(NombreRubriquesBulletin, Rubrique, 131),
        Entier(CHAMP(E, Rubriques[0].Affiche), 564).Repete(NombreRubriquesBulletin, Rubrique, 131),
        Entier(CHAMP(E, Rubriques[0].Valeur), 565).Repete(NombreRubriquesBulletin, Rubrique, 131),
        Octets(CHAMP(E, EtapesOrientation), 1353),
        Octets(Options, 35, 1360),
        Inutilise(1395, 1),
        Octets(Options + 35, 2, 1396),
        Inutilise(1398, 2),
        Entier(CHAMP(E, NoteReference), 1400),
        Chaine(CHAMP(E, TitreResponsable), 1404),
        Chaine(CHAMP(E, TitreEntete), 1445),
        Chaine(CHAMP(E, AttestationSecurite.Titre), 1476),
        Entier(CHAMP(E, AttestationSecurite.Affiche), 1604),
        Entier(CHAMP(E, AttestationSecurite.Valeur), 1605),
        Octets(CHAMP(E, OctetsAttestation), 1607),
        Chaine(CHAMP(E, B2I.Titre), 1612),
        Entier(CHAMP(E, B2I.Affiche), 1740),
        Entier(CHAMP(E, B2I.Valeur), 1741),
        Inutilise(1743, 1),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexNom, IndexPosition };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(E, Nom), ComparaisonString)}},
        ClePositionFichier,
    };
    // CM_CREER_BULLETIN: the name, string[20].
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 21}};
    static constexpr uint32_t TailleArgumentsCreation = 21;
    static void CreerParDefaut();
};
using TableBulletin = EntityTable<DescripteurBulletin>;

// A switch of the layout, as 0 or 1; a pair of switches (its first place).
bool OptionActiveBulletin(const EnregistrementBulletin &bulletin, OptionBulletin option);
bool PaireActiveBulletin(const EnregistrementBulletin &bulletin, OptionBulletin premiere);

// The labels of the orientation steps on report cards, steps 0 .. 6.
extern const std::array<const char *, NombreEtapesOrientation> LibellesEtapesOrientation;

// The defaults of a new layout, on a cleared record.
void InitialiserBulletin(EnregistrementBulletin &bulletin);
// The name is cut to 20 characters. True when created (the new layout current).
bool CreerBulletin(std::string_view nom);
// One layout named by "KelBulletinStandard" (refused when the name is taken).
void CreerParDefautBulletin();
// Steps 1 and 3 show in trimester 2 and semester 1; steps 2 and 4 in
// trimester 3, semester 2 and the year; no other step. Position kept.
bool EtapeOrientationDansPeriode(uint32_t periode, uint32_t etape);
// The current layout shows the step and the current period holds it.
bool EtapeOrientationVisibleBulletin(uint32_t etape);
// The reference mark of a class's report card: the layout the class has for
// the current period, else the first layout in name order; 0 when that
// layout has none, when there is no layout or no such class. Positions kept.
ValeurNote NoteReferenceBulletinClasse(uint32_t classe);
// The layouts of the current group's pupils for the bounds' period: for
// each pupil of the group over the bounds' dates, the layout of the pupil's
// class over those dates, added to the set (initialised first when it never
// was); a class without layout for that period adds nothing. Positions kept.
void BulletinsDesElevesDuGroupe(EnsembleEntiers &bulletins, const BornesDePeriode &bornes);
