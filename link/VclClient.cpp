/*
 * Runs the client side of the link to the main server. The constructor passes the events of the
 * UDP and TCP links on to the owner's handlers and registers the replies of the login and of the
 * exclusive use. A login goes from MemoriserIdentite through the identification, authentication
 * and login replies, each sending the next request; delaiLogin_ being active is what marks it as
 * in progress. DemanderStream starts collecting modification orders when the base is asked for,
 * and FinCollecte replays them once the user information stream has ended.
 */
#include "link/VclClient.h"

#include "foundation/Aleatoire.h"
#include "foundation/Messages.h"
#include "foundation/Octets.h"
#include "foundation/Utilisateurs.h"

#include <algorithm>
#include <array>

namespace {

std::string Coupe(std::string_view texte, size_t capacite)
{
    // Counts bytes, and returns a shorter text whole.
    return std::string(texte.substr(0, capacite));
}

// The default password setting, as a text (empty when there is none).
std::string MotDePasseParDefaut()
{
    BlocMotDePasse bloc;
    if (!BlocMotDePasseProfesseurParDefaut(bloc))
        return std::string();
    return DebrouillerMotDePasse(bloc);
}

} // namespace

TIeClient::TIeClient()
{
    Udp().PortLocal = "0";
    Udp().PortDistant = "55000";
    Tcp().PortLocal = "0";
    Tcp().PortDistant = "49300";

    auto remplirHost = [this](TCommunicationIp &e, TypeEnvoiHostClient &host) {
        // The kind is set before the owner's handler runs, so the handler is given a host that
        // already has it.
        host.Genre = ModeHttp ? GP_ServeurHttp : GP_Client;
        if (RemplirHost)
            RemplirHost(e, host);
    };
    // This handler and the ones below test the owner's callback when the event comes, not now, so
    // the owner may set it after construction.
    auto receptionHost = [this](TCommunicationIp &e, const EnregistrementServeurPresent &serveur) {
        if (SurReceptionHostServeur)
            SurReceptionHostServeur(e, serveur);
    };
    Udp().RemplirHostClient = remplirHost;
    Tcp().RemplirHostClient = remplirHost;
    Udp().SurReceptionHostServeur = receptionHost;
    Tcp().SurReceptionHostServeur = receptionHost;
    Udp().SurServeursPresents = [this](TCommunicationUdpClient &e) {
        if (SurChangementServeursPresents)
            SurChangementServeursPresents(e);
    };
    // Orders pass through RecevoirOrdre rather than straight to TraiterOrdreModif, so that they
    // can be kept while the base is being read.
    Tcp().OnReceptionOrdreModif = [this](TCommunicationTcpClient &, const uint8_t *ordre, uint32_t taille) {
        RecevoirOrdre(ordre, taille);
    };
    Tcp().OnDebutRequete = [this](TCommunicationTcpClient &) {
        if (TraiterDebutRequete)
            TraiterDebutRequete();
    };
    Tcp().OnFinRequete = [this](TCommunicationTcpClient &) {
        if (TraiterFinRequete)
            TraiterFinRequete();
    };
    Tcp().OnReceptionMessageAttente = [this](TCommunicationTcp &, std::string_view infos) {
        if (SurModificationTraitementLong)
            SurModificationTraitementLong(infos);
    };

    // These handlers return true on every path, including for a reply they ignore.
    TCommunicationTcpClient &tcp = Tcp();
    tcp.EnregistrerMessage(CM_REPONDRE_IDENTIFICATION, [this](const MessageRecu &m) { return TraiterRepondreIdentification(m); });
    tcp.EnregistrerMessage(CM_REPONDRE_AUTHENTIFICATION, [this](const MessageRecu &m) { return TraiterRepondreAuthentification(m); });
    tcp.EnregistrerMessage(CM_REPONDRE_LOGIN, [this](const MessageRecu &m) { return TraiterRepondreLogin(m); });
    tcp.EnregistrerMessage(CM_REPONSE_DEM_MODE_EXCLUSIF, [this](const MessageRecu &m) { return TraiterReponseDemandeExclusif(m); });
    tcp.EnregistrerMessage(CM_REPONSE_LIB_MODE_EXCLUSIF, [this](const MessageRecu &m) { return TraiterReponseLiberationExclusif(m); });
    tcp.EnregistrerMessage(CM_MODE_EXCLUSIF_MODIFIE, [this](const MessageRecu &m) { return TraiterModeExclusifModifie(m); });
    tcp.EnregistrerMessage(CM_VERROU_MODE_EXCLUSIF_MODIFIE, [this](const MessageRecu &m) { return TraiterVerrouModeExclusifModifie(m); });
}

TIeClient::~TIeClient()
{
    // The timer's callback uses this object, so it is stopped before the members go.
    delaiLogin_.Arreter();
    EffacerIdentite();
}

// ---------------------------------------------------------------- connection

bool TIeClient::VerifierVersion(const TypeVersion &version) const
{
    // The owner's check, when set, replaces the comparison with VersionProgramme altogether.
    if (OnVerifierVersionServeur)
        return OnVerifierVersionServeur(version);
    return VersionsEgales(version, VersionProgramme, 3);
}

bool TIeClient::ConnecterServeur(const std::string &adresse, const std::string &port, const TypeVersion &version)
{
    // A version whose Numero1 is 0 is not checked, and the connection is tried.
    if (version.Numero1 != 0 && !VerifierVersion(version)) {
        DemandeMessage demande;
        // The text is cut after \xE9 because the letters d and e that follow are hexadecimal
        // digits and would be read as part of the escape.
        demande.Texte = "Vous devez installer la version " + std::string(version.Nom.empty() ? "" : "Version ") +
                        VersionEnTexte(version, false, 3, "") +
                        " de l'application cliente pour acc\xE9" "der \xE0 ce serveur !";
        demande.Genre = GenreInformation;
        demande.Boutons = BoutonValider;
        EnvoyerMessage(demande);
        return false;
    }
    // Reached only once the version is accepted: a refusal leaves both links as they were.
    Udp().Desactiver(MDA_Aucun, true);
    Tcp().AdresseDistante = adresse;
    Tcp().PortDistant = port;
    return Tcp().Activer();
}

void TIeClient::LiaisonTcpDesactivee()
{
    TIeClientServeur::LiaisonTcpDesactivee();
    // A login in progress ends with the link, without an answer.
    delaiLogin_.Arreter();
    EffacerIdentite();
}

// ---------------------------------------------------------------- login

void TIeClient::EffacerIdentite()
{
    // Also called before a login fills these fields. code_ and nom_ are left as they are; the
    // positions and the nonce serve a single login.
    EffacerTexte(motDePasse1_);
    EffacerTexte(motDePasse2_);
    std::fill(Tcp().TablePositions.begin(), Tcp().TablePositions.end(), 0);
    std::fill(Tcp().NonceAuthentification.begin(), Tcp().NonceAuthentification.end(), 0);
}

std::string TIeClient::CleAuthentification() const
{
    // Used to open the server's block in both of the first two replies and to seal the second
    // request, so the passwords must stay in memory until the session key has been opened.
    return TexteCleAuthentification(code_, motDePasse1_, nom_, motDePasse2_);
}

void TIeClient::ReponseLogin(int32_t connexion, int32_t identifiantEtendu, uint8_t statut, uint8_t resultat)
{
    // Stopping the timer makes later login replies ignored, so one login gives one answer. The
    // timer and the identity are dealt with before the handler is called: a new login begun from
    // inside it would otherwise be erased on return.
    delaiLogin_.Arreter();
    EffacerIdentite();
    if (SurReponseLogin)
        SurReponseLogin(connexion, identifiantEtendu, statut, resultat);
}

void TIeClient::MemoriserIdentite(int32_t connexion, std::string_view codeUtilisateur, std::string_view motDePasse1,
                                  std::string_view nomUtilisateur, std::string_view motDePasse2)
{
    EffacerIdentite();
    // The fields are cut to 3, 30, 12 and 12 bytes before the key texts are built from them.
    code_ = Coupe(codeUtilisateur, 3);
    nom_ = Coupe(nomUtilisateur, 30);
    motDePasse1_ = Coupe(motDePasse1, 12);
    motDePasse2_ = Coupe(motDePasse2, 12);
    // Each password falls back on the default separately: with only the second one empty, the
    // first is kept. Without a default setting, an empty one stays empty.
    if (motDePasse1_.empty() || motDePasse2_.empty()) {
        std::string defaut = MotDePasseParDefaut();
        if (motDePasse1_.empty())
            motDePasse1_ = Coupe(defaut, 12);
        if (motDePasse2_.empty())
            motDePasse2_ = Coupe(defaut, 12);
        EffacerTexte(defaut);
    }
    // Used for the answer given when the delay runs out; the other answers take the connection
    // from the message received.
    connexionLogin_ = connexion;
    identifiantEtendu_ = 0;

    // Step 1: 16 distinct positions of 0..31, each under 3 random high bits.
    TCommunicationTcpClient &tcp = Tcp();
    std::array<bool, 32> prises{};
    for (uint32_t i = 0; i < 16; ++i) {
        // A rank among the 32 - i positions still free, which the loop turns into a position. With
        // 0 and 2 taken, rank 1 passes over 1 and stops at 3. The rank must stay below the number
        // of free positions, or the loop would run off the table.
        uint32_t rang = EntierAleatoire(32 - i);
        uint32_t position = 0;
        for (;; ++position)
            if (!prises[position] && rang-- == 0)
                break;
        prises[position] = true;
        // High bits 5 and position 3 give 163; the mask 31 gives 3 back when the second step uses
        // the table.
        tcp.TablePositions[i] = static_cast<uint8_t>((EntierAleatoire(8) << 5) | position);
    }
    // This first key is made from the code and the name alone; the passwords come in with the
    // second step.
    std::string cle = TexteCleIdentification(code_, nom_);
    std::string bloc;
    const bool scelle = tcp.Cryptage().Sceller(cle, tcp.TablePositions.data(), tcp.TablePositions.size(), bloc);
    EffacerTexte(cle);
    // Started before the request is sent, since replies are ignored while it is not active. It
    // also starts when the sealing failed: nothing is sent then, and the login ends with
    // ResultatLoginSansReponse.
    delaiLogin_.Demarrer(DelaiReponseLoginMs, false, [this] {
        ReponseLogin(connexionLogin_, 0, NonAutorise, ResultatLoginSansReponse);
    });
    if (scelle)
        tcp.EnvoyerMessage(tcp.AdressePropre(), CM_DEMANDER_IDENTIFICATION, bloc);
}

bool TIeClient::TraiterRepondreIdentification(const MessageRecu &message)
{
    if (!delaiLogin_.Active() || message.Longueur <= 40)
        return true; // no login in progress, or an answer too short to be used
    LecteurOctets l(message.Donnees, message.Longueur);
    // The identifier is at byte 32, the status at byte 36 and the sealed block from byte 37.
    const int32_t identifiant = l.I32A(32);
    const uint8_t statut = l.U8A(36);
    if (statut == LoginInconnu) {
        ReponseLogin(message.Adresse.Connexion, 0, NonAutorise, LoginInconnu);
        return true;
    }
    // Another refusal gives no answer at once: the login stays in progress until the delay ends
    // it.
    if (statut != 0)
        return true;
    // Kept for the answer that TraiterRepondreLogin gives at the end.
    identifiantEtendu_ = identifiant;
    TCommunicationTcpClient &tcp = Tcp();
    // The server's 16 bytes, sealed with the authentication key text. Their
    // digest is not required here: with a wrong password the server refuses
    // the next step, and says so.
    std::string cle = CleAuthentification();
    std::string secret;
    // The last two bytes of the message are not part of the block: a message of 79 bytes holds a
    // block of 40, from byte 37 to byte 76.
    const bool ouvert = tcp.Cryptage().OuvrirSansEmpreinte(cle, message.Donnees + 37, message.Longueur - 39, secret);
    // Nothing is sent and the delay is left running, so this ends as a login without a reply.
    if (!ouvert || secret.size() != 16) {
        EffacerTexte(cle);
        EffacerTexte(secret);
        return true;
    }
    // Step 2: the 16 bytes at their positions among 32 random bytes, then the nonce.
    std::string clair = OctetsAleatoires(32);
    // The positions are distinct, so no byte of the secret overwrites another; the 16 other places
    // keep their random bytes. The mask drops the random high bits of the table.
    for (size_t i = 0; i < 16; ++i)
        clair[tcp.TablePositions[i] & 31] = secret[i];
    OctetsAleatoires(tcp.NonceAuthentification.data(), tcp.NonceAuthentification.size());
    clair.append(reinterpret_cast<const char *>(tcp.NonceAuthentification.data()), tcp.NonceAuthentification.size());
    std::string bloc;
    const bool scelle = tcp.Cryptage().Sceller(cle, clair.data(), clair.size(), bloc);
    // The key, the secret and the clear text are wiped whether or not the sealing succeeded.
    EffacerTexte(cle);
    EffacerTexte(secret);
    EffacerTexte(clair);
    if (scelle)
        tcp.EnvoyerMessage(tcp.AdressePropre(), CM_DEMANDER_AUTHENTIFICATION, bloc);
    return true;
}

bool TIeClient::TraiterRepondreAuthentification(const MessageRecu &message)
{
    if (!delaiLogin_.Active())
        return true;
    LecteurOctets l(message.Donnees, message.Longueur);
    const uint8_t statut = l.U8A(0);
    // The one status that ends the login at once here; another value other than 0 waits for the
    // delay.
    if (statut == MotDePasseIncorrect) {
        ReponseLogin(message.Adresse.Connexion, 0, NonAutorise, MotDePasseIncorrect);
        return true;
    }
    if (statut != 0)
        return true;
    // The length of the sealed session key is at byte 52 and the block starts at byte 56.
    const int32_t longueur = l.I32A(52);
    if (longueur < 0 || static_cast<size_t>(longueur) > message.Longueur - 56)
        return true; // the block runs past the answer
    TCommunicationTcpClient &tcp = Tcp();
    std::string cle = CleAuthentification();
    std::string session;
    // Opened with Ouvrir, not OuvrirSansEmpreinte as in the step before: here the digest has to
    // match. A failure again leaves the delay to end the login.
    const bool ouvert = tcp.Cryptage().Ouvrir(cle, message.Donnees + 56, static_cast<size_t>(longueur), session);
    EffacerTexte(cle);
    if (!ouvert || session.size() != 16) {
        EffacerTexte(session);
        return true;
    }
    // Step 3: the link is sealed both ways with the session key.
    tcp.Scellement().DefinirCleSession(session);
    EffacerTexte(session);
    const char mode = static_cast<char>(ModeConnexionDemande);
    // Sent after the session key is set, so that this request already travels under it.
    tcp.EnvoyerMessage(tcp.AdressePropre(), CM_DEMANDER_LOGIN, std::string_view(&mode, 1));
    return true;
}

bool TIeClient::TraiterRepondreLogin(const MessageRecu &message)
{
    if (!delaiLogin_.Active())
        return true;
    const uint8_t statut = message.Donnees[0];
    const uint8_t resultat = message.Donnees[1];
    // The two tables are created before the users are asked for, so that they exist when the reply
    // comes.
    if (resultat == LoginOk) {
        CreerTableUtilisateurs();
        CreerTableGroupesUtilisateurs();
        Tcp().EnvoyerMessage(Tcp().AdressePropre(), CM_DEMANDER_UTILISATEURS);
    }
    // Called for a refusal as well, with the identifier received at the first step.
    ReponseLogin(message.Adresse.Connexion, identifiantEtendu_, statut, resultat);
    return true;
}

void TIeClient::DeconnecterLogin(int32_t connexion)
{
    // Sent before the sealing is reset, while the session key is still in place. SurReponseLogin
    // is not called, even if a login was in progress.
    Tcp().EnvoyerMessage(Tcp().AdresseDe(connexion), CM_DECONNECTER_LOGIN);
    Tcp().Scellement().Reinitialiser();
    delaiLogin_.Arreter();
    EffacerIdentite();
}

// ---------------------------------------------------------------- exclusive use

void TIeClient::DemanderModeExclusif(uint8_t action, std::string_view infosDemandeur)
{
    // One byte for the action, one for the length of the text and 200 for the text make 202.
    EcrivainOctets e(202);
    e.U8A(0, action);
    e.ChaineCourteA(1, infosDemandeur, 200);
    // Stays false when the message could not be sent, so that a later grant is not taken for an
    // answer to this request.
    demandeExclusifEnCours_ = Tcp().EnvoyerMessage(Tcp().AdressePropre(), CM_DEMANDER_MODE_EXCLUSIF, e.Octets());
}

bool TIeClient::LibererModeExclusif(uint8_t octet1, uint8_t octet2, bool attendre)
{
    const char octets[2] = {static_cast<char>(octet1), static_cast<char>(octet2)};
    TCommunicationTcpClient &tcp = Tcp();
    // The wait is ended by TraiterReponseLiberationExclusif, through SignalerReponse or
    // SignalerEchecReponse. Without it, the result tells only whether the request was sent.
    if (attendre)
        return tcp.EnvoyerEtAttendre(tcp.AdressePropre(), CM_LIBERER_MODE_EXCLUSIF, std::string_view(octets, 2), 0, 0,
                                     CM_REPONSE_LIB_MODE_EXCLUSIF);
    return tcp.EnvoyerMessage(tcp.AdressePropre(), CM_LIBERER_MODE_EXCLUSIF, std::string_view(octets, 2));
}

bool TIeClient::TraiterReponseDemandeExclusif(const MessageRecu &message)
{
    const bool accorde = message.Donnees[0] != 0;
    // Only the grant of this program's own request makes it apply changes locally.
    if (demandeExclusifEnCours_ && accorde)
        Tcp().DefinirExclusif(GP_Client, true, message.Adresse.Connexion);
    // Cleared for a refusal too, and before the handler, which may then make a new request without
    // losing its flag.
    demandeExclusifEnCours_ = false;
    if (SurReponseDemandeModeExclusif)
        SurReponseDemandeModeExclusif(accorde);
    return true;
}

bool TIeClient::TraiterReponseLiberationExclusif(const MessageRecu &message)
{
    const bool libere = message.Donnees[0] != 0;
    if (libere)
        Tcp().DefinirExclusif(GP_Client, false, message.Adresse.Connexion);
    if (SurReponseLiberationModeExclusif)
        SurReponseLiberationModeExclusif(libere);
    // The handler above has run by the time the waiting call is released. A refusal is signalled
    // as well, so that LibererModeExclusif does not wait for nothing.
    if (libere)
        Tcp().SignalerReponse(CM_REPONSE_LIB_MODE_EXCLUSIF);
    else
        Tcp().SignalerEchecReponse(CM_REPONSE_LIB_MODE_EXCLUSIF);
    return true;
}

bool TIeClient::TraiterModeExclusifModifie(const MessageRecu &message)
{
    LecteurOctets l(message.Donnees, message.Longueur);
    const uint8_t genre = l.U8A(0);
    const bool exclusif = l.U8A(1) != 0;
    const int32_t demandeur = l.I32A(4);
    TCommunicationTcpClient &tcp = Tcp();
    // Recorded for each announcement, whoever the requester is, even when the flag below does not
    // change.
    tcp.DefinirInfosExclusif(l.U8A(3), demandeur, l.ChaineCourteA(8, 200), l.U8A(2) != 0);
    if (genre != GP_Client) {
        tcp.DefinirExclusif(genre, exclusif, message.Adresse.Connexion);
        return true;
    }
    // A client's exclusive use: this program's flag follows only its own
    // request (another client's announcement leaves it as it is).
    const bool propre = demandeur == tcp.NumeroConnexionServeur();
    // The grant can arrive as this announcement or as the direct reply. Whichever comes first
    // clears demandeExclusifEnCours_, so the second does not set the exclusive use again. A
    // release is applied only while this program holds it.
    if (propre && (exclusif ? demandeExclusifEnCours_ : tcp.ClientExclusif())) {
        if (exclusif)
            demandeExclusifEnCours_ = false;
        tcp.DefinirExclusif(GP_Client, exclusif, message.Adresse.Connexion);
    }
    return true;
}

bool TIeClient::TraiterVerrouModeExclusifModifie(const MessageRecu &message)
{
    Tcp().DefinirVerrouExclusif(message.Donnees[0], message.Donnees[1] != 0, message.Adresse.Connexion);
    return true;
}

// ---------------------------------------------------------------- streams and orders

void TIeClient::DemanderStream(uint8_t genre)
{
    if (rejeu_) {
        // Asked from inside the replay (a handler): sent once it is over.
        demandesApresRejeu_.push_back(genre);
        return;
    }
    // The collection begins before the request leaves, so that no order arriving while the base is
    // read is missed. Orders left from an earlier reading are dropped, as the new base replaces
    // it.
    if (genre == StreamBase) {
        collecte_ = true;
        ordresEnAttente_.clear();
    }
    const char octet = static_cast<char>(genre);
    Tcp().EnvoyerMessage(Tcp().AdressePropre(), CM_DEMANDER_STREAM, std::string_view(&octet, 1));
    AttendreStream(genre);
}

void TIeClient::RecevoirOrdre(const uint8_t *ordre, uint32_t taille)
{
    // Kept as a copy and still handed over at once: an order received during the collection is
    // therefore handled now and again at the replay.
    if (collecte_)
        ordresEnAttente_.emplace_back(reinterpret_cast<const char *>(ordre), taille);
    if (TraiterOrdreModif)
        TraiterOrdreModif(ordre, taille);
}

void TIeClient::FinStream(uint8_t genre)
{
    // The collection runs from the request for StreamBase to the end of this stream; the end of
    // another stream does not close it.
    if (genre == StreamInfosUtilisateur)
        FinCollecte();
}

void TIeClient::FinCollecte()
{
    // A handler called by the replay may lead back here; the outer loop is already going through
    // the list.
    if (rejeu_)
        return;
    rejeu_ = true;
    // Orders that arrive during the replay are collected too, and replayed in turn.
    for (size_t i = 0; i < ordresEnAttente_.size(); ++i) {
        // Copied, because an order received during the handler can make the vector grow and move
        // its elements. The loop uses an index and reads the size again for the same reason.
        const std::string ordre = ordresEnAttente_[i];
        if (TraiterOrdreModif)
            TraiterOrdreModif(reinterpret_cast<const uint8_t *>(ordre.data()), static_cast<uint32_t>(ordre.size()));
    }
    // Both flags fall before the deferred requests are sent: with rejeu_ still set DemanderStream
    // would only queue them again, and clearing collecte_ afterwards would stop the collection
    // that a new StreamBase request begins.
    rejeu_ = false;
    collecte_ = false;
    std::vector<std::string>().swap(ordresEnAttente_);
    std::vector<uint8_t> demandes;
    // Taken into a local list, so that the loop does not run over a member that the calls may
    // change.
    demandes.swap(demandesApresRejeu_);
    for (uint8_t genre : demandes)
        DemanderStream(genre);
}
