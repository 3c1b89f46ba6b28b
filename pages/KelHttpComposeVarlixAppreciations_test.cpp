// The report-card appreciation entry pages (kinds 17 and 18) on the demo
// school: the page a teacher gets, read back and run as a browser runs it
// (names with quotes, backslashes and markup among them); the selections
// a page refuses by itself; every post checked whole before anything is
// queued, against the sheet the session was shown; a second validation
// while the first waits, queued too; the writer checking each record
// again, journalling the refused ones and applying the others; the trace
// of the entries.
#include "pages/KelHttpComposeVarlixAppreciations.h"

#include "foundation/Fichiers.h"
#include "foundation/Utilitaires.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "link/EtatConnexion.h"
#include "pages/AideTestsAppreciations.h"
#include "pages/AideTestsPages.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/FicheAppreciationsService.h"
#include "tables/KelGroupe.h"
#include "testing/Sanitiseurs.h"
#include "testing/UnParcours.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace aide_appreciations;
using aide_pages::Contient;

struct PageAppreciationsDemo : ::testing::Test {
    aide_sessions::BaseDemoSessions base{60};
    uint8_t modeAvant = ModeConnexion;
    aide_sessions::SessionOuverte s;
    TBufferRequetesVarento file;
    uint32_t martin = Professeur("Martin");
    uint32_t c3A = Classe("3A"), c3B = Classe("3B"), c5A = Classe("5A"), c6A = Classe("6A");
    uint32_t francais3A = ServiceDeClasse(martin, c3A), francais3B = ServiceDeClasse(martin, c3B);
    uint32_t maths3A = Service([this](const EnregistrementService &s) {
        return s.Classe == c3A && s.Groupe == 0 && s.Professeur != martin && s.ServiceMatiere == ServiceDeMatiere;
    });
    uint32_t colleguec5A = Service([this](const EnregistrementService &s) {
        return s.Classe == c5A && s.Groupe == 0 && s.ServiceMatiere == ServiceDeMatiere;
    });
    uint32_t groupeService = ServiceDeGroupe([this](const EnregistrementService &s) { return s.Professeur == martin; });
    uint32_t groupe = 0;
    std::vector<uint32_t> eleves3A, eleves3B;

    void SetUp() override
    {
        ModeConnexion = ModeConnexionModification;
        ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", aide_sessions::Client(), s),
                  IdentificationAcceptee);
        ASSERT_EQ(s.Identifie.Personne, martin);
        for (uint32_t n : {martin, c3A, c3B, c5A, c6A, francais3A, francais3B, maths3A, colleguec5A, groupeService})
            ASSERT_NE(n, 0u) << "the demo school changed";
        TableService::AllerA(groupeService);
        groupe = TableService::Courant().Groupe;
        eleves3A = ElevesDe(c3A, Trimestre1);
        eleves3B = ElevesDe(c3B, Trimestre1);
        ASSERT_GE(eleves3A.size(), 2u);
        EnregistrerPagesWeb();
    }
    void TearDown() override { ModeConnexion = modeAvant; }

    TContextePage Contexte(uint8_t genre, uint32_t action, std::string donnees)
    {
        TContextePage c = aide_pages::ContextePage(EspaceWebProfesseurs, genre, martin, s.Numero);
        c.Action = action;
        c.Donnees = std::move(donnees);
        c.File = &file;
        return c;
    }
    // The page the registered composer answers, as the dispatcher writes it.
    std::string Page(uint8_t genre, uint32_t action, const std::string &donnees, std::string &motif)
    {
        TContextePage c = Contexte(genre, action, donnees);
        return RepondrePage(ComposeursPages().Detail[genre], c, true, motif);
    }
    std::string Page(uint8_t genre, uint32_t action, const std::string &donnees)
    {
        std::string motif;
        return Page(genre, action, donnees, motif);
    }
    // The sheet of a service as her page shows it (what she posts is
    // checked against what it showed).
    void Montrer(uint8_t genre, uint32_t classeOuGroupe, uint32_t service)
    {
        ASSERT_TRUE(Contient(Page(genre, 0, Selection(classeOuGroupe, service, Trimestre1)),
                             "SaisieAppreciation_Initialisation"));
    }
    // Applies the head entry of the ring as the writer does; the refusals.
    RefusTraitement Appliquer()
    {
        TypeEnregistrementRequeteHttp r;
        EXPECT_TRUE(file.PrendreRequete(r));
        RefusTraitement refus;
        TraitementsRequetes().Appliquer(r, refus);
        file.TerminerRequete();
        return refus;
    }
};

TEST_F(PageAppreciationsDemo, TheTeacherGetsTheSheetOfHerServiceAndTheBrowserShowsIt)
{
    ASSERT_TRUE(Poser(francais3A, eleves3A[0], 2, c3A, Trimestre1, "Des efforts"));
    const std::string page = Page(PageVarlixSaisieAppreciationClasse, 0, Selection(c3A, francais3A, Trimestre1));
    ASSERT_TRUE(Contient(page, " <body class=\"BodyBordureSansHaut PageSaisieAppreciationClasse\">")) << page;
    for (const char *fichier : {"DiversScript_Liste", "ProfesseurScript_SaisieAppreciation_Affichage",
                                "ProfesseurScript_SaisieAppreciation_Structure", "ProfesseurScript_SaisieAppreciation_Autre"})
        EXPECT_TRUE(Contient(page, fichier)) << fichier;
    aide_pages::VerifierPageSure(page, s.CleSession);

    std::string donnees = DonneesScellees(page, "SaisieAppreciation_Initialisation", s.Numero);
    std::string groupeFlag, periode, service, moyennes, titres, lignes;
    for (std::string *item : {&groupeFlag, &periode, &service, &moyennes, &titres, &lignes})
        ExtraireChaine(donnees, SeparateurListe, *item);
    EXPECT_EQ(groupeFlag, "0");
    EXPECT_EQ(periode, "1");
    EXPECT_EQ(service, std::to_string(francais3A));
    EXPECT_EQ(Couper(moyennes, SeparateurEnregistrement).size(), 3u);
    EXPECT_EQ(Couper(titres, SeparateurEnregistrement),
              (std::vector<std::string>{"Appr\xE9" "ciation A Comportement", "Appr\xE9" "ciation B Progression",
                                        "Appr\xE9" "ciation C Conseils"}));
    const std::vector<std::string> enregistrements = Couper(lignes, SeparateurEnregistrement);
    ASSERT_EQ(enregistrements.size(), eleves3A.size());
    bool vu = false;
    for (const std::string &e : enregistrements) {
        const std::vector<std::string> champs = Couper(e, SeparateurChamp);
        ASSERT_EQ(champs.size(), 17u) << e;
        EXPECT_EQ(champs[1], std::to_string(francais3A));
        EXPECT_EQ(champs[2], std::to_string(c3A));
        EXPECT_EQ(champs[9], "1") << "modifiable";
        EXPECT_EQ(champs[10], "0") << "open";
        EXPECT_EQ(champs[12] == "Des efforts", champs[0] == std::to_string(eleves3A[0]));
        EXPECT_EQ(std::vector<std::string>(champs.end() - 3, champs.end()), (std::vector<std::string>{"1", "1", "1"}));
        vu = vu || champs[12] == "Des efforts";
    }
    EXPECT_TRUE(vu);
    // The page's own script shows the pupils and the stored text.
    const aide_pages::PageExecutee p = aide_pages::ExecuterPage(page, s.CleSession);
    ASSERT_EQ(p.Code, 0) << p.Sortie;
    EXPECT_TRUE(Contient(p.Texte, "Comportement")) << p.Texte;
    TableEleve::AllerA(eleves3A[0]);
    EXPECT_TRUE(Contient(p.Texte, EleveNomAuFormat(FormatEleveNomPrenom))) << p.Texte;
}

// The group page of her group, whose pupils include a name with a
// backslash, and the class page of the class of that pupil.
TEST_F(PageAppreciationsDemo, NamesWithQuotesBackslashesAndMarkupReachThePageAsText)
{
    for (const auto &[genre, selection] :
         {std::pair{PageVarlixSaisieAppreciationGroupe, Selection(groupe, groupeService, Trimestre1)},
          std::pair{PageVarlixSaisieAppreciationClasse, Selection(c3B, francais3B, Trimestre1)}}) {
        const std::string page = Page(genre, 0, selection);
        SCOPED_TRACE(page);
        aide_pages::VerifierPageSure(page, s.CleSession);
        const aide_pages::PageExecutee p = aide_pages::ExecuterPage(page, s.CleSession);
        EXPECT_TRUE(Contient(p.Texte, "D\\Souza")) << p.Texte;
        EXPECT_EQ(genre == PageVarlixSaisieAppreciationGroupe, Contient(p.Texte, "3A"));
    }
}

// What the page itself refuses or answers with its message, whatever
// check ran before it: a colleague's service is never composed, so that
// his texts cannot be read.
TEST_F(PageAppreciationsDemo, ThePageComposesOnlyAServiceOfTheTeachersMenu)
{
    // A group service of hers with no class part: nobody to show.
    const uint32_t groupeVide = demo::Ajouter<TableGroupe>([](EnregistrementGroupe &g) { demo::Texte(g.Nom, "Vide"); });
    const uint32_t serviceVide = demo::Ajouter<TableService>([&](EnregistrementService &e) {
        TableService::AllerA(groupeService);
        e = TableService::Courant();
        e.Groupe = groupeVide;
    });
    ASSERT_NE(serviceVide, 0u);
    const std::string erreur = Traduire("EcnPrincipalServeurHttpErreurDonnees");
    const struct {
        const char *Quoi;
        uint8_t Genre;
        std::string Donnees, Montre, Motif;
    } cas[] = {
        {"nothing chosen", PageVarlixSaisieAppreciationClasse, Selection(0, 0, Trimestre1), "S\xE9lectionnez une classe", ""},
        {"no service chosen", PageVarlixSaisieAppreciationGroupe, Selection(groupe, 0, Trimestre1),
         "S\xE9lectionnez un service", ""},
        {"none for the period", PageVarlixSaisieAppreciationClasse, Selection(c3A, -1, Trimestre1),
         "Aucun service disponible pour cette p\xE9riode", ""},
        {"a colleague's service in a class she teaches", PageVarlixSaisieAppreciationClasse,
         Selection(c3A, maths3A, Trimestre1), erreur, "hors des lignes"},
        {"a colleague's service elsewhere", PageVarlixSaisieAppreciationClasse, Selection(c5A, colleguec5A, Trimestre1),
         erreur, "hors des lignes"},
        {"her service under another class", PageVarlixSaisieAppreciationClasse, Selection(c3B, francais3A, Trimestre1),
         erreur, "hors des lignes"},
        {"her group's service on the class page", PageVarlixSaisieAppreciationClasse,
         Selection(groupe, groupeService, Trimestre1), erreur, "hors des lignes"},
        {"a period the list does not offer", PageVarlixSaisieAppreciationClasse, Selection(c3A, francais3A, 9999), erreur,
         "p\xE9riode"},
        {"not a selection", PageVarlixSaisieAppreciationClasse, "<b>^%", erreur, "illisible"},
        {"a group service without pupils", PageVarlixSaisieAppreciationGroupe,
         Selection(groupeVide, serviceVide, Trimestre1), "Aucun \xE9l\xE8ve pour ce service", ""},
    };
    for (const auto &c : cas) {
        std::string motif;
        const std::string page = Page(c.Genre, 0, c.Donnees, motif);
        SCOPED_TRACE(c.Quoi);
        EXPECT_TRUE(Contient(page, c.Montre)) << page;
        EXPECT_FALSE(Contient(page, "SaisieAppreciation_Initialisation"));
        EXPECT_TRUE(Contient(motif, c.Motif)) << motif;
        aide_pages::VerifierPageSure(page, s.CleSession);
    }
}

// Every post is read whole and checked against her allowed sets before
// anything is queued: one record that does not read or names anything
// else refuses the whole entry with the data-error page, or, when it is
// her text that cannot be kept, with its reason in words she reads.
TEST_F(PageAppreciationsDemo, APostIsCheckedWholeBeforeItIsQueued)
{
    const uint32_t e0 = eleves3A[0], e1 = eleves3A[1];
    const std::string bien = "Bien", long256(256, 'x');
    const struct Cas {
        const char *Quoi;
        std::string Donnees;
        const char *Motif; // empty: queued
        std::function<void(bool)> Preparer;
        const char *Message = nullptr; // what the page says instead of the data-error text
    } cas[] = {
        {"her records, one of them emptied", SaisieBulletin(Trimestre1, francais3A, {{e0, francais3A, c3A, 1, bien},
                                                                                   {e1, francais3A, c3A, 3, ""}}),
         "", nullptr},
        {"a text of 255 characters", SaisieBulletin(Trimestre1, francais3A, {{e0, francais3A, c3A, 1, long256.substr(1)}}),
         "", nullptr},
        {"a record filed under class 0", SaisieBulletin(Trimestre1, francais3A, {{e0, francais3A, 0, 1, bien}}), "classe 0",
         nullptr},
        {"a record filed under another class", SaisieBulletin(Trimestre1, francais3A, {{e0, francais3A, c5A, 1, bien}}),
         "classe", nullptr},
        {"a colleague's service", SaisieBulletin(Trimestre1, colleguec5A, {{e0, colleguec5A, c5A, 1, bien}}), "service",
         nullptr},
        {"a colleague's record slipped into her page",
         SaisieBulletin(Trimestre1, francais3A, {{e0, francais3A, c3A, 1, bien}, {e1, maths3A, c3A, 1, bien}}), "service",
         nullptr},
        {"a pupil who does not follow the service", SaisieBulletin(Trimestre1, francais3A, {{eleves3B[0], francais3A, c3A, 1, bien}}),
         "ne suit pas", nullptr},
        {"kind 0", SaisieBulletin(Trimestre1, francais3A, {{e0, francais3A, c3A, 0, bien}}), "genre", nullptr},
        {"kind 4", SaisieBulletin(Trimestre1, francais3A, {{e0, francais3A, c3A, 4, bien}}), "genre", nullptr},
        {"a record twice", SaisieBulletin(Trimestre1, francais3A, {{e0, francais3A, c3A, 1, bien}, {e0, francais3A, c3A, 1, "x"}}),
         "en double", nullptr,
         "ne suivent pas les lignes de la page"},
        {"a text longer than the appreciations keep", SaisieBulletin(Trimestre1, francais3A, {{e0, francais3A, c3A, 1, long256}}),
         "trop longue", nullptr,
         " compte 256 caract\xE8res, plus que les 255 qu'une appr\xE9" "ciation peut garder"},
        {"a period closed for the class", SaisieBulletin(Trimestre1, francais3A, {{e0, francais3A, c3A, 1, bien}}), "ferm",
         [this](bool avant) { Cloturer(Trimestre1, c3A, avant); }},
        {"a column the layout does not use", SaisieBulletin(Trimestre1, francais3A, {{e0, francais3A, c3A, 3, bien}}),
         "colonne 3", [this](bool avant) { UtiliserColonne(BulletinRelationPeriodeClasseDeClasse(c3A, Trimestre1), 2, !avant); }},
        {"a base not open to web entries", SaisieBulletin(Trimestre1, francais3A, {{e0, francais3A, c3A, 1, bien}}),
         "base ferm", [](bool avant) { ModeConnexion = avant ? 0 : ModeConnexionModification; }},
        {"a period the list does not offer", SaisieBulletin(9999, francais3A, {{e0, francais3A, c3A, 1, bien}}), "p\xE9riode",
         nullptr},
        {"a record that does not read after a good one",
         std::to_string(Trimestre1) + "^%" + std::to_string(francais3A) + "^%" +
             Enregistrements({{e0, francais3A, c3A, 1, bien}}) + "@\xA3x\xA7|1^%",
         "illisible", nullptr, "\xAB @\xA3 \xBB"},
        {"no record", std::to_string(Trimestre1) + "^%" + std::to_string(francais3A) + "^%^%", "aucune", nullptr},
        {"nothing", "", "illisible", nullptr},
    };
    Montrer(PageVarlixSaisieAppreciationClasse, c3A, francais3A);
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Quoi);
        if (c.Preparer)
            c.Preparer(true);
        const uint32_t avant = file.NombreRequetes();
        std::string motif;
        const std::string page = Page(PageVarlixSaisieAppreciationClasse, 1, c.Donnees, motif);
        if (c.Preparer)
            c.Preparer(false);
        if (c.Motif[0] == '\0') {
            EXPECT_TRUE(Contient(page, TexteEtatFileRequetes(RequeteAjoutee))) << page << motif;
            ASSERT_EQ(file.NombreRequetes(), avant + 1);
            TypeEnregistrementRequeteHttp r;
            ASSERT_TRUE(file.PrendreRequete(r));
            EXPECT_EQ(r.SousGenre, RequeteAppreciationBulletin);
            EXPECT_EQ(r.N3, martin);
            EXPECT_EQ(r.N4, francais3A);
            EXPECT_EQ(r.N6, Trimestre1);
            file.TerminerRequete();
        } else {
            EXPECT_TRUE(Contient(page, c.Message != nullptr ? TexteHtml(c.Message).Texte()
                                                            : Traduire("EcnPrincipalServeurHttpErreurDonnees")))
                << page;
            EXPECT_TRUE(Contient(motif, c.Motif)) << motif;
            EXPECT_EQ(file.NombreRequetes(), avant) << "nothing queued";
        }
    }
    // A sheet her session was not shown: the page changed, never the
    // replica in its place.
    std::string motif;
    const std::string page = Page(PageVarlixSaisieAppreciationClasse, 1,
                                  SaisieBulletin(Trimestre1, francais3B, {{eleves3B[0], francais3B, c3B, 1, bien}}), motif);
    EXPECT_TRUE(Contient(page, "La page a chang&eacute; depuis son affichage")) << page;
    EXPECT_TRUE(Contient(motif, "La page a chang")) << motif;
    EXPECT_EQ(file.NombreRequetes(), 0u);
}

// A second validation of the service while the first waits (in another
// window, on a page composed before the first was applied) is queued too,
// and both land, each with what it changed; the page itself waits while
// an entry of its service does.
TEST_F(PageAppreciationsDemo, ASecondValidationWhileTheFirstWaitsIsQueuedToo)
{
    Montrer(PageVarlixSaisieAppreciationClasse, c3A, francais3A);
    const uint32_t a = eleves3A[0], b = eleves3A[1];
    for (const auto &[eleve, texte] : {std::pair{a, "Premier"}, std::pair{b, "Second"}}) {
        const std::string page =
            Page(PageVarlixSaisieAppreciationClasse, 1, SaisieBulletin(Trimestre1, francais3A, {{eleve, francais3A, c3A, 1, texte}}));
        EXPECT_TRUE(Contient(page, TexteEtatFileRequetes(RequeteAjoutee))) << page;
    }
    EXPECT_EQ(file.NombreRequetes(), 2u);
    const std::string attente = Page(PageVarlixSaisieAppreciationClasse, 0, Selection(c3A, francais3A, Trimestre1));
    EXPECT_TRUE(Contient(attente, "Temps estim&eacute;")) << attente;
    EXPECT_FALSE(Contient(attente, "SaisieAppreciation_Initialisation"));
    // Another service is not held up.
    EXPECT_TRUE(Contient(Page(PageVarlixSaisieAppreciationClasse, 0, Selection(c3B, francais3B, Trimestre1)),
                         "SaisieAppreciation_Initialisation"));
    EXPECT_TRUE(Appliquer().empty());
    EXPECT_TRUE(Appliquer().empty());
    EXPECT_EQ(Stockee(francais3A, a, 1, c3A, Trimestre1), "Premier");
    EXPECT_EQ(Stockee(francais3A, b, 1, c3A, Trimestre1), "Second");
    EXPECT_TRUE(Contient(Page(PageVarlixSaisieAppreciationClasse, 0, Selection(c3A, francais3A, Trimestre1)),
                         "SaisieAppreciation_Initialisation"));
}

// The writer checks each record again against the base as it is then: a
// record refused now (the period closed meanwhile for one of the group's
// classes) is one journal line, the others are applied; the class is the
// class part's, never the posted one.
TEST_F(PageAppreciationsDemo, TheWriterChecksEachRecordAgainAndAppliesTheOthers)
{
    // The lines of the group's sheet.
    std::vector<Appreciation> enregistrements;
    for (const TLigneAppreciationsService &l : LignesFiche(martin, groupeService, ModePageGroupe, groupe))
        enregistrements.push_back({l.Eleve, l.Service, l.Classe, 2, "Groupe " + std::to_string(l.Eleve)});
    ASSERT_GE(enregistrements.size(), 2u);
    const auto dans = [&](uint32_t classe) {
        return std::any_of(enregistrements.begin(), enregistrements.end(),
                           [classe](const Appreciation &a) { return a.Classe == classe; });
    };
    ASSERT_TRUE(dans(c3A) && dans(c3B)) << "a group over two classes";
    Montrer(PageVarlixSaisieAppreciationGroupe, groupe, groupeService);
    const std::string page =
        Page(PageVarlixSaisieAppreciationGroupe, 1, SaisieBulletin(Trimestre1, groupeService, enregistrements));
    ASSERT_TRUE(Contient(page, TexteEtatFileRequetes(RequeteAjoutee))) << page;
    std::vector<std::string> avant;
    for (const Appreciation &a : enregistrements)
        avant.push_back(Stockee(a.Service, a.Eleve, 2, a.Classe, Trimestre1));
    Cloturer(Trimestre1, c3B, true);
    const RefusTraitement refus = Appliquer();
    Cloturer(Trimestre1, c3B, false);
    size_t refusees = 0;
    for (size_t i = 0; i < enregistrements.size(); ++i) {
        const Appreciation &a = enregistrements[i];
        SCOPED_TRACE(a.Eleve);
        if (a.Classe == c3B) {
            ++refusees;
            EXPECT_EQ(Stockee(a.Service, a.Eleve, 2, a.Classe, Trimestre1), avant[i]) << "unchanged";
        } else {
            EXPECT_EQ(Stockee(a.Service, a.Eleve, 2, a.Classe, Trimestre1), a.Texte);
        }
    }
    ASSERT_GT(refusees, 0u);
    ASSERT_EQ(refus.size(), refusees) << "one journal line per refused record";
    for (const std::string &r : refus)
        EXPECT_TRUE(Contient(r, "ferm")) << r;

    // Changed, emptied (deleted) and left as it is.
    const Appreciation &a = enregistrements.front(), &b = enregistrements.back();
    Montrer(PageVarlixSaisieAppreciationGroupe, groupe, groupeService);
    ASSERT_TRUE(Contient(Page(PageVarlixSaisieAppreciationGroupe, 1,
                              SaisieBulletin(Trimestre1, groupeService,
                                             {{a.Eleve, a.Service, a.Classe, 2, "Chang\xE9"}, {b.Eleve, b.Service, b.Classe, 2, ""}})),
                         TexteEtatFileRequetes(RequeteAjoutee)));
    EXPECT_TRUE(Appliquer().empty());
    EXPECT_EQ(Stockee(a.Service, a.Eleve, 2, a.Classe, Trimestre1), "Chang\xE9");
    EXPECT_EQ(Stockee(b.Service, b.Eleve, 2, b.Classe, Trimestre1), "(none)");

    // The base no longer open to web entries when the entry is applied:
    // one journal line, nothing applied.
    Montrer(PageVarlixSaisieAppreciationGroupe, groupe, groupeService);
    ASSERT_TRUE(Contient(Page(PageVarlixSaisieAppreciationGroupe, 1,
                              SaisieBulletin(Trimestre1, groupeService, {{a.Eleve, a.Service, a.Classe, 2, "Ferm\xE9"}})),
                         TexteEtatFileRequetes(RequeteAjoutee)));
    ModeConnexion = 0;
    const RefusTraitement ferme = Appliquer();
    ModeConnexion = ModeConnexionModification;
    ASSERT_EQ(ferme.size(), 1u);
    EXPECT_TRUE(Contient(ferme.front(), "base ferm")) << ferme.front();
    EXPECT_EQ(Stockee(a.Service, a.Eleve, 2, a.Classe, Trimestre1), "Chang\xE9");
}

// With "ConserverFichierSaisie" on, each applied entry is traced with its
// values escaped as HTML text; off, nothing is written.
TEST_F(PageAppreciationsDemo, TheTraceOfTheEntriesHoldsTheirTextsEscaped)
{
    const std::string dossier = RepertoireApplication() + "journaux/debug/";
    const std::string fichier = dossier + "saisiedesappreciations2025-10-15.htm";
    const std::string saisie =
        SaisieBulletin(Trimestre1, francais3A, {{eleves3A[0], francais3A, c3A, 1, "<script>alert(1)</script> & co"}});
    for (bool conserver : {false, true}) {
        ParametresServeurHTTP().EcrireBooleen("ConserverFichierSaisie", conserver);
        Montrer(PageVarlixSaisieAppreciationClasse, c3A, francais3A);
        ASSERT_TRUE(Contient(Page(PageVarlixSaisieAppreciationClasse, 1, saisie), TexteEtatFileRequetes(RequeteAjoutee)));
        EXPECT_TRUE(Appliquer().empty());
        std::string texte;
        EXPECT_EQ(LireFichier(fichier, texte), conserver) << fichier;
        if (!conserver)
            continue;
        EXPECT_TRUE(Contient(texte, "<BR><--- 12h0mn ")) << texte;
        EXPECT_TRUE(Contient(texte, std::to_string(martin) + "]-[1]-[")) << texte;
        EXPECT_TRUE(Contient(texte, "&lt;script&gt;alert(1)&lt;/script&gt; &amp; co")) << texte;
        EXPECT_FALSE(Contient(texte, "<script>")) << texte;
        EXPECT_TRUE(Contient(texte, "<hr width=\"1000\">\r\n")) << texte;
    }
    ParametresServeurHTTP().EcrireBooleen("ConserverFichierSaisie", false);
}

// Records as long as a whole post are read in time linear in the post.
TEST(LectureAppreciationsBulletin, LongRecordsAreReadInOneScan)
{
    std::string texte;
    size_t records = 0;
    for (; texte.size() < TailleMaxCorpsPostParDefaut; ++records)
        texte += "7\xA7|12\xA7|3\xA7|1\xA7|Bien.@\xA3";
    texte.resize(texte.size() - 2);
    std::vector<TAppreciationBulletinSaisie> appreciations;
    std::string motif;
    const auto debut = std::chrono::steady_clock::now();
    ASSERT_TRUE(LireAppreciationsBulletin(texte, appreciations, motif)) << motif;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
    ASSERT_EQ(appreciations.size(), records);
    EXPECT_EQ(appreciations.back().Texte, "Bien.");
    if (!SousSanitiseur) { // a sanitizer slows every step several times
        EXPECT_LT(ms, DureeMaxUnParcoursMs);
    }
}

} // namespace
