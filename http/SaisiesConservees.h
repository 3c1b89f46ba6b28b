// The web entries kept on disk until they are applied: the promise of
// "Validation en cours !" survives a stop, a crash or a kill.
//
// Two files of the program directory, both readable by their owner only
// (0600): "SaisiesEnAttente.dat", the entries, and "SaisiesEnAttente.cle",
// the random key (32 bytes from the system's generator) that ciphers every
// entry in it, made at first use. The entries file is a header and a log of
// records: an entry added (ciphered whole, its passwords and logins with
// it; added again under its number when it changed while it waits) or
// taken off. Each record is written whole and synced before the
// call answers; a record cut by a crash, altered, or that does not open
// with the key is detected, never read as an entry: the bytes of a damaged
// file are kept beside it (".bad") and what could not be read is told.
// The layout is in doc/waiting-entries.md.
//
// At opening the entries still on the file are read (EntreesRelues) and
// the file is written again with them alone; it is written again likewise
// once it holds no entry or has grown large with entries taken off.
//
// Safe from any thread (one lock); the request ring calls it on the main
// thread.
#pragma once

#include "foundation/Cryptage.h"
#include "http/BufferRequetesVarento.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

extern const char NomFichierSaisiesConservees[]; // "SaisiesEnAttente.dat"
extern const char NomCleSaisiesConservees[];     // "SaisiesEnAttente.cle"

// The whole form of an entry (every field of TypeEnregistrementRequeteHttp
// but its state), and its reading: False when the bytes are not exactly one
// entry (a length that runs past them, bytes left over). The form of a file
// of version 1 has no References.
std::string EcrireSaisie(const TypeEnregistrementRequeteHttp &requete);
bool LireSaisie(std::string_view octets, TypeEnregistrementRequeteHttp &requete);
bool LireSaisie(std::string_view octets, TypeEnregistrementRequeteHttp &requete, uint32_t version);

struct SaisieConservee {
    uint64_t Numero = 0;
    TypeEnregistrementRequeteHttp Requete;
};

class TSaisiesConservees {
public:
    // The files of the directory (which ends with "/"). Nothing is read yet.
    explicit TSaisiesConservees(std::string repertoire);
    ~TSaisiesConservees();
    TSaisiesConservees(const TSaisiesConservees &) = delete;
    TSaisiesConservees &operator=(const TSaisiesConservees &) = delete;

    // Reads the key (made when there is none) and the entries left by a
    // previous run, then writes the file again with them alone. False when
    // the files cannot be written: no entry can be kept (Ajouter answers 0).
    // What could not be read is told in Anomalies.
    bool Ouvrir();
    bool Ouvert() const;
    // The entries read at opening, oldest first (given once; they stay on
    // disk until Retirer).
    std::vector<SaisieConservee> EntreesRelues();
    // The texts for the journal of what could not be read or written.
    std::vector<std::string> Anomalies();

    // Writes the entry and syncs it: its number (from 1), 0 when it could not
    // be written (nothing of it is then left on the file).
    uint64_t Ajouter(const TypeEnregistrementRequeteHttp &requete);
    // Writes the entry again under its number (synced), as it now stands
    // (an entry taken up again after a link fault): the next opening reads
    // this form. False when it is not there or could not be written (the
    // form before stays).
    bool Remplacer(uint64_t numero, const TypeEnregistrementRequeteHttp &requete);
    // Takes the entry off the file (synced). False when it is not there or
    // could not be taken off (it would then be read again at the next start).
    bool Retirer(uint64_t numero);
    // The entries on the file now.
    size_t Nombre() const;
    std::string Chemin() const { return chemin_; }

private:
    bool LireCle(std::vector<std::string> &anomalies);
    bool CreerCle();
    void LireEntrees(const std::string &octets);
    std::string Entete() const;
    // The record of an entry added under this number; empty when it cannot be made.
    std::string CadreEntree(uint64_t numero, const TypeEnregistrementRequeteHttp &requete) const;
    // The file written again with the entries on it; the appending
    // descriptor opened on it.
    bool Recrire();
    bool EcrireEtSynchroniser(std::string_view octets);
    void Anomalie(std::string texte);

    mutable std::mutex verrou_;
    std::string repertoire_;
    std::string chemin_;
    std::string cheminCle_;
    CleChiffrement cle_{};
    bool avecCle_ = false;
    int fd_ = -1;
    uint64_t taille_ = 0;
    uint64_t dernier_ = 0;
    // The version of the file read at opening (0 when none was).
    uint32_t versionLue_ = 0;
    // The records of the entries on the file, by number.
    std::map<uint64_t, std::string> vivantes_;
    uint64_t octetsVivants_ = 0;
    std::vector<SaisieConservee> relues_;
    std::vector<std::string> anomalies_;
};
