// Sealing of frames on the link to the main server.
//
// Sealed block, little-endian:
//   [0..15]  MD5 digest of the plain data
//   [16..19] T, total length of the block (int32)
//   [20..23] L, plain length (int32)
//   [24..T-1] the plain data followed by 1 to 16 random padding bytes
//             (16 when L is a multiple of 16), ciphered
// so that T = 24 + L + 16 - (L mod 16).
//
// Cipher: AES-128 whose key is the MD5 digest of the key text's bytes (the
// key text is raw bytes and may hold zero bytes), in counter mode; the
// initial counter block is the encryption of the zero block under that key,
// and the counter is incremented as a 128-bit big-endian number after each
// block. Every block starts again from that initial counter. The digest is
// checked after opening; it covers the plain bytes, not the padding.
//
// Key texts and session keys are cleared from memory after use and never go
// into the protocol trace or a journal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t TailleEnteteBlocScelle = 24;
// Sending and receiving modes of a connection.
constexpr uint8_t ModeEnClair = 1;
constexpr uint8_t ModeScelle = 2;

// T for a plain length L.
constexpr uint64_t TailleBlocScelle(uint64_t longueurClaire)
{
    return TailleEnteteBlocScelle + longueurClaire + 16 - longueurClaire % 16;
}

// Overwrites the bytes of a text (key texts, passwords, opened secrets) and empties it.
void EffacerTexte(std::string &texte);

// A key text of at most 60 bytes (string[60]), cleared when replaced or destroyed.
class TexteCle {
public:
    static constexpr size_t Capacite = 60;

    TexteCle() = default;
    TexteCle(const TexteCle &) = default;
    TexteCle &operator=(const TexteCle &) = default;
    ~TexteCle() { Effacer(); }

    // Takes the first 60 bytes of the text.
    void Definir(std::string_view texte);
    void Effacer();
    std::string_view Vue() const { return std::string_view(octets_.data(), longueur_); }

private:
    std::array<char, Capacite> octets_{};
    uint8_t longueur_ = 0;
};

// The sealing object of an endpoint: seals and opens blocks with a key text
// given for each operation. Its work buffer is reused between operations;
// it grows on demand and is given back after more than 50 consecutive
// operations that needed less.
class TClassCryptageClientServeur {
public:
    static constexpr uint32_t LimiteSurdimension = 50;

    TClassCryptageClientServeur() = default;
    ~TClassCryptageClientServeur();
    TClassCryptageClientServeur(const TClassCryptageClientServeur &) = delete;
    TClassCryptageClientServeur &operator=(const TClassCryptageClientServeur &) = delete;

    // Seals n plain bytes into a sealed block. False only when the block
    // would not fit its 32-bit length field, or the cipher fails.
    bool Sceller(std::string_view texteCle, const void *clair, size_t n, std::string &bloc);
    // Opens a sealed block held in n bytes (bytes after T are ignored).
    // False, and clair empty, when T and L do not agree with the bytes
    // present and the padding rule, or when the digest differs.
    bool Ouvrir(std::string_view texteCle, const void *bloc, size_t n, std::string &clair);
    // The same without the digest check, for the one login step whose
    // answer is used whatever its digest (a wrong password then shows at the
    // next step): False only when T and L are wrong or the cipher fails.
    bool OuvrirSansEmpreinte(std::string_view texteCle, const void *bloc, size_t n, std::string &clair);

    // Current size of the work buffer (0 once given back).
    size_t TailleTravail() const { return tailleTravail_; }

private:
    uint8_t *PreparerTravail(size_t n);
    bool OuvrirBloc(std::string_view texteCle, const void *bloc, size_t n, std::string &clair, bool empreinte);
    static bool Chiffrer(std::string_view texteCle, const uint8_t *entree, uint8_t *sortie, size_t n);

    std::vector<uint8_t> travail_;
    size_t tailleTravail_ = 0;
    uint32_t surdimensions_ = 0;
};

// Sealing state of one connection (TCP) or one UDP endpoint. Plain both
// ways at creation and after every disconnection or logout.
struct EtatScellement {
    uint8_t ModeEnvoi = ModeEnClair;
    TexteCle CleEnvoi;
    uint8_t ModeReception = ModeEnClair;
    TexteCle CleReception;
    // Setting, on by default: while the link switches to sealing (receiving
    // sealed, no sealed frame opened yet), also take plain frames (the
    // keep-alive and the disconnection message are always taken then);
    // False drops them.
    bool AccepterTramesEnClair = true;
    // A sealed frame has been opened since the receiving mode became sealed:
    // from then on every plain frame but the keep-alive (which carries
    // nothing) is dropped, whatever the setting.
    mutable bool TrameScelleeRecue = false;
    // A plain frame other than the keep-alive came on this connection while
    // it was sealed, taken / dropped (each journalled once per connection).
    mutable bool TrameEnClairJournalisee = false;
    mutable bool TrameEnClairEcarteeJournalisee = false;

    // Back to plain both ways; the key texts are cleared; the setting stays.
    void Reinitialiser();
    // A new connection: plain both ways, nothing journalled yet.
    void NouvelleConnexion();
    // Both ways sealed with the session key text.
    void DefinirCleSession(std::string_view cleSession);
};

// Prepares a compressed frame for sending: unchanged when the sending mode
// is plain; otherwise the whole frame (header and body) is sealed with the
// sending key text and becomes a mode-2 frame. False, and the frame left
// unchanged, when the sealed body would exceed the largest frame body (such
// a frame is never sent).
bool ScellerTrame(TClassCryptageClientServeur &cryptage, const EtatScellement &etat, std::string &trame);

// Opens the body of a received frame of the given mode. False when the
// receiving mode differs from the frame's mode, or when the block does not
// open with the receiving key text. The opened bytes are a compressed frame.
bool OuvrirTrame(TClassCryptageClientServeur &cryptage, const EtatScellement &etat, uint8_t modeTrame,
                 const void *corps, size_t n, std::string &ouvert);

// Key texts of the two login steps, built at run time from the identity
// texts (cut to 3, 12, 30 and 12 characters). The main server builds them
// the same way. The caller clears them after use (EffacerTexte).
std::string TexteCleIdentification(std::string_view codeUtilisateur, std::string_view nomUtilisateur);
std::string TexteCleAuthentification(std::string_view codeUtilisateur, std::string_view motDePasse1,
                                     std::string_view nomUtilisateur, std::string_view motDePasse2);
