// Test helpers of the waiting entries on disk: a file of the first version
// (the entries' form without their References), written with the key of a
// folder, as a program of that version left it.
#pragma once

#include "foundation/Cryptage.h"
#include "foundation/Fichiers.h"
#include "foundation/Octets.h"
#include "http/SaisiesConservees.h"

#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

namespace aide_saisies {

constexpr uint32_t VersionSansReferences = 1;

// Writes the entries file of the folder (whose key file exists) in the
// first version's layout: True when written.
inline bool EcrireFichierVersion1(const std::string &repertoire,
                                  const std::vector<std::pair<uint64_t, TypeEnregistrementRequeteHttp>> &entrees)
{
    std::string octetsCle;
    CleChiffrement cle{};
    if (!LireFichier(repertoire + NomCleSaisiesConservees, octetsCle) || octetsCle.size() != cle.size())
        return false;
    std::copy(octetsCle.begin(), octetsCle.end(), cle.begin());
    EcrivainOctets debut;
    debut.Octets("VRNSAISI");
    debut.U32(VersionSansReferences);
    std::string fichier = debut.Octets() + ChiffrerAuthentifie(cle, {}, debut.Octets());
    for (const auto &[numero, entree] : entrees) {
        TypeEnregistrementRequeteHttp sans = entree;
        sans.References.clear();
        std::string forme = EcrireSaisie(sans);
        forme.resize(forme.size() - sizeof(uint32_t)); // the empty References
        EcrivainOctets tete;
        tete.U8(1);
        tete.U64(numero);
        const std::string corps = tete.Octets() + ChiffrerAuthentifie(cle, forme, tete.Octets());
        EcrivainOctets cadre;
        cadre.U32(static_cast<uint32_t>(corps.size()));
        cadre.U32(static_cast<uint32_t>(
            ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(corps.data()), static_cast<uInt>(corps.size()))));
        cadre.Octets(corps);
        fichier += cadre.Octets();
    }
    return EcrireFichierSur(repertoire + NomFichierSaisiesConservees, fichier, 0600);
}

} // namespace aide_saisies
