// The records an entry names, found again when it is applied.
//
// A record's number in the replica is its place in its table: a base read
// again (a restart, a link fault) drops the free places, so every record
// after a deleted one moves, and a new record may take the place of a
// deleted one at any time. Its identifier, given by the main server, stays.
// An entry therefore carries, beside the record numbers of its fields, the
// identifier of each record it names as it was when the entry was queued
// (its field References, ReferencesAffichees in the form EncoderReferences
// writes). When the writer takes the entry, every number is found again
// by its identifier in the base as it is then, and the entry rewritten with
// those numbers: it is applied to the same pupils, assessments and
// services, or refused and told when one is gone, never to others.
//
// The numbers an entry names, by kind (0 always stands for none):
//   0/0 connection: N1 teacher;
//   0/2 grades: N3 teacher, N4 and N5 services, N6 period; T3 the deleted
//       assessments; T4 the pupils, each assessment and its service, each
//       link's class, periods and service; T7 the bonus pairs (pupil,
//       period-service relation); T8 the service of the parameters; the
//       keys of Affiche (assessment, pupil, relation) and the periods of an
//       assessment's "periodes" value;
//   0/3 statement appreciation: N3 teacher, N7 pupil, N5 class, N6 period,
//       the key of Affiche (class, period);
//   0/4 report-card appreciations: N3 teacher, N4 service, N6 period; in
//       each record of T9 the pupil, service and class; the keys of Affiche;
//   0/5 footer appreciations: N3 teacher, N5 class, N6 period; the pupil of
//       each record of T9; the keys of Affiche;
//   0/6, 0/7 teacher's password and login: N3 teacher;
//   1/1, 1/6, 1/10 a parent's visit, password and contact details: the
//       parents record of the account text T10;
//   1/8 questionnaire answer: N3 pupil, N8 news item, the parents record
//       of the account text T10 of the parent who posted it;
//   1/9 orientation wishes: the parents record of T10 likewise, the
//       orientations B1, specialities B2 and options B3 (N3 is already the
//       pupil's identifier).
// The keys of Affiche that name no record (ValeursAffichees.h
// CleSansEnregistrement: the mark of an entry taken up again, what its
// author's earlier entries did) are kept as they are.
// A record gone takes off only what names it where an entry allows it: an
// assessment the entry deletes (it is deleted already), one a grade entry
// returns unchanged that an earlier entry of its author deleted
// (EffetsSaisiesNotes.h; taken off before the walk), a record of
// appreciations (told), the account that posted a parent's answer or
// wishes (the entry then names none: a refusal goes to the pupil's
// parents); anywhere else the whole entry is refused.
//
// Main thread only (the tables are read).
#pragma once

#include "http/entries/BufferRequetesVarento.h"
#include "http/entries/KelThreadEcritureSurServeur.h"
#include "http/kit/ValeursAffichees.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a walk does with each record number an entry names (never 0): the
// number to put in its place, or nothing when the record cannot be named.
using VisiteReference = std::function<std::optional<uint32_t>(uint32_t ligne, uint32_t numero)>;

struct IssueReferences {
    // Every text the walk needed read.
    bool Lisible = true;
    // Every number was named (or taken off where the entry allows it).
    bool Complet = true;
    // What could not be named, for the entry's author ("un élève ...").
    std::string Motif;
    // What was taken off the entry, one text each for its author: what
    // could not be recorded, and what is left of it.
    std::vector<std::string> Retraits;
    // Every part the entry held was taken off: nothing of it is left to
    // apply (Retraits then says why, as a clause: "chacune de ses ...").
    bool RienNeReste = false;
};

// Walks every record number the entry names, in the order above, and puts
// in its place what the visit answers. With `retraits`, a record the visit
// cannot name is taken off where the entry allows it; otherwise, and
// anywhere else, the walk goes on with 0 in its place and is not complete.
IssueReferences ParcourirReferences(TypeEnregistrementRequeteHttp &requete, const VisiteReference &visite,
                                    bool retraits);

// The form of the References field, and back (False on any short or extra byte).
std::string EncoderReferences(const ReferencesAffichees &references);
bool DecoderReferences(std::string_view texte, ReferencesAffichees &references);

// The identifier of the record at that number of the table at that place
// of the registry, 0 when there is none; the number of the record that
// holds an identifier, 0 when none. The tables' positions are kept.
uint32_t IdentifiantEnregistrement(uint32_t ligne, uint32_t numero);
uint32_t NumeroEnregistrement(uint32_t ligne, uint32_t identifiant);

// What a page names, as it composes: the record at that number and its
// identifier now (nothing for 0).
void NoterReference(ReferencesAffichees &references, uint32_t ligne, uint32_t numero);

// At queue time: the entry's References, from the base as it is. With the
// records its page named (`page`, what the page was composed with), every
// number the entry names must be one of them and still name the same
// record: False otherwise (the page is older than a change of the base:
// refused as a page changed), and when a text of the entry does not read.
bool ReferencerSaisie(TypeEnregistrementRequeteHttp &requete, const ReferencesAffichees *page = nullptr);

// When the writer takes the entry: every number found again by its
// identifier and the entry rewritten with the numbers of the base now
// (References too). False, the reason in `refus`, when a record it names
// is gone (its author is named again where he still is, else 0: nobody is
// told in his place), or when the entry carries no References (kept by an
// earlier version of the program, whose numbers cannot be trusted); for a
// grade entry taken up again, the reason tells what the main server holds
// of it (MotifSaisieNotesInachevee); when every part of it was taken off,
// the reason says that nothing of it is recorded and why (taken up again:
// MotifRienEnregistreApresReprise, nothing of it in the base). True, what
// was taken off is added to `refus`, one text each, as recorded in part
// (MotifEnregistreeEnPartie), with what is left of it.
// A grade entry taken up again also loses the assessments deleted since
// (RetirerDevoirsDisparusDeLaReprise).
bool ResoudreSaisie(TypeEnregistrementRequeteHttp &requete, RefusTraitement &refus);

// The reason given for an entry kept by an earlier version of the program.
extern const char MotifSaisieSansReferences[];
