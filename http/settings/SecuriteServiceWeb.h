// What the web service is told of its protection when it is activated:
// the certificate of HTTPS from the settings, the headers every answer
// carries, the addresses that get the larger share of connections.
//
// HTTPS: the settings "CertificatHTTPS" and "CleHTTPS" name two PEM files
// (relative to the program directory, or absolute). Both empty: plain HTTP,
// for a school that terminates TLS in front of the program. One without
// the other, a file that cannot be read, or a pair that cannot be used
// (CertificatTls.h) keep the service stopped, with the file, the cause and
// what to do: it never falls back to plain HTTP by itself. The files are
// read at each activation, and again at each check of the site while the
// service serves (a renewed certificate). A pair read at a check replaces
// the one served only when the clients of the one served would accept it
// (ExaminerRenouvellement).
//
// Framing: pages may be shown in frames of this server only, and of the
// outside platform's address (the setting "AdresseIpEntranteWS") while the
// SOAP page service is published ("PublierPourENT").
//
// Main thread only.
#pragma once

#include "foundation/Calendrier.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TCertificatTls;
class TParametresServeurHTTP;

// The certificate and key the settings name, read.
struct CertificatHttps {
    std::string CheminCertificat, CheminCle;     // the files (empty for plain HTTP)
    std::string Certificat;                      // the chain's PEM text
    std::shared_ptr<const TCertificatTls> Paire; // nullptr for plain HTTP
    bool CleLisibleParAutres = false;            // the key file's rights let others read it
    bool FichiersLus = false;                    // both files were read (the pair may not serve)
    std::string Empreinte; // the bytes read of both files (SHA-256 of each): one pair of files from another
};
// The pair of the settings (none for plain HTTP); False with the reason
// (for the operator: the file, the cause, what to do) when they name files
// that cannot be used.
bool LireCertificatHttps(const TParametresServeurHTTP &parametres, const std::string &repertoire,
                         CertificatHttps &lu, std::string &erreur);
// What a pair read at a check is told, for the operator.
struct AvisRenouvellement {
    // Why it must not replace the one served (the file, the cause, what to
    // do); empty when every client that accepts the one served would
    // accept it (ConfianceTls.h: the same trust anchor by its key, every
    // certificate valid `maintenant` by the program's clock, the names
    // served still answered to, keys at the clients' default level, then
    // a handshake with it, as browsers make it, for each of those names).
    // Such a pair is served as it is at the next start of the service,
    // where nothing is served to compare it with.
    std::string Refus;
    // Accepted, what could not be checked of it and how to let it be: the
    // link of its chain to its authority, the root in neither file.
    std::string NonVerifie;
};
AvisRenouvellement ExaminerRenouvellement(const CertificatHttps &lu, const TCertificatTls &servi, TDateTime maintenant);
// The settings name a certificate: the service speaks HTTPS, or does not start.
bool HttpsDemande(const TParametresServeurHTTP &parametres);
// The headers added to every answer of the spaces.
std::vector<std::pair<std::string, std::string>> EntetesSecuriteReponses(const TParametresServeurHTTP &parametres);
// "https://" while the web service speaks HTTPS, else "http://": the
// scheme of the addresses of this server written into pages.
const char *SchemaServiceWeb();
void DefinirServiceWebChiffre(bool chiffre);
