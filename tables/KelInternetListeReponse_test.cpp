/*
 * Tests the answer lists as a block of 44-byte records and then with a single order. The
 * enumerations are loaded first, because an answer names its enumeration by identifier on disk and
 * holds its record number in memory. The three answers loaded also serve the last step, where a
 * fourth one is refused for its text.
 */
#include "tables/KelInternetListeReponse.h"

#include "base/AideTestsReplique.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "tables/KelInternetEnumere.h"
#include "tables/UnitesTables.h"

#include <gtest/gtest.h>

using namespace aide_replique;
using namespace aide_tables;

namespace {

std::string Enumere(uint32_t identifiant, const char *nom)
{
    EcrivainOctets d(28);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 20);
    return d.Prendre();
}

// Answer lists (".ILR", 44 bytes): identifier 0, enumeration identifier 4,
// display rank 8, text string[30] at 12, padding 43. A text is unique
// within its enumeration, ignoring case.
TEST(InternetListeReponseOctetsTest, TheBlockOfTheFileReadsAndWritesBackWithItsEnumeration)
{
    InscrireUnitesTables();
    RepliqueDeTest base;
    // Enumeration 5 becomes record 1 and enumeration 6 record 2.
    VerifierBlocRelu(FichierInternetEnumere,
                     BlocDeTable(FichierInternetEnumere, {Enumere(5, "Participation"), Enumere(6, "Ateliers")}),
                     [] {});
    const std::string texte(30, 'r');
    // In enumeration 6, the answer of rank 2 comes before that of rank 1, so that block order and
    // rank order differ. "Oui" appears twice, which is accepted because the enumerations differ.
    EcrivainOctets oui(44), chorale(44), echecs(44);
    oui.U32A(0, 10);
    oui.U32A(4, 5);
    oui.U32A(8, 1);
    oui.ChaineCourteA(12, "Oui", 30);
    chorale.U32A(0, 11);
    chorale.U32A(4, 6);
    chorale.U32A(8, 2);
    chorale.ChaineCourteA(12, texte, 30);
    echecs.U32A(0, 12);
    echecs.U32A(4, 6);
    echecs.U32A(8, 1);
    echecs.ChaineCourteA(12, "Oui", 30);
    VerifierBlocRelu(FichierInternetListeReponse,
                     BlocDeTable(FichierInternetListeReponse, {oui.Prendre(), chorale.Prendre(), echecs.Prendre()}),
                     [&] {
                         ASSERT_TRUE(TableInternetListeReponse::ChercherParIdentifiant(11));
                         const EnregistrementInternetListeReponse &r = TableInternetListeReponse::Courant();
                         EXPECT_EQ(r.Enumere, 2u);
                         EXPECT_EQ(r.RangAffiche, 2u);
                         EXPECT_EQ(LireChaineCourte(r.Texte, 30), texte);
                         std::vector<uint32_t> rangs;
                         // Only the first part of the key, the enumeration, is fixed; the answers
                         // of record 2 then come out by the second part, their rank.
                         TableInternetListeReponse::ParcourirCle(
                             TableInternetListeReponse::IndexEnumereRang, 1,
                             [](EnregistrementInternetListeReponse &e) { e.Enumere = 2; }, [&] {
                                 rangs.push_back(TableInternetListeReponse::Courant().Identifiant);
                                 return false;
                             });
                         EXPECT_EQ(rangs, (std::vector<uint32_t>{12, 11})) << "by display rank";
                     });

    JournalEnregistre journal;
    EcrivainOctets double_(44);
    // "OUI" meets the "Oui" already in enumeration 5, so the order adds nothing and the count
    // stays at 3.
    double_.U32A(0, 13);
    double_.U32A(4, 5);
    double_.ChaineCourteA(12, "OUI", 30);
    EnvoyerOrdre(Ordre(0, TableInternetListeReponse::NumeroRegistre(), 4 * 44, double_.Octets()));
    EXPECT_EQ(TableInternetListeReponse::Nombre(), 3u) << "the same text twice in one enumeration";
}

} // namespace
