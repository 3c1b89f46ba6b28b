/*
 * Computes a file's MD5 digest by reading it in blocks of 64 KiB through OpenSSL's EVP interface,
 * so memory use does not grow with the file. Any failure gives an empty string, which an empty
 * file does not: it has a digest of its own.
 */
#include "http/CryptageInternet.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

std::string CalculerMD5Fichier(const std::string &chemin)
{
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> contexte(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    bool ok = contexte && EVP_DigestInit_ex(contexte.get(), EVP_md5(), nullptr) == 1;
    unsigned char tampon[65536];
    while (ok) {
        const ssize_t lus = ::read(fd, tampon, sizeof tampon);
        // A signal came before any byte was read; nothing is lost, so the read is tried again.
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
    if (!ok || EVP_DigestFinal_ex(contexte.get(), empreinte, &taille) != 1)
        return std::string();
    static const char Chiffres[] = "0123456789ABCDEF";
    std::string hexa;
    hexa.reserve(2 * taille);
    for (unsigned int i = 0; i < taille; ++i) {
        // High half first: the byte 0x90 gives "90".
        hexa.push_back(Chiffres[empreinte[i] >> 4]);
        hexa.push_back(Chiffres[empreinte[i] & 15]);
    }
    return hexa;
}
