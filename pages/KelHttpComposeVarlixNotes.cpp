/*
 * Builds the page on which a teacher types the grades of a class or a group, and the lists that
 * posted grades are checked against. A request is either a post, which goes to the entry queue, or
 * a menu selection, which ends in a message, a wait page or the sheet itself. Showing, posting and
 * the later applying of a queued entry gather the same structure from the tables, so rows, links
 * and rights come from one code path. The sheet is written as one separated text, block after
 * block in a fixed order, and handed encrypted to the page's script. Tables have one current
 * record, so helpers guard the position before they move it.
 */
#include "pages/KelHttpComposeVarlixNotes.h"

#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelMatiere.h"
#include "base/KelMetaMatiere.h"
#include "base/KelNoteDEleve.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/KelRelationEleveService.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "foundation/Collation.h"
#include "foundation/Horloge.h"
#include "foundation/Traduc.h"
#include "http/kit/EncodeursPage.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/kit/VCLBulletinHTML.h"
#include "http/door/VclInternetGestionFichierJS.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpComposeVarlixMenus.h"
#include "pages/TronquerTexteLargeur.h"
#include "tables/KelCoefficientGeneral.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>

const std::string_view FichiersSaisieNotes[3] = {"ProfesseurScript", "varlixjavascript", "varlixcss"};

namespace {

constexpr uint8_t SystemeTrimestres = 1, SystemeSemestres = 2, SystemeAnnee = 3;
// Subject labels of the sheet are cut to 50 pixels at font size 10.
constexpr int32_t LargeurLibelle = 50, PoliceLibelle = 10;
// With mode 0 the eleven values of the service window stay off. Mode 1 also turns on the period
// flags t12 and t3 of BlocAffichage; another mode gets the window values without those flags.
constexpr uint8_t ModeMoyennesAucune = 0, ModeMoyennesPeriodes = 1;
// The value lists in BlocAffichage replace the whole vector, so each must hold exactly this many
// entries: the typing flag written after them is found by its position.
constexpr uint32_t NombreValeursFenetreService = 11;

// The two cell texts tell an empty cell of a pupil who follows the service on the assessment's
// date from the cell of one who does not. Cellule chooses between them.
const char TexteCelluleVide[] = "&nbsp;";
const char TexteCelluleNonSuivie[] = "?&nbsp;&nbsp;";
const char TexteZero[] = "0,00";

std::string Oui(bool v) { return v ? "1" : "0"; }
std::string Date(TDateTime d) { return DateHeureVersTexte(d, false); }

std::string Note(ValeurNote v) { return NoteEnTexte(v, false, false); }
// A coefficient of the service window or of an assessment's window, shown
// as stored (its two decimals from 100 up too, and up to 255.99), so that
// the value posted back unchanged is the stored one.
std::string CoefficientAffiche(ValeurNote v) { return NoteEnTexteDeuxDecimales(v, false); }

// Gives a copy, so a caller may move the service table afterwards without changing what it holds.
// An unknown service gives an empty record, which callers see as class 0 and group 0.
EnregistrementService Service(uint32_t service)
{
    TableService::GardePosition garde;
    EnregistrementService s{};
    if (TableService::AllerA(service))
        s = TableService::Courant();
    return s;
}

std::string LibelleService(uint32_t service)
{
    TableService::GardePosition garde;
    return TableService::AllerA(service) ? LibelleMatiereService() : std::string();
}

// The lookup goes from the service to its subject and on to the subject's family, hence three
// guards. A subject without a family and an unknown service both end as colour 0.
std::string CouleurService(uint32_t service)
{
    TableService::GardePosition garde;
    TableMatiere::GardePosition gardeMatieres;
    TableMetaMatiere::GardePosition gardeFamilles;
    uint32_t couleur = 0;
    if (TableService::AllerA(service) && TableMatiere::AllerA(NumeroMatiereService()))
        couleur = CouleurMetaMatiereMatiere();
    if (couleur == CouleurSansFamille)
        couleur = 0;
    return CouleurHTML(couleur);
}

// A service without a principal counts as its own, so callers can use the result for main services
// and sub-services alike. 0 comes back when the service itself does not exist.
uint32_t Principal(uint32_t service)
{
    TableService::GardePosition garde;
    if (!TableService::AllerA(service))
        return 0;
    const uint32_t principal = NumeroServicePrincipal();
    return principal != 0 ? principal : service;
}

bool EstServicePrincipal(const EnregistrementService &s) { return s.ServiceMatiere == ServiceDeMatiere; }

// The period-service relation of (period, service), that of the group
// service for a class part (0 when none).
uint32_t RelationPeriode(uint32_t periode, uint32_t service)
{
    TableRelationPeriodeService::GardePosition garde;
    return ChercherRelationPeriodeService(periode, service) ? TableRelationPeriodeService::Numero() : 0;
}

// Without a relation the caller gets the record as Vider leaves it, which does not tell that none
// was found. Where that matters, ask RelationPeriode for a number other than 0, as ConstruireBonus
// does.
EnregistrementRelationPeriodeService Relation(uint32_t periode, uint32_t service)
{
    TableRelationPeriodeService::GardePosition garde;
    EnregistrementRelationPeriodeService r{};
    TableRelationPeriodeService::Vider(r);
    if (ChercherRelationPeriodeService(periode, service))
        r = TableRelationPeriodeService::Courant();
    return r;
}

// Another value gives an empty word. TexteLiens still writes the separators around it, so the
// fields of a link keep their places.
std::string MotSysteme(uint8_t systeme)
{
    switch (systeme) {
    case SystemeTrimestres:
        return "trimestriel";
    case SystemeSemestres:
        return "semestriel";
    case SystemeAnnee:
        return "continu";
    default:
        return std::string();
    }
}

// The periods in page order: records 1 to 6, then the others by the
// period table's third index.
std::vector<uint32_t> PeriodesEnOrdre()
{
    std::vector<uint32_t> periodes;
    if (!TablePeriode::Existe())
        return periodes;
    // Records that do not exist are left out, so a place in this list is not by itself the record
    // number. NumeroPeriodePage therefore numbers the fixed periods by their record and the others
    // by their place.
    for (uint32_t p = 1; p <= DernierePeriodeFixe; ++p)
        if (TablePeriode::GardePosition garde; TablePeriode::AllerA(p))
            periodes.push_back(p);
    TablePeriode::GardePosition garde;
    TablePeriode::ParcourirIndex(TablePeriode::IndexHorsCycleDecroissant, [&periodes] {
        if (TablePeriode::Numero() > DernierePeriodeFixe)
            periodes.push_back(TablePeriode::Numero());
        // Returning false lets the walk go on to the next record; true would end it at the first
        // period.
        return false;
    });
    return periodes;
}

// ------------------------------------------------------------ the sheet

struct LigneEleve {
    // A row stands for a pupil in one class, not for a pupil: one who belongs to two classes of a
    // group during the period has two rows, with the same Eleve and different Classe.
    std::string Nom;
    uint32_t Eleve = 0;
    uint32_t Classe = 0;
    std::string NomClasse;
    // The 1-based place of the class in Feuille::Classes, filled in at the end of
    // ConstruireEleves, once that list is complete.
    uint32_t NumeroClasse = 0;
    TDateTime Debut = 0, Fin = 0; // the membership of the class over the school year
};

// Ties an assessment to the service it counts in for one class. The two periods are record
// numbers, with 0 for no second period; TexteLiens turns them into page numbers.
struct LienPage {
    uint32_t Classe = 0;
    uint32_t Service = 0;
    uint32_t Principale = 0, Secondaire = 0;
};

// An assessment of the sheet, with a copy of its record taken while the table stood on it. Its
// links leave out services that have no class.
struct DevoirPage {
    uint32_t Numero = 0;
    EnregistrementDevoir Devoir{};
    std::string Libelle;
    std::vector<LienPage> Liens;
};

// What the page and the entry lists are both made from. ConstruireFeuille resets it and fills it
// in a set order, since later steps read the rows, classes and links of earlier ones.
struct Feuille {
    uint32_t Professeur = 0;
    // The chosen service is the one picked in the menu; the work service is the one the sheet is
    // built on. They differ when ServiceDeTravail answers another service, and SurGroupe records
    // that.
    uint32_t ServiceChoisi = 0, ServiceTravail = 0;
    uint32_t Periode = 0;
    bool ParGroupe = false;
    bool SurGroupe = false; // the page works on the group service of a class part
    BornesDePeriode Bornes;
    TDateTime DebutAnnee = 0;
    std::vector<LigneEleve> Lignes;
    std::vector<uint32_t> Classes; // numbered from 1 in this order
    bool PeriodeCloturee = false;
    std::vector<uint32_t> Services;
    std::vector<DevoirPage> Devoirs;
    std::vector<LienPage> LiensNouveau;
    // PairesBonus and TextesBonus run parallel to Lignes: entry i of both belongs to row i. A row
    // without a bonus relation keeps its entry, with relation 0, so that later rows do not shift.
    std::vector<std::pair<uint32_t, uint32_t>> PairesBonus;
    std::vector<std::string> TextesBonus;
    bool BonusVisibles = false;
    bool CreationPossible = false;

    // Counts from 1 and keeps 0 for a class that is not listed. With Classes holding 12 and 7,
    // class 7 gives 2 and class 9 gives 0.
    uint32_t NumeroClasse(uint32_t classe) const
    {
        const auto p = std::find(Classes.begin(), Classes.end(), classe);
        return p == Classes.end() ? 0 : static_cast<uint32_t>(p - Classes.begin() + 1);
    }
};

// Finds the pupils of the chosen service over the period, gives each a row per class, sorts the
// rows, then derives the classes and the closed flag from them.
void ConstruireEleves(Feuille &f)
{
    const EnregistrementService choisi = Service(f.ServiceChoisi);
    struct Brute {
        LigneEleve Ligne;
        size_t Rang;
    };
    std::vector<Brute> lignes;
    std::vector<uint32_t> eleves;
    {
        TableService::GardePosition garde;
        TableService::AllerA(f.ServiceChoisi);
        // The walk takes its service from the current record of the table, which is why the
        // position is set just before. It collects numbers first; the pupils are read afterwards,
        // outside the walk.
        ParcourirElevesDuService(
            [&eleves] {
                eleves.push_back(TableEleve::Numero());
                return false;
            },
            f.Bornes);
    }
    // A pupil met twice by the walk must not get his rows twice. std::unique drops neighbours
    // only, so the sort has to come first: 7, 3, 7 becomes 3, 7, 7 and then 3, 7.
    std::sort(eleves.begin(), eleves.end());
    eleves.erase(std::unique(eleves.begin(), eleves.end()), eleves.end());
    TableEleve::GardePosition gardeEleves;
    for (uint32_t eleve : eleves) {
        if (!TableEleve::AllerA(eleve))
            continue;
        const std::string nom = EleveNomPrenom();
        // One span per class over the school year. Several stays in the same class are merged into
        // the earliest start and the latest end: September to October and January to June give
        // September to June, with the gap not kept.
        std::map<uint32_t, std::pair<TDateTime, TDateTime>> spans;
        ParcourirClassesDeLEleveNumero(
            eleve,
            [&spans] {
                const EnregistrementRelationClasseEleve &r = TableRelationClasseEleve::Courant();
                auto [p, nouveau] = spans.emplace(r.Classe, std::make_pair(r.Debut, r.Fin));
                if (!nouveau) {
                    p->second.first = std::min(p->second.first, r.Debut);
                    p->second.second = std::max(p->second.second, r.Fin);
                }
                return false;
            },
            true, f.DebutAnnee, f.DebutAnnee + JoursPorteeAnnee);
        // The rows come from the classes of the period, while the spans above come from the whole
        // year. A row's dates can therefore reach beyond the period shown.
        for (uint32_t classe : ClassesDeLEleve(eleve, f.Bornes.Debut, f.Bornes.Fin)) {
            // By class, the rows of the service's class alone carry cells.
            if (!f.ParGroupe && classe != choisi.Classe)
                continue;
            LigneEleve l;
            l.Nom = nom;
            l.Eleve = eleve;
            l.Classe = classe;
            l.NomClasse = NomClasseNumero(classe);
            // A class without a span in the map leaves both dates of the row at 0.
            if (const auto s = spans.find(classe); s != spans.end()) {
                l.Debut = s->second.first;
                l.Fin = s->second.second;
            }
            lignes.push_back({l, lignes.size()});
        }
    }
    // Name first, then class name. The sort is stable and the pupils were read by ascending
    // number, so two pupils of the same name in one class keep the same order each time the sheet
    // is built from the same data.
    std::stable_sort(lignes.begin(), lignes.end(), [](const Brute &a, const Brute &b) {
        const int nom = ComparerTextesLatin1(a.Ligne.Nom, b.Ligne.Nom, false);
        if (nom != 0)
            return nom < 0;
        return ComparerTextesLatin1(a.Ligne.NomClasse, b.Ligne.NomClasse, false) < 0;
    });
    // Classes: by group, every class of the rows in the order of their
    // names; by class, the service's class.
    if (f.ParGroupe) {
        // By group the classes are taken from the rows, once each, then sorted by name. That order
        // fixes the class numbers the page uses, so sorting must be over before a row is numbered.
        std::vector<std::pair<std::string, uint32_t>> classes;
        for (const Brute &b : lignes)
            if (std::none_of(classes.begin(), classes.end(), [&](const auto &c) { return c.second == b.Ligne.Classe; }))
                classes.emplace_back(b.Ligne.NomClasse, b.Ligne.Classe);
        std::stable_sort(classes.begin(), classes.end(),
                         [](const auto &a, const auto &b) { return ComparerTextesLatin1(a.first, b.first, false) < 0; });
        for (const auto &c : classes)
            f.Classes.push_back(c.second);
    } else if (choisi.Classe != 0) {
        // By class the list holds the service's class even when no pupil was found, so the closed
        // flag and the link of a new assessment can still be worked out.
        f.Classes.push_back(choisi.Classe);
    }
    // NumeroClasse searches f.Classes, so this loop has to run after the list is filled; run
    // earlier, it would number the rows 0.
    for (Brute &b : lignes) {
        b.Ligne.NumeroClasse = f.NumeroClasse(b.Ligne.Classe);
        f.Lignes.push_back(std::move(b.Ligne));
    }
    // One closed class is enough to mark the sheet: with 4A open and 4B closed for the period,
    // PeriodeCloturee is true and no assessment can be created.
    for (uint32_t classe : f.Classes)
        f.PeriodeCloturee = f.PeriodeCloturee || ClotureRelationPeriodeClasse(f.Periode, classe) != 0;
}

// Puts the work service first and its sub-services of the period after it, by label. ChampsDevoir
// sends the place in this list as a number, so the order here must be the one BlocServices writes.
void ConstruireServices(Feuille &f)
{
    f.Services.push_back(f.ServiceTravail);
    std::vector<std::pair<std::string, uint32_t>> sous;
    TableService::GardePosition garde;
    if (TableService::AllerA(f.ServiceTravail))
        ParcourirSousServicesFiltre(
            [&sous] {
                sous.emplace_back(LibelleMatiereService(), TableService::Numero());
                return false;
            },
            true, f.Bornes);
    std::stable_sort(sous.begin(), sous.end(),
                     [](const auto &a, const auto &b) { return ComparerTextesLatin1(a.first, b.first, false) < 0; });
    // A sub-service met twice, or the work service itself, is not added again, since std::find
    // stops at the first place and a second copy would have no assessment pointing to it.
    for (const auto &s : sous)
        if (std::find(f.Services.begin(), f.Services.end(), s.second) == f.Services.end())
            f.Services.push_back(s.second);
}

// The class parts (or the service itself) that a created assessment is
// linked to: one per listed class.
void ConstruireLiensNouveau(Feuille &f)
{
    const EnregistrementService travail = Service(f.ServiceTravail);
    std::vector<EnregistrementService> parties;
    // A group service with no class of its own is split into class parts, and a new assessment is
    // linked to the parts. In other cases the service is the one candidate.
    if ((f.ParGroupe || f.SurGroupe) && travail.Groupe != 0 && travail.Classe == 0) {
        TableService::GardePosition garde;
        TableService::AllerA(f.ServiceTravail);
        ParcourirSousServices([&parties] {
            parties.push_back(TableService::Courant());
            return false;
        });
        // The order of the parts decides the order of the links in the page's text, and which part
        // ConstruireBonus meets first when a class has two.
        std::stable_sort(parties.begin(), parties.end(), [](const auto &a, const auto &b) {
            return std::tie(a.Classe, a.Groupe, a.Professeur) < std::tie(b.Classe, b.Groupe, b.Professeur);
        });
    } else {
        parties.push_back(travail);
    }
    // Parts whose class has no number on the sheet are dropped. This also drops a service of class
    // 0, as 0 is not among the listed classes. When nothing is left, CreationPossible becomes
    // false.
    for (const EnregistrementService &s : parties) {
        if (f.NumeroClasse(s.Classe) == 0)
            continue;
        TableService::GardePosition garde;
        // The parts were kept as copies of records, which carry their identifier but not their
        // record number; the links need the number.
        const uint32_t numero = NumeroServiceParIdentifiant(s.Identifiant);
        f.LiensNouveau.push_back({s.Classe, numero, f.Periode, 0});
    }
}

// Collects the assessments of the work service and its sub-services without regard to the period,
// then keeps those that a link ties to it. The period test cannot be made on the assessment alone,
// because the periods are held by its links.
void ConstruireDevoirs(Feuille &f)
{
    std::vector<uint32_t> devoirs;
    {
        TableService::GardePosition garde;
        TableDevoir::GardePosition gardeDevoirs;
        TableRelationDevoirService::GardePosition gardeLiens;
        if (TableService::AllerA(f.ServiceTravail)) {
            FiltreDevoirs filtre;
            filtre.AvecSousServices = true;
            ParcourirDevoirsService(
                [&devoirs] {
                    devoirs.push_back(TableDevoir::Numero());
                    return false;
                },
                filtre);
        }
    }
    struct Brut {
        DevoirPage Devoir;
        size_t Rang;
    };
    std::vector<Brut> montres;
    TableDevoir::GardePosition garde;
    for (uint32_t numero : devoirs) {
        if (!TableDevoir::AllerA(numero) ||
            std::any_of(montres.begin(), montres.end(), [&](const Brut &b) { return b.Devoir.Numero == numero; }))
            continue;
        DevoirPage d;
        d.Numero = numero;
        d.Devoir = TableDevoir::Courant();
        d.Libelle = LibelleService(d.Devoir.Service);
        bool montre = false;
        // The key is filled for its first field alone, so the search returns the links of this
        // assessment whatever their service. The numbers are gathered before the loop reads the
        // records one by one.
        const std::vector<uint32_t> liens = TableRelationDevoirService::NumerosCle(
            TableRelationDevoirService::IndexDevoirService, 1,
            [numero](EnregistrementRelationDevoirService &l) { l.Devoir = numero; });
        TableRelationDevoirService::GardePosition gardeLiens;
        for (uint32_t lien : liens) {
            if (!TableRelationDevoirService::AllerA(lien))
                continue;
            const EnregistrementRelationDevoirService l = TableRelationDevoirService::Courant();
            // One link in the period, as main or second period, shows the assessment. A link whose
            // service has no class counts for this test too, although it is left out of d.Liens
            // below.
            montre = montre || l.PeriodePrincipale == f.Periode || l.PeriodeSecondaire == f.Periode;
            const EnregistrementService s = Service(l.Service);
            if (s.Classe != 0)
                d.Liens.push_back({s.Classe, l.Service, l.PeriodePrincipale, l.PeriodeSecondaire});
        }
        if (montre)
            montres.push_back({std::move(d), montres.size()});
    }
    // Assessments of one label stand together, by date within it. This is the order of the
    // columns, which BlocDevoirs and BlocNotes both follow.
    std::stable_sort(montres.begin(), montres.end(), [](const Brut &a, const Brut &b) {
        const int libelle = ComparerTextesLatin1(a.Devoir.Libelle, b.Devoir.Libelle, false);
        if (libelle != 0)
            return libelle < 0;
        return a.Devoir.Devoir.Date < b.Devoir.Devoir.Date;
    });
    for (Brut &b : montres)
        f.Devoirs.push_back(std::move(b.Devoir));
}

// The bonus of each row: that of the pupil in the period relation of the
// main service of the first service linked for the row's class.
void ConstruireBonus(Feuille &f)
{
    const EnregistrementRelationPeriodeService travail = Relation(f.Periode, f.ServiceTravail);
    const EnregistrementService s = Service(f.ServiceTravail);
    // Bonuses show on a main subject service that has a relation for the period with its bonus
    // flag on. The relation is tested apart, because Relation gives a record even when there is
    // none.
    f.BonusVisibles = EstServicePrincipal(s) && !EstSousService(s) && f.Periode != 0 && RelationPeriode(f.Periode, f.ServiceTravail) != 0 &&
                      travail.AvecBonus != 0;
    // Looks at the links of a new assessment first, then at those of the shown assessments, and
    // takes the first for the class. 0 means that no link knows the class, and the row then has no
    // relation.
    auto serviceDeClasse = [&f](uint32_t classe) -> uint32_t {
        for (const LienPage &l : f.LiensNouveau)
            if (l.Classe == classe)
                return l.Service;
        for (const DevoirPage &d : f.Devoirs)
            for (const LienPage &l : d.Liens)
                if (l.Classe == classe)
                    return l.Service;
        return 0;
    };
    TableRelationEleveService::GardePosition garde;
    for (const LigneEleve &l : f.Lignes) {
        const uint32_t service = serviceDeClasse(l.Classe);
        // Bonuses are stored on the main service, so a link to a sub-service is led back to its
        // principal before the relation is looked up.
        const uint32_t relation = service != 0 ? RelationPeriode(f.Periode, Principal(service)) : 0;
        std::string texte = f.Periode == 0 ? std::string() : TexteZero;
        if (relation != 0 &&
            TableRelationEleveService::ChercherPar(TableRelationEleveService::IndexEleveRelation,
                                                   [&](EnregistrementRelationEleveService &r) {
                                                       r.Eleve = l.Eleve;
                                                       r.RelationPeriodeService = relation;
                                                   })) {
            const ValeurNote bonus = TableRelationEleveService::Courant().Bonus;
            // A stored record without a bonus value keeps the "0,00" set above, the same text as a
            // pupil who has no record at all.
            if (bonus != NoteSansValeur)
                texte = Note(bonus);
        } else {
            texte = TexteZero;
        }
        // Both lists grow by one entry on each turn, whether or not something was found. BlocBonus
        // and the entry lists rely on this to match bonuses to rows.
        f.PairesBonus.emplace_back(l.Eleve, relation);
        f.TextesBonus.push_back(texte);
    }
}

// Returns false, with the sheet filled in part, when the service has no work service, the period
// is 0 or its record does not exist. Callers must then not use the sheet.
bool ConstruireFeuille(uint32_t professeur, bool parGroupe, uint32_t serviceChoisi, uint32_t periode, Feuille &f)
{
    f = Feuille{};
    f.Professeur = professeur;
    f.ParGroupe = parGroupe;
    f.ServiceChoisi = serviceChoisi;
    f.Periode = periode;
    f.ServiceTravail = TEnsemblesAutorises::ServiceDeTravail(serviceChoisi);
    if (f.ServiceTravail == 0 || periode == 0)
        return false;
    {
        TablePeriode::GardePosition garde;
        if (!TablePeriode::AllerA(periode))
            return false;
    }
    f.SurGroupe = f.ServiceTravail != serviceChoisi;
    BornesPeriode(periode, f.Bornes);
    TDateTime fin = 0;
    BornesAnneeScolaire(f.DebutAnnee, fin);
    // The order matters. The pupils give the class list that the new links are filtered by, and
    // the bonuses look for their service among the new links and then the assessments, so they
    // come last.
    ConstruireEleves(f);
    ConstruireServices(f);
    ConstruireLiensNouveau(f);
    ConstruireDevoirs(f);
    ConstruireBonus(f);
    uint32_t sousServices = 0;
    {
        TableService::GardePosition garde;
        if (TableService::AllerA(serviceChoisi))
            sousServices = ParcourirSousServicesCriteres(true, f.Bornes);
    }
    // Creating takes four things together: the chosen service is the teacher's, it has no
    // sub-service in the period, no listed class is closed, and at least one class can be linked.
    f.CreationPossible = ServiceDuProfesseur(serviceChoisi, professeur) && sousServices == 0 && !f.PeriodeCloturee &&
                         !f.LiensNouveau.empty();
    return true;
}

// Keeps of the sheet what an entry is checked against and leaves out names and dates. Eleves and
// ClassesEleves share the index of the row. The check of single services is not set here;
// ConstruireListesSaisieNotes adds it.
void RemplirListes(const Feuille &f, TListesSaisieNotes &listes)
{
    listes = TListesSaisieNotes{};
    listes.Professeur = f.Professeur;
    listes.ServiceChoisi = f.ServiceChoisi;
    listes.ServiceTravail = f.ServiceTravail;
    listes.Periode = f.Periode;
    listes.ParGroupe = f.ParGroupe;
    for (const LigneEleve &l : f.Lignes) {
        listes.Eleves.push_back(l.Eleve);
        listes.ClassesEleves.push_back(l.Classe);
    }
    listes.PairesBonus = f.PairesBonus;
    listes.BonusVisibles = f.BonusVisibles;
    for (const DevoirPage &d : f.Devoirs) {
        DevoirAttendu a;
        a.Numero = d.Numero;
        a.Service = d.Devoir.Service;
        for (const LienPage &l : d.Liens)
            a.Liens.emplace_back(l.Classe, l.Service);
        listes.Devoirs.push_back(std::move(a));
    }
    for (const LienPage &l : f.LiensNouveau)
        listes.LiensNouveauDevoir.emplace_back(l.Classe, l.Service);
    listes.CreationPossible = f.CreationPossible;
    listes.PeriodeCloturee = f.PeriodeCloturee;
}

// ------------------------------------------------------------ the data text

TChaineDonneesPage NouvelleChaine()
{
    return TChaineDonneesPage({SeparateurListe, SeparateurEnregistrement, SeparateurChamp, "*", SeparateurNumerosNotes});
}

// A list of values joined by one separator, closed as one item.
template <class Valeurs> void Liste(TChaineDonneesPage &d, const Valeurs &valeurs, std::string_view separateur)
{
    // An empty list still writes its closing separator, so the lists that follow it keep their
    // place in the data text.
    bool premier = true;
    for (const std::string &v : valeurs) {
        if (!premier)
            d.Separateur(separateur);
        d.Valeur(v);
        premier = false;
    }
    d.Separateur(SeparateurListe);
}

void BlocCoefficients(const Feuille &f, TChaineDonneesPage &d)
{
    // Four fields are written in each case, and those without a value stay empty: the general
    // coefficient, then one per term of the class.
    std::vector<std::string> champs(4);
    const EnregistrementService s = Service(f.ServiceChoisi);
    if (!f.ParGroupe && s.Classe != 0) {
        ValeurNote general = CoefficientUn;
        {
            TableService::GardePosition garde;
            TableCoefficientGeneral::GardePosition gardeCoefficients;
            if (TableService::AllerA(f.ServiceChoisi) && TableCoefficientGeneral::Existe() &&
                ChercherCoefficientGeneralDeService(0, 0))
                general = TableCoefficientGeneral::Courant().Coefficient;
        }
        champs[0] = NoteEnTexteDeuxDecimales(general, false);
        const uint8_t systeme = SystemePeriodesClasse(s.Classe);
        // Trimesters are period records 1 to 3 and semesters 4 and 5. For a class on semesters the
        // loop reads records 4 and 5 into fields 1 and 2, and field 3 stays empty; another system
        // fills none of the three.
        const uint32_t premiere = systeme == SystemeTrimestres ? 1 : systeme == SystemeSemestres ? 4 : 0;
        const uint32_t nombre = systeme == SystemeTrimestres ? 3 : systeme == SystemeSemestres ? 2 : 0;
        for (uint32_t i = 0; i < nombre; ++i)
            champs[i + 1] = NoteEnTexteDeuxDecimales(CoefficientRelationPeriodeClasse(s.Classe, premiere + i), false);
    }
    Liste(d, champs, SeparateurEnregistrement);
}

void BlocEleves(const Feuille &f, TChaineDonneesPage &d)
{
    // The placeholder entries take index 0, so that rows and classes count from 1 in these lists,
    // in step with NumeroClasse. The list of pupil numbers has no such entry and starts with the
    // first row.
    std::vector<std::string> noms = {"eleve bidon"}, classes = {"0"}, nomsClasses = {"classe bidon"}, numeros = {"0"};
    for (const LigneEleve &l : f.Lignes) {
        noms.push_back(l.Nom);
        classes.push_back(std::to_string(l.NumeroClasse));
    }
    Liste(d, noms, SeparateurEnregistrement);
    for (const LigneEleve &l : f.Lignes)
        d.Valeur(l.Eleve).Separateur(SeparateurNumerosNotes);
    d.Separateur(SeparateurListe);
    Liste(d, classes, SeparateurEnregistrement);
    for (uint32_t classe : f.Classes) {
        nomsClasses.push_back(NomClasseNumero(classe));
        numeros.push_back(std::to_string(classe));
    }
    Liste(d, nomsClasses, SeparateurEnregistrement);
    Liste(d, numeros, SeparateurEnregistrement);
    d.Champ(Oui(f.PeriodeCloturee));
    const std::vector<uint32_t> periodes = PeriodesEnOrdre();
    // The flags run class by class, and within a class in page order of the periods. With ten
    // periods, the first flag of the second class is the eleventh value. The periods must come in
    // the order BlocAffichage lists them.
    for (uint32_t classe : f.Classes)
        for (uint32_t periode : periodes)
            d.Valeur(Oui(ClotureRelationPeriodeClasse(periode, classe) != 0)).Separateur("*");
    d.Separateur(SeparateurListe);
}

void ChampsArrondi(TChaineDonneesPage &d, uint8_t mode)
{
    // An unknown mode gives two empty texts, which still fill two fields, so the fields after them
    // do not shift.
    const auto [premier, second] = TexteArrondi(mode);
    d.Champ(premier, SeparateurChamp).Champ(second, SeparateurChamp);
}

void BlocServices(const Feuille &f, TChaineDonneesPage &d)
{
    d.Champ(static_cast<int64_t>(f.Services.size()));
    std::string libellePeriode = LibellePeriodeParNumero(f.Periode);
    bool premier = true;
    for (uint32_t numero : f.Services) {
        if (!premier)
            d.Separateur(SeparateurEnregistrement);
        premier = false;
        const EnregistrementService s = Service(numero);
        const bool sous = EstSousService(s);
        const EnregistrementRelationPeriodeService r = Relation(f.Periode, numero);
        // Whether the average goes by sub-subject is a setting of the main service, so for a
        // sub-service it is read there. The other settings of the line come from the service's own
        // relation.
        const EnregistrementRelationPeriodeService principal = sous ? Relation(f.Periode, Principal(numero)) : r;
        d.Valeur(static_cast<int64_t>(numero)).Separateur(SeparateurChamp);
        d.Champ(libellePeriode, SeparateurChamp).Champ(libellePeriode, SeparateurChamp);
        d.Champ(Oui(sous), SeparateurChamp).Champ(Oui(s.Facultatif != 0), SeparateurChamp);
        d.Champ(TronquerTexteLargeur(LibelleService(numero), LargeurLibelle, PoliceLibelle), SeparateurChamp);
        d.Champ(Oui(principal.MoyenneParSousMatiere != 0), SeparateurChamp);
        d.Champ(Oui(r.NotesSupA10 != 0), SeparateurChamp).Champ(Oui(r.AvecBonus != 0), SeparateurChamp);
        d.Champ(CoefficientAffiche(r.CoefficientNoteHaute), SeparateurChamp)
            .Champ(CoefficientAffiche(r.CoefficientNoteBasse), SeparateurChamp);
        // Each rounding takes two fields and is written three times, so the loops here give six
        // fields for the pupils' average and six for the class average, and the coefficient fills
        // three more.
        for (int i = 0; i < 3; ++i)
            ChampsArrondi(d, r.Arrondi);
        for (int i = 0; i < 3; ++i)
            ChampsArrondi(d, r.ArrondiMoyenneClasse);
        for (int i = 0; i < 3; ++i)
            d.Champ(CoefficientAffiche(r.CoefficientService), SeparateurChamp);
        d.Champ(Oui(r.RefBulletin != 0), SeparateurChamp);
        const auto [annee1, annee2] = TexteArrondi(ArrondiAnnuelRelationPeriodeService(numero));
        // The last field is written without a separator: the next record, or the end of the list,
        // brings its own.
        d.Champ(annee1, SeparateurChamp).Valeur(annee2);
    }
    d.Separateur(SeparateurListe);
}

std::string TexteLiens(const Feuille &f, const std::vector<LienPage> &liens)
{
    std::string texte;
    for (const LienPage &l : liens) {
        for (uint32_t n : {f.NumeroClasse(l.Classe), l.Classe, NumeroPeriodePage(l.Principale),
                           NumeroPeriodePage(l.Secondaire), l.Service})
            texte += std::to_string(n) + "?";
        texte += "?" + MotSysteme(SystemePeriodesClasse(l.Classe)) + "?";
    }
    return texte;
}

// Field 15: the class of the service, or its group; by group the group
// of a service that has both.
std::string NomClasseOuGroupe(const Feuille &f, const EnregistrementService &s)
{
    if (s.Classe != 0 && !(f.ParGroupe && s.Groupe != 0))
        return NomClasseNumero(s.Classe);
    return NomGroupeNumero(s.Groupe);
}

// Writes the record of an assessment, or with a null pointer that of the one to be created, filled
// with starting values. Both go through the same calls, so they have the same fields in the same
// order.
void ChampsDevoir(const Feuille &f, TChaineDonneesPage &d, const DevoirPage *devoir)
{
    const uint32_t service = devoir != nullptr ? devoir->Devoir.Service : f.ServiceTravail;
    const EnregistrementService s = Service(service);
    const uint32_t principal = Principal(service);
    const auto position = std::find(f.Services.begin(), f.Services.end(), service);
    // The floor drops the time of day. The clamp then keeps the proposed date within the school
    // year, so a sheet opened after its end proposes the last day.
    TDateTime aujourdhui = std::floor(HorlogeCourante().Maintenant());
    aujourdhui = std::clamp(aujourdhui, f.DebutAnnee, f.DebutAnnee + JoursPorteeAnnee);
    // One branch is a temporary, so the expression makes a copy of the record and the reference
    // keeps it alive to the end of the function. The links below are two existing objects and are
    // not copied.
    const EnregistrementDevoir &v = devoir != nullptr ? devoir->Devoir : EnregistrementDevoir{};
    const std::vector<LienPage> &liens = devoir != nullptr ? devoir->Liens : f.LiensNouveau;
    d.Valeur(static_cast<int64_t>(devoir != nullptr ? devoir->Numero : 0)).Separateur(SeparateurChamp);
    d.Champ(Date(devoir != nullptr ? v.Date : aujourdhui), SeparateurChamp);
    d.Champ(devoir != nullptr ? TronquerTexteLargeur(devoir->Libelle, LargeurLibelle, PoliceLibelle)
                              : LibelleService(service),
            SeparateurChamp);
    // The place of the service in the list of BlocServices, counted from 1, and 0 when it is not
    // there, for instance a sub-service left out for the period.
    d.Valeur(static_cast<int64_t>(position == f.Services.end() ? 0 : position - f.Services.begin() + 1)).Separateur(SeparateurChamp);
    d.Valeur(static_cast<int64_t>(service)).Separateur(SeparateurChamp);
    d.Champ(CoefficientAffiche(devoir != nullptr ? v.Coefficient : CoefficientUn), SeparateurChamp);
    // An optional assessment sets one of these two flags according to its variant; one that is not
    // optional, or a new one, sets neither.
    d.Champ(Oui(devoir != nullptr && v.Facultatif != 0 && v.VarianteFacultatif != 0), SeparateurChamp);
    d.Champ(Oui(devoir != nullptr && v.Facultatif != 0 && v.VarianteFacultatif == 0), SeparateurChamp);
    d.Champ(CouleurService(principal), SeparateurChamp).Champ(LibelleService(principal), SeparateurChamp);
    d.Champ(CouleurService(service), SeparateurChamp);
    d.Champ(NomCompletProfesseurNumero(s.Professeur, false, true), SeparateurChamp);
    // Whole, but for the separators its post cannot carry.
    d.ChampSaisi(devoir != nullptr ? CommentaireDevoirAffiche(v.Commentaire) : std::string(), SeparateurChamp);
    d.Champ(Oui(devoir != nullptr && v.Verrouille != 0), SeparateurChamp);
    d.Champ(NomClasseOuGroupe(f, s), SeparateurChamp);
    d.Valeur(static_cast<int64_t>(liens.size())).Separateur(SeparateurChamp);
    d.Champ(TexteLiens(f, liens), SeparateurChamp);
    d.Champ(devoir != nullptr ? NoteEnTexteCourt(v.Bareme, true) : NoteEnTexteCourt(NoteVingt, true), SeparateurChamp);
    d.Champ(Oui(devoir != nullptr && v.RamenerSur20 != 0), SeparateurChamp);
    // Whether the teacher may change it: his own service, no closed period.
    const bool modifiable = devoir != nullptr ? ServiceDuProfesseur(service, f.Professeur) &&
                                                    (EtatVerrouillageDevoir(devoir->Numero) & 2) == 0
                                              : f.CreationPossible;
    d.Valeur(Oui(modifiable));
}

void BlocDevoirs(const Feuille &f, TChaineDonneesPage &d)
{
    // The count is that of the existing assessments, but the record to be created is written
    // first. Three assessments give the count 3 and four records, with the existing ones from
    // index 1.
    d.Champ(static_cast<int64_t>(f.Devoirs.size()));
    ChampsDevoir(f, d, nullptr);
    for (const DevoirPage &devoir : f.Devoirs) {
        d.Separateur(SeparateurEnregistrement);
        ChampsDevoir(f, d, &devoir);
    }
    d.Separateur(SeparateurListe);
}

void BlocBonus(const Feuille &f, TChaineDonneesPage &d)
{
    // Four fields per row: the pupil's bonus, then three zeros. The second list gives the pupil
    // and the relation of the same rows in the same order, with a separator after each number.
    for (size_t i = 0; i < f.TextesBonus.size(); ++i) {
        if (i != 0)
            d.Separateur(SeparateurEnregistrement);
        d.Champ(f.TextesBonus[i], SeparateurChamp).Champ(TexteZero, SeparateurChamp);
        d.Champ(TexteZero, SeparateurChamp).Valeur(TexteZero);
    }
    d.Separateur(SeparateurListe);
    for (const auto &[eleve, relation] : f.PairesBonus) {
        d.Valeur(static_cast<int64_t>(eleve)).Separateur(SeparateurNumerosNotes);
        d.Valeur(static_cast<int64_t>(relation)).Separateur(SeparateurNumerosNotes);
    }
    d.Separateur(SeparateurListe);
}

std::string Cellule(const Feuille &f, const LigneEleve &l, const DevoirPage &devoir)
{
    // By group, following is judged on the group service chosen in the menu; by class, on the
    // assessment's own service, which may be a sub-service that not all pupils of the class take.
    const uint32_t service = f.ParGroupe ? f.ServiceChoisi : devoir.Devoir.Service;
    bool suit = false;
    {
        TableEleve::GardePosition garde;
        // The pupil is not a parameter of the test, so the table must stand on him first. The date
        // is that of the assessment, so one row can have followed and unfollowed cells.
        suit = TableEleve::AllerA(l.Eleve) && EleveSuitServiceALaDate(service, l.Classe, devoir.Devoir.Date);
    }
    TableNoteDEleve::GardePosition garde;
    if (ChercherNoteDEleve(devoir.Numero, l.Eleve)) {
        // A stored grade is shown when the pupil follows the service and replaced by the "?" text
        // when he does not. A record whose grade has no text gives the blank cell in both cases.
        const std::string texte = Note(TableNoteDEleve::Courant().Valeur);
        if (texte.empty())
            return TexteCelluleVide;
        return suit ? texte : TexteCelluleNonSuivie;
    }
    return suit ? TexteCelluleVide : TexteCelluleNonSuivie;
}

void BlocNotes(const Feuille &f, TChaineDonneesPage &d)
{
    // The cells run row by row, with one per existing assessment and none for the new one. With 3
    // assessments, the cell of row index 2 and column index 1 is at 2 * 3 + 1 = 7.
    for (const LigneEleve &l : f.Lignes)
        for (const DevoirPage &devoir : f.Devoirs)
            d.Valeur(Cellule(f, l, devoir)).Separateur("*");
    d.Separateur(SeparateurListe);
}

// What the page's script needs besides the blocks: the display switches,
// the service window's values, the buttons, the school year, the periods
// a link may take (page number, record, label), each row's span in its
// class, and the two pictures of the service button.
void BlocAffichage(const Feuille &f, TChaineDonneesPage &d, uint32_t modeMoyennes, const TGestionFichierjs &catalogue)
{
    const EnregistrementService travail = Service(f.ServiceTravail);
    const bool principal = EstServicePrincipal(travail) && !EstSousService(travail);
    const bool sous = EstSousService(travail);
    const EnregistrementRelationPeriodeService rTravail = Relation(f.Periode, f.ServiceTravail);
    const EnregistrementRelationPeriodeService rPrincipal = Relation(f.Periode, Principal(f.ServiceTravail));
    const bool annee = f.Periode == 0;
    // The list begins with the work service itself, so more than one entry means that there is at
    // least one sub-service in the period.
    const bool avecSous = f.Services.size() > 1;
    // The group's grading kind comes first; the system of the class serves when there is no group
    // or its kind is 0. The value may thus be 4, a mixed group, which MotSysteme has no word for.
    uint8_t systeme = 0;
    if (travail.Groupe != 0) {
        TableGroupe::GardePosition garde;
        if (TableGroupe::AllerA(travail.Groupe))
            systeme = TableGroupe::Courant().GenreNotation;
    }
    if (systeme == 0 && travail.Classe != 0)
        systeme = SystemePeriodesClasse(travail.Classe);
    const bool parPeriodes = modeMoyennes == ModeMoyennesPeriodes;
    // Trimesters (1) turn on both flags, semesters (2) the first alone. A mixed group (4) turns on
    // the first, and the second when the school has a class on trimesters. The yearly system (3)
    // turns on neither.
    const bool t12 = parPeriodes && (systeme == 1 || systeme == 2 || systeme == 4);
    const bool t3 = parPeriodes && (systeme == 1 || (systeme == 4 && CompterClassesSystemePeriodes(SystemeTrimestres) > 0));
    const bool parSousMatiere = !annee && avecSous && rTravail.MoyenneParSousMatiere != 0;
    std::vector<std::string> affichage = {
        std::to_string(NumeroPeriodePage(f.Periode)),
        Oui(modeMoyennes == ModeMoyennesAucune),
        Oui(f.BonusVisibles),
        Oui(t12),
        Oui(t12),
        Oui(t3),
        Oui(!annee && avecSous),
        Oui(parSousMatiere),
        Oui(f.ParGroupe),
    };
    Liste(d, affichage, SeparateurEnregistrement);

    // The service window: read-only, sub-service, then its eleven values.
    const bool lecture = !ServiceDuProfesseur(f.ServiceTravail, f.Professeur) || f.PeriodeCloturee;
    // R: the main service averages by sub-subject. G: the sheet is by group. H: the work service
    // has a group. They keep the lists below on one line each.
    const bool R = rPrincipal.MoyenneParSousMatiere != 0, G = f.ParGroupe, H = travail.Groupe != 0;
    std::vector<bool> valeurs(NombreValeursFenetreService, false);
    if (modeMoyennes != ModeMoyennesAucune) {
        if (principal && !annee && avecSous)
            valeurs = {true, true, G || H, false, true, false, !R, false, true, true, false};
        else if (principal && !annee)
            valeurs = {true, false, G || H, false, true, true, true, false, true, true, false};
        else if (principal && avecSous)
            valeurs = {false, false, false, !G, false, false, false, false, false, false, true};
        else if (principal)
            valeurs = {false, false, false, true, false, false, false, false, false, false, !G};
        else if (!annee)
            valeurs = {R, true, false, false, false, true, R, R, R, R, false};
        else
            valeurs = {false, false, false, false, false, false, false, false, false, false, !G};
    }
    // Grades may be typed on the teacher's own service, unless the period
    // is closed for the class of a class service.
    const uint32_t classeChoisie = Service(f.ServiceChoisi).Classe;
    // For a group service without a class the closure is not tested here: with one of its two
    // classes closed, the window is read-only while this flag stays on. What an entry may change
    // is checked again when it is posted.
    const bool saisie = ServiceDuProfesseur(f.ServiceTravail, f.Professeur) &&
                        !(classeChoisie != 0 && ClotureRelationPeriodeClasse(f.Periode, classeChoisie) != 0);
    // Fourteen fields in all: read-only, sub-service, the eleven values, and the right to type.
    std::vector<std::string> fenetre = {Oui(lecture), Oui(sous)};
    for (bool v : valeurs)
        fenetre.push_back(Oui(v));
    fenetre.push_back(Oui(saisie));
    Liste(d, fenetre, SeparateurEnregistrement);

    // Buttons: create, validate.
    Liste(d, std::vector<std::string>{Oui(f.CreationPossible), Oui(saisie)}, SeparateurEnregistrement);
    // The school year.
    Liste(d, std::vector<std::string>{Date(f.DebutAnnee), Date(f.DebutAnnee + JoursPorteeAnnee)},
          SeparateurEnregistrement);
    // The periods a link may take.
    bool premier = true;
    // Gives the script the match between page numbers and period records, since the links in
    // TexteLiens carry page numbers. The order is that of the closure flags in BlocEleves.
    for (uint32_t periode : PeriodesEnOrdre()) {
        if (!premier)
            d.Separateur(SeparateurEnregistrement);
        premier = false;
        d.Valeur(static_cast<int64_t>(NumeroPeriodePage(periode))).Separateur(SeparateurChamp);
        d.Valeur(static_cast<int64_t>(periode)).Separateur(SeparateurChamp);
        d.Valeur(LibellePeriodeParNumero(periode));
    }
    d.Separateur(SeparateurListe);
    // Each row's span in its class.
    premier = true;
    // The spans follow the order of the rows and carry no pupil number, so they must be written
    // from the same list, unfiltered.
    for (const LigneEleve &l : f.Lignes) {
        if (!premier)
            d.Separateur(SeparateurEnregistrement);
        premier = false;
        d.Champ(Date(l.Debut), SeparateurChamp).Valeur(Date(l.Fin));
    }
    d.Separateur(SeparateurListe);
    Liste(d, std::vector<std::string>{catalogue.NomFichier("boutonservicevoir"), catalogue.NomFichier("boutonservicecache")},
          SeparateurEnregistrement);
}

// The text has no names for its parts, so the order of these calls is the format the script reads.
// A block added, moved or left out shifts what follows it.
TChaineDonneesPage DonneesPage(const Feuille &f, uint32_t modeMoyennes, const TGestionFichierjs &catalogue)
{
    TChaineDonneesPage d = NouvelleChaine();
    d.Champ(static_cast<int64_t>(f.Periode)).Champ(static_cast<int64_t>(f.ServiceChoisi)).Champ(Oui(f.ParGroupe));
    BlocCoefficients(f, d);
    BlocEleves(f, d);
    BlocServices(f, d);
    BlocDevoirs(f, d);
    BlocBonus(f, d);
    BlocNotes(f, d);
    BlocAffichage(f, d, modeMoyennes, catalogue);
    return d;
}

const TGestionFichierjs &Catalogue(const TContextePage &contexte)
{
    return contexte.Catalogue != nullptr ? *contexte.Catalogue : CatalogueFichiersWeb();
}

uint8_t Genre(bool parGroupe) { return parGroupe ? PageVarlixSaisieGroupe : PageVarlixSaisieClasse; }

// A grade entry posted: queued, or refused (its refusal page shows the
// sheet again, as the menu shows it, with what still applies).
TResultatPage PosterSaisieNotes(const TContextePage &contexte, bool parGroupe)
{
    // The entry names its own period and service: the lists are those of
    // that page.
    std::string texte = contexte.Donnees;
    int32_t periode = 0, service = 0;
    // Each call reads the next number of the same text, period first and service second, hence the
    // working copy. The queueing step gets the context with its text untouched.
    if (!(ExtraireEntierPositif(texte, SeparateurNotes3, periode) && ExtraireEntierPositif(texte, SeparateurNotes3, service)))
        return TResultatPage::ErreurDonnees("saisie des notes illisible");
    // The lists are built afresh from the tables at the time of the post, so a period closed since
    // the page was shown is already taken into account.
    TListesSaisieNotes listes;
    if (!ConstruireListesSaisieNotes(contexte.Professeur(), parGroupe, static_cast<uint32_t>(service),
                                     static_cast<uint32_t>(periode), listes))
        return TResultatPage::ErreurDonnees("service ou p\xE9riode inconnus");
    return MettreEnFileSaisieNotes(contexte, listes);
}

TResultatPage ComposerSaisieNotes(const TContextePage &contexte, bool parGroupe)
{
    // A post carries an entry and not a menu selection, so it has to be dealt with before the data
    // is read as one.
    if (contexte.Action == 1)
        return TResultatPage::SaisiePostee(PosterSaisieNotes(contexte, parGroupe), Script(ScriptDetailVarlix));
    TSelectionMenu selection;
    if (!ExtraireSelectionMenu(contexte.Donnees, selection))
        return TResultatPage::ErreurDonnees("s\xE9lection illisible");
    TResultatPage page;
    // Answers with a message when the class, group or service is missing. Second may be 0 or
    // negative there, so its conversion to an unsigned number below has to stay after this test.
    if (ComposerMessageSelection(contexte, contexte.Genre, selection.Premier, selection.Second, page))
        return page;
    const uint32_t service = static_cast<uint32_t>(selection.Second);
    // The queue is asked about the work service, not the one chosen, so a class part waits for an
    // entry on its group service.
    if (ComposerPageAttenteSaisie(contexte, contexte.Genre, TEnsemblesAutorises::ServiceDeTravail(service), page))
        return page;
    return ComposerPageSaisieNotes(contexte, parGroupe, service, selection.Periode, selection.Mode);
}

} // namespace

// ---------------------------------------------------------------- helpers

uint32_t NumeroPeriodePage(uint32_t periode)
{
    // Fixed periods keep their record number; the others take their place in page order. With the
    // six fixed records present and records 10 and 7 walked in that order, record 10 becomes 7 and
    // record 7 becomes 8. Period 0 and unknown periods give 0.
    if (periode == 0)
        return 0;
    const std::vector<uint32_t> periodes = PeriodesEnOrdre();
    const auto p = std::find(periodes.begin(), periodes.end(), periode);
    if (p == periodes.end())
        return 0;
    return periode <= DernierePeriodeFixe ? periode : static_cast<uint32_t>(p - periodes.begin() + 1);
}

// The inverse of NumeroPeriodePage, found by trying the periods in turn. A number that no period
// has gives 0, and so does 0 itself, since listed periods have numbers from 1.
uint32_t PeriodeDeNumeroPage(uint32_t numeroPage)
{
    for (uint32_t periode : PeriodesEnOrdre())
        if (NumeroPeriodePage(periode) == numeroPage)
            return periode;
    return 0;
}

// The mode is an index into the table: mode 1 gives "0.5" and "0", mode 5 gives "0" and "1". From
// mode 7 on, both texts are empty.
std::pair<std::string, std::string> TexteArrondi(uint8_t mode)
{
    static const std::pair<const char *, const char *> Textes[] = {
        {"0", "0"}, {"0.5", "0"}, {"1", "0"}, {"0.1", "0"}, {"0", "0.5"}, {"0", "1"}, {"0", "0.1"}};
    if (mode >= std::size(Textes))
        return {};
    return {Textes[mode].first, Textes[mode].second};
}

bool ConstruireListesSaisieNotes(uint32_t professeur, bool parGroupe, uint32_t serviceChoisi, uint32_t periode,
                                 TListesSaisieNotes &listes)
{
    Feuille f;
    // On failure the caller's lists are left as they were, since they are filled only after the
    // sheet is complete.
    if (!ConstruireFeuille(professeur, parGroupe, serviceChoisi, periode, f))
        return false;
    RemplirListes(f, listes);
    // The check set below is called after this function has returned. Held by a shared pointer,
    // the teacher's sets live as long as the check, and copies of the lists share one object.
    auto ensembles = std::make_shared<TEnsemblesAutorises>(professeur);
    const uint32_t travail = f.ServiceTravail;
    // Everything is captured by value, as the sheet and the parameters are gone when the check
    // runs. It is bound to this period and work service, so the lists must not be reused for
    // another sheet.
    listes.PeutModifierService = [ensembles, travail, periode](uint32_t service, std::string &motif) {
        return ensembles->PeutModifierNotes(travail, service, periode, motif);
    };
    return true;
}

// ---------------------------------------------------------------- the page

TResultatPage ComposerPageSaisieNotes(const TContextePage &contexte, bool parGroupe, uint32_t service,
                                      uint32_t periode, uint32_t modeMoyennes)
{
    GardeCalculsMemorises calculs;
    Feuille f;
    if (!ConstruireFeuille(contexte.Professeur(), parGroupe, service, periode, f))
        return TResultatPage::ErreurDonnees("service ou p\xE9riode inconnus");
    // A sheet without rows ends here as a message page, before anything is kept in the session for
    // a later entry.
    if (f.Lignes.empty())
        return TResultatPage::Page(ComposerPageMessage(contexte.Session,
                                                       HtmlTraduit(Traduire("KelHttpComposeVarlixNotesAucunEleve")),
                                                       CouleurFondPage(PageVarlixSaisieClasse), "",
                                                       "parent.parent.ongletvarlix.MasquerMenus ()"));
    // What the page shows, kept for its entry (only what the teacher
    // changes of it is written), and when: what his entries do to the
    // lists after it, the page cannot show.
    TListesSaisieNotes listes;
    RemplirListes(f, listes);
    // The key joins the kind of sheet, the service and the period, so values kept for one sheet of
    // the session are not taken for those of another.
    MemoireValeursAffichees().Retenir(contexte.Session, CleFeuilleNotes(parGroupe, service, periode),
                                      ValeursFeuilleNotes(listes), ReferencesFeuilleNotes(listes),
                                      EffetsSaisiesNotes().Marque());
    const TGestionFichierjs &catalogue = Catalogue(contexte);
    std::string impression = catalogue.NomFichier("impressionstylepetitpoursaisienotes");
    // The path goes to the script as an address, where the separator is "/"; a file name from the
    // catalogue may have backslashes.
    std::replace(impression.begin(), impression.end(), '\\', '/');
    TSquelettePage squelette;
    std::string titre;
    TitrePage(Genre(parGroupe), titre);
    squelette.Titre = TitreEspacePage(contexte, titre);
    squelette.ClasseCorps = Html("BodyBordureSansHaut PageSaisieNotes");
    squelette.Couleur = CouleurFondPage(PageVarlixSaisieClasse);
    // The script gets three arguments: the session key for the page, the data text encrypted for
    // the same session, and the path of the print style. Key and text must come from one session,
    // or the script cannot read the data.
    squelette.Initialisation =
        AppelScript("SaisieNote_Initialisation",
                    {CleSessionPourPage(contexte.Session),
                     CrypterPourSession(DonneesPage(f, modeMoyennes, catalogue).Texte(), contexte.Session), impression});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

TResultatPage ComposerPageSaisieNotesClasse(const TContextePage &contexte) { return ComposerSaisieNotes(contexte, false); }
TResultatPage ComposerPageSaisieNotesGroupe(const TContextePage &contexte) { return ComposerSaisieNotes(contexte, true); }

// Applies an entry taken from the queue. The lists are rebuilt from the numbers kept in the
// request, N3 the teacher, N5 the service and N6 the period, so the entry is checked against the
// tables as they are now and not as they were when it was posted.
void AppliquerSaisieNotes(const TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus)
{
    TListesSaisieNotes listes;
    if (!ConstruireListesSaisieNotes(requete.N3, requete.TypePage == PageVarlixSaisieGroupe, requete.N5, requete.N6,
                                     listes)) {
        // When the service or the period can no longer be resolved, the whole entry is refused
        // with one reason and none of its grades is processed.
        refus.push_back(MotifSaisieNotesInachevee(requete, "service ou p\xE9riode inconnus"));
        return;
    }
    TraiterSaisieNotes(requete, listes, refus);
}
