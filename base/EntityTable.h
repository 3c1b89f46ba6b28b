// The entity table: one template that serves every table of the base.
//
// A table unit gives a descriptor D:
//
//   struct DescripteurPeriode {
//       using Enregistrement = EnregistrementPeriode; // PositionDansFichier, Identifiant, fields
//       static constexpr const char *Unite = "KelPeriode";
//       static constexpr const char *Extension = ".PER";
//       static constexpr uint8_t Module = 0x2C;       // module byte of its commands (0: none)
//       static constexpr int32_t Compteur = 33;       // identifier counter (-1: no local creation)
//       static constexpr uint32_t Ligne = 35;         // place in the registration order
//       static constexpr uint32_t TailleDisque = 28;  // on-disk record size
//       static constexpr ChampEntite Champs[] = {...};  // every field but the position and the identifier
//       static constexpr IndexEntite Index[] = {IndexIdentifiant, ..., IndexPositionFichier};
//       static constexpr int32_t IndexPosition = 6;
//       // optional:
//       static constexpr SegmentArguments ArgumentsCreation[] = {{0, 4, 24}};
//       static constexpr uint32_t TailleArgumentsCreation = 24;
//       static void Defauts(Enregistrement &);          // non-zero values of a cleared record
//       static constexpr bool PileDeTable = true;       // positions on the engine's own stack
//       static void ApresChargement();                  // kept in the registry, never called
//       static void AvantOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t);
//       static void ApresOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t);
//   };
//   using TablePeriode = EntityTable<DescripteurPeriode>;
//
// and TablePeriode::CreerTable, ::ChercherParIdentifiant, ::EmpilerPosition
// ... stand for CreerTablePeriode, ChercherPeriodeParIdentifiant,
// EmpilerPositionPeriode and the other operations of every table unit. The
// unit's own file adds only what is its own (its commands' arguments, its
// lookups on other indexes, its rules).
//
// Everything acts on the table of the current base. Only the main thread
// touches tables; a command that waits for the main server runs the event
// loop, so callers keep their positions with GardePosition.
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

// ---------------------------------------------------------------- generic parts

using RappelParcours = std::function<bool()>;

// Converters driven by a description: memory is a memory record, disque an
// on-disk record of the description's sizes. References are resolved in
// the tables of the current base, whose positions are kept.
void ConvertirDisqueVersMemoire(const DescriptionTable &description, const uint8_t *disque, uint8_t *memoire,
                                uint32_t position);
void ConvertirMemoireVersDisque(const DescriptionTable &description, const uint8_t *memoire, uint8_t *disque);
// The record number of the record that holds the identifier in the table at
// a place (0 for identifier 0 or when none), and the reverse.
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

// Walks a table: from the record `premier` positions on (status above 0),
// while the first `partiesFixes` key parts of `index` equal those of `cle`
// (none: every record), each record current in turn, the next one noted
// before the callback so that the callback may delete the current one;
// stops at the first True and answers the last answer. A table freed or
// created again meanwhile (its generation counter moved: a base read while
// the callback waited) ends the walk.
bool ParcourirTableEntite(TableIndexee table, const uint32_t &generation, const IndexEntite *index,
                          int32_t numeroIndex, uint32_t partiesFixes, const uint8_t *cle, ResultatTable premier,
                          const RappelParcours &rappel);

// ---------------------------------------------------------------- the template

template <class D> class EntityTable {
public:
    using Enregistrement = typename D::Enregistrement;

    static_assert(std::is_trivially_copyable_v<Enregistrement>, "records are copied byte for byte");
    static_assert(std::is_standard_layout_v<Enregistrement>, "fields are known by their offsets");
    static_assert(offsetof(Enregistrement, PositionDansFichier) == 0 &&
                      sizeof(Enregistrement::PositionDansFichier) == 4,
                  "a record begins with PositionDansFichier");
    static_assert(offsetof(Enregistrement, Identifiant) == 4 && sizeof(Enregistrement::Identifiant) == 4,
                  "then its Identifiant");

    static constexpr DescriptionTable Description = [] {
        DescriptionTable d;
        d.Unite = D::Unite;
        d.Extension = D::Extension;
        d.Module = D::Module;
        d.Compteur = D::Compteur;
        d.Ligne = D::Ligne;
        d.TailleMemoire = sizeof(Enregistrement);
        d.TailleDisque = D::TailleDisque;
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

    static constexpr int32_t NombreIndex = static_cast<int32_t>(std::size(D::Index));

    // ------------------------------------------------------------ state

    // The table of each base (nil: none); the registry reaches it through its slot.
    static inline TableIndexee Emplacements[NombreBases] = {};
    // One on-disk record, through which the registry copies records.
    static inline uint8_t TamponDisque[D::TailleDisque] = {};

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
    {
        if (!Existe())
            return false;
        Courant().Identifiant = identifiant;
        return ChercherDansIndex(Table(), 1).Statut == 1;
    }

    // The record stored at that byte position of the file (the registry's lookup).
    static bool ChercherParNumero(uint32_t position)
    {
        if (!Existe())
            return false;
        Courant().PositionDansFichier = position;
        return ChercherDansIndex(Table(), D::IndexPosition).Statut == 1;
    }

    // Sets key fields in the buffer (poser(Enregistrement &)) and seeks the index.
    template <class Poser> static bool ChercherPar(int32_t index, Poser poser)
    {
        if (!Existe())
            return false;
        poser(Courant());
        return ChercherDansIndex(Table(), index).Statut == 1;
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
        Enregistrement cle;
        std::memset(&cle, 0, sizeof cle);
        poser(cle);
        Courant() = cle;
        const ResultatRecherche r = ChercherDansIndex(Table(), index);
        return ParcourirTableEntite(Table(), generation_[BaseCourante], &D::Index[index - 1], index, partiesFixes,
                                    reinterpret_cast<const uint8_t *>(&cle), {r.Statut, r.Statut > 0}, rappel);
    }

    // ------------------------------------------------------------ converters and registration

    // A new record (mode 0) starts from a cleared buffer, so that its
    // memory-only fields are 0 and nothing of the record the buffer held
    // before is carried into it; a modification (mode 1) keeps them.
    static bool DisqueVersMemoire(const uint8_t *disque, TableIndexee table, uint32_t position, uint8_t mode)
    {
        if (mode == 2)
            return true;
        if (mode == 0)
            std::memset(table, 0, sizeof(Enregistrement));
        ConvertirDisqueVersMemoire(Description, disque, static_cast<uint8_t *>(table), position);
        return true;
    }

    static bool MemoireVersDisque(TableIndexee table, uint8_t *disque, uint32_t position, uint8_t mode)
    {
        if (mode == 2)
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
        if constexpr (requires { D::ApresChargement(); })
            apresChargement = &D::ApresChargement;
        if constexpr (requires { &D::AvantOrdre; })
            avantOrdre = &D::AvantOrdre;
        if constexpr (requires { &D::ApresOrdre; })
            apresOrdre = &D::ApresOrdre;
        const uint32_t numero = AjouterFichierAuRegistre(TamponDisque, &Emplacements[BaseCourante], D::TailleDisque,
                                                         D::Extension, &DisqueVersMemoire, &MemoireVersDisque,
                                                         apresChargement, avantOrdre, apresOrdre, nullptr, nullptr,
                                                         &ChercherParNumero);
        NumerosRegistre[D::Ligne - 1] = numero;
        return numero;
    }

    static const OperationsTable &Operations()
    {
        static const OperationsTable operations{&Description, &CreerTable,      &LibererTable, &DeclarerFichier,
                                                &EmpilerPosition, &DepilerPosition, &Table};
        return operations;
    }

    // ------------------------------------------------------------ commands

    // A creation (operation 0x01nn, parameter 0). Through the main server:
    // the creation arguments of the descriptor taken from `valeurs`, and on
    // success the new record, whose identifier the reply carries, made
    // current. Locally: `valeurs` inserted under the next identifier (given
    // back when the insertion fails), the registry told and the base marked.
    // True when done.
    static bool CommandeCreation(CodeCommande code, const Enregistrement &valeurs, bool modal = false)
        requires(D::Compteur >= 0)
    {
        const std::string arguments =
            ArgumentsDeCreation(Description, reinterpret_cast<const uint8_t *>(&valeurs));
        return CommandeCreation(code, arguments, valeurs, modal);
    }

    // The same with an argument block of the unit's own making.
    static bool CommandeCreation(CodeCommande code, std::string_view arguments, const Enregistrement &valeurs,
                                 bool modal = false)
        requires(D::Compteur >= 0)
    {
        uint8_t reponse[4] = {};
        const ResultatCommande resultat = ExecuterCommande(code, 0, arguments, modal, reponse, sizeof reponse, [&] {
            if (!Existe())
                return false;
            uint32_t &compteur = CompteurIdentifiants();
            Enregistrement &courant = Courant();
            courant = valeurs;
            courant.PositionDansFichier = 0;
            courant.Identifiant = ++compteur;
            if (InsererEnregistrement(Table()).Statut != 1) {
                --compteur;
                return false;
            }
            NotifierModificationFichier(0, NumeroRegistre(), 0);
            MarquerBaseModifiee();
            return true;
        });
        const uint32_t identifiant = LireU32LE(reponse);
        if (resultat && resultat.ViaServeur && identifiant != 0 && Existe())
            ChercherParIdentifiant(identifiant);
        return static_cast<bool>(resultat);
    }

    // A change of the current record (parameter: its identifier). Locally,
    // changer(Enregistrement &) changes the buffer (False: nothing is done),
    // then the record is updated, the registry told and the base marked.
    template <class Changer>
    static bool CommandeModification(CodeCommande code, std::string_view arguments, Changer changer,
                                     bool modal = false)
    {
        const uint32_t identifiant = Existe() ? Courant().Identifiant : 0;
        return ExecuterCommande(code, identifiant, arguments, modal, nullptr, 0, [&] {
                   if (!Existe() || Numero() == 0 || !changer(Courant()))
                       return false;
                   if (ModifierEnregistrement(Table()).Statut != 0)
                       return false;
                   NotifierModificationFichier(1, NumeroRegistre(), Courant().PositionDansFichier);
                   MarquerBaseModifiee();
                   return true;
               }).Statut != 0;
    }

    // The whole current record replaced by `nouveau` (its position and
    // identifier kept); the request carries the new record's disk form.
    static bool CommandeModificationComplete(CodeCommande code, const Enregistrement &nouveau, bool modal = false)
    {
        Enregistrement complet = nouveau;
        if (Existe()) {
            complet.PositionDansFichier = Courant().PositionDansFichier;
            complet.Identifiant = Courant().Identifiant;
        }
        std::string arguments(D::TailleDisque, '\0');
        VersDisque(complet, reinterpret_cast<uint8_t *>(arguments.data()));
        return CommandeModification(code, arguments, [&](Enregistrement &courant) {
            courant = complet;
            return true;
        }, modal);
    }

    // Deletes the current record (parameter: its identifier).
    static void CommandeSuppression(CodeCommande code, bool modal = false)
    {
        const uint32_t identifiant = Existe() ? Courant().Identifiant : 0;
        ExecuterCommande(code, identifiant, {}, modal, nullptr, 0, [&] {
            if (!Existe())
                return false;
            EmpilerPosition();
            DepilerPosition();
            if (Numero() == 0)
                return false;
            NotifierModificationFichier(2, NumeroRegistre(), Courant().PositionDansFichier);
            const bool supprime = SupprimerEnregistrement(Table()).Reussi;
            MarquerBaseModifiee();
            return supprime;
        });
    }

private:
    static constexpr bool PileDeTable()
    {
        if constexpr (requires { D::PileDeTable; })
            return D::PileDeTable;
        else
            return false;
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
// record kept whole after the position, so that it loads and writes back
// unchanged; indexes on the identifier and the position.
template <uint32_t L> struct DescripteurBrut {
    static constexpr const LigneRegistre &Place = LignesRegistre[L - 1];
    struct Enregistrement {
        uint32_t PositionDansFichier;
        uint32_t Identifiant;
        uint8_t Donnees[Place.TailleDisque - 4];
    };
    static constexpr const char *Unite = Place.Unite;
    static constexpr const char *Extension = Place.Extension;
    static constexpr uint8_t Module = 0;
    static constexpr int32_t Compteur = -1;
    static constexpr uint32_t Ligne = L;
    static constexpr uint32_t TailleDisque = Place.TailleDisque;
    static constexpr bool Brute = true;
    static constexpr ChampEntite Champs[] = {Octets(CHAMP(Enregistrement, Donnees), 4)};
    static constexpr IndexEntite Index[] = {IndexIdentifiant, IndexPositionFichier};
    static constexpr int32_t IndexPosition = 2;
};
