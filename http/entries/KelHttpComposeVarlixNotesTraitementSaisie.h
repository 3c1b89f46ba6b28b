// The grade entries of the grade pages (teachers' kinds 13 and 14): the
// text the page posts, read whole; the check of every number it carries
// against the lists the server rebuilds for that page; the commands that
// follow from it; the queue and the writer's handler.
//
// The posted text: seven fields, each closed by "^%": period, chosen
// service, the bonus pairs (pupil + period-service relation +, ...), the
// bonus cells ("!#"-closed), the deleted assessments ("µ"-closed), the
// service parameters ("µ$"-closed), the returned assessments (the pupil
// list "+"-separated and "µ$", then sixteen "µ$"-closed fields per
// assessment: flags, number, date, service, coefficient, optional flags,
// comment, locked, an ignored text, the count and the links ("!#"-closed,
// six fields each), the cells ("!#"-closed, one per pupil), scale, brought
// back to 20).
//
// The server never trusts a position it gets back: the pupil list, the
// bonus pairs, the assessments shown and the links of each are compared
// with those it rebuilds (TListesSaisieNotes, built by the page's unit) and
// a post that differs is refused, as is an unreadable cell, a value out of
// range, a change the teacher may not make (another teacher's service or
// assessment, a closed period, a locked assessment kept locked, a pupil who
// does not follow the service on the assessment's date), the base not open
// to web entries. Nothing is queued then. A cell shown as "?" (the pupil
// does not follow the service that day) and the code of "&nbsp;&nbsp;"
// change nothing. The writer checks again against lists rebuilt at that
// time and writes one refusal per record that a command refused.
//
// Main thread only.
#pragma once

#include "base/KelDevoir.h"
#include "foundation/Calendrier.h"
#include "foundation/Notes.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/entries/ContratPage.h"
#include "http/entries/EffetsSaisiesNotes.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "http/kit/ValeursAffichees.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The grade pages' own separators (their Separateur1, 2 and 3), the lone
// "µ" of the deleted assessments and the "+" of the number lists.
extern const char SeparateurNotes1[]; // "!#"
extern const char SeparateurNotes2[]; // "\xB5$"
extern const char SeparateurNotes3[]; // "^%"
extern const char SeparateurDevoirsSupprimes[]; // "\xB5"
extern const char SeparateurNumerosNotes[];     // "+"

// The changes of one batch command (CM_CREERMODIFIER_TABLEAUNOTES_D_ELEVE);
// more go as several batches, in order.
constexpr size_t CapaciteTableauNotesSaisie = 5000;
// The wait page of a queued entry asks for the page again after this delay.
constexpr uint32_t DelaiRelanceSaisieNotes = 3;
// The comment an assessment keeps (a longer one is refused).
constexpr size_t LongueurCommentaireDevoir = 20;
// The comment of an assessment (stored) as the grade page shows it and
// posts it back unchanged: without the separators its post cannot carry
// (SeparateursCommentaireDevoir, TextesSaisis.h); every other character
// stays (the page data carry it whole). What the page keeps of it, and
// what the stored comment is compared as when an entry is applied.
std::string CommentaireDevoirAffiche(const char *commentaire);
// The fields of one returned assessment in the post, and the place of its
// number among them.
constexpr size_t ChampsDevoirRenvoye = 16, ChampNumeroDevoirRenvoye = 2;
// The largest mark a cell reads (127.99): no scale above it.
constexpr ValeurNote BaremeMaximalDevoir = 0x7F63;

// The rounding mode of the two rounding texts of the service window
// ("0", "0.5", "1", "0.1"): both "0" give 0; the first gives 1 to 3, the
// second 4 to 6 and wins; an unknown text leaves the mode (0 when neither
// is known).
uint8_t ModeArrondiSaisi(std::string_view premier, std::string_view second);

// ---------------------------------------------------------------- the posted text

struct LienSaisi {
    uint32_t Classe = 0;
    uint32_t PeriodePrincipale = 0;
    uint32_t PeriodeSecondaire = 0;
    uint32_t Service = 0;
};

struct DevoirSaisi {
    bool DevoirModifie = false;
    bool NotesModifiees = false;
    uint32_t Numero = 0; // 0: created on the page
    TDateTime Date = 0;
    uint32_t Service = 0;
    ValeurNote Coefficient = CoefficientUn;
    bool FacultatifVariante = false; // optional, counted as a bonus
    bool Facultatif = false;         // optional without the bonus kind
    std::string Commentaire;
    bool Verrouille = false;
    std::vector<LienSaisi> Liens;
    // One cell per pupil of the list: its code (ExtraireNoteAffichee) and its text.
    std::vector<ValeurNote> Notes;
    std::vector<std::string> TextesNotes;
    ValeurNote Bareme = NoteVingt;
    bool RamenerSur20 = false;
};

struct ParametresServiceSaisis {
    bool Modifie = false;
    uint32_t Service = 0;
    bool Facultatif = false;
    bool MoyenneParSousMatiere = false;
    bool NotesSupA10 = false;
    bool AvecBonus = false;
    ValeurNote CoefficientNoteHaute = CoefficientUn;
    ValeurNote CoefficientNoteBasse = CoefficientUn;
    uint8_t Arrondi = 0;
    uint8_t ArrondiMoyenneClasse = 0;
    ValeurNote CoefficientService = CoefficientUn;
    bool RefBulletin = false;
};

struct TSaisieNotes {
    uint32_t Periode = 0;
    uint32_t Service = 0; // the chosen service
    std::vector<std::pair<uint32_t, uint32_t>> PairesBonus; // (pupil, period-service relation)
    std::vector<ValeurNote> Bonus;
    std::vector<std::string> TextesBonus;
    std::vector<uint32_t> DevoirsSupprimes;
    ParametresServiceSaisis Parametres;
    std::vector<uint32_t> Eleves;
    std::vector<DevoirSaisi> Devoirs;
    // The texts as the ring keeps them.
    std::string TexteSupprimes, TexteDevoirs, TexteBonus, TextePaires, TexteParametres;
};

// The seven fields, read whole: False with the reason (for the teacher,
// plain text) at the first one that does not read.
bool LireSaisieNotes(std::string_view texte, TSaisieNotes &saisie, std::string &erreur);
// The same from a queued entry (N6 period, N5 chosen service, T3 ... T8).
bool LireSaisieNotes(const TypeEnregistrementRequeteHttp &requete, TSaisieNotes &saisie, std::string &erreur);

// ---------------------------------------------------------------- what the server rebuilds

struct DevoirAttendu {
    uint32_t Numero = 0;
    uint32_t Service = 0;
    // The links shown: (class, service), in page order.
    std::vector<std::pair<uint32_t, uint32_t>> Liens;
};

struct TListesSaisieNotes {
    uint32_t Professeur = 0;
    uint32_t ServiceChoisi = 0;
    uint32_t ServiceTravail = 0; // the group service when the chosen one is a class part of one
    uint32_t Periode = 0;
    bool ParGroupe = false;
    // The pupil rows that carry cells, in page order, and the class of each.
    std::vector<uint32_t> Eleves;
    std::vector<uint32_t> ClassesEleves;
    // One bonus pair per row.
    std::vector<std::pair<uint32_t, uint32_t>> PairesBonus;
    // The bonus column is shown (a bonus may change).
    bool BonusVisibles = false;
    // The assessments shown, in page order.
    std::vector<DevoirAttendu> Devoirs;
    // The links offered to an assessment created on the page.
    std::vector<std::pair<uint32_t, uint32_t>> LiensNouveauDevoir;
    // The create button is active.
    bool CreationPossible = false;
    // The period is closed for one of the page's classes.
    bool PeriodeCloturee = false;
    // The teacher's allowed sets: whether he may change the grades,
    // assessments and parameters of a service from this page (the reason
    // when not); every service an entry changes is asked. Unset, nothing
    // is asked beyond the checks of this unit.
    std::function<bool(uint32_t service, std::string &motif)> PeutModifierService;
};

// ---------------------------------------------------------------- the commands that follow

struct ChangementDevoir {
    uint32_t Numero = 0;
    bool Date = false, Coefficient = false, Verrouillage = false, Facultatif = false, Commentaire = false,
         Bareme = false, RamenerSur20 = false, Periodes = false;
    DevoirSaisi Valeurs;
    std::vector<LienDevoir> Liens; // the links whose periods are set (Periodes)
};

struct CreationDevoir {
    ValeursDevoir Valeurs;
    std::vector<LienDevoir> Liens;
    std::vector<std::pair<uint32_t, ValeurNote>> Notes; // (pupil, value), in pupil order
};

// A step on the assessments, in posted order: a change or a creation.
struct EtapeDevoir {
    bool Creation = false;
    ChangementDevoir Changement;
    CreationDevoir Nouveau;
    // The grade changes of an existing assessment: (pupil, value).
    std::vector<std::pair<uint32_t, ValeurNote>> Notes;
    // A creation of the entry found done (taken up again): its grades only.
    bool Retrouvee = false;
};

struct ChangementBonus {
    uint32_t Eleve = 0;
    uint32_t RelationPeriodeService = 0;
    uint32_t Relation = 0; // the pupil-service relation, 0 to create
    ValeurNote Bonus = NoteSansValeur;
};

struct ChangementParametresService {
    uint32_t Service = 0;
    uint32_t RelationPeriodeService = 0;
    bool Facultatif = false, MoyenneParSousMatiere = false, NotesSupA10 = false, AvecBonus = false,
         CoefficientNoteHaute = false, CoefficientNoteBasse = false, Arrondi = false, ArrondiMoyenneClasse = false,
         CoefficientService = false, RefBulletin = false;
    ParametresServiceSaisis Valeurs;
};

struct TPlanSaisieNotes {
    uint32_t Periode = 0;
    std::vector<uint32_t> Suppressions;
    std::vector<EtapeDevoir> Etapes;
    std::vector<ChangementBonus> Bonus;
    bool Parametres = false;
    ChangementParametresService ChangementParametres;
    // The values the entry changed that someone else changed too since
    // the page was shown: not written, one text each for the teacher.
    std::vector<std::string> Conflits;
    // The number of grade changes (all assessments).
    size_t NombreNotes() const;
};

// Checks the entry against the lists and the replica, and gives the
// commands that would apply it: False with the reason otherwise (the first
// one met, for the teacher). With the entry's changes (key: value the page
// showed, ValeursAffichees.h), only the values the teacher changed are
// written, and only where the replica still holds what the page showed
// (the others are conflicts), and an assessment is deleted only while it
// holds what the page showed of it and no grade the page did not show (a
// conflict otherwise: it stays); without, every value that differs from
// the replica, and every deletion asked. An assessment the page did not
// show is accepted (and left as it is) only when the changes name it as
// created by an earlier entry of the same teacher (EffetsSaisiesNotes.h).
bool PlanifierSaisieNotes(const TSaisieNotes &saisie, const TListesSaisieNotes &listes, TPlanSaisieNotes &plan,
                          std::string &motif, const ValeursAffichees *changements = nullptr);

// The values of the sheet of these lists as the replica holds them now,
// by key: a page's memory of what it showed (kept when it is composed).
ValeursAffichees ValeursFeuilleNotes(const TListesSaisieNotes &listes);
// The records a page of these lists names (ReferencesAffichees): the
// teacher, the services, the pupils, the bonus relations, the assessments
// and their links, every period.
ReferencesAffichees ReferencesFeuilleNotes(const TListesSaisieNotes &listes);
// Everything a page showed of the assessments a post deletes, added to the
// post's changes: each is deleted only while it holds what the page
// showed (PlanifierSaisieNotes), and nothing more.
void AjouterDevoirsSupprimes(const TSaisieNotes &saisie, const ValeursAffichees &affichees,
                             ValeursAffichees &changements);
// The values a post gives, by the same keys (the cells that change
// nothing give none).
ValeursAffichees ValeursPosteesNotes(const TSaisieNotes &saisie, const TListesSaisieNotes &listes);
// The name of a sheet in the memory of the pages shown.
std::string CleFeuilleNotes(bool parGroupe, uint32_t serviceChoisi, uint32_t periode);
// The assessments a post returns (the text of its returned assessments,
// T4) that an earlier entry of its teacher deleted since its page was
// shown (among the effects of its changes, EffetsAuteur), gone from the
// replica, and of which it changes nothing (no value of theirs among its
// changes): taken off the text, so that the entry names them no more; their
// numbers. `identifiant` gives the identifier the page named each by (0
// when none). Nothing is taken off a text that does not read as returned
// assessments.
std::vector<uint32_t> RetirerDevoirsSupprimesParLAuteur(std::string &texteDevoirs, const ValeursAffichees &changements,
                                                        const std::function<uint32_t(uint32_t devoir)> &identifiant);
// The same for a grade entry taken up again (EstReprise: the link fell, or
// the program stopped, while it was applied; part of it may be on the main
// server already): every assessment it returns that is gone from the
// replica (deleted elsewhere since) is taken off, so that what it still
// can do is applied rather than refused whole. One of which it changes
// something (a field, a grade) is marked among its changes (by a key that
// names no record): once the rest is applied, its author is told that
// this was not (TraiterSaisieNotes). Nothing for an entry not taken up again.
void RetirerDevoirsDisparusDeLaReprise(std::string &texteDevoirs, ValeursAffichees &changements,
                                       const std::function<uint32_t(uint32_t devoir)> &identifiant);

// Sends the commands of a plan, in this order: deletions, each assessment's
// changes or creation, the grade batches (CapaciteTableauNotesSaisie at a
// time, in order), the bonuses, the service parameters. A refused command
// adds one refusal and the rest goes on; the grades of an assessment whose
// creation was refused are not sent. With `effets`, the assessments created
// (or found created) and deleted, by identifier.
void AppliquerPlanSaisieNotes(const TPlanSaisieNotes &plan, RefusTraitement &refus, EffetsDevoirs *effets = nullptr);

// The day's trace file of the grade entries (journaux/debug under the
// program's directory, "saisiedesnotes" + yyyy-mm-dd + ".htm"): the time,
// then the entry's texts, each escaped as HTML text. False when it cannot
// be written.
bool TracerSaisieNotes(const TypeEnregistrementRequeteHttp &requete, const std::string &repertoire, TDateTime maintenant);

// The queue: the entry read, turned into its changes against what the
// session's page of the sheet showed (no page kept: refused as a page
// changed), with what the teacher's earlier entries did to the lists of
// assessments since that page was composed (EffetsSaisiesNotes.h: the
// assessments deleted so that the post returns unchanged are taken off it),
// and planned against the lists; refused, the data-error result
// with the reason; otherwise queued (teacher N3, working service N4,
// chosen service N5, period N6, page kind, the changes in Affiche) and the
// wait page with the ring's answer (three seconds, then the detail page
// again).
TResultatPage MettreEnFileSaisieNotes(const TContextePage &contexte, const TListesSaisieNotes &listes);

// The reason told of a grade entry taken up again (the link fell, or the
// program stopped, while it was applied) that cannot be applied (`motif`):
// each assessment it created that the main server holds already is told
// as created, with which of its marks it holds, then why the rest was not
// recorded and what its author is to do (complete it, not create it
// again: MotifEnregistreeEnPartie); `motif` as it is when none is found,
// or for any other entry.
std::string MotifSaisieNotesInachevee(const TypeEnregistrementRequeteHttp &requete, const std::string &motif);

// The writer's handler: the entry read again and checked against lists
// rebuilt now, then applied (a trace first when "ConserverFichierSaisie"
// is on). A refusal of the whole entry is one refusal line, each conflict
// one more. The assessments it created and deleted are noted for its
// author (EffetsSaisiesNotes).
void TraiterSaisieNotes(const TypeEnregistrementRequeteHttp &requete, const TListesSaisieNotes &listes,
                        RefusTraitement &refus);
