// The folder of category pictures that demo-base writes and
// main-server-sim reads.
#include "tools/ImagesCategoriesSimulees.h"

#include "foundation/Fichiers.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

namespace {

TEST(ImagesCategoriesSimulees, WhatIsWrittenReadsBackAndAStrayFileIsRefused)
{
    RepertoireTemporaire dossier;
    const std::string images = dossier / "images";
    const std::map<uint32_t, std::string> ecrites = {
        {1, std::string("\xFF\xD8 un \xFF\xD9", 8)},
        {40, ""},
        {UINT32_MAX, std::string(3000, '\0')},
    };
    ASSERT_TRUE(EcrireImagesCategories(images, ecrites));
    std::map<uint32_t, std::string> lues;
    std::string erreur;
    ASSERT_TRUE(LireImagesCategories(images, lues, &erreur)) << erreur;
    EXPECT_EQ(lues, ecrites);

    // A file not named after a category is refused, and nothing read is kept.
    for (const char *nom : {"01.jpg", "1.jpeg", "x.jpg", ".jpg", "4294967296.jpg", "0.jpg", "2.jpg.tmp"}) {
        SCOPED_TRACE(nom);
        ASSERT_TRUE(EcrireFichierSur(images + "/" + nom, "x"));
        std::map<uint32_t, std::string> gardees = {{7, "sept"}};
        EXPECT_FALSE(LireImagesCategories(images, gardees, &erreur));
        EXPECT_NE(erreur.find(nom), std::string::npos) << erreur;
        EXPECT_EQ(gardees, (std::map<uint32_t, std::string>{{7, "sept"}}));
        std::filesystem::remove(images + "/" + nom);
    }

    // More than one reply holds.
    ASSERT_TRUE(EcrireFichierSur(images + "/2.jpg", std::string(TailleMaximaleImagesCategories, 'x')));
    EXPECT_FALSE(LireImagesCategories(images, lues, &erreur));
    EXPECT_FALSE(LireImagesCategories(dossier / "absent", lues, &erreur));
    EXPECT_EQ(lues, ecrites);
}

} // namespace
