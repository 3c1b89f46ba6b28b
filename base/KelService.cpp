/*
 * Keeps the services (a subject or sub-subject taught to a class, to a group, or to one class of a
 * group) and what depends on them. Commands create, change, attach or delete a service; run
 * locally, they also cascade to sub-services, class parts, assessments and period relations.
 * Lookups and walkers share the table's current record: many calls move it, so code saves a record
 * number, copies the record or holds a position guard before calling on. Walkers gather record
 * numbers before calling back, and a callback returning true stops the walk. The last functions
 * maintain the acting teacher's view and make class parts follow group memberships.
 */
#include "base/KelService.h"

#include "base/KelAppreciationAnnuelle.h"
#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelMatiere.h"
#include "base/KelMetaMatiere.h"
#include "base/KelNoteDEleve.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelRelationPeriodeService.h"
#include "foundation/Octets.h"
#include "link/NetClient.h"

#include <algorithm>
#include <set>

// Functions plugged in from outside. Any of them may be empty, so each is tested before its call,
// and the step it serves is skipped when it is absent.
CrochetsServicesBase CrochetsServices;
EnsembleEntiers ServicesModifies;

namespace {
// A request of the main server is under way (its orders come between its
// start and its end).
bool RequeteServeurEnCours = false;
} // namespace

namespace {

using Table = TableService;
using E = EnregistrementService;

// Record number 0 stands for no current record, so an existing table is not enough to read
// Courant().
bool AUnCourant() { return Table::Existe() && Table::Numero() != 0; }

// Sorting has to come first, because std::unique drops adjacent repeats only: 5, 2, 5 becomes 2,
// 5, 5 and then 2, 5.
std::vector<uint32_t> Croissants(std::vector<uint32_t> numeros)
{
    std::sort(numeros.begin(), numeros.end());
    numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
    return numeros;
}

// The live services of a key: its first `parties` parts set by poser on a
// cleared record (deletion mark 0).
template <class Poser> std::vector<uint32_t> ServicesDeCle(int32_t index, uint32_t parties, Poser poser)
{
    return Table::NumerosCle(index, parties, poser);
}

// Finds the services whose parent is s and whose kind is the same as that of s. For a group
// service these are its class parts; the sub-services of a subject service have another kind and
// are not found here. A subject service that is its own parent matches its own search, so its
// number is taken out of the result.
std::vector<uint32_t> SousServicesDe(const E &s, uint32_t numero)
{
    std::vector<uint32_t> numeros = ServicesDeCle(Table::IndexPere, 3, [&](E &c) {
        c.Pere = s.Identifiant;
        c.ServiceMatiere = s.ServiceMatiere;
    });
    std::erase(numeros, numero);
    return numeros;
}

// The class part, for a class, of a service without class (same kind,
// subject, group and teacher), made current; False when there is none.
bool AllerALaPartieClasse(const E service, uint32_t classe)
{
    // The key is complete, so at most one service matches. Class 0 is a valid request and finds
    // the group service itself. The service is taken by value because callers pass the table's
    // current record, which the search may change.
    return Table::ChercherPar(Table::IndexUnique, [&](E &c) {
        c.MarqueSuppression = 0;
        c.ServiceMatiere = service.ServiceMatiere;
        c.Matiere = service.Matiere;
        c.Classe = classe;
        c.Groupe = service.Groupe;
        c.Professeur = service.Professeur;
    });
}

// The period filter replaced for the life of the guard.
class GardeFiltrePeriode {
public:
    // The old filter is copied before the body overwrites the global, so a caller may pass
    // FiltrePeriode itself as the new bounds.
    explicit GardeFiltrePeriode(const BornesDePeriode &bornes) : ancien_(FiltrePeriode) { FiltrePeriode = bornes; }
    ~GardeFiltrePeriode() { FiltrePeriode = ancien_; }
    // A copied guard would restore the old filter a second time, possibly over a newer one.
    GardeFiltrePeriode(const GardeFiltrePeriode &) = delete;
    GardeFiltrePeriode &operator=(const GardeFiltrePeriode &) = delete;

private:
    BornesDePeriode ancien_;
};

uint32_t NiveauDeClasse(uint32_t classe)
{
    TableClasse::GardePosition garde;
    return classe != 0 && TableClasse::AllerA(classe) ? TableClasse::Courant().Niveau : 0;
}

// The level shared by the classes (0 when they differ or there are none).
uint32_t NiveauCommun(const std::vector<uint32_t> &classes)
{
    // 0 means that no level has been found yet. Classes of levels 3 and 3 give 3; levels 3 and 4
    // give 0 at the second class.
    uint32_t niveau = 0;
    for (uint32_t classe : classes) {
        const uint32_t propre = NiveauDeClasse(classe);
        if (niveau == 0)
            niveau = propre;
        else if (propre != niveau)
            return 0;
    }
    return niveau;
}

// The changed-services set, made on first use.
void NoterServiceModifie(uint32_t numero)
{
    // 0 arrives here when PereDuSousService finds no parent to note, for instance for a subject
    // service.
    if (numero == 0)
        return;
    if (ServicesModifies.Capacite == 0)
        InitialiserEnsemble(ServicesModifies);
    AjouterAEnsemble(numero, ServicesModifies);
}

// The parent's record number of the current sub-service; position kept.
uint32_t PereDuSousService()
{
    if (!AUnCourant() || Table::Courant().ServiceMatiere != ServiceDeSousMatiere)
        return 0;
    Table::GardePosition garde;
    // The parent link is an identifier, and turning it into a number moves the table to the
    // parent; the guard brings the sub-service back.
    return NumeroServiceParIdentifiant(Table::Courant().Pere);
}

// ------------------------------------------------------------ creation cascade

// What a service made here gets (the service current on entry and on exit).
void CascadeCreation(uint32_t numero)
{
    // Runs after a local creation. The order matters: the parent link is completed first because
    // the class parts made next and the searches by parent rely on it, and the period relations
    // exist before the parent's averaging mode is looked at. Nearly every step can move the
    // current record, hence the repeated returns to numero.
    if (!Table::AllerA(numero))
        return;
    E s = Table::Courant();
    // Its own parent (a subject service that is not a class part), or no
    // weekly hours (a sub-service).
    if (s.ServiceMatiere == ServiceDeMatiere && !EstPartieClasse(s) && s.Pere != s.Identifiant) {
        // The identifier is known only once the record exists, so a subject service can become its
        // own parent only by this second command. Later searches count on it: asking such a
        // service for its parent leads back to itself.
        E nouveau = s;
        nouveau.Pere = s.Identifiant;
        ModifierService(nouveau);
    } else if (s.ServiceMatiere == ServiceDeSousMatiere && s.VolumeHoraire != 0) {
        ModifierVolumeHoraireService(0);
    }
    if (!Table::AllerA(numero))
        return;
    // The record is read again so that the class parts are copied with the parent link just
    // written.
    s = Table::Courant();
    // The class parts of a service without class.
    if (s.Classe == 0 && s.Groupe != 0) {
        std::vector<uint32_t> classes;
        if (s.ServiceMatiere == ServiceDeMatiere) {
            // A group's subject service gets one part for each class with pupils in the group
            // during the school year.
            classes = ClassesDuGroupe(s.Groupe, DebutAnneeScolaireBase(), FinAnneeScolaireBase());
        } else {
            // A group's sub-service takes its classes from the class parts of its parent, so that
            // both have parts for the same classes.
            Table::GardePosition garde;
            if (ChercherServicePere())
                ParcourirSousServices([&classes] {
                    classes.push_back(Table::Courant().Classe);
                    return false;
                });
        }
        for (uint32_t classe : classes) {
            // The position and identifier are cleared to make a new record, and the parent becomes
            // the group service. CreerService comes back through this cascade for the part, but a
            // part has a class, so no further parts are made and the recursion ends there.
            E partie = s;
            partie.PositionDansFichier = 0;
            partie.Identifiant = 0;
            partie.Classe = classe;
            partie.Pere = s.Identifiant;
            partie.Rattachement = 0;
            CreerService(partie);
        }
    }
    if (!Table::AllerA(numero))
        return;
    if (s.Professeur != 0 && CrochetsServices.VerifierRelationProfMetaMatiere) {
        CrochetsServices.VerifierRelationProfMetaMatiere();
        Table::AllerA(numero);
    }
    if (s.Classe != 0 && CrochetsServices.VerifierRelationNiveauMetaMatiere) {
        CrochetsServices.VerifierRelationNiveauMetaMatiere();
        Table::AllerA(numero);
    }
    CreerRelationsPeriodeServicePourService(numero);
    // The first sub-service of a service: its parent averages by sub-subject.
    if (Table::AllerA(numero) && s.ServiceMatiere == ServiceDeSousMatiere && ChercherServicePere()) {
        // A count of 1 means that the sub-service just made is the first, and the relations of the
        // parent are switched to averages by sub-subject. With a second one the count is 2 and the
        // parent's setting is left as it is. For a class part of a sub-service, the parent is
        // itself a sub-service, the count is 0 and nothing changes.
        const uint32_t pere = Table::Numero();
        if (ParcourirSousServicesCriteres(false, FiltrePeriode) == 1)
            ParcourirRelationsPeriodeServiceDuService([] {
                ModifierMoyenneParSousMatiereRelationPeriodeService(1);
                return false;
            });
        Table::AllerA(pere);
    }
    Table::AllerA(numero);
    MarquerBaseModifiee();
}

// ------------------------------------------------------------ deletion cascade

// The assessments of a service that is not a class part, gathered before
// its sub-services and class parts go (the assessments of a group service
// are reached only through its class parts).
std::vector<uint32_t> DevoirsDuService()
{
    std::vector<uint32_t> devoirs;
    // Duplicates are let through by the walk, as several class parts can lead to the same
    // assessment, and are removed by Croissants at the end.
    FiltreDevoirs filtre;
    filtre.AvecSousServices = true;
    filtre.GarderDoublons = true;
    ParcourirDevoirsService(
        [&devoirs] {
            devoirs.push_back(TableDevoir::Numero());
            return false;
        },
        filtre);
    return Croissants(devoirs);
}

// Deletes what depends on the service before the service itself. Sub-services and class parts go
// through SupprimerServiceNumero and so come back here with their own dependents. The return value
// tells whether the record itself was finally removed.
bool SupprimerServiceLocalement(uint32_t numero)
{
    if (!Table::AllerA(numero))
        return false;
    // A copy, since its class, group and kind are still needed after the deletions below have
    // moved the current record.
    const E s = Table::Courant();
    const bool partieClasse = EstPartieClasse(s);
    const std::vector<uint32_t> devoirs = partieClasse ? std::vector<uint32_t>() : DevoirsDuService();
    Table::AllerA(numero);
    if (CrochetsServices.SupprimerCoursDuService)
        CrochetsServices.SupprimerCoursDuService();
    // Sub-services, then the class parts of a service without class.
    std::vector<uint32_t> suivants;
    // The numbers are collected first and deleted afterwards. For a class part, the walk yields
    // the parts of the group's sub-services for the same class, so removing a class from a subject
    // also removes it from the sub-subjects.
    if (Table::AllerA(numero))
        ParcourirSousServicesFiltre(
            [&suivants] {
                suivants.push_back(Table::Numero());
                return false;
            },
            false, FiltrePeriode);
    for (uint32_t sous : suivants)
        SupprimerServiceNumero(sous);
    // Sub-services have already taken their own class parts with them; what remains here are the
    // parts of the same kind as the service.
    if (s.Classe == 0 && Table::AllerA(numero))
        for (uint32_t partie : SousServicesDe(s, numero))
            SupprimerServiceNumero(partie);
    // The services attached to a subject service without group are detached.
    if (s.ServiceMatiere == ServiceDeMatiere && s.Groupe == 0 && Table::AllerA(numero)) {
        std::vector<uint32_t> rattaches;
        ParcourirServicesRattaches([&rattaches] {
            rattaches.push_back(Table::Numero());
            return false;
        });
        for (uint32_t rattache : rattaches)
            if (Table::AllerA(rattache))
                AffecterRattachementService(0);
    }
    // The assessments: a class part takes its class's marks out of each
    // and drops its links; any other service deletes them.
    if (partieClasse) {
        // The assessment stays for the other classes of the group. The class's marks leave first,
        // the statistics are then computed without them, and the link goes last, after a return to
        // it because the two calls before may have moved the links.
        const std::vector<uint32_t> liens = TableRelationDevoirService::NumerosCle(
            TableRelationDevoirService::IndexServiceDevoir, 1,
            [numero](EnregistrementRelationDevoirService &l) { l.Service = numero; });
        TableRelationDevoirService::ParcourirNumeros(liens, [&] {
            const uint32_t lien = TableRelationDevoirService::Numero();
            const uint32_t devoir = TableRelationDevoirService::Courant().Devoir;
            SupprimerNotesDuDevoirDeLaClasse(devoir, s.Classe, false);
            CalculerStatistiquesDevoirParNumero(devoir);
            if (TableRelationDevoirService::AllerA(lien))
                DetruireRelationDevoirService();
            return false;
        });
    } else {
        for (uint32_t devoir : devoirs)
            SupprimerDevoirParNumero(devoir);
    }
    if (Table::AllerA(numero) && CrochetsServices.SupprimerAppreciationsDuService)
        CrochetsServices.SupprimerAppreciationsDuService();
    SupprimerAppreciationsAnnuellesService(numero);
    SupprimerRelationsPeriodeService(numero);
    if (Table::AllerA(numero) && CrochetsServices.SupprimerRelationProfMetaMatiere)
        CrochetsServices.SupprimerRelationProfMetaMatiere();
    if (Table::AllerA(numero) && CrochetsServices.SupprimerRelationNiveauMetaMatiere)
        CrochetsServices.SupprimerRelationNiveauMetaMatiere();
    if (!Table::AllerA(numero))
        return false;
    // The mark is saved before the record is removed, so that searches asking for mark 0 no longer
    // find the service during the removal.
    Table::Courant().MarqueSuppression = 1;
    ModifierEnregistrement(Table::Table());
    return Table::SupprimerCourantLocalement();
}

// ------------------------------------------------------------ attachment

// A sub-service made out of a target that has none, with the target's
// assessments and links moved to it (to its class part of each link's
// class for a group target).
void FaireSousServiceDe(uint32_t cible)
{
    if (!Table::AllerA(cible) || !CrochetsServices.SousMatiereDeLibelle)
        return;
    const E t = Table::Courant();
    // The sub-subject is obtained from the target's subject and label. A result of 0 gives nothing
    // to build on, and the target stays without a sub-service.
    const uint32_t sousMatiere = CrochetsServices.SousMatiereDeLibelle(NumeroMatiereService(), LibelleMatiereService());
    if (sousMatiere == 0 || !Table::AllerA(cible))
        return;
    // The new service keeps the class, group and teacher of the target but is its child, with its
    // own kind and subject, no attachment and no weekly hours. The position and identifier are
    // cleared so that a new record is made.
    E sous = t;
    sous.PositionDansFichier = 0;
    sous.Identifiant = 0;
    sous.ServiceMatiere = ServiceDeSousMatiere;
    sous.Matiere = sousMatiere;
    sous.Pere = t.Identifiant;
    sous.Rattachement = 0;
    sous.VolumeHoraire = 0;
    if (!CreerService(sous))
        return;
    // A successful creation leaves the new service current. For a group target its class parts
    // have been made as well, and the links below are moved to them.
    const E nouveau = Table::Courant();
    const uint32_t numeroNouveau = Table::Numero();
    // The links of the target, or of its class parts.
    std::vector<uint32_t> porteurs{cible};
    if (t.Classe == 0 && Table::AllerA(cible))
        porteurs = SousServicesDe(t, cible);
    for (uint32_t porteur : porteurs) {
        const std::vector<uint32_t> liens = TableRelationDevoirService::NumerosCle(
            TableRelationDevoirService::IndexServiceDevoir, 1,
            [porteur](EnregistrementRelationDevoirService &l) { l.Service = porteur; });
        // With a class target, the links go to the new sub-service directly. With a group target,
        // the links of the part for class 3 go to the sub-service's part for class 3; when there
        // is no such part, these links stay where they are.
        uint32_t destination = numeroNouveau;
        if (t.Classe == 0) {
            Table::GardePosition garde;
            const uint32_t classe = Table::AllerA(porteur) ? Table::Courant().Classe : 0;
            destination = AllerALaPartieClasse(nouveau, classe) ? Table::Numero() : 0;
        }
        if (destination == 0)
            continue;
        TableRelationDevoirService::ParcourirNumeros(liens, [&] {
            const uint32_t lien = TableRelationDevoirService::Numero();
            const uint32_t devoir = TableRelationDevoirService::Courant().Devoir;
            // The assessment names the service it was set for, and this moves once. An assessment
            // linked to two class parts is changed on the first pass; on the second it no longer
            // names the target and is left alone.
            if (!EstPartieClasse(t) && TableDevoir::AllerA(devoir) && TableDevoir::Courant().Service == cible)
                ModifierServiceDevoir(numeroNouveau);
            // The link is made current again because changing the assessment may have moved the
            // link table.
            if (TableRelationDevoirService::AllerA(lien))
                ModifierServiceRelationDevoirService(destination);
            return false;
        });
    }
}

// ------------------------------------------------------------ the acting teacher's view

void RendreVisible(uint32_t numero);

// Shows the current service together with its class and group, then its immediate relatives: the
// parent of a sub-service, the service an attached one points to, and the group service of a class
// part. RendreVisible goes no further, so the relatives of those relatives are not followed. The
// service is current again at the end.
void MarquerServiceEtSesProches()
{
    const uint32_t numero = Table::Numero();
    const E s = Table::Courant();
    if (s.Classe != 0 && TableClasse::AllerA(s.Classe))
        RendreClasseVisible();
    if (s.Groupe != 0 && CrochetsServices.MontrerGroupe)
        CrochetsServices.MontrerGroupe(s.Groupe);
    if (!Table::AllerA(numero))
        return;
    if (s.Visible == 0)
        MarquerServiceUtilisateur(true);
    if (s.ServiceMatiere == ServiceDeSousMatiere) {
        RendreVisible(NumeroServiceParIdentifiant(s.Pere));
    } else if (s.Rattachement != 0) {
        RendreVisible(NumeroServiceParIdentifiant(s.Rattachement));
    }
    if (EstPartieClasse(s) && Table::AllerA(numero) && ChercherServiceGroupeDuServiceClasse())
        RendreVisible(Table::Numero());
    Table::AllerA(numero);
}

void RendreVisible(uint32_t numero)
{
    // A service already shown is not written again.
    if (numero != 0 && Table::AllerA(numero) && Table::Courant().Visible == 0)
        MarquerServiceUtilisateur(true);
}

// The class and all its services (class parts included) shown.
void MontrerClasseEtServices(uint32_t classe)
{
    if (TableClasse::AllerA(classe))
        RendreClasseVisible();
    ParcourirServicesDeLaClasseNumero(
        classe,
        [] {
            MarquerServiceEtSesProches();
            return false;
        },
        true);
}

// Walks the services of each item in turn. The callback stops the walk on a service present in
// modifies, the walker then returns true, and the search ends at that first match without looking
// at the remaining items.
template <class Parcours> bool UnServiceModifie(const EnsembleEntiers &items, const EnsembleEntiers &modifies,
                                                Parcours parcourir)
{
    for (int32_t i = 0; i < items.Nombre; ++i) {
        int32_t position = 0;
        if (parcourir(items.Elements[static_cast<size_t>(i)], [&] {
                return ChercherDansEnsemble(Table::Numero(), modifies, position);
            }))
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- descriptor hooks

void DescripteurService::ApresConversion(EnregistrementService &service)
{
    // A record just read starts as visible; MarquerServicesUtilisateur narrows the view later.
    service.Visible = 1;
    if (TraductionFusion == nullptr)
        return;
    // During a merge, identifiers of the incoming database are replaced by their new values. One
    // that has no translation becomes 0, so that the service does not point to an unrelated
    // record.
    auto traduire = [](uint32_t &identifiant) {
        if (identifiant != 0 && !TraductionFusion(identifiant, FichierService))
            identifiant = 0;
    };
    if (service.ServiceMatiere == ServiceDeSousMatiere)
        traduire(service.Pere);
    traduire(service.Rattachement);
}

// Changes and deletions are noted before they are applied: once the record has gone, neither its
// number nor its parent could be read from it. The parent is noted as well because it loses a
// sub-service.
void DescripteurService::AvantOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t genre)
{
    if (genre != GenreOrdreModification && genre != GenreOrdreSuppression)
        return;
    NoterServiceModifie(Table::Numero());
    if (genre == GenreOrdreSuppression)
        NoterServiceModifie(PereDuSousService());
}

// A created service can be noted only now that it exists, with its parent, which gains a
// sub-service.
void DescripteurService::ApresOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t genre)
{
    if (genre == GenreOrdreCreation || genre == GenreOrdreModification) {
        NoterServiceModifie(Table::Numero());
        if (genre == GenreOrdreCreation)
            NoterServiceModifie(PereDuSousService());
    }
    // Inside a request of the main server, once at its end.
    if (!RequeteServeurEnCours)
        SuivreServicesModifies();
}

void DebutRequeteServeurServices()
{
    // The set is emptied first, so the refresh at the end of the request answers for this
    // request's orders alone.
    LibererEnsemble(ServicesModifies);
    RequeteServeurEnCours = true;
}

void FinRequeteServeurServices()
{
    // The flag is cleared first, so that orders arriving later are followed one by one again.
    RequeteServeurEnCours = false;
    SuivreServicesModifies();
}

void SuivreServicesModifies()
{
    if (ServicesModifies.Nombre == 0)
        return;
    // The set is emptied before the refresh, so services noted during that call are kept for the
    // next time. One refresh serves however many services were noted.
    LibererEnsemble(ServicesModifies);
    if (CrochetsClasses.RafraichirProfesseurCourant)
        CrochetsClasses.RafraichirProfesseurCourant();
}

void DescripteurService::Inscrire()
{
    // These hooks let the membership code make, move and delete class parts when pupils enter,
    // change or leave a group. They must be in place before memberships change, or the services
    // would not follow.
    CrochetsAppartenances.CreerPartiesClasseDuGroupe = CreerPartiesClasseDuGroupe;
    CrochetsAppartenances.DeplacerPartiesClasseDuGroupe = DeplacerPartiesClasseDuGroupe;
    CrochetsAppartenances.SupprimerPartiesClasseDuGroupe = SupprimerPartiesClasseDuGroupe;
}

// ---------------------------------------------------------------- shapes

bool EstSousService(const EnregistrementService &service) { return service.ServiceMatiere == ServiceDeSousMatiere; }
// The pair (class, group) gives the shape: (3, 0) is a plain class service, (3, 5) the part of
// class 3 in group 5, and (0, 5) the service of group 5. The shape is independent of the kind, so
// sub-services have class parts too.
bool EstPartieClasse(const EnregistrementService &service) { return service.Classe != 0 && service.Groupe != 0; }
bool EstServiceDeGroupe(const EnregistrementService &service) { return service.Classe == 0 && service.Groupe != 0; }

// ---------------------------------------------------------------- commands

bool CreerService(const EnregistrementService &service)
{
    // The mode is read before the command. When the creation is sent to the server, the cascade is
    // not run here.
    const bool local = !ModificationsViaServeur();
    if (!Table::CommandeCreation(CM_CREER_SERVICE, service, true))
        return false;
    if (local)
        CascadeCreation(Table::Numero());
    return true;
}

// Takes the whole record. Callers in this code make the service current, copy it, change the copy
// and pass it.
bool ModifierService(const EnregistrementService &service)
{
    return Table::CommandeModificationComplete(CM_MODIFIER_SERVICE, service, true);
}

bool ModifierFacultatifService(bool facultatif)
{
    const std::string argument(1, facultatif ? '\x01' : '\x00');
    return Table::CommandeModification(CM_MODIFIER_ATTRIBUT_FACULTATIF_SERVICE, argument, [&](E &s) {
        s.Facultatif = facultatif ? 1 : 0;
        return true;
    }, true);
}

bool ModifierVolumeHoraireService(uint32_t heures)
{
    std::string argument(4, '\0');
    EcrireU32LE(argument.data(), heures);
    return Table::CommandeModification(CM_MODIFIER_VOLUME_HORAIRE_SERVICE, argument, [&](E &s) {
        s.VolumeHoraire = heures;
        return true;
    }, true);
}

bool AffecterRattachementService(uint32_t service)
{
    if (!AUnCourant())
        return false;
    // Only the class part of a subject service can be attached; other shapes are refused before a
    // command is issued.
    const E partie = Table::Courant();
    if (partie.ServiceMatiere != ServiceDeMatiere || !EstPartieClasse(partie))
        return false;
    // The link is stored and sent as an identifier. Number 0 detaches, while a number with no
    // identifier is refused so that it is not mistaken for a detachment.
    const uint32_t identifiant = service != 0 ? IdentifiantServiceParNumero(service) : 0;
    if (service != 0 && identifiant == 0)
        return false;
    const uint32_t numero = Table::Numero();
    std::string argument(4, '\0');
    EcrireU32LE(argument.data(), identifiant);
    return static_cast<bool>(
        ExecuterCommande(CM_AFFECTER_RATTACHEMENT_SERVICE, partie.Identifiant, argument, true, nullptr, 0, [&] {
            // A target without sub-services first gets one holding its present assessments, so
            // that they stand beside the attached service as one component among others. This must
            // precede the attachment and moves the current record, hence the return to numero.
            if (service != 0 && Table::AllerA(service) && ParcourirSousServicesCriteres(false, FiltrePeriode) == 0)
                FaireSousServiceDe(service);
            if (!Table::AllerA(numero))
                return false;
            E rattachee = Table::Courant();
            rattachee.Rattachement = identifiant;
            return ModifierService(rattachee);
        }));
}

bool SupprimerService()
{
    if (!AUnCourant())
        return false;
    // The number is captured because the local deletion finds the record again by itself and does
    // not rely on the current position.
    const uint32_t numero = Table::Numero();
    return static_cast<bool>(ExecuterCommande(CM_SUPPRIMER_SERVICE, Table::Courant().Identifiant, {}, true, nullptr,
                                              0, [numero] { return SupprimerServiceLocalement(numero); }));
}

bool SupprimerServiceNumero(uint32_t service) { return Table::AllerA(service) && SupprimerService(); }

// ---------------------------------------------------------------- lookups

uint32_t IdentifiantServiceParNumero(uint32_t service) { return IdentifiantDeReference(FichierService, service); }

// Moves the table to the service it finds; callers that need their place hold a position guard.
uint32_t NumeroServiceParIdentifiant(uint32_t identifiant)
{
    return identifiant != 0 && Table::ChercherParIdentifiant(identifiant) ? Table::Numero() : 0;
}

uint8_t IndicateurServiceParNumero(uint32_t service)
{
    Table::GardePosition garde;
    return Table::AllerA(service) ? Table::Courant().Indicateur : 0;
}

// The parent depends on the shape: the subject service for a sub-service, the group service for a
// class part, and the service itself for a subject service that is its own parent.
bool ChercherServicePere() { return AUnCourant() && Table::ChercherParIdentifiant(Table::Courant().Pere); }

uint32_t NumeroServicePrincipal()
{
    if (!AUnCourant())
        return 0;
    Table::GardePosition garde;
    // This is a single step up: from a class part of a sub-service it gives the group's
    // sub-service, not the subject service.
    return ChercherServicePere() ? Table::Numero() : 0;
}

bool ChercherServiceRattachement()
{
    if (!AUnCourant())
        return false;
    const uint32_t rattachement = Table::Courant().Rattachement;
    // A service with no attachment stands for itself: the answer is true and the position does not
    // change. An attachment that cannot be found gives false, with the starting service current
    // again.
    if (rattachement == 0)
        return true;
    const uint32_t depart = Table::Numero();
    if (Table::ChercherParIdentifiant(rattachement))
        return true;
    Table::AllerA(depart);
    return false;
}

bool ChercherServiceGroupeDuServiceClasse()
{
    if (!AUnCourant() || !EstPartieClasse(Table::Courant()))
        return false;
    const uint32_t depart = Table::Numero();
    // Class 0 in the key asks for the service of the same kind, subject, group and teacher without
    // a class. A part whose teacher differs from the group's therefore finds nothing and stays
    // current.
    if (AllerALaPartieClasse(Table::Courant(), 0))
        return true;
    Table::AllerA(depart);
    return false;
}

void AllerAuServiceDeClasse()
{
    if (!AUnCourant())
        return;
    const E partie = Table::Courant();
    if (partie.ServiceMatiere != ServiceDeSousMatiere || !EstPartieClasse(partie))
        return;
    const uint32_t depart = Table::Numero();
    // The group sub-service, then the principal group service.
    if (ChercherServicePere() && ChercherServicePere() && AllerALaPartieClasse(Table::Courant(), partie.Classe))
        return;
    Table::AllerA(depart);
}

uint32_t NumeroMatiereService()
{
    if (!AUnCourant())
        return 0;
    const E &s = Table::Courant();
    if (s.ServiceMatiere == ServiceDeMatiere)
        return s.Matiere;
    // Copied before the call because s refers to the current record, which the hook may replace.
    const uint32_t sousMatiere = s.Matiere;
    if (!CrochetsServices.MatiereDeSousMatiere)
        return 0;
    Table::GardePosition garde;
    return CrochetsServices.MatiereDeSousMatiere(sousMatiere);
}

uint32_t NumeroMetaMatiereService()
{
    const uint32_t matiere = NumeroMatiereService();
    TableMatiere::GardePosition garde;
    return matiere != 0 && TableMatiere::AllerA(matiere) ? TableMatiere::Courant().MetaMatiere : 0;
}

uint32_t NumeroNiveauService()
{
    if (!AUnCourant())
        return 0;
    const E s = Table::Courant();
    if (s.Classe != 0)
        return NiveauDeClasse(s.Classe);
    if (s.Groupe == 0)
        return 0;
    Table::GardePosition garde;
    // A group service has a level only when the group's classes of the school year share one;
    // otherwise the answer is 0.
    return NiveauCommun(ClassesDuGroupe(s.Groupe, DebutAnneeScolaireBase(), FinAnneeScolaireBase()));
}

uint8_t ServiceFacultatif()
{
    if (!AUnCourant())
        return 0;
    const E &s = Table::Courant();
    // The optional flag counts only on a subject service that is not attached; elsewhere the
    // answer is 0 whatever the record holds.
    return s.ServiceMatiere == ServiceDeMatiere && s.Rattachement == 0 ? s.Facultatif : 0;
}

uint32_t VolumeHoraireService()
{
    if (!AUnCourant())
        return 0;
    // A class part takes its hours from its parent. For a part of a sub-service that parent is the
    // group's sub-service, whose hours the creation cascade sets to 0.
    if (!EstPartieClasse(Table::Courant()))
        return Table::Courant().VolumeHoraire;
    Table::GardePosition garde;
    return ChercherServicePere() ? Table::Courant().VolumeHoraire : 0;
}

bool ServiceDuProfesseur(uint32_t service, uint32_t professeur)
{
    // Without this test, a service with no teacher would count as belonging to teacher 0.
    if (professeur == 0)
        return false;
    Table::GardePosition garde;
    return Table::AllerA(service) && Table::Courant().Professeur == professeur;
}

uint32_t ValeurMatiereService()
{
    const uint32_t matiere = NumeroMatiereService();
    if (matiere == 0)
        return 0;
    TableMatiere::GardePosition gardeMatieres;
    TableMetaMatiere::GardePosition gardeFamilles;
    return TableMatiere::AllerA(matiere) ? CouleurMetaMatiereMatiere() : 0;
}

std::string LibelleMatiereService()
{
    if (!AUnCourant())
        return {};
    const E s = Table::Courant();
    if (s.ServiceMatiere == ServiceDeSousMatiere) {
        Table::GardePosition garde;
        return CrochetsServices.LibelleSousMatiere ? CrochetsServices.LibelleSousMatiere(s.Matiere) : std::string();
    }
    TableMatiere::GardePosition garde;
    if (!TableMatiere::AllerA(s.Matiere))
        return {};
    return LireChaineCourte(TableMatiere::Courant().Libelle, sizeof TableMatiere::Courant().Libelle - 1);
}

// Looks for an attachment in order: the service's own; for a class part of a sub-service, that of
// the subject's part for the same class; for another sub-service, that of its parent; for a
// group's subject service, the first found among its class parts. When the answer is false,
// identifiant is left untouched, and the starting service is current again in both cases.
bool IdentifiantRattachementService(uint32_t &identifiant)
{
    if (!AUnCourant())
        return false;
    Table::GardePosition garde;
    const E s = Table::Courant();
    if (s.Rattachement != 0) {
        identifiant = s.Rattachement;
        return true;
    }
    if (s.ServiceMatiere == ServiceDeSousMatiere) {
        if (EstPartieClasse(s)) {
            const uint32_t depart = Table::Numero();
            AllerAuServiceDeClasse();
            // The unchanged number shows that the subject's class part was not found.
            if (Table::Numero() == depart || Table::Courant().Rattachement == 0)
                return false;
            identifiant = Table::Courant().Rattachement;
            return true;
        }
        // The parent must be a subject service, which limits the recursion to one level.
        return ChercherServicePere() && Table::Courant().ServiceMatiere == ServiceDeMatiere &&
               IdentifiantRattachementService(identifiant);
    }
    if (!EstServiceDeGroupe(s))
        return false;
    // The first class part with an attachment stops the walk and answers for the whole group.
    return ParcourirSousServices([&identifiant] {
        if (Table::Courant().Rattachement == 0)
            return false;
        identifiant = Table::Courant().Rattachement;
        return true;
    });
}

uint32_t NumeroServiceRattache()
{
    uint32_t identifiant = 0;
    if (!IdentifiantRattachementService(identifiant))
        return 0;
    Table::GardePosition garde;
    return NumeroServiceParIdentifiant(identifiant);
}

bool AllerAuServiceRattache()
{
    const uint32_t numero = NumeroServiceRattache();
    return numero != 0 && Table::AllerA(numero);
}

bool ServicePrincipalNonRattache()
{
    uint32_t identifiant = 0;
    // A group service is counted as attached as soon as one of its class parts is.
    return AUnCourant() && Table::Courant().ServiceMatiere == ServiceDeMatiere &&
           !IdentifiantRattachementService(identifiant);
}

bool ServiceSeulPourProfesseurNiveauMetaMatiere()
{
    if (!AUnCourant())
        return false;
    const E s = Table::Courant();
    const uint32_t niveau = NumeroNiveauService(), metaMatiere = NumeroMetaMatiereService();
    uint32_t nombre = 0;
    // Stops at the second service, which is enough to decide. A service without a teacher is not
    // walked at all: the count stays 0 and the answer is true.
    ParcourirServicesDeProfesseurNiveauMetaMatiere(s.Professeur, niveau, metaMatiere, [&nombre] {
        return ++nombre >= 2;
    });
    return nombre < 2;
}

// ---------------------------------------------------------------- walkers

bool ParcourirTousServices(const RappelParcours &rappel) { return Table::ParcourirNumeros(Table::Numeros(), rappel); }

bool ParcourirSousServices(const RappelParcours &rappel)
{
    if (!AUnCourant())
        return false;
    return Table::ParcourirNumeros(SousServicesDe(Table::Courant(), Table::Numero()), rappel);
}

bool ParcourirSousServicesFiltre(const RappelParcours &rappel, bool filtre, const BornesDePeriode &bornes)
{
    if (!AUnCourant())
        return false;
    const E s = Table::Courant();
    if (s.ServiceMatiere != ServiceDeMatiere)
        return false;
    // The filter is replaced for the whole walk because ServiceActifPourFiltre reads the global
    // one. The callback therefore sees these bounds too, until the guard restores the former
    // filter.
    GardeFiltrePeriode gardeFiltre(bornes);
    Table::GardePosition garde;
    if (EstPartieClasse(s)) {
        // Through the group service: the class part, for this class, of each of its sub-services.
        if (!ChercherServicePere() || EstPartieClasse(Table::Courant()))
            return false;
        return ParcourirSousServicesFiltre(
            [&] { return AllerALaPartieClasse(Table::Courant(), s.Classe) && rappel(); }, filtre, bornes);
    }
    // The kind is set to sub-service here, where SousServicesDe would look for children of the
    // same kind as the parent.
    const std::vector<uint32_t> sous = ServicesDeCle(Table::IndexPere, 3, [&](E &c) {
        c.Pere = s.Identifiant;
        c.ServiceMatiere = ServiceDeSousMatiere;
    });
    return Table::ParcourirNumeros(sous, [&] { return (!filtre || ServiceActifPourFiltre()) && rappel(); });
}

uint32_t ParcourirSousServicesCriteres(bool filtre, const BornesDePeriode &bornes)
{
    uint32_t nombre = 0;
    ParcourirSousServicesFiltre(
        [&nombre] {
            // Returning false keeps the count going to the end; the filter has already rejected
            // inactive services by then.
            ++nombre;
            return false;
        },
        filtre, bornes);
    return nombre;
}

bool ParcourirServicesRattaches(const RappelParcours &rappel)
{
    if (!AUnCourant())
        return false;
    const uint32_t identifiant = Table::Courant().Identifiant;
    // The list is complete before the first callback, so a callback may detach the services it
    // visits without disturbing the walk.
    return Table::ParcourirNumeros(Croissants(ServicesDeCle(Table::IndexRattaches, 3,
                                                            [identifiant](E &c) {
                                                                c.Rattachement = identifiant;
                                                                c.ServiceMatiere = ServiceDeMatiere;
                                                            })),
                                   rappel);
}

bool ParcourirServicesDeLaMatiereNumero(uint32_t matiere, const RappelParcours &rappel)
{
    if (matiere == 0 || !Table::Existe())
        return false;
    std::vector<uint32_t> numeros;
    // The subject of a sub-service is reached through its sub-subject and not stored in its
    // record, so the whole table is read. The numbers are kept and the callback runs after the
    // scan.
    Table::Parcourir([&] {
        if (NumeroMatiereService() == matiere)
            numeros.push_back(Table::Numero());
        return false;
    });
    TableMatiere::GardePosition garde;
    return Table::ParcourirNumeros(numeros, rappel);
}

bool ParcourirServicesDeLaMatiere(const RappelParcours &rappel)
{
    return TableMatiere::Existe() && ParcourirServicesDeLaMatiereNumero(TableMatiere::Numero(), rappel);
}

bool ParcourirServicesDuProfesseurNumero(uint32_t professeur, const RappelParcours &rappel)
{
    return Table::ParcourirNumeros(
        ServicesDeCle(Table::IndexProfesseur, 2, [professeur](E &c) { c.Professeur = professeur; }), rappel);
}

bool ParcourirServicesDuProfesseur(const RappelParcours &rappel)
{
    return TableProfesseur::Existe() && TableProfesseur::Numero() != 0 &&
           ParcourirServicesDuProfesseurNumero(TableProfesseur::Numero(), rappel);
}

bool ParcourirServicesDuGroupeNumero(uint32_t groupe, const RappelParcours &rappel)
{
    if (groupe == 0)
        return false;
    // The key does not fix the class, so this yields the group services and their class parts
    // together; callers that want one shape test Classe themselves.
    return Table::ParcourirNumeros(ServicesDeCle(Table::IndexGroupe, 2, [groupe](E &c) { c.Groupe = groupe; }),
                                   rappel);
}

bool ParcourirServicesDeLaClasseNumero(uint32_t classe, const RappelParcours &rappel, bool avecPartiesClasse)
{
    if (classe == 0)
        return false;
    // Two key parts accept whatever group the service has. The third is left at 0 by the cleared
    // record and so leaves out the class parts, which have a group.
    return Table::ParcourirNumeros(
        ServicesDeCle(Table::IndexClasse, avecPartiesClasse ? 2 : 3, [classe](E &c) { c.Classe = classe; }), rappel);
}

bool ParcourirServicesDeLaClasse(const RappelParcours &rappel, bool avecPartiesClasse)
{
    return TableClasse::Existe() && ParcourirServicesDeLaClasseNumero(TableClasse::Numero(), rappel, avecPartiesClasse);
}

bool ParcourirServicesDeLEleve(const RappelParcours &rappel, TDateTime debut, TDateTime fin)
{
    const uint32_t eleve = EleveCourant();
    if (eleve == 0 || !Table::Existe())
        return false;
    struct Passage {
        uint32_t Classe;
        TDateTime Debut, Fin;
    };
    std::vector<Passage> passages;
    TableRelationClasseEleve::ParcourirCle(
        TableRelationClasseEleve::IndexEleveFin, 1,
        [&](EnregistrementRelationClasseEleve &r) {
            r.Eleve = eleve;
            r.Fin = debut;
        },
        [&] {
            const EnregistrementRelationClasseEleve &r = TableRelationClasseEleve::Courant();
            // A stay in a class is kept when it overlaps the requested dates and is cut down to
            // them: a stay from day 10 to day 40, asked for days 30 to 60, counts from 30 to 40.
            // The groups below are then looked up for those dates alone.
            if (r.Debut <= fin && r.Fin >= debut && r.Classe != 0)
                passages.push_back({r.Classe, std::max(r.Debut, debut), std::min(r.Fin, fin)});
            return false;
        });
    // The set removes services met through several stays and puts the numbers in ascending order.
    std::set<uint32_t> services;
    auto ajouter = [&services] {
        services.insert(Table::Numero());
        return false;
    };
    for (const Passage &p : passages) {
        ParcourirServicesDeLaClasseNumero(p.Classe, ajouter, false);
        for (uint32_t groupe : GroupesDeLEleve(eleve, p.Debut, p.Fin))
            ParcourirServicesDuGroupeNumero(groupe, [&] {
                // For a group, the pupil gets the class part of the class attended during the
                // stay, not the group service nor the parts of other classes.
                if (Table::Courant().Classe == p.Classe)
                    services.insert(Table::Numero());
                return false;
            });
    }
    return Table::ParcourirNumeros(std::vector<uint32_t>(services.begin(), services.end()), rappel);
}

bool ParcourirServicesCompatiblesDeLaClasse(const RappelParcours &rappel)
{
    if (!AUnCourant())
        return false;
    const uint32_t depart = Table::Numero();
    const uint32_t classe = Table::Courant().Classe;
    std::vector<uint32_t> compatibles;
    ParcourirServicesDeLaClasseNumero(
        classe,
        [&] {
            // The candidate is current here, so the test asks whether it is active wherever the
            // starting service is, not the reverse. Sub-services and the starting service itself
            // are excluded.
            if (Table::Courant().ServiceMatiere == ServiceDeMatiere && Table::Numero() != depart &&
                ServiceActifCommeService(depart))
                compatibles.push_back(Table::Numero());
            return false;
        },
        false);
    return Table::ParcourirNumeros(Croissants(compatibles), rappel);
}

bool ParcourirServicesDeNiveauMetaMatiere(uint32_t niveau, uint32_t metaMatiere, const RappelParcours &rappel)
{
    if (metaMatiere == 0)
        return false;
    // The callback runs after both nested walks have ended, so it can move the subjects and the
    // services freely.
    std::vector<uint32_t> numeros;
    ParcourirMatieresDeMetaMatiere(metaMatiere, [&] {
        ParcourirServicesDeLaMatiereNumero(TableMatiere::Numero(), [&] {
            if (NumeroNiveauService() == niveau)
                numeros.push_back(Table::Numero());
            return false;
        });
        return false;
    });
    return Table::ParcourirNumeros(numeros, rappel);
}

bool ParcourirServicesDeProfesseurNiveauMetaMatiere(uint32_t professeur, uint32_t niveau, uint32_t metaMatiere,
                                                   const RappelParcours &rappel)
{
    if (professeur == 0)
        return false;
    std::vector<uint32_t> numeros;
    ParcourirServicesDuProfesseurNumero(professeur, [&] {
        if (NumeroNiveauService() == niveau && NumeroMetaMatiereService() == metaMatiere)
            numeros.push_back(Table::Numero());
        return false;
    });
    return Table::ParcourirNumeros(numeros, rappel);
}

RappelParcours AppelerServiceEtSousServices(const RappelParcours &rappel, bool avecSousServices)
{
    // The callback is captured by copy because the returned function outlives this call. The
    // service comes before its sub-services, and a true from either stops the outer walk too.
    return [rappel, avecSousServices] {
        if (rappel())
            return true;
        return avecSousServices && ParcourirSousServicesFiltre(rappel, false, FiltrePeriode);
    };
}

RappelParcours CollecterServicePrincipalDeClasse(EnsembleEntiers &services, uint32_t classe)
{
    // The set is captured by reference and must live as long as the returned callback. Class 0 is
    // accepted along with the requested class, so that group services are collected too.
    return [&services, classe] {
        const uint32_t propre = Table::Courant().Classe;
        if (ServicePrincipalNonRattache() && (propre == 0 || propre == classe)) {
            if (services.Capacite == 0)
                InitialiserEnsemble(services);
            AjouterAEnsemble(Table::Numero(), services);
        }
        return false;
    };
}

// ---------------------------------------------------------------- the acting teacher's view

bool MarquerServiceUtilisateur(bool visible)
{
    if (!AUnCourant())
        return false;
    // The flag is written straight into the local table and not through a command, so the view is
    // not sent to the server.
    Table::Courant().Visible = visible ? 1 : 0;
    return ModifierEnregistrement(Table::Table()).Reussi;
}

void MarquerServicesUtilisateur(uint32_t professeur, bool avecClassesPrincipales, bool avecClassesActives)
{
    if (!Table::Existe())
        return;
    Table::GardePosition garde;
    TableClasse::GardePosition gardeClasses;
    GardePositionLigne gardeGroupes(FichierGroupe);
    // The view is rebuilt from nothing: services, classes and groups are hidden first, and then
    // the teacher's services and the requested classes are shown. In the other order the hiding
    // would undo the result.
    Table::Parcourir([] {
        if (Table::Courant().Visible != 0)
            MarquerServiceUtilisateur(false);
        return false;
    });
    MasquerToutesClasses();
    if (CrochetsServices.MasquerGroupes)
        CrochetsServices.MasquerGroupes();
    ParcourirServicesDuProfesseurNumero(professeur, [] {
        MarquerServiceEtSesProches();
        return false;
    });
    // The classes are gathered from both sources before any is shown, since showing one moves the
    // class table. A class found by both is treated once, thanks to Croissants.
    std::vector<uint32_t> classes;
    if (avecClassesPrincipales)
        ParcourirClassesDuProfesseurPrincipal(professeur, [&classes] {
            classes.push_back(TableClasse::Numero());
            return false;
        });
    if (avecClassesActives)
        ParcourirClasses([&classes] {
            const EnregistrementClasse &c = TableClasse::Courant();
            if (c.Nom[0] != 0 && c.Courante != 0)
                classes.push_back(TableClasse::Numero());
            return false;
        });
    for (uint32_t classe : Croissants(classes))
        MontrerClasseEtServices(classe);
}

bool MatieresOntServiceModifie(const EnsembleEntiers &matieres, const EnsembleEntiers &modifies)
{
    return UnServiceModifie(matieres, modifies, ParcourirServicesDeLaMatiereNumero);
}

bool ProfesseursOntServiceModifie(const EnsembleEntiers &professeurs, const EnsembleEntiers &modifies)
{
    return UnServiceModifie(professeurs, modifies, ParcourirServicesDuProfesseurNumero);
}

bool ClassesOntServiceModifie(const EnsembleEntiers &classes, const EnsembleEntiers &modifies)
{
    // The walker takes a third argument, set here to include class parts, so a change to a group's
    // part counts for its class.
    return UnServiceModifie(classes, modifies, [](uint32_t classe, const RappelParcours &rappel) {
        return ParcourirServicesDeLaClasseNumero(classe, rappel, true);
    });
}

bool GroupesOntServiceModifie(const EnsembleEntiers &groupes, const EnsembleEntiers &modifies)
{
    return UnServiceModifie(groupes, modifies, ParcourirServicesDuGroupeNumero);
}

// ---------------------------------------------------------------- class parts following the memberships

void CreerPartiesClasseDuGroupe(uint32_t groupe, uint32_t classe)
{
    if (groupe == 0 || classe == 0 || !Table::Existe())
        return;
    Table::GardePosition garde;
    ParcourirServicesDuGroupeNumero(groupe, [classe] {
        // The walk meets the class parts too; those are passed over, and only services without
        // class are copied for the new class.
        const E s = Table::Courant();
        if (s.Classe != 0)
            return false;
        const uint32_t numero = Table::Numero();
        E partie = s;
        partie.PositionDansFichier = 0;
        partie.Identifiant = 0;
        partie.Classe = classe;
        partie.Pere = s.Identifiant;
        partie.Rattachement = 0;
        if (!CreerService(partie))
            return false;
        // The creation leaves the new part current; its number is kept before going back to the
        // group service to read its assessments.
        const uint32_t nouvelle = Table::Numero();
        // The new class part takes every assessment of the group service.
        struct Lien {
            uint32_t Devoir, Principale, Secondaire;
        };
        std::vector<Lien> liens;
        if (Table::AllerA(numero))
            ParcourirDevoirsService(
                [&liens] {
                    // The link reached with the assessment supplies the periods, as they belong to
                    // the link and not to the assessment. They are copied because creating links
                    // during the walk would change what is being read.
                    const EnregistrementRelationDevoirService &l = TableRelationDevoirService::Courant();
                    liens.push_back({TableDevoir::Numero(), l.PeriodePrincipale, l.PeriodeSecondaire});
                    return false;
                },
                FiltreDevoirs{});
        for (const Lien &l : liens) {
            if (!TableDevoir::AllerA(l.Devoir))
                continue;
            const TDateTime date = TableDevoir::Courant().Date;
            // Classes may follow different period systems, so the periods are translated for this
            // class at the assessment's date. If the main period becomes 3 and the second one also
            // becomes 3, the second is dropped to 0 so that the assessment does not count twice in
            // it.
            const uint32_t principale = PeriodeDuDevoirPourClasse(l.Principale, classe, date);
            uint32_t secondaire = l.Secondaire != 0 ? PeriodeDuDevoirPourClasse(l.Secondaire, classe, date) : 0;
            if (secondaire == principale)
                secondaire = 0;
            CreerRelationDevoirService(l.Devoir, nouvelle, principale, secondaire);
        }
        return false;
    });
}

void DeplacerPartiesClasseDuGroupe(uint32_t groupe, uint32_t ancienne, uint32_t nouvelle)
{
    if (groupe == 0 || ancienne == 0 || !Table::Existe())
        return;
    Table::GardePosition garde;
    ParcourirServicesDuGroupeNumero(groupe, [ancienne, nouvelle] {
        const E s = Table::Courant();
        if (s.Classe != ancienne)
            return false;
        const uint32_t numero = Table::Numero();
        E deplacee = s;
        deplacee.Classe = nouvelle;
        // The part is changed in place and so keeps its assessments, whose periods are then
        // computed again for the new class. When there is no new class, or the change is refused,
        // the part is deleted with its class's marks.
        if (nouvelle != 0 && ModifierService(deplacee)) {
            const std::vector<uint32_t> liens = TableRelationDevoirService::NumerosCle(
                TableRelationDevoirService::IndexServiceDevoir, 1,
                [numero](EnregistrementRelationDevoirService &l) { l.Service = numero; });
            TableRelationDevoirService::ParcourirNumeros(liens, [nouvelle] {
                RecalculerPeriodesLienDevoir(nouvelle);
                return false;
            });
        } else {
            SupprimerServiceNumero(numero);
        }
        return false;
    });
}

void SupprimerPartiesClasseDuGroupe(uint32_t groupe, uint32_t classe)
{
    if (groupe == 0 || classe == 0 || !Table::Existe())
        return;
    Table::GardePosition garde;
    ParcourirServicesDuGroupeNumero(groupe, [classe] {
        // The group service has class 0 and is left alone, as are the parts of other classes;
        // SupprimerService acts on the part that the walk has just made current.
        if (Table::Courant().Classe == classe)
            SupprimerService();
        return false;
    });
}
