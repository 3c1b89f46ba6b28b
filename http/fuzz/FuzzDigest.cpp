// Feeds arbitrary bytes to the reader of the Digest "Authorization" header
// and to the checks of the SOAP service's authentication (Digest and
// Basic), with a nonce of the table so that the checks go past the lookup.
//
// A header that reads is written again with every value quoted and escaped;
// reading that must give the same fields back.
#include "foundation/Cryptage.h"
#include "http/door/WebServiceAuthentification.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Exiger(bool condition)
{
    if (!condition)
        std::abort();
}

std::string Quoter(const std::string &valeur)
{
    std::string r = "\"";
    for (char c : valeur) {
        if (c == '"' || c == '\\')
            r += '\\';
        r += c;
    }
    return r + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const std::string texte(reinterpret_cast<const char *>(donnees), taille);
    EnteteDigest lu;
    if (LireEnteteDigest(texte, lu)) {
        const std::string reecrit = "Digest username=" + Quoter(lu.Username) + ", realm=" + Quoter(lu.Realm) +
                                    ", qop=" + Quoter(lu.Qop) + ", algorithm=" + Quoter(lu.Algorithm) +
                                    ", uri=" + Quoter(lu.Uri) + ", nonce=" + Quoter(lu.Nonce) + ", nc=" +
                                    Quoter(lu.Nc) + ", cnonce=" + Quoter(lu.Cnonce) + ", opaque=" +
                                    Quoter(lu.Opaque) + ", response=" + Quoter(lu.Response);
        EnteteDigest relu;
        Exiger(LireEnteteDigest(reecrit, relu));
        Exiger(relu.Username == lu.Username && relu.Realm == lu.Realm && relu.Qop == lu.Qop &&
               relu.Algorithm == lu.Algorithm && relu.Uri == lu.Uri && relu.Nonce == lu.Nonce && relu.Nc == lu.Nc &&
               relu.Cnonce == lu.Cnonce && relu.Opaque == lu.Opaque && relu.Response == lu.Response);
    }
    static TWebServiceAuthentification digest("ENT", BrouillerMotDePasseTexte("secret"), AuthentificationDigest,
                                              RoyaumeWebService);
    static TWebServiceAuthentification basic("ENT", BrouillerMotDePasseTexte("secret"), AuthentificationBasic,
                                             RoyaumeWebService);
    const auto defi = digest.NouveauDefi();
    Exiger(digest.Verifier(texte) <= AuthentificationCompteurFaux);
    Exiger(digest.Verifier("Digest nonce=\"" + defi.Nonce + "\", " + texte) <= AuthentificationCompteurFaux);
    basic.Verifier(texte);
    return 0;
}
