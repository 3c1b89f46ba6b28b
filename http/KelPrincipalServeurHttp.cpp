// The top of http/, the dispatch: the site that holds the services, the
// request table and its handlers, the static files; it may include every
// room (kit, tls, door, settings, sessions, entries, soap).

#include "http/KelPrincipalServeurHttp.h"

#include "base/KelParametre.h"
#include "foundation/Collation.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "foundation/Messages.h"
#include "foundation/Traduc.h"
#include "foundation/Utilitaires.h"
#include "foundation/VerrouDossier.h"
#include "http/tls/CertificatTls.h"
#include "http/entries/AccusesAvis.h"
#include "http/entries/ContratPage.h"
#include "http/entries/EffetsSaisiesNotes.h"
#include "http/kit/EncodeursPage.h"
#include "http/HttpFichiersExternes.h"
#include "http/settings/KelHttpAdressesPrivilegiees.h"
#include "http/sessions/KelHttpAdressesSuspectes.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/door/KelHttpDeclarationFichierjs.h"
#include "http/settings/KelHttpProxy.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/KelPrincipalServeurHttpRequetes.h"
#include "http/entries/ReferencesSaisies.h"
#include "http/settings/SecuriteServiceWeb.h"
#include "http/soap/VrSvcWPage.h"
#include "link/CryptageClientServeur.h"
#include "link/NetClient.h"
#include "link/NetModif.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelPlace.h"
#include "tables/KelPublicationSurInternet.h"
#include "widgets/VclDialogue.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <utility>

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
constexpr char CauseSansBase[] = "aucune base charg\xE9" "e (liaison avec le serveur principal)";
constexpr char AccesRefuse[] = "acc\xE8s refus\xE9";
constexpr char AccesRefuseOutil[] = "Acc\xE8s refus\xE9";
// The message of the wait page, told by screen readers and focused: the
// status is in the page empty, its text (kept aside in a template) is put
// in once screen readers know the status, so that they tell it.
constexpr char IdMessageTraitement[] = "messagetraitement";
constexpr char IdTexteTraitement[] = "textetraitement";
constexpr int64_t DelaiAnnonceTraitementMs = 250;
// The refusal page of an entry: its message, the list of what was kept,
// and the button that shows the entry's page again.
constexpr char IdMessageRefusSaisie[] = "refussaisie";
constexpr char IdSaisiesRefusees[] = "saisiesrefusees";
constexpr char IdBoutonReafficher[] = "reafficherpage";
constexpr char TexteBoutonReafficher[] = "Afficher la page de nouveau";
constexpr char TitreSaisiesIllisibles[] = "Saisies en attente illisibles : service web arr\xEAt\xE9";
constexpr char TitreFichiersSaisies[] = "Fichiers des saisies en attente";
constexpr char TitreCertificat[] = "Certificat HTTPS renouvel\xE9 non servi";
constexpr char TitreFichiersCertificat[] = "Fichiers du certificat HTTPS absents ou illisibles";

// Journalled, and shown in the operator window once the current work is
// done (a check may run inside a page's composition).
void SignalerPlusTard(const std::string &journal, const std::string &texte, const std::string &titre)
{
    ::Journaliser(journal);
    AfficherMessage(true, texte, titre, GenreConfirmation, BoutonValider, nullptr, false);
    QTimer::singleShot(0, [] { AfficherFileMessages(); });
}

// A certificate for the journal and the operator: its name and its end.
std::string DecrireCertificat(const TCertificatTls &certificat)
{
    return "certificat " + (certificat.Nom().empty() ? std::string() : "\"" + certificat.Nom() + "\" ") +
           "valable jusqu'au " + DateHeureVersTexte(DateLocale(certificat.Fin()), true);
}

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
    {"accuseavisparent", "accuseavisparent.htm", RequetePost, "Avis de refus affich\xE9s par une page parent"},
    {"accuseavisprofesseur", "accuseavisprofesseur.htm", RequetePost,
     "Avis de refus affich\xE9s par une page professeur"},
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

// Headers that a proxy adds to the requests it forwards.
constexpr const char *EntetesRelais[] = {"Forwarded", "X-Forwarded-For", "X-Forwarded-Host", "X-Real-IP", "Via"};

// What the service saw of a probe that got no answer, for the journal.
std::string ConstatSonde(const TServiceWeb::VueSonde &vue)
{
    switch (vue.Etape) {
    case TServiceWeb::SondeAcceptee:
        return "sa connexion accept\xE9" "e, sa requ\xEAte pas encore lue";
    case TServiceWeb::SondeRecue:
        return "sa requ\xEAte re\xE7ue, sa page attendue du fil principal (" + std::to_string(vue.TachesEnAttente) +
               " requ\xEAtes en attente)";
    case TServiceWeb::SondeRepondue:
        return "sa page envoy\xE9" "e";
    case TServiceWeb::SondeNonVue:
        break;
    }
    return "sa connexion pas re\xE7ue ; " + std::to_string(vue.Ouvertes) + " connexions ouvertes sur " +
           std::to_string(vue.Max) + ", " + std::to_string(vue.Activite) +
           " connexions ou requ\xEAtes d'autres clients trait\xE9" "es pendant la v\xE9rification";
}

// A service started in plain HTTP while lines of the settings file that
// are not taken name a certificate or a key, or have a name like theirs (a
// line taken that names one gives HTTPS, or keeps the service stopped):
// what to tell.
std::string AvisHttpsNonServi(const TParametresServeurHTTP &parametres, uint16_t port)
{
    std::string nommes;
    size_t lignes = 0;
    for (const LigneParametreNonPrise &l : parametres.LignesNonPrises()) {
        if (!l.Https || l.Valeur.empty())
            continue;
        const char *quoi = l.Nom == "CertificatHTTPS" ? "le certificat " : l.Nom == "CleHTTPS" ? "la cl\xE9 " : "";
        nommes += std::string(nommes.empty() ? "" : " et ") + quoi + "\"" + l.Valeur + "\" (ligne " +
                  std::to_string(l.Numero) + ")";
        ++lignes;
    }
    if (nommes.empty())
        return {};
    return "Service web en HTTP simple, non chiffr\xE9, sur le port " + std::to_string(port) +
           " : HTTPS n'est pas en place, alors que " + parametres.CheminFichier() + " nomme " + nommes +
           (lignes > 1 ? " dans des lignes non prises" : " dans une ligne non prise") +
           " ; les mots de passe et les pages passent en clair. Arr\xEAtez le programme, corrigez-les comme dit au "
           "lancement, puis relancez-le pour servir HTTPS";
}

// The journal's line for the waiting entries that one rewrite could not
// write again on their file: one line for them all, the first numbers named.
std::string TexteSaisiesNonReecrites(const std::vector<uint64_t> &numeros, const std::string &chemin)
{
    constexpr size_t NumerosNommes = 5;
    if (numeros.size() == 1)
        return "Saisies en attente : la saisie n\xB0 " + std::to_string(numeros[0]) +
               " n'a pu \xEAtre r\xE9\xE9" "crite dans le fichier " + chemin +
               " : elle sera reprise comme elle y est au prochain d\xE9marrage";
    std::string liste;
    for (size_t i = 0; i < numeros.size() && i < NumerosNommes; ++i)
        liste += (i > 0 ? ", " : "") + std::to_string(numeros[i]);
    if (numeros.size() > NumerosNommes)
        liste += " et " + std::to_string(numeros.size() - NumerosNommes) + " autres";
    return "Saisies en attente : " + std::to_string(numeros.size()) + " saisies (n\xB0 " + liste +
           ") n'ont pu \xEAtre r\xE9\xE9" "crites dans le fichier " + chemin +
           " : elles seront reprises comme elles y sont au prochain d\xE9marrage";
}

} // namespace

bool RequeteDeLaBoucleLocale(const TConnexionHttp &client)
{
    if (client.AdressePair != AdresseBoucleLocale || TableProxy().Contient(client.AdressePair))
        return false;
    for (const char *entete : EntetesRelais)
        if (std::any_of(client.Entetes.begin(), client.Entetes.end(),
                        [entete](const auto &e) { return TextesEgauxSansCasse(e.first, entete); }))
            return false;
    return true;
}

namespace {

// A page for the operator's own browser only.
TypePageHTML PageLocale(const std::function<std::string()> &composer)
{
    return [&composer](TServiceWeb &, TConnexionHttp &client, std::string &page) {
        if (!RequeteDeLaBoucleLocale(client))
            page = AccesRefuse;
        else if (composer)
            page = composer();
    };
}

constexpr char MethodeJournalSaisie[] = "SAISIE";
constexpr int IntervalleVidangeMs = 50;
constexpr char MotifLiaisonAbsente[] = "liaison avec le serveur principal indisponible \xE0 la fermeture";
constexpr char MotifArret[] = "programme arr\xEAt\xE9 avant l'envoi au serveur principal";
constexpr char MotifDelaiFermeture[] = "d\xE9lai de fermeture atteint avant l'envoi au serveur principal";
constexpr char MotifSansReponseFermeture[] =
    "d\xE9lai de fermeture atteint pendant son envoi au serveur principal : sa requ\xEAte envoy\xE9" "e est rest\xE9" "e "
    "sans r\xE9ponse, son effet n'est pas connu";

bool EstVisiteParent(const TypeEnregistrementRequeteHttp &r)
{
    return r.Genre == GenreRequeteParent && r.SousGenre == RequeteVisiteParent;
}

// A synchronous request of the main thread pumps events while it waits for
// its answer, and one request only waits at a time: an entry taken then
// would have its commands refused at once and be lost. The writer of the
// site is paused for the wait, as for a page composition (requests never
// nest, so one writer at most is paused here).
TThreadEcritureSurServeur *EcriturePauseePourRequete = nullptr;

void PauserEcriturePourRequete()
{
    if (SiteCourant == nullptr)
        return;
    EcriturePauseePourRequete = &SiteCourant->Ecriture;
    EcriturePauseePourRequete->Suspendre();
}

void ReprendreEcritureApresRequete()
{
    if (EcriturePauseePourRequete != nullptr)
        EcriturePauseePourRequete->Reprendre();
    EcriturePauseePourRequete = nullptr;
}

} // namespace

bool SiteBloque(std::string &texte, std::string &cause)
{
    if (ServeurBloque != 0) {
        texte = TexteSiteIndisponible;
        cause = TexteCauseIndisponibilite;
        return true;
    }
    if (!BaseChargee) {
        texte = TexteIndisponible;
        cause = CauseSansBase;
        return true;
    }
    return false;
}

void DefinirSiteDisponible(bool disponible)
{
    SiteDisponible = disponible ? 1 : 0;
    if (SiteCourant != nullptr)
        SiteCourant->ActualiserLiaison();
}

TPrincipalServeurHttp::TPrincipalServeurHttp(TParametresServeurHTTP &parametres, std::string repertoire)
    : Catalogue((repertoire.empty() ? RepertoireApplication() : repertoire) + "wwwroot/"),
      Journal((repertoire.empty() ? RepertoireApplication() : repertoire) + "journaux/evenements/"),
      SaisiesConservees(repertoire.empty() ? RepertoireApplication() : repertoire),
      Ecriture(FileRequetes, TraitementsRequetes()),
      WebService(parametres.LireChaine("PortWS"), parametres.LireChaine("AdresseIpEntranteWS"),
                 [](TConnexionHttp &requete, TReponseHttp &reponse) {
                     return std::make_unique<TKelSvcWConnexion>(requete, reponse);
                 },
                 nullptr, (repertoire.empty() ? RepertoireApplication() : repertoire) + "journaux/WebService/"),
      parametres_(parametres)
{
    WebService.TexteWsdl = WsdlVrSvcWPage();
    WebService.Invoquer = [](const std::string &corps) { return InvoquerVrSvcWPage(corps); };
    // The services read requests where one version of the HTTP library
    // leaves them: told from the start when another one is loaded.
    if (const std::string refus = RefusBibliothequeHttp(); !refus.empty())
        ::Journaliser(refus + " : le service web ne sera pas d\xE9marr\xE9");
    // The settings lines that name a setting but are not taken: told from
    // the start, with the line to write.
    for (const std::string &avis : parametres_.AvisLignesNonPrises()) {
        ::Journaliser("Param\xE8tres : " + avis);
        avisLignes_ += (avisLignes_.empty() ? "" : "\n") + avis;
    }
    // Comments, and lines that give a setting the value it takes, need no mending.
    if (parametres_.LignesAReprendre()) {
        const std::string relire = "Corrigez " + parametres_.CheminFichier() +
                                   ", programme arr\xEAt\xE9, puis relancez-le : il n'est lu qu'au lancement, "
                                   "et r\xE9\xE9" "crit en entier \xE0 chaque changement fait dans les param\xE8tres "
                                   "de la fen\xEAtre";
        ::Journaliser("Param\xE8tres : " + relire);
        avisLignes_ += "\n" + relire;
    }
    Ecriture.AfficherActivite = [this](uint32_t enAttente) {
        if (SurActivite)
            SurActivite(enAttente);
    };
    Ecriture.JournaliserRefus = [this](const TypeEnregistrementRequeteHttp &requete, const std::string &motif) {
        JournaliserRequeteNonAppliquee(requete, motif);
    };
    FileRequetes.Conserver = [this](const TypeEnregistrementRequeteHttp &requete) {
        return SaisiesConservees.Ajouter(requete);
    };
    // The files of the entries are checked against the folder's lock: a
    // folder no longer held takes no entry.
    SaisiesConservees.DossierTenu = [](std::string &texte) {
        return VerifierVerrouDossier(texte) != EtatVerrouDossier::Perdu;
    };
    // What the checks find is told as it happens: journalled, and shown in
    // the operator window once the current request is answered (the check
    // may run inside a page's composition).
    SaisiesConservees.Signaler = [](const std::string &texte) {
        SignalerPlusTard("Saisies en attente : " + texte, texte, TitreFichiersSaisies);
    };
    // An entry names its records by their identifiers too, and finds them
    // again when it is applied: never applied to other records than its own.
    FileRequetes.Referencer = [](TypeEnregistrementRequeteHttp &requete, const ReferencesAffichees *page) {
        return ReferencerSaisie(requete, page);
    };
    Ecriture.Resoudre = [](TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus) {
        return ResoudreSaisie(requete, refus);
    };
    FileRequetes.Retirer = [this](uint64_t numero) {
        if (!SaisiesConservees.Retirer(numero))
            ::Journaliser("Saisies en attente : la saisie n\xB0 " + std::to_string(numero) +
                          " n'a pu \xEAtre retir\xE9" "e du fichier " + SaisiesConservees.Chemin() +
                          " : elle sera pr\xE9sent\xE9" "e de nouveau au prochain d\xE9marrage");
    };
    FileRequetes.Remplacer = [this](uint64_t numero, const TypeEnregistrementRequeteHttp &requete) {
        return SaisiesConservees.Remplacer(numero, requete);
    };
    // One line for all the entries a rewrite could not write (a full disk
    // fails each of them alike).
    FileRequetes.NonReecrites = [this](const std::vector<uint64_t> &numeros) {
        ::Journaliser(TexteSaisiesNonReecrites(numeros, SaisiesConservees.Chemin()));
    };
    if (SiteCourant == nullptr) {
        SiteCourant = this;
        DefinirCatalogueFichiersWeb(&Catalogue);
        CrochetAvantRequete = PauserEcriturePourRequete;
        CrochetApresRequete = ReprendreEcritureApresRequete;
        SurAdressesPrivilegieesModifiees = [this] { ServiceWeb.DefinirAdressesLarges(TableAdressesPrivilegiees().Adresses()); };
        RelierAccusesAuxSessions();
        BrancherRefus();
        // What a teacher's grade entry did to the lists of assessments goes
        // with each of his grade entries still waiting (on disk too): their
        // pages could not show it.
        EffetsSaisiesNotes().SurEffets = [this](uint32_t auteur, const EffetsDevoirs &effets) {
            FileRequetes.ReecrireRequetesEnAttente(
                [&](TypeEnregistrementRequeteHttp &requete) { return AnnoterSaisieNotes(requete, auteur, effets); });
        };
    }
    // What names each account to its windows, the same from one start to
    // the next (their entries kept past a session's end go back to it).
    if (const std::string avis = ChargerSecretJetonsComptes((repertoire.empty() ? RepertoireApplication() : repertoire) +
                                                            NomFichierSecretJetonsComptes);
        !avis.empty())
        ::Journaliser("Cl\xE9 des comptes : " + avis);
    // The entries a user types are on disk before their page answers.
    OuvrirSaisiesConservees();
    DefinirRequetes();
    DeclarerFichiersWeb(*this);
    // The mirror as a previous run left it.
    DeclarerFichiersMiroir(*this);
    ServiceWeb.DefinirJournal(&Journal);
    if (const uint32_t taille = parametres_.LireCardinal("TailleMaxCorpsPost"); taille > 0)
        ServiceWeb.DefinirTailleMaxCorps(taille);
    ChargerAdressesPrivilegiees(repertoire);
    ChargerListeProxy(repertoire);
    verification_.Demarrer(IntervalleVerificationSiteMs, true, [this] { VerifierSite(); });
    verificationSaisies_.Demarrer(IntervalleVerificationSaisiesMs, true, [this] { SaisiesConservees.Verifier(); });
}

TPrincipalServeurHttp::~TPrincipalServeurHttp()
{
    verification_.Arreter();
    verificationSaisies_.Arreter();
    // A file deleted or replaced since the last write is put back before
    // the stop (the closing checks too): what it promised is read at the
    // next start.
    SaisiesConservees.Signaler = [](const std::string &texte) { ::Journaliser("Saisies en attente : " + texte); };
    FermerFileRequetes(false);
    SaisiesConservees.Verifier();
    if (SiteCourant == this) {
        SiteCourant = nullptr;
        DefinirCatalogueFichiersWeb(nullptr);
        CrochetAvantRequete = nullptr;
        CrochetApresRequete = nullptr;
        SurAdressesPrivilegieesModifiees = nullptr;
        EffetsSaisiesNotes().SurEffets = nullptr;
        RefusSaisies().Conserver = nullptr;
        RefusSaisies().Remplacer = nullptr;
        RefusSaisies().Retirer = nullptr;
        RefusSaisies().RetirerSaisie = nullptr;
    }
    if (EcriturePauseePourRequete == &Ecriture)
        EcriturePauseePourRequete = nullptr;
    WebService.Arreter();
    ServiceWeb.DefinirActivation(false);
    ServicePublie = 0;
}

bool TPrincipalServeurHttp::OuvrirSaisiesConservees()
{
    SaisiesConservees.Ouvrir();
    for (const std::string &anomalie : SaisiesConservees.Anomalies())
        ::Journaliser("Saisies en attente : " + anomalie);
    // What could not be written (entries refused meanwhile, entries written
    // aside left to a later start): the operator window says it too.
    if (const std::string avis = SaisiesConservees.AvisOuverture(); !avis.empty())
        AfficherMessage(true, avis, TitreFichiersSaisies, GenreConfirmation, BoutonValider, nullptr, false);
    // A file that cannot be read whole is left as it is: nothing of it is
    // told or queued before it can be (the service stays stopped meanwhile).
    if (!SaisiesConservees.FichiersIllisibles().empty())
        return false;
    if (SiteCourant == this)
        ReprendreRefus();
    if (liaisonEtablie_ && !saisiesReprises_)
        ReprendreSaisies();
    return true;
}

void TPrincipalServeurHttp::BrancherRefus()
{
    // The refusals still to tell are on disk until they are told.
    RefusSaisies().Conserver = [this](const RefusRetenu &refus) {
        const uint64_t numero = SaisiesConservees.ConserverRefus(refus);
        if (numero != 0)
            refusNonConserveDit_ = false;
        else if (!std::exchange(refusNonConserveDit_, true))
            ::Journaliser("Refus de saisies : un refus n'a pu \xEAtre \xE9" "crit dans le fichier " +
                          SaisiesConservees.CheminRefus() +
                          " : il n'est dit que si le programme ne s'arr\xEAte pas avant ; la saisie refus\xE9" "e reste "
                          "dans le fichier des saisies en attente jusqu'\xE0 ce qu'il soit dit, appliqu\xE9" "e ou refus\xE9" "e "
                          "de nouveau au d\xE9marrage qui suit un arr\xEAt (de m\xEAme pour les suivants tant que le "
                          "fichier ne peut \xEAtre \xE9" "crit)");
        return numero;
    };
    RefusSaisies().Remplacer = [this](const RefusRetenu &refus) {
        const bool remplace = SaisiesConservees.RemplacerRefus(refus);
        if (remplace)
            refusNonConserveDit_ = false;
        else if (!std::exchange(refusNonConserveDit_, true))
            ::Journaliser("Refus de saisies : le refus n\xB0 " + std::to_string(refus.Numero) +
                          " n'a pu \xEAtre r\xE9\xE9" "crit dans le fichier " + SaisiesConservees.CheminRefus() +
                          " : les refus qu'il regroupe y restent chacun \xE0 part jusqu'\xE0 ce qu'il soit dit (de m\xEAme "
                          "pour les suivants tant que le fichier ne peut \xEAtre \xE9" "crit)");
        return remplace;
    };
    RefusSaisies().Retirer = [this](uint64_t numero) {
        const bool retire = SaisiesConservees.RetirerRefus(numero);
        if (retire)
            refusNonRetireDit_ = false;
        else if (!std::exchange(refusNonRetireDit_, true))
            ::Journaliser("Refus de saisies : le refus n\xB0 " + std::to_string(numero) + " n'a pu \xEAtre retir\xE9 du fichier " +
                          SaisiesConservees.CheminRefus() +
                          " : il sera dit de nouveau apr\xE8s le prochain d\xE9marrage, son auteur en est averti (de m\xEAme "
                          "pour les suivants tant que le fichier ne peut \xEAtre \xE9" "crit)");
        return retire;
    };
    // An entry kept on its file while its refusal could not be written
    // leaves it once that refusal is told.
    RefusSaisies().RetirerSaisie = [this](uint64_t numero) {
        const bool retiree = SaisiesConservees.Retirer(numero);
        if (!retiree)
            ::Journaliser("Saisies en attente : la saisie n\xB0 " + std::to_string(numero) +
                          ", refus\xE9" "e et son refus dit, n'a pu \xEAtre retir\xE9" "e du fichier " +
                          SaisiesConservees.Chemin() + " : elle sera pr\xE9sent\xE9" "e de nouveau au prochain d\xE9marrage");
        return retiree;
    };
}

void TPrincipalServeurHttp::ReprendreRefus()
{
    // Those a previous run left, and the entries it left that cannot be
    // read back, are told to their authors' next pages.
    const TDateTime maintenant = HorlogeCourante().Maintenant();
    const RepriseRefus reprise = RefusSaisies().Reprendre(SaisiesConservees.RefusRelus(), maintenant);
    if (reprise.Oublies > 0)
        ::Journaliser("Refus de saisies : " + std::to_string(reprise.Oublies) +
                      " refus sans auteur \xE0 qui les dire oubli\xE9(s)");
    if (reprise.Anciens > 0)
        ::Journaliser("Refus de saisies : " + std::to_string(reprise.Anciens) + " refus dat\xE9(s) de plus de " +
                      std::to_string(static_cast<int>(DureeMaxRefusJours)) + " jours par l'horloge de la machine (" +
                      DateHeureVersTexte(maintenant, true) + ") : gard\xE9(s) jusqu'\xE0 ce que leurs auteurs les "
                      "lisent, l'horloge pouvant avancer ou avoir retard\xE9 quand ils ont \xE9t\xE9 faits");
    if (reprise.Futurs > 0)
        ::Journaliser("Refus de saisies : " + std::to_string(reprise.Futurs) + " refus dat\xE9(s) apr\xE8s l'heure de la "
                      "machine (" + DateHeureVersTexte(maintenant, true) + ") : l'horloge retarde peut-\xEAtre ; ils sont "
                      "gard\xE9s jusqu'\xE0 ce que leurs auteurs les lisent");
    // The refusals whose record could not be read back: told by their labels.
    for (const RefusRetenu &etiquette : SaisiesConservees.RefusIllisibles())
        RefusSaisies().RetenirPerdu(etiquette);
    for (const SaisieIllisible &s : SaisiesConservees.EntreesIllisibles())
        if (s.AvecEtiquette)
            RefusSaisies().RetenirPourAuteur(s.Etiquette.Auteur, s.Etiquette.Genre, s.Etiquette.SousGenre,
                                             MotifSaisieIllisible, s.Etiquette.Quand);
}

void TPrincipalServeurHttp::RefuserSaisieAncienne(SaisieConservee &s)
{
    // Its numbers are those of the base of the run that kept it, and may
    // name others now: told to the author its label names by identifiers;
    // without a label, to the one its numbers name, as that version did.
    const TDateTime maintenant = HorlogeCourante().Maintenant();
    const bool refusSurDisque =
        s.AvecEtiquette ? RefusSaisies().RetenirPourAuteur(s.Etiquette.Auteur, s.Requete.Genre, s.Requete.SousGenre,
                                                           MotifSaisieSansReferences, s.Etiquette.Quand, s.Numero)
                        : RefusSaisies().Retenir(s.Requete, MotifSaisieSansReferences, maintenant, s.Numero);
    if (Ecriture.JournaliserRefus)
        Ecriture.JournaliserRefus(s.Requete, MotifSaisieSansReferences);
    // Off the disk once its refusal is there; else once it is told.
    if (refusSurDisque && !SaisiesConservees.Retirer(s.Numero))
        ::Journaliser("Saisies en attente : la saisie n\xB0 " + std::to_string(s.Numero) +
                      " n'a pu \xEAtre retir\xE9" "e du fichier " + SaisiesConservees.Chemin() +
                      " : elle sera refus\xE9" "e de nouveau au prochain d\xE9marrage");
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
    LierRequetesPages(*this);
    ComposerPageConnexionsEnCours = [] { return ::ComposerPageConnexionsEnCours(); };
    ComposerPageListeNoire = [] { return ::ComposerPageListeNoire(); };
    lier("connexionencours.htm", RequeteGet, PageLocale(ComposerPageConnexionsEnCours));
    lier("blacklistencours.htm", RequeteGet, PageLocale(ComposerPageListeNoire));
    lier("pagedebug.htm", RequeteGet, PageFixe(AccesRefuse));
    lier("pagedebug.htm", RequetePost, PageFixe(AccesRefuse));
    lier("pagemicrosoft", RequeteGet, PageFixe("<HTML></HTML>"));
    lier("pageblanche.htm", RequeteGet, PageFixe(PageBlancheCadre));
    for (const char *outil : {"OutilTest.htm", "enteteconnexionoutiltest.htm", "enteteOutilTest.htm"})
        lier(outil, RequeteGet, PageFixe(AccesRefuseOutil));
    for (const char *outil : {"pageoutiltest.htm", "aiguillagetestdetail.htm", "requetesuivante.htm",
                              "reprendretestnavex.htm"})
        lier(outil, RequetePost, PageFixe(AccesRefuseOutil));
}

void TPrincipalServeurHttp::ActualiserCheminsAcceptes() { PublierCheminsAcceptes(*this); }

void TPrincipalServeurHttp::RafraichirRepertoireWeb()
{
    const size_t fichiers = DeclarerFichiersMiroir(*this);
    ::Journaliser("Site de r\xE9" "f\xE9rence : " + std::to_string(fichiers) + " fichier(s) publi\xE9(s) sous /" +
                  DossierMiroirSiteWeb);
}

void RafraichirRepertoireWeb()
{
    if (SiteCourant != nullptr)
        SiteCourant->RafraichirRepertoireWeb();
}

void TPrincipalServeurHttp::Signaler() const
{
    if (SurChangementEtat)
        SurChangementEtat();
}

void TPrincipalServeurHttp::Activation(bool force, bool actif)
{
    if (!(force ? actif : parametres_.LireBooleen("AutoPublication")))
        DesActivationServiceWeb();
    else if (ServicePublie == 0 || !ServiceWeb.Activation() || ReglagesServiceWeb() != reglagesServiceWeb_)
        ActivationServiceWeb();
}

std::string TPrincipalServeurHttp::ReglagesServiceWeb() const
{
    std::string reglages;
    for (const EnregistrementParametreServeurHTTP &p : parametres_.Parametres())
        reglages += p.Nom + '\t' + p.Valeur + '\n';
    return reglages;
}

void TPrincipalServeurHttp::ActivationServiceWeb()
{
    WebService.Arreter();
    ServiceWeb.DefinirActivation(false);
    // Never started on another version of the HTTP library than the one
    // its reading of requests is written for.
    if (const std::string refus = RefusBibliothequeHttp(); !refus.empty()) {
        ::Journaliser(refus + " : service web arr\xEAt\xE9");
        AfficherMessage(true, refus, std::string(), GenreConfirmation, BoutonValider, nullptr, true);
        DesActivationServiceWeb();
        return;
    }
    // Never started while the kept entries cannot be read: what they
    // promised would be neither applied nor told, and a new entry could
    // not be kept beside them. Read again at each activation.
    if (!SaisiesConservees.FichiersIllisibles().empty() && !OuvrirSaisiesConservees()) {
        // Which file, why and what to do: journalled by the opening, shown here.
        ::Journaliser(TitreSaisiesIllisibles);
        AfficherMessage(true, SaisiesConservees.FichiersIllisibles(), TitreSaisiesIllisibles, GenreConfirmation,
                        BoutonValider, nullptr, true);
        DesActivationServiceWeb();
        return;
    }
    const std::string port = parametres_.LireChaine("Port");
    ServiceWeb.DefinirPort(port);
    // HTTPS when the settings name a certificate; never plain in its place.
    CertificatHttps tls;
    std::string erreurTls;
    if (!LireCertificatHttps(parametres_, RepertoireApplication(), tls, erreurTls)) {
        ::Journaliser(erreurTls + " : service web arr\xEAt\xE9");
        AfficherMessage(true, erreurTls, std::string(), GenreConfirmation, BoutonValider, nullptr, true);
        DesActivationServiceWeb();
        return;
    }
    droitsCle_.clear();
    SuivreDroitsCle(tls);
    ServiceWeb.DefinirTls(tls.Paire);
    WebService.DefinirTls(tls.Paire);
    ServiceWeb.DefinirEntetesReponses(EntetesSecuriteReponses(parametres_));
    ServiceWeb.DefinirAdressesLarges(TableAdressesPrivilegiees().Adresses());
    if (const int erreur = ServiceWeb.DefinirActivation(true); erreur != 0) {
        ServiceWeb.DefinirActivation(false);
        SignalerErreurPort("Port", port, erreur);
        DesActivationServiceWeb();
        return;
    }
    DefinirServiceWebChiffre(ServiceWeb.Tls());
    ServicePublie = 1;
    reglagesServiceWeb_ = ReglagesServiceWeb();
    portSonde_ = ServiceWeb.PortEcoute();
    // The probe speaks the service's scheme, and knows the certificate it shows.
    certificatSonde_ = ServiceWeb.Tls() ? tls.Certificat : std::string();
    cheminCertificat_ = tls.CheminCertificat;
    refusCertificat_.clear();
    refusEmpreinte_.clear();
    ::Journaliser(std::string("Service web actif sur le port ") + std::to_string(ServiceWeb.PortEcoute()) +
                  (ServiceWeb.Tls() ? " (HTTPS, " + DecrireCertificat(*tls.Paire) + ", cha\xEEne menant \xE0 l'autorit\xE9 \"" +
                                          tls.Paire->NomAutorite() + "\")"
                                    : ""));
    // Plain HTTP while the settings file names a certificate or a key in
    // lines that are not taken: the operator believes the site ciphered.
    httpSimple_ = ServiceWeb.Tls() ? std::string() : AvisHttpsNonServi(parametres_, ServiceWeb.PortEcoute());
    if (!httpSimple_.empty())
        ::Journaliser(httpSimple_);
    AvertirFinCertificat();
    ActiverWebServiceENT();
    Signaler();
}

void TPrincipalServeurHttp::ActiverWebServiceENT()
{
    WebService.DefinirAutorise(parametres_.LireBooleen("PublierPourENT"));
    if (!WebService.Autorise())
        return;
    const std::string port = parametres_.LireChaine("PortWS");
    WebService.DefinirPort(port);
    if (const int erreur = WebService.Demarrer(); erreur != 0) {
        SignalerErreurPort("PortWS", port, erreur);
        return;
    }
    // The frames of its pages name the web service by the public address
    // and port of the settings: told, and where they cannot reach it.
    const std::string adresse = parametres_.LireChaine("IPPublique");
    const std::string portPublic = parametres_.LireChaine("PortIPPublique");
    const std::string cadres = std::string(SchemaServiceWeb()) + adresse + ":" + portPublic + "/";
    uint16_t numero = 0;
    std::string defaut;
    if (!AdressePubliqueValide(adresse) || !LireNumeroPort(portPublic, numero))
        defaut = " : ce n'est pas une adresse ; donnez IPPublique et PortIPPublique dans les param\xE8tres";
    else if (adresse.starts_with("127.") && numero != ServiceWeb.PortEcoute())
        defaut = " : le service web n'\xE9" "coute pas sur ce port de cette machine, mais sur le port " +
                 std::to_string(ServiceWeb.PortEcoute()) + " ; donnez-le pour PortIPPublique dans les param\xE8tres";
    ::Journaliser("Service SOAP actif sur le port " + std::to_string(WebService.PortEcoute()) +
                  (WebService.Tls() ? " (HTTPS)" : "") + " ; ses pages nomment le service web \xE0 l'adresse " +
                  cadres + defaut);
}

void TPrincipalServeurHttp::DesActivationServiceWeb()
{
    WebService.Arreter();
    ServicePublie = 0;
    httpSimple_.clear();
    Signaler();
}

void TPrincipalServeurHttp::VerifierSite()
{
    SaisiesConservees.Verifier();
    if (const int erreur = ServiceWeb.ErreurEcoute(); erreur != 0)
        ServiceWebServerStopped(erreur);
    SuivreCertificatHttps();
    SonderServiceWeb();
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

void TPrincipalServeurHttp::SonderServiceWeb(bool confirmation)
{
    if (ServicePublie == 0 || portSonde_ == 0 || sonde_.EnCours())
        return;
    const uint16_t port = portSonde_;
    sonde_.Lancer(port, [this, port, confirmation](int erreur) {
        const TServiceWeb::VueSonde vue = ServiceWeb.FinSonde();
        if (erreur == 0 || ServicePublie == 0)
            return;
        const std::string constat = " (erreur syst\xE8me " + std::to_string(erreur) + ") : " + ConstatSonde(vue);
        const std::string sansReponse =
            "V\xE9rification du service web sur le port " + std::to_string(port) + " sans r\xE9ponse" + constat;
        // Nothing listens any more when the connection is refused. A service
        // that took the probe, or took or served others meanwhile, serves:
        // its door full, its main thread busy, it is not stopped.
        if (erreur != ECONNREFUSED && (vue.Etape != TServiceWeb::SondeNonVue || vue.Activite > 0)) {
            ::Journaliser(sansReponse + " ; le service n'est pas arr\xEAt\xE9");
            return;
        }
        // Seen by nothing, the probe is asked again once at once: after a
        // pause of the whole process its wait may end before the service's
        // threads ran again.
        if (erreur != ECONNREFUSED && !confirmation) {
            ::Journaliser(sansReponse + " ; nouvelle v\xE9rification");
            SonderServiceWeb(true);
            return;
        }
        ::Journaliser("Le service web ne r\xE9pond plus sur le port " + std::to_string(port) + constat);
        ServiceWebServerStopped(erreur);
        Signaler();
    }, certificatSonde_, [this](uint16_t source) { ServiceWeb.AttendreSonde(source); });
}

std::string TPrincipalServeurHttp::CauseArret() const
{
    if (std::string refus = RefusBibliothequeHttp(); !refus.empty())
        return refus;
    return SaisiesConservees.FichiersIllisibles().empty() ? std::string() : std::string(TitreSaisiesIllisibles);
}

EtatServeurHttp TPrincipalServeurHttp::Etat() const
{
    if (ServeurBloque != 0 || (ServicePublie != 0 && !BaseChargee))
        return EtatServeurHttp::Bloque;
    return ServicePublie != 0 ? EtatServeurHttp::EnService : EtatServeurHttp::Arrete;
}

bool TPrincipalServeurHttp::TexteFichiersDefectueux(std::string &texte, std::string &titre) const
{
    texte.clear();
    titre.clear();
    return ServeurBloque != 0 && TexteFichiersWebDefectueux(Catalogue, texte, titre);
}

// ---------------------------------------------------------------- listening socket

void TPrincipalServeurHttp::SignalerErreurPort(const char *parametre, const std::string &port, int erreur) const
{
    std::string cause;
    // The service takes digits alone, up to 65535 (0: any port, for tests).
    uint16_t numero = 0;
    if (erreur == EINVAL && !LireNumeroPort(port, numero))
        cause = "n'est pas un num\xE9ro de port : \xE9" "crivez pour " + std::string(parametre) + " dans " +
                parametres_.CheminFichier() + " un nombre de 1 \xE0 65535, sans autre caract\xE8re, ou changez-le "
                "dans les param\xE8tres de la fen\xEAtre";
    else if (erreur == EACCES)
        cause = "n'est accessible que par le super utilisateur";
    else if (erreur == EINVAL || erreur == EADDRINUSE || erreur == EADDRNOTAVAIL)
        cause = Traduire("EcnprincipalserveurhttpEstUtiliseParUneAutreApplication");
    else if (erreur == EPROTO || erreur == ENOTSUP)
        cause = "ne peut servir HTTPS avec ce certificat et cette cl\xE9";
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
    SignalerErreurPort("Port", parametres_.LireChaine("Port"), erreur);
    DesActivationServiceWeb();
    return true;
}

// ---------------------------------------------------------------- certificate

void TPrincipalServeurHttp::SuivreCertificatHttps()
{
    const std::shared_ptr<const TCertificatTls> servi = ServiceWeb.CertificatMontre();
    if (ServicePublie == 0 || !servi) {
        refusCertificat_.clear();
        refusEmpreinte_.clear();
        finCertificat_.clear();
        droitsCle_.clear();
        return;
    }
    CertificatHttps lu;
    std::string erreur;
    const std::string resteServi = ". Le " + DecrireCertificat(*servi) + " reste servi";
    // Each pair of files refused is told once: the files stay as they are
    // until someone mends them, or puts others in their place.
    const auto refuser = [this, &lu](const std::string &refus, const std::string &texte, const char *titre) {
        if (refus == refusCertificat_ && lu.Empreinte == refusEmpreinte_)
            return;
        refusCertificat_ = refus;
        refusEmpreinte_ = lu.Empreinte;
        SignalerPlusTard(texte, texte, titre);
    };
    if (!LireCertificatHttps(parametres_, RepertoireApplication(), lu, erreur)) {
        refuser(erreur,
                erreur + resteServi +
                    " tant que le service tourne ; \xE0 son prochain d\xE9marrage (au lancement du programme, ou au "
                    "retour de la base apr\xE8s une liaison perdue), le service web restera arr\xEAt\xE9 tant que ces "
                    "fichiers ne seront pas r\xE9par\xE9s.",
                lu.FichiersLus ? TitreCertificat : TitreFichiersCertificat);
    } else if (lu.Paire && !lu.Paire->MemeChaine(*servi)) {
        if (const AvisRenouvellement examen = ExaminerRenouvellement(lu, *servi, HorlogeCourante().Maintenant());
            !examen.Refus.empty()) {
            refuser(examen.Refus,
                    examen.Refus + resteServi +
                        " ; \xE0 son prochain d\xE9marrage, le service web servirait celui-ci tel qu'il est.",
                    TitreCertificat);
        } else {
            refusCertificat_.clear();
            refusEmpreinte_.clear();
            droitsCle_.clear(); // the new key's rights are told afresh
            // Both services show it to their new connections from now on.
            ServiceWeb.DefinirTls(lu.Paire);
            WebService.DefinirTls(lu.Paire);
            certificatSonde_ = lu.Certificat;
            cheminCertificat_ = lu.CheminCertificat;
            ::Journaliser("HTTPS : certificat renouvel\xE9, le " + DecrireCertificat(*lu.Paire) + " (" +
                          lu.CheminCertificat + ") est d\xE9sormais servi");
            if (!examen.NonVerifie.empty())
                ::Journaliser(examen.NonVerifie);
        }
    } else {
        refusCertificat_.clear();
        refusEmpreinte_.clear();
    }
    // The key's rights, told once each time they let others read it.
    if (lu.Paire && lu.Paire->MemeChaine(*ServiceWeb.CertificatMontre()))
        SuivreDroitsCle(lu);
    AvertirFinCertificat();
}

void TPrincipalServeurHttp::SuivreDroitsCle(const CertificatHttps &lu)
{
    if (!lu.CleLisibleParAutres) {
        droitsCle_.clear();
        return;
    }
    if (!droitsCle_.empty())
        return;
    droitsCle_ = "HTTPS : la cl\xE9 \"" + lu.CheminCle + "\" est lisible par d'autres que son propri\xE9taire : "
                 "retirez-leur ce droit (chmod 600 \"" + lu.CheminCle + "\")";
    ::Journaliser(droitsCle_);
}

void TPrincipalServeurHttp::AvertirFinCertificat()
{
    finCertificat_.clear();
    const std::shared_ptr<const TCertificatTls> servi = ServiceWeb.CertificatMontre();
    if (!servi)
        return;
    const TDateTime maintenant = HorlogeCourante().Maintenant();
    const TDateTime fin = DateLocale(servi->Fin());
    const double reste = fin - maintenant;
    const std::string quand = DateHeureVersTexte(fin, true);
    if (const TDateTime debut = DateLocale(servi->Debut()); debut > maintenant) {
        finCertificat_ = "Le certificat HTTPS servi (" + cheminCertificat_ + ") n'est valable qu'\xE0 partir du " +
                         DateHeureVersTexte(debut, true) +
                         " : les navigateurs refusent le site jusque-l\xE0. Donnez-en un d\xE9j\xE0 valable : il sera "
                         "servi d\xE8s la v\xE9rification suivante du site, sans arr\xEAt";
    } else if (reste <= 0) {
        finCertificat_ = "Le certificat HTTPS servi (" + cheminCertificat_ + ") a expir\xE9 le " + quand +
                         " : les navigateurs refusent le site. Renouvelez-le : il sera servi d\xE8s la "
                         "v\xE9rification suivante du site, sans arr\xEAt";
    } else if (reste <= JoursAvisFinCertificat) {
        const long jours = std::lround(reste);
        const std::string dans = reste < 1 ? std::string("moins d'un jour")
                                           : std::to_string(jours) + (jours > 1 ? " jours" : " jour");
        finCertificat_ = "Le certificat HTTPS servi (" + cheminCertificat_ + ") expire le " + quand + " (dans " + dans +
                         ") : renouvelez-le avant ; il sera servi d\xE8s la v\xE9rification suivante du site, "
                         "sans arr\xEAt";
    }
    if (!finCertificat_.empty())
        ::Journaliser(finCertificat_);
}

std::string TPrincipalServeurHttp::AvisParametres() const
{
    return avisLignes_ + (avisLignes_.empty() || httpSimple_.empty() ? "" : "\n") + httpSimple_;
}

std::string TPrincipalServeurHttp::AvisCertificat() const
{
    std::string avis;
    for (const std::string *texte : {&refusCertificat_, &finCertificat_, &droitsCle_})
        if (!texte->empty())
            avis += (avis.empty() ? "" : "\n") + *texte;
    return avis;
}

// ---------------------------------------------------------------- request ring

void TPrincipalServeurHttp::ReprendreSaisies()
{
    saisiesReprises_ = true;
    uint32_t reprises = 0;
    for (SaisieConservee &s : SaisiesConservees.EntreesRelues()) {
        if (s.Requete.References.empty()) {
            RefuserSaisieAncienne(s);
            s.Requete.EffacerTextes();
            continue;
        }
        if (FileRequetes.Reprendre(s.Requete, s.Numero) == RequeteAjoutee)
            ++reprises;
        else
            JournaliserRequeteNonAppliquee(s.Requete, "file pleine : conserv\xE9" "e sur disque (n\xB0 " +
                                                          std::to_string(s.Numero) + ")", false);
        s.Requete.EffacerTextes();
    }
    if (reprises > 0)
        ::Journaliser(std::to_string(reprises) + " saisie(s) conserv\xE9" "e(s) par un arr\xEAt pr\xE9" "c\xE9" "dent "
                      "remise(s) en file");
}

void TPrincipalServeurHttp::DefinirLiaisonEtablie(bool etablie)
{
    const bool perdue = liaisonEtablie_ && !etablie;
    const bool retrouvee = etablie && !liaisonEtablie_ && basePerdue_;
    // The entries a previous run left on disk, ahead of the writer's first
    // job: queued again once a base is read, checked as any entry.
    if (etablie && !saisiesReprises_ && SaisiesConservees.FichiersIllisibles().empty())
        ReprendreSaisies();
    // A base read again: the waiting entries take the numbers of its records
    // now (a page that looks for its entry finds it); one whose records are
    // not all there is left as it is, for the writer to refuse and tell.
    if (etablie && !liaisonEtablie_)
        FileRequetes.ChangerRequetesEnAttente([](TypeEnregistrementRequeteHttp &requete) {
            TypeEnregistrementRequeteHttp resolue = requete;
            RefusTraitement refus;
            if (ResoudreSaisie(resolue, refus) && refus.empty())
                std::swap(requete, resolue);
            resolue.EffacerTextes();
        });
    liaisonEtablie_ = etablie;
    ActualiserLiaison();
    if (perdue) {
        basePerdue_ = true;
        ::Journaliser("Site indisponible : plus de base charg\xE9" "e par la liaison avec le serveur principal, "
                      "aucune page n'est servie avant le retour de la base");
    } else if (retrouvee) {
        basePerdue_ = false;
        ::Journaliser("Base de nouveau charg\xE9" "e : le site sert ses pages");
    }
    if (perdue || retrouvee)
        Signaler();
}

void TPrincipalServeurHttp::ActualiserLiaison() { Ecriture.DefinirLiaisonUtilisable(liaisonEtablie_ && SiteDisponible != 0); }

void TPrincipalServeurHttp::JournaliserRequeteNonAppliquee(const TypeEnregistrementRequeteHttp &requete,
                                                           std::string_view motif, bool avecTextes)
{
    EvenementHttp e;
    e.Methode = MethodeJournalSaisie;
    e.SuiviConnexion =
        TexteSuiviConnexion("", "", "", DescriptionRequete(requete, avecTextes) + " : " + std::string(motif));
    Journal.Journaliser(e);
}

void TPrincipalServeurHttp::DebuterFermeture()
{
    if (!debutFermeture_)
        debutFermeture_ = std::chrono::steady_clock::now();
}

std::optional<TPrincipalServeurHttp::SaisieSansReponse> TPrincipalServeurHttp::SaisieEnCours() const
{
    if (!Ecriture.TraitementEnCours())
        return std::nullopt;
    std::vector<uint64_t> numeros;
    std::vector<TypeEnregistrementRequeteHttp> file = FileRequetes.Requetes(&numeros);
    std::optional<SaisieSansReponse> saisie;
    if (!file.empty() && file.front().Etat == RequetePrise) {
        const TypeEnregistrementRequeteHttp &r = file.front();
        saisie = SaisieSansReponse{r.Genre, r.SousGenre, r.N1, r.N2, r.N3, numeros.empty() ? 0 : numeros.front()};
    }
    for (TypeEnregistrementRequeteHttp &r : file)
        r.EffacerTextes();
    return saisie;
}

bool TPrincipalServeurHttp::BornerFermeture()
{
    if (!debutFermeture_)
        return false;
    const auto ecoule = std::chrono::steady_clock::now() - *debutFermeture_;
    const uint32_t delai = parametres_.LireCardinal("DelaiMaxFermeture");
    const bool passe = ecoule >= std::chrono::seconds(delai);
    if (FicheAttente == nullptr || FicheAttente->Resultat() != AttenteEnCours)
        return passe;
    // A visit's request (the ring takes one only when no entry waits) holds
    // the closing briefly; entries queued behind it hold it as theirs would.
    const bool visite = Ecriture.TraitementEnCours() && FileRequetes.NombreRequetes() == 0;
    if (!passe && !(visite && ecoule >= std::chrono::milliseconds(DelaiFermetureVisitesMs)))
        return passe;
    if (!requeteAbandonneeFermeture_) {
        const std::optional<SaisieSansReponse> saisie = SaisieEnCours();
        std::string qui;
        if (!saisie)
            qui = "aucune saisie ne l'a envoy\xE9" "e";
        else if (saisie->Numero != 0)
            qui = "la saisie qui l'a envoy\xE9" "e reste conserv\xE9" "e pour le prochain d\xE9marrage, qui la reprend "
                  "d'apr\xE8s la base du serveur principal";
        else if (saisie->Genre == GenreRequeteParent && saisie->SousGenre == RequeteVisiteParent)
            qui = "les visites de parents qu'elle comptait ne sont pas conserv\xE9" "es : elles peuvent manquer \xE0 ses "
                  "statistiques de consultation";
        else
            qui = "l'enregistrement qui l'a envoy\xE9" "e n'est pas conserv\xE9";
        ::Journaliser("Fermeture : " +
                      (passe ? std::to_string(delai) + " s pass\xE9" "es"
                             : std::to_string(DelaiFermetureVisitesMs) + " ms pass\xE9" "es, la fermeture n'attend pas "
                               "plus les visites de parents") +
                      ", une requ\xEAte attend encore la r\xE9ponse du serveur principal : elle est laiss\xE9" "e sans "
                      "r\xE9ponse, son effet n'est pas connu ; " + qui);
        saisieSansReponse_ = saisie;
    }
    requeteAbandonneeFermeture_ = true;
    AbandonnerRequeteSansReponse();
    return passe;
}

uint32_t TPrincipalServeurHttp::FermerFileRequetes(bool appliquer)
{
    if (fileFermee_)
        return restantesFermeture_;
    fileFermee_ = true;
    FileRequetes.Fermer();
    DebuterFermeture();
    // The entries until the bound; the visits, which are only counted, briefly.
    auto aAppliquer = [this] {
        if (!Ecriture.LiaisonUtilisable() || !Ecriture.EnMarche())
            return false;
        return FileRequetes.NombreRequetes() > 0 ||
               (FileRequetes.ContientRequetes() && std::chrono::steady_clock::now() - *debutFermeture_ <
                                                       std::chrono::milliseconds(DelaiFermetureVisitesMs));
    };
    if (appliquer && aAppliquer() && !BornerFermeture()) {
        // The writer's jobs and the handlers' requests need the event loop.
        // The check runs inside a request's wait too: a main server silent
        // past the bound does not hold the closing.
        QEventLoop boucle;
        QTimer controle;
        QObject::connect(&controle, &QTimer::timeout, &boucle, [&] {
            if (BornerFermeture() || !aAppliquer())
                boucle.quit();
        });
        controle.start(IntervalleVidangeMs);
        boucle.exec();
    }
    const bool delaiAtteint = appliquer && BornerFermeture() && FileRequetes.NombreRequetes() > 0;
    Ecriture.Arreter();
    // What is said kept for the next start is where it reads it: a file
    // that could not be written is tried once more.
    SaisiesConservees.Verifier();
    const bool surDisque = SaisiesConservees.EntreesGardees();
    std::vector<uint64_t> numeros;
    std::vector<TypeEnregistrementRequeteHttp> restantes = FileRequetes.Requetes(&numeros);
    const std::string cause = delaiAtteint ? MotifDelaiFermeture : appliquer ? MotifLiaisonAbsente : MotifArret;
    // The entry whose request was left without its answer: back at the head
    // of the ring, found by its number on disk, or by its kind and numbers.
    auto sansReponse = [&, trouvee = false](const TypeEnregistrementRequeteHttp &r, uint64_t numero) mutable {
        const std::optional<SaisieSansReponse> &s = saisieSansReponse_;
        if (trouvee || !s || r.Genre != s->Genre || r.SousGenre != s->SousGenre ||
            (s->Numero != 0 ? numero != s->Numero : r.N1 != s->N1 || r.N2 != s->N2 || r.N3 != s->N3))
            return false;
        return trouvee = true;
    };
    uint32_t conservees = 0, perdues = 0, saisies = 0, envoyees = 0;
    uint64_t visites = FileRequetes.NombreVisites(), visitesSansReponse = 0;
    // The records of the teachers' logins: no one was told they were on
    // their way, nor are they kept; counted apart, never as entries (each
    // has its line in the events journal, under its own name).
    uint32_t connexions = 0, connexionsSansReponse = 0;
    for (size_t i = 0; i < restantes.size(); ++i) {
        TypeEnregistrementRequeteHttp &r = restantes[i];
        const uint64_t numero = i < numeros.size() ? numeros[i] : 0;
        const bool envoyee = sansReponse(r, numero);
        // The visits are not kept: counted with those that wait apart.
        if (EstVisiteParent(r)) {
            const uint64_t nombre = std::max<uint32_t>(r.N1, 1);
            visites += nombre;
            visitesSansReponse += envoyee ? nombre : 0;
            r.EffacerTextes();
            continue;
        }
        if (!TBufferRequetesVarento::GenreConserve(r.Genre, r.SousGenre)) {
            ++connexions;
            connexionsSansReponse += envoyee ? 1 : 0;
            // Its line of the events journal names it as what it is.
            JournaliserRequeteNonAppliquee(r, envoyee ? MotifSansReponseFermeture : cause, false);
            r.EffacerTextes();
            continue;
        }
        ++saisies;
        envoyees += envoyee ? 1 : 0;
        const std::string motif = envoyee ? MotifSansReponseFermeture : cause;
        if (numero != 0 && !surDisque) {
            ++perdues;
            JournaliserRequeteNonAppliquee(r, motif + " : le fichier des saisies en attente n'a pu \xEAtre r\xE9\xE9" "crit "
                                                  "(voir le journal du programme), elle est perdue (n\xB0 " +
                                                  std::to_string(numero) + ")", false);
        } else if (numero != 0) {
            ++conservees;
            JournaliserRequeteNonAppliquee(
                r, motif + " : conserv\xE9" "e sur disque (n\xB0 " + std::to_string(numero) +
                       (envoyee ? "), reprise au prochain d\xE9marrage d'apr\xE8s la base du serveur principal : ce qui "
                                  "y a \xE9t\xE9 fait n'est pas refait"
                                : "), appliqu\xE9" "e au prochain d\xE9marrage"),
                false);
        } else {
            JournaliserRequeteNonAppliquee(r, motif, false);
        }
        r.EffacerTextes();
    }
    if (saisies > 0)
        ::Journaliser(std::to_string(saisies) + " saisie(s) non transmise(s) au serveur principal" +
                      (envoyees > 0 ? " ou envoy\xE9" "e(s) sans r\xE9ponse (" + std::to_string(envoyees) +
                                          ", dont l'effet n'est pas connu)"
                                    : std::string()) +
                      ", dont " + std::to_string(conservees) + " conserv\xE9" "e(s) sur disque pour le prochain "
                      "d\xE9marrage : voir le journal des \xE9v\xE9nements");
    if (perdues > 0)
        ::Journaliser("Saisies en attente : le programme s'arr\xEAte sans avoir pu \xE9" "crire " + std::to_string(perdues) +
                      " saisie(s) en attente qu'il gardait : elles sont perdues (voir le journal des \xE9v\xE9nements)");
    // The visits are not kept: one line says how many the main server did not get.
    if (visites > 0)
        ::Journaliser(std::to_string(visites) + " visite(s) de parents non transmise(s) au serveur principal \xE0 "
                      "l'arr\xEAt" +
                      (visitesSansReponse > 0 ? " (dont " + std::to_string(visitesSansReponse) +
                                                    " envoy\xE9" "e(s) sans r\xE9ponse : peut-\xEAtre compt\xE9" "e(s))"
                                              : std::string()) +
                      " : elles ne sont pas compt\xE9" "es dans ses statistiques de consultation");
    if (connexions > 0)
        ::Journaliser(std::to_string(connexions) + " connexion(s) de professeurs non transmise(s) au serveur principal "
                      "\xE0 l'arr\xEAt" +
                      (connexionsSansReponse > 0 ? " (dont " + std::to_string(connexionsSansReponse) +
                                                       " envoy\xE9" "e(s) sans r\xE9ponse : peut-\xEAtre not\xE9" "e(s))"
                                                 : std::string()) +
                      " : elles manqueront \xE0 son historique des connexions ; aucune saisie n'y est perdue");
    restantesFermeture_ = saisies;
    return restantesFermeture_;
}

// ================================================================ common page helpers

namespace {

constexpr char FinLigne[] = "\r\n";

struct DefinitionPage {
    const char *Nom;
    const char *Titre;
};

// By kind, 0 to 26.
const DefinitionPage DefinitionsPages[] = {
    {"infodiv", "Informations diverses"},
    {"agenda", "Agenda"},
    {"menus", "Menus"},
    {"vacances", "Vacances"},
    {"releve", "Relev\xE9 de notes"},
    {"bulletin", "Bulletin"},
    {"orientation", "Liste des orientations"},
    {"orientationsaisie", "Saisie des orientations"},
    {"vek", "Emploi du temps"},
    {"retard", "Absences et retards"},
    {"autres", "Suivi administratif"},
    {"compte", "Compte"},
    {"accueil", "Accueil"},
    {"varlixsaisieclasse", "Saisie des notes par classe"},
    {"varlixsaisiegroupe", "Saisie des notes par groupe"},
    {"varlixreleve", "Relev\xE9 de notes"},
    {"varlixorientationsaisie", "Saisie des orientations"},
    {"varlixsaisieappreciationclasse", "Saisie des appr\xE9" "ciations par classe"},
    {"varlixsaisieappreciationgroupe", "Saisie des appr\xE9" "ciations par groupe"},
    {"varlixsaisieappreciationpiedpage", "Saisie des appr\xE9" "ciations pied de page"},
    {"varlixbulletin", "Bulletin"},
    {"varlixagenda", "Agenda"},
    {"varlixmenus", "Menus"},
    {"varlixvacances", "Vacances"},
    {"varlixcompte", "Compte"},
    {"accueil", "Accueil"},
    {"", "Erreur sur page internet"},
};
static_assert(std::size(DefinitionsPages) == PageInconnue + 1);

constexpr uint8_t MasqueGenrePage = 0x7F;
constexpr uint32_t RangCouleurFond = 2;

uint8_t PageDepuisNom(std::string_view nom, uint8_t premiere, uint8_t derniere)
{
    for (uint8_t genre = premiere; genre <= derniere; ++genre)
        if (nom == DefinitionsPages[genre].Nom)
            return genre;
    return PageInconnue;
}

} // namespace

const char VersionPageCommune[] = "7.0.2.12";

uint8_t PageParentDepuisNom(std::string_view nom) { return PageDepuisNom(nom, PremierePageParent, DernierePageParent); }

uint8_t PageProfesseurDepuisNom(std::string_view nom)
{
    return PageDepuisNom(nom, PremierePageProfesseur, DernierePageProfesseur);
}

std::string NomPage(uint8_t genre) { return genre < PageInconnue ? DefinitionsPages[genre].Nom : std::string(); }

void TitrePage(uint8_t genre, std::string &titre)
{
    genre &= MasqueGenrePage;
    if (genre <= PageInconnue)
        titre = DefinitionsPages[genre].Titre;
}

std::string CouleurFondPage(uint8_t genre)
{
    return genre < NombrePagesSite ? CouleursSite[CouleurOngletPage(genre) + RangCouleurFond] : std::string();
}

Html EnteteHtmlAvecBase(Html entete, std::string_view base)
{
    constexpr std::string_view tete = " <head id=\"head\">\r\n";
    if (!entete.Texte().starts_with(tete))
        return entete;
    std::string texte = std::move(entete).Texte();
    // The address is a text of the settings: escaped once, here.
    texte.insert(tete.size(), "  <base href=\"" + html(base) + "\">" + FinLigne);
    return Html::Brut(std::move(texte));
}

Html ComposerPageIndisponible()
{
    return Html(OuverturePageHtml) +
           Html(" <head>\r\n"
                "  <title>Impossible d'afficher la page</title>\r\n"
                "  <style>\r\n"
                "   .titre\r\n"
                "   {\r\n"
                "    font-family : Verdana,Arial;\r\n"
                "    font-size : 14px;\r\n"
                "    font-weight : bold;\r\n"
                "    text-transform : none;\r\n"
                "    padding : 3px;\r\n"
                "   }\r\n"
                "   .message\r\n"
                "   {\r\n"
                "    font-family : Verdana,Arial;\r\n"
                "    font-size : 12px;\r\n"
                "    text-transform : none;\r\n"
                "    padding : 3px;\r\n"
                "   }\r\n"
                "  </style>\r\n"
                " </head>\r\n"
                " <body bgcolor=\"#FFFFFF\" leftmargin=\"5\" topmargin=\"5\" rightmargin=\"5\" bottommargin=\"5\">\r\n"
                "  <table cellspacing=\"0\" cellpadding=\"0\">\r\n"
                "   <tr><td class=\"titre\">Impossible d'afficher la page</td></tr>\r\n"
                "   <tr><td class=\"message\"><BR>La page que vous recherchez est actuellement indisponible<br>ou "
                "inexistante</td></tr>\r\n"
                "  </table>\r\n"
                " </body>\r\n"
                "</html>\r\n");
}

Html ComposerPageRedirection(std::string_view suffixe)
{
    const Script chargement = Script("window.location += ") + ChaineScript(suffixe);
    return "<html>\r\n <body onload=\"" + AttributScript(chargement) + "\">\r\n </body>\r\n</html>\r\n";
}

namespace {

// The refresh of the connection frame's access number with the page key.
Script ScriptNumeroAcces(uint32_t session)
{
    return Script("top.enteteconnexion.ChangerNumeroAcces (") + ChaineScript(CleSessionPourPage(session)) + ")";
}

} // namespace

Html ComposerPageMessage(uint32_t session, VueHtml message, std::string_view couleur, VueScript scriptChargement,
                         VueScript scriptClic)
{
    const Script chargement =
        "if (top.enteteconnexion != null) " + ScriptNumeroAcces(session) + "; " + scriptChargement + ";";
    const TGestionFichierjs &catalogue = CatalogueFichiersWeb();
    return OuverturePageHtml +
           ComposerEnteteHtml(true, TitrePageMessage, BaliseFichierPage(catalogue, "ProfesseurStyle"), RobotsNonIndexe,
                              false) +
           " <body class=\"BodySansBordure\" bgcolor=\"" + StyleHtml(couleur) + "\" onload=\"" +
           AttributScript(chargement) + "\" onclick=\"" + AttributScript(scriptClic) + "\">\r\n" +
           "  <br><div class=\"Message\">" + message + "</div>\r\n" + " </body>\r\n</html>\r\n";
}

Html ComposerPageTraitementEnCours(uint32_t session, std::string_view couleur, VueHtml texte1, VueHtml texte2,
                                   uint32_t delaiSecondes, VueScript script, VueScript scriptChargement)
{
    const Script chargement =
        session == 0 ? Script(scriptChargement) : ScriptNumeroAcces(session) + "; " + scriptChargement + ";";
    const TGestionFichierjs &catalogue = CatalogueFichiersWeb();
    Html page = OuverturePageHtml +
                ComposerEnteteHtml(true, TitrePageTraitementEnCours, BaliseFichierPage(catalogue, "ProfesseurStyle"),
                                   RobotsNonIndexe, false) +
                " <body class=\"Body\" bgcolor=\"" + StyleHtml(couleur) + "\" onload=\"" + AttributScript(chargement) +
                "\">\r\n" + "  <br><br><br><br>\r\n" + "  <TABLE width=\"100%\"><TR><TD align=\"center\">\r\n" +
                "   <TABLE class= \"TraitementEnCours\">\r\n" + "     <TR><TD width=\"100%\"><div id=\"" +
                IdMessageTraitement + "\" role=\"status\" tabindex=\"-1\"></div><template id=\"" + IdTexteTraitement +
                "\">" + texte1 + "</template></TD></TR>\r\n" +
                "    <TR><TD width=\"100%\">" + texte2 + "</TD></TR>\r\n" + "   </TD></TR></TABLE>\r\n" +
                "  </TABLE>\r\n";
    // The answer is read where the user acted: in a frame that holds the
    // focus (he validated the page it replaces), the message takes it.
    page += ElementScript(Script("\r\n var LMessage = document.getElementById(\"") + IdMessageTraitement +
                          "\");\r\n if (LMessage && document.hasFocus()) LMessage.focus();\r\n"
                          " setTimeout(function () {\r\n"
                          "  var LTexte = document.getElementById(\"" + IdTexteTraitement + "\");\r\n"
                          "  if (LMessage && LTexte) LMessage.appendChild(LTexte.content);\r\n"
                          " }, " + NombreScript(DelaiAnnonceTraitementMs) + ");\r\n") +
            FinLigneHtml;
    if (delaiSecondes > 0 && !script.empty()) {
        // The script travels as a string literal that setTimeout runs.
        const Script minuterie = Script("setTimeout(") + ChaineScript(script.Texte(), true) + "," +
                                 NombreScript(static_cast<int64_t>(delaiSecondes) * 1000) + ")";
        page += ElementScript("\r\n " + minuterie + "\r\n") + FinLigneHtml;
    }
    page += " </body>\r\n</html>\r\n";
    return page;
}

Html ComposerPageSaisieRefusee(uint32_t session, std::string_view couleur, VueHtml message, VueScript relance)
{
    const Script chargement = "if (top.enteteconnexion != null) " + ScriptNumeroAcces(session) + ";";
    const TGestionFichierjs &catalogue = CatalogueFichiersWeb();
    Html page = OuverturePageHtml +
                ComposerEnteteHtml(true, TitrePageSaisieRefusee, BaliseFichierPage(catalogue, "ProfesseurStyle"),
                                   RobotsNonIndexe, false) +
                " <body class=\"BodySansBordure\" bgcolor=\"" + StyleHtml(couleur) + "\" onload=\"" +
                AttributScript(chargement) + "\">\r\n" + "  <br><div class=\"Message\" id=\"" + IdMessageRefusSaisie +
                "\" role=\"alert\" tabindex=\"-1\">" + message + "</div>\r\n" + "  <div id=\"" + IdSaisiesRefusees +
                "\"></div>\r\n";
    if (!relance.empty())
        page += Html("  <p class=\"Message\"><button type=\"button\" id=\"") + IdBoutonReafficher + "\" onclick=\"" +
                AttributScript(Script("if (typeof RendreSaisieRefusee == 'function') RendreSaisieRefusee (); ") + relance) +
                "\">" + TexteHtml(TexteBoutonReafficher) + "</button></p>\r\n";
    // What the page that posted left with the connection frame, kept and
    // listed; the message read where the user acted (the frame holds the
    // focus: he validated the page it replaces).
    page += Html("  ") +
            ElementScript(Script("\r\n if (typeof MontrerSaisieRefusee == \"function\") MontrerSaisieRefusee (document."
                                 "getElementById (\"") +
                          IdSaisiesRefusees + "\"));\r\n var LMessage = document.getElementById (\"" +
                          IdMessageRefusSaisie + "\");\r\n if (LMessage && document.hasFocus ()) LMessage.focus ();\r\n") +
            "\r\n </body>\r\n</html>\r\n";
    return page;
}

namespace {

// The expired page's script (DiversScript_PageExpiree.js) with its title,
// and the text it shows in place of the expiry's (none: the expiry's).
Html ComposerPageFinSession(bool parents, uint8_t genre, std::string_view titre, std::string_view message)
{
    const TGestionFichierjs &catalogue = CatalogueFichiersWeb();
    const Html balises = BaliseFichierPage(catalogue, "DiversStyle") + FinLigneHtml +
                         BaliseFichierPage(catalogue, "DiversScript_PageExpiree");
    const ArgumentScript espace = ChaineScript(parents ? "parent" : "professeur", true);
    const Script initialisation = message.empty() ? AppelScript("PageExpiree_Initialisation", {espace})
                                                  : AppelScript("PageExpiree_Initialisation", {espace, message});
    return OuverturePageHtml + ComposerEnteteHtml(true, titre, balises, RobotsNonIndexe, false) +
           " <body class=\"Body\" bgcolor=\"" +
           StyleHtml(CouleurFondPage(genre)) + "\">\r\n  " + ElementScript("\r\n   " + initialisation + ";\r\n  ") +
           "\r\n </body>\r\n</html>\r\n";
}

} // namespace

Html ComposerPageExpiree(bool parents, uint8_t genre)
{
    return ComposerPageFinSession(parents, genre, TitrePageExpiree, "");
}

Html ComposerPageSessionRefusee(bool parents, uint8_t genre, std::string_view message)
{
    return ComposerPageFinSession(parents, genre, TitrePageSessionRefusee, message);
}

Html ComposerPageCommune(bool pageCommune, bool professeur, bool parent)
{
    if (!(professeur && parent)) {
        if (professeur)
            return ComposerPageRedirection("professeur");
        if (parent)
            return ComposerPageRedirection("parent");
        return ComposerPageIndisponible();
    }
    if (!pageCommune)
        return ComposerPageIndisponible();
    const std::string etablissement = ChampEtablissement(ParametresCourants(), ChampEtablissementBase::Nom);
    const TGestionFichierjs &catalogue = CatalogueFichiersWeb();
    const Html balises = BaliseFichierPage(catalogue, "DiversStyle_Commune") + FinLigneHtml +
                         BaliseFichierPage(catalogue, "DiversScript_Commune");
    const Script initialisation = Script("Commune_Initialisation (") + ChaineScript(VersionPageCommune, true) + "," +
                                  ChaineScript(etablissement, true) + ")";
    return OuverturePageHtml + ComposerEnteteHtml(false, etablissement, balises, RobotsIndexe, false) +
           " <body class=\"Body PageCommune\">\r\n  " +
           ElementScript("\r\n   " + initialisation + ";\r\n  ", " language=\"javascript\" type=\"text/javascript\"") +
           "\r\n </body>\r\n</html>\r\n";
}

TDateTime DateCouranteAnneeScolaire()
{
    const TDateTime aujourdhui = std::floor(HorlogeCourante().Maintenant());
    const TDateTime premiere = ParametresCourants().PremiereDate;
    return std::clamp(aujourdhui, premiere, premiere + JoursPorteeAnnee);
}

uint32_t SemaineCourante()
{
    const int32_t place = PlaceDeDate(std::floor(HorlogeCourante().Maintenant()));
    // The week of a place counts every day of the week, open or not.
    const uint32_t placesParSemaine = ParametresCourants().Grille.PlacesParSemaineComplete;
    if (place < 0 || placesParSemaine == 0)
        return 1;
    return std::min(static_cast<uint32_t>(place) / placesParSemaine + 1, DerniereSemaineCourante);
}

TDateTime DebutSemaineAnnee(uint32_t semaine)
{
    return std::floor(DateReferencePlaces()) + JoursSemaineAnnee * (static_cast<TDateTime>(semaine) - 1);
}

bool LireSemainePage(std::string_view donnees, uint32_t &semaine)
{
    semaine = 1;
    if (donnees.empty())
        return false;
    std::string texte(donnees);
    std::string champ;
    ExtraireChaine(texte, SeparateurListe, champ);
    if (champ.empty())
        return true;
    int32_t valeur = 0;
    if (!ExtraireEntier(champ, SeparateurListe, valeur) || valeur < 0)
        return false;
    // A date past the calendar's last has no day, month or year to write.
    static const TDateTime DerniereDateCalendrier = EncoderDate(9999, 12, 31);
    if (DebutSemaineAnnee(static_cast<uint32_t>(valeur)) + (JoursSemaineAnnee - 1) > DerniereDateCalendrier)
        return false;
    semaine = static_cast<uint32_t>(valeur);
    return true;
}

void SauverContexteGlobal(ContexteGlobal &contexte)
{
    contexte.UtilisateurConnecte = UtilisateurConnecte;
    contexte.GenrePeriode = GenrePeriodeCourante;
    contexte.Periode = PeriodeCourante;
    contexte.SystemePeriodes = SystemePeriodesCourant;
    contexte.Filtre = FiltrePeriode;
}

void RestaurerContexteGlobal(const ContexteGlobal &contexte)
{
    UtilisateurConnecte = contexte.UtilisateurConnecte;
    GenrePeriodeCourante = contexte.GenrePeriode;
    PeriodeCourante = contexte.Periode;
    SystemePeriodesCourant = contexte.SystemePeriodes;
    FiltrePeriode = contexte.Filtre;
}
