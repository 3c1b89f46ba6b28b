// The pictures of the news categories that the simulated main server
// answers, kept as files of one folder: "N.jpg" holds the picture of the
// category whose identifier is N (decimal, 1 to 4294967295, no leading
// zero). demo-base writes such a folder, main-server-sim reads it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Together they must fit one reply message.
constexpr size_t TailleMaximaleImagesCategories = size_t{8} << 20;

// Writes each picture as N.jpg, the folder made first. False when the
// folder cannot be made or a file cannot be written.
bool EcrireImagesCategories(const std::string &dossier, const std::map<uint32_t, std::string> &images);
// Reads every file of the folder. False, with the reason, when the folder
// cannot be read, a file is not named N.jpg or cannot be read, or the
// pictures together are larger than TailleMaximaleImagesCategories; the
// pictures are then left as they were.
bool LireImagesCategories(const std::string &dossier, std::map<uint32_t, std::string> &images,
                          std::string *erreur = nullptr);
