// The footer appreciation entry page (kind 19) on the demo school: the
// rows of a kind and of one slot, read back and run as a browser runs them
// (a class whose pupils' names hold markup among them); the selections
// the page refuses by itself; every post checked whole before anything is
// queued (principal teacher with right 31, pupils of the class, slots 1 to
// 7 in use, the period open) against the sheet the session was shown; a
// second validation while the first waits, queued too; the writer checking
// each record again.
#include "pages/KelHttpComposeVarlixAppreciationsPiedDePage.h"

#include "http/sessions/AideTestsSessions.h"
#include "http/entries/BufferRequetesVarento.h"
#include "link/EtatConnexion.h"
#include "pages/AideTestsAppreciations.h"
#include "pages/AideTestsPages.h"

#include <gtest/gtest.h>

namespace {

using namespace aide_appreciations;
using aide_pages::Contient;

// A kind spans three slots, cut off below slot 8. Kind 1 gives slots 1, 2 and 3; kind 3 starts at
// slot 7 and loses 8 and 9, so it has the one slot 7.
constexpr uint32_t GenreConseil = 1, GenreVieScolaire = 3;
// Slot 3 is the last of kind 1 and slot 4 the first of kind 2. The demo layout does not use slot
// 4, so the tests post and select it as the slot to refuse.
constexpr uint32_t EmplacementAppreciationGlobale = 3, EmplacementCommentaire = 4, EmplacementVieScolaire = 7;

// Holds one teacher's session, her class 6A, the class 6B she does not lead, and a queue of its
// own. Tests show a page, post to it through Page, then either inspect the queued entry or run it
// with Appliquer. The members are initialised in the order declared, so base must stay first: the
// lookups of teachers and classes below read the school it sets up.
struct PagePiedDemo : ::testing::Test {
    aide_sessions::BaseDemoSessions base{60};
    // Read when the fixture is built, before SetUp overwrites the global, so that TearDown can
    // give it back to the tests that follow.
    uint8_t modeAvant = ModeConnexion;
    aide_sessions::SessionOuverte s;
    // GoogleTest builds a new fixture for each test, so the entry counts below start from zero.
    TBufferRequetesVarento file;
    uint32_t martin = Professeur("Martin");
    uint32_t c6A = Classe("6A"), c6B = Classe("6B");
    std::vector<uint32_t> eleves6A, eleves6B;
    uint32_t profil = 0, profilSans31 = 0;

    void SetUp() override
    {
        // A post is refused with "base ferm" when this mode is 0, so it has to be set for the
        // posts that should be queued.
        ModeConnexion = ModeConnexionModification;
        ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", aide_sessions::Client(), s),
                  IdentificationAcceptee);
        eleves6A = ElevesDe(c6A, Trimestre1);
        eleves6B = ElevesDe(c6B, Trimestre1);
        // The tests index pupils 0 and 1 of 6A and pupil 0 of 6B without checking. A fatal failure
        // in SetUp keeps the test body from running on shorter lists.
        ASSERT_GE(eleves6A.size(), 2u);
        ASSERT_FALSE(eleves6B.empty());
        // Kept so that a test that swaps in the profile without right 31 can put her own back.
        profil = ProfilDe(martin);
        profilSans31 = ProfilSans("Sans 31", {{false, 31}});
        EnregistrerPagesWeb();
    }
    void TearDown() override { ModeConnexion = modeAvant; }

    // Answers through the registered composer and RepondrePage, not by calling the page's function
    // directly, so a refusal comes back as the page the user would see, with its reason in motif.
    // A professeur of 0 stands for Martin; another teacher changes only the person in the context,
    // the session number staying that of s.
    std::string Page(uint32_t action, const std::string &donnees, std::string &motif, uint32_t professeur = 0)
    {
        TContextePage c = aide_pages::ContextePage(EspaceWebProfesseurs, PageVarlixSaisieAppreciationPiedPage,
                                                   professeur != 0 ? professeur : martin, s.Numero);
        c.Action = action;
        c.Donnees = donnees;
        c.File = &file;
        return RepondrePage(ComposeursPages().Detail[PageVarlixSaisieAppreciationPiedPage], c, true, motif);
    }
    std::string Page(uint32_t action, const std::string &donnees)
    {
        std::string motif;
        return Page(action, donnees, motif);
    }
    // The council's sheet of her class as her page shows it (slots 1 to 3:
    // what she posts is checked against what it showed).
    void Montrer()
    {
        ASSERT_TRUE(Contient(Page(0, SelectionPied(c6A, GenreConseil, 0, Trimestre1)),
                             "SaisieAppreciationPiedPage_Initialisation"));
    }
    // The rows of the page's data, each as its fields.
    std::vector<std::vector<std::string>> Lignes(const std::string &page, std::string &titre)
    {
        // The page's data are sealed for the session, so its number is needed to read them back.
        std::string donnees = DonneesScellees(page, "SaisieAppreciationPiedPage_Initialisation", s.Numero);
        std::string classe, periode, cloture, lignes;
        // Each call takes the next item off the front of donnees, so the order of these pointers
        // has to follow the order in which the page writes its items.
        for (std::string *item : {&classe, &periode, &cloture, &titre, &lignes})
            ExtraireChaine(donnees, SeparateurListe, *item);
        // These three expectations tie the helper to 6A in the first term while it is open; a page
        // for another class or period would fail here.
        EXPECT_EQ(classe, std::to_string(c6A));
        EXPECT_EQ(periode, "1");
        EXPECT_EQ(cloture, "0");
        std::vector<std::vector<std::string>> resultat;
        for (const std::string &l : Couper(lignes, SeparateurEnregistrement))
            resultat.push_back(Couper(l, SeparateurChamp));
        return resultat;
    }
    // Plays the writer for the entry at the head of the queue only, so two queued entries need two
    // calls. Returns the refusals, one text each; an empty result means that nothing was refused.
    RefusTraitement Appliquer()
    {
        TypeEnregistrementRequeteHttp r;
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_TRUE(file.PrendreRequete(r));
        RefusTraitement refus;
        TraitementsRequetes().Appliquer(r, refus);
        file.TerminerRequete();
        return refus;
    }
};

TEST_F(PagePiedDemo, TheCouncilsRowsAndASlotsRowsOfTheClassSheLeads)
{
    ASSERT_TRUE(Poser(0, eleves6A[0], EmplacementAppreciationGlobale, c6A, Trimestre1, "Bon trimestre."));
    // A kind: a heading row per pupil (name, average), then its slots in use.
    std::string page = Page(0, SelectionPied(c6A, GenreConseil, 0, Trimestre1));
    ASSERT_TRUE(Contient(page, " <body class=\"BodyBordureSansHaut PageSaisieAppreciationPiedPage\">")) << page;
    aide_pages::VerifierPageSure(page, s.CleSession);
    std::string titre;
    std::vector<std::vector<std::string>> lignes = Lignes(page, titre);
    EXPECT_EQ(titre, "Conseil de classe");
    // One heading and three slots make four rows per pupil; a class of 20 would give 80 rows.
    ASSERT_EQ(lignes.size(), 4 * eleves6A.size()) << "slots 1 to 3 of the standard layout";
    for (size_t i = 0; i < lignes.size(); ++i) {
        const std::vector<std::string> &l = lignes[i];
        ASSERT_EQ(l.size(), 6u);
        // Row 0 is the first pupil's heading, rows 1 to 3 are his slots, row 4 is the next pupil's
        // heading, and row 5 is that pupil's slot 1.
        EXPECT_EQ(l[1], std::to_string(i % 4)) << "the heading, then the slots";
        // Field 3 is 0 on a heading and 1 on a row that carries a text.
        EXPECT_EQ(l[3], i % 4 == 0 ? "0" : "1");
        // Compares two conditions, so it fails both when the stored text is missing from its row
        // and when it turns up in any other. Only row 3, the first pupil's slot 3, should satisfy
        // both.
        EXPECT_EQ(l[5] == "Bon trimestre.", l[0] == std::to_string(eleves6A[0]) && l[1] == "3");
    }
    // The literal is cut after \xE9 because a hexadecimal escape takes every hex digit that
    // follows, and the c of "ciation" is one.
    EXPECT_EQ(lignes[3][2], "Appr\xE9" "ciation globale") << "the slot's label";
    const aide_pages::PageExecutee p = aide_pages::ExecuterPage(page, s.CleSession);
    ASSERT_EQ(p.Code, 0) << p.Sortie;
    // EleveNomPrenom takes no argument and names the current pupil, so the table has to be moved
    // to him first.
    TableEleve::AllerA(eleves6A[0]);
    EXPECT_TRUE(Contient(p.Texte, EleveNomPrenom())) << p.Texte;

    // The school-life kind: its one slot (7).
    lignes = Lignes(Page(0, SelectionPied(c6A, GenreVieScolaire, 0, Trimestre1)), titre);
    EXPECT_EQ(titre, "Vie scolaire");
    // Two rows per pupil here, the heading and slot 7, which puts the first pupil's slot at index
    // 1.
    ASSERT_EQ(lignes.size(), 2 * eleves6A.size());
    EXPECT_EQ(lignes[1][1], std::to_string(EmplacementVieScolaire));
    // One slot: a row per pupil with his name and average.
    lignes = Lignes(Page(0, SelectionPied(c6A, 0, EmplacementAppreciationGlobale, Trimestre1)), titre);
    // For a single slot the title is the slot's own label, not the name of its kind.
    EXPECT_EQ(titre, "Appr\xE9" "ciation globale");
    ASSERT_EQ(lignes.size(), eleves6A.size());
    for (const std::vector<std::string> &l : lignes) {
        EXPECT_EQ(l[1], "3");
        EXPECT_EQ(l[3], "1");
        // With no heading row, field 2 carries the pupil's name, where the rows of a kind carry
        // the slot's label.
        EXPECT_FALSE(l[2].empty());
    }
}

// The principal teacher of the class of a pupil whose name holds markup.
TEST_F(PagePiedDemo, NamesWithMarkupReachThePageAsText)
{
    const uint32_t c6C = Classe("6C");
    uint32_t principal = 0;
    TableClasse::AllerA(c6C);
    principal = TableClasse::Courant().ProfesseurPrincipal;
    // 0 would also make Page fall back to Martin, who would then be tested in place of the class's
    // principal teacher.
    ASSERT_NE(principal, 0u);
    std::string motif;
    const std::string page = Page(0, SelectionPied(c6C, GenreConseil, 0, Trimestre1), motif, principal);
    ASSERT_TRUE(Contient(page, "SaisieAppreciationPiedPage_Initialisation")) << motif;
    aide_pages::VerifierPageSure(page, s.CleSession);
    const aide_pages::PageExecutee p = aide_pages::ExecuterPage(page, s.CleSession);
    // Looks in the text the browser ends up showing: a name taken as markup would have become a
    // tag and vanished from it.
    EXPECT_TRUE(Contient(p.Texte, "<Lemaire")) << p.Texte;
}

TEST_F(PagePiedDemo, ThePageRefusesWhatItsMenuDoesNotOffer)
{
    const std::string erreur = Traduire("EcnPrincipalServeurHttpErreurDonnees");
    // Montre is what the user reads, Motif the reason given beside the page. An unfinished choice
    // gets a plain message, anything off the menu the data-error page. Kind 2 covers slots 4 to 6,
    // none of them in use here, so it is refused as a kind, whereas slot 4 asked for alone is
    // refused as off the menu.
    const struct {
        const char *Quoi;
        std::string Donnees, Montre, Motif;
        uint32_t Profil;
    } cas[] = {
        {"nothing chosen", SelectionPied(0, 0, 0, Trimestre1), "S\xE9lectionnez une classe", "", 0},
        {"no appreciation chosen", SelectionPied(c6A, 0, 0, Trimestre1), "S\xE9lectionnez une appr\xE9" "ciation", "", 0},
        {"a class she does not lead", SelectionPied(c6B, GenreConseil, 0, Trimestre1), erreur, "classe", 0},
        {"the class she leads, without right 31", SelectionPied(c6A, GenreConseil, 0, Trimestre1), erreur, "droit 31",
         profilSans31},
        {"a slot not in use", SelectionPied(c6A, 0, EmplacementCommentaire, Trimestre1), erreur, "hors du menu", 0},
        {"a kind without a slot in use", SelectionPied(c6A, 2, 0, Trimestre1), erreur, "genre 2", 0},
        {"slot 8", SelectionPied(c6A, 0, 8, Trimestre1), erreur, "hors du menu", 0},
        {"a period the menu does not offer", SelectionPied(c6A, GenreConseil, 0, 9999), erreur, "p\xE9riode", 0},
        {"not a selection", "x", erreur, "illisible", 0},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Quoi);
        if (c.Profil != 0)
            DonnerProfil(martin, c.Profil);
        std::string motif;
        const std::string page = Page(0, c.Donnees, motif);
        // Put back before the expectations and for every case, so a failed one cannot leave the
        // next case without right 31.
        DonnerProfil(martin, profil);
        EXPECT_TRUE(Contient(page, c.Montre)) << page;
        EXPECT_FALSE(Contient(page, "SaisieAppreciationPiedPage_Initialisation"));
        EXPECT_TRUE(Contient(motif, c.Motif)) << motif;
    }
}

// The refused posts include some whose first record is good, such as her own pupil followed by one
// of 6B, which shows that one bad record stops the whole entry. The text of 256 characters is one
// over the limit, and the one-letter text lacks its closing separator, so it must not be read as
// running into the next record.
TEST_F(PagePiedDemo, APostIsCheckedWholeBeforeItIsQueued)
{
    const uint32_t e0 = eleves6A[0], e1 = eleves6A[1];
    const uint32_t s3 = EmplacementAppreciationGlobale;
    const struct Cas {
        const char *Quoi;
        std::string Donnees;
        const char *Motif; // empty: queued
        uint32_t Profil;
        // Closes the period for 6A during the post only.
        bool Clos;
        // Left null by the cases that do not set it, which then expect the general data-error
        // text.
        const char *Message = nullptr; // what the page says instead of the data-error text
    } cas[] = {
        {"the council's texts of her pupils, one emptied", SaisiePied(c6A, Trimestre1, {{e0, s3, "Bien"}, {e1, 1, ""}}), "",
         0, false},
        {"slot 0", SaisiePied(c6A, Trimestre1, {{e0, 0, "Bien"}}), "emplacement 0", 0, false},
        {"slot 8", SaisiePied(c6A, Trimestre1, {{e0, 8, "Bien"}}), "emplacement 8", 0, false},
        {"a slot not in use", SaisiePied(c6A, Trimestre1, {{e0, EmplacementCommentaire, "Bien"}}), "emplacement 4", 0,
         false},
        {"a pupil of another class filed under hers", SaisiePied(c6A, Trimestre1, {{e0, s3, "Bien"}, {eleves6B[0], s3, "Bien"}}),
         "hors de la classe", 0, false},
        {"a class she does not lead", SaisiePied(c6B, Trimestre1, {{eleves6B[0], s3, "Bien"}}), "classe", 0, false},
        {"without right 31", SaisiePied(c6A, Trimestre1, {{e0, s3, "Bien"}}), "droit 31", profilSans31, false},
        {"a period the menu does not offer", SaisiePied(c6A, 9999, {{e0, s3, "Bien"}}), "p\xE9riode", 0, false},
        {"a closed period", SaisiePied(c6A, Trimestre1, {{e0, s3, "Bien"}}), "ferm", 0, true},
        {"a record twice", SaisiePied(c6A, Trimestre1, {{e0, s3, "Bien"}, {e0, s3, "Mal"}}), "en double", 0, false,
         "ne suivent pas les lignes de la page"},
        {"a text longer than kept", SaisiePied(c6A, Trimestre1, {{e0, s3, std::string(256, 'x')}}), "trop longue", 0, false,
         " compte 256 caract\xE8res, plus que les 255"},
        {"a record that does not read", std::to_string(c6A) + "^%1^%" + EnregistrementsPied({{e0, s3, "Bien"}}) + "@\xA3x^%",
         "illisible", 0, false, "\xAB @\xA3 \xBB"},
        {"a one-letter text left open before a record of its own",
         std::to_string(c6A) + "^%1^%" + std::to_string(e0) + "\xA7|" + std::to_string(s3) + "\xA7|A@\xA3" +
             EnregistrementsPied({{e1, s3, "X"}}) + "^%",
         "illisible", 0, false, "\xAB @\xA3 \xBB"},
        {"no record", std::to_string(c6A) + "^%1^%^%", "aucune", 0, false},
    };
    // Done once, before the loop: a valid post is accepted only against a sheet this session was
    // shown, and none of the cases applies an entry that would make that sheet out of date.
    Montrer();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Quoi);
        if (c.Profil != 0)
            DonnerProfil(martin, c.Profil);
        if (c.Clos)
            Cloturer(Trimestre1, c6A, true);
        std::string motif;
        const std::string page = Page(1, c.Donnees, motif);
        // The profile and the closing are undone before anything is checked, so the cases stay
        // independent of each other.
        DonnerProfil(martin, profil);
        if (c.Clos)
            Cloturer(Trimestre1, c6A, false);
        if (c.Motif[0] == '\0') {
            EXPECT_TRUE(Contient(page, TexteEtatFileRequetes(RequeteAjoutee))) << page << motif;
            ASSERT_EQ(file.NombreRequetes(), 1u);
            TypeEnregistrementRequeteHttp r;
            // The entry is taken and finished without being applied. That leaves the stored texts
            // alone and empties the queue, which the refused cases expect to find at 0.
            ASSERT_TRUE(file.PrendreRequete(r));
            EXPECT_EQ(r.SousGenre, RequeteAppreciationPiedDePage);
            // The posted data name a class, a period and records but no teacher, so this number
            // has to come from the page's context.
            EXPECT_EQ(r.N3, martin);
            EXPECT_EQ(r.N5, c6A);
            EXPECT_EQ(r.N6, Trimestre1);
            file.TerminerRequete();
        } else {
            // The message is escaped as the page escapes it, since characters such as the
            // guillemets would not match in their raw form.
            EXPECT_TRUE(Contient(page, c.Message != nullptr ? TexteHtml(c.Message).Texte()
                                                            : Traduire("EcnPrincipalServeurHttpErreurDonnees")))
                << page;
            EXPECT_TRUE(Contient(motif, c.Motif)) << motif;
            EXPECT_EQ(file.NombreRequetes(), 0u) << "nothing queued";
        }
    }
    // The base not open to web entries.
    ModeConnexion = 0;
    std::string motif;
    Page(1, SaisiePied(c6A, Trimestre1, {{e0, s3, "Bien"}}), motif);
    // Reopened at once, because the next post has to get past this check to reach the one it is
    // meant for.
    ModeConnexion = ModeConnexionModification;
    EXPECT_TRUE(Contient(motif, "base ferm")) << motif;
    EXPECT_EQ(file.NombreRequetes(), 0u);
    // The school-life slot, whose page her session was not shown: the page
    // changed, never the replica in its place.
    const std::string page = Page(1, SaisiePied(c6A, Trimestre1, {{e0, EmplacementVieScolaire, "Bien"}}), motif);
    // Slot 7 is in use and the pupil is in her class, so the only thing against this post is that
    // Montrer showed slots 1 to 3. The reason is searched without its accented letter, which the
    // page writes as an entity.
    EXPECT_TRUE(Contient(page, "La page a chang&eacute; depuis son affichage")) << page;
    EXPECT_TRUE(Contient(motif, "La page a chang")) << motif;
    EXPECT_EQ(file.NombreRequetes(), 0u);
}

// A second validation of the class while the first waits (a page composed
// before the first was applied) is queued too, and both land; the page of
// the class waits meanwhile.
TEST_F(PagePiedDemo, ASecondValidationWhileTheFirstWaitsIsQueuedToo)
{
    const uint32_t e0 = eleves6A[0], e1 = eleves6A[1];
    Montrer();
    // Both posts come from the one sheet shown above and touch slot 1 of different pupils. The
    // second must therefore carry only its own change, or it would undo the first when applied.
    for (const auto &[eleve, texte] : {std::pair{e0, "Premier"}, std::pair{e1, "Second"}}) {
        const std::string page = Page(1, SaisiePied(c6A, Trimestre1, {{eleve, 1, texte}}));
        EXPECT_TRUE(Contient(page, TexteEtatFileRequetes(RequeteAjoutee))) << page;
    }
    EXPECT_EQ(file.NombreRequetes(), 2u);
    const std::string attente = Page(0, SelectionPied(c6A, GenreConseil, 0, Trimestre1));
    EXPECT_TRUE(Contient(attente, "Temps estim&eacute;")) << attente;
    EXPECT_TRUE(Appliquer().empty());
    EXPECT_TRUE(Appliquer().empty());
    EXPECT_EQ(Stockee(0, e0, 1, c6A, Trimestre1), "Premier");
    EXPECT_EQ(Stockee(0, e1, 1, c6A, Trimestre1), "Second");
    // Once both entries are finished nothing of the class is waiting, and the sheet is composed
    // again.
    EXPECT_TRUE(Contient(Page(0, SelectionPied(c6A, GenreConseil, 0, Trimestre1)), "SaisieAppreciationPiedPage_Initialisation"));
}

// Applied, each record is checked again: a slot no longer in use since
// the entry was queued refuses its records, one journal line each, and
// the others are applied; texts are created, changed and deleted; the
// averages context is given back.
TEST_F(PagePiedDemo, TheWriterChecksEachRecordAgainAndAppliesTheOthers)
{
    const uint32_t e0 = eleves6A[0], e1 = eleves6A[1];
    const uint32_t bulletin = BulletinRelationPeriodeClasseDeClasse(c6A, Trimestre1);
    // The sheet is shown and the post accepted while slot 2 is still in use; the layout changes
    // only afterwards, so it is the writer that has to notice.
    Montrer();
    ASSERT_TRUE(Contient(Page(1, SaisiePied(c6A, Trimestre1, {{e0, 1, "Assidu"}, {e0, 2, "Autonome"}, {e1, 1, "Absent"}})),
                         TexteEtatFileRequetes(RequeteAjoutee)));
    {
        // Restores the table's current record when the block ends, so moving to this layout does
        // not disturb the code after it.
        TableBulletin::GardePosition garde;
        ASSERT_TRUE(TableBulletin::AllerA(bulletin));
        // Rubriques counts from 0, so index 1 is slot 2.
        TableBulletin::Courant().Rubriques[1].Affiche = 0;
        ASSERT_TRUE(ModifierEnregistrement(TableBulletin::Table()).Reussi);
    }
    // Taken on both sides of the handler to compare the global period and connected user, which
    // applying an entry must leave as they were.
    ContexteGlobal avant;
    SauverContexteGlobal(avant);
    const RefusTraitement refus = Appliquer();
    ContexteGlobal apres;
    SauverContexteGlobal(apres);
    EXPECT_EQ(apres.Periode, avant.Periode);
    EXPECT_EQ(apres.UtilisateurConnecte, avant.UtilisateurConnecte);
    // Three records were posted and one refused; the two on slot 1 must still be stored.
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_TRUE(Contient(refus.front(), "emplacement 2")) << refus.front();
    EXPECT_EQ(Stockee(0, e0, 1, c6A, Trimestre1), "Assidu");
    EXPECT_EQ(Stockee(0, e1, 1, c6A, Trimestre1), "Absent");
    // "(none)" is what Stockee answers when no appreciation is stored.
    EXPECT_EQ(Stockee(0, e0, 2, c6A, Trimestre1), "(none)");

    // Shown again because the entry just applied changed the texts. A post is reduced to what it
    // changes of the sheet shown, and on the earlier one the second pupil's slot 1 did not yet
    // hold "Absent", so emptying it would not count as a change.
    Montrer();
    ASSERT_TRUE(Contient(Page(1, SaisiePied(c6A, Trimestre1, {{e0, 1, "Tr\xE8s assidu"}, {e1, 1, ""}})),
                         TexteEtatFileRequetes(RequeteAjoutee)));
    EXPECT_TRUE(Appliquer().empty());
    EXPECT_EQ(Stockee(0, e0, 1, c6A, Trimestre1), "Tr\xE8s assidu");
    EXPECT_EQ(Stockee(0, e1, 1, c6A, Trimestre1), "(none)") << "an empty text deletes it";

    // Right 31 withdrawn meanwhile: the whole entry, one line.
    Montrer();
    ASSERT_TRUE(Contient(Page(1, SaisiePied(c6A, Trimestre1, {{e0, 1, "Jamais"}})), TexteEtatFileRequetes(RequeteAjoutee)));
    // Withdrawn between the queueing and the applying, so the page's own check has already passed
    // and only the writer's can refuse.
    DonnerProfil(martin, profilSans31);
    const RefusTraitement sans31 = Appliquer();
    DonnerProfil(martin, profil);
    // The right concerns the entry and not one record, hence a single refusal; the text stored
    // before must be untouched.
    ASSERT_EQ(sans31.size(), 1u);
    EXPECT_EQ(Stockee(0, e0, 1, c6A, Trimestre1), "Tr\xE8s assidu");
}

} // namespace
