// The elements of pupils' files: each puts an absence, a lateness, an
// exemption, a punishment, a sanction or a communication into a file. Its
// kind byte names the table of its reference (low seven bits; the top bit
// is carried). Records come from the base stream and the main server's
// orders; this program deletes elements, with the files they leave empty,
// when what they refer to is deleted.
#pragma once

#include "base/EntityTable.h"
#include "foundation/Crochets.h"

#include <cstdint>
#include <functional>

enum GenreElementDossier : uint8_t {
    ElementAbsence = 0,
    ElementRetard = 1,
    ElementDispense = 2,
    ElementPunition = 3,
    ElementSanction = 4,
    ElementCommunication = 5,
};
// The bits of the kind byte that name the table.
inline constexpr uint8_t MasqueGenreElement = 0x7F;

struct EnregistrementElementDossier {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Dossier;      // record number of its file, 0 for none
    uint8_t GenreElement;  // GenreElementDossier, top bit carried
    // Record number in the table of its kind; for a kind above 5, the
    // number the main server gave, carried as it is.
    uint32_t Element;
    uint8_t Web;           // carried
};

struct DescripteurElementDossier {
    using Enregistrement = EnregistrementElementDossier;
    using E = EnregistrementElementDossier;
    static constexpr uint32_t Ligne = FichierElementDossier;
    static constexpr uint8_t Module = 0x83;
    static constexpr int32_t Compteur = -1;
    // The place of the table of a kind; 0 above 5.
    static uint32_t LigneElement(uint32_t genre);
    static constexpr ChampEntite Champs[] = {
        Reference(CHAMP(E, Dossier), 4, FichierDossier),
        Entier(CHAMP(E, GenreElement), 8),
        Inutilise(9, 3),
        ReferenceSelon(CHAMP(E, Element), 12, offsetof(E, GenreElement), 1, 8, &LigneElement),
        Entier(CHAMP(E, Web), 16),
        Inutilise(17, 3),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexDossier, IndexPosition, IndexGenreElement };
    static constexpr IndexEntite Index[] = {
        CleIdentifiant,
        {false, {Cle(CHAMP(E, Dossier), ComparaisonCardinaux)}},
        ClePositionFichier,
        {false, {Cle(CHAMP(E, GenreElement), ComparaisonBooleens), Cle(CHAMP(E, Element), ComparaisonCardinaux)}},
    };
    // The deletion of an absence takes its elements.
    static void Inscrire();
};
using TableElementDossier = EntityTable<DescripteurElementDossier>;

// The elements of the current file, each current in turn until the
// callback answers True; nothing without a current file.
bool ParcourirElementsDuDossier(const RappelParcours &rappel);
uint32_t NombreElementsDuDossier();
// The elements whose kind byte is k (the whole byte) and whose reference
// is record r of that kind's table.
bool ParcourirElementsDossierDeReference(uint8_t genre, uint32_t numero, const RappelParcours &rappel);
// Deletes the current element; True when it was deleted, or the main
// server took the request.
bool SupprimerElementDossier();
// Deletes the elements of kind k that refer to record r (none for r = 0:
// an unresolved reference names no record). A file whose last
// element goes is deleted too when it was opened for r: a punishment's
// file whose object is the punishment's; never for the other kinds. The
// elements are collected first; the position of the files is kept.
void SupprimerElementsDossierDeReference(uint8_t genre, uint32_t numero);

// What the cascades ask of the punishments unit, which installs it when it
// registers. Unset, no file counts as opened for a punishment (files stay).
struct CrochetsDossiersBase {
    // The record number of the file object of a punishment (its record
    // number), 0 when none.
    Crochet<uint32_t(uint32_t punition)> ObjetDossierDePunition{"CrochetsDossiers.ObjetDossierDePunition"};
};
extern CrochetsDossiersBase CrochetsDossiers;
