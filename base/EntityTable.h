// The entity table: one template that serves every table of the base.
//
// A table unit gives a descriptor D:
//
//   struct DescripteurPeriode {
//       using Enregistrement = EnregistrementPeriode; // PositionDansFichier, Identifiant, fields
//       static constexpr uint32_t Ligne = FichierPeriode; // place in the registration order
//       static constexpr uint8_t Module = 0x2C;       // module byte of its commands (0: none)
//       static constexpr int32_t Compteur = 33;       // identifier counter (-1: no local creation)
//       static constexpr ChampEntite Champs[] = {...};  // every field and filler but the position and the identifier
//       enum : int32_t { IndexIdentifiant = 1, IndexLibelle, ..., IndexPosition };
//       static constexpr IndexEntite Index[] = {CleIdentifiant, ..., ClePositionFichier};
//       // optional:
//       static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 24}};
//       static constexpr uint32_t TailleArgumentsCreation = 24;
//       static void Defauts(Enregistrement &);          // non-zero values of a cleared record
//       static void ApresConversion(Enregistrement &);  // derived and memory-only fields of a record read
//       (or ApresConversion(Enregistrement &, uint8_t mode): also told whether the record is new)
//       static constexpr bool PileDeTable = true;       // positions on the engine's own stack
//       static constexpr bool CompteurResynchronise = true; // counter raised to the highest identifier
//       static void CreerParDefaut();                   // the default rows (the registry's after-load hook)
//       static void Inscrire();                         // hooks installed when the unit takes its place
//       static void AvantOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t);
//       static void ApresOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t);
//   };
//   using TablePeriode = EntityTable<DescripteurPeriode>;
//
// The unit's name, extension, on-disk size and identifier offset come from
// its row of LignesRegistre, never restated; the fields and fillers must
// cover that row's on-disk record exactly (checked at compile time).
//
// TablePeriode::CreerTable, ::ChercherParIdentifiant, ::EmpilerPosition ...
// stand for CreerTablePeriode, ChercherPeriodeParIdentifiant,
// EmpilerPositionPeriode and the other operations of every table unit;
// the descriptor's index names are reached through the table
// (TablePeriode::IndexLibelle). The unit's own file adds only what is its
// own (its commands' arguments, its lookups on other indexes, its rules).
//
// A table whose place has no identifier (SansIdentifiant) keeps only the
// position at the head of its records; its commands name a record by its
// file position.
//
// Everything acts on the table of the current base. Only the main thread
// touches tables; a command that waits for the main server runs the event
// loop, so callers keep their positions with GardePosition, and cascades
// collect record numbers before they act (Numeros, ParcourirNumeros).
#pragma once

#include "base/DescriptionTable.h"
#include "base/ToutesTables.h"
#include "foundation/Commandes.h"
#include "foundation/Octets.h"
#include "foundation/Stockage.h"
#include "foundation/TableInd.h"
#include "link/NetFile.h"
#include "link/NetModif.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// ---------------------------------------------------------------- generic parts

using RappelParcours = std::function<bool()>;

// Converters driven by a description: memory is a memory record, disque an
// on-disk record of the description's sizes. References are resolved in
// the tables of the current base, whose positions are kept.
void ConvertirDisqueVersMemoire(const DescriptionTable &description, const uint8_t *disque, uint8_t *memoire,
                                uint32_t position);
void ConvertirMemoireVersDisque(const DescriptionTable &description, const uint8_t *memoire, uint8_t *disque);
// The record number of the record that holds the identifier in the table at
// a place (0 for identifier 0, when none, or for a place without
// identifiers), and the reverse.
uint32_t NumeroDeReference(uint32_t ligne, uint32_t identifiant);
uint32_t IdentifiantDeReference(uint32_t ligne, uint32_t numero);
// The argument block of a creation: the record's disk form cut into the
// description's segments.
std::string ArgumentsDeCreation(const DescriptionTable &description, const uint8_t *memoire);

// The common frame of every command: its code on the trace stack; while
// changes go through the main server, the request (parameter, arguments,
// reply into at most `capacite` bytes) and its status; otherwise `local`
// between DebutModificationLocale and FinModificationLocale, whose answer
// gives status 1 or 0.
struct ResultatCommande {
    uint8_t Statut = 0;
    bool ViaServeur = false;
    explicit operator bool() const { return Statut != 0; }
};
ResultatCommande ExecuterCommande(CodeCommande code, uint32_t parametre, std::string_view arguments, bool modal,
                                  void *reponse, uint32_t capacite, const std::function<bool()> &local);

// Walks a table: from the record `premier` positions on (when it
// succeeded), while the first `partiesFixes` key parts of `index` equal
// those of `cle` (none: every record), each record current in turn, the
// next one noted before the callback so that the callback may delete the
// current one; stops at the first True and answers the last answer. A table
// freed or created again meanwhile (its generation counter moved: a base
// read while the callback waited) ends the walk.
bool ParcourirTableEntite(TableIndexee table, const uint32_t &generation, const IndexEntite *index,
                          int32_t numeroIndex, uint32_t partiesFixes, const uint8_t *cle, ResultatTable premier,
                          const RappelParcours &rappel);
// The record numbers of the same walk, without callback.
std::vector<uint32_t> NumerosTableEntite(TableIndexee table, const IndexEntite *index, int32_t numeroIndex,
                                         uint32_t partiesFixes, const uint8_t *cle, ResultatTable premier);
// Each record of the list still in the table made current in turn; the
// same stops and generation test as the walk.
bool ParcourirNumerosTableEntite(TableIndexee table, const uint32_t &generation,
                                 const std::vector<uint32_t> &numeros, const RappelParcours &rappel);

// ---------------------------------------------------------------- the template

template <class D> class EntityTable : public D {
public:
    using Enregistrement = typename D::Enregistrement;

    // The descriptor's row of the registration order.
    static constexpr const LigneRegistre &Place = LignesRegistre[D::Ligne - 1];
    static constexpr uint32_t TailleDisque = Place.TailleDisque;
    static constexpr bool AvecIdentifiant = Place.DisqueIdentifiant != SansIdentifiant;

    static_assert(D::Ligne >= 1 && D::Ligne <= NombreLignesRegistre && Place.Numero == D::Ligne,
                  "the descriptor names its row of the registration order");
    static_assert(std::is_trivially_copyable_v<Enregistrement>, "records are copied byte for byte");
    static_assert(std::is_standard_layout_v<Enregistrement>, "fields are known by their offsets");
    static_assert(offsetof(Enregistrement, PositionDansFichier) == 0 &&
                      sizeof(Enregistrement::PositionDansFichier) == 4,
                  "a record begins with PositionDansFichier");
    static consteval bool IdentifiantEnTete()
    {
        if constexpr (AvecIdentifiant)
            return offsetof(Enregistrement, Identifiant) == 4 && sizeof(Enregistrement::Identifiant) == 4;
        else
            return true;
    }
    static_assert(IdentifiantEnTete(), "then its Identifiant, when its place has identifiers");

    static constexpr DescriptionTable Description = [] {
        DescriptionTable d;
        d.Unite = Place.Unite;
        d.Extension = Place.Extension;
        d.Module = D::Module;
        d.Compteur = D::Compteur;
        d.Ligne = D::Ligne;
        d.TailleMemoire = sizeof(Enregistrement);
        d.TailleDisque = Place.TailleDisque;
        d.DisqueIdentifiant = Place.DisqueIdentifiant;
        d.Champs = std::span<const ChampEntite>(D::Champs);
        d.Index = std::span<const IndexEntite>(D::Index);
        d.IndexPosition = D::IndexPosition;
        if constexpr (requires { D::ArgumentsCreation; }) {
            d.ArgumentsCreation = std::span<const SegmentArguments>(D::ArgumentsCreation);
            d.TailleArgumentsCreation = D::TailleArgumentsCreation;
        }
        if constexpr (requires { D::Brute; })
            d.Brute = D::Brute;
        return d;
    }();
    static_assert(DefautDescription(Description) == nullptr, "unsound table descriptor");
    static_assert(D::Compteur < static_cast<int32_t>(NombreCompteursIdentifiants));
    static_assert(AvecIdentifiant || D::Compteur < 0, "a table without identifiers has no counter");

    static constexpr int32_t NombreIndex = static_cast<int32_t>(std::size(D::Index));

    // ------------------------------------------------------------ state

    // The table of each base (nil: none); the registry reaches it through its slot.
    static inline TableIndexee Emplacements[NombreBases] = {};
    // One on-disk record, through which the registry copies records.
    static inline uint8_t TamponDisque[TailleDisque] = {};

    static TableIndexee Table() { return Emplacements[BaseCourante]; }
    static bool Existe() { return Table() != nullptr; }
    // The current-record buffer of the table of the current base (which must exist).
    static Enregistrement &Courant() { return *static_cast<Enregistrement *>(Table()); }
    // 0 without a table.
    static uint32_t Numero() { return Existe() ? NumeroEnregistrementCourant(Table()) : 0; }
    // 0 without a table.
    static uint32_t Nombre() { return NombreEnregistrements(Table()); }
    static uint32_t NumeroRegistre() { return NumerosRegistre[D::Ligne - 1]; }
    static uint32_t &CompteurIdentifiants()
        requires(D::Compteur >= 0)
    {
        return IdentifiantsBase[BaseCourante][static_cast<size_t>(D::Compteur)];
    }
    // What names a record in its commands: its identifier, or its file
    // position in a table without identifiers.
    static uint32_t Designation(const Enregistrement &enregistrement)
    {
        if constexpr (AvecIdentifiant)
            return enregistrement.Identifiant;
        else
            return enregistrement.PositionDansFichier;
    }

    // ------------------------------------------------------------ records

    // Fills a record with zero bytes, then the entity's own defaults.
    static void Vider(Enregistrement &enregistrement)
    {
        std::memset(&enregistrement, 0, sizeof enregistrement);
        if constexpr (requires { D::Defauts(enregistrement); })
            D::Defauts(enregistrement);
    }
    // The same on the table's buffer.
    static void Vider() { Vider(Courant()); }

    // ------------------------------------------------------------ creation and freeing

    static void LibererTable()
    {
        TableIndexee &emplacement = Emplacements[BaseCourante];
        if (emplacement == nullptr)
            return;
        LibererTableIndexee(emplacement);
        emplacement = nullptr;
        ++generation_[BaseCourante];
    }

    static void CreerTable()
    {
        LibererTable();
        TableIndexee table = nullptr;
        CreerTableIndexee(table, 0, static_cast<int32_t>(sizeof(Enregistrement)), NombreIndex);
        auto *tampon = static_cast<uint8_t *>(table);
        for (int32_t i = 0; i < NombreIndex; ++i) {
            const IndexEntite &index = D::Index[i];
            DefinirIndex(table, i + 1, static_cast<int32_t>(index.Nombre), index.Unique);
            for (uint32_t p = 0; p < index.Nombre; ++p)
                DefinirPartieCle(table, i + 1, static_cast<int32_t>(p + 1), tampon + index.Parties[p].Memoire,
                                 static_cast<int32_t>(index.Parties[p].Largeur), index.Parties[p].Comparaison);
        }
        Emplacements[BaseCourante] = table;
        ++generation_[BaseCourante];
        // A table that did not exist now does: what was computed without it is stale.
        AvancerGenerationDonnees();
    }

    // ------------------------------------------------------------ positions

    static void EmpilerPosition()
    {
        TableIndexee table = Table();
        if (table == nullptr)
            return;
        if constexpr (PileDeTable())
            EmpilerPositionTable(table);
        else
            Pile().Empiler(NumeroEnregistrementCourant(table));
    }

    // The saved record becomes current again (a record deleted meanwhile
    // leaves none); nothing without a table or with an empty stack.
    static void DepilerPosition()
    {
        TableIndexee table = Table();
        if (table == nullptr)
            return;
        if constexpr (PileDeTable())
            DepilerPositionTable(table);
        else if (Pile().NonVide())
            AllerAEnregistrement(table, Pile().Depiler());
    }

    // Saves the position for the life of the guard.
    class GardePosition {
    public:
        GardePosition() : empile_(Existe())
        {
            if (empile_)
                EmpilerPosition();
        }
        ~GardePosition()
        {
            if (empile_)
                DepilerPosition();
        }
        GardePosition(const GardePosition &) = delete;
        GardePosition &operator=(const GardePosition &) = delete;

    private:
        bool empile_;
    };

    // ------------------------------------------------------------ lookups

    // Lookups answer False without a table.
    static bool AllerA(uint32_t numero) { return Existe() && AllerAEnregistrement(Table(), numero).Reussi; }

    static bool ChercherParIdentifiant(uint32_t identifiant)
        requires AvecIdentifiant
    {
        if (!Existe())
            return false;
        Courant().Identifiant = identifiant;
        return ChercherDansIndex(Table(), 1).Trouve();
    }

    // The record stored at that byte position of the file (the registry's lookup).
    static bool ChercherParNumero(uint32_t position)
    {
        if (!Existe())
            return false;
        Courant().PositionDansFichier = position;
        return ChercherDansIndex(Table(), D::IndexPosition).Trouve();
    }

    // Sets key fields in the buffer (poser(Enregistrement &)) and seeks the index.
    template <class Poser> static bool ChercherPar(int32_t index, Poser poser)
    {
        if (!Existe())
            return false;
        poser(Courant());
        return ChercherDansIndex(Table(), index).Trouve();
    }

    // ------------------------------------------------------------ walkers

    // Every record in physical order.
    static bool Parcourir(const RappelParcours &rappel) { return ParcourirIndex(0, rappel); }

    // Every record in the order of an index.
    static bool ParcourirIndex(int32_t index, const RappelParcours &rappel)
    {
        if (!Existe())
            return false;
        GardePosition garde;
        return ParcourirTableEntite(Table(), generation_[BaseCourante], nullptr, index, 0, nullptr,
                                    AllerAuPremier(Table(), index), rappel);
    }

    // The records whose first `partiesFixes` key parts of the index are
    // those that poser(Enregistrement &) sets in a cleared record (it also
    // sets the other parts to their first value in the index's order).
    template <class Poser>
    static bool ParcourirCle(int32_t index, uint32_t partiesFixes, Poser poser, const RappelParcours &rappel)
    {
        if (!Existe())
            return false;
        GardePosition garde;
        const Enregistrement cle = PoserCle(poser);
        return ParcourirTableEntite(Table(), generation_[BaseCourante], &D::Index[index - 1], index, partiesFixes,
                                    reinterpret_cast<const uint8_t *>(&cle), ChercherCle(index), rappel);
    }

    // The record numbers of every record in the order of an index, or of
    // those of a key as ParcourirCle takes it; the position is kept. For
    // the cascades, which collect first and then act.
    static std::vector<uint32_t> Numeros(int32_t index = 0)
    {
        if (!Existe())
            return {};
        GardePosition garde;
        return NumerosTableEntite(Table(), nullptr, index, 0, nullptr, AllerAuPremier(Table(), index));
    }
    template <class Poser> static std::vector<uint32_t> NumerosCle(int32_t index, uint32_t partiesFixes, Poser poser)
    {
        if (!Existe())
            return {};
        GardePosition garde;
        const Enregistrement cle = PoserCle(poser);
        return NumerosTableEntite(Table(), &D::Index[index - 1], index, partiesFixes,
                                  reinterpret_cast<const uint8_t *>(&cle), ChercherCle(index));
    }
    // Each listed record still in the table, current in turn (records
    // deleted meanwhile are passed over); stops at the first True, answers
    // the last answer; the position is kept.
    static bool ParcourirNumeros(const std::vector<uint32_t> &numeros, const RappelParcours &rappel)
    {
        if (!Existe())
            return false;
        GardePosition garde;
        return ParcourirNumerosTableEntite(Table(), generation_[BaseCourante], numeros, rappel);
    }

    // ------------------------------------------------------------ converters and registration

    // A new record starts from a cleared buffer, so that its memory-only
    // fields are 0 and nothing of the record the buffer held before is
    // carried into it; a modification keeps them. The unit's
    // ApresConversion then fills its derived fields.
    static bool DisqueVersMemoire(const uint8_t *disque, TableIndexee table, uint32_t position, uint8_t mode)
    {
        if (mode == ConversionAucune)
            return true;
        if (mode == ConversionNouveau)
            std::memset(table, 0, sizeof(Enregistrement));
        ConvertirDisqueVersMemoire(Description, disque, static_cast<uint8_t *>(table), position);
        if constexpr (requires(Enregistrement &e) { D::ApresConversion(e, mode); })
            D::ApresConversion(*static_cast<Enregistrement *>(table), mode);
        else if constexpr (requires(Enregistrement &e) { D::ApresConversion(e); })
            D::ApresConversion(*static_cast<Enregistrement *>(table));
        return true;
    }

    static bool MemoireVersDisque(TableIndexee table, uint8_t *disque, uint32_t position, uint8_t mode)
    {
        if (mode == ConversionAucune)
            return true;
        auto *memoire = static_cast<uint8_t *>(table);
        ConvertirMemoireVersDisque(Description, memoire, disque);
        std::memcpy(memoire, &position, sizeof position);
        return true;
    }

    // The disk form of a record that is not in the table (argument blocks).
    static void VersDisque(const Enregistrement &enregistrement, uint8_t *disque)
    {
        ConvertirMemoireVersDisque(Description, reinterpret_cast<const uint8_t *>(&enregistrement), disque);
    }

    static uint32_t DeclarerFichier()
    {
        ProcedureApresChargement apresChargement = nullptr;
        CrochetOrdreModification avantOrdre = nullptr, apresOrdre = nullptr;
        if constexpr (requires { D::CreerParDefaut(); })
            apresChargement = &D::CreerParDefaut;
        if constexpr (requires { &D::AvantOrdre; })
            avantOrdre = &D::AvantOrdre;
        if constexpr (requires { &D::ApresOrdre; })
            apresOrdre = &D::ApresOrdre;
        const uint32_t numero = AjouterFichierAuRegistre(TamponDisque, &Emplacements[BaseCourante], TailleDisque,
                                                         Place.Extension, &DisqueVersMemoire, &MemoireVersDisque,
                                                         apresChargement, avantOrdre, apresOrdre, nullptr, nullptr,
                                                         &ChercherParNumero);
        NumerosRegistre[D::Ligne - 1] = numero;
        return numero;
    }

    static const OperationsTable &Operations()
    {
        static const OperationsTable operations = [] {
            OperationsTable o{&Description, &CreerTable,      &LibererTable, &DeclarerFichier,
                              &EmpilerPosition, &DepilerPosition, &Table};
            if constexpr (requires { D::CreerParDefaut(); })
                o.CreerParDefaut = &D::CreerParDefaut;
            if constexpr (requires { D::Inscrire(); })
                o.Inscrire = &D::Inscrire;
            return o;
        }();
        return operations;
    }

    // ------------------------------------------------------------ commands

    // A creation (operation 0x01nn, parameter 0). Through the main server:
    // the creation arguments of the descriptor taken from `valeurs`, and on
    // success the new record, which the reply names (its identifier, or its
    // file position in a table without identifiers), made current. Locally:
    // `valeurs` inserted under the next identifier (given back when the
    // insertion fails), the registry told and the base marked. True when done.
    static bool CommandeCreation(CodeCommande code, const Enregistrement &valeurs, bool modal = false)
        requires(D::Compteur >= 0 || !AvecIdentifiant)
    {
        const std::string arguments =
            ArgumentsDeCreation(Description, reinterpret_cast<const uint8_t *>(&valeurs));
        return CommandeCreation(code, arguments, valeurs, modal);
    }

    // The same with an argument block of the unit's own making.
    static bool CommandeCreation(CodeCommande code, std::string_view arguments, const Enregistrement &valeurs,
                                 bool modal = false)
        requires(D::Compteur >= 0 || !AvecIdentifiant)
    {
        uint8_t reponse[4] = {};
        const ResultatCommande resultat = ExecuterCommande(code, 0, arguments, modal, reponse, sizeof reponse, [&] {
            if (!Existe())
                return false;
            if constexpr (AvecIdentifiant) {
                if constexpr (CompteurResynchronise())
                    ResynchroniserCompteur();
                uint32_t &compteur = CompteurIdentifiants();
                Courant() = valeurs;
                Courant().PositionDansFichier = 0;
                Courant().Identifiant = ++compteur;
                if (!InsererEnregistrement(Table()).Reussi) {
                    --compteur;
                    return false;
                }
            } else {
                Courant() = valeurs;
                Courant().PositionDansFichier = 0;
                if (!InsererEnregistrement(Table()).Reussi)
                    return false;
            }
            NotifierModificationFichier(GenreOrdreCreation, NumeroRegistre(), 0);
            MarquerBaseModifiee();
            return true;
        });
        const uint32_t designation = LireU32LE(reponse);
        if (resultat && resultat.ViaServeur && designation != 0 && Existe()) {
            if constexpr (AvecIdentifiant)
                ChercherParIdentifiant(designation);
            else
                ChercherParNumero(designation);
        }
        return static_cast<bool>(resultat);
    }

    // A change of the current record (parameter: its designation). Locally,
    // changer(Enregistrement &) changes the buffer (False: nothing is done),
    // then the record is updated, the registry told and the base marked; an
    // update refused (a unique key taken) reads the stored record back into
    // the buffer, so that the current record is what the table holds.
    template <class Changer>
    static bool CommandeModification(CodeCommande code, std::string_view arguments, Changer changer,
                                     bool modal = false)
    {
        const uint32_t designation = Existe() ? Designation(Courant()) : 0;
        return static_cast<bool>(ExecuterCommande(code, designation, arguments, modal, nullptr, 0, [&] {
            if (!Existe() || Numero() == 0)
                return false;
            const uint32_t numero = Numero();
            if (!changer(Courant()) || !ModifierEnregistrement(Table()).Reussi) {
                AllerA(numero);
                return false;
            }
            NotifierModificationFichier(GenreOrdreModification, NumeroRegistre(), Courant().PositionDansFichier);
            MarquerBaseModifiee();
            return true;
        }));
    }

    // The whole current record replaced by `nouveau` (its position and
    // designation kept); the request carries the new record's disk form.
    static bool CommandeModificationComplete(CodeCommande code, const Enregistrement &nouveau, bool modal = false)
    {
        Enregistrement complet = nouveau;
        if (Existe()) {
            complet.PositionDansFichier = Courant().PositionDansFichier;
            if constexpr (AvecIdentifiant)
                complet.Identifiant = Courant().Identifiant;
        }
        std::string arguments(TailleDisque, '\0');
        VersDisque(complet, reinterpret_cast<uint8_t *>(arguments.data()));
        return CommandeModification(code, arguments, [&](Enregistrement &courant) {
            courant = complet;
            return true;
        }, modal);
    }

    // Deletes the current record (parameter: its designation). True when
    // it was deleted (locally) or the main server accepted the request.
    static bool CommandeSuppression(CodeCommande code, std::string_view arguments = {}, bool modal = false)
    {
        return CommandeSuppressionEnCascade(code, [] {}, arguments, modal);
    }

    // The same with the deletions that go with the record: on the local
    // path, once the record is known live, cascade() runs (it may move this
    // table and send further commands, which apply locally too), then the
    // record is made current again and deleted. Through the main server
    // only the request goes: the main server does the rest.
    template <class Cascade>
    static bool CommandeSuppressionEnCascade(CodeCommande code, Cascade cascade, std::string_view arguments = {},
                                             bool modal = false)
    {
        const uint32_t designation = Existe() ? Designation(Courant()) : 0;
        return static_cast<bool>(ExecuterCommande(code, designation, arguments, modal, nullptr, 0, [&] {
            if (!Existe())
                return false;
            EmpilerPosition();
            DepilerPosition();
            const uint32_t numero = Numero();
            if (numero == 0)
                return false;
            cascade();
            return AllerA(numero) && SupprimerCourantLocalement();
        }));
    }

    // The local path of a deletion: the current record reloaded and, when
    // it is live, the registry told, the record deleted and the base
    // marked. For the units whose deletion does more first.
    static bool SupprimerCourantLocalement()
    {
        if (!Existe())
            return false;
        EmpilerPosition();
        DepilerPosition();
        if (Numero() == 0)
            return false;
        NotifierModificationFichier(GenreOrdreSuppression, NumeroRegistre(), Courant().PositionDansFichier);
        if (!SupprimerEnregistrement(Table()).Reussi)
            return false;
        MarquerBaseModifiee();
        return true;
    }

    // Raises the identifier counter to the highest identifier in the table
    // (the last record of index 1), marking the base modified when it
    // moves. The current record is lost.
    static void ResynchroniserCompteur()
        requires(D::Compteur >= 0)
    {
        if (!Existe() || !AllerAuDernier(Table(), 1).Reussi)
            return;
        uint32_t &compteur = CompteurIdentifiants();
        if (Courant().Identifiant > compteur) {
            compteur = Courant().Identifiant;
            MarquerBaseModifiee();
        }
    }

private:
    static constexpr bool PileDeTable()
    {
        if constexpr (requires { D::PileDeTable; })
            return D::PileDeTable;
        else
            return false;
    }
    static constexpr bool CompteurResynchronise()
    {
        if constexpr (requires { D::CompteurResynchronise; })
            return D::CompteurResynchronise;
        else
            return false;
    }

    // A cleared record with the key fields of a walk set, made the buffer's.
    template <class Poser> static Enregistrement PoserCle(Poser &poser)
    {
        Enregistrement cle;
        std::memset(&cle, 0, sizeof cle);
        poser(cle);
        Courant() = cle;
        return cle;
    }
    // Seeks the buffer's key; a walk starts from any record it reaches.
    static ResultatTable ChercherCle(int32_t index)
    {
        const ResultatRecherche r = ChercherDansIndex(Table(), index);
        return {r.Statut, r.Statut > 0};
    }

    // The unit's position stack, shared by the four bases.
    static TPile &Pile()
    {
        static TPile pile;
        return pile;
    }

    static inline uint32_t generation_[NombreBases] = {};
};

// The raw table of a place whose unit is not written yet: the on-disk
// record kept whole after the position (and the identifier, where the
// place has one), so that it loads and writes back unchanged; indexes on
// the identifier and the position.
template <uint32_t L> struct DescripteurBrutCommun {
    static constexpr const LigneRegistre &Place = LignesRegistre[L - 1];
    static constexpr uint8_t Module = 0;
    static constexpr int32_t Compteur = -1;
    static constexpr uint32_t Ligne = L;
    static constexpr bool Brute = true;
    struct AvecIdentifiant {
        uint32_t PositionDansFichier;
        uint32_t Identifiant;
        uint8_t Donnees[Place.TailleDisque - 4];
    };
};
// The identifier at byte I: the bytes before it, then those after it.
template <uint32_t L, int32_t I = LignesRegistre[L - 1].DisqueIdentifiant>
struct DescripteurBrut : DescripteurBrutCommun<L> {
    using Enregistrement = typename DescripteurBrutCommun<L>::AvecIdentifiant;
    static constexpr uint32_t Taille = LignesRegistre[L - 1].TailleDisque;
    static constexpr ChampEntite Champs[] = {
        Octets(offsetof(Enregistrement, Donnees), I, 0),
        Octets(offsetof(Enregistrement, Donnees) + I, Taille - 4 - I, I + 4),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition };
    static constexpr IndexEntite Index[] = {CleIdentifiant, ClePositionFichier};
};
template <uint32_t L> struct DescripteurBrut<L, 0> : DescripteurBrutCommun<L> {
    using Enregistrement = typename DescripteurBrutCommun<L>::AvecIdentifiant;
    static constexpr ChampEntite Champs[] = {
        Octets(offsetof(Enregistrement, Donnees), LignesRegistre[L - 1].TailleDisque - 4, 4)};
    enum : int32_t { IndexIdentifiant = 1, IndexPosition };
    static constexpr IndexEntite Index[] = {CleIdentifiant, ClePositionFichier};
};
template <uint32_t L> struct DescripteurBrut<L, SansIdentifiant> : DescripteurBrutCommun<L> {
    struct Enregistrement {
        uint32_t PositionDansFichier;
        uint8_t Donnees[LignesRegistre[L - 1].TailleDisque];
    };
    static constexpr ChampEntite Champs[] = {
        Octets(offsetof(Enregistrement, Donnees), LignesRegistre[L - 1].TailleDisque, 0)};
    enum : int32_t { IndexPosition = 1 };
    static constexpr IndexEntite Index[] = {ClePositionFichier};
};
