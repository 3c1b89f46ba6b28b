// Test helpers of the waiting entries on disk: a file of the first version
// (the entries' form without their References), written with the key of a
// folder, as a program of that version left it: each entry alone
// (operation 1), or with its label (operation 3); the bytes of such a file
// in the second version (entries without their identities); a refusals'
// file of the first version (each refusal alone: its time, author and text).
#pragma once

#include "foundation/Cryptage.h"
#include "foundation/Fichiers.h"
#include "foundation/Octets.h"
#include "http/entries/SaisiesConservees.h"
#include "testing/DisqueEnPanne.h"

#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace aide_saisies {

constexpr uint32_t VersionSansReferences = 1;
constexpr uint8_t OperationAjout = 1;
constexpr uint8_t OperationAjoutEtiquete = 3;

struct EntreeVersion1 {
    uint64_t Numero = 0;
    TypeEnregistrementRequeteHttp Requete;
    // Written with its label (operation 3) when given.
    std::optional<EtiquetteSaisie> Etiquette;
    // The form of this version (with its References) instead of the first's.
    bool FormeActuelle = false;
};

// The key of a folder's files (its key file exists).
inline std::optional<CleChiffrement> CleDuRepertoire(const std::string &repertoire)
{
    std::string octetsCle;
    CleChiffrement cle{};
    if (!LireFichier(repertoire + NomCleSaisiesConservees, octetsCle) || octetsCle.size() != cle.size())
        return std::nullopt;
    std::copy(octetsCle.begin(), octetsCle.end(), cle.begin());
    return cle;
}

// The places of the records of a file (after its header: signature,
// version, nonce and key check), each a length, a CRC and a body.
inline std::vector<size_t> PlacesEnregistrements(const std::string &octets)
{
    constexpr size_t Entete = 40, Cadre = 8;
    std::vector<size_t> places;
    for (size_t p = Entete; p + Cadre <= octets.size(); p += Cadre + LireU32LE(octets.data() + p))
        places.push_back(p);
    return places;
}

// A record: its length, CRC and body.
inline std::string Enregistrement(const std::string &corps)
{
    EcrivainOctets cadre;
    cadre.U32(static_cast<uint32_t>(corps.size()));
    cadre.U32(static_cast<uint32_t>(
        ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(corps.data()), static_cast<uInt>(corps.size()))));
    cadre.Octets(corps);
    return cadre.Prendre();
}

// A file's header of a version before items had identities (the first
// by default): signature, version, key check.
inline std::string EnteteVersion1(const CleChiffrement &cle, const char *signature,
                                  uint32_t version = VersionSansReferences)
{
    EcrivainOctets debut;
    debut.Octets(signature);
    debut.U32(version);
    return debut.Octets() + ChiffrerAuthentifie(cle, {}, debut.Octets());
}

// The bytes of an entries file in the layout of a version before items had
// identities (1, or 2 with entries in this form: FormeActuelle), under the key.
inline std::string FichierSansIdentites(const CleChiffrement &cle, uint32_t version,
                                        const std::vector<EntreeVersion1> &entrees)
{
    std::string fichier = EnteteVersion1(cle, "VRNSAISI", version);
    for (const EntreeVersion1 &e : entrees) {
        std::string forme = EcrireSaisie(e.Requete);
        if (!e.FormeActuelle) {
            TypeEnregistrementRequeteHttp sans = e.Requete;
            sans.References.clear();
            forme = EcrireSaisie(sans);
            forme.resize(forme.size() - sizeof(uint32_t)); // the empty References
        }
        EcrivainOctets tete;
        tete.U8(e.Etiquette ? OperationAjoutEtiquete : OperationAjout);
        tete.U64(e.Numero);
        std::string corps = tete.Octets();
        if (e.Etiquette) {
            EcrivainOctets etiquette;
            etiquette.U8(e.Etiquette->Genre);
            etiquette.U8(e.Etiquette->SousGenre);
            etiquette.F64(e.Etiquette->Quand);
            etiquette.U32(static_cast<uint32_t>(e.Etiquette->Auteur.size()));
            etiquette.Octets(e.Etiquette->Auteur);
            const std::string bloc = ChiffrerAuthentifie(cle, etiquette.Octets(), tete.Octets() + "ETIQ");
            EcrivainOctets longueur;
            longueur.U32(static_cast<uint32_t>(bloc.size()));
            corps += longueur.Octets() + bloc;
        }
        corps += ChiffrerAuthentifie(cle, forme, tete.Octets());
        fichier += Enregistrement(corps);
    }
    return fichier;
}

// Writes the entries file of the folder (whose key file exists) in the
// first version's layout: True when written.
inline bool EcrireFichierVersion1(const std::string &repertoire, const std::vector<EntreeVersion1> &entrees)
{
    const std::optional<CleChiffrement> cle = CleDuRepertoire(repertoire);
    return cle && EcrireFichierSur(repertoire + NomFichierSaisiesConservees,
                                   FichierSansIdentites(*cle, VersionSansReferences, entrees), 0600);
}

// Writes the refusals' file of the folder (whose key file exists) in the
// first version's layout, the refusals numbered from 1: True when written.
inline bool EcrireRefusVersion1(const std::string &repertoire, const std::vector<RefusRetenu> &refus)
{
    const std::optional<CleChiffrement> cle = CleDuRepertoire(repertoire);
    if (!cle)
        return false;
    std::string fichier = EnteteVersion1(*cle, "VRNREFUS");
    uint64_t numero = 0;
    for (const RefusRetenu &r : refus) {
        EcrivainOctets forme;
        forme.F64(r.Quand);
        for (const std::string *t : {&r.Auteur, &r.Texte}) {
            forme.U32(static_cast<uint32_t>(t->size()));
            forme.Octets(*t);
        }
        EcrivainOctets tete;
        tete.U8(OperationAjout);
        tete.U64(++numero);
        fichier += Enregistrement(tete.Octets() + ChiffrerAuthentifie(*cle, forme.Octets(), tete.Octets()));
    }
    return EcrireFichierSur(repertoire + NomFichierRefusConserves, fichier, 0600);
}

// What keeps one of a folder's kept files from being read whole, and how
// an operator mends it.
enum class Illisible {
    Panne,            // the disk fails its reads (injected)
    FinAvantSaTaille, // the disk gives fewer bytes than the file's size (injected)
    Dossier,          // a folder in its place; mended: the file put back
    Droits,           // no right to read it (not for root); mended: 0600
    LienSansCible,    // a link into a folder not mounted yet; mended: the file in its place
    Lien,             // a link to the file itself; mended: the file in its place
    Tube,             // a named pipe in its place; mended: the file put back
    SansCle,          // the key absent; mended: the key from a backup
    CleCoupee,        // the key cut to 16 bytes; mended: the key from a backup
    AutreCle,         // another key; mended: the key from a backup
    CopieSurDisquePlein, // its second record's CRC hit, its copy (".bad") on a full disk; mended: room made
};

// One file `fichier` of the folder `repertoire` made unreadable as `quoi`
// says; `avant`, its bytes, becomes what it is to hold once mended (the
// damaged bytes, for a damage); Reparer mends it.
class FichierIllisible {
public:
    FichierIllisible(std::string repertoire, const char *fichier, Illisible quoi, std::string &avant)
        : chemin_(repertoire + fichier), ailleurs_(repertoire + "ailleurs"), quoi_(quoi), avant_(avant)
    {
        switch (quoi) {
        case Illisible::Panne:
            disque_.emplace(fichier, DisqueEnPanne::ErreurDeLecture);
            break;
        case Illisible::FinAvantSaTaille:
            disque_.emplace(fichier, DisqueEnPanne::FinAvantSaTaille);
            break;
        case Illisible::Dossier:
            std::filesystem::rename(chemin_, ailleurs_);
            fait_ = std::filesystem::create_directory(chemin_);
            break;
        case Illisible::Droits:
            fait_ = ::chmod(chemin_.c_str(), 0) == 0;
            break;
        case Illisible::LienSansCible:
        case Illisible::Lien:
            std::filesystem::rename(chemin_, ailleurs_);
            std::filesystem::create_symlink(quoi == Illisible::Lien ? ailleurs_ : repertoire + "pas-monte/fichier",
                                            chemin_);
            break;
        case Illisible::Tube:
            std::filesystem::rename(chemin_, ailleurs_);
            fait_ = ::mkfifo(chemin_.c_str(), 0600) == 0;
            break;
        case Illisible::SansCle:
            fait_ = std::filesystem::remove(chemin_);
            break;
        case Illisible::CleCoupee:
            fait_ = EcrireFichierSur(chemin_, avant_.substr(0, 16), 0600);
            break;
        case Illisible::AutreCle:
            fait_ = EcrireFichierSur(chemin_, std::string(32, 'k'), 0600);
            break;
        case Illisible::CopieSurDisquePlein: {
            // Read whole, but its bytes are to be kept aside first.
            avant[PlacesEnregistrements(avant)[1] + 5] ^= 0x01;
            avant_ = avant;
            fait_ = EcrireFichierSur(chemin_, avant_, 0600);
            disque_.emplace(".bad", DisqueEnPanne::DisquePlein);
            break;
        }
        }
    }
    FichierIllisible(const FichierIllisible &) = delete;
    FichierIllisible &operator=(const FichierIllisible &) = delete;

    // Whether the file could be made so.
    bool Fait() const { return fait_; }

    // Mended as an operator would: the disk back, the file itself in place
    // of what stood there, its rights back, the key from a backup. True
    // when done.
    bool Reparer()
    {
        disque_.reset();
        switch (quoi_) {
        case Illisible::Dossier:
            std::filesystem::remove(chemin_);
            std::filesystem::rename(ailleurs_, chemin_);
            return true;
        case Illisible::Droits:
            return ::chmod(chemin_.c_str(), 0600) == 0;
        case Illisible::LienSansCible:
        case Illisible::Lien:
        case Illisible::Tube:
            std::filesystem::rename(ailleurs_, chemin_);
            return true;
        case Illisible::SansCle:
        case Illisible::CleCoupee:
        case Illisible::AutreCle:
            return EcrireFichierSur(chemin_, avant_, 0600);
        default:
            return true;
        }
    }

private:
    std::string chemin_, ailleurs_;
    Illisible quoi_;
    std::string avant_;
    std::optional<DisqueEnPanne> disque_;
    bool fait_ = true;
};

} // namespace aide_saisies
