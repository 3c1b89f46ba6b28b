// What an entry page showed, and what an entry changes of it.
//
// A page that takes entries (grades, appreciations) is composed from the
// replica; when its entry is applied, later, the replica may hold what
// another session wrote meanwhile. Three values then meet for each value
// the page carries: the one the page showed, the one posted, the one the
// replica holds now. Posted = shown: the user did not change it, nothing is
// written, whatever the replica holds (so a page that posts every value it
// shows never undoes a newer entry). Posted != shown: written when the
// replica still holds the shown value; already done when it holds the
// posted one (an entry applied again after a link fault sends nothing
// twice); otherwise a conflict, refused and told to the user.
//
// Values are named by a key of the page's own (a grade "n<assessment>.
// <pupil>", a bonus, a field ...) and held as texts. The composer keeps
// the values it showed per session and sheet (TMemoireValeursAffichees),
// with the records the page named (their identifiers, ReferencesAffichees);
// the entry's page turns its post into the changes "key: shown value" for
// exactly the keys the post changes, and the ring's entry carries them
// (its field Affiche, in the form EncoderValeursAffichees writes).
//
// What a page showed is kept for as long as its session can post from it:
// forgotten with the session (logged out, expired, deleted: OublierSession,
// told by http/sessions/KelHttpConnexion), never by what other sessions show. Each
// session keeps at most NombreMaxFeuillesParSession sheets and
// NombreMaxValeursParSession values (its sheet shown last always): beyond,
// the sheet it was shown longest ago is forgotten, and a post of that sheet
// is refused as a page changed. A page that is not known is never compared
// with the replica instead.
//
// Main thread only (the memory is read and written by compositions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

// Key -> value, as a page showed them (or as a post gives them).
using ValeursAffichees = std::map<std::string, std::string>;
// The records a page (or an entry) names: (place of the table in the
// registry, record number) -> the identifier the main server gave the
// record then, 0 when the number named no record.
using ReferencesAffichees = std::map<std::pair<uint32_t, uint32_t>, uint32_t>;

// What a page of a sheet showed, and when: the mark of the program's
// memory of what its entries did (http/entries/EffetsSaisiesNotes.h) as the page
// was composed.
struct FeuilleAffichee {
    ValeursAffichees Valeurs;
    ReferencesAffichees References;
    uint64_t Marque = 0;
};

// What one session keeps at most.
constexpr size_t NombreMaxFeuillesParSession = 64;
constexpr size_t NombreMaxValeursParSession = 100000;

class TMemoireValeursAffichees {
public:
    // The values a page of the session showed of a sheet (a name of the
    // page's own: kind, service, period ...), the records it named and its
    // mark; the last page of a sheet wins.
    void Retenir(uint32_t session, std::string_view feuille, ValeursAffichees valeurs,
                 ReferencesAffichees references = {}, uint64_t marque = 0);
    // The same for a page that shows part of a sheet: its values and
    // records replace those of the sheet it shows again, the others are kept.
    void Completer(uint32_t session, std::string_view feuille, const ValeursAffichees &valeurs,
                   const ReferencesAffichees &references = {});
    // Null when the session never got that sheet (or it was forgotten).
    const ValeursAffichees *Trouver(uint32_t session, std::string_view feuille) const;
    const FeuilleAffichee *TrouverFeuille(uint32_t session, std::string_view feuille) const;
    // Everything the session kept (it can no longer post).
    void OublierSession(uint32_t session);
    // Sheets kept, in all and for one session.
    size_t Nombre() const;
    size_t NombreSession(uint32_t session) const;
    void Vider();

private:
    struct MemoireSession {
        // The sheet shown last first.
        std::list<std::pair<std::string, FeuilleAffichee>> Feuilles;
        size_t Valeurs = 0;
    };
    // The sheet moved first (made when absent), the bounds kept after.
    FeuilleAffichee &Placer(uint32_t session, std::string_view feuille, MemoireSession *&memoire);
    void Borner(MemoireSession &memoire);
    std::map<uint32_t, MemoireSession> sessions_;
};

// The program's memory.
TMemoireValeursAffichees &MemoireValeursAffichees();

// The changes of a post: for each posted key whose value differs from the
// shown one, the shown value. False when a posted key was not shown (the
// post is of another page).
bool ChangementsPoste(const ValeursAffichees &affichees, const ValeursAffichees &postees,
                      ValeursAffichees &changements);

// The changes as the ring's entry carries them (counted, each text
// length-prefixed), and back. Decoding fails on any short or extra byte.
std::string EncoderValeursAffichees(const ValeursAffichees &valeurs);
bool DecoderValeursAffichees(std::string_view texte, ValeursAffichees &valeurs);

// The keys of an entry's changes that name no record (they begin with
// this character): marks of the entry itself, kept as they are when its
// records are named again.
constexpr char DebutCleSansEnregistrement = '!';
bool CleSansEnregistrement(std::string_view cle);

// An entry applied again after its link fell while it was applied: what
// it changed may be done already (found in the replica read again), an
// assessment it created among them. The mark is a key of its changes.
extern const char CleRepriseSaisie[];
// The changes marked so (an empty or unreadable text is left as it is).
std::string MarquerReprise(std::string_view affiche);
bool EstReprise(const ValeursAffichees &changements);

// The conflict of a value that an entry taken up again finds changed: the
// run or the link before may have recorded the entry, and someone else
// changed the value after. Its reason opens with these words (which the
// refusal's text takes as its own, RefusSaisies.h: "may have been
// recorded, then changed elsewhere", never "not recorded"), then names
// the value (`quoi`: "La note de X au devoir du 12/03/2026").
extern const char DebutConflitApresReprise[];
std::string MotifConflitApresReprise(const std::string &quoi);

// An entry applied only in part (a record it names deleted since), or,
// taken up again, not at all while the main server holds part of it: its
// reason opens with these words (the refusal's text takes them as its own,
// RefusSaisies.h: "recorded in part", never "not recorded"), `reprise`
// says that it was taken up again (the link fell, or the program stopped,
// while it was applied), then what was and what was not recorded (`quoi`).
extern const char DebutEnregistreeEnPartie[];
std::string MotifEnregistreeEnPartie(const std::string &quoi, bool reprise = true);

// An entry taken up again of which the main server holds nothing, every
// record it changed having been deleted since (with what it changed, if
// the run or the link before had recorded that already): its reason opens
// with these words (the refusal's text takes them as its own,
// RefusSaisies.h: "nothing of it is in the base", never "not recorded",
// which it may have been before the deletion), then why (`pourquoi`).
extern const char DebutRienEnregistreApresReprise[];
std::string MotifRienEnregistreApresReprise(const std::string &pourquoi);

enum class DecisionValeur : uint8_t {
    Inchangee, // the user did not change it: nothing to write
    Ecrire,    // the replica still holds what the page showed
    DejaFaite, // the replica already holds the posted value
    Conflit,   // changed elsewhere since the page was shown: refused, told
};
// The decision for one value of an entry, with its changes (key: shown value).
DecisionValeur DeciderValeur(const ValeursAffichees &changements, const std::string &cle, std::string_view replique,
                             std::string_view postee);
