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
#include <string>
#include <string_view>

constexpr uint8_t MarqueurTrame = 1;
constexpr uint8_t ModeTrameZlib = 0;       // accepted on receipt, never sent
constexpr uint8_t ModeTrameCompressee = 1; // what the encoder writes
constexpr uint8_t ModeTrameScellee = 2;
constexpr size_t TailleEnteteTrame = 6;
// Largest body of a frame; also the cap of every payload bound.
constexpr uint32_t TailleMaximaleCorpsTrame = 0xA00000;

// The 6-byte header of a frame.
std::string EnteteTrame(uint8_t mode, uint32_t longueurCorps);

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
