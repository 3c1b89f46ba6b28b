/*
 * Tests the message layer of the link by feeding hand-built bytes to the decoder, the dispatcher,
 * the receive loop and the trace, then comparing what comes out. Decoding cases go through
 * Connexion::Lire, which turns a read into a short journal string, so a whole stream of frames is
 * checked with one comparison. Dispatch tests use Extremite, whose handlers write down the code
 * and payload length they were given. State matters in both: a Connexion keeps undecoded bytes and
 * its sealing state from one read to the next, so the order of frames in a case is part of what it
 * tests.
 */
#include "link/Protocole.h"

#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "link/AideTestsLiaison.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>
#include <zlib.h>

using namespace aide_liaison;

namespace {

// Session key given to the receiving state and also used to build sealed test frames. The two must
// match for a frame to open; a frame built with another key is expected to come out as "E".
const char *const kCle = "0123456789ABCDEF";

// One connection: its buffer, its sealing state and the endpoint's sealing object.
struct Connexion {
    TClassCryptageClientServeur cryptage;
    TBufferDynamique buffer;
    EtatScellement etat;

    // Appends one read and decodes until no whole frame is left:
    // "M<code>" per message, "E" per frame consumed without message, then
    // "I" (incomplete) or "X" (malformed).
    std::string Lire(std::string_view octets)
    {
        // Bytes left over from an earlier read are still in the buffer, so a frame split over two
        // reads is completed here.
        buffer.Ajouter(octets.data(), octets.size());
        std::string journal;
        for (;;) {
            MessageDecode m;
            // Message and Ecarte leave the switch but not the loop, because another whole frame
            // may follow in the same read. Incomplet and Malforme end it: nothing more can be
            // decoded until new bytes come. No inflate state is passed, so a body has to be a
            // complete zlib stream of its own.
            switch (DecoderMessage(cryptage, buffer, etat, m)) {
            case ResultatDecodage::Message: {
                // The longest text is "M", eight hexadecimal digits, a space and the final zero:
                // 11 bytes of the 16.
                char code[16];
                std::snprintf(code, sizeof code, "M%X ", m.Code);
                journal += code;
                break;
            }
            case ResultatDecodage::Ecarte:
                journal += "E ";
                break;
            case ResultatDecodage::Malforme:
                return journal + "X";
            case ResultatDecodage::Incomplet:
                return journal + "I";
            }
        }
    }
};

// One decoding scenario. An entry of lectures is one read, and attendu has one journal for it: "M2
// I|M3 I" means the first read gave message 2 and then ran out of whole frames, and the second
// read gave message 3.
struct CasDecodage {
    std::string nom;
    std::vector<std::string> lectures;
    std::string attendu; // journals of the reads, joined by "|"
    size_t reste = 0;    // bytes left in the buffer at the end
};

void Verifier(const std::vector<CasDecodage> &cas, bool scelle, bool accepterEnClair = true)
{
    for (const CasDecodage &k : cas) {
        // A new connection for each case: leftover bytes, or a sealed frame already received,
        // would change how the next case decodes.
        Connexion c;
        if (scelle)
            c.etat.DefinirCleSession(kCle);
        // Has an effect only once a session key has put reception in sealed mode; on a plain
        // connection plain frames are decoded whatever the flag says.
        c.etat.AccepterTramesEnClair = accepterEnClair;
        std::string journal;
        for (size_t i = 0; i < k.lectures.size(); ++i)
            journal += (i ? "|" : "") + c.Lire(k.lectures[i]);
        EXPECT_EQ(journal, k.attendu) << k.nom;
        // With the default of 0, a case also requires that nothing stays behind, even after
        // malformed data. Only a case that ends in the middle of a frame sets another value.
        EXPECT_EQ(c.buffer.Disponible(), k.reste) << k.nom;
    }
}

// Built with a count because a zero byte in a C string literal would end the string: Octet(0) is
// one byte long, whereas std::string("\0") is empty.
std::string Octet(int v) { return std::string(1, static_cast<char>(v)); }

// A zlib stream made by zlib itself (test data, not the encoder under test).
std::string Compresser(const std::string &donnees)
{
    // compress2 reads n as the room available and overwrites it with the size produced, so the
    // string starts at the worst-case size and is cut afterwards.
    uLongf n = compressBound(donnees.size());
    std::string z(n, '\0');
    compress2(reinterpret_cast<Bytef *>(z.data()), &n, reinterpret_cast<const Bytef *>(donnees.data()),
              donnees.size(), 9);
    z.resize(n);
    return z;
}

TEST(Protocole, DecodageDesTrames)
{
    const std::string f2 = TrameMessageMain(CM_SIGNALER_PRESENCE);
    const std::string f3 = TrameMessageMain(CM_DEMANDER_HOST, "abc", 4);

    CasDecodage octetParOctet{"trame octet par octet", {}, "", 0};
    for (size_t i = 0; i < f2.size(); ++i) {
        octetParOctet.lectures.push_back(f2.substr(i, 1));
        octetParOctet.attendu += i + 1 < f2.size() ? "I|" : "M2 I";
    }

    // A frame whose body is exactly 0xA00000 bytes (stored zlib blocks).
    size_t p = TailleMaximaleCorpsTrame - 6 - 5 * 160;
    // Checks the arithmetic above. 0xA00000 is 10485760, so p is 10485760 - 6 - 800 = 10484954. A
    // stored block holds at most 65535 bytes, hence 160 blocks with 5 bytes of header each; the
    // other 6 bytes are the zlib header (2) and checksum (4).
    EXPECT_EQ(TailleZlibStocke(p), TailleMaximaleCorpsTrame);
    // The 15-byte message header plus p - 15 payload bytes make exactly p bytes to store.
    const std::string grosse =
        TrameMain(1, ZlibStocke(MessageMain(CM_REPONSE_REQUETE, 0, 2, std::string(p - 15, 'r'))));
    std::string f2Mode3 = f2;
    // Byte 1 of a frame is its mode, and 2 is the highest one accepted.
    f2Mode3[1] = 3;
    const std::string message3 = MessageMain(CM_DEMANDER_HOST, 0, 2, "abc");

    // No key is set here. "X" empties the whole buffer, including good frames behind the bad
    // bytes, which is why "trame correcte puis marqueur faux" loses the f3 of its first read and
    // decodes only the one in the second. A header announcing 0xA00000 bytes is legal, so its 6
    // bytes stay and wait for the body; 0xA00001 is refused from the header, without waiting. A
    // sealed frame has valid framing, so it is skipped alone ("E") and the f2 after it is still
    // decoded.
    Verifier({
                 octetParOctet,
                 {"deux trames en une lecture", {f2 + f3}, "M2 M3 I"},
                 {"seconde trame en deux lectures", {f2 + f3.substr(0, 4), f3.substr(4)}, "M2 I|M3 I"},
                 {"mode 0 accepte", {TrameMain(0, ZlibStocke(message3))}, "M3 I"},
                 {"longueur 0xA00000 acceptee", {grosse}, "M70002 I"},
                 {"longueur 0xA00000 en attente du corps", {Hex("01 01") + Le32(0xA00000)}, "I", 6},
                 {"longueur 0xA00001 refusee", {Hex("01 01") + Le32(0xA00001) + "corps"}, "X"},
                 {"longueur negative", {Hex("01 01 ff ff ff ff")}, "X"},
                 {"marqueur 0 puis trame correcte", {Octet(0) + f2, f3}, "X|M3 I"},
                 {"mode 3 puis trame correcte", {f2Mode3, f3}, "X|M3 I"},
                 {"trame correcte puis marqueur faux", {f2 + Octet(7) + f3, f3}, "M2 X|M3 I"},
                 {"longueur declaree au-dela des donnees",
                  {TrameMain(1, ZlibStocke(MessageMain(CM_DEMANDER_HOST, 0, 2, "abc", 4)))},
                  "X"},
                 {"moins de 15 octets decompresses", {TrameMain(1, ZlibStocke(message3.substr(0, 14)))}, "X"},
                 {"corps qui n'est pas un flux zlib", {TrameMain(1, "pas du zlib"), f2}, "X|M2 I"},
                 {"flux zlib interrompu", {TrameMain(1, ZlibStocke(message3).substr(0, 20))}, "X"},
                 {"15 + 0xA00000 octets decompresses",
                  {TrameMain(1, Compresser(std::string(TailleMaximaleMessage, '\0')))},
                  "M0 I"},
                 {"au-dela de 15 + 0xA00000 octets",
                  {TrameMain(1, Compresser(std::string(TailleMaximaleMessage + 1, '\0')))},
                  "X"},
                 {"trame scellee sur une connexion en clair",
                  {TrameMain(2, BlocScelleMain(kCle, f3, std::string(16 - f3.size() % 16, 'p'))) + f2},
                  "E M2 I"},
             },
             false);
}

TEST(Protocole, DecodageDesTramesScellees)
{
    const std::string f3 = TrameMessageMain(CM_DEMANDER_HOST, "abc");
    // Pads the inner frame to a multiple of 16 bytes with 1 to 16 letters: 20 bytes get 12, and 32
    // bytes get a full 16, never 0.
    auto scellee = [](std::string_view cle, const std::string &interne) {
        return TrameMain(2, BlocScelleMain(cle, interne, std::string(16 - interne.size() % 16, 'p')));
    };
    std::string interneLongue = TrameMessageMain(CM_REPONSE_REQUETE, "x");
    // Bytes 2 to 5 hold the body length, which is the frame size less the 6-byte frame header.
    // Adding 1 makes the inner frame claim one byte more than was sealed.
    interneLongue.replace(2, 4, Le32(static_cast<uint32_t>(interneLongue.size() - 6 + 1)));
    std::string interneNegative = interneLongue;
    // Read as a signed number, this length is -1.
    interneNegative.replace(2, 4, Le32(0xFFFFFFFFu));
    const std::string suivante = scellee(kCle, f3);
    std::string tronquee = suivante;
    tronquee.pop_back();
    // The outer length is adjusted to the lost byte, so the frame is whole for the framing and the
    // shortage shows up only when the block is opened. Without this line the decoder would take
    // the first byte of the next frame as the missing one.
    tronquee.replace(2, 4, Le32(static_cast<uint32_t>(tronquee.size() - 6)));

    // A block that does not open, or whose inner length is wrong, costs one frame ("E"), and
    // suivante still decodes. A block that opens onto a body that is not zlib is malformed data
    // instead: "X", and suivante is lost with the buffer. Plain frames pass until the first sealed
    // frame that opens; after it only the keep-alive does, and even CM_DECONNEXION is dropped. A
    // sealed frame that fails to open does not trigger that switch.
    Verifier({
                 {"trame scellee", {scellee(kCle, TrameMessageMain(CM_REPONSE_REQUETE, "x"))}, "M70002 I"},
                 {"marqueur et mode internes ignores", {scellee(kCle, "\x09\x09" + f3.substr(2))}, "M3 I"},
                 {"autre cle: trame consommee sans message", {scellee("autre", f3) + suivante}, "E M3 I"},
                 {"longueur interne au-dela de l'ouvert", {scellee(kCle, interneLongue) + suivante}, "E M3 I"},
                 {"longueur interne negative", {scellee(kCle, interneNegative)}, "E I"},
                 {"moins de 6 octets ouverts", {scellee(kCle, "\x01\x01")}, "E I"},
                 {"bloc plus long que la trame", {tronquee + suivante}, "E M3 I"},
                 {"corps interne qui n'est pas du zlib", {scellee(kCle, TrameMain(1, "pas du zlib")) + suivante}, "X"},
                 {"trame en clair acceptee", {f3}, "M3 I"},
                 {"maintien de connexion en clair", {TrameMessageMain(0)}, "M0 I"},
                 {"deconnexion en clair", {TrameMessageMain(CM_DECONNEXION, std::string(16, '\0'))}, "MA0001 I"},
                 // Once a sealed frame has come, no plain frame is obeyed.
                 {"en clair apres une trame scellee", {suivante + f3, f3}, "M3 E I|E I"},
                 {"deconnexion en clair apres une trame scellee",
                  {suivante + TrameMessageMain(CM_DECONNEXION, std::string(16, '\0'))},
                  "M3 E I"},
                 {"maintien de connexion en clair apres une trame scellee", {suivante + TrameMessageMain(0)}, "M3 M0 I"},
                 {"une trame scellee qui ne s'ouvre pas ne compte pas", {scellee("autre", f3) + f3}, "E M3 I"},
             },
             true);
    // With the setting off, plain frames are dropped from the start, before any sealed frame has
    // come; the keep-alive is exempt.
    Verifier({{"trame en clair ecartee par reglage", {f3 + f3}, "E E I"},
              {"maintien de connexion en clair malgre le reglage", {TrameMessageMain(0)}, "M0 I"}},
             true, false);
}

// After the first sealed frame a plain frame is dropped and journalled
// once; a logout (plain again, then a new key) lets the switch happen anew.
TEST(Protocole, TrameEnClairEcarteeEtJournaliseeApresLaPremiereTrameScellee)
{
    std::vector<std::string> lignes;
    const PuitsJournal puits = DefinirPuitsJournal([&lignes](const std::string &l) { lignes.push_back(l); });
    const std::string f3 = TrameMessageMain(CM_DEMANDER_HOST, "abc");
    const std::string scellee = TrameMain(2, BlocScelleMain(kCle, f3, std::string(16 - f3.size() % 16, 'p')));
    Connexion c;
    c.etat.NouvelleConnexion();
    c.etat.DefinirCleSession(kCle);
    // The first f3 is taken because no sealed frame has come yet; the two after the sealed one are
    // dropped. Both drops together must add a single line to the journal, so a peer that keeps
    // sending plain frames does not fill it.
    EXPECT_EQ(c.Lire(f3 + scellee + f3 + f3), "M3 M3 E E I");
    ASSERT_EQ(lignes.size(), 2u) << "one line when taken, one when dropped";
    EXPECT_NE(lignes[0].find("accept"), std::string::npos) << lignes[0];
    // The accented letters are single bytes. The literal is split before the last "e" because e is
    // a hexadecimal digit and would otherwise be read as part of the \xE9 escape.
    EXPECT_NE(lignes[1].find("apr\xE8s une trame scell\xE9" "e"), std::string::npos) << lignes[1];
    c.etat.Reinitialiser();
    c.etat.DefinirCleSession(kCle);
    // The count stays at two: the plain frame taken under the second key is not journalled again.
    EXPECT_EQ(c.Lire(f3), "M3 I") << "a new key: the link switches to sealing again";
    EXPECT_EQ(lignes.size(), 2u);
    DefinirPuitsJournal(puits);
}

TEST(Protocole, EnteteDUnMessageEcritALaMain)
{
    // An identification request to the server's connection 7 (TCP).
    const std::string bloc(56, '\xAB');
    const std::string message = EncoderMessage(1, CM_DEMANDER_IDENTIFICATION, {7, GenreConnexionTcp}, bloc);
    // Little-endian fields: version 1, a zero, code 0x40101 as 01 01 04 00, handle 7, kind 2, then
    // the length 56 as 38 00 00 00.
    EXPECT_EQ(message, Hex("01 00 01 01 04 00 07 00 00 00 02 38 00 00 00") + bloc);
    EXPECT_EQ(EncoderMessage(0, 0, {}, "").substr(0, 1), Hex("01")); // version 0 is written 1

    // Connection identifiers sent to this client's connection -2.
    Connexion c;
    // Code 0x110002 is 02 00 11 00, and fe ff ff ff is -2: the handle must be decoded as signed.
    // The length 8 covers the two 32-bit numbers that follow.
    const std::string recu = Hex("01 00 02 00 11 00 fe ff ff ff 02 08 00 00 00"
                                 "00 00 00 00 2a 00 00 00");
    const std::string trame = TrameMain(1, ZlibStocke(recu));
    c.buffer.Ajouter(trame.data(), trame.size());
    MessageDecode m;
    ASSERT_EQ(DecoderMessage(c.cryptage, c.buffer, c.etat, m), ResultatDecodage::Message);
    EXPECT_EQ(m.Version, 1);
    EXPECT_EQ(m.Code, CM_ENVOI_IDENT_CONNEXION);
    EXPECT_EQ(m.Adresse, (AdresseConnexion{-2, GenreConnexionTcp}));
    EXPECT_EQ(m.Donnees, Hex("00 00 00 00 2a 00 00 00"));
}

TEST(Protocole, EnvoiPuisReceptionEnClairEtScelle)
{
    for (bool scelle : {false, true}) {
        Connexion c;
        if (scelle)
            c.etat.DefinirCleSession(kCle);
        std::string trame;
        // Built without a deflate state and decoded below without an inflate state, so the body
        // stands alone. Using a state on one side only would break the match.
        ASSERT_TRUE(ConstruireTrameMessage({3, GenreConnexionTcp}, CM_ENVOI_REQUETE, std::string(40, 'q'), 0, trame));
        ASSERT_TRUE(ScellerTrame(c.cryptage, c.etat, trame));
        // Sealing replaces the frame in place and changes its mode byte from 1 to 2; without a key
        // the frame keeps mode 1.
        EXPECT_EQ(trame[1], scelle ? 2 : 1);
        c.buffer.Ajouter(trame.data(), trame.size());
        MessageDecode m;
        ASSERT_EQ(DecoderMessage(c.cryptage, c.buffer, c.etat, m), ResultatDecodage::Message);
        EXPECT_EQ(m.Code, CM_ENVOI_REQUETE);
        EXPECT_EQ(m.Adresse, (AdresseConnexion{3, GenreConnexionTcp}));
        EXPECT_EQ(m.Donnees, std::string(40, 'q'));
    }
    // Starts non-empty so that the last check proves a refused build clears the output.
    std::string trame = "x";
    EXPECT_FALSE(ConstruireTrameMessage({}, CM_REPONSE_REQUETE, std::string(TailleMaximaleCorpsTrame + 1, 'z'), 1,
                                        trame));
    EXPECT_TRUE(trame.empty());
}

// An endpoint with every received code registered; handlers note what they take.
struct Extremite {
    TTraceProtocole trace;
    // Writes to the trace above, not to the program's shared one, so counts start at zero. Being
    // declared after it, the endpoint is destroyed before the trace it points to.
    TExtremiteProtocole protocole{&trace};
    std::vector<std::pair<uint32_t, uint32_t>> pris; // code, payload length

    Extremite()
    {
        for (const DefinitionMessage &d : DefinitionsMessages())
            protocole.EnregistrerMessage(d.Code, [this](const MessageRecu &m) {
                pris.emplace_back(m.Code, m.Longueur);
                // Answers False for the disconnection only, which makes the receive loop stop
                // there and leave later frames in the buffer.
                return m.Code != CM_DECONNEXION;
            });
    }
};

TEST(Protocole, BornesDesDonnees)
{
    struct Cas {
        uint32_t code;
        uint32_t longueur;
        bool pris;
    };
    // Lengths on both sides of a bound: 32 is refused and 33 taken, 108 taken and 109 refused.
    // CM_ENVOI_STREAM has equal bounds, so 4108 is the only length it accepts.
    const Cas cas[] = {
        {CM_ENVOYER_HOST, 32, false},         {CM_ENVOYER_HOST, 33, true},
        {CM_ENVOYER_HOST, 108, true},         {CM_ENVOYER_HOST, 109, false},
        {CM_ENVOI_REQUETE, 18, false},        {CM_ENVOI_REQUETE, 19, true},
        {CM_REPONSE_REQUETE, 0, true},        {CM_REPONSE_REQUETE, 0xA00000, true},
        {CM_REPONSE_REQUETE, 0xA00001, false}, {CM_ENVOI_STREAM, 4107, false},
        {CM_ENVOI_STREAM, 4108, true},        {CM_ENVOI_STREAM, 4109, false},
        {CM_DEBUT_REQUETE, 0, true},          {CM_DEBUT_REQUETE, 1, false},
        {CM_REPONDRE_AUTHENTIFICATION, 58, false}, {CM_REPONDRE_AUTHENTIFICATION, 559, true},
        {0x12345, 0, false},                  {0, 0, false}, // unknown code; keep-alive
    };
    // One block as long as the longest case; the handlers note the length and do not read the
    // bytes.
    const std::string donnees(0xA00001, '\0');
    for (const Cas &k : cas) {
        Extremite e;
        // True is expected for dropped messages too: a message nobody takes must not stop the
        // receive loop.
        EXPECT_TRUE(e.protocole.TraiterMessage(AdresseSocketIPv4(0x0A000001, 49300), {1, 2}, k.code,
                                               reinterpret_cast<const uint8_t *>(donnees.data()), k.longueur));
        EXPECT_EQ(e.pris.size(), k.pris ? 1u : 0u) << std::hex << k.code << " " << std::dec << k.longueur;
        EXPECT_EQ(e.trace.Nombre(), k.pris ? 1u : 0u) << std::hex << k.code << " " << std::dec << k.longueur;
    }
    Extremite e;
    EXPECT_EQ(e.protocole.Traitement(CM_REPONSE_REQUETE)->Maximum, TailleMaximaleCorpsTrame); // "no bound" capped
    EXPECT_FALSE(e.protocole.EnregistrerMessage(CM_ENVOYER_HOST, "autre", 0, 0, nullptr)); // first one stays
    EXPECT_EQ(e.protocole.Traitement(CM_ENVOYER_HOST)->Minimum, 33u);
    EXPECT_FALSE(e.protocole.EnregistrerMessage(0x12345, nullptr)); // not a defined message
}

TEST(Protocole, BoucleDeReception)
{
    Extremite e;
    Connexion c;
    const AdresseSocket pair = AdresseSocketIPv4(0x7F000001, 49300);
    const std::string deconnexion = TrameMessageMain(CM_DECONNEXION, std::string(16, '\0'));
    const std::string hote = TrameMessageMain(CM_DEMANDER_HOST);
    // c never gets a key, so this sealed frame cannot be opened and counts as consumed without
    // message.
    const std::string ecartee = TrameMain(2, BlocScelleMain(kCle, hote, std::string(16 - hote.size() % 16, 'p')));

    // A frame consumed without message does not stop the loop; the
    // disconnection does, and what follows waits for the next data.
    std::string lecture = ecartee + TrameMessageMain(CM_DEBUT_REQUETE) + deconnexion + hote;
    c.buffer.Ajouter(lecture.data(), lecture.size());
    e.protocole.TraiterReception(c.buffer, pair, c.etat);
    ASSERT_EQ(e.pris.size(), 2u);
    EXPECT_EQ(e.pris[1].first, CM_DECONNEXION);
    EXPECT_EQ(c.buffer.Disponible(), hote.size());

    const std::string fin = TrameMessageMain(CM_FIN_REQUETE);
    // The last byte is held back. The call still dispatches hote, left over from the previous one,
    // then keeps the incomplete frame.
    c.buffer.Ajouter(fin.data(), fin.size() - 1);
    e.protocole.TraiterReception(c.buffer, pair, c.etat);
    ASSERT_EQ(e.pris.size(), 3u);
    EXPECT_EQ(e.pris[2].first, CM_DEMANDER_HOST);
    c.buffer.Ajouter(fin.data() + fin.size() - 1, 1);
    e.protocole.TraiterReception(c.buffer, pair, c.etat);
    ASSERT_EQ(e.pris.size(), 4u);
    EXPECT_EQ(e.pris[3].first, CM_FIN_REQUETE);
    EXPECT_EQ(c.buffer.Disponible(), 0u);

    // Malformed data: the rest of the read is lost, the next read decodes.
    lecture = Hex("01 05") + hote;
    // Mode 5 is refused as soon as the two first bytes are seen, and the valid hote behind them is
    // discarded with the buffer.
    c.buffer.Ajouter(lecture.data(), lecture.size());
    e.protocole.TraiterReception(c.buffer, pair, c.etat);
    EXPECT_EQ(e.pris.size(), 4u);
    EXPECT_EQ(c.buffer.Disponible(), 0u);
}

TEST(Protocole, BoucleDeReceptionReentrante)
{
    // A handler that runs the event loop: the reply arrives and is
    // dispatched inside it, then the outer loop goes on.
    TTraceProtocole trace;
    TExtremiteProtocole p(&trace);
    Connexion c;
    std::vector<uint32_t> ordre;
    const std::string reponse = TrameMessageMain(CM_REPONSE_REQUETE, "r");
    p.EnregistrerMessage(CM_ENVOI_REQUETE, [&](const MessageRecu &) {
        ordre.push_back(CM_ENVOI_REQUETE);
        // The frame being handled has already left the buffer, so the reply lands behind the
        // waiting CM_FIN_REQUETE and the nested call starts on a clean frame boundary.
        c.buffer.Ajouter(reponse.data(), reponse.size());
        p.TraiterReception(c.buffer, {}, c.etat);
        return true;
    });
    p.EnregistrerMessage(CM_REPONSE_REQUETE, [&](const MessageRecu &) {
        ordre.push_back(CM_REPONSE_REQUETE);
        return true;
    });
    p.EnregistrerMessage(CM_FIN_REQUETE, [&](const MessageRecu &) {
        ordre.push_back(CM_FIN_REQUETE);
        return true;
    });
    // 19 zero bytes are the minimum payload of CM_ENVOI_REQUETE; a shorter one would be dropped
    // silently and the handler would not run.
    const std::string lecture =
        TrameMessageMain(CM_ENVOI_REQUETE, std::string(19, '\0')) + TrameMessageMain(CM_FIN_REQUETE);
    c.buffer.Ajouter(lecture.data(), lecture.size());
    p.TraiterReception(c.buffer, {}, c.etat);
    // The second frame was already there: the inner loop takes it before the reply.
    EXPECT_EQ(ordre, (std::vector<uint32_t>{CM_ENVOI_REQUETE, CM_FIN_REQUETE, CM_REPONSE_REQUETE}));
    EXPECT_EQ(c.buffer.Disponible(), 0u);
}

TEST(Protocole, TraceLimiteeADeuxMilleEnregistrements)
{
    // 23:59: 2000 messages; then 00:01: one more. The oldest goes, although
    // its time of day is the largest.
    HorlogeManuelle horloge(45000.0 + 1439.0 / 1440.0);
    // Records are stamped from horloge while garde lives. Declared after the clock, garde is
    // destroyed first.
    GardeHorloge garde(&horloge);
    TTraceProtocole trace;
    size_t vu = 0;
    trace.DefinirObservateur([&](size_t n) { vu = n; });
    const AdresseSocket pair = AdresseSocketIPv4(0xC0A80001, 1234);
    // The handle serves as a serial number, 0 to 1999, to show later which record was pushed out.
    for (int32_t i = 0; i < 2000; ++i)
        trace.EmpilerTrace(CM_ENVOI_STREAM, "CM_ENVOI_STREAM", pair, i);
    EXPECT_EQ(trace.Nombre(), 2000u);
    horloge.DefinirDate(45001.0 + 1.0 / 1440.0);
    // Record 2001: handle 0 leaves, so rank 0 becomes handle 1. The name of 60 letters is there to
    // be cut to 50.
    trace.EmpilerTrace(CM_FIN_REQUETE, std::string(60, 'n'), pair, 2000);
    EXPECT_EQ(trace.Nombre(), 2000u);
    EXPECT_EQ(vu, 2000u);

    EnregistrementTraceProtocole premier, dernier;
    ASSERT_TRUE(trace.Enregistrement(0, premier));
    ASSERT_TRUE(trace.Enregistrement(1999, dernier));
    EnregistrementTraceProtocole hors;
    // Ranks run from 0 to 1999, so a rank equal to the count is already outside.
    EXPECT_FALSE(trace.Enregistrement(2000, hors));
    EXPECT_EQ(premier.Connexion, 1);
    // Only the fraction of the day is kept, without the 45000 days. The tolerance absorbs the
    // digits lost when so large a whole part is removed.
    EXPECT_NEAR(premier.Heure, 1439.0 / 1440.0, 1e-9);
    EXPECT_EQ(dernier.Connexion, 2000);
    EXPECT_EQ(dernier.Code, CM_FIN_REQUETE);
    EXPECT_EQ(dernier.Nom, std::string(50, 'n'));
    EXPECT_NEAR(dernier.Heure, 1.0 / 1440.0, 1e-9);
    EXPECT_EQ(dernier.Pair, pair);
    EXPECT_EQ(dernier.Sens, SensRecu);
}

} // namespace
