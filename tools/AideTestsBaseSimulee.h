// For the tests of table commands sent through the simulated main server:
// a server on 127.0.0.1 whose requests go to its own copy of the table
// files, and our client component logged in to it as "SPR" with the
// replica's commands going through it.
#pragma once

#include "base/AideTestsReplique.h"
#include "foundation/Messages.h"
#include "foundation/Version.h"
#include "link/AideTestsReseau.h"
#include "link/NetClient.h"
#include "link/RequetesClient.h"
#include "link/VclClient.h"
#include "tables/UnitesTables.h"
#include "tools/BaseSimulee.h"
#include "tools/ServeurSimule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace aide_base_simulee {

class CommandesParLeServeur : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemplirVersionProgramme(VersionProgramme);
        puitsPrecedent_ = DefinirPuitsMessages([](const DemandeMessage &d) { return ResultatParDefaut(d.Boutons); });
        options_.Graine = 99;
        UtilisateurSimule spr;
        spr.Code = "SPR";
        spr.MotDePasse1 = "clef";
        spr.NomConnexion = "Superviseur";
        spr.MotDePasse2 = "secret";
        spr.Libelle = spr.Nom = "Superviseur";
        options_.Utilisateurs = {spr};
        std::string erreur;
        ASSERT_TRUE(serveur_.Demarrer(options_, &erreur)) << erreur;
        serveur_.DefinirTraitementRequetes(
            [this](int32_t, uint32_t code, uint32_t parametre, std::string_view arguments) {
                return base_.TraiterRequete(code, parametre, arguments);
            });
        ConnecterClient();
    }
    // A new client component, connected and logged in as "SPR", the
    // replica's commands going through it.
    void ConnecterClient()
    {
        liaison_.reset();
        client_ = std::make_unique<TIeClient>();
        liaison_ = std::make_unique<TLiaisonRequetesClient>(*client_);
        liaison_->Installer();
        bool host = false, logue = false;
        client_->SurReceptionHostServeur = [&](TCommunicationIp &, const EnregistrementServeurPresent &) {
            host = true;
        };
        client_->SurReponseLogin = [&](int32_t, int32_t, uint8_t, uint8_t) { logue = true; };
        ASSERT_TRUE(client_->ConnecterServeur("127.0.0.1", std::to_string(serveur_.PortTcp()),
                                              serveur_.Options().Version));
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return host; }));
        client_->ModeConnexionDemande = DemandeModif;
        client_->MemoriserIdentite(client_->NumeroConnexionServeur(), "SPR", "clef", "Superviseur", "secret");
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return logue && !serveur_.ConnexionsLoguees().empty(); }));
        client_->SurReceptionHostServeur = nullptr;
        client_->SurReponseLogin = nullptr;
    }
    void TearDown() override
    {
        liaison_.reset();
        client_.reset();
        for (const DefautProtocole &d : serveur_.Defauts())
            ADD_FAILURE() << "protocol fault seen by the server: " << d.Description;
        DefinirPuitsMessages(puitsPrecedent_);
    }

    // Rows made locally, then given to the replica and to the main server
    // as a base read gives them (at the same places of their files).
    void Charger(const std::function<void()> &remplir)
    {
        TLiaisonRequetes *liaison = ClientModifications;
        ClientModifications = nullptr;
        remplir();
        ClientModifications = liaison;
        const std::string blocs = aide_replique::RepliqueDeTest::Ecrire();
        ASSERT_TRUE(replique_.Relire(blocs));
        ASSERT_TRUE(base_.ChargerBlocsTables(blocs));
        replique_.Marques = 0;
    }

    struct Inscription {
        Inscription() { InscrireUnitesTables(); }
    } inscription_;
    aide_replique::RepliqueDeTest replique_;
    OptionsServeurSimule options_;
    TBaseSimulee base_;
    TServeurSimule serveur_;
    std::unique_ptr<TIeClient> client_;
    std::unique_ptr<TLiaisonRequetesClient> liaison_;
    PuitsMessages puitsPrecedent_;
};

} // namespace aide_base_simulee
