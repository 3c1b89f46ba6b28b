/*
 * Checks form body and request path decoding against literal results. The body test decodes one
 * text into fields and looks them up by name; the path test runs a table of raw paths.
 */
#include "http/kit/ChampsFormulaire.h"

#include <gtest/gtest.h>

namespace {

TEST(ChampsFormulaire, FieldsOfAPostedBody)
{
    const auto champs = DecoderChampsFormulaire("page=releve%5E%253&Donnees=a+b%E9&vide=&seul&&page=second&x=%zz%4");
    // The empty piece between the two & gives no field, while both page fields are counted.
    ASSERT_EQ(champs.size(), 6u);
    // The first page wins, and decoding runs once: %253 gives %3.
    EXPECT_EQ(ValeurChamp(champs, "page"), "releve^%3");
    EXPECT_EQ(ValeurChamp(champs, "donnees"), "a b\xe9") << "names in any case, + is a blank, %E9 one byte";
    bool present = false;
    EXPECT_EQ(ValeurChamp(champs, "vide", &present), "");
    EXPECT_TRUE(present);
    EXPECT_EQ(ValeurChamp(champs, "seul", &present), "");
    EXPECT_TRUE(present);
    EXPECT_EQ(ValeurChamp(champs, "absent", &present), "");
    EXPECT_FALSE(present);
    EXPECT_EQ(ValeurChamp(champs, "x"), "%zz%4") << "a % without two digits stays";
    EXPECT_EQ(ValeurChamp(DecoderChampsFormulaire("a=%00b"), "a"), std::string("\0b", 2));
    EXPECT_TRUE(DecoderChampsFormulaire("").empty());
}

TEST(ChampsFormulaire, RequestPaths)
{
    // A zero byte, raw or escaped, comes out as %00.
    const struct {
        std::string_view Chemin;
        const char *Decode;
    } cas[] = {
        {"/robots.txt", "/robots.txt"},
        {"/a%2Fb%2e%2E/c", "/a/b../c"},
        {"/a%5cb", "/a\\b"},
        {"/caf%E9", "/caf\xe9"},
        {"/robots.txt%00.js", "/robots.txt%00.js"},
        {std::string_view("/a\0b", 4), "/a%00b"},
        {"/a%4", "/a%4"},
        {"/a%zz", "/a%zz"},
        {"/a+b", "/a+b"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(DecoderChemin(c.Chemin), c.Decode) << c.Chemin;
}

} // namespace
