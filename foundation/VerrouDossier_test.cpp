#include "foundation/VerrouDossier.h"

#include "foundation/Messages.h"
#include "foundation/aide/ProcessusAide.h"
#include "testing/DisqueRempli.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char DejaEnCours[] = "application d\xE9j\xE0 en cours sur ce dossier";
// A user the tests run as root start their second program as.
constexpr uid_t AutreUtilisateur = 65534;

std::string Lire(const std::string &chemin)
{
    std::ifstream f(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct stat Etat(const std::string &chemin)
{
    struct stat etat {};
    EXPECT_EQ(::lstat(chemin.c_str(), &etat), 0) << chemin;
    return etat;
}

// The helper program on the folder, with a runtime folder of its own and
// no display (the single-instance guard would then differ), as another
// user when one is given.
ProcessusAide Programme(const std::string &dossier, const std::string &execution, const std::string &utilisateur = {})
{
    ProcessusAide::Arguments arguments{{"--dossier", dossier}};
    if (!utilisateur.empty())
        arguments.Liste.insert(arguments.Liste.end(), {"--utilisateur", utilisateur});
    return ProcessusAide(arguments, {"DISPLAY", "XDG_RUNTIME_DIR=" + execution});
}

struct VerrouDossierEssai : ::testing::Test {
    RepertoireTemporaire repertoire;
    std::string dossier = repertoire / "programme/";
    std::string verrou = dossier + NomFichierVerrouDossier;
    std::vector<std::string> messages;
    PuitsMessages puits;

    void SetUp() override
    {
        std::filesystem::create_directory(dossier);
        for (const char *execution : {"execution1", "execution2"})
            std::filesystem::create_directory(repertoire / execution);
        puits = DefinirPuitsMessages([this](const DemandeMessage &d) {
            messages.push_back(d.Texte);
            return ResultatValider;
        });
    }
    void TearDown() override
    {
        LibererDossier();
        DefinirPuitsMessages(puits);
    }
};

// A second program on the folder does not start while the first lives,
// whatever its runtime folder: told why, in its journal and its message.
// The first's end, even by a kill, frees the folder; the file is the
// first owner's alone.
TEST_F(VerrouDossierEssai, OneProgramAFolderWhateverItsRuntimeFolder)
{
    {
        ProcessusAide premier = Programme(dossier, repertoire / "execution1");
        ASSERT_TRUE(premier.Lance());
        ASSERT_EQ(premier.Ligne(), "accepte");
        EXPECT_EQ(Etat(verrou).st_mode & 07777, 0600u);
        EXPECT_EQ(Etat(verrou).st_uid, ::geteuid());

        ProcessusAide second = Programme(dossier, repertoire / "execution2");
        const std::string ligne = second.Ligne();
        EXPECT_EQ(ligne.rfind("refuse ", 0), 0u) << ligne;
        EXPECT_NE(ligne.find(DejaEnCours), std::string::npos) << ligne;
        EXPECT_NE(ligne.find(verrou), std::string::npos) << ligne;
        EXPECT_EQ(second.Attendre(), 1);

        // In this process too: told through the message sink.
        EXPECT_TRUE(DossierDejaPris(dossier));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(DejaEnCours), std::string::npos) << messages[0];

        premier.Tuer();
        premier.Attendre();
    }
    // Killed, it left the folder free.
    EXPECT_FALSE(DossierDejaPris(dossier));
    EXPECT_FALSE(DossierDejaPris(dossier)) << "a second call of the holder holds it still";
    {
        ProcessusAide autre = Programme(dossier, repertoire / "execution2");
        EXPECT_NE(autre.Ligne().find(DejaEnCours), std::string::npos);
    }
    LibererDossier();
    ProcessusAide suivant = Programme(dossier, repertoire / "execution2");
    EXPECT_EQ(suivant.Ligne(), "accepte");
    suivant.Terminer();
    EXPECT_EQ(suivant.Attendre(), 0);
}

// A lock file that cannot be used (a link, a folder or a FIFO in its
// place) refuses the start, saying why, and what lies there is left as it
// is; a file of the program's user that others may read is narrowed to
// his alone.
TEST_F(VerrouDossierEssai, AFileThatCannotBeUsedRefusesTheStart)
{
    const std::string cible = repertoire / "cible";
    const struct {
        const char *Nom;
        std::function<void()> Poser;
        const char *Raison; // empty: accepted
    } cas[] = {
        {"a symbolic link", [&] { std::filesystem::create_symlink(cible, verrou); }, "lien symbolique"},
        {"a folder", [&] { std::filesystem::create_directory(verrou); }, "pas un fichier ordinaire"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(verrou.c_str(), 0600), 0); }, "pas un fichier ordinaire"},
        {"a file of his others may read", [&] { std::ofstream(verrou) << "x"; ::chmod(verrou.c_str(), 0644); }, ""},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        std::ofstream(cible) << "contenu";
        c.Poser();
        std::string raison;
        const bool tenu = VerrouillerDossier(dossier, raison);
        EXPECT_EQ(tenu, c.Raison[0] == '\0') << raison;
        if (!tenu) {
            EXPECT_NE(raison.find(c.Raison), std::string::npos) << raison;
            EXPECT_NE(raison.find(verrou), std::string::npos) << raison;
            EXPECT_EQ(Lire(cible), "contenu");
        } else {
            EXPECT_EQ(Etat(verrou).st_mode & 07777, 0600u);
        }
        LibererDossier();
        std::filesystem::remove(verrou);
    }
}

// Root and another user: a program of one on the folder stops a program
// of the other, whichever starts first, and neither touches the other's
// file. A file root left behind keeps the other user out (it cannot open
// it), saying whose it is.
TEST_F(VerrouDossierEssai, RootAndAnotherUserShareNoFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to start a program as another user";
    const std::string autre = std::to_string(AutreUtilisateur);
    ASSERT_EQ(::chmod(repertoire.Chemin().c_str(), 0755), 0);
    ASSERT_EQ(::chown(dossier.c_str(), AutreUtilisateur, AutreUtilisateur), 0);
    for (const char *execution : {"execution1", "execution2"})
        ASSERT_EQ(::chown((repertoire / execution).c_str(), AutreUtilisateur, AutreUtilisateur), 0);
    {
        ProcessusAide sien = Programme(dossier, repertoire / "execution1", autre);
        ASSERT_EQ(sien.Ligne(), "accepte");
        EXPECT_EQ(Etat(verrou).st_uid, AutreUtilisateur);
        EXPECT_EQ(Etat(verrou).st_mode & 07777, 0600u);
        ProcessusAide racine = Programme(dossier, repertoire / "execution2");
        EXPECT_NE(racine.Ligne().find(DejaEnCours), std::string::npos);
        EXPECT_EQ(racine.Attendre(), 1);
        EXPECT_EQ(Etat(verrou).st_uid, AutreUtilisateur) << "not made root's";
    }

    std::filesystem::remove(verrou);
    std::string raison;
    ASSERT_TRUE(VerrouillerDossier(dossier, raison)) << raison;
    for (int tour = 0; tour < 2; ++tour) {
        SCOPED_TRACE(tour == 0 ? "root's program runs" : "root's program ended, its file left");
        ProcessusAide sien = Programme(dossier, repertoire / "execution1", autre);
        const std::string ligne = sien.Ligne();
        EXPECT_EQ(ligne.rfind("refuse ", 0), 0u) << ligne;
        EXPECT_NE(ligne.find("appartient \xE0 l'utilisateur n\xB0 0, droits 0600"), std::string::npos) << ligne;
        EXPECT_EQ(sien.Attendre(), 1);
        LibererDossier();
    }
}

// The lock file deleted, or replaced by a copy (a restore, a sync tool),
// while the program runs: a second program on the folder still does not
// start (the folder's own lock), and the check makes the file again and
// locks it, saying so. A folder moved away whole, another put at its path,
// is found: the files there are no longer this program's.
TEST_F(VerrouDossierEssai, ALockFileDeletedOrReplacedWhileRunningKeepsASecondProgramOut)
{
    for (const bool copie : {false, true}) {
        SCOPED_TRACE(copie ? "replaced by a copy" : "deleted");
        std::string raison, texte;
        ASSERT_TRUE(VerrouillerDossier(dossier, raison)) << raison;
        std::filesystem::remove(verrou);
        if (copie)
            std::ofstream(verrou) << "";
        {
            ProcessusAide second = Programme(dossier, repertoire / "execution2");
            const std::string ligne = second.Ligne();
            EXPECT_NE(ligne.find(DejaEnCours), std::string::npos) << ligne;
            EXPECT_EQ(second.Attendre(), 1);
        }
        EXPECT_EQ(VerifierVerrouDossier(texte), EtatVerrouDossier::Refait);
        EXPECT_NE(texte.find(verrou), std::string::npos) << texte;
        EXPECT_EQ(VerifierVerrouDossier(texte), EtatVerrouDossier::Tenu);
        EXPECT_TRUE(texte.empty()) << texte;
        // The file at its path is the one held now.
        const int fd = ::open(verrou.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::close(fd);
        EXPECT_EQ(Etat(verrou).st_mode & 07777, 0600u);
        LibererDossier();
    }

    std::string raison, texte;
    ASSERT_TRUE(VerrouillerDossier(dossier, raison)) << raison;
    std::filesystem::rename(repertoire / "programme", repertoire / "ancien");
    std::filesystem::create_directory(dossier);
    EXPECT_EQ(VerifierVerrouDossier(texte), EtatVerrouDossier::Perdu);
    EXPECT_NE(texte.find(dossier), std::string::npos) << texte;
}

// A folder whose disk has room but no place for a new file: the lock that
// cannot be made says so, not a system error's number.
TEST_F(VerrouDossierEssai, ALockThatCannotBeMadeForWantOfFileEntriesSaysSo)
{
    DisqueRempli disque(dossier, "size=4m,nr_inodes=16");
    if (!disque.Monte())
        GTEST_SKIP() << "needs the right to mount a tmpfs";
    ASSERT_EQ(disque.RemplirFichiers(), ENOSPC);
    std::string raison;
    EXPECT_FALSE(VerrouillerDossier(dossier, raison));
    EXPECT_NE(raison.find("plus de place pour de nouveaux fichiers"), std::string::npos) << raison;
    EXPECT_EQ(raison.find("erreur syst"), std::string::npos) << raison;
    EXPECT_EQ(raison.find("plein"), std::string::npos) << raison;
}

} // namespace
