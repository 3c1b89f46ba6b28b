#include "http/KelPrincipalServeurHttp.h"

#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "foundation/Traduc.h"
#include "foundation/Utilitaires.h"
#include "http/KelHttpAdressesPrivilegiees.h"
#include "http/KelHttpDeclarationFichierjs.h"
#include "http/KelHttpProxy.h"
#include "http/KelParametreServeurHTTP.h"
#include "widgets/VclDialogue.h"

#include <QEventLoop>
#include <QTimer>

#include <cerrno>

uint8_t SiteDisponible = 1;
uint8_t ServeurBloque = 0;
uint8_t ServicePublie = 0;
std::string TexteSiteIndisponible;
std::string TexteCauseIndisponibilite;

const char AdresseBoucleLocale[] = "127.0.0.1";

namespace {

// The site whose writer follows the main server's exclusive mode.
TPrincipalServeurHttp *SiteCourant = nullptr;

constexpr char TexteIndisponible[] = "Le site est momentan\xE9ment indisponible.";
constexpr char CauseIndisponibilite[] = "dysfonctionnement serveur web";
constexpr char AccesRefuse[] = "acc\xE8s refus\xE9";
constexpr char AccesRefuseOutil[] = "Acc\xE8s refus\xE9";

struct DefinitionRequete {
    const char *Nom;
    const char *MotCle;
    TTypeRequete Type;
    const char *Commentaire;
};

// The request table of the two spaces, in table order.
const DefinitionRequete DefinitionsRequetes[] = {
    {"Page Commune", "commune", RequeteGet, "Page commune"},
    {"parent GET", "parent", RequeteGet, "Page accueil parent"},
    {"professeur GET", "professeur", RequeteGet, "Page accueil professeur"},
    {"parent", "parent", RequetePost, ""},
    {"professeur", "professeur", RequetePost, ""},
    {"enteteconnexion", "enteteconnexion.htm", RequeteGet, "Page contenant les informations de la connexion"},
    {"Entete", "entete.htm", RequetePost, "Page d'affichage des onglets et identification"},
    {"reconstruireentete", "reconstruireentete.htm", RequetePost, ""},
    {"entetevarlix", "entetevarlix.htm", RequetePost, ""},
    {"reconstruireentetevarlix", "reconstruireentetevarlix.htm", RequetePost, ""},
    {"aiguillageparent", "aiguillageparent.htm", RequetePost, "Affichage de la page parent"},
    {"aiguillageparentdetail", "aiguillageparentdetail.htm", RequetePost, "Affichage de la page parent en d\xE9tail"},
    {"aiguillageprofesseur", "aiguillageprofesseur.htm", RequetePost, "Affichage de la page professeur"},
    {"aiguillageprofesseurdetail", "aiguillageprofesseurdetail.htm", RequetePost,
     "Affichage de la page professeur en d\xE9tail"},
    {"connexionencours", "connexionencours.htm", RequeteGet, ""},
    {"blacklistencours", "blacklistencours.htm", RequeteGet, ""},
    {"pagedebug GET", "pagedebug.htm", RequeteGet, ""},
    {"pagedebug POST", "pagedebug.htm", RequetePost, ""},
    {"pagemicrosoft", "pagemicrosoft", RequeteGet, ""},
    {"pageblanche", "pageblanche.htm", RequeteGet, ""},
    {"OutilTest", "OutilTest.htm", RequeteGet, ""},
    {"enteteConnexionOutilTest", "enteteconnexionoutiltest.htm", RequeteGet, ""},
    {"enteteOutilTest", "enteteOutilTest.htm", RequeteGet, ""},
    {"pageOutilTest", "pageoutiltest.htm", RequetePost, ""},
    {"aiguillagetestdetail", "aiguillagetestdetail.htm", RequetePost, ""},
    {"requetesuivante.htm", "requetesuivante.htm", RequetePost, ""},
    {"reprendretestnavex.htm", "reprendretestnavex.htm", RequetePost, ""},
};

TypePageHTML PageFixe(std::string texte)
{
    return [texte = std::move(texte)](TServiceWeb &, TConnexionHttp &, std::string &page) { page = texte; };
}

// A page for the operator's own browser only.
TypePageHTML PageLocale(const std::function<std::string()> &composer)
{
    return [&composer](TServiceWeb &, TConnexionHttp &client, std::string &page) {
        if (client.AdressePair != AdresseBoucleLocale)
            page = AccesRefuse;
        else if (composer)
            page = composer();
    };
}

constexpr char MethodeJournalSaisie[] = "SAISIE";
constexpr int IntervalleVidangeMs = 50;
constexpr char MotifLiaisonAbsente[] = "liaison avec le serveur principal indisponible \xE0 la fermeture";
constexpr char MotifArret[] = "programme arr\xEAt\xE9 avant l'envoi au serveur principal";

} // namespace

void DefinirSiteDisponible(bool disponible)
{
    SiteDisponible = disponible ? 1 : 0;
    if (SiteCourant != nullptr)
        SiteCourant->ActualiserLiaison();
}

TPrincipalServeurHttp::TPrincipalServeurHttp(TParametresServeurHTTP &parametres, std::string repertoire)
    : Catalogue((repertoire.empty() ? RepertoireApplication() : repertoire) + "wwwroot/"),
      Journal((repertoire.empty() ? RepertoireApplication() : repertoire) + "journaux/evenements/"),
      Ecriture(FileRequetes, TraitementsRequetes()), parametres_(parametres)
{
    Ecriture.AfficherActivite = [this](uint32_t enAttente) {
        if (SurActivite)
            SurActivite(enAttente);
    };
    Ecriture.JournaliserRefus = [this](const TypeEnregistrementRequeteHttp &requete, const std::string &motif) {
        JournaliserRequeteNonAppliquee(requete, motif);
    };
    if (SiteCourant == nullptr)
        SiteCourant = this;
    DefinirRequetes();
    RemplirDeclarationsFichierjs(Catalogue);
    for (const TRequete &r : ServiceWeb.Requetes)
        Catalogue.AjouterRequete(r.TypeRequete == RequetePost ? MethodePost : MethodeGet, r.MotCle);
    ActualiserCheminsAcceptes();
    ServiceWeb.DefinirJournal(&Journal);
    if (const uint32_t taille = parametres_.LireCardinal("TailleMaxCorpsPost"); taille > 0)
        ServiceWeb.DefinirTailleMaxCorps(taille);
    ChargerAdressesPrivilegiees(repertoire);
    ChargerListeProxy(repertoire);
    size_t manquants = 0;
    for (const TypeEnregistrementFichierWeb &ligne : Catalogue.Lignes())
        manquants += ligne.Genre == GenreFichierStatique && ligne.Empreinte.empty() ? 1 : 0;
    if (manquants > 0)
        ::Journaliser("Fichiers web non livr\xE9s : " + std::to_string(manquants));
    verification_.Demarrer(IntervalleVerificationSiteMs, true, [this] { VerifierSite(); });
}

TPrincipalServeurHttp::~TPrincipalServeurHttp()
{
    verification_.Arreter();
    FermerFileRequetes(false);
    if (SiteCourant == this)
        SiteCourant = nullptr;
    ServiceWeb.DefinirActivation(false);
    ServicePublie = 0;
}

void TPrincipalServeurHttp::DefinirRequetes()
{
    ServiceWeb.Requetes.clear();
    for (const DefinitionRequete &d : DefinitionsRequetes) {
        TRequete r;
        r.Name = d.Nom;
        r.MotCle = d.MotCle;
        r.TypeRequete = d.Type;
        r.Commentaire = d.Commentaire;
        ServiceWeb.Requetes.push_back(std::move(r));
    }
    auto lier = [this](const char *motCle, TTypeRequete type, TypePageHTML gestionnaire) {
        ServiceWeb.Requete(motCle, type)->OnComposePageHtml = std::move(gestionnaire);
    };
    lier("connexionencours.htm", RequeteGet, PageLocale(ComposerPageConnexionsEnCours));
    lier("blacklistencours.htm", RequeteGet, PageLocale(ComposerPageListeNoire));
    lier("pagedebug.htm", RequeteGet, PageFixe(AccesRefuse));
    lier("pagedebug.htm", RequetePost, PageFixe(AccesRefuse));
    lier("pagemicrosoft", RequeteGet, PageFixe("<HTML></HTML>"));
    lier("pageblanche.htm", RequeteGet, PageFixe("<html></html>"));
    for (const char *outil : {"OutilTest.htm", "enteteconnexionoutiltest.htm", "enteteOutilTest.htm"})
        lier(outil, RequeteGet, PageFixe(AccesRefuseOutil));
    for (const char *outil : {"pageoutiltest.htm", "aiguillagetestdetail.htm", "requetesuivante.htm",
                              "reprendretestnavex.htm"})
        lier(outil, RequetePost, PageFixe(AccesRefuseOutil));
}

void TPrincipalServeurHttp::ActualiserCheminsAcceptes()
{
    ServiceWeb.DefinirCheminsAcceptes(Catalogue.ListeCheminsAcceptes());
    ServiceWeb.DefinirFichiersStatiques(Catalogue.FichiersServis());
}

void TPrincipalServeurHttp::Signaler() const
{
    if (SurChangementEtat)
        SurChangementEtat();
}

void TPrincipalServeurHttp::Activation(bool force, bool actif)
{
    if (force ? actif : parametres_.LireBooleen("AutoPublication"))
        ActivationServiceWeb();
    else
        DesActivationServiceWeb();
}

void TPrincipalServeurHttp::ActivationServiceWeb()
{
    ServiceWeb.DefinirActivation(false);
    const std::string port = parametres_.LireChaine("Port");
    ServiceWeb.DefinirPort(port);
    if (const int erreur = ServiceWeb.DefinirActivation(true); erreur != 0) {
        ServiceWeb.DefinirActivation(false);
        SignalerErreurPort(port, erreur);
        DesActivationServiceWeb();
        return;
    }
    ServicePublie = 1;
    ::Journaliser("Service web actif sur le port " + std::to_string(ServiceWeb.PortEcoute()));
    Signaler();
}

void TPrincipalServeurHttp::DesActivationServiceWeb()
{
    ServicePublie = 0;
    Signaler();
}

void TPrincipalServeurHttp::VerifierSite()
{
    if (const int erreur = ServiceWeb.ErreurEcoute(); erreur != 0)
        ServiceWebServerStopped(erreur);
    if (CodeErreurLiaison && CodeErreurLiaison() != 0) {
        TexteSiteIndisponible = TexteIndisponible;
        TexteCauseIndisponibilite = CauseIndisponibilite;
        ServeurBloque = 1;
        Signaler();
        return;
    }
    if (!Catalogue.FichiersAlteres(GenreFichierStatique).empty() ||
        !Catalogue.FichiersManquants(GenreFichierStatique).empty()) {
        TexteSiteIndisponible = TexteIndisponible;
        TexteCauseIndisponibilite = CauseIndisponibilite;
        ServeurBloque = 1;
    } else {
        TexteSiteIndisponible.clear();
        TexteCauseIndisponibilite.clear();
        ServeurBloque = 0;
    }
    Signaler();
}

EtatServeurHttp TPrincipalServeurHttp::Etat() const
{
    if (ServeurBloque != 0)
        return EtatServeurHttp::Bloque;
    return ServicePublie != 0 ? EtatServeurHttp::EnService : EtatServeurHttp::Arrete;
}

bool TPrincipalServeurHttp::TexteFichiersDefectueux(std::string &texte, std::string &titre) const
{
    texte.clear();
    titre.clear();
    if (ServeurBloque == 0)
        return false;
    const std::string alteres = Catalogue.FichiersAlteres(GenreFichierStatique);
    const std::string manquants = Catalogue.FichiersManquants(GenreFichierStatique);
    if (!alteres.empty())
        texte += "Fichiers alt\xE9r\xE9s :\r" + alteres + "\r";
    if (!manquants.empty())
        texte += "Fichiers manquants :\r" + manquants + "\r";
    if (texte.empty())
        return false;
    titre = "Des fichiers fournis par Orvelle ont \xE9t\xE9 alt\xE9r\xE9s ou supprim\xE9s.\r"
            "Pour des raisons de s\xE9" "curit\xE9, VARENTO.net ne peut fonctionner qu'avec les fichiers d'origine. \r"
            "Veuillez r\xE9installer VARENTO.net.";
    return true;
}

// ---------------------------------------------------------------- listening socket

void TPrincipalServeurHttp::SignalerErreurPort(const std::string &port, int erreur) const
{
    std::string cause;
    if (erreur == EACCES)
        cause = "n'est accessible que par le super utilisateur";
    else if (erreur == EINVAL || erreur == EADDRINUSE || erreur == EADDRNOTAVAIL)
        cause = Traduire("EcnprincipalserveurhttpEstUtiliseParUneAutreApplication");
    else
        cause = "n'est plus accessible (erreur syst\xE8me " + std::to_string(erreur) + ")";
    AfficherMessage(true, Traduire("EcnprincipalserveurhttpLePortHttp") + " \"" + port + "\" " + cause,
                    Traduire("EcnprincipalserveurhttpMenuParametreChangerNumeroPortHttp"), GenreConfirmation,
                    BoutonValider, nullptr, true);
}

void TPrincipalServeurHttp::ServiceWebServerStopped(int code) { CodeErreurSocket = code; }

bool TPrincipalServeurHttp::SignalerErreurSocket()
{
    if (CodeErreurSocket == 0)
        return false;
    const int erreur = CodeErreurSocket;
    CodeErreurSocket = 0;
    SignalerErreurPort(parametres_.LireChaine("Port"), erreur);
    DesActivationServiceWeb();
    return true;
}

// ---------------------------------------------------------------- request ring

void TPrincipalServeurHttp::DefinirLiaisonEtablie(bool etablie)
{
    liaisonEtablie_ = etablie;
    ActualiserLiaison();
}

void TPrincipalServeurHttp::ActualiserLiaison() { Ecriture.DefinirLiaisonUtilisable(liaisonEtablie_ && SiteDisponible != 0); }

void TPrincipalServeurHttp::JournaliserRequeteNonAppliquee(const TypeEnregistrementRequeteHttp &requete,
                                                           std::string_view motif)
{
    EvenementHttp e;
    e.Methode = MethodeJournalSaisie;
    e.SuiviConnexion = TexteSuiviConnexion("", "", "", DescriptionRequete(requete) + " : " + std::string(motif));
    Journal.Journaliser(e);
}

uint32_t TPrincipalServeurHttp::FermerFileRequetes(bool appliquer)
{
    FileRequetes.Fermer();
    auto aAppliquer = [this] { return FileRequetes.ContientRequetes() && Ecriture.LiaisonUtilisable() && Ecriture.EnMarche(); };
    if (appliquer && aAppliquer()) {
        // The writer's jobs and the handlers' requests need the event loop.
        QEventLoop boucle;
        QTimer controle;
        QObject::connect(&controle, &QTimer::timeout, &boucle, [&] {
            if (!aAppliquer())
                boucle.quit();
        });
        controle.start(IntervalleVidangeMs);
        boucle.exec();
    }
    Ecriture.Arreter();
    std::vector<TypeEnregistrementRequeteHttp> restantes = FileRequetes.Requetes();
    for (TypeEnregistrementRequeteHttp &r : restantes) {
        JournaliserRequeteNonAppliquee(r, appliquer ? MotifLiaisonAbsente : MotifArret);
        r.EffacerTextes();
    }
    if (!restantes.empty())
        ::Journaliser(std::to_string(restantes.size()) + " saisie(s) non transmise(s) au serveur principal : voir le "
                      "journal des \xE9v\xE9nements");
    return static_cast<uint32_t>(restantes.size());
}
