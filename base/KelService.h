// Teaching services: the teaching of one subject (or of one sub-subject) by
// one teacher to one class, to one group, or to the part of a group that
// belongs to one class.
//
// Shapes, by class and group:
//   class service        class set, no group   parent = its own identifier
//   group service        no class, group set   parent = its own identifier
//   class part           class and group set   parent = the group service (or group sub-service)
//   sub-service          as its parent         parent = the subject service it splits
// A subject service that is not a class part is thus its own principal:
// the principal of any service is one step away through Pere (an
// identifier, not a record number). A group service has one class part per
// class that has pupils of the group during the school year; each of its
// sub-services has the same class parts. A class part may be attached to
// another service (Rattachement, an identifier; 0 = none).
//
// Every walker over the indexes 2 to 7 visits only services whose deletion
// mark is 0; the walkers collect the record numbers first and then visit
// them, so that a callback may delete, move or create services. Marks,
// assessments, period relations, appreciations and teacher relations hang
// on services: the local creation and deletion run the cascades that keep
// them whole, some of them through CrochetsServices.
#pragma once

#include "base/EntityTable.h"
#include "base/KelPeriode.h"
#include "foundation/Calendrier.h"
#include "foundation/Crochets.h"
#include "foundation/LongSet.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The subject-service byte.
enum GenreService : uint8_t { ServiceDeSousMatiere = 0, ServiceDeMatiere = 1 };

struct EnregistrementService {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t ServiceMatiere;         // GenreService
    uint8_t MarqueSuppression;      // 1 on a record just before its local deletion
    uint8_t Octet1;                 // carried
    uint8_t Indicateur;             // detail flag of the summary pages
    uint8_t Octet2;                 // carried
    uint8_t Octets3A9[7];           // carried
    uint8_t AppreciationSousServices; // with the indicator: appreciations live in the sub-services
    uint8_t Facultatif;
    uint8_t Visible;                // memory only: the service concerns the connected teacher
    uint8_t Octet10;                // carried
    uint32_t Pere;                  // identifier of the parent service (see the shapes)
    uint32_t Rattachement;          // identifier of the service a class part is attached to
    uint32_t SurMatiere;            // record numbers, 0 for none
    uint32_t Matiere;               // subject, or sub-subject for a sub-service
    uint32_t Professeur;
    uint32_t Classe;
    uint32_t Groupe;
    uint32_t RelationMatiereMEF;
    uint32_t Ordre1;                // read by the pages to order services
    uint32_t Ordre2;
    uint32_t VolumeHoraire;         // weekly hours; 0 for sub-services
};

struct DescripteurService {
    using Enregistrement = EnregistrementService;
    using E = EnregistrementService;
    static constexpr uint32_t Ligne = FichierService;
    static constexpr uint8_t Module = 0x2D;
    static constexpr int32_t Compteur = 34;
    // The subject-or-sub-subject reference points into the subjects for a
    // subject service, into the sub-subjects otherwise.
    static constexpr uint32_t CibleMatiere(uint32_t serviceMatiere)
    {
        return serviceMatiere != 0 ? FichierMatiere : FichierSousMatiere;
    }
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, ServiceMatiere), 4),
        Entier(CHAMP(E, MarqueSuppression), 5),
        Entier(CHAMP(E, Octet1), 6),
        Entier(CHAMP(E, Indicateur), 7),
        Entier(CHAMP(E, Octet2), 8),
        Octets(CHAMP(E, Octets3A9), 9),
        Entier(CHAMP(E, AppreciationSousServices), 16),
        Entier(CHAMP(E, Facultatif), 17),
        Entier(CHAMP(E, Octet10), 18),
        Inutilise(19, 1),
        Entier(CHAMP(E, Pere), 20),
        Entier(CHAMP(E, Rattachement), 24),
        Reference(CHAMP(E, SurMatiere), 28, FichierSurMatiere),
        ReferenceSelon(CHAMP(E, Matiere), 32, offsetof(E, ServiceMatiere), 1, 4, &CibleMatiere),
        Reference(CHAMP(E, Professeur), 36, FichierProfesseur),
        Reference(CHAMP(E, Classe), 40, FichierClasse),
        Reference(CHAMP(E, Groupe), 44, FichierGroupe),
        Reference(CHAMP(E, RelationMatiereMEF), 48, FichierRelationMatiereMEF),
        Entier(CHAMP(E, Ordre1), 52),
        Entier(CHAMP(E, Ordre2), 56),
        Entier(CHAMP(E, VolumeHoraire), 60),
        MemoireSeule(CHAMP(E, Visible)),
    };
    enum : int32_t {
        IndexIdentifiant = 1,
        IndexRattaches,   // mark, attachment, subject service (descending), parent, identifier
        IndexUnique,      // mark, subject service, subject, class, group, teacher: unique
        IndexProfesseur,  // mark, teacher
        IndexGroupe,      // mark, group, class
        IndexClasse,      // mark, class, group
        IndexPere,        // mark, parent, subject service
        IndexPosition,
    };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {false,
         {Cle(CHAMP(E, MarqueSuppression), ComparaisonBooleens), Cle(CHAMP(E, Rattachement), ComparaisonCardinaux),
          Cle(CHAMP(E, ServiceMatiere), ComparaisonBooleensInverses), Cle(CHAMP(E, Pere), ComparaisonCardinaux),
          Cle(CHAMP(E, Identifiant), ComparaisonCardinaux)}},
        {true,
         {Cle(CHAMP(E, MarqueSuppression), ComparaisonBooleens), Cle(CHAMP(E, ServiceMatiere), ComparaisonBooleens),
          Cle(CHAMP(E, Matiere), ComparaisonCardinaux), Cle(CHAMP(E, Classe), ComparaisonCardinaux),
          Cle(CHAMP(E, Groupe), ComparaisonCardinaux), Cle(CHAMP(E, Professeur), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, MarqueSuppression), ComparaisonBooleens), Cle(CHAMP(E, Professeur), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, MarqueSuppression), ComparaisonBooleens), Cle(CHAMP(E, Groupe), ComparaisonCardinaux),
          Cle(CHAMP(E, Classe), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, MarqueSuppression), ComparaisonBooleens), Cle(CHAMP(E, Classe), ComparaisonCardinaux),
          Cle(CHAMP(E, Groupe), ComparaisonCardinaux)}},
        {false,
         {Cle(CHAMP(E, MarqueSuppression), ComparaisonBooleens), Cle(CHAMP(E, Pere), ComparaisonCardinaux),
          Cle(CHAMP(E, ServiceMatiere), ComparaisonBooleens)}},
        ClePositionFichier,
    };
    // CM_CREER_SERVICE: the whole record in its disk form.
    static constexpr SegmentArguments ArgumentsCreation[] = {{0, 0, 64}};
    static constexpr uint32_t TailleArgumentsCreation = 64;
    static void Defauts(EnregistrementService &service) { service.Visible = 1; }
    // Visible after every conversion; while a merge translates identifiers,
    // the parent (of a sub-service) and the attachment are translated too.
    static void ApresConversion(EnregistrementService &service);
    // The changed-services set follows the main server's orders, and what
    // the acting teacher sees is recomputed after each.
    static void AvantOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t genre);
    static void ApresOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t genre);
    // The hooks of the memberships, the rights and the coefficients.
    static void Inscrire();
};
using TableService = EntityTable<DescripteurService>;

// What services ask of the units above this folder (sub-subjects, the
// teacher-family and level-family relations, lessons, appreciations, the
// groups' visible flags); each is installed by its unit when it registers
// and is skipped while unset.
struct CrochetsServicesBase {
    // The subject of a sub-subject (record numbers; 0 when none) and its label.
    Crochet<uint32_t(uint32_t sousMatiere)> MatiereDeSousMatiere{"CrochetsServices.MatiereDeSousMatiere"};
    Crochet<std::string(uint32_t sousMatiere)> LibelleSousMatiere{"CrochetsServices.LibelleSousMatiere"};
    // The sub-subject of that label for the subject, made when missing (its
    // record number, 0 when it can be neither made nor found).
    Crochet<uint32_t(uint32_t matiere, std::string_view libelle)>
        SousMatiereDeLibelle{"CrochetsServices.SousMatiereDeLibelle"};
    // On the current service: its teacher-family relation made when
    // missing; its level-family relation made when missing.
    Crochet<void()> VerifierRelationProfMetaMatiere{"CrochetsServices.VerifierRelationProfMetaMatiere"};
    Crochet<void()> VerifierRelationNiveauMetaMatiere{"CrochetsServices.VerifierRelationNiveauMetaMatiere"};
    // On the current service, about to be deleted: its teacher-family
    // relation deleted when no other service of the teacher has its level
    // and family; its level-family relation when no other service has them.
    Crochet<void()> SupprimerRelationProfMetaMatiere{"CrochetsServices.SupprimerRelationProfMetaMatiere"};
    Crochet<void()> SupprimerRelationNiveauMetaMatiere{"CrochetsServices.SupprimerRelationNiveauMetaMatiere"};
    // The lessons and the appreciations of the current service deleted.
    Crochet<void()> SupprimerCoursDuService{"CrochetsServices.SupprimerCoursDuService"};
    Crochet<void()> SupprimerAppreciationsDuService{"CrochetsServices.SupprimerAppreciationsDuService"};
    // Every named group hidden; a group (record number) shown.
    Crochet<void()> MasquerGroupes{"CrochetsServices.MasquerGroupes"};
    Crochet<void(uint32_t groupe)> MontrerGroupe{"CrochetsServices.MontrerGroupe"};
};
extern CrochetsServicesBase CrochetsServices;

// The services changed by the main server's orders (record numbers) and
// not yet followed: what the acting teacher sees is recomputed once for
// them, after each order, or at the end of a request of the main server
// when the orders come inside one; the set is then emptied.
extern EnsembleEntiers ServicesModifies;
// The bracket of a request of the main server: its start empties the set,
// its end follows the services its orders changed.
void DebutRequeteServeurServices();
void FinRequeteServeurServices();
// When the set is not empty: emptied, and what the acting teacher sees recomputed.
void SuivreServicesModifies();

// ---------------------------------------------------------------- shapes of the current service

bool EstSousService(const EnregistrementService &service);
bool EstPartieClasse(const EnregistrementService &service);
// A group service or a group sub-service: a group and no class.
bool EstServiceDeGroupe(const EnregistrementService &service);

// ---------------------------------------------------------------- commands

// Through the main server: the record sent, the new service current on
// success. Locally: inserted under a new identifier, then the creation
// cascade (its own parent, class parts, teacher and level relations,
// period relations, average by sub-subject of its parent); the new service
// is current afterwards. True when created.
bool CreerService(const EnregistrementService &service);
// The current service replaced by the record (position and identifier kept).
bool ModifierService(const EnregistrementService &service);
bool ModifierFacultatifService(bool facultatif);
bool ModifierVolumeHoraireService(uint32_t heures);
// On a class part only (anything else: False, nothing sent): attached to
// the service of that record number, or detached (0). Locally a target
// without sub-service first gets one made out of it, to which its
// assessments move.
bool AffecterRattachementService(uint32_t service);
// Deletes the current service and what hangs on it (locally: lessons,
// sub-services, class parts, attachments, assessments, appreciations,
// period relations, teacher and level relations). True when done.
bool SupprimerService();
// The same for a service by record number; False when it does not exist.
bool SupprimerServiceNumero(uint32_t service);

// ---------------------------------------------------------------- lookups

// Identifier of a service by record number (0 when none); position kept.
uint32_t IdentifiantServiceParNumero(uint32_t service);
// Record number of the service with that identifier (current when found), 0 when none.
uint32_t NumeroServiceParIdentifiant(uint32_t identifiant);
// The indicator byte of a service by record number; position kept.
uint8_t IndicateurServiceParNumero(uint32_t service);
// The parent of the current service made current.
bool ChercherServicePere();
// The principal service (through the parent identifier); 0 when not found; position kept.
uint32_t NumeroServicePrincipal();
// Without attachment: True, no move. Otherwise the attached service made
// current (True), or back on the starting service (False).
bool ChercherServiceRattachement();
// For a class part, its group service made current (same subject kind,
// subject, teacher and group, no class); False without a move otherwise.
bool ChercherServiceGroupeDuServiceClasse();
// For a class part of a group sub-service: the class part, for the same
// class, of the principal group service made current; no move otherwise
// or when there is none.
void AllerAuServiceDeClasse();
// The subject of the current service (through its sub-subject); its family; its level.
uint32_t NumeroMatiereService();
uint32_t NumeroMetaMatiereService();
// The level of the class; for a service without class, the level shared by
// the classes of its group over the school year (0 when they differ).
uint32_t NumeroNiveauService();
// The optional byte of a subject service without attachment, else 0.
uint8_t ServiceFacultatif();
// Weekly hours; those of the parent for a class part; position kept.
uint32_t VolumeHoraireService();
// The service's teacher is that teacher (0: False); all positions kept.
bool ServiceDuProfesseur(uint32_t service, uint32_t professeur);
// The colour of the family of the current service's subject (through its
// sub-subject), 0x00BBGGRR; 0 without subject or family. Positions of the
// subjects and families kept.
uint32_t ValeurMatiereService();
// The label of the subject, or of the sub-subject for a sub-service.
std::string LibelleMatiereService();
// Where the current service is attached (see the shapes): a group service
// asks its class parts, a sub-service (class part) its principal (class
// part), a sub-service its parent. True with the attachment's identifier.
bool IdentifiantRattachementService(uint32_t &identifiant);
// Record number of that attached service, 0 when none; position kept.
uint32_t NumeroServiceRattache();
// Moves to it; True when there is one.
bool AllerAuServiceRattache();
// A subject service that is not attached (a group service: none of its
// class parts is).
bool ServicePrincipalNonRattache();
// The teacher has at most one service (this one) of this level and family.
bool ServiceSeulPourProfesseurNiveauMetaMatiere();

// ---------------------------------------------------------------- walkers

// Every service in physical order, those marked for deletion included.
bool ParcourirTousServices(const RappelParcours &rappel);
// The services whose parent is the current service, of its kind, the
// service itself excepted: the class parts of a group service (or of a
// group sub-service).
bool ParcourirSousServices(const RappelParcours &rappel);
// The sub-services of a subject service (a sub-service has none); a class
// part walks, for its class, the class parts of its group service's
// sub-services. With `filtre`, only the sub-services active for the bounds
// given, which stand for the period filter during the walk.
bool ParcourirSousServicesFiltre(const RappelParcours &rappel, bool filtre, const BornesDePeriode &bornes);
uint32_t ParcourirSousServicesCriteres(bool filtre, const BornesDePeriode &bornes);
// The subject services attached to the current service, in record-number order.
bool ParcourirServicesRattaches(const RappelParcours &rappel);
// Every service of a subject (through the sub-subject for sub-services),
// those marked for deletion included; positions kept.
bool ParcourirServicesDeLaMatiereNumero(uint32_t matiere, const RappelParcours &rappel);
bool ParcourirServicesDeLaMatiere(const RappelParcours &rappel); // of the current subject
// The services of a teacher / group (group services first, then class
// parts) / class (class services, then class parts when asked).
bool ParcourirServicesDuProfesseurNumero(uint32_t professeur, const RappelParcours &rappel);
bool ParcourirServicesDuProfesseur(const RappelParcours &rappel); // of the current teacher
bool ParcourirServicesDuGroupeNumero(uint32_t groupe, const RappelParcours &rappel);
bool ParcourirServicesDeLaClasseNumero(uint32_t classe, const RappelParcours &rappel, bool avecPartiesClasse);
bool ParcourirServicesDeLaClasse(const RappelParcours &rappel, bool avecPartiesClasse); // of the current class
// For each class of the current pupil over the dates: the class's own
// services and the class parts, for that class, of the services of the
// pupil's groups over that class span; in record-number order.
bool ParcourirServicesDeLEleve(const RappelParcours &rappel, TDateTime debut, TDateTime fin);
// The subject services of the current service's class without group that
// are active wherever it is (ServiceActifCommeService), in record-number order.
bool ParcourirServicesCompatiblesDeLaClasse(const RappelParcours &rappel);
// The services of every subject of a family whose level is that level.
bool ParcourirServicesDeNiveauMetaMatiere(uint32_t niveau, uint32_t metaMatiere, const RappelParcours &rappel);
// The services of a teacher whose level and family are those given.
bool ParcourirServicesDeProfesseurNiveauMetaMatiere(uint32_t professeur, uint32_t niveau, uint32_t metaMatiere,
                                                   const RappelParcours &rappel);
// Callback of the averages: the current service, then (with the flag) its
// sub-services under the current period filter.
RappelParcours AppelerServiceEtSousServices(const RappelParcours &rappel, bool avecSousServices);
// Callback: the current service added to the set when it is a principal
// service not attached and has no class or that class.
RappelParcours CollecterServicePrincipalDeClasse(EnsembleEntiers &services, uint32_t classe);

// ---------------------------------------------------------------- the acting teacher's view and the changed set

// Clears the visible byte of every service and the visible flags of the
// classes and groups, then shows the teacher's services with their
// parents, attached services and group services, their classes and
// groups; with the flags, also the classes the teacher leads and every
// active class, with all their services. Direct updates: no command.
void MarquerServicesUtilisateur(uint32_t professeur, bool avecClassesPrincipales, bool avecClassesActives);
// The visible byte of the current service (direct update).
bool MarquerServiceUtilisateur(bool visible);
// Whether a service of one of the subjects / teachers / classes (class
// parts included) / groups of the set is in the changed set.
bool MatieresOntServiceModifie(const EnsembleEntiers &matieres, const EnsembleEntiers &modifies);
bool ProfesseursOntServiceModifie(const EnsembleEntiers &professeurs, const EnsembleEntiers &modifies);
bool ClassesOntServiceModifie(const EnsembleEntiers &classes, const EnsembleEntiers &modifies);
bool GroupesOntServiceModifie(const EnsembleEntiers &groupes, const EnsembleEntiers &modifies);

// ---------------------------------------------------------------- class parts following the memberships

// For every service of the group (record numbers): its class part for the
// class made (linked to the group service's assessments); the class part
// of one class moved to another (0: deleted); the class parts of a class
// deleted.
void CreerPartiesClasseDuGroupe(uint32_t groupe, uint32_t classe);
void DeplacerPartiesClasseDuGroupe(uint32_t groupe, uint32_t ancienne, uint32_t nouvelle);
void SupprimerPartiesClasseDuGroupe(uint32_t groupe, uint32_t classe);
