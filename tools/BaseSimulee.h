// The main server's own copy of the table files, for the simulated main
// server: one file of on-disk records per registry number, filled from the
// table blocks of the base it serves, and changed by the requests that
// create a record, replace a whole record, set one field or delete one. Each such request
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
#include <utility>
#include <vector>

// A request that sets one field of a record: the new value alone is the
// argument block, and it takes `Largeur` bytes at `Disque` of the record.
// Each table unit that sends such requests adds its rows to
// ChangementsChampsSimules (tools/BaseSimulee.cpp).
// With a step, the block begins with a number n (u32, from 1) that names
// the nth of repeated fields `Pas` bytes apart, and the value follows it.
struct ChangementChampSimule {
    uint32_t Code;
    uint32_t Disque;
    uint32_t Largeur;
    uint32_t Pas = 0;
};

class TBaseSimulee {
public:
    TBaseSimulee();

    // Reads the 125 size-framed table blocks (the base stream after its
    // header); the files are emptied first. False when a block is missing
    // or runs past the bytes (the files read so far are kept). The name and
    // the header block are left as they were.
    bool ChargerBlocsTables(std::string_view blocs);
    // Reads a whole base as served: the 256-byte name, the size-framed
    // header block (kept as it is), then the table blocks as above. An
    // empty stream is an empty base. False when the name or the header
    // block is cut, or when the table blocks are.
    bool ChargerBase(std::string_view flux);
    // The base as it is now, as served: the name and the header block read
    // last, then the 125 table blocks rebuilt from the records (each block
    // opened by a record of 0xFF bytes, every record at its position, free
    // places 0xFF). An empty base read from an empty stream, still without
    // a record, is an empty stream again.
    std::string Base() const;
    // Its 125 table blocks alone, as Base() ends (what a base read takes
    // after the header: its free places are dropped).
    std::string BlocsTables() const;
    // Puts a record at the next place of a file and answers its position (0
    // for a registry number outside 1 .. 125).
    uint32_t Ajouter(uint32_t numeroRegistre, std::string_view disque);
    // The records of a file, by position.
    const std::map<uint32_t, std::string> &Enregistrements(uint32_t numeroRegistre) const;
    // The pictures of the news categories, by category identifier, which
    // CM_LIRE_TOUTES_IMAGES_INTERNETCATEGORIE answers: an entry per
    // category of the file in file order (identifier, i64 length, bytes;
    // length 0 for a category without a picture).
    void DefinirImagesCategories(std::map<uint32_t, std::string> images) { imagesCategories_ = std::move(images); }

    // Requests of a table named by its command's module byte. A record is
    // named by its identifier (at the offset its place gives), or by its
    // file position for a place without identifiers.
    // - A creation (operation 0x0100, parameter 0) whose arguments are
    //   known: a new identifier and a record at the next place, order 0,
    //   reply status 1 and the identifier (or the position).
    // - A whole-record change (operation 0x0200 whose arguments are a whole
    //   on-disk record) or a deletion (operation 0x0300, and the few
    //   deletions of SuppressionsSimulees): order 1 or 2, reply status 1.
    // - A single-field change of ChangementsChampsSimules: order 1, status 1.
    // - The read of every news category picture: the pictures given.
    // - The report-card appreciations (tools/BaseSimuleeAppreciations.cpp):
    //   a creation from its own argument block, a change of text and the
    //   batch of at most 500 items.
    // - The assessments and grades (tools/BaseSimuleeNotes.cpp): an
    //   assessment created with its links, deleted with its links and
    //   grades, its optional kind, its statistics (nothing to do), and the
    //   batch of grade changes.
    // Status 0 when no record is so named; nothing for any other request.
    std::optional<ReponseRequeteSimulee> TraiterRequete(uint32_t code, uint32_t parametre,
                                                        std::string_view arguments);

private:
    struct Fichier {
        uint32_t TailleDisque = 0;
        int32_t DisqueIdentifiant = 0; // below 0: records are named by their position
        std::map<uint32_t, std::string> Enregistrements; // by position
        uint32_t DernierIdentifiant = 0;
    };
    Fichier *FichierDuModule(uint8_t module, uint32_t &numero);
    // The record a request names, or end().
    std::map<uint32_t, std::string>::iterator Designe(Fichier &fichier, uint32_t designation);
    // The appreciation requests; nothing for any other code.
    std::optional<ReponseRequeteSimulee> TraiterAppreciations(uint32_t code, uint32_t parametre,
                                                              std::string_view arguments);
    // The assessment and grade requests (tools/BaseSimuleeNotes.cpp);
    // nothing for any other code.
    std::optional<ReponseRequeteSimulee> TraiterNotes(uint32_t code, uint32_t parametre, std::string_view arguments);
    static uint32_t Identifiant(const Fichier &fichier, std::string_view disque);

    std::vector<Fichier> fichiers_; // registry number n at n - 1
    std::string nom_;               // the 256-byte name of the base read
    std::string entete_;            // its header block, without its length
    bool fluxVide_ = true;          // read from an empty stream (or never read)
    std::map<uint32_t, std::string> imagesCategories_;
};
