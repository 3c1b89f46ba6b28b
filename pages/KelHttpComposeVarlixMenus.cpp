/*
 * Gathers what one teacher can pick in the menus and writes it as one delimited text, sealed for
 * the session and handed to the page's start-up script. The class, group and service lists start
 * from record numbers held in a std::set, so duplicates vanish before rows are loaded;
 * TEnsemblesAutorises supplies the sets from which DonneesMenuVarlix writes the blocks. Each table
 * has one shared current record, so helpers that move it usually hold a GardePosition to give
 * their caller its place back. The remaining functions parse the selection sent back, compose
 * message and waiting pages, and decide which tabs a teacher can open.
 */
#include "pages/KelHttpComposeVarlixMenus.h"

#include "base/KelBulletin.h"
#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "foundation/Collation.h"
#include "foundation/Octets.h"
#include "foundation/TexteDate.h"
#include "foundation/Traduc.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "pages/EnsemblesAutorises.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace {

// ---------------------------------------------------------------- small readers

std::string Couper(std::string texte)
{
    // The texts are Latin-1, one byte per character, so cutting by bytes cannot split a letter.
    if (texte.size() > LongueurTexteLigneMenu)
        texte.resize(LongueurTexteLigneMenu);
    return texte;
}

// The services of the teacher that `garder` keeps (record numbers, ascending).
template <class Garder> std::set<uint32_t> ServicesDuProfesseur(uint32_t professeur, Garder garder)
{
    std::set<uint32_t> services;
    if (professeur == 0 || !TableService::Existe())
        return services;
    TableService::GardePosition garde;
    ParcourirServicesDuProfesseurNumero(professeur, [&] {
        if (garder(TableService::Courant()))
            services.insert(TableService::Numero());
        return false;
    });
    return services;
}

// An empty result covers teacher 0, a missing table and a teacher who leads no class; the tab
// tests rely on this emptiness.
std::set<uint32_t> ClassesPrincipales(uint32_t professeur)
{
    std::set<uint32_t> classes;
    if (professeur == 0 || !TableClasse::Existe())
        return classes;
    TableClasse::GardePosition garde;
    ParcourirClassesDuProfesseurPrincipal(professeur, [&classes] {
        classes.insert(TableClasse::Numero());
        // In these walks false means go on to the next record and true means stop, so a callback
        // that collects must return false.
        return false;
    });
    return classes;
}

// The services of the classes the teacher leads whose teacher is another
// one (class parts included).
std::set<uint32_t> ServicesDesClassesProfesseurPrincipal(uint32_t professeur)
{
    std::set<uint32_t> services;
    if (!TableService::Existe())
        return services;
    TableService::GardePosition garde;
    // Teacher 0 needs no test of its own here: ClassesPrincipales then gives an empty set and the
    // loop does not run.
    for (uint32_t classe : ClassesPrincipales(professeur))
        ParcourirServicesDeLaClasseNumero(
            classe,
            [&] {
                // Only the teacher's own services are excluded; a service whose Professeur is 0
                // passes too.
                if (TableService::Courant().Professeur != professeur)
                    services.insert(TableService::Numero());
                return false;
            },
            true);
    return services;
}

// The groups of the other teachers' services in the classes the teacher leads.
std::set<uint32_t> GroupesDesClassesProfesseurPrincipal(uint32_t professeur)
{
    std::set<uint32_t> groupes;
    if (!TableService::Existe())
        return groupes;
    TableService::GardePosition garde;
    // The set of services is complete before the loop starts, so moving the current service here
    // disturbs no walk. The group is read only after AllerA has succeeded, and services without a
    // group add nothing.
    for (uint32_t service : ServicesDesClassesProfesseurPrincipal(professeur))
        if (TableService::AllerA(service) && TableService::Courant().Groupe != 0)
            groupes.insert(TableService::Courant().Groupe);
    return groupes;
}

uint32_t ServiceDIdentifiant(uint32_t identifiant)
{
    // 0 stands for no attachment and comes back as service 0, without a lookup.
    if (identifiant == 0)
        return 0;
    // LigneService reads the label of the current service just after this lookup, so the position
    // has to be restored on return.
    TableService::GardePosition garde;
    return NumeroServiceParIdentifiant(identifiant);
}

} // namespace

// Gives the subject label of a service by number, or an empty text when the record is not found.
// LibelleMatiereService takes no argument and reads the current service, so AllerA has to come
// first; the text is built before the guard gives the position back.
std::string LibelleServiceNumero(uint32_t service)
{
    TableService::GardePosition garde;
    return TableService::AllerA(service) ? LibelleMatiereService() : std::string();
}

std::string NomClasseNumero(uint32_t classe)
{
    TableClasse::GardePosition garde;
    // Number 0 is tested before the table is touched, as a group-only service has no class; the
    // line then simply carries an empty name.
    return classe != 0 && TableClasse::AllerA(classe) ? NomClasse() : std::string();
}

std::string NomGroupeNumero(uint32_t groupe)
{
    TableGroupe::GardePosition garde;
    return groupe != 0 && TableGroupe::AllerA(groupe) ? GroupeNom() : std::string();
}

namespace {

// The active flags of the period relations of a service, period order from period 1.
std::vector<uint8_t> PeriodesActivesService(uint32_t service)
{
    // Stays empty when the table is missing; the line of the service is then written without
    // flags.
    std::vector<uint8_t> actives;
    if (!TableRelationPeriodeService::Existe())
        return actives;
    // The 1 keeps the walk on the first key field, the service; the period set below is only the
    // starting point. Flags are appended in index order without their period number, so their
    // position is all a reader has.
    TableRelationPeriodeService::ParcourirCle(
        TableRelationPeriodeService::IndexServicePeriode, 1,
        [service](EnregistrementRelationPeriodeService &r) {
            r.Service = service;
            r.Periode = 1;
        },
        [&actives] {
            actives.push_back(TableRelationPeriodeService::Courant().Active);
            return false;
        });
    return actives;
}

// ---------------------------------------------------------------- service lines

// The line key: subject, principal service, sub-subject, teacher's name;
// texts compared without case.
struct OrdreLignes {
    // The set treats two lines that tie on all four keys as the same line and keeps the first one
    // inserted. Sub-services 13 and 14 of principal 12, both "Oral" with the same teacher's name,
    // give one line, that of 13. Principal services have their own number as Principal, so two of
    // them never tie.
    bool operator()(const TLigneMenuService &a, const TLigneMenuService &b) const
    {
        if (int c = ComparerTextesLatin1(a.Matiere, b.Matiere, false); c != 0)
            return c < 0;
        if (a.Principal != b.Principal)
            return a.Principal < b.Principal;
        if (int c = ComparerTextesLatin1(a.SousMatiere, b.SousMatiere, false); c != 0)
            return c < 0;
        return ComparerTextesLatin1(a.NomProfesseur, b.NomProfesseur, false) < 0;
    }
};
using LignesMenu = std::set<TLigneMenuService, OrdreLignes>;

// Classes covers each service with a class, including class parts that also name a group; Groupes
// covers services with a group and no class. The choice changes how the attachment is computed and
// which lines are dropped.
enum class FormeLignes { Classes, Groupes };

// The class parts of a group subject service attached to another service.
uint32_t NombreSousServicesRattaches()
{
    // Counts under the current service, since ParcourirSousServices takes no number; the caller
    // must already stand on the group service.
    uint32_t nombre = 0;
    ParcourirSousServices([&nombre] {
        if (TableService::Courant().Rattachement != 0)
            ++nombre;
        return false;
    });
    return nombre;
}

// The line of a service; False when the line is left out.
bool LigneService(uint32_t service, uint32_t professeur, bool duProfesseur, FormeLignes forme, TLigneMenuService &l)
{
    TableService::GardePosition garde;
    if (!TableService::AllerA(service))
        return false;
    // A copy, not a reference: the steps below move the current service to the principal or group
    // service, while the class, group and teacher must still come from this one.
    const EnregistrementService s = TableService::Courant();
    l = TLigneMenuService{};
    l.Service = service;
    if (s.ServiceMatiere != ServiceDeSousMatiere) {
        // A subject service is its own principal. For classes, Rattache is the service it is
        // attached to, or itself when there is none. For groups it is 0 as soon as one class part
        // is attached elsewhere, otherwise itself. The final test of this function depends on
        // these values.
        l.Principal = service;
        if (forme == FormeLignes::Classes)
            l.Rattache = s.Rattachement != 0 ? ServiceDIdentifiant(s.Rattachement) : service;
        else
            l.Rattache = NombreSousServicesRattaches() > 0 ? 0 : service;
        l.Matiere = LibelleMatiereService();
    } else {
        // A class part reaches its principal by moving the current record with
        // AllerAuServiceDeClasse and reading the number found there; other sub-services ask
        // NumeroServicePrincipal without such a move.
        if (forme == FormeLignes::Classes && s.Classe != 0 && s.Groupe != 0) {
            AllerAuServiceDeClasse();
            l.Principal = TableService::Numero();
        } else {
            l.Principal = NumeroServicePrincipal();
        }
        // Subject and attachment of a sub-service come from its principal, so the current record
        // has to move there first. When no principal is found both keep their initial values.
        if (l.Principal != 0 && TableService::AllerA(l.Principal)) {
            l.Rattache = ServiceDIdentifiant(TableService::Courant().Rattachement);
            l.Matiere = LibelleMatiereService();
        }
        // The sub-subject is the label of the service itself; it is fetched by number because the
        // current record may now be the principal.
        l.SousMatiere = LibelleServiceNumero(service);
    }
    l.ClasseOuGroupe = forme == FormeLignes::Classes ? s.Classe : s.Groupe;
    l.NomClasse = Couper(NomClasseNumero(s.Classe));
    l.NomGroupe = Couper(NomGroupeNumero(s.Groupe));
    l.NomProfesseur = Couper(NomCompletProfesseurNumero(s.Professeur, false, false));
    // The cut is made before the line enters the set, so OrdreLignes compares shortened texts: two
    // sub-subjects that differ only beyond the limit count as equal.
    l.Matiere = Couper(l.Matiere);
    l.SousMatiere = Couper(l.SousMatiere);
    // A principal service added before its sub-service is the teacher's
    // own only when he teaches it.
    l.Propre = duProfesseur && s.Professeur == professeur;
    // The period relations of the group service for a class part.
    uint32_t periodes = service;
    // The current record may still be the principal, so the code goes back to the service before
    // looking for the group service. If that search fails, the flags of the service itself are
    // used.
    if (!l.NomGroupe.empty() && TableService::AllerA(service) && ChercherServiceGroupeDuServiceClasse())
        periodes = TableService::Numero();
    l.PeriodesActives = PeriodesActivesService(periodes);
    // A sub-service passes here whatever its attachment; a principal service is left out when
    // attached to another one. Service 20 attached to 15 has Principal 20 and Rattache 15 and is
    // dropped; unattached, it has Rattache 20 and stays; its sub-service 21 has Principal 20 and
    // stays.
    if (forme == FormeLignes::Classes)
        return l.Principal != service || l.Rattache == 0 || l.Principal == l.Rattache;
    // For groups the test is turned round: a principal service passes in every case, and a
    // sub-service only when Rattache is 0, as it is when its principal has no attachment.
    return l.Principal == service || l.Rattache == 0;
}

void AjouterLignes(const std::set<uint32_t> &services, uint32_t professeur, bool duProfesseur, FormeLignes forme,
                   LignesMenu &lignes)
{
    // Services come in ascending number, so among lines with equal keys within one call the lowest
    // number wins; over several calls, the earlier call wins.
    for (uint32_t service : services) {
        TLigneMenuService l;
        if (LigneService(service, professeur, duProfesseur, forme, l))
            lignes.insert(std::move(l)); // a key met before stays
    }
}

// The teacher's services of a shape, each sub-service preceded by its principal service.
std::set<uint32_t> ServicesAvecPrincipaux(uint32_t professeur, FormeLignes forme)
{
    std::set<uint32_t> services;
    if (professeur == 0 || !TableService::Existe())
        return services;
    TableService::GardePosition garde;
    ParcourirServicesDuProfesseurNumero(professeur, [&] {
        const EnregistrementService s = TableService::Courant();
        // Puts a service in at most one shape: Classe 4 with Groupe 9 goes to the classes, Classe
        // 0 with Groupe 9 to the groups, and a service with neither is skipped.
        const bool garder = forme == FormeLignes::Classes ? s.Classe != 0 : (s.Groupe != 0 && s.Classe == 0);
        if (!garder)
            return false;
        // Read before any move: after AllerAuServiceDeClasse the current number is that of the
        // principal.
        const uint32_t numero = TableService::Numero();
        if (s.ServiceMatiere == ServiceDeSousMatiere) {
            uint32_t principal = 0;
            if (forme == FormeLignes::Classes && s.Groupe != 0) {
                // This moves the record the walk stands on, so AllerA(numero) goes back to it
                // before the walk continues.
                AllerAuServiceDeClasse();
                principal = TableService::Numero();
                TableService::AllerA(numero);
            } else {
                principal = NumeroServicePrincipal();
            }
            if (principal != 0)
                services.insert(principal);
        }
        // Inserted for principal and sub-services alike; a principal reached through several
        // sub-services stays once in the set.
        services.insert(numero);
        return false;
    });
    return services;
}

// ---------------------------------------------------------------- pupils

struct DatesAnnee {
    // FinT3 and FinS2 serve only the list of a lead teacher's pupils; DrapeauxPeriodes lets the
    // last term and the last semester run to FinAnnee instead.
    TDateTime D0 = 0, FinAnnee = 0, DebutT2 = 0, DebutT3 = 0, FinT3 = 0, DebutS2 = 0, FinS2 = 0;
};
DatesAnnee DatesDeLAnnee()
{
    const TypeParametresBase &p = ParametresCourants();
    DatesAnnee d;
    d.D0 = p.PremiereDate;
    // The end of the year is computed from its first day, while the inner bounds below are read
    // from the settings: entries 0 to 2 for the terms, 3 and 4 for the semesters.
    d.FinAnnee = p.PremiereDate + JoursPorteeAnnee;
    d.DebutT2 = p.TableauDate[0];
    d.DebutT3 = p.TableauDate[1];
    d.FinT3 = p.TableauDate[2];
    d.DebutS2 = p.TableauDate[3];
    d.FinS2 = p.TableauDate[4];
    return d;
}

// The flags of a pupil's time in a class, from its first day and its last
// one within the year.
std::array<bool, NombrePeriodesEleveMenu> DrapeauxPeriodes(uint8_t systeme, TDateTime debut, TDateTime fin,
                                                           const DatesAnnee &d)
{
    // True when the stay and the period overlap. Touching bounds do not count: a stay from day 10
    // to day 50 is not in a term that starts on day 50. The test debut < fin also rejects an empty
    // or reversed stay, such as one cut at the end of the year before it began.
    auto dans = [&](TDateTime a, TDateTime b) { return debut < fin && debut < b && fin > a; };
    // Slots 0 to 2 are the terms, 3 and 4 the semesters, 5 the year. A class fills only the slots
    // of its own system, and an unknown system leaves them all false.
    // ListeElevesProfesseurPrincipal uses the same layout, so both must change together.
    std::array<bool, NombrePeriodesEleveMenu> drapeaux{};
    switch (systeme) {
    case PeriodeTrimestre:
        drapeaux[0] = dans(d.D0, d.DebutT2);
        drapeaux[1] = dans(d.DebutT2, d.DebutT3);
        drapeaux[2] = dans(d.DebutT3, d.FinAnnee);
        break;
    case PeriodeSemestre:
        drapeaux[3] = dans(d.D0, d.DebutS2);
        drapeaux[4] = dans(d.DebutS2, d.FinAnnee);
        break;
    case PeriodeAnnee:
        drapeaux[5] = dans(d.D0, d.FinAnnee);
        break;
    default:
        break;
    }
    return drapeaux;
}

std::string NomEleveNumero(uint32_t eleve)
{
    TableEleve::GardePosition garde;
    return TableEleve::AllerA(eleve) ? EleveNomAuFormat(FormatEleveNomPrenom) : std::string();
}

// The class spans of a class that end in the year or later, each as
// (pupil, start, end).
struct Span {
    uint32_t Eleve;
    TDateTime Debut, Fin;
};
std::vector<Span> SpansDeLaClasse(uint32_t classe, TDateTime depuis)
{
    std::vector<Span> spans;
    // The key is class then end date, and the 1 holds only the class fixed. Starting at `depuis`
    // therefore skips spans that ended earlier without reading them, and the walk leaves off at
    // the next class.
    TableRelationClasseEleve::ParcourirCle(
        TableRelationClasseEleve::IndexClasseFin, 1,
        [&](EnregistrementRelationClasseEleve &r) {
            r.Classe = classe;
            r.Fin = depuis;
        },
        [&spans] {
            const EnregistrementRelationClasseEleve &r = TableRelationClasseEleve::Courant();
            // The values are copied out, so the list stays valid once the walk has moved on and
            // while callers move other tables.
            spans.push_back({r.Eleve, r.Debut, r.Fin});
            return false;
        });
    return spans;
}
std::vector<Span> SpansDuGroupe(uint32_t groupe, TDateTime depuis)
{
    std::vector<Span> spans;
    // Same key scheme as for classes, on the group relation: the group is fixed and the end date
    // only sets the start.
    TableRelationGroupeEleve::ParcourirCle(
        TableRelationGroupeEleve::IndexGroupeFin, 1,
        [&](EnregistrementRelationGroupeEleve &r) {
            r.Groupe = groupe;
            r.Fin = depuis;
        },
        [&spans] {
            const EnregistrementRelationGroupeEleve &r = TableRelationGroupeEleve::Courant();
            spans.push_back({r.Eleve, r.Debut, r.Fin});
            return false;
        });
    return spans;
}

// EleveDansClasseALaDate is given no pupil and works on the current one, so it is called only if
// AllerA succeeded; an unknown pupil gives false.
bool EleveDansClasseDansLAnnee(uint32_t eleve, uint32_t classe, const DatesAnnee &d)
{
    TableEleve::GardePosition garde;
    return TableEleve::AllerA(eleve) && EleveDansClasseALaDate(classe, d.D0, d.FinAnnee);
}

// ---------------------------------------------------------------- periods

std::string Traduction(const char *cle) { return Traduire(cle); }

// The first period of the system (records 1 to 6 of that kind, in cycle
// order) not yet closed for one of its classes; 0 when none.
uint32_t PremierePeriodeOuverte(uint8_t systeme, const std::vector<uint32_t> &classes)
{
    // A period is returned as soon as one class has not closed it. If period 1 is closed for all
    // the classes given, and period 2 for class 4 but not for class 5, the result is 2. With no
    // classes the result is 0.
    for (uint32_t periode = 1; periode <= DernierePeriodeFixe; ++periode) {
        TablePeriode::GardePosition garde;
        // Records that are missing, belong to another system or lie outside the cycle are passed
        // over, not taken as the end of the search.
        if (!TablePeriode::AllerA(periode) || TablePeriode::Courant().Genre != systeme ||
            TablePeriode::Courant().HorsCycle != 0)
            continue;
        for (uint32_t classe : classes)
            if (ClotureRelationPeriodeClasse(periode, classe) == 0)
                return periode;
    }
    return 0;
}

// ---------------------------------------------------------------- the data text

constexpr char SeparateurEntete[] = "@\xA3";
// The separators nest: the list separator parts the blocks, the header separator ends a block's
// header, this one parts items, the next the fields of an item, and the last the values inside one
// field. The page's script has to split the text with the same marks.
constexpr char SeparateurItems[] = "?#?";
constexpr char SeparateurChampsItem[] = "\xB5";
constexpr char SeparateurSousValeurs[] = "*";

TChaineDonneesPage NouvellesDonneesMenu()
{
    return TChaineDonneesPage(
        {SeparateurListe, SeparateurEntete, SeparateurItems, SeparateurChampsItem, SeparateurSousValeurs});
}

// The literal prefix of each kind: page name and three display flags.
struct MenuGenre {
    uint8_t Genre;
    const char *Prefixe[4];
    const char *ClasseCorps;
};
// One row per menu page; a kind without a row is refused by both DonneesMenuVarlix and
// ComposerMenuVarlix. A new kind also needs a look at the switch in DonneesMenuVarlix, where it
// would otherwise get the service lines.
constexpr MenuGenre MenusGenres[] = {
    {PageVarlixSaisieClasse, {"varlixsaisieclasse", "1", "0", "0"}, "BodySansBordure PageSaisieNoteClasse"},
    {PageVarlixSaisieGroupe, {"varlixsaisiegroupe", "1", "0", "0"}, "BodySansBordure PageSaisieNoteGroupe"},
    {PageVarlixReleve, {"varlixreleve", "1", "0", "1"}, "BodySansBordure PageReleve"},
    {PageVarlixOrientationSaisie, {"varlixorientationsaisie", "0", "0", "1"}, "BodySansBordure PageReleve"},
    {PageVarlixSaisieAppreciationClasse,
     {"varlixsaisieappreciationclasse", "1", "0", "0"},
     "BodySansBordure PageSaisieAppreciationClasse"},
    {PageVarlixSaisieAppreciationGroupe,
     {"varlixsaisieappreciationgroupe", "1", "0", "0"},
     "BodySansBordure PageSaisieAppreciationGroupe"},
    {PageVarlixSaisieAppreciationPiedPage,
     {"varlixsaisieappreciationpiedpage", "1", "0", "0"},
     "BodySansBordure PageSaisieAppreciationClasse"},
    {PageVarlixBulletin, {"varlixbulletin", "0", "1", "1"}, "BodySansBordure PageBulletin"},
};

// The pointer refers to the constant table, so it stays valid and is not to be freed; nullptr
// means that the kind is not a menu.
const MenuGenre *MenuDuGenre(uint8_t genre)
{
    for (const MenuGenre &m : MenusGenres)
        if (m.Genre == genre)
            return &m;
    return nullptr;
}

// These words are part of the data text and are not translated, unlike the period labels. An
// unknown system gives an empty field, so the number of fields stays the same.
const char *TexteSysteme(uint8_t systeme)
{
    switch (systeme) {
    case PeriodeTrimestre:
        return "Trimestrielle";
    case PeriodeSemestre:
        return "Semestrielle";
    case PeriodeAnnee:
        return "Annuelle";
    default:
        return "";
    }
}

void EcrireClasses(TChaineDonneesPage &d, const std::vector<TClasseMenu> &classes)
{
    // An empty list writes nothing, not even its header; the caller still writes the separator
    // after it, so later blocks keep their place.
    if (classes.empty())
        return;
    // The leading 1 tells a class list from a group list, which starts with 0. Class 4 named 4A
    // with terms and class 7 named 5B with semesters make two items: 4, 4A, Trimestrielle, then 7,
    // 5B, Semestrielle.
    d.Valeur("1").Separateur(SeparateurEntete);
    for (size_t i = 0; i < classes.size(); ++i) {
        if (i > 0)
            d.Separateur(SeparateurItems);
        d.Champ(classes[i].Classe, SeparateurChampsItem)
            .Champ(classes[i].Nom, SeparateurChampsItem)
            .Valeur(TexteSysteme(classes[i].Systeme));
    }
}

void EcrireGroupes(TChaineDonneesPage &d, const std::vector<TGroupeMenu> &groupes)
{
    if (groupes.empty())
        return;
    d.Valeur("0").Separateur(SeparateurEntete);
    for (size_t i = 0; i < groupes.size(); ++i) {
        const TGroupeMenu &g = groupes[i];
        if (i > 0)
            d.Separateur(SeparateurItems);
        d.Champ(g.Groupe, SeparateurChampsItem).Champ(g.Nom, SeparateurChampsItem);
        // One flag each for terms, semesters and year, sent as a single field such as 0*1*0 for a
        // group marked by semester.
        std::array<bool, 3> drapeaux{};
        const char *texte = "Aucun";
        switch (g.GenreNotation) {
        case PeriodeTrimestre:
        case PeriodeSemestre:
        case PeriodeAnnee:
            texte = TexteSysteme(g.GenreNotation);
            // Relies on the three system constants being 1 to 3 in that order; other values would
            // write outside the array.
            drapeaux[g.GenreNotation - 1] = true;
            break;
        case GenreNotationMixte:
            // For a mixed group each flag depends on whether the count of classes with that system
            // is above 0, so several can be set at once.
            texte = "Multiple";
            for (uint8_t s = PeriodeTrimestre; s <= PeriodeAnnee; ++s)
                drapeaux[s - 1] = CompterClassesSystemePeriodes(s) > 0;
            break;
        default:
            // A group with no marking system of its own is offered under all three, with the text
            // "Aucun".
            drapeaux = {true, true, true};
            break;
        }
        d.Champ(texte, SeparateurChampsItem);
        for (size_t k = 0; k < drapeaux.size(); ++k) {
            if (k > 0)
                d.Separateur(SeparateurSousValeurs);
            d.Valeur(drapeaux[k] ? "1" : "0");
        }
    }
}

void EcrirePeriodes(TChaineDonneesPage &d, uint8_t mode, const std::vector<TPeriodeMenu> &periodes)
{
    // The header is written even for an empty list, unlike those of classes and pupils; it tells
    // the script whether the entries for the year are present.
    d.Valeur(mode == PeriodesAvecAnnee ? "1" : "0").Separateur(SeparateurEntete);
    for (size_t i = 0; i < periodes.size(); ++i) {
        const TPeriodeMenu &p = periodes[i];
        if (i > 0)
            d.Separateur(SeparateurItems);
        d.Champ(p.Id, SeparateurChampsItem).Champ(p.Genre, SeparateurChampsItem);
        // The Libelle of this entry is left empty by ListePeriodesMenu, because its field holds
        // three labels where the others hold one.
        if (p.Genre == PeriodeMenuAnnee) {
            // The three labels of the year, one per system.
            d.Valeur(Traduire("EcnPeriodeAnnee3Trim"))
                .Separateur(SeparateurSousValeurs)
                .Valeur(Traduire("EcnPeriodeAnnee2Semestres"))
                .Separateur(SeparateurSousValeurs)
                .Valeur(Traduire("EcnPeriodeAnneeComplete"));
        } else {
            d.Valeur(p.Libelle);
        }
    }
}

void EcrireServices(TChaineDonneesPage &d, const std::vector<TLigneMenuService> &lignes)
{
    // Written even when there are no lines, so a teacher without services still gets a block with
    // a header.
    d.Valeur("1").Separateur(SeparateurEntete);
    for (size_t i = 0; i < lignes.size(); ++i) {
        const TLigneMenuService &l = lignes[i];
        if (i > 0)
            d.Separateur(SeparateurItems);
        d.Champ(l.Service, SeparateurChampsItem)
            .Champ(l.Principal, SeparateurChampsItem)
            .Champ(l.Rattache, SeparateurChampsItem)
            .Champ(l.ClasseOuGroupe, SeparateurChampsItem)
            .Champ(l.Matiere, SeparateurChampsItem)
            .Champ(l.SousMatiere, SeparateurChampsItem)
            .Champ(l.NomClasse, SeparateurChampsItem)
            .Champ(l.NomGroupe, SeparateurChampsItem)
            .Champ(l.NomProfesseur, SeparateurChampsItem)
            .Valeur(l.Propre ? "1" : "0");
        // The flags come last because their number varies from service to service: a reader takes
        // ten fixed fields, then as many flags as remain.
        for (uint8_t active : l.PeriodesActives)
            d.Separateur(SeparateurChampsItem).Valeur(static_cast<int64_t>(active));
    }
}

void EcrireEleves(TChaineDonneesPage &d, const std::vector<TEleveMenu> &eleves)
{
    if (eleves.empty())
        return;
    d.Valeur("0").Separateur(SeparateurEntete);
    for (size_t i = 0; i < eleves.size(); ++i) {
        const TEleveMenu &e = eleves[i];
        if (i > 0)
            d.Separateur(SeparateurItems);
        // The name comes before the number here, the reverse of the class and group items.
        d.Champ(e.Nom, SeparateurChampsItem).Champ(e.Eleve, SeparateurChampsItem).Valeur(static_cast<int64_t>(e.Classe));
        // A pupil whose class has no known system gets three fields and no flags, so a reader must
        // not count on the flags being there.
        if (e.Systeme >= PeriodeTrimestre && e.Systeme <= PeriodeAnnee)
            for (bool drapeau : e.Periodes)
                d.Separateur(SeparateurChampsItem).Valeur(drapeau ? "1" : "0");
    }
}

void EcrirePiedDePage(TChaineDonneesPage &d, const TPiedDePageMenu &pied)
{
    // This block has two parts after its header: which bulletin serves each class and period, then
    // the texts of each bulletin. The bulletin number, last field of the first part and first
    // field of the second, links them.
    d.Valeur("2").Separateur(SeparateurEntete);
    for (size_t i = 0; i < pied.Triples.size(); ++i) {
        const TTriplePiedDePage &t = pied.Triples[i];
        if (i > 0)
            d.Separateur(SeparateurItems);
        d.Champ(t.Classe, SeparateurChampsItem).Champ(t.Periode, SeparateurChampsItem).Valeur(static_cast<int64_t>(t.Bulletin));
    }
    // Written even when a part is empty, so that the two parts can still be told apart.
    d.Separateur(SeparateurEntete);
    for (size_t i = 0; i < pied.Appreciations.size(); ++i) {
        const TAppreciationPiedDePage &a = pied.Appreciations[i];
        if (i > 0)
            d.Separateur(SeparateurItems);
        d.Champ(a.Bulletin, SeparateurChampsItem)
            .Champ(a.Libelle, SeparateurChampsItem)
            .Champ(a.Code, SeparateurChampsItem)
            .Valeur(static_cast<int64_t>(a.Emplacement));
    }
}

std::string NomSeulProfesseur(uint32_t professeur) { return NomProfesseurNumero(professeur, false, FormatNom); }

// The delay of a wait as "h:mm:ss" (a fraction of a day).
std::string TexteDuree(double jours)
{
    // Rounds to whole seconds and turns a negative delay into 0. A delay of 0.05 day is 4320
    // seconds, hence 1:12:00; hours are not wrapped at 24, so 1.5 days gives 36:00:00.
    const int64_t secondes = std::max<int64_t>(0, std::llround(jours * 86400.0));
    const int64_t h = secondes / 3600, m = secondes / 60 % 60, s = secondes % 60;
    auto deux = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return std::to_string(h) + ":" + deux(m) + ":" + deux(s);
}

} // namespace

// ---------------------------------------------------------------- lists

std::vector<TClasseMenu> ListeClassesProfesseur(uint32_t professeur)
{
    // Several services in one class leave one number, and the set fixes the order of the result:
    // by class number, not by name.
    std::set<uint32_t> numeros;
    if (professeur != 0 && TableService::Existe()) {
        TableService::GardePosition garde;
        ParcourirServicesDuProfesseurNumero(professeur, [&numeros] {
            // Class parts count as well, since only the class is tested and not the group.
            if (TableService::Courant().Classe != 0)
                numeros.insert(TableService::Courant().Classe);
            return false;
        });
    }
    std::vector<TClasseMenu> classes;
    TableClasse::GardePosition garde;
    // A class whose record is not found is dropped from the list without an error.
    for (uint32_t classe : numeros)
        if (TableClasse::AllerA(classe))
            classes.push_back({classe, NomClasse(), TableClasse::Courant().SystemePeriodes});
    return classes;
}

std::vector<TClasseMenu> ListeClassesProfesseurPrincipal(uint32_t professeur)
{
    std::vector<TClasseMenu> classes;
    // These are the classes the teacher leads, whether or not he teaches them;
    // ListeClassesProfesseur goes by his services instead.
    const std::set<uint32_t> numeros = ClassesPrincipales(professeur);
    TableClasse::GardePosition garde;
    for (uint32_t classe : numeros)
        if (TableClasse::AllerA(classe))
            classes.push_back({classe, NomClasse(), TableClasse::Courant().SystemePeriodes});
    return classes;
}

std::vector<TGroupeMenu> ListeGroupesProfesseur(uint32_t professeur, bool avecGroupesPrincipal)
{
    std::set<uint32_t> numeros;
    if (professeur != 0 && TableService::Existe()) {
        TableService::GardePosition garde;
        ParcourirServicesDuProfesseurNumero(professeur, [&numeros] {
            // Takes the group of class parts too, so a group can be listed here even when the
            // teacher has no service for the group as a whole.
            if (TableService::Courant().Groupe != 0)
                numeros.insert(TableService::Courant().Groupe);
            return false;
        });
    }
    // Adds groups that other teachers take with pupils of the led classes; one already found
    // through the teacher's services stays single.
    if (avecGroupesPrincipal)
        for (uint32_t groupe : GroupesDesClassesProfesseurPrincipal(professeur))
            numeros.insert(groupe);
    std::vector<TGroupeMenu> groupes;
    TableGroupe::GardePosition garde;
    for (uint32_t groupe : numeros)
        if (TableGroupe::AllerA(groupe))
            groupes.push_back({groupe, GroupeNom(), TableGroupe::Courant().GenreNotation});
    return groupes;
}

std::vector<TLigneMenuService> ServicesMenuClasses(uint32_t professeur)
{
    LignesMenu lignes;
    // The teacher's services go in first. A principal service of another teacher in a led class
    // can arrive by both calls; its key is then identical and the second copy is dropped.
    AjouterLignes(ServicesAvecPrincipaux(professeur, FormeLignes::Classes), professeur, true, FormeLignes::Classes,
                  lignes);
    AjouterLignes(ServicesDesClassesProfesseurPrincipal(professeur), professeur, false, FormeLignes::Classes, lignes);
    return std::vector<TLigneMenuService>(lignes.begin(), lignes.end());
}

std::vector<TLigneMenuService> ServicesMenuGroupes(uint32_t professeur)
{
    LignesMenu lignes;
    AjouterLignes(ServicesAvecPrincipaux(professeur, FormeLignes::Groupes), professeur, true, FormeLignes::Groupes,
                  lignes);
    std::set<uint32_t> services;
    if (TableService::Existe()) {
        TableService::GardePosition garde;
        for (uint32_t groupe : GroupesDesClassesProfesseurPrincipal(professeur))
            ParcourirServicesDuGroupeNumero(groupe, [&services] {
                // Class parts are left out, as they belong to the class form of the menu.
                if (TableService::Courant().Classe == 0)
                    services.insert(TableService::Numero());
                return false;
            });
    }
    // This set can contain the teacher's own group services again. They were inserted above with
    // Propre true and have the same key, so they stay as they are; with the calls reversed they
    // would be kept with Propre false.
    AjouterLignes(services, professeur, false, FormeLignes::Groupes, lignes);
    return std::vector<TLigneMenuService>(lignes.begin(), lignes.end());
}

std::vector<TEleveMenu> ListeElevesProfesseur(uint32_t professeur)
{
    std::vector<TEleveMenu> eleves;
    if (professeur == 0 || !TableService::Existe() || !TableRelationClasseEleve::Existe())
        return eleves;
    const DatesAnnee d = DatesDeLAnnee();
    std::set<uint32_t> classes;
    // Class parts are kept as pairs because a group can mix pupils of several classes: its members
    // have to be filtered by class below.
    std::set<std::pair<uint32_t, uint32_t>> classesGroupes;
    {
        TableService::GardePosition garde;
        ParcourirServicesDuProfesseurNumero(professeur, [&] {
            const EnregistrementService &s = TableService::Courant();
            // Tested first, so a class part does not bring in the whole class. If the teacher also
            // has a plain service for that class, the full class is added through it.
            if (s.Classe != 0 && s.Groupe != 0)
                classesGroupes.insert({s.Classe, s.Groupe});
            else if (s.Classe != 0)
                classes.insert(s.Classe);
            return false;
        });
    }
    // Per (pupil, class): the first day and the last one.
    std::map<std::pair<uint32_t, uint32_t>, std::pair<TDateTime, TDateTime>> temps;
    // Merges the stays of a pupil in one class into the earliest start and the latest end. Stays
    // from day 10 to 20 and from 60 to 80 become 10 to 80, so the days between count as well.
    auto ajouter = [&](uint32_t eleve, uint32_t classe, TDateTime debut, TDateTime fin) {
        // An insert on a known key changes nothing and returns the existing entry, which is then
        // widened in place.
        const auto [it, nouveau] = temps.insert({{eleve, classe}, {debut, fin}});
        if (!nouveau) {
            it->second.first = std::min(it->second.first, debut);
            it->second.second = std::max(it->second.second, fin);
        }
    };
    for (uint32_t classe : classes)
        for (const Span &s : SpansDeLaClasse(classe, d.D0))
            ajouter(s.Eleve, classe, s.Debut, s.Fin);
    // The dates are those of the stay in the group, not in the class; the class only decides
    // whether the pupil is taken.
    for (const auto &[classe, groupe] : classesGroupes)
        for (const Span &s : SpansDuGroupe(groupe, d.D0))
            if (EleveDansClasseDansLAnnee(s.Eleve, classe, d))
                ajouter(s.Eleve, classe, s.Debut, s.Fin);
    // The map is sorted by pupil number, then class, and so is the result; a pupil taught in two
    // classes has two entries, each with the flags of that class's system.
    for (const auto &[cle, dates] : temps) {
        TEleveMenu e;
        e.Eleve = cle.first;
        e.Classe = cle.second;
        e.Nom = NomEleveNumero(e.Eleve);
        e.Systeme = SystemePeriodesClasse(e.Classe);
        // The last day within the year (an open span ends with it).
        e.Periodes = DrapeauxPeriodes(e.Systeme, dates.first, std::min(dates.second, d.FinAnnee), d);
        eleves.push_back(std::move(e));
    }
    return eleves;
}

std::vector<TEleveMenu> ListeElevesProfesseurPrincipal(uint32_t professeur)
{
    std::vector<TEleveMenu> eleves;
    if (!TableRelationClasseEleve::Existe())
        return eleves;
    const DatesAnnee d = DatesDeLAnnee();
    // One guard covers the whole loop. The name and the presence test below both work on the
    // current pupil, so nothing between AllerA and the end of an iteration may move this table.
    TableEleve::GardePosition garde;
    for (uint32_t classe : ClassesPrincipales(professeur)) {
        const uint8_t systeme = SystemePeriodesClasse(classe);
        // One entry per span, without merging: a pupil who left the class and came back appears
        // once for each stay.
        for (const Span &s : SpansDeLaClasse(classe, d.D0)) {
            if (!TableEleve::AllerA(s.Eleve))
                continue;
            TEleveMenu e;
            e.Eleve = s.Eleve;
            e.Classe = classe;
            e.Nom = EleveNomAuFormat(FormatEleveNomPrenom);
            e.Systeme = systeme;
            // In the slot order of DrapeauxPeriodes, but here the third term ends at FinT3 and the
            // second semester at FinS2. The flags come from a presence test over the whole period,
            // not from the dates of the span.
            const std::pair<TDateTime, TDateTime> periodes[NombrePeriodesEleveMenu] = {
                {d.D0, d.DebutT2}, {d.DebutT2, d.DebutT3}, {d.DebutT3, d.FinT3},
                {d.D0, d.DebutS2}, {d.DebutS2, d.FinS2},   {d.D0, d.FinAnnee}};
            // First slot and number of slots of the system: semesters give 3 and 2, so slots 3 and
            // 4 are filled. The last values of both choices serve the year alone, since the test
            // below skips unknown systems.
            const size_t premier = systeme == PeriodeTrimestre ? 0 : systeme == PeriodeSemestre ? 3 : 5;
            const size_t nombre = systeme == PeriodeTrimestre ? 3 : systeme == PeriodeSemestre ? 2 : 1;
            if (systeme >= PeriodeTrimestre && systeme <= PeriodeAnnee)
                for (size_t k = premier; k < premier + nombre; ++k)
                    e.Periodes[k] = EleveDansClasseALaDate(classe, periodes[k].first, periodes[k].second);
            eleves.push_back(std::move(e));
        }
    }
    return eleves;
}

std::vector<TPeriodeMenu> ListePeriodesMenu(uint8_t mode)
{
    std::vector<TPeriodeMenu> periodes;
    if (mode == PeriodesAucune)
        return periodes;
    if (mode == PeriodesAvecAnnee) {
        // Both added entries have number 0, so only their Genre tells them apart.
        periodes.push_back({0, PeriodeMenuTousLesDevoirs, Traduction("EcnPeriodeTousLesDevoirs")});
        periodes.push_back({0, PeriodeMenuAnnee, std::string()});
    }
    // The order has to follow the record numbers of the fixed periods: record 4 takes fixes[3],
    // the first semester.
    const char *const fixes[DernierePeriodeFixe] = {"KelConstTrimestre1", "KelConstTrimestre2", "KelConstTrimestre3",
                                                    "KelConstSemestre1",  "KelConstSemestre2",  "EcnPeriodeAnneeContinue"};
    for (uint32_t id = 1; id <= DernierePeriodeFixe; ++id)
        periodes.push_back({id, PeriodeMenuFixe, Traduction(fixes[id - 1])});
    if (TablePeriode::Existe())
        TablePeriode::ParcourirIndex(TablePeriode::IndexHorsCycleDecroissant, [&periodes] {
            const EnregistrementPeriode &p = TablePeriode::Courant();
            // The index puts out-of-cycle periods first, so the first record with 0 means that
            // none remain, and returning true ends the walk.
            if (p.HorsCycle == 0)
                return true;
            periodes.push_back({TablePeriode::Numero(), PeriodeMenuLibre, LireChaineCourte(p.Libelle, sizeof p.Libelle - 1)});
            return false;
        });
    return periodes;
}

TPiedDePageMenu ListeAppreciationsPiedDePage(uint32_t professeur)
{
    TPiedDePageMenu pied;
    const std::set<uint32_t> classes = ClassesPrincipales(professeur);
    if (classes.empty())
        return pied;
    const std::vector<uint32_t> periodes = TablePeriode::Numeros();
    std::set<uint32_t> bulletins;
    // Each class and period with a bulletin gives a triple, while the set keeps each bulletin
    // once. If classes 4 and 5 both use bulletin 2 in period 1, there are two triples but the
    // texts of bulletin 2 are listed once.
    for (uint32_t classe : classes)
        for (uint32_t periode : periodes)
            if (const uint32_t bulletin = BulletinRelationPeriodeClasseDeClasse(classe, periode); bulletin != 0) {
                bulletins.insert(bulletin);
                pied.Triples.push_back({classe, periode, bulletin});
            }
    TableBulletin::GardePosition garde;
    struct Groupe {
        // Premier and Dernier are an inclusive range counted from 1, hence the k - 1 below:
        // "Commentaire", 4 to 6, reads Rubriques[3] to Rubriques[5].
        uint32_t Premier, Dernier, Code;
        const char *Libelle;
    };
    constexpr Groupe Groupes[] = {{1, 3, PiedDePageConseil, "Conseil de classe"},
                                  {4, 6, PiedDePageCommentaire, "Commentaire"},
                                  {7, 7, PiedDePageVieScolaire, "Vie scolaire"}};
    for (uint32_t bulletin : bulletins) {
        if (!TableBulletin::AllerA(bulletin))
            continue;
        // Remains usable as a reference because nothing in the rest of the iteration moves the
        // bulletin table.
        const EnregistrementBulletin &b = TableBulletin::Courant();
        for (const Groupe &g : Groupes) {
            // A heading is written only if at least one of its rubrics is shown, so no group
            // appears without entries.
            bool utilise = false;
            for (uint32_t k = g.Premier; k <= g.Dernier; ++k)
                utilise = utilise || b.Rubriques[k - 1].Affiche != 0;
            if (!utilise)
                continue;
            // The heading has place 0; the entries that follow carry their own number k, from 1 to
            // 7, which tells them from headings.
            pied.Appreciations.push_back({bulletin, g.Libelle, g.Code, 0});
            for (uint32_t k = g.Premier; k <= g.Dernier; ++k)
                if (b.Rubriques[k - 1].Affiche != 0)
                    pied.Appreciations.push_back(
                        {bulletin, LireChaineCourte(b.Rubriques[k - 1].Titre, sizeof b.Rubriques[k - 1].Titre - 1),
                         PiedDePageEmplacement, k});
        }
    }
    return pied;
}

uint32_t PeriodeCouranteMenu()
{
    // Classes are grouped by system because each system has its own series of periods to search
    // for the first open one.
    std::map<uint8_t, std::vector<uint32_t>> classesParSysteme;
    if (TableClasse::Existe())
        ParcourirClassesNonArchivees([&classesParSysteme] {
            classesParSysteme[TableClasse::Courant().SystemePeriodes].push_back(TableClasse::Numero());
            return false;
        });
    std::set<uint32_t> premieres;
    for (const auto &[systeme, classes] : classesParSysteme)
        if (const uint32_t periode = PremierePeriodeOuverte(systeme, classes); periode != 0)
            premieres.insert(periode);
    // The lowest number wins over the systems: if terms are open at period 2 and semesters at
    // period 4, the menu starts on 2. When no open period is found, PeriodeCourante is used.
    return premieres.empty() ? PeriodeCourante : *premieres.begin();
}

// ---------------------------------------------------------------- the selection

bool ExtraireSelectionMenu(std::string texte, TSelectionMenu &selection)
{
    // Each extraction takes one field off the front of the local copy, so the order of the calls
    // is the order of the text. The third field must be present but is not used.
    int32_t premier = 0, second = 0, periode = 0, mode = 0;
    std::string ignore;
    if (texte.empty() || !ExtraireEntierPositif(texte, SeparateurListe, premier) ||
        !ExtraireEntier(texte, SeparateurListe, second) || !ExtraireChaine(texte, SeparateurListe, ignore) ||
        !ExtraireEntierPositif(texte, SeparateurListe, periode) || !ExtraireEntierPositif(texte, SeparateurListe, mode))
        return false;
    // Assigned only once all the fields have been read, so a text that fails leaves the caller's
    // selection untouched. The second value stays signed, since ComposerMessageSelection gives a
    // negative one its own message.
    selection = TSelectionMenu{static_cast<uint32_t>(premier), second, 0, static_cast<uint32_t>(periode),
                               static_cast<uint32_t>(mode)};
    return true;
}

bool ExtraireSelectionMenuPiedDePage(std::string texte, TSelectionMenu &selection)
{
    // Same layout as above, except that the third field must be a whole number and is kept.
    int32_t premier = 0, second = 0, troisieme = 0, periode = 0, mode = 0;
    if (texte.empty() || !ExtraireEntierPositif(texte, SeparateurListe, premier) ||
        !ExtraireEntier(texte, SeparateurListe, second) || !ExtraireEntier(texte, SeparateurListe, troisieme) ||
        !ExtraireEntierPositif(texte, SeparateurListe, periode) || !ExtraireEntierPositif(texte, SeparateurListe, mode))
        return false;
    selection = TSelectionMenu{static_cast<uint32_t>(premier), second, troisieme, static_cast<uint32_t>(periode),
                               static_cast<uint32_t>(mode)};
    return true;
}

// ---------------------------------------------------------------- shared pages

bool ComposerMessageSelection(const TContextePage &contexte, uint8_t genre, uint32_t premier, int32_t second,
                              TResultatPage &page)
{
    // Both choices are made, so there is no message to show: false tells the caller that `page`
    // was not filled.
    if (premier != 0 && second > 0)
        return false;
    const bool groupe = genre == PageVarlixSaisieGroupe || genre == PageVarlixSaisieAppreciationGroupe;
    const bool eleve = genre == PageVarlixReleve || genre == PageVarlixBulletin;
    const bool pied = genre == PageVarlixSaisieAppreciationPiedPage;
    // A missing first choice is asked for before the second is looked at. Then 0 means nothing
    // chosen yet, and a negative number that the period offers nothing. The literal of
    // "appréciation" is split after \xE9 because the following c would be read as another
    // hexadecimal digit.
    Html message;
    if (premier == 0)
        message = groupe ? Html("S\xE9lectionnez un groupe") : Html("S\xE9lectionnez une classe");
    else if (second == 0)
        message = eleve  ? Html("S\xE9lectionnez un \xE9l\xE8ve")
                  : pied ? Html("S\xE9lectionnez une appr\xE9" "ciation")
                         : Html("S\xE9lectionnez un service");
    else
        message = eleve  ? Html("Aucun \xE9l\xE8ve disponible pour cette p\xE9riode")
                  : pied ? Html("Aucune appr\xE9" "ciation disponible pour cette p\xE9riode")
                         : Html("Aucun service disponible pour cette p\xE9riode");
    page = TResultatPage::Page(
        ComposerPageMessage(contexte.Session, message, CouleurFondPage(genre), "", "top.ongletvarlix.MasquerMenus ()"));
    return true;
}

// Fills `page` and returns true only while the queue reports an entry pending for `numero`; in the
// other cases, including a missing queue, it returns false and leaves `page` alone.
bool ComposerPageAttenteSaisie(const TContextePage &contexte, uint8_t genre, uint32_t numero, TResultatPage &page)
{
    if (contexte.File == nullptr)
        return false;
    // Only the query for marks sets this delay; for the appreciation kinds it stays 0 and the page
    // shows 0:00:00.
    double attente = 0;
    if (genre == PageVarlixSaisieClasse || genre == PageVarlixSaisieGroupe) {
        uint32_t jusquALaFin = 0;
        bool enTete = false;
        if (!contexte.File->EtatSaisieNotes(numero, jusquALaFin, enTete, attente))
            return false;
    } else if (genre == PageVarlixSaisieAppreciationClasse || genre == PageVarlixSaisieAppreciationGroupe) {
        uint32_t position = 0, second = 0;
        bool enCours = false;
        if (!contexte.File->EtatSaisieAppreciationBulletin(numero, position, second, enCours))
            return false;
    } else if (genre == PageVarlixReleve) {
        uint32_t position = 0, second = 0;
        bool enCours = false;
        if (!contexte.File->EtatSaisieAppreciationReleve(numero, position, second, enCours))
            return false;
    } else if (genre == PageVarlixSaisieAppreciationPiedPage) {
        uint32_t position = 0, second = 0;
        bool enCours = false;
        if (!contexte.File->EtatSaisieAppreciationPiedDePage(numero, position, second, enCours))
            return false;
    } else {
        // The other kinds have no entry to wait for.
        return false;
    }
    page = TResultatPage::Page(ComposerPageTraitementEnCours(
        contexte.Session, CouleurFondPage(genre), TexteHtml(TexteEtatFileRequetes(RequeteAjoutee)),
        TexteHtml("Temps estim\xE9 : " + TexteDuree(attente)), 5, "top.ongletvarlix.Menu_AffichePageDetail ()",
        "top.ongletvarlix.MasquerMenus ()"));
    return true;
}

// ---------------------------------------------------------------- menu pages

std::string DonneesMenuVarlix(uint32_t professeur, uint8_t genre)
{
    const MenuGenre *menu = MenuDuGenre(genre);
    if (menu == nullptr)
        return std::string();
    // A single object answers for the whole text, so the lists, the period mode and the final
    // block all refer to the same teacher.
    TEnsemblesAutorises ensembles(professeur);
    TChaineDonneesPage d = NouvellesDonneesMenu();
    for (const char *champ : menu->Prefixe)
        d.Champ(champ);
    // The current period and the teacher's name share one block, parted by the header separator.
    d.Champ(PeriodeCouranteMenu(), SeparateurEntete).Champ(NomSeulProfesseur(professeur));
    if (ensembles.MenuDeGroupes(genre))
        EcrireGroupes(d, ensembles.Groupes(genre));
    else
        EcrireClasses(d, ensembles.Classes(genre));
    // The block writers do not end their own block, so the separator is added here even after an
    // empty one; otherwise the next blocks would shift.
    d.Separateur(SeparateurListe);
    EcrirePeriodes(d, ensembles.ModePeriodes(genre), ensembles.Periodes(genre));
    d.Separateur(SeparateurListe);
    // The last block has to match what the kind selects: pupils, footer texts or, by default,
    // service lines.
    switch (genre) {
    case PageVarlixReleve:
    case PageVarlixOrientationSaisie:
    case PageVarlixBulletin:
        EcrireEleves(d, ensembles.Eleves(genre));
        break;
    case PageVarlixSaisieAppreciationPiedPage:
        EcrirePiedDePage(d, ensembles.PiedDePage());
        break;
    default:
        EcrireServices(d, ensembles.Services(genre));
        break;
    }
    d.Separateur(SeparateurListe);
    return d.Texte();
}

TResultatPage ComposerMenuVarlix(const TContextePage &contexte)
{
    const MenuGenre *menu = MenuDuGenre(contexte.Genre);
    // Refused before anything is built; past this point `menu` can be read and DonneesMenuVarlix
    // finds the same row.
    if (menu == nullptr)
        return TResultatPage::ErreurDonnees("pas un menu");
    TSquelettePage squelette;
    squelette.Titre = Traduire("EcnprincipalserveurhttpEspaceProfesseurs") + " - " +
                      Traduire("EcnprincipalserveurhttpVarlixMenus");
    squelette.ClasseCorps = Html::Brut(menu->ClasseCorps); // a constant of this unit
    // The data sealed for the session: hexadecimal digits.
    squelette.Initialisation =
        AppelScript("Menu_Initialisation", {CleSessionPourPage(contexte.Session),
                                            CrypterPourSession(DonneesMenuVarlix(contexte.Professeur(), contexte.Genre),
                                                               contexte.Session)});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

// ---------------------------------------------------------------- tab tests

namespace {

template <class Garder> bool ServiceDuProfesseurTel(uint32_t professeur, Garder garder)
{
    if (professeur == 0 || !TableService::Existe())
        return false;
    TableService::GardePosition garde;
    // The result of `garder` is also the walk's signal to stop, so the search ends at the first
    // matching service and its answer becomes the result.
    return ParcourirServicesDuProfesseurNumero(professeur, [&] { return garder(TableService::Courant()); });
}

} // namespace

bool ProfesseurAServiceDeClasse(uint32_t professeur)
{
    return ServiceDuProfesseurTel(professeur, [](const EnregistrementService &s) { return s.Classe != 0; });
}

bool ProfesseurEstPrincipal(uint32_t professeur) { return !ClassesPrincipales(professeur).empty(); }

bool ProfesseurAServiceDeGroupe(uint32_t professeur)
{
    // Class parts do not count: a teacher whose groups all occur together with a class gets false.
    return ServiceDuProfesseurTel(professeur,
                                  [](const EnregistrementService &s) { return s.Groupe != 0 && s.Classe == 0; });
}

bool ProfesseurPrincipalAvecGroupes(uint32_t professeur)
{
    const std::set<uint32_t> classes = ClassesPrincipales(professeur);
    if (classes.empty() || !TableService::Existe())
        return false;
    TableService::GardePosition garde;
    // Unlike GroupesDesClassesProfesseurPrincipal, this does not look at who teaches: one service
    // with a group in a led class is enough, even the teacher's own.
    for (uint32_t classe : classes)
        if (ParcourirServicesDeLaClasseNumero(classe, [] { return TableService::Courant().Groupe != 0; }, true))
            return true;
    return false;
}

bool ProfesseurAccedeReleveBulletin(uint32_t professeur)
{
    // The right widens access: with it, one service in a class is enough; without it, the teacher
    // has to lead a class.
    return AutorisationProfesseurDroit8(professeur, BlocDroitsB) ? ProfesseurAServiceDeClasse(professeur)
                                                                 : ProfesseurEstPrincipal(professeur);
}

bool ProfesseurAccedePiedDePage(uint32_t professeur)
{
    // Both conditions are needed; the right is tested first, so the classes are not walked for a
    // teacher without it.
    return AutorisationProfesseurDroit31(professeur, BlocDroitsB) && ProfesseurEstPrincipal(professeur);
}

// Builds the full list of pupils just to see whether it is empty, so it costs more than the other
// tab tests, several of which stop at the first match.
bool ProfesseurAccedeOrientations(uint32_t professeur) { return !ListeElevesProfesseur(professeur).empty(); }
