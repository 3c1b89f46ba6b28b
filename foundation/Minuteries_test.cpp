/*
 * Checks the timer services and the timer object built on them, mostly on a manual clock so that
 * due times are exact and nothing sleeps. Callbacks count or log their calls, Avancer moves the
 * clock, and the expectations look at what fired on the way. Only the Qt test runs a real event
 * loop, so its time check is a lower bound.
 */
#include "foundation/Minuteries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(MinuteriesManuelles, FiresDueTimersInTimeOrderWithTheClockAtTheirDueTime)
{
    // The millisecond count starts at 1000, so a timer of 100 ms is due at 1100.
    HorlogeManuelle horloge(0, 1000);
    MinuteriesManuelles service(horloge);
    std::vector<std::string> journal;
    auto noter = [&](const char *nom) {
        return [&, nom] { journal.push_back(std::string(nom) + "@" + std::to_string(horloge.Millisecondes())); };
    };
    service.Programmer(300, false, noter("b"));
    service.Programmer(100, true, noter("p"));
    service.Programmer(300, false, noter("c")); // due with b, started after it
    service.Programmer(0, false, noter("z"));   // 0 counts as 1 ms

    // Stops at 1299, one millisecond before "b" and "c" are due.
    service.Avancer(299);
    EXPECT_EQ(journal, (std::vector<std::string>{"z@1001", "p@1100", "p@1200"}));
    EXPECT_EQ(horloge.Millisecondes(), 1299);
    journal.clear();
    service.Avancer(1);
    // At 1300 the periodic timer still ranks by its first start, between "b" and "c", although it
    // was due again at 1200.
    EXPECT_EQ(journal, (std::vector<std::string>{"b@1300", "p@1300", "c@1300"}));
    EXPECT_EQ(service.NombreActives(), 1u); // the periodic one
}

TEST(MinuteriesManuelles, CallbacksMayCancelOrStartTimersTheirOwnIncluded)
{
    HorlogeManuelle horloge;
    MinuteriesManuelles service(horloge);
    int periodiques = 0, relances = 0, annulee = 0;
    ServiceMinuteries::Identifiant periodique = 0, victime = 0;
    // The callback reads the identifier by reference: it is assigned before the first call because
    // nothing fires until Avancer.
    periodique = service.Programmer(10, true, [&] {
        if (++periodiques == 3)
            service.Annuler(periodique);
    });
    victime = service.Programmer(25, false, [&] { ++annulee; });
    service.Programmer(20, false, [&] {
        service.Annuler(victime);
        // Started while the clock shows 20, this timer is due at 40, within the same Avancer call.
        service.Programmer(20, false, [&] { ++relances; });
    });
    service.Avancer(1000);
    EXPECT_EQ(periodiques, 3);
    EXPECT_EQ(annulee, 0);
    EXPECT_EQ(relances, 1);
    EXPECT_EQ(service.NombreActives(), 0u);
    service.Annuler(0);
    service.Annuler(12345); // unknown: nothing
}

TEST(TMinuterie, SingleShotEndsWhenItFiresAndMayRestartOrDestroyItsOwner)
{
    HorlogeManuelle horloge;
    MinuteriesManuelles service(horloge);
    // Declared after the service and before the timer, so that the timer stops first and the guard
    // ends before the service is destroyed.
    GardeMinuteries garde(&service);

    TMinuterie m;
    int coups = 0;
    m.Demarrer(50, false, [&] {
        ++coups;
        // A single-shot timer is already inactive inside its own callback, which lets the callback
        // restart it.
        EXPECT_FALSE(m.Active());
        if (coups < 3)
            m.Demarrer(50, false, [&] { ++coups; });
    });
    EXPECT_TRUE(m.Active());
    service.Avancer(49);
    EXPECT_EQ(coups, 0);
    service.Avancer(1);
    EXPECT_EQ(coups, 1);
    EXPECT_TRUE(m.Active()); // restarted by its callback
    service.Avancer(50);
    EXPECT_EQ(coups, 2);
    EXPECT_FALSE(m.Active());

    // Restarting postpones; stopping cancels.
    m.Demarrer(100, true, [&] { ++coups; });
    service.Avancer(90);
    // Restarted at 90 of its 100 ms: the next call comes 100 ms from here, so another 90 ms fire
    // nothing.
    m.Demarrer(100, true, [&] { ++coups; });
    service.Avancer(90);
    EXPECT_EQ(coups, 2);
    service.Avancer(10);
    EXPECT_EQ(coups, 3);
    m.Arreter();
    service.Avancer(1000);
    EXPECT_EQ(coups, 3);

    // An owner destroyed by the callback of its own timer, single-shot and periodic.
    auto proprietaire = std::make_unique<TMinuterie>();
    // The callback destroys the timer that is calling it, so the call must not touch that timer
    // afterwards.
    proprietaire->Demarrer(10, false, [&] { proprietaire.reset(); });
    auto periodique = std::make_unique<TMinuterie>();
    periodique->Demarrer(10, true, [&] { periodique.reset(); });
    service.Avancer(10);
    EXPECT_EQ(proprietaire, nullptr);
    EXPECT_EQ(periodique, nullptr);
    EXPECT_EQ(service.NombreActives(), 0u);

    // Destroying a running timer cancels it.
    {
        TMinuterie passagere;
        passagere.Demarrer(10, true, [&] { ++coups; });
    }
    service.Avancer(100);
    EXPECT_EQ(coups, 3);
}

TEST(MinuteriesQt, FireOnTheEventLoopAndStopWhenCancelled)
{
    MinuteriesQt service;
    QEventLoop boucle;
    int periodiques = 0;
    bool annulee = false, unique = false;
    ServiceMinuteries::Identifiant p = 0;
    p = service.Programmer(5, true, [&] {
        if (++periodiques == 3)
            service.Annuler(p);
    });
    auto a = service.Programmer(10, false, [&] { annulee = true; });
    service.Annuler(a);
    service.Programmer(40, false, [&] {
        unique = true;
        boucle.quit();
    });
    QTimer::singleShot(5000, &boucle, &QEventLoop::quit); // safety net
    QElapsedTimer chrono;
    chrono.start();
    boucle.exec();
    EXPECT_TRUE(unique);
    // The bound is 5 ms below the delay of 40 ms, because the stopwatch starts after the timer and
    // timers may fire slightly early.
    EXPECT_GE(chrono.elapsed(), 35);
    EXPECT_EQ(periodiques, 3);
    EXPECT_FALSE(annulee);
    EXPECT_EQ(service.NombreActives(), 0u);
}

TEST(MinuteriesCourantes, AnInstalledServiceIsUsedUntilItsGuardEnds)
{
    ServiceMinuteries *defaut = &MinuteriesCourantes();
    HorlogeManuelle horloge;
    MinuteriesManuelles service(horloge);
    {
        GardeMinuteries garde(&service);
        EXPECT_EQ(&MinuteriesCourantes(), &service);
    }
    EXPECT_EQ(&MinuteriesCourantes(), defaut);
}

} // namespace
