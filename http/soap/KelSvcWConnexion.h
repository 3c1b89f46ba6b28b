// One request of the SOAP service's server, as the endpoint answers it:
// the answers (document, 400, 403, the Basic and Digest challenges, the
// SOAP fault), the journal reason and the full trace.
//
// The journal line of every answer is written by the server (TServiceWeb)
// into "journaux/WebService/yyyy-mm-dd.log" from the status and the reason
// set here (the first of the four last arguments of the line). The full
// trace, while JournalTotal answers True, goes to
// "journaux/WebService/Tout-yyyy-mm-dd.log": each request with its header
// lines and body, each answer whole. It never holds the "Authorization"
// header (nor "Proxy-Authorization").
//
// Texts sent back are written with xml() (SOAP fault) or as fixed pages
// that name nothing of the request but the peer's address.
//
// Main thread only.
#pragma once

#include "http/door/VCLServiceWeb.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

extern const char VersionWebService[]; // "7.0.2.12"
constexpr size_t LongueurMaxRaisonJournalSoap = 254;

// The full trace: one file a day, opened for each write and closed after.
class TLogConnexion {
public:
    ~TLogConnexion() { Fermer(); }
    // Opens (appending, created with its folders when missing) the file of
    // the day under `repertoire` (ending with "/"); False when it cannot be.
    bool Ouvrir(const std::string &repertoire);
    void Ecrire(std::string_view texte);
    void Fermer();
    // The file of the day under `repertoire`.
    static std::string NomFichier(const std::string &repertoire);

private:
    std::FILE *fichier_ = nullptr;
};

class TSvcWConnexion {
public:
    TSvcWConnexion(TConnexionHttp &requete, TReponseHttp &reponse) : Requete(requete), Reponse(reponse) {}
    virtual ~TSvcWConnexion() = default;
    TSvcWConnexion(const TSvcWConnexion &) = delete;
    TSvcWConnexion &operator=(const TSvcWConnexion &) = delete;

    virtual std::string TexteVersion() const { return std::string(); }
    virtual bool JournalTotal() const { return false; }

    TConnexionHttp &Requete;
    TReponseHttp &Reponse;
    std::string SOAPAction; // trimmed, without its double quotes

    // "{RequestHost}" becomes the request's host (when it is a plain host
    // name or address with a port, else the local end), "{DateCopyright}"
    // "2005"; status 200.
    void EnvoyerDocument(std::string texte, std::string_view type);
    void EnvoyerRequeteInvalide(uint8_t code);
    void EnvoyerAdresseRefusee();
    void EnvoyerIntrouvable();
    void EnvoyerDemandeBasic(std::string_view royaume);
    void EnvoyerDemandeDigest(std::string_view royaume, std::string_view nonce, std::string_view opaque,
                              uint8_t code);
    void EnvoyerFauteSoap(std::string_view message);
    // The journal reason (cut to 254 characters).
    void DefinirTexteJournal(std::string_view texte);

    // The full trace (nothing while JournalTotal is False).
    void TracerRequete();
    void TracerContenu();
    void TracerReponse();

    // The folder of the journals: "journaux/WebService/" of the program directory.
    static std::string RepertoireJournal();

private:
    void Tracer(bool entree, std::string_view texte);
    void Envoyer(unsigned statut, std::string type, std::string corps);
};

// The connection class the program uses: version 7.0.2.12, full trace
// while the setting LogTotalWebService is on.
class TKelSvcWConnexion : public TSvcWConnexion {
public:
    using TSvcWConnexion::TSvcWConnexion;
    std::string TexteVersion() const override;
    bool JournalTotal() const override;
};
