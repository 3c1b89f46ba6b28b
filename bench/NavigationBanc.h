// The browser's side of the benchmarks that drive the web service over
// HTTP: one POST a connection from an address of 127/8, the header page's
// connection state read back, a login made as the header's script makes
// it (the challenge ciphered under the login and the password), the page
// key handed on by each answer; and the parents of the base in memory who
// can log in. Blocking; each Navigation on one thread.
#pragma once

#include "foundation/Collation.h"
#include "http/kit/CryptageInternet.h"
#include "http/sessions/KelHttpCryptage.h"
#include "tables/KelResponsable.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace banc {

using Instant = std::chrono::steady_clock;

constexpr int DelaiSocketSecondes = 60;
constexpr char Navigateur[] =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";

inline double Quantile(std::vector<double> valeurs, double q)
{
    if (valeurs.empty())
        return 0;
    std::sort(valeurs.begin(), valeurs.end());
    return valeurs[std::min(valeurs.size() - 1, static_cast<size_t>(q * static_cast<double>(valeurs.size())))];
}

inline std::string Resume(const std::vector<double> &ms)
{
    char texte[160];
    std::snprintf(texte, sizeof texte, "%zu, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms", ms.size(),
                  Quantile(ms, 0.5), Quantile(ms, 0.99), Quantile(ms, 1.0));
    return texte;
}

inline std::string EncoderChamp(std::string_view valeur)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string t;
    for (unsigned char c : valeur)
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.')
            t += static_cast<char>(c);
        else
            t += {'%', Hex[c >> 4], Hex[c & 15]};
    return t;
}

inline std::string Formulaire(const std::vector<std::pair<std::string, std::string>> &champs)
{
    std::string corps;
    for (const auto &[nom, valeur] : champs)
        corps += (corps.empty() ? "" : "&") + nom + "=" + EncoderChamp(valeur);
    return corps;
}

struct ReponseHttp {
    int Statut = 0;
    std::string Corps;
    double Ms = 0;
};

// One request on a connection of its own from `source` (an address of
// 127/8): a POST of the form `corps`, or a GET without one.
inline ReponseHttp Demander(uint16_t port, const std::string &source, const std::string &chemin,
                            const std::string *corps)
{
    ReponseHttp r;
    const auto debut = Instant::now();
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return r;
    timeval delai{DelaiSocketSecondes, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
    sockaddr_in locale{}, distante{};
    locale.sin_family = distante.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &locale.sin_addr);
    distante.sin_port = htons(port);
    distante.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string requete =
        (corps != nullptr ? "POST " : "GET ") + chemin + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: " + Navigateur +
        (corps != nullptr ? "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(corps->size())
                          : std::string()) +
        "\r\nConnection: close\r\n\r\n" + (corps != nullptr ? *corps : std::string());
    std::string recu;
    if (::bind(s, reinterpret_cast<sockaddr *>(&locale), sizeof locale) == 0 &&
        ::connect(s, reinterpret_cast<sockaddr *>(&distante), sizeof distante) == 0 &&
        ::send(s, requete.data(), requete.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(requete.size())) {
        char tampon[65536];
        for (ssize_t n; (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;)
            recu.append(tampon, static_cast<size_t>(n));
    }
    ::close(s);
    r.Ms = std::chrono::duration<double, std::milli>(Instant::now() - debut).count();
    const size_t fin = recu.find("\r\n\r\n");
    if (recu.starts_with("HTTP/1.1 ") && fin != std::string::npos) {
        r.Statut = std::atoi(recu.c_str() + 9);
        r.Corps = recu.substr(fin + 4);
    }
    return r;
}

inline ReponseHttp Poster(uint16_t port, const std::string &source, const std::string &chemin, const std::string &corps)
{
    return Demander(port, source, chemin, &corps);
}

// A script string argument as the page writes it, read back.
inline std::string LireChaineScript(std::string_view texte)
{
    std::string t;
    for (size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] != '\\' || i + 1 >= texte.size()) {
            t += texte[i];
            continue;
        }
        const char c = texte[++i];
        if (c == 'x' && i + 2 < texte.size()) {
            t += static_cast<char>(std::stoi(std::string(texte.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else if (c == 'u' && i + 4 < texte.size()) {
            t += static_cast<char>(std::stoi(std::string(texte.substr(i + 1, 4)), nullptr, 16));
            i += 4;
        } else {
            t += c;
        }
    }
    return t;
}

// The arguments of the header's ChangerEtatConnexion call: connected, session, page key, challenge, ciphered key.
inline bool LireEtatConnexion(const std::string &page, std::vector<std::string> &arguments)
{
    constexpr std::string_view appel = "ChangerEtatConnexion (";
    size_t p = page.find(appel);
    if (p == std::string::npos)
        return false;
    p += appel.size();
    arguments.clear();
    while (arguments.size() < 5) {
        const size_t debut = page.find('\'', p);
        if (debut == std::string::npos)
            return false;
        size_t fin = debut + 1;
        while (fin < page.size() && page[fin] != '\'')
            fin += page[fin] == '\\' ? 2 : 1;
        if (fin >= page.size())
            return false;
        arguments.push_back(LireChaineScript(std::string_view(page).substr(debut + 1, fin - debut - 1)));
        p = fin + 1;
    }
    return true;
}

// The page key an answer hands to the connection frame (the next request's).
inline std::string CleSuivante(const std::string &page)
{
    size_t p = page.find("ChangerNumeroAcces (");
    if (p == std::string::npos)
        return {};
    p = page.find_first_of("'\"&", p);
    while (p < page.size() && std::isalnum(static_cast<unsigned char>(page[p])) == 0)
        p = page[p] == '&' ? page.find(';', p) + 1 : p + 1;
    const size_t fin = page.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", p);
    return page.substr(p, fin - p);
}

// A user logged in through the header page, as a browser does it.
struct Navigation {
    uint16_t Port = 0;
    std::string Adresse, Login, MotDePasse;
    bool Professeur = false;
    uint32_t Session = 0;
    std::string Defi{}, ClePage{}, CleSession{};
    std::vector<double> Temps{};
    ReponseHttp Reponse{}; // the last one

    std::string Entete() const { return std::to_string(Session) + "^%" + ClePage + "^%^%"; }
    std::string Signer(const std::string &texte) const { return SignerTexte(CompleterBloc(texte), CleSession); }
    std::string CheminEntete() const { return Professeur ? "/entetevarlix.htm" : "/entete.htm"; }
    std::string CheminDetail() const
    {
        return Professeur ? "/aiguillageprofesseurdetail.htm" : "/aiguillageparentdetail.htm";
    }

    // The header page of a visitor: a new session and its challenge. False
    // (the answer kept in Reponse) when none came.
    bool OuvrirSession(std::string &erreur)
    {
        Reponse = Poster(Port, Adresse, CheminEntete(), Formulaire({{"entete", "^%^%^%"}}));
        Temps.push_back(Reponse.Ms);
        std::vector<std::string> a;
        if (Reponse.Statut != 200 || !LireEtatConnexion(Reponse.Corps, a) || a[1].empty() || a[3].empty()) {
            erreur = "header page " + std::to_string(Reponse.Statut);
            return false;
        }
        Session = static_cast<uint32_t>(std::stoul(a[1]));
        Defi = a[3];
        return true;
    }

    // The login posted on the session opened, as the header's button posts
    // it. False (the answer kept in Reponse) when it did not log in.
    bool Identifier(std::string &erreur)
    {
        const std::string reponse = ChiffrerTexte(Defi, MajusculesLatin1(Login + MotDePasse));
        Reponse = Poster(Port, Adresse, CheminEntete(),
                         Formulaire({{"entete", std::to_string(Session) + "^%^%" + reponse + "^%"}, {"seconnecter", "1"}}));
        Temps.push_back(Reponse.Ms);
        std::vector<std::string> a;
        if (Reponse.Statut != 200 || !LireEtatConnexion(Reponse.Corps, a) || a[0] != "1") {
            erreur = "login " + std::to_string(Reponse.Statut);
            return false;
        }
        ClePage = a[2];
        CleSession = DechiffrerIdentification(a[4], Login, MotDePasse);
        if (CleSession.empty()) {
            erreur = "session key unreadable";
            return false;
        }
        return true;
    }

    bool SeConnecter(std::string &erreur) { return OuvrirSession(erreur) && Identifier(erreur); }

    std::string CorpsDetail(const std::string &page, const std::string &donnees) const
    {
        return Formulaire({{"page", page}, {"entete", Entete()}, {"donnees", Signer(donnees)}});
    }

    // A detail page; the page key moves on with its answer.
    ReponseHttp Detail(const std::string &page, const std::string &donnees)
    {
        ReponseHttp r = Poster(Port, Adresse, CheminDetail(), CorpsDetail(page, donnees));
        Temps.push_back(r.Ms);
        if (const std::string cle = CleSuivante(r.Corps); !cle.empty())
            ClePage = cle;
        return r;
    }
};

struct CompteParent {
    std::string Login, MotDePasse;
};

// The first parents of the parents records who have a login and a password,
// at most `nombre` (main thread).
inline std::vector<CompteParent> ParentsQuiSeConnectent(uint32_t nombre)
{
    std::vector<CompteParent> comptes;
    TableResponsable::Parcourir([&] {
        const uint32_t r = TableResponsable::Numero();
        CompteParent c{ResponsableLogin(r, 1), ResponsableMotDePasse(r, 1)};
        if (!c.Login.empty() && !c.MotDePasse.empty())
            comptes.push_back(c);
        return comptes.size() >= nombre;
    });
    return comptes;
}

} // namespace banc
