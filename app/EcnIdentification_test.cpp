/*
 * Checks the login screen with scripted entries in place of an operator. A scenario is queued
 * before the call that opens the entry, then the results are read from the connection fields, the
 * client and, for the display test, a local TCP peer. Each test has its own fixture, but
 * StreamBaseRecu and the user table are globals that outlive it, so the tests that need them set
 * them up themselves.
 */
#include "app/EcnIdentification.h"

#include "widgets/AideTestsEcrans.h"
#include "app/ChampsConnexion.h"
#include "foundation/Utilisateurs.h"
#include "link/AideTestsLiaison.h"
#include "link/AideTestsReseau.h"
#include "link/VclClient.h"
#include "widgets/vclpanel.h"

#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>

using aide_ecrans::DansSaisie;
using aide_ecrans::Scenario;
using aide_ecrans::TaperEtValider;

namespace {

struct EcranLogin : ::testing::Test {
    // Starts from a mode other than DemandeInvite, so that the later check proves that validating
    // changed it.
    void SetUp() override { client.ModeConnexionDemande = DemandeModif; }

    // Sends the press alone, without a release, since the press is what the screen's event filter
    // looks at.
    void Cliquer(QWidget *cible)
    {
        const QPoint centre = cible->rect().center();
        QMouseEvent appui(QEvent::MouseButtonPress, centre, cible->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cible, &appui);
    }

    aide_ecrans::PuitsEnregistreur puits;
    TChampsConnexion champs;
    TIeClient client;
    // Declared after champs and client, to which it holds references: it is built after them and
    // destroyed before them.
    TEcranIdentification ecran{champs, client};
    Scenario scenario;
};

TEST_F(EcranLogin, APasswordTypedInLowerCaseIsHandedOverInCapitals)
{
    champs.DefinirEtapeConnexion(6);
    // The flag and the old password are given values beforehand, so that their clearing can be
    // seen.
    StreamBaseRecu = true;
    champs.MotDePasse1 = "ancien";
    std::string etoiles;
    // Queued first, because SaisirMotDePasse does not return until the entry has ended.
    scenario.Lancer({DansSaisie([] { TaperEtValider("secret-long-de-16"); })});
    EXPECT_TRUE(ecran.SaisirMotDePasse());
    EXPECT_EQ(ecran.MotDePasse(), "SECRET-LONG-");
    EXPECT_EQ(ecran.VekPanelHttpMdp->Caption(), "************");

    ecran.BValider->click();
    EXPECT_EQ(champs.EtapeConnexion(), 7);
    EXPECT_EQ(champs.CodeUtilisateur, "INV");
    EXPECT_EQ(champs.MotDePasse1, "");
    EXPECT_EQ(champs.NomUtilisateur, "");
    EXPECT_EQ(champs.MotDePasse2, "SECRET-LONG-");
    EXPECT_EQ(client.ModeConnexionDemande, DemandeInvite);
    EXPECT_FALSE(StreamBaseRecu);
    EXPECT_EQ(ecran.MotDePasse(), "") << "no copy kept";

    ecran.BAnnuler->click();
    EXPECT_EQ(champs.EtapeConnexion(), 0);
}

TEST_F(EcranLogin, ThePasswordPanelDoesNotReactOutsideSteps5And6)
{
    for (uint8_t etape : {4, 7, 9}) {
        champs.DefinirEtapeConnexion(etape);
        EXPECT_FALSE(ecran.SaisirMotDePasse()) << int(etape);
        EXPECT_EQ(ChampSaisieOuvert(), nullptr);
    }
    // The step is still 9 here, the last value of the loop.
    ecran.show();
    Cliquer(ecran.VekPanelHttpMdp);
    // Lets the event loop run, so that an entry posted by mistake would have time to open.
    aide_reseau::Pomper(50);
    EXPECT_EQ(ChampSaisieOuvert(), nullptr);
    ecran.hide();

    // At step 5 a click opens the entry.
    champs.DefinirEtapeConnexion(5);
    bool ouverte = false;
    scenario.Lancer({DansSaisie([&] {
        ouverte = true;
        TaperEtValider("x");
    })});
    // Showing the screen is enough to open the entry, as FormShow posts it at step 5.
    ecran.setVisible(true);
    aide_reseau::AttendreQue([&] { return scenario.Termine(); });
    EXPECT_TRUE(ouverte);
    EXPECT_EQ(ecran.MotDePasse(), "X");
}

TEST_F(EcranLogin, ShownAtStep5ItEmptiesTheUserTablesOpensTheEntryAndTellsTheServer)
{
    aide_reseau::PairTcp serveur;
    ASSERT_TRUE(client.ConnecterServeur("127.0.0.1", serveur.Port(), TypeVersion{}));
    ASSERT_TRUE(serveur.AttendreConnexion());
    serveur.Envoyer(CM_ENVOI_IDENT_CONNEXION, aide_liaison::Le32(0) + aide_liaison::Le32(1), 7);
    // The link is brought this far so that the message sent on display has an active connection to
    // travel on.
    ASSERT_TRUE(serveur.AttendreMessage(CM_DEMANDER_HOST));

    CreerTableUtilisateurs();
    TableUtilisateurs.Courant() = EnregistrementUtilisateur{};
    EcrireChaineCourte(TableUtilisateurs.Courant().Code, 3, "SPR");
    // One record is inserted so that the count of 0 read below proves the emptying.
    ASSERT_TRUE(TableUtilisateurs.Inserer());

    // Shown at another step: nothing sent, no entry.
    champs.DefinirEtapeConnexion(9);
    ecran.show();
    aide_reseau::Pomper(50);
    EXPECT_EQ(ChampSaisieOuvert(), nullptr);
    EXPECT_EQ(TableUtilisateurs.Nombre(), 0u);
    ecran.hide();

    champs.DefinirEtapeConnexion(5);
    bool ouverte = false;
    scenario.Lancer({DansSaisie([&] {
        ouverte = true;
        aide_ecrans::Touche(Qt::Key_Escape);
    })});
    ecran.show();
    ASSERT_TRUE(serveur.AttendreMessage(0x30002));
    // Exactly one message although the screen was shown twice: the display at step 9 sent nothing.
    EXPECT_EQ(serveur.De(0x30002).size(), 1u);
    EXPECT_EQ(serveur.De(0x30002)[0].Donnees, "");
    aide_reseau::AttendreQue([&] { return scenario.Termine(); });
    EXPECT_TRUE(ouverte);
    EXPECT_FALSE(ecran.VekPanelHttpCode->isEnabled());
    EXPECT_FALSE(ecran.PanelClientComplet->isVisible());
    EXPECT_EQ(ecran.height(), ecran.PanelServeurHttp->height() + ecran.PanelBoutons->height());
    // The table is global and would otherwise stay for the following tests.
    LibererTableUtilisateurs();
}

TEST_F(EcranLogin, TheUnattendedLoginNeedsNoWindow)
{
    champs.DefinirEtapeConnexion(5);
    // Of these 17 characters the first 12 are kept, which gives "DEMO-MOT-DE-".
    ecran.ValiderMotDePasse("demo-mot-de-passe");
    EXPECT_FALSE(ecran.isVisible());
    EXPECT_EQ(champs.EtapeConnexion(), 7);
    EXPECT_EQ(champs.CodeUtilisateur, "INV");
    EXPECT_EQ(champs.MotDePasse2, "DEMO-MOT-DE-");
    champs.EffacerMotsDePasse();
    EXPECT_EQ(champs.MotDePasse2, "");
}

} // namespace
