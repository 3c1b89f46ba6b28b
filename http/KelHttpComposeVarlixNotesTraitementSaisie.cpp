/*
 * Carries a teacher's grade entry from posted text to stored records in three stages: reading,
 * planning and applying. Planning compares the entry with the lists of what the page should hold
 * and with the base, writes nothing, and keeps only real differences. Applying follows the plan,
 * and goes on after a refused change while noting it. The page handler reads and plans only to
 * answer at once, then queues the raw texts; the queue's handler reads and plans again before it
 * applies. The tables have a current record that many calls rely on, hence the position guards.
 */
#include "http/KelHttpComposeVarlixNotesTraitementSaisie.h"

#include "base/KelNoteDEleve.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/KelRelationEleveService.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Traduc.h"
#include "foundation/Utilitaires.h"
#include "http/EncodeursPage.h"
#include "http/KelHttpChaine.h"
#include "http/KelParametreServeurHTTP.h"
#include "link/EtatConnexion.h"
#include "tables/KelEleve.h"

#include <algorithm>
#include <fstream>
#include <map>

// The separators nest: this one parts cells, the next the fields of a block, the third the blocks
// of the page. SeparateurDevoirsSupprimes is the first byte of SeparateurNotes2, so it may only
// cut a text already taken out of its block.
const char SeparateurNotes1[] = "!#";
const char SeparateurNotes2[] = "\xB5$";
const char SeparateurNotes3[] = "^%";
const char SeparateurDevoirsSupprimes[] = "\xB5";
const char SeparateurNumerosNotes[] = "+";

namespace {

// The links of one posted assessment, at most (a group service has one
// class part per class of its group).
constexpr int32_t MaxLiensDevoir = 1000;
// A bonus is a signed grade of at most 20 points either way.
constexpr ValeurNote BonusMaximal = NoteVingt;

const char TexteArrondiZero[] = "0";
const char TexteArrondiDemi[] = "0.5";
const char TexteArrondiUn[] = "1";
const char TexteArrondiDixieme[] = "0.1";

// The constant False lets a check set its reason and stop in one return statement.
bool Refus(std::string &motif, std::string texte)
{
    motif = std::move(texte);
    return false;
}

std::string Date(TDateTime date) { return DateHeureVersTexte(date, false); }

// ------------------------------------------------------------ reading

bool LireListeNumeros(std::string_view texte, std::string_view separateur, std::vector<uint32_t> &numeros)
{
    // An empty text is a valid empty list. After a refusal the list holds the numbers read so far
    // and must not be used.
    numeros.clear();
    while (!texte.empty()) {
        int32_t n = 0;
        if (!ExtraireEntierPositif(texte, separateur, n))
            return false;
        numeros.push_back(static_cast<uint32_t>(n));
    }
    return true;
}

bool LireCellules(std::string_view texte, std::vector<ValeurNote> &notes, std::vector<std::string> &textes)
{
    notes.clear();
    textes.clear();
    while (!texte.empty()) {
        std::string cellule;
        ExtraireChamp(texte, SeparateurNotes1, cellule);
        std::string copie = cellule;
        ValeurNote note = 0;
        // The text is kept before the conversion, so after a refusal the last text is the faulty
        // cell, and there is one text more than there are notes. The error messages quote that
        // last text.
        textes.push_back(cellule);
        if (!ExtraireNoteAffichee(copie, SeparateurNotes1, note))
            return false;
        notes.push_back(note);
    }
    return true;
}

std::string ErreurLecture(std::string_view quoi)
{
    return FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieIllisible"), {quoi});
}

bool LireParametres(std::string texte, ParametresServiceSaisis &p, std::string &erreur)
{
    const std::string_view s = SeparateurNotes2;
    if (!ExtraireBooleen(texte, s, p.Modifie))
        return Refus(erreur, ErreurLecture("service"));
    // An unchanged service ends the reading here; the rest of the block is ignored and the other
    // parameters keep their initial values.
    if (!p.Modifie)
        return true;
    int32_t service = 0;
    std::string a1, a2, c1, c2, coefficient;
    ValeurNote valeur = 0;
    // The order of the terms is the order of the fields in the text. && evaluates from left to
    // right and stops at the first unreadable field, so moving a term would make the following
    // ones read the wrong fields.
    const bool lu = ExtraireEntierPositif(texte, s, service) && ExtraireBooleen(texte, s, p.Facultatif) &&
                    ExtraireBooleen(texte, s, p.MoyenneParSousMatiere) && ExtraireBooleen(texte, s, p.NotesSupA10) &&
                    ExtraireBooleen(texte, s, p.AvecBonus) && ExtraireNoteAffichee(texte, s, p.CoefficientNoteHaute) &&
                    ExtraireNoteAffichee(texte, s, p.CoefficientNoteBasse) && ExtraireChaine(texte, s, a1) &&
                    ExtraireChaine(texte, s, a2) && ExtraireChaine(texte, s, c1) && ExtraireChaine(texte, s, c2) &&
                    ExtraireChaine(texte, s, coefficient) && ExtraireNote(coefficient, SeparateurNotes1, valeur) &&
                    ExtraireBooleen(texte, s, p.RefBulletin);
    if (!lu)
        return Refus(erreur, ErreurLecture("service"));
    p.Service = static_cast<uint32_t>(service);
    // Each rounding arrives as two texts, one per family of modes, and becomes a single mode.
    p.Arrondi = ModeArrondiSaisi(a1, a2);
    p.ArrondiMoyenneClasse = ModeArrondiSaisi(c1, c2);
    p.CoefficientService = valeur;
    return true;
}

bool LireLiens(std::string_view texte, int32_t nombre, std::vector<LienSaisi> &liens)
{
    liens.clear();
    for (int32_t i = 0; i < nombre; ++i) {
        std::string ignore;
        int32_t classe = 0, principale = 0, secondaire = 0, service = 0;
        // A link has six fields, of which the first and the last are read only to get past them.
        if (!(ExtraireChaine(texte, SeparateurNotes1, ignore) && ExtraireEntierPositif(texte, SeparateurNotes1, classe) &&
              ExtraireEntierPositif(texte, SeparateurNotes1, principale) &&
              ExtraireEntierPositif(texte, SeparateurNotes1, secondaire) &&
              ExtraireEntierPositif(texte, SeparateurNotes1, service) && ExtraireChaine(texte, SeparateurNotes1, ignore)))
            return false;
        liens.push_back({static_cast<uint32_t>(classe), static_cast<uint32_t>(principale),
                         static_cast<uint32_t>(secondaire), static_cast<uint32_t>(service)});
    }
    // The announced number must use up the text exactly: text left after the last link is refused
    // like a missing field.
    return texte.empty();
}

bool LireDevoirs(std::string_view texte, TSaisieNotes &saisie, std::string &erreur)
{
    const std::string_view s = SeparateurNotes2;
    std::string eleves;
    // The separator must follow the pupils even when there is no assessment; without this test the
    // whole block would be taken for the list of pupils.
    if (texte.find(s) == std::string::npos)
        return Refus(erreur, ErreurLecture("devoirs"));
    ExtraireChamp(texte, s, eleves);
    if (!LireListeNumeros(eleves, SeparateurNumerosNotes, saisie.Eleves))
        return Refus(erreur, ErreurLecture("\xE9l\xE8ves"));
    while (!texte.empty()) {
        DevoirSaisi d;
        int32_t numero = 0, service = 0, nombre = 0;
        std::string ignore, liens, cellules;
        // The count is compared with its limit before LireLiens loops on it, and the links are cut
        // out as one text so that their own separator cannot disturb the outer fields.
        const bool lu = ExtraireBooleen(texte, s, d.DevoirModifie) && ExtraireBooleen(texte, s, d.NotesModifiees) &&
                        ExtraireEntierPositif(texte, s, numero) && ExtraireDate(texte, s, d.Date) &&
                        ExtraireEntierPositif(texte, s, service) && ExtraireNote(texte, s, d.Coefficient) &&
                        ExtraireBooleen(texte, s, d.FacultatifVariante) && ExtraireBooleen(texte, s, d.Facultatif) &&
                        ExtraireChaine(texte, s, d.Commentaire) && ExtraireBooleen(texte, s, d.Verrouille) &&
                        ExtraireChaine(texte, s, ignore) && ExtraireEntierPositif(texte, s, nombre) &&
                        nombre <= MaxLiensDevoir && ExtraireChaine(texte, s, liens) &&
                        LireLiens(liens, nombre, d.Liens) && ExtraireChaine(texte, s, cellules);
        if (!lu)
            return Refus(erreur, ErreurLecture("devoirs"));
        d.Numero = static_cast<uint32_t>(numero);
        d.Service = static_cast<uint32_t>(service);
        // The cells are converted apart from the other fields so that the message can name the
        // faulty cell and the date, which has been read by then.
        if (!LireCellules(cellules, d.Notes, d.TextesNotes)) {
            const std::string fautive = d.TextesNotes.empty() ? std::string() : d.TextesNotes.back();
            return Refus(erreur, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieNoteIllisible"),
                                               {fautive, Date(d.Date)}));
        }
        // The scale and its option come after the cells in the text, so they can only be read now.
        if (!(ExtraireNote(texte, s, d.Bareme) && ExtraireBooleen(texte, s, d.RamenerSur20)))
            return Refus(erreur, ErreurLecture("devoirs"));
        saisie.Devoirs.push_back(std::move(d));
    }
    return true;
}

// The common end of both LireSaisieNotes: the five texts must already be in the entry, and are
// converted here into lists and values.
bool LireChamps(uint32_t periode, uint32_t service, TSaisieNotes &saisie, std::string &erreur)
{
    saisie.Periode = periode;
    saisie.Service = service;
    std::string_view paires = saisie.TextePaires;
    // Pupil and relation alternate: "3+7+4+9" gives the pairs (3, 7) and (4, 9).
    while (!paires.empty()) {
        int32_t eleve = 0, relation = 0;
        if (!(ExtraireEntierPositif(paires, SeparateurNumerosNotes, eleve) &&
              ExtraireEntierPositif(paires, SeparateurNumerosNotes, relation)))
            return Refus(erreur, ErreurLecture("bonus"));
        saisie.PairesBonus.emplace_back(static_cast<uint32_t>(eleve), static_cast<uint32_t>(relation));
    }
    // The bonus cells go with the pairs by position; that there are as many of one as of the other
    // is checked in the planning.
    if (!LireCellules(saisie.TexteBonus, saisie.Bonus, saisie.TextesBonus))
        return Refus(erreur, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieBonusIllisible"),
                                           {saisie.TextesBonus.empty() ? std::string() : saisie.TextesBonus.back()}));
    if (!LireListeNumeros(saisie.TexteSupprimes, SeparateurDevoirsSupprimes, saisie.DevoirsSupprimes))
        return Refus(erreur, ErreurLecture("devoirs"));
    return LireParametres(saisie.TexteParametres, saisie.Parametres, erreur) &&
           LireDevoirs(saisie.TexteDevoirs, saisie, erreur);
}

// ------------------------------------------------------------ checks

class GardesPositions {
    // Declaring one object takes the seven guards together, and they are released when it goes out
    // of scope, whichever return is taken.
    TableDevoir::GardePosition devoirs_;
    TableNoteDEleve::GardePosition notes_;
    TableEleve::GardePosition eleves_;
    TableService::GardePosition services_;
    TableRelationDevoirService::GardePosition liens_;
    TableRelationEleveService::GardePosition relations_;
    TableRelationPeriodeService::GardePosition periodes_;
};

bool PeriodeExiste(uint32_t periode)
{
    TablePeriode::GardePosition garde;
    // Number 0 stands for no period and is refused before any search.
    return periode != 0 && TablePeriode::AllerA(periode);
}

bool DansAnneeScolaire(TDateTime date)
{
    TDateTime debut = 0, fin = 0;
    BornesAnneeScolaire(debut, fin);
    // The upper limit is counted from the first day. The + 1 with a strict comparison admits a
    // time of day on the last day.
    return date >= debut && date < debut + JoursAnneeScolaire + 1;
}

std::string NomEleve(uint32_t eleve)
{
    TableEleve::GardePosition garde;
    // EleveNomPrenom takes no number: it reads the current pupil, so AllerA must succeed first. An
    // unknown pupil gives an empty name in the message.
    return TableEleve::AllerA(eleve) ? EleveNomPrenom() : std::string();
}

bool EleveSuit(uint32_t eleve, uint32_t service, uint32_t classe, TDateTime date)
{
    TableEleve::GardePosition garde;
    // The follow test also works on the current pupil, hence the move in front of it.
    return TableEleve::AllerA(eleve) && EleveSuitServiceALaDate(service, classe, date);
}

// Two decimals reach 99 at most, so hundredths of 100 or more mark a code that is not a number.
constexpr uint8_t CentiemesParUnite = 100;

// A number (not a special mark, not a blank cell's code).
bool ValeurNumerique(ValeurNote note) { return EstNoteValide(note) && CentiemesNote(note) < CentiemesParUnite; }

// A grade a cell may hold on that scale: a special mark, or a value from
// 0 to the scale.
bool NoteAdmise(ValeurNote note, ValeurNote bareme)
{
    // The marks are admitted first because the scale says nothing about them. This relies on their
    // codes being contiguous from NoteNonRendue to NoteAbsent.
    if (note >= NoteNonRendue && note <= NoteAbsent)
        return true;
    return ValeurNumerique(note) && SigneNote(note) >= 0 && note <= bareme;
}

// The periods of a link: a main period, a secondary one or none, both
// periods of the base, both open for the link's class.
bool PeriodesAdmises(const LienSaisi &lien)
{
    // The main period must exist, so 0 is refused there, while 0 as secondary period means none.
    if (!PeriodeExiste(lien.PeriodePrincipale) || lien.PeriodeSecondaire == lien.PeriodePrincipale ||
        (lien.PeriodeSecondaire != 0 && !PeriodeExiste(lien.PeriodeSecondaire)))
        return false;
    return ClotureRelationPeriodeClasse(lien.PeriodePrincipale, lien.Classe) == 0 &&
           (lien.PeriodeSecondaire == 0 || ClotureRelationPeriodeClasse(lien.PeriodeSecondaire, lien.Classe) == 0);
}

// The order counts as well as the content. The periods are left out of the comparison because they
// are what the teacher may change on a link.
bool MemesLiens(const std::vector<LienSaisi> &saisis, const std::vector<std::pair<uint32_t, uint32_t>> &attendus)
{
    if (saisis.size() != attendus.size())
        return false;
    for (size_t i = 0; i < saisis.size(); ++i)
        if (saisis[i].Classe != attendus[i].first || saisis[i].Service != attendus[i].second)
            return false;
    return true;
}

bool LienStocke(uint32_t devoir, uint32_t service, EnregistrementRelationDevoirService &lien)
{
    TableRelationDevoirService::GardePosition garde;
    if (!TableRelationDevoirService::ChercherPar(TableRelationDevoirService::IndexDevoirService,
                                                 [&](EnregistrementRelationDevoirService &l) {
                                                     l.Devoir = devoir;
                                                     l.Service = service;
                                                 }))
        return false;
    // The record is copied while the guard still holds the position; when no link is found the
    // caller's record stays as it was.
    lien = TableRelationDevoirService::Courant();
    return true;
}

bool NoteStockee(uint32_t devoir, uint32_t eleve, ValeurNote &valeur)
{
    TableNoteDEleve::GardePosition garde;
    // False means that no grade is stored, and the caller's value is then left alone, which
    // ChangementsNotes uses with its initial NoteSansValeur.
    if (!ChercherNoteDEleve(devoir, eleve))
        return false;
    valeur = TableNoteDEleve::Courant().Valeur;
    return true;
}

// The teacher's allowed sets on a service the entry changes.
bool Permis(const TListesSaisieNotes &listes, uint32_t service, std::string &motif)
{
    std::string raison;
    // When no permission function is set there is no restriction.
    if (!listes.PeutModifierService || listes.PeutModifierService(service, raison))
        return true;
    return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieNonPermise"), {raison}));
}

std::string MessageDevoirFerme(TDateTime date)
{
    return FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieDevoirFerme"), {Date(date)});
}

// The grade changes of one assessment's cells: (pupil, value), each pupil
// once; the blank codes change nothing; the follow test decides who may
// get a change.
struct ContexteNotes {
    // The references are only borrowed: the structure is built as a temporary in the call to
    // ChangementsNotes and must not be kept.
    const TSaisieNotes &Saisie;
    const TListesSaisieNotes &Listes;
    const DevoirSaisi &Devoir;
    uint32_t Numero; // 0 for a created assessment
    TDateTime Date;
    ValeurNote Bareme;
};

bool ChangementsNotes(const ContexteNotes &c, std::vector<std::pair<uint32_t, ValeurNote>> &notes, std::string &motif)
{
    std::map<uint32_t, ValeurNote> vus;
    // Cell j belongs to row j of the pupils and of their classes. Both callers compare the number
    // of cells with the number of pupils first, because the accesses below are not checked.
    for (size_t j = 0; j < c.Devoir.Notes.size(); ++j) {
        const ValeurNote code = c.Devoir.Notes[j];
        if (code == NoteCelluleNonSuivie || code == NoteCelluleVideDouble)
            continue;
        // An emptied cell asks for the removal of the grade, unlike the two blank codes skipped
        // above.
        const ValeurNote valeur = code == NoteCelluleVide ? NoteSansValeur : code;
        const uint32_t eleve = c.Listes.Eleves[j];
        if (valeur != NoteSansValeur && !NoteAdmise(valeur, c.Bareme))
            return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieNoteHorsBareme"),
                                              {c.Devoir.TextesNotes[j], NomEleve(eleve), Date(c.Date)}));
        ValeurNote stockee = NoteSansValeur;
        const bool existe = c.Numero != 0 && NoteStockee(c.Numero, eleve, stockee);
        // With 12 stored, a cell of 12 is skipped and an emptied cell goes on as a removal; an
        // empty cell with nothing stored is skipped too. This comes before the follow test, so an
        // unchanged grade of a pupil who no longer follows the service does not block the entry.
        if (valeur == NoteSansValeur ? !existe : existe && stockee == valeur)
            continue;
        // Who may get a grade: by group, the chosen service in the row's
        // class; by class, the assessment's service there; a created
        // assessment, one of its links.
        bool suit = false;
        if (c.Numero == 0) {
            for (const LienSaisi &lien : c.Devoir.Liens)
                suit = suit || EleveSuit(eleve, lien.Service, lien.Classe, c.Date);
        } else {
            suit = EleveSuit(eleve, c.Listes.ParGroupe ? c.Listes.ServiceChoisi : c.Devoir.Service,
                             c.Listes.ClassesEleves[j], c.Date);
        }
        if (!suit)
            return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieEleveNonSuivi"),
                                              {NomEleve(eleve), Date(c.Date)}));
        // A pupil may stand in several rows. Equal changes count once and different ones are
        // refused; rows left as stored never reach this map, so they do not contradict a changed
        // row.
        const auto [place, nouveau] = vus.emplace(eleve, valeur);
        if (!nouveau) {
            if (place->second != valeur)
                return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieDeuxNotes"),
                                                  {NomEleve(eleve), Date(c.Date)}));
            continue;
        }
        notes.emplace_back(eleve, valeur);
    }
    return true;
}

bool ValeursDevoirAdmises(const DevoirSaisi &d, std::string &motif)
{
    // An existing assessment comes here only when its own fields are marked as changed, so one
    // outside these limits does not prevent an entry of grades alone.
    if (d.Coefficient == 0 || d.Bareme == 0 || !DansAnneeScolaire(d.Date))
        return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieDevoirIncorrect"), {Date(d.Date)}));
    return true;
}

bool PlanifierDevoirExistant(const TSaisieNotes &saisie, const TListesSaisieNotes &listes, const DevoirSaisi &d,
                             const DevoirAttendu &attendu, EtapeDevoir &etape, std::string &motif)
{
    const std::string changee = Traduire("KelHttpComposeVarlixNotesSaisiePageChangee");
    // The number of cells is compared here because ChangementsNotes pairs cells and pupils by
    // index.
    if (d.Service != attendu.Service || !MemesLiens(d.Liens, attendu.Liens) || d.Notes.size() != listes.Eleves.size())
        return Refus(motif, changee);
    EnregistrementDevoir stocke;
    {
        TableDevoir::GardePosition garde;
        if (!TableDevoir::AllerA(d.Numero))
            return Refus(motif, changee);
        // A copy is taken because the calls below may move the table before the last comparisons
        // are made.
        stocke = TableDevoir::Courant();
    }
    ChangementDevoir &c = etape.Changement;
    c.Numero = d.Numero;
    c.Valeurs = d;
    // The comment is cut to the length of the record before it is compared; otherwise a longer
    // text would count as a change each time the page is sent.
    c.Valeurs.Commentaire = d.Commentaire.substr(0, LongueurCommentaireDevoir);
    if (d.DevoirModifie) {
        if (!ValeursDevoirAdmises(d, motif))
            return false;
        c.Date = stocke.Date != d.Date;
        c.Coefficient = stocke.Coefficient != d.Coefficient;
        c.Verrouillage = (stocke.Verrouille != 0) != d.Verrouille;
        // The variant implies the option: with the variant posted True and the option False, the
        // stored option is still compared with True. Applying combines the two in the same way.
        c.Facultatif = (stocke.Facultatif != 0) != (d.FacultatifVariante || d.Facultatif) ||
                       (stocke.VarianteFacultatif != 0) != d.FacultatifVariante;
        c.Commentaire = LireChaineCourte(stocke.Commentaire, LongueurCommentaireDevoir) != c.Valeurs.Commentaire;
        c.Bareme = stocke.Bareme != d.Bareme;
        c.RamenerSur20 = (stocke.RamenerSur20 != 0) != d.RamenerSur20;
        // The periods are compared link by link, and one difference is enough to mark them as
        // changed.
        for (const LienSaisi &lien : d.Liens) {
            EnregistrementRelationDevoirService l;
            if (!LienStocke(d.Numero, lien.Service, l))
                return Refus(motif, changee);
            if (l.PeriodePrincipale != lien.PeriodePrincipale || l.PeriodeSecondaire != lien.PeriodeSecondaire)
                c.Periodes = true;
        }
        // Once one link differs, all the links are checked and put in the plan, since
        // ModifierPeriodesRelationsDevoirService receives the list in one call. Closed periods do
        // not matter here while the periods stay as stored.
        if (c.Periodes)
            for (const LienSaisi &lien : d.Liens) {
                if (!PeriodesAdmises(lien))
                    return Refus(motif, MessageDevoirFerme(d.Date));
                c.Liens.push_back({lien.Service, lien.PeriodePrincipale, lien.PeriodeSecondaire});
            }
    }
    // The grades are judged by the date and scale that will hold after the entry: the posted ones
    // if the assessment is changed, the stored ones otherwise.
    const TDateTime date = d.DevoirModifie ? d.Date : stocke.Date;
    const ValeurNote bareme = d.DevoirModifie ? d.Bareme : stocke.Bareme;
    if (d.NotesModifiees && !ChangementsNotes({saisie, listes, d, d.Numero, date, bareme}, etape.Notes, motif))
        return false;
    const bool change = c.Date || c.Coefficient || c.Verrouillage || c.Facultatif || c.Commentaire || c.Bareme ||
                        c.RamenerSur20 || c.Periodes || !etape.Notes.empty();
    // An assessment sent back unchanged passes before the ownership, lock and permission checks,
    // so a page may show some that the teacher cannot change.
    if (!change)
        return true;
    // Only the teacher's own assessment, in open periods, unlocked or
    // unlocked by this entry.
    const bool resteVerrouille = stocke.Verrouille != 0 && (!d.DevoirModifie || d.Verrouille);
    // The lock is left out of this list so that unlocking is possible. A locked assessment posted
    // unlocked with a new date passes, as it does not stay locked; the same date change with the
    // lock kept is refused.
    const bool autreQueVerrou = c.Date || c.Coefficient || c.Facultatif || c.Commentaire || c.Bareme ||
                                c.RamenerSur20 || c.Periodes || !etape.Notes.empty();
    if (!ServiceDuProfesseur(stocke.Service, listes.Professeur))
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisieServiceEtranger"));
    // Only one bit of the state is tested, because the stored lock is judged by the two values
    // above. A deletion is stricter and requires a state of 0.
    if ((EtatVerrouillageDevoir(d.Numero) & 2) != 0 || (resteVerrouille && autreQueVerrou))
        return Refus(motif, MessageDevoirFerme(stocke.Date));
    return Permis(listes, stocke.Service, motif);
}

bool PlanifierNouveauDevoir(const TSaisieNotes &saisie, const TListesSaisieNotes &listes, const DevoirSaisi &d,
                            EtapeDevoir &etape, std::string &motif)
{
    if (!listes.CreationPossible)
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisieCreationImpossible"));
    // The service and the links must be the ones the lists propose for a new assessment; only
    // their periods are the teacher's choice.
    if (d.Service != listes.ServiceTravail || !MemesLiens(d.Liens, listes.LiensNouveauDevoir) ||
        d.Notes.size() != listes.Eleves.size())
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePageChangee"));
    if (!ValeursDevoirAdmises(d, motif) || !Permis(listes, d.Service, motif))
        return false;
    // This flag makes NombreNotes and the applying stage use Nouveau instead of Changement and
    // Notes.
    etape.Creation = true;
    CreationDevoir &n = etape.Nouveau;
    // The periods are checked for each link, as a new assessment has no stored ones to keep.
    for (const LienSaisi &lien : d.Liens) {
        if (!PeriodesAdmises(lien))
            return Refus(motif, MessageDevoirFerme(d.Date));
        n.Liens.push_back({lien.Service, lien.PeriodePrincipale, lien.PeriodeSecondaire});
    }
    ValeursDevoir &v = n.Valeurs;
    v.Service = d.Service;
    v.Coefficient = d.Coefficient;
    v.Verrouille = d.Verrouille;
    v.Date = d.Date;
    // The variant implies the option, as for an existing assessment.
    v.Facultatif = d.FacultatifVariante || d.Facultatif;
    v.VarianteFacultatif = d.FacultatifVariante;
    v.Commentaire = d.Commentaire.substr(0, LongueurCommentaireDevoir);
    v.Bareme = d.Bareme;
    v.RamenerSur20 = d.RamenerSur20;
    // Number 0 tells ChangementsNotes that nothing is stored yet: empty cells give no change, and
    // a pupil must follow the service of one of the links.
    return ChangementsNotes({saisie, listes, d, 0, d.Date, d.Bareme}, n.Notes, motif);
}

bool PlanifierBonus(const TSaisieNotes &saisie, const TListesSaisieNotes &listes, TPlanSaisieNotes &plan,
                    std::string &motif)
{
    // Cell j goes with pair j and with class j of the lists; PlanifierSaisieNotes has already
    // compared the cells with the pairs.
    for (size_t j = 0; j < saisie.Bonus.size(); ++j) {
        const ValeurNote code = saisie.Bonus[j];
        if (code == NoteCelluleNonSuivie || code == NoteCelluleVideDouble)
            continue;
        // "0,00" and an empty cell both mean no bonus.
        ValeurNote valeur = code == NoteCelluleVide || code == 0 ? NoteSansValeur : code;
        // The limit applies to the absolute value, so a bonus of -20 passes and -20.5 is refused.
        if (valeur != NoteSansValeur && (!ValeurNumerique(valeur) || NoteSansSigne(valeur) > BonusMaximal))
            return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieBonusIllisible"),
                                              {saisie.TextesBonus[j]}));
        // A zero that carries a sign is not caught by the comparison with 0 above, and means no
        // bonus as well.
        if (valeur != NoteSansValeur && NoteSansSigne(valeur) == 0)
            valeur = NoteSansValeur;
        const uint32_t eleve = listes.PairesBonus[j].first;
        const uint32_t relationPeriode = listes.PairesBonus[j].second;
        // The relation number 0 means that no record exists yet; the applying stage then creates
        // one.
        ChangementBonus b{eleve, relationPeriode, 0, valeur};
        ValeurNote stocke = NoteSansValeur;
        {
            TableRelationEleveService::GardePosition garde;
            if (TableRelationEleveService::ChercherPar(TableRelationEleveService::IndexEleveRelation,
                                                       [&](EnregistrementRelationEleveService &r) {
                                                           r.Eleve = eleve;
                                                           r.RelationPeriodeService = relationPeriode;
                                                       })) {
                b.Relation = TableRelationEleveService::Numero();
                stocke = TableRelationEleveService::Courant().Bonus;
            }
        }
        // A stored zero is reduced to no value like a typed one, so an empty cell over a stored 0
        // is not a change.
        if (stocke == 0 || NoteSansSigne(stocke) == 0)
            stocke = NoteSansValeur;
        if (stocke == valeur)
            continue;
        // The checks from here on concern only a real change, so a closed period does not refuse
        // bonuses sent back as they were.
        if (!listes.BonusVisibles || relationPeriode == 0)
            return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePageChangee"));
        if (ClotureRelationPeriodeClasse(listes.Periode, listes.ClassesEleves[j]) != 0)
            return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePeriodeClose"));
        // The bonuses all concern the working service, so the permission is asked once, at the
        // first change.
        if (plan.Bonus.empty() && !Permis(listes, listes.ServiceTravail, motif))
            return false;
        plan.Bonus.push_back(b);
    }
    return true;
}

bool PlanifierParametres(const TSaisieNotes &saisie, const TListesSaisieNotes &listes, TPlanSaisieNotes &plan,
                         std::string &motif)
{
    const ParametresServiceSaisis &p = saisie.Parametres;
    if (!p.Modifie)
        return true;
    if (p.Service != listes.ServiceTravail)
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePageChangee"));
    ChangementParametresService &c = plan.ChangementParametres;
    c.Service = p.Service;
    c.Valeurs = p;
    // LireParametres reads these two as displayed grades, which lets marks, blanks and negative
    // values through; they are refused here.
    for (ValeurNote coefficient : {p.CoefficientNoteHaute, p.CoefficientNoteBasse})
        if (!ValeurNumerique(coefficient) || SigneNote(coefficient) < 0)
            return Refus(motif, ErreurLecture("service"));
    {
        TableService::GardePosition garde;
        if (!TableService::AllerA(p.Service))
            return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePageChangee"));
        // This option belongs to the service itself, while the fields compared below belong to its
        // relation with the period.
        c.Facultatif = (TableService::Courant().Facultatif != 0) != p.Facultatif;
    }
    {
        TableRelationPeriodeService::GardePosition garde;
        // The comparisons below need the stored relation of this period, which must be the current
        // record while they are made.
        if (ChercherRelationPeriodeService(listes.Periode, p.Service)) {
            const EnregistrementRelationPeriodeService &r = TableRelationPeriodeService::Courant();
            c.RelationPeriodeService = TableRelationPeriodeService::Numero();
            c.MoyenneParSousMatiere = (r.MoyenneParSousMatiere != 0) != p.MoyenneParSousMatiere;
            c.NotesSupA10 = (r.NotesSupA10 != 0) != p.NotesSupA10;
            c.AvecBonus = (r.AvecBonus != 0) != p.AvecBonus;
            c.CoefficientNoteHaute = r.CoefficientNoteHaute != p.CoefficientNoteHaute;
            c.CoefficientNoteBasse = r.CoefficientNoteBasse != p.CoefficientNoteBasse;
            c.Arrondi = r.Arrondi != p.Arrondi;
            c.ArrondiMoyenneClasse = r.ArrondiMoyenneClasse != p.ArrondiMoyenneClasse;
            c.CoefficientService = r.CoefficientService != p.CoefficientService;
            c.RefBulletin = (r.RefBulletin != 0) != p.RefBulletin;
        }
    }
    // A form marked as changed whose values equal the stored ones leaves this False, and then
    // neither the closed periods nor the permission are looked at.
    plan.Parametres = c.Facultatif || c.MoyenneParSousMatiere || c.NotesSupA10 || c.AvecBonus ||
                      c.CoefficientNoteHaute || c.CoefficientNoteBasse || c.Arrondi || c.ArrondiMoyenneClasse ||
                      c.CoefficientService || c.RefBulletin;
    if (plan.Parametres && (listes.PeriodeCloturee || ClotureServicePeriode(listes.Periode, p.Service)))
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePeriodeClose"));
    return !plan.Parametres || Permis(listes, p.Service, motif);
}

// ------------------------------------------------------------ applying

std::string Refuse(std::string_view quoi, uint32_t numero)
{
    // The literal is cut after the accented letter because "e" is a hexadecimal digit and would be
    // taken into the escape.
    return std::string(quoi) + " " + std::to_string(numero) + " refus\xE9" "e";
}

void AppliquerChangement(const ChangementDevoir &c, RefusTraitement &refus)
{
    const DevoirSaisi &v = c.Valeurs;
    auto envoyer = [&](bool changer, const char *quoi, auto commande) {
        // The commands act on the current assessment and do not receive its number, so each one is
        // preceded by a move to it. A failed move or command is noted, and the next change is
        // still tried.
        if (changer && !(TableDevoir::AllerA(c.Numero) && commande()))
            refus.push_back(Refuse(quoi, c.Numero));
    };
    envoyer(c.Date, "date du devoir", [&] { return ModifierDateDevoir(v.Date); });
    envoyer(c.Coefficient, "coefficient du devoir", [&] { return ModifierCoefficientDevoir(v.Coefficient); });
    envoyer(c.Verrouillage, "verrouillage du devoir", [&] { return ModifierVerrouillageDevoir(v.Verrouille); });
    envoyer(c.Facultatif, "option du devoir",
            [&] { return ModifierFacultatifDevoir(v.FacultatifVariante || v.Facultatif, v.FacultatifVariante); });
    envoyer(c.Commentaire, "commentaire du devoir", [&] { return ModifierCommentaireDevoir(v.Commentaire); });
    envoyer(c.Bareme, "bar\xE8me du devoir", [&] { return ModifierBaremeDevoir(v.Bareme); });
    envoyer(c.RamenerSur20, "ramener sur 20 du devoir", [&] { return ModifierRamenerSur20Devoir(v.RamenerSur20); });
    // This call takes the number itself and receives the links collected in the planning, so it
    // does not go through the helper.
    if (c.Periodes)
        ModifierPeriodesRelationsDevoirService(c.Numero, c.Liens);
}

void AppliquerParametres(const ChangementParametresService &c, uint32_t periode, RefusTraitement &refus)
{
    const ParametresServiceSaisis &v = c.Valeurs;
    // The option is changed on the service record, so it needs its own move and cannot use the
    // helper below.
    if (c.Facultatif && !(TableService::AllerA(c.Service) && ModifierFacultatifService(v.Facultatif)))
        refus.push_back(Refuse("option du service", c.Service));
    auto envoyer = [&](bool changer, const char *quoi, auto commande) {
        // The relation is looked up again before each command, because the commands change the
        // current record.
        if (changer && !(ChercherRelationPeriodeService(periode, c.Service) && commande()))
            refus.push_back(Refuse(quoi, c.Service));
    };
    envoyer(c.MoyenneParSousMatiere, "moyenne par sous-mati\xE8re du service",
            [&] { return ModifierMoyenneParSousMatiereRelationPeriodeService(v.MoyenneParSousMatiere ? 1 : 0); });
    envoyer(c.NotesSupA10, "notes sup\xE9rieures \xE0 10 du service",
            [&] { return ModifierUniquementNotesSupA10RelationPeriodeService(v.NotesSupA10 ? 1 : 0); });
    envoyer(c.AvecBonus, "bonus du service",
            [&] { return ModifierAvecBonusRelationPeriodeService(v.AvecBonus ? 1 : 0); });
    envoyer(c.CoefficientNoteHaute, "coefficient de la meilleure note du service",
            [&] { return ModifierCoefficientNoteHauteRelationPeriodeService(v.CoefficientNoteHaute); });
    envoyer(c.CoefficientNoteBasse, "coefficient de la moins bonne note du service",
            [&] { return ModifierCoefficientNoteBasseRelationPeriodeService(v.CoefficientNoteBasse); });
    envoyer(c.Arrondi, "arrondi du service", [&] { return ModifierArrondiRelationPeriodeService(v.Arrondi); });
    envoyer(c.ArrondiMoyenneClasse, "arrondi de la moyenne de classe du service",
            [&] { return ModifierArrondiMoyenneClasseRelationPeriodeService(v.ArrondiMoyenneClasse); });
    envoyer(c.CoefficientService, "coefficient du service",
            [&] { return ModifierCoefficientServiceRelationPeriodeService(v.CoefficientService); });
    envoyer(c.RefBulletin, "bulletin du service",
            [&] { return ModifierRefBulletinRelationPeriodeService(v.RefBulletin ? 1 : 0); });
}

} // namespace

// ---------------------------------------------------------------- rounding

uint8_t ModeArrondiSaisi(std::string_view premier, std::string_view second)
{
    if (premier == TexteArrondiZero && second == TexteArrondiZero)
        return ArrondiAucun;
    uint8_t mode = ArrondiAucun;
    // The first text chooses a mode that rounds up and the second one that rounds to the nearest.
    // The second wins: "0.5" and "1" give ArrondiPointProche, while "1" and "0" give
    // ArrondiPointSuperieur. The texts are compared as they stand, so "0,5" is not recognised and
    // leaves the mode alone.
    if (premier == TexteArrondiDemi)
        mode = ArrondiDemiPointSuperieur;
    else if (premier == TexteArrondiUn)
        mode = ArrondiPointSuperieur;
    else if (premier == TexteArrondiDixieme)
        mode = ArrondiDixiemeSuperieur;
    if (second == TexteArrondiDemi)
        mode = ArrondiDemiPointProche;
    else if (second == TexteArrondiUn)
        mode = ArrondiPointProche;
    else if (second == TexteArrondiDixieme)
        mode = ArrondiDixiemeProche;
    return mode;
}

// ---------------------------------------------------------------- reading

bool LireSaisieNotes(std::string_view texte, TSaisieNotes &saisie, std::string &erreur)
{
    // The entry is emptied first, because the lists are filled by appending and would otherwise
    // keep what an earlier reading left.
    saisie = TSaisieNotes{};
    std::string t(texte);
    int32_t periode = 0, service = 0;
    if (!(ExtraireEntierPositif(t, SeparateurNotes3, periode) && ExtraireEntierPositif(t, SeparateurNotes3, service)))
        return Refus(erreur, ErreurLecture("p\xE9riode"));
    // The order of this array is the order of the fields in the text, after the period and the
    // service.
    std::string *champs[] = {&saisie.TextePaires, &saisie.TexteBonus, &saisie.TexteSupprimes,
                             &saisie.TexteParametres, &saisie.TexteDevoirs};
    for (std::string *champ : champs) {
        // Each of the five texts must be closed by a separator. Without the test a cut-off entry
        // would pass, with the filling or nothing at all in its last fields.
        if (t.find(SeparateurNotes3) == std::string::npos)
            return Refus(erreur, ErreurLecture("page"));
        ExtraireChamp(t, SeparateurNotes3, *champ);
    }
    // What follows the seventh field is the filling of the last block of
    // the signed text: it is not read.
    return LireChamps(static_cast<uint32_t>(periode), static_cast<uint32_t>(service), saisie, erreur);
}

bool LireSaisieNotes(const TypeEnregistrementRequeteHttp &requete, TSaisieNotes &saisie, std::string &erreur)
{
    saisie = TSaisieNotes{};
    // The queued request keeps the five texts apart, so no outer cut is needed; from here the
    // reading is the same as for the page.
    saisie.TexteSupprimes = requete.T3;
    saisie.TexteDevoirs = requete.T4;
    saisie.TexteBonus = requete.T6;
    saisie.TextePaires = requete.T7;
    saisie.TexteParametres = requete.T8;
    return LireChamps(requete.N6, requete.N5, saisie, erreur);
}

// ---------------------------------------------------------------- planning

size_t TPlanSaisieNotes::NombreNotes() const
{
    size_t n = 0;
    for (const EtapeDevoir &e : Etapes)
        n += e.Creation ? e.Nouveau.Notes.size() : e.Notes.size();
    return n;
}

bool PlanifierSaisieNotes(const TSaisieNotes &saisie, const TListesSaisieNotes &listes, TPlanSaisieNotes &plan,
                          std::string &motif)
{
    // The plan starts empty and is filled as the checks go on, so after a False it may be partly
    // filled and must not be applied.
    plan = TPlanSaisieNotes{};
    plan.Periode = listes.Periode;
    GardesPositions gardes;
    const std::string changee = Traduire("KelHttpComposeVarlixNotesSaisiePageChangee");
    if (ModeConnexion != ModeConnexionModification)
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisieBaseConsultation"));
    // The entry must concern the period and the chosen service of the lists, which themselves need
    // a teacher and a working service.
    if (listes.Professeur == 0 || listes.ServiceTravail == 0 || saisie.Periode != listes.Periode ||
        saisie.Service != listes.ServiceChoisi)
        return Refus(motif, changee);
    if (!ServiceDuProfesseur(listes.ServiceTravail, listes.Professeur))
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisieServiceEtranger"));
    // The lists must agree in order as well as in content, since the later steps find the pupil
    // and the class of a cell by its index. The number of bonus cells is compared here for the
    // same reason.
    if (saisie.Eleves != listes.Eleves || saisie.PairesBonus != listes.PairesBonus ||
        saisie.Bonus.size() != listes.PairesBonus.size())
        return Refus(motif, changee);

    // Deleted assessments: shown on the page, each once, the teacher's own,
    // open and unlocked.
    std::vector<uint32_t> restants;
    // Starts with the assessments shown and loses the deleted ones; what remains must then be what
    // the page sends back.
    for (const DevoirAttendu &d : listes.Devoirs)
        restants.push_back(d.Numero);
    for (uint32_t devoir : saisie.DevoirsSupprimes) {
        // Each number found is taken out, so one that was not shown, or that is sent twice, is
        // refused.
        const auto place = std::find(restants.begin(), restants.end(), devoir);
        if (place == restants.end())
            return Refus(motif, changee);
        restants.erase(place);
        TableDevoir::GardePosition garde;
        if (!TableDevoir::AllerA(devoir))
            return Refus(motif, changee);
        if (!ServiceDuProfesseur(TableDevoir::Courant().Service, listes.Professeur))
            return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisieServiceEtranger"));
        // A deletion needs a state of 0, so a plain lock is enough to refuse it.
        if (EtatVerrouillageDevoir(devoir) != 0)
            return Refus(motif, MessageDevoirFerme(TableDevoir::Courant().Date));
        if (!Permis(listes, TableDevoir::Courant().Service, motif))
            return false;
        plan.Suppressions.push_back(devoir);
    }
    // The assessments returned: those shown and kept, in page order, and the
    // created ones.
    std::vector<uint32_t> renvoyes;
    // Created assessments have number 0 and are left out of the comparison.
    for (const DevoirSaisi &d : saisie.Devoirs)
        if (d.Numero != 0)
            renvoyes.push_back(d.Numero);
    // If 4, 7 and 9 were shown and 7 is deleted, the entry must send back 4 and 9 in that order; a
    // missing, additional or displaced one is refused.
    if (renvoyes != restants)
        return Refus(motif, changee);
    for (const DevoirSaisi &d : saisie.Devoirs) {
        EtapeDevoir etape;
        if (d.Numero == 0) {
            if (!PlanifierNouveauDevoir(saisie, listes, d, etape, motif))
                return false;
        } else {
            // The search finds its assessment: the comparison above has shown that the numbers
            // sent back are among those of the lists, so the result is used without a test.
            const auto attendu = std::find_if(listes.Devoirs.begin(), listes.Devoirs.end(),
                                              [&](const DevoirAttendu &a) { return a.Numero == d.Numero; });
            if (!PlanifierDevoirExistant(saisie, listes, d, *attendu, etape, motif))
                return false;
        }
        plan.Etapes.push_back(std::move(etape));
    }
    // The bonuses are planned before the parameters, and the first refusal gives the reason.
    return PlanifierBonus(saisie, listes, plan, motif) && PlanifierParametres(saisie, listes, plan, motif);
}

// ---------------------------------------------------------------- applying

void AppliquerPlanSaisieNotes(const TPlanSaisieNotes &plan, RefusTraitement &refus)
{
    GardesPositions gardes;
    // The deletions come first; a refused one is noted and does not stop the rest of the plan.
    for (uint32_t devoir : plan.Suppressions)
        if (!SupprimerDevoirParNumero(devoir))
            refus.push_back(Refuse("suppression du devoir", devoir));
    std::vector<ItemTableauNotes> items;
    // The grade table works with identifiers, not numbers. The assessment's identifier is looked
    // up once for all its grades, and the grades wait in one list until the assessments have been
    // dealt with.
    auto collecter = [&items](uint32_t devoir, const std::vector<std::pair<uint32_t, ValeurNote>> &notes) {
        const uint32_t identifiant = IdentifiantDevoirParNumero(devoir);
        for (const auto &[eleve, valeur] : notes)
            items.push_back({valeur, IdentifiantEleveParNumero(eleve), identifiant});
    };
    for (const EtapeDevoir &e : plan.Etapes) {
        if (e.Creation) {
            if (!CreerDevoir(e.Nouveau.Valeurs, e.Nouveau.Liens)) {
                refus.push_back("cr\xE9" "ation du devoir du " + Date(e.Nouveau.Valeurs.Date) + " refus\xE9" "e");
                // Without the assessment its grades have nothing to belong to, so the whole step
                // is left out.
                continue;
            }
            // After a creation the new assessment is the current record; its number must be read
            // before anything moves the table.
            const uint32_t nouveau = TableDevoir::Numero();
            collecter(nouveau, e.Nouveau.Notes);
            CalculerStatistiquesDevoirParNumero(nouveau);
            continue;
        }
        // An assessment that cannot be reached is noted once, instead of once per change, and its
        // grades are dropped.
        if (!TableDevoir::AllerA(e.Changement.Numero)) {
            refus.push_back(Refuse("devoir", e.Changement.Numero));
            continue;
        }
        AppliquerChangement(e.Changement, refus);
        collecter(e.Changement.Numero, e.Notes);
    }
    // The grades, as many batches as needed, in order (one, empty, when
    // nothing changed).
    size_t debut = 0;
    do {
        // If the capacity were 100, 250 grades would go out as 0 to 99, 100 to 199 and 200 to 249;
        // the minimum keeps the last batch within the list.
        const size_t fin = std::min(items.size(), debut + CapaciteTableauNotesSaisie);
        const std::vector<ItemTableauNotes> lot(items.begin() + static_cast<std::ptrdiff_t>(debut),
                                                items.begin() + static_cast<std::ptrdiff_t>(fin));
        // A refusal of the empty batch is not reported, since it carries no grade.
        if (!CreerModifierTableauNotesDEleve(ConstruireTableauNotesDEleve(lot)) && !lot.empty())
            refus.push_back("lot de " + std::to_string(lot.size()) + " notes refus\xE9");
        debut = fin;
    } while (debut < items.size());
    for (const ChangementBonus &b : plan.Bonus) {
        // Relation 0 comes from the planning and means that the record must be created; otherwise
        // the stored one is made current and changed.
        const bool fait = b.Relation == 0 ? CreerRelationEleveService(b.Eleve, b.RelationPeriodeService, b.Bonus)
                                          : TableRelationEleveService::AllerA(b.Relation) &&
                                                ModifierBonusRelationEleveService(b.Bonus);
        if (!fait)
            refus.push_back(Refuse("bonus de l'\xE9l\xE8ve", b.Eleve));
    }
    if (plan.Parametres)
        AppliquerParametres(plan.ChangementParametres, plan.Periode, refus);
}

// ---------------------------------------------------------------- trace

bool TracerSaisieNotes(const TypeEnregistrementRequeteHttp &requete, const std::string &repertoire, TDateTime maintenant)
{
    // The folder name is appended directly, so the directory must end with a "/".
    const std::string dossier = repertoire + "journaux/debug/";
    if (!CreerArborescence(dossier))
        return false;
    int annee = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0, milli = 0;
    DecoderDate(maintenant, annee, mois, jour);
    DecoderHeure(maintenant, heure, minute, seconde, milli);
    // The zeros make names of equal length, such as "saisiedesnotes2026-09-03.htm"; the entries of
    // one day share a file.
    const std::string fichier = dossier + "saisiedesnotes" + std::to_string(annee) + "-" + CompleterZeros(mois, 2) +
                                "-" + CompleterZeros(jour, 2) + ".htm";
    std::string texte = "<BR><--- " + std::to_string(heure) + "h" + std::to_string(minute) + "mn " +
                        std::to_string(seconde) + "s ---><BR>\r\n";
    for (const std::string &valeur :
         {std::to_string(requete.N4), std::to_string(requete.N6), requete.T3, requete.T4, requete.T5, requete.T6,
          requete.T7, requete.T8})
        texte += html(valeur) + "]-[";
    texte += "<BR>\r\n<hr width=\"1000\">\r\n";
    // Append mode keeps the day's earlier entries, and binary mode writes the CR LF pairs as they
    // are.
    std::ofstream flux(fichier, std::ios::binary | std::ios::app);
    flux << texte;
    return static_cast<bool>(flux);
}

// ---------------------------------------------------------------- queue and handler

TResultatPage MettreEnFileSaisieNotes(const TContextePage &contexte, const TListesSaisieNotes &listes)
{
    // The plan built here serves only as a check: it lets the teacher see a refusal at once, and
    // is then thrown away.
    TSaisieNotes saisie;
    TPlanSaisieNotes plan;
    std::string motif;
    // The || keeps the planning from running on an entry that could not be read; the reason comes
    // from whichever stage failed.
    if (!LireSaisieNotes(contexte.Donnees, saisie, motif) || !PlanifierSaisieNotes(saisie, listes, plan, motif))
        return TResultatPage::ErreurDonnees(motif, TexteHtml(motif));
    if (contexte.File == nullptr)
        return TResultatPage::Indisponible("aucune file de saisies");
    // The texts are queued as they were received, not as a plan, so the handler can judge them
    // against the base as it is when their turn comes.
    const uint8_t etat = contexte.File->AjouterSaisieNotes(listes.Professeur, listes.ServiceTravail,
                                                          listes.ServiceChoisi, saisie.Periode, contexte.Genre,
                                                          saisie.TexteSupprimes, saisie.TexteDevoirs, saisie.TexteBonus,
                                                          saisie.TextePaires, saisie.TexteParametres);
    return TResultatPage::EnFile(etat, Html(), DelaiRelanceSaisieNotes, Script("top.ongletvarlix.Menu_AffichePageDetail ()"));
}

void TraiterSaisieNotes(const TypeEnregistrementRequeteHttp &requete, const TListesSaisieNotes &listes,
                        RefusTraitement &refus)
{
    // The trace is written before the reading, so an unreadable entry is traced too. A failed
    // trace is noted but does not stop the entry.
    if (ParametresServeurHTTP().LireBooleen("ConserverFichierSaisie") &&
        !TracerSaisieNotes(requete, RepertoireApplication(), HorlogeCourante().Maintenant()))
        refus.emplace_back("trace de la saisie impossible");
    TSaisieNotes saisie;
    TPlanSaisieNotes plan;
    std::string motif;
    // Everything is checked again because the base may have changed while the request waited, for
    // instance if an assessment was locked. A refusal here leaves the whole entry unapplied, with
    // its one reason in the list.
    if (!LireSaisieNotes(requete, saisie, motif) || !PlanifierSaisieNotes(saisie, listes, plan, motif)) {
        refus.push_back(motif);
        return;
    }
    AppliquerPlanSaisieNotes(plan, refus);
}
