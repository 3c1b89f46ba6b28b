// The simulated main server's copy of the table files, and table commands
// sent by our client component through it: a creation finds its new record
// current when the reply comes, a whole record and a deletion come back as
// orders.
#include "tools/BaseSimulee.h"

#include "base/AideTestsReplique.h"
#include "base/KelMotifAbsence.h"
#include "base/KelPeriode.h"
#include "foundation/Octets.h"
#include "tables/KelCommentaireOrientation.h"
#include "tables/UnitesTables.h"
#include "testing/RepertoireTemporaire.h"
#include "tools/AideTestsBaseSimulee.h"

#include <QTimer>
#include <gtest/gtest.h>

using aide_base_simulee::CommandesParLeServeur;
using aide_replique::RepliqueDeTest;

namespace {

std::string Periode(uint32_t identifiant, const char *libelle)
{
    EcrivainOctets d(28);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, libelle, 20);
    d.U8A(25, 1);
    return d.Prendre();
}

TEST(BaseSimuleeTest, RequestsGiveTheirOrdersAndReplies)
{
    InscrireUnitesTables();
    TBaseSimulee base;
    EXPECT_EQ(base.Ajouter(FichierPeriode, Periode(7, "T1")), 28u);
    EXPECT_EQ(base.Ajouter(FichierPeriode, Periode(3, "T2")), 56u);

    // A creation: the next identifier of the file, the next place, the arguments at their places.
    std::string arguments(24, '\0');
    arguments.replace(0, 3, "\x02S2");
    arguments[21] = 2;
    auto r = base.TraiterRequete(CM_CREER_PERIODE, 0, arguments);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Statut, 1);
    ASSERT_EQ(r->Donnees.size(), 4u);
    EXPECT_EQ(LireU32LE(r->Donnees.data()), 8u);
    ASSERT_EQ(r->Ordres.size(), 1u);
    EXPECT_EQ(r->Ordres[0].Genre, 0);
    EXPECT_EQ(r->Ordres[0].NumeroRegistre, uint32_t{FichierPeriode});
    EXPECT_EQ(r->Ordres[0].Position, 84u);
    LecteurOctets l(r->Ordres[0].Enregistrement);
    EXPECT_EQ(l.U32A(0), 8u);
    EXPECT_EQ(l.ChaineCourteA(4, 20), "S2");
    EXPECT_EQ(l.U8A(25), 2);

    // A whole record, then a deletion, of the record with identifier 3.
    std::string nouveau = Periode(99, "Deuxi\xE8me");
    r = base.TraiterRequete(CM_MODIFIER_PERIODE, 3, nouveau);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->Ordres.size(), 1u);
    EXPECT_EQ(r->Ordres[0].Genre, 1);
    EXPECT_EQ(r->Ordres[0].Position, 56u);
    EXPECT_EQ(LireU32LE(r->Ordres[0].Enregistrement.data()), 3u) << "the identifier is the record's";
    r = base.TraiterRequete(CM_SUPPRIMER_PERIODE, 3, {});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Ordres[0].Genre, 2);
    EXPECT_EQ(r->Ordres[0].Position, 56u);
    EXPECT_EQ(base.Enregistrements(FichierPeriode).size(), 2u);
    r = base.TraiterRequete(CM_SUPPRIMER_PERIODE, 3, {});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Statut, 0) << "no record has that identifier any more";

    // Requests it does not handle: a field setter, a table without commands, a module without table.
    EXPECT_FALSE(base.TraiterRequete(CM_MODIFIER_LIBELLE_PERIODE, 7, "\x01X").has_value());
    EXPECT_FALSE(base.TraiterRequete(CodeDeCommande(0x4E, 0x0100), 0, std::string(21, '\0')).has_value());
    EXPECT_FALSE(base.TraiterRequete(CodeDeCommande(0x01, 0x0100), 0, {}).has_value());
}

TEST(BaseSimuleeTest, FilesAreReadFromTableBlocks)
{
    InscrireUnitesTables();
    RepliqueDeTest replique;
    CreerPeriodesParDefaut();
    const std::string blocs = RepliqueDeTest::Ecrire();
    TBaseSimulee base;
    ASSERT_TRUE(base.ChargerBlocsTables(blocs));
    ASSERT_EQ(base.Enregistrements(FichierPeriode).size(), 9u);
    EXPECT_EQ(base.Enregistrements(FichierPeriode).rbegin()->first, 9 * 28u);
    EXPECT_TRUE(base.Enregistrements(FichierNiveau).empty());
    EXPECT_FALSE(base.ChargerBlocsTables(blocs.substr(0, blocs.size() - 1)));
}

// A base as served: its name and header block come before the table blocks.
TEST(BaseSimuleeTest, FilesAreReadFromAWholeBaseAsServed)
{
    InscrireUnitesTables();
    RepliqueDeTest replique;
    CreerPeriodesParDefaut();
    const std::string blocs = RepliqueDeTest::Ecrire();
    const std::string nom(256, 'N'), entete("\x05\0\0\0" "ABCDE", 9);
    TBaseSimulee base;
    ASSERT_TRUE(base.ChargerBase(nom + entete + blocs));
    ASSERT_EQ(base.Enregistrements(FichierPeriode).size(), 9u);
    EXPECT_EQ(base.Enregistrements(FichierPeriode).begin()->first, 28u);

    const struct {
        const char *Quoi;
        std::string Flux;
    } refuses[] = {
        {"a cut name", nom.substr(0, 100)},
        {"no header length", nom + "\x05\0"},
        {"a header past the end", nom + std::string("\x40\0\0\0", 4) + "ABCDE"},
        {"cut table blocks", nom + entete + blocs.substr(0, blocs.size() - 1)},
    };
    for (const auto &r : refuses)
        EXPECT_FALSE(base.ChargerBase(r.Flux)) << r.Quoi;

    // No base: every file empty.
    ASSERT_TRUE(base.ChargerBase(""));
    EXPECT_TRUE(base.Enregistrements(FichierPeriode).empty());
}

TEST_F(CommandesParLeServeur, ACreationMakesItsNewRecordCurrent)
{
    ASSERT_TRUE(ModificationsViaServeur());
    ASSERT_TRUE(CreerPeriode("Premier trimestre", 1, 0, 0));
    EXPECT_EQ(TablePeriode::Nombre(), 1u);
    EXPECT_EQ(TablePeriode::Courant().Identifiant, 1u);
    EXPECT_EQ(LireChaineCourte(TablePeriode::Courant().Libelle, 20), "Premier trimestre");
    EXPECT_EQ(TablePeriode::Courant().PositionDansFichier, 28u);
    EXPECT_EQ(IdentifiantsBase[0][33], 0u) << "the identifier is the main server's";
    EXPECT_EQ(replique_.Marques, 0);

    ASSERT_TRUE(CreerPeriode("Second trimestre", 1, 1, 0));
    EXPECT_EQ(TablePeriode::Courant().Identifiant, 2u);
    EXPECT_EQ(TablePeriode::Numero(), 2u);
}

TEST_F(CommandesParLeServeur, AWholeRecordAndADeletionComeBackAsOrders)
{
    ASSERT_TRUE(CreerMotifAbsence("MALADIE"));
    EnregistrementMotifAbsence motif = TableMotifAbsence::Courant();
    motif.Couleur = 0x00FF00;
    EcrireChaineCourte(motif.Code, 2, "MA");
    ASSERT_TRUE(ModifierMotifAbsence(motif));
    ASSERT_TRUE(TableMotifAbsence::ChercherParIdentifiant(1));
    EXPECT_EQ(TableMotifAbsence::Courant().Couleur, 0x00FF00u);
    EXPECT_EQ(LireChaineCourte(TableMotifAbsence::Courant().Code, 2), "MA");

    TableMotifAbsence::CommandeSuppression(CM_SUPPRIMER_MOTIFABSENCE);
    EXPECT_EQ(TableMotifAbsence::Nombre(), 0u);
    EXPECT_TRUE(base_.Enregistrements(FichierMotifAbsence).empty());
}

// An orientation comment made, then its text changed, as the orientation
// wishes of the web make them.
TEST_F(CommandesParLeServeur, AnOrientationCommentIsMadeAndChanged)
{
    ASSERT_TRUE(CreerCommentaireOrientation("Tr\xE8s motiv\xE9", 0));
    ASSERT_EQ(TableCommentaireOrientation::Nombre(), 1u);
    EXPECT_EQ(CommentaireOrientationTexte(), "Tr\xE8s motiv\xE9");
    ASSERT_TRUE(ModifierLibelleCommentaireOrientation("Apprentissage"));
    ASSERT_TRUE(TableCommentaireOrientation::AllerA(1));
    EXPECT_EQ(CommentaireOrientationTexte(), "Apprentissage");
    EXPECT_EQ(LecteurOctets(base_.Enregistrements(FichierCommentaireOrientation).begin()->second).ChaineCourteA(5, 255),
              "Apprentissage");
}

// The server's own tables are what it serves: a period created through it
// is in the base a client reads next, also after the server was stopped and
// started again on the same base file (the file itself is not read again).
// The base is served byte for byte as it was read until something changes.
TEST_F(CommandesParLeServeur, ARestartOfTheServerKeepsWhatItsTablesApplied)
{
    Charger([] { CreerPeriodesParDefaut(); });
    const std::string nom = std::string("\x0A" "Base test") + std::string(246, '\0');
    const std::string entete("\x05\0\0\0" "ABCDE", 9);
    const std::string fichier = nom + entete + RepliqueDeTest::Ecrire();
    RepertoireTemporaire repertoire;
    ASSERT_TRUE(EcrireFichierSur(repertoire / "base", fichier));
    options_.FichierBase = repertoire / "base";
    serveur_.DefinirTraitementRequetes(nullptr);
    serveur_.DefinirTables(&base_);
    std::string erreur;
    ASSERT_TRUE(serveur_.Demarrer(options_, &erreur)) << erreur;
    EXPECT_TRUE(serveur_.BaseServie() == fichier) << "served as it was read";
    ConnecterClient();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(CreerPeriode("Quatri\xE8me", 1, 3, 0));

    // The base a client reads after the restart.
    ASSERT_TRUE(serveur_.Demarrer(options_, &erreur)) << erreur;
    ConnecterClient();
    ASSERT_FALSE(HasFatalFailure());
    std::string lue;
    client_->SurLireStream = [&](TFlux &flux, uint8_t genre, const std::string &) {
        if (genre == StreamBase) {
            lue.assign(static_cast<size_t>(flux.Taille()), '\0');
            flux.Lire(lue.data(), flux.Taille());
        }
        return true;
    };
    client_->DemanderStream(StreamBase);
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return !lue.empty(); }));
    EXPECT_EQ(lue.substr(0, nom.size() + entete.size()), nom + entete) << "the name and the header are kept";
    TBaseSimulee servie;
    ASSERT_TRUE(servie.ChargerBase(lue));
    const auto &periodes = servie.Enregistrements(FichierPeriode);
    ASSERT_EQ(periodes.size(), base_.Enregistrements(FichierPeriode).size());
    EXPECT_EQ(LecteurOctets(periodes.rbegin()->second).ChaineCourteA(4, 20), "Quatri\xE8me");
    std::string surDisque;
    ASSERT_TRUE(LireFichier(options_.FichierBase, surDisque));
    EXPECT_TRUE(surDisque == fichier) << "the library leaves the file as it is";
}

TEST_F(CommandesParLeServeur, LosingTheLinkEndsAWaitingCommand)
{
    serveur_.RepondreAuxRequetes(false);
    serveur_.DefinirTraitementRequetes(nullptr);
    QTimer::singleShot(50, [this] { serveur_.CouperConnexion(); });
    EXPECT_FALSE(CreerPeriode("Jamais", 1, 0, 0));
    EXPECT_EQ(TablePeriode::Nombre(), 0u);
}

} // namespace
