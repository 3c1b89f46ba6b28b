// The table-file registry: the meeting point of the main server's files of
// fixed-size on-disk records and this program's in-memory tables.
//
// Each table unit registers its file once per base load, with its on-disk
// record size, extension and converters. An entry's number (from 1, in
// registration order) is a wire identifier: modification orders name a table
// by it and the base stream carries one block per entry in that order.
//
// Also here: the table blocks of the base stream (each opened by one record
// of all 0xFF bytes, then the records at positions S, 2S, 3S ...), read into
// and written from the registered tables.
#pragma once

#include "foundation/Fichiers.h"
#include "foundation/LongSet.h"
#include "foundation/TableInd.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Converters between an on-disk record and the current-record buffer of a
// table, by mode: a record read from a base stream or created by an order;
// a record turned into its disk form, or modified by an order; nothing to
// convert (a deletion). The values are those of the order kinds
// (link/NetModif.h), which orders pass as the mode. The disk-to-memory
// converter answers False to refuse a record.
enum ModeConversion : uint8_t { ConversionNouveau = 0, ConversionExistant = 1, ConversionAucune = 2 };
using ConvertisseurDisqueVersMemoire = bool (*)(const uint8_t *disque, TableIndexee table, uint32_t position,
                                                uint8_t mode);
using ConvertisseurMemoireVersDisque = bool (*)(TableIndexee table, uint8_t *disque, uint32_t position,
                                                uint8_t mode);
// The unit's after-load procedure: kept in the entry, never called.
using ProcedureApresChargement = void (*)();
// Called before and after a modification order is applied.
using CrochetOrdreModification = void (*)(const uint8_t *disque, TableIndexee *emplacement, uint32_t position,
                                          uint8_t genre);
// Called by NotifierModificationFichier (kind, registry number, value).
using RappelModificationFichier = void (*)(uint8_t genre, uint32_t numeroRegistre, uint32_t valeur);
// Positions the table on the record stored at that byte position of the file.
using RechercheParPosition = bool (*)(uint32_t position);

struct ElementRegistreFichiers {
    uint8_t *TamponDisque = nullptr;         // one on-disk record, owned by the table unit
    TableIndexee *EmplacementTable = nullptr; // the unit's slot for the base current at registration
    uint32_t TailleEnregistrementDisque = 0;
    std::string Extension;                    // with its dot, at most 4 characters
    ConvertisseurDisqueVersMemoire DisqueVersMemoire = nullptr;
    ConvertisseurMemoireVersDisque MemoireVersDisque = nullptr;
    ProcedureApresChargement ApresChargement = nullptr;
    CrochetOrdreModification AvantOrdre = nullptr;
    CrochetOrdreModification ApresOrdre = nullptr;
    RappelModificationFichier Rappel1 = nullptr;
    RappelModificationFichier Rappel2 = nullptr;
    RechercheParPosition ChercherParPosition = nullptr;
    bool Modifie = false;                     // an order changed the table
    EnsembleEntiers Libres;                   // record indexes freed by deletion orders

    TableIndexee Table() const { return EmplacementTable != nullptr ? *EmplacementTable : nullptr; }
};

constexpr uint32_t CapaciteRegistreFichiers = 200;
constexpr uint32_t NombreFichiersBase = 125;

// Registers one table file and answers its number, from 1. The extension
// keeps its first 4 characters. Answers 0, registering nothing and writing a
// journal line, when the registry already holds 200 entries, when the disk
// record size is 0, or without a table slot, disk buffer or converters.
uint32_t AjouterFichierAuRegistre(uint8_t *tamponDisque, TableIndexee *emplacement, uint32_t tailleDisque,
                                  std::string_view extension, ConvertisseurDisqueVersMemoire disqueVersMemoire,
                                  ConvertisseurMemoireVersDisque memoireVersDisque,
                                  ProcedureApresChargement apresChargement, CrochetOrdreModification avantOrdre,
                                  CrochetOrdreModification apresOrdre, RappelModificationFichier rappel1,
                                  RappelModificationFichier rappel2, RechercheParPosition chercherParPosition);
// Empties the registry.
void LibererRegistreFichiers();
uint32_t NombreFichiersRegistre();
// The entry of a number, or nullptr outside 1 .. count.
ElementRegistreFichiers *ElementRegistre(uint32_t numero);

// The registry number of every table file, by its place in the registration
// order (cell i for place i + 1); 0 while not registered.
extern std::array<uint32_t, NombreFichiersBase> NumerosRegistre;

// ---------------------------------------------------------------- table blocks

// The content of the table block of an entry: the opening record of S bytes
// 0xFF, then every record of the table in physical order at positions S,
// 2S, 3S ..., each converted with mode 1 from a cleared buffer; the records
// keep their new positions. The table's position is kept. An entry without
// a table gives the opening record alone.
std::string EcrireBlocTable(ElementRegistreFichiers &element);
// Reads a table block into the entry's table: the opening record is
// skipped, every S bytes that are not all 0xFF are converted with mode 0 and
// position (index x S) and inserted; a trailing part shorter than S is
// ignored. Answers the number of records the table refused (converter or
// insertion); each is journalled. `lus`, when given, is told every
// megabyte or so how many bytes of the block are read (their memory can go).
// The records of a block are appended to an empty table and its indexes
// built once at the end (foundation/TableInd.h, bulk load), unless
// IndexConstruitsEnFinDeBloc is False: then each record goes through the
// ordinary insert (both give the same table; the tests compare them).
uint32_t LireBlocTable(ElementRegistreFichiers &element, std::string_view bloc,
                       const std::function<void(size_t lus)> &lus = {});
extern bool IndexConstruitsEnFinDeBloc;

// The 125 table blocks of a base stream, size-framed, in the order of
// NumerosRegistre; progress is told the block's index (0 .. 124) before each
// block. Writing: False when a file is not registered or the destination
// refuses bytes. Reading: False when a file is not registered or a block is
// missing or runs past the stream (the tables read so far keep their
// records); a length of 0 or below is an empty block; refused records are
// counted. A block is read where the source holds it when it can, and the
// source is told as its bytes are read (TFlux::Abandonner).
using ProgressionBlocs = std::function<void(uint32_t indexBloc)>;
bool EcrireBlocsTables(TFlux &destination, const ProgressionBlocs &progression = {});
bool LireBlocsTables(TFlux &source, uint32_t *refusEnregistrements = nullptr,
                     const ProgressionBlocs &progression = {});
