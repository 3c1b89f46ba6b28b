// The SOAP endpoint without network: the Digest header reader, the Digest
// and Basic checks (nonce counts, replays, expiry, the size of the nonce
// table), and the answers of the endpoint to each kind of request, its
// fault and its trace.
#include "http/soap/KelWebService.h"

#include "foundation/Aleatoire.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "http/kit/CryptageInternet.h"
#include "testing/RepertoireTemporaire.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the authentication object first by itself, then through the endpoint, by playing the
// client's side of each exchange. Digest builds the Authorization header a client would send, from
// a challenge taken either from the object or from the endpoint's 401 answer. The fixtures hold a
// manual clock, so that expiry is tested without waiting, and requests are handed straight to
// Traiter, with no listening server. Nonce counts live in the object under test, so the order of
// the calls within a test matters: an accepted header cannot be sent twice.
constexpr char Ident[] = "ENT-ACADEMIE";
// One Latin-1 byte, E9, stands for the accented letter, so the hashes and the Base64 text are
// checked on bytes that are not UTF-8.
constexpr char MotDePasse[] = "s3cr\xE9t";
constexpr char Uri[] = "/IVrSvcWPage";

// The answer a Digest client computes (RFC 2617, qop "auth").
std::string ReponseClient(const std::string &ident, const std::string &motDePasse, const std::string &nonce,
                          const std::string &nc, const std::string &cnonce)
{
    // The realm is part of this hash, so the object under test must be built with
    // RoyaumeWebService too, or no answer would match.
    const std::string ha1 = MD5Texte(ident + ":" + RoyaumeWebService + ":" + motDePasse);
    const std::string ha2 = MD5Texte(std::string("POST:") + Uri);
    // The nonce, the count and the client's nonce all enter the hash: a change to one of them
    // needs a new response.
    return MD5Texte(ha1 + ":" + nonce + ":" + nc + ":" + cnonce + ":auth:" + ha2);
}

// The fields of one client answer, valid by default except for the nonce and opaque, which come
// from a challenge. Entete computes Response only while it is empty and then keeps it. A test that
// changes a field after a call to Entete must clear Response first, or the old hash goes out;
// setting it beforehand sends a chosen wrong one.
struct Digest {
    std::string Username = Ident, Nonce, Nc = "00000001", Cnonce = "0a4f113b", Opaque, Response, Algorithm = "MD5";
    // The member hides the constant of the same name, hence the leading colons.
    std::string MotDePasse = ::MotDePasse;

    // As curl writes it: cnonce before nonce would fool a search for "nonce=".
    std::string Entete()
    {
        if (Response.empty())
            Response = ReponseClient(Username, MotDePasse, Nonce, Nc, Cnonce);
        return "Digest username=\"" + Username + "\", realm=\"" + RoyaumeWebService + "\", cnonce=\"" + Cnonce +
               "\", nonce=\"" + Nonce + "\", uri=\"" + Uri + "\", nc=" + Nc + ", qop=auth, response=\"" + Response +
               "\", opaque=\"" + Opaque + "\", algorithm=" + Algorithm;
    }
};

TEST(EnteteDigest, ReadsEachNameWholeAndRefusesWhatDoesNotRead)
{
    EnteteDigest e;
    // One header gathers the odd forms to accept: a scheme in lower case, two spaces after it, no
    // space after a comma, an escaped quote and a comma inside a quoted value, opaque without
    // quotes, an unknown name and a repeated nonce.
    ASSERT_TRUE(LireEnteteDigest("digest  cnonce=\"c1\", nonce=\"n1\",nc=00000001 , username=\"a\\\"b,c\", "
                                 "realm=\"R\", uri=\"/x\", qop=auth, response=\"r\", opaque=o, algorithm=MD5, "
                                 "extra=\"ignored\", nonce=\"second\"",
                                 e));
    EXPECT_EQ(e.Cnonce, "c1");
    EXPECT_EQ(e.Nonce, "n1") << "the first nonce, never the cnonce";
    EXPECT_EQ(e.Nc, "00000001");
    EXPECT_EQ(e.Username, "a\"b,c");
    EXPECT_EQ(e.Opaque, "o");
    EXPECT_EQ(e.Qop, "auth");
    EXPECT_EQ(e.Algorithm, "MD5");
    // In order: another scheme, no parameter at all, no space after the scheme, a quote left open,
    // a name without "=", an empty name, and two words before "=".
    for (const char *mauvais : {"Basic dXNlcjpwYXNz", "Digest", "Digestusername=\"a\"", "Digest username=\"a",
                                "Digest username", "Digest =x", "Digest a b=c"})
        EXPECT_FALSE(LireEnteteDigest(mauvais, e)) << mauvais;
}

// The clock is declared before the guard that points to it, so it is destroyed after it. Time
// moves only through AvancerSecondes, which keeps the expiry limits exact.
struct Authentification : ::testing::Test {
    HorlogeManuelle horloge{46000.5};
    GardeHorloge garde{&horloge};
    TWebServiceAuthentification a{Ident, BrouillerMotDePasseTexte(MotDePasse), AuthentificationDigest,
                                  RoyaumeWebService};

    // Takes a challenge from the object and leaves Response empty, so the hash is computed from
    // whatever the test changes before its first Entete.
    Digest Nouveau()
    {
        const auto defi = a.NouveauDefi();
        Digest d;
        d.Nonce = defi.Nonce;
        d.Opaque = defi.Opaque;
        return d;
    }
    // The clock counts in milliseconds: 29 seconds advance it by 29000.
    void AvancerSecondes(int secondes) { horloge.Avancer(int64_t{secondes} * 1000); }
};

TEST_F(Authentification, NonceCountsOpaqueCredentialsAndReplays)
{
    Digest d = Nouveau();
    EXPECT_EQ(d.Nonce.size(), LongueurNonce);
    EXPECT_EQ(d.Nonce.find_first_not_of("0123456789abcdef"), std::string::npos);

    // Refusals on a fresh nonce leave it usable.
    struct Cas {
        const char *nom;
        void (*changer)(Digest &);
        uint8_t attendu;
    } cas[] = {
        {"algorithm", [](Digest &x) { x.Algorithm = "SHA-256"; }, AuthentificationAlgorithmeInconnu},
        {"count 2 first", [](Digest &x) { x.Nc = "00000002"; }, AuthentificationCompteurFaux},
        {"opaque", [](Digest &x) { x.Opaque = "autre"; }, AuthentificationOpaqueDifferent},
        {"user", [](Digest &x) { x.Username = "ENT"; }, AuthentificationIdentifiantInconnu},
        {"password", [](Digest &x) { x.MotDePasse = "S3CR\xC9T"; }, AuthentificationErreurIdentification},
        {"nonce unknown", [](Digest &x) { x.Nonce = std::string(32, 'a'); x.Response = "0"; },
         AuthentificationChallengeInconnu},
    };
    // Each case alters its own copy of d, whose Response is still empty, so the hash matches the
    // altered fields and only the named difference causes the refusal. The unknown nonce is the
    // exception: its response is wrong on purpose, since a right one would be reported as expired.
    for (const Cas &c : cas) {
        Digest x = d;
        c.changer(x);
        EXPECT_EQ(a.Verifier(x.Entete()), c.attendu) << c.nom;
    }

    // Passes only if none of the refusals above used up count 1 or dropped the nonce. Entete has
    // now stored its response, so the next line sends exactly the same header.
    EXPECT_EQ(a.Verifier(d.Entete()), AuthentificationAcceptee);
    EXPECT_EQ(a.Verifier(d.Entete()), AuthentificationCompteurFaux) << "the same request again is a replay";
    // The copy carries the stored response of d along, hence the clear once the count and the
    // client's nonce have changed.
    Digest suivant = d;
    suivant.Nc = "00000002";
    suivant.Cnonce = "autre";
    suivant.Opaque = "ignored after the first use";
    suivant.Response.clear();
    EXPECT_EQ(a.Verifier(suivant.Entete()), AuthentificationAcceptee);
    EXPECT_EQ(a.Verifier(suivant.Entete()), AuthentificationCompteurFaux);
    // The count is read in either case.
    Digest troisieme = suivant;
    // Hexadecimal, so this is count 10 where 3 is expected. The refusal must not move the expected
    // count, as 3 is accepted just after.
    troisieme.Nc = "0000000a";
    troisieme.Response.clear();
    EXPECT_EQ(a.Verifier(troisieme.Entete()), AuthentificationCompteurFaux);
    troisieme.Nc = "00000003";
    troisieme.Response.clear();
    EXPECT_EQ(a.Verifier(troisieme.Entete()), AuthentificationAcceptee);

    // New credentials apply at once.
    a.DefinirMotDePasse(BrouillerMotDePasseTexte("neuf"));
    Digest autre = Nouveau();
    // Digest still fills in the old password here. The refusal leaves the nonce unused, so the
    // same challenge succeeds below with the new one.
    EXPECT_EQ(a.Verifier(autre.Entete()), AuthentificationErreurIdentification);
    autre.MotDePasse = "neuf";
    autre.Response.clear();
    EXPECT_EQ(a.Verifier(autre.Entete()), AuthentificationAcceptee);
}

TEST_F(Authentification, NoncesExpireAndAKnownAnswerOnAForgottenNonceIsStale)
{
    // Unused: 30 seconds.
    Digest d = Nouveau();
    // The first nonce is taken at 0 s and the second at 29 s. At 31 s the first is past its 30
    // seconds, while the second is 2 s old and its first use starts the longer period.
    AvancerSecondes(29);
    Digest e = Nouveau();
    AvancerSecondes(2);
    EXPECT_EQ(a.Verifier(d.Entete()), AuthentificationNonceExpire);
    EXPECT_EQ(a.Verifier(e.Entete()), AuthentificationAcceptee);
    // Used: 10 minutes from the first use.
    e.Nc = "00000002";
    // 9 * 60 = 540 s after the first use, still below 600. The 120 s added next make 660, past the
    // limit, although the nonce was used in between: a later use does not extend the period.
    for (int minute = 0; minute < 9; ++minute)
        AvancerSecondes(60);
    e.Response.clear();
    EXPECT_EQ(a.Verifier(e.Entete()), AuthentificationAcceptee);
    AvancerSecondes(120);
    e.Nc = "00000003";
    e.Response.clear();
    EXPECT_EQ(a.Verifier(e.Entete()), AuthentificationNonceExpire);
    // A wrong answer on a forgotten nonce is only an unknown challenge.
    e.MotDePasse = "faux";
    e.Response.clear();
    EXPECT_EQ(a.Verifier(e.Entete()), AuthentificationChallengeInconnu);
}

TEST_F(Authentification, ChallengesComeFromTheGeneratorAndTheTableStaysSmall)
{
    // Bytes counting up from 0 show which draw feeds which value: the first 16 become the nonce,
    // 00 to 0f, and the next 16 the opaque, 10 to 1f.
    uint8_t suite = 0;
    const SourceAleatoire ancienne = DefinirSourceAleatoire([&suite](void *d, size_t n) {
        for (size_t i = 0; i < n; ++i)
            static_cast<uint8_t *>(d)[i] = suite++;
    });
    const auto defi = a.NouveauDefi();
    // The replaced source refers to the local counter, so the former one is put back as soon as
    // the challenge is drawn, and the challenges that follow use it.
    DefinirSourceAleatoire(ancienne);
    EXPECT_EQ(defi.Nonce, "000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(defi.Opaque, "101112131415161718191a1b1c1d1e1f");

    Digest utilise = Nouveau();
    ASSERT_EQ(a.Verifier(utilise.Entete()), AuthentificationAcceptee);
    std::set<std::string> vus;
    // The clock stands still during the loop, so no nonce expires and only the limit on the table
    // can keep it small. One entry above NoncesMax is tolerated.
    for (int i = 0; i < 200; ++i) {
        vus.insert(a.NouveauDefi().Nonce);
        EXPECT_LE(a.NombreNonces(), NoncesMax + 1);
    }
    EXPECT_EQ(vus.size(), 200u);
    // The unused ones went first: the one in use still works.
    utilise.Nc = "00000002";
    utilise.Response.clear();
    EXPECT_EQ(a.Verifier(utilise.Entete()), AuthentificationAcceptee);
}

// Basic has a single refusal code: a wrong name, a wrong password and an absent header cannot be
// told apart. Spaces around the header are ignored, but one more character in the password is
// enough to refuse.
TEST(AuthentificationBasic, OnlyTheExactCredentials)
{
    TWebServiceAuthentification a{Ident, BrouillerMotDePasseTexte(MotDePasse), AuthentificationBasic,
                                  RoyaumeWebService};
    const std::string bonne = "Basic " + EnBase64(std::string(Ident) + ":" + MotDePasse);
    EXPECT_EQ(a.Verifier(bonne), AuthentificationAcceptee);
    EXPECT_EQ(a.Verifier("  " + bonne + " "), AuthentificationAcceptee);
    for (const std::string &mauvaise :
         {"Basic " + EnBase64(std::string(Ident) + ":autre"), "Basic " + EnBase64(std::string("ENT:") + MotDePasse),
          "Basic " + EnBase64(std::string(Ident) + ":" + MotDePasse + "x"), std::string("Basic "), std::string()})
        EXPECT_EQ(a.Verifier(mauvaise), AuthentificationErreurIdentification) << mauvaise;
    // In this mode the endpoint skips both the challenge and the check of credentials.
    TWebServiceAuthentification sans{Ident, BrouillerMotDePasseTexte(MotDePasse), SansAuthentification, ""};
    EXPECT_FALSE(sans.AvecAuthentification());
}

// ---------------------------------------------------------------- endpoint

class ConnexionTracee : public TSvcWConnexion {
public:
    using TSvcWConnexion::TSvcWConnexion;
    // Turns the full trace on for the requests of the fixture; the version text below is looked
    // for in that trace.
    bool JournalTotal() const override { return true; }
    std::string TexteVersion() const override { return "9.9"; }
};

// ws is declared last, so the directory, the clock and the list of calls exist before it and
// outlive it. It is never started, hence port "0": the tests call its handler directly.
struct Endpoint : ::testing::Test {
    RepertoireTemporaire repertoire{true};
    HorlogeManuelle horloge{46000.5};
    GardeHorloge garde{&horloge};
    std::vector<std::string> appels;
    TKelWebService ws{"0", "192.0.2.7",
                      [](TConnexionHttp &r, TReponseHttp &p) { return std::make_unique<ConnexionTracee>(r, p); },
                      std::make_unique<TWebServiceAuthentification>(Ident, BrouillerMotDePasseTexte(MotDePasse),
                                                                    AuthentificationDigest, RoyaumeWebService)};

    Endpoint()
    {
        ws.DefinirAutorise(true);
        // The placeholder is in lower case here, while the header writes {RequestHost}: the
        // replacement must ignore case.
        ws.TexteWsdl = "<a href=\"http://{requesthost}/x\"/>";
        // Records each body that reaches the call, so that a test can prove a refused request
        // never got there. The body "echec" throws a message full of markup, to check how the
        // fault writes it.
        ws.Invoquer = [this](const std::string &corps) -> std::string {
            appels.push_back(corps);
            if (corps == "echec")
                throw std::runtime_error("a<b & \"c\" </faultstring>");
            return "<ok/>";
        };
    }

    static TConnexionHttp Requete(const std::string &methode, const std::string &chemin = Uri,
                                  const std::string &adresse = "192.0.2.7")
    {
        TConnexionHttp r;
        r.Methode = methode;
        r.Chemin = chemin;
        r.Version = "HTTP/1.1";
        r.AdressePair = adresse;
        r.AdresseLocale = "192.0.2.1:8081";
        return r;
    }
    static TConnexionHttp Post(const std::string &corps, const std::string &autorisation,
                               bool action = true, const std::string &adresse = "192.0.2.7")
    {
        TConnexionHttp r = Requete("POST", Uri, adresse);
        r.Corps = corps;
        // Content-Length must stay the second entry, because a test removes it by its position.
        r.Entetes = {{"Host", "soap.example:8081"}, {"Content-Length", std::to_string(corps.size())}};
        if (!autorisation.empty())
            r.Entetes.emplace_back("Authorization", autorisation);
        if (action)
            r.Entetes.emplace_back("SOAPAction", "\"urn:VrSvcWDonnees-PortPage#GetPremierePageParent\"");
        return r;
    }
    // The request is taken by value because the handler wants a modifiable reference; a test can
    // then send the same one again.
    TReponseHttp Traiter(TConnexionHttp r)
    {
        TReponseHttp p;
        ws.Traiter(r, p);
        return p;
    }
    // A challenge, then the credentials that answer it.
    std::string Autorisation()
    {
        // The challenge comes from the endpoint's own 401, so the credentials fit the nonce table
        // inside ws. Each call takes a new nonce at count 1, and its result is good for one
        // accepted request.
        const TReponseHttp defi = Traiter(Post("x", ""));
        EXPECT_EQ(defi.Statut, 401u);
        EnteteDigest lu;
        // An ASSERT cannot be used in a function that returns a value; at() below throws if the
        // header is missing, instead of reading past the end.
        EXPECT_EQ(defi.Entetes.size(), 1u);
        EXPECT_TRUE(LireEnteteDigest(defi.Entetes.at(0).second, lu)) << defi.Entetes.at(0).second;
        Digest d;
        d.Nonce = lu.Nonce;
        d.Opaque = lu.Opaque;
        return d.Entete();
    }
};

TEST_F(Endpoint, EachRefusalBeforeTheCall)
{
    ws.DefinirAutorise(false);
    EXPECT_EQ(Traiter(Requete("GET", "/wsdl")).Statut, 404u);
    EXPECT_EQ(Traiter(Post("x", "")).Statut, 404u);
    ws.DefinirAutorise(true);

    const TReponseHttp etranger = Traiter(Requete("GET", "/wsdl", "192.0.2.8"));
    EXPECT_EQ(etranger.Statut, 403u);
    EXPECT_NE(etranger.Corps.find("Adresse IP : 192.0.2.8 non autoris&eacute;e."), std::string::npos);
    EXPECT_EQ(Traiter(Post("x", "", true, "192.0.2.8")).Statut, 403u);

    // No length: challenged first (curl sends no body before), refused once authenticated.
    TConnexionHttp sansLongueur = Post("x", "");
    // Removes Content-Length, the second header set by Post.
    sansLongueur.Entetes.erase(sansLongueur.Entetes.begin() + 1);
    EXPECT_EQ(Traiter(sansLongueur).Statut, 401u);
    // Autorisation sends a request of its own to get a challenge, so the header added here answers
    // a nonce not used yet.
    sansLongueur.Entetes.emplace_back("Authorization", Autorisation());
    EXPECT_EQ(Traiter(sansLongueur).Statut, 400u);

    const TReponseHttp defi = Traiter(Post("x", ""));
    EXPECT_EQ(defi.Statut, 401u);
    ASSERT_EQ(defi.Entetes.size(), 1u);
    EXPECT_EQ(defi.Entetes[0].first, "WWW-Authenticate");
    EXPECT_TRUE(defi.Entetes[0].second.starts_with("Digest realm=\"Web Services VARENTO\", qop=\"auth\", nonce=\""));
    // A first challenge must not be marked stale, as the client sent no nonce that could have
    // expired.
    EXPECT_EQ(defi.Entetes[0].second.find("stale"), std::string::npos);

    // A replay of an accepted request.
    const std::string autorisation = Autorisation();
    EXPECT_EQ(Traiter(Post("x", autorisation)).Statut, 200u);
    EXPECT_EQ(Traiter(Post("x", autorisation)).Statut, 400u);
    // Without SOAPAction: nothing is called.
    EXPECT_EQ(Traiter(Post("x", Autorisation(), false)).Statut, 404u);
    // Of all the requests above, only the one answered with 200 reached the call.
    EXPECT_EQ(appels.size(), 1u);

    // The allowed address empty refuses everyone.
    ws.DefinirAdresseAutorisee("");
    EXPECT_EQ(Traiter(Post("x", "")).Statut, 403u);
    // No credentials known yet: nothing answers.
    ws.DefinirAdresseAutorisee("192.0.2.7");
    ws.DefinirAuthentification(nullptr);
    EXPECT_EQ(Traiter(Post("x", "")).Statut, 404u);
}

TEST_F(Endpoint, StaleNonceGetsAFreshChallengeMarkedStale)
{
    Digest d;
    // Has the shape of a nonce but was never issued. The response is computed with the right
    // password, so the endpoint takes it for a forgotten nonce: a 401 marked stale, not a 400.
    d.Nonce = std::string(32, 'f');
    d.Opaque = "o";
    const TReponseHttp r = Traiter(Post("x", d.Entete()));
    EXPECT_EQ(r.Statut, 401u);
    ASSERT_EQ(r.Entetes.size(), 1u);
    EXPECT_TRUE(r.Entetes[0].second.ends_with(", algorithm=MD5, stale=true")) << r.Entetes[0].second;
    // The answer must offer a nonce of its own, not send back the client's.
    EXPECT_EQ(r.Entetes[0].second.find(d.Nonce), std::string::npos);
}

TEST_F(Endpoint, TheCallItsFaultTheDescriptionAndTheTrace)
{
    const TReponseHttp ok = Traiter(Post("<corps/>", Autorisation()));
    EXPECT_EQ(ok.Statut, 200u);
    EXPECT_EQ(ok.TypeContenu, "text/xml");
    EXPECT_EQ(ok.Corps, "<ok/>");
    ASSERT_EQ(appels.size(), 1u);
    EXPECT_EQ(appels[0], "<corps/>");

    // The fault carries the message as text, whatever it holds.
    const TReponseHttp faute = Traiter(Post("echec", Autorisation()));
    EXPECT_EQ(faute.Statut, 200u);
    pugi::xml_document document;
    // The message holds a closing tag, so the document parses and gives it back unchanged only if
    // the fault has escaped it.
    ASSERT_TRUE(document.load_string(faute.Corps.c_str())) << faute.Corps;
    EXPECT_STREQ(document.select_node("//faultstring").node().child_value(), "a<b & \"c\" </faultstring>");

    // The host of the request in the description, unless it is more than a host.
    TConnexionHttp get = Requete("GET", "/WSDL");
    get.Entetes = {{"Host", "soap.example:8081"}};
    EXPECT_EQ(Traiter(get).Corps, "<a href=\"http://soap.example:8081/x\"/>");
    // A quote and markup could break out of the attribute, so the local address of the request is
    // written instead.
    get.Entetes = {{"Host", "x\"/><script>"}};
    EXPECT_EQ(Traiter(get).Corps, "<a href=\"http://192.0.2.1:8081/x\"/>");
    // The same path is asked twice: 404 while there is no information page, then the page once its
    // text is set, with its date filled in.
    EXPECT_EQ(Traiter(Requete("GET", "/autre")).Statut, 404u);
    ws.PageInformation = "<p>{DateCopyright}</p>";
    EXPECT_EQ(Traiter(Requete("GET", "/autre")).Corps, "<p>2005</p>");

    // The full trace: requests, bodies and answers, never the credentials.
    std::string trace;
    // Read last, so that one file holds the calls, the fault and the documents of the whole test.
    ASSERT_TRUE(LireFichier(TLogConnexion::NomFichier(TSvcWConnexion::RepertoireJournal()), trace));
    EXPECT_NE(trace.find("--> Entree"), std::string::npos);
    EXPECT_NE(trace.find("<-- Sortie"), std::string::npos);
    EXPECT_NE(trace.find("Release : 9.9"), std::string::npos);
    EXPECT_NE(trace.find("SOAPAction: \"urn:VrSvcWDonnees-PortPage#GetPremierePageParent\""), std::string::npos);
    EXPECT_NE(trace.find("<corps/>"), std::string::npos);
    // The requests above did carry credentials, so both their header's name and the Digest
    // response must have been left out.
    EXPECT_EQ(trace.find("Authorization"), std::string::npos);
    EXPECT_EQ(trace.find("response="), std::string::npos);
}

} // namespace
