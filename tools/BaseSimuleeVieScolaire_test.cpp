// The commands of absences, lessons and punishments sent through the
// simulated main server: each comes back as the main server's order and
// changes the replica.
#include "base/KelAbsence.h"
#include "tables/KelCours.h"
#include "tables/KelEleve.h"
#include "tables/KelPunition.h"
#include "tools/AideTestsBaseSimulee.h"
#include "tools/DemoBase.h"

#include <gtest/gtest.h>

using aide_base_simulee::CommandesParLeServeur;
using demo::Ajouter;
using demo::Texte;

namespace {

// Takes absences, then a lesson, then a punishment through the server path: each row loaded at the
// start is found by its identifier, changed or deleted as the current record, and looked for
// again. The searches between the steps matter because the calls name no record themselves.
TEST_F(CommandesParLeServeur, AbsencesLessonsAndPunishments)
{
    Charger([] {
        ASSERT_NE(Ajouter<TableEleve>([](EnregistrementEleve &e) { Texte(e.Nom, "Dupont"); }), 0u);
        // Each absence covers ten places, ends included: 20 to 29 and 60 to 69. The first is
        // changed and the second deleted.
        for (uint32_t debut : {20u, 60u})
            ASSERT_NE(Ajouter<TableAbsence>([debut](EnregistrementAbsence &a) {
                          a.Eleve = 1;
                          a.PlaceDebut = debut;
                          a.PlaceFin = debut + 9;
                      }),
                      0u);
        ASSERT_NE(Ajouter<TableCours>([](EnregistrementCours &c) { c.Place = 3; }), 0u);
        ASSERT_NE(Ajouter<TablePunition>([](EnregistrementPunition &p) {
                      p.Eleve = 1;
                      p.PlaceExclusion = 120;
                  }),
                  0u);
    });
    ASSERT_TRUE(ModificationsViaServeur());

    ASSERT_TRUE(ChercherAbsenceParIdentifiant(1));
    // The change works on a copy of the whole record: the end moves from 29 to 35, and the pupil,
    // left alone, must come back unchanged.
    EnregistrementAbsence absence = TableAbsence::Courant();
    absence.PlaceFin = 35;
    absence.Reglee = 1;
    ASSERT_TRUE(ModifierAbsence(absence));
    ASSERT_TRUE(ChercherAbsenceParIdentifiant(1));
    EXPECT_EQ(TableAbsence::Courant().PlaceFin, 35u);
    EXPECT_EQ(TableAbsence::Courant().Reglee, 1);
    EXPECT_EQ(TableAbsence::Courant().Eleve, 1u);
    ASSERT_TRUE(ChercherAbsenceParIdentifiant(2));
    ASSERT_TRUE(SupprimerAbsence());
    EXPECT_FALSE(ChercherAbsenceParIdentifiant(2));

    ASSERT_TRUE(TableCours::ChercherParIdentifiant(1));
    ASSERT_TRUE(SupprimerCours());
    EXPECT_EQ(TableCours::Nombre(), 0u);

    ASSERT_TRUE(TablePunition::ChercherParIdentifiant(1));
    // The place goes from 120 to a negative value to show that the sign survives the trip through
    // the command and the order.
    ASSERT_TRUE(ModifierPunitionPlaceExclusion(-40));
    ASSERT_TRUE(TablePunition::ChercherParIdentifiant(1));
    EXPECT_EQ(TablePunition::Courant().PlaceExclusion, -40);
    ASSERT_TRUE(SupprimerPunition());
    EXPECT_EQ(TablePunition::Nombre(), 0u);
    EXPECT_EQ(replique_.Marques, 0) << "nothing was changed locally";
}

} // namespace
