/*
 * Checks how a pupil's dated class spans are stored, cut, joined, looked up and sent to a main
 * server. The first test reads table blocks; the others share a fixture with three classes, two
 * pupils and a group, where Placer lays spans down and Spans reads them back for comparison. The
 * hooks in CrochetsAppartenances are replaced by fakes where a test must count marks or record
 * calls. Days are inclusive at both ends throughout, and a span without end carries FinOuverte.
 */
#include "base/KelRelationClasseEleve.h"

#include "base/AideTestsBase.h"
#include "base/AideTestsEcole.h"
#include "base/AideTestsReplique.h"
#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelRelationGroupeEleve.h"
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

// The first day of the school year of these tests; days are counted from it.
constexpr TDateTime J = 46000;
// Jour(0) is the first day, 46000, and Jour(-1) is the day before the year, 45999.
constexpr TDateTime Jour(double n) { return J + n; }

// The classes and pupils are loaded before the spans because a span's block names them by
// identifier, while the record read from it holds record numbers.
TEST(RelationClasseEleveOctetsTest, TheBlockReadsAndWritesBackWithItsReferencesAndTheOpenEnd)
{
    RepliqueDeTest base;
    VerifierBlocRelu(FichierClasse, BlocDeTable(FichierClasse, {Cible(FichierClasse, 20), Cible(FichierClasse, 21)}),
                     [] {});
    VerifierBlocRelu(FichierEleve, BlocDeTable(FichierEleve, {Cible(FichierEleve, 30), Cible(FichierEleve, 31)}),
                     [] {});
    // The end is first written as 0, then its eight bytes at offset 24 are replaced by the stored
    // form of the open end, which must read back as FinOuverte.
    std::string ouverte = SpanEleve(6, 20, 31, Jour(10), 0);
    const std::string finOuverte = aide_base::Hex("00 00 00 00 00 00 E0 43");
    ouverte.replace(24, 8, finOuverte);
    VerifierBlocRelu(FichierRelationClasseEleve,
                     BlocDeTable(FichierRelationClasseEleve,
                                 {SpanEleve(5, 21, 30, Jour(0), Jour(9), 0xA1B2C3D4), ouverte}),
                     [] {
                         ASSERT_TRUE(TableRelationClasseEleve::ChercherParIdentifiant(5));
                         const EnregistrementRelationClasseEleve &r = TableRelationClasseEleve::Courant();
                         EXPECT_EQ(r.PositionDansFichier, 32u);
                         // Class identifier 21 is the second class of its block and pupil
                         // identifier 30 the first pupil, hence record numbers 2 and 1.
                         EXPECT_EQ(r.Classe, 2u);
                         EXPECT_EQ(r.Eleve, 1u);
                         EXPECT_EQ(r.Debut, Jour(0));
                         EXPECT_EQ(r.Fin, Jour(9));
                         ASSERT_TRUE(TableRelationClasseEleve::ChercherParIdentifiant(6));
                         EXPECT_EQ(TableRelationClasseEleve::Courant().Fin, FinOuverte);
                         EXPECT_EQ(TableRelationClasseEleve::Courant().Classe, 1u);
                         EXPECT_EQ(TableRelationClasseEleve::Courant().Eleve, 2u);
                     });
    EnregistrementRelationClasseEleve vide;
    TableRelationClasseEleve::Vider(vide);
    EXPECT_EQ(vide.Fin, FinOuverte) << "a cleared span has the open end";
}

// The classes A, B, C and two pupils, read from the base (record numbers 1, 2, 3 and 1, 2).
constexpr uint32_t A = 1, B = 2, C = 3;

// What the tests compare of a span: the class and the two days, without identifier or file
// position, which may differ after a cut.
struct Span {
    uint32_t Classe;
    TDateTime Debut, Fin;
    bool operator==(const Span &) const = default;
};

// Prints days counted from J so that a failure can be read against the tables: B from Jour(122)
// with no end shows as {2, 122, -1}.
std::ostream &operator<<(std::ostream &flux, const Span &s)
{
    return flux << "{" << s.Classe << ", " << s.Debut - J << ", " << (s.Fin == FinOuverte ? -1 : s.Fin - J) << "}";
}

class AffectationsTest : public ::testing::Test {
protected:
    // Also called by hand inside the table-driven test, so it must work again on a base that was
    // just reset.
    void SetUp() override
    {
        ParametresCourants().PremiereDate = J;
        // The identifiers equal the record numbers here, so A, B and C can stand for either.
        for (uint32_t identifiant : {1u, 2u, 3u})
            ASSERT_EQ(InsererCible(FichierClasse, identifiant), identifiant);
        // The pupils' identifiers 10 and 11 differ from their record numbers 1 and 2, which lets
        // the server test tell which of the two is sent.
        eleve_ = InsererCible(FichierEleve, 10);
        autre_ = InsererCible(FichierEleve, 11);
        ASSERT_NE(autre_, 0u);
        groupe_ = InsererCible(FichierGroupe, 40);
        ASSERT_NE(groupe_, 0u);
    }
    // Recording fakes where a test needs them, the real hooks put back at the end.
    GardeCrochets<CrochetsAppartenancesBase> gardeCrochets_{CrochetsAppartenances};

    // A pupil's spans in the order of their ends.
    static std::vector<Span> Spans(uint32_t eleve)
    {
        std::vector<Span> spans;
        // The index runs through the spans of both pupils, so the pupil is filtered inside the
        // walk.
        TableRelationClasseEleve::ParcourirIndex(TableRelationClasseEleve::IndexEleveFin, [&] {
            const EnregistrementRelationClasseEleve &r = TableRelationClasseEleve::Courant();
            if (r.Eleve == eleve)
                spans.push_back({r.Classe, r.Debut, r.Fin});
            // False lets the walk go on to the next span.
            return false;
        });
        return spans;
    }
    // Creates the spans as given, without the cutting and joining of AffecterEleveALaClasse. A
    // failed assertion here leaves only this helper; the calling test goes on.
    void Placer(uint32_t eleve, const std::vector<Span> &spans)
    {
        for (const Span &s : spans)
            ASSERT_TRUE(CreerRelationClasseEleve(s.Classe, eleve, s.Debut, s.Fin));
    }

    RepliqueDeTest base_;
    uint32_t eleve_ = 0, autre_ = 0, groupe_ = 0;
};

// The days asked for go to the class and the rest of an older span is kept. With B on days 1 to 40
// and A asked for 10 to 20, B keeps 1 to 9 and 21 to 40: one piece ends the day before the period,
// the other starts the day after it.
TEST_F(AffectationsTest, TheSpanArithmeticLeavesThePupilInTheClassOverThePeriodAndKeepsEveryOtherDay)
{
    // Avant is laid down first and Apres is what must remain, listed by end day as Spans returns
    // it. Class 0 takes the pupil out of any class for the period.
    struct Cas {
        const char *Nom;
        std::vector<Span> Avant;
        uint32_t Classe;
        TDateTime Debut, Fin;
        std::vector<Span> Apres;
    };
    // Spans of the same class that touch or overlap the period become one: A on 1 to 9 plus 10 to
    // 20 gives A on 1 to 20. With class 0 nothing fills the period, so A on 1 to 40 leaves a gap
    // between 9 and 21.
    const Cas cas[] = {
        {"no span", {}, A, Jour(10), Jour(20), {{A, Jour(10), Jour(20)}}},
        {"a span after the period", {{B, Jour(30), Jour(40)}}, A, Jour(10), Jour(20),
         {{A, Jour(10), Jour(20)}, {B, Jour(30), Jour(40)}}},
        {"a span inside the period: the days before it too", {{B, Jour(12), Jour(15)}}, A, Jour(10), Jour(20),
         {{A, Jour(10), Jour(20)}}},
        {"starts inside and ends after, another class", {{B, Jour(15), Jour(30)}}, A, Jour(10), Jour(20),
         {{A, Jour(10), Jour(20)}, {B, Jour(21), Jour(30)}}},
        {"starts inside and ends after, the same class", {{A, Jour(15), Jour(30)}}, A, Jour(10), Jour(20),
         {{A, Jour(10), Jour(30)}}},
        {"starts before and ends inside", {{B, Jour(1), Jour(15)}}, A, Jour(10), Jour(20),
         {{B, Jour(1), Jour(9)}, {A, Jour(10), Jour(20)}}},
        {"starts before and ends after: the days after the period stay", {{B, Jour(1), Jour(40)}}, A, Jour(10),
         Jour(20), {{B, Jour(1), Jour(9)}, {A, Jour(10), Jour(20)}, {B, Jour(21), Jour(40)}}},
        {"starts on the first day and ends after", {{B, Jour(10), Jour(40)}}, A, Jour(10), Jour(20),
         {{A, Jour(10), Jour(20)}, {B, Jour(21), Jour(40)}}},
        {"the same class just before: merged", {{A, Jour(1), Jour(9)}}, A, Jour(10), Jour(20),
         {{A, Jour(1), Jour(20)}}},
        {"several spans", {{B, Jour(1), Jour(5)}, {C, Jour(8), Jour(12)}, {B, Jour(18), Jour(25)}}, A, Jour(3),
         Jour(20), {{B, Jour(1), Jour(2)}, {A, Jour(3), Jour(20)}, {B, Jour(21), Jour(25)}}},
        {"from January with no end", {{A, Jour(0), FinOuverte}}, B, Jour(122), FinOuverte,
         {{A, Jour(0), Jour(121)}, {B, Jour(122), FinOuverte}}},
        {"no class over the middle of a span", {{A, Jour(1), Jour(40)}}, 0, Jour(10), Jour(20),
         {{A, Jour(1), Jour(9)}, {A, Jour(21), Jour(40)}}},
        {"no class over whole spans", {{A, Jour(10), Jour(20)}, {B, Jour(25), Jour(30)}}, 0, Jour(1), Jour(26),
         {{B, Jour(27), Jour(30)}}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        // Each case needs an empty base, and the classes must get record numbers 1 to 3 again, so
        // the reset comes before the second SetUp.
        base_.Reinitialiser();
        SetUp();
        Placer(eleve_, c.Avant);
        // A span of the other pupil, there to show a cut that forgets to look at the pupil.
        Placer(autre_, {{C, Jour(0), Jour(50)}});
        // Zeroed after the spans are placed, so that the count checked below comes from the move
        // alone.
        base_.Marques = 0;
        EXPECT_TRUE(AffecterEleveALaClasse(eleve_, c.Classe, c.Debut, c.Fin));
        EXPECT_EQ(Spans(eleve_), c.Apres);
        EXPECT_EQ(Spans(autre_), (std::vector<Span>{{C, Jour(0), Jour(50)}})) << "another pupil is left alone";
        EXPECT_GT(base_.Marques, 0);
    }
}

// The check for marks comes before any change: a refused move leaves the spans as they were and
// marks nothing in the base.
TEST_F(AffectationsTest, MarksOnThePeriodRefuseTheMoveAndChangeNothing)
{
    Placer(eleve_, {{A, Jour(0), Jour(100)}});
    std::vector<std::tuple<uint32_t, TDateTime, TDateTime>> demandes;
    // Acts as if the pupil had one mark, on day 50: a period that holds this day counts 1, any
    // other counts 0. The requests are kept to see which dates were asked.
    CrochetsAppartenances.CompterNotesEntreDates = [&](uint32_t eleve, TDateTime debut, TDateTime fin) {
        demandes.emplace_back(eleve, debut, fin);
        return eleve == eleve_ && debut <= Jour(50) && fin >= Jour(50) ? 1u : 0u;
    };
    base_.Marques = 0;
    EXPECT_FALSE(AffecterEleveALaClasse(eleve_, B, Jour(40), Jour(60))) << "a move that is not done says so";
    // Taking the pupil out of the class would orphan the mark just as a move to B would, so it is
    // refused too.
    EXPECT_FALSE(AffecterEleveALaClasse(eleve_, 0, Jour(40), Jour(60)));
    EXPECT_EQ(Spans(eleve_), (std::vector<Span>{{A, Jour(0), Jour(100)}}));
    EXPECT_EQ(base_.Marques, 0);
    ASSERT_FALSE(demandes.empty());
    // The first request covers the whole period of the move, 40 to 60. Later requests are not
    // compared.
    EXPECT_EQ(demandes.front(), std::make_tuple(eleve_, Jour(40), Jour(60)));
    // Days 60 to 70 do not hold day 50, so the same fake lets this move through.
    EXPECT_TRUE(AffecterEleveALaClasse(eleve_, B, Jour(60), Jour(70))) << "a period without marks";
}

TEST_F(AffectationsTest, MissingRecordsRefuseTheCommands)
{
    EXPECT_FALSE(AffecterEleveALaClasse(99, A, Jour(0), Jour(10)));
    EXPECT_FALSE(AffecterEleveALaClasse(eleve_, 99, Jour(0), Jour(10)));
    EXPECT_FALSE(CreerRelationClasseEleve(A, 99, Jour(0), Jour(10)));
    EXPECT_FALSE(CreerRelationClasseEleve(0, eleve_, Jour(0), Jour(10)));
    // The counter that gives the relations their identifiers, read before the first creation so
    // that the difference can be checked.
    const uint32_t compteur = IdentifiantsBase[0][32];
    ASSERT_TRUE(CreerRelationClasseEleve(A, eleve_, Jour(0), Jour(10)));
    // The start differs, 5 against 0, but pupil, class and end day are the same, and that is
    // enough to refuse it.
    EXPECT_FALSE(CreerRelationClasseEleve(A, eleve_, Jour(5), Jour(10))) << "two spans of a class ending on one day";
    // One creation succeeded and one failed, so the counter may have grown by one only.
    EXPECT_EQ(IdentifiantsBase[0][32], compteur + 1) << "the refused identifier was given back";
    EXPECT_EQ(TableRelationClasseEleve::Nombre(), 1u);
}

TEST_F(AffectationsTest, LookupsAndWalkersCountTheSpansThatMeetTheDates)
{
    // The first term in A, from January on in B; the other pupil in A all year.
    Placer(eleve_, {{A, Jour(0), Jour(121)}, {B, Jour(122), FinOuverte}});
    Placer(autre_, {{A, Jour(0), Jour(364)}});
    const TDateTime annee[] = {Jour(0), Jour(364)};
    // Both calls cover the year, in which the pupil has two classes: one answers with the last
    // span's class, the next with the first's.
    EXPECT_EQ(ClasseDeLEleveNumero(eleve_, annee[0], annee[1]), B) << "the last span";
    EXPECT_EQ(ClasseDeLEleveNumeroALaDate(eleve_, annee[0], annee[1]), A) << "the first span";
    EXPECT_EQ(ClasseDeLEleveNumeroAUneDate(eleve_, Jour(121)), A) << "a span ending on the day counts";
    EXPECT_EQ(ClasseDeLEleveNumeroAUneDate(eleve_, Jour(122)), B) << "a span starting on the day counts";
    // The day before the first span has no class, which is given as 0.
    EXPECT_EQ(ClasseDeLEleveNumeroAUneDate(eleve_, Jour(-1)), 0u);

    // The next three lookups take no pupil; they use the current one, so the position must be set
    // first.
    ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), eleve_).Reussi);
    // The period only has to meet the span: A ends on day 121, inside 100 to 200.
    EXPECT_TRUE(EleveDansClasseALaDate(A, Jour(100), Jour(200)));
    EXPECT_FALSE(EleveDansClasseDates(A, Jour(122)));
    EXPECT_EQ(ClasseDeLEleveALaDate(Jour(300)), B);

    // The pupil is never in C, so finding C current after the walk proves that the position was
    // put back.
    ASSERT_TRUE(TableClasse::AllerA(C));
    std::vector<uint32_t> classes;
    auto noter = [&] {
        classes.push_back(TableClasse::Numero());
        return false;
    };
    ParcourirClassesDeLEleve(noter, true, annee[0], annee[1]);
    EXPECT_EQ(classes, (std::vector<uint32_t>{A, B}));
    EXPECT_EQ(TableClasse::Numero(), C) << "the classes' position is kept";

    // The walk over pupils and the count without a class number both work on the current class.
    ASSERT_TRUE(TableClasse::AllerA(A));
    std::vector<uint32_t> eleves;
    auto noterEleve = [&] {
        eleves.push_back(EleveCourant());
        return false;
    };
    ParcourirElevesDeLaClasse(noterEleve, false, annee[0], annee[1]);
    EXPECT_EQ(eleves, (std::vector<uint32_t>{eleve_, autre_})) << "by record number";
    EXPECT_EQ(EleveCourant(), eleve_) << "the pupils' position is kept";
    // The first pupil left A on day 121, so from 122 on only the other one counts.
    EXPECT_EQ(CompterElevesDeLaClasse(Jour(122), Jour(200)), 1u);
    EXPECT_EQ(CompterElevesDeLaClasseNumero(B, annee[0], annee[1]), 1u);
    EXPECT_EQ(CompterElevesDeLaClasseNumero(C, annee[0], annee[1]), 0u);
    // Whether there is one says the same as the count.
    EXPECT_TRUE(ClasseAUnEleve(A, Jour(122), Jour(200)));
    EXPECT_TRUE(ClasseAUnEleve(B, annee[0], annee[1]));
    EXPECT_FALSE(ClasseAUnEleve(C, annee[0], annee[1]));
    EXPECT_FALSE(ClasseAUnEleve(A, Jour(-10), Jour(-1)));
    EXPECT_FALSE(ClasseAUnEleve(0, annee[0], annee[1]));
}

// Tells apart three outcomes for the group's class parts: created for a class new to the group,
// moved when the old class has no pupil of the group left, deleted when there is nothing more to
// move. The steps build on one another, so their order matters.
TEST_F(AffectationsTest, TheGroupServicesAndTheAppreciationsFollowAChangeOfClass)
{
    // Both pupils in A and in the group; the first one moves to B in January.
    Placer(eleve_, {{A, Jour(0), Jour(364)}});
    Placer(autre_, {{A, Jour(0), Jour(364)}});
    ASSERT_TRUE(CreerRelationGroupeEleve(groupe_, eleve_, Jour(0), Jour(364)));
    ASSERT_TRUE(CreerRelationGroupeEleve(groupe_, autre_, Jour(0), Jour(364)));
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> deplacees;
    std::vector<std::pair<uint32_t, uint32_t>> creees;
    int appreciations = 0;
    // Records group, old class and new class; a new class of 0 stands for deletion.
    CrochetsAppartenances.DeplacerPartiesClasseDuGroupe = [&](uint32_t g, uint32_t a, uint32_t n) {
        deplacees.emplace_back(g, a, n);
    };
    CrochetsAppartenances.CreerPartiesClasseDuGroupe = [&](uint32_t g, uint32_t c) { creees.emplace_back(g, c); };
    CrochetsAppartenances.AppreciationsAnnuellesSuivent = [&](uint32_t, TDateTime, TDateTime) { ++appreciations; };

    ASSERT_TRUE(AffecterEleveALaClasse(eleve_, B, Jour(122), Jour(364)));
    EXPECT_TRUE(deplacees.empty()) << "the other pupil keeps A in the group";
    EXPECT_EQ(creees, (std::vector<std::pair<uint32_t, uint32_t>>{{groupe_, B}}));
    EXPECT_EQ(appreciations, 1);

    // Emptied before each step so that a step is compared with its own calls only.
    creees.clear();
    ASSERT_TRUE(AffecterEleveALaClasse(autre_, C, Jour(0), Jour(364)));
    EXPECT_TRUE(deplacees.empty()) << "the first pupil was in A and in the group until January";
    EXPECT_EQ(creees, (std::vector<std::pair<uint32_t, uint32_t>>{{groupe_, C}}));

    creees.clear();
    // C already has its parts from the step before, so none are created. A and B lose their last
    // pupil of the group together; A's parts are moved and B is reported with 0.
    ASSERT_TRUE(AffecterEleveALaClasse(eleve_, C, Jour(0), Jour(364)));
    EXPECT_EQ(deplacees, (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{groupe_, A, C}, {groupe_, B, 0}}))
        << "A and B have no pupil of the group left: A's class parts go to C, B's are deleted";
    EXPECT_TRUE(creees.empty());
}

// With the link on, commands are sent and their answer decides the result, while the local base
// stays as it is.
TEST_F(AffectationsTest, ThroughTheMainServer)
{
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // Answers every command with the same five bytes. The length is given because the literal
    // holds zero bytes that would otherwise end the string.
    liaison.Serveur = [](CodeCommande) { Repondre(std::string("\x01\x00\x00\x00\x00", 5)); };
    ASSERT_TRUE(CreerRelationClasseEleve(B, eleve_, Jour(0), Jour(9)));
    EXPECT_TRUE(AffecterEleveALaClasse(eleve_, A, Jour(10), Jour(20)));
    EXPECT_TRUE(AffecterEleveALaClasse(eleve_, 0, Jour(10), Jour(20)));
    EXPECT_FALSE(AffecterEleveALaClasse(99, A, Jour(10), Jour(20))) << "nothing is sent for a missing pupil";
    // The link is switched off for one creation, so that a real span exists locally and is current
    // for the two commands after it.
    liaison.ViaServeur = false;
    ASSERT_TRUE(CreerRelationClasseEleve(C, eleve_, Jour(30), Jour(40)));
    const uint32_t identifiant = TableRelationClasseEleve::Courant().Identifiant;
    liaison.ViaServeur = true;
    EXPECT_TRUE(ModifierDebutRelationClasseEleve(Jour(31)));
    EXPECT_TRUE(DetruireRelationClasseEleve());

    // The expected 24 bytes: class and pupil identifiers at 0 and 4, first and last day as doubles
    // at 8 and 16.
    auto bloc = [](uint32_t classe, uint32_t eleve, TDateTime debut, TDateTime fin) {
        EcrivainOctets e(24);
        e.U32A(0, classe);
        e.U32A(4, eleve);
        e.F64A(8, debut);
        e.F64A(16, fin);
        return e.Prendre();
    };
    EcrivainOctets debut(8);
    debut.F64A(0, Jour(31));
    // The pupil appears as identifier 10, not as record number 1. Creating and assigning carry
    // parameter 0; changing and deleting carry the relation's identifier.
    const std::vector<std::tuple<CodeCommande, uint32_t, std::string>> attendues = {
        {CM_CREER_RELATION_CLASSE_ELEVE, 0, bloc(2, 10, Jour(0), Jour(9))},
        {CM_AFFECTER_ELEVE_A_LA_CLASSE, 0, bloc(1, 10, Jour(10), Jour(20))},
        {CM_AFFECTER_ELEVE_A_LA_CLASSE, 0, bloc(0, 10, Jour(10), Jour(20))},
        {CM_MODIFIER_DATE_DEBUT_RELATION_CLASSE_ELEVE, identifiant, debut.Octets()},
        {CM_DETRUIRE_RELATION_CLASSE_ELEVE, identifiant, std::string()},
    };
    // Five commands: neither the refused pupil 99 nor the local creation was sent. The assertion
    // stops the test before the loop could index past the end.
    ASSERT_EQ(liaison.Envoyees.size(), attendues.size());
    for (size_t i = 0; i < attendues.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(liaison.Envoyees[i].Code, std::get<0>(attendues[i]));
        EXPECT_EQ(liaison.Envoyees[i].Parametre, std::get<1>(attendues[i]));
        EXPECT_EQ(liaison.Envoyees[i].Arguments, std::get<2>(attendues[i]));
    }
    // The start is still day 30 and the span still exists, although the change and the deletion
    // both returned True.
    EXPECT_EQ(Spans(eleve_), (std::vector<Span>{{C, Jour(30), Jour(40)}})) << "only the main server's orders change it";
}

} // namespace
