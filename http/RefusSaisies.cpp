#include "http/RefusSaisies.h"

#include "tables/KelEleve.h"

namespace {

std::string AuteurProfesseur(uint32_t professeur) { return "P" + std::to_string(professeur); }
std::string AuteurCompte(std::string_view login, std::string_view compte)
{
    return "R" + std::to_string(login.size()) + ":" + std::string(login) + std::string(compte);
}
std::string AuteurEleve(uint32_t identifiant) { return "E" + std::to_string(identifiant); }

// The author of an entry, empty for no one.
std::string Auteur(const TypeEnregistrementRequeteHttp &r)
{
    if (r.Genre == GenreRequeteProfesseur)
        return r.SousGenre == RequeteConnexionProfesseur || r.N3 == 0 ? std::string() : AuteurProfesseur(r.N3);
    switch (r.SousGenre) {
    case RequeteMotDePasseParent:
    case RequeteCoordonneesParent:
        return r.T14.empty() ? std::string() : AuteurCompte(r.T14, r.T10);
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

} // namespace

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

void TRefusSaisies::Retenir(const TypeEnregistrementRequeteHttp &requete, std::string_view motif, TDateTime quand)
{
    const std::string auteur = Auteur(requete);
    const std::string saisie = NomSaisie(requete.Genre, requete.SousGenre);
    if (auteur.empty() || saisie.empty())
        return;
    std::string texte = saisie + " (" + DateHeureVersTexte(quand, true) + ") n'a pas \xE9t\xE9 enregistr\xE9" "e";
    texte[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(texte[0])));
    if (!motif.empty())
        texte += " : " + std::string(motif);
    std::vector<std::string> &liste = refus_[auteur];
    liste.push_back(std::move(texte));
    if (liste.size() > NombreMaxRefusParAuteur)
        liste.erase(liste.begin());
}

std::vector<std::string> TRefusSaisies::Prendre(const std::string &auteur)
{
    const auto p = refus_.find(auteur);
    if (p == refus_.end())
        return {};
    std::vector<std::string> textes = std::move(p->second);
    refus_.erase(p);
    return textes;
}

std::vector<std::string> TRefusSaisies::PrendreProfesseur(uint32_t professeur)
{
    return professeur == 0 ? std::vector<std::string>() : Prendre(AuteurProfesseur(professeur));
}

std::vector<std::string> TRefusSaisies::PrendreParent(std::string_view login, std::string_view compte,
                                                      uint32_t identifiantEleve)
{
    std::vector<std::string> textes = login.empty() ? std::vector<std::string>() : Prendre(AuteurCompte(login, compte));
    if (identifiantEleve != 0)
        for (std::string &t : Prendre(AuteurEleve(identifiantEleve)))
            textes.push_back(std::move(t));
    return textes;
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

Html AvisRefusSaisies(const std::vector<std::string> &textes)
{
    if (textes.empty())
        return Html();
    Html avis("<div class=\"RefusSaisies\" role=\"alert\" style=\"border:2px solid #B00000;background:#FFFFFF;"
              "color:#B00000;padding:6px;margin:6px\">");
    for (const std::string &t : textes)
        avis += Html("<p>") + TexteHtml(t) + Html("</p>");
    avis += Html("</div>");
    return avis;
}

bool InsererAvisRefusSaisies(std::string &page, const std::vector<std::string> &textes)
{
    const size_t fin = page.rfind("</body>");
    if (textes.empty() || fin == std::string::npos)
        return false;
    page.insert(fin, AvisRefusSaisies(textes).Texte());
    return true;
}
