// For the tests of the tables and the folders above: the fresh base 0 of
// aide_base::BaseDeTest with orders accepted, the modified-base mark
// counted, the 125 table blocks written and read back as the base stream
// carries them, and the round trip of a disk record through a table.
#pragma once

#include "base/AideTestsBase.h"
#include "base/ToutesTables.h"
#include "foundation/Octets.h"
#include "foundation/Fichiers.h"
#include "link/NetFile.h"
#include "link/NetModif.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>

namespace aide_replique {

class RepliqueDeTest {
public:
    RepliqueDeTest()
    {
        Reinitialiser();
        ancienneMarque_ = DefinirMarqueBaseModifiee([this] { ++Marques; });
    }
    ~RepliqueDeTest()
    {
        DefinirMarqueBaseModifiee(ancienneMarque_);
        BaseChargee = false;
        LibererRegistreFichiers();
        NumerosRegistre.fill(0);
    }
    RepliqueDeTest(const RepliqueDeTest &) = delete;
    RepliqueDeTest &operator=(const RepliqueDeTest &) = delete;

    // Empty tables, registered, counters cleared, orders accepted.
    void Reinitialiser()
    {
        ReinitialiserTablesBase0();
        DeclarerFichiersToutesTables();
        ViderIdentifiantsBase(IdentifiantsBase[0]);
        BaseChargee = true;
    }
    // The 125 size-framed table blocks of the base as it stands.
    static std::string Ecrire()
    {
        TFluxMemoire flux;
        EcrireBlocsTables(flux);
        return flux.Octets();
    }
    // Fresh tables read from table blocks, as a base read does; the
    // counters are kept.
    bool Relire(const std::string &blocs)
    {
        const CompteursIdentifiants compteurs = IdentifiantsBase[0];
        Reinitialiser();
        IdentifiantsBase[0] = compteurs;
        TFluxMemoire flux(blocs);
        return LireBlocsTables(flux);
    }

    aide_base::BaseDeTest &Base() { return base_; }
    int Marques = 0;

private:
    aide_base::BaseDeTest base_;
    std::function<void()> ancienneMarque_;
};

// The table block of a place as the base stream carries it: the opening
// record of 0xFF bytes, then the records given (each of the place's size).
inline std::string BlocDeTable(uint32_t ligne, std::initializer_list<std::string> enregistrements)
{
    const uint32_t taille = LignesRegistre[ligne - 1].TailleDisque;
    std::string bloc(taille, '\xFF');
    for (const std::string &e : enregistrements) {
        EXPECT_EQ(e.size(), taille) << "a record of place " << ligne;
        bloc += e;
    }
    return bloc;
}

// Reads a block written by hand into the fresh table of a place (no record
// refused), lets `verifier` look at the table, then expects the block the
// table writes back to be the same bytes.
inline void VerifierBlocRelu(uint32_t ligne, const std::string &bloc, const std::function<void()> &verifier)
{
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[ligne - 1]);
    ASSERT_NE(element, nullptr) << "place " << ligne;
    ASSERT_EQ(LireBlocTable(*element, bloc), 0u) << "records refused at place " << ligne;
    verifier();
    EXPECT_EQ(EcrireBlocTable(*element), bloc) << "place " << ligne << " written back";
}

// Puts a table unit at its place for the life of the guard, then the unit
// that held it before.
class GardeUnite {
public:
    explicit GardeUnite(const OperationsTable &unite) : avant_(OperationsDeLigne(unite.Description->Ligne))
    {
        InscrireTable(unite);
    }
    ~GardeUnite() { InscrireTable(avant_); }
    GardeUnite(const GardeUnite &) = delete;
    GardeUnite &operator=(const GardeUnite &) = delete;

private:
    const OperationsTable &avant_;
};

// A disk record of random bytes wherever a field lies (references 0, short
// strings of a length within their capacity, an odd identifier), zeros
// elsewhere.
inline std::string EnregistrementAleatoire(const DescriptionTable &d, std::mt19937 &alea)
{
    std::string disque(d.TailleDisque, '\0');
    auto *octets = reinterpret_cast<uint8_t *>(disque.data());
    if (d.DisqueIdentifiant >= 0)
        EcrireU32LE(octets + d.DisqueIdentifiant, alea() | 1);
    for (const ChampEntite &c : d.Champs) {
        if (!c.SurDisque() || c.Genre == GenreChamp::Reference || c.Genre == GenreChamp::ReferenceSelon ||
            c.Genre == GenreChamp::Inutilise)
            continue;
        for (uint32_t e = 0; e < c.Nombre; ++e) {
            uint8_t *p = octets + c.Disque + e * c.PasD();
            for (uint32_t i = 0; i < c.Largeur; ++i)
                p[i] = static_cast<uint8_t>(alea());
            if (c.Genre == GenreChamp::ChaineCourte)
                p[0] = static_cast<uint8_t>(alea() % c.Largeur);
        }
    }
    return disque;
}

// A random record of the registered table at a place goes through its
// disk-to-memory converter, the table and its memory-to-disk converter and
// comes back unchanged, with the positions the converters are given.
inline void VerifierAllerRetour(uint32_t ligne, std::mt19937 &alea)
{
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[ligne - 1]);
    ASSERT_NE(element, nullptr) << "place " << ligne;
    SCOPED_TRACE(element->Extension);
    const DescriptionTable &d = *OperationsDeLigne(ligne).Description;
    const std::string original = EnregistrementAleatoire(d, alea);
    TableIndexee table = element->Table();
    std::memcpy(element->TamponDisque, original.data(), original.size());
    ASSERT_TRUE(element->DisqueVersMemoire(element->TamponDisque, table, 5 * d.TailleDisque, 0));
    uint32_t position = 0;
    std::memcpy(&position, table, 4);
    EXPECT_EQ(position, 5 * d.TailleDisque);
    ASSERT_TRUE(InsererEnregistrement(table));

    std::memset(element->TamponDisque, 0, d.TailleDisque);
    ASSERT_TRUE(element->MemoireVersDisque(table, element->TamponDisque, 2 * d.TailleDisque, 1));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(element->TamponDisque), d.TailleDisque), original);
    std::memcpy(&position, table, 4);
    EXPECT_EQ(position, 2 * d.TailleDisque) << "the writer's position is kept in the record";
}

} // namespace aide_replique
