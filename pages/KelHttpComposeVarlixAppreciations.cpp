/*
 * Shows a teacher the appreciations of one service and period, takes his posted entry and later
 * applies it. The display remembers the texts it showed under a sheet name of the session. A post
 * is read, checked against his rights, compared with that memory and queued together with its
 * changes. Applying a queued entry repeats the reading and the rights check, compares with the
 * text stored by then, and sends what is left in batches. The display has to come first: a post
 * whose sheet is not remembered is refused.
 */
#include "pages/KelHttpComposeVarlixAppreciations.h"

#include "base/KelClasse.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelService.h"
#include "base/ToutesTables.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Traduc.h"
#include "foundation/Utilitaires.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/kit/EncodeursPage.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/entries/ReferencesSaisies.h"
#include "http/entries/TextesSaisis.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/FicheAppreciationsService.h"
#include "pages/KelHttpComposeVarlixMenus.h"
#include "tables/KelEleve.h"

#include <cstdio>
#include <optional>
#include <set>
#include <tuple>

namespace {

constexpr uint32_t ActionSaisie = 1;
// The wait page: three seconds, then the detail page again.
constexpr uint32_t DelaiAttenteSaisie = 3;
constexpr char ScriptMasquerMenus[] = "top.ongletvarlix.MasquerMenus ()";
// Keeps bits 0 to 6, so the number written on the page stays within 0 to 127: 0x83 becomes 0x03.
constexpr uint8_t MasqueSeptBits = 0x7F;

const char *const TitresColonnes[NombreColonnesAppreciation] = {"EcnAffBulletinAppA", "EcnAffBulletinAppB",
                                                                "EcnAffBulletinAppC"};

std::string N(int64_t valeur) { return std::to_string(valeur); }

// The result is false in every case, so a check can set its reason and leave in one statement.
bool Refuser(std::string &motif, std::string texte)
{
    motif = std::move(texte);
    return false;
}

uint8_t Genre(bool groupe) { return groupe ? PageVarlixSaisieAppreciationGroupe : PageVarlixSaisieAppreciationClasse; }

// Display and post must build the same name, or the post finds no remembered sheet. Service 12 in
// period 3 gives "appreciations:c:12:3" for a class; the letter keeps it apart from the group
// sheet with the same numbers.
std::string FeuilleAppreciations(bool groupe, uint32_t service, uint32_t periode)
{
    return std::string("appreciations:") + (groupe ? "g:" : "c:") + N(service) + ":" + N(periode);
}

// The first answer wins: unreadable data, a message about the selection, a line outside the menu,
// a period outside the list, a wait page, and at last the sheet. The two helpers that fill page
// return true when it is the answer to give.
TResultatPage ComposerPageSelection(const TContextePage &contexte, bool groupe)
{
    const uint8_t genre = Genre(groupe);
    TSelectionMenu s;
    if (!ExtraireSelectionMenu(contexte.Donnees, s))
        return TResultatPage::ErreurDonnees("s\xE9lection illisible");
    TResultatPage page;
    if (ComposerMessageSelection(contexte, genre, s.Premier, s.Second, page))
        return page;
    // Only a line of his menu: never a colleague's service he may not see.
    TEnsemblesAutorises ensembles(contexte.Professeur());
    const uint32_t service = static_cast<uint32_t>(s.Second);
    if (ensembles.LigneService(genre, s.Premier, service) == nullptr)
        return TResultatPage::ErreurDonnees("service " + N(service) + " hors des lignes de " + N(s.Premier));
    if (s.Periode == 0 || !ensembles.PeriodeAutorisee(genre, s.Periode))
        return TResultatPage::ErreurDonnees("p\xE9riode " + N(s.Periode) + " hors de la liste");
    // Asked after the rights checks, so a service outside his lines gets the data error and not a
    // wait page.
    if (ComposerPageAttenteSaisie(contexte, genre, service, page))
        return page;
    return ComposerPageSaisieAppreciation(contexte, groupe, s.Premier, service, s.Periode);
}

// The records checked against the allowed sets, as they are now, and
// against the page: each at most 255 characters, and in the order of the
// page's lines and columns (a separator inside a text would make a record
// of what followed it, out of that order or twice). `message`: what the
// teacher is told, when it is not only the data-error page.
bool ControlerAppreciations(TEnsemblesAutorises &ensembles, uint32_t service, uint32_t periode,
                            const std::vector<TAppreciationBulletinSaisie> &appreciations, std::string &motif,
                            std::string &message)
{
    // The place of the line comes first in the tuple and the column second, so records sort by
    // line, then by column.
    TOrdreLignesFiche ordre;
    std::optional<std::tuple<PlaceLigneFiche, uint32_t>> precedente;
    for (const TAppreciationBulletinSaisie &a : appreciations) {
        // Filled by the rights check with the class it finds for the pupil; the posted class must
        // agree with it.
        uint32_t classe = 0;
        if (!ensembles.PeutSaisirAppreciationBulletin(service, a.Service, a.Eleve, periode, a.Genre, classe, motif))
            return false;
        if (a.Classe != classe)
            return Refuser(motif, "classe " + N(a.Classe) + " au lieu de " + N(classe) + " pour l'\xE9l\xE8ve " +
                                      N(a.Eleve));
        // A text that is too long is refused with its length and not shortened, so that the
        // teacher learns of it before anything is queued.
        if (a.Texte.size() > LongueurTexteAppreciationEnregistre) {
            message = MotifAppreciationTropLongue(NomAppreciationBulletin(a.Eleve, a.Genre), a.Texte.size());
            return Refuser(motif, "appr\xE9" "ciation de l'\xE9l\xE8ve " + N(a.Eleve) + " trop longue");
        }
        const std::tuple<PlaceLigneFiche, uint32_t> place{ordre.Place(a.Eleve, a.Service), a.Genre};
        // The comparison is strict, so a repeated record fails like a misplaced one. On one line,
        // column 1 then 2 passes; 2 then 1, or 2 twice, is refused.
        if (precedente && !(*precedente < place)) {
            message = MotifAppreciationsHorsOrdre;
            return Refuser(motif, "appr\xE9" "ciation de l'\xE9l\xE8ve " + N(a.Eleve) +
                                      " en double ou hors de l'ordre de la page");
        }
        precedente = place;
    }
    return true;
}

} // namespace

// Reads records of pupil, service, class, column and text. The post and the later application both
// use it on the same text, so a change of format has to suit the entries already queued. On false
// the list may hold the records read before the bad one, and the callers here drop it.
bool LireAppreciationsBulletin(std::string_view texte, std::vector<TAppreciationBulletinSaisie> &appreciations,
                               std::string &motif)
{
    appreciations.clear();
    if (texte.empty())
        return Refuser(motif, "aucune appr\xE9" "ciation");
    // Each turn takes one record off the front of the view, which ends the loop; the caller's
    // string is not touched.
    while (!texte.empty()) {
        std::string enregistrement;
        ExtraireChaine(texte, SeparateurEnregistrement, enregistrement);
        int32_t eleve = 0, service = 0, classe = 0, genre = 0;
        TAppreciationBulletinSaisie a;
        // Each call takes its number off the front of the record, so the order of the four calls
        // is the format. The reason counts from 1: after two good records, the bad one is named 3.
        if (!ExtraireEntierPositif(enregistrement, SeparateurChamp, eleve) ||
            !ExtraireEntierPositif(enregistrement, SeparateurChamp, service) ||
            !ExtraireEntierPositif(enregistrement, SeparateurChamp, classe) ||
            !ExtraireEntierPositif(enregistrement, SeparateurChamp, genre))
            return Refuser(motif, "appr\xE9" "ciation " + N(static_cast<int64_t>(appreciations.size()) + 1) +
                                      " illisible");
        ExtraireChaine(enregistrement, SeparateurChamp, a.Texte);
        // The text is the last field. Something left over means that a field separator stood
        // inside it: the text was cut there, and the whole post is refused.
        if (!enregistrement.empty())
            return Refuser(motif, "appr\xE9" "ciation " + N(static_cast<int64_t>(appreciations.size()) + 1) +
                                      " illisible");
        a.Eleve = static_cast<uint32_t>(eleve);
        a.Service = static_cast<uint32_t>(service);
        a.Classe = static_cast<uint32_t>(classe);
        a.Genre = static_cast<uint32_t>(genre);
        appreciations.push_back(std::move(a));
    }
    return true;
}

// One page kind serves both uses: ActionSaisie goes to the post and its answer is wrapped with the
// detail script, while another action is read as a menu selection.
TResultatPage ComposerPageSaisieAppreciationClasse(const TContextePage &contexte)
{
    return contexte.Action == ActionSaisie
               ? TResultatPage::SaisiePostee(TraiterPosteSaisieAppreciation(contexte, false), Script(ScriptDetailVarlix))
               : ComposerPageSelection(contexte, false);
}

// The group flag changes the page kind the rights are asked for, the sheet's name and the body
// class, so display and post must pass the same one.
TResultatPage ComposerPageSaisieAppreciationGroupe(const TContextePage &contexte)
{
    return contexte.Action == ActionSaisie
               ? TResultatPage::SaisiePostee(TraiterPosteSaisieAppreciation(contexte, true), Script(ScriptDetailVarlix))
               : ComposerPageSelection(contexte, true);
}

// Makes no rights check of its own: service and period must have been matched to the teacher's
// menu before, as ComposerPageSelection does.
TResultatPage ComposerPageSaisieAppreciation(const TContextePage &contexte, bool groupe, uint32_t classeOuGroupe,
                                             uint32_t service, uint32_t periode)
{
    TDemandeFiche demande;
    demande.Service = service;
    demande.Periode = periode;
    demande.ModePage = groupe ? ModePageGroupe : ModePageClasse;
    demande.ClasseOuGroupe = classeOuGroupe;
    demande.Utilisateur = contexte.Professeur();
    const TFicheAppreciationsService fiche = ChargerFicheAppreciationsService(demande);
    // Leaves before anything is remembered, so this answer gives no sheet a post could be compared
    // with.
    if (fiche.Lignes.empty())
        return TResultatPage::Page(ComposerPageMessage(contexte.Session, "Aucun \xE9l\xE8ve pour ce service",
                                                       CouleurFondPage(PageVarlixSaisieAppreciationClasse), "",
                                                       ScriptMasquerMenus));
    // What the page shows of the texts the teacher may type, and the
    // records it names, kept for his entry.
    ValeursAffichees affichees;
    ReferencesAffichees references;
    NoterReference(references, FichierProfesseur, contexte.Professeur());
    NoterReference(references, FichierService, service);
    NoterReference(references, FichierPeriode, periode);
    // A line may have another service than the sheet's, and its own class, hence the references
    // noted line by line.
    for (const TLigneAppreciationsService &l : fiche.Lignes) {
        NoterReference(references, FichierEleve, l.Eleve);
        NoterReference(references, FichierService, l.Service);
        NoterReference(references, FichierClasse, l.Classe);
        // Columns count from 0 here and from 1 in keys and posts: k = 0 is column 1, shown as A. A
        // column that is unused or that he may not change is not remembered.
        for (uint32_t k = 0; k < NombreColonnesAppreciation; ++k)
            if (l.Modifiable && l.ColonnesUtilisees[k])
                affichees[CleAppreciation(l.Eleve, l.Service, k + 1)] =
                    AppreciationStockee(l.Service, l.Eleve, static_cast<int32_t>(k + 1), l.Classe, periode);
    }
    // Both containers are moved away here and must not be used below.
    MemoireValeursAffichees().Retenir(contexte.Session, FeuilleAppreciations(groupe, service, periode),
                                      std::move(affichees), std::move(references));

    // The page script depends on this order of parts: group flag, period, service, the three
    // averages, the column titles, the pupils' lines. SeparateurListe ends a part,
    // SeparateurEnregistrement divides it, and SeparateurChamp divides a line.
    TChaineDonneesPage d({SeparateurListe, SeparateurEnregistrement, SeparateurChamp});
    d.ChampBooleen(groupe).Champ(periode).Champ(service);
    d.Champ(NoteEnTexte(fiche.MoyenneGroupe, true, true), SeparateurEnregistrement)
        .Champ(NoteEnTexte(fiche.MoyenneBasse, true, true), SeparateurEnregistrement)
        .Champ(NoteEnTexte(fiche.MoyenneHaute, true, true));
    for (uint32_t k = 0; k < NombreColonnesAppreciation; ++k)
        d.Champ(Traduire(TitresColonnes[k]) + " " + fiche.Titres[k],
                k + 1 < NombreColonnesAppreciation ? SeparateurEnregistrement : SeparateurListe);
    // The separator goes before each line but the first, so the part does not end on an empty
    // record.
    bool premiere = true;
    for (const TLigneAppreciationsService &l : fiche.Lignes) {
        if (!premiere)
            d.Separateur(SeparateurEnregistrement);
        premiere = false;
        // A sub-subject's line on a subject's sheet has its name left blank. The field is still
        // written, so that those after it keep their positions.
        const bool sousLigne = l.ServiceMatiere == ServiceDeSousMatiere && fiche.ServiceMatiere == ServiceDeMatiere;
        d.Champ(l.Eleve, SeparateurChamp)
            .Champ(l.Service, SeparateurChamp)
            .Champ(l.Classe, SeparateurChamp)
            .Champ(static_cast<uint32_t>(SystemePeriodesClasse(l.Classe) & MasqueSeptBits), SeparateurChamp)
            .Champ(sousLigne ? std::string() : NomEleveLigne(l), SeparateurChamp)
            .Champ(NomClasseLigne(l), SeparateurChamp)
            .Champ(LibelleSousMatiereLigne(l), SeparateurChamp)
            .Champ(TexteNombresLigne(l), SeparateurChamp)
            .Champ(TexteMoyenneLigne(l), SeparateurChamp)
            .Champ(l.Modifiable ? "1" : "0", SeparateurChamp)
            .Champ(static_cast<uint32_t>(ClotureRelationPeriodeClasse(periode, l.Classe) & MasqueSeptBits),
                   SeparateurChamp);
        // All the texts of the line come first, then one flag per column telling whether it is
        // used; the last flag has no separator because the line ends there.
        for (uint32_t k = 0; k < NombreColonnesAppreciation; ++k)
            d.Champ(TexteAppreciationLigne(fiche, l, k), SeparateurChamp);
        for (uint32_t k = 0; k < NombreColonnesAppreciation; ++k) {
            d.Valeur(l.ColonnesUtilisees[k] ? "1" : "0");
            if (k + 1 < NombreColonnesAppreciation)
                d.Separateur(SeparateurChamp);
        }
    }
    d.Separateur(SeparateurListe);

    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpVarlixSaisieAppreciation"));
    squelette.ClasseCorps = groupe ? Html("BodyBordureSansHaut PageSaisieAppreciationGroupe")
                                   : Html("BodyBordureSansHaut PageSaisieAppreciationClasse");
    // The data travel encrypted for the session, with the session's key as the other argument of
    // the script call.
    squelette.Initialisation = AppelScript("SaisieAppreciation_Initialisation",
                                           {CleSessionPourPage(contexte.Session),
                                            CrypterPourSession(d.Texte(), contexte.Session)});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

// Nothing reaches the queue unless every check before it has passed, and each failure answers a
// page at once.
TResultatPage TraiterPosteSaisieAppreciation(const TContextePage &contexte, bool groupe)
{
    const uint8_t genre = Genre(groupe);
    // A copy, because the extractions below take their fields off the front of the string.
    std::string donnees = contexte.Donnees, texte;
    int32_t periode = 0, service = 0;
    std::vector<TAppreciationBulletinSaisie> appreciations;
    std::string motif;
    // Period first, then service, as in the data of the page; FeuilleAppreciations takes them the
    // other way round.
    if (!ExtraireEntierPositif(donnees, SeparateurListe, periode) ||
        !ExtraireEntierPositif(donnees, SeparateurListe, service))
        return TResultatPage::ErreurDonnees("saisie illisible");
    // A text holding the separator (or a NUL, where the deciphered text
    // ends) would be cut there.
    if (!ExtraireDernierTexteSaisi(donnees, texte))
        return TResultatPage::ErreurDonnees(MotifSaisieCoupee, TexteHtml(MotifSaisieCoupee));
    // A record that does not read: most often a text holding a separator.
    if (!LireAppreciationsBulletin(texte, appreciations, motif))
        return texte.empty() ? TResultatPage::ErreurDonnees(motif)
                             : TResultatPage::ErreurDonnees(motif, TexteHtml(MotifSaisieCoupee));
    TEnsemblesAutorises ensembles(contexte.Professeur());
    // This checks the sheet's own service. Those of the lines may differ and are checked record by
    // record in ControlerAppreciations.
    if (!ensembles.ServiceAutorise(genre, static_cast<uint32_t>(service)))
        return TResultatPage::ErreurDonnees("service " + N(service) + " hors des lignes du professeur");
    // A validation while an earlier one of the sheet waits is queued too:
    // what it changes is checked against what its own page showed.
    if (!TEnsemblesAutorises::BaseOuverteAuxSaisies())
        return TResultatPage::ErreurDonnees(MotifBaseFermee);
    std::string message;
    if (!ControlerAppreciations(ensembles, static_cast<uint32_t>(service), static_cast<uint32_t>(periode),
                                appreciations, motif, message))
        return message.empty() ? TResultatPage::ErreurDonnees(motif)
                               : TResultatPage::ErreurDonnees(motif, TexteHtml(message));
    // What the teacher changed of what his page showed.
    ValeursAffichees postees;
    // Keys must be built as they were for the display, and texts cut as they will be when applied,
    // or the comparisons would not be between like things.
    for (const TAppreciationBulletinSaisie &a : appreciations)
        postees[CleAppreciation(a.Eleve, a.Service, a.Genre)] = TexteAppreciationEnregistre(a.Texte);
    std::string affiche;
    const ReferencesAffichees *references = nullptr;
    // On success references points into the remembered sheet and is no copy, so it is used at once
    // by the call that queues the entry.
    if (!ChangementsAppreciations(contexte.Session,
                                  FeuilleAppreciations(groupe, static_cast<uint32_t>(service), static_cast<uint32_t>(periode)),
                                  postees, affiche, references))
        return PageAppreciationsChangee();
    if (contexte.File == nullptr)
        return TResultatPage::Indisponible("pas de file des saisies");
    // The text is queued as posted and read again when applied; affiche carries the changes found
    // against the page.
    const uint8_t etat = contexte.File->AjouterSaisieAppreciationBulletin(
        contexte.Professeur(), static_cast<uint32_t>(service), static_cast<uint32_t>(periode), texte, affiche,
        references);
    // The queue too can find that the page has changed, and the teacher then gets the same answer
    // as for a sheet not remembered.
    if (etat == FilePageChangee)
        return PageAppreciationsChangee();
    return TResultatPage::EnFile(etat, Html(), DelaiAttenteSaisie, Script(ScriptDetailVarlix));
}

// ---------------------------------------------------------------- applying

void EnvoyerAppreciations(const std::vector<ElementTableauAppreciations> &elements, RefusTraitement &refus)
{
    for (size_t debut = 0; debut < elements.size(); debut += TailleLotAppreciations) {
        const size_t fin = std::min(elements.size(), debut + TailleLotAppreciations);
        const std::vector<ElementTableauAppreciations> lot(elements.begin() + static_cast<std::ptrdiff_t>(debut),
                                                           elements.begin() + static_cast<std::ptrdiff_t>(fin));
        if (!CreerModifierTableauAppreciations(PreparerTableauAppreciations(lot)))
            refus.push_back("lot de " + N(static_cast<int64_t>(lot.size())) + " appr\xE9" "ciations (" +
                            N(static_cast<int64_t>(debut) + 1) + " \xE0 " + N(static_cast<int64_t>(fin)) +
                            ") refus\xE9 par le serveur principal");
    }
}

std::string TexteAppreciationEnregistre(std::string texte)
{
    // Without this test resize would lengthen a short text with NUL characters.
    if (texte.size() > LongueurTexteAppreciationEnregistre)
        texte.resize(LongueurTexteAppreciationEnregistre);
    return texte;
}

// An empty result stands for a missing table, a missing record or an empty text alike. The guard
// is there because the search moves the table's position, which a caller may be relying on.
std::string AppreciationStockee(uint32_t service, uint32_t eleve, int32_t genre, uint32_t classe, uint32_t periode)
{
    TableAppreciation::GardePosition garde;
    if (!TableAppreciation::Existe() || !ChercherAppreciation(service, eleve, genre, classe, periode))
        return std::string();
    return TexteAppreciation(TableAppreciation::Courant());
}

// These literals are split where a letter from a to f follows an escape: written together, "\xE9"
// and "e" would be read as one longer hexadecimal escape.
const char MotifSaisieCoupee[] =
    "Un texte contient un caract\xE8re qui ne peut pas \xEAtre enregistr\xE9 (caract\xE8re de contr\xF4le, \xAB ^% \xBB, "
    "\xAB @\xA3 \xBB ou \xAB \xA7| \xBB) : votre saisie n'a pas \xE9t\xE9 enregistr\xE9" "e.";

const char MotifAppreciationsHorsOrdre[] =
    "Les appr\xE9" "ciations envoy\xE9" "es ne suivent pas les lignes de la page : un texte contient peut-\xEAtre "
    "\xAB @\xA3 \xBB ou \xAB \xA7| \xBB, qui ne peuvent pas \xEAtre enregistr\xE9s, ou la page a chang\xE9 depuis son "
    "affichage. Votre saisie n'a pas \xE9t\xE9 enregistr\xE9" "e.";

std::string MotifAppreciationTropLongue(const std::string &quoi, size_t longueur)
{
    return quoi + " compte " + N(static_cast<int64_t>(longueur)) + " caract\xE8res, plus que les " +
           N(static_cast<int64_t>(LongueurTexteAppreciationEnregistre)) +
           " qu'une appr\xE9" "ciation peut garder : votre saisie n'a pas \xE9t\xE9 enregistr\xE9" "e.";
}

// Column 1 gives A, 2 gives B and 3 gives C, so genre must be at least 1. Both uses here come
// after the rights check on that column.
std::string NomAppreciationBulletin(uint32_t eleve, uint32_t genre)
{
    return "L'appr\xE9" "ciation " + std::string(1, static_cast<char>('A' + genre - 1)) + " de " +
           NomEleveAppreciation(eleve);
}

const char MotifAppreciationsPageInconnue[] =
    "La page a chang\xE9 depuis son affichage : vos appr\xE9" "ciations n'ont pas \xE9t\xE9 enregistr\xE9" "es. "
    "Affichez la page de nouveau.";

// A pupil no longer in the table is named by number, so a refusal can still be worded.
std::string NomEleveAppreciation(uint32_t eleve)
{
    TableEleve::GardePosition garde;
    return TableEleve::AllerA(eleve) ? EleveNomPrenom() : "l'\xE9l\xE8ve " + N(eleve);
}

// Pupil 7, service 12, column 2 gives "a7.12.2"; the dots keep 1 and 23 apart from 12 and 3. The
// period is not in the key because the sheet's name holds it.
std::string CleAppreciation(uint32_t eleve, uint32_t service, uint32_t genre)
{
    return "a" + N(eleve) + "." + N(service) + "." + N(genre);
}

// False means that the sheet is not remembered for this session or that the posted values cannot
// be matched with it; references is then null. On true, affiche holds the changes in the encoding
// that DecoderValeursAffichees reads when the entry is applied.
bool ChangementsAppreciations(uint32_t session, const std::string &feuille, const ValeursAffichees &postees,
                              std::string &affiche, const ReferencesAffichees *&references)
{
    references = nullptr;
    const FeuilleAffichee *page = MemoireValeursAffichees().TrouverFeuille(session, feuille);
    ValeursAffichees changements;
    if (page == nullptr || !ChangementsPoste(page->Valeurs, postees, changements))
        return false;
    affiche = EncoderValeursAffichees(changements);
    references = &page->References;
    return true;
}

TResultatPage PageAppreciationsChangee()
{
    return TResultatPage::ErreurDonnees(MotifAppreciationsPageInconnue, TexteHtml(MotifAppreciationsPageInconnue));
}

namespace {

// What a refusal of a text changed meanwhile says of the author's own text.
std::string TexteNonEnregistre(const std::string &postee)
{
    // Given back whole (at most the 255 characters a post may hold, its
    // line breaks kept), so that its author can put it with the other one.
    return postee.empty() ? std::string("votre effacement du texte n'a pas \xE9t\xE9 enregistr\xE9.")
                          : "votre texte \xAB " + postee + " \xBB n'a pas \xE9t\xE9 enregistr\xE9.";
}

} // namespace

// True tells the caller to send the text. replique is the text stored now and postee the
// teacher's. A conflict adds a refusal that quotes his text, with another wording after a
// recovery; the remaining decisions send nothing and add no message.
bool AppreciationAEnvoyer(const ValeursAffichees &changements, const std::string &cle, const std::string &replique,
                          const std::string &postee, const std::string &quoi, RefusTraitement &refus)
{
    switch (DeciderValeur(changements, cle, replique, postee)) {
    case DecisionValeur::Ecrire:
        return true;
    case DecisionValeur::Conflit:
        refus.push_back(EstReprise(changements)
                            ? MotifConflitApresReprise(quoi) + " Pour m\xE9moire, " + TexteNonEnregistre(postee)
                            : quoi + " a \xE9t\xE9 modifi\xE9" "e par ailleurs depuis l'affichage de votre page : " +
                                  TexteNonEnregistre(postee));
        return false;
    default:
        return false;
    }
}

// Runs some time after the post, so rights, class and stored text are looked up again. An
// unreadable entry is refused whole, while a record refused for its rights or a conflict is
// reported and the others go on.
void TraiterSaisieAppreciationBulletin(const TypeEnregistrementRequeteHttp &r, RefusTraitement &refus)
{
    // The trace depends on a setting. When it fails this is reported, but the entry is still
    // applied.
    if (ParametresServeurHTTP().LireBooleen("ConserverFichierSaisie") &&
        !TracerSaisieAppreciations(r.N3, r.N6, r.T9, RepertoireApplication(), HorlogeCourante().Maintenant()))
        refus.emplace_back("trace de la saisie impossible");
    std::vector<TAppreciationBulletinSaisie> appreciations;
    std::string motif;
    if (!LireAppreciationsBulletin(r.T9, appreciations, motif)) {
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
    std::vector<ElementTableauAppreciations> elements;
    for (const TAppreciationBulletinSaisie &a : appreciations) {
        uint32_t classe = 0;
        if (!ensembles.PeutSaisirAppreciationBulletin(r.N4, a.Service, a.Eleve, r.N6, a.Genre, classe, motif)) {
            refus.push_back("appr\xE9" "ciation " + N(a.Genre) + " de l'\xE9l\xE8ve " + N(a.Eleve) + " (service " +
                            N(a.Service) + ") : " + motif);
            continue;
        }
        if (!AppreciationAEnvoyer(changements, CleAppreciation(a.Eleve, a.Service, a.Genre),
                                  AppreciationStockee(a.Service, a.Eleve, static_cast<int32_t>(a.Genre), classe, r.N6),
                                  TexteAppreciationEnregistre(a.Texte), NomAppreciationBulletin(a.Eleve, a.Genre),
                                  refus))
            continue;
        // The numbers used so far are turned into identifiers for the main server, and the class
        // is the one the rights check found, not the posted one.
        elements.push_back({IdentifiantEleveParNumero(a.Eleve), IdentifiantClasseParNumero(classe),
                            IdentifiantServiceParNumero(a.Service), r.N6, static_cast<int32_t>(a.Genre),
                            TexteAppreciationEnregistre(a.Texte)});
    }
    // One call after the loop, so that the batches are filled with accepted records alone.
    EnvoyerAppreciations(elements, refus);
}

// Adds an entry to the day's file, whose name comes from maintenant. The folder is appended to
// repertoire as it stands, so that path must end with a slash.
bool TracerSaisieAppreciations(uint32_t professeur, uint32_t periode, const std::string &texte,
                               const std::string &repertoire, TDateTime maintenant)
{
    const std::string dossier = repertoire + "journaux/debug/";
    if (!CreerArborescencePrivee(dossier))
        return false;
    int annee = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0, milli = 0;
    DecoderDate(maintenant, annee, mois, jour);
    DecoderHeure(maintenant, heure, minute, seconde, milli);
    // Month and day are padded to two digits, so that names sort by date: 7 March 2025 ends in
    // 2025-03-07.htm.
    const std::string fichier = dossier + "saisiedesappreciations" + N(annee) + "-" + CompleterZeros(mois, 2) + "-" +
                                CompleterZeros(jour, 2) + ".htm";
    // The file is HTML, so the teacher's text is escaped and its markup shows as text.
    const std::string lignes = "<BR><--- " + N(heure) + "h" + N(minute) + "mn " + N(seconde) + "s ---><BR>\r\n" +
                               html(N(professeur)) + "]-[" + html(N(periode)) + "]-[" + html(texte) + "]-[<BR>\r\n" +
                               "<hr width=\"1000\">\r\n";
    std::FILE *flux = OuvrirJournalPrive(fichier);
    if (flux == nullptr)
        return false;
    const bool ecrit = std::fwrite(lignes.data(), 1, lignes.size(), flux) == lignes.size();
    // fclose stands first so that it runs even after a short write; in the other order the stream
    // would stay open. Its own failure counts too, since buffered text may be written only then.
    return std::fclose(flux) == 0 && ecrit;
}
