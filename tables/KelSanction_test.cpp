// Sanctions, kinds of sanction and sanction durations.
#include "tables/KelSanction.h"

#include "base/AideTestsEcole.h"
#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"
#include "tables/KelDureeSanction.h"
#include "tables/KelEleve.h"
#include "tables/KelNatureSanction.h"

#include <gtest/gtest.h>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;
using aide_vie_scolaire::Eleve;

namespace {

// Sanctions (320 bytes): unused 0-3, identifier 4, date 8, file object 16,
// kind 20, pupil 24, agent 28, five signed numbers 32 to 48, comment
// string[255] at 52, letter template 308, SMS template 312, two bytes 316
// and 317, unused 318-319.
struct Sanction {
    // Defaults let a test name only the fields it cares about, in the order declared here.
    // References hold the main server's identifiers, not record numbers.
    uint32_t Identifiant = 0;
    double Date = 0;
    uint32_t Objet = 0, Nature = 0, Eleve = 0, Agent = 0;
    int32_t Entiers[5] = {};
    std::string_view Commentaire = {};
    uint32_t Lettre = 0, SMS = 0;
    uint8_t Octet1 = 0, Octet2 = 0;
    uint32_t Entete = 0; // the four bytes before the identifier
};
std::string DisqueSanction(const Sanction &s)
{
    // Offsets repeat those of DescripteurSanction::Champs. The five numbers take 32 to 51, and the
    // comment, 256 bytes with its length, runs from 52 to 307, right before the letter template.
    EcrivainOctets d(320);
    d.U32A(0, s.Entete);
    d.U32A(4, s.Identifiant);
    d.F64A(8, s.Date);
    d.U32A(16, s.Objet);
    d.U32A(20, s.Nature);
    d.U32A(24, s.Eleve);
    d.U32A(28, s.Agent);
    for (size_t i = 0; i < 5; ++i)
        d.I32A(32 + 4 * i, s.Entiers[i]);
    d.ChaineCourteA(52, s.Commentaire, 255);
    d.U32A(308, s.Lettre);
    d.U32A(312, s.SMS);
    d.U8A(316, s.Octet1);
    d.U8A(317, s.Octet2);
    return d.Prendre();
}

// Kinds of sanction (64 bytes): identifier 0, label string[50] at 4, kind
// 55, letter template 56, SMS template 60.
std::string Nature(uint32_t identifiant, std::string_view libelle, uint8_t genre, uint32_t lettre = 0)
{
    // The label's 51 bytes end at 54, so the kind follows at 55 without padding. The SMS template
    // at 60 is not set by this helper.
    EcrivainOctets d(64);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 50);
    d.U8A(55, genre);
    d.U32A(56, lettre);
    return d.Prendre();
}

// Durations (16 bytes): identifier 0, number 4, unit 8, unused 9-11, days 12.
std::string Duree(uint32_t identifiant, uint32_t nombre, uint8_t unite, uint32_t jours)
{
    // The number of days is given apart and not worked out from number and unit, so a test can
    // store the pair it wants.
    EcrivainOctets d(16);
    d.U32A(0, identifiant);
    d.U32A(4, nombre);
    d.U8A(8, unite);
    d.U32A(12, jours);
    return d.Prendre();
}

// Loads the three kinds of record from blocks and checks both the fields in memory and, through
// VerifierBlocRelu, the bytes written back. The records referred to are loaded first, since a
// sanction's identifiers become record numbers.
TEST(SanctionOctetsTest, TheBlocksOfTheThreeFilesReadAndWriteBackByteForByte)
{
    BaseReferences base;
    // Pupil 42 is second in its table, so the sanction must show record 2. The agent, file object
    // and SMS template below are each alone in theirs and become record 1.
    Charger(FichierEleve, {Eleve(41, "ALAIN"), Eleve(42, "BEA")});
    Charger(FichierAgent, {aide_ecole::Cible(FichierAgent, 8)});
    Charger(FichierObjetDossier, {aide_ecole::Cible(FichierObjetDossier, 11)});
    Charger(FichierSMSType, {aide_ecole::Cible(FichierSMSType, 13)});
    // Only the identifier of this letter template matters here: it is the target of the references
    // to letter 5.
    EcrivainOctets lettre(312);
    lettre.U32A(0, 5);
    Charger(FichierLettreType, {lettre.Prendre()});
    // Comes before the sanction block, which names kind 4, the second record here. The
    // 50-character label fills its string[50] up to the byte of the kind.
    VerifierBlocRelu(FichierNatureSanction,
                     BlocDeTable(FichierNatureSanction, {Nature(3, std::string(50, 'n'), SanctionBlame, 5),
                                                         Nature(4, "Avertissement", SanctionAvertissement)}),
                     [] {
                         ASSERT_TRUE(TableNatureSanction::ChercherParIdentifiant(3));
                         EXPECT_EQ(LireChaineCourte(TableNatureSanction::Courant().Libelle, 50), std::string(50, 'n'));
                         EXPECT_EQ(TableNatureSanction::Courant().Genre, SanctionBlame);
                         // Letter 5 is the only letter template loaded, hence record 1.
                         EXPECT_EQ(TableNatureSanction::Courant().LettreType, 1u);
                     });
    // The longest comment a string[255] can hold; one byte more would run into the letter template
    // at 308.
    const std::string commentaire(255, 'c');
    VerifierBlocRelu(FichierSanction,
                     BlocDeTable(FichierSanction,
                                 {DisqueSanction({.Identifiant = 20, .Date = 46000.5, .Objet = 11, .Nature = 4,
                                                  .Eleve = 42, .Agent = 8, .Entiers = {1, -2, 3, -4, 5},
                                                  .Commentaire = commentaire, .Lettre = 5, .SMS = 13, .Octet1 = 6,
                                                  .Octet2 = 7})}),
                     [&] {
                         ASSERT_TRUE(TableSanction::ChercherParIdentifiant(20));
                         const EnregistrementSanction &s = TableSanction::Courant();
                         // The first sanction is expected one record length, 320 bytes, into the
                         // file.
                         EXPECT_EQ(s.PositionDansFichier, 320u);
                         EXPECT_EQ(s.DateSanction, 46000.5);
                         EXPECT_EQ(s.ObjetDossier, 1u);
                         // Identifier 4 became 2, its place in the block of kinds.
                         EXPECT_EQ(s.NatureSanction, 2u);
                         EXPECT_EQ(s.Eleve, 2u);
                         EXPECT_EQ(s.Agent, 1u);
                         EXPECT_EQ(s.Entiers[0], 1);
                         // Negative values check that the carried numbers keep their sign; the
                         // last one, at index 4, checks that the repeated field reaches its end.
                         EXPECT_EQ(s.Entiers[1], -2);
                         EXPECT_EQ(s.Entiers[4], 5);
                         EXPECT_EQ(LireChaineCourte(s.Commentaire, 255), commentaire);
                         EXPECT_EQ(s.LettreType, 1u);
                         EXPECT_EQ(s.SMSType, 1u);
                         EXPECT_EQ(s.Octet1, 6);
                         EXPECT_EQ(s.Octet2, 7);
                     });
    VerifierBlocRelu(FichierDureeSanction,
                     BlocDeTable(FichierDureeSanction, {Duree(1, 3, DureeEnSemaines, 21), Duree(2, 2, DureeEnMois, 60)}),
                     [] {
                         ASSERT_TRUE(TableDureeSanction::ChercherParIdentifiant(1));
                         EXPECT_EQ(TableDureeSanction::Courant().Nombre, 3u);
                         EXPECT_EQ(TableDureeSanction::Courant().Unite, DureeEnSemaines);
                         // Three weeks stored with 21 days, read back as written.
                         EXPECT_EQ(TableDureeSanction::Courant().NombreJours, 21u);
                     });
}

TEST(SanctionTest, WhateverItsFirstFourBytesASanctionLoadsTheSame)
{
    BaseReferences base;
    Charger(FichierEleve, {Eleve(41, "ALAIN")});
    // The filler before the identifier is set to a value that is not zero: were the identifier
    // read from byte 0, sanction 20 would not be found.
    Charger(FichierSanction, {DisqueSanction({.Identifiant = 20, .Eleve = 41, .Entete = 0xDEADBEEF})});
    ASSERT_TRUE(TableSanction::ChercherParIdentifiant(20));
    EXPECT_EQ(TableSanction::Courant().Eleve, 1u);
}

// Four sanctions, three of them pupil 1's and loaded out of date order, are enough to check the
// filter on the pupil, the order of the walk and the bounds of the count.
TEST(SanctionTest, APupilsSanctionsTheirCountsAndComments)
{
    BaseReferences base;
    Charger(FichierEleve, {Eleve(1, "ALAIN"), Eleve(2, "BEA")});
    Charger(FichierSanction, {DisqueSanction({.Identifiant = 1, .Date = 46010, .Eleve = 1,
                                              .Commentaire = "Deux\r\n\r\nlignes"}),
                              DisqueSanction({.Identifiant = 2, .Date = 46005, .Eleve = 1}),
                              DisqueSanction({.Identifiant = 3, .Date = 46020, .Eleve = 1}),
                              DisqueSanction({.Identifiant = 4, .Date = 46010, .Eleve = 2})});
    // The walk and the counts take no pupil as argument: they read the one current in TableEleve,
    // so this must come first.
    ASSERT_TRUE(TableEleve::AllerA(1));
    std::vector<uint32_t> vues;
    ParcourirSanctionsDeLEleve([&] {
        vues.push_back(TableSanction::Courant().Identifiant);
        return false;
    });
    // By date, 46005, 46010 then 46020, and not by order of loading. Sanction 4 has the same date
    // as sanction 1 but belongs to pupil 2.
    EXPECT_EQ(vues, (std::vector<uint32_t>{2, 1, 3}));
    EXPECT_EQ(NombreSanctionsDeLEleve(), 3);
    // Sanctions 2 and 1 sit exactly on the two bounds; sanction 3, at 46020, is outside.
    EXPECT_EQ(NombreSanctionsDeLEleveEntreDates(46005, 46010), 2) << "both bounds included";
    // The range lies strictly between two of the pupil's dates.
    EXPECT_EQ(NombreSanctionsDeLEleveEntreDates(46011, 46019), 0);
    // The comment is that of the current sanction, so sanction 1 has to be made current.
    ASSERT_TRUE(TableSanction::ChercherParIdentifiant(1));
    // Two CR LF pairs in a row give two blanks; they are not merged into one.
    EXPECT_EQ(SanctionCommentaireSurUneLigne(), "Deux  lignes");
}

TEST(SanctionTest, KindsAndDurationsAreUnique)
{
    BaseReferences base;
    // The kinds differ, yet the second record is still a duplicate: unlike SMS templates, the
    // label alone is the key.
    Creer(FichierNatureSanction, 1, Nature(1, "Blame", SanctionBlame));
    Creer(FichierNatureSanction, 2, Nature(2, "BLAME", SanctionExclusionTemporaire));
    EXPECT_EQ(TableNatureSanction::Nombre(), 1u) << "a label is unique whatever its case";
    // Durations 1 and 2 share the number 2 but not the unit, so both stay; the third repeats 2
    // days and adds nothing.
    Creer(FichierDureeSanction, 1, Duree(1, 2, DureeEnJours, 2));
    Creer(FichierDureeSanction, 2, Duree(2, 2, DureeEnSemaines, 14));
    Creer(FichierDureeSanction, 3, Duree(3, 2, DureeEnJours, 2));
    EXPECT_EQ(TableDureeSanction::Nombre(), 2u) << "one number of one unit only once";
}

} // namespace
