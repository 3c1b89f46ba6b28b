// The main block with a fake screen factory: the order of the start-up and
// of the shut-down, the second copy, a missing translation file; the
// command line of the unattended start.
#include "app/Programme.h"

#include "widgets/AideTestsEcrans.h"

#include "app/EcnClient.h"
#include "app/EcnGlobale.h"
#include "app/EcnNetClient.h"
#include "app/EcnHttpParametresSecurite.h"
#include "base/KelAbsence.h"
#include "base/KelClasse.h"
#include "base/KelDevoir.h"
#include "base/KelMetaMatiere.h"
#include "base/KelNoteDEleve.h"
#include "base/KelMotifAbsence.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelService.h"
#include "base/SelectionBase.h"
#include "foundation/Crochets.h"
#include "foundation/Cryptage.h"
#include "foundation/DBase.h"
#include "http/entries/AideTestsRefus.h"
#include "http/tls/AideTestsTls.h"
#include "http/kit/EncodeursPage.h"
#include "http/sessions/KelHttpConnexion.h"
#include "link/NetClient.h"
#include "tables/KelCoefficientGeneral.h"
#include "tables/KelDroitsUtilisateur.h"
#include "tables/KelResponsable.h"
#include "tables/KelStatsPageInternet.h"
#include "tables/KelInternetCategorie.h"
#include "app/KelFichier.h"
#include "base/FluxBase.h"
#include "base/KelParametreCommandes.h"
#include "base/KelOrientationEleve.h"
#include "tables/KelElementDossier.h"
#include "tables/KelPunition.h"
#include "base/KelParametre.h"
#include "base/ToutesTables.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "foundation/Registre.h"
#include "foundation/Traduc.h"
#include "foundation/Version.h"
#include "http/door/AideTestsHttp.h"
#include "link/AideTestsReseau.h"
#include "link/NetFile.h"
#include "link/NetModif.h"
#include "testing/JournalRetenu.h"
#include "testing/RepertoireTemporaire.h"
#include "testing/Sanitiseurs.h"
#include "tools/DemoBase.h"
#include "tools/BaseSimulee.h"
#include "tools/RelaisTcp.h"
#include "tools/ServeurSimule.h"
#include "http/entries/KelHttpComposeVarlixNotesTraitementSaisie.h"
#include "http/entries/ReferencesSaisies.h"
#include "http/entries/RefusSaisies.h"
#include "http/entries/SaisiesConservees.h"
#include "http/kit/ValeursAffichees.h"
#include "pages/KelHttpComposeVarlixNotes.h"
#include "tables/UnitesTables.h"
#include "widgets/Patience.h"
#include "widgets/VclDialogue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <sys/stat.h>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Records what the main block asks of it, and what stood at the time.
class FabriqueFactice : public TFabriqueFiches {
public:
    std::vector<std::string> Appels;
    bool AttenteAffichee = true; // a wait window was up at each creation
    bool VersionRemplie = true;  // the program version was known at each creation

    void Creer(RangFiche rang) override
    {
        Appels.push_back("creer " + std::to_string(static_cast<int>(rang)));
        bool attente = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            attente = attente || (dynamic_cast<TPatienter *>(w) != nullptr && w->isVisible());
        AttenteAffichee = AttenteAffichee && attente;
        VersionRemplie = VersionRemplie && VersionProgramme.Numero1 == 7 && VersionProgramme.Numero4 == 12;
    }
    void Detruire(RangFiche rang) override { Appels.push_back("detruire " + std::to_string(static_cast<int>(rang))); }
    void InstallerIdle() override { Appels.push_back("idle"); }
    void RetirerIdle() override { Appels.push_back("sans idle"); }
};

// The translation file delivered beside the programs.
std::string Livre()
{
    std::string livre;
    EXPECT_TRUE(LireFichier(std::string(VARENTO_BIN) + "/KELT70FR", livre));
    return livre;
}

struct Demarrage : ::testing::Test {
    RepertoireTemporaire repertoire{true};
    std::vector<std::string> messages;
    PuitsMessages puits;
    FonctionArret arret;
    std::vector<int> arrets;

    void SetUp() override
    {
        LibererTraductions();
        puits = DefinirPuitsMessages([this](const DemandeMessage &d) {
            messages.push_back(d.Texte);
            return ResultatParDefaut(d.Boutons);
        });
        arret = DefinirFonctionArret([this](int code) { arrets.push_back(code); });
        VersionProgramme = TypeVersion();
    }
    void TearDown() override
    {
        DefinirPuitsMessages(puits);
        DefinirFonctionArret(arret);
        LibererTraductions();
    }
    EnvironnementProgramme Environnement(bool autreInstance, std::vector<std::string> &appels)
    {
        EnvironnementProgramme e;
        e.AutreInstance = [autreInstance, &appels](const std::string &nom) {
            appels.push_back("instance " + nom);
            return autreInstance;
        };
        e.BoucleEvenements = [&appels] {
            appels.push_back("boucle");
            return 3;
        };
        return e;
    }
};

TEST_F(Demarrage, ScreensInOrderBehindTheWaitWindowThenTheIdleHandlerAndTheShutDownInReverse)
{
    ASSERT_TRUE(EcrireFichierSur(repertoire / "KELT70FR", Livre()));
    FabriqueFactice fabrique;
    CrochetsParametres.EstJourFerie = nullptr;
    CrochetsParametres.DecalerPunitions = nullptr;
    CrochetsAbsences.SupprimerSuivisAbsence = nullptr;
    CrochetsDossiers.ObjetDossierDePunition = nullptr;
    CrochetsOrientationEleve.SupprimerCommentaireOrientationParNumero = nullptr;
    EXPECT_EQ(ExecuterProgramme(fabrique, Environnement(false, fabrique.Appels)), 3);
    EXPECT_TRUE(CrochetsParametres.EstJourFerie) << "the table units installed their hooks";
    EXPECT_TRUE(CrochetsParametres.DecalerPunitions && CrochetsParametres.DecalerAbsences &&
                CrochetsAbsences.EstPlaceScolaireOuverte && CrochetsAbsences.TotaliserDispensesDeLEleve &&
                CrochetsParametres.SupprimerCoursDemiJournee);
    EXPECT_TRUE(CrochetsAbsences.SupprimerSuivisAbsence && CrochetsAbsences.NombreSuivisAbsence &&
                CrochetsAbsences.AbsenceASuiviAvecAction && CrochetsAbsences.SupprimerElementsDossierDeReference &&
                CrochetsPunitions.SupprimerElementsDossierDeReference && CrochetsDossiers.ObjetDossierDePunition)
        << "deleting an absence or a punishment reaches its follow-ups and pupils' files";
    EXPECT_TRUE(CrochetsOrientationEleve.SupprimerCommentaireOrientationParNumero)
        << "deleting an orientation entry with its comment reaches the comment";
    const std::vector<std::string> attendu = {
        "instance VARENTO.net", "creer 1",  "creer 2", "creer 3", "creer 4",    "creer 5",    "creer 6",
        "creer 7",              "idle",     "boucle",  "sans idle", "detruire 7", "detruire 6", "detruire 5",
        "detruire 4",           "detruire 3", "detruire 2", "detruire 1"};
    EXPECT_EQ(fabrique.Appels, attendu);
    EXPECT_TRUE(fabrique.AttenteAffichee);
    EXPECT_TRUE(fabrique.VersionRemplie);
    EXPECT_EQ(NomApplicationMessages(), "VARENTO.net");
    EXPECT_EQ(CleRegistreBase, "Software\\Orvelle\\" + VersionProgramme.Nom + "\\7.0\\");
    EXPECT_EQ(RegistreCourant(), nullptr); // freed at the end
    EXPECT_TRUE(messages.empty());
}

TEST_F(Demarrage, ASecondCopyCreatesNoScreen)
{
    ASSERT_TRUE(EcrireFichierSur(repertoire / "KELT70FR", Livre()));
    FabriqueFactice fabrique;
    EXPECT_EQ(ExecuterProgramme(fabrique, Environnement(true, fabrique.Appels)), 0);
    EXPECT_EQ(fabrique.Appels, std::vector<std::string>{"instance VARENTO.net"});
}

// A program folder another program holds: nothing of it is opened, not even
// the translation file (absent here, it would be told), nor the
// single-instance guard asked.
TEST_F(Demarrage, AFolderAnotherProgramHoldsIsLeftBeforeAnyFileOfItIsOpened)
{
    FabriqueFactice fabrique;
    EnvironnementProgramme e = Environnement(false, fabrique.Appels);
    e.DossierPris = [&fabrique] {
        fabrique.Appels.push_back("dossier");
        return true;
    };
    EXPECT_EQ(ExecuterProgramme(fabrique, e), CodeDossierPris);
    EXPECT_EQ(fabrique.Appels, std::vector<std::string>{"dossier"});
    EXPECT_TRUE(messages.empty());
}

TEST_F(Demarrage, AMissingOrIncompleteTranslationFileStopsTheProgram)
{
    const std::string livre = Livre();
    const size_t finEntete = livre.find('\n') + 1;
    // The delivered file without the pair of one key the program uses.
    const std::string cle = "\nEcnNetClientVersionClientIncompatibles\n";
    const size_t debutCle = livre.find(cle);
    ASSERT_NE(debutCle, std::string::npos);
    const size_t finTexte = livre.find('\n', debutCle + cle.size());
    std::string aleatoire;
    for (int i = 0; i < 4096; ++i)
        aleatoire += static_cast<char>((i * 131 + 7) % 256);
    struct Cas {
        const char *nom;
        std::optional<std::string> fichier;
        const char *raison; // in the journal line
    };
    const Cas cas[] = {
        {"missing", std::nullopt, nullptr},
        {"empty", std::string(), "premi\xE8re ligne"},
        {"random bytes", aleatoire, "premi\xE8re ligne"},
        {"no header line", livre.substr(finEntete), "premi\xE8re ligne"},
        {"a key missing", livre.substr(0, debutCle) + livre.substr(finTexte), "1 cl\xE9(s) absente(s)"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        std::filesystem::remove(repertoire / "KELT70FR");
        if (c.fichier) {
            ASSERT_TRUE(EcrireFichierSur(repertoire / "KELT70FR", *c.fichier));
        }
        messages.clear();
        arrets.clear();
        std::vector<std::string> journal;
        const PuitsJournal puitsJournal = DefinirPuitsJournal([&](const std::string &l) { journal.push_back(l); });
        FabriqueFactice fabrique;
        EXPECT_NE(ExecuterProgramme(fabrique, Environnement(false, fabrique.Appels)), 0);
        DefinirPuitsJournal(puitsJournal);
        EXPECT_TRUE(fabrique.Appels.empty());
        EXPECT_EQ(arrets.size(), 1u);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("KELT70FR"), std::string::npos);
        EXPECT_NE(messages[0].find("incompl\xE8te"), std::string::npos);
        if (c.raison != nullptr) {
            ASSERT_EQ(journal.size(), 1u);
            EXPECT_NE(journal[0].find(c.raison), std::string::npos) << journal[0];
        }
    }
    // The demands end with the program: a unit may load any file again.
    ASSERT_TRUE(EcrireFichierSur(repertoire / "KELT70FR", "en-tete\n"));
    EXPECT_TRUE(ChargerTraductions(true, false));
}

// ---------------------------------------------------------------- command line

bool Lire(std::vector<std::string> arguments, OptionsProgramme &options, std::string &erreur)
{
    arguments.insert(arguments.begin(), "varento-net");
    std::vector<char *> argv;
    for (std::string &a : arguments)
        argv.push_back(a.data());
    return LireOptionsProgramme(static_cast<int>(argv.size()), argv.data(), options, erreur);
}

TEST(OptionsProgramme, UnattendedStart)
{
    RepertoireTemporaire repertoire;
    ASSERT_TRUE(EcrireFichierSur(repertoire / "mdp", "d\xC3\xA9mo-2024\r\nligne suivante\n"));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "vide", "\n"));
    OptionsProgramme o;
    std::string erreur;

    ASSERT_TRUE(Lire({}, o, erreur)) << erreur;
    EXPECT_FALSE(o.SansOperateur);
    EXPECT_FALSE(o.Aide);

    ASSERT_TRUE(Lire({"--server", "127.0.0.1", "--port", "49300", "--password-file", repertoire / "mdp"}, o, erreur))
        << erreur;
    ASSERT_TRUE(o.SansOperateur);
    EXPECT_EQ(o.SansOperateur->Adresse, "127.0.0.1");
    EXPECT_EQ(o.SansOperateur->Port, "49300");
    EXPECT_EQ(o.SansOperateur->MotDePasse, "d\xE9mo-2024"); // Latin-1 inside, first line only
    EXPECT_FALSE(o.SansOperateur->AvecCodeUtilisateur);
    EXPECT_EQ(o.SansOperateur->NomUtilisateur, "");

    ASSERT_TRUE(Lire({"--server", "10.0.0.2", "--port", "50000", "--password-file", repertoire / "mdp", "--user-code",
                      "SPR", "--user-name", "Superviseur"},
                     o, erreur));
    EXPECT_TRUE(o.SansOperateur->AvecCodeUtilisateur);
    EXPECT_EQ(o.SansOperateur->CodeUtilisateur, "SPR");
    EXPECT_EQ(o.SansOperateur->NomUtilisateur, "Superviseur");

    ASSERT_TRUE(Lire({"--help"}, o, erreur));
    EXPECT_TRUE(o.Aide);

    const std::string mdp = repertoire / "mdp";
    for (const std::vector<std::string> &refuse : std::vector<std::vector<std::string>>{
             {"--server", "127.0.0.1", "--port", "49300"},                                  // no password
             {"--password-file", mdp},                                                      // no server
             {"--server", "127.0.0.256", "--port", "49300", "--password-file", mdp},        // not an address
             {"--server", "localhost", "--port", "49300", "--password-file", mdp},          // not an address
             {"--server", "127.0.0.1", "--port", "0", "--password-file", mdp},              // not a port
             {"--server", "127.0.0.1", "--port", "65536", "--password-file", mdp},          // not a port
             {"--server", "127.0.0.1", "--port", "49300", "--password-file", repertoire / "vide"},
             {"--server", "127.0.0.1", "--port", "49300", "--password-file", repertoire / "absent"},
             {"--server", "127.0.0.1", "--port", "49300", "--password-file", mdp, "--user-code", "ABCD"},
             {"--password", "secret"},                                                      // never on the command line
             {"--server"},
         }) {
        erreur.clear();
        EXPECT_FALSE(Lire(refuse, o, erreur)) << refuse[0];
        EXPECT_FALSE(erreur.empty());
        EXPECT_EQ(erreur.find("d\xC3\xA9mo"), std::string::npos);
    }
}

} // namespace

// ---------------------------------------------------------------- the whole program

namespace {

// The environment of the program started as a child: off screen, with its
// own runtime folder, and no display to reach.
QProcessEnvironment EnvironnementHorsEcran(const std::string &execution)
{
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert("QT_QPA_PLATFORM", "offscreen");
    environnement.insert("XDG_RUNTIME_DIR", QString::fromStdString(execution));
    environnement.remove("DISPLAY");
    environnement.remove("WAYLAND_DISPLAY");
    return environnement;
}

// The program's own screens; discovery looks on the loopback address only.
class FabriqueEssai : public TFabriqueFichesProgramme {
public:
    using TFabriqueFichesProgramme::TFabriqueFichesProgramme;
    void Creer(RangFiche rang) override
    {
        TFabriqueFichesProgramme::Creer(rang);
        if (rang == RangFiche::FicheNetClient)
            FicheNetClient->Client.Udp().AdresseDiffusion = "127.0.0.1";
        Ordre.push_back(static_cast<int>(rang));
        ClientDonneAuPremierEcran = ClientDonneAuPremierEcran || (EcranClient != nullptr && FicheNetClient != nullptr &&
                                                                  EcranClient->Client() == &FicheNetClient->Client);
    }
    std::vector<int> Ordre;
    bool ClientDonneAuPremierEcran = false;
};

// The unattended start against the simulated main server on `port`, as the
// demo's account (its password typed in small letters, taken in capitals).
DemarrageSansOperateur SansOperateurSur(const std::string &port)
{
    DemarrageSansOperateur sansOperateur;
    sansOperateur.Adresse = "127.0.0.1";
    sansOperateur.Port = port;
    sansOperateur.MotDePasse = "demo";
    return sansOperateur;
}

// The program run inside the test, as the only copy; the test gives its
// event loop.
EnvironnementProgramme EnvironnementSeul()
{
    EnvironnementProgramme environnement;
    environnement.AutreInstance = [](const std::string &) { return false; };
    return environnement;
}

// The program directory of a whole-program test: the delivered translation
// file and web files, and the demo base, which the simulated main server
// serves to the account INV (password DEMO).
OptionsServeurSimule PreparerDemo(const RepertoireTemporaire &repertoire, ResumeBaseDemo *demo = nullptr)
{
    EXPECT_TRUE(EcrireFichierSur(repertoire / "KELT70FR", Livre()));
    std::filesystem::create_directory_symlink(std::string(VARENTO_BIN) + "/wwwroot", repertoire / "wwwroot");
    LibererTraductions();
    EXPECT_TRUE(EcrireFichierSur(repertoire / "demo.base", FluxBaseDemo(OptionsBaseDemo(), demo)));
    LibererToutesTablesBase0();
    LibererRegistreFichiers();
    OptionsServeurSimule options;
    options.FichierBase = repertoire / "demo.base";
    UtilisateurSimule inv;
    inv.Code = "INV";
    inv.MotDePasse2 = "DEMO";
    options.Utilisateurs = {inv};
    return options;
}

// The program of the folder connects again 20 ms after its link is lost
// (5 s by default).
bool ReconnexionRapide(const RepertoireTemporaire &repertoire)
{
    return EcrireFichierSur(repertoire / "orvelle.ini",
                            "[Software\\Orvelle\\VARENTO Monoposte\\7.0\\Client]\n"
                            "Reconnexion Delai Initial=20\nReconnexion Delai Maximal=160\n");
}

TEST(ProgrammeComplet, UnattendedStartConnectsLogsInAndLoadsTheDemoBase)
{
    RepertoireTemporaire repertoire(true);
    ResumeBaseDemo demo;
    const OptionsServeurSimule options = PreparerDemo(repertoire, &demo);
    // The web service starts by itself once the base is loaded, on a port of the system's choice.
    ASSERT_TRUE(EcrireFichierSur(repertoire / "ServeurHTTP.ini", "AutoPublication\tboolean\t7.0.0.0\ttrue\n"
                                                                 "Port\tstring\t7.0.0.0\t0\n"));
    TServeurSimule serveur;
    std::string erreur;
    ASSERT_TRUE(serveur.Demarrer(options, &erreur)) << erreur;

    aide_ecrans::PuitsEnregistreur messages;
    JournalRetenu journal;

    FabriqueEssai fabrique(SansOperateurSur(std::to_string(serveur.PortTcp())));
    bool prete = false;
    aide_http::ReponseCurl fichierServi, pageServie;
    std::string journalHttp;
    uint32_t enregistrements = 0;
    std::string nomBase;
    EnvironnementProgramme environnement = EnvironnementSeul();
    environnement.BoucleEvenements = [&] {
        prete = aide_reseau::AttendreQue([] { return FicheServeurHttp->EtapeConnexion() == 14; }, 15000);
        for (uint32_t n = 1; n <= NombreFichiersRegistre(); ++n)
            if (ElementRegistre(n)->Table() != nullptr)
                enregistrements += NombreEnregistrements(ElementRegistre(n)->Table());
        nomBase = TexteLatin1(FicheServeurHttp->LabelNomBase->text());
        if (prete && FicheServeurHttp->ServiceWebActif()) {
            const std::string url = "http://127.0.0.1:" +
                                    std::to_string(FicheServeurHttp->Serveur().ServiceWeb.PortEcoute());
            fichierServi = aide_http::Curl({url + "/robots.txt"});
            pageServie = aide_http::Curl({url + "/pageblanche.htm"});
            LireFichier(FicheServeurHttp->Serveur().Journal.FichierDuJour(), journalHttp);
        }
        return 0;
    };
    EXPECT_EQ(ExecuterProgramme(fabrique, environnement), 0);

    EXPECT_TRUE(prete);
    EXPECT_EQ(fichierServi.Code, 200);
    EXPECT_EQ(aide_http::Entete(fichierServi, "Content-Type"), "text/plain; charset=ISO-8859-1");
    EXPECT_EQ(pageServie.Corps, PageBlancheCadre);
    EXPECT_NE(journalHttp.find("\"GET\", \"\\\\robots.txt\", \"200\""), std::string::npos) << "the journal shows it";
    EXPECT_EQ(fabrique.Ordre, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(fabrique.ClientDonneAuPremierEcran);
    EXPECT_EQ(enregistrements, demo.Total);
    EXPECT_EQ(nomBase, "Coll\xE8ge des Tilleuls");
    EXPECT_TRUE(messages.Messages.empty()) << messages.Textes().front();
    EXPECT_TRUE(aide_reseau::AttendreQue([&] { return serveur.Connexions().empty(); })) << "the link goes down at the end";
    for (const DefautProtocole &d : serveur.Defauts())
        ADD_FAILURE() << "protocol fault seen by the server: " << d.Description;
    // The journal tells the road, and never the password.
    const std::string tout = journal.Tout();
    EXPECT_NE(tout.find("Identification accept"), std::string::npos) << tout;
    EXPECT_NE(tout.find("la base est pr\xEAte"), std::string::npos) << tout;
    EXPECT_EQ(tout.find("DEMO"), std::string::npos);
    EXPECT_EQ(tout.find("demo"), std::string::npos);
    // The link data module wrote "Client.cfg" at the end; nothing else is left.
    EXPECT_TRUE(std::filesystem::exists(repertoire / "Client.cfg"));
    EXPECT_EQ(FicheServeurHttp, nullptr);
    EXPECT_EQ(FicheNetClient, nullptr);
    EXPECT_EQ(EcranClient, nullptr);
    EXPECT_FALSE(BaseChargee);
}


// Exclusive use end to end: the program takes exclusive use of the main
// server, changes records here, and at the end of exclusive use saves the
// base there; the main server then holds the program's base byte for byte.
// Before exclusive use, a save is refused and the base stays marked.
TEST(ProgrammeComplet, WorkInExclusiveUseThenSaveTheBaseOnTheMainServer)
{
    RepertoireTemporaire repertoire(true);
    const OptionsServeurSimule options = PreparerDemo(repertoire);
    TServeurSimule serveur;
    std::string erreur;
    ASSERT_TRUE(serveur.Demarrer(options, &erreur)) << erreur;
    const PuitsMessages puits = DefinirPuitsMessages([](const DemandeMessage &d) {
        // Back to normal use: save first.
        return (d.Boutons & BoutonOui) != 0 ? static_cast<int>(ResultatOui) : ResultatParDefaut(d.Boutons);
    });
    FabriqueEssai fabrique(SansOperateurSur(std::to_string(serveur.PortTcp())));
    bool prete = false, refuseeSansExclusif = false, restaitMarquee = false, exclusif = false, marquee = false,
         rendue = false, demarquee = false, localesEnvoyees = true;
    std::string ecrite;
    EnvironnementProgramme environnement = EnvironnementSeul();
    environnement.BoucleEvenements = [&] {
        prete = aide_reseau::AttendreQue([] { return FicheServeurHttp->EtapeConnexion() == 14; }, 15000);
        if (!prete)
            return 0;
        TIeClient &client = FicheNetClient->Client;
        FicheGlobale->FichierSauvegarde.DefinirModifie(true);
        refuseeSansExclusif = !EnregistrerBaseSurServeur();
        restaitMarquee = FicheGlobale->FichierSauvegarde.Modifie();
        FicheGlobale->FichierSauvegarde.DefinirModifie(false);

        client.DemanderModeExclusif(AE_ChangementManuelMode, "Essai");
        exclusif = aide_reseau::AttendreQue([&] { return !client.ModificationsViaServeur(); }, 15000);
        const size_t requetes = serveur.NombreRecus(CM_ENVOI_REQUETE);
        ModifierNomEtablissement("Lyc\xE9" "e en travaux", false);
        ModifierInfosEtablissement(ChampEtablissementBase::Ville, "Valdrenne", false);
        ModifierGrille(ChampGrille::PlaceDemiJournee, 9, false);
        localesEnvoyees = serveur.NombreRecus(CM_ENVOI_REQUETE) != requetes;
        marquee = FicheGlobale->FichierSauvegarde.Modifie();

        HorlogeManuelle horloge(46000.25); // the header keeps the time of the save
        GardeHorloge gardeHorloge(&horloge);
        rendue = FicheNetClient->DemanderChangementModeExclusif(AE_ChangementManuelMode);
        demarquee = !FicheGlobale->FichierSauvegarde.Modifie();
        TFluxMemoire flux;
        EcrireFluxBase(flux);
        ecrite = flux.Octets();
        return 0;
    };
    EXPECT_EQ(ExecuterProgramme(fabrique, environnement), 0);
    DefinirPuitsMessages(puits);

    ASSERT_TRUE(prete);
    EXPECT_TRUE(refuseeSansExclusif);
    EXPECT_TRUE(restaitMarquee) << "a save that failed leaves the mark";
    EXPECT_TRUE(exclusif);
    EXPECT_FALSE(localesEnvoyees) << "in exclusive use the changes stay here";
    EXPECT_TRUE(marquee);
    EXPECT_TRUE(rendue);
    EXPECT_TRUE(demarquee);
    EXPECT_EQ(serveur.NombreBasesRecues(), 1u);
    EXPECT_EQ(serveur.DetenteurModeExclusif(), 0);
    const std::string servie = serveur.BaseServie();
    ASSERT_GT(servie.size(), 256u);
    EXPECT_TRUE(servie.substr(256) == ecrite) << "the main server holds the program's base";
    EXPECT_NE(ecrite.find("Lyc\xE9" "e en travaux"), std::string::npos);
    EXPECT_NE(ecrite.find("Valdrenne"), std::string::npos);
    std::string demo;
    ASSERT_TRUE(LireFichier(options.FichierBase, demo));
    EXPECT_EQ(servie.substr(0, 256), demo.substr(0, 256)) << "the name of the base served is kept";
    // One refusal seen by the server: the save before exclusive use.
    ASSERT_EQ(serveur.Defauts().size(), 1u);
    EXPECT_EQ(serveur.Defauts()[0].Code, CM_STREAM_PRET);
}

// Resident memory of this process, in bytes.
size_t MemoireResidente()
{
    std::ifstream statm("/proc/self/statm");
    size_t taille = 0, residente = 0;
    if (!(statm >> taille >> residente))
        return 0;
    return residente * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Unattended, the program comes back to "base ready" by itself each time the
// main server is stopped and started again, trying again meanwhile with a
// growing delay, and its memory does not grow from one reconnection to the next.
TEST(ProgrammeComplet, UnattendedTheProgramReconnectsEachTimeTheMainServerComesBack)
{
    constexpr int Redemarrages = 20;
    RepertoireTemporaire repertoire(true);
    OptionsServeurSimule options = PreparerDemo(repertoire);
    ASSERT_TRUE(ReconnexionRapide(repertoire));
    TServeurSimule serveur;
    std::string erreur;
    ASSERT_TRUE(serveur.Demarrer(options, &erreur)) << erreur;
    options.PortTcp = serveur.PortTcp(); // the same port at every start

    const aide_ecrans::PuitsEnregistreur messages;
    JournalRetenu journal;
    auto essais = [&journal] { return journal.Nombre("de reconnexion au serveur"); };

    FabriqueEssai fabrique(SansOperateurSur(std::to_string(serveur.PortTcp())));
    int retours = 0;
    bool essaisEchoues = true;
    size_t memoireApres5 = 0, memoireFin = 0;
    EnvironnementProgramme environnement = EnvironnementSeul();
    environnement.BoucleEvenements = [&] {
        auto prete = [] { return FicheServeurHttp->EtapeConnexion() == 14; };
        if (!aide_reseau::AttendreQue(prete, 15000))
            return 1;
        for (int i = 0; i < Redemarrages; ++i) {
            serveur.Arreter();
            if (!aide_reseau::AttendreQue([&] { return !prete(); }, 10000))
                return 2;
            // Two tries fail while the main server is away, then it comes back.
            const auto avant = essais();
            essaisEchoues = essaisEchoues && aide_reseau::AttendreQue([&] { return essais() >= avant + 2; }, 10000);
            std::string e;
            if (!serveur.Demarrer(options, &e))
                return 3;
            if (!aide_reseau::AttendreQue(prete, 15000))
                return 4;
            ++retours;
            if (i == 4)
                memoireApres5 = MemoireResidente();
        }
        memoireFin = MemoireResidente();
        return 0;
    };
    EXPECT_EQ(ExecuterProgramme(fabrique, environnement), 0);

    EXPECT_EQ(retours, Redemarrages);
    EXPECT_TRUE(essaisEchoues);
    // The delay doubles from one try to the next up to its ceiling, and
    // starts again from the first once the base is ready.
    const std::string tout = journal.Tout();
    auto essaisApres = [&journal](const std::string &delai) { return journal.Nombre("(apr\xE8s " + delai + " ms)"); };
    EXPECT_EQ(essaisApres("20"), Redemarrages) << tout;
    EXPECT_EQ(essaisApres("40"), Redemarrages) << tout;
    EXPECT_EQ(tout.find("demo"), std::string::npos);
    EXPECT_EQ(tout.find("DEMO"), std::string::npos);
    // Memory: 15 more reconnections add less than 2 MiB (about 100 KiB was
    // measured; a leak of one base or one link per reconnection shows more).
    // Under a sanitizer, freed memory is held back on purpose (and leaks are
    // the sanitizer's own check).
    ASSERT_GT(memoireApres5, 0u);
    if (!SousSanitiseur) {
        EXPECT_LT(memoireFin, memoireApres5 + 2u * 1024 * 1024)
            << "after 5 reconnections " << memoireApres5 << " bytes, after " << Redemarrages << " " << memoireFin;
    }
    for (const DefautProtocole &d : serveur.Defauts())
        ADD_FAILURE() << "protocol fault seen by the server: " << d.Description;
}

// The main server stops: until its base is back the site answers its
// unavailable page (the state shown is blocked, the journal says why);
// once the main server is back and the base read again, pages again.
TEST(ProgrammeComplet, WhileTheMainServerIsAwayTheSiteAnswersItsUnavailablePage)
{
    RepertoireTemporaire repertoire(true);
    OptionsServeurSimule options = PreparerDemo(repertoire);
    ASSERT_TRUE(ReconnexionRapide(repertoire));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "ServeurHTTP.ini", "AutoPublication\tboolean\t7.0.0.0\ttrue\n"
                                                                 "PublierParent\tboolean\t7.0.0.0\ttrue\n"
                                                                 "Port\tstring\t7.0.0.0\t0\n"));
    TServeurSimule serveur;
    std::string erreur;
    ASSERT_TRUE(serveur.Demarrer(options, &erreur)) << erreur;
    options.PortTcp = serveur.PortTcp();

    const aide_ecrans::PuitsEnregistreur messages;
    JournalRetenu journal;
    FabriqueEssai fabrique(SansOperateurSur(std::to_string(serveur.PortTcp())));
    const std::string indisponible = html("Le site est momentan\xE9ment indisponible.");
    std::string avant, pendant, apres;
    EtatServeurHttp etatPendant = EtatServeurHttp::Arrete, etatApres = EtatServeurHttp::Arrete;
    EnvironnementProgramme environnement = EnvironnementSeul();
    environnement.BoucleEvenements = [&] {
        auto prete = [] { return FicheServeurHttp->EtapeConnexion() == 14 && FicheServeurHttp->ServiceWebActif(); };
        auto parent = [] {
            const std::string url =
                "http://127.0.0.1:" + std::to_string(FicheServeurHttp->Serveur().ServiceWeb.PortEcoute()) + "/parent";
            return aide_http::Curl({"-A",
                                    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                    "Chrome/120.0 Safari/537.36",
                                    url})
                .Corps;
        };
        if (!aide_reseau::AttendreQue(prete, 15000))
            return 1;
        avant = parent();
        serveur.Arreter();
        if (!aide_reseau::AttendreQue([] { return FicheServeurHttp->EtapeConnexion() != 14; }, 10000))
            return 2;
        pendant = parent();
        etatPendant = FicheServeurHttp->Serveur().Etat();
        std::string e;
        if (!serveur.Demarrer(options, &e))
            return 3;
        if (!aide_reseau::AttendreQue(prete, 15000))
            return 4;
        apres = parent();
        etatApres = FicheServeurHttp->Serveur().Etat();
        return 0;
    };
    EXPECT_EQ(ExecuterProgramme(fabrique, environnement), 0);

    EXPECT_NE(avant.find("<html"), std::string::npos);
    EXPECT_EQ(avant.find(indisponible), std::string::npos) << avant;
    EXPECT_NE(pendant.find(indisponible), std::string::npos) << pendant;
    EXPECT_EQ(etatPendant, EtatServeurHttp::Bloque);
    EXPECT_EQ(apres, avant) << "the same first page once the base is back";
    EXPECT_EQ(etatApres, EtatServeurHttp::EnService);
    const std::string tout = journal.Tout();
    EXPECT_NE(tout.find("Site indisponible"), std::string::npos) << tout;
    EXPECT_NE(tout.find("le site sert ses pages"), std::string::npos) << tout;
}

// Qt timers, the period of the site's health check made short.
class MinuteriesVerificationCourte : public MinuteriesQt {
public:
    explicit MinuteriesVerificationCourte(int64_t periodeMs) : periodeMs_(periodeMs) {}
    Identifiant Programmer(int64_t ms, bool periodique, Rappel rappel) override
    {
        const bool verification = periodique && ms == IntervalleVerificationSiteMs;
        return MinuteriesQt::Programmer(verification ? periodeMs_ : ms, periodique, std::move(rappel));
    }

private:
    int64_t periodeMs_;
};

// The settings of a program started at once and serving HTTPS with
// "certificat.pem" and "cle.pem" of its directory, on a port of the
// system's choice.
bool ParametresHttps(const RepertoireTemporaire &repertoire)
{
    return EcrireFichierSur(repertoire / "ServeurHTTP.ini",
                            "AutoPublication\tboolean\t7.0.0.0\ttrue\nPort\tstring\t7.0.0.0\t0\n"
                            "CertificatHTTPS\tstring\t7.1.0.0\tcertificat.pem\nCleHTTPS\tstring\t7.1.0.0\tcle.pem\n");
}

// The probes of the health check answered, in the day's event journal of a site.
size_t SondesServies(TPrincipalServeurHttp &site)
{
    std::string journalHttp;
    LireFichier(site.Journal.FichierDuJour(), journalHttp);
    size_t sondes = 0;
    for (size_t i = 0; (i = journalHttp.find("\\\\pageblanche.htm\", \"200\"", i)) != std::string::npos; ++i)
        ++sondes;
    return sondes;
}

// A program that serves HTTPS keeps serving past its periodic health
// checks, each of which asks its page over HTTPS (a line of the event
// journal), and the operator is told nothing.
TEST(ProgrammeComplet, AnHttpsProgramServesPastItsHealthChecks)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    constexpr int64_t PeriodeMs = 300;
    constexpr int Verifications = 4;
    RepertoireTemporaire repertoire(true);
    const OptionsServeurSimule options = PreparerDemo(repertoire);
    ASSERT_TRUE(aide_http::CreerCertificat(repertoire.Chemin()));
    ASSERT_TRUE(ParametresHttps(repertoire));
    TServeurSimule serveur;
    std::string erreur;
    ASSERT_TRUE(serveur.Demarrer(options, &erreur)) << erreur;
    MinuteriesVerificationCourte minuteries(PeriodeMs);
    GardeMinuteries garde(&minuteries);

    aide_ecrans::PuitsEnregistreur messages;
    JournalRetenu journal;
    FabriqueEssai fabrique(SansOperateurSur(std::to_string(serveur.PortTcp())));
    bool https = false, actifApres = false;
    int codeSocket = -1;
    aide_http::ReponseCurl page;
    size_t sondes = 0;
    EnvironnementProgramme environnement = EnvironnementSeul();
    environnement.BoucleEvenements = [&] {
        if (!aide_reseau::AttendreQue(
                [] { return FicheServeurHttp->EtapeConnexion() == 14 && FicheServeurHttp->ServiceWebActif(); }, 15000))
            return 1;
        TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
        https = site.ServiceWeb.Tls();
        // Past several checks, the last probe answered.
        aide_reseau::Pomper(static_cast<int>(Verifications * PeriodeMs));
        aide_reseau::AttendreQue([&site] { return !site.SondeEnCours(); }, 15000);
        aide_reseau::Pomper(static_cast<int>(PeriodeMs / 2)); // the idle pass has turned
        codeSocket = site.CodeErreurSocket;
        actifApres = FicheServeurHttp->ServiceWebActif();
        page = aide_http::Curl({"--cacert", repertoire / "certificat.pem",
                                "https://127.0.0.1:" + std::to_string(site.ServiceWeb.PortEcoute()) + "/pageblanche.htm"});
        sondes = SondesServies(site);
        return 0;
    };
    EXPECT_EQ(ExecuterProgramme(fabrique, environnement), 0);

    EXPECT_TRUE(https);
    EXPECT_EQ(codeSocket, 0);
    EXPECT_TRUE(actifApres);
    EXPECT_EQ(page.Code, 200);
    EXPECT_GE(sondes, static_cast<size_t>(Verifications - 1)) << "each check asked its page over HTTPS";
    for (const std::string &l : journal.Lignes)
        EXPECT_EQ(l.find("ne r\xE9pond plus"), std::string::npos) << l;
    EXPECT_TRUE(messages.Messages.empty()) << messages.Textes().front();
}

// The program serving HTTPS under a certificate of a test authority: a
// renewal tool replaces the certificate and its key (renamed over them);
// past the next check, every new connection is shown the new certificate,
// checked by its authority, while a connection that came before is still
// answered; the journal says which certificate is served and until when,
// the health checks go on answering, and the operator is told nothing.
TEST(ProgrammeComplet, ARenewedCertificateIsServedPastACheckWithoutAStop)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    constexpr int64_t PeriodeMs = 300;
    RepertoireTemporaire repertoire(true);
    const OptionsServeurSimule options = PreparerDemo(repertoire);
    const std::string d = repertoire.Chemin();
    ASSERT_TRUE(aide_http::CreerAutorite(d));
    ASSERT_TRUE(aide_http::CreerCertificatSigne(d, "ancien", "ecole-ancien", 2));
    ASSERT_TRUE(aide_http::CreerCertificatSigne(d, "nouveau", "ecole-nouveau", 60));
    std::string ancien, cleAncienne, nouveau, cleNouvelle;
    ASSERT_TRUE(LireFichier(repertoire / "ancien.pem", ancien) && LireFichier(repertoire / "ancien-cle.pem", cleAncienne));
    ASSERT_TRUE(LireFichier(repertoire / "nouveau.pem", nouveau) &&
                LireFichier(repertoire / "nouveau-cle.pem", cleNouvelle));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "certificat.pem", ancien));
    ASSERT_TRUE(EcrireFichierSur(repertoire / "cle.pem", cleAncienne, 0600));
    ASSERT_TRUE(ParametresHttps(repertoire));
    TServeurSimule serveur;
    std::string erreur;
    ASSERT_TRUE(serveur.Demarrer(options, &erreur)) << erreur;
    MinuteriesVerificationCourte minuteries(PeriodeMs);
    GardeMinuteries garde(&minuteries);

    aide_ecrans::PuitsEnregistreur messages;
    JournalRetenu journal;
    FabriqueEssai fabrique(SansOperateurSur(std::to_string(serveur.PortTcp())));
    std::string avant, apres, avisAvant, avisApres, reponseEnCours, nomEnCours;
    uint16_t portAvant = 0, portApres = 0;
    aide_http::ReponseCurl page;
    size_t sondesApres = 0;
    EnvironnementProgramme environnement = EnvironnementSeul();
    environnement.BoucleEvenements = [&] {
        if (!aide_reseau::AttendreQue(
                [] { return FicheServeurHttp->EtapeConnexion() == 14 && FicheServeurHttp->ServiceWebActif(); }, 15000))
            return 1;
        TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
        portAvant = site.ServiceWeb.PortEcoute();
        avant = aide_http::NomCertificatMontre(portAvant);
        avisAvant = site.AvisCertificat();
        aide_http::ClientTls enCours(aide_http::Connecter(portAvant));
        if (!enCours.Negocier())
            return 2;
        // The renewal tool: new files renamed over the old ones.
        if (!EcrireFichierSur(repertoire / "cle.pem", cleNouvelle, 0600) ||
            !EcrireFichierSur(repertoire / "certificat.pem", nouveau))
            return 3;
        aide_reseau::AttendreQue([&] { return aide_http::NomCertificatMontre(portAvant) == "ecole-nouveau"; }, 15000);
        apres = aide_http::NomCertificatMontre(portAvant);
        portApres = site.ServiceWeb.PortEcoute();
        avisApres = site.AvisCertificat();
        enCours.Envoyer("GET /pageblanche.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        // The answer is composed on the main thread: read it beside the loop.
        auto lecture = std::async(std::launch::async, [&enCours] { return enCours.LireJusquALaFin(); });
        while (lecture.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            aide_reseau::Pomper(10);
        reponseEnCours = lecture.get();
        nomEnCours = enCours.NomPair();
        // Past more checks, their probes answered.
        const size_t sondesAvant = SondesServies(site);
        aide_reseau::Pomper(static_cast<int>(3 * PeriodeMs));
        aide_reseau::AttendreQue([&site] { return !site.SondeEnCours(); }, 15000);
        sondesApres = SondesServies(site) - sondesAvant;
        page = aide_http::Curl({"--cacert", repertoire / "autorite.pem",
                                "https://127.0.0.1:" + std::to_string(site.ServiceWeb.PortEcoute()) + "/pageblanche.htm"});
        return FicheServeurHttp->ServiceWebActif() && site.CodeErreurSocket == 0 ? 0 : 4;
    };
    EXPECT_EQ(ExecuterProgramme(fabrique, environnement), 0);

    EXPECT_EQ(avant, "ecole-ancien");
    EXPECT_NE(avisAvant.find(") expire le "), std::string::npos) << "two days left: " << avisAvant;
    EXPECT_EQ(apres, "ecole-nouveau");
    EXPECT_EQ(portApres, portAvant) << "the same listener";
    EXPECT_EQ(avisApres, "") << "sixty days left";
    EXPECT_TRUE(reponseEnCours.starts_with("HTTP/1.1 200 ")) << reponseEnCours;
    EXPECT_EQ(nomEnCours, "ecole-ancien");
    EXPECT_EQ(page.Code, 200) << "the new certificate, checked by its authority";
    EXPECT_GE(sondesApres, 2u) << "the checks after the renewal asked their page";
    EXPECT_EQ(journal.Nombre("(HTTPS, certificat \"ecole-ancien\" valable jusqu'au "), 1u) << journal.Tout();
    EXPECT_EQ(journal.Nombre("HTTPS : certificat renouvel\xE9, le certificat \"ecole-nouveau\" valable jusqu'au "), 1u)
        << journal.Tout();
    EXPECT_EQ(journal.Nombre("ne r\xE9pond plus"), 0u) << journal.Tout();
    EXPECT_TRUE(messages.Messages.empty()) << messages.Textes().front();
}

// The program in its own directory (its settings and journals stay there;
// a hard link keeps the built one there), published on a port of the
// system's choice once the base is loaded: its path.
std::string ProgrammeDansSonDossier(const RepertoireTemporaire &repertoire)
{
    const std::string programme = repertoire / "varento-net";
    std::error_code lien;
    std::filesystem::create_hard_link(std::string(VARENTO_BIN) + "/varento-net", programme, lien);
    if (lien)
        std::filesystem::copy_file(std::string(VARENTO_BIN) + "/varento-net", programme);
    EXPECT_TRUE(EcrireFichierSur(repertoire / "ServeurHTTP.ini", "AutoPublication\tboolean\t7.0.0.0\ttrue\n"
                                                                 "Port\tstring\t7.0.0.0\t0\n"));
    return programme;
}

// The program itself (varento-net, in a process of its own) with an event
// journal that cannot grow (the file-size limit of its process brought to
// the journal's size): its pages are still served, the operator is told
// once, and the program ends in order when asked.
TEST(ProgrammeComplet, AJournalThatCannotGrowStopsNeitherThePagesNorTheProgram)
{
    if (SousThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer's run-time stops on the child process Qt starts (clone)";
    RepertoireTemporaire repertoire;
    const OptionsServeurSimule options = PreparerDemo(repertoire);
    TServeurSimule serveur;
    std::string erreur;
    ASSERT_TRUE(serveur.Demarrer(options, &erreur)) << erreur;
    const std::string programme = ProgrammeDansSonDossier(repertoire);
    ASSERT_TRUE(EcrireFichierSur(repertoire / "mot-de-passe", "demo\n", 0600));
    const std::string execution = repertoire / "execution";
    std::filesystem::create_directory(execution);
    std::filesystem::permissions(execution, std::filesystem::perms::owner_all);

    QProcess enfant;
    enfant.setProcessEnvironment(EnvironnementHorsEcran(execution));
    enfant.start(QString::fromStdString(programme),
                 {"--server", "127.0.0.1", "--port", QString::number(serveur.PortTcp()), "--password-file",
                  QString::fromStdString(repertoire / "mot-de-passe")});
    ASSERT_TRUE(enfant.waitForStarted());
    std::string sortie;
    const auto lire = [&] { sortie += enfant.readAllStandardError().toStdString(); };
    // The web service starts once the base is loaded, on a port of the system's choice.
    const std::string actif = "Service web actif sur le port ";
    ASSERT_TRUE(aide_reseau::AttendreQue(
        [&] {
            lire();
            return sortie.find(actif) != std::string::npos || enfant.state() == QProcess::NotRunning;
        },
        30000));
    const size_t debutPort = sortie.find(actif);
    ASSERT_NE(debutPort, std::string::npos) << sortie;
    const std::string url = "http://127.0.0.1:" + std::to_string(std::atoi(sortie.c_str() + debutPort + actif.size()));
    ASSERT_EQ(aide_http::Curl({url + "/robots.txt"}).Code, 200);
    std::string journalDuJour;
    for (const auto &entree : std::filesystem::directory_iterator(repertoire / "journaux/evenements"))
        journalDuJour = entree.path().string();
    const auto taille = static_cast<rlim_t>(std::filesystem::file_size(journalDuJour));

    // The limit of the child alone (a pid of 0 would name this process).
    const auto pid = static_cast<pid_t>(enfant.processId());
    ASSERT_GT(pid, 0);
    rlimit limite{};
    ASSERT_EQ(::prlimit(pid, RLIMIT_FSIZE, nullptr, &limite), 0);
    limite.rlim_cur = taille;
    ASSERT_EQ(::prlimit(pid, RLIMIT_FSIZE, &limite, nullptr), 0);
    for (int i = 0; i < 3; ++i) {
        const aide_http::ReponseCurl r = aide_http::Curl({url + "/robots.txt"});
        EXPECT_EQ(r.Code, 200) << i;
        EXPECT_FALSE(r.Corps.empty()) << i;
    }
    ASSERT_EQ(enfant.state(), QProcess::Running) << "the program ended";
    EXPECT_EQ(std::filesystem::file_size(journalDuJour), taille);

    ::kill(pid, SIGTERM);
    EXPECT_TRUE(aide_reseau::AttendreQue(
        [&] {
            lire();
            return enfant.state() == QProcess::NotRunning;
        },
        30000));
    if (enfant.state() != QProcess::NotRunning) {
        enfant.kill();
        enfant.waitForFinished();
    }
    lire();
    EXPECT_EQ(enfant.exitStatus(), QProcess::NormalExit) << sortie;
    EXPECT_EQ(enfant.exitCode(), 0) << sortie;
    const std::string echec = "Journal des \xC3\xA9v\xC3\xA9nements HTTP : \xC3\xA9" "criture impossible";
    size_t echecs = 0;
    for (size_t p = sortie.find(echec); p != std::string::npos; p = sortie.find(echec, p + 1))
        ++echecs;
    EXPECT_EQ(echecs, 1u) << sortie;
}

// What lies in a folder, each entry by its path: its kind, owner, rights,
// time of change and, for a file, the digest of its bytes (links not
// followed).
std::map<std::string, std::string> EtatDossier(const std::string &dossier)
{
    std::map<std::string, std::string> etat;
    for (const auto &entree : std::filesystem::recursive_directory_iterator(dossier)) {
        struct stat e {};
        if (::lstat(entree.path().c_str(), &e) != 0)
            continue;
        std::string contenu;
        if (S_ISREG(e.st_mode))
            LireFichier(entree.path().string(), contenu);
        char droits[8] = {};
        std::snprintf(droits, sizeof droits, "%06o", static_cast<unsigned>(e.st_mode));
        etat[entree.path().string()] = std::string(droits) + " uid " + std::to_string(e.st_uid) + " " +
                                       std::to_string(e.st_mtim.tv_sec) + "." + std::to_string(e.st_mtim.tv_nsec) +
                                       " " + std::to_string(contenu.size()) + " octets " +
                                       std::to_string(std::hash<std::string>{}(contenu));
    }
    return etat;
}

// Two programs on one program folder (varento-net itself, each in a process
// of its own): the second, started by the same user with another runtime
// folder (the single-instance guard lets it by), or by root while another
// user's program runs, or by another user while root's runs, does not
// start, says why, and leaves every file of the folder as it was.
TEST(ProgrammeComplet, ASecondProgramOnTheSameFolderDoesNotStartNorTouchAFile)
{
    if (SousThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer's run-time stops on the child process Qt starts (clone)";
    constexpr uid_t Racine = 0, AutreUtilisateur = 65534;
    struct Cas {
        const char *Nom;
        uid_t Premier, Second;
    };
    std::vector<Cas> cas = {{"the same user, another runtime folder", ::geteuid(), ::geteuid()}};
    if (::geteuid() == Racine) {
        cas.push_back({"root, while another user's program runs", AutreUtilisateur, Racine});
        cas.push_back({"another user, while root's program runs", Racine, AutreUtilisateur});
    }
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        RepertoireTemporaire repertoire, executions;
        const OptionsServeurSimule options = PreparerDemo(repertoire);
        TServeurSimule serveur;
        std::string erreur;
        ASSERT_TRUE(serveur.Demarrer(options, &erreur)) << erreur;
        const std::string programme = ProgrammeDansSonDossier(repertoire);
        // The folder and its files the first program's user's (the program
        // itself, a link to the built one, stays as it is).
        for (const std::string &dossier : {repertoire.Chemin(), executions.Chemin()})
            ASSERT_EQ(::chmod(dossier.c_str(), 0755), 0);
        if (c.Premier != ::geteuid()) {
            for (const auto &entree : std::filesystem::recursive_directory_iterator(repertoire.Chemin()))
                if (entree.path() != programme) {
                    ASSERT_EQ(::lchown(entree.path().c_str(), c.Premier, c.Premier), 0) << entree.path();
                }
            ASSERT_EQ(::chown(repertoire.Chemin().c_str(), c.Premier, c.Premier), 0);
        }
        const auto lancer = [&](QProcess &enfant, uid_t utilisateur, const char *execution) {
            const std::string dossierExecution = executions / execution;
            std::filesystem::create_directory(dossierExecution);
            std::filesystem::permissions(dossierExecution, std::filesystem::perms::owner_all);
            // The password file of its start, its own.
            const std::string motDePasse = dossierExecution + "/mot-de-passe";
            ASSERT_TRUE(EcrireFichierSur(motDePasse, "demo\n", 0600));
            for (const std::string &chemin : {dossierExecution, motDePasse})
                ASSERT_EQ(::chown(chemin.c_str(), utilisateur, utilisateur), 0);
            enfant.setProcessEnvironment(EnvironnementHorsEcran(dossierExecution));
            if (utilisateur != ::geteuid())
                enfant.setChildProcessModifier([utilisateur] {
                    if (::setgroups(0, nullptr) != 0 || ::setgid(utilisateur) != 0 || ::setuid(utilisateur) != 0)
                        ::_exit(127);
                });
            enfant.start(QString::fromStdString(programme),
                         {"--server", "127.0.0.1", "--port", QString::number(serveur.PortTcp()), "--password-file",
                          QString::fromStdString(motDePasse)});
            ASSERT_TRUE(enfant.waitForStarted());
        };

        QProcess premier;
        lancer(premier, c.Premier, "execution1");
        std::string sortie;
        const std::string actif = "Service web actif sur le port ";
        ASSERT_TRUE(aide_reseau::AttendreQue(
            [&] {
                sortie += premier.readAllStandardError().toStdString();
                return sortie.find(actif) != std::string::npos || premier.state() == QProcess::NotRunning;
            },
            30000));
        ASSERT_NE(sortie.find(actif), std::string::npos) << sortie;
        const std::map<std::string, std::string> avant = EtatDossier(repertoire.Chemin());
        ASSERT_TRUE(avant.count(repertoire / "SaisiesEnAttente.cle")) << "the first keeps its files there";

        QProcess second;
        lancer(second, c.Second, "execution2");
        EXPECT_TRUE(aide_reseau::AttendreQue([&] { return second.state() == QProcess::NotRunning; }, 30000));
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
        }
        const std::string refus = second.readAllStandardError().toStdString();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << refus;
        EXPECT_EQ(second.exitCode(), CodeDossierPris) << refus;
        EXPECT_NE(refus.find(c.Premier == Racine && c.Second != Racine
                                 ? "appartient \xC3\xA0 l'utilisateur n\xC2\xB0 0, droits 0600"
                                 : "application d\xC3\xA9j\xC3\xA0 en cours sur ce dossier"),
                  std::string::npos)
            << refus;
        EXPECT_EQ(EtatDossier(repertoire.Chemin()), avant) << "no file of the folder touched";
        EXPECT_EQ(premier.state(), QProcess::Running) << "the first goes on";

        premier.terminate();
        if (!premier.waitForFinished(30000)) {
            premier.kill();
            premier.waitForFinished();
        }
        EXPECT_EQ(premier.exitCode(), 0);
    }
}

} // namespace

// ---------------------------------------------------------------- the program's wiring

namespace {

// The hooks that stay empty in the running program, and why. Every other
// hook alive once the program has started (foundation/Crochets.h) is
// installed by the program itself.
const std::map<std::string, std::string> &CrochetsPermisVides()
{
    static const std::map<std::string, std::string> permis = {
        {"CrochetsParametres.LibererEnsemblesHebdomadaires", "no unit of this program keeps weekly slot sets"},
        {"CrochetsParametres.ModifierPremiereDate", "unset, the command CM_MODIFIER_PREMIEREDATE itself is used"},
        {"CrochetsParametres.ModifierAnneeScolaire", "unset, the command CM_MODIFIER_ANNEESCOLAIRE itself is used"},
        {"CrochetApresOrdre", "no unit acts after every order: each table acts in its own order hooks"},
        {"CrochetEcrireInfosUtilisateur",
         "this program keeps no user settings of its own: the user information it sends is an empty block"},
        {"TraductionFusion", "set only while a teacher's grade book is merged"},
        {"TIeClient.RemplirHost", "the component's own host record is sent as it is"},
        {"TIeClientServeur.SurChangementVerrouModeExclusif", "the lock on exclusive use changes nothing here"},
        {"TFicheGlobale.CibleModificationBase", "a change of a file of the loaded-bases set asks nothing here"},
        {"TFicheGlobale.CibleNomFichier", "a new name of a file of the loaded-bases set asks nothing here"},
        {"TIeClientServeur.SurErreurSocketTcp", "unset, the endpoint shows its own message"},
        {"TIeClientServeur.SurRequeteActivationUdp", "unset, the activation is granted"},
        {"TIeClientServeur.SurRequeteDesactivationUdp", "unset, the deactivation is granted"},
        {"TIeClientServeur.SurRequeteActivationTcp", "unset, the activation is granted"},
        {"TIeClientServeur.SurRequeteDesactivationTcp", "unset, the deactivation is granted"},
        {"TIeClientServeur.SurRequeteConnexionServeur", "unset, the connection is granted"},
        {"TIeClientServeur.SurActivationUdp", "discovery starts with the connection screen, which asks nothing more"},
        {"TIeClientServeur.SurDesactivationUdp", "the end of discovery asks nothing here"},
        {"TIeClientServeur.SurActivationTcp", "the login starts on the server's connection (SurConnexionServeur)"},
        {"TIeClientServeur.SurCommunicationPrete", "the login starts on the server's connection (SurConnexionServeur)"},
        {"TIeClientServeur.SurPreModificationUtilisateurs", "nothing is kept from the users' tables before they change"},
        {"TIeClientServeur.OnChangementGroupeUtilisateurs",
         "the users are taken once all have come (SurPostModificationUtilisateurs)"},
        {"TIeClientServeur.OnChangementUtilisateur",
         "the users are taken once all have come (SurPostModificationUtilisateurs)"},
        {"TIeClient.SurReponseLiberationModeExclusif",
         "the release is waited for where it is asked (LibererModeExclusif), which the answer ends"},
    };
    return permis;
}

// The program's own start-up (the function its main block calls, with the
// surroundings of an unattended start, and its own screens) installs every
// hook alive, whoever declared it; the few that stay empty are those of
// CrochetsPermisVides, with their reasons.
TEST(CablageProgramme, TheProgramInstallsEveryHookItsUnitsCall)
{
    RepertoireTemporaire repertoire(true);
    ASSERT_TRUE(EcrireFichierSur(repertoire / "KELT70FR", Livre()));
    std::filesystem::create_directory_symlink(std::string(VARENTO_BIN) + "/wwwroot", repertoire / "wwwroot");
    LibererTraductions();
    const PuitsMessages puits = DefinirPuitsMessages({});
    std::vector<std::string> journal;
    const PuitsJournal puitsJournal = DefinirPuitsJournal([&journal](const std::string &l) { journal.push_back(l); });
    ViderCrochetsDeclares();
    DefinirModeErreurDBase(ErreurDBaseIgnoree);

    bool ecransCrees = false;
    uint8_t modeDBase = ErreurDBaseIgnoree;
    std::vector<EtatCrochet> crochets;
    std::vector<std::string> requetesSansComposition;
    TFabriqueFichesProgramme fabrique;
    EnvironnementProgramme environnement = EnvironnementParDefaut(true);
    environnement.AutreInstance = [](const std::string &) { return false; };
    environnement.BoucleEvenements = [&] {
        ecransCrees = FicheServeurHttp != nullptr && FicheNetClient != nullptr && FicheParametresSecurite != nullptr &&
                      EcranClient != nullptr && FicheGlobale != nullptr;
        if (!ecransCrees)
            return 1;
        modeDBase = ModeErreurDBase();
        crochets = CrochetsDeclares();
        // Every keyword of the request table has its handler.
        for (const TRequete &r : FicheServeurHttp->Serveur().ServiceWeb.Requetes)
            if (!r.OnComposePageHtml)
                requetesSansComposition.push_back(r.MotCle);
        return 0;
    };
    EXPECT_EQ(ExecuterProgramme(fabrique, environnement), 0);
    DefinirPuitsMessages(puits);
    DefinirPuitsJournal(puitsJournal);

    ASSERT_TRUE(ecransCrees);
    EXPECT_EQ(modeDBase, ErreurDBaseMessage) << "the dBase reader shows its errors";
    for (const std::string &motCle : requetesSansComposition)
        ADD_FAILURE() << "request without its handler: " << motCle;
    std::set<std::string> noms;
    for (const EtatCrochet &c : crochets) {
        noms.insert(c.Nom);
        const bool permis = CrochetsPermisVides().contains(c.Nom);
        if (!c.Installe && !permis)
            ADD_FAILURE() << "not installed by the program: " << c.Nom;
        if (c.Installe && permis)
            ADD_FAILURE() << "installed, yet listed as staying empty: " << c.Nom;
    }
    for (const auto &[nom, raison] : CrochetsPermisVides()) {
        EXPECT_TRUE(noms.contains(nom)) << "listed as allowed to stay empty but not a hook: " << nom;
        EXPECT_FALSE(raison.empty());
    }
    // The hooks of the units, of the link component and of the screens, and
    // those behind the setters, are all seen.
    for (const char *nom : {"CrochetsProfesseurs.TexteCivilite", "SurAdressesPrivilegieesModifiees",
                            "TIeClient.SurReponseLiberationModeExclusif",
                            "TIeClientServeur.SurPreModificationUtilisateurs", "TIeClientServeur.OnChangementUtilisateur",
                            "TIeClientServeur.SurCommunicationPrete", "TPrincipalServeurHttp.SurChangementEtat",
                            "TFicheGlobale.CibleChargement", "MarqueBaseModifiee", "TestSaisieEnCours",
                            "FabriqueCompteARebours", "PuitsMessages"})
        EXPECT_TRUE(noms.contains(nom)) << nom;
}

} // namespace

// ---------------------------------------------------------------- entries kept across stops

namespace {

// The web entries of these tests: a new password for each of the first
// teachers, as the account page queues them.
constexpr uint32_t ProfesseursSaisis = 3;
std::string NouveauMotDePasse(uint32_t professeur) { return "NOUVEAU" + std::to_string(professeur); }

// The demo folder, and a simulated main server that runs on its own tables
// (what the program changes is what a later base read shows) and counts
// the password changes it receives, by the teacher information they name.
struct ServeurAvecTables {
    RepertoireTemporaire Repertoire{true};
    OptionsServeurSimule Options;
    TBaseSimulee Tables;
    TServeurSimule Serveur;
    std::map<uint32_t, int> Envois;

    explicit ServeurAvecTables(std::string_view ini = {})
    {
        Options = PreparerDemo(Repertoire);
        if (!ini.empty()) {
            EXPECT_TRUE(EcrireFichierSur(Repertoire / "ServeurHTTP.ini", ini));
        }
        Serveur.DefinirTables(&Tables);
        Serveur.DefinirTraitementRequetes(
            [this](int32_t, uint32_t code, uint32_t parametre, std::string_view) -> std::optional<ReponseRequeteSimulee> {
                if (code == CM_MODIFIER_MDP_INFOSPROFESSEUR)
                    ++Envois[parametre];
                return std::nullopt;
            });
        std::string erreur;
        EXPECT_TRUE(Serveur.Demarrer(Options, &erreur)) << erreur;
        Options.PortTcp = Serveur.PortTcp();
    }
    // Every password sent once, to as many teachers.
    bool ChacunUneFois(uint32_t professeurs) const
    {
        return Envois.size() == professeurs &&
               std::all_of(Envois.begin(), Envois.end(), [](const auto &e) { return e.second == 1; });
    }
};

// One run of the program, unattended, against the server: `pendant` runs
// once the base is loaded; answers the program's exit code (or what
// `pendant` answers when it is not 0).
int ExecuterUneFois(const std::string &port, const std::function<int()> &pendant)
{
    // A test before may have asked the application to end (a window closed
    // calls QCoreApplication::exit), after which every event loop returns at
    // once and every synchronous request fails: the application's own loop,
    // run once, clears that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const aide_ecrans::PuitsEnregistreur messages;
    FabriqueEssai fabrique(SansOperateurSur(port));
    int resultat = 0;
    EnvironnementProgramme environnement = EnvironnementSeul();
    environnement.BoucleEvenements = [&] {
        if (!aide_reseau::AttendreQue([] { return FicheServeurHttp->EtapeConnexion() == 14; }, 15000))
            resultat = 100;
        else
            resultat = pendant();
        return 0;
    };
    const int code = ExecuterProgramme(fabrique, environnement);
    return resultat != 0 ? resultat : code;
}

// The passwords queued as the account page queues them, inside a page
// composition (nothing is taken meanwhile).
bool SaisirMotsDePasse(uint32_t professeurs)
{
    TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
    GardePauseEcriture composition(site.Ecriture);
    for (uint32_t p = 1; p <= professeurs; ++p)
        if (site.FileRequetes.AjouterMotDePasseProfesseur(p, NouveauMotDePasse(p)) != RequeteAjoutee)
            return false;
    return true;
}

// The next start applies what waits, then the ring and the disk are empty.
int AppliquerCeQuiAttend()
{
    TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
    const bool ok = aide_reseau::AttendreQue(
        [&] { return site.FileRequetes.NombreRequetes() == 0 && site.SaisiesConservees.Nombre() == 0; }, 15000);
    return ok ? 0 : 1;
}

// The event-journal lines of the entries of one teacher's password.
size_t LignesJournalMotDePasse(const std::string &journal, uint32_t professeur)
{
    const std::string cle = "Mot de passe d\\x27un professeur N3=" + std::to_string(professeur) + " : ";
    size_t n = 0;
    for (size_t p = journal.find(cle); p != std::string::npos; p = journal.find(cle, p + 1))
        ++n;
    return n;
}

// The program of the test below, in a process of its own: it queues the
// entries, says so, and waits to be killed. Skipped unless that test
// starts it.
TEST(ProgrammeTue, QueuesEntriesThenWaitsToBeKilled)
{
    const char *dossier = std::getenv("VARENTO_ESSAI_DOSSIER");
    const char *port = std::getenv("VARENTO_ESSAI_PORT");
    if (dossier == nullptr || port == nullptr)
        GTEST_SKIP() << "run by ProgrammeComplet.KilledWhileEntriesWaitTheNextStartAppliesThemOnce";
    DefinirRepertoireApplication(dossier);
    EXPECT_EQ(ExecuterUneFois(port,
                              [&] {
                                  // A page being composed: nothing is taken.
                                  GardePauseEcriture composition(FicheServeurHttp->Serveur().Ecriture);
                                  if (!SaisirMotsDePasse(ProfesseursSaisis))
                                      return 1;
                                  EcrireFichierSur(std::string(dossier) + "pret", "1");
                                  aide_reseau::AttendreQue([] { return false; }, 60000);
                                  return 2;
                              }),
              0);
}

// Killed (SIGKILL) with entries answered "Validation en cours !" still
// waiting: started again on the same folder, the program applies each of
// them once, and the file of waiting entries is empty again.
TEST(ProgrammeComplet, KilledWhileEntriesWaitTheNextStartAppliesThemOnce)
{
    if (SousThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer's run-time stops on the child process Qt starts (clone)";
    InscrireUnitesTables();
    ServeurAvecTables principal;
    QProcess enfant;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert("VARENTO_ESSAI_DOSSIER", QString::fromStdString(principal.Repertoire.Chemin()));
    environnement.insert("VARENTO_ESSAI_PORT", QString::number(principal.Serveur.PortTcp()));
    environnement.insert("QT_QPA_PLATFORM", "offscreen");
    environnement.insert("XDG_RUNTIME_DIR", QString::fromStdString(principal.Repertoire.Chemin()));
    enfant.setProcessEnvironment(environnement);
    enfant.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                 {"--gtest_filter=ProgrammeTue.QueuesEntriesThenWaitsToBeKilled"});
    ASSERT_TRUE(enfant.waitForStarted());
    const std::string pret = principal.Repertoire / "pret";
    EXPECT_TRUE(aide_reseau::AttendreQue(
        [&] { return std::filesystem::exists(pret) || enfant.state() == QProcess::NotRunning; }, 30000));
    const bool entreesEnAttente = std::filesystem::exists(pret);
    ::kill(static_cast<pid_t>(enfant.processId()), SIGKILL);
    enfant.waitForFinished();
    ASSERT_TRUE(entreesEnAttente) << enfant.readAllStandardOutput().toStdString()
                                  << enfant.readAllStandardError().toStdString();
    EXPECT_TRUE(principal.Envois.empty()) << "nothing was applied before the kill";

    uint64_t appliquees = 0;
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                              [&] {
                                  const int r = AppliquerCeQuiAttend();
                                  appliquees = FicheServeurHttp->Serveur().Ecriture.RequetesAppliquees();
                                  return r;
                              }),
              0);
    EXPECT_TRUE(principal.ChacunUneFois(ProfesseursSaisis)) << principal.Envois.size();
    EXPECT_EQ(appliquees, ProfesseursSaisis);
    std::string disque;
    ASSERT_TRUE(LireFichier(principal.Repertoire / NomFichierSaisiesConservees, disque));
    EXPECT_EQ(disque.find(NouveauMotDePasse(1)), std::string::npos) << "never in clear on disk";
}

// Stopped by the system (SIGTERM asks the main window to stop:
// DemanderArret) while the link is down: each waiting entry is journalled
// once, and the next start applies it once.
TEST(ProgrammeComplet, StoppedWithTheLinkDownEachEntryIsJournalledOnceAndAppliedAtTheNextStart)
{
    InscrireUnitesTables();
    ServeurAvecTables principal;
    std::string journal;
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                              [&] {
                                  {
                                      // The link goes before the page composition ends.
                                      GardePauseEcriture composition(FicheServeurHttp->Serveur().Ecriture);
                                      if (!SaisirMotsDePasse(ProfesseursSaisis))
                                          return 1;
                                      principal.Serveur.Arreter();
                                      if (!aide_reseau::AttendreQue(
                                              [] { return FicheServeurHttp->EtapeConnexion() != 14; }, 10000))
                                          return 2;
                                  }
                                  journal = FicheServeurHttp->Serveur().Journal.FichierDuJour();
                                  bool fin = false;
                                  FicheServeurHttp->DemanderArret([&fin] { fin = true; });
                                  return aide_reseau::AttendreQue([&] { return fin; }, 10000) ? 0 : 3;
                              }),
              0);
    std::string lignes;
    ASSERT_TRUE(LireFichier(journal, lignes));
    for (uint32_t p = 1; p <= ProfesseursSaisis; ++p)
        EXPECT_EQ(LignesJournalMotDePasse(lignes, p), 1u) << p << "\n" << lignes;
    EXPECT_EQ(lignes.find(NouveauMotDePasse(1)), std::string::npos);
    EXPECT_TRUE(principal.Envois.empty());

    std::string erreur;
    ASSERT_TRUE(principal.Serveur.Demarrer(principal.Options, &erreur)) << erreur;
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()), AppliquerCeQuiAttend), 0);
    EXPECT_TRUE(principal.ChacunUneFois(ProfesseursSaisis)) << principal.Envois.size();
}

// An entry refused when it is applied, then the program stopped by the
// system before its author's next page: the next start has the refusal
// for him (read back from its file, never in clear there).
TEST(ProgrammeComplet, ARefusalMadeBeforeAStopIsToldAfterTheNextStart)
{
    InscrireUnitesTables();
    ServeurAvecTables principal;
    principal.Serveur.DefinirTraitementRequetes(
        [](int32_t, uint32_t code, uint32_t, std::string_view) -> std::optional<ReponseRequeteSimulee> {
            if (code != CM_MODIFIER_MDP_INFOSPROFESSEUR)
                return std::nullopt;
            ReponseRequeteSimulee refus;
            refus.Statut = 0;
            return refus;
        });
    RefusSaisies().Vider();
    size_t retenus = 0;
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                              [&] {
                                  if (!SaisirMotsDePasse(1))
                                      return 1;
                                  if (!aide_reseau::AttendreQue([] { return RefusSaisies().Nombre() > 0; }, 10000))
                                      return 2;
                                  retenus = RefusSaisies().Nombre();
                                  bool fin = false;
                                  FicheServeurHttp->DemanderArret([&fin] { fin = true; });
                                  return aide_reseau::AttendreQue([&] { return fin; }, 10000) ? 0 : 3;
                              }),
              0);
    EXPECT_EQ(retenus, 1u);
    std::string disque;
    ASSERT_TRUE(LireFichier(principal.Repertoire / NomFichierRefusConserves, disque));
    EXPECT_EQ(disque.find("mot de passe"), std::string::npos) << "never in clear";
    EXPECT_EQ(disque.find(NouveauMotDePasse(1)), std::string::npos);

    // A new process: nothing in memory.
    RefusSaisies().Vider();
    std::vector<std::string> textes;
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                              [&] {
                                  textes = aide_refus::PrendreProfesseur(RefusSaisies(), 1);
                                  return 0;
                              }),
              0);
    ASSERT_EQ(textes.size(), 1u);
    EXPECT_EQ(textes[0].rfind("Le changement de mot de passe", 0), 0u) << textes[0];
    EXPECT_EQ(textes[0].find(NouveauMotDePasse(1)), std::string::npos);
    TSaisiesConservees fichiers(principal.Repertoire.Chemin());
    ASSERT_TRUE(fichiers.Ouvrir());
    EXPECT_TRUE(fichiers.RefusRelus().empty()) << "told: off the disk";
}

// The closing waits for the waiting entries at most "DelaiMaxFermeture"
// seconds: a main server that answers slowly leaves some of them, which
// stay on disk and are applied at the next start, each once in all.
TEST(ProgrammeComplet, TheClosingWaitIsBoundedAndWhatIsLeftStaysOnDisk)
{
    constexpr int DelaiReponsesMs = 400;
    constexpr uint32_t Saisies = 5;
    constexpr int64_t MargeMs = 10000;
    InscrireUnitesTables();
    ServeurAvecTables principal("DelaiMaxFermeture\tcardinal\t7.1.0.0\t1\n");
    principal.Serveur.DefinirDelaiReponses(DelaiReponsesMs);
    int64_t fermetureMs = 0;
    size_t restantes = 0;
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                              [&] {
                                  if (!SaisirMotsDePasse(Saisies))
                                      return 1;
                                  QElapsedTimer duree;
                                  duree.start();
                                  bool fin = false;
                                  FicheServeurHttp->DemanderArret([&fin] { fin = true; });
                                  if (!aide_reseau::AttendreQue([&] { return fin; }, 30000))
                                      return 2;
                                  fermetureMs = duree.elapsed();
                                  restantes = FicheServeurHttp->Serveur().SaisiesConservees.Nombre();
                                  return 0;
                              }),
              0);
    EXPECT_LT(fermetureMs, 1000 + MargeMs);
    EXPECT_GT(restantes, 0u) << "the bound left entries";
    EXPECT_LT(principal.Envois.size(), Saisies);
    {
        TSaisiesConservees disque(principal.Repertoire.Chemin());
        ASSERT_TRUE(disque.Ouvrir());
        EXPECT_EQ(disque.EntreesRelues().size(), restantes);
    }

    principal.Serveur.DefinirDelaiReponses(0);
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()), AppliquerCeQuiAttend), 0);
    EXPECT_TRUE(principal.ChacunUneFois(Saisies)) << principal.Envois.size();
}

// The grade sheet of the demo school's first class service that offers
// the creation of an assessment in this period to at least `eleves` pupils.
bool FeuilleAvecCreation(uint32_t periode, size_t eleves, TListesSaisieNotes &listes)
{
    bool trouvee = false;
    TableService::Parcourir([&] {
        const EnregistrementService &s = TableService::Courant();
        if (s.MarqueSuppression == 0 && s.ServiceMatiere == ServiceDeMatiere && s.Classe != 0 && s.Groupe == 0)
            trouvee = ConstruireListesSaisieNotes(s.Professeur, false, TableService::Numero(), periode, listes) &&
                      listes.CreationPossible && listes.Eleves.size() >= eleves;
        return trouvee;
    });
    return trouvee;
}

// A grade entry of the sheet of these lists as its page posts it: every
// assessment shown returned unchanged but for the cells `marques` gives it
// (by its number, for the first pupils), one created on `jour` with the
// marks `notes` for the first pupils (none without them); checked and
// queued as the page queues it, with the changes its post makes to the
// sheet.
uint8_t SaisirDevoirCree(TBufferRequetesVarento &file, const TListesSaisieNotes &l, const std::string &jour,
                         const std::vector<std::string> &notes,
                         const std::map<uint32_t, std::vector<std::string>> &marques = {})
{
    const std::string s1 = SeparateurNotes1, s2 = SeparateurNotes2, s3 = SeparateurNotes3;
    const std::string inchangee = "&nbsp;&nbsp;";
    std::string texte = std::to_string(l.Periode) + s3 + std::to_string(l.ServiceChoisi) + s3;
    for (const auto &[eleve, relation] : l.PairesBonus)
        texte += std::to_string(eleve) + "+" + std::to_string(relation) + "+";
    texte += s3;
    for (size_t i = 0; i < l.PairesBonus.size(); ++i)
        texte += inchangee + s1;
    texte += s3 + s3 + "0" + s2 + s3; // nothing deleted, the service's parameters unchanged
    for (uint32_t eleve : l.Eleves)
        texte += std::to_string(eleve) + "+";
    texte += s2;
    auto devoir = [&](uint32_t numero, uint32_t service, const std::vector<std::pair<uint32_t, uint32_t>> &liens,
                      const std::vector<std::string> &cellules) {
        const std::string modifie = numero == 0 ? "1" : "0", notesModifiees = numero == 0 || !cellules.empty() ? "1" : "0";
        texte += modifie + s2 + notesModifiees + s2 + std::to_string(numero) + s2 + jour + s2 + std::to_string(service) + s2 +
                 "1,00" + s2 + "0" + s2 + "0" + s2 + s2 + "0" + s2 + s2 + std::to_string(liens.size()) + s2;
        for (const auto &[classe, serviceLien] : liens)
            texte += s1 + std::to_string(classe) + s1 + std::to_string(l.Periode) + s1 + "0" + s1 +
                     std::to_string(serviceLien) + s1 + s1;
        texte += s2;
        for (size_t j = 0; j < l.Eleves.size(); ++j)
            texte += (j < cellules.size() ? cellules[j] : inchangee) + s1;
        texte += s2 + "20" + s2 + "0" + s2;
    };
    for (const DevoirAttendu &a : l.Devoirs) {
        const auto m = marques.find(a.Numero);
        devoir(a.Numero, a.Service, a.Liens, m == marques.end() ? std::vector<std::string>() : m->second);
    }
    if (!notes.empty())
        devoir(0, l.ServiceTravail, l.LiensNouveauDevoir, notes);
    texte += s3;
    TSaisieNotes saisie;
    TPlanSaisieNotes plan;
    ValeursAffichees changements;
    std::string motif;
    if (!LireSaisieNotes(texte, saisie, motif) ||
        !ChangementsPoste(ValeursFeuilleNotes(l), ValeursPosteesNotes(saisie, l), changements) ||
        !PlanifierSaisieNotes(saisie, l, plan, motif, &changements)) {
        ADD_FAILURE() << "the entry is refused: " << motif;
        return FileNonConservee;
    }
    return file.AjouterSaisieNotes(l.Professeur, l.ServiceTravail, l.ServiceChoisi, saisie.Periode,
                                   PageVarlixSaisieClasse, saisie.TexteSupprimes, saisie.TexteDevoirs,
                                   saisie.TexteBonus, saisie.TextePaires, saisie.TexteParametres,
                                   EncoderValeursAffichees(changements));
}

// The assessments of the replica, by record number.
std::set<uint32_t> DevoirsDeLaReplique()
{
    std::set<uint32_t> devoirs;
    TableDevoir::Parcourir([&] {
        devoirs.insert(TableDevoir::Numero());
        return false;
    });
    return devoirs;
}

// The assessments of the replica that `avant` does not hold, and the marks
// stored in them, by assessment and pupil (every mark of a cell: one only
// when nothing was written twice).
using NotesParCellule = std::map<std::pair<uint32_t, uint32_t>, std::vector<ValeurNote>>;
std::vector<uint32_t> DevoirsCreesDepuis(const std::set<uint32_t> &avant, NotesParCellule &notes)
{
    std::vector<uint32_t> crees;
    for (uint32_t devoir : DevoirsDeLaReplique())
        if (!avant.contains(devoir))
            crees.push_back(devoir);
    TableNoteDEleve::Parcourir([&] {
        const EnregistrementNoteDEleve &n = TableNoteDEleve::Courant();
        if (std::find(crees.begin(), crees.end(), n.Devoir) != crees.end())
            notes[{n.Devoir, n.Eleve}].push_back(n.Valeur);
        return false;
    });
    return crees;
}

// The grade entry of the tests below creates an assessment with these marks
// for the first pupils of its sheet (`eleves`): one assessment created
// (`crees`), holding each mark once.
const std::vector<std::string> NotesDuDevoirCree = {"12", "14"};
void VerifierDevoirCreeUneFois(const std::vector<uint32_t> &crees, const NotesParCellule &stockees,
                               const std::vector<uint32_t> &eleves)
{
    ASSERT_EQ(crees.size(), 1u) << "the assessment, once";
    ASSERT_EQ(eleves.size(), NotesDuDevoirCree.size());
    const NotesParCellule attendues = {{{crees[0], eleves[0]}, {ComposerNote(12, 0)}},
                                       {{crees[0], eleves[1]}, {ComposerNote(14, 0)}}};
    EXPECT_EQ(stockees, attendues) << "each mark once";
}

// Queues that entry, as its page does, on the first sheet that allows it
// in the first term: the pupils it marks, and the assessments before it;
// with `montres`, the identifiers of the assessments its page showed
// (which it returns as they were).
bool SaisirLeDevoirCree(TBufferRequetesVarento &file, std::vector<uint32_t> &eleves, std::set<uint32_t> &avant,
                        std::vector<uint32_t> *montres = nullptr)
{
    constexpr uint32_t Trimestre1 = 1;
    TListesSaisieNotes l;
    if (!FeuilleAvecCreation(Trimestre1, NotesDuDevoirCree.size(), l))
        return false;
    if (montres != nullptr)
        for (const DevoirAttendu &d : l.Devoirs)
            montres->push_back(IdentifiantEnregistrement(FichierDevoir, d.Numero));
    eleves.assign(l.Eleves.begin(), l.Eleves.begin() + NotesDuDevoirCree.size());
    avant = DevoirsDeLaReplique();
    return SaisirDevoirCree(file, l, "21/10/2025", NotesDuDevoirCree) == RequeteAjoutee;
}

// The first assessment of the sheet its marks may still be typed in (0:
// none).
uint32_t DevoirOuvert(const TListesSaisieNotes &listes)
{
    for (const DevoirAttendu &d : listes.Devoirs)
        if (EtatVerrouillageDevoir(d.Numero) == 0)
            return d.Numero;
    return 0;
}

// The first term's first sheet (as FeuilleAvecCreation) that shows such an
// assessment to a pupil at least.
bool FeuilleAvecDevoir(TListesSaisieNotes &listes)
{
    constexpr uint32_t Trimestre1 = 1;
    bool trouvee = false;
    TableService::Parcourir([&] {
        const EnregistrementService &s = TableService::Courant();
        if (s.MarqueSuppression == 0 && s.ServiceMatiere == ServiceDeMatiere && s.Classe != 0 && s.Groupe == 0)
            trouvee = ConstruireListesSaisieNotes(s.Professeur, false, TableService::Numero(), Trimestre1, listes) &&
                      DevoirOuvert(listes) != 0 && !listes.Eleves.empty();
        return trouvee;
    });
    return trouvee;
}

// How many marks of the main server's base hold that value.
size_t NotesDeValeur(const TBaseSimulee &base, ValeurNote valeur)
{
    size_t n = 0;
    for (const auto &[numero, disque] : base.Enregistrements(FichierNoteDEleve))
        n += disque.size() >= sizeof(ValeurNote) && LireU16LE(disque.data()) == valeur ? 1 : 0;
    return n;
}

// The main server killed in the middle of a grade entry, once it applied
// the assessment's creation and before its answer went, then started again
// on the tables it kept: the program reconnects, reads the base and
// completes the entry: the assessment exists once, not created again, with
// each of its marks once.
TEST(ProgrammeComplet, TheMainServerKilledMidEntryThenRestartedHasTheAssessmentOnceWithEachMarkOnce)
{
    InscrireUnitesTables();
    ServeurAvecTables principal;
    ASSERT_TRUE(ReconnexionRapide(principal.Repertoire));
    std::map<uint32_t, int> commandes;
    bool tue = false;
    principal.Serveur.DefinirTraitementRequetes(
        [&](int32_t, uint32_t code, uint32_t parametre, std::string_view arguments) -> std::optional<ReponseRequeteSimulee> {
            ++commandes[code];
            if (code != CM_CREER_DEVOIR || tue)
                return std::nullopt;
            // Applied, then the server dies before its answer (and its
            // orders) reach anyone.
            tue = true;
            std::optional<ReponseRequeteSimulee> reponse = principal.Tables.TraiterRequete(code, parametre, arguments);
            principal.Serveur.Arreter();
            return reponse;
        });
    size_t enFileApresArret = 0;
    int creesApresArret = -1;
    std::vector<uint32_t> crees;
    std::vector<uint32_t> eleves;
    NotesParCellule notesStockees;
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                              [&] {
                                  TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
                                  std::set<uint32_t> avant;
                                  {
                                      GardePauseEcriture composition(site.Ecriture);
                                      if (!SaisirLeDevoirCree(site.FileRequetes, eleves, avant))
                                          return 2;
                                  }
                                  if (!aide_reseau::AttendreQue(
                                          [&] {
                                              return tue && FicheServeurHttp->EtapeConnexion() != 14 &&
                                                     !site.Ecriture.TraitementEnCours();
                                          },
                                          15000))
                                      return 3;
                                  enFileApresArret = site.FileRequetes.NombreRequetes();
                                  creesApresArret = commandes[CM_CREER_DEVOIR];
                                  std::string erreur;
                                  if (!principal.Serveur.Demarrer(principal.Options, &erreur))
                                      return 4;
                                  if (AppliquerCeQuiAttend() != 0)
                                      return 5;
                                  crees = DevoirsCreesDepuis(avant, notesStockees);
                                  return 0;
                              }),
              0);
    EXPECT_TRUE(tue) << "the server was killed mid-entry";
    EXPECT_EQ(enFileApresArret, 1u) << "the entry waits for the server";
    EXPECT_EQ(creesApresArret, 1);
    EXPECT_EQ(commandes[CM_CREER_DEVOIR], 1) << "not created again";
    VerifierDevoirCreeUneFois(crees, notesStockees, eleves);
}

// A main server that applies the first request of `code` and sends nothing
// for it, neither its orders nor its reply, as one that stalls right then
// (`ensuite` runs next, while the program waits for that reply); every
// request counted by code, the passwords by teacher too.
void RetenirLaPremiere(ServeurAvecTables &principal, uint32_t code, std::map<uint32_t, int> &commandes, bool &retenue,
                       std::function<void()> ensuite = nullptr)
{
    principal.Serveur.DefinirTraitementRequetes(
        [&principal, code, &commandes, &retenue, ensuite](int32_t, uint32_t recue, uint32_t parametre,
                                                          std::string_view arguments) -> std::optional<ReponseRequeteSimulee> {
            ++commandes[recue];
            if (recue == CM_MODIFIER_MDP_INFOSPROFESSEUR)
                ++principal.Envois[parametre];
            if (recue != code || retenue)
                return std::nullopt;
            retenue = true;
            if (ensuite)
                QTimer::singleShot(0, ensuite);
            std::optional<ReponseRequeteSimulee> reponse = principal.Tables.TraiterRequete(recue, parametre, arguments);
            if (reponse)
                reponse->Retenue = true;
            return reponse;
        });
}

// The first parents record of the replica whose first parent logs in on
// the web: its number and that parent's login.
bool ParentAvecCompte(uint32_t &responsable, std::string &login)
{
    bool trouve = false;
    TableResponsable::Parcourir([&] {
        const ParentResponsable &p = *ParentDe(TableResponsable::Courant(), 1);
        trouve = ParentIdentifiable(p) && !DebrouillerTexte36(p.Login).empty();
        if (trouve) {
            responsable = TableResponsable::Numero();
            login = DebrouillerTexte36(p.Login);
        }
        return trouve;
    });
    return trouve;
}

// The requests' time-out (120 s in the program) short for the life of
// the guard.
class DelaiAttenteCourt {
public:
    explicit DelaiAttenteCourt(int64_t ms) { DefinirDelaiAttenteRequete(ms); }
    ~DelaiAttenteCourt() { DefinirDelaiAttenteRequete(DelaiAttenteRequeteDefautMs); }
    DelaiAttenteCourt(const DelaiAttenteCourt &) = delete;
    DelaiAttenteCourt &operator=(const DelaiAttenteCourt &) = delete;
};

// The main server applies an entry's request and leaves it unanswered past
// the requests' time-out, then answers again (slow, not dead): the outcome
// is unknown, never a refusal. The link is given up and made again, the
// base read again, and the entry planned again against it: applied once,
// nothing created or sent twice, nobody told of a refusal.
TEST(ProgrammeComplet, AnEntryWhoseRequestIsLeftUnansweredIsAppliedOnceAndNeverToldRefused)
{
    constexpr int64_t DelaiAttenteMs = 300;
    constexpr char Email[] = "reprise@exemple.fr";
    constexpr uint8_t DestinataireEmail = 1, SmsAutorise = 0;
    struct Cas {
        const char *Nom;
        uint32_t Retenue; // the code of the request left unanswered
        // Queues the entry (inside a page composition); then checks the
        // replica, read again from the main server, once it is applied.
        std::function<bool(TPrincipalServeurHttp &site)> Saisir;
        std::function<void()> Verifier;
    };
    // A grade entry that creates an assessment with two marks.
    std::set<uint32_t> avant;
    std::vector<uint32_t> eleves;
    // A parent's new e-mail (the mobile as stored).
    uint32_t responsable = 0;
    const Cas cas[] = {
        {"the creation of an assessment", CM_CREER_DEVOIR,
         [&](TPrincipalServeurHttp &site) { return SaisirLeDevoirCree(site.FileRequetes, eleves, avant); },
         [&] {
             NotesParCellule stockees;
             const std::vector<uint32_t> crees = DevoirsCreesDepuis(avant, stockees);
             VerifierDevoirCreeUneFois(crees, stockees, eleves);
         }},
        {"a parent's contact details", CM_MODIFIER_RESPONSABLES,
         [&](TPrincipalServeurHttp &site) {
             std::string login;
             if (!ParentAvecCompte(responsable, login) || !TableResponsable::AllerA(responsable))
                 return false;
             const ParentResponsable &p = *ParentDe(TableResponsable::Courant(), 1);
             TypeUtilisateurIdentifie compte;
             compte.Utilisateur = responsable;
             compte.NumeroResponsable = 1;
             return site.FileRequetes.AjouterCoordonneesParent(
                        login, TexteCompte(compte), Email,
                        LireChaineCourte(p.TelephonePortable, sizeof p.TelephonePortable - 1), DestinataireEmail,
                        SmsAutorise) == RequeteAjoutee;
         },
         [&] {
             ASSERT_TRUE(TableResponsable::AllerA(responsable));
             const ParentResponsable &p = *ParentDe(TableResponsable::Courant(), 1);
             EXPECT_EQ(LireChaineCourte(p.Email, sizeof p.Email - 1), Email);
         }},
    };
    const DelaiAttenteCourt delai(DelaiAttenteMs);
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        InscrireUnitesTables();
        ServeurAvecTables principal;
        ASSERT_TRUE(ReconnexionRapide(principal.Repertoire));
        std::map<uint32_t, int> commandes;
        bool retenue = false;
        RetenirLaPremiere(principal, c.Retenue, commandes, retenue);
        RefusSaisies().Vider();
        bool liaisonQuittee = false;
        EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                                  [&] {
                                      TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
                                      {
                                          GardePauseEcriture composition(site.Ecriture);
                                          if (!c.Saisir(site))
                                              return 1;
                                      }
                                      // Given up once the time-out passes.
                                      if (!aide_reseau::AttendreQue(
                                              [&] { return retenue && FicheServeurHttp->EtapeConnexion() != 14; },
                                              15000))
                                          return 2;
                                      liaisonQuittee = true;
                                      if (AppliquerCeQuiAttend() != 0)
                                          return 3;
                                      c.Verifier();
                                      return 0;
                                  }),
                  0);
        EXPECT_TRUE(liaisonQuittee);
        EXPECT_EQ(commandes[c.Retenue], 1) << "not sent again";
        EXPECT_EQ(RefusSaisies().Nombre(), 0u) << "nobody told of a refusal";
    }
}

// A grade entry creates an assessment; the main server applies the
// creation and falls silent, and meanwhile another assessment its page
// showed (returned as it was) is deleted there. The link is given up and
// made again, the entry planned anew against the base read again: the
// assessment it created is found, and gets its marks; the deleted one is
// left out of it. Nothing is created twice, nobody told of a refusal.
TEST(ProgrammeComplet, AGradeEntryLeftUnansweredIsAppliedWithoutAnAssessmentDeletedMeanwhile)
{
    constexpr int64_t DelaiAttenteMs = 300;
    InscrireUnitesTables();
    ServeurAvecTables principal;
    ASSERT_TRUE(ReconnexionRapide(principal.Repertoire));
    std::map<uint32_t, int> commandes;
    bool retenue = false;
    std::vector<uint32_t> montres;
    bool supprime = false;
    RetenirLaPremiere(principal, CM_CREER_DEVOIR, commandes, retenue, [&] {
        const std::optional<ReponseRequeteSimulee> r =
            principal.Tables.TraiterRequete(CM_SUPPRIMER_DEVOIR, montres.front(), {});
        supprime = r && r->Statut == 1;
    });
    const DelaiAttenteCourt delai(DelaiAttenteMs);
    RefusSaisies().Vider();
    std::set<uint32_t> avant, identifiantsAvant;
    std::vector<uint32_t> eleves;
    // The marks of each assessment created, by its identifier (record
    // numbers move when the base is read again without the deleted one).
    std::map<uint32_t, std::vector<ValeurNote>> crees;
    bool montreDisparu = false;
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                              [&] {
                                  TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
                                  {
                                      GardePauseEcriture composition(site.Ecriture);
                                      if (!SaisirLeDevoirCree(site.FileRequetes, eleves, avant, &montres) ||
                                          montres.empty())
                                          return 1;
                                  }
                                  for (uint32_t numero : avant)
                                      identifiantsAvant.insert(IdentifiantEnregistrement(FichierDevoir, numero));
                                  if (!aide_reseau::AttendreQue(
                                          [&] { return retenue && FicheServeurHttp->EtapeConnexion() != 14; }, 15000))
                                      return 2;
                                  if (AppliquerCeQuiAttend() != 0)
                                      return 3;
                                  montreDisparu = NumeroEnregistrement(FichierDevoir, montres.front()) == 0;
                                  TableDevoir::Parcourir([&] {
                                      const uint32_t id = TableDevoir::Courant().Identifiant;
                                      if (!identifiantsAvant.contains(id))
                                          crees[id];
                                      return false;
                                  });
                                  TableNoteDEleve::Parcourir([&] {
                                      const EnregistrementNoteDEleve &n = TableNoteDEleve::Courant();
                                      const auto c = crees.find(IdentifiantEnregistrement(FichierDevoir, n.Devoir));
                                      if (c != crees.end())
                                          c->second.push_back(n.Valeur);
                                      return false;
                                  });
                                  return 0;
                              }),
              0);
    EXPECT_TRUE(supprime);
    EXPECT_TRUE(montreDisparu);
    EXPECT_EQ(commandes[CM_CREER_DEVOIR], 1) << "not created again";
    ASSERT_EQ(crees.size(), 1u) << "the assessment, once";
    std::vector<ValeurNote> notes = crees.begin()->second;
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(notes, (std::vector<ValeurNote>{ComposerNote(12, 0), ComposerNote(14, 0)})) << "with its marks, once";
    EXPECT_EQ(RefusSaisies().Nombre(), 0u) << "nobody told of a refusal";
}

// The account text of the first parent of a parents record, as his
// session gives it to the entries he posts.
std::string CompteDuParent(uint32_t responsable)
{
    TypeUtilisateurIdentifie compte;
    compte.Utilisateur = responsable;
    compte.NumeroResponsable = 1;
    return TexteCompte(compte);
}

// The records of one table of the main server's base that hold a text.
size_t EnregistrementsAvec(const TBaseSimulee &base, uint32_t ligne, std::string_view texte)
{
    size_t n = 0;
    for (const auto &[numero, disque] : base.Enregistrements(ligne))
        n += disque.find(texte) != std::string::npos ? 1 : 0;
    return n;
}

// A parent changes his e-mail in one window, then in another (two
// sessions), both validated while the main server is busy with another
// entry: the changes are applied as he made them, and the main server
// keeps the newer one.
TEST(ProgrammeComplet, AParentsNewerContactDetailsStayWhenBothChangesWaitedBehindAnotherEntry)
{
    const std::vector<std::string> courriels = {"fenetre-a@exemple.fr", "fenetre-b@exemple.fr"};
    InscrireUnitesTables();
    ServeurAvecTables principal;
    uint32_t responsable = 0;
    std::string login;
    size_t ajoutees = 0;
    bool pendantUneSaisie = false;
    // While the main server applies a teacher's new password, the parent
    // validates each window.
    principal.Serveur.DefinirTraitementRequetes(
        [&](int32_t, uint32_t code, uint32_t, std::string_view) -> std::optional<ReponseRequeteSimulee> {
            if (code != CM_MODIFIER_MDP_INFOSPROFESSEUR || pendantUneSaisie)
                return std::nullopt;
            pendantUneSaisie = true;
            TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
            for (const std::string &courriel : courriels)
                ajoutees += site.FileRequetes.AjouterCoordonneesParent(login, CompteDuParent(responsable), courriel,
                                                                      "", 1, 0) == RequeteAjoutee;
            return std::nullopt;
        });
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                              [&] {
                                  if (!ParentAvecCompte(responsable, login))
                                      return 1;
                                  if (!SaisirMotsDePasse(1))
                                      return 2;
                                  return AppliquerCeQuiAttend() == 0 ? 0 : 3;
                              }),
              0);
    ASSERT_TRUE(pendantUneSaisie);
    EXPECT_EQ(ajoutees, courriels.size());
    EXPECT_EQ(EnregistrementsAvec(principal.Tables, FichierResponsable, courriels[1]), 1u) << "the newer one, kept";
    EXPECT_EQ(EnregistrementsAvec(principal.Tables, FichierResponsable, courriels[0]), 0u);
}

// The day's count of a page of the parents' space on the main server, by
// its base (every day: the tests count visits of one day).
uint32_t AccesDeLaPage(const TBaseSimulee &base, uint8_t page)
{
    constexpr size_t PlacePage = 4, PlaceUtilisateur = 5, PlaceNombreDAcces = 16;
    uint32_t nombre = 0;
    for (const auto &[numero, disque] : base.Enregistrements(FichierStatsPageInternet))
        if (static_cast<uint8_t>(disque[PlacePage]) == page && disque[PlaceUtilisateur] == 0)
            nombre += LireU32LE(disque.data() + PlaceNombreDAcces);
    return nombre;
}

// A parent's visits are counted on the main server by the day's count of
// the page with them added, an absolute value. The request of that count
// left unanswered is planned anew against the base read again: the main
// server applied it (its answer lost), and it is not sent again; or it
// was lost on the way, and it is sent again. Each visit is counted once,
// whether the request created the day's count or raised it.
TEST(ProgrammeComplet, VisitsWhoseCountWasLeftUnansweredAreCountedOnce)
{
    constexpr int64_t DelaiAttenteMs = 300;
    constexpr uint8_t Page = PremierePageParent;
    constexpr uint32_t VisitesRetenues = 2;
    struct Cas {
        const char *Nom;
        uint32_t Retenue;      // the code of the request left unanswered
        uint32_t VisitesAvant; // counted before, once
        bool Appliquee;        // by the main server, before it fell silent
    };
    const Cas cas[] = {
        {"the day's count created", CM_CREER_STATSPAGEINTERNET, 0, true},
        {"the day's count raised", CM_MODIFIER_NOMBREDACCES_STATSPAGEINTERNET, 1, true},
        {"the day's count lost on the way", CM_MODIFIER_NOMBREDACCES_STATSPAGEINTERNET, 1, false},
    };
    const DelaiAttenteCourt delai(DelaiAttenteMs);
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        InscrireUnitesTables();
        ServeurAvecTables principal;
        ASSERT_TRUE(ReconnexionRapide(principal.Repertoire));
        std::map<uint32_t, int> commandes;
        bool retenue = false, liaisonQuittee = false;
        RetenirLaPremiere(principal, c.Retenue, commandes, retenue);
        if (!c.Appliquee)
            principal.Serveur.DefinirTraitementRequetes(
                [&](int32_t, uint32_t code, uint32_t, std::string_view) -> std::optional<ReponseRequeteSimulee> {
                    ++commandes[code];
                    if (code != c.Retenue || retenue)
                        return std::nullopt;
                    retenue = true;
                    ReponseRequeteSimulee perdue;
                    perdue.Retenue = true;
                    return perdue;
                });
        RefusSaisies().Vider();
        EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                                  [&] {
                                      TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
                                      uint32_t responsable = 0;
                                      std::string login;
                                      if (!ParentAvecCompte(responsable, login))
                                          return 1;
                                      const auto visiter = [&](uint32_t visites) {
                                          GardePauseEcriture composition(site.Ecriture);
                                          for (uint32_t i = 0; i < visites; ++i)
                                              if (site.FileRequetes.AjouterConnexionParent(
                                                      GenreRequeteParent, login, CompteDuParent(responsable), Page) !=
                                                  RequeteAjoutee)
                                                  return false;
                                          return true;
                                      };
                                      const auto comptees = [&] {
                                          return aide_reseau::AttendreQue(
                                              [&] {
                                                  return FicheServeurHttp->EtapeConnexion() == 14 &&
                                                         !site.FileRequetes.ContientRequetes() &&
                                                         !site.Ecriture.TraitementEnCours();
                                              },
                                              15000);
                                      };
                                      if (c.VisitesAvant > 0 && (!visiter(c.VisitesAvant) || !comptees()))
                                          return 2;
                                      if (!visiter(VisitesRetenues))
                                          return 3;
                                      if (!aide_reseau::AttendreQue(
                                              [&] { return retenue && FicheServeurHttp->EtapeConnexion() != 14; },
                                              15000))
                                          return 4;
                                      liaisonQuittee = true;
                                      return comptees() ? 0 : 5;
                                  }),
                  0);
        EXPECT_TRUE(liaisonQuittee);
        EXPECT_EQ(AccesDeLaPage(principal.Tables, Page), c.VisitesAvant + VisitesRetenues) << "each visit once";
        EXPECT_EQ(commandes[c.Retenue], c.Appliquee ? 1 : 2) << "sent again only when it was not taken";
        EXPECT_EQ(RefusSaisies().Nombre(), 0u);
    }
}

// The way to the main server stalls both ways as a grade entry's first
// request goes (a relay between them holds every byte from then on, as a
// path that loses them until it comes back) past the requests' time-out:
// the link is given up, made again and the base read again, the entry
// planned anew and applied. The held bytes, released afterwards, reach
// nothing: the connection they were sent on was reset when it was given
// up, before anything was planned again (closed by a plain end, it would
// have delivered them, then its end). The assessment exists once, with
// each of its marks once.
TEST(ProgrammeComplet, ARequestHeldOnTheWayPastItsGiveUpNeverReachesTheMainServerAfterwards)
{
    constexpr int64_t DelaiAttenteMs = 300;
    constexpr int AttenteLivraisonMs = 1000;
    InscrireUnitesTables();
    ServeurAvecTables principal;
    ASSERT_TRUE(ReconnexionRapide(principal.Repertoire));
    std::map<uint32_t, int> commandes;
    principal.Serveur.DefinirTraitementRequetes(
        [&](int32_t, uint32_t code, uint32_t, std::string_view) -> std::optional<ReponseRequeteSimulee> {
            ++commandes[code];
            return std::nullopt;
        });
    TRelaisTcp relais;
    std::string erreur;
    ASSERT_TRUE(relais.Demarrer("127.0.0.1", principal.Serveur.PortTcp(), 0, &erreur)) << erreur;
    const DelaiAttenteCourt delai(DelaiAttenteMs);
    std::vector<uint32_t> eleves, crees;
    NotesParCellule stockees;
    EXPECT_EQ(ExecuterUneFois(std::to_string(relais.Port()),
                              [&] {
                                  TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
                                  std::set<uint32_t> avant;
                                  {
                                      GardePauseEcriture composition(site.Ecriture);
                                      if (!SaisirLeDevoirCree(site.FileRequetes, eleves, avant))
                                          return 1;
                                      relais.Retenir(SensRelais::VersCible);
                                      relais.Retenir(SensRelais::VersClient);
                                  }
                                  // Held, given up, the link made again, the entry applied.
                                  if (!aide_reseau::AttendreQue(
                                          [&] {
                                              return relais.Etat().Connexions >= 2 &&
                                                     FicheServeurHttp->EtapeConnexion() == 14 &&
                                                     site.FileRequetes.NombreRequetes() == 0 &&
                                                     site.SaisiesConservees.Nombre() == 0;
                                          },
                                          20000))
                                      return 2;
                                  // The held bytes go where their connection still stands, if anywhere.
                                  relais.Liberer(SensRelais::VersCible);
                                  aide_reseau::Pomper(AttenteLivraisonMs);
                                  relais.Liberer(SensRelais::VersClient);
                                  aide_reseau::Pomper(AttenteLivraisonMs);
                                  crees = DevoirsCreesDepuis(avant, stockees);
                                  return 0;
                              }),
              0);
    const EtatRelais etat = relais.Etat();
    EXPECT_GT(etat.Jetes[0], 0u) << "the held request dropped";
    EXPECT_EQ(etat.Remises[0], 1u) << "by the reset of its connection";
    EXPECT_EQ(commandes[CM_CREER_DEVOIR], 1) << "created once";
    VerifierDevoirCreeUneFois(crees, stockees, eleves);
}

// The other side ends the link while an entry's request waits for its
// reply (the relay between the program and the main server passes the
// program an end, FIN, as the main server closing or a path that ends the
// connection towards the program would, and holds the request on the
// way): the program resets its side, so that the relay drops the request
// and resets the main server's side. The link made again and the base read
// again, the entry is planned anew and applied, then its author sets a
// later value. Released afterwards, the held bytes reach nothing (closed by
// a plain end, the connection would deliver them, then its end, after all
// this): the assessment exists once with each of its marks, the later
// e-mail stays, and so does the later mark of a cell (12,25 on its way,
// then 16,50 typed on the sheet that showed 12,25 applied).
TEST(ProgrammeComplet, AnEntryWhoseLinkTheOtherSideEndsIsAppliedOnceAndNothingOfItArrivesAfterwards)
{
    constexpr int VeilleRelaisMs = 10; // how often the relay is looked at while the request goes
    const std::string premier = "fin-a@exemple.fr", second = "fin-b@exemple.fr";
    struct Cas {
        const char *Nom;
        // Queues the entry (inside a page composition); then, once it is
        // applied, a later value of its author (none: nothing); then checks
        // the main server's base once nothing more can reach it.
        std::function<bool(TPrincipalServeurHttp &site)> Saisir, Ensuite;
        std::function<void(const TBaseSimulee &base)> Verifier;
    };
    std::set<uint32_t> avant;
    std::vector<uint32_t> eleves;
    size_t devoirsAvant = 0;
    uint32_t responsable = 0;
    std::string login;
    const auto courriel = [&](TPrincipalServeurHttp &site, const std::string &adresse) {
        return site.FileRequetes.AjouterCoordonneesParent(login, CompteDuParent(responsable), adresse, "", 1, 0) ==
               RequeteAjoutee;
    };
    // A mark of the first pupil on the first open assessment of a sheet, typed
    // on that sheet as its page shows it now; the marks of the main server's
    // base holding each value before.
    const ValeurNote enRoute = ComposerNote(12, 25), ensuite = ComposerNote(16, 50);
    TListesSaisieNotes feuille;
    size_t enRouteAvant = 0, ensuiteAvant = 0;
    const auto noter = [&](TPrincipalServeurHttp &site, const std::string &note) {
        TListesSaisieNotes l;
        return ConstruireListesSaisieNotes(feuille.Professeur, false, feuille.ServiceChoisi, feuille.Periode, l) &&
               DevoirOuvert(l) != 0 &&
               SaisirDevoirCree(site.FileRequetes, l, "21/10/2025", {}, {{DevoirOuvert(l), {note}}}) ==
                   RequeteAjoutee;
    };
    const Cas cas[] = {
        {"the creation of an assessment with two marks",
         [&](TPrincipalServeurHttp &site) { return SaisirLeDevoirCree(site.FileRequetes, eleves, avant); },
         nullptr,
         [&](const TBaseSimulee &base) {
             EXPECT_EQ(base.Enregistrements(FichierDevoir).size(), devoirsAvant + 1) << "the assessment, once";
         }},
        {"a parent's e-mail, then a later one",
         [&](TPrincipalServeurHttp &site) { return ParentAvecCompte(responsable, login) && courriel(site, premier); },
         [&](TPrincipalServeurHttp &site) { return courriel(site, second); },
         [&](const TBaseSimulee &base) {
             EXPECT_EQ(EnregistrementsAvec(base, FichierResponsable, second), 1u) << "the later one, kept";
             EXPECT_EQ(EnregistrementsAvec(base, FichierResponsable, premier), 0u);
         }},
        {"a mark, then a later one",
         [&](TPrincipalServeurHttp &site) { return FeuilleAvecDevoir(feuille) && noter(site, "12,25"); },
         [&](TPrincipalServeurHttp &site) { return noter(site, "16,50"); },
         [&](const TBaseSimulee &base) {
             EXPECT_EQ(NotesDeValeur(base, ensuite), ensuiteAvant + 1) << "the later one, kept";
             EXPECT_EQ(NotesDeValeur(base, enRoute), enRouteAvant);
         }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Nom);
        InscrireUnitesTables();
        ServeurAvecTables principal;
        ASSERT_TRUE(ReconnexionRapide(principal.Repertoire));
        TRelaisTcp relais;
        std::string erreur;
        ASSERT_TRUE(relais.Demarrer("127.0.0.1", principal.Serveur.PortTcp(), 0, &erreur)) << erreur;
        RefusSaisies().Vider();
        devoirsAvant = principal.Tables.Enregistrements(FichierDevoir).size();
        enRouteAvant = NotesDeValeur(principal.Tables, enRoute);
        ensuiteAvant = NotesDeValeur(principal.Tables, ensuite);
        std::vector<uint32_t> crees;
        NotesParCellule stockees;
        EXPECT_EQ(ExecuterUneFois(std::to_string(relais.Port()),
                                  [&] {
                                      TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
                                      const auto applique = [&] {
                                          return aide_reseau::AttendreQue(
                                              [&] {
                                                  return FicheServeurHttp->EtapeConnexion() == 14 &&
                                                         site.FileRequetes.NombreRequetes() == 0 &&
                                                         site.SaisiesConservees.Nombre() == 0 &&
                                                         !site.Ecriture.TraitementEnCours();
                                              },
                                              20000);
                                      };
                                      {
                                          GardePauseEcriture composition(site.Ecriture);
                                          if (!c.Saisir(site))
                                              return 1;
                                          relais.Retenir(SensRelais::VersCible);
                                      }
                                      // Once the request is held, the end comes (from the
                                      // program's wait for its reply, which runs the timers).
                                      bool fini = false;
                                      QTimer veille;
                                      QObject::connect(&veille, &QTimer::timeout, [&] {
                                          if (!fini && relais.Etat().Retenus[0] > 0) {
                                              fini = true;
                                              relais.Finir(SensRelais::VersClient);
                                          }
                                      });
                                      veille.start(VeilleRelaisMs);
                                      // Ended, made again, the entry applied anew.
                                      if (!aide_reseau::AttendreQue(
                                              [&] { return fini && relais.Etat().Connexions >= 2; }, 20000))
                                          return 2;
                                      veille.stop();
                                      if (!applique())
                                          return 3;
                                      if (c.Ensuite) {
                                          {
                                              GardePauseEcriture composition(site.Ecriture);
                                              if (!c.Ensuite(site))
                                                  return 4;
                                          }
                                          if (!applique())
                                              return 5;
                                      }
                                      crees = DevoirsCreesDepuis(avant, stockees);
                                      // The held bytes go where their connection still stands, if
                                      // anywhere; the main server has read all it will of it once
                                      // it holds the current connection alone.
                                      relais.Liberer(SensRelais::VersCible);
                                      if (!aide_reseau::AttendreQue(
                                              [&] {
                                                  return relais.Etat().Ouvertes == 1 &&
                                                         principal.Serveur.Connexions().size() == 1;
                                              },
                                              15000))
                                          return 6;
                                      return 0;
                                  }),
                  0);
        const EtatRelais etat = relais.Etat();
        EXPECT_GT(etat.Jetes[0], 0u) << "the held request dropped";
        EXPECT_EQ(etat.Remises[0], 1u) << "by the program's reset, passed on";
        c.Verifier(principal.Tables);
        if (!eleves.empty()) {
            VerifierDevoirCreeUneFois(crees, stockees, eleves);
            eleves.clear();
        }
        EXPECT_EQ(RefusSaisies().Nombre(), 0u) << "nobody told of a refusal";
    }
}

// The parents' visits hold a stop briefly only, however slowly the main
// server answers: the request of the visit under way is given up once that
// while has passed (a stop with no entry waiting), and the visits the main
// server did not get are counted as visits, never as entries not sent.
TEST(ProgrammeComplet, AStopWaitsOnTheParentsVisitsBrieflyAndCountsThoseLeftAsVisits)
{
    constexpr int DelaiReponsesMs = 1000;
    constexpr int64_t MargeMs = 10000;
    constexpr int VisitesParPage = 2;
    InscrireUnitesTables();
    ServeurAvecTables principal;
    principal.Serveur.DefinirDelaiReponses(DelaiReponsesMs);
    // The stop asked (SIGTERM) once the first visit's request came.
    bool enFile = false, demande = false, fin = false;
    QElapsedTimer duree;
    int64_t arretMs = 0;
    principal.Serveur.DefinirTraitementRequetes(
        [&](int32_t, uint32_t, uint32_t, std::string_view) -> std::optional<ReponseRequeteSimulee> {
            if (enFile && !demande) {
                demande = true;
                QTimer::singleShot(0, [&] {
                    duree.start();
                    FicheServeurHttp->DemanderArret([&] {
                        arretMs = duree.elapsed();
                        fin = true;
                    });
                });
            }
            return std::nullopt;
        });
    JournalRetenu journal;
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                              [&] {
                                  TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
                                  uint32_t responsable = 0;
                                  std::string login;
                                  if (!ParentAvecCompte(responsable, login))
                                      return 1;
                                  TypeUtilisateurIdentifie compte;
                                  compte.Utilisateur = responsable;
                                  compte.NumeroResponsable = 1;
                                  {
                                      GardePauseEcriture composition(site.Ecriture);
                                      for (uint8_t page = PremierePageParent; page <= DernierePageParent; ++page)
                                          for (int i = 0; i < VisitesParPage; ++i)
                                              if (site.FileRequetes.AjouterConnexionParent(
                                                      GenreRequeteParent, login, TexteCompte(compte), page) !=
                                                  RequeteAjoutee)
                                                  return 2;
                                      enFile = true;
                                  }
                                  return aide_reseau::AttendreQue([&] { return fin; }, 60000) ? 0 : 3;
                              }),
              0);
    EXPECT_TRUE(demande);
    EXPECT_LT(arretMs, TPrincipalServeurHttp::DelaiFermetureVisitesMs + MargeMs) << "not the visits' pace";
    EXPECT_EQ(journal.Nombre("saisie(s) non transmise(s)"), 0u) << journal.Tout();
    EXPECT_EQ(journal.Nombre("la saisie qui l'a envoy\xE9" "e"), 0u) << journal.Tout();
    EXPECT_EQ(journal.Nombre("la fermeture n'attend pas plus les visites de parents, une requ\xEAte attend encore"), 1u)
        << journal.Tout();
    EXPECT_EQ(journal.Nombre("(dont " + std::to_string(VisitesParPage) + " envoy\xE9" "e(s) sans r\xE9ponse"), 1u)
        << journal.Tout();
}

// The records of the teachers' logins left when a stop finds the main
// server silent are said as logins the main server did not get: never
// counted among the entries not sent (no one was told they were on their
// way).
TEST(ProgrammeComplet, AStopCountsTheTeachersLoginsLeftAsLoginsNeverAsEntries)
{
    constexpr int DelaiReponsesMs = 5000;
    constexpr uint32_t Connexions = 3;
    constexpr uint32_t Professeur = 1;
    InscrireUnitesTables();
    ServeurAvecTables principal("DelaiMaxFermeture\tcardinal\t7.1.0.0\t1\n");
    principal.Serveur.DefinirDelaiReponses(DelaiReponsesMs);
    // The stop asked once the first login's request came.
    bool enFile = false, demande = false, fin = false;
    principal.Serveur.DefinirTraitementRequetes(
        [&](int32_t, uint32_t, uint32_t, std::string_view) -> std::optional<ReponseRequeteSimulee> {
            if (enFile && !demande) {
                demande = true;
                QTimer::singleShot(0, [&] { FicheServeurHttp->DemanderArret([&] { fin = true; }); });
            }
            return std::nullopt;
        });
    JournalRetenu journal;
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                              [&] {
                                  TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
                                  {
                                      GardePauseEcriture composition(site.Ecriture);
                                      for (uint32_t session = 1; session <= Connexions; ++session)
                                          if (site.FileRequetes.AjouterConnexionProfesseur(
                                                  GenreRequeteProfesseur, Professeur, session, HorlogeCourante().Maintenant()) !=
                                              RequeteAjoutee)
                                              return 2;
                                      enFile = true;
                                  }
                                  return aide_reseau::AttendreQue([&] { return fin; }, 60000) ? 0 : 3;
                              }),
              0);
    EXPECT_TRUE(demande);
    EXPECT_EQ(journal.Nombre("saisie(s) non transmise(s)"), 0u) << journal.Tout();
    // Those the main server applied before the stop are not among them.
    EXPECT_EQ(journal.Nombre(" connexion(s) de professeurs non transmise(s) au serveur principal \xE0 l'arr\xEAt"), 1u)
        << journal.Tout();
    EXPECT_EQ(journal.Nombre("aucune saisie n'y est perdue"), 1u) << journal.Tout();
}

// A stop asked while the main server leaves a request unanswered (it
// stalls, the requests' time-out still far) keeps the closing's bound:
// the request is given up once the bound has passed, and its entry stays
// on disk; the next start applies it once (the assessment the stalled
// server created is found, not created again), and applies nothing again
// of what was applied before (passwords, taken ahead of it).
TEST(ProgrammeComplet, AStopWhileTheMainServerStallsKeepsItsBoundAndTheNextStartAppliesEachEntryOnce)
{
    constexpr int64_t MargeMs = 10000;
    InscrireUnitesTables();
    ServeurAvecTables principal("DelaiMaxFermeture\tcardinal\t7.1.0.0\t1\n");
    // The stop asked (SIGTERM) while the program waits for the reply.
    std::map<uint32_t, int> commandes;
    bool retenue = false, fin = false;
    QElapsedTimer duree;
    int64_t arretMs = 0;
    RetenirLaPremiere(principal, CM_CREER_DEVOIR, commandes, retenue, [&] {
        duree.start();
        FicheServeurHttp->DemanderArret([&] {
            arretMs = duree.elapsed();
            fin = true;
        });
    });
    std::set<uint32_t> avant;
    std::vector<uint32_t> eleves;
    size_t surDisque = 0;
    std::string journal;
    JournalRetenu retenu;
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                              [&] {
                                  TPrincipalServeurHttp &site = FicheServeurHttp->Serveur();
                                  {
                                      GardePauseEcriture composition(site.Ecriture);
                                      if (!SaisirLeDevoirCree(site.FileRequetes, eleves, avant) ||
                                          !SaisirMotsDePasse(ProfesseursSaisis))
                                          return 2;
                                  }
                                  journal = site.Journal.FichierDuJour();
                                  if (!aide_reseau::AttendreQue([&] { return fin; }, 30000))
                                      return 3;
                                  surDisque = site.SaisiesConservees.Nombre();
                                  return 0;
                              }),
              0);
    EXPECT_LT(arretMs, 1000 + MargeMs) << "the bound, not the requests' time-out";
    EXPECT_EQ(surDisque, 1u) << "the entry whose request was left unanswered, kept";
    EXPECT_EQ(commandes[CM_CREER_DEVOIR], 1);
    // Journalled as sent without an answer, never as not sent.
    std::string lignes;
    ASSERT_TRUE(LireFichier(journal, lignes));
    EXPECT_EQ(lignes.find("avant l\\x27envoi"), std::string::npos) << lignes;
    EXPECT_NE(lignes.find("atteint pendant son envoi au serveur principal : sa requ\xEAte envoy\xE9" "e est rest\xE9" "e "
                          "sans r\xE9ponse, son effet n\\x27est pas connu : conserv\xE9" "e sur disque"),
              std::string::npos)
        << lignes;
    EXPECT_EQ(retenu.Nombre("1 saisie(s) non transmise(s) au serveur principal ou envoy\xE9" "e(s) sans r\xE9ponse (1, "
                            "dont l'effet n'est pas connu), dont 1 conserv\xE9" "e(s)"),
              1u)
        << retenu.Tout();
    EXPECT_EQ(retenu.Nombre("la saisie qui l'a envoy\xE9" "e reste conserv\xE9" "e pour le prochain d\xE9marrage"), 1u)
        << retenu.Tout();

    NotesParCellule stockees;
    std::vector<uint32_t> crees;
    EXPECT_EQ(ExecuterUneFois(std::to_string(principal.Serveur.PortTcp()),
                              [&] {
                                  if (AppliquerCeQuiAttend() != 0)
                                      return 1;
                                  crees = DevoirsCreesDepuis(avant, stockees);
                                  return 0;
                              }),
              0);
    EXPECT_EQ(commandes[CM_CREER_DEVOIR], 1) << "not created again";
    VerifierDevoirCreeUneFois(crees, stockees, eleves);
    EXPECT_TRUE(principal.ChacunUneFois(ProfesseursSaisis)) << principal.Envois.size();
}

} // namespace
