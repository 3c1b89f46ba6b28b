/*
 * Checks the agents' table on two sides: the 36-byte file record, read into memory and written
 * back unchanged, and the rules of its indexes. A small builder lays out each record as the file
 * holds it; the tests then load these records as a block or create them one by one, and look at
 * the table through its searches and its walk by flag and name.
 */
#include "tables/KelAgent.h"

#include "tables/AideTestsReferences.h"

#include <gtest/gtest.h>

#include <vector>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

std::string Agent(uint32_t identifiant, std::string_view code, std::string_view nom, uint8_t genre, uint8_t indicateur)
{
    EcrivainOctets d(36);
    d.U32A(0, identifiant);
    // A short string takes a length byte and then its characters: the code fills bytes 4 to 7 and
    // the name bytes 8 to 33, just before the kind.
    d.ChaineCourteA(4, code, 3);
    d.ChaineCourteA(8, nom, 25);
    d.U8A(34, genre);
    d.U8A(35, indicateur);
    return d.Prendre();
}

// Agents (36 bytes): identifier 0, code string[3] at 4, name string[25] at
// 8, kind 34, flag 35.
TEST(AgentOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // A name of 25 letters fills its field completely, so a length error would spill into the kind
    // at 34 or lose the last letter.
    const std::string nom(25, 'n');
    VerifierBlocRelu(FichierAgent,
                     BlocDeTable(FichierAgent, {Agent(31, "CPE", nom, AgentConseillerEducation, 1),
                                                Agent(32, "PRV", "M. Fabre", AgentChefEtablissement, 0)}),
                     [&] {
                         ASSERT_TRUE(TableAgent::ChercherParIdentifiant(31));
                         const EnregistrementAgent &a = TableAgent::Courant();
                         EXPECT_EQ(LireChaineCourte(a.Code, 3), "CPE");
                         EXPECT_EQ(LireChaineCourte(a.Nom, 25), nom);
                         EXPECT_EQ(a.Genre, AgentConseillerEducation);
                         EXPECT_EQ(a.Indicateur, 1);
                     });
}

TEST(AgentsTest, ANameIsUniqueWithinAKindAndFlaggedAgentsComeFirst)
{
    BaseReferences base;
    Creer(FichierAgent, 1, Agent(1, "SU1", "Mme Roux", AgentSurveillant, 0));
    Creer(FichierAgent, 2, Agent(2, "SU2", "MME ROUX", AgentSurveillant, 0));
    Creer(FichierAgent, 3, Agent(3, "AS", "Mme Roux", AgentAssistantSocial, 0));
    Creer(FichierAgent, 4, Agent(4, "CPE", "M. Blanc", AgentConseillerEducation, 0));
    Creer(FichierAgent, 5, Agent(5, "PRV", "Mme Vidal", AgentChefEtablissement, 1));
    EXPECT_EQ(TableAgent::Nombre(), 4u) << "a second supervisor of the same name is refused";
    EXPECT_FALSE(TableAgent::ChercherParIdentifiant(2));
    EXPECT_TRUE(TableAgent::ChercherParIdentifiant(3)) << "the same name in another kind";

    std::vector<uint32_t> ordre;
    TableAgent::ParcourirIndex(TableAgent::IndexIndicateurNom, [&] {
        ordre.push_back(TableAgent::Courant().Identifiant);
        return false;
    });
    // Agent 5 is flagged and comes first. "M. Blanc" then sorts before "Mme Roux", a name that
    // agents 1 and 3 share, which this index allows because it is not unique.
    EXPECT_EQ(ordre, (std::vector<uint32_t>{5, 4, 1, 3})) << "the flagged agent, then by name";
}

} // namespace
