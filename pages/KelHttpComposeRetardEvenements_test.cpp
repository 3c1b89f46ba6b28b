// The presence events of the absences page: what is gathered for a period
// (cut to it, an open absence ended now), the half-day counts, the
// abbreviated reasons, and two compositions that never share their events.
#include "pages/KelHttpComposeRetardEvenements.h"

#include "http/sessions/AideTestsSessions.h"
#include "pages/AideTestsRetard.h"

#include <gtest/gtest.h>

namespace {

using namespace aide_retard;

constexpr uint32_t EleveEvenements = 5;
const PublicationsPresence PublieEvenements{true, true, true, true};

TDateTime J(int mois, int jour) { return EncoderDate(mois >= 8 ? 2025 : 2026, mois, jour); }

class EvenementsPresenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViderEvenements();
        ASSERT_TRUE(TableEleve::AllerA(EleveEvenements));
    }
    std::vector<EnregistrementEvenementPresence> Collecter(TDateTime debut, TDateTime fin, TEvenementsPresence &ev)
    {
        TableEleve::AllerA(EleveEvenements);
        ev.Collecter(debut, fin, PublieEvenements);
        std::vector<EnregistrementEvenementPresence> liste;
        for (uint32_t n = ev.Premier(TEvenementsPresence::IndexPlaces); n != 0;
             n = ev.Suivant(n, TEvenementsPresence::IndexPlaces))
            liste.push_back(ev.Lire(n));
        return liste;
    }
    aide_sessions::BaseDemoSessions base_;
};

TEST(EvenementsPresence, HalfDaysBetweenPlaces)
{
    aide_sessions::BaseDemoSessions base;
    const TDateTime lundi = J(10, 6);
    struct Cas {
        uint32_t Debut, Fin, Attendu;
    } cas[] = {
        {Place(lundi, 0), Place(lundi, 3), 1},           // a morning
        {Place(lundi, 0), Place(lundi, 19), 2},          // a whole day
        {Place(lundi, 12), Place(lundi + 1, 5), 2},      // an afternoon and the next morning
        {Place(lundi, 12), Place(lundi, 12), 1},         // one afternoon place
        {Place(lundi, 0), Place(lundi + 2, 9), 5},       // Monday morning to Wednesday morning
    };
    for (const Cas &c : cas)
        EXPECT_EQ(NombreDemiJournees(c.Debut, c.Fin), c.Attendu) << c.Debut << ".." << c.Fin;
    EXPECT_EQ(FinDemiJournee(Place(lundi, 3)), Place(lundi, 10));
    EXPECT_EQ(FinDemiJournee(Place(lundi, 11)), Place(lundi + 1, 0));
}

TEST(EvenementsPresence, AReasonIsAbbreviatedToThreeWords)
{
    struct Cas {
        const char *Libelle, *Abrege;
    } cas[] = {
        {"Rendez-vous m\xE9" "dical", "Rendez-. m\xE9" "dical. "},
        {"MALADIE AVEC CERTIFICAT", "MALADIE  AVEC  CERTIFI. "},
        {"Maladie, certificat <b>", "Maladie. certifi. <b>. "},
        {"un deux trois quatre", "un  deux  trois  "},
        {"", ""},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(AbregerMotif(c.Libelle), c.Abrege) << c.Libelle;
}

TEST_F(EvenementsPresenceTest, WhatIsGatheredForAPeriod)
{
    const TDateTime debut = J(10, 6), fin = J(10, 12);
    Absence(EleveEvenements, Place(J(10, 2), 0), Place(debut, 5), 0);  // ends on the first day: cut to it
    Absence(EleveEvenements, Place(J(10, 9), 10), Place(J(10, 20), 19), 0); // runs past the end: cut to it
    Absence(EleveEvenements, Place(J(10, 1), 0), Place(J(10, 3), 19), 0);   // before: left out
    Retard(EleveEvenements, Place(J(10, 13), 0), 0);                        // after: left out
    Retard(EleveEvenements, Place(debut, 2), 0);
    Exclusion(EleveEvenements, Place(J(10, 7), 4));
    Repas(EleveEvenements, J(10, 8), RepasMidiNonPris | RepasSoirNonPris);
    TEvenementsPresence ev;
    const auto liste = Collecter(debut, fin, ev);
    ASSERT_EQ(liste.size(), 6u);
    EXPECT_EQ(liste[0].Genre, EvenementAbsence);
    EXPECT_EQ(liste[0].PlaceDebut, Place(debut, 0)) << "cut to the period";
    EXPECT_EQ(liste[0].PlaceDebutEvenement, Place(J(10, 2), 0)) << "the event's own first place stays";
    EXPECT_EQ(liste[0].DemiJournees, 1u);
    EXPECT_EQ(liste[1].Genre, EvenementRetard);
    EXPECT_EQ(liste[2].Genre, EvenementExclusion);
    // Both meals of a day: the midday one at the morning's last place, the evening one at the day's.
    EXPECT_EQ(liste[3].Genre, EvenementRepas);
    EXPECT_EQ(liste[3].PlaceDebut, Place(J(10, 8), 9));
    EXPECT_EQ(liste[3].ApresMidiDebut, 0);
    EXPECT_EQ(liste[4].PlaceDebut, Place(J(10, 8), 19));
    EXPECT_EQ(liste[4].ApresMidiDebut, 1);
    EXPECT_EQ(liste[5].Genre, EvenementAbsence);
    EXPECT_EQ(liste[5].PlaceFin, Place(fin, 19));
    EXPECT_EQ(liste[5].PlaceFinEvenement, Place(J(10, 20), 19));
    EXPECT_EQ(liste[5].DemiJournees, 7u) << "Thursday afternoon to Sunday";
}

// An absence still open ends at the last open place before now
// (Wednesday 15 October at noon: 11h30); one that starts later shows its
// first half-day. Nothing runs to the end of the places.
TEST_F(EvenementsPresenceTest, AnOpenAbsenceEndsNow)
{
    Absence(EleveEvenements, Place(J(10, 13), 0), PlaceFinOuverte, 0);
    Absence(EleveEvenements, Place(J(10, 16), 12), PlaceFinOuverte, 0);
    TEvenementsPresence ev;
    const auto liste = Collecter(J(10, 13), J(10, 19), ev);
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0].PlaceFin, Place(J(10, 15), 7));
    EXPECT_EQ(liste[0].PlaceFinEvenement, Place(J(10, 15), 7));
    EXPECT_EQ(liste[0].DemiJournees, 5u);
    EXPECT_EQ(liste[1].PlaceFin, Place(J(10, 16), 19));
    EXPECT_EQ(liste[1].DemiJournees, 1u);
}

// Without places per day nothing can be placed: nothing is gathered, and
// the counts divide by nothing.
TEST_F(EvenementsPresenceTest, ABaseWithoutAGridGathersNothing)
{
    Absence(EleveEvenements, Place(J(10, 9), 0), Place(J(10, 9), 19), 0);
    Retard(EleveEvenements, Place(J(10, 9), 0), 0);
    ParametresCourants().Grille.PlacesParJour = 0;
    TEvenementsPresence ev;
    EXPECT_TRUE(Collecter(J(10, 6), J(10, 12), ev).empty());
    EXPECT_EQ(NombreDemiJournees(40, 80), 1u);
}

// Each composition has its events: one gathered inside another (a request
// composed while the first waits for the main server) leaves the first's
// events as they were.
TEST_F(EvenementsPresenceTest, TwoCompositionsNeverShareTheirEvents)
{
    Absence(EleveEvenements, Place(J(10, 9), 0), Place(J(10, 9), 19), 0);
    Retard(4, Place(J(10, 10), 0), 0);
    TEvenementsPresence premiere;
    ASSERT_EQ(Collecter(J(10, 6), J(10, 12), premiere).size(), 1u);
    {
        TEvenementsPresence seconde;
        ASSERT_TRUE(TableEleve::AllerA(4));
        seconde.Collecter(J(10, 6), J(10, 12), PublieEvenements);
        EXPECT_EQ(seconde.Nombre(), 1u);
        EXPECT_EQ(seconde.Lire(seconde.Premier(TEvenementsPresence::IndexPlaces)).Genre, EvenementRetard);
    }
    ASSERT_EQ(premiere.Nombre(), 1u);
    EXPECT_EQ(premiere.Lire(premiere.Premier(TEvenementsPresence::IndexPlaces)).Genre, EvenementAbsence);
}

TEST(EvenementsPresence, TheNamesOfTheGrids)
{
    EXPECT_EQ(NomJour(1), "Lundi");
    EXPECT_EQ(NomJour(7), "Dimanche");
    EXPECT_EQ(NomJour(0), "");
    EXPECT_EQ(NomJour(8), "");
    EXPECT_EQ(NomMois(2), "Fevrier ");
    EXPECT_EQ(AbregeMois(9), "Sept. ");
    EXPECT_EQ(AbregeMois(13), "");
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(AbregeMois(m).size(), 6u) << m;
}

} // namespace
