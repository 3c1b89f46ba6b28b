// Report-card appreciations sent through the simulated main server: the
// single commands and the batch come back as orders, the main server's
// copy of the file holds what the replica holds, and a refusal changes
// nothing here.
#include "base/KelAppreciationAnnuelle.h"
#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "link/AideTestsTables.h"
#include "tables/AideTestsVieScolaire.h"
#include "tables/KelAppreciation.h"
#include "tools/AideTestsBaseSimulee.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using aide_base_simulee::CommandesParLeServeur;

namespace {

// The tests work on two copies of the same files: base_ is what the simulated main server holds,
// and the Table classes are the replica that the client functions read. A test calls a client
// function, then compares both sides. On-disk records and batch items name pupils and classes by
// identifier, while the replica functions take its own numbers, so Eleve() and
// IdentifiantDeReference() convert between the two.
class AppreciationsParLeServeur : public CommandesParLeServeur {
protected:
    // An ASSERT leaves only the function it stands in, so a failure in the parent's SetUp has to
    // be looked for with HasFatalFailure() before going on.
    void SetUp() override
    {
        CommandesParLeServeur::SetUp();
        if (HasFatalFailure())
            return;
        // The ASSERT in this lambda ends the lambda alone. The search after it is what stops SetUp
        // when the class is missing, and it also makes 6A the current record, whose number is then
        // kept.
        Charger([&] {
            CreerPeriodesParDefaut();
            ASSERT_TRUE(CreerClasse("6A"));
        });
        ASSERT_TRUE(TableClasse::ChercherPar(TableClasse::IndexNom,
                                             [](EnregistrementClasse &c) { EcrireChaineCourte(c.Nom, 30, "6A"); }));
        classe_ = TableClasse::Numero();
        // The batch test writes to periods 1 to 6.
        ASSERT_GE(TablePeriode::Nombre(), 6u);
        // Commands are counted by code on the main server's side.
        serveur_.DefinirTraitementRequetes([this](int32_t, uint32_t code, uint32_t parametre, std::string_view arguments) {
            // Counted before it is handled, so a request that base_ gives no answer to counts as
            // well.
            ++commandes_[code];
            return base_.TraiterRequete(code, parametre, arguments);
        });
    }
    // Pupils the main server has, with identifiers 1 .. n.
    void AjouterEleves(uint32_t nombre)
    {
        const uint32_t registre = NumerosRegistre[FichierEleve - 1];
        for (uint32_t i = 1; i <= nombre; ++i) {
            const std::string disque = aide_vie_scolaire::Eleve(i, "ELEVE " + std::to_string(i));
            // The pupil goes into both copies by hand. The position given by the main server's
            // copy is the one sent in the creation order, so that later orders, which name records
            // by position, mean the same record on both sides.
            const uint32_t position = base_.Ajouter(registre, disque);
            aide_tables::EnvoyerOrdre(aide_tables::Ordre(GenreOrdreCreation, registre, position, disque));
        }
        // A file without a table counts as 0 records, which fails here unless no pupil was asked
        // for.
        ASSERT_EQ(TableDeLigne(FichierEleve) != nullptr ? NombreEnregistrements(TableDeLigne(FichierEleve)) : 0u,
                  nombre);
    }
    // Turns a main server identifier into the replica's number for the pupil, which changes of the
    // replica's order could make different from the identifier.
    uint32_t Eleve(uint32_t identifiant) const { return NumeroDeReference(FichierEleve, identifiant); }
    // The main server's records of the file.
    size_t NombreSurLeServeur() const
    {
        return base_.Enregistrements(NumerosRegistre[FichierAppreciation - 1]).size();
    }
    // Searches the replica, not the main server's copy. A hit becomes the current record as a side
    // effect, so a test that goes on to change or delete a record searches for it explicitly.
    // "(none)" keeps a missing record apart from one with an empty text.
    std::string Texte(uint32_t eleve, int32_t genre, uint32_t periode)
    {
        if (!ChercherAppreciation(0, eleve, genre, classe_, periode))
            return "(none)";
        return TexteAppreciation(TableAppreciation::Courant());
    }

    uint32_t classe_ = 0;
    std::map<uint32_t, int> commandes_;
};

TEST_F(AppreciationsParLeServeur, OneAppreciationIsCreatedRewordedAndDeletedThroughTheMainServer)
{
    AjouterEleves(1);
    const uint32_t eleve = Eleve(1);
    ASSERT_TRUE(CreerAppreciation(eleve, classe_, 0, 0, 1, "Bon trimestre"));
    // A successful creation leaves the new record current, so its identifier can be read without a
    // search.
    const uint32_t identifiant = TableAppreciation::Courant().Identifiant;
    EXPECT_NE(identifiant, 0u) << "the main server's identifier";
    EXPECT_EQ(Texte(eleve, 0, 1), "Bon trimestre");
    // Same pupil, class and period but another kind: this makes a second record instead of
    // rewording the first. For this kind the text "-" is read back as a sign.
    ASSERT_TRUE(CreerAppreciation(eleve, classe_, 0, GenreAppreciationEvolution, 1, "-"));
    EXPECT_EQ(SigneAppreciation(TableAppreciation::Courant()), EvolutionBaisse);
    EXPECT_EQ(NombreSurLeServeur(), 2u);

    // The sign is the current record at this point, and the rewording applies to the current
    // record, so the text of kind 0 has to be found again first.
    ASSERT_TRUE(ChercherAppreciation(0, eleve, 0, classe_, 1));
    ASSERT_TRUE(ModifierAppreciationIntitule("Excellent trimestre"));
    EXPECT_EQ(Texte(eleve, 0, 1), "Excellent trimestre");
    ASSERT_TRUE(ChercherAppreciation(0, eleve, 0, classe_, 1));
    ASSERT_TRUE(SupprimerAppreciation());
    EXPECT_EQ(Texte(eleve, 0, 1), "(none)");
    // The record left is the sign, which the deletion of kind 0 must not touch.
    EXPECT_EQ(TableAppreciation::Nombre(), 1u);
    EXPECT_EQ(NombreSurLeServeur(), 1u);
    EXPECT_EQ(replique_.Marques, 0) << "the main server's changes do not mark the base";
}

// 25 pupils x 6 periods x 8 kinds: 1200 items, which the main server takes
// at most 500 at a time; an item of an unknown pupil is left out.
TEST_F(AppreciationsParLeServeur, ABatchOf1200ItemsGoesInThreeCommandsAndEveryItemLands)
{
    AjouterEleves(25);
    std::vector<ElementTableauAppreciations> elements;
    // The nesting fixes the order of the items: the kind varies fastest and the pupil slowest, so
    // item 1 is "P1 G0 E1" and item 1200 is "P6 G7 E25", the two checked below.
    for (uint32_t e = 1; e <= 25; ++e)
        for (uint32_t periode = 1; periode <= 6; ++periode)
            for (int32_t genre = 0; genre < GenreAppreciationEvolution; ++genre)
                elements.push_back({e, IdentifiantDeReference(FichierClasse, classe_), 0, periode, genre,
                                    "P" + std::to_string(periode) + " G" + std::to_string(genre) + " E" +
                                        std::to_string(e)});
    // With it sent, the commands would still be three (500 + 500 + 201), so it is the counts of
    // 1200 that prove this item is dropped.
    elements.push_back({99, IdentifiantDeReference(FichierClasse, classe_), 0, 1, 0, "nobody"});
    ASSERT_TRUE(CreerModifierTableauAppreciations(PreparerTableauAppreciations(elements)));
    // 1200 items make commands of 500, 500 and 200.
    EXPECT_EQ(commandes_[CM_CM_CREERMODIFIER_TABLEAUAPPRECIATIONS], 3);
    EXPECT_EQ(TableAppreciation::Nombre(), 1200u);
    EXPECT_EQ(NombreSurLeServeur(), 1200u);
    EXPECT_EQ(Texte(Eleve(25), 7, 6), "P6 G7 E25") << "the last item of the last command";
    EXPECT_EQ(Texte(Eleve(1), 0, 1), "P1 G0 E1");

    // A second batch rewords one, removes one (empty text) and adds a sign.
    const uint32_t idClasse = IdentifiantDeReference(FichierClasse, classe_);
    ASSERT_TRUE(CreerModifierTableauAppreciations(PreparerTableauAppreciations({
        {3, idClasse, 0, 2, 0, "Des progr\xE8s"},
        {4, idClasse, 0, 2, 0, ""},
        {5, idClasse, 0, 2, GenreAppreciationEvolution, "+"},
    })));
    EXPECT_EQ(Texte(Eleve(3), 0, 2), "Des progr\xE8s");
    EXPECT_EQ(Texte(Eleve(4), 0, 2), "(none)");
    ASSERT_TRUE(ChercherAppreciation(0, Eleve(5), GenreAppreciationEvolution, classe_, 2));
    EXPECT_EQ(SigneAppreciation(TableAppreciation::Courant()), EvolutionHausse);
    // One record removed and one added cancel out (1200 - 1 + 1), so the count alone proves little
    // and the lookups above carry the test.
    EXPECT_EQ(TableAppreciation::Nombre(), 1200u);
    EXPECT_EQ(NombreSurLeServeur(), 1200u);
}

TEST_F(AppreciationsParLeServeur, ACommandTheMainServerRefusesIsAFailureAndChangesNothing)
{
    AjouterEleves(2);
    const uint32_t idClasse = IdentifiantDeReference(FichierClasse, classe_);
    // Created before the refusals are set, as the creation command is refused from then on.
    ASSERT_TRUE(CreerAppreciation(Eleve(1), classe_, 0, 0, 1, "Assez bien"));
    // A reply status of 0 is a refusal; each of the three commands gets its own.
    serveur_.DefinirReponseRequete(CM_CM_CREERMODIFIER_TABLEAUAPPRECIATIONS, 0);
    serveur_.DefinirReponseRequete(CM_CREER_APPRECIATION, 0);
    serveur_.DefinirReponseRequete(CM_MODIFIER_INTITULE_APPRECIATION, 0);
    // One item would reword an existing record and the other would create one, so both effects of
    // a batch are covered.
    EXPECT_FALSE(CreerModifierTableauAppreciations(
        PreparerTableauAppreciations({{1, idClasse, 0, 1, 0, "Bien"}, {2, idClasse, 0, 1, 0, "Passable"}})));
    EXPECT_FALSE(CreerAppreciation(Eleve(2), classe_, 0, 0, 2, "Passable"));
    ASSERT_TRUE(ChercherAppreciation(0, Eleve(1), 0, classe_, 1));
    EXPECT_FALSE(ModifierAppreciationIntitule("Bien"));
    EXPECT_EQ(Texte(Eleve(1), 0, 1), "Assez bien");
    EXPECT_EQ(Texte(Eleve(2), 0, 1), "(none)");
    // Covers the refused creation for period 2 too, which the lookups above do not search for.
    EXPECT_EQ(TableAppreciation::Nombre(), 1u);
    EXPECT_EQ(NombreSurLeServeur(), 1u);
}

// The simulated main server program registers no table file of its own:
// its base answers by the places' fixed order all the same.
TEST_F(AppreciationsParLeServeur, ABaseOfAProcessThatRegisteredNoFileTakesAppreciations)
{
    AjouterEleves(1);
    const auto numeros = NumerosRegistre;
    // With all registry numbers at 0, a handler that went through this array would find no file.
    NumerosRegistre.fill(0);
    // The text starts at 20 and takes a length byte plus 255 characters: 20 + 256 = 276 bytes.
    EcrivainOctets creation(276);
    creation.U32A(0, 1);
    creation.U32A(4, IdentifiantDeReference(FichierClasse, classe_));
    creation.U32A(16, 1);
    creation.ChaineCourteA(20, "Bien", 255);
    // Asked of base_ directly, without the client functions, so the replica is not involved.
    const std::optional<ReponseRequeteSimulee> reponse = base_.TraiterRequete(CM_CREER_APPRECIATION, 0, creation.Octets());
    ASSERT_TRUE(reponse.has_value());
    EXPECT_EQ(reponse->Statut, 1);
    ASSERT_EQ(reponse->Donnees.size(), 4u);
    EcrivainOctets texte(256);
    texte.ChaineCourteA(0, "Tr\xE8s bien", 255);
    // The change names its record by the identifier just received in the 4 reply bytes.
    const std::optional<ReponseRequeteSimulee> modification =
        base_.TraiterRequete(CM_MODIFIER_INTITULE_APPRECIATION, LireU32LE(reponse->Donnees.data()), texte.Octets());
    // Restored before the count below, which finds its file through this array: registry number 0
    // would give an empty file and a count of 0.
    NumerosRegistre = numeros;
    ASSERT_TRUE(modification.has_value());
    EXPECT_EQ(modification->Statut, 1);
    EXPECT_EQ(NombreSurLeServeur(), 1u);
}

// Annual appreciations (".APA", 284 bytes): identifier 0, kind 4, pupil 8,
// text string[255] at 25. The main server has two of pupil 1, the second
// detached from its service.
TEST_F(AppreciationsParLeServeur, AnnualAppreciationsAreRewrittenAndDeletedThroughTheMainServer)
{
    AjouterEleves(1);
    const uint32_t registre = NumerosRegistre[FichierAppreciationAnnuelle - 1];
    for (uint32_t identifiant : {7u, 8u}) {
        EcrivainOctets d(LignesRegistre[FichierAppreciationAnnuelle - 1].TailleDisque);
        d.U32A(0, identifiant);
        d.U8A(4, identifiant == 8 ? AppreciationDetachee : AppreciationNormale);
        d.U32A(8, 1);
        // The literal is split because a hex escape takes every hex digit that follows, and the
        // "c" of "ciation" is one.
        d.ChaineCourteA(25, "Appr\xE9" "ciation " + std::to_string(identifiant), 255);
        const uint32_t position = base_.Ajouter(registre, d.Octets());
        aide_tables::EnvoyerOrdre(aide_tables::Ordre(GenreOrdreCreation, registre, position, d.Octets()));
    }
    ASSERT_EQ(TableAppreciationAnnuelle::Nombre(), 2u);
    // The main server's records are keyed by position, so the identifier is looked for in the
    // bytes of each one.
    const auto texteServeur = [&](uint32_t identifiant) {
        for (const auto &[position, disque] : base_.Enregistrements(registre))
            if (LireU32LE(disque.data()) == identifiant)
                return LecteurOctets(disque).ChaineCourteA(25, 255);
        // Built as a std::string so that both returns of the lambda have the same type.
        return std::string("(none)");
    };

    ASSERT_TRUE(TableAppreciationAnnuelle::ChercherParIdentifiant(7));
    // A copy: editing its text leaves the table alone until the change comes back from the main
    // server.
    EnregistrementAppreciationAnnuelle a = TableAppreciationAnnuelle::Courant();
    EcrireChaineCourte(a.Texte, 255, "Une bonne ann\xE9" "e");
    ASSERT_TRUE(ModifierAppreciationAnnuelle(a));
    ASSERT_TRUE(TableAppreciationAnnuelle::ChercherParIdentifiant(7));
    EXPECT_EQ(LireChaineCourte(TableAppreciationAnnuelle::Courant().Texte, 255), "Une bonne ann\xE9" "e");
    // On disk the pupil is identifier 1, here a number, so the value has survived the conversion
    // both ways.
    EXPECT_EQ(TableAppreciationAnnuelle::Courant().Eleve, Eleve(1)) << "the pupil is kept";
    EXPECT_EQ(texteServeur(7), "Une bonne ann\xE9" "e");

    // Refused: nothing changes here.
    serveur_.DefinirReponseRequete(CM_MODIFIER_APPRECIATION_ANNUELLE, 0);
    EcrireChaineCourte(a.Texte, 255, "Refus\xE9" "e");
    ASSERT_TRUE(TableAppreciationAnnuelle::ChercherParIdentifiant(7));
    EXPECT_FALSE(ModifierAppreciationAnnuelle(a));
    ASSERT_TRUE(TableAppreciationAnnuelle::ChercherParIdentifiant(7));
    EXPECT_EQ(LireChaineCourte(TableAppreciationAnnuelle::Courant().Texte, 255), "Une bonne ann\xE9" "e");

    // Acts on record 7, made current by the search above; record 8 is then removed by the other
    // command.
    ASSERT_TRUE(DetruireAppreciationAnnuelle());
    ASSERT_TRUE(TableAppreciationAnnuelle::ChercherParIdentifiant(8));
    ASSERT_TRUE(SupprimerAppreciationAnnuelle());
    EXPECT_EQ(TableAppreciationAnnuelle::Nombre(), 0u);
    EXPECT_TRUE(base_.Enregistrements(registre).empty());
    EXPECT_EQ(commandes_[CM_DETRUIRE_APPRECIATION_ANNUELLE] + commandes_[CM_SUPPRIMER_APPRECIATION_ANNUELLE], 2);
}

} // namespace
