/*
 * Drives the client connection screen on a real display against two simulated UDP servers, then
 * checks the captured pixels. The peers answer over loopback: presence first, then name, host and
 * port. Once the client holds both descriptions, the lists are refreshed, a server is selected and
 * the window is captured. Cell rectangles translated to window coordinates tell which pixels to
 * count for text, highlight and emptiness. The test ends by connecting to the selected server and
 * reading the resulting connection fields.
 */
#include "app/EcnClient.h"

#include "widgets/AideTestsEcrans.h"
#include "foundation/Registre.h"
#include "foundation/Traduc.h"
#include "link/AideTestsReseau.h"
#include "link/VclClient.h"
#include "testing/RepertoireTemporaire.h"
#include "widgets/vclliste.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "testing/CaptureX11.h"

#include <gtest/gtest.h>

using capture_x11::Capturer;

namespace {

// Pixels within 40 of a colour (the X server may dither).
int Pixels(const QImage &image, const QRect &zone, const QColor &couleur)
{
    return capture_x11::Pixels(image, zone, couleur, 39);
}



// Builds the encoded payload sent with CM_ENVOYER_HOST; the strings are passed as Latin-1 bytes.
std::string HostServeur(const char *nom, const char *host, uint16_t port)
{
    TypeEnvoiHostServeur h;
    h.NomServeur = nom;
    h.NomHost = host;
    h.Port = port;
    h.Version = TypeVersion{"", 7, 0, 2, 12};
    return h.Encoder();
}

// The connection screen on the display, with two main servers found on the
// network and one direct server: the capture shows each server on its row
// of the list of servers found, the third row empty, the direct server and
// the invitation of the entry row in the direct list.
TEST(EcranClientX11, TheCaptureShowsTheServersFound)
{
    ChargerTraductions(false, false);
    RepertoireTemporaire repertoire(true);
    InitialiserRegistre(RemplirVersionProgramme);
    aide_ecrans::PuitsEnregistreur puits;
    aide_reseau::PairUdp premier, second;
    TChampsConnexion champs;
    TIeClient client;
    client.Udp().AdresseDiffusion = "127.0.0.1";
    // The presence request goes to the first peer's port, so only that peer can wait for it; the
    // second one signals itself without having been asked.
    client.DefinirPortUdpServeur(std::to_string(premier.Port()));
    {
        TEcranClient ecran(champs);
        ecran.DefinirClient(&client);
        ASSERT_TRUE(ecran.ServeursDirects().AjouterDirect({192, 168, 1, 20}, 49301, "Salle serveur"));
        ecran.show();
        ASSERT_TRUE(premier.AttendreMessage(CM_DEMANDER_PRESENCE));
        // The client's own port is learned from the sender of the request, and both peers answer
        // there.
        const uint16_t portClient = premier.Recus.at(0).PortExpediteur;
        premier.Envoyer(portClient, CM_SIGNALER_PRESENCE);
        second.Envoyer(portClient, CM_SIGNALER_PRESENCE);
        ASSERT_TRUE(premier.AttendreMessage(CM_DEMANDER_HOST));
        ASSERT_TRUE(second.AttendreMessage(CM_DEMANDER_HOST));
        premier.Envoyer(portClient, CM_ENVOYER_HOST, HostServeur("Coll\xE8ge Jean Moulin", "principal", 49300));
        // The literal is cut after \xE9 because a hexadecimal escape would otherwise take the
        // following "e" as another digit.
        second.Envoyer(portClient, CM_ENVOYER_HOST, HostServeur("Lyc\xE9" "e Victor Hugo", "secretariat", 49310));
        // Presence alone brings the count to 2, so the wait also covers both host names, which
        // arrive in later messages.
        ASSERT_TRUE(aide_reseau::AttendreQue([&] {
            return client.Udp().NombreServeursPresents() == 2 && !client.Udp().ServeurPresent(0)->NomHost.empty() &&
                   !client.Udp().ServeurPresent(1)->NomHost.empty();
        }));
        ecran.ActualiserListes();
        // Row 0 holds the titles, so row 2 is the second server, index 1 in the client.
        ecran.ListeConnections->AjouterLigneSelectionnee(2);
        ecran.SelectionChangee();
        ecran.ListeConnections->InvaliderTout();

        const QImage capture = Capturer(ecran);
        ASSERT_FALSE(capture.isNull());

        TVekStringList &liste = *ecran.ListeConnections;
        EXPECT_EQ(liste.NombreLignesDonnees(), 2);
        // Gives a cell in window coordinates, shrunk by 2 pixels on each side to leave the borders
        // out: a cell 100 wide is examined over 96.
        auto cellule = [&](TVekStringList &l, int32_t c, int32_t r) {
            const QPoint o = l.viewport()->mapTo(&ecran, QPoint(0, 0));
            const TRectListe rect = l.RectangleCellule(c, r);
            return QRect(rect.Left + 2, rect.Top + 2, rect.Largeur() - 4, rect.Hauteur() - 4).translated(o);
        };
        const QColor texte = CouleurQt(CouleurTexte, liste.palette());
        const QColor surbrillance = CouleurQt(CouleurSurbrillance, liste.palette());
        const QColor texteSurbrillance = CouleurQt(CouleurTexteSurbrillance, liste.palette());
        for (int32_t c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            EXPECT_GT(Pixels(capture, cellule(liste, c, 0), texte), 5) << "the column title";
            EXPECT_GT(Pixels(capture, cellule(liste, c, 1), texte), 5) << "the first server";
            EXPECT_GT(Pixels(capture, cellule(liste, c, 2), surbrillance), 20) << "the selected server";
            EXPECT_GT(Pixels(capture, cellule(liste, c, 2), texteSurbrillance), 5) << "its text";
            EXPECT_EQ(Pixels(capture, cellule(liste, c, 1), surbrillance), 0);
        }
        // Nothing below the two servers.
        const QRect dessous = cellule(liste, 0, 2).translated(0, liste.RowHeights(2));
        // The empty zone must still lie inside the viewport, or finding no text there would prove
        // nothing.
        ASSERT_LT(dessous.bottom(), liste.viewport()->mapTo(&ecran, QPoint(0, liste.viewport()->height())).y());
        EXPECT_EQ(Pixels(capture, dessous, texte), 0);

        // The direct list: its server and, on the entry row, the invitation in navy.
        TVekStringList &directs = *ecran.ListeConnexionsDirectes;
        EXPECT_GT(Pixels(capture, cellule(directs, 0, 2), texte), 5);
        EXPECT_GT(Pixels(capture, cellule(directs, 2, 1), QColor(0, 0, 0x80)), 5);
        EXPECT_TRUE(ecran.BtnConnection->isEnabled());
        ecran.ConnecterServeurSelectionne();
        EXPECT_EQ(champs.PortServeur, std::to_string(client.Udp().ServeurPresent(1)->Port));
        EXPECT_EQ(champs.EtapeConnexion(), 2);
    }
    // The inner block has already destroyed the screen when the registry is released.
    LibererRegistre();
}

} // namespace
