// The mirror of the reference web site in a temporary program folder, the
// main server played by a test function that answers each request.
#include "app/MiroirSiteWeb.h"

#include "foundation/Commandes.h"
#include "foundation/Fichiers.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "http/door/AideTestsHttp.h"
#include "http/kit/CryptageInternet.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/KelPrincipalServeurHttp.h"
#include "link/AideTestsTables.h"
#include "testing/RepertoireTemporaire.h"
#include "tools/AideTestsBaseSimulee.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using aide_tables::GardeLiaison;
using aide_tables::JournalEnregistre;
using aide_tables::LiaisonFactice;

namespace {

// One reply entry: the name as string[255], the size, the content.
std::string Entree(std::string_view nom, std::string_view contenu)
{
    // The name takes a fixed 256 bytes and the size 8, so the content starts at byte 264 of an
    // entry: Entree("neuf.htm", "abc") is 256 + 8 + 3 = 267 bytes long. The truncated replies
    // further down are cut at offsets counted on this layout.
    EcrivainOctets e;
    e.ChaineCourte(nom, 255);
    e.I64(static_cast<int64_t>(contenu.size()));
    e.Octets(contenu);
    return e.Prendre();
}

// The folder goes in as given, with or without its final "/", so that a test can exercise both
// spellings. An empty digest makes the line a folder.
std::string Ligne(std::string_view dossier, std::string_view nom, std::string_view empreinte)
{
    return "x\t" + std::string(dossier) + "\t" + std::string(nom) + "\t\t" + std::string(empreinte) + "\r\n";
}

// Gets the digest by writing the content to the given path, reading it back through
// CalculerMD5Fichier and deleting the file. The parent folder must exist already, and the path
// must not be that of a file the test still needs.
std::string Md5(std::string_view contenu, const std::string &chemin)
{
    EXPECT_TRUE(EcrireFichierSur(chemin, contenu));
    std::string md5 = CalculerMD5Fichier(chemin);
    fs::remove(chemin);
    return md5;
}

// A file that cannot be read marks the test as failed but lets it go on, so the comparison made by
// the caller is reported too.
std::string Lire(const std::string &chemin)
{
    std::string contenu;
    EXPECT_TRUE(LireFichier(chemin, contenu)) << chemin;
    return contenu;
}

// The text of a request's argument block.
std::string TexteDemande(const std::string &arguments)
{
    // The length must equal what remains after it, so a block that is too short fails as well as
    // one with bytes left over. "FichierIntegrite" has 16 characters and makes a block of 8 + 16 =
    // 24 bytes.
    LecteurOctets l(arguments);
    const int64_t n = l.I64();
    EXPECT_EQ(static_cast<uint64_t>(n), l.Reste());
    return std::string(l.Vue(l.Reste()));
}

// Plays the main server for calls made directly by a test: SetUp installs a function that hands
// out `reponses` in order, and `liaison` keeps what was sent. The order of the members matters:
// `garde` takes the address of `liaison` and so must be destroyed before it, and the temporary
// folder, declared first, goes last.
struct Miroir : ::testing::Test {
    RepertoireTemporaire repertoire{true};
    LiaisonFactice liaison;
    GardeLiaison garde{&liaison};
    JournalEnregistre journal;
    // The replies to the successive requests ([0] status, then the data).
    std::vector<std::string> reponses;
    // Index of the next reply to give. It goes on counting past the end of `reponses`, where a
    // request gets an empty reply without even a status byte.
    size_t rang = 0;

    // The body runs before the members are destroyed, hence while the temporary folder still
    // exists.
    ~Miroir() override { LibererTraductions(); }

    std::string Racine() const { return RacineMiroirSiteWeb(); }
    std::string Chemin(const std::string &nom) const { return Racine() + nom; }
    void Ecrire(const std::string &nom, std::string_view contenu)
    {
        // The parent folders are made first because names such as "vieux/a/b.js" are written into
        // an empty mirror. A failed ASSERT_TRUE here leaves only this helper, not the test that
        // called it.
        fs::create_directories(fs::path(Chemin(nom)).parent_path());
        ASSERT_TRUE(EcrireFichierSur(Chemin(nom), contenu));
    }

    void SetUp() override
    {
        // The wait of a request looks its caption up in the translations.
        ASSERT_TRUE(EcrireFichierSur(repertoire / "KELT70FR", "KELT70FR\n"));
        // Comes after the file is written, so that translations loaded again from here on can find
        // it.
        LibererTraductions();
        fs::create_directories(Racine());
        // The reply is copied and the rank moved on before answering, so the state is already
        // right for the next request when the answer is handled.
        liaison.Serveur = [this](CodeCommande) {
            const std::string r = rang < reponses.size() ? reponses[rang] : std::string();
            ++rang;
            aide_tables::Repondre(r);
        };
    }
    // The texts of the requests sent.
    std::vector<std::string> Demandes() const
    {
        // Checks the code and the parameter of each request on the way, so a test that compares
        // the texts has verified the rest of the request too.
        std::vector<std::string> textes;
        for (const LiaisonFactice::Requete &r : liaison.Envoyees) {
            EXPECT_EQ(r.Code, CM_DEMANDER_FICHIERS_DOSSIERS_PUBLICATION_AUTRE_SITE);
            EXPECT_EQ(r.Parametre, 1u);
            textes.push_back(TexteDemande(r.Arguments));
        }
        return textes;
    }
};

TEST_F(Miroir, FetchesWhatDiffersAndDeletesWhatIsNotListed)
{
    // The digests are taken before the mirror is filled. Each temporary file is deleted at once,
    // so none of them can pass for an unlisted file in the deletion pass.
    const std::string md5Pareil = Md5("pareil", Chemin("tmp1"));
    const std::string md5Neuf = Md5("neuf", Chemin("tmp2"));
    const std::string md5Nouveau = Md5("nouveau", Chemin("tmp3"));
    Ecrire("pareil.htm", "pareil");
    Ecrire("css/change.css", "ancien");
    Ecrire("css/casse.css", "casse");
    Ecrire("perime.htm", "x");
    Ecrire("vieux/a/b.js", "y");
    Ecrire("css/perime.css", "z");
    // The content of casse.css is the listed one and only the case of the digest differs. Since
    // the comparison is exact, the file must be asked for again.
    std::string md5Casse = CalculerMD5Fichier(Chemin("css/casse.css"));
    std::transform(md5Casse.begin(), md5Casse.end(), md5Casse.begin(), ::tolower);

    // The folder "css" is written once without and once with its final "/"; both must give "css/"
    // in the request. "images" is not on disk, so its line must create it before the file is
    // stored there.
    const std::string liste = Ligne("", "pareil.htm", md5Pareil) + Ligne("", "css", "") +
                              Ligne("css", "change.css", md5Neuf) + Ligne("css/", "casse.css", md5Casse) +
                              Ligne("", "images", "") + Ligne("images/", "logo.png", md5Nouveau);
    // The leading byte 1 is the status. The first reply answers the request for the list, the
    // second the request for the three files that are missing or differ.
    reponses = {"\x01" + Entree("FichierIntegrite", liste),
                "\x01" + Entree("css/change.css", "neuf") + Entree("css/casse.css", "casse") +
                    Entree("images/logo.png", "nouveau")};

    EXPECT_TRUE(ExecuterRequetePublication(CM_INFORMER_MODIFICATION_PUBLICATION_AUTRE_SITE, 0, 0, nullptr));

    const std::vector<std::string> demandes = Demandes();
    ASSERT_EQ(demandes.size(), 2u);
    EXPECT_EQ(demandes[0], "FichierIntegrite");
    // Same digest: nothing; different, differing in case only, missing: asked.
    EXPECT_EQ(demandes[1], "0%^css/%^change.css\xA3\xA7"
                           "0%^css/%^casse.css\xA3\xA7"
                           "0%^images/%^logo.png\xA3\xA7");
    EXPECT_EQ(Lire(Chemin("pareil.htm")), "pareil");
    EXPECT_EQ(Lire(Chemin("css/change.css")), "neuf");
    EXPECT_EQ(Lire(Chemin("images/logo.png")), "nouveau");
    EXPECT_FALSE(fs::exists(Chemin("perime.htm")));
    EXPECT_FALSE(fs::exists(Chemin("vieux")));
    EXPECT_FALSE(fs::exists(Chemin("css/perime.css")));
    // No temporary file stays behind.
    size_t fichiers = 0;
    for (const auto &e : fs::recursive_directory_iterator(Racine()))
        fichiers += e.is_regular_file() ? 1 : 0;
    // The four are pareil.htm, css/change.css, css/casse.css and images/logo.png. Counting finds a
    // leftover temporary file whatever its name is.
    EXPECT_EQ(fichiers, 4u);
}

// After an update the web service serves the mirror as it now is: the
// files fetched under "/siteweb/", no longer those deleted.
TEST_F(Miroir, TheWebServiceServesTheMirrorAsItIsAfterEachUpdate)
{
    TParametresServeurHTTP parametres(repertoire.Chemin());
    // Port 0 lets the system pick a free port, so the real one has to be read back from PortEcoute
    // once the service is active.
    parametres.EcrireChaine("Port", "0");
    TPrincipalServeurHttp site(parametres, repertoire.Chemin());
    site.ActivationServiceWeb();
    ASSERT_TRUE(site.ServiceWeb.Activation());
    const std::string url = "http://127.0.0.1:" + std::to_string(site.ServiceWeb.PortEcoute()) + "/siteweb/";
    Ecrire("perime.htm", "ancien");
    // The file was written by the test itself and not by an update, so the service has to be
    // refreshed by hand here. After SynchroniserSiteWeb below, no such call is made: the update
    // must do it.
    site.RafraichirRepertoireWeb();
    EXPECT_EQ(aide_http::Curl({url + "perime.htm"}).Corps, "ancien") << "what a previous update left";

    const std::string md5 = Md5("<p>accueil</p>", Chemin("tmp"));
    reponses = {"\x01" + Entree("FichierIntegrite", Ligne("", "pages", "") + Ligne("pages", "index.htm", md5)),
                "\x01" + Entree("pages/index.htm", "<p>accueil</p>")};
    SynchroniserSiteWeb();
    const aide_http::ReponseCurl page = aide_http::Curl({url + "pages/index.htm"});
    EXPECT_EQ(page.Code, 200);
    EXPECT_EQ(page.Corps, "<p>accueil</p>");
    // The list names only "pages" and its index.htm, so the deletion pass removes perime.htm after
    // the page was received.
    EXPECT_EQ(aide_http::Curl({url + "perime.htm"}).Code, 404) << "deleted from the mirror";
    site.DesActivationServiceWeb();
}

TEST_F(Miroir, NothingToFetchSendsOneRequestAndCreatesListedFolders)
{
    // All four lines have an empty digest, so they are folders: they are created on the spot and
    // add nothing to the request list. With that list empty no second request goes out. "a", "a/b"
    // and "a/b/c" are listed parent first.
    reponses = {"\x01" + Entree("FichierIntegrite", Ligne("", "vide", "") + Ligne("", "a", "") + Ligne("a", "b", "") +
                                                    Ligne("a/b", "c", ""))};
    SynchroniserSiteWeb();
    EXPECT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_TRUE(fs::is_directory(Chemin("vide")));
    EXPECT_TRUE(fs::is_directory(Chemin("a/b/c")));
}

TEST_F(Miroir, EmptyContentMakesAnEmptyFileAndTextEntriesAreNotStored)
{
    // The text and the flag start with values opposite to the expected ones, so the test fails if
    // the reception leaves them untouched. The file starts with content for the same reason: a
    // size of 0 must empty it, not skip it.
    Ecrire("plein.txt", "avant");
    std::string texte = "liste";
    bool integrite = true;
    reponses = {"\x01" + Entree("plein.txt", "") + Entree("neuf/vide.txt", "") +
                Entree("CheminSiteWebDeReferenceServeur", "/srv/reference")};
    EXPECT_EQ(RecevoirFichiersSiteWeb(texte, &integrite), ResultatReceptionSiteWeb::Recu);
    EXPECT_EQ(texte, "/srv/reference");
    EXPECT_FALSE(integrite);
    EXPECT_EQ(Lire(Chemin("plein.txt")), "");
    EXPECT_TRUE(fs::is_regular_file(Chemin("neuf/vide.txt")));
    EXPECT_FALSE(fs::exists(Chemin("CheminSiteWebDeReferenceServeur")));
}

TEST_F(Miroir, NamesThatTryToEscapeAreSkipped)
{
    // Lies outside the mirror but inside the temporary folder, so it disappears with it. One link
    // leads to the folder and one straight to the file, to cover a link in the middle of a name
    // and one at its end.
    const fs::path dehors = fs::path(repertoire.Chemin()) / "dehors";
    fs::create_directories(dehors);
    EcrireFichierSur((dehors / "cible.txt").string(), "intacte");
    fs::create_directory_symlink(dehors, Chemin("lien"));
    fs::create_symlink(dehors / "cible.txt", Chemin("fichier-lien.txt"));

    std::string texte;
    // Six names to refuse, then a good one placed last: it is stored only if a skipped entry is
    // still read over to its end. From "wwwroot/siteweb/", both "../evade.txt" and
    // "a/../../evade2.txt" would land in "wwwroot/".
    reponses = {"\x01" + Entree("../evade.txt", "x") + Entree("/tmp/absolu.txt", "x") +
                Entree("a/../../evade2.txt", "x") + Entree("lien/cible.txt", "vol") +
                Entree("fichier-lien.txt", "vol") + Entree(std::string("ctl\x01.txt"), "x") + Entree("ok.txt", "ok")};
    EXPECT_EQ(RecevoirFichiersSiteWeb(texte), ResultatReceptionSiteWeb::Recu);
    EXPECT_EQ(Lire((dehors / "cible.txt").string()), "intacte");
    EXPECT_FALSE(fs::exists(fs::path(repertoire.Chemin()) / "wwwroot" / "evade.txt"));
    EXPECT_FALSE(fs::exists(fs::path(repertoire.Chemin()) / "wwwroot" / "evade2.txt"));
    EXPECT_FALSE(fs::exists(Chemin("ctl\x01.txt")));
    EXPECT_EQ(Lire(Chemin("ok.txt")), "ok");
    // One journal line for each of the six skipped names, none for ok.txt.
    EXPECT_EQ(journal.Lignes.size(), 6u);

    // The integrity list cannot ask for them either; the deletion pass takes
    // the links away and leaves what they point to.
    std::string demandes;
    // The digest "0" can never equal an MD5 digest of 32 hexadecimal digits, so each name that
    // passes the checks is asked for, even ok.txt, which is on disk. The empty folder of the root
    // gives "0%^%^ok.txt".
    const std::string liste = Ligne("", "ok.txt", "0") + Ligne("..", "evade.txt", "0") +
                              Ligne("lien/", "cible.txt", "0") + Ligne("", "fichier-lien.txt", "0") +
                              Ligne("", "lien", "");
    AnalyserFichierIntegrite(liste, demandes);
    EXPECT_EQ(demandes, "0%^%^ok.txt\xA3\xA7");
    NettoyerRepertoireSiteWeb(liste, Racine());
    // symlink_status looks at the link itself. A plain exists follows it and would also answer
    // false for a link whose target is gone. Both links are named in the list and must be deleted
    // all the same.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Chemin("lien"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Chemin("fichier-lien.txt"))));
    EXPECT_EQ(Lire((dehors / "cible.txt").string()), "intacte");
    EXPECT_TRUE(fs::exists(Chemin("ok.txt")));
}

TEST_F(Miroir, RefusedOrTruncatedRepliesLeaveTheMirrorAlone)
{
    Ecrire("garde.htm", "g");
    const std::string liste = Ligne("", "neuf.htm", "0");
    // `requetes` is the number of requests the update must send before it stops, and `neuf` tells
    // whether neuf.htm must be on disk afterwards. garde.htm is in no list, so its disappearance
    // shows that the deletion pass ran.
    struct Cas {
        const char *nom;
        std::vector<std::string> reponses;
        size_t requetes;
        bool neuf;
    };
    // The cuts follow the entry layout of 256 + 8 bytes. 270 keeps 6 of the 16 bytes of the list;
    // 262 keeps 6 of the 8 bytes of the size; 200 ends inside the name, after a complete neuf.htm
    // that is kept. A status of 0 needs the explicit length 1, since a literal alone would end at
    // its null byte.
    const std::vector<Cas> cas = {
        {"first refused", {std::string("\x00", 1) + Entree("FichierIntegrite", liste)}, 1, false},
        {"empty reply", {"\x01"}, 1, false},
        {"no integrity list", {"\x01" + Entree("CheminSiteWebDeReferenceServeur", "c")}, 1, false},
        {"a path entry after the list replaces it: nothing is deleted",
         {"\x01" + Entree("FichierIntegrite", liste) + Entree("CheminSiteWebDeReferenceServeur", "c")}, 1, false},
        {"list truncated", {"\x01" + Entree("FichierIntegrite", liste).substr(0, 270)}, 1, false},
        {"size runs past the reply", {"\x01" + Entree("FichierIntegrite", liste) + Entree("neuf.htm", "abc").substr(0, 262)}, 1, false},
        {"second truncated: stops before the deletion pass",
         {"\x01" + Entree("FichierIntegrite", liste), "\x01" + Entree("neuf.htm", "n") + Entree("autre", "xyz").substr(0, 200)},
         2, true},
        {"second refused: the deletion pass still runs", {"\x01" + Entree("FichierIntegrite", liste), std::string("\x00", 1)}, 2, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // Undoes what the previous case may have done: the deletion pass removes garde.htm and a
        // stored reply leaves neuf.htm behind. The rank returns to 0 with the new replies.
        Ecrire("garde.htm", "g");
        fs::remove(Chemin("neuf.htm"));
        liaison.Envoyees.clear();
        reponses = c.reponses;
        rang = 0;
        SynchroniserSiteWeb();
        EXPECT_EQ(liaison.Envoyees.size(), c.requetes);
        EXPECT_EQ(fs::exists(Chemin("neuf.htm")), c.neuf);
        // The expectation is read from the name of the case, so changing the words "deletion pass
        // still runs" in the table changes what is checked.
        const bool nettoye = std::string(c.nom).find("deletion pass still runs") != std::string::npos;
        EXPECT_EQ(fs::exists(Chemin("garde.htm")), !nettoye);
    }
}

TEST_F(Miroir, NothingIsSentUnderExclusiveUseNorForOtherCodes)
{
    // False stands for exclusive use of the main server: the direct request answers 0 and the
    // whole update sends nothing.
    liaison.ViaServeur = false;
    std::string bloc = "abc";
    EXPECT_EQ(DemanderFichiersSiteWeb(bloc), 0);
    SynchroniserSiteWeb();
    EXPECT_TRUE(liaison.Envoyees.empty());
    // Set back to true so that the next check depends on the code alone: it belongs to the same
    // module but is not the announcement.
    liaison.ViaServeur = true;
    EXPECT_FALSE(ExecuterRequetePublication(CM_DEMANDER_FICHIERS_DOSSIERS_PUBLICATION_AUTRE_SITE, 0, 0, nullptr));
    EXPECT_TRUE(liaison.Envoyees.empty());
}

TEST_F(Miroir, WithoutWwwrootNothingIsComparedButTheRootIsCleaned)
{
    fs::remove_all(fs::path(repertoire.Chemin()) / "wwwroot");
    std::string demandes;
    // The file is missing, which would put it in the request list if the mirror existed. Without
    // the root nothing is asked for, and the analysis must not create the folder either.
    AnalyserFichierIntegrite(Ligne("", "a.htm", "0"), demandes);
    EXPECT_TRUE(demandes.empty());
    EXPECT_FALSE(fs::exists(Racine()));
    NettoyerRepertoireSiteWeb("", Racine()); // no folder: nothing
}

// The same program logged in to the simulated main server, which answers
// its requests late and pushes the announcements: each served list names
// one file, "page.htm", whose content is the current version.
class MiroirParLeServeur : public aide_base_simulee::CommandesParLeServeur {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EcrireFichierSur(repertoire_ / "KELT70FR", "KELT70FR\n"));
        LibererTraductions();
        fs::create_directories(RacineMiroirSiteWeb());
        CommandesParLeServeur::SetUp();
        // An ASSERT that fails in the base SetUp returns only from there. Without this test the
        // lines below would use a client that may not have been set up.
        if (HasFatalFailure())
            return;
        client_->ExecuterRequete = [this](TCommunicationTcp &, int32_t, uint32_t code, uint32_t parametre,
                                          const uint8_t *arguments, uint32_t taille) {
            // Noted before the call, because the update it may start waits for requests of its own
            // and would change the answer.
            annonces_.push_back(FicheAttente != nullptr);
            ExecuterRequetePublication(code, parametre, taille, arguments);
        };
        serveur_.DefinirTraitementRequetes(
            [this](int32_t, uint32_t code, uint32_t, std::string_view arguments) -> std::optional<ReponseRequeteSimulee> {
                ReponseRequeteSimulee reponse;
                if (code != CM_DEMANDER_FICHIERS_DOSSIERS_PUBLICATION_AUTRE_SITE)
                    return reponse;
                const std::string texte = TexteDemande(std::string(arguments));
                if (texte == "FichierIntegrite") {
                    // Noted before the hook runs, so announcements pushed by the hook are not
                    // counted for this list. In the last test the first list gives 1, although 4
                    // announcements have been pushed by the time it is answered.
                    listesServies_.push_back(annoncesPoussees_);
                    if (pendantLaListe_)
                        pendantLaListe_();
                    // Computed after the hook, so the list describes the version the hook left.
                    // The temporary file stays out of the mirror, where an update could delete it.
                    const std::string md5 = Md5(version_, repertoire_ / "md5.tmp");
                    reponse.Donnees = Entree("FichierIntegrite", Ligne("", "page.htm", md5));
                } else {
                    // The content is that of the moment of this second request, which may be newer
                    // than the digest served with the list.
                    reponse.Donnees = Entree("page.htm", version_);
                }
                return reponse;
            });
        // Set last, so the exchanges of the base SetUp are not slowed down.
        serveur_.DefinirDelaiReponses(DelaiReponsesMs);
    }
    void TearDown() override
    {
        // From here on a pushed announcement starts nothing more. The 2 x 60 = 120 ms of event
        // loop that follow cover the two delayed replies an update can wait for, the list and then
        // the files.
        if (client_)
            client_->ExecuterRequete = nullptr;
        // Whatever is still kept runs before the next test.
        aide_reseau::Pomper(2 * DelaiReponsesMs);
        CommandesParLeServeur::TearDown();
        LibererTraductions();
    }
    void Annoncer()
    {
        // Counted before it is sent, so a list served in answer to this announcement already
        // includes it.
        ++annoncesPoussees_;
        serveur_.EnvoyerRequete(CM_INFORMER_MODIFICATION_PUBLICATION_AUTRE_SITE, 0, {});
    }
    std::string Page() const
    {
        // The result of the read is not checked, because the waiting loops call this before the
        // page exists.
        std::string contenu;
        LireFichier(RacineMiroirSiteWeb() + "page.htm", contenu);
        return contenu;
    }

    static constexpr int DelaiReponsesMs = 60;
    RepertoireTemporaire repertoire_{true};
    std::string version_ = "version 1";
    // For each announcement received, whether a request was waiting then.
    std::vector<bool> annonces_;
    int annoncesPoussees_ = 0;
    // For each list served, the announcements pushed before it.
    std::vector<int> listesServies_;
    std::function<void()> pendantLaListe_;
};

TEST_F(MiroirParLeServeur, AnAnnouncementThatComesWhileAPageWaitsIsFollowedOnceTheWaitEnds)
{
    // 60 / 3 = 20 ms: the announcement leaves well before the reply to the page's request, which
    // the server holds back for 60 ms.
    QTimer::singleShot(DelaiReponsesMs / 3, [this] { Annoncer(); });
    EXPECT_EQ(EnvoyerRequeteEtAttendre(CM_CREER_CLASSE, 0, "page"), 1);
    ASSERT_EQ(annonces_, std::vector<bool>{true}) << "the announcement came during the page's wait";
    EXPECT_TRUE(aide_reseau::AttendreQue([&] { return Page() == "version 1"; })) << Page();
    // A single list, served after the one announcement: it was neither lost nor followed twice.
    EXPECT_EQ(listesServies_, std::vector<int>{1});
}

TEST_F(MiroirParLeServeur, AnnouncementsDuringTheUpdateItselfBringTheLastVersion)
{
    // While the first list is being answered, the site changes three times
    // and each change is announced: the mirror must end at the last one.
    pendantLaListe_ = [this] {
        // The hook runs for each list served. The count is 1 at the first and 4 afterwards, so
        // later lists return here; otherwise each update would announce new ones without end.
        if (annoncesPoussees_ > 1)
            return;
        for (const char *version : {"version 2", "version 3", "version 4"}) {
            version_ = version;
            Annoncer();
        }
    };
    Annoncer();
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return annonces_.size() == 4u; }));
    EXPECT_TRUE(aide_reseau::AttendreQue([&] { return Page() == "version 4"; })) << Page();
    ASSERT_FALSE(listesServies_.empty());
    // The number of lists is left open, since announcements kept together make one update. What
    // counts is that the last list was asked for after all 4 announcements.
    EXPECT_EQ(listesServies_.back(), annoncesPoussees_) << "a list served after the last announcement";
}

} // namespace
