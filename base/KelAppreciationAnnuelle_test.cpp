/*
 * Tests the annual appreciations on a small school held in a test base: the disk form, the changes
 * that follow a level, a subject, a service or a pupil, and the commands sent over a link. The
 * fixture inserts three appreciations straight into the table, then clears the mark count so that
 * each test sees only its own changes. Records are found again by identifier, since the calls
 * under test may move the current position.
 */
#include "base/KelAppreciationAnnuelle.h"

#include "base/AideTestsServices.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_services;
using namespace aide_tables;

namespace {

// Annual appreciations (".APA", 284 bytes): identifier 0, kind 4, unused
// 5-7, identifiers of the pupil 8, the family 12, the level 16, the service
// 20; a kept byte 24, the text string[255] 25, unused 281-283.
std::string DisqueAppreciation(uint32_t identifiant, uint8_t genre, uint32_t eleve, uint32_t famille, uint32_t niveau,
                               uint32_t service, const std::string &texte)
{
    EcrivainOctets e(284);
    e.U32A(0, identifiant);
    e.U8A(4, genre);
    e.U32A(8, eleve);
    e.U32A(12, famille);
    e.U32A(16, niveau);
    e.U32A(20, service);
    // A nonzero value, so that the byte comparison fails if this byte is lost between reading and
    // writing.
    e.U8A(24, 0x77);
    e.ChaineCourteA(25, texte, 255);
    return e.Prendre();
}

TEST(AppreciationAnnuelleOctetsTest, TheBlockReadsAndWritesBackWithAFullText)
{
    RepliqueDeTest base;
    // The four referenced tables are loaded before the appreciations, whose disk form names their
    // records by identifier; a reference can only be resolved to a record that is already there.
    VerifierBlocRelu(FichierNiveau, BlocDeTable(FichierNiveau, {Cible(FichierNiveau, 3)}), [] {});
    VerifierBlocRelu(FichierMetaMatiere, BlocDeTable(FichierMetaMatiere, {Cible(FichierMetaMatiere, 12)}), [] {});
    VerifierBlocRelu(FichierEleve, BlocDeTable(FichierEleve, {Cible(FichierEleve, 31)}), [] {});
    VerifierBlocRelu(FichierService, BlocDeTable(FichierService, {Cible(FichierService, 36)}), [] {});
    // The longest text a string[255] holds: its length byte is at 25 and its characters fill 26 to
    // 280, right up to the unused bytes.
    const std::string texte(255, 't');
    VerifierBlocRelu(FichierAppreciationAnnuelle,
                     BlocDeTable(FichierAppreciationAnnuelle, {DisqueAppreciation(4, 1, 31, 12, 3, 36, texte),
                                                               DisqueAppreciation(5, 0, 31, 12, 3, 0, "Bien.")}),
                     [&] {
                         ASSERT_TRUE(TableAppreciationAnnuelle::ChercherParIdentifiant(4));
                         const EnregistrementAppreciationAnnuelle &a = TableAppreciationAnnuelle::Courant();
                         EXPECT_EQ(a.Genre, AppreciationDetachee);
                         // The disk held identifier 31; in memory the field is the record number,
                         // 1 for the only pupil loaded. The family 12, level 3 and service 36
                         // become 1 in the same way.
                         EXPECT_EQ(a.Eleve, 1u);
                         EXPECT_EQ(a.MetaMatiere, 1u);
                         EXPECT_EQ(a.Niveau, 1u);
                         EXPECT_EQ(a.Service, 1u);
                         EXPECT_EQ(a.OctetConserve, 0x77);
                         EXPECT_EQ(LireChaineCourte(a.Texte, 255), texte);
                     });
}

class AppreciationsAnnuellesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The services come first because the appreciations below store their record numbers.
        francais_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
        anglais5_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, ecole_.Cinquieme, 0));
        // As the main server keeps them: pupil 0 (6A) and pupil 2 (5A).
        Ajouter(1, ecole_.Eleves[0], ecole_.FamilleFrancais, ecole_.Niveau6, francais_);
        Ajouter(2, ecole_.Eleves[0], ecole_.FamilleAnglais, ecole_.Niveau6, 0);
        Ajouter(3, ecole_.Eleves[2], ecole_.FamilleAnglais, ecole_.Niveau5, anglais5_);
        base_.Marques = 0;
    }
    static void Ajouter(uint32_t identifiant, uint32_t eleve, uint32_t famille, uint32_t niveau, uint32_t service)
    {
        // Clears the record buffer, so the fields not set below stay zero: the kind is then
        // AppreciationNormale and the text is empty.
        TableAppreciationAnnuelle::Vider();
        EnregistrementAppreciationAnnuelle &a = TableAppreciationAnnuelle::Courant();
        a.Identifiant = identifiant;
        a.Eleve = eleve;
        a.MetaMatiere = famille;
        a.Niveau = niveau;
        a.Service = service;
        // A failure here leaves only this helper, not the test that called it.
        ASSERT_TRUE(InsererEnregistrement(TableAppreciationAnnuelle::Table()).Reussi);
    }
    static EnregistrementAppreciationAnnuelle Lire(uint32_t identifiant)
    {
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the ASSERT
        // macros. The record is returned as a copy, which later searches do not alter.
        EXPECT_TRUE(TableAppreciationAnnuelle::ChercherParIdentifiant(identifiant));
        return TableAppreciationAnnuelle::Courant();
    }

    InscriptionServices inscription_;
    RepliqueDeTest base_;
    // Declared after base_, which it is built on; members are constructed in the order of their
    // declaration.
    EcoleDeTest ecole_{base_};
    uint32_t francais_ = 0, anglais5_ = 0;
};

TEST_F(AppreciationsAnnuellesTest, TheyFollowTheLevelOfTheirPupilsClass)
{
    ChangerNiveauAppreciationsAnnuelles(ecole_.Sixieme, 0, ecole_.Niveau5);
    ChangerNiveauAppreciationsAnnuelles(ecole_.Sixieme, ecole_.Niveau6, 0);
    EXPECT_EQ(Lire(1).Niveau, ecole_.Niveau6) << "a level 0 changes nothing";
    EXPECT_EQ(base_.Marques, 0);
    // Appreciations 1 and 2 belong to a pupil of this class and have the old level, so both
    // change. Number 3 is passed over at once, its level not being the old one.
    ChangerNiveauAppreciationsAnnuelles(ecole_.Sixieme, ecole_.Niveau6, ecole_.Niveau5);
    EXPECT_EQ(Lire(1).Niveau, ecole_.Niveau5);
    EXPECT_EQ(Lire(2).Niveau, ecole_.Niveau5);
    EXPECT_EQ(Lire(3).Niveau, ecole_.Niveau5) << "already there";
    EXPECT_GT(base_.Marques, 0);
}

TEST_F(AppreciationsAnnuellesTest, TheyFollowTheFamilyOfTheirServicesSubjectAndGoWithTheService)
{
    // Only number 1 hangs on a service of this subject. It then shares pupil, level and family
    // with number 2, and the unique index still accepts both because their services differ.
    ChangerMetaMatiereAppreciationsAnnuelles(ecole_.Francais, ecole_.FamilleAnglais);
    EXPECT_EQ(Lire(1).MetaMatiere, ecole_.FamilleAnglais);
    EXPECT_EQ(Lire(2).MetaMatiere, ecole_.FamilleAnglais) << "not of a service";
    std::vector<uint32_t> duService;
    ParcourirAppreciationsAnnuellesService(anglais5_, [&duService] {
        duService.push_back(TableAppreciationAnnuelle::Courant().Identifiant);
        return false;
    });
    EXPECT_EQ(duService, std::vector<uint32_t>{3});
    SupprimerAppreciationsAnnuellesService(anglais5_);
    EXPECT_FALSE(TableAppreciationAnnuelle::ChercherParIdentifiant(3));
    // Three were inserted and one went with its service.
    EXPECT_EQ(TableAppreciationAnnuelle::Nombre(), 2u);
}

TEST_F(AppreciationsAnnuellesTest, APupilsMoveDetachesHisAppreciationsFromTheirServices)
{
    // A teacher acting: those read with the base stay, detached; a newer one goes.
    IdentifiantsBaseFichier[0][DescripteurAppreciationAnnuelle::Compteur] = 2;
    // Identifier 9 is above the 2 set as the last one read, which makes it a newer record. Its
    // family sets it apart from number 1 in the unique index, and its service from number 2.
    Ajouter(9, ecole_.Eleves[0], ecole_.FamilleAnglais, ecole_.Niveau6, francais_);
    const uint32_t professeur = ProfesseurCourant;
    // The number has to be above 1, or the detachment would treat the move as made without a
    // teacher and delete number 1 as well.
    ProfesseurCourant = ecole_.Martin;
    // The detachment is not called here: the class change has to reach it through the installed
    // hook.
    ASSERT_TRUE(AffecterEleveALaClasse(ecole_.Eleves[0], ecole_.Cinquieme, PremierJour() + 100,
                                       PremierJour() + JoursAnneeScolaire));
    EXPECT_EQ(Lire(1).Genre, AppreciationDetachee);
    EXPECT_EQ(Lire(2).Genre, AppreciationNormale) << "without a service";
    EXPECT_FALSE(TableAppreciationAnnuelle::ChercherParIdentifiant(9)) << "made after the base was read";
    EXPECT_EQ(Lire(3).Genre, AppreciationNormale) << "another pupil";
    // No teacher acting: they leave the table, without command or mark.
    ProfesseurCourant = 0;
    base_.Marques = 0;
    // Called directly this time, so that no class change adds marks of its own to the count.
    DetacherAppreciationsAnnuellesEleve(ecole_.Eleves[2]);
    EXPECT_FALSE(TableAppreciationAnnuelle::ChercherParIdentifiant(3));
    EXPECT_EQ(base_.Marques, 0);
    ProfesseurCourant = professeur;
}

TEST_F(AppreciationsAnnuellesTest, CommandsSentToTheMainServer)
{
    // Read before the link is set up, while the table is used locally.
    const EnregistrementAppreciationAnnuelle a = Lire(1);
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // The one-byte answer 1 stands for success, which the three commands below return as true.
    liaison.Serveur = [](CodeCommande) { Repondre("\x01"); };
    EnregistrementAppreciationAnnuelle modifiee = a;
    // The escape is a single byte and ends before the s, which is not a hexadecimal digit.
    EcrireChaineCourte(modifiee.Texte, 255, "Tr\xE8s bien");
    ASSERT_TRUE(ModifierAppreciationAnnuelle(modifiee));
    // Each command acts on the current record, so it is found again every time. That it is still
    // found after the deletion command shows that nothing was removed locally: the order was only
    // sent.
    ASSERT_TRUE(TableAppreciationAnnuelle::ChercherParIdentifiant(1));
    ASSERT_TRUE(SupprimerAppreciationAnnuelle());
    ASSERT_TRUE(TableAppreciationAnnuelle::ChercherParIdentifiant(1));
    ASSERT_TRUE(DetruireAppreciationAnnuelle());
    ASSERT_EQ(liaison.Envoyees.size(), 3u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_MODIFIER_APPRECIATION_ANNUELLE);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 1u);
    ASSERT_EQ(liaison.Envoyees[0].Arguments.size(), 284u);
    LecteurOctets l(liaison.Envoyees[0].Arguments);
    // The request carries the service's identifier, not the record number held in memory, so the
    // reference is converted on the way out.
    EXPECT_EQ(l.U32A(20), IdentifiantDeReference(FichierService, francais_));
    EXPECT_EQ(l.ChaineCourteA(25, 255), "Tr\xE8s bien");
    EXPECT_EQ(liaison.Envoyees[1].Code, CM_SUPPRIMER_APPRECIATION_ANNUELLE);
    EXPECT_EQ(liaison.Envoyees[2].Code, CM_DETRUIRE_APPRECIATION_ANNUELLE);
    EXPECT_EQ(liaison.Envoyees[2].Parametre, 1u);
}

} // namespace
