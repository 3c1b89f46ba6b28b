/*
 * Checks the teacher-subject family relations on a small school, from the 32 stored bytes of a
 * record up to the orders sent to the main server. The fixture makes one French and one English
 * service; the tests then add assessments or relations and read the sums back by key. The tables
 * share one notion of current record: a search or a creation moves it, and modification, deletion
 * and the coefficient change act on it, so the order of calls inside a test matters. Local changes
 * are counted through the base's marks, while the last test puts a fake link in place and inspects
 * the commands instead.
 */
#include "tables/KelRelationProfMetaMatiere.h"

#include "base/AideTestsServices.h"
#include "base/KelDevoir.h"
#include "base/KelNoteDEleve.h"
#include "tables/AideTestsReferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace aide_ecole;
using namespace aide_references;
using namespace aide_services;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

using Table = TableRelationProfMetaMatiere;
using E = EnregistrementRelationProfMetaMatiere;

// Teacher-family relations (".RPM", 32 bytes): identifier 0, the
// identifiers of the teacher 4, the family 8, the level 12, then the sums
// of the averages 16, of the distances above 20 and below 24, of the
// coefficients 28.
std::string DisqueRelation(uint32_t identifiant, uint32_t professeur, uint32_t famille, uint32_t niveau,
                           uint32_t moyennes, uint32_t ecarts1, uint32_t ecarts2, uint32_t coefficients)
{
    // Eight fields of 4 bytes fill the 32 exactly. The three references are written as
    // identifiers, not as the record numbers the structure holds in memory, and the position in
    // the file has no place in these bytes.
    EcrivainOctets e(32);
    e.U32A(0, identifiant);
    e.U32A(4, professeur);
    e.U32A(8, famille);
    e.U32A(12, niveau);
    e.U32A(16, moyennes);
    e.U32A(20, ecarts1);
    e.U32A(24, ecarts2);
    e.U32A(28, coefficients);
    return e.Prendre();
}

TEST(RelationProfMetaMatiereOctetsTest, TheBlockReadsAndWritesBackWithItsReferences)
{
    BaseReferences base;
    // The referenced tables are filled before the relations are read, so that the identifiers in
    // the block have records to resolve to. The rank in each list gives the record number: teacher
    // 22 is loaded second and becomes record 2.
    Charger(FichierProfesseur, {Cible(FichierProfesseur, 21), Cible(FichierProfesseur, 22)});
    Charger(FichierMetaMatiere, {Cible(FichierMetaMatiere, 31), Cible(FichierMetaMatiere, 32)});
    Charger(FichierNiveau, {Cible(FichierNiveau, 41), Cible(FichierNiveau, 42)});
    VerifierBlocRelu(FichierRelationProfMetaMatiere,
                     BlocDeTable(FichierRelationProfMetaMatiere,
                                 {DisqueRelation(5, 22, 31, 42, 0x1234, 0x0310, 0x0220, 0x0300),
                                  DisqueRelation(6, 21, 32, 41, 0x0A00, 0x0101, 0x0102, 0x0100)}),
                     [] {
                         // Stored references 22, 31 and 42 come back as record numbers 2, 1 and 2.
                         // The mixed ranks would expose two references read from each other's
                         // offset.
                         ASSERT_TRUE(Table::ChercherParIdentifiant(5));
                         const E &r = Table::Courant();
                         EXPECT_EQ(r.Professeur, 2u);
                         EXPECT_EQ(r.MetaMatiere, 1u);
                         EXPECT_EQ(r.Niveau, 2u);
                         EXPECT_EQ(r.SommeMoyennes, 0x1234u);
                         EXPECT_EQ(r.SommeEcarts1, 0x0310u);
                         EXPECT_EQ(r.SommeEcarts2, 0x0220u);
                         EXPECT_EQ(r.SommeCoefficients, 0x0300u);
                         // The key takes record numbers: 1, 2, 1 are the teacher 21, the family 32
                         // and the level 41, which only the second record joins.
                         EXPECT_TRUE(ChercherRelationProfMetaMatiereParCle(1, 2, 1));
                         EXPECT_EQ(Table::Courant().Identifiant, 6u);
                     });
}

// Common ground of the table tests: Martin teaches French at level 6 and Durand English at level
// 5, through services made locally. Each helper leaves the tables on the record it reached last.
class RelationsProfMetaMatiereTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        francais_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
        anglais_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, ecole_.Cinquieme, 0));
        ASSERT_NE(francais_, 0u);
        ASSERT_NE(anglais_, 0u);
        // Making the services is itself a change of the base; the count starts again from zero so
        // that a test sees only its own marks.
        base_.Base.Marques = 0;
    }

    // An assessment of the service on its own, marked for the pupils given.
    uint32_t DevoirNote(uint32_t service, ValeurNote coefficient, const std::vector<std::pair<uint32_t, ValeurNote>> &notes)
    {
        ValeursDevoir v;
        v.Service = service;
        v.Date = PremierJour() + 10;
        v.Coefficient = coefficient;
        if (!CreerDevoir(v, {{service, 1, 0}}))
            return 0;
        // Taken while the new assessment is current, before the marks are created. A zero return
        // stands for any failure, in the assessment or in one of its marks, which callers check
        // against 0u.
        const uint32_t devoir = TableDevoir::Numero();
        for (const auto &[eleve, valeur] : notes)
            if (!CreerNoteDEleve(valeur, eleve, devoir, true))
                return 0;
        return devoir;
    }
    static E Relation(uint32_t professeur, uint32_t famille, uint32_t niveau)
    {
        // A function that returns a value cannot use ASSERT_TRUE, so a missing relation fails the
        // test without stopping it, and the copy returned is then of no use. Being a copy, a found
        // relation keeps its sums when the record later changes or goes.
        EXPECT_TRUE(ChercherRelationProfMetaMatiereParCle(professeur, famille, niveau));
        return Table::Courant();
    }
    // The families the walk of a teacher's relations visits.
    static std::vector<uint32_t> Familles(uint32_t professeur)
    {
        // One entry for each relation, not for each distinct family: a teacher with one family at
        // two levels yields it twice. The callback returns false to let the walk go on.
        std::vector<uint32_t> familles;
        TableProfesseur::AllerA(professeur);
        ParcourirMetaMatieresDuProfesseur([&familles] {
            familles.push_back(TableMetaMatiere::Numero());
            return false;
        });
        return familles;
    }

    // Members are built in the order of declaration and destroyed in reverse. The school is built
    // on base_.Base, so it must stay declared after base_.
    InscriptionServices inscription_;
    GardeContextePeriode contexte_;
    BaseReferences base_;
    EcoleDeTest ecole_{base_.Base};
    uint32_t francais_ = 0, anglais_ = 0;
};

TEST_F(RelationsProfMetaMatiereTest, ALocalCreationMarksTheBaseAndRefusesWhatIsMissingOrTwice)
{
    ASSERT_TRUE(CreerRelationProfMetaMatiere(ecole_.Martin, ecole_.FamilleAnglais, ecole_.Niveau5));
    EXPECT_EQ(base_.Base.Marques, 1) << "a local creation marks the base modified";
    // The counter is read after the one successful creation. Its rank, 16, is the descriptor's
    // Compteur, from which new identifiers are drawn, so an unchanged value shows that a refusal
    // came before an identifier was taken.
    const uint32_t compteur = IdentifiantsBase[0][16];
    struct Cas {
        const char *Nom;
        uint32_t Professeur, Famille, Niveau;
    };
    // The first case hits the unique index on family, level and teacher; the others each break one
    // reference, either with a number that has no record (99) or with 0.
    const Cas refuses[] = {
        {"the same three again", ecole_.Martin, ecole_.FamilleAnglais, ecole_.Niveau5},
        {"no teacher", 99, ecole_.FamilleAnglais, ecole_.Niveau5},
        {"no family", ecole_.Martin, 99, ecole_.Niveau5},
        {"no level", ecole_.Martin, ecole_.FamilleAnglais, 0},
    };
    for (const Cas &c : refuses) {
        SCOPED_TRACE(c.Nom);
        EXPECT_FALSE(CreerRelationProfMetaMatiere(c.Professeur, c.Famille, c.Niveau));
        EXPECT_EQ(IdentifiantsBase[0][16], compteur) << "no identifier used";
    }
    // A second level of the same family: both kept, both walked (after
    // the family of the French service).
    ASSERT_TRUE(CreerRelationProfMetaMatiere(ecole_.Martin, ecole_.FamilleAnglais, ecole_.Niveau6));
    EXPECT_EQ(Familles(ecole_.Martin),
              (std::vector<uint32_t>{ecole_.FamilleFrancais, ecole_.FamilleAnglais, ecole_.FamilleAnglais}));

    // A modification keeps the identifier and the position of the record.
    const E avant = Relation(ecole_.Martin, ecole_.FamilleAnglais, ecole_.Niveau6);
    E autre = avant;
    // Values unlike the stored ones, so that a modification copying the whole structure would show
    // in the comparison below.
    autre.Identifiant = 999;
    autre.PositionDansFichier = 4444;
    autre.SommeCoefficients = 0x0300;
    // The record replaced is the current one, left there by the call to Relation above; the
    // identifier in the argument does not choose it.
    ASSERT_TRUE(ModifierRelationProfMetaMatiere(autre));
    const E apres = Relation(ecole_.Martin, ecole_.FamilleAnglais, ecole_.Niveau6);
    EXPECT_EQ(apres.Identifiant, avant.Identifiant);
    EXPECT_EQ(apres.PositionDansFichier, avant.PositionDansFichier);
    EXPECT_EQ(apres.SommeCoefficients, 0x0300u);
}

TEST_F(RelationsProfMetaMatiereTest, AssessmentsFeedTheSumsOfTheirTeachersRelation)
{
    // The average is (0x0A00 + 0x0E00) / 2 = 0x0C00 and the higher mark lies 0x0200 above it. Each
    // sum is expected as that figure times the coefficient 0x0200, computed with MultiplierNotes.
    ASSERT_NE(DevoirNote(francais_, 0x0200, {{ecole_.Eleves[0], 0x0A00}, {ecole_.Eleves[1], 0x0E00}}), 0u);
    const E r = Relation(ecole_.Martin, ecole_.FamilleFrancais, ecole_.Niveau6);
    EXPECT_EQ(r.SommeMoyennes, MultiplierNotes(0x0C00, 0x0200));
    EXPECT_EQ(r.SommeEcarts1, MultiplierNotes(0x0200, 0x0200));
    EXPECT_EQ(r.SommeCoefficients, 0x0200u);
    // The coefficient changed: the sums follow.
    ASSERT_TRUE(ModifierCoefficientDevoir(0x0100));
    // The old contribution has to be withdrawn before the new one counts: simply adding would
    // leave 0x0200 + 0x0100 = 0x0300 as the sum of coefficients instead of 0x0100.
    const E apres = Relation(ecole_.Martin, ecole_.FamilleFrancais, ecole_.Niveau6);
    EXPECT_EQ(apres.SommeMoyennes, MultiplierNotes(0x0C00, 0x0100));
    EXPECT_EQ(apres.SommeCoefficients, 0x0100u);
}

TEST_F(RelationsProfMetaMatiereTest, ATeachersRelationsAreMadeAgainFromHisOwnAssessmentsOnly)
{
    ASSERT_NE(DevoirNote(francais_, 0x0100, {{ecole_.Eleves[0], 0x0A00}, {ecole_.Eleves[1], 0x0E00}}), 0u);
    ASSERT_NE(DevoirNote(francais_, 0x0200, {{ecole_.Eleves[0], 0x1000}}), 0u);
    ASSERT_NE(DevoirNote(anglais_, 0x0100, {{ecole_.Eleves[2], 0x0800}}), 0u);
    // Copies taken before the rebuild serve as the expected values after it.
    const E martin = Relation(ecole_.Martin, ecole_.FamilleFrancais, ecole_.Niveau6);
    const E durand = Relation(ecole_.Durand, ecole_.FamilleAnglais, ecole_.Niveau5);
    // Both French assessments must be in the sums already, 0x0100 + 0x0200 = 0x0300; otherwise the
    // later comparison could pass on incomplete figures.
    ASSERT_EQ(martin.SommeCoefficients, 0x0300u);
    // Another subject current: its assessments are not the teacher's.
    ASSERT_TRUE(TableMatiere::AllerA(ecole_.Anglais));
    // The current teacher is deliberately not the one rebuilt, which makes a lost position
    // visible.
    ASSERT_TRUE(TableProfesseur::AllerA(ecole_.Durand));
    SupprimerRelationsProfMetaMatiereDuProfesseur(ecole_.Martin);
    EXPECT_EQ(TableProfesseur::Numero(), ecole_.Durand) << "the teachers' position kept";
    EXPECT_EQ(Table::Nombre(), 2u);
    const E refaite = Relation(ecole_.Martin, ecole_.FamilleFrancais, ecole_.Niveau6);
    // A new identifier proves that the relation was deleted and made again. Without this check, a
    // rebuild that did nothing would pass the equalities that follow.
    EXPECT_NE(refaite.Identifiant, martin.Identifiant);
    EXPECT_EQ(refaite.SommeMoyennes, martin.SommeMoyennes);
    EXPECT_EQ(refaite.SommeEcarts1, martin.SommeEcarts1);
    EXPECT_EQ(refaite.SommeEcarts2, martin.SommeEcarts2);
    EXPECT_EQ(refaite.SommeCoefficients, martin.SommeCoefficients);
    const E autre = Relation(ecole_.Durand, ecole_.FamilleAnglais, ecole_.Niveau5);
    EXPECT_EQ(autre.SommeMoyennes, durand.SommeMoyennes) << "another teacher's sums untouched";
    EXPECT_EQ(autre.SommeCoefficients, durand.SommeCoefficients);
}

TEST_F(RelationsProfMetaMatiereTest, DeletingEveryRelationOfATeacherWhileWalkingThem)
{
    for (uint32_t niveau : {ecole_.Niveau6, ecole_.Niveau5}) {
        for (uint32_t famille : {ecole_.FamilleFrancais, ecole_.FamilleAnglais}) {
            // Creating an existing relation is refused and would end the test, so only the missing
            // ones of the four combinations are made.
            if (!ChercherRelationProfMetaMatiereParCle(ecole_.Durand, famille, niveau)) {
                ASSERT_TRUE(CreerRelationProfMetaMatiere(ecole_.Durand, famille, niveau));
            }
        }
    }
    int visites = 0;
    ASSERT_TRUE(TableProfesseur::AllerA(ecole_.Durand));
    ParcourirMetaMatieresDuProfesseur([&visites] {
        ++visites;
        // The deletion runs first, then "&& false" makes the result false whatever it returned, so
        // the walk continues over relations that vanish under it.
        return SupprimerRelationProfMetaMatiere() && false;
    });
    // Two families at two levels: 4 visits mean that no relation was skipped or seen twice when
    // the current one was removed.
    EXPECT_EQ(visites, 4);
    EXPECT_TRUE(Familles(ecole_.Durand).empty());
}

// Rebuilding a teacher's relations deletes them all, that of a family the
// base no longer knows too (its family is no record here).
TEST_F(RelationsProfMetaMatiereTest, RebuildingATeachersRelationsDeletesAStaleOne)
{
    // Identifier 999 belongs to no family, so the reference resolves to 0 while the teacher and
    // the level resolve normally.
    Creer(FichierRelationProfMetaMatiere, 50,
          DisqueRelation(900, IdentifiantDeReference(FichierProfesseur, ecole_.Durand), 999,
                         IdentifiantDeReference(FichierNiveau, ecole_.Niveau5), 0, 0, 0, 0));
    ASSERT_TRUE(Table::ChercherParIdentifiant(900));
    ASSERT_EQ(Table::Courant().MetaMatiere, 0u) << "an unknown family";
    SupprimerRelationsProfMetaMatiereDuProfesseur(ecole_.Durand);
    EXPECT_FALSE(Table::ChercherParIdentifiant(900));
    uint32_t restantes = 0;
    // The whole table is counted rather than one key, so a relation left under another family or
    // level would be caught too.
    Table::Parcourir([&] {
        restantes += Table::Courant().Professeur == ecole_.Durand ? 1 : 0;
        return false;
    });
    EXPECT_EQ(restantes, 0u) << "no assessment of his: nothing made again";
}

TEST_F(RelationsProfMetaMatiereTest, CommandsSentToTheMainServer)
{
    aide_tables::LiaisonFactice liaison;
    aide_tables::GardeLiaison garde(&liaison);
    const std::string disque = DisqueRelation(70, IdentifiantDeReference(FichierProfesseur, ecole_.Durand),
                                              IdentifiantDeReference(FichierMetaMatiere, ecole_.FamilleFrancais),
                                              IdentifiantDeReference(FichierNiveau, ecole_.Niveau6), 0, 0, 0, 0);
    // Plays the server's part in a creation: the record reaches the table first, then the answer
    // names it, a success byte followed by the identifier 70 (0x46) with its low byte first.
    liaison.Serveur = [&disque](CodeCommande) {
        Creer(FichierRelationProfMetaMatiere, 1, disque);
        // The explicit length is needed because the bytes contain zeros: built from the literal
        // alone, the string would stop after two of the five.
        aide_tables::Repondre(std::string("\x01\x46\x00\x00\x00", 5));
    };
    ASSERT_TRUE(CreerRelationProfMetaMatiere(ecole_.Durand, ecole_.FamilleFrancais, ecole_.Niveau6));
    EXPECT_EQ(Table::Courant().Identifiant, 70u) << "the new relation is current";
    liaison.Serveur = [](CodeCommande) { aide_tables::Repondre("\x01"); };
    // Four different sums, so that two fields exchanged in the command would show in its bytes.
    E r = Table::Courant();
    r.SommeMoyennes = 0x0A0B;
    r.SommeEcarts1 = 0x0102;
    r.SommeEcarts2 = 0x0304;
    r.SommeCoefficients = 0x0100;
    ASSERT_TRUE(ModifierRelationProfMetaMatiere(r));
    // Deletion takes the current relation, so the search sets its target again after the
    // modification.
    ASSERT_TRUE(ChercherRelationProfMetaMatiereParCle(ecole_.Durand, ecole_.FamilleFrancais, ecole_.Niveau6));
    SupprimerRelationProfMetaMatiere();
    ASSERT_EQ(liaison.Envoyees.size(), 3u);
    // The order carries the identifiers of the teacher, family and level, in that sequence, not
    // their local record numbers.
    EcrivainOctets creation(12);
    creation.U32A(0, IdentifiantDeReference(FichierProfesseur, ecole_.Durand));
    creation.U32A(4, IdentifiantDeReference(FichierMetaMatiere, ecole_.FamilleFrancais));
    creation.U32A(8, IdentifiantDeReference(FichierNiveau, ecole_.Niveau6));
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREER_RELATION_PROF_METAMATIERE);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 0u);
    EXPECT_EQ(liaison.Envoyees[0].Arguments, creation.Octets());
    EXPECT_EQ(liaison.Envoyees[1].Code, CM_MODIFIER_RELATION_PROF_METAMATIERE);
    // Once the record exists, the parameter carries its identifier; the creation above had none to
    // give and sent 0.
    EXPECT_EQ(liaison.Envoyees[1].Parametre, 70u);
    EXPECT_EQ(liaison.Envoyees[1].Arguments,
              DisqueRelation(70, IdentifiantDeReference(FichierProfesseur, ecole_.Durand),
                             IdentifiantDeReference(FichierMetaMatiere, ecole_.FamilleFrancais),
                             IdentifiantDeReference(FichierNiveau, ecole_.Niveau6), 0x0A0B, 0x0102, 0x0304, 0x0100));
    EXPECT_EQ(liaison.Envoyees[2].Code, CM_SUPPRIMER_RELATION_PROF_METAMATIERE);
    EXPECT_EQ(liaison.Envoyees[2].Parametre, 70u);
    EXPECT_TRUE(liaison.Envoyees[2].Arguments.empty());
    EXPECT_EQ(base_.Base.Marques, 0) << "nothing changed here";
}

} // namespace
