// Absence sequences, grid sequences and sequences, and the open half-days
// of school days.
#include "tables/KelSequenceAbsence.h"

#include "base/KelAbsence.h"
#include "base/KelParametre.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"

#include <gtest/gtest.h>

using namespace aide_references;
using namespace aide_vie_scolaire;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// Absence sequences (40 bytes): identifier 0, label string[2] at 4, unused
// 7, start time 8, end time 16, start text string[5] at 24, end text
// string[5] at 30, half-day 36, unused 37-39.
std::string SequenceAbsence(uint32_t identifiant, std::string_view libelle, double debut, double fin,
                            std::string_view texteDebut, std::string_view texteFin, uint8_t demiJournee)
{
    // The offsets are spelled out by hand instead of being taken from the table's descriptor, so a
    // field that moves there makes the byte comparison fail here.
    EcrivainOctets d(40);
    d.U32A(0, identifiant);
    // A short string has a length byte before its characters: string[2] fills bytes 4 to 6, and
    // the string[5] at 24 fills 24 to 29, which is why the next one starts at 30.
    d.ChaineCourteA(4, libelle, 2);
    d.F64A(8, debut);
    d.F64A(16, fin);
    d.ChaineCourteA(24, texteDebut, 5);
    d.ChaineCourteA(30, texteFin, 5);
    d.U8A(36, demiJournee);
    return d.Prendre();
}

TEST(SequencesOctetsTest, TheBlocksOfTheThreeFilesReadAndWriteBackByteForByte)
{
    BaseReferences base;
    // Times are fractions of a day, so 14.0 / 24 is 14:00 and 15.5 / 24 is 15:30. The texts are
    // fields of their own and have to be given in agreement with the numbers.
    VerifierBlocRelu(FichierSequenceAbsence,
                     BlocDeTable(FichierSequenceAbsence,
                                 {SequenceAbsence(1, "M1", 8.0 / 24, 9.0 / 24, "08:00", "09:00", SequenceMatin),
                                  SequenceAbsence(2, "S1", 14.0 / 24, 15.5 / 24, "14:00", "15:30", SequenceApresMidi)}),
                     [] {
                         ASSERT_TRUE(TableSequenceAbsence::ChercherParIdentifiant(2));
                         const EnregistrementSequenceAbsence &s = TableSequenceAbsence::Courant();
                         EXPECT_EQ(LireChaineCourte(s.Libelle, 2), "S1");
                         // Exact equality of doubles holds because the same expression is written
                         // and read back, with no arithmetic in between.
                         EXPECT_EQ(s.HeureDebut, 14.0 / 24);
                         EXPECT_EQ(s.HeureFin, 15.5 / 24);
                         EXPECT_EQ(LireChaineCourte(s.TexteDebut, 5), "14:00");
                         EXPECT_EQ(LireChaineCourte(s.TexteFin, 5), "15:30");
                         EXPECT_EQ(s.DemiJournee, SequenceApresMidi);
                     });
    // Grid sequences (12 bytes): identifier 0, label 4, flags 7 and 8, unused 9-11.
    EcrivainOctets grille(12);
    grille.U32A(0, 3);
    grille.ChaineCourteA(4, "10", 2);
    // The two flags get different values, so that exchanged offsets would be noticed.
    grille.U8A(7, 1);
    grille.U8A(8, 2);
    VerifierBlocRelu(FichierSequenceGrille, BlocDeTable(FichierSequenceGrille, {grille.Prendre()}), [] {
        ASSERT_TRUE(TableSequenceGrille::ChercherParIdentifiant(3));
        EXPECT_EQ(LireChaineCourte(TableSequenceGrille::Courant().Libelle, 2), "10");
        EXPECT_EQ(TableSequenceGrille::Courant().Indicateur1, 1);
        EXPECT_EQ(TableSequenceGrille::Courant().Indicateur2, 2);
    });
    // Sequences (16 bytes): identifier 0, label 4, unused 7, numbers 8 and 12.
    EcrivainOctets sequence(16);
    sequence.U32A(0, 4);
    sequence.ChaineCourteA(4, "A", 2);
    sequence.U32A(8, 5);
    sequence.U32A(12, 6);
    VerifierBlocRelu(FichierSequence, BlocDeTable(FichierSequence, {sequence.Prendre()}), [] {
        ASSERT_TRUE(TableSequence::ChercherParIdentifiant(4));
        EXPECT_EQ(TableSequence::Courant().Valeur1, 5u);
        EXPECT_EQ(TableSequence::Courant().Valeur2, 6u);
    });
}

TEST(SequencesTest, TwoSequencesCannotShareALabelWhateverItsCase)
{
    BaseReferences base;
    // Identifiers and half-days differ between the two records, and the labels differ only in
    // case, so the label alone can cause the second one to be refused.
    Creer(FichierSequenceAbsence, 1, SequenceAbsence(1, "m1", 0, 0, "", "", SequenceMatin));
    Creer(FichierSequenceAbsence, 2, SequenceAbsence(2, "M1", 0, 0, "", "", SequenceApresMidi));
    EXPECT_EQ(TableSequenceAbsence::Nombre(), 1u);
}

TEST(SequencesTest, AnOpenSchoolPlaceIsInAnOpenHalfDayOfASchoolDay)
{
    BaseReferences base;
    ParametresCourants().PremiereDate = 45901; // Monday 1 September 2025
    CalerPremierJourSemaine();
    // The holiday starts 7 days after the first date, on Monday of week 2. Wednesday of that week,
    // day 45901 + 9, lies outside it and stays open in the cases below.
    Charger(FichierJourFerie, {JourFerie(1, 45901 + 7, 45901 + 8)});
    struct Cas {
        uint32_t Place;
        bool Ouverte;
    };
    // Places 9 and 10 of Wednesday sit on either side of the change of half-day. Week 52 Saturday
    // is 45901 + 51 * 7 + 5 = 46263, and week 53 Monday is 45901 + 52 * 7 = 46265.
    const Cas cas[] = {
        {Place(1, Mercredi, 9), true},     // Wednesday morning
        {Place(1, Mercredi, 10), false},   // Wednesday afternoon is closed
        {Place(1, Samedi, 3), true},
        {Place(1, Samedi, 12), false},
        {Place(1, Dimanche, 3), false},    // a closed day
        {Place(2, Lundi, 3), false},       // a holiday
        {Place(2, Mercredi, 3), true},
        {Place(52, Samedi, 3), true},      // Saturday 29 August 2026, the year's last open day
        {Place(53, Lundi, 3), false},      // Monday 31 August 2026: an open weekday after the year
    };
    for (const Cas &c : cas)
        EXPECT_EQ(EstPlaceScolaireOuverte(c.Place), c.Ouverte) << c.Place;
    // Half-days are stored two per day, the morning at day * 2. Clearing Wednesday's morning
    // closes the very place that the first case found open, which shows that the parameters are
    // read at each call.
    ParametresCourants().DemiJournees[Mercredi * 2] = 0;
    EXPECT_FALSE(EstPlaceScolaireOuverte(Place(1, Mercredi, 9)));
}

TEST(SequencesInscriptionTest, TheUnitGivesTheAbsencesTheirCalendarWhenItRegisters)
{
    // The hooks are global, so they are put back to their defaults first; otherwise ones set
    // earlier in the same run could make this test pass.
    CrochetsAbsences = CrochetsAbsencesBase{};
    InscrireUnitesTables();
    const CrochetsAbsencesBase &c = CrochetsAbsences;
    // Only the presence of each hook is checked here, not what it answers.
    EXPECT_TRUE(c.DateDePlace && c.DateHeureDePlace && c.PlaceDeDate && c.PlaceDeDateHeure &&
                c.PremierePlaceDemiJournee && c.EstPlaceOuvree && c.DecomposerPlaceEnSemaine &&
                c.EstPlaceScolaireOuverte && c.ParcourirCoursDeLEleve && c.EstEleveDispenseDuCours &&
                c.TotaliserDispensesDeLEleve);
}

} // namespace
