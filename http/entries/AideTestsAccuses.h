// Test helpers of the acknowledgements of the pages that tell refused
// entries (http/entries/AccusesAvis.h): the text a page carries for its script to
// post back once displayed, the request the connection frame then posts,
// and a page taken as displayed without the HTTP request.
#pragma once

#include "http/entries/AccusesAvis.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/entries/RefusSaisies.h"
#include "http/door/VCLServiceWeb.h"

#include <string>
#include <vector>

namespace aide_accuses {

// The acknowledgement's text the page's script posts once displayed; empty
// for a page that tells nothing.
inline std::string TexteDeLaPage(const std::string &page)
{
    const size_t appel = page.find("AccuserAffichage (");
    if (appel == std::string::npos)
        return std::string();
    const size_t debut = page.find('\'', appel);
    const size_t fin = debut == std::string::npos ? debut : page.find('\'', debut + 1);
    return fin == std::string::npos ? std::string() : page.substr(debut + 1, fin - debut - 1);
}

// How an acknowledgement's text is posted: signed with the key of its
// session (as the connection frame posts it), or of another, or in clear.
struct Signature {
    uint32_t Signataire = 0; // 0: the session's own key
    bool EnClair = false;
};

// The request of the acknowledgement as the connection frame posts it
// (DiversScript_Connexion.js): the session named without a page key, the
// text signed as `signature` says.
inline TConnexionHttp Requete(const std::string &adresse, uint32_t session, const std::string &texte,
                              Signature signature = {})
{
    TConnexionHttp client;
    client.AdressePair = adresse;
    client.Methode = "POST";
    const uint32_t signataire = signature.Signataire != 0 ? signature.Signataire : session;
    client.Champs = {{"entete", std::to_string(session) + "^%^%^%"},
                     {"donnees", signature.EnClair ? texte
                                                   : ChiffrerDonneeSession(texte, signataire, false, ModeDonneeSignee)}};
    return client;
}

// The page displayed, as its script then tells the server, without the
// request's checks: what it showed taken off.
inline void AccuserPage(uint32_t session, const std::string &page)
{
    std::string marque;
    std::vector<uint64_t> refus;
    if (LireTexteAccuse(TexteDeLaPage(page), marque, refus))
        RefusSaisies().Remis(AccusesAvis().Accuser(session, marque, refus));
}

} // namespace aide_accuses
