/*
 * Checks the privileged addresses and the proxy list against real files in temporary directories.
 * The address tests go from loading to lookup, then to the bytes saved, including the import from
 * the working directory. The tables and the settings store are process-wide, so each loading test
 * fills them itself before looking anything up.
 */
#include "http/settings/KelHttpAdressesPrivilegiees.h"

#include "foundation/Fichiers.h"
#include "http/settings/KelHttpProxy.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

TEST(AdressesPrivilegiees, ExactWholeAddressesSortedAndSavedInTheProgramDirectory)
{
    RepertoireTemporaire repertoire;
    ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierAdressesPrivilegiees,
                                 "192.168.1.20\r\n10.0.0.1 \nABC\nabc\n192.168.100.200\n"));
    ChargerAdressesPrivilegiees(repertoire.Chemin());
    EXPECT_TRUE(AdresseEstPrivilegiee("192.168.1.20"));
    EXPECT_FALSE(AdresseEstPrivilegiee("192.168.1.2")) << "no prefix";
    EXPECT_FALSE(AdresseEstPrivilegiee("10.0.0.1")) << "the listed one has a trailing blank";
    EXPECT_FALSE(AdresseEstPrivilegiee("192.168.100.2001")) << "a longer address is not cut";
    // Five lines were read; case is ignored between entries.
    EXPECT_EQ(TableAdressesPrivilegiees().Adresses().size(), 4u) << "ABC and abc are one entry";

    EXPECT_TRUE(TableAdressesPrivilegiees().Ajouter("172.16.0.9"));
    EXPECT_TRUE(TableAdressesPrivilegiees().Supprimer("ABC"));
    ASSERT_TRUE(SauverAdressesPrivilegiees(repertoire.Chemin()));
    std::string contenu;
    ASSERT_TRUE(LireFichier(repertoire / NomFichierAdressesPrivilegiees, contenu));
    EXPECT_EQ(contenu, "10.0.0.1 \n172.16.0.9\n192.168.1.20\n192.168.100.200\n");
}

// A list that an older version kept in the working directory is taken once.
TEST(AdressesPrivilegiees, ImportedOnceFromTheWorkingDirectory)
{
    RepertoireTemporaire programme, travail;
    const auto ancien = std::filesystem::current_path();
    // The import looks for the bare file name, so the old list must lie in the current directory.
    std::filesystem::current_path(travail.Chemin());
    ASSERT_TRUE(EcrireFichierSur(travail / NomFichierAdressesPrivilegiees, "10.1.1.1\n"));
    ChargerAdressesPrivilegiees(programme.Chemin());
    std::filesystem::current_path(ancien);
    EXPECT_TRUE(AdresseEstPrivilegiee("10.1.1.1"));
    std::string contenu;
    // The load itself must have written this file; that is what keeps a later load from importing
    // again.
    ASSERT_TRUE(LireFichier(programme / NomFichierAdressesPrivilegiees, contenu));
    EXPECT_EQ(contenu, "10.1.1.1\n");
}

TEST(AdressesPrivilegiees, AddressCheck)
{
    // A leading zero is accepted, and "010" is read as decimal 10.
    for (const char *valide : {"10.0.0.1", "255.255.255.255", "0.0.0.0", "010.0.0.1"})
        EXPECT_TRUE(AdresseIPValide(valide)) << valide;
    for (const char *invalide : {"", "10.0.0", "10.0.0.1.5", "10..0.1", "10.0.0.256", "10.0.0.1.", "a.b.c.d",
                                 "1.2.3.4 ", "+1.2.3.4", "1.2.3.0004", "192.168.100.2001", "1.2.3.-4"})
        EXPECT_FALSE(AdresseIPValide(invalide)) << invalide;
}

TEST(ListeProxy, SuspectOnlyWhileTheSettingIsOn)
{
    RepertoireTemporaire repertoire;
    ASSERT_TRUE(EcrireFichierSur(repertoire / NomFichierListeProxy, "192.168.1.20\n"));
    // The store must be in place before the first lookup, which would otherwise create one on the
    // program directory. The temporary directory has no settings file, so the quarantine has its
    // default, true.
    DefinirParametresServeurHTTP(std::make_unique<TParametresServeurHTTP>(repertoire.Chemin()));
    ChargerListeProxy(repertoire.Chemin());
    EXPECT_TRUE(AdresseEstProxySuspect("192.168.1.20"));
    EXPECT_FALSE(AdresseEstProxySuspect("192.168.1.2"));
    // The address stays listed, so the setting alone changes the answer.
    ParametresServeurHTTP().EcrireBooleen("QuarantaineProxySuspect", false);
    EXPECT_FALSE(AdresseEstProxySuspect("192.168.1.20"));
    DefinirParametresServeurHTTP(nullptr);
    // The failed read must empty the table filled above; the final slash is needed because the
    // file name is simply appended.
    ChargerListeProxy(repertoire / "absent/");
    EXPECT_TRUE(TableProxy().Adresses().empty());
}

} // namespace
