/*
 * Tests the period-class relations at three levels: their bytes in a table block, their creation
 * and reading in a small test school, and the command sent when a main server is linked. The byte
 * test builds its own tables, while the fixture tests share a school whose classes already have
 * relations. Several checks first make a class current, because the functions under test read it
 * from there.
 */
#include "base/KelRelationPeriodeClasse.h"

#include "base/AideTestsServices.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"

#include <gtest/gtest.h>

#include <string>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_services;
using namespace aide_tables;

namespace {

// Period-class relations (".RPC", 20 bytes): identifier 0, identifiers of
// the class 4, the period 8, the report-card layout 12; coefficient 16 (2),
// rounding 18, closed 19.
std::string RelationPeriodeClasse(uint32_t identifiant, uint32_t classe, uint32_t periode, uint32_t bulletin,
                                  uint16_t coefficient, uint8_t arrondi, uint8_t cloture)
{
    // The writer is sized to the full 20-byte record, and the six writes together with the
    // identifier fill it without gaps.
    EcrivainOctets e(20);
    e.U32A(0, identifiant);
    e.U32A(4, classe);
    e.U32A(8, periode);
    e.U32A(12, bulletin);
    e.U16A(16, coefficient);
    e.U8A(18, arrondi);
    e.U8A(19, cloture);
    return e.Prendre();
}

TEST(RelationPeriodeClasseOctetsTest, TheBlockReadsAndWritesBackWithItsReferences)
{
    RepliqueDeTest base;
    // The layout, class and period blocks are loaded before the relations, so that the identifiers
    // stored in these can be turned into record numbers.
    VerifierBlocRelu(FichierBulletin, BlocDeTable(FichierBulletin, {Cible(FichierBulletin, 6)}), [] {});
    VerifierBlocRelu(FichierClasse, BlocDeTable(FichierClasse, {Cible(FichierClasse, 10), Cible(FichierClasse, 11)}), [] {});
    VerifierBlocRelu(FichierPeriode, BlocDeTable(FichierPeriode, {Cible(FichierPeriode, 35)}), [] {});
    VerifierBlocRelu(FichierRelationPeriodeClasse,
                     BlocDeTable(FichierRelationPeriodeClasse, {RelationPeriodeClasse(7, 11, 35, 6, 0x0250, 4, 1),
                                                                RelationPeriodeClasse(8, 10, 0, 0, 0x0100, 0, 0)}),
                     [] {
                         ASSERT_TRUE(TableRelationPeriodeClasse::ChercherParIdentifiant(7));
                         const EnregistrementRelationPeriodeClasse &r = TableRelationPeriodeClasse::Courant();
                         // The block stores class identifier 11, but the record holds 2, because
                         // 11 is the second class loaded. In the same way period 35 and layout 6
                         // each become 1.
                         EXPECT_EQ(r.Classe, 2u);
                         EXPECT_EQ(r.Periode, 1u);
                         EXPECT_EQ(r.Bulletin, 1u);
                         EXPECT_EQ(r.Coefficient, 0x0250);
                         EXPECT_EQ(r.Arrondi, 4);
                         EXPECT_EQ(r.Cloture, 1);
                         EXPECT_EQ(CoefficientRelationPeriodeClasse(2, 1), 0x0250);
                         EXPECT_EQ(ArrondiRelationPeriodeClasse(2, 1), 4);
                         EXPECT_EQ(ClotureRelationPeriodeClasse(1, 2), 1) << "the period first";
                     });
}

class RelationsPeriodeClasseTest : public ::testing::Test {
protected:
    // Counts the relations of one class by fixing only the first field of the (class, period) key.
    uint32_t RelationsDe(uint32_t classe)
    {
        return static_cast<uint32_t>(TableRelationPeriodeClasse::NumerosCle(
                                         TableRelationPeriodeClasse::IndexClassePeriode, 1,
                                         [classe](EnregistrementRelationPeriodeClasse &r) { r.Classe = classe; })
                                         .size());
    }

    // Members are built in declaration order: the school needs base_, and the registrations come
    // before both.
    InscriptionServices inscription_;
    RepliqueDeTest base_;
    EcoleDeTest ecole_{base_};
};

TEST_F(RelationsPeriodeClasseTest, EveryClassHasARelationForTheYearAndEachPeriodWithClearedDefaults)
{
    // One relation for the year plus one for each period gives 10, so the school starts with nine
    // periods. The new period then brings each class to 11.
    EXPECT_EQ(RelationsDe(ecole_.Sixieme), 10u) << "made with the class";
    ASSERT_TRUE(CreerPeriode("Examen blanc", PeriodeHorsCycle, 0, 1));
    const uint32_t examen = TablePeriode::Numero();
    EXPECT_EQ(RelationsDe(ecole_.Sixieme), 11u) << "a new period with every class";
    EXPECT_EQ(RelationsDe(ecole_.Cinquieme), 11u);
    // The search takes its class from the current record, so the class is selected first.
    ASSERT_TRUE(TableClasse::AllerA(ecole_.Sixieme));
    ASSERT_TRUE(ChercherRelationPeriodeClasse(examen));
    const EnregistrementRelationPeriodeClasse r = TableRelationPeriodeClasse::Courant();
    EXPECT_EQ(r.Bulletin, 1u);
    EXPECT_EQ(r.Coefficient, CoefficientUn);
    EXPECT_EQ(r.Arrondi, 0);
    EXPECT_EQ(r.Cloture, 0);

    // Without relation: the defaults.
    EXPECT_EQ(CoefficientRelationPeriodeClasse(ecole_.Sixieme, 99), CoefficientUn);
    EXPECT_EQ(ArrondiRelationPeriodeClasse(ecole_.Sixieme, 99), 0);
    EXPECT_EQ(ClotureRelationPeriodeClasse(99, ecole_.Sixieme), 0);
    // A class or period that does not exist makes none.
    const uint32_t compteur = IdentifiantsBase[0][60];
    EXPECT_FALSE(CreerRelationPeriodeClasse(1, 99));
    EXPECT_FALSE(CreerRelationPeriodeClasse(99, ecole_.Sixieme));
    // The class and period exist, so this passes the existence checks and is refused later, for
    // the duplicate key. That makes the counter check below meaningful.
    EXPECT_FALSE(CreerRelationPeriodeClasse(1, ecole_.Sixieme)) << "a second relation of the pair";
    // Slot 60 is the counter number declared in the relation's descriptor.
    EXPECT_EQ(IdentifiantsBase[0][60], compteur) << "the identifier is given back";
}

TEST_F(RelationsPeriodeClasseTest, TheLayoutIsGivenForThePeriodsOfTheClassSystem)
{
    struct Cas {
        uint8_t Systeme;
        uint32_t Periode;
        bool Accepte;
    };
    // The cases sit on the range edges: 4 is just past the trimesters and 3 just before the
    // semesters. Periods 0 and 7 lie outside the cycle. The last row uses a value that is none of
    // the three accepted systems, so it is refused.
    const Cas cas[] = {
        {PeriodeTrimestre, 1, true}, {PeriodeTrimestre, 4, false}, {PeriodeTrimestre, 6, false},
        {PeriodeSemestre, 3, false}, {PeriodeSemestre, 5, true},  {PeriodeSemestre, 6, false},
        {PeriodeAnnee, 5, false},    {PeriodeAnnee, 6, true},     {PeriodeAnnee, 0, true},
        {PeriodeTrimestre, 7, true}, {PeriodeSemestre, 0, true},  {PeriodeHorsCycle, 1, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(testing::Message() << "system " << int(c.Systeme) << ", period " << c.Periode);
        ASSERT_TRUE(TableClasse::AllerA(ecole_.Sixieme));
        // The system is changed on the current record and then stored, since the function under
        // test selects the class again by itself.
        TableClasse::Courant().SystemePeriodes = c.Systeme;
        ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
        // A relation created with defaults has layout 1, so 1 shows that the period was accepted
        // and 0 that it was refused.
        EXPECT_EQ(BulletinRelationPeriodeClasseDeClasse(ecole_.Sixieme, c.Periode), c.Accepte ? 1u : 0u);
    }
    EXPECT_EQ(BulletinRelationPeriodeClasseDeClasse(0, 1), 0u);
}

TEST_F(RelationsPeriodeClasseTest, ClosingAServiceFollowsItsClassOrTheClassesOfItsClassParts)
{
    // This service has a class of its own; the next one has only a group, so its closing is
    // decided by its class parts.
    const uint32_t francais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
    const uint32_t anglais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
    ASSERT_TRUE(TableClasse::AllerA(ecole_.Cinquieme));
    ASSERT_TRUE(ChercherRelationPeriodeClasse(2));
    // Only one class is closed, and only for period 2. The service of the other class therefore
    // stays open, and so does the group service in period 1.
    TableRelationPeriodeClasse::Courant().Cloture = 1;
    ASSERT_TRUE(ModifierEnregistrement(TableRelationPeriodeClasse::Table()).Reussi);
    EXPECT_FALSE(ClotureServicePeriode(2, francais));
    EXPECT_TRUE(ClotureServicePeriode(2, anglais)) << "closed for the class of one of its class parts";
    EXPECT_FALSE(ClotureServicePeriode(1, anglais));
    EXPECT_FALSE(ClotureServicePeriode(2, 0));
}

TEST_F(RelationsPeriodeClasseTest, TheCreationSentToTheMainServer)
{
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x00\x00\x00\x00", 5)); };
    ASSERT_TRUE(CreerRelationPeriodeClasse(3, ecole_.Cinquieme));
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREER_RELATION_PERIODE_CLASSE);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 0u);
    // Identifiers travel, not local record numbers, so the expected bytes are converted through
    // the reference tables.
    EcrivainOctets attendu(8);
    attendu.U32A(0, IdentifiantDeReference(FichierClasse, ecole_.Cinquieme));
    attendu.U32A(4, IdentifiantDeReference(FichierPeriode, 3));
    EXPECT_EQ(liaison.Envoyees[0].Arguments, attendu.Octets()) << "the class first, then the period";
}

} // namespace
