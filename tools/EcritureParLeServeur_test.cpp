// The writer thread against the simulated main server answering every
// request 500 ms late: clients keep asking a page whose handler queues
// teachers' connections; every page is answered while the handlers wait
// in their synchronous requests, and closing applies what is left. No
// entry is taken while another request of the main thread waits.
#include "base/KelProfesseur.h"
#include "foundation/Commandes.h"
#include "foundation/Horloge.h"
#include "http/door/AideTestsHttp.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/KelPrincipalServeurHttp.h"
#include "testing/RepertoireTemporaire.h"
#include "tools/AideTestsBaseSimulee.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using aide_base_simulee::CommandesParLeServeur;
using aide_http::Obtenir;

namespace {

constexpr int DelaiReponsesMs = 500;
constexpr int ClientsHttp = 4;
constexpr auto DureeCharge = std::chrono::milliseconds(1500);
constexpr uint32_t EntreesAttendues = 4;
constexpr int IntervalleSurveillanceMs = 10;

// A teacher in the base, the main server answering every request late, and
// the web service's site (listening on a free port once activated).
class EcritureReponsesLentes : public CommandesParLeServeur {
protected:
    void SetUp() override
    {
        CommandesParLeServeur::SetUp();
        if (HasFatalFailure())
            return;
        Charger([&] {
            ASSERT_TRUE(CreerProfesseur("Martin", "Sophie"));
            professeur_ = TableProfesseur::Numero();
        });
        serveur_.DefinirDelaiReponses(DelaiReponsesMs);
        parametres_.EcrireChaine("Port", "0");
        site_ = std::make_unique<TPrincipalServeurHttp>(parametres_, repertoire_.Chemin());
    }
    void TearDown() override
    {
        site_.reset();
        CommandesParLeServeur::TearDown();
    }

    uint32_t professeur_ = 0;
    RepertoireTemporaire repertoire_;
    TParametresServeurHTTP parametres_{repertoire_.Chemin()};
    std::unique_ptr<TPrincipalServeurHttp> site_;
};

TEST_F(EcritureReponsesLentes, PagesAreServedWhileEntriesWaitForSlowAnswersAndClosingAppliesTheRest)
{
    ASSERT_TRUE(site_);
    TPrincipalServeurHttp &site = *site_;
    // The page queues a connection of the teacher inside its composition,
    // for the first requests only.
    std::atomic<uint32_t> pages{0};
    uint32_t enFile = 0;
    site.ServiceWeb.Requete("pageblanche.htm", RequeteGet)->OnComposePageHtml =
        [&](TServiceWeb &, TConnexionHttp &, std::string &page) {
            GardePauseEcriture composition(site.Ecriture);
            if (enFile < EntreesAttendues &&
                site.FileRequetes.AjouterConnexionProfesseur(GenreRequeteProfesseur, professeur_, enFile + 1,
                                                             HorlogeCourante().Maintenant()) == RequeteAjoutee)
                ++enFile;
            page = "page " + std::to_string(++pages);
        };
    site.Activation(true, true);
    ASSERT_TRUE(site.ServiceWeb.Activation());
    site.DefinirLiaisonEtablie(true);
    const uint16_t port = site.ServiceWeb.PortEcoute();

    std::atomic<int> echecs{0}, reponses{0};
    std::atomic<int64_t> pireMs{0};
    std::vector<std::thread> clients;
    const auto fin = std::chrono::steady_clock::now() + DureeCharge;
    for (int i = 0; i < ClientsHttp; ++i)
        clients.emplace_back([&] {
            while (std::chrono::steady_clock::now() < fin) {
                const auto debut = std::chrono::steady_clock::now();
                std::string corps;
                if (Obtenir(port, "/pageblanche.htm", corps) != 200 || !corps.starts_with("page "))
                    ++echecs;
                ++reponses;
                const int64_t ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut)
                        .count();
                int64_t pire = pireMs.load();
                while (ms > pire && !pireMs.compare_exchange_weak(pire, ms)) {
                }
            }
        });
    std::atomic<bool> finis{false};
    std::thread attente([&] {
        for (std::thread &c : clients)
            c.join();
        finis = true;
    });
    // The main thread runs the event loop: pages, the writer's jobs, and
    // the handlers' waits for the late answers.
    EXPECT_TRUE(aide_reseau::AttendreQue([&] { return finis.load(); }, 30000)) << "the clients did not finish";
    attente.join();
    EXPECT_EQ(echecs, 0);
    EXPECT_GT(reponses, ClientsHttp * 2);
    EXPECT_LT(pireMs, 3 * DelaiReponsesMs) << "a page waited for a handler's answer";
    EXPECT_EQ(enFile, EntreesAttendues);

    // Closing with entries waiting and the link up: they are applied. The
    // late answers usually leave some of the first ones waiting; a slow
    // machine may have applied them all, so one more is queued for sure.
    {
        GardePauseEcriture composition(site.Ecriture);
        ASSERT_EQ(site.FileRequetes.AjouterConnexionProfesseur(GenreRequeteProfesseur, professeur_, enFile + 1,
                                                               HorlogeCourante().Maintenant()),
                  RequeteAjoutee);
    }
    EXPECT_GT(site.FileRequetes.NombreRequetes(), 0u);
    const uint32_t restantes = site.FermerFileRequetes(true);
    EXPECT_EQ(restantes, 0u);
    EXPECT_EQ(site.Ecriture.RequetesAppliquees(), EntreesAttendues + 1);
    EXPECT_FALSE(DateConnexionInternetProfesseurNumero(professeur_).empty());
    EXPECT_EQ(site.FileRequetes.AjouterConnexionProfesseur(GenreRequeteProfesseur, professeur_, 9, 0),
              FileEnFermeture);
}

// A request of the main thread waiting for its late answer (the mirror of
// the reference site asks its files so) lets pages be composed, but no web
// entry is taken meanwhile: one request only waits at a time, so the
// entry's command would be refused at once and the entry lost. It is
// applied once the answer came.
TEST_F(EcritureReponsesLentes, NoEntryIsTakenWhileAnotherRequestWaitsForItsAnswer)
{
    ASSERT_TRUE(site_);
    TPrincipalServeurHttp &site = *site_;
    std::vector<std::string> refus;
    site.Ecriture.JournaliserRefus = [&](const TypeEnregistrementRequeteHttp &, const std::string &motif) {
        refus.push_back(motif);
    };
    site.DefinirLiaisonEtablie(true);

    // Queued once the request waits; watched for as long as it waits.
    bool enFile = false, prisePendantAttente = false;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(site.FileRequetes.AjouterConnexionProfesseur(GenreRequeteProfesseur, professeur_, 1,
                                                               HorlogeCourante().Maintenant()),
                  RequeteAjoutee);
        enFile = true;
    });
    QTimer surveillance;
    QObject::connect(&surveillance, &QTimer::timeout, [&] {
        if (enFile && FicheAttente != nullptr && site.FileRequetes.NombreRequetes() == 0)
            prisePendantAttente = true;
    });
    surveillance.start(IntervalleSurveillanceMs);
    const std::string demande = "FichierIntegrite";
    EXPECT_EQ(EnvoyerRequeteEtAttendre(CM_DEMANDER_FICHIERS_DOSSIERS_PUBLICATION_AUTRE_SITE, 1, demande), 1);
    surveillance.stop();
    EXPECT_TRUE(enFile);
    EXPECT_FALSE(prisePendantAttente) << "the entry was taken while the request waited";

    EXPECT_TRUE(aide_reseau::AttendreQue([&] { return site.Ecriture.RequetesAppliquees() == 1; }, 10000));
    EXPECT_TRUE(refus.empty()) << refus.front();
    EXPECT_FALSE(DateConnexionInternetProfesseurNumero(professeur_).empty());
    EXPECT_EQ(site.FermerFileRequetes(true), 0u);
}

} // namespace
