/*
 * Carries a pupil's general appreciation for one class and period from display to storage. The
 * detail composer hands action 1 to the posting function; otherwise it shows the statement, or a
 * wait page while an entry is pending. Posting checks the text and queues it with a record of what
 * the page had shown, without touching the table. The handler later compares that record with the
 * stored text, then creates, replaces or deletes the appreciation.
 */
#include "pages/KelHttpComposeVarlixReleve.h"

#include "base/KelClasse.h"
#include "base/ToutesTables.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/kit/KelHttpChaine.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/entries/TextesSaisis.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpComposeReleve.h"
#include "pages/KelHttpComposeVarlixAppreciations.h"
#include "pages/KelHttpComposeVarlixMenus.h"
#include "tables/KelAppreciation.h"
#include "tables/KelEleve.h"

#include <string>

namespace {

constexpr uint32_t ActionSaisieAppreciation = 1;
constexpr uint32_t DelaiRelanceSecondes = 3;
constexpr int32_t GenreAppreciationGenerale = 0;

std::string N(uint32_t n) { return std::to_string(n); }

// The stored general appreciation of the pupil (record number) for the
// class and period, empty without one; positions kept.
std::string AppreciationReleveStockee(uint32_t eleve, uint32_t classe, uint32_t periode)
{
    // Both lookups below move the current rows. The guards restore them on every return, so the
    // handler, which calls this between its own lookups, stays on its pupil.
    GardePositionLigne eleves(FichierEleve);
    TableAppreciation::GardePosition appreciations;
    // The search works on the current pupil, so AllerA must succeed first; the || skips the search
    // when the pupil is not found.
    if (!TableEleve::AllerA(eleve) || !ChercherAppreciationGeneraleEleveCourant(classe, periode))
        return std::string();
    return AppreciationTexte(false);
}

} // namespace

TResultatPage ComposerVarlixReleveDetail(const TContextePage &contexte)
{
    // Tested before the selection is parsed because a post has another layout: pupil then class,
    // where a selection starts with the class.
    if (contexte.Action == ActionSaisieAppreciation)
        return TResultatPage::SaisiePostee(SaisirAppreciationReleve(contexte), Script(ScriptDetailVarlix));
    TSelectionMenu s;
    if (!ExtraireSelectionMenu(contexte.Donnees, s))
        return TResultatPage::ErreurDonnees("s\xE9lection illisible");
    TResultatPage page;
    if (ComposerMessageSelection(contexte, PageVarlixReleve, s.Premier, s.Second, page))
        return page;
    const uint32_t eleve = static_cast<uint32_t>(s.Second);
    // The selection was checked against the teacher's lists by the
    // dispatcher; the code and the period read as the list offers them.
    PeriodeReleve periode;
    periode.Periode = s.Periode;
    periode.Code = s.Mode;
    uint8_t genre = 0;
    // Only the success of the conversion matters here, genre is not read afterwards. A code the
    // menu does not offer, such as 7, stops here.
    if (!GenrePeriodeDeCode(periode.Code, genre))
        return TResultatPage::ErreurDonnees("code de p\xE9riode " + N(periode.Code));
    // While his appreciation of the pupil waits, the page says so.
    if (ComposerPageAttenteSaisie(contexte, PageVarlixReleve, eleve, page))
        return page;
    return ComposerReleve(contexte, true, contexte.Professeur(), s.Premier, eleve, periode);
}

TResultatPage SaisirAppreciationReleve(const TContextePage &contexte)
{
    // A working copy, since each extraction takes its field off the front. With
    // "12^%5^%1^%Bien^%GQZ7", eleve is 12, classe 5, periode 1, texte "Bien", and "GQZ7" is left
    // unread.
    std::string donnees = contexte.Donnees, texte;
    int32_t eleve = 0, classe = 0, periode = 0;
    if (!ExtraireEntierPositif(donnees, SeparateurListe, eleve) || !ExtraireEntierPositif(donnees, SeparateurListe, classe) ||
        !ExtraireEntierPositif(donnees, SeparateurListe, periode))
        return TResultatPage::ErreurDonnees("appr\xE9" "ciation illisible");
    // The text ends with its separator: what follows is the filling of
    // the signed block (a NUL, where the deciphered text ends, leaves it
    // without one).
    if (!ExtraireDernierTexteSaisi(donnees, texte))
        return TResultatPage::ErreurDonnees(MotifSaisieCoupee, TexteHtml(MotifSaisieCoupee));
    // 255 bytes pass and 256 are refused. An empty text passes too: it is the request to delete.
    if (texte.size() > LongueurMaxAppreciationReleve)
        return TResultatPage::ErreurDonnees(
            "appr\xE9" "ciation de " + N(static_cast<uint32_t>(texte.size())) + " caract\xE8res",
            TexteHtml(MotifAppreciationTropLongue("L'appr\xE9" "ciation g\xE9n\xE9rale", texte.size())));
    std::string motif;
    TEnsemblesAutorises ensembles(contexte.Professeur());
    if (!TEnsemblesAutorises::BaseOuverteAuxSaisies())
        return TResultatPage::ErreurDonnees(MotifBaseFermee);
    if (!ensembles.PeutSaisirAppreciationReleve(static_cast<uint32_t>(eleve), static_cast<uint32_t>(classe),
                                                static_cast<uint32_t>(periode), motif))
        return TResultatPage::ErreurDonnees(motif);
    // What the teacher changed of what his statement page showed.
    const std::string cle = CleAppreciationReleve(static_cast<uint32_t>(classe), static_cast<uint32_t>(periode));
    std::string affiche;
    const ReferencesAffichees *references = nullptr;
    // affiche receives the record of what the page had shown. It is queued beside the text, and
    // the handler decodes it from r.Affiche to detect a change made elsewhere.
    if (!ChangementsAppreciations(contexte.Session, FeuilleAppreciationReleve(static_cast<uint32_t>(eleve)),
                                  {{cle, texte}}, affiche, references))
        return PageAppreciationsChangee();
    if (contexte.File == nullptr)
        return TResultatPage::Indisponible("pas de file des saisies");
    const uint8_t etat = contexte.File->AjouterSaisieAppreciationReleve(
        static_cast<uint32_t>(eleve), static_cast<uint32_t>(classe), static_cast<uint32_t>(periode), texte,
        contexte.Professeur(), affiche, references);
    // The queue can also report a changed page after the check above has passed. That status needs
    // its own page, so it is taken out before EnFile reports the others.
    if (etat == FilePageChangee)
        return PageAppreciationsChangee();
    return TResultatPage::EnFile(etat, Html(), DelaiRelanceSecondes,
                                 Script("top.ongletvarlix.Menu_AffichePageDetail ()"));
}

void TraiterSaisieAppreciationReleve(const TypeEnregistrementRequeteHttp &r, RefusTraitement &refus)
{
    const std::string &texte = r.T1;
    if (texte.size() > LongueurMaxAppreciationReleve) {
        refus.push_back("appr\xE9" "ciation de " + N(static_cast<uint32_t>(texte.size())) + " caract\xE8res");
        return;
    }
    ValeursAffichees changements;
    // Without a readable record the comparison with the stored text is impossible, so the entry is
    // refused rather than written blindly.
    if (!DecoderValeursAffichees(r.Affiche, changements)) {
        refus.push_back(MotifAppreciationsPageInconnue);
        return;
    }
    GardePositionLigne eleves(FichierEleve);
    TableAppreciation::GardePosition appreciations;
    // Leaves the pupil current for the search further down, which takes only class and period.
    if (!TableEleve::AllerA(r.N7)) {
        refus.push_back("\xE9l\xE8ve " + N(r.N7) + " introuvable");
        return;
    }
    const std::string quoi = "appr\xE9" "ciation du relev\xE9 de l'\xE9l\xE8ve " + N(r.N7) + " (classe " + N(r.N5) +
                             ", p\xE9riode " + N(r.N6) + ")";
    // Only a text the teacher changed, where the replica still holds what
    // his page showed (the stored text as the page shows it).
    if (!AppreciationAEnvoyer(changements, CleAppreciationReleve(r.N5, r.N6),
                              AppreciationReleveAffichee(AppreciationReleveStockee(r.N7, r.N5, r.N6)), texte,
                              "L'appr\xE9" "ciation du relev\xE9 de " + NomEleveAppreciation(r.N7), refus))
        return;
    // The search also selects the row: the delete, read and modify calls below take no record
    // number, so nothing may move the position in between.
    if (ChercherAppreciationGeneraleEleveCourant(r.N5, r.N6)) {
        // With "Bien" stored, an empty text deletes it, "Bien" sends no command, and "Excellent"
        // modifies it.
        if (texte.empty()) {
            if (!SupprimerAppreciation())
                refus.push_back(quoi + " : suppression refus\xE9" "e");
        } else if (AppreciationTexte(false) != texte && !ModifierAppreciationIntitule(texte)) {
            refus.push_back(quoi + " : modification refus\xE9" "e");
        }
        // Without this return, a text that had just replaced the old one would also reach
        // CreerAppreciation below.
        return;
    }
    // An empty text where there is none: nothing to write.
    if (!texte.empty() && !CreerAppreciation(r.N7, r.N5, 0, GenreAppreciationGenerale, r.N6, texte))
        refus.push_back(quoi + " : cr\xE9" "ation refus\xE9" "e");
}
