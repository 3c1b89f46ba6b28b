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
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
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

namespace {

constexpr double SecondesParJour = 86400;
constexpr uint32_t NumeroSessionMax = 0x7FFFFFFF; // read back as a signed 32-bit field
constexpr size_t LongueurCodeCle = 8;
constexpr size_t AdressesSuiviesMax = 10000;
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
    std::map<std::string, EchecsAdresse, std::less<>> Echecs;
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

double DelaiEchecs(uint32_t echecs, bool privilegiee)
{
    const uint32_t seuil = privilegiee ? EchecsAvantDelaiAdressePrivilegiee : EchecsAvantDelai;
    if (echecs < seuil)
        return 0;
    const double delai = DelaiEchecInitialSecondes * std::ldexp(1.0, static_cast<int>(std::min<uint32_t>(echecs - seuil, 30)));
    return std::min(delai, DelaiEchecMaxSecondes);
}

// The address must wait before its next login try.
bool AdresseRetardee(std::string_view adresse)
{
    auto it = Etat().Echecs.find(adresse);
    if (it == Etat().Echecs.end())
        return false;
    const TDateTime maintenant = Maintenant();
    const double ecoule = (maintenant - it->second.Dernier) * SecondesParJour;
    if (ecoule > OubliEchecsSecondes) {
        Etat().Echecs.erase(it);
        return false;
    }
    return ecoule < DelaiEchecs(it->second.Nombre, AdresseEstPrivilegiee(adresse));
}

void NoterEchec(std::string_view adresse, Session &session)
{
    if (++session.Echecs >= EchecsParSession)
        session.S.CleConnexion.clear();
    auto &echecs = Etat().Echecs;
    const TDateTime maintenant = Maintenant();
    auto it = echecs.find(adresse);
    if (it == echecs.end()) {
        if (echecs.size() >= AdressesSuiviesMax) {
            auto ancien = std::min_element(echecs.begin(), echecs.end(), [](const auto &a, const auto &b) {
                return a.second.Dernier < b.second.Dernier;
            });
            echecs.erase(ancien);
        }
        it = echecs.emplace(std::string(adresse), EchecsAdresse{}).first;
    } else if ((maintenant - it->second.Dernier) * SecondesParJour > OubliEchecsSecondes) {
        it->second.Nombre = 0;
    }
    ++it->second.Nombre;
    it->second.Dernier = maintenant;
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
    Etat().Echecs.clear();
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
    if (s->Echecs >= EchecsParSession || AdresseRetardee(adresse))
        return MotDePasseCompteRetarde;
    if (MotDePasseSessionCorrect(numero, motDePasse))
        return MotDePasseCompteCorrect;
    NoterEchec(adresse, *s);
    return MotDePasseCompteIncorrect;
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
    if (connexion) {
        if (AdresseRetardee(client.AdressePair))
            return IdentificationRefusee;
        const std::string defi = s->S.CleConnexion;
        Jeton jeton;
        if (JetonQuiRepond(EspaceWebProfesseurs, cleChiffree, defi, jeton)) {
            trouve = jeton.Utilisateur;
            login = cleTexte = jeton.Cle;
            parJeton = true;
        } else {
            TableProfesseur::Parcourir([&] {
                if (!ProfesseurIdentifiable(TableProfesseur::Numero()))
                    return false;
                const std::string l = LoginInfosProfesseur(), m = MotDePasseInfosProfesseur();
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
            NoterEchec(client.AdressePair, *s);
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
    if (connexion)
        NoterPreuve(*s, trouve, 0, std::move(cleTexte), parJeton);
    else if (lu == NumeroPageLu::Courant)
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

    if (AdresseRetardee(client.AdressePair))
        return IdentificationRefusee;
    const std::string defi = s->S.CleConnexion;
    std::string cleTexte;
    Jeton jeton;
    const bool parJeton = JetonQuiRepond(EspaceWebParents, cleChiffree, defi, jeton);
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
            for (int essai = 0; essai < (parNom ? 2 : 1); ++essai) {
                for (uint32_t p = 1; p <= ParentsParResponsable; ++p) {
                    const std::string motDePasse = ResponsableMotDePasse(numeroResponsable, p);
                    const std::string identifiant = essai == 0 ? ResponsableLogin(numeroResponsable, p)
                                                               : ResponsableNom(numeroResponsable, p);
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
        NoterEchec(client.AdressePair, *s);
        return IdentificationRefusee;
    }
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
