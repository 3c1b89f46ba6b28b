// The demo base, and a whole base loaded end to end: main-server-sim is
// started as a process with the demo base; our client component connects on
// 127.0.0.1, logs in, receives the base and the user-information streams and
// reads them with the base reader, as the link data module does; the loaded
// tables hold the demo rows.
#include "tools/DemoBase.h"

#include "base/EnTeteBase.h"
#include "base/FluxBase.h"
#include "base/KelClasse.h"
#include "base/KelNiveau.h"
#include "base/KelParametre.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "base/ToutesTables.h"
#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "foundation/Traduc.h"
#include "foundation/Utilisateurs.h"
#include "http/door/AideTestsHttp.h"
#include "http/HttpFichiersExternes.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/KelPrincipalServeurHttp.h"
#include "link/AideTestsReseau.h"
#include "link/NetFile.h"
#include "link/NetModif.h"
#include "link/RequetesClient.h"
#include "link/VclClient.h"
#include "tables/KelInternetCategorie.h"
#include "tables/KelJourFerie.h"
#include "testing/GardeCrochets.h"
#include "testing/LivreTraductions.h"
#include "testing/RepertoireTemporaire.h"
#include "testing/Sanitiseurs.h"
#include "tools/ImagesCategoriesSimulees.h"

#include <QProcess>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

using aide_reseau::AttendreQue;

namespace {

// ThreadSanitizer's run-time (clang 14) stops on a check of its own when Qt
// starts a process (its clone() call).
const char *const PasDeProcessusSousTsan = "no process is started under ThreadSanitizer";

// Reads what a started process prints until it printed `attendu` (10 s at most).
bool AttendreSortie(QProcess &processus, std::string_view attendu, std::string &sortie)
{
    return AttendreQue(
        [&] {
            sortie += processus.readAllStandardOutput().toStdString();
            return sortie.find(attendu) != std::string::npos;
        },
        10000);
}

// The stream without its 256-byte name, as this program writes a base.
std::string SansNom(const std::string &flux) { return flux.substr(256); }

std::string FluxEcrit()
{
    TFluxMemoire flux;
    EXPECT_TRUE(EcrireFluxBase(flux));
    return flux.Octets();
}

const OptionsBaseDemo &Demo()
{
    static const OptionsBaseDemo options;
    return options;
}

} // namespace

TEST(BaseDemo, TheSameOptionsGiveTheSameBytesAndTheBaseReadsBackWhole)
{
    ResumeBaseDemo resume;
    const std::string flux = FluxBaseDemo(Demo(), &resume);
    EXPECT_EQ(FluxBaseDemo(Demo()), flux);
    OptionsBaseDemo autre = Demo();
    autre.Graine = 2;
    EXPECT_NE(FluxBaseDemo(autre), flux) << "the seed reaches the scrambled blocks";

    EXPECT_EQ(resume.Enregistrements[FichierPeriode - 1], 10u) << "the nine default periods and a free one";
    EXPECT_EQ(resume.Enregistrements[FichierNiveau - 1], 8u);
    EXPECT_EQ(resume.Enregistrements[FichierJourFerie - 1], std::size(Vacances));
    EXPECT_GT(resume.Enregistrements[FichierMotifAbsence - 1], 0u);
    EXPECT_GT(resume.Enregistrements[FichierLettreType - 1], 0u);
    EXPECT_GT(resume.Enregistrements[FichierBulletin - 1], 0u);
    EXPECT_EQ(resume.Enregistrements[FichierEtablissement - 1], 3u);
    EXPECT_EQ(resume.Enregistrements[FichierMetaMatiere - 1], 25u) << "every demo subject found its family";
    EXPECT_EQ(resume.Enregistrements[FichierMatiere - 1], 16u);
    EXPECT_EQ(resume.Enregistrements[FichierCorrespondanceMetaMatiere - 1], 31u);
    EXPECT_EQ(resume.Enregistrements[FichierProfesseur - 1], 31u);
    EXPECT_EQ(resume.Enregistrements[FichierInfosProfesseur - 1], 31u);
    EXPECT_EQ(resume.Enregistrements[FichierClasse - 1], 17u);
    for (uint32_t ligne : {FichierCivilite, FichierRegimeEleve, FichierPays, FichierLieu, FichierEnumeration,
                           FichierSituation, FichierCorrespondance, FichierExamenScolaire, FichierFiliere, FichierMEF,
                           FichierJeuCoefficient, FichierSimulation})
        EXPECT_GT(resume.Enregistrements[ligne - 1], 0u) << LignesRegistre[ligne - 1].Extension;
    EXPECT_EQ(resume.Enregistrements[FichierAutorisationProfesseur - 1], 3u);
    EXPECT_EQ(resume.Enregistrements[FichierAgent - 1], 5u);

    LibererToutesTablesBase0();
    TFluxMemoire lecture(flux);
    uint32_t refus = 1;
    ASSERT_EQ(LireFluxBase(lecture, &refus), ResultatLectureBase::Lue);
    EXPECT_EQ(refus, 0u);
    EXPECT_EQ(ResumerBase().Enregistrements, resume.Enregistrements);
    HorlogeManuelle horloge(Demo().Date);
    GardeHorloge garde(&horloge);
    EXPECT_EQ(FluxEcrit(), SansNom(flux));
    LibererToutesTablesBase0();
}

namespace {

// The 2,000-pupil school, made once for the tests that read it.
const std::string &FluxDeuxMilleEleves()
{
    static const std::string flux = [] {
        OptionsBaseDemo options = Demo();
        options.Eleves = 2000;
        return FluxBaseDemo(options);
    }();
    return flux;
}

// What the loaded tables hold: for every place, each record's bytes by
// record number, then the record numbers in the order of each index.
std::vector<std::vector<std::string>> ContenuDesTables()
{
    std::vector<std::vector<std::string>> contenu(NombreLignesRegistre);
    for (uint32_t ligne = 1; ligne <= NombreLignesRegistre; ++ligne) {
        TableIndexee table = TableDeLigne(ligne);
        if (table == nullptr)
            continue;
        const DescriptionTable &description = *OperationsDeLigne(ligne).Description;
        std::string enregistrements;
        for (uint32_t n = 1; n <= NombreEnregistrements(table); ++n)
            if (AllerAEnregistrement(table, n).Reussi)
                enregistrements.append(static_cast<const char *>(table), description.TailleMemoire);
        contenu[ligne - 1].push_back(std::move(enregistrements));
        for (int32_t index = 0; index <= static_cast<int32_t>(description.Index.size()); ++index) {
            std::string numeros;
            for (ResultatTable r = AllerAuPremier(table, index); r.Reussi; r = AllerAuSuivant(table, index)) {
                const uint32_t n = NumeroEnregistrementCourant(table);
                numeros.append(reinterpret_cast<const char *>(&n), sizeof n);
            }
            contenu[ligne - 1].push_back(std::move(numeros));
        }
    }
    return contenu;
}

} // namespace

// The 2,000-pupil school, every place with its own unit: read whole, and
// written back as it was read.
TEST(BaseDemo, TheTwoThousandPupilSchoolIsWrittenBackByteForByte)
{
    const std::string &flux = FluxDeuxMilleEleves();
    LibererToutesTablesBase0();
    TFluxMemoire lecture(flux);
    uint32_t refus = 1;
    ASSERT_EQ(LireFluxBase(lecture, &refus), ResultatLectureBase::Lue);
    EXPECT_EQ(refus, 0u);
    HorlogeManuelle horloge(Demo().Date);
    GardeHorloge garde(&horloge);
    EXPECT_TRUE(FluxEcrit() == SansNom(flux)) << "the written base differs from the one read";
    LibererToutesTablesBase0();
}

// Indexes built once at the end of each table's block give the tables that
// inserting each record as it comes gives: the same records under the same
// numbers, and every index of every table in the same order.
TEST(BaseDemo, TheTwoThousandPupilSchoolLoadsTheSameWithIndexesBuiltAtTheEnd)
{
    auto charger = [](bool enFinDeBloc) {
        LibererToutesTablesBase0();
        IndexConstruitsEnFinDeBloc = enFinDeBloc;
        TFluxMemoire lecture(FluxDeuxMilleEleves());
        uint32_t refus = 1;
        EXPECT_EQ(LireFluxBase(lecture, &refus), ResultatLectureBase::Lue);
        EXPECT_EQ(refus, 0u);
        IndexConstruitsEnFinDeBloc = true;
        return ContenuDesTables();
    };
    const auto unParUn = charger(false);
    const auto enFinDeBloc = charger(true);
    size_t enregistrements = 0;
    for (uint32_t ligne = 1; ligne <= NombreLignesRegistre; ++ligne) {
        const auto &attendu = unParUn[ligne - 1], &obtenu = enFinDeBloc[ligne - 1];
        const char *extension = LignesRegistre[ligne - 1].Extension;
        ASSERT_EQ(obtenu.size(), attendu.size()) << extension;
        if (attendu.empty())
            continue;
        EXPECT_TRUE(obtenu[0] == attendu[0]) << extension << ": the records differ";
        enregistrements += attendu[0].size();
        for (size_t index = 1; index < attendu.size(); ++index)
            EXPECT_TRUE(obtenu[index] == attendu[index]) << extension << ": index " << index - 1 << " differs";
    }
    EXPECT_GT(enregistrements, 0u);
    LibererToutesTablesBase0();
}

namespace {

class ChargementDeBout : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SousThreadSanitizer)
            GTEST_SKIP() << PasDeProcessusSousTsan;
        RemplirVersionProgramme(VersionProgramme);
        puits_ = DefinirPuitsMessages([this](const DemandeMessage &d) {
            messages_.push_back(d.Texte);
            return ResultatParDefaut(d.Boutons);
        });
        flux_ = FluxBaseDemo(Demo(), &resume_);
        ASSERT_TRUE(EcrireFichierSur(dossier_ / "demo.base", flux_));
        // The category pictures, apart from the base; the first category has none.
        images_ = ImagesCategoriesDemo();
        ASSERT_GE(images_.size(), 2u);
        images_.erase(images_.begin());
        ASSERT_TRUE(EcrireImagesCategories(dossier_ / "images", images_));
        ASSERT_TRUE(EcrireFichierSur(dossier_ / "comptes.txt",
                                     "[group]\nname=Administration\nkind=1\n\n"
                                     "[user]\ncode=SPR\npassword1=clef-spr\nlogin-name=\npassword2=SECRET\n"
                                     "group=1\nlabel=Superviseur\nname=Superviseur\n",
                                     0600));
        // Whatever the tables hold now must come from the stream.
        LibererToutesTablesBase0();
        ParametresCourants() = TypeParametresBase{};

        serveur_.setProgram(VARENTO_SERVEUR_SIMULE);
        serveur_.setArguments({"--base", QString::fromStdString(dossier_ / "demo.base"), "--users",
                               QString::fromStdString(dossier_ / "comptes.txt"), "--category-pictures",
                               QString::fromStdString(dossier_ / "images"), "--seed", "7", "--with-parent"});
        serveur_.setProcessChannelMode(QProcess::SeparateChannels);
        serveur_.start();
        ASSERT_TRUE(serveur_.waitForStarted(10000)) << serveur_.errorString().toStdString();
        std::string sortie;
        ASSERT_TRUE(AttendreSortie(serveur_, "udp-port", sortie))
            << "main-server-sim printed: " << sortie << serveur_.readAllStandardError().toStdString();
        // The accounts were read: they do not stay on disk.
        std::filesystem::remove(dossier_ / "comptes.txt");
        const size_t tcp = sortie.find("tcp-port ");
        ASSERT_NE(tcp, std::string::npos);
        portTcp_ = std::stoi(sortie.substr(tcp + 9));
    }
    void TearDown() override
    {
        client_.reset();
        serveur_.terminate();
        if (!serveur_.waitForFinished(5000))
            serveur_.kill();
        BaseChargee = false;
        LibererToutesTablesBase0();
        DefinirPuitsMessages(puits_);
    }

    // Logs in as SPR and reads the base and the user information as the
    // link data module does.
    void SeConnecterEtCharger()
    {
        client_ = std::make_unique<TIeClient>();
        bool host = false, infosLues = false;
        std::optional<uint8_t> resultatLogin;
        client_->SurReceptionHostServeur = [&](TCommunicationIp &, const EnregistrementServeurPresent &) {
            host = true;
        };
        client_->SurReponseLogin = [&](int32_t, int32_t, uint8_t, uint8_t resultat) { resultatLogin = resultat; };
        // A counting fake of the link data module's progress, put back below.
        GardeCrochets gardeProgression(ProgressionFluxBase);
        ProgressionFluxBase = [this](int32_t, int32_t) { ++chargement_.Blocs; };
        client_->SurLireStream = [&](TFlux &flux, uint8_t genre, const std::string &) {
            if (genre == StreamBase) {
                chargement_.Lecture = LireFluxBase(flux, &chargement_.Refus);
                BaseChargee = chargement_.Lecture == ResultatLectureBase::Lue;
                if (BaseChargee)
                    client_->DemanderStream(StreamInfosUtilisateur);
            } else if (genre == StreamInfosUtilisateur) {
                infosLues = LireFluxInfosUtilisateur(flux);
            }
            return true;
        };

        ASSERT_TRUE(client_->ConnecterServeur("127.0.0.1", std::to_string(portTcp_), TypeVersion{"", 7, 0, 2, 0}));
        ASSERT_TRUE(AttendreQue([&] { return host; }, 10000));
        client_->MemoriserIdentite(client_->NumeroConnexionServeur(), "SPR", "clef-spr", "", "SECRET");
        ASSERT_TRUE(AttendreQue([&] { return resultatLogin.has_value(); }, 10000));
        ASSERT_EQ(*resultatLogin, LoginOk);
        client_->DemanderStream(StreamBase);
        const bool lus = AttendreQue([&] { return infosLues; }, 30000);
        client_->SurReceptionHostServeur = nullptr;
        client_->SurReponseLogin = nullptr;
        client_->SurLireStream = nullptr;
        ASSERT_TRUE(lus) << "base and user information not both read";
    }

    struct Chargement {
        std::optional<ResultatLectureBase> Lecture;
        uint32_t Refus = 99;
        int Blocs = 0;
    } chargement_;
    RepertoireTemporaire dossier_;
    QProcess serveur_;
    int portTcp_ = 0;
    std::unique_ptr<TIeClient> client_;
    std::string flux_;
    std::map<uint32_t, std::string> images_;
    ResumeBaseDemo resume_;
    std::vector<std::string> messages_;
    PuitsMessages puits_;
};

} // namespace

TEST_F(ChargementDeBout, TheClientLoadsTheDemoBaseFromTheSimulatedMainServer)
{
    ASSERT_NO_FATAL_FAILURE(SeConnecterEtCharger());
    const std::optional<ResultatLectureBase> &lecture = chargement_.Lecture;
    const uint32_t refus = chargement_.Refus;
    const int blocs = chargement_.Blocs;

    ASSERT_EQ(lecture, ResultatLectureBase::Lue);
    EXPECT_EQ(refus, 0u);
    EXPECT_EQ(blocs, 125);
    EXPECT_EQ(NombreFichiersRegistre(), 125u);
    EXPECT_EQ(NomBaseFlux, Demo().Nom);
    EXPECT_EQ(ResumerBase().Enregistrements, resume_.Enregistrements);
    EXPECT_EQ(ResumerBase().Total, resume_.Total);
    EXPECT_EQ(ChampEtablissement(ParametresCourants(), ChampEtablissementBase::Ville), VilleDemo);
    EXPECT_EQ(ParametresCourants().AnneeScolaire, "2025-2026");
    EXPECT_TRUE(ChercherNiveauParNom("6EME"));
    EXPECT_EQ(TablePeriode::Nombre(), 10u) << "the nine default periods and the demo's free period";
    EXPECT_TRUE(EstJourFerie(EncoderDate(2025, 12, 24) + 0.5));
    EXPECT_FALSE(EstJourFerie(EncoderDate(2026, 1, 5)));
    EXPECT_TRUE(messages_.empty());

    // The school: classes on the levels with a principal teacher each, one
    // by semesters and one by the year; the demo web accounts.
    uint32_t classes = 0;
    ParcourirClassesNonArchivees([&] {
        ++classes;
        EXPECT_NE(TableClasse::Courant().Niveau, 0u) << NomClasse();
        EXPECT_NE(TableClasse::Courant().ProfesseurPrincipal, 0u) << NomClasse();
        return false;
    });
    EXPECT_EQ(classes, 16u);
    EXPECT_EQ(CompterClassesSystemePeriodes(PeriodeSemestre), 1u);
    EXPECT_EQ(CompterClassesSystemePeriodes(PeriodeAnnee), 1u);
    for (const CompteProfesseurDemo &compte : ComptesProfesseursDemo) {
        SCOPED_TRACE(compte.Login);
        ASSERT_TRUE(TableProfesseur::ChercherPar(TableProfesseur::IndexNomPrenom, [&](EnregistrementProfesseur &p) {
            EcrireChaineCourte(p.Nom, 30, compte.Nom);
            EcrireChaineCourte(p.Prenom, 16, compte.Prenom);
        }));
        EXPECT_EQ(LoginInfosProfesseur(), compte.Login);
        EXPECT_EQ(MotDePasseInfosProfesseur(), compte.MotDePasse);
    }

    // What was read writes back as the demo base did.
    HorlogeManuelle horloge(Demo().Date);
    GardeHorloge garde(&horloge);
    EXPECT_EQ(FluxEcrit(), SansNom(flux_));
}

// The pictures of the news categories, given to the simulated main server
// apart from the base, are asked for over the link once the base is read,
// stored in the program's web folder and served; a category without a
// picture gets no file.
TEST_F(ChargementDeBout, TheCategoryPicturesComeFromTheSimulatedMainServerAndAreServed)
{
    ASSERT_NO_FATAL_FAILURE(SeConnecterEtCharger());
    ASSERT_EQ(chargement_.Lecture, ResultatLectureBase::Lue);
    ASSERT_EQ(NombreInternetCategories(), images_.size() + 1);
    TLiaisonRequetesClient liaison(*client_);
    liaison.Installer();

    RepertoireTemporaire programme(true);
    ASSERT_TRUE(CopierLivreTraductions(programme));
    std::filesystem::copy(std::string(VARENTO_BIN) + "/wwwroot", programme / "wwwroot",
                          std::filesystem::copy_options::recursive);
    // Pictures a run of the program fetched beside it are not delivered files.
    std::filesystem::remove_all(programme / "wwwroot/autre");
    {
        TParametresServeurHTTP parametres(programme.Chemin());
        parametres.EcrireChaine("Port", "0");
        TPrincipalServeurHttp site(parametres, programme.Chemin());
        site.Activation(true, true);
        ASSERT_TRUE(site.ServiceWeb.Activation());

        std::vector<std::string> journal;
        const PuitsJournal puits = DefinirPuitsJournal([&](const std::string &ligne) { journal.push_back(ligne); });
        EXPECT_EQ(ChargerImagesActualites(site), images_.size());
        DefinirPuitsJournal(puits);
        std::string noms;
        for (const auto &image : images_)
            noms += " " + std::to_string(image.first) + ".jpg";
        EXPECT_EQ(journal, std::vector<std::string>{"Images des cat\xE9gories : " + std::to_string(images_.size()) +
                                                    " image(s) enregistr\xE9" "e(s) :" + noms});
        std::filesystem::path dossier = programme / "wwwroot/autre/actualites";
        size_t fichiers = 0;
        for (const auto &entree : std::filesystem::directory_iterator(dossier))
            fichiers += entree.is_regular_file() ? 1 : 0;
        EXPECT_EQ(fichiers, images_.size()) << "the category without a picture has no file";
        for (const auto &[identifiant, octets] : images_) {
            std::string lu;
            EXPECT_TRUE(LireFichier((dossier / (std::to_string(identifiant) + ".jpg")).string(), lu)) << identifiant;
            EXPECT_TRUE(lu == octets) << identifiant;
        }
        const auto &[identifiant, octets] = *images_.rbegin();
        const auto r = aide_http::Curl({"http://127.0.0.1:" + std::to_string(site.ServiceWeb.PortEcoute()) +
                                        "/autre/actualites/" + std::to_string(identifiant) + ".jpg"});
        EXPECT_EQ(r.Code, 200);
        EXPECT_TRUE(r.Corps == octets);
        EXPECT_EQ(aide_http::Entete(r, "Content-Type"), "image/jpeg");
    }
    ServicePublie = 0;
    LibererTraductions();
}

namespace {

// True while the process runs (a zombie waiting for its parent's reaping has ended).
bool ProcessusVivant(const std::string &pid)
{
    std::string etat;
    std::ifstream stat("/proc/" + pid + "/stat");
    if (!std::getline(stat, etat))
        return false;
    const size_t fin = etat.rfind(')');
    return fin != std::string::npos && fin + 2 < etat.size() && etat[fin + 2] != 'Z';
}

} // namespace

// A test that dies leaves no simulated main server behind: started with
// --with-parent, it ends with the process that started it.
TEST(ServeurSimuleProgramme, EndsWithTheProcessThatStartedIt)
{
    if (SousThreadSanitizer)
        GTEST_SKIP() << PasDeProcessusSousTsan;
    QProcess parent;
    parent.setProgram("/bin/sh");
    parent.setArguments({"-c", "\"$0\" --with-parent & echo pid $!; exec sleep 60", VARENTO_SERVEUR_SIMULE});
    parent.start();
    ASSERT_TRUE(parent.waitForStarted(10000));
    std::string sortie;
    ASSERT_TRUE(AttendreSortie(parent, "udp-port", sortie)) << sortie;
    const size_t debut = sortie.find("pid ") + 4;
    const std::string pid = sortie.substr(debut, sortie.find('\n', debut) - debut);
    ASSERT_TRUE(ProcessusVivant(pid));
    parent.kill();
    ASSERT_TRUE(parent.waitForFinished(5000));
    EXPECT_TRUE(AttendreQue([&] { return !ProcessusVivant(pid); }, 5000)) << "main-server-sim " << pid << " still runs";
}

// Stopped by the system while a client is connected, main-server-sim ends
// in order with status 0 (under a sanitizer, its leak check runs then, and
// finds nothing).
TEST(ServeurSimuleProgramme, EndsInOrderOnSIGTERMAndSIGINT)
{
    if (SousThreadSanitizer)
        GTEST_SKIP() << PasDeProcessusSousTsan;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        QProcess serveur;
        serveur.setProgram(VARENTO_SERVEUR_SIMULE);
        serveur.setArguments({"--with-parent"});
        serveur.start();
        ASSERT_TRUE(serveur.waitForStarted(10000));
        std::string sortie;
        ASSERT_TRUE(AttendreSortie(serveur, "udp-port", sortie)) << sortie;
        const size_t tcp = sortie.find("tcp-port ");
        ASSERT_NE(tcp, std::string::npos);
        QTcpSocket client;
        client.connectToHost("127.0.0.1", static_cast<quint16>(std::stoi(sortie.substr(tcp + 9))));
        ASSERT_TRUE(AttendreQue([&] { return client.state() == QAbstractSocket::ConnectedState; }, 10000));
        ASSERT_TRUE(AttendreSortie(serveur, "connection 1 opened", sortie)) << sortie;

        ASSERT_EQ(::kill(static_cast<pid_t>(serveur.processId()), signal), 0);
        ASSERT_TRUE(serveur.waitForFinished(10000)) << "still running";
        EXPECT_EQ(serveur.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(serveur.exitCode(), 0) << serveur.readAllStandardError().toStdString();
    }
}
