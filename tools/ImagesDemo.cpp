/*
 * Builds a whole baseline JPEG in memory: the header segments, then the entropy-coded squares,
 * then the end marker. Each 8 x 8 block has a single colour, so only its DC coefficient is coded,
 * followed at once by an end of block. The Huffman tables declared in the header and the codes the
 * last loop writes must agree: a DC category is coded as its own number on 4 bits, the end of
 * block as a single 0 bit.
 */
#include "tools/ImagesDemo.h"

#include "foundation/Octets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t Cote = 8;             // squares a side
constexpr uint32_t PixelsParCarre = 8;   // one JPEG block a square
constexpr uint32_t Composantes = 3;      // Y, Cb, Cr, none subsampled
// Categories of a DC difference: 0 .. 11 (a flat square's DC is 8 x (v - 128)).
constexpr uint8_t CategoriesDC = 12;
constexpr uint8_t LongueurCodeDC = 4;    // every category has a 4-bit code: its number

void Segment(EcrivainOctets &jpeg, uint8_t marqueur, const EcrivainOctets &contenu)
{
    jpeg.U8(0xFF);
    jpeg.U8(marqueur);
    // The declared length counts its own two bytes but not the marker: the 65 bytes of the
    // quantisation table give 67.
    const size_t longueur = contenu.Taille() + 2;
    jpeg.U8(static_cast<uint8_t>(longueur >> 8));
    jpeg.U8(static_cast<uint8_t>(longueur));
    jpeg.Octets(contenu.Octets());
}

void U16BE(EcrivainOctets &o, uint32_t v)
{
    o.U8(static_cast<uint8_t>(v >> 8));
    o.U8(static_cast<uint8_t>(v));
}

// The entropy-coded bits, with a 0 byte stuffed after each 0xFF.
class Bits {
public:
    void Ecrire(uint32_t valeur, uint32_t nombre)
    {
        for (uint32_t i = nombre; i-- > 0;) {
            octet_ = static_cast<uint8_t>((octet_ << 1) | ((valeur >> i) & 1));
            if (++remplis_ == 8)
                Vider();
        }
    }
    // The last byte completed with 1 bits.
    std::string Terminer()
    {
        // The padding goes through Ecrire, so a last byte that becomes 0xFF is stuffed like the
        // others.
        while (remplis_ != 0)
            Ecrire(1, 1);
        return octets_;
    }

private:
    void Vider()
    {
        octets_ += static_cast<char>(octet_);
        if (octet_ == 0xFF)
            octets_ += '\0';
        octet_ = 0;
        remplis_ = 0;
    }
    std::string octets_;
    uint8_t octet_ = 0;
    uint32_t remplis_ = 0;
};

// Clamped after rounding: pure blue gives Cb = 128 + 127.5 = 255.5, which rounds to 256 and would
// wrap to 0 in a byte.
uint8_t Borner(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

std::array<uint8_t, Composantes> YCbCr(CouleurDemo c)
{
    const double r = c.Rouge, v = c.Vert, b = c.Bleu;
    return {Borner(0.299 * r + 0.587 * v + 0.114 * b), Borner(128 - 0.168736 * r - 0.331264 * v + 0.5 * b),
            Borner(128 + 0.5 * r - 0.418688 * v - 0.081312 * b)};
}

} // namespace

std::string ImageJpegDemo(const std::array<const char *, 8> &motif, CouleurDemo fond, CouleurDemo dessin)
{
    EcrivainOctets jpeg;
    jpeg.U8(0xFF);
    jpeg.U8(0xD8); // start of image
    EcrivainOctets jfif;
    jfif.Octets(std::string_view("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
    Segment(jpeg, 0xE0, jfif);
    // One quantisation table of ones: a flat square's DC is exact.
    EcrivainOctets dqt;
    dqt.U8(0);
    for (int i = 0; i < 64; ++i)
        dqt.U8(1);
    Segment(jpeg, 0xDB, dqt);
    EcrivainOctets sof;
    sof.U8(8);
    U16BE(sof, Cote * PixelsParCarre);
    U16BE(sof, Cote * PixelsParCarre);
    sof.U8(Composantes);
    for (uint8_t c = 1; c <= Composantes; ++c) {
        sof.U8(c);
        sof.U8(0x11);
        sof.U8(0);
    }
    Segment(jpeg, 0xC0, sof);
    // The DC table: categories 0 .. 11, 4-bit codes; the AC table: only the
    // end of block, code 0.
    EcrivainOctets dht;
    dht.U8(0x00);
    for (uint8_t longueur = 1; longueur <= 16; ++longueur)
        dht.U8(longueur == LongueurCodeDC ? CategoriesDC : 0);
    // Codes of one length are given out in the order the values are listed, so category k gets the
    // 4-bit code k. The last is 1011, short of the all-ones code that JPEG reserves.
    for (uint8_t categorie = 0; categorie < CategoriesDC; ++categorie)
        dht.U8(categorie);
    dht.U8(0x10);
    for (uint8_t longueur = 1; longueur <= 16; ++longueur)
        dht.U8(longueur == 1 ? 1 : 0);
    dht.U8(0x00);
    Segment(jpeg, 0xC4, dht);
    EcrivainOctets sos;
    sos.U8(Composantes);
    for (uint8_t c = 1; c <= Composantes; ++c) {
        sos.U8(c);
        sos.U8(0x00);
    }
    sos.U8(0);
    sos.U8(63);
    sos.U8(0);
    Segment(jpeg, 0xDA, sos);

    const std::array<uint8_t, Composantes> couleurs[2] = {YCbCr(fond), YCbCr(dessin)};
    std::array<int32_t, Composantes> precedent{};
    Bits bits;
    for (uint32_t ligne = 0; ligne < Cote; ++ligne)
        for (uint32_t colonne = 0; colonne < Cote; ++colonne) {
            // A row shorter than eight characters is completed with background; the length is
            // tested first so that nothing beyond the string's end is read.
            const bool trace = std::strlen(motif[ligne]) > colonne && motif[ligne][colonne] == '#';
            for (uint32_t c = 0; c < Composantes; ++c) {
                // Samples of 0 to 255 give a DC of -1024 to 1016, so a difference never exceeds
                // 2040 in size and fits category 11, the last one declared.
                const int32_t dc = 8 * (static_cast<int32_t>(couleurs[trace ? 1 : 0][c]) - 128);
                const int32_t difference = dc - precedent[c];
                precedent[c] = dc;
                uint32_t categorie = 0;
                for (uint32_t a = static_cast<uint32_t>(std::abs(difference)); a != 0; a >>= 1)
                    ++categorie;
                bits.Ecrire(categorie, LongueurCodeDC);
                // A negative difference is sent with 2^categorie - 1 added, so that its first bit
                // is 0: in category 5, 24 is written 11000, and -24 becomes 7, written 00111.
                // Category 0 has no bits to send.
                if (categorie > 0)
                    bits.Ecrire(static_cast<uint32_t>(difference >= 0 ? difference : difference + (1 << categorie) - 1),
                                categorie);
                bits.Ecrire(0, 1); // end of block
            }
        }
    jpeg.Octets(bits.Terminer());
    jpeg.U8(0xFF);
    jpeg.U8(0xD9); // end of image
    return jpeg.Prendre();
}
