/*
 * Encodes and decodes fixed-layout link payloads and holds the behaviour the endpoints share.
 * Outgoing messages take one path: a helper encodes the payload, EnvoyerMessage frames it, and the
 * virtual EnvoyerOctets sends it. Incoming ones reach virtual handlers through the table filled by
 * the constructor. Activer and Desactiver wrap the virtual Activation and Desactivation with
 * callbacks that can refuse or report the change, and keep the result in actif_.
 */
#include "link/VclCommIp.h"

#include "foundation/Octets.h"

#include <QHostInfo>

std::string EncoderDeconnexion(uint8_t cause, double parametre)
{
    EcrivainOctets e(TailleDeconnexion);
    e.U8A(0, cause);
    e.F64A(8, parametre);
    return e.Prendre();
}

std::string EncoderDemandePresence(uint8_t genreApplication, std::string_view nomApplication)
{
    EcrivainOctets e(TailleDemandePresence);
    e.U8A(0, genreApplication);
    e.ChaineCourteA(1, nomApplication, 10);
    return e.Prendre();
}

std::string TypeEnvoiHostClient::Encoder() const
{
    EcrivainOctets e(Taille);
    e.U8A(0, Genre);
    e.ChaineCourteA(1, NomHost, 31);
    return e.Prendre();
}

std::string TypeEnvoiHostServeur::Encoder() const
{
    EcrivainOctets e(Taille);
    e.ChaineCourteA(0, NomServeur, 50);
    e.ChaineCourteA(51, NomHost, 30);
    e.U16A(84, Port);
    e.I32A(92, Version.Numero1);
    e.I32A(96, Version.Numero2);
    e.I32A(100, Version.Numero3);
    e.I32A(104, Version.Numero4);
    return e.Prendre();
}

bool TypeEnvoiHostServeur::Decoder(const uint8_t *donnees, size_t n)
{
    // Another size is refused before any field changes. Past this check the fields are overwritten
    // even if the final Ok() is false, so use them only on a true result.
    if (n != Taille)
        return false;
    LecteurOctets l(donnees, n);
    NomServeur = l.ChaineCourteA(0, 50);
    NomHost = l.ChaineCourteA(51, 30);
    Port = l.U16A(84);
    Version = TypeVersion{};
    Version.Numero1 = l.I32A(92);
    Version.Numero2 = l.I32A(96);
    Version.Numero3 = l.I32A(100);
    Version.Numero4 = l.I32A(104);
    return l.Ok();
}

std::string NomHostLocal()
{
    QByteArray nom = QHostInfo::localHostName().toLatin1();
    // Latin-1 holds one byte per character, so the cut never splits one: a 35-byte name keeps its
    // first 30.
    return std::string(nom.constData(), static_cast<size_t>(nom.size() < 30 ? nom.size() : 30));
}

// ---------------------------------------------------------------- endpoint

TCommunicationIp::TCommunicationIp() : NomHost(NomHostLocal())
{
    // The virtual call is resolved when a message arrives, so a derived class changes the handling
    // by overriding, without registering again.
    EnregistrerMessage(CM_DEMANDER_HOST, [this](const MessageRecu &m) { return TraiterDemanderHost(m); });
    EnregistrerMessage(CM_ENVOYER_HOST, [this](const MessageRecu &m) { return TraiterEnvoyerHost(m); });
    EnregistrerMessage(CM_DECONNEXION, [this](const MessageRecu &m) { return TraiterDeconnexion(m); });
}

bool TCommunicationIp::Activer()
{
    if (actif_)
        return false;
    if (SurRequeteActivation && !SurRequeteActivation(*this))
        return false;
    // actif_ is still false while Activation runs, so a callback raised inside it sees an inactive
    // endpoint.
    actif_ = Activation();
    if (!actif_)
        return false;
    if (SurActivation)
        SurActivation(*this);
    return true;
}

bool TCommunicationIp::Desactiver(uint8_t cause, bool forcer)
{
    if (!actif_)
        return false;
    if (!forcer && SurRequeteDesactivation && !SurRequeteDesactivation(*this))
        return false;
    // actif_ stays true during Desactivation; if that returns false, the endpoint remains active
    // and no event is raised.
    actif_ = !Desactivation(cause);
    if (actif_)
        return false;
    if (SurDesactivation)
        SurDesactivation(*this);
    return true;
}

bool TCommunicationIp::EnvoyerMessage(const AdresseConnexion &destination, uint32_t code, std::string_view donnees,
                                      uint8_t version)
{
    std::string trame;
    if (!ConstruireTrameMessage(destination, code, donnees, version, trame, &Compresseur()))
        return false;
    return EnvoyerOctets(destination, trame);
}

bool TCommunicationIp::EnvoyerDemanderHost(const AdresseConnexion &destination)
{
    return EnvoyerMessage(destination, CM_DEMANDER_HOST);
}

bool TCommunicationIp::EnvoyerHost(const AdresseConnexion &destination)
{
    TypeEnvoiHostClient host;
    host.Genre = GenreApplication;
    host.NomHost = NomHost;
    // Called after the defaults are set and before encoding, so the callback can replace either
    // field.
    if (RemplirHostClient)
        RemplirHostClient(*this, host);
    return EnvoyerMessage(destination, CM_ENVOYER_HOST, host.Encoder());
}

bool TCommunicationIp::EnvoyerDeconnexion(const AdresseConnexion &destination, uint8_t cause, double parametre)
{
    // The socket layer hands the message over before any close that follows.
    return EnvoyerMessage(destination, CM_DECONNEXION, EncoderDeconnexion(cause, parametre));
}

bool TCommunicationIp::EnvoyerOctets(const AdresseConnexion &, std::string &)
{
    return false;
}

bool TCommunicationIp::TraiterEnvoyerHost(const MessageRecu &)
{
    return true;
}

bool TCommunicationIp::TraiterDeconnexion(const MessageRecu &)
{
    // Unlike the other base handlers, returns false, which leaves the messages behind a
    // disconnection waiting.
    return false;
}

bool TCommunicationIp::TraiterDemanderHost(const MessageRecu &)
{
    return true;
}

bool TCommunicationIp::Activation()
{
    return true;
}

bool TCommunicationIp::Desactivation(uint8_t cause)
{
    // The send result is ignored: a failed notice does not keep the endpoint active.
    if (cause != MDA_Aucun)
        EnvoyerDeconnexion(AdressePropre(), cause, 0);
    return true;
}
