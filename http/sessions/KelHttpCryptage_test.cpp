// Page data with the session key; pages without a session.
#include "http/sessions/KelHttpCryptage.h"

#include "foundation/Aleatoire.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/kit/CryptageInternet.h"
#include "http/kit/EncodeursPage.h"
#include "http/kit/KelHttpChaine.h"
#include "link/AideTestsTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

namespace {

using namespace aide_sessions;

// Each test gets its own demo base and a freshly opened parent session in s, whose number and key
// it uses.
struct DonneesSession : ::testing::Test {
    aide_tables::JournalEnregistre journal;
    BaseDemoSessions base{6};
    SessionOuverte s;

    // A fatal failure here keeps the test body from running without a session key.
    void SetUp() override
    {
        ASSERT_EQ(base.Connecter(EspaceWebParents, "LNGUYEN", "linh2025", Client(), s), IdentificationAcceptee);
        ASSERT_FALSE(s.CleSession.empty());
    }
};

TEST_F(DonneesSession, BothModesReadBackAndNeedTheSessionKey)
{
    const std::string texte = "Th\xE9o^%4A^%";
    for (uint8_t mode : {ModeDonneeChiffree, ModeDonneeSignee}) {
        for (bool entrelace : {false, true}) {
            const std::string scelle = ChiffrerDonneeSession(texte, s.Numero, entrelace, mode);
            // Past the header, each block of 16 bytes is 32 hexadecimal digits, whatever the mode.
            ASSERT_EQ((scelle.size() - LongueurEnteteTexteChiffre) % 32, 0u);
            const std::string lu = DechiffrerDonneeSession(scelle, s.Numero, entrelace, mode);
            // Only the start is compared, because random filling brings the 10 characters to 16.
            EXPECT_EQ(lu.substr(0, texte.size()), texte) << int(mode) << entrelace;
            EXPECT_EQ(lu.size() % TailleBlocAes, 0u) << "the filling stays";
            // The next number must not open the text, whether or not it belongs to a session.
            EXPECT_EQ(DechiffrerDonneeSession(scelle, s.Numero + 1, entrelace, mode), "");
        }
    }
    // Signing leaves the text legible: from index 42, after the header, the 10 characters appear
    // as 20 hexadecimal digits.
    EXPECT_EQ(CrypterPourSession(texte, s.Numero).substr(42, 2 * texte.size()), TexteVersHexa(texte));
    // Another mode: the filled text itself.
    EXPECT_EQ(ChiffrerDonneeSession("abc", s.Numero, false, 3).size(), 16u);
    // The wrong lengths.
    EXPECT_EQ(DechiffrerDonneeSession(std::string(42, 'A'), s.Numero, false, ModeDonneeSignee), "");
    // 42 characters are a header without a block and 43 leave a single digit over, so both stop at
    // the shape test.
    EXPECT_EQ(DechiffrerDonneeSession(std::string(43, 'A'), s.Numero, false, ModeDonneeSignee), "");

    // Logged out, the session has no key: a text signed with the empty key
    // (anyone can make one) is not read.
    const std::string forge = SignerTexte("1^%0^%", "");
    // s keeps its number after the logout, so the calls below name a session that no longer has a
    // key. Reading and writing must both give an empty text.
    DeconnecterSession(s.Numero);
    EXPECT_EQ(DechiffrerDonneeSession(forge, s.Numero, false, ModeDonneeSignee), "");
    EXPECT_EQ(DechiffrerDonneeSession(ChiffrerTexte("1^%0^%", ""), s.Numero, false, ModeDonneeChiffree), "");
    EXPECT_EQ(DechiffrerDonneeSession(forge, 0, false, ModeDonneeSignee), "");
    EXPECT_EQ(ChiffrerDonneeSession(texte, s.Numero, false, ModeDonneeSignee), "");
}

TEST_F(DonneesSession, PageKeysCarryThePageNumber)
{
    EXPECT_EQ(CleSessionPourPage(0), "0");
    const std::string cle = CleSessionPourPage(s.Numero);
    EXPECT_EQ(NumeroPageDechiffre(s.Numero, cle), NumeroPageSession(s.Numero));
    // The "0" of a missing key fails the shape test and reads as page number 0.
    EXPECT_EQ(NumeroPageDechiffre(s.Numero, "0"), 0u);
    const std::string numero =
        ChiffrerDonneeSession(std::to_string(s.Numero) + "^%77^%", s.Numero, true, ModeDonneeChiffree);
    EXPECT_EQ(NumeroDepuisCleSession(s.Numero, numero), 77u);
    // The text is sealed with the right key, so the refusal comes from its first item alone; the
    // open session must not be number 5 for this to hold.
    const std::string autre = ChiffrerDonneeSession("5^%77^%", s.Numero, true, ModeDonneeChiffree);
    EXPECT_EQ(NumeroDepuisCleSession(s.Numero, autre), 0u) << "names another session";
    EXPECT_EQ(NumeroDepuisCleSession(0, numero), 0u);
    EXPECT_EQ(NumeroDepuisCleSession(s.Numero, ""), 0u);
}

TEST_F(DonneesSession, NominativeValues)
{
    // Quotes, a tag and a backslash: characters that matter in html or in a script literal.
    const std::string nom = "O'Neil \"<script>alert(1)</script>\\";
    // With a session: a call of the page function with the signed value.
    const std::string corps = DonneeNominativeHtml(nom, s.Numero).Texte();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(corps, m, std::regex("<SCRIPT>afficherdonneesnominatives\\(\"([0-9A-F]+)\"\\);</SCRIPT>")))
        << corps;
    // The separator ends the name, and starts_with ignores the random filling behind it.
    EXPECT_TRUE(VerifierTexteSigne(m[1].str(), s.CleSession).starts_with(nom + "^%"));
    const std::string js = DonneeNominativeJavascript(nom, s.Numero).Texte();
    EXPECT_TRUE(std::regex_match(js, std::regex("afficherdonneesnominativesjavascript\\(\"[0-9A-F]+\"\\)"))) << js;
    EXPECT_EQ(DonneeNominativeHtml("", s.Numero).Texte(), "\"\"");
    EXPECT_EQ(DonneeNominativeJavascript("", 0).Texte(), "\"\"");
    // Without a session: escaped for where it lands, never raw.
    EXPECT_EQ(DonneeNominativeHtml(nom, 0).Texte(), html(nom));
    const std::string litteral = DonneeNominativeJavascript(nom, 0).Texte();
    EXPECT_EQ(litteral, "\"" + jsString(nom) + "\"");
    EXPECT_EQ(litteral.substr(1, litteral.size() - 2).find_first_of("\"'<"), std::string::npos);
    // The 22 characters are the line break (2), the function name (17), the space and parenthesis
    // (2) and the opening quote (1).
    EXPECT_EQ(ScriptTableauDonnee("a", s.Numero).Texte().substr(0, 22), "\r\nGetTableauDonnee1 (\"");
}

TEST(KelHttpCryptage, FillingInterleavingAndKeys)
{
    EXPECT_EQ(CompleterBloc(std::string(16, 'x')), std::string(16, 'x'));
    const std::string complete = CompleterBloc(std::string(17, 'x'));
    EXPECT_TRUE(std::regex_match(complete, std::regex("x{17}[A-Za-z0-9]{15}"))) << complete;
    const std::string entrelace = EntrelacerAleatoire("abc");
    EXPECT_EQ(entrelace.size(), 6u);
    EXPECT_EQ(RetirerEntrelacement(entrelace), "abc");
    EXPECT_EQ(RetirerEntrelacement("abcde"), "ac");
    EXPECT_EQ(TexteAleatoire(20).size(), 20u);

    // The random characters come from the random source in force.
    const SourceAleatoire ancienne = DefinirSourceAleatoire([](void *d, size_t n) { std::memset(d, 0, n); });
    // With zero bytes as the source each draw gives index 0, the letter A, so filling "x" adds 15
    // of them.
    const std::string zero = EntrelacerAleatoire("ab") + "|" + CompleterBloc("x") + "|" + TexteAleatoire(3);
    // The former source goes back at once, so later draws are random again.
    DefinirSourceAleatoire(ancienne);
    EXPECT_EQ(zero, std::string("aAbA|x") + std::string(15, 'A') + "|AAA");

    const std::string melange = EntrelacerCle("abcd", "XY");
    EXPECT_EQ(melange, "aXbYcXdY");
    std::string texte, cle;
    EXPECT_TRUE(SeparerCle(melange, 2, texte, cle));
    EXPECT_EQ(texte, "abcd");
    EXPECT_EQ(cle, "XY");
    // SeparerCle empties only the text, so the key is cleared by hand. It fills again with "XY",
    // and the Z at index 5 then differs from X.
    cle.clear();
    EXPECT_FALSE(SeparerCle("aXbYcZdY", 2, texte, cle));
    EXPECT_EQ(EntrelacerCle("ab", ""), "ab");

    const std::string identification = ChiffrerIdentification("cl\xE9 de session", "\xC9LODIE", "Secret");
    // The key ignores case, accented letters included, but the accent itself counts: the
    // unaccented form below reads as empty.
    EXPECT_EQ(DechiffrerIdentification(identification, "\xE9lodie", "secret"), "cl\xE9 de session");
    EXPECT_EQ(DechiffrerIdentification(identification, "elodie", "secret"), "");
    EXPECT_EQ(ChiffrerIdentification("", "a", "b"), "");
    EXPECT_EQ(ChiffrerIdentification("x", "", "b"), "");
    EXPECT_EQ(DechiffrerAvecIdentifiants(ChiffrerTexte("defi", "LOGINMOT"), "login", "mot"), "defi");
}

} // namespace
