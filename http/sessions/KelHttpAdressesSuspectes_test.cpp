// Scores and quarantine of addresses; the connection journal, read back by node.
#include "http/sessions/KelHttpAdressesSuspectes.h"

#include "foundation/Codages.h"
#include "foundation/Fichiers.h"
#include "foundation/Traduc.h"
#include "base/KelProfesseur.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/door/JournalEvenementsHttp.h"
#include "link/AideTestsTables.h"
#include "tables/KelResponsable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

using namespace aide_sessions;

constexpr char Adresse[] = "203.0.113.9";

struct Quarantaine : ::testing::Test {
    RepertoireTemporaire repertoire{true};
    HorlogeManuelle horloge{EncoderDate(2025, 10, 15) + 0.5};
    GardeHorloge garde{&horloge};

    void SetUp() override
    {
        DefinirParametresServeurHTTP(std::make_unique<TParametresServeurHTTP>(repertoire.Chemin()));
        ParametresServeurHTTP().EcrireBooleen("QuarantaineIPSuspecte", true);
        InitialiserAdressesSuspectes();
        InitialiserSessionsHttp();
        TableAdressesPrivilegiees().Vider();
        TableProxy().Vider();
    }
    void TearDown() override
    {
        InitialiserAdressesSuspectes();
        TableAdressesPrivilegiees().Vider();
        TableProxy().Vider();
        DefinirParametresServeurHTTP(nullptr);
    }
    TypeEnregistrementAdresseSuspecte Entree(std::string_view adresse = Adresse)
    {
        TypeEnregistrementAdresseSuspecte e;
        EXPECT_TRUE(ChercherAdresseSuspecte(adresse, e));
        return e;
    }
    void Minutes(double m) { horloge.Avancer(static_cast<int64_t>(m * 60000)); }
};

TEST_F(Quarantaine, FiveRefusedLoginsPutAnAddressInQuarantine)
{
    for (int i = 0; i < 4; ++i)
        EnregistrerEvenementAdresse(Adresse, EvenementIdentificationRefusee);
    EXPECT_EQ(Entree().Score, 800u);
    EXPECT_FALSE(AdresseRefusee(Adresse)) << "800 is not above 800";
    EnregistrerEvenementAdresse(Adresse, EvenementIdentificationRefusee);
    EXPECT_EQ(Entree().EnQuarantaine, 1);
    EXPECT_EQ(Entree().NombreSuspensions, 1u);
    EXPECT_EQ(Entree().NombreAuthentificationsRefusees, 5u);
    EXPECT_TRUE(AdresseRefusee(Adresse));

    // Off, the address is accepted; a privileged address always is.
    ParametresServeurHTTP().EcrireBooleen("QuarantaineIPSuspecte", false);
    EXPECT_FALSE(AdresseRefusee(Adresse));
    ParametresServeurHTTP().EcrireBooleen("QuarantaineIPSuspecte", true);
    TableAdressesPrivilegiees().Ajouter(Adresse);
    EXPECT_FALSE(AdresseRefusee(Adresse));
    TableAdressesPrivilegiees().Vider();
    // A listed proxy is refused whatever its score.
    TableProxy().Ajouter("198.51.100.1");
    EXPECT_TRUE(AdresseRefusee("198.51.100.1"));

    // Accepted logins bring the score down again, never below 0.
    EnregistrerEvenementAdresse(Adresse, EvenementIdentification);
    EXPECT_EQ(Entree().Score, 900u);
    EnregistrerEvenementAdresse(Adresse, EvenementIdentification);
    EXPECT_EQ(Entree().EnQuarantaine, 0);
    for (int i = 0; i < 20; ++i)
        EnregistrerEvenementAdresse(Adresse, EvenementPagePrivee);
    EXPECT_EQ(Entree().Score, 600u);
    EnregistrerEvenementAdresse(Adresse, EvenementDeconnexion);
    EXPECT_EQ(Entree().Score, 600u);

    // Public pages alone: the 41st access.
    for (int i = 0; i < 40; ++i)
        EnregistrerEvenementAdresse("192.0.2.50", EvenementPagePublique);
    EXPECT_EQ(Entree("192.0.2.50").EnQuarantaine, 0);
    EnregistrerEvenementAdresse("192.0.2.50", EvenementPagePublique);
    EXPECT_EQ(Entree("192.0.2.50").EnQuarantaine, 1);
}

TEST_F(Quarantaine, TheQuarantineEndsAfterItsDurationWithAPenalty)
{
    EXPECT_EQ(DureeQuarantaineEnMinutes(5), 720u);
    EXPECT_EQ(DureeQuarantaineEnMinutes(6), 1440u);
    EXPECT_EQ(DureeQuarantaineEnMinutes(7), 1u);
    ParametresServeurHTTP().EcrireCardinal("DureeQuarantaineIPSuspecte", 5);
    for (int i = 0; i < 5; ++i)
        EnregistrerEvenementAdresse(Adresse, EvenementIdentificationRefusee);
    Minutes(700);
    EXPECT_TRUE(AdresseRefusee(Adresse));
    Minutes(20);
    EXPECT_FALSE(AdresseRefusee(Adresse));
    EXPECT_EQ(Entree().Score, 700u);
    EXPECT_EQ(Entree().EnQuarantaine, 0);

}

// A crowd of new addresses does not wash out a suspect one: past the
// bound, the entry whose last event is the latest goes before each event,
// so each newcomer lives until the next event and the addresses met
// before the crowd keep their scores. An address one refused login from
// quarantine, then 2,050 others failing once each: its next refusal puts it
// in quarantine; in quarantine before the crowd, it stays there.
TEST_F(Quarantaine, AFullTableGivesUpTheAddressWhoseLastEventIsTheLatest)
{
    constexpr size_t Foule = MaxAdressesSuspectes + 50;
    auto premiers = [](size_t i) { return "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256); };
    auto foule = [](size_t i) { return "10.9." + std::to_string(i / 256) + "." + std::to_string(i % 256); };
    struct Cas {
        const char *nom;
        uint32_t refusAvantLaFoule;
        bool horlogeArretee; // the crowd's events all at one time, as the suspect's
    };
    for (const Cas &cas : {Cas{"one refusal from quarantine", 4, false}, Cas{"in quarantine before the crowd", 5, false},
                           Cas{"one refusal from quarantine, at one time", 4, true}}) {
        SCOPED_TRACE(cas.nom);
        InitialiserAdressesSuspectes();
        for (size_t i = 0; i + 1 < MaxAdressesSuspectes; ++i) {
            EnregistrerEvenementAdresse(premiers(i), EvenementPagePublique);
            horloge.Avancer(10);
        }
        for (uint32_t i = 0; i < cas.refusAvantLaFoule; ++i)
            EnregistrerEvenementAdresse(Adresse, EvenementIdentificationRefusee);
        ASSERT_EQ(NombreAdressesSuspectes(), MaxAdressesSuspectes);
        for (size_t i = 0; i < Foule; ++i) {
            if (!cas.horlogeArretee)
                horloge.Avancer(10);
            EnregistrerEvenementAdresse(foule(i), EvenementIdentificationRefusee);
            ASSERT_LE(NombreAdressesSuspectes(), MaxAdressesSuspectes + 1);
        }
        EXPECT_EQ(Entree().NombreAuthentificationsRefusees, cas.refusAvantLaFoule) << "kept through the crowd";
        // The next event: the suspect's refusal, or another's visit while
        // it is in quarantine.
        if (cas.refusAvantLaFoule < 5)
            EnregistrerEvenementAdresse(Adresse, EvenementIdentificationRefusee);
        else
            EnregistrerEvenementAdresse(premiers(1), EvenementPagePublique);
        EXPECT_TRUE(AdresseRefusee(Adresse));
        EXPECT_EQ(Entree().NombreSuspensions, 1u);
        TypeEnregistrementAdresseSuspecte e;
        EXPECT_TRUE(ChercherAdresseSuspecte(premiers(0), e)) << "the oldest stays";
        EXPECT_TRUE(ChercherAdresseSuspecte(premiers(MaxAdressesSuspectes - 2), e));
        EXPECT_FALSE(ChercherAdresseSuspecte(foule(0), e)) << "the crowd gave up its own";
        EXPECT_FALSE(ChercherAdresseSuspecte(foule(Foule - 1), e)) << "the latest went before the suspect's event";
        EXPECT_EQ(NombreAdressesSuspectes(), MaxAdressesSuspectes);
    }
}

// The journal: one snapshot a minute, the head with the day's first one,
// every name escaped, every logged-in session under its own space, the
// others counted.
TEST(JournalConnexions, SnapshotsReadBackByTheViewer)
{
    aide_tables::JournalEnregistre sortie;
    BaseDemoSessions base(6);
    const std::string dossier = base.Repertoire().Chemin() + "connexions/";
    InitialiserAdressesSuspectes();
    SessionOuverte parent, professeur, attente, deconnecte;
    // A teacher whose name and first name would end a script call.
    {
        TableProfesseur::GardePosition garde;
        ASSERT_TRUE(TableProfesseur::ChercherPar(TableProfesseur::IndexNomPrenom, [](EnregistrementProfesseur &p) {
            EcrireChaineCourte(p.Nom, sizeof p.Nom - 1, "Martin");
            EcrireChaineCourte(p.Prenom, sizeof p.Prenom - 1, "Sophie");
        }));
        EcrireChaineCourte(TableProfesseur::Courant().Nom, 30, "O\"); alert(1); (\"\\");
        EcrireChaineCourte(TableProfesseur::Courant().Prenom, 16, "</SCRIPT>\r\n");
        ASSERT_TRUE(ModifierEnregistrement(TableProfesseur::Table()).Reussi);
    }
    ASSERT_EQ(base.Connecter(EspaceWebProfesseurs, "SMARTIN", "sophie2025", Client("192.0.2.1"), professeur),
              IdentificationAcceptee);
    ASSERT_EQ(base.Connecter(EspaceWebParents, "SBENALI", "samira2025", Client("192.0.2.2"), parent),
              IdentificationAcceptee);
    ASSERT_EQ(base.Connecter(EspaceWebParents, "LNGUYEN", "linh2025", Client("192.0.2.3"), deconnecte),
              IdentificationAcceptee);
    DeconnecterSession(deconnecte.Numero);
    attente = base.Nouvelle(EspaceWebProfesseurs, Client("192.0.2.4"));
    EnregistrerEvenementAdresse("192.0.2.66", EvenementIdentificationRefusee);

    EXPECT_FALSE(EcrireJournalConnexions(dossier)) << "less than a minute since the start";
    base.AvancerSecondes(60);
    ASSERT_TRUE(EcrireJournalConnexions(dossier));
    EXPECT_FALSE(EcrireJournalConnexions(dossier)) << "the same minute";
    base.AvancerSecondes(61);
    ASSERT_TRUE(EcrireJournalConnexions(dossier));
    std::string contenu;
    ASSERT_TRUE(LireFichier(FichierJournalConnexions(dossier), contenu));
    EXPECT_TRUE(contenu.starts_with(EnteteJournalConnexions() + "\r\n"));
    EXPECT_EQ(contenu.find("<HTML>", 1), std::string::npos) << "one head";
    EXPECT_EQ(contenu.find("sophie2025"), std::string::npos);
    EXPECT_EQ(contenu.find("samira2025"), std::string::npos);
    EXPECT_EQ(FichierJournalConnexions(dossier), dossier + "connexionblacklist2025-10-15.log");

    // The viewer's script and the snapshots, run by node: what it collected.
    const size_t debut = contenu.find("<SCRIPT>") + 8;
    std::string programme = contenu.substr(debut, contenu.find("</SCRIPT>") - debut) + "\n";
    const std::string appels = contenu.substr(EnteteJournalConnexions().size());
    for (size_t p = appels.find("<SCRIPT>"); p != std::string::npos; p = appels.find("<SCRIPT>", p + 1))
        programme += appels.substr(p + 8, appels.find("</SCRIPT>", p) - p - 8) + "\n";
    programme += "for (const l of Logs) console.log(Buffer.from(JSON.stringify(l), 'latin1').toString('hex'));\n";
    ASSERT_TRUE(EcrireFichierSur(base.Repertoire() / "journal.js", Latin1VersUtf8(programme)));
    const std::string commande =
        "node '" + base.Repertoire() / "journal.js" + "' > '" + base.Repertoire() / "sortie" + "' 2>&1";
    ASSERT_EQ(std::system(commande.c_str()), 0) << programme;
    std::string lu;
    ASSERT_TRUE(LireFichier(base.Repertoire() / "sortie", lu));
    std::istringstream flux(lu);
    std::vector<std::string> logs;
    for (std::string hexa; std::getline(flux, hexa);) {
        std::string json;
        ASSERT_TRUE(HexaVersTexte(hexa, json));
        logs.push_back(json);
    }
    ASSERT_EQ(logs.size(), 2u);
    const std::string &log = logs[0];
    EXPECT_NE(log.find("\"Nombres\":[\"1\",\"1\",\"1\",\"0\"]"), std::string::npos) << log;
    EXPECT_NE(log.find("{\"Site\":0,\"Nom\":\"O\\\"); alert(1); (\\\"\\\\ </SCRIPT>\\r\\n\",\"IP\":\"192.0.2.1\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("{\"Site\":1,\"Nom\":\"Benali Samira\",\"IP\":\"192.0.2.2\""), std::string::npos) << log;
    EXPECT_EQ(log.find("192.0.2.4"), std::string::npos) << "a session not logged in is counted, not listed";
    EXPECT_EQ(log.find("192.0.2.3"), std::string::npos) << "a logged-out session is not listed";
    EXPECT_NE(log.find("\"Quarantaine\":false,\"IP\":\"192.0.2.66\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"Version\":\"7.0.2.12\""), std::string::npos);

    // The next day: a new file; yesterday's suspect addresses are left out.
    base.AvancerSecondes(86400);
    ASSERT_TRUE(EcrireJournalConnexions(dossier));
    ASSERT_TRUE(LireFichier(FichierJournalConnexions(dossier), contenu));
    EXPECT_TRUE(contenu.starts_with(EnteteJournalConnexions()));
    EXPECT_EQ(contenu.find("192.0.2.66"), std::string::npos);
    EXPECT_NE(ComposerPageListeNoire().find("192.0.2.66"), std::string::npos);
}

// Whatever the sessions and addresses held, a snapshot lists at most
// ConnexionsListeesParEspaceMax logged-in sessions of each space (the
// latest requests) and AdressesListeesMax addresses (those in quarantine
// first), and counts every session; the day's file stops at its bound with
// one line that says so, and the next day starts a file again.
TEST(JournalConnexions, SnapshotsAndTheDaysFileStayBounded)
{
    aide_tables::JournalEnregistre sortie;
    BaseDemoSessions base(ConnexionsListeesParEspaceMax);
    const std::string dossier = base.Repertoire().Chemin() + "connexions/";
    InitialiserAdressesSuspectes();
    // Every parent who can log in, the first ones also again and again.
    std::vector<std::pair<std::string, std::string>> comptes;
    TableResponsable::Parcourir([&] {
        for (uint32_t p = 1; p <= ParentsParResponsable; ++p) {
            const std::string login = ResponsableLogin(TableResponsable::Numero(), p);
            const std::string motDePasse = ResponsableMotDePasse(TableResponsable::Numero(), p);
            if (!login.empty() && !motDePasse.empty())
                comptes.emplace_back(login, motDePasse);
        }
        return false;
    });
    std::vector<std::string> adressesConnectees;
    for (size_t i = 0; i < comptes.size() + 2 * SessionsParCompteMax; ++i) {
        const auto &[login, motDePasse] = comptes[i % comptes.size()];
        adressesConnectees.push_back("198.51." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
        SessionOuverte s;
        ASSERT_EQ(base.Connecter(EspaceWebParents, login, motDePasse, Client(adressesConnectees.back()), s),
                  IdentificationAcceptee)
            << login;
    }
    size_t connectees = 0;
    ParcourirSessionsIdentifiees([&connectees](const TypeEnregistrementSessionHttp &) {
        ++connectees;
        return false;
    });
    ASSERT_GT(connectees, ConnexionsListeesParEspaceMax);
    constexpr size_t Visiteurs = 5000;
    OuvrirSessionsVisiteurs(Visiteurs, EspaceWebParents);
    // Addresses met today: the oldest ones in quarantine.
    constexpr size_t EnQuarantaine = 3;
    for (size_t i = 0; i < AdressesListeesMax * 2; ++i) {
        const std::string adresse = "203.0.113." + std::to_string(i % 250) + (i >= 250 ? "0" : "");
        for (int fois = 0; fois < (i < EnQuarantaine ? 5 : 1); ++fois)
            EnregistrerEvenementAdresse(adresse, i < EnQuarantaine ? EvenementIdentificationRefusee
                                                                  : EvenementPagePublique);
        base.Horloge().Avancer(10);
    }

    base.AvancerSecondes(60);
    ASSERT_TRUE(EcrireJournalConnexions(dossier));
    std::string contenu;
    ASSERT_TRUE(LireFichier(FichierJournalConnexions(dossier), contenu));
    auto compter = [&contenu](const std::string &texte) {
        size_t n = 0;
        for (size_t p = contenu.find(texte); p != std::string::npos; p = contenu.find(texte, p + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(compter("AjouterConnexion (Parent, "), ConnexionsListeesParEspaceMax);
    EXPECT_EQ(compter("AjouterConnexion (Professeur, "), 0u);
    EXPECT_NE(contenu.find("AjouterNombreConnectes (\"0\", \"" + std::to_string(connectees) + "\", \"0\", \"" +
                           std::to_string(Visiteurs) + "\")"),
              std::string::npos)
        << contenu.substr(contenu.find("AjouterNombreConnectes ("), 200);
    // The latest logged in are those listed.
    const size_t premiereListee = adressesConnectees.size() - ConnexionsListeesParEspaceMax;
    EXPECT_NE(contenu.find(ArgumentJournal(adressesConnectees[premiereListee])), std::string::npos);
    EXPECT_EQ(contenu.find(ArgumentJournal(adressesConnectees[premiereListee - 1])), std::string::npos);
    EXPECT_EQ(compter("AjouterBlacklist ("), AdressesListeesMax);
    EXPECT_EQ(compter("AjouterBlacklist (\"1\""), EnQuarantaine);

    // The day's file near its bound: the next snapshot does not fit, one
    // line says so, and nothing is written after it that day.
    {
        std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(FichierJournalConnexions(dossier).c_str(), "r+"), std::fclose);
        ASSERT_TRUE(f);
        ASSERT_EQ(::ftruncate(::fileno(f.get()), static_cast<off_t>(TailleMaxJournalConnexionsJour - 1000)), 0);
    }
    for (int minute = 0; minute < 3; ++minute) {
        base.AvancerSecondes(61);
        EXPECT_FALSE(EcrireJournalConnexions(dossier));
    }
    ASSERT_TRUE(LireFichier(FichierJournalConnexions(dossier), contenu));
    EXPECT_EQ(contenu.size(), TailleMaxJournalConnexionsJour - 1000 + std::strlen(LigneJournalConnexionsPlein));
    EXPECT_TRUE(contenu.ends_with(LigneJournalConnexionsPlein));
    const std::string hier = FichierJournalConnexions(dossier);
    base.AvancerSecondes(86400);
    ASSERT_TRUE(EcrireJournalConnexions(dossier));
    EXPECT_NE(FichierJournalConnexions(dossier), hier);
}

} // namespace
