// A TLS handshake made inside the process with a certificate pair before
// it is served, as the site's clients will make it:
// - a server as the web services are: the HTTP library's own TLS (GnuTLS)
//   with the services' priorities (PrioritesTls), showing the pair;
// - a client as common browsers are: TLS 1.2 and 1.3, ECDHE only, their
//   signature algorithms and groups only (no Ed25519, P-521 or RSA-PSS
//   key can sign for them), OpenSSL's default security level (2); it
//   verifies the chain shown at the instant given up to the one
//   certificate it trusts (as it is, a root or not), checks the name it
//   asks for (a host name, also sent as the server name, or an IP
//   address), and refuses a server's certificate whose key usage does not
//   allow signing, as browsers do.
// The two ends talk over a pair of connected local sockets that nothing
// outside the process can reach, turn by turn on the calling thread; the
// handshake is all they do.
#pragma once

#include <ctime>
#include <string>

class TCertificatTls;

struct DemandePoigneeTls {
    std::string Ancre;   // the certificate the client trusts (DER)
    std::string Nom;     // the name asked: a host name or an IP address (empty: none checked)
    bool NomCommunAdmis = false; // a host name may be found in the common name (else subjectAltName only)
    std::time_t Instant = 0;     // the clock of the client's verification
};

struct IssuePoigneeTls {
    bool Reussie = false;
    // What each end said of the failure, in its library's words (English);
    // empty for an end that did not fail.
    std::string Serveur, Client;
    int Verification = 0; // the client's verification error (X509_V_ERR_...), 0 when none
};

IssuePoigneeTls EssayerPoigneeTls(const TCertificatTls &paire, const DemandePoigneeTls &demande);
