/*
 * Serves the entry page for the general appreciations at the foot of a class's report cards, takes
 * the teacher's post, and applies it later from the queue. A page request goes from the menu's
 * selection through the rights checks to the composer, which writes the lines and notes, for the
 * session, each text shown. A post is parsed, checked record by record, reduced to what differs
 * from those noted texts, then queued with both the records and the changes. The writer parses the
 * same records again and repeats the rights check before it sends anything. Composer, post and
 * writer must therefore agree on the sheet name, the text keys and the order of lines.
 */
#include "pages/KelHttpComposeVarlixAppreciationsPiedDePage.h"

#include "base/KelBulletin.h"
#include "base/KelClasse.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/ToutesTables.h"
#include "foundation/Traduc.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/entries/ReferencesSaisies.h"
#include "http/entries/TextesSaisis.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/FicheAppreciationsService.h"
#include "pages/KelHttpComposeVarlixAppreciations.h"
#include "pages/KelHttpComposeVarlixMenus.h"
#include "tables/KelAppreciation.h"
#include "tables/KelEleve.h"
#include "tables/KelMoyennes.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace {

// The one action value that sends a request to the entry path; with another value the request
// composes a page.
constexpr uint32_t ActionSaisie = 1;
constexpr uint32_t DelaiAttenteSaisie = 3;
// The service of a general appreciation.
constexpr uint32_t AucunService = 0;

// Indexed by kind minus one, so the order must follow the kinds from PiedDePageConseil to
// PiedDePageVieScolaire. A kind must be checked against that range before it is used here.
const char *const TitresGenres[] = {"EcnAffAppPiedBulletinConseil", "EcnAffAppPiedBulletinCommentaire",
                                    "EcnAffAppPiedBulletinVieScolaire"};

std::string N(int64_t valeur) { return std::to_string(valeur); }

// Stores the reason and returns false, so that a check can refuse in a single return statement.
bool Refuser(std::string &motif, std::string texte)
{
    motif = std::move(texte);
    return false;
}

// Gives the layout's own title for a slot, or an empty string when the slot is out of range or the
// layout cannot be reached. The guard is there because reading the title moves the table's current
// record.
std::string LibelleEmplacement(uint32_t bulletin, uint32_t emplacement)
{
    TableBulletin::GardePosition garde;
    if (emplacement < 1 || emplacement > NombreRubriquesBulletin || !TableBulletin::Existe() ||
        !TableBulletin::AllerA(bulletin))
        return std::string();
    // Slots count from 1 and the array from 0: slot 1 reads Rubriques[0]. The range test above
    // also keeps slot 0 from wrapping to a huge index.
    const RubriqueBulletin &r = TableBulletin::Courant().Rubriques[emplacement - 1];
    return LireChaineCourte(r.Titre, sizeof r.Titre - 1);
}

// The slots of a kind in use in the layout.
std::vector<uint32_t> EmplacementsDuGenre(uint32_t bulletin, uint32_t genre)
{
    std::vector<uint32_t> emplacements;
    for (uint32_t i = 1; i <= EmplacementsParGenrePiedDePage; ++i) {
        // Each kind owns a consecutive run of slots. With n slots per kind, kind 1 covers 1 to n
        // and kind 2 covers n+1 to 2n. The kind must be at least 1, as the subtraction is
        // unsigned.
        const uint32_t e = EmplacementsParGenrePiedDePage * (genre - 1) + i;
        // The upper bound is tested first, so a slot from PremierEmplacementInutilisable on is
        // dropped whatever the layout says of it.
        if (e < PremierEmplacementInutilisable && TEnsemblesAutorises::EmplacementUtilise(bulletin, e))
            emplacements.push_back(e);
    }
    return emplacements;
}

// The pupils of the class over the period, in name order.
std::vector<uint32_t> ElevesDeLaClasse(uint32_t classe, const BornesDePeriode &bornes)
{
    std::vector<uint32_t> eleves;
    TableEleve::GardePosition garde;
    ParcourirElevesDeLaClasseNumero(
        classe,
        [&eleves] {
            eleves.push_back(EleveCourant());
            return false;
        },
        false, bornes.Debut, bornes.Fin);
    // Sorted by number first because unique removes only neighbouring duplicates: 7, 3, 7 becomes
    // 3, 7, 7 and then 3, 7. A pupil met twice in the walk would otherwise get two sets of lines.
    std::sort(eleves.begin(), eleves.end());
    eleves.erase(std::unique(eleves.begin(), eleves.end()), eleves.end());
    // The same ranking is used by ControlerAppreciations to check a post. If one of the two
    // changed its order alone, posts from an untouched page would be refused.
    TOrdreLignesFiche ordre;
    std::sort(eleves.begin(), eleves.end(),
              [&ordre](uint32_t a, uint32_t b) { return ordre.RangEleve(a) < ordre.RangEleve(b); });
    return eleves;
}

// A general appreciation is stored with no service, and its slot number goes where a service's
// appreciation has its kind.
std::string TexteAppreciationGenerale(uint32_t eleve, uint32_t emplacement, uint32_t classe, uint32_t periode)
{
    return AppreciationStockee(AucunService, eleve, static_cast<int32_t>(emplacement), classe, periode);
}

// Names the sheet under which the shown texts are kept, for example "piedpage:12:3" for class 12
// and period 3. The slot is left out on purpose, as pages of different slots of one class and
// period share the entry. Composer and post must build the same name.
std::string FeuillePiedDePage(uint32_t classe, uint32_t periode)
{
    return "piedpage:" + N(classe) + ":" + N(periode);
}

// The records checked against the allowed sets, as they are now, and
// against the page: each at most 255 characters, and in the order of the
// page's rows (pupils by name, then slots), so that a separator inside a
// text, which would make a record of what followed it, is refused.
// `message`: what the teacher is told, when it is not only the data-error
// page.
bool ControlerAppreciations(TEnsemblesAutorises &ensembles, uint32_t classe, uint32_t periode,
                            const std::vector<TAppreciationPiedDePageSaisie> &appreciations, std::string &motif,
                            std::string &message)
{
    // A post without records parses successfully, so it has to be refused here.
    if (appreciations.empty())
        return Refuser(motif, "aucune appr\xE9" "ciation");
    TOrdreLignesFiche ordre;
    std::optional<std::pair<uint32_t, uint32_t>> precedente;
    for (const TAppreciationPiedDePageSaisie &a : appreciations) {
        if (!ensembles.PeutSaisirAppreciationPiedDePage(classe, periode, a.Eleve, a.Emplacement, motif))
            return false;
        if (a.Texte.size() > LongueurTexteAppreciationEnregistre) {
            message = MotifAppreciationTropLongue("L'appr\xE9" "ciation " + N(a.Emplacement) + " de " +
                                                      NomEleveAppreciation(a.Eleve),
                                                  a.Texte.size());
            return Refuser(motif, "appr\xE9" "ciation de l'\xE9l\xE8ve " + N(a.Eleve) + " trop longue");
        }
        // Pairs compare by pupil rank, then slot, and must strictly increase. (4,2), (4,3), (5,1)
        // passes; a second (4,2), or (4,1) after (4,2), is refused. One comparison thus catches
        // both duplicates and misplaced records.
        const std::pair<uint32_t, uint32_t> place{ordre.RangEleve(a.Eleve), a.Emplacement};
        if (precedente && !(*precedente < place)) {
            message = MotifAppreciationsHorsOrdre;
            return Refuser(motif, "appr\xE9" "ciation de l'\xE9l\xE8ve " + N(a.Eleve) +
                                      " en double ou hors de l'ordre de la page");
        }
        precedente = place;
    }
    return true;
}

// While an entry of the class waits: the wait page that asks again.
bool PageAttente(const TContextePage &contexte, uint32_t classe, TResultatPage &page)
{
    return ComposerPageAttenteSaisie(contexte, PageVarlixSaisieAppreciationPiedPage, classe, page);
}

} // namespace

// Parses records of pupil, slot and text, for the post and again for the writer. An empty input
// gives an empty list and true. On failure the list keeps the records read before the bad one, so
// callers must not use it then.
bool LireAppreciationsPiedDePage(std::string_view texte, std::vector<TAppreciationPiedDePageSaisie> &appreciations,
                                 std::string &motif)
{
    appreciations.clear();
    while (!texte.empty()) {
        std::string enregistrement;
        ExtraireChaine(texte, SeparateurEnregistrement, enregistrement);
        int32_t eleve = 0, emplacement = 0;
        TAppreciationPiedDePageSaisie a;
        // Counted from 1 for the message: with two records already read, the one that fails is
        // reported as number 3.
        const std::string numero = N(static_cast<int64_t>(appreciations.size()) + 1);
        if (!ExtraireEntierPositif(enregistrement, SeparateurChamp, eleve) ||
            !ExtraireEntierPositif(enregistrement, SeparateurChamp, emplacement))
            return Refuser(motif, "appr\xE9" "ciation " + numero + " illisible");
        // The text closed by its separator, and nothing after it: a text
        // holding a separator leaves a record that is not so.
        const std::string_view fin(SeparateurChamp);
        // Both numbers are already consumed, so what is left must be the text and one closing
        // separator. "Bien" and its separator are accepted, the separator being found at 4 and
        // ending the record. A separator after "Bi" and another after "en" is refused, since the
        // first does not end the record. An empty text passes, with its separator at 0.
        const size_t ferme = enregistrement.find(fin);
        if (ferme == std::string::npos || ferme + fin.size() != enregistrement.size())
            return Refuser(motif, "appr\xE9" "ciation " + numero + " illisible");
        ExtraireChaine(enregistrement, SeparateurChamp, a.Texte);
        a.Eleve = static_cast<uint32_t>(eleve);
        a.Emplacement = static_cast<uint32_t>(emplacement);
        appreciations.push_back(std::move(a));
    }
    return true;
}

// Entry point of the page. A post leaves at once for the queueing path, which does its own checks;
// a selection must pass the message, rights and waiting steps in turn before the page is composed.
TResultatPage ComposerPageSaisieAppreciationPiedDePage(const TContextePage &contexte)
{
    if (contexte.Action == ActionSaisie)
        return TResultatPage::SaisiePostee(MettreEnFileSaisieAppreciationPiedDePage(contexte), Script(ScriptDetailVarlix));
    TSelectionMenu s;
    if (!ExtraireSelectionMenuPiedDePage(contexte.Donnees, s))
        return TResultatPage::ErreurDonnees("s\xE9lection illisible");
    TResultatPage page;
    // The selection holds either a kind in Second or a slot in Troisieme; the kind is passed on
    // when it is not zero.
    if (ComposerMessageSelection(contexte, PageVarlixSaisieAppreciationPiedPage, s.Premier,
                                 s.Second != 0 ? s.Second : s.Troisieme, page))
        return page;
    // Principal teacher of the class with right 31, a (class, period) of
    // his menu, a kind or a slot in use in its layout.
    TEnsemblesAutorises ensembles(contexte.Professeur());
    std::string motif;
    if (!ensembles.PageAutorisee(PageVarlixSaisieAppreciationPiedPage))
        return TResultatPage::ErreurDonnees("pas professeur principal avec le droit 31");
    if (!ensembles.SelectionAutorisee(PageVarlixSaisieAppreciationPiedPage, contexte.Donnees, motif))
        return TResultatPage::ErreurDonnees(motif);
    // Asked after the rights checks, so that a teacher without rights on the class gets the
    // refusal and not the wait page.
    if (PageAttente(contexte, s.Premier, page))
        return page;
    // Negative values become 0 before the conversion, which would otherwise turn -1 into a huge
    // unsigned number. If both end up 0, the composer refuses the kind.
    return ComposerPageAppreciationsPiedDePage(contexte, s.Premier, static_cast<uint32_t>(std::max(s.Second, 0)),
                                               static_cast<uint32_t>(std::max(s.Troisieme, 0)), s.Periode);
}

// Composes the page for one slot, or for a whole kind when the slot is 0. The data string and the
// noted texts are filled in the same walk over the pupils, then the string is encrypted for the
// session and handed to the page's script.
TResultatPage ComposerPageAppreciationsPiedDePage(const TContextePage &contexte, uint32_t classe, uint32_t genre,
                                                  uint32_t emplacement, uint32_t periode)
{
    GardeCalculsMemorises calculs;
    TEnsemblesAutorises ensembles(contexte.Professeur());
    const uint32_t bulletin = ensembles.BulletinPiedDePage(classe, periode);
    if (bulletin == 0)
        return TResultatPage::ErreurDonnees("p\xE9riode " + N(periode) + " sans maquette pour la classe");
    const bool parGenre = emplacement == 0;
    // Must come before the title lookup below, which indexes TitresGenres with the kind minus one.
    if (parGenre && (genre < PiedDePageConseil || genre > PiedDePageVieScolaire))
        return TResultatPage::ErreurDonnees("genre " + N(genre));
    const std::vector<uint32_t> emplacements =
        parGenre ? EmplacementsDuGenre(bulletin, genre) : std::vector<uint32_t>{emplacement};

    GardeContexteAppreciations contexteMoyennes(contexte.Professeur(), periode);
    const BornesDePeriode bornes = FiltrePeriode;
    TChaineDonneesPage d({SeparateurListe, SeparateurEnregistrement, SeparateurChamp});
    d.Champ(classe).Champ(periode);
    d.Champ(ClotureRelationPeriodeClasse(periode, classe) != 0 ? "1" : "0");
    d.Champ(parGenre ? Traduire(TitresGenres[genre - 1]) : LibelleEmplacement(bulletin, emplacement));
    bool premiere = true;
    // Writes one line of six fields. The record separator goes before each line except the first,
    // so none trails after the last one.
    const auto ligne = [&](uint32_t eleve, uint32_t place, const std::string &libelle, bool saisie,
                           const std::string &moyenne, const std::string &texte) {
        if (!premiere)
            d.Separateur(SeparateurEnregistrement);
        premiere = false;
        d.Champ(eleve, SeparateurChamp)
            .Champ(place, SeparateurChamp)
            .Champ(libelle, SeparateurChamp)
            .Champ(saisie ? "1" : "0", SeparateurChamp)
            .Champ(moyenne, SeparateurChamp)
            .Champ(texte, SeparateurChamp);
    };
    // What the page shows and the records it names, kept for the teacher's
    // entry (with what his pages of the other slots of the class showed).
    ValeursAffichees affichees;
    ReferencesAffichees references;
    NoterReference(references, FichierProfesseur, contexte.Professeur());
    NoterReference(references, FichierClasse, classe);
    NoterReference(references, FichierPeriode, periode);
    TableEleve::GardePosition gardeEleves;
    for (uint32_t eleve : ElevesDeLaClasse(classe, bornes)) {
        NoterReference(references, FichierEleve, eleve);
        for (uint32_t e : emplacements)
            affichees[CleAppreciation(eleve, AucunService, e)] = TexteAppreciationGenerale(eleve, e, classe, periode);
        // Name and average below are asked for without the pupil's number, so they depend on this
        // move of the table's current record. A pupil it cannot reach gets no line.
        if (!TableEleve::AllerA(eleve))
            continue;
        const std::string nom = EleveNomPrenom();
        ValeurNote brute = 0, moyenne = 0;
        CalculerMoyenneGeneraleElevePeriode(0, classe, periode, brute, moyenne);
        const std::string texteMoyenne = NoteEnTexte(moyenne, true, true);
        if (parGenre) {
            // By kind, a pupil has a heading line at place 0, not editable, with name and average,
            // then an editable line per slot. With 2 slots in use, 20 pupils make 60 lines; the
            // page of a single slot has 20, each with name, average and text together.
            ligne(eleve, 0, nom, false, texteMoyenne, std::string());
            for (uint32_t e : emplacements)
                ligne(eleve, e, LibelleEmplacement(bulletin, e), true, std::string(),
                      TexteAppreciationGenerale(eleve, e, classe, periode));
        } else {
            ligne(eleve, emplacement, nom, true, texteMoyenne, TexteAppreciationGenerale(eleve, emplacement, classe, periode));
        }
    }
    d.Separateur(SeparateurListe);
    MemoireValeursAffichees().Completer(contexte.Session, FeuillePiedDePage(classe, periode), affichees, references);

    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpVarlixSaisieAppreciation"));
    squelette.ClasseCorps = Html("BodyBordureSansHaut PageSaisieAppreciationPiedPage");
    squelette.Initialisation = AppelScript("SaisieAppreciationPiedPage_Initialisation",
                                           {CleSessionPourPage(contexte.Session),
                                            CrypterPourSession(d.Texte(), contexte.Session)});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

// Checks a post from the cheapest test to the dearest and queues it only when all have passed:
// format, rights on the class, base open, each record, then comparison with the page shown. One
// bad record refuses the whole post.
TResultatPage MettreEnFileSaisieAppreciationPiedDePage(const TContextePage &contexte)
{
    // Works on a copy because each extraction removes what it reads from the front of the string.
    std::string donnees = contexte.Donnees, texte, motif;
    int32_t classe = 0, periode = 0;
    std::vector<TAppreciationPiedDePageSaisie> appreciations;
    if (!ExtraireEntierPositif(donnees, SeparateurListe, classe) ||
        !ExtraireEntierPositif(donnees, SeparateurListe, periode))
        return TResultatPage::ErreurDonnees("saisie illisible");
    // A text holding the separator (or a NUL, where the deciphered text
    // ends) would be cut there.
    if (!ExtraireDernierTexteSaisi(donnees, texte))
        return TResultatPage::ErreurDonnees(MotifSaisieCoupee, TexteHtml(MotifSaisieCoupee));
    // A record that does not read: most often a text holding a separator.
    if (!LireAppreciationsPiedDePage(texte, appreciations, motif))
        return TResultatPage::ErreurDonnees(motif.empty() ? std::string("saisie illisible") : motif,
                                            TexteHtml(MotifSaisieCoupee));
    TEnsemblesAutorises ensembles(contexte.Professeur());
    if (!ensembles.PageAutorisee(PageVarlixSaisieAppreciationPiedPage) ||
        !ensembles.ClasseOuGroupeAutorise(PageVarlixSaisieAppreciationPiedPage, static_cast<uint32_t>(classe)))
        return TResultatPage::ErreurDonnees("pas professeur principal de la classe " + N(classe) + " avec le droit 31");
    // A validation while an earlier one of the class waits is queued too:
    // what it changes is checked against what its own page showed.
    if (!TEnsemblesAutorises::BaseOuverteAuxSaisies())
        return TResultatPage::ErreurDonnees(MotifBaseFermee);
    // The reason and the teacher's message are separate: the message is filled only for a text too
    // long or out of order, and the other refusals give the reason alone.
    std::string message;
    if (!ControlerAppreciations(ensembles, static_cast<uint32_t>(classe), static_cast<uint32_t>(periode), appreciations,
                                motif, message))
        return message.empty() ? TResultatPage::ErreurDonnees(motif)
                               : TResultatPage::ErreurDonnees(motif, TexteHtml(message));
    ValeursAffichees postees;
    // Put in the stored form and under the same keys as the composer used, so that the comparison
    // below sets like against like.
    for (const TAppreciationPiedDePageSaisie &a : appreciations)
        postees[CleAppreciation(a.Eleve, AucunService, a.Emplacement)] = TexteAppreciationEnregistre(a.Texte);
    std::string affiche;
    const ReferencesAffichees *references = nullptr;
    if (!ChangementsAppreciations(contexte.Session,
                                  FeuillePiedDePage(static_cast<uint32_t>(classe), static_cast<uint32_t>(periode)),
                                  postees, affiche, references))
        return PageAppreciationsChangee();
    if (contexte.File == nullptr)
        return TResultatPage::Indisponible("pas de file des saisies");
    // The queue receives the full records and, beside them, the changes against the page. The
    // writer needs both: the text to send, and what the teacher had in front of him.
    const uint8_t etat = contexte.File->AjouterSaisieAppreciationPiedDePage(
        contexte.Professeur(), static_cast<uint32_t>(classe), static_cast<uint32_t>(periode), texte, affiche,
        references);
    // The queue can itself answer that the page has changed, and the teacher then gets the same
    // refusal as for a failed comparison above.
    if (etat == FilePageChangee)
        return PageAppreciationsChangee();
    return TResultatPage::EnFile(etat, Html(), DelaiAttenteSaisie, Script(ScriptDetailVarlix));
}

// Applies a queued entry: teacher in N3, class in N5, period in N6, records in T9. Unreadable
// records or changes end the whole entry with one refusal; after that, a refused record is
// reported and skipped while the others go on.
void TraiterSaisieAppreciationPiedDePage(const TypeEnregistrementRequeteHttp &r, RefusTraitement &refus)
{
    std::vector<TAppreciationPiedDePageSaisie> appreciations;
    std::string motif;
    if (!LireAppreciationsPiedDePage(r.T9, appreciations, motif)) {
        refus.push_back(motif);
        return;
    }
    ValeursAffichees changements;
    if (!DecoderValeursAffichees(r.Affiche, changements)) {
        refus.push_back(MotifAppreciationsPageInconnue);
        return;
    }
    GardeContexteGlobal contexte;
    TEnsemblesAutorises ensembles(r.N3);
    const uint32_t classe = r.N5, periode = r.N6;
    std::vector<ElementTableauAppreciations> elements;
    for (const TAppreciationPiedDePageSaisie &a : appreciations) {
        // Checked again because rights, period or layout may have changed while the entry waited
        // in the queue.
        if (!ensembles.PeutSaisirAppreciationPiedDePage(classe, periode, a.Eleve, a.Emplacement, motif)) {
            refus.push_back("appr\xE9" "ciation " + N(a.Emplacement) + " de l'\xE9l\xE8ve " + N(a.Eleve) + " : " +
                            motif);
            continue;
        }
        // Example: the page showed "Bien" and the teacher typed "Bon". If "Bien" is still stored,
        // "Bon" is sent; if someone has stored "Moyen" meanwhile, the record is refused and
        // "Moyen" stays.
        if (!AppreciationAEnvoyer(changements, CleAppreciation(a.Eleve, AucunService, a.Emplacement),
                                  TexteAppreciationGenerale(a.Eleve, a.Emplacement, classe, periode),
                                  TexteAppreciationEnregistre(a.Texte),
                                  "L'appr\xE9" "ciation " + N(a.Emplacement) + " de pied de bulletin de " +
                                      NomEleveAppreciation(a.Eleve),
                                  refus))
            continue;
        // Pupil and class go out as identifiers, not as the local numbers used so far, and the
        // slot fills the place of the kind.
        elements.push_back({IdentifiantEleveParNumero(a.Eleve), IdentifiantClasseParNumero(classe), AucunService,
                            periode, static_cast<int32_t>(a.Emplacement), TexteAppreciationEnregistre(a.Texte)});
    }
    EnvoyerAppreciations(elements, refus);
}
