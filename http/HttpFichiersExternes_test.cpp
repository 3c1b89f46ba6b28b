// The delivered web files at start, the accepted paths swapped while HTTP
// threads serve, and the news pictures fetched from the main server.
#include "http/HttpFichiersExternes.h"

#include "foundation/Fichiers.h"
#include "foundation/Messages.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "http/door/AideTestsHttp.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/KelPrincipalServeurHttp.h"
#include "tables/AideTestsReferences.h"
#include "tables/KelInternetCategorie.h"
#include "testing/LivreTraductions.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

using aide_http::Curl;
using aide_http::Entete;
using aide_http::Obtenir;

// A program directory holding a copy of the delivered web files (the tests
// change them and add pictures to them).
struct Programme : ::testing::Test {
    RepertoireTemporaire repertoire{true};
    std::vector<DemandeMessage> messages;
    PuitsMessages puits = DefinirPuitsMessages([this](const DemandeMessage &d) {
        messages.push_back(d);
        return ResultatParDefaut(d.Boutons);
    });
    std::unique_ptr<TParametresServeurHTTP> parametres;

    void SetUp() override
    {
        ASSERT_TRUE(CopierLivreTraductions(repertoire));
        std::filesystem::copy(std::string(VARENTO_BIN) + "/wwwroot", repertoire / "wwwroot",
                              std::filesystem::copy_options::recursive);
        // Pictures a run of the program fetched beside it are not delivered files.
        std::filesystem::remove_all(repertoire / "wwwroot/autre");
        parametres = std::make_unique<TParametresServeurHTTP>(repertoire.Chemin());
        parametres->EcrireChaine("Port", "0");
    }
    void TearDown() override
    {
        DefinirPuitsMessages(puits);
        LibererTraductions();
        ServicePublie = 0;
    }
    std::string Web(const std::string &nom) const { return repertoire / ("wwwroot/" + nom); }
};

TEST_F(Programme, TheProgramStartsOnlyWithEveryDeliveredFileIntact)
{
    {
        TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
        EXPECT_TRUE(VerifierFichiersWeb(site));
        EXPECT_TRUE(messages.empty());
    }
    // A file changed by one byte, another removed: both are named, the
    // altered part first.
    const std::string style = "divers/css/DiversStyle_Commune-1.1.css";
    const std::string script = "divers/javascript/DiversScript_PageExpiree-1.2.js";
    std::string texte;
    ASSERT_TRUE(LireFichier(Web(style), texte));
    texte.back() = texte.back() == ' ' ? '\t' : ' ';
    ASSERT_TRUE(EcrireFichierSur(Web(style), texte));
    ASSERT_TRUE(std::filesystem::remove(Web(script)));
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    EXPECT_FALSE(VerifierFichiersWeb(site));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Texte, "Fichiers alt\xe9r\xe9s :\r" + style + "\rFichiers manquants :\r" + script + "\r");
    EXPECT_EQ(messages[0].Titre, "Des fichiers fournis par Orvelle ont \xe9t\xe9 alt\xe9r\xe9s ou supprim\xe9s.\r"
                                 "Pour des raisons de s\xe9" "curit\xe9, VARENTO.net ne peut fonctionner qu'avec les "
                                 "fichiers d'origine. \rVeuillez r\xe9installer VARENTO.net.");

    // Only the missing one left: it alone is named.
    std::filesystem::copy_file(std::string(VARENTO_BIN) + "/wwwroot/" + style, Web(style),
                               std::filesystem::copy_options::overwrite_existing);
    messages.clear();
    EXPECT_FALSE(VerifierFichiersWeb(site));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Texte, "Fichiers manquants :\r" + script + "\r");
}

// ---------------------------------------------------------------- pictures

std::string Categorie(uint32_t identifiant, std::string_view nom)
{
    EcrivainOctets d(LignesRegistre[FichierInternetCategorie - 1].TailleDisque);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 50);
    d.ChaineCourteA(55, nom, 50);
    d.U8A(107, 1);
    return d.Prendre();
}

// An entry of the pictures stream: category, size, bytes.
std::string Entree(uint32_t categorie, int64_t taille, std::string_view octets)
{
    EcrivainOctets d;
    d.U32(categorie);
    d.I64(taille);
    d.Octets(octets);
    return d.Prendre();
}

const std::string Jpeg1("\xFF\xD8 un \xFF\xD9", 8);
const std::string Jpeg3("\xFF\xD8 trois \xFF\xD9", 11);

struct Images : Programme {
    std::optional<aide_references::BaseReferences> base; // once the translations are there
    aide_tables::LiaisonFactice liaison;
    aide_tables::GardeLiaison garde{&liaison};
    std::string reponse; // status byte, then the stream

    void SetUp() override
    {
        Programme::SetUp();
        base.emplace();
        aide_references::Charger(FichierInternetCategorie,
                                 {Categorie(1, "Sorties"), Categorie(2, "Cantine"), Categorie(3, "Voyages")});
        liaison.Serveur = [this](CodeCommande) { aide_tables::Repondre(reponse); };
    }
    bool Present(const std::string &nom) const { return std::filesystem::exists(Web(nom)); }
};

TEST_F(Images, PicturesAreStoredDeclaredAndServedOnlyWhenWhole)
{
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.Activation(true, true);
    ASSERT_TRUE(site.ServiceWeb.Activation());
    const std::string url = "http://127.0.0.1:" + std::to_string(site.ServiceWeb.PortEcoute()) + "/autre/actualites/";

    // A category without a picture is skipped and the next one still read.
    reponse = "\x01" + Entree(1, 8, Jpeg1) + Entree(2, 0, "") + Entree(3, 11, Jpeg3);
    EXPECT_EQ(ChargerImagesActualites(site), 2u);
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_LIRE_TOUTES_IMAGES_INTERNETCATEGORIE);
    std::string lu;
    ASSERT_TRUE(LireFichier(Web("autre/actualites/1.jpg"), lu));
    EXPECT_EQ(lu, Jpeg1);
    ASSERT_TRUE(LireFichier(Web("autre/actualites/3.jpg"), lu));
    EXPECT_EQ(lu, Jpeg3);
    EXPECT_FALSE(Present("autre/actualites/2.jpg"));
    const auto r = Curl({url + "3.jpg"});
    EXPECT_EQ(r.Code, 200);
    EXPECT_EQ(r.Corps, Jpeg3);
    EXPECT_EQ(Entete(r, "Content-Type"), "image/jpeg");
    EXPECT_EQ(Curl({url + "2.jpg"}).Code, 404);
    EXPECT_TRUE(VerifierFichiersWeb(site)) << "a picture is checked against the file written";

    // Sizes are checked against the bytes present: a cut entry or a size
    // beyond them stores nothing of that entry, nor of those after it.
    const struct {
        const char *Quoi;
        std::string Flux;
        size_t Stockees;
    } cas[] = {
        {"cut inside the bytes", Entree(2, 5, "ab"), 0},
        {"cut inside the head", Entree(2, 2, "ab") + std::string("\x03\0\0", 3), 1},
        {"a size far beyond the stream", Entree(2, INT64_MAX, "abcdef") + Entree(3, 1, "x"), 0},
        {"a negative size", Entree(2, -2, "ab"), 0},
        {"a size that takes the next entry", Entree(2, 14, "ab") + Entree(3, 1, "x"), 1},
    };
    for (const auto &c : cas) {
        std::filesystem::remove(Web("autre/actualites/2.jpg"));
        reponse = "\x01" + Entree(1, 8, Jpeg1) + c.Flux;
        EXPECT_EQ(ChargerImagesActualites(site), 1u + c.Stockees) << c.Quoi;
        EXPECT_EQ(Present("autre/actualites/2.jpg"), c.Stockees == 1) << c.Quoi;
        ASSERT_TRUE(LireFichier(Web("autre/actualites/3.jpg"), lu));
        EXPECT_EQ(lu, Jpeg3) << c.Quoi << ": an earlier picture is never overwritten by a cut entry";
    }
    ASSERT_TRUE(LireFichier(Web("autre/actualites/2.jpg"), lu));
    EXPECT_EQ(lu, "ab" + Entree(3, 1, "x").substr(0, 12));

    // A changed picture replaces the file and its digest: the site stays sound.
    const std::string autre("\xFF\xD8 autre \xFF\xD9", 11);
    reponse = "\x01" + Entree(1, 11, autre);
    EXPECT_EQ(ChargerImagesActualites(site), 1u);
    EXPECT_EQ(Curl({url + "1.jpg"}).Corps, autre);
    EXPECT_TRUE(VerifierFichiersWeb(site));

    // A failed request stores nothing; the pictures stored stay served.
    reponse = std::string(1, '\0');
    EXPECT_EQ(ChargerImagesActualites(site), 0u);
    EXPECT_EQ(Curl({url + "1.jpg"}).Code, 200);
    EXPECT_EQ(liaison.Envoyees.size(), 1u + std::size(cas) + 2u);
}

TEST_F(Images, WithoutTheWebFolderNothingIsAsked)
{
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    std::filesystem::remove_all(repertoire / "wwwroot");
    reponse = "\x01" + Entree(1, 8, Jpeg1);
    EXPECT_EQ(ChargerImagesActualites(site), 0u);
    EXPECT_TRUE(liaison.Envoyees.empty());
    EXPECT_FALSE(std::filesystem::exists(repertoire / "wwwroot"));
}

// ---------------------------------------------------------------- swap under readers

// Pictures are published one after the other while clients keep asking for
// them: every answer is the whole picture or a refusal, and a picture once
// served is never refused again. No request is handed to the main thread,
// which does not turn its event loop meanwhile.
// The mirror of the reference site: its regular files are declared and
// served, a link or a name the accepted paths cannot carry is not; files
// gone from the mirror are forgotten at the next declaration.
TEST_F(Programme, TheMirrorsFilesAreDeclaredWhenTheyCanBeServed)
{
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    std::filesystem::create_directories(Web("siteweb/css"));
    for (const char *nom : {"siteweb/index.htm", "siteweb/css/a b.css", "siteweb/mal#nom.htm"})
        ASSERT_TRUE(EcrireFichierSur(Web(nom), "x"));
    std::filesystem::create_symlink(repertoire / "KELT70FR", Web("siteweb/lien.htm"));
    EXPECT_EQ(DeclarerFichiersMiroir(site), 2u);
    auto declares = [&site] {
        std::vector<std::string> chemins;
        for (const TypeEnregistrementFichierWeb &l : site.Catalogue.Lignes())
            if (l.Chemin.starts_with(DossierMiroirSiteWeb))
                chemins.push_back(l.Chemin);
        std::sort(chemins.begin(), chemins.end());
        return chemins;
    };
    EXPECT_EQ(declares(), (std::vector<std::string>{"siteweb/css/a b.css", "siteweb/index.htm"}));
    std::filesystem::remove(Web("siteweb/index.htm"));
    EXPECT_EQ(DeclarerFichiersMiroir(site), 1u);
    EXPECT_EQ(declares(), (std::vector<std::string>{"siteweb/css/a b.css"}));
    EXPECT_EQ(site.ServiceWeb.Requete("pageblanche.htm", RequeteGet) != nullptr, true) << "the keywords stay";
}

TEST_F(Programme, ThePathsAreSwappedWhileClientsAreServed)
{
    constexpr int NombreImages = 40;
    constexpr int Lecteurs = 3;
    TPrincipalServeurHttp site(*parametres, repertoire.Chemin());
    site.Activation(true, true);
    ASSERT_TRUE(site.ServiceWeb.Activation());
    const uint16_t port = site.ServiceWeb.PortEcoute();
    ASSERT_TRUE(CreerArborescence(Web(DossierImagesActualites)));
    auto contenu = [](int n) { return "\xFF\xD8 image " + std::to_string(n) + " \xFF\xD9"; };

    std::atomic<bool> fin{false};
    std::atomic<int> servies{0};
    std::vector<std::string> fautes(Lecteurs);
    std::vector<std::thread> lecteurs;
    for (int l = 0; l < Lecteurs; ++l)
        lecteurs.emplace_back([&, l] {
            std::vector<bool> vue(NombreImages, false);
            for (int tour = 0; !fin.load() && fautes[l].empty(); ++tour) {
                const int n = (tour * 7 + l) % NombreImages;
                std::string corps;
                const int code = Obtenir(port, "/autre/actualites/" + std::to_string(n) + ".jpg", corps);
                if (code == 200 && corps == contenu(n)) {
                    vue[n] = true;
                    ++servies;
                } else if (code != 404 || vue[n]) {
                    fautes[l] = "picture " + std::to_string(n) + ": status " + std::to_string(code);
                }
            }
        });
    for (int n = 0; n < NombreImages; ++n) {
        const std::string nom = DossierImagesActualites + std::to_string(n) + ".jpg";
        ASSERT_TRUE(EcrireFichierSur(Web(nom), contenu(n)));
        site.Catalogue.AjouterFichier(nom, "", GenreFichierStatique, "");
        PublierCheminsAcceptes(site);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last pictures a while longer.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (servies.load() < 2 * NombreImages && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fin = true;
    for (std::thread &t : lecteurs)
        t.join();
    for (const std::string &f : fautes)
        EXPECT_EQ(f, "");
    EXPECT_GE(servies.load(), 2 * NombreImages);
    EXPECT_EQ(site.ServiceWeb.TachesEnAttente(), 0u);
}

} // namespace
