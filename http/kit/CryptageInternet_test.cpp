/*
 * Checks the digests, hexadecimal, block and record functions, first on known values and round
 * trips, then on damaged records. Most tests compare in memory; the file digest test and the
 * browser script test work in a temporary folder. The latter writes records to a file, has node
 * run the scripts on them, and reads back the records they produce, so both directions are
 * covered. It needs node on the machine and fails without it.
 */
#include "http/kit/CryptageInternet.h"

#include "foundation/Collation.h"
#include "foundation/Fichiers.h"
#include "testing/RepertoireTemporaire.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

namespace {

TEST(CryptageInternet, Md5OfAFileInCapitals)
{
    RepertoireTemporaire repertoire;
    ASSERT_TRUE(EcrireFichierSur(repertoire / "abc", "abc"));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "vide", ""));
    EXPECT_EQ(CalculerMD5Fichier(repertoire / "abc"), "900150983CD24FB0D6963F7D28E17F72");
    // An empty file is not a failure: it has the digest of zero bytes, whereas a missing file
    // gives an empty text.
    EXPECT_EQ(CalculerMD5Fichier(repertoire / "vide"), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(CalculerMD5Fichier(repertoire / "absent"), "");
    EXPECT_EQ(CalculerMD5Fichier(repertoire.Chemin()), ""); // a folder
    EXPECT_EQ(MD5Texte("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5TexteMajuscules("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(CryptageInternet, Hexadecimal)
{
    EXPECT_EQ(OctetVersHexa(0xAB), "AB");
    // The length is given explicitly because a plain literal would end at its zero byte.
    EXPECT_EQ(TexteVersHexa(std::string("\x00\xff", 2)), "00FF");
    std::string texte;
    EXPECT_TRUE(HexaVersTexte("41a", texte)); // the odd character is ignored
    EXPECT_EQ(texte, "A");
    EXPECT_TRUE(HexaVersTexte("4a4B", texte));
    EXPECT_EQ(texte, "JK");
    EXPECT_FALSE(HexaVersTexte("4G", texte));
    // The text held JK from the call before, so this shows that a failure empties it.
    EXPECT_EQ(texte, "");
    uint64_t valeur = 0;
    EXPECT_TRUE(HexaVersEntier("1f", valeur));
    EXPECT_EQ(valeur, 31u);
    EXPECT_FALSE(HexaVersEntier("", valeur));
    EXPECT_FALSE(HexaVersEntier("12x", valeur));
}

TEST(CryptageInternet, SingleBlocks)
{
    const std::string bloc = "0123456789ABCDEF";
    const std::string chiffre = ChiffrerBloc("cle", bloc);
    ASSERT_EQ(chiffre.size(), 16u);
    EXPECT_NE(chiffre, bloc);
    EXPECT_EQ(DechiffrerBloc("cle", chiffre), bloc);
    EXPECT_EQ(DechiffrerBlocHexa("cle", ChiffrerBlocHexa("cle", bloc)), TexteVersHexa(bloc));
    EXPECT_EQ(ChiffrerBloc("cle", "trop court"), "");
}

TEST(CryptageInternet, FormatALayoutAndRoundTrips)
{
    const std::string a = ChiffrerTexte("abc", "cle");
    // 74 is the header of 42 characters plus one block of 32.
    ASSERT_EQ(a.size(), 74u);
    EXPECT_EQ(a.substr(0, 32), MD5TexteMajuscules("abccle"));
    EXPECT_EQ(a.substr(32, 10), "0000000003");
    // The three letters are followed by thirteen fillers, and the result matches a single block
    // ciphered on its own.
    EXPECT_EQ(a.substr(42), ChiffrerBlocHexa("cle", "abc0000000000000"));
    EXPECT_EQ(DechiffrerTexte(a, "cle"), "abc");
    EXPECT_EQ(DechiffrerTexte(MinusculesLatin1(a), "cle"), "abc") << "small letters are read";
    EXPECT_EQ(DechiffrerTexte(a, "autre"), "");

    // Sixteen characters fit one block with no filler; the seventeenth opens a second.
    EXPECT_EQ(ChiffrerTexte(std::string(16, 'x'), "k").size(), 42u + 32u);
    EXPECT_EQ(ChiffrerTexte(std::string(17, 'x'), "k").size(), 42u + 64u);
    // These texts end in the filler character, hold a zero byte and bytes above 0x7F, or run one
    // byte past two blocks.
    for (const std::string &texte : {std::string("fini par 000"), std::string("\x00\xe9\xff", 3), std::string(33, 'z')})
        EXPECT_EQ(DechiffrerTexte(ChiffrerTexte(texte, "k\xe9"), "k\xe9"), texte);
    const std::string vide = ChiffrerTexte("", "k");
    // The reader refuses a header without blocks, and the empty text it then returns equals the
    // original.
    EXPECT_EQ(vide.size(), 42u);
    EXPECT_EQ(DechiffrerTexte(vide, "k"), "");
}

// The readers refuse what does not hold together, without reading past it.
TEST(CryptageInternet, FormatsAAndBRefuseMalformedTexts)
{
    const std::string a = ChiffrerTexte("abc", "cle");
    const std::string b = SignerTexte("abc", "cle");
    EXPECT_EQ(b.substr(42), TexteVersHexa("abc0000000000000"));
    EXPECT_EQ(VerifierTexteSigne(b, "cle"), "abc");
    EXPECT_EQ(VerifierTexteSigne(MinusculesLatin1(b), "cle"), "abc");
    EXPECT_EQ(VerifierTexteSigne(b, "autre"), "");

    // Builds an alteration that overwrites the ten characters of the length field, which start at
    // offset 32.
    auto longueur = [](const char *champ) { return [champ](std::string t) { return t.replace(32, 10, champ); }; };
    const struct {
        const char *Cas;
        std::function<std::string(std::string)> Alterer;
    } cas[] = {
        {"length beyond the blocks", longueur("0000000017")},
        {"huge length", longueur("9999999999")},
        {"length not a number", longueur("00000000x3")},
        {"zero length", longueur("0000000000")},
        {"no block", [](std::string t) { return t.substr(0, 42); }},
        {"half a block", [](std::string t) { return t.substr(0, 58); }},
        {"a character that is not hexadecimal", [](std::string t) { return t.replace(50, 1, "G"); }},
    };
    // Each alteration is applied to a ciphered and a signed record. One block holds 16 bytes, so a
    // length of 17 is already too much; cutting at 58 leaves 16 of the 32 characters of a block.
    for (const auto &c : cas) {
        EXPECT_EQ(DechiffrerTexte(c.Alterer(a), "cle"), "") << c.Cas;
        EXPECT_EQ(VerifierTexteSigne(c.Alterer(b), "cle"), "") << c.Cas;
    }
    // Here the bad characters are the first pair of the blocks.
    EXPECT_EQ(VerifierTexteSigne(b.substr(0, 44) + "zz" + b.substr(46), "cle"), "");
}

TEST(CryptageInternet, FormatC)
{
    const std::string c = ChiffrerTexteBase64("abc", "cle");
    EXPECT_EQ(c.substr(0, 32), MD5Texte("abc"));
    EXPECT_EQ(c.substr(32, 10), "0000000003");
    EXPECT_EQ(DechiffrerTexteBase64(c, "cle"), "abc");
    EXPECT_EQ(DechiffrerTexteBase64(c, "autre"), "");
    std::string majuscules = c;
    // Only the digest is raised; the Base64 part is left alone because its letters are
    // case-sensitive.
    for (size_t i = 0; i < 32; ++i)
        majuscules[i] = MajusculeLatin1(majuscules[i]);
    EXPECT_EQ(DechiffrerTexteBase64(majuscules, "cle"), "") << "the check is compared exactly";
    // Seventeen bytes take two blocks, 32 bytes in all, whose Base64 form ends in padding.
    const std::string long17 = ChiffrerTexteBase64(std::string(17, 'y'), "cle");
    EXPECT_EQ(DechiffrerTexteBase64(long17, "cle"), std::string(17, 'y'));
    // A length the blocks do not hold, a broken Base64.
    EXPECT_EQ(DechiffrerTexteBase64(c.substr(0, 32) + "0000000020" + c.substr(42), "cle"), "");
    // The @ replaces the first character of the blocks and is not in the Base64 alphabet.
    EXPECT_EQ(DechiffrerTexteBase64(c.substr(0, 42) + "@" + c.substr(43), "cle"), "");
    EXPECT_EQ(DechiffrerTexteBase64(c.substr(0, 42), "cle"), "");
}

std::string Hexa(const std::string &texte) { return TexteVersHexa(texte); }

std::string TousLesOctets()
{
    std::string texte;
    // Starts at 1, which leaves the zero byte out, and counts in an int because an 8-bit counter
    // would never reach 256.
    for (int c = 1; c < 256; ++c)
        texte += static_cast<char>(c);
    return texte;
}

// The delivered browser scripts read what the server writes and the server
// reads what they write, on the same vectors.
TEST(CryptageInternet, BrowserScriptsSpeakTheSameFormats)
{
    RepertoireTemporaire repertoire;
    const std::vector<std::pair<std::string, std::string>> vecteurs = {
        {"a", "k"},
        {"abc", "cle"},
        {std::string(16, '0'), "1234567890123456"},
        {"caf\xe9 cr\xe8me \xff\x01 ^%", "cl\xe9 \xe0 accents"},
        {std::string("z\x00z", 3), "k"},
        {std::string(100, 'q'), "x"},
        // Every byte but zero in the key: the login answer's capitals
        // (below) are the server's for each of them.
        {"abc", TousLesOctets()},
    };
    std::string lignes;
    // One line per vector, with fields separated by blanks. Text and key travel in hexadecimal so
    // that blanks, line breaks and zero bytes in them cannot break up the line.
    for (const auto &[texte, cle] : vecteurs)
        lignes += Hexa(texte) + " " + Hexa(cle) + " " + ChiffrerTexte(texte, cle) + " " + SignerTexte(texte, cle) +
                  " " + MD5Texte(texte) + "\n";
    ASSERT_TRUE(EcrireFichierSur(repertoire / "vecteurs", lignes));
    // The script receives the folder of browser scripts, the vectors and the path for its answers;
    // whatever it prints, errors included, goes to sortie.
    const std::string commande = std::string("node '") + VARENTO_RACINE + "/http/kit/CryptageInternet_test.js' '" +
                                 VARENTO_RACINE + "/wwwroot/divers/javascript' '" + repertoire / "vecteurs" + "' '" +
                                 repertoire / "reponses" + "' > '" + repertoire / "sortie" + "' 2>&1";
    const int code = std::system(commande.c_str());
    std::string sortie;
    // Read before the exit code is checked, so that the failure message can show what node
    // printed.
    LireFichier(repertoire / "sortie", sortie);
    ASSERT_EQ(code, 0) << "node failed (is nodejs installed?):\n" << sortie;

    std::string reponses;
    ASSERT_TRUE(LireFichier(repertoire / "reponses", reponses));
    std::istringstream flux(reponses);
    size_t n = 0;
    // Each answer has five fields: text, key, format A record, format B record and login record.
    for (std::string texteH, cleH, a, b, login; flux >> texteH >> cleH >> a >> b >> login; ++n) {
        std::string texte, cle;
        ASSERT_TRUE(HexaVersTexte(texteH, texte));
        ASSERT_TRUE(HexaVersTexte(cleH, cle));
        EXPECT_EQ(DechiffrerTexte(a, cle), texte) << texteH;
        EXPECT_EQ(VerifierTexteSigne(b, cle), texte) << texteH;
        // The first 42 characters are the digest and the length, which have to be identical on
        // both sides.
        EXPECT_EQ(a.substr(0, 42), ChiffrerTexte(texte, cle).substr(0, 42));
        // The login record opens with the key plus a fixed ending, all raised to Latin-1 capitals,
        // so the script's capitals must agree with the server's byte for byte.
        EXPECT_EQ(DechiffrerTexte(login, MajusculesLatin1(cle + "m\xf4t de passe")), texte) << texteH;
    }
    // The loop simply stops at a missing or incomplete answer; the count turns that into a
    // failure.
    EXPECT_EQ(n, vecteurs.size());
}

TEST(CryptageInternet, ConstantTimeEquality)
{
    const struct {
        std::string_view A, B;
        bool Egaux;
    } cas[] = {
        {"", "", true},       {"abc", "abc", true},   {"abc", "abd", false},
        {"abc", "ab", false}, {"", "a", false},       {std::string_view("a\0b", 3), std::string_view("a\0c", 3), false},
    };
    // The last pair differs only after a zero byte, so a comparison that stopped there would call
    // them equal.
    for (const auto &c : cas)
        EXPECT_EQ(TextesEgauxTempsConstant(c.A, c.B), c.Egaux) << c.A << " / " << c.B;
}

} // namespace
