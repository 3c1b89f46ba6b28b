// Frames of the link to the main server.
//
// Every byte exchanged with the main server travels in frames, little-endian:
//   [0] marker, always 1
//   [1] mode: 0 or 1 = the body is a zlib stream (RFC 1950); 2 = the body is
//       a sealed block (CryptageClientServeur.h) holding a compressed frame
//   [2..5] body length N, signed, 0 <= N <= 0xA00000
//   [6..]  body
// The inflated body of a frame is one application message (Protocole.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TFluxPages;

constexpr uint8_t MarqueurTrame = 1;
constexpr uint8_t ModeTrameZlib = 0;       // accepted on receipt, never sent
constexpr uint8_t ModeTrameCompressee = 1; // what the encoder writes
constexpr uint8_t ModeTrameScellee = 2;
constexpr size_t TailleEnteteTrame = 6;
// Largest body of a frame; also the cap of every payload bound.
constexpr uint32_t TailleMaximaleCorpsTrame = 0xA00000;

// The 6-byte header of a frame.
std::string EnteteTrame(uint8_t mode, uint32_t longueurCorps);

// The deflate state of one direction of a connection, kept from frame to
// frame: it is reset for each frame, so that every frame is still one
// complete zlib stream, byte for byte what a fresh compression gives, but
// its memory is allocated once. Safe to use from several threads.
// NiveauSansCompression writes the message in stored blocks: still a zlib
// stream, for data already compressed.
constexpr int NiveauCompressionDefaut = -1;
constexpr int NiveauSansCompression = 0;
class TCompresseurTrame {
public:
    explicit TCompresseurTrame(int niveau = NiveauCompressionDefaut);
    ~TCompresseurTrame();
    TCompresseurTrame(const TCompresseurTrame &) = delete;
    TCompresseurTrame &operator=(const TCompresseurTrame &) = delete;

    // As EncoderTrame.
    bool Encoder(const void *message, size_t longueur, std::string &trame);

private:
    struct Etat;
    std::mutex verrou_;
    std::unique_ptr<Etat> etat_;
    int niveau_;
};

// The inflate state of one direction of a connection, with its output
// buffer, kept from frame to frame. One thread at a time.
class TDecompresseurTrame {
public:
    TDecompresseurTrame();
    ~TDecompresseurTrame();
    TDecompresseurTrame(const TDecompresseurTrame &) = delete;
    TDecompresseurTrame &operator=(const TDecompresseurTrame &) = delete;

    // As DecompresserZlib.
    bool Decompresser(const void *entree, size_t n, size_t plafond, std::string &sortie);

private:
    struct Etat;
    std::unique_ptr<Etat> etat_;
    std::vector<uint8_t> tampon_;
};

// Compresses a whole message into a mode-1 frame. False, and no frame, when
// compression fails or when the compressed body would exceed
// TailleMaximaleCorpsTrame (such a frame is never sent).
bool EncoderTrame(const void *message, size_t longueur, std::string &trame);

// Deflates bytes into one zlib stream (the whole of a stream sent in
// blocks). False, and nothing, when compression fails.
bool CompresserZlib(std::string_view contenu, std::string &sortie);

// Inflates one zlib stream of n bytes (bytes after the end of the stream are
// ignored). False on any error, on a stream that stops before its end, or
// when the output would exceed plafond bytes.
bool DecompresserZlib(const void *entree, size_t n, size_t plafond, std::string &sortie);

// A whole zlib stream inflated in one pass as its bytes come, into pages
// (TFluxPages): room for FacteurInflationEstime times the announced size
// first, doubled when the output needs more. Bytes after the end of the
// stream are ignored.
constexpr size_t FacteurInflationEstime = 8;
class TDecompresseurFlux {
public:
    TDecompresseurFlux();
    ~TDecompresseurFlux();
    TDecompresseurFlux(TDecompresseurFlux &&) noexcept;
    TDecompresseurFlux &operator=(TDecompresseurFlux &&) noexcept;

    // A new stream of about `annonce` bytes, whose output may reach `plafond` bytes.
    void Commencer(size_t annonce, size_t plafond);
    // The next bytes of the stream; once it has ended, or has been found
    // wrong (corrupt, beyond the cap, no memory), the rest is ignored.
    void Ajouter(const void *octets, size_t n);
    // True when the stream ended and inflated within the cap: its content
    // goes to `contenu`, read from its start (emptied otherwise). The state
    // is let go either way.
    bool Terminer(TFluxPages &contenu);

private:
    struct Etat;
    std::unique_ptr<Etat> etat_;
};
// The same for a stream held whole (the content of `sortie` is replaced;
// empty on failure).
bool DecompresserZlib(const void *entree, size_t n, size_t plafond, TFluxPages &sortie);
