/*
 * Builds a working table of services for a summary by subjects, teachers, classes, groups or
 * pupils. ConstruireSyntheseService recreates the table, sets the options in the state
 * SyntheseServiceCourante points to, and walks the services of each selected element.
 * AjouterService filters each one, fills its row and may go on to related services; Finir then
 * drops unwanted rows and counts the assignments. Most helpers read the current service rather
 * than take a number, so the code keeps saving and restoring positions.
 */
#include "tables/KelSyntheseService.h"

#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelParametre.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "base/ToutesTables.h"
#include "tables/KelCoefficientGeneral.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

EtatSyntheseService EtatSyntheseServiceUnite;
// The public functions reach their state through this pointer, so a caller can put another state
// in place; with a null pointer they do nothing.
EtatSyntheseService *SyntheseServiceCourante = &EtatSyntheseServiceUnite;

namespace {

using Enregistrement = EnregistrementSyntheseService;
constexpr int32_t IndexRang = 2;
constexpr uint8_t GenrePeriodeDeCycle = 2;

// One stack serves every state, so pushes and pops must be paired and nested, and the state
// current at a pop should be the one of its push.
std::vector<uint32_t> &Pile()
{
    static std::vector<uint32_t> pile;
    return pile;
}

Enregistrement &Courant(EtatSyntheseService &etat) { return *static_cast<Enregistrement *>(etat.Table); }

// A rank is the place of a record in index 2 of its table, so rows sorted by rank follow that
// index and not the record numbers. 0 stands for no reference or no table.
uint32_t Rang(uint32_t ligne, uint32_t numero)
{
    TableIndexee table = TableDeLigne(ligne);
    return numero != 0 && table != nullptr ? PositionEnregistrementDansIndex(table, numero, IndexRang) : 0;
}

void AjouterSysteme(EtatSyntheseService &etat, uint32_t classe)
{
    const uint8_t systeme = SystemePeriodesClasse(classe);
    // Systems 1 to 8 take bits 0 to 7: system 3 sets 1 << 2, which is 4. Other values have no bit
    // in the mask and are left out.
    if (systeme >= 1 && systeme <= 8)
        etat.SystemesRencontres |= static_cast<uint8_t>(1u << (systeme - 1));
}

// A service with a class answers that class alone, even when it also has a group. The classes of a
// group depend on the dates of the period filter.
std::vector<uint32_t> ClassesDuService(const EnregistrementService &s)
{
    if (s.Classe != 0)
        return {s.Classe};
    if (s.Groupe != 0)
        return ClassesDuGroupe(s.Groupe, FiltrePeriode.Debut, FiltrePeriode.Fin);
    return {};
}

// The current service's class has the filter's period system; without
// class, one of its class parts has.
bool SystemeCorrespond()
{
    const EnregistrementService s = TableService::Courant();
    if (s.Classe != 0)
        return SystemePeriodesClasse(s.Classe) == FiltrePeriode.Genre;
    bool trouve = false;
    // The walk makes each class part current in turn; the guard brings the caller's service back
    // on return.
    TableService::GardePosition garde;
    ParcourirSousServices([&] {
        const uint32_t classe = TableService::Courant().Classe;
        trouve = classe != 0 && SystemePeriodesClasse(classe) == FiltrePeriode.Genre;
        return trouve;
    });
    return trouve;
}

// The systems are noted before any refusal, so SystemesRencontres also covers services that the
// filter then rejects.
bool AccepteParFiltrePeriode(EtatSyntheseService &etat, const EnregistrementService &s)
{
    for (uint32_t classe : ClassesDuService(s))
        AjouterSysteme(etat, classe);
    if (FiltrePeriode.Mode == GenrePeriodeDeCycle && !SystemeCorrespond()) {
        bool rattacheCorrespond = false;
        // A service of a whole class with a ServiceMatiere gets a second chance: one attached
        // service in the right system is enough to keep it.
        if (s.ServiceMatiere != 0 && s.Classe != 0 && s.Groupe == 0) {
            // The guard ends with this block, so ServiceActifPourFiltre below examines the service
            // itself and not the last attached one visited.
            TableService::GardePosition garde;
            ParcourirServicesRattaches([&] {
                rattacheCorrespond = SystemeCorrespond();
                return rattacheCorrespond;
            });
        }
        if (!rattacheCorrespond)
            return false;
    }
    return ServiceActifPourFiltre();
}

// The flag tells a coefficient really found from the default one, which may have the same value;
// the merge over class parts takes the found ones alone.
uint16_t CoefficientGeneralDuService(bool &trouve)
{
    trouve = ChercherCoefficientGeneralDeService(0, 0);
    return trouve ? TableCoefficientGeneral::Courant().Coefficient : CoefficientGeneralParDefaut;
}

// Keeps the first value met; a different one later makes them differ.
void Rencontrer(uint16_t valeur, uint16_t &cumul, uint8_t &differents)
{
    // With 2, 2 then 3, the total takes 2, keeps it, then becomes CoefficientsDifferents and sets
    // the flag. A later 2 differs from that mark and changes nothing.
    if (cumul == CoefficientAbsent)
        cumul = valeur;
    else if (cumul != valeur) {
        cumul = CoefficientsDifferents;
        differents = 1;
    }
}

// The number is stored even when the service cannot be reached; the ranks then stay at 0. The
// principal has to be made current because NumeroMatiereService takes no argument.
void RemplirPrincipal(Enregistrement &r, uint32_t principal)
{
    r.ServicePrincipal = principal;
    TableService::GardePosition garde;
    if (principal == 0 || !TableService::AllerA(principal))
        return;
    const EnregistrementService p = TableService::Courant();
    r.RangMatierePrincipal = Rang(FichierMatiere, NumeroMatiereService());
    r.RangSurMatierePrincipal = Rang(FichierSurMatiere, p.SurMatiere);
    r.RangGroupePrincipal = Rang(FichierGroupe, p.Groupe);
    r.RangClassePrincipal = Rang(FichierClasse, p.Classe);
    r.RangProfesseurPrincipal = Rang(FichierProfesseur, p.Professeur);
}

// Every path answers False, added or not: this runs as a walk's callback, and True would end the
// walk before the remaining services.
bool AjouterService(EtatSyntheseService &etat, const uint8_t *recurse)
{
    // A copy, because the walks and moves below change the table's current record while the fields
    // of this service are still needed.
    const EnregistrementService s = TableService::Courant();
    const uint32_t numero = TableService::Numero();
    if (numero == 0 || s.Visible == 0)
        return false;
    if (etat.Genre == SyntheseParMatieres && EstPartieClasse(s))
        return false;
    if (etat.FiltragePeriode != 0 && !AccepteParFiltrePeriode(etat, s))
        return false;
    // With a class filter, a service passes when it belongs to that class, or when it has a group
    // and no class and at least one pupil of the class is in the group during the filter's dates.
    if (etat.FiltreClasse != 0 && s.Classe != etat.FiltreClasse &&
        !(s.Classe == 0 && s.Groupe != 0 &&
          NombreElevesDeClasseDansGroupeDe(etat.FiltreClasse, s.Groupe, FiltrePeriode.Debut, FiltrePeriode.Fin) > 0))
        return false;

    // The calls below may move these tables. The guards restore them on exit, and the one on the
    // services matters most: the walk that called this function stands on that position.
    GardePositionLigne surMatieres(FichierSurMatiere), matieres(FichierMatiere), sousMatieres(FichierSousMatiere),
        professeurs(FichierProfesseur), classes(FichierClasse), groupes(FichierGroupe);
    TableService::GardePosition service;

    // Cle1, Cle2 and their texts are not filled here but lead the display key, so they must start
    // at zero for the rows to compare on the ranks.
    Enregistrement r{};
    const bool sousService = EstSousService(s);
    const bool partieClasse = EstPartieClasse(s);
    r.Facultatif = ServiceFacultatif();
    r.Service = numero;
    r.RangMatiere = Rang(FichierMatiere, NumeroMatiereService());
    r.RangMatiereCopie = r.RangMatiere;
    r.RangSousMatiere = sousService ? Rang(FichierSousMatiere, s.Matiere) : 0;
    r.RangProfesseur = Rang(FichierProfesseur, s.Professeur);
    r.RangGroupe = Rang(FichierGroupe, s.Groupe);
    r.RangClasse = Rang(FichierClasse, s.Classe);

    // The service is made current again before each group of calls, since a helper may have left
    // another one current.
    TableService::AllerA(numero);
    r.SousServicesActifs = ParcourirSousServicesCriteres(true, FiltrePeriode);
    TableService::AllerA(numero);
    r.ServicesRattaches = NombreServicesRattaches();
    r.ServicesCompatiblesClasse = NombreServicesCompatiblesDeLaClasse();
    r.ServiceRattache = NumeroServiceRattache();
    if (s.ServiceMatiere != 0 && EstServiceDeGroupe(s))
        r.PartiesClasseRattachees = NombrePartiesClasseRattachees();
    TableService::AllerA(numero);
    r.CoefficientService = CoefficientServicePeriodes();
    if (r.CoefficientService == CoefficientsDifferents)
        r.CoefficientsServiceDifferents = 1;
    bool trouve = false;
    r.CoefficientGeneral = CoefficientGeneralDuService(trouve);
    // A service with a class counts for one; otherwise the classes come from the group, and there
    // may be none.
    r.NombreClasses = s.Classe != 0 ? 1 : static_cast<uint32_t>(ClassesDuService(s).size());

    bool certains = false, autres = false;
    TableService::AllerA(numero);
    MoyenneParSousMatierePeriodes(certains, autres);
    const bool partieRattachee = partieClasse && s.Rattachement != 0;
    r.ParSousMatiereAffiche = certains && (sousService || partieRattachee) ? 1 : 0;
    // A group of 3 classes with 2 attached class parts is partially attached, as 2 < 3; with 3 it
    // no longer is. Sub-services, attached parts and the case ProfesseurCourant == 1 never are.
    r.PartiellementRattache = !(sousService || partieRattachee || r.PartiesClasseRattachees >= r.NombreClasses ||
                                ProfesseurCourant == 1)
                                  ? 1
                                  : 0;

    // For a group without class, outside the summaries by class, the coefficients are merged from
    // its class parts, each current in turn.
    if (s.Groupe != 0 && s.Classe == 0 && etat.ParClasse == 0) {
        uint16_t coefficient = CoefficientAbsent, general = CoefficientAbsent;
        TableService::AllerA(numero);
        ParcourirSousServices([&] {
            const uint16_t valeur = CoefficientServicePeriodes();
            // An absent value must be skipped before the merge: after a first real coefficient it
            // would pass for a different one.
            if (valeur != CoefficientAbsent)
                Rencontrer(valeur, coefficient, r.CoefficientsServiceDifferents);
            // An attached class part still counts for the service coefficient above, but is left
            // out of the general one.
            if (TableService::Courant().Rattachement == 0) {
                bool trouveLa = false;
                const uint16_t generalLa = CoefficientGeneralDuService(trouveLa);
                if (trouveLa)
                    Rencontrer(generalLa, general, r.CoefficientsGenerauxDifferents);
            }
            return false;
        });
        // This replaces the group's own coefficient even when no part has one, and the display by
        // sub-subject is then dropped. The general coefficient is replaced only if a part gave
        // one.
        r.CoefficientService = coefficient;
        if (coefficient == CoefficientAbsent)
            r.ParSousMatiereAffiche = 0;
        if (general != CoefficientAbsent)
            r.CoefficientGeneral = general;
    }

    TableService::AllerA(numero);
    // The principal is, in this order, the service it is attached to, the service itself if it has
    // a ServiceMatiere, the class service for a class part, and otherwise what
    // NumeroServicePrincipal answers.
    uint32_t principal = r.ServiceRattache;
    if (principal == 0) {
        if (s.ServiceMatiere != 0)
            principal = numero;
        else if (partieClasse) {
            AllerAuServiceDeClasse();
            principal = TableService::Numero();
        } else
            principal = NumeroServicePrincipal();
    }
    RemplirPrincipal(r, principal);

    // The row is written into the table's buffer as a whole, then inserted from there; a row whose
    // display key already exists is refused.
    Courant(etat) = r;
    const bool insere = InsererEnregistrement(etat.Table).Reussi;

    // Each service enters once: recursing only after a new record keeps
    // the chain finite.
    if (insere && recurse != nullptr && *recurse != 0 &&
        (etat.Genre == SyntheseParMatieres || etat.Genre == SyntheseParProfesseurs)) {
        std::vector<uint32_t> suivants;
        if (sousService) {
            // NumeroServicePrincipal reads the current service, so this one must be current again
            // before the question.
            TableService::AllerA(numero);
            suivants.push_back(NumeroServicePrincipal());
        }
        suivants.push_back(r.ServiceRattache);
        // Each related service goes through the whole function, filters included, so it can be
        // refused like any other.
        for (uint32_t suivant : suivants)
            if (suivant != 0 && TableService::AllerA(suivant))
                AjouterService(etat, recurse);
    }
    return false;
}

void Finir(EtatSyntheseService &etat)
{
    TableIndexee table = etat.Table;
    const bool parEleve = etat.Genre == SyntheseParEleves;
    // Numbers first: a deletion must not make the walk skip a record.
    std::vector<uint32_t> numeros;
    for (ResultatTable etape = AllerAuPremier(table, 0); etape.Reussi; etape = AllerAuSuivant(table, 0))
        numeros.push_back(NumeroEnregistrementCourant(table));
    for (uint32_t numero : numeros) {
        if (!AllerAEnregistrement(table, numero).Reussi)
            continue;
        Enregistrement &r = Courant(etat);
        // The services are no longer read here: a row with both a class rank and a group rank
        // stands for a class part.
        const bool partieClasse = r.RangClasse != 0 && r.RangGroupe != 0;
        const bool deMatiere = r.RangSousMatiere == 0;
        if (etat.ParClasse != 0) {
            // By class, a row without class, or an attached class part without sub-subject, goes
            // only if it has active sub-services. Otherwise it stays, without becoming a heading.
            if (r.RangClasse == 0 || (deMatiere && partieClasse && r.ServiceRattache != 0)) {
                if (r.SousServicesActifs != 0) {
                    SupprimerEnregistrement(table);
                    continue;
                }
            } else if (deMatiere)
                r.PrincipalEnTete = 1;
        } else if (!partieClasse) {
            // Outside the summaries by class, a row that is not a class part loses its count of
            // attached services, and heads its group unless it is a sub-subject.
            r.ServicesRattaches = 0;
            if (deMatiere)
                r.PrincipalEnTete = 1;
        } else if (!(r.ServiceRattache != 0 && r.RangMatiere != 0 && r.SousServicesActifs == 0 &&
                     etat.Genre != SyntheseParGroupes)) {
            // A class part stays only if it is attached, has a subject rank and no active
            // sub-services, and the summary is not by groups.
            SupprimerEnregistrement(table);
            continue;
        }
        const bool avec = r.PrincipalEnTete != 0;
        TableService::GardePosition garde;
        if (TableService::AllerA(r.Service)) {
            const uint32_t periodes = CompterDevoirsServicePeriodes(avec, avec, &etat.Professeurs);
            // By pupils, the first count is limited to the class of the filter while
            // NombreDevoirsPeriode keeps the count over the periods; for the other kinds both are
            // equal.
            r.NombreDevoirs =
                parEleve ? CompterDevoirsServiceCritere7(avec, avec, &etat.Professeurs, etat.FiltreClasse) : periodes;
            r.NombreDevoirsPeriode = periodes;
        }
        // The changes made through r are in the buffer until this call stores them.
        // PrincipalEnTete belongs to the display key, so the row may change place in that index.
        ModifierEnregistrement(table);
    }
}

// The services a walker of the current service visits that the test accepts.
uint32_t Compter(bool (*parcourir)(const RappelParcours &), const std::function<bool()> &accepte = {})
{
    uint32_t nombre = 0;
    TableService::GardePosition garde;
    parcourir([&] {
        // An empty test accepts every service visited.
        if (!accepte || accepte())
            ++nombre;
        return false;
    });
    return nombre;
}

void ParcourirPremierOuAutresProfesseurs(const RappelParcours &rappel)
{
    TableIndexee professeurs = TableDeLigne(FichierProfesseur);
    if (professeurs == nullptr)
        return;
    std::vector<uint32_t> numeros;
    {
        // The position is restored before the callbacks start; the list of numbers is all the
        // second loop needs.
        GardePositionLigne garde(FichierProfesseur);
        for (ResultatTable e = AllerAuPremier(professeurs, 0); e.Reussi; e = AllerAuSuivant(professeurs, 0))
            numeros.push_back(NumeroEnregistrementCourant(professeurs));
    }
    for (size_t i = 0; i < numeros.size(); ++i)
        if ((ProfesseurCourant == 1) == (i == 0))
            ParcourirServicesDuProfesseurNumero(numeros[i], rappel);
}

} // namespace

void CreerTableSyntheseService()
{
    if (SyntheseServiceCourante == nullptr)
        return;
    EtatSyntheseService &etat = *SyntheseServiceCourante;
    // Freeing first lets the table be created again and again without leaving the former one
    // behind.
    LibererTableSyntheseService();
    CreerTableIndexee(etat.Table, 0, static_cast<int32_t>(sizeof(Enregistrement)), 2);
    DeclarerTableDeTravail(etat.Table);
    // The key parts are described by addresses inside the buffer of this table, so the indexes
    // have to be declared again for each table created.
    const Enregistrement &r = Courant(etat);
    struct Partie {
        const void *Champ;
        int32_t Taille;
        FonctionComparaison Comparaison;
    };
    // The order of these parts is the order of display: the caller's keys and texts, the
    // principal's ranks, headings before other rows thanks to the inverted comparison, then the
    // service's own ranks.
    const Partie affichage[] = {
        {&r.Cle1, 4, ComparaisonEntiers},
        {&r.TexteCle1, sizeof r.TexteCle1, ComparaisonString},
        {&r.Cle2, 4, ComparaisonEntiers},
        {&r.TexteCle2, sizeof r.TexteCle2, ComparaisonString},
        {&r.RangMatierePrincipal, 4, ComparaisonCardinaux},
        {&r.RangGroupePrincipal, 4, ComparaisonCardinaux},
        {&r.RangClassePrincipal, 4, ComparaisonCardinaux},
        {&r.RangProfesseurPrincipal, 4, ComparaisonCardinaux},
        {&r.PrincipalEnTete, 1, ComparaisonBooleensInverses},
        {&r.ServicePrincipal, 4, ComparaisonCardinaux},
        {&r.RangMatiere, 4, ComparaisonCardinaux},
        {&r.RangClasse, 4, ComparaisonCardinaux},
        {&r.RangGroupe, 4, ComparaisonCardinaux},
        {&r.RangProfesseur, 4, ComparaisonCardinaux},
        {&r.RangSousMatiere, 4, ComparaisonCardinaux},
    };
    const int32_t nombre = static_cast<int32_t>(std::size(affichage));
    DefinirIndex(etat.Table, IndexSyntheseAffichage, nombre, true);
    // Key parts are numbered from 1, hence i + 1 beside affichage[i].
    for (int32_t i = 0; i < nombre; ++i)
        DefinirPartieCle(etat.Table, IndexSyntheseAffichage, i + 1, affichage[i].Champ, affichage[i].Taille,
                         affichage[i].Comparaison);
    DefinirIndex(etat.Table, IndexSyntheseService, 1, false);
    DefinirPartieCle(etat.Table, IndexSyntheseService, 1, &r.Service, 4, ComparaisonCardinaux);
    // The teachers are emptied here, so a selection of teachers has to be copied after the
    // creation.
    ReinitialiserEnsemble(etat.Professeurs);
}

void LibererTableSyntheseService()
{
    if (SyntheseServiceCourante == nullptr)
        return;
    EtatSyntheseService &etat = *SyntheseServiceCourante;
    LibererTableIndexee(etat.Table);
    // The other functions test for null to know whether a table exists.
    etat.Table = nullptr;
}

void EmpilerPositionSyntheseService()
{
    const EtatSyntheseService *etat = SyntheseServiceCourante;
    // Without a table 0 is pushed all the same, so that the matching pop does not take the
    // position of an outer caller.
    Pile().push_back(etat != nullptr && etat->Table != nullptr ? NumeroEnregistrementCourant(etat->Table) : 0);
}

void DepilerPositionSyntheseService()
{
    if (Pile().empty())
        return;
    const uint32_t numero = Pile().back();
    Pile().pop_back();
    // The number is removed from the stack in any case; with 0 the table stays where it is.
    if (SyntheseServiceCourante != nullptr && SyntheseServiceCourante->Table != nullptr && numero != 0)
        AllerAEnregistrement(SyntheseServiceCourante->Table, numero);
}

bool AjouterSyntheseService(const uint8_t *recurse)
{
    EtatSyntheseService *etat = SyntheseServiceCourante;
    if (etat == nullptr || etat->Table == nullptr || !TableService::Existe())
        return false;
    return AjouterService(*etat, recurse);
}

uint32_t NombrePartiesClasseRattachees()
{
    return Compter(ParcourirSousServices, [] { return TableService::Courant().Rattachement != 0; });
}

uint32_t NombreServicesRattaches() { return Compter(ParcourirServicesRattaches); }

uint32_t NombreServicesCompatiblesDeLaClasse()
{
    // The count reads the tables only (every service's activity in every
    // period): asked for each service of each report card, it is kept
    // across pages.
    static CalculsConserves<std::pair<uint32_t, uint32_t>, uint32_t> conserves;
    // The base is part of the key because the same service number can exist in several bases; 0
    // stands for no services table.
    return conserves.Obtenir({BaseCourante, TableService::Existe() ? TableService::Numero() : 0},
                             [] { return Compter(ParcourirServicesCompatiblesDeLaClasse); });
}

void ConstruireSyntheseService(uint8_t genre, const EnsembleEntiers &selection, uint8_t filtragePeriode,
                               uint32_t filtreClasse)
{
    if (SyntheseServiceCourante == nullptr)
        return;
    EtatSyntheseService &etat = *SyntheseServiceCourante;
    // The creation comes before the options because it resets the teachers and gives the walks an
    // empty table to fill.
    CreerTableSyntheseService();
    etat.FiltragePeriode = filtragePeriode;
    etat.SystemesRencontres = 0;
    etat.FiltreClasse = 0;
    etat.ParClasse = 0;
    etat.Genre = genre;
    const uint8_t recurse = 1;
    const RappelParcours rappel = [&] { return AjouterSyntheseService(&recurse); };
    const TDateTime debut = FiltrePeriode.Debut, fin = FiltrePeriode.Fin;
    // The announced count is limited to the elements really held, so the loop, which counts from
    // 1, cannot read past the end.
    const int32_t nombre = std::min<int32_t>(selection.Nombre, static_cast<int32_t>(selection.Elements.size()));
    if (genre == SyntheseParProfesseurs)
        CopierEnsemble(selection, etat.Professeurs);
    if (genre == SyntheseParClasses || genre == SyntheseParEleves)
        etat.ParClasse = 1;
    if (genre == SyntheseParEleves)
        etat.FiltreClasse = filtreClasse;
    // A kind outside the known range goes by teachers and ignores the selection: the loop below
    // then meets its default case and adds nothing.
    if (genre < SyntheseParMatieres || genre > SyntheseParEleves)
        ParcourirPremierOuAutresProfesseurs(rappel);
    for (int32_t i = 1; i <= nombre; ++i) {
        const uint32_t element = selection.Element(i);
        switch (genre) {
        case SyntheseParMatieres:
            ParcourirServicesDeLaMatiereNumero(element, rappel);
            break;
        case SyntheseParProfesseurs:
            ParcourirServicesDuProfesseurNumero(element, rappel);
            break;
        case SyntheseParClasses:
            // The system is noted for the selected class itself, even if none of its services ends
            // up in the table.
            AjouterSysteme(etat, element);
            ParcourirServicesDeLaClasseNumero(element, rappel, true);
            break;
        case SyntheseParGroupes:
            for (uint32_t classe : ClassesDuGroupe(element, debut, fin))
                AjouterSysteme(etat, classe);
            ParcourirServicesDuGroupeNumero(element, rappel);
            break;
        case SyntheseParEleves: {
            for (uint32_t classe : ClassesDeLEleve(element, debut, fin))
                AjouterSysteme(etat, classe);
            GardePositionLigne garde(FichierEleve);
            TableIndexee eleves = TableDeLigne(FichierEleve);
            // The pupil has to be made current, since the walk of a pupil's services takes no
            // number. A service shared by several selected pupils gives one row, the unique index
            // refusing the repeats.
            if (eleves != nullptr && AllerAEnregistrement(eleves, element).Reussi)
                ParcourirServicesDeLEleve(rappel, debut, fin);
            break;
        }
        default:
            break;
        }
    }
    // Runs once after all the elements, because the rows it drops would otherwise be free to enter
    // again through a later element.
    Finir(etat);
}
