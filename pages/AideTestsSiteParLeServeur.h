// Test helpers of the web entries from end to end: the demo school held by
// the simulated main server and by the replica, the program's site
// answering posted requests of identified users, its writer applying the
// entries through the main server, whose orders come back to the replica.
// A base read again from the main server's copy (its free places dropped,
// as after a link fault or a restart), and the site made again on its own
// folder (a stop or a kill: what was kept on disk is queued again).
#pragma once

#include "foundation/Aleatoire.h"
#include "http/entries/AideTestsAccuses.h"
#include "http/sessions/AideTestsSessions.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "http/entries/RefusSaisies.h"
#include "link/EtatConnexion.h"
#include "pages/PagesWeb.h"
#include "tools/AideTestsBaseSimulee.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace aide_site {

constexpr char Adresse[] = "192.0.2.10";
constexpr char Navigateur[] =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36";
constexpr int AttenteMs = 20000;

// Several sessions need random numbers: the generator, for the life of the
// guard, not the test base's zeros.
struct GenerateurAleatoire {
    SourceAleatoire Avant = DefinirSourceAleatoire({});
    ~GenerateurAleatoire() { DefinirSourceAleatoire(Avant); }
};

class SiteParLeServeur : public aide_base_simulee::CommandesParLeServeur {
protected:
    // Made before the link, as a base read gives it.
    aide_sessions::BaseDemoSessions demo{60};
    uint8_t modeAvant = ModeConnexion;
    std::unique_ptr<TPrincipalServeurHttp> site;
    // The commands the main server received, by code.
    std::map<uint32_t, int> commandes;
    // The refusals the writer journalled.
    RefusTraitement refus;

    // What a test finds in the demo school, then adds to it, before the
    // main server takes it.
    virtual void Reperer() {}
    virtual void Completer() {}

    void SetUp() override
    {
        CommandesParLeServeur::SetUp();
        if (HasFatalFailure())
            return;
        Reperer();
        if (HasFatalFailure())
            return;
        {
            TLiaisonRequetes *liaison = ClientModifications;
            ClientModifications = nullptr;
            Completer();
            ClientModifications = liaison;
        }
        const std::string blocs = aide_replique::RepliqueDeTest::Ecrire();
        ASSERT_TRUE(replique_.Relire(blocs));
        ASSERT_TRUE(base_.ChargerBlocsTables(blocs));
        serveur_.DefinirTraitementRequetes([this](int32_t, uint32_t code, uint32_t parametre, std::string_view arguments) {
            ++commandes[code];
            return base_.TraiterRequete(code, parametre, arguments);
        });
        ModeConnexion = ModeConnexionModification;
        std::filesystem::create_directory_symlink(std::string(VARENTO_BIN) + "/wwwroot", demo.Repertoire() / "wwwroot");
        ParametresServeurHTTP().EcrireChaine("Port", "0");
        ServicePublie = 1;
        EnregistrerPagesWeb();
        OuvrirSite();
    }
    void TearDown() override
    {
        if (site)
            site->FermerFileRequetes(true);
        site.reset();
        ServicePublie = 0;
        ModeConnexion = modeAvant;
        CommandesParLeServeur::TearDown();
    }

    // The site on the demo's folder, published, its link up: the entries a
    // previous site left on disk are queued again.
    void OuvrirSite()
    {
        site = std::make_unique<TPrincipalServeurHttp>(ParametresServeurHTTP(), demo.Repertoire().Chemin());
        ServicePublie = 1; // a site that goes unpublishes the service
        site->Ecriture.JournaliserRefus = [this](const TypeEnregistrementRequeteHttp &, const std::string &motif) {
            refus.push_back(motif);
        };
        site->DefinirLiaisonEtablie(true);
    }
    // A stop and the next start: the site goes, and what the program held
    // in memory with it (the refusals to tell: the new site has what its
    // folder kept); `pendantLArret` runs while no site is there.
    void Redemarrer(const std::function<void()> &pendantLArret = {})
    {
        site->FermerFileRequetes(false);
        site.reset();
        if (pendantLArret)
            pendantLArret();
        RefusSaisies().Vider();
        OuvrirSite();
    }
    // The replica read again from the main server's copy, as a base read
    // through the link gives it: records after a deleted one move.
    void RelireBase() { ASSERT_TRUE(replique_.Relire(base_.BlocsTables())); }

    aide_sessions::SessionOuverte Connecter(uint8_t espace, const char *login, const char *motDePasse)
    {
        aide_sessions::SessionOuverte s;
        EXPECT_EQ(demo.Connecter(espace, login, motDePasse, aide_sessions::Client(Adresse), s), IdentificationAcceptee);
        return s;
    }
    aide_sessions::SessionOuverte Connecter(const char *login, const char *motDePasse)
    {
        return Connecter(EspaceWebProfesseurs, login, motDePasse);
    }
    // The page the site answers to a detail request of the teachers' space.
    std::string Poster(const aide_sessions::SessionOuverte &s, const char *page, uint32_t action,
                       const std::string &donnees)
    {
        return PosterDetail("aiguillageprofesseurdetail.htm", s, page, action, donnees);
    }
    // Of the parents' space.
    std::string PosterParent(const aide_sessions::SessionOuverte &s, const char *page, uint32_t action,
                             const std::string &donnees)
    {
        return PosterDetail("aiguillageparentdetail.htm", s, page, action, donnees);
    }
    // The page is displayed, and its script says so (the acknowledgement of
    // the refusals it tells, posted as the browser posts it), unless
    // `montree` is False: what it showed is then still to tell.
    std::string PosterDetail(const char *aiguillage, const aide_sessions::SessionOuverte &s, const char *page,
                             uint32_t action, const std::string &donnees, bool montree = true)
    {
        TConnexionHttp client = aide_sessions::Client(Adresse);
        client.Methode = "POST";
        client.Champs = {{"page", std::string(page) + "^%" + std::to_string(action)},
                         {"entete", std::to_string(s.Numero) + "^%" + CleSessionPourPage(s.Numero) + "^%^%"},
                         {"donnees", ChiffrerDonneeSession(donnees, s.Numero, false, ModeDonneeSignee)}};
        client.Entetes = {{"User-Agent", Navigateur}};
        std::string reponse;
        site->ServiceWeb.Requete(aiguillage, RequetePost)->OnComposePageHtml(site->ServiceWeb, client, reponse);
        dernier = client;
        if (montree)
            Accuser(std::string_view(aiguillage).starts_with("aiguillageparent") ? EspaceWebParents
                                                                                  : EspaceWebProfesseurs,
                    s.Numero, aide_accuses::TexteDeLaPage(reponse));
        return reponse;
    }
    // The acknowledgement of a page of the session, as its script posts it
    // once the page is displayed (nothing for a page that tells nothing),
    // or signed otherwise.
    void Accuser(uint8_t espace, uint32_t session, const std::string &texte, aide_accuses::Signature signature = {})
    {
        if (texte.empty())
            return;
        TConnexionHttp client = aide_accuses::Requete(Adresse, session, texte, signature);
        client.Entetes = {{"User-Agent", Navigateur}};
        std::string reponse;
        site->ServiceWeb
            .Requete(espace == EspaceWebParents ? "accuseavisparent.htm" : "accuseavisprofesseur.htm", RequetePost)
            ->OnComposePageHtml(site->ServiceWeb, client, reponse);
    }
    // The sheet as the session's page shows it (what it posts is checked
    // against what that page showed).
    void Montrer(const aide_sessions::SessionOuverte &s, const char *page, const std::string &selection)
    {
        const std::string montree = Poster(s, page, 0, selection);
        ASSERT_NE(montree.find("_Initialisation"), std::string::npos) << montree;
    }
    bool EnFile(const std::string &page) const
    {
        const bool oui = page.find(TexteEtatFileRequetes(RequeteAjoutee)) != std::string::npos;
        if (!oui)
            ADD_FAILURE() << page << "\n" << dernier.SuiviConnexion;
        return oui;
    }
    // Refused: the data-error page, or the refusal page of an entry (which
    // says why).
    bool Refusee(const std::string &page) const
    {
        return page.find(Traduire("EcnPrincipalServeurHttpErreurDonnees")) != std::string::npos ||
               page.find("id=\"refussaisie\" role=\"alert\"") != std::string::npos;
    }
    // Every entry queued so far applied.
    void Attendre(uint64_t appliquees)
    {
        ASSERT_TRUE(aide_reseau::AttendreQue([&] { return site->Ecriture.RequetesAppliquees() >= appliquees; }, AttenteMs))
            << site->FileRequetes.NombreRequetes() << " entries wait";
    }

    TConnexionHttp dernier;
};

} // namespace aide_site
