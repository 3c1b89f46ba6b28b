// The base header: the golden bytes of a freshly reset base, the version
// test, the words the reader reads its own way, and the lengths and counts
// that a damaged header cannot be trusted with.
#include "base/EnTeteBase.h"

#include "base/AideTestsBase.h"
#include "base/KelLogo.h"
#include "base/KelParametre.h"
#include "base/SelectionBase.h"
#include "foundation/Cryptage.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "foundation/Version.h"
#include "link/AideTestsTables.h"
#include "link/EtatConnexion.h"
#include "testing/RepertoireTemporaire.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

using aide_base::BaseDeTest;
using aide_base::Hex;

namespace {

// Offsets of the header of a base with 20 slots a day, empty texts, empty
// info block and no logo.
constexpr size_t DebutGrille = 1432;
// 1432, plus 32 bytes of grid numbers and 52 of weeks.
constexpr size_t DebutLibellesDebut = 1516;
// 20 slots take 21 labels of 24 bytes, so this table starts at 1516 + 504 = 2020. The offsets
// after it hold for 20 slots a day only.
constexpr size_t DebutLibellesFin = DebutLibellesDebut + 21 * 24;
constexpr size_t DebutInfosLogo = 2524;
constexpr size_t DebutMotDePasse1 = 3148;
// 16 password bytes and 24 bytes of rights after the first block.
constexpr size_t DebutMotDePasse2 = 3188;
constexpr size_t DebutBlocInfos = 3424;
// The info block takes 42 bytes when its texts are empty; a directory in it would move the
// counters.
constexpr size_t DebutCompteurs = 3466;
// Two counter blocks of 536 bytes and a 4-byte logo length: 3466 + 1072 + 4.
constexpr size_t TailleEnTeteReinitialise = 4542;

// Overwrites in place. The bytes must fit between the offset and the end, otherwise the string
// would grow and the size would no longer match.
void Poser(std::string &octets, size_t offset, std::string_view hex)
{
    const std::string b = Hex(hex);
    octets.replace(offset, b.size(), b);
}

// Works on its own copy, so a sound header passed in can serve for several variants.
std::string Remplacer(std::string octets, size_t offset, std::string_view nouveaux)
{
    octets.replace(offset, nouveaux.size(), nouveaux);
    return octets;
}

// Little-endian, as in the header: 0x0103 gives the bytes 03 01.
std::string Mot(uint16_t v)
{
    std::string s(2, '\0');
    EcrireU16LE(s.data(), v);
    return s;
}

} // namespace

TEST(EnTeteBase, AFreshlyResetBaseWritesTheseBytes)
{
    BaseDeTest base(false);
    const std::string octets = EnTeteBaseEnOctets();
    ASSERT_EQ(octets.size(), TailleEnTeteReinitialise);

    // Starts from zeros and sets only the other bytes, so the comparison of whole strings also
    // catches a stray value in a field that should be empty.
    std::string attendu(TailleEnTeteReinitialise, '\0');
    // Words: version 7.0.2.12; word 11 = 2, 14..17 = 1, 20 = 2 (Monday), 25 = 1, 27 = 1.
    Poser(attendu, 0, "0700 0000 0200 0c00");
    // Word k lies at byte 2 * k: word 11 at 22, words 14 to 17 from 28, word 20 at 40.
    Poser(attendu, 22, "0200");
    Poser(attendu, 28, "0100 0100 0100 0100");
    Poser(attendu, 40, "0200");
    Poser(attendu, 50, "0100");
    Poser(attendu, 54, "0100");
    // Head text (41 bytes) and the 16 kept bytes: zeros. First date 1 September
    // 2025 (day 45901), grading window to day 46264, period dates +91 +182 +272 +182 +363.
    Poser(attendu, 121, "00000000a069e640 00000000a069e640 000000000097e640");
    Poser(attendu, 145, "000000000075e640 000000006080e640 00000000a08be640 000000006080e640 000000000097e640");
    // Half-days: Wednesday and Saturday afternoons closed, Sunday closed.
    Poser(attendu, 185, "0101 0101 0100 0101 0101 0100 0000");
    // The establishment name, then the block that begins with its name.
    Poser(attendu, 199, "07 4f5256454c4c45");
    // A text of capacity 255 takes 256 bytes whatever its length, hence 199 + 256 = 455.
    Poser(attendu, 455, "07 4f5256454c4c45");
    Poser(attendu, 1405, "00000000 02000000 02000000 01000000 00000000");
    Poser(attendu, 1425, "01010101010100");
    // Time grid: 30 min, 2 per hour, 10 h, 20 slots, 6 days, 120, 140, 10; weeks 1, 0, 1, 0 ...
    Poser(attendu, DebutGrille,
          "1e000000 02000000 0a000000 14000000 06000000 78000000 8c000000 0a000000");
    for (size_t semaine = 1; semaine <= 52; ++semaine)
        attendu[DebutGrille + 32 + semaine - 1] = static_cast<char>(semaine % 2);
    // Labels: "08h00" ... every label, shown on the hour; the times are checked apart.
    for (size_t i = 0; i <= 20; ++i) {
        // Entry i covers the half hour that starts 30 * i minutes after 08:00: for i = 3 the start
        // label is 09h30 and the end label 10h00. Six bytes hold the five characters and the
        // closing zero.
        char debut[6], fin[6];
        std::snprintf(debut, sizeof debut, "%02zuh%02zu", 8 + i / 2, i % 2 * 30);
        std::snprintf(fin, sizeof fin, "%02zuh%02zu", 8 + (i + 1) / 2, (i + 1) % 2 * 30);
        attendu[DebutLibellesDebut + 24 * i] = 5;
        attendu.replace(DebutLibellesDebut + 24 * i + 1, 5, debut);
        // Start labels fall on the hour for even i, end labels for odd i, so the flags alternate
        // the opposite way in the two tables.
        attendu[DebutLibellesDebut + 24 * i + 16] = attendu[DebutLibellesDebut + 24 * i + 17] = i % 2 == 0;
        attendu[DebutLibellesFin + 24 * i] = 5;
        attendu.replace(DebutLibellesFin + 24 * i + 1, 5, fin);
        attendu[DebutLibellesFin + 24 * i + 16] = attendu[DebutLibellesFin + 24 * i + 17] = i % 2 == 1;
        // The 8-byte times are copied from the output, so that the last bits of a computed
        // fraction cannot fail the comparison. The loop further down checks them to the minute.
        attendu.replace(DebutLibellesDebut + 24 * i + 8, 8, octets, DebutLibellesDebut + 24 * i + 8, 8);
        attendu.replace(DebutLibellesFin + 24 * i + 8, 8, octets, DebutLibellesFin + 24 * i + 8, 8);
    }
    // Logo information.
    Poser(attendu, DebutInfosLogo, "01");
    Poser(attendu, DebutInfosLogo + 204, "85000000 54000000 01010101 07 4f5256454c4c45");
    Poser(attendu, DebutInfosLogo + 318, "01 2d");
    Poser(attendu, DebutInfosLogo + 471, "0101010101");
    Poser(attendu, DebutInfosLogo + 578, "0700 0700 0600 0600 0600 0200 0200 0000 0100 0000");
    // Access blocks: the passwords are checked apart; rights 0..6 set in the first.
    attendu.replace(DebutMotDePasse1, 16, octets, DebutMotDePasse1, 16);
    // Copied from the output as well; what the two blocks decode to is checked after the
    // comparison.
    attendu.replace(DebutMotDePasse2, 16, octets, DebutMotDePasse2, 16);
    Poser(attendu, 3164, "01010101010101 0000000000 00000000 01000000 00000000");
    Poser(attendu, 3204, "00000000000000 0000000000 00000000 01000000 00000000");
    Poser(attendu, 3228, "09 323032352d32303236"); // "2025-2026"
    // Service defaults, nineteen 1 bytes of print parameters, import suspension
    // windows 08:00-12:00 and 14:00-18:00 inactive.
    Poser(attendu, 3283, "010101000100010100");
    attendu.replace(3292, 19, std::string(19, '\1'));
    // Times are fractions of a day: 08:00 is 1/3 and 12:00 is 0.5. The flag 8 bytes before each
    // pair of times stays 0, which is what makes the window inactive.
    Poser(attendu, 3327, "555555555555d53f 000000000000e03f");
    Poser(attendu, 3351, "abaaaaaaaaaae23f 000000000000e83f");
    // Last save: the clock, 15 October 2025 at noon (day 45945.5).
    Poser(attendu, 3375, "00000000306fe640");
    Poser(attendu, 3407, "01010101010101"); // meal days
    Poser(attendu, 3420, "05000000");       // the kept option, 5 from start-up
    // Info block (42 bytes), both counter blocks and the logo length: zeros.
    EXPECT_EQ(octets, attendu);

    // The comparison above says nothing about these two blocks, since their bytes were copied into
    // the expectation. This loop is their real check.
    for (size_t offset : {DebutMotDePasse1, DebutMotDePasse2}) {
        BlocMotDePasse bloc;
        std::memcpy(bloc.data(), octets.data() + offset, bloc.size());
        EXPECT_EQ(DebrouillerMotDePasse(bloc), "");
    }
    // In minutes since midnight, rounded because a fraction of a day such as 1/3 is not exact in
    // binary. The last entry, i = 20, runs from 1080 (18:00) to 1110 (18:30).
    for (size_t i = 0; i <= 20; ++i) {
        const double debut = LecteurOctets(octets).F64A(DebutLibellesDebut + 24 * i + 8);
        const double fin = LecteurOctets(octets).F64A(DebutLibellesFin + 24 * i + 8);
        EXPECT_EQ(std::llround(debut * 1440), static_cast<long long>(480 + 30 * i)) << i;
        EXPECT_EQ(std::llround(fin * 1440), static_cast<long long>(510 + 30 * i)) << i;
    }
    // Composing the header also sets the version of the current base.
    EXPECT_EQ(VersionBase.Numero4, 12);
}

TEST(EnTeteBase, OnlyVersion702IsRead)
{
    BaseDeTest base(false);
    const std::string sain = EnTeteBaseEnOctets();
    struct Cas {
        uint16_t n1, n2, n3, n4;
        bool lu;
    } cas[] = {{7, 0, 2, 5, true}, {7, 0, 2, 12, true}, {7, 0, 3, 0, false}, {6, 0, 2, 12, false}, {8, 0, 2, 12, false}};
    // The first case has another fourth number and must still be read; the others change the first
    // or the third number and must be refused.
    for (const Cas &c : cas) {
        // Set again on each pass, because an accepted header replaces it with the empty text of
        // the sound one.
        ParametresCourants().TexteEntete = "avant";
        const std::string octets = Remplacer(sain, 0, Mot(c.n1) + Mot(c.n2) + Mot(c.n3) + Mot(c.n4));
        const ResultatEnTete r = LireEnTeteBase(std::string_view(octets));
        EXPECT_EQ(r == ResultatEnTete::Lu, c.lu) << c.n1 << "." << c.n2 << "." << c.n3;
        EXPECT_EQ(BaseIncompatible, !c.lu);
        EXPECT_EQ(VersionBase.Numero1, c.n1);
        EXPECT_EQ(VersionBase.Numero3, c.n3);
        // The fourth number is kept only when the version is accepted, otherwise it reads 0.
        EXPECT_EQ(VersionBase.Numero4, c.lu ? c.n4 : 0);
        // A refused header changes nothing of the base.
        EXPECT_EQ(ParametresCourants().TexteEntete, c.lu ? "" : "avant");
    }
}

TEST(EnTeteBase, AHeaderShorterThanItsWordsIsIncompatible)
{
    BaseDeTest base(false);
    // One byte less than the 64 of the word block. The version words are there, but the size is
    // tested first.
    const std::string octets = EnTeteBaseEnOctets().substr(0, 63);
    EXPECT_EQ(LireEnTeteBase(std::string_view(octets)), ResultatEnTete::Incompatible);
    EXPECT_TRUE(BaseIncompatible);
    EXPECT_EQ(LireEnTeteBase(std::string_view()), ResultatEnTete::Incompatible);
}

TEST(EnTeteBase, WordsReadTheirOwnWay)
{
    BaseDeTest base(false);
    std::string octets = EnTeteBaseEnOctets();
    octets = Remplacer(octets, 2 * 4, Mot(42));   // the teacher whose base this is
    octets = Remplacer(octets, 2 * 11, Mot(0));   // 0 is read as 2
    octets = Remplacer(octets, 2 * 21, Mot(9));   // never read
    octets = Remplacer(octets, 2 * 6, Mot(0x0103)); // a byte option: the low byte
    octets = Remplacer(octets, 2 * 20, Mot(1));   // first weekday Sunday
    // Given a value other than 0, and other than the 9 in the file, so that the expected 0 can
    // only come from the reader's reset.
    OptionsBase.OctetOption21 = 5;
    ASSERT_EQ(LireEnTeteBase(std::string_view(octets)), ResultatEnTete::Lu);
    EXPECT_EQ(OptionsBase.OctetOption11, 2);
    EXPECT_EQ(OptionsBase.OctetOption21, 0);
    EXPECT_EQ(OptionsBase.GenreLumavoParDefaut, 3);
    EXPECT_EQ(PremierJourDeLaSemaine, 1u);
    EXPECT_EQ(ProfesseurDeLaBase, 42u);
    EXPECT_TRUE(BaseDeProfesseur);
    EXPECT_EQ(ProfesseurConnecte, 42u);
    // The writer writes 0 for the teacher.
    EXPECT_EQ(LecteurOctets(EnTeteBaseEnOctets()).U16A(8), 0);
}

TEST(EnTeteBase, BothCounterBlocksComeFromTheLiveCountersAndGoToTheirOwnArrays)
{
    BaseDeTest base(false);
    // Distinct values, so that a counter read at the wrong place shows.
    for (uint32_t k = 0; k < NombreCompteursIdentifiants; ++k)
        IdentifiantsBase[0][k] = 1000 + k;
    std::string octets = EnTeteBaseEnOctets();
    // 134 counters of 4 bytes make the 536 bytes of a block.
    EXPECT_EQ(octets.substr(DebutCompteurs, 536), octets.substr(DebutCompteurs + 536, 536));
    // A base whose second block differs: each block goes to its own array.
    EcrivainOctets second;
    for (uint32_t k = 0; k < NombreCompteursIdentifiants; ++k)
        second.U32(k);
    octets = Remplacer(octets, DebutCompteurs + 536, second.Octets());
    // Emptied so that the 1133 expected below has to come from the bytes and not from what was set
    // above.
    ViderIdentifiantsBase(IdentifiantsBase[0]);
    ASSERT_EQ(LireEnTeteBase(std::string_view(octets)), ResultatEnTete::Lu);
    // 133 is the last counter of the first block, right before the second one begins.
    EXPECT_EQ(IdentifiantsBase[0][133], 1133u);
    EXPECT_EQ(IdentifiantsBaseFichier[0][43], 43u);
}

TEST(EnTeteBase, AHeaderWrittenAndReadBackWritesTheSameBytes)
{
    BaseDeTest base(false);
    TypeParametresBase &p = ParametresCourants();
    p.TexteEntete = "Ent\xEAte";
    DefinirChampEtablissement(p, ChampEtablissementBase::Ville, "Saint-\xC9tienne");
    // 24 slots instead of 20 lengthen both label tables and move what follows, so the trip does
    // not depend on the offsets above. The reader then gives 24 + 1 = 25 labels.
    p.Grille.PlacesParJour = 24;
    p.Grille.PlacesParHeure = 2;
    CreerLibellesHoraires();
    p.ModelesMotifInconnu = {3, 4, 5, 6};
    InfosEnTete2.Valeur = 77;
    // A directory that exists wherever the test runs: one that does not exist would not be taken
    // on reading.
    InfosEnTete1.Repertoire = "/";
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    // The logo must be a real picture, since the reader keeps the old one when the bytes are no
    // image.
    ASSERT_TRUE(image.save(&tampon, "BMP"));
    ImageLogo = tampon.data().toStdString();
    const std::string premier = EnTeteBaseEnOctets();

    // Wiped before reading, so that what is found afterwards comes from the header.
    ParametresCourants() = TypeParametresBase{};
    ImageLogo.clear();
    ViderBlocInfosEnTete();
    ASSERT_EQ(LireEnTeteBase(std::string_view(premier)), ResultatEnTete::Lu);
    EXPECT_EQ(ParametresCourants().LibellesDebut.size(), 25u);
    EXPECT_EQ(ChampEtablissement(ParametresCourants(), ChampEtablissementBase::Ville), "Saint-\xC9tienne");
    EXPECT_EQ(ImageLogo.size(), static_cast<size_t>(tampon.size()));
    // The second writing stamps the save time again, so the equality also depends on the test
    // clock giving the same time.
    EXPECT_EQ(EnTeteBaseEnOctets(), premier);
    // The logo is a global, so it is emptied for the tests that follow.
    ImageLogo.clear();
}

// The parameter fields whose reset value is 0, set at their offsets of the
// header of a base with 20 slots a day, come into the parameters and go
// back to the same bytes.
TEST(EnTeteBase, ParameterFieldsAreReadFromAndWrittenToTheirOffsets)
{
    BaseDeTest base(false);
    std::string octets = EnTeteBaseEnOctets();
    auto u32 = [](uint32_t v) {
        std::string s(4, '\0');
        EcrireU32LE(s.data(), v);
        return s;
    };
    auto f64 = [](double v) {
        EcrivainOctets e(8);
        e.F64A(0, v);
        return e.Prendre();
    };
    // The literal is split after the length byte because \x06 followed by E would be read as the
    // single escape \x6E.
    octets = Remplacer(octets, 64, "\x06" "Ent\xEAte");
    octets = Remplacer(octets, 105, "ABCDEFGHIJKLMNOP");
    // The first byte is the length: 0x0d for the 13 characters of the town, 0x0f for the 15 of the
    // address below.
    octets = Remplacer(octets, 455 + 523, "\x0dSaint-\xC9tienne");
    octets = Remplacer(octets, 455 + 749, "\x0fhttps://x.test/");
    octets = Remplacer(octets, 1405, u32(9) + u32(3) + u32(4) + u32(2) + u32(8));
    octets = Remplacer(octets, 3241, std::string(24, 'k'));
    octets = Remplacer(octets, 3267, std::string(16, 'q'));
    octets = Remplacer(octets, 3311, f64(46100.5));
    octets = Remplacer(octets, 3367, "kept-one");
    // The writer replaces this field with the clock's time, so only the test clock's own value can
    // come back unchanged.
    octets = Remplacer(octets, 3375, f64(aide_base::DateDesTests()));
    octets = Remplacer(octets, 3383, "kept-two");
    octets = Remplacer(octets, 3391, u32(31) + u32(32) + u32(33) + u32(34));
    // The length is given because the text holds zero bytes; without it the string would stop
    // after its first byte.
    octets = Remplacer(octets, 3407, std::string("\x01\x00\x01\x00\x01\x00\x01", 7));

    ASSERT_EQ(LireEnTeteBase(std::string_view(octets)), ResultatEnTete::Lu);
    const TypeParametresBase &p = ParametresCourants();
    EXPECT_EQ(p.TexteEntete, "Ent\xEAte");
    EXPECT_EQ(p.OctetsApresTexteEntete[15], 'P');
    EXPECT_EQ(ChampEtablissement(p, ChampEtablissementBase::Ville), "Saint-\xC9tienne");
    EXPECT_EQ(ChampEtablissement(p, ChampEtablissementBase::AdresseHttp), "https://x.test/");
    EXPECT_EQ(p.ChoixParNotation, (std::array<uint32_t, 5>{9, 3, 4, 2, 8}));
    EXPECT_EQ(p.BlocConserve2[23], 'k');
    EXPECT_EQ(p.BlocConserve[0], 'q');
    EXPECT_EQ(p.SuspensionImport.DateFin, 46100.5);
    EXPECT_EQ(p.ModelesMotifInconnu, (std::array<uint32_t, 4>{31, 32, 33, 34}));
    EXPECT_EQ(p.JoursRepas, (std::array<uint8_t, 7>{1, 0, 1, 0, 1, 0, 1}));
    // Closes the circle: a field read from one offset and written to another would show here.
    EXPECT_EQ(EnTeteBaseEnOctets(), octets);
}

TEST(EnTeteBase, ADamagedHeaderKeepsNothing)
{
    BaseDeTest base(false);
    const std::string sain = EnTeteBaseEnOctets();
    // Changes only two numbers of the grid, slots per hour at +4 and slots per day at +12, and
    // leaves the labels as they were. With 21 slots the reader takes 44 labels where 42 were
    // written, so it reads what follows 48 bytes too late and runs out of bytes before the end.
    const auto creneaux = [&](uint32_t parJour, uint32_t parHeure) {
        std::string s(8, '\0');
        EcrireU32LE(s.data(), parHeure);
        std::string j(4, '\0');
        EcrireU32LE(j.data(), parJour);
        return Remplacer(Remplacer(sain, DebutGrille + 4, s.substr(0, 4)), DebutGrille + 12, j);
    };
    std::string longueur(4, '\0');
    // A length far beyond the bytes that remain, put in place of a directory's length.
    EcrireU32LE(longueur.data(), 0xFFFFFFF0u);
    struct Cas {
        const char *nom;
        std::string octets;
    } cas[] = {
        {"cut in the parameters", sain.substr(0, 1000)},
        {"cut in the labels", sain.substr(0, DebutLibellesFin + 5)},
        {"cut in the info block", sain.substr(0, DebutBlocInfos + 10)},
        {"cut in the counters", sain.substr(0, DebutCompteurs + 600)},
        {"no slot in a day", creneaux(0, 2)},
        {"no slot in an hour", creneaux(20, 0)},
        {"more labels than bytes", creneaux(0xFFFFFFFFu, 2)},
        {"labels one entry too many", creneaux(21, 2)},
        {"a directory longer than the block", Remplacer(sain, DebutBlocInfos + 5, longueur)},
    };
    // Markers in the parameters and in the live counters show that nothing was handed over, even
    // when the cut comes after the whole first counter block, as with 536 + 64 bytes of counters.
    for (const Cas &c : cas) {
        ParametresCourants().TexteEntete = "avant";
        IdentifiantsBase[0][7] = 99;
        EXPECT_EQ(LireEnTeteBase(std::string_view(c.octets)), ResultatEnTete::Endommage) << c.nom;
        EXPECT_EQ(ParametresCourants().TexteEntete, "avant") << c.nom;
        EXPECT_EQ(IdentifiantsBase[0][7], 99u) << c.nom;
    }
}

TEST(EnTeteBase, ALogoBlockCutShortKeepsThePictureAndTheRestOfTheHeader)
{
    BaseDeTest base(false);
    const std::string sain = EnTeteBaseEnOctets();
    std::string longueur(4, '\0');
    EcrireU32LE(longueur.data(), 0xFFFFFFF0u);
    // The first cut leaves two of the four bytes of the logo's length; the second announces far
    // more bytes than follow.
    const std::string coupes[] = {sain.substr(0, TailleEnTeteReinitialise - 2),
                                  Remplacer(sain, TailleEnTeteReinitialise - 4, longueur)};
    for (const std::string &octets : coupes) {
        // Created inside the loop, so each pass must log exactly one line of its own.
        aide_tables::JournalEnregistre journal;
        ImageLogo = "avant";
        ParametresCourants().TexteEntete = "avant";
        // Unlike a cut elsewhere, this is no damage: the result is Lu and the parameters are
        // replaced.
        EXPECT_EQ(LireEnTeteBase(std::string_view(octets)), ResultatEnTete::Lu);
        EXPECT_EQ(ImageLogo, "avant");
        EXPECT_EQ(ParametresCourants().TexteEntete, "") << "the header was taken";
        EXPECT_EQ(journal.Lignes, std::vector<std::string>{Traduire("KelLogoBlocTronque")});
    }
    ImageLogo.clear();
}

TEST(EnTeteBase, ALogoThatIsNoPictureLeavesThePictureThereWas)
{
    BaseDeTest base(false);
    ImageLogo = "avant";
    std::string octets = EnTeteBaseEnOctets();
    octets.resize(octets.size() - 4);
    octets += Hex("05000000") + "abcde";
    // Bytes that are no image do not make the header damaged either; the rest of it is taken as
    // usual.
    ASSERT_EQ(LireEnTeteBase(std::string_view(octets)), ResultatEnTete::Lu);
    EXPECT_EQ(ImageLogo, "avant");
    ImageLogo.clear();
}

TEST(EnTeteBase, ADirectoryOfTheInfoBlockIsTakenOnlyWhenItExistsHere)
{
    BaseDeTest base(false);
    RepertoireTemporaire dossier;
    // Taken without its last character: the reader must give back the path in exactly this form.
    const std::string present = dossier.Chemin().substr(0, dossier.Chemin().size() - 1);
    InfosEnTete1.Repertoire = "  " + present + " \t";
    // This subdirectory is not created, so the path is well formed but leads nowhere.
    InfosEnTete2.Repertoire = present + "/absent-ici";
    const std::string octets = EnTeteBaseEnOctets();
    // Writing trims the directory in InfosEnTete1 itself, not only in the bytes.
    EXPECT_EQ(InfosEnTete1.Repertoire, present) << "trimmed when written";

    // Two different markers tell a directory that was taken from one that was left alone.
    InfosEnTete1.Repertoire = "avant1";
    InfosEnTete2.Repertoire = "avant2";
    ASSERT_EQ(LireEnTeteBase(std::string_view(octets)), ResultatEnTete::Lu);
    EXPECT_EQ(InfosEnTete1.Repertoire, present);
    // A missing directory does not refuse the header; only this value stays as it was.
    EXPECT_EQ(InfosEnTete2.Repertoire, "avant2");
}
