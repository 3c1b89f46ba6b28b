// The connection steps of the main window: the idle passes run only once
// installed, each step's action runs once, and a step that opens the login
// screen modally lets the next steps run inside it until the base is asked.
#include "app/EcnPrincipalServeurHttp.h"

#include "app/AideTestsEcrans.h"
#include "app/EcnIdentification.h"
#include "app/EcnProgression.h"
#include "foundation/Fichiers.h"
#include "foundation/Traduc.h"
#include "foundation/Utilitaires.h"
#include "http/KelParametreServeurHTTP.h"
#include "link/AideTestsReseau.h"
#include "link/VclClient.h"
#include "testing/RepertoireTemporaire.h"
#include "widgets/Patience.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using aide_reseau::AttendreQue;
using aide_reseau::Pomper;

namespace {

struct FenetrePrincipale : ::testing::Test {
    std::string livre = [] {
        std::string l;
        LireFichier(RepertoireApplication() + "KELT70FR", l);
        return l;
    }();
    RepertoireTemporaire repertoire{true};
    aide_ecrans::PuitsEnregistreur messages;

    void SetUp() override
    {
        ASSERT_TRUE(EcrireFichierSur(repertoire / "KELT70FR", livre));
        LibererTraductions();
    }
    void TearDown() override
    {
        FermerProgression();
        LibererTraductions();
        DefinirParametresServeurHTTP(nullptr);
    }
};

TEST_F(FenetrePrincipale, StepsWaitForTheIdleHandlerAndRunOnce)
{
    TFicheServeurHttp fenetre;
    EXPECT_FALSE(fenetre.isVisible());
    EXPECT_EQ(fenetre.LabelTitreBase->text(), " Base : ");
    fenetre.DefinirEtapeConnexion(11);
    Pomper(30);
    EXPECT_EQ(fenetre.EtapeConnexion(), 11) << "no pass before the idle handler is installed";
    fenetre.InstallerIdle();
    EXPECT_TRUE(AttendreQue([&] { return fenetre.EtapeConnexion() == 14; }));
    EXPECT_TRUE(fenetre.isVisible());
    EXPECT_TRUE(fenetre.isEnabled());
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpArrete"))
        << "once the base is loaded, the state of the web service";
    // Odd steps and the ones the link sets for itself do nothing.
    for (uint8_t etape : {1, 3, 4, 6, 8, 10}) {
        fenetre.DefinirEtapeConnexion(etape);
        Pomper(10);
        EXPECT_EQ(fenetre.EtapeConnexion(), etape);
    }
    fenetre.DefinirEtapeConnexion(0);
    EXPECT_TRUE(AttendreQue([&] { return fenetre.EtapeConnexion() == 1; }));
    EXPECT_FALSE(fenetre.isVisible());
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpLiaisonAbsente"));
    fenetre.RetirerIdle();
    fenetre.DefinirEtapeConnexion(0);
    Pomper(30);
    EXPECT_EQ(fenetre.EtapeConnexion(), 0);
}

TEST_F(FenetrePrincipale, TheModalLoginScreenLetsTheNextStepsRunInsideIt)
{
    TFicheServeurHttp fenetre;
    DefinirFichePrincipaleApplication(&fenetre);
    TIeClient client;
    TEcranIdentification ecran(fenetre, client);
    fenetre.InstallerIdle();
    std::vector<uint8_t> vues;
    aide_ecrans::Scenario scenario;
    scenario.Lancer({
        aide_ecrans::DansSaisie([&] {
            // Step 5 has become 6 before the screen was shown.
            vues.push_back(fenetre.EtapeConnexion());
            EXPECT_TRUE(ecran.isVisible());
            EXPECT_FALSE(fenetre.isEnabled());
            ecran.ValiderMotDePasse("secret");
        }),
        [&] {
            // The identity went to the link at step 7, inside the modal screen.
            vues.push_back(fenetre.EtapeConnexion());
            EXPECT_TRUE(fenetre.MotDePasse2.empty());
            fenetre.DefinirEtapeConnexion(9); // the login answer
        },
    });
    fenetre.DefinirEtapeConnexion(5);
    EXPECT_TRUE(AttendreQue([&] { return fenetre.EtapeConnexion() == 10 && scenario.Termine(); }));
    EXPECT_EQ(vues, (std::vector<uint8_t>{6, 8}));
    EXPECT_FALSE(ecran.isVisible());
    EXPECT_TRUE(fenetre.isVisible());
    EXPECT_TRUE(fenetre.isEnabled());
    EXPECT_NE(FicheProgression, nullptr);
    DefinirFichePrincipaleApplication(nullptr);
}

// Once the base is loaded the link starts the service; the state lines and
// the picture follow the service and the health check.
TEST_F(FenetrePrincipale, TheWebServiceAndItsStates)
{
    ParametresServeurHTTP().EcrireChaine("Port", "0");
    TFicheServeurHttp fenetre;
    EXPECT_FALSE(fenetre.BtnActivation->isEnabled());
    fenetre.DefinirEtapeConnexion(14);
    fenetre.ActiverServiceWeb(true, true);
    EXPECT_TRUE(fenetre.ServiceWebActif());
    EXPECT_TRUE(fenetre.Serveur().ServiceWeb.Activation());
    EXPECT_TRUE(fenetre.BtnActivation->isEnabled());
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpEnService"));
    EXPECT_EQ(TexteLatin1(fenetre.BtnActivation->text()), Traduire("EcnPrincipalServeurHttpDesactiverLeServeur"));
    EXPECT_TRUE(fenetre.ImageServeurBloque->isHidden());

    // The link fails: the site is blocked; the picture lists the delivered
    // files missing here (no wwwroot in this directory).
    fenetre.Serveur().CodeErreurLiaison = [] { return 104; };
    fenetre.Serveur().VerifierSite();
    fenetre.AfficherEtatServeur();
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpBloquer1"));
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat2->text()), Traduire("EcnPrincipalServeurHttpBloquer2"));
    EXPECT_FALSE(fenetre.ImageServeurBloque->isHidden());
    fenetre.ImageServeurBloqueClick();
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_TRUE(messages.Messages[0].Texte.starts_with("Fichiers manquants :\rdivers/css/DiversStyle-1.1.css, "));
    ServeurBloque = 0;

    // Not forced, the setting decides: off by default.
    fenetre.ActiverServiceWeb(false, true);
    EXPECT_FALSE(fenetre.ServiceWebActif());
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpArrete"));
    EXPECT_EQ(TexteLatin1(fenetre.BtnActivation->text()), Traduire("EcnprincipalserveurhttpActiverLeServeur"));
}

TEST_F(FenetrePrincipale, WithoutALinkClosingNeedsNoLogin)
{
    TFicheServeurHttp fenetre;
    EXPECT_TRUE(fenetre.FormCloseQuery());
    EXPECT_TRUE(messages.Messages.empty());
}

} // namespace
