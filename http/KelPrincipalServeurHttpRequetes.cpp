#include "http/KelPrincipalServeurHttpRequetes.h"

#include "foundation/Horloge.h"
#include "foundation/Traduc.h"
#include "http/entries/AccusesAvis.h"
#include "http/kit/EncodeursPage.h"
#include "http/sessions/KelHttpAdressesSuspectes.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/sessions/KelHttpNavigateur.h"
#include "http/settings/KelHttpProxy.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/entries/RefusSaisies.h"

#include <algorithm>

const char ChampPage[] = "page";
const char ChampEntete[] = "entete";
const char ChampDonnees[] = "donnees";
const char ChampSeConnecter[] = "seconnecter";
const char ChampCompatibilite[] = "compatibilite";
const char TexteErreurRequete[] = "Erreur sur la requ\xEAte";

namespace {

constexpr char FinLigne[] = "\r\n";
constexpr char Puce[] = "<LI>";
constexpr char PageBlanche[] = " ";
constexpr char CompatibiliteAcceptee[] = "1";
// "seconnecter": what a header request asks.
constexpr char SeDeconnecter[] = "0";
constexpr char SeConnecter[] = "1";
constexpr char FermerSessionNonIdentifiee[] = "2";
constexpr char FermerSessionIdentifiee[] = "3";
constexpr char EntetePageParent[] = "<LI>Compose onglets parent";
constexpr char EntetePageProfesseur[] = "<LI>Compose onglets professeur";

void Journal(TConnexionHttp &client, uint32_t numero, std::string_view texte)
{
    DefinirLigneJournalConnexion(client, numero, texte);
}

uint8_t PageAccueil(uint8_t espace)
{
    return espace == EspaceWebProfesseurs ? PageAccueilProfesseur : PageAccueilParent;
}

// An entry posted (a detail request with an action) that the site refuses
// before reading it.
struct SaisieNonLue {
    uint8_t Espace = 0;
    uint8_t Genre = PageInconnue;
    uint32_t Action = 0;
};

// What a refused entry's page says when its space is not published.
constexpr char TexteEspaceIndisponible[] = "Cet espace est actuellement indisponible.";

// The refusal page of an entry the site refused before reading it: the
// refusal's message as an alert, and what the page posted kept by its
// window, given back when that page is shown again (a teachers' page has
// the button that shows it again). The server read nothing of it.
std::string PageSaisieNonLue(const SaisieNonLue &saisie, VueHtml message)
{
    Script relance;
    const RelanceSaisieProfesseur &relancer = ComposeursPages().RelanceRefusProfesseur;
    if (saisie.Espace == EspaceWebProfesseurs && relancer) {
        TContextePage contexte;
        contexte.Espace = saisie.Espace;
        contexte.Genre = saisie.Genre;
        contexte.Action = saisie.Action;
        relance = relancer(contexte);
    }
    return ComposerPageSaisieRefusee(0, CouleurFondPage(saisie.Genre), message, relance).Texte();
}

// A refused address: the page and the journal text of a proxy or of a
// blacklisted address; an entry posted gets its refusal page.
bool RefuserAdresse(TConnexionHttp &client, bool avecPuce, std::string &page, const SaisieNonLue *saisie = nullptr)
{
    if (!AdresseRefusee(client))
        return false;
    const bool proxy = TableProxy().Contient(client.AdressePair);
    const std::string texte = Traduire(proxy ? "EcnPrincipalServeurHttpEstUnProxy" : "EcnPrincipalServeurHttpEnBlackList");
    page = saisie != nullptr ? PageSaisieNonLue(*saisie, TexteHtml(texte)) : (avecPuce ? Puce : "") + texte;
    Journal(client, 0, Traduire(proxy ? "EcnPrincipalServeurHttpEstUnProxyLog" : "EcnPrincipalServeurHttpEnBlackListLog"));
    return true;
}

// The main server in exclusive mode, or the site blocked or without a base:
// the message page in the colour of the kind; an entry posted gets its
// refusal page.
bool RefuserSiteIndisponible(TConnexionHttp &client, uint8_t espace, uint8_t genre, std::string &page,
                             const SaisieNonLue *saisie = nullptr)
{
    auto repondre = [&](VueHtml message) {
        page = saisie != nullptr ? PageSaisieNonLue(*saisie, message)
                                 : ComposerPageMessage(0, message, CouleurFondPage(genre), "", "").Texte();
    };
    if (SiteDisponible == 0) {
        const char *cle1 = espace == EspaceWebProfesseurs ? "EcnPrincipalServeurHttpSiteMaintenance1Professeur"
                                                          : "EcnPrincipalServeurHttpSiteMaintenance1Parent";
        const char *cle2 = espace == EspaceWebProfesseurs ? "EcnPrincipalServeurHttpSiteMaintenance2Professeur"
                                                          : "EcnPrincipalServeurHttpSiteMaintenance2Parent";
        repondre(HtmlTraduit(Traduire(cle1)) + "<BR>" + HtmlTraduit(Traduire(cle2)));
        Journal(client, 0, Traduire("EcnPrincipalServeurHttpModeExclusifLog"));
        return true;
    }
    std::string texte, cause;
    if (SiteBloque(texte, cause)) {
        repondre(TexteHtml(texte));
        Journal(client, 0, cause);
        return true;
    }
    return false;
}

bool RefuserNonPublie(TPrincipalServeurHttp &site, TConnexionHttp &client, uint8_t espace, std::string &page,
                      const SaisieNonLue *saisie = nullptr)
{
    const bool publie = ServicePublie != 0 &&
                        (espace != EspaceWebProfesseurs || site.Parametres().LireBooleen("PublierProfesseur")) &&
                        (espace != EspaceWebParents || site.Parametres().LireBooleen("PublierParent"));
    if (publie)
        return false;
    page = saisie != nullptr ? PageSaisieNonLue(*saisie, TexteHtml(TexteEspaceIndisponible))
                             : ComposerPageIndisponible().Texte();
    Journal(client, 0, Traduire("EcnPrincipalServeurHttpPageNonPublieeLog"));
    return true;
}

bool LireEntete(TConnexionHttp &client, TypeEnteteRequete &entete, std::string &page)
{
    if (LireEnteteRequete(client, entete))
        return true;
    page = Traduire("EcnPrincipalServeurHttpErreurEntete");
    Journal(client, 0, Traduire("EcnPrincipalServeurHttpErreurEnteteLog"));
    return false;
}

// Whether a session of that number exists, or ended by its time and is
// still remembered, whoever's it is.
bool SessionConnue(uint32_t numero)
{
    TypeEnregistrementSessionHttp s;
    return ChercherSession(numero, s) || SessionExpireeConnue(numero);
}

// The session is of the space and was opened (or identified) from the
// requesting address: it exists, expired or not, or it ended by its time
// (deleted since, at its first use after its end or by a purge).
bool SessionDuClient(const TConnexionHttp &client, uint8_t espace, uint32_t numero)
{
    TypeEnregistrementSessionHttp s;
    return (ChercherSession(numero, s) && s.Espace == espace && s.Adresse == client.AdressePair) ||
           SessionExpireeDuClient(client.AdressePair, espace, numero);
}

// The script that hands the next page key to the connection frame.
std::string ScriptCleSuivante(uint32_t session)
{
    return "  " +
           ElementScript(Script("if (top.enteteconnexion != null) top.enteteconnexion.ChangerNumeroAcces (") +
                         ChaineScript(CleSessionPourPage(session)) + ");")
               .Texte() +
           FinLigne + " ";
}

// The page given before "</body>" gets the key script.
void InsererCleSuivante(std::string &page, uint32_t session)
{
    const size_t fin = page.rfind("</body>");
    if (fin != std::string::npos)
        page.insert(fin, ScriptCleSuivante(session));
}

// The script after the notice of refused entries: as its texts come on
// screen (or the notice is closed), the connection frame posts back the
// acknowledgement's text of those shown (DiversScript_Connexion.js,
// AccuserAffichage); outside the frameset it does nothing.
std::string ScriptAccuse(std::string_view texte)
{
    return ElementScript(Script("try { if (top.enteteconnexion != null && typeof top.enteteconnexion.AccuserAffichage "
                                "== \"function\") top.enteteconnexion.AccuserAffichage (window, "
                                "document.currentScript.previousElementSibling, ") +
                         ChaineScript(texte) + "); } catch (e) {}")
        .Texte();
}

// The entries of the page's user refused when they were applied, told on
// the first page of his that can show them, and forgotten once that page
// says it was displayed (AccusesAvis.h): a page lost on the way (the client
// gone or reading nothing, a stop), or never displayed, leaves them to tell
// on his next page.
void InsererRefusAuteur(std::string &page, TContextePage &contexte)
{
    if (page.rfind("</body>") == std::string::npos)
        return;
    RefusMontres montres;
    const std::vector<std::string> textes =
        contexte.Parents() ? RefusSaisies().MontrerParent(LoginUtilisateurSession(contexte.Session), contexte.Texte2,
                                                          contexte.Eleve(), montres)
                           : RefusSaisies().MontrerProfesseur(contexte.Professeur(), montres);
    const size_t apres = InsererAvisRefusSaisies(page, textes);
    if (apres == std::string::npos)
        return;
    const std::string marque = AccusesAvis().Attendre(contexte.Session, montres);
    // Right after the notice, which the script names as its element.
    page.insert(apres, ScriptAccuse(TexteAccuse(marque, montres)));
}

// The journal's words for an entry the ring refused, before its answer.
constexpr char MotifSaisieNonMiseEnFile[] = "Saisie non mise en file : ";

// The journal's words for a refusal.
std::string TexteMotif(IssuePage issue, const std::string &motif)
{
    const char *texte = "";
    switch (issue) {
    case IssuePage::ErreurDonnees:
        texte = "Donn\xE9" "es incorrectes";
        break;
    case IssuePage::NonAutorise:
        texte = "Non autoris\xE9";
        break;
    case IssuePage::Indisponible:
        texte = "Indisponible";
        break;
    case IssuePage::Page:
    case IssuePage::EnFile:
        return std::string();
    }
    return motif.empty() ? std::string(texte) : texte + (" : " + motif);
}

// Whether "donnees" of a detail page is ciphered and interleaved (the
// account pages' entries) or signed.
bool DonneesChiffrees(uint8_t genre, uint32_t action)
{
    return (genre == PageCompte && (action == 1 || action == 3)) || (genre == PageVarlixCompte && action > 0);
}

std::string UserAgentPourJournal(std::string_view agent)
{
    std::string texte;
    for (char c : agent.substr(0, LongueurMaxUserAgentJournal))
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            texte += c;
    return texte;
}

// The context of a request of the space, before its session is known.
TContextePage ContexteRequete(TPrincipalServeurHttp &site, const TConnexionHttp &client, uint8_t espace, uint8_t genre)
{
    TContextePage contexte;
    contexte.Espace = espace;
    contexte.Genre = genre;
    contexte.Adresse = client.AdressePair;
    contexte.File = &site.FileRequetes;
    contexte.Parametres = &site.Parametres();
    contexte.Catalogue = &site.Catalogue;
    return contexte;
}

TContextePage ContexteAiguillage(TPrincipalServeurHttp &site, const TConnexionHttp &client, uint8_t espace,
                                 const TypeRequeteAiguillage &r)
{
    TContextePage contexte = ContexteRequete(site, client, espace, r.Genre);
    contexte.Contexte = r.Contexte;
    contexte.Session = r.Session;
    contexte.Action = r.Action;
    contexte.Texte1 = r.Texte1;
    contexte.Texte2 = r.Texte2;
    return contexte;
}

} // namespace

TComposeursPages &ComposeursPages()
{
    static TComposeursPages composeurs;
    return composeurs;
}

void DefinirLigneJournalConnexion(TConnexionHttp &client, uint32_t numero, std::string_view texte)
{
    const std::string agent = client.Entete("User-Agent");
    const TypeInfoNavigateur info = AnalyserNavigateur(agent);
    std::string partie(texte);
    if (info.Navigateur == NavigateurAucun || info.Systeme == SystemeInconnu)
        partie += Puce + UserAgentPourJournal(agent);
    if (partie.size() > LongueurMaxLigneJournalConnexion)
        partie.resize(LongueurMaxLigneJournalConnexion);
    client.SuiviConnexion = TexteSuiviConnexion(std::to_string(numero), TexteSysteme(info), TexteNavigateur(info), partie);
}

std::string ComposerPageInformationsConnexion()
{
    return (OuverturePageHtml +
            ComposerEnteteHtml(true, TitrePageInformationsConnexion,
                               BaliseFichierPage(CatalogueFichiersWeb(), "DiversScript_Connexion"), RobotsNonIndexe,
                               false) +
            " <body class=\"Body\">\r\n </body>\r\n</html>\r\n")
        .Texte();
}

// ---------------------------------------------------------------- validations

bool LaRequetePageEstValide(TPrincipalServeurHttp &site, TConnexionHttp &client, uint8_t espace, std::string &page)
{
    page.clear();
    if (RefuserAdresse(client, true, page))
        return false;
    EnregistrerEvenementAdresse(client, EvenementPagePublique);
    if (espace != EspacePageCommune && RefuserSiteIndisponible(client, espace, PageAccueil(espace), page))
        return false;
    return !RefuserNonPublie(site, client, espace, page);
}

bool LeNavigateurEstCompatible(TConnexionHttp &client, uint8_t famille, std::string &page)
{
    page.clear();
    const std::string compatibilite = TServiceWeb::ValeurChampPoste(client, ChampCompatibilite);
    const TypeInfoNavigateur info = AnalyserNavigateur(client.Entete("User-Agent"));
    const uint8_t classe = ComparerVersionNavigateur(info, famille);
    if (compatibilite == CompatibiliteAcceptee)
        return true;
    if (classe == NavigateurIncompatible || (classe == NavigateurCompatiblePartiellement && famille != FamilleCommune)) {
        page = ComposerPageNavigateurIncompatible(info, famille);
        Journal(client, 0,
                classe == NavigateurIncompatible ? "<LI>Navigateur incompatible" : "<LI>Navigateur compatible partiellement");
        return false;
    }
    return true;
}

bool LaRequeteAiguillageEstValide(TPrincipalServeurHttp &site, TConnexionHttp &client, uint8_t espace, bool detail,
                                  std::string &page, TypeRequeteAiguillage &requete)
{
    page.clear();
    requete = TypeRequeteAiguillage{};
    if (!EspaceWebValide(espace))
        return false;

    std::string champ = TServiceWeb::ValeurChampPoste(client, ChampPage);
    std::string nom;
    int32_t action = 0;
    const bool lu = !champ.empty() && ExtraireChaine(champ, SeparateurListe, nom) &&
                    ExtraireEntierOuDefaut(champ, SeparateurListe, action, "", 0);
    requete.Genre = espace == EspaceWebProfesseurs ? PageProfesseurDepuisNom(nom) : PageParentDepuisNom(nom);
    requete.Action = static_cast<uint32_t>(action);
    // An entry posted that the site refuses before reading it is kept by
    // its window (its refusal page), whatever refuses it.
    const SaisieNonLue saisie{espace, requete.Genre, requete.Action};
    const SaisieNonLue *postee = detail && lu && action > 0 && requete.Genre != PageInconnue ? &saisie : nullptr;
    if (RefuserAdresse(client, false, page, postee))
        return false;
    if (!lu || requete.Genre == PageInconnue) {
        page = TexteErreurRequete;
        return false;
    }
    const bool accueil = requete.Genre == PageAccueil(espace);

    if (RefuserSiteIndisponible(client, espace, requete.Genre, page, postee) ||
        RefuserNonPublie(site, client, espace, page, postee))
        return false;
    TypeEnteteRequete entete;
    if (!LireEntete(client, entete, page))
        return false;
    requete.Session = entete.NumeroSession;
    // Every page but the home page comes from the session's own address
    // and space, detail pages included.
    const bool duClient = SessionDuClient(client, espace, requete.Session);
    const bool verifiee = VerifierSession(client, espace, requete.Session);
    // The home page that follows a login on a session gone (its own, ended
    // by its time or given up for newer ones, or one the server no longer
    // knows): the login could not be tried, and the session's challenge
    // can no longer be answered. The expired page says so; its button "Se
    // reconnecter" opens a new session in the same window, which keeps what
    // it holds.
    if (accueil && !verifiee && !entete.CleConnexionChiffree.empty() &&
        (duClient || !SessionConnue(requete.Session))) {
        page = ComposerPageExpiree(espace == EspaceWebParents, requete.Genre).Texte();
        EnregistrerEvenementAdresse(client, EvenementPagePublique);
        Journal(client, requete.Session, "");
        return false;
    }
    if (!accueil && !verifiee) {
        // Its own session, expired (or ended by its time); or one the
        // server no longer knows at all (forgotten since its end, or held
        // by the program before a restart): over for its user all the
        // same, whose window may keep an entry for his next login. A
        // session of no one is no attempt on another's: journalled as what
        // it is, not counted against the address.
        if (duClient || !SessionConnue(requete.Session)) {
            page = ComposerPageExpiree(espace == EspaceWebParents, requete.Genre).Texte();
            Journal(client, requete.Session, duClient ? "" : Traduire("EcnPrincipalServeurHttpSessionInconnueLog"));
            return false;
        }
        // Another's session, live or remembered, is refused as such: a
        // session stays bound to its address and space. The refusal may
        // be its own window's, seen from another address (a phone gone
        // from Wi-Fi to mobile data, a proxy with several outgoing
        // addresses): the window keeps the entry it posted for its
        // author's next login, as on the expired page.
        page = ComposerPageSessionRefusee(espace == EspaceWebParents, requete.Genre,
                                          Traduire("EcnPrincipalServeurHttpErreurClient"))
                   .Texte();
        EnregistrerEvenementAdresse(client, EvenementPagePriveeRefusee);
        Journal(client, requete.Session, Traduire("EcnPrincipalServeurHttpErreurClientLog"));
        return false;
    }
    if (detail)
        EnregistrerEvenementAdresse(client, EvenementPagePrivee);

    // A home request is answered whatever session it names, but only one
    // that passes the session check moves the session on (and gets its
    // next page key).
    TypeUtilisateurIdentifie identifie;
    const uint8_t statut = accueil && !verifiee ? static_cast<uint8_t>(IdentificationRefusee)
                                                : IdentifierUtilisateur(client, espace, entete, false, identifie,
                                                                        requete.Action == 0);
    if (statut == IdentificationAcceptee) {
        requete.Contexte = identifie.Personne;
        requete.Texte1 = identifie.Login;
        requete.Texte2 = TexteCompte(identifie);
    }
    if (accueil) {
        // The home page is answered whatever the session; the message tells
        // why an identification failed.
        if (statut == IdentificationSessionInvalide)
            page = Traduire("EcnPrincipalServeurHttpErreurConnexion");
        else if (statut == IdentificationNonAutorisee && espace == EspaceWebProfesseurs)
            page = Traduire("EcnPrincipalServeurHttpErreurAutorisations");
        else if (statut != IdentificationAcceptee && !entete.CleConnexionChiffree.empty() &&
                 AttenteConnexionSession(requete.Session) > 0)
            // Refused without the password tried: it says so, and how long
            // to wait; a right password is never told wrong.
            page = FormaterTexte(Traduire("EcnPrincipalServeurHttpConnexionRetenue_S"),
                                 {TexteAttenteConnexion(AttenteConnexionSession(requete.Session))});
        else if (statut != IdentificationAcceptee && !entete.CleConnexionChiffree.empty())
            page = Traduire(espace == EspaceWebProfesseurs ? "EcnPrincipalServeurHttpErreurIdentificationProfesseur"
                                                           : "EcnPrincipalServeurHttpErreurIdentificationParent");
        EnregistrerEvenementAdresse(client, EvenementPagePublique);
    } else if (statut != IdentificationAcceptee) {
        if (statut == IdentificationRefusee)
            page = ComposerPageExpiree(espace == EspaceWebParents, requete.Genre).Texte();
        else if (statut == IdentificationNonAutorisee && espace == EspaceWebProfesseurs)
            page = Traduire("EcnPrincipalServeurHttpErreurAutorisations");
        else
            page.clear();
        return false;
    }
    Journal(client, requete.Session, "");
    return true;
}

bool LaRequeteOngletsEstValide(TPrincipalServeurHttp &site, TConnexionHttp &client, uint8_t espace,
                               std::string &page, TypeRequeteOnglets &requete)
{
    page.clear();
    requete = TypeRequeteOnglets{};
    if (!EspaceWebValide(espace) || RefuserAdresse(client, false, page))
        return false;
    // The header and the login are refused as the pages are while the site
    // is not available or not published.
    if (RefuserSiteIndisponible(client, espace, PageAccueil(espace), page) || RefuserNonPublie(site, client, espace, page))
        return false;
    TypeEnteteRequete entete;
    if (!LireEntete(client, entete, page))
        return false;
    requete.Session = entete.NumeroSession;
    // A session is only ever changed by a request that may use it, and only
    // ended by one from its own address and space.
    const bool sessionUtilisable = VerifierSession(client, espace, requete.Session);
    const bool sessionDuClient = SessionDuClient(client, espace, requete.Session);

    const std::string seConnecter = TServiceWeb::ValeurChampPoste(client, ChampSeConnecter);
    if (seConnecter == SeDeconnecter || seConnecter == SeConnecter || seConnecter == FermerSessionIdentifiee) {
        TypeUtilisateurIdentifie identifie;
        const uint8_t statut = sessionUtilisable
                                   ? IdentifierUtilisateur(client, espace, entete, seConnecter == SeConnecter, identifie,
                                                           true)
                                   : uint8_t{IdentificationSessionInvalide};
        if (statut != IdentificationAcceptee) {
            // A request on its own session gone (ended by its time, given
            // up for newer ones) is no failed identification, nor one that
            // names a session the server does not know, or no longer knows
            // (an old window after a restart, a login page given up long
            // ago): it tries no one's, and no password can be guessed on a
            // challenge the server no longer holds.
            if (sessionUtilisable || (!sessionDuClient && SessionConnue(requete.Session)))
                EnregistrerEvenementAdresse(client, EvenementIdentificationRefusee);
        } else if (seConnecter == SeDeconnecter) {
            DeconnecterSession(requete.Session);
            EnregistrerEvenementAdresse(client, EvenementDeconnexion);
        } else if (seConnecter == SeConnecter) {
            std::string cleSession;
            if (SessionIdentifiee(client, espace, requete.Session, cleSession, identifie.NumeroResponsable,
                                  identifie.Utilisateur)) {
                requete.Contexte = identifie.Personne;
                requete.Texte1 = identifie.Login;
                requete.Texte2 = TexteCompte(identifie);
                if (espace == EspaceWebProfesseurs) {
                    GardeComposition composition(site.Ecriture);
                    site.FileRequetes.AjouterConnexionProfesseur(GenreRequeteProfesseur, requete.Contexte,
                                                                 requete.Session, HorlogeCourante().Maintenant());
                }
            }
            std::fill(cleSession.begin(), cleSession.end(), '\0');
            EnregistrerEvenementAdresse(client, EvenementIdentification);
        } else {
            if (sessionDuClient)
                SupprimerSession(requete.Session, true);
            page = PageBlanche;
            return false;
        }
    } else if (seConnecter == FermerSessionNonIdentifiee) {
        if (sessionDuClient)
            SupprimerSession(requete.Session, false);
        page = PageBlanche;
        return false;
    }
    if (seConnecter.empty() || seConnecter == SeDeconnecter) {
        // A login page anyone may ask again and again: a flood of them is
        // counted in the event journal rather than written line by line.
        client.PageDeConnexion = seConnecter.empty();
        if (!CreerSession(client, espace, requete.Session, requete.Cle)) {
            page = PageConnexionEnCours(espace, CatalogueFichiersWeb());
            return false;
        }
    }
    Journal(client, requete.Session, "");
    return true;
}

// ---------------------------------------------------------------- dispatch

std::string RepondrePage(const TPageEnregistree &enregistree, TContextePage &contexte, bool cleSuivante,
                         std::string &motif)
{
    motif.clear();
    contexte.Fichiers = enregistree.Fichiers;
    TResultatPage resultat;
    if (!enregistree)
        resultat = TResultatPage::Indisponible("page non construite");
    else
        try {
            resultat = enregistree.Composeur(contexte);
        } catch (const std::exception &e) {
            resultat = TResultatPage::Indisponible(e.what());
        }
    // Only an identified session's answer carries its next page key.
    const bool identifie = cleSuivante && contexte.Identifie();
    const uint32_t session = identifie ? contexte.Session : 0;
    const std::string couleur = CouleurFondPage(contexte.Genre);
    motif = TexteMotif(resultat.Issue, resultat.Motif);
    std::string page;
    if (resultat.RefusSaisie()) {
        // An entry refused when posted: its refusal page, which keeps what
        // was typed and shows its page again on request.
        const bool file = resultat.Issue == IssuePage::EnFile;
        if (file)
            motif = MotifSaisieNonMiseEnFile + TexteEtatFileRequetes(resultat.EtatFile);
        const Html message = file ? TexteHtml(TexteEtatFileRequetes(resultat.EtatFile))
                             : resultat.Texte.empty() ? HtmlTraduit(Traduire("EcnPrincipalServeurHttpErreurDonnees"))
                                                      : resultat.Texte;
        return ComposerPageSaisieRefusee(session, couleur, message, resultat.Relance).Texte();
    }
    switch (resultat.Issue) {
    case IssuePage::Page:
        page = std::move(resultat.Texte).Texte();
        if (identifie) {
            InsererCleSuivante(page, session);
            InsererRefusAuteur(page, contexte);
        }
        break;
    case IssuePage::Indisponible:
        page = ComposerPageIndisponible().Texte();
        if (identifie)
            InsererCleSuivante(page, session);
        break;
    case IssuePage::ErreurDonnees:
        page = ComposerPageMessage(session,
                                   resultat.Texte.empty() ? HtmlTraduit(Traduire("EcnPrincipalServeurHttpErreurDonnees"))
                                                          : resultat.Texte,
                                   couleur, "", "")
                   .Texte();
        break;
    case IssuePage::NonAutorise:
        page = ComposerPageMessage(session, HtmlTraduit(Traduire("EcnPrincipalServeurHttpErreurAutorisations")), couleur,
                                   "", "")
                   .Texte();
        break;
    case IssuePage::EnFile:
        page = ComposerPageTraitementEnCours(session, couleur, TexteHtml(TexteEtatFileRequetes(resultat.EtatFile)),
                                             resultat.Texte2, resultat.DelaiSecondes, resultat.Relance, "")
                   .Texte();
        break;
    }
    return page;
}

namespace {

// A teachers' page of kinds 13 to 24: the teacher's check, then its composer.
std::string RepondrePageProfesseur(const TPageEnregistree &page, TContextePage &contexte, bool detail,
                                   std::string &motif)
{
    if (contexte.Genre < PremierePageProfesseur || contexte.Genre >= PageAccueilProfesseur)
        return RepondrePage(page, contexte, true, motif);
    const ControlePageProfesseur &controle = ComposeursPages().ControleProfesseur;
    const RelanceSaisieProfesseur &relance = ComposeursPages().RelanceRefusProfesseur;
    const TPageEnregistree gardee{[&page, &controle, &relance, detail](const TContextePage &c) {
                                      std::string refus, message;
                                      if (!controle)
                                          return TResultatPage::ErreurDonnees("ensembles autoris\xE9s absents");
                                      if (!controle(c, detail, refus, message)) {
                                          // An entry posted (a period closed meanwhile, the base
                                          // closed to entries...): its refusal page, which says why.
                                          TResultatPage r = message.empty()
                                                                ? TResultatPage::ErreurDonnees(refus)
                                                                : TResultatPage::ErreurDonnees(refus, TexteHtml(message));
                                          return detail && relance ? TResultatPage::SaisiePostee(std::move(r), relance(c))
                                                                   : r;
                                      }
                                      if (!page)
                                          return TResultatPage::Indisponible("page non construite");
                                      return page.Composeur(c);
                                  },
                                  page.Fichiers};
    return RepondrePage(gardee, contexte, true, motif);
}

} // namespace

std::string ComposerPageCadreParent(TContextePage &contexte, std::string &motif)
{
    motif.clear();
    if (contexte.Genre > DernierePageParent)
        return std::string();
    return RepondrePage(ComposeursPages().Cadre[contexte.Genre], contexte, true, motif);
}

std::string ComposerPageMenuProfesseur(TContextePage &contexte, std::string &motif)
{
    motif.clear();
    if (contexte.Genre < PremierePageProfesseur || contexte.Genre > DernierePageProfesseur)
        return std::string();
    return RepondrePageProfesseur(ComposeursPages().Cadre[contexte.Genre], contexte, false, motif);
}

std::string ComposerPageDetail(TContextePage &contexte, std::string &motif)
{
    motif.clear();
    if (contexte.Genre == PageAccueilParent || contexte.Genre >= PageAccueilProfesseur)
        return std::string();
    return RepondrePageProfesseur(ComposeursPages().Detail[contexte.Genre], contexte, true, motif);
}

// ---------------------------------------------------------------- handlers

void LierRequetesPages(TPrincipalServeurHttp &site)
{
    auto lier = [&site](const char *motCle, TTypeRequete type, TypePageHTML gestionnaire) {
        site.ServiceWeb.Requete(motCle, type)->OnComposePageHtml = std::move(gestionnaire);
    };

    lier("commune", RequeteGet, [&site](TServiceWeb &, TConnexionHttp &client, std::string &page) {
        if (!LaRequetePageEstValide(site, client, EspacePageCommune, page) ||
            !LeNavigateurEstCompatible(client, FamilleCommune, page))
            return;
        GardeComposition composition(site.Ecriture);
        const TParametresServeurHTTP &p = site.Parametres();
        page = ComposerPageCommune(p.LireBooleen("PublierPageCommune"), p.LireBooleen("PublierProfesseur"),
                                   p.LireBooleen("PublierParent"))
                   .Texte();
    });

    auto premierePage = [&site](uint8_t espace, uint8_t famille) {
        return [&site, espace, famille](TServiceWeb &, TConnexionHttp &client, std::string &page) {
            if (!LaRequetePageEstValide(site, client, espace, page) || !LeNavigateurEstCompatible(client, famille, page))
                return;
            GardeComposition composition(site.Ecriture);
            const TComposeursPages &c = ComposeursPages();
            TContextePage contexte = ContexteRequete(site, client, espace, PageAccueil(espace));
            std::string motif;
            page = RepondrePage(espace == EspaceWebParents ? c.CadresParent : c.CadresProfesseur, contexte, false, motif);
            if (!motif.empty())
                Journal(client, 0, Puce + motif);
        };
    };
    for (TTypeRequete type : {RequeteGet, RequetePost}) {
        lier("parent", type, premierePage(EspaceWebParents, FamilleParents));
        lier("professeur", type, premierePage(EspaceWebProfesseurs, FamilleProfesseurs));
    }

    lier("enteteconnexion.htm", RequeteGet, [&site](TServiceWeb &, TConnexionHttp &client, std::string &page) {
        if (!LaRequetePageEstValide(site, client, EspacePageCommune, page))
            return;
        page = ComposerPageInformationsConnexion();
        Journal(client, 0, "");
    });

    auto onglets = [&site](uint8_t espace) {
        return [&site, espace](TServiceWeb &, TConnexionHttp &client, std::string &page) {
            TypeRequeteOnglets r;
            if (!LaRequeteOngletsEstValide(site, client, espace, page, r))
                return;
            GardeComposition composition(site.Ecriture);
            const TComposeursPages &c = ComposeursPages();
            TContextePage contexte = ContexteRequete(site, client, espace, PageAccueil(espace));
            contexte.Contexte = r.Contexte;
            contexte.Session = r.Session;
            contexte.Cle = r.Cle;
            contexte.Message = r.Message;
            contexte.Texte1 = r.Texte1;
            contexte.Texte2 = r.Texte2;
            std::string motif;
            // The header carries the session's keys itself.
            page = RepondrePage(espace == EspaceWebParents ? c.EnteteParent : c.EnteteProfesseur, contexte, false, motif);
            Journal(client, r.Session,
                    std::string(espace == EspaceWebParents ? EntetePageParent : EntetePageProfesseur) +
                        (motif.empty() ? std::string() : Puce + motif));
        };
    };
    for (const char *motCle : {"entete.htm", "reconstruireentete.htm"})
        lier(motCle, RequetePost, onglets(EspaceWebParents));
    for (const char *motCle : {"entetevarlix.htm", "reconstruireentetevarlix.htm"})
        lier(motCle, RequetePost, onglets(EspaceWebProfesseurs));

    auto cadre = [&site](uint8_t espace) {
        return [&site, espace](TServiceWeb &, TConnexionHttp &client, std::string &page) {
            TypeRequeteAiguillage r;
            if (!LaRequeteAiguillageEstValide(site, client, espace, false, page, r))
                return;
            GardeComposition composition(site.Ecriture);
            TContextePage contexte = ContexteAiguillage(site, client, espace, r);
            contexte.Message = page;
            std::string titre;
            TitrePage(r.Genre, titre);
            std::string motif;
            if (espace == EspaceWebParents) {
                // A visit of an identified parent is counted.
                if (!r.Texte1.empty())
                    site.FileRequetes.AjouterConnexionParent(GenreRequeteParent, r.Texte1, r.Texte2, r.Genre);
                page = ComposerPageCadreParent(contexte, motif);
            } else {
                page = ComposerPageMenuProfesseur(contexte, motif);
            }
            Journal(client, r.Session,
                    std::string(espace == EspaceWebParents ? "<LI>Onglets parent<LI>" : "<LI>Onglets professeur<LI>") +
                        titre + (contexte.Message.empty() ? std::string() : Puce + contexte.Message) +
                        (motif.empty() ? std::string() : Puce + motif));
        };
    };
    lier("aiguillageparent.htm", RequetePost, cadre(EspaceWebParents));
    lier("aiguillageprofesseur.htm", RequetePost, cadre(EspaceWebProfesseurs));

    auto detail = [&site](uint8_t espace) {
        return [&site, espace](TServiceWeb &, TConnexionHttp &client, std::string &page) {
            TypeRequeteAiguillage r;
            if (!LaRequeteAiguillageEstValide(site, client, espace, true, page, r))
                return;
            GardeComposition composition(site.Ecriture);
            TContextePage contexte = ContexteAiguillage(site, client, espace, r);
            const bool chiffrees = DonneesChiffrees(r.Genre, r.Action);
            contexte.Donnees =
                DechiffrerDonneeSession(TServiceWeb::ValeurChampPoste(client, ChampDonnees), r.Session, chiffrees,
                                        chiffrees ? ModeDonneeChiffree : ModeDonneeSignee);
            std::string motif;
            page = ComposerPageDetail(contexte, motif);
            std::string titre;
            TitrePage(r.Genre, titre);
            Journal(client, r.Session,
                    std::string(espace == EspaceWebParents ? "<LI>Page parent<LI>" : "<LI>Page professeur<LI>") +
                        titre + (r.Action > 0 ? "<LI>Saisie" : "") + (motif.empty() ? std::string() : Puce + motif));
        };
    };
    lier("aiguillageparentdetail.htm", RequetePost, detail(EspaceWebParents));
    lier("aiguillageprofesseurdetail.htm", RequetePost, detail(EspaceWebProfesseurs));

    // A page that told refused entries says it was displayed: what it
    // showed is taken off (AccusesAvis.h). It names its session without a
    // page key (it moves none, so a page shown keeps working whatever
    // becomes of it), and is checked as a page of that session is, its
    // text signed with the session key. Answered with a blank page.
    auto accuse = [&site](uint8_t espace) {
        return [&site, espace](TServiceWeb &, TConnexionHttp &client, std::string &page) {
            if (RefuserAdresse(client, true, page) || RefuserSiteIndisponible(client, espace, PageAccueil(espace), page) ||
                RefuserNonPublie(site, client, espace, page))
                return;
            TypeEnteteRequete entete;
            if (!LireEntete(client, entete, page))
                return;
            page = PageBlanche;
            if (!VerifierSession(client, espace, entete.NumeroSession)) {
                // Its own session expired, or one the server no longer
                // knows, is no attempt.
                if (!SessionDuClient(client, espace, entete.NumeroSession) && SessionConnue(entete.NumeroSession))
                    EnregistrerEvenementAdresse(client, EvenementPagePriveeRefusee);
                Journal(client, entete.NumeroSession, "<LI>Avis de refus affich\xE9s<LI>Session refus\xE9" "e");
                return;
            }
            std::string marque;
            std::vector<uint64_t> refus;
            if (!LireTexteAccuse(DechiffrerDonneeSession(TServiceWeb::ValeurChampPoste(client, ChampDonnees),
                                                         entete.NumeroSession, false, ModeDonneeSignee),
                                 marque, refus)) {
                EnregistrerEvenementAdresse(client, EvenementPagePriveeRefusee);
                Journal(client, entete.NumeroSession, "<LI>Avis de refus affich\xE9s<LI>Donn\xE9" "es incorrectes");
                return;
            }
            const RefusMontres accuses = AccusesAvis().Accuser(entete.NumeroSession, marque, refus);
            RefusSaisies().Remis(accuses);
            Journal(client, entete.NumeroSession,
                    "<LI>Avis de refus affich\xE9s<LI>" + std::to_string(accuses.Refus.size()) + " sur " +
                        std::to_string(refus.size()) + " retir\xE9s");
        };
    };
    lier("accuseavisparent.htm", RequetePost, accuse(EspaceWebParents));
    lier("accuseavisprofesseur.htm", RequetePost, accuse(EspaceWebProfesseurs));
}
