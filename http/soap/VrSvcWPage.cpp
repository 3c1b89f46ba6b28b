/*
 * Answers SOAP calls that ask for a frame page, with the identifier coming in and the page going
 * out ciphered under the same password. A request envelope is parsed and checked, its operation
 * element selects one of two constant descriptions, and a single routine does the work for both.
 * That routine deciphers the identifier, chooses a ticket or an error keyword, hands that text to
 * the registered page builder and ciphers the page it gets back. The builders sit in one shared
 * registry and must be registered before a call. Failures that leave nothing to cipher leave as
 * ErreurSoap, while the others travel inside a normal page.
 */
#include "http/soap/VrSvcWPage.h"

#include "foundation/Cryptage.h"
#include "foundation/Traduc.h"
#include "http/kit/CryptageInternet.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "tables/KelDroitsUtilisateur.h"

#include <pugixml.hpp>

#include <sstream>

// A const array at namespace scope has internal linkage by default; the extern declarations in the
// header are what let other sources link to these five.
const char EspaceNomsVrSvcWPage[] = "urn:VrSvcWDonnees-PortPage";
const char OperationPremierePageProfesseur[] = "GetPremierePageProfesseur";
const char OperationPremierePageParent[] = "GetPremierePageParent";
const char ErreurAlea[] = "Erreur Alea";
const char ErreurPublication[] = "Erreur Publication";

namespace {

constexpr char EspaceNomsEnveloppe[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr char ParametreIdentifiant[] = "AIdentifiant";
constexpr char ElementResultat[] = "return";
constexpr char SuffixeReponse[] = "Response";

// What differs between the two operations, so that PremierePage can serve both without a branch on
// the space.
struct Espace {
    const char *Operation;
    const char *Parametre; // the setting that publishes the space for the service
    // A pointer to member, applied to CadresServiceWeb() during each call: a builder registered or
    // removed after start-up is therefore taken into account.
    std::function<void(const std::string &, std::string &)> TCadresServiceWeb::*Cadres;
    // Returns the text for the page: a ticket, or an error keyword when the person is not found.
    std::string (*Jeton)(std::string_view);
};
const Espace EspaceProfesseurs{OperationPremierePageProfesseur, "PublierProfesseurWS",
                               &TCadresServiceWeb::Professeur, CreerJetonProfesseur};
const Espace EspaceParents{OperationPremierePageParent, "PublierParentWS", &TCadresServiceWeb::Parent,
                           CreerJetonResponsable};

// Both operations end here. The two checks that throw come first; after them, a bad identifier or
// an unpublished space still yields a ciphered page, with the keyword where the ticket would be.
std::string PremierePage(const Espace &espace, std::string_view identifiant)
{
    BlocMotDePasse bloc = BrouillerMotDePasse("");
    MotDePasseUtilisateurENT(bloc);
    const std::string k = DebrouillerMotDePasse(bloc);
    if (k.empty())
        throw ErreurSoap("Aucun compte ENT : service indisponible.");
    // Checked before the identifier is even read, so no ticket is created for a page that cannot
    // be built.
    const auto &cadres = CadresServiceWeb().*espace.Cadres;
    if (!cadres)
        throw ErreurSoap("Page d'accueil indisponible.");

    const std::string p = DechiffrerTexteBase64(identifiant, k);
    std::string personne, cle;
    std::string texte;
    // The order matters: espace.Jeton creates a ticket, so it is reached last, once the identifier
    // has been read and the space is known to be published.
    if (p.empty() || !SeparerCle(p, LongueurCleEntrelacement, personne, cle))
        texte = ErreurAlea;
    else if (!ParametresServeurHTTP().LireBooleen(espace.Parametre))
        texte = ErreurPublication;
    else
        texte = espace.Jeton(personne);
    std::string page;
    cadres(texte, page);
    // The caller's key is reused so that it can recognise its answer. It may be shorter than 16
    // characters, and a one-character identifier carries none at all, hence the random key.
    if (cle.empty())
        cle = TexteAleatoire(LongueurCleEntrelacement);
    return ChiffrerTexteBase64(EntrelacerCle(page, cle), k);
}

// "p:GetPremierePageParent" gives "GetPremierePageParent", and a name without a colon comes back
// whole. The view points into the caller's characters, so it must not outlive the document.
std::string_view NomLocal(const char *nom)
{
    const std::string_view n = nom;
    const size_t deuxPoints = n.find(':');
    return deuxPoints == std::string_view::npos ? n : n.substr(deuxPoints + 1);
}

// The namespace of an element's name, from the declarations in scope.
std::string EspaceNoms(pugi::xml_node noeud)
{
    const std::string_view nom = noeud.name();
    const size_t deuxPoints = nom.find(':');
    const std::string attribut =
        deuxPoints == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(nom.substr(0, deuxPoints));
    // Goes from the element outwards, so the nearest declaration wins, as XML scoping requires.
    // For "p:X" it looks for "xmlns:p", for "X" plain "xmlns". The document node is not an element
    // and ends the walk; an undeclared prefix gives an empty string.
    for (pugi::xml_node n = noeud; n && n.type() == pugi::node_element; n = n.parent())
        if (const pugi::xml_attribute a = n.attribute(attribut.c_str()))
            return a.value();
    return std::string();
}

// Skips text, comments and the like, so an indented envelope reads the same as a compact one. A
// null node gives a null node, which lets calls be chained.
pugi::xml_node PremierEnfantElement(pugi::xml_node noeud)
{
    for (pugi::xml_node n = noeud.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            return n;
    return pugi::xml_node();
}

// Compares local names, so the prefix a client chose does not matter.
pugi::xml_node Enfant(pugi::xml_node noeud, std::string_view local)
{
    for (pugi::xml_node n = noeud.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && NomLocal(n.name()) == local)
            return n;
    return pugi::xml_node();
}

} // namespace

// Created on the first call and handed out by reference, so an assignment through it is seen by
// later calls.
TCadresServiceWeb &CadresServiceWeb()
{
    static TCadresServiceWeb cadres;
    return cadres;
}

std::string GetPremierePageProfesseur(std::string_view identifiant)
{
    return PremierePage(EspaceProfesseurs, identifiant);
}

std::string GetPremierePageParent(std::string_view identifiant) { return PremierePage(EspaceParents, identifiant); }

std::string InvoquerVrSvcWPage(std::string_view corps)
{
    pugi::xml_document requete;
    // With parse_default pugixml skips a DOCTYPE and does not expand the entities it declares.
    if (!requete.load_buffer(corps.data(), corps.size(), pugi::parse_default, pugi::encoding_auto))
        throw ErreurSoap("Enveloppe SOAP illisible.");
    const pugi::xml_node enveloppe = PremierEnfantElement(requete);
    if (!enveloppe || NomLocal(enveloppe.name()) != "Envelope" || EspaceNoms(enveloppe) != EspaceNomsEnveloppe)
        throw ErreurSoap("Enveloppe SOAP attendue.");
    // A missing Body and an empty one end alike: Enfant returns a null node, whose first child
    // element is null too.
    const pugi::xml_node appel = PremierEnfantElement(Enfant(enveloppe, "Body"));
    if (!appel)
        throw ErreurSoap("Corps SOAP vide.");
    // A view into requete, which has to live as long as it is used.
    const std::string_view operation = NomLocal(appel.name());
    const Espace *espace = operation == OperationPremierePageProfesseur ? &EspaceProfesseurs
                           : operation == OperationPremierePageParent   ? &EspaceParents
                                                                        : nullptr;
    if (espace == nullptr || EspaceNoms(appel) != EspaceNomsVrSvcWPage)
        throw ErreurSoap("Op\xE9ration inconnue : " + Utf8VersLatin1(operation) + ".");
    // A missing AIdentifiant reads as "" and raises no fault at this point.
    const std::string identifiant = Utf8VersLatin1(Enfant(appel, ParametreIdentifiant).child_value());
    const std::string resultat = PremierePage(*espace, identifiant);

    pugi::xml_document reponse;
    pugi::xml_node declaration = reponse.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node env = reponse.append_child("SOAP-ENV:Envelope");
    env.append_attribute("xmlns:SOAP-ENV") = EspaceNomsEnveloppe;
    pugi::xml_node corpsReponse = env.append_child("SOAP-ENV:Body");
    // pugixml writes prefixes as plain text, so NS1 has to be declared on the element by hand just
    // below.
    pugi::xml_node element = corpsReponse.append_child(("NS1:" + std::string(espace->Operation) + SuffixeReponse).c_str());
    element.append_attribute("xmlns:NS1") = EspaceNomsVrSvcWPage;
    element.append_child(ElementResultat).text() = Latin1VersUtf8(resultat).c_str();
    std::ostringstream sortie;
    // format_raw adds no indentation, and the output encoding has to agree with the declaration
    // appended above.
    reponse.save(sortie, "", pugi::format_raw, pugi::encoding_utf8);
    return sortie.str();
}

std::string WsdlVrSvcWPage()
{
    // The namespace and the part names are spelled out again in these literals. They must stay
    // equal to EspaceNomsVrSvcWPage, ParametreIdentifiant and ElementResultat, or clients built
    // from the description would send calls that InvoquerVrSvcWPage refuses or misreads.
    std::string w = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                    "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                    "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
                    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                    "xmlns:tns=\"urn:VrSvcWDonnees-PortPage\" name=\"IVrSvcWPageservice\" "
                    "targetNamespace=\"urn:VrSvcWDonnees-PortPage\">\r\n";
    const char *operations[] = {OperationPremierePageProfesseur, OperationPremierePageParent};
    // Each name is turned into a std::string because + cannot join a literal to a char pointer.
    for (const std::string op : operations)
        w += "<message name=\"" + op + "Request\"><part name=\"AIdentifiant\" type=\"xsd:string\"/></message>\r\n"
             "<message name=\"" + op + "Response\"><part name=\"return\" type=\"xsd:string\"/></message>\r\n";
    w += "<portType name=\"IVrSvcWPage\">\r\n";
    for (const std::string op : operations)
        w += "<operation name=\"" + op + "\"><input message=\"tns:" + op + "Request\"/><output message=\"tns:" +
             op + "Response\"/></operation>\r\n";
    w += "</portType>\r\n<binding name=\"IVrSvcWPagebinding\" type=\"tns:IVrSvcWPage\">\r\n"
         "<soap:binding style=\"rpc\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>\r\n";
    // The soapAction is for the client's benefit: InvoquerVrSvcWPage picks the operation from the
    // body element alone.
    for (const std::string op : operations)
        w += "<operation name=\"" + op + "\"><soap:operation soapAction=\"urn:VrSvcWDonnees-PortPage#" + op +
             "\" style=\"rpc\"/>"
             "<input><soap:body use=\"literal\" namespace=\"urn:VrSvcWDonnees-PortPage\"/></input>"
             "<output><soap:body use=\"literal\" namespace=\"urn:VrSvcWDonnees-PortPage\"/></output>"
             "</operation>\r\n";
    w += "</binding>\r\n<service name=\"IVrSvcWPageservice\"><port name=\"IVrSvcWPagePort\" "
         "binding=\"tns:IVrSvcWPagebinding\"><soap:address location=\"http://{RequestHost}/IVrSvcWPage\"/>"
         "</port></service>\r\n</definitions>\r\n";
    return w;
}
