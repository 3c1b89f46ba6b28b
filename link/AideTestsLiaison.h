// Test helpers of the link: frames, messages and sealed blocks written by
// hand from their byte layouts, without the encoders under test (the zlib
// streams are stored blocks with a hand-computed checksum; the keystream is
// built from single AES blocks).
#pragma once

#include <cstdint>
#include <openssl/evp.h>
#include <stdexcept>
#include <string>
#include <string_view>

namespace aide_liaison {

// "01 0a ff" -> bytes (blanks ignored).
inline std::string Hex(std::string_view hex)
{
    std::string octets;
    int haut = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (haut < 0) {
            haut = v;
        } else {
            octets += static_cast<char>(haut * 16 + v);
            haut = -1;
        }
    }
    return octets;
}

inline std::string Le32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

inline uint32_t Adler32(std::string_view donnees)
{
    uint32_t a = 1, b = 0;
    for (unsigned char c : donnees) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// A zlib stream made of stored blocks of at most 65535 bytes.
inline std::string ZlibStocke(std::string_view donnees)
{
    std::string z = Hex("78 01");
    size_t pos = 0;
    do {
        size_t n = donnees.size() - pos;
        if (n > 65535)
            n = 65535;
        bool dernier = pos + n == donnees.size();
        z += static_cast<char>(dernier ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(donnees.substr(pos, n));
        pos += n;
    } while (pos < donnees.size());
    uint32_t adler = Adler32(donnees);
    for (int i = 3; i >= 0; --i)
        z += static_cast<char>(adler >> (8 * i));
    return z;
}

// Size of ZlibStocke for n bytes.
inline size_t TailleZlibStocke(size_t n)
{
    size_t blocs = n == 0 ? 1 : (n + 65534) / 65535;
    return 2 + 5 * blocs + n + 4;
}

inline std::string TrameMain(uint8_t mode, std::string_view corps, uint8_t marqueur = 1)
{
    std::string t;
    t += static_cast<char>(marqueur);
    t += static_cast<char>(mode);
    t += Le32(static_cast<uint32_t>(corps.size()));
    t.append(corps);
    return t;
}

// Header and payload; the declared length may differ from the payload's.
inline std::string MessageMain(uint32_t code, int32_t connexion, uint8_t genre, std::string_view donnees,
                               int64_t longueurDeclaree = -1)
{
    std::string m = Hex("01 00");
    m += Le32(code);
    m += Le32(static_cast<uint32_t>(connexion));
    m += static_cast<char>(genre);
    m += Le32(static_cast<uint32_t>(longueurDeclaree < 0 ? donnees.size() : longueurDeclaree));
    m.append(donnees);
    return m;
}

inline std::string TrameMessageMain(uint32_t code, std::string_view donnees = {}, int32_t connexion = 0,
                                    uint8_t genre = 2)
{
    return TrameMain(1, ZlibStocke(MessageMain(code, connexion, genre, donnees)));
}

inline std::string Md5Main(std::string_view donnees)
{
    unsigned char d[16];
    unsigned int n = 0;
    if (EVP_Digest(donnees.data(), donnees.size(), d, &n, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("md5");
    return std::string(reinterpret_cast<char *>(d), 16);
}

// One AES-128 block.
inline std::string BlocAes(std::string_view cle, std::string_view bloc)
{
    EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
    unsigned char sortie[32];
    int n = 0;
    EVP_EncryptInit_ex(c, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char *>(cle.data()), nullptr);
    EVP_CIPHER_CTX_set_padding(c, 0);
    EVP_EncryptUpdate(c, sortie, &n, reinterpret_cast<const unsigned char *>(bloc.data()), 16);
    EVP_CIPHER_CTX_free(c);
    return std::string(reinterpret_cast<char *>(sortie), 16);
}

// The keystream of a key text: K = MD5(text), counter0 = AES_K(zero block),
// block i = AES_K(counter0 + i), the counter a big-endian 128-bit number.
inline std::string FluxCle(std::string_view texteCle, size_t n)
{
    std::string k = Md5Main(texteCle);
    std::string compteur = BlocAes(k, std::string(16, '\0'));
    std::string flux;
    while (flux.size() < n) {
        flux += BlocAes(k, compteur);
        for (int i = 15; i >= 0; --i)
            if (++compteur[i] != 0)
                break;
    }
    flux.resize(n);
    return flux;
}

inline std::string Xor(std::string a, std::string_view b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<char>(a[i] ^ b[i]);
    return a;
}

// A sealed block with the padding given (it must be 1 to 16 bytes, making the total a multiple of 16).
inline std::string BlocScelleMain(std::string_view texteCle, std::string_view clair, std::string_view bourrage)
{
    std::string donnees = std::string(clair) + std::string(bourrage);
    return Md5Main(clair) + Le32(static_cast<uint32_t>(24 + donnees.size())) +
           Le32(static_cast<uint32_t>(clair.size())) + Xor(donnees, FluxCle(texteCle, donnees.size()));
}

} // namespace aide_liaison
