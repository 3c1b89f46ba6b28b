// The commands of pupils' memberships, groups, parents and level-family
// relations sent through the simulated main server: each comes back as the
// main server's order and changes the replica.
#include "base/KelClasse.h"
#include "base/KelMetaMatiere.h"
#include "base/KelNiveau.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "foundation/Cryptage.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"
#include "tables/KelRelationGroupeClasse.h"
#include "tables/KelRelationNiveauMetaMatiere.h"
#include "tables/KelResponsable.h"
#include "tools/AideTestsBaseSimulee.h"
#include "tools/DemoBase.h"

#include <gtest/gtest.h>

using aide_base_simulee::CommandesParLeServeur;
using demo::Ajouter;
using demo::Texte;

namespace {

// Loads classes, a pupil, two parents and a group, then creates, changes and deletes the relations
// between them through the server path, checking the replica after each step. Dates are whole days
// counted from J, so each span can be read as an offset. A creation leaves its record current; the
// test saves that record's identifier at once and uses it to find the record after a change or to
// show that it is gone. The changes and deletions without a key act on the current record, so the
// searches between them are part of the sequence.
constexpr TDateTime J = 46000;

TEST_F(CommandesParLeServeur, MembershipsGroupsParentsAndLevelFamilyRelations)
{
    // Filled inside the loading lambda, which captures it by reference, and used after the switch
    // to the server.
    uint32_t sixiemeB = 0;
    Charger([&] {
        CreerParDefautNiveau();
        CreerParDefautMetaMatiere();
        CreerParDefautClasse();
        ASSERT_TRUE(CreerClasse("6A"));
        ASSERT_TRUE(CreerClasse("6B"));
        sixiemeB = TableClasse::Numero();
        const uint32_t responsable = Ajouter<TableResponsable>([](EnregistrementResponsable &r) {
            // The array counts from 0 while the functions called below count parents from 1:
            // Parents[0] is parent 1 and Parents[1] is parent 2.
            Texte(r.Parents[0].Nom, "Dupont");
            // Login and password are stored scrambled, each by its own function; the checks below
            // compare clear text.
            r.Parents[0].Login = BrouillerTexte36("MDUPONT");
            r.Parents[0].MotDePasse = BrouillerMotDePasseTexte("marie2025");
            Texte(r.Parents[1].Nom, "Dupont");
            r.Parents[1].Login = BrouillerTexte36("JDUPONT");
            r.Parents[1].MotDePasse = BrouillerMotDePasseTexte("jean2025");
        });
        ASSERT_NE(Ajouter<TableEleve>([&](EnregistrementEleve &e) {
                      Texte(e.Nom, "Dupont");
                      // The literal is cut in two because a hexadecimal escape takes every hex
                      // digit that follows: "\xE9a" would be read as one escape, swallowing the
                      // final letter.
                      Texte(e.Prenoms, "L\xE9" "a");
                      e.Responsable = responsable;
                  }),
                  0u);
        ASSERT_NE(Ajouter<TableGroupe>([](EnregistrementGroupe &g) { Texte(g.Nom, "Latin"); }), 0u);
        ASSERT_NE(Ajouter<TableRelationGroupeClasse>([](EnregistrementRelationGroupeClasse &r) {
                      r.Groupe = 1;
                      r.Classe = 2;
                  }),
                  0u);
        // This span ends at J + 364 and the one created later starts at J + 400, so the pupil's
        // two spans do not overlap.
        ASSERT_TRUE(CreerRelationClasseEleve(2, 1, J, J + 364));
    });
    ASSERT_TRUE(ModificationsViaServeur());

    // Class-pupil spans.
    ASSERT_TRUE(CreerRelationClasseEleve(sixiemeB, 1, J + 400, J + 410));
    EXPECT_EQ(TableRelationClasseEleve::Courant().Classe, sixiemeB) << "the new span is current";
    // Saved while the new span is still current; the later searches rely on it and not on a
    // position.
    const uint32_t span = TableRelationClasseEleve::Courant().Identifiant;
    ASSERT_TRUE(ModifierDebutRelationClasseEleve(J + 401));
    ASSERT_TRUE(TableRelationClasseEleve::ChercherParIdentifiant(span));
    EXPECT_EQ(TableRelationClasseEleve::Courant().Debut, J + 401);
    // The copy is taken after the start was moved, so it carries J + 401, and only the end changes
    // when the whole record is sent.
    EnregistrementRelationClasseEleve relation = TableRelationClasseEleve::Courant();
    relation.Fin = J + 420;
    ASSERT_TRUE(ModifierRelationClasseEleve(relation));
    ASSERT_TRUE(TableRelationClasseEleve::ChercherParIdentifiant(span));
    EXPECT_EQ(TableRelationClasseEleve::Courant().Fin, J + 420);
    // Deletes the current span, the one the search above selected; the identifier must then find
    // nothing.
    ASSERT_TRUE(DetruireRelationClasseEleve());
    EXPECT_FALSE(TableRelationClasseEleve::ChercherParIdentifiant(span));

    // Group-pupil spans and the group's grading kind.
    ASSERT_TRUE(CreerRelationGroupeEleve(1, 1, J, J + 100));
    const uint32_t groupeSpan = TableRelationGroupeEleve::Courant().Identifiant;
    // No search is needed here, since the creation left the group span current.
    ASSERT_TRUE(ModifierDebutRelationGroupeEleve(J + 5));
    ASSERT_TRUE(TableRelationGroupeEleve::ChercherParIdentifiant(groupeSpan));
    EXPECT_EQ(TableRelationGroupeEleve::Courant().Debut, J + 5);
    ASSERT_TRUE(DetruireRelationGroupeEleve());
    EXPECT_FALSE(TableRelationGroupeEleve::ChercherParIdentifiant(groupeSpan));
    ASSERT_TRUE(TableGroupe::AllerA(1));
    ASSERT_TRUE(ModifierGroupeGenreNotation(3));
    ASSERT_TRUE(TableGroupe::AllerA(1));
    EXPECT_EQ(TableGroupe::Courant().GenreNotation, 3);
    // The class comes first, then the group: 2 and 1 match the single link loaded at the start, so
    // the count falls from 1 to 0.
    EXPECT_TRUE(SupprimerRelationGroupeClasseParClasseEtGroupe(2, 1));
    EXPECT_EQ(TableRelationGroupeClasse::Nombre(), 0u);

    // Parents: the second parent's password, then the whole record.
    ASSERT_TRUE(TableResponsable::AllerA(1));
    // Parent 2 is Parents[1], whose password was "jean2025"; parent 1 is read afterwards to show
    // that the change touched one entry only.
    ASSERT_TRUE(ModifierMotDePasseResponsable(2, BrouillerMotDePasseTexte("neuf2026")));
    std::string login, motDePasse;
    ASSERT_TRUE(IdentifiantsConnexionResponsable(1, 2, login, motDePasse));
    EXPECT_EQ(motDePasse, "neuf2026");
    ASSERT_TRUE(IdentifiantsConnexionResponsable(1, 1, login, motDePasse));
    EXPECT_EQ(motDePasse, "marie2025") << "the other parent keeps hers";
    ASSERT_TRUE(TableResponsable::AllerA(1));
    // The whole record is sent back with just the first parent's address changed, so the login
    // checked below must come through the rewrite intact.
    EnregistrementResponsable responsable = TableResponsable::Courant();
    Texte(responsable.Parents[0].Email, "marie@example.org");
    ASSERT_TRUE(ModifierResponsable(responsable));
    ASSERT_TRUE(TableResponsable::AllerA(1));
    EXPECT_EQ(LireChaineCourte(TableResponsable::Courant().Parents[0].Email, 50), "marie@example.org");
    EXPECT_EQ(ResponsableLogin(1, 1), "MDUPONT");

    // Level-family relations.
    ASSERT_TRUE(CreerRelationNiveauMetaMatiere(2, 3));
    // Kept before the deletion, which acts on this same current relation, so that its absence can
    // be checked.
    const uint32_t rnm = TableRelationNiveauMetaMatiere::Courant().Identifiant;
    EXPECT_EQ(TableRelationNiveauMetaMatiere::Courant().Niveau, 2u);
    EXPECT_EQ(TableRelationNiveauMetaMatiere::Courant().MetaMatiere, 3u);
    ASSERT_TRUE(SupprimerRelationNiveauMetaMatiere());
    EXPECT_FALSE(TableRelationNiveauMetaMatiere::ChercherParIdentifiant(rnm));
    EXPECT_EQ(replique_.Marques, 0) << "nothing was changed locally";
}

} // namespace
