// The web entries kept on disk until they are applied: the promise of
// "Validation en cours !" survives a stop, a crash or a kill; and the
// refusals of entries kept until their authors are told.
//
// Three files of the program directory, all readable by their owner only
// (0600): "SaisiesEnAttente.dat", the entries; "SaisiesRefusees.dat", the
// refusals still to tell (http/entries/RefusSaisies.h); and "SaisiesEnAttente.cle",
// the random key (32 bytes from the system's generator) that ciphers every
// entry and every refusal in them, made at first use. Each data file is a
// header and a log of records: an item added under its number (ciphered
// whole, an entry's passwords and logins with it; with its label, ciphered
// apart: for an entry its kind, its author and when it was kept, for a
// refusal the same and the count of a fold, so that an item whose bytes
// are damaged can still be named to its author; added again under its
// number when it changed while it waits) or taken off. Each record is
// written whole and synced before the call answers; a record cut by a
// crash, altered, or that does not open with the key is detected, never
// read as an item; reading goes on past a damaged record, its length
// included, at the next place where a record checks, searched from just
// past its header (a record inside the span a damaged length claims is
// read too), in one scan of the damaged bytes whatever lengths they claim.
// An entry written again whose new form cannot be read is read in its
// form before; a refusal written again (a fold) is then one that could
// not be read, named by its label. The bytes of a damaged file are kept
// beside it (".bad") before it is written again, and what could not be
// read is told. An entry read back while a damaged stretch follows its
// record may have been applied and taken off (its removal lost there): it
// comes back marked so (PeutEtreAppliquee). The layout is in
// doc/waiting-entries.md.
//
// At opening the items still on the files are read (EntreesRelues,
// RefusRelus; those that could not be read: EntreesIllisibles,
// RefusIllisibles) and
// each file is written again with them alone; it is written again likewise
// once it holds nothing or has grown large with items taken off. A file
// that is there is never written over before it was read whole, under its
// own key, and kept aside when damaged: while one of the three cannot be
// read (another user's, a disk that fails, a symbolic link, a pipe), while
// the key is missing, cut or another one and a data file holds records,
// or while the copy of a damaged file cannot be written (a full disk),
// none is read or written, no key is made, and the opening says which,
// why and what to do (FichiersIllisibles). A header that does not hold
// takes no record with it: each record that opens under the key is read,
// the first one looked for from the file's first byte (a byte of the
// header lost or added).
//
// While the program runs, its files are checked (Verifier): one deleted,
// replaced or written over in place is written again from what the
// program holds; one that cannot be for a moment waits in memory, no
// entry taken meanwhile, and is tried again; a folder no longer held has
// what the program holds written aside (".reprise"), which the next
// opening reads as it reads the two files (whole, under the key, before
// anything is written: one it cannot keeps the service stopped, told) and
// takes back. Every item has an identity of its own, so that an
// item read from two files (a copy of the folder and what was written
// aside, a file taken back once already) comes back once, and one taken
// off in either does not come back. An item's removal has its room on
// the disk taken when the item is written (a full disk does not refuse
// it); one that cannot be written all the same leaves the file to be
// written again without the item, as a file that could not be written
// (only a stop before that reads it back).
//
// Safe from any thread (one lock); the request ring calls it on the main
// thread. Ajouter names the entry's author from the tables: main thread.
#pragma once

#include "foundation/Crochets.h"
#include "foundation/Cryptage.h"
#include "foundation/Fichiers.h"
#include "http/entries/BufferRequetesVarento.h"
#include "http/entries/RefusSaisies.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern const char NomFichierSaisiesConservees[]; // "SaisiesEnAttente.dat"
extern const char NomCleSaisiesConservees[];     // "SaisiesEnAttente.cle"
extern const char NomFichierRefusConserves[];    // "SaisiesRefusees.dat"
// How often the program checks its files (TSaisiesConservees::Verifier)
// besides its writes: what could not be written is tried again as often.
constexpr int64_t IntervalleVerificationSaisiesMs = 5000;

// The whole form of an entry (every field of TypeEnregistrementRequeteHttp
// but its state), and its reading: False when the bytes are not exactly one
// entry (a length that runs past them, bytes left over). The form of a file
// of version 1 has no References.
std::string EcrireSaisie(const TypeEnregistrementRequeteHttp &requete);
bool LireSaisie(std::string_view octets, TypeEnregistrementRequeteHttp &requete);
bool LireSaisie(std::string_view octets, TypeEnregistrementRequeteHttp &requete, uint32_t version);

// What names a kept entry without any of its texts: its kind, its author
// (AuteurSaisie) and when it was kept.
struct EtiquetteSaisie {
    uint8_t Genre = 0, SousGenre = 0;
    std::string Auteur;
    TDateTime Quand = 0;
};

// An entry read back, with its label when it had one that could be read;
// its Requete marked PeutEtreAppliquee when a damaged stretch of the file
// follows its record (its removal may have been there).
struct SaisieConservee {
    uint64_t Numero = 0;
    TypeEnregistrementRequeteHttp Requete;
    bool AvecEtiquette = false;
    EtiquetteSaisie Etiquette;
};

// An entry of the file that could not be read back: its number and, when
// its label could be read, its label.
struct SaisieIllisible {
    uint64_t Numero = 0;
    bool AvecEtiquette = false;
    EtiquetteSaisie Etiquette;
};

// One file of numbered items ciphered under a key (the record layer of the
// files above): its header, the records appended and synced, the reading
// that goes on past an altered record, the file written again. Each item
// has an identity of its own (16 random bytes, given when it is first kept,
// kept by every form of it, in every file it goes to), so that the same
// item read from two files (a copy of the folder and what a run kept
// aside, a file kept aside and joined once already) is one item. No lock
// of its own: its owner's.
class TFichierChiffre {
public:
    static constexpr size_t TailleIdentite = 16;
    using Identite = std::array<uint8_t, TailleIdentite>;

    // What stands for an item written again whose new form cannot be read
    // back while its label can: the form before it, or its label (the item
    // is then one that could not be read).
    enum class Reecrit { FormePrecedente, Etiquette };
    // The file `nom` of the directory, its signature (8 bytes) and version
    // (a file of an earlier version from `versionMin` on is read too, and
    // written again in this one), the words that name it in the journal
    // ("des saisies en attente"), and what stands for an item written
    // again whose new form cannot be read.
    TFichierChiffre(std::string repertoire, std::string nom, std::string signature, uint32_t version,
                    uint32_t versionMin, std::string quoi, Reecrit reecrit);
    ~TFichierChiffre();
    TFichierChiffre(const TFichierChiffre &) = delete;
    TFichierChiffre &operator=(const TFichierChiffre &) = delete;
    // A file of the same kind and directory, named `nom`.
    std::unique_ptr<TFichierChiffre> Semblable(const std::string &nom) const;

    struct Element {
        uint64_t Numero = 0;
        Identite Id{};
        std::string Clair;
        std::string Etiquette;
        // A damaged stretch follows its record: a removal of it may have
        // been lost there.
        bool RetraitIncertain = false;
    };
    struct Illisible {
        uint64_t Numero = 0;
        std::string Etiquette; // empty when its label did not open either
        // Its identity, when what holds it can be trusted (its record
        // checks, or its label opens).
        bool AvecId = false;
        Identite Id{};
    };
    // What joining another file did: its items added here, those this
    // file held already (read once), those left out as taken off (applied
    // or told) by the run that kept one of the two.
    struct Jonction {
        size_t Ajoutes = 0, DejaTenus = 0, Faits = 0;
    };

    // What reads an item's clear bytes in the form of `version` (the
    // version of the items' form, which the file's version gives): False
    // when they are not one item; when `version` is an earlier one, True
    // puts in `actuelle` the item's form in this one.
    using Relecture = std::function<bool(std::string_view clair, uint32_t version, std::string &actuelle)>;
    // The bytes of the file, read whole (none when there is no file): 0, or
    // the system's code of why something that bears its name cannot be read
    // whole (it must then be neither read in part nor written over): a
    // symbolic link (ELOOP, even a link to nothing) or what is not a
    // regular file is not opened (foundation/Fichiers.h LireFichierPrive).
    int LireOctets(std::string &octets) const;
    // Whether the bytes of a file go past its header: it may hold records.
    static bool AvecEnregistrements(std::string_view octets);
    enum class Lecture { Lue, AutreCle };
    // Reads the bytes of the file (LireOctets) under the key, an item being
    // read only when `relire` takes its clear bytes; nothing is written.
    // AutreCle: the bytes hold records but neither the header's check nor
    // any record opens under the key (the key was replaced, or the file is
    // not this program's): nothing of it is kept.
    Lecture Lire(const CleChiffrement &cle, const Relecture &relire, const std::string &octets);
    // Whether what was read found damage: the bytes must be kept aside
    // (GarderCopie) before the file is written again.
    bool CopieAGarder() const { return !copie_.empty(); }
    // Keeps the bytes read beside the file (".bad") and says so: False when
    // the copy cannot be written (`erreur`: the system's code), and the file
    // must then not be written again.
    bool GarderCopie(std::string_view octets, int &erreur);
    // Writes the file again, in its version, with the items read (its
    // header alone when none), synced, and opens it to append: False when
    // it cannot be written (the file as it was stays, nothing is appended).
    bool Ouvrir(const CleChiffrement &cle);
    // Everything read forgotten and the file closed, as constructed.
    void Oublier();
    // Appended to now.
    bool Ouvert() const { return fd_ >= 0; }
    // Written by this run (opened once): what it holds is to be on disk.
    bool Tenu() const { return tenu_; }
    // What it holds is not on the file it names (it could not be put back
    // at its path, or written aside): it waits to be written, in memory.
    bool AEcrire() const { return aEcrire_; }
    // Given once: the items read, by number; those that could not be.
    std::vector<Element> Relus();
    std::vector<Illisible> Illisibles();
    std::vector<std::string> Anomalies();

    // Writes the item (and its label, when not empty) and syncs it: its
    // number (from 1), 0 when it could not be written. Its identity: the
    // one given (an item brought from another file), else a new one.
    uint64_t Ajouter(std::string_view clair, std::string_view etiquette, const Identite *id = nullptr);
    // Writes the item again under its number, with its label: `etiquette`
    // when given (empty: none), else the one it has. While the file waits
    // to be written (AEcrire), the change is made to what it holds, and
    // written with it.
    bool Remplacer(uint64_t numero, std::string_view clair, const std::string *etiquette = nullptr);
    // Takes the item off (applied, or told): its removal appended, or,
    // while the file waits to be written, taken off what it holds. A
    // removal that cannot be appended (a disk that fails a write) leaves
    // the file to be written again from what it holds (AEcrire), the item
    // taken off: an item taken off is never read back as one to apply or
    // tell, unless the program stops before the file could be written.
    // Room for every removal is taken on the disk before an item is
    // written (past the file's end, its size unchanged), so that a full
    // disk does not refuse one.
    bool Retirer(uint64_t numero);
    size_t Nombre() const { return vivantes_.size(); }
    const std::string &Chemin() const { return chemin_; }

    // Whether the file it appends to is still the one at its path, as it
    // wrote it: not deleted, not replaced by another file (a copy put in
    // its place), not written over in place (a restore or a sync tool that
    // writes into the file itself: its size, or its bytes when its change
    // time moved, are no longer those it wrote).
    bool AuChemin();
    // Writes the items it holds again at its path, what lies there now
    // (another file, a link, anything) kept aside under a copy's name
    // (".bad", never opened nor followed), and appends to that file from
    // then on: False when it cannot be written, the file then waiting to
    // be written (AEcrire; nothing is written over, nothing appended).
    // `texte` tells what was done, or why not (without a capital or a
    // final stop).
    bool Remettre(std::string &texte);
    // An item added whose record may not be on the file at its path: taken
    // off what it holds, nothing written.
    void Oter(uint64_t numero);
    // The files at its path are no longer the program's: what it holds is
    // written under a name of its own beside the file (its name,
    // ".reprise-", the process number), never over another file, with the
    // identities of the items taken off since the last check that found
    // the folder held (OublierRetraits: a copy of the folder taken since
    // may still hold them), and every later write goes there. False when
    // it cannot be written (`texte` says so), the file then waiting to be
    // written (AEcrire): called again, it tries again.
    bool Deplacer(std::string &texte);
    // Written aside (Deplacer) once.
    bool APart() const { return aPart_; }
    // The file at its path is the one it last wrote, its bytes (up to the
    // size written) those it wrote, though it waits to be written (AEcrire:
    // a write of its own failed, a file made immutable): every item it
    // holds has its record there (one taken off since still has its own).
    // `seul`: and nothing after them.
    bool TelQuEcrit(bool seul = false) const;
    // Why its last write failed, for the operator (without a capital or a
    // final stop); empty when none did.
    const std::string &RaisonEchec() const { return raisonEchec_; }
    // The folder was found held: the items taken off until now are on the
    // files at their paths, which any copy taken later holds as they are.
    void OublierRetraits();
    // The items another file of the same kind read (Lire) are joined to
    // this one, opened and read, and given with those read here (Relus,
    // Illisibles, Anomalies), each once: an item this file holds already
    // (by its identity) is not added again (the other's form stands, the
    // later one); one that either file took off is left out (taken off
    // this one when it holds it). False when one could not be written:
    // what was joined stays, and joining the other file again later adds
    // nothing twice.
    bool Joindre(TFichierChiffre &autre, Jonction &bilan);

private:
    std::string Entete() const;
    std::string CadreElement(uint64_t numero, const Identite &id, std::string_view clair,
                             std::string_view etiquette) const;
    // The records of the identities taken off (those of a file written aside).
    std::string CadresRetraits() const;
    // The file written again with what it holds, named (what lies at its
    // path kept aside when `aPart` is given) and appended to through the
    // descriptor written: False when it cannot be (`raison`: why, for the
    // operator), the file appended to before staying as it was.
    bool Recrire(std::string &raison, std::string *aPart = nullptr);
    bool EcrireEtSynchroniser(std::string_view octets);
    // Room on the disk past the file's end for `octets` more, then the
    // removal of `elements` items: False when the disk has not that room
    // (RaisonEchec says so); True where the file system keeps none aside
    // (its writes then tell).
    bool Reserver(size_t octets, size_t elements);
    // Its change time read back, once its size is the one written.
    void Constater();
    // The CRC of the bytes of the file it appends to (of the descriptor
    // `fd`), up to the size written; False when they cannot be read.
    bool CrcOuvert(uint32_t &crc) const;
    bool CrcDebut(int fd, uint32_t &crc) const;
    void Anomalie(std::string texte) { anomalies_.push_back(std::move(texte)); }

    std::string repertoire_, chemin_, cheminOrigine_, signature_, quoi_;
    uint32_t version_ = 0, versionMin_ = 0;
    Reecrit reecrit_ = Reecrit::FormePrecedente;
    const CleChiffrement *cle_ = nullptr;
    int fd_ = -1;
    bool tenu_ = false, aEcrire_ = false, aPart_ = false;
    // The file it last wrote whole (none at first), and why a write to it
    // failed, for the operator, once that left it to be written (empty
    // when none did).
    IdentiteFichier ecrit_;
    std::string raisonEcriture_, raisonEchec_;
    // What the file it appends to holds as written: its size, the CRC of
    // its bytes, those of its beginning (the header, the identities taken
    // off), and its change time read back after the last write.
    uint64_t taille_ = 0, tailleDebut_ = 0;
    uint32_t crc_ = 0, crcDebut_ = 0;
    struct timespec change_ {};
    uint64_t dernier_ = 0;
    // The records of the items on the file, their labels and identities, by number.
    std::map<uint64_t, std::string> vivantes_;
    std::map<uint64_t, std::string> etiquettes_;
    std::map<uint64_t, Identite> ids_;
    uint64_t octetsVivants_ = 0;
    // The identities of the items taken off since OublierRetraits (or, once
    // written aside, for good), written with the file written aside.
    std::vector<Identite> retires_;
    // The identities of the items the reading found taken off.
    std::set<Identite> faitsLus_;
    std::vector<Element> relus_;
    std::vector<Illisible> illisibles_;
    std::vector<std::string> anomalies_;
    // What the copy of a damaged file is told as ("copie du fichier ..."),
    // empty when none is to be kept.
    std::string copie_;
};

class TSaisiesConservees {
public:
    // The files of the directory (which ends with "/"). Nothing is read yet.
    explicit TSaisiesConservees(std::string repertoire);
    ~TSaisiesConservees();
    TSaisiesConservees(const TSaisiesConservees &) = delete;
    TSaisiesConservees &operator=(const TSaisiesConservees &) = delete;

    // Reads the key (made when there is none and no data file holds
    // records: the two files, nor any other of the folder bearing one's
    // name, written aside, kept aside, or cut, nor a symbolic link of such
    // a name to one) and the entries and refusals left by a previous run,
    // with those a run that lost its folder wrote aside (".reprise"), then
    // writes the files again with them alone, each item once. False when
    // the entries' file cannot be written: no entry can be kept (Ajouter
    // answers 0); why is in Anomalies, as what could not be read. A file
    // that is there but cannot be read whole (the key, the entries, the
    // refusals, one written aside: rights of another user, a disk that
    // fails, a symbolic link, a pipe), a key absent, of another size or
    // another one while a data file holds records (one written aside that
    // does not open under the key), a folder that cannot be listed (what
    // was written aside cannot be found), a damaged file whose copy cannot
    // be kept aside (a full disk, every copy's name taken): nothing is
    // read nor written, no key is made, False, and FichiersIllisibles says
    // which, why and what to do; Ouvrir may then be called again once the
    // cause is mended.
    bool Ouvrir();
    bool Ouvert() const;
    // The text for the operator of why the last opening read nothing (the
    // files it could not read whole, or not under their key, or keep
    // aside), empty when it read them.
    std::string FichiersIllisibles() const;
    // The entries read at opening, oldest first, with their labels (given
    // once; they stay on disk until Retirer). An entry a file of version 1
    // held comes in this version's form, its References empty.
    std::vector<SaisieConservee> EntreesRelues();
    // The entries of the file that could not be read back (given once; they
    // are no longer on it).
    std::vector<SaisieIllisible> EntreesIllisibles();
    // The texts for the journal of what could not be read or written.
    std::vector<std::string> Anomalies();
    // What the last opening could not write (a file, the key, what was
    // written aside left to a later start), for the operator window: what,
    // why and what to do; empty when it wrote everything (given once).
    std::string AvisOuverture();

    // Whether the program still holds its folder (foundation/VerrouDossier.h):
    // False when the files at its path are no longer this program's, `texte`
    // saying why; True, `texte` then saying what was mended when something
    // was (its lock made again). Unset: the folder is taken as held.
    Crochet<bool(std::string &texte)> DossierTenu{"TSaisiesConservees.DossierTenu"};
    // Tells the operator (the journal and the operator window) what the
    // checks below found and did. Unset: journalled in Anomalies only.
    Crochet<void(const std::string &texte)> Signaler{"TSaisiesConservees.Signaler"};
    // Checks that the files it writes are still its own: the folder held,
    // the key, the entries' and the refusals' files still the ones at their
    // paths, as it wrote them. A file deleted, replaced or written over in
    // place (by hand, a restore or sync tool) while the folder is held is
    // written again at its path from what the program holds, what was put
    // in its place kept aside first; the key likewise. One that cannot be
    // (a folder it may not write for a moment, a full disk): no entry is
    // taken (Ajouter answers 0) until it is, what it holds waiting in
    // memory; each check tries again, and once it is written the entries
    // are taken again. When the folder is no longer held, no entry is
    // taken any more, the entries and refusals held are kept in files of
    // their own beside it (".reprise", read back and joined once at the
    // next opening; tried again at each check until they are written) and
    // nothing at the paths is written over. Each change is told (Signaler)
    // once, and so is its end. Called after every write, before an
    // entry's number is answered, by the program's frequent check
    // (IntervalleVerificationSaisiesMs) and at its stop. False while no
    // entry is taken.
    bool Verifier();
    // Why no entry is taken any more (Verifier: the folder is no longer
    // held), empty while the folder is.
    std::string Dessaisi() const;
    // Whether the entries it holds are where the next opening reads them:
    // the entries' file and the key at their paths as written (a file that
    // could not be written since, when it is still there as written), or
    // the entries written aside, once the folder is no longer held.
    bool EntreesGardees() const;

    // Writes the entry and syncs it: its number (from 1), 0 when it could not
    // be written (nothing of it is then left on the file; why is told,
    // Signaler, once while it lasts, and when an entry is written again),
    // or when the file it was written to is no longer the one at its path
    // and cannot be put back there (Verifier).
    uint64_t Ajouter(const TypeEnregistrementRequeteHttp &requete);
    // Writes the entry again under its number (synced), as it now stands
    // (an entry taken up again after a link fault): the next opening reads
    // this form. False when it is not there or could not be written (the
    // form before stays).
    bool Remplacer(uint64_t numero, const TypeEnregistrementRequeteHttp &requete);
    // Takes the entry off the file (synced). A removal that cannot be
    // written leaves the file to be written again without the entry, which
    // each check tries (told as a file that could not be written: entries
    // are refused until it is). False when it is not there, or the file
    // could not be opened at all (it would then be read again at the next
    // start).
    bool Retirer(uint64_t numero);
    // The entries on the file now.
    size_t Nombre() const;
    std::string Chemin() const { return entrees_.Chemin(); }

    // The refusals still to tell: kept with their labels (synced; its
    // number, 0 when it could not be written), written again under their
    // number (a fold that grew), read back at opening (given once, oldest
    // first; those of a file of version 1 without their kind), taken off
    // once told.
    uint64_t ConserverRefus(const RefusRetenu &refus);
    bool RemplacerRefus(const RefusRetenu &refus);
    std::vector<RefusRetenu> RefusRelus();
    // The refusals of the file that could not be read back but whose label
    // names their author (given once): each its label (author, kind, time,
    // or the count and span of a fold), no text.
    std::vector<RefusRetenu> RefusIllisibles();
    bool RetirerRefus(uint64_t numero);
    size_t NombreRefus() const;
    std::string CheminRefus() const { return refus_.Chemin(); }

private:
    // The key file: read; not there; there but not readable (`erreur`: the
    // system's code); readable but not a key (another size: `taille`).
    enum class EtatCle { Lue, Absente, Illisible, Impropre };
    EtatCle LireCle(std::vector<std::string> &anomalies, int &erreur, size_t &taille);
    // Its rights narrowed to its owner when others may read it, said as it
    // turned out.
    void RestreindreCle(std::vector<std::string> &anomalies);
    // A new key, the one of another size kept aside before it goes: False
    // when it cannot be made (`erreur`: the system's code).
    bool CreerCle(bool impropre, int &erreur);
    // Nothing read: both files forgotten, the key wiped, the cause kept
    // and journalled. Answers False.
    bool Arreter(std::string cause);
    void Anomalie(std::string texte);
    // An anomaly the operator window tells too (AvisOuverture).
    void AvisOperateur(std::string texte);
    // Verifier under the lock: the texts to tell in `avis` (each once while
    // what it tells lasts).
    bool VerifierTenus(std::vector<std::string> &avis);
    bool VerifierTenusUneFois(std::vector<std::string> &avis);
    // The key at its path is the one held: made again, or put back after
    // what lies there was kept aside, when it is not. False when it cannot
    // be (`echec` says why).
    bool RemettreCle(std::string &echec, std::vector<std::string> &avis);
    // What was not written (`echecs`), told once while it lasts, and its
    // end told once everything is written again, with what was written
    // (`remis`, told alone otherwise).
    void Suspendre(const std::vector<std::string> &echecs, std::vector<std::string> &remis,
                   std::vector<std::string> &avis);
    // No entry taken any more, what is held written to ".reprise" files.
    bool Dessaisir(const std::string &cause, std::vector<std::string> &avis);
    // The ".reprise" files not written yet tried again, and those written
    // put back when deleted or replaced.
    void RessayerAPart(std::vector<std::string> &avis);
    void Dire(const std::vector<std::string> &avis);
    // An entry that could not be written to the file (`ecrite` False): told
    // once while its cause lasts, and its end told once one is.
    void DireEcriture(bool ecrite, std::vector<std::string> &avis);
    // One write under the lock (its result), then the files checked, what
    // was found told outside the lock.
    template <class Ecriture> auto EcrireEtVerifier(Ecriture ecriture);
    // A ".reprise" file of `fichier` that a run left, read whole (and kept
    // aside when damaged) before anything was written: joined to it once it
    // is opened, then removed.
    struct Reprise {
        TFichierChiffre *Dans = nullptr;
        std::unique_ptr<TFichierChiffre> Fichier;
        std::string Octets;
    };
    void JoindreReprise(TFichierChiffre &fichier, TFichierChiffre &reprise);
    // What reads the items of the kind of `fichier` (the entries' or the
    // refusals').
    TFichierChiffre::Relecture RelirePour(const TFichierChiffre &fichier) const;

    mutable std::mutex verrou_;
    std::string repertoire_;
    std::string cheminCle_;
    // The key file as it was last read or written.
    IdentiteFichier cleEcrite_;
    CleChiffrement cle_{};
    bool avecCle_ = false;
    bool lus_ = false; // the files were read (once)
    std::string fichiersIllisibles_;
    std::string dessaisi_;
    // What was not written while the folder is held (no entry taken
    // meanwhile), as told; empty when everything is.
    std::string suspendu_;
    // The key could not be put back at its path.
    bool cleAEcrire_ = false;
    // No entry was taken for what was not written (told so).
    bool saisiesSuspendues_ = false;
    // Why the last entry could not be written to the file, as told (empty
    // when it was).
    std::string refusEcriture_;
    std::set<std::string> dejaDits_;
    TFichierChiffre entrees_;
    TFichierChiffre refus_;
    std::vector<SaisieConservee> relues_;
    std::vector<SaisieIllisible> illisibles_;
    std::vector<RefusRetenu> refusRelus_;
    std::vector<RefusRetenu> refusIllisibles_;
    std::vector<std::string> anomalies_;
    std::string avisOuverture_;
};
