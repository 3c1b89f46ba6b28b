// Test helpers of the table-file registry and the synchronous requests: a
// small table of 12-byte records (identifier, value) with hand-written
// converters, registered like a table unit registers its file; a journal
// sink that records its lines; a link whose server is a test function.
#pragma once

#include "foundation/Journal.h"
#include "foundation/Octets.h"
#include "link/NetClient.h"
#include "link/NetFile.h"
#include "link/NetModif.h"
#include "testing/TourSuivant.h"

#include <functional>

#include <cstring>
#include <string>
#include <vector>

namespace aide_tables {

struct EnregistrementTest {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint32_t Valeur;
};

constexpr uint32_t TailleDisqueTest = 12;

struct TableTest {
    static inline TableIndexee Table = nullptr;
    static inline uint8_t Tampon[TailleDisqueTest] = {};
    static inline bool Refuser = false;        // the converter refuses every record
    static inline std::vector<uint8_t> Modes;  // modes seen by the disk-to-memory converter
    static inline int Avant = 0, Apres = 0;    // order hooks called

    static EnregistrementTest &Courant() { return *static_cast<EnregistrementTest *>(Table); }

    static void Creer()
    {
        Liberer();
        CreerTableIndexee(Table, 0, sizeof(EnregistrementTest), 2);
        auto *tampon = static_cast<uint8_t *>(Table);
        DefinirIndex(Table, 1, 1, true);
        DefinirPartieCle(Table, 1, 1, tampon + 4, 4, ComparaisonCardinaux);
        DefinirIndex(Table, 2, 1, false);
        DefinirPartieCle(Table, 2, 1, tampon, 4, ComparaisonEntiersLongs);
        Refuser = false;
        Modes.clear();
        Avant = Apres = 0;
    }
    static void Liberer()
    {
        LibererTableIndexee(Table);
        Table = nullptr;
    }
    static bool DisqueVersMemoire(const uint8_t *d, TableIndexee table, uint32_t position, uint8_t mode)
    {
        Modes.push_back(mode);
        if (Refuser)
            return false;
        if (mode == ConversionAucune)
            return true;
        auto &e = *static_cast<EnregistrementTest *>(table);
        e.PositionDansFichier = position;
        e.Identifiant = LireU32LE(d);
        e.Valeur = LireU32LE(d + 4);
        return true;
    }
    static bool MemoireVersDisque(TableIndexee table, uint8_t *d, uint32_t position, uint8_t mode)
    {
        if (mode == ConversionAucune)
            return true;
        auto &e = *static_cast<EnregistrementTest *>(table);
        EcrireU32LE(d, e.Identifiant);
        EcrireU32LE(d + 4, e.Valeur);
        e.PositionDansFichier = position;
        return true;
    }
    static bool ChercherParPosition(uint32_t position)
    {
        Courant().PositionDansFichier = position;
        return ChercherDansIndex(Table, 2).Trouve();
    }
    static void AvantOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t) { ++Avant; }
    static void ApresOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t) { ++Apres; }
    static uint32_t Declarer(std::string_view extension = ".TST")
    {
        return AjouterFichierAuRegistre(Tampon, &Table, TailleDisqueTest, extension, &DisqueVersMemoire,
                                        &MemoireVersDisque, nullptr, &AvantOrdre, &ApresOrdre, nullptr, nullptr,
                                        &ChercherParPosition);
    }
    // Inserts a record as the base reader would.
    static bool Inserer(uint32_t identifiant, uint32_t valeur, uint32_t position)
    {
        Courant() = {position, identifiant, valeur};
        return InsererEnregistrement(Table).Reussi;
    }
    // The record with this identifier, or a zero record.
    static EnregistrementTest Lire(uint32_t identifiant)
    {
        const uint32_t courant = NumeroEnregistrementCourant(Table);
        Courant().Identifiant = identifiant;
        EnregistrementTest e{};
        if (ChercherDansIndex(Table, 1).Trouve())
            e = Courant();
        AllerAEnregistrement(Table, courant);
        return e;
    }
};

// A disk record of the test table.
inline std::string DisqueTest(uint32_t identifiant, uint32_t valeur)
{
    std::string d(TailleDisqueTest, '\0');
    EcrireU32LE(d.data(), identifiant);
    EcrireU32LE(d.data() + 4, valeur);
    return d;
}

// The wire form of an order.
inline std::string Ordre(uint8_t genre, uint32_t numero, uint32_t position, std::string_view enregistrement)
{
    std::string o(9, '\0');
    o[0] = static_cast<char>(genre);
    EcrireU32LE(o.data() + 1, numero);
    EcrireU32LE(o.data() + 5, position);
    o.append(enregistrement);
    return o;
}

// Records the journal lines for the life of the object.
class JournalEnregistre {
public:
    JournalEnregistre()
        : ancien_(DefinirPuitsJournal([this](const std::string &ligne) { Lignes.push_back(ligne); }))
    {
    }
    ~JournalEnregistre() { DefinirPuitsJournal(ancien_); }
    std::vector<std::string> Lignes;

private:
    PuitsJournal ancien_;
};

// A link whose server answers each request after the event loop turns.
class LiaisonFactice : public TLiaisonRequetes {
public:
    struct Requete {
        CodeCommande Code;
        uint32_t Parametre;
        std::string Arguments;
    };

    bool ModificationsViaServeur() const override { return ViaServeur; }
    bool EnvoyerRequete(CodeCommande code, uint32_t parametre, std::string_view arguments) override
    {
        if (!EnvoiPossible)
            return false;
        Envoyees.push_back({code, parametre, std::string(arguments)});
        if (Serveur)
            ExecuterAuTourSuivant([this, code] { Serveur(code); });
        return true;
    }
    // Counted; what the link's loss does then, where a test needs it.
    void AbandonnerLiaison() override
    {
        ++Abandons;
        if (SurAbandon)
            SurAbandon();
    }

    bool ViaServeur = true;
    bool EnvoiPossible = true;
    std::vector<Requete> Envoyees;
    uint32_t Abandons = 0;
    std::function<void()> SurAbandon;
    // What the server does once the request is sent (reply, nested calls ...).
    std::function<void(CodeCommande)> Serveur;
};

// A reply of the main server to the waiting request: [0] status, [1..] data.
inline void Repondre(std::string_view reponse)
{
    TraiterReponseRequete(reinterpret_cast<const uint8_t *>(reponse.data()), static_cast<uint32_t>(reponse.size()));
}

// Hands an order (wire form) to the replica as the link would.
inline void EnvoyerOrdre(const std::string &ordre)
{
    TraiterOrdreModification(reinterpret_cast<const uint8_t *>(ordre.data()), static_cast<uint32_t>(ordre.size()));
}

// Installs a link as the client component for the life of the object.
class GardeLiaison {
public:
    explicit GardeLiaison(TLiaisonRequetes *liaison) { ClientRequetes = ClientModifications = liaison; }
    ~GardeLiaison()
    {
        AbandonnerRequeteEnCours();
        ClientRequetes = ClientModifications = nullptr;
    }
    GardeLiaison(const GardeLiaison &) = delete;
    GardeLiaison &operator=(const GardeLiaison &) = delete;
};

} // namespace aide_tables
