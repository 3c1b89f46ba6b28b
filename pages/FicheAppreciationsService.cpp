/*
 * Builds the sheet of appreciations of one service for a class or a group over one period, and
 * turns its lines into the texts shown. ChargerFicheAppreciationsService checks the request, sets
 * the averages context, takes the columns from the report-card layouts, then makes one line per
 * pupil and service, sorts the lines and loads the texts if asked. The tables work as shared
 * cursors: AllerA moves the current record that later calls read, hence the copies of records and
 * the repeated moves. The text functions read a finished line, whose appreciations are empty until
 * ChargerTextesAppreciations has run.
 */
#include "pages/FicheAppreciationsService.h"

#include "base/KelBulletin.h"
#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelParametre.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelService.h"
#include "foundation/LongSet.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/entries/TextesSaisis.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpComposeVarlixMenus.h"
#include "tables/KelAppreciation.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"
#include "tables/KelMoyennes.h"
#include "tables/KelSousMatiere.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

// The three appreciation columns come last, in the order of ColAffichageAppreciation1 + k. The
// size is fixed by the type, so a name left out would become a null pointer and not a compile
// error.
const std::array<const char *, NombreColonnesFiche> NomsColonnesFiche = {
    "ColNomEleve",        "ColNomClasse",       "ColNbDevoirs",    "ColEvolution",
    "ColMoyenneAnnuelle", "ColRappelMoyenneT1", "ColRappelMoyenneT2", "ColMoyenneEleve",
    "ColAffichageAppreciation1", "ColAffichageAppreciation2", "ColAffichageAppreciation3"};

namespace {

// The period kinds of the averages context: a period of a cycle, a free period.
constexpr uint8_t GenreMoyennesPeriode = 2;
// Also the kind given to a period that is not found, since PeriodeAppreciations falls back on it.
constexpr uint8_t GenreMoyennesPeriodeLibre = 4;
// Trimesters are the period records 1 to 3, semesters 4 and 5, the year 6.
constexpr uint32_t Trimestre2 = 2, Trimestre3 = 3, Semestre2 = 5;

// The texts of the page: an average of at most 10.00 between brackets.
constexpr ValeurNote LimiteParentheses = NoteDix;
// The users of the program (not a teacher): 0 and 1.
constexpr uint32_t DernierUtilisateurNonProfesseur = DernierUtilisateurProgramme;

// Held for the whole load, which moves the current record of these six tables while going through
// services, pupils and layouts.
struct GardesPositionsFiche {
    TableService::GardePosition Services;
    TableEleve::GardePosition Eleves;
    TableClasse::GardePosition Classes;
    TableGroupe::GardePosition Groupes;
    TableBulletin::GardePosition Bulletins;
    TableAppreciation::GardePosition Appreciations;
};

// The rank of every record of an index, 1-based.
template <class Table> std::map<uint32_t, uint32_t> RangsIndex(int32_t index)
{
    // Ranks start at 1 because the callers use 0 for a record that is not in the index. The third
    // record met gets 3, and a table that doesn't exist gives an empty map, so 0 for every record.
    std::map<uint32_t, uint32_t> rangs;
    if (!Table::Existe())
        return rangs;
    typename Table::GardePosition garde;
    uint32_t rang = 0;
    Table::ParcourirIndex(index, [&] {
        rangs[Table::Numero()] = ++rang;
        return false;
    });
    return rangs;
}

// The sort key of a line: pupil, then sub-subject, then kind of service, then service number,
// which settles ties. The kind is negated so that the larger one goes first: 1 becomes -1 and
// precedes 0. The sheet and TOrdreLignesFiche::Place share this key, so a change here moves both
// together.
PlaceLigneFiche PlaceDeLigne(const TLigneAppreciationsService &l)
{
    return {l.RangEleve, l.RangSousMatiere, -static_cast<int32_t>(l.ServiceMatiere), l.Service};
}

// The layouts the sheet follows: the class's for the period, or those of
// the group's pupils' classes.
std::vector<uint32_t> BulletinsConcernes(const TDemandeFiche &d, const BornesDePeriode &bornes)
{
    // A class has at most one layout for the period, 0 meaning none; a group can have several,
    // since its pupils come from different classes.
    std::vector<uint32_t> bulletins;
    if (d.ModePage == ModePageClasse) {
        if (const uint32_t b = BulletinRelationPeriodeClasseDeClasse(d.ClasseOuGroupe, d.Periode); b != 0)
            bulletins.push_back(b);
    } else if (d.ModePage == ModePageGroupe && TableGroupe::Existe() && TableGroupe::AllerA(d.ClasseOuGroupe)) {
        // This set is initialised and freed by hand, and its elements are numbered from 1.
        EnsembleEntiers ensemble;
        InitialiserEnsemble(ensemble);
        BulletinsDesElevesDuGroupe(ensemble, bornes);
        for (int32_t i = 1; i <= ensemble.Nombre; ++i)
            bulletins.push_back(ensemble.Element(i));
        LibererEnsemble(ensemble);
    }
    // Each layout must appear once: ColonnesDesBulletins takes the column titles only when the
    // list holds exactly one, and a duplicate would lose them.
    std::sort(bulletins.begin(), bulletins.end());
    bulletins.erase(std::unique(bulletins.begin(), bulletins.end()), bulletins.end());
    return bulletins;
}

// Counts the pupils present between the bounds. The callback returns false so that the walk goes
// on; 0 makes the caller skip the class or group average.
uint32_t NombreElevesConcernes(const TDemandeFiche &d, const BornesDePeriode &bornes)
{
    uint32_t nombre = 0;
    const auto compter = [&nombre] {
        ++nombre;
        return false;
    };
    if (d.ModePage == ModePageClasse)
        ParcourirElevesDeLaClasseNumero(d.ClasseOuGroupe, compter, false, bornes.Debut, bornes.Fin);
    else if (d.ModePage == ModePageGroupe)
        ParcourirElevesDuGroupeNumero(d.ClasseOuGroupe, compter, false, bornes.Debut, bornes.Fin);
    return nombre;
}

// Columns, kinds of texts and titles from the layouts concerned.
void ColonnesDesBulletins(TFicheAppreciationsService &f, const std::vector<uint32_t> &bulletins)
{
    const uint32_t periode = f.Demande.Periode;
    const bool finDeCycle = PeriodeFinDeCycle(periode);
    // Periods 2, 3 and 5 have an earlier period in their cycle, which evolution and recalled
    // averages need; 1 and 4 open theirs.
    const bool deuxiemeOuPlus = periode == Trimestre2 || periode == Trimestre3 || periode == Semestre2;
    // A mask with one bit per column. The pupil's name is there even when no layout is found, and
    // the class name only for a group, whose pupils may differ in class.
    f.Colonnes = 1u << ColNomEleve;
    if (f.Demande.ModePage == ModePageGroupe)
        f.Colonnes |= 1u << ColNomClasse;
    for (uint32_t numero : bulletins) {
        if (!TableBulletin::AllerA(numero))
            continue;
        const EnregistrementBulletin &b = TableBulletin::Courant();
        // Starts from the columns already found, so the sheet ends with the union of all the
        // layouts' columns.
        uint16_t c = f.Colonnes;
        // The largest number of texts among the layouts, capped at what a line can hold: layouts
        // with 1 and 2 give 2.
        f.GenresTextes = std::max(f.GenresTextes, std::min(b.NombreColonnes, NombreColonnesAppreciation));
        if (OptionActiveBulletin(b, OptionBulletinMoyenneAnnuelle) && finDeCycle)
            c |= 1u << ColMoyenneAnnuelle;
        c |= 1u << ColNbDevoirs;
        if (deuxiemeOuPlus) {
            if (b.Options[OptionBulletinModeEvolution] != 0)
                c |= 1u << ColEvolution;
            if (OptionActiveBulletin(b, OptionBulletinRappelMoyennes))
                c |= 1u << ColRappelMoyenneT1;
        }
        // The second recall exists only in the third trimester. The second semester shows one
        // recall, the third trimester two, under the same option.
        if (periode == Trimestre3 && OptionActiveBulletin(b, OptionBulletinRappelMoyennes))
            c |= 1u << ColRappelMoyenneT2;
        c |= 1u << ColMoyenneEleve;
        // Counts the columns this layout shows, which need not be the first ones: columns 1 and 3
        // alone give 2.
        uint32_t utilisees = 0;
        for (uint32_t k = 0; k < NombreColonnesAppreciation; ++k)
            if (b.Colonnes[k].Affiche != 0) {
                c |= 1u << (ColAffichageAppreciation1 + k);
                ++utilisees;
            }
        f.ColonnesUtilisees = std::max(f.ColonnesUtilisees, utilisees);
        // Counts the bits below the appreciation columns, those brought by earlier layouts
        // included. This relies on the appreciation columns having the highest numbers.
        uint32_t autres = 0;
        for (uint32_t bit = 0; bit < NombreColonnesHorsAppreciations; ++bit)
            autres += (c >> bit) & 1;
        f.NombreColonnesAutres = std::max(f.NombreColonnesAutres, autres);
        f.Colonnes = c;
    }
    // With several layouts the titles could disagree, so they are left empty.
    if (bulletins.size() == 1 && TableBulletin::AllerA(bulletins.front()))
        for (uint32_t k = 0; k < NombreColonnesAppreciation; ++k)
            f.Titres[k] = LireChaineCourte(TableBulletin::Courant().Colonnes[k].Titre,
                                           sizeof TableBulletin::Courant().Colonnes[k].Titre - 1);
}

// The lines of one service: a line per pupil, and per sub-service the
// pupil follows when the service shows its sub-services.
struct Visite {
    uint32_t Service = 0;
    // The class of this service, which gives the lines their layout, their averages and their
    // texts; in a group it changes from one visit to the next.
    uint32_t Classe = 0;
};

// For a class, the service itself; for a group, its sub-services without the service asked for,
// each with its own class. A service not found gives no visit, hence a sheet without lines.
std::vector<Visite> ServicesVisites(const TDemandeFiche &d)
{
    std::vector<Visite> visites;
    // The move is also what the walk below starts from: ParcourirSousServices is given no service
    // and works on the current one.
    if (!TableService::AllerA(d.Service))
        return visites;
    if (d.ModePage == ModePageGroupe) {
        ParcourirSousServices([&visites] {
            visites.push_back({TableService::Numero(), TableService::Courant().Classe});
            return false;
        });
    } else {
        visites.push_back({d.Service, TableService::Courant().Classe});
    }
    return visites;
}

// A sub-service never shows sub-services of its own, so the lines go one level down at most.
bool MontreSousServices(const EnregistrementService &s)
{
    return s.ServiceMatiere == ServiceDeMatiere && s.Indicateur != 0 && s.AppreciationSousServices != 0;
}

} // namespace

namespace {

// The period as the report card takes it: a period of a cycle in its own
// system, or a free period in the system in force.
TPeriodeBulletin PeriodeAppreciations(uint32_t periode)
{
    TablePeriode::GardePosition garde;
    TPeriodeBulletin p;
    p.Periode = periode;
    // A missing period, one outside the cycles or one past the last fixed number is treated as
    // free.
    const bool cycle = TablePeriode::Existe() && TablePeriode::AllerA(periode) &&
                       TablePeriode::Courant().Genre != PeriodeHorsCycle && periode <= DernierePeriodeFixe;
    p.Genre = cycle ? GenreMoyennesPeriode : GenreMoyennesPeriodeLibre;
    return p;
}
// Uses the same test as PeriodeAppreciations and must change with it: the two results are handed
// over together, and a system of one sort with a kind of the other would not match.
uint8_t SystemeAppreciations(uint32_t periode)
{
    TablePeriode::GardePosition garde;
    const bool existe = TablePeriode::Existe() && TablePeriode::AllerA(periode);
    return existe && TablePeriode::Courant().Genre != PeriodeHorsCycle && periode <= DernierePeriodeFixe
               ? TablePeriode::Courant().Genre
               : SystemePeriodesCourant;
}

} // namespace

// Sets the user and the period for as long as the object lives. The averages and FiltrePeriode
// depend on it, so it is created before either is used.
GardeContexteAppreciations::GardeContexteAppreciations(uint32_t utilisateur, uint32_t periode)
    : utilisateur_(utilisateur), periode_(SystemeAppreciations(periode), PeriodeAppreciations(periode))
{
}

TFicheAppreciationsService ChargerFicheAppreciationsService(const TDemandeFiche &demande)
{
    // Every pupil's averages are read for his line and again for the service's.
    GardeCalculsMemorises calculs;
    TFicheAppreciationsService f;
    f.Demande = demande;
    // A request that can't be served returns a sheet holding only the request, with no column and
    // no line.
    if (!TableService::Existe() || !TableEleve::Existe() || !TablePeriode::Existe() || demande.Service == 0 ||
        demande.Periode == 0 || (demande.ModePage != ModePageClasse && demande.ModePage != ModePageGroupe))
        return f;
    {
        TablePeriode::GardePosition garde;
        if (!TablePeriode::AllerA(demande.Periode))
            return f;
    }
    GardesPositionsFiche positions;
    GardeContexteAppreciations contexte(demande.Utilisateur, demande.Periode);
    // Copied right after the context is set, and passed on so that pupils and sub-services are all
    // taken over the same dates.
    const BornesDePeriode bornes = FiltrePeriode;
    if (!TableService::AllerA(demande.Service))
        return f;
    // A copy, because the current service changes many times before the last use of these fields.
    const EnregistrementService service = TableService::Courant();

    // Pupils and layouts concerned; the class or group average.
    const uint32_t eleves = NombreElevesConcernes(demande, bornes);
    const std::vector<uint32_t> bulletins = BulletinsConcernes(demande, bornes);
    ValeurNote brute = 0, basse = 0, basseBrute = 0, hauteBrute = 0;
    uint32_t rang = 0;
    // Without pupils the average keeps its initial value. The group of the service comes before
    // its class, and a service with no class falls back on the number in the request.
    if (eleves > 0) {
        if (service.Groupe != 0 && TableGroupe::Existe() && TableGroupe::AllerA(service.Groupe))
            CalculerMoyenneGroupeService(demande.Service, 0, true, true, brute, f.MoyenneGroupe, rang);
        else if (TableClasse::Existe() && TableClasse::AllerA(service.Classe != 0 ? service.Classe : demande.ClasseOuGroupe))
            CalculerMoyenneClasseService(demande.Service, 0, true, true, brute, f.MoyenneGroupe, rang);
    }
    // The extremes over the service's pupils: those of its group for a
    // group service, each with his own class.
    TableService::AllerA(demande.Service);
    CalculerMoyennesExtremesService(service.Classe, true, true, basseBrute, hauteBrute, basse, f.MoyenneHaute);
    f.MoyenneBasse = basse;
    f.Professeur = service.Professeur;
    f.ServiceMatiere = service.ServiceMatiere;
    // The record then holds the number of a sub-subject. Its subject comes from a hook, and stays
    // 0 when none is installed.
    if (service.ServiceMatiere == ServiceDeSousMatiere) {
        f.SousMatiere = service.Matiere;
        f.Matiere = CrochetsServices.MatiereDeSousMatiere ? CrochetsServices.MatiereDeSousMatiere(service.Matiere) : 0;
    } else {
        f.Matiere = service.Matiere;
    }
    ColonnesDesBulletins(f, bulletins);

    // The lines.
    TOrdreLignesFiche ordre;
    TEnsemblesAutorises ensembles(demande.Utilisateur);
    // Users 0 and 1 are the program's own and see the texts unhidden; 2 is the first number
    // treated as a teacher.
    const bool utilisateurProfesseur = demande.Utilisateur > DernierUtilisateurNonProfesseur;
    const bool masqueProfil =
        utilisateurProfesseur && !AutorisationProfesseurNonDroit3(demande.Utilisateur, BlocDroitsA);

    for (const Visite &v : ServicesVisites(demande)) {
        if (!TableService::AllerA(v.Service))
            continue;
        const EnregistrementService visite = TableService::Courant();
        // The pupils are gathered before any line is made, since making a line moves the tables
        // the walk reads. Sorting and removing duplicates keeps a pupil met twice from having two
        // sets of lines.
        std::vector<uint32_t> pupilles;
        ParcourirElevesDuService(
            [&pupilles] {
                pupilles.push_back(EleveCourant());
                return false;
            },
            bornes);
        std::sort(pupilles.begin(), pupilles.end());
        pupilles.erase(std::unique(pupilles.begin(), pupilles.end()), pupilles.end());
        // The services of each pupil's lines: the visited one, then its
        // sub-services active for the period when it shows them.
        const bool sousServices = MontreSousServices(visite);
        // The visited service comes first, then its active sub-services: 20 pupils and 2
        // sub-services give 60 lines. The move is repeated because the walk over the pupils may
        // have changed the current service.
        std::vector<uint32_t> services{v.Service};
        if (sousServices && TableService::AllerA(v.Service))
            ParcourirSousServicesFiltre(
                [&services] {
                    services.push_back(TableService::Numero());
                    return false;
                },
                true, bornes);
        // The class's layout for the period gives the line's evolution
        // settings and the columns it uses.
        EnregistrementBulletin bulletin{};
        // Without a layout the line keeps its default settings and no evolution is computed.
        bool avecBulletin = false;
        if (const uint32_t b = BulletinRelationPeriodeClasseDeClasse(v.Classe, demande.Periode);
            b != 0 && TableBulletin::AllerA(b)) {
            bulletin = TableBulletin::Courant();
            avecBulletin = true;
        }
        // The principal teacher of the class is exempt. The service's own teacher is exempted
        // later, in TexteAppreciationLigne.
        const bool masque = masqueProfil && !ProfesseurPrincipalClasse(demande.Utilisateur, v.Classe);
        for (uint32_t eleve : pupilles)
            for (uint32_t numero : services) {
                // Both tables must stand on this pair before the calculations; a record that is
                // gone drops the line, not the sheet.
                if (!TableService::AllerA(numero) || !TableEleve::AllerA(eleve))
                    continue;
                const EnregistrementService s = TableService::Courant();
                TLigneAppreciationsService l;
                l.Eleve = eleve;
                l.RangEleve = ordre.RangEleve(eleve);
                l.Service = numero;
                l.Classe = v.Classe;
                l.RangSousMatiere = ordre.RangSousMatiere(s);
                l.ServiceMatiere = s.ServiceMatiere;
                l.AvecSousServices = numero == v.Service && sousServices;
                l.Masque = masque;
                if (avecBulletin) {
                    l.AfficheEvolution = bulletin.Options[OptionBulletinEvolution];
                    l.ModeEvolution = bulletin.Options[OptionBulletinModeEvolution];
                    for (uint32_t k = 0; k < NombreColonnesAppreciation; ++k)
                        l.ColonnesUtilisees[k] = bulletin.Colonnes[k].Affiche != 0;
                }
                CalculerMoyenneEleveService(numero, 0, l.Classe, true, true, brute, l.Moyenne);
                // Testing the first recall covers the second, which is set only under the same
                // option. The series gives the recalls in order: first note for T1, second for T2,
                // each left at its default if absent.
                if (f.Colonne(ColMoyenneAnnuelle) || f.Colonne(ColRappelMoyenneT1)) {
                    SerieNotes serie;
                    CalculerMoyenneAnnuelleEleveService(numero, 0, l.Classe, &serie, brute, l.MoyenneAnnuelle);
                    if (serie.Nombre() > 0)
                        l.RappelT1 = serie.Notes[0].Note;
                    if (serie.Nombre() > 1)
                        l.RappelT2 = serie.Notes[1].Note;
                }
                // Needs the pupil's average and the group's, both computed by now.
                if (l.ModeEvolution != 0)
                    l.Evolution = EvolutionEleveService(numero, l.Classe, l.Moyenne, f.MoyenneGroupe, l.AfficheEvolution,
                                                        l.ModeEvolution);
                // The two counts take no service number and read the current one, which the
                // averages may have moved. The same holds for ServiceFacultatif below.
                TableService::AllerA(numero);
                l.NombreNotes = CompterDevoirsServiceCritere1(true, true);
                l.NombreDevoirs = CompterDevoirsServiceCritere7(true, true, nullptr, l.Classe);
                TableService::AllerA(numero);
                l.MoyenneEntreParentheses = ServiceFacultatif() != 0;
                l.Modifiable = ensembles.ModifiableSurLaFiche(numero, eleve);
                f.Lignes.push_back(std::move(l));
            }
    }
    // Lines were made service by service; the sort brings those of one pupil together, the subject
    // ahead of its sub-subjects.
    std::sort(f.Lignes.begin(), f.Lignes.end(), [](const TLigneAppreciationsService &a, const TLigneAppreciationsService &b) {
        return PlaceDeLigne(a) < PlaceDeLigne(b);
    });
    if (demande.ChargerTextes)
        ChargerTextesAppreciations(f);
    return f;
}

void ChargerTextesAppreciations(TFicheAppreciationsService &f)
{
    if (!TableAppreciation::Existe() || !TableService::Existe())
        return;
    TableService::GardePosition services;
    TableAppreciation::GardePosition appreciations;
    for (TLigneAppreciationsService &l : f.Lignes) {
        // Lets the function be called again without repeating the searches. The flag is set even
        // when no text was found.
        if (l.TextesCharges)
            continue;
        // Kinds of appreciation are numbered from 1 and the texts of a line from 0, so k = 0 looks
        // for kind 1.
        for (uint32_t k = 0; k < f.GenresTextes && k < NombreColonnesAppreciation; ++k)
            if (ChercherAppreciation(l.Service, l.Eleve, static_cast<int32_t>(k + 1), l.Classe, f.Demande.Periode))
                l.Textes[k] = TexteAppreciation(TableAppreciation::Courant());
        l.TextesCharges = true;
    }
}

std::string NomEleveLigne(const TLigneAppreciationsService &ligne)
{
    TableEleve::GardePosition garde;
    return TableEleve::AllerA(ligne.Eleve) ? EleveNomAuFormat(FormatEleveNomPrenom) : std::string();
}

std::string NomClasseLigne(const TLigneAppreciationsService &ligne)
{
    TableClasse::GardePosition garde;
    return ligne.Classe != 0 && TableClasse::AllerA(ligne.Classe) ? NomClasse() : std::string();
}

std::string LibelleSousMatiereLigne(const TLigneAppreciationsService &ligne)
{
    if (ligne.ServiceMatiere != ServiceDeSousMatiere)
        return std::string();
    TableService::GardePosition garde;
    return TableService::AllerA(ligne.Service) ? LibelleMatiereService() : std::string();
}

std::string TexteNombresLigne(const TLigneAppreciationsService &ligne)
{
    // Nothing is shown when there is no homework; 2 out of 3 gives "2/3".
    if (ligne.NombreDevoirs == 0)
        return std::string();
    return std::to_string(ligne.NombreNotes) + "/" + std::to_string(ligne.NombreDevoirs);
}

std::string TexteMoyenneLigne(const TLigneAppreciationsService &ligne)
{
    const std::string texte = NoteEnTexte(ligne.Moyenne, true, true);
    // Brackets mark an average of an optional service that is above 0 and at most 10: 8 and 10 get
    // them, 12 and 0 do not.
    if (ligne.MoyenneEntreParentheses && EstNoteValide(ligne.Moyenne) && SigneNote(ligne.Moyenne) > 0 &&
        ligne.Moyenne <= LimiteParentheses)
        return "(" + texte + ")";
    return texte;
}

std::string TexteAppreciationLigne(const TFicheAppreciationsService &fiche, const TLigneAppreciationsService &ligne,
                                   uint32_t k)
{
    if (k >= NombreColonnesAppreciation)
        return std::string();
    const std::string &texte = ligne.Textes[k];
    // Three conditions hide a text: the line is masked, the user is a teacher, and the sheet's
    // service is not his. Otherwise it is returned with its line breaks made uniform.
    if (!(ligne.Masque && fiche.Demande.Utilisateur > DernierUtilisateurNonProfesseur &&
          fiche.Professeur != fiche.Demande.Utilisateur))
        return LignesCRLF(texte);
    // Hidden: a star for each character, a line break one.
    std::string joint;
    joint.reserve(texte.size());
    for (size_t i = 0; i < texte.size(); ++i) {
        // Skips the first half of a CR LF pair so that the pair gives one star: "ab", a line break
        // and "c" give four.
        if (texte[i] == '\r' && i + 1 < texte.size() && texte[i + 1] == '\n')
            continue;
        joint += '*';
    }
    return joint;
}

uint32_t TOrdreLignesFiche::RangEleve(uint32_t eleve)
{
    // The index is walked at the first request only and the ranks are kept, so one object should
    // serve a whole sheet. An unknown pupil gets 0 and sorts ahead of the others.
    if (!rangsEleves_)
        rangsEleves_ = RangsIndex<TableEleve>(TableEleve::IndexNomPrenomNaissance);
    const auto r = rangsEleves_->find(eleve);
    return r != rangsEleves_->end() ? r->second : 0;
}

uint32_t TOrdreLignesFiche::RangSousMatiere(const EnregistrementService &service)
{
    // A service that is not of a sub-subject gets 0, which places it before the pupil's
    // sub-subject lines, whose known ranks start at 1.
    if (service.ServiceMatiere != ServiceDeSousMatiere)
        return 0;
    if (!rangsSousMatieres_)
        rangsSousMatieres_ = RangsIndex<TableSousMatiere>(TableSousMatiere::IndexMatiereLibelle);
    const auto r = rangsSousMatieres_->find(service.Matiere);
    return r != rangsSousMatieres_->end() ? r->second : 0;
}

// Gives the place a line would have without loading the sheet: it fills only the fields
// PlaceDeLigne reads. For a service not found, the kind and the sub-subject rank keep their
// defaults.
PlaceLigneFiche TOrdreLignesFiche::Place(uint32_t eleve, uint32_t service)
{
    TLigneAppreciationsService l;
    l.Eleve = eleve;
    l.Service = service;
    l.RangEleve = RangEleve(eleve);
    TableService::GardePosition garde;
    if (TableService::AllerA(service)) {
        l.ServiceMatiere = TableService::Courant().ServiceMatiere;
        l.RangSousMatiere = RangSousMatiere(TableService::Courant());
    }
    return PlaceDeLigne(l);
}
