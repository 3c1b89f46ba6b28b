/*
 * Runs modal and non-modal requests against a fake link and checks the real wait window. The
 * window exists only while a request waits, so the fake server copies its state out and the checks
 * follow once the request has returned.
 */
#include "link/NetClientFenetre.h"

#include "foundation/Traduc.h"
#include "link/AideTestsTables.h"
#include "testing/GardeCrochets.h"
#include "widgets/Patience.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

using namespace aide_tables;

namespace {

// Answers the first wait window among the top-level widgets, hidden or not, or nullptr when there
// is none.
TFenetreAttenteReponse *FenetreAttente()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *fenetre = dynamic_cast<TFenetreAttenteReponse *>(w))
            return fenetre;
    return nullptr;
}

TEST(FenetreAttenteReponse, AModalRequestShowsItModallyOnTheMainFormUntilTheReply)
{
    QWidget principale;
    principale.setGeometry(100, 100, 640, 480);
    DefinirFichePrincipaleApplication(&principale);
    GardeCrochets gardeVue(FabriqueVueAttente);
    InstallerFenetreAttenteReponse();
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);

    // A QPointer turns null when its object is destroyed, which is how the test sees that the
    // window was deleted and not just hidden.
    QPointer<TFenetreAttenteReponse> vue;
    bool visible = false, modale = false;
    QString nom, texte;
    QSize taille;
    QPoint centre, centreEcran;
    liaison.Serveur = [&](CodeCommande) {
        vue = FenetreAttente();
        if (vue != nullptr) {
            visible = vue->isVisible();
            modale = vue->windowModality() == Qt::ApplicationModal;
            nom = vue->objectName();
            texte = vue->Texte->text();
            taille = vue->size();
            centre = vue->geometry().center();
            centreEcran = vue->screen()->availableGeometry().center();
        }
        Repondre("\x02");
    };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}, true), 2);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(modale);
    EXPECT_EQ(nom, "AttenteReponseServeur");
    EXPECT_EQ(texte, QString::fromLatin1(Traduire("NetClientTexteCaption")));
    EXPECT_FALSE(texte.isEmpty());
    EXPECT_EQ(taille, QSize(297, 45));
    // QRect::center() gives whole pixels, so one pixel of rounding on each axis is accepted: 1 + 1
    // = 2.
    EXPECT_LE((centre - centreEcran).manhattanLength(), 2) << "centred on the screen, as every window";
    EXPECT_TRUE(vue.isNull()) << "the window goes with the request";

    // A non-modal request makes none.
    vue = nullptr;
    visible = true;
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}, false), 2);
    EXPECT_TRUE(vue.isNull());

    // The form is a local of this test, so the application must forget it before it is destroyed.
    DefinirFichePrincipaleApplication(nullptr);
}

} // namespace
