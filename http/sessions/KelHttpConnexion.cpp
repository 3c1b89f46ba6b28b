// The room http/sessions/: sessions, logins and their defence, session and
// page keys, suspect addresses, browsers. It includes the rooms below it
// (kit, tls, door, settings).

#include "http/sessions/KelHttpConnexion.h"

#include "base/KelInfosProfesseur.h"
#include "base/KelProfesseur.h"
#include "base/EntityTable.h"
#include "base/ToutesTables.h"
#include "foundation/Aleatoire.h"
#include "foundation/Collation.h"
#include "foundation/Cryptage.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/LongSet.h"
#include "http/kit/CryptageInternet.h"
#include "http/settings/KelHttpAdressesPrivilegiees.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/kit/ValeursAffichees.h"
#include "http/door/VCLServiceWeb.h"
#include "http/door/VclInternetGestionFichierJS.h"
#include "link/NetModif.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelEleve.h"
#include "tables/KelPublicationSurInternet.h"
#include "tables/KelResponsable.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

Crochet<void(uint32_t session)> SurSessionOubliee{"SurSessionOubliee"};

const char ChoixAucunEleve[] = "aucun \xE9l\xE8ve";
const char ErreurJetonProfesseur[] = "Erreur Numen";
const char ErreurJetonResponsable[] = "Erreur Ident";
const char NomFichierSecretJetonsComptes[] = "JetonsComptes.cle";

namespace {

constexpr double SecondesParJour = 86400;
constexpr uint32_t NumeroSessionMax = 0x7FFFFFFF; // read back as a signed 32-bit field
constexpr size_t LongueurCodeCle = 8;
// Holders of failed logins (addresses, networks) counted at most in each
// table, and pairs of an account and an address it logged in from.
constexpr size_t AdressesSuiviesMax = 10000;
constexpr size_t ComptesConnusMax = 100000;
constexpr int PrefixeReseauIpv4 = 24;
constexpr int PrefixeGrandReseauIpv4 = 16;
constexpr int PrefixeReseauIpv6 = 48;
constexpr int PrefixeGrandReseauIpv6 = 32;
constexpr char ChampEntete[] = "entete";
constexpr char ParametreDureeJeton[] = "DureeVieJetonConnexion";
constexpr char ParametreDateConnexionParent[] = "DateConnexionParent";
constexpr char SeparateurJeton = '%';
constexpr char MessageAttente[] = "Connexion en cours...<br>Veuillez patienter.";
// How many sessions ended by their time are remembered, and how long
// (SessionExpireeDuClient): a day, in days.
constexpr size_t SessionsExpireesMax = 10000;
constexpr double DureeSouvenirExpiree = 1;

// A session's place in an order of ends: when it ends by its time, then
// when it took that place (the earlier first among equal ends).
using PlaceFin = std::pair<TDateTime, uint64_t>;

struct Session {
    TypeEnregistrementSessionHttp S;
    // The key text the user logged in with (login and password, or the
    // ticket): the browser's key to what ChiffrerIdentificationSession
    // writes. Memory only, never shown.
    std::string CleIdentification;
    uint32_t Echecs = 0;
    // The last login on this session was refused without its password
    // being tried against every account (its address held back): until
    // when (0 when it was tried).
    TDateTime RetenueJusqua = 0;
    // The user was identified by a platform ticket: he never typed a
    // password here.
    bool ParJeton = false;
    // What the last login on this session proved, until SessionIdentifiee.
    bool Prouvee = false;
    bool ProuveParJeton = false;
    uint32_t ProuveUtilisateur = 0;
    uint32_t ProuveResponsable = 0;
    // The identifier of the identified user's record (0 when his table has
    // none): the session follows its user when the base is read again.
    uint32_t IdentifiantUtilisateur = 0;
    std::string ProuveCle;
    // The page number before the last move, and when it moved.
    uint32_t NumeroPagePrecedent = 0;
    TDateTime DeplacementPage = 0;
    // Its place in the order of ends of its kind (EtatSessions).
    PlaceFin Fin;
};

struct Jeton {
    std::string Cle;
    uint8_t Espace = SansEspaceWeb;
    uint32_t Utilisateur = 0;
    uint32_t NumeroResponsable = 0;
    TDateTime DateCreation = 0;
};

struct EchecsAdresse {
    uint32_t Nombre = 0;
    TDateTime Dernier = 0;
};

// Failed logins by holder (an address, a network), each count forgotten
// an hour after its last failure and never before, whatever other holders
// arrive: a full table gives up, for a new holder, the one with the fewest
// failures (the one whose last failure is the oldest among them), never a
// count that is higher than one it keeps. The failures of a holder given
// up stay counted in its networks.
class CompteurEchecs {
public:
    explicit CompteurEchecs(size_t max) : max_(max) {}
    // The failures of the holder still counted now (0 once forgotten).
    EchecsAdresse Lire(std::string_view cle, TDateTime maintenant)
    {
        Oublier(maintenant);
        const auto it = echecs_.find(cle);
        return it == echecs_.end() ? EchecsAdresse{} : it->second;
    }
    void Noter(std::string_view cle, TDateTime maintenant)
    {
        Oublier(maintenant);
        auto it = echecs_.find(cle);
        if (it == echecs_.end()) {
            if (echecs_.size() >= max_ && !parPoids_.empty()) {
                const auto moindre = parPoids_.begin();
                Retirer(echecs_.find(std::get<2>(*moindre)));
            }
            it = echecs_.emplace(std::string(cle), EchecsAdresse{}).first;
        } else {
            Desindexer(it);
        }
        ++it->second.Nombre;
        it->second.Dernier = maintenant;
        parDernier_.emplace(it->second.Dernier, it->first);
        parPoids_.emplace(it->second.Nombre, it->second.Dernier, it->first);
    }
    void Vider()
    {
        echecs_.clear();
        parDernier_.clear();
        parPoids_.clear();
    }
    size_t Nombre() const { return echecs_.size(); }

private:
    using Table = std::map<std::string, EchecsAdresse, std::less<>>;
    void Desindexer(Table::iterator it)
    {
        parDernier_.erase({it->second.Dernier, it->first});
        parPoids_.erase({it->second.Nombre, it->second.Dernier, it->first});
    }
    void Retirer(Table::iterator it)
    {
        if (it == echecs_.end())
            return;
        Desindexer(it);
        echecs_.erase(it);
    }
    // The counts whose last failure is more than an hour old, from the
    // front of the order by last failure.
    void Oublier(TDateTime maintenant)
    {
        while (!parDernier_.empty() &&
               (maintenant - parDernier_.begin()->first) * SecondesParJour > OubliEchecsSecondes)
            Retirer(echecs_.find(parDernier_.begin()->second));
    }

    size_t max_;
    Table echecs_;
    std::set<std::pair<TDateTime, std::string>> parDernier_;
    std::set<std::tuple<uint32_t, TDateTime, std::string>> parPoids_;
};

// The accounts that logged in from an address (its group, GroupeAdresses)
// within DureeComptesConnus: a held-back address still tries their
// passwords. The oldest pairs go first past ComptesConnusMax.
class ComptesConnus {
public:
    void Noter(const std::string &groupe, const std::string &compte, TDateTime maintenant)
    {
        Oublier(maintenant);
        const auto cle = std::make_pair(groupe, compte);
        const auto it = paires_.find(cle);
        if (it != paires_.end()) {
            parDate_.erase({it->second, cle});
            it->second = maintenant;
        } else {
            if (paires_.size() >= ComptesConnusMax && !parDate_.empty()) {
                paires_.erase(parDate_.begin()->second);
                parDate_.erase(parDate_.begin());
            }
            paires_.emplace(cle, maintenant);
        }
        parDate_.emplace(maintenant, cle);
    }
    bool Connu(const std::string &groupe, const std::string &compte, TDateTime maintenant)
    {
        Oublier(maintenant);
        return paires_.contains(std::make_pair(groupe, compte));
    }
    void Vider()
    {
        paires_.clear();
        parDate_.clear();
    }

private:
    using Paire = std::pair<std::string, std::string>;
    void Oublier(TDateTime maintenant)
    {
        while (!parDate_.empty() && maintenant - parDate_.begin()->first > DureeComptesConnus) {
            paires_.erase(parDate_.begin()->second);
            parDate_.erase(parDate_.begin());
        }
    }
    std::map<Paire, TDateTime> paires_;
    std::set<std::pair<TDateTime, Paire>> parDate_;
};

// What a login try of an address may try now.
enum class EssaiPermis : uint8_t {
    Tout,          // every account
    ComptesConnus, // held back: only the accounts that logged in from it
    Rien,          // held back, and so are those accounts
};

// A session ended by its time: its space, the address it was last
// opened or identified from, and when it was found ended.
struct SessionTerminee {
    uint8_t Espace = SansEspaceWeb;
    std::string Adresse;
    TDateTime Fin = 0;
};

// The sessions not identified of an address made last, by space (the
// teachers', the parents'): 0 for none.
using DernieresCreees = std::array<uint32_t, 2>;

// Sessions by their place in an order of ends (the first to end first).
using PlacesSessions = std::set<std::pair<PlaceFin, uint32_t>>;

// The sessions not identified of a space, by group of addresses
// (GroupeAdresses), and the groups by how many sessions they hold, the
// most first; among equals, the one whose oldest session ends first. The
// bound gives up the oldest session of the first group.
class GroupesSessions {
public:
    void Ajouter(const std::string &groupe, PlaceFin place, uint32_t numero)
    {
        auto it = groupes_.try_emplace(groupe).first;
        Declasser(it);
        it->second.emplace(place, numero);
        Classer(it);
        ++nombre_;
    }
    void Oter(const std::string &groupe, PlaceFin place, uint32_t numero)
    {
        const auto it = groupes_.find(groupe);
        if (it == groupes_.end() || !it->second.contains({place, numero}))
            return;
        Declasser(it);
        it->second.erase({place, numero});
        --nombre_;
        if (it->second.empty())
            groupes_.erase(it);
        else
            Classer(it);
    }
    // The session to give up first; 0 when none is held.
    uint32_t AAbandonner() const
    {
        return rangs_.empty() ? 0 : rangs_.begin()->second->second.begin()->second;
    }
    size_t Nombre() const { return nombre_; }
    void Vider()
    {
        rangs_.clear();
        groupes_.clear();
        nombre_ = 0;
    }
    // The session is held under that group at that place, and the groups
    // are ranked as they hold (tests).
    bool Tient(const std::string &groupe, PlaceFin place, uint32_t numero) const
    {
        const auto it = groupes_.find(groupe);
        return it != groupes_.end() && it->second.contains({place, numero});
    }
    bool Coherent() const
    {
        size_t total = 0;
        for (auto it = groupes_.begin(); it != groupes_.end(); ++it) {
            if (it->second.empty())
                return false;
            const auto rang = rangs_.find(Rang{it->second.size(), it->second.begin()->first});
            if (rang == rangs_.end() || rang->second != it)
                return false;
            total += it->second.size();
        }
        return total == nombre_ && rangs_.size() == groupes_.size();
    }

private:
    using Groupes = std::map<std::string, PlacesSessions, std::less<>>;
    struct Rang {
        size_t Nombre;
        PlaceFin Premiere;
        bool operator<(const Rang &autre) const
        {
            return Nombre != autre.Nombre ? Nombre > autre.Nombre : Premiere < autre.Premiere;
        }
    };
    void Declasser(Groupes::iterator it)
    {
        if (!it->second.empty())
            rangs_.erase(Rang{it->second.size(), it->second.begin()->first});
    }
    void Classer(Groupes::iterator it) { rangs_.emplace(Rang{it->second.size(), it->second.begin()->first}, it); }

    Groupes groupes_;
    std::map<Rang, Groupes::iterator> rangs_;
    size_t nombre_ = 0;
};

// An account whose identified sessions are bounded together: its space,
// its record by identifier (by number when its table has none: that number
// does not move), and the parent of the record.
using CleCompte = std::tuple<uint8_t, uint32_t, uint32_t, uint32_t>;

struct EtatSessions {
    std::map<uint32_t, Session> Sessions;
    // Every session by when it ends by its time, the identified ones and
    // the others apart: a purge takes the ended ones from the front, and
    // the bound gives up the first not identified. Kept in step with the
    // table by Placer and Retirer.
    std::map<PlaceFin, uint32_t> FinsIdentifiees, FinsNonIdentifiees;
    uint64_t Places = 0;
    // By address, the last session not identified made there, while it is
    // so (the one-a-second rule).
    std::map<std::string, DernieresCreees, std::less<>> Creees;
    // The sessions not identified of each space (the teachers', the
    // parents') by group of addresses, and the identified ones by account:
    // what the bounds give up.
    std::array<GroupesSessions, 2> NonIdentifiees;
    std::map<CleCompte, PlacesSessions> Comptes;
    std::vector<Jeton> Jetons;
    // Failed logins by address (its group: an IPv6 address by its /64),
    // by network and by larger network, and those of held-back addresses
    // tried against the accounts known there.
    CompteurEchecs EchecsAdresses{AdressesSuiviesMax};
    CompteurEchecs EchecsReseaux{AdressesSuiviesMax};
    CompteurEchecs EchecsGrandsReseaux{AdressesSuiviesMax};
    CompteurEchecs EchecsRetenues{AdressesSuiviesMax};
    ComptesConnus Connus;
    // The sessions ended by their time, and their numbers in the order
    // they ended (the oldest first; a number ended again is found there
    // twice, its older place no longer matching).
    std::map<uint32_t, SessionTerminee> Expirees;
    std::deque<std::pair<uint32_t, TDateTime>> OrdreExpirees;
};

EtatSessions &Etat()
{
    static EtatSessions etat;
    return etat;
}

TDateTime Maintenant() { return HorlogeCourante().Maintenant(); }

// A session that can no longer post (gone, or logged out): what its pages
// showed is forgotten with it, and the notices its pages wait to have
// acknowledged are left to be told again.
void OublierPages(uint32_t numero)
{
    MemoireValeursAffichees().OublierSession(numero);
    if (SurSessionOubliee)
        SurSessionOubliee(numero);
}

double DureeSession(const Session &s) { return s.S.Utilisateur == 0 ? DureeSessionNonIdentifiee : DureeSessionIdentifiee; }

std::map<PlaceFin, uint32_t> &FinsDe(const Session &s)
{
    return s.S.Utilisateur == 0 ? Etat().FinsNonIdentifiees : Etat().FinsIdentifiees;
}

CleCompte CompteDe(const Session &s)
{
    return {s.S.Espace, s.IdentifiantUtilisateur, s.IdentifiantUtilisateur != 0 ? 0 : s.S.Utilisateur,
            s.S.NumeroResponsable};
}

// The session takes its place in the order of ends as it now stands, and
// among the sessions of its group of addresses (not identified, of a
// space) or of its account (identified).
void Placer(uint32_t numero, Session &s)
{
    s.Fin = {s.S.DebutSession + DureeSession(s), ++Etat().Places};
    FinsDe(s).emplace(s.Fin, numero);
    if (s.S.Utilisateur != 0)
        Etat().Comptes[CompteDe(s)].emplace(s.Fin, numero);
    else if (EspaceWebValide(s.S.Espace))
        Etat().NonIdentifiees[s.S.Espace - 1].Ajouter(GroupeAdresses(s.S.Adresse), s.Fin, numero);
}

// The session leaves the order of ends, its group or its account, and the
// last made of its address: before what places it there changes (its
// identification, its logout), or before it goes.
void Retirer(uint32_t numero, const Session &s)
{
    FinsDe(s).erase(s.Fin);
    if (s.S.Utilisateur != 0) {
        const auto compte = Etat().Comptes.find(CompteDe(s));
        if (compte != Etat().Comptes.end() && compte->second.erase({s.Fin, numero}) > 0 && compte->second.empty())
            Etat().Comptes.erase(compte);
        return;
    }
    if (!EspaceWebValide(s.S.Espace))
        return;
    Etat().NonIdentifiees[s.S.Espace - 1].Oter(GroupeAdresses(s.S.Adresse), s.Fin, numero);
    auto &creees = Etat().Creees;
    const auto it = creees.find(s.S.Adresse);
    if (it == creees.end() || it->second[s.S.Espace - 1] != numero)
        return;
    it->second[s.S.Espace - 1] = 0;
    if (it->second == DernieresCreees{})
        creees.erase(it);
}

// A session ended, what its pages showed with it.
void EffacerSession(std::map<uint32_t, Session>::iterator it)
{
    Retirer(it->first, it->second);
    OublierPages(it->first);
    Etat().Sessions.erase(it);
}

// Forgets the sessions ended longest ago: beyond SessionsExpireesMax, and
// those ended more than DureeSouvenirExpiree ago.
void OublierExpirees(TDateTime maintenant)
{
    auto &e = Etat();
    while (!e.OrdreExpirees.empty() && (e.OrdreExpirees.size() > SessionsExpireesMax ||
                                        maintenant - e.OrdreExpirees.front().second > DureeSouvenirExpiree)) {
        const auto [numero, fin] = e.OrdreExpirees.front();
        e.OrdreExpirees.pop_front();
        const auto it = e.Expirees.find(numero);
        if (it != e.Expirees.end() && it->second.Fin == fin)
            e.Expirees.erase(it);
    }
}

// A session of a space ended (by its time, or given up), remembered.
void NoterExpiree(uint32_t numero, const Session &s, TDateTime maintenant)
{
    if (!EspaceWebValide(s.S.Espace))
        return;
    Etat().Expirees[numero] = SessionTerminee{s.S.Espace, s.S.Adresse, maintenant};
    Etat().OrdreExpirees.emplace_back(numero, maintenant);
    OublierExpirees(maintenant);
}

// A session ended by its time, or given up for a newer one: remembered as
// ended (NoterExpiree), and deleted.
void Terminer(std::map<uint32_t, Session>::iterator it, TDateTime maintenant)
{
    NoterExpiree(it->first, it->second, maintenant);
    EffacerSession(it);
}

uint32_t LigneUtilisateurs(uint8_t espace) { return espace == EspaceWebProfesseurs ? FichierProfesseur : FichierResponsable; }

// A session outlives a base read again, which moves records: its user is
// found again by his identifier, and the session follows him. False when he
// is gone (the session then ends: its number would name someone else).
// While no base is loaded (from the loss of the link until a base has been
// read whole again) nobody can be found, and nobody is gone either: the
// session is held as it stands, and follows its user at its first use once
// the base is back.
bool SuivreUtilisateur(Session &s)
{
    if (s.S.Utilisateur == 0 || s.IdentifiantUtilisateur == 0 || !BaseChargee)
        return true;
    const uint32_t ligne = LigneUtilisateurs(s.S.Espace);
    if (IdentifiantDeReference(ligne, s.S.Utilisateur) == s.IdentifiantUtilisateur)
        return true;
    const uint32_t numero = NumeroParIdentifiant(TableDeLigne(ligne), s.IdentifiantUtilisateur);
    if (numero == 0)
        return false;
    s.S.Utilisateur = numero;
    return true;
}

std::string GenererCleSession()
{
    char code[13];
    std::string cle;
    for (int i = 0; i < 2; ++i) {
        GenererCodeAleatoire(static_cast<int32_t>(LongueurCodeCle), false, true, true, code);
        cle.append(code, LongueurCodeCle);
    }
    return cle;
}

bool Expiree(const Session &s, TDateTime maintenant) { return maintenant - s.S.DebutSession > DureeSession(s); }

// The live session of that number; an expired one is deleted (and told).
Session *Trouver(uint32_t numero, bool *expiree = nullptr)
{
    if (expiree != nullptr)
        *expiree = false;
    auto it = Etat().Sessions.find(numero);
    if (it == Etat().Sessions.end())
        return nullptr;
    const TDateTime maintenant = Maintenant();
    if (Expiree(it->second, maintenant)) {
        Terminer(it, maintenant);
        if (expiree != nullptr)
            *expiree = true;
        return nullptr;
    }
    if (!SuivreUtilisateur(it->second)) {
        EffacerSession(it);
        return nullptr;
    }
    return &it->second;
}

// The session at the front of an order of ends, or the end of the table.
// A place that names no session of its own (never while Placer and
// Retirer keep them in step) is dropped on the way.
std::map<uint32_t, Session>::iterator Premiere(std::map<PlaceFin, uint32_t> &fins)
{
    while (!fins.empty()) {
        const auto it = Etat().Sessions.find(fins.begin()->second);
        if (it != Etat().Sessions.end() && it->second.Fin == fins.begin()->first && &FinsDe(it->second) == &fins)
            return it;
        fins.erase(fins.begin());
    }
    return Etat().Sessions.end();
}

// The sessions ended by their time, from the front of each order of ends:
// each session is looked at once when it ends, whatever the number held.
void PurgerSessions()
{
    const TDateTime maintenant = Maintenant();
    for (auto *fins : {&Etat().FinsIdentifiees, &Etat().FinsNonIdentifiees})
        for (auto it = Premiere(*fins); it != Etat().Sessions.end() && Expiree(it->second, maintenant);
             it = Premiere(*fins))
            Terminer(it, maintenant);
}

// Room for one more session not identified of the space: beyond the
// bound, the oldest of the group of addresses that holds the most is given
// up, never an identified one nor one of the other space.
void FaireDeLaPlace(uint8_t espace)
{
    const TDateTime maintenant = Maintenant();
    const GroupesSessions &groupes = Etat().NonIdentifiees[espace - 1];
    while (groupes.Nombre() >= SessionsNonIdentifieesParEspaceMax) {
        const auto it = Etat().Sessions.find(groupes.AAbandonner());
        // Never while Placer and Retirer keep them in step.
        if (it == Etat().Sessions.end())
            return;
        Terminer(it, maintenant);
    }
}

// The account of the session just identified holds no more than its bound:
// its oldest sessions are given up, as ended by their time.
void BornerCompte(const CleCompte &compte)
{
    const TDateTime maintenant = Maintenant();
    for (auto places = Etat().Comptes.find(compte);
         places != Etat().Comptes.end() && places->second.size() > SessionsParCompteMax;
         places = Etat().Comptes.find(compte)) {
        const auto it = Etat().Sessions.find(places->second.begin()->second);
        if (it == Etat().Sessions.end())
            places->second.erase(places->second.begin());
        else
            Terminer(it, maintenant);
    }
}

// ------------------------------------------------------------ failed logins

double DelaiEchecs(uint32_t echecs, uint32_t seuil)
{
    if (echecs < seuil)
        return 0;
    const double delai = DelaiEchecInitialSecondes * std::ldexp(1.0, static_cast<int>(std::min<uint32_t>(echecs - seuil, 30)));
    return std::min(delai, DelaiEchecMaxSecondes);
}

// The seconds a holder of failures must still wait before its next try.
double AttenteEchecs(CompteurEchecs &compteur, std::string_view cle, uint32_t seuil, TDateTime maintenant)
{
    if (cle.empty())
        return 0;
    const EchecsAdresse echecs = compteur.Lire(cle, maintenant);
    if (echecs.Nombre == 0)
        return 0;
    // Times are days in a double: a wait shorter than the clock's
    // millisecond is over.
    constexpr double MillisecondeEnSecondes = 0.001;
    const double reste = DelaiEchecs(echecs.Nombre, seuil) - (maintenant - echecs.Dernier) * SecondesParJour;
    return reste < MillisecondeEnSecondes ? 0 : reste;
}

uint32_t SeuilAdresse(std::string_view adresse)
{
    return AdresseEstPrivilegiee(adresse) ? EchecsAvantDelaiAdressePrivilegiee : EchecsAvantDelai;
}

// The network of an address of that many first bits ("198.51.100.0/24");
// empty for a text that is no address.
std::string ReseauAdresse(std::string_view adresse, int prefixeIpv4, int prefixeIpv6)
{
    constexpr int BitsParOctet = 8;
    const std::string texte(adresse);
    unsigned char octets[sizeof(in6_addr)] = {};
    int famille = AF_INET;
    size_t taille = sizeof(in_addr);
    int prefixe = prefixeIpv4;
    if (::inet_pton(AF_INET, texte.c_str(), octets) != 1) {
        in6_addr ipv6{};
        if (::inet_pton(AF_INET6, texte.c_str(), &ipv6) != 1)
            return std::string();
        if (IN6_IS_ADDR_V4MAPPED(&ipv6)) {
            std::memcpy(octets, &ipv6.s6_addr[12], sizeof(in_addr));
        } else {
            std::memcpy(octets, ipv6.s6_addr, sizeof ipv6.s6_addr);
            famille = AF_INET6;
            taille = sizeof(in6_addr);
            prefixe = prefixeIpv6;
        }
    }
    for (size_t i = 0; i < taille; ++i) {
        const int bits = std::clamp(prefixe - static_cast<int>(i) * BitsParOctet, 0, BitsParOctet);
        octets[i] &= static_cast<unsigned char>(0xFF00 >> bits);
    }
    char reseau[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(famille, octets, reseau, sizeof reseau);
    return std::string(reseau) + "/" + std::to_string(prefixe);
}

// An account as the known pairs name it: its space and its login in
// capitals (as logins are compared).
std::string CompteConnu(uint8_t espace, std::string_view login)
{
    return std::to_string(espace) + ":" + MajusculesLatin1(login);
}

void NoterCompteConnu(std::string_view adresse, uint8_t espace, std::string_view login)
{
    Etat().Connus.Noter(GroupeAdresses(adresse), CompteConnu(espace, login), Maintenant());
}

bool CompteConnuDe(std::string_view adresse, uint8_t espace, std::string_view login)
{
    return !login.empty() && Etat().Connus.Connu(GroupeAdresses(adresse), CompteConnu(espace, login), Maintenant());
}

// What a login try from the address may try now, and the seconds it is
// held back for (0 when every account is tried). An address is held back
// by its own failures (a privileged one from its own bound) and, unless
// privileged, by those of its networks; a held-back address still tries
// the accounts that logged in from it, until its failures on them reach
// its own bound in turn.
EssaiPermis EssaiDeConnexion(std::string_view adresse, double &attente)
{
    auto &e = Etat();
    const TDateTime maintenant = Maintenant();
    const std::string groupe = GroupeAdresses(adresse);
    const uint32_t seuil = SeuilAdresse(adresse);
    attente = AttenteEchecs(e.EchecsAdresses, groupe, seuil, maintenant);
    if (!AdresseEstPrivilegiee(adresse)) {
        attente = std::max(attente, AttenteEchecs(e.EchecsReseaux,
                                                  ReseauAdresse(adresse, PrefixeReseauIpv4, PrefixeReseauIpv6),
                                                  EchecsReseauAvantDelai, maintenant));
        attente = std::max(attente, AttenteEchecs(e.EchecsGrandsReseaux,
                                                  ReseauAdresse(adresse, PrefixeGrandReseauIpv4, PrefixeGrandReseauIpv6),
                                                  EchecsGrandReseauAvantDelai, maintenant));
    }
    if (attente <= 0)
        return EssaiPermis::Tout;
    const double attenteConnus = AttenteEchecs(e.EchecsRetenues, groupe, seuil, maintenant);
    if (attenteConnus <= 0)
        return EssaiPermis::ComptesConnus;
    attente = std::max(attente, attenteConnus);
    return EssaiPermis::Rien;
}

// A login refused without its password tried against every account: the
// session remembers until when, for the page that tells why.
void NoterRetenue(Session &session, double attente)
{
    session.RetenueJusqua = Maintenant() + std::max(attente, DelaiEchecInitialSecondes) / SecondesParJour;
}

// A failed try: counted for the session and, as it was tried, for the
// address and its networks, or only among the failures of a held-back
// address on its known accounts.
void NoterEchec(std::string_view adresse, Session &session, EssaiPermis essai)
{
    if (++session.Echecs >= EchecsParSession)
        session.S.CleConnexion.clear();
    auto &e = Etat();
    const TDateTime maintenant = Maintenant();
    const std::string groupe = GroupeAdresses(adresse);
    if (essai != EssaiPermis::Tout) {
        e.EchecsRetenues.Noter(groupe, maintenant);
        return;
    }
    e.EchecsAdresses.Noter(groupe, maintenant);
    if (AdresseEstPrivilegiee(adresse))
        return;
    const std::string reseau = ReseauAdresse(adresse, PrefixeReseauIpv4, PrefixeReseauIpv6);
    if (!reseau.empty()) {
        e.EchecsReseaux.Noter(reseau, maintenant);
        e.EchecsGrandsReseaux.Noter(ReseauAdresse(adresse, PrefixeGrandReseauIpv4, PrefixeGrandReseauIpv6),
                                    maintenant);
    }
}

// ------------------------------------------------------------ tickets

void PurgerJetons()
{
    const double duree = ParametresServeurHTTP().LireCardinal(ParametreDureeJeton) / SecondesParJour;
    const TDateTime maintenant = Maintenant();
    std::erase_if(Etat().Jetons, [&](const Jeton &j) { return maintenant - j.DateCreation > duree; });
}

std::string AjouterJeton(uint8_t espace, uint32_t utilisateur, uint32_t responsable)
{
    std::string cle;
    do
        cle = GenererCleSession();
    while (std::any_of(Etat().Jetons.begin(), Etat().Jetons.end(),
                       [&](const Jeton &j) { return TextesEgauxSansCasse(j.Cle, cle); }));
    Etat().Jetons.push_back({cle, espace, utilisateur, responsable, Maintenant()});
    return cle;
}

// The ticket of the space whose key text reads the answer back to the
// challenge; consumed. False when none does.
bool JetonQuiRepond(uint8_t espace, std::string_view reponse, const std::string &defi, Jeton &trouve)
{
    PurgerJetons();
    auto &jetons = Etat().Jetons;
    for (auto it = jetons.begin(); it != jetons.end(); ++it) {
        if (it->Espace != espace || !TextesEgauxTempsConstant(DechiffrerAvecIdentifiants(reponse, it->Cle, ""), defi))
            continue;
        trouve = *it;
        jetons.erase(it);
        return true;
    }
    return false;
}

// ------------------------------------------------------------ people

// A login answer tried with a login and a password, never empty ones.
bool Repond(std::string_view reponse, const std::string &defi, std::string_view login, std::string_view motDePasse)
{
    return !login.empty() && !motDePasse.empty() && !defi.empty() &&
           TextesEgauxTempsConstant(DechiffrerAvecIdentifiants(reponse, login, motDePasse), defi);
}

// Record 1 of the teachers is the placeholder teacher, and the rights take
// the numbers up to DernierUtilisateurProgramme for the program's own
// users: none of them is ever identified on the web.
bool ProfesseurIdentifiable(uint32_t professeur) { return professeur > DernierUtilisateurProgramme; }

// The identifier of the first pupil of the parents record that the choice
// accepts ("aucun élève", empty, or the pupil's display name); 0 for none.
uint32_t EleveChoisi(uint32_t responsable, std::string_view choix)
{
    TableEleve::GardePosition garde;
    uint32_t eleve = 0;
    ParcourirElevesDuResponsableNumero(responsable, [&] {
        if (!choix.empty() && choix != ChoixAucunEleve && choix != EleveNomPrenom())
            return false;
        eleve = TableEleve::Courant().Identifiant;
        return true;
    });
    return eleve;
}

void NoterPreuve(Session &s, uint32_t utilisateur, uint32_t responsable, std::string cle, bool parJeton)
{
    s.Prouvee = true;
    s.ProuveParJeton = parJeton;
    s.ProuveUtilisateur = utilisateur;
    s.ProuveResponsable = responsable;
    s.ProuveCle = std::move(cle);
}

// The entry tests of both identifications: the session of the space, or
// the result that refuses.
Session *SessionAIdentifier(uint32_t numero, std::string_view numeroPageChiffre, std::string_view cleChiffree,
                            bool connexion, uint8_t espace, uint8_t &resultat)
{
    resultat = IdentificationRefusee;
    if (numero == 0 || (connexion ? cleChiffree.empty() : numeroPageChiffre.empty()))
        return nullptr;
    bool expiree = false;
    Session *s = Trouver(numero, &expiree);
    if (s == nullptr) {
        resultat = expiree ? IdentificationRefusee : IdentificationSessionInvalide;
        return nullptr;
    }
    const bool etatAttendu = connexion ? s->S.Utilisateur == 0 && !s->S.CleConnexion.empty() : s->S.Utilisateur != 0;
    if (s->S.Espace != espace || !etatAttendu) {
        resultat = IdentificationSessionInvalide;
        return nullptr;
    }
    return s;
}

} // namespace

void InitialiserSessionsHttp()
{
    for (const auto &[numero, session] : Etat().Sessions)
        OublierPages(numero);
    Etat().Sessions.clear();
    Etat().FinsIdentifiees.clear();
    Etat().FinsNonIdentifiees.clear();
    Etat().Creees.clear();
    for (GroupesSessions &groupes : Etat().NonIdentifiees)
        groupes.Vider();
    Etat().Comptes.clear();
    Etat().Jetons.clear();
    Etat().EchecsAdresses.Vider();
    Etat().EchecsReseaux.Vider();
    Etat().EchecsGrandsReseaux.Vider();
    Etat().EchecsRetenues.Vider();
    Etat().Connus.Vider();
    Etat().Expirees.clear();
    Etat().OrdreExpirees.clear();
}

// ---------------------------------------------------------------- sessions

bool SessionNonIdentifieeRecente(std::string_view adresse, uint8_t espace)
{
    // Sessions not identified of an address and a space are made a second
    // apart at least: only the last one made can be that recent.
    if (!EspaceWebValide(espace))
        return false;
    const auto creees = Etat().Creees.find(adresse);
    if (creees == Etat().Creees.end())
        return false;
    const auto it = Etat().Sessions.find(creees->second[espace - 1]);
    if (it == Etat().Sessions.end())
        return false;
    const TypeEnregistrementSessionHttp &s = it->second.S;
    return s.Adresse == adresse && s.Espace == espace && s.Utilisateur == 0 &&
           Maintenant() - s.DebutSession < DelaiCreationSession;
}

bool CreerSession(const TConnexionHttp &client, uint8_t espace, uint32_t &numero, std::string &cleConnexion)
{
    if (!EspaceWebValide(espace) || SessionNonIdentifieeRecente(client.AdressePair, espace))
        return false;
    PurgerSessions();
    FaireDeLaPlace(espace);
    do
        numero = EntierAleatoire(NumeroSessionMax) + 1;
    while (Etat().Sessions.contains(numero));
    // Nothing a session of the same number showed before is this one's,
    // nor its end.
    OublierPages(numero);
    Etat().Expirees.erase(numero);
    cleConnexion = GenererCleSession();
    Session s;
    s.S.Espace = espace;
    s.S.NumeroSession = numero;
    s.S.CleConnexion = cleConnexion;
    s.S.Adresse = client.AdressePair;
    s.S.DebutSession = s.S.DerniereOperation = Maintenant();
    Session &cree = Etat().Sessions.emplace(numero, std::move(s)).first->second;
    Placer(numero, cree);
    auto creees = Etat().Creees.try_emplace(client.AdressePair).first;
    creees->second[espace - 1] = numero;
    return true;
}

bool VerifierSession(const TConnexionHttp &client, uint8_t espace, uint32_t numero)
{
    Session *s = Trouver(numero);
    if (s == nullptr || s->S.Espace != espace)
        return false;
    if (s->S.NombreVerifications < VerificationsApprentissage) {
        if (client.AdressePair != s->S.Adresse)
            s->S.AdresseChangee = 1;
        ++s->S.NombreVerifications;
        return true;
    }
    return s->S.AdresseChangee != 0 || client.AdressePair == s->S.Adresse;
}

bool SessionExpireeDuClient(std::string_view adresse, uint8_t espace, uint32_t numero)
{
    OublierExpirees(Maintenant());
    const auto it = Etat().Expirees.find(numero);
    return it != Etat().Expirees.end() && it->second.Espace == espace && it->second.Adresse == adresse;
}

bool SessionExpireeConnue(uint32_t numero)
{
    OublierExpirees(Maintenant());
    return Etat().Expirees.contains(numero);
}

bool SessionIdentifiee(const TConnexionHttp &client, uint8_t espace, uint32_t numero, std::string &cleSession,
                       uint32_t numeroResponsable, uint32_t utilisateur)
{
    cleSession.clear();
    Session *s = Trouver(numero);
    if (s == nullptr || s->S.Espace != espace || s->S.Utilisateur != 0 || !s->Prouvee || utilisateur == 0 ||
        s->ProuveUtilisateur != utilisateur || s->ProuveResponsable != numeroResponsable)
        return false;
    Retirer(numero, *s);
    cleSession = GenererCleSession();
    s->S.CleSession = cleSession;
    s->S.Utilisateur = utilisateur;
    s->IdentifiantUtilisateur = IdentifiantDeReference(LigneUtilisateurs(espace), utilisateur);
    s->S.NumeroResponsable = numeroResponsable;
    s->S.DebutSession = s->S.DerniereOperation = Maintenant();
    s->S.NumeroPage = EntierAleatoire(NumeroPageInitialMax) + 1;
    s->S.Adresse = client.AdressePair;
    s->S.AdresseChangee = 0;
    s->S.NombreVerifications = 1;
    s->S.CleConnexion.clear();
    s->CleIdentification = std::move(s->ProuveCle);
    s->ParJeton = s->ProuveParJeton;
    // The identified user's own password checks count from here.
    s->Echecs = 0;
    s->Prouvee = false;
    s->ProuveCle.clear();
    Placer(numero, *s);
    BornerCompte(CompteDe(*s));
    return true;
}

void DeconnecterSession(uint32_t numero)
{
    Session *s = Trouver(numero);
    if (s == nullptr)
        return;
    OublierPages(numero);
    Retirer(numero, *s);
    const TDateTime maintenant = Maintenant();
    s->S.Espace = SansEspaceWeb;
    s->S.Utilisateur = 0;
    s->IdentifiantUtilisateur = 0;
    s->S.NumeroResponsable = 0;
    s->S.NumeroPage = 0;
    s->S.DebutSession = JourDeDate(maintenant);
    s->S.DerniereOperation = maintenant;
    s->S.CleSession.clear();
    s->S.CleConnexion.clear();
    s->CleIdentification.clear();
    s->ParJeton = false;
    s->Prouvee = false;
    s->ProuveCle.clear();
    Placer(numero, *s);
}

void SupprimerSession(uint32_t numero, bool identifiee)
{
    auto it = Etat().Sessions.find(numero);
    if (it != Etat().Sessions.end() && (it->second.S.Utilisateur != 0) == identifiee)
        EffacerSession(it);
}

namespace {

enum class NumeroPageLu { Refuse, Courant, Precedent };

// The page number a continuation request carries: the current one, or
// (when admitted) the one before the last move, recently.
NumeroPageLu LireNumeroPage(const Session &s, uint32_t numero, std::string_view numeroPageChiffre, bool precedentAdmis)
{
    const uint32_t lu = NumeroPageDechiffre(numero, numeroPageChiffre);
    if (lu != 0 && lu == s.S.NumeroPage)
        return NumeroPageLu::Courant;
    if (precedentAdmis && lu != 0 && lu == s.NumeroPagePrecedent && Maintenant() - s.DeplacementPage <= DelaiClePrecedente)
        return NumeroPageLu::Precedent;
    return NumeroPageLu::Refuse;
}

} // namespace

uint32_t AvancerNumeroPage(uint32_t numero)
{
    Session *s = Trouver(numero);
    if (s == nullptr)
        return 0;
    const uint32_t pas = EntierAleatoire(PasNumeroPageMax) + 1;
    s->NumeroPagePrecedent = s->S.NumeroPage;
    s->DeplacementPage = Maintenant();
    // The number is read back as a signed 32-bit field: it starts again low
    // long before it could pass the limit.
    s->S.NumeroPage = s->S.NumeroPage > NumeroSessionMax - PasNumeroPageMax
                          ? EntierAleatoire(NumeroPageInitialMax) + 1
                          : s->S.NumeroPage + pas;
    s->S.DerniereOperation = Maintenant();
    return s->S.NumeroPage;
}

std::string ChercherCleSession(uint32_t numero)
{
    const Session *s = Trouver(numero);
    return s == nullptr ? std::string() : s->S.CleSession;
}

uint32_t NumeroPageSession(uint32_t numero)
{
    const Session *s = Trouver(numero);
    return s == nullptr ? 0 : s->S.NumeroPage;
}

std::string LoginUtilisateurSession(uint32_t numero)
{
    const Session *s = Trouver(numero);
    if (s == nullptr || s->S.Utilisateur == 0)
        return std::string();
    if (s->S.Espace == EspaceWebProfesseurs)
        return LoginProfesseurNumero(s->S.Utilisateur);
    if (s->S.Espace == EspaceWebParents)
        return ResponsableLogin(s->S.Utilisateur, s->S.NumeroResponsable);
    return std::string();
}

std::string ChiffrerIdentificationSession(uint32_t numero, std::string_view texte)
{
    const Session *s = Trouver(numero);
    if (s == nullptr || s->S.Utilisateur == 0)
        return std::string();
    return ChiffrerIdentification(texte, s->CleIdentification, "");
}

namespace {

// The secret of the account tokens, once read, made or drawn.
struct SecretJetonsComptes {
    std::array<unsigned char, LongueurSecretJetonsComptes> Octets{};
    bool Pret = false;
};

SecretJetonsComptes &SecretComptes()
{
    static SecretJetonsComptes secret;
    return secret;
}

void TirerSecretComptes()
{
    OctetsAleatoires(SecretComptes().Octets.data(), SecretComptes().Octets.size());
    SecretComptes().Pret = true;
}

constexpr mode_t DroitsSecretComptes = 0600;

// A key file readable by others than its owner is narrowed to its owner,
// and said as it turned out: empty when there was nothing to say.
std::string RestreindreSecretComptes(const std::string &chemin)
{
    const RestrictionDroits r = RestreindreAuProprietaire(chemin);
    if (r.Resultat == RestrictionDroits::Issue::Restreint)
        return "le fichier " + chemin + " \xE9tait lisible par d'autres que son propri\xE9taire (droits " +
               TexteDroits(r.Avant) + ") : droits ramen\xE9s \xE0 0600";
    if (r.Resultat == RestrictionDroits::Issue::NonRestreint)
        return TexteRestrictionRefusee("le fichier " + chemin, r);
    return std::string();
}

} // namespace

std::string ChargerSecretJetonsComptes(const std::string &chemin)
{
    SecretJetonsComptes &secret = SecretComptes();
    std::string octets;
    int erreur = 0;
    const bool lu = LireFichierPrive(chemin, octets, erreur);
    if (lu && octets.size() == secret.Octets.size()) {
        std::copy(octets.begin(), octets.end(), secret.Octets.begin());
        OPENSSL_cleanse(octets.data(), octets.size());
        secret.Pret = true;
        return RestreindreSecretComptes(chemin);
    }
    std::string avis;
    if (lu) {
        // Of another size: kept aside for the operator, never overwritten.
        const std::string copie = GarderCopieFichier(chemin, octets, erreur);
        OPENSSL_cleanse(octets.data(), octets.size());
        if (copie.empty()) {
            TirerSecretComptes();
            return "le fichier " + chemin + " n'a pas la taille d'une cl\xE9 et n'a pu \xEAtre mis \xE0 part (erreur " +
                   std::to_string(erreur) + ") : une cl\xE9 valable jusqu'\xE0 l'arr\xEAt du programme est prise";
        }
        avis = "le fichier " + chemin + " n'avait pas la taille d'une cl\xE9 : gard\xE9 sous " + copie +
               ", une cl\xE9 neuve est faite";
    } else if (erreur != ENOENT) {
        TirerSecretComptes();
        return "le fichier " + chemin + " ne se lit pas (erreur " + std::to_string(erreur) +
               ") : une cl\xE9 valable jusqu'\xE0 l'arr\xEAt du programme est prise";
    }
    TirerSecretComptes();
    const std::string_view cle(reinterpret_cast<const char *>(secret.Octets.data()), secret.Octets.size());
    if (!EcrireFichierSur(chemin, cle, DroitsSecretComptes))
        return (avis.empty() ? std::string() : avis + " ; ") + "le fichier " + chemin +
               " n'a pu \xEAtre \xE9" "crit : la cl\xE9 prise vaut jusqu'\xE0 l'arr\xEAt du programme";
    return avis;
}

std::string JetonCompteSession(uint32_t numero)
{
    const Session *s = Trouver(numero);
    if (s == nullptr || s->S.Utilisateur == 0)
        return std::string();
    if (!SecretComptes().Pret)
        TirerSecretComptes();
    const auto [espace, identifiant, utilisateur, responsable] = CompteDe(*s);
    const std::string identite = "compte\n" + std::to_string(espace) + "\n" + std::to_string(identifiant) + "\n" +
                                 std::to_string(utilisateur) + "\n" + std::to_string(responsable);
    std::array<unsigned char, EVP_MAX_MD_SIZE> code{};
    unsigned int taille = 0;
    if (HMAC(EVP_sha256(), SecretComptes().Octets.data(), static_cast<int>(SecretComptes().Octets.size()),
             reinterpret_cast<const unsigned char *>(identite.data()), identite.size(), code.data(), &taille) == nullptr)
        return std::string();
    constexpr char Chiffres[] = "0123456789ABCDEF";
    constexpr unsigned BitsChiffre = 4, MasqueChiffre = 0x0F;
    std::string jeton;
    for (unsigned int i = 0; i < taille && jeton.size() < LongueurJetonCompte; ++i) {
        jeton += Chiffres[code[i] >> BitsChiffre];
        jeton += Chiffres[code[i] & MasqueChiffre];
    }
    return jeton;
}

bool MotDePasseSessionCorrect(uint32_t numero, std::string_view motDePasse)
{
    const Session *s = Trouver(numero);
    if (s == nullptr || s->S.Utilisateur == 0 || motDePasse.empty())
        return false;
    std::string attendu;
    if (s->S.Espace == EspaceWebProfesseurs) {
        TableProfesseur::GardePosition garde;
        if (TableProfesseur::AllerA(s->S.Utilisateur))
            attendu = MotDePasseInfosProfesseur();
    } else if (s->S.Espace == EspaceWebParents) {
        attendu = ResponsableMotDePasse(s->S.Utilisateur, s->S.NumeroResponsable);
    }
    // The login answer is made with the password in capitals: so is this.
    return !attendu.empty() && TextesEgauxTempsConstant(MajusculesLatin1(attendu), MajusculesLatin1(motDePasse));
}

uint8_t VerifierMotDePasseCompte(std::string_view adresse, uint32_t numero, std::string_view motDePasse)
{
    Session *s = Trouver(numero);
    if (s == nullptr || s->S.Utilisateur == 0)
        return MotDePasseCompteIncorrect;
    // The user is logged in already: while his address is held back,
    // whoever it is for, his account page waits too (it locks no one out
    // of a login).
    double attente = 0;
    if (s->Echecs >= EchecsParSession || EssaiDeConnexion(adresse, attente) != EssaiPermis::Tout)
        return MotDePasseCompteRetarde;
    if (MotDePasseSessionCorrect(numero, motDePasse))
        return MotDePasseCompteCorrect;
    NoterEchec(adresse, *s, EssaiPermis::Tout);
    return MotDePasseCompteIncorrect;
}

uint32_t AttenteConnexionSession(uint32_t numero)
{
    const Session *s = Trouver(numero);
    if (s == nullptr || s->RetenueJusqua == 0)
        return 0;
    const double reste = std::ceil((s->RetenueJusqua - Maintenant()) * SecondesParJour - 1e-6);
    return static_cast<uint32_t>(std::clamp(reste, 1.0, DelaiEchecMaxSecondes));
}

std::string TexteAttenteConnexion(uint32_t secondes)
{
    constexpr uint32_t SecondesParMinute = 60;
    if (secondes < SecondesParMinute)
        return std::to_string(secondes) + (secondes > 1 ? " secondes" : " seconde");
    const uint32_t minutes = (secondes + SecondesParMinute - 1) / SecondesParMinute;
    return std::to_string(minutes) + (minutes > 1 ? " minutes" : " minute");
}

bool SessionParJeton(uint32_t numero)
{
    const Session *s = Trouver(numero);
    return s != nullptr && s->S.Utilisateur != 0 && s->ParJeton;
}

void ParcourirSessions(const std::function<bool(const TypeEnregistrementSessionHttp &)> &rappel)
{
    std::vector<uint32_t> numeros;
    numeros.reserve(Etat().Sessions.size());
    for (const auto &e : Etat().Sessions)
        numeros.push_back(e.first);
    for (uint32_t numero : numeros) {
        TypeEnregistrementSessionHttp copie;
        if (ChercherSession(numero, copie) && rappel(copie))
            return;
    }
}

void ParcourirSessionsIdentifiees(const std::function<bool(const TypeEnregistrementSessionHttp &)> &rappel)
{
    std::vector<uint32_t> numeros;
    numeros.reserve(Etat().FinsIdentifiees.size());
    for (const auto &[fin, numero] : Etat().FinsIdentifiees)
        numeros.push_back(numero);
    for (uint32_t numero : numeros) {
        TypeEnregistrementSessionHttp copie;
        if (ChercherSession(numero, copie) && copie.Utilisateur != 0 && rappel(copie))
            return;
    }
}

size_t NombreSessionsNonIdentifiees(uint8_t espace)
{
    return EspaceWebValide(espace) ? Etat().NonIdentifiees[espace - 1].Nombre() : 0;
}

std::string GroupeAdresses(std::string_view adresse)
{
    const std::string texte(adresse);
    in6_addr ipv6{};
    if (::inet_pton(AF_INET6, texte.c_str(), &ipv6) != 1)
        return texte;
    char groupe[INET6_ADDRSTRLEN] = {};
    if (IN6_IS_ADDR_V4MAPPED(&ipv6)) {
        in_addr ipv4{};
        std::memcpy(&ipv4, &ipv6.s6_addr[12], sizeof ipv4);
        ::inet_ntop(AF_INET, &ipv4, groupe, sizeof groupe);
        return groupe;
    }
    constexpr int BitsParOctet = 8;
    std::fill(std::begin(ipv6.s6_addr) + PrefixeGroupeIpv6 / BitsParOctet, std::end(ipv6.s6_addr), 0);
    ::inet_ntop(AF_INET6, &ipv6, groupe, sizeof groupe);
    return std::string(groupe) + "/" + std::to_string(PrefixeGroupeIpv6);
}

bool ChercherSession(uint32_t numero, TypeEnregistrementSessionHttp &session)
{
    const auto it = Etat().Sessions.find(numero);
    if (it == Etat().Sessions.end())
        return false;
    if (!SuivreUtilisateur(it->second)) {
        EffacerSession(it);
        return false;
    }
    session = it->second.S;
    return true;
}

size_t NombreSessions() { return Etat().Sessions.size(); }

bool IndexSessionsCoherents()
{
    const auto &e = Etat();
    if (e.FinsIdentifiees.size() + e.FinsNonIdentifiees.size() != e.Sessions.size())
        return false;
    size_t nonIdentifiees = 0, identifiees = 0;
    for (const auto &[numero, s] : e.Sessions) {
        const auto &fins = s.S.Utilisateur == 0 ? e.FinsNonIdentifiees : e.FinsIdentifiees;
        const auto place = fins.find(s.Fin);
        if (place == fins.end() || place->second != numero || s.Fin.first != s.S.DebutSession + DureeSession(s))
            return false;
        if (s.S.Utilisateur != 0) {
            const auto compte = e.Comptes.find(CompteDe(s));
            if (compte == e.Comptes.end() || !compte->second.contains({s.Fin, numero}))
                return false;
            ++identifiees;
        } else if (EspaceWebValide(s.S.Espace)) {
            if (!e.NonIdentifiees[s.S.Espace - 1].Tient(GroupeAdresses(s.S.Adresse), s.Fin, numero))
                return false;
            ++nonIdentifiees;
        }
    }
    size_t tenues = 0;
    for (const GroupesSessions &groupes : e.NonIdentifiees) {
        if (!groupes.Coherent())
            return false;
        tenues += groupes.Nombre();
    }
    size_t parCompte = 0;
    for (const auto &[compte, places] : e.Comptes) {
        if (places.empty())
            return false;
        parCompte += places.size();
    }
    if (tenues != nonIdentifiees || parCompte != identifiees)
        return false;
    for (const auto &[adresse, numeros] : e.Creees) {
        if (numeros == DernieresCreees{})
            return false;
        for (uint8_t espace : {EspaceWebProfesseurs, EspaceWebParents}) {
            const uint32_t numero = numeros[espace - 1];
            const auto it = e.Sessions.find(numero);
            if (numero != 0 && (it == e.Sessions.end() || it->second.S.Utilisateur != 0 ||
                                it->second.S.Espace != espace || it->second.S.Adresse != adresse))
                return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- identification

bool DecouperEnteteRequete(std::string_view texte, TypeEnteteRequete &entete)
{
    entete = TypeEnteteRequete();
    std::string t(texte.substr(0, texte.find('\0')));
    size_t separateurs = 0;
    for (size_t p = t.find(SeparateurListe); p != std::string::npos; p = t.find(SeparateurListe, p + 2))
        ++separateurs;
    if (separateurs < 3)
        return false;
    std::string numero;
    ExtraireChaine(t, SeparateurListe, numero);
    if (!numero.empty()) {
        int32_t valeur = 0;
        std::string champ = numero;
        if (!ExtraireEntierPositif(champ, SeparateurListe, valeur))
            return false;
        entete.NumeroSession = static_cast<uint32_t>(valeur);
    }
    ExtraireChaine(t, SeparateurListe, entete.NumeroPageChiffre);
    ExtraireChaine(t, SeparateurListe, entete.CleConnexionChiffree);
    ExtraireChaine(t, SeparateurListe, entete.ChoixEleve);
    return true;
}

bool LireEnteteRequete(const TConnexionHttp &client, TypeEnteteRequete &entete)
{
    return DecouperEnteteRequete(TServiceWeb::ValeurChampPoste(client, ChampEntete), entete);
}

uint8_t IdentifierProfesseur(const TConnexionHttp &client, uint32_t numero, std::string_view numeroPageChiffre,
                             std::string_view cleChiffree, bool connexion, std::string &login, uint32_t &professeur,
                             bool clePrecedenteAdmise)
{
    login.clear();
    professeur = 0;
    NumeroPageLu lu = NumeroPageLu::Refuse;
    uint8_t resultat = IdentificationRefusee;
    Session *s = SessionAIdentifier(numero, numeroPageChiffre, cleChiffree, connexion, EspaceWebProfesseurs, resultat);
    if (s == nullptr)
        return resultat;

    TableProfesseur::GardePosition gardeProfesseur;
    TableInfosProfesseur::GardePosition gardeInfos;
    uint32_t trouve = 0;
    std::string cleTexte;
    bool parJeton = false;
    double attente = 0;
    EssaiPermis essai = EssaiPermis::Tout;
    if (connexion) {
        // A ticket is never guessed: it is tried whatever the address.
        essai = EssaiDeConnexion(client.AdressePair, attente);
        s->RetenueJusqua = 0;
        const std::string defi = s->S.CleConnexion;
        Jeton jeton;
        if (JetonQuiRepond(EspaceWebProfesseurs, cleChiffree, defi, jeton)) {
            trouve = jeton.Utilisateur;
            login = cleTexte = jeton.Cle;
            parJeton = true;
        } else if (essai == EssaiPermis::Rien) {
            NoterRetenue(*s, attente);
            return IdentificationRefusee;
        } else {
            TableProfesseur::Parcourir([&] {
                if (!ProfesseurIdentifiable(TableProfesseur::Numero()))
                    return false;
                const std::string l = LoginInfosProfesseur(), m = MotDePasseInfosProfesseur();
                if (essai == EssaiPermis::ComptesConnus && !CompteConnuDe(client.AdressePair, EspaceWebProfesseurs, l))
                    return false;
                if (!Repond(cleChiffree, defi, l, m))
                    return false;
                trouve = TableProfesseur::Numero();
                login = l;
                cleTexte = l + m;
                return true;
            });
        }
        if (!ProfesseurIdentifiable(trouve) || !TableProfesseur::AllerA(trouve)) {
            login.clear();
            NoterEchec(client.AdressePair, *s, essai);
            if (essai != EssaiPermis::Tout)
                NoterRetenue(*s, attente);
            return IdentificationRefusee;
        }
    } else {
        lu = LireNumeroPage(*s, numero, numeroPageChiffre, clePrecedenteAdmise);
        if (lu == NumeroPageLu::Refuse)
            return IdentificationRefusee;
        trouve = s->S.Utilisateur;
        if (!ProfesseurIdentifiable(trouve) || !TableProfesseur::AllerA(trouve))
            return IdentificationSessionInvalide;
        login = LoginInfosProfesseur();
    }

    bool autorise = false;
    {
        GardeUtilisateurConnecte garde(trouve);
        autorise = AutorisationProfesseurEspaceWeb();
    }
    if (!autorise) {
        login.clear();
        return IdentificationNonAutorisee;
    }
    if (connexion) {
        if (!parJeton)
            NoterCompteConnu(client.AdressePair, EspaceWebProfesseurs, login);
        NoterPreuve(*s, trouve, 0, std::move(cleTexte), parJeton);
    } else if (lu == NumeroPageLu::Courant)
        AvancerNumeroPage(numero);
    professeur = trouve;
    return IdentificationAcceptee;
}

uint8_t IdentifierResponsable(const TConnexionHttp &client, uint32_t numero, std::string_view numeroPageChiffre,
                              std::string_view cleChiffree, bool connexion, std::string_view choixEleve,
                              uint32_t &responsable, uint32_t &parent, std::string &login, uint32_t &eleve,
                              bool clePrecedenteAdmise)
{
    responsable = parent = eleve = 0;
    login.clear();
    uint8_t resultat = IdentificationRefusee;
    Session *s = SessionAIdentifier(numero, numeroPageChiffre, cleChiffree, connexion, EspaceWebParents, resultat);
    if (s == nullptr)
        return resultat;

    TableResponsable::GardePosition gardeResponsable;
    if (!connexion) {
        const NumeroPageLu lu = LireNumeroPage(*s, numero, numeroPageChiffre, clePrecedenteAdmise);
        if (lu == NumeroPageLu::Refuse)
            return IdentificationRefusee;
        eleve = EleveChoisi(s->S.Utilisateur, choixEleve);
        if (eleve == 0)
            return IdentificationRefusee;
        responsable = s->S.Utilisateur;
        parent = s->S.NumeroResponsable;
        login = ResponsableLogin(responsable, parent);
        if (lu == NumeroPageLu::Courant)
            AvancerNumeroPage(numero);
        return IdentificationAcceptee;
    }

    double attente = 0;
    const EssaiPermis essai = EssaiDeConnexion(client.AdressePair, attente);
    s->RetenueJusqua = 0;
    const std::string defi = s->S.CleConnexion;
    std::string cleTexte;
    Jeton jeton;
    const bool parJeton = JetonQuiRepond(EspaceWebParents, cleChiffree, defi, jeton);
    if (!parJeton && essai == EssaiPermis::Rien) {
        NoterRetenue(*s, attente);
        return IdentificationRefusee;
    }
    if (parJeton) {
        responsable = jeton.Utilisateur;
        parent = jeton.NumeroResponsable;
        eleve = EleveChoisi(responsable, "");
        login = cleTexte = jeton.Cle;
    } else {
        // Before the parents' first connection date, a parent may also log
        // in with his name in place of his login.
        const TDateTime dateConnexion = ParametreSiteParentDate(ParametreDateConnexionParent);
        const bool parNom = dateConnexion > 0 && JourDeDate(Maintenant()) < dateConnexion;
        TableResponsable::Parcourir([&] {
            const uint32_t numeroResponsable = TableResponsable::Numero();
            for (int parLeNom = 0; parLeNom < (parNom ? 2 : 1); ++parLeNom) {
                for (uint32_t p = 1; p <= ParentsParResponsable; ++p) {
                    const std::string motDePasse = ResponsableMotDePasse(numeroResponsable, p);
                    const std::string identifiant = parLeNom == 0 ? ResponsableLogin(numeroResponsable, p)
                                                                  : ResponsableNom(numeroResponsable, p);
                    if (essai == EssaiPermis::ComptesConnus &&
                        !CompteConnuDe(client.AdressePair, EspaceWebParents, identifiant))
                        continue;
                    if (!Repond(cleChiffree, defi, identifiant, motDePasse))
                        continue;
                    const uint32_t choisi = EleveChoisi(numeroResponsable, choixEleve);
                    if (choisi == 0)
                        return false;
                    responsable = numeroResponsable;
                    parent = p;
                    eleve = choisi;
                    login = identifiant;
                    cleTexte = identifiant + motDePasse;
                    return true;
                }
            }
            return false;
        });
    }
    if (responsable == 0) {
        login.clear();
        NoterEchec(client.AdressePair, *s, essai);
        if (essai != EssaiPermis::Tout)
            NoterRetenue(*s, attente);
        return IdentificationRefusee;
    }
    if (!parJeton)
        NoterCompteConnu(client.AdressePair, EspaceWebParents, login);
    NoterPreuve(*s, responsable, parent, std::move(cleTexte), parJeton);
    return IdentificationAcceptee;
}

std::string TexteCompte(const TypeUtilisateurIdentifie &identifie)
{
    if (identifie.Utilisateur == 0)
        return std::string();
    return std::to_string(identifie.Utilisateur) + "/" + std::to_string(identifie.NumeroResponsable);
}

bool LireTexteCompte(std::string_view texte, uint32_t &utilisateur, uint32_t &numeroResponsable)
{
    utilisateur = numeroResponsable = 0;
    const size_t barre = texte.find('/');
    if (barre == std::string_view::npos)
        return false;
    auto lire = [](std::string_view chiffres, uint32_t &valeur) {
        const auto [fin, erreur] = std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), valeur);
        return !chiffres.empty() && erreur == std::errc() && fin == chiffres.data() + chiffres.size();
    };
    if (!lire(texte.substr(0, barre), utilisateur) || !lire(texte.substr(barre + 1), numeroResponsable) ||
        utilisateur == 0) {
        utilisateur = numeroResponsable = 0;
        return false;
    }
    return true;
}

uint8_t IdentifierUtilisateur(const TConnexionHttp &client, uint8_t espace, const TypeEnteteRequete &entete,
                              bool connexion, TypeUtilisateurIdentifie &identifie, bool clePrecedenteAdmise)
{
    identifie = TypeUtilisateurIdentifie();
    uint8_t resultat = IdentificationSessionInvalide;
    if (espace == EspaceWebProfesseurs) {
        resultat = IdentifierProfesseur(client, entete.NumeroSession, entete.NumeroPageChiffre,
                                        entete.CleConnexionChiffree, connexion, identifie.Login,
                                        identifie.Utilisateur, clePrecedenteAdmise);
        identifie.Personne = identifie.Utilisateur;
    } else if (espace == EspaceWebParents) {
        resultat = IdentifierResponsable(client, entete.NumeroSession, entete.NumeroPageChiffre,
                                         entete.CleConnexionChiffree, connexion, entete.ChoixEleve,
                                         identifie.Utilisateur, identifie.NumeroResponsable, identifie.Login,
                                         identifie.Personne, clePrecedenteAdmise);
    }
    return resultat;
}

std::string PageConnexionEnCours(uint8_t espace, const TGestionFichierjs &catalogue)
{
    const char *chemin = espace == EspaceWebProfesseurs ? "/professeur" : espace == EspaceWebParents ? "/parent" : "";
    std::string page = "<html><head>\r\n";
    page += catalogue.BaliseFeuilleDeStyle("DiversStyle_MessageAttente", true) + "\r\n";
    page += catalogue.BaliseScript("DiversScript_MessageAttente", true) + "\r\n";
    page += "</head>\r\n<body>\r\n<script>\r\n";
    page += std::string("creerfenetre(\"") + MessageAttente + "\",\"" + chemin + "\");\r\n";
    page += "</script>\r\n</body>\r\n</html>\r\n";
    return page;
}

// ---------------------------------------------------------------- tickets

std::string CreerJetonProfesseur(std::string_view numen)
{
    const uint32_t professeur = ProfesseurParNumen(numen);
    if (!ProfesseurIdentifiable(professeur))
        return ErreurJetonProfesseur;
    PurgerJetons();
    return AjouterJeton(EspaceWebProfesseurs, professeur, 0);
}

std::string CreerJetonResponsable(std::string_view identifiant)
{
    const size_t premier = identifiant.find(SeparateurJeton);
    const size_t second =
        premier == std::string_view::npos ? std::string_view::npos : identifiant.find(SeparateurJeton, premier + 1);
    if (second == std::string_view::npos)
        return ErreurJetonResponsable;
    const std::string nom(identifiant.substr(0, premier));
    const std::string prenoms(identifiant.substr(premier + 1, second - premier - 1));
    std::vector<std::string> codes;
    for (size_t debut = second + 1; debut < identifiant.size();) {
        size_t fin = identifiant.find(SeparateurJeton, debut);
        if (fin == std::string_view::npos)
            fin = identifiant.size();
        if (fin > debut)
            codes.emplace_back(identifiant.substr(debut, fin - debut));
        debut = fin + 1;
    }
    if (codes.empty())
        return ErreurJetonResponsable;
    EnsembleEntiers ensemble;
    InitialiserEnsemble(ensemble);
    ChercherResponsablesParNomEtEleves(ensemble, nom, prenoms, codes);
    if (ensemble.Nombre == 0)
        return ErreurJetonResponsable;
    uint32_t responsable = ensemble.Element(1);
    for (int32_t i = 2; i <= ensemble.Nombre; ++i)
        responsable = std::min(responsable, ensemble.Element(i));
    for (uint32_t parent = 1; parent <= ParentsParResponsable; ++parent) {
        if (MajusculesLatin1(ResponsableNom(responsable, parent)) == MajusculesLatin1(nom) &&
            MajusculesLatin1(ResponsablePrenom(responsable, parent)) == MajusculesLatin1(prenoms)) {
            PurgerJetons();
            return AjouterJeton(EspaceWebParents, responsable, parent);
        }
    }
    return ErreurJetonResponsable;
}

size_t NombreJetons() { return Etat().Jetons.size(); }
