// The assessments and the grades as the main server keeps them: the
// creation of an assessment with its links, its deletion with its links
// and grades, its optional kind, its statistics asked for again, and the
// batch of grade changes. Records are named by identifiers on disk; a
// grade, which has none, by its pupil and assessment.
#include "tools/BaseSimulee.h"

#include "base/KelDevoir.h"
#include "base/KelNoteDEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/ToutesTables.h"
#include "foundation/Commandes.h"
#include "foundation/Octets.h"
#include "link/NetModif.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// The assessment on disk: its service, the optional byte and its kind, the average.
constexpr uint32_t DisqueDevoirFacultatif = 38, DisqueDevoirVariante = 39, DisqueDevoirMoyenne = 30;
// The link on disk: identifiers of the assessment, the service and the two periods.
constexpr uint32_t DisqueLienDevoir = 4, DisqueLienService = 8, DisqueLienPrincipale = 12, DisqueLienSecondaire = 16;
// The grade on disk: its value, the pupil's and the assessment's identifiers.
constexpr uint32_t DisqueNoteValeur = 0, DisqueNoteEleve = 4, DisqueNoteDevoir = 8;
// The creation block: the 56-byte head (its link count at 44), then the links.
constexpr size_t TailleEnteteDevoir = DescripteurDevoir::TailleArgumentsCreation;
constexpr size_t PlaceNombreLiens = 44, TailleLien = 12;
constexpr uint8_t FacultatifAucun = 0, FacultatifAvecVariante = 1;

} // namespace

std::optional<ReponseRequeteSimulee> TBaseSimulee::TraiterNotes(uint32_t code, uint32_t parametre,
                                                                std::string_view arguments)
{
    if (code != CM_CREER_DEVOIR && code != CM_SUPPRIMER_DEVOIR && code != CM_MODIFIER_FACULTATIF_DEVOIR &&
        code != CM_CALCULER_MOYENNE_ET_ECART_TYPE_DEVOIR && code != CM_CREERMODIFIER_TABLEAUNOTES_D_ELEVE)
        return std::nullopt;
    // The files by their commands' module (the registry's places, which a
    // client's replica need not have declared here).
    uint32_t numeroDevoirs = 0, numeroLiens = 0, numeroNotes = 0;
    Fichier *fichierDevoirs = FichierDuModule(DescripteurDevoir::Module, numeroDevoirs);
    Fichier *fichierLiens = FichierDuModule(DescripteurRelationDevoirService::Module, numeroLiens);
    Fichier *fichierNotes = FichierDuModule(DescripteurNoteDEleve::Module, numeroNotes);
    if (fichierDevoirs == nullptr || fichierLiens == nullptr || fichierNotes == nullptr)
        return std::nullopt;
    Fichier &devoirs = *fichierDevoirs, &liens = *fichierLiens, &notes = *fichierNotes;
    ReponseRequeteSimulee reponse;
    reponse.Statut = 1;
    const auto refus = [&reponse] {
        reponse.Statut = 0;
        return reponse;
    };
    const auto supprimer = [&](uint32_t numero, Fichier &fichier, std::map<uint32_t, std::string>::iterator it) {
        reponse.Ordres.push_back({GenreOrdreSuppression, numero, it->first, std::string()});
        return fichier.Enregistrements.erase(it);
    };

    if (code == CM_CREER_DEVOIR) {
        if (parametre != 0 || arguments.size() < TailleEnteteDevoir)
            return refus();
        const uint32_t nombre = LireU32LE(arguments.data() + PlaceNombreLiens);
        if (arguments.size() != TailleEnteteDevoir + size_t{nombre} * TailleLien)
            return refus();
        std::string disque(devoirs.TailleDisque, '\0');
        for (const SegmentArguments &s : DescripteurDevoir::ArgumentsCreation)
            disque.replace(s.Disque, s.Longueur, arguments.substr(s.Argument, s.Longueur));
        const uint32_t identifiant = ++devoirs.DernierIdentifiant;
        EcrireU32LE(disque.data() + devoirs.DisqueIdentifiant, identifiant);
        EcrireU16LE(disque.data() + DisqueDevoirMoyenne, NoteSansValeur);
        reponse.Ordres.push_back({GenreOrdreCreation, numeroDevoirs, Ajouter(numeroDevoirs, disque), disque});
        for (uint32_t i = 0; i < nombre; ++i) {
            LecteurOctets l(arguments.substr(TailleEnteteDevoir + i * TailleLien, TailleLien));
            std::string lien(liens.TailleDisque, '\0');
            EcrireU32LE(lien.data() + liens.DisqueIdentifiant, ++liens.DernierIdentifiant);
            EcrireU32LE(lien.data() + DisqueLienDevoir, identifiant);
            EcrireU32LE(lien.data() + DisqueLienService, l.U32A(0));
            EcrireU32LE(lien.data() + DisqueLienPrincipale, l.U32A(4));
            EcrireU32LE(lien.data() + DisqueLienSecondaire, l.U32A(8));
            reponse.Ordres.push_back({GenreOrdreCreation, numeroLiens, Ajouter(numeroLiens, lien), lien});
        }
        reponse.Donnees.resize(4);
        EcrireU32LE(reponse.Donnees.data(), identifiant);
        return reponse;
    }
    if (code == CM_CREERMODIFIER_TABLEAUNOTES_D_ELEVE) {
        std::vector<ItemTableauNotes> items;
        if (parametre != 0 || !LireTableauNotesDEleve(arguments, items))
            return refus();
        for (const ItemTableauNotes &item : items) {
            auto it = std::find_if(notes.Enregistrements.begin(), notes.Enregistrements.end(), [&](const auto &n) {
                return LireU32LE(n.second.data() + DisqueNoteEleve) == item.IdentifiantEleve &&
                       LireU32LE(n.second.data() + DisqueNoteDevoir) == item.IdentifiantDevoir;
            });
            if (item.Valeur == NoteSansValeur) {
                if (it != notes.Enregistrements.end())
                    supprimer(numeroNotes, notes, it);
                continue;
            }
            if (it != notes.Enregistrements.end()) {
                EcrireU16LE(it->second.data() + DisqueNoteValeur, item.Valeur);
                reponse.Ordres.push_back({GenreOrdreModification, numeroNotes, it->first, it->second});
                continue;
            }
            std::string disque(notes.TailleDisque, '\0');
            EcrireU16LE(disque.data() + DisqueNoteValeur, item.Valeur);
            EcrireU32LE(disque.data() + DisqueNoteEleve, item.IdentifiantEleve);
            EcrireU32LE(disque.data() + DisqueNoteDevoir, item.IdentifiantDevoir);
            reponse.Ordres.push_back({GenreOrdreCreation, numeroNotes, Ajouter(numeroNotes, disque), disque});
        }
        return reponse;
    }
    auto devoir = Designe(devoirs, parametre);
    if (devoir == devoirs.Enregistrements.end())
        return refus();
    if (code == CM_CALCULER_MOYENNE_ET_ECART_TYPE_DEVOIR)
        return reponse;
    if (code == CM_MODIFIER_FACULTATIF_DEVOIR) {
        if (arguments.size() != 1)
            return refus();
        const uint8_t genre = static_cast<uint8_t>(arguments[0]);
        devoir->second[DisqueDevoirFacultatif] = genre == FacultatifAucun ? '\0' : '\1';
        devoir->second[DisqueDevoirVariante] = genre == FacultatifAvecVariante ? '\1' : '\0';
        reponse.Ordres.push_back({GenreOrdreModification, numeroDevoirs, devoir->first, devoir->second});
        return reponse;
    }
    // The deletion: the grades, the links, then the assessment.
    for (auto it = notes.Enregistrements.begin(); it != notes.Enregistrements.end();)
        it = LireU32LE(it->second.data() + DisqueNoteDevoir) == parametre ? supprimer(numeroNotes, notes, it) : std::next(it);
    for (auto it = liens.Enregistrements.begin(); it != liens.Enregistrements.end();)
        it = LireU32LE(it->second.data() + DisqueLienDevoir) == parametre ? supprimer(numeroLiens, liens, it) : std::next(it);
    supprimer(numeroDevoirs, devoirs, devoir);
    return reponse;
}
