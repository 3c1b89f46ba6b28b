/*
 * Builds service summaries over a small school and checks which services enter, what their records
 * hold and how the table's lifetime behaves. The fixture creates two French services taught by
 * Martin, one for each class, and an English group service taught by Durand, then makes the unit
 * work on a state of its own. The tests call ConstruireSyntheseService and then read the resulting
 * table, either in display order or by looking up one service. The tables share a current record
 * that the helpers move, so a helper that acts on the current service must be preceded by a move
 * to it.
 */
#include "tables/KelSyntheseService.h"

#include "base/AideTestsServices.h"
#include "base/KelService.h"
#include "base/KelParametre.h"
#include "base/ToutesTables.h"
#include "tables/KelCoefficientGeneral.h"
#include "link/AideTestsTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_services;
using namespace aide_tables;

namespace {

// Owns the summary state under test. Each test gets a fresh fixture, so changes to services,
// attachments and classes made through it start again from SetUp.
class SyntheseServiceTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // French is tied to a class and has group 0. English below is the reverse, class 0 with a
        // group, which is what gives it class parts.
        francais6_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
        francais5_ =
            EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Cinquieme, 0));
        anglais_ = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
        ASSERT_NE(francais6_, 0u);
        ASSERT_NE(francais5_, 0u);
        ASSERT_NE(anglais_, 0u);
        // Redirects the unit to the fixture's state, so that builds fill etat_ and leave the
        // unit's own state alone.
        SyntheseServiceCourante = &etat_;
    }
    void TearDown() override
    {
        // The free must come before the pointer is put back, because it acts on the state
        // SyntheseServiceCourante points at. In the other order it would free the unit's table and
        // leave the one in etat_ allocated.
        LibererTableSyntheseService();
        SyntheseServiceCourante = &EtatSyntheseServiceUnite;
    }

    static EnsembleEntiers Ensemble(std::initializer_list<uint32_t> valeurs)
    {
        EnsembleEntiers e;
        for (uint32_t v : valeurs)
            AjouterEnFinEnsemble(v, e);
        return e;
    }
    // The services of the summary in display order.
    std::vector<uint32_t> Services()
    {
        std::vector<uint32_t> services;
        // The table handle is also the address of the current record, so the cast in the loop
        // reads whichever record the last move loaded.
        TableIndexee table = etat_.Table;
        for (ResultatTable e = AllerAuPremier(table, IndexSyntheseAffichage); e.Reussi;
             e = AllerAuSuivant(table, IndexSyntheseAffichage))
            services.push_back(static_cast<EnregistrementSyntheseService *>(table)->Service);
        return services;
    }
    // Lists the class parts of a group service by walking its sub-services; the callback answers
    // false to go on. It leaves the current service changed, so callers position themselves again
    // afterwards.
    std::vector<uint32_t> PartiesDe(uint32_t service)
    {
        std::vector<uint32_t> parties;
        TableService::AllerA(service);
        ParcourirSousServices([&] {
            parties.push_back(TableService::Numero());
            return false;
        });
        return parties;
    }
    // Hides a service from the user. The mark applies to the current service, hence the move
    // first. A failed ASSERT here leaves only this helper, not the calling test.
    void Cacher(uint32_t service)
    {
        ASSERT_TRUE(TableService::AllerA(service));
        ASSERT_TRUE(MarquerServiceUtilisateur(false));
    }

    void CoefficientGeneral(uint32_t matiere, uint32_t classe, ValeurNote coefficient)
    {
        EnregistrementCoefficientGeneral &c = TableCoefficientGeneral::Courant();
        // Clears the record buffer so that no field of a previously current coefficient is
        // inserted along with the new one.
        c = {};
        // Gives each inserted coefficient a distinct identifier, starting at 1 for each test.
        c.Identifiant = ++identifiantsCoefficients_;
        c.Matiere = matiere;
        c.Classe = classe;
        c.Coefficient = coefficient;
        ASSERT_TRUE(InsererEnregistrement(TableCoefficientGeneral::Table()).Reussi);
    }
    // Finds the summary record of a service through index 2: the key is written into the record
    // buffer, then searched. It returns a copy, so two records can be compared although the table
    // has only one current record. If the search fails, the test is marked failed but still
    // receives whatever the buffer holds.
    EnregistrementSyntheseService RecordDe(uint32_t service)
    {
        auto &r = *static_cast<EnregistrementSyntheseService *>(etat_.Table);
        r.Service = service;
        EXPECT_TRUE(ChercherDansIndex(etat_.Table, IndexSyntheseService).Trouve()) << service;
        return r;
    }

    // Member order matters: these guards are constructed before base_ and ecole_ and destroyed
    // after them, and ecole_ needs base_ to exist already.
    GardeUnite coefficients_{TableCoefficientGeneral::Operations()};
    GardeUnite eleves_{EntityTable<DescripteurBrut<FichierEleve>>::Operations()};
    GardeUnite groupes_{EntityTable<DescripteurBrut<FichierGroupe>>::Operations()};
    InscriptionServices inscription_;
    GardeContextePeriode contexte_;
    RepliqueDeTest base_;
    EcoleDeTest ecole_{base_};
    EtatSyntheseService etat_;
    uint32_t identifiantsCoefficients_ = 0;
    uint32_t francais6_ = 0, francais5_ = 0, anglais_ = 0;
};

TEST_F(SyntheseServiceTest, EachKindSelectsItsServicesOnceAndFinishesThem)
{
    // Read before any build; the class case below expects the first of these two parts.
    const std::vector<uint32_t> partiesAnglais = PartiesDe(anglais_);
    ASSERT_EQ(partiesAnglais.size(), 2u);
    struct Cas {
        const char *Nom;
        uint8_t Genre;
        std::vector<uint32_t> Selection;
        std::vector<uint32_t> Attendus; // sorted record numbers
        uint8_t ParClasse;
    };
    // Selecting French twice still yields two services, not four. Class 6A yields its French
    // service and the English class part, with ParClasse at 1, while the subject and group kinds
    // yield the group service itself without its parts.
    const Cas cas[] = {
        {"subject twice", SyntheseParMatieres, {ecole_.Francais, ecole_.Francais}, {francais6_, francais5_}, 0},
        {"group subject, no class parts", SyntheseParMatieres, {ecole_.Anglais}, {anglais_}, 0},
        {"teacher", SyntheseParProfesseurs, {ecole_.Martin}, {francais6_, francais5_}, 0},
        {"class keeps its class part", SyntheseParClasses, {ecole_.Sixieme}, {francais6_, partiesAnglais[0]}, 1},
        {"group drops its class parts", SyntheseParGroupes, {ecole_.Groupe}, {anglais_}, 0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        EnsembleEntiers selection;
        for (uint32_t v : c.Selection)
            AjouterEnFinEnsemble(v, selection);
        ConstruireSyntheseService(c.Genre, selection, 0, 0);
        std::vector<uint32_t> services = Services();
        // Only membership is tested here, so both lists are sorted and the display order plays no
        // role.
        std::sort(services.begin(), services.end());
        std::vector<uint32_t> attendus = c.Attendus;
        std::sort(attendus.begin(), attendus.end());
        EXPECT_EQ(services, attendus);
        EXPECT_EQ(etat_.ParClasse, c.ParClasse);
    }
}

TEST_F(SyntheseServiceTest, AnyOtherKindTakesTheFirstTeacherOrEveryOther)
{
    // The default teacher comes first in the teachers table.
    TableIndexee professeurs = TableDeLigne(FichierProfesseur);
    ASSERT_TRUE(AllerAuPremier(professeurs, 0).Reussi);
    // Ensures that the first teacher is not Martin, whose two services would otherwise appear in
    // the case that expects an empty summary.
    ASSERT_NE(NumeroEnregistrementCourant(professeurs), ecole_.Martin);
    const uint32_t avant = ProfesseurCourant;
    const std::vector<uint32_t> tous = {francais6_, francais5_, anglais_};
    // Kind 0 matches no enumerator. With ProfesseurCourant at 1 the summary is empty, since the
    // first teacher has no service here; with 0 it holds the three services of Martin and Durand.
    for (uint32_t professeur : {1u, 0u}) {
        SCOPED_TRACE(professeur);
        ProfesseurCourant = professeur;
        ConstruireSyntheseService(0, EnsembleEntiers{}, 0, 0);
        std::vector<uint32_t> services = Services();
        std::sort(services.begin(), services.end());
        EXPECT_EQ(services, professeur == 1 ? std::vector<uint32_t>{} : tous);
        EXPECT_EQ(etat_.ParClasse, 0);
    }
    // The loop contains only non-fatal checks, so this global is restored even when one of them
    // fails.
    ProfesseurCourant = avant;
}

TEST_F(SyntheseServiceTest, AHiddenServiceNeverEnters)
{
    Cacher(francais5_);
    ConstruireSyntheseService(SyntheseParProfesseurs, Ensemble({ecole_.Martin}), 0, 0);
    EXPECT_EQ(Services(), std::vector<uint32_t>{francais6_});
    // Martin stays in the set of selected teachers although one of his two services is hidden.
    EXPECT_EQ(etat_.Professeurs.Nombre, 1);
}

TEST_F(SyntheseServiceTest, RecordsCarryRanksCountsAndDefaultCoefficients)
{
    ConstruireSyntheseService(SyntheseParMatieres, Ensemble({ecole_.Francais, ecole_.Anglais}), 0, 0);
    ASSERT_EQ(NombreEnregistrements(etat_.Table), 3u);
    // The reference is taken once and stays valid during the walk, because each move loads the
    // next record into the same buffer.
    auto &r = *static_cast<EnregistrementSyntheseService *>(etat_.Table);
    for (ResultatTable e = AllerAuPremier(etat_.Table, 0); e.Reussi; e = AllerAuSuivant(etat_.Table, 0)) {
        SCOPED_TRACE(r.Service);
        // No service here is attached or a sub-service, so each one is its own principal and the
        // principal's ranks equal its own.
        EXPECT_EQ(r.ServicePrincipal, r.Service);
        EXPECT_EQ(r.PrincipalEnTete, 1);
        EXPECT_NE(r.RangMatiere, 0u);
        EXPECT_EQ(r.RangMatiere, r.RangMatiereCopie);
        EXPECT_EQ(r.RangMatierePrincipal, r.RangMatiere);
        EXPECT_EQ(r.CoefficientGeneral, CoefficientGeneralParDefaut);
        // The English group draws on both classes and counts 2; a French service counts its single
        // class. Likewise only English has a group rank other than 0.
        EXPECT_EQ(r.NombreClasses, r.Service == anglais_ ? 2u : 1u);
        EXPECT_EQ(r.RangGroupe != 0, r.Service == anglais_);
    }
    // The summary's position survives a nested use.
    ASSERT_TRUE(AllerAuPremier(etat_.Table, IndexSyntheseService).Reussi);
    const uint32_t numero = NumeroEnregistrementCourant(etat_.Table);
    EmpilerPositionSyntheseService();
    // With three records the last differs from the first, so the check below fails unless the pop
    // really restores the position.
    AllerAuDernier(etat_.Table, IndexSyntheseService);
    DepilerPositionSyntheseService();
    EXPECT_EQ(NumeroEnregistrementCourant(etat_.Table), numero);
}

TEST_F(SyntheseServiceTest, AGroupServiceComparesTheGeneralCoefficientsOfItsClassParts)
{
    struct Cas {
        const char *Nom;
        ValeurNote Sixieme, Cinquieme; // 0: none
        uint16_t Attendu;
        uint8_t Differents;
    };
    // A class without a coefficient does not count as different: 0x0200 beside none gives 0x0200.
    // Only two present and unequal values, 0x0200 and 0x0300, give the marker 0xFFFF and set the
    // flag.
    const Cas cas[] = {
        {"none", 0, 0, CoefficientGeneralParDefaut, 0},
        {"one class", 0x0200, 0, 0x0200, 0},
        {"equal", 0x0300, 0x0300, 0x0300, 0},
        {"different", 0x0200, 0x0300, CoefficientsDifferents, 1},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        // Empties the coefficients left by the previous case. The deletion acts on the current
        // record, so each pass first moves to one.
        while (TableCoefficientGeneral::Nombre() != 0) {
            AllerAuPremier(TableCoefficientGeneral::Table(), 0);
            SupprimerEnregistrement(TableCoefficientGeneral::Table());
        }
        if (c.Sixieme != 0)
            CoefficientGeneral(ecole_.Anglais, ecole_.Sixieme, c.Sixieme);
        if (c.Cinquieme != 0)
            CoefficientGeneral(ecole_.Anglais, ecole_.Cinquieme, c.Cinquieme);
        ConstruireSyntheseService(SyntheseParMatieres, Ensemble({ecole_.Anglais}), 0, 0);
        const EnregistrementSyntheseService r = RecordDe(anglais_);
        EXPECT_EQ(r.CoefficientGeneral, c.Attendu);
        EXPECT_EQ(r.CoefficientsGenerauxDifferents, c.Differents);
        EXPECT_EQ(r.CoefficientsServiceDifferents, 0);
    }
}

TEST_F(SyntheseServiceTest, InClassModeAnAttachedClassPartWithActiveSubServicesIsRemoved)
{
    ASSERT_NE(EcoleDeTest::CreerSousService(anglais_, 900), 0u);
    const uint32_t partie = PartiesDe(anglais_)[0];
    ASSERT_TRUE(TableService::AllerA(partie));
    // Confirms that the first class part belongs to 6A, the class selected below; the other part
    // would not show the effect.
    ASSERT_EQ(TableService::Courant().Classe, ecole_.Sixieme);
    for (bool rattachee : {false, true}) {
        SCOPED_TRACE(rattachee);
        // The attachment is written to the current service, so each pass returns to the part
        // before changing it.
        ASSERT_TRUE(TableService::AllerA(partie));
        ASSERT_TRUE(AffecterRattachementService(rattachee ? francais6_ : 0));
        ConstruireSyntheseService(SyntheseParClasses, Ensemble({ecole_.Sixieme}), 0, 0);
        const std::vector<uint32_t> services = Services();
        EXPECT_EQ(std::find(services.begin(), services.end(), partie) != services.end(), !rattachee);
        EXPECT_NE(std::find(services.begin(), services.end(), francais6_), services.end());
        // Looked up only while unattached, since once attached the part has left the summary and
        // the search would fail.
        if (!rattachee) {
            EXPECT_EQ(RecordDe(partie).PrincipalEnTete, 1);
        }
    }
}

TEST_F(SyntheseServiceTest, PeriodFilteringKeepsTheServicesOfTheFilterSystem)
{
    // 6A in trimesters, 5A in semesters; period 1 is a trimester, 4 a semester.
    ASSERT_TRUE(TableClasse::AllerA(ecole_.Cinquieme));
    // Changes the buffer of the current class record; the call below writes it back to the table.
    TableClasse::Courant().SystemePeriodes = 2;
    ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
    ASSERT_EQ(SystemePeriodesClasse(ecole_.Sixieme), 1);
    struct Cas {
        const char *Nom;
        uint32_t Periode;
        uint8_t Filtrage;
        std::vector<uint32_t> Attendus;
    };
    // English passes both filters because its group spans a trimester class and a semester class.
    // The French services pass only under the system of their own class.
    const Cas cas[] = {
        {"trimester", 1, 1, {francais6_, anglais_}},
        {"semester", 4, 1, {francais5_, anglais_}},
        {"not filtered", 1, 0, {francais6_, francais5_, anglais_}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        PeriodeCourante = c.Periode;
        GenrePeriodeCourante = 2;
        // Computes the filter's bounds from the current period, so the period and its kind must be
        // set first and the build must come after.
        BornesPeriodeCourante(FiltrePeriode);
        ConstruireSyntheseService(SyntheseParMatieres, Ensemble({ecole_.Francais, ecole_.Anglais}), c.Filtrage, 0);
        std::vector<uint32_t> services = Services();
        std::sort(services.begin(), services.end());
        std::vector<uint32_t> attendus = c.Attendus;
        std::sort(attendus.begin(), attendus.end());
        EXPECT_EQ(services, attendus);
        // Bit 0 stands for system 1 and bit 1 for system 2. Both are met whichever period filters,
        // and the field stays 0 when filtering is off.
        EXPECT_EQ(etat_.SystemesRencontres, c.Filtrage != 0 ? 0b11 : 0);
    }
}

TEST_F(SyntheseServiceTest, TeacherModeBringsTheServiceAClassPartIsAttachedTo)
{
    const std::vector<uint32_t> parties = PartiesDe(anglais_);
    ASSERT_TRUE(TableService::AllerA(parties[0]));
    ASSERT_TRUE(AffecterRattachementService(francais6_));
    ConstruireSyntheseService(SyntheseParProfesseurs, Ensemble({ecole_.Durand}), 0, 0);
    std::vector<uint32_t> services = Services();
    std::sort(services.begin(), services.end());
    // Durand teaches only English, yet Martin's French service enters because the first class part
    // is attached to it. That part enters as well; the unattached second part does not.
    EXPECT_EQ(services, (std::vector<uint32_t>{francais6_, anglais_, parties[0]}));
    const EnregistrementSyntheseService partie = RecordDe(parties[0]);
    const EnregistrementSyntheseService francais = RecordDe(francais6_);
    EXPECT_EQ(partie.ServiceRattache, francais6_);
    // The attached part takes the French service as its principal, so its principal ranks must
    // equal that service's own ranks, and the head mark goes to French instead of the part.
    EXPECT_EQ(partie.ServicePrincipal, francais6_);
    EXPECT_EQ(partie.RangMatierePrincipal, francais.RangMatiere);
    EXPECT_EQ(partie.RangProfesseurPrincipal, francais.RangProfesseur);
    EXPECT_EQ(partie.PrincipalEnTete, 0);
    EXPECT_EQ(francais.PrincipalEnTete, 1);
    EXPECT_EQ(francais.ServicesRattaches, 0u) << "cleared when finishing without classes";
}

TEST_F(SyntheseServiceTest, PupilModeKeepsTheServicesOfTheFilterClass)
{
    // Pupil 0 is in 6A and in the group.
    ConstruireSyntheseService(SyntheseParEleves, Ensemble({ecole_.Eleves[0]}), 0, ecole_.Cinquieme);
    // The pupil belongs to 6A, but filtering on 5A must keep the 6A French service out; filtering
    // on 6A brings it back.
    for (uint32_t s : Services())
        EXPECT_NE(s, francais6_);
    ConstruireSyntheseService(SyntheseParEleves, Ensemble({ecole_.Eleves[0]}), 0, ecole_.Sixieme);
    const std::vector<uint32_t> services = Services();
    EXPECT_NE(std::find(services.begin(), services.end(), francais6_), services.end());
    EXPECT_EQ(etat_.FiltreClasse, ecole_.Sixieme);
}

TEST_F(SyntheseServiceTest, CreationEmptiesTheTeachersAndFreeingIsSafeTwice)
{
    ConstruireSyntheseService(SyntheseParProfesseurs, Ensemble({ecole_.Martin}), 0, 0);
    EXPECT_EQ(etat_.Professeurs.Nombre, 1);
    // Creating over a built table discards its records and the selected teacher together, so the
    // new table starts with neither.
    CreerTableSyntheseService();
    EXPECT_EQ(etat_.Professeurs.Nombre, 0);
    EXPECT_EQ(NombreEnregistrements(etat_.Table), 0u);
    LibererTableSyntheseService();
    LibererTableSyntheseService();
    EXPECT_EQ(etat_.Table, nullptr);
    // Without a table the position stack still pairs its calls.
    EmpilerPositionSyntheseService();
    DepilerPositionSyntheseService();
    // SyntheseServiceCourante still points at etat_, but its table is null: the call must return
    // False without adding anything, and a null recurse pointer is accepted here.
    EXPECT_FALSE(AjouterSyntheseService(nullptr));
}

} // namespace
