// The connection fields of the main window that the connection screen and
// the main-server login screen fill: the main server chosen, the identity
// typed, and the connection step (EtapeConnexion) that the main window's
// idle steps act on.
//
// The main window derives from this class (or owns one and overrides the
// step setter): DefinirEtapeConnexion is the only way the screens change the
// step, so the main window can post the step's action to its event loop.
// Header only, so that any folder may include it.
#pragma once

#include "foundation/Version.h"
#include "link/CryptageClientServeur.h"

#include <cstdint>
#include <string>

class TChampsConnexion {
public:
    virtual ~TChampsConnexion() = default;

    // The main server chosen on the connection screen: IPv4 address as
    // dotted text, TCP port as text, and its version (all zero when unknown:
    // the connection then checks no version).
    std::string AdresseServeur;
    std::string PortServeur;
    TypeVersion VersionServeur;

    // The identity typed on the login screen, handed to the link at step 7
    // (TIeClient::MemoriserIdentite): user code (at most 32 characters),
    // first password (12), user name (32), second password (16). The main
    // window wipes the passwords once it has handed them over.
    std::string CodeUtilisateur;
    std::string MotDePasse1;
    std::string NomUtilisateur;
    std::string MotDePasse2;

    uint8_t EtapeConnexion() const { return etape_; }
    // Stores the step. The main window overrides this to act on the step
    // (calling the base first).
    virtual void DefinirEtapeConnexion(uint8_t etape) { etape_ = etape; }

    // The name the main server gave of its host, shown until a base is
    // loaded. The main window overrides it.
    virtual void AfficherNomBase(const std::string & /*nom*/) {}

    // The web service: switched on or off when a base has been loaded
    // (forced: `actif` decides; else the automatic-activation setting),
    // and whether it is published now. The main window overrides both.
    virtual void ActiverServiceWeb(bool /*force*/, bool /*actif*/) {}
    virtual bool ServiceWebActif() const { return false; }
    // Nobody at the keyboard (the unattended start): a login that cannot go
    // on leaves the link, whose reconnection delay then runs, instead of
    // waiting for someone to type.
    virtual bool SansOperateur() const { return false; }

    // Overwrites both passwords before emptying them.
    void EffacerMotsDePasse()
    {
        EffacerTexte(MotDePasse1);
        EffacerTexte(MotDePasse2);
    }

protected:
    uint8_t etape_ = 0;
};
