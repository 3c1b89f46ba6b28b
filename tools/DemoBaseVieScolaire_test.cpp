// Pupil life in the demo school: the timetable, the absences of every
// shape, the exemption, punishments, sanctions and SMS.
#include "tools/DemoBase.h"

#include "base/KelAbsence.h"
#include "base/KelClasse.h"
#include "base/KelMatiere.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"
#include "foundation/Horloge.h"
#include "tables/KelCourrierEnvoye.h"
#include "tables/KelCours.h"
#include "tables/KelDispense.h"
#include "tables/KelEleve.h"
#include "tables/KelNaturePunition.h"
#include "tables/KelPlace.h"
#include "tables/KelPunition.h"
#include "tables/KelSMS.h"
#include "tables/KelSMSType.h"
#include "tables/KelSanction.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

uint32_t Nombre(uint32_t ligne) { return NombreEnregistrements(TableDeLigne(ligne)); }

class DemoVieScolaireTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        options_.Eleves = 120;
        ConstruireBaseDemo(options_);
    }
    // The pupil's absence starting on the day at the slot, current.
    static bool AbsenceDe(uint32_t eleve, TDateTime jour, uint32_t creneau = 0)
    {
        return TableAbsence::ChercherPar(TableAbsence::IndexEleveDebut, [&](EnregistrementAbsence &a) {
            a.Eleve = eleve;
            a.PlaceDebut = static_cast<uint32_t>(PlaceDeDate(jour)) + creneau;
        });
    }
    OptionsBaseDemo options_;
    // The figures that count up to now read the day the base was made.
    HorlogeManuelle horloge_{OptionsBaseDemo().Date};
    GardeHorloge garde_{&horloge_};
};

TEST_F(DemoVieScolaireTest, EachClassHasItsTimetableAndEachGroupItsLesson)
{
    uint32_t classes = 0;
    TableClasse::Parcourir([&] {
        classes += LireChaineCourte(TableClasse::Courant().Nom, 30).empty() ? 0 : 1;
        return false;
    });
    const uint32_t groupes = Nombre(FichierGroupe);
    EXPECT_EQ(Nombre(FichierCours), classes * 28 + groupes);
    uint32_t autreSemaine = 0, midi = 0, sansProfesseur = 0;
    TableCours::Parcourir([&] {
        const EnregistrementCours &c = TableCours::Courant();
        autreSemaine += SemaineDans(c.Domaine, 2) ? 0 : 1;
        midi += c.Place % 20 < 10 && (c.Place + c.Duree - 1) % 20 >= 10 ? 1 : 0;
        sansProfesseur += c.Professeur == 0 || c.Matiere == 0 ? 1 : 0;
        return false;
    });
    EXPECT_EQ(autreSemaine, classes) << "one lab every other week in each class";
    EXPECT_EQ(midi, classes) << "one lesson across noon in each class";
    EXPECT_EQ(sansProfesseur, 0u);
}

// One account of who teaches what: each lesson of a subject a class has a
// service of, or of a group that has one, is the service's subject taught
// by the service's teacher, as the grades and the report cards show him.
TEST_F(DemoVieScolaireTest, TheTimetableTeachersAreTheServicesTeachers)
{
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> enseignants; // (class, group, subject) -> teacher
    std::map<uint32_t, uint32_t> matieresDesGroupes;
    TableService::Parcourir([&] {
        const EnregistrementService &s = TableService::Courant();
        if (s.ServiceMatiere == ServiceDeMatiere) {
            enseignants[{s.Classe, s.Groupe, s.Matiere}] = s.Professeur;
            if (s.Groupe != 0)
                matieresDesGroupes[s.Groupe] = s.Matiere;
        }
        return false;
    });
    std::set<std::string> francais6A;
    TableCours::Parcourir([&] {
        const EnregistrementCours &c = TableCours::Courant();
        if (c.Groupe != 0 && matieresDesGroupes.count(c.Groupe) != 0)
            EXPECT_EQ(c.Matiere, matieresDesGroupes[c.Groupe]) << "group " << c.Groupe;
        const auto service = enseignants.find({c.Classe, c.Groupe, c.Matiere});
        if (service == enseignants.end())
            return false;
        EXPECT_EQ(c.Professeur, service->second) << "class " << c.Classe << ", group " << c.Groupe << ", subject "
                                                 << c.Matiere;
        if (TableClasse::AllerA(c.Classe) && LireChaineCourte(TableClasse::Courant().Nom, 30) == "6A" &&
            TableMatiere::AllerA(c.Matiere) && LireChaineCourte(TableMatiere::Courant().Code, 16) == "FRANC" &&
            TableProfesseur::AllerA(c.Professeur))
            francais6A.insert(LireChaineCourte(TableProfesseur::Courant().Nom, 30));
        return false;
    });
    // The story's class: its French teacher is the one of the grade sheet.
    EXPECT_EQ(francais6A, std::set<std::string>{"Lef\xE8vre"});
}

TEST_F(DemoVieScolaireTest, AbsencesOfEveryShape)
{
    const int annee = AnneeDeDate(ParametresCourants().PremiereDate);
    // A settled morning with its reason and the letter sent the next day.
    ASSERT_TRUE(AbsenceDe(1, EncoderDate(annee, 10, 6)));
    EXPECT_EQ(TableAbsence::Courant().Reglee, 1);
    EXPECT_NE(TableAbsence::Courant().Motif, 0u);
    EXPECT_NE(TableAbsence::Courant().LettreType, 0u);
    EXPECT_EQ(TableAbsence::Courant().DemiJourneesBulletin, 100u);
    ASSERT_TRUE(TableEleve::AllerA(1));
    EXPECT_EQ(NombreCourriersEnvoyesDeLEleve(), 1u);
    // Friday afternoon, Saturday morning, Monday morning.
    ASSERT_TRUE(AbsenceDe(2, EncoderDate(annee, 10, 3), ParametresCourants().Grille.PlaceDemiJournee));
    EXPECT_EQ(NombreDemiJourneesAbsenceTotal(), 3u);
    EXPECT_EQ(TableAbsence::Courant().DemiJourneesBulletin, 300u);
    // Still open, with the SMS of an unknown reason.
    ASSERT_TRUE(AbsenceDe(3, EncoderDate(annee, 10, 13)));
    EXPECT_EQ(TableAbsence::Courant().PlaceFin, PlaceFinOuverte);
    EXPECT_EQ(TableAbsence::Courant().Motif, 0u);
    EXPECT_EQ(NombreDemiJourneesAbsenceTotal(), 5u) << "Monday to Wednesday morning";
    ASSERT_TRUE(TableSMS::AllerA(1));
    EXPECT_EQ(TableSMS::Courant().GenreDestinataire, DestinataireSMSEleve);
    EXPECT_EQ(TableSMS::Courant().Destinataire, 3u);
    EXPECT_EQ(TableSMS::Courant().SMSType, 1u);
    // Over the holiday: Thursday, Friday, then Monday to Wednesday morning.
    ASSERT_TRUE(AbsenceDe(4, EncoderDate(annee, 10, 16)));
    EXPECT_EQ(NombreDemiJourneesAbsenceTotal(), 9u);
    EXPECT_GE(Nombre(FichierAbsence), 4u + 5) << "and one pupil in eight absent on a school day";

    // The SMS templates of an unknown reason, named in the parameters.
    EXPECT_EQ(Nombre(FichierSMSType), 2u);
    EXPECT_EQ(ParametresCourants().ModelesMotifInconnu[2], 1u);
    EXPECT_EQ(ParametresCourants().ModelesMotifInconnu[3], 2u);
    EXPECT_EQ(Nombre(FichierTelephoneEleve), 120u + 40u);
    EXPECT_EQ(Nombre(FichierSequenceAbsence), 8u);
}

TEST_F(DemoVieScolaireTest, AnExemptionPunishmentsAndSanctions)
{
    ASSERT_TRUE(TableEleve::AllerA(6));
    EXPECT_EQ(NombreDispensesDeLEleve(), 1u);

    // A detention supervised by an agent, and an exclusion from a lesson
    // at the place of that lesson.
    ASSERT_EQ(Nombre(FichierPunition), 2u);
    ASSERT_TRUE(TablePunition::AllerA(1));
    EXPECT_EQ(PunitionGenreNature(), PunitionRetenue);
    EXPECT_NE(TablePunition::Courant().Surveillant, 0u);
    EXPECT_EQ(PunitionCommentaireSurUneLigne(), "Retenue effectu\xE9" "e. Travail rendu.");
    ASSERT_TRUE(TablePunition::AllerA(2));
    EXPECT_EQ(PunitionGenreNature(), PunitionExclusionCours);
    const EnregistrementPunition exclusion = TablePunition::Courant();
    EXPECT_EQ(DateDePlace(static_cast<uint32_t>(exclusion.PlaceExclusion)), exclusion.DateDemande);
    ASSERT_TRUE(TableEleve::AllerA(5));
    EXPECT_EQ(NombreExclusionsCoursDeLEleveEntreDates(exclusion.DateDemande, exclusion.DateDemande), 1);

    EXPECT_EQ(Nombre(FichierNatureSanction), 4u);
    EXPECT_EQ(Nombre(FichierDureeSanction), 6u);
    EXPECT_EQ(NombreSanctionsDeLEleve(), 1);
    EXPECT_EQ(Nombre(FichierSanction), 2u);
}

} // namespace
