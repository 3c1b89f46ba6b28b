// Feeds arbitrary bytes to the frame decoder and the dispatcher of two
// connections, one plain and one sealed, as a socket would deliver them.
//
// Input: byte 0 holds options (bit 0: the sealed connection takes plain
// frames), then pieces of [kind][length n][n bytes]. By kind % 4 a
// piece is appended as it stands (0), taken as a message and put into a
// frame (1), the same then sealed with the session key (2), or sealed
// as it stands as the inner frame of a sealed frame (3). Kinds 1 to 3 let
// the fuzzer reach the message and the opened frame with valid checksums
// and digests.
#include "foundation/Aleatoire.h"
#include "foundation/Journal.h"
#include "link/AideTestsLiaison.h"
#include "link/Protocole.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

const char kCle[] = "0123456789ABCDEF";

// The two connections, their handler tables and protocol traces (2000
// records each) are built once; each input starts them afresh.
struct Connexion {
    Connexion()
    {
        for (const DefinitionMessage &d : DefinitionsMessages())
            protocole.EnregistrerMessage(d.Code, [this](const MessageRecu &m) {
                // Touch every payload byte so that a read beyond it is caught.
                for (uint32_t i = 0; i < m.Longueur; ++i)
                    somme += m.Donnees[i];
                return m.Code != CM_DECONNEXION;
            });
    }

    void NouvelleConnexion()
    {
        buffer.Vider();
        etat.NouvelleConnexion();
    }

    void Recevoir(const std::string &octets)
    {
        buffer.Ajouter(octets.data(), octets.size());
        protocole.TraiterReception(buffer, AdresseSocketIPv4(0x7F000001, 49300), etat);
    }

    TTraceProtocole trace;
    TExtremiteProtocole protocole{&trace};
    TBufferDynamique buffer;
    EtatScellement etat;
    uint32_t somme = 0;
};

std::string Preparer(uint8_t genre, const uint8_t *octets, size_t n, TClassCryptageClientServeur &cryptage,
                     const EtatScellement &scelle)
{
    std::string piece(reinterpret_cast<const char *>(octets), n);
    if (genre == 0)
        return piece;
    // The body is a zlib stream of stored blocks: as valid as a compressed
    // one for the inflater, and made without setting up a compressor.
    const std::string trame = genre == 3 ? piece : aide_liaison::TrameMain(1, aide_liaison::ZlibStocke(piece));
    std::string resultat = trame;
    if (genre >= 2 && !ScellerTrame(cryptage, scelle, resultat))
        return std::string();
    return resultat;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    static bool initialise = false;
    if (!initialise) {
        // Reproducible padding bytes.
        DefinirSourceAleatoire([](void *d, size_t n) { std::memset(d, 0x5A, n); });
        DefinirPuitsJournal([](const std::string &) {});
        initialise = true;
    }
    if (taille == 0)
        return 0;

    static Connexion enClair;
    static Connexion scellee;
    enClair.NouvelleConnexion();
    scellee.NouvelleConnexion();
    scellee.etat.DefinirCleSession(kCle);
    scellee.etat.AccepterTramesEnClair = (donnees[0] & 1) != 0;
    TClassCryptageClientServeur cryptage;
    EtatScellement envoi;
    envoi.DefinirCleSession(kCle);

    size_t pos = 1;
    while (pos + 2 <= taille) {
        const uint8_t genre = donnees[pos] % 4;
        size_t n = donnees[pos + 1];
        pos += 2;
        if (n > taille - pos)
            n = taille - pos;
        const std::string piece = Preparer(genre, donnees + pos, n, cryptage, envoi);
        pos += n;
        enClair.Recevoir(piece);
        scellee.Recevoir(piece);
    }
    return 0;
}
