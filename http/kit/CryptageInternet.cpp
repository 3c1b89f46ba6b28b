/*
 * Turns texts into checked, optionally ciphered records and back, on top of the hexadecimal,
 * Base64 and digest helpers defined here. Writing fills the text up to whole blocks, ciphers them
 * where the format asks for it, then puts a digest and the length in front. Reading tests the
 * layout and length first, decodes and deciphers the blocks, cuts them to the length, and only
 * then recomputes the digest and compares it. No state is kept between calls: the cipher key is
 * derived anew from the key text each time.
 */
#include "http/kit/CryptageInternet.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

namespace {

constexpr char ChiffresMajuscules[] = "0123456789ABCDEF";
constexpr char ChiffresMinuscules[] = "0123456789abcdef";
// An MD5 digest has the size of an AES-128 key, so TransformerBlocs can use it as the key
// directly.
constexpr size_t TailleEmpreinte = 16;
constexpr size_t LongueurBlocHexa = 2 * TailleBlocAes;
constexpr char AlphabetBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

using Empreinte = std::array<uint8_t, TailleEmpreinte>;

// These deleters let unique_ptr release the OpenSSL contexts on every return path.
struct LibererContexteMd { void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); } };
struct LibererContexteChiffre { void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); } };

Empreinte Md5(std::string_view octets)
{
    Empreinte e{};
    unsigned int taille = 0;
    EVP_Digest(octets.data(), octets.size(), e.data(), &taille, EVP_md5(), nullptr);
    return e;
}

// The digit table passed in sets the case; the high half of each byte is written first, so 0xAB
// gives A then B.
std::string EnHexa(const uint8_t *octets, size_t n, const char *chiffres)
{
    std::string hexa;
    hexa.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        hexa.push_back(chiffres[octets[i] >> 4]);
        hexa.push_back(chiffres[octets[i] & 15]);
    }
    return hexa;
}

// Ciphers (or deciphers) whole blocks in place under the key text.
bool TransformerBlocs(std::string_view cleTexte, std::string &blocs, bool chiffrer)
{
    if (blocs.size() % TailleBlocAes != 0)
        return false;
    // No block is a success, so an empty text still gets a record, made of the header alone.
    if (blocs.empty())
        return true;
    Empreinte cle = Md5(cleTexte);
    std::unique_ptr<EVP_CIPHER_CTX, LibererContexteChiffre> c(EVP_CIPHER_CTX_new());
    int produits = 0;
    auto *octets = reinterpret_cast<unsigned char *>(blocs.data());
    // The chain stops at the first failure, so a null context is not used. Padding is turned off
    // because the callers supply whole blocks; with it on, OpenSSL would add a block when
    // ciphering and hold back the last one when deciphering. ECB needs no initial vector, and
    // input and output are the same buffer.
    const bool ok = c && EVP_CipherInit_ex(c.get(), EVP_aes_128_ecb(), nullptr, cle.data(), nullptr, chiffrer ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_padding(c.get(), 0) == 1 &&
                    EVP_CipherUpdate(c.get(), octets, &produits, octets, static_cast<int>(blocs.size())) == 1 &&
                    static_cast<size_t>(produits) == blocs.size();
    cle.fill(0);
    return ok;
}

std::string ChampLongueur(size_t longueur)
{
    // Zeros go in front, so 3 becomes 0000000003 and the blocks start at a fixed offset.
    std::string champ = std::to_string(longueur);
    if (champ.size() < LongueurChampLongueur)
        champ.insert(0, LongueurChampLongueur - champ.size(), '0');
    return champ;
}

// The length field: ten decimal digits; 0 when they are not.
size_t LireChampLongueur(std::string_view champ)
{
    // Zero doubles as the failure value, and both readers refuse it. They check the size of the
    // record before cutting out the field, so ten digits arrive here, at most 9999999999.
    size_t n = 0;
    for (char c : champ) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + static_cast<size_t>(c - '0');
    }
    return n;
}

// The text cut into blocks, the last one filled up with "0".
std::string Completer(std::string_view texte)
{
    std::string blocs(texte);
    // A text of 17 bytes leaves 1 over and gets 15 fillers; one of 16 gets none. Since a text may
    // itself end in 0, only the length field tells the filler from the content.
    if (const size_t reste = blocs.size() % TailleBlocAes; reste != 0)
        blocs.append(TailleBlocAes - reste, CaractereRemplissageBloc);
    return blocs;
}

// Formats A and B share this writer and differ only in whether the blocks are ciphered. The digest
// and the length both describe the text before filling.
std::string EcrireFormatHexa(std::string_view texte, std::string_view cleTexte, bool chiffrer)
{
    std::string blocs = Completer(texte);
    if (chiffrer && !TransformerBlocs(cleTexte, blocs, true))
        return std::string();
    std::string clair(texte);
    clair.append(cleTexte);
    std::string resultat = MD5TexteMajuscules(clair);
    resultat += ChampLongueur(texte.size());
    resultat += TexteVersHexa(blocs);
    return resultat;
}

// Formats A and B: the checks of the layout, then the blocks back to bytes.
std::string LireFormatHexa(std::string_view entree, std::string_view cleTexte, bool dechiffrer)
{
    // A header alone is refused, as is a partial block: valid sizes are 74, 106 and so on. The
    // first test also keeps the subtraction from wrapping below zero.
    if (entree.size() <= LongueurEnteteTexteChiffre || (entree.size() - LongueurEnteteTexteChiffre) % LongueurBlocHexa != 0)
        return std::string();
    const size_t longueur = LireChampLongueur(entree.substr(LongueurEmpreinteHexa, LongueurChampLongueur));
    const size_t capacite = entree.size() - LongueurEnteteTexteChiffre;
    // The capacity counts hexadecimal characters, two per byte: one block has 32 of them and holds
    // at most 16 bytes. This bound means the resize below can only shorten the blocks.
    if (longueur == 0 || longueur > capacite / 2)
        return std::string();
    std::string blocs;
    if (!HexaVersTexte(entree.substr(LongueurEnteteTexteChiffre), blocs))
        return std::string();
    if (dechiffrer && !TransformerBlocs(cleTexte, blocs, false))
        return std::string();
    // The filler has to go before the digest is computed, because the writer's digest does not
    // cover it.
    blocs.resize(longueur);
    std::string verifie = blocs;
    verifie.append(cleTexte);
    // The digest is recomputed in upper case, so the received one is raised to match; a record in
    // small letters is then accepted.
    std::string attendue;
    for (char c : entree.substr(0, LongueurEmpreinteHexa))
        attendue.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    if (!TextesEgauxTempsConstant(MD5TexteMajuscules(verifie), attendue))
        return std::string();
    return blocs;
}

} // namespace

std::string EnBase64(std::string_view octets)
{
    std::string r;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    r.reserve((octets.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= octets.size(); i += 3) {
        // The casts matter where char is signed: a byte of 0x80 or more would otherwise be
        // negative and spill ones over the higher bits.
        const uint32_t v = (static_cast<uint8_t>(octets[i]) << 16) | (static_cast<uint8_t>(octets[i + 1]) << 8) |
                           static_cast<uint8_t>(octets[i + 2]);
        r += AlphabetBase64[(v >> 18) & 63];
        r += AlphabetBase64[(v >> 12) & 63];
        r += AlphabetBase64[(v >> 6) & 63];
        r += AlphabetBase64[v & 63];
    }
    // One or two bytes remain. The missing ones count as zero bits and = marks their places: "a"
    // gives YQ== and "ab" gives YWI=.
    if (const size_t reste = octets.size() - i; reste > 0) {
        uint32_t v = static_cast<uint8_t>(octets[i]) << 16;
        if (reste == 2)
            v |= static_cast<uint8_t>(octets[i + 1]) << 8;
        r += AlphabetBase64[(v >> 18) & 63];
        r += AlphabetBase64[(v >> 12) & 63];
        r += reste == 2 ? AlphabetBase64[(v >> 6) & 63] : '=';
        r += '=';
    }
    return r;
}

namespace {

// The position of a character in AlphabetBase64, or -1. The = sign also gives -1, so DepuisBase64
// has to handle it before calling this.
int ValeurBase64(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Standard Base64 with "=" padding; False on any other character or a
// length that is not a multiple of 4.
bool DepuisBase64(std::string_view texte, std::string &octets)
{
    octets.clear();
    if (texte.size() % 4 != 0)
        return false;
    for (size_t i = 0; i < texte.size(); i += 4) {
        const bool dernier = i + 4 == texte.size();
        int v[4];
        int remplissage = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = texte[i + k];
            // Padding is accepted only as the third or fourth character of the last group.
            if (c == '=' && dernier && k >= 2) {
                v[k] = 0;
                ++remplissage;
                continue;
            }
            // Once a = has been seen, only another = may follow: YQ=A is refused.
            if (remplissage > 0 || (v[k] = ValeurBase64(c)) < 0)
                return false;
        }
        // Four 6-bit values make three bytes, and each = takes one away from the end: YQ== yields
        // the single byte 0x61.
        const uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        octets += static_cast<char>(n >> 16);
        if (remplissage < 2)
            octets += static_cast<char>((n >> 8) & 0xFF);
        if (remplissage < 1)
            octets += static_cast<char>(n & 0xFF);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- hexadecimal

std::string OctetVersHexa(uint8_t octet) { return EnHexa(&octet, 1, ChiffresMajuscules); }

namespace {

// The value of a hexadecimal digit (either case); -1 for any other character.
int ValeurChiffreHexa(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

bool HexaVersEntier(std::string_view hexa, uint64_t &valeur)
{
    valeur = 0;
    // Sixteen digits fill 64 bits exactly, so the loop cannot overflow. Leading zeros count
    // towards the limit.
    if (hexa.empty() || hexa.size() > 16)
        return false;
    for (char c : hexa) {
        const int v = ValeurChiffreHexa(c);
        if (v < 0)
            return false;
        valeur = valeur * 16 + static_cast<uint64_t>(v);
    }
    return true;
}

std::string TexteVersHexa(std::string_view texte)
{
    return EnHexa(reinterpret_cast<const uint8_t *>(texte.data()), texte.size(), ChiffresMajuscules);
}

bool HexaVersTexte(std::string_view hexa, std::string &texte)
{
    texte.clear();
    texte.reserve(hexa.size() / 2);
    // The condition needs a full pair, so 41a yields one byte and its last character is not
    // examined.
    for (size_t i = 0; i + 1 < hexa.size(); i += 2) {
        const int fort = ValeurChiffreHexa(hexa[i]);
        const int faible = ValeurChiffreHexa(hexa[i + 1]);
        if (fort < 0 || faible < 0) {
            texte.clear();
            return false;
        }
        texte.push_back(static_cast<char>(fort * 16 + faible));
    }
    return true;
}

// ---------------------------------------------------------------- blocks

std::string ChiffrerBloc(std::string_view cleTexte, std::string_view bloc)
{
    std::string r(bloc);
    // TransformerBlocs takes any number of whole blocks, even none; the size test here narrows
    // that to exactly one.
    if (r.size() != TailleBlocAes || !TransformerBlocs(cleTexte, r, true))
        return std::string();
    return r;
}

std::string DechiffrerBloc(std::string_view cleTexte, std::string_view bloc)
{
    std::string r(bloc);
    if (r.size() != TailleBlocAes || !TransformerBlocs(cleTexte, r, false))
        return std::string();
    return r;
}

std::string ChiffrerBlocHexa(std::string_view cleTexte, std::string_view bloc)
{
    // A refused block gives an empty text, whose hexadecimal form is empty too, so the failure
    // reaches the caller unchanged.
    return TexteVersHexa(ChiffrerBloc(cleTexte, bloc));
}

std::string DechiffrerBlocHexa(std::string_view cleTexte, std::string_view blocHexa)
{
    std::string bloc;
    // The exact length is tested first because HexaVersTexte ignores an odd last character: 33
    // characters would otherwise pass as one block.
    if (blocHexa.size() != LongueurBlocHexa || !HexaVersTexte(blocHexa, bloc))
        return std::string();
    return TexteVersHexa(DechiffrerBloc(cleTexte, bloc));
}

// ---------------------------------------------------------------- digests

std::string MD5TexteMajuscules(std::string_view texte)
{
    const Empreinte e = Md5(texte);
    return EnHexa(e.data(), e.size(), ChiffresMajuscules);
}

std::string MD5Texte(std::string_view texte)
{
    const Empreinte e = Md5(texte);
    return EnHexa(e.data(), e.size(), ChiffresMinuscules);
}

std::string CalculerMD5Fichier(const std::string &chemin)
{
    // O_CLOEXEC keeps the descriptor from being inherited by a program started with exec in the
    // meantime.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::unique_ptr<EVP_MD_CTX, LibererContexteMd> contexte(EVP_MD_CTX_new());
    bool ok = contexte && EVP_DigestInit_ex(contexte.get(), EVP_md5(), nullptr) == 1;
    unsigned char tampon[65536];
    // The file is digested piece by piece, so memory use does not grow with its size. A read
    // interrupted by a signal is retried; zero bytes mean the end and leave ok true, while an
    // error clears it. A folder can be opened for reading on Linux but fails here, at the first
    // read.
    while (ok) {
        const ssize_t lus = ::read(fd, tampon, sizeof tampon);
        if (lus < 0 && errno == EINTR)
            continue;
        if (lus < 0)
            ok = false;
        if (lus <= 0)
            break;
        ok = EVP_DigestUpdate(contexte.get(), tampon, static_cast<size_t>(lus)) == 1;
    }
    ::close(fd);
    unsigned char empreinte[EVP_MAX_MD_SIZE];
    unsigned int taille = 0;
    // Testing ok first keeps a context that is null or failed to start out of the final step.
    if (!ok || EVP_DigestFinal_ex(contexte.get(), empreinte, &taille) != 1)
        return std::string();
    return EnHexa(empreinte, taille, ChiffresMajuscules);
}

// ---------------------------------------------------------------- formats

std::string ChiffrerTexte(std::string_view texte, std::string_view cleTexte)
{
    return EcrireFormatHexa(texte, cleTexte, true);
}

std::string DechiffrerTexte(std::string_view texte, std::string_view cleTexte)
{
    return LireFormatHexa(texte, cleTexte, true);
}

std::string SignerTexte(std::string_view texte, std::string_view cleTexte)
{
    return EcrireFormatHexa(texte, cleTexte, false);
}

std::string VerifierTexteSigne(std::string_view texte, std::string_view cleTexte)
{
    return LireFormatHexa(texte, cleTexte, false);
}

std::string ChiffrerTexteBase64(std::string_view texte, std::string_view cleTexte)
{
    std::string blocs = Completer(texte);
    if (!TransformerBlocs(cleTexte, blocs, true))
        return std::string();
    // The digest covers the text alone, without the key text, unlike formats A and B.
    return MD5Texte(texte) + ChampLongueur(texte.size()) + EnBase64(blocs);
}

std::string DechiffrerTexteBase64(std::string_view texte, std::string_view cleTexte)
{
    // The substr calls below rely on this: a start beyond the end would throw.
    if (texte.size() <= LongueurEnteteTexteChiffre)
        return std::string();
    const size_t longueur = LireChampLongueur(texte.substr(LongueurEmpreinteHexa, LongueurChampLongueur));
    std::string blocs;
    if (longueur == 0 || !DepuisBase64(texte.substr(LongueurEnteteTexteChiffre), blocs))
        return std::string();
    // The blocks must hold the whole text and no more than its last block.
    if (blocs.size() % TailleBlocAes != 0 || blocs.size() < longueur || blocs.size() - longueur >= TailleBlocAes)
        return std::string();
    if (!TransformerBlocs(cleTexte, blocs, false))
        return std::string();
    // The checks above place the length within the last block, so a 17-byte text needs exactly 32
    // bytes of blocks.
    blocs.resize(longueur);
    // A wrong key shows up here, as deciphered bytes whose digest differs. The received digest is
    // not raised or lowered, so its letters must be small.
    if (!TextesEgauxTempsConstant(MD5Texte(blocs), texte.substr(0, LongueurEmpreinteHexa)))
        return std::string();
    return blocs;
}

bool TextesEgauxTempsConstant(std::string_view a, std::string_view b)
{
    // CRYPTO_memcmp needs equal sizes, hence the first test. Empty views return before it, as
    // their data pointers may be null.
    return a.size() == b.size() && (a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0);
}
