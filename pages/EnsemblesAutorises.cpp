/*
 * Works out what one teacher may open, choose and change, and checks each teacher request against
 * it. ControlerRequeteProfesseur goes from the page right to the posted selection or the posted
 * entry, and ControlerSaisieProfesseur applies the same entry rules to a request record. Both rest
 * on lists built on first use and shared by the objects made for the same teacher until the data
 * changes. A refusal fills a reason text, and some also record a structured cause from which
 * MessageSaisieRefusee words the teacher's message. The table lookups move a shared current
 * record, so they run under position guards.
 */
#include "pages/EnsemblesAutorises.h"

#include "base/KelBulletin.h"
#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelService.h"
#include "foundation/Traduc.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/KelPrincipalServeurHttp.h"
#include "link/EtatConnexion.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelDroitsUtilisateur.h"
#include "tables/KelEleve.h"

#include <algorithm>
#include <map>

namespace {

// The list methods return references, so the "nothing for this page" answers need objects that
// outlive the call. These empty constants serve for that.
const std::vector<TClasseMenu> AucuneClasse;
const std::vector<TGroupeMenu> AucunGroupe;
const std::vector<TLigneMenuService> AucunService;
const std::vector<TEleveMenu> AucunEleve;
const std::vector<TPeriodeMenu> AucunePeriode;

// The averages modes a menu posts.
constexpr uint32_t DernierModeMoyennes = 4;
// The statement's period codes: 0 a period of the system, 1 the year, 2
// every homework, 3 a free period; and the menu item kind of each.
constexpr uint8_t GenreDuCodeReleve[] = {PeriodeMenuFixe, PeriodeMenuAnnee, PeriodeMenuTousLesDevoirs,
                                         PeriodeMenuLibre};
// The action of an entry page that posts its entry.
constexpr uint32_t ActionSaisie = 1;
// Appreciation kinds of a report-card line: the columns A, B and C.
constexpr uint32_t PremiereColonneAppreciation = 1, DerniereColonneAppreciation = NombreColonnesBulletin;

// Two-byte separators: the first stands between the records of an appreciation entry, the second
// between the fields of one record. Both contain a byte above 0x7F, so the posted text has to stay
// in its single-byte encoding until it has been split.
constexpr char SeparateurAppreciations[] = "@\xA3";
constexpr char SeparateurChampsAppreciation[] = "\xA7|";

// Runs `construire` only when the cache holds nothing, then returns a reference into the cache. An
// empty list counts as built, because the optional then has a value, so a teacher with no classes
// is not searched again. The reference lasts as long as the cache it points into.
template <class T> const T &Construire(std::optional<T> &cache, auto construire)
{
    if (!cache)
        cache = construire();
    return *cache;
}

// Stores the reason and gives false, so that a check can refuse in a single return statement. It
// leaves the structured refusal alone; RefuserPour is the one that records it.
bool Refuser(std::string &motif, std::string texte)
{
    motif = std::move(texte);
    return false;
}

using Cause = TRefusEnsembles::Cause;

// The 64-bit parameter takes both the signed selection fields and the unsigned record numbers
// without changing their value.
std::string N(int64_t valeur) { return std::to_string(valeur); }

// Depends on the numeric order of the page constants: a page kind placed between these two bounds
// becomes a menu page, for the period lists as well as for ControlerRequeteProfesseur.
bool EstGenreMenu(uint8_t genre) { return genre >= PageVarlixSaisieClasse && genre <= PageVarlixBulletin; }

// The services above a service through its parents (itself first).
bool ServiceSousService(uint32_t service, uint32_t ligne)
{
    // True when `service` is `ligne` itself or one of its ancestors. The loop tests four services
    // at most, the line and three levels above it, and the guard restores the current service
    // whichever way the function leaves.
    TableService::GardePosition garde;
    if (!TableService::AllerA(ligne))
        return false;
    // A sub-subject class part, its group sub-service, then the group service.
    for (int etape = 0; etape < 4; ++etape) {
        if (TableService::Numero() == service)
            return true;
        const uint32_t avant = TableService::Numero();
        // The search moves the current record to the parent. Ending up on the same number means
        // the top has been reached, and climbing on would only test that service again.
        if (!ChercherServicePere() || TableService::Numero() == avant)
            return false;
    }
    return false;
}

// A service that has a line on the appreciation sheet of `service` for the
// period: the service itself when it is a class's (a group service shows
// its class parts instead), and the sub-services active for the period of
// a service that shows its sub-services. Position kept.
bool LigneDeLaFiche(uint32_t service, uint32_t ligne, uint32_t periode)
{
    TableService::GardePosition garde;
    if (!TableService::AllerA(service))
        return false;
    // The numbers are gathered before any is examined, because the loop below repositions the
    // service table and would disturb a walk still in progress.
    std::vector<uint32_t> visites;
    if (TableService::Courant().Classe != 0)
        visites.push_back(service);
    else
        ParcourirSousServices([&visites] {
            // Copies the number and answers false so that the walk goes on to the next
            // sub-service; the filtered walk below answers true to stop at the line it looks for.
            visites.push_back(TableService::Numero());
            return false;
        });
    BornesDePeriode bornes;
    BornesPeriode(periode, bornes);
    for (uint32_t visite : visites) {
        if (visite == ligne)
            return true;
        // A service that can no longer be reached is passed over, and the remaining ones are still
        // examined.
        if (!TableService::AllerA(visite))
            continue;
        const EnregistrementService &s = TableService::Courant();
        // Only a subject service with both settings nonzero opens onto its sub-services. Any other
        // one counts as a line by itself, which the comparison above has already tested.
        if (s.ServiceMatiere != ServiceDeMatiere || s.Indicateur == 0 || s.AppreciationSousServices == 0)
            continue;
        bool trouve = false;
        // The period's bounds go to the filter, so a sub-service that is not active in those dates
        // is never matched, even when its number is the one asked for.
        ParcourirSousServicesFiltre(
            [&trouve, ligne] {
                trouve = TableService::Numero() == ligne;
                return trouve;
            },
            true, bornes);
        if (trouve)
            return true;
    }
    return false;
}

// The class of a pupil over a period (the last one), 0 when none.
uint32_t ClasseDeLElevePeriode(uint32_t eleve, uint32_t periode)
{
    // Membership is kept by dates, so the period is first turned into its start and end.
    BornesDePeriode bornes;
    BornesPeriode(periode, bornes);
    return ClasseDeLEleveNumero(eleve, bornes.Debut, bornes.Fin);
}

bool EleveDansClassePeriode(uint32_t eleve, uint32_t classe, uint32_t periode)
{
    BornesDePeriode bornes;
    BornesPeriode(periode, bornes);
    TableEleve::GardePosition garde;
    // The membership test receives no pupil number: it reads the current pupil record, so AllerA
    // has to succeed first.
    return TableEleve::AllerA(eleve) && EleveDansClasseALaDate(classe, bornes.Debut, bornes.Fin);
}

} // namespace

// Gives the cache an object works with. With conservation on, objects for the same teacher and
// base share one cache, so lists built for one request serve the next; with it off, each object
// gets its own.
std::shared_ptr<TEnsemblesAutorises::Listes> TEnsemblesAutorises::ListesDuProfesseur(uint32_t professeur)
{
    // The base is part of the key because the same teacher number may exist in two bases with
    // different rights.
    static std::map<std::pair<uint32_t, uint32_t>, std::shared_ptr<Listes>> conservees; // (base, teacher)
    static uint64_t generation = 0;
    if (!ConservationCalculs())
        return std::make_shared<Listes>();
    // A new data generation drops the lists of all teachers at once, since a changed class or
    // service can affect several of them. Objects still holding a shared pointer keep their old
    // lists until they are destroyed.
    if (generation != GenerationDonnees()) {
        conservees.clear();
        generation = GenerationDonnees();
    }
    // A reference to the map slot: a new key creates a null pointer there, and the assignment
    // below fills the slot itself, not a copy.
    std::shared_ptr<Listes> &listes = conservees[{BaseCourante, professeur}];
    if (!listes)
        listes = std::make_shared<Listes>();
    return listes;
}

// The lists are attached without being built. The teacher's existence is looked up once, here, and
// the other methods rely on `existe_` to refuse or return nothing; number 0 is never looked up.
TEnsemblesAutorises::TEnsemblesAutorises(uint32_t professeur)
    : professeur_(professeur), listes_(ListesDuProfesseur(professeur))
{
    if (professeur_ != 0 && TableProfesseur::Existe()) {
        TableProfesseur::GardePosition garde;
        existe_ = TableProfesseur::AllerA(professeur_);
    }
}

// ---------------------------------------------------------------- pages

bool TEnsemblesAutorises::PageAutorisee(uint8_t genre)
{
    // An unknown teacher is offered nothing, not even the pages that are open to every teacher
    // further down.
    if (!existe_)
        return false;
    switch (genre) {
    case PageVarlixSaisieClasse:
        return ProfesseurAServiceDeClasse(professeur_);
    case PageVarlixSaisieGroupe:
        return ProfesseurAServiceDeGroupe(professeur_);
    case PageVarlixReleve:
    case PageVarlixBulletin:
        return ProfesseurAccedeReleveBulletin(professeur_);
    case PageVarlixOrientationSaisie:
        // The page is offered only when it would have a pupil to show. Asking this builds the
        // pupil list, which stays cached for the selection check that follows.
        return !Eleves(genre).empty();
    case PageVarlixSaisieAppreciationClasse:
        // Teaching a class or leading one is enough, in line with Classes(), which gives this page
        // the classes of both kinds.
        return ProfesseurAServiceDeClasse(professeur_) || ProfesseurEstPrincipal(professeur_);
    case PageVarlixSaisieAppreciationGroupe:
        return ProfesseurAServiceDeGroupe(professeur_) || ProfesseurPrincipalAvecGroupes(professeur_);
    case PageVarlixSaisieAppreciationPiedPage:
        return ProfesseurAccedePiedDePage(professeur_);
    case PageVarlixAgenda:
    case PageVarlixMenus:
    case PageVarlixVacances:
    case PageVarlixCompte:
        return true;
    // A page kind without a case above is refused, so a new page stays closed until its right is
    // written here.
    default:
        return false;
    }
}

// ---------------------------------------------------------------- lists

bool TEnsemblesAutorises::MenuDeGroupes(uint8_t genre)
{
    // Tells whether the first number of a selection is a group or a class. The two numberings are
    // separate, so number 5 can name one of each.
    return genre == PageVarlixSaisieGroupe || genre == PageVarlixSaisieAppreciationGroupe;
}

// The classes that the menu of this page offers. The lambdas put off the work: only the lists that
// the page kind needs are built. The result refers to the cache held by this object and must not
// be kept longer than the object.
const std::vector<TClasseMenu> &TEnsemblesAutorises::Classes(uint8_t genre)
{
    if (!existe_)
        return AucuneClasse;
    auto droit8 = [this] {
        return Construire(listes_->droit8_, [this] { return AutorisationProfesseurDroit8(professeur_, BlocDroitsB); });
    };
    // The return type has to be spelled out. With plain deduction the lambda would return a copy,
    // and the method would hand back a reference to a temporary.
    auto professeur = [this]() -> const std::vector<TClasseMenu> & { return Construire(listes_->classes_, [this] { return ListeClassesProfesseur(professeur_); }); };
    auto principal = [this]() -> const std::vector<TClasseMenu> & {
        return Construire(listes_->classesPrincipal_, [this] { return ListeClassesProfesseurPrincipal(professeur_); });
    };
    // The classes he teaches and those he leads.
    auto lesDeux = [&]() -> const std::vector<TClasseMenu> & {
        // Works on a copy of the taught classes, so that list stays as it is for the grade page.
        // Teaching 3 and 7 and leading 5 and 7 gives {3, 7}, then {3, 7, 5} since 7 is already
        // there, and {3, 5, 7} after the sort.
        return Construire(listes_->classesEtPrincipales_, [&] {
            std::vector<TClasseMenu> classes = professeur();
            for (const TClasseMenu &c : principal())
                if (std::none_of(classes.begin(), classes.end(),
                                 [&c](const TClasseMenu &d) { return d.Classe == c.Classe; }))
                    classes.push_back(c);
            std::sort(classes.begin(), classes.end(),
                      [](const TClasseMenu &a, const TClasseMenu &b) { return a.Classe < b.Classe; });
            return classes;
        });
    };
    switch (genre) {
    case PageVarlixSaisieClasse:
    // Leading a class is not enough on these two pages; only the classes he teaches are listed.
    case PageVarlixOrientationSaisie:
        return professeur();
    case PageVarlixReleve:
    case PageVarlixBulletin:
        // With right 8, what he teaches and, as without it, what he leads.
        return droit8() ? lesDeux() : principal();
    case PageVarlixSaisieAppreciationClasse:
        // His menu lists the services of both.
        return lesDeux();
    case PageVarlixSaisieAppreciationPiedPage:
        return principal();
    default:
        return AucuneClasse;
    }
}

const std::vector<TGroupeMenu> &TEnsemblesAutorises::Groupes(uint8_t genre)
{
    // The other page kinds get an empty list even when the teacher has groups, so a group number
    // cannot be accepted on a class page.
    if (!existe_ || !MenuDeGroupes(genre))
        return AucunGroupe;
    // Both group menus list the groups of the classes he leads, whose
    // services their service lists hold.
    return Construire(listes_->groupes_, [this] { return ListeGroupesProfesseur(professeur_, true); });
}

// Gives every line of the class or group menus without narrowing it to the page. The grade page
// and the appreciation page share a list although their classes differ, so LigneService and
// ServiceAutorise also test the class or group of each line.
const std::vector<TLigneMenuService> &TEnsemblesAutorises::Services(uint8_t genre)
{
    if (!existe_)
        return AucunService;
    switch (genre) {
    case PageVarlixSaisieClasse:
    case PageVarlixSaisieAppreciationClasse:
        return Construire(listes_->servicesClasses_, [this] { return ServicesMenuClasses(professeur_); });
    case PageVarlixSaisieGroupe:
    case PageVarlixSaisieAppreciationGroupe:
        return Construire(listes_->servicesGroupes_, [this] { return ServicesMenuGroupes(professeur_); });
    default:
        return AucunService;
    }
}

// The pupils that the page offers, each paired with a class. Follows the same rule as Classes():
// taught ones for orientation, those of led classes for the transcript and the report card, both
// with right 8.
const std::vector<TEleveMenu> &TEnsemblesAutorises::Eleves(uint8_t genre)
{
    if (!existe_)
        return AucunEleve;
    auto professeur = [this]() -> const std::vector<TEleveMenu> & { return Construire(listes_->eleves_, [this] { return ListeElevesProfesseur(professeur_); }); };
    switch (genre) {
    case PageVarlixOrientationSaisie:
        return professeur();
    case PageVarlixReleve:
    case PageVarlixBulletin: {
        auto principal = [this]() -> const std::vector<TEleveMenu> & {
            return Construire(listes_->elevesPrincipal_, [this] { return ListeElevesProfesseurPrincipal(professeur_); });
        };
        // The cached answer is the one Classes() uses, so the class list and the pupil list of a
        // page cannot disagree about right 8.
        if (!Construire(listes_->droit8_, [this] { return AutorisationProfesseurDroit8(professeur_, BlocDroitsB); }))
            return principal();
        // With right 8, the pupils he teaches and those of the classes he leads.
        return Construire(listes_->elevesEtPrincipaux_, [&] {
            std::vector<TEleveMenu> eleves = professeur();
            // A duplicate needs the same pupil and the same class. Pupil 12 listed under class 3
            // and again under class 5 stays twice, because each pair is a separate choice in the
            // menu.
            for (const TEleveMenu &e : principal())
                if (std::none_of(eleves.begin(), eleves.end(), [&e](const TEleveMenu &d) {
                        return d.Eleve == e.Eleve && d.Classe == e.Classe;
                    }))
                    eleves.push_back(e);
            // Orders by pupil, then by class: (12,5), (9,5), (12,3) becomes (9,5), (12,3), (12,5).
            std::stable_sort(eleves.begin(), eleves.end(), [](const TEleveMenu &a, const TEleveMenu &b) {
                return a.Eleve != b.Eleve ? a.Eleve < b.Eleve : a.Classe < b.Classe;
            });
            return eleves;
        });
    }
    default:
        return AucunEleve;
    }
}

uint8_t TEnsemblesAutorises::ModePeriodes(uint8_t genre)
{
    // The transcript is the only page that takes the list with the year, and orientation has no
    // period at all. Pages not named here get the fixed and free periods, the non-menu ones
    // included, which is why Periodes() sets those aside first.
    switch (genre) {
    case PageVarlixReleve:
        return PeriodesAvecAnnee;
    case PageVarlixOrientationSaisie:
        return PeriodesAucune;
    default:
        return PeriodesFixesEtLibres;
    }
}

const std::vector<TPeriodeMenu> &TEnsemblesAutorises::Periodes(uint8_t genre)
{
    // A page without a menu gets no period, so PeriodeAutorisee refuses whatever number is asked
    // for it.
    if (!EstGenreMenu(genre))
        return AucunePeriode;
    switch (ModePeriodes(genre)) {
    case PeriodesAvecAnnee:
        // The period lists do not depend on the teacher, yet they sit in his cache so that they
        // are dropped with the rest when the data changes.
        return Construire(listes_->periodesAvecAnnee_, [] { return ListePeriodesMenu(PeriodesAvecAnnee); });
    case PeriodesFixesEtLibres:
        return Construire(listes_->periodes_, [] { return ListePeriodesMenu(PeriodesFixesEtLibres); });
    default:
        return AucunePeriode;
    }
}

// Holds the footer appreciations and the class, period and report-card layout triples in one
// structure. An unknown teacher gets an empty one, in which every search fails.
const TPiedDePageMenu &TEnsemblesAutorises::PiedDePage()
{
    return Construire(listes_->piedDePage_, [this] {
        return existe_ ? ListeAppreciationsPiedDePage(professeur_) : TPiedDePageMenu{};
    });
}

// ---------------------------------------------------------------- what may be chosen

bool TEnsemblesAutorises::ClasseOuGroupeAutorise(uint8_t genre, uint32_t numero)
{
    // Number 0 means that nothing was chosen, so it is turned away before any list is built.
    if (numero == 0)
        return false;
    if (MenuDeGroupes(genre)) {
        const auto &groupes = Groupes(genre);
        return std::any_of(groupes.begin(), groupes.end(), [numero](const TGroupeMenu &g) { return g.Groupe == numero; });
    }
    const auto &classes = Classes(genre);
    return std::any_of(classes.begin(), classes.end(), [numero](const TClasseMenu &c) { return c.Classe == numero; });
}

// Finds the menu line that carries both the service and the class or group. Service 40 offered on
// the line of class 3 is not found with class 5, even when class 5 is his too. The pointer leads
// into the cached list, and null means refused.
const TLigneMenuService *TEnsemblesAutorises::LigneService(uint8_t genre, uint32_t classeOuGroupe, uint32_t service)
{
    if (service == 0 || !ClasseOuGroupeAutorise(genre, classeOuGroupe))
        return nullptr;
    for (const TLigneMenuService &l : Services(genre))
        if (l.Service == service && l.ClasseOuGroupe == classeOuGroupe)
            return &l;
    return nullptr;
}

// For callers that know only the service: one line is enough, provided that its own class or group
// is offered on this page.
bool TEnsemblesAutorises::ServiceAutorise(uint8_t genre, uint32_t service)
{
    if (service == 0)
        return false;
    for (const TLigneMenuService &l : Services(genre))
        if (l.Service == service && ClasseOuGroupeAutorise(genre, l.ClasseOuGroupe))
            return true;
    return false;
}

// The pupil and the class must match on the same line, so a pupil of his posted with another of
// his classes is refused.
bool TEnsemblesAutorises::EleveAutorise(uint8_t genre, uint32_t eleve, uint32_t classe)
{
    if (eleve == 0 || !ClasseOuGroupeAutorise(genre, classe))
        return false;
    const auto &eleves = Eleves(genre);
    return std::any_of(eleves.begin(), eleves.end(),
                       [&](const TEleveMenu &e) { return e.Eleve == eleve && e.Classe == classe; });
}

bool TEnsemblesAutorises::PeriodeAutorisee(uint8_t genre, uint32_t periode)
{
    // Number 0 gets no special treatment here. Callers that need a real period test for 0
    // themselves or go through PeriodeOuverte, which refuses it.
    const auto &periodes = Periodes(genre);
    return std::any_of(periodes.begin(), periodes.end(), [periode](const TPeriodeMenu &p) { return p.Id == periode; });
}

uint32_t TEnsemblesAutorises::BulletinPiedDePage(uint32_t classe, uint32_t periode)
{
    // Returns the layout of the first triple that matches; 0 means that the menu offers no footer
    // for this class and period, and the callers refuse on it.
    for (const TTriplePiedDePage &t : PiedDePage().Triples)
        if (t.Classe == classe && t.Periode == periode)
            return t.Bulletin;
    return 0;
}

bool TEnsemblesAutorises::EmplacementUtilise(uint32_t bulletin, uint32_t emplacement)
{
    // Places count from 1 and the array from 0, so place 1 reads Rubriques[0]. The bounds are
    // tested before the table is touched, which keeps the index within the array.
    if (emplacement < 1 || emplacement > NombreEmplacementsPiedDePage || !TableBulletin::Existe())
        return false;
    TableBulletin::GardePosition garde;
    return TableBulletin::AllerA(bulletin) && TableBulletin::Courant().Rubriques[emplacement - 1].Affiche != 0;
}

// Gives the period number that a report-card selection must post for this class, or -1 when the
// period does not suit the class.
int32_t TEnsemblesAutorises::SelecteurBulletin(uint32_t classe, uint32_t periode)
{
    const uint8_t systeme = SystemePeriodesClasse(classe);
    const uint32_t premiere = PremierePeriodeDuSysteme(systeme);
    // Three terms, two semesters or one year. Any other system value also yields 1 here, so the
    // next test checks the system itself before trusting the count.
    const uint32_t nombre = systeme == PeriodeTrimestre ? 3 : systeme == PeriodeSemestre ? 2 : 1;
    // A fixed period counts from the start of the class's own system. If that is semesters
    // starting at period 4, period 5 gives 1, while period 6 falls through and, not being a free
    // period, ends at -1.
    if (systeme >= PeriodeTrimestre && systeme <= PeriodeAnnee && periode >= premiere && periode < premiere + nombre)
        return static_cast<int32_t>(periode - premiere);
    // A free period: its rank in the free periods' order, after the six fixed ones.
    int32_t rang = 0;
    for (const TPeriodeMenu &p : ListePeriodesMenu(PeriodesFixesEtLibres)) {
        if (p.Genre != PeriodeMenuLibre)
            continue;
        // The rank advances on free periods only. With six fixed periods, the first free one gives
        // 7 and the second 8.
        ++rang;
        if (p.Id == periode)
            return static_cast<int32_t>(DernierePeriodeFixe) + rang;
    }
    return -1;
}

// Checks a posted menu choice against the lists that built the menu. An incomplete choice is
// accepted, since the detail page answers it with a message; a complete one must match in every
// part, including the period code.
bool TEnsemblesAutorises::SelectionAutorisee(uint8_t genre, const std::string &donnees, std::string &motif)
{
    TSelectionMenu s;
    const bool pied = genre == PageVarlixSaisieAppreciationPiedPage;
    if (!(pied ? ExtraireSelectionMenuPiedDePage(donnees, s) : ExtraireSelectionMenu(donnees, s)))
        return Refuser(motif, "s\xE9lection illisible");
    // Nothing chosen, or nothing available: the detail page's message.
    if (s.Premier == 0)
        return true;
    // Done before the page cases, so that each of them can take the class or group as one of his.
    if (!ClasseOuGroupeAutorise(genre, s.Premier))
        return Refuser(motif, std::string(MenuDeGroupes(genre) ? "groupe " : "classe ") + N(s.Premier) +
                                  " hors des listes du professeur");
    if (pied) {
        // A footer appreciation is named either by its kind or by its place. The kind wins when it
        // is given, and a result of 0 or less counts as nothing chosen yet.
        const int32_t choix = s.Second != 0 ? s.Second : s.Troisieme;
        if (choix <= 0)
            return true;
        const uint32_t bulletin = BulletinPiedDePage(s.Premier, s.Periode);
        if (bulletin == 0)
            return Refuser(motif, "p\xE9riode " + N(s.Periode) + " sans maquette pour la classe");
        if (s.Mode > DernierModeMoyennes)
            return Refuser(motif, "mode " + N(s.Mode));
        if (s.Second >= static_cast<int32_t>(PiedDePageConseil) && s.Second <= static_cast<int32_t>(PiedDePageVieScolaire)) {
            // A kind and a place together could point to two different appreciations, so the pair
            // is refused instead of one being preferred.
            if (s.Troisieme != 0)
                return Refuser(motif, "genre et emplacement ensemble");
            for (const TAppreciationPiedDePage &a : PiedDePage().Appreciations)
                if (a.Bulletin == bulletin && a.Code == static_cast<uint32_t>(s.Second))
                    return true;
            return Refuser(motif, "genre " + N(s.Second) + " sans emplacement utilis\xE9");
        }
        // With a kind of 0, the choice tested above was the place, so it is positive here and the
        // cast keeps its value. A kind outside the range handled above ends in the refusal.
        if (s.Second == 0 && EmplacementUtilise(bulletin, static_cast<uint32_t>(s.Troisieme)))
            return true;
        // The literal is cut in two because a hex escape takes in every hex digit after it:
        // "\xE9c" would be read as one longer escape. The other split literals in these reasons
        // have the same cause.
        return Refuser(motif, "appr\xE9" "ciation " + N(s.Second) + "/" + N(s.Troisieme) + " hors du menu");
    }
    // A class without a pupil or service is an unfinished choice. Negative values leave here too,
    // so the cast below cannot turn one into a large number.
    if (s.Second <= 0)
        return true;
    const uint32_t second = static_cast<uint32_t>(s.Second);
    switch (genre) {
    case PageVarlixSaisieClasse:
    case PageVarlixSaisieGroupe:
    case PageVarlixSaisieAppreciationClasse:
    case PageVarlixSaisieAppreciationGroupe:
        if (LigneService(genre, s.Premier, second) == nullptr)
            return Refuser(motif, "service " + N(second) + " hors des lignes de " + N(s.Premier));
        if (!PeriodeAutorisee(genre, s.Periode) || s.Periode == 0)
            return Refuser(motif, "p\xE9riode " + N(s.Periode) + " hors de la liste");
        if (s.Mode > DernierModeMoyennes)
            return Refuser(motif, "mode " + N(s.Mode));
        return true;
    case PageVarlixReleve: {
        if (!EleveAutorise(genre, second, s.Premier))
            return Refuser(motif, "\xE9l\xE8ve " + N(second) + " hors de la liste de " + N(s.Premier));
        // The mode is about to index the table of period kinds, so its range is tested first.
        if (s.Mode >= std::size(GenreDuCodeReleve))
            return Refuser(motif, "code de p\xE9riode " + N(s.Mode));
        // The number and the kind must agree. With code 3 only a free period of that number
        // passes; the same number posted with code 0 is refused unless the list also has it as a
        // system period.
        const uint8_t attendu = GenreDuCodeReleve[s.Mode];
        for (const TPeriodeMenu &p : Periodes(genre))
            if (p.Id == s.Periode && p.Genre == attendu)
                return true;
        return Refuser(motif, "p\xE9riode " + N(s.Periode) + "/" + N(s.Mode) + " hors de la liste");
    }
    case PageVarlixBulletin: {
        if (!EleveAutorise(genre, second, s.Premier))
            return Refuser(motif, "\xE9l\xE8ve " + N(second) + " hors de la liste de " + N(s.Premier));
        if (!PeriodeAutorisee(genre, s.Periode) || s.Periode == 0)
            return Refuser(motif, "p\xE9riode " + N(s.Periode) + " hors de la liste");
        // The period list holds the periods of all systems, so being listed does not prove that
        // the class uses one. The posted mode must equal the selector computed for this class; -1
        // is tested before the cast, which would make it 4294967295.
        const int32_t selecteur = SelecteurBulletin(s.Premier, s.Periode);
        if (selecteur < 0 || static_cast<uint32_t>(selecteur) != s.Mode)
            return Refuser(motif, "p\xE9riode " + N(s.Periode) + " (s\xE9lecteur " + N(s.Mode) + ") hors de la classe");
        return true;
    }
    case PageVarlixOrientationSaisie:
        if (!EleveAutorise(genre, second, s.Premier))
            return Refuser(motif, "\xE9l\xE8ve " + N(second) + " hors de la liste de " + N(s.Premier));
        return true;
    default:
        return Refuser(motif, "pas une page de menu");
    }
}

// ---------------------------------------------------------------- what may be changed

bool TEnsemblesAutorises::RefuserPour(std::string &motif, const TRefusEnsembles &refus, std::string texte)
{
    // Keeps the cause for DernierRefus, from which the teacher's message is worded, while the
    // reason text goes to the caller. A later refusal replaces it.
    refus_ = refus;
    return Refuser(motif, std::move(texte));
}

// Every entry check depends on this: in any connection mode other than modification, nothing may
// be saved.
bool TEnsemblesAutorises::BaseOuverteAuxSaisies() { return ModeConnexion == ModeConnexionModification; }

bool TEnsemblesAutorises::PeriodeOuverte(uint32_t periode, uint32_t classe)
{
    // Missing numbers and an unknown period count as closed. The lookup matters because the
    // closure value of 0, which means open, says nothing about whether the period exists.
    if (periode == 0 || classe == 0 || !TablePeriode::Existe())
        return false;
    {
        TablePeriode::GardePosition garde;
        if (!TablePeriode::AllerA(periode))
            return false;
    }
    return ClotureRelationPeriodeClasse(periode, classe) == 0;
}

// Gives the service under which the grades are worked on: the group service when `service` is a
// class's part of one, otherwise `service` itself, and 0 when it is unknown.
uint32_t TEnsemblesAutorises::ServiceDeTravail(uint32_t service)
{
    if (service == 0 || !TableService::Existe())
        return 0;
    TableService::GardePosition garde;
    if (!TableService::AllerA(service))
        return 0;
    // A successful search leaves the table on the group service, so its number is read from there;
    // otherwise the number received is returned.
    return ChercherServiceGroupeDuServiceClasse() ? TableService::Numero() : service;
}

// Tests from the general to the particular: the service belongs under the working service, is
// offered in a menu, is his own, and the period is listed and open. The order decides which cause
// the teacher is told, so moving a test changes the message.
bool TEnsemblesAutorises::PeutModifierNotes(uint32_t serviceDeTravail, uint32_t service, uint32_t periode,
                                            std::string &motif)
{
    if (!existe_)
        return Refuser(motif, "professeur inconnu");
    if (serviceDeTravail == 0)
        return Refuser(motif, "service inconnu");
    if (!ServiceSousService(serviceDeTravail, service))
        return Refuser(motif, "service " + N(service) + " hors du service " + N(serviceDeTravail));
    // The working service comes from a line of one of his grade menus.
    bool offert = false;
    for (uint8_t genre : {PageVarlixSaisieClasse, PageVarlixSaisieGroupe})
        for (const TLigneMenuService &l : Services(genre))
            offert = offert || ((l.Service == serviceDeTravail || ServiceDeTravail(l.Service) == serviceDeTravail) &&
                                ClasseOuGroupeAutorise(genre, l.ClasseOuGroupe));
    if (!offert)
        return RefuserPour(motif, {Cause::ServiceRetire, 0, 0, service},
                           "service " + N(serviceDeTravail) + " hors des menus du professeur");
    // Offered all the same: another teacher's service of a class he leads,
    // shown to him for consultation.
    if (!ServiceDuProfesseur(serviceDeTravail, professeur_) || !ServiceDuProfesseur(service, professeur_))
        return RefuserPour(motif, {Cause::ServiceLu, 0, 0, service}, "service " + N(service) + " d'un autre professeur");
    // The class grade page stands for both grade pages here, since ModePeriodes gives them the
    // same list.
    if (!PeriodeAutorisee(PageVarlixSaisieClasse, periode) || periode == 0)
        return RefuserPour(motif, {Cause::PageChangee}, "p\xE9riode " + N(periode) + " hors de la liste");
    // A class service: the period open for its class (a group service's
    // pupils are checked one by one, each for his own class).
    uint32_t classe = 0;
    {
        TableService::GardePosition garde;
        if (TableService::AllerA(service))
            classe = TableService::Courant().Classe;
    }
    if (classe != 0 && !PeriodeOuverte(periode, classe))
        return RefuserPour(motif, {Cause::PeriodeClose, classe, periode},
                           "p\xE9riode " + N(periode) + " ferm\xE9" "e pour la classe " + N(classe));
    return true;
}

bool TEnsemblesAutorises::PeutSaisirAppreciationReleve(uint32_t eleve, uint32_t classe, uint32_t periode,
                                                       std::string &motif)
{
    if (!existe_)
        return Refuser(motif, "professeur inconnu");
    // Leading the class and holding right 31 are both required, even though right 8 lets him read
    // the transcripts of classes he only teaches.
    if (!ProfesseurPrincipalClasse(professeur_, classe) || !AutorisationProfesseurDroit31(professeur_, BlocDroitsB))
        return RefuserPour(motif, {Cause::DroitRetire, classe},
                           "pas professeur principal de la classe " + N(classe) + " avec le droit 31");
    if (!EleveAutorise(PageVarlixReleve, eleve, classe))
        return RefuserPour(motif, {Cause::EleveRetire, classe, periode, 0, eleve},
                           "\xE9l\xE8ve " + N(eleve) + " hors de la classe " + N(classe));
    // PeriodeOuverte refuses period 0, so an entry of the transcript list without a real period
    // number can be read but not written to.
    if (!PeriodeAutorisee(PageVarlixReleve, periode) || !PeriodeOuverte(periode, classe))
        return RefuserPour(motif, {Cause::PeriodeClose, classe, periode},
                           "p\xE9riode " + N(periode) + " ferm\xE9" "e pour la classe " + N(classe));
    return true;
}

bool TEnsemblesAutorises::ModifiableSurLaFiche(uint32_t serviceLigne, uint32_t eleve)
{
    // The right test below receives only the service number, so the teacher is supplied through
    // this guard, which must stay alive for the whole test.
    GardeUtilisateurConnecte utilisateur(professeur_);
    TableEleve::GardePosition gardeEleve;
    if (!TableEleve::AllerA(eleve) || !UtilisateurConnectePeutModifierServiceNumero(serviceLigne))
        return false;
    TableService::GardePosition garde;
    if (!TableService::AllerA(serviceLigne))
        return false;
    // A copy, because the searches below move the current record while these values are still
    // being read.
    const EnregistrementService s = TableService::Courant();
    // An ordinary service attached to no other depends on nothing else: the teacher's right on it,
    // tested above, decides.
    if (s.ServiceMatiere != ServiceDeSousMatiere && s.Rattachement == 0)
        return true;
    // The service it depends on for entry: the class-level service of a
    // sub-subject class part, else its parent; then where that one is attached.
    if (s.ServiceMatiere == ServiceDeSousMatiere && s.Classe != 0 && s.Groupe != 0)
        AllerAuServiceDeClasse();
    else
        ChercherServicePere();
    ChercherServiceRattachement();
    // Read after the last move, so this is the service that governs the entry. Both of its
    // settings must be nonzero for the line to be editable.
    const EnregistrementService &d = TableService::Courant();
    return d.Indicateur != 0 && d.AppreciationSousServices != 0;
}

// Checks one appreciation of a report-card sheet: the sheet, the line, the column, the pupil, the
// closure, the layout and finally the teacher's right. `classe` receives the class the checks were
// made for, and may already be filled when a later test refuses.
bool TEnsemblesAutorises::PeutSaisirAppreciationBulletin(uint32_t service, uint32_t serviceLigne, uint32_t eleve,
                                                         uint32_t periode, uint32_t genreAppreciation, uint32_t &classe,
                                                         std::string &motif)
{
    classe = 0;
    if (!existe_)
        return Refuser(motif, "professeur inconnu");
    // Either appreciation menu will do, because the method is not told which page the entry came
    // from. ControlerSaisiePostee tests the posting page's own menu beforehand.
    if (!ServiceAutorise(PageVarlixSaisieAppreciationClasse, service) &&
        !ServiceAutorise(PageVarlixSaisieAppreciationGroupe, service))
        return RefuserPour(motif, {Cause::ServiceRetire, 0, 0, service},
                           "service " + N(service) + " hors des menus du professeur");
    if (!ServiceSousService(service, serviceLigne))
        return Refuser(motif, "service " + N(serviceLigne) + " hors de la fiche du service " + N(service));
    // Columns count from 1 and this number later indexes the layout's columns as number - 1, so
    // the range must be settled first: column 1 reads entry 0.
    if (genreAppreciation < PremiereColonneAppreciation || genreAppreciation > DerniereColonneAppreciation)
        return Refuser(motif, "genre d'appr\xE9" "ciation " + N(genreAppreciation));
    if (!PeriodeAutorisee(PageVarlixSaisieAppreciationClasse, periode) || periode == 0)
        return Refuser(motif, "p\xE9riode " + N(periode) + " hors de la liste");
    // Only a line the sheet shows: never the group service itself (its
    // class parts are its lines), nor a sub-service not active in the period.
    if (!LigneDeLaFiche(service, serviceLigne, periode))
        return Refuser(motif, "service " + N(serviceLigne) + " sans ligne sur la fiche du service " + N(service) +
                                  " pour la p\xE9riode");
    {
        TableService::GardePosition garde;
        if (!TableService::AllerA(serviceLigne))
            return Refuser(motif, "service " + N(serviceLigne) + " inconnu");
        classe = TableService::Courant().Classe;
    }
    // A line whose service has no class takes the pupil's class for the period. If he had none,
    // the value stays 0 and PeriodeOuverte refuses it at the latest.
    if (classe == 0)
        classe = ClasseDeLElevePeriode(eleve, periode);
    BornesDePeriode bornes;
    BornesPeriode(periode, bornes);
    {
        TableEleve::GardePosition garde;
        // EleveSuitService reads the current pupil, so the table is placed on him first. The dates
        // count: a pupil who left the service before the period is refused.
        if (!TableEleve::AllerA(eleve) || !EleveSuitService(serviceLigne, classe, bornes.Debut, bornes.Fin))
            return RefuserPour(motif, {Cause::EleveRetire, classe, periode, serviceLigne, eleve},
                               "\xE9l\xE8ve " + N(eleve) + " ne suit pas le service " + N(serviceLigne));
    }
    if (!PeriodeOuverte(periode, classe))
        return RefuserPour(motif, {Cause::PeriodeClose, classe, periode},
                           "p\xE9riode " + N(periode) + " ferm\xE9" "e pour la classe " + N(classe));
    // The columns in use depend on the layout tied to the class and period. Without a layout no
    // column is shown, and the entry is refused.
    const uint32_t bulletin = BulletinRelationPeriodeClasseDeClasse(classe, periode);
    bool colonne = false;
    if (bulletin != 0 && TableBulletin::Existe()) {
        TableBulletin::GardePosition garde;
        colonne = TableBulletin::AllerA(bulletin) &&
                  TableBulletin::Courant().Colonnes[genreAppreciation - 1].Affiche != 0;
    }
    if (!colonne)
        return Refuser(motif, "colonne " + N(genreAppreciation) + " inutilis\xE9" "e pour la classe " + N(classe));
    if (!ModifiableSurLaFiche(serviceLigne, eleve))
        return RefuserPour(motif, {Cause::DroitRetire, 0, 0, serviceLigne},
                           "service " + N(serviceLigne) + " non modifiable par le professeur");
    return true;
}

// Checks one footer appreciation. The pupil is tested by his class membership during the period,
// not by the menu's pupil list, since the footer menu offers only classes, periods and
// appreciations.
bool TEnsemblesAutorises::PeutSaisirAppreciationPiedDePage(uint32_t classe, uint32_t periode, uint32_t eleve,
                                                           uint32_t emplacement, std::string &motif)
{
    if (!existe_)
        return Refuser(motif, "professeur inconnu");
    if (!ProfesseurAccedePiedDePage(professeur_) ||
        !ClasseOuGroupeAutorise(PageVarlixSaisieAppreciationPiedPage, classe))
        return RefuserPour(motif, {Cause::DroitRetire, classe},
                           "pas professeur principal de la classe " + N(classe) + " avec le droit 31");
    const uint32_t bulletin = BulletinPiedDePage(classe, periode);
    if (bulletin == 0)
        return Refuser(motif, "p\xE9riode " + N(periode) + " sans maquette pour la classe");
    if (!PeriodeOuverte(periode, classe))
        return RefuserPour(motif, {Cause::PeriodeClose, classe, periode},
                           "p\xE9riode " + N(periode) + " ferm\xE9" "e pour la classe " + N(classe));
    // The place must be displayed in the layout of this very class and period; another class may
    // use a different set.
    if (!EmplacementUtilise(bulletin, emplacement))
        return Refuser(motif, "emplacement " + N(emplacement) + " inutilis\xE9");
    if (!EleveDansClassePeriode(eleve, classe, periode))
        return RefuserPour(motif, {Cause::EleveRetire, classe, periode, 0, eleve},
                           "\xE9l\xE8ve " + N(eleve) + " hors de la classe " + N(classe));
    return true;
}

// ---------------------------------------------------------------- requests and entries

namespace {

// The records of a report-card appreciation entry, each checked.
bool ControlerAppreciationsBulletin(TEnsemblesAutorises &e, uint32_t service, uint32_t periode, std::string_view liste,
                                    std::string &motif)
{
    // An entry without a single record is refused as unreadable here, whereas the footer's version
    // accepts one.
    if (liste.empty())
        return e.RefuserPour(motif, {Cause::Illisible}, "aucune appr\xE9" "ciation");
    // Each extraction removes a record from the front of `liste`, which ends the loop. The first
    // refused record refuses the whole post, so an entry is never accepted in part at this stage.
    while (!liste.empty()) {
        std::string enregistrement, texte;
        int32_t eleve = 0, serviceLigne = 0, classe = 0, genre = 0;
        ExtraireChaine(liste, SeparateurAppreciations, enregistrement);
        // The fields are read in their posted order: pupil, line's service, class, column. The
        // posted class only has to be readable; the check works out the class itself and returns
        // it in `classeService`.
        if (!ExtraireEntierPositif(enregistrement, SeparateurChampsAppreciation, eleve) ||
            !ExtraireEntierPositif(enregistrement, SeparateurChampsAppreciation, serviceLigne) ||
            !ExtraireEntierPositif(enregistrement, SeparateurChampsAppreciation, classe) ||
            !ExtraireEntierPositif(enregistrement, SeparateurChampsAppreciation, genre))
            return e.RefuserPour(motif, {Cause::Illisible}, "appr\xE9" "ciation illisible");
        uint32_t classeService = 0;
        if (!e.PeutSaisirAppreciationBulletin(service, static_cast<uint32_t>(serviceLigne), static_cast<uint32_t>(eleve),
                                              periode, static_cast<uint32_t>(genre), classeService, motif))
            return false;
    }
    return true;
}

// The records of a footer appreciation entry, each checked.
bool ControlerAppreciationsPiedDePage(TEnsemblesAutorises &e, uint32_t classe, uint32_t periode, std::string_view liste,
                                      std::string &motif)
{
    // An empty list passes: the caller has already checked the class, the layout and the period,
    // and there is nothing more to verify.
    while (!liste.empty()) {
        std::string enregistrement;
        int32_t eleve = 0, emplacement = 0;
        ExtraireChaine(liste, SeparateurAppreciations, enregistrement);
        if (!ExtraireEntierPositif(enregistrement, SeparateurChampsAppreciation, eleve) ||
            !ExtraireEntierPositif(enregistrement, SeparateurChampsAppreciation, emplacement))
            return e.RefuserPour(motif, {Cause::Illisible}, "appr\xE9" "ciation illisible");
        if (!e.PeutSaisirAppreciationPiedDePage(classe, periode, static_cast<uint32_t>(eleve),
                                                static_cast<uint32_t>(emplacement), motif))
            return false;
    }
    return true;
}

// An entry posted by a teachers' entry page (action 1), by what it names.
bool ControlerSaisiePostee(TEnsemblesAutorises &e, uint8_t genre, std::string donnees, std::string &motif)
{
    // Tested before the data is read, so a closed base gives its own message whatever was posted.
    // `donnees` is received by value because the extractions below consume it.
    if (!TEnsemblesAutorises::BaseOuverteAuxSaisies())
        return e.RefuserPour(motif, {Cause::BaseFermee}, MotifBaseFermee);
    int32_t a = 0, b = 0, c = 0;
    switch (genre) {
    case PageVarlixSaisieClasse:
    case PageVarlixSaisieGroupe: {
        // Period, service, then the grades.
        if (!ExtraireEntierPositif(donnees, SeparateurListe, a) || !ExtraireEntierPositif(donnees, SeparateurListe, b))
            return e.RefuserPour(motif, {Cause::Illisible}, "saisie illisible");
        const uint32_t service = static_cast<uint32_t>(b);
        // The period comes first in the posted text but last among the arguments, so `a` and `b`
        // change places here.
        return e.PeutModifierNotes(TEnsemblesAutorises::ServiceDeTravail(service), service, static_cast<uint32_t>(a),
                                   motif);
    }
    case PageVarlixReleve: {
        // Pupil, class, period, then the text.
        if (!ExtraireEntierPositif(donnees, SeparateurListe, a) || !ExtraireEntierPositif(donnees, SeparateurListe, b) ||
            !ExtraireEntierPositif(donnees, SeparateurListe, c))
            return e.RefuserPour(motif, {Cause::Illisible}, "saisie illisible");
        return e.PeutSaisirAppreciationReleve(static_cast<uint32_t>(a), static_cast<uint32_t>(b),
                                              static_cast<uint32_t>(c), motif);
    }
    case PageVarlixSaisieAppreciationClasse:
    case PageVarlixSaisieAppreciationGroupe: {
        // Period, service, then the records.
        std::string liste;
        if (!ExtraireEntierPositif(donnees, SeparateurListe, a) || !ExtraireEntierPositif(donnees, SeparateurListe, b))
            return e.RefuserPour(motif, {Cause::Illisible}, "saisie illisible");
        ExtraireChaine(donnees, SeparateurListe, liste);
        // Holds the service to the menu of the page that posted it; the record check would also
        // accept one from the other appreciation menu.
        if (!e.ServiceAutorise(genre, static_cast<uint32_t>(b)))
            return e.RefuserPour(motif, {Cause::ServiceRetire, 0, 0, static_cast<uint32_t>(b)},
                                 "service " + N(b) + " hors des lignes du professeur");
        return ControlerAppreciationsBulletin(e, static_cast<uint32_t>(b), static_cast<uint32_t>(a), liste, motif);
    }
    case PageVarlixSaisieAppreciationPiedPage: {
        // Class, period, then the records.
        std::string liste;
        if (!ExtraireEntierPositif(donnees, SeparateurListe, a) || !ExtraireEntierPositif(donnees, SeparateurListe, b))
            return e.RefuserPour(motif, {Cause::Illisible}, "saisie illisible");
        ExtraireChaine(donnees, SeparateurListe, liste);
        const uint32_t classe = static_cast<uint32_t>(a), periode = static_cast<uint32_t>(b);
        if (!e.ClasseOuGroupeAutorise(genre, classe))
            return e.RefuserPour(motif, {Cause::DroitRetire, classe}, "classe " + N(classe) + " hors du menu");
        if (e.BulletinPiedDePage(classe, periode) == 0)
            return Refuser(motif, "classe " + N(classe) + " ou p\xE9riode " + N(periode) + " hors du menu");
        // The record check tests this again for each record, but an entry without records would
        // otherwise get past a closed period.
        if (!TEnsemblesAutorises::PeriodeOuverte(periode, classe))
            return e.RefuserPour(motif, {Cause::PeriodeClose, classe, periode},
                                 "p\xE9riode " + N(periode) + " ferm\xE9" "e pour la classe " + N(classe));
        return ControlerAppreciationsPiedDePage(e, classe, periode, liste, motif);
    }
    default:
        return Refuser(motif, "pas de saisie pour cette page");
    }
}

// The kinds whose action 1 posts an entry.
bool PageDeSaisie(uint8_t genre)
{
    // Must keep the same kinds as ControlerSaisiePostee. One listed only here would have its
    // entries refused, and one listed only there would have them read as a menu selection.
    switch (genre) {
    case PageVarlixSaisieClasse:
    case PageVarlixSaisieGroupe:
    case PageVarlixReleve:
    case PageVarlixSaisieAppreciationClasse:
    case PageVarlixSaisieAppreciationGroupe:
    case PageVarlixSaisieAppreciationPiedPage:
        return true;
    default:
        return false;
    }
}

// A service named for its teacher: its subject, and its class or group.
std::string NomServiceNumero(uint32_t service)
{
    uint32_t classe = 0, groupe = 0;
    {
        // The two numbers are copied out inside this block, so the table is back in place before
        // the naming functions run.
        TableService::GardePosition garde;
        if (TableService::AllerA(service))
            classe = TableService::Courant().Classe, groupe = TableService::Courant().Groupe;
    }
    // The group is preferred when both are set, as for a class's part of a group service. Without
    // a name the dash is dropped too, leaving only the subject between the quotation marks.
    const std::string ou = groupe != 0 ? NomGroupeNumero(groupe) : NomClasseNumero(classe);
    return "\xAB " + LibelleServiceNumero(service) + (ou.empty() ? std::string() : " - " + ou) + " \xBB";
}

std::string NomEleveNumero(uint32_t eleve)
{
    TableEleve::GardePosition garde;
    // The name is read from the current pupil record, so an unknown pupil gives an empty string
    // instead of another pupil's name.
    return TableEleve::AllerA(eleve) ? EleveNomPrenom() : std::string();
}

} // namespace

std::string MessageSaisieRefusee(uint8_t genre, const TRefusEnsembles &refus)
{
    using C = TRefusEnsembles::Cause;
    // The sentence saying what was not saved depends on the page: grades, one appreciation for the
    // transcript, several for the others. Most of the messages below insert it.
    const std::string non = Traduire(genre == PageVarlixSaisieClasse || genre == PageVarlixSaisieGroupe
                                         ? "EnsemblesAutorisesNonEnregistreesNotes"
                                     : genre == PageVarlixReleve ? "EnsemblesAutorisesNonEnregistreeAppreciation"
                                                                 : "EnsemblesAutorisesNonEnregistreesAppreciations");
    const std::string periode = LibellePeriodeParNumero(refus.Periode), classe = NomClasseNumero(refus.Classe);
    switch (refus.Pourquoi) {
    case C::Illisible:
        // An unreadable entry has no message; only the reason given to the caller describes it.
        return std::string();
    case C::BaseFermee:
        return MessageBaseFermee(non);
    case C::PageRetiree:
        return FormaterTexte(Traduire("EnsemblesAutorisesRefusPageRetiree"), {non});
    case C::PeriodeClose:
        return FormaterTexte(Traduire("EnsemblesAutorisesRefusPeriodeClose"), {periode, classe, non});
    case C::ServiceRetire:
        return FormaterTexte(Traduire("EnsemblesAutorisesRefusServiceRetire"), {NomServiceNumero(refus.Service), non});
    case C::ServiceLu:
        return FormaterTexte(Traduire("EnsemblesAutorisesRefusServiceLu"), {NomServiceNumero(refus.Service), non});
    case C::DroitRetire:
        // A nonzero service means the right was refused for one line of the sheet. With 0 the
        // refusal concerned leading the class, so the class is named; the pupil refusals below
        // choose in the same way.
        return refus.Service != 0
                   ? FormaterTexte(Traduire("EnsemblesAutorisesRefusDroitService"), {NomServiceNumero(refus.Service), non})
                   : FormaterTexte(Traduire("EnsemblesAutorisesRefusDroitClasse"), {classe, non});
    case C::EleveRetire:
        return refus.Service != 0 ? FormaterTexte(Traduire("EnsemblesAutorisesRefusEleveService"),
                                                  {NomEleveNumero(refus.Eleve), NomServiceNumero(refus.Service), periode, non})
                                  : FormaterTexte(Traduire("EnsemblesAutorisesRefusEleveClasse"),
                                                  {NomEleveNumero(refus.Eleve), classe, periode, non});
    default:
        return FormaterTexte(Traduire("EnsemblesAutorisesRefusPageChangee"), {non});
    }
}

// For callers that need only the decision and its reason; the teacher's message is built and
// dropped.
bool ControlerRequeteProfesseur(const TContextePage &contexte, bool detail, std::string &motif)
{
    std::string message;
    return ControlerRequeteProfesseur(contexte, detail, motif, message);
}

bool ControlerRequeteProfesseur(const TContextePage &contexte, bool detail, std::string &motif, std::string &message)
{
    // Cleared first, so that an accepted request leaves neither a reason nor a message from an
    // earlier call.
    motif.clear();
    message.clear();
    // Relies on the numeric order of the page constants, as EstGenreMenu does, with a wider range
    // that also covers the pages without a menu.
    if (contexte.Genre < PageVarlixSaisieClasse || contexte.Genre > PageVarlixCompte)
        return Refuser(motif, "page " + N(contexte.Genre) + " hors de l'espace des professeurs");
    TEnsemblesAutorises e(contexte.Professeur());
    if (!e.ProfesseurExiste())
        return Refuser(motif, "professeur " + N(contexte.Professeur()) + " inconnu");
    // An entry needs all three: a detail page, the entry action, and a page that accepts entries.
    // Otherwise the posted data is read as a menu selection.
    const bool saisie = detail && contexte.Action == ActionSaisie && PageDeSaisie(contexte.Genre);
    if (!e.PageAutorisee(contexte.Genre)) {
        // When the page was withdrawn while the teacher was typing, he is told that his entry was
        // not saved. A plain visit gets only the reason.
        if (saisie)
            message = MessageSaisieRefusee(contexte.Genre, {TRefusEnsembles::Cause::PageRetiree});
        return Refuser(motif, "page " + NomPage(contexte.Genre) + " non offerte au professeur");
    }
    // The menu pages, and the pages of the other tabs, carry no selection.
    if (!detail || !EstGenreMenu(contexte.Genre))
        return true;
    if (saisie) {
        if (ControlerSaisiePostee(e, contexte.Genre, contexte.Donnees, motif))
            return true;
        // The cause is read from the same object that has just refused. Refused selections, below,
        // fill the reason but no message.
        message = MessageSaisieRefusee(contexte.Genre, e.DernierRefus());
        return false;
    }
    return e.SelectionAutorisee(contexte.Genre, contexte.Donnees, motif);
}

Script RelanceSaisieRefuseeProfesseur(const TContextePage &contexte)
{
    // Only an entry gets the detail script back; every other request gets an empty one, so the
    // caller can use the result without testing the page itself.
    return contexte.Action == ActionSaisie && PageDeSaisie(contexte.Genre) ? Script(ScriptDetailVarlix) : Script();
}

const char MotifBaseFermee[] = "base ferm\xE9" "e aux saisies";

std::string MessageBaseFermee(std::string_view nonEnregistre)
{
    return FormaterTexte(Traduire("EnsemblesAutorisesRefusBaseFermee"), {std::string(nonEnregistre)});
}

// A parent's entry depends only on the base's mode here. The request is not examined, which is why
// its parameter has no name.
bool ControlerSaisieParent(const TypeEnregistrementRequeteHttp &, std::string &motif)
{
    motif.clear();
    return TEnsemblesAutorises::BaseOuverteAuxSaisies() || Refuser(motif, MotifBaseFermee);
}

bool ControlerSaisieProfesseur(const TypeEnregistrementRequeteHttp &r, std::string &motif)
{
    motif.clear();
    // Requests of other kinds pass untouched, so this check can stand before all of them without
    // refusing what it does not cover.
    if (r.Genre != GenreRequeteProfesseur)
        return true;
    TEnsemblesAutorises e(r.N3);
    if (!e.ProfesseurExiste())
        return Refuser(motif, "professeur " + N(r.N3) + " inconnu");
    if (!TEnsemblesAutorises::BaseOuverteAuxSaisies())
        return Refuser(motif, MotifBaseFermee);
    switch (r.SousGenre) {
    case RequeteSaisieNotes:
        return e.PeutModifierNotes(TEnsemblesAutorises::ServiceDeTravail(r.N4), r.N4, r.N6, motif);
    case RequeteAppreciationReleve:
        return e.PeutSaisirAppreciationReleve(r.N7, r.N5, r.N6, motif);
    // Looser than ControlerSaisiePostee, where one refused record stops the whole entry: here the
    // common part is checked and the record list is left to the handler.
    case RequeteAppreciationBulletin:
        // The service and the period; each record is checked by the
        // handler, which journals the refused ones and applies the others.
        if (!e.ServiceAutorise(PageVarlixSaisieAppreciationClasse, r.N4) &&
            !e.ServiceAutorise(PageVarlixSaisieAppreciationGroupe, r.N4))
            return Refuser(motif, "service " + N(r.N4) + " hors des menus du professeur");
        if (r.N6 == 0 || !e.PeriodeAutorisee(PageVarlixSaisieAppreciationClasse, r.N6))
            return Refuser(motif, "p\xE9riode " + N(r.N6) + " hors de la liste");
        return true;
    case RequeteAppreciationPiedDePage:
        // The class and the period; each record is checked by the handler.
        if (!e.ClasseOuGroupeAutorise(PageVarlixSaisieAppreciationPiedPage, r.N5) ||
            e.BulletinPiedDePage(r.N5, r.N6) == 0)
            return Refuser(motif, "classe " + N(r.N5) + " ou p\xE9riode " + N(r.N6) + " hors du menu");
        return true;
    // The other sub-kinds have no rule of their own here, but reach this point only for a known
    // teacher and with the base open for changes.
    default:
        return true;
    }
}
