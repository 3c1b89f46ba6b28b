#include "link/NetClient.h"

#include "foundation/Minuteries.h"
#include "link/AideTestsTables.h"
#include "testing/GardeCrochets.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace aide_tables;

namespace {

class RequetesTest : public ::testing::Test {
protected:
    void SetUp() override { ClientRequetes = ClientModifications = &liaison_; }
    void TearDown() override
    {
        ClientRequetes = ClientModifications = nullptr;
        DefinirDelaiAttenteRequete(DelaiAttenteRequeteDefautMs);
        AbandonnerRequeteEnCours();
    }
    LiaisonFactice liaison_;
    // Fakes where a test needs them, what was there put back at the end.
    GardeCrochets<std::function<void()>> gardeAvant_{CrochetAvantRequete}, gardeApres_{CrochetApresRequete};
    GardeCrochets<FabriqueVueAttenteReponse> gardeVue_{FabriqueVueAttente};
};

TEST_F(RequetesTest, TheReplyGivesTheStatusAndAtMostTheCapacityOfData)
{
    liaison_.Serveur = [](CodeCommande) { Repondre(std::string("\x05" "ABCD", 5)); };
    char tampon[4] = {'.', '.', '.', '.'};
    EXPECT_EQ(EnvoyerRequeteEtAttendre(0x80100100, 7, "args", false, tampon, 2), 5);
    EXPECT_EQ(std::string(tampon, 4), "AB..");
    ASSERT_EQ(liaison_.Envoyees.size(), 1u);
    EXPECT_EQ(liaison_.Envoyees[0].Code, 0x80100100u);
    EXPECT_EQ(liaison_.Envoyees[0].Parametre, 7u);
    EXPECT_EQ(liaison_.Envoyees[0].Arguments, "args");
    EXPECT_EQ(FicheAttente, nullptr);
}

TEST_F(RequetesTest, AStatusAloneLeavesTheBufferAndAnEmptyReplyIsAFailure)
{
    char tampon[2] = {'x', 'y'};
    liaison_.Serveur = [](CodeCommande) { Repondre("\x01"); };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}, false, tampon, 2), 1);
    EXPECT_EQ(std::string(tampon, 2), "xy");
    liaison_.Serveur = [](CodeCommande) { Repondre(""); };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}, false, tampon, 2), 0);

    uint32_t taille = 99;
    std::string donnees = "kept";
    liaison_.Serveur = [](CodeCommande) { Repondre("\x02"); };
    EXPECT_EQ(EnvoyerRequeteLireReponse(1, 0, {}, false, taille, donnees), 2);
    EXPECT_EQ(taille, 0u);
    EXPECT_EQ(donnees, "kept");
    liaison_.Serveur = [](CodeCommande) { Repondre("\x03xyz"); };
    EXPECT_EQ(EnvoyerRequeteLireReponse(1, 0, {}, false, taille, donnees), 3);
    EXPECT_EQ(taille, 3u);
    EXPECT_EQ(donnees, "xyz");
}

TEST_F(RequetesTest, ARequestIssuedWhileAnotherWaitsAnswersZeroAndSendsNothing)
{
    uint8_t imbrique = 99;
    liaison_.Serveur = [&](CodeCommande code) {
        if (code == 1) {
            imbrique = EnvoyerRequeteEtAttendre(2, 0, {});
            Repondre("\x01");
        }
    };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}), 1);
    EXPECT_EQ(imbrique, 0);
    EXPECT_EQ(liaison_.Envoyees.size(), 1u);
}

TEST_F(RequetesTest, WithoutAClientOrWhenTheSendFailsTheAnswerIsZeroAtOnce)
{
    int avant = 0, apres = 0;
    CrochetAvantRequete = [&] { ++avant; };
    CrochetApresRequete = [&] { ++apres; };
    liaison_.EnvoiPossible = false;
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}), 0);
    EXPECT_EQ(avant, 1);
    EXPECT_EQ(apres, 1);
    ClientRequetes = nullptr;
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}), 0);
    EXPECT_EQ(avant, 1) << "nothing runs without a client component";
}

TEST_F(RequetesTest, ATimeOutEndsTheWaitAndTheLateReplyIsDropped)
{
    HorlogeManuelle horloge;
    MinuteriesManuelles minuteries(horloge);
    GardeMinuteries garde(&minuteries);
    DefinirDelaiAttenteRequete(1000);
    liaison_.Serveur = [&](CodeCommande) { minuteries.Avancer(1000); };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}), 0);

    // The late reply of the abandoned request comes during the next one: dropped.
    liaison_.Serveur = [](CodeCommande) {
        Repondre("\x09");
        Repondre("\x04");
    };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(2, 0, {}), 4);
}

// A request left without its reply, by its time-out or by a closing past
// its bound, is no refusal: whether the main server applied it is unknown,
// so the link is given up (its owner makes it again and reads the base),
// and the reply is no other request's. With nothing waiting, nothing is
// given up.
TEST_F(RequetesTest, ARequestLeftWithoutItsReplyGivesTheLinkUp)
{
    HorlogeManuelle horloge;
    MinuteriesManuelles minuteries(horloge);
    GardeMinuteries garde(&minuteries);
    DefinirDelaiAttenteRequete(1000);
    struct Cas {
        const char *Nom;
        std::function<void()> Silence; // what passes while the request waits
        bool Journalise;
    };
    const Cas cas[] = {
        {"time-out", [&] { minuteries.Avancer(1000); }, true},
        {"a closing past its bound", [] { EXPECT_TRUE(AbandonnerRequeteSansReponse()); }, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        liaison_.Abandons = 0;
        JournalEnregistre journal;
        bool avantLeStatut = false;
        liaison_.SurAbandon = [&] { avantLeStatut = FicheAttente != nullptr; };
        liaison_.Serveur = [&](CodeCommande) {
            minuteries.Avancer(999);
            EXPECT_EQ(liaison_.Abandons, 0u) << "not before its time";
            c.Silence();
        };
        EXPECT_EQ(EnvoyerRequeteEtAttendre(0x80270100, 0, {}), 0);
        EXPECT_EQ(liaison_.Abandons, 1u);
        EXPECT_TRUE(avantLeStatut) << "the link is down when the status comes back";
        ASSERT_EQ(journal.Lignes.size(), c.Journalise ? 1u : 0u);
        if (c.Journalise) {
            EXPECT_NE(journal.Lignes[0].find("0x80270100 sans r\xE9ponse du serveur principal depuis 1 s : son effet "
                                             "n'est pas connu"),
                      std::string::npos)
                << journal.Lignes[0];
        }
        // Should the link survive (nothing done by its owner), the reply
        // still owed is dropped.
        liaison_.Serveur = [](CodeCommande) {
            Repondre("\x09");
            Repondre("\x04");
        };
        EXPECT_EQ(EnvoyerRequeteEtAttendre(2, 0, {}), 4);
        EXPECT_EQ(liaison_.Abandons, 1u);
    }
    liaison_.SurAbandon = nullptr;
    EXPECT_FALSE(AbandonnerRequeteSansReponse()) << "no request waits";
    EXPECT_EQ(liaison_.Abandons, 1u);
}

// A wait that ends without its reply (the application told its loops to
// end): its outcome is unknown, the link given up as for a time-out, and
// the reply it still owes is dropped when it comes, never taken by the
// next request.
TEST_F(RequetesTest, AWaitEndedWithoutItsReplyLeavesThatReplyToNoOtherRequest)
{
    liaison_.Serveur = [](CodeCommande) { QCoreApplication::exit(0); };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}), 0);
    EXPECT_EQ(liaison_.Abandons, 1u);
    // The application's loop runs again, which clears its exit request.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    liaison_.Serveur = [](CodeCommande) {
        Repondre("\x09"); // the first request's late reply
        Repondre("\x04");
    };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(2, 0, {}), 4);
}

TEST_F(RequetesTest, LosingTheLinkEndsTheWait)
{
    liaison_.Serveur = [](CodeCommande) { AbandonnerRequeteEnCours(); };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}), 0);
    // No late reply is expected after a loss: the next reply is the next request's.
    liaison_.Serveur = [](CodeCommande) { Repondre("\x06"); };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}), 6);
    // A reply while nothing waits is dropped.
    Repondre("\x07");
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}), 6);
}

// A wait window that records what is done with it.
class VueEnregistree : public TVueAttenteReponse {
public:
    explicit VueEnregistree(std::vector<std::string> &traces) : traces_(traces) {}
    ~VueEnregistree() override { traces_.push_back("freed"); }
    void Montrer() override { traces_.push_back("shown"); }
    void Cacher() override { traces_.push_back("hidden"); }

private:
    std::vector<std::string> &traces_;
};

TEST_F(RequetesTest, OnlyAModalRequestShowsAWaitWindowAndItGoesWithTheWait)
{
    std::vector<std::string> traces, pendant;
    FabriqueVueAttente = [&traces]() -> std::unique_ptr<TVueAttenteReponse> {
        traces.push_back("made");
        return std::make_unique<VueEnregistree>(traces);
    };
    liaison_.Serveur = [&](CodeCommande) {
        pendant = traces;
        Repondre("\x01");
    };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}, false), 1);
    EXPECT_TRUE(traces.empty());
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}, true), 1);
    EXPECT_EQ(pendant, (std::vector<std::string>{"made", "shown"}));
    EXPECT_EQ(traces, (std::vector<std::string>{"made", "shown", "hidden", "freed"}));

    // A wait that ends without a reply hides the window too.
    traces.clear();
    liaison_.Serveur = [](CodeCommande) { AbandonnerRequeteEnCours(); };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}, true), 0);
    EXPECT_EQ(traces, (std::vector<std::string>{"made", "shown", "hidden", "freed"}));

    // Without a factory a modal request waits unseen.
    FabriqueVueAttente = nullptr;
    liaison_.Serveur = [](CodeCommande) { Repondre("\x03"); };
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}, true), 3);
}

TEST_F(RequetesTest, ChangesGoThroughTheServerOnlyWithAClientThatSaysSo)
{
    EXPECT_TRUE(ModificationsViaServeur());
    liaison_.ViaServeur = false;
    EXPECT_FALSE(ModificationsViaServeur());
    ClientModifications = nullptr;
    EXPECT_FALSE(ModificationsViaServeur());
}

} // namespace
