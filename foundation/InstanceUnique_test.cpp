#include "foundation/InstanceUnique.h"

#include "foundation/Messages.h"
#include "foundation/aide/ProcessusAide.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace {

// Sets or removes an environment variable for the life of the guard.
class GardeVariable {
public:
    GardeVariable(const char *nom, const char *valeur) : nom_(nom)
    {
        if (const char *ancienne = std::getenv(nom))
            ancienne_ = ancienne;
        if (valeur != nullptr)
            setenv(nom, valeur, 1);
        else
            unsetenv(nom);
    }
    ~GardeVariable()
    {
        if (ancienne_)
            setenv(nom_, ancienne_->c_str(), 1);
        else
            unsetenv(nom_);
    }

private:
    const char *nom_;
    std::optional<std::string> ancienne_;
};

const std::string Refus = std::string("refuse application d\xE9j\xE0 en cours");

// Without a display the marker is a lock file: a second instance is
// refused while the first lives, and neither a normal end nor a kill -9
// leaves the program locked out.
TEST(InstanceUniqueSansAffichage, FichierVerrou)
{
    RepertoireTemporaire repertoire;
    const std::string dossier = repertoire.Chemin().substr(0, repertoire.Chemin().size() - 1);
    GardeVariable affichage("DISPLAY", nullptr);
    GardeVariable runtime("XDG_RUNTIME_DIR", dossier.c_str());
    const std::vector<std::string> env = {"DISPLAY", "XDG_RUNTIME_DIR=" + dossier};
    std::vector<std::string> messages;
    PuitsMessages ancien = DefinirPuitsMessages([&messages](const DemandeMessage &d) {
        messages.push_back(d.Texte);
        return ResultatValider;
    });
    const std::string titre = "VARENTO test/" + std::to_string(getpid());

    ProcessusAide premier(titre, env);
    ASSERT_TRUE(premier.Lance());
    ASSERT_EQ(premier.Ligne(), "accepte");
    EXPECT_TRUE(VerifierInstanceUnique(titre));
    EXPECT_EQ(messages, std::vector<std::string>{"application d\xE9j\xE0 en cours"});
    {
        ProcessusAide second(titre, env);
        EXPECT_EQ(second.Ligne(), Refus);
        EXPECT_EQ(second.Attendre(), 1);
    }

    // A killed holder leaves no lock behind.
    premier.Tuer();
    premier.Attendre();
    EXPECT_FALSE(VerifierInstanceUnique(titre));
    EXPECT_FALSE(VerifierInstanceUnique(titre)) << "a second call of the holder answers False";
    {
        ProcessusAide autre(titre, env);
        EXPECT_EQ(autre.Ligne(), Refus);
    }
    LibererInstanceUnique();

    // After a normal end a new instance starts.
    {
        ProcessusAide normal(titre, env);
        EXPECT_EQ(normal.Ligne(), "accepte");
        normal.Terminer();
        EXPECT_EQ(normal.Attendre(), 0);
    }
    ProcessusAide suivant(titre, env);
    EXPECT_EQ(suivant.Ligne(), "accepte");

    // The file is named after the title, private to the user.
    struct stat etat {};
    ASSERT_EQ(stat((repertoire / ("VARENTO_test_" + std::to_string(getpid()) + ".instance")).c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 0777, 0600u);
    DefinirPuitsMessages(ancien);
}

// A symbolic link planted where the lock file goes is not followed: its
// target is left alone and the program starts.
TEST(InstanceUniqueSansAffichage, LienNonSuivi)
{
    RepertoireTemporaire repertoire;
    const std::string dossier = repertoire.Chemin().substr(0, repertoire.Chemin().size() - 1);
    GardeVariable affichage("DISPLAY", nullptr);
    GardeVariable runtime("XDG_RUNTIME_DIR", dossier.c_str());
    const std::string cible = repertoire / "cible";
    std::ofstream(cible) << "contenu";
    std::filesystem::create_symlink(cible, repertoire / "Lien.instance");
    EXPECT_FALSE(VerifierInstanceUnique("Lien"));
    LibererInstanceUnique();
    std::ifstream lu(cible);
    std::string contenu;
    lu >> contenu;
    EXPECT_EQ(contenu, "contenu");
    EXPECT_TRUE(std::filesystem::is_symlink(repertoire / "Lien.instance"));
}

} // namespace
