#include "pages/KelHttpComposeCompte.h"

#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "foundation/Collation.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "foundation/Utilitaires.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/kit/EncodeursPage.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "http/entries/RefusSaisies.h"
#include "http/entries/TextesSaisis.h"
#include "http/kit/ValeursAffichees.h"
#include "pages/EnsemblesAutorises.h"
#include "tables/KelEleve.h"
#include "tables/KelResponsable.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char MessageMotDePasseIncorrect[] = "Mot de passe incorrect";
constexpr char MessageModificationReussie[] = "Modification r\xE9ussie";
constexpr char MessageMotDePasseNonValide[] = "Mot de passe non valide !<br>Choisissez-en un autre";
constexpr char MessageIdentifiantNonValide[] = "Identifiant non valide !<br>Choisissez-en un autre";
// What the check after a change says when the account does not hold what
// this window sent: the change was refused when applied (its notice tells
// why), or it was applied and a newer one, made in another window, took
// its place. Its value was never found invalid.
constexpr char MessageMotDePasseRefuse[] =
    "Votre nouveau mot de passe n'a pas \xE9t\xE9 enregistr\xE9 :<br>l'avis de cette page dit pourquoi.";
constexpr char MessageMotDePasseRemplace[] =
    "Votre nouveau mot de passe a \xE9t\xE9 enregistr\xE9, puis remplac\xE9 par une modification plus r\xE9" "cente "
    "faite depuis une autre fen\xEAtre :<br>c'est le mot de passe de cette modification qui est en vigueur.";
constexpr char MessageIdentifiantRefuse[] =
    "Votre nouvel identifiant n'a pas \xE9t\xE9 enregistr\xE9 :<br>l'avis de cette page dit pourquoi.";
constexpr char MessageIdentifiantRemplace[] =
    "Votre nouvel identifiant a \xE9t\xE9 enregistr\xE9, puis remplac\xE9 par une modification plus r\xE9" "cente "
    "faite depuis une autre fen\xEAtre :<br>c'est l'identifiant de cette modification qui est en vigueur.";
constexpr char Coche[] = " checked";
constexpr char SeparateurAdresse[] = "<br>";
constexpr size_t LongueurMaxEmail = 50;
constexpr size_t LongueurMaxPortable = 20;
// The contact details refused, and why (a text, escaped when shown).
constexpr char CoordonneesNonEnregistrees[] = "Vos coordonn\xE9" "es n'ont pas \xE9t\xE9 enregistr\xE9" "es : ";
// The places of the e-mail and of the mobile among the fields posted.
constexpr size_t ChampCourriel = 1, ChampPortable = 3;
constexpr char CourrielNomme[] = "l'adresse \xE9lectronique";
constexpr char PortableNomme[] = "le t\xE9l\xE9phone portable";

enum ActionCompte : uint32_t {
    ActionAfficher = 0,
    ActionMotDePasse = 1,
    ActionCoordonnees = 2, // parents; teachers: the login
    ActionVerifierMotDePasse = 3,
    ActionVerifierIdentifiant = 4, // teachers
};
constexpr uint32_t ActionIdentifiant = ActionCoordonnees;

constexpr uint32_t DelaiApresSaisie = 1;
constexpr uint32_t DelaiSaisieEnAttente = 3;
constexpr VueScript RelanceApresMotDePasseParent = "parent.Compte_AffichePageDetailApresSaisie ()";
constexpr VueScript RelanceApresCoordonnees = "parent.Compte_AffichePageDetail ()";
constexpr VueScript RelanceApresMotDePasseProfesseur = "parent.Compte_AffichePageDetail1 ()";
constexpr VueScript RelanceApresIdentifiant = "parent.Compte_AffichePageDetail2 ()";
constexpr char MotifJeton[] = "compte ouvert par la plateforme : ni mot de passe ni identifiant \xE0 changer";

bool OptionSms() { return ParametresCourants().BlocConserve2[OctetOptionSms] != 0; }

// The first `nombre` fields of the data, each ended by "^%"; False when
// the data hold fewer.
bool LireChamps(const std::string &donnees, size_t nombre, std::vector<std::string> &champs)
{
    champs.clear();
    const std::string_view separateur = SeparateurListe;
    size_t debut = 0;
    for (size_t n = 0; n < nombre; ++n) {
        const size_t fin = donnees.find(separateur, debut);
        if (fin == std::string::npos)
            return false;
        champs.push_back(donnees.substr(debut, fin - debut));
        debut = fin + separateur.size();
    }
    return true;
}

// The identified account of the session: its record and parent number.
bool CompteDeLaSession(uint32_t session, uint8_t espace, uint32_t &utilisateur, uint32_t &parent)
{
    utilisateur = parent = 0;
    TypeEnregistrementSessionHttp s;
    if (ChercherSession(session, s) && s.Espace == espace) {
        utilisateur = s.Utilisateur;
        parent = s.NumeroResponsable;
    }
    return utilisateur != 0;
}

// The page of an account: the frame (no data) or the account page.
TResultatPage PageCompte(const TContextePage &contexte, VueScript fonction, const TChaineDonneesPage *donnees)
{
    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire(contexte.Parents() ? "EcnprincipalserveurhttpCompte"
                                                                             : "EcnprincipalserveurhttpCompteVarlix"));
    squelette.ClasseCorps = Html("BodySansBordure PageCompte");
    // The frames carry no data.
    squelette.Initialisation = donnees != nullptr ? AppelInitialisationScellee(contexte, fonction, *donnees)
                                                  : AppelScript(fonction, {CleSessionPourPage(contexte.Session), ""});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

// What the parents' account page shows of the parent.
struct CoordonneesParent {
    std::string NomComplet, Ville, Email, Portable;
    Html Adresse;
    bool DestinataireEmail = false, SmsAutorise = false;
};

CoordonneesParent LireCoordonnees(uint32_t responsable, uint32_t parent)
{
    CoordonneesParent c;
    TableResponsable::GardePosition garde;
    if (!TableResponsable::AllerA(responsable))
        return c;
    const ParentResponsable *p = ParentDe(TableResponsable::Courant(), parent);
    if (p == nullptr)
        return c;
    auto lire = [](const auto &champ) { return LireChaineCourte(champ, sizeof champ - 1); };
    c.NomComplet = lire(p->Nom) + " " + lire(p->Prenoms);
    const std::string ligne1 = lire(p->Adresse1), ligne2 = lire(p->Adresse2);
    // The address is markup: each line a text escaped, a line break between.
    if (!ligne1.empty() && !ligne2.empty())
        c.Adresse = TexteHtml(ligne1) + SeparateurAdresse + TexteHtml(ligne2);
    else
        c.Adresse = TexteHtml(ligne1.empty() ? ligne2 : ligne1);
    c.Ville = lire(p->CodePostal) + " " + lire(p->Ville);
    c.Email = lire(p->Email);
    c.Portable = lire(p->TelephonePortable);
    c.DestinataireEmail = p->Drapeaux2[1] != 0;
    c.SmsAutorise = p->Drapeaux2[0] != 0;
    return c;
}

TResultatPage SaisieEnFile(uint8_t etat, uint32_t delai, VueScript relance)
{
    // Refused, the page is shown again plainly: no change waits for its check.
    return TResultatPage::EnFile(etat, Html(), delai, Script(etat == RequeteAjoutee ? relance : RelanceApresCoordonnees));
}

// A change posted (a password, the contact details, a login): refused when
// read, its refusal page shows the account page again.
bool ActionDeSaisie(uint32_t action) { return action == ActionMotDePasse || action == ActionCoordonnees; }

// The contact details posted (the reception flags, the e-mail, with the SMS
// option the mobile), read whole: each field closed by "^%", nothing but
// the filling of the sealed text after the last. Empty when they read; the
// reason told to the parent otherwise, the whole post refused.
std::string LireCoordonneesPostees(std::string texte, bool sms, bool &destinataire, std::string &email,
                                   bool &autorise, std::string &portable)
{
    const std::string nommes = sms ? std::string(CourrielNomme) + " ou " + PortableNomme : std::string(CourrielNomme);
    std::vector<std::string> champs;
    const bool lus = LireChamps(texte, sms ? 4 : 2, champs);
    // The readers below end a text at a NUL, which would keep its field cut
    // there: the texts are checked first as they were posted.
    for (const auto &[place, nom] : {std::pair{ChampCourriel, CourrielNomme}, std::pair{ChampPortable, PortableNomme}})
        if (lus && place < champs.size() && champs[place].find('\0') != std::string::npos)
            return std::string(nom) + " contient un caract\xE8re de contr\xF4le.";
    if (!lus || !ExtraireBooleen(texte, SeparateurListe, destinataire) ||
        !ExtraireChaine(texte, SeparateurListe, email) ||
        (sms && (!ExtraireBooleen(texte, SeparateurListe, autorise) ||
                 !ExtraireChaine(texte, SeparateurListe, portable))))
        return "la page n'a pas envoy\xE9 tous leurs champs, ou un champ ne se lit pas.";
    // A field too many: a text held the separator, and was cut there.
    if (!RemplissageSeulement(texte))
        return nommes + " contient \xAB ^% \xBB, qui ne peut pas \xEAtre enregistr\xE9.";
    const auto defaut = [](const std::string &valeur, const char *nom, size_t maximum) {
        if (valeur.size() > maximum)
            return std::string(nom) + " compte " + std::to_string(valeur.size()) + " caract\xE8res, " +
                   std::to_string(maximum) + " au plus.";
        if (ContientCaractereDeControle(valeur))
            return std::string(nom) + " contient un caract\xE8re de contr\xF4le.";
        return std::string();
    };
    if (std::string refus = defaut(email, CourrielNomme, LongueurMaxEmail); !refus.empty())
        return refus;
    return defaut(portable, PortableNomme, LongueurMaxPortable);
}

// A change of the password or of the login this session's page sent and
// the queue took (answered "Validation en cours !"), in the memory of the
// pages shown, forgotten with the session (http/kit/ValeursAffichees.h): the
// check that follows it tells what became of it.
constexpr char FeuilleChangementMotDePasse[] = "compte:changement:motdepasse";
constexpr char FeuilleChangementIdentifiant[] = "compte:changement:identifiant";

void RetenirChangement(uint32_t session, std::string_view feuille, uint8_t etat)
{
    if (etat == RequeteAjoutee)
        MemoireValeursAffichees().Retenir(session, feuille, ValeursAffichees{});
}

// The check after a change (the account holds what was sent: `reussi`):
// "Modification réussie"; for a change this session sent, why the account
// holds something else (its refusal told on this page, or a newer change
// made in another window); for none, the value is not the account's.
std::string MessageVerification(uint32_t session, bool reussi, const TypeEnregistrementRequeteHttp &saisie,
                                std::string_view feuille, const char *nonValide, const char *refuse,
                                const char *remplace)
{
    if (reussi)
        return MessageModificationReussie;
    if (MemoireValeursAffichees().Trouver(session, feuille) == nullptr)
        return nonValide;
    return RefusSaisies().RefusEnAttente(saisie) ? refuse : remplace;
}

// An action that types the account's password first: its `nombre` fields
// read, a platform's session refused, the password checked (`correct`).
// A result when the request stops there.
std::optional<TResultatPage> LireActionAvecMotDePasse(const TContextePage &contexte, size_t nombre,
                                                      std::vector<std::string> &champs, bool &correct)
{
    correct = false;
    if (!LireChamps(contexte.Donnees, nombre, champs))
        return TResultatPage::ErreurDonnees("donn\xE9" "es illisibles");
    if (SessionParJeton(contexte.Session))
        return TResultatPage::NonAutorise(MotifJeton);
    correct = VerifierMotDePasseCompte(contexte.Adresse, contexte.Session, champs[0]) == MotDePasseCompteCorrect;
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------- parents

namespace {

// The contact details a session's account page showed, in the memory of
// the pages shown (http/kit/ValeursAffichees.h).
constexpr char FeuilleCoordonneesParent[] = "compte:coordonnees";

} // namespace

TResultatPage ComposerPageCompte(const TContextePage &contexte)
{
    if (contexte.Eleve() == 0 || NumeroEleveParIdentifiant(contexte.Eleve()) == 0)
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    return PageCompte(contexte, "Compte_Initialisation", nullptr);
}

namespace {

TResultatPage ComposerCompteParent(const TContextePage &contexte)
{
    uint32_t responsable = 0, parent = 0;
    if (contexte.Eleve() == 0 || NumeroEleveParIdentifiant(contexte.Eleve()) == 0 ||
        !CompteDeLaSession(contexte.Session, EspaceWebParents, responsable, parent))
        return TResultatPage::ErreurDonnees("compte introuvable");
    const std::string login = LoginUtilisateurSession(contexte.Session);
    if (login.empty())
        return TResultatPage::ErreurDonnees("compte introuvable");
    const bool sms = OptionSms();
    std::string message;
    bool reussi = false;
    std::vector<std::string> champs;
    // While the change waits, the wait page: a check is never tried then
    // (each wrong try would count as a failed login).
    const auto attente = [&]() -> std::optional<TResultatPage> {
        uint32_t position = 0, second = 0;
        bool enCours = false;
        if (contexte.File == nullptr)
            return std::nullopt;
        if (contexte.File->EtatMotDePasseParent(login, position, second, enCours))
            return SaisieEnFile(RequeteAjoutee, DelaiSaisieEnAttente, RelanceApresMotDePasseParent);
        if (contexte.File->EtatCoordonneesParent(login, contexte.Texte2, position, second, enCours))
            return SaisieEnFile(RequeteAjoutee, DelaiSaisieEnAttente, RelanceApresCoordonnees);
        return std::nullopt;
    };
    if (contexte.Action == ActionVerifierMotDePasse)
        if (auto page = attente())
            return *page;

    switch (contexte.Action) {
    case ActionMotDePasse: {
        bool correct = false;
        if (auto refus = LireActionAvecMotDePasse(contexte, 2, champs, correct))
            return *refus;
        if (!correct) {
            message = MessageMotDePasseIncorrect;
            break;
        }
        if (!DefautMotDePasseWeb(champs[1]).empty()) {
            message = MessageMotDePasseNonValide;
            break;
        }
        if (!TEnsemblesAutorises::BaseOuverteAuxSaisies())
            return TResultatPage::ErreurDonnees(MotifBaseFermee,
                                                HtmlTraduit(MessageBaseFermee(Traduire("KelHttpComposeCompteMotDePasseNonModifie"))));
        if (contexte.File == nullptr)
            return TResultatPage::Indisponible("pas de file des saisies");
        // The current password is not carried: the session proved it. The
        // entry names the session's account, so that only this parent changes.
        const uint8_t etat = contexte.File->AjouterMotDePasseParent(contexte.Eleve(), login, contexte.Texte2, champs[1]);
        RetenirChangement(contexte.Session, FeuilleChangementMotDePasse, etat);
        return SaisieEnFile(etat, DelaiApresSaisie, RelanceApresMotDePasseParent);
    }
    case ActionCoordonnees: {
        bool destinataire = false, autorise = false;
        std::string email, portable;
        const std::string refus = LireCoordonneesPostees(contexte.Donnees, sms, destinataire, email, autorise, portable);
        if (!refus.empty())
            return TResultatPage::ErreurDonnees("coordonn\xE9" "es refus\xE9" "es : " + refus,
                                                TexteHtml(std::string(CoordonneesNonEnregistrees) + refus));
        if (!TEnsemblesAutorises::BaseOuverteAuxSaisies())
            return TResultatPage::ErreurDonnees(MotifBaseFermee,
                                                HtmlTraduit(MessageBaseFermee(Traduire("KelHttpComposeCompteCoordonneesNonEnregistrees"))));
        if (contexte.File == nullptr)
            return TResultatPage::Indisponible("pas de file des saisies");
        // What the parent changed of what this session's page showed: only
        // that is written (a value his page showed before a change made in
        // another window is not written back). A page not kept, or one
        // that showed other fields, is a page changed.
        const ValeursAffichees *affichees =
            MemoireValeursAffichees().Trouver(contexte.Session, FeuilleCoordonneesParent);
        ValeursAffichees changements;
        if (affichees == nullptr ||
            !ChangementsPoste(*affichees, ValeursCoordonneesParent(email, destinataire, sms, portable, autorise),
                              changements))
            return SaisieEnFile(FilePageChangee, DelaiApresSaisie, RelanceApresCoordonnees);
        const uint8_t etat = contexte.File->AjouterCoordonneesParent(login, contexte.Texte2, email, portable, destinataire ? 1 : 0,
                                                                     autorise ? 1 : 0, EncoderValeursAffichees(changements));
        return SaisieEnFile(etat, DelaiApresSaisie, RelanceApresCoordonnees);
    }
    case ActionVerifierMotDePasse:
        if (auto refus = LireActionAvecMotDePasse(contexte, 1, champs, reussi))
            return *refus;
        {
            TypeEnregistrementRequeteHttp saisie;
            saisie.Genre = GenreRequeteParent;
            saisie.SousGenre = RequeteMotDePasseParent;
            saisie.T14 = login;
            saisie.T10 = contexte.Texte2;
            message = MessageVerification(contexte.Session, reussi, saisie, FeuilleChangementMotDePasse,
                                          MessageMotDePasseNonValide, MessageMotDePasseRefuse,
                                          MessageMotDePasseRemplace);
        }
        break;
    default:
        break;
    }

    if (auto page = attente())
        return *page;

    const CoordonneesParent c = LireCoordonnees(responsable, parent);
    MemoireValeursAffichees().Retenir(contexte.Session, FeuilleCoordonneesParent,
                                      ValeursCoordonneesParent(c.Email, c.DestinataireEmail, sms, c.Portable,
                                                               c.SmsAutorise));
    TChaineDonneesPage d({SeparateurListe});
    // The message is a text of this unit, with its line break as markup.
    d.ChampHtml(Html::Brut(message))
        .ChampBooleen(reussi)
        .Champ(static_cast<int64_t>(contexte.Action))
        .Champ(static_cast<int64_t>(ParametresCourants().BlocConserve2[OctetOptionSms]))
        .Champ(MajusculesLatin1(login))
        .Champ(c.NomComplet)
        .ChampHtml(c.Adresse)
        .Champ(c.Ville)
        .Champ(c.DestinataireEmail ? Coche : "")
        .Champ(c.Email);
    if (sms)
        d.Champ(c.SmsAutorise ? Coche : "").Champ(c.Portable);
    d.Champ("");
    return PageCompte(contexte, "CompteDetail_Initialisation", &d);
}

} // namespace

TResultatPage ComposerPageCompteDetail(const TContextePage &contexte)
{
    TResultatPage r = ComposerCompteParent(contexte);
    return ActionDeSaisie(contexte.Action) ? TResultatPage::SaisiePostee(std::move(r), Script(RelanceApresCoordonnees)) : r;
}

// ---------------------------------------------------------------- teachers

TResultatPage ComposerPageCompteVarlix(const TContextePage &contexte)
{
    return PageCompte(contexte, "Compte_Initialisation", nullptr);
}

namespace {

// What names a teacher's change of his account, as the refusals name it.
TypeEnregistrementRequeteHttp SaisieDuProfesseur(uint32_t professeur, uint8_t sousGenre)
{
    TypeEnregistrementRequeteHttp saisie;
    saisie.Genre = GenreRequeteProfesseur;
    saisie.SousGenre = sousGenre;
    saisie.N3 = professeur;
    return saisie;
}

TResultatPage ComposerCompteProfesseur(const TContextePage &contexte)
{
    const uint32_t professeur = contexte.Professeur();
    const std::string login = professeur == 0 ? std::string() : LoginProfesseurNumero(professeur);
    if (login.empty())
        return TResultatPage::ErreurDonnees("professeur introuvable");
    std::string message;
    bool reussi = false;
    std::vector<std::string> champs;
    // While the change waits, the wait page: a check is never tried then.
    const auto attente = [&]() -> std::optional<TResultatPage> {
        uint32_t position = 0, second = 0;
        bool enCours = false;
        if (contexte.File != nullptr &&
            (contexte.File->EtatMotDePasseProfesseur(professeur, position, second, enCours) ||
             contexte.File->EtatIdentifiantProfesseur(professeur, position, second, enCours)))
            return SaisieEnFile(RequeteAjoutee, DelaiSaisieEnAttente, RelanceApresMotDePasseProfesseur);
        return std::nullopt;
    };
    if (contexte.Action == ActionVerifierMotDePasse || contexte.Action == ActionVerifierIdentifiant)
        if (auto page = attente())
            return *page;

    switch (contexte.Action) {
    case ActionMotDePasse:
    case ActionIdentifiant: {
        const bool motDePasse = contexte.Action == ActionMotDePasse;
        bool correct = false;
        if (auto refus = LireActionAvecMotDePasse(contexte, motDePasse ? 2 : 3, champs, correct))
            return *refus;
        if (!correct) {
            message = MessageMotDePasseIncorrect;
            break;
        }
        const std::string &nouveau = champs[motDePasse ? 1 : 2];
        const std::string defaut =
            motDePasse ? DefautMotDePasseWeb(nouveau) : DefautIdentifiantProfesseurWeb(professeur, nouveau);
        if (!defaut.empty()) {
            message = motDePasse ? MessageMotDePasseNonValide : MessageIdentifiantNonValide;
            break;
        }
        if (contexte.File == nullptr)
            return TResultatPage::Indisponible("pas de file des saisies");
        const uint8_t etat = motDePasse ? contexte.File->AjouterMotDePasseProfesseur(professeur, nouveau)
                                        : contexte.File->AjouterIdentifiantProfesseur(professeur, nouveau);
        RetenirChangement(contexte.Session, motDePasse ? FeuilleChangementMotDePasse : FeuilleChangementIdentifiant,
                          etat);
        return SaisieEnFile(etat, DelaiApresSaisie,
                            motDePasse ? RelanceApresMotDePasseProfesseur : RelanceApresIdentifiant);
    }
    case ActionVerifierMotDePasse:
        if (auto refus = LireActionAvecMotDePasse(contexte, 1, champs, reussi))
            return *refus;
        message = MessageVerification(contexte.Session, reussi,
                                      SaisieDuProfesseur(professeur, RequeteMotDePasseProfesseur),
                                      FeuilleChangementMotDePasse, MessageMotDePasseNonValide, MessageMotDePasseRefuse,
                                      MessageMotDePasseRemplace);
        break;
    case ActionVerifierIdentifiant:
        if (!LireChamps(contexte.Donnees, 1, champs))
            return TResultatPage::ErreurDonnees("donn\xE9" "es illisibles");
        reussi = MajusculesLatin1(SansBlancsDebutFin(champs[0])) == login;
        message = MessageVerification(contexte.Session, reussi,
                                      SaisieDuProfesseur(professeur, RequeteIdentifiantProfesseur),
                                      FeuilleChangementIdentifiant, MessageIdentifiantNonValide,
                                      MessageIdentifiantRefuse, MessageIdentifiantRemplace);
        break;
    default:
        break;
    }

    if (auto page = attente())
        return *page;

    TChaineDonneesPage d({SeparateurListe});
    d.ChampHtml(Html::Brut(message)).ChampBooleen(reussi).Champ(static_cast<int64_t>(contexte.Action)).Champ("1");
    // The name the teachers' script gives its function.
    return PageCompte(contexte, "CompteDetail_Intialisation", &d);
}

} // namespace

TResultatPage ComposerPageCompteVarlixDetail(const TContextePage &contexte)
{
    TResultatPage r = ComposerCompteProfesseur(contexte);
    return ActionDeSaisie(contexte.Action) ? TResultatPage::SaisiePostee(std::move(r), Script(RelanceApresCoordonnees)) : r;
}
