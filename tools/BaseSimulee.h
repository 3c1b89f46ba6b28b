// The main server's own copy of the table files, for the simulated main
// server: one file of on-disk records per registry number, filled from the
// table blocks of the base it serves, and changed by the requests that
// create a record, replace a whole record or delete one. Each such request
// gives the modification orders that tell every client, sent before the
// reply, so that a creation finds its new record when the reply comes.
//
// Which table a request concerns comes from its command's module byte and
// the table descriptions of the registration order (tables/UnitesTables.h
// must have placed the units of tables/ first).
#pragma once

#include "tools/ServeurSimule.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TBaseSimulee {
public:
    TBaseSimulee();

    // Reads the 125 size-framed table blocks (the base stream after its
    // header); the files are emptied first. False when a block is missing
    // or runs past the bytes (the files read so far are kept).
    bool ChargerBlocsTables(std::string_view blocs);
    // Puts a record at the next place of a file and answers its position (0
    // for a registry number outside 1 .. 125).
    uint32_t Ajouter(uint32_t numeroRegistre, std::string_view disque);
    // The records of a file, by position.
    const std::map<uint32_t, std::string> &Enregistrements(uint32_t numeroRegistre) const;

    // A creation (operation 0x0100, parameter 0) of a table whose creation
    // arguments are known: a new identifier and a record at the next place,
    // order 0, reply status 1 and the identifier. A whole-record change
    // (operation 0x0200 whose arguments are a whole on-disk record) or a
    // deletion (operation 0x0300) of the record whose identifier is the
    // parameter: order 1 or 2, reply status 1; status 0 when no record has
    // that identifier. Nothing for any other request.
    std::optional<ReponseRequeteSimulee> TraiterRequete(uint32_t code, uint32_t parametre,
                                                        std::string_view arguments);

private:
    struct Fichier {
        uint32_t TailleDisque = 0;
        std::map<uint32_t, std::string> Enregistrements; // by position
        uint32_t DernierIdentifiant = 0;
    };
    Fichier *FichierDuModule(uint8_t module, uint32_t &numero);
    std::map<uint32_t, std::string>::iterator ParIdentifiant(Fichier &fichier, uint32_t identifiant);

    std::vector<Fichier> fichiers_; // registry number n at n - 1
};
