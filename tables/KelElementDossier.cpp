/*
 * Walks, counts and deletes the elements of pupils' files through two keys of their table: by
 * file, and by kind with record number. Its cascade starts from a deleted record, collects the
 * numbers of the elements that refer to it, then makes each current and deletes it, with its file
 * where that applies. Inscrire hands the cascade to the absences, while the hook on punishments is
 * filled from outside.
 */
#include "tables/KelElementDossier.h"

#include "base/KelAbsence.h"
#include "tables/KelDossier.h"

#include <vector>

CrochetsDossiersBase CrochetsDossiers;

namespace {

using Table = TableElementDossier;
using E = EnregistrementElementDossier;

std::vector<uint32_t> NumerosElementsDuDossier(uint32_t dossier)
{
    if (dossier == 0)
        return {};
    return Table::NumerosCle(Table::IndexDossier, 1, [dossier](E &e) { e.Dossier = dossier; });
}

// The file of the current element, taken as opened for record r of kind k,
// loses the element; an opened file left empty goes too.
void SupprimerElementEtDossierOuvert(uint8_t genre, uint32_t numero)
{
    // The search below moves the files table; the guard puts its position back on return.
    TableDossier::GardePosition garde;
    // Read before the deletion, after which the current element can no longer tell its file.
    const uint32_t dossier = Table::Courant().Dossier;
    bool ouvert = false;
    // The move must succeed before the file's ObjetDossier is read, and an unset hook leaves the
    // file in place.
    if (genre == ElementPunition && TableDossier::AllerA(dossier) && CrochetsDossiers.ObjetDossierDePunition)
        ouvert = CrochetsDossiers.ObjetDossierDePunition(numero) == TableDossier::Courant().ObjetDossier;
    SupprimerElementDossier();
    // Counted after the deletion: a file with two elements for the same punishment survives the
    // first and goes with the second.
    if (ouvert && NumerosElementsDuDossier(dossier).empty())
        SupprimerDossierDeNumero(dossier);
}

} // namespace

uint32_t DescripteurElementDossier::LigneElement(uint32_t genre)
{
    // The top bit is masked off first, so 0x83 gives 3 and the punishments table.
    switch (genre & MasqueGenreElement) {
    case ElementAbsence:
        return FichierAbsence;
    case ElementRetard:
        return FichierRetard;
    case ElementDispense:
        return FichierDispense;
    case ElementPunition:
        return FichierPunition;
    case ElementSanction:
        return FichierSanction;
    case ElementCommunication:
        return FichierCommunication;
    default:
        return 0;
    }
}

bool ParcourirElementsDuDossier(const RappelParcours &rappel)
{
    const uint32_t dossier = TableDossier::Numero();
    if (dossier == 0)
        return false;
    return Table::ParcourirCle(Table::IndexDossier, 1, [dossier](E &e) { e.Dossier = dossier; }, rappel);
}

uint32_t NombreElementsDuDossier() { return static_cast<uint32_t>(NumerosElementsDuDossier(TableDossier::Numero()).size()); }

bool ParcourirElementsDossierDeReference(uint8_t genre, uint32_t numero, const RappelParcours &rappel)
{
    if (numero == 0)
        return false;
    return Table::ParcourirCle(Table::IndexGenreElement, 2,
                               [genre, numero](E &e) {
                                   e.GenreElement = genre;
                                   e.Element = numero;
                               },
                               rappel);
}

bool SupprimerElementDossier() { return Table::CommandeSuppression(CM_SUPPRIMER_ELEMENT_DOSSIER); }

void SupprimerElementsDossierDeReference(uint8_t genre, uint32_t numero)
{
    // An element whose reference did not resolve refers to no record.
    if (numero == 0)
        return;
    const std::vector<uint32_t> elements = Table::NumerosCle(Table::IndexGenreElement, 2, [genre, numero](E &e) {
        e.GenreElement = genre;
        e.Element = numero;
    });
    // Going through collected numbers keeps the walk independent of the key, which each deletion
    // changes. The False answer carries it on to the next element.
    Table::ParcourirNumeros(elements, [genre, numero] {
        SupprimerElementEtDossierOuvert(genre, numero);
        return false;
    });
}

void DescripteurElementDossier::Inscrire()
{
    CrochetsAbsences.SupprimerElementsDossierDeReference = SupprimerElementsDossierDeReference;
}
