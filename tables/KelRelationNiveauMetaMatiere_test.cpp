/*
 * Checks the level-family relations from two sides, with one fixture each. The first works on the
 * table itself: records read from a block or an order, local creations and deletions, the exchange
 * with a fake main server, and the relation a new family receives. The second creates and deletes
 * services and counts the relations that appear and disappear with them. Checks on Courant() read
 * the current record, so a search or a creation has to come before them, and walk callbacks return
 * false to go on to the next record.
 */
#include "tables/KelRelationNiveauMetaMatiere.h"

#include "base/KelMetaMatiere.h"
#include "base/KelNiveau.h"
#include "base/AideTestsEcole.h"
#include "base/AideTestsServices.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

using Table = TableRelationNiveauMetaMatiere;

class RelationsNiveauMetaMatiereTest : public ::testing::Test {
protected:
    // Gives the families record numbers that differ from their identifiers: 11, 12 and 13 become
    // records 1, 2 and 3, so mixing the two up makes a test fail. For the levels both are 1 and 2.
    void SetUp() override
    {
        Charger(FichierNiveau, {aide_ecole::Cible(FichierNiveau, 1), aide_ecole::Cible(FichierNiveau, 2)});
        Charger(FichierMetaMatiere, {MetaMatiere(11, "F1"), MetaMatiere(12, "F2"), MetaMatiere(13, "F3")});
    }
    // Record numbers of the families, in the order the walk gives them. The walk starts from the
    // current level, so the level is selected first.
    static std::vector<uint32_t> FamillesDuNiveau(uint32_t niveau)
    {
        std::vector<uint32_t> familles;
        TableNiveau::AllerA(niveau);
        ParcourirMetaMatieresDuNiveau([&] {
            familles.push_back(TableMetaMatiere::Numero());
            return false;
        });
        return familles;
    }
    BaseReferences base_;
};

// Level-family relations (".RNM", 12 bytes): identifier 0, level 4, family 8.
TEST_F(RelationsNiveauMetaMatiereTest, ARecordReadOrOrderedStartsFromAClearedRecord)
{
    // The block names family 13 by identifier; the record in memory holds its number, 3.
    VerifierBlocRelu(FichierRelationNiveauMetaMatiere,
                     BlocDeTable(FichierRelationNiveauMetaMatiere, {Relation(5, 2, 13), Relation(6, 1, 11)}), [] {
                         ASSERT_TRUE(Table::ChercherParIdentifiant(5));
                         EXPECT_EQ(Table::Courant().Niveau, 2u);
                         EXPECT_EQ(Table::Courant().MetaMatiere, 3u);
                         EXPECT_EQ(Table::Courant().Ordre, 0u);
                         EXPECT_EQ(Table::Courant().Affiche, 0);
                     });
    // The buffer holds a displayed relation of rank 7 when the main server's order comes.
    ASSERT_TRUE(Table::ChercherParIdentifiant(5));
    // Rank and flag have no place in the 12 bytes of a record, so they are set here by hand and
    // stored with ModifierEnregistrement.
    Table::Courant().Ordre = 7;
    Table::Courant().Affiche = 1;
    ASSERT_TRUE(ModifierEnregistrement(Table::Table()).Reussi);
    Creer(FichierRelationNiveauMetaMatiere, 3, Relation(9, 2, 12));
    ASSERT_TRUE(Table::ChercherParIdentifiant(9));
    EXPECT_EQ(Table::Courant().Ordre, 0u) << "nothing of the buffer's record is carried into a new one";
    EXPECT_EQ(Table::Courant().Affiche, 0);
    // A change keeps them.
    aide_tables::EnvoyerOrdre(aide_tables::Ordre(GenreOrdreModification, Table::NumeroRegistre(), 12, Relation(5, 2, 11)));
    // Family 11 is record 1, so the order did take effect; rank 7 and the flag are untouched
    // because the order carries neither.
    ASSERT_TRUE(Table::ChercherParIdentifiant(5));
    EXPECT_EQ(Table::Courant().MetaMatiere, 1u);
    EXPECT_EQ(Table::Courant().Ordre, 7u);
    EXPECT_EQ(Table::Courant().Affiche, 1);
}

// Builds three relations that the later checks count on, written (level, family): (1, 3) with rank
// 0, (1, 1) with rank 1 and (2, 1) with rank 0.
TEST_F(RelationsNiveauMetaMatiereTest, LocalCreationsTakeTheNextRankOfTheirLevel)
{
    ASSERT_TRUE(CreerRelationNiveauMetaMatiere(1, 3));
    EXPECT_EQ(Table::Courant().Ordre, 0u);
    EXPECT_EQ(Table::Courant().Affiche, 1);
    ASSERT_TRUE(CreerRelationNiveauMetaMatiere(1, 1));
    EXPECT_EQ(Table::Courant().Ordre, 1u);
    ASSERT_TRUE(CreerRelationNiveauMetaMatiere(2, 1));
    EXPECT_EQ(Table::Courant().Ordre, 0u) << "ranks count within a level";
    // Slot 14 is the Compteur of the table's descriptor. It is read before the refused creation,
    // so that an equal value afterwards shows no identifier was used up.
    const uint32_t compteur = IdentifiantsBase[0][14];
    EXPECT_FALSE(CreerRelationNiveauMetaMatiere(1, 3)) << "the same pair twice";
    EXPECT_EQ(IdentifiantsBase[0][14], compteur) << "the identifier was given back";
    EXPECT_FALSE(CreerRelationNiveauMetaMatiere(9, 3));
    EXPECT_FALSE(CreerRelationNiveauMetaMatiere(1, 0));
    // Family 3 was created first and has the lower rank; an order by record number would give 1,
    // 3.
    EXPECT_EQ(FamillesDuNiveau(1), (std::vector<uint32_t>{3, 1}));

    ASSERT_TRUE(TableMetaMatiere::AllerA(1));
    std::vector<uint32_t> niveaux;
    ParcourirNiveauxDeMetaMatiere([&] {
        niveaux.push_back(TableNiveau::Numero());
        return false;
    });
    EXPECT_EQ(niveaux, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(TableMetaMatiere::Numero(), 1u);

    // Takes away (1, 1) and (2, 1), one in each level, so that only (1, 3) is left.
    SupprimerRelationsNiveauDeMetaMatiere(1);
    EXPECT_EQ(FamillesDuNiveau(1), std::vector<uint32_t>{3});
    EXPECT_EQ(Table::Nombre(), 1u);
}

TEST_F(RelationsNiveauMetaMatiereTest, ThroughTheMainServer)
{
    aide_tables::LiaisonFactice liaison;
    aide_tables::GardeLiaison garde(&liaison);
    // The creation order is applied before the answer, so the record already exists when its
    // identifier arrives. The answer is a byte 1, then the identifier with its low byte first: 28
    // 00 00 00 is 40. The length 5 is given because the text would otherwise end at the first zero
    // byte.
    liaison.Serveur = [](CodeCommande) {
        Creer(FichierRelationNiveauMetaMatiere, 1, Relation(40, 2, 13));
        aide_tables::Repondre(std::string("\x01\x28\x00\x00\x00", 5));
    };
    ASSERT_TRUE(CreerRelationNiveauMetaMatiere(2, 3));
    EXPECT_EQ(Table::Courant().Identifiant, 40u) << "the new relation is current";
    EXPECT_FALSE(CreerRelationNiveauMetaMatiere(2, 7)) << "nothing is sent for a missing family";
    liaison.Serveur = [](CodeCommande) { aide_tables::Repondre("\x01"); };
    SupprimerRelationNiveauMetaMatiere();
    ASSERT_EQ(liaison.Envoyees.size(), 2u);
    // The call used record numbers 2 and 3, but the command carries identifiers: level 2 and
    // family 13.
    EcrivainOctets arguments(8);
    arguments.U32A(0, 2);
    arguments.U32A(4, 13);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREER_RELATION_NIVEAU_METAMATIERE);
    EXPECT_EQ(liaison.Envoyees[0].Arguments, arguments.Octets());
    EXPECT_EQ(liaison.Envoyees[1].Code, CM_SUPPRIMER_RELATION_NIVEAU_METAMATIERE);
    // The deletion names the relation by its identifier, 40, not by its record number, 1.
    EXPECT_EQ(liaison.Envoyees[1].Parametre, 40u);
}

TEST_F(RelationsNiveauMetaMatiereTest, ANewFamilyGetsItsRelationWithThePlaceholderLevel)
{
    ASSERT_TRUE(CreerMetaMatiere("THEATRE", "ATELIER THEATRE", true));
    const uint32_t famille = TableMetaMatiere::Numero();
    // Both parts of the unique key are filled in, so the search succeeds only if the new family is
    // tied to level record 1.
    ASSERT_TRUE(Table::ChercherPar(Table::IndexMetaMatiereNiveau, [&](EnregistrementRelationNiveauMetaMatiere &r) {
        r.MetaMatiere = famille;
        r.Niveau = 1;
    }));
}

} // namespace

// The relations made and deleted by the services' own unit.
namespace {

class RelationsDesServicesTest : public ::testing::Test {
protected:
    // Goes through the whole table instead of searching the unique key, so a second record of the
    // same pair would be counted too.
    static uint32_t Nombre(uint32_t niveau, uint32_t famille)
    {
        uint32_t n = 0;
        Table::Parcourir([&] {
            n += Table::Courant().Niveau == niveau && Table::Courant().MetaMatiere == famille ? 1 : 0;
            return false;
        });
        return n;
    }
    static uint32_t Service(uint32_t matiere, uint32_t professeur, uint32_t classe, uint32_t groupe)
    {
        return aide_services::EcoleDeTest::CreerServiceLocal(
            aide_services::EcoleDeTest::Service(matiere, professeur, classe, groupe));
    }
    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so base_ exists before ecole_ takes its Base and outlives it.
    aide_services::InscriptionServices inscription_;
    GardeContextePeriode contexte_;
    BaseReferences base_;
    aide_services::EcoleDeTest ecole_{base_.Base};
};

TEST_F(RelationsDesServicesTest, AClassServiceMakesItsRelationAndTheLastServiceOfItsLevelTakesItAway)
{
    const uint32_t niveau = ecole_.Niveau6, famille = ecole_.FamilleFrancais;
    EXPECT_EQ(Nombre(niveau, famille), 0u);
    const uint32_t martin = Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0);
    const uint32_t durand = Service(ecole_.Francais, ecole_.Durand, ecole_.Sixieme, 0);
    // The product differs from 0 only if both record numbers do, so one check covers both
    // creations.
    ASSERT_NE(martin * durand, 0u);
    EXPECT_EQ(Nombre(niveau, famille), 1u) << "one relation for the level and family";
    ASSERT_TRUE(TableService::AllerA(martin));
    ASSERT_TRUE(ChercherRelationNiveauMetaMatiereDuService());
    EXPECT_EQ(Table::Courant().Niveau, niveau);
    EXPECT_EQ(Table::Courant().MetaMatiere, famille);

    // Deletes the current service, that of martin, selected before the search above.
    ASSERT_TRUE(SupprimerService());
    EXPECT_EQ(Nombre(niveau, famille), 1u) << "another service of the level and family remains";
    ASSERT_TRUE(TableService::AllerA(durand));
    ASSERT_TRUE(SupprimerService());
    EXPECT_EQ(Nombre(niveau, famille), 0u);
}

// A group service has no class: it finds no relation (nothing moves); its
// class parts make those of their classes' level, and the relation goes
// with the group service.
TEST_F(RelationsDesServicesTest, AGroupServicesRelationComesWithItsClassPartsAndGoesWithIt)
{
    // A group of two pupils of 6A: one class part, and the level of 6A.
    Creer(FichierGroupe, 9, aide_vie_scolaire::Groupe(41, "LATIN"));
    const uint32_t groupe = NumeroDeReference(FichierGroupe, 41);
    for (uint32_t eleve : {ecole_.Eleves[0], ecole_.Eleves[1]})
        ASSERT_TRUE(CreerRelationGroupeEleve(groupe, eleve, aide_services::PremierJour(),
                                             aide_services::PremierJour() + JoursAnneeScolaire));
    const uint32_t service = Service(ecole_.Anglais, ecole_.Durand, 0, groupe);
    ASSERT_NE(service, 0u);
    EXPECT_EQ(Nombre(ecole_.Niveau6, ecole_.FamilleAnglais), 1u) << "through its class part of 6A";
    // Class and subject are set to ones the service does not use, so a move made by the failing
    // search would show in the checks below.
    ASSERT_TRUE(TableClasse::AllerA(ecole_.Cinquieme));
    ASSERT_TRUE(TableMatiere::AllerA(ecole_.Francais));
    ASSERT_TRUE(TableService::AllerA(service));
    EXPECT_FALSE(ChercherRelationNiveauMetaMatiereDuService());
    EXPECT_EQ(TableClasse::Numero(), ecole_.Cinquieme) << "nothing moves";
    EXPECT_EQ(TableMatiere::Numero(), ecole_.Francais);

    ASSERT_TRUE(TableService::AllerA(service));
    ASSERT_TRUE(SupprimerService());
    EXPECT_EQ(Nombre(ecole_.Niveau6, ecole_.FamilleAnglais), 0u) << "no service of the level and family is left";
}

} // namespace
