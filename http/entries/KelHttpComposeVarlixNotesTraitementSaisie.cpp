/*
 * Reads a teacher's posted grade sheet, checks it against the page's lists as they stand now, and
 * sends what remains to be written. Both readers fill one TSaisieNotes; PlanifierSaisieNotes turns
 * it into a plan without sending anything, and AppliquerPlanSaisieNotes carries the plan out.
 * Planning runs twice, when the post is queued and again when the entry is applied, because the
 * replica may have moved between the two. The entry carries its changes under text keys, and
 * Arbitre uses them to choose between writing a value, leaving it and telling a conflict. A
 * refusal drops the whole entry, a conflict one value or one deletion.
 */
#include "http/entries/KelHttpComposeVarlixNotesTraitementSaisie.h"

#include "base/KelNoteDEleve.h"
#include "base/KelPeriode.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationDevoirService.h"
#include "base/KelRelationEleveService.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelRelationPeriodeService.h"
#include "base/KelService.h"
#include "base/ToutesTables.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Traduc.h"
#include "foundation/Utilitaires.h"
#include "http/kit/EncodeursPage.h"
#include "http/kit/KelHttpChaine.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/entries/ReferencesSaisies.h"
#include "http/entries/TextesSaisis.h"
#include "link/EtatConnexion.h"
#include "tables/KelEleve.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

// The separators nest: SeparateurNotes3 cuts the post into its fields, SeparateurNotes2 cuts the
// parameters and the assessments into theirs, and SeparateurNotes1 cuts the cells and the numbers
// of the links. A field must not hold the separator of a level above it, or the cut falls in the
// wrong place.
const char SeparateurNotes1[] = "!#";
const char SeparateurNotes2[] = "\xB5$";
const char SeparateurNotes3[] = "^%";
const char SeparateurDevoirsSupprimes[] = "\xB5";
const char SeparateurNumerosNotes[] = "+";

// Gives the stored comment in the form the page shows it. The same form goes into the values kept
// for the page and into the comparison with the post, so a comment sent back untouched compares
// equal even when the stored text held a separator.
std::string CommentaireDevoirAffiche(const char *commentaire)
{
    return TexteAffiche(LireChaineCourte(commentaire, LongueurCommentaireDevoir), SeparateursCommentaireDevoir);
}

namespace {

// The links of one posted assessment, at most (a group service has one
// class part per class of its group).
constexpr int32_t MaxLiensDevoir = 1000;
// A bonus is a signed grade of at most 20 points either way.
constexpr ValeurNote BonusMaximal = NoteVingt;

// These texts are compared character by character in ModeArrondiSaisi; "0.50" or "0,5" would match
// none of them.
const char TexteArrondiZero[] = "0";
const char TexteArrondiDemi[] = "0.5";
const char TexteArrondiUn[] = "1";
const char TexteArrondiDixieme[] = "0.1";

// Sets the reason and answers false, so that a check can refuse in a single return statement.
bool Refus(std::string &motif, std::string texte)
{
    motif = std::move(texte);
    return false;
}

std::string Date(TDateTime date) { return DateHeureVersTexte(date, false); }

// The mark, among the changes of an entry taken up again, of an assessment
// it changed that was deleted since (followed by its identifier; its date).
constexpr char CleDevoirDisparu[] = "!disparu.";

// Texts joined as a French list: "a", "a et b", "a, b et c".
std::string Enumeration(const std::vector<std::string> &textes)
{
    std::string liste;
    for (size_t i = 0; i < textes.size(); ++i)
        liste += (i == 0 ? "" : i + 1 == textes.size() ? " et " : ", ") + textes[i];
    return liste;
}

// What an entry taken up again could not do of the assessments deleted
// since, one text each, when it holds something more (`reste`, what it
// holds besides them, one text each: that is recorded). When it holds
// nothing more, one text for them all: nothing of it is in the base,
// what it changed there (recorded before the deletion, or not) gone with
// them.
std::vector<std::string> DevoirsDisparus(const ValeursAffichees &changements, const std::vector<std::string> &reste)
{
    std::vector<std::string> devoirs;
    // The value of such a key is the date RetirerDevoirsDisparusDeLaReprise could read from the
    // post. It is empty when the date did not read, and the text then speaks of an assessment
    // without naming its day.
    for (auto it = changements.lower_bound(CleDevoirDisparu);
         it != changements.end() && it->first.starts_with(CleDevoirDisparu); ++it)
        devoirs.push_back(it->second.empty() ? std::string("un devoir") : "le devoir du " + it->second);
    if (devoirs.empty())
        return {};
    // With nothing else in the entry, one sentence covers the lost assessments together, and its
    // verb follows their number.
    if (reste.empty()) {
        const bool plusieurs = devoirs.size() > 1;
        return {MotifRienEnregistreApresReprise(
            Enumeration(devoirs) + (plusieurs ? " ont \xE9t\xE9 supprim\xE9s" : " a \xE9t\xE9 supprim\xE9") +
            " de la base depuis, avec ce que vous y changiez s'il y avait d\xE9j\xE0 \xE9t\xE9 enregistr\xE9 ; elle ne "
            "changeait rien d'autre.")};
    }
    std::vector<std::string> textes;
    for (const std::string &devoir : devoirs)
        textes.push_back(MotifEnregistreeEnPartie(devoir + " a \xE9t\xE9 supprim\xE9 de la base depuis : ce que vous "
                                                           "y changiez n'a pu y \xEAtre enregistr\xE9 ; le reste l'a "
                                                           "\xE9t\xE9 : " +
                                                  Enumeration(reste) + "."));
    return textes;
}

// ------------------------------------------------------------ reading

bool LireListeNumeros(std::string_view texte, std::string_view separateur, std::vector<uint32_t> &numeros)
{
    // An empty text is an empty list and is accepted. On a number that does not read, the list
    // keeps those read before it, so the caller must refuse and not use it.
    numeros.clear();
    while (!texte.empty()) {
        int32_t n = 0;
        if (!ExtraireEntierPositif(texte, separateur, n))
            return false;
        numeros.push_back(static_cast<uint32_t>(n));
    }
    return true;
}

// Reads a row of cells into values and keeps the text of each cell beside its value, for the
// messages that quote what the teacher typed.
bool LireCellules(std::string_view texte, std::vector<ValeurNote> &notes, std::vector<std::string> &textes)
{
    notes.clear();
    textes.clear();
    while (!texte.empty()) {
        std::string cellule;
        ExtraireChamp(texte, SeparateurNotes1, cellule);
        std::string copie = cellule;
        ValeurNote note = 0;
        // The text is stored before the value is read. When a cell fails, the last text is
        // therefore the faulty one, which the callers quote, and the texts are one longer than the
        // values.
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

// Reads the service's parameters in the order the page writes them; the chain of conditions below
// is that order, and it stops at the first field that does not read.
bool LireParametres(std::string texte, ParametresServiceSaisis &p, std::string &erreur)
{
    const std::string_view s = SeparateurNotes2;
    if (!ExtraireBooleen(texte, s, p.Modifie))
        return Refus(erreur, ErreurLecture("service"));
    // An unmodified block is accepted without looking at the rest. The other members then keep
    // their defaults, and PlanifierParametres leaves on the same flag before using them.
    if (!p.Modifie)
        return true;
    int32_t service = 0;
    std::string a1, a2, c1, c2, coefficient;
    ValeurNote valeur = 0;
    // The service's coefficient is cut out as text first, then read on its own and required to be
    // used up, so a number followed by other characters is refused.
    const bool lu = ExtraireEntierPositif(texte, s, service) && ExtraireBooleen(texte, s, p.Facultatif) &&
                    ExtraireBooleen(texte, s, p.MoyenneParSousMatiere) && ExtraireBooleen(texte, s, p.NotesSupA10) &&
                    ExtraireBooleen(texte, s, p.AvecBonus) && ExtraireNoteAffichee(texte, s, p.CoefficientNoteHaute) &&
                    ExtraireNoteAffichee(texte, s, p.CoefficientNoteBasse) && ExtraireChaine(texte, s, a1) &&
                    ExtraireChaine(texte, s, a2) && ExtraireChaine(texte, s, c1) && ExtraireChaine(texte, s, c2) &&
                    ExtraireChaine(texte, s, coefficient) && ExtraireNote(coefficient, SeparateurNotes1, valeur) &&
                    coefficient.empty() && ExtraireBooleen(texte, s, p.RefBulletin);
    if (!lu)
        return Refus(erreur, ErreurLecture("service"));
    p.Service = static_cast<uint32_t>(service);
    // Each rounding arrives as two texts, which become one mode here; a1 and a2 are for the
    // service's average, c1 and c2 for the class average.
    p.Arrondi = ModeArrondiSaisi(a1, a2);
    p.ArrondiMoyenneClasse = ModeArrondiSaisi(c1, c2);
    p.CoefficientService = valeur;
    return true;
}

// Reads the links of one assessment. A link is six fields, of which the first and the last are
// read and dropped, and the four between are the class, the main period, the secondary period and
// the service.
bool LireLiens(std::string_view texte, int32_t nombre, std::vector<LienSaisi> &liens)
{
    liens.clear();
    for (int32_t i = 0; i < nombre; ++i) {
        std::string ignore;
        int32_t classe = 0, principale = 0, secondaire = 0, service = 0;
        if (!(ExtraireChaine(texte, SeparateurNotes1, ignore) && ExtraireEntierPositif(texte, SeparateurNotes1, classe) &&
              ExtraireEntierPositif(texte, SeparateurNotes1, principale) &&
              ExtraireEntierPositif(texte, SeparateurNotes1, secondaire) &&
              ExtraireEntierPositif(texte, SeparateurNotes1, service) && ExtraireChaine(texte, SeparateurNotes1, ignore)))
            return false;
        liens.push_back({static_cast<uint32_t>(classe), static_cast<uint32_t>(principale),
                         static_cast<uint32_t>(secondaire), static_cast<uint32_t>(service)});
    }
    // The count and the text must agree: text left after the announced number of links refuses the
    // post, and so does any text when the count is 0.
    return texte.empty();
}

// Reads the pupil list and then the returned assessments until the text is used up. The pupil list
// gives the order of the rows, which the cells of the assessments follow.
bool LireDevoirs(std::string_view texte, TSaisieNotes &saisie, std::string &erreur)
{
    const std::string_view s = SeparateurNotes2;
    std::string eleves;
    // At least the separator that closes the pupil list must be there, even for a sheet without
    // assessments.
    if (texte.find(s) == std::string::npos)
        return Refus(erreur, ErreurLecture("devoirs"));
    ExtraireChamp(texte, s, eleves);
    if (!LireListeNumeros(eleves, SeparateurNumerosNotes, saisie.Eleves))
        return Refus(erreur, ErreurLecture("\xE9l\xE8ves"));
    while (!texte.empty()) {
        DevoirSaisi d;
        int32_t numero = 0, service = 0, nombre = 0;
        std::string ignore, liens, cellules;
        // The order of these reads is the layout of one assessment in the post.
        // RetirerDevoirsRenvoyes walks the same layout by counting fields, so a field added or
        // moved here must be followed there. The limit on the number of links is tested before
        // LireLiens loops on it.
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
        // The scale comes after the cells in the text, so the grades are read here without any
        // check of range; that waits for ChangementsNotes.
        if (!LireCellules(cellules, d.Notes, d.TextesNotes)) {
            const std::string fautive = d.TextesNotes.empty() ? std::string() : d.TextesNotes.back();
            return Refus(erreur, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieNoteIllisible"),
                                               {fautive, Date(d.Date)}));
        }
        if (!(ExtraireNote(texte, s, d.Bareme) && ExtraireBooleen(texte, s, d.RamenerSur20)))
            return Refus(erreur, ErreurLecture("devoirs"));
        saisie.Devoirs.push_back(std::move(d));
    }
    return true;
}

// Turns the raw texts already placed in the entry into numbers and records. Both readers end here,
// so a post and a request taken from the ring are read by the same rules.
bool LireChamps(uint32_t periode, uint32_t service, TSaisieNotes &saisie, std::string &erreur)
{
    saisie.Periode = periode;
    saisie.Service = service;
    std::string_view paires = saisie.TextePaires;
    // The numbers go two by two, a pupil and then his relation: 12, 40, 13 and 41 in turn give the
    // pairs (12, 40) and (13, 41).
    while (!paires.empty()) {
        int32_t eleve = 0, relation = 0;
        if (!(ExtraireEntierPositif(paires, SeparateurNumerosNotes, eleve) &&
              ExtraireEntierPositif(paires, SeparateurNumerosNotes, relation)))
            return Refus(erreur, ErreurLecture("bonus"));
        saisie.PairesBonus.emplace_back(static_cast<uint32_t>(eleve), static_cast<uint32_t>(relation));
    }
    // The bonus cells are only read here; that there is one for each pair is checked in
    // PlanifierSaisieNotes.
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
    // Position guards for the tables this code moves about in, held together by one object at the
    // top of a method. The period table is not among them and gets its own guard where it is used.
    TableDevoir::GardePosition devoirs_;
    TableNoteDEleve::GardePosition notes_;
    TableEleve::GardePosition eleves_;
    TableService::GardePosition services_;
    TableRelationDevoirService::GardePosition liens_;
    TableRelationEleveService::GardePosition relations_;
    TableRelationPeriodeService::GardePosition periodes_;
};

// The number 0 means no period and is turned down before the table is touched.
bool PeriodeExiste(uint32_t periode)
{
    TablePeriode::GardePosition garde;
    return periode != 0 && TablePeriode::AllerA(periode);
}

bool DansAnneeScolaire(TDateTime date)
{
    TDateTime debut = 0, fin = 0;
    BornesAnneeScolaire(debut, fin);
    // The upper limit is exclusive and one day beyond the span, so a date on the last day is
    // accepted whatever its time of day.
    return date >= debut && date < debut + JoursPorteeAnnee + 1;
}

// An unknown pupil gives an empty name. The name serves the messages, so a missing record does not
// stop the check that reports it.
std::string NomEleve(uint32_t eleve)
{
    TableEleve::GardePosition garde;
    return TableEleve::AllerA(eleve) ? EleveNomPrenom() : std::string();
}

bool EleveSuit(uint32_t eleve, uint32_t service, uint32_t classe, TDateTime date)
{
    TableEleve::GardePosition garde;
    // EleveSuitServiceALaDate takes no pupil: it works on the current record of the table, which
    // must first be moved to him.
    return TableEleve::AllerA(eleve) && EleveSuitServiceALaDate(service, classe, date);
}

// A value counts as a number only while its hundredths stay below this limit; 12.50 has 50 of
// them. The codes for marks and blank cells are kept apart from numbers by this test.
constexpr uint8_t CentiemesParUnite = 100;

// A number (not a special mark, not a blank cell's code).
bool ValeurNumerique(ValeurNote note) { return EstNoteValide(note) && CentiemesNote(note) < CentiemesParUnite; }

// A grade a cell may hold on that scale: a special mark, or a value from
// 0 to the scale.
bool NoteAdmise(ValeurNote note, ValeurNote bareme)
{
    // The special marks form one range of codes and are accepted on every scale. They must be
    // tested first, since the number test that follows would turn them down.
    if (note >= NoteNonRendue && note <= NoteAbsent)
        return true;
    return ValeurNumerique(note) && SigneNote(note) >= 0 && note <= bareme;
}

// The periods of a link: a main period, a secondary one or none, both
// periods of the base, both open for the link's class.
bool PeriodesAdmises(const LienSaisi &lien)
{
    // The secondary period may be 0 for none, but it may not repeat the main one. Both existence
    // tests come before the closing tests, which then deal with known periods.
    if (!PeriodeExiste(lien.PeriodePrincipale) || lien.PeriodeSecondaire == lien.PeriodePrincipale ||
        (lien.PeriodeSecondaire != 0 && !PeriodeExiste(lien.PeriodeSecondaire)))
        return false;
    return ClotureRelationPeriodeClasse(lien.PeriodePrincipale, lien.Classe) == 0 &&
           (lien.PeriodeSecondaire == 0 || ClotureRelationPeriodeClasse(lien.PeriodeSecondaire, lien.Classe) == 0);
}

// Compares classes and services pairwise, in the same order. The periods are left out of it,
// because they are what the teacher may change on a link.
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
    // The record is copied out, so the caller can use it after the guard has ended and the table
    // is elsewhere.
    lien = TableRelationDevoirService::Courant();
    return true;
}

// Leaves the value untouched when the pupil has no grade, so the callers set it to NoteSansValeur
// beforehand.
bool NoteStockee(uint32_t devoir, uint32_t eleve, ValeurNote &valeur)
{
    TableNoteDEleve::GardePosition garde;
    if (!ChercherNoteDEleve(devoir, eleve))
        return false;
    valeur = TableNoteDEleve::Courant().Valeur;
    return true;
}

// The teacher's allowed sets on a service the entry changes.
bool Permis(const TListesSaisieNotes &listes, uint32_t service, std::string &motif)
{
    std::string raison;
    // Lists that carry no such test allow the change; otherwise the test fills in the reason
    // quoted in the refusal.
    if (!listes.PeutModifierService || listes.PeutModifierService(service, raison))
        return true;
    return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieNonPermise"), {raison}));
}

std::string MessageDevoirFerme(TDateTime date)
{
    return FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieDevoirFerme"), {Date(date)});
}

// ------------------------------------------------------------ the values a page showed

// The keys of the sheet's values, and their texts: the same for the page
// kept, the post and the replica.
std::string CleNote(uint32_t devoir, uint32_t eleve) { return "n" + std::to_string(devoir) + "." + std::to_string(eleve); }
// The dot after the number belongs to the key: the prefix of assessment 8 is "d8.", which does not
// match "d80.bareme".
std::string CleDevoir(uint32_t devoir, const char *champ) { return "d" + std::to_string(devoir) + "." + champ; }
// The first letter tells the kinds of keys apart: n for grades, d for assessments, b for bonuses,
// p for parameters. ResteDeLaSaisie looks for this bare letter, so another kind of key must not
// begin with it.
constexpr char PrefixeBonus[] = "b";
std::string CleBonus(uint32_t eleve, uint32_t relation)
{
    return PrefixeBonus + std::to_string(eleve) + "." + std::to_string(relation);
}
std::string CleParametre(const char *champ) { return std::string("p.") + champ; }
// The stored code in decimal, not the text a reader sees. Equal texts therefore mean equal codes,
// special marks and empty values included.
std::string TexteValeur(ValeurNote v) { return std::to_string(v); }
std::string TexteBooleen(bool v) { return v ? "1" : "0"; }
// A date as the page shows it: its day.
std::string TexteJour(TDateTime date) { return std::to_string(static_cast<int64_t>(std::floor(date))); }
// The two flags share one text, so they are compared and written together: "10" is optional, "11"
// is optional with the variant.
std::string TexteFacultatif(bool facultatif, bool variante) { return TexteBooleen(facultatif) + TexteBooleen(variante); }
std::string TextePeriodes(const std::vector<std::pair<uint32_t, uint32_t>> &periodes)
{
    // The links make one text in their order, such as "3/0;4/5;" for a first link in period 3
    // alone and a second in 4 and 5. One link that differs makes the whole text differ, and the
    // periods are then decided as a block.
    std::string t;
    for (const auto &[principale, secondaire] : periodes)
        t += std::to_string(principale) + "/" + std::to_string(secondaire) + ";";
    return t;
}
// "0,00" and no value are both no bonus.
ValeurNote BonusNormalise(ValeurNote v)
{
    // A zero that carries a sign is folded into NoteSansValeur too. A value that is already
    // NoteSansValeur skips the sign test and comes back as itself.
    return v == 0 || v == NoteCelluleVide || (v != NoteSansValeur && NoteSansSigne(v) == 0) ? NoteSansValeur : v;
}

// What is written of a value: without the entry's changes, whenever the
// replica differs from the post; with them, the decision of the three
// values, a conflict told in the plan (`message` given whether the entry
// was taken up again: the run or the link before may have recorded it).
class Arbitre {
public:
    // Keeps a pointer and a reference to what it is given; the changes and the list of conflicts
    // must outlive it.
    Arbitre(const ValeursAffichees *changements, std::vector<std::string> &conflits)
        : changements_(changements), conflits_(conflits) {}
    // Answers whether to write the value. The message is a function, called on a conflict only, so
    // its table lookups are not made for the values that agree.
    template <class Message>
    bool Ecrire(const std::string &cle, const std::string &replique, const std::string &postee, Message message)
    {
        if (changements_ == nullptr)
            return replique != postee;
        switch (DeciderValeur(*changements_, cle, replique, postee)) {
        case DecisionValeur::Ecrire:
            return true;
        case DecisionValeur::Conflit:
            // A conflict is told and the value left alone, but planning goes on: the entry's other
            // values can still be recorded.
            conflits_.push_back(message(EstReprise(*changements_)));
            return false;
        // The remaining decisions ask for no writing and have nothing to tell the teacher.
        default:
            return false;
        }
    }

private:
    const ValeursAffichees *changements_;
    std::vector<std::string> &conflits_;
};

// The values a page shows of one assessment (its fields, the periods of
// its links, the grades of the pupils listed), as the replica holds them now.
void ValeursDevoirAffiche(const DevoirAttendu &a, const std::vector<uint32_t> &eleves, ValeursAffichees &v)
{
    TableDevoir::GardePosition garde;
    // A number 0 or a record that is gone adds no key at all, and the callers see the missing keys
    // as values not held.
    if (a.Numero == 0 || !TableDevoir::AllerA(a.Numero))
        return;
    const EnregistrementDevoir d = TableDevoir::Courant();
    v[CleDevoir(a.Numero, "date")] = TexteJour(d.Date);
    v[CleDevoir(a.Numero, "coefficient")] = TexteValeur(d.Coefficient);
    v[CleDevoir(a.Numero, "verrou")] = TexteBooleen(d.Verrouille != 0);
    v[CleDevoir(a.Numero, "facultatif")] = TexteFacultatif(d.Facultatif != 0, d.VarianteFacultatif != 0);
    v[CleDevoir(a.Numero, "commentaire")] = CommentaireDevoirAffiche(d.Commentaire);
    v[CleDevoir(a.Numero, "bareme")] = TexteValeur(d.Bareme);
    v[CleDevoir(a.Numero, "sur20")] = TexteBooleen(d.RamenerSur20 != 0);
    std::vector<std::pair<uint32_t, uint32_t>> periodes;
    // A link the replica no longer has is skipped, which shortens the text of the periods and so
    // makes it differ from what was shown.
    for (const auto &[classe, service] : a.Liens) {
        EnregistrementRelationDevoirService l;
        if (LienStocke(a.Numero, service, l))
            periodes.emplace_back(l.PeriodePrincipale, l.PeriodeSecondaire);
    }
    v[CleDevoir(a.Numero, "periodes")] = TextePeriodes(periodes);
    for (uint32_t eleve : eleves) {
        // A pupil without a grade still gets a key, with NoteSansValeur. The empty cell is thus a
        // value the page showed, and a grade given elsewhere later is seen as a change to it.
        ValeurNote note = NoteSansValeur;
        NoteStockee(a.Numero, eleve, note);
        v[CleNote(a.Numero, eleve)] = TexteValeur(note);
    }
}

// The keys of an assessment's values: its fields, then its grades.
std::string PrefixeDevoir(uint32_t devoir) { return CleDevoir(devoir, ""); }
std::string PrefixeNotes(uint32_t devoir) { return "n" + std::to_string(devoir) + "."; }
// Whether the changes hold a key that begins so.
bool AChangement(const ValeursAffichees &changements, const std::string &prefixe)
{
    // In an ordered map the first key not below the prefix is the only one that needs looking at.
    const auto it = changements.lower_bound(prefixe);
    return it != changements.end() && it->first.starts_with(prefixe);
}

// An assessment to delete holds what its page showed of it, and nothing
// more: every field and grade the entry carries as shown is still so, and
// no pupil the page did not show has a grade. Unknown (the entry carries
// nothing of it): not so.
bool DevoirCommeAffiche(uint32_t devoir, const TListesSaisieNotes &listes, const ValeursAffichees &changements)
{
    const auto attendu = std::find_if(listes.Devoirs.begin(), listes.Devoirs.end(),
                                      [devoir](const DevoirAttendu &a) { return a.Numero == devoir; });
    // An assessment missing from the rebuilt lists cannot be compared, so the answer is no.
    if (attendu == listes.Devoirs.end())
        return false;
    ValeursAffichees maintenant;
    ValeursDevoirAffiche(*attendu, listes.Eleves, maintenant);
    size_t montres = 0;
    // The changes hold the complete shown values of a deleted assessment, put there by
    // AjouterDevoirsSupprimes. Each one must be found again with the same text; a single
    // difference is enough to keep the assessment.
    for (const std::string &prefixe : {PrefixeDevoir(devoir), PrefixeNotes(devoir)})
        for (auto it = changements.lower_bound(prefixe); it != changements.end() && it->first.starts_with(prefixe);
             ++it) {
            ++montres;
            const auto ici = maintenant.find(it->first);
            if (ici == maintenant.end() || ici->second != it->second)
                return false;
        }
    if (montres == 0)
        return false;
    // No pupil the page did not show has a grade in it.
    return !ParcourirNotesDuDevoirNumero(devoir, [&] {
        // The callback stops the walk at the first grade whose pupil has no key among the changes.
        // The pupils shown without a grade have one, so this catches the pupils the page did not
        // list.
        return changements.count(CleNote(devoir, TableNoteDEleve::Courant().Eleve)) == 0;
    });
}

// The grade changes of one assessment's cells: (pupil, value), each pupil
// once; the blank codes change nothing; the follow test decides who may
// get a change.
struct ContexteNotes {
    // References to the caller's objects: the context is built in the call to ChangementsNotes and
    // serves for that call alone.
    const TSaisieNotes &Saisie;
    const TListesSaisieNotes &Listes;
    const DevoirSaisi &Devoir;
    uint32_t Numero; // 0 for a created assessment
    TDateTime Date;
    ValeurNote Bareme;
    Arbitre &Arbitrage;
};

// Turns the cells of one assessment into the grades to write. Cell j belongs to the pupil at place
// j of the lists, so the callers first check that there are as many cells as pupils.
bool ChangementsNotes(const ContexteNotes &c, std::vector<std::pair<uint32_t, ValeurNote>> &notes, std::string &motif)
{
    std::map<uint32_t, ValeurNote> vus;
    for (size_t j = 0; j < c.Devoir.Notes.size(); ++j) {
        const ValeurNote code = c.Devoir.Notes[j];
        if (code == NoteCelluleNonSuivie || code == NoteCelluleVideDouble)
            continue;
        // An empty cell is a value like another: it asks for the stored grade to be removed.
        const ValeurNote valeur = code == NoteCelluleVide ? NoteSansValeur : code;
        const uint32_t eleve = c.Listes.Eleves[j];
        // The range is tested before the comparison with the replica, so an unchanged grade can
        // refuse too: with the scale brought down to 10, a cell still holding 15 is refused here.
        if (valeur != NoteSansValeur && !NoteAdmise(valeur, c.Bareme))
            return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieNoteHorsBareme"),
                                              {c.Devoir.TextesNotes[j], NomEleve(eleve), Date(c.Date)}));
        ValeurNote stockee = NoteSansValeur;
        const bool existe = c.Numero != 0 && NoteStockee(c.Numero, eleve, stockee);
        if (c.Numero != 0) {
            // The pupil is compared by value, with a missing record counted as NoteSansValeur. An
            // empty cell for a pupil who has no grade is therefore no change.
            const bool ecrire = c.Arbitrage.Ecrire(
                CleNote(c.Numero, eleve), TexteValeur(existe ? stockee : NoteSansValeur), TexteValeur(valeur),
                [&](bool reprise) {
                    return reprise ? MotifConflitApresReprise("La note de " + NomEleve(eleve) + " au devoir du " +
                                                              Date(c.Date))
                                   : FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieConflitNote"),
                                                   {NomEleve(eleve), Date(c.Date), c.Devoir.TextesNotes[j]});
                });
            if (!ecrire)
                continue;
        } else if (valeur == NoteSansValeur) {
            // In an assessment being created there is nothing to compare with or remove, so an
            // empty cell is passed over.
            continue;
        }
        // Who may get a grade: by group, the chosen service in the row's
        // class; by class, the assessment's service there; a created
        // assessment, one of its links.
        bool suit = false;
        if (c.Numero == 0) {
            // One link the pupil follows at that date is enough.
            for (const LienSaisi &lien : c.Devoir.Liens)
                suit = suit || EleveSuit(eleve, lien.Service, lien.Classe, c.Date);
        } else {
            suit = EleveSuit(eleve, c.Listes.ParGroupe ? c.Listes.ServiceChoisi : c.Devoir.Service,
                             c.Listes.ClassesEleves[j], c.Date);
        }
        if (!suit)
            return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieEleveNonSuivi"),
                                              {NomEleve(eleve), Date(c.Date)}));
        // A pupil may be on several rows. The same value twice is kept once; 12 on one row and 14
        // on another would leave no way to choose, and the entry is refused.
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

// Checks the fields of an assessment that need no comparison with the replica; it serves changed
// and created assessments alike.
bool ValeursDevoirAdmises(const DevoirSaisi &d, std::string &motif)
{
    if (d.Coefficient == 0 || d.Bareme == 0 || d.Bareme > BaremeMaximalDevoir || !DansAnneeScolaire(d.Date))
        return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieDevoirIncorrect"), {Date(d.Date)}));
    if (!TexteSaisiEnregistrable(d.Commentaire))
        return Refus(motif, ErreurLecture("commentaire"));
    // The length is counted in bytes and refused beyond the limit rather than cut, so the teacher
    // does not lose the end of his text.
    if (d.Commentaire.size() > LongueurCommentaireDevoir)
        return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieCommentaireLong"),
                                          {Date(d.Date), std::to_string(LongueurCommentaireDevoir)}));
    return true;
}

// A scale lowered below a mark the assessment keeps (stored, or given by
// this entry): refused.
bool BaremeAdmis(uint32_t devoir, ValeurNote bareme, const std::vector<std::pair<uint32_t, ValeurNote>> &notes,
                 TDateTime date, std::string &motif)
{
    // The marks as they will be after the entry: the stored ones first, then the entry's changes
    // over them. With a new scale of 10, a stored 15 that the entry turns into 9 passes, and a
    // stored 15 it leaves refuses.
    std::map<uint32_t, ValeurNote> finales;
    ParcourirNotesDuDevoirNumero(devoir, [&] {
        const EnregistrementNoteDEleve &n = TableNoteDEleve::Courant();
        finales[n.Eleve] = n.Valeur;
        return false;
    });
    for (const auto &[eleve, valeur] : notes)
        finales[eleve] = valeur;
    // Special marks do not depend on the scale and are skipped.
    for (const auto &[eleve, valeur] : finales)
        if (ValeurNumerique(valeur) && SigneNote(valeur) >= 0 && valeur > bareme)
            return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieBaremeSousNote"),
                                              {Date(date), NomEleve(eleve), NoteEnTexte(valeur, true, true)}));
    return true;
}

// Plans one assessment the page showed. False refuses the entire entry; a conflict on a field
// merely leaves that field out of the step.
bool PlanifierDevoirExistant(const TSaisieNotes &saisie, const TListesSaisieNotes &listes, const DevoirSaisi &d,
                             const DevoirAttendu &attendu, EtapeDevoir &etape, Arbitre &arbitre, std::string &motif)
{
    const std::string changee = Traduire("KelHttpComposeVarlixNotesSaisiePageChangee");
    // The sheet must still have the same shape, with the same service, links and number of rows,
    // since what follows pairs links and cells by their place.
    if (d.Service != attendu.Service || !MemesLiens(d.Liens, attendu.Liens) || d.Notes.size() != listes.Eleves.size())
        return Refus(motif, changee);
    EnregistrementDevoir stocke;
    {
        TableDevoir::GardePosition garde;
        if (!TableDevoir::AllerA(d.Numero))
            return Refus(motif, changee);
        stocke = TableDevoir::Courant();
    }
    ChangementDevoir &c = etape.Changement;
    c.Numero = d.Numero;
    // The step keeps every posted value, and the flags set below say which of them are to be sent.
    c.Valeurs = d;
    // Without this flag the posted fields are not compared at all; the grades have a flag of their
    // own.
    if (d.DevoirModifie) {
        if (!ValeursDevoirAdmises(d, motif))
            return false;
        auto ecrire = [&](const char *champ, const std::string &replique, const std::string &postee) {
            return arbitre.Ecrire(CleDevoir(d.Numero, champ), replique, postee, [&](bool reprise) {
                return reprise ? MotifConflitApresReprise("Le devoir du " + Date(stocke.Date))
                               : FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieConflitDevoir"), {Date(stocke.Date)});
            });
        };
        c.Date = ecrire("date", TexteJour(stocke.Date), TexteJour(d.Date));
        c.Coefficient = ecrire("coefficient", TexteValeur(stocke.Coefficient), TexteValeur(d.Coefficient));
        c.Verrouillage = ecrire("verrou", TexteBooleen(stocke.Verrouille != 0), TexteBooleen(d.Verrouille));
        // The variant implies the option: a post with the variant alone is compared as "11", the
        // form in which AppliquerChangement sends it.
        c.Facultatif = ecrire("facultatif", TexteFacultatif(stocke.Facultatif != 0, stocke.VarianteFacultatif != 0),
                              TexteFacultatif(d.FacultatifVariante || d.Facultatif, d.FacultatifVariante));
        // The stored comment as the page shows it: posted back unchanged,
        // one typed elsewhere with a separator of the page stays as it is.
        c.Commentaire = ecrire("commentaire", CommentaireDevoirAffiche(stocke.Commentaire), d.Commentaire);
        c.Bareme = ecrire("bareme", TexteValeur(stocke.Bareme), TexteValeur(d.Bareme));
        c.RamenerSur20 = ecrire("sur20", TexteBooleen(stocke.RamenerSur20 != 0), TexteBooleen(d.RamenerSur20));
        std::vector<std::pair<uint32_t, uint32_t>> stockees, postees;
        for (const LienSaisi &lien : d.Liens) {
            EnregistrementRelationDevoirService l;
            // The periods of a link cannot be compared once the link is gone, and a sheet with
            // other links is no longer the page the teacher saw.
            if (!LienStocke(d.Numero, lien.Service, l))
                return Refus(motif, changee);
            stockees.emplace_back(l.PeriodePrincipale, l.PeriodeSecondaire);
            postees.emplace_back(lien.PeriodePrincipale, lien.PeriodeSecondaire);
        }
        c.Periodes = ecrire("periodes", TextePeriodes(stockees), TextePeriodes(postees));
        // Closed periods matter only when the periods are to be written. The text is compared as a
        // whole, so all the links are then checked and sent, including those that did not move.
        if (c.Periodes)
            for (const LienSaisi &lien : d.Liens) {
                if (!PeriodesAdmises(lien))
                    return Refus(motif, MessageDevoirFerme(d.Date));
                c.Liens.push_back({lien.Service, lien.PeriodePrincipale, lien.PeriodeSecondaire});
            }
    }
    // The scale and date the grades are checked with: those written, else
    // the stored ones.
    const TDateTime date = c.Date ? d.Date : stocke.Date;
    const ValeurNote bareme = c.Bareme ? d.Bareme : stocke.Bareme;
    if (d.NotesModifiees &&
        !ChangementsNotes({saisie, listes, d, d.Numero, date, bareme, arbitre}, etape.Notes, motif))
        return false;
    // This must follow the grades, because the new scale is judged against the marks as the entry
    // leaves them.
    if (c.Bareme && !BaremeAdmis(d.Numero, d.Bareme, etape.Notes, stocke.Date, motif))
        return false;
    const bool change = c.Date || c.Coefficient || c.Verrouillage || c.Facultatif || c.Commentaire || c.Bareme ||
                        c.RamenerSur20 || c.Periodes || !etape.Notes.empty();
    // Nothing to write, so neither ownership nor locks are looked at: an assessment in a closed
    // period, sent back as it was, does not refuse the rest of the sheet.
    if (!change)
        return true;
    // Only the teacher's own assessment, in open periods, unlocked or
    // unlocked by this entry.
    const bool resteVerrouille = stocke.Verrouille != 0 && !(c.Verrouillage && !d.Verrouille);
    // A locked assessment can be unlocked and changed by one entry. Locked in the base, with a
    // grade changed and the lock left on, it is refused; with the lock taken off in the same post,
    // it passes.
    const bool autreQueVerrou = c.Date || c.Coefficient || c.Facultatif || c.Commentaire || c.Bareme ||
                                c.RamenerSur20 || c.Periodes || !etape.Notes.empty();
    // Ownership is judged by the service stored in the replica, not by the one posted.
    if (!ServiceDuProfesseur(stocke.Service, listes.Professeur))
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisieServiceEtranger"));
    // The bit of value 2 refuses on its own. The lock is judged apart from it, since the entry
    // itself may lift the lock.
    if ((EtatVerrouillageDevoir(d.Numero) & 2) != 0 || (resteVerrouille && autreQueVerrou))
        return Refus(motif, MessageDevoirFerme(stocke.Date));
    return Permis(listes, stocke.Service, motif);
}

// Plans an assessment the teacher adds, identified in the post by the number 0.
bool PlanifierNouveauDevoir(const TSaisieNotes &saisie, const TListesSaisieNotes &listes, const DevoirSaisi &d,
                            EtapeDevoir &etape, Arbitre &arbitre, std::string &motif)
{
    if (!listes.CreationPossible)
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisieCreationImpossible"));
    // The post may not choose where the assessment goes: its service and links must be those the
    // lists offer for a new one, with as many cells as pupils.
    if (d.Service != listes.ServiceTravail || !MemesLiens(d.Liens, listes.LiensNouveauDevoir) ||
        d.Notes.size() != listes.Eleves.size())
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePageChangee"));
    if (!ValeursDevoirAdmises(d, motif) || !Permis(listes, d.Service, motif))
        return false;
    // This flag tells the later steps to read Nouveau and to leave Changement and Notes aside.
    etape.Creation = true;
    CreationDevoir &n = etape.Nouveau;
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
    v.Facultatif = d.FacultatifVariante || d.Facultatif;
    v.VarianteFacultatif = d.FacultatifVariante;
    v.Commentaire = d.Commentaire;
    v.Bareme = d.Bareme;
    v.RamenerSur20 = d.RamenerSur20;
    // The number 0 makes ChangementsNotes skip the comparison with stored grades and test the
    // pupils against the links of the new assessment.
    return ChangementsNotes({saisie, listes, d, 0, d.Date, d.Bareme, arbitre}, n.Notes, motif);
}

// An assessment of the replica that the entry's creation made: its
// service, day, coefficient, scale and comment.
bool DevoirCreeParLaSaisie(const DevoirSaisi &d, uint32_t devoir)
{
    TableDevoir::GardePosition garde;
    if (!TableDevoir::AllerA(devoir))
        return false;
    const EnregistrementDevoir &s = TableDevoir::Courant();
    // The comment is compared as stored, not in its displayed form, because a creation sends the
    // posted text itself. Dates are compared by day. The grades take no part, as they may have
    // been only partly recorded.
    return s.Service == d.Service && TexteJour(s.Date) == TexteJour(d.Date) && s.Coefficient == d.Coefficient &&
           s.Bareme == d.Bareme && LireChaineCourte(s.Commentaire, LongueurCommentaireDevoir) == d.Commentaire;
}

// A creation found done: its grades written where the replica does not
// hold them yet, nothing else.
bool PlanifierDevoirRetrouve(const TSaisieNotes &saisie, const TListesSaisieNotes &listes, const DevoirSaisi &d,
                             uint32_t devoir, EtapeDevoir &etape, std::vector<std::string> &conflits,
                             std::string &motif)
{
    if (d.Notes.size() != listes.Eleves.size())
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePageChangee"));
    etape.Changement.Numero = devoir;
    // The change flags stay false, so AppliquerChangement sends no field for this assessment, only
    // its grades following.
    etape.Changement.Valeurs = d;
    etape.Retrouvee = true;
    // The page showed nothing of an assessment it was creating, so there is no third value to
    // arbitrate with. An arbiter without changes writes wherever the replica differs from the
    // post.
    Arbitre sansPage(nullptr, conflits);
    return ChangementsNotes({saisie, listes, d, devoir, d.Date, d.Bareme, sansPage}, etape.Notes, motif);
}

// Plans the bonuses. Place j stands for the same row in the cells, the pairs and the pupils'
// classes; PlanifierSaisieNotes has checked the number of cells against the pairs before calling.
bool PlanifierBonus(const TSaisieNotes &saisie, const TListesSaisieNotes &listes, TPlanSaisieNotes &plan,
                    Arbitre &arbitre, std::string &motif)
{
    for (size_t j = 0; j < saisie.Bonus.size(); ++j) {
        const ValeurNote code = saisie.Bonus[j];
        if (code == NoteCelluleNonSuivie || code == NoteCelluleVideDouble)
            continue;
        // "0,00" and an empty cell both mean no bonus.
        ValeurNote valeur = code == NoteCelluleVide || code == 0 ? NoteSansValeur : code;
        // A bonus may be negative, so the limit is applied without the sign: from -20 to 20.
        if (valeur != NoteSansValeur && (!ValeurNumerique(valeur) || NoteSansSigne(valeur) > BonusMaximal))
            return Refus(motif, FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieBonusIllisible"),
                                              {saisie.TextesBonus[j]}));
        // A signed zero becomes no bonus as well, so that it does not differ from an absent one.
        if (valeur != NoteSansValeur && NoteSansSigne(valeur) == 0)
            valeur = NoteSansValeur;
        const uint32_t eleve = listes.PairesBonus[j].first;
        const uint32_t relationPeriode = listes.PairesBonus[j].second;
        // The relation starts at 0, which means that the pupil has none yet; applying the plan
        // then creates it instead of changing it.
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
        stocke = BonusNormalise(stocke);
        // The tests below come after this one so that an unchanged bonus is not refused for a
        // closed period or a hidden column.
        if (!arbitre.Ecrire(CleBonus(eleve, relationPeriode), TexteValeur(stocke), TexteValeur(valeur), [&](bool reprise) {
                return reprise ? MotifConflitApresReprise("Le bonus de " + NomEleve(eleve))
                               : FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieConflitBonus"), {NomEleve(eleve)});
            }))
            continue;
        if (!listes.BonusVisibles || relationPeriode == 0)
            return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePageChangee"));
        if (ClotureRelationPeriodeClasse(listes.Periode, listes.ClassesEleves[j]) != 0)
            return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePeriodeClose"));
        // The permission concerns the sheet's service, the same for every row, so it is asked
        // once, before the first bonus is planned.
        if (plan.Bonus.empty() && !Permis(listes, listes.ServiceTravail, motif))
            return false;
        plan.Bonus.push_back(b);
    }
    return true;
}

// The service's parameters for the period, by key; False when the service
// is not in the base. Without period-service relation only the optional
// flag is there (relation 0).
bool ParametresStockes(uint32_t periode, uint32_t service, ValeursAffichees &valeurs, uint32_t &relation)
{
    // The output is emptied first, since a return without relation leaves it with a single key.
    valeurs.clear();
    relation = 0;
    {
        TableService::GardePosition garde;
        if (!TableService::AllerA(service))
            return false;
        // The optional flag is kept on the service itself, while the other parameters belong to
        // its relation with the period.
        valeurs[CleParametre("facultatif")] = TexteBooleen(TableService::Courant().Facultatif != 0);
    }
    TableRelationPeriodeService::GardePosition garde;
    if (!ChercherRelationPeriodeService(periode, service))
        return true;
    const EnregistrementRelationPeriodeService &r = TableRelationPeriodeService::Courant();
    relation = TableRelationPeriodeService::Numero();
    valeurs[CleParametre("sousmatiere")] = TexteBooleen(r.MoyenneParSousMatiere != 0);
    valeurs[CleParametre("sup10")] = TexteBooleen(r.NotesSupA10 != 0);
    valeurs[CleParametre("bonus")] = TexteBooleen(r.AvecBonus != 0);
    valeurs[CleParametre("coefhaute")] = TexteValeur(r.CoefficientNoteHaute);
    valeurs[CleParametre("coefbasse")] = TexteValeur(r.CoefficientNoteBasse);
    valeurs[CleParametre("arrondi")] = std::to_string(r.Arrondi);
    valeurs[CleParametre("arrondiclasse")] = std::to_string(r.ArrondiMoyenneClasse);
    valeurs[CleParametre("coefficient")] = TexteValeur(r.CoefficientService);
    valeurs[CleParametre("bulletin")] = TexteBooleen(r.RefBulletin != 0);
    return true;
}

// Gives the posted parameters under the same keys as ParametresStockes. ValeursFeuilleNotes also
// takes its list of keys from here, so a parameter added must appear in both methods.
ValeursAffichees ParametresPostes(const ParametresServiceSaisis &p)
{
    return {{CleParametre("facultatif"), TexteBooleen(p.Facultatif)},
            {CleParametre("sousmatiere"), TexteBooleen(p.MoyenneParSousMatiere)},
            {CleParametre("sup10"), TexteBooleen(p.NotesSupA10)},
            {CleParametre("bonus"), TexteBooleen(p.AvecBonus)},
            {CleParametre("coefhaute"), TexteValeur(p.CoefficientNoteHaute)},
            {CleParametre("coefbasse"), TexteValeur(p.CoefficientNoteBasse)},
            {CleParametre("arrondi"), std::to_string(p.Arrondi)},
            {CleParametre("arrondiclasse"), std::to_string(p.ArrondiMoyenneClasse)},
            {CleParametre("coefficient"), TexteValeur(p.CoefficientService)},
            {CleParametre("bulletin"), TexteBooleen(p.RefBulletin)}};
}

// Plans the change of the service's parameters; the posted service must be the one the sheet works
// on.
bool PlanifierParametres(const TSaisieNotes &saisie, const TListesSaisieNotes &listes, TPlanSaisieNotes &plan,
                         Arbitre &arbitre, std::string &motif)
{
    const ParametresServiceSaisis &p = saisie.Parametres;
    if (!p.Modifie)
        return true;
    if (p.Service != listes.ServiceTravail)
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePageChangee"));
    ChangementParametresService &c = plan.ChangementParametres;
    c.Service = p.Service;
    c.Valeurs = p;
    // The weights of the highest and lowest grade are refused when negative or not numbers,
    // whether or not they changed.
    for (ValeurNote coefficient : {p.CoefficientNoteHaute, p.CoefficientNoteBasse})
        if (!ValeurNumerique(coefficient) || SigneNote(coefficient) < 0)
            return Refus(motif, ErreurLecture("service"));
    // The service's coefficient is unsigned (0 to 255.99, as the relation
    // and its command keep it): bit 15 is part of its units, not a sign.
    if (!ValeurNumerique(p.CoefficientService))
        return Refus(motif, ErreurLecture("service"));
    ValeursAffichees stockees;
    if (!ParametresStockes(listes.Periode, p.Service, stockees, c.RelationPeriodeService))
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePageChangee"));
    const ValeursAffichees postees = ParametresPostes(p);
    auto ecrire = [&](const char *champ) {
        const std::string cle = CleParametre(champ);
        // A key missing from the stored values reads as empty, which is also what
        // ValeursFeuilleNotes records for it.
        return arbitre.Ecrire(cle, stockees[cle], postees.at(cle), [&](bool reprise) {
            return reprise ? MotifConflitApresReprise("Les param\xE8tres du service")
                           : Traduire("KelHttpComposeVarlixNotesSaisieConflitService");
        });
    };
    c.Facultatif = ecrire("facultatif");
    // Without a relation for the period there is no record to hold these parameters, so their
    // flags stay false and only the option can be written.
    if (c.RelationPeriodeService != 0) {
        c.MoyenneParSousMatiere = ecrire("sousmatiere");
        c.NotesSupA10 = ecrire("sup10");
        c.AvecBonus = ecrire("bonus");
        c.CoefficientNoteHaute = ecrire("coefhaute");
        c.CoefficientNoteBasse = ecrire("coefbasse");
        c.Arrondi = ecrire("arrondi");
        c.ArrondiMoyenneClasse = ecrire("arrondiclasse");
        c.CoefficientService = ecrire("coefficient");
        c.RefBulletin = ecrire("bulletin");
    }
    // The service's coefficient it writes: above 0, as the service window takes it.
    if (c.CoefficientService && p.CoefficientService == 0)
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisieCoefficientService"));
    plan.Parametres = c.Facultatif || c.MoyenneParSousMatiere || c.NotesSupA10 || c.AvecBonus ||
                      c.CoefficientNoteHaute || c.CoefficientNoteBasse || c.Arrondi || c.ArrondiMoyenneClasse ||
                      c.CoefficientService || c.RefBulletin;
    // A closed period refuses only when something would be written.
    if (plan.Parametres && (listes.PeriodeCloturee || ClotureServicePeriode(listes.Periode, p.Service)))
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisiePeriodeClose"));
    return !plan.Parametres || Permis(listes, p.Service, motif);
}

// ------------------------------------------------------------ applying

std::string Refuse(std::string_view quoi, uint32_t numero)
{
    // The literal is split after the escape because the following e is itself a hexadecimal digit
    // and would be taken into it.
    return std::string(quoi) + " " + std::to_string(numero) + " refus\xE9" "e";
}

// Sends the flagged fields of one assessment, one command each. A refused command adds its text to
// the list and does not stop those after it.
void AppliquerChangement(const ChangementDevoir &c, RefusTraitement &refus)
{
    const DevoirSaisi &v = c.Valeurs;
    auto envoyer = [&](bool changer, const char *quoi, auto commande) {
        // The commands act on the current record, so the table is put back on the assessment
        // before each one and does not depend on where the previous command left it.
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
    if (c.Periodes)
        ModifierPeriodesRelationsDevoirService(c.Numero, c.Liens);
}

// Sends the flagged parameters in the same way, from two places: the option goes through the
// service's record, the rest through the relation of the service with the period.
void AppliquerParametres(const ChangementParametresService &c, uint32_t periode, RefusTraitement &refus)
{
    const ParametresServiceSaisis &v = c.Valeurs;
    if (c.Facultatif && !(TableService::AllerA(c.Service) && ModifierFacultatifService(v.Facultatif)))
        refus.push_back(Refuse("option du service", c.Service));
    auto envoyer = [&](bool changer, const char *quoi, auto commande) {
        // The relation is searched again before each command; if it has gone since the plan was
        // made, the parameter is reported as refused.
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
    if (premier == TexteArrondiDemi)
        mode = ArrondiDemiPointSuperieur;
    else if (premier == TexteArrondiUn)
        mode = ArrondiPointSuperieur;
    else if (premier == TexteArrondiDixieme)
        mode = ArrondiDixiemeSuperieur;
    // The second text is read after the first and wins over it: "0.5" followed by "1" gives
    // ArrondiPointProche. With "0" or an unknown second text, the mode of the first stands.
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
    // The entry is reset first, so nothing of an earlier reading stays in its lists.
    saisie = TSaisieNotes{};
    std::string t(texte);
    int32_t periode = 0, service = 0;
    if (!(ExtraireEntierPositif(t, SeparateurNotes3, periode) && ExtraireEntierPositif(t, SeparateurNotes3, service)))
        return Refus(erreur, ErreurLecture("p\xE9riode"));
    // The order of this table is the order of the fields in the post, after the period and the
    // service.
    std::string *champs[] = {&saisie.TextePaires, &saisie.TexteBonus, &saisie.TexteSupprimes,
                             &saisie.TexteParametres, &saisie.TexteDevoirs};
    for (std::string *champ : champs) {
        // The separator is looked for before the cut, so a post that ends too early is refused
        // instead of giving a last field without its end.
        if (t.find(SeparateurNotes3) == std::string::npos)
            return Refus(erreur, ErreurLecture("page"));
        ExtraireChamp(t, SeparateurNotes3, *champ);
    }
    // What follows the seventh field is the filling of the last block of
    // the signed text, and nothing else: a comment holding the separator
    // would have cut the post there.
    if (!RemplissageSeulement(t))
        return Refus(erreur, ErreurLecture("page"));
    return LireChamps(static_cast<uint32_t>(periode), static_cast<uint32_t>(service), saisie, erreur);
}

// Reads an entry from the ring. The texts were cut when it was queued, so they are copied to their
// places and given to the same LireChamps, with N6 as the period and N5 as the chosen service.
bool LireSaisieNotes(const TypeEnregistrementRequeteHttp &requete, TSaisieNotes &saisie, std::string &erreur)
{
    saisie = TSaisieNotes{};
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
    // A creation holds its grades in Nouveau, the other steps in their own list.
    for (const EtapeDevoir &e : Etapes)
        n += e.Creation ? e.Nouveau.Notes.size() : e.Notes.size();
    return n;
}

// Checks the whole entry and builds the plan without changing the replica. False comes with the
// reason, and the plan is then incomplete and not to be applied.
bool PlanifierSaisieNotes(const TSaisieNotes &saisie, const TListesSaisieNotes &listes, TPlanSaisieNotes &plan,
                          std::string &motif, const ValeursAffichees *changements)
{
    // The plan is reset before the arbiter is built, as the arbiter keeps a reference to its list
    // of conflicts.
    plan = TPlanSaisieNotes{};
    plan.Periode = listes.Periode;
    GardesPositions gardes;
    Arbitre arbitre(changements, plan.Conflits);
    const std::string changee = Traduire("KelHttpComposeVarlixNotesSaisiePageChangee");
    // Planning stops here unless the connection allows changes, before any record is looked at.
    if (ModeConnexion != ModeConnexionModification)
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisieBaseConsultation"));
    // The lists are those of the page as rebuilt now; a post for another period or service cannot
    // be checked against them.
    if (listes.Professeur == 0 || listes.ServiceTravail == 0 || saisie.Periode != listes.Periode ||
        saisie.Service != listes.ServiceChoisi)
        return Refus(motif, changee);
    if (!ServiceDuProfesseur(listes.ServiceTravail, listes.Professeur))
        return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisieServiceEtranger"));
    // The pupils and the pairs must be the same and in the same order, because cells are matched
    // to them by place alone.
    if (saisie.Eleves != listes.Eleves || saisie.PairesBonus != listes.PairesBonus ||
        saisie.Bonus.size() != listes.PairesBonus.size())
        return Refus(motif, changee);

    // Deleted assessments: shown on the page, each once, the teacher's own,
    // open and unlocked.
    std::vector<uint32_t> restants;
    // Starts with the assessments shown now and loses those the post accounts for otherwise; what
    // is left must equal the returned ones. Shown 8, 9 and 10, with 9 deleted, leaves 8 and 10,
    // and the post must return exactly these.
    for (const DevoirAttendu &d : listes.Devoirs)
        restants.push_back(d.Numero);
    for (uint32_t devoir : saisie.DevoirsSupprimes) {
        const auto place = std::find(restants.begin(), restants.end(), devoir);
        if (place == restants.end())
            return Refus(motif, changee);
        // Taken out at once, so a number listed twice for deletion is not found the second time
        // and refuses the entry. It is also out when the deletion ends as a conflict, since the
        // page does not return it.
        restants.erase(place);
        TableDevoir::GardePosition garde;
        if (!TableDevoir::AllerA(devoir))
            return Refus(motif, changee);
        if (!ServiceDuProfesseur(TableDevoir::Courant().Service, listes.Professeur))
            return Refus(motif, Traduire("KelHttpComposeVarlixNotesSaisieServiceEtranger"));
        // Deletion is stricter than a change: any state other than 0 refuses it, a plain lock
        // included.
        if (EtatVerrouillageDevoir(devoir) != 0)
            return Refus(motif, MessageDevoirFerme(TableDevoir::Courant().Date));
        if (!Permis(listes, TableDevoir::Courant().Service, motif))
            return false;
        // Deleted only as its page showed it: changed since (a field, a
        // grade, a grade the page did not show), it stays, and is told.
        if (changements != nullptr && !DevoirCommeAffiche(devoir, listes, *changements)) {
            const std::string date = Date(TableDevoir::Courant().Date);
            plan.Conflits.push_back(
                EstReprise(*changements)
                    ? MotifConflitApresReprise("Le devoir du " + date + " (dont vous demandiez la suppression)")
                    : FormaterTexte(Traduire("KelHttpComposeVarlixNotesSaisieConflitSuppression"), {date}));
            // The entry goes on without this deletion, and the conflict is reported with the
            // others.
            continue;
        }
        plan.Suppressions.push_back(devoir);
    }
    // The assessments returned: those shown and kept, in page order, and the
    // created ones.
    std::vector<uint32_t> renvoyes;
    for (const DevoirSaisi &d : saisie.Devoirs)
        if (d.Numero != 0)
            renvoyes.push_back(d.Numero);
    // Created by an earlier entry of the same teacher, applied since the
    // page was shown: not on the page, left as it is.
    if (changements != nullptr)
        for (uint32_t identifiant : EffetsAuteur(*changements).Crees) {
            // Effects name assessments by identifier, so the present record number is looked up; 0
            // means it is no longer in the replica.
            const uint32_t devoir = NumeroEnregistrement(FichierDevoir, identifiant);
            const auto place = std::find(restants.begin(), restants.end(), devoir);
            if (devoir != 0 && place != restants.end() &&
                std::find(renvoyes.begin(), renvoyes.end(), devoir) == renvoyes.end())
                restants.erase(place);
        }
    // Taken up again after its link fell, the entry may find an assessment
    // it created in the replica (the answer was lost): found, not created again.
    std::map<size_t, uint32_t> retrouves;
    // Only an entry taken up again can meet its own creations. For a first application, a
    // look-alike in the replica is somebody else's work and must stay in the comparison below.
    if (changements != nullptr && EstReprise(*changements))
        for (size_t i = 0; i < saisie.Devoirs.size(); ++i) {
            if (saisie.Devoirs[i].Numero != 0)
                continue;
            for (uint32_t candidat : restants)
                if (std::find(renvoyes.begin(), renvoyes.end(), candidat) == renvoyes.end() &&
                    DevoirCreeParLaSaisie(saisie.Devoirs[i], candidat)) {
                    // Kept by place in the post, because created assessments all carry the number
                    // 0.
                    retrouves[i] = candidat;
                    // The candidate leaves the list, so a second creation with the same fields
                    // must find another one; the search stops here as the loop's list has just
                    // changed.
                    restants.erase(std::find(restants.begin(), restants.end(), candidat));
                    break;
                }
        }
    // The order counts as well as the content, since both lists follow the page.
    if (renvoyes != restants)
        return Refus(motif, changee);
    for (size_t i = 0; i < saisie.Devoirs.size(); ++i) {
        const DevoirSaisi &d = saisie.Devoirs[i];
        EtapeDevoir etape;
        // This test comes before the one on the number: an assessment found again also has the
        // number 0 and would otherwise be created twice.
        if (const auto r = retrouves.find(i); r != retrouves.end()) {
            if (!PlanifierDevoirRetrouve(saisie, listes, d, r->second, etape, plan.Conflits, motif))
                return false;
        } else if (d.Numero == 0) {
            if (!PlanifierNouveauDevoir(saisie, listes, d, etape, arbitre, motif))
                return false;
        } else {
            // The search cannot fail: the returned numbers equal what is left of this very list.
            const auto attendu = std::find_if(listes.Devoirs.begin(), listes.Devoirs.end(),
                                              [&](const DevoirAttendu &a) { return a.Numero == d.Numero; });
            if (!PlanifierDevoirExistant(saisie, listes, d, *attendu, etape, arbitre, motif))
                return false;
        }
        plan.Etapes.push_back(std::move(etape));
    }
    // Bonuses and parameters come last, and a refusal there still discards the steps already
    // planned.
    return PlanifierBonus(saisie, listes, plan, arbitre, motif) &&
           PlanifierParametres(saisie, listes, plan, arbitre, motif);
}

// ---------------------------------------------------------------- the values a page showed

std::string CleFeuilleNotes(bool parGroupe, uint32_t serviceChoisi, uint32_t periode)
{
    // For example "notes:g:12:3" for the group sheet of service 12 in period 3. The letter
    // separates it from a class sheet of the same service, whose lists differ.
    return std::string("notes:") + (parGroupe ? "g:" : "c:") + std::to_string(serviceChoisi) + ":" +
           std::to_string(periode);
}

namespace {

// The returned assessments of a post (the text of T4) that `retirer` takes
// off, given each one's number and the text of its date: taken off the
// text; their numbers. Nothing is taken off a text that does not read as
// returned assessments.
std::vector<uint32_t> RetirerDevoirsRenvoyes(std::string &texteDevoirs,
                                             const std::function<bool(uint32_t devoir, std::string_view date)> &retirer)
{
    // Works on the text itself, because the text is what goes into the ring and is read again when
    // the entry is applied.
    const std::string_view s = SeparateurNotes2;
    const std::string_view texte = texteDevoirs;
    // The pupil list, then each assessment's fields, each closed by the separator.
    size_t debut = texte.find(s);
    if (debut == std::string_view::npos)
        return {};
    debut += s.size();
    // The pupil list is kept with its separator, and the blocks that stay are appended to it
    // unchanged.
    std::string gardes(texte.substr(0, debut));
    std::vector<uint32_t> retires;
    while (debut < texte.size()) {
        size_t fin = debut, numero = 0;
        for (size_t champ = 0; champ < ChampsDevoirRenvoye; ++champ) {
            const size_t p = texte.find(s, fin);
            // A block without all its separators ends the work with the text as it was, and the
            // reader will then report what does not read.
            if (p == std::string_view::npos)
                return {};
            if (champ == ChampNumeroDevoirRenvoye)
                numero = fin;
            fin = p + s.size();
        }
        std::string_view champNumero = texte.substr(numero, texte.find(s, numero) - numero);
        // The date is the field right after the number, in the layout LireDevoirs reads.
        const size_t date = numero + champNumero.size() + s.size();
        int32_t devoir = 0;
        // A created assessment has the number 0 and is kept without asking, since it has no record
        // that could have gone.
        const bool retire = ExtraireEntierPositif(champNumero, std::string_view(), devoir) && devoir != 0 &&
                            retirer(static_cast<uint32_t>(devoir), texte.substr(date, texte.find(s, date) - date));
        if (retire)
            retires.push_back(static_cast<uint32_t>(devoir));
        else
            gardes += texte.substr(debut, fin - debut);
        debut = fin;
    }
    // The view used above looks into this text, so it is replaced only now that the last block has
    // been read. An early return leaves it whole.
    texteDevoirs = std::move(gardes);
    return retires;
}

// An assessment of whose values the changes hold none (no field, no grade).
bool DevoirInchange(const ValeursAffichees &changements, uint32_t devoir)
{
    return !AChangement(changements, PrefixeDevoir(devoir)) && !AChangement(changements, PrefixeNotes(devoir));
}

// What a grade entry holds besides the assessments taken off it, one text
// each: each assessment it creates, each other one it changes, the
// assessments it deletes, the bonuses, the service's parameters it
// changes. Empty when it holds nothing more.
std::vector<std::string> ResteDeLaSaisie(const TSaisieNotes &saisie, const ValeursAffichees &changements)
{
    std::vector<std::string> reste;
    for (const DevoirSaisi &d : saisie.Devoirs) {
        // A creation is counted without looking at the changes, which hold no key for an
        // assessment the page did not show.
        if (d.Numero == 0)
            reste.push_back("le devoir du " + Date(d.Date) + " qu'elle cr\xE9" "ait");
        else if (!DevoirInchange(changements, d.Numero))
            reste.push_back("ce que vous changiez au devoir du " + Date(d.Date));
    }
    if (const size_t supprimes = saisie.DevoirsSupprimes.size(); supprimes > 0)
        reste.push_back(supprimes > 1 ? "la suppression de " + std::to_string(supprimes) + " devoirs"
                                      : std::string("la suppression d'un devoir"));
    if (AChangement(changements, PrefixeBonus))
        reste.push_back("les bonus");
    // An empty field name gives the bare prefix of the parameters, which matches whichever one
    // changed.
    if (AChangement(changements, CleParametre("")))
        reste.push_back("les param\xE8tres du service");
    return reste;
}

} // namespace

std::vector<uint32_t> RetirerDevoirsSupprimesParLAuteur(std::string &texteDevoirs, const ValeursAffichees &changements,
                                                        const std::function<uint32_t(uint32_t devoir)> &identifiant)
{
    const std::set<uint32_t> supprimes = EffetsAuteur(changements).Supprimes;
    if (supprimes.empty())
        return {};
    return RetirerDevoirsRenvoyes(texteDevoirs, [&](uint32_t devoir, std::string_view) {
        const uint32_t id = identifiant(devoir);
        // The three conditions go together: his own earlier entry deleted it, the replica no
        // longer has it, and this entry changes nothing of it. If it changes one grade there, the
        // block stays and planning refuses the entry, as the page's list no longer matches.
        return supprimes.contains(id) && NumeroEnregistrement(FichierDevoir, id) == 0 &&
               DevoirInchange(changements, devoir);
    });
}

void RetirerDevoirsDisparusDeLaReprise(std::string &texteDevoirs, ValeursAffichees &changements,
                                       const std::function<uint32_t(uint32_t devoir)> &identifiant)
{
    // An entry that is not being taken up again is left alone; a missing assessment then refuses
    // it as a changed page.
    if (!EstReprise(changements))
        return;
    ValeursAffichees disparus;
    RetirerDevoirsRenvoyes(texteDevoirs, [&](uint32_t devoir, std::string_view date) {
        const uint32_t id = identifiant(devoir);
        // Without an identifier there is no telling whether the assessment is gone, so it stays,
        // as does one the replica still holds.
        if (id == 0 || NumeroEnregistrement(FichierDevoir, id) != 0)
            return false;
        if (!DevoirInchange(changements, devoir)) {
            TDateTime jour = 0;
            // Only an assessment the entry changed leaves a mark, for DevoirsDisparus to report.
            // One that was merely returned is taken off without a word, since nothing of the
            // teacher's is lost.
            disparus[CleDevoirDisparu + std::to_string(id)] =
                ExtraireDate(date, std::string_view(), jour) ? Date(jour) : std::string();
        }
        return true;
    });
    // The marks are gathered aside because the callback reads the changes during the walk. Merging
    // keeps a mark that is already there from an earlier attempt.
    changements.merge(disparus);
}

// Takes the values of the whole sheet as the replica holds them, for the page to be remembered by.
// The keys and texts must be those of ValeursPosteesNotes, or an untouched value would look
// changed.
ValeursAffichees ValeursFeuilleNotes(const TListesSaisieNotes &listes)
{
    GardesPositions gardes;
    ValeursAffichees v;
    for (const DevoirAttendu &a : listes.Devoirs)
        ValeursDevoirAffiche(a, listes.Eleves, v);
    for (const auto &[eleve, relation] : listes.PairesBonus) {
        ValeurNote bonus = NoteSansValeur;
        if (TableRelationEleveService::ChercherPar(TableRelationEleveService::IndexEleveRelation,
                                                   [&eleve = eleve, &relation = relation](
                                                       EnregistrementRelationEleveService &r) {
                                                       r.Eleve = eleve;
                                                       r.RelationPeriodeService = relation;
                                                   }))
            bonus = TableRelationEleveService::Courant().Bonus;
        // Normalised like the posted bonus, so that a stored zero and the empty cell sent back for
        // it compare equal.
        v[CleBonus(eleve, relation)] = TexteValeur(BonusNormalise(bonus));
    }
    ValeursAffichees parametres;
    uint32_t relation = 0;
    ParametresStockes(listes.Periode, listes.ServiceTravail, parametres, relation);
    // Goes through the posted keys rather than the stored ones, so each parameter gets a key, with
    // an empty text when the period has no relation to hold it.
    for (const auto &[cle, valeur] : ParametresPostes(ParametresServiceSaisis{}))
        v[cle] = parametres.count(cle) != 0 ? parametres[cle] : std::string();
    return v;
}

// Notes the records a post of this sheet may name. The entry carries record numbers, and these
// references give the identifier each had when the page was shown.
ReferencesAffichees ReferencesFeuilleNotes(const TListesSaisieNotes &listes)
{
    ReferencesAffichees r;
    NoterReference(r, FichierProfesseur, listes.Professeur);
    NoterReference(r, FichierService, listes.ServiceChoisi);
    NoterReference(r, FichierService, listes.ServiceTravail);
    for (uint32_t eleve : listes.Eleves)
        NoterReference(r, FichierEleve, eleve);
    for (const auto &[eleve, relation] : listes.PairesBonus) {
        NoterReference(r, FichierEleve, eleve);
        NoterReference(r, FichierRelationPeriodeService, relation);
    }
    auto liens = [&r](const std::vector<std::pair<uint32_t, uint32_t>> &l) {
        for (const auto &[classe, service] : l) {
            NoterReference(r, FichierClasse, classe);
            NoterReference(r, FichierService, service);
        }
    };
    for (const DevoirAttendu &d : listes.Devoirs) {
        NoterReference(r, FichierDevoir, d.Numero);
        NoterReference(r, FichierService, d.Service);
        liens(d.Liens);
    }
    liens(listes.LiensNouveauDevoir);
    // Every period: a link may take any of them.
    TablePeriode::GardePosition garde;
    // The callback answers false so that the walk goes on to the last period.
    TablePeriode::Parcourir([&r] {
        NoterReference(r, FichierPeriode, TablePeriode::Numero());
        return false;
    });
    return r;
}

// The changes hold what the teacher modified, but a deletion needs the full picture:
// DevoirCommeAffiche compares everything shown with the replica. These shown values replace
// whatever the changes had under the same keys.
void AjouterDevoirsSupprimes(const TSaisieNotes &saisie, const ValeursAffichees &affichees,
                             ValeursAffichees &changements)
{
    for (uint32_t devoir : saisie.DevoirsSupprimes)
        for (const std::string &prefixe : {PrefixeDevoir(devoir), PrefixeNotes(devoir)})
            for (auto it = affichees.lower_bound(prefixe); it != affichees.end() && it->first.starts_with(prefixe);
                 ++it)
                changements.insert_or_assign(it->first, it->second);
}

// Gives the post in the form of the shown values, so that the difference between the two is what
// the teacher changed.
ValeursAffichees ValeursPosteesNotes(const TSaisieNotes &saisie, const TListesSaisieNotes &listes)
{
    ValeursAffichees v;
    for (const DevoirSaisi &d : saisie.Devoirs) {
        // A created assessment was not on the page and has nothing to be compared with.
        if (d.Numero == 0)
            continue;
        if (d.DevoirModifie) {
            v[CleDevoir(d.Numero, "date")] = TexteJour(d.Date);
            v[CleDevoir(d.Numero, "coefficient")] = TexteValeur(d.Coefficient);
            v[CleDevoir(d.Numero, "verrou")] = TexteBooleen(d.Verrouille);
            v[CleDevoir(d.Numero, "facultatif")] =
                TexteFacultatif(d.FacultatifVariante || d.Facultatif, d.FacultatifVariante);
            v[CleDevoir(d.Numero, "commentaire")] = d.Commentaire;
            v[CleDevoir(d.Numero, "bareme")] = TexteValeur(d.Bareme);
            v[CleDevoir(d.Numero, "sur20")] = TexteBooleen(d.RamenerSur20);
            std::vector<std::pair<uint32_t, uint32_t>> periodes;
            for (const LienSaisi &lien : d.Liens)
                periodes.emplace_back(lien.PeriodePrincipale, lien.PeriodeSecondaire);
            v[CleDevoir(d.Numero, "periodes")] = TextePeriodes(periodes);
        }
        if (!d.NotesModifiees)
            continue;
        // The two limits are needed because this runs before PlanifierSaisieNotes has compared the
        // lists; a post with more cells than pupils must not read past them.
        for (size_t j = 0; j < d.Notes.size() && j < listes.Eleves.size(); ++j) {
            const ValeurNote code = d.Notes[j];
            if (code == NoteCelluleNonSuivie || code == NoteCelluleVideDouble)
                continue;
            // A pupil on two rows keeps the value of the first row, as emplace does not replace.
            v.emplace(CleNote(d.Numero, listes.Eleves[j]), TexteValeur(code == NoteCelluleVide ? NoteSansValeur : code));
        }
    }
    for (size_t j = 0; j < saisie.Bonus.size() && j < listes.PairesBonus.size(); ++j) {
        const ValeurNote code = saisie.Bonus[j];
        if (code == NoteCelluleNonSuivie || code == NoteCelluleVideDouble)
            continue;
        v[CleBonus(listes.PairesBonus[j].first, listes.PairesBonus[j].second)] = TexteValeur(BonusNormalise(code));
    }
    if (saisie.Parametres.Modifie)
        for (auto &[cle, valeur] : ParametresPostes(saisie.Parametres))
            v[cle] = valeur;
    return v;
}

// ---------------------------------------------------------------- applying

void AppliquerPlanSaisieNotes(const TPlanSaisieNotes &plan, RefusTraitement &refus, EffetsDevoirs *effets)
{
    // Carries the plan out in a fixed order: deletions, assessments, grades, bonuses, parameters.
    // A refused command is noted and the rest still goes on, so an entry can be recorded in part.
    GardesPositions gardes;
    EffetsDevoirs faits;
    for (uint32_t devoir : plan.Suppressions) {
        // The identifier is read before the deletion, while the record is still there to give it.
        const uint32_t identifiant = IdentifiantDevoirParNumero(devoir);
        if (!SupprimerDevoirParNumero(devoir))
            refus.push_back(Refuse("suppression du devoir", devoir));
        else if (identifiant != 0)
            faits.Supprimes.insert(identifiant);
    }
    // Grades are gathered over the steps and sent together afterwards, named by the identifiers of
    // pupil and assessment instead of record numbers.
    std::vector<ItemTableauNotes> items;
    auto collecter = [&items](uint32_t devoir, const std::vector<std::pair<uint32_t, ValeurNote>> &notes) {
        const uint32_t identifiant = IdentifiantDevoirParNumero(devoir);
        for (const auto &[eleve, valeur] : notes)
            items.push_back({valeur, IdentifiantEleveParNumero(eleve), identifiant});
    };
    for (const EtapeDevoir &e : plan.Etapes) {
        if (e.Creation) {
            if (!CreerDevoir(e.Nouveau.Valeurs, e.Nouveau.Liens)) {
                refus.push_back("cr\xE9" "ation du devoir du " + Date(e.Nouveau.Valeurs.Date) + " refus\xE9" "e");
                // Without the assessment its grades have nowhere to go, so they are not gathered;
                // the refusal names the creation.
                continue;
            }
            // Relies on the table standing on the new record after CreerDevoir; nothing may move
            // it in between.
            const uint32_t nouveau = TableDevoir::Numero();
            faits.Crees.insert(IdentifiantDevoirParNumero(nouveau));
            collecter(nouveau, e.Nouveau.Notes);
            CalculerStatistiquesDevoirParNumero(nouveau);
            continue;
        }
        // The assessment may have gone since it was planned; its fields and grades are then
        // dropped together under one refusal.
        if (!TableDevoir::AllerA(e.Changement.Numero)) {
            refus.push_back(Refuse("devoir", e.Changement.Numero));
            continue;
        }
        // One found again counts as created by this entry, so that the author's waiting entries
        // accept it as they would a fresh one.
        if (e.Retrouvee)
            faits.Crees.insert(IdentifiantDevoirParNumero(e.Changement.Numero));
        AppliquerChangement(e.Changement, refus);
        collecter(e.Changement.Numero, e.Notes);
    }
    // The grades, as many batches as needed, in order (one, empty, when
    // nothing changed).
    size_t debut = 0;
    // If a batch held 100, then 250 grades would leave as 100, 100 and 50. The test at the end
    // lets an empty list through once, and a refusal of that empty batch is not reported.
    do {
        const size_t fin = std::min(items.size(), debut + CapaciteTableauNotesSaisie);
        const std::vector<ItemTableauNotes> lot(items.begin() + static_cast<std::ptrdiff_t>(debut),
                                                items.begin() + static_cast<std::ptrdiff_t>(fin));
        if (!CreerModifierTableauNotesDEleve(ConstruireTableauNotesDEleve(lot)) && !lot.empty())
            refus.push_back("lot de " + std::to_string(lot.size()) + " notes refus\xE9");
        debut = fin;
    } while (debut < items.size());
    for (const ChangementBonus &b : plan.Bonus) {
        // Relation 0 means that none existed when planning, so one is created with the bonus;
        // otherwise the table is moved to it and the bonus changed.
        const bool fait = b.Relation == 0 ? CreerRelationEleveService(b.Eleve, b.RelationPeriodeService, b.Bonus)
                                          : TableRelationEleveService::AllerA(b.Relation) &&
                                                ModifierBonusRelationEleveService(b.Bonus);
        if (!fait)
            refus.push_back(Refuse("bonus de l'\xE9l\xE8ve", b.Eleve));
    }
    if (plan.Parametres)
        AppliquerParametres(plan.ChangementParametres, plan.Periode, refus);
    // An identifier of 0 names nothing and would make the effects look non-empty, so it is taken
    // out before they are handed over.
    faits.Crees.erase(0);
    if (effets != nullptr)
        *effets = std::move(faits);
}

// ---------------------------------------------------------------- trace

bool TracerSaisieNotes(const TypeEnregistrementRequeteHttp &requete, const std::string &repertoire, TDateTime maintenant)
{
    const std::string dossier = repertoire + "journaux/debug/";
    if (!CreerArborescence(dossier))
        return false;
    int annee = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0, milli = 0;
    DecoderDate(maintenant, annee, mois, jour);
    DecoderHeure(maintenant, heure, minute, seconde, milli);
    // One file per day: the month and the day are filled to two digits, so the names sort by date.
    const std::string fichier = dossier + "saisiedesnotes" + std::to_string(annee) + "-" + CompleterZeros(mois, 2) +
                                "-" + CompleterZeros(jour, 2) + ".htm";
    std::string texte = "<BR><--- " + std::to_string(heure) + "h" + std::to_string(minute) + "mn " +
                        std::to_string(seconde) + "s ---><BR>\r\n";
    for (const std::string &valeur :
         {std::to_string(requete.N4), std::to_string(requete.N6), requete.T3, requete.T4, requete.T5, requete.T6,
          requete.T7, requete.T8})
        texte += html(valeur) + "]-[";
    texte += "<BR>\r\n<hr width=\"1000\">\r\n";
    // Opened for appending, so the entries of a day follow one another in the file.
    std::ofstream flux(fichier, std::ios::binary | std::ios::app);
    flux << texte;
    return static_cast<bool>(flux);
}

// ---------------------------------------------------------------- queue and handler

namespace {

// A validation refused when it is posted: the reason, then that nothing
// of it was recorded (the sheet it came from is gone, what it held with
// it), so that the teacher knows what to type again.
TResultatPage ValidationRefusee(std::string motif)
{
    // The message is built before the reason is moved into the result; the other way round it
    // would be composed from an emptied text.
    Html message = TexteHtml(motif) + "<br>" + TexteHtml(Traduire("KelHttpComposeVarlixNotesSaisieRienEnregistre"));
    return TResultatPage::ErreurDonnees(std::move(motif), std::move(message));
}

} // namespace

// Takes the post of the sheet to the request ring. It reads it, reduces it to changes against the
// page this session was shown, plans it once to find a refusal at once, and queues the texts with
// the changes and the page's references.
TResultatPage MettreEnFileSaisieNotes(const TContextePage &contexte, const TListesSaisieNotes &listes)
{
    TSaisieNotes saisie;
    TPlanSaisieNotes plan;
    std::string motif;
    if (!LireSaisieNotes(contexte.Donnees, saisie, motif))
        return ValidationRefusee(motif);
    // What this session's page of the sheet showed: the post becomes the
    // changes the teacher made to it, and everything it showed of the
    // assessments it deletes.
    const FeuilleAffichee *page = MemoireValeursAffichees().TrouverFeuille(
        contexte.Session, CleFeuilleNotes(listes.ParGroupe, listes.ServiceChoisi, listes.Periode));
    // Unknown, the post is still checked (changing nothing) for the
    // reason to give, then refused.
    ValeursAffichees changements;
    const bool connue =
        page != nullptr && ChangementsPoste(page->Valeurs, ValeursPosteesNotes(saisie, listes), changements);
    if (connue) {
        // Deletions first get all their shown values; the effects of earlier entries are then
        // added under keys of their own, so neither step disturbs the other.
        AjouterDevoirsSupprimes(saisie, page->Valeurs, changements);
        // What the teacher's earlier entries did to the lists since the page
        // was composed, which it could not show.
        AjouterEffetsAuteur(changements,
                            EffetsSaisiesNotes().Depuis(IdentifiantEnregistrement(FichierProfesseur, listes.Professeur),
                                                        page->Marque));
        const std::vector<uint32_t> retires =
            RetirerDevoirsSupprimesParLAuteur(saisie.TexteDevoirs, changements, [page](uint32_t devoir) {
                // The identifier comes from the page's references, because the replica may no
                // longer hold the record to ask. Unknown gives 0.
                const auto r = page->References.find({FichierDevoir, devoir});
                return r == page->References.end() ? 0u : r->second;
            });
        // The parsed list is brought in line with the shortened text: planning uses the list, the
        // ring gets the text, and the two must tell the same.
        std::erase_if(saisie.Devoirs, [&retires](const DevoirSaisi &d) {
            return std::find(retires.begin(), retires.end(), d.Numero) != retires.end();
        });
    } else {
        // A comparison that failed may have left part of its result behind.
        changements.clear();
    }
    // The plan itself is not used further here. The entry is planned again when it is applied, and
    // the conflicts are told then.
    if (!PlanifierSaisieNotes(saisie, listes, plan, motif, &changements))
        return ValidationRefusee(motif);
    if (!connue) {
        motif = Traduire("KelHttpComposeVarlixNotesSaisiePageChangee");
        return ValidationRefusee(motif);
    }
    if (contexte.File == nullptr)
        return TResultatPage::Indisponible("aucune file de saisies");
    // The page is known at this point, so its references can be given without a test. The texts go
    // as they were posted, apart from the assessments taken off above.
    const uint8_t etat = contexte.File->AjouterSaisieNotes(
        listes.Professeur, listes.ServiceTravail, listes.ServiceChoisi, saisie.Periode, contexte.Genre,
        saisie.TexteSupprimes, saisie.TexteDevoirs, saisie.TexteBonus, saisie.TextePaires, saisie.TexteParametres,
        EncoderValeursAffichees(changements), &page->References);
    // The ring can find the page changed too, which is answered like a refusal made here; its
    // other answers go to the wait page.
    if (etat == FilePageChangee) {
        motif = Traduire("KelHttpComposeVarlixNotesSaisiePageChangee");
        return ValidationRefusee(motif);
    }
    return TResultatPage::EnFile(etat, Html(), DelaiRelanceSaisieNotes, Script("top.ongletvarlix.Menu_AffichePageDetail ()"));
}

// Completes the reason of an entry that was taken up again and then refused, when an earlier
// attempt had already created some of its assessments. In other cases the reason is returned as it
// came.
std::string MotifSaisieNotesInachevee(const TypeEnregistrementRequeteHttp &requete, const std::string &motif)
{
    ValeursAffichees changements;
    TSaisieNotes saisie;
    std::string erreur;
    if (requete.Genre != GenreRequeteProfesseur || requete.SousGenre != RequeteSaisieNotes ||
        !DecoderValeursAffichees(requete.Affiche, changements) || !EstReprise(changements) ||
        !LireSaisieNotes(requete, saisie, erreur))
        return motif;
    GardesPositions gardes;
    // Numbers that cannot be taken for a creation: those the post returns, joined by each
    // assessment found below, so that two similar creations are not matched with the same record.
    std::set<uint32_t> pris;
    for (const DevoirSaisi &d : saisie.Devoirs)
        if (d.Numero != 0)
            pris.insert(d.Numero);
    // Each assessment it created, found as the main server holds it (an
    // assessment it returns, or found for another, is not), and its marks
    // there of those the entry gives it.
    std::vector<std::string> crees;
    for (const DevoirSaisi &d : saisie.Devoirs) {
        if (d.Numero != 0)
            continue;
        uint32_t trouve = 0;
        // Walks the whole table until a match, as this method has no page lists to narrow the
        // search.
        TableDevoir::Parcourir([&] {
            const uint32_t n = TableDevoir::Numero();
            if (!pris.contains(n) && DevoirCreeParLaSaisie(d, n))
                trouve = n;
            return trouve != 0;
        });
        if (trouve == 0)
            continue;
        pris.insert(trouve);
        size_t donnees = 0, tenues = 0;
        for (size_t j = 0; j < d.Notes.size() && j < saisie.Eleves.size(); ++j) {
            const ValeurNote code = d.Notes[j];
            // Empty cells are left out of the count: the teacher gave no grade there that could be
            // missing.
            if (code == NoteCelluleNonSuivie || code == NoteCelluleVideDouble || code == NoteCelluleVide)
                continue;
            ++donnees;
            ValeurNote stockee = NoteSansValeur;
            // Counts a grade as held only if the stored code is the one typed; one changed since
            // does not count.
            tenues += NoteStockee(trouve, saisie.Eleves[j], stockee) && stockee == code ? 1 : 0;
        }
        std::string texte = "le devoir du " + Date(d.Date) + " qu'elle cr\xE9" "ait a \xE9t\xE9 cr\xE9\xE9";
        // The wording follows the two counts: none held, all held, or for instance 3 of 5. A
        // creation without any grade gets no remark.
        if (donnees > 0)
            texte += tenues == 0         ? ", sans ses notes"
                     : tenues == donnees ? ", avec ses notes"
                                         : ", avec " + std::to_string(tenues) + " de ses " + std::to_string(donnees) +
                                               " notes";
        crees.push_back(std::move(texte));
    }
    // Nothing of the entry was found in the base, so there is no partial recording to announce.
    if (crees.empty())
        return motif;
    std::string texte;
    for (const std::string &cree : crees)
        texte += (texte.empty() ? "" : " ; ") + cree;
    // The reason as a clause of the text: its first letter small, its
    // final stop its own.
    std::string raison = motif;
    while (!raison.empty() && (raison.back() == '.' || raison.back() == ' '))
        raison.pop_back();
    // Only an unaccented capital is lowered; in this one-byte text an accented first letter stays
    // as it is.
    if (!raison.empty() && raison[0] >= 'A' && raison[0] <= 'Z')
        raison[0] = static_cast<char>(raison[0] - 'A' + 'a');
    const bool plusieurs = crees.size() > 1;
    return MotifEnregistreeEnPartie(texte + ". Le reste n'a pu l'\xEAtre : " + raison +
                                    ". Sur la page affich\xE9" "e de nouveau, compl\xE9tez " +
                                    (plusieurs ? "ces devoirs" : "ce devoir") + " de ce qui " +
                                    (plusieurs ? "leur" : "lui") + " manque, sans " + (plusieurs ? "les" : "le") +
                                    " cr\xE9" "er de nouveau.");
}

// Applies one entry taken from the ring: optional trace, reading, a new plan against the present
// lists, then the commands. What could not be done goes to the list of refusals.
void TraiterSaisieNotes(const TypeEnregistrementRequeteHttp &requete, const TListesSaisieNotes &listes,
                        RefusTraitement &refus)
{
    // A trace that cannot be written is reported but does not hold the entry back.
    if (ParametresServeurHTTP().LireBooleen("ConserverFichierSaisie") &&
        !TracerSaisieNotes(requete, RepertoireApplication(), HorlogeCourante().Maintenant()))
        refus.emplace_back("trace de la saisie impossible");
    TSaisieNotes saisie;
    TPlanSaisieNotes plan;
    std::string motif;
    ValeursAffichees changements;
    // Without its changes the entry cannot be told from one that overwrites the work of others, so
    // it is refused as a changed page before anything is read.
    if (!DecoderValeursAffichees(requete.Affiche, changements)) {
        refus.push_back(Traduire("KelHttpComposeVarlixNotesSaisiePageChangee"));
        return;
    }
    if (!LireSaisieNotes(requete, saisie, motif) || !PlanifierSaisieNotes(saisie, listes, plan, motif, &changements)) {
        // On a refusal nothing of this run is sent, but an earlier run may have created
        // assessments, which the completed reason then mentions.
        refus.push_back(MotifSaisieNotesInachevee(requete, motif));
        return;
    }
    // Reported only once the plan has succeeded, because the texts say that the rest of the entry
    // was recorded.
    for (const std::string &disparu : DevoirsDisparus(changements, ResteDeLaSaisie(saisie, changements)))
        refus.push_back(disparu);
    for (const std::string &conflit : plan.Conflits)
        refus.push_back(conflit);
    EffetsDevoirs effets;
    AppliquerPlanSaisieNotes(plan, refus, &effets);
    // Noted last, once the commands have been sent, so that the author's entries still waiting
    // take up what this one really created and deleted. Without author or effect, Noter keeps
    // nothing.
    EffetsSaisiesNotes().Noter(AuteurSaisieNotes(requete), effets);
}
