/*
 * Builds and reads the messages exchanged with the server, keeps a trace of those received and
 * hands them to registered handlers. On reception, TraiterReception takes frames from the buffer
 * one at a time; DecoderMessage opens, inflates and checks each one, and TraiterMessage compares
 * its length with the registered bounds before it traces the message and calls the handler. A bad
 * frame empties the buffer, a discarded one is skipped, and an incomplete one stays until more
 * bytes arrive. The same table of codes, names and payload sizes serves registration and journal
 * lines.
 */
#include "link/Protocole.h"

#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "foundation/Octets.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr size_t TailleNom = 50;

std::string NomCoupe(std::string_view nom)
{
    return std::string(nom.substr(0, TailleNom));
}

// Empties the whole buffer, including frames that follow: once a frame is wrong, its length cannot
// be relied on to find the next one.
ResultatDecodage Malforme(TBufferDynamique &buffer, MessageDecode &message)
{
    message = MessageDecode();
    buffer.Vider();
    return ResultatDecodage::Malforme;
}

// Goes back to the position marked at the start of DecoderMessage, so the next call reads the same
// frame again from its first byte.
ResultatDecodage Incomplet(TBufferDynamique &buffer)
{
    buffer.Restaurer();
    return ResultatDecodage::Incomplet;
}

} // namespace

// Port and address are stored as given, with no change of byte order.
AdresseSocket AdresseSocketIPv4(uint32_t adresse, uint16_t port)
{
    AdresseSocket a;
    a.Famille = 2; // IPv4
    a.Port = port;
    a.AdresseIPv4 = adresse;
    return a;
}

const std::vector<DefinitionMessage> &DefinitionsMessages()
{
    // The two numbers bound the payload length without the message header; equal numbers mean a
    // fixed size. CM_ENVOI_ORDRE_MODIF has a minimum of 0, so an order too short to hold its
    // header passes here and is left to its handler. The vector is built once and lives until the
    // program ends, so pointers to its elements stay valid.
    static const std::vector<DefinitionMessage> definitions = {
        // Received by the client.
        {CM_SIGNALER_PRESENCE, "CM_SIGNALER_PRESENCE", 0, 0},
        {CM_DEMANDER_HOST, "CM_DEMANDER_HOST", 0, 0},
        {CM_ENVOYER_HOST, "CM_ENVOYER_HOST", 33, 108},
        {CM_DECONNEXION, "CM_DECONNEXION", 16, 16},
        {CM_ENVOI_REQUETE, "CM_ENVOI_REQUETE", 19, SansBorne},
        {CM_REPONSE_REQUETE, "CM_REPONSE_REQUETE", 0, SansBorne},
        {CM_DEBUT_REQUETE, "CM_DEBUT_REQUETE", 0, 0},
        {CM_FIN_REQUETE, "CM_FIN_REQUETE", 0, 0},
        {CM_ENVOI_ORDRE_MODIF, "CM_ENVOI_ORDRE_MODIF", 0, SansBorne},
        {CM_ENVOI_ORDRES_MODIFS, "CM_ENVOI_ORDRES_MODIFS", 0, SansBorne},
        {CM_REPONSE_TRAITEMENT_LONG, "CM_REPONSE_TRAITEMENT_LONG", 1, 1},
        {CM_TRAITEMENT_LONG_MODIFIE, "CM_TRAITEMENT_LONG_MODIFIE", 202, 202},
        {CM_ENVOI_INFOS_VERSION, "CM_ENVOI_INFOS_VERSION", 20, 20},
        {CM_ENVOI_IDENT_CONNEXION, "CM_ENVOI_IDENT_CONNEXION", 8, 8},
        {CM_REPONDRE_IDENTIFICATION, "CM_REPONDRE_IDENTIFICATION", 39, 539},
        {CM_REPONDRE_AUTHENTIFICATION, "CM_REPONDRE_AUTHENTIFICATION", 59, 559},
        {CM_REPONDRE_LOGIN, "CM_REPONDRE_LOGIN", 2, 2},
        {CM_REPONSE_DEM_MODE_EXCLUSIF, "CM_REPONSE_DEM_MODE_EXCLUSIF", 1, 1},
        {CM_REPONSE_LIB_MODE_EXCLUSIF, "CM_REPONSE_LIB_MODE_EXCLUSIF", 1, 1},
        {CM_MODE_EXCLUSIF_MODIFIE, "CM_MODE_EXCLUSIF_MODIFIE", 212, 212},
        {CM_VERROU_MODE_EXCLUSIF_MODIFIE, "CM_VERROU_MODE_EXCLUSIF_MODIFIE", 2, 2},
        {CM_UTILISATEURS_MODIFIES, "CM_UTILISATEURS_MODIFIES", 0, 0},
        {CM_DEMANDER_UTILISATEURS, "CM_DEMANDER_UTILISATEURS", 0, 0},
        {CM_ENVOI_GROUPE, "CM_ENVOI_GROUPE", 69, 69},
        {CM_ENVOI_UTILISATEUR, "CM_ENVOI_UTILISATEUR", 132, 132},
        {CM_FIN_ENVOI_UTILISATEURS, "CM_FIN_ENVOI_UTILISATEURS", 0, 0},
        {CM_DEMANDER_STREAM, "CM_DEMANDER_STREAM", 1, 1},
        {CM_STREAM_PRET, "CM_STREAM_PRET", 8, 8},
        {CM_STREAM_REFUSE, "CM_STREAM_REFUSE", 8, 8},
        {CM_DEMANDER_STREAM_SUIVANT, "CM_DEMANDER_STREAM_SUIVANT", 12, 12},
        {CM_ENVOI_STREAM, "CM_ENVOI_STREAM", 4108, 4108},
        {CM_STREAM_BIEN_RECU, "CM_STREAM_BIEN_RECU", 1, 1},
        // Only sent by the client.
        {CM_DEMANDER_PRESENCE, "CM_DEMANDER_PRESENCE", 12, 12},
        {CM_DEMANDER_LOGIN, "CM_DEMANDER_LOGIN", 1, 1},
        {CM_DECONNECTER_LOGIN, "CM_DECONNECTER_LOGIN", 0, 0},
        {CM_DEMANDER_IDENTIFICATION, "CM_DEMANDER_IDENTIFICATION", 56, 56},
        {CM_DEMANDER_AUTHENTIFICATION, "CM_DEMANDER_AUTHENTIFICATION", 88, 88},
        {CM_DEMANDER_MODE_EXCLUSIF, "CM_DEMANDER_MODE_EXCLUSIF", 202, 202},
        {CM_LIBERER_MODE_EXCLUSIF, "CM_LIBERER_MODE_EXCLUSIF", 2, 2},
    };
    return definitions;
}

const DefinitionMessage *DefinitionDuMessage(uint32_t code)
{
    for (const DefinitionMessage &d : DefinitionsMessages())
        if (d.Code == code)
            return &d;
    return nullptr;
}

std::string EncoderMessage(uint8_t version, uint32_t code, const AdresseConnexion &adresse, std::string_view donnees)
{
    // Layout: version at 0, a zero byte at 1, code at 2, connection at 6, kind at 10, data length
    // at 11 and data from 15. DecoderMessage reads these same offsets, so both must change
    // together. Eight bytes of data give a message of 23 bytes.
    EcrivainOctets e;
    e.U8(version == 0 ? 1 : version);
    e.U8(0);
    e.U32(code);
    e.I32(adresse.Connexion);
    e.U8(adresse.Genre);
    e.U32(static_cast<uint32_t>(donnees.size()));
    e.Octets(donnees);
    return e.Prendre();
}

bool ConstruireTrameMessage(const AdresseConnexion &adresse, uint32_t code, std::string_view donnees,
                            uint8_t version, std::string &trame, TCompresseurTrame *compresseur)
{
    // Cleared before the size check, so data that is too long leaves an empty frame and not the
    // previous one.
    trame.clear();
    if (donnees.size() > TailleMaximaleCorpsTrame)
        return false;
    std::string message = EncoderMessage(version, code, adresse, donnees);
    return compresseur != nullptr ? compresseur->Encoder(message.data(), message.size(), trame)
                                  : EncoderTrame(message.data(), message.size(), trame);
}

ResultatDecodage DecoderMessage(TClassCryptageClientServeur &cryptage, TBufferDynamique &buffer,
                                const EtatScellement &etat, MessageDecode &message,
                                TDecompresseurTrame *decompresseur)
{
    // Built only when the caller passes no decompressor. It is declared at function level because
    // the pointer is used until the body has been inflated.
    std::optional<TDecompresseurTrame> propre;
    if (decompresseur == nullptr)
        decompresseur = &propre.emplace();
    message = MessageDecode();
    buffer.Marquer();
    uint8_t entete[TailleEnteteTrame];
    // The header is read in three steps so that a wrong marker or mode is refused at once, without
    // waiting for six bytes to arrive.
    if (!buffer.Lire(entete, 1))
        return Incomplet(buffer);
    if (entete[0] != MarqueurTrame)
        return Malforme(buffer, message);
    if (!buffer.Lire(entete + 1, 1))
        return Incomplet(buffer);
    const uint8_t mode = entete[1];
    if (mode > ModeTrameScellee)
        return Malforme(buffer, message);
    if (!buffer.Lire(entete + 2, 4))
        return Incomplet(buffer);
    // Read as signed: a length with its top bit set becomes negative and is refused as malformed,
    // not waited for.
    const int32_t longueur = static_cast<int32_t>(LireU32LE(entete + 2));
    if (longueur < 0 || static_cast<uint32_t>(longueur) > TailleMaximaleCorpsTrame)
        return Malforme(buffer, message); // wrong size
    // Checked before the body is allocated, so an announced length takes no memory until its bytes
    // have arrived.
    if (buffer.Disponible() < static_cast<size_t>(longueur))
        return Incomplet(buffer);
    std::string corps(static_cast<size_t>(longueur), '\0');
    buffer.Lire(corps.data(), corps.size());

    // The frame is consumed from here.
    std::string inflate;
    if (mode == ModeTrameScellee) {
        std::string ouvert;
        bool ok = OuvrirTrame(cryptage, etat, mode, corps.data(), corps.size(), ouvert);
        // The opened bytes are a compressed frame whose own marker and mode
        // are not looked at; its length must fit what was opened.
        int32_t interne = ok && ouvert.size() >= TailleEnteteTrame
                              ? static_cast<int32_t>(LireU32LE(ouvert.data() + 2))
                              : -1;
        if (interne < 0 || static_cast<size_t>(interne) > ouvert.size() - TailleEnteteTrame) {
            // Only this frame is consumed and the caller goes on with the next one, unlike a
            // malformed frame, which empties the buffer.
            buffer.Valider();
            return ResultatDecodage::Ecarte;
        }
        if (!decompresseur->Decompresser(ouvert.data() + TailleEnteteTrame, static_cast<size_t>(interne),
                                         TailleMaximaleMessage, inflate))
            return Malforme(buffer, message);
    } else if (!decompresseur->Decompresser(corps.data(), corps.size(), TailleMaximaleMessage, inflate)) {
        return Malforme(buffer, message);
    }

    LecteurOctets lecteur(inflate);
    // Must come before the read at offset 11 and the subtraction below, both of which need a
    // complete message header.
    if (inflate.size() < TailleEnteteMessage)
        return Malforme(buffer, message);
    const uint32_t longueurDonnees = lecteur.U32A(11);
    // Fewer data bytes than were inflated is accepted, and the extra bytes are left out of
    // Donnees. More than were inflated is malformed.
    if (longueurDonnees > inflate.size() - TailleEnteteMessage)
        return Malforme(buffer, message);
    buffer.Valider();

    const uint32_t code = lecteur.U32A(2);
    // Set only after the content has been checked, so a malformed sealed frame does not change how
    // plain ones are treated. The state is written through a const reference, so calls sharing it
    // must not run at the same time.
    if (mode == ModeTrameScellee)
        etat.TrameScelleeRecue = true;
    // Plain frames while receiving sealed: taken while the link switches to
    // sealing (by the setting, the keep-alive and the disconnection always);
    // once a sealed frame has come, nobody but the key's holder speaks on
    // this link: a plain frame is unauthenticated input, dropped.
    const bool apresScellee = etat.TrameScelleeRecue;
    // Before the first sealed frame, CM_DECONNEXION passes and other codes depend on
    // AccepterTramesEnClair; afterwards CM_DECONNEXION is dropped as well. Code 0 skips this block
    // in both cases, and TraiterMessage does nothing with it.
    if (mode != ModeTrameScellee && etat.ModeReception == ModeScelle && code != 0 &&
        (apresScellee || code != CM_DECONNEXION)) {
        const bool acceptee = !apresScellee && etat.AccepterTramesEnClair;
        // Two separate flags, so a link that first accepts plain frames and later drops them gets
        // one line for each.
        bool &journalisee = acceptee ? etat.TrameEnClairJournalisee : etat.TrameEnClairEcarteeJournalisee;
        if (!journalisee) {
            journalisee = true;
            const DefinitionMessage *d = DefinitionDuMessage(code);
            // The literals are split after \xE9 because a following "e" is a hexadecimal digit and
            // would be read as part of the escape.
            Journaliser(std::string("Trames en clair re\xE7ues sur la liaison scell\xE9" "e (") +
                        (d ? d->Nom : "code " + std::to_string(code)) + ") : " +
                        (acceptee ? "accept\xE9" "es" : "\xE9" "cart\xE9" "es") +
                        (apresScellee ? " apr\xE8s une trame scell\xE9" "e" : "") + " (une ligne par connexion)");
        }
        if (!acceptee)
            return ResultatDecodage::Ecarte;
    }
    message.Version = lecteur.U8A(0);
    message.Code = code;
    message.Adresse.Connexion = lecteur.I32A(6);
    message.Adresse.Genre = lecteur.U8A(10);
    message.Donnees = inflate.substr(TailleEnteteMessage, longueurDonnees);
    return ResultatDecodage::Message;
}

// ---------------------------------------------------------------- trace

TTraceProtocole::TTraceProtocole() : anneau_(Capacite) {}

void TTraceProtocole::EmpilerTrace(uint32_t code, std::string_view nom, const AdresseSocket &pair,
                                   int32_t connexion, uint8_t sens)
{
    const double maintenant = HorlogeCourante().Maintenant();
    std::function<void(size_t)> observateur;
    size_t nombre;
    {
        std::lock_guard<std::mutex> garde(verrou_);
        // Kept in arrival order: the oldest record goes first (the time of
        // day starts again at midnight, so it cannot order the records).
        size_t rang;
        // When the ring is full, the new record takes the oldest one's slot and the start moves
        // on: with premier_ at 2, slot 2 is overwritten and premier_ becomes 3, so slot 2 is now
        // the newest.
        if (nombre_ == Capacite) {
            rang = premier_;
            premier_ = (premier_ + 1) % Capacite;
        } else {
            rang = (premier_ + nombre_) % Capacite;
            ++nombre_;
        }
        // The slot may still hold an older record, so each field has to be assigned.
        EnregistrementTraceProtocole &e = anneau_[rang];
        // Keeps the fraction of the day: 45000.75 becomes 0.75, which is 18:00.
        e.Heure = maintenant - std::floor(maintenant);
        e.Code = code;
        e.Nom.assign(nom.substr(0, TailleNom));
        e.Pair = pair;
        e.Connexion = connexion;
        e.Sens = sens;
        nombre = nombre_;
        observateur = observateur_;
    }
    // Called on a copy and after the lock is released, so the observer may read the trace without
    // blocking on the mutex. By then other threads may have added records beyond the number it
    // receives.
    if (observateur)
        observateur(nombre);
}

size_t TTraceProtocole::Nombre() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return nombre_;
}

// Rank 0 is the oldest record. Once the ring is full, each new record shifts the ranks by one, so
// a loop over them can miss a record if messages arrive meanwhile.
bool TTraceProtocole::Enregistrement(size_t rang, EnregistrementTraceProtocole &enregistrement) const
{
    std::lock_guard<std::mutex> garde(verrou_);
    if (rang >= nombre_)
        return false;
    enregistrement = anneau_[(premier_ + rang) % Capacite];
    return true;
}

// A call already under way in EmpilerTrace holds its own copy, so the former observer can still
// run once after this returns. What it captures must live that long.
void TTraceProtocole::DefinirObservateur(std::function<void(size_t)> observateur)
{
    std::lock_guard<std::mutex> garde(verrou_);
    observateur_ = std::move(observateur);
}

TTraceProtocole &TraceProtocole()
{
    static TTraceProtocole trace;
    return trace;
}

// ---------------------------------------------------------------- dispatch

TExtremiteProtocole::TExtremiteProtocole(TTraceProtocole *trace) : trace_(trace) {}

bool TExtremiteProtocole::EnregistrerMessage(uint32_t code, std::string_view nom, uint32_t minimum,
                                             uint32_t maximum, TraitementMessage traitement)
{
    EnregistrementTraitementMessage e;
    e.Code = code;
    e.Nom = NomCoupe(nom);
    // Both bounds are capped at the largest frame body, which also gives SansBorne a real limit.
    e.Minimum = std::min(minimum, TailleMaximaleCorpsTrame);
    e.Maximum = std::min(maximum, TailleMaximaleCorpsTrame);
    e.Traitement = std::move(traitement);
    // The first registration of a code stays; a second one changes nothing and returns false.
    return table_.emplace(code, std::move(e)).second;
}

bool TExtremiteProtocole::EnregistrerMessage(uint32_t code, TraitementMessage traitement)
{
    const DefinitionMessage *d = DefinitionDuMessage(code);
    // A code absent from the definitions cannot be registered this way and gives false.
    return d && EnregistrerMessage(code, d->Nom, d->Minimum, d->Maximum, std::move(traitement));
}

const EnregistrementTraitementMessage *TExtremiteProtocole::Traitement(uint32_t code) const
{
    auto it = table_.find(code);
    return it == table_.end() ? nullptr : &it->second;
}

bool TExtremiteProtocole::TraiterMessage(const AdresseSocket &pair, const AdresseConnexion &adresse, uint32_t code,
                                         const uint8_t *donnees, uint32_t longueur)
{
    if (code == 0)
        return true; // keep-alive
    const EnregistrementTraitementMessage *e = Traitement(code);
    // An unknown code or a length outside the bounds is ignored without a trace, and reception
    // goes on. CM_REPONDRE_LOGIN, with both bounds at 2, is ignored when it carries 3 bytes.
    if (!e || longueur < e->Minimum || longueur > e->Maximum)
        return true;
    if (trace_)
        trace_->EmpilerTrace(code, e->Nom, pair, adresse.Connexion, SensRecu);
    // A code registered without a handler is still traced, since the trace comes first.
    if (!e->Traitement)
        return true;
    MessageRecu m;
    m.Pair = pair;
    m.Adresse = adresse;
    m.Code = code;
    // Points into the caller's memory and is valid only during the call; a handler that needs the
    // bytes later must copy them.
    m.Donnees = donnees;
    m.Longueur = longueur;
    return e->Traitement(m);
}

bool TExtremiteProtocole::TraiterReception(TBufferDynamique &buffer, const AdresseSocket &pair,
                                           const EtatScellement &etat)
{
    // Ends because each pass either consumes a frame or returns. After a malformed frame the
    // buffer is already empty, so true simply means waiting for new bytes.
    for (;;) {
        MessageDecode message;
        switch (DecoderMessage(cryptage_, buffer, etat, message, &decompresseur_)) {
        case ResultatDecodage::Incomplet:
        case ResultatDecodage::Malforme:
            return true;
        case ResultatDecodage::Ecarte:
            continue;
        case ResultatDecodage::Message:
            break;
        }
        // When a handler answers false, the loop stops at once and frames not yet read stay in the
        // buffer.
        if (!TraiterMessage(pair, message.Adresse, message.Code,
                            reinterpret_cast<const uint8_t *>(message.Donnees.data()),
                            static_cast<uint32_t>(message.Donnees.size())))
            return false;
    }
}
