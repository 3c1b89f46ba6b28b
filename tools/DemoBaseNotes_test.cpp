// Teaching and marks of the demo school, and the cascades that keep them
// whole when the school changes in the middle of the year.
#include "tools/DemoBase.h"

#include "base/FluxBase.h"
#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelMatiere.h"
#include "base/KelMetaMatiere.h"
#include "base/KelNiveau.h"
#include "base/KelNoteDEleve.h"
#include "base/KelOrientationEleve.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/KelRelationEleveService.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "link/AideTestsTables.h"
#include "tables/KelEleve.h"
#include "tables/KelGroupe.h"
#include "tables/KelRelationProfMetaMatiere.h"
#include "tables/KelSousMatiere.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Takes the table's place number and counts its records as they stand at the call, so a test must
// keep the figure from before a change to compare with it afterwards.
uint32_t Nombre(uint32_t ligne) { return NombreEnregistrements(TableDeLigne(ligne)); }

// Each test gets a fresh fixture and a newly built base, so the deletions and moves of one test
// cannot reach the next. Most checks work through table cursors: a helper that moves one changes
// what Courant() returns to its caller.
class DemoNotesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConstruireBaseDemo(OptionsBaseDemo{});
        // Read only after the build, because the bounds of the school year are those of the base
        // just made. They serve as the period for the calls that ask for a whole year.
        debut_ = DebutAnneeScolaireBase();
        fin_ = FinAnneeScolaireBase();
    }
    // The class parts of a service: their classes.
    static std::set<uint32_t> ClassesDesParties(uint32_t service)
    {
        // Leaves the service table's cursor moved, so a caller must read what it needs from its
        // own current service first. The set keeps one entry per class even when several parts
        // share it. A callback returns false to go on and true to stop.
        std::set<uint32_t> classes;
        TableService::AllerA(service);
        ParcourirSousServices([&classes] {
            classes.insert(TableService::Courant().Classe);
            return false;
        });
        return classes;
    }
    // The language group services (a group, no class, a subject).
    static std::vector<uint32_t> ServicesDeGroupe()
    {
        // Keeps only services not marked deleted, of the subject kind, that belong to a group. The
        // class parts hanging under them are reached through ClassesDesParties.
        return demo::Numeros<TableService>([](const EnregistrementService &s) {
            return s.MarqueSuppression == 0 && s.ServiceMatiere == ServiceDeMatiere && EstServiceDeGroupe(s);
        });
    }

    aide_tables::JournalEnregistre journal_; // keeps the test's output quiet
    TDateTime debut_ = 0, fin_ = 0;
};

TEST_F(DemoNotesTest, ServicesAssessmentsMarksAndOrientationsLookReal)
{
    EXPECT_GT(Nombre(FichierService), 150u);
    EXPECT_FALSE(ServicesDeGroupe().empty()) << "the language groups are taught";
    EXPECT_EQ(Nombre(FichierSousMatiere), 2u);
    // The written and oral parts average by sub-subject.
    uint32_t parSousMatiere = 0;
    TableRelationPeriodeService::Parcourir([&parSousMatiere] {
        // The comparison adds 0 or 1, so this counts the relations with the flag set, whatever
        // nonzero value it holds.
        parSousMatiere += TableRelationPeriodeService::Courant().MoyenneParSousMatiere != 0;
        return false;
    });
    EXPECT_GT(parSousMatiere, 0u);
    // The kinds of assessments.
    std::map<std::string, uint32_t> genres;
    // The += creates its key even when it adds 0. A kind that never occurs is therefore still in
    // the map with a count of 0, and the loop below fails on it by name.
    TableDevoir::Parcourir([&genres] {
        const EnregistrementDevoir &d = TableDevoir::Courant();
        // Coefficients are in 256ths: 0x0200 is 512, and 512 / 256 = 2.
        genres["coefficient 2"] += d.Coefficient == 0x0200;
        // Plain optional work is counted apart from the bonus variant, so that one kind cannot
        // hide the absence of the other.
        genres["optional"] += d.Facultatif != 0 && d.VarianteFacultatif == 0;
        genres["optional with bonus"] += d.VarianteFacultatif != 0;
        genres["out of 10 brought to 20"] += d.Bareme == NoteDix && d.RamenerSur20 != 0;
        genres["locked"] += d.Verrouille != 0;
        genres["with an average"] += EstNoteValide(d.Moyenne);
        return false;
    });
    for (const auto &[genre, nombre] : genres)
        EXPECT_GT(nombre, 0u) << genre;
    // Marks with every special code.
    std::map<ValeurNote, uint32_t> codes;
    uint32_t valides = 0;
    TableNoteDEleve::Parcourir([&] {
        const ValeurNote v = TableNoteDEleve::Courant().Valeur;
        if (EstNoteValide(v))
            ++valides;
        else
            ++codes[v];
        return false;
    });
    // Indexing adds a missing code with a count of 0, so after this loop the map holds at least
    // these five codes.
    for (ValeurNote code : {NoteAbsent, NoteDispense, NoteNonNotee, NoteInapte, NoteNonRendue})
        EXPECT_GT(codes[code], 0u) << "code " << code;
    // The bound grows with the number of distinct codes: with just these five, at least 51 valid
    // marks are needed.
    EXPECT_GT(valides, 10u * codes.size());
    EXPECT_GT(Nombre(FichierRelationEleveService), 0u) << "bonuses";
    EXPECT_GT(Nombre(FichierRelationProfMetaMatiere), 0u) << "the teachers' sums";
    EXPECT_GT(Nombre(FichierOrientationEleve), 0u) << "the last-year pupils' wishes";
    // Each orientation entry is a last-year pupil's.
    TableOrientationEleve::Parcourir([this] {
        // The pupil's class over the whole year is made current first, since NomClasse reads the
        // current class. Its first character gives the level, as in "3A".
        const uint32_t classe = ClasseDeLEleveNumero(TableOrientationEleve::Courant().Eleve, debut_, fin_);
        EXPECT_TRUE(TableClasse::AllerA(classe));
        EXPECT_EQ(NomClasse()[0], '3');
        return false;
    });
}

TEST_F(DemoNotesTest, MarksHoldAPupilInItsClassUntilTheyAreGone)
{
    // A pupil of a language group, moved in February to a class of its
    // level that the group does not reach.
    const std::vector<uint32_t> groupes = ServicesDeGroupe();
    ASSERT_FALSE(groupes.empty());
    const uint32_t service = groupes.front();
    ASSERT_TRUE(TableService::AllerA(service));
    // Read before ClassesDesParties, which moves the cursor on to the class parts.
    const uint32_t groupe = TableService::Courant().Groupe;
    const std::set<uint32_t> parties = ClassesDesParties(service);
    const std::vector<uint32_t> eleves = ElevesDuGroupe(groupe, debut_, fin_);
    ASSERT_FALSE(eleves.empty());
    const uint32_t eleve = eleves.front();
    const uint32_t ancienne = ClasseDeLEleveNumero(eleve, debut_, fin_);
    ASSERT_TRUE(TableClasse::AllerA(ancienne));
    const char niveau = NomClasse()[0];
    uint32_t nouvelle = 0;
    // Stops at the first class whose name starts with the same digit and that has no part in the
    // service. Staying in the level makes the marks the reason for the refusal tested below.
    ParcourirClassesNonArchivees([&] {
        if (NomClasse()[0] == niveau && !parties.contains(TableClasse::Numero()))
            nouvelle = TableClasse::Numero();
        return nouvelle != 0;
    });
    ASSERT_NE(nouvelle, 0u);
    const TDateTime fevrier = EncoderDate(2026, 2, 2);

    // Without a mark in the period, the refusal below would have nothing to rest on.
    ASSERT_GT(CompterNotesDeLEleveEntreDates(eleve, fevrier, fin_), 0u);
    EXPECT_FALSE(AffecterEleveALaClasse(eleve, nouvelle, fevrier, fin_)) << "its marks hold it";
    // The refused move must leave the pupil where it was: 12 February still gives the old class.
    EXPECT_EQ(ClasseDeLEleveNumeroAUneDate(eleve, fevrier + 10), ancienne);

    // Its marks from February on deleted, the move is made and the group's
    // services reach the new class.
    ASSERT_TRUE(AllerAEnregistrement(TableDeLigne(FichierEleve), eleve).Reussi);
    ParcourirNotesDeLEleveEntreDates(
        [] {
            // Deletes the mark the walk stands on, and the false returned next carries it on to
            // the following one.
            SupprimerNoteDEleve(false);
            return false;
        },
        fevrier, fin_);
    EXPECT_EQ(CompterNotesDeLEleveEntreDates(eleve, fevrier, fin_), 0u);
    ASSERT_TRUE(AffecterEleveALaClasse(eleve, nouvelle, fevrier, fin_));
    EXPECT_EQ(ClasseDeLEleveNumeroAUneDate(eleve, fevrier + 10), nouvelle);
    // The move is dated: 23 January still gives the old class, while 12 February gives the new
    // one.
    EXPECT_EQ(ClasseDeLEleveNumeroAUneDate(eleve, fevrier - 10), ancienne);
    EXPECT_TRUE(ClassesDesParties(service).contains(nouvelle)) << "a class part for the new class";
}

TEST_F(DemoNotesTest, TheLastPupilOfAClassLeavingAGroupTakesItsClassPart)
{
    const uint32_t service = ServicesDeGroupe().front();
    ASSERT_TRUE(TableService::AllerA(service));
    const uint32_t groupe = TableService::Courant().Groupe;
    const std::set<uint32_t> avant = ClassesDesParties(service);
    ASSERT_GE(avant.size(), 1u);
    // The set is ordered, so this is the class with the lowest number.
    const uint32_t classe = *avant.begin();
    const uint32_t marques = Nombre(FichierNoteDEleve);
    // The list of pupils is taken once, before the first removal, so shrinking the group does not
    // disturb the loop. Only pupils of the chosen class leave; the others keep their own class
    // parts alive.
    for (uint32_t eleve : ElevesDuGroupe(groupe, debut_, fin_))
        if (ClasseDeLEleveNumero(eleve, debut_, fin_) == classe)
            RetirerEleveDuGroupe(eleve, groupe, debut_, fin_);
    const std::set<uint32_t> apres = ClassesDesParties(service);
    EXPECT_FALSE(apres.contains(classe));
    // Exactly one part may go: a larger drop would mean that another class lost its part too.
    EXPECT_EQ(apres.size(), avant.size() - 1);
    EXPECT_LT(Nombre(FichierNoteDEleve), marques) << "their marks in the group went with them";
}

TEST_F(DemoNotesTest, ALevelChangeAndAFamilyChangeMoveTheTeachersSums)
{
    // The first class goes up a level: its teachers' sums follow.
    std::vector<uint32_t> classes;
    ParcourirClassesNonArchivees([&classes] {
        classes.push_back(TableClasse::Numero());
        return false;
    });
    ASSERT_TRUE(TableClasse::AllerA(classes.front()));
    const uint32_t ancien = TableClasse::Courant().Niveau;
    uint32_t nouveau = 0;
    // Takes the first level in the table that differs from the class's own, whichever it is.
    TableNiveau::Parcourir([&] {
        if (TableNiveau::Numero() != ancien)
            nouveau = TableNiveau::Numero();
        return nouveau != 0;
    });
    ASSERT_NE(nouveau, 0u);
    uint32_t service = 0;
    ParcourirServicesDeLaClasseNumero(
        classes.front(),
        [&service] {
            if (TableService::Courant().ServiceMatiere == ServiceDeMatiere)
                service = TableService::Numero();
            return service != 0;
        },
        false);
    ASSERT_TRUE(TableService::AllerA(service));
    // Teacher and family are read before the change, because together with the new level they form
    // the key looked up afterwards.
    const uint32_t professeur = TableService::Courant().Professeur;
    const uint32_t famille = NumeroMetaMatiereService();
    ASSERT_NE(famille, 0u);
    // ModifierNiveauClasse takes only the new level and works on the current class, so the class
    // is made current again.
    ASSERT_TRUE(TableClasse::AllerA(classes.front()));
    ASSERT_TRUE(ModifierNiveauClasse(nouveau));
    EXPECT_TRUE(ChercherRelationProfMetaMatiereParCle(professeur, famille, nouveau));

    // Its subject changes family: the teachers' relations move with it.
    ASSERT_TRUE(TableService::AllerA(service));
    const uint32_t matiere = NumeroMatiereService();
    uint32_t autre = 0;
    TableMetaMatiere::Parcourir([&] {
        if (TableMetaMatiere::Numero() != famille)
            autre = TableMetaMatiere::Numero();
        return autre != 0;
    });
    ASSERT_TRUE(TableMatiere::AllerA(matiere));
    ASSERT_TRUE(AffecterMetaMatiereMatiere(autre));
    // Both changes show in this key: the new family, together with the level given to the class
    // above.
    EXPECT_TRUE(ChercherRelationProfMetaMatiereParCle(professeur, autre, nouveau));
    ASSERT_TRUE(TableService::AllerA(service));
    // Nothing wrote to the service itself: its family is found through its subject, so it follows
    // the subject's change.
    EXPECT_EQ(NumeroMetaMatiereService(), autre);
}

TEST_F(DemoNotesTest, DeletingAServiceTakesItsAssessmentsMarksAndRelations)
{
    const uint32_t service = ServicesDeGroupe().front();
    ASSERT_TRUE(TableService::AllerA(service));
    // The numbers are gathered before the deletion, as they could not be walked from the service
    // afterwards.
    std::set<uint32_t> devoirs;
    ParcourirDevoirsService(
        [&devoirs] {
            devoirs.insert(TableDevoir::Numero());
            return false;
        },
        FiltreDevoirs{});
    // With no assessment, the checks on the counts and on the marks would pass without proving
    // anything.
    ASSERT_FALSE(devoirs.empty());
    const uint32_t nombreDevoirs = Nombre(FichierDevoir);
    ASSERT_TRUE(SupprimerServiceNumero(service));
    EXPECT_EQ(Nombre(FichierDevoir), nombreDevoirs - devoirs.size());
    TableNoteDEleve::Parcourir([&devoirs] {
        EXPECT_FALSE(devoirs.contains(TableNoteDEleve::Courant().Devoir)) << "a mark of a deleted assessment";
        return false;
    });
    TableRelationPeriodeService::Parcourir([service] {
        EXPECT_NE(TableRelationPeriodeService::Courant().Service, service);
        return false;
    });
    // Walks the whole table, since a leftover class part would still name the deleted service as
    // its main one.
    TableService::Parcourir([service] {
        EXPECT_NE(NumeroServicePrincipal(), service) << "a class part left behind";
        return false;
    });
}

} // namespace
