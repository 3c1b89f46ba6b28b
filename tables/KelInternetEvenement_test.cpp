// Web events and the teachers they concern.
#include "tables/KelInternetEvenement.h"

#include "base/KelProfesseur.h"
#include "tables/AideTestsReferences.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace aide_references;
using aide_replique::BlocDeTable;
using aide_replique::VerifierBlocRelu;

namespace {

// Web events (".IEV", 336 bytes): identifier 0, title string[20] 4, seven
// unused bytes, first day 32, last day 40, start time 48, end time 56,
// without times 64, three unused bytes, colour 68, comment string[255] 72,
// published 328, seven unused bytes.
std::string Evenement(uint32_t identifiant, std::string_view titre, TDateTime debut, TDateTime fin,
                      TDateTime heureDebut, TDateTime heureFin, bool sansHoraire)
{
    // The colour, the comment and the published flag are not written here; the block test patches
    // bytes 68 to 328 itself.
    EcrivainOctets d(336);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, titre, 20);
    d.F64A(32, debut);
    d.F64A(40, fin);
    d.F64A(48, heureDebut);
    d.F64A(56, heureFin);
    d.U8A(64, sansHoraire ? 1 : 0);
    return d.Prendre();
}

// Event-teacher relations (".IEP", 12 bytes): identifier 0, event 4, teacher 8.
TEST(InternetEvenementOctetsTest, TheBlocksOfEventsAndTheirTeachersReadAndWriteBack)
{
    BaseReferences base;
    const std::string titre(20, 'T'), commentaire(255, 'c');
    // The times are full dates: 46100.25 is 6h00 on the first day and 46102.75 is 18h00 on the
    // last. The title uses its whole 20 characters, so with its length byte it fills bytes 4 to
    // 24, right up to the unused ones.
    std::string complet = Evenement(7, titre, 46100, 46102, 46100 + 0.25, 46102 + 0.75, false);
    EcrivainOctets suite(336);
    suite.U32A(68, 0x00336699);
    suite.ChaineCourteA(72, commentaire, 255);
    suite.U8A(328, 1);
    // 261 bytes cover the colour (4), the comment with its length byte (256) and the published
    // flag (1): 68 + 261 = 329, where the last unused bytes begin. The title, dates and times
    // already in place are kept.
    complet.replace(68, 261, suite.Octets().substr(68, 261));
    VerifierBlocRelu(FichierInternetEvenement,
                     BlocDeTable(FichierInternetEvenement,
                                 {complet, Evenement(8, "Sortie", 46050, 46050, 0, 0, true)}),
                     [&] {
                         ASSERT_TRUE(TableInternetEvenement::ChercherParIdentifiant(7));
                         const EnregistrementInternetEvenement &e = TableInternetEvenement::Courant();
                         EXPECT_EQ(LireChaineCourte(e.Titre, 20), titre);
                         EXPECT_EQ(e.DateDeFin, 46102);
                         EXPECT_EQ(e.HeureDeDebut, 46100.25);
                         EXPECT_EQ(e.Couleur, 0x00336699u);
                         EXPECT_EQ(LireChaineCourte(e.Commentaire, 255), commentaire);
                         EXPECT_EQ(e.Publie, 1);
                         std::vector<uint32_t> parDate;
                         TableInternetEvenement::ParcourirIndex(TableInternetEvenement::IndexDateDeDebut, [&] {
                             parDate.push_back(TableInternetEvenement::Courant().Identifiant);
                             return false;
                         });
                         // Event 8 starts on 46050 and event 7 on 46100, so the date index gives
                         // the reverse of the block's order.
                         EXPECT_EQ(parDate, (std::vector<uint32_t>{8, 7}));
                     });
    // Teacher 60 becomes record 1 and teacher 61 record 2. The relation bytes name teachers by
    // identifier, whereas AllerA below takes these record numbers.
    Charger(FichierProfesseur, {Professeur(60, "", 1), Professeur(61, "MARTIN", 1)});
    VerifierBlocRelu(FichierInternetRelationEvenementProfesseur,
                     BlocDeTable(FichierInternetRelationEvenementProfesseur,
                                 {Relation(1, 8, 61), Relation(2, 7, 61)}),
                     [] {
                         // No teacher has the identifier 99: the relation is still created, with 0
                         // in place of a record number.
                         Creer(FichierInternetRelationEvenementProfesseur, 3, Relation(3, 7, 99));
                         ASSERT_TRUE(TableInternetRelationEvenementProfesseur::ChercherParIdentifiant(3));
                         EXPECT_EQ(TableInternetRelationEvenementProfesseur::Courant().Professeur, 0u)
                             << "an unknown teacher";
                         ASSERT_TRUE(SupprimerEnregistrement(TableInternetRelationEvenementProfesseur::Table()).Reussi);
                         ASSERT_TRUE(TableProfesseur::AllerA(2));
                         std::vector<uint32_t> evenements;
                         ParcourirInternetEvenementsDuProfesseur([&] {
                             evenements.push_back(TableInternetEvenement::Numero());
                             return false;
                         });
                         // Relation 2 leads to event 7 (record 1) and relation 1 to event 8
                         // (record 2): the visit goes by event record number, not by relation
                         // identifier.
                         EXPECT_EQ(evenements, (std::vector<uint32_t>{1, 2}));
                         EnsembleEntiers ensemble;
                         InitialiserEnsemble(ensemble);
                         ASSERT_TRUE(TableProfesseur::AllerA(1));
                         EnsembleInternetEvenementsDuProfesseur(ensemble);
                         EXPECT_EQ(ensemble.Nombre, 0) << "a teacher without events, not even the unknown one";
                     });
}

// A relation whose event is unknown is still walked (the events' table on
// no record), so that it can be deleted; the set of the teacher's events
// holds only known events.
TEST(InternetEvenementTest, ARelationToAnUnknownEventIsWalkedAndCanBeDeleted)
{
    BaseReferences base;
    Charger(FichierProfesseur, {Professeur(61, "MARTIN", 1)});
    Charger(FichierInternetEvenement, {Evenement(7, "Conseil", 46100, 46100, 0, 0, true)});
    // Event 99 does not exist, so relation 2 holds 0 as its event, while relation 1 holds record
    // number 1.
    Charger(FichierInternetRelationEvenementProfesseur, {Relation(1, 7, 61), Relation(2, 99, 61)});
    ASSERT_TRUE(TableProfesseur::AllerA(1));
    std::vector<uint32_t> evenements;
    ParcourirInternetEvenementsDuProfesseur([&] {
        evenements.push_back(TableInternetEvenement::Numero());
        // During the callback the relation table stands on the relation being visited, so this
        // deletes the stale one in the middle of the walk.
        if (TableInternetEvenement::Numero() == 0)
            SupprimerEnregistrement(TableInternetRelationEvenementProfesseur::Table());
        return false;
    });
    // The 0 of the stale relation sorts before 1. Event 1 still follows, so deleting the current
    // relation does not cut the walk short.
    EXPECT_EQ(evenements, (std::vector<uint32_t>{0, 1}));
    EXPECT_FALSE(TableInternetRelationEvenementProfesseur::ChercherParIdentifiant(2)) << "the stale relation went";
    EnsembleEntiers ensemble;
    InitialiserEnsemble(ensemble);
    // Relation 1 is still there after this load, hence the one event expected in the set; event 98
    // is unknown and adds nothing.
    Charger(FichierInternetRelationEvenementProfesseur, {Relation(3, 98, 61)});
    EnsembleInternetEvenementsDuProfesseur(ensemble);
    EXPECT_EQ(ensemble.Nombre, 1);
    EXPECT_EQ(ensemble.Element(1), 1u);
    LibererEnsemble(ensemble);
}

TEST(InternetEvenementTest, TheTextOfThePeriod)
{
    BaseReferences base;
    const TDateTime mars5 = EncoderDate(2026, 3, 5), mars9 = EncoderDate(2026, 3, 9);
    struct Cas {
        TDateTime Debut, Fin, HeureDebut, HeureFin;
        bool SansHoraire;
        const char *Texte;
    };
    // The first case stores its times with their date and the second without: only the time of day
    // counts. Equal start and end times give the short "A" form. The last case crosses a year end,
    // and no year is shown. Its month is written as two literals because the c and e of "cembre"
    // are hexadecimal digits and would be read as part of the escape.
    const Cas cas[] = {
        {mars5, mars5, mars5 + EncoderHeure(8, 30), mars5 + EncoderHeure(10, 0), false, "De 8h30 \xE0 10h00"},
        {mars5, mars5, EncoderHeure(14, 0), EncoderHeure(14, 0), false, "A 14h00"},
        {mars5, mars5, 0, 0, true, ""},
        {mars5, mars9, 0, 0, true, "Du 05 mars au 09 mars"},
        {mars5, mars9, EncoderHeure(9, 5), EncoderHeure(17, 0), false, "Du 05 mars \xE0 9h05 au 09 mars \xE0 17h00"},
        {EncoderDate(2025, 12, 20), EncoderDate(2026, 2, 1), 0, 0, true, "Du 20 d\xE9" "cembre au 01 f\xE9vrier"},
    };
    uint32_t identifiant = 0;
    for (const Cas &c : cas) {
        // Earlier events stay in the table, so each case takes a new identifier; the search then
        // makes its event current, which is the one the text describes.
        ++identifiant;
        Creer(FichierInternetEvenement, identifiant,
              Evenement(identifiant, "E", c.Debut, c.Fin, c.HeureDebut, c.HeureFin, c.SansHoraire));
        ASSERT_TRUE(TableInternetEvenement::ChercherParIdentifiant(identifiant));
        EXPECT_EQ(InternetEvenementTextePeriode(), c.Texte);
    }
}

} // namespace
