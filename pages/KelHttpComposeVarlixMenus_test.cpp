// The teachers' menu pages on the demo school: the data each kind carries,
// read back by the menu's own scripts, for the demo teachers; the menu
// leaves the period context of the averages as it found it; what the
// builders mend (the classes and groups a principal teacher is offered, a
// principal service that is not the teacher's, the last day of an open
// span); names that hold the separators of the lists; the selection
// messages and the wait page of the detail pages.
#include "pages/KelHttpComposeVarlixMenus.h"

#include "base/KelPeriode.h"
#include "http/BufferRequetesVarento.h"
#include "http/EncodeursPage.h"
#include "http/KelHttpConnexion.h"
#include "http/KelHttpCryptage.h"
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
    const struct {
        uint8_t Genre;
        const char *Prefixe;
        const char *Corps;
    } menus[] = {
        {PageVarlixSaisieClasse, "varlixsaisieclasse^%1^%0^%0^%", "PageSaisieNoteClasse"},
        {PageVarlixSaisieGroupe, "varlixsaisiegroupe^%1^%0^%0^%", "PageSaisieNoteGroupe"},
        {PageVarlixReleve, "varlixreleve^%1^%0^%1^%", "PageReleve"},
        {PageVarlixOrientationSaisie, "varlixorientationsaisie^%0^%0^%1^%", "PageReleve"},
        {PageVarlixSaisieAppreciationClasse, "varlixsaisieappreciationclasse^%1^%0^%0^%", "PageSaisieAppreciationClasse"},
        {PageVarlixSaisieAppreciationGroupe, "varlixsaisieappreciationgroupe^%1^%0^%0^%", "PageSaisieAppreciationGroupe"},
        {PageVarlixSaisieAppreciationPiedPage, "varlixsaisieappreciationpiedpage^%1^%0^%0^%",
         "PageSaisieAppreciationClasse"},
        {PageVarlixBulletin, "varlixbulletin^%0^%1^%1^%", "PageBulletin"},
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
        EXPECT_EQ(champs[4], std::to_string(PeriodeCouranteMenu()) + "@\xA3" + nom);
        // The lists, as the data gives them and as the menu shows them.
        EXPECT_EQ(champs[5].substr(0, 3), TEnsemblesAutorises::MenuDeGroupes(m.Genre) ? "0@\xA3" : "1@\xA3");
        EXPECT_EQ(champs[6].substr(0, 3), m.Genre == PageVarlixReleve ? "1@\xA3" : "0@\xA3");
        if (m.Genre == PageVarlixOrientationSaisie)
            EXPECT_EQ(champs[6], "0@\xA3");
        TEnsemblesAutorises ensembles(martin);
        for (const TClasseMenu &c : ensembles.Classes(m.Genre))
            EXPECT_TRUE(Contient(menu.Execution.Texte, c.Nom)) << c.Nom;
        for (const TGroupeMenu &g : ensembles.Groupes(m.Genre))
            EXPECT_TRUE(Contient(menu.Execution.Texte, g.Nom)) << g.Nom;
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
