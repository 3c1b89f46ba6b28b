// The base stream: a table block with a free place, a base written and read
// back byte for byte, an incompatible header, truncations, refused records,
// and the user-information block.
#include "base/FluxBase.h"

#include "base/AideTestsBase.h"
#include "base/EnTeteBase.h"
#include "base/KelNiveau.h"
#include "base/KelPeriode.h"
#include "foundation/Journal.h"
#include "foundation/Octets.h"
#include "link/NetFile.h"

#include <gtest/gtest.h>

#include <vector>

using aide_base::BaseDeTest;
using aide_base::Hex;

namespace {

// The period record adds up to 28 bytes: 4 for the identifier, 21 for a short string of up to 20
// characters with its length byte, and 3 single bytes.
constexpr uint32_t S = 28; // an on-disk period

// The length covers the content and not its own four bytes, so an 84-byte block is preceded by 54
// 00 00 00.
std::string Cadre(std::string_view bloc)
{
    std::string s(4, '\0');
    EcrireU32LE(s.data(), static_cast<uint32_t>(bloc.size()));
    return s.append(bloc);
}

// Gives 256 bytes whatever the length of the name, which is why the tests below find the header's
// length at offset 256.
std::string Nom(std::string_view nom)
{
    EcrivainOctets e;
    e.ChaineCourte(nom, 255);
    return e.Prendre();
}

// A base as received: its name, the header of the current parameters, then
// the 125 table blocks, each holding the opening record alone except those given.
std::string FluxRecu(const std::vector<std::pair<uint32_t, std::string>> &tables = {})
{
    std::string flux = Nom("Coll\xE8ge des Tilleuls") + Cadre(EnTeteBaseEnOctets());
    for (const LigneRegistre &ligne : LignesRegistre) {
        // The opening record has the size of the table's own disk record, so the contents given by
        // a test start at position S in the block, not at 0.
        std::string bloc(ligne.TailleDisque, '\xFF');
        for (const auto &[place, contenu] : tables)
            if (place == ligne.Numero)
                bloc += contenu;
        flux += Cadre(bloc);
    }
    return flux;
}

// A base as written by this program, with the name in front.
std::string FluxEcrit(std::string_view nom = "Coll\xE8ge des Tilleuls")
{
    // The name goes in first because EcrireFluxBase leaves it out while LireFluxBase expects it;
    // the result can be passed straight to Lire.
    TFluxMemoire flux;
    EcrireNomBaseFlux(flux, std::string(nom));
    EXPECT_TRUE(EcrireFluxBase(flux));
    return flux.Octets();
}

ResultatLectureBase Lire(const std::string &octets, uint32_t *refus = nullptr)
{
    TFluxMemoire flux(octets);
    return LireFluxBase(flux, refus);
}

// A school base made with the default rows of the tables built so far.
void RemplirBase() { CreerLignesParDefautToutesTables(); }

class JournalTest {
public:
    // Installing the sink returns the former one, kept for the destructor. Lignes is declared
    // before ancien_, so the list already exists when the sink that fills it is installed. The
    // sink holds this object's address, so the object must stay where it is.
    JournalTest() : ancien_(DefinirPuitsJournal([this](const std::string &l) { Lignes.push_back(l); })) {}
    // The destructor body runs before the members are destroyed, so the sink is gone before the
    // list it writes to.
    ~JournalTest() { DefinirPuitsJournal(ancien_); }
    std::vector<std::string> Lignes;

private:
    PuitsJournal ancien_;
};

} // namespace

TEST(FluxBase, ATableBlockWithAFreePlaceKeepsThePositionsOfItsRecords)
{
    BaseDeTest base;
    // Periods block: the opening record, "T1" at S, a free place at 2S,
    // "ANNEE" at 3S, then 10 bytes too few for a record.
    const std::string bloc = Hex("05000000 02 5431 000000000000000000000000000000000000 01 00 00") +
                             std::string(S, '\xFF') +
                             Hex("09000000 05 414e4e4545 000000000000000000000000000000 03 00 00") +
                             std::string(10, '\x01');
    // Two records, one free place and 10 stray bytes make 94 bytes; the opening record is added by
    // FluxRecu and is not part of this count.
    ASSERT_EQ(bloc.size(), 3 * S + 10);
    // Starts at 99 so that the zero expected below shows that the read itself resets the count.
    uint32_t refus = 99;
    ASSERT_EQ(Lire(FluxRecu({{FichierPeriode, bloc}}), &refus), ResultatLectureBase::Lue);
    EXPECT_EQ(refus, 0u);
    EXPECT_EQ(NomBaseFlux, "Coll\xE8ge des Tilleuls");
    ASSERT_EQ(TablePeriode::Nombre(), 2u);
    ASSERT_TRUE(TablePeriode::ChercherParIdentifiant(5));
    EXPECT_EQ(TablePeriode::Courant().PositionDansFichier, S);
    EXPECT_EQ(LireChaineCourte(TablePeriode::Courant().Libelle, 20), "T1");
    ASSERT_TRUE(TablePeriode::ChercherParIdentifiant(9));
    EXPECT_EQ(TablePeriode::Courant().PositionDansFichier, 3 * S);
    EXPECT_EQ(TablePeriode::Courant().Genre, PeriodeAnnee);
    EXPECT_EQ(TableNiveau::Nombre(), 0u) << "a block of the opening record alone";

    // Written back, the free place is gone: the records take S and 2S.
    const std::string ecrit = FluxEcrit();
    // 0x54 is 84, or 3 * 28: the opening record and two periods. The free place and the 10 stray
    // bytes are not written back.
    const std::string attendu = Hex("54000000") + std::string(S, '\xFF') +
                                Hex("05000000 02 5431 000000000000000000000000000000000000 01 00 00") +
                                Hex("09000000 05 414e4e4545 000000000000000000000000000000 03 00 00");
    EXPECT_NE(ecrit.find(attendu), std::string::npos);
    ASSERT_TRUE(TablePeriode::ChercherParIdentifiant(9));
    EXPECT_EQ(TablePeriode::Courant().PositionDansFichier, 2 * S) << "the new position is kept";
}

TEST(FluxBase, ABaseWrittenAndReadBackIsByteIdentical)
{
    BaseDeTest base;
    RemplirBase();
    ParametresCourants().TexteEntete = "Base de d\xE9monstration";
    InfosEnTete1.Valeur = 12;
    ASSERT_GT(TableNiveau::Nombre(), 1u);
    const uint32_t niveaux = TableNiveau::Nombre(), periodes = TablePeriode::Nombre();
    const CompteursIdentifiants compteurs = IdentifiantsBase[0];
    // Taken before the state is disturbed, as the reference for the read and for the final
    // comparison.
    const std::string premier = FluxEcrit();

    // A different state in between: everything comes from the stream.
    ParametresCourants().TexteEntete = "autre";
    // The rows and the counters are emptied too, so that values left in memory cannot satisfy the
    // expectations after the read.
    ReinitialiserTablesBase0();
    ViderIdentifiantsBase(IdentifiantsBase[0]);
    uint32_t refus = 0;
    ASSERT_EQ(Lire(premier, &refus), ResultatLectureBase::Lue);
    EXPECT_EQ(refus, 0u);
    EXPECT_EQ(TableNiveau::Nombre(), niveaux);
    EXPECT_EQ(TablePeriode::Nombre(), periodes);
    EXPECT_EQ(IdentifiantsBase[0], compteurs);
    EXPECT_EQ(IdentifiantsBaseFichier[0], compteurs);
    EXPECT_EQ(ParametresCourants().TexteEntete, "Base de d\xE9monstration");
    // Comparing the whole streams also covers the tables and header fields that have no
    // expectation of their own above.
    EXPECT_EQ(FluxEcrit(), premier);
}

TEST(FluxBase, AnIncompatibleHeaderLeavesTheTablesUntouched)
{
    BaseDeTest base;
    RemplirBase();
    const uint32_t niveaux = TableNiveau::Nombre();
    // The stream brings level bytes of its own, so an unchanged count shows that the blocks behind
    // a refused header were not loaded.
    std::string flux = FluxRecu({{FichierNiveau, std::string(276, '\x01')}});
    // Offset 264 is reached by passing the 256-byte name, the 4-byte header length and the first 4
    // bytes of the header.
    flux[256 + 4 + 4] = 3; // version 7.0.3
    ASSERT_EQ(Lire(flux), ResultatLectureBase::Incompatible);
    EXPECT_TRUE(BaseIncompatible);
    EXPECT_EQ(TableNiveau::Nombre(), niveaux);
    ASSERT_TRUE(ChercherNiveauParNom("6EME"));
}

TEST(FluxBase, ATruncatedStreamIsRefusedWhereverItEnds)
{
    BaseDeTest base;
    RemplirBase();
    const std::string entier = FluxEcrit();
    // The header's size is read from the stream rather than fixed here, so the offsets follow the
    // header if it grows.
    const size_t apresEntete = 256 + 4 + LecteurOctets(entier).U32A(256);
    // Where the last block begins: walk the blocks.
    size_t dernierBloc = apresEntete;
    // The walk starts at the first block, and 124 steps of length field plus content lead to the
    // length field of the 125th.
    for (int i = 0; i < 124; ++i)
        dernierBloc += 4 + LecteurOctets(entier).U32A(dernierBloc);
    struct Cas {
        const char *nom;
        size_t longueur;
    } cas[] = {
        {"empty", 0},
        {"in the name", 100},
        {"after the name", 256},
        {"in the header length", 258},
        {"in the header", 256 + 4 + 2000},
        {"after the header", apresEntete},
        {"in the first table block", apresEntete + 10},
        {"in a table block", apresEntete + (dernierBloc - apresEntete) / 2},
        {"before the last block", dernierBloc},
        {"three bytes short", entier.size() - 3},
    };
    JournalTest journal;
    for (const Cas &c : cas) {
        EXPECT_EQ(Lire(entier.substr(0, c.longueur)), ResultatLectureBase::Incomplete) << c.nom;
    }
    // At least one journal line is expected for each cut; a read may write more than one, hence
    // the lower bound.
    EXPECT_GE(journal.Lignes.size(), std::size(cas));
    // The same bytes uncut are read after ten refusals, so a failed read must leave nothing behind
    // that blocks the next.
    EXPECT_EQ(Lire(entier), ResultatLectureBase::Lue);

    // A block length beyond the bytes left.
    std::string long_ = entier;
    // The value is still positive as an int32, so it is judged against the bytes left and not
    // taken for an empty block.
    EcrireU32LE(long_.data() + dernierBloc, 0x7FFFFFF0u);
    EXPECT_EQ(Lire(long_), ResultatLectureBase::Incomplete);
    // A length of 0 or below is an empty block.
    std::string vide = entier.substr(0, dernierBloc) + Hex("f6ffffff");
    EXPECT_EQ(Lire(vide), ResultatLectureBase::Lue);
}

TEST(FluxBase, ARecordTheTableRefusesIsCountedAndJournalled)
{
    BaseDeTest base;
    const std::string periode = Hex("05000000 02 5431 000000000000000000000000000000000000 01 00 00");
    // The identifier is 5 again, but the label is T2 instead of T1, so it is the repeated
    // identifier that has the record refused.
    const std::string autre = Hex("05000000 02 5432 000000000000000000000000000000000000 01 01 00");
    JournalTest journal;
    uint32_t refus = 0;
    ASSERT_EQ(Lire(FluxRecu({{FichierPeriode, periode + autre}}), &refus), ResultatLectureBase::Lue);
    EXPECT_EQ(refus, 1u) << "the second record has the identifier of the first";
    EXPECT_EQ(TablePeriode::Nombre(), 1u);
    ASSERT_EQ(journal.Lignes.size(), 1u);
    EXPECT_NE(journal.Lignes[0].find(".PER"), std::string::npos);
}

TEST(FluxBase, ProgressIsToldForEachTableBlock)
{
    BaseDeTest base;
    std::vector<std::pair<int32_t, int32_t>> vus;
    ProgressionFluxBase = [&](int32_t position, int32_t taille) { vus.emplace_back(position, taille); };
    const std::string flux = FluxEcrit();
    ASSERT_EQ(vus.size(), 125u);
    // The second number is the last index, 124, not the count of 125, so the final call has both
    // numbers equal.
    EXPECT_EQ(vus.front(), std::make_pair(0, 124));
    EXPECT_EQ(vus.back(), std::make_pair(124, 124));
    // Cleared so that the 125 calls of the read are counted apart from those of the write.
    vus.clear();
    ASSERT_EQ(Lire(flux), ResultatLectureBase::Lue);
    EXPECT_EQ(vus.size(), 125u);
    ProgressionFluxBase = nullptr;
}

TEST(FluxBase, TheUserInformationBlockGoesToItsHooks)
{
    // Recording fakes in place of the hooks, the real ones put back at the end.
    const auto lire = CrochetLireInfosUtilisateur;
    const auto vide = CrochetInfosUtilisateurVides;
    const auto ecrire = CrochetEcrireInfosUtilisateur;
    std::vector<std::string> lus;
    int vides = 0;
    CrochetLireInfosUtilisateur = [&](TFlux &flux) {
        // The size of the stream handed over is taken as the size of the content, and reading
        // starts without a seek because the block arrives rewound.
        std::string contenu(static_cast<size_t>(flux.Taille()), '\0');
        flux.Lire(contenu.data(), flux.Taille());
        lus.push_back(contenu);
    };
    CrochetInfosUtilisateurVides = [&] { ++vides; };
    CrochetEcrireInfosUtilisateur = [](TFlux &flux) { flux.EcrireTout("abc"); };

    TFluxMemoire ecrit;
    EcrireFluxInfosUtilisateur(ecrit);
    EXPECT_EQ(ecrit.Octets(), Hex("03000000") + "abc");
    // Writing has left the position at the end, so the same stream must go back to its start
    // before it can be read.
    ecrit.Positionner(0);
    EXPECT_TRUE(LireFluxInfosUtilisateur(ecrit));
    EXPECT_EQ(lus, std::vector<std::string>{"abc"});

    // Lengths of 0 and -1 both count as empty: the empty hook is called for each, and the two
    // bytes after the -1 are not handed on as content.
    for (const std::string &vide : {Hex("00000000"), Hex("ffffffff") + "zz"}) {
        TFluxMemoire flux(vide);
        EXPECT_TRUE(LireFluxInfosUtilisateur(flux));
    }
    EXPECT_EQ(vides, 2);
    EXPECT_EQ(lus.size(), 1u);
    // The first stream stops inside the length field, the second announces 5 bytes and holds 3.
    // Both are refused before a hook is called, so the counts stay as they were.
    for (const std::string &coupe : {Hex("0500"), Hex("05000000") + "abc"}) {
        TFluxMemoire flux(coupe);
        EXPECT_FALSE(LireFluxInfosUtilisateur(flux));
    }
    EXPECT_EQ(vides, 2);
    EXPECT_EQ(lus.size(), 1u);

    CrochetLireInfosUtilisateur = lire;
    CrochetInfosUtilisateurVides = vide;
    CrochetEcrireInfosUtilisateur = ecrire;
    TFluxMemoire parDefaut;
    EcrireFluxInfosUtilisateur(parDefaut);
    EXPECT_EQ(parDefaut.Octets(), Hex("00000000")) << "this program writes an empty block";
}
