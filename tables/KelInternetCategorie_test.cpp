/*
 * Checks the category table and the exchange of its pictures with a simulated main server. Blocks
 * and replies are built byte by byte, then given to the table, the picture reader or the fake
 * link. The cases cover the round trip of a block, the refusal of duplicate names and keys,
 * replies with wrong lengths, and the reload hook both set and unset.
 */
#include "tables/KelInternetCategorie.h"

#include "tables/AideTestsReferences.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;
using aide_tables::GardeLiaison;
using aide_tables::LiaisonFactice;

namespace {

// Categories (108 bytes): identifier 0, name string[50] at 4, key
// string[50] at 55, with-answer flag 106, published flag 107.
std::string Categorie(uint32_t identifiant, std::string_view nom, std::string_view cle, uint8_t avecReponse,
                      uint8_t publiee)
{
    // Each text takes a length byte and 50 characters: the name fills offsets 4 to 54, the key 55
    // to 105, and the two flags follow.
    EcrivainOctets d(108);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 50);
    d.ChaineCourteA(55, cle, 50);
    d.U8A(106, avecReponse);
    d.U8A(107, publiee);
    return d.Prendre();
}

// An entry of the pictures reply: identifier, length (i64), bytes.
std::string Entree(uint32_t identifiant, int64_t longueur, std::string_view image)
{
    // The length is given apart from the bytes, so that an entry can announce more or less than it
    // holds.
    EcrivainOctets d;
    d.U32(identifiant);
    d.I64(longueur);
    d.Octets(image);
    return d.Prendre();
}

TEST(InternetCategorieOctetsTest, TheBlockReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // Names and keys of 50 characters fill their fields, so an overlap of the two or a cut last
    // character would be seen.
    VerifierBlocRelu(FichierInternetCategorie,
                     BlocDeTable(FichierInternetCategorie,
                                 {Categorie(3, std::string(50, 'n'), std::string(50, 'k'), 1, 0),
                                  Categorie(4, "Sorties", "SORTIES", 0, 1)}),
                     [] {
                         ASSERT_TRUE(TableInternetCategorie::ChercherParIdentifiant(3));
                         const EnregistrementInternetCategorie &c = TableInternetCategorie::Courant();
                         EXPECT_EQ(LireChaineCourte(c.Nom, 50), std::string(50, 'n'));
                         EXPECT_EQ(LireChaineCourte(c.Cle, 50), std::string(50, 'k'));
                         EXPECT_EQ(c.AvecReponse, 1);
                         EXPECT_EQ(c.Publiee, 0);
                     });
}

TEST(InternetCategoriesTest, NamesAndKeysAreUniqueAndAPublishedCategoryIsALiveOne)
{
    BaseReferences base;
    // The second record is refused for its name and the third for its key, each equal to one of
    // the first when case is ignored. The fourth is accepted, which makes two records, with the
    // unpublished "Cantine" as record 2.
    Creer(FichierInternetCategorie, 1, Categorie(1, "Sorties", "SORTIES", 0, 1));
    Creer(FichierInternetCategorie, 2, Categorie(2, "SORTIES", "AUTRE", 0, 1));
    Creer(FichierInternetCategorie, 3, Categorie(3, "Voyages", "sorties", 0, 1));
    Creer(FichierInternetCategorie, 4, Categorie(4, "Cantine", "CANTINE", 0, 0));
    EXPECT_EQ(NombreInternetCategories(), 2u);
    EXPECT_TRUE(InternetCategoriePubliee(1));
    EXPECT_FALSE(InternetCategoriePubliee(2)) << "not published";
    ASSERT_TRUE(TableInternetCategorie::AllerA(2));
    EXPECT_FALSE(InternetCategoriePubliee(5)) << "not a live record";
    EXPECT_EQ(TableInternetCategorie::Numero(), 2u) << "the current category is kept";
    // This code asks for a picture and is not the notice of a change, so it is left unhandled.
    EXPECT_FALSE(TraiterRequeteInternetCategorie(CM_LIRE_IMAGE_INTERNETCATEGORIE));
}

// The main server's reply, read back: entries of length 0 are no picture;
// a length that is negative or runs past the bytes ends the reading, the
// pictures before it kept.
TEST(InternetCategoriesTest, PictureLengthsAreCheckedAgainstTheBytesPresent)
{
    BaseReferences base;
    // Three categories make the reader expect three entries in each of the replies below.
    Charger(FichierInternetCategorie,
            {Categorie(1, "A", "A", 0, 1), Categorie(2, "B", "B", 0, 1), Categorie(3, "C", "C", 0, 1)});
    // An entry's head takes 12 bytes, so a reply of 4 bytes is already cut short. The zero bytes
    // in those heads need a string built with an explicit size, since a plain literal would end at
    // the first one.
    struct Cas {
        const char *Quoi;
        std::string Reponse;
        size_t Images;
        bool Complet;
    } cas[] = {
        {"three entries, one without picture", Entree(1, 3, "abc") + Entree(2, 0, "") + Entree(3, 2, "de"), 2, true},
        {"a length past the end", Entree(1, 3, "abc") + Entree(2, 1000, "xyz"), 1, false},
        {"a negative length", Entree(1, -1, "abc"), 0, false},
        {"a length that overflows", Entree(1, INT64_MAX, "abc"), 0, false},
        {"an entry head cut short", Entree(1, 1, "a") + std::string("\x02\0\0\0", 4), 1, false},
        {"a reply of an identifier only", std::string("\x07\0\0\0", 4), 0, false},
        {"entries beyond the categories are not read", Entree(1, 1, "a") + Entree(2, 1, "b") + Entree(3, 1, "c") + Entree(4, 1, "d"), 3, true},
    };
    for (const Cas &c : cas) {
        TFluxMemoire flux(c.Reponse);
        // The stream is left at its end, so a reader that did not rewind would find no entry at
        // all.
        flux.Positionner(static_cast<int64_t>(c.Reponse.size()));
        const ImagesInternetCategorie images = LireImagesInternetCategorie(flux);
        EXPECT_EQ(images.Images.size(), c.Images) << c.Quoi;
        EXPECT_EQ(images.Complet, c.Complet) << c.Quoi;
    }
    TFluxMemoire flux(Entree(1, 3, "abc") + Entree(2, 0, "") + Entree(3, 2, "de"));
    const ImagesInternetCategorie images = LireImagesInternetCategorie(flux);
    ASSERT_EQ(images.Images.size(), 2u);
    EXPECT_EQ(images.Images[0].Identifiant, 1u);
    EXPECT_EQ(images.Images[0].Image, "abc");
    // The second picture bears identifier 3: entry 2 has no picture and is dropped, but its head
    // is still consumed, which keeps the reader aligned.
    EXPECT_EQ(images.Images[1].Identifiant, 3u);
    EXPECT_EQ(images.Images[1].Image, "de");
}

TEST(InternetCategoriesTest, ThePicturesAreAskedForOnceAndAChangedPictureReloadsThem)
{
    BaseReferences base;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    const std::string reponse = Entree(1, 3, "abc");
    // The first byte is the status and the rest is the data; only the data is expected in the
    // stream afterwards.
    liaison.Serveur = [&](CodeCommande) { aide_tables::Repondre("\x01" + reponse); };
    TFluxMemoire flux;
    EXPECT_EQ(LireToutesImagesInternetCategorie(flux), 1);
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_LIRE_TOUTES_IMAGES_INTERNETCATEGORIE);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 0u);
    EXPECT_TRUE(liaison.Envoyees[0].Arguments.empty());
    EXPECT_EQ(flux.Octets(), reponse);

    // The size is explicit because a literal holding only a zero byte would convert to an empty
    // string, with no status in it.
    liaison.Serveur = [](CodeCommande) { aide_tables::Repondre(std::string(1, '\0')); };
    EXPECT_EQ(LireToutesImagesInternetCategorie(flux), 0);

    int rechargements = 0;
    // A recording fake of the main window's reload, then none.
    GardeCrochets gardeCrochets(CrochetsInternetCategorie);
    // The counter must reach 1 and stay there: the other code does not call the hook, and the last
    // request comes after the hooks are emptied.
    CrochetsInternetCategorie.RechargerImages = [&] { ++rechargements; };
    EXPECT_TRUE(TraiterRequeteInternetCategorie(CM_IMAGE_INTERNETCATEGORIE_MODIFIEE));
    EXPECT_FALSE(TraiterRequeteInternetCategorie(CM_CREER_INTERNETCATEGORIE));
    CrochetsInternetCategorie = {};
    EXPECT_EQ(rechargements, 1);
    EXPECT_TRUE(TraiterRequeteInternetCategorie(CM_IMAGE_INTERNETCATEGORIE_MODIFIEE)) << "unset: nothing to reload";
}

} // namespace
