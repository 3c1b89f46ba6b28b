/*
 * Checks sub-subjects and subject-pupil relations at three levels: their bytes on disk, the
 * uniqueness rules of their indexes, and the creation command, run locally and then through a fake
 * link to the main server. Subjects and pupils are loaded first because both kinds of record refer
 * to them. On disk and in commands a reference is an identifier such as 12, while in memory it is
 * a record number such as 2.
 */
#include "tables/KelSousMatiere.h"

#include "base/AideTestsEcole.h"
#include "base/KelMatiere.h"
#include "tables/AideTestsReferences.h"
#include "tables/KelRelationMatiereEleve.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace aide_references;
using aide_ecole::Cible;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

using Table = TableSousMatiere;

// Sub-subjects (".SSM", 32 bytes): identifier 0, subject identifier 4,
// name string[20] 8, kind 29, two bytes of padding 30.
std::string DisqueSousMatiere(uint32_t identifiant, uint32_t matiere, std::string_view libelle, uint8_t genre)
{
    EcrivainOctets e(32);
    e.U32A(0, identifiant);
    e.U32A(4, matiere);
    // The name takes 21 bytes with its length, 8 to 28, so the kind follows directly at 29.
    e.ChaineCourteA(8, libelle, 20);
    e.U8A(29, genre);
    return e.Prendre();
}

// Subject-pupil relations (".RME", 20 bytes): identifier 0, kind 4, three
// bytes of padding, subject identifier 8, pupil identifier 12, number 16.
std::string DisqueMatiereEleve(uint32_t identifiant, uint8_t genre, uint32_t matiere, uint32_t eleve, uint32_t rang)
{
    EcrivainOctets e(20);
    e.U32A(0, identifiant);
    e.U8A(4, genre);
    e.U32A(8, matiere);
    e.U32A(12, eleve);
    e.U32A(16, rang);
    return e.Prendre();
}

TEST(SousMatiereOctetsTest, SubSubjectsAndSubjectPupilRelationsReadAndWriteBack)
{
    BaseReferences base;
    // Load order decides the record numbers: subject 11 becomes record 1 and subject 12 record 2,
    // and likewise for the pupils.
    Charger(FichierMatiere, {Cible(FichierMatiere, 11), Cible(FichierMatiere, 12)});
    Charger(FichierEleve, {Cible(FichierEleve, 51), Cible(FichierEleve, 52)});
    // The first name is exactly 20 characters, the full capacity. Its literal is split after \xE9
    // because the hexadecimal escape would otherwise take in the following "c".
    VerifierBlocRelu(FichierSousMatiere,
                     BlocDeTable(FichierSousMatiere, {DisqueSousMatiere(3, 12, "Expression \xE9" "crite AB", 2),
                                                      DisqueSousMatiere(4, 11, "Oral", 0)}),
                     [] {
                         ASSERT_TRUE(Table::ChercherParIdentifiant(3));
                         EXPECT_EQ(Table::Courant().Matiere, 2u);
                         EXPECT_EQ(Table::Courant().Genre, 2);
                         EXPECT_EQ(LibelleSousMatiere(Table::Numero()), "Expression \xE9" "crite AB");
                         // The argument is a record number, not an identifier: record 2 is the
                         // sub-subject with identifier 4, whose subject 11 is record 1.
                         EXPECT_EQ(MatiereDeSousMatiere(2), 1u);
                     });
    using Relations = TableRelationMatiereEleve;
    VerifierBlocRelu(FichierRelationMatiereEleve,
                     BlocDeTable(FichierRelationMatiereEleve,
                                 {DisqueMatiereEleve(7, 3, 12, 51, 5), DisqueMatiereEleve(8, 1, 11, 52, 6)}),
                     [] {
                         ASSERT_TRUE(Relations::ChercherParIdentifiant(7));
                         EXPECT_EQ(Relations::Courant().Genre, 3);
                         EXPECT_EQ(Relations::Courant().Matiere, 2u);
                         EXPECT_EQ(Relations::Courant().Eleve, 1u);
                         EXPECT_EQ(Relations::Courant().Rang, 5u);
                     });
}

TEST(RelationMatiereEleveTest, APupilHoldsOneSubjectPerKindAndNumber)
{
    BaseReferences base;
    Charger(FichierMatiere, {Cible(FichierMatiere, 11), Cible(FichierMatiere, 12)});
    Charger(FichierEleve, {Cible(FichierEleve, 51)});
    Charger(FichierRelationMatiereEleve, {DisqueMatiereEleve(7, 1, 11, 51, 1)});
    // File numbers start at 1 and this array at 0, hence the subtraction.
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[FichierRelationMatiereEleve - 1]);
    ASSERT_NE(element, nullptr);
    struct Cas {
        const char *Nom;
        std::string Disque;
        bool Garde;
    };
    // Read one after the other beside the first relation (kind 1, subject 11, number 1).
    const Cas cas[] = {
        {"the same number of the kind again", DisqueMatiereEleve(8, 1, 12, 51, 1), false},
        {"the same subject of the kind again", DisqueMatiereEleve(9, 1, 11, 51, 2), false},
        {"another kind", DisqueMatiereEleve(10, 2, 11, 51, 1), true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        // The result counts the refused records: 1 when the relation collides with the first one,
        // 0 when it is kept. A refused relation leaves nothing behind to disturb the next case.
        EXPECT_EQ(LireBlocTable(*element, aide_replique::BlocDeTable(FichierRelationMatiereEleve, {c.Disque})),
                  c.Garde ? 0u : 1u);
    }
}

class SousMatieresTest : public ::testing::Test {
protected:
    void SetUp() override { Charger(FichierMatiere, {Cible(FichierMatiere, 11), Cible(FichierMatiere, 12)}); }
    BaseReferences base_;
};

TEST_F(SousMatieresTest, ALocalCreationCutsTheNameAndRefusesItTwiceForASubject)
{
    // The cut falls after 20 characters: 13 for the first word, a space, "de", a space, then
    // "l'o".
    ASSERT_TRUE(CreerSousMatiere(1, "Compr\xE9hension de l'oral et de l'\xE9" "crit"));
    EXPECT_EQ(LibelleSousMatiere(Table::Numero()), "Compr\xE9hension de l'o");
    EXPECT_EQ(Table::Courant().Genre, 0);
    EXPECT_EQ(base_.Base.Marques, 1);
    // Slot 13 is the counter named by the descriptor. Its value is kept to show that a refused
    // creation uses up no identifier.
    const uint32_t compteur = IdentifiantsBase[0][13];
    // The accented letter changes case too, \xE9 against \xC9, so ignoring case has to reach
    // beyond ASCII.
    EXPECT_FALSE(CreerSousMatiere(1, "COMPR\xC9HENSION DE L'O")) << "the same name ignoring case";
    EXPECT_EQ(IdentifiantsBase[0][13], compteur) << "the identifier given back";
    EXPECT_FALSE(CreerSousMatiere(9, "Oral")) << "no such subject";
    EXPECT_FALSE(CreerSousMatiere(0, "Oral"));
    ASSERT_TRUE(CreerSousMatiere(2, "Compr\xE9hension de l'o")) << "another subject may share it";
    // The index on the name alone is not unique, so it returns the records of both subjects.
    std::vector<uint32_t> homonymes = Table::NumerosCle(Table::IndexLibelle, 1, [](EnregistrementSousMatiere &s) {
        EcrireChaineCourte(s.Libelle, 20, "compr\xE9hension de l'o");
    });
    EXPECT_EQ(homonymes.size(), 2u);
    ASSERT_TRUE(ChercherSousMatiere(1, "compr\xC9hension de l'o"));
    const uint32_t premiere = Table::Numero();
    // Moving to record 2 first matters: had the table stayed on the record being asked about, a
    // lookup that moved it would go unnoticed.
    ASSERT_TRUE(Table::AllerA(2));
    EXPECT_EQ(MatiereDeSousMatiere(premiere), 1u);
    EXPECT_EQ(MatiereDeSousMatiere(0), 0u);
    EXPECT_EQ(Table::Numero(), 2u) << "the table's position kept";
}

TEST_F(SousMatieresTest, TheCreationSentToTheMainServer)
{
    aide_tables::LiaisonFactice liaison;
    aide_tables::GardeLiaison garde(&liaison);
    // The fake server adds the record before it answers, so the client can find it when the reply
    // arrives. The reply is a byte 1 followed by the new identifier in little-endian order, 0x1E
    // being 30; its length is given because it contains zero bytes.
    liaison.Serveur = [](CodeCommande) {
        Creer(FichierSousMatiere, 1, DisqueSousMatiere(30, 12, "Oral", 0));
        aide_tables::Repondre(std::string("\x01\x1E\x00\x00\x00", 5));
    };
    ASSERT_TRUE(CreerSousMatiere(2, "Oral"));
    EXPECT_EQ(Table::Courant().Identifiant, 30u) << "the new sub-subject is current";
    EXPECT_FALSE(CreerSousMatiere(7, "Oral")) << "nothing is sent for a missing subject";
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    // The subject travels as identifier 12, not as record number 2. The 25 bytes copied stop at
    // the end of the name, so the kind is not sent.
    EcrivainOctets arguments(28);
    arguments.U32A(0, 12);
    arguments.ChaineCourteA(4, "Oral", 20);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREER_SOUSMATIERE);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 0u);
    EXPECT_EQ(liaison.Envoyees[0].Arguments, arguments.Octets());
    // Nothing is marked as changed locally when the creation goes through the server.
    EXPECT_EQ(base_.Base.Marques, 0);
}

} // namespace
