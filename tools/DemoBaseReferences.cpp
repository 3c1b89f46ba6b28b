// The reference tables of the demo school: civilities and regimes,
// countries and places, enumerations, situations and correspondences,
// exams and tracks, MEF, teacher profiles, coefficients and agents. These
// tables have no commands in this program (the main server holds them), so
// their rows are put in the tables as the main server would hold them.
#include "tools/DemoBase.h"

#include "foundation/Octets.h"
#include "tables/KelAgent.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelCivilite.h"
#include "tables/KelCoefficientGeneral.h"
#include "tables/KelCorrespondance.h"
#include "tables/KelDepartement.h"
#include "tables/KelEnumeration.h"
#include "tables/KelExamenScolaire.h"
#include "tables/KelFiliere.h"
#include "tables/KelJeuCoefficient.h"
#include "tables/KelLieu.h"
#include "tables/KelMEF.h"
#include "tables/KelPays.h"
#include "tables/KelRegimeEleve.h"
#include "tables/KelRelationClasseMEF.h"
#include "tables/KelRelationClasseSimulation.h"
#include "tables/KelRelationExamenScolaireMetaMatiere.h"
#include "tables/KelRelationMatiereMEF.h"
#include "tables/KelSimulation.h"
#include "tables/KelSituation.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

using demo::Ajouter;
using demo::Texte;

// The record numbers of the table at a place (whichever unit holds it).
std::vector<uint32_t> NumerosDeLigne(uint32_t ligne)
{
    // A place without a table gives an empty list, so the loops of the callers simply add nothing.
    TableIndexee table = TableDeLigne(ligne);
    if (table == nullptr)
        return {};
    // The walk moves the table's cursor, so the caller's position is put aside and restored after
    // it. The two calls must stay paired on every way out between them.
    EmpilerPositionTable(table);
    std::vector<uint32_t> numeros = NumerosTableEntite(table, nullptr, 0, 0, nullptr, AllerAuPremier(table, 0));
    DepilerPositionTable(table);
    return numeros;
}

// Coefficients are fixed-point numbers in 256ths: 0x0100 is 1, 2 * UnPoint is 0x0200, and one and
// a half would be 0x0180.
constexpr ValeurNote UnPoint = 0x0100;

} // namespace

void AjouterCivilitesRegimesDemo()
{
    for (std::string_view libelle : {"Monsieur", "Madame", "Monsieur et Madame"})
        Ajouter<TableCivilite>([&](EnregistrementCivilite &c) { Texte(c.Libelle, libelle); });
    // The label is only text; the kind stored beside it is what tells the regimes apart in code.
    const std::pair<const char *, GenreRegimeEleve> regimes[] = {
        {"Externe", RegimeExterne}, {"Demi-pensionnaire", RegimeDemiPensionnaire}, {"Interne", RegimeInterne}};
    for (const auto &[libelle, genre] : regimes)
        Ajouter<TableRegimeEleve>([&](EnregistrementRegimeEleve &r) {
            Texte(r.Libelle, libelle);
            r.Genre = genre;
        });
}

// Countries and departments go in before the places, because a place stores their record numbers,
// which are known only once Ajouter has returned them.
void AjouterLieuxDemo()
{
    struct PaysDemo {
        const char *Code, *Nom, *Nationalite;
    };
    // The literal is cut after \xE7 because a hexadecimal escape takes in every hexadecimal digit
    // that follows: the "a" of "aise" would become part of it.
    const PaysDemo pays[] = {{"FRA", "France", "Fran\xE7" "aise"},   {"BEL", "Belgique", "Belge"},
                             {"ESP", "Espagne", "Espagnole"},         {"MAR", "Maroc", "Marocaine"},
                             {"PRT", "Portugal", "Portugaise"}};
    // Keeps the order of the list above, so that an index in a LieuDemo row leads to the right
    // record number. Inserting a country in the middle shifts the indexes used by the places.
    std::vector<uint32_t> numerosPays;
    for (const PaysDemo &p : pays)
        numerosPays.push_back(Ajouter<TablePays>([&](EnregistrementPays &e) {
            Texte(e.Code, p.Code);
            Texte(e.Nom, p.Nom);
            Texte(e.Nationalite, p.Nationalite);
        }));
    const std::pair<const char *, const char *> departements[] = {
        {"42", "Loire"}, {"43", "Haute-Loire"}, {"69", "Rh\xF4ne"}};
    std::vector<uint32_t> numerosDepartements;
    for (const auto &[code, nom] : departements)
        numerosDepartements.push_back(Ajouter<TableDepartement>([&](EnregistrementDepartement &d) {
            Texte(d.Code, code);
            Texte(d.Nom, nom);
        }));
    struct LieuDemo {
        const char *Libelle;
        int Departement, Pays; // indexes in the lists above, -1 for none
    };
    // For example, {"Le Puy-en-Velay", 1, 0} gets the numbers of Haute-Loire and France, and
    // {"Porto", -1, 4} no department and the number of Portugal.
    const LieuDemo lieux[] = {{VilleDemo, 0, 0},          {"Firminy", 0, 0},   {"Le Puy-en-Velay", 1, 0},
                              {"Lyon", 2, 0},             {"Bruxelles", -1, 1}, {"Casablanca", -1, 3},
                              {"Porto", -1, 4}};
    for (const LieuDemo &l : lieux)
        Ajouter<TableLieu>([&](EnregistrementLieu &e) {
            Texte(e.Libelle, l.Libelle);
            // The sign is tested before the cast, as -1 turned into a size_t would be a huge
            // index. A place without a department stores 0.
            e.Departement = l.Departement >= 0 ? numerosDepartements[static_cast<size_t>(l.Departement)] : 0;
            // The country index is used without a test, so each row has to name a country of the
            // list.
            e.Pays = numerosPays[static_cast<size_t>(l.Pays)];
        });
}

void AjouterEnumerationsDemo()
{
    // One table holds several lists, told apart by the kind: three rows for the pupils' status and
    // four of kind 1. As with the nationality above, the cut after \xE7 keeps the "a" out of the
    // escape.
    const std::pair<uint8_t, const char *> enumerations[] = {
        {GenreEnumerationStatutEleve, "Nouvel \xE9l\xE8ve"}, {GenreEnumerationStatutEleve, "Redoublant"},
        {GenreEnumerationStatutEleve, "Boursier"},           {1, "Cadre"},
        {1, "Employ\xE9"},                                    {1, "Artisan, commer\xE7" "ant"},
        {1, "Sans profession"},
    };
    for (const auto &[genre, libelle] : enumerations)
        Ajouter<TableEnumeration>([&](EnregistrementEnumeration &e) {
            e.Genre = genre;
            Texte(e.Libelle, libelle);
        });
    const std::pair<const char *, const char *> situations[] = {
        {"MARI", "Mari\xE9(e)"}, {"CELI", "C\xE9libataire"}, {"DIVO", "Divorc\xE9(e)"}, {"VEUF", "Veuf, veuve"}};
    for (const auto &[code, libelle] : situations)
        Ajouter<TableSituation>([&](EnregistrementSituation &s) {
            Texte(s.Code, code);
            Texte(s.Libelle, libelle);
        });
    struct CorrespondanceDemo {
        const char *Libelle1, *Libelle2;
        uint8_t Genre;
        int32_t Numero;
    };
    // The numbers run within a kind: 1 to 3 for the three rows of kind 1, then 1 again for the row
    // of kind 2.
    const CorrespondanceDemo correspondances[] = {
        {"ANGLAIS", "AGL1", 1, 1}, {"ESPAGNOL", "ESP2", 1, 2}, {"ALLEMAND", "ALL2", 1, 3}, {"LATIN", "LCALA", 2, 1}};
    for (const CorrespondanceDemo &c : correspondances)
        Ajouter<TableCorrespondance>([&](EnregistrementCorrespondance &e) {
            Texte(e.Libelle1, c.Libelle1);
            Texte(e.Libelle2, c.Libelle2);
            e.Genre = c.Genre;
            e.Numero = c.Numero;
        });
}

void AjouterExamensDemo()
{
    struct ExamenDemo {
        const char *Serie, *LibelleSerie, *Libelle, *Option;
    };
    // The order matters: AjouterRelationsReferencesDemo ties its tests to exam record 1, which is
    // the first row here when the table starts empty. A row put before it would take over those
    // tests.
    const ExamenDemo examens[] = {
        {"DNB-G", "S\xE9rie g\xE9n\xE9rale", "Dipl\xF4me national du brevet, s\xE9rie g\xE9n\xE9rale", ""},
        {"DNB-G", "S\xE9rie g\xE9n\xE9rale", "Dipl\xF4me national du brevet, s\xE9rie g\xE9n\xE9rale, latin", "Latin"},
        {"DNB-P", "S\xE9rie professionnelle", "Dipl\xF4me national du brevet, s\xE9rie professionnelle", ""},
    };
    for (const ExamenDemo &x : examens)
        Ajouter<TableExamenScolaire>([&](EnregistrementExamenScolaire &e) {
            Texte(e.Serie, x.Serie);
            Texte(e.LibelleSerie, x.LibelleSerie);
            Texte(e.Libelle, x.Libelle);
            Texte(e.LibelleOption, x.Option);
        });
    // In the second label \x65 is the letter "e" written as an escape. Typed plainly after \xE9 it
    // would be read as one more hexadecimal digit; the "n" that follows is not one and ends the
    // escape.
    const std::pair<GenreFiliere, const char *> filieres[] = {
        {FiliereCollege, "Enseignement g\xE9n\xE9ral"}, {FiliereCollege, "Section europ\xE9\x65nne"},
        {FiliereCollege, "SEGPA"}};
    for (const auto &[genre, libelle] : filieres)
        Ajouter<TableFiliere>([&](EnregistrementFiliere &f) {
            f.Genre = genre;
            Texte(f.Libelle, libelle);
        });
}

void AjouterProfilsDemo()
{
    // Record 1, the profile of every teacher by default, allows everything.
    Ajouter<TableAutorisationProfesseur>([](EnregistrementAutorisationProfesseur &p) {
        Texte(p.Libelle, "Tous les droits");
        // The three arrays are filled to their real ends, so this profile still grants everything
        // if one of them grows.
        std::fill(std::begin(p.DroitsGeneraux), std::end(p.DroitsGeneraux), 1);
        std::fill(std::begin(p.DroitsA), std::end(p.DroitsA), 1);
        std::fill(std::begin(p.DroitsB), std::end(p.DroitsB), 1);
    });
    // Added after the full profile, which has to keep record number 1. Only the rights granted are
    // written here; the other entries stay as Ajouter hands the record over.
    Ajouter<TableAutorisationProfesseur>([](EnregistrementAutorisationProfesseur &p) {
        Texte(p.Libelle, "Sans saisie des notes");
        p.DroitsGeneraux[0] = 1;
        p.DroitsA[0] = p.DroitsB[0] = 1;
        // Entry 8 is set in the second array alone, whereas entry 0 is set in both.
        p.DroitsB[8] = 1;
    });
    Ajouter<TableAutorisationProfesseur>([](EnregistrementAutorisationProfesseur &p) {
        Texte(p.Libelle, "Professeur principal");
        p.DroitsGeneraux[0] = 1;
        // Sets the same entries in both arrays. The highest index is 32, so each array needs at
        // least 33 entries.
        for (size_t n : {0, 2, 8, 31, 32})
            p.DroitsA[n] = p.DroitsB[n] = 1;
    });
}

void AjouterAgentsDemo()
{
    struct AgentDemo {
        const char *Code, *Nom;
        GenreAgent Genre;
        uint8_t Indicateur;
    };
    const AgentDemo agents[] = {
        {"PRV", "Mme Garnier", AgentChefEtablissement, 1}, {"CPE", "M. Lemoine", AgentConseillerEducation, 1},
        {"AS", "Mme Perrin", AgentAssistantSocial, 0},      {"SUR", "M. Roche", AgentSurveillant, 0},
        {"CD", "Conseil de discipline", AgentAutre, 0},
    };
    for (const AgentDemo &a : agents)
        Ajouter<TableAgent>([&](EnregistrementAgent &e) {
            Texte(e.Code, a.Code);
            Texte(e.Nom, a.Nom);
            e.Genre = a.Genre;
            e.Indicateur = a.Indicateur;
        });
}

// These tables need no class, subject or family: each step uses only record numbers it has
// obtained itself. What links them to the school is left to AjouterRelationsReferencesDemo.
void AjouterReferencesDemo()
{
    AjouterCivilitesRegimesDemo();
    AjouterLieuxDemo();
    AjouterEnumerationsDemo();
    AjouterExamensDemo();
    AjouterProfilsDemo();
    AjouterAgentsDemo();
}

// Has to run once the classes, subjects and subject families are in their tables, as it reads
// their numbers at the start. With those tables empty, it would still add the MEF, the coefficient
// set and the simulation, but none of the rows that join them to the school.
void AjouterRelationsReferencesDemo()
{
    const std::vector<uint32_t> classes = NumerosDeLigne(FichierClasse);
    const std::vector<uint32_t> matieres = NumerosDeLigne(FichierMatiere);
    const std::vector<uint32_t> familles = NumerosDeLigne(FichierMetaMatiere);

    // The MEF of the four lower-secondary years; each class in one of
    // them in turn, each subject in all of them.
    const std::pair<const char *, const char *> mef[] = {
        {"100100", "6EME"}, {"101100", "5EME"}, {"102100", "4EME"}, {"103100", "3EME"}};
    std::vector<uint32_t> numerosMEF;
    for (const auto &[code, libelle] : mef)
        numerosMEF.push_back(Ajouter<TableMEF>([&](EnregistrementMEF &e) {
            Texte(e.Code1, code);
            // The second code is the first five characters of the first: "103100" gives "10310".
            Texte(e.Code2, std::string_view(code).substr(0, 5));
            Texte(e.Libelle, libelle);
        }));
    for (size_t i = 0; i < classes.size(); ++i)
        Ajouter<TableRelationClasseMEF>([&](EnregistrementRelationClasseMEF &r) {
            r.Classe = classes[i];
            // The remainder hands out the four MEF in the order of the class records, without
            // looking at a class's level: classes 0, 4 and 8 of the list get "6EME", classes 1, 5
            // and 9 get "5EME".
            r.MEF = numerosMEF[i % numerosMEF.size()];
        });
    // Every pair is written, so each subject gets four rows, one per MEF.
    for (uint32_t matiere : matieres)
        for (uint32_t m : numerosMEF)
            Ajouter<TableRelationMatiereMEF>([&](EnregistrementRelationMatiereMEF &r) {
                r.Matiere = matiere;
                r.MEF = m;
            });

    // The written tests of the general series: the first subject families.
    uint32_t epreuve = 0;
    for (uint32_t famille : familles) {
        // The counter goes up before the test, so the sixth family ends the loop and at most five
        // tests are added; with fewer families there are fewer tests.
        if (++epreuve > 5)
            break;
        Ajouter<TableRelationExamenScolaireMetaMatiere>([&](EnregistrementRelationExamenScolaireMetaMatiere &r) {
            // Fixed number of the general series without an option, the first exam added by
            // AjouterExamensDemo.
            r.ExamenScolaire = 1;
            r.MetaMatiere = famille;
            r.NumeroEpreuve = epreuve;
            // The codes run from "101" to "105", in step with the test number.
            Texte(r.CodeEpreuve, std::to_string(100 + epreuve));
            // Tests 1 and 2 count double (0x0200), tests 3 to 5 once (0x0100).
            r.Coefficient = epreuve <= 2 ? 2 * UnPoint : UnPoint;
        });
    }

    // A coefficient set for the first class, a simulation for every class,
    // and the ordinary, set and simulation coefficients of every subject.
    const uint32_t premiereClasse = classes.empty() ? 0 : classes.front();
    const uint32_t jeu = Ajouter<TableJeuCoefficient>([&](EnregistrementJeuCoefficient &j) {
        j.Classe = premiereClasse;
        Texte(j.Libelle, "Bilangue");
    });
    const uint32_t simulation = Ajouter<TableSimulation>([](EnregistrementSimulation &s) { Texte(s.Libelle, "Brevet blanc"); });
    for (uint32_t classe : classes)
        Ajouter<TableRelationClasseSimulation>([&](EnregistrementRelationClasseSimulation &r) {
            r.Simulation = simulation;
            r.Classe = classe;
        });
    // Three sorts of rows share one table and differ by the fields they fill: subject and class
    // for the ordinary coefficient, the set as well for the second, subject and simulation for the
    // third. With 10 subjects and 16 classes that makes 160 + 10 + 10 = 180 rows.
    for (uint32_t matiere : matieres) {
        for (uint32_t classe : classes)
            Ajouter<TableCoefficientGeneral>([&](EnregistrementCoefficientGeneral &c) {
                c.Matiere = matiere;
                c.Classe = classe;
                c.Coefficient = UnPoint;
            });
        // The first class thus has two rows for a subject, 1 in the ordinary case and 2 under the
        // set. Only JeuCoefficient tells them apart, so a search by subject and class alone could
        // meet either.
        if (premiereClasse != 0)
            Ajouter<TableCoefficientGeneral>([&](EnregistrementCoefficientGeneral &c) {
                c.Matiere = matiere;
                c.Classe = premiereClasse;
                c.JeuCoefficient = jeu;
                c.Coefficient = 2 * UnPoint;
            });
        // One row per subject is enough, without a class: the classes are joined to the simulation
        // by the relation rows added above. The value 3 differs from the 1 and 2 of the other
        // sorts, which shows at once which row a page has used.
        Ajouter<TableCoefficientGeneral>([&](EnregistrementCoefficientGeneral &c) {
            c.Matiere = matiere;
            c.Simulation = simulation;
            c.Coefficient = 3 * UnPoint;
        });
    }
}
