/*
 * Checks report-card layouts at three levels: the bytes of the 1744-byte disk record, the rules
 * for names and orientation steps, and the layouts reached through classes and groups. The byte
 * tests compare the record in memory with fixed disk offsets, in both directions. The class tests
 * share a fixture that creates three layouts and ties them to classes per period, then sets the
 * current period, class or group before each call, since the functions under test read that state.
 */
#include "base/KelBulletin.h"

#include "base/AideTestsReplique.h"
#include "base/AideTestsServices.h"
#include "base/KelRelationGroupeEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelPeriode.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace aide_replique;
using namespace aide_services;

namespace {

// Writes the base, reads it back, and compares both the record in memory and a second writing with
// the first.
TEST(BulletinsTest, TheStandardLayoutRoundTripsThroughItsSeventeenHundredFortyFourBytes)
{
    RepliqueDeTest base;
    CreerParDefautBulletin();
    ASSERT_EQ(TableBulletin::Nombre(), 1u);
    // A few fields away from the defaults, at the far places of the record.
    EnregistrementBulletin b = TableBulletin::Courant();
    // The two bytes of this value differ, so a swapped byte order would show.
    b.Rubriques[6].Valeur = 0x1234;
    // Option 36 is the last one and lies in the second run of option bytes, apart from options 0
    // to 34.
    b.Options[36] = 1;
    b.NoteReference = 125;
    b.OctetsAttestation[4] = 9;
    b.B2I.Valeur = 0xBEEF;
    b.B2I.Affiche = 1;
    TableBulletin::Courant() = b;
    ASSERT_TRUE(ModifierEnregistrement(TableBulletin::Table()));

    const std::string blocs = RepliqueDeTest::Ecrire();
    ASSERT_TRUE(base.Relire(blocs));
    ASSERT_TRUE(TableBulletin::AllerA(1));
    EnregistrementBulletin relu = TableBulletin::Courant();
    // The file position is not among the values under test, so it is made equal before the
    // comparison of the whole structure.
    relu.PositionDansFichier = b.PositionDansFichier;
    EXPECT_EQ(std::memcmp(&relu, &b, sizeof b), 0);
    EXPECT_EQ(RepliqueDeTest::Ecrire(), blocs);

    const EnregistrementBulletin &r = TableBulletin::Courant();
    // The translated name is cut the same way as on creation, since the field holds 20 characters
    // at most.
    EXPECT_EQ(LireChaineCourte(r.Nom, 20), Traduire("KelBulletinStandard").substr(0, 20));
    EXPECT_EQ(r.NombreColonnes, 3u);
    EXPECT_EQ(LireChaineCourte(r.Colonnes[1].Titre, 127), Traduire("KelBulletinProgression"));
    EXPECT_EQ(r.Rubriques[3].Affiche, 0);
    EXPECT_EQ(r.Rubriques[6].Affiche, 1);
    // The first byte of a title is its length; section 5 is the one created without a title.
    EXPECT_EQ(r.Rubriques[5].Titre[0], 0);
    EXPECT_EQ(r.Options[31], 1);
    EXPECT_EQ(r.Options[30], 0);
    EXPECT_EQ(r.EtapesOrientation[4], 1);
    EXPECT_EQ(r.EtapesOrientation[5], 0);
}

TEST(BulletinsTest, TheDiskRecordHoldsTheFieldsAtTheirPlaces)
{
    RepliqueDeTest base;
    ASSERT_TRUE(CreerBulletin("Mod\xE8le"));
    EnregistrementBulletin &b = TableBulletin::Courant();
    b.Rubriques[1].Valeur = 0x0102;
    // A value other than 1 shows that the byte is carried as it is and not reduced to 0 or 1.
    b.Options[35] = 7;
    b.NoteReference = 105;
    uint8_t disque[1744] = {};
    // Converts the current record straight into a buffer, so that each field can be looked up at
    // its offset.
    TableBulletin::MemoireVersDisque(TableBulletin::Table(), disque, 1744, 1);
    LecteurOctets l(disque, sizeof disque);
    EXPECT_EQ(l.ChaineCourteA(4, 20), "Mod\xE8le");
    EXPECT_EQ(l.U32A(28), 3u);
    // A title takes 128 bytes, its length and 127 characters, so the shown flag of the first
    // column is at 160.
    EXPECT_EQ(l.U8A(32 + 128), 1) << "column 1 shown";
    EXPECT_EQ(l.U32A(428), 3u);
    // Section 1 starts at 436 + 131 = 567; its value follows 128 title bytes and the shown byte,
    // at 696.
    EXPECT_EQ(l.U16A(436 + 131 + 129), 0x0102);
    EXPECT_EQ(l.U8A(1353 + 1), 1) << "orientation step 1";
    EXPECT_EQ(l.U8A(1360), 1) << "display option 0";
    // Options 0 to 34 end at 1394 and byte 1395 is unused, so option 35 is at 1396.
    EXPECT_EQ(l.U8A(1396), 7) << "display option 35";
    EXPECT_EQ(l.U32A(1400), 105u);
    EXPECT_EQ(l.ChaineCourteA(1404, 40), Traduire("KelBulletinResponsable").substr(0, 40));
    EXPECT_EQ(l.ChaineCourteA(1612, 127), Traduire("KelBulletinB2I"));
}

TEST(BulletinsTest, NamesAreUniqueIgnoringCase)
{
    RepliqueDeTest base;
    ASSERT_TRUE(CreerBulletin("Coll\xE8ge"));
    // The bytes E8 and C8 are the small and capital forms of the same accented letter, so the
    // comparison must fold accents' case as well as plain letters.
    EXPECT_FALSE(CreerBulletin("COLL\xC8GE"));
    // Slot 4 is the counter named by the layout descriptor; the refused creation must not have
    // used up an identifier.
    EXPECT_EQ(IdentifiantsBase[0][4], 1u);
}

TEST(BulletinsTest, OrientationStepsShowInTheirPeriods)
{
    RepliqueDeTest base;
    GardeContextePeriode contexte;
    CreerPeriodesParDefaut();
    // Rows are steps and columns are period numbers. Periods 2 and 4 take steps 1 and 3; periods
    // 3, 5 and 6 take steps 2 and 4. The empty rows, steps 0, 5 and 6, are false throughout.
    const bool attendu[7][10] = {
        // periods 1 .. 9 (index 0 unused)
        {}, {0, 0, 1, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 1, 1, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
        {0, 0, 0, 1, 0, 1, 1, 0, 0, 0},     {},                                {},
    };
    for (uint32_t etape = 0; etape < 7; ++etape)
        for (uint32_t periode = 1; periode <= 9; ++periode)
            EXPECT_EQ(EtapeOrientationDansPeriode(periode, etape), attendu[etape][periode])
                << "step " << etape << ", period " << periode;

    ASSERT_TRUE(CreerBulletin("B"));
    // The defaults leave step 5 off. Turning it on proves that the flag alone is not enough: the
    // period rule still refuses it.
    TableBulletin::Courant().EtapesOrientation[5] = 1;
    // Period 6 holds step 2 but not step 1, although the new layout has both flags on.
    PeriodeCourante = 6;
    EXPECT_TRUE(EtapeOrientationVisibleBulletin(2));
    EXPECT_FALSE(EtapeOrientationVisibleBulletin(1));
    EXPECT_FALSE(EtapeOrientationVisibleBulletin(5)) << "step 5 is never shown";
    // 7 is one past the last step and must be refused before the flag array is indexed.
    EXPECT_FALSE(EtapeOrientationVisibleBulletin(7));
}

} // namespace

namespace {

// A report-card layout (1744 bytes) laid out by hand from the file's table:
// identifier 0, name string[20] at 4, unused 25-27, columns in use 28,
// three columns of 131 bytes at 32 (title string[127], shown, 2 unused),
// unused 425-427, settings A 428 and B 432, seven sections of 131 bytes at
// 436 (title, shown, u16 value), steps 1353-1359, options 0-34 at 1360,
// unused 1395, options 35-36 at 1396, unused 1398-1399, reference mark
// 1400, responsible title string[40] at 1404, header title string[30] at
// 1445, the certificate section at 1476 (title, shown 1604, value 1605,
// bytes 1607-1611), the B2I section at 1612 (title, shown 1740, value
// 1741), unused 1743.
TEST(BulletinsOctetsTest, TheBlockOfTheFileReadsAndWritesBackByteForByte)
{
    RepliqueDeTest base;
    // The block is built from literal offsets rather than from the descriptor, so an offset that
    // is wrong the same way in reading and writing cannot cancel out.
    EcrivainOctets b(1744);
    // Identifier 6 on the sole record makes the identifier differ from the record's place in the
    // table.
    b.U32A(0, 6);
    b.ChaineCourteA(4, "Bulletin de seconde", 20);
    b.U32A(28, 2);
    for (uint32_t c = 0; c < 3; ++c) {
        // The third title fills its field with 127 characters; the others have 5. For c = 1 the
        // title starts at 163.
        b.ChaineCourteA(32 + 131 * c, std::string(c == 2 ? 127 : 5, static_cast<char>('a' + c)), 127);
        // Each column gets its own value, so a wrong step between columns would bring back a
        // neighbour's flag.
        b.U8A(32 + 131 * c + 128, static_cast<uint8_t>(10 + c));
    }
    b.U32A(428, 0xA0A0A0A0);
    b.U32A(432, 0x0B0B0B0B);
    // The last section starts at 436 + 6 * 131 = 1222 and its value 1006 occupies bytes 1351 and
    // 1352, just before the orientation steps.
    for (uint32_t r = 0; r < 7; ++r) {
        b.ChaineCourteA(436 + 131 * r, "Rubrique " + std::to_string(r), 127);
        b.U8A(436 + 131 * r + 128, static_cast<uint8_t>(20 + r));
        b.U16A(436 + 131 * r + 129, static_cast<uint16_t>(1000 + r));
    }
    b.U8A(1353 + 6, 1);
    b.U8A(1360, 1);
    // Bytes 1394 and 1397 are the ends of the two option runs, options 34 and 36.
    b.U8A(1360 + 34, 2);
    b.U8A(1397, 3);
    b.U32A(1400, 105);
    b.ChaineCourteA(1404, std::string(40, 'R'), 40);
    b.ChaineCourteA(1445, std::string(30, 'E'), 30);
    b.ChaineCourteA(1476, "ASSR1", 127);
    b.U8A(1604, 4);
    b.U16A(1605, 0x1234);
    b.OctetsA(1607, std::string("\x01\x02\x03\x04\x05", 5));
    b.ChaineCourteA(1612, "B2I", 127);
    b.U8A(1740, 1);
    b.U16A(1741, 0x4321);
    VerifierBlocRelu(FichierBulletin, BlocDeTable(FichierBulletin, {b.Prendre()}), [] {
        ASSERT_TRUE(TableBulletin::ChercherParIdentifiant(6));
        const EnregistrementBulletin &e = TableBulletin::Courant();
        EXPECT_EQ(LireChaineCourte(e.Nom, 20), "Bulletin de seconde");
        EXPECT_EQ(e.NombreColonnes, 2u);
        EXPECT_EQ(LireChaineCourte(e.Colonnes[1].Titre, 127), "bbbbb");
        EXPECT_EQ(LireChaineCourte(e.Colonnes[2].Titre, 127), std::string(127, 'c'));
        EXPECT_EQ(e.Colonnes[1].Affiche, 11);
        EXPECT_EQ(e.ReglageA, 0xA0A0A0A0u);
        EXPECT_EQ(e.ReglageB, 0x0B0B0B0Bu);
        EXPECT_EQ(LireChaineCourte(e.Rubriques[6].Titre, 127), "Rubrique 6");
        EXPECT_EQ(e.Rubriques[6].Affiche, 26);
        EXPECT_EQ(e.Rubriques[6].Valeur, 1006);
        EXPECT_EQ(e.EtapesOrientation[6], 1);
        EXPECT_EQ(e.Options[0], 1);
        EXPECT_EQ(e.Options[34], 2);
        EXPECT_EQ(e.Options[36], 3);
        // Byte 1396 was not written above, so option 35 must not pick up the value of either
        // neighbour.
        EXPECT_EQ(e.Options[35], 0);
        EXPECT_EQ(e.NoteReference, 105u);
        EXPECT_EQ(LireChaineCourte(e.TitreResponsable, 40), std::string(40, 'R'));
        EXPECT_EQ(LireChaineCourte(e.TitreEntete, 30), std::string(30, 'E'));
        EXPECT_EQ(e.AttestationSecurite.Affiche, 4);
        EXPECT_EQ(e.AttestationSecurite.Valeur, 0x1234);
        EXPECT_EQ(e.OctetsAttestation[4], 5);
        EXPECT_EQ(LireChaineCourte(e.B2I.Titre, 127), "B2I");
        EXPECT_EQ(e.B2I.Affiche, 1);
        EXPECT_EQ(e.B2I.Valeur, 0x4321);
    });
}

// A small school whose two classes are given layouts per period: the
// group holds one pupil of 6A and one of 5A.
class BulletinsDesClassesTest : public ::testing::Test {
protected:
    // The layouts are created in the reverse of their name order, and the first by name has a
    // small initial, so neither creation order nor a comparison by case would pick alpha. Beta
    // carries 12.5, alpha 8.0 and Gamma no mark.
    void SetUp() override
    {
        ASSERT_TRUE(CreerBulletin("Gamma"));
        Gamma = TableBulletin::Numero();
        ASSERT_TRUE(CreerBulletin("Beta"));
        Beta = TableBulletin::Numero();
        TableBulletin::Courant().NoteReference = 125;
        ASSERT_TRUE(ModifierEnregistrement(TableBulletin::Table()).Reussi);
        ASSERT_TRUE(CreerBulletin("alpha"));
        Alpha = TableBulletin::Numero();
        TableBulletin::Courant().NoteReference = 80;
        ASSERT_TRUE(ModifierEnregistrement(TableBulletin::Table()).Reussi);
    }

    // The class is made current first because the relation is searched by period alone. The class
    // position stays moved, so tests set it again afterwards. A failed assertion here leaves only
    // this helper, not the calling test.
    static void DonnerBulletin(uint32_t classe, uint32_t periode, uint32_t bulletin)
    {
        ASSERT_TRUE(TableClasse::AllerA(classe));
        ASSERT_TRUE(ChercherRelationPeriodeClasse(periode));
        TableRelationPeriodeClasse::Courant().Bulletin = bulletin;
        ASSERT_TRUE(ModifierEnregistrement(TableRelationPeriodeClasse::Table()).Reussi);
    }

    InscriptionServices inscription_;
    RepliqueDeTest base_;
    // Built from base_, which must therefore stay declared before it, as members are constructed
    // in declaration order.
    EcoleDeTest ecole_{base_};
    GardeContextePeriode contexte_;
    uint32_t Alpha = 0, Beta = 0, Gamma = 0;
};

TEST_F(BulletinsDesClassesTest, TheReferenceMarkComesFromTheClassLayoutOfTheCurrentPeriodElseTheFirstByName)
{
    constexpr uint32_t Trimestre1 = 1, Trimestre2 = 2;
    DonnerBulletin(ecole_.Sixieme, Trimestre1, Beta);
    // A relation holding 0 means no layout, which leads to the first layout by name.
    DonnerBulletin(ecole_.Cinquieme, Trimestre1, 0);
    DonnerBulletin(ecole_.Sixieme, Trimestre2, Gamma);
    struct Cas {
        const char *Quoi;
        uint32_t Periode;
        uint32_t Classe;
        ValeurNote Attendue;
    };
    const Cas cas[] = {
        {"the layout of the class for the period", Trimestre1, ecole_.Sixieme, ReelEnNote(12.5)},
        {"no layout: the first by name, whatever the case", Trimestre1, ecole_.Cinquieme, ReelEnNote(8.0)},
        {"a layout without reference mark", Trimestre2, ecole_.Sixieme, 0},
        {"no class", Trimestre1, 0, 0},
        {"a class that does not exist", Trimestre1, 99, 0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Quoi);
        PeriodeCourante = c.Periode;
        ASSERT_TRUE(TableClasse::AllerA(ecole_.Cinquieme));
        // Gamma is the answer for only one case, so a function that read the current layout
        // without moving would fail the others.
        ASSERT_TRUE(TableBulletin::AllerA(Gamma));
        EXPECT_EQ(NoteReferenceBulletinClasse(c.Classe), c.Attendue);
        EXPECT_EQ(TableClasse::Numero(), ecole_.Cinquieme) << "the class position is kept";
        EXPECT_EQ(TableBulletin::Numero(), Gamma) << "the layout position is kept";
    }

    // Without any layout there is no mark.
    for (uint32_t bulletin : TableBulletin::Numeros()) {
        // The numbers were collected before the loop began, so deleting records does not disturb
        // the iteration.
        ASSERT_TRUE(TableBulletin::AllerA(bulletin));
        ASSERT_TRUE(SupprimerEnregistrement(TableBulletin::Table()).Reussi);
    }
    // The class exists here; the 0 must come from the empty layout table.
    PeriodeCourante = Trimestre1;
    EXPECT_EQ(NoteReferenceBulletinClasse(ecole_.Cinquieme), 0);
}

TEST_F(BulletinsDesClassesTest, TheLayoutsOfTheGroupPupilsAreThoseOfTheirClassesForThePeriod)
{
    constexpr uint32_t Trimestre1 = 1, Trimestre3 = 3;
    DonnerBulletin(ecole_.Sixieme, Trimestre1, Beta);
    DonnerBulletin(ecole_.Cinquieme, Trimestre1, Alpha);
    DonnerBulletin(ecole_.Sixieme, Trimestre3, Beta);
    DonnerBulletin(ecole_.Cinquieme, Trimestre3, 0);
    // The function takes no group argument, so the group must be current before it is called.
    TableIndexee groupes = TableDeLigne(FichierGroupe);
    ASSERT_TRUE(AllerAEnregistrement(groupes, ecole_.Groupe).Reussi);

    struct Cas {
        const char *Quoi;
        uint32_t Periode;
        std::vector<uint32_t> Attendus;
    };
    const Cas cas[] = {
        {"one layout per class", Trimestre1, {Alpha, Beta}},
        {"a class without layout for the period adds none", Trimestre3, {Beta}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Quoi);
        BornesDePeriode bornes;
        BornesPeriode(c.Periode, bornes);
        // The set is passed without being initialised, which leaves that to the function.
        EnsembleEntiers bulletins;
        ASSERT_TRUE(TableClasse::AllerA(ecole_.Cinquieme));
        BulletinsDesElevesDuGroupe(bulletins, bornes);
        std::vector<uint32_t> obtenus(bulletins.Elements.begin(), bulletins.Elements.begin() + bulletins.Nombre);
        std::vector<uint32_t> attendus = c.Attendus;
        // The set is read in its stored order, so the expected numbers are put in ascending order
        // to match.
        std::sort(attendus.begin(), attendus.end());
        EXPECT_EQ(obtenus, attendus);
        EXPECT_EQ(TableClasse::Numero(), ecole_.Cinquieme) << "the class position is kept";
    }

    // A set already made keeps what it holds; dates where no pupil is in
    // the group add nothing.
    EnsembleEntiers bulletins;
    InitialiserEnsemble(bulletins);
    // 42 stands for earlier content and is not one of the layouts given to the classes.
    AjouterAEnsemble(42, bulletins);
    BornesDePeriode avant;
    avant.Periode = Trimestre1;
    avant.Debut = PremierJour() - 30;
    // The range ends the day before the first day, so no pupil belongs to the group within it.
    avant.Fin = PremierJour() - 1;
    BulletinsDesElevesDuGroupe(bulletins, avant);
    ASSERT_EQ(bulletins.Nombre, 1);
    // Element counts from 1.
    EXPECT_EQ(bulletins.Element(1), 42u);
}

} // namespace
