#include "http/KelPrincipalServeurHttpRequetes.h"

#include "foundation/Horloge.h"
#include "foundation/Traduc.h"
#include "http/EncodeursPage.h"
#include "http/KelHttpAdressesSuspectes.h"
#include "http/KelHttpChaine.h"
#include "http/KelHttpConnexion.h"
#include "http/KelHttpCryptage.h"
#include "http/KelHttpNavigateur.h"
#include "http/KelHttpProxy.h"
#include "http/KelParametreServeurHTTP.h"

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

bool EspaceValide(uint8_t espace) { return espace == EspaceWebProfesseurs || espace == EspaceWebParents; }

// A refused address: the page and the journal text of a proxy or of a
// blacklisted address.
bool RefuserAdresse(TConnexionHttp &client, bool avecPuce, std::string &page)
{
    if (!AdresseRefusee(client))
        return false;
    const bool proxy = TableProxy().Contient(client.AdressePair);
    page = (avecPuce ? Puce : "") +
           Traduire(proxy ? "EcnPrincipalServeurHttpEstUnProxy" : "EcnPrincipalServeurHttpEnBlackList");
    Journal(client, 0, Traduire(proxy ? "EcnPrincipalServeurHttpEstUnProxyLog" : "EcnPrincipalServeurHttpEnBlackListLog"));
    return true;
}

// The main server in exclusive mode, or the site blocked or without a base:
// the message page in the colour of the kind.
bool RefuserSiteIndisponible(TConnexionHttp &client, uint8_t espace, uint8_t genre, std::string &page)
{
    if (SiteDisponible == 0) {
        const char *cle1 = espace == EspaceWebProfesseurs ? "EcnPrincipalServeurHttpSiteMaintenance1Professeur"
                                                          : "EcnPrincipalServeurHttpSiteMaintenance1Parent";
        const char *cle2 = espace == EspaceWebProfesseurs ? "EcnPrincipalServeurHttpSiteMaintenance2Professeur"
                                                          : "EcnPrincipalServeurHttpSiteMaintenance2Parent";
        page = ComposerPageMessage(0, Traduire(cle1) + "<BR>" + Traduire(cle2), CouleurFondPage(genre), "", "");
        Journal(client, 0, Traduire("EcnPrincipalServeurHttpModeExclusifLog"));
        return true;
    }
    std::string texte, cause;
    if (SiteBloque(texte, cause)) {
        page = ComposerPageMessage(0, texte, CouleurFondPage(genre), "", "");
        Journal(client, 0, cause);
        return true;
    }
    return false;
}

bool RefuserNonPublie(TPrincipalServeurHttp &site, TConnexionHttp &client, uint8_t espace, std::string &page)
{
    const bool publie = ServicePublie != 0 &&
                        (espace != EspaceWebProfesseurs || site.Parametres().LireBooleen("PublierProfesseur")) &&
                        (espace != EspaceWebParents || site.Parametres().LireBooleen("PublierParent"));
    if (publie)
        return false;
    page = ComposerPageIndisponible();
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

// The session exists, is of the space and was opened (or identified) from
// the requesting address, expired or not.
bool SessionDuClient(const TConnexionHttp &client, uint8_t espace, uint32_t numero)
{
    bool trouvee = false;
    ParcourirSessions([&](const TypeEnregistrementSessionHttp &s) {
        if (s.NumeroSession != numero)
            return false;
        trouvee = s.Espace == espace && s.Adresse == client.AdressePair;
        return true;
    });
    return trouvee;
}

template <typename Composeur, typename... Arguments>
void Composer(const Composeur &composeur, std::string &page, Arguments &&...arguments)
{
    page.clear();
    if (composeur)
        composeur(std::forward<Arguments>(arguments)..., page);
    else
        page = ComposerPageIndisponible();
}

// A page of a session that no composer answers: the unavailable page,
// which still hands the next page key to the connection frame (the
// request moved the session's page number on; without it the next
// request of the session would be refused as a replay).
template <typename Composeur, typename... Arguments>
void ComposerPageSession(const Composeur &composeur, uint32_t session, std::string &page, Arguments &&...arguments)
{
    Composer(composeur, page, std::forward<Arguments>(arguments)...);
    if (composeur)
        return;
    const std::string cle = CleSessionPourPage(session);
    const size_t fin = page.rfind("</body>");
    if (NumeroPageSession(session) != 0 && fin != std::string::npos)
        page.insert(fin, "  <script>if (top.enteteconnexion != null) top.enteteconnexion.ChangerNumeroAcces ('" +
                             jsString(cle) + "');</script>" + FinLigne + " ");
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
    return std::string("<html>") + FinLigne +
           ComposerEnteteHtml(true, "", CatalogueFichiersWeb().BaliseScript("DiversScript_Connexion", true),
                              RobotsNonIndexe, false) +
           " <body class=\"Body\">" + FinLigne + " </body>" + FinLigne + "</html>" + FinLigne;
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
    if (!EspaceValide(espace) || RefuserAdresse(client, false, page))
        return false;

    std::string champ = TServiceWeb::ValeurChampPoste(client, ChampPage);
    std::string nom;
    int32_t action = 0;
    const bool lu = !champ.empty() && ExtraireChaine(champ, SeparateurListe, nom) &&
                    ExtraireEntierOuDefaut(champ, SeparateurListe, action, "", 0);
    requete.Genre = espace == EspaceWebProfesseurs ? PageProfesseurDepuisNom(nom) : PageParentDepuisNom(nom);
    if (!lu || requete.Genre == PageInconnue) {
        page = TexteErreurRequete;
        return false;
    }
    requete.Action = static_cast<uint32_t>(action);
    const bool accueil = requete.Genre == PageAccueil(espace);

    if (RefuserSiteIndisponible(client, espace, requete.Genre, page) || RefuserNonPublie(site, client, espace, page))
        return false;
    TypeEnteteRequete entete;
    if (!LireEntete(client, entete, page))
        return false;
    requete.Session = entete.NumeroSession;
    // Every page but the home page comes from the session's own address
    // and space, detail pages included.
    const bool duClient = SessionDuClient(client, espace, requete.Session);
    if (!accueil && !VerifierSession(client, espace, requete.Session)) {
        if (duClient) {
            // Its own session, expired.
            page = ComposerPageExpiree(espace == EspaceWebParents, requete.Genre);
            Journal(client, requete.Session, "");
            return false;
        }
        page = Traduire("EcnPrincipalServeurHttpErreurClient");
        EnregistrerEvenementAdresse(client, EvenementPagePriveeRefusee);
        Journal(client, requete.Session, Traduire("EcnPrincipalServeurHttpErreurClientLog"));
        return false;
    }
    if (detail)
        EnregistrerEvenementAdresse(client, EvenementPagePrivee);

    TypeUtilisateurIdentifie identifie;
    const uint8_t statut = IdentifierUtilisateur(client, espace, entete, false, identifie);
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
        else if (statut != IdentificationAcceptee && !entete.CleConnexionChiffree.empty())
            page = Traduire(espace == EspaceWebProfesseurs ? "EcnPrincipalServeurHttpErreurIdentificationProfesseur"
                                                           : "EcnPrincipalServeurHttpErreurIdentificationParent");
        EnregistrerEvenementAdresse(client, EvenementPagePublique);
    } else if (statut != IdentificationAcceptee) {
        if (statut == IdentificationRefusee)
            page = ComposerPageExpiree(espace == EspaceWebParents, requete.Genre);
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
    if (!EspaceValide(espace) || RefuserAdresse(client, false, page))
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
                                   ? IdentifierUtilisateur(client, espace, entete, seConnecter == SeConnecter, identifie)
                                   : IdentificationSessionInvalide;
        if (statut != IdentificationAcceptee) {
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
        if (!CreerSession(client, espace, requete.Session, requete.Cle)) {
            page = PageConnexionEnCours(espace, CatalogueFichiersWeb());
            return false;
        }
    }
    Journal(client, requete.Session, "");
    return true;
}

// ---------------------------------------------------------------- dispatch

void ComposerPageCadreParent(uint8_t genre, uint32_t contexte, uint32_t session, const std::string &message,
                             std::string &page)
{
    page.clear();
    if (genre <= DernierePageParent)
        ComposerPageSession(ComposeursPages().Cadre[genre], session, page, contexte, session, message);
}

void ComposerPageMenuProfesseur(uint8_t genre, uint32_t contexte, uint32_t session, const std::string &message,
                                std::string &page)
{
    page.clear();
    if (genre >= PremierePageProfesseur && genre <= DernierePageProfesseur)
        ComposerPageSession(ComposeursPages().Cadre[genre], session, page, contexte, session, message);
}

void ComposerPageDetail(uint8_t genre, uint32_t contexte, uint32_t session, const std::string &donnees,
                        uint32_t action, const std::string &texte1, const std::string &texte2, std::string &page)
{
    page.clear();
    if (genre == PageAccueilParent || genre >= PageAccueilProfesseur)
        return;
    ComposerPageSession(ComposeursPages().Detail[genre], session, page, contexte, session, donnees, action, texte1,
                        texte2);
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
                                   p.LireBooleen("PublierParent"));
    });

    auto premierePage = [&site](uint8_t espace, uint8_t famille) {
        return [&site, espace, famille](TServiceWeb &, TConnexionHttp &client, std::string &page) {
            if (!LaRequetePageEstValide(site, client, espace, page) || !LeNavigateurEstCompatible(client, famille, page))
                return;
            GardeComposition composition(site.Ecriture);
            const TComposeursPages &c = ComposeursPages();
            Composer(espace == EspaceWebParents ? c.CadresParent : c.CadresProfesseur, page, 0u);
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
            Composer(espace == EspaceWebParents ? c.EnteteParent : c.EnteteProfesseur, page, r.Contexte, r.Session,
                     r.Cle, r.Message, r.Texte1, r.Texte2);
            Journal(client, r.Session, espace == EspaceWebParents ? EntetePageParent : EntetePageProfesseur);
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
            const std::string message = page;
            GardeComposition composition(site.Ecriture);
            std::string titre;
            TitrePage(r.Genre, titre);
            if (espace == EspaceWebParents) {
                // A visit of an identified parent is counted.
                if (!r.Texte1.empty())
                    site.FileRequetes.AjouterConnexionParent(GenreRequeteParent, r.Texte1, r.Texte2, r.Genre);
                ComposerPageCadreParent(r.Genre, r.Contexte, r.Session, message, page);
            } else {
                ComposerPageMenuProfesseur(r.Genre, r.Contexte, r.Session, message, page);
            }
            Journal(client, r.Session,
                    std::string(espace == EspaceWebParents ? "<LI>Onglets parent<LI>" : "<LI>Onglets professeur<LI>") +
                        titre + (message.empty() ? std::string() : Puce + message));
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
            const bool chiffrees = DonneesChiffrees(r.Genre, r.Action);
            const std::string donnees =
                DechiffrerDonneeSession(TServiceWeb::ValeurChampPoste(client, ChampDonnees), r.Session, chiffrees,
                                        chiffrees ? ModeDonneeChiffree : ModeDonneeSignee);
            ComposerPageDetail(r.Genre, r.Contexte, r.Session, donnees, r.Action, r.Texte1, r.Texte2, page);
            std::string titre;
            TitrePage(r.Genre, titre);
            Journal(client, r.Session,
                    std::string(espace == EspaceWebParents ? "<LI>Page parent<LI>" : "<LI>Page professeur<LI>") +
                        titre + (r.Action > 0 ? "<LI>Saisie" : ""));
        };
    };
    lier("aiguillageparentdetail.htm", RequetePost, detail(EspaceWebParents));
    lier("aiguillageprofesseurdetail.htm", RequetePost, detail(EspaceWebProfesseurs));
}
