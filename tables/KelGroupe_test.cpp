// Groups, the web-event group relation and the group-class relation.
#include "tables/KelGroupe.h"

#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/SelectionBase.h"
#include "base/AideTestsEcole.h"
#include "tables/AideTestsReferences.h"
#include "tables/KelInternetEvenement.h"
#include "tables/KelInternetRelationEvenementGroupe.h"
#include "tables/KelRelationGroupeClasse.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// A day number, as TDateTime counts days in its whole part; the dates of these tests are offsets
// from it.
constexpr TDateTime J = 46000;

// Groups (".GRO", 24 bytes): identifier 0, name string[16] 4, grading kind 21, two unused bytes.
std::string Groupe(uint32_t identifiant, std::string_view nom, uint8_t genre = 0)
{
    // The name takes a length byte and up to 16 characters, so it fills offsets 4 to 20 and the
    // grading kind follows at 21.
    EcrivainOctets d(24);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 16);
    d.U8A(21, genre);
    return d.Prendre();
}

// A class whose carried byte 48 holds its grading kind.
std::string ClasseDeGenre(uint32_t identifiant, std::string_view nom, uint8_t genre)
{
    // The block from Classe must be longer than 48 bytes, because the index below is not checked.
    std::string d = Classe(identifiant, nom);
    d[48] = static_cast<char>(genre);
    return d;
}

TEST(GroupeOctetsTest, TheBlocksOfGroupsAndTheirRelationsReadAndWriteBack)
{
    BaseReferences base;
    const std::string nom(16, 'G');
    // The first name has 16 characters and so fills its field; a field read or written one byte
    // short would show up here.
    VerifierBlocRelu(FichierGroupe, BlocDeTable(FichierGroupe, {Groupe(4, nom, 2), Groupe(5, "Latin", 4)}), [&] {
        ASSERT_TRUE(TableGroupe::ChercherParIdentifiant(4));
        EXPECT_EQ(GroupeNom(), nom);
        EXPECT_EQ(TableGroupe::Courant().GenreNotation, 2);
        // The 24 bytes built by Groupe set neither Insere nor Visible, so these two values come
        // from the loading itself.
        EXPECT_EQ(TableGroupe::Courant().Insere, 1);
        EXPECT_EQ(TableGroupe::Courant().Visible, 1);
    });
    // Classes and events are loaded before the relations that name them, and the groups read above
    // are still in place, so the identifiers can be turned into record numbers.
    Charger(FichierClasse, {Classe(20, "6A"), Classe(21, "6B")});
    Charger(FichierInternetEvenement, {aide_ecole::Cible(FichierInternetEvenement, 30),
                                       aide_ecole::Cible(FichierInternetEvenement, 31)});
    VerifierBlocRelu(FichierRelationGroupeClasse,
                     BlocDeTable(FichierRelationGroupeClasse, {Relation(1, 5, 20), Relation(2, 4, 21)}), [] {
                         // Relation 1 carries identifiers 5 and 20. Group 5 was loaded second and
                         // class 20 first, hence record numbers 2 and 1 rather than the
                         // identifiers.
                         ASSERT_TRUE(TableRelationGroupeClasse::ChercherParIdentifiant(1));
                         EXPECT_EQ(TableRelationGroupeClasse::Courant().Groupe, 2u);
                         EXPECT_EQ(TableRelationGroupeClasse::Courant().Classe, 1u);
                     });
    VerifierBlocRelu(FichierInternetRelationEvenementGroupe,
                     BlocDeTable(FichierInternetRelationEvenementGroupe,
                                 {Relation(1, 31, 5), Relation(2, 30, 5), Relation(3, 30, 4)}),
                     [] {
                         ASSERT_TRUE(TableInternetRelationEvenementGroupe::ChercherParIdentifiant(1));
                         EXPECT_EQ(TableInternetRelationEvenementGroupe::Courant().Evenement, 2u);
                         EXPECT_EQ(TableInternetRelationEvenementGroupe::Courant().Groupe, 2u);
                         ASSERT_TRUE(TableGroupe::AllerA(2));
                         // The walk has to move the events' table, so it is first put on a known
                         // record to show that it comes back there.
                         ASSERT_TRUE(TableInternetEvenement::AllerA(1));
                         std::vector<uint32_t> evenements;
                         // Returning false lets the walk go on to the next event.
                         ParcourirEvenementsDuGroupe([&] {
                             evenements.push_back(TableInternetEvenement::Numero());
                             return false;
                         });
                         // Group 5 is linked to event 31 (record 2) by its first relation and to
                         // event 30 (record 1) by its second, so the order 1, 2 follows the events
                         // and not the relations.
                         EXPECT_EQ(evenements, (std::vector<uint32_t>{1, 2}));
                         EXPECT_EQ(TableInternetEvenement::Numero(), 1u) << "the events' position is kept";
                         EnsembleEntiers ensemble;
                         AjouterEvenementsDuGroupeAEnsemble(ensemble);
                         EXPECT_EQ(ensemble.Nombre, 2);
                     });
}

class GroupesTest : public ::testing::Test {
protected:
    // Pupils 1 and 2 end up in classes of kind 1 and pupil 3 in a class of kind 2, which gives
    // both agreeing and differing groups. Group 3 has no name, and group 4 starts with kind 1 but
    // has no pupils.
    void SetUp() override
    {
        ParametresCourants().PremiereDate = J;
        Charger(FichierClasse, {ClasseDeGenre(20, "3A", 1), ClasseDeGenre(21, "3B", 1), ClasseDeGenre(22, "3C", 2)});
        // One buffer serves the three pupils: the identifier and a name of constant length are
        // overwritten on each turn, so nothing is left over from the previous pupil.
        EcrivainOctets e(200);
        for (uint32_t i = 1; i <= 3; ++i) {
            e.U32A(0, i);
            e.ChaineCourteA(4, "Eleve" + std::to_string(i), 25);
            Creer(FichierEleve, i, e.Octets());
        }
        Charger(FichierGroupe, {Groupe(1, "Latin"), Groupe(2, "Grec"), Groupe(3, ""), Groupe(4, "Vide", 1)});
        // Pupil i in class i.
        for (uint32_t i = 1; i <= 3; ++i)
            ASSERT_TRUE(CreerRelationClasseEleve(i, i, J, J + JoursAnneeScolaire));
    }
    static uint8_t Genre(uint32_t groupe)
    {
        // The guard lets a test look at one group without losing the group it stands on; 0xFF
        // marks a group that cannot be reached.
        TableGroupe::GardePosition garde;
        return TableGroupe::AllerA(groupe) ? TableGroupe::Courant().GenreNotation : 0xFF;
    }
    BaseReferences base_;
};

TEST_F(GroupesTest, TheGradingKindIsThatOfThePupilsClasses)
{
    const TDateTime fin = J + JoursAnneeScolaire;
    // The arguments are the pupil, then the group. Group 1 was loaded with kind 0, so the 1 read
    // next comes from the pupil's class.
    ASSERT_TRUE(AjouterEleveAuGroupe(1, 1, J, fin));
    EXPECT_EQ(Genre(1), 1) << "3A";
    ASSERT_TRUE(AjouterEleveAuGroupe(2, 1, J, fin));
    EXPECT_EQ(Genre(1), 1) << "3A and 3B agree";
    ASSERT_TRUE(AjouterEleveAuGroupe(1, 2, J, fin));
    ASSERT_TRUE(AjouterEleveAuGroupe(3, 2, J, fin));
    EXPECT_EQ(Genre(2), GenreNotationMixte) << "3A and 3C differ";
    // Only pupil 1 of 3A remains in group 2, so the kind goes back from mixed to 1.
    RetirerEleveDuGroupe(3, 2, J, fin);
    EXPECT_EQ(Genre(2), 1) << "recomputed when a pupil leaves";

    ASSERT_TRUE(TableGroupe::AllerA(4));
    // Group 4 was loaded with kind 1, so the recomputation has a stale value to replace.
    MettreAJourGroupeGenreNotation();
    EXPECT_EQ(Genre(4), GenreNotationAucun) << "no pupils";

    aide_tables::LiaisonFactice liaison;
    // Declared after the link it points to, the guard is destroyed first and never outlives it.
    aide_tables::GardeLiaison garde(&liaison);
    liaison.Serveur = [](CodeCommande) { aide_tables::Repondre("\x01"); };
    ASSERT_TRUE(TableGroupe::AllerA(1));
    MettreAJourGroupeGenreNotation();
    EXPECT_TRUE(liaison.Envoyees.empty()) << "nothing is sent when the kind does not change";
    EXPECT_FALSE(ModifierGroupeGenreNotation(1));
    // Group 1 holds kind 1, so asking for 1 sent nothing, while 3 sends one command: the group's
    // record number as parameter and the new kind as a single byte.
    ASSERT_TRUE(ModifierGroupeGenreNotation(3));
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_MODIFIER_GENRE_NOTATION_GROUPE);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 1u);
    EXPECT_EQ(liaison.Envoyees[0].Arguments, std::string(1, '\x03'));
}

TEST_F(GroupesTest, NamesVisibilityAndTheSelection)
{
    // This name differs from that of group 1 only by case, so the record is refused and the count
    // stays at four.
    Creer(FichierGroupe, 5, Groupe(5, "LATIN"));
    EXPECT_EQ(TableGroupe::Nombre(), 4u) << "a name is unique whatever its case";
    EXPECT_TRUE(ChercherGroupeParNom("grec"));
    RemplirSelectionsParDefaut();
    ASSERT_EQ(SelectionParDefaut.Groupes.Nombre, 3) << "the named groups";
    EXPECT_EQ(CriteresSelection.Groupes.Nombre, 3);

    // The counter is cleared here so that its value after hiding and showing groups reflects those
    // two operations alone.
    base_.Base.Marques = 0;
    MasquerGroupesNommes();
    std::vector<uint32_t> visibles;
    // The flag is tested inside the walk, so the list holds visible groups only, whatever the
    // index returns.
    TableGroupe::ParcourirIndex(TableGroupe::IndexVisibles, [&] {
        if (TableGroupe::Courant().Visible != 0)
            visibles.push_back(TableGroupe::Numero());
        return false;
    });
    EXPECT_EQ(visibles, std::vector<uint32_t>{3}) << "the group without a name stays";
    ASSERT_TRUE(TableGroupe::AllerA(2));
    MontrerGroupe();
    EXPECT_EQ(TableGroupe::Courant().Visible, 1);
    EXPECT_EQ(base_.Base.Marques, 0) << "what the acting teacher sees is no change of the base";

    int rafraichissements = 0;
    {
        // A recording fake of the link data module's refresh.
        GardeCrochets garde(CrochetsClasses);
        // The hook captures a local counter by reference and so must not stay installed after this
        // test.
        CrochetsClasses.RafraichirProfesseurCourant = [&] { ++rafraichissements; };
        aide_tables::EnvoyerOrdre(
            aide_tables::Ordre(GenreOrdreModification, TableGroupe::NumeroRegistre(), 48, Groupe(2, "Grec ancien")));
    }
    EXPECT_EQ(rafraichissements, 1) << "every order on the groups refreshes what the acting teacher sees";
    ASSERT_TRUE(TableGroupe::AllerA(2));
    EXPECT_EQ(GroupeNom(), "Grec ancien");
    // The order carries no visibility flag, yet the group shown above must still be visible once
    // its record is rewritten.
    EXPECT_EQ(TableGroupe::Courant().Visible, 1);
}

TEST_F(GroupesTest, APupilsArrivalDeletesTheGroupClassRelationOfItsClass)
{
    // Relation 1 joins Latin and 3A, relation 2 Latin and 3B, relation 3 Grec and 3A. Pupil 1 of
    // 3A joins Latin, so only the relation matching both the group and the class may go.
    Charger(FichierRelationGroupeClasse, {Relation(1, 1, 20), Relation(2, 1, 21), Relation(3, 2, 20)});
    aide_tables::LiaisonFactice liaison;
    aide_tables::GardeLiaison garde(&liaison);
    liaison.ViaServeur = false;
    ASSERT_TRUE(AjouterEleveAuGroupe(1, 1, J, J + 10));
    EXPECT_FALSE(TableRelationGroupeClasse::ChercherParIdentifiant(1)) << "(3A, Latin) went";
    EXPECT_TRUE(TableRelationGroupeClasse::ChercherParIdentifiant(2));
    EXPECT_TRUE(TableRelationGroupeClasse::ChercherParIdentifiant(3));

    liaison.ViaServeur = true;
    liaison.Serveur = [](CodeCommande) { aide_tables::Repondre("\x01"); };
    // Here the class comes first, then the group, both as record numbers: no relation joins 3C and
    // Latin.
    EXPECT_FALSE(SupprimerRelationGroupeClasseParClasseEtGroupe(3, 1)) << "no such relation";
    // The list has not been cleared since the link was installed, so this also shows that the
    // deletion made with ViaServeur false sent no command.
    EXPECT_TRUE(liaison.Envoyees.empty()) << "nothing is sent";
    ASSERT_TRUE(TableRelationGroupeClasse::ChercherParIdentifiant(2));
    // Class 1 and group 2 designate relation 3, whose record number is the parameter expected
    // below, while the table stands on relation 2.
    EXPECT_TRUE(SupprimerRelationGroupeClasseParClasseEtGroupe(1, 2));
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_SUPPRIMER_RELATION_GROUPE_CLASSE);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 3u);
    EXPECT_EQ(TableRelationGroupeClasse::Courant().Identifiant, 2u) << "position kept";
}

TEST(InternetEvenementsGroupeTest, AGroupWithoutEventsCallsNothing)
{
    BaseReferences base;
    Charger(FichierGroupe, {Groupe(1, "Latin")});
    ASSERT_TRUE(TableGroupe::AllerA(1));
    int appels = 0;
    // The callback counts its calls and answers true, so a walk that reached an event would be
    // noticed.
    EXPECT_FALSE(ParcourirEvenementsDuGroupe([&] {
        ++appels;
        return true;
    }));
    EXPECT_EQ(appels, 0);
}

} // namespace
