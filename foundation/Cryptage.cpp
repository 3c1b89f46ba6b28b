/*
 * Scrambles passwords and short texts into fixed-size blocks, orders such blocks for index keys,
 * draws random codes, and encrypts secrets. Scrambling lays down a fresh prefix, then the text,
 * then XORs what follows the prefix with words derived from it; reading runs the same pass on a
 * copy. Comparisons work either on blocks or on clear forms prepared beforehand, and both must
 * give the same order. Compared text blocks go through a per-thread memo. The cipher at the end
 * does not use the generator.
 */
#include "foundation/Cryptage.h"

#include "foundation/Aleatoire.h"
#include "foundation/Collation.h"
#include "foundation/Horloge.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {

// The scrambler's constants. Both ends of every exchange of scrambled
// blocks use these: changing any of them makes the blocks of the other end
// unreadable.
constexpr uint16_t GraineA = 0x6C3B;
constexpr uint16_t GraineB = 0x91E5;
constexpr uint16_t GraineC = 0x2D47;
constexpr uint16_t Increment = 0x7F4B;
constexpr int Echauffement = 11;
// The fixed text mixed into the derivation of a prefix.
constexpr char TexteFixePrefixe[] = "Orvelle-VARENTO/brouillage";

// A 16-bit generator: additive recurrences over three state words, read
// through a shuffle table of 32 words.
class Generateur {
public:
    explicit Generateur(const uint8_t graine[TaillePrefixeBrouillage])
    {
        // The 32 bits of the prefix fix the whole state, since c_ comes from the other two words.
        // Each Brut call advances that state, so the warm-up count, the table fill and the final
        // draw must keep this order for both ends to get the same words.
        a_ = static_cast<uint16_t>((graine[0] | graine[1] << 8) ^ GraineA);
        b_ = static_cast<uint16_t>((graine[2] | graine[3] << 8) ^ GraineB);
        c_ = static_cast<uint16_t>((a_ + b_) ^ GraineC);
        for (int i = 0; i < Echauffement; ++i)
            Brut();
        for (uint16_t &m : table_)
            m = Brut();
        dernier_ = Brut();
    }

    // The top five bits of the last word, 0 to 31, choose a table slot; its word is handed out and
    // a raw one takes its place. A last word of 0x8000 chooses slot 16.
    uint16_t Suivant()
    {
        const size_t j = dernier_ >> 11;
        dernier_ = table_[j];
        table_[j] = Brut();
        return dernier_;
    }

private:
    uint16_t Brut()
    {
        const uint16_t t = static_cast<uint16_t>(static_cast<uint16_t>(a_ << 5 | a_ >> 11) + b_ + c_ + Increment);
        a_ = b_;
        b_ = static_cast<uint16_t>(c_ + t);
        c_ = t;
        return static_cast<uint16_t>(t ^ (b_ >> 7));
    }

    uint16_t a_, b_, c_;
    uint16_t table_[32];
    uint16_t dernier_;
};

// Combines the bytes after the prefix, 16 bits at a time, with the words of
// the generator seeded from the prefix (both ways: the combination undoes itself).
void Combiner(uint8_t *bloc, size_t taille)
{
    // The seed is read before the loop, and the loop leaves the prefix alone, so a second pass
    // finds the same seed and restores the bytes.
    Generateur g(bloc);
    for (size_t i = TaillePrefixeBrouillage; i < taille; i += 2) {
        const uint16_t mot = g.Suivant();
        bloc[i] ^= static_cast<uint8_t>(mot);
        // The low byte goes first whatever the machine's byte order. The test spares the byte past
        // the end when a size is odd; blocks of 16 and 36 bytes do not need it.
        if (i + 1 < taille)
            bloc[i + 1] ^= static_cast<uint8_t>(mot >> 8);
    }
}

// A fresh prefix: the time with random bits, passed through the generator
// seeded from the fixed text.
void FairePrefixe(uint8_t prefixe[TaillePrefixeBrouillage])
{
    const double jours = HorlogeCourante().Maintenant();
    // Casting a double that int64_t cannot hold is undefined, so a day count out of range, or NaN,
    // counts as 0.
    const int64_t ms = jours > -1e6 && jours < 1e7 ? static_cast<int64_t>(jours * 86400000.0) : 0;
    uint32_t brut = static_cast<uint32_t>(HorlogeCourante().Millisecondes()) ^ static_cast<uint32_t>(ms);
    uint32_t alea = 0;
    OctetsAleatoires(&alea, sizeof alea);
    brut ^= alea;
    uint8_t graine[TaillePrefixeBrouillage] = {};
    // Folds the text onto four bytes: characters 0, 4, 8 and so on build byte 0, each step
    // multiplying by 31 modulo 256. The closing zero is left out.
    for (size_t i = 0; i < sizeof TexteFixePrefixe - 1; ++i)
        graine[i % TaillePrefixeBrouillage] = static_cast<uint8_t>(graine[i % TaillePrefixeBrouillage] * 31 +
                                                                   static_cast<uint8_t>(TexteFixePrefixe[i]));
    Generateur g(graine);
    const uint32_t masque = static_cast<uint32_t>(g.Suivant()) | static_cast<uint32_t>(g.Suivant()) << 16;
    brut ^= masque;
    // Low byte first: 0xE1410560 is stored as 60 05 41 E1.
    for (size_t i = 0; i < TaillePrefixeBrouillage; ++i)
        prefixe[i] = static_cast<uint8_t>(brut >> (8 * i));
}

template <size_t N> std::array<uint8_t, N> Brouiller(std::string_view texte)
{
    std::array<uint8_t, N> bloc{};
    // Without a zero byte, find gives npos and the capacity wins: 12 bytes in a 16-byte block, so
    // fifteen characters lose three.
    texte = texte.substr(0, std::min(texte.find('\0'), N - TaillePrefixeBrouillage));
    FairePrefixe(bloc.data());
    std::memcpy(bloc.data() + TaillePrefixeBrouillage, texte.data(), texte.size());
    Combiner(bloc.data(), N);
    return bloc;
}

template <size_t N> std::string Debrouiller(const std::array<uint8_t, N> &bloc)
{
    std::array<uint8_t, N> clair = bloc;
    Combiner(clair.data(), N);
    const char *texte = reinterpret_cast<const char *>(clair.data() + TaillePrefixeBrouillage);
    // A text that fills the block has no closing zero, hence the bounded length.
    return std::string(texte, strnlen(texte, N - TaillePrefixeBrouillage));
}

// The texts of the text blocks unscrambled last on this thread, by their
// block: an index over such blocks compares its upper entries with every
// key sought (each insertion while a base loads), and unscrambling is most
// of a comparison. A slot is chosen by the prefix, made afresh for each
// block. Passwords are never kept here.
constexpr unsigned BitsMemoTextes36 = 8;
constexpr size_t PlacesMemoTextes36 = size_t{1} << BitsMemoTextes36;
// Fibonacci hashing of the prefix: its top bits choose the slot.
constexpr uint32_t MultiplicateurMemo = 0x9E3779B1u;

// One memo slot: the block as received, which serves as the key, and its text. Texte has no
// closing zero and may still hold the end of a longer, earlier text, so read it through Vue.
struct Texte36Clair {
    BlocTexte36 Bloc{};
    bool Plein = false;
    uint8_t Longueur = 0;
    char Texte[LongueurMaxTexte36] = {};
    std::string_view Vue() const { return {Texte, Longueur}; }
};

// The reference points into this thread's table and holds its text until another block takes the
// slot.
const Texte36Clair &Texte36Memorise(const void *bloc)
{
    thread_local std::array<Texte36Clair, PlacesMemoTextes36> memo;
    const auto *octets = static_cast<const uint8_t *>(bloc);
    uint32_t prefixe = 0;
    std::memcpy(&prefixe, octets, sizeof prefixe);
    Texte36Clair &place = memo[(prefixe * MultiplicateurMemo) >> (32 - BitsMemoTextes36)];
    // Blocks with different prefixes can share a slot, and two blocks can share a prefix, so the
    // whole block is compared. Plein rules out a slot not yet filled.
    if (place.Plein && std::memcmp(place.Bloc.data(), octets, place.Bloc.size()) == 0)
        return place;
    std::memcpy(place.Bloc.data(), octets, place.Bloc.size());
    BlocTexte36 clair = place.Bloc;
    Combiner(clair.data(), clair.size());
    const char *texte = reinterpret_cast<const char *>(clair.data() + TaillePrefixeBrouillage);
    place.Longueur = static_cast<uint8_t>(strnlen(texte, LongueurMaxTexte36));
    std::memcpy(place.Texte, texte, place.Longueur);
    place.Plein = true;
    return place;
}

// The clear form of a block of N bytes: its text's length, then the text
// zero-filled. The unscrambled copy is wiped.
template <size_t N> void PreparerFormeClaire(const void *champ, void *clair)
{
    std::array<uint8_t, N> bloc;
    std::memcpy(bloc.data(), champ, N);
    Combiner(bloc.data(), N);
    const char *texte = reinterpret_cast<const char *>(bloc.data() + TaillePrefixeBrouillage);
    const size_t longueur = strnlen(texte, N - TaillePrefixeBrouillage);
    auto *sortie = static_cast<uint8_t *>(clair);
    // The output must have room for 13 bytes for a password, 33 for a text. Clearing all of it
    // makes equal texts give equal bytes.
    std::memset(sortie, 0, 1 + N - TaillePrefixeBrouillage);
    sortie[0] = static_cast<uint8_t>(longueur);
    std::memcpy(sortie + 1, texte, longueur);
    OPENSSL_cleanse(bloc.data(), N);
}

std::string_view TexteClair(const void *clair)
{
    const auto *octets = static_cast<const char *>(clair);
    return {octets + 1, static_cast<uint8_t>(octets[0])};
}

// Byte by byte, then the shorter first: the order of std::string::compare.
int32_t ComparerMotsDePasseClairs(const void *premier, const void *second, int32_t)
{
    const int r = TexteClair(premier).compare(TexteClair(second));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Must order texts as ComparerTextes36Brouilles does, or an index sorted on clear forms would be
// searched in another order.
int32_t ComparerTextes36Clairs(const void *premier, const void *second, int32_t)
{
    return ComparerTextesLatin1(TexteClair(premier), TexteClair(second), true);
}

const char Majuscules[] = "ABCDEFHJKMNPQRSTUVWXYZ";
const char Chiffres[] = "2345789";
const char Minuscules[] = "abcdefhjkmnpqrstuvwxyz";

} // namespace

BlocMotDePasse BrouillerMotDePasse(const char *motDePasse)
{
    return Brouiller<sizeof(BlocMotDePasse)>(motDePasse == nullptr ? "" : std::string_view(motDePasse));
}

BlocMotDePasse BrouillerMotDePasseTexte(std::string_view motDePasse)
{
    return Brouiller<sizeof(BlocMotDePasse)>(motDePasse);
}

std::string DebrouillerMotDePasse(const BlocMotDePasse &bloc) { return Debrouiller(bloc); }

BlocTexte36 BrouillerTexte36(std::string_view texte) { return Brouiller<sizeof(BlocTexte36)>(texte); }

std::string DebrouillerTexte36(const BlocTexte36 &bloc) { return Debrouiller(bloc); }

int32_t ComparerMotsDePasseBrouilles(const void *premier, const void *second, int32_t)
{
    BlocMotDePasse a, b;
    std::memcpy(a.data(), premier, a.size());
    std::memcpy(b.data(), second, b.size());
    const int r = DebrouillerMotDePasse(a).compare(DebrouillerMotDePasse(b));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int32_t ComparerTextes36Brouilles(const void *premier, const void *second, int32_t)
{
    // The first text is copied: the second may take its slot.
    const Texte36Clair a = Texte36Memorise(premier);
    return ComparerTextesLatin1(a.Vue(), Texte36Memorise(second).Vue(), true);
}

const FormeClaireCle FormeClaireMotsDePasse{1 + LongueurMaxMotDePasse,
                                           &PreparerFormeClaire<sizeof(BlocMotDePasse)>,
                                           &ComparerMotsDePasseClairs};
const FormeClaireCle FormeClaireTextes36{1 + LongueurMaxTexte36, &PreparerFormeClaire<sizeof(BlocTexte36)>,
                                         &ComparerTextes36Clairs};

void GenererCodeAleatoire(int32_t n, bool sansRepetition, bool avecChiffres, bool avecMinuscules,
                          char (&tampon)[13])
{
    std::memset(tampon, 0, sizeof tampon);
    std::string alphabet = Majuscules;
    if (avecChiffres)
        alphabet += Chiffres;
    if (avecMinuscules)
        alphabet += Minuscules;
    // At most 12 characters leave the last byte of the buffer at zero, which ends the string.
    const size_t longueur = static_cast<size_t>(std::clamp<int32_t>(n, 0, static_cast<int32_t>(LongueurMaxMotDePasse)));
    // The redraw loop can end because a free character remains: the smallest alphabet has 22, the
    // longest code 12.
    const bool unique = sansRepetition && alphabet.size() > longueur;
    size_t fait = 0;
    while (fait < longueur) {
        const char c = alphabet[EntierAleatoire(static_cast<uint32_t>(alphabet.size()))];
        if (unique && std::memchr(tampon, c, fait) != nullptr)
            continue;
        tampon[fait++] = c;
    }
}

// ---------------------------------------------------------------- authenticated cipher

namespace {

struct LibererContexteChiffre {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
using ContexteChiffre = std::unique_ptr<EVP_CIPHER_CTX, LibererContexteChiffre>;

// OpenSSL takes these lengths as int; a larger size would change in the cast.
bool TailleAcceptee(size_t n) { return n <= static_cast<size_t>(INT_MAX); }

} // namespace

std::string ChiffrerAuthentifie(const CleChiffrement &cle, std::string_view clair, std::string_view associees)
{
    if (!TailleAcceptee(clair.size()) || !TailleAcceptee(associees.size()))
        return {};
    std::string bloc(TailleNonceChiffrement + clair.size() + TailleEtiquetteChiffrement, '\0');
    auto *octets = reinterpret_cast<unsigned char *>(bloc.data());
    // Written straight into its place in the block. GCM loses its protection when a nonce comes
    // back under the same key.
    OctetsAleatoires(octets, TailleNonceChiffrement);
    ContexteChiffre c(EVP_CIPHER_CTX_new());
    int n = 0, fin = 0;
    // The steps stop at the first failure and their order counts: nonce length before nonce,
    // associated bytes (null output) before text, tag after the final call. GCM adds no padding,
    // so the cipher text must be as long as the plain one.
    const bool ok =
        c && EVP_EncryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(TailleNonceChiffrement), nullptr) == 1 &&
        EVP_EncryptInit_ex(c.get(), nullptr, nullptr, cle.data(), octets) == 1 &&
        (associees.empty() ||
         EVP_EncryptUpdate(c.get(), nullptr, &n, reinterpret_cast<const unsigned char *>(associees.data()),
                           static_cast<int>(associees.size())) == 1) &&
        EVP_EncryptUpdate(c.get(), octets + TailleNonceChiffrement, &n,
                          reinterpret_cast<const unsigned char *>(clair.data()), static_cast<int>(clair.size())) == 1 &&
        EVP_EncryptFinal_ex(c.get(), octets + TailleNonceChiffrement + n, &fin) == 1 &&
        static_cast<size_t>(n + fin) == clair.size() &&
        EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TailleEtiquetteChiffrement),
                            octets + TailleNonceChiffrement + clair.size()) == 1;
    // An empty result cannot pass for a block, since even an empty text gives 28 bytes.
    if (!ok) {
        OPENSSL_cleanse(bloc.data(), bloc.size());
        return {};
    }
    return bloc;
}

bool DechiffrerAuthentifie(const CleChiffrement &cle, std::string_view bloc, std::string &clair,
                           std::string_view associees)
{
    // Cleared before the checks so that each refusal leaves it empty; bloc and associees must not
    // view this string.
    clair.clear();
    // Below 28 bytes the subtraction that follows would wrap to a huge size; exactly 28 is an
    // empty text.
    if (bloc.size() < TailleNonceChiffrement + TailleEtiquetteChiffrement || !TailleAcceptee(bloc.size()) ||
        !TailleAcceptee(associees.size()))
        return false;
    const size_t taille = bloc.size() - TailleNonceChiffrement - TailleEtiquetteChiffrement;
    const auto *octets = reinterpret_cast<const unsigned char *>(bloc.data());
    // GCM hands out text before the tag is checked, so it stays in this local string until the
    // final call accepts it.
    std::string sortie(taille, '\0');
    unsigned char etiquette[TailleEtiquetteChiffrement];
    std::memcpy(etiquette, octets + TailleNonceChiffrement + taille, sizeof etiquette);
    ContexteChiffre c(EVP_CIPHER_CTX_new());
    int n = 0, fin = 0;
    // The tag goes in before the final call, which is where it is compared; a changed byte fails
    // there.
    const bool ok =
        c && EVP_DecryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(TailleNonceChiffrement), nullptr) == 1 &&
        EVP_DecryptInit_ex(c.get(), nullptr, nullptr, cle.data(), octets) == 1 &&
        (associees.empty() ||
         EVP_DecryptUpdate(c.get(), nullptr, &n, reinterpret_cast<const unsigned char *>(associees.data()),
                           static_cast<int>(associees.size())) == 1) &&
        EVP_DecryptUpdate(c.get(), reinterpret_cast<unsigned char *>(sortie.data()), &n,
                          octets + TailleNonceChiffrement, static_cast<int>(taille)) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TailleEtiquetteChiffrement), etiquette) ==
            1 &&
        EVP_DecryptFinal_ex(c.get(), reinterpret_cast<unsigned char *>(sortie.data()) + n, &fin) == 1 &&
        static_cast<size_t>(n + fin) == taille;
    if (!ok) {
        OPENSSL_cleanse(sortie.data(), sortie.size());
        return false;
    }
    clair = std::move(sortie);
    return true;
}
