// The teachers' menu pages on the demo school: the data each kind carries,
// read back by the menu's own scripts, for the demo teachers; the menu
// leaves the period context of the averages as it found it; what the
// builders mend (the classes and groups a principal teacher is offered, a
// principal service that is not the teacher's, the last day of an open
// span); names that hold the separators of the lists; the selection
// messages and the wait page of the detail pages.
#include "pages/KelHttpComposeVarlixMenus.h"

#include "base/KelPeriode.h"
#include "base/KelRelationPeriodeService.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/kit/EncodeursPage.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "pages/AideTestsEnsembles.h"
#include "pages/AideTestsPages.h"
#include "pages/EnsemblesAutorises.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"
#include "tables/KelSousMatiere.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace aide_ensembles;
using aide_pages::Contient;

struct MenusDemo : EnsemblesDemo {
    // The menu page of a kind for a teacher, as the program answers it to
    // his identified session, and that page run as a browser runs it.
    struct Menu {
        std::string Page;
        aide_pages::PageExecutee Execution;
        std::string Donnees;
    };
    Menu ComposerMenu(uint8_t genre, const char *login, const char *motDePasse)
    {
        aide_sessions::SessionOuverte s;
        EXPECT_EQ(base.Connecter(EspaceWebProfesseurs, login, motDePasse, aide_sessions::Client(), s),
                  IdentificationAcceptee);
        EnregistrerPagesWeb();
        Menu m;
        m.Page = aide_pages::RepondreCadre(
            aide_pages::ContextePage(EspaceWebProfesseurs, genre, s.Identifie.Personne, s.Numero));
        // As VerifierPageSure does, the page run once.
        aide_pages::VerifierScriptsPage(m.Page);
        EXPECT_FALSE(Contient(m.Page, "<img src=x"));
        m.Execution = aide_pages::ExecuterPage(m.Page, s.CleSession);
        EXPECT_EQ(m.Execution.Code, 0) << m.Execution.Erreur << m.Execution.Sortie;
        if (!m.Execution.Donnees.empty())
            m.Donnees = m.Execution.Donnees.front();
        return m;
    }
};

// The fields of a data text cut by a separator.
std::vector<std::string> Couper(const std::string &texte, const std::string &separateur)
{
    std::vector<std::string> champs;
    size_t debut = 0;
    for (size_t p; (p = texte.find(separateur, debut)) != std::string::npos; debut = p + separateur.size())
        champs.push_back(texte.substr(debut, p - debut));
    champs.push_back(texte.substr(debut));
    return champs;
}

TEST_F(MenusDemo, EachMenuCarriesTheListsOfItsKindAndRunsInTheBrowser)
{
    const std::string nom = "Martin";
    // What each menu shows first: a class or group of hers (she teaches
    // French in 3A to 4D and the group ESP2 3A-B, and leads 6A).
    const struct {
        uint8_t Genre;
        const char *Prefixe;
        const char *Corps;
        const char *Montre;
    } menus[] = {
        {PageVarlixSaisieClasse, "varlixsaisieclasse^%1^%0^%0^%", "PageSaisieNoteClasse", "4A"},
        {PageVarlixSaisieGroupe, "varlixsaisiegroupe^%1^%0^%0^%", "PageSaisieNoteGroupe", "ESP2 3A-B"},
        {PageVarlixReleve, "varlixreleve^%1^%0^%1^%", "PageReleve", "3D"},
        {PageVarlixOrientationSaisie, "varlixorientationsaisie^%0^%0^%1^%", "PageReleve", "3A"},
        {PageVarlixSaisieAppreciationClasse, "varlixsaisieappreciationclasse^%1^%0^%0^%", "PageSaisieAppreciationClasse",
         "6A"},
        {PageVarlixSaisieAppreciationGroupe, "varlixsaisieappreciationgroupe^%1^%0^%0^%", "PageSaisieAppreciationGroupe",
         "ESP2 3A-B"},
        {PageVarlixSaisieAppreciationPiedPage, "varlixsaisieappreciationpiedpage^%1^%0^%0^%",
         "PageSaisieAppreciationClasse", "6A"},
        {PageVarlixBulletin, "varlixbulletin^%0^%1^%1^%", "PageBulletin", "3A"},
    };
    for (const auto &m : menus) {
        SCOPED_TRACE(NomPage(m.Genre));
        const Menu menu = ComposerMenu(m.Genre, "SMARTIN", "sophie2025");
        EXPECT_TRUE(Contient(menu.Page, std::string("<body class=\"BodySansBordure ") + m.Corps + "\"")) << menu.Page;
        ASSERT_EQ(menu.Execution.Code, 0) << menu.Execution.Sortie;
        ASSERT_FALSE(menu.Donnees.empty()) << menu.Execution.Sortie;
        EXPECT_TRUE(menu.Donnees.starts_with(m.Prefixe)) << menu.Donnees;
        const std::vector<std::string> champs = Couper(menu.Donnees, "^%");
        ASSERT_EQ(champs.size(), 9u) << menu.Donnees;
        // The menu opens on the first term, open in every class.
        EXPECT_EQ(champs[4], "1@\xA3" + nom);
        // The lists, as the data gives them and as the menu shows them.
        EXPECT_EQ(champs[5].substr(0, 3), TEnsemblesAutorises::MenuDeGroupes(m.Genre) ? "0@\xA3" : "1@\xA3");
        EXPECT_EQ(champs[6].substr(0, 3), m.Genre == PageVarlixReleve ? "1@\xA3" : "0@\xA3");
        if (m.Genre == PageVarlixOrientationSaisie) {
            EXPECT_EQ(champs[6], "0@\xA3");
        }
        EXPECT_TRUE(Contient(menu.Execution.Texte, m.Montre)) << menu.Execution.Texte;
        EXPECT_TRUE(Contient(menu.Execution.Texte, nom));
        // The menu hands the page key on before it may ask for a detail page.
        EXPECT_FALSE(menu.Execution.Cles.empty());
    }
}

TEST_F(MenusDemo, TwoTeachersSeeEachHisOwnSets)
{
    const Menu martinMenu = ComposerMenu(PageVarlixSaisieClasse, "SMARTIN", "sophie2025");
    const Menu lefevreMenu = ComposerMenu(PageVarlixSaisieClasse, "JLEFEVRE", "julien2025");
    auto classes = [](const std::string &donnees) { return Couper(donnees, "^%")[5]; };
    EXPECT_TRUE(Contient(classes(martinMenu.Donnees), "\xB5" "3A\xB5"));
    EXPECT_FALSE(Contient(classes(martinMenu.Donnees), "\xB5" "5A\xB5"));
    EXPECT_TRUE(Contient(classes(lefevreMenu.Donnees), "\xB5" "5A\xB5"));
    EXPECT_FALSE(Contient(classes(lefevreMenu.Donnees), "\xB5" "4A\xB5"));
    // Her services are hers; none of his.
    const std::vector<TLigneMenuService> lignes = ServicesMenuClasses(martin);
    EXPECT_TRUE(std::any_of(lignes.begin(), lignes.end(), [&](const TLigneMenuService &l) {
        return l.Service == francais3A && l.Propre && l.ClasseOuGroupe == c3A;
    }));
    EXPECT_FALSE(std::any_of(lignes.begin(), lignes.end(), [&](const TLigneMenuService &l) { return l.Service == francais5A; }));
}

// Opening a menu chooses its period on the side: the averages' period
// context of the program stays as it was.
TEST_F(MenusDemo, AMenuLeavesThePeriodContextAlone)
{
    GardeContextePeriode garde;
    PeriodeCourante = 5;
    GenrePeriodeCourante = 2;
    SystemePeriodesCourant = 2;
    BornesPeriodeCourante(FiltrePeriode);
    const BornesDePeriode avant = FiltrePeriode;
    const Menu menu = ComposerMenu(PageVarlixSaisieClasse, "SMARTIN", "sophie2025");
    EXPECT_EQ(PeriodeCourante, 5u);
    EXPECT_EQ(SystemePeriodesCourant, 2);
    EXPECT_EQ(FiltrePeriode.Periode, avant.Periode);
    EXPECT_EQ(FiltrePeriode.Debut, avant.Debut);
    // The menu opens on the first period not closed: trimester 1.
    EXPECT_EQ(PeriodeCouranteMenu(), 1u);
    Cloturer(1, c3A, true);
    EXPECT_EQ(PeriodeCouranteMenu(), 1u) << "open for other trimester classes";
}

TEST_F(MenusDemo, WhatTheBuildersMend)
{
    // A principal teacher is offered the class she leads on the class
    // appreciations (its services are in her list) and the groups of the
    // class's other teachers on the group grades.
    const std::vector<TClasseMenu> classes17 = TEnsemblesAutorises(martin).Classes(PageVarlixSaisieAppreciationClasse);
    EXPECT_TRUE(std::any_of(classes17.begin(), classes17.end(), [&](const TClasseMenu &c) { return c.Classe == c6A; }));
    const std::vector<TClasseMenu> classes13 = TEnsemblesAutorises(martin).Classes(PageVarlixSaisieClasse);
    EXPECT_FALSE(std::any_of(classes13.begin(), classes13.end(), [&](const TClasseMenu &c) { return c.Classe == c6A; }));
    std::set<uint32_t> groupesDe6A;
    ParcourirServicesDeLaClasseNumero(
        c6A,
        [&] {
            if (TableService::Courant().Groupe != 0 && TableService::Courant().Professeur != martin)
                groupesDe6A.insert(TableService::Courant().Groupe);
            return false;
        },
        true);
    ASSERT_FALSE(groupesDe6A.empty());
    for (uint8_t genre : {PageVarlixSaisieGroupe, PageVarlixSaisieAppreciationGroupe}) {
        TEnsemblesAutorises e(martin);
        for (uint32_t groupe : groupesDe6A)
            EXPECT_TRUE(e.ClasseOuGroupeAutorise(genre, groupe)) << NomPage(genre) << " " << groupe;
    }

    // A sub-subject service of his under a colleague's principal service:
    // his line is his own, the principal's is not.
    ASSERT_TRUE(TableService::AllerA(francais3A));
    const uint32_t pere = TableService::Courant().Identifiant;
    ASSERT_TRUE(CreerSousMatiere(TableService::Courant().Matiere, "Lecture") ||
                ChercherSousMatiere(TableService::Courant().Matiere, "Lecture"));
    const uint32_t lecture = TableSousMatiere::Numero();
    const uint32_t sousService = demo::Ajouter<TableService>([&](EnregistrementService &s) {
        s.ServiceMatiere = ServiceDeSousMatiere;
        s.Matiere = lecture;
        s.Professeur = lefevre;
        s.Classe = c3A;
        s.Pere = pere;
    });
    ASSERT_NE(sousService, 0u);
    const std::vector<TLigneMenuService> lignes = ServicesMenuClasses(lefevre);
    const auto ligne = [&](uint32_t service) {
        return std::find_if(lignes.begin(), lignes.end(), [&](const TLigneMenuService &l) { return l.Service == service; });
    };
    ASSERT_NE(ligne(sousService), lignes.end());
    EXPECT_TRUE(ligne(sousService)->Propre);
    EXPECT_EQ(ligne(sousService)->Principal, francais3A);
    ASSERT_NE(ligne(francais3A), lignes.end());
    EXPECT_FALSE(ligne(francais3A)->Propre) << "the principal service is Martin's";

    // A span with no end counts up to the last day of the year.
    const uint32_t eleve = EleveDe(c3A);
    bool ouvert = false;
    TableRelationClasseEleve::Parcourir([&] {
        EnregistrementRelationClasseEleve &r = TableRelationClasseEleve::Courant();
        if (r.Eleve != eleve)
            return false;
        r.Fin = FinOuverte;
        ouvert = ModifierEnregistrement(TableRelationClasseEleve::Table()).Reussi;
        return true;
    });
    ASSERT_TRUE(ouvert);
    const std::vector<TEleveMenu> eleves = ListeElevesProfesseur(martin);
    const auto e = std::find_if(eleves.begin(), eleves.end(),
                                [&](const TEleveMenu &m) { return m.Eleve == eleve && m.Classe == c3A; });
    ASSERT_NE(e, eleves.end());
    EXPECT_EQ(e->Periodes, (std::array<bool, NombrePeriodesEleveMenu>{true, true, true, false, false, false}));
}

// Names holding the separators of the lists stay one field each, stripped.
TEST_F(MenusDemo, NamesHoldingTheListSeparatorsStayOneField)
{
    ASSERT_TRUE(TableClasse::AllerA(c3A));
    demo::Texte(TableClasse::Courant().Nom, "3A\xB5?#?*@\xA3^%<b>");
    ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
    ASSERT_TRUE(TableProfesseur::AllerA(martin));
    const std::string nomAvant = LireChaineCourte(TableProfesseur::Courant().Nom, sizeof TableProfesseur::Courant().Nom - 1);
    demo::Texte(TableProfesseur::Courant().Nom, "Mar\xB5tin^%");
    ASSERT_TRUE(ModifierEnregistrement(TableProfesseur::Table()).Reussi);
    const std::string donnees = DonneesMenuVarlix(martin, PageVarlixSaisieClasse);
    const std::vector<std::string> champs = Couper(donnees, "^%");
    ASSERT_EQ(champs.size(), 9u) << donnees;
    EXPECT_EQ(champs[4], std::to_string(PeriodeCouranteMenu()) + "@\xA3Martin");
    for (const std::string &item : Couper(Couper(champs[5], "@\xA3")[1], "?#?"))
        EXPECT_EQ(Couper(item, "\xB5").size(), 3u) << item;
    EXPECT_TRUE(Contient(champs[5], "\xB5" "3A<b>\xB5")) << champs[5];
    for (const std::string &item : Couper(Couper(champs[7], "@\xA3")[1], "?#?"))
        EXPECT_GE(Couper(item, "\xB5").size(), 10u) << item;
    (void)nomAvant;
}

TEST_F(MenusDemo, TheMessagesOfTheDetailPagesAndTheirWaitPage)
{
    const struct {
        uint8_t Genre;
        uint32_t Premier;
        int32_t Second;
        const char *Message; // nullptr: no message
    } cas[] = {
        {PageVarlixSaisieClasse, 0, 5, "S\xE9lectionnez une classe"},
        {PageVarlixSaisieGroupe, 0, 0, "S\xE9lectionnez un groupe"},
        {PageVarlixSaisieAppreciationGroupe, 0, 0, "S\xE9lectionnez un groupe"},
        {PageVarlixSaisieClasse, 3, 0, "S\xE9lectionnez un service"},
        {PageVarlixReleve, 3, 0, "S\xE9lectionnez un \xE9l\xE8ve"},
        {PageVarlixBulletin, 3, -1, "Aucun \xE9l\xE8ve disponible pour cette p\xE9riode"},
        {PageVarlixSaisieAppreciationPiedPage, 3, 0, "S\xE9lectionnez une appr\xE9" "ciation"},
        {PageVarlixSaisieAppreciationPiedPage, 3, -1, "Aucune appr\xE9" "ciation disponible pour cette p\xE9riode"},
        {PageVarlixSaisieAppreciationClasse, 3, -1, "Aucun service disponible pour cette p\xE9riode"},
        {PageVarlixSaisieClasse, 3, 7, nullptr},
    };
    for (const auto &c : cas) {
        TContextePage contexte = aide_pages::ContextePage(EspaceWebProfesseurs, c.Genre, martin, 0);
        TResultatPage page;
        ASSERT_EQ(ComposerMessageSelection(contexte, c.Genre, c.Premier, c.Second, page), c.Message != nullptr);
        if (c.Message != nullptr) {
            EXPECT_TRUE(Contient(page.Texte.Texte(), c.Message)) << page.Texte.Texte();
            EXPECT_TRUE(Contient(page.Texte.Texte(), "top.ongletvarlix.MasquerMenus ()"));
            EXPECT_TRUE(Contient(page.Texte.Texte(), CouleurFondPage(c.Genre)));
        }
    }
    // While a grade entry of the service waits: the wait page, which asks
    // for the detail page again.
    TBufferRequetesVarento file;
    TContextePage contexte = aide_pages::ContextePage(EspaceWebProfesseurs, PageVarlixSaisieClasse, martin, 0);
    contexte.File = &file;
    TResultatPage page;
    EXPECT_FALSE(ComposerPageAttenteSaisie(contexte, PageVarlixSaisieClasse, francais3A, page));
    ASSERT_EQ(file.AjouterSaisieNotes(francais3A, 1, "", "", "", "", "", "", martin), RequeteAjoutee);
    ASSERT_TRUE(ComposerPageAttenteSaisie(contexte, PageVarlixSaisieClasse, francais3A, page));
    EXPECT_TRUE(Contient(page.Texte.Texte(), html("Temps estim\xE9 : "))) << page.Texte.Texte();
    EXPECT_TRUE(Contient(page.Texte.Texte(), "top.ongletvarlix.Menu_AffichePageDetail ()"));
    EXPECT_FALSE(ComposerPageAttenteSaisie(contexte, PageVarlixSaisieClasse, maths3A, page));
    EXPECT_FALSE(ComposerPageAttenteSaisie(contexte, PageVarlixReleve, francais3A, page));
}

} // namespace
namespace {

// The lists as the menus' format writes them, for the demo teacher Sophie
// Martin: the period lists (fixed labels, the year's three labels joined by
// "*", the free periods in label order), the texts and flags of a group by
// its grading kind, the active flags of a service line's periods, the
// flags of her pupils as principal teacher, the footer list of 6A.
TEST_F(MenusDemo, TheListsAsTheFormatWritesThem)
{
    const auto champ = [&](uint8_t genre, size_t n) { return Couper(DonneesMenuVarlix(martin, genre), "^%")[n]; };
    const std::string fixes = "1\xB5" "2\xB5" "1er trimestre?#?2\xB5" "2\xB5" "2\xE8me trimestre?#?3\xB5" "2\xB5"
                              "3\xE8me trimestre?#?4\xB5" "2\xB5" "1er semestre?#?5\xB5" "2\xB5" "2\xE8me semestre?#?6\xB5"
                              "2\xB5" "Ann\xE9" "e";
    const std::string libres = "?#?7\xB5" "4\xB5" "Bac blanc?#?8\xB5" "4\xB5" "Brevet blanc?#?10\xB5" "4\xB5"
                               "Devoir commun?#?9\xB5" "4\xB5" "Hors p\xE9riode";
    EXPECT_EQ(champ(PageVarlixSaisieClasse, 6), "0@\xA3" + fixes + libres);
    EXPECT_EQ(champ(PageVarlixReleve, 6), "1@\xA3" "0\xB5" "0\xB5Tous les devoirs?#?0\xB5" "1\xB5"
                                           "Ann\xE9" "e (3 trimestres)*Ann\xE9" "e (2 semestres)*Ann\xE9" "e compl\xE8te?#?" +
                                               fixes + libres);
    EXPECT_EQ(champ(PageVarlixOrientationSaisie, 6), "0@\xA3");

    // Her group by its grading kind; "Multiple" tells the systems of the
    // school's classes: all three, then trimesters only.
    const std::string groupe = "0@\xA3" + std::to_string(groupeMartin) + "\xB5" "ESP2 3A-B\xB5";
    const struct {
        uint8_t Genre;
        const char *Texte;
    } genres[] = {{1, "Trimestrielle\xB5" "1*0*0"}, {2, "Semestrielle\xB5" "0*1*0"}, {3, "Annuelle\xB5" "0*0*1"},
                  {4, "Multiple\xB5" "1*1*1"},      {0, "Aucun\xB5" "1*1*1"}};
    for (const auto &g : genres) {
        ASSERT_TRUE(TableGroupe::AllerA(groupeMartin));
        TableGroupe::Courant().GenreNotation = g.Genre;
        ASSERT_TRUE(ModifierEnregistrement(TableGroupe::Table()).Reussi);
        EXPECT_TRUE(champ(PageVarlixSaisieGroupe, 5).starts_with(groupe + g.Texte + "?#?")) << static_cast<int>(g.Genre);
    }
    for (const char *nom : {"4D", "3D"}) {
        ASSERT_TRUE(TableClasse::AllerA(ClasseNommee(nom)));
        TableClasse::Courant().SystemePeriodes = PeriodeTrimestre;
        ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
    }
    ASSERT_TRUE(TableGroupe::AllerA(groupeMartin));
    TableGroupe::Courant().GenreNotation = GenreNotationMixte;
    ASSERT_TRUE(ModifierEnregistrement(TableGroupe::Table()).Reussi);
    EXPECT_TRUE(champ(PageVarlixSaisieGroupe, 5).starts_with(groupe + "Multiple\xB5" "1*0*0?#?"));

    // French in 3A: its line, then the active flag of each period of the
    // service, the second term made inactive.
    ASSERT_TRUE(ChercherRelationPeriodeService(2, francais3A));
    TableRelationPeriodeService::Courant().Active = 0;
    ASSERT_TRUE(ModifierEnregistrement(TableRelationPeriodeService::Table()).Reussi);
    const std::string ligne = "?#?" + std::to_string(francais3A) + "\xB5" + std::to_string(francais3A) + "\xB5" +
                              std::to_string(francais3A) + "\xB5" + std::to_string(c3A) + "\xB5" "Fran\xE7" "ais\xB5\xB5" "3A\xB5\xB5"
                              "Martin\xB5" "1\xB5" "1\xB5" "0\xB5" "1\xB5" "1\xB5" "1\xB5" "1\xB5" "1\xB5" "1\xB5" "1\xB5" "1?#?";
    EXPECT_TRUE(Contient(champ(PageVarlixSaisieClasse, 7), ligne)) << champ(PageVarlixSaisieClasse, 7);

    // Her pupils as principal teacher of 6A (without right 8): Léa the
    // whole year, Rayan from 5 January (terms 2 and 3); a class on
    // trimesters has no semester or year flag.
    DonnerProfil(martin, profilSans8);
    const std::string eleves = champ(PageVarlixBulletin, 7);
    const std::string classe = std::to_string(c6A);
    EXPECT_TRUE(eleves.starts_with("0@\xA3" "Dupont L\xE9" "a\xB5" "1\xB5" + classe + "\xB5" "1\xB5" "1\xB5" "1\xB5" "0\xB5" "0\xB5" "0?#?"))
        << eleves;
    EXPECT_TRUE(Contient(eleves, "?#?Benali Rayan\xB5" "5\xB5" + classe + "\xB5" "0\xB5" "1\xB5" "1\xB5" "0\xB5" "0\xB5" "0?#?"))
        << eleves;

    // The footer list of 6A: its layout for each term and free period, then
    // the layout's slots in use under their group items.
    std::string triples;
    for (uint32_t periode : {1, 2, 3, 7, 8, 9, 10})
        triples += (triples.empty() ? "" : "?#?") + classe + "\xB5" + std::to_string(periode) + "\xB5" "1";
    EXPECT_EQ(champ(PageVarlixSaisieAppreciationPiedPage, 7),
              "2@\xA3" + triples + "@\xA3" "1\xB5" "Conseil de classe\xB5" "1\xB5" "0?#?1\xB5" "Assiduit\xE9\xB5" "0\xB5" "1?#?"
              "1\xB5" "Autonomie\xB5" "0\xB5" "2?#?1\xB5" "Appr\xE9" "ciation globale\xB5" "0\xB5" "3?#?1\xB5" "Vie scolaire\xB5" "3\xB5"
              "0?#?1\xB5" "Appr\xE9" "ciation du CPE\xB5" "0\xB5" "7");
}

} // namespace
