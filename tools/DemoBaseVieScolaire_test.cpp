// Pupil life in the demo school: the timetable, the absences of every
// shape, the exemption, punishments, sanctions and SMS.
#include "tools/DemoBase.h"

#include "base/KelAbsence.h"
#include "base/KelClasse.h"
#include "base/KelMatiere.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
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
#include <vector>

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

// A class's week: its 28 lessons. A group's: an hour-long lesson for each
// weekly hour of each of its services, on days of their own; none for a
// group without service.
TEST_F(DemoVieScolaireTest, EachClassHasItsWeekAndEachGroupServiceItsHours)
{
    std::map<uint32_t, uint32_t> heuresGroupe, coursGroupe, coursClasse;
    TableService::Parcourir([&] {
        const EnregistrementService &s = TableService::Courant();
        if (s.ServiceMatiere == ServiceDeMatiere && s.Classe == 0 && s.Groupe != 0)
            heuresGroupe[s.Groupe] += s.VolumeHoraire;
        return false;
    });
    ASSERT_FALSE(heuresGroupe.empty());
    uint32_t autreSemaine = 0, midi = 0, sansProfesseur = 0;
    std::map<uint32_t, std::set<uint32_t>> joursGroupe;
    TableCours::Parcourir([&] {
        const EnregistrementCours &c = TableCours::Courant();
        autreSemaine += SemaineDans(c.Domaine, 2) ? 0 : 1;
        midi += c.Place % 20 < 10 && (c.Place + c.Duree - 1) % 20 >= 10 ? 1 : 0;
        sansProfesseur += c.Professeur == 0 || c.Matiere == 0 ? 1 : 0;
        if (c.Groupe != 0) {
            ++coursGroupe[c.Groupe];
            EXPECT_EQ(c.Duree, 2u);
            EXPECT_TRUE(joursGroupe[c.Groupe].insert(c.Place / 20).second) << "group " << c.Groupe << ": one a day";
        } else {
            ++coursClasse[c.Classe];
        }
        return false;
    });
    uint32_t classes = 0;
    TableClasse::Parcourir([&] {
        if (!LireChaineCourte(TableClasse::Courant().Nom, 30).empty()) {
            ++classes;
            EXPECT_EQ(coursClasse[TableClasse::Numero()], 28u) << NomClasse();
        }
        return false;
    });
    EXPECT_EQ(coursGroupe, heuresGroupe);
    EXPECT_EQ(autreSemaine, classes) << "one lab every other week in each class";
    EXPECT_EQ(midi, classes) << "one lesson across noon in each class";
    EXPECT_EQ(sansProfesseur, 0u);
}

// One account of who teaches what: each lesson of a subject a class has a
// service of, or of a group, is the service's subject taught by the
// service's teacher, as the grades and the report cards show him.
TEST_F(DemoVieScolaireTest, TheTimetableTeachersAreTheServicesTeachers)
{
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> enseignants; // (class, group, subject) -> teacher
    TableService::Parcourir([&] {
        const EnregistrementService &s = TableService::Courant();
        if (s.ServiceMatiere == ServiceDeMatiere)
            enseignants[{s.Classe, s.Groupe, s.Matiere}] = s.Professeur;
        return false;
    });
    std::set<std::string> francais6A;
    TableCours::Parcourir([&] {
        const EnregistrementCours &c = TableCours::Courant();
        const auto service = enseignants.find({c.Classe, c.Groupe, c.Matiere});
        if (service == enseignants.end()) {
            EXPECT_EQ(c.Groupe, 0u) << "a lesson of group " << c.Groupe << " in a subject it has no service of";
            return false;
        }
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

// No pupil has two lessons at once: the lessons of his class and those of
// each of his groups over the year take places of their own in the weeks
// they share (the timetable page would show only the last one).
TEST_F(DemoVieScolaireTest, NoPupilHasTwoLessonsAtOnce)
{
    struct Lecon {
        uint32_t Numero, Classe, Place, Fin;
        EnsembleSemaines Semaines;
    };
    std::map<uint32_t, std::vector<Lecon>> deClasse, deGroupe;
    TableCours::Parcourir([&] {
        const EnregistrementCours &c = TableCours::Courant();
        (c.Groupe != 0 ? deGroupe[c.Groupe] : deClasse[c.Classe])
            .push_back({TableCours::Numero(), c.Classe, c.Place, c.Place + c.Duree, c.Domaine});
        return false;
    });
    const TDateTime debut = DebutAnneeScolaireBase(), fin = FinAnneeScolaireBase();
    uint32_t eleves = 0, enGroupe = 0;
    for (uint32_t eleve : TableEleve::Numeros()) {
        std::vector<Lecon> lecons;
        for (uint32_t classe : ClassesDeLEleve(eleve, debut, fin))
            lecons.insert(lecons.end(), deClasse[classe].begin(), deClasse[classe].end());
        const size_t deSesClasses = lecons.size();
        for (uint32_t groupe : GroupesDeLEleve(eleve, debut, fin))
            lecons.insert(lecons.end(), deGroupe[groupe].begin(), deGroupe[groupe].end());
        enGroupe += lecons.size() > deSesClasses ? 1 : 0;
        for (size_t i = 0; i < lecons.size(); ++i)
            for (size_t j = i + 1; j < lecons.size(); ++j) {
                const Lecon &a = lecons[i], &b = lecons[j];
                // Two classes' lessons: he is in one class at a time.
                if (a.Classe != 0 && b.Classe != 0 && a.Classe != b.Classe)
                    continue;
                bool semaineCommune = false;
                for (int semaine = 1; semaine <= 52; ++semaine)
                    semaineCommune =
                        semaineCommune || (SemaineDans(a.Semaines, semaine) && SemaineDans(b.Semaines, semaine));
                EXPECT_FALSE(semaineCommune && a.Place < b.Fin && b.Place < a.Fin)
                    << "pupil " << eleve << ": lessons " << a.Numero << " and " << b.Numero;
            }
        ++eleves;
    }
    EXPECT_EQ(eleves, 120u);
    EXPECT_EQ(enGroupe, eleves) << "every pupil has his language group's lessons";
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
