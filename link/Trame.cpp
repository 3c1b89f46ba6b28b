#include "link/Trame.h"

#include "foundation/Octets.h"

#include <zlib.h>

std::string EnteteTrame(uint8_t mode, uint32_t longueurCorps)
{
    EcrivainOctets e;
    e.U8(MarqueurTrame);
    e.U8(mode);
    e.U32(longueurCorps);
    return e.Prendre();
}

bool EncoderTrame(const void *message, size_t longueur, std::string &trame)
{
    trame.clear();
    uLongf borne = compressBound(static_cast<uLong>(longueur));
    std::string corps(borne, '\0');
    if (compress2(reinterpret_cast<Bytef *>(corps.data()), &borne, static_cast<const Bytef *>(message),
                  static_cast<uLong>(longueur), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    if (borne > TailleMaximaleCorpsTrame)
        return false;
    corps.resize(borne);
    trame = EnteteTrame(ModeTrameCompressee, static_cast<uint32_t>(borne));
    trame += corps;
    return true;
}

bool CompresserZlib(std::string_view contenu, std::string &sortie)
{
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
    sortie.clear();
    if (n > 0xFFFFFFFFu)
        return false;
    z_stream flux{};
    if (inflateInit(&flux) != Z_OK)
        return false;
    flux.next_in = const_cast<Bytef *>(static_cast<const Bytef *>(entree));
    flux.avail_in = static_cast<uInt>(n);
    unsigned char morceau[65536];
    bool ok = false;
    for (;;) {
        flux.next_out = morceau;
        flux.avail_out = sizeof morceau;
        int r = inflate(&flux, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END)
            break; // corrupt data, or input exhausted before the end of the stream
        size_t produits = sizeof morceau - flux.avail_out;
        if (produits > plafond - sortie.size())
            break;
        sortie.append(reinterpret_cast<const char *>(morceau), produits);
        if (r == Z_STREAM_END) {
            ok = true;
            break;
        }
    }
    inflateEnd(&flux);
    if (!ok)
        sortie.clear();
    return ok;
}
