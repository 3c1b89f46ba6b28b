/*
 * Checks the digest's upper-case form on known values, and that a missing path and a folder both
 * give an empty string.
 */
#include "http/CryptageInternet.h"

#include "foundation/Fichiers.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

namespace {

TEST(CryptageInternet, Md5OfAFileInCapitals)
{
    RepertoireTemporaire repertoire;
    ASSERT_TRUE(EcrireFichierSur(repertoire / "abc", "abc"));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "vide", ""));
    EXPECT_EQ(CalculerMD5Fichier(repertoire / "abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(CalculerMD5Fichier(repertoire / "vide"), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(CalculerMD5Fichier(repertoire / "absent"), "");
    // On Linux a folder can be opened for reading; it is the read that fails.
    EXPECT_EQ(CalculerMD5Fichier(repertoire.Chemin()), ""); // a folder
}

} // namespace
