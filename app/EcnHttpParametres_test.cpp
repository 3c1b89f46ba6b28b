// The publication settings window, offscreen: ports, space addresses,
// the public address and the locks while the service runs.
#include "app/EcnHttpParametres.h"

#include "widgets/AideTestsEcrans.h"
#include "foundation/Fichiers.h"
#include "foundation/Traduc.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "testing/LivreTraductions.h"
#include "testing/RepertoireTemporaire.h"
#include "widgets/vclpanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The settings are given the directory's path, so repertoire has to be declared, and therefore
// built, before parametres.
struct FenetreParametres : ::testing::Test {
    RepertoireTemporaire repertoire{true};
    aide_ecrans::PuitsEnregistreur messages;
    TParametresServeurHTTP parametres{repertoire.Chemin()};

    void SetUp() override
    {
        ASSERT_TRUE(CopierLivreTraductions(repertoire));
    }
    void TearDown() override { LibererTraductions(); }
};

TEST_F(FenetreParametres, PortTextsThatAreNoPortAreEmptied)
{
    TFicheParametres fenetre(parametres);
    // The constructor publishes the window through this global pointer.
    EXPECT_EQ(FicheParametres, &fenetre);
    struct Cas {
        QLineEdit *champ;
        const char *reglage;
        const char *saisi;
        const char *affiche;
        const char *stocke;
    };
    // The field and the setting can differ after a refusal: the field is emptied in all cases, but
    // "Port" falls back to "80" while the other two settings become empty. The valid port that
    // opens each group shows that a refused text does not leave the earlier value in place: after
    // 8090, typing "0" stores "80".
    const Cas cas[] = {
        {fenetre.PortHttp, "Port", "8090", "8090", "8090"},
        {fenetre.PortHttp, "Port", "0", "", "80"},
        {fenetre.PortHttp, "Port", "-1", "", "80"},
        {fenetre.PortHttp, "Port", "70000", "", "80"},
        {fenetre.PortHttp, "Port", "abc", "", "80"},
        {fenetre.PortHttpWS, "PortWS", "8091", "8091", "8091"},
        {fenetre.PortHttpWS, "PortWS", "65536", "", ""},
        {fenetre.PortIPPublique, "PortIPPublique", "443", "443", "443"},
        {fenetre.PortIPPublique, "PortIPPublique", "x", "", ""},
    };
    for (const Cas &c : cas) {
        // setText emits textChanged but not textEdited, so the window has to react to the former.
        // The check, the emptying of the field and the storing have all happened when the call
        // returns.
        c.champ->setText(QString::fromLatin1(c.saisi));
        EXPECT_EQ(TexteLatin1(c.champ->text()), c.affiche) << c.reglage << " " << c.saisi;
        EXPECT_EQ(parametres.LireChaine(c.reglage), c.stocke) << c.reglage << " " << c.saisi;
    }
    // A second settings object on the same directory sees what is on disk, not what the first one
    // holds in memory.
    TParametresServeurHTTP relu(repertoire.Chemin());
    EXPECT_EQ(relu.LireChaine("PortIPPublique"), "") << "written to the file at once";
}

TEST_F(FenetreParametres, SpaceAddressesFollowThePortAndThePublishedSpaces)
{
    parametres.EcrireChaine("Port", "80");
    TFicheParametres fenetre(parametres);
    // The machine's address varies with the computer running the test, so it is asked of the
    // window rather than written here.
    const std::string machine = fenetre.AdresseMachine();
    EXPECT_EQ(TexteLatin1(fenetre.LabelUrlProfesseur->text()), "http://" + machine + "/professeur");
    EXPECT_EQ(TexteLatin1(fenetre.LabelUrlParent->text()), "http://" + machine + "/parent");
    EXPECT_EQ(TexteLatin1(fenetre.LabelUrlCommune->text()), "http://" + machine);
    EXPECT_EQ(UrlEspaceParent, "http://" + machine + "/parent");
    // A new port must reach the labels and the global addresses alike, without the window being
    // rebuilt.
    fenetre.PortHttp->setText("8080");
    EXPECT_EQ(TexteLatin1(fenetre.LabelUrlProfesseur->text()), "http://" + machine + ":8080/professeur");
    EXPECT_EQ(UrlEspaceProfesseur, "http://" + machine + ":8080/professeur");

    // Only the teachers' space: its address is the root, the other panels hidden.
    fenetre.CheckBoxPublierEspaceParent->click();
    EXPECT_FALSE(parametres.LireBooleen("PublierParent"));
    EXPECT_EQ(TexteLatin1(fenetre.LabelUrlProfesseur->text()), "http://" + machine + ":8080");
    // isHidden tells whether the panel itself was hidden; isVisible would also be false for the
    // teachers' panel, because the window is not shown here.
    EXPECT_FALSE(fenetre.PanelUrlProfesseur->isHidden());
    EXPECT_TRUE(fenetre.PanelUrlParent->isHidden());
    EXPECT_TRUE(fenetre.PanelUrlCommune->isHidden());

    fenetre.CheckBoxNePasPublierPageCommune->click();
    EXPECT_FALSE(parametres.LireBooleen("PublierPageCommune")) << "stored inverted";
    // Port 80 and an empty path add neither ":80" nor a final "/".
    EXPECT_EQ(TFicheParametres::ConstruireUrl("10.0.0.1", "80", ""), "http://10.0.0.1");
}

// Under HTTPS (the settings name a certificate), the spaces' addresses are
// given in that scheme, the port left out when it is 443.
TEST_F(FenetreParametres, SpaceAddressesUnderHttpsAreHttpsAddresses)
{
    parametres.EcrireChaine("CertificatHTTPS", "certificat.pem");
    parametres.EcrireChaine("CleHTTPS", "cle.pem");
    const struct {
        const char *Port;
        // Under https the port left out is 443, so "80", which plain http would drop, gives ":80"
        // here.
        std::string Adresse; // after the machine's address
    } cas[] = {{"443", ""}, {"8443", ":8443"}, {"80", ":80"}};
    for (const auto &c : cas) {
        parametres.EcrireChaine("Port", c.Port);
        // A new window is built for each port, after the setting is written, because the addresses
        // are worked out from the settings during construction.
        TFicheParametres fenetre(parametres);
        const std::string racine = "https://" + fenetre.AdresseMachine() + c.Adresse;
        EXPECT_EQ(TexteLatin1(fenetre.LabelUrlParent->text()), racine + "/parent") << c.Port;
        EXPECT_EQ(TexteLatin1(fenetre.LabelUrlCommune->text()), racine) << c.Port;
        EXPECT_EQ(UrlEspaceProfesseur, racine + "/professeur") << c.Port;
    }
}

TEST_F(FenetreParametres, AnEmptyPublicPortTakesTheHttpPort)
{
    // PortIPPublique is not set, so the constructor copies "8085" into both the setting and the
    // field. The copy belongs to construction: a refused text typed later leaves the public port
    // empty.
    parametres.EcrireChaine("Port", "8085");
    TFicheParametres fenetre(parametres);
    EXPECT_EQ(parametres.LireChaine("PortIPPublique"), "8085");
    EXPECT_EQ(TexteLatin1(fenetre.PortIPPublique->text()), "8085");
}

TEST_F(FenetreParametres, ThePublicAddressMustBeAnAddressOrAHostName)
{
    parametres.EcrireChaine("IPPublique", "ent.lycee.fr");
    TFicheParametres fenetre(parametres);
    EXPECT_EQ(fenetre.VekPanelIpPublique->Caption(), "ent.lycee.fr");

    // Typed over the panel.
    aide_ecrans::Scenario scenario;
    // The text typed contains quotation marks, spaces and brackets, which neither an address nor a
    // host name may hold. The scenario is armed first, since the entry opens and ends within the
    // click below.
    scenario.Lancer({aide_ecrans::DansSaisie([] { aide_ecrans::TaperEtValider("x.fr\" onload=\"alert(1)"); })});
    fenetre.VekPanelIpPubliqueClick();
    EXPECT_TRUE(scenario.Termine());
    EXPECT_EQ(parametres.LireChaine("IPPublique"), "ent.lycee.fr") << "refused, the stored address stays";
    // Stops the test when there is no message, so that the first one can be read below.
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0].Texte, Traduire("EcnHttpParametresAdressePubliqueNonValide") + " !");

    EXPECT_TRUE(fenetre.DefinirIpPublique("192.168.10.2"));
    EXPECT_EQ(parametres.LireChaine("IPPublique"), "192.168.10.2");
    // An empty text is accepted and clears the address, unlike an invalid one, which leaves the
    // stored address as it was.
    EXPECT_TRUE(fenetre.DefinirIpPublique(""));
    EXPECT_EQ(fenetre.VekPanelIpPublique->Caption(), "");
}

TEST_F(FenetreParametres, WhilePublishingThePortsAreLocked)
{
    TFicheParametres fenetre(parametres);
    EXPECT_TRUE(fenetre.TexteChangePort->isHidden());
    fenetre.VerrouillerPendantPublication(true);
    // The casts give the list a single element type, which the loop needs to deduce it. The object
    // name in the message tells which widget stayed enabled.
    for (QWidget *w : {static_cast<QWidget *>(fenetre.PortHttp), static_cast<QWidget *>(fenetre.PortHttpWS),
                       static_cast<QWidget *>(fenetre.PortIPPublique),
                       static_cast<QWidget *>(fenetre.VekPanelIpPublique),
                       static_cast<QWidget *>(fenetre.CheckBoxPublicationPourENT)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(fenetre.TexteChangePort->isHidden());
    EXPECT_FALSE(fenetre.TexteChangePortWS->isHidden());
    // Qt sends no mouse clicks to a disabled widget, but this direct call bypasses that, so the
    // handler has to check the lock itself.
    fenetre.VekPanelIpPubliqueClick();
    EXPECT_EQ(ChampSaisieOuvert(), nullptr) << "a locked panel takes no entry";
    fenetre.VerrouillerPendantPublication(false);
    EXPECT_TRUE(fenetre.PortHttp->isEnabled());
    EXPECT_TRUE(fenetre.TexteChangePortWS->isHidden());

    // The ENT sheet's tab follows its option.
    const int ent = fenetre.PageControl1->indexOf(fenetre.TabSheetConnexionENT);
    // The tab is hidden first, so that finding it visible at the end can only come from the click
    // on the option.
    fenetre.AfficherOngletENT(false);
    EXPECT_FALSE(fenetre.PageControl1->isTabVisible(ent));
    // click() does nothing on a disabled box, so it is enabled explicitly rather than relying on
    // the state left by the unlocking above.
    fenetre.CheckBoxPublicationPourENT->setEnabled(true);
    fenetre.CheckBoxPublicationPourENT->click();
    EXPECT_TRUE(parametres.LireBooleen("PublierPourENT"));
    EXPECT_TRUE(fenetre.PageControl1->isTabVisible(ent));
}

} // namespace
