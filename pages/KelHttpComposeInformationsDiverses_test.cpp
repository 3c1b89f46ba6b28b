// The parents' home frame, and the news page: the frame lists the items
// offered to the pupil, the detail shows only those, an answer is queued
// only when it reads for its item, and is tested again when applied.
#include "pages/KelHttpComposeInformationsDiverses.h"

#include "http/sessions/AideTestsSessions.h"
#include "http/kit/EncodeursPage.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "pages/AideTestsPages.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpSiteParent.h"
#include "tables/KelEleve.h"
#include "tables/KelInternetCategorie.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelInternetRelationClasseInfosDiverses.h"
#include "tables/KelInternetReponseQuestionnaire.h"
#include "tables/KelPublicationSurInternet.h"
#include "tables/KelTexte.h"
#include "testing/Sanitiseurs.h"
#include "testing/UnParcours.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

using namespace aide_sessions;
using namespace aide_pages;

// The text between two markers of the page.
std::string Entre(const std::string &page, const std::string &debut, const std::string &fin)
{
    const size_t p = page.find(debut);
    if (p == std::string::npos)
        return "<absent>";
    const size_t q = page.find(fin, p + debut.size());
    return q == std::string::npos ? "<absent>" : page.substr(p + debut.size(), q - p - debut.size());
}

// The home frame as the program composes it.
std::string Accueil(uint32_t eleve, uint32_t session, const std::string &message)
{
    TContextePage c = aide_pages::ContextePage(EspaceWebParents, PageAccueilParent, eleve, session);
    c.Message = message;
    return aide_pages::RepondreCadre(c);
}

TEST(AccueilParent, TheMessageStaysInsideItsStringWhateverItHolds)
{
    BaseDemoSessions base;
    std::string page;
    for (const std::string &message : {std::string(), std::string("Identifiant ou mot de passe incorrect."),
                                      std::string("fin\\"), std::string("a'); alert(1); ('"),
                                      std::string("</script><img src=x onerror=alert(1)>"), std::string("l\xE9gal\r\n")}) {
        page = Accueil(0, 0, message);
        EXPECT_EQ(Entre(page, "   Accueil_Initialisation ('7.0.2.12', '", "');\r\n"), jsString(message)) << page;
        const std::string corps = page.substr(page.find(" <body"));
        EXPECT_EQ(corps.find("</script>"), corps.rfind("</script>")) << "only the page's own script ends: " << page;
        EXPECT_EQ(page.find("ChangerNumeroAcces"), std::string::npos) << "no session, no page key";
    }
    EXPECT_NE(page.find(" <body class=\"BodyAvecBordure PageAccueil\">\r\n"), std::string::npos);
    for (const char *balise : {"parent/css/ParentStyle_Accueil-1.1.css", "parent/javascript/ParentScript_Accueil-1.3.js"})
        EXPECT_NE(page.find(balise), std::string::npos) << balise;
}

// The accepted home request of an identified session moved its page number
// on: the page gives the browser the key of the new number. A request that
// only names the session (no pupil in the context: not accepted) gets none.
TEST(AccueilParent, AnIdentifiedSessionGetsItsNextPageKey)
{
    BaseDemoSessions base;
    SessionOuverte s;
    ASSERT_EQ(base.Connecter(EspaceWebParents, "LNGUYEN", "linh2025", Client(), s), IdentificationAcceptee);
    AvancerNumeroPage(s.Numero);
    std::string page = Accueil(0, s.Numero, "");
    EXPECT_EQ(page.find("ChangerNumeroAcces"), std::string::npos) << "a foreign request naming the session: " << page;
    page = Accueil(1, s.Numero, "");
    const std::string cle = Entre(page, "top.enteteconnexion.ChangerNumeroAcces ('", "');");
    EXPECT_EQ(NumeroPageDechiffre(s.Numero, cle), NumeroPageSession(s.Numero)) << page;

    EnregistrerPagesWeb();
    TContextePage c = aide_pages::ContextePage(EspaceWebParents, PageAccueilParent, 0, 0);
    c.Message = "x";
    std::string motif;
    const std::string parLeDispatcher = ComposerPageCadreParent(c, motif);
    EXPECT_NE(parLeDispatcher.find("Accueil_Initialisation ('7.0.2.12', 'x');"), std::string::npos);
}

// ---------------------------------------------------------------- news

using Informations = TableInternetInformationsDiverses;

// A parent of the demo logged in, the pupil of the session, a ring of the
// test's own and items of the test's own beside the demo's.
struct Actualites : ::testing::Test {
    BaseDemoSessions base;
    SessionOuverte s;
    TBufferRequetesVarento file;
    uint32_t eleve = 0, numeroEleve = 0, classe = 0, autreClasse = 0;
    TDateTime aujourdhui = 0;

    void SetUp() override
    {
        ASSERT_EQ(base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", Client(), s), IdentificationAcceptee);
        eleve = s.Identifie.Personne;
        numeroEleve = NumeroEleveParIdentifiant(eleve);
        classe = ClasseActuelleEleve(eleve);
        ASSERT_NE(classe, 0u);
        autreClasse = classe == 1 ? 2 : 1;
        aujourdhui = std::floor(HorlogeCourante().Maintenant());
    }

    TContextePage Contexte(uint8_t genre, uint32_t action, const std::string &donnees)
    {
        TContextePage c = ContextePage(EspaceWebParents, genre, eleve, s.Numero);
        c.Action = action;
        c.Donnees = donnees;
        c.File = &file;
        return c;
    }
    std::string Cadre() { return RepondreCadre(Contexte(PageInfoDiv, 0, "")); }
    std::string Detail(uint32_t information, uint32_t action = 0, const std::string &reponse = "",
                       std::string *motif = nullptr)
    {
        EnregistrerPagesWeb();
        TContextePage c = Contexte(PageInfoDiv, action, std::to_string(information) + "^%" + reponse + "^%");
        std::string m;
        const std::string page = RepondrePage(ComposeursPages().Detail[PageInfoDiv], c, true, m);
        if (motif != nullptr)
            *motif = m;
        return page;
    }
    // An answer posted, queued, then applied by the program's handler.
    void RepondreEtAppliquer(uint32_t information, const std::string &reponse)
    {
        ASSERT_TRUE(Contient(Detail(information, 1, reponse), "Validation en cours !"));
        TypeEnregistrementRequeteHttp r;
        ASSERT_TRUE(file.PrendreRequete(r));
        RefusTraitement refus;
        TraitementsRequetes().Appliquer(r, refus);
        file.TerminerRequete();
        EXPECT_TRUE(refus.empty()) << refus.front();
    }
    bool ErreurDonnees(const std::string &page)
    {
        return Contient(page, Traduire("EcnPrincipalServeurHttpErreurDonnees"));
    }

    // An item of the test's own, addressed to a class (none: 0).
    uint32_t Information(const std::string &titre, uint8_t genre, uint32_t pourClasse, TDateTime debut = -3,
                         TDateTime fin = 3, bool publiee = true, uint32_t categorie = 1, uint32_t enumere = 0)
    {
        Informations::Vider();
        EnregistrementInternetInformationsDiverses &e = Informations::Courant();
        e.Identifiant = 1000 + Informations::Nombre();
        e.Categorie = categorie;
        e.Enumere = enumere;
        EcrireChaineCourte(e.Titre, sizeof e.Titre - 1, titre);
        EcrireChaineCourte(e.TitreQuestion, sizeof e.TitreQuestion - 1, "Question <b>\"1\"</b>");
        EcrireChaineCourte(e.Signataire, sizeof e.Signataire - 1, "Le principal");
        e.GenreReponse = genre;
        e.DatePublicationDebut = aujourdhui + debut;
        e.DatePublicationFin = aujourdhui + fin;
        e.Publiee = publiee ? 1 : 0;
        e.TexteQuestion = CreerTexteLong("Texte de \"" + titre + "\"\r\nsur deux lignes");
        EXPECT_TRUE(InsererEnregistrement(Informations::Table()).Reussi) << titre;
        const uint32_t numero = Informations::Numero();
        if (pourClasse != 0) {
            TableInternetRelationClasseInfosDiverses::Vider();
            EnregistrementInternetRelationClasseInfosDiverses &r = TableInternetRelationClasseInfosDiverses::Courant();
            r.Identifiant = 1000 + TableInternetRelationClasseInfosDiverses::Nombre();
            r.Information = numero;
            r.Classe = pourClasse;
            EXPECT_TRUE(InsererEnregistrement(TableInternetRelationClasseInfosDiverses::Table()).Reussi);
        }
        return numero;
    }
    uint32_t InformationDeTitre(std::string_view titre)
    {
        uint32_t numero = 0;
        Informations::Parcourir([&] {
            if (LireChaineCourte(Informations::Courant().Titre, sizeof Informations::Courant().Titre - 1) == titre)
                numero = Informations::Numero();
            return numero != 0;
        });
        return numero;
    }
    uint32_t CategorieNonPubliee()
    {
        TableInternetCategorie::Vider();
        EnregistrementInternetCategorie &c = TableInternetCategorie::Courant();
        c.Identifiant = 900;
        EcrireChaineCourte(c.Nom, sizeof c.Nom - 1, "Brouillons");
        EcrireChaineCourte(c.Cle, sizeof c.Cle - 1, "BROUILLONS");
        c.Publiee = 0;
        EXPECT_TRUE(InsererEnregistrement(TableInternetCategorie::Table()).Reussi);
        return TableInternetCategorie::Numero();
    }
    // The record numbers of the items the frame lists.
    std::vector<uint32_t> Listees(const std::string &cadre)
    {
        const std::vector<std::string> listes = Decouper(DonneesDeLaPage(cadre, "Actualites_Initialisation", s.Numero), "^%");
        std::vector<uint32_t> numeros;
        if (listes.size() < 3 || listes[2].empty())
            return numeros;
        for (const std::string &item : Decouper(listes[2], "@\xA3"))
            numeros.push_back(static_cast<uint32_t>(std::stoul(Decouper(item, "\xA7|")[0])));
        return numeros;
    }
};

// The frame lists the items of the pupil's class and groups that are
// published today in a published category, in publication order; the
// detail shows exactly those, and nothing else (any other number is a
// data error, whatever the action).
TEST_F(Actualites, TheDetailShowsOnlyTheItemsTheFrameLists)
{
    const uint32_t cachee = CategorieNonPubliee();
    struct Cas {
        const char *Titre;
        uint32_t Classe; // 0: none; 1: the pupil's, 2: another
        TDateTime Debut, Fin;
        bool Publiee;
        bool CategorieCachee;
        bool Offerte;
    };
    const Cas cas[] = {
        {"Offerte", 1, -3, 3, true, false, true},
        {"Du jour seulement", 1, 0, 0, true, false, true},
        {"Perimee", 1, -10, -1, true, false, false},
        {"A venir", 1, 1, 10, true, false, false},
        {"Non publiee", 1, -3, 3, false, false, false},
        {"Categorie cachee", 1, -3, 3, true, true, false},
        {"Autre classe", 2, -3, 3, true, false, false},
        {"Sans classe", 0, -3, 3, true, false, false},
    };
    std::vector<std::pair<uint32_t, bool>> numeros;
    for (const Cas &c : cas)
        numeros.emplace_back(Information(c.Titre, ReponseAucune, c.Classe == 1 ? classe : c.Classe == 2 ? autreClasse : 0,
                                         c.Debut, c.Fin, c.Publiee, c.CategorieCachee ? cachee : 1),
                             c.Offerte);
    const std::string cadre = Cadre();
    VerifierPageSure(cadre, s.CleSession);
    const std::vector<uint32_t> listees = Listees(cadre);
    for (size_t i = 0; i < std::size(cas); ++i) {
        const auto [numero, offerte] = numeros[i];
        SCOPED_TRACE(cas[i].Titre);
        EXPECT_EQ(std::count(listees.begin(), listees.end(), numero), offerte ? 1 : 0);
        EXPECT_EQ(ActualiteOfferteAEleve(eleve, numero), offerte);
        std::string motif;
        const std::string detail = Detail(numero, 0, "", &motif);
        EXPECT_EQ(ErreurDonnees(detail), !offerte) << motif;
        EXPECT_EQ(Contient(detail, "ActualitesDetail_Initialisation"), offerte);
        // Answering one that is not offered queues nothing either.
        EXPECT_EQ(ErreurDonnees(Detail(numero, 1, "")), !offerte);
        EXPECT_EQ(file.NombreRequetes(), offerte ? 1u : 0u);
        while (file.NombreRequetes() > 0) {
            TypeEnregistrementRequeteHttp r;
            file.PrendreRequete(r);
            file.TerminerRequete();
        }
    }
    // Listed in publication order: by first, then last publication date.
    std::vector<std::pair<TDateTime, TDateTime>> dates;
    for (uint32_t numero : listees) {
        ASSERT_TRUE(Informations::AllerA(numero));
        dates.emplace_back(Informations::Courant().DatePublicationDebut, Informations::Courant().DatePublicationFin);
    }
    EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
    // The categories: the pseudo-category first, the unpublished one left out.
    const std::vector<std::string> listes = Decouper(DonneesDeLaPage(cadre, "Actualites_Initialisation", s.Numero), "^%");
    ASSERT_GE(listes.size(), 3u);
    EXPECT_TRUE(listes[1].starts_with("0\xA7|En bref...\xA7|@\xA3")) << listes[1];
    EXPECT_FALSE(Contient(listes[1], "Brouillons"));
    // Item 0 is the message of no item.
    const std::string aucune = Detail(0);
    EXPECT_TRUE(Contient(aucune, "Choisissez une actualit\xE9")) << aucune;
    // A pupil not found, unreadable data.
    EXPECT_TRUE(ErreurDonnees(Detail(999999)));
    std::string motif;
    TContextePage c = Contexte(PageInfoDiv, 0, "x^%");
    EXPECT_TRUE(ErreurDonnees(RepondrePage(ComposeursPages().Detail[PageInfoDiv], c, true, motif)));
    c = Contexte(PageInfoDiv, 0, "");
    EXPECT_TRUE(ErreurDonnees(RepondrePage(ComposeursPages().Detail[PageInfoDiv], c, true, motif)));
    c = Contexte(PageInfoDiv, 0, "1^%");
    c.Contexte = 999999;
    EXPECT_TRUE(ErreurDonnees(RepondrePage(ComposeursPages().Cadre[PageInfoDiv], c, true, motif)));
}

// Titles, category names and texts whatever they hold: each stays in its
// field ("^%" cannot cut the list, "@£" the item), the item's texts are
// HTML text, the page runs with no markup of theirs.
TEST_F(Actualites, NamesAndTextsStayInTheirFields)
{
    const std::string hostile = "a^%b@\xA3" "c\xA7|d </script><img src=x onerror=alert(1)> \\'\"";
    const uint32_t numero = Information(hostile, ReponseTexteLibre, classe);
    ASSERT_TRUE(TableInternetCategorie::AllerA(1));
    EcrireChaineCourte(TableInternetCategorie::Courant().Nom, 50, "Vie^%<b>\"");
    ASSERT_TRUE(ModifierEnregistrement(TableInternetCategorie::Table()).Reussi);

    const std::string cadre = Cadre();
    VerifierPageSure(cadre, s.CleSession);
    const std::vector<std::string> listes = Decouper(DonneesDeLaPage(cadre, "Actualites_Initialisation", s.Numero), "^%");
    ASSERT_EQ(listes.size(), 4u) << "three lists, each ended";
    EXPECT_TRUE(Contient(listes[1], "@\xA3" "1\xA7|Vie<b>\"\xA7|")) << listes[1];
    bool trouvee = false;
    for (const std::string &item : Decouper(listes[2], "@\xA3")) {
        const std::vector<std::string> champs = Decouper(item, "\xA7|");
        ASSERT_EQ(champs.size(), 4u) << item;
        if (champs[0] == std::to_string(numero)) {
            trouvee = true;
            EXPECT_EQ(champs[2], "abcd </script><img src=x onerror=alert(1)> \\'\"");
        }
    }
    EXPECT_TRUE(trouvee);

    const std::string detail = Detail(numero);
    const PageExecutee p = VerifierPageSure(detail, s.CleSession);
    ASSERT_EQ(p.Donnees.size(), 1u) << p.Sortie;
    const std::vector<std::string> champs = Decouper(Decouper(p.Donnees[0], "^%")[0], "@\xA3");
    ASSERT_EQ(champs.size(), 10u) << "no field cut";
    // HTML text: its only markup the line breaks.
    for (size_t i = 1; i <= 4; ++i) {
        std::string sansSauts = champs[i];
        for (size_t q; (q = sansSauts.find("<BR/>")) != std::string::npos;)
            sansSauts.erase(q, 5);
        EXPECT_FALSE(Contient(sansSauts, "<") || Contient(sansSauts, "\"")) << champs[i];
    }
    EXPECT_TRUE(Contient(champs[2], "<BR/>sur deux lignes")) << champs[2];
    // Shown as text, the separators of the data left out.
    const std::string titre = "ab@\xA3" "c\xA7|d </script><img src=x onerror=alert(1)> \\'\"";
    EXPECT_TRUE(Contient(p.Texte, titre + "Texte de \"" + titre + "\"sur deux lignes")) << p.Texte;
}

// The font of the news texts is a school setting: only what a style value
// may hold reaches the page's style sheet.
TEST_F(Actualites, TheFontSettingStaysAStyleValue)
{
    TablePublicationSurInternet::Parcourir([&] {
        EnregistrementPublicationSurInternet &p = TablePublicationSurInternet::Courant();
        if (LireChaineCourte(p.Nom, 30) == "Actualites_NomPolice" && p.Numero == 0) {
            EcrireChaineCourte(p.Valeur, 80, "Arial;}</style><script>alert(1)</script><style>");
            EXPECT_TRUE(ModifierEnregistrement(TablePublicationSurInternet::Table()).Reussi);
        }
        return false;
    });
    const std::string detail = Detail(InformationDeTitre("Bonne rentr\xE9" "e !"));
    ASSERT_TRUE(Contient(detail, "ActualitesDetail_Initialisation")) << detail;
    VerifierPageSure(detail, s.CleSession);
    const std::string feuille = Entre(detail, " <style type=\"text/css\">\r\n", "\r\n </style>");
    EXPECT_TRUE(Contient(feuille, ".StyleTitreMessage\r\n{\r\nfont-family:arialstylescriptalert1scriptstyle;")) << feuille;
    EXPECT_FALSE(Contient(feuille, "<")) << feuille;
    EXPECT_TRUE(Contient(feuille, ".StyleBoutonLu")) << feuille;
}

// An answer posted while the base takes no web entry is refused there and
// then with its reason, on the refusal page that keeps it; one queued
// before the base closed is refused when the writer applies it, and the
// base keeps no answer.
TEST_F(Actualites, AnAnswerWaitsForTheBaseOpenToWebEntries)
{
    const uint32_t image = InformationDeTitre("Droit \xE0 l'image");
    ASSERT_NE(image, 0u);
    ModeConnexion = ModeConnexionConsultation;
    std::string motif;
    const std::string page = Detail(image, 1, "1", &motif);
    EXPECT_TRUE(Contient(page, "La base n'accepte pas de saisie depuis le web pour le moment : votre r\xE9ponse n'a pas "
                               "\xE9t\xE9 enregistr\xE9" "e. R\xE9" "essayez plus tard."))
        << page;
    EXPECT_TRUE(Contient(page, "role=\"alert\"") && Contient(page, "MontrerSaisieRefusee")) << page;
    EXPECT_TRUE(Contient(page, "RendreSaisieRefusee (); top.onglet.Actualites_AffichePageDetail ()")) << page;
    EXPECT_TRUE(Contient(motif, MotifBaseFermee)) << motif;
    EXPECT_TRUE(file.EstVide());

    ModeConnexion = ModeConnexionModification;
    ASSERT_TRUE(Contient(Detail(image, 1, "1"), "Validation en cours !"));
    ModeConnexion = ModeConnexionConsultation;
    TypeEnregistrementRequeteHttp r;
    ASSERT_TRUE(file.PrendreRequete(r));
    RefusTraitement refus;
    TraitementsRequetes().Appliquer(r, refus);
    file.TerminerRequete();
    ModeConnexion = ModeConnexionModification;
    EXPECT_EQ(refus, RefusTraitement{"non autoris\xE9 : " + std::string(MotifBaseFermee)});
    EXPECT_FALSE(ReponseQuestionnaireExiste(numeroEleve, image));
}

// An answer is queued only when it reads for its item: nothing for an
// information, a text for a free answer, the positions of the answers
// offered (one unless the list takes several); anything else is refused
// with the data-error page and queues nothing. The queued answer is the
// one tested; the wait page then asks the item again.
TEST_F(Actualites, AnAnswerIsQueuedOnlyWhenItReadsForItsItem)
{
    const uint32_t rentree = InformationDeTitre("Bonne rentr\xE9" "e !"), cantine = InformationDeTitre("Restauration scolaire"),
                   image = InformationDeTitre("Droit \xE0 l'image"), sortie = InformationDeTitre("Sortie au mus\xE9" "e"),
                   ateliers = InformationDeTitre("Ateliers du midi");
    ASSERT_NE(rentree * cantine * image * sortie * ateliers, 0u);
    struct Cas {
        uint32_t Information;
        std::string Reponse;
        bool Acceptee;
        std::string EnFile; // the answer queued
    };
    const std::string longue(LongueurMaxReponseTexte, 'x');
    const Cas cas[] = {
        {rentree, "", true, ""},
        {rentree, "lu", false, ""},
        {cantine, "Tr\xE8s bien", true, "Tr\xE8s bien"},
        // As typed: the post carries every separator but its own ("^%").
        {cantine, "a\xA7|b@\xA3" "c", true, "a\xA7|b@\xA3" "c"},
        {cantine, longue, true, longue},
        {cantine, longue + "x", false, ""},
        {cantine, "a\xA7\xA7||b*\xB5$", true, "a\xA7\xA7||b*\xB5$"},
        // Longer than the page ever posts.
        {cantine, std::string(LongueurMaxReponseTexte, '\xA7') + std::string(LongueurMaxReponseTexte, '|') + "x", false,
         ""},
        {cantine, "", false, ""},
        {image, "1", true, "1"},
        {image, "2", true, "2"},
        {image, "3", false, ""},   // yes and no at once
        {image, "4", false, ""},   // a third answer
        {image, "0", false, ""},
        {image, "01", false, ""},
        {image, "oui", false, ""},
        {sortie, "4", true, "4"},  // the third of three
        {sortie, "8", false, ""},  // a fourth of three
        {sortie, "3", false, ""},  // two of a single choice
        {ateliers, "5", true, "5"}, // two of a multiple choice
        {ateliers, "15", true, "15"},
        {ateliers, "16", false, ""}, // a fifth of four
        {ateliers, "1_1", false, ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::to_string(c.Information) + " '" + c.Reponse.substr(0, 20) + "'");
        std::string motif;
        const std::string page = Detail(c.Information, 1, c.Reponse, &motif);
        ASSERT_EQ(file.NombreRequetes(), c.Acceptee ? 1u : 0u) << motif;
        if (!c.Acceptee) {
            EXPECT_TRUE(ErreurDonnees(page)) << page;
            EXPECT_TRUE(Contient(motif, "r\xE9ponse refus\xE9" "e")) << motif;
            continue;
        }
        EXPECT_TRUE(Contient(page, "Validation en cours !")) << page;
        EXPECT_TRUE(Contient(page, "top.onglet.Actualites_AffichePageDetail ()")) << page;
        // While it waits, the item is the wait page.
        const std::string attente = Detail(c.Information);
        EXPECT_TRUE(Contient(attente, "Validation en cours !")) << attente;
        EXPECT_TRUE(Contient(attente, "3000")) << attente;
        TypeEnregistrementRequeteHttp r;
        ASSERT_TRUE(file.PrendreRequete(r));
        EXPECT_EQ(r.SousGenre, RequeteReponseQuestionnaire);
        EXPECT_EQ(r.N3, numeroEleve);
        EXPECT_EQ(r.N8, c.Information);
        EXPECT_EQ(r.T13, c.EnFile);
        file.TerminerRequete();
    }
}

// A free answer holding the post's own separator or a control character
// would be kept cut ("Oui^%mais pas le mardi" as "Oui"): it is refused
// whole, and the parent reads why; nothing is queued.
TEST_F(Actualites, AnAnswerThatWouldBeKeptCutIsRefusedWholeWithItsReason)
{
    const uint32_t cantine = InformationDeTitre("Restauration scolaire");
    ASSERT_NE(cantine, 0u);
    const struct {
        const char *Quoi;
        std::string Reponse;
    } cas[] = {
        {"the list separator", "Oui^%mais pas le mardi"},
        {"a NUL", std::string("Oui\0mais pas le mardi", 22)},
        {"a control character", "Oui\x1B[2J"},
        {"no separator after it", "Oui"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Quoi);
        std::string motif;
        const std::string donnees = c.Reponse + (c.Reponse == "Oui" ? "" : "^%");
        EnregistrerPagesWeb();
        TContextePage contexte = Contexte(PageInfoDiv, 1, std::to_string(cantine) + "^%" + donnees);
        const std::string page = RepondrePage(ComposeursPages().Detail[PageInfoDiv], contexte, true, motif);
        EXPECT_TRUE(Contient(page, TexteHtml("Votre r\xE9ponse contient un caract\xE8re qui ne peut pas \xEAtre "
                                             "enregistr\xE9").Texte()))
            << page;
        EXPECT_FALSE(Contient(page, "Validation en cours")) << page;
        EXPECT_TRUE(Contient(motif, "coup\xE9" "e")) << motif;
        EXPECT_EQ(file.NombreRequetes(), 0u);
    }
    // The same answer without them is taken.
    Detail(cantine, 1, "Oui, mais pas le mardi");
    EXPECT_EQ(file.NombreRequetes(), 1u);
}

// A free answer of nested separators as long as the largest posted body
// is refused at once: its length is known before anything is taken out.
TEST_F(Actualites, AHostileAnswerIsRefusedAtOnce)
{
    const uint32_t cantine = InformationDeTitre("Restauration scolaire");
    ASSERT_NE(cantine, 0u);
    const size_t quart = TailleMaxCorpsPostParDefaut / 4;
    const std::string niches =
        std::string(quart, '\xA7') + std::string(quart, '|') + std::string(quart, '@') + std::string(quart, '\xA3');
    const auto debut = std::chrono::steady_clock::now();
    std::string motif;
    const std::string page = Detail(cantine, 1, niches, &motif);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
    EXPECT_TRUE(ErreurDonnees(page)) << page.substr(0, 200);
    EXPECT_TRUE(Contient(motif, "r\xE9ponse de plus de")) << motif;
    EXPECT_EQ(file.NombreRequetes(), 0u);
    if (!SousSanitiseur) { // a sanitizer slows every step several times
        EXPECT_LT(ms, DureeMaxUnParcoursMs);
    }
}

// The detail's data for each kind of answer, answered or not, as the
// browser reads them back; then an answer applied by the program's own
// handler shows answered.
TEST_F(Actualites, EachKindOfAnswerReadsBackAndAnAnswerAppliedShows)
{
    struct Cas {
        const char *Titre;
        size_t Champs;
        std::string Reponses, Choix;
        const char *Multiple;
    };
    const Cas cas[] = {
        {"Bonne rentr\xE9" "e !", 10, "", "", ""},
        {"Restauration scolaire", 10, "", "", ""},
        {"Droit \xE0 l'image", 10, "oui\xA7|non", "0", ""},
        {"Sortie au mus\xE9" "e", 10, "Oui\xA7|Non\xA7|Ne sait pas encore", "1", "0"},
        {"Ateliers du midi", 10, "Chorale\xA7|" "Echecs\xA7|Th\xE9\xE2tre\xA7|Robotique", "5", "1"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Titre);
        const uint32_t numero = InformationDeTitre(c.Titre);
        const std::string detail = Detail(numero);
        const PageExecutee p = VerifierPageSure(detail, s.CleSession);
        ASSERT_EQ(p.Donnees.size(), 1u) << p.Sortie;
        EXPECT_TRUE(p.Donnees[0].starts_with(std::to_string(numero) + "@\xA3"));
        const std::vector<std::string> items = Decouper(p.Donnees[0], "^%");
        ASSERT_GE(items.size(), 3u) << "the item and the page each end with \"^%\"";
        EXPECT_EQ(items[1], "");
        const std::vector<std::string> champs = Decouper(items[0], "@\xA3");
        ASSERT_EQ(champs.size(), c.Champs) << items[0];
        EXPECT_EQ(champs[7], c.Reponses);
        ASSERT_TRUE(Informations::AllerA(numero));
        if (Informations::Courant().GenreReponse >= ReponseOuiNon) {
            EXPECT_EQ(champs[8], c.Choix);
        }
        EXPECT_EQ(champs[9], c.Multiple);
    }

    // The program's handler, as the registration installs it: the answer
    // of the demo's pupil to the right to the image is applied, and the
    // item shows it answered.
    EnregistrerPagesWeb();
    const uint32_t image = InformationDeTitre("Droit \xE0 l'image");
    ASSERT_FALSE(ReponseQuestionnaireExiste(numeroEleve, image));
    RepondreEtAppliquer(image, "1");
    EXPECT_TRUE(ReponseQuestionnaireExiste(numeroEleve, image));
    const PageExecutee p = ExecuterPage(Detail(image), s.CleSession);
    ASSERT_EQ(p.Donnees.size(), 1u);
    const std::vector<std::string> champs = Decouper(Decouper(p.Donnees[0], "^%")[0], "@\xA3");
    EXPECT_EQ(champs[5], "1") << "answered";
    EXPECT_EQ(champs[8], "1") << "yes";
    EXPECT_TRUE(Contient(p.Texte, "Votre r\xE9ponse est enregistr\xE9" "e")) << p.Texte;
}

// A free answer holding the separators of the page's data ("\xA7|", "@\xA3",
// "\xB5", a backslash) is shown again as it was saved, and an edit of it is
// saved whole.
TEST_F(Actualites, AFreeAnswerIsShownAsItWasSaved)
{
    EnregistrerPagesWeb();
    const uint32_t cantine = InformationDeTitre("Restauration scolaire");
    const auto montree = [&] {
        return ValeurDansPage(Detail(cantine), s.CleSession, "document.getElementById('reponsetexte').value");
    };
    for (const std::string reponse : {"oui\xA7|non", "a@\xA3" "b 5 \xB5g \\B5 ?#?"}) {
        RepondreEtAppliquer(cantine, reponse);
        EXPECT_EQ(montree(), reponse);
        RepondreEtAppliquer(cantine, reponse + " ok");
        EXPECT_EQ(montree(), reponse + " ok");
    }
}

// The writer tests an answer again when it applies it: an item withdrawn
// meanwhile, a pupil who left, an answer that does not read are refused,
// each with its reason, and nothing is stored.
TEST_F(Actualites, TheWriterTestsAnAnswerAgainBeforeApplyingIt)
{
    EnregistrerPagesWeb();
    const uint32_t image = InformationDeTitre("Droit \xE0 l'image"), cantine = InformationDeTitre("Restauration scolaire");
    TypeEnregistrementRequeteHttp r;
    r.Genre = GenreRequeteParent;
    r.SousGenre = RequeteReponseQuestionnaire;
    struct Cas {
        uint32_t Eleve, Information;
        std::string Reponse;
        const char *Refus; // empty: applied
    };
    const uint32_t avant = TableInternetReponseQuestionnaire::Nombre();
    const Cas cas[] = {
        {numeroEleve, image, "7", "choix 3 non propos\xE9"},
        {numeroEleve, image, "", "choix illisible"},
        {numeroEleve, cantine, "", "r\xE9ponse vide"},
        {999999, image, "1", "\xE9l\xE8ve introuvable"},
        {numeroEleve, 999999, "1", "information 999999 non propos\xE9" "e \xE0 l'\xE9l\xE8ve"},
    };
    for (const Cas &c : cas) {
        r.N3 = c.Eleve;
        r.N8 = c.Information;
        r.T13 = c.Reponse;
        RefusTraitement refus;
        TraitementsRequetes().Appliquer(r, refus);
        EXPECT_EQ(refus, RefusTraitement{c.Refus}) << c.Reponse;
    }
    EXPECT_EQ(TableInternetReponseQuestionnaire::Nombre(), avant);
    // Withdrawn between the queue and the writer.
    ASSERT_TRUE(Contient(Detail(image, 1, "2"), "Validation en cours !"));
    ASSERT_TRUE(Informations::AllerA(image));
    Informations::Courant().Publiee = 0;
    ASSERT_TRUE(ModifierEnregistrement(Informations::Table()).Reussi);
    ASSERT_TRUE(file.PrendreRequete(r));
    RefusTraitement refus;
    TraitementsRequetes().Appliquer(r, refus);
    file.TerminerRequete();
    EXPECT_EQ(refus.size(), 1u);
    EXPECT_FALSE(ReponseQuestionnaireExiste(numeroEleve, image));
}

} // namespace
