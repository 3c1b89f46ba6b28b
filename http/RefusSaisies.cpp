/*
 * Turns a refused entry into two strings, a key for its author and a French sentence, and holds
 * the sentences in a map by key until that author's page takes them. Retenir builds both and ends
 * in Ajouter, which caps each author's list. The Prendre methods rebuild the same keys, so any
 * change to a key's form must serve both sides. When set, the Conserver and Retirer callbacks keep
 * a stored copy in step with the map. The last functions turn the texts taken into an HTML notice
 * placed in the page.
 */
#include "http/RefusSaisies.h"

#include "base/EntityTable.h"
#include "base/ToutesTables.h"
#include "http/KelHttpConnexion.h"
#include "tables/KelEleve.h"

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

std::string AuteurProfesseur(uint32_t professeur)
{
    // The two prefixes keep the number spaces apart: identifier 12 gives "P12", while record 12
    // without a known identifier gives "p12".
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
    // The length keeps login and account from running together: "AB" with "C" gives "R2:ABC", but
    // "A" with "BC" gives "R1:ABC".
    return PrefixeCompte + std::to_string(login.size()) + ":" + std::string(login) + nom;
}
std::string AuteurEleve(uint32_t identifiant) { return PrefixeEleve + std::to_string(identifiant); }

std::string TexteRefus(uint8_t genre, uint8_t sousGenre, std::string_view motif, TDateTime quand)
{
    std::string texte = NomSaisie(genre, sousGenre);
    // An empty name marks a kind told to no one; the empty text makes RetenirPourAuteur drop the
    // refusal.
    if (texte.empty())
        return texte;
    // The literal is split before the final "e" because that letter is also a hex digit and would
    // be read as part of the escape.
    texte += " (" + DateHeureVersTexte(quand, true) + ") n'a pas \xE9t\xE9 enregistr\xE9" "e";
    texte[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(texte[0])));
    if (!motif.empty())
        texte += " : " + std::string(motif);
    return texte;
}

} // namespace

const char MotifSaisieIllisible[] =
    "elle n'a pu \xEAtre relue au red\xE9marrage du serveur : v\xE9rifiez ce qui a \xE9t\xE9 enregistr\xE9 et "
    "saisissez de nouveau ce qui manque.";

std::string AuteurSaisie(const TypeEnregistrementRequeteHttp &r)
{
    // An empty key means that nobody is told: here for a teacher's connection or an entry without
    // a record.
    if (r.Genre == GenreRequeteProfesseur)
        return r.SousGenre == RequeteConnexionProfesseur || r.N3 == 0 ? std::string() : AuteurProfesseur(r.N3);
    switch (r.SousGenre) {
    case RequeteMotDePasseParent:
    case RequeteCoordonneesParent:
        return r.T14.empty() ? std::string() : AuteurCompte(r.T14, r.T10);
    // N3 is the pupil's number here and must be converted, whereas orientation wishes carry the
    // identifier itself. Both end in the same "E" key, so one lookup finds both.
    case RequeteReponseQuestionnaire: {
        const uint32_t identifiant = IdentifiantEleveParNumero(r.N3);
        return identifiant == 0 ? std::string() : AuteurEleve(identifiant);
    }
    case RequeteSaisieOrientations:
        return AuteurEleve(r.N3);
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
    // The whole rest of the key must be digits for the number to be shown: "p12" gives number 12,
    // but "P12x" stops at the "x" and gives plain "professeur".
    const bool lu = std::from_chars(nombre.data(), nombre.data() + nombre.size(), n).ptr == nombre.data() + nombre.size();
    switch (auteur[0]) {
    case PrefixeProfesseur:
        return lu ? "professeur d'identifiant " + std::to_string(n) : "professeur";
    case PrefixeNumeroProfesseur:
        return lu ? "professeur n\xB0 " + std::to_string(n) : "professeur";
    case PrefixeCompte:
        // Neither the login nor the account is repeated in the description.
        return "compte d'un parent";
    case PrefixeEleve:
        return lu ? "\xE9l\xE8ve d'identifiant " + std::to_string(n) : "\xE9l\xE8ve";
    default:
        return "auteur inconnu";
    }
}

std::string NomSaisie(uint8_t genre, uint8_t sousGenre)
{
    // Each branch of this inner switch returns, so a teacher's entry never reaches the parents'
    // cases below, even if the subkind values coincide.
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

void TRefusSaisies::Retenir(const TypeEnregistrementRequeteHttp &requete, std::string_view motif, TDateTime quand)
{
    RetenirPourAuteur(AuteurSaisie(requete), requete.Genre, requete.SousGenre, motif, quand);
}

void TRefusSaisies::RetenirPourAuteur(const std::string &auteur, uint8_t genre, uint8_t sousGenre,
                                      std::string_view motif, TDateTime quand)
{
    RefusRetenu refus;
    refus.Auteur = auteur;
    refus.Texte = TexteRefus(genre, sousGenre, motif, quand);
    refus.Quand = quand;
    // Tested before Conserver is called, so a refusal with no author or no wording is never
    // stored.
    if (refus.Auteur.empty() || refus.Texte.empty())
        return;
    // On disk before it is kept here: a stop before the author's next page keeps it.
    if (Conserver)
        refus.Numero = Conserver(refus);
    Ajouter(std::move(refus));
}

void TRefusSaisies::Ajouter(RefusRetenu refus)
{
    // The list is looked up before the move below, which empties the key inside refus.
    std::vector<RefusRetenu> &liste = refus_[refus.Auteur];
    liste.push_back(std::move(refus));
    // One refusal comes in per call, so removing one is enough: with a limit of 50, the 51st
    // pushes out the first. Its stored copy goes too, or it would come back at the next start.
    if (liste.size() > NombreMaxRefusParAuteur) {
        if (liste.front().Numero != 0 && Retirer)
            Retirer(liste.front().Numero);
        liste.erase(liste.begin());
    }
}

// Puts back refusals read from storage, in the order given, without calling Conserver, since they
// already have their numbers. The result counts those dropped here, not those Ajouter pushes out
// over the limit.
size_t TRefusSaisies::Reprendre(std::vector<RefusRetenu> refus, TDateTime maintenant)
{
    size_t oublies = 0;
    for (RefusRetenu &r : refus) {
        // Dates count in days; a refusal exactly DureeMaxRefusJours old is still kept.
        if (r.Auteur.empty() || r.Texte.empty() || maintenant - r.Quand > DureeMaxRefusJours) {
            if (r.Numero != 0 && Retirer)
                Retirer(r.Numero);
            ++oublies;
            continue;
        }
        Ajouter(std::move(r));
    }
    return oublies;
}

// Taking is final: texts leave the map and the storage before the caller shows them, so a caller
// that cannot show them must hold on to them.
std::vector<std::string> TRefusSaisies::Prendre(const std::string &auteur)
{
    const auto p = refus_.find(auteur);
    if (p == refus_.end())
        return {};
    std::vector<std::string> textes;
    for (RefusRetenu &r : p->second) {
        if (r.Numero != 0 && Retirer)
            Retirer(r.Numero);
        textes.push_back(std::move(r.Texte));
    }
    refus_.erase(p);
    return textes;
}

std::vector<std::string> TRefusSaisies::PrendreProfesseur(uint32_t professeur)
{
    if (professeur == 0)
        return {};
    // If the base still does not know him, this call already uses the "p" key and the next finds
    // nothing, so no text is told twice.
    std::vector<std::string> textes = Prendre(AuteurProfesseur(professeur));
    // Kept under his record while the base did not know him.
    for (std::string &t : Prendre(PrefixeNumeroProfesseur + std::to_string(professeur)))
        textes.push_back(std::move(t));
    return textes;
}

std::vector<std::string> TRefusSaisies::PrendreParent(std::string_view login, std::string_view compte,
                                                      uint32_t identifiantEleve)
{
    // AuteurCompte gives the key used when the refusal was kept; without a login only the pupil's
    // refusals are taken.
    std::vector<std::string> textes = login.empty() ? std::vector<std::string>() : Prendre(AuteurCompte(login, compte));
    if (identifiantEleve != 0)
        for (std::string &t : Prendre(AuteurEleve(identifiantEleve)))
            textes.push_back(std::move(t));
    return textes;
}

size_t TRefusSaisies::Nombre() const
{
    size_t n = 0;
    // Counts refusals, not authors: lists of 3 and 1 give 4.
    for (const auto &[auteur, liste] : refus_)
        n += liste.size();
    return n;
}

TRefusSaisies &RefusSaisies()
{
    static TRefusSaisies refus;
    return refus;
}

Html AvisRefusSaisies(const std::vector<std::string> &textes)
{
    if (textes.empty())
        return Html();
    Html avis("<div class=\"RefusSaisies\" role=\"alert\" style=\"border:2px solid #B00000;background:#FFFFFF;"
              "color:#B00000;padding:6px;margin:6px\">");
    // A reason may contain markup characters; TexteHtml escapes them, so "<script>" is displayed
    // as text.
    for (const std::string &t : textes)
        avis += Html("<p>") + TexteHtml(t) + Html("</p>");
    avis += Html("</div>");
    return avis;
}

bool InsererAvisRefusSaisies(std::string &page, const std::vector<std::string> &textes)
{
    // The last "</body>" is used, matched in lower case only. False tells the caller that the
    // texts were not shown.
    const size_t fin = page.rfind("</body>");
    if (textes.empty() || fin == std::string::npos)
        return false;
    page.insert(fin, AvisRefusSaisies(textes).Texte());
    return true;
}
