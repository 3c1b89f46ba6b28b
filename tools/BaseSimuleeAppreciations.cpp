// The report-card appreciations as the main server keeps them: records
// named by the identifiers of their pupil, class, service and period, the
// text in the form its kind keeps (kind 8: the sign).
#include "tools/BaseSimulee.h"

#include "base/ToutesTables.h"
#include "foundation/Commandes.h"
#include "foundation/Octets.h"
#include "link/NetModif.h"
#include "tables/KelAppreciation.h"

#include <algorithm>
#include <iterator>

namespace {

// The on-disk record.
constexpr uint32_t DisqueIndicateur = 4, DisqueEleve = 8, DisqueClasse = 12, DisqueService = 16, DisquePeriode = 20,
                   DisqueGenre = 24, DisqueTexte = 28;
// The creation block: identifiers of the pupil, class and service, the
// kind, the identifier of the period, the text (a length byte and 255).
constexpr uint32_t ArgumentEleve = 0, ArgumentClasse = 4, ArgumentService = 8, ArgumentGenre = 12,
                   ArgumentPeriode = 16, ArgumentTexte = 20, TailleArgumentsCreation = 276;
constexpr size_t CapaciteTexte = 255;

struct CleAppreciation {
    uint32_t Eleve = 0, Classe = 0, Service = 0, Periode = 0;
    int32_t Genre = 0;
};

bool MemeCle(std::string_view disque, const CleAppreciation &c)
{
    return static_cast<uint8_t>(disque[DisqueIndicateur]) == 0 && LireU32LE(disque.data() + DisqueEleve) == c.Eleve &&
           LireU32LE(disque.data() + DisqueClasse) == c.Classe && LireU32LE(disque.data() + DisqueService) == c.Service &&
           LireU32LE(disque.data() + DisquePeriode) == c.Periode &&
           static_cast<int32_t>(LireU32LE(disque.data() + DisqueGenre)) == c.Genre;
}

void PoserTexte(std::string &disque, int32_t genre, std::string_view texte)
{
    EnregistrementAppreciation a{};
    a.Genre = genre;
    EcrireTexteAppreciation(a, texte);
    std::copy(std::begin(a.Texte), std::end(a.Texte), disque.begin() + DisqueTexte);
}

} // namespace

std::optional<ReponseRequeteSimulee> TBaseSimulee::TraiterAppreciations(uint32_t code, uint32_t parametre,
                                                                       std::string_view arguments)
{
    if (code != CM_CREER_APPRECIATION && code != CM_MODIFIER_INTITULE_APPRECIATION &&
        code != CM_CM_CREERMODIFIER_TABLEAUAPPRECIATIONS)
        return std::nullopt;
    // The files come in the fixed order of their places (that of the base
    // stream), whatever this process registered.
    const uint32_t numero = FichierAppreciation;
    Fichier &fichier = fichiers_[numero - 1];
    ReponseRequeteSimulee reponse;
    reponse.Statut = 1;
    const auto creer = [&](const CleAppreciation &c, std::string_view texte) {
        std::string disque(fichier.TailleDisque, '\0');
        const uint32_t identifiant = ++fichier.DernierIdentifiant;
        EcrireU32LE(disque.data() + fichier.DisqueIdentifiant, identifiant);
        EcrireU32LE(disque.data() + DisqueEleve, c.Eleve);
        EcrireU32LE(disque.data() + DisqueClasse, c.Classe);
        EcrireU32LE(disque.data() + DisqueService, c.Service);
        EcrireU32LE(disque.data() + DisquePeriode, c.Periode);
        EcrireU32LE(disque.data() + DisqueGenre, static_cast<uint32_t>(c.Genre));
        PoserTexte(disque, c.Genre, texte);
        const uint32_t position = Ajouter(numero, disque);
        reponse.Ordres.push_back({GenreOrdreCreation, numero, position, disque});
        return identifiant;
    };
    const auto changerTexte = [&](std::map<uint32_t, std::string>::iterator it, std::string_view texte) {
        PoserTexte(it->second, static_cast<int32_t>(LireU32LE(it->second.data() + DisqueGenre)), texte);
        reponse.Ordres.push_back({GenreOrdreModification, numero, it->first, it->second});
    };

    if (code == CM_CREER_APPRECIATION) {
        if (parametre != 0 || arguments.size() != TailleArgumentsCreation) {
            reponse.Statut = 0;
            return reponse;
        }
        LecteurOctets l(arguments);
        const CleAppreciation c{l.U32A(ArgumentEleve), l.U32A(ArgumentClasse), l.U32A(ArgumentService),
                                l.U32A(ArgumentPeriode), static_cast<int32_t>(l.U32A(ArgumentGenre))};
        const std::string texte = l.ChaineCourteA(ArgumentTexte, CapaciteTexte);
        const uint32_t identifiant = creer(c, texte);
        reponse.Donnees.resize(4);
        EcrireU32LE(reponse.Donnees.data(), identifiant);
        return reponse;
    }
    if (code != CM_CM_CREERMODIFIER_TABLEAUAPPRECIATIONS) {
        auto it = Designe(fichier, parametre);
        if (it == fichier.Enregistrements.end() || arguments.size() < CapaciteTexte + 1) {
            reponse.Statut = 0;
            return reponse;
        }
        changerTexte(it, LecteurOctets(arguments).ChaineCourteA(0, CapaciteTexte));
        return reponse;
    }

    // The batch: refused whole when its count does not match its bytes or
    // passes the 500 items a command may hold. Its periods are the
    // client's record numbers: the nth record of the periods' file.
    std::vector<ElementTableauAppreciations> elements;
    if (!LireTableauAppreciations(arguments, elements) || elements.size() > MaximumElementsTableauAppreciations) {
        reponse.Statut = 0;
        return reponse;
    }
    const Fichier &periodes = fichiers_[FichierPeriode - 1];
    for (const ElementTableauAppreciations &e : elements) {
        if (e.Periode == 0 || e.Periode > periodes.Enregistrements.size())
            continue;
        CleAppreciation c{e.Eleve, e.Classe, e.Service, 0, e.Genre};
        c.Periode = Identifiant(periodes, std::next(periodes.Enregistrements.begin(), e.Periode - 1)->second);
        auto it = std::find_if(fichier.Enregistrements.begin(), fichier.Enregistrements.end(),
                               [&](const auto &r) { return MemeCle(r.second, c); });
        if (it == fichier.Enregistrements.end()) {
            if (!e.Texte.empty())
                creer(c, e.Texte);
        } else if (e.Texte.empty()) {
            reponse.Ordres.push_back({GenreOrdreSuppression, numero, it->first, std::string()});
            fichier.Enregistrements.erase(it);
        } else {
            changerTexte(it, e.Texte);
        }
    }
    return reponse;
}
