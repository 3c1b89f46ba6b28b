// The busy test: an open in-place entry and a list's cell action make the
// server busy; ending the entry through the test frees it.
#include "widgets/ServeurWebOccupe.h"

#include "widgets/AideTestsEcrans.h"
#include "widgets/NoyauListe.h"
#include "widgets/Saisies.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ServeurOccupe, AListActionMakesTheServerBusy)
{
    InstallerServeurWebOccupe();
    InstallerServeurWebOccupe(); // once is enough: the chain does not loop
    EXPECT_FALSE(ServeurWebOccupe(true));
    EXPECT_FALSE(TesterServeurOccupe(false));

    NoyauListe liste;
    liste.DefinirTailleClient(400, 300);
    liste.DefinirTailleControle(404, 304);
    liste.SetVekOptions(AvecModification);
    liste.ReinitialiserLignes(5, 0, 0);
    bool occupePendant = false;
    liste.DeclarerColonneNommee("A", 64, {}, {}, {},
                                [&](NoyauListe &, int32_t, int32_t, TypeToucheDeValidation &, bool &continuer) {
                                    // No entry field is opened in this test, so the true answer
                                    // has to come from the list half of the check.
                                    // TesterSaisieEnCours goes through the installed test, which
                                    // shows that the replacement took effect.
                                    occupePendant = ServeurWebOccupe(false) && TesterSaisieEnCours();
                                    continuer = false;
                                },
                                "");
    liste.SetFixedCols(0);
    const TRectListe r = liste.RectangleCellule(0, 2);
    const int32_t x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    // A double click is played as a plain press and release, then a press carrying ssDouble, all
    // at the middle of the cell.
    liste.SourisEnfoncee(mbLeft, ssLeft, x, y);
    liste.SourisRelachee(mbLeft, 0, x, y);
    liste.SourisEnfoncee(mbLeft, ssLeft | ssDouble, x, y);
    liste.SourisRelachee(mbLeft, 0, x, y);
    // No event loop turns in between, so the flag is set only if the handler ran inside the mouse
    // calls.
    EXPECT_TRUE(occupePendant);
    EXPECT_FALSE(ServeurWebOccupe(false));
}

TEST(ServeurOccupe, AnOpenEntryIsCancelledOnceThenTheServerIsFree)
{
    InstallerServeurWebOccupe();
    QWidget zone;
    zone.resize(200, 40);
    std::vector<bool> reponses;
    aide_ecrans::Scenario scenario;
    // SaisirDansZone blocks in its own event loop, so the step has to be queued before the call.
    scenario.Lancer({aide_ecrans::DansSaisie([&] {
        // Asked before the next line cancels the entry, while the field still counts as busy.
        reponses.push_back(ServeurWebOccupe(false));
        // False is inverted into annuler = true, so the entry ends cancelled and SaisirDansZone
        // answers false.
        reponses.push_back(TesterServeurOccupe(false));
    })});
    TypeToucheDeValidation touche = tvAucune;
    std::string texte = "avant";
    const bool valide = SaisirDansZone(&zone, false, QRect(0, 0, 200, 20), 12, false, false, true,
                                       ValiderSurRetourOuTabulation, touche, texte);
    EXPECT_FALSE(valide) << "the entry in progress was cancelled";
    EXPECT_EQ(reponses, (std::vector<bool>{true, true}));
    EXPECT_FALSE(TesterServeurOccupe(false)) << "the second attempt finds nothing in progress";
}

} // namespace
