/*
 * Exercises the generic table layer from disk bytes to commands: field descriptions are checked,
 * records are converted both ways, references are resolved, positions are saved and restored, and
 * orders and commands change tables. A loaded stream is, table by table, a 4-byte length and a
 * block whose first record is a header, so file positions of real records start at one record
 * size. Commands take one of two paths: a local one changes the table, notifies and marks the
 * base, while one through the server sends a request and leaves the table to the order that comes
 * back. The fake link plays that server, and must send its order before its reply. The last part
 * puts two small descriptors in the place of registered ones, to cover tables without an
 * identifier and tables that keep it at byte 4.
 */
#include "base/EntityTable.h"

#include "base/AideTestsReplique.h"
#include "base/KelLettreType.h"
#include "base/KelMotifAbsence.h"
#include "base/KelPeriode.h"
#include "foundation/Commandes.h"
#include "foundation/Octets.h"
#include "link/AideTestsTables.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <random>
#include <set>

using namespace aide_replique;
using namespace aide_tables;

namespace {

// ---------------------------------------------------------------- descriptors and registration

TEST(RegistrationTest, TheHundredAndTwentyFivePlacesMatchTheirRegisteredFiles)
{
    RepliqueDeTest base;
    ASSERT_EQ(NombreFichiersRegistre(), NombreLignesRegistre);
    std::set<std::string> unites;
    for (uint32_t ligne = 1; ligne <= NombreLignesRegistre; ++ligne) {
        // Places are numbered from 1 but the arrays start at 0, so place 1 is read at index 0.
        const LigneRegistre &attendu = LignesRegistre[ligne - 1];
        const DescriptionTable &d = *OperationsDeLigne(ligne).Description;
        SCOPED_TRACE(attendu.Extension);
        EXPECT_EQ(attendu.Numero, ligne);
        // A null result means a sound description; otherwise the text names the fault and goes
        // into the failure message.
        const char *defaut = DefautDescription(d);
        EXPECT_EQ(defaut, nullptr) << defaut;
        EXPECT_EQ(d.Ligne, ligne);
        EXPECT_STREQ(d.Extension, attendu.Extension);
        EXPECT_EQ(d.TailleDisque, attendu.TailleDisque);
        EXPECT_STREQ(d.Unite, attendu.Unite);
        EXPECT_EQ(NumerosRegistre[ligne - 1], ligne);
        const ElementRegistreFichiers *element = ElementRegistre(ligne);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->Extension, attendu.Extension);
        EXPECT_EQ(element->TailleEnregistrementDisque, attendu.TailleDisque);
        EXPECT_EQ(element->Table(), TableDeLigne(ligne));
        EXPECT_NE(element->Table(), nullptr);
        // Raw places stay out of the list of units. The set merges places that share a unit, so it
        // holds names and not a count of places.
        if (!d.Brute)
            unites.insert(d.Unite);
    }
    // Comparing whole sets makes an extra unit fail as well as a missing one. A place that stops
    // being raw, under a unit not listed here, needs its name added.
    EXPECT_EQ(unites, (std::set<std::string>{"KelAbsence", "KelAppreciationAnnuelle", "KelBulletin", "KelClasse",
                                             "KelCorrespondanceMetaMatiere", "KelDevoir", "KelEtablissement",
                                             "KelHistorique", "KelInfosProfesseur",
                                             "KelInternetRelationEvenementClasse", "KelLettreType", "KelMatiere",
                                             "KelMetaMatiere", "KelMotifAbsence", "KelNiveau", "KelNoteDEleve",
                                             "KelOrientationEleve", "KelPeriode", "KelProfesseur",
                                             "KelRelationClasseEleve", "KelRelationDevoirService",
                                             "KelRelationEleveService", "KelRelationGroupeEleve",
                                             "KelRelationPeriodeClasse", "KelRelationPeriodeService", "KelService"}));
    // Registering again gives the same numbers.
    DeclarerFichiersToutesTables();
    EXPECT_EQ(NombreFichiersRegistre(), NombreLignesRegistre);
    EXPECT_EQ(ElementRegistre(35)->Extension, ".PER");
}

TEST(DescriptionTest, FaultsOfADescriptionAreFound)
{
    // Arguments are memory offset, width, disk offset. In memory, bytes 8 to 11 and 10 to 11
    // collide; on disk, 4 to 7 and 8 to 9 do not, so the fault is in memory alone.
    static constexpr ChampEntite Chevauchement[] = {Entier(8, 4, 4), Entier(10, 2, 8)};
    // The reverse case: memory 8 to 11 and 12 to 15 are apart, but disk 4 to 7 and 6 to 9 share
    // two bytes.
    static constexpr ChampEntite ChevauchementDisque[] = {Entier(8, 4, 4), Entier(12, 4, 6)};
    // Four bytes from disk offset 14 start past the end of the 12-byte disk record.
    static constexpr ChampEntite Dehors[] = {Entier(8, 4, 14)};
    // An integer three bytes wide is refused, although its offsets fit both records.
    static constexpr ChampEntite Largeur[] = {Entier(8, 3, 4)};
    // The last argument is the number of the table referred to; 126 is one more than the 125
    // registered places.
    static constexpr ChampEntite MauvaiseReference[] = {Reference(8, 4, 4, 126)};
    // Copies of a 4-byte field placed 2 bytes apart run into one another.
    static constexpr ChampEntite RepeteChevauche[] = {Entier(8, 4, 4).Repete(2, 2, 4)};
    // Fills both records exactly: memory 8 to 15 after the position and the identifier, disk 4 to
    // 11 after the identifier.
    static constexpr ChampEntite Sain[] = {Entier(8, 4, 4), Chaine(12, 4, 8)};
    // The order counts: the identifier's index comes first and the file position's second, which
    // is the 2 that the lambda below gives as default.
    static constexpr IndexEntite IndexSains[] = {CleIdentifiant, ClePositionFichier};
    static constexpr IndexEntite SansIdentifiant[] = {ClePositionFichier, ClePositionFichier};
    // Same key as the identifier's, four bytes at memory offset 4, but not flagged unique, so two
    // records could share an identifier.
    static constexpr IndexEntite IdentifiantNonUnique[] = {{false, {Cle(4, 4, ComparaisonCardinaux)}},
                                                          ClePositionFichier};
    // Ten plus four gives 14, beyond the 12 bytes of the disk record.
    static constexpr SegmentArguments SegmentDehors[] = {{0, 10, 4}};

    // Builds a description of a 16-byte memory record and a 12-byte disk record. The spans only
    // point at the arrays, which are static and so outlive the returned description.
    auto description = [](std::span<const ChampEntite> champs, std::span<const IndexEntite> index,
                          int32_t position = 2) {
        DescriptionTable d;
        d.Ligne = 1;
        d.TailleMemoire = 16;
        d.TailleDisque = 12;
        d.Champs = champs;
        d.Index = index;
        d.IndexPosition = position;
        return d;
    };
    // The sound parts are accepted together first, so a refusal below comes from the one part that
    // was swapped.
    EXPECT_EQ(DefautDescription(description(Sain, IndexSains)), nullptr);
    // The last two keep sound fields and indexes but give a wrong number for the position index: 1
    // is the identifier's, 3 is past the end of a list of two.
    const DescriptionTable fautives[] = {
        description(Chevauchement, IndexSains),
        description(ChevauchementDisque, IndexSains),
        description(Dehors, IndexSains),
        description(Largeur, IndexSains),
        description(MauvaiseReference, IndexSains),
        description(RepeteChevauche, IndexSains),
        description(Sain, SansIdentifiant),
        description(Sain, IdentifiantNonUnique),
        description(Sain, IndexSains, 1),
        description(Sain, IndexSains, 3),
    };
    for (const DescriptionTable &d : fautives)
        EXPECT_NE(DefautDescription(d), nullptr);
    // Starts from the sound description again, so the argument segment is the only thing that can
    // be refused.
    DescriptionTable segment = description(Sain, IndexSains);
    segment.ArgumentsCreation = SegmentDehors;
    segment.TailleArgumentsCreation = 4;
    EXPECT_NE(DefautDescription(segment), nullptr);
}

TEST(ConversionTest, ADiskRecordOfEveryTableRoundTrips)
{
    RepliqueDeTest base;
    // A fixed seed gives the same records on every run, so a failure can be reproduced.
    std::mt19937 alea(7);
    for (uint32_t ligne = 1; ligne <= NombreLignesRegistre; ++ligne)
        VerifierAllerRetour(ligne, alea);
}

TEST(ConversionTest, AnEmptyBaseOfTheHundredAndTwentyFiveBlocksReadsAndWritesBackUnchanged)
{
    RepliqueDeTest base;
    std::string flux;
    // An empty table still has its header record: a place of 12 bytes gives a length of 12, then
    // twelve 0xFF bytes.
    for (const LigneRegistre &ligne : LignesRegistre) {
        std::string longueur(4, '\0');
        EcrireU32LE(longueur.data(), ligne.TailleDisque);
        flux += longueur + std::string(ligne.TailleDisque, '\xFF');
    }
    ASSERT_TRUE(base.Relire(flux));
    // Ecrire is static: it writes the tables as they now stand, so an equal stream shows that
    // neither headers nor lengths were altered by the load.
    EXPECT_EQ(RepliqueDeTest::Ecrire(), flux);
}

TEST(ConversionTest, RawRecordsOfEveryTableReadAndWriteBackUnchanged)
{
    RepliqueDeTest base;
    std::mt19937 alea(11);
    std::string flux;
    // A relation whose unique key is made of references only holds one
    // record: the references of these records are all 0. (Index 1 is the
    // identifier's, but in a table without identifiers.)
    auto cleDeReferences = [](const DescriptionTable &d) {
        // Where the table has an identifier, its index is skipped: the identifiers are made
        // distinct below, so that key cannot clash.
        for (const IndexEntite &index : d.DisqueIdentifiant >= 0 ? d.Index.subspan(1) : d.Index) {
            // Starting from Unique leaves aside the indexes that allow duplicates. The loop then
            // ends at the first key part that is no reference, so the flag stays true only if the
            // whole key is made of references.
            bool references = index.Unique;
            for (uint32_t p = 0; p < index.Nombre && references; ++p)
                references = std::any_of(d.Champs.begin(), d.Champs.end(), [&](const ChampEntite &c) {
                    return c.Genre == GenreChamp::Reference && c.Memoire == index.Parties[p].Memoire;
                });
            if (references)
                return true;
        }
        return false;
    };
    for (const LigneRegistre &ligne : LignesRegistre) {
        const DescriptionTable &d = *OperationsDeLigne(ligne.Numero).Description;
        std::string bloc(ligne.TailleDisque, '\xFF');
        // With references of 0, two records would have the same key and the second would be
        // refused, so such tables get one record and the others two.
        for (uint32_t i = 0; i < (cleDeReferences(d) ? 1u : 2u); ++i) {
            std::string e = EnregistrementAleatoire(d, alea);
            // Random identifiers could collide, so they are overwritten: place 35 gets 35001 and
            // 35002. A negative DisqueIdentifiant means that the record has no identifier to
            // write.
            if (d.DisqueIdentifiant >= 0)
                EcrireU32LE(e.data() + d.DisqueIdentifiant, 1000 * ligne.Numero + i + 1);
            bloc += e;
        }
        std::string longueur(4, '\0');
        // The length covers the header too: a 12-byte place with two records gives 36.
        EcrireU32LE(longueur.data(), static_cast<uint32_t>(bloc.size()));
        flux += longueur + bloc;
    }
    ASSERT_TRUE(base.Relire(flux));
    EXPECT_EQ(RepliqueDeTest::Ecrire(), flux);
}

// ---------------------------------------------------------------- references

class ReferencesTest : public ::testing::Test {
protected:
    RepliqueDeTest base_;
};

TEST_F(ReferencesTest, AReferenceHoldsARecordNumberInMemoryAndAnIdentifierOnDisk)
{
    ASSERT_TRUE(CreerLettreType("Premier", 1, 0, 0, "A.COU", 0, true, true));
    ASSERT_TRUE(CreerLettreType("Second", 1, 0, 0, "B.COU", 0, true, true));
    const uint32_t identifiantSecond = TableLettreType::Courant().Identifiant;
    // Record 1 is made current, and not the record 2 that the reference will find, so a conversion
    // that moved this table would show.
    ASSERT_TRUE(TableLettreType::AllerA(1));

    // An absence reason on disk: identifier at 0, letter template at 44, SMS template at 52.
    std::string disque(56, '\0');
    EcrireU32LE(disque.data(), 500);
    EcrireU32LE(disque.data() + 44, identifiantSecond);
    EcrireU32LE(disque.data() + 52, 777); // no such SMS template
    // Kind 0 is a creation. Position 56 is the first place after the 56-byte header record.
    EnvoyerOrdre(Ordre(0, TableMotifAbsence::NumeroRegistre(), 56, disque));
    ASSERT_TRUE(TableMotifAbsence::ChercherParIdentifiant(500));
    // The disk holds an identifier, the memory the number of the record that has it: the second
    // template is record 2.
    EXPECT_EQ(TableMotifAbsence::Courant().LettreType, 2u);
    EXPECT_EQ(TableMotifAbsence::Courant().SMSType, 0u) << "an unknown identifier loads as 0";
    EXPECT_EQ(TableLettreType::Numero(), 1u) << "the referenced table's position is kept";

    uint8_t ecrit[56] = {};
    TableMotifAbsence::MemoireVersDisque(TableMotifAbsence::Table(), ecrit, 56, 1);
    EXPECT_EQ(LireU32LE(ecrit + 44), identifiantSecond);
    // The unknown 777 is not kept anywhere, so a load followed by a write turns such a reference
    // into 0 on disk.
    EXPECT_EQ(LireU32LE(ecrit + 52), 0u) << "and writes back as 0";
}

// Gives the table that a kind refers to. Kind 0 names the letter templates; for other kinds 0 is
// returned, which tells the conversion that there is no table to search.
uint32_t CibleOrigine(uint32_t genre) { return genre == 0 ? uint32_t{FichierLettreType} : 0; }

TEST_F(ReferencesTest, AReferenceByKindFollowsItsSelector)
{
    ASSERT_TRUE(CreerLettreType("Premier", 1, 0, 0, "A.COU", 0, true, true));
    ASSERT_TRUE(CreerLettreType("Second", 1, 0, 0, "B.COU", 0, true, true));
    // Memory: position, identifier, origin (8), kind (12); disk: identifier, origin (4), kind (8).
    static constexpr ChampEntite Champs[] = {ReferenceSelon(8, 4, 4, 12, 1, 8, &CibleOrigine), Entier(12, 1, 8),
                                             Inutilise(9, 3)};
    static constexpr IndexEntite Index[] = {CleIdentifiant, ClePositionFichier};
    // The reference at memory 8 and disk 4 depends on a one-byte selector, at memory 12 and disk
    // 8.
    DescriptionTable d;
    d.Ligne = 1;
    d.TailleMemoire = 16;
    d.TailleDisque = 12;
    d.Champs = Champs;
    d.Index = Index;
    d.IndexPosition = 2;
    // The description is filled by hand, so its offsets are checked before any conversion reads or
    // writes through them.
    ASSERT_EQ(DefautDescription(d), nullptr);

    // Zeroed buffers also set the selector at disk offset 8 to kind 0, the one that names a table.
    uint8_t disque[12] = {}, memoire[16] = {}, retour[12] = {};
    EcrireU32LE(disque, 9);
    EcrireU32LE(disque + 4, 2); // the identifier of "Second"
    ConvertirDisqueVersMemoire(d, disque, memoire, 24);
    EXPECT_EQ(LireU32LE(memoire + 8), 2u) << "kind 0: a record number of the letter templates";
    // The memory now names the other template, so the value written back must come from a lookup
    // and cannot be a remnant of what was read.
    EcrireU32LE(memoire + 8, 1);
    ConvertirMemoireVersDisque(d, memoire, retour);
    EXPECT_EQ(LireU32LE(retour + 4), 1u) << "record 1 written back as its identifier";

    // For kind 5 CibleOrigine gives 0. No search takes place, and 4321 goes through unchanged
    // although no template has that identifier.
    disque[8] = 5;
    EcrireU32LE(disque + 4, 4321);
    ConvertirDisqueVersMemoire(d, disque, memoire, 24);
    EXPECT_EQ(LireU32LE(memoire + 8), 4321u) << "another kind names no table: the value is kept";
    ConvertirMemoireVersDisque(d, memoire, retour);
    EXPECT_EQ(std::memcmp(retour, disque, 12), 0);

    // The number of no table carried apart (memory 16): the reference is 0.
    static constexpr ChampEntite AvecPortee[] = {
        ReferenceSelon(8, 4, 4, 12, 1, 8, &CibleOrigine).AvecPortee(16, 4), Entier(12, 1, 8), Inutilise(9, 3),
        MemoireSeule(16, 4)};
    // The carried value needs four more bytes of memory, 16 to 19, so the record grows to 20. They
    // are declared as memory only, having no place of their own on disk.
    d.Champs = AvecPortee;
    d.TailleMemoire = 20;
    ASSERT_EQ(DefautDescription(d), nullptr);
    uint8_t memoire2[20] = {};
    // A value already there makes the check meaningful: the 0 expected afterwards has to be
    // written, not just left in a zeroed buffer.
    EcrireU32LE(memoire2 + 8, 77); // what the record held before
    ConvertirDisqueVersMemoire(d, disque, memoire2, 24);
    EXPECT_EQ(LireU32LE(memoire2 + 8), 0u);
    // The disk record still has kind 5 and 4321. The raw number goes to the carried place, so the
    // reference itself is never a number that could be taken for a record.
    EXPECT_EQ(LireU32LE(memoire2 + 16), 4321u);
    // The buffer already holds the expected bytes from the conversion before. Without clearing it,
    // a conversion that wrote nothing would pass.
    std::memset(retour, 0, sizeof retour);
    ConvertirMemoireVersDisque(d, memoire2, retour);
    EXPECT_EQ(std::memcmp(retour, disque, 12), 0) << "written back as it came";
    // Back to kind 0 on the same memory record: the reference is resolved again and the 4321
    // carried before must be cleared, or it would be stale.
    disque[8] = 0;
    EcrireU32LE(disque + 4, 2);
    ConvertirDisqueVersMemoire(d, disque, memoire2, 24);
    EXPECT_EQ(LireU32LE(memoire2 + 8), 2u);
    EXPECT_EQ(LireU32LE(memoire2 + 16), 0u) << "nothing carried for a kind of a table";
    // The carried place would take bytes 18 to 21 of a 20-byte memory record.
    static constexpr ChampEntite PorteeDehors[] = {
        ReferenceSelon(8, 4, 4, 12, 1, 8, &CibleOrigine).AvecPortee(18, 4), Entier(12, 1, 8), Inutilise(9, 3)};
    d.Champs = PorteeDehors;
    EXPECT_NE(DefautDescription(d), nullptr);
}

TEST_F(ReferencesTest, ConvertingAnUnknownIdentifierGivesZeroAndKeepsThePosition)
{
    ASSERT_TRUE(CreerLettreType("Premier", 1, 0, 0, "A.COU", 0, true, true));
    const uint32_t identifiant = TableLettreType::Courant().Identifiant;
    // The argument is changed in place: an identifier goes in and a record number comes out, or 0
    // when the search fails.
    uint32_t inconnu = 999;
    EXPECT_FALSE(ConvertirIdentifiantEnNumero(inconnu, TableLettreType::Table()));
    EXPECT_EQ(inconnu, 0u);
    EXPECT_EQ(TableLettreType::Numero(), 1u);
    uint32_t connu = identifiant;
    EXPECT_TRUE(ConvertirIdentifiantEnNumero(connu, TableLettreType::Table()));
    EXPECT_EQ(connu, 1u);
    // Zero means no reference, so it converts with success, unlike an identifier that is not
    // found.
    uint32_t zero = 0;
    EXPECT_TRUE(ConvertirIdentifiantEnNumero(zero, TableLettreType::Table()));
}

// ---------------------------------------------------------------- positions and walkers

class ParcoursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records 1 to 4 share category 3 and record 5 has category 4, so a walk on category 3 has
        // a neighbour in the index at which it must stop.
        for (const char *titre : {"A", "B", "C", "D"})
            ASSERT_TRUE(CreerLettreType(titre, 3, 0, 0, "X.COU", 0, true, true));
        ASSERT_TRUE(CreerLettreType("E", 4, 0, 0, "X.COU", 0, true, true));
    }
    // The titles of the category-3 templates, walked on index 4.
    std::string Titres(const std::function<bool()> &apres = [] { return false; })
    {
        std::string vus;
        // The first callback fills the key looked for and the second is called for each match.
        // Returning false goes on to the next record, true ends the walk.
        TableLettreType::ParcourirCle(4, 1, [](EnregistrementLettreType &e) { e.Categorie = 3; }, [&] {
            vus += LireChaineCourte(TableLettreType::Courant().Titre, 20);
            return apres();
        });
        return vus;
    }
    RepliqueDeTest base_;
};

TEST_F(ParcoursTest, AWalkerVisitsTheKeyAndRestoresThePosition)
{
    // Record 5 is outside the walked category, so finding it current again shows that the walk
    // restored the position.
    ASSERT_TRUE(TableLettreType::AllerA(5));
    EXPECT_EQ(Titres(), "ABCD");
    EXPECT_EQ(TableLettreType::Numero(), 5u);
    int appels = 0;
    // The result is true because the callback ended the walk: it answers false for the first
    // record and true for the second, and the last two are not visited.
    EXPECT_TRUE(TableLettreType::ParcourirCle(4, 1, [](EnregistrementLettreType &e) { e.Categorie = 3; }, [&] {
        return ++appels == 2;
    }));
    EXPECT_EQ(appels, 2) << "the walk stops at the first True";
}

TEST_F(ParcoursTest, ACallbackMayDeleteTheVisitedRecord)
{
    // No function is told that the base changed, and the deletion commands below still have to
    // run.
    DefinirMarqueBaseModifiee(nullptr);
    // The walk has to reach the next record although the visited one has left the index. Four
    // deletions leave the single template of category 4.
    std::string vus = Titres([] {
        TableLettreType::CommandeSuppression(CM_SUPPRIMER_LETTRETYPE);
        return false;
    });
    EXPECT_EQ(vus, "ABCD");
    EXPECT_EQ(TableLettreType::Nombre(), 1u);
}

TEST_F(ParcoursTest, RestoringFromAnEmptyStackLeavesTheCurrentRecord)
{
    ASSERT_TRUE(TableLettreType::AllerA(3));
    // Nothing was saved before this call, so there is no position to go back to and record 3 stays
    // current.
    TableLettreType::DepilerPosition();
    EXPECT_EQ(TableLettreType::Numero(), 3u);
    {
        // The braces matter: the position comes back when the guard is destroyed at the end of the
        // block, so the check has to stand after it.
        TableLettreType::GardePosition garde;
        TableLettreType::AllerA(1);
    }
    EXPECT_EQ(TableLettreType::Numero(), 3u);
}

TEST_F(ParcoursTest, AllTablesAreBookmarkedAtOnce)
{
    ASSERT_TRUE(TableLettreType::AllerA(2));
    {
        // A single guard covers every table; the letter templates serve as the sample.
        GardePositionToutesTables garde;
        TableLettreType::AllerA(4);
    }
    EXPECT_EQ(TableLettreType::Numero(), 2u);
}

// ---------------------------------------------------------------- orders on a real table

TEST(OrdresTablesTest, OrdersOfTheThreeKindsChangeATable)
{
    RepliqueDeTest base;
    const uint32_t numero = TablePeriode::NumeroRegistre();
    // Builds the 28-byte disk record of a period: identifier at 0, length byte of the label at 4,
    // up to 20 characters from 5 to 24, then the kind at 25.
    auto periode = [](uint32_t identifiant, const char *libelle, uint8_t genre) {
        EcrivainOctets d(28);
        d.U32A(0, identifiant);
        d.ChaineCourteA(4, libelle, 20);
        d.U8A(25, genre);
        return d.Prendre();
    };
    // Records are 28 bytes long and the header takes the first 28, so the two periods go to
    // positions 28 and 56.
    EnvoyerOrdre(Ordre(0, numero, 28, periode(41, "Trimestre 1", 1)));
    EnvoyerOrdre(Ordre(0, numero, 56, periode(42, "Semestre 1", 2)));
    ASSERT_EQ(TablePeriode::Nombre(), 2u);
    // The position names the record to change. The label is then read by record number 1, which
    // the change has not altered.
    EnvoyerOrdre(Ordre(1, numero, 28, periode(41, "Premier trimestre", 1)));
    EXPECT_EQ(LibellePeriodeParNumero(1), "Premier trimestre");
    // A deletion needs no record bytes: position 56 is enough to find period 42.
    EnvoyerOrdre(Ordre(2, numero, 56, ""));
    EXPECT_EQ(TablePeriode::Nombre(), 1u);
    EXPECT_FALSE(TablePeriode::ChercherParIdentifiant(42));
    EXPECT_EQ(base.Marques, 0) << "orders do not mark the base";
}

// ---------------------------------------------------------------- commands

std::vector<std::tuple<uint8_t, uint32_t, uint32_t>> Notifications;
// Stores what the registry reports. The list is at namespace scope because a plain function has no
// fixture to write to.
void Noter(uint8_t genre, uint32_t numero, uint32_t valeur) { Notifications.emplace_back(genre, numero, valeur); }

class CommandesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list outlives a fixture, so notifications of an earlier test would otherwise be
        // counted in the next one.
        Notifications.clear();
        // SetUp runs once base_ is built, and the callbacks are put on the registry elements as
        // they stand then. Only these two tables report to Noter.
        for (uint32_t ligne : {uint32_t{FichierMotifAbsence}, uint32_t{FichierPeriode}})
            ElementRegistre(ligne)->Rappel1 = &Noter;
    }
    using Notification = std::tuple<uint8_t, uint32_t, uint32_t>;
    RepliqueDeTest base_;
    LiaisonFactice liaison_;
    // Holds the address of liaison_, so it must be declared after it: it is built later and
    // destroyed earlier, and the link is never left pointing at a dead object.
    GardeLiaison garde_{&liaison_};
};

TEST_F(CommandesTest, ALocalCreationNotifiesMarksAndGivesTheIdentifierBackWhenRefused)
{
    liaison_.ViaServeur = false; // exclusive use
    ASSERT_TRUE(CreerMotifAbsence("MALADIE"));
    EXPECT_TRUE(liaison_.Envoyees.empty());
    // This slot is the counter of absence reasons: it goes from 0 to 1, and 1 becomes the
    // identifier of the new record.
    EXPECT_EQ(IdentifiantsBase[0][56], 1u);
    EXPECT_EQ(TableMotifAbsence::Courant().Identifiant, 1u);
    EXPECT_EQ(TableMotifAbsence::Courant().PositionDansFichier, 0u);
    // Kind 0 is a creation. The position reported is 0 since the record has no place in the file
    // yet.
    EXPECT_EQ(Notifications, (std::vector<Notification>{{0, FichierMotifAbsence, 0}}));
    EXPECT_EQ(base_.Marques, 1);

    EXPECT_FALSE(CreerMotifAbsence("maladie")) << "labels are unique whatever their case";
    // The refused creation had to take 2 for its record; the counter is back at 1, so refusals
    // leave no gaps in the identifiers.
    EXPECT_EQ(IdentifiantsBase[0][56], 1u);
    EXPECT_EQ(Notifications.size(), 1u);
    EXPECT_EQ(base_.Marques, 1);
    EXPECT_EQ(PileTraceCommandes().Profondeur, 0u) << "the command's code is off the trace stack";
}

TEST_F(CommandesTest, ALocalCommandRunsWithItsCodeOnTheTraceStack)
{
    liaison_.ViaServeur = false;
    std::string trace;
    ASSERT_TRUE(CreerMotifAbsence("DIVERS"));
    // The stack is read from inside the callback, since the command takes its code off again when
    // it ends.
    TableMotifAbsence::CommandeModification(CM_MODIFIER_MOTIFABSENCE, {}, [&](EnregistrementMotifAbsence &) {
        const TypePileTraceCommandes pile = PileTraceCommandes();
        // Profondeur counts the entries, so the latest one is just below it.
        trace = pile.Entrees[pile.Profondeur - 1];
        return false;
    });
    EXPECT_EQ(trace, "CM_MODIFIER_MOTIFABSENCE");
}

TEST_F(CommandesTest, ALocalWholeRecordChangeKeepsThePositionAndTheIdentifier)
{
    liaison_.ViaServeur = false;
    ASSERT_TRUE(CreerMotifAbsence("DIVERS"));
    // Gives the record a place in the file, the second after a 56-byte header (2 x 56 = 112).
    // Courant is a buffer, so the value counts only once ModifierEnregistrement has stored it.
    TableMotifAbsence::Courant().PositionDansFichier = 112;
    ASSERT_TRUE(ModifierEnregistrement(TableMotifAbsence::Table()));
    EnregistrementMotifAbsence nouveau = TableMotifAbsence::Courant();
    // Identifier and position are deliberately wrong here: a whole-record change must keep the
    // stored ones and take the other fields.
    nouveau.Identifiant = 99;
    nouveau.PositionDansFichier = 5;
    nouveau.Couleur = 0x123456;
    ASSERT_TRUE(ModifierMotifAbsence(nouveau));
    EXPECT_EQ(TableMotifAbsence::Courant().Identifiant, 1u);
    EXPECT_EQ(TableMotifAbsence::Courant().PositionDansFichier, 112u);
    EXPECT_EQ(TableMotifAbsence::Courant().Couleur, 0x123456u);
    // Kind 1 is a change, and it reports the kept position 112, not the 5 that came with the new
    // record.
    EXPECT_EQ(Notifications.back(), (Notification{1, FichierMotifAbsence, 112}));

    TableMotifAbsence::CommandeSuppression(CM_SUPPRIMER_MOTIFABSENCE);
    EXPECT_EQ(TableMotifAbsence::Nombre(), 0u);
    // Kind 2 is a deletion. The position is still the one of the record, although it is gone from
    // the table by now.
    EXPECT_EQ(Notifications.back(), (Notification{2, FichierMotifAbsence, 112}));
    // One mark each for the creation, the change and the deletion. The direct call to
    // ModifierEnregistrement is no command and adds none.
    EXPECT_EQ(base_.Marques, 3);
}

TEST_F(CommandesTest, ARefusedLocalChangeLeavesTheStoredRecordCurrent)
{
    liaison_.ViaServeur = false;
    ASSERT_TRUE(CreerMotifAbsence("DIVERS"));
    ASSERT_TRUE(CreerMotifAbsence("MALADIE"));
    const uint32_t maladie = TableMotifAbsence::Numero();
    const bool fait = TableMotifAbsence::CommandeModification(CM_MODIFIER_MOTIFABSENCE, {}, [](EnregistrementMotifAbsence &m) {
        // The callback edits the current buffer. The first byte of Libelle holds the length, hence
        // the size less one.
        EcrireChaineCourte(m.Libelle, sizeof m.Libelle - 1, "divers");
        return true;
    });
    EXPECT_FALSE(fait) << "the label is taken";
    EXPECT_EQ(TableMotifAbsence::Numero(), maladie);
    // The edit had already reached the buffer when the unique key refused it. The stored record
    // must be loaded again, or a later read would give a label that the table does not hold.
    EXPECT_EQ(LireChaineCourte(TableMotifAbsence::Courant().Libelle, sizeof TableMotifAbsence::Courant().Libelle - 1),
              "MALADIE")
        << "the buffer holds the record as stored";
    // These are the two creations; the refused change reports nothing.
    EXPECT_EQ(Notifications.size(), 2u);
}

TEST_F(CommandesTest, ALocalDeletionRunsItsCascadeBeforeTheRecordGoesAndThroughTheServerSendsOnly)
{
    liaison_.ViaServeur = false;
    ASSERT_TRUE(CreerMotifAbsence("DIVERS"));
    ASSERT_TRUE(CreerMotifAbsence("MALADIE"));
    const uint32_t maladie = TableMotifAbsence::Numero();
    std::vector<std::string> vu;
    // Notes which record is current when the cascade starts, then leaves the table on another one.
    const auto cascade = [&] {
        vu.push_back(LireChaineCourte(TableMotifAbsence::Courant().Libelle, 10));
        TableMotifAbsence::AllerA(1); // the cascade may move the table
    };
    // The command must come back to MALADIE after the cascade. If it deleted whatever was current,
    // DIVERS would go instead.
    ASSERT_TRUE(TableMotifAbsence::CommandeSuppressionEnCascade(CM_SUPPRIMER_MOTIFABSENCE, cascade));
    EXPECT_EQ(vu, std::vector<std::string>{"MALADIE"});
    EXPECT_EQ(TableMotifAbsence::Nombre(), 1u);
    EXPECT_TRUE(TableMotifAbsence::AllerA(1)) << "the record that was current is the one deleted";
    EXPECT_FALSE(TableMotifAbsence::AllerA(maladie));

    // Number 2 was deleted, so the move fails and leaves the table without a current record.
    TableMotifAbsence::AllerA(maladie); // no current record: nothing runs
    EXPECT_FALSE(TableMotifAbsence::CommandeSuppressionEnCascade(CM_SUPPRIMER_MOTIFABSENCE, cascade));
    EXPECT_EQ(vu.size(), 1u);

    liaison_.ViaServeur = true;
    // A reply starts with a byte that is 1 for success. No deletion order is sent, so the replica
    // keeps its record.
    liaison_.Serveur = [](CodeCommande) { Repondre("\x01"); };
    ASSERT_TRUE(TableMotifAbsence::AllerA(1));
    ASSERT_TRUE(TableMotifAbsence::CommandeSuppressionEnCascade(CM_SUPPRIMER_MOTIFABSENCE, cascade));
    EXPECT_EQ(vu.size(), 1u) << "the main server does the cascade";
    // The request names the record by its identifier, not by its record number.
    EXPECT_EQ(liaison_.Envoyees.back().Parametre, TableMotifAbsence::Courant().Identifiant);
}

TEST_F(CommandesTest, ThroughTheServerACreationFindsItsRecordWhenTheReplyComes)
{
    // Plays the main server: the order that creates the record goes out before the reply, because
    // the command looks for identifier 77 as soon as the reply is there.
    liaison_.Serveur = [](CodeCommande code) {
        ASSERT_EQ(code, CM_CREER_PERIODE);
        std::string d(28, '\0');
        EcrireU32LE(d.data(), 77);
        d[4] = 3;
        d.replace(5, 3, "T-1");
        d[25] = 1;
        EnvoyerOrdre(Ordre(0, TablePeriode::NumeroRegistre(), 28, d));
        // The length 5 is given because the text contains zero bytes. After the success byte comes
        // the new identifier, 4D 00 00 00, which is 77 in little-endian order.
        Repondre(std::string("\x01\x4D\0\0\0", 5));
    };
    ASSERT_TRUE(CreerPeriode("T-1", 1, 0, 0));
    EXPECT_EQ(TablePeriode::Courant().Identifiant, 77u);
    EXPECT_EQ(TablePeriode::Numero(), 1u);
    ASSERT_EQ(liaison_.Envoyees.size(), 1u);
    // A creation has no existing record to name, so its parameter is 0.
    EXPECT_EQ(liaison_.Envoyees[0].Parametre, 0u);
    // The arguments are the 28-byte disk record without its 4-byte identifier. Offsets shift by 4:
    // the label goes from 4 to 0 and the kind from 25 to 21.
    std::string attendu(24, '\0');
    attendu.replace(0, 4, "\x03T-1");
    attendu[21] = 1;
    EXPECT_EQ(liaison_.Envoyees[0].Arguments, attendu);
    EXPECT_EQ(IdentifiantsBase[0][33], 0u) << "the client path takes no identifier";
    EXPECT_TRUE(Notifications.size() == 0 && base_.Marques == 0) << "nor notifies or marks";
}

TEST_F(CommandesTest, ThroughTheServerARefusalChangesNothing)
{
    liaison_.Serveur = [](CodeCommande) { Repondre("\x00"); };
    EXPECT_FALSE(CreerPeriode("T-1", 1, 0, 0));
    EXPECT_EQ(TablePeriode::Nombre(), 0u);
    // Here the request cannot even be sent, and the caller gets the same false as for a refusal.
    liaison_.EnvoiPossible = false;
    EXPECT_FALSE(CreerPeriode("T-1", 1, 0, 0));
}

TEST_F(CommandesTest, ThroughTheServerAChangeSendsTheRecordAndItsIdentifier)
{
    // The record is created locally, with identifier 1, before the link is switched to the server
    // path.
    liaison_.ViaServeur = false;
    ASSERT_TRUE(CreerMotifAbsence("DIVERS"));
    liaison_.ViaServeur = true;
    liaison_.Serveur = [](CodeCommande) { Repondre("\x01"); };
    EnregistrementMotifAbsence nouveau = TableMotifAbsence::Courant();
    nouveau.Couleur = 0xABCDEF;
    ASSERT_TRUE(ModifierMotifAbsence(nouveau));
    // The fake server accepts but sends no order, so the colour stays at 0 even though the command
    // succeeded.
    EXPECT_EQ(TableMotifAbsence::Courant().Couleur, 0u) << "the main server's order changes the replica";
    ASSERT_EQ(liaison_.Envoyees.size(), 1u);
    const LiaisonFactice::Requete &r = liaison_.Envoyees[0];
    EXPECT_EQ(r.Code, CM_MODIFIER_MOTIFABSENCE);
    EXPECT_EQ(r.Parametre, 1u);
    // A change sends the whole disk record, identifier included, unlike a creation. The colour is
    // at disk offset 36.
    ASSERT_EQ(r.Arguments.size(), 56u);
    EXPECT_EQ(LireU32LE(r.Arguments.data()), 1u);
    EXPECT_EQ(LireU32LE(r.Arguments.data() + 36), 0xABCDEFu);

    TableMotifAbsence::CommandeSuppression(CM_SUPPRIMER_MOTIFABSENCE);
    EXPECT_EQ(liaison_.Envoyees.back().Parametre, 1u);
    // The deletion was accepted, but without an order the replica still holds its record.
    EXPECT_EQ(TableMotifAbsence::Nombre(), 1u);
}

} // namespace

namespace {

// ---------------------------------------------------------------- places without a leading identifier

// Marks have no identifier: their first bytes are a value that many marks
// share. Letters sent and sanctions keep theirs at byte 4. Every record of
// such places survives a load and a write-back.
TEST(PlacesSansIdentifiantTest, EveryRecordOfThesePlacesSurvivesALoadAndAWriteBack)
{
    RepliqueDeTest base;
    // The pupils and the assessment that the marks name.
    std::vector<std::string> eleves;
    // The pupils have to be loaded ahead of the marks: a reference to an unknown identifier
    // becomes 0 and would be written back as 0.
    for (uint32_t id = 1; id <= 5; ++id) {
        EcrivainOctets e(LignesRegistre[FichierEleve - 1].TailleDisque);
        e.U32A(0, id);
        eleves.push_back(e.Prendre());
    }
    const std::string blocEleves =
        BlocDeTable(FichierEleve, {eleves[0], eleves[1], eleves[2], eleves[3], eleves[4]});
    // LireBlocTable gives 0 when the block was read in full.
    ASSERT_EQ(LireBlocTable(*ElementRegistre(FichierEleve), blocEleves), 0u);
    EcrivainOctets devoir(LignesRegistre[FichierDevoir - 1].TailleDisque);
    devoir.U32A(0, 77);
    ASSERT_EQ(LireBlocTable(*ElementRegistre(FichierDevoir), BlocDeTable(FichierDevoir, {devoir.Prendre()})), 0u);

    // Five marks of 15.00 (value u16 at 0, two unused bytes, pupil 4, assessment 8).
    std::vector<std::string> notes;
    // All five marks start with the same bytes, 15 x 256 = 3840. Were these taken for an
    // identifier, the marks would be seen as one record.
    for (uint32_t eleve = 1; eleve <= 5; ++eleve) {
        EcrivainOctets n(12);
        n.U16A(0, 15 * 256);
        n.U32A(4, eleve);
        n.U32A(8, 77);
        notes.push_back(n.Prendre());
    }
    VerifierBlocRelu(FichierNoteDEleve,
                     BlocDeTable(FichierNoteDEleve, {notes[0], notes[1], notes[2], notes[3], notes[4]}),
                     [] { EXPECT_EQ(NombreEnregistrements(TableDeLigne(FichierNoteDEleve)), 5u); });

    // In these two places the first four bytes stay 0 in the three records, so telling them apart
    // depends on reading the identifier at byte 4.
    for (uint32_t ligne : {uint32_t{FichierCourrierEnvoye}, uint32_t{FichierSanction}}) {
        SCOPED_TRACE(ligne);
        std::vector<std::string> enregistrements;
        for (uint32_t id : {10u, 11u, 12u}) {
            EcrivainOctets e(LignesRegistre[ligne - 1].TailleDisque);
            e.U32A(4, id);
            enregistrements.push_back(e.Prendre());
        }
        VerifierBlocRelu(ligne, BlocDeTable(ligne, {enregistrements[0], enregistrements[1], enregistrements[2]}), [&] {
            EXPECT_EQ(NombreEnregistrements(TableDeLigne(ligne)), 3u);
            EXPECT_TRUE(ChercherParIdentifiant(TableDeLigne(ligne), 11));
        });
    }
}

// ---------------------------------------------------------------- a table without identifiers

struct EnregistrementMarqueEssai {
    // Stands in for the missing identifier: it is the number by which ChercherParNumero finds a
    // mark and which commands send.
    uint32_t PositionDansFichier;
    uint16_t Valeur;
    uint32_t Eleve;
    uint32_t Devoir;
    uint32_t Double; // in memory only: twice the value, derived after each conversion
    uint8_t Arrive;  // in memory only: 1 when the record came new, kept by a change
};

// Describes a mark to EntityTable: where its fields lie in memory and on disk, its keys, and the
// hook run after conversions. It takes the registry place of the marks.
struct DescripteurMarqueEssai {
    using Enregistrement = EnregistrementMarqueEssai;
    using E = EnregistrementMarqueEssai;
    static constexpr uint32_t Ligne = FichierNoteDEleve;
    static constexpr uint8_t Module = 0x34;
    // Negative: without identifiers there is no counter to draw them from.
    static constexpr int32_t Compteur = -1;
    // The disk fields cover the 12 bytes without a gap: value at 0, two unused bytes, pupil at 4,
    // assessment at 8. Fields that exist in memory only are declared too, without a disk offset.
    static constexpr ChampEntite Champs[] = {
        Entier(CHAMP(E, Valeur), 0), Inutilise(2, 2), Entier(CHAMP(E, Eleve), 4), Entier(CHAMP(E, Devoir), 8),
        MemoireSeule(CHAMP(E, Double)),
        MemoireSeule(CHAMP(E, Arrive)),
    };
    // Indexes are numbered from 1, in the order of the list below; the two must be kept in step.
    enum : int32_t { IndexDevoirEleve = 1, IndexPosition };
    // One mark per assessment and pupil: the pair is the unique key, and a second record with the
    // same pair is refused.
    static constexpr IndexEntite Index[] = {
        {true, {Cle(CHAMP(E, Devoir), ComparaisonCardinaux), Cle(CHAMP(E, Eleve), ComparaisonCardinaux)}},
        ClePositionFichier,
    };
    // Double is computed whatever the mode, so it follows a changed value: 3840 gives 7680. Arrive
    // is set for new records only, because a change must leave what the record already held.
    static void ApresConversion(E &e, uint8_t mode)
    {
        e.Double = 2u * e.Valeur;
        if (mode == ConversionNouveau)
            e.Arrive = 1;
    }
};
using TableMarqueEssai = EntityTable<DescripteurMarqueEssai>;
// Being without an identifier decides how records are found and named in commands, so the tests
// below depend on it.
static_assert(!TableMarqueEssai::AvecIdentifiant);

// Builds a 12-byte mark as it lies on disk; bytes 2 and 3 are not written.
std::string DisqueMarque(uint16_t valeur, uint32_t eleve, uint32_t devoir)
{
    EcrivainOctets n(12);
    n.U16A(0, valeur);
    n.U32A(4, eleve);
    n.U32A(8, devoir);
    return n.Prendre();
}

class SansIdentifiantTest : public ::testing::Test {
protected:
    // Declared ahead of base_, so the trial table's operations are in place before the replica is
    // built and are withdrawn after it is destroyed.
    GardeUnite unite_{TableMarqueEssai::Operations()};
    RepliqueDeTest base_;
    LiaisonFactice liaison_;
    GardeLiaison garde_{&liaison_};
};

TEST_F(SansIdentifiantTest, RecordsAreKnownByTheirPositionAndTheirDerivedFieldsFollowEachConversion)
{
    VerifierBlocRelu(FichierNoteDEleve,
                     BlocDeTable(FichierNoteDEleve, {DisqueMarque(3840, 1, 9), DisqueMarque(3840, 2, 9)}), [] {
                         // With 12-byte records and a header, the marks are at 12 and 24, so 24 is
                         // the second one. The number searched for is a file position, not a
                         // record number.
                         ASSERT_TRUE(TableMarqueEssai::ChercherParNumero(24));
                         EXPECT_EQ(TableMarqueEssai::Courant().Eleve, 2u);
                         EXPECT_EQ(TableMarqueEssai::Courant().Double, 7680u);
                         EXPECT_EQ(TableMarqueEssai::Courant().Arrive, 1) << "the hook is told the record is new";
                     });
    ASSERT_TRUE(TableMarqueEssai::ChercherParNumero(24));
    // The hook never writes 5, so finding it later shows that the field was kept, neither cleared
    // nor set to 1 again.
    TableMarqueEssai::Courant().Arrive = 5;
    ASSERT_TRUE(ModifierEnregistrement(TableMarqueEssai::Table()).Reussi);
    // Changes the value to 100 and repeats the same pupil and assessment, so the unique key stays
    // as it was.
    EnvoyerOrdre(Ordre(GenreOrdreModification, TableMarqueEssai::NumeroRegistre(), 24, DisqueMarque(100, 2, 9)));
    ASSERT_TRUE(TableMarqueEssai::ChercherParNumero(24));
    EXPECT_EQ(TableMarqueEssai::Courant().Double, 200u) << "derived again after a modification order";
    EXPECT_EQ(TableMarqueEssai::Courant().Arrive, 5) << "a change keeps what the record held in memory";
}

TEST_F(SansIdentifiantTest, CommandsNameTheRecordByItsFilePosition)
{
    // The new mark goes to position 36, and the reply carries 0x24, which is 36: for this table
    // the number after the success byte is a position.
    liaison_.Serveur = [](CodeCommande) {
        EnvoyerOrdre(Ordre(GenreOrdreCreation, TableMarqueEssai::NumeroRegistre(), 36, DisqueMarque(500, 4, 9)));
        Repondre(std::string("\x01\x24\0\0\0", 5));
    };
    EnregistrementMarqueEssai marque{};
    marque.Valeur = 500;
    ASSERT_TRUE(TableMarqueEssai::CommandeCreation(CM_CREER_NOTE_D_ELEVE, std::string(16, '\0'), marque));
    EXPECT_EQ(TableMarqueEssai::Courant().PositionDansFichier, 36u) << "the reply's position is made current";
    // Pupil 4 comes from the order. The record given to the command had pupil 0 and was not
    // stored.
    EXPECT_EQ(TableMarqueEssai::Courant().Eleve, 4u);

    liaison_.Serveur = [](CodeCommande) { Repondre("\x01"); };
    ASSERT_TRUE(TableMarqueEssai::CommandeModification(CM_MODIFIER_VALEUR_NOTE_D_ELEVE, std::string(4, '\0'),
                                                       [](EnregistrementMarqueEssai &) { return true; }));
    EXPECT_EQ(liaison_.Envoyees.back().Parametre, 36u);
    // The mark is still current at 36 here, since the accepted change came with no order that
    // would have altered the replica.
    ASSERT_TRUE(TableMarqueEssai::CommandeSuppression(CM_SUPPRIMER_NOTE_D_ELEVE, std::string(1, '\0')));
    EXPECT_EQ(liaison_.Envoyees.back().Parametre, 36u);

    liaison_.ViaServeur = false;
    // Locally the record itself is stored: pupil 8 and assessment 0 form a key not yet in the
    // table.
    marque.Eleve = 8;
    ASSERT_TRUE(TableMarqueEssai::CommandeCreation(CM_CREER_NOTE_D_ELEVE, std::string(16, '\0'), marque));
    EXPECT_EQ(TableMarqueEssai::Courant().Eleve, 8u);
    EXPECT_EQ(TableMarqueEssai::Courant().PositionDansFichier, 0u) << "a local record has no file position yet";
    EXPECT_FALSE(TableMarqueEssai::CommandeCreation(CM_CREER_NOTE_D_ELEVE, std::string(16, '\0'), marque))
        << "the same pupil and assessment again";
    // One mark for the one local creation; the commands through the server and the refused
    // duplicate add nothing.
    EXPECT_EQ(base_.Marques, 1);
}

// ---------------------------------------------------------------- an identifier at byte 4

struct EnregistrementCourrierEssai {
    uint32_t PositionDansFichier;
    uint32_t Identifiant;
    uint8_t Genre;
    uint32_t Destinataire;
    TDateTime Date;
};

// Describes a letter whose disk record has its identifier at byte 4. Bytes 4 to 7 are left out of
// Champs on purpose, as they belong to the identifier; the fields listed cover the rest of the 96
// bytes.
struct DescripteurCourrierEssai {
    using Enregistrement = EnregistrementCourrierEssai;
    using E = EnregistrementCourrierEssai;
    static constexpr uint32_t Ligne = FichierCourrierEnvoye;
    static constexpr uint8_t Module = 0x67;
    static constexpr int32_t Compteur = 120; // a counter no unit of these tests uses
    // Makes a local creation first bring the counter up to the highest identifier in the table, so
    // a counter that lags behind does not give out one already in use.
    static constexpr bool CompteurResynchronise = true;
    static constexpr ChampEntite Champs[] = {
        Inutilise(0, 4),
        Entier(CHAMP(E, Genre), 8),
        Inutilise(9, 3),
        Entier(CHAMP(E, Destinataire), 12),
        Entier(CHAMP(E, Date), 16),
        Inutilise(24, 72),
    };
    enum : int32_t { IndexIdentifiant = 1, IndexPosition };
    static constexpr IndexEntite Index[] = {CleIdentifiant, ClePositionFichier};
};
using TableCourrierEssai = EntityTable<DescripteurCourrierEssai>;

// The recipient is derived from the identifier, 1009 for letter 9, so a record mixed up with
// another would show.
std::string DisqueCourrier(uint32_t identifiant, uint8_t genre)
{
    EcrivainOctets c(96);
    c.U32A(4, identifiant);
    c.U8A(8, genre);
    c.U32A(12, 1000 + identifiant);
    c.F64A(16, 46000.5);
    return c.Prendre();
}

class IdentifiantDecaleTest : public ::testing::Test {
protected:
    GardeUnite unite_{TableCourrierEssai::Operations()};
    RepliqueDeTest base_;
    LiaisonFactice liaison_;
    GardeLiaison garde_{&liaison_};
};

TEST_F(IdentifiantDecaleTest, TheIdentifierIsReadAndWrittenAtItsOwnOffset)
{
    VerifierBlocRelu(FichierCourrierEnvoye,
                     BlocDeTable(FichierCourrierEnvoye, {DisqueCourrier(5, 1), DisqueCourrier(9, 2)}), [] {
                         ASSERT_TRUE(TableCourrierEssai::ChercherParIdentifiant(9));
                         EXPECT_EQ(TableCourrierEssai::Courant().Genre, 2);
                         EXPECT_EQ(TableCourrierEssai::Courant().Destinataire, 1009u);
                     });
    liaison_.Serveur = [](CodeCommande) { Repondre("\x01"); };
    // A copy of letter 9, still current from the check above, with another kind.
    EnregistrementCourrierEssai nouveau = TableCourrierEssai::Courant();
    nouveau.Genre = 0;
    ASSERT_TRUE(TableCourrierEssai::CommandeModificationComplete(CM_MODIFIER_SMSTYPE, nouveau));
    const LiaisonFactice::Requete &r = liaison_.Envoyees.back();
    EXPECT_EQ(r.Parametre, 9u);
    ASSERT_EQ(r.Arguments.size(), 96u);
    // The unused first four bytes go out as 0 and the identifier follows them.
    EXPECT_EQ(LireU32LE(r.Arguments.data()), 0u);
    EXPECT_EQ(LireU32LE(r.Arguments.data() + 4), 9u);
}

TEST_F(IdentifiantDecaleTest, ALocalCreationFirstRaisesTheCounterToTheHighestIdentifier)
{
    ASSERT_EQ(LireBlocTable(*ElementRegistre(FichierCourrierEnvoye),
                            BlocDeTable(FichierCourrierEnvoye, {DisqueCourrier(5, 1), DisqueCourrier(9, 2)})),
              0u);
    liaison_.ViaServeur = false;
    // Set below the loaded identifiers 5 and 9, the state that resynchronising has to repair.
    IdentifiantsBase[0][120] = 3;
    EnregistrementCourrierEssai courrier{};
    ASSERT_TRUE(TableCourrierEssai::CommandeCreation(CM_CREER_SMSTYPE, courrier));
    // The counter goes from 3 to 9 and the creation takes the next number, 10. From 3 alone it
    // would have given 4 and reached 5 two letters later.
    EXPECT_EQ(TableCourrierEssai::Courant().Identifiant, 10u);
    EXPECT_EQ(IdentifiantsBase[0][120], 10u);
    EXPECT_EQ(base_.Marques, 2) << "the counter moved, then the record was created";
    ASSERT_TRUE(TableCourrierEssai::CommandeCreation(CM_CREER_SMSTYPE, courrier));
    EXPECT_EQ(TableCourrierEssai::Courant().Identifiant, 11u);
    // The counter already equals the highest identifier, so it is not raised again and this
    // creation adds a single mark.
    EXPECT_EQ(base_.Marques, 3);
}

// ---------------------------------------------------------------- collecting walkers

TEST_F(ParcoursTest, ACollectedWalkPassesOverRecordsDeletedMeanwhile)
{
    // The numbers are collected before any visit, so what happens during the walk cannot disturb
    // the list itself.
    const std::vector<uint32_t> numeros = TableLettreType::NumerosCle(
        TableLettreType::IndexCategorie, 1, [](EnregistrementLettreType &e) { e.Categorie = 3; });
    EXPECT_EQ(numeros, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(TableLettreType::Numeros().size(), 5u);
    ASSERT_TRUE(TableLettreType::AllerA(5));
    std::string vus;
    // Goes to each listed number in turn and passes over those that no longer lead to a record.
    TableLettreType::ParcourirNumeros(numeros, [&] {
        vus += LireChaineCourte(TableLettreType::Courant().Titre, 20);
        if (TableLettreType::Numero() == 1) {
            // A cascade's command deletes the third record while the walk runs.
            TableLettreType::GardePosition garde;
            TableLettreType::AllerA(3);
            // Deletes outside the command layer. The guard then brings the table back to record 1
            // at the end of the block.
            SupprimerEnregistrement(TableLettreType::Table());
        }
        return false;
    });
    // C is missing because record 3 was gone when its turn came. D is still found under 4, so a
    // deletion does not renumber the records after it.
    EXPECT_EQ(vus, "ABD");
    EXPECT_EQ(TableLettreType::Numero(), 5u) << "the position is kept";
}

TEST(SelectionIdentifiantsTest, FreeingEmptiesEverySetAndDropsTheBlock)
{
    std::unique_ptr<SelectionIdentifiants> rien;
    // An absent block is accepted and stays absent.
    LibererSelectionIdentifiants(rien);
    EXPECT_EQ(rien, nullptr);

    auto bloc = std::make_unique<SelectionIdentifiants>();
    // The first and the last kind, so that both ends of the array of sets are covered.
    for (size_t genre : {size_t{0}, NombreGenresSelectionIdentifiants - 1}) {
        InitialiserEnsemble(bloc->Ensembles[genre]);
        AjouterAEnsemble(7, bloc->Ensembles[genre]);
    }
    // The pointer is passed by reference: it is the caller's own variable that must be null
    // afterwards.
    LibererSelectionIdentifiants(bloc);
    EXPECT_EQ(bloc, nullptr);
}

} // namespace
