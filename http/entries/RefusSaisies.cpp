#include "http/entries/RefusSaisies.h"

#include "base/EntityTable.h"
#include "base/ToutesTables.h"
#include "foundation/Collation.h"
#include "foundation/Journal.h"
#include "http/sessions/KelHttpConnexion.h"
#include "tables/KelEleve.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// The keys of the authors: a letter, then what names him.
constexpr char PrefixeProfesseur = 'P';       // the teacher's identifier
constexpr char PrefixeNumeroProfesseur = 'p'; // his record, when the base does not know him
constexpr char PrefixeCompte = 'R';           // a parent's account: the login's length, ':', login, account
// The account's parents record named by its identifier, in place of its number.
constexpr char PrefixeIdentifiantCompte = 'i';
constexpr char PrefixeEleve = 'E';            // the pupil's identifier
// A parent's account for a pupil: the pupil's identifier, ':', the account's key.
constexpr char PrefixeCompteEleve = 'C';

std::string AuteurProfesseur(uint32_t professeur)
{
    const uint32_t identifiant = IdentifiantDeReference(FichierProfesseur, professeur);
    return identifiant != 0 ? PrefixeProfesseur + std::to_string(identifiant)
                            : PrefixeNumeroProfesseur + std::to_string(professeur);
}
// The account as its text names it ("<parents record>/<parent>"), the
// record by its identifier: a base read again moves the record, never the
// key. A text that names no known record is kept as it is.
std::string AuteurCompte(std::string_view login, std::string_view compte)
{
    std::string nom(compte);
    uint32_t responsable = 0, parent = 0;
    if (LireTexteCompte(compte, responsable, parent))
        if (const uint32_t identifiant = IdentifiantDeReference(FichierResponsable, responsable); identifiant != 0)
            nom = PrefixeIdentifiantCompte + std::to_string(identifiant) + "/" + std::to_string(parent);
    return PrefixeCompte + std::to_string(login.size()) + ":" + std::string(login) + nom;
}
std::string AuteurEleve(uint32_t identifiant) { return PrefixeEleve + std::to_string(identifiant); }
std::string AuteurCompteEleve(std::string_view login, std::string_view compte, uint32_t identifiant)
{
    return PrefixeCompteEleve + std::to_string(identifiant) + ":" + AuteurCompte(login, compte);
}
// A parent's answer or wishes: the account that posted it for its pupil;
// the pupil alone when it names no account (kept by an earlier version).
std::string AuteurParentEleve(const TypeEnregistrementRequeteHttp &r, uint32_t identifiant)
{
    if (identifiant == 0)
        return std::string();
    return r.T14.empty() ? AuteurEleve(identifiant) : AuteurCompteEleve(r.T14, r.T10, identifiant);
}

std::string Majuscule(std::string texte)
{
    if (!texte.empty())
        texte[0] = MajusculeLatin1(texte[0]);
    return texte;
}

// The text of a refusal; for an entry the run that kept it may have
// applied before a restart (its removal lost in a damaged file), what was
// refused is only its being applied again.
std::string TexteRefus(uint8_t genre, uint8_t sousGenre, std::string_view motif, TDateTime quand,
                       bool peutEtreAppliquee = false)
{
    std::string texte = NomSaisie(genre, sousGenre);
    if (texte.empty())
        return texte;
    // Taken up again and found changed since: it may have been recorded;
    // applied in part: what was recorded is said; taken up again with
    // nothing of it left to record: why nothing of it is in the base.
    if (motif.starts_with(DebutConflitApresReprise) || motif.starts_with(DebutEnregistreeEnPartie) ||
        motif.starts_with(DebutRienEnregistreApresReprise))
        return Majuscule(texte + " (" + DateHeureVersTexte(quand, true) + ") " + std::string(motif));
    texte = Majuscule(texte + " (" + DateHeureVersTexte(quand, true) + ")" +
                      (peutEtreAppliquee ? " a peut-\xEAtre \xE9t\xE9 enregistr\xE9" "e avant un red\xE9marrage du "
                                           "serveur (il n'a pu le relire) ; reprise ensuite, elle n'a pas \xE9t\xE9 "
                                           "enregistr\xE9" "e de nouveau"
                                         : " n'a pas \xE9t\xE9 enregistr\xE9" "e"));
    if (!motif.empty())
        texte += " : " + std::string(motif);
    return texte;
}

// How many refusals one counts for, and the time of its first.
uint32_t Compte(const RefusRetenu &r) { return r.Regroupes > 0 ? r.Regroupes : 1; }
TDateTime Debut(const RefusRetenu &r) { return r.Regroupes > 0 ? r.Depuis : r.Quand; }

// "1 saisie (le 15/12/2025 12:00:00)", "5 saisies (du 15/12/2025 12:00:00 au
// 15/12/2025 12:03:00)", with the qualifier after "saisie(s)".
std::string SaisiesEtDates(uint32_t nombre, TDateTime depuis, TDateTime jusqua, std::string_view qualificatif)
{
    const std::string premiere = DateHeureVersTexte(depuis, true), derniere = DateHeureVersTexte(jusqua, true);
    const bool plusieurs = nombre > 1;
    std::string texte = std::to_string(nombre) + (plusieurs ? " saisies" : " saisie");
    if (!qualificatif.empty())
        texte += " " + std::string(qualificatif) + (plusieurs ? "s" : "");
    return texte + (premiere == derniere ? " (le " + premiere + ")" : " (du " + premiere + " au " + derniere + ")");
}

// The text of a fold of older refusals.
std::string TexteRegroupes(uint32_t nombre, TDateTime depuis, TDateTime jusqua)
{
    return SaisiesEtDates(nombre, depuis, jusqua, "plus ancienne") +
           (nombre > 1 ? " n'ont pas \xE9t\xE9 enregistr\xE9" "es non plus" : " n'a pas \xE9t\xE9 enregistr\xE9" "e non plus") +
           " : trop de refus \xE0 la fois pour les d\xE9tailler tous ; v\xE9rifiez ce qui a \xE9t\xE9 enregistr\xE9 et "
           "saisissez de nouveau ce qui manque.";
}

} // namespace

const char MotifRefusIllisible[] =
    "l'avis de refus n'a pu \xEAtre relu au red\xE9marrage du serveur, son motif est perdu : v\xE9rifiez ce qui a "
    "\xE9t\xE9 enregistr\xE9 et saisissez de nouveau ce qui manque.";
const char AvisRefusRepete[] =
    " (Le serveur n'a pu noter que cet avis vous a \xE9t\xE9 donn\xE9 : il pourra vous \xEAtre r\xE9p\xE9t\xE9.)";

const char TexteFermerAvisRefus[] = "Fermer l'avis";

const char MotifSaisieIllisible[] =
    "elle n'a pu \xEAtre relue au red\xE9marrage du serveur : v\xE9rifiez ce qui a \xE9t\xE9 enregistr\xE9 et "
    "saisissez de nouveau ce qui manque.";

std::string AuteurSaisie(const TypeEnregistrementRequeteHttp &r)
{
    if (r.Genre == GenreRequeteProfesseur)
        return r.SousGenre == RequeteConnexionProfesseur || r.N3 == 0 ? std::string() : AuteurProfesseur(r.N3);
    switch (r.SousGenre) {
    case RequeteMotDePasseParent:
    case RequeteCoordonneesParent:
        return r.T14.empty() ? std::string() : AuteurCompte(r.T14, r.T10);
    case RequeteReponseQuestionnaire:
        return AuteurParentEleve(r, IdentifiantEleveParNumero(r.N3));
    case RequeteSaisieOrientations:
        return AuteurParentEleve(r, r.N3);
    default:
        return std::string();
    }
}

std::string DescriptionAuteur(std::string_view auteur)
{
    if (auteur.empty())
        return "auteur inconnu";
    const std::string_view nombre = auteur.substr(1);
    uint32_t n = 0;
    const bool lu = std::from_chars(nombre.data(), nombre.data() + nombre.size(), n).ptr == nombre.data() + nombre.size();
    switch (auteur[0]) {
    case PrefixeProfesseur:
        return lu ? "professeur d'identifiant " + std::to_string(n) : "professeur";
    case PrefixeNumeroProfesseur:
        return lu ? "professeur n\xB0 " + std::to_string(n) : "professeur";
    case PrefixeCompte:
    case PrefixeCompteEleve:
        return "compte d'un parent";
    case PrefixeEleve:
        return lu ? "\xE9l\xE8ve d'identifiant " + std::to_string(n) : "\xE9l\xE8ve";
    default:
        return "auteur inconnu";
    }
}

std::string NomSaisie(uint8_t genre, uint8_t sousGenre)
{
    if (genre == GenreRequeteProfesseur)
        switch (sousGenre) {
        case RequeteSaisieNotes:
            return "la saisie des notes";
        case RequeteAppreciationReleve:
            return "l'appr\xE9" "ciation du relev\xE9 de notes";
        case RequeteAppreciationBulletin:
            return "la saisie des appr\xE9" "ciations";
        case RequeteAppreciationPiedDePage:
            return "la saisie des appr\xE9" "ciations de pied de bulletin";
        case RequeteMotDePasseProfesseur:
            return "le changement de mot de passe";
        case RequeteIdentifiantProfesseur:
            return "le changement d'identifiant";
        default:
            return std::string();
        }
    switch (sousGenre) {
    case RequeteMotDePasseParent:
        return "le changement de mot de passe";
    case RequeteReponseQuestionnaire:
        return "la r\xE9ponse au questionnaire";
    case RequeteSaisieOrientations:
        return "la saisie des voeux d'orientation";
    case RequeteCoordonneesParent:
        return "le changement de coordonn\xE9" "es";
    default:
        return std::string();
    }
}

bool TRefusSaisies::Retenir(const TypeEnregistrementRequeteHttp &requete, std::string_view motif, TDateTime quand,
                            uint64_t saisie)
{
    RefusRetenu refus;
    refus.Auteur = AuteurSaisie(requete);
    refus.Texte = TexteRefus(requete.Genre, requete.SousGenre, motif, quand, requete.PeutEtreAppliquee);
    refus.Quand = quand;
    refus.Genre = requete.Genre;
    refus.SousGenre = requete.SousGenre;
    return Retenir(std::move(refus), saisie);
}

bool TRefusSaisies::RetenirPourAuteur(const std::string &auteur, uint8_t genre, uint8_t sousGenre,
                                      std::string_view motif, TDateTime quand, uint64_t saisie)
{
    RefusRetenu refus;
    refus.Auteur = auteur;
    refus.Texte = TexteRefus(genre, sousGenre, motif, quand);
    refus.Quand = quand;
    refus.Genre = genre;
    refus.SousGenre = sousGenre;
    return Retenir(std::move(refus), saisie);
}

bool TRefusSaisies::Retenir(RefusRetenu refus, uint64_t saisie)
{
    if (refus.Auteur.empty() || refus.Texte.empty())
        return true;
    // On disk before it is kept here: a stop before the author's next page
    // keeps it. Not written, its entry stays on its file until it is told.
    bool surDisque = true;
    if (Conserver) {
        refus.Numero = Conserver(refus);
        surDisque = refus.Numero != 0;
        if (!surDisque && saisie != 0)
            refus.SaisiesSurDisque.push_back(saisie);
    }
    Ajouter(std::move(refus));
    return surDisque;
}

void TRefusSaisies::RetirerSaisies(std::vector<uint64_t> &saisies)
{
    if (RetirerSaisie)
        for (const uint64_t numero : saisies)
            RetirerSaisie(numero);
    saisies.clear();
}

void TRefusSaisies::RetenirPerdu(const RefusRetenu &etiquette)
{
    if (etiquette.Regroupes == 0) {
        RetenirPourAuteur(etiquette.Auteur, etiquette.Genre, etiquette.SousGenre, MotifRefusIllisible, etiquette.Quand);
        return;
    }
    RefusRetenu refus = etiquette;
    refus.Numero = 0;
    refus.Texte = SaisiesEtDates(refus.Regroupes, refus.Depuis, refus.Quand, {}) +
                  (refus.Regroupes > 1 ? " n'ont pas \xE9t\xE9 enregistr\xE9" "es : " : " n'a pas \xE9t\xE9 enregistr\xE9" "e : ") +
                  MotifRefusIllisible;
    Retenir(std::move(refus), 0);
}

void TRefusSaisies::Ajouter(RefusRetenu refus)
{
    refus.Marque = ++marques_;
    std::vector<RefusRetenu> &liste = refus_[refus.Auteur];
    liste.push_back(std::move(refus));
    while (liste.size() > NombreMaxRefusParAuteur)
        Regrouper(liste);
}

void TRefusSaisies::Regrouper(std::vector<RefusRetenu> &liste)
{
    // The two oldest become one text that counts them: each refusal that
    // is no longer told in full is journalled in full.
    RefusRetenu &premier = liste[0];
    const RefusRetenu &second = liste[1];
    for (const RefusRetenu *r : {static_cast<const RefusRetenu *>(&premier), &second})
        if (r->Regroupes == 0)
            Journaliser("Refus de saisies : plus de " + std::to_string(NombreMaxRefusParAuteur) + " refus \xE0 dire (" +
                        DescriptionAuteur(r->Auteur) + ") : celui-ci ne lui est plus dit qu'avec d'autres, compt\xE9 : " +
                        r->Texte);
    RefusRetenu pli;
    pli.Numero = premier.Numero;
    pli.Auteur = premier.Auteur;
    pli.Regroupes = Compte(premier) + Compte(second);
    pli.Depuis = std::min(Debut(premier), Debut(second));
    pli.Quand = std::max(premier.Quand, second.Quand);
    pli.Texte = TexteRegroupes(pli.Regroupes, pli.Depuis, pli.Quand);
    pli.Marque = ++marques_;
    // The records it counts besides its own: the second's, and those the
    // two still leave on disk.
    pli.AussiSurDisque = std::move(premier.AussiSurDisque);
    pli.AussiSurDisque.insert(pli.AussiSurDisque.end(), second.AussiSurDisque.begin(), second.AussiSurDisque.end());
    if (second.Numero != 0)
        pli.AussiSurDisque.push_back(second.Numero);
    // The entries kept on their file while a refusal of them was not on disk.
    pli.SaisiesSurDisque = std::move(premier.SaisiesSurDisque);
    pli.SaisiesSurDisque.insert(pli.SaisiesSurDisque.end(), second.SaisiesSurDisque.begin(), second.SaisiesSurDisque.end());
    // On disk: the fold in the first one's place, and only then the others
    // taken off; a stop between them tells one twice, never not at all.
    // While the fold is not on disk they stay there, each by itself, until
    // it is told.
    bool surDisque = false;
    if (pli.Numero != 0)
        surDisque = Remplacer && Remplacer(pli);
    else if (Conserver) {
        pli.Numero = Conserver(pli);
        surDisque = pli.Numero != 0;
    }
    if (surDisque) {
        std::erase_if(pli.AussiSurDisque, [this](uint64_t numero) { return Retirer && Retirer(numero); });
        // The fold on disk counts their refusals: their entries may go.
        RetirerSaisies(pli.SaisiesSurDisque);
    }
    premier = std::move(pli);
    liste.erase(liste.begin() + 1);
}

RepriseRefus TRefusSaisies::Reprendre(std::vector<RefusRetenu> refus, TDateTime maintenant)
{
    RepriseRefus reprise;
    for (RefusRetenu &r : refus) {
        if (r.Auteur.empty() || r.Texte.empty()) {
            if (r.Numero != 0 && Retirer)
                Retirer(r.Numero);
            reprise.Oublies += Compte(r);
            continue;
        }
        // Its age is the clock's word only: counted, never a reason to
        // forget it untold.
        if (r.Quand > maintenant)
            reprise.Futurs += Compte(r);
        else if (maintenant - Debut(r) > DureeMaxRefusJours)
            reprise.Anciens += Compte(r);
        Ajouter(std::move(r));
    }
    return reprise;
}

void TRefusSaisies::Montrer(const std::string &auteur, std::vector<RefusRetenu> &refus, RefusMontres &montres) const
{
    const auto p = refus_.find(auteur);
    if (p == refus_.end())
        return;
    for (const RefusRetenu &r : p->second) {
        montres.Refus.emplace_back(auteur, r.Marque);
        refus.push_back(r);
        if (r.Repete)
            refus.back().Texte += AvisRefusRepete;
    }
}

void TRefusSaisies::Remis(const RefusMontres &montres)
{
    const auto retire = [this](uint64_t numero) { return numero == 0 || !Retirer || Retirer(numero); };
    for (const auto &[auteur, marque] : montres.Refus) {
        const auto p = refus_.find(auteur);
        if (p == refus_.end())
            continue;
        std::vector<RefusRetenu> &liste = p->second;
        const auto it = std::find_if(liste.begin(), liste.end(), [m = marque](const RefusRetenu &r) { return r.Marque == m; });
        // Taken off by another page that showed it, or changed since: what
        // stands now is still to tell.
        if (it == liste.end())
            continue;
        // Every record it stands for, each tried even when one fails; the
        // entries kept on their file until it was told.
        if (retire(it->Numero))
            it->Numero = 0;
        std::erase_if(it->AussiSurDisque, retire);
        RetirerSaisies(it->SaisiesSurDisque);
        const bool resteSurDisque = it->Numero != 0 || !it->AussiSurDisque.empty();
        if (resteSurDisque && !it->Repete) {
            // Told, but a restart would tell it again: its next showing says so.
            it->Repete = true;
            it->Marque = ++marques_;
            continue;
        }
        liste.erase(it);
        if (liste.empty())
            refus_.erase(p);
    }
}

std::vector<std::string> TRefusSaisies::Textes(std::vector<RefusRetenu> refus, RefusMontres &montres, size_t debut)
{
    // In the order they were made (a fold before what followed it); their
    // marks in the same order, so that the rank of a text names its refusal.
    std::stable_sort(refus.begin(), refus.end(),
                     [](const RefusRetenu &a, const RefusRetenu &b) { return Debut(a) < Debut(b); });
    montres.Refus.resize(std::min(debut, montres.Refus.size()));
    std::vector<std::string> textes;
    for (RefusRetenu &r : refus) {
        montres.Refus.emplace_back(r.Auteur, r.Marque);
        textes.push_back(std::move(r.Texte));
    }
    return textes;
}

std::vector<std::string> TRefusSaisies::MontrerProfesseur(uint32_t professeur, RefusMontres &montres)
{
    if (professeur == 0)
        return {};
    std::vector<RefusRetenu> refus;
    const size_t debut = montres.Refus.size();
    const std::string auteur = AuteurProfesseur(professeur);
    Montrer(auteur, refus, montres);
    // Kept under his record while the base did not know him (nor knows him yet).
    if (const std::string parNumero = PrefixeNumeroProfesseur + std::to_string(professeur); parNumero != auteur)
        Montrer(parNumero, refus, montres);
    return Textes(std::move(refus), montres, debut);
}

std::vector<std::string> TRefusSaisies::MontrerParent(std::string_view login, std::string_view compte,
                                                      uint32_t identifiantEleve, RefusMontres &montres)
{
    std::vector<RefusRetenu> refus;
    const size_t debut = montres.Refus.size();
    if (!login.empty()) {
        Montrer(AuteurCompte(login, compte), refus, montres);
        if (identifiantEleve != 0)
            Montrer(AuteurCompteEleve(login, compte, identifiantEleve), refus, montres);
    }
    // An answer or wishes that named no account: the pupil's parents.
    if (identifiantEleve != 0)
        Montrer(AuteurEleve(identifiantEleve), refus, montres);
    return Textes(std::move(refus), montres, debut);
}

bool TRefusSaisies::RefusEnAttente(const TypeEnregistrementRequeteHttp &requete) const
{
    const std::string auteur = AuteurSaisie(requete);
    const auto it = auteur.empty() ? refus_.end() : refus_.find(auteur);
    if (it == refus_.end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](const RefusRetenu &r) {
        return r.Regroupes > 0 || (r.Genre == requete.Genre && r.SousGenre == requete.SousGenre);
    });
}

size_t TRefusSaisies::Nombre() const
{
    size_t n = 0;
    for (const auto &[auteur, liste] : refus_)
        n += liste.size();
    return n;
}

TRefusSaisies &RefusSaisies()
{
    static TRefusSaisies refus;
    return refus;
}

namespace {

// The notice's behaviour, run where it stands (its last child):
// - shown already by a page of the same window that holds this one (the
//   page of a tab and the detail page it asks at once), with every text of
//   this one: not shown twice (that page's acknowledgement names the same
//   refusals; this one, out of sight, names none);
// - its height (margins included) in the page's CSS variable
//   --refus-saisies, which the frames of the page sized on the window take
//   off their height: the notice, first in the body, pushes nothing below
//   what a frame that does not scroll shows;
// - its button closes it (click, Enter, Space): the variable back to 0, and
//   the focus, when it was in the notice, on the page's next control.
// Whatever fails leaves the notice as the server wrote it, the page going on.
constexpr char ScriptAvisRefus[] =
    "try { (function (AAvis) {"
    " if (!AAvis || !AAvis.querySelector) return;"
    " var LRacine = document.documentElement;"
    " var LTextes = function (A) { return Array.prototype.map.call(A.querySelectorAll(\"p\"),"
    " function (P) { return P.textContent; }); };"
    " try {"
    " var LMiens = LTextes(AAvis);"
    " for (var LFenetre = window; LFenetre.parent && LFenetre.parent !== LFenetre;) {"
    " LFenetre = LFenetre.parent;"
    " var LAutre = LFenetre.document.querySelector(\".RefusSaisies\");"
    " if (!LAutre || LAutre.style.display == \"none\") continue;"
    " var LSiens = LTextes(LAutre);"
    " if (LMiens.every(function (T) { return LSiens.indexOf(T) >= 0; })) { AAvis.style.display = \"none\"; break; }"
    " }"
    " } catch (e) {}"
    " var LHauteur = function () {"
    " var LStyle = getComputedStyle(AAvis);"
    " var LValeur = AAvis.isConnected && AAvis.style.display != \"none\""
    " ? AAvis.offsetHeight + parseFloat(LStyle.marginTop) + parseFloat(LStyle.marginBottom) : 0;"
    " LRacine.style.setProperty(\"--refus-saisies\", LValeur + \"px\");"
    " };"
    " AAvis.querySelector(\"button\").addEventListener(\"click\", function () {"
    " var LSuivant = null;"
    " if (AAvis.contains(document.activeElement)) {"
    " var LChamps = document.querySelectorAll(\"a[href], button, input:not([type=hidden]), select, textarea, iframe,"
    " [tabindex]\");"
    " for (var i = 0; i < LChamps.length && !LSuivant; i++)"
    " if (!AAvis.contains(LChamps[i]) && (AAvis.compareDocumentPosition(LChamps[i]) &"
    " Node.DOCUMENT_POSITION_FOLLOWING) && LChamps[i].tabIndex >= 0 && !LChamps[i].disabled &&"
    " LChamps[i].getClientRects().length > 0) LSuivant = LChamps[i];"
    " }"
    " AAvis.remove();"
    " LRacine.style.removeProperty(\"--refus-saisies\");"
    " if (LSuivant) LSuivant.focus();"
    " });"
    " if (typeof ResizeObserver == \"function\") new ResizeObserver(LHauteur).observe(AAvis);"
    " else window.addEventListener(\"resize\", LHauteur);"
    " LHauteur();"
    " })(document.currentScript && document.currentScript.parentNode); } catch (e) {}";

// Where a page's body begins: just after its opening tag (read past the
// head, attribute values in quotes skipped), npos for a page without one.
size_t DebutCorps(std::string_view page)
{
    const auto chercher = [&](std::string_view motif, size_t depuis) {
        const auto it = std::search(page.begin() + static_cast<std::ptrdiff_t>(std::min(depuis, page.size())),
                                    page.end(), motif.begin(), motif.end(), [](char a, char b) {
                                        return std::tolower(static_cast<unsigned char>(a)) == b;
                                    });
        return it == page.end() ? std::string_view::npos : static_cast<size_t>(it - page.begin());
    };
    const size_t tete = chercher("</head>", 0);
    for (size_t i = chercher("<body", tete == std::string_view::npos ? 0 : tete); i != std::string_view::npos;
         i = chercher("<body", i + 1)) {
        size_t j = i + std::string_view("<body").size();
        if (j < page.size() && page[j] != '>' && !std::isspace(static_cast<unsigned char>(page[j])))
            continue;
        for (char guillemet = 0; j < page.size(); ++j) {
            if (guillemet != 0) {
                if (page[j] == guillemet)
                    guillemet = 0;
            } else if (page[j] == '"' || page[j] == '\'') {
                guillemet = page[j];
            } else if (page[j] == '>') {
                return j + 1;
            }
        }
        return std::string_view::npos;
    }
    return std::string_view::npos;
}

} // namespace

Html AvisRefusSaisies(const std::vector<std::string> &textes)
{
    if (textes.empty())
        return Html();
    // Its texts at most 40 % of the window's height, scrolled within the
    // notice past it (with the keyboard too): what the page shows below
    // stays in sight, and a frame page that does not scroll lets its
    // reader reach them all.
    Html avis("<div class=\"RefusSaisies\" style=\"display:flex;align-items:flex-start;gap:8px;"
              "border:2px solid #B00000;background:#FFFFFF;color:#B00000;padding:2px 6px;margin:4px\">"
              "<div role=\"alert\" tabindex=\"0\" style=\"flex:1 1 auto;max-height:40vh;overflow-y:auto\">");
    for (const std::string &t : textes)
        avis += Html("<p style=\"margin:4px 0\">") + TexteHtml(t) + Html("</p>");
    avis += Html("</div><button type=\"button\" style=\"flex:none;margin:4px 0;border:1px solid #B00000;"
                 "background:#FFFFFF;color:#B00000;font:inherit;cursor:pointer\">") +
            TexteHtml(TexteFermerAvisRefus) + Html("</button>") + ElementScript(Script(ScriptAvisRefus)) + Html("</div>");
    return avis;
}

size_t InsererAvisRefusSaisies(std::string &page, const std::vector<std::string> &textes)
{
    const size_t debut = DebutCorps(page);
    if (textes.empty() || debut == std::string::npos || page.find("</body>", debut) == std::string::npos)
        return std::string::npos;
    const std::string avis = AvisRefusSaisies(textes).Texte();
    page.insert(debut, avis);
    return debut + avis.size();
}
