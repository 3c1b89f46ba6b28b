// The merge of a teacher's grade-book base pushed by the simulated main
// server: the start, the data and the end orders come over the link, the
// data once the program waits, the end once the main server has imported
// them; the data, received inside the start's wait, go back to the main
// server as its command, whose orders bring the imported families and
// comments.
#include "base/KelProfesseur.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "tables/KelAppreciationGenerique.h"
#include "tables/KelFamilleGenerique.h"
#include "tables/KelFusionBaseProfesseur.h"
#include "testing/TourSuivant.h"
#include "tools/AideTestsBaseSimulee.h"

#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using aide_base_simulee::CommandesParLeServeur;

namespace {

// A family (".FGN", 64 bytes: identifier 0, name string[50] at 6, teacher
// 60) and a stock comment (".AGN", 272 bytes: identifier 0, family 8, text
// string[255] at 12, teacher 268), as the main server's orders carry them.
std::string Famille(uint32_t identifiant, std::string_view nom, uint32_t professeur)
{
    EcrivainOctets e(LignesRegistre[FichierFamilleGenerique - 1].TailleDisque);
    e.U32A(0, identifiant);
    e.ChaineCourteA(6, nom, 50);
    e.U32A(60, professeur);
    return e.Prendre();
}
std::string Commentaire(uint32_t identifiant, uint32_t famille, std::string_view texte, uint32_t professeur)
{
    EcrivainOctets e(LignesRegistre[FichierAppreciationGenerique - 1].TailleDisque);
    e.U32A(0, identifiant);
    e.U32A(8, famille);
    e.ChaineCourteA(12, texte, 255);
    e.U32A(268, professeur);
    return e.Prendre();
}

class FusionParLeServeur : public CommandesParLeServeur {
protected:
    void SetUp() override
    {
        CommandesParLeServeur::SetUp();
        if (HasFatalFailure())
            return;
        Charger([&] { ASSERT_TRUE(CreerProfesseur("MARTIN", "Paul")); });
        ASSERT_EQ(TableProfesseur::Nombre(), 1u);
        ASSERT_TRUE(TableProfesseur::AllerA(1));
        idProfesseur_ = TableProfesseur::Courant().Identifiant;
        // A grade-book file of version 6: one family, one comment.
        EcrivainOctets entete(66);
        entete.U16A(2, 6);
        entete.U16A(10, 1);
        entete.U16A(12, 1);
        flux_ = entete.Prendre() + Famille(5, "Ecrit", 0) + Commentaire(6, 5, "Travail s\xE9rieux", 0);
        // The merge orders go where the program sends them.
        client_->ExecuterRequete = [this](TCommunicationTcp &, int32_t, uint32_t code, uint32_t parametre,
                                          const uint8_t *arguments, uint32_t taille) {
            if (ModuleCommande(code) != 0x07)
                return;
            if (code == CM_DEBUT_TRAITEMENT_IMPORT_BASE_PROF && !ordresEnsemble_)
                ExecuterAuTourSuivant([this] {
                    EcrivainOctets identifiant;
                    identifiant.U32(idProfesseur_);
                    serveur_.EnvoyerRequete(CM_IMPORTER_FICHIER_APPRECIATION, 1, flux_ + identifiant.Octets());
                });
            resultats_.emplace_back(code, TraiterOrdreFusion(code, parametre, taille, arguments));
        };
    }
    void TearDown() override
    {
        if (client_)
            client_->ExecuterRequete = nullptr;
        CommandesParLeServeur::TearDown();
    }
    // The main server's answer to the data sent back: its orders, then the reply byte.
    void RepondreALaFusion(uint8_t octetReponse, bool avecOrdres)
    {
        serveur_.DefinirTraitementRequetes([=, this](int32_t, uint32_t code, uint32_t parametre,
                                                     std::string_view arguments) -> std::optional<ReponseRequeteSimulee> {
            if (code != CM_IMPORTER_FICHIER_APPRECIATION)
                return base_.TraiterRequete(code, parametre, arguments);
            recues_.emplace_back(parametre, std::string(arguments));
            ReponseRequeteSimulee reponse;
            if (avecOrdres) {
                for (const auto &[ligne, disque] :
                     {std::pair{uint32_t{FichierFamilleGenerique}, Famille(300, "Ecrit", idProfesseur_)},
                      std::pair{uint32_t{FichierAppreciationGenerique},
                                Commentaire(400, 300, "Travail s\xE9rieux", idProfesseur_)}}) {
                    const uint32_t registre = NumerosRegistre[ligne - 1];
                    reponse.Ordres.push_back({GenreOrdreCreation, registre, base_.Ajouter(registre, disque), disque});
                }
            }
            reponse.Donnees = std::string(1, static_cast<char>(octetReponse));
            if (!ordresEnsemble_)
                ExecuterAuTourSuivant([this] { serveur_.EnvoyerRequete(CM_FIN_TRAITEMENT_IMPORT_BASE_PROF, 0, {}); });
            return reponse;
        });
    }
    // A merge for the teacher, translation asked: the start order, the rest follows.
    void Fusionner()
    {
        serveur_.EnvoyerRequete(CM_DEBUT_TRAITEMENT_IMPORT_BASE_PROF, 0, {});
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return resultats_.size() == 3; })) << resultats_.size();
    }

    // The answers: the data and the end orders (handled inside the start's
    // wait, the end possibly inside the data's own wait for its reply) in
    // code order, then the start's, which ends last.
    std::vector<std::pair<uint32_t, bool>> Resultats() const
    {
        std::vector<std::pair<uint32_t, bool>> r = resultats_;
        if (r.size() == 3)
            std::sort(r.begin(), r.begin() + 2);
        return r;
    }

    uint32_t idProfesseur_ = 0;
    bool ordresEnsemble_ = false; // the main server sends the three orders at once
    std::string flux_;
    std::vector<std::pair<uint32_t, bool>> resultats_;   // order code, answer
    std::vector<std::pair<uint32_t, std::string>> recues_; // parameter, block
};

TEST_F(FusionParLeServeur, TheDataOrderInsideTheWaitGoesBackToTheMainServerWhoseOrdersBringTheComments)
{
    ASSERT_TRUE(ModificationsViaServeur());
    RepondreALaFusion(0, true);
    Fusionner();
    EXPECT_EQ(Resultats(), (std::vector<std::pair<uint32_t, bool>>{{CM_IMPORTER_FICHIER_APPRECIATION, true},
                                                                    {CM_FIN_TRAITEMENT_IMPORT_BASE_PROF, true},
                                                                    {CM_DEBUT_TRAITEMENT_IMPORT_BASE_PROF, true}}));
    ASSERT_EQ(recues_.size(), 1u);
    EXPECT_EQ(recues_[0].first, 1u) << "the translation flag";
    EcrivainOctets identifiant;
    identifiant.U32(idProfesseur_);
    EXPECT_EQ(recues_[0].second, flux_ + identifiant.Octets()) << "the stream and the teacher, as pushed";

    ASSERT_TRUE(TableFamilleGenerique::ChercherParIdentifiant(300));
    EXPECT_EQ(LireChaineCourte(TableFamilleGenerique::Courant().Nom, 50), "Ecrit");
    EXPECT_EQ(TableFamilleGenerique::Courant().Professeur, 1u);
    const uint32_t famille = TableFamilleGenerique::Numero();
    ASSERT_TRUE(TableAppreciationGenerique::ChercherParIdentifiant(400));
    EXPECT_EQ(TableAppreciationGenerique::Courant().Famille, famille);
    EXPECT_EQ(LireChaineCourte(TableAppreciationGenerique::Courant().Libelle, 255), "Travail s\xE9rieux");
}

TEST_F(FusionParLeServeur, AMergeTheMainServerRefusesIsAFailureAndTheWaitStillEndsWithTheEndOrder)
{
    RepondreALaFusion(1, false);
    Fusionner();
    EXPECT_EQ(Resultats(), (std::vector<std::pair<uint32_t, bool>>{{CM_IMPORTER_FICHIER_APPRECIATION, false},
                                                                    {CM_FIN_TRAITEMENT_IMPORT_BASE_PROF, true},
                                                                    {CM_DEBUT_TRAITEMENT_IMPORT_BASE_PROF, true}}));
    EXPECT_EQ(recues_.size(), 1u);
    EXPECT_EQ(TableFamilleGenerique::Nombre(), 0u);
    EXPECT_EQ(TableAppreciationGenerique::Nombre(), 0u);
}

// The three orders written at once, so that the program reads them
// together: the data and the end, already read behind the start, are
// handled from inside its wait all the same (the wait's bound is moved
// forward after two seconds, so that a program that held them back fails
// here rather than after half an hour).
TEST_F(FusionParLeServeur, OrdersReadTogetherWithTheStartAreHandledFromInsideItsWait)
{
    HorlogeManuelle horloge;
    GardeHorloge garde(&horloge);
    QObject contexte;
    QTimer::singleShot(2000, &contexte, [&horloge] { horloge.Avancer(DureeMaximaleFusionMs); });
    ordresEnsemble_ = true;
    RepondreALaFusion(0, true);
    EcrivainOctets identifiant;
    identifiant.U32(idProfesseur_);
    serveur_.EnvoyerRequete(CM_DEBUT_TRAITEMENT_IMPORT_BASE_PROF, 0, {});
    serveur_.EnvoyerRequete(CM_IMPORTER_FICHIER_APPRECIATION, 1, flux_ + identifiant.Octets());
    serveur_.EnvoyerRequete(CM_FIN_TRAITEMENT_IMPORT_BASE_PROF, 0, {});
    ASSERT_TRUE(aide_reseau::AttendreQue([&] { return resultats_.size() == 3; })) << resultats_.size();
    EXPECT_EQ(Resultats(), (std::vector<std::pair<uint32_t, bool>>{{CM_IMPORTER_FICHIER_APPRECIATION, true},
                                                                    {CM_FIN_TRAITEMENT_IMPORT_BASE_PROF, true},
                                                                    {CM_DEBUT_TRAITEMENT_IMPORT_BASE_PROF, true}}));
    EXPECT_TRUE(TableAppreciationGenerique::ChercherParIdentifiant(400));
}

} // namespace
