// Test helpers of the sessions: the demo base with its teachers' and
// parents' web accounts, a clock that moves only when told, a settings
// store of the test's own, and logins made the way a browser makes them.
#pragma once

#include "foundation/Collation.h"
#include "foundation/Horloge.h"
#include "foundation/Traduc.h"
#include "http/kit/CryptageInternet.h"
#include "http/settings/KelHttpAdressesPrivilegiees.h"
#include "http/sessions/KelHttpAdressesSuspectes.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/settings/KelHttpProxy.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/door/VCLServiceWeb.h"
#include "link/EtatConnexion.h"
#include "link/NetModif.h"
#include "testing/RepertoireTemporaire.h"
#include "tools/DemoBase.h"

#include <memory>
#include <string>

namespace aide_sessions {

inline TConnexionHttp Client(const std::string &adresse = "192.0.2.10")
{
    TConnexionHttp client;
    client.AdressePair = adresse;
    return client;
}

// The address of the visitor of rank n among many: 198.18.x.y (the range
// kept for benchmarks), 250 to a third number.
inline std::string AdresseVisiteur(uint32_t rang)
{
    return "198.18." + std::to_string(rang / 250) + "." + std::to_string(1 + rang % 250);
}

// The login page opened by `nombre` visitors, each from an address of its
// own (AdresseVisiteur), at once.
inline void OuvrirSessionsVisiteurs(uint32_t nombre, uint8_t espace)
{
    for (uint32_t rang = 0; rang < nombre; ++rang) {
        uint32_t numero = 0;
        std::string cle;
        CreerSession(Client(AdresseVisiteur(rang)), espace, numero, cle);
    }
}

// The browser's login answer: the challenge ciphered under the login
// followed by the password, in capitals.
inline std::string Reponse(const std::string &cle, const std::string &login, const std::string &motDePasse)
{
    return ChiffrerTexte(cle, MajusculesLatin1(login + motDePasse));
}

inline TypeEnteteRequete Entete(uint32_t session, const std::string &page, const std::string &cle,
                                const std::string &choix = std::string())
{
    TypeEnteteRequete e;
    e.NumeroSession = session;
    e.NumeroPageChiffre = page;
    e.CleConnexionChiffree = cle;
    e.ChoixEleve = choix;
    return e;
}

struct SessionOuverte {
    uint32_t Numero = 0;
    std::string CleConnexion;
    std::string CleSession;
    TypeUtilisateurIdentifie Identifie;
};

// The demo base in base 0 under a clock at its date, a program directory
// and a store of settings of its own, and empty tables of sessions,
// addresses and lists.
class BaseDemoSessions {
public:
    explicit BaseDemoSessions(uint32_t eleves = 12) : horloge_(OptionsBaseDemo().Date), garde_(&horloge_)
    {
        OptionsBaseDemo options;
        options.Eleves = eleves;
        ConstruireBaseDemo(options);
        BaseChargee = true; // as after a base read: the site composes pages
        // As after the login of a program allowed to change the base: web
        // entries are taken.
        modeAvant_ = ModeConnexion;
        ModeConnexion = ModeConnexionModification;
        DefinirParametresServeurHTTP(std::make_unique<TParametresServeurHTTP>(repertoire_.Chemin()));
        InitialiserSessionsHttp();
        InitialiserAdressesSuspectes();
        TableAdressesPrivilegiees().Vider();
        TableProxy().Vider();
    }
    ~BaseDemoSessions()
    {
        ModeConnexion = modeAvant_;
        BaseChargee = false;
        InitialiserSessionsHttp();
        InitialiserAdressesSuspectes();
        DefinirParametresServeurHTTP(nullptr);
    }
    BaseDemoSessions(const BaseDemoSessions &) = delete;
    BaseDemoSessions &operator=(const BaseDemoSessions &) = delete;

    void AvancerSecondes(double secondes) { horloge_.Avancer(static_cast<int64_t>(secondes * 1000)); }
    HorlogeManuelle &Horloge() { return horloge_; }
    const RepertoireTemporaire &Repertoire() const { return repertoire_; }

    // A new session (a second later, past the one-second rule).
    SessionOuverte Nouvelle(uint8_t espace, const TConnexionHttp &client)
    {
        AvancerSecondes(1);
        SessionOuverte s;
        CreerSession(client, espace, s.Numero, s.CleConnexion);
        return s;
    }

    // A new session, the login with these credentials and, when accepted,
    // the session marked identified; the login's result.
    uint8_t Connecter(uint8_t espace, const std::string &login, const std::string &motDePasse,
                      const TConnexionHttp &client, SessionOuverte &s, const std::string &choix = std::string())
    {
        s = Nouvelle(espace, client);
        const uint8_t r = IdentifierUtilisateur(client, espace, Entete(s.Numero, "", Reponse(s.CleConnexion, login, motDePasse), choix),
                                                true, s.Identifie);
        if (r == IdentificationAcceptee)
            SessionIdentifiee(client, espace, s.Numero, s.CleSession, s.Identifie.NumeroResponsable,
                              s.Identifie.Utilisateur);
        return r;
    }

private:
    // The translations are loaded from the program's own directory before
    // the test's directory takes its place.
    struct TraductionsChargees {
        TraductionsChargees() { ChargerTraductions(false, false); }
    } traductions_;
    // Also the program directory, where the journals go.
    RepertoireTemporaire repertoire_{true};
    HorlogeManuelle horloge_;
    uint8_t modeAvant_ = ModeConnexionConsultation;
    GardeHorloge garde_;
};

} // namespace aide_sessions
