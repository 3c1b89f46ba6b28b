/*
 * Checks how communications are stored and how one pupil's are walked. Both tests load the
 * referenced tables first, because a communication's identifiers are turned into record numbers as
 * it is read. The second test then relies on the current pupil to choose which communications the
 * walk visits.
 */
#include "tables/KelCommunication.h"

#include "tables/AideTestsReferences.h"
#include "tables/AideTestsSuivi.h"
#include "tables/KelEleve.h"

#include <gtest/gtest.h>

#include <vector>

using namespace aide_references;
using namespace aide_suivi;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// An arbitrary whole day; the tests add days to it, or 0.5 for half a day.
constexpr TDateTime J = 46000;

TEST(CommunicationOctetsTest, TheBlockReadsAndWritesBackByteForByte)
{
    BaseReferences base;
    // Record numbers follow the loading order, so pupil 41 becomes record 2.
    Charger(FichierEleve, {Eleve(40, "Martin"), Eleve(41, "Petit")});
    Charger(FichierActionDeSuivi, {ActionDeSuivi(50, "TEL", "T\xE9l\xE9phone", 1), ActionDeSuivi(51, "COU", "Courrier", 1)});
    Charger(FichierAgent, {Agent(60, "M. Lemoine"), Agent(61, "Mme Perrin")});
    Charger(FichierCourrierEnvoye, {Vide(FichierCourrierEnvoye, 70), Vide(FichierCourrierEnvoye, 71)});
    Charger(FichierSMSType, {Vide(FichierSMSType, 80)});
    // Most references aim at a second record where there is one, so that an identifier mistaken
    // for a record number, or a fixed 1, would fail. The name and comment fill their 20 and 50
    // characters.
    const Communication c{.Identifiant = 9, .Eleve = 41, .Date = J + 0.5, .Action = 51, .Agent = 60, .Courrier = 71,
                          .SMSType = 80, .Nom = std::string(20, 'n'), .Commentaire = std::string(50, 'c'), .Octet1 = 0xC3};
    VerifierBlocRelu(FichierCommunication,
                     BlocDeTable(FichierCommunication, {c.Disque()}),
                     [] {
                         ASSERT_TRUE(TableCommunication::ChercherParIdentifiant(9));
                         const EnregistrementCommunication &m = TableCommunication::Courant();
                         EXPECT_EQ(m.Eleve, 2u);
                         EXPECT_EQ(m.DateCommunication, J + 0.5);
                         EXPECT_EQ(m.ActionDeSuivi, 2u);
                         EXPECT_EQ(m.Agent, 1u);
                         EXPECT_EQ(m.CourrierEnvoye, NumeroDe(FichierCourrierEnvoye, 71));
                         EXPECT_EQ(m.CourrierEnvoye, 2u);
                         EXPECT_EQ(m.SMSType, 1u);
                         EXPECT_EQ(LireChaineCourte(m.Nom, 20), std::string(20, 'n'));
                         EXPECT_EQ(LireChaineCourte(m.Commentaire, 50), std::string(50, 'c'));
                         EXPECT_EQ(m.Octet1, 0xC3);
                     });
    // Letter 99 was not loaded, so the reference must fall back to 0 while the record itself is
    // kept.
    Creer(FichierCommunication, 2, Communication{.Identifiant = 10, .Courrier = 99}.Disque());
    ASSERT_TRUE(TableCommunication::ChercherParIdentifiant(10));
    EXPECT_EQ(TableCommunication::Courant().CourrierEnvoye, 0u) << "an unknown letter";
}

TEST(CommunicationsTest, APupilsCommunicationsWithAndWithoutLetters)
{
    BaseReferences base;
    Charger(FichierEleve, {Eleve(40, "Martin"), Eleve(41, "Petit")});
    Charger(FichierCourrierEnvoye, {Vide(FichierCourrierEnvoye, 70)});
    // Communication 1 has a real letter, 2 has none, 3 names an unknown letter and so counts as
    // having none, and 4 belongs to the other pupil and must not appear.
    Charger(FichierCommunication,
            {Communication{.Identifiant = 1, .Eleve = 41, .Date = J + 2, .Courrier = 70}.Disque(),
             Communication{.Identifiant = 2, .Eleve = 41, .Date = J + 3, .Commentaire = "Appel\r\nde la m\xE8re\r"}.Disque(),
             Communication{.Identifiant = 3, .Eleve = 41, .Date = J + 1, .Courrier = 99}.Disque(),
             Communication{.Identifiant = 4, .Eleve = 40, .Date = J, .Courrier = 70}.Disque()});
    const auto parcourir = [](bool lettres) {
        std::vector<uint32_t> vues;
        ParcourirCommunicationsDeLEleve(
            [&] {
                // Answering false keeps the walk going to its end, so the whole order is
                // collected.
                vues.push_back(TableCommunication::Courant().Identifiant);
                return false;
            },
            lettres);
        return vues;
    };
    ASSERT_TRUE(TableEleve::AllerA(2));
    // The letter comes before the date in the index: 3 (J + 1) and 2 (J + 3) have no letter, so 1
    // comes last although its date, J + 2, lies between theirs.
    EXPECT_EQ(parcourir(false), (std::vector<uint32_t>{3, 2, 1})) << "without a letter by date, then with one";
    EXPECT_EQ(parcourir(true), std::vector<uint32_t>{1}) << "an unknown letter is none";
    ASSERT_TRUE(TableCommunication::ChercherParIdentifiant(2));
    // The CR LF pair becomes a blank, while the lone CR at the end stays.
    EXPECT_EQ(CommunicationCommentaireSurUneLigne(), "Appel de la m\xE8re\r");
    // Moving to record 0 leaves no current pupil, and the walk then stops before visiting
    // anything.
    TableEleve::AllerA(0);
    EXPECT_TRUE(parcourir(false).empty()) << "no current pupil";
}

} // namespace
