// The demo's story as the README tells it, on the demo school of the size
// `make run` serves: the school's size, who teaches what in 6A and who
// leads it, what the demo teachers' menus offer there, Léa's teachers the
// same on her timetable as on her report card (her language group's
// included), the classes of the demo families' children with their dated
// changes, Hugo's and Théo's published files.
#include "base/KelClasse.h"
#include "base/KelMatiere.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelService.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/kit/EncodeursPage.h"
#include "http/sessions/KelHttpConnexion.h"
#include "pages/AideTestsPages.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpComposeVek.h"
#include "tables/KelCours.h"
#include "tables/KelDossier.h"
#include "tables/KelEleve.h"
#include "tables/KelElementDossier.h"
#include "tables/KelGroupe.h"
#include "tables/KelObjetDossier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace aide_pages;
using namespace aide_sessions;

// The school as the README tells it: the pupils `make run` enrols, about
// 25 a class, beyond the school's 16 classes; its 30 teachers.
constexpr uint32_t ElevesDeMakeRun = 600, ElevesParClasse = 25, ClassesDeLEcole = 16, ProfesseursDeLEcole = 30;

class HistoireDemo : public ::testing::Test {
protected:
    // One demo school for the suite: at this size it is what costs.
    static void SetUpTestSuite() { base_ = std::make_unique<BaseDemoSessions>(ElevesDeMakeRun); }
    static void TearDownTestSuite() { base_.reset(); }

    static std::string Nom(const char *champ, size_t taille) { return LireChaineCourte(champ, taille - 1); }
    static uint32_t Classe(const std::string &nom)
    {
        return PremierEnregistrement<TableClasse>(
            [&](const EnregistrementClasse &c) { return Nom(c.Nom, sizeof c.Nom) == nom; });
    }
    static std::string NomClasseNumero(uint32_t classe)
    {
        return TableClasse::AllerA(classe) ? Nom(TableClasse::Courant().Nom, sizeof TableClasse::Courant().Nom)
                                           : std::string();
    }
    // First name and name.
    static std::string Professeur(uint32_t professeur)
    {
        if (!TableProfesseur::AllerA(professeur))
            return std::string();
        const EnregistrementProfesseur &p = TableProfesseur::Courant();
        return Nom(p.Prenom, sizeof p.Prenom) + " " + Nom(p.Nom, sizeof p.Nom);
    }
    static std::string NomDeFamille(uint32_t professeur)
    {
        return TableProfesseur::AllerA(professeur)
                   ? Nom(TableProfesseur::Courant().Nom, sizeof TableProfesseur::Courant().Nom)
                   : std::string();
    }
    static std::string CodeMatiere(uint32_t matiere)
    {
        return TableMatiere::AllerA(matiere) ? Nom(TableMatiere::Courant().Code, sizeof TableMatiere::Courant().Code)
                                             : std::string();
    }
    // The teacher (record number) of the class's or group's service in the subject.
    static uint32_t ProfesseurDuService(uint32_t classe, uint32_t groupe, const std::string &matiere)
    {
        const uint32_t service = PremierEnregistrement<TableService>([&](const EnregistrementService &s) {
            return s.ServiceMatiere == ServiceDeMatiere && s.Classe == classe && s.Groupe == groupe &&
                   CodeMatiere(s.Matiere) == matiere;
        });
        return TableService::AllerA(service) ? TableService::Courant().Professeur : 0;
    }
    static uint32_t Eleve(const std::string &nom, const std::string &prenom)
    {
        return PremierEnregistrement<TableEleve>([&](const EnregistrementEleve &e) {
            return Nom(e.Nom, sizeof e.Nom) == nom && Nom(e.Prenoms, sizeof e.Prenoms) == prenom;
        });
    }
    static SessionOuverte Connecter(uint8_t espace, const char *login, const char *motDePasse)
    {
        SessionOuverte s;
        EXPECT_EQ(base_->Connecter(espace, login, motDePasse, Client(), s), IdentificationAcceptee) << login;
        return s;
    }

    static inline std::unique_ptr<BaseDemoSessions> base_;
};

TEST_F(HistoireDemo, TheSchoolAndItsClass6A)
{
    EXPECT_EQ(TableEleve::Nombre(), ElevesDeMakeRun);
    uint32_t professeurs = 0;
    TableProfesseur::Parcourir([&professeurs] {
        professeurs += TableProfesseur::Courant().Nom[0] != 0 ? 1 : 0;
        return false;
    });
    EXPECT_EQ(professeurs, ProfesseursDeLEcole);
    uint32_t classes = 0;
    ParcourirClassesNonArchivees([&classes] {
        ++classes;
        return false;
    });
    EXPECT_EQ(classes, std::max(ClassesDeLEcole, ElevesDeMakeRun / ElevesParClasse));

    // In 6A, Julien Lefèvre teaches French and Isabelle Bernard mathematics,
    // on the grade sheets (the services) as on the timetable; Sophie Martin
    // leads it.
    const uint32_t c6A = Classe("6A");
    ASSERT_NE(c6A, 0u);
    ASSERT_TRUE(TableClasse::AllerA(c6A));
    EXPECT_EQ(Professeur(TableClasse::Courant().ProfesseurPrincipal), "Sophie Martin");
    const std::map<std::string, std::string> attendus = {{"FRANC", "Julien Lef\xE8vre"},
                                                         {"MATHS", "Isabelle Bernard"}};
    std::map<std::string, std::set<std::string>> auCours;
    TableCours::Parcourir([&] {
        const EnregistrementCours &c = TableCours::Courant();
        if (c.Classe == c6A && c.Groupe == 0 && attendus.contains(CodeMatiere(c.Matiere)))
            auCours[CodeMatiere(c.Matiere)].insert(Professeur(c.Professeur));
        return false;
    });
    for (const auto &[matiere, professeur] : attendus) {
        SCOPED_TRACE(matiere);
        EXPECT_EQ(Professeur(ProfesseurDuService(c6A, 0, matiere)), professeur);
        EXPECT_EQ(auCours[matiere], std::set<std::string>{professeur});
    }
}

// Each demo teacher logs in with the README's login; the menus of the
// story's teachers offer 6A: Lefèvre's grade entry his French there,
// Bernard's appreciations her mathematics, and Martin, who leads it, its
// report-card footer and its pupils' report cards.
TEST_F(HistoireDemo, TheDemoTeachersMenusOffer6A)
{
    const uint32_t c6A = Classe("6A");
    const uint32_t lea = Eleve("Dupont", "L\xE9" "a");
    ASSERT_NE(c6A, 0u);
    std::map<std::string, uint32_t> professeurs;
    for (const CompteProfesseurDemo &compte : ComptesProfesseursDemo)
        professeurs[compte.Login] = Connecter(EspaceWebProfesseurs, compte.Login, compte.MotDePasse).Identifie.Personne;
    const auto offre6A = [&](const char *login, uint8_t genre) {
        TEnsemblesAutorises ensembles(professeurs[login]);
        const std::vector<TClasseMenu> &classes = ensembles.Classes(genre);
        return ensembles.PageAutorisee(genre) &&
               std::any_of(classes.begin(), classes.end(), [&](const TClasseMenu &c) { return c.Classe == c6A; });
    };
    const auto sonService = [&](const char *login, uint8_t genre, const char *matiere) {
        TEnsemblesAutorises ensembles(professeurs[login]);
        const std::vector<TLigneMenuService> &lignes = ensembles.Services(genre);
        return std::any_of(lignes.begin(), lignes.end(), [&](const TLigneMenuService &l) {
            return l.ClasseOuGroupe == c6A && l.Propre && l.Matiere == matiere;
        });
    };
    EXPECT_TRUE(offre6A("JLEFEVRE", PageVarlixSaisieClasse));
    EXPECT_TRUE(sonService("JLEFEVRE", PageVarlixSaisieClasse, "Fran\xE7" "ais"));
    EXPECT_TRUE(offre6A("IBERNARD", PageVarlixSaisieAppreciationClasse));
    EXPECT_TRUE(sonService("IBERNARD", PageVarlixSaisieAppreciationClasse, "Math\xE9matiques"));
    EXPECT_TRUE(offre6A("SMARTIN", PageVarlixSaisieAppreciationPiedPage));
    TEnsemblesAutorises martin(professeurs["SMARTIN"]);
    const std::vector<TEleveMenu> &eleves = martin.Eleves(PageVarlixBulletin);
    EXPECT_TRUE(std::any_of(eleves.begin(), eleves.end(),
                            [&](const TEleveMenu &e) { return e.Eleve == lea && e.Classe == c6A; }));
}

// Léa's week as her mother sees it: each lesson, her Spanish group's
// included, given by the teacher of its service, whose name her report
// card shows on that subject's row.
TEST_F(HistoireDemo, LeasTimetableAndReportCardNameTheSameTeachers)
{
    const SessionOuverte s = Connecter(EspaceWebParents, "MDUPONT", "marie2025");
    const uint32_t lea = Eleve("Dupont", "L\xE9" "a"), c6A = Classe("6A");
    ASSERT_NE(lea, 0u);
    ASSERT_TRUE(ChercherGroupeParNom("ESP2 6A-B"));
    const uint32_t espagnol = TableGroupe::Numero();
    ASSERT_TRUE(EleveNumeroDansGroupe(lea, espagnol, DebutAnneeScolaireBase(), FinAnneeScolaireBase()));
    EXPECT_EQ(Professeur(ProfesseurDuService(0, espagnol, "ESP2")), "Aur\xE9lie Lambert");

    // The week of the base's day; each lesson cell names its subject, then
    // its teacher.
    EnregistrerPagesWeb();
    TContextePage vek = ContextePage(EspaceWebParents, PageVek, IdentifiantEleveParNumero(lea), s.Numero);
    vek.Donnees = "0^%100^%7^%";
    vek.Fichiers = ComposeursPages().Detail[PageVek].Fichiers;
    const TResultatPage semaine = ComposerVekDetail(vek);
    ASSERT_EQ(semaine.Issue, IssuePage::Page) << semaine.Motif;
    const std::string grille = semaine.Texte.Texte();
    const std::regex cellule("<a href=\"#\" id=\"([0-9]+)\"[^>]*>[^<]*<BR>([^<]*)</a>");
    std::map<std::string, std::set<std::string>> professeursDe; // subject code -> teachers shown
    uint32_t cours = 0, coursEspagnol = 0;
    for (auto it = std::sregex_iterator(grille.begin(), grille.end(), cellule); it != std::sregex_iterator(); ++it) {
        ASSERT_TRUE(TableCours::AllerA(static_cast<uint32_t>(std::stoul((*it)[1].str()))));
        const EnregistrementCours c = TableCours::Courant();
        const std::string matiere = CodeMatiere(c.Matiere);
        ++cours;
        if (c.Groupe != 0) {
            EXPECT_EQ(c.Groupe, espagnol) << "her only group with lessons";
            ++coursEspagnol;
        } else {
            EXPECT_EQ(c.Classe, c6A);
        }
        const uint32_t professeur = ProfesseurDuService(c.Groupe != 0 ? 0 : c6A, c.Groupe, matiere);
        if (professeur == 0)
            continue; // a subject 6A has no service of: its principal teacher
        EXPECT_EQ(c.Professeur, professeur) << matiere;
        EXPECT_EQ((*it)[2].str(), html(NomDeFamille(professeur))) << matiere;
        professeursDe[matiere].insert(NomDeFamille(professeur));
    }
    EXPECT_EQ(cours, 28u + 3u) << "her class's week and her three hours of Spanish";
    EXPECT_EQ(coursEspagnol, 3u);
    EXPECT_EQ(professeursDe["ESP2"], std::set<std::string>{"Lambert"});
    EXPECT_EQ(professeursDe["FRANC"], std::set<std::string>{"Lef\xE8vre"});
    EXPECT_EQ(professeursDe["MATHS"], std::set<std::string>{"Bernard"});

    // Her first term's report card, once published: each row's subject,
    // then its teacher.
    for (uint32_t classe : TableClasse::Numeros()) {
        ASSERT_TRUE(TableClasse::AllerA(classe));
        for (TDateTime &date : TableClasse::Courant().DatesBulletins)
            date = base_->Horloge().Maintenant() - 1;
        ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
    }
    std::string motif;
    TContextePage bulletin = ContextePage(EspaceWebParents, PageBulletin, IdentifiantEleveParNumero(lea), s.Numero);
    bulletin.Donnees = "0*";
    const std::string page = RepondrePage(ComposeursPages().Detail[PageBulletin], bulletin, true, motif);
    ASSERT_EQ(motif, "");
    const PageExecutee affiche = ExecuterPage(page, s.CleSession);
    ASSERT_EQ(affiche.Code, 0) << affiche.Sortie;
    for (const char *ligne : {"Espagnol LV2Lambert", "Fran\xE7" "aisLef\xE8vre", "Math\xE9matiquesBernard"})
        EXPECT_TRUE(Contient(affiche.Texte, ligne)) << ligne << "\n" << affiche.Texte;
}

// The demo families' children in their classes of September, Rayan's move
// in January and Léa leaving the choir in February; Hugo's published
// behaviour file (his detention, an absence, the letter to his family) and
// Théo's health file with its text.
TEST_F(HistoireDemo, TheFamiliesChildrenAndTheirFiles)
{
    const TDateTime debut = DebutAnneeScolaireBase(), fin = FinAnneeScolaireBase();
    const int annee = AnneeDeDate(debut);
    const struct {
        const char *Nom, *Prenom, *Classe;
    } enfants[] = {
        {"Dupont", "L\xE9" "a", "6A"},    {"Dupont", "Hugo", "5A"},  {"Nguyen", "Th\xE9o", "4A"},
        {"Benali", "Yasmine", "3A"}, {"Benali", "Rayan", "6B"}, {"Benali", "In\xE8s", "5B"},
    };
    for (const auto &e : enfants) {
        SCOPED_TRACE(e.Prenom);
        const uint32_t eleve = Eleve(e.Nom, e.Prenom);
        ASSERT_NE(eleve, 0u);
        EXPECT_EQ(NomClasseNumero(ClasseDeLEleveNumeroAUneDate(eleve, debut)), e.Classe);
    }
    const uint32_t rayan = Eleve("Benali", "Rayan"), lea = Eleve("Dupont", "L\xE9" "a");
    EXPECT_EQ(NomClasseNumero(ClasseDeLEleveNumeroAUneDate(rayan, EncoderDate(annee + 1, 1, 4))), "6B");
    EXPECT_EQ(NomClasseNumero(ClasseDeLEleveNumeroAUneDate(rayan, EncoderDate(annee + 1, 1, 5))), "6A");
    ASSERT_TRUE(ChercherGroupeParNom("Chorale"));
    const uint32_t chorale = TableGroupe::Numero();
    const TDateTime fevrier = EncoderDate(annee + 1, 2, 1);
    EXPECT_TRUE(EleveNumeroDansGroupe(lea, chorale, fevrier - 1, fevrier - 1));
    EXPECT_FALSE(EleveNumeroDansGroupe(lea, chorale, fevrier, fin));

    const uint32_t hugo = Eleve("Dupont", "Hugo"), theo = Eleve("Nguyen", "Th\xE9o");
    std::map<uint32_t, std::vector<EnregistrementDossier>> dossiers;
    TableDossier::Parcourir([&] {
        if (TableDossier::Courant().Web != 0)
            dossiers[TableDossier::Courant().Eleve].push_back(TableDossier::Courant());
        return false;
    });
    ASSERT_EQ(dossiers[hugo].size(), 1u);
    EXPECT_EQ(dossiers[hugo][0].Genre, ObjetComportement);
    std::multiset<uint8_t> elements;
    TableElementDossier::Parcourir([&] {
        const EnregistrementElementDossier &e = TableElementDossier::Courant();
        if (e.Web != 0 && TableDossier::AllerA(e.Dossier) && TableDossier::Courant().Eleve == hugo)
            elements.insert(e.GenreElement);
        return false;
    });
    EXPECT_EQ(elements, (std::multiset<uint8_t>{ElementAbsence, ElementPunition, ElementCommunication}));
    ASSERT_EQ(dossiers[theo].size(), 1u);
    EXPECT_EQ(dossiers[theo][0].Genre, ObjetSante);
    EXPECT_FALSE(Nom(dossiers[theo][0].Texte, sizeof dossiers[theo][0].Texte).empty());
}

} // namespace
