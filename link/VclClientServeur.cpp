/*
 * Ties the UDP and TCP endpoints to the component's events, exchanges users and groups with the
 * main server, and moves streams both ways over the TCP link. A stream received is pulled: the
 * announced size opens the reception, each block is requested by position, and the last one leads
 * to the acknowledgement and the reader. A stream sent is prepared and compressed whole, then cut
 * at the positions the other side asks for. reception_ and envoi_ hold one stream each at most.
 * The end of the TCP link clears both, and a silence timer brings the link down when an expected
 * stream stops coming.
 */
#include "link/VclClientServeur.h"

#include "foundation/Journal.h"
#include "foundation/Octets.h"
#include "foundation/Utilisateurs.h"
#include "link/Trame.h"

#include <algorithm>
#include <limits>

// The handlers test the component's events when they are called, not here, so the program may set
// an event after construction. An unset request event counts as consent. The handlers capture
// this, so they remain tied to this very object.
TIeClientServeur::TIeClientServeur()
{
    // Activation events: the component's settings go to the endpoint first.
    udp_.SurRequeteActivation = [this](TCommunicationIp &e) {
        // Copied at each activation request and before the program's handler, which therefore
        // finds these values already in the endpoint.
        udp_.GenreApplication = GenreApplication;
        udp_.NomApplication = NomApplication;
        return !SurRequeteActivationUdp || SurRequeteActivationUdp(e);
    };
    udp_.SurRequeteDesactivation = [this](TCommunicationIp &e) {
        return !SurRequeteDesactivationUdp || SurRequeteDesactivationUdp(e);
    };
    udp_.SurActivation = [this](TCommunicationIp &e) {
        if (SurActivationUdp)
            SurActivationUdp(e);
    };
    udp_.SurDesactivation = [this](TCommunicationIp &e) {
        if (SurDesactivationUdp)
            SurDesactivationUdp(e);
    };
    udp_.SurRequeteConnexion = [this](TCommunicationIp &e, const AdresseSocket &pair) {
        return !SurRequeteConnexionServeur || SurRequeteConnexionServeur(e, pair);
    };
    tcp_.SurRequeteActivation = [this](TCommunicationIp &e) {
        tcp_.GenreApplication = GenreApplication;
        tcp_.NomApplication = NomApplication;
        tcp_.KeepAliveVoulu = KeepSocketTcpAlive;
        // Copied as the function it holds (foundation/Crochets.h).
        tcp_.SurErreurSocket = static_cast<const TCommunicationTcp::TSurErreurSocket &>(SurErreurSocketTcp);
        return !SurRequeteActivationTcp || SurRequeteActivationTcp(e);
    };
    tcp_.SurRequeteDesactivation = [this](TCommunicationIp &e) {
        return !SurRequeteDesactivationTcp || SurRequeteDesactivationTcp(e);
    };
    tcp_.SurActivation = [this](TCommunicationIp &e) {
        if (SurActivationTcp)
            SurActivationTcp(e);
    };
    tcp_.SurDesactivation = [this](TCommunicationIp &e) {
        // The stream state is cleared before the program's event. In the other order, a handler
        // that connects again and asks for a stream would see its new state wiped.
        LiaisonTcpDesactivee();
        if (SurDesactivationTcp)
            SurDesactivationTcp(e);
    };
    tcp_.SurConnexion = [this](TCommunicationTcp &e, int32_t connexion, int32_t code) {
        if (SurConnexionServeur)
            SurConnexionServeur(e, connexion, code);
    };
    tcp_.SurDeconnexion = [this](TCommunicationTcp &e, int32_t connexion, int32_t code) {
        if (SurDeconnexionServeur)
            SurDeconnexionServeur(e, connexion, code);
    };
    tcp_.OnCommunicationPrete = [this](TCommunicationTcpClient &e, int32_t identifiant) {
        if (SurCommunicationPrete)
            SurCommunicationPrete(e, identifiant);
    };
    tcp_.OnChangementModeExclusif = [this](bool valeur, uint8_t genre, int32_t connexion, bool valide, uint8_t action,
                                           int32_t demandeur, const std::string &infos) {
        if (SurChangementModeExclusif)
            SurChangementModeExclusif(valeur, genre, connexion, valide, action, demandeur, infos);
    };
    tcp_.OnChangementVerrouModeExclusif = [this](bool valeur, uint8_t genre, int32_t connexion) {
        if (SurChangementVerrouModeExclusif)
            SurChangementVerrouModeExclusif(valeur, genre, connexion);
    };
    tcp_.ExecuterRequete = [this](TCommunicationTcp &e, int32_t demandeur, uint32_t code, uint32_t parametre,
                                  const uint8_t *arguments, uint32_t taille) {
        if (ExecuterRequete)
            ExecuterRequete(e, demandeur, code, parametre, arguments, taille);
    };
    tcp_.OnReceptionReponseRequete = [this](int32_t connexion, const uint8_t *donnees, uint32_t taille) {
        if (TraiterReponseRequete)
            TraiterReponseRequete(connexion, donnees, taille);
    };
    // The main server ends the session: the link goes down without a message back.
    tcp_.OnDeconnexionApplicatif = [this](TCommunicationTcp &, int32_t connexion, uint8_t cause, double parametre) {
        // Taken down before DeconnexionApplicatif is raised, so that a handler which connects
        // again does not have its new link cut by this call.
        tcp_.Desactiver(MDA_Aucun, false);
        if (DeconnexionApplicatif)
            DeconnexionApplicatif(connexion, cause, parametre);
    };

    // Every handler registered here returns true, including for a message it ignores or refuses.
    tcp_.EnregistrerMessage(CM_UTILISATEURS_MODIFIES, [this](const MessageRecu &m) { return TraiterUtilisateursModifies(m); });
    tcp_.EnregistrerMessage(CM_DEMANDER_UTILISATEURS, [this](const MessageRecu &m) { return TraiterDemanderUtilisateurs(m); });
    tcp_.EnregistrerMessage(CM_ENVOI_GROUPE, [this](const MessageRecu &m) { return TraiterEnvoiGroupe(m); });
    tcp_.EnregistrerMessage(CM_ENVOI_UTILISATEUR, [this](const MessageRecu &m) { return TraiterEnvoiUtilisateur(m); });
    tcp_.EnregistrerMessage(CM_FIN_ENVOI_UTILISATEURS, [this](const MessageRecu &m) { return TraiterFinEnvoiUtilisateurs(m); });
    tcp_.EnregistrerMessage(CM_STREAM_PRET, [this](const MessageRecu &m) { return TraiterStreamPret(m); });
    tcp_.EnregistrerMessage(CM_STREAM_REFUSE, [this](const MessageRecu &m) { return TraiterStreamRefuse(m); });
    tcp_.EnregistrerMessage(CM_ENVOI_STREAM, [this](const MessageRecu &m) { return TraiterEnvoiStream(m); });
    // The serving side of streams: known and traced, nothing is served.
    tcp_.EnregistrerMessage(CM_DEMANDER_STREAM, [this](const MessageRecu &m) { return TraiterDemanderStream(m); });
    tcp_.EnregistrerMessage(CM_DEMANDER_STREAM_SUIVANT,
                            [this](const MessageRecu &m) { return TraiterDemanderStreamSuivant(m); });
    tcp_.EnregistrerMessage(CM_STREAM_BIEN_RECU, [this](const MessageRecu &m) { return TraiterStreamBienRecu(m); });
}

TIeClientServeur::~TIeClientServeur()
{
    // The endpoints go down without raising the component's events any more.
    for (TCommunicationIp *e : {static_cast<TCommunicationIp *>(&udp_), static_cast<TCommunicationIp *>(&tcp_)}) {
        // With the request event removed, no program handler is asked about, or can refuse, the
        // deactivation below.
        e->SurRequeteDesactivation = nullptr;
        e->SurDesactivation = nullptr; // the derived part is gone: no hook either
    }
    udp_.SurServeursPresents = nullptr;
    tcp_.SurDeconnexion = nullptr;
    udp_.Desactiver(MDA_Aucun, true);
    tcp_.Desactiver(MDA_Aucun, true);
    // The tables go after the link: a CM_ENVOI_UTILISATEUR or CM_ENVOI_GROUPE handled later would
    // create them again.
    LibererTableUtilisateurs();
    LibererTableGroupesUtilisateurs();
}

// An endpoint that is already active counts as a success. The call stands before "&& ok" so that
// TCP is tried even when UDP has failed: with both bits set and UDP failing, TCP still comes up
// and the answer is false. With neither bit set, the answer is true.
bool TIeClientServeur::Activer(uint8_t bits)
{
    bool ok = true;
    if (bits & CommunicationUdp)
        ok = (udp_.Activer() || udp_.Actif()) && ok;
    if (bits & CommunicationTcp)
        ok = (tcp_.Activer() || tcp_.Actif()) && ok;
    return ok;
}

// Same pattern as Activer: an endpoint already down is a success, and a failure on UDP does not
// keep TCP from being tried.
bool TIeClientServeur::Desactiver(uint8_t bits, uint8_t cause)
{
    bool ok = true;
    if (bits & CommunicationUdp)
        ok = (udp_.Desactiver(cause, false) || !udp_.Actif()) && ok;
    if (bits & CommunicationTcp)
        ok = (tcp_.Desactiver(cause, false) || !tcp_.Actif()) && ok;
    return ok;
}

void TIeClientServeur::SignalerUtilisateursModifies()
{
    if (tcp_.Actif())
        tcp_.EnvoyerMessage(tcp_.AdressePropre(), CM_UTILISATEURS_MODIFIES);
}

// Hook for the derived class, called when a complete stream has been read or has failed to
// inflate. A stream refused earlier does not come here.
void TIeClientServeur::FinStream(uint8_t) {}

// An override must call this one too, otherwise the silence timer and a half-received stream would
// outlive the link. A stream cut short here raises no refusal event.
void TIeClientServeur::LiaisonTcpDesactivee()
{
    silenceStream_.Arreter();
    reception_ = Reception();
    envoi_ = Envoi();
}

// ---------------------------------------------------------------- users and groups

namespace {

void ViderTablesUtilisateurs()
{
    CreerTableUtilisateurs();
    CreerTableGroupesUtilisateurs();
}

} // namespace

// The first event runs while the old records are still in the tables. The tables are then created
// anew and the content is requested; it comes back as one message per record and
// CM_FIN_ENVOI_UTILISATEURS, which raises the closing event. Between the two events the tables may
// be incomplete.
bool TIeClientServeur::TraiterUtilisateursModifies(const MessageRecu &)
{
    if (SurPreModificationUtilisateurs)
        SurPreModificationUtilisateurs();
    ViderTablesUtilisateurs();
    tcp_.EnvoyerMessage(tcp_.AdressePropre(), CM_DEMANDER_UTILISATEURS);
    return true;
}

bool TIeClientServeur::TraiterEnvoiGroupe(const MessageRecu &message)
{
    EnregistrementGroupeUtilisateurs groupe;
    // The text is bounded by the message length, not by a terminator. A message that does not
    // convert is dropped: no record is inserted and no event is raised.
    if (!MessageVersGroupeUtilisateurs(std::string_view(reinterpret_cast<const char *>(message.Donnees), message.Longueur),
                                       groupe))
        return true;
    // Records may come without a CM_UTILISATEURS_MODIFIES before them, so the table is created on
    // demand.
    if (!TableGroupesUtilisateurs)
        CreerTableGroupesUtilisateurs();
    // The current record is the buffer that Inserer works from, so it is filled first.
    TableGroupesUtilisateurs.Courant() = groupe;
    TableGroupesUtilisateurs.Inserer();
    if (OnChangementGroupeUtilisateurs)
        OnChangementGroupeUtilisateurs();
    return true;
}

// The counterpart of TraiterEnvoiGroupe for one user, with the same handling of unreadable
// messages and of a missing table.
bool TIeClientServeur::TraiterEnvoiUtilisateur(const MessageRecu &message)
{
    EnregistrementUtilisateur utilisateur;
    if (!MessageVersUtilisateur(std::string_view(reinterpret_cast<const char *>(message.Donnees), message.Longueur),
                                utilisateur))
        return true;
    if (!TableUtilisateurs)
        CreerTableUtilisateurs();
    TableUtilisateurs.Courant() = utilisateur;
    TableUtilisateurs.Inserer();
    if (OnChangementUtilisateur)
        OnChangementUtilisateur();
    return true;
}

bool TIeClientServeur::TraiterFinEnvoiUtilisateurs(const MessageRecu &)
{
    // A wait on this code is signalled before the program's closing event runs.
    tcp_.SignalerReponse(CM_FIN_ENVOI_UTILISATEURS);
    if (SurPostModificationUtilisateurs)
        SurPostModificationUtilisateurs();
    return true;
}

// Sends groups first, then users, then the end message. The end message goes out even when neither
// table exists, so the other side always learns that the list is over.
bool TIeClientServeur::TraiterDemanderUtilisateurs(const MessageRecu &)
{
    const AdresseConnexion serveur = tcp_.AdressePropre();
    if (TableGroupesUtilisateurs) {
        // The walk moves the table's current record, which other code may be using; its position
        // is saved here and restored after the loop.
        EmpilerPositionTable(TableGroupesUtilisateurs.Poignee());
        for (auto r = TableGroupesUtilisateurs.Premier(0); r; r = TableGroupesUtilisateurs.Suivant(0))
            tcp_.EnvoyerMessage(serveur, CM_ENVOI_GROUPE, GroupeUtilisateursVersMessage(TableGroupesUtilisateurs.Courant()));
        DepilerPositionTable(TableGroupesUtilisateurs.Poignee());
    }
    if (TableUtilisateurs) {
        EmpilerPositionTable(TableUtilisateurs.Poignee());
        for (auto r = TableUtilisateurs.Premier(0); r; r = TableUtilisateurs.Suivant(0))
            tcp_.EnvoyerMessage(serveur, CM_ENVOI_UTILISATEUR, UtilisateurVersMessage(TableUtilisateurs.Courant()));
        DepilerPositionTable(TableUtilisateurs.Poignee());
    }
    tcp_.EnvoyerMessage(serveur, CM_FIN_ENVOI_UTILISATEURS);
    return true;
}

// ---------------------------------------------------------------- streams

void TIeClientServeur::RefuserStream(uint8_t genre)
{
    // Stopped before the event: a handler that asks for another stream would otherwise have its
    // new wait cancelled.
    silenceStream_.Arreter();
    if (SurStreamRefuse)
        SurStreamRefuse(genre);
}

void TIeClientServeur::AttendreStream(uint8_t genre)
{
    // One periodic look, not a timer per block: the silence counts the
    // periods gone by since the last sign of the stream.
    silenceStreamMs_ = 0;
    genreAttendu_ = genre;
    // A running timer is kept; resetting the count and the kind above is enough to extend the
    // wait.
    if (silenceStream_.Active())
        return;
    // With a delay of 8000 ms and a cap above 2000, the period is 2000 and the fourth quiet tick
    // ends the wait. A block arriving between two ticks resets the count, and the next tick still
    // adds a full period, so the limit holds only to within one period. The lower bound of 1
    // avoids a zero period for a tiny delay.
    const int64_t periode = std::clamp<int64_t>(DelaiSilenceStreamMs / 4, 1, PeriodeVeilleStreamMaxMs);
    silenceStream_.Demarrer(periode, true, [this, periode] {
        silenceStreamMs_ += periode;
        // Reads the member rather than the argument, since the kind awaited can change while the
        // same timer runs.
        if (silenceStreamMs_ >= DelaiSilenceStreamMs)
            SilenceStream(genreAttendu_);
    });
}

// SurStreamRefuse is not raised here: the whole link is given up, with MDA_Silencieux as the
// cause.
void TIeClientServeur::SilenceStream(uint8_t genre)
{
    Journaliser("Flux " + std::to_string(genre) + " : rien du serveur principal depuis " +
                std::to_string(DelaiSilenceStreamMs / 1000) + " s, la liaison est coup\xE9" "e");
    silenceStream_.Arreter();
    reception_ = Reception();
    tcp_.Desactiver(MDA_Silencieux, false);
}

// The request carries the kind at offset 0, the position at 4 and the wanted size at 8. Position
// must already count the blocks received: after 5000 bytes, the request is for offset 5000.
void TIeClientServeur::DemanderBlocSuivant()
{
    EcrivainOctets e(12);
    e.U8A(0, reception_.Genre);
    e.I32A(4, reception_.Position);
    e.I32A(8, TailleBlocStream);
    tcp_.EnvoyerMessage(tcp_.AdressePropre(), CM_DEMANDER_STREAM_SUIVANT, e.Octets());
}

bool TIeClientServeur::TraiterStreamPret(const MessageRecu &message)
{
    LecteurOctets l(message.Donnees, message.Longueur);
    const uint8_t genre = l.U8A(0);
    const int32_t taille = l.I32A(4);
    reception_ = Reception(); // a new stream replaces one in progress
    // This ceiling bounds the compressed size; the inflated size has its own, given to Inflation
    // below. Zero is accepted: one block is still requested, and an answer of 0 bytes completes
    // the stream in TraiterEnvoiStream.
    if (taille < 0 || taille > PlafondTailleStream) {
        RefuserStream(genre);
        return true;
    }
    reception_.EnCours = true;
    reception_.Genre = genre;
    reception_.Taille = taille;
    AttendreStream(genre);
    reception_.Inflation.Commencer(static_cast<size_t>(taille), static_cast<size_t>(PlafondStreamDecompresse));
    if (SurProgressionStream)
        SurProgressionStream(genre, 0, taille);
    // The progress handler may have ended this reception or let another kind replace it; a request
    // is sent only if this one still stands.
    if (reception_.EnCours && reception_.Genre == genre)
        DemanderBlocSuivant();
    return true;
}

bool TIeClientServeur::TraiterStreamRefuse(const MessageRecu &message)
{
    const uint8_t genre = message.Donnees[0];
    // Tested before the reception: if the same kind is both offered and awaited, the refusal goes
    // to the offer. The failure signalled here ends the wait in EnvoyerStream.
    if (envoi_.EnCours && envoi_.Genre == genre) {
        // The stream this side offered.
        envoi_ = Envoi();
        tcp_.SignalerEchecReponse(CM_STREAM_BIEN_RECU);
        return true;
    }
    // Only a stream this side asked for or receives is refused here. The
    // refusal of an offer whose wait has already ended (its time-out ran
    // out) comes late: it is the answer that wait still owed, and the next
    // offer's acknowledgement must not be taken for it; taken for a
    // refused base, it would free the replica.
    const bool attendu =
        (reception_.EnCours && reception_.Genre == genre) || (silenceStream_.Active() && genreAttendu_ == genre);
    if (!attendu) {
        tcp_.SignalerEchecReponse(CM_STREAM_BIEN_RECU);
        Journaliser("Flux " + std::to_string(genre) +
                    " : refus du serveur principal pour un flux ni offert ni attendu, sans effet");
        return true;
    }
    RefuserStream(genre);
    return true;
}

// ---------------------------------------------------------------- streams served

bool TIeClientServeur::OffrirStream(uint8_t genre)
{
    // On success envoi_ holds the whole compressed stream, ready to be read at any position; on
    // failure it is left empty.
    std::string contenu;
    envoi_ = Envoi();
    // The order matters: the program fills contenu, then it is compressed, then the result is
    // measured. The size travels as a signed 32-bit number, hence the upper limit.
    if (!SurPreparerStream || !SurPreparerStream(contenu, genre) || !CompresserZlib(contenu, envoi_.Octets) ||
        envoi_.Octets.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        envoi_ = Envoi();
        return false;
    }
    envoi_.EnCours = true;
    envoi_.Genre = genre;
    return true;
}

// The test of EnCours must come before OffrirStream, which overwrites envoi_ and would destroy a
// stream still being fetched. During the wait, TraiterDemanderStreamSuivant serves the blocks as
// they are requested.
bool TIeClientServeur::EnvoyerStream(uint8_t genre, int64_t delaiMs)
{
    if (!tcp_.Actif() || envoi_.EnCours || !OffrirStream(genre))
        return false;
    EcrivainOctets pret(8);
    pret.U8A(0, genre);
    pret.I32A(4, static_cast<int32_t>(envoi_.Octets.size()));
    const bool recu =
        tcp_.EnvoyerEtAttendre(tcp_.AdressePropre(), CM_STREAM_PRET, pret.Octets(), 0, delaiMs, CM_STREAM_BIEN_RECU);
    // On success TraiterStreamBienRecu has already emptied envoi_. After a failed wait it must be
    // emptied here, or EnCours would block every later offer.
    if (!recu)
        envoi_ = Envoi();
    return recu;
}

bool TIeClientServeur::TraiterDemanderStream(const MessageRecu &message)
{
    const uint8_t genre = message.Donnees[0];
    EcrivainOctets reponse(8);
    reponse.U8A(0, genre);
    // One stream is served at a time: a request during another one is refused, as is a kind the
    // program cannot prepare.
    if (envoi_.EnCours || !OffrirStream(genre)) {
        tcp_.EnvoyerMessage(tcp_.AdressePropre(), CM_STREAM_REFUSE, reponse.Octets());
        return true;
    }
    reponse.I32A(4, static_cast<int32_t>(envoi_.Octets.size()));
    tcp_.EnvoyerMessage(tcp_.AdressePropre(), CM_STREAM_PRET, reponse.Octets());
    return true;
}

// No cursor is kept on this side: the position comes with each request, so the same block can be
// asked for again. A position equal to the total is valid and gives an empty block.
bool TIeClientServeur::TraiterDemanderStreamSuivant(const MessageRecu &message)
{
    LecteurOctets l(message.Donnees, message.Longueur);
    const uint8_t genre = l.U8A(0);
    const int32_t position = l.I32A(4);
    const int32_t taille = l.I32A(8);
    const size_t total = envoi_.Octets.size();
    // A block of a stream not offered, or outside it, is not answered.
    if (!envoi_.EnCours || genre != envoi_.Genre || position < 0 || static_cast<size_t>(position) > total ||
        taille <= 0)
        return true;
    // The block is the smallest of the size asked, the block limit and what remains. With 10000
    // bytes in all, position 9000 and 4000 asked, n is 1000, provided the block limit is not
    // lower.
    const size_t n = std::min({static_cast<size_t>(taille), static_cast<size_t>(TailleBlocStream),
                               total - static_cast<size_t>(position)});
    // The message keeps its full size even for a short last block; the count at offset 4 tells how
    // many bytes are meaningful.
    EcrivainOctets bloc(TailleEnvoiStream);
    bloc.U8A(0, genre);
    bloc.I32A(4, static_cast<int32_t>(n));
    bloc.OctetsA(EnteteEnvoiStream, envoi_.Octets.data() + position, n);
    tcp_.EnvoyerMessage(tcp_.AdressePropre(), CM_ENVOI_STREAM, bloc.Octets());
    return true;
}

bool TIeClientServeur::TraiterStreamBienRecu(const MessageRecu &message)
{
    if (!envoi_.EnCours || envoi_.Genre != message.Donnees[0])
        return true;
    // Emptied before the signal, so that the sender released by it can offer its next stream at
    // once.
    envoi_ = Envoi();
    tcp_.SignalerReponse(CM_STREAM_BIEN_RECU);
    return true;
}

bool TIeClientServeur::TraiterEnvoiStream(const MessageRecu &message)
{
    LecteurOctets l(message.Donnees, message.Longueur);
    const uint8_t genre = l.U8A(0);
    const int32_t n = l.I32A(4);
    if (!reception_.EnCours || genre != reception_.Genre)
        return true; // no stream of this kind in progress
    // The count is compared with the remaining size rather than added to the position, which
    // avoids an overflow. With 10000 announced and 9000 received, 1000 bytes complete the stream
    // and 1001 are refused.
    if (n < 0 || static_cast<size_t>(n) > TailleEnvoiStream - EnteteEnvoiStream ||
        n > reception_.Taille - reception_.Position) {
        // A block that runs past the announced size: the stream is refused.
        reception_ = Reception();
        RefuserStream(genre);
        return true;
    }
    // Advanced before the progress event and the next request, both of which rely on the new
    // position.
    reception_.Position += n;
    AttendreStream(genre);
    const int32_t position = reception_.Position, taille = reception_.Taille;
    if (SurProgressionStream)
        SurProgressionStream(genre, position, taille);
    // The position is compared as well because a restarted stream may have the same kind; its
    // position is back at 0, and this block must not enter its inflation.
    if (!reception_.EnCours || reception_.Genre != genre || reception_.Position != position)
        return true; // the progress handler let another stream begin
    // The next block is asked before this one is inflated: the main server
    // prepares it meanwhile.
    const uint8_t *bloc = message.Donnees + EnteteEnvoiStream;
    if (position < taille) {
        DemanderBlocSuivant();
        reception_.Inflation.Ajouter(bloc, static_cast<size_t>(n));
        return true;
    }

    // Complete.
    silenceStream_.Arreter();
    reception_.Inflation.Ajouter(bloc, static_cast<size_t>(n));
    // Moved out before reception_ is reset, which would lose the inflated data. With reception_
    // free, the reader can let a new stream begin.
    TDecompresseurFlux inflation = std::move(reception_.Inflation);
    reception_ = Reception();
    EcrivainOctets bienRecu(1);
    bienRecu.U8A(0, genre);
    // This acknowledges that all the bytes came, not that they inflate: a failure found below is
    // reported only on this side.
    tcp_.EnvoyerMessage(tcp_.AdressePropre(), CM_STREAM_BIEN_RECU, bienRecu.Octets());
    // The stream is one zlib stream as a whole (none at all for an empty
    // stream), inflated as its blocks came into pages that the reader gives
    // back as it goes.
    TFluxPages contenu;
    // An empty input is not a valid zlib stream, so Terminer is skipped for size 0 and the reader
    // receives empty content.
    if (taille == 0 || inflation.Terminer(contenu)) {
        if (SurLireStream)
            SurLireStream(contenu, genre, std::string());
    } else {
        RefuserStream(genre);
    }
    // Reached after the reader has returned, or after the refusal, so the derived class acts once
    // the content has been dealt with.
    FinStream(genre);
    return true;
}
