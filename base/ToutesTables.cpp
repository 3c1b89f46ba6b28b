/*
 * Keeps one operations record per registry place and runs the lifecycle of all tables by walking
 * those places in order. A place starts with its raw table and is overlaid by the unit of this
 * folder that names it; InscrireTable can replace it later. Table operations act on the base in
 * BaseCourante, so code that works on another base changes that index under a GardeBaseCourante,
 * which restores it. Units have to be registered before tables are created, since replacing one
 * frees its tables. Identifier lookups go through index 1 of a table.
 */
#include "base/ToutesTables.h"

#include "base/KelAbsence.h"
#include "base/KelBulletin.h"
#include "base/KelClasse.h"
#include "base/KelCorrespondanceMetaMatiere.h"
#include "base/KelEtablissement.h"
#include "base/KelHistorique.h"
#include "base/KelInfosProfesseur.h"
#include "base/KelInternetRelationEvenementClasse.h"
#include "base/KelLettreType.h"
#include "base/KelMatiere.h"
#include "base/KelMetaMatiere.h"
#include "base/KelMotifAbsence.h"
#include "base/KelNiveau.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelAppreciationAnnuelle.h"
#include "base/KelDevoir.h"
#include "base/KelNoteDEleve.h"
#include "base/KelOrientationEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/KelRelationEleveService.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "base/EntityTable.h"
#include "foundation/Octets.h"
#include "link/NetFile.h"

#include <stdexcept>
#include <utility>
#include <vector>

uint32_t BaseCourante = 0;
std::array<CompteursIdentifiants, NombreBases> IdentifiantsBase{};
std::array<CompteursIdentifiants, NombreBases> IdentifiantsBaseFichier{};
std::array<CompteursIdentifiants, NombreBases> IdentifiantsBaseEfface{};
Crochet<bool(uint32_t &identifiant, uint32_t ligne)> TraductionFusion{"TraductionFusion"};

namespace {

// A local static is built on first use, so the stack exists even if another unit pushes a base
// during static initialization.
TPile &PileBases()
{
    static TPile pile;
    return pile;
}

// The mark of a changed base (DefinirMarqueBaseModifiee).
Crochet<void()> MarqueBaseModifiee{"MarqueBaseModifiee"};

// Exposes the hook as a plain std::function, which lets DefinirMarqueBaseModifiee move the old
// mark out and a new one in.
std::function<void()> &Marque() { return MarqueBaseModifiee; }

// The indices run from 0 while places run from 1, hence I + 1: entry 0 holds the raw table of
// place 1 and entry 124 that of place 125.
template <size_t... I> std::array<const OperationsTable *, NombreLignesRegistre> TablesBrutes(std::index_sequence<I...>)
{
    return {&EntityTable<DescripteurBrut<I + 1>>::Operations()...};
}

// The raw table of every place.
const std::array<const OperationsTable *, NombreLignesRegistre> &Brutes()
{
    static const auto brutes = TablesBrutes(std::make_index_sequence<NombreLignesRegistre>());
    return brutes;
}

// The units of this folder.
const std::vector<const OperationsTable *> &UnitesBase()
{
    // The order of this list does not decide any place, because each unit is stored by the Ligne
    // of its own description.
    static const std::vector<const OperationsTable *> unites = {
        &TableNiveau::Operations(), &TableBulletin::Operations(), &TablePeriode::Operations(),
        &TableLettreType::Operations(), &TableMotifAbsence::Operations(), &TableMotifRetard::Operations(),
        &TableInfosProfesseur::Operations(), &TableProfesseur::Operations(), &TableClasse::Operations(),
        &TableMetaMatiere::Operations(), &TableMatiere::Operations(), &TableEtablissement::Operations(),
        &TableHistorique::Operations(), &TableCorrespondanceMetaMatiere::Operations(),
        &TableInternetRelationEvenementClasse::Operations(), &TableRelationClasseEleve::Operations(),
        &TableRelationGroupeEleve::Operations(),
        // Services, their period relations, assessments, marks, orientation, annual appreciations.
        &TableService::Operations(), &TableRelationPeriodeService::Operations(),
        &TableRelationEleveService::Operations(), &TableDevoir::Operations(),
        &TableRelationDevoirService::Operations(), &TableNoteDEleve::Operations(),
        &TableAppreciationAnnuelle::Operations(), &TableRelationPeriodeClasse::Operations(),
        &TableOrientationEleve::Operations(), &TableAbsence::Operations()};
    return unites;
}

// The unit of every place: the raw tables, then the units of this folder.
std::array<const OperationsTable *, NombreLignesRegistre> &Unites()
{
    // The hooks run while this static is still being initialized, so an Inscrire must not call
    // anything that reads Unites(), such as TableDeLigne: entering the initialization again is
    // undefined behaviour.
    static std::array<const OperationsTable *, NombreLignesRegistre> unites = [] {
        // Works on a copy, which leaves Brutes() intact as the reference LigneBrute compares with.
        auto u = Brutes();
        for (const OperationsTable *propre : UnitesBase()) {
            u[propre->Description->Ligne - 1] = propre;
            if (propre->Inscrire != nullptr)
                propre->Inscrire();
        }
        return u;
    }();
    return unites;
}

// Visits places 1 to 125 in ascending order, which DeclarerFichiersToutesTables relies on for the
// registry numbers.
template <class Action> void PourChaqueUnite(Action action)
{
    for (const OperationsTable *unite : Unites())
        action(*unite);
}

} // namespace

void EmpilerBaseCourante() { PileBases().Empiler(BaseCourante); }

void DepilerBaseCourante()
{
    if (PileBases().NonVide())
        BaseCourante = PileBases().Depiler();
}

void ViderIdentifiantsBase(CompteursIdentifiants &compteurs) { compteurs.fill(0); }

void EcrireIdentifiantsBase(TFlux &flux, const CompteursIdentifiants &compteurs)
{
    // 134 counters of 4 bytes make the 536 bytes of the block; each is written low byte first
    // whatever the machine's own order.
    uint8_t octets[NombreCompteursIdentifiants * 4];
    for (size_t i = 0; i < compteurs.size(); ++i)
        EcrireU32LE(octets + 4 * i, compteurs[i]);
    flux.Ecrire(octets, sizeof octets);
}

bool LireIdentifiantsBase(TFlux &flux, CompteursIdentifiants &compteurs)
{
    uint8_t octets[NombreCompteursIdentifiants * 4];
    // Reading into a local buffer first means a short stream leaves every counter at 0, not a mix
    // of new and old values.
    if (flux.Lire(octets, sizeof octets) != static_cast<int64_t>(sizeof octets)) {
        compteurs.fill(0);
        return false;
    }
    for (size_t i = 0; i < compteurs.size(); ++i)
        compteurs[i] = LireU32LE(octets + 4 * i);
    return true;
}

// The position plays no part: the blocks of all four bases are cleared.
void ViderBlocBaseSurAjout(uint32_t)
{
    for (CompteursIdentifiants &compteurs : IdentifiantsBaseEfface)
        compteurs.fill(0);
}

void ViderBlocBaseSurRetrait(uint32_t position) { ViderBlocBaseSurAjout(position); }

const OperationsTable &OperationsDeLigne(uint32_t ligne)
{
    // Place 0 must be refused before the subtraction below, where an unsigned 0 - 1 would wrap to
    // a huge index.
    if (ligne < 1 || ligne > NombreLignesRegistre)
        throw std::out_of_range("registry place outside 1 .. 125");
    return *Unites()[ligne - 1];
}

bool LigneBrute(uint32_t ligne)
{
    // Compares addresses, not content: the place is raw as long as it still points to the very
    // record Brutes() holds.
    return &OperationsDeLigne(ligne) == Brutes()[ligne - 1];
}

void InscrireTable(const OperationsTable &operations)
{
    const uint32_t ligne = operations.Description->Ligne;
    // A reference to the slot, so the assignment below changes the registry itself. A Ligne of 0
    // wraps around in the subtraction and makes at() throw.
    const OperationsTable *&place = Unites().at(ligne - 1);
    // Registering the unit already in place keeps its tables and only runs its hooks again, which
    // is what InscrireUnitesBase counts on.
    if (place != &operations) {
        GardeBaseCourante garde;
        for (uint32_t base = 0; base < NombreBases; ++base) {
            BaseCourante = base;
            // LibererTable works on the current base, hence the loop over BaseCourante. It has to
            // come before the slot is overwritten, while the former unit can still be reached.
            place->LibererTable();
        }
        place = &operations;
    }
    if (operations.Inscrire != nullptr)
        operations.Inscrire();
}

void InscrireUnitesBase()
{
    for (const OperationsTable *unite : UnitesBase())
        InscrireTable(*unite);
}

TableIndexee TableDeLigne(uint32_t ligne)
{
    // Unlike OperationsDeLigne, a place out of range such as 0 or 126 gives nil here instead of an
    // exception.
    if (ligne < 1 || ligne > NombreLignesRegistre)
        return nullptr;
    return Unites()[ligne - 1]->TableCourante();
}

void LibererToutesTables()
{
    PourChaqueUnite([](const OperationsTable &unite) { unite.LibererTable(); });
}

CrochetsToutesTablesBase CrochetsToutesTables;

void CreerToutesTables()
{
    PourChaqueUnite([](const OperationsTable &unite) { unite.CreerTable(); });
    const CrochetsToutesTablesBase &c = CrochetsToutesTables;
    // An unset BaseMeneColonnes counts as yes, so the columns are then rebuilt whenever their own
    // hook is set.
    if (c.ReconstruireColonnesListes && (!c.BaseMeneColonnes || c.BaseMeneColonnes()))
        c.ReconstruireColonnesListes();
}

void LibererToutesTablesBase0()
{
    GardeBaseCourante garde;
    BaseCourante = 0;
    LibererToutesTables();
}

void ReinitialiserTablesBase0()
{
    LibererToutesTablesBase0();
    // The call above has already put the caller's base back, so base 0 must be selected again
    // before creating.
    GardeBaseCourante garde;
    BaseCourante = 0;
    CreerToutesTables();
}

void CreerLignesParDefautToutesTables()
{
    PourChaqueUnite([](const OperationsTable &unite) {
        if (unite.CreerParDefaut != nullptr)
            unite.CreerParDefaut();
    });
}

void DeclarerFichiersToutesTables()
{
    // The registry and its numbers are emptied first, so that declaring again starts from the
    // first place instead of adding to earlier entries.
    LibererRegistreFichiers();
    NumerosRegistre.fill(0);
    PourChaqueUnite([](const OperationsTable &unite) { unite.DeclarerFichier(); });
}

void EmpilerPositionToutesTables()
{
    PourChaqueUnite([](const OperationsTable &unite) { unite.EmpilerPosition(); });
}

void DepilerPositionToutesTables()
{
    // Pops through the units in place now; a unit swapped by InscrireTable since the push would be
    // asked for a position it never saved.
    PourChaqueUnite([](const OperationsTable &unite) { unite.DepilerPosition(); });
}

bool ChercherParIdentifiant(TableIndexee table, uint32_t identifiant)
{
    if (table == nullptr || identifiant == 0)
        return false;
    // The identifier is written into the table's own record at byte 4, where index 1 takes its
    // key, so this search disturbs the current record; NumeroParIdentifiant uses a separate key
    // instead.
    std::memcpy(static_cast<uint8_t *>(table) + 4, &identifiant, sizeof identifiant);
    return ChercherDansIndex(table, 1).Trouve();
}

uint32_t NumeroParIdentifiant(TableIndexee table, uint32_t identifiant)
{
    if (table == nullptr || identifiant == 0)
        return 0;
    // Index 1 keys on the identifier, at byte 4 of every record.
    uint8_t cle[8] = {};
    // The key mirrors the start of a record: 4 unused bytes, then the 4 of the identifier, 8 in
    // all.
    std::memcpy(cle + 4, &identifiant, sizeof identifiant);
    return NumeroDeCle(table, 1, cle, sizeof cle);
}

void LibererSelectionIdentifiants(std::unique_ptr<SelectionIdentifiants> &bloc)
{
    if (bloc == nullptr)
        return;
    for (EnsembleEntiers &ensemble : bloc->Ensembles)
        LibererEnsemble(ensemble);
    bloc.reset();
}

bool ConvertirIdentifiantEnNumero(uint32_t &identifiant, TableIndexee table)
{
    if (identifiant == 0)
        return true;
    if (TableIndexee professeurs = TableDeLigne(FichierProfesseur))
        AllerAEnregistrement(professeurs, 0);
    if (table == nullptr) {
        identifiant = 0;
        return false;
    }
    if (TraductionFusion != nullptr) {
        uint32_t ligne = 0;
        // Finds the place by comparing table pointers in the current base; ligne stays 0 when the
        // table is at no place.
        for (uint32_t l = 1; l <= NombreLignesRegistre && ligne == 0; ++l)
            if (TableDeLigne(l) == table)
                ligne = l;
        if (!TraductionFusion(identifiant, ligne)) {
            identifiant = 0;
            return false;
        }
    }
    // The search moves the table, so its position is saved first and the found number is read
    // before going back. With record 5 current and identifier 812 held by record 17, identifiant
    // becomes 17 and the table returns to 5.
    const uint32_t courant = NumeroEnregistrementCourant(table);
    const bool trouve = ChercherParIdentifiant(table, identifiant);
    identifiant = trouve ? NumeroEnregistrementCourant(table) : 0;
    AllerAEnregistrement(table, courant);
    return trouve;
}

void MarquerBaseModifiee()
{
    if (Marque())
        Marque()();
}

std::function<void()> DefinirMarqueBaseModifiee(std::function<void()> marque)
{
    // The old mark is moved out before the slot is assigned, so the caller receives it intact and
    // can install it again later.
    std::function<void()> ancienne = std::move(Marque());
    Marque() = std::move(marque);
    return ancienne;
}
