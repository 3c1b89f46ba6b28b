/*
 * Checks the relations between services and periods, and the pupils' bonuses hung on them, against
 * an in-memory database. Two tests read hand-built binary blocks, in which references are
 * identifiers, and expect record numbers in the loaded records. The others share a fixture with a
 * class service, a group service and the latter's class part, and drive setters, lookups and
 * deletions through the tables' current records, so a test first moves to the record it acts on.
 * The tests of sent commands install a fake link and compare the code, parameter and argument
 * bytes that leave.
 */
#include "base/KelRelationPeriodeService.h"

#include "base/AideTestsServices.h"
#include "base/KelRelationEleveService.h"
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

// Period-service relations (".RPS", 32 bytes): identifier 0, identifiers of
// the service 4 and the period 8; active 12, by sub-subject 13, with bonus
// 14, only marks above 10 15, report-card reference 16, unused 17;
// coefficients of the service 18, of the best mark 20, of the worst 22 (2
// each); rounding 24, class-average rounding 25, unused 26-27, last value 28.
std::string RelationPeriodeService(uint32_t identifiant, uint32_t service, uint32_t periode)
{
    // The one-byte fields get the different values 1 to 7 and the coefficients 2.00, 3.00 and
    // 4.00, so two fields swapped by the reader or the writer would show up in the checks.
    EcrivainOctets e(32);
    e.U32A(0, identifiant);
    e.U32A(4, service);
    e.U32A(8, periode);
    e.U8A(12, 1);
    e.U8A(13, 2);
    e.U8A(14, 3);
    e.U8A(15, 4);
    e.U8A(16, 5);
    e.U16A(18, 0x0200);
    e.U16A(20, 0x0300);
    e.U16A(22, 0x0400);
    e.U8A(24, 6);
    e.U8A(25, 7);
    e.U32A(28, 0xA1B2C3D4);
    return e.Prendre();
}

// The periods and services are loaded before the relations because the reader turns identifiers
// into record numbers and needs the targets present. Identifiers 35 and 36 are the first records
// of their tables, so both references read as 1. The second relation has period 0, which must stay
// 0 and not be looked up as an identifier.
TEST(RelationPeriodeServiceOctetsTest, TheBlockReadsAndWritesBackWithItsReferences)
{
    RepliqueDeTest base;
    VerifierBlocRelu(FichierPeriode, BlocDeTable(FichierPeriode, {Cible(FichierPeriode, 35)}), [] {});
    VerifierBlocRelu(FichierService, BlocDeTable(FichierService, {Cible(FichierService, 36)}), [] {});
    VerifierBlocRelu(FichierRelationPeriodeService,
                     BlocDeTable(FichierRelationPeriodeService,
                                 {RelationPeriodeService(5, 36, 35), RelationPeriodeService(6, 36, 0)}),
                     [] {
                         ASSERT_TRUE(TableRelationPeriodeService::ChercherParIdentifiant(5));
                         const EnregistrementRelationPeriodeService &r = TableRelationPeriodeService::Courant();
                         EXPECT_EQ(r.Service, 1u);
                         EXPECT_EQ(r.Periode, 1u);
                         EXPECT_EQ(r.Active, 1);
                         EXPECT_EQ(r.MoyenneParSousMatiere, 2);
                         EXPECT_EQ(r.AvecBonus, 3);
                         EXPECT_EQ(r.NotesSupA10, 4);
                         EXPECT_EQ(r.RefBulletin, 5);
                         EXPECT_EQ(r.CoefficientService, 0x0200);
                         EXPECT_EQ(r.CoefficientNoteHaute, 0x0300);
                         EXPECT_EQ(r.CoefficientNoteBasse, 0x0400);
                         EXPECT_EQ(r.Arrondi, 6);
                         EXPECT_EQ(r.ArrondiMoyenneClasse, 7);
                         EXPECT_EQ(r.DerniereValeur, 0xA1B2C3D4u);
                         ASSERT_TRUE(TableRelationPeriodeService::ChercherParIdentifiant(6));
                         EXPECT_EQ(TableRelationPeriodeService::Courant().Periode, 0u) << "the year";
                     });
}

// Pupil-service relations (".RES", 16 bytes): identifier 0, identifiers of
// the pupil 4 and the period-service relation 8, bonus 12 (2), unused 14-15.
TEST(RelationEleveServiceOctetsTest, TheBlockReadsAndWritesBackWithItsReferences)
{
    // The pupil and the period-service relation are loaded first, for the same reason: the
    // references 31 and 37 of the block must both resolve to record 1.
    RepliqueDeTest base;
    VerifierBlocRelu(FichierEleve, BlocDeTable(FichierEleve, {Cible(FichierEleve, 31)}), [] {});
    VerifierBlocRelu(FichierRelationPeriodeService,
                     BlocDeTable(FichierRelationPeriodeService, {Cible(FichierRelationPeriodeService, 37)}), [] {});
    EcrivainOctets e(16);
    e.U32A(0, 9);
    e.U32A(4, 31);
    e.U32A(8, 37);
    // A negative bonus keeps its magnitude and sets the top bit: 0x0150 is stored, and read back
    // below, as 0x8150.
    e.U16A(12, NoteNegative(0x0150));
    VerifierBlocRelu(FichierRelationEleveService, BlocDeTable(FichierRelationEleveService, {e.Octets()}), [] {
        ASSERT_TRUE(TableRelationEleveService::ChercherParIdentifiant(9));
        EXPECT_EQ(TableRelationEleveService::Courant().Eleve, 1u);
        EXPECT_EQ(TableRelationEleveService::Courant().RelationPeriodeService, 1u);
        EXPECT_EQ(TableRelationEleveService::Courant().Bonus, 0x8150);
    });
}

class RelationsPeriodeServiceTest : public ::testing::Test {
protected:
    // French is given to one class. English is given to a group with class 0, so its local
    // creation also makes a class part for each class of the group. The part of the class Sixieme
    // is then found by walking that class's services with class parts included.
    void SetUp() override
    {
        francais_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
        anglais_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
        ASSERT_NE(anglais_, 0u);
        ParcourirServicesDeLaClasseNumero(
            ecole_.Sixieme,
            [this] {
                // Among the services of a class, one that also has a group is a class part.
                // Returning false lets the walk go on to its end.
                if (TableService::Courant().Groupe != 0)
                    partie6_ = TableService::Numero();
                return false;
            },
            true);
        ASSERT_NE(partie6_, 0u);
    }
    // Period 0 alone would give the bounds of the whole year. The mode is then forced to 0, which
    // stands for no restriction, so Filtre(0) and BornesPeriode(0, FiltrePeriode) put the lookups
    // in different situations.
    static void Filtre(uint32_t periode)
    {
        BornesPeriode(periode, FiltrePeriode);
        if (periode == 0)
            FiltrePeriode.Mode = 0;
    }
    // The setters act on the current relation, hence the search first. A failed ASSERT in this
    // helper leaves the helper and not the calling test, which goes on with the failure recorded.
    static void Modifier(uint32_t periode, uint32_t service, const std::function<bool()> &setter)
    {
        ASSERT_TRUE(ChercherRelationPeriodeService(periode, service));
        ASSERT_TRUE(setter());
    }

    // Members are built in this order and destroyed in reverse: ecole_ is filled through base_ and
    // has to follow it, and the period context is restored after both are gone.
    InscriptionServices inscription_;
    GardeContextePeriode contexte_;
    RepliqueDeTest base_;
    EcoleDeTest ecole_{base_};
    uint32_t francais_ = 0, anglais_ = 0, partie6_ = 0;
};

// The values are written on the group service's relation and read with the class part current:
// 3.00 and rounding 2 come through, while the best-mark weight, left alone, stays at 1.00. With no
// restriction there is no period to look up, so the defaults 1.00 and 0 come back although the
// relation still holds 3.00.
TEST_F(RelationsPeriodeServiceTest, AClassPartReadsItsGroupServicesRelations)
{
    Modifier(1, anglais_, [] { return ModifierCoefficientServiceRelationPeriodeService(0x0300); });
    Modifier(1, anglais_, [] { return ModifierArrondiRelationPeriodeService(2); });
    Filtre(1);
    ASSERT_TRUE(TableService::AllerA(partie6_));
    EXPECT_EQ(CoefficientServiceRelationPeriodeService(), 0x0300);
    EXPECT_EQ(ArrondiRelationPeriodeService(), 2);
    EXPECT_EQ(CoefficientNoteHauteRelationPeriodeService(), CoefficientUn);
    Filtre(0);
    EXPECT_EQ(CoefficientServiceRelationPeriodeService(), CoefficientUn) << "no restriction: no relation";
    EXPECT_EQ(ArrondiRelationPeriodeService(), 0);
}

// The three results are obtained in turn. Untouched relations agree on 1.00; setting period 2 to
// 2.00 makes them differ and gives 0xFFFF; deleting the relations of French leaves nothing to
// compare and gives 0xFFFE. The deletion comes last because the earlier steps need those
// relations.
TEST_F(RelationsPeriodeServiceTest, TheCoefficientOverTheFilterPeriodsIsCommonDifferentOrNone)
{
    BornesPeriode(0, FiltrePeriode); // the whole year: the periods of the class's system
    ASSERT_TRUE(TableService::AllerA(francais_));
    EXPECT_EQ(CoefficientServicePeriodes(), CoefficientUn);
    Modifier(2, francais_, [] { return ModifierCoefficientServiceRelationPeriodeService(0x0200); });
    ASSERT_TRUE(TableService::AllerA(francais_));
    EXPECT_EQ(CoefficientServicePeriodes(), 0xFFFF) << "1.00 and 2.00";
    ASSERT_TRUE(TableService::AllerA(anglais_));
    EXPECT_EQ(CoefficientServicePeriodes(), CoefficientUn) << "asked of its class parts";
    SupprimerRelationsPeriodeService(francais_);
    ASSERT_TRUE(TableService::AllerA(francais_));
    EXPECT_EQ(CoefficientServicePeriodes(), 0xFFFE) << "no relation";
}

TEST_F(RelationsPeriodeServiceTest, ActivityForTheFilterAndAgainstAnotherService)
{
    const uint32_t anglais6 = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Martin, ecole_.Sixieme, 0));
    ASSERT_NE(anglais6, 0u);
    Modifier(2, francais_, [] { return ModifierPeriodeActiveRelationPeriodeService(0); });
    ASSERT_TRUE(TableService::AllerA(francais_));
    struct Cas {
        uint8_t Mode;
        uint32_t Periode;
        bool Actif;
    };
    // French is inactive in period 2 alone. Modes 0, 3 and 1 do not depend on that one period and
    // answer true. Mode 2 asks the named period, so period 1 gives true and period 2 false. Mode 4
    // with period 99 gives false.
    for (const Cas &c : {Cas{0, 0, true}, Cas{3, 0, true}, Cas{1, 0, true}, Cas{2, 1, true}, Cas{2, 2, false},
                         Cas{4, 99, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.Mode) << ", period " << c.Periode);
        FiltrePeriode = BornesDePeriode{};
        FiltrePeriode.Mode = c.Mode;
        FiltrePeriode.Periode = c.Periode;
        EXPECT_EQ(ServiceActifPourFiltre(), c.Actif);
    }
    // English is active wherever French is; French is not wherever English is.
    ASSERT_TRUE(TableService::AllerA(anglais6));
    // The relation is not symmetric: the current service must cover the activity of the one
    // passed. English, active in period 2 as well, covers French, while French fails on period 2.
    EXPECT_TRUE(ServiceActifCommeService(francais_));
    ASSERT_TRUE(TableService::AllerA(francais_));
    EXPECT_FALSE(ServiceActifCommeService(anglais6));
    // Collects what the walker offers from a starting service. The class part of the group's
    // English service belongs to the same class but is not expected in the results, since the
    // walker leaves class parts out.
    auto compatibles = [](uint32_t depart) {
        std::vector<uint32_t> numeros;
        TableService::AllerA(depart);
        ParcourirServicesCompatiblesDeLaClasse([&numeros] {
            numeros.push_back(TableService::Numero());
            return false;
        });
        return numeros;
    };
    EXPECT_EQ(compatibles(francais_), std::vector<uint32_t>{anglais6});
    EXPECT_TRUE(compatibles(anglais6).empty()) << "French is inactive in trimester 2, where English is active";
    // With English inactive in period 2 too, both services are active in the same periods, and
    // French becomes compatible with English.
    ASSERT_TRUE(ChercherRelationPeriodeService(2, anglais6));
    ASSERT_TRUE(ModifierPeriodeActiveRelationPeriodeService(0));
    EXPECT_EQ(compatibles(anglais6), std::vector<uint32_t>{francais_});
}

// The parent's relations are changed before the sub-service is created, because its relations take
// their activity and marks rule from the parent at creation. Period 3 comes out inactive, period 1
// active with the rule on marks above 10.
TEST_F(RelationsPeriodeServiceTest, ASubServiceFollowsItsParentsActivityAndMarks)
{
    Modifier(3, francais_, [] { return ModifierPeriodeActiveRelationPeriodeService(0); });
    Modifier(1, francais_, [] { return ModifierUniquementNotesSupA10RelationPeriodeService(1); });
    EnregistrementService sous = EcoleDeTest::Service(InsererCible(FichierSousMatiere, 70), ecole_.Martin,
                                                      ecole_.Sixieme, 0);
    sous.ServiceMatiere = ServiceDeSousMatiere;
    ASSERT_TRUE(TableService::AllerA(francais_));
    // The parent link holds an identifier, not a record number, so it is read from the parent's
    // record.
    sous.Pere = TableService::Courant().Identifiant;
    const uint32_t sousService = EcoleDeTest::CreerServiceLocal(sous);
    ASSERT_TRUE(ChercherRelationPeriodeService(3, sousService));
    EXPECT_EQ(TableRelationPeriodeService::Courant().Active, 0) << "inactive with its parent, the period open";
    ASSERT_TRUE(ChercherRelationPeriodeService(1, sousService));
    EXPECT_EQ(TableRelationPeriodeService::Courant().Active, 1);
    EXPECT_EQ(TableRelationPeriodeService::Courant().NotesSupA10, 1);
    EXPECT_FALSE(ChercherRelationPeriodeService(0, sousService)) << "no relation for the year";

    // A period closed for the class: the new service is inactive there.
    ASSERT_TRUE(TableClasse::AllerA(ecole_.Sixieme));
    // The closure is written straight into the class's relation for period 5 and saved before the
    // new service exists, since the creation reads it to decide the activity of that period.
    ASSERT_TRUE(ChercherRelationPeriodeClasse(5));
    TableRelationPeriodeClasse::Courant().Cloture = 1;
    ASSERT_TRUE(ModifierEnregistrement(TableRelationPeriodeClasse::Table()).Reussi);
    const uint32_t autre = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Martin, ecole_.Sixieme, 0));
    ASSERT_TRUE(ChercherRelationPeriodeService(5, autre));
    EXPECT_EQ(TableRelationPeriodeService::Courant().Active, 0);
}

TEST_F(RelationsPeriodeServiceTest, SettersSentToTheMainServer)
{
    ASSERT_TRUE(ChercherRelationPeriodeService(2, francais_));
    const uint32_t identifiant = TableRelationPeriodeService::Courant().Identifiant;
    // The count of modification marks restarts here. It must still be 0 at the end: a command sent
    // over the link leaves the local database unmarked.
    base_.Marques = 0;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    liaison.Serveur = [](CodeCommande) { Repondre("\x01"); };
    struct Cas {
        CodeCommande Code;
        std::function<bool()> Setter;
        std::string Argument;
    };
    // Arguments travel as raw bytes, low byte first, so 0x0250 becomes 50 02. Those containing a
    // zero byte are built with an explicit length, because a string made from a plain literal
    // would stop at the zero.
    const Cas cas[] = {
        {CM_MODIFIER_PERIODE_ACTIVE_RELATION_PERIODE_SERVICE, [] { return ModifierPeriodeActiveRelationPeriodeService(0); }, std::string(1, '\0')},
        {CM_MODIFIER_MOYENNE_PAR_SOUS_MATIERE_RELATION_PERIODE_SERVICE, [] { return ModifierMoyenneParSousMatiereRelationPeriodeService(1); }, "\x01"},
        {CM_MODIFIER_REF_BULLETIN_RELATION_PERIODE_SERVICE, [] { return ModifierRefBulletinRelationPeriodeService(2); }, "\x02"},
        {CM_MODIFIER_AVEC_BONUS_PERIODE_SERVICE, [] { return ModifierAvecBonusRelationPeriodeService(1); }, "\x01"},
        {CM_MODIFIER_UNIQUEMENT_NOTES_SUP_A_10_PERIODE_SERVICE, [] { return ModifierUniquementNotesSupA10RelationPeriodeService(1); }, "\x01"},
        {CM_MODIFIER_COEFFICIENT_SERVICE_RELATION_PERIODE_SERVICE, [] { return ModifierCoefficientServiceRelationPeriodeService(0x0250); }, "\x50\x02"},
        {CM_MODIFIER_COEFFICIENT_NOTE_HAUTE_RELATION_PERIODE_SERVICE, [] { return ModifierCoefficientNoteHauteRelationPeriodeService(0x0150); }, "\x50\x01"},
        {CM_MODIFIER_COEFFICIENT_NOTE_BASSE_RELATION_PERIODE_SERVICE, [] { return ModifierCoefficientNoteBasseRelationPeriodeService(0x0080); }, std::string("\x80\x00", 2)},
        {CM_MODIFIER_ARRONDI_RELATION_PERIODE_SERVICE, [] { return ModifierArrondiRelationPeriodeService(4); }, "\x04"},
        {CM_MODIFIER_ARRONDI_MOYENNE_CLASSE_RELATION_PERIODE_SERVICE, [] { return ModifierArrondiMoyenneClasseRelationPeriodeService(5); }, "\x05"},
        {CM_SUPPRIMER_RELATION_PERIODE_SERVICE, [] { return SupprimerRelationPeriodeService(); }, ""},
    };
    // The same relation stays current throughout, so its identifier is the parameter of each
    // command. The size check also shows that a deletion leaves as one command, with no separate
    // ones for the bonuses.
    for (const Cas &c : cas) {
        SCOPED_TRACE(NomCommande(c.Code));
        liaison.Envoyees.clear();
        ASSERT_TRUE(c.Setter());
        ASSERT_EQ(liaison.Envoyees.size(), 1u);
        EXPECT_EQ(liaison.Envoyees[0].Code, c.Code);
        EXPECT_EQ(liaison.Envoyees[0].Parametre, identifiant);
        EXPECT_EQ(liaison.Envoyees[0].Arguments, c.Argument);
    }
    // The creation: the period, then the service.
    liaison.Envoyees.clear();
    // A creation gets a five-byte answer here, where the setters were content with one byte.
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x00\x00\x00\x00", 5)); };
    ASSERT_TRUE(CreerRelationPeriodeService(7, francais_));
    EcrivainOctets attendu(8);
    // The arguments carry identifiers translated from the local record numbers 7 and francais_.
    attendu.U32A(0, IdentifiantDeReference(FichierPeriode, 7));
    attendu.U32A(4, IdentifiantDeReference(FichierService, francais_));
    EXPECT_EQ(liaison.Envoyees.at(0).Arguments, attendu.Octets());
    EXPECT_EQ(base_.Marques, 0);
}

TEST_F(RelationsPeriodeServiceTest, BonusesCountWhereTheRelationSaysSoAndGoWithIt)
{
    ASSERT_TRUE(ChercherRelationPeriodeService(1, francais_));
    const uint32_t relation = TableRelationPeriodeService::Numero();
    ASSERT_TRUE(CreerRelationEleveService(ecole_.Eleves[0], relation, 0x0150));
    // The bonus is read for the current pupil, so the pupil table is moved to the one who received
    // it.
    TableIndexee eleves = TableDeLigne(FichierEleve);
    ASSERT_TRUE(AllerAEnregistrement(eleves, ecole_.Eleves[0]).Reussi);
    ASSERT_TRUE(TableService::AllerA(francais_));
    EXPECT_EQ(BonusEleveServicePeriode(1), 0) << "the relation's bonus flag is clear";
    // The bonus exists from the start and merely stays hidden while the flag is clear: setting the
    // flag turns the answer from 0 to 0x0150 without touching the pupil's record.
    ASSERT_TRUE(TableRelationPeriodeService::AllerA(relation));
    ASSERT_TRUE(ModifierAvecBonusRelationPeriodeService(1));
    EXPECT_EQ(BonusEleveServicePeriode(1), 0x0150);
    EXPECT_EQ(BonusEleveServicePeriode(0), 0) << "period 0";
    EXPECT_EQ(BonusEleveServicePeriode(2), 0) << "no bonus in that period";
    EXPECT_FALSE(CreerRelationEleveService(ecole_.Eleves[0], 0, 1)) << "no period-service relation";
    EXPECT_FALSE(CreerRelationEleveService(99, relation, 1)) << "no such pupil";

    // Deleting the relation takes its bonuses first.
    ASSERT_TRUE(TableRelationPeriodeService::AllerA(relation));
    ASSERT_TRUE(SupprimerRelationPeriodeService());
    EXPECT_EQ(TableRelationEleveService::Nombre(), 0u);
    EXPECT_FALSE(TableRelationPeriodeService::AllerA(relation));

    // The creation sent: 12 bytes, the last two carrying nothing.
    ASSERT_TRUE(ChercherRelationPeriodeService(2, francais_));
    const uint32_t autre = TableRelationPeriodeService::Numero();
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x00\x00\x00\x00", 5)); };
    ASSERT_TRUE(CreerRelationEleveService(ecole_.Eleves[1], autre, 0x0210));
    EcrivainOctets attendu(12);
    attendu.U32A(0, IdentifiantDeReference(FichierEleve, ecole_.Eleves[1]));
    attendu.U32A(4, IdentifiantDeReference(FichierRelationPeriodeService, autre));
    attendu.U16A(8, 0x0210);
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREER_RELATION_ELEVE_SERVICE);
    EXPECT_EQ(liaison.Envoyees[0].Arguments, attendu.Octets());
}

} // namespace
