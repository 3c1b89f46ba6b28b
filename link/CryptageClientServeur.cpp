/*
 * Seals byte strings into blocks, opens them again, and keeps the modes and keys that decide when
 * frames are sealed. A block carries the MD5 of the plain data, the total and plain lengths, then
 * the data and its padding in AES-128 counter mode. ScellerTrame and OuvrirTrame apply this to
 * frames according to an EtatScellement, which has a mode and a key for each direction. Sealing
 * and opening share one work buffer inside the cipher object, so an object can run one operation
 * at a time.
 */
#include "link/CryptageClientServeur.h"

#include "foundation/Aleatoire.h"
#include "foundation/Octets.h"
#include "link/Trame.h"

#include <cstring>
#include <limits>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

constexpr size_t TailleEmpreinte = 16;

bool Md5(const void *donnees, size_t n, uint8_t empreinte[TailleEmpreinte])
{
    unsigned int taille = 0;
    return EVP_Digest(donnees, n, empreinte, &taille, EVP_md5(), nullptr) == 1 && taille == TailleEmpreinte;
}

// Delimiters and separator of the login key texts.
constexpr char DebutCleIdentification = '<';
constexpr char FinCleIdentification = '>';
constexpr char DebutCleAuthentification = '[';
constexpr char FinCleAuthentification = ']';
constexpr char SeparateurCle = '#';
// 2 delimiters, code 3, password 12, name 30, password 12 and 3 separators: 62 bytes, the longest
// authentication text. An identification text needs 36 at most.
constexpr size_t TailleMaximaleCle = 2 + 3 + 12 + 30 + 12 + 3;

} // namespace

void EffacerTexte(std::string &texte)
{
    // Wiping comes first: clear only resets the length and may leave the bytes in memory.
    if (!texte.empty())
        OPENSSL_cleanse(texte.data(), texte.size());
    texte.clear();
}

// A text longer than Capacite is cut to it. The old key is wiped first so that a shorter one
// leaves no tail of it behind; the argument must therefore not view this object's own bytes.
void TexteCle::Definir(std::string_view texte)
{
    Effacer();
    longueur_ = static_cast<uint8_t>(texte.size() < Capacite ? texte.size() : Capacite);
    std::memcpy(octets_.data(), texte.data(), longueur_);
}

void TexteCle::Effacer()
{
    OPENSSL_cleanse(octets_.data(), octets_.size());
    longueur_ = 0;
}

TClassCryptageClientServeur::~TClassCryptageClientServeur()
{
    if (!travail_.empty())
        OPENSSL_cleanse(travail_.data(), travail_.size());
}

// Returns at least n bytes, which the caller fills and wipes. The buffer grows at once but shrinks
// only after a run of smaller requests: past LimiteSurdimension the recorded size drops to 0, the
// present call still uses the large storage, and the next request allocates its own size. A
// request of exactly the recorded size restarts the count.
uint8_t *TClassCryptageClientServeur::PreparerTravail(size_t n)
{
    if (n > tailleTravail_) {
        // The swap frees the old storage, so it is wiped while still reachable.
        if (!travail_.empty())
            OPENSSL_cleanse(travail_.data(), travail_.size());
        std::vector<uint8_t>(n).swap(travail_);
        tailleTravail_ = n;
        surdimensions_ = 0;
    } else if (n == tailleTravail_) {
        surdimensions_ = 0;
    } else if (surdimensions_ > LimiteSurdimension) {
        tailleTravail_ = 0; // the next operation allocates what it needs
    } else {
        ++surdimensions_;
    }
    return travail_.data();
}

// Serves for encryption and decryption alike, since counter mode XORs the same key stream onto its
// input. The 16-byte AES key is the MD5 of the key text, whatever that text's length. The output
// needs room for n bytes.
bool TClassCryptageClientServeur::Chiffrer(std::string_view texteCle, const uint8_t *entree, uint8_t *sortie,
                                           size_t n)
{
    static const uint8_t kBlocNul[16] = {};
    uint8_t cle[TailleEmpreinte];
    uint8_t compteur[16];
    bool ok = false;
    EVP_CIPHER_CTX *contexte = EVP_CIPHER_CTX_new();
    if (contexte && Md5(texteCle.data(), texteCle.size(), cle)) {
        int produits = 0;
        // Initial counter: the zero block encrypted under the key.
        ok = EVP_EncryptInit_ex(contexte, EVP_aes_128_ecb(), nullptr, cle, nullptr) == 1 &&
             EVP_CIPHER_CTX_set_padding(contexte, 0) == 1 &&
             EVP_EncryptUpdate(contexte, compteur, &produits, kBlocNul, 16) == 1 && produits == 16 &&
             EVP_EncryptInit_ex(contexte, EVP_aes_128_ctr(), nullptr, cle, compteur) == 1;
        // Counter mode: EVP increments the whole 128-bit counter, big-endian.
        // (n fits an int: a block's length is a 32-bit signed number.)
        ok = ok && EVP_EncryptUpdate(contexte, sortie, &produits, entree, static_cast<int>(n)) == 1 &&
             static_cast<size_t>(produits) == n;
    }
    EVP_CIPHER_CTX_free(contexte); // clears the key schedule
    OPENSSL_cleanse(cle, sizeof cle);
    OPENSSL_cleanse(compteur, sizeof compteur);
    return ok;
}

// Lays out data and padding in the work buffer, writes digest and lengths unencrypted at the front
// of the block, then encrypts behind them. The block string is emptied first, so the plain data
// must not lie in it; it is empty again on failure.
bool TClassCryptageClientServeur::Sceller(std::string_view texteCle, const void *clair, size_t n,
                                          std::string &bloc)
{
    bloc.clear();
    // OuvrirBloc reads the length fields as signed 32-bit numbers, so a larger total would look
    // negative there.
    const uint64_t total = TailleBlocScelle(n);
    if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;
    const size_t chiffres = static_cast<size_t>(total) - TailleEnteteBlocScelle;
    uint8_t *travail = PreparerTravail(chiffres);
    // Padding: 16 random values in 0..254 under the plain data, taken from
    // random bytes drawn together (a byte of 255 is left for the next one).
    uint8_t *bourrage = travail + chiffres - 16;
    // Each draw offers 32 bytes for 16 places, so a second one is needed only when more than 16 of
    // them are 255.
    for (size_t pris = 0; pris < 16;) {
        uint8_t octets[2 * 16];
        OctetsAleatoires(octets, sizeof octets);
        for (size_t i = 0; i < sizeof octets && pris < 16; ++i)
            if (octets[i] != 255)
                bourrage[pris++] = octets[i];
        OPENSSL_cleanse(octets, sizeof octets);
    }
    // Copied after the padding so that the data wins where they overlap: with 32 bytes to encrypt
    // and 20 plain ones, the padding fills offsets 16 to 31 and the copy then takes 16 to 19.
    if (n > 0)
        std::memcpy(travail, clair, n);

    bloc.assign(static_cast<size_t>(total), '\0');
    uint8_t *sortie = reinterpret_cast<uint8_t *>(bloc.data());
    bool ok = Md5(clair, n, sortie);
    EcrireU32LE(sortie + 16, static_cast<uint32_t>(total));
    EcrireU32LE(sortie + 20, static_cast<uint32_t>(n));
    ok = ok && Chiffrer(texteCle, travail, sortie + TailleEnteteBlocScelle, chiffres);
    OPENSSL_cleanse(travail, chiffres);
    if (!ok)
        bloc.clear();
    return ok;
}

bool TClassCryptageClientServeur::Ouvrir(std::string_view texteCle, const void *bloc, size_t n,
                                         std::string &clair)
{
    return OuvrirBloc(texteCle, bloc, n, clair, true);
}

bool TClassCryptageClientServeur::OuvrirSansEmpreinte(std::string_view texteCle, const void *bloc, size_t n,
                                                      std::string &clair)
{
    return OuvrirBloc(texteCle, bloc, n, clair, false);
}

// The digest covers the plain data, so it can be compared only after decryption; a mismatch wipes
// the text before returning. Input bytes beyond the block's own total are ignored. Without the
// digest check, true says only that the lengths agreed and the cipher ran, not that the key was
// the right one.
bool TClassCryptageClientServeur::OuvrirBloc(std::string_view texteCle, const void *bloc, size_t n,
                                             std::string &clair, bool empreinte)
{
    clair.clear();
    if (n < TailleEnteteBlocScelle)
        return false;
    const uint8_t *entree = static_cast<const uint8_t *>(bloc);
    // Read as signed: a field of 0xFFFFFFFF becomes -1 and is refused below.
    const int32_t total = static_cast<int32_t>(LireU32LE(entree + 16));
    const int32_t longueur = static_cast<int32_t>(LireU32LE(entree + 20));
    // Both lengths are checked before anything is deciphered.
    if (total < 0 || longueur < 0 || static_cast<uint64_t>(total) > n ||
        static_cast<uint64_t>(total) != TailleBlocScelle(static_cast<uint64_t>(longueur)))
        return false;
    const size_t chiffres = static_cast<size_t>(total) - TailleEnteteBlocScelle;
    uint8_t *travail = PreparerTravail(chiffres);
    bool ok = Chiffrer(texteCle, entree + TailleEnteteBlocScelle, travail, chiffres);
    if (ok)
        clair.assign(reinterpret_cast<const char *>(travail), static_cast<size_t>(longueur));
    OPENSSL_cleanse(travail, chiffres);
    uint8_t calculee[TailleEmpreinte];
    if (empreinte)
        ok = ok && Md5(clair.data(), clair.size(), calculee) && CRYPTO_memcmp(calculee, entree, TailleEmpreinte) == 0;
    if (!ok)
        EffacerTexte(clair);
    return ok;
}

// Leaves the two flags about logged plain frames alone, so they outlast a reset within a
// connection; NouvelleConnexion clears them too.
void EtatScellement::Reinitialiser()
{
    ModeEnvoi = ModeEnClair;
    ModeReception = ModeEnClair;
    TrameScelleeRecue = false;
    CleEnvoi.Effacer();
    CleReception.Effacer();
}

void EtatScellement::NouvelleConnexion()
{
    Reinitialiser();
    TrameEnClairJournalisee = false;
    TrameEnClairEcarteeJournalisee = false;
}

// One key serves both directions and both modes change in the same call: from then on ScellerTrame
// seals what it is given and OuvrirTrame accepts sealed frames.
void EtatScellement::DefinirCleSession(std::string_view cleSession)
{
    CleEnvoi.Definir(cleSession);
    CleReception.Definir(cleSession);
    ModeEnvoi = ModeScelle;
    ModeReception = ModeScelle;
}

// In plain mode the frame passes unchanged with true. Otherwise the whole frame, its own header
// included, becomes the plain data of a block placed behind a new header. On false the frame is
// still in its unsealed form, so the result must be checked before sending.
bool ScellerTrame(TClassCryptageClientServeur &cryptage, const EtatScellement &etat, std::string &trame)
{
    if (etat.ModeEnvoi != ModeScelle)
        return true;
    if (TailleBlocScelle(trame.size()) > TailleMaximaleCorpsTrame)
        return false;
    std::string bloc;
    if (!cryptage.Sceller(etat.CleEnvoi.Vue(), trame.data(), trame.size(), bloc))
        return false;
    trame = EnteteTrame(ModeTrameScellee, static_cast<uint32_t>(bloc.size()));
    trame += bloc;
    return true;
}

// Opens a sealed frame only while reception is in sealed mode. A plain frame gives false even in
// plain mode, so the caller has to handle it without this call.
bool OuvrirTrame(TClassCryptageClientServeur &cryptage, const EtatScellement &etat, uint8_t modeTrame,
                 const void *corps, size_t n, std::string &ouvert)
{
    ouvert.clear();
    if (modeTrame != etat.ModeReception || modeTrame != ModeTrameScellee)
        return false;
    return cryptage.Ouvrir(etat.CleReception.Vue(), corps, n, ouvert);
}

namespace {

void AjouterCoupe(std::string &texte, std::string_view partie, size_t capacite)
{
    texte.append(partie.substr(0, capacite));
}

} // namespace

// Code ABCD and name NOM give ABC#NOM between the delimiters: parts are cut at 3 and 30 bytes, and
// shorter ones are not padded.
std::string TexteCleIdentification(std::string_view codeUtilisateur, std::string_view nomUtilisateur)
{
    std::string texte;
    texte.reserve(TailleMaximaleCle); // no copy of the texts is left behind by a reallocation
    texte += DebutCleIdentification;
    AjouterCoupe(texte, codeUtilisateur, 3);
    texte += SeparateurCle;
    AjouterCoupe(texte, nomUtilisateur, 30);
    texte += FinCleIdentification;
    return texte;
}

// Empty parts keep their separators: code ABC, name NOM and two empty passwords give [ABC##NOM#].
std::string TexteCleAuthentification(std::string_view codeUtilisateur, std::string_view motDePasse1,
                                     std::string_view nomUtilisateur, std::string_view motDePasse2)
{
    std::string texte;
    texte.reserve(TailleMaximaleCle);
    texte += DebutCleAuthentification;
    AjouterCoupe(texte, codeUtilisateur, 3);
    texte += SeparateurCle;
    AjouterCoupe(texte, motDePasse1, 12);
    texte += SeparateurCle;
    AjouterCoupe(texte, nomUtilisateur, 30);
    texte += SeparateurCle;
    AjouterCoupe(texte, motDePasse2, 12);
    texte += FinCleAuthentification;
    return texte;
}
