// The SOAP page service IVrSvcWPage: the school's digital workspace (the
// suite user "ENT") asks for the first page of the teachers' or the
// parents' space for a person, and receives that space's frame page
// carrying a one-time ticket that logs the person in.
//
// Both directions are ciphered with K, the ENT user's password (format C of
// CryptageInternet.h):
//   AIdentifiant = C(EntrelacerCle(identifier, key16), K)
//   result       = C(EntrelacerCle(page, key16), K)
// where key16 is the caller's 16-character key (a random one when the
// caller's is empty). The identifier is a teacher's national number, or
// for a parent "name%first names%pupil code%..." (KelHttpConnexion.h).
// An identifier that does not read gives the page of "Erreur Alea"; a space
// not published for the service (PublierProfesseurWS, PublierParentWS) the
// page of "Erreur Publication"; nobody found "Erreur Numen" (teachers) or
// "Erreur Ident" (parents). Without an ENT user nothing is ciphered: the
// call fails (a SOAP fault).
//
// The envelope: SOAP 1.1, RPC style, literal; the operation element in the
// namespace "urn:VrSvcWDonnees-PortPage" holds AIdentifiant, the answer
// element (operation + "Response") holds "return". The WSDL describes the
// same, at the address "http://{RequestHost}/IVrSvcWPage" (the endpoint
// puts the request's host in its place).
//
// Main thread only.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

extern const char EspaceNomsVrSvcWPage[];          // "urn:VrSvcWDonnees-PortPage"
extern const char OperationPremierePageProfesseur[]; // "GetPremierePageProfesseur"
extern const char OperationPremierePageParent[];     // "GetPremierePageParent"
extern const char ErreurAlea[];                      // "Erreur Alea"
extern const char ErreurPublication[];               // "Erreur Publication"
constexpr size_t LongueurCleEntrelacement = 16;

// The frame pages of the spaces, composed from the ticket or an error
// keyword; the spaces register them. While one is missing its operation
// fails.
struct TCadresServiceWeb {
    std::function<void(const std::string &texte, std::string &page)> Professeur, Parent;
};
TCadresServiceWeb &CadresServiceWeb();

// A failure of a call, answered as a SOAP fault with its message.
class ErreurSoap : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string GetPremierePageProfesseur(std::string_view identifiant);
std::string GetPremierePageParent(std::string_view identifiant);

// The invoker: the request envelope read, the operation called, the answer
// envelope written (UTF-8). Throws ErreurSoap for an envelope that does not
// read, an unknown operation, or a failed call.
std::string InvoquerVrSvcWPage(std::string_view corps);

// The service description.
std::string WsdlVrSvcWPage();
