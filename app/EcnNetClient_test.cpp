// The link data module with a fake client component: the login answers,
// the granted status, the disconnections announced by the main server,
// exclusive use by another client, the streams and the pushed requests.
#include "app/EcnNetClient.h"

#include "app/ChampsConnexion.h"
#include "app/EcnGlobale.h"
#include "app/EcnIdentification.h"
#include "app/EcnPrincipalServeurHttp.h"
#include "app/EcnProgression.h"
#include "base/FluxBase.h"
#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "base/SelectionBase.h"
#include "base/ToutesTables.h"
#include "foundation/Registre.h"
#include "foundation/Commandes.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "foundation/Utilisateurs.h"
#include "foundation/Utilitaires.h"
#include "link/AideTestsReseau.h"
#include "link/AideTestsTables.h"
#include "link/EtatConnexion.h"
#include "link/NetClientFenetre.h"
#include "link/NetFile.h"
#include "link/NetModif.h"
#include "tables/KelCorrespondanceIdentifiants.h"
#include "tables/KelCriteresSelectionListes.h"
#include "tables/KelInternetCategorie.h"
#include "testing/GardeCrochets.h"
#include "testing/RepertoireTemporaire.h"
#include "widgets/Patience.h"

#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The client component as the module sees it: everything it does is recorded.
class OperationsFactices : public TOperationsLiaison {
public:
    // The defaults describe a working, sealed link that does not hold exclusive use, so a test
    // changes just the field it is about.
    bool Actif = true;
    bool Scellee = true;
    // Number of this program's own connection. An exclusive-use announcement whose requester is 7
    // is therefore the module's own, and one from 12 comes from another client.
    int32_t Connexion = 7;
    bool Exclusif = false;
    // User code reported for the login. The password test stores a user row under the same code so
    // that the module can find it.
    std::string Code = "INV";
    // The three lists keep the order of the calls. Tests compare whole lists, so an extra or
    // repeated call fails as surely as a missing one.
    std::vector<uint8_t> Streams;
    std::vector<int32_t> Deconnexions;
    std::vector<std::pair<uint32_t, std::string>> Messages;

    bool TcpActif() const override { return Actif; }
    bool LiaisonScellee() const override { return Scellee; }
    int32_t NumeroConnexionServeur() const override { return Connexion; }
    bool ClientExclusif() const override { return Exclusif; }
    std::string CodeUtilisateur() const override { return Code; }
    void DemanderStream(uint8_t genre) override { Streams.push_back(genre); }
    void DeconnecterLogin(int32_t connexion) override { Deconnexions.push_back(connexion); }
    bool EnvoyerMessage(uint32_t code, std::string_view donnees) override
    {
        // The payload is copied because the view is valid only for the duration of the call, while
        // the tests read it afterwards.
        Messages.emplace_back(code, std::string(donnees));
        // Sending succeeds here whatever Actif says, so a failed send is not simulated.
        return true;
    }
};

// The main window's connection fields, with every step set.
class ChampsEnregistres : public TChampsConnexion {
public:
    // History of the steps, not just the last one: comparing it with a one-element vector proves
    // that the step was set exactly once.
    std::vector<uint8_t> Etapes;
    std::vector<std::pair<bool, bool>> Activations; // (forced, on)
    std::vector<std::string> NomsBase;
    bool ServicePublie = false;
    void AfficherNomBase(const std::string &nom) override { NomsBase.push_back(nom); }
    // The base version still runs before the step is recorded, so the fields behave as they do
    // without the recording.
    void DefinirEtapeConnexion(uint8_t etape) override
    {
        TChampsConnexion::DefinirEtapeConnexion(etape);
        Etapes.push_back(etape);
    }
    // Only the request is recorded. ServicePublie does not follow it, so a test that needs a
    // published service sets that field itself.
    void ActiverServiceWeb(bool force, bool actif) override { Activations.emplace_back(force, actif); }
    bool ServiceWebActif() const override { return ServicePublie; }
    bool Seul = false; // the unattended start
    bool SansOperateur() const override { return Seul; }
};

// Reads the translation file that lies in the application directory. The read's result is not
// tested here: SetUp refuses an empty text instead.
std::string LivreTraductions()
{
    std::string livre;
    LireFichier(RepertoireApplication() + "KELT70FR", livre);
    return livre;
}

// Fixture shared by the tests. The members are built in declaration order: the translation file is
// read before the temporary directory exists, and the clock comes before the guard that points to
// it, so the guard is destroyed first. champs and client are declared before module, which keeps
// references to them and must go before they do.
struct NetClient : ::testing::Test {
    std::string livre = LivreTraductions();
    RepertoireTemporaire repertoire{true};
    // A clock that stands still at day 45000, which makes a computed date exact: one hour ahead is
    // 45000 + 1/24.
    HorlogeManuelle horloge{45000.0};
    GardeHorloge gardeHorloge{&horloge};
    std::vector<DemandeMessage> messages;
    std::vector<std::string> journal;
    // The sinks that were in place before the test, kept so that TearDown can put them back. The
    // installed ones capture the fixture and must not outlive it.
    PuitsMessages puitsMessages;
    PuitsJournal puitsJournal;
    ChampsEnregistres champs;
    OperationsFactices client;
    std::unique_ptr<TFicheNetClient> module;

    // The order matters: translations first, because messages are built from them, then the sinks,
    // so that whatever the module's constructor says is already captured, and last the module with
    // its fake operations.
    void SetUp() override
    {
        ASSERT_FALSE(livre.empty()) << "KELT70FR beside the test program";
        ASSERT_TRUE(EcrireFichierSur(repertoire / "KELT70FR", livre));
        // Dropped once the copy is in place, so that texts loaded by an earlier test are not
        // carried into this one.
        LibererTraductions();
        // Each message is recorded and answered at once with the default result of its buttons, so
        // no test waits for an operator.
        puitsMessages = DefinirPuitsMessages([this](const DemandeMessage &d) {
            messages.push_back(d);
            return ResultatParDefaut(d.Boutons);
        });
        puitsJournal = DefinirPuitsJournal([this](const std::string &ligne) { journal.push_back(ligne); });
        module = std::make_unique<TFicheNetClient>(champs);
        // The constructor has already run on the real component. From here the module's calls go
        // to the recorder, while module->Client stays the real object, which some tests drive
        // directly.
        module->DefinirOperations(&client);
        ModeModification = false;
        // Called after the direct write to ModeModification because ModeConnexion has to agree
        // with it: 1 for modification, 2 for consultation.
        RecalculerModeConnexion();
        ProfesseurConnecte = 0;
        // Forgets the steps that construction may have set, so that each test starts from an empty
        // history.
        champs.Etapes.clear();
    }
    void TearDown() override
    {
        // Destroyed first: its destructor can still reach the connection fields, the fake client
        // and the recording sinks, which are all alive at this point.
        module.reset();
        DefinirPuitsMessages(puitsMessages);
        DefinirPuitsJournal(puitsJournal);
        LibererTraductions();
        // From here on the state is global to the process and would otherwise leak into the next
        // test: edit mode, site availability, the tables of the base and the file register.
        ModeModification = false;
        RecalculerModeConnexion();
        DefinirSiteDisponible(true);
        BaseChargee = false;
        LibererToutesTablesBase0();
        LibererRegistreFichiers();
    }
    // Logs in through the real answer handler, as a user who is no teacher (identifier 0). The
    // step 9 this causes is erased, so a test sees only the steps that follow the login.
    void Loguer(uint8_t statut = AutoriseModif)
    {
        module->ClientSurReponseLogin(7, 0, statut, LoginOk);
        champs.Etapes.clear();
    }
};

TEST_F(NetClient, LoginAnswers)
{
    const std::string incorrects = Traduire("EcnIdentificationIdentifiantsOuMotsDePasseIncorrects") + "\\crlf\\" +
                                   Traduire("EcnNetClientAccesBaseImpossible") + "\\crlf\\\\crlf\\" +
                                   Traduire("EcnIdentificationVeuillezRecommencer");
    // One login answer and everything it must cause.
    struct Cas {
        uint8_t resultat;
        uint8_t etape;        // the step set
        std::string message;  // the text shown ("" = none)
        bool refusVu;         // message 0x30002 sent
        bool deconnexion;     // the login given up (fatal)
    };
    // A wrong password and an unknown login share one text, so the operator is not told which of
    // the two was wrong. Only the two refusals of the connection itself go to step 0 and give up
    // the login. The others return to the login screen, where a new attempt is possible.
    const std::vector<Cas> cas = {
        {LoginOk, 9, "", false, false},
        {UtilisateurDejaLogue, 5, Traduire("EcnIdentificationLoginDejaLogue"), false, false},
        {LoginDejaConnecte, 5, "", false, false},
        {MotDePasseIncorrect, 5, incorrects, true, false},
        {LoginInconnu, 5, incorrects, true, false},
        {ConnexionInternetInterdite, 5, Traduire("EcnIdentificationConnexionInternetInterdite"), false, false},
        {ConnexionRefusee, 0, Traduire("EcnIdentificationConnexionHTTPRefusee"), false, true},
        {ConnexionPointNetRefusee, 0, Traduire("EcnIdentificationAdresseIPServeurHTTPNonAutorisee"), false, true},
        {ResultatLoginSansReponse, 5, "", false, false},
    };
    // The same module serves all the rows, and the accepted login comes first. The second row
    // therefore also proves that a refused answer clears a login that had succeeded.
    for (const Cas &c : cas) {
        SCOPED_TRACE(static_cast<int>(c.resultat));
        messages.clear();
        client.Messages.clear();
        client.Deconnexions.clear();
        champs.Etapes.clear();
        module->ClientSurReponseLogin(7, 0, c.resultat == LoginOk ? AutoriseModif : NonAutorise, c.resultat);
        // The whole history is compared: one step, set once.
        EXPECT_EQ(champs.Etapes, std::vector<uint8_t>{c.etape});
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            // Stops this test if the count is wrong, since the next lines read messages[0].
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_FALSE(c.message.empty());
            EXPECT_EQ(messages[0].Texte, c.message);
        }
        EXPECT_EQ(client.Messages.size(), c.refusVu ? 1u : 0u);
        if (c.refusVu) {
            EXPECT_EQ(client.Messages[0].first, CM_LOGIN_REFUSE_VU);
            EXPECT_EQ(client.Messages[0].second, "");
        }
        // The login is given up with connection number 0, although the answer arrived for
        // connection 7.
        EXPECT_EQ(client.Deconnexions, c.deconnexion ? std::vector<int32_t>{0} : std::vector<int32_t>{});
        EXPECT_EQ(module->LoginReussi(), c.resultat == LoginOk);
    }
    // The login screen's keys are in the translation file.
    EXPECT_FALSE(Traduire("EcnNetClientAccesBaseImpossible").empty());

    // Unattended, a login without answer leaves the link (step 0: the
    // reconnection delay runs) instead of waiting on the login screen.
    champs.Seul = true;
    // The answer is the one of the table's last row. Only the absence of an operator differs, and
    // it turns step 5 into step 0 with the login given up.
    champs.Etapes.clear();
    client.Deconnexions.clear();
    module->ClientSurReponseLogin(7, 0, NonAutorise, ResultatLoginSansReponse);
    EXPECT_EQ(champs.Etapes, std::vector<uint8_t>{0});
    EXPECT_EQ(client.Deconnexions, std::vector<int32_t>{0});
    champs.Seul = false;
}

// A stream from the main server is refused beyond a few times the largest
// real base (a client setting), not at 2 GiB.
TEST_F(NetClient, TheLargestBaseTakenIsASetting)
{
    // The shift by 20 turns MiB into bytes: 256 << 20 is 268,435,456. The same ceiling applies to
    // the announced size of the stream and to its size once inflated.
    EXPECT_EQ(module->Client.PlafondStreamDecompresse, TailleMaximaleBaseDefautMo << 20);
    EXPECT_EQ(module->Client.PlafondTailleStream, TailleMaximaleBaseDefautMo << 20);
    InitialiserRegistre(RemplirVersionProgramme);
    ASSERT_TRUE(EcrireValeurClient("Taille Maximale Base", "64"));
    // The setting is read while the module is constructed, so a changed value needs a new module.
    // The new one is built before the assignment destroys the old one, so both exist for a moment.
    // The fake operations must then be given again.
    module = std::make_unique<TFicheNetClient>(champs);
    module->DefinirOperations(&client);
    EXPECT_EQ(module->Client.PlafondStreamDecompresse, int64_t{64} << 20);
    // A value that is not a number gives the default of 256 MiB, not zero and not the 64 MiB read
    // before.
    ASSERT_TRUE(EcrireValeurClient("Taille Maximale Base", "pas un nombre"));
    module = std::make_unique<TFicheNetClient>(champs);
    module->DefinirOperations(&client);
    EXPECT_EQ(module->Client.PlafondStreamDecompresse, TailleMaximaleBaseDefautMo << 20);
    LibererRegistre();
}

TEST_F(NetClient, GrantedStatusGivesTheConnectionMode)
{
    struct Cas {
        uint8_t statut;
        bool modification;
        uint8_t mode;
    };
    // The two modification statuses give mode 1, including the restricted one. Consultation and
    // the guest request give mode 2.
    for (const Cas &c : {Cas{AutoriseModif, true, 1}, Cas{AutoriseModifRestreinte, true, 1},
                         Cas{AutoriseConsult, false, 2}, Cas{DemandeInvite, false, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.statut));
        module->ClientSurReponseLogin(7, 42, c.statut, LoginOk);
        EXPECT_EQ(ModeModification, c.modification);
        EXPECT_EQ(ModeConnexion, c.mode);
        // The second argument of the answer becomes the connected teacher, even when the status
        // only allows consultation.
        EXPECT_EQ(ProfesseurConnecte, 42u);
        EXPECT_FALSE(UtilisateurSPR);
    }
    // The user code is asked of the client component when the answer comes, so it has to be set
    // before the handler is called.
    client.Code = "SPR";
    module->ClientSurReponseLogin(7, 0, AutoriseModif, LoginOk);
    EXPECT_TRUE(UtilisateurSPR);
    // Identifier 0 replaces the 42 of the previous logins: a new login does not inherit the former
    // teacher.
    EXPECT_EQ(ProfesseurConnecte, 0u);
}

TEST_F(NetClient, DisconnectionsAnnouncedByTheServer)
{
    // One cause of disconnection, with the message expected and the time in milliseconds it stays
    // on screen.
    struct Cas {
        uint8_t cause;
        std::string texte;
        std::string titre;
        int delai; // 0: no message
    };
    const std::string blacklistage =
        Traduire("EcnNetClientBlacklistage") + "\\crlf\\" + Traduire("EcnNetClientBlacklistageReconnexionUlterieure");
    std::string format = Traduire("EcnNetClientAdresseIpNonAutoriseeFormat");
    // The check also protects the next line: replacing at a position that was not found would
    // throw.
    ASSERT_NE(format.find("%s"), std::string::npos);
    // Two is the length of "%s". The test fills the format by hand so as to compare with the
    // finished text.
    format.replace(format.find("%s"), 2, Traduire("EcnNetClientAdresseIpNonAutoriseeLeServeurHttp"));
    const std::vector<Cas> cas = {
        {MDA_Aucun, "", "", 0},
        {MDA_Silencieux, "", "", 0},
        {MDA_VersionsIncompatibles, "", "", 0},
        {MDA_DeconnexionParAdministrateur, Traduire("EcnNetClientConnectionInterrompue"), "", 5000},
        {MDA_ArretFonctionServeur, Traduire("EcnNetClientConnectionInterrompue"), "", 5000},
        {MDA_AdresseIpInterdite, Traduire("EcnNetClientAdresseIpNonAutorisee"),
         Traduire("EcnNetClientAdresseIpNonAutoriseeTitre"), 5000},
        {MDA_AdresseIpInterditeACeTypeDeClient, format, "", 5000},
        {MDA_AdresseIpBlacklistee, blacklistage, Traduire("EcnNetClientBlacklistageTitre"), 10000},
    };
    QWidget principale, autre;
    // Makes principale the main window, the one that the closing of open windows spares when no
    // other is named.
    DefinirFichePrincipaleApplication(&principale);
    for (const Cas &c : cas) {
        SCOPED_TRACE(static_cast<int>(c.cause));
        messages.clear();
        // Both are shown again for each cause, because the previous round closed the second
        // window.
        principale.show();
        autre.show();
        module->ReconnexionPasAvant = 0;
        // The parameter is a length of time in days: 1/24 is one hour. Only the blacklisting cause
        // adds it to the current time, here 45000, to give the earliest time of reconnection.
        module->ClientDeconnexionApplicatif(c.cause, 1.0 / 24);
        if (c.delai == 0) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_FALSE(messages[0].Texte.empty());
            EXPECT_EQ(messages[0].Texte, c.texte);
            EXPECT_EQ(messages[0].Titre, c.titre);
            EXPECT_EQ(messages[0].DelaiMs, c.delai);
        }
        // Every other window is closed; the main window stays.
        EXPECT_TRUE(principale.isVisible());
        // Also expected for the causes that show no message: silence concerns the message, not the
        // closing.
        EXPECT_FALSE(autre.isVisible());
        if (c.cause == MDA_AdresseIpBlacklistee)
            EXPECT_DOUBLE_EQ(module->ReconnexionPasAvant, 45000.0 + 1.0 / 24); // one hour ahead
        else
            EXPECT_EQ(module->ReconnexionPasAvant, 0.0);
    }
    // The main window is a local variable of this test, so the global pointer to it must be
    // cleared before it is destroyed.
    DefinirFichePrincipaleApplication(nullptr);
}

TEST_F(NetClient, AnAnnouncedDisconnectionEndsAModalRequestAndItsWaitWindow)
{
    // The fake link is declared before its guard, so the guard is undone first, while the link
    // still exists.
    aide_tables::LiaisonFactice liaison;
    aide_tables::GardeLiaison garde(&liaison);
    TFenetreAttenteReponse *montree = nullptr;
    // Plays the main server while the request is waiting. It sends no answer: it notes the wait
    // window on screen, then announces a disconnection, and that announcement alone must end the
    // wait.
    liaison.Serveur = [&](CodeCommande) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *fenetre = dynamic_cast<TFenetreAttenteReponse *>(w); fenetre != nullptr && fenetre->isVisible())
                montree = fenetre;
        module->ClientDeconnexionApplicatif(MDA_Silencieux, 0);
    };
    // A request ended in this way returns 0. If the disconnection did not end it, this call would
    // keep waiting.
    EXPECT_EQ(EnvoyerRequeteEtAttendre(1, 0, {}, true), 0);
    // The window may be destroyed by now, so the pointer is only compared with null, never
    // followed.
    EXPECT_NE(montree, nullptr) << "the module makes modal requests show the wait window";
    // Looks through every top-level window, hidden ones included: the wait window must be gone,
    // not just out of sight.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<TFenetreAttenteReponse *>(w), nullptr);
}

TEST_F(NetClient, TheLossOfTheLinkClosesTheBaseAndForgetsTheLogin)
{
    Loguer();
    // Set by hand, as no base is read here: the test needs only the flag that the loss of the link
    // has to clear.
    BaseChargee = true;
    // Fills the lists' criteria beforehand, so that finding them empty later proves that they were
    // cleared.
    ConstruireCriteresSelection();
    module->ClientSurDesactivationTcp();
    EXPECT_EQ(champs.Etapes, std::vector<uint8_t>{0});
    EXPECT_FALSE(BaseChargee);
    EXPECT_TRUE(CriteresSelectionListes[0].MotifsAbsenceCriteres.Elements.empty())
        << "the lists' criteria go with the base";
    EXPECT_FALSE(module->LoginReussi());
    // Logs in a second time to test the other way of losing the server, its disconnection, which
    // must end in the same state.
    Loguer();
    EXPECT_EQ(CodeUtilisateurConnecte, "INV");
    module->ClientSurDeconnexionServeur();
    EXPECT_EQ(champs.Etapes, std::vector<uint8_t>{0});
    EXPECT_FALSE(module->LoginReussi());
    EXPECT_EQ(CodeUtilisateurConnecte, "") << "no user is connected any more";
}

// A link that could not be made is journalled with the system's cause,
// for the operator to act; a link that was made and is lost, as ended.
TEST_F(NetClient, ALinkThatCannotBeMadeSaysWhy)
{
    // Holds a port of this machine on which no program listens, so that the connection is refused.
    const aide_reseau::PortSansEcoute ferme;
    ASSERT_NE(ferme.Port(), 0);
    champs.AdresseServeur = "127.0.0.1";
    champs.PortServeur = ferme.Texte();
    // This test drives the real component. True only means that the attempt has begun: the refusal
    // arrives later, which is why the next line waits.
    ASSERT_TRUE(module->Client.ConnecterServeur(champs.AdresseServeur, champs.PortServeur, TypeVersion{}));
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return !module->Client.CommunicationTcp().Actif(); }));
    // The accented letters are single bytes. The literals are cut after \xE9 because a hexadecimal
    // escape takes in every hexadecimal digit that follows: \xE9 directly followed by "e" or "c"
    // would be read as one longer escape.
    const std::string refusee = "Connexion au serveur principal 127.0.0.1 port " + ferme.Texte() +
                                " impossible : connexion refus\xE9" "e (aucun programme n'\xE9" "coute sur ce port \xE0 "
                                "cette adresse)";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), refusee), 1) << (journal.empty() ? "" : journal.back());
    // A link that was never made must not also be reported as ended: one failure gives one kind of
    // line.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Liaison avec le serveur principal termin\xE9" "e"), 0);
    EXPECT_EQ(champs.Etapes, std::vector<uint8_t>{0});
    // The short message of the link's error names the cause too.
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return !messages.empty(); }));
    EXPECT_NE(messages[0].Texte.find("connexion impossible : connexion refus\xE9" "e"), std::string::npos)
        << messages[0].Texte;

    // A link made, then lost.
    aide_reseau::PairTcp serveur;
    champs.PortServeur = serveur.Port();
    ASSERT_TRUE(module->Client.ConnecterServeur(champs.AdresseServeur, champs.PortServeur, TypeVersion{}));
    // Both ends are awaited before the server closes. If it closed earlier, the client could take
    // the loss for a connection that failed, which is the other case.
    ASSERT_TRUE(serveur.AttendreConnexion());
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return module->Client.CommunicationTcp().Socket().Connecte(); }));
    // Removes the lines of the refused attempt, so that the counts below concern the second link
    // only.
    journal.clear();
    serveur.Fermer();
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return !module->Client.CommunicationTcp().Actif(); }));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Liaison avec le serveur principal termin\xE9" "e"), 1);
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string &l) { return l.find("impossible") != std::string::npos; }),
              0);
}

// The login empties the users' table; the main server sends the users after
// its answer: whether the connected user may change the password is known
// once they have come (and forgotten with the link).
TEST_F(NetClient, ThePasswordChangeFlagFollowsTheUsersThatComeAfterTheLogin)
{
    CreerTableUtilisateurs();
    // The user table is still empty at this point, as it is when a real login is answered before
    // the users arrive.
    Loguer();
    EXPECT_FALSE(UtilisateurPeutChangerMotDePasse) << "no user yet";
    struct Cas {
        uint8_t PeutChanger, ConsultationSeule;
        bool Attendu;
    };
    // The right needs both conditions. The third row has the permission (1) but is limited to
    // consultation (1), so the result is false.
    for (const Cas &c : {Cas{1, 0, true}, Cas{0, 0, false}, Cas{1, 1, false}}) {
        // The table is made anew in each round, so it holds a single row for the code INV and the
        // lookup cannot find an earlier one.
        CreerTableUtilisateurs();
        EnregistrementUtilisateur u{};
        // The field is a string with its length in the first byte, so it holds one character fewer
        // than its size.
        EcrireChaineCourte(u.Code, sizeof u.Code - 1, "INV");
        u.PeutChangerMotDePasse = c.PeutChanger;
        u.ConsultationSeule = c.ConsultationSeule;
        TableUtilisateurs.Courant() = u;
        ASSERT_TRUE(TableUtilisateurs.Inserer());
        module->ActualiserUtilisateurConnecte(); // what the end of the users' sending calls
        EXPECT_EQ(UtilisateurPeutChangerMotDePasse, c.Attendu) << int(c.PeutChanger) << int(c.ConsultationSeule);
    }
    module->ClientSurDesactivationTcp();
    EXPECT_FALSE(UtilisateurPeutChangerMotDePasse);
    LibererTableUtilisateurs();
}

TEST_F(NetClient, ALongProcessingNoticeEndsAMergesTranslation)
{
    // The length is given explicitly: built from the literal alone, the view would stop at the
    // zero byte and be empty, which is a different notice. Calling the component's event also
    // checks that the module has attached its handler to it.
    module->Client.SurModificationTraitementLong(std::string_view("\0", 1));
    EXPECT_FALSE(ModeFusion()) << "no merge: nothing to end";
    // The presence of the translation table is what puts the program in merge mode.
    CreerTableCorrespondanceIdentifiants();
    module->Client.SurModificationTraitementLong(std::string_view("\0", 1));
    module->Client.SurModificationTraitementLong({});
    EXPECT_TRUE(ModeFusion()) << "a first byte of 0 and an empty notice leave it";
    module->Client.SurModificationTraitementLong("\x01");
    EXPECT_FALSE(ModeFusion());
}

TEST_F(NetClient, HostRecordsOfDiscoveryDoNotOpenTheLogin)
{
    EnregistrementServeurPresent serveur;
    serveur.NomHost = "serveur-vie-scolaire";
    // The handler tells the two cases apart by the endpoint that received the record. The same
    // record from the discovery endpoint leaves everything as it was, and over TCP it opens the
    // login.
    module->ClientSurReceptionHostServeur(module->Client.Udp(), serveur);
    EXPECT_TRUE(champs.Etapes.empty());
    EXPECT_TRUE(champs.NomsBase.empty());
    module->ClientSurReceptionHostServeur(module->Client.CommunicationTcp(), serveur);
    EXPECT_EQ(champs.Etapes, std::vector<uint8_t>{5});
    EXPECT_EQ(module->HostServeur, "serveur-vie-scolaire");
    EXPECT_EQ(champs.NomsBase, std::vector<std::string>{"serveur-vie-scolaire"}) << "shown in the main window";
    module->ClientConnexionServeur();
    // Only the last step is read, because the 5 of the host record is still in the history.
    EXPECT_EQ(champs.Etapes.back(), 4);
    // A server whose last version number differs (99) is accepted, but one whose third number is 3
    // instead of 2 is refused.
    EXPECT_TRUE(module->ClientVerifierVersionServeur(TypeVersion{"", 7, 0, 2, 99}));
    EXPECT_FALSE(module->ClientVerifierVersionServeur(TypeVersion{"", 7, 0, 3, 12}));
}

TEST_F(NetClient, ExclusiveUseOfAnotherClient)
{
    Loguer(AutoriseModif);
    ASSERT_TRUE(ModeModification);
    // This client's own announcement, and a client-kind one, change nothing.
    module->ClientSurChangementModeExclusif(true, GP_Serveur, 7, false, 0, client.Connexion, "moi");
    // Requester 12 is another client, but the kind is not the server's: exclusive use is followed
    // only when it concerns the main server.
    module->ClientSurChangementModeExclusif(true, GP_Client, 7, false, 0, 12, "autre");
    EXPECT_TRUE(ModeModification);
    EXPECT_EQ(SiteDisponible, 1);

    // The current edit mode is saved, then suspended: the program falls back to consultation and
    // the site is marked unavailable until the end is announced.
    module->ClientSurChangementModeExclusif(true, GP_Serveur, 7, false, AE_CopieDeBase, 12, "poste 12");
    EXPECT_FALSE(ModeModification);
    EXPECT_EQ(ModeConnexion, ModeConnexionConsultation);
    EXPECT_EQ(SiteDisponible, 0);
    EXPECT_EQ(module->aInfosDemandeur, "poste 12");

    // The end, not validated: modification back, no new base.
    module->ClientSurChangementModeExclusif(false, GP_Serveur, 7, false, AE_CopieDeBase, 12, "poste 12");
    EXPECT_TRUE(ModeModification);
    EXPECT_EQ(ModeConnexion, ModeConnexionModification);
    EXPECT_EQ(SiteDisponible, 1);
    EXPECT_TRUE(client.Streams.empty());
    // Nothing was validated, so the base held here is still current: no reload, hence no web
    // service to bring back afterwards.
    EXPECT_FALSE(module->ReactiverServiceWeb);

    // Validated: the base is asked again, and the web service is to come back as it was.
    champs.ServicePublie = true;
    // A start has to precede the end again, since the end restores what the start saved.
    module->ClientSurChangementModeExclusif(true, GP_Serveur, 7, false, AE_CopieDeBase, 12, "");
    module->ClientSurChangementModeExclusif(false, GP_Serveur, 7, true, AE_CopieDeBase, 12, "");
    EXPECT_EQ(client.Streams, std::vector<uint8_t>{StreamBase});
    EXPECT_TRUE(module->ReactiverServiceWeb);
    EXPECT_TRUE(module->ServiceWebActifAvantRechargement);
    // The edit mode comes back at once, without waiting for the base that has just been asked for.
    EXPECT_TRUE(ModeModification);

    // While this client holds exclusive use, another announcement is ignored.
    client.Exclusif = true;
    module->ClientSurChangementModeExclusif(true, GP_Serveur, 7, false, 0, 12, "");
    EXPECT_TRUE(ModeModification);
}

TEST_F(NetClient, PushedRequestsNeedASuccessfulLoginOnASealedLink)
{
    // Each counter takes 4 bytes, so the 536 bytes hold 134 of them. The values 1000 to 1133 all
    // differ, which would reveal a counter written in the wrong place.
    EcrivainOctets e;
    for (uint32_t i = 0; i < NombreCompteursIdentifiants; ++i)
        e.U32(1000 + i);
    const std::string compteurs = e.Prendre();
    ASSERT_EQ(compteurs.size(), TailleBlocCompteurs);
    // Goes through the handler of the client component, where login and seal are checked.
    // ExecuterRequeteServeur comes after that check.
    auto pousser = [&](std::string_view octets) {
        module->ClientExecuterRequete(CM_MODIFIER_COMPTEURS_ARTICLES, 0,
                                      reinterpret_cast<const uint8_t *>(octets.data()),
                                      static_cast<uint32_t>(octets.size()));
    };
    // Starts from zero, so that a counter that is still 0 proves that the request was dropped.
    ViderIdentifiantsBase(IdentifiantsBase[BaseCourante]);

    pousser(compteurs); // not logged in
    EXPECT_EQ(IdentifiantsBase[BaseCourante][0], 0u);
    Loguer();
    client.Scellee = false;
    pousser(compteurs); // logged in, the link not sealed
    EXPECT_EQ(IdentifiantsBase[BaseCourante][0], 0u);
    client.Scellee = true;
    // One byte too few, then one too many (535 and 537): the block is taken whole or not at all,
    // without a partial copy.
    pousser(compteurs.substr(0, 535));
    pousser(compteurs + "x");
    EXPECT_EQ(IdentifiantsBase[BaseCourante][0], 0u);
    pousser(compteurs);
    for (uint32_t i = 0; i < NombreCompteursIdentifiants; ++i)
        EXPECT_EQ(IdentifiantsBase[BaseCourante][i], 1000 + i) << i;

    // The link lost: requests are dropped again.
    module->ClientSurDesactivationTcp();
    // Cleared again after the successful block. Otherwise the old value 1005 at index 5 could not
    // be told from one written by the dropped request.
    ViderIdentifiantsBase(IdentifiantsBase[BaseCourante]);
    pousser(compteurs);
    EXPECT_EQ(IdentifiantsBase[BaseCourante][5], 0u);
}

TEST_F(NetClient, PushedRequestsByModule)
{
    // The dispatcher is called directly, so no login is needed in this test. It returns 1 for a
    // request it knows and 0 for one it does not handle.
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_MODIFIER_ELEVE_COURRIER, 0, 0, nullptr), 1);
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_SUPPRIMER_FICHIER_COURRIER, 0, 0, nullptr), 1);
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_CREER_MODELE_COURRIER, 0, 0, nullptr), 0);
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_SUPPRIMER_FICHIER, 0, 0, nullptr), 0);
    EXPECT_EQ(module->ExecuterRequeteServeur(CodeDeCommande(0x42, 0x0100), 0, 0, nullptr), 1);
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_LIRE_COURRIER_ELEVE, 0, 0, nullptr), 1);
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_ECRIRE_COURRIER_ELEVE, 0, 0, nullptr), 1);
    // A logo block cut short is known and changes nothing.
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_MODIFIER_INFOSLOGO, 0, 0, nullptr), 1);
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_MODIFIER_DUREE_RETARD_DEFAUT, 0, 0, nullptr), 0);

    // The parameter modules reach their dispatchers.
    const uint8_t apresMidi[4] = {7, 0, 0, 0};
    // The value travels as four bytes, lowest first: 7, 0, 0, 0 reads as 7.
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_MODIFIER_PLACEDEMIJOURNEE, 0, 4, apresMidi), 1);
    EXPECT_EQ(ParametresCourants().Grille.PlaceDemiJournee, 7u);
    // Puts back the parameters of the base, which are global and would keep the 7.
    ReinitialiserParametresBase();
    const uint8_t compression = 0;
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_MODIFIER_OPTION_COMPRESSION_FICHIER_DE_NOTES, 0, 1, &compression), 1);
    EXPECT_EQ(OptionsBase.CompressionFichierDeNotes, 0);
    // Restores the option that the request has just switched off, for the tests that follow.
    OptionsBase.CompressionFichierDeNotes = 1;

    // A changed category picture reloads the pictures; the module's other codes are not handled.
    int rechargements = 0;
    {
        // A recording fake of the main window's reload.
        GardeCrochets garde(CrochetsInternetCategorie);
        CrochetsInternetCategorie.RechargerImages = [&] { ++rechargements; };
        EXPECT_EQ(module->ExecuterRequeteServeur(CM_IMAGE_INTERNETCATEGORIE_MODIFIEE, 0, 0, nullptr), 1);
        EXPECT_EQ(module->ExecuterRequeteServeur(CM_LIRE_IMAGE_INTERNETCATEGORIE, 0, 0, nullptr), 0);
    }
    // One reload for two requests: the code that is not handled must not call the hook either.
    EXPECT_EQ(rechargements, 1);

    // The publication module: the announcement of a changed reference site
    // asks the main server for the integrity list of its copy (a status 0
    // ends the update there); the module's other codes are not handled.
    {
        aide_tables::LiaisonFactice liaison;
        // Every request is answered with a single zero byte, the status that stops the update
        // before it asks for files.
        liaison.Serveur = [](CodeCommande) { aide_tables::Repondre(std::string(1, '\0')); };
        aide_tables::GardeLiaison garde(&liaison);
        EXPECT_EQ(module->ExecuterRequeteServeur(CM_INFORMER_MODIFICATION_PUBLICATION_AUTRE_SITE, 0, 0, nullptr), 1);
        ASSERT_EQ(liaison.Envoyees.size(), 1u);
        EXPECT_EQ(liaison.Envoyees[0].Code, CM_DEMANDER_FICHIERS_DOSSIERS_PUBLICATION_AUTRE_SITE);
        EXPECT_EQ(module->ExecuterRequeteServeur(CM_DEMANDER_FICHIERS_DOSSIERS_PUBLICATION_AUTRE_SITE, 0, 0, nullptr), 0);
        // Still the one request sent before: the code that is not handled sends nothing.
        EXPECT_EQ(liaison.Envoyees.size(), 1u);
    }

    // The merge module: the start order waits, behind the wait window, for
    // the end order; a data order too short for its teacher and the
    // module's other codes are refused.
    QTimer::singleShot(0, [&] {
        // The timer fires only when events are processed, that is, inside the wait opened by the
        // start order below. Scheduled any later, the end order would never come, since that call
        // does not return before it.
        EXPECT_EQ(module->ExecuterRequeteServeur(CM_FIN_TRAITEMENT_IMPORT_BASE_PROF, 0, 0, nullptr), 1);
    });
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_DEBUT_TRAITEMENT_IMPORT_BASE_PROF, 0, 0, nullptr), 1);
    // Two bytes are fewer than the order needs to name its teacher, so it is refused before any
    // import.
    const uint8_t court[2] = {0, 0};
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_IMPORTER_FICHIER_APPRECIATION, 0, sizeof court, court), 0);
    EXPECT_EQ(module->ExecuterRequeteServeur(CM_IMPORTER_FICHIER_PROFESSEUR, 0, 0, nullptr), 0);
}

// A whole base stream, as the main server sends it, of empty tables or of
// the rows `remplir` makes locally.
std::string FluxBaseDeTest(const std::string &nom, const std::function<void()> &remplir = nullptr)
{
    // The base is built in the program's own global tables, written to a stream, then released. A
    // test that reads the stream back thus finds only what the stream brought.
    ReinitialiserParametresBase();
    ReinitialiserTablesBase0();
    DeclarerFichiersToutesTables();
    if (remplir) {
        // With no link for modifications, the rows are created in the local tables and no request
        // is sent. The link is put back afterwards. An ASSERT that fails inside remplir leaves
        // only that function, so the link is restored then too.
        TLiaisonRequetes *liaison = ClientModifications;
        ClientModifications = nullptr;
        remplir();
        ClientModifications = liaison;
    }
    TFluxMemoire flux;
    // The name of the base comes before its content, in the order in which the module reads them.
    EcrireNomBaseFlux(flux, nom);
    EXPECT_TRUE(EcrireFluxBase(flux));
    LibererToutesTablesBase0();
    LibererRegistreFichiers();
    return flux.Octets();
}

// A base comes in hundreds of blocks: the bar moves by whole percents, and
// reaches the end with the last block; the next stream starts it again.
TEST_F(NetClient, TheProgressBarOfAStreamMovesByWholePercents)
{
    QWidget principale;
    DefinirFichePrincipaleApplication(&principale);
    // One percent is 10,000 bytes, more than a block of 4,096, so no percent is skipped. The loop
    // makes 244 calls, up to position 999,424, and the call after it gives the full size.
    constexpr int32_t Taille = 1'000'000, Bloc = 4096;
    for (int tour = 0; tour < 2; ++tour) {
        module->ClientSurProgressionStream(StreamBase, 0, Taille);
        ASSERT_NE(FicheProgression, nullptr);
        std::vector<int> valeurs;
        // Connected after the call for position 0, which is therefore not counted. The next
        // position, 4,096, is still 0 % and gives the first of the 101 values. The bar holds
        // positions in bytes, not percents.
        QObject::connect(FicheProgression->BarreDeProgression, &QProgressBar::valueChanged,
                         [&](int v) { valeurs.push_back(v); });
        for (int32_t position = Bloc; position < Taille; position += Bloc)
            module->ClientSurProgressionStream(StreamBase, position, Taille);
        module->ClientSurProgressionStream(StreamBase, Taille, Taille);
        EXPECT_EQ(valeurs.size(), 101u) << "0 % to 100 %, once each";
        ASSERT_FALSE(valeurs.empty());
        EXPECT_EQ(valeurs.back(), Taille);
        EXPECT_LE(valeurs.front(), Taille / 100);
        // Closes the window before valeurs, which the connected function refers to, goes out of
        // scope. The next round must then open a new one.
        FermerProgression();
    }
    DefinirFichePrincipaleApplication(nullptr);
}

TEST_F(NetClient, ABaseReadAsksForTheUserInformationThenTheBaseIsReady)
{
    // Holds the list of open bases in which the base read is recorded, so it has to exist before
    // the stream arrives.
    TFicheGlobale globale;
    Loguer();
    TFluxMemoire base(FluxBaseDeTest("Coll\xE8ge des Tilleuls"));
    // Lowered first, to show that it is the reading of the base that raises it.
    StreamBaseRecu = false;
    EXPECT_TRUE(module->ClientSurLireStream(base, StreamBase));
    EXPECT_TRUE(BaseChargee);
    EXPECT_TRUE(StreamBaseRecu);
    EXPECT_EQ(NombreFichiersRegistre(), NombreFichiersBase);
    // The user information is asked for once the base is read, not together with it.
    EXPECT_EQ(client.Streams, std::vector<uint8_t>{StreamInfosUtilisateur});
    ASSERT_EQ(client.Messages.size(), 1u);
    EXPECT_EQ(client.Messages[0].first, CM_NOM_UTILISATEUR_CONNECTE);
    // 33 bytes are the length byte and the 32 characters of the field, sent in full however short
    // the name is.
    EXPECT_EQ(client.Messages[0].second.size(), 33u) << "a user who is no teacher: a string[32]";
    // Reading the base alone sets no step: 11 waits for the user information.
    EXPECT_TRUE(champs.Etapes.empty());

    TFluxMemoire infos(std::string(4, '\0'));
    EXPECT_TRUE(module->ClientSurLireStream(infos, StreamInfosUtilisateur));
    EXPECT_EQ(champs.Etapes, std::vector<uint8_t>{11});
    EXPECT_EQ(champs.Activations, (std::vector<std::pair<bool, bool>>{{false, false}})) << "the setting decides";
    ASSERT_TRUE(globale.FichiersKEL.EstCharge(BaseCourante));
    EXPECT_EQ(globale.FichiersKEL.Fichier(BaseCourante)->NomFichier(), "Coll\xE8ge des Tilleuls");

    // The loss of the link closes it.
    module->ClientSurDesactivationTcp();
    EXPECT_FALSE(BaseChargee);
    EXPECT_EQ(globale.FichiersKEL.NombreFichiers(), 0u);
}

// A user who is no teacher finds the selection records made from the base
// read, whatever the previous user left in them.
TEST_F(NetClient, ABaseReadForAUserWhoIsNoTeacherMakesTheSelectionsAnew)
{
    uint32_t troisiemeA = 0;
    const std::string flux = FluxBaseDeTest("Coll\xE8ge des Tilleuls", [&] {
        // The default class is prepared before a class is created, as in the other bases built
        // here.
        CreerParDefautClasse();
        ASSERT_TRUE(CreerClasse("3A"));
        troisiemeA = TableClasse::Numero();
    });
    // Both selections are given a class number that the base does not contain (the number of 3A
    // plus 40), as if left by a previous user. Had they been left empty, a selection that merely
    // adds to the old one would pass unnoticed.
    for (EnsembleEntiers *classes : {&SelectionParDefaut.Classes, &CriteresSelection.Classes}) {
        ReinitialiserEnsemble(*classes);
        AjouterAEnsemble(troisiemeA + 40, *classes);
    }
    CriteresSelection.Choix1 = 0;
    Loguer();
    TFluxMemoire base(flux);
    ASSERT_TRUE(module->ClientSurLireStream(base, StreamBase));
    ASSERT_TRUE(BaseChargee);
    ASSERT_EQ(ProfesseurCourant, 0u);
    for (const EnsembleEntiers *classes : {&SelectionParDefaut.Classes, &CriteresSelection.Classes}) {
        // Exactly one class: 3A has been put in and the leftover number is gone. Elements are
        // counted from 1.
        ASSERT_EQ(classes->Nombre, 1);
        EXPECT_EQ(classes->Element(1), troisiemeA);
    }
    EXPECT_EQ(CriteresSelection.Choix1, 3);
    module->ClientSurDesactivationTcp();
}

TEST_F(NetClient, ABaseReadForATeacherNamesTheTeacherAndPreparesWhatTheTeacherSees)
{
    // Teacher 2 leads 3A, nobody 3C. What the teacher sees is told by the
    // classes' visible flags: every class read is visible until it is
    // prepared for a teacher.
    uint32_t troisiemeA = 0, troisiemeC = 0;
    const std::string flux = FluxBaseDeTest("Coll\xE8ge des Tilleuls", [&] {
        CreerParDefautProfesseur();
        ASSERT_TRUE(CreerProfesseur("Moreau", "Karim"));
        CreerParDefautClasse();
        ASSERT_TRUE(CreerClasse("3A"));
        troisiemeA = TableClasse::Numero();
        // Changes the working copy of the current row. The next line stores it in the table, and
        // without that 3A would have no leading teacher.
        TableClasse::Courant().ProfesseurPrincipal = 2;
        ASSERT_TRUE(ModifierEnregistrement(TableClasse::Table()).Reussi);
        ASSERT_TRUE(CreerClasse("3C"));
        troisiemeC = TableClasse::Numero();
    });
    // Moves the class table to the row asked for, so the current class is another one after the
    // call. A class that does not exist counts as not visible.
    auto visible = [](uint32_t classe) {
        return TableClasse::AllerA(classe) && TableClasse::Courant().Visible != 0;
    };
    // Only SPR has a row in the user table. MKA is known just by the login, as teacher 2.
    CreerTableUtilisateurs();
    EnregistrementUtilisateur spr{};
    EcrireChaineCourte(spr.Code, 3, "SPR");
    TableUtilisateurs.Courant() = spr;
    ASSERT_TRUE(TableUtilisateurs.Inserer());
    struct Cas {
        const char *Code;
        bool Marque; // an administrator sees everything: nothing to prepare
    };
    // Both log in as the same teacher. Only the user code differs, so any difference in visibility
    // comes from the administrator's status.
    for (const Cas &c : {Cas{"MKA", true}, Cas{"SPR", false}}) {
        SCOPED_TRACE(c.Code);
        client.Code = c.Code;
        client.Messages.clear();
        module->ClientSurReponseLogin(7, 2, AutoriseModif, LoginOk);
        // A new copy for each round, since reading moves the stream to its end.
        TFluxMemoire base(flux);
        ASSERT_TRUE(module->ClientSurLireStream(base, StreamBase));
        ASSERT_TRUE(BaseChargee);
        EXPECT_EQ(ProfesseurCourant, 2u);
        EXPECT_TRUE(ProfesseurCourantPrincipal);
        ASSERT_EQ(client.Messages.size(), 1u);
        EXPECT_EQ(client.Messages[0].first, CM_NOM_UTILISATEUR_CONNECTE);
        // The length byte is 12 (0x0C) for "Moreau Karim", and 88 zero bytes fill the field up to
        // 100. A teacher's name thus takes 101 bytes where another user's takes 33.
        EXPECT_EQ(client.Messages[0].second, std::string("\x0CMoreau Karim") + std::string(100 - 12, '\0'));
        EXPECT_TRUE(visible(troisiemeA)) << "the class the teacher leads";
        // 3C has no leading teacher: hidden from MKA, it stays visible to the administrator.
        EXPECT_EQ(visible(troisiemeC), !c.Marque);

        // An order on the classes prepares it again: the new class is not the teacher's.
        EcrivainOctets classe(184);
        classe.U32A(0, 9);
        classe.ChaineCourteA(4, "3B", 30);
        // Sends the new class as the server would, as a record of 184 bytes with identifier 9 at
        // its start and the name after it. The position 2 * 184 = 368 is that of the third record,
        // behind 3A and 3C.
        aide_tables::EnvoyerOrdre(aide_tables::Ordre(0, TableClasse::NumeroRegistre(), 2 * 184, classe.Octets()));
        ASSERT_TRUE(TableClasse::ChercherParIdentifiant(9));
        EXPECT_EQ(visible(TableClasse::Numero()), !c.Marque);
        EXPECT_TRUE(visible(troisiemeA));
    }
    LibererTableUtilisateurs();
    // TearDown does not reset the current teacher, so it is done here.
    ProfesseurCourant = 0;
    ProfesseurCourantPrincipal = false;
}

TEST_F(NetClient, AnIncompatibleBaseReturnsToTheLoginScreen)
{
    Loguer();
    TFluxMemoire flux;
    // The name is readable. Only the block after it is wrong, so the refusal comes from the header
    // of the base and not from a damaged stream.
    EcrireNomBaseFlux(flux, "Ancienne");
    const std::string entete(10, '\x06'); // too short to be a 7.0.2 header
    TFluxMemoire bloc(entete);
    ASSERT_TRUE(CopierFluxAvecTaille(bloc, flux));
    // Writing left the position at the end. Without going back to the start, the handler would
    // find nothing to read.
    flux.Positionner(0);
    // True although the base is refused: the handler has dealt with the stream itself, by the
    // message and the return to the login.
    EXPECT_TRUE(module->ClientSurLireStream(flux, StreamBase));
    EXPECT_FALSE(BaseChargee);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Texte, Traduire("EcnNetClientVersionClientIncompatibles"));
    EXPECT_EQ(messages[0].DelaiMs, 5000);
    // The login given up on a link that stays up, and the login screen again.
    EXPECT_EQ(client.Deconnexions, std::vector<int32_t>{0});
    EXPECT_EQ(champs.Etapes, std::vector<uint8_t>{5});
    // The user information goes with a base, so it is not asked for when the base is refused.
    EXPECT_TRUE(client.Streams.empty());
    EXPECT_FALSE(module->LoginReussi());
}

TEST_F(NetClient, ARefusedOrUnreadableStreamReturnsToTheLoginScreen)
{
    for (uint8_t genre : {StreamBase, StreamInfosUtilisateur}) {
        Loguer();
        // The user information comes after a base, so one is read first. Its refusal must close
        // that loaded base as well.
        if (genre == StreamInfosUtilisateur) {
            TFluxMemoire base(FluxBaseDeTest("Coll\xE8ge des Tilleuls"));
            ASSERT_TRUE(module->ClientSurLireStream(base, StreamBase));
            ASSERT_TRUE(BaseChargee);
        }
        // Clears what the login and the base have recorded, so that the checks see only the
        // effects of the refusal.
        client.Deconnexions.clear();
        champs.Etapes.clear();
        journal.clear();
        module->ClientSurStreamRefuse(genre);
        EXPECT_FALSE(BaseChargee) << int(genre);
        // The refusal is reported in one line, not repeated by the steps that close the base and
        // cancel the login.
        ASSERT_EQ(journal.size(), 1u) << int(genre);
        EXPECT_NE(journal[0].find("refus\xE9"), std::string::npos) << journal[0];
        EXPECT_EQ(client.Deconnexions, std::vector<int32_t>{0}) << int(genre);
        EXPECT_EQ(champs.Etapes, std::vector<uint8_t>{5}) << int(genre);
        EXPECT_FALSE(module->LoginReussi());
    }
    // Another kind of stream is none of the module's business.
    journal.clear();
    // A kind that is neither the base nor the user information: nothing is written and the login
    // is left alone.
    module->ClientSurStreamRefuse(3);
    EXPECT_TRUE(journal.empty());

    // Unattended, a refused base leaves the link: step 0, where the
    // reconnection delay runs, not the login screen.
    champs.Seul = true;
    // The previous refusals ended the login, so a new one is needed for the last check to show
    // that it is lost again.
    Loguer();
    client.Deconnexions.clear();
    champs.Etapes.clear();
    module->ClientSurStreamRefuse(StreamBase);
    EXPECT_FALSE(BaseChargee);
    EXPECT_EQ(client.Deconnexions, std::vector<int32_t>{0});
    EXPECT_EQ(champs.Etapes, std::vector<uint8_t>{0});
    EXPECT_FALSE(module->LoginReussi());
    champs.Seul = false;
}

} // namespace
