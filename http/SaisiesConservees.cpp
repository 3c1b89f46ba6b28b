#include "http/SaisiesConservees.h"

#include "foundation/Aleatoire.h"
#include "foundation/Fichiers.h"
#include "foundation/Octets.h"
#include "link/CryptageClientServeur.h"

#include <openssl/crypto.h>
#include <zlib.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char NomFichierSaisiesConservees[] = "SaisiesEnAttente.dat";
const char NomCleSaisiesConservees[] = "SaisiesEnAttente.cle";

namespace {

constexpr char Signature[] = "VRNSAISI";
constexpr size_t TailleSignature = 8;
// Version 2 adds the References of each entry to its form; the entries of
// a file of version 1 are read without them (and refused when applied).
constexpr uint32_t VersionFichier = 2;
constexpr uint32_t VersionSansReferences = 1;
// Signature, version, then the key check: the empty text ciphered with the
// signature and the version as associated bytes.
constexpr size_t TailleEntete = TailleSignature + 4 + TailleNonceChiffrement + TailleEtiquetteChiffrement;
// A record: body length, CRC-32 of the body, the body (operation, number,
// and for an entry its ciphered form).
constexpr size_t TailleCadre = 8;
constexpr size_t TailleDebutCorps = 9;
constexpr uint8_t OperationAjout = 1;
constexpr uint8_t OperationRetrait = 2;
// No record is larger (an entry is at most a posted body, 512 KiB by
// default, in a few texts).
constexpr uint32_t TailleMaxCorps = 64u * 1024 * 1024;
// The file is written again when it passes this size with more than half
// of it taken off.
constexpr uint64_t SeuilRecriture = 1024 * 1024;
constexpr mode_t DroitsProprietaire = 0600;

uint32_t Crc(std::string_view octets)
{
    return static_cast<uint32_t>(
        ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(octets.data()), static_cast<uInt>(octets.size())));
}

std::string DebutCorps(uint8_t operation, uint64_t numero)
{
    EcrivainOctets e;
    e.U8(operation);
    e.U64(numero);
    return e.Prendre();
}

std::string Cadre(std::string_view corps)
{
    EcrivainOctets e;
    e.U32(static_cast<uint32_t>(corps.size()));
    e.U32(Crc(corps));
    e.Octets(corps);
    return e.Prendre();
}

// Every text of an entry, in the order of the disk form.
template <class R, class F> void ChaqueTexte(R &r, F &&f)
{
    for (auto *t : {&r.T1, &r.T2, &r.T3, &r.T4, &r.T5, &r.T6, &r.T7, &r.T8, &r.T9, &r.T10, &r.T11, &r.T12,
                           &r.T13, &r.T14, &r.T15, &r.T16, &r.Textes[0], &r.Textes[1], &r.Textes[2], &r.Textes[3],
                           &r.Affiche})
        f(*t);
}

// The directory's entry made durable (after a file was created or renamed in it).
void SynchroniserRepertoire(const std::string &repertoire)
{
    const int fd = ::open(repertoire.empty() ? "." : repertoire.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// One write of the bytes (retried when interrupted before it wrote
// anything); a short write is a failure, which the caller undoes.
bool EcrireUneFois(int fd, std::string_view octets)
{
    ssize_t k = 0;
    do
        k = ::write(fd, octets.data(), octets.size());
    while (k < 0 && errno == EINTR);
    return k == static_cast<ssize_t>(octets.size());
}

} // namespace

// ---------------------------------------------------------------- the form of an entry

std::string EcrireSaisie(const TypeEnregistrementRequeteHttp &r)
{
    EcrivainOctets e;
    e.U8(r.Genre);
    e.U8(r.SousGenre);
    e.U8(r.TypePage);
    e.U8(r.F1);
    e.U8(r.F2);
    for (uint32_t n : {r.N1, r.N2, r.N3, r.N4, r.N5, r.N6, r.N7, r.N8})
        e.U32(n);
    for (const BlocNombres4 *b : {&r.B1, &r.B2, &r.B3})
        for (uint32_t n : *b)
            e.U32(n);
    e.F64(r.D);
    const auto texte = [&e](const std::string &t) {
        e.U32(static_cast<uint32_t>(t.size()));
        e.Octets(t);
    };
    ChaqueTexte(r, texte);
    texte(r.References);
    return e.Prendre();
}

bool LireSaisie(std::string_view octets, TypeEnregistrementRequeteHttp &r) { return LireSaisie(octets, r, VersionFichier); }

bool LireSaisie(std::string_view octets, TypeEnregistrementRequeteHttp &r, uint32_t version)
{
    r.EffacerTextes();
    r = TypeEnregistrementRequeteHttp();
    LecteurOctets l(octets);
    r.Genre = l.U8();
    r.SousGenre = l.U8();
    r.TypePage = l.U8();
    r.F1 = l.U8();
    r.F2 = l.U8();
    for (uint32_t *n : {&r.N1, &r.N2, &r.N3, &r.N4, &r.N5, &r.N6, &r.N7, &r.N8})
        *n = l.U32();
    for (BlocNombres4 *b : {&r.B1, &r.B2, &r.B3})
        for (uint32_t &n : *b)
            n = l.U32();
    r.D = l.F64();
    const auto texte = [&l](std::string &t) {
        const uint32_t longueur = l.U32();
        if (longueur > l.Reste())
            l.Echec();
        else
            t = std::string(l.Vue(longueur));
    };
    ChaqueTexte(r, texte);
    if (version != VersionSansReferences)
        texte(r.References);
    if ((version == VersionFichier || version == VersionSansReferences) && l.Ok() && l.Reste() == 0)
        return true;
    r.EffacerTextes();
    r = TypeEnregistrementRequeteHttp();
    return false;
}

// ---------------------------------------------------------------- the files

TSaisiesConservees::TSaisiesConservees(std::string repertoire)
    : repertoire_(std::move(repertoire)), chemin_(repertoire_ + NomFichierSaisiesConservees),
      cheminCle_(repertoire_ + NomCleSaisiesConservees)
{
}

TSaisiesConservees::~TSaisiesConservees()
{
    if (fd_ >= 0)
        ::close(fd_);
    OPENSSL_cleanse(cle_.data(), cle_.size());
    for (SaisieConservee &s : relues_)
        s.Requete.EffacerTextes();
}

void TSaisiesConservees::Anomalie(std::string texte) { anomalies_.push_back(std::move(texte)); }

bool TSaisiesConservees::LireCle(std::vector<std::string> &anomalies)
{
    const int fd = ::open(cheminCle_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat etat {};
    bool ok = ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode) && etat.st_size == static_cast<off_t>(cle_.size());
    if (ok && (etat.st_mode & 077) != 0) {
        // Readable by others: narrowed, and said.
        ::fchmod(fd, DroitsProprietaire);
        anomalies.push_back(std::string("cl\xE9 des saisies en attente lisible par d'autres que son propri\xE9taire : "
                                        "droits ramen\xE9s \xE0 0600"));
    }
    ok = ok && ::read(fd, cle_.data(), cle_.size()) == static_cast<ssize_t>(cle_.size());
    ::close(fd);
    if (!ok) {
        OPENSSL_cleanse(cle_.data(), cle_.size());
        anomalies.push_back(std::string("cl\xE9 des saisies en attente illisible (") + cheminCle_ + ")");
    }
    return ok;
}

bool TSaisiesConservees::CreerCle()
{
    // A key left unreadable is kept aside, never overwritten.
    std::string ancienne;
    if (::access(cheminCle_.c_str(), F_OK) == 0 && LireFichier(cheminCle_, ancienne)) {
        GarderCopieFichier(cheminCle_, ancienne);
        OPENSSL_cleanse(ancienne.data(), ancienne.size());
        std::remove(cheminCle_.c_str());
    }
    OctetsAleatoires(cle_.data(), cle_.size());
    const int fd = ::open(cheminCle_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, DroitsProprietaire);
    if (fd < 0)
        return false;
    const bool ok =
        EcrireUneFois(fd, std::string_view(reinterpret_cast<const char *>(cle_.data()), cle_.size())) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        std::remove(cheminCle_.c_str());
        return false;
    }
    SynchroniserRepertoire(repertoire_);
    return true;
}

std::string TSaisiesConservees::Entete() const
{
    EcrivainOctets e;
    e.Octets(std::string_view(Signature, TailleSignature));
    e.U32(VersionFichier);
    const std::string debut = e.Octets();
    e.Octets(ChiffrerAuthentifie(cle_, {}, debut));
    return e.Prendre();
}

void TSaisiesConservees::LireEntrees(const std::string &octets)
{
    LecteurOctets l(octets);
    const std::string_view debut = l.Vue(TailleSignature + 4);
    const std::string_view controle = l.Vue(TailleNonceChiffrement + TailleEtiquetteChiffrement);
    std::string vide;
    versionLue_ = l.Ok() ? LecteurOctets(debut).U32A(TailleSignature) : 0;
    if (!l.Ok() || debut.substr(0, TailleSignature) != std::string_view(Signature, TailleSignature) ||
        (versionLue_ != VersionFichier && versionLue_ != VersionSansReferences)) {
        Anomalie("fichier des saisies en attente d'un autre format : gard\xE9 sous " +
                 GarderCopieFichier(chemin_, octets));
        return;
    }
    if (!DechiffrerAuthentifie(cle_, controle, vide, debut)) {
        Anomalie("fichier des saisies en attente d'une autre cl\xE9 : gard\xE9 sous " +
                 GarderCopieFichier(chemin_, octets));
        return;
    }
    bool garde = false;
    auto garder = [&] {
        if (!garde)
            Anomalie("copie du fichier des saisies en attente gard\xE9" "e sous " + GarderCopieFichier(chemin_, octets));
        garde = true;
    };
    std::map<uint64_t, std::pair<std::string, TypeEnregistrementRequeteHttp>> lues;
    while (l.Reste() > 0) {
        const size_t position = l.Position();
        const uint32_t taille = l.U32();
        const uint32_t crc = l.U32();
        const std::string_view corps =
            l.Ok() && taille >= TailleDebutCorps && taille <= TailleMaxCorps ? l.Vue(taille) : std::string_view();
        if (!l.Ok() || corps.empty() || Crc(corps) != crc) {
            // A record cut by a stop, or damaged: nothing after it is read.
            Anomalie("fichier des saisies en attente coup\xE9 ou alt\xE9r\xE9 \xE0 l'octet " + std::to_string(position) +
                     " : " + std::to_string(octets.size() - position) + " octet(s) ignor\xE9(s)");
            garder();
            break;
        }
        LecteurOctets c(corps);
        const uint8_t operation = c.U8();
        const uint64_t numero = c.U64();
        dernier_ = std::max(dernier_, numero);
        if (operation == OperationRetrait) {
            if (auto it = lues.find(numero); it != lues.end()) {
                it->second.second.EffacerTextes();
                lues.erase(it);
            }
            continue;
        }
        std::string clair;
        TypeEnregistrementRequeteHttp requete;
        if (operation != OperationAjout ||
            !DechiffrerAuthentifie(cle_, corps.substr(TailleDebutCorps), clair, corps.substr(0, TailleDebutCorps)) ||
            !LireSaisie(clair, requete, versionLue_)) {
            // One record unreadable, the others are sound: this entry alone is lost, and said.
            Anomalie("saisie n\xB0 " + std::to_string(numero) + " du fichier des saisies en attente illisible : "
                     "elle n'est pas appliqu\xE9" "e");
            garder();
            EffacerTexte(clair);
            continue;
        }
        EffacerTexte(clair);
        lues[numero] = {Cadre(corps), std::move(requete)};
    }
    for (auto &[numero, lue] : lues) {
        octetsVivants_ += lue.first.size();
        vivantes_[numero] = std::move(lue.first);
        relues_.push_back({numero, std::move(lue.second)});
    }
}

bool TSaisiesConservees::Ouvrir()
{
    std::lock_guard<std::mutex> garde(verrou_);
    if (fd_ >= 0)
        return true;
    std::string octets;
    const bool fichier = ::access(chemin_.c_str(), F_OK) == 0;
    if (fichier && !LireFichier(chemin_, octets))
        Anomalie("fichier des saisies en attente illisible (" + chemin_ + ")");
    std::vector<std::string> anomaliesCle;
    avecCle_ = LireCle(anomaliesCle);
    for (std::string &a : anomaliesCle)
        Anomalie(std::move(a));
    if (!avecCle_) {
        if (!octets.empty())
            Anomalie("fichier des saisies en attente sans sa cl\xE9 : gard\xE9 sous " + GarderCopieFichier(chemin_, octets));
        octets.clear();
        avecCle_ = CreerCle();
        if (!avecCle_) {
            Anomalie("cl\xE9 des saisies en attente impossible \xE0 cr\xE9" "er (" + cheminCle_ +
                     ") : aucune saisie ne peut \xEAtre accept\xE9" "e");
            return false;
        }
    }
    if (!octets.empty())
        LireEntrees(octets);
    OPENSSL_cleanse(octets.data(), octets.size());
    // The entries of an earlier version written again in this one's form
    // (still without References: refused when applied, and told).
    if (versionLue_ == VersionSansReferences)
        for (const SaisieConservee &s : relues_) {
            std::string cadre = CadreEntree(s.Numero, s.Requete);
            if (cadre.empty())
                continue;
            octetsVivants_ = octetsVivants_ - vivantes_[s.Numero].size() + cadre.size();
            vivantes_[s.Numero] = std::move(cadre);
        }
    if (!Recrire()) {
        // Never appended to a file that was not written again (it may end in damage).
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        Anomalie("fichier des saisies en attente impossible \xE0 \xE9" "crire (" + chemin_ +
                 ") : aucune saisie ne peut \xEAtre accept\xE9" "e");
        return false;
    }
    return true;
}

bool TSaisiesConservees::Ouvert() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return fd_ >= 0;
}

bool TSaisiesConservees::Recrire()
{
    std::string octets = Entete();
    for (const auto &[numero, cadre] : vivantes_)
        octets += cadre;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    const bool ecrit = EcrireFichierSur(chemin_, octets, DroitsProprietaire);
    if (ecrit)
        SynchroniserRepertoire(repertoire_);
    // Not written: the file as it was goes on.
    fd_ = ::open(chemin_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    struct stat etat {};
    if (fd_ >= 0 && ::fstat(fd_, &etat) == 0)
        taille_ = static_cast<uint64_t>(etat.st_size);
    return ecrit && fd_ >= 0;
}

bool TSaisiesConservees::EcrireEtSynchroniser(std::string_view octets)
{
    if (fd_ < 0)
        return false;
    if (EcrireUneFois(fd_, octets) && ::fdatasync(fd_) == 0) {
        taille_ += octets.size();
        return true;
    }
    // Nothing of a record half written stays: the file is brought back.
    if (::ftruncate(fd_, static_cast<off_t>(taille_)) != 0 || ::fdatasync(fd_) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
    return false;
}

std::vector<SaisieConservee> TSaisiesConservees::EntreesRelues()
{
    std::lock_guard<std::mutex> garde(verrou_);
    return std::move(relues_);
}

std::vector<std::string> TSaisiesConservees::Anomalies()
{
    std::lock_guard<std::mutex> garde(verrou_);
    return std::move(anomalies_);
}

std::string TSaisiesConservees::CadreEntree(uint64_t numero, const TypeEnregistrementRequeteHttp &requete) const
{
    std::string clair = EcrireSaisie(requete);
    const std::string debut = DebutCorps(OperationAjout, numero);
    const std::string chiffre = ChiffrerAuthentifie(cle_, clair, debut);
    EffacerTexte(clair);
    if (chiffre.empty() || debut.size() + chiffre.size() > TailleMaxCorps)
        return std::string();
    return Cadre(debut + chiffre);
}

uint64_t TSaisiesConservees::Ajouter(const TypeEnregistrementRequeteHttp &requete)
{
    std::lock_guard<std::mutex> garde(verrou_);
    if (fd_ < 0)
        return 0;
    const uint64_t numero = dernier_ + 1;
    std::string cadre = CadreEntree(numero, requete);
    if (cadre.empty() || !EcrireEtSynchroniser(cadre))
        return 0;
    dernier_ = numero;
    octetsVivants_ += cadre.size();
    vivantes_[numero] = std::move(cadre);
    return numero;
}

bool TSaisiesConservees::Remplacer(uint64_t numero, const TypeEnregistrementRequeteHttp &requete)
{
    std::lock_guard<std::mutex> garde(verrou_);
    const auto it = vivantes_.find(numero);
    if (it == vivantes_.end() || fd_ < 0)
        return false;
    // The entry added again under its number: read back, the last record
    // of a number wins; cut by a crash, the one before it stands.
    std::string cadre = CadreEntree(numero, requete);
    if (cadre.empty() || !EcrireEtSynchroniser(cadre))
        return false;
    octetsVivants_ = octetsVivants_ - it->second.size() + cadre.size();
    it->second = std::move(cadre);
    return true;
}

bool TSaisiesConservees::Retirer(uint64_t numero)
{
    std::lock_guard<std::mutex> garde(verrou_);
    const auto it = vivantes_.find(numero);
    if (it == vivantes_.end())
        return false;
    if (!EcrireEtSynchroniser(Cadre(DebutCorps(OperationRetrait, numero))))
        return false;
    octetsVivants_ -= it->second.size();
    vivantes_.erase(it);
    if (vivantes_.empty()) {
        // Back to the header alone. Not synced: a cut lost in a crash leaves
        // records that read back to no entry, and the next append's sync
        // makes the new size durable with it.
        if (::ftruncate(fd_, static_cast<off_t>(TailleEntete)) == 0)
            taille_ = TailleEntete;
    } else if (taille_ > SeuilRecriture && taille_ > 2 * (octetsVivants_ + TailleEntete)) {
        Recrire();
    }
    return true;
}

size_t TSaisiesConservees::Nombre() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return vivantes_.size();
}
