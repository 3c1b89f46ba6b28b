/*
 * Checks how teaching services are read from disk, created, changed, attached, walked and deleted,
 * and how the changes ripple to class parts, assessments and period relations. Apart from the
 * first test, which reads raw blocks, the tests share a fixture that builds a small school in a
 * replica. With no link in place a command runs its cascade locally; with the fake link it is only
 * sent, and records change when the fake server pushes orders. Many calls act on the current
 * record of a table, so the tests position it first. Hooks, the period filter and the changed set
 * are globals that outlive a call.
 */
#include "base/KelService.h"

#include "base/AideTestsServices.h"
#include "base/KelAppreciationAnnuelle.h"
#include "base/KelDevoir.h"
#include "base/KelNoteDEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/KelRelationPeriodeService.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"
#include "testing/GardeCrochets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace aide_ecole;
using namespace aide_replique;
using namespace aide_services;
using namespace aide_tables;

namespace {

// Services (".SER", 64 bytes): identifier 0, subject service 4, deletion
// mark 5, byte 6, indicator 7, byte 8, bytes 9-15, sub-service appreciation
// flag 16, optional 17, byte 18, unused 19, parent 20, attachment 24, and
// the identifiers of the super-subject 28, the subject or sub-subject 32,
// the teacher 36, the class 40, the group 44, the subject-MEF relation 48;
// two order values 52 and 56, weekly hours 60.
struct DisqueService {
    // The field order matters: the tests fill this struct by position, as identifier, kind,
    // parent, attachment, super-subject, subject, teacher, class, group, MEF relation, the two
    // orders, hours. Inserting a field in the middle would silently shift the later values.
    uint32_t Identifiant = 0;
    uint8_t ServiceMatiere = 1;
    uint32_t Pere = 0, Rattachement = 0, SurMatiere = 0, Matiere = 0, Professeur = 0, Classe = 0, Groupe = 0;
    uint32_t Mef = 0, Ordre1 = 0, Ordre2 = 0, Heures = 0;

    // References are written as identifiers, the form they have on disk and in orders. A caller
    // holding a record number must convert it with IdentifiantDeReference before filling the
    // struct.
    std::string Octets() const
    {
        EcrivainOctets e(64);
        e.U32A(0, Identifiant);
        e.U8A(4, ServiceMatiere);
        e.U8A(5, 0);
        // The bytes that the struct does not expose get distinct fillers, so that two fields
        // swapped in the descriptor would show up as a wrong value when read back.
        e.U8A(6, 0x16);
        e.U8A(7, 0x17);
        e.U8A(8, 0x18);
        // Gives 0x29 for byte 9 up to 0x2F for byte 15; the seventh element of Octets3A9 is byte
        // 15, hence the 0x2F expected below.
        for (uint8_t i = 9; i < 16; ++i)
            e.U8A(i, static_cast<uint8_t>(0x20 + i));
        e.U8A(16, 0x31);
        e.U8A(17, 0x32);
        e.U8A(18, 0x33);
        e.U32A(20, Pere);
        e.U32A(24, Rattachement);
        e.U32A(28, SurMatiere);
        e.U32A(32, Matiere);
        e.U32A(36, Professeur);
        e.U32A(40, Classe);
        e.U32A(44, Groupe);
        e.U32A(48, Mef);
        e.U32A(52, Ordre1);
        e.U32A(56, Ordre2);
        e.U32A(60, Heures);
        return e.Prendre();
    }
};

TEST(ServiceOctetsTest, TheBlockReadsAndWritesBackWithItsReferences)
{
    RepliqueDeTest base;
    // The tables that services refer to are loaded before the services, because reading a service
    // turns each identifier into the record number of its target, which must already be there.
    VerifierBlocRelu(FichierProfesseur, BlocDeTable(FichierProfesseur, {Cible(FichierProfesseur, 9)}), [] {});
    VerifierBlocRelu(FichierClasse, BlocDeTable(FichierClasse, {Cible(FichierClasse, 10), Cible(FichierClasse, 11)}),
                     [] {});
    VerifierBlocRelu(FichierGroupe, BlocDeTable(FichierGroupe, {Cible(FichierGroupe, 12)}), [] {});
    VerifierBlocRelu(FichierSurMatiere, BlocDeTable(FichierSurMatiere, {Cible(FichierSurMatiere, 13)}), [] {});
    // Subject 140 is placed before subject 14 on purpose: identifier 14 is then record 2 among the
    // subjects but record 1 among the sub-subjects. The same number on disk thus gives different
    // results according to the table it is resolved in.
    VerifierBlocRelu(FichierMatiere, BlocDeTable(FichierMatiere, {Cible(FichierMatiere, 140), Cible(FichierMatiere, 14)}),
                     [] {});
    VerifierBlocRelu(FichierSousMatiere, BlocDeTable(FichierSousMatiere, {Cible(FichierSousMatiere, 14)}), [] {});
    VerifierBlocRelu(FichierRelationMatiereMEF, BlocDeTable(FichierRelationMatiereMEF, {Cible(FichierRelationMatiereMEF, 21)}),
                     [] {});
    // By position: identifier 500, subject service, parent 500 (itself), no attachment,
    // super-subject 13, subject 14, teacher 9, class 10, no group, MEF relation 21, two orders and
    // 4 weekly hours. The orders have four different bytes each, so a wrong byte order would be
    // seen.
    DisqueService classe{500, 1, 500, 0, 13, 14, 9, 10, 0, 21, 0x01020304, 0x05060708, 4};
    // A sub-service of the same number: its reference is a sub-subject.
    DisqueService sous{501, 0, 500, 0, 0, 14, 9, 11, 12, 0, 1, 2, 0};
    VerifierBlocRelu(FichierService, BlocDeTable(FichierService, {classe.Octets(), sous.Octets()}), [] {
        ASSERT_TRUE(TableService::ChercherParIdentifiant(500));
        EnregistrementService s = TableService::Courant();
        // The first service of the block lies one record length, 64 bytes, into the file and not
        // at offset 0.
        EXPECT_EQ(s.PositionDansFichier, 64u);
        EXPECT_EQ(s.ServiceMatiere, ServiceDeMatiere);
        EXPECT_EQ(s.Octet1, 0x16);
        EXPECT_EQ(s.Indicateur, 0x17);
        EXPECT_EQ(s.Octet2, 0x18);
        EXPECT_EQ(s.Octets3A9[6], 0x2F);
        EXPECT_EQ(s.AppreciationSousServices, 0x31);
        EXPECT_EQ(s.Facultatif, 0x32);
        EXPECT_EQ(s.Octet10, 0x33);
        EXPECT_EQ(s.Pere, 500u) << "an identifier, kept as it is";
        EXPECT_EQ(s.SurMatiere, 1u);
        EXPECT_EQ(s.Matiere, 2u) << "the subject of identifier 14";
        EXPECT_EQ(s.Professeur, 1u);
        EXPECT_EQ(s.Classe, 1u);
        EXPECT_EQ(s.Groupe, 0u);
        EXPECT_EQ(s.RelationMatiereMEF, 1u);
        EXPECT_EQ(s.Ordre1, 0x01020304u);
        EXPECT_EQ(s.Ordre2, 0x05060708u);
        EXPECT_EQ(s.VolumeHoraire, 4u);
        EXPECT_EQ(s.Visible, 1) << "every service read is visible";
        ASSERT_TRUE(TableService::ChercherParIdentifiant(501));
        // Courant is copied into s, so the copy has to be taken again after the move to service
        // 501.
        s = TableService::Courant();
        EXPECT_EQ(s.Matiere, 1u) << "the sub-subject of identifier 14";
        EXPECT_EQ(s.Classe, 2u);
        EXPECT_EQ(s.Groupe, 1u);
    });
}

class ServicesTest : public ::testing::Test {
protected:
    // Recording fakes where a test needs them, the real hooks put back at the end.
    GardeCrochets<CrochetsServicesBase> gardeCrochets_{CrochetsServices};

    // Runs a walker and returns the record numbers in the order visited, so that expectations can
    // check order as well as content. The callback returns false to let the walk go on; true would
    // stop it at that service.
    static std::vector<uint32_t> Visites(const std::function<bool(const RappelParcours &)> &parcourir)
    {
        std::vector<uint32_t> numeros;
        parcourir([&numeros] {
            numeros.push_back(TableService::Numero());
            return false;
        });
        return numeros;
    }
    // Returns a copy of a service without disturbing the current one: the guard puts the position
    // back once the copy is made. Tests can therefore call it between a positioning and the
    // command that depends on it. The number must exist, otherwise the expectation fails.
    static EnregistrementService Lire(uint32_t numero)
    {
        TableService::GardePosition garde;
        EXPECT_TRUE(TableService::AllerA(numero));
        return TableService::Courant();
    }
    // Only the service is filled in the search key, so its relations for all periods are counted
    // together, the one for the year included.
    static uint32_t RelationsDe(uint32_t service)
    {
        return static_cast<uint32_t>(TableRelationPeriodeService::NumerosCle(
                                         TableRelationPeriodeService::IndexServicePeriode, 1,
                                         [service](EnregistrementRelationPeriodeService &r) { r.Service = service; })
                                         .size());
    }

    // Members are built in declaration order and destroyed in reverse. The school needs the
    // replica, so it comes after it; the hook guard, declared before these three, is destroyed
    // after them and puts the hooks back last.
    InscriptionServices inscription_;
    RepliqueDeTest base_;
    EcoleDeTest ecole_{base_};
};

TEST_F(ServicesTest, ALocalCreationGivesTheServiceItsParentClassPartsAndPeriodRelations)
{
    // The arguments are subject, teacher, class and group. A class with group 0 makes a class
    // service; class 0 with a group, as for English below, makes a group service.
    const uint32_t francais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
    ASSERT_NE(francais, 0u);
    EnregistrementService s = Lire(francais);
    EXPECT_EQ(s.Pere, s.Identifiant) << "a class service is its own principal";
    EXPECT_EQ(RelationsDe(francais), 10u) << "the year and each of the nine periods";
    EXPECT_GT(base_.Marques, 0);

    // A group service gets a class part for each class that has pupils of the group.
    const uint32_t anglais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
    ASSERT_NE(anglais, 0u);
    s = Lire(anglais);
    EXPECT_EQ(s.Pere, s.Identifiant);
    // The walker starts from the current service, so the group service is made current explicitly
    // rather than counting on where the creation left the table.
    ASSERT_TRUE(TableService::AllerA(anglais));
    const std::vector<uint32_t> parties = Visites(ParcourirSousServices);
    ASSERT_EQ(parties.size(), 2u) << "the class parts, and never the group service itself";
    for (uint32_t partie : parties) {
        const EnregistrementService p = Lire(partie);
        EXPECT_EQ(p.Pere, s.Identifiant) << "a class part keeps its group service's identifier";
        EXPECT_TRUE(p.Classe == ecole_.Sixieme || p.Classe == ecole_.Cinquieme);
        EXPECT_EQ(p.Groupe, ecole_.Groupe);
        EXPECT_EQ(RelationsDe(partie), 0u) << "a class part uses its group service's relations";
    }
    EXPECT_EQ(RelationsDe(anglais), 10u);
    ASSERT_TRUE(TableService::AllerA(francais));
    EXPECT_TRUE(Visites(ParcourirSousServices).empty()) << "a class service has no class parts";

    // A sub-service: no weekly hours, no relation for the year, and its
    // parent averages by sub-subject from its first sub-service on.
    const uint32_t ecrit = InsererCible(FichierSousMatiere, 70);
    // Built like a subject service, then turned into a sub-service. The kind must change because
    // it decides whether the subject field points into the subjects or the sub-subjects, and the
    // parent is given as an identifier, not as the record number held in francais. The 3 hours are
    // there to show that the creation drops them.
    EnregistrementService sous = EcoleDeTest::Service(ecrit, ecole_.Martin, ecole_.Sixieme, 0);
    sous.ServiceMatiere = ServiceDeSousMatiere;
    sous.Pere = Lire(francais).Identifiant;
    sous.VolumeHoraire = 3;
    const uint32_t sousService = EcoleDeTest::CreerServiceLocal(sous);
    ASSERT_NE(sousService, 0u);
    EXPECT_EQ(Lire(sousService).VolumeHoraire, 0u);
    EXPECT_EQ(RelationsDe(sousService), 9u);
    // The table also holds the relations of the group service and of the new sub-service, so those
    // of the parent are picked out by number. The relation for the year has to carry the flag too,
    // not just the nine periods.
    TableRelationPeriodeService::Parcourir([francais] {
        const EnregistrementRelationPeriodeService &r = TableRelationPeriodeService::Courant();
        if (r.Service == francais) {
            EXPECT_EQ(r.MoyenneParSousMatiere, 1) << "period " << r.Periode;
        }
        return false;
    });
    // With the filter flag false, the bounds do not restrict the walk; the current filter is
    // passed merely because the argument is required.
    ASSERT_TRUE(TableService::AllerA(francais));
    EXPECT_EQ(Visites([](const RappelParcours &r) { return ParcourirSousServicesFiltre(r, false, FiltrePeriode); }),
              std::vector<uint32_t>{sousService});
}

TEST_F(ServicesTest, CommandsSentToTheMainServer)
{
    // Both services are made before the fake link is installed, so their cascades run locally.
    // Once the link is there, the same kind of call becomes a command and leaves the local tables
    // to the server's orders.
    const uint32_t francais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
    const uint32_t anglais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
    const uint32_t idFrancais = Lire(francais).Identifiant;
    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    // The local creations above have raised this counter; it is reset so that the check at the end
    // of the test sees only what the commands do.
    base_.Marques = 0;
    const uint32_t professeur = IdentifiantDeReference(FichierProfesseur, ecole_.Durand);
    EnregistrementService nouveau = EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, ecole_.Cinquieme, 0);
    // Plays the main server for a creation: it pushes the order that inserts the record, then
    // replies. The order goes first so that service 900 is already in the table when CreerService
    // makes the new service current from the reply.
    liaison.Serveur = [&](CodeCommande) {
        DisqueService d{900, 1, 900, 0, 0, IdentifiantDeReference(FichierMatiere, ecole_.Anglais), professeur,
                        IdentifiantDeReference(FichierClasse, ecole_.Cinquieme)};
        EnvoyerOrdre(Ordre(GenreOrdreCreation, TableService::NumeroRegistre(), 64 * 50, d.Octets()));
        // A success byte, then the identifier in little-endian form: 84 03 00 00 is 0x0384, or
        // 900. The length is given because the string holds zero bytes, at which a plain literal
        // conversion would stop.
        Repondre(std::string("\x01\x84\x03\x00\x00", 5));
    };
    ASSERT_TRUE(CreerService(nouveau));
    EXPECT_EQ(TableService::Courant().Identifiant, 900u) << "the new service is current";
    ASSERT_EQ(liaison.Envoyees.size(), 1u);
    EXPECT_EQ(liaison.Envoyees[0].Code, CM_CREER_SERVICE);
    EXPECT_EQ(liaison.Envoyees[0].Parametre, 0u);
    ASSERT_EQ(liaison.Envoyees[0].Arguments.size(), 64u);
    // Offsets of the disk form: kind at 4, teacher at 36, class at 40. The command carries the
    // whole 64-byte record, not a selection of fields.
    LecteurOctets arguments(liaison.Envoyees[0].Arguments);
    EXPECT_EQ(arguments.U8A(4), 1);
    EXPECT_EQ(arguments.U32A(36), professeur) << "references travel as identifiers";
    EXPECT_EQ(arguments.U32A(40), IdentifiantDeReference(FichierClasse, ecole_.Cinquieme));

    liaison.Envoyees.clear();
    // From here the server answers success but pushes no order, so the commands below must leave
    // the local records as they were. That is what the last two expectations rely on.
    liaison.Serveur = [](CodeCommande) { Repondre("\x01"); };
    ASSERT_TRUE(TableService::AllerA(anglais));
    const std::vector<uint32_t> parties = Visites(ParcourirSousServices);
    ASSERT_FALSE(parties.empty());
    const uint32_t idPartie = Lire(parties[0]).Identifiant;
    // Each command acts on the current service, so the service is made current again before each
    // call instead of trusting the previous one to leave the position alone.
    ASSERT_TRUE(TableService::AllerA(francais));
    ASSERT_TRUE(ModifierFacultatifService(true));
    ASSERT_TRUE(TableService::AllerA(francais));
    ASSERT_TRUE(ModifierVolumeHoraireService(5));
    ASSERT_TRUE(TableService::AllerA(francais));
    // Refused before anything is sent: five calls are made in this part, yet only four commands
    // are expected.
    EXPECT_FALSE(AffecterRattachementService(anglais)) << "a class service is never attached";
    ASSERT_TRUE(TableService::AllerA(parties[0]));
    ASSERT_TRUE(AffecterRattachementService(francais));
    ASSERT_TRUE(TableService::AllerA(francais));
    ASSERT_TRUE(SupprimerService());
    struct Attendu {
        CodeCommande Code;
        uint32_t Parametre;
        std::string Arguments;
    };
    std::string heures(4, '\0');
    EcrireU32LE(heures.data(), 5);
    std::string cible(4, '\0');
    EcrireU32LE(cible.data(), idFrancais);
    // The parameter is the identifier of the service acted on. For the attachment it is the class
    // part, while the target travels in the arguments, also as an identifier although the caller
    // gave a record number. The hours are four little-endian bytes, 05 00 00 00 for 5, and the
    // deletion has no arguments.
    const Attendu attendus[] = {
        {CM_MODIFIER_ATTRIBUT_FACULTATIF_SERVICE, idFrancais, std::string(1, '\x01')},
        {CM_MODIFIER_VOLUME_HORAIRE_SERVICE, idFrancais, heures},
        {CM_AFFECTER_RATTACHEMENT_SERVICE, idPartie, cible},
        {CM_SUPPRIMER_SERVICE, idFrancais, {}},
    };
    // An assertion and not an expectation, because the loop below indexes the sent commands by the
    // size of the expected list and would run past the end if one were absent.
    ASSERT_EQ(liaison.Envoyees.size(), std::size(attendus));
    for (size_t i = 0; i < std::size(attendus); ++i) {
        SCOPED_TRACE(NomCommande(attendus[i].Code));
        EXPECT_EQ(liaison.Envoyees[i].Code, attendus[i].Code);
        EXPECT_EQ(liaison.Envoyees[i].Parametre, attendus[i].Parametre);
        EXPECT_EQ(liaison.Envoyees[i].Arguments, attendus[i].Arguments);
    }
    EXPECT_EQ(base_.Marques, 0) << "nothing changed here";
    EXPECT_TRUE(TableService::AllerA(francais)) << "the main server's orders delete it, not the request";
}

TEST_F(ServicesTest, WalkersVisitLiveServicesByKeyAndAnswerTheirLookups)
{
    const uint32_t francais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
    const uint32_t anglais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
    ASSERT_TRUE(TableService::AllerA(anglais));
    // Set on the group service only; the class part is asked for its hours further down and must
    // find these 3 through its parent.
    ASSERT_TRUE(ModifierVolumeHoraireService(3));
    std::vector<uint32_t> parties;
    for (uint32_t p : Visites([&](const RappelParcours &r) {
             TableService::AllerA(anglais);
             return ParcourirSousServices(r);
         }))
        parties.push_back(p);
    ASSERT_EQ(parties.size(), 2u);
    // The order of the two class parts is not assumed; the one for the sixth-year class is
    // recognised by its class.
    const uint32_t partie6 = Lire(parties[0]).Classe == ecole_.Sixieme ? parties[0] : parties[1];

    EXPECT_EQ(Visites([&](const RappelParcours &r) { return ParcourirServicesDeLaClasseNumero(ecole_.Sixieme, r, true); }),
              (std::vector<uint32_t>{francais, partie6}))
        << "class services, then class parts";
    EXPECT_EQ(Visites([&](const RappelParcours &r) { return ParcourirServicesDeLaClasseNumero(ecole_.Sixieme, r, false); }),
              std::vector<uint32_t>{francais});
    // One group service and two class parts make three. Just the first place is checked, since the
    // order of the class parts among themselves is of no interest here.
    std::vector<uint32_t> duGroupe = Visites([&](const RappelParcours &r) { return ParcourirServicesDuGroupeNumero(ecole_.Groupe, r); });
    ASSERT_EQ(duGroupe.size(), 3u);
    EXPECT_EQ(duGroupe[0], anglais) << "the group service before its class parts";
    // The class parts carry the teacher of their group service, so the teacher has three services
    // although only one was asked for.
    EXPECT_EQ(Visites([&](const RappelParcours &r) { return ParcourirServicesDuProfesseurNumero(ecole_.Durand, r); }).size(), 3u);

    // Lookups.
    ASSERT_TRUE(TableService::AllerA(anglais));
    EXPECT_EQ(NumeroNiveauService(), 0u) << "its classes are on two levels";
    EXPECT_EQ(NumeroMetaMatiereService(), ecole_.FamilleAnglais);
    ASSERT_TRUE(TableService::AllerA(partie6));
    EXPECT_EQ(NumeroNiveauService(), ecole_.Niveau6);
    EXPECT_EQ(VolumeHoraireService(), 3u) << "a class part has its group service's hours";
    EXPECT_EQ(NumeroServicePrincipal(), anglais);
    // This lookup moves: on success the group service becomes the current one, which is why the
    // test goes back to the French service before asking for its label.
    EXPECT_TRUE(ChercherServiceGroupeDuServiceClasse());
    EXPECT_EQ(TableService::Numero(), anglais);
    EXPECT_TRUE(ServiceDuProfesseur(partie6, ecole_.Durand));
    EXPECT_FALSE(ServiceDuProfesseur(partie6, 0));
    ASSERT_TRUE(TableService::AllerA(francais));
    // The label is in a single-byte encoding where 0xE7 is the c with a cedilla. The literal is
    // cut in two because a hexadecimal escape takes as many hex digits as follow: joined up, the
    // next letter, a, would be read as part of it.
    EXPECT_EQ(LibelleMatiereService(), "Fran\xE7" "ais");
    EXPECT_EQ(NumeroNiveauService(), ecole_.Niveau6);

    // A service marked for deletion is seen only by the walkers of the whole table.
    ASSERT_TRUE(TableService::AllerA(francais));
    // The mark is written straight into the record rather than through SupprimerService, which
    // would run the cascade and remove the service. The record stays in the table with its mark at
    // 1, the state to be tested.
    TableService::Courant().MarqueSuppression = 1;
    ASSERT_TRUE(ModifierEnregistrement(TableService::Table()).Reussi);
    EXPECT_TRUE(Visites([&](const RappelParcours &r) { return ParcourirServicesDuProfesseurNumero(ecole_.Martin, r); }).empty());
    EXPECT_TRUE(Visites([&](const RappelParcours &r) { return ParcourirServicesDeLaClasseNumero(ecole_.Sixieme, r, false); }).empty());
    EXPECT_EQ(Visites([&](const RappelParcours &r) { return ParcourirServicesDeLaMatiereNumero(ecole_.Francais, r); }),
              std::vector<uint32_t>{francais});
    // The marked French service, the group service and its two class parts.
    EXPECT_EQ(Visites(ParcourirTousServices).size(), 4u);
}

TEST_F(ServicesTest, TheServicesOfAPupilAreThoseOfItsClassAndItsGroupsClassParts)
{
    const uint32_t francais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
    const uint32_t anglais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
    ASSERT_NE(anglais, 0u);
    uint32_t partie6 = 0;
    // Looks through the services of the class, class parts included, for the one with a group. The
    // French service has none and is passed over.
    ParcourirServicesDeLaClasseNumero(
        ecole_.Sixieme,
        [&] {
            if (TableService::Courant().Groupe != 0)
                partie6 = TableService::Numero();
            return false;
        },
        true);
    ASSERT_NE(partie6, 0u);
    const TDateTime debut = PremierJour(), fin = PremierJour() + JoursAnneeScolaire;
    TableIndexee eleves = TableDeLigne(FichierEleve);
    // The walker works from the current pupil, so the pupil table is positioned first. The first
    // pupil is in the sixth-year class and in the group, the second in the class only.
    ASSERT_TRUE(AllerAEnregistrement(eleves, ecole_.Eleves[0]).Reussi);
    EXPECT_EQ(Visites([&](const RappelParcours &r) { return ParcourirServicesDeLEleve(r, debut, fin); }),
              (std::vector<uint32_t>{francais, partie6}));
    ASSERT_TRUE(AllerAEnregistrement(eleves, ecole_.Eleves[1]).Reussi);
    EXPECT_EQ(Visites([&](const RappelParcours &r) { return ParcourirServicesDeLEleve(r, debut, fin); }),
              std::vector<uint32_t>{francais})
        << "a pupil out of the group";
}

TEST_F(ServicesTest, MarkingTheActingTeachersServicesShowsTheirClassesAndGroups)
{
    const uint32_t francais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
    const uint32_t francais5 = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Cinquieme, 0));
    const uint32_t anglais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
    std::vector<uint32_t> groupes;
    bool masques = false;
    CrochetsServices.MasquerGroupes = [&] { masques = true; };
    CrochetsServices.MontrerGroupe = [&](uint32_t g) { groupes.push_back(g); };
    // Makes the English teacher the head of the fifth-year class, where that teacher has no class
    // service of their own beyond the group. The flag for led classes then has something visible
    // to add.
    ASSERT_TRUE(TableClasse::AllerA(ecole_.Cinquieme));
    TableClasse::Courant().ProfesseurPrincipal = ecole_.Durand;
    ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
    auto visible = [](uint32_t service) { return Lire(service).Visible != 0; };
    auto classeVisible = [](uint32_t classe) {
        TableClasse::GardePosition garde;
        return TableClasse::AllerA(classe) && TableClasse::Courant().Visible != 0;
    };

    // The two flags ask for the classes the teacher leads and for every active class. The French
    // services have no group, so the groups are hidden but none is shown again.
    MarquerServicesUtilisateur(ecole_.Martin, true, false);
    EXPECT_TRUE(visible(francais));
    EXPECT_TRUE(visible(francais5));
    EXPECT_FALSE(visible(anglais));
    EXPECT_TRUE(classeVisible(ecole_.Sixieme));
    EXPECT_TRUE(masques);
    EXPECT_TRUE(groupes.empty());

    MarquerServicesUtilisateur(ecole_.Durand, false, false);
    EXPECT_FALSE(visible(francais)) << "cleared for every service first";
    EXPECT_TRUE(visible(anglais));
    // The group service has no class itself; both classes become visible through its two class
    // parts.
    EXPECT_TRUE(classeVisible(ecole_.Sixieme) && classeVisible(ecole_.Cinquieme)) << "the classes of its class parts";
    EXPECT_EQ(groupes.size(), 3u) << "the group, shown for each service";

    // The fifth-year French service appears because this teacher leads that class. The sixth-year
    // one stays hidden although its class is visible: showing a class through a class part does
    // not show the other services of that class.
    MarquerServicesUtilisateur(ecole_.Durand, true, false);
    EXPECT_TRUE(visible(francais5)) << "every service of the class the teacher leads";
    EXPECT_FALSE(visible(francais));
    MarquerServicesUtilisateur(ecole_.Durand, false, true);
    EXPECT_TRUE(visible(francais)) << "every service of every active class";
}

// The orders of a request of the main server note the services they touch;
// what the teacher sees is recomputed once, at the end of the request, and
// the set is then emptied. An order outside a request is followed at once.
TEST_F(ServicesTest, TheServicesChangedByARequestsOrdersAreFollowedOnceAtItsEnd)
{
    const uint32_t francais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
    const EnregistrementService s = Lire(francais);
    // Starts from an empty set, so that what is found in it later can only come from the orders of
    // this test.
    ReinitialiserEnsemble(ServicesModifies);
    // A recording fake in place of the link data module's refresh, put back at the end.
    GardeCrochets gardeClasses(CrochetsClasses);
    int rafraichi = 0;
    CrochetsClasses.RafraichirProfesseurCourant = [&rafraichi] { ++rafraichi; };
    // The replica is written out and read back. The service is then found again by its identifier,
    // and its present record number is taken from there instead of reusing the earlier one.
    base_.Relire(RepliqueDeTest::Ecrire());
    ASSERT_TRUE(TableService::ChercherParIdentifiant(s.Identifiant));
    const uint32_t pere = TableService::Numero();
    const uint32_t position = TableService::Courant().PositionDansFichier;
    // A sub-service (kind 0) whose parent is the French service, with no sub-subject, taught by
    // the same teacher in the same class.
    DisqueService sous{800, 0, s.Identifiant, 0, 0, 0, IdentifiantDeReference(FichierProfesseur, ecole_.Martin),
                       IdentifiantDeReference(FichierClasse, ecole_.Sixieme)};

    DebutRequeteServeurServices();
    // The order places the record at file offset 64 * 90, or 5760. The deletion further down
    // designates it by that same offset and carries no data.
    EnvoyerOrdre(Ordre(GenreOrdreCreation, TableService::NumeroRegistre(), 64 * 90, sous.Octets()));
    ASSERT_TRUE(TableService::ChercherParIdentifiant(800));
    const uint32_t nouveau = TableService::Numero();
    int32_t p = 0;
    EXPECT_TRUE(ChercherDansEnsemble(nouveau, ServicesModifies, p));
    EXPECT_TRUE(ChercherDansEnsemble(pere, ServicesModifies, p)) << "a sub-service's parent with it";
    EnvoyerOrdre(Ordre(GenreOrdreSuppression, TableService::NumeroRegistre(), 64 * 90, {}));
    EXPECT_FALSE(TableService::ChercherParIdentifiant(800));
    EXPECT_EQ(rafraichi, 0) << "not before the end of the request";
    // The sub-service is gone by now and the French service is the only one left in the table, so
    // the answer for the sixth-year class comes from the parent noted with it. The set is
    // initialised before use, emptied between the two questions and released at the end.
    EnsembleEntiers classes;
    InitialiserEnsemble(classes);
    AjouterAEnsemble(ecole_.Sixieme, classes);
    EXPECT_TRUE(ClassesOntServiceModifie(classes, ServicesModifies));
    ReinitialiserEnsemble(classes);
    AjouterAEnsemble(ecole_.Cinquieme, classes);
    EXPECT_FALSE(ClassesOntServiceModifie(classes, ServicesModifies));
    LibererEnsemble(classes);
    FinRequeteServeurServices();
    EXPECT_EQ(rafraichi, 1) << "once for the request";
    EXPECT_EQ(ServicesModifies.Nombre, 0);
    EXPECT_NE(position, 0u);

    // A request without an order on services recomputes nothing.
    DebutRequeteServeurServices();
    FinRequeteServeurServices();
    EXPECT_EQ(rafraichi, 1);
    // An order outside a request: at once, and the set emptied.
    EnvoyerOrdre(Ordre(GenreOrdreCreation, TableService::NumeroRegistre(), 64 * 90, sous.Octets()));
    EXPECT_EQ(rafraichi, 2);
    EXPECT_EQ(ServicesModifies.Nombre, 0);
    // A request that starts empties what an earlier one left.
    AjouterAEnsemble(pere, ServicesModifies);
    DebutRequeteServeurServices();
    FinRequeteServeurServices();
    EXPECT_EQ(rafraichi, 2);
}

TEST_F(ServicesTest, DeletingAServiceTakesWhatHangsOnItAndTheAssessmentsOfAGroupService)
{
    const uint32_t francais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
    const uint32_t anglais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
    std::vector<uint32_t> partiesAnglais = Visites([&](const RappelParcours &r) {
        TableService::AllerA(anglais);
        return ParcourirSousServices(r);
    });
    // An assessment in each: French for 6A, English linked to both class parts.
    ValeursDevoir valeurs;
    valeurs.Service = francais;
    valeurs.Date = PremierJour() + 20;
    // Each link gives a service, the period the assessment counts in, and a third value left at 0.
    // For a class service the link points to the service itself.
    ASSERT_TRUE(CreerDevoir(valeurs, {{francais, 1, 0}}));
    const uint32_t devoirFrancais = TableDevoir::Numero();
    valeurs.Service = anglais;
    // The values are reused with only the service changed, so the date is the same. The assessment
    // belongs to the group service, but its links go to the class parts, one for each.
    ASSERT_TRUE(CreerDevoir(valeurs, {{partiesAnglais[0], 1, 0}, {partiesAnglais[1], 1, 0}}));
    const uint32_t devoirAnglais = TableDevoir::Numero();
    for (uint32_t eleve : ecole_.Eleves)
        ASSERT_TRUE(CreerNoteDEleve(0x0C00, eleve, devoirFrancais, false));
    // Only the first and third pupils are in the group, so the English assessment has two marks.
    // These are the two expected to remain once the French service is deleted.
    for (uint32_t eleve : {ecole_.Eleves[0], ecole_.Eleves[2]})
        ASSERT_TRUE(CreerNoteDEleve(0x0D00, eleve, devoirAnglais, false));
    // An annual appreciation of the French service, as the main server keeps it.
    TableAppreciationAnnuelle::Vider();
    TableAppreciationAnnuelle::Courant().Identifiant = 1;
    TableAppreciationAnnuelle::Courant().Eleve = ecole_.Eleves[0];
    TableAppreciationAnnuelle::Courant().Service = francais;
    ASSERT_TRUE(InsererEnregistrement(TableAppreciationAnnuelle::Table()).Reussi);
    int lecons = 0, appreciations = 0, profs = 0, niveaux = 0;
    // The fakes only count and delete nothing. Deleting the French service should call each of
    // them once, as it has neither sub-services nor class parts.
    CrochetsServices.SupprimerCoursDuService = [&] { ++lecons; };
    CrochetsServices.SupprimerAppreciationsDuService = [&] { ++appreciations; };
    CrochetsServices.SupprimerRelationProfMetaMatiere = [&] { ++profs; };
    CrochetsServices.SupprimerRelationNiveauMetaMatiere = [&] { ++niveaux; };

    ASSERT_TRUE(SupprimerServiceNumero(francais));
    EXPECT_FALSE(TableService::AllerA(francais));
    EXPECT_FALSE(TableDevoir::AllerA(devoirFrancais));
    EXPECT_EQ(RelationsDe(francais), 0u);
    // The appreciation hook is a fake that removes nothing, so this record can only have been
    // removed by another step of the deletion.
    EXPECT_EQ(TableAppreciationAnnuelle::Nombre(), 0u);
    EXPECT_EQ(TableNoteDEleve::Nombre(), 2u) << "the English marks remain";
    EXPECT_EQ(lecons, 1);
    EXPECT_EQ(appreciations, 1);
    EXPECT_EQ(profs, 1);
    EXPECT_EQ(niveaux, 1);

    // The group service: its class parts and its assessment go with it.
    ASSERT_TRUE(SupprimerServiceNumero(anglais));
    EXPECT_EQ(TableService::Nombre(), 0u);
    EXPECT_EQ(TableDevoir::Nombre(), 0u) << "no assessment is left behind its class parts";
    EXPECT_EQ(TableRelationDevoirService::Nombre(), 0u);
    EXPECT_EQ(TableNoteDEleve::Nombre(), 0u);
    EXPECT_EQ(TableRelationPeriodeService::Nombre(), 0u);
}

TEST_F(ServicesTest, AttachingAClassPartMakesASubServiceOutOfItsTarget)
{
    const uint32_t francais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
    const uint32_t anglais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
    ValeursDevoir valeurs;
    valeurs.Service = francais;
    valeurs.Date = PremierJour() + 20;
    ASSERT_TRUE(CreerDevoir(valeurs, {{francais, 1, 0}}));
    const uint32_t devoir = TableDevoir::Numero();
    const uint32_t sousMatiere = InsererCible(FichierSousMatiere, 77);
    // Stands in for the unit that finds or makes a sub-subject by label. It checks that it is
    // asked for the target's own subject and label, then returns the sub-subject prepared above.
    CrochetsServices.SousMatiereDeLibelle = [&](uint32_t matiere, std::string_view libelle) {
        EXPECT_EQ(matiere, ecole_.Francais);
        EXPECT_EQ(libelle, "Fran\xE7" "ais");
        return sousMatiere;
    };
    uint32_t partie6 = 0;
    // The walk gives class services first: the French one has no group, so the callback returns
    // false and goes on. The next is the class part, which returns true and ends the walk with its
    // number kept.
    ParcourirServicesDeLaClasseNumero(
        ecole_.Sixieme,
        [&] {
            partie6 = TableService::Numero();
            return TableService::Courant().Groupe != 0;
        },
        true);
    ASSERT_TRUE(TableService::AllerA(partie6));
    // The argument is a record number, but what is stored is the identifier, as the next line
    // verifies. The French service had no sub-service, so one is made here to hold its assessment.
    ASSERT_TRUE(AffecterRattachementService(francais));
    EXPECT_EQ(Lire(partie6).Rattachement, Lire(francais).Identifiant);
    ASSERT_TRUE(TableService::AllerA(francais));
    const std::vector<uint32_t> sous =
        Visites([](const RappelParcours &r) { return ParcourirSousServicesFiltre(r, false, FiltrePeriode); });
    ASSERT_EQ(sous.size(), 1u);
    EXPECT_EQ(Lire(sous[0]).Matiere, sousMatiere);
    ASSERT_TRUE(TableDevoir::AllerA(devoir));
    EXPECT_EQ(TableDevoir::Courant().Service, sous[0]) << "the target's assessment moves to its sub-service";
    // The link follows the assessment to the new sub-service and keeps its period, the first
    // trimester.
    EXPECT_EQ(PeriodePrincipaleRelationDevoirService(devoir, sous[0]), 1u);
    ASSERT_TRUE(TableService::AllerA(francais));
    EXPECT_EQ(Visites(ParcourirServicesRattaches), std::vector<uint32_t>{partie6});
    // The group service itself carries no attachment. One attached class part is enough for it to
    // answer with the target and to stop counting as an unattached principal.
    ASSERT_TRUE(TableService::AllerA(anglais));
    EXPECT_EQ(NumeroServiceRattache(), francais) << "a group service answers through its class parts";
    EXPECT_FALSE(ServicePrincipalNonRattache());

    // Detached again: the attachment only.
    ASSERT_TRUE(TableService::AllerA(partie6));
    ASSERT_TRUE(AffecterRattachementService(0));
    EXPECT_EQ(Lire(partie6).Rattachement, 0u);
}

TEST_F(ServicesTest, AClassPartWalksTheClassPartsOfItsGroupsSubServicesUnderTheFilter)
{
    const uint32_t anglais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
    const uint32_t oral = InsererCible(FichierSousMatiere, 71);
    // With a group and no class, the new service is a group sub-service, and its creation gives it
    // class parts of its own, as for a group subject service.
    EnregistrementService sous = EcoleDeTest::Service(oral, ecole_.Durand, 0, ecole_.Groupe);
    sous.ServiceMatiere = ServiceDeSousMatiere;
    sous.Pere = Lire(anglais).Identifiant;
    const uint32_t sousService = EcoleDeTest::CreerServiceLocal(sous);
    ASSERT_NE(sousService, 0u);
    const std::vector<uint32_t> partiesSous = Visites([&](const RappelParcours &r) {
        TableService::AllerA(sousService);
        return ParcourirSousServices(r);
    });
    ASSERT_EQ(partiesSous.size(), 2u) << "the group sub-service has the class parts of its group service";
    uint32_t partie6 = 0, partieSous6 = 0;
    // The class now has two class parts, one from the group service and one from its sub-service.
    // The conditional picks the variable to assign according to the kind of the current service.
    ParcourirServicesDeLaClasseNumero(
        ecole_.Sixieme,
        [&] {
            (TableService::Courant().ServiceMatiere == ServiceDeMatiere ? partie6 : partieSous6) = TableService::Numero();
            return false;
        },
        true);
    ASSERT_NE(partie6, 0u);
    ASSERT_TRUE(TableService::AllerA(partie6));
    EXPECT_EQ(Visites([](const RappelParcours &r) { return ParcourirSousServicesFiltre(r, false, FiltrePeriode); }),
              std::vector<uint32_t>{partieSous6});
    // The sub-service inactive in trimester 1: filtered out for it.
    ASSERT_TRUE(ChercherRelationPeriodeService(1, sousService));
    ASSERT_TRUE(ModifierPeriodeActiveRelationPeriodeService(0));
    // The walker replaces the global period filter by the bounds it is given while it runs. This
    // copy serves to check that the caller's filter is back afterwards.
    const BornesDePeriode avant = FiltrePeriode;
    BornesDePeriode premier;
    BornesPeriode(1, premier);
    ASSERT_TRUE(TableService::AllerA(partie6));
    EXPECT_TRUE(Visites([&](const RappelParcours &r) { return ParcourirSousServicesFiltre(r, true, premier); }).empty());
    BornesDePeriode second;
    BornesPeriode(2, second);
    // Only period 1 was switched off, so one sub-service is counted for period 2. There is no
    // repositioning between the two walks: the first must leave the class part current.
    EXPECT_EQ(ParcourirSousServicesCriteres(true, second), 1u);
    EXPECT_EQ(FiltrePeriode.Mode, avant.Mode) << "the filter is put back";
    EXPECT_EQ(FiltrePeriode.Periode, avant.Periode);
}

TEST_F(ServicesTest, ClassPartsFollowThePupilsOfTheGroup)
{
    const uint32_t anglais = EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Anglais, ecole_.Durand, 0, ecole_.Groupe));
    // Returns the classes that have a class part of the group service. They are sorted by record
    // number, so the expected lists give the sixth-year class, the fifth-year one, then the
    // fourth-year one, created last.
    auto classes = [&] {
        std::vector<uint32_t> c;
        TableService::AllerA(anglais);
        ParcourirSousServices([&c] {
            c.push_back(TableService::Courant().Classe);
            return false;
        });
        std::sort(c.begin(), c.end());
        return c;
    };
    ASSERT_EQ(classes(), (std::vector<uint32_t>{ecole_.Sixieme, ecole_.Cinquieme}));
    ValeursDevoir valeurs;
    valeurs.Service = anglais;
    valeurs.Date = PremierJour() + 120; // trimester 2
    // Links the assessment to each existing class part with period 2, the trimester that holds the
    // date. The class part made later has no link here and must be given one by the membership
    // change.
    std::vector<LienDevoir> liens;
    TableService::AllerA(anglais);
    ParcourirSousServices([&liens] {
        liens.push_back({TableService::Numero(), 2, 0});
        return false;
    });
    ASSERT_TRUE(CreerDevoir(valeurs, liens));
    const uint32_t devoir = TableDevoir::Numero();

    // A pupil of a class of the semester system joins the group: a class
    // part for it, linked to the group's assessment with its own period.
    OptionsBase.SystemePeriodesParDefaut = PeriodeSemestre;
    ASSERT_TRUE(CreerClasse("4A"));
    OptionsBase.SystemePeriodesParDefaut = PeriodeTrimestre;
    const uint32_t quatrieme = TableClasse::Numero();
    const uint32_t eleve = InsererCible(FichierEleve, 200);
    const TDateTime debut = PremierJour(), fin = PremierJour() + JoursAnneeScolaire;
    // The pupil enters the class before the group, because class parts follow the classes of the
    // group's pupils: without a class there would be none to make.
    ASSERT_TRUE(CreerRelationClasseEleve(quatrieme, eleve, debut, fin));
    ASSERT_TRUE(AjouterEleveAuGroupe(eleve, ecole_.Groupe, debut, fin));
    ASSERT_EQ(classes(), (std::vector<uint32_t>{ecole_.Sixieme, ecole_.Cinquieme, quatrieme}));
    uint32_t partie4 = 0;
    ParcourirServicesDeLaClasseNumero(quatrieme, [&partie4] {
        partie4 = TableService::Numero();
        return true;
    }, true);
    // The period is worked out from the class's own system and not copied from the other links:
    // day 120 falls in period 2 for the trimester classes but in period 4, the first semester,
    // here.
    EXPECT_EQ(PeriodePrincipaleRelationDevoirService(devoir, partie4), 4u) << "semester 1 holds the date";

    // The last pupil of 5A leaves the group: the 5A class parts go.
    RetirerEleveDuGroupe(ecole_.Eleves[2], ecole_.Groupe, debut, fin);
    EXPECT_EQ(classes(), (std::vector<uint32_t>{ecole_.Sixieme, quatrieme}));
}

} // namespace

namespace {

// The colour of a service is that of its subject's family; the positions of
// the subjects and families stay where they were.
TEST_F(ServicesTest, TheValueOfAServicesSubjectIsItsFamilysColour)
{
    const uint32_t francais =
        EcoleDeTest::CreerServiceLocal(EcoleDeTest::Service(ecole_.Francais, ecole_.Martin, ecole_.Sixieme, 0));
    ASSERT_TRUE(TableMetaMatiere::AllerA(ecole_.FamilleFrancais));
    // The bytes are in the order 0x00BBGGRR, so this is blue 33, green 66 and red 99.
    TableMetaMatiere::Courant().Couleur = 0x00336699;
    ASSERT_TRUE(ModifierEnregistrement(TableMetaMatiere::Table()).Reussi);
    // The current subject and family are set to the English ones, different from those the lookup
    // has to read for the French service. A position left moved would then be noticed.
    ASSERT_TRUE(TableMatiere::AllerA(ecole_.Anglais));
    ASSERT_TRUE(TableMetaMatiere::AllerA(ecole_.FamilleAnglais));
    ASSERT_TRUE(TableService::AllerA(francais));
    EXPECT_EQ(ValeurMatiereService(), 0x00336699u);
    EXPECT_EQ(TableMatiere::Numero(), ecole_.Anglais);
    EXPECT_EQ(TableMetaMatiere::Numero(), ecole_.FamilleAnglais);
    // Moving to record 0 leaves no current service, the case in which the lookup must answer 0.
    AllerAEnregistrement(TableService::Table(), 0);
    EXPECT_EQ(ValeurMatiereService(), 0u) << "no current service";
}

} // namespace
