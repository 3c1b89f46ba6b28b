/*
 * Turns messages into frames and zlib streams into bytes, on top of zlib. On the way out,
 * TCompresseurTrame deflates behind a gap of six bytes, then writes the header there once the body
 * length is known. On the way in, TDecompresseurTrame and TDecompresseurFlux share the Inflater
 * loop and differ in the output they grow: a vector kept between frames, or pages handed over at
 * the end. The free functions run the same classes on a state made for a single call, except
 * CompresserZlib, which calls zlib directly.
 */
#include "link/Trame.h"

#include "foundation/Fichiers.h"
#include "foundation/Octets.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <zlib.h>

namespace {

// The smallest output room given to inflate.
constexpr size_t PlaceMinimale = 4096;

// Attente lets TDecompresseurFlux take more bytes; for TDecompresseurTrame, which holds its whole
// input, it is a failure like Erreur, since the stream was cut short.
enum class EtatInflation { Fini, Attente, Erreur };

// Inflates the input given to `flux` into an output that grows:
// place(produits) answers the room from byte `produits` on (an empty room
// when it cannot grow); `produits` counts the bytes produced, from call to
// call. Fini at the end of the stream (bytes after it are left), Attente
// when every byte given was used before the end, Erreur for corrupt data
// or an output beyond the cap.
template <class Place>
EtatInflation Inflater(z_stream &flux, size_t plafond, Place place, size_t &produits)
{
    for (;;) {
        const auto [zone, libre] = place(produits);
        if (zone == nullptr || libre == 0)
            return EtatInflation::Erreur;
        // zlib counts room in a uInt, so a larger room is offered in pieces, one per turn of the
        // loop.
        const auto morceau = static_cast<uInt>(std::min<size_t>(libre, UINT_MAX));
        flux.next_out = zone;
        flux.avail_out = morceau;
        const int r = inflate(&flux, Z_NO_FLUSH);
        produits += morceau - flux.avail_out;
        // Tested before the end of the stream, so that a stream which ends just past the cap is
        // refused too. With a cap of 9 and a content of 10 bytes, the room is 10 bytes, produits
        // reaches 10 and the answer is Erreur.
        if (produits > plafond)
            return EtatInflation::Erreur;
        if (r == Z_STREAM_END)
            return EtatInflation::Fini;
        // No progress without input: this comes when the turn before used up the input and the
        // room together, and the new room showed that nothing was left to write.
        if (r == Z_BUF_ERROR && flux.avail_in == 0)
            return EtatInflation::Attente;
        if (r != Z_OK)
            return EtatInflation::Erreur;
        // Room left over means that inflate holds no more output for this input. With the output
        // full it may still hold some, so the loop goes round again with more room.
        if (flux.avail_in == 0 && flux.avail_out > 0)
            return EtatInflation::Attente;
    }
}

// The next size of a growing output: doubled, at least PlaceMinimale, and
// never more than one byte past the cap (that byte tells an output beyond it).
size_t TailleSuivante(size_t taille, size_t plafond)
{
    // A cap of SIZE_MAX stays as it is, since adding one would wrap to 0.
    const size_t limite = plafond == SIZE_MAX ? plafond : plafond + 1;
    // From 0 the size becomes 4096, then 8192, 16384 and so on; with a cap of 10 it is 11 at once.
    // The test on SIZE_MAX / 2 keeps the doubling from wrapping.
    return std::min(limite, std::max(PlaceMinimale, taille > SIZE_MAX / 2 ? SIZE_MAX : 2 * taille));
}

// The first size of the output of a whole stream: the estimate.
size_t PremiereTaille(size_t estimation, size_t plafond)
{
    const size_t limite = plafond == SIZE_MAX ? plafond : plafond + 1;
    // An estimate of 800 gives 4096 and one of 8000 gives 8000, or 5001 when the cap is 5000.
    return std::min(limite, std::max(PlaceMinimale, estimation));
}

// The output buffer a frame inflater keeps between frames; a larger one,
// made for a large message, is let go after it.
constexpr size_t TamponGarde = 1024 * 1024;

} // namespace

std::string EnteteTrame(uint8_t mode, uint32_t longueurCorps)
{
    EcrivainOctets e;
    e.U8(MarqueurTrame);
    e.U8(mode);
    e.U32(longueurCorps);
    return e.Prendre();
}

// ---------------------------------------------------------------- deflate

struct TCompresseurTrame::Etat {
    z_stream Flux{};
    // True once deflateInit has succeeded; deflateEnd is called on such a stream only.
    bool Pret = false;
    ~Etat()
    {
        if (Pret)
            deflateEnd(&Flux);
    }
};

// Trame.h gives the levels as plain numbers, without zlib.h; this ties them to the values that
// deflateInit expects.
static_assert(NiveauCompressionDefaut == Z_DEFAULT_COMPRESSION && NiveauSansCompression == Z_NO_COMPRESSION);

TCompresseurTrame::TCompresseurTrame(int niveau) : etat_(std::make_unique<Etat>()), niveau_(niveau)
{
    // A failure is not reported here: Pret stays false and Encoder tries again.
    etat_->Pret = deflateInit(&etat_->Flux, niveau_) == Z_OK;
}

// Defined here, where Etat is complete, as the unique_ptr needs in order to delete it. The same
// holds for the other two classes.
TCompresseurTrame::~TCompresseurTrame() = default;

bool TCompresseurTrame::Encoder(const void *message, size_t longueur, std::string &trame)
{
    trame.clear();
    if (longueur > UINT_MAX)
        return false;
    // Held to the end of the call, because the whole compression works on the one shared z_stream.
    std::lock_guard<std::mutex> garde(verrou_);
    if (!etat_->Pret) {
        // The state could not be made (memory): a second try.
        etat_->Flux = z_stream{};
        etat_->Pret = deflateInit(&etat_->Flux, niveau_) == Z_OK;
        if (!etat_->Pret)
            return false;
    }
    z_stream &flux = etat_->Flux;
    // Starts a new stream but keeps the memory and the level, so nothing of the previous frame is
    // carried into this one.
    if (deflateReset(&flux) != Z_OK)
        return false;
    const uLong borne = deflateBound(&flux, static_cast<uLong>(longueur));
    // The body is deflated straight to its final place, after the room for the header, which
    // spares a copy.
    trame.resize(TailleEnteteTrame + borne);
    flux.next_in = const_cast<Bytef *>(static_cast<const Bytef *>(message));
    flux.avail_in = static_cast<uInt>(longueur);
    flux.next_out = reinterpret_cast<Bytef *>(trame.data() + TailleEnteteTrame);
    flux.avail_out = static_cast<uInt>(borne);
    // The bound holds the whole stream: one call ends it.
    const bool fini = deflate(&flux, Z_FINISH) == Z_STREAM_END;
    const size_t corps = borne - flux.avail_out;
    // Incompressible data grows a little: a random message of exactly TailleMaximaleCorpsTrame
    // bytes gives a larger body and is refused here.
    if (!fini || corps > TailleMaximaleCorpsTrame) {
        trame.clear();
        return false;
    }
    // Gives back the part of the bound that was not used; the header then takes the real body
    // length.
    trame.resize(TailleEnteteTrame + corps);
    const std::string entete = EnteteTrame(ModeTrameCompressee, static_cast<uint32_t>(corps));
    std::memcpy(trame.data(), entete.data(), TailleEnteteTrame);
    return true;
}

bool EncoderTrame(const void *message, size_t longueur, std::string &trame)
{
    TCompresseurTrame compresseur;
    return compresseur.Encoder(message, longueur, trame);
}

// ---------------------------------------------------------------- inflate

struct TDecompresseurTrame::Etat {
    z_stream Flux{};
    bool Pret = false;
    ~Etat()
    {
        if (Pret)
            inflateEnd(&Flux);
    }
};

// The inflate state is not initialised here but at the first call of Decompresser.
TDecompresseurTrame::TDecompresseurTrame() : etat_(std::make_unique<Etat>()) {}

TDecompresseurTrame::~TDecompresseurTrame() = default;

bool TDecompresseurTrame::Decompresser(const void *entree, size_t n, size_t plafond, std::string &sortie)
{
    sortie.clear();
    z_stream &flux = etat_->Flux;
    // First call, or an earlier inflateInit that failed. Otherwise the reset also clears what a
    // corrupt or cut stream left behind, so the next frame decodes normally.
    if (!etat_->Pret) {
        flux = z_stream{};
        etat_->Pret = inflateInit(&flux) == Z_OK;
        if (!etat_->Pret)
            return false;
    } else if (inflateReset(&flux) != Z_OK) {
        return false;
    }
    if (n > UINT_MAX)
        return false;
    flux.next_in = const_cast<Bytef *>(static_cast<const Bytef *>(entree));
    flux.avail_in = static_cast<uInt>(n);
    size_t produits = 0;
    const bool ok = Inflater(flux, plafond,
                             [&](size_t deja) -> std::pair<uint8_t *, size_t> {
                                 // The buffer grows only when full. The resize may move it, which
                                 // is harmless because Inflater asks for the address again at each
                                 // turn.
                                 if (deja == tampon_.size())
                                     tampon_.resize(TailleSuivante(tampon_.size(), plafond));
                                 return {tampon_.data() + deja, tampon_.size() - deja};
                             },
                             produits) == EtatInflation::Fini;
    // The content is copied out only for a complete stream; after a failure sortie stays empty.
    if (ok)
        sortie.assign(reinterpret_cast<const char *>(tampon_.data()), produits);
    // An output of 3,000,000 bytes leaves a buffer of 4 MiB when the cap allows it. The swap frees
    // it, where clear() would keep the capacity.
    if (tampon_.size() > TamponGarde)
        std::vector<uint8_t>().swap(tampon_);
    return ok;
}

bool CompresserZlib(std::string_view contenu, std::string &sortie)
{
    // compress2 takes the room in borne and puts the real length back in it, which the last resize
    // uses.
    uLongf borne = compressBound(static_cast<uLong>(contenu.size()));
    sortie.assign(borne, '\0');
    if (compress2(reinterpret_cast<Bytef *>(sortie.data()), &borne, reinterpret_cast<const Bytef *>(contenu.data()),
                  static_cast<uLong>(contenu.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
        sortie.clear();
        return false;
    }
    sortie.resize(borne);
    return true;
}

bool DecompresserZlib(const void *entree, size_t n, size_t plafond, std::string &sortie)
{
    TDecompresseurTrame decompresseur;
    return decompresseur.Decompresser(entree, n, plafond, sortie);
}

// ---------------------------------------------------------------- whole streams

struct TDecompresseurFlux::Etat {
    z_stream Flux{};
    bool Pret = false;
    // Starts as Attente so that Ajouter accepts bytes; Fini and Erreur are final until the next
    // Commencer.
    EtatInflation Inflation = EtatInflation::Attente;
    size_t Plafond = 0;
    size_t Estimation = 0;
    // Bytes written to Sortie since Commencer, carried from one Ajouter to the next.
    size_t Produits = 0;
    TFluxPages Sortie;
    ~Etat()
    {
        if (Pret)
            inflateEnd(&Flux);
    }
};

TDecompresseurFlux::TDecompresseurFlux() = default;
TDecompresseurFlux::~TDecompresseurFlux() = default;
TDecompresseurFlux::TDecompresseurFlux(TDecompresseurFlux &&) noexcept = default;
TDecompresseurFlux &TDecompresseurFlux::operator=(TDecompresseurFlux &&) noexcept = default;

void TDecompresseurFlux::Commencer(size_t annonce, size_t plafond)
{
    // Replaces any stream under way, with its output.
    etat_ = std::make_unique<Etat>();
    etat_->Pret = inflateInit(&etat_->Flux) == Z_OK;
    if (!etat_->Pret)
        etat_->Inflation = EtatInflation::Erreur;
    etat_->Plafond = plafond;
    // Saturates instead of wrapping; 1000 bytes announced give an estimate of 8000.
    etat_->Estimation = annonce > SIZE_MAX / FacteurInflationEstime ? SIZE_MAX : annonce * FacteurInflationEstime;
}

void TDecompresseurFlux::Ajouter(const void *octets, size_t n)
{
    // Bytes given before Commencer or after Terminer find no state and are dropped.
    if (!etat_ || etat_->Inflation != EtatInflation::Attente || n == 0)
        return;
    Etat &e = *etat_;
    if (n > UINT_MAX) {
        e.Inflation = EtatInflation::Erreur;
        return;
    }
    e.Flux.next_in = const_cast<Bytef *>(static_cast<const Bytef *>(octets));
    e.Flux.avail_in = static_cast<uInt>(n);
    e.Inflation = Inflater(e.Flux, e.Plafond,
                           [&](size_t deja) -> std::pair<uint8_t *, size_t> {
                               // Room left by the previous piece is used first. An empty room,
                               // when the size cannot grow or the pages are refused, makes
                               // Inflater answer Erreur.
                               if (deja == e.Sortie.Capacite()) {
                                   // Room for the estimate first, then doubled.
                                   const size_t voulu = deja == 0 ? PremiereTaille(e.Estimation, e.Plafond)
                                                                  : TailleSuivante(deja, e.Plafond);
                                   if (voulu <= deja || !e.Sortie.Reserver(voulu))
                                       return {nullptr, 0};
                               }
                               return {e.Sortie.Donnees() + deja, e.Sortie.Capacite() - deja};
                           },
                           e.Produits);
}

bool TDecompresseurFlux::Terminer(TFluxPages &contenu)
{
    contenu = TFluxPages();
    // The state leaves the object whatever the result, so a second call answers false until
    // Commencer is called again.
    std::unique_ptr<Etat> e = std::move(etat_);
    if (!e || e->Inflation != EtatInflation::Fini)
        return false;
    e->Sortie.FixerTaille(e->Produits); // the room after the content goes back
    contenu = std::move(e->Sortie);
    return true;
}

bool DecompresserZlib(const void *entree, size_t n, size_t plafond, TFluxPages &sortie)
{
    TDecompresseurFlux decompresseur;
    decompresseur.Commencer(n, plafond);
    decompresseur.Ajouter(entree, n);
    return decompresseur.Terminer(sortie);
}
