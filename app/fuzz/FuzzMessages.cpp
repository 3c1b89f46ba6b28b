// Every application message the program receives from the main server, as
// the link data module's client component gets it from its TCP endpoint
// (host records, connection identifiers, login answers, users and groups,
// exclusive use, streams and their blocks, orders and lists of orders,
// requests and replies, disconnections), and the discovery messages of its
// UDP endpoint. The payload bounds of the message table apply as on the
// wire; frames and sealing have their own target (link/fuzz).
//
// Input: byte 0 holds options (bit 0: the link is sealed, as after a
// login; bit 1: a base is loaded), then messages [selector][length: 2
// bytes][payload]. The selector picks the code in the message table, its
// top bit the UDP endpoint instead of the TCP one. Each input starts with a
// login in progress, so that the login answers are taken.
#include "app/ChampsConnexion.h"
#include "app/EcnNetClient.h"
#include "base/FluxBase.h"
#include "base/KelParametre.h"
#include "base/ToutesTables.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Minuteries.h"
#include "foundation/Traduc.h"
#include "foundation/fuzz/DossierFuzz.h"
#include "link/NetFile.h"
#include "link/NetModif.h"
#include "tables/UnitesTables.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char kCle[] = "0123456789ABCDEF";

class Champs : public TChampsConnexion {};

std::vector<uint32_t> &Codes()
{
    static std::vector<uint32_t> codes;
    return codes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    const std::string dossier = aide_fuzz::Dossier();
    aide_fuzz::Silence();
    std::string traductions;
    if (!LireFichier(std::string(VARENTO_RACINE) + "/foundation/KELT70FR", traductions) ||
        !EcrireFichierSur(dossier + "KELT70FR", traductions))
        std::abort();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argcQt = 1;
    static char nom[] = "fuzz_messages";
    static char *argvQt[] = {nom, nullptr};
    new QApplication(argcQt, argvQt);
    InscrireUnitesTables();
    for (const DefinitionMessage &d : DefinitionsMessages())
        Codes().push_back(d.Code);
    // A seed: on a sealed link with a base, a granted login, then a list
    // of one order (a creation of 40 bytes in table 12).
    auto message = [](uint32_t code, const std::string &charge) {
        uint8_t rang = 0;
        while (Codes()[rang] != code)
            ++rang;
        return std::string(1, static_cast<char>(rang)) + static_cast<char>(charge.size() & 0xFF) +
               static_cast<char>(charge.size() >> 8) + charge;
    };
    const std::string ordre = std::string("\x00\x0C\x00\x00\x00\x28\x00\x00\x00", 9) + std::string(40, 'r');
    const std::string graine = "\x03" + message(CM_REPONDRE_LOGIN, std::string("\x00\x00", 2)) +
                               message(CM_ENVOI_ORDRES_MODIFS, std::string("\x31\x00\x00\x00", 4) + ordre);
    aide_fuzz::GraineSiCorpusVide(*argc, *argv, "login-ordre", graine);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    static HorlogeManuelle horloge(45000.0);
    static GardeHorloge gardeHorloge(&horloge);
    static MinuteriesManuelles minuteries(horloge);
    static GardeMinuteries gardeMinuteries(&minuteries);
    if (taille == 0)
        return 0;

    if (donnees[0] & 2) {
        PreparerBaseVide();
        BaseChargee = true;
    }
    {
        Champs champs;
        TFicheNetClient module(champs);
        TIeClient &client = module.Client;
        if (donnees[0] & 1)
            client.Tcp().Scellement().DefinirCleSession(kCle);
        client.MemoriserIdentite(0, "INV", "", "", "DEMO");
        const AdresseSocket pair = AdresseSocketIPv4(0x7F000001, 49300);
        size_t position = 1;
        while (position + 3 <= taille) {
            const uint8_t selecteur = donnees[position];
            size_t n = donnees[position + 1] | static_cast<size_t>(donnees[position + 2]) << 8;
            position += 3;
            if (n > taille - position)
                n = taille - position;
            const uint32_t code = Codes()[(selecteur & 0x7F) % Codes().size()];
            // A copy of its own, so that a read past the payload is caught.
            const std::vector<uint8_t> charge(donnees + position, donnees + position + n);
            position += n;
            if (selecteur & 0x80)
                client.Udp().TraiterMessage(pair, {0, GenreDiffusionUdp}, code, charge.data(),
                                            static_cast<uint32_t>(charge.size()));
            else
                client.Tcp().TraiterMessage(pair, {7, GenreConnexionTcp}, code, charge.data(),
                                            static_cast<uint32_t>(charge.size()));
        }
    }
    // Windows closed meanwhile go as the event loop would let them go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    BaseChargee = false;
    LibererToutesTablesBase0();
    LibererRegistreFichiers();
    // What a pushed publication request wrote goes with the input.
    std::error_code erreur;
    std::filesystem::remove_all(aide_fuzz::Dossier() + "wwwroot", erreur);
    std::filesystem::remove_all(aide_fuzz::Dossier() + "siteweb", erreur);
    return 0;
}
