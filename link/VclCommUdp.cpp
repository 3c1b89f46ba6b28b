/*
 * Moves UDP datagrams from a socket to the message handling and, for the client, keeps a table of
 * the servers heard from. LireDatagrammes empties the socket into a queue; a posted call to
 * TraiterDatagrammes then appends each accepted datagram to its sender's buffer and hands that
 * buffer to TraiterReception. The client finds or creates the sender's entry on the way, so
 * arriving datagrams fill the table and restart its expiry timers. Handlers may change the table
 * or close the socket meanwhile, hence the repeated lookups, copies and socket comparisons.
 */
#include "link/VclCommUdp.h"

#include "link/VclWinSocket.h"

#include <QHostAddress>
#include <QUdpSocket>

// ---------------------------------------------------------------- UDP endpoint

TCommunicationUdp::TCommunicationUdp() = default;

TCommunicationUdp::~TCommunicationUdp()
{
    FermerSocket();
}

std::shared_ptr<TBufferDynamique> TCommunicationUdp::TrouverOuCreerPair(const AdresseSocket &)
{
    return nullptr;
}

bool TCommunicationUdp::OuvrirSocket()
{
    FermerSocket();
    AdresseSocket locale;
    try {
        locale = ResoudreAdresseSocket(AdresseLocale, PortLocal, "udp");
    } catch (const ESocketException &) {
        return false;
    }
    auto socket = std::make_unique<QUdpSocket>();
    // Must come before bind, where Qt would otherwise apply a proxy.
    SansMandataire(*socket);
    // Qt makes its UDP sockets broadcast-capable (SO_BROADCAST).
    if (!socket->bind(QHostAddress(locale.AdresseIPv4), locale.Port))
        return false;
    QUdpSocket *s = socket.get();
    // The datagrams are taken from the socket at once and handled from the
    // event loop once the socket's signal has returned.
    QObject::connect(s, &QUdpSocket::readyRead, s, [this, s] {
        if (s == socket_.get())
            LireDatagrammes();
    });
    // Set only once the bind has succeeded, so a null socket_ means closed for the sending and
    // closing methods.
    socket_ = std::move(socket);
    return true;
}

void TCommunicationUdp::FermerSocket()
{
    if (!socket_)
        return;
    // Emptying the queue also ends the loop in TraiterDatagrammes when a handler closes the
    // socket.
    attente_.clear();
    // The call already posted for this socket will not reset the flag: it is discarded with the
    // socket or stops at the pointer test. Left true, the flag would keep LireDatagrammes from
    // posting for the next socket.
    traitementPrevu_ = false;
    QUdpSocket *s = socket_.release();
    QObject::disconnect(s, nullptr, s, nullptr);
    s->close();
    s->deleteLater(); // a datagram handler of this socket may be running
}

bool TCommunicationUdp::EnvoyerDatagramme(const AdresseSocket &destination, const std::string &trame)
{
    if (!socket_)
        return false;
    return socket_->writeDatagram(trame.data(), static_cast<qint64>(trame.size()),
                                  QHostAddress(destination.AdresseIPv4),
                                  destination.Port) == static_cast<qint64>(trame.size());
}

void TCommunicationUdp::LireDatagrammes()
{
    char datagramme[TailleMaximaleDatagramme];
    // Qt does not emit readyRead again while a datagram is left unread, so the socket is drained
    // each time.
    while (socket_->hasPendingDatagrams()) {
        QHostAddress expediteur;
        quint16 port = 0;
        const qint64 n = socket_->readDatagram(datagramme, sizeof datagramme, &expediteur, &port);
        bool ipv4 = false;
        const quint32 adresse = expediteur.toIPv4Address(&ipv4);
        // Read errors (-1), empty datagrams (0) and senders without an IPv4 form are dropped.
        if (n > 0 && ipv4)
            attente_.push_back({AdresseSocketIPv4(adresse, port), std::string(datagramme, static_cast<size_t>(n))});
    }
    if (attente_.empty() || traitementPrevu_)
        return;
    traitementPrevu_ = true;
    QUdpSocket *s = socket_.get();
    QMetaObject::invokeMethod(
        s,
        [this, s] {
            // The socket may be closed but not yet deleted when the posted call runs.
            if (s != socket_.get())
                return;
            // Reset before the handling, so that datagrams read while a handler runs an event loop
            // of its own can post a new call.
            traitementPrevu_ = false;
            TraiterDatagrammes();
        },
        Qt::QueuedConnection);
}

void TCommunicationUdp::TraiterDatagrammes()
{
    while (!attente_.empty()) {
        // Taken out of the queue before it is handled, as a handler that closes the socket clears
        // the queue.
        Datagramme d = std::move(attente_.front());
        attente_.pop_front();
        if (!AccepterDatagrammes())
            continue;
        // The buffer is held for the whole loop: a handler may drop the peer.
        std::shared_ptr<TBufferDynamique> buffer = TrouverOuCreerPair(d.Pair);
        if (!buffer)
            continue;
        buffer->Ajouter(d.Octets.data(), d.Octets.size());
        TraiterReception(*buffer, d.Pair, etat_);
    }
}

// ---------------------------------------------------------------- discovery client

TCommunicationUdpClient::TCommunicationUdpClient()
{
    EnregistrerMessage(CM_SIGNALER_PRESENCE, [this](const MessageRecu &m) { return SignalerPresence(m); });
}

TCommunicationUdpClient::~TCommunicationUdpClient()
{
    presence_.Arreter();
    serveurs_.clear();
}

const EnregistrementServeurPresent *TCommunicationUdpClient::ServeurPresent(size_t rang) const
{
    if (rang >= serveurs_.size())
        return nullptr;
    auto it = serveurs_.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(rang));
    return &it->second->Enregistrement;
}

const EnregistrementServeurPresent *TCommunicationUdpClient::ServeurParConnexion(int32_t connexion) const
{
    for (const auto &[pair, serveur] : serveurs_)
        if (serveur->Enregistrement.Connexion == connexion)
            return &serveur->Enregistrement;
    return nullptr;
}

const EnregistrementServeurPresent *TCommunicationUdpClient::ServeurParPair(const AdresseSocket &pair) const
{
    auto it = serveurs_.find(pair);
    return it == serveurs_.end() ? nullptr : &it->second->Enregistrement;
}

void TCommunicationUdpClient::SignalerChangement()
{
    if (SurServeursPresents)
        SurServeursPresents(*this);
}

void TCommunicationUdpClient::RedemarrerExpiration(Serveur &serveur)
{
    // The callback keeps a copy of the address rather than the entry, which may be gone when it
    // runs.
    const AdresseSocket pair = serveur.Enregistrement.Pair;
    serveur.Expiration.Demarrer(ExpirationServeurMs, false, [this, pair] { Expirer(pair); });
}

// The address comes by value because erasing the entry destroys its timer, and possibly the
// callback holding the captured address.
void TCommunicationUdpClient::Expirer(AdresseSocket pair)
{
    if (serveurs_.erase(pair) > 0)
        SignalerChangement();
}

TCommunicationUdpClient::Serveur *TCommunicationUdpClient::CreerServeur(const AdresseSocket &pair)
{
    if (serveurs_.size() >= MaximumServeursPresents)
        return nullptr;
    if (SurRequeteConnexion && !SurRequeteConnexion(*this, pair))
        return nullptr;
    auto serveur = std::make_unique<Serveur>();
    serveur->Enregistrement.Pair = pair;
    // Handles start at 1 and go on counting across activations; a refused sender uses none.
    serveur->Enregistrement.Connexion = compteurConnexions_++;
    serveur->Buffer = std::make_shared<TBufferDynamique>();
    RedemarrerExpiration(*serveur);
    // Copied now: the entry is moved into the table next, and the event may remove it.
    const int32_t connexion = serveur->Enregistrement.Connexion;
    serveurs_.emplace(pair, std::move(serveur));
    SignalerChangement();
    // EnvoyerOctets finds the address by handle, so the entry must already be in the table.
    EnvoyerDemanderHost({connexion, GenreConnexionTcp});
    // The event's handler may have changed the table.
    auto it = serveurs_.find(pair);
    return it == serveurs_.end() ? nullptr : it->second.get();
}

std::shared_ptr<TBufferDynamique> TCommunicationUdpClient::TrouverOuCreerPair(const AdresseSocket &pair)
{
    auto it = serveurs_.find(pair);
    if (it != serveurs_.end()) {
        // Any datagram from a known server counts as a sign of life, before its content is looked
        // at.
        RedemarrerExpiration(*it->second);
        return it->second->Buffer;
    }
    Serveur *serveur = CreerServeur(pair);
    return serveur ? serveur->Buffer : nullptr;
}

bool TCommunicationUdpClient::SignalerPresence(const MessageRecu &message)
{
    if (!ServeurParPair(message.Pair))
        CreerServeur(message.Pair);
    return true;
}

bool TCommunicationUdpClient::TraiterEnvoyerHost(const MessageRecu &message)
{
    auto it = serveurs_.find(message.Pair);
    TypeEnvoiHostServeur host;
    // An unknown sender or a record that does not decode leaves the table as it was.
    if (it == serveurs_.end() || !host.Decoder(message.Donnees, message.Longueur))
        return true;
    EnregistrementServeurPresent &e = it->second->Enregistrement;
    e.NomServeur = host.NomServeur;
    e.NomHost = host.NomHost;
    e.Version = host.Version;
    // This is the port announced in the record, not the UDP port the datagram came from, which
    // stays in Pair.
    e.Port = host.Port;
    const EnregistrementServeurPresent copie = e; // the handlers may change the table
    if (SurReceptionHostServeur)
        SurReceptionHostServeur(*this, copie);
    SignalerChangement();
    return true;
}

bool TCommunicationUdpClient::TraiterDeconnexion(const MessageRecu &message)
{
    if (serveurs_.erase(message.Pair) > 0)
        SignalerChangement();
    return false;
}

bool TCommunicationUdpClient::TraiterDemanderHost(const MessageRecu &message)
{
    if (const EnregistrementServeurPresent *e = ServeurParPair(message.Pair))
        EnvoyerHost({e->Connexion, GenreConnexionTcp});
    return true;
}

void TCommunicationUdpClient::EnvoyerDemandePresence()
{
    EnvoyerMessage({0, GenreDiffusionUdp}, CM_DEMANDER_PRESENCE,
                   EncoderDemandePresence(GenreApplication, NomApplication));
}

bool TCommunicationUdpClient::EnvoyerOctets(const AdresseConnexion &destination, std::string &trame)
{
    if (!ScellerTrame(Cryptage(), etat_, trame))
        return false;
    switch (destination.Genre) {
    case GenreDiffusionUdp:
        try {
            return EnvoyerDatagramme(ResoudreAdresseSocket(AdresseDiffusion, PortDistant, "udp"), trame);
        } catch (const ESocketException &) {
            return false;
        }
    case GenreConnexionTcp: {
        // Despite the name of the kind, the frame leaves as a datagram; a handle no longer in the
        // table gives false.
        const EnregistrementServeurPresent *e = ServeurParConnexion(destination.Connexion);
        return e && EnvoyerDatagramme(e->Pair, trame);
    }
    case GenreTousPairsUdp: {
        bool ok = true;
        // The send stands left of && so that one failure does not keep the other servers from
        // being tried; an empty table gives true.
        for (const auto &[pair, serveur] : serveurs_)
            ok = EnvoyerDatagramme(pair, trame) && ok;
        return ok;
    }
    default:
        return false;
    }
}

bool TCommunicationUdpClient::Activation()
{
    serveurs_.clear();
    if (!OuvrirSocket())
        return false;
    presence_.Demarrer(IntervallePresenceMs, true, [this] { EnvoyerDemandePresence(); });
    // The timer first fires after 5 seconds, hence this immediate query; its failure does not fail
    // the activation.
    EnvoyerDemandePresence();
    return true;
}

bool TCommunicationUdpClient::Desactivation(uint8_t cause)
{
    presence_.Arreter();
    // Runs while the socket and the table still exist, since the servers may have to be told of
    // the disconnection.
    TCommunicationUdp::Desactivation(cause);
    FermerSocket();
    if (!serveurs_.empty()) {
        serveurs_.clear();
        SignalerChangement();
    }
    return true;
}
