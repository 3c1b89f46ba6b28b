// The connection steps of the main window: the idle passes run only once
// installed, each step's action runs once, and a step that opens the login
// screen modally lets the next steps run inside it until the base is asked.
#include "app/EcnPrincipalServeurHttp.h"

#include "widgets/AideTestsEcrans.h"
#include "app/EcnHttpParametres.h"
#include "app/EcnHttpParametresSecurite.h"
#include "app/NetUser.h"
#include "foundation/Octets.h"
#include "foundation/Utilisateurs.h"
#include "widgets/VCLBtns.h"
#include "widgets/vclpanel.h"
#include "app/EcnIdentification.h"
#include "app/EcnProgression.h"
#include "foundation/Fichiers.h"
#include "foundation/Traduc.h"
#include "foundation/Utilitaires.h"
#include "http/door/AideTestsHttp.h"
#include "http/tls/AideTestsTls.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/entries/SaisiesConservees.h"
#include "http/door/VCLServiceWeb.h"
#include "link/AideTestsReseau.h"
#include "link/AideTestsTables.h"
#include "link/NetClient.h"
#include "link/NetModif.h"
#include "link/VclClient.h"
#include "testing/DisqueEnPanne.h"
#include "testing/RepertoireTemporaire.h"
#include "widgets/Patience.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <gtest/gtest.h>

using aide_reseau::AttendreQue;
using aide_reseau::Pomper;

namespace {

struct FenetrePrincipale : ::testing::Test {
    std::string livre = [] {
        std::string l;
        LireFichier(RepertoireApplication() + "KELT70FR", l);
        return l;
    }();
    RepertoireTemporaire repertoire{true};
    aide_ecrans::PuitsEnregistreur messages;

    void SetUp() override
    {
        ASSERT_TRUE(EcrireFichierSur(repertoire / "KELT70FR", livre));
        LibererTraductions();
        std::filesystem::create_directory_symlink(std::string(VARENTO_BIN) + "/wwwroot", repertoire / "wwwroot");
    }
    void TearDown() override
    {
        FermerProgression();
        LibererTraductions();
        DefinirParametresServeurHTTP(nullptr);
    }
};

// A delivered web file missing: the operator is told, nothing starts and the
// event loop ends at once.
TEST_F(FenetrePrincipale, AMissingWebFileEndsTheProgramBeforeAnythingStarts)
{
    std::filesystem::remove(repertoire / "wwwroot");
    std::filesystem::copy(std::string(VARENTO_BIN) + "/wwwroot", repertoire / "wwwroot",
                          std::filesystem::copy_options::recursive);
    ASSERT_TRUE(std::filesystem::remove(repertoire / "wwwroot/images/logo.gif"));
    TFicheServeurHttp fenetre;
    EXPECT_TRUE(fenetre.FichiersWebRefuses());
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0].Texte, "Fichiers manquants :\rimages/logo.gif\r");
    fenetre.InstallerIdle();
    EXPECT_FALSE(fenetre.IdleInstalle());
    // The safety net ends with the test: left pending, it would end the
    // event loops of whichever test runs five seconds later.
    QObject filet;
    QTimer::singleShot(5000, &filet, [] { QCoreApplication::exit(-1); });
    EXPECT_EQ(QCoreApplication::exec(), CodeSortieFichiersWeb);
}

TEST_F(FenetrePrincipale, StepsWaitForTheIdleHandlerAndRunOnce)
{
    TFicheServeurHttp fenetre;
    EXPECT_FALSE(fenetre.isVisible());
    EXPECT_EQ(fenetre.LabelTitreBase->text(), " Base : ");
    fenetre.DefinirEtapeConnexion(11);
    Pomper(30);
    EXPECT_EQ(fenetre.EtapeConnexion(), 11) << "no pass before the idle handler is installed";
    fenetre.InstallerIdle();
    EXPECT_TRUE(AttendreQue([&] { return fenetre.EtapeConnexion() == 14; }));
    EXPECT_TRUE(fenetre.isVisible());
    EXPECT_TRUE(fenetre.isEnabled());
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpArrete"))
        << "once the base is loaded, the state of the web service";
    // Odd steps and the ones the link sets for itself do nothing.
    for (uint8_t etape : {1, 3, 4, 6, 8, 10}) {
        fenetre.DefinirEtapeConnexion(etape);
        Pomper(10);
        EXPECT_EQ(fenetre.EtapeConnexion(), etape);
    }
    fenetre.DefinirEtapeConnexion(0);
    EXPECT_TRUE(AttendreQue([&] { return fenetre.EtapeConnexion() == 1; }));
    EXPECT_FALSE(fenetre.isVisible());
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpLiaisonAbsente"));
    fenetre.RetirerIdle();
    fenetre.DefinirEtapeConnexion(0);
    Pomper(30);
    EXPECT_EQ(fenetre.EtapeConnexion(), 0);
}

TEST_F(FenetrePrincipale, TheModalLoginScreenLetsTheNextStepsRunInsideIt)
{
    TFicheServeurHttp fenetre;
    DefinirFichePrincipaleApplication(&fenetre);
    TIeClient client;
    TEcranIdentification ecran(fenetre, client);
    fenetre.InstallerIdle();
    std::vector<uint8_t> vues;
    aide_ecrans::Scenario scenario;
    scenario.Lancer({
        aide_ecrans::DansSaisie([&] {
            // Step 5 has become 6 before the screen was shown.
            vues.push_back(fenetre.EtapeConnexion());
            EXPECT_TRUE(ecran.isVisible());
            EXPECT_FALSE(fenetre.isEnabled());
            ecran.ValiderMotDePasse("secret");
        }),
        [&] {
            // The identity went to the link at step 7, inside the modal screen.
            vues.push_back(fenetre.EtapeConnexion());
            EXPECT_TRUE(fenetre.MotDePasse2.empty());
            fenetre.DefinirEtapeConnexion(9); // the login answer
        },
    });
    fenetre.DefinirEtapeConnexion(5);
    EXPECT_TRUE(AttendreQue([&] { return fenetre.EtapeConnexion() == 10 && scenario.Termine(); }));
    EXPECT_EQ(vues, (std::vector<uint8_t>{6, 8}));
    EXPECT_FALSE(ecran.isVisible());
    EXPECT_TRUE(fenetre.isVisible());
    EXPECT_TRUE(fenetre.isEnabled());
    EXPECT_NE(FicheProgression, nullptr);
    DefinirFichePrincipaleApplication(nullptr);
}

// Once the base is loaded the link starts the service; the state lines and
// the picture follow the service and the health check.
TEST_F(FenetrePrincipale, TheWebServiceAndItsStates)
{
    ParametresServeurHTTP().EcrireChaine("Port", "0");
    TFicheServeurHttp fenetre;
    EXPECT_FALSE(fenetre.BtnActivation->isEnabled());
    BaseChargee = true; // the base is loaded
    fenetre.DefinirEtapeConnexion(14);
    fenetre.ActiverServiceWeb(true, true);
    EXPECT_TRUE(fenetre.ServiceWebActif());
    EXPECT_TRUE(fenetre.Serveur().ServiceWeb.Activation());
    EXPECT_TRUE(fenetre.BtnActivation->isEnabled());
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpEnService"));
    EXPECT_EQ(TexteLatin1(fenetre.BtnActivation->text()), Traduire("EcnPrincipalServeurHttpDesactiverLeServeur"));
    EXPECT_TRUE(fenetre.ImageServeurBloque->isHidden());

    // The link fails: the site is blocked; the picture has no file to list
    // (every delivered file is here).
    fenetre.Serveur().CodeErreurLiaison = [] { return 104; };
    fenetre.Serveur().VerifierSite();
    fenetre.AfficherEtatServeur();
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpBloquer1"));
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat2->text()), Traduire("EcnPrincipalServeurHttpBloquer2"));
    EXPECT_FALSE(fenetre.ImageServeurBloque->isHidden());
    fenetre.ImageServeurBloqueClick();
    EXPECT_TRUE(messages.Messages.empty());
    ServeurBloque = 0;
    fenetre.Serveur().CodeErreurLiaison = [] { return 0; };

    // The link is lost (the base closed, step 0): the state of the link,
    // and the picture of the blocked site while the service is published.
    BaseChargee = false;
    fenetre.DefinirEtapeConnexion(0);
    EXPECT_EQ(fenetre.Serveur().Etat(), EtatServeurHttp::Bloque);
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpLiaisonAbsente"));
    EXPECT_FALSE(fenetre.ImageServeurBloque->isHidden());
    BaseChargee = true;
    fenetre.DefinirEtapeConnexion(14);
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpEnService"));
    EXPECT_TRUE(fenetre.ImageServeurBloque->isHidden());

    // Not forced, the setting decides: off by default.
    fenetre.ActiverServiceWeb(false, true);
    EXPECT_FALSE(fenetre.ServiceWebActif());
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpArrete"));
    EXPECT_EQ(TexteLatin1(fenetre.BtnActivation->text()), Traduire("EcnprincipalserveurhttpActiverLeServeur"));
    BaseChargee = false;
}

// Over HTTPS, the main window tells under the state of the site the end
// of the certificate served when it is near, while the site is published;
// nothing over plain HTTP.
TEST_F(FenetrePrincipale, TheEndOfTheCertificateServedIsShownUnderTheState)
{
    if (!TServiceWeb::TlsDisponible())
        GTEST_SKIP() << "libmicrohttpd without TLS";
    ASSERT_TRUE(aide_http::CreerCertificat(repertoire.Chemin())); // for one day
    ParametresServeurHTTP().EcrireChaine("Port", "0");
    TFicheServeurHttp fenetre;
    BaseChargee = true;
    fenetre.DefinirEtapeConnexion(14);
    fenetre.ActiverServiceWeb(true, true);
    ASSERT_TRUE(fenetre.ServiceWebActif());
    EXPECT_TRUE(fenetre.LabelCertificat->isHidden()) << "plain HTTP";

    ParametresServeurHTTP().EcrireChaine("CertificatHTTPS", "certificat.pem");
    ParametresServeurHTTP().EcrireChaine("CleHTTPS", "cle.pem");
    fenetre.ActiverServiceWeb(true, true);
    ASSERT_TRUE(fenetre.Serveur().ServiceWeb.Tls());
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpEnService"));
    EXPECT_FALSE(fenetre.LabelCertificat->isHidden());
    const std::string avis = TexteLatin1(fenetre.LabelCertificat->text());
    EXPECT_TRUE(avis.starts_with("Le certificat HTTPS servi (" + repertoire / "certificat.pem" + ") expire le "))
        << avis;
    EXPECT_NE(avis.find(" (dans moins d'un jour)"), std::string::npos) << avis;
    EXPECT_TRUE(messages.Messages.empty()) << "shown, never asked";

    fenetre.ActiverServiceWeb(true, false);
    EXPECT_TRUE(fenetre.LabelCertificat->isHidden()) << "the site stopped";
    BaseChargee = false;
}

// A certificate line of the settings not taken is shown under the state
// from the start, whatever the state of the site, with the line to write;
// the service started in plain HTTP says so while it serves.
TEST_F(FenetrePrincipale, SettingsLinesNotTakenAreShownUnderTheState)
{
    ParametresServeurHTTP().EcrireChaine("Port", "0");
    std::string fichier;
    ASSERT_TRUE(LireFichier(ParametresServeurHTTP().CheminFichier(), fichier));
    ASSERT_TRUE(EcrireFichierSur(ParametresServeurHTTP().CheminFichier(),
                                 fichier + "CertificatHTTPS\tstring\t7.0.0.0\tcertificat.pem\n"));
    DefinirParametresServeurHTTP(std::make_unique<TParametresServeurHTTP>());
    TFicheServeurHttp fenetre;
    BaseChargee = true;
    fenetre.DefinirEtapeConnexion(14);
    const std::string aEcrire = "\"CertificatHTTPS[tab]string[tab]7.1.0.0[tab]certificat.pem\"";
    EXPECT_FALSE(fenetre.LabelCertificat->isHidden());
    EXPECT_NE(TexteLatin1(fenetre.LabelCertificat->text()).find(aEcrire), std::string::npos)
        << TexteLatin1(fenetre.LabelCertificat->text());

    fenetre.ActiverServiceWeb(true, true);
    ASSERT_TRUE(fenetre.ServiceWebActif());
    std::string avis = TexteLatin1(fenetre.LabelCertificat->text());
    EXPECT_NE(avis.find(aEcrire), std::string::npos) << avis;
    EXPECT_NE(avis.find("Service web en HTTP simple, non chiffr\xE9"), std::string::npos) << avis;

    fenetre.ActiverServiceWeb(true, false);
    avis = TexteLatin1(fenetre.LabelCertificat->text());
    EXPECT_FALSE(fenetre.LabelCertificat->isHidden());
    EXPECT_NE(avis.find(aEcrire), std::string::npos) << avis;
    EXPECT_EQ(avis.find("HTTP simple"), std::string::npos) << avis;
    EXPECT_TRUE(messages.Messages.empty()) << "shown, never asked";
    BaseChargee = false;
}

// What keeps the service stopped (another version of the HTTP library
// loaded; the kept entries' file there but not readable whole): the
// operator is told, and the main window shows why under its state; its
// status bar never says that no entry waits while the file is unread.
TEST_F(FenetrePrincipale, WhatKeepsTheServiceStoppedIsShownInTheMainWindow)
{
    {
        TSaisiesConservees saisies(repertoire.Chemin());
        ASSERT_TRUE(saisies.Ouvrir());
        TypeEnregistrementRequeteHttp reponse;
        reponse.Genre = GenreRequeteParent;
        reponse.SousGenre = RequeteReponseQuestionnaire;
        for (int n = 1; n <= 3; ++n)
            ASSERT_NE(saisies.Ajouter(reponse), 0u);
    }
    for (const bool bibliotheque : {true, false}) {
        SCOPED_TRACE(bibliotheque ? "another HTTP library" : "kept entries that cannot be read");
        messages.Messages.clear();
        ParametresServeurHTTP().EcrireChaine("Port", "0");
        std::optional<aide_http::AutreBibliothequeHttp> autre;
        std::optional<DisqueEnPanne> disque;
        if (bibliotheque)
            autre.emplace("1.0.1");
        else
            disque.emplace(NomFichierSaisiesConservees, DisqueEnPanne::ErreurDeLecture);
        TFicheServeurHttp fenetre;
        BaseChargee = true;
        fenetre.DefinirEtapeConnexion(14);
        fenetre.ActiverServiceWeb(true, true);
        EXPECT_FALSE(fenetre.ServiceWebActif());
        EXPECT_FALSE(fenetre.Serveur().ServiceWeb.Activation());
        ASSERT_EQ(messages.Messages.size(), 1u);
        const std::string cause = fenetre.Serveur().CauseArret();
        if (bibliotheque) {
            EXPECT_EQ(messages.Messages[0].Texte, RefusBibliothequeHttp());
            EXPECT_EQ(cause, RefusBibliothequeHttp());
        } else {
            EXPECT_NE(messages.Messages[0].Texte.find("Le fichier " + repertoire / NomFichierSaisiesConservees),
                      std::string::npos)
                << messages.Messages[0].Texte;
            EXPECT_NE(cause.find("Saisies en attente illisibles"), std::string::npos) << cause;
        }
        EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpArrete"));
        EXPECT_EQ(TexteLatin1(fenetre.LabelEtat2->text()), cause);
        EXPECT_FALSE(fenetre.LabelEtat2->isHidden());
        EXPECT_EQ(fenetre.PanelActivite->Caption(),
                  bibliotheque ? "Aucune saisie en attente" : "Saisies en attente non lues (voir le journal)");
        if (!bibliotheque) {
            // Mended: read at the next activation, the bar counts again.
            disque.reset();
            fenetre.ActiverServiceWeb(true, true);
            EXPECT_TRUE(fenetre.ServiceWebActif());
            EXPECT_EQ(fenetre.PanelActivite->Caption().find("non lues"), std::string::npos)
                << fenetre.PanelActivite->Caption();
            fenetre.ActiverServiceWeb(true, false);
        }
        BaseChargee = false;
    }
}

// The probe finds the listener stopped: the next idle pass tells the
// operator, and the service is shown stopped.
TEST_F(FenetrePrincipale, AListenerFoundStoppedIsToldAndTheServiceStops)
{
    ParametresServeurHTTP().EcrireChaine("Port", "0");
    TFicheServeurHttp fenetre;
    BaseChargee = true;
    fenetre.DefinirEtapeConnexion(14);
    fenetre.ActiverServiceWeb(true, true);
    ASSERT_TRUE(fenetre.ServiceWebActif());
    fenetre.InstallerIdle();
    fenetre.Serveur().ServiceWeb.DefinirActivation(false); // behind the service's back
    fenetre.Serveur().SonderServiceWeb();
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return !messages.Messages.empty(); }, 15000));
    EXPECT_EQ(messages.Messages[0].Texte, Traduire("EcnprincipalserveurhttpLePortHttp") + " \"0\" n'est plus accessible "
                                          "(erreur syst\xE8me " + std::to_string(ECONNREFUSED) + ")");
    EXPECT_FALSE(fenetre.ServiceWebActif());
    EXPECT_EQ(TexteLatin1(fenetre.LabelEtat1->text()), Traduire("EcnPrincipalServeurHttpArrete"));
    fenetre.RetirerIdle();
    BaseChargee = false;
}

TEST_F(FenetrePrincipale, WithoutALinkClosingNeedsNoLogin)
{
    TFicheServeurHttp fenetre;
    EXPECT_TRUE(fenetre.FormCloseQuery());
    EXPECT_TRUE(messages.Messages.empty());

    // Not while an entry is typed in a window.
    QWidget zone;
    bool pendant = true;
    aide_ecrans::Scenario scenario;
    scenario.Lancer({aide_ecrans::DansSaisie([&] {
        pendant = fenetre.FormCloseQuery();
        TerminerSaisieEnCours(true);
    })});
    TypeToucheDeValidation touche = tvAucune;
    std::string texte;
    SaisirDansZone(&zone, false, QRect(0, 0, 100, 20), 10, false, false, true, ValiderSurRetour, touche, texte);
    EXPECT_TRUE(scenario.Termine());
    EXPECT_FALSE(pendant);
    EXPECT_TRUE(fenetre.FormCloseQuery());
}

TEST_F(FenetrePrincipale, TheWaitingEntriesAreShown)
{
    TFicheServeurHttp fenetre;
    EXPECT_EQ(fenetre.PanelActivite->Caption(), "Aucune saisie en attente");
    fenetre.AfficherActivite(1);
    EXPECT_EQ(fenetre.PanelActivite->Caption(), "1 saisie en attente");
    EXPECT_EQ(fenetre.PanelActivite->palette().color(QPalette::WindowText), QColor(204, 0, 0));
    fenetre.AfficherActivite(12);
    EXPECT_EQ(fenetre.PanelActivite->Caption(), "12 saisies en attente");

    // Applied once a base is loaded: the count goes back to none.
    ASSERT_EQ(fenetre.Serveur().FileRequetes.AjouterReponseQuestionnaire(4, 1, "oui"), RequeteAjoutee);
    Pomper(30);
    EXPECT_EQ(fenetre.Serveur().FileRequetes.NombreRequetes(), 1u) << "no base, no link: the entry waits";
    fenetre.DefinirEtapeConnexion(14);
    EXPECT_TRUE(AttendreQue([&] { return fenetre.Serveur().FileRequetes.NombreRequetes() == 0; }));
    EXPECT_EQ(fenetre.PanelActivite->Caption(), "Aucune saisie en attente");
    EXPECT_EQ(fenetre.PanelActivite->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

// Closing: refused during a composition; with entries waiting and the link
// up, the operator chooses; whatever is not applied reaches the journal.
TEST_F(FenetrePrincipale, ClosingWithEntriesWaitingLosesNone)
{
    TFicheServeurHttp fenetre;
    TPrincipalServeurHttp &site = fenetre.Serveur();
    {
        GardePauseEcriture composition(site.Ecriture);
        EXPECT_FALSE(fenetre.FormCloseQuery()) << "a page is being composed";
        ASSERT_EQ(site.FileRequetes.AjouterSaisieOrientations(4, "", {}, {}, {}, {}), RequeteAjoutee);
        ASSERT_EQ(site.FileRequetes.AjouterSaisieOrientations(5, "", {}, {}, {}, {}), RequeteAjoutee);
        fenetre.DefinirEtapeConnexion(14);
    }
    // The operator keeps the program running.
    int reponse = ResultatNon;
    PuitsMessages ancien = DefinirPuitsMessages([&](const DemandeMessage &d) {
        messages.Messages.push_back(d);
        return reponse;
    });
    // The writer's jobs run from the event loop: the entries still wait.
    ASSERT_EQ(site.FileRequetes.NombreRequetes(), 2u);
    EXPECT_FALSE(fenetre.FormCloseQuery());
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_TRUE(messages.Messages[0].Texte.starts_with("2 saisie(s)")) << messages.Messages[0].Texte;
    EXPECT_EQ(messages.Messages[0].Boutons, BoutonOui | BoutonNon);
    reponse = ResultatOui;
    EXPECT_TRUE(fenetre.FormCloseQuery());
    DefinirPuitsMessages(ancien);
    fenetre.FormClose();
    EXPECT_EQ(site.FileRequetes.NombreRequetes(), 0u) << "applied before closing";
    EXPECT_FALSE(site.Ecriture.EnMarche());
    EXPECT_FALSE(fenetre.FormCloseQuery()) << "closing once";
}

// A stop asked by the system (a signal) asks nobody, waits for the page
// being composed and the request waiting for the main server, applies the
// waiting entries, and only then ends the program; asked again, at once.
TEST_F(FenetrePrincipale, AStopAskedBySignalAppliesTheWaitingEntriesBeforeTheEnd)
{
    aide_tables::LiaisonFactice liaison;
    aide_tables::GardeLiaison garde(&liaison);
    TFicheServeurHttp fenetre;
    TPrincipalServeurHttp &site = fenetre.Serveur();
    int fins = 0;
    size_t enAttenteALaFin = 0;
    uint64_t appliqueesALaFin = 0;
    auto fin = [&] {
        ++fins;
        enAttenteALaFin = site.FileRequetes.NombreRequetes();
        appliqueesALaFin = site.Ecriture.RequetesAppliquees();
    };
    {
        GardePauseEcriture composition(site.Ecriture);
        ASSERT_EQ(site.FileRequetes.AjouterSaisieOrientations(4, "", {}, {}, {}, {}), RequeteAjoutee);
        ASSERT_EQ(site.FileRequetes.AjouterSaisieOrientations(5, "", {}, {}, {}, {}), RequeteAjoutee);
        fenetre.DefinirEtapeConnexion(14);
        fenetre.DemanderArret(fin);
        Pomper(200);
        EXPECT_EQ(fins, 0) << "not inside a page composition";
    }
    // A request of the main thread waits for its answer: the stop and the
    // entries wait for it.
    int finsPendant = -1;
    size_t enAttentePendant = 0;
    QTimer::singleShot(200, [&] {
        finsPendant = fins;
        enAttentePendant = site.FileRequetes.NombreRequetes();
        aide_tables::Repondre(std::string_view("\x01", 1));
    });
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}), 1);
    EXPECT_EQ(finsPendant, 0) << "not while a request waits for its answer";
    EXPECT_EQ(enAttentePendant, 2u);
    EXPECT_TRUE(AttendreQue([&] { return fins == 1; }));
    EXPECT_EQ(enAttenteALaFin, 0u) << "applied before the end";
    EXPECT_EQ(appliqueesALaFin, 2u);
    EXPECT_FALSE(site.Ecriture.EnMarche());
    EXPECT_EQ(site.FileRequetes.AjouterSaisieOrientations(6, "", {}, {}, {}, {}), FileEnFermeture);
    EXPECT_TRUE(messages.Messages.empty()) << "nobody is asked";
    EXPECT_FALSE(site.ServiceWeb.Activation());

    fenetre.DemanderArret(fin);
    EXPECT_EQ(fins, 2) << "asked again, the end comes at once";
    Pomper(200);
    EXPECT_EQ(fins, 2);
}

TEST_F(FenetrePrincipale, ClosingWithoutALinkJournalsTheWaitingEntries)
{
    TFicheServeurHttp fenetre;
    TPrincipalServeurHttp &site = fenetre.Serveur();
    ASSERT_EQ(site.FileRequetes.AjouterMotDePasseProfesseur(2, "SECRET"), RequeteAjoutee);
    EXPECT_TRUE(fenetre.FormCloseQuery()) << "no question without a link";
    EXPECT_TRUE(messages.Messages.empty());
    fenetre.FormClose();
    std::string journal;
    ASSERT_TRUE(LireFichier(site.Journal.FichierDuJour(), journal));
    EXPECT_NE(journal.find("Mot de passe d\\x27un professeur N3=2 : liaison avec le serveur principal indisponible"),
              std::string::npos);
    EXPECT_EQ(journal.find("SECRET"), std::string::npos);
}

// The settings windows' panels come into the main window after the
// administrator's login; the service's start locks their port fields.
TEST_F(FenetrePrincipale, TheSettingsPanelsNeedTheAdministratorsLogin)
{
    CreerTableUtilisateurs();
    EnregistrementUtilisateur &u = TableUtilisateurs.Courant();
    std::memset(&u, 0, sizeof u);
    EcrireChaineCourte(u.Code, 3, "SPR");
    u.MotDePasse = BrouillerMotDePasseTexte("ADMIN");
    ASSERT_TRUE(TableUtilisateurs.Inserer());
    ParametresServeurHTTP().EcrireChaine("Port", "0");
    TFicheServeurHttp fenetre;
    TFicheParametres parametres(ParametresServeurHTTP());
    TFicheParametresSecurite securite(ParametresServeurHTTP());
    EXPECT_EQ(fenetre.PanneauAffiche(), fenetre.PanelAccueil);

    aide_ecrans::Scenario scenario;
    auto connexion = [&](const char *motDePasse) {
        scenario.Lancer({aide_ecrans::DansSaisie([motDePasse] { aide_ecrans::TaperEtValider(motDePasse); }),
                         [] {
                             if (PasswordDlg != nullptr)
                                 PasswordDlg->OKBtn->click();
                         }});
    };
    connexion("admin");
    fenetre.BtnParametresClick();
    EXPECT_TRUE(scenario.Termine());
    EXPECT_EQ(fenetre.PanneauAffiche(), parametres.PanelParametres);
    EXPECT_FALSE(parametres.PageControl1->isTabVisible(parametres.PageControl1->indexOf(parametres.TabSheetConnexionENT)));

    connexion("admin");
    fenetre.BtnParametresSecuriteClick();
    EXPECT_EQ(fenetre.PanneauAffiche(), securite.PanelParametresSecurite);
    EXPECT_EQ(parametres.PanelParametres->parentWidget(), &parametres) << "the other panel went back";
    EXPECT_FALSE(securite.ButtonIP->isEnabled()) << "the service does not listen";

    fenetre.Accueil1Click();
    EXPECT_EQ(fenetre.PanneauAffiche(), fenetre.PanelAccueil);
    EXPECT_EQ(securite.PanelParametresSecurite->parentWidget(), &securite);

    // A refused login leaves the home panel, the home button highlighted.
    scenario.Lancer({aide_ecrans::DansSaisie([] { aide_ecrans::Touche(Qt::Key_Escape); }),
                     [] {
                         if (PasswordDlg != nullptr)
                             PasswordDlg->CancelBtn->click();
                     }});
    fenetre.BtnParametresSecuriteMouseDown();
    fenetre.BtnParametresSecuriteClick();
    EXPECT_TRUE(scenario.Termine());
    EXPECT_EQ(fenetre.PanneauAffiche(), fenetre.PanelAccueil);
    EXPECT_TRUE(fenetre.BtnAccueil->font().bold());
    EXPECT_FALSE(fenetre.BtnParametresSecurite->font().bold());

    // Started, the service locks the settings that need a restart.
    fenetre.ActiverServiceWeb(true, true);
    ASSERT_EQ(ServicePublie, 1);
    EXPECT_FALSE(parametres.PortHttp->isEnabled());
    EXPECT_FALSE(securite.VekPanelMotDePasseWS->isEnabled());
    fenetre.Serveur().DesActivationServiceWeb();
    EXPECT_TRUE(parametres.PortHttp->isEnabled());
    EXPECT_TRUE(securite.VekPanelMotDePasseWS->isEnabled());
    LibererTableUtilisateurs();
}

} // namespace
