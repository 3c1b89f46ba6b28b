// Classes: the name, the grading-period system, the level, the two
// principal teachers, the exam and stream, the windows for the pupils'
// orientation wishes and the dates and publication flags of the report
// cards. The default rows are one placeholder class whose name is empty;
// walkers that list real classes pass over it by its empty name.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Calendrier.h"
#include "foundation/Crochets.h"
#include "foundation/LongSet.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr uint32_t EtapesOrientation = 3;
inline constexpr uint32_t PeriodesBulletin = 3;

struct EnregistrementClasse {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Courante;                  // memory only: not put into history
    uint8_t Visible;                   // memory only: the acting teacher sees the class
    char Nom[31];                      // string[30], unique ignoring case
    uint8_t SystemePeriodes;           // GenrePeriode: 1 trimesters, 2 semesters, 3 year
    uint32_t Niveau;                   // record numbers, 0 for none
    uint32_t ProfesseurPrincipal;
    uint32_t ProfesseurPrincipal2;
    uint8_t OctetConserve;             // carried, not interpreted
    TDateTime DatesConservees[3];      // carried, not interpreted
    uint8_t Historique;                // put into history
    uint32_t ExamenScolaire;
    uint32_t Filiere;
    TDateTime FenetresOrientation[EtapesOrientation][2]; // per step: first and last day of entry
    uint8_t PublicationOrientation[EtapesOrientation];
    TDateTime DatesBulletins[PeriodesBulletin];
    uint8_t PublicationBulletins[PeriodesBulletin];      // the report card of period k is published
};

struct DescripteurClasse {
    using Enregistrement = EnregistrementClasse;
    static constexpr uint32_t Ligne = FichierClasse;
    static constexpr uint8_t Module = 0x13;
    static constexpr int32_t Compteur = 8;
    static constexpr ChampEntite Champs[] = {
        Chaine(CHAMP(EnregistrementClasse, Nom), 4),
        Entier(CHAMP(EnregistrementClasse, SystemePeriodes), 35),
        Reference(CHAMP(EnregistrementClasse, Niveau), 36, FichierNiveau),
        Reference(CHAMP(EnregistrementClasse, ProfesseurPrincipal), 40, FichierProfesseur),
        Reference(CHAMP(EnregistrementClasse, ProfesseurPrincipal2), 44, FichierProfesseur),
        Entier(CHAMP(EnregistrementClasse, OctetConserve), 48),
        Inutilise(49, 7),
        Entier(offsetof(EnregistrementClasse, DatesConservees), 8, 56).Repete(3, 8, 8),
        Entier(CHAMP(EnregistrementClasse, Historique), 80),
        Inutilise(81, 3),
        Reference(CHAMP(EnregistrementClasse, ExamenScolaire), 84, FichierExamenScolaire),
        Reference(CHAMP(EnregistrementClasse, Filiere), 88, FichierFiliere),
        Inutilise(92, 4),
        Entier(offsetof(EnregistrementClasse, FenetresOrientation), 8, 96).Repete(2 * EtapesOrientation, 8, 8),
        Entier(offsetof(EnregistrementClasse, PublicationOrientation), 1, 144).Repete(EtapesOrientation, 1, 1),
        Inutilise(147, 5),
        Entier(offsetof(EnregistrementClasse, DatesBulletins), 8, 152).Repete(PeriodesBulletin, 8, 8),
        Entier(offsetof(EnregistrementClasse, PublicationBulletins), 1, 176).Repete(PeriodesBulletin, 1, 1),
        Inutilise(179, 5),
        MemoireSeule(CHAMP(EnregistrementClasse, Courante)),
        MemoireSeule(CHAMP(EnregistrementClasse, Visible)),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexNom,
        IndexActives, // visible first, current first, then name
        IndexProfesseurPrincipal,
        IndexPosition,
        IndexProfesseurPrincipal2,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {true, {Cle(CHAMP(EnregistrementClasse, Nom), ComparaisonString)}},
        {false,
         {Cle(CHAMP(EnregistrementClasse, Visible), ComparaisonBooleensInverses),
          Cle(CHAMP(EnregistrementClasse, Courante), ComparaisonBooleensInverses),
          Cle(CHAMP(EnregistrementClasse, Nom), ComparaisonString)}},
        {false, {Cle(CHAMP(EnregistrementClasse, ProfesseurPrincipal), ComparaisonCardinaux)}},
        ClePositionFichier,
        {false, {Cle(CHAMP(EnregistrementClasse, ProfesseurPrincipal2), ComparaisonCardinaux)}},
    };
    // CM_CREER_CLASSE: the name, string[30].
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 31}};
    static constexpr uint32_t TailleArgumentsCreation = 31;
    static void Defauts(EnregistrementClasse &classe);
    // Visible; current unless in history, whatever way the record came.
    static void ApresConversion(EnregistrementClasse &classe);
    static void CreerParDefaut();
    static void ApresOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t);
    // The classes of the selection records.
    static void Inscrire();
};
using TableClasse = EntityTable<DescripteurClasse>;

// What classes ask of other units; each is installed by its unit and is
// skipped while unset.
struct CrochetsClassesBase {
    // The class (record number) in the selection banks.
    Crochet<void(uint32_t classe)> AjouterCriteresSelection{"CrochetsClasses.AjouterCriteresSelection"};
    // The period-class relations of a class made usable.
    Crochet<void(uint32_t classe)> CreerRelationsPeriodeClasse{"CrochetsClasses.CreerRelationsPeriodeClasse"};
    // After a class moved from one level to another: the level-family
    // relations of its services' families, the teacher-family relations of
    // its services' teachers, the annual appreciations.
    Crochet<void(uint32_t classe, uint32_t ancien, uint32_t nouveau)> NiveauChange{"CrochetsClasses.NiveauChange"};
    // What the acting teacher sees, recomputed after each order on the classes.
    Crochet<void()> RafraichirProfesseurCourant{"CrochetsClasses.RafraichirProfesseurCourant"};
};
extern CrochetsClassesBase CrochetsClasses;

// The default date of the report card of period k (1 to 3) in a period
// system, from the current base's parameters (0: none).
TDateTime DateBulletinParDefaut(uint8_t systemePeriodes, uint32_t k);
// The report-card dates of the record and their flags (set when dated).
void CalculerDatesBulletinsClasse(EnregistrementClasse &classe);

// The placeholder class (the selection records left alone meanwhile).
void CreerParDefautClasse();
// The name is cut to 30 characters. True when created, or when a class of
// that name in history was brought back (either is then current). Made
// here, a new class gets the level its first character names and its
// period relations. The selection records are rebuilt either way.
bool CreerClasse(std::string_view nom);
// The level of the current class (0: none); a level that does not exist
// refuses it; made here, the same level changes nothing (False).
bool ModifierNiveauClasse(uint32_t niveau);
bool ModifierHistoriqueClasse(bool historique);
// The acting teacher's view: a direct update, no command, no mark.
bool ModifierVisibiliteClasse(bool visible);
// Every named class hidden / the current class shown.
void MasquerToutesClasses();
void RendreClasseVisible();

// Record number of the class with that identifier, 0 when none.
uint32_t NumeroClasseParIdentifiant(uint32_t identifiant);
// Identifier of a class by record number, 0 when none; position kept.
uint32_t IdentifiantClasseParNumero(uint32_t classe);
std::string NomClasse();
// Period system of a class by record number, 0 when none; position kept.
uint8_t SystemePeriodesClasse(uint32_t classe);
bool ClasseArchivee();

// Every class in physical order, the placeholder included.
inline bool ParcourirClasses(const RappelParcours &rappel) { return TableClasse::Parcourir(rappel); }
// The visible classes, current first, by name.
bool ParcourirClassesActives(const RappelParcours &rappel);
// By name, the classes visible and not in history.
bool ParcourirClassesNonArchivees(const RappelParcours &rappel);
// By name, the classes of a level (record number).
bool ParcourirClassesDuNiveau(uint32_t niveau, const RappelParcours &rappel);
// The classes a teacher (record number, not 0) leads, then those the
// teacher leads as second principal teacher.
bool ParcourirClassesDuProfesseurPrincipal(uint32_t professeur, const RappelParcours &rappel);
uint32_t CompterClassesDuProfesseurPrincipal(uint32_t professeur);
// Adds the record numbers of the classes the teacher leads; nothing to a set never initialised.
void ClassesDuProfesseurPrincipal(uint32_t professeur, EnsembleEntiers &classes);
// The named classes of a period system.
uint32_t CompterClassesSystemePeriodes(uint8_t systemePeriodes);
// Walker callbacks: the current class added to the set; the level common
// to the classes visited (0 once two differ, which stops the walk).
RappelParcours AjouterClasseAEnsemble(EnsembleEntiers &classes);
RappelParcours NiveauCommunClasses(uint32_t &niveau);
