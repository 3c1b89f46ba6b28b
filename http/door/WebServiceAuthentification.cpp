/*
 * Checks the Authorization header of a web service call and issues the challenges that Digest
 * callers answer. Verifier picks the scheme from the mode: Basic compares the header with one
 * rebuilt from the credentials, while Digest parses it into named fields, finds its nonce in the
 * table and compares the response with ReponseAttendue. NouveauDefi fills that table, and an
 * accepted answer moves the nonce's counter on, so a caller must raise nc with each accepted
 * request. Both Digest paths purge the table before using it.
 */
#include "http/door/WebServiceAuthentification.h"

#include "foundation/Aleatoire.h"
#include "foundation/Collation.h"
#include "foundation/Horloge.h"
#include "http/kit/CryptageInternet.h"

#include <algorithm>
#include <cstdio>

const char RoyaumeWebService[] = "Web Services VARENTO";
const char MethodeUriWebService[] = "POST:/IVrSvcWPage";

namespace {

constexpr char AlgorithmeMD5[] = "MD5";
constexpr char PrefixeBasic[] = "Basic ";
constexpr size_t OctetsAleatoiresDefi = 16;
constexpr size_t ChiffresCompteur = 8;

bool Blanc(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Each of the 16 bytes gives two digits, high half first, hence 32 characters: the byte 0xAF
// becomes "af".
std::string HexaAleatoire()
{
    const std::string octets = OctetsAleatoires(OctetsAleatoiresDefi);
    static constexpr char Chiffres[] = "0123456789abcdef";
    std::string r;
    for (char c : octets) {
        // A plain char may be signed; shifted as it is, a byte above 127 could give a negative
        // index into the digits.
        const auto o = static_cast<uint8_t>(c);
        r += Chiffres[o >> 4];
        r += Chiffres[o & 15];
    }
    return r;
}

// Eight upper-case digits padded with zeros, the form in which nc is compared: 26 gives
// "0000001A". The buffer has one more place for the final zero.
std::string CompteurHexa(uint32_t compteur)
{
    char texte[ChiffresCompteur + 1];
    std::snprintf(texte, sizeof texte, "%08X", compteur);
    return texte;
}

} // namespace

// The result is a view into the caller's text, valid only as long as that text; a value made of
// blanks alone gives an empty view.
std::string_view RognerValeurEntete(std::string_view t)
{
    while (!t.empty() && Blanc(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && Blanc(t.back()))
        t.remove_suffix(1);
    return t;
}

// Walks the list once with the index i, one name=value pair per turn. On False, entete may hold
// the pairs read before the failure, so it is to be used only on True.
bool LireEnteteDigest(std::string_view valeur, EnteteDigest &entete)
{
    entete = EnteteDigest();
    std::string_view h = RognerValeurEntete(valeur);
    constexpr std::string_view Schema = "Digest";
    // A blank must follow the scheme, so "Digestnc=1" is refused, as is "Digest" alone; the size
    // test comes first and keeps the index in range.
    if (h.size() <= Schema.size() || !TextesEgauxSansCasse(h.substr(0, Schema.size()), Schema) ||
        !Blanc(h[Schema.size()]))
        return false;
    h.remove_prefix(Schema.size());
    // champs and Noms go by the same rank: a field added or moved in one must be added or moved in
    // the other.
    std::string *const champs[] = {&entete.Username, &entete.Realm, &entete.Qop,    &entete.Algorithm,
                                   &entete.Uri,      &entete.Nonce, &entete.Nc,     &entete.Cnonce,
                                   &entete.Opaque,   &entete.Response};
    static constexpr std::string_view Noms[] = {"username", "realm", "qop",    "algorithm", "uri",
                                                "nonce",    "nc",    "cnonce", "opaque",    "response"};
    bool vus[std::size(Noms)] = {};
    size_t i = 0;
    for (;;) {
        while (i < h.size() && (Blanc(h[i]) || h[i] == ','))
            ++i;
        if (i == h.size())
            return true;
        const size_t egal = h.find('=', i);
        if (egal == std::string_view::npos)
            return false;
        const std::string_view nom = RognerValeurEntete(h.substr(i, egal - i));
        // A blank, comma or quote inside the name means that a pair before it had no "=": in "qop,
        // nc=1" the name read would be "qop, nc".
        if (nom.empty() || nom.find_first_of(" \t,\"") != std::string_view::npos)
            return false;
        i = egal + 1;
        while (i < h.size() && Blanc(h[i]))
            ++i;
        std::string texte;
        if (i < h.size() && h[i] == '"') {
            ++i;
            for (;; ++i) {
                if (i == h.size())
                    return false;
                // A backslash gives the character after it as it stands, so an escaped quote does
                // not end the value. A backslash at the very end is kept as text, and the next
                // turn fails for want of a closing quote.
                if (h[i] == '\\' && i + 1 < h.size())
                    texte += h[++i];
                else if (h[i] == '"')
                    break;
                else
                    texte += h[i];
            }
            ++i;
        } else {
            // A plain value runs to the next comma, or to the end of the header when find gives
            // npos.
            const size_t fin = std::min(h.find(',', i), h.size());
            texte = std::string(RognerValeurEntete(h.substr(i, fin - i)));
            i = fin;
        }
        for (size_t k = 0; k < std::size(Noms); ++k)
            if (!vus[k] && TextesEgauxSansCasse(nom, Noms[k])) {
                *champs[k] = std::move(texte);
                vus[k] = true;
                break;
            }
    }
}

TWebServiceAuthentification::TWebServiceAuthentification(std::string identifiant, const BlocMotDePasse &motDePasse,
                                                         uint8_t mode, std::string royaume)
    : identifiant_(std::move(identifiant)), motDePasse_(motDePasse), mode_(mode), royaume_(std::move(royaume))
{
}

uint8_t TWebServiceAuthentification::Verifier(std::string_view autorisation)
{
    switch (mode_) {
    case AuthentificationBasic:
        return VerifierBasic(autorisation);
    case AuthentificationDigest:
        return VerifierDigest(autorisation);
    // A mode without authentication is refused here too, so callers ask AvecAuthentification
    // before they call Verifier.
    default:
        return AuthentificationErreurIdentification;
    }
}

uint8_t TWebServiceAuthentification::VerifierBasic(std::string_view autorisation) const
{
    // The whole header is rebuilt and compared, so nothing received is decoded. The word "Basic"
    // must therefore match in case, with exactly one space after it.
    const std::string attendue =
        PrefixeBasic + EnBase64(identifiant_ + ":" + DebrouillerMotDePasse(motDePasse_));
    return TextesEgauxTempsConstant(RognerValeurEntete(autorisation), attendue) ? AuthentificationAcceptee
                                                                     : AuthentificationErreurIdentification;
}

// Gives MD5(ha1:nonce:nc:cnonce:qop:ha2). The parts enter as the caller wrote them, case included,
// because the caller hashed those same characters.
std::string TWebServiceAuthentification::ReponseAttendue(std::string_view nonce, std::string_view nc,
                                                         std::string_view cnonce, std::string_view qop) const
{
    const std::string ha1 = MD5Texte(identifiant_ + ":" + royaume_ + ":" + DebrouillerMotDePasse(motDePasse_));
    const std::string ha2 = MD5Texte(MethodeUriWebService);
    std::string texte = ha1;
    for (std::string_view partie : {nonce, nc, cnonce, qop}) {
        texte += ':';
        texte += partie;
    }
    return MD5Texte(texte + ":" + ha2);
}

uint8_t TWebServiceAuthentification::VerifierDigest(std::string_view autorisation)
{
    PurgerNonces();
    std::string_view h = RognerValeurEntete(autorisation);
    if (h.size() >= 2 && h.front() == '"' && h.back() == '"')
        h = h.substr(1, h.size() - 2);
    EnteteDigest e;
    if (!LireEnteteDigest(h, e))
        return AuthentificationChallengeInconnu;
    if (!e.Algorithm.empty() && e.Algorithm != AlgorithmeMD5)
        return AuthentificationAlgorithmeInconnu;
    // Only the table key is cut to 32 characters and put in lower case; the response is still
    // computed on the nonce as received.
    const std::string cle = MinusculesLatin1(std::string_view(e.Nonce).substr(0, LongueurNonce));
    const auto it = nonces_.find(cle);
    // The purge above may just have removed this nonce. A right response then proves knowledge of
    // the password and earns the expired code instead of the unknown one.
    if (it == nonces_.end())
        return TextesEgauxTempsConstant(e.Response, ReponseAttendue(e.Nonce, e.Nc, e.Cnonce, e.Qop))
                   ? AuthentificationNonceExpire
                   : AuthentificationChallengeInconnu;
    Nonce &n = it->second;
    // The refusals from here on leave the counter as it was, so the same nc can be tried again.
    if (MajusculesLatin1(e.Nc) != CompteurHexa(n.Compteur))
        return AuthentificationCompteurFaux;
    if (n.Compteur == 1 && !TextesEgauxTempsConstant(e.Opaque, n.Opaque))
        return AuthentificationOpaqueDifferent;
    if (e.Username != identifiant_)
        return AuthentificationIdentifiantInconnu;
    if (!TextesEgauxTempsConstant(e.Response, ReponseAttendue(e.Nonce, e.Nc, e.Cnonce, e.Qop)))
        return AuthentificationErreurIdentification;
    // On first use the age restarts from now, since the longer lifetime of a used nonce counts
    // from this moment.
    if (n.Compteur == 1 && !n.Utilise)
        n.Creation = HorlogeCourante().Maintenant();
    ++n.Compteur;
    n.Utilise = true;
    return AuthentificationAcceptee;
}

TWebServiceAuthentification::Defi TWebServiceAuthentification::NouveauDefi()
{
    PurgerNonces();
    Defi defi;
    // A nonce already in the table is drawn again, as emplace would keep the old entry and its
    // opaque.
    do
        defi.Nonce = HexaAleatoire();
    while (nonces_.contains(defi.Nonce));
    defi.Opaque = HexaAleatoire();
    Nonce n;
    n.Opaque = defi.Opaque;
    n.Creation = HorlogeCourante().Maintenant();
    nonces_.emplace(defi.Nonce, std::move(n));
    return defi;
}

void TWebServiceAuthentification::PurgerNonces()
{
    const TDateTime maintenant = HorlogeCourante().Maintenant();
    // The counter holds the next nc expected: after 1000 accepted uses it stands at 1001, exceeds
    // UsagesMaxNonce and the nonce goes.
    std::erase_if(nonces_, [&](const auto &element) {
        const Nonce &n = element.second;
        const double age = maintenant - n.Creation;
        return n.Utilise ? age > DureeNonceUtilise || n.Compteur > UsagesMaxNonce : age > DureeNonceNonUtilise;
    });
    // NouveauDefi purges before it adds, so the table can reach 51 entries until the next purge
    // brings it back to 50.
    while (nonces_.size() > NoncesMax) {
        // An unused nonce first, the oldest first.
        auto plusAncien = std::min_element(nonces_.begin(), nonces_.end(), [](const auto &a, const auto &b) {
            if (a.second.Utilise != b.second.Utilise)
                return !a.second.Utilise;
            return a.second.Creation < b.second.Creation;
        });
        nonces_.erase(plusAncien);
    }
}
