// Absences and lateness in GEP format.
#include "tables/KelAbsenceFormatGEP.h"

#include "tables/AideTestsReferences.h"
#include "tables/AideTestsVieScolaire.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;
using aide_vie_scolaire::Eleve;

namespace {

// Records (40 bytes): identifier 0, pupil 4, reason 8 (an absence reason
// for kind 0, a lateness reason otherwise), unused 12-15, start 16, end
// 24, kind 32, unused 33-35, value 36.
std::string Format(uint32_t identifiant, uint32_t eleve, uint32_t motif, double debut, double fin, uint8_t genre,
                   uint32_t valeur)
{
    EcrivainOctets d(40);
    d.U32A(0, identifiant);
    d.U32A(4, eleve);
    d.U32A(8, motif);
    d.F64A(16, debut);
    d.F64A(24, fin);
    d.U8A(32, genre);
    d.U32A(36, valeur);
    return d.Prendre();
}

// The record size is taken from the register's row for the table asked for, so that one helper
// serves both kinds of reason. Rows are numbered from 1, hence the - 1.
std::string Motif(uint32_t ligne, uint32_t identifiant, std::string_view libelle)
{
    EcrivainOctets d(LignesRegistre[ligne - 1].TailleDisque);
    d.U32A(0, identifiant);
    d.ChaineCourteA(7, libelle, 28);
    return d.Prendre();
}

// References are written as identifiers and read back as record numbers. Identifier 6 exists in
// both reason tables, second in one and first in the other, so a reason looked up in the wrong
// table would show as another number.
TEST(AbsenceFormatOctetsTest, TheReasonIsAnAbsenceOrALatenessReasonByTheKind)
{
    BaseReferences base;
    Charger(FichierEleve, {Eleve(41, "ALAIN")});
    Charger(FichierMotifAbsence, {Motif(FichierMotifAbsence, 5, "MALADIE"), Motif(FichierMotifAbsence, 6, "DIVERS")});
    Charger(FichierMotifRetard, {Motif(FichierMotifRetard, 6, "TRANSPORT")});
    // The value field carries the bits of the float as they are: a conversion to an integer would
    // turn 2.5 into 2.
    const float demiJournees = 2.5f;
    uint32_t bits = 0;
    std::memcpy(&bits, &demiJournees, sizeof bits);
    VerifierBlocRelu(FichierAbsenceFormatGEP,
                     BlocDeTable(FichierAbsenceFormatGEP,
                                 {Format(1, 41, 6, 46000.25, 46001.75, AbsenceFormatAbsence, bits),
                                  Format(2, 41, 6, 46002.25, 46002.3, 1, 3)}),
                     [] {
                         ASSERT_TRUE(TableAbsenceFormat::ChercherParIdentifiant(1));
                         const EnregistrementAbsenceFormat &a = TableAbsenceFormat::Courant();
                         // Identifier 41 has become 1, the rank of the only pupil loaded.
                         EXPECT_EQ(a.Eleve, 1u);
                         EXPECT_EQ(a.Motif, 2u) << "the second absence reason";
                         EXPECT_EQ(a.Debut, 46000.25);
                         EXPECT_EQ(a.Fin, 46001.75);
                         EXPECT_EQ(DemiJourneesAbsenceFormat(a), 2.5f);
                         ASSERT_TRUE(TableAbsenceFormat::ChercherParIdentifiant(2));
                         EXPECT_EQ(TableAbsenceFormat::Courant().Motif, 1u) << "the lateness reason";
                         // For a lateness the same 32 bits are a plain count, read without
                         // DemiJourneesAbsenceFormat.
                         EXPECT_EQ(TableAbsenceFormat::Courant().Valeur, 3u);
                     });
}

} // namespace
