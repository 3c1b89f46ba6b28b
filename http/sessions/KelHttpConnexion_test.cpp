// Sessions and identification on the demo base: the accounts of the
// README, the challenge, the page numbers, the spaces, expiry, logout,
// tickets and the delays after failed logins.
#include "http/sessions/KelHttpConnexion.h"

#include "base/FluxBase.h"
#include "base/KelInfosProfesseur.h"
#include "base/KelProfesseur.h"
#include "base/ToutesTables.h"
#include "foundation/Cryptage.h"
#include "foundation/Fichiers.h"
#include "foundation/Octets.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/kit/ValeursAffichees.h"
#include "http/door/VclInternetGestionFichierJS.h"
#include "link/AideTestsTables.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelEleve.h"
#include "tables/KelPublicationSurInternet.h"
#include "tables/KelResponsable.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <set>
#include <sstream>

namespace {

using namespace aide_sessions;

struct Sessions : ::testing::Test {
    aide_tables::JournalEnregistre journal;
    BaseDemoSessions base;
    TConnexionHttp client = Client();

    uint8_t Connecter(uint8_t espace, const std::string &login, const std::string &mdp, SessionOuverte &s,
                      const std::string &choix = std::string())
    {
        return base.Connecter(espace, login, mdp, client, s, choix);
    }
    // The next page request of an identified session, with its page key.
    uint8_t Page(uint8_t espace, const SessionOuverte &s, TypeUtilisateurIdentifie &identifie,
                 const TConnexionHttp &c, const std::string &choix = std::string())
    {
        return IdentifierUtilisateur(c, espace, Entete(s.Numero, CleSessionPourPage(s.Numero), "", choix), false,
                                     identifie);
    }
    uint8_t Page(uint8_t espace, const SessionOuverte &s)
    {
        TypeUtilisateurIdentifie identifie;
        return Page(espace, s, identifie, client);
    }
};

uint32_t ResponsableDuLogin(const char *login)
{
    EnsembleEntiers ensemble;
    InitialiserEnsemble(ensemble);
    ChercherResponsablesParLogin(ensemble, login);
    return ensemble.Nombre == 1 ? ensemble.Element(1) : 0;
}

// Gives a national number to a demo teacher.
void DonnerNumen(const char *nom, const char *prenom, const char *numen)
{
    TableProfesseur::GardePosition garde;
    ASSERT_TRUE(TableProfesseur::ChercherPar(TableProfesseur::IndexNomPrenom, [&](EnregistrementProfesseur &p) {
        EcrireChaineCourte(p.Nom, sizeof p.Nom - 1, nom);
        EcrireChaineCourte(p.Prenom, sizeof p.Prenom - 1, prenom);
    }));
    ASSERT_TRUE(AllerInfosDuProfesseur());
    EcrireChaineCourte(TableInfosProfesseur::Courant().Numen, 16, numen);
    ASSERT_TRUE(ModifierEnregistrement(TableInfosProfesseur::Table()).Reussi);
}

// Every demo account of the README logs in on its own space, pages follow
// with the page key, and a replayed page is refused.
TEST_F(Sessions, EveryDemoAccountLogsInAndPagesFollowTheirNumber)
{
    for (const CompteProfesseurDemo &compte : ComptesProfesseursDemo) {
        SessionOuverte s;
        ASSERT_EQ(Connecter(EspaceWebProfesseurs, compte.Login, compte.MotDePasse, s), IdentificationAcceptee)
            << compte.Login;
        EXPECT_EQ(NomProfesseurNumero(s.Identifie.Utilisateur, false, FormatNom), compte.Nom);
        EXPECT_EQ(s.Identifie.Login, compte.Login);
        EXPECT_EQ(s.CleSession.size(), LongueurCleSession);
        EXPECT_EQ(ChercherCleSession(s.Numero), s.CleSession);
        EXPECT_EQ(LoginUtilisateurSession(s.Numero), compte.Login);
        // The browser reads the session key with its login and password.
        EXPECT_EQ(DechiffrerIdentification(ChiffrerIdentificationSession(s.Numero, s.CleSession), compte.Login,
                                           compte.MotDePasse),
                  s.CleSession);

        const std::string premiere = CleSessionPourPage(s.Numero);
        TypeUtilisateurIdentifie identifie;
        ASSERT_EQ(Page(EspaceWebProfesseurs, s, identifie, client), IdentificationAcceptee);
        EXPECT_EQ(identifie.Utilisateur, s.Identifie.Utilisateur);
        EXPECT_NE(CleSessionPourPage(s.Numero), premiere);
        EXPECT_EQ(IdentifierUtilisateur(client, EspaceWebProfesseurs, Entete(s.Numero, premiere, ""), false, identifie),
                  IdentificationRefusee)
            << "a replayed page";
        EXPECT_EQ(Page(EspaceWebProfesseurs, s), IdentificationAcceptee);
    }
    for (const FamilleDemo &famille : FamillesDemo) {
        for (const CompteParentDemo *compte : {&famille.Mere, &famille.Pere}) {
            if (compte->Login == nullptr)
                continue;
            SessionOuverte s;
            ASSERT_EQ(Connecter(EspaceWebParents, compte->Login, compte->MotDePasse, s, ChoixAucunEleve),
                      IdentificationAcceptee)
                << compte->Login;
            EXPECT_EQ(s.Identifie.Utilisateur, ResponsableDuLogin(compte->Login));
            EXPECT_EQ(ResponsablePrenom(s.Identifie.Utilisateur, s.Identifie.NumeroResponsable), compte->Prenom);
            EXPECT_NE(s.Identifie.Personne, 0u) << "a child of the record";
            EXPECT_EQ(LoginUtilisateurSession(s.Numero), compte->Login);
            EXPECT_EQ(Page(EspaceWebParents, s), IdentificationAcceptee);
        }
    }
}

TEST_F(Sessions, WrongOrEmptyCredentialsAreRefused)
{
    SessionOuverte s;
    EXPECT_EQ(Connecter(EspaceWebProfesseurs, "SMARTIN", "mauvais", s), IdentificationRefusee);
    EXPECT_EQ(Connecter(EspaceWebParents, "MDUPONT", "marie2024", s), IdentificationRefusee);
    // The absent second parent of the Nguyen family: no login, no password.
    EXPECT_EQ(Connecter(EspaceWebParents, "", "", s), IdentificationRefusee);
    // A teacher whose web account was emptied.
    {
        TableProfesseur::GardePosition garde;
        ASSERT_TRUE(TableProfesseur::ChercherPar(TableProfesseur::IndexNomPrenom, [](EnregistrementProfesseur &p) {
            EcrireChaineCourte(p.Nom, sizeof p.Nom - 1, "Bernard");
            EcrireChaineCourte(p.Prenom, sizeof p.Prenom - 1, "Isabelle");
        }));
        ASSERT_TRUE(ModifierLoginTexteProfesseur(""));
        ASSERT_TRUE(ModifierMotDePasseInternetProfesseur(BrouillerMotDePasseTexte(""), false));
    }
    base.AvancerSecondes(OubliEchecsSecondes + 1);
    EXPECT_EQ(Connecter(EspaceWebProfesseurs, "", "", s), IdentificationRefusee);
    // A login answer made for the other space.
    EXPECT_EQ(Connecter(EspaceWebParents, "SMARTIN", "sophie2025", s), IdentificationRefusee);
    EXPECT_EQ(Connecter(EspaceWebProfesseurs, "MDUPONT", "marie2025", s), IdentificationRefusee);
}

// A parent's session never passes for a teacher's, nor the reverse: not
// in the learning checks, not on a page, not at login.
TEST_F(Sessions, ASessionBelongsToItsSpace)
{
    SessionOuverte parent, professeur;
    ASSERT_EQ(Connecter(EspaceWebParents, "SBENALI", "samira2025", parent), IdentificationAcceptee);
    ASSERT_EQ(Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", professeur), IdentificationAcceptee);
    ASSERT_TRUE(TableProfesseur::AllerA(parent.Identifie.Utilisateur)) << "a teacher has the parents' record number";

    EXPECT_FALSE(VerifierSession(client, EspaceWebProfesseurs, parent.Numero));
    EXPECT_FALSE(VerifierSession(client, EspaceWebParents, professeur.Numero));
    EXPECT_EQ(Page(EspaceWebProfesseurs, parent), IdentificationSessionInvalide);
    EXPECT_EQ(Page(EspaceWebParents, professeur), IdentificationSessionInvalide);
    EXPECT_EQ(Page(EspaceWebParents, parent), IdentificationAcceptee) << "the refusals moved nothing";
    EXPECT_EQ(Page(EspaceWebProfesseurs, professeur), IdentificationAcceptee);

    SessionOuverte s = base.Nouvelle(EspaceWebParents, client);
    TypeUtilisateurIdentifie identifie;
    EXPECT_EQ(IdentifierUtilisateur(client, EspaceWebProfesseurs,
                                    Entete(s.Numero, "", Reponse(s.CleConnexion, "SMARTIN", "sophie2025")), true,
                                    identifie),
              IdentificationSessionInvalide);
    EXPECT_EQ(IdentifierUtilisateur(client, 3, Entete(s.Numero, "", "x"), true, identifie),
              IdentificationSessionInvalide);
}

TEST_F(Sessions, AddressesDuringAndAfterTheLearningChecks)
{
    const TConnexionHttp autre = Client("198.51.100.7");
    SessionOuverte s;
    ASSERT_EQ(Connecter(EspaceWebParents, "LNGUYEN", "linh2025", s), IdentificationAcceptee);
    // Identification counts one check; two more from anywhere.
    EXPECT_TRUE(VerifierSession(client, EspaceWebParents, s.Numero));
    EXPECT_TRUE(VerifierSession(client, EspaceWebParents, s.Numero));
    EXPECT_FALSE(VerifierSession(autre, EspaceWebParents, s.Numero));
    EXPECT_TRUE(VerifierSession(client, EspaceWebParents, s.Numero));

    SessionOuverte t;
    ASSERT_EQ(Connecter(EspaceWebParents, "LNGUYEN", "linh2025", t), IdentificationAcceptee);
    EXPECT_TRUE(VerifierSession(autre, EspaceWebParents, t.Numero));
    EXPECT_TRUE(VerifierSession(client, EspaceWebParents, t.Numero));
    EXPECT_TRUE(VerifierSession(Client("203.0.113.1"), EspaceWebParents, t.Numero)) << "the address changed while learning";
    EXPECT_FALSE(VerifierSession(client, EspaceWebProfesseurs, t.Numero));
    EXPECT_FALSE(VerifierSession(client, EspaceWebParents, 12345));
}

TEST_F(Sessions, CreationNumbersAndTheOneSecondRule)
{
    std::set<uint32_t> numeros;
    for (int i = 0; i < 40; ++i) {
        uint32_t numero = 0;
        std::string cle;
        ASSERT_TRUE(CreerSession(Client("10.0.0." + std::to_string(i)), EspaceWebParents, numero, cle));
        EXPECT_GE(numero, 1u);
        EXPECT_LE(numero, 0x7FFFFFFFu);
        EXPECT_EQ(cle.size(), LongueurCleSession);
        for (uint32_t voisin : {numero - 1, numero + 1})
            EXPECT_FALSE(numeros.contains(voisin)) << "numbers are drawn, not counted";
        numeros.insert(numero);
    }
    uint32_t numero = 0;
    std::string cle;
    EXPECT_FALSE(CreerSession(Client("10.0.0.1"), EspaceWebParents, numero, cle)) << "within the second";
    EXPECT_TRUE(CreerSession(Client("10.0.0.1"), EspaceWebProfesseurs, numero, cle)) << "the other space";
    EXPECT_FALSE(CreerSession(Client("10.0.0.99"), SansEspaceWeb, numero, cle));
    base.AvancerSecondes(1);
    EXPECT_TRUE(CreerSession(Client("10.0.0.1"), EspaceWebParents, numero, cle));

    const std::string attente = PageConnexionEnCours(EspaceWebParents, TGestionFichierjs(base.Repertoire().Chemin()));
    EXPECT_NE(attente.find("creerfenetre(\"Connexion en cours...<br>Veuillez patienter.\",\"/parent\");\r\n"),
              std::string::npos);
}

// Expiry holds at every use, not only when a session is created.
TEST_F(Sessions, ExpiredSessionsAreRefusedAtEveryUse)
{
    SessionOuverte identifiee;
    ASSERT_EQ(Connecter(EspaceWebProfesseurs, "CDUBOIS", "claire2025", identifiee), IdentificationAcceptee);
    SessionOuverte attente = base.Nouvelle(EspaceWebProfesseurs, Client("192.0.2.77"));
    const std::string reponse = Reponse(attente.CleConnexion, "CDUBOIS", "claire2025");

    base.AvancerSecondes(DureeSessionNonIdentifiee * 86400 + 1);
    TypeUtilisateurIdentifie identifie;
    EXPECT_EQ(IdentifierUtilisateur(client, EspaceWebProfesseurs, Entete(attente.Numero, "", reponse), true, identifie),
              IdentificationRefusee);
    EXPECT_EQ(Page(EspaceWebProfesseurs, identifiee), IdentificationAcceptee) << "an identified session lasts longer";

    const std::string page = CleSessionPourPage(identifiee.Numero);
    base.AvancerSecondes(DureeSessionIdentifiee * 86400);
    EXPECT_EQ(IdentifierUtilisateur(client, EspaceWebProfesseurs, Entete(identifiee.Numero, page, ""), false, identifie),
              IdentificationRefusee);
    EXPECT_FALSE(VerifierSession(client, EspaceWebProfesseurs, identifiee.Numero));
    EXPECT_EQ(ChercherCleSession(identifiee.Numero), "");
    EXPECT_EQ(NombreSessions(), 0u);
}

// A session ended by its time is remembered for its address and space
// however it was deleted (at its use, or purged by another's creation),
// for a day and within a bound; a session logged out is not.
TEST_F(Sessions, ASessionEndedByItsTimeIsRememberedForItsOwnAddressAndSpace)
{
    SessionOuverte identifiee, deconnectee;
    ASSERT_EQ(Connecter(EspaceWebProfesseurs, "CDUBOIS", "claire2025", identifiee), IdentificationAcceptee);
    ASSERT_EQ(Connecter(EspaceWebParents, "MDUPONT", "marie2025", deconnectee), IdentificationAcceptee);
    DeconnecterSession(deconnectee.Numero);
    const SessionOuverte visiteur = base.Nouvelle(EspaceWebParents, Client("192.0.2.77"));
    EXPECT_FALSE(SessionExpireeDuClient(client.AdressePair, EspaceWebProfesseurs, identifiee.Numero)) << "alive";

    base.AvancerSecondes(DureeSessionIdentifiee * 86400 + 1);
    // Another visitor's session purges them before any of them is used.
    base.Nouvelle(EspaceWebParents, Client("192.0.2.78"));
    EXPECT_EQ(NombreSessions(), 1u);
    EXPECT_TRUE(SessionExpireeDuClient(client.AdressePair, EspaceWebProfesseurs, identifiee.Numero));
    EXPECT_TRUE(SessionExpireeDuClient("192.0.2.77", EspaceWebParents, visiteur.Numero));
    EXPECT_FALSE(SessionExpireeDuClient("192.0.2.99", EspaceWebProfesseurs, identifiee.Numero)) << "another address";
    EXPECT_FALSE(SessionExpireeDuClient(client.AdressePair, EspaceWebParents, identifiee.Numero)) << "another space";
    EXPECT_FALSE(SessionExpireeDuClient(client.AdressePair, EspaceWebParents, deconnectee.Numero)) << "logged out";
    EXPECT_FALSE(SessionExpireeDuClient(client.AdressePair, EspaceWebProfesseurs, identifiee.Numero + 1));

    // Found ended at its use, the same.
    SessionOuverte autre;
    ASSERT_EQ(Connecter(EspaceWebParents, "LNGUYEN", "linh2025", autre), IdentificationAcceptee);
    base.AvancerSecondes(DureeSessionIdentifiee * 86400 + 1);
    EXPECT_FALSE(VerifierSession(client, EspaceWebParents, autre.Numero));
    EXPECT_TRUE(SessionExpireeDuClient(client.AdressePair, EspaceWebParents, autre.Numero));

    base.AvancerSecondes(86400 - DureeSessionIdentifiee * 86400);
    EXPECT_FALSE(SessionExpireeDuClient(client.AdressePair, EspaceWebProfesseurs, identifiee.Numero)) << "a day later";
    EXPECT_TRUE(SessionExpireeDuClient(client.AdressePair, EspaceWebParents, autre.Numero));

    // The oldest forgotten first once 10,000 are remembered.
    std::vector<uint32_t> numeros;
    for (int i = 0; i < 10000; ++i) {
        numeros.push_back(base.Nouvelle(EspaceWebParents, client).Numero);
        base.AvancerSecondes(DureeSessionNonIdentifiee * 86400 / 1000);
    }
    base.AvancerSecondes(DureeSessionNonIdentifiee * 86400 + 1);
    base.Nouvelle(EspaceWebParents, Client("192.0.2.78"));
    EXPECT_FALSE(SessionExpireeDuClient(client.AdressePair, EspaceWebParents, autre.Numero));
    EXPECT_TRUE(SessionExpireeDuClient(client.AdressePair, EspaceWebParents, numeros.front()));
    EXPECT_TRUE(SessionExpireeDuClient(client.AdressePair, EspaceWebParents, numeros.back()));
}

// Every kind of change of a session keeps the orders of ends and the
// last sessions made by address in step with the sessions: the lookup by
// number, the one-a-second rule, the purge and the bound read them.
TEST_F(Sessions, TheIndexesFollowEveryChangeOfASession)
{
    const TConnexionHttp visiteurs = Client("192.0.2.77");
    SessionOuverte connectee, visiteur, echouee;
    auto recente = [&] { return SessionNonIdentifieeRecente(visiteurs.AdressePair, EspaceWebParents); };
    const struct {
        const char *Quoi;
        std::function<void()> Changer;
    } changements[] = {
        {"created",
         [&] {
             visiteur = base.Nouvelle(EspaceWebParents, visiteurs);
             EXPECT_TRUE(recente());
         }},
        {"deleted within its second",
         [&] {
             SupprimerSession(visiteur.Numero, false);
             EXPECT_FALSE(recente()) << "the rule holds for sessions held only";
             EXPECT_TRUE(CreerSession(visiteurs, EspaceWebParents, visiteur.Numero, visiteur.CleConnexion));
         }},
        {"a failed login",
         [&] {
             EXPECT_EQ(Connecter(EspaceWebProfesseurs, "CDUBOIS", "faux", echouee), IdentificationRefusee);
         }},
        {"logged in within its second",
         [&] {
             ASSERT_EQ(Connecter(EspaceWebProfesseurs, "CDUBOIS", "claire2025", connectee), IdentificationAcceptee);
             EXPECT_FALSE(SessionNonIdentifieeRecente(client.AdressePair, EspaceWebProfesseurs));
         }},
        {"pages", [&] { EXPECT_EQ(Page(EspaceWebProfesseurs, connectee), IdentificationAcceptee); }},
        {"logged out", [&] { DeconnecterSession(connectee.Numero); }},
        {"dropped at its next use",
         [&] { EXPECT_FALSE(VerifierSession(client, EspaceWebProfesseurs, connectee.Numero)); }},
        {"found expired at its use",
         [&] {
             base.AvancerSecondes(DureeSessionNonIdentifiee * 86400 + 1);
             EXPECT_FALSE(VerifierSession(visiteurs, EspaceWebParents, visiteur.Numero));
         }},
        {"logged in again",
         [&] { ASSERT_EQ(Connecter(EspaceWebParents, "MDUPONT", "marie2025", connectee), IdentificationAcceptee); }},
        {"purged by a creation",
         [&] {
             base.AvancerSecondes(DureeSessionIdentifiee * 86400 + 1);
             visiteur = base.Nouvelle(EspaceWebParents, visiteurs);
             EXPECT_EQ(NombreSessions(), 1u);
         }},
        {"its user gone from a base read again",
         [&] {
             ASSERT_EQ(Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", connectee), IdentificationAcceptee);
             TableProfesseur::GardePosition garde;
             ASSERT_TRUE(TableProfesseur::AllerA(connectee.Identifie.Utilisateur));
             ASSERT_TRUE(SupprimerEnregistrement(TableProfesseur::Table()).Reussi);
             TypeEnregistrementSessionHttp s;
             EXPECT_FALSE(ChercherSession(connectee.Numero, s));
         }},
        {"given up for newer ones",
         [&] {
             OuvrirSessionsVisiteurs(SessionsNonIdentifieesParEspaceMax, EspaceWebParents);
             EXPECT_FALSE(VerifierSession(visiteurs, EspaceWebParents, visiteur.Numero));
         }},
        {"an account logged in past its bound",
         [&] {
             for (size_t i = 0; i <= SessionsParCompteMax; ++i)
                 ASSERT_EQ(Connecter(EspaceWebParents, "MDUPONT", "marie2025", connectee), IdentificationAcceptee);
         }},
        {"emptied", [] { InitialiserSessionsHttp(); }},
    };
    for (const auto &c : changements) {
        SCOPED_TRACE(c.Quoi);
        c.Changer();
        EXPECT_TRUE(IndexSessionsCoherents());
    }
    EXPECT_EQ(NombreSessions(), 0u);
}

// Beyond SessionsNonIdentifieesParEspaceMax sessions not identified of a
// space, each creation of that space gives up one of them, remembered as
// ended for its address: while every address holds one, the oldest. The
// other space's sessions and identified ones are never given up, however
// old.
TEST_F(Sessions, TheBoundOfASpaceGivesUpItsOldestNeverAnotherSpacesNorAnIdentified)
{
    SessionOuverte professeur, parent;
    ASSERT_EQ(Connecter(EspaceWebProfesseurs, "CDUBOIS", "claire2025", professeur), IdentificationAcceptee);
    ASSERT_EQ(Connecter(EspaceWebParents, "MDUPONT", "marie2025", parent), IdentificationAcceptee);
    const SessionOuverte autreEspace = base.Nouvelle(EspaceWebProfesseurs, Client("192.0.2.77"));
    // The parents' visitors, one after the other, each from its address.
    std::vector<uint32_t> visiteurs;
    auto ouvrir = [&](size_t nombre) {
        for (size_t i = 0; i < nombre; ++i) {
            const uint32_t rang = static_cast<uint32_t>(visiteurs.size());
            uint32_t numero = 0;
            std::string cle;
            EXPECT_TRUE(CreerSession(Client(AdresseVisiteur(rang)), EspaceWebParents, numero, cle));
            visiteurs.push_back(numero);
            base.Horloge().Avancer(1);
        }
    };
    auto tenue = [](uint32_t numero) {
        TypeEnregistrementSessionHttp s;
        return ChercherSession(numero, s);
    };
    ouvrir(SessionsNonIdentifieesParEspaceMax);
    EXPECT_EQ(NombreSessionsNonIdentifiees(EspaceWebParents), SessionsNonIdentifieesParEspaceMax);
    EXPECT_TRUE(tenue(visiteurs.front()));

    const struct {
        size_t Nouvelles;
        size_t Parties; // the visitors given up since the start, the oldest ones
    } cas[] = {{1, 1}, {2, 3}, {SessionsNonIdentifieesParEspaceMax, SessionsNonIdentifieesParEspaceMax + 3}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nouvelles);
        ouvrir(c.Nouvelles);
        EXPECT_EQ(NombreSessionsNonIdentifiees(EspaceWebParents), SessionsNonIdentifieesParEspaceMax);
        for (size_t rang : {c.Parties - 1, c.Parties}) {
            const bool partie = rang < c.Parties;
            EXPECT_EQ(tenue(visiteurs[rang]), !partie) << rang;
            EXPECT_EQ(SessionExpireeDuClient(AdresseVisiteur(static_cast<uint32_t>(rang)), EspaceWebParents,
                                             visiteurs[rang]),
                      partie)
                << rang;
        }
        EXPECT_TRUE(tenue(visiteurs.back()));
        EXPECT_TRUE(VerifierSession(Client("192.0.2.77"), EspaceWebProfesseurs, autreEspace.Numero));
        EXPECT_EQ(NombreSessionsNonIdentifiees(EspaceWebProfesseurs), 1u);
        EXPECT_EQ(Page(EspaceWebProfesseurs, professeur), IdentificationAcceptee);
        EXPECT_EQ(Page(EspaceWebParents, parent), IdentificationAcceptee);
        EXPECT_TRUE(IndexSessionsCoherents());
    }
}

// A flood pays for itself: the bound gives up the oldest session of the
// group of addresses that holds the most (an IPv6 network by its prefix),
// never a visitor's lone session while a group holds more, however long he
// takes to log in; each flooding address keeps its newest.
TEST_F(Sessions, TheBoundGivesUpTheFloodsSessionsBeforeALoneVisitors)
{
    const std::vector<std::string> seuls = {"192.0.2.77", "2001:db8:0:2::5", "::ffff:192.0.2.78"};
    std::vector<SessionOuverte> visiteurs;
    for (const std::string &adresse : seuls)
        visiteurs.push_back(base.Nouvelle(EspaceWebParents, Client(adresse)));
    // 2,500 addresses of 198.18/15, each once a second, and one IPv6
    // network whose every address asks once.
    constexpr uint32_t Adresses = 2500;
    // The sessions of one flooding address, in the order made.
    const std::string suivie = AdresseVisiteur(1);
    std::vector<uint32_t> deLAdresse;
    uint32_t faites = 0;
    auto inonder = [&](size_t nombre) {
        for (size_t i = 0; i < nombre; ++i, ++faites) {
            if (faites % Adresses == 0)
                base.AvancerSecondes(1);
            char reseau[48];
            std::snprintf(reseau, sizeof reseau, "2001:db8:0:1::%x", faites % 60000 + 1);
            const std::string adresse = faites % 5 == 0 ? std::string(reseau) : AdresseVisiteur(faites % Adresses);
            uint32_t numero = 0;
            std::string cle;
            ASSERT_TRUE(CreerSession(Client(adresse), EspaceWebParents, numero, cle)) << adresse;
            if (adresse == suivie)
                deLAdresse.push_back(numero);
        }
    };
    inonder(SessionsNonIdentifieesParEspaceMax);
    // Three times round the bound, within the ten minutes of a login page.
    for (int tour = 0; tour < 3; ++tour) {
        SCOPED_TRACE(tour);
        inonder(SessionsNonIdentifieesParEspaceMax);
        EXPECT_EQ(NombreSessionsNonIdentifiees(EspaceWebParents), SessionsNonIdentifieesParEspaceMax);
        for (size_t i = 0; i < seuls.size(); ++i)
            EXPECT_TRUE(VerifierSession(Client(seuls[i]), EspaceWebParents, visiteurs[i].Numero)) << seuls[i];
        EXPECT_TRUE(IndexSessionsCoherents());
    }
    // A flooding address gave up its oldest sessions, the last one given up
    // remembered for its window, and holds its newest ones.
    auto tenue = [](uint32_t numero) {
        TypeEnregistrementSessionHttp s;
        return ChercherSession(numero, s);
    };
    const auto premiereTenue = std::find_if(deLAdresse.begin(), deLAdresse.end(), tenue);
    ASSERT_NE(premiereTenue, deLAdresse.begin());
    ASSERT_NE(premiereTenue, deLAdresse.end());
    EXPECT_TRUE(std::all_of(premiereTenue, deLAdresse.end(), tenue));
    EXPECT_TRUE(SessionExpireeDuClient(suivie, EspaceWebParents, *(premiereTenue - 1)));
    ASSERT_LT(base.Horloge().Maintenant() - OptionsBaseDemo().Date, DureeSessionNonIdentifiee);
    // Each visitor still logs in on his session.
    SessionOuverte s = visiteurs.front();
    EXPECT_EQ(IdentifierUtilisateur(Client(seuls.front()), EspaceWebParents,
                                    Entete(s.Numero, "", Reponse(s.CleConnexion, "MDUPONT", "marie2025")), true,
                                    s.Identifie),
              IdentificationAcceptee);
}

// One account holds at most SessionsParCompteMax identified sessions: a
// login beyond gives up its oldest, remembered as ended for its address
// (its window is told it expired); other accounts, of the same parents
// record too, keep theirs.
TEST_F(Sessions, AnAccountHoldsAtMostItsBoundOfSessions)
{
    SessionOuverte professeur, autreParent;
    ASSERT_EQ(Connecter(EspaceWebProfesseurs, "CDUBOIS", "claire2025", professeur), IdentificationAcceptee);
    ASSERT_EQ(Connecter(EspaceWebParents, "MDUPONT", "marie2025", autreParent), IdentificationAcceptee);
    std::vector<SessionOuverte> sessions;
    std::vector<std::string> adresses;
    for (size_t i = 0; i < SessionsParCompteMax + 3; ++i) {
        adresses.push_back("192.0.2." + std::to_string(100 + i));
        SessionOuverte s;
        ASSERT_EQ(base.Connecter(EspaceWebParents, "LNGUYEN", "linh2025", Client(adresses.back()), s),
                  IdentificationAcceptee);
        sessions.push_back(s);
        EXPECT_TRUE(IndexSessionsCoherents());
    }
    for (size_t i = 0; i < sessions.size(); ++i) {
        const bool partie = i < 3;
        TypeUtilisateurIdentifie identifie;
        EXPECT_EQ(Page(EspaceWebParents, sessions[i], identifie, Client(adresses[i])),
                  partie ? IdentificationSessionInvalide : IdentificationAcceptee)
            << i;
        EXPECT_EQ(SessionExpireeDuClient(adresses[i], EspaceWebParents, sessions[i].Numero), partie) << i;
    }
    EXPECT_EQ(Page(EspaceWebParents, autreParent), IdentificationAcceptee);
    EXPECT_EQ(Page(EspaceWebProfesseurs, professeur), IdentificationAcceptee);
    EXPECT_EQ(NombreSessions(), SessionsParCompteMax + 2);
}

// The groups whose sessions the bound counts together.
TEST(GroupeAdresses, AnIpv4AddressAloneAnIpv6NetworkByItsPrefix)
{
    const struct {
        const char *Adresse, *Groupe;
    } cas[] = {
        {"192.0.2.10", "192.0.2.10"},
        {"::ffff:192.0.2.10", "192.0.2.10"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:DB8:1:2::9", "2001:db8:1:2::/64"},
        {"2001:db8::1", "2001:db8::/64"},
        {"fe80::1%eth0", "fe80::1%eth0"},
        {"", ""},
        {"pas une adresse", "pas une adresse"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(GroupeAdresses(c.Adresse), c.Groupe) << c.Adresse;
}

TEST_F(Sessions, LogoutClearsBothKeys)
{
    SessionOuverte s = base.Nouvelle(EspaceWebParents, client);
    const std::string reponse = Reponse(s.CleConnexion, "KBENALI", "karim2025");
    TypeUtilisateurIdentifie identifie;
    ASSERT_EQ(IdentifierUtilisateur(client, EspaceWebParents, Entete(s.Numero, "", reponse), true, identifie),
              IdentificationAcceptee);
    std::string cle;
    ASSERT_TRUE(SessionIdentifiee(client, EspaceWebParents, s.Numero, cle, identifie.NumeroResponsable,
                                  identifie.Utilisateur));
    const std::string page = CleSessionPourPage(s.Numero);
    // A session is marked identified once, as what its login proved.
    EXPECT_FALSE(SessionIdentifiee(client, EspaceWebParents, s.Numero, cle, identifie.NumeroResponsable,
                                   identifie.Utilisateur));
    EXPECT_EQ(IdentifierUtilisateur(client, EspaceWebParents, Entete(s.Numero, "", reponse), true, identifie),
              IdentificationSessionInvalide);

    DeconnecterSession(s.Numero);
    EXPECT_EQ(ChercherCleSession(s.Numero), "");
    EXPECT_EQ(CleSessionPourPage(s.Numero), "0");
    EXPECT_EQ(IdentifierUtilisateur(client, EspaceWebParents, Entete(s.Numero, page, ""), false, identifie),
              IdentificationSessionInvalide);
    EXPECT_EQ(IdentifierUtilisateur(client, EspaceWebParents, Entete(s.Numero, "", reponse), true, identifie),
              IdentificationSessionInvalide)
        << "the captured login answer no longer works";
    EXPECT_EQ(NombreSessions(), 0u) << "a logged-out session is dropped at its next use";

    // A deletion names the state of the session it deletes.
    SessionOuverte attente = base.Nouvelle(EspaceWebParents, client);
    SupprimerSession(attente.Numero, true);
    EXPECT_EQ(NombreSessions(), 1u) << "not identified: kept";
    SupprimerSession(attente.Numero, false);
    EXPECT_EQ(NombreSessions(), 0u);
}

// What a session's pages showed lives as long as the session can post:
// forgotten at its logout, its expiry, its deletion.
TEST_F(Sessions, WhatItsPagesShowedIsForgottenWithTheSession)
{
    const struct {
        const char *Quoi;
        std::function<void(const SessionOuverte &)> Finir;
    } fins[] = {
        {"logged out", [](const SessionOuverte &s) { DeconnecterSession(s.Numero); }},
        {"deleted", [](const SessionOuverte &s) { SupprimerSession(s.Numero, true); }},
        {"expired",
         [this](const SessionOuverte &s) {
             base.AvancerSecondes(DureeSessionIdentifiee * 86400 + 1);
             EXPECT_NE(Page(EspaceWebProfesseurs, s), IdentificationAcceptee);
         }},
    };
    for (const auto &f : fins) {
        SCOPED_TRACE(f.Quoi);
        SessionOuverte s, autre;
        ASSERT_EQ(Connecter(EspaceWebProfesseurs, "CDUBOIS", "claire2025", s), IdentificationAcceptee);
        ASSERT_EQ(Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", autre), IdentificationAcceptee);
        MemoireValeursAffichees().Retenir(s.Numero, "notes:c:1:1", {{"n1.1", "0"}});
        MemoireValeursAffichees().Retenir(autre.Numero, "notes:c:2:1", {{"n2.1", "0"}});
        f.Finir(s);
        EXPECT_EQ(MemoireValeursAffichees().NombreSession(s.Numero), 0u);
        if (std::string(f.Quoi) != "expired") {
            EXPECT_EQ(MemoireValeursAffichees().NombreSession(autre.Numero), 1u) << "another session keeps its own";
        }
        MemoireValeursAffichees().Vider();
    }
}

TEST_F(Sessions, NoIdentificationWithoutALoginThatProvedIt)
{
    SessionOuverte s = base.Nouvelle(EspaceWebProfesseurs, client);
    std::string cle;
    EXPECT_FALSE(SessionIdentifiee(client, EspaceWebProfesseurs, s.Numero, cle, 0, 5));
    TypeUtilisateurIdentifie identifie;
    ASSERT_EQ(IdentifierUtilisateur(client, EspaceWebProfesseurs,
                                    Entete(s.Numero, "", Reponse(s.CleConnexion, "KMOREAU", "karim2025")), true,
                                    identifie),
              IdentificationAcceptee);
    EXPECT_FALSE(SessionIdentifiee(client, EspaceWebProfesseurs, s.Numero, cle, 0, identifie.Utilisateur + 1));
    EXPECT_FALSE(SessionIdentifiee(client, EspaceWebParents, s.Numero, cle, 0, identifie.Utilisateur));
    EXPECT_TRUE(SessionIdentifiee(client, EspaceWebProfesseurs, s.Numero, cle, 0, identifie.Utilisateur));
    EXPECT_TRUE(MotDePasseSessionCorrect(s.Numero, "KARIM2025"));
    EXPECT_FALSE(MotDePasseSessionCorrect(s.Numero, "karim2024"));
    EXPECT_FALSE(MotDePasseSessionCorrect(s.Numero, ""));
}

// Five failed logins from an address delay its next tries; the delay
// doubles; a session takes five failures at most.
TEST_F(Sessions, FailedLoginsAreDelayed)
{
    SessionOuverte attente = base.Nouvelle(EspaceWebProfesseurs, client);
    const TypeEnteteRequete bonne = Entete(attente.Numero, "", Reponse(attente.CleConnexion, "JLEFEVRE", "julien2025"));
    SessionOuverte s;
    for (uint32_t i = 0; i < EchecsAvantDelai; ++i)
        ASSERT_EQ(Connecter(EspaceWebProfesseurs, "JLEFEVRE", "faux" + std::to_string(i), s), IdentificationRefusee);
    TypeUtilisateurIdentifie identifie;
    EXPECT_EQ(IdentifierUtilisateur(client, EspaceWebProfesseurs, bonne, true, identifie), IdentificationRefusee);
    EXPECT_EQ(IdentifierUtilisateur(Client("192.0.2.11"), EspaceWebProfesseurs, bonne, true, identifie),
              IdentificationAcceptee)
        << "another address is not delayed";

    // The sixth failure doubles the delay.
    ASSERT_EQ(Connecter(EspaceWebProfesseurs, "JLEFEVRE", "x", s), IdentificationRefusee);
    SessionOuverte t = base.Nouvelle(EspaceWebProfesseurs, client); // one second after the sixth failure
    const TypeEnteteRequete bonneT = Entete(t.Numero, "", Reponse(t.CleConnexion, "JLEFEVRE", "julien2025"));
    EXPECT_EQ(IdentifierUtilisateur(client, EspaceWebProfesseurs, bonneT, true, identifie), IdentificationRefusee);
    base.AvancerSecondes(1);
    EXPECT_EQ(IdentifierUtilisateur(client, EspaceWebProfesseurs, bonneT, true, identifie), IdentificationAcceptee);

    // A privileged address (many users behind it) is delayed only from a
    // much higher count; a session stops after five failures.
    TableAdressesPrivilegiees().Ajouter("192.0.2.20");
    const TConnexionHttp ecole = Client("192.0.2.20");
    SessionOuverte u = base.Nouvelle(EspaceWebParents, ecole);
    for (uint32_t i = 0; i < EchecsParSession; ++i)
        ASSERT_EQ(IdentifierUtilisateur(ecole, EspaceWebParents, Entete(u.Numero, "", Reponse(u.CleConnexion, "MDUPONT", "x")),
                                        true, identifie),
                  IdentificationRefusee);
    EXPECT_EQ(IdentifierUtilisateur(ecole, EspaceWebParents,
                                    Entete(u.Numero, "", Reponse(u.CleConnexion, "MDUPONT", "marie2025")), true, identifie),
              IdentificationSessionInvalide);
    EXPECT_EQ(base.Connecter(EspaceWebParents, "MDUPONT", "marie2025", ecole, u), IdentificationAcceptee);
    for (uint32_t echecs = EchecsParSession; echecs < EchecsAvantDelaiAdressePrivilegiee; echecs += EchecsParSession) {
        SessionOuverte v = base.Nouvelle(EspaceWebParents, ecole);
        for (uint32_t i = 0; i < EchecsParSession; ++i)
            ASSERT_EQ(IdentifierUtilisateur(ecole, EspaceWebParents,
                                            Entete(v.Numero, "", Reponse(v.CleConnexion, "MDUPONT", "x")), true,
                                            identifie),
                      IdentificationRefusee);
    }
    // The hundred-and-first failure: two seconds to wait (the login pages
    // of the tries that follow opened before it).
    SessionOuverte w = base.Nouvelle(EspaceWebParents, ecole);
    SessionOuverte x = base.Nouvelle(EspaceWebParents, ecole);
    SessionOuverte v = base.Nouvelle(EspaceWebParents, ecole);
    ASSERT_EQ(IdentifierUtilisateur(ecole, EspaceWebParents, Entete(v.Numero, "", Reponse(v.CleConnexion, "MDUPONT", "x")),
                                    true, identifie),
              IdentificationRefusee);
    const TypeEnteteRequete bonneW = Entete(w.Numero, "", Reponse(w.CleConnexion, "JDUPONT", "jean2025"));
    EXPECT_EQ(IdentifierUtilisateur(ecole, EspaceWebParents, bonneW, true, identifie), IdentificationRefusee)
        << "a privileged address guessing for ever is slowed down too";
    EXPECT_EQ(AttenteConnexionSession(w.Numero), 2u) << "told to wait, not told wrong";
    EXPECT_EQ(IdentifierUtilisateur(ecole, EspaceWebParents,
                                    Entete(x.Numero, "", Reponse(x.CleConnexion, "MDUPONT", "marie2025")), true,
                                    identifie),
              IdentificationAcceptee)
        << "an account that logged in from the school is still tried there";
    base.AvancerSecondes(2);
    EXPECT_EQ(IdentifierUtilisateur(ecole, EspaceWebParents, bonneW, true, identifie), IdentificationAcceptee);
    EXPECT_EQ(AttenteConnexionSession(w.Numero), 0u);
}

// A stranger's failures at an address others share (a family's router, a
// cafe, the school's network) hold back the accounts never seen there, not
// the regulars of that address: an account that logged in from it is
// still tried, and its right password accepted while the stranger goes on,
// until his failures on those accounts reach the address's bound in turn.
// A refusal that did not try the password says how long to wait.
TEST_F(Sessions, AStrangersFailuresDoNotLockOutTheRegularsOfHisAddress)
{
    struct Cas {
        const char *nom;
        const char *adresse;
        bool privilegiee;
        uint32_t seuil;
    };
    for (const Cas &cas : {Cas{"shared address", "192.0.2.30", false, EchecsAvantDelai},
                           Cas{"privileged address", "192.0.2.31", true, EchecsAvantDelaiAdressePrivilegiee}}) {
        SCOPED_TRACE(cas.nom);
        if (cas.privilegiee)
            TableAdressesPrivilegiees().Ajouter(cas.adresse);
        const TConnexionHttp partagee = Client(cas.adresse);
        SessionOuverte s;
        ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "CDUBOIS", "claire2025", partagee, s), IdentificationAcceptee);

        // The login pages, opened beforehand (one a second); then every
        // try at one time: the stranger reaches the bound, and goes on.
        const uint32_t essaisEtranger = 2 * cas.seuil - 1;
        std::vector<SessionOuverte> etranger;
        for (uint32_t i = 0; i < essaisEtranger; i += EchecsParSession)
            etranger.push_back(base.Nouvelle(EspaceWebProfesseurs, partagee));
        SessionOuverte enseignant = base.Nouvelle(EspaceWebProfesseurs, partagee);
        SessionOuverte inconnu = base.Nouvelle(EspaceWebProfesseurs, partagee);
        SessionOuverte enseignantEnsuite = base.Nouvelle(EspaceWebProfesseurs, partagee);
        auto essayer = [&](const SessionOuverte &t, const std::string &login, const std::string &motDePasse) {
            TypeUtilisateurIdentifie identifie;
            return IdentifierUtilisateur(partagee, EspaceWebProfesseurs,
                                         Entete(t.Numero, "", Reponse(t.CleConnexion, login, motDePasse)), true,
                                         identifie);
        };
        uint32_t essais = 0;
        auto echouer = [&](const std::string &login) {
            const SessionOuverte &t = etranger[essais / EchecsParSession];
            ++essais;
            return essayer(t, login, "devine");
        };
        for (uint32_t i = 0; i < cas.seuil + 3; ++i)
            ASSERT_EQ(echouer("JLEFEVRE"), IdentificationRefusee);

        EXPECT_EQ(essayer(enseignant, "CDUBOIS", "claire2025"), IdentificationAcceptee)
            << "the teacher who logged in from there, his right password";
        EXPECT_EQ(AttenteConnexionSession(enseignant.Numero), 0u);
        EXPECT_EQ(essayer(inconnu, "JLEFEVRE", "julien2025"), IdentificationRefusee)
            << "an account never seen there is not tried";
        EXPECT_EQ(AttenteConnexionSession(inconnu.Numero), 1u) << "told to wait, and how long";

        // The stranger goes on: his guesses are tried against the regulars
        // alone, and held back in turn at the address's bound.
        while (essais < essaisEtranger)
            ASSERT_EQ(echouer("CDUBOIS"), IdentificationRefusee);
        EXPECT_EQ(essayer(enseignantEnsuite, "CDUBOIS", "claire2025"), IdentificationRefusee)
            << "a guesser of the regulars is held back too";
        EXPECT_EQ(AttenteConnexionSession(enseignantEnsuite.Numero), 1u);
        base.AvancerSecondes(1);
        EXPECT_EQ(base.Connecter(EspaceWebProfesseurs, "CDUBOIS", "claire2025", partagee, s), IdentificationAcceptee);
        EXPECT_EQ(base.Connecter(EspaceWebProfesseurs, "JLEFEVRE", "julien2025", Client("198.51.100.7"), s),
                  IdentificationAcceptee)
            << "another address is not held back";
        InitialiserSessionsHttp();
    }
}

// The words of the wait a held-back login is told.
TEST(AttenteConnexion, SecondsUnderAMinuteThenMinutesRoundedUp)
{
    const std::pair<uint32_t, const char *> cas[] = {
        {1, "1 seconde"}, {30, "30 secondes"}, {59, "59 secondes"}, {60, "1 minute"}, {61, "2 minutes"},
        {900, "15 minutes"}};
    for (const auto &[secondes, texte] : cas)
        EXPECT_EQ(TexteAttenteConnexion(secondes), texte) << secondes;
}

// Failures are kept for their hour whatever the crowd: an address with 8
// failures, then 10,050 other addresses failing once each (a full table of
// counts gives up those with one failure), is still held back, and its
// ninth failure doubles its delay again; forgotten an hour after its last.
TEST_F(Sessions, FailuresAreKeptTheirHourWhateverTheCrowd)
{
    auto echouer = [&](uint32_t dejaEchoues) {
        SessionOuverte t = base.Nouvelle(EspaceWebProfesseurs, client);
        if (dejaEchoues >= EchecsAvantDelai) // past the delay its failures ask
            base.AvancerSecondes(std::ldexp(DelaiEchecInitialSecondes, dejaEchoues - EchecsAvantDelai) - 1);
        TypeUtilisateurIdentifie identifie;
        EXPECT_EQ(IdentifierUtilisateur(client, EspaceWebProfesseurs,
                                        Entete(t.Numero, "", Reponse(t.CleConnexion, "JLEFEVRE", "devine")), true,
                                        identifie),
                  IdentificationRefusee);
        EXPECT_EQ(AttenteConnexionSession(t.Numero), 0u) << "tried";
    };
    for (uint32_t i = 0; i < 8; ++i)
        echouer(i);
    // Each of the crowd from networks of its own (none held back), at once,
    // a second after the eighth failure: later than it.
    base.AvancerSecondes(1);
    constexpr uint32_t Foule = 10050, PremiersOctets = 150;
    for (uint32_t i = 0; i < Foule; ++i) {
        const TConnexionHttp autre =
            Client(std::to_string(20 + i % PremiersOctets) + "." + std::to_string(i / PremiersOctets) + ".0.1");
        SessionOuverte t;
        ASSERT_TRUE(CreerSession(autre, EspaceWebProfesseurs, t.Numero, t.CleConnexion));
        TypeUtilisateurIdentifie identifie;
        ASSERT_EQ(IdentifierUtilisateur(autre, EspaceWebProfesseurs,
                                        Entete(t.Numero, "", Reponse(t.CleConnexion, "JLEFEVRE", "x")), true, identifie),
                  IdentificationRefusee);
        ASSERT_EQ(AttenteConnexionSession(t.Numero), 0u) << "tried";
    }
    // The eighth failure asked 8 seconds; 2 have passed.
    SessionOuverte s;
    ASSERT_EQ(Connecter(EspaceWebProfesseurs, "JLEFEVRE", "julien2025", s), IdentificationRefusee)
        << "still held back after the crowd";
    EXPECT_EQ(AttenteConnexionSession(s.Numero), 6u);
    base.AvancerSecondes(6);
    echouer(0);
    ASSERT_EQ(Connecter(EspaceWebProfesseurs, "JLEFEVRE", "julien2025", s), IdentificationRefusee);
    EXPECT_EQ(AttenteConnexionSession(s.Numero), 15u) << "the ninth failure asks 16 seconds";

    // An hour after the last failure the count starts again from one.
    base.AvancerSecondes(OubliEchecsSecondes + 1);
    echouer(0);
    EXPECT_EQ(Connecter(EspaceWebProfesseurs, "JLEFEVRE", "julien2025", s), IdentificationAcceptee);
}

// A guesser who takes his addresses in turn is held back by the networks
// they share (a /24 or /16; an IPv6 /64 counts as one address, a /48 as a
// network), while the regulars of the network, a privileged address in it
// and the addresses of other networks still log in.
TEST_F(Sessions, AGuesserRotatingHisAddressesIsHeldBack)
{
    auto hexa = [](uint32_t n) {
        char texte[16];
        std::snprintf(texte, sizeof texte, "%x", n);
        return std::string(texte);
    };
    struct Cas {
        const char *nom;
        std::function<std::string(uint32_t)> adresse; // the guesser's n-th address
        uint32_t seuil;
        const char *habitue; // a regular of the network
        const char *ailleurs;
    };
    const Cas cas[] = {
        {"IPv4 /24", [](uint32_t n) { return "198.18.5." + std::to_string(n + 10); }, EchecsReseauAvantDelai,
         "198.18.5.2", "198.18.6.2"},
        {"IPv4 /16", [](uint32_t n) { return "198.19." + std::to_string(n) + ".1"; }, EchecsGrandReseauAvantDelai,
         "198.19.254.2", "198.20.0.1"},
        {"IPv6 /64", [&](uint32_t n) { return "2001:db8:1:2::" + hexa(n + 16); }, EchecsAvantDelai, "2001:db8:1:2::1",
         "2001:db8:2::1"},
        {"IPv6 /48", [&](uint32_t n) { return "2001:db8:5:" + hexa(n + 16) + "::1"; }, EchecsReseauAvantDelai,
         "2001:db8:5:ffff::1", "2001:db8:6::1"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        InitialiserSessionsHttp();
        TableAdressesPrivilegiees().Vider();
        const std::string privilegiee = c.adresse(c.seuil + 50);
        TableAdressesPrivilegiees().Ajouter(privilegiee);
        SessionOuverte s;
        ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "CDUBOIS", "claire2025", Client(c.habitue), s),
                  IdentificationAcceptee);
        base.AvancerSecondes(1);
        // One try from each address, at once.
        auto essayer = [](const std::string &adresse, const std::string &login, const std::string &motDePasse,
                          uint32_t &session) {
            std::string cle;
            EXPECT_TRUE(CreerSession(Client(adresse), EspaceWebProfesseurs, session, cle));
            TypeUtilisateurIdentifie identifie;
            return IdentifierUtilisateur(Client(adresse), EspaceWebProfesseurs,
                                         Entete(session, "", Reponse(cle, login, motDePasse)), true, identifie);
        };
        uint32_t session = 0;
        for (uint32_t n = 0; n < c.seuil; ++n) {
            ASSERT_EQ(essayer(c.adresse(n), "JLEFEVRE", "devine" + std::to_string(n), session), IdentificationRefusee);
            ASSERT_EQ(AttenteConnexionSession(session), 0u) << "tried: " << n;
        }
        EXPECT_EQ(essayer(c.adresse(c.seuil), "JLEFEVRE", "julien2025", session), IdentificationRefusee)
            << "his next address is held back, even with the right password";
        EXPECT_EQ(AttenteConnexionSession(session), 1u);
        EXPECT_EQ(essayer(c.habitue, "CDUBOIS", "claire2025", session), IdentificationAcceptee)
            << "a regular of the network";
        EXPECT_EQ(essayer(privilegiee, "JLEFEVRE", "julien2025", session), IdentificationAcceptee)
            << "a privileged address counts on its own";
        EXPECT_EQ(essayer(c.ailleurs, "JLEFEVRE", "julien2025", session), IdentificationAcceptee)
            << "another network";
    }
    TableAdressesPrivilegiees().Vider();
}

TEST_F(Sessions, PupilChoiceOfAParent)
{
    SessionOuverte s;
    EXPECT_EQ(Connecter(EspaceWebParents, "SBENALI", "samira2025", s, "Personne Inconnue"), IdentificationRefusee);
    // The pupil chosen by its display name, on login and on each page.
    const uint32_t responsable = ResponsableDuLogin("SBENALI");
    std::vector<std::pair<std::string, uint32_t>> enfants;
    ParcourirElevesDuResponsableNumero(responsable, [&] {
        enfants.emplace_back(EleveNomPrenom(), TableEleve::Courant().Identifiant);
        return false;
    });
    ASSERT_EQ(enfants.size(), 3u);
    base.AvancerSecondes(OubliEchecsSecondes + 1);
    ASSERT_EQ(Connecter(EspaceWebParents, "SBENALI", "samira2025", s, enfants[1].first), IdentificationAcceptee);
    EXPECT_EQ(s.Identifie.Personne, enfants[1].second);
    TypeUtilisateurIdentifie identifie;
    ASSERT_EQ(Page(EspaceWebParents, s, identifie, client, enfants[2].first), IdentificationAcceptee);
    EXPECT_EQ(identifie.Personne, enfants[2].second);
    EXPECT_EQ(Page(EspaceWebParents, s, identifie, client, "Dupont Hugo"), IdentificationRefusee)
        << "another family's child";
}

// The link lost, the base is closed until it has been read again, and the
// records after one deleted meanwhile move. Meanwhile the sessions are held,
// whatever walks them (the journal of the connections, the operator's page
// of them); once the base is back each follows its own user to his new
// record, never whoever took his number, with the same child chosen; a user
// gone from the base ends his sessions.
TEST_F(Sessions, SessionsOutliveTheBaseClosedAndFollowTheirUsersWhenItIsReadAgain)
{
    struct Compte {
        uint8_t Espace;
        const char *Login, *MotDePasse;
        bool Part; // his record is deleted before the base is read again
        SessionOuverte S;
    } comptes[] = {
        {EspaceWebProfesseurs, "SMARTIN", "sophie2025", false, {}},
        {EspaceWebProfesseurs, "JLEFEVRE", "julien2025", false, {}},
        {EspaceWebParents, "MDUPONT", "marie2025", false, {}},
        {EspaceWebParents, "SBENALI", "samira2025", false, {}},
    };
    // The second child of the Benali family chosen.
    std::string enfant;
    uint32_t identifiantEnfant = 0, rang = 0;
    ParcourirElevesDuResponsableNumero(ResponsableDuLogin("SBENALI"), [&] {
        if (++rang == 2) {
            enfant = EleveNomPrenom();
            identifiantEnfant = TableEleve::Courant().Identifiant;
        }
        return rang == 2;
    });
    ASSERT_NE(identifiantEnfant, 0u);
    auto choix = [&enfant](const Compte &c) { return std::string(c.Login) == "SBENALI" ? enfant : std::string(); };
    for (Compte &c : comptes)
        ASSERT_EQ(Connecter(c.Espace, c.Login, c.MotDePasse, c.S, choix(c)), IdentificationAcceptee) << c.Login;
    // Of each space, the user of the lower record leaves the base: the other moves down.
    for (size_t i : {size_t{0}, size_t{2}}) {
        Compte &a = comptes[i], &b = comptes[i + 1];
        (a.S.Identifie.Utilisateur < b.S.Identifie.Utilisateur ? a : b).Part = true;
    }
    for (const Compte &c : comptes) {
        if (!c.Part)
            continue;
        if (c.Espace == EspaceWebProfesseurs) {
            TableProfesseur::GardePosition garde;
            ASSERT_TRUE(TableProfesseur::AllerA(c.S.Identifie.Utilisateur));
            ASSERT_TRUE(SupprimerEnregistrement(TableProfesseur::Table()).Reussi);
        } else {
            TableResponsable::GardePosition garde;
            ASSERT_TRUE(TableResponsable::AllerA(c.S.Identifie.Utilisateur));
            ASSERT_TRUE(SupprimerEnregistrement(TableResponsable::Table()).Reussi);
        }
    }
    TFluxMemoire ecrit;
    EcrireNomBaseFlux(ecrit, OptionsBaseDemo().Nom);
    ASSERT_TRUE(EcrireFluxBase(ecrit));

    // The link lost: no base until it is read again.
    BaseChargee = false;
    LibererToutesTablesBase0();
    const std::string connexions = ComposerPageConnexionsEnCours();
    EXPECT_NE(connexions.find("AjouterNombreConnectes (\"2\", \"2\""), std::string::npos) << connexions;
    for (const Compte &c : comptes) {
        TypeEnregistrementSessionHttp s;
        EXPECT_TRUE(ChercherSession(c.S.Numero, s)) << c.Login << ": held while no base is loaded";
    }

    TFluxMemoire lu(ecrit.Octets());
    ASSERT_EQ(LireFluxBase(lu), ResultatLectureBase::Lue);
    BaseChargee = true;
    for (const Compte &c : comptes) {
        SCOPED_TRACE(c.Login);
        TypeUtilisateurIdentifie identifie;
        const uint8_t resultat = Page(c.Espace, c.S, identifie, client, choix(c));
        if (c.Part) {
            EXPECT_EQ(resultat, IdentificationSessionInvalide) << "his record is gone";
            TypeEnregistrementSessionHttp s;
            EXPECT_FALSE(ChercherSession(c.S.Numero, s));
            continue;
        }
        ASSERT_EQ(resultat, IdentificationAcceptee);
        EXPECT_LT(identifie.Utilisateur, c.S.Identifie.Utilisateur) << "his record moved";
        EXPECT_EQ(identifie.Login, c.Login);
        EXPECT_EQ(LoginUtilisateurSession(c.S.Numero), c.Login);
        EXPECT_EQ(identifie.NumeroResponsable, c.S.Identifie.NumeroResponsable);
        if (c.Espace == EspaceWebParents) {
            EXPECT_EQ(ResponsableDuLogin(c.Login), identifie.Utilisateur);
            EXPECT_EQ(identifie.Personne, choix(c).empty() ? c.S.Identifie.Personne : identifiantEnfant)
                << "the same child";
            EXPECT_NE(ResponsableLogin(c.S.Identifie.Utilisateur, c.S.Identifie.NumeroResponsable), c.Login)
                << "his former number names another family";
        } else {
            EXPECT_EQ(LoginProfesseurNumero(identifie.Utilisateur), c.Login);
            EXPECT_NE(LoginProfesseurNumero(c.S.Identifie.Utilisateur), c.Login)
                << "his former number names another teacher";
        }
        EXPECT_EQ(Page(c.Espace, c.S, identifie, client, choix(c)), IdentificationAcceptee)
            << "the page key chain goes on";
    }
    EXPECT_TRUE(IndexSessionsCoherents());
}

TEST_F(Sessions, ParentsLogInWithTheirNameBeforeTheFirstConnectionDate)
{
    auto dateConnexion = [](TDateTime date) {
        ASSERT_TRUE(TablePublicationSurInternet::ChercherPar(TablePublicationSurInternet::IndexNomNumero,
                                                             [](EnregistrementPublicationSurInternet &p) {
                                                                 EcrireChaineCourte(p.Nom, sizeof p.Nom - 1,
                                                                                    "DateConnexionParent");
                                                                 p.Numero = 0;
                                                             }));
        EcrireChaineCourte(TablePublicationSurInternet::Courant().Valeur, 80, DateHeureVersTexte(date, false));
        ASSERT_TRUE(ModifierEnregistrement(TablePublicationSurInternet::Table()).Reussi);
    };
    SessionOuverte s;
    EXPECT_EQ(Connecter(EspaceWebParents, "Nguyen", "linh2025", s), IdentificationRefusee);
    dateConnexion(JourDeDate(base.Horloge().Maintenant()) + 2);
    ASSERT_EQ(Connecter(EspaceWebParents, "Nguyen", "linh2025", s), IdentificationAcceptee);
    EXPECT_EQ(s.Identifie.Login, "Nguyen");
    EXPECT_EQ(DechiffrerIdentification(ChiffrerIdentificationSession(s.Numero, "k"), "Nguyen", "linh2025"), "k");
    base.AvancerSecondes(2 * 86400);
    EXPECT_EQ(Connecter(EspaceWebParents, "Nguyen", "linh2025", s), IdentificationRefusee);
}

TEST_F(Sessions, ProfileThatRefusesTheWebSpace)
{
    const uint32_t profil = demo::Ajouter<TableAutorisationProfesseur>([](EnregistrementAutorisationProfesseur &p) {
        EcrireChaineCourte(p.Libelle, sizeof p.Libelle - 1, "Sans espace web");
        p.DroitsGeneraux[0] = 1;
    });
    ASSERT_NE(profil, 0u);
    uint32_t moreau = 0;
    {
        TableProfesseur::GardePosition garde;
        ASSERT_TRUE(TableProfesseur::ChercherPar(TableProfesseur::IndexNomPrenom, [](EnregistrementProfesseur &p) {
            EcrireChaineCourte(p.Nom, sizeof p.Nom - 1, "Moreau");
            EcrireChaineCourte(p.Prenom, sizeof p.Prenom - 1, "Karim");
        }));
        moreau = TableProfesseur::Numero();
        TableProfesseur::Courant().Profil = profil;
        ASSERT_TRUE(ModifierEnregistrement(TableProfesseur::Table()).Reussi);
    }
    const uint32_t connecte = UtilisateurConnecte;
    SessionOuverte s;
    EXPECT_EQ(Connecter(EspaceWebProfesseurs, "KMOREAU", "karim2025", s), IdentificationNonAutorisee);
    EXPECT_EQ(s.Identifie.Utilisateur, 0u);
    std::string cle;
    EXPECT_FALSE(SessionIdentifiee(client, EspaceWebProfesseurs, s.Numero, cle, 0, moreau));
    EXPECT_EQ(UtilisateurConnecte, connecte) << "the connected user is restored";
}

TEST_F(Sessions, TicketsWorkOnceAndNotForLong)
{
    DonnerNumen("Dubois", "Claire", "12E3456789AB");
    EXPECT_EQ(CreerJetonProfesseur(""), ErreurJetonProfesseur);
    EXPECT_EQ(CreerJetonProfesseur("inconnu"), ErreurJetonProfesseur);
    const std::string jeton = CreerJetonProfesseur("12E3456789AB");
    ASSERT_EQ(jeton.size(), LongueurCleSession);
    SessionOuverte s;
    ASSERT_EQ(Connecter(EspaceWebProfesseurs, jeton, "", s), IdentificationAcceptee);
    EXPECT_EQ(LoginUtilisateurSession(s.Numero), "CDUBOIS");
    EXPECT_EQ(Connecter(EspaceWebProfesseurs, jeton, "", s), IdentificationRefusee) << "used once";
    EXPECT_EQ(NombreJetons(), 0u);

    const std::string perime = CreerJetonProfesseur("12E3456789AB");
    base.AvancerSecondes(ParametresServeurHTTP().LireCardinal("DureeVieJetonConnexion") + 1);
    EXPECT_EQ(Connecter(EspaceWebProfesseurs, perime, "", s), IdentificationRefusee) << "expired";

    // A parent's ticket: name, first names, pupil codes.
    std::string code;
    const uint32_t responsable = ResponsableDuLogin("JDUPONT");
    ParcourirElevesDuResponsableNumero(responsable, [&] {
        code = LireChaineCourte(TableEleve::Courant().Code, sizeof TableEleve::Courant().Code - 1);
        return true;
    });
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(CreerJetonResponsable("Dupont%Jean%"), ErreurJetonResponsable);
    EXPECT_EQ(CreerJetonResponsable("Dupont%Jean"), ErreurJetonResponsable);
    EXPECT_EQ(CreerJetonResponsable("Dupont%Paul%" + code), ErreurJetonResponsable);
    const std::string parent = CreerJetonResponsable("DUPONT%jean%INCONNU%" + code);
    ASSERT_EQ(parent.size(), LongueurCleSession);
    ASSERT_EQ(Connecter(EspaceWebParents, parent, "", s), IdentificationAcceptee);
    EXPECT_EQ(s.Identifie.Utilisateur, responsable);
    EXPECT_EQ(LoginUtilisateurSession(s.Numero), "JDUPONT");
    EXPECT_NE(s.Identifie.Personne, 0u);
    EXPECT_EQ(Connecter(EspaceWebParents, parent, "", s), IdentificationRefusee);
}

// The account pages' password check: the stored password of the
// identified account, whatever its case; a wrong one is a failed login,
// so guesses are few; a session opened by a ticket is told apart.
// What names an account to its window stays the same through a password
// change, differs for every other account (the other parent of the same
// record, a teacher), holds no password, and comes from the secret kept
// in its file.
TEST_F(Sessions, TheAccountTokenNamesTheAccountWhateverItsPassword)
{
    const std::string chemin = base.Repertoire().Chemin() + NomFichierSecretJetonsComptes;
    ASSERT_EQ(ChargerSecretJetonsComptes(chemin), "");
    std::string secret;
    ASSERT_TRUE(LireFichier(chemin, secret));
    EXPECT_EQ(secret.size(), LongueurSecretJetonsComptes);
    struct stat etat {};
    ASSERT_EQ(::stat(chemin.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 0777, 0600u) << "readable by its owner only";

    SessionOuverte avant, autreParent, professeur, apres;
    ASSERT_EQ(Connecter(EspaceWebParents, "MDUPONT", "marie2025", avant), IdentificationAcceptee);
    const std::string jeton = JetonCompteSession(avant.Numero);
    EXPECT_EQ(jeton.size(), LongueurJetonCompte);
    EXPECT_EQ(jeton.find_first_not_of("0123456789ABCDEF"), std::string::npos) << jeton;
    base.AvancerSecondes(2);
    ASSERT_EQ(Connecter(EspaceWebParents, "JDUPONT", "jean2025", autreParent), IdentificationAcceptee);
    EXPECT_NE(JetonCompteSession(autreParent.Numero), jeton) << "the other parent of the record";
    base.AvancerSecondes(2);
    ASSERT_EQ(Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", professeur), IdentificationAcceptee);
    EXPECT_NE(JetonCompteSession(professeur.Numero), jeton);
    EXPECT_FALSE(JetonCompteSession(professeur.Numero).empty());

    // His password changed: his new login is his account all the same.
    const uint32_t responsable = ResponsableDuLogin("MDUPONT");
    {
        TableResponsable::GardePosition garde;
        ASSERT_TRUE(TableResponsable::AllerA(responsable));
        ASSERT_TRUE(ModifierMotDePasseResponsable(1, BrouillerMotDePasseTexte("neuf2026")));
    }
    base.AvancerSecondes(2);
    EXPECT_EQ(Connecter(EspaceWebParents, "MDUPONT", "marie2025", apres), IdentificationRefusee);
    base.AvancerSecondes(2);
    ASSERT_EQ(Connecter(EspaceWebParents, "MDUPONT", "neuf2026", apres), IdentificationAcceptee);
    EXPECT_EQ(JetonCompteSession(apres.Numero), jeton);
    EXPECT_EQ(JetonCompteSession(avant.Numero), jeton);

    // Not identified: none. Logged out: none.
    EXPECT_EQ(JetonCompteSession(0), "");
    DeconnecterSession(avant.Numero);
    EXPECT_EQ(JetonCompteSession(avant.Numero), "");

    // The same file read at the next start gives the same tokens; another
    // secret, other tokens.
    ASSERT_EQ(ChargerSecretJetonsComptes(chemin), "");
    EXPECT_EQ(JetonCompteSession(apres.Numero), jeton);
    const std::string autreChemin = base.Repertoire().Chemin() + "autre.cle";
    ASSERT_EQ(ChargerSecretJetonsComptes(autreChemin), "");
    EXPECT_NE(JetonCompteSession(apres.Numero), jeton);

    // A file of another size is kept aside, never taken as the secret.
    ASSERT_TRUE(EcrireFichierSur(chemin, "court", 0600));
    EXPECT_NE(ChargerSecretJetonsComptes(chemin), "");
    std::string garde;
    ASSERT_TRUE(LireFichier(chemin + ".bad", garde));
    EXPECT_EQ(garde, "court");
    ASSERT_TRUE(LireFichier(chemin, secret));
    EXPECT_EQ(secret.size(), LongueurSecretJetonsComptes);

    // A key others may read is narrowed to its owner, said, and kept: the
    // tokens stay the same.
    ASSERT_EQ(ChargerSecretJetonsComptes(chemin), "");
    const std::string jetonCle = JetonCompteSession(apres.Numero);
    for (const mode_t droits : {0640u, 0604u, 0644u, 0666u, 0660u, 0664u}) {
        SCOPED_TRACE(droits);
        ASSERT_EQ(::chmod(chemin.c_str(), droits), 0);
        const std::string avis = ChargerSecretJetonsComptes(chemin);
        EXPECT_NE(avis.find("0600"), std::string::npos) << avis;
        ASSERT_EQ(::stat(chemin.c_str(), &etat), 0);
        EXPECT_EQ(etat.st_mode & 0777, 0600u);
        EXPECT_EQ(JetonCompteSession(apres.Numero), jetonCle);
        std::string relu;
        ASSERT_TRUE(LireFichier(chemin, relu));
        EXPECT_EQ(relu, secret) << "the key is kept, not renewed";
    }
    EXPECT_EQ(ChargerSecretJetonsComptes(chemin), "") << "once narrowed, nothing more to say";
}

TEST_F(Sessions, AccountPasswordChecksCountAsLogins)
{
    SessionOuverte s;
    ASSERT_EQ(Connecter(EspaceWebParents, "MDUPONT", "marie2025", s), IdentificationAcceptee);
    EXPECT_FALSE(SessionParJeton(s.Numero));
    EXPECT_EQ(VerifierMotDePasseCompte(client.AdressePair, s.Numero, "MARIE2025"), MotDePasseCompteCorrect);
    EXPECT_EQ(VerifierMotDePasseCompte(client.AdressePair, s.Numero, "jean2025"), MotDePasseCompteIncorrect)
        << "the other parent's password is not this account's";
    for (uint32_t i = 1; i < EchecsParSession; ++i)
        EXPECT_EQ(VerifierMotDePasseCompte(client.AdressePair, s.Numero, "faux" + std::to_string(i)),
                  MotDePasseCompteIncorrect);
    EXPECT_EQ(VerifierMotDePasseCompte(client.AdressePair, s.Numero, "marie2025"), MotDePasseCompteRetarde)
        << "no more tries on this session, not even the right one";
    // A new session does not start the count again: the address waits
    // longer after each further failure.
    SessionOuverte autre;
    base.AvancerSecondes(DelaiEchecInitialSecondes);
    ASSERT_EQ(Connecter(EspaceWebParents, "JDUPONT", "jean2025", autre), IdentificationAcceptee);
    EXPECT_EQ(VerifierMotDePasseCompte(client.AdressePair, autre.Numero, "faux"), MotDePasseCompteIncorrect);
    EXPECT_EQ(VerifierMotDePasseCompte(client.AdressePair, autre.Numero, "jean2025"), MotDePasseCompteRetarde);
    base.AvancerSecondes(2 * DelaiEchecInitialSecondes + 1);
    EXPECT_EQ(VerifierMotDePasseCompte(client.AdressePair, autre.Numero, "jean2025"), MotDePasseCompteCorrect);
    EXPECT_EQ(VerifierMotDePasseCompte(client.AdressePair, 0, "jean2025"), MotDePasseCompteIncorrect);

    // Identified by a ticket: flagged, for the teacher and the parent alike.
    DonnerNumen("Dubois", "Claire", "12E3456789AB");
    ASSERT_EQ(Connecter(EspaceWebProfesseurs, CreerJetonProfesseur("12E3456789AB"), "", s), IdentificationAcceptee);
    EXPECT_TRUE(SessionParJeton(s.Numero));
    ASSERT_EQ(Connecter(EspaceWebProfesseurs, "CDUBOIS", "claire2025", s), IdentificationAcceptee);
    EXPECT_FALSE(SessionParJeton(s.Numero));
}

// The handlers the scripted client talks to: the header request and a page
// request of each space, calling the operations in the order the request
// validation does; and two keywords of the test's own, to move the clock
// and to ask for a ticket as the SOAP page service would.
class ServeurDeTest {
public:
    explicit ServeurDeTest(BaseDemoSessions &base) : base_(base), catalogue_(base.Repertoire().Chemin())
    {
        Ajouter("entetevarlix.htm", Entete(EspaceWebProfesseurs));
        Ajouter("entete.htm", Entete(EspaceWebParents));
        Ajouter("aiguillageprofesseurdetail.htm", Page(EspaceWebProfesseurs));
        Ajouter("aiguillageparentdetail.htm", Page(EspaceWebParents));
        Ajouter("horloge.htm", [this](TServiceWeb &, TConnexionHttp &c, std::string &page) {
            base_.AvancerSecondes(std::atof(TServiceWeb::ValeurChampPoste(c, "avancer").c_str()));
            page = "ok";
        });
        Ajouter("jeton.htm", [](TServiceWeb &, TConnexionHttp &c, std::string &page) {
            page = "jeton=" + CreerJetonProfesseur(TServiceWeb::ValeurChampPoste(c, "numen")) + "\n";
        });
        std::string chemins;
        for (const TRequete &r : service.Requetes)
            chemins += "POST/" + r.MotCle + "#";
        service.DefinirCheminsAcceptes(chemins);
        service.DefinirPort("0");
    }

    TServiceWeb service;

private:
    void Ajouter(const char *motCle, TypePageHTML gestionnaire)
    {
        service.Requetes.push_back({false, true, true, motCle, "", motCle, RequetePost, std::move(gestionnaire)});
    }

    // Creation, login, logout and deletion of a session.
    TypePageHTML Entete(uint8_t espace)
    {
        return [this, espace](TServiceWeb &, TConnexionHttp &c, std::string &page) {
            TypeEnteteRequete e;
            if (AdresseRefusee(c) || !LireEnteteRequete(c, e)) {
                page = "refus\n";
                return;
            }
            std::ostringstream r;
            uint32_t session = e.NumeroSession;
            std::string etat;
            const std::string seconnecter = TServiceWeb::ValeurChampPoste(c, "seconnecter");
            if (seconnecter == "0" || seconnecter == "1" || seconnecter == "3") {
                TypeUtilisateurIdentifie identifie;
                const uint8_t statut = IdentifierUtilisateur(c, espace, e, seconnecter == "1", identifie);
                r << "resultat=" << int(statut) << "\n";
                if (statut != IdentificationAcceptee) {
                    EnregistrerEvenementAdresse(c, EvenementIdentificationRefusee);
                } else if (seconnecter == "0") {
                    DeconnecterSession(session);
                    EnregistrerEvenementAdresse(c, EvenementDeconnexion);
                } else if (seconnecter == "1") {
                    std::string cle;
                    SessionIdentifiee(c, espace, session, cle, identifie.NumeroResponsable, identifie.Utilisateur);
                    etat = ChiffrerIdentificationSession(session, cle);
                    EnregistrerEvenementAdresse(c, EvenementIdentification);
                } else {
                    SupprimerSession(session, true);
                    page = " ";
                    return;
                }
            } else if (seconnecter == "2") {
                SupprimerSession(session, false);
                page = " ";
                return;
            }
            if (seconnecter.empty() || seconnecter == "0") {
                std::string cle;
                if (!CreerSession(c, espace, session, cle)) {
                    page = PageConnexionEnCours(espace, catalogue_);
                    return;
                }
                r << "cle=" << cle << "\n";
            }
            r << "session=" << session << "\netat=" << etat << "\npage=" << CleSessionPourPage(session) << "\n";
            page = r.str();
        };
    }

    // A page of an identified session: its page number checked and moved
    // on, its posted data read with the session key.
    TypePageHTML Page(uint8_t espace)
    {
        return [espace](TServiceWeb &, TConnexionHttp &c, std::string &page) {
            TypeEnteteRequete e;
            if (AdresseRefusee(c) || !LireEnteteRequete(c, e)) {
                page = "refus\n";
                return;
            }
            EnregistrerEvenementAdresse(c, EvenementPagePrivee);
            TypeUtilisateurIdentifie identifie;
            const uint8_t statut = IdentifierUtilisateur(c, espace, e, false, identifie);
            std::ostringstream r;
            r << "resultat=" << int(statut) << "\n";
            if (statut == IdentificationAcceptee) {
                const std::string donnees = DechiffrerDonneeSession(TServiceWeb::ValeurChampPoste(c, "donnees"),
                                                                    e.NumeroSession, false, ModeDonneeSignee);
                r << "personne=" << identifie.Personne << "\ndonnees=" << TexteVersHexa(donnees)
                  << "\npage=" << CleSessionPourPage(e.NumeroSession) << "\n";
            } else {
                EnregistrerEvenementAdresse(c, EvenementPagePriveeRefusee);
            }
            page = r.str();
        };
    }

    BaseDemoSessions &base_;
    TGestionFichierjs catalogue_;
};

// A browser-like client (node, with the delivered ciphering scripts) logs
// in as every demo account of the README, and is refused where it must be.
TEST(ClientScripte, LogsInWithTheChallengeAndIsRefusedWhereItMustBe)
{
    aide_tables::JournalEnregistre journal;
    BaseDemoSessions base;
    DonnerNumen("Lef\xE8vre", "Julien", "07A1234567BC");
    ServeurDeTest serveur(base);
    ASSERT_EQ(serveur.service.DefinirActivation(true), 0);

    std::string comptes;
    for (const CompteProfesseurDemo &c : ComptesProfesseursDemo)
        comptes += "1 " + std::string(c.Login) + " " + c.MotDePasse + "\n";
    for (const FamilleDemo &f : FamillesDemo)
        for (const CompteParentDemo *c : {&f.Mere, &f.Pere})
            if (c->Login != nullptr)
                comptes += "2 " + std::string(c->Login) + " " + c->MotDePasse + "\n";
    ASSERT_TRUE(EcrireFichierSur(base.Repertoire() / "comptes", comptes));
    const std::string commande = "node '" + std::string(VARENTO_RACINE) + "/http/sessions/KelHttpConnexion_test.js' " +
                                 std::to_string(serveur.service.PortEcoute()) + " '" + VARENTO_RACINE +
                                 "/wwwroot/divers/javascript' '" + base.Repertoire() / "comptes" +
                                 "' 07A1234567BC > '" + base.Repertoire() / "sortie" + "' 2>&1";
    auto execution = std::async(std::launch::async, [&commande] { return std::system(commande.c_str()); });
    while (execution.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const int code = execution.get();
    serveur.service.DefinirActivation(false);
    std::string sortie;
    LireFichier(base.Repertoire() / "sortie", sortie);
    EXPECT_EQ(code, 0) << sortie;
    EXPECT_TRUE(sortie.ends_with("ok\n")) << sortie;
}

TEST(EnteteRequete, FourFieldsAndASessionNumber)
{
    TypeEnteteRequete e;
    EXPECT_TRUE(DecouperEnteteRequete("12^%page^%cle^%L\xE9" "a", e));
    EXPECT_EQ(e.NumeroSession, 12u);
    EXPECT_EQ(e.NumeroPageChiffre, "page");
    EXPECT_EQ(e.CleConnexionChiffree, "cle");
    EXPECT_EQ(e.ChoixEleve, "L\xE9" "a");
    EXPECT_TRUE(DecouperEnteteRequete("^%^%^%", e));
    EXPECT_EQ(e.NumeroSession, 0u);
    for (const char *mauvais : {"12^%a^%b", "-1^%^%^%", "x^%^%^%", "", "99999999999^%^%^%"})
        EXPECT_FALSE(DecouperEnteteRequete(mauvais, e)) << mauvais;
}

} // namespace
