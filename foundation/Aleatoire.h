// Random values. Every random byte of the system comes from the
// cryptographic generator (small draws through a per-thread reserve that
// erases what it hands out); tests may install a deterministic source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Fills with random bytes; throws std::runtime_error when the generator fails.
void OctetsAleatoires(void *destination, size_t n);
std::string OctetsAleatoires(size_t n);
// A uniform value in [0, borne) by rejection sampling; 0 for borne 0.
uint32_t EntierAleatoire(uint32_t borne);

using SourceAleatoire = std::function<void(void *, size_t)>;
// Installs a source (an empty function restores the generator); answers the previous one.
SourceAleatoire DefinirSourceAleatoire(SourceAleatoire source);
