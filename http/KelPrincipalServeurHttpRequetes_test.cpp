// The page requests of the two spaces against the demo base: the
// validations with their refusal pages, the header requests with the
// session's life, the dispatch to the composers, and the journal text.
#include "http/KelPrincipalServeurHttpRequetes.h"

#include "foundation/Traduc.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/kit/EncodeursPage.h"
#include "http/sessions/KelHttpCryptage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <tuple>

namespace {

using namespace aide_sessions;

constexpr char AdresseParent[] = "192.0.2.10";
constexpr char AutreAdresse[] = "192.0.2.99";
constexpr char NavigateurActuel[] =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36";

// The translations of the programs' folder, loaded before the demo base
// makes a folder of its own the program directory.
struct TraductionsChargees {
    TraductionsChargees() { ChargerTraductions(false, false); }
};

struct Requetes : ::testing::Test {
    TraductionsChargees traductions;
    BaseDemoSessions base;
    std::unique_ptr<TPrincipalServeurHttp> site;
    const std::string refuse = "Erreur sur la requ\xEAte";

    void SetUp() override
    {
        std::filesystem::create_directory_symlink(std::string(VARENTO_BIN) + "/wwwroot", base.Repertoire() / "wwwroot");
        ParametresServeurHTTP().EcrireChaine("Port", "0");
        site = std::make_unique<TPrincipalServeurHttp>(ParametresServeurHTTP(), base.Repertoire().Chemin());
        ServicePublie = 1;
    }
    void TearDown() override
    {
        site.reset();
        ServicePublie = 0;
        ServeurBloque = 0;
        SiteDisponible = 1;
        ComposeursPages() = TComposeursPages{};
    }

    // The page a handler answers for a POST of these fields.
    std::string Poster(const char *motCle, const std::vector<ChampFormulaire> &champs,
                       const std::string &adresse = AdresseParent, TTypeRequete type = RequetePost)
    {
        dernier = Client(adresse);
        dernier.Methode = type == RequetePost ? "POST" : "GET";
        dernier.Champs = champs;
        dernier.Entetes = {{"User-Agent", NavigateurActuel}};
        std::string page;
        site->ServiceWeb.Requete(motCle, type)->OnComposePageHtml(site->ServiceWeb, dernier, page);
        return page;
    }
    // The "entete" field of an identified session: its page key.
    static std::string EnteteSession(uint32_t session, const std::string &cle = std::string())
    {
        return std::to_string(session) + "^%" + CleSessionPourPage(session) + "^%" + cle + "^%";
    }
    // The page of a session refused to the request (another address's or
    // space's), in the colour of the kind.
    static std::string SessionRefusee(bool parents, uint8_t genre)
    {
        return ComposerPageSessionRefusee(parents, genre, Traduire("EcnPrincipalServeurHttpErreurClient")).Texte();
    }
    SessionOuverte Parent()
    {
        SessionOuverte s;
        EXPECT_EQ(base.Connecter(EspaceWebParents, "LNGUYEN", "linh2025", Client(AdresseParent), s),
                  IdentificationAcceptee);
        return s;
    }

    TConnexionHttp dernier;
};

TEST_F(Requetes, PageFieldsOfTheParentsDetailEntry)
{
    const SessionOuverte s = Parent();
    std::vector<std::pair<uint32_t, std::string>> appels; // (kind, action) seen by the composers
    for (uint8_t genre = 0; genre < PageInconnue; ++genre)
        ComposeursPages().Detail[genre].Composeur = [&appels, genre](const TContextePage &c) {
            EXPECT_EQ(c.Genre, genre);
            appels.push_back({genre, std::to_string(c.Action)});
            return TResultatPage::Page(Html("detail"));
        };
    const struct {
        const char *Page;
        std::string Attendu;
    } cas[] = {
        {"releve", "detail"},
        {"releve^%", "detail"},
        {"releve^%2", "detail"},
        {"releve^%abc", refuse},
        {"varlixreleve", refuse}, // a teachers' page
        {"Releve", refuse},
        {"", refuse},
        {"accueil", ""}, // the home page has no detail
    };
    for (const auto &c : cas)
        EXPECT_EQ(Poster("aiguillageparentdetail.htm", {{"page", c.Page}, {"entete", EnteteSession(s.Numero)}}), c.Attendu)
            << c.Page;
    EXPECT_EQ(appels, (std::vector<std::pair<uint32_t, std::string>>{{4, "0"}, {4, "0"}, {4, "2"}}));
    EXPECT_NE(dernier.SuiviConnexion.find("\\x3CLI\\x3EPage parent\\x3CLI\\x3EAccueil\""), std::string::npos)
        << dernier.SuiviConnexion;
}

TEST_F(Requetes, RefusalsOfFrameAndDetailPages)
{
    const SessionOuverte s = Parent();
    SessionOuverte professeur;
    ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", Client(AdresseParent), professeur),
              IdentificationAcceptee);
    const std::string indisponible = ComposerPageIndisponible().Texte();

    // A detail page with the session of another address (once the session
    // has been used from its own), or of the other space.
    for (uint32_t i = 0; i < VerificationsApprentissage; ++i)
        Poster("aiguillageparentdetail.htm", {{"page", "releve"}, {"entete", EnteteSession(s.Numero)}});
    EXPECT_EQ(Poster("aiguillageparentdetail.htm", {{"page", "releve"}, {"entete", EnteteSession(s.Numero)}}, AutreAdresse),
              SessionRefusee(true, PageReleve));
    EXPECT_EQ(Poster("aiguillageparentdetail.htm", {{"page", "releve"}, {"entete", EnteteSession(professeur.Numero)}}),
              SessionRefusee(true, PageReleve));
    // A session nobody holds (ended and purged, or held by the program
    // before a restart): over for its user, the expired page, which lets
    // his window keep an entry for his next login.
    uint32_t inconnue = 1;
    ParcourirSessions([&](const TypeEnregistrementSessionHttp &e) {
        inconnue = std::max(inconnue, e.NumeroSession + 1);
        return false;
    });
    const std::string finie = Poster("aiguillageparentdetail.htm", {{"page", "releve"}, {"entete", EnteteSession(inconnue)}});
    EXPECT_NE(finie.find("PageExpiree_Initialisation (\"parent\")"), std::string::npos) << finie;
    // An accepted page whose composer is not built: the unavailable page,
    // which still gives the connection frame the page key of the number
    // the request moved on to, so that the next request of the session
    // is accepted.
    auto indisponibleAvecCle = [&](const std::string &page, uint32_t session) {
        const std::string appel = "top.enteteconnexion.ChangerNumeroAcces ('";
        const size_t debut = page.find(appel), fin = page.find("');</script>");
        if (!page.starts_with(indisponible.substr(0, indisponible.rfind("</body>"))) || debut == std::string::npos ||
            fin == std::string::npos)
            return false;
        const std::string cle = page.substr(debut + appel.size(), fin - debut - appel.size());
        return NumeroPageDechiffre(session, cle) == NumeroPageSession(session);
    };
    const std::string page = Poster("aiguillageparentdetail.htm", {{"page", "releve"}, {"entete", EnteteSession(s.Numero)}});
    EXPECT_TRUE(indisponibleAvecCle(page, s.Numero)) << page;
    // A teachers' page passes the teacher's check first: while none is
    // installed it is refused (with the data-error page and the key).
    const std::string sansControle =
        Poster("aiguillageprofesseur.htm", {{"page", "varlixreleve"}, {"entete", EnteteSession(professeur.Numero)}});
    EXPECT_NE(sansControle.find(Traduire("EcnPrincipalServeurHttpErreurDonnees")), std::string::npos) << sansControle;
    EXPECT_NE(sansControle.find("ChangerNumeroAcces"), std::string::npos) << sansControle;
    std::vector<std::pair<uint8_t, bool>> controles;
    ComposeursPages().ControleProfesseur = [&controles](const TContextePage &c, bool detail, std::string &,
                                                        std::string &) {
        controles.push_back({c.Genre, detail});
        return true;
    };
    EXPECT_TRUE(indisponibleAvecCle(
        Poster("aiguillageprofesseur.htm", {{"page", "varlixreleve"}, {"entete", EnteteSession(professeur.Numero)}}),
        professeur.Numero));
    EXPECT_EQ(controles, (std::vector<std::pair<uint8_t, bool>>{{PageVarlixReleve, false}}));
    // The home frame with an unknown session is answered, without a
    // message; after a login tried on it (which could not be), the expired
    // page opens a new session (ALoginOnASessionGoneIsFollowedByTheExpiredPage).
    std::string message = "?";
    ComposeursPages().Cadre[PageAccueilParent].Composeur = [&message](const TContextePage &c) {
        message = c.Message;
        return TResultatPage::Page(Html("accueil"));
    };
    EXPECT_EQ(Poster("aiguillageparent.htm", {{"page", "accueil"}, {"entete", "4242^%^%^%"}}), "accueil");
    EXPECT_EQ(message, "");
    EXPECT_NE(Poster("aiguillageparent.htm", {{"page", "accueil"}, {"entete", "4242^%^%ABCDEF^%"}})
                  .find("PageExpiree_Initialisation (\"parent\");"),
              std::string::npos);
    // The home frame with a captured page key, from another address: the
    // session is neither moved on nor handed its next page key.
    uint32_t contexte = 99;
    ComposeursPages().Cadre[PageAccueilParent].Composeur = [&contexte](const TContextePage &c) {
        contexte = c.Contexte;
        return TResultatPage::Page(Html("accueil"));
    };
    const uint32_t numeroAvant = NumeroPageSession(s.Numero);
    EXPECT_EQ(Poster("aiguillageparent.htm", {{"page", "accueil"}, {"entete", EnteteSession(s.Numero)}}, AutreAdresse),
              "accueil");
    EXPECT_EQ(contexte, 0u) << "no pupil: the home frame hands out no page key";
    EXPECT_EQ(NumeroPageSession(s.Numero), numeroAvant);
    // From its own address it is.
    EXPECT_EQ(Poster("aiguillageparent.htm", {{"page", "accueil"}, {"entete", EnteteSession(s.Numero)}}), "accueil");
    EXPECT_NE(contexte, 0u);
    EXPECT_NE(NumeroPageSession(s.Numero), numeroAvant);
    // An expired session.
    const std::string entete = EnteteSession(s.Numero);
    base.AvancerSecondes(7 * 3600);
    const std::string expiree = Poster("aiguillageparentdetail.htm", {{"page", "bulletin"}, {"entete", entete}});
    EXPECT_NE(expiree.find("PageExpiree_Initialisation (\"parent\");"), std::string::npos) << expiree;

    // The site: maintenance, blocked, not published.
    SiteDisponible = 0;
    const std::string maintenance = Poster("aiguillageparent.htm", {{"page", "agenda"}, {"entete", "1^%^%^%"}});
    EXPECT_NE(maintenance.find(Traduire("EcnPrincipalServeurHttpSiteMaintenance1Parent") + "<BR>" +
                               Traduire("EcnPrincipalServeurHttpSiteMaintenance2Parent")),
              std::string::npos);
    EXPECT_NE(maintenance.find("bgcolor=\"#9966FF\""), std::string::npos) << "the colour of the kind";
    SiteDisponible = 1;
    ServeurBloque = 1;
    TexteSiteIndisponible = "Le site est momentan\xE9ment indisponible.";
    EXPECT_NE(Poster("aiguillageprofesseur.htm", {{"page", "accueil"}, {"entete", "1^%^%^%"}}).find(html(TexteSiteIndisponible)),
              std::string::npos);
    ServeurBloque = 0;
    ServicePublie = 0;
    EXPECT_EQ(Poster("aiguillageparent.htm", {{"page", "agenda"}, {"entete", "1^%^%^%"}}), indisponible);
    ServicePublie = 1;
    ParametresServeurHTTP().EcrireBooleen("PublierProfesseur", false);
    EXPECT_EQ(Poster("aiguillageprofesseurdetail.htm", {{"page", "varlixreleve"}, {"entete", "1^%^%^%"}}), indisponible);
}

// A window whose session ended by its time is told so (the expired page,
// which opens the space again) at each of its requests, a frame's and a
// detail's: the first one after the end, the next ones (the session was
// deleted by the first), and when another visitor's session purged it
// before any. Another address or the other space is still refused as
// someone else's session.
TEST_F(Requetes, AnExpiredSessionIsToldSoAtEveryRequestOfItsWindow)
{
    auto expiree = [](const std::string &page) { return page.find("PageExpiree_Initialisation (\"parent\");") != std::string::npos; };
    const SessionOuverte s = Parent();
    const std::string entete = EnteteSession(s.Numero);
    base.AvancerSecondes(7 * 3600);
    EXPECT_TRUE(expiree(Poster("aiguillageparentdetail.htm", {{"page", "bulletin"}, {"entete", entete}})));
    EXPECT_TRUE(expiree(Poster("aiguillageparentdetail.htm", {{"page", "bulletin"}, {"entete", entete}}))) << "again";
    EXPECT_TRUE(expiree(Poster("aiguillageparent.htm", {{"page", "agenda"}, {"entete", entete}}))) << "a tab";
    EXPECT_EQ(Poster("aiguillageparent.htm", {{"page", "agenda"}, {"entete", entete}}, AutreAdresse),
              SessionRefusee(true, PageAgenda));
    EXPECT_EQ(Poster("aiguillageprofesseur.htm", {{"page", "varlixagenda"}, {"entete", entete}}),
              SessionRefusee(false, PageVarlixAgenda));

    const SessionOuverte t = Parent();
    const std::string enteteT = EnteteSession(t.Numero);
    base.AvancerSecondes(7 * 3600);
    base.Nouvelle(EspaceWebParents, Client(AutreAdresse));
    EXPECT_EQ(NombreSessions(), 1u) << "purged";
    EXPECT_TRUE(expiree(Poster("aiguillageparentdetail.htm", {{"page", "compte^%1"}, {"entete", enteteT}})));
    EXPECT_EQ(Poster("aiguillageparentdetail.htm", {{"page", "compte^%1"}, {"entete", enteteT}}, AutreAdresse),
              SessionRefusee(true, PageCompte));
}

// A session refused to the request stays refused, whichever request of its
// window it is (a tab, a detail page, an entry posted): it is bound to its
// address and space, so another address (a phone gone from Wi-Fi to mobile
// data, a proxy with several outgoing addresses) or space is told it is
// not its own, counted against that address and journalled as another
// station's; live or ended by its time. Its page lets the window keep what
// it posted and log in again, as the expired page does. A session no one
// holds (ended and forgotten, or held by the program before a restart) is
// no attempt on another's: the expired page, journalled as what it is,
// not counted; nor is its own window's session ended by its time.
TEST_F(Requetes, ARefusedSessionLetsItsWindowKeepItsEntryAndOnlyAnotherSessionCounts)
{
    const SessionOuverte parent = Parent();
    SessionOuverte professeur;
    ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", Client(AdresseParent), professeur),
              IdentificationAcceptee);
    // Both used from their own address past the first checks.
    for (uint32_t i = 0; i < VerificationsApprentissage; ++i) {
        Poster("aiguillageparent.htm", {{"page", "agenda"}, {"entete", EnteteSession(parent.Numero)}});
        Poster("aiguillageprofesseur.htm", {{"page", "varlixagenda"}, {"entete", EnteteSession(professeur.Numero)}});
    }
    uint32_t inconnue = 1;
    ParcourirSessions([&](const TypeEnregistrementSessionHttp &e) {
        inconnue = std::max(inconnue, e.NumeroSession + 1);
        return false;
    });
    auto refusees = [](const std::string &adresse) {
        TypeEnregistrementAdresseSuspecte e;
        return ChercherAdresseSuspecte(adresse, e) ? e.NombreAccesPagePriveeRefuses : 0u;
    };
    enum Reponse { Refusee, Expiree };
    const std::string autrePoste = Traduire("EcnPrincipalServeurHttpErreurClientLog");
    const std::string sansSession = Traduire("EcnPrincipalServeurHttpSessionInconnueLog");
    struct Cas {
        const char *Nom;
        bool FinDeSession; // past the six hours of both sessions
        const char *MotCle;
        std::string Page;
        uint32_t Session;
        std::string Adresse;
        Reponse Attendue;
        uint8_t Genre;
        std::string Journal; // empty: none of the two
    };
    const Cas cas[] = {
        {"a tab, another address", false, "aiguillageparent.htm", "agenda", parent.Numero, AutreAdresse, Refusee,
         PageAgenda, autrePoste},
        {"a parent's entry, another address", false, "aiguillageparentdetail.htm", "compte^%1", parent.Numero,
         AutreAdresse, Refusee, PageCompte, autrePoste},
        {"a teacher's entry, another address", false, "aiguillageprofesseurdetail.htm", "varlixsaisieclasse^%1",
         professeur.Numero, AutreAdresse, Refusee, PageVarlixSaisieClasse, autrePoste},
        {"the other space's session", false, "aiguillageprofesseurdetail.htm", "varlixsaisieclasse^%1", parent.Numero,
         AdresseParent, Refusee, PageVarlixSaisieClasse, autrePoste},
        {"a session no one holds", false, "aiguillageparentdetail.htm", "compte^%1", inconnue, AdresseParent, Expiree,
         PageCompte, sansSession},
        {"ended, another address", true, "aiguillageparentdetail.htm", "compte^%1", parent.Numero, AutreAdresse,
         Refusee, PageCompte, autrePoste},
        {"ended, a teacher's entry, another address", true, "aiguillageprofesseurdetail.htm",
         "varlixsaisieappreciationclasse^%1", professeur.Numero, AutreAdresse, Refusee,
         PageVarlixSaisieAppreciationClasse, autrePoste},
        {"ended, its own address", true, "aiguillageparentdetail.htm", "compte^%1", parent.Numero, AdresseParent,
         Expiree, PageCompte, ""},
        {"ended, a session no one holds", true, "aiguillageparent.htm", "agenda", inconnue, AutreAdresse, Expiree,
         PageAgenda, sansSession},
    };
    bool finie = false;
    for (const Cas &c : cas) {
        if (c.FinDeSession && !finie) {
            base.AvancerSecondes(7 * 3600);
            finie = true;
        }
        const bool parents = std::string_view(c.MotCle).starts_with("aiguillageparent");
        const uint32_t avant = refusees(c.Adresse);
        const std::string page = Poster(c.MotCle, {{"page", c.Page}, {"entete", EnteteSession(c.Session)}}, c.Adresse);
        EXPECT_EQ(page, c.Attendue == Refusee ? SessionRefusee(parents, c.Genre)
                                              : ComposerPageExpiree(parents, c.Genre).Texte())
            << c.Nom;
        EXPECT_EQ(refusees(c.Adresse) - avant, c.Attendue == Refusee ? 1u : 0u) << c.Nom;
        for (const std::string &texte : {autrePoste, sansSession})
            EXPECT_EQ(dernier.SuiviConnexion.find(jsString(texte)) != std::string::npos, texte == c.Journal)
                << c.Nom << ": " << dernier.SuiviConnexion;
    }

    // The header of such a window: its logout, its closing or a login tried
    // on it names a session no one holds and tries no one's (no challenge
    // is held to guess a password on); a login, a logout or a closing of
    // another address's session is a refused identification.
    auto identificationsRefusees = [](const std::string &adresse) {
        TypeEnregistrementAdresseSuspecte e;
        return ChercherAdresseSuspecte(adresse, e) ? e.NombreAuthentificationsRefusees : 0u;
    };
    const SessionOuverte vivante = Parent();
    for (uint32_t i = 0; i < VerificationsApprentissage; ++i)
        Poster("aiguillageparent.htm", {{"page", "agenda"}, {"entete", EnteteSession(vivante.Numero)}});
    const struct {
        uint32_t Session;
        const char *SeConnecter;
        uint32_t Refusees;
    } entetes[] = {
        {inconnue, "0", 0},       {inconnue, "3", 0},       {inconnue, "1", 0},
        {vivante.Numero, "0", 1}, {vivante.Numero, "3", 1}, {vivante.Numero, "1", 1},
    };
    for (const auto &e : entetes) {
        base.AvancerSecondes(2);
        const uint32_t avant = identificationsRefusees(AutreAdresse);
        Poster("entete.htm", {{"entete", EnteteSession(e.Session, e.SeConnecter == std::string("1") ? "ABCDEF" : "")},
                              {"seconnecter", e.SeConnecter}},
               AutreAdresse);
        EXPECT_EQ(identificationsRefusees(AutreAdresse) - avant, e.Refusees) << e.Session << " " << e.SeConnecter;
    }
    EXPECT_TRUE(VerifierSession(Client(AdresseParent), EspaceWebParents, vivante.Numero)) << "still its own";
}

// An entry the site refuses before reading it (the address refused, the
// main server in exclusive mode, the link lost, the space not published)
// is answered the refusal page of an entry, with the refusal's words: its
// script keeps what the page posted for when that page is shown again
// (a teachers' page with its button that asks it again). A request that
// posts nothing gets the refusal as before.
TEST_F(Requetes, AnEntryTheSiteRefusesBeforeReadingItIsKeptByItsWindow)
{
    const SessionOuverte parent = Parent();
    SessionOuverte professeur;
    ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", Client(AdresseParent), professeur),
              IdentificationAcceptee);
    ComposeursPages().RelanceRefusProfesseur = [](const TContextePage &c) {
        return c.Action == 1 ? Script("relancer ()") : Script();
    };
    constexpr char AdresseProxy[] = "192.0.2.77";
    const struct {
        const char *Nom;
        std::function<void(bool)> Cause; // set, or taken off
        std::string Adresse;
        std::string Parents, Professeurs; // the words each space's page says
        std::string SansSaisie;           // what the request that posts nothing gets
    } causes[] = {
        {"a proxy", [&](bool oui) {
             if (oui)
                 TableProxy().Ajouter(AdresseProxy);
             else
                 TableProxy().Vider();
         }, AdresseProxy,
         html(Traduire("EcnPrincipalServeurHttpEstUnProxy")), html(Traduire("EcnPrincipalServeurHttpEstUnProxy")),
         Traduire("EcnPrincipalServeurHttpEstUnProxy")},
        {"exclusive mode", [](bool oui) { SiteDisponible = oui ? 0 : 1; }, AdresseParent,
         Traduire("EcnPrincipalServeurHttpSiteMaintenance1Parent"),
         Traduire("EcnPrincipalServeurHttpSiteMaintenance1Professeur"),
         Traduire("EcnPrincipalServeurHttpSiteMaintenance1Parent")},
        {"the link lost", [](bool oui) { BaseChargee = !oui; }, AdresseParent,
         html("Le site est momentan\xE9ment indisponible."), html("Le site est momentan\xE9ment indisponible."),
         html("Le site est momentan\xE9ment indisponible.")},
        {"not published", [](bool oui) { ServicePublie = oui ? 0 : 1; }, AdresseParent,
         html("Cet espace est actuellement indisponible."), html("Cet espace est actuellement indisponible."),
         ComposerPageIndisponible().Texte()},
    };
    for (const auto &c : causes) {
        c.Cause(true);
        const std::string parents =
            Poster("aiguillageparentdetail.htm", {{"page", "compte^%2"}, {"entete", EnteteSession(parent.Numero)}},
                   c.Adresse);
        const std::string professeurs = Poster("aiguillageprofesseurdetail.htm",
                                               {{"page", "varlixsaisieclasse^%1"}, {"entete", EnteteSession(professeur.Numero)}},
                                               c.Adresse);
        const std::string sansSaisie =
            Poster("aiguillageparentdetail.htm", {{"page", "compte"}, {"entete", EnteteSession(parent.Numero)}}, c.Adresse);
        c.Cause(false);
        for (const auto &[page, message, bouton] : {std::tuple{parents, c.Parents, false},
                                                    std::tuple{professeurs, c.Professeurs, true}}) {
            EXPECT_NE(page.find("<title>" + html(TitrePageSaisieRefusee) + "</title>"), std::string::npos) << c.Nom << page;
            EXPECT_NE(page.find("role=\"alert\" tabindex=\"-1\">" + message), std::string::npos) << c.Nom << page;
            EXPECT_NE(page.find("MontrerSaisieRefusee (document"), std::string::npos) << c.Nom << page;
            EXPECT_EQ(page.find("relancer ()") != std::string::npos, bouton) << c.Nom << page;
        }
        EXPECT_EQ(sansSaisie.find("MontrerSaisieRefusee"), std::string::npos) << c.Nom << sansSaisie;
        EXPECT_NE(sansSaisie.find(c.SansSaisie), std::string::npos) << c.Nom << sansSaisie;
    }
}

// A visitor logs in on a session the server no longer holds: his own not
// logged in, given up for newer ones or ended by its time, or one it never
// held (a restart, which also ends the teacher's). The login cannot be
// tried; the home page that follows it is the expired page, whose "Se
// reconnecter" button opens a new session in the window, where the same
// login is accepted. A session gone is no failed login of his address, his
// own or one no longer remembered: pressing "Se reconnecter" again and
// again never puts it in quarantine. A logged-in teacher is served
// throughout.
TEST_F(Requetes, ALoginOnASessionGoneIsFollowedByTheExpiredPage)
{
    SessionOuverte professeur;
    ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "CDUBOIS", "claire2025", Client(AdresseParent), professeur),
              IdentificationAcceptee);
    std::string cle;
    ComposeursPages().EnteteProfesseur.Composeur = [&cle](const TContextePage &c) {
        cle = c.Cle;
        return TResultatPage::Page(NombreHtml(c.Session) + " " + NombreHtml(c.Contexte));
    };
    ComposeursPages().Cadre[PageAccueilProfesseur].Composeur = [](const TContextePage &c) {
        return TResultatPage::Page("accueil " + TexteHtml(c.Message));
    };
    ComposeursPages().Cadre[PageVarlixAgenda].Composeur = [](const TContextePage &) {
        return TResultatPage::Page(Html("agenda"));
    };
    ComposeursPages().ControleProfesseur = [](const TContextePage &, bool, std::string &, std::string &) { return true; };
    auto refusees = [](const std::string &adresse) {
        TypeEnregistrementAdresseSuspecte e;
        return ChercherAdresseSuspecte(adresse, e) ? e.NombreAuthentificationsRefusees : 0;
    };
    // The header page's session and user.
    auto lire = [](const std::string &page, uint32_t &session, uint32_t &utilisateur) {
        std::istringstream(page) >> session >> utilisateur;
    };
    const struct {
        const char *Quoi;
        std::function<void()> Perdre;
        bool Sienne;
    } cas[] = {
        {"given up for newer ones",
         [] { OuvrirSessionsVisiteurs(SessionsNonIdentifieesParEspaceMax, EspaceWebProfesseurs); }, true},
        {"ended by its time", [this] { base.AvancerSecondes(DureeSessionNonIdentifiee * 86400 + 1); }, true},
        {"never held", [] { InitialiserSessionsHttp(); }, false},
    };
    for (size_t i = 0; i < std::size(cas); ++i) {
        const auto &c = cas[i];
        SCOPED_TRACE(c.Quoi);
        const std::string visiteur = "192.0.2." + std::to_string(50 + i);
        base.AvancerSecondes(2);
        uint32_t session = 0, utilisateur = 0;
        lire(Poster("entetevarlix.htm", {{"entete", "^%^%^%"}}, visiteur), session, utilisateur);
        ASSERT_NE(session, 0u);
        c.Perdre();
        const std::string connexion = std::to_string(session) + "^%^%" + Reponse(cle, "SMARTIN", "sophie2025") + "^%";
        for (int fois = 0; fois < 5; ++fois) {
            lire(Poster("entetevarlix.htm", {{"entete", connexion}, {"seconnecter", "1"}}, visiteur), session,
                 utilisateur);
            EXPECT_EQ(utilisateur, 0u) << "not logged in";
        }
        EXPECT_EQ(refusees(visiteur), 0u);
        TypeEnregistrementAdresseSuspecte suspecte;
        EXPECT_FALSE(ChercherAdresseSuspecte(visiteur, suspecte) && suspecte.EnQuarantaine != 0);
        const std::string accueil =
            Poster("aiguillageprofesseur.htm", {{"page", "accueil"}, {"entete", connexion}}, visiteur);
        EXPECT_NE(accueil.find("PageExpiree_Initialisation (\"professeur\")"), std::string::npos) << accueil;

        // "Se reconnecter": a new session, and the login is accepted.
        base.AvancerSecondes(2);
        lire(Poster("entetevarlix.htm", {{"entete", "^%^%^%"}}, visiteur), session, utilisateur);
        lire(Poster("entetevarlix.htm",
                    {{"entete", std::to_string(session) + "^%^%" + Reponse(cle, "SMARTIN", "sophie2025") + "^%"},
                     {"seconnecter", "1"}},
                    visiteur),
             session, utilisateur);
        EXPECT_NE(utilisateur, 0u);
        if (c.Sienne) {
            EXPECT_EQ(Poster("aiguillageprofesseur.htm",
                             {{"page", "varlixagenda"}, {"entete", EnteteSession(professeur.Numero)}}),
                      "agenda");
        }
    }
    // A wrong password on a session held is still told so, and counted.
    base.AvancerSecondes(2);
    uint32_t session = 0, utilisateur = 0;
    lire(Poster("entetevarlix.htm", {{"entete", "^%^%^%"}}, AutreAdresse), session, utilisateur);
    const std::string faux = std::to_string(session) + "^%^%" + Reponse(cle, "SMARTIN", "faux") + "^%";
    Poster("entetevarlix.htm", {{"entete", faux}, {"seconnecter", "1"}}, AutreAdresse);
    EXPECT_EQ(refusees(AutreAdresse), 1u);
    EXPECT_EQ(Poster("aiguillageprofesseur.htm", {{"page", "accueil"}, {"entete", faux}}, AutreAdresse),
              "accueil " + TexteHtml(Traduire("EcnPrincipalServeurHttpErreurIdentificationProfesseur")).Texte());
}

// A login refused without its password tried (its address held back after
// a stranger's failures, the account never seen there) is told so and how
// long to wait, never that its password is wrong; once the wait is over
// the same login is accepted. The login page without a session is marked
// for the event journal to count in a flood; a login is not.
TEST_F(Requetes, AHeldBackLoginIsToldToWaitNotThatItsPasswordIsWrong)
{
    std::string cle;
    ComposeursPages().EnteteProfesseur.Composeur = [&cle](const TContextePage &c) {
        cle = c.Cle;
        return TResultatPage::Page(NombreHtml(c.Session) + " " + NombreHtml(c.Contexte));
    };
    ComposeursPages().Cadre[PageAccueilProfesseur].Composeur = [](const TContextePage &c) {
        return TResultatPage::Page("accueil " + TexteHtml(c.Message));
    };
    // A login page, and the "entete" of a login on it.
    auto ouvrir = [&]() -> uint32_t {
        base.AvancerSecondes(1);
        uint32_t session = 0, utilisateur = 0;
        std::istringstream(Poster("entetevarlix.htm", {{"entete", "^%^%^%"}}, AutreAdresse)) >> session >> utilisateur;
        EXPECT_TRUE(dernier.PageDeConnexion);
        return session;
    };
    auto connexion = [&](uint32_t session, const char *login, const char *motDePasse) {
        return std::to_string(session) + "^%^%" + Reponse(cle, login, motDePasse) + "^%";
    };
    auto seConnecter = [&](const std::string &entete) {
        uint32_t session = 0, utilisateur = 0;
        std::istringstream(Poster("entetevarlix.htm", {{"entete", entete}, {"seconnecter", "1"}}, AutreAdresse)) >>
            session >> utilisateur;
        EXPECT_FALSE(dernier.PageDeConnexion);
        return utilisateur;
    };
    // The stranger: five failures (the address held back a second), then
    // a sixth (two seconds).
    uint32_t session = ouvrir();
    for (uint32_t i = 0; i < EchecsAvantDelai; ++i)
        ASSERT_EQ(seConnecter(connexion(session, "JLEFEVRE", "devine")), 0u);
    session = ouvrir();
    ASSERT_EQ(seConnecter(connexion(session, "JLEFEVRE", "devine")), 0u);

    session = ouvrir();
    const std::string bonne = connexion(session, "JLEFEVRE", "julien2025");
    EXPECT_EQ(seConnecter(bonne), 0u);
    const std::string accueil = Poster("aiguillageprofesseur.htm", {{"page", "accueil"}, {"entete", bonne}}, AutreAdresse);
    EXPECT_EQ(accueil, "accueil " + TexteHtml("Trop de connexions refus\xE9" "es depuis votre adresse : votre identifiant "
                                              "et votre mot de passe n'ont pas \xE9t\xE9 v\xE9rifi\xE9s. R\xE9" "essayez "
                                              "dans 1 seconde.")
                                       .Texte());
    EXPECT_EQ(accueil.find("incorrect"), std::string::npos);
    base.AvancerSecondes(1);
    EXPECT_NE(seConnecter(bonne), 0u) << "the wait over, the same login is accepted";
}

// One account logged in past its bound: its oldest session is given up as
// one ended by its time. Its window, at its next tab or entry, gets the
// expired page (which keeps what it holds), not counted against its
// address; the newest sessions are served on.
TEST_F(Requetes, AnAccountsOldestSessionGivenUpGetsTheExpiredPage)
{
    ComposeursPages().Cadre[PageAgenda].Composeur = [](const TContextePage &) {
        return TResultatPage::Page(Html("agenda"));
    };
    std::vector<SessionOuverte> sessions;
    for (size_t i = 0; i <= SessionsParCompteMax; ++i)
        sessions.push_back(Parent());
    auto refusees = [] {
        TypeEnregistrementAdresseSuspecte e;
        return ChercherAdresseSuspecte(AdresseParent, e) ? e.NombreAccesPagePriveeRefuses : 0u;
    };
    const uint32_t avant = refusees();
    for (const char *motCle : {"aiguillageparent.htm", "aiguillageparentdetail.htm"})
        EXPECT_EQ(Poster(motCle, {{"page", std::string(motCle).ends_with("detail.htm") ? "compte^%1" : "agenda"},
                                  {"entete", EnteteSession(sessions.front().Numero)}}),
                  ComposerPageExpiree(true, std::string(motCle).ends_with("detail.htm") ? PageCompte : PageAgenda).Texte())
            << motCle;
    EXPECT_EQ(refusees(), avant);
    EXPECT_EQ(Poster("aiguillageparent.htm", {{"page", "agenda"}, {"entete", EnteteSession(sessions[1].Numero)}}),
              "agenda");
    EXPECT_EQ(Poster("aiguillageparent.htm", {{"page", "agenda"}, {"entete", EnteteSession(sessions.back().Numero)}}),
              "agenda");
}

// Every answer of an identified session hands the next page key on,
// refusals included: a malformed post, a page the user may not see, an
// entry queued, a composer that fails. The session's next request, made
// with the key the answer handed on (as the connection frame does), is
// accepted; each refusal is journalled with its reason.
TEST_F(Requetes, AnIdentifiedSessionSurvivesEveryAnswer)
{
    const SessionOuverte s = Parent();
    TResultatPage resultat;
    uint32_t appels = 0;
    ComposeursPages().Detail[PageReleve].Composeur = [&](const TContextePage &) {
        ++appels;
        return resultat;
    };
    ComposeursPages().Detail[PageBulletin].Composeur = [](const TContextePage &) -> TResultatPage {
        throw std::logic_error("separator not declared by the page data text");
    };
    const std::string erreurDonnees = Traduire("EcnPrincipalServeurHttpErreurDonnees");
    const struct {
        const char *Page;
        TResultatPage Resultat;
        std::string Montre, Journal;
    } cas[] = {
        {"releve", TResultatPage::ErreurDonnees("p\xE9riode 99"), erreurDonnees, "Donn\xE9" "es incorrectes : p\xE9riode 99"},
        {"releve", TResultatPage::NonAutorise("classe 4"), Traduire("EcnPrincipalServeurHttpErreurAutorisations"),
         "Non autoris\xE9 : classe 4"},
        {"releve", TResultatPage::EnFile(RequeteAjoutee, Html("deuxi&egrave;me"), 3, Script("top.x ()")),
         TexteEtatFileRequetes(RequeteAjoutee), ""},
        {"releve", TResultatPage::Indisponible(""), "Impossible d'afficher la page", "Indisponible"},
        // An entry refused when posted: its refusal page, the reason told.
        {"releve", TResultatPage::EnFile(FileSaturee, Html(), 3, Script("top.x ()")),
         TexteHtml(TexteEtatFileRequetes(FileSaturee)).Texte(),
         "Saisie non mise en file : " + TexteEtatFileRequetes(FileSaturee)},
        {"releve", TResultatPage::SaisieRefusee("p\xE9riode close", Html("La p&eacute;riode est close."), Script("top.x ()")),
         "La p&eacute;riode est close.", "Donn\xE9" "es incorrectes : p\xE9riode close"},
        {"bulletin", TResultatPage{}, "Impossible d'afficher la page", "separator not declared"},
        {"releve", TResultatPage::Page(Html("<html><body>la page</body></html>")), "la page", ""},
    };
    std::string cle = CleSessionPourPage(s.Numero);
    for (const auto &c : cas) {
        resultat = c.Resultat;
        const std::string page = Poster("aiguillageparentdetail.htm",
                                        {{"page", c.Page}, {"entete", std::to_string(s.Numero) + "^%" + cle + "^%^%"}});
        SCOPED_TRACE(page);
        EXPECT_NE(page.find(c.Montre), std::string::npos);
        if (c.Journal.empty())
            EXPECT_EQ(dernier.SuiviConnexion.find("\\x3CLI\\x3E", dernier.SuiviConnexion.find("Relev")),
                      std::string::npos)
                << dernier.SuiviConnexion;
        else
            EXPECT_NE(dernier.SuiviConnexion.find(jsString(c.Journal)), std::string::npos) << dernier.SuiviConnexion;
        // The key the answer hands to the connection frame.
        const std::string appel = "ChangerNumeroAcces ('";
        const size_t debut = page.find(appel);
        ASSERT_NE(debut, std::string::npos);
        cle = page.substr(debut + appel.size(), page.find('\'', debut + appel.size()) - debut - appel.size());
        EXPECT_EQ(NumeroPageDechiffre(s.Numero, cle), NumeroPageSession(s.Numero));
    }
    EXPECT_EQ(appels, 7u) << "every request of the session was accepted";
    // A stale key is still refused.
    EXPECT_EQ(Poster("aiguillageparentdetail.htm",
                     {{"page", "releve"}, {"entete", std::to_string(s.Numero) + "^%" + CleSessionPourPage(1) + "^%^%"}})
                  .find("la page"),
              std::string::npos);
}

// Two requests of one page sent at once carry the same key: the second
// (no entry) is accepted too, for a short while, and both answers hand on
// the key of the current number. An entry, an older key or a late one is
// refused.
TEST_F(Requetes, TwoRequestsSentAtOnceBothPass)
{
    const SessionOuverte s = Parent();
    uint32_t appels = 0;
    ComposeursPages().Detail[PageReleve].Composeur = [&](const TContextePage &) {
        ++appels;
        return TResultatPage::Page(Html("<html><body>la page</body></html>"));
    };
    auto poster = [&](const std::string &cle, const char *page = "releve") {
        return Poster("aiguillageparentdetail.htm",
                      {{"page", page}, {"entete", std::to_string(s.Numero) + "^%" + cle + "^%^%"}});
    };
    auto cleDonnee = [&](const std::string &page) {
        const std::string appel = "ChangerNumeroAcces ('";
        const size_t debut = page.find(appel);
        return debut == std::string::npos
                   ? std::string()
                   : page.substr(debut + appel.size(), page.find('\'', debut + appel.size()) - debut - appel.size());
    };
    const std::string premiere = CleSessionPourPage(s.Numero);
    const std::string a = poster(premiere), b = poster(premiere);
    EXPECT_EQ(appels, 2u) << b;
    const uint32_t courant = NumeroPageSession(s.Numero);
    EXPECT_EQ(NumeroPageDechiffre(s.Numero, cleDonnee(a)), courant);
    EXPECT_EQ(NumeroPageDechiffre(s.Numero, cleDonnee(b)), courant) << "the second did not move the number again";
    // An entry with the previous key is refused: it would be applied twice.
    EXPECT_EQ(poster(premiere, "releve^%1").find("la page"), std::string::npos);
    // The current key goes on as usual; the key two moves back no more.
    const std::string suivante = cleDonnee(poster(cleDonnee(a)));
    EXPECT_EQ(appels, 3u);
    EXPECT_EQ(poster(premiere).find("la page"), std::string::npos);
    // Past the delay, the previous key is refused.
    base.AvancerSecondes(31);
    EXPECT_NE(poster(suivante).find("la page"), std::string::npos);
    base.AvancerSecondes(31);
    EXPECT_EQ(poster(suivante).find("la page"), std::string::npos) << "the previous key, too late";
}

// A composer that changes the averages context (the current period, the
// connected user) leaves it changed only for its own composition.
TEST_F(Requetes, EveryCompositionRestoresTheAveragesContext)
{
    const SessionOuverte s = Parent();
    ContexteGlobal avant;
    SauverContexteGlobal(avant);
    ComposeursPages().Detail[PageBulletin].Composeur = [](const TContextePage &) {
        ContexteGlobal autre;
        autre.UtilisateurConnecte = 4242;
        autre.Periode = 77;
        autre.GenrePeriode = 3;
        RestaurerContexteGlobal(autre);
        return TResultatPage::Page(Html("<html><body></body></html>"));
    };
    Poster("aiguillageparentdetail.htm", {{"page", "bulletin"}, {"entete", EnteteSession(s.Numero)}});
    ContexteGlobal apres;
    SauverContexteGlobal(apres);
    EXPECT_EQ(apres.UtilisateurConnecte, avant.UtilisateurConnecte);
    EXPECT_EQ(apres.Periode, avant.Periode);
    EXPECT_EQ(apres.GenrePeriode, avant.GenrePeriode);
}

TEST_F(Requetes, HeaderRequestsAndTheLifeOfASession)
{
    // A first header request opens a session.
    std::string cle;
    ComposeursPages().EnteteParent.Composeur = [&cle](const TContextePage &c) {
        cle = c.Cle;
        return TResultatPage::Page("entete " + NombreHtml(c.Session));
    };
    base.AvancerSecondes(2);
    const std::string page = Poster("entete.htm", {{"entete", "^%^%^%"}});
    ASSERT_TRUE(page.starts_with("entete ")) << page;
    const uint32_t session = static_cast<uint32_t>(std::stoul(page.substr(7)));
    EXPECT_NE(session, 0u);
    EXPECT_EQ(cle.size(), LongueurCleSession);
    EXPECT_NE(dernier.SuiviConnexion.find("Compose onglets parent"), std::string::npos);

    // Ending a session not yet identified: only from its own address.
    EXPECT_EQ(Poster("entete.htm", {{"entete", std::to_string(session) + "^%^%^%"}, {"seconnecter", "2"}}, AutreAdresse),
              " ");
    EXPECT_EQ(NombreSessions(), 1u) << "another address cannot end the session";
    EXPECT_EQ(Poster("entete.htm", {{"entete", std::to_string(session) + "^%^%^%"}, {"seconnecter", "2"}}), " ");
    EXPECT_EQ(NombreSessions(), 0u);

    // A teacher's login through the header queues the teacher's connection.
    base.AvancerSecondes(2);
    SessionOuverte s = base.Nouvelle(EspaceWebProfesseurs, Client(AdresseParent));
    ComposeursPages().EnteteProfesseur.Composeur = [](const TContextePage &c) {
        return TResultatPage::Page(NombreHtml(c.Contexte) + " " + TexteHtml(c.Texte1));
    };
    const std::string entete =
        std::to_string(s.Numero) + "^%^%" + Reponse(s.CleConnexion, "SMARTIN", "sophie2025") + "^%";
    EXPECT_NE(Poster("entetevarlix.htm", {{"entete", entete}, {"seconnecter", "1"}}), "0 ");
    EXPECT_EQ(site->FileRequetes.NombreRequetes(), 1u);

    // While the service is stopped, no header and no login.
    ServicePublie = 0;
    EXPECT_EQ(Poster("entete.htm", {{"entete", "^%^%^%"}}), ComposerPageIndisponible().Texte());
    EXPECT_EQ(NombreSessions(), 1u);
}

// The session check gives the identified account as its second text: the
// parent's visit queued by a frame page names that account, never a password.
TEST_F(Requetes, AParentsVisitNamesTheAccountOfTheSession)
{
    const SessionOuverte s = Parent();
    ComposeursPages().Cadre[PageAgenda].Composeur = [](const TContextePage &) {
        return TResultatPage::Page(Html("agenda"));
    };
    EXPECT_EQ(Poster("aiguillageparent.htm", {{"page", "agenda"}, {"entete", EnteteSession(s.Numero)}}), "agenda");
    EXPECT_TRUE(site->FileRequetes.Requetes().empty()) << "a visit waits apart from the entries";
    const std::vector<TypeEnregistrementRequeteHttp> file = site->FileRequetes.Visites();
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].SousGenre, RequeteVisiteParent);
    EXPECT_EQ(file[0].T14, "LNGUYEN");
    EXPECT_EQ(file[0].T10, TexteCompte(s.Identifie));
    EXPECT_FALSE(file[0].T10.empty());
    EXPECT_EQ(file[0].T10.find("linh"), std::string::npos);
}

TEST_F(Requetes, FirstPagesAndTheCommonPage)
{
    ParametresServeurHTTP().EcrireBooleen("PublierPageCommune", true);
    ParametresServeurHTTP().EcrireBooleen("PublierProfesseur", true);
    ParametresServeurHTTP().EcrireBooleen("PublierParent", true);
    EXPECT_NE(Poster("commune", {}, AdresseParent, RequeteGet).find("Commune_Initialisation (\"7.0.2.12\""),
              std::string::npos);
    const std::string indisponible = ComposerPageIndisponible().Texte();
    EXPECT_EQ(Poster("parent", {}, AdresseParent, RequeteGet), indisponible) << "frames not built";
    ComposeursPages().CadresProfesseur.Composeur = [](const TContextePage &c) {
        return TResultatPage::Page("cadres " + NombreHtml(c.Contexte));
    };
    EXPECT_EQ(Poster("professeur", {}, AdresseParent, RequetePost), "cadres 0");
    ServicePublie = 0;
    EXPECT_EQ(Poster("professeur", {}, AdresseParent, RequeteGet), indisponible);
    EXPECT_EQ(Poster("enteteconnexion.htm", {}, AdresseParent, RequeteGet), indisponible);
}

TEST_F(Requetes, MessageWaitAndExpiredPages)
{
    const SessionOuverte s = Parent();
    // The page key of a session (random characters mixed in at each call).
    auto avecCle = [](const std::string &page, const std::string &suite) {
        const size_t debut = page.find("ChangerNumeroAcces ('");
        const size_t fin = page.find("'); " + suite);
        return debut != std::string::npos && fin != std::string::npos &&
               fin > debut + std::string("ChangerNumeroAcces ('").size() + 1;
    };

    const std::string sansSession = ComposerPageMessage(0, "Bonjour", "#FFCC99", "a()", "b()").Texte();
    EXPECT_NE(sansSession.find(" <body class=\"BodySansBordure\" bgcolor=\"#FFCC99\" onload=\"if (top.enteteconnexion != "
                               "null) top.enteteconnexion.ChangerNumeroAcces ('0'); a();\" onclick=\"b()\">\r\n"),
              std::string::npos)
        << sansSession;
    EXPECT_NE(sansSession.find("  <br><div class=\"Message\">Bonjour</div>\r\n"), std::string::npos);
    EXPECT_NE(ComposerPageMessage(s.Numero, "", "red\" onmouseover=\"x", "", "").Texte().find("bgcolor=\"red onmouseoverx\""),
              std::string::npos)
        << "a colour keeps only the characters of a colour";
    EXPECT_TRUE(avecCle(ComposerPageMessage(s.Numero, "", "#FFFFFF", "", "").Texte(), ";\" onclick=\"\">"));

    const struct {
        uint32_t Session;
        uint32_t Delai;
        Script Relance;
        std::string Attendu; // the script block, or empty for none
    } cas[] = {
        {s.Numero, 3, Script("top.ongletvarlix.Menu_AffichePageDetail ()"),
         "<script>\r\n setTimeout(\"top.ongletvarlix.Menu_AffichePageDetail ()\",3000)\r\n</script>\r\n"},
        {s.Numero, 0, Script("top.x ()"), ""},
        {0, 3, Script(""), ""},
    };
    for (const auto &c : cas) {
        const std::string page = ComposerPageTraitementEnCours(c.Session, "#009966", "Validation en cours !", "", c.Delai,
                                                               c.Relance, "top.ongletvarlix.MasquerMenus ()")
                                     .Texte();
        // The relaunch: a script in a string literal that setTimeout runs.
        EXPECT_EQ(page.find("setTimeout(\"") != std::string::npos, !c.Attendu.empty()) << page;
        if (!c.Attendu.empty()) {
            EXPECT_NE(page.find(c.Attendu + " </body>\r\n</html>\r\n"), std::string::npos) << page;
        }
        if (c.Session == 0)
            EXPECT_NE(page.find("onload=\"top.ongletvarlix.MasquerMenus ()\">"), std::string::npos) << page;
        else
            EXPECT_TRUE(avecCle(page, "top.ongletvarlix.MasquerMenus ();\">")) << page;
        // The message is a status that takes the focus when its frame holds
        // it; the status comes empty, its text is put in afterwards.
        EXPECT_NE(page.find("     <TR><TD width=\"100%\"><div id=\"messagetraitement\" role=\"status\" tabindex=\"-1\">"
                            "</div><template id=\"textetraitement\">Validation en cours !</template></TD></TR>\r\n"),
                  std::string::npos)
            << page;
        EXPECT_NE(page.find("if (LMessage && document.hasFocus()) LMessage.focus();"), std::string::npos) << page;
    }

    const std::string expiree = ComposerPageExpiree(false, PageVarlixBulletin).Texte();
    EXPECT_NE(expiree.find(" <body class=\"Body\" bgcolor=\"#8866ff\">\r\n  <script>\r\n   PageExpiree_Initialisation "
                           "(\"professeur\");\r\n"),
              std::string::npos)
        << expiree;
    EXPECT_NE(expiree.find(CatalogueFichiersWeb().BaliseScript("DiversScript_PageExpiree", true)), std::string::npos);

    // Each small page is French and has its title, for screen readers.
    const struct {
        std::string Page;
        std::string Titre;
    } petites[] = {
        {sansSession, TitrePageMessage},
        {ComposerPageTraitementEnCours(0, "#009966", "", "", 0, Script(""), "").Texte(), TitrePageTraitementEnCours},
        {expiree, TitrePageExpiree},
        {ComposerPageSaisieRefusee(0, "#009966", "", "").Texte(), TitrePageSaisieRefusee},
        {ComposerPageInformationsConnexion(), TitrePageInformationsConnexion},
    };
    for (const auto &p : petites) {
        EXPECT_TRUE(p.Page.starts_with(OuverturePageHtml)) << p.Page;
        EXPECT_NE(p.Page.find("<title>" + html(p.Titre) + "</title>"), std::string::npos) << p.Page;
    }
}

// The refusal page of an entry: the reason an alert, in the page at once
// and focused where the user acted, never replaced by a timer; what was
// typed listed and kept by the page's script; a button, with a script to
// run, that shows the entry's page again; the session's page key handed on.
TEST_F(Requetes, TheRefusalPageOfAnEntryStaysUntilItsAuthorActs)
{
    const SessionOuverte s = Parent();
    const std::string page =
        ComposerPageSaisieRefusee(s.Numero, "#009966", TexteHtml(TexteEtatFileRequetes(FileSaturee)),
                                  "top.ongletvarlix.Menu_AffichePageDetail ()")
            .Texte();
    EXPECT_NE(page.find("<div class=\"Message\" id=\"refussaisie\" role=\"alert\" tabindex=\"-1\">" +
                        TexteHtml(TexteEtatFileRequetes(FileSaturee)).Texte() + "</div>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("setTimeout"), std::string::npos) << page;
    EXPECT_NE(page.find("<button type=\"button\" id=\"reafficherpage\" onclick=\"if (typeof RendreSaisieRefusee == "
                        "'function') RendreSaisieRefusee (); top.ongletvarlix.Menu_AffichePageDetail ()\">Afficher la page "
                        "de nouveau</button>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("MontrerSaisieRefusee (document.getElementById (\"saisiesrefusees\"));"), std::string::npos);
    EXPECT_NE(page.find("if (LMessage && document.hasFocus ()) LMessage.focus ();"), std::string::npos);
    const std::string appel = "top.enteteconnexion.ChangerNumeroAcces ('";
    const size_t debut = page.find(appel);
    ASSERT_NE(debut, std::string::npos) << page;
    EXPECT_EQ(NumeroPageDechiffre(s.Numero, page.substr(debut + appel.size(), page.find('\'', debut + appel.size()) -
                                                                                  debut - appel.size())),
              NumeroPageSession(s.Numero));
    // Without a script, no button: nothing to show again.
    EXPECT_EQ(ComposerPageSaisieRefusee(s.Numero, "#009966", "x", "").Texte().find("<button"), std::string::npos);
}

TEST(JournalConnexion, TheUserAgentOnlyWhenTheBrowserIsUnknown)
{
    TConnexionHttp client;
    client.Entetes = {{"User-Agent", NavigateurActuel}};
    DefinirLigneJournalConnexion(client, 12, "<LI>Page parent");
    EXPECT_EQ(client.SuiviConnexion.find("Mozilla"), std::string::npos) << client.SuiviConnexion;
    EXPECT_NE(client.SuiviConnexion.find("\"12\""), std::string::npos) << client.SuiviConnexion;

    client.Entetes = {{"User-Agent", "robot\x01\x7f\"/1 " + std::string(400, 'x')}};
    DefinirLigneJournalConnexion(client, 0, "texte");
    EXPECT_NE(client.SuiviConnexion.find("\"texte\\x3CLI\\x3Erobot\\x22/1 x"), std::string::npos) << client.SuiviConnexion;
    EXPECT_EQ(client.SuiviConnexion.find('\x01'), std::string::npos);
    EXPECT_LT(client.SuiviConnexion.size(), 400u);
}

} // namespace
