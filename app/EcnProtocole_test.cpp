/*
 * Checks the cell texts, the row count of a window over a growing trace, and the reuse of the
 * shared window. The first two tests use local records, traces and windows; the last goes through
 * the program-wide pointer and frees the window at its end, so that none is left behind.
 */
#include "app/EcnProtocole.h"

#include "foundation/Horloge.h"
#include "widgets/VCLStLst.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(TraceProtocoleFenetre, CellTexts)
{
    EnregistrementTraceProtocole e;
    // 47109 seconds as a fraction of a day, the unit of Heure.
    e.Heure = (13 * 3600 + 5 * 60 + 9) / 86400.0;
    e.Code = 0x90001;
    e.Nom = "CM_ENVOI_ORDRE_MODIF";
    e.Pair = AdresseSocketIPv4(0xC0A8010A, 49300);
    e.Connexion = 42;
    // 0x90001 is 9 * 65536 + 1 = 589825. Sens is not set above, so "<--" also checks that a new
    // record counts as received.
    const char *attendus[] = {"13:05:09", "CM_ENVOI_ORDRE_MODIF (589825)", "<--", "???", "192.168.1.10", "42"};
    for (int32_t colonne = 1; colonne <= 6; ++colonne)
        EXPECT_EQ(TexteCelluleTrace(e, colonne), attendus[colonne - 1]) << colonne;
    e.Code = 0x80000001; // a code above 2^31 shows as the signed number
    EXPECT_EQ(TexteCelluleTrace(e, 2), "CM_ENVOI_ORDRE_MODIF (-2147483647)");
    EXPECT_EQ(TitreColonneTrace(1), "Heure");
    EXPECT_EQ(TitreColonneTrace(6), "Processus");
}

TEST(TraceProtocoleFenetre, TheListFollowsTheTraceWhileShown)
{
    HorlogeManuelle horloge(45000.25);
    GardeHorloge garde(&horloge);
    TTraceProtocole trace;
    TFicheProtocole fiche(trace);
    NoyauListe &liste = fiche.ListeTraces->Liste();
    EXPECT_EQ(liste.NombreColonnesNommees(), 6);
    EXPECT_EQ(liste.NomColonne(1), "1");
    EXPECT_EQ(liste.LargeurColonne(2), 220);

    for (uint32_t i = 1; i <= 3; ++i)
        trace.EmpilerTrace(i, "M" + std::to_string(i), AdresseSocketIPv4(0x7F000001, 49300), 1);
    EXPECT_EQ(liste.NombreLignesDonnees(), 0) << "hidden: no refresh";
    fiche.show();
    EXPECT_EQ(liste.NombreLignesDonnees(), 3);
    // Added on the window's own thread, so the observer refreshes the list within the call and no
    // event loop has to run before the next check.
    trace.EmpilerTrace(4, "M4", AdresseSocketIPv4(0x7F000001, 49300), 1);
    EXPECT_EQ(liste.NombreLignesDonnees(), 4);

    // 2000 records at most: the 2001st replaces the oldest row.
    for (uint32_t i = 5; i <= 2001; ++i)
        trace.EmpilerTrace(i, "M" + std::to_string(i), AdresseSocketIPv4(0x7F000001, 49300), 1);
    EXPECT_EQ(liste.NombreLignesDonnees(), 2000);
    ASSERT_TRUE(fiche.ListeTracesSurAcceder(1));
    ASSERT_TRUE(fiche.ListeTracesSurAcceder(2000));
    // One past each end: the row above the last and the row below 1 are both refused.
    EXPECT_FALSE(fiche.ListeTracesSurAcceder(2001));
    EXPECT_FALSE(fiche.ListeTracesSurAcceder(0));
    EnregistrementTraceProtocole premier;
    ASSERT_TRUE(trace.Enregistrement(0, premier));
    // Codes 1 to 2001 were added, so with the first one dropped index 0 holds code 2.
    EXPECT_EQ(premier.Code, 2u);

    fiche.BtnFermer->click();
    EXPECT_FALSE(fiche.isVisible());
}

TEST(TraceProtocoleFenetre, OneWindowIsReused)
{
    AfficherTraceProtocole();
    TFicheProtocole *premiere = FicheProtocole();
    ASSERT_NE(premiere, nullptr);
    EXPECT_TRUE(premiere->isVisible());
    // Closing must only hide the window: the same pointer is expected after the next opening.
    premiere->close();
    AfficherTraceProtocole();
    EXPECT_EQ(FicheProtocole(), premiere);
    LibererFicheProtocole();
    EXPECT_EQ(FicheProtocole(), nullptr);
}

} // namespace
