// For the tests of the reference tables: the units of this folder at their
// places, records of the tables they point to laid out by hand (whichever
// unit holds those places), blocks read as the base stream carries them,
// and orders as the main server sends them.
#pragma once

#include "base/AideTestsReplique.h"
#include "base/EntityTable.h"
#include "foundation/Cryptage.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "link/NetFile.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace aide_references {

struct Inscription {
    Inscription() { InscrireUnitesTables(); }
};

// A fresh base with the units of this folder registered.
struct BaseReferences {
    Inscription Inscrite;
    aide_replique::RepliqueDeTest Base;
};

// Reads the records into the table of a place as the base stream does;
// none may be refused.
inline void Charger(uint32_t ligne, std::initializer_list<std::string> enregistrements)
{
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[ligne - 1]);
    ASSERT_NE(element, nullptr) << "place " << ligne;
    ASSERT_EQ(LireBlocTable(*element, aide_replique::BlocDeTable(ligne, enregistrements)), 0u) << "place " << ligne;
}

// A record that the main server creates at the nth place of the table's file.
inline void Creer(uint32_t ligne, uint32_t n, const std::string &disque)
{
    aide_tables::EnvoyerOrdre(
        aide_tables::Ordre(GenreOrdreCreation, NumerosRegistre[ligne - 1], n * LignesRegistre[ligne - 1].TailleDisque, disque));
}

// Records of the tables the reference tables point to, with a distinct name
// each (their unique indexes), in their on-disk layouts.
inline std::string Classe(uint32_t identifiant, std::string_view nom)
{
    EcrivainOctets d(LignesRegistre[FichierClasse - 1].TailleDisque);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 30);
    return d.Prendre();
}
inline std::string Professeur(uint32_t identifiant, std::string_view nom, uint32_t profil)
{
    EcrivainOctets d(LignesRegistre[FichierProfesseur - 1].TailleDisque);
    d.U32A(0, identifiant);
    d.U32A(8, profil);
    d.ChaineCourteA(12, nom, 30);
    return d.Prendre();
}
inline std::string Matiere(uint32_t identifiant, std::string_view code)
{
    EcrivainOctets d(LignesRegistre[FichierMatiere - 1].TailleDisque);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, code, 16);
    d.ChaineCourteA(21, code, 30);
    return d.Prendre();
}
inline std::string MetaMatiere(uint32_t identifiant, std::string_view nom)
{
    EcrivainOctets d(LignesRegistre[FichierMetaMatiere - 1].TailleDisque);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 30);
    return d.Prendre();
}

// Countries, departments and places.
inline std::string Pays(uint32_t identifiant, std::string_view code, std::string_view nom, std::string_view nationalite)
{
    EcrivainOctets d(72);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, code, 3);
    d.ChaineCourteA(8, nom, 30);
    d.ChaineCourteA(39, nationalite, 30);
    return d.Prendre();
}

inline std::string Departement(uint32_t identifiant, std::string_view code, std::string_view nom)
{
    EcrivainOctets d(40);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, code, 2);
    d.ChaineCourteA(7, nom, 30);
    return d.Prendre();
}

inline std::string Lieu(uint32_t identifiant, uint32_t departement, uint32_t pays, std::string_view libelle)
{
    EcrivainOctets d(44);
    d.U32A(0, identifiant);
    d.U32A(4, departement);
    d.U32A(8, pays);
    d.ChaineCourteA(12, libelle, 30);
    return d.Prendre();
}

// A relation of 12 bytes: identifier 0, side A's identifier 4, side B's 8.
inline std::string Relation(uint32_t identifiant, uint32_t a, uint32_t b)
{
    EcrivainOctets d(12);
    d.U32A(0, identifiant);
    d.U32A(4, a);
    d.U32A(8, b);
    return d.Prendre();
}

// Enumerations (44 bytes): identifier 0, label string[35] 4, kind 40.
inline std::string Enumeration(uint32_t identifiant, std::string_view libelle, uint8_t genre)
{
    EcrivainOctets d(44);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 35);
    d.U8A(40, genre);
    return d.Prendre();
}

// The record number of the record with that identifier at a place, 0 when none.
inline uint32_t NumeroDe(uint32_t ligne, uint32_t identifiant) { return NumeroDeReference(ligne, identifiant); }

// Parents records (".REP", 628 bytes): identifier 0, four numbers 4..19,
// parent blocks of 304 bytes at 20 and 324: name string[20] +0, first
// names string[25] +21, address lines string[25] +47 and +73, postal code
// string[10] +99, city string[30] +110, e-mail string[50] +141,
// identifiers of the situation +192, category +196, civility +200, flags
// +204..206, scrambled password +207 (16), telephones string[20] +223 and
// +244, flags +265..267, scrambled login +268 (36).
constexpr size_t BlocParent1 = 20, BlocParent2 = 324;

struct ParentDeTest {
    std::string_view Nom{}, Prenoms{}, Login{}, MotDePasse{};
};

inline std::string ResponsableDeTest(uint32_t identifiant, const ParentDeTest &un, const ParentDeTest &deux = {})
{
    EcrivainOctets d(628);
    d.U32A(0, identifiant);
    for (const auto &[bloc, p] : {std::pair<size_t, const ParentDeTest &>{BlocParent1, un}, {BlocParent2, deux}}) {
        d.ChaineCourteA(bloc + 0, p.Nom, 20);
        d.ChaineCourteA(bloc + 21, p.Prenoms, 25);
        if (!p.MotDePasse.empty()) {
            const BlocMotDePasse m = BrouillerMotDePasseTexte(p.MotDePasse);
            d.OctetsA(bloc + 207, m.data(), m.size());
        }
        if (!p.Login.empty()) {
            const BlocTexte36 l = BrouillerTexte36(p.Login);
            d.OctetsA(bloc + 268, l.data(), l.size());
        }
    }
    return d.Prendre();
}

} // namespace aide_references
