// The demo school base: a small but realistic base made deterministically
// with the program's own table code in local mode (the way a main server
// would hold it) and written with the base writer, for the simulated main
// server, the end-to-end tests and the benchmarks.
//
// It holds what the table units built so far can hold: the establishment
// and the school year in the parameters, the nine periods, the levels, the
// absence and lateness reasons, the letter templates, the report-card
// layouts, the reference tables, the holidays of the year, the previous
// establishments, the subjects with their families and correspondences,
// the teachers with their web accounts and the classes with their
// principal teachers, the pupils with their parents (some with web
// accounts), groups and memberships over the year, the services with
// their assessments and marks, the orientation entries, the published news
// and questionnaires and the parents'-site parameters. Each table unit
// that arrives adds its rows here (absences, timetable, menus); tables
// without a unit yet stay empty.
#pragma once

#include "base/ToutesTables.h"
#include "foundation/Calendrier.h"
#include "foundation/Octets.h"
#include "foundation/TableInd.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct OptionsBaseDemo {
    std::string Nom = "Coll\xE8ge des Tilleuls";
    // The day on which the base is made: its school year, and the time of
    // its last save.
    TDateTime Date = EncoderDate(2025, 10, 15) + 0.5;
    // Pupils to enrol, with their parents, classes and groups (classes are
    // added beyond the sixteen of the school for about 25 pupils a class).
    uint32_t Eleves = 60;
    // Seed of every random choice (scrambled blocks included).
    uint64_t Graine = 1;
};

// What a reader of the base should find.
struct ResumeBaseDemo {
    std::array<uint32_t, NombreLignesRegistre> Enregistrements{}; // by registry place
    uint32_t Total = 0;
};

// Makes the demo base in base 0: the table units of every folder take their
// places, the parameters are reset, every table is created afresh and
// registered, and the rows are created locally (whatever link is set).
ResumeBaseDemo ConstruireBaseDemo(const OptionsBaseDemo &options);
// The areas of the demo base, each in its own file, called by
// ConstruireBaseDemo in this order (each after the tables it refers to).
// News in two categories (made when the base has none), questionnaires of
// every kind with their answer lists, their texts, and the answers of the
// first pupil when there are pupils (tools/DemoBaseActualites.cpp).
void AjouterActualitesDemo();
// The parameters of the parents' site: published tabs, the five levels of
// news texts with their colours, the absence data shown.
void AjouterParametresSiteParentDemo();
// What the information pages show beside the news, around the base's date
// (tools/DemoBaseInformations.cpp): the news items that the news left
// unaddressed go to every class; the web events of the agenda (the whole
// school, the first year, some classes, the first group, the teachers who
// log in, one not published), the meals of the base's week and the next
// one where there are none, the meal days (Monday, Tuesday, Thursday,
// Friday) and the SMS option of the parents' accounts.
void AjouterInformationsDemo(TDateTime date);
// The first term's appreciations of each pupil (each service followed,
// with a sign, and the general one), stock comments and their families
// (shared and of the first teachers), orientation comments of the pupils
// of the last year (tools/DemoBaseAppreciations.cpp).
void AjouterAppreciationsDemo();
// The report cards (tools/DemoBaseBulletins.cpp), after the appreciations:
// the report-card appreciations of the first term, the sub-subjects shown,
// the layouts' switches and a layout for the classes by semesters or year.
void AjouterBulletinsDemo();
// What the demo teachers typed on the web in the first term: the advice
// column of the report card of their class services' pupils, the council's
// attendance text of the classes they lead
// (tools/DemoBaseAppreciationsSaisies.cpp).
void AjouterAppreciationsSaisiesDemo();

namespace demo {

// Inserts a record under the next identifier of its table, as the main
// server holds it; answers its record number (0 when the table refuses it).
template <class T, class Remplir> uint32_t Ajouter(Remplir remplir)
{
    if (!T::Existe())
        return 0;
    typename T::Enregistrement e;
    T::Vider(e);
    remplir(e);
    e.Identifiant = T::Nombre() + 1;
    T::Courant() = e;
    return InsererEnregistrement(T::Table()).Reussi ? T::Numero() : 0;
}

// The record numbers of the table's records that `garder` keeps, in physical order.
template <class T, class Garder> std::vector<uint32_t> Numeros(Garder garder)
{
    std::vector<uint32_t> numeros;
    T::Parcourir([&] {
        if (garder(T::Courant()))
            numeros.push_back(T::Numero());
        return false;
    });
    return numeros;
}

template <size_t N> void Texte(char (&champ)[N], std::string_view texte) { EcrireChaineCourte(champ, N - 1, texte); }

} // namespace demo

// The records of the tables of base 0 as they stand.
ResumeBaseDemo ResumerBase();
// The demo base as the main server sends it: the name, then the stream.
// Made under the options' clock and seed, so the same options give the
// same bytes.
std::string FluxBaseDemo(const OptionsBaseDemo &options, ResumeBaseDemo *resume = nullptr);

// The reference tables (tools/DemoBaseReferences.cpp). The first call puts
// the rows that need no class, subject or subject family (civilities and
// regimes, countries and places, enumerations, situations and
// correspondences, exams and tracks, teacher profiles, agents), before the
// teachers that point to profiles and civilities; the second, made once
// classes, subjects and subject families exist, the MEF and the rows that
// point to those (MEF relations, exam subjects, coefficient sets,
// simulations, coefficients).
void AjouterCivilitesRegimesDemo();
void AjouterLieuxDemo();
void AjouterEnumerationsDemo();
void AjouterExamensDemo();
void AjouterProfilsDemo();
void AjouterAgentsDemo();
void AjouterReferencesDemo();
void AjouterRelationsReferencesDemo();

// The holidays of the demo school year (first day, last day, label).
struct VacancesDemo {
    int MoisDebut, JourDebut, MoisFin, JourFin;
    const char *Libelle;
};
inline constexpr VacancesDemo Vacances[] = {
    {10, 18, 11, 2, "Vacances de la Toussaint"},
    {12, 20, 1, 4, "Vacances de No\xEBl"},
    {2, 7, 2, 22, "Vacances d'hiver"},
    {4, 4, 4, 19, "Vacances de printemps"},
};
// The establishment written in the parameters.
inline constexpr const char *VilleDemo = "Saint-\xC9tienne";

// The school (tools/DemoBaseEcole.cpp), in this order: the establishments
// pupils come from, the subjects, the teachers, the classes.
void AjouterEtablissementsDemo();
void AjouterMatieresDemo();
void AjouterProfesseursDemo();
void AjouterClassesDemo();

// The pupils (tools/DemoBaseEleves.cpp): first the classes that the number
// of pupils needs (about 25 a class, added on each level), called after
// the classes; then, once the reference rows that pupils point to exist,
// the pupils with their parents records, groups and memberships over the year.
void AjouterClassesElevesDemo(uint32_t eleves);
void AjouterElevesDemo(uint32_t eleves);

// Teaching and marks (tools/DemoBaseNotes.cpp), once pupils are in their
// classes and groups: the services of every class and subject and of the
// language groups, written and oral sub-services in the first class, three
// assessments a service and period with the marks of most pupils (special
// codes, some missing) and a few bonuses; then, once the orientation
// tables are filled, the orientation wishes and opinions of the last-year
// pupils.
void AjouterServicesNotesDemo();
void AjouterOrientationsDemo();
// The orientation calendars of some classes, placed in each phase around
// the year's last day, and the text of the last year's level
// (tools/DemoBaseOrientations.cpp).
void AjouterCalendriersOrientationDemo();
// What the grade entry pages show besides (tools/DemoBaseSaisieNotes.cpp),
// after the services: the free period "Devoir commun" (its page number is
// not its record number) with an assessment of 4A's French and its marks,
// and a homonym, in 6A from September, of the pupil who comes into 6A in
// January.
void AjouterSaisieNotesDemo();

// Pupil life (tools/DemoBaseSuivi.cpp), after the pupils: the
// orientation tables and their relations, follow-up actions, events,
// lateness and follow-ups, one pupil's file, communications; then a month
// of canteen menus after the base's date. The pictures of the news
// categories of the base (small JPEG files of our own, by category
// identifier), which the main server keeps outside the base.
void AjouterSuiviDemo(TDateTime date);
void AjouterMenusDemo(TDateTime date);
std::map<uint32_t, std::string> ImagesCategoriesDemo();

// Pupil life (tools/DemoBaseVieScolaire.cpp), once the pupils are there:
// the timetable, absence sequences, SMS templates, telephones and SMS,
// absences, an exemption, punishments and sanctions.
void AjouterVieScolaireDemo();
// The published school-life files (tools/DemoBaseDossiers.cpp), once
// punishments, absences and follow-up actions are there.
void AjouterDossiersDemo();
// What the parents' absences page shows (tools/DemoBaseAbsences.cpp), after
// pupil life: absences across months and holidays, a lateness and an
// absence in one morning, missed meals.
void AjouterAbsencesPageDemo();

// The demo families whose parents can log in on the web (the first
// parents records of the base, their children its first pupils); a parent
// without a first name is absent.
struct CompteParentDemo {
    const char *Prenom = nullptr, *Login = nullptr, *MotDePasse = nullptr;
};
struct EnfantDemo {
    const char *Prenom = nullptr;
    bool Fille = false;
};
struct FamilleDemo {
    const char *Nom;
    CompteParentDemo Mere, Pere;
    EnfantDemo Enfants[3];
};
inline constexpr FamilleDemo FamillesDemo[] = {
    {"Dupont", {"Marie", "MDUPONT", "marie2025"}, {"Jean", "JDUPONT", "jean2025"}, {{"L\xE9" "a", true}, {"Hugo"}}},
    {"Nguyen", {"Linh", "LNGUYEN", "linh2025"}, {}, {{"Th\xE9o"}}},
    {"Benali", {"Samira", "SBENALI", "samira2025"}, {"Karim", "KBENALI", "karim2025"},
     {{"Yasmine", true}, {"Rayan"}, {"In\xE8s", true}}},
};

// The demo teachers who can log in on the web (login as stored, in capitals).
struct CompteProfesseurDemo {
    const char *Nom, *Prenom, *Login, *MotDePasse;
};
inline constexpr CompteProfesseurDemo ComptesProfesseursDemo[] = {
    {"Martin", "Sophie", "SMARTIN", "sophie2025"},
    {"Lef\xE8vre", "Julien", "JLEFEVRE", "julien2025"},
    {"Dubois", "Claire", "CDUBOIS", "claire2025"},
    {"Moreau", "Karim", "KMOREAU", "karim2025"},
    // The mathematics teacher of the first level: a second teacher of 6A
    // with an account, beside its French teacher and its principal teacher.
    {"Bernard", "Isabelle", "IBERNARD", "isabelle2025"},
};

// The national numbers of the demo teachers, by which the SOAP page
// service names them (tools/DemoBaseServiceWeb.cpp, after the teachers).
struct NumenDemo {
    const char *Login, *Numen;
};
inline constexpr NumenDemo NumensDemo[] = {
    {"SMARTIN", "90D0000001SM"},
    {"JLEFEVRE", "90D0000002JL"},
    {"CDUBOIS", "90D0000003CD"},
    {"KMOREAU", "90D0000004KM"},
};
void AjouterNumensDemo();
