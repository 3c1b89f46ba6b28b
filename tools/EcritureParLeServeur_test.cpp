// The writer thread against the simulated main server answering every
// request 500 ms late: clients keep asking a page whose handler queues
// teachers' connections; every page is answered while the handlers wait
// in their synchronous requests, and closing applies what is left.
#include "base/KelProfesseur.h"
#include "foundation/Horloge.h"
#include "http/AideTestsHttp.h"
#include "http/KelParametreServeurHTTP.h"
#include "http/KelPrincipalServeurHttp.h"
#include "testing/RepertoireTemporaire.h"
#include "tools/AideTestsBaseSimulee.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using aide_base_simulee::CommandesParLeServeur;
using aide_http::Obtenir;

namespace {

constexpr int DelaiReponsesMs = 500;
constexpr int ClientsHttp = 4;
constexpr auto DureeCharge = std::chrono::milliseconds(1500);
constexpr uint32_t EntreesAttendues = 4;

TEST_F(CommandesParLeServeur, PagesAreServedWhileEntriesWaitForSlowAnswersAndClosingAppliesTheRest)
{
    uint32_t professeur = 0;
    Charger([&] {
        ASSERT_TRUE(CreerProfesseur("Martin", "Sophie"));
        professeur = TableProfesseur::Numero();
    });
    serveur_.DefinirDelaiReponses(DelaiReponsesMs);

    RepertoireTemporaire repertoire;
    TParametresServeurHTTP parametres(repertoire.Chemin());
    parametres.EcrireChaine("Port", "0");
    TPrincipalServeurHttp site(parametres, repertoire.Chemin());
    // The page queues a connection of the teacher inside its composition,
    // for the first requests only.
    std::atomic<uint32_t> pages{0};
    uint32_t enFile = 0;
    site.ServiceWeb.Requete("pageblanche.htm", RequeteGet)->OnComposePageHtml =
        [&](TServiceWeb &, TConnexionHttp &, std::string &page) {
            GardePauseEcriture composition(site.Ecriture);
            if (enFile < EntreesAttendues &&
                site.FileRequetes.AjouterConnexionProfesseur(GenreRequeteProfesseur, professeur, enFile + 1,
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
    EXPECT_LT(site.Ecriture.RequetesAppliquees(), EntreesAttendues) << "the late answers leave entries waiting";

    // Closing with entries waiting and the link up: they are applied.
    const uint32_t restantes = site.FermerFileRequetes(true);
    EXPECT_EQ(restantes, 0u);
    EXPECT_EQ(site.Ecriture.RequetesAppliquees(), EntreesAttendues);
    EXPECT_FALSE(DateConnexionInternetProfesseurNumero(professeur).empty());
    EXPECT_EQ(site.FileRequetes.AjouterConnexionProfesseur(GenreRequeteProfesseur, professeur, 9, 0),
              FileEnFermeture);
}

} // namespace
