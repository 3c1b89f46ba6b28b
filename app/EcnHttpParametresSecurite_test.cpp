// The security settings window, offscreen: quarantine settings, the
// privileged addresses and their file, the local browser's address and
// start, the ENT account (masked password, stored scrambled), and the tab
// change refused while an entry is open.
#include "app/EcnHttpParametresSecurite.h"

#include "widgets/AideTestsEcrans.h"
#include "foundation/Fichiers.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "foundation/Utilisateurs.h"
#include "http/settings/KelHttpAdressesPrivilegiees.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "testing/LivreTraductions.h"
#include "testing/RepertoireTemporaire.h"
#include "testing/Sanitiseurs.h"
#include "widgets/Saisies.h"
#include "widgets/VCLStLst.h"
#include "widgets/vclpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Members are built in declaration order, so the temporary directory exists before parametres
// takes its path, and it is destroyed after parametres. Moving repertoire below parametres would
// break both.
struct FenetreSecurite : ::testing::Test {
    RepertoireTemporaire repertoire{true};
    aide_ecrans::PuitsEnregistreur messages;
    TParametresServeurHTTP parametres{repertoire.Chemin()};

    // The address table is reached through a global function and so outlives a test: it is emptied
    // here and again in TearDown, so that addresses listed by one test are not duplicates in the
    // next. The user table must be created before AjouterUtilisateur can insert into it. If the
    // translations cannot be copied, the assertion ends SetUp and the test body is not run.
    void SetUp() override
    {
        ASSERT_TRUE(CopierLivreTraductions(repertoire));
        TableAdressesPrivilegiees().Vider();
        CreerTableUtilisateurs();
    }
    void TearDown() override
    {
        LibererTableUtilisateurs();
        TableAdressesPrivilegiees().Vider();
        LibererTraductions();
    }
    // Inserts one user by filling the table's current record in place and then calling Inserer.
    // The failing assertion inside would only leave this helper; the calling test would go on.
    static void AjouterUtilisateur(const char *code, const char *libelle, const char *motDePasse)
    {
        EnregistrementUtilisateur &u = TableUtilisateurs.Courant();
        // Clears what the record buffer held before, so that fields not set below are zero rather
        // than left over from another user.
        std::memset(&u, 0, sizeof u);
        EcrireChaineCourte(u.Code, 3, code);
        EcrireChaineCourte(u.Libelle, 32, libelle);
        u.MotDePasse = BrouillerMotDePasseTexte(motDePasse);
        ASSERT_TRUE(TableUtilisateurs.Inserer());
    }
};

TEST_F(FenetreSecurite, QuarantineSettings)
{
    // The setting is written before the window is built, because the list takes its index from it
    // during construction.
    parametres.EcrireCardinal("DureeQuarantaineIPSuspecte", 4);
    TFicheParametresSecurite fenetre(parametres);
    EXPECT_EQ(fenetre.ComboBoxInterdireIP->count(), NombreDureesQuarantaine);
    EXPECT_EQ(fenetre.ComboBoxInterdireIP->currentIndex(), 4);
    EXPECT_FALSE(fenetre.ComboBoxInterdireIP->isEnabled()) << "quarantine off: disabled, the index kept";
    fenetre.CheckBoxInterdireIP->click();
    EXPECT_TRUE(parametres.LireBooleen("QuarantaineIPSuspecte"));
    EXPECT_TRUE(fenetre.ComboBoxInterdireIP->isEnabled());
    // The setting holds the index and not a length of time: 6 is the last of the 7 entries, the
    // one shown as "1 jour".
    fenetre.ComboBoxInterdireIP->setCurrentIndex(6);
    EXPECT_EQ(parametres.LireCardinal("DureeQuarantaineIPSuspecte"), 6u);
    EXPECT_EQ(TexteLatin1(fenetre.ComboBoxInterdireIP->currentText()), "1 jour");
    // One click leaves this setting false, whereas one click on the other boxes of this test
    // leaves theirs true.
    fenetre.CheckBoxInterdireProxy->click();
    EXPECT_FALSE(parametres.LireBooleen("QuarantaineProxySuspect"));
    fenetre.CheckBoxfichiersaisies->click();
    EXPECT_TRUE(parametres.LireBooleen("ConserverFichierSaisie"));
    fenetre.CheckBoxLogWebService->click();
    EXPECT_TRUE(parametres.LireBooleen("LogTotalWebService"));
}

TEST_F(FenetreSecurite, PrivilegedAddressesAreCheckedAndWrittenToTheirFile)
{
    TFicheParametresSecurite fenetre(parametres);
    // The expected texts come from the same translation keys, with " !" added, so the test does
    // not depend on the wording in the book.
    const std::string refusee = Traduire("KelConstIPNonValide") + " !";
    const std::string doublon = Traduire("KelConstIPDejaDansListe") + " !";
    struct Cas {
        int32_t rangee;
        const char *saisie;
        bool accepte;
        std::string message;
    };
    const Cas cas[] = {
        {0, "10.0.0.300", false, refusee},
        {0, "10.0.0", false, refusee},
        {0, "10.0.0.1.", false, refusee},
        {0, "10.0.0.9", true, ""},
        {0, "10.0.0.1", true, ""},
        {0, "10.0.0.1", false, doublon},
        {2, "10.0.0.1", false, doublon}, // 10.0.0.9 changed into an address listed
        {2, "10.0.0.5", true, ""},       // 10.0.0.9 changed
    };
    for (const Cas &c : cas) {
        // Emptied for each case, so that the count below is 1 for a refusal and 0 for an accepted
        // address.
        messages.Messages.clear();
        EXPECT_EQ(fenetre.SaisirAdressePrivilegiee(c.rangee, c.saisie), c.accepte) << c.saisie;
        ASSERT_EQ(messages.Messages.size(), c.message.empty() ? 0u : 1u) << c.saisie;
        if (!c.message.empty()) {
            EXPECT_EQ(messages.Messages[0].Texte, c.message) << c.saisie;
        }
    }
    EXPECT_EQ(TableAdressesPrivilegiees().Adresses(), (std::vector<std::string>{"10.0.0.1", "10.0.0.5"}));
    std::string fichier;
    ASSERT_TRUE(LireFichier(repertoire / NomFichierAdressesPrivilegiees, fichier));
    EXPECT_EQ(fichier, "10.0.0.1\n10.0.0.5\n");
    EXPECT_EQ(fenetre.ListeAdressesPrivilegiees->Liste().RowCount(), 4) << "titles, new row, two addresses";

    fenetre.SupprimerAdressePrivilegiee(1);
    ASSERT_TRUE(LireFichier(repertoire / NomFichierAdressesPrivilegiees, fichier));
    EXPECT_EQ(fichier, "10.0.0.5\n");
}

TEST_F(FenetreSecurite, TheLocalBrowserGetsALoopbackAddressWithACheckedPort)
{
    // 65536 is one above the highest port number. A text that starts with a valid number but goes
    // on, such as "443;xterm", gives an empty address instead of being cut to 443. The port left
    // out depends on the scheme: 80 disappears under http but is written under https.
    const struct {
        const char *port;
        bool https;
        const char *url;
    } cas[] = {
        {"8080", false, "http://127.0.0.1:8080/blacklistencours.htm"},
        {"80", false, "http://127.0.0.1/blacklistencours.htm"},
        {"65536", false, ""},
        {"80 --new-window file:///etc/passwd", false, ""},
        {"", false, ""},
        {"8443", true, "https://127.0.0.1:8443/blacklistencours.htm"},
        {"443", true, "https://127.0.0.1/blacklistencours.htm"},
        {"80", true, "https://127.0.0.1:80/blacklistencours.htm"},
        {"443;xterm", true, ""},
    };
    for (const auto &c : cas)
        EXPECT_EQ(TFicheParametresSecurite::ConstruireUrl(c.port, "blacklistencours.htm", c.https), c.url) << c.port;

    TFicheParametresSecurite fenetre(parametres);
    EXPECT_EQ(fenetre.NavigateurLocal, "konqueror");
    std::vector<std::pair<std::string, std::string>> lancements;
    // Replaces the real start, so no browser opens; the program and address are recorded, and true
    // is returned as for a successful start.
    fenetre.LancerNavigateur = [&](const std::string &programme, const std::string &url) {
        lancements.emplace_back(programme, url);
        return true;
    };
    parametres.EcrireChaine("Port", "8080");
    fenetre.ButtonIPClick();
    fenetre.ButtonProxyClick();
    // The port is read at the click, so a change made after the window was built counts. This
    // third click builds an empty address and starts nothing, which is why three clicks give two
    // recorded starts.
    parametres.EcrireChaine("Port", "8080;xterm");
    fenetre.ButtonIPClick();
    EXPECT_EQ(lancements, (std::vector<std::pair<std::string, std::string>>{
                              {"konqueror", "http://127.0.0.1:8080/blacklistencours.htm"},
                              {"konqueror", "http://127.0.0.1:8080/connexionencours.htm"}}));
    // Under HTTPS the browser is given the service's scheme.
    lancements.clear();
    parametres.EcrireChaine("Port", "8443");
    parametres.EcrireChaine("CertificatHTTPS", "certificat.pem");
    fenetre.ButtonIPClick();
    EXPECT_EQ(lancements, (std::vector<std::pair<std::string, std::string>>{
                              {"konqueror", "https://127.0.0.1:8443/blacklistencours.htm"}}));
    parametres.EcrireChaine("CertificatHTTPS", "");

    // A program that cannot be found must be reported to the caller as false, although the call
    // does not wait for a started program to end.
    EXPECT_FALSE(DemarrerProgramme("varento-programme-qui-n-existe-pas", "http://127.0.0.1/"));
    if (!SousThreadSanitizer) {
        EXPECT_TRUE(DemarrerProgramme("true", "http://127.0.0.1/ ; echo"));
    }

    // The buttons follow this hook when ActualiserBoutonsConsultation is called, so a change in
    // the service has to be followed by that call.
    fenetre.Crochets.ServiceWebActif = [] { return false; };
    fenetre.ActualiserBoutonsConsultation();
    EXPECT_FALSE(fenetre.ButtonIP->isEnabled());
    EXPECT_FALSE(fenetre.ButtonUtilisateur->isEnabled());
}

TEST_F(FenetreSecurite, TheEntPasswordIsTypedMaskedAndKeptScrambled)
{
    // The user is inserted before the window is built, since the captions checked below are
    // already filled in by the constructor.
    AjouterUtilisateur("ENT", "ENT-ACADEMIE", "ANCIEN");
    TFicheParametresSecurite fenetre(parametres);
    std::vector<BlocMotDePasse> donnes;
    int signalements = 0;
    fenetre.Crochets.DefinirMotDePasse = [&](const BlocMotDePasse &b) { donnes.push_back(b); };
    fenetre.Crochets.SignalerUtilisateursModifies = [&] { ++signalements; };
    EXPECT_EQ(fenetre.VekPanelIdentifiantWS->Caption(), "ENT-ACADEMIE");
    EXPECT_EQ(fenetre.VekPanelMotDePasseWS->Caption(), "********") << "never the password";
    EXPECT_TRUE(fenetre.ButtonRemplacerMdP->isEnabled());

    // Without Remplacer, clicking the masked panel opens nothing.
    fenetre.VekPanelMotDePasseWSClick();
    EXPECT_EQ(ChampSaisieOuvert(), nullptr);

    bool masque = false;
    aide_ecrans::Scenario scenario;
    // The scenario is armed before the click because the whole entry takes place inside
    // ButtonRemplacerMdPClick: when it returns, the password is already stored and the checks can
    // follow directly.
    scenario.Lancer({aide_ecrans::DansSaisie([&] {
        // The mode is read here because the field exists only while the entry is open. With no
        // field, or one of another type, the cast gives null and masque stays false. Validating
        // comes last, as it closes the entry.
        auto *champ = dynamic_cast<TChampsSaisieSimple *>(ChampSaisieOuvert());
        masque = champ != nullptr && champ->ModeMotDePasse();
        aide_ecrans::TaperEtValider("NouveauSecret99");
    })});
    fenetre.ButtonRemplacerMdPClick();
    EXPECT_TRUE(scenario.Termine());
    EXPECT_TRUE(masque);
    ASSERT_EQ(donnes.size(), 1u);
    // The 15 characters typed are cut to the first 12, and the hook and the user table must
    // receive the same shortened password.
    EXPECT_EQ(DebrouillerMotDePasse(donnes[0]), "NouveauSecre") << "12 characters at most";
    // The search also makes the record found the current one, which the next line reads; without
    // it Courant could be another user.
    ASSERT_TRUE(ChercherUtilisateurParCode("ENT"));
    EXPECT_EQ(DebrouillerMotDePasse(TableUtilisateurs.Courant().MotDePasse), "NouveauSecre");
    EXPECT_EQ(signalements, 1);
    EXPECT_EQ(fenetre.VekPanelMotDePasseWS->Caption(), "********");
    // The first seven letters are searched for, so the full password and its shortened form would
    // both be found in a message.
    for (const DemandeMessage &m : messages.Messages)
        EXPECT_EQ(m.Texte.find("Nouveau"), std::string::npos);

    // The identifier, and the allowed address (an invalid one is stored empty).
    fenetre.DefinirIdentifiantWS("ENT-REGION");
    ASSERT_TRUE(ChercherUtilisateurParCode("ENT"));
    EXPECT_EQ(LireChaineCourte(TableUtilisateurs.Courant().Libelle, 32), "ENT-REGION");
    EXPECT_EQ(signalements, 2);
    fenetre.DefinirAdresseIPENTWS("10.1.2.3");
    EXPECT_EQ(parametres.LireChaine("AdresseIpEntranteWS"), "10.1.2.3");
    fenetre.DefinirAdresseIPENTWS("10.1.2.3.4");
    EXPECT_EQ(parametres.LireChaine("AdresseIpEntranteWS"), "");
    fenetre.DefinirAdresseIPENTWS("192.168.100.1001");
    EXPECT_EQ(parametres.LireChaine("AdresseIpEntranteWS"), "");

    // While publishing the account is locked.
    fenetre.VerrouillerPendantPublication(true);
    EXPECT_FALSE(fenetre.ButtonRemplacerMdP->isEnabled());
    EXPECT_FALSE(fenetre.VekPanelIdentifiantWS->isEnabled());
    // isHidden is used because the window is not shown in this test: isVisible would be false
    // whatever the lock had done.
    EXPECT_FALSE(fenetre.TexteChangeIdMdPAdresseWS->isHidden());
    fenetre.VerrouillerPendantPublication(false);
    EXPECT_TRUE(fenetre.ButtonRemplacerMdP->isEnabled());
}

TEST_F(FenetreSecurite, AnEmptyPasswordPanelTakesAnEntryAtOnce)
{
    // With an empty password there is nothing to replace: the caption is empty, Remplacer is
    // disabled, and a click on the panel opens the entry directly. Once a password is stored, the
    // panel is masked and Remplacer becomes the way in.
    AjouterUtilisateur("ENT", "ENT", "");
    TFicheParametresSecurite fenetre(parametres);
    EXPECT_EQ(fenetre.VekPanelMotDePasseWS->Caption(), "");
    EXPECT_FALSE(fenetre.ButtonRemplacerMdP->isEnabled());
    aide_ecrans::Scenario scenario;
    scenario.Lancer({aide_ecrans::DansSaisie([] { aide_ecrans::TaperEtValider("premier"); })});
    fenetre.VekPanelMotDePasseWSClick();
    EXPECT_TRUE(scenario.Termine());
    EXPECT_EQ(fenetre.VekPanelMotDePasseWS->Caption(), "********");
    EXPECT_TRUE(fenetre.ButtonRemplacerMdP->isEnabled());
}

TEST_F(FenetreSecurite, TheTabChangeIsRefusedOnceWhileAnEntryIsOpen)
{
    TFicheParametresSecurite fenetre(parametres);
    const int depart = fenetre.PageControl1->currentIndex();
    // Picks the other of the first two sheets, so the test holds whichever one is open at the
    // start.
    const int autre = depart == 0 ? 1 : 0;
    // No sheet has index -1 while one is open, so a scenario that did not run would fail the
    // comparison with depart.
    int pendant = -1;
    aide_ecrans::Scenario scenario;
    scenario.Lancer({aide_ecrans::DansSaisie([&] {
        // The refusal is complete when setCurrentIndex returns, since the index is read on the
        // next line. It also cancels the entry, so the scenario neither validates nor closes
        // anything itself.
        fenetre.PageControl1->setCurrentIndex(autre);
        pendant = fenetre.PageControl1->currentIndex();
    })});
    fenetre.VekPanelIdentifiantWSClick();
    EXPECT_TRUE(scenario.Termine());
    EXPECT_EQ(pendant, depart) << "refused while typing; the entry is cancelled";
    EXPECT_EQ(ChampSaisieOuvert(), nullptr);
    fenetre.PageControl1->setCurrentIndex(autre);
    EXPECT_EQ(fenetre.PageControl1->currentIndex(), autre) << "the second attempt changes the sheet";
}

} // namespace
