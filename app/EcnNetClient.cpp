/*
 * Ties the client component to the screens, the tables and the connection steps. The constructor
 * configures the link and binds its events to the methods below. On the usual path a connection
 * gives step 4, the server's host record 5 and an accepted login 9; the base stream is then read,
 * the user information stream is asked for, and its arrival gives 11. The end of the link gives 0
 * and closes the base. The login flag gates the orders pushed by the server, the destruction flag
 * cuts handlers short during teardown, and commands to the server go through a replaceable
 * operations object.
 */
#include "app/EcnNetClient.h"

#include "app/ChampsConnexion.h"
#include "app/EcnClient.h"
#include "app/EcnGlobale.h"
#include "app/EcnIdentification.h"
#include "app/EcnPrincipalServeurHttp.h"
#include "app/EcnProgression.h"
#include "app/EcnProtocole.h"
#include "app/KelFichier.h"
#include "app/MiroirSiteWeb.h"
#include "base/FluxBase.h"
#include "base/KelLogo.h"
#include "base/KelParametreCommandes.h"
#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "base/ToutesTables.h"
#include "foundation/Commandes.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "foundation/Octets.h"
#include "foundation/Registre.h"
#include "foundation/Traduc.h"
#include "foundation/Utilisateurs.h"
#include "link/EtatConnexion.h"
#include "link/NetClient.h"
#include "link/NetClientFenetre.h"
#include "link/NetFile.h"
#include "link/NetModif.h"
#include "link/RequetesClient.h"
#include "link/VclWinSocket.h"
#include "base/KelService.h"
#include "base/SelectionBase.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelCorrespondanceIdentifiants.h"
#include "tables/KelFusionBaseProfesseur.h"
#include "tables/KelInternetCategorie.h"
#include "widgets/Patience.h"
#include "widgets/Saisies.h"
#include "widgets/VclDialogue.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

bool UtilisateurSPR = false;
// Stays false until the login is accepted and the user is found in the user table; see
// ActualiserUtilisateurConnecte.
bool UtilisateurPeutChangerMotDePasse = false;
TFicheNetClient *FicheNetClient = nullptr;

namespace {

// The separator of lines in a message text.
const std::string SautDeLigne = "\\crlf\\";

// The operations on the program's own client component.
class TOperationsComposant : public TOperationsLiaison {
public:
    explicit TOperationsComposant(TIeClient &client) : client_(client) {}
    bool TcpActif() const override { return client_.Tcp().Actif(); }
    bool LiaisonScellee() const override
    {
        const EtatScellement &etat = client_.Tcp().Scellement();
        // Both directions must be sealed: a link sealed for sending only does not count.
        // ClientExecuterRequete asks this before it runs an order.
        return etat.ModeEnvoi == ModeScelle && etat.ModeReception == ModeScelle;
    }
    int32_t NumeroConnexionServeur() const override { return client_.NumeroConnexionServeur(); }
    bool ClientExclusif() const override { return !client_.ModificationsViaServeur(); }
    std::string CodeUtilisateur() const override { return client_.CodeUtilisateur(); }
    void DemanderStream(uint8_t genre) override { client_.DemanderStream(genre); }
    void DeconnecterLogin(int32_t connexion) override { client_.DeconnecterLogin(connexion); }
    bool EnvoyerMessage(uint32_t code, std::string_view donnees) override
    {
        TCommunicationTcpClient &tcp = client_.CommunicationTcp();
        // On an inactive link the answer is false and no sending is tried.
        return tcp.Actif() && tcp.EnvoyerMessage(tcp.AdressePropre(), code, donnees);
    }
    bool LibererModeExclusif(uint8_t valide, uint8_t cause) override
    {
        return client_.LibererModeExclusif(valide, cause, true);
    }

private:
    TIeClient &client_;
};

void Message(const std::string &texte, const std::string &titre = std::string())
{
    AfficherMessage(true, texte, titre, GenreInformation, BoutonValider, nullptr, true);
}

void MessageTemporaire(const std::string &texte, const std::string &titre, int32_t delaiMs)
{
    AfficherMessageTemporaire(texte, titre, delaiMs, GenreInformation, BoutonValider, true);
}

// Builds the data of a name message: the name is written as a short string with the given length,
// and the bytes are taken out of the writer.
std::string NomCourt(std::string_view nom, size_t longueur)
{
    EcrivainOctets e;
    e.ChaineCourte(nom, longueur);
    return e.Prendre();
}

} // namespace

// ---------------------------------------------------------------- life

TFicheNetClient::TFicheNetClient(TChampsConnexion &champs) : champs_(champs)
{
    // These values are set before LireClientCfg is called on the same client further down, so
    // whatever that call sets takes precedence.
    Client.GenreApplication = GP_Client;
    Client.NomApplication = "VARENTO";
    Client.KeepSocketTcpAlive = true;
    Client.DefinirPortUdpServeur("55000");
    Client.DefinirPortTcpServeur("049200");
    // The largest base taken, compressed or not.
    std::string texteTaille;
    int64_t tailleMo = 0;
    LireValeurClient("Taille Maximale Base", texteTaille);
    // A missing text, one that is not a number, zero and a negative number all fall back on the
    // default; the ceiling is then applied to whichever value was kept.
    if (!TexteVersEntier(texteTaille, tailleMo) || tailleMo <= 0)
        tailleMo = TailleMaximaleBaseDefautMo;
    tailleMo = std::min(tailleMo, TailleMaximaleBasePlafondMo);
    // Megabytes become bytes: 64 would give 64 << 20 = 67,108,864. The same limit holds for the
    // stream as received and once decompressed.
    Client.PlafondTailleStream = Client.PlafondStreamDecompresse = tailleMo << 20;

    // The handlers bound from here on capture this object by its address, so the client must not
    // raise events after the object is gone. The destructor deactivates the link for that reason.
    Client.OnVerifierVersionServeur = [this](const TypeVersion &v) { return ClientVerifierVersionServeur(v); };
    Client.SurConnexionServeur = [this](TCommunicationTcp &, int32_t, int32_t) { ClientConnexionServeur(); };
    Client.SurReceptionHostServeur = [this](TCommunicationIp &e, const EnregistrementServeurPresent &s) {
        ClientSurReceptionHostServeur(e, s);
    };
    Client.SurChangementServeursPresents = [this](TCommunicationUdpClient &) { ClientSurChangementServeursPresents(); };
    Client.SurReponseLogin = [this](int32_t c, int32_t e, uint8_t s, uint8_t r) { ClientSurReponseLogin(c, e, s, r); };
    Client.SurProgressionStream = [this](uint8_t g, int32_t p, int32_t t) { ClientSurProgressionStream(g, p, t); };
    Client.SurLireStream = [this](TFlux &flux, uint8_t genre, const std::string &) {
        return ClientSurLireStream(flux, genre);
    };
    Client.SurStreamRefuse = [this](uint8_t genre) { ClientSurStreamRefuse(genre); };
    Client.SurPreparerStream = [this](std::string &contenu, uint8_t genre) {
        return ClientPreparerEnvoiStream(contenu, genre);
    };
    Client.ExecuterRequete = [this](TCommunicationTcp &, int32_t, uint32_t code, uint32_t parametre,
                                    const uint8_t *arguments, uint32_t taille) {
        ClientExecuterRequete(code, parametre, arguments, taille);
    };
    Client.SurChangementModeExclusif = [this](bool v, uint8_t g, int32_t c, bool val, uint8_t a, int32_t d,
                                              const std::string &i) {
        ClientSurChangementModeExclusif(v, g, c, val, a, d, i);
    };
    Client.SurReponseDemandeModeExclusif = [this](bool accorde) { ClientSurReponseDemandeModeExclusif(accorde); };
    Client.SurDeconnexionServeur = [this](TCommunicationTcp &, int32_t, int32_t) { ClientSurDeconnexionServeur(); };
    Client.SurDesactivationTcp = [this](TCommunicationIp &) { ClientSurDesactivationTcp(); };
    Client.SurModificationTraitementLong = [this](std::string_view infos) { TcpIpTraitementLongChange(infos); };
    // The orders of a request of the main server come between its start and
    // its end: the services they change are followed once, at the end.
    Client.TraiterDebutRequete = [] { DebutRequeteServeurServices(); };
    Client.TraiterFinRequete = [] { FinRequeteServeurServices(); };
    Client.DeconnexionApplicatif = [this](int32_t, uint8_t cause, double parametre) {
        ClientDeconnexionApplicatif(cause, parametre);
    };
    // The orders and the replies of the synchronous requests go to the
    // replica and the waiting request; the loss of the link ends the wait
    // (bound after the deactivation handler above, which it calls on). A
    // modal request shows the wait window, a long treatment its countdown.
    liaisonRequetes_ = std::make_unique<TLiaisonRequetesClient>(Client);
    liaisonRequetes_->Installer();
    InstallerFenetreAttenteReponse();
    InstallerCompteARebours();
    Client.ModeHttp = true;

    // The object's own operations are kept in operationsClient_ even when others are in use, so
    // that DefinirOperations can come back to them.
    operationsClient_ = std::make_unique<TOperationsComposant>(Client);
    operations_ = operationsClient_.get();
    // Progress on the base stream itself is shown through the same method as its transfer, under
    // the same genre.
    ProgressionFluxBase = [this](int32_t position, int32_t taille) {
        ClientSurProgressionStream(StreamBase, position, taille);
    };

    if (EcranClient != nullptr) {
        // The screen only borrows the client and a callback into this object; the destructor takes
        // both back.
        EcranClient->DefinirClient(&Client);
        EcranClient->ReconnexionPasAvant = [this] { return ReconnexionPasAvant; };
        EcranClient->LireClientCfg(Client);
        EcranClient->AfficherPortUdp(Client.PortUdpServeur());
        EcranClient->AfficherEtablissements();
    }
    ReconnexionPasAvant = 0;
    // An order on the classes may change what the connected teacher sees.
    CrochetsClasses.RafraichirProfesseurCourant = [this] {
        // The operations pointer is read at the time of the call, so operations replaced later are
        // taken into account.
        PreparerServicesProfesseur(operations_->CodeUtilisateur());
    };
    // Published last, once the object is fully set up.
    FicheNetClient = this;
}

TFicheNetClient::~TFicheNetClient()
{
    // Set before anything else, because deactivating the link below raises events whose handlers
    // test this flag.
    destruction_ = true;
    // The screen may have been given another client since; only the one that belongs here is saved
    // and detached. The settings are written while the client is still attached.
    if (EcranClient != nullptr && EcranClient->Client() == &Client) {
        EcranClient->EcrireClientCfg(Client);
        EcranClient->ReconnexionPasAvant = nullptr;
        EcranClient->DefinirClient(nullptr);
    }
    // These global hooks captured this object and would otherwise call into it after its end.
    ProgressionFluxBase = nullptr;
    CrochetsClasses.RafraichirProfesseurCourant = nullptr;
    if (FicheNetClient == this)
        FicheNetClient = nullptr;
    // The link goes down now, while the handlers can still tell that the
    // module is going.
    Client.Desactiver(CommunicationUdp | CommunicationTcp);
    // Released only after the deactivation, since the request link has its own handler on that
    // event.
    liaisonRequetes_.reset();
    // Set directly here, because with the destruction flag up the end of the link no longer
    // changes the step.
    champs_.DefinirEtapeConnexion(4);
}

void TFicheNetClient::DefinirOperations(TOperationsLiaison *operations)
{
    // The object received is not owned: it must stay alive as long as it is in use. Passing
    // nullptr returns to the program's own component.
    operations_ = operations != nullptr ? operations : operationsClient_.get();
}

// ---------------------------------------------------------------- connection

bool TFicheNetClient::ClientVerifierVersionServeur(const TypeVersion &version)
{
    // The first three numbers must match exactly: 7.0.2 is accepted, while 7.0.3 and 7.1.2 are
    // refused.
    return version.Numero1 == 7 && version.Numero2 == 0 && version.Numero3 == 2;
}

void TFicheNetClient::ClientConnexionServeur()
{
    if (destruction_)
        return;
    Journaliser("Connect\xE9 au serveur principal " + champs_.AdresseServeur + " port " + champs_.PortServeur);
    // Being connected is not being logged in: step 4 lasts until the host record of this server
    // arrives and sets step 5.
    champs_.DefinirEtapeConnexion(4);
}

void TFicheNetClient::ClientSurReceptionHostServeur(TCommunicationIp &extremite,
                                                    const EnregistrementServeurPresent &serveur)
{
    // The host records of the servers found by discovery only fill the
    // connection screen's list; the one of the connected server opens the login.
    if (destruction_ || &extremite != &Client.CommunicationTcp())
        return;
    HostServeur = serveur.NomHost;
    champs_.AfficherNomBase(HostServeur);
    champs_.DefinirEtapeConnexion(5);
}

void TFicheNetClient::ClientSurChangementServeursPresents()
{
    // The lists are refreshed only while the connection screen is on view.
    if (!destruction_ && EcranClient != nullptr && EcranClient->isVisible())
        EcranClient->ActualiserListes();
}

void TFicheNetClient::FinDeLiaison()
{
    // Common end of a server disconnection and of a TCP deactivation. The identity is forgotten
    // first, even during destruction; the step, the progress window and the base are left alone in
    // that case. With this flag down, orders pushed by the server are no longer run.
    loginReussi_ = false;
    CodeUtilisateurConnecte.clear();
    UtilisateurPeutChangerMotDePasse = false;
    UtilisateurConnecte = UtilisateurProgramme;
    IndicateurProfesseurConnecte = 0;
    if (destruction_)
        return;
    // A request of the main server cut short ends with the link.
    FinRequeteServeurServices();
    champs_.DefinirEtapeConnexion(0);
    FermerProgression();
    FermerBase();
}

void TFicheNetClient::ClientSurDeconnexionServeur() { FinDeLiaison(); }

void TFicheNetClient::TcpIpTraitementLongChange(std::string_view infos)
{
    // The emptiness test must come first, as it protects the reading of byte 0. The correspondence
    // table is released only in merge mode and when that byte is not zero.
    if (!infos.empty() && infos[0] != 0 && ModeFusion())
        LibererTableCorrespondanceIdentifiants();
}

void TFicheNetClient::ClientSurDesactivationTcp()
{
    // A link that could not be made says why, for the operator to act.
    if (const int echec = Client.CommunicationTcp().EchecConnexion(); !destruction_ && echec != 0)
        Journaliser("Connexion au serveur principal " + champs_.AdresseServeur + " port " + champs_.PortServeur +
                    " impossible : " + TexteCauseConnexion(echec));
    else if (!destruction_)
        Journaliser("Liaison avec le serveur principal termin\xE9" "e");
    // Run whether the link failed to open or came to its end, and also during destruction, when it
    // only resets the identity.
    FinDeLiaison();
}

// ---------------------------------------------------------------- login

void TFicheNetClient::ClientSurReponseLogin(int32_t, int32_t aIdentEtendu, uint8_t aStatut, uint8_t aResultat)
{
    // At most one of these two flags ends up true. Success leads to step 9; a fatal refusal drops
    // the login and gives step 0; with neither, step 5 lets the operator try again. A result
    // without a case of its own falls into that last group.
    bool succes = false;
    bool fatal = false;
    switch (aResultat) {
    case LoginOk:
        // A value other than 0 identifies a teacher; ClientSurLireStream tests this when the base
        // arrives.
        ProfesseurConnecte = static_cast<uint32_t>(aIdentEtendu);
        succes = true;
        break;
    case UtilisateurDejaLogue:
        Message(Traduire("EcnIdentificationLoginDejaLogue"));
        break;
    case MotDePasseIncorrect:
    case LoginInconnu:
        Message(Traduire("EcnIdentificationIdentifiantsOuMotsDePasseIncorrects") + SautDeLigne +
                Traduire("EcnNetClientAccesBaseImpossible") + SautDeLigne + SautDeLigne +
                Traduire("EcnIdentificationVeuillezRecommencer"));
        // Sent for wrong credentials only, once the message has been shown. It is the same code
        // that the login screen sends when it is displayed at step 5 or 6.
        operations_->EnvoyerMessage(CM_LOGIN_REFUSE_VU, {});
        break;
    case ConnexionInternetInterdite:
        Message(Traduire("EcnIdentificationConnexionInternetInterdite"));
        break;
    case ConnexionRefusee:
        // No further try follows this refusal, so the login screen is put away before the message
        // appears.
        if (EcranIdentification != nullptr)
            EcranIdentification->hide();
        Message(Traduire("EcnIdentificationConnexionHTTPRefusee"));
        fatal = true;
        break;
    case ConnexionPointNetRefusee:
        if (EcranIdentification != nullptr)
            EcranIdentification->hide();
        Message(Traduire("EcnIdentificationAdresseIPServeurHTTPNonAutorisee"));
        fatal = true;
        break;
    case ResultatLoginSansReponse:
        // Unattended, the link is left: the reconnection tries again later.
        fatal = champs_.SansOperateur();
        break;
    default:
        break;
    }
    loginReussi_ = succes;
    if (succes) {
        // The literal is cut after \xE9 because a hex escape swallows every hex digit that follows
        // it: without the cut, the next letter e would be read as part of the escape.
        Journaliser("Identification accept\xE9" "e par le serveur principal");
        // Both modification statuses, restricted or not, turn modification on; any other accepted
        // status turns it off.
        ModeModification = aStatut == AutoriseModif || aStatut == AutoriseModifRestreinte;
        const std::string code = operations_->CodeUtilisateur();
        // The whole code is compared here, while CodeUtilisateurConnecte keeps three characters at
        // most: a code "SPRX" would give false here and "SPR" there.
        UtilisateurSPR = code == "SPR";
        CodeUtilisateurConnecte = code.substr(0, 3);
        RecalculerModeConnexion();
        // The users come after the answer (the login empties their table):
        // known again when they have come.
        ActualiserUtilisateurConnecte();
        champs_.DefinirEtapeConnexion(9);
        return;
    }
    Journaliser("Identification refus\xE9" "e par le serveur principal (r\xE9sultat " + std::to_string(aResultat) + ")");
    if (fatal) {
        // The login is dropped on the link before the step goes back to 0.
        operations_->DeconnecterLogin(0);
        champs_.DefinirEtapeConnexion(0);
    } else {
        champs_.DefinirEtapeConnexion(5);
    }
}

void TFicheNetClient::ActualiserUtilisateurConnecte()
{
    // Starting from false means that each early exit, and a user who is not found, leaves the
    // right withdrawn.
    UtilisateurPeutChangerMotDePasse = false;
    if (!loginReussi_ || !TableUtilisateurs)
        return;
    // The search moves the current record of a shared table. The position is saved and put back
    // around it, so that a caller going through the table keeps its place.
    TableUtilisateurs.EmpilerPosition();
    if (ChercherUtilisateurParCode(operations_->CodeUtilisateur())) {
        const EnregistrementUtilisateur &u = TableUtilisateurs.Courant();
        // The permission alone is not enough: a user limited to consultation cannot change the
        // password.
        UtilisateurPeutChangerMotDePasse = u.PeutChangerMotDePasse != 0 && u.ConsultationSeule == 0;
    }
    TableUtilisateurs.DepilerPosition();
}

// ---------------------------------------------------------------- streams

void TFicheNetClient::ClientSurProgressionStream(uint8_t genre, int32_t position, int32_t taille)
{
    // Only these two genres have a progress window; for the others cle stays null and nothing is
    // shown.
    const char *cle = genre == StreamBase                ? "EcnNetClientChargementDeLaBaseEnCours"
                      : genre == StreamInfosUtilisateur ? "EcnNetClientChargementParametresUtilisateurs"
                                                         : nullptr;
    if (cle == nullptr)
        return;
    // Position 0 opens the window. No computed percent equals -1 for a normal transfer, so the
    // first block after it is drawn.
    if (position == 0) {
        AfficherProgression(FichePrincipaleApplication(), Traduire(cle));
        pourcentProgression_ = -1;
        return;
    }
    // The bar moves by whole percents: a block that leaves the percent as
    // it is shown repaints nothing (a base comes in hundreds of blocks).
    const int32_t pourcent = taille > 0 ? static_cast<int32_t>(int64_t{position} * 100 / taille) : 100;
    // At 995 then 996 of 1000 the percent stays at 99 and the second call is skipped. The last
    // block always passes, because the position has then reached the size.
    if (pourcent == pourcentProgression_ && position < taille)
        return;
    pourcentProgression_ = pourcent;
    MettreAJourProgression(std::string(), position, taille, false);
}

bool TFicheNetClient::ClientSurLireStream(TFlux &flux, uint8_t genre)
{
    if (genre == StreamBase) {
        // The previous base is closed before the new one is read into the tables.
        FermerBase();
        StreamBaseRecu = true;
        MettreAJourProgression(Traduire("EcnNetClientLectureDeLaBase"), 0, 100, false);
        // The identifier received at login is kept aside and put back after the reading, whatever
        // the reading does to the global.
        const uint32_t professeur = ProfesseurConnecte;
        uint32_t refus = 0;
        const ResultatLectureBase resultat = LireFluxBase(flux, &refus);
        if (professeur != 0) {
            ProfesseurConnecte = professeur;
            // ProfesseurConnecte keeps the identifier, whereas ProfesseurCourant is converted in
            // place into a number in the teacher table just read. The calls further down take that
            // number.
            ProfesseurCourant = professeur;
            ConvertirIdentifiantEnNumero(ProfesseurCourant, TableDeLigne(FichierProfesseur));
        }
        FermerProgression();
        BaseChargee = resultat == ResultatLectureBase::Lue;
        if (BaseChargee) {
            uint32_t enregistrements = 0;
            // The registry is numbered from 1, its count included. An entry without a table adds
            // no records to the total.
            for (uint32_t n = 1; n <= NombreFichiersRegistre(); ++n)
                if (ElementRegistre(n)->Table() != nullptr)
                    enregistrements += NombreEnregistrements(ElementRegistre(n)->Table());
            Journaliser("Base \"" + NomBaseFlux + "\" re\xE7ue et lue : " + std::to_string(NombreFichiersRegistre()) +
                        " tables, " + std::to_string(enregistrements) + " enregistrements (" + std::to_string(refus) +
                        " refus\xE9s)");
            // Having the base is not yet being ready: step 11 comes only with the user information
            // asked for here.
            operations_->DemanderStream(StreamInfosUtilisateur);
            // From here a teacher and any other user part ways: the teacher's services are
            // prepared, while the other user gets default selections. Both send a name to the
            // server, each with its own maximum length.
            if (ProfesseurCourant > 0) {
                // A teacher: whether the teacher leads a class, the
                // teacher's name, and what the teacher sees.
                ProfesseurCourantPrincipal = ProfesseurPrincipalDUneClasse(ProfesseurCourant);
                operations_->EnvoyerMessage(CM_NOM_UTILISATEUR_CONNECTE,
                                            NomCourt(NomCompletProfesseurNumero(ProfesseurCourant, false, true),
                                                     LongueurNomProfesseurConnecte));
                PreparerServicesProfesseur(operations_->CodeUtilisateur());
                return true;
            }
            std::string nom;
            // When the code is not in the user table, nom stays empty and the message is sent all
            // the same.
            if (ChercherUtilisateurParCode(operations_->CodeUtilisateur()))
                nom = LireChaineCourte(TableUtilisateurs.Courant().Nom, sizeof TableUtilisateurs.Courant().Nom - 1);
            operations_->EnvoyerMessage(CM_NOM_UTILISATEUR_CONNECTE, NomCourt(nom, LongueurNomUtilisateurConnecte));
            // Another user: the selection records made anew from this base,
            // nothing left of the previous user's.
            RemplirSelectionsParDefaut();
            return true;
        }
        // Only an incompatible version is shown to the operator; an incomplete or damaged stream
        // is just recorded in the journal.
        if (resultat == ResultatLectureBase::Incompatible) {
            Journaliser("Base refus\xE9" "e : version incompatible");
            MessageTemporaire(Traduire("EcnNetClientVersionClientIncompatibles"), std::string(), 5000);
        } else {
            Journaliser("Base refus\xE9" "e : flux incomplet ou endommag\xE9");
        }
        // Back to the login screen: the login is given up on a link that
        // stays up, so that the operator can try again.
        LibererToutesTablesBase0();
        ReprendreConnexion();
        // The answer is true even though the base was refused, as the recovery has already been
        // carried out here.
        return true;
    }
    if (genre == StreamInfosUtilisateur) {
        LireFluxInfosUtilisateur(flux);
        FermerProgression();
        if (FicheGlobale != nullptr) {
            TMultiFichier &fichiers = FicheGlobale->FichiersKEL;
            // BaseCourante is used as an index from 0, so files are added until that index exists:
            // with no file and a BaseCourante of 2, three are added.
            while (fichiers.NombreFichiers() <= BaseCourante)
                fichiers.AjouterFichier();
            fichiers.FixerNomFichier(BaseCourante, NomBaseFlux);
            fichiers.FixerCharge(BaseCourante, true);
        }
        // Gives the web service back the state noted by SurChangementModeExclusif before the
        // reload. Both notes are then cleared, so that they serve for one reload only.
        champs_.ActiverServiceWeb(ReactiverServiceWeb, ServiceWebActifAvantRechargement);
        ServiceWebActifAvantRechargement = false;
        ReactiverServiceWeb = false;
        Journaliser("Informations de l'utilisateur re\xE7ues : la base est pr\xEAte");
        champs_.DefinirEtapeConnexion(11);
    }
    // A stream of another genre is accepted without anything being done with it.
    return true;
}

void TFicheNetClient::ClientSurStreamRefuse(uint8_t genre)
{
    // A refusal that concerns neither the base nor the user information does not disturb the
    // session.
    if (destruction_ || (genre != StreamBase && genre != StreamInfosUtilisateur))
        return;
    FermerProgression();
    Journaliser(genre == StreamBase
                    ? "Base refus\xE9" "e : flux refus\xE9 par le serveur principal ou illisible"
                    : "Informations de l'utilisateur refus\xE9" "es : flux refus\xE9 par le serveur principal ou "
                      "illisible");
    // Same recovery as for a base that arrives but cannot be read: the tables are released first,
    // then the login is offered again or, without an operator, the link is left.
    LibererToutesTablesBase0();
    ReprendreConnexion();
}

// ---------------------------------------------------------------- pushed requests

void TFicheNetClient::ClientExecuterRequete(uint32_t code, uint32_t parametre, const uint8_t *arguments,
                                            uint32_t taille)
{
    // Both conditions are needed: the login must have been accepted and the link must be sealed in
    // both directions. An order that fails either one is recorded by name and dropped, so it never
    // reaches the tables.
    if (!loginReussi_ || !operations_->LiaisonScellee()) {
        Journaliser("Requ\xEAte du serveur principal ignor\xE9" "e avant l'identification : " +
                    std::string(NomCommande(code)));
        return;
    }
    ExecuterRequeteServeur(code, parametre, taille, arguments);
}

uint8_t ExecuterRequeteCompteurs(uint32_t code, uint32_t taille, const uint8_t *parametre)
{
    // 0 means that the command does not belong to this function; 1 means that it was dealt with,
    // which includes a block that was turned down.
    if (code != CM_MODIFIER_COMPTEURS_ARTICLES)
        return 0;
    // The size is checked before any counter is written, so the counters are replaced all together
    // or not at all. The 536 bytes named in the journal make 134 values of 32 bits.
    if (taille != TailleBlocCompteurs || parametre == nullptr) {
        Journaliser("CM_MODIFIER_COMPTEURS_ARTICLES ignor\xE9 : " + std::to_string(taille) + " octets au lieu de 536");
        return 1;
    }
    // The guard lives until the function returns and so covers the whole update.
    GardeTraceCommande trace(code);
    LecteurOctets l(parametre, taille);
    // The values are taken in the order of the block, and each replaces the counter at the same
    // place in the current base.
    for (uint32_t &compteur : IdentifiantsBase[BaseCourante])
        compteur = l.U32();
    return 1;
}

uint8_t ExecuterRequeteCourrier(uint32_t code)
{
    // The letter files live on the main server, which has already read or
    // written them: only the trace records the command here.
    if (code == CM_LIRE_COURRIER_ELEVE || code == CM_ECRIRE_COURRIER_ELEVE) {
        GardeTraceCommande trace(code);
        return 1;
    }
    // These two commands are recognised without leaving a trace; any other code answers 0.
    return code == CM_MODIFIER_ELEVE_COURRIER || code == CM_SUPPRIMER_FICHIER_COURRIER ? 1 : 0;
}

uint8_t TFicheNetClient::ExecuterRequeteServeur(uint32_t code, uint32_t valeur, uint32_t taille,
                                               const uint8_t *parametre)
{
    // Bits 16 to 27 choose the family and the four highest bits are ignored: 0x30002 gives 3, and
    // 0x10070005 gives 7.
    switch ((code >> 16) & 0xFFF) {
    case 0x01:
        return ExecuterRequeteParametres(code, valeur, parametre, taille);
    case 0x02:
        return ExecuterRequeteEtablissement(code, valeur, parametre, taille);
    case 0x03:
        // The order of the arguments is not the same for all handlers: here the size comes before
        // the pointer, while the parameter handler above takes the pointer first. Some answer a
        // bool, which is brought back to 1 or 0.
        return ExecuterRequeteLogo(code, valeur, taille, parametre) ? 1 : 0;
    case 0x04:
        return ExecuterRequeteLibellesHoraires(code, valeur, parametre, taille);
    case 0x05:
        return ExecuterRequeteGrille(code, valeur, parametre, taille);
    case 0x06:
        return ExecuterRequeteOptions(code, valeur, parametre, taille);
    case 0x09:
        return ExecuterRequeteCourrier(code);
    case 0x0B:
        return ExecuterRequeteCompteurs(code, taille, parametre);
    case 0x6C:
        return TraiterRequeteInternetCategorie(code) ? 1 : 0;
    case 0x8B:
        return ExecuterRequetePublication(code, valeur, taille, parametre) ? 1 : 0;
    case 0x07:
        // This one command of the family waits for the merge to end, behind a wait window. The
        // lambda writes into fini by reference, and the answer is read after the wait.
        if (code == CM_DEBUT_TRAITEMENT_IMPORT_BASE_PROF) {
            bool fini = false;
            ExecuterAvecAttente(MessageFusionEnCours, [&fini] { fini = AttendreFinFusion(); });
            return fini ? 1 : 0;
        }
        return TraiterOrdreFusion(code, valeur, taille, parametre) ? 1 : 0;
    default:
        // A family without a case answers 1, just as a request that was dealt with.
        return 1;
    }
}

// ---------------------------------------------------------------- exclusive use

bool TFicheNetClient::ClientPreparerEnvoiStream(std::string &contenu, uint8_t genre)
{
    // Nothing is prepared for other genres, and contenu is left as it was.
    if (genre != StreamBase && genre != StreamInfosUtilisateur)
        return false;
    AfficherProgression(FichePrincipaleApplication(),
                        Traduire(genre == StreamBase ? "EcnNetClientTransfertBaseServeurEnCours"
                                                     : "EcnNetClientStreamInfosutilisateurVersServeur"));
    TFluxMemoire flux;
    // Starts as true because writing the user information returns no result; only the writing of
    // the base can turn it to false.
    bool ecrit = true;
    if (genre == StreamBase)
        ecrit = EcrireFluxBase(flux);
    else
        EcrireFluxInfosUtilisateur(flux);
    FermerProgression();
    // The bytes are moved out even when the writing failed, so the caller must look at the answer
    // before using contenu.
    contenu = std::move(flux.Octets());
    return ecrit;
}

bool TFicheNetClient::DemanderChangementModeExclusif(uint8_t cause)
{
    // Only a client that holds exclusive use over an active link has something to give back.
    if (!operations_->TcpActif() || !operations_->ClientExclusif())
        return false;
    DemandeMessage question;
    question.Texte = Traduire("EcnNetClientUsageExclusif") + SautDeLigne + Traduire("EcnNetClientSupChangerEnModeNormal") +
                     SautDeLigne + Traduire("EcnNetClientChangerEnModeNormal2");
    question.Genre = GenreConfirmation;
    question.Boutons = BoutonOui | BoutonNon | BoutonAnnuler;
    const int reponse = EnvoyerMessage(question);
    // Cancelling the question gives up the change. Yes saves the base and then releases, while No
    // releases without saving.
    if (reponse != ResultatOui && reponse != ResultatNon)
        return false;
    const bool enregistrer = reponse == ResultatOui;
    // Stays false when the saving fails, because the lambda then returns before the release: the
    // caller learns that exclusive use was kept.
    bool libere = false;
    ExecuterAvecAttente(Traduire("EcnNetClientVeuillezPatienter"), [&] {
        // Unsaved changes would be lost to the other clients: exclusive use stays.
        if (enregistrer && !EnregistrerBaseSurServeur())
            return;
        libere = operations_->LibererModeExclusif(enregistrer ? 1 : 0, cause);
    });
    return libere;
}

void TFicheNetClient::ClientSurChangementModeExclusif(bool modeExclusif, uint8_t genreProc, int32_t identConnexion,
                                                      bool valider, uint8_t action, int32_t identDemandeur,
                                                      const std::string &infosDemandeur)
{
    // A change asked for by this very connection is not news to it and is ignored.
    if (identDemandeur == operations_->NumeroConnexionServeur())
        return;
    // The details are stored in members because SurChangementModeExclusif takes no argument and
    // reads them from there.
    aModeExclusif = modeExclusif;
    aGenreProc = genreProc;
    aIdentConnexion = identConnexion;
    aValider = valider;
    aAction = action;
    aIdentDemandeur = identDemandeur;
    aInfosDemandeur = infosDemandeur;
    SurChangementModeExclusif();
}

void TFicheNetClient::SurChangementModeExclusif()
{
    // Nothing to do when the change comes from the GP_Client kind, or when this client itself
    // holds exclusive use.
    if (aGenreProc == GP_Client || operations_->ClientExclusif())
        return;
    bool sauve = false;
    if (aModeExclusif) {
        // An entry in progress is ended before the right to modify is withdrawn.
        TerminerSaisieEnCours(true);
        // The right is saved before it is cleared, so that the end of the exclusive period can
        // give back what the user had, and no more.
        ModeModificationSauve = ModeModification;
        ModeModification = false;
        DefinirSiteDisponible(false);
        sauve = ModeModificationSauve;
    } else {
        DefinirSiteDisponible(true);
        if (aValider) {
            // The holder validated its changes, so the base held here is out of date and is asked
            // for again. The state of the web service is noted first, for ClientSurLireStream to
            // restore after the reload.
            ServiceWebActifAvantRechargement = champs_.ServiceWebActif();
            ReactiverServiceWeb = true;
            operations_->DemanderStream(StreamBase);
        }
        // Read before the saved right is cleared below. For a user who could modify, sauve and
        // ModeModification become true and the saved value returns to false.
        sauve = ModeModificationSauve;
        ModeModification = ModeModificationSauve;
        ModeModificationSauve = false;
    }
    // For a user who had no right to modify, nothing changed on either passage and the mode is not
    // worked out again.
    if (sauve)
        RecalculerModeConnexion();
}

void TFicheNetClient::ClientSurReponseDemandeModeExclusif(bool accorde)
{
    if (accorde)
        Message("Vous \xEAtes en mode \xE0 usage exclusif !");
    else
        Message("Impossible de passer en mode exclusif pour l'instant. Veuillez r\xE9it\xE9rer votre demande un peu "
                "plus tard.");
}

// ---------------------------------------------------------------- disconnection

void TFicheNetClient::ClientDeconnexionApplicatif(uint8_t aCause, double aParam)
{
    // The entry in progress is closed before any message is put up over it.
    TerminerSaisieEnCours(true);
    Journaliser("D\xE9" "connexion annonc\xE9" "e par le serveur principal (cause " + std::to_string(aCause) + ")");
    switch (aCause) {
    case MDA_DeconnexionParAdministrateur:
    case MDA_ArretFonctionServeur:
        MessageTemporaire(Traduire("EcnNetClientConnectionInterrompue"), std::string(), 5000);
        break;
    case MDA_AdresseIpInterdite:
        MessageTemporaire(Traduire("EcnNetClientAdresseIpNonAutorisee"), Traduire("EcnNetClientAdresseIpNonAutoriseeTitre"),
                          5000);
        break;
    case MDA_AdresseIpInterditeACeTypeDeClient:
        MessageTemporaire(FormaterTexte(Traduire("EcnNetClientAdresseIpNonAutoriseeFormat"),
                                        {Traduire("EcnNetClientAdresseIpNonAutoriseeLeServeurHttp")}),
                          std::string(), 5000);
        break;
    case MDA_AdresseIpBlacklistee:
        // The server gives a delay, which is added to the present time to obtain the earliest
        // moment for a new connection. The connection screen reads it through the callback set in
        // the constructor.
        ReconnexionPasAvant = HorlogeCourante().Maintenant() + aParam;
        MessageTemporaire(Traduire("EcnNetClientBlacklistage") + SautDeLigne +
                              Traduire("EcnNetClientBlacklistageReconnexionUlterieure"),
                          Traduire("EcnNetClientBlacklistageTitre"), 10000);
        break;
    default:
        break;
    }
    // Passing nullptr spares the main window only; the other open windows belong to the session
    // that is ending.
    FermerFenetresOuvertes(nullptr);
}

bool TFicheNetClient::FermerFenetresOuvertes(QWidget *sauf)
{
    if (sauf == nullptr)
        sauf = FichePrincipaleApplication();
    bool fermee = false;
    for (QWidget *fenetre : QApplication::topLevelWidgets()) {
        // Left alone are the spared window, the wait forms, which are dealt with after the loop,
        // and windows that are not on view. The last do not count in the answer.
        if (fenetre == sauf || dynamic_cast<TFenetreAttenteReponse *>(fenetre) != nullptr || !fenetre->isVisible())
            continue;
        // A modal window receives a cancel result, which lets the code waiting on it finish
        // normally. A window that takes no such result, or is not modal, is simply hidden.
        if (!DefinirResultatModalFiche(fenetre, ResultatAnnuler) || !fenetre->isModal())
            fenetre->hide();
        fermee = true;
    }
    // The wait form of a synchronous request, shown or not: the request
    // ends with status 0.
    if (FicheAttente != nullptr) {
        AbandonnerRequeteEnCours();
        fermee = true;
    }
    return fermee;
}

void TFicheNetClient::ReprendreConnexion()
{
    // Without an active link there is no login to take up again; the end of the link does its own
    // reset in FinDeLiaison.
    if (!operations_->TcpActif())
        return;
    if (champs_.SansOperateur()) {
        // Nobody to log in again: the link is left, and the reconnection
        // delay runs.
        FermerBase();
        // Lowered before the login is dropped, so that an order arriving in between is no longer
        // run.
        loginReussi_ = false;
        operations_->DeconnecterLogin(0);
        Journaliser("D\xE9marrage sans op\xE9rateur : la liaison est quitt\xE9" "e, nouvel essai apr\xE8s le d\xE9lai");
        champs_.DefinirEtapeConnexion(0);
        return;
    }
    FermerBase();
    // A login screen still on view is ended with a cancel, as its next display starts again from
    // an empty password.
    if (EcranIdentification != nullptr && EcranIdentification->isVisible())
        EcranIdentification->DefinirModalResult(ResultatAnnuler);
    // The pointer is read once, so the window hidden here is the one shown again at the end. In
    // between, the login is dropped and the step returns to 5.
    QWidget *principale = FichePrincipaleApplication();
    if (principale != nullptr)
        principale->hide();
    loginReussi_ = false;
    operations_->DeconnecterLogin(0);
    champs_.DefinirEtapeConnexion(5);
    if (principale != nullptr)
        principale->show();
}

void TFicheNetClient::AfficherLeSuiviDesConnections() { AfficherTraceProtocole(); }
