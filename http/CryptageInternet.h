// Ciphering helpers of the HTTP side: MD5 digests of files.
#pragma once

#include <string>

// The MD5 digest of the whole file as 32 upper-case hexadecimal characters;
// empty when the file does not exist or cannot be read to its end.
std::string CalculerMD5Fichier(const std::string &chemin);
