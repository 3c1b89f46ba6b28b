// The logo commands: applied here, sent to the main server, pushed by it;
// a picture that does not decode never replaces the one in place.
#include "base/KelLogo.h"

#include "base/AideTestsBase.h"
#include "link/AideTestsTables.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using aide_base::BaseDeTest;
using namespace aide_tables;

// Encodes a solid blue picture, `largeur` pixels wide and 3 high, into memory in the named format,
// so the tests need no picture file and can tell two pictures apart by their width.
std::string Image(int largeur, const char *format)
{
    QImage image(largeur, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, format);
    return tampon.data().toStdString();
}

// Counts the calls that mark the base as modified. The constructor swaps in a function that
// captures `this` and keeps the previous one; the destructor must put that one back, or a later
// call would reach a destroyed counter. It also empties the global ImageLogo, so that no picture
// passes from one test to the next.
class MarquesLogo {
public:
    MarquesLogo() : ancienne_(DefinirMarqueBaseModifiee([this] { ++Nombre; })) {}
    ~MarquesLogo()
    {
        DefinirMarqueBaseModifiee(ancienne_);
        ImageLogo.clear();
    }
    int Nombre = 0;

private:
    std::function<void()> ancienne_;
};

// A full-size block with one repeated byte, which InfosLogoValent can then check by that single
// value.
std::string InfosLogo(uint8_t octet) { return std::string(TailleInfosLogo, static_cast<char>(octet)); }

bool InfosLogoValent(uint8_t octet)
{
    const auto &infos = ParametresCourants().InfosLogo;
    return std::all_of(infos.begin(), infos.end(), [&](uint8_t o) { return o == octet; });
}

TEST(KelLogo, InExclusiveUseBothCommandsApplyHereAndMarkTheBase)
{
    BaseDeTest base;
    MarquesLogo marques;
    const std::string png = Image(5, "PNG");
    EXPECT_TRUE(ChangerImageLogo(png, false));
    EXPECT_EQ(ImageLogo, png);
    EXPECT_TRUE(ModifierInfosLogo(InfosLogo(9), false));
    EXPECT_TRUE(InfosLogoValent(9));
    // Two accepted changes give two marks: one for the picture, one for the information block.
    EXPECT_EQ(marques.Nombre, 2);
}

TEST(KelLogo, APictureThatDoesNotDecodeKeepsTheOldOneOnEveryPath)
{
    BaseDeTest base;
    MarquesLogo marques;
    const std::string ancienne = Image(4, "BMP");
    ImageLogo = ancienne;
    // The first 20 bytes are genuine, so the BMP signature is right, but they stop inside its 54
    // bytes of headers and text follows.
    const std::string abimee = ancienne.substr(0, 20) + "pas une image";
    EXPECT_FALSE(ChangerImageLogo(abimee, true));
    EXPECT_FALSE(ChangerImageLogo("GIF89a", false));
    const std::string bloc = abimee;
    // True here says that the command code was recognised, not that the picture was taken; the
    // picture and the count below show that nothing changed.
    EXPECT_TRUE(ExecuterRequeteLogo(CM_CHANGER_BITMAP_LOGO, 0, static_cast<uint32_t>(bloc.size()),
                                    reinterpret_cast<const uint8_t *>(bloc.data())));
    EXPECT_EQ(ImageLogo, ancienne);
    EXPECT_EQ(marques.Nombre, 0);

    LiaisonFactice liaison;
    GardeLiaison garde(&liaison);
    EXPECT_FALSE(ChangerImageLogo(abimee, false));
    EXPECT_TRUE(liaison.Envoyees.empty()) << "a bad picture is not sent";
}

TEST(KelLogo, PushedLogoChangesApplyHereAndShortBlocksChangeNothing)
{
    BaseDeTest base;
    MarquesLogo marques;
    LiaisonFactice liaison; // pushed while changes go through the main server
    GardeLiaison garde(&liaison);
    const std::string png = Image(6, "PNG");
    const std::string infos = InfosLogo(3);
    auto pousser = [](CodeCommande code, const std::string &bloc) {
        return ExecuterRequeteLogo(code, 0, static_cast<uint32_t>(bloc.size()),
                                   reinterpret_cast<const uint8_t *>(bloc.data()));
    };
    // One byte short: the command still counts as handled, but the block is not applied.
    EXPECT_TRUE(pousser(CM_MODIFIER_INFOSLOGO, infos.substr(0, TailleInfosLogo - 1)));
    EXPECT_FALSE(InfosLogoValent(3));
    EXPECT_TRUE(pousser(CM_MODIFIER_INFOSLOGO, infos));
    EXPECT_TRUE(InfosLogoValent(3));
    EXPECT_TRUE(pousser(CM_CHANGER_BITMAP_LOGO, png));
    EXPECT_EQ(ImageLogo, png);
    // A code that is neither of the two logo commands gives False, even with a valid picture.
    EXPECT_FALSE(pousser(CodeDeCommande(0x03, 0x0002), png));
    EXPECT_TRUE(liaison.Envoyees.empty());
    EXPECT_EQ(marques.Nombre, 2);
}

TEST(KelLogo, ThroughTheMainServerTheCommandSendsAndARefusalChangesNothing)
{
    for (const char *statut : {"\x01", "\x00"}) {
        BaseDeTest base;
        MarquesLogo marques;
        LiaisonFactice liaison;
        GardeLiaison garde(&liaison);
        // The length 1 is given explicitly because the refusal is a zero byte, which a plain C
        // string would read as empty.
        liaison.Serveur = [statut](CodeCommande) { Repondre(std::string_view(statut, 1)); };
        const std::string png = Image(7, "PNG");
        EXPECT_EQ(ChangerImageLogo(png, false), statut[0] == 1);
        EXPECT_EQ(ModifierInfosLogo(InfosLogo(5), false), statut[0] == 1);
        // One byte short, this block is refused before sending, which is why two requests are
        // expected below and not three.
        EXPECT_FALSE(ModifierInfosLogo(InfosLogo(5).substr(1), false));
        ASSERT_EQ(liaison.Envoyees.size(), 2u);
        EXPECT_EQ(liaison.Envoyees[0].Code, CM_CHANGER_BITMAP_LOGO);
        EXPECT_EQ(liaison.Envoyees[0].Parametre, 0u);
        EXPECT_EQ(liaison.Envoyees[0].Arguments, png);
        EXPECT_EQ(liaison.Envoyees[1].Arguments, InfosLogo(5));
        EXPECT_TRUE(ImageLogo.empty()) << "the main server's orders change it";
        EXPECT_FALSE(InfosLogoValent(5));
        EXPECT_EQ(marques.Nombre, 0);
    }
}

} // namespace
