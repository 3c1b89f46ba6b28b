/*
 * Checks the group-pupil spans on a test replica: reading and writing the file block, adding,
 * removing, walking and counting, and sending commands to a main server played by a fake link. The
 * GroupesTest fixture supplies two classes, two pupils and two groups; Placer stores starting
 * spans and Spans reads the outcome back. Where the side effects matter, recording lambdas take
 * the place of the hooks in CrochetsAppartenances.
 */
#include "base/KelRelationGroupeEleve.h"

#include "base/AideTestsEcole.h"
#include "base/AideTestsReplique.h"
#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_tables;

namespace {

// Base day of the tests. The fixture uses it as PremiereDate and the printer of Span subtracts it,
// so cases and failure messages read as small day numbers.
constexpr TDateTime J = 46000;
constexpr TDateTime Jour(double n) { return J + n; }

TEST(RelationGroupeEleveOctetsTest, TheBlockReadsAndWritesBackWithItsReferences)
{
    RepliqueDeTest base;
    // Groups and pupils are loaded before the relations, because the references of a relation are
    // resolved to record numbers in those tables.
    VerifierBlocRelu(FichierGroupe, BlocDeTable(FichierGroupe, {Cible(FichierGroupe, 20), Cible(FichierGroupe, 21)}),
                     [] {});
    VerifierBlocRelu(FichierEleve, BlocDeTable(FichierEleve, {Cible(FichierEleve, 30), Cible(FichierEleve, 31)}),
                     [] {});
    VerifierBlocRelu(FichierRelationGroupeEleve,
                     BlocDeTable(FichierRelationGroupeEleve, {SpanEleve(5, 21, 30, Jour(0), Jour(9), 0x01020304),
                                                              SpanEleve(6, 20, 31, Jour(3), Jour(4))}),
                     [] {
                         ASSERT_TRUE(TableRelationGroupeEleve::ChercherParIdentifiant(5));
                         const EnregistrementRelationGroupeEleve &r = TableRelationGroupeEleve::Courant();
                         // References become positions in their tables: identifier 21 is the
                         // second group of the block, hence 2, and pupil 30 is the first, hence 1.
                         EXPECT_EQ(r.Groupe, 2u);
                         EXPECT_EQ(r.Eleve, 1u);
                         EXPECT_EQ(r.Debut, Jour(0));
                         EXPECT_EQ(r.Fin, Jour(9));
                         EXPECT_EQ(r.PositionDansFichier, 32u);
                     });
}

// Just the two days, with equality, so lists of spans can be compared whole. It is separate from
// the Span of the tested code, as each lives in an unnamed namespace.
struct Span {
    TDateTime Debut, Fin;
    bool operator==(const Span &) const = default;
};

// Lets a failed comparison print days counted from J: a span from Jour(10) to Jour(20) shows as
// [10, 20].
std::ostream &operator<<(std::ostream &flux, const Span &s)
{
    return flux << "[" << s.Debut - J << ", " << s.Fin - J << "]";
}

class GroupesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ParametresCourants().PremiereDate = J;
        // InsererCible is given an identifier and returns the record number. The tests call the
        // functions with record numbers, while the commands sent carry identifiers such as 40 and
        // 10.
        classeA_ = InsererCible(FichierClasse, 1);
        classeB_ = InsererCible(FichierClasse, 2);
        eleve_ = InsererCible(FichierEleve, 10);
        autre_ = InsererCible(FichierEleve, 11);
        groupe_ = InsererCible(FichierGroupe, 40);
        second_ = InsererCible(FichierGroupe, 41);
        ASSERT_NE(second_, 0u);
        ASSERT_NE(classeB_, 0u);
    }
    // Recording fakes where a test needs them, the real hooks put back at the end.
    GardeCrochets<CrochetsAppartenancesBase> gardeCrochets_{CrochetsAppartenances};

    // Walks the entire index and filters by hand instead of starting from a key, so the check does
    // not lean on the keyed search used by the tested code. The spans come in the order of their
    // ends.
    static std::vector<Span> Spans(uint32_t eleve, uint32_t groupe)
    {
        std::vector<Span> spans;
        TableRelationGroupeEleve::ParcourirIndex(TableRelationGroupeEleve::IndexEleveGroupeFin, [&] {
            const EnregistrementRelationGroupeEleve &r = TableRelationGroupeEleve::Courant();
            if (r.Eleve == eleve && r.Groupe == groupe)
                spans.push_back({r.Debut, r.Fin});
            return false;
        });
        return spans;
    }
    // Stores the spans directly with the creation command, without the joining and hooks of an
    // add. A failed assertion here leaves only this helper, not the calling test.
    void Placer(uint32_t eleve, uint32_t groupe, const std::vector<Span> &spans)
    {
        for (const Span &s : spans)
            ASSERT_TRUE(CreerRelationGroupeEleve(groupe, eleve, s.Debut, s.Fin));
    }

    RepliqueDeTest base_;
    uint32_t classeA_ = 0, classeB_ = 0, eleve_ = 0, autre_ = 0, groupe_ = 0, second_ = 0;
};

TEST_F(GroupesTest, AddingAPupilLeavesItInTheGroupOverThePeriodAndKeepsTheDaysItHad)
{
    // One case: the spans stored before, the period added, and the full list expected after.
    struct Cas {
        const char *Nom;
        std::vector<Span> Avant;
        TDateTime Debut, Fin;
        std::vector<Span> Apres;
    };
    // The cases cover each way a span can lie against the period. Adding [21, 30] reaches back to
    // day 20 and so joins [10, 20]; adding [10, 20] looks forward to day 21 only, so [30, 40]
    // stays apart.
    const Cas cas[] = {
        {"no span", {}, Jour(10), Jour(20), {{Jour(10), Jour(20)}}},
        {"right after a span: one span", {{Jour(10), Jour(20)}}, Jour(21), Jour(30), {{Jour(10), Jour(30)}}},
        {"over the start of a span", {{Jour(10), Jour(40)}}, Jour(5), Jour(30), {{Jour(5), Jour(40)}}},
        {"a span from the first day, ending inside", {{Jour(10), Jour(15)}}, Jour(10), Jour(20),
         {{Jour(10), Jour(20)}}},
        {"a span from the first day, ending after", {{Jour(10), Jour(40)}}, Jour(10), Jour(20),
         {{Jour(10), Jour(40)}}},
        {"a span from before, ending inside", {{Jour(5), Jour(15)}}, Jour(10), Jour(20), {{Jour(5), Jour(20)}}},
        {"a span inside: the days before it are added", {{Jour(12), Jour(15)}}, Jour(10), Jour(20),
         {{Jour(10), Jour(20)}}},
        {"a span around the period: its days after it stay", {{Jour(5), Jour(40)}}, Jour(10), Jour(20),
         {{Jour(5), Jour(40)}}},
        {"two spans inside", {{Jour(11), Jour(12)}, {Jour(14), Jour(15)}}, Jour(10), Jour(20),
         {{Jour(10), Jour(20)}}},
        {"a span later", {{Jour(30), Jour(40)}}, Jour(10), Jour(20), {{Jour(10), Jour(20)}, {Jour(30), Jour(40)}}},
        {"a span just before", {{Jour(1), Jour(9)}}, Jour(10), Jour(20), {{Jour(1), Jour(20)}}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        // The replica is emptied for each case, so SetUp must run again to insert the records and
        // refresh their numbers.
        base_.Reinitialiser();
        SetUp();
        Placer(eleve_, groupe_, c.Avant);
        // A span of the same pupil in another group, which overlaps the period in each case and
        // must come out unchanged.
        Placer(eleve_, second_, {{Jour(0), Jour(50)}});
        EXPECT_TRUE(AjouterEleveAuGroupe(eleve_, groupe_, c.Debut, c.Fin));
        EXPECT_EQ(Spans(eleve_, groupe_), c.Apres);
        EXPECT_EQ(Spans(eleve_, second_), (std::vector<Span>{{Jour(0), Jour(50)}})) << "another group is left alone";
    }
}

TEST_F(GroupesTest, AnAddThatIsNotDoneSaysSo)
{
    // Record number 99 exists in neither table; the third call has its dates reversed. These three
    // fail before a command is made, and the next check shows that nothing was stored.
    EXPECT_FALSE(AjouterEleveAuGroupe(eleve_, 99, Jour(0), Jour(10)));
    EXPECT_FALSE(AjouterEleveAuGroupe(99, groupe_, Jour(0), Jour(10)));
    EXPECT_FALSE(AjouterEleveAuGroupe(eleve_, groupe_, Jour(10), Jour(0)));
    EXPECT_TRUE(TableRelationGroupeEleve::Numeros().empty());
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // The length is given explicitly because the string would otherwise end at the zero byte and
    // be empty. This one-byte answer is the refusal.
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x00", 1)); };
    EXPECT_FALSE(AjouterEleveAuGroupe(eleve_, groupe_, Jour(0), Jour(10))) << "the main server refused it";
    // The link was put in place after the three local failures, so the one command recorded is the
    // refused add.
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EcrivainOctets attendu(24);
    // The identifiers given in SetUp, not the record numbers passed to the call.
    attendu.U32A(0, 40);
    attendu.U32A(4, 10);
    attendu.F64A(8, Jour(0));
    attendu.F64A(16, Jour(10));
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_AJOUTER_ELEVE_AU_GROUPE);
    EXPECT_EQ(liaison.Envoyees[0].Arguments, attendu.Octets());
}

TEST_F(GroupesTest, AddingDeletesTheGroupClassRelationsRecomputesTheKindAndMakesClassParts)
{
    // The pupil changes class on day 100, so the period [50, 150] touches both classes and each
    // hook must be called for both.
    ASSERT_TRUE(CreerRelationClasseEleve(classeA_, eleve_, Jour(0), Jour(99)));
    ASSERT_TRUE(CreerRelationClasseEleve(classeB_, eleve_, Jour(100), Jour(364)));
    std::vector<std::pair<uint32_t, uint32_t>> relations, parties;
    std::vector<uint32_t> genres;
    CrochetsAppartenances.SupprimerRelationGroupeClasse = [&](uint32_t c, uint32_t g) { relations.emplace_back(c, g); };
    // This hook receives the group first, the deletion hook the class first. Storing both as class
    // then group lets one expected list serve for the two.
    CrochetsAppartenances.CreerPartiesClasseDuGroupe = [&](uint32_t g, uint32_t c) { parties.emplace_back(c, g); };
    CrochetsAppartenances.MettreAJourGenreNotationGroupe = [&](uint32_t g) { genres.push_back(g); };
    // Reset after the preparation, so that only marks made by the add are counted.
    base_.Marques = 0;
    ASSERT_TRUE(AjouterEleveAuGroupe(eleve_, groupe_, Jour(50), Jour(150)));
    const std::vector<std::pair<uint32_t, uint32_t>> attendues = {{classeA_, groupe_}, {classeB_, groupe_}};
    EXPECT_EQ(relations, attendues);
    EXPECT_EQ(parties, attendues);
    // Exactly one call: the local path recomputes the kind once and the step meant for the server
    // path stays out.
    EXPECT_EQ(genres, std::vector<uint32_t>{groupe_});
    EXPECT_GT(base_.Marques, 0);
}

TEST_F(GroupesTest, RemovingCutsTheSpansAndTheClassPartsOfAClassWithoutPupilsLeft)
{
    ASSERT_TRUE(CreerRelationClasseEleve(classeA_, eleve_, Jour(0), Jour(364)));
    ASSERT_TRUE(CreerRelationClasseEleve(classeA_, autre_, Jour(0), Jour(364)));
    Placer(eleve_, groupe_, {{Jour(0), Jour(100)}, {Jour(200), Jour(300)}});
    // The second pupil of class A has only days 0 to 10 in the group, which is enough to hold the
    // class parts until the very end.
    Placer(autre_, groupe_, {{Jour(0), Jour(10)}});
    std::vector<std::tuple<uint32_t, uint32_t, TDateTime, TDateTime>> notes;
    std::vector<std::pair<uint32_t, uint32_t>> supprimees;
    CrochetsAppartenances.SupprimerNotesDuGroupe = [&](uint32_t e, uint32_t g, TDateTime d, TDateTime f) {
        notes.emplace_back(e, g, d, f);
    };
    CrochetsAppartenances.SupprimerPartiesClasseDuGroupe = [&](uint32_t g, uint32_t c) { supprimees.emplace_back(g, c); };

    // Inside [0, 100], so that span is shortened to end on day 39 and a new one starts on day 61;
    // [200, 300] is not met.
    RetirerEleveDuGroupe(eleve_, groupe_, Jour(40), Jour(60));
    EXPECT_EQ(Spans(eleve_, groupe_),
              (std::vector<Span>{{Jour(0), Jour(39)}, {Jour(61), Jour(100)}, {Jour(200), Jour(300)}}))
        << "the middle of a span taken: two spans";
    // Meets two spans: [61, 100] loses its end from day 80 and [200, 300] its start up to day 250.
    // [0, 39] ended before the period and is not looked at.
    RetirerEleveDuGroupe(eleve_, groupe_, Jour(80), Jour(250));
    EXPECT_EQ(Spans(eleve_, groupe_), (std::vector<Span>{{Jour(0), Jour(39)}, {Jour(61), Jour(79)}, {Jour(251), Jour(300)}}));
    using N = std::tuple<uint32_t, uint32_t, TDateTime, TDateTime>;
    // The marks hook gets the period clipped to each span, so the second removal shows as [80,
    // 100] and [200, 250], never as [80, 250].
    EXPECT_EQ(notes, (std::vector<N>{{eleve_, groupe_, Jour(40), Jour(60)}, {eleve_, groupe_, Jour(80), Jour(100)},
                                     {eleve_, groupe_, Jour(200), Jour(250)}}))
        << "the marks of the days taken";
    EXPECT_TRUE(supprimees.empty()) << "A keeps pupils in the group";

    // The first pupil has no span left, yet the class still counts one pupil in the group over the
    // year.
    RetirerEleveDuGroupe(eleve_, groupe_, Jour(0), Jour(364));
    EXPECT_TRUE(Spans(eleve_, groupe_).empty());
    EXPECT_TRUE(supprimees.empty()) << "the other pupil of A is still in the group";
    RetirerEleveDuGroupe(autre_, groupe_, Jour(0), Jour(364));
    EXPECT_EQ(supprimees, (std::vector<std::pair<uint32_t, uint32_t>>{{groupe_, classeA_}}))
        << "the last pupil of A left the group";
}

TEST_F(GroupesTest, WalkersAndCounts)
{
    ASSERT_TRUE(CreerRelationClasseEleve(classeA_, eleve_, Jour(0), Jour(99)));
    ASSERT_TRUE(CreerRelationClasseEleve(classeB_, eleve_, Jour(100), Jour(364)));
    ASSERT_TRUE(CreerRelationClasseEleve(classeB_, autre_, Jour(0), Jour(364)));
    // The first pupil's two spans leave days 21 to 39 free, and the second pupil starts on day 61;
    // the checks on limits below rest on these days.
    Placer(eleve_, groupe_, {{Jour(0), Jour(20)}, {Jour(40), Jour(60)}});
    Placer(autre_, groupe_, {{Jour(61), Jour(364)}});
    TableIndexee groupes = TableDeLigne(FichierGroupe);
    // The functions without a group argument read the current group, so the table must stand on it
    // first.
    ASSERT_TRUE(AllerAEnregistrement(groupes, groupe_).Reussi);

    std::vector<uint32_t> vus;
    auto noter = [&] {
        vus.push_back(EleveCourant());
        return false;
    };
    // The first pupil has two spans in this period and is seen twice; the second enters the group
    // one day too late to appear.
    ParcourirElevesDuGroupe(noter, true, Jour(0), Jour(60));
    EXPECT_EQ(vus, (std::vector<uint32_t>{eleve_, eleve_})) << "per span";
    vus.clear();
    ParcourirElevesDuGroupe(noter, false, Jour(0), Jour(364));
    EXPECT_EQ(vus, (std::vector<uint32_t>{eleve_, autre_})) << "once per pupil";
    vus.clear();
    ParcourirElevesDuGroupe(noter, false, Jour(20), Jour(39));
    EXPECT_EQ(vus, std::vector<uint32_t>{eleve_}) << "a span ending on the first day counts";
    vus.clear();
    ParcourirElevesDuGroupe(noter, false, Jour(21), Jour(40));
    EXPECT_EQ(vus, std::vector<uint32_t>{eleve_}) << "a span starting on the last day counts";
    // Precisely the gap between the two spans, with the second pupil not yet in the group.
    EXPECT_EQ(CompterElevesDuGroupe(Jour(21), Jour(39)), 0u);
    EXPECT_EQ(CompterElevesDuGroupe(Jour(0), Jour(364)), 2u);
    EnsembleEntiers ensemble;
    CollecterElevesDuGroupe(ensemble, Jour(0), Jour(364));
    EXPECT_EQ(ensemble.Nombre, 2);

    EXPECT_EQ(NombreElevesDeClasseDansGroupe(classeA_, Jour(0), Jour(364)), 1u);
    EXPECT_EQ(NombreElevesDeClasseDansGroupe(classeB_, Jour(0), Jour(364)), 1u)
        << "the first pupil is in B after the group, the other one is in the group while in B";
    // The second pupil is in class B from day 0 but in the group only from day 61, and the first
    // reaches B on day 100.
    EXPECT_EQ(NombreElevesDeClasseDansGroupe(classeB_, Jour(0), Jour(60)), 0u);
    // Whether there is one says the same as the count.
    const uint32_t groupe = GroupeCourant();
    EXPECT_TRUE(ClasseAUnEleveDansGroupe(classeA_, groupe, Jour(0), Jour(364)));
    EXPECT_TRUE(ClasseAUnEleveDansGroupe(classeB_, groupe, Jour(0), Jour(364)));
    EXPECT_FALSE(ClasseAUnEleveDansGroupe(classeB_, groupe, Jour(0), Jour(60)));
    EXPECT_FALSE(ClasseAUnEleveDansGroupe(0, groupe, Jour(0), Jour(364)));
    std::vector<uint32_t> classes;
    ParcourirClassesDuGroupe(
        [&] {
            classes.push_back(TableClasse::Numero());
            return false;
        },
        Jour(0), Jour(364));
    EXPECT_EQ(classes, (std::vector<uint32_t>{classeA_, classeB_}));
    // The second pupil is in class B over these days but not yet in the group, so B is not
    // counted.
    EXPECT_EQ(CompterClassesDuGroupe(Jour(0), Jour(30)), 1u) << "the first pupil alone, in A then";
    EXPECT_EQ(NumeroEnregistrementCourant(groupes), groupe_) << "the groups' position is kept";

    // The next two calls read the current pupil, so the table is placed on the first one; his last
    // day in the group is day 60.
    ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), eleve_).Reussi);
    EXPECT_TRUE(EleveDansGroupeEntreDates(groupe_, Jour(60), Jour(70)));
    EXPECT_FALSE(EleveDansGroupeEntreDates(groupe_, Jour(61), Jour(70)));
    EXPECT_EQ(GroupesDeLEleve(eleve_, Jour(0), Jour(364)), std::vector<uint32_t>{groupe_});
}

TEST_F(GroupesTest, ThroughTheMainServer)
{
    Placer(eleve_, groupe_, {{Jour(0), Jour(20)}});
    // The span just created is the current one. Its identifier is kept to find it again and to
    // check the parameter of the command sent.
    const uint32_t identifiant = TableRelationGroupeEleve::Courant().Identifiant;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    std::vector<uint32_t> genres;
    CrochetsAppartenances.MettreAJourGenreNotationGroupe = [&](uint32_t g) { genres.push_back(g); };
    // The same accepting answer serves the three commands below.
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x00\x00\x00\x00", 5)); };
    EXPECT_TRUE(AjouterEleveAuGroupe(eleve_, groupe_, Jour(30), Jour(40)));
    // The lambda of the add did not run here, so this single call comes from the step that follows
    // a command handled by the server.
    EXPECT_EQ(genres, std::vector<uint32_t>{groupe_}) << "the kind follows the main server's orders";
    // The two commands below act on the current span, so it is looked up first.
    ASSERT_TRUE(TableRelationGroupeEleve::ChercherParIdentifiant(identifiant));
    EXPECT_TRUE(ModifierDebutRelationGroupeEleve(Jour(1)));
    EXPECT_TRUE(DetruireRelationGroupeEleve());
    ASSERT_EQ(liaison.Envoyees.size(), 3u);
    EXPECT_EQ(liaison.Envoyees[1].Code, CM_MODIFIER_DATE_DEBUT_RELATION_GROUPE_ELEVE);
    EXPECT_EQ(liaison.Envoyees[1].Parametre, identifiant);
    EXPECT_EQ(LecteurOctets(liaison.Envoyees[1].Arguments).F64A(0), Jour(1));
    EXPECT_EQ(liaison.Envoyees[2].Code, CM_DETRUIRE_RELATION_GROUPE_ELEVE);
    // The fake server accepts but sends no orders back, so the local span keeps its dates even
    // after the accepted change and deletion.
    EXPECT_EQ(Spans(eleve_, groupe_), (std::vector<Span>{{Jour(0), Jour(20)}}));
}

} // namespace
