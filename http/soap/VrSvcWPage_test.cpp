// The SOAP page service on the demo base: both operations and their error
// pages, the tickets they hand out (used once, for a short time), the
// envelopes, and real clients (zeep, curl) against the running endpoint.
#include "http/soap/VrSvcWPage.h"

#include "foundation/Cryptage.h"
#include "foundation/Fichiers.h"
#include "foundation/Octets.h"
#include "foundation/Utilisateurs.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/soap/KelWebService.h"
#include "link/AideTestsTables.h"
#include "tables/KelEleve.h"
#include "tables/KelResponsable.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>

namespace {

using namespace aide_sessions;

// Plays two parts: the label of the user record below, and the name real clients authenticate
// with.
constexpr char IdentENT[] = "ENT-ACADEMIE";
// Both the cipher key K of the service and, in the endpoint test, the HTTP password.
constexpr char MotDePasseENT[] = "ent-Secret1";
// Exactly LongueurCleEntrelacement characters, so a long identifier carries it whole.
constexpr char Cle[] = "K3yK3yK3yK3yK3y!";

// A demo base with an ENT user and two simple page builders. The static helpers play the caller's
// side: they cipher an identifier, decipher the result and take the ticket out of the page.
struct ServicePages : ::testing::Test {
    aide_tables::JournalEnregistre journal;
    BaseDemoSessions base;
    TConnexionHttp client = Client("127.0.0.1");
    // A copy, taken before the constructor body replaces the builders, so that the destructor can
    // put the registry back for later tests.
    TCadresServiceWeb anciens = CadresServiceWeb();

    ServicePages()
    {
        CreerTableUtilisateurs();
        EnregistrementUtilisateur &u = TableUtilisateurs.Courant();
        // Zeroed first, so the fields not set below do not keep bytes from an earlier record.
        std::memset(&u, 0, sizeof u);
        EcrireChaineCourte(u.Code, 3, "ENT");
        EcrireChaineCourte(u.Libelle, 32, IdentENT);
        // Stored in its scrambled form, since PremierePage unscrambles what it gets before using
        // it as a key.
        u.MotDePasse = BrouillerMotDePasseTexte(MotDePasseENT);
        // EXPECT rather than ASSERT: a fatal assertion returns from the function, which gtest
        // cannot do in a constructor.
        EXPECT_TRUE(TableUtilisateurs.Inserer());
        // The builders echo the text into the name attribute, where Jeton finds it again, and end
        // with the name of the space, so a page from the wrong builder can be told apart.
        CadresServiceWeb().Professeur = [](const std::string &texte, std::string &page) {
            page = "<frame name=\"" + texte + "\" professeur>";
        };
        CadresServiceWeb().Parent = [](const std::string &texte, std::string &page) {
            page = "<frame name=\"" + texte + "\" parent>";
        };
    }
    // Runs before the members are destroyed, so the user table is released while base still
    // exists.
    ~ServicePages() override
    {
        CadresServiceWeb() = anciens;
        LibererTableUtilisateurs();
    }

    // Builds AIdentifiant as a caller would: person and key interleaved, then ciphered with the
    // ENT password.
    static std::string Identifiant(const std::string &personne, const std::string &cle = Cle)
    {
        return ChiffrerTexteBase64(EntrelacerCle(personne, cle), MotDePasseENT);
    }
    // The key the service reads from an identifier: as many characters of
    // the caller's key as the identifier has, at most 16.
    static std::string CleLue(const std::string &personne)
    {
        // "90D0000001SM" has 12 characters, so the first 12 of Cle are read;
        // "Dupont%Marie%100000000AA" has 24, so all 16 are.
        return std::string(Cle).substr(0, std::min(personne.size(), LongueurCleEntrelacement));
    }
    // The page a result carries, checked against that key (any key of 16 when empty).
    static std::string Page(const std::string &resultat, const std::string &cle)
    {
        std::string page, lue;
        // SeparerCle must be told the length of the key that was used. For a 12-character
        // identifier the answer is interleaved with 12 characters, while a random key has 16.
        EXPECT_TRUE(SeparerCle(DechiffrerTexteBase64(resultat, MotDePasseENT),
                               cle.empty() ? LongueurCleEntrelacement : cle.size(), page, lue))
            << resultat;
        if (!cle.empty()) {
            EXPECT_EQ(lue, cle);
        }
        return page;
    }
    // Returns whatever the name attribute holds, ticket or error keyword. The 6 is the length of
    // name=" with its quote: in <frame name="Erreur Alea" parent> debut is 7, the text starts at
    // 13 and the closing quote is at 24, giving 24 - 13 = 11 characters. A page without the
    // attribute gives an empty string.
    static std::string Jeton(const std::string &page)
    {
        const size_t debut = page.find("name=\"");
        return debut == std::string::npos ? std::string() : page.substr(debut + 6, page.find('"', debut + 6) - debut - 6);
    }
    // "name%first names%pupil code" of a demo parent (by login).
    static std::string IdentifiantParent(const char *login, const char *nom, const char *prenom)
    {
        EnsembleEntiers ensemble;
        InitialiserEnsemble(ensemble);
        ChercherResponsablesParLogin(ensemble, login);
        std::string code;
        // Unless the login matches exactly one parent, the code stays empty and the identifier
        // ends in a bare "%", which the comparison in the first test would show.
        if (ensemble.Nombre == 1)
            ParcourirElevesDuResponsableNumero(ensemble.Element(1), [&code] {
                code = LireChaineCourte(TableEleve::Courant().Code, sizeof TableEleve::Courant().Code - 1);
                return true;
            });
        return std::string(nom) + "%" + prenom + "%" + code;
    }
    // The ticket stands alone as proof of identity, followed by an empty string. On success s
    // holds the session whose number the tests look up.
    uint8_t ConnecterAvecJeton(uint8_t espace, const std::string &jeton, SessionOuverte &s)
    {
        return base.Connecter(espace, jeton, "", client, s);
    }
};

// Follows tickets from the page to a session, then shows the three ways one is refused: a second
// use, the wrong space and old age.
TEST_F(ServicePages, TicketsOfBothSpacesLogInOnceAndNotForLong)
{
    const std::string page = Page(GetPremierePageProfesseur(Identifiant("90D0000001SM")), CleLue("90D0000001SM"));
    EXPECT_TRUE(page.ends_with("\" professeur>")) << page;
    const std::string jeton = Jeton(page);
    // The length tells a ticket from an error keyword, which would also come back as a non-empty
    // name.
    ASSERT_EQ(jeton.size(), LongueurCleSession) << page;
    SessionOuverte s;
    ASSERT_EQ(ConnecterAvecJeton(EspaceWebProfesseurs, jeton, s), IdentificationAcceptee);
    EXPECT_EQ(LoginUtilisateurSession(s.Numero), "SMARTIN");
    EXPECT_EQ(ConnecterAvecJeton(EspaceWebProfesseurs, jeton, s), IdentificationRefusee) << "used once";

    const std::string parent = IdentifiantParent("MDUPONT", "Dupont", "Marie");
    EXPECT_EQ(parent, "Dupont%Marie%100000000AA") << "as make run tells it";
    const std::string jetonParent = Jeton(Page(GetPremierePageParent(Identifiant(parent)), CleLue(parent)));
    ASSERT_EQ(jetonParent.size(), LongueurCleSession) << parent;
    // Tried on the wrong space first, on purpose: the same ticket is accepted just below, so this
    // refusal does not use it up.
    EXPECT_EQ(ConnecterAvecJeton(EspaceWebProfesseurs, jetonParent, s), IdentificationRefusee) << "the other space";
    ASSERT_EQ(ConnecterAvecJeton(EspaceWebParents, jetonParent, s), IdentificationAcceptee);
    EXPECT_EQ(LoginUtilisateurSession(s.Numero), "MDUPONT");

    // A ticket lives DureeVieJetonConnexion seconds.
    const std::string tardif = Jeton(Page(GetPremierePageProfesseur(Identifiant("90D0000001SM")), CleLue("90D0000001SM")));
    // Moves the base's time one second past the limit instead of waiting for it.
    base.AvancerSecondes(ParametresServeurHTTP().LireCardinal("DureeVieJetonConnexion") + 1);
    EXPECT_EQ(ConnecterAvecJeton(EspaceWebProfesseurs, tardif, s), IdentificationRefusee);
}

// Each case goes to both operations. In the "key not repeated" case, a reader expecting a period
// of 16 wants "A" again as the 17th key character and finds "Q", so the text is refused although
// it was ciphered with the right password.
TEST_F(ServicePages, ErrorPagesOfEachSpace)
{
    // Well formed inside, but ciphered with a password that is not the ENT user's.
    const std::string autreCle = ChiffrerTexteBase64(EntrelacerCle("90D0000001SM", Cle), "autre");
    // Twenty characters interleaved with a key that does not repeat after 16.
    const std::string cleNonRepetee =
        ChiffrerTexteBase64(EntrelacerCle(std::string(20, '9'), "ABCDEFGHIJKLMNOPQRST"), MotDePasseENT);
    // One identifier with the keyword expected from each operation. The first three cases fail
    // before the space matters, so their keywords are equal; the last is read correctly and fails
    // in the search for the person, which has a keyword of its own per space.
    struct Cas {
        const char *nom;
        std::string identifiant;
        const char *professeur, *parent;
    } cas[] = {
        {"not ciphered", "90D0000001SM", ErreurAlea, ErreurAlea},
        {"another key", autreCle, ErreurAlea, ErreurAlea},
        {"key not repeated", cleNonRepetee, ErreurAlea, ErreurAlea},
        {"nobody", Identifiant("inconnu%x%y"), ErreurJetonProfesseur, ErreurJetonResponsable},
    };
    for (const Cas &c : cas) {
        // An identifier that does not read carries no key: a random one is used.
        const bool lisible = std::string(c.professeur) != ErreurAlea;
        // "inconnu%x%y" has 11 characters, so its answer carries 11 of the key. The empty string
        // makes Page expect a random key of 16 and skip the comparison.
        const std::string cle = lisible ? CleLue("inconnu%x%y") : "";
        EXPECT_EQ(Jeton(Page(GetPremierePageProfesseur(c.identifiant), cle)), c.professeur) << c.nom;
        EXPECT_EQ(Jeton(Page(GetPremierePageParent(c.identifiant), cle)), c.parent) << c.nom;
    }
    // Switched off one at a time: the parents' space must still hand out a ticket while the
    // teachers' is closed, which shows that the settings are independent.
    ParametresServeurHTTP().EcrireBooleen("PublierProfesseurWS", false);
    EXPECT_EQ(Jeton(Page(GetPremierePageProfesseur(Identifiant("90D0000001SM")), CleLue("90D0000001SM"))), ErreurPublication);
    const std::string parent = IdentifiantParent("MDUPONT", "Dupont", "Marie");
    EXPECT_EQ(Jeton(Page(GetPremierePageParent(Identifiant(parent)), CleLue(parent))).size(), LongueurCleSession);
    ParametresServeurHTTP().EcrireBooleen("PublierParentWS", false);
    EXPECT_EQ(Jeton(Page(GetPremierePageParent(Identifiant(parent)), CleLue(parent))), ErreurPublication);
    // The one ticket comes from the parents' call made between the two settings; neither the
    // unreadable identifiers, nor the unknown person, nor the closed spaces left any.
    EXPECT_EQ(NombreJetons(), 1u) << "no ticket for a refusal";
}

// A one-character identifier is still read, so its page bears the "nobody found" keyword and not
// ErreurAlea; what it lacks is a key to reuse. An ENT user with an empty password counts as no
// account and gives an exception instead of a page.
TEST_F(ServicePages, ACallerWithoutKeyGetsARandomOneAndNoAccountMeansNoAnswer)
{
    // One character: no room for a key.
    const std::string resultat = GetPremierePageProfesseur(ChiffrerTexteBase64("X", MotDePasseENT));
    std::string page, cle;
    ASSERT_TRUE(SeparerCle(DechiffrerTexteBase64(resultat, MotDePasseENT), LongueurCleEntrelacement, page, cle));
    EXPECT_EQ(Jeton(page), ErreurJetonProfesseur);
    EXPECT_EQ(cle.size(), LongueurCleEntrelacement);

    ASSERT_TRUE(ChercherUtilisateurParCode("ENT"));
    // An empty password unscrambles to an empty K, the condition under which PremierePage throws.
    TableUtilisateurs.Courant().MotDePasse = BrouillerMotDePasseTexte("");
    ASSERT_TRUE(TableUtilisateurs.Modifier());
    EXPECT_THROW(GetPremierePageParent(Identifiant("x")), ErreurSoap);
    CadresServiceWeb().Parent = nullptr;
    EXPECT_THROW(GetPremierePageParent(Identifiant("x")), ErreurSoap);
}

// Takes a ticket through a full envelope, checks that malformed or foreign requests throw, and
// parses the description.
TEST_F(ServicePages, EnvelopesInAndOut)
{
    // Uses prefixes of its own, s and p, and leaves AIdentifiant without one, so the invoker has
    // to resolve names by namespace and local name.
    const std::string appel =
        "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
        "<p:GetPremierePageProfesseur xmlns:p=\"urn:VrSvcWDonnees-PortPage\"><AIdentifiant>" +
        Identifiant("90D0000001SM") + "</AIdentifiant></p:GetPremierePageProfesseur></s:Body></s:Envelope>";
    pugi::xml_document reponse;
    ASSERT_TRUE(reponse.load_string(InvoquerVrSvcWPage(appel).c_str()));
    // Matched by local-name() because pugixml's XPath otherwise compares the name with its prefix,
    // here NS1.
    const pugi::xml_node element = reponse.select_node("//*[local-name()='GetPremierePageProfesseurResponse']").node();
    ASSERT_TRUE(element);
    EXPECT_STREQ(element.attribute("xmlns:NS1").value(), EspaceNomsVrSvcWPage);
    EXPECT_EQ(Jeton(Page(element.child("return").child_value(), CleLue("90D0000001SM"))).size(), LongueurCleSession);

    std::string autreEspace = appel;
    // Changes the namespace declaration alone: the operation's name is still a known one, and the
    // call must fail on its namespace.
    autreEspace.replace(autreEspace.find("urn:VrSvc"), 9, "urn:Autre");
    std::string inconnue = appel;
    inconnue.replace(inconnue.find("GetPremierePageProfesseur"), 25, "GetPremierePageDirecteur_");
    // The inputs include text that is not XML, a well-formed document that is no envelope, and one
    // with an external entity, whose root is not an Envelope either.
    for (const std::string &mauvais : {std::string("pas du xml <"), std::string("<a/>"), autreEspace, inconnue,
                                       std::string("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM "
                                                   "\"file:///etc/passwd\">]><x>&e;</x>")})
        EXPECT_THROW(InvoquerVrSvcWPage(mauvais), ErreurSoap) << mauvais;

    // The description names both operations and the service's address.
    pugi::xml_document wsdl;
    ASSERT_TRUE(wsdl.load_string(WsdlVrSvcWPage().c_str()));
    // Limited to portType, since the binding lists operations of the same names and would double
    // the count.
    EXPECT_EQ(wsdl.select_nodes("//*[local-name()='portType']/*[local-name()='operation']").size(), 2u);
    EXPECT_STREQ(wsdl.select_node("//*[local-name()='address']").node().attribute("location").value(),
                 "http://{RequestHost}/IVrSvcWPage");
}

// zeep and curl against the endpoint listening on a free port.
TEST_F(ServicePages, RealClientsWithDigestAndBasic)
{
    // Port "0" lets the system pick a free one; PortEcoute tells the client script which it was.
    TKelWebService ws("0", "127.0.0.1",
                      [](TConnexionHttp &r, TReponseHttp &p) { return std::make_unique<TKelSvcWConnexion>(r, p); },
                      std::make_unique<TWebServiceAuthentification>(IdentENT, BrouillerMotDePasseTexte(MotDePasseENT),
                                                                    AuthentificationDigest, RoyaumeWebService));
    ws.TexteWsdl = WsdlVrSvcWPage();
    ws.Invoquer = [](const std::string &corps) { return InvoquerVrSvcWPage(corps); };
    ws.DefinirAutorise(true);
    ASSERT_EQ(ws.Demarrer(), 0);
    const std::string parent = IdentifiantParent("MDUPONT", "Dupont", "Marie");

    for (const char *mode : {"digest", "basic"}) {
        // The second round replaces the authentication on the server while it runs, so one
        // endpoint is tried in both modes.
        if (std::string(mode) == "basic")
            ws.DefinirAuthentification(std::make_unique<TWebServiceAuthentification>(
                IdentENT, BrouillerMotDePasseTexte(MotDePasseENT), AuthentificationBasic, RoyaumeWebService));
        const std::string sortie = base.Repertoire() / "sortie";
        // Error output is sent to the same file after the redirection of standard output, so a
        // failing script's messages appear in the assertion text.
        const std::string commande = "/usr/bin/python3 '" + std::string(VARENTO_RACINE) +
                                     "/http/soap/VrSvcWPage_test.py' " + std::to_string(ws.PortEcoute()) + " '" +
                                     IdentENT + "' '" + MotDePasseENT + "' " + mode + " '" +
                                     Identifiant("90D0000001SM") + "' '" + Identifiant(parent) + "' > '" + sortie +
                                     "' 2>&1";
        // std::system blocks until the script ends, and the script waits for answers the endpoint
        // gives from this thread's Qt events. Run here directly, the two would wait for each
        // other; so the command gets its own thread and the service stays on this one.
        auto execution = std::async(std::launch::async, [&commande] { return std::system(commande.c_str()); });
        // Polls for one millisecond, then handles events for up to about five, until the script
        // has ended.
        while (execution.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int code = execution.get();
        std::string texte;
        LireFichier(sortie, texte);
        ASSERT_EQ(code, 0) << mode << "\n" << texte;
        ASSERT_TRUE(texte.ends_with("ok\n")) << texte;

        std::map<std::string, std::string> resultats;
        std::istringstream lignes(texte);
        // The script prints "name value" lines. They are cut at the first blank, and a line
        // without one, such as the final "ok", is skipped.
        for (std::string ligne; std::getline(lignes, ligne);)
            if (const size_t blanc = ligne.find(' '); blanc != std::string::npos)
                resultats[ligne.substr(0, blanc)] = ligne.substr(blanc + 1);
        SessionOuverte s;
        // Two results for the same teacher. Since a ticket works once, both can log in only if
        // each call made its own.
        for (const char *nom : {"professeur", "professeur2"}) {
            ASSERT_EQ(ConnecterAvecJeton(EspaceWebProfesseurs, Jeton(Page(resultats[nom], CleLue("90D0000001SM"))), s),
                      IdentificationAcceptee)
                << mode << " " << nom;
            EXPECT_EQ(LoginUtilisateurSession(s.Numero), "SMARTIN");
        }
        ASSERT_EQ(ConnecterAvecJeton(EspaceWebParents, Jeton(Page(resultats["parent"], CleLue(parent))), s),
                  IdentificationAcceptee);
        EXPECT_EQ(LoginUtilisateurSession(s.Numero), "MDUPONT");
    }
    // Stopped before the journal is read, so no further request can add to it.
    ws.Arreter();

    // One journal line per answer, each one well-formed call; no credentials.
    std::string journalJour;
    std::string fichier;
    // Picks the journal file whose name does not start with "Tout-"; if there were none, the empty
    // name would make the read below fail.
    for (const auto &entree : std::filesystem::directory_iterator(TSvcWConnexion::RepertoireJournal()))
        if (!entree.path().filename().string().starts_with("Tout-"))
            fichier = entree.path().string();
    ASSERT_TRUE(LireFichier(fichier, journalJour)) << fichier;
    // The script provokes refusals as well as good calls; the journal must show a first Digest
    // challenge, a wrong nonce counter and a 413. The text is compared in Latin-1, hence the \xE8.
    EXPECT_NE(journalJour.find("\"401\", \"Demande Digest : Premi\xE8re identification\""), std::string::npos);
    EXPECT_NE(journalJour.find("\"400\", \" Le compteur de nonce est faux\""), std::string::npos);
    EXPECT_NE(journalJour.find("\"413\""), std::string::npos);
    EXPECT_EQ(journalJour.find("Authorization"), std::string::npos);
    EXPECT_EQ(journalJour.find(MotDePasseENT), std::string::npos);
    std::istringstream lignes(journalJour);
    size_t appels = 0;
    for (std::string ligne; std::getline(lignes, ligne);) {
        if (!ligne.starts_with("<SCRIPT>AjouterEvenement ("))
            continue;
        ++appels;
        EXPECT_TRUE(ligne.ends_with(");</SCRIPT>")) << ligne;
        // "</SCRIPT>" is 9 characters long, so its first occurrence has to be the one that ends
        // the line. Logged data containing that tag would close the script early and be caught
        // here.
        EXPECT_EQ(ligne.find("</SCRIPT>"), ligne.size() - 9) << ligne;
    }
    EXPECT_GT(appels, 10u);
}

} // namespace
