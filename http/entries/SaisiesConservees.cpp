#include "http/entries/SaisiesConservees.h"

#include "foundation/Aleatoire.h"
#include "foundation/Collation.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "link/CryptageClientServeur.h"

#include <openssl/crypto.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

const char NomFichierSaisiesConservees[] = "SaisiesEnAttente.dat";
const char NomCleSaisiesConservees[] = "SaisiesEnAttente.cle";
const char NomFichierRefusConserves[] = "SaisiesRefusees.dat";

namespace {

constexpr char SignatureSaisies[] = "VRNSAISI";
// What a file's items are written under, beside it, by a run that no longer
// holds its folder: its name, this, then the run's process number.
constexpr char SuffixeReprise[] = ".reprise-";
constexpr char SignatureRefus[] = "VRNREFUS";
constexpr size_t TailleSignature = 8;
// Version 2 adds the References of each entry to its form; the entries of
// a file of version 1 are read without them (and refused, never applied).
constexpr uint32_t VersionFormeSaisie = 2;
constexpr uint32_t VersionSansReferences = 1;
// Version 2 of the refusals' file gives each refusal its label and its
// entry's kind, and the count and span of a fold of older refusals; a file
// of version 1 is read too (its refusals without them).
constexpr uint32_t VersionFormeRefus = 2;
constexpr uint32_t VersionRefusSansEtiquette = 1;
// Version 3 of both files keeps the forms of version 2 and gives each item
// its identity (operation 4), and a file written aside the identities of
// the items taken off before it (operation 5).
constexpr uint32_t VersionFichiers = 3;
constexpr uint32_t VersionIdentites = 3;
// Signature, version, then the key check: the empty text ciphered with the
// signature and the version as associated bytes.
constexpr size_t TailleEntete = TailleSignature + 4 + TailleNonceChiffrement + TailleEtiquetteChiffrement;
// A record: body length, CRC-32 of the body, the body (operation, number,
// and for an item its ciphered form, after its ciphered label for an
// entry that has one).
constexpr size_t TailleCadre = 8;
constexpr size_t TailleDebutCorps = 9;
// A removal's record: its frame, its operation and number.
constexpr size_t TailleRetrait = TailleCadre + TailleDebutCorps;
constexpr uint8_t OperationAjout = 1;
constexpr uint8_t OperationRetrait = 2;
constexpr uint8_t OperationAjoutEtiquete = 3;
// An item with its identity, and its label (of length 0: none).
constexpr uint8_t OperationAjoutIdentifie = 4;
// The identities of items taken off (a file written aside, at its beginning).
constexpr uint8_t OperationRetraits = 5;
constexpr size_t TailleIdentite = TFichierChiffre::TailleIdentite;
// At most this many identities in one record of operation 5.
constexpr size_t RetraitsParCadre = 65536;
// The associated bytes of a label: the operation and number, then these.
constexpr char SuffixeEtiquette[] = "ETIQ";
// No record is larger (an entry is at most a posted body, 512 KiB by
// default, in a few texts).
constexpr uint32_t TailleMaxCorps = 64u * 1024 * 1024;
// Reading a file keeps the CRC of the bytes before every this many places.
constexpr size_t PasCrc = 64;
// The file is written again when it passes this size with more than half
// of it taken off.
constexpr uint64_t SeuilRecriture = 1024 * 1024;
constexpr mode_t DroitsProprietaire = 0600;
// The texts for the operator name at most this many files one by one.
constexpr size_t NombreMaxFichiersNommes = 5;
constexpr int64_t MillisecondesParSeconde = 1000;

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

// The bytes of a file being read, and the CRC-32 of any stretch of them in
// a time that does not depend on its length: the CRC of the bytes before
// every PasCrc-th place is computed once, in one pass; a stretch's comes
// from those of its two ends (zlib's crc32_combine) and at most PasCrc
// bytes read past each. So probing a place for a record costs the same
// whatever length it claims, and searching a damaged stretch for the next
// record is one scan of it.
class OctetsLus {
public:
    explicit OctetsLus(std::string_view octets) : octets_(octets)
    {
        reperes_.reserve(octets.size() / PasCrc + 1);
        uLong crc = ::crc32(0L, Z_NULL, 0);
        reperes_.push_back(static_cast<uint32_t>(crc));
        for (size_t p = 0; p + PasCrc <= octets.size(); p += PasCrc) {
            crc = ::crc32(crc, reinterpret_cast<const Bytef *>(octets.data() + p), static_cast<uInt>(PasCrc));
            reperes_.push_back(static_cast<uint32_t>(crc));
        }
    }

    // The CRC of the bytes from `debut` to `fin` (within the bytes).
    uint32_t Crc(size_t debut, size_t fin) const
    {
        fin = std::min(fin, octets_.size());
        debut = std::min(debut, fin);
        // crc(A B) = crc32_combine(crc(A), crc(B), |B|), which is linear: so
        // crc(B) = crc(A B) ^ crc32_combine(crc(A), crc(empty), |B|).
        const uLong avant = ::crc32_combine(CrcAvant(debut), 0, static_cast<z_off_t>(fin - debut));
        return static_cast<uint32_t>(CrcAvant(fin) ^ avant);
    }

    // A record whose length lies within the bytes, whose operation is one
    // the files write, and whose CRC matches begins at this place.
    bool EnregistrementA(size_t position) const
    {
        LecteurOctets l(octets_);
        l.Aller(position);
        const uint32_t taille = l.U32();
        const uint32_t crc = l.U32();
        if (!l.Ok() || taille < TailleDebutCorps || taille > TailleMaxCorps || taille > l.Reste())
            return false;
        const uint8_t operation = l.U8();
        if (operation < OperationAjout || operation > OperationRetraits)
            return false;
        const size_t corps = position + TailleCadre;
        return Crc(corps, corps + taille) == crc;
    }

    // The first place from `depuis` on, before `limite`, where a record
    // begins; `limite` when none does.
    size_t ProchainEnregistrement(size_t depuis, size_t limite) const
    {
        for (size_t p = depuis; p < limite && p + TailleCadre + TailleDebutCorps <= octets_.size(); ++p)
            if (EnregistrementA(p))
                return p;
        return limite;
    }

private:
    // The CRC of the bytes before `fin`.
    uLong CrcAvant(size_t fin) const
    {
        const size_t repere = fin / PasCrc;
        return ::crc32(reperes_[repere], reinterpret_cast<const Bytef *>(octets_.data() + repere * PasCrc),
                       static_cast<uInt>(fin - repere * PasCrc));
    }

    std::string_view octets_;
    std::vector<uint32_t> reperes_;
};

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

// One write of the bytes to the file `chemin` (retried when interrupted
// before it wrote anything); a short write is a failure, which the caller
// undoes.
bool EcrireUneFois(const std::string &chemin, int fd, std::string_view octets)
{
    long k = 0;
    do
        k = EcrireDansFichier(chemin, fd, octets.data(), octets.size());
    while (k < 0 && errno == EINTR);
    return k == static_cast<long>(octets.size());
}

// A label: kind, subkind, the time (a day number), the author's key.
void EcrireEtiquette(EcrivainOctets &o, const EtiquetteSaisie &e)
{
    o.U8(e.Genre);
    o.U8(e.SousGenre);
    o.F64(e.Quand);
    o.U32(static_cast<uint32_t>(e.Auteur.size()));
    o.Octets(e.Auteur);
}

std::string EcrireEtiquette(const EtiquetteSaisie &e)
{
    EcrivainOctets o;
    EcrireEtiquette(o, e);
    return o.Prendre();
}

bool LireEtiquette(LecteurOctets &l, EtiquetteSaisie &e)
{
    e.Genre = l.U8();
    e.SousGenre = l.U8();
    e.Quand = l.F64();
    const uint32_t longueur = l.U32();
    if (!l.Ok() || longueur > l.Reste())
        return false;
    e.Auteur = std::string(l.Vue(longueur));
    return true;
}

bool LireEtiquette(std::string_view octets, EtiquetteSaisie &e)
{
    LecteurOctets l(octets);
    return LireEtiquette(l, e) && l.Reste() == 0;
}

// A refusal's label: an entry's, then the count and the first time of a
// fold (0 for one refusal).
std::string EcrireEtiquetteRefus(const RefusRetenu &r)
{
    EcrivainOctets o;
    EcrireEtiquette(o, {r.Genre, r.SousGenre, r.Auteur, r.Quand});
    o.U32(r.Regroupes);
    o.F64(r.Depuis);
    return o.Prendre();
}

bool LireEtiquetteRefus(std::string_view octets, RefusRetenu &r)
{
    LecteurOctets l(octets);
    EtiquetteSaisie e;
    if (!LireEtiquette(l, e))
        return false;
    r.Genre = e.Genre;
    r.SousGenre = e.SousGenre;
    r.Auteur = std::move(e.Auteur);
    r.Quand = e.Quand;
    r.Regroupes = l.U32();
    r.Depuis = l.F64();
    return l.Ok() && l.Reste() == 0;
}

// A refusal: the time, the author's key, the text; from version 2 on, the
// entry's kind and subkind, the count and first time of a fold.
std::string EcrireRefus(const RefusRetenu &r)
{
    EcrivainOctets o;
    o.F64(r.Quand);
    for (const std::string *t : {&r.Auteur, &r.Texte}) {
        o.U32(static_cast<uint32_t>(t->size()));
        o.Octets(*t);
    }
    o.U8(r.Genre);
    o.U8(r.SousGenre);
    o.U32(r.Regroupes);
    o.F64(r.Depuis);
    return o.Prendre();
}

bool LireRefus(std::string_view octets, RefusRetenu &r, uint32_t version)
{
    LecteurOctets l(octets);
    r.Quand = l.F64();
    for (std::string *t : {&r.Auteur, &r.Texte}) {
        const uint32_t longueur = l.U32();
        if (!l.Ok() || longueur > l.Reste())
            return false;
        *t = std::string(l.Vue(longueur));
    }
    if (version != VersionRefusSansEtiquette) {
        r.Genre = l.U8();
        r.SousGenre = l.U8();
        r.Regroupes = l.U32();
        r.Depuis = l.F64();
    }
    return (version == VersionFormeRefus || version == VersionRefusSansEtiquette) && l.Ok() && l.Reste() == 0;
}

// What names a label's entry or refusal in the journal: " (la saisie des
// notes, professeur d'identifiant 12, du 12/03/2026 10:32)".
std::string NomEtiquette(const EtiquetteSaisie &e)
{
    const std::string saisie = NomSaisie(e.Genre, e.SousGenre);
    return " (" +
           (saisie.empty() ? "saisie " + std::to_string(e.Genre) + "/" + std::to_string(e.SousGenre) : saisie) + ", " +
           DescriptionAuteur(e.Auteur) + ", du " + DateHeureVersTexte(e.Quand, true) + ")";
}

// What a symbolic link in place of a file points to, for the operator:
// " (vers /mnt/x/f)", or " vers /mnt/x/f, qui n'existe pas (...)".
std::string CibleLien(const std::string &chemin)
{
    std::string cible(PATH_MAX, '\0');
    const ssize_t n = ::readlink(chemin.c_str(), cible.data(), cible.size());
    if (n < 0)
        return std::string();
    cible.resize(static_cast<size_t>(n));
    struct stat etat {};
    if (::stat(chemin.c_str(), &etat) != 0)
        return " vers " + cible + ", qui n'existe pas (son dossier n'est peut-\xEAtre pas mont\xE9)";
    return " (vers " + cible + ")";
}

// What bears the name of a file and is not a regular file.
std::string GenreNonOrdinaire(const std::string &chemin)
{
    struct stat etat {};
    if (::lstat(chemin.c_str(), &etat) != 0)
        return "autre chose";
    if (S_ISFIFO(etat.st_mode))
        return "un tube nomm\xE9";
    if (S_ISSOCK(etat.st_mode))
        return "une socket";
    if (S_ISCHR(etat.st_mode) || S_ISBLK(etat.st_mode))
        return "un p\xE9riph\xE9rique";
    return "autre chose";
}

// Why a file that is there could not be read whole, for the operator.
std::string RaisonIllisible(const std::string &chemin, int erreur)
{
    switch (erreur) {
    case EACCES:
    case EPERM: {
        struct stat etat {};
        std::string proprietaire;
        if (::stat(chemin.c_str(), &etat) == 0)
            proprietaire = " : il appartient \xE0 l'utilisateur n\xB0 " + std::to_string(etat.st_uid) + ", droits " +
                           TexteDroits(etat.st_mode);
        return "le programme, lanc\xE9 sous l'utilisateur n\xB0 " + std::to_string(::geteuid()) +
               ", n'a pas le droit de le lire" + proprietaire;
    }
    case EISDIR:
        return "un dossier porte son nom";
    case ELOOP:
        // What it names may be another file (another key would open nothing).
        return "c'est un lien symbolique" + CibleLien(chemin) +
               ", et le programme ne suit pas les liens : mettez \xE0 sa place le fichier d'origine lui-m\xEAme (celui "
               "qu'il d\xE9signe s'il l'est bien, une fois son dossier mont\xE9 ; sinon, celui d'une sauvegarde du "
               "dossier du programme)";
    case ENODEV:
        return "ce n'est pas un fichier ordinaire mais " + GenreNonOrdinaire(chemin) +
               ", que le programme n'ouvre pas : mettez \xE0 sa place le fichier d'origine";
    case EIO:
        return "le disque ne l'a pas rendu en entier (erreur de lecture)";
    default:
        return "erreur syst\xE8me " + std::to_string(erreur);
    }
}

// "a", "a et b"; past a few, the first ones and how many more: one line of
// the journal, however many files a folder holds.
std::string Liste(const std::vector<std::string> &noms)
{
    const size_t cites = noms.size() > NombreMaxFichiersNommes + 1 ? NombreMaxFichiersNommes : noms.size();
    std::string liste;
    for (size_t i = 0; i < cites; ++i)
        liste += (i == 0 ? "" : i + 1 == noms.size() ? " et " : ", ") + noms[i];
    if (cites < noms.size())
        liste += " et " + std::to_string(noms.size() - cites) + " autres (" + std::to_string(noms.size()) +
                 " fichiers en tout)";
    return liste;
}

// What is said of each file, for a few of them, then how many more there
// are of the same.
template <class T, class Dire> std::string ChaqueFichier(const std::vector<T> &fichiers, Dire dire)
{
    std::string texte;
    for (size_t i = 0; i < fichiers.size() && i < NombreMaxFichiersNommes; ++i)
        texte += dire(fichiers[i]);
    if (fichiers.size() > NombreMaxFichiersNommes)
        texte += "De m\xEAme pour " + std::to_string(fichiers.size() - NombreMaxFichiersNommes) + " autres fichiers. ";
    return texte;
}

// What the operator does when the key of records is missing or another one.
std::string TexteSansLaCle(const std::vector<std::string> &fichiers)
{
    return "Les saisies web en attente (r\xE9pondues \xAB Validation en cours ! \xBB) et les refus \xE0 dire \xE0 leurs "
           "auteurs qui y sont gard\xE9s ne se lisent qu'avec la cl\xE9 qui les a chiffr\xE9s : rien n'en est lu ni "
           "remplac\xE9, aucune cl\xE9 neuve n'est faite, et le service web reste arr\xEAt\xE9. Remettez \xE0 sa place "
           "la cl\xE9 d'origine (d'une sauvegarde du dossier du programme), puis activez de nouveau le service web : "
           "ses saisies seront appliqu\xE9" "es et ses refus dits. Si elle est perdue pour de bon, d\xE9placez " +
           Liste(fichiers) +
           " hors du dossier du programme, sans les supprimer (remis \xE0 leur place avec la cl\xE9 retrouv\xE9" "e, ils "
           "seront lus), puis activez le service web : ce qu'ils gardent n'est alors ni appliqu\xE9 ni dit.";
}

// What is wrong with the key: absent, or of another size (`taille`, 0 for
// an empty file).
std::string EtatCleManquante(bool absente, size_t taille)
{
    return absente ? "est absente"
                   : "n'est pas une cl\xE9 : elle a " + std::to_string(taille) + " octet(s) au lieu de " +
                         std::to_string(sizeof(CleChiffrement)) + " (coup\xE9" "e ou remplac\xE9" "e)";
}

// The key absent or of another size while files hold records.
std::string TexteCleManquante(const std::string &cle, bool absente, size_t taille, const std::vector<std::string> &fichiers)
{
    return "La cl\xE9 " + cle + " " + EtatCleManquante(absente, taille) + ", alors que " +
           (fichiers.size() == 1 ? "le fichier " + fichiers[0] + " garde" : "les fichiers " + Liste(fichiers) + " gardent") +
           " des enregistrements chiffr\xE9s sous elle. " + TexteSansLaCle(fichiers);
}

// Why the folder cannot be listed.
std::string CauseDossierNonParcouru(int erreur)
{
    return erreur == EACCES || erreur == EPERM
               ? "le programme, lanc\xE9 sous l'utilisateur n\xB0 " + std::to_string(::geteuid()) +
                     ", n'a pas le droit de le lire"
               : "erreur syst\xE8me " + std::to_string(erreur);
}

// The key absent or of another size while the folder cannot be listed:
// whether a file of it holds records cannot be known.
std::string TexteDossierNonParcouru(const std::string &cle, bool absente, size_t taille, const std::string &dossier,
                                    int erreur)
{
    return "La cl\xE9 " + cle + " " + EtatCleManquante(absente, taille) + ", et le dossier " + dossier +
           " ne peut \xEAtre parcouru (" + CauseDossierNonParcouru(erreur) +
           ") : le programme ne peut s'assurer qu'aucun de ses fichiers ne garde d'enregistrement chiffr\xE9 sous "
           "elle. Rien n'est lu ni remplac\xE9, aucune cl\xE9 neuve n'est faite, et le service web reste arr\xEAt\xE9. "
           "Rendez ce dossier lisible par l'utilisateur du programme, puis activez de nouveau le service web.";
}

// The folder cannot be listed, the key there: whether a run wrote entries
// aside in it, to take back, cannot be known.
std::string TexteAPartNonCherche(const std::string &dossier, int erreur)
{
    return "Le dossier " + dossier + " ne peut \xEAtre parcouru (" + CauseDossierNonParcouru(erreur) +
           ") : le programme ne peut savoir si un programme qui avait perdu ce dossier y a gard\xE9 \xE0 part des "
           "saisies web en attente (r\xE9pondues \xAB Validation en cours ! \xBB) et des refus \xE0 dire (fichiers " +
           std::string(NomFichierSaisiesConservees) + SuffixeReprise + "... et " + NomFichierRefusConserves +
           SuffixeReprise + "...), qu'il doit reprendre. Rien n'est lu ni remplac\xE9, et le service web reste "
           "arr\xEAt\xE9. Rendez ce dossier lisible par l'utilisateur du programme, puis activez de nouveau le service "
           "web : ce qui y est gard\xE9 sera repris.";
}

// Files that hold records none of which opens under the key.
std::string TexteAutreCle(const std::string &cle, const std::vector<std::string> &fichiers)
{
    return ChaqueFichier(fichiers, [&cle](const std::string &f) {
               return "Le fichier " + f + " ne s'ouvre pas avec la cl\xE9 " + cle +
                      " : ni son en-t\xEAte ni aucun de ses enregistrements (la cl\xE9 a \xE9t\xE9 remplac\xE9" "e, "
                      "ou le fichier vient d'ailleurs). ";
           }) +
           TexteSansLaCle(fichiers);
}

// Why the copy of a damaged file could not be kept aside.
std::string RaisonCopieImpossible(const std::string &chemin, int erreur)
{
    if (erreur == EEXIST)
        return "les " + std::to_string(NombreMaxCopiesFichier) + " noms de copie (" + chemin + ".bad \xE0 " + chemin +
               ".bad." + std::to_string(NombreMaxCopiesFichier - 1) + ") sont tous pris par des copies plus anciennes";
    return RaisonEcritureImpossible(chemin.substr(0, chemin.rfind('/') + 1), erreur);
}

// Damaged files whose copy could not be kept aside: what to do, by cause.
std::string TexteCopieImpossible(const std::vector<std::pair<std::string, int>> &fichiers)
{
    const bool nomsPris = std::all_of(fichiers.begin(), fichiers.end(), [](const auto &f) { return f.second == EEXIST; });
    const bool place = std::any_of(fichiers.begin(), fichiers.end(), [](const auto &f) {
        return f.second == ENOSPC || f.second == EDQUOT;
    });
    const std::string faire =
        nomsPris ? "D\xE9placez hors du dossier du programme les copies plus anciennes (.bad, .bad.1, ...), qui ne "
                   "servent qu'\xE0 examiner ce qui a \xE9t\xE9 endommag\xE9"
        : place  ? "Lib\xE9rez de la place sur le disque du dossier du programme"
                 : "Rendez le dossier du programme modifiable par son utilisateur, ou r\xE9parez son disque";
    return ChaqueFichier(fichiers,
                         [](const std::pair<std::string, int> &f) {
                             return "Le fichier " + f.first + " est endommag\xE9, et la copie de ses octets tels qu'ils "
                                    "sont (" + f.first + ".bad) n'a pu \xEAtre \xE9" "crite : " +
                                    RaisonCopieImpossible(f.first, f.second) + ". ";
                         }) +
           "Il n'est r\xE9\xE9" "crit qu'une fois cette copie faite : rien n'en est lu ni remplac\xE9, et le service "
           "web reste arr\xEAt\xE9. " + faire + ", puis activez de nouveau le service web : ses saisies seront "
           "appliqu\xE9" "es et ses refus dits.";
}

// The files that could not be read whole, why, and what to do.
std::string TexteFichiersIllisibles(const std::vector<std::pair<std::string, int>> &illisibles)
{
    return ChaqueFichier(illisibles,
                         [](const std::pair<std::string, int> &f) {
                             return "Le fichier " + f.first + " ne peut \xEAtre lu : " + RaisonIllisible(f.first, f.second) +
                                    ". ";
                         }) +
           "Les saisies web en attente (r\xE9pondues \xAB Validation en cours ! \xBB), les refus \xE0 dire \xE0 "
           "leurs auteurs et leur cl\xE9 y sont gard\xE9s : rien n'en est lu en partie ni remplac\xE9, et le "
           "service web reste arr\xEAt\xE9 tant qu'ils ne peuvent \xEAtre lus. Rendez-les lisibles et "
           "modifiables par l'utilisateur du programme (n\xB0 " + std::to_string(::geteuid()) +
           "), ou r\xE9parez le disque, sans les supprimer ; puis activez de nouveau le service web : ses saisies "
           "seront appliqu\xE9" "es et ses refus dits.";
}

// The names the folder holds (but "." and ".."): False when it cannot be
// listed (`erreur`).
bool NomsDuDossier(const std::string &repertoire, std::vector<std::string> &noms, int &erreur)
{
    const std::string ici = repertoire.empty() ? "." : repertoire;
    DIR *dossier = ::opendir(ici.c_str());
    if (dossier == nullptr) {
        erreur = errno;
        return false;
    }
    errno = 0;
    for (const struct dirent *e = ::readdir(dossier); e != nullptr; e = ::readdir(dossier)) {
        if (std::string_view nom = e->d_name; nom != "." && nom != "..")
            noms.emplace_back(nom);
        errno = 0;
    }
    erreur = errno;
    ::closedir(dossier);
    std::sort(noms.begin(), noms.end());
    return erreur == 0;
}

// The files of the folder other than the two data files that bear the name
// of one of them (`noms`) followed by a dot: what a run wrote aside
// (".reprise-"), a copy kept aside (".bad"), the temporary file of a
// writing cut short. Each regular file longer than a header may hold
// records (that only their key can read; without the key, a cut one cannot
// be told from one that holds some), and so may a symbolic link of such a
// name to one, or to nothing (a folder not mounted): their paths, by name
// (a link's with what it names). False when the folder cannot be listed
// (`erreur`).
bool AutresFichiersAvecEnregistrements(const std::string &repertoire, std::initializer_list<const char *> noms,
                                       std::vector<std::string> &chemins, int &erreur)
{
    std::vector<std::string> presents;
    if (!NomsDuDossier(repertoire, presents, erreur))
        return false;
    for (const std::string &nom : presents) {
        if (std::none_of(noms.begin(), noms.end(), [&nom](const char *n) { return nom.starts_with(std::string(n) + "."); }))
            continue;
        const std::string chemin = repertoire + nom;
        std::error_code erreurLien;
        struct stat etat {}, cible {};
        if (::lstat(chemin.c_str(), &etat) != 0)
            continue;
        if (S_ISREG(etat.st_mode) && static_cast<uint64_t>(etat.st_size) > TailleEntete)
            chemins.push_back(chemin);
        else if (S_ISLNK(etat.st_mode) &&
                 (::stat(chemin.c_str(), &cible) != 0 ||
                  (S_ISREG(cible.st_mode) && static_cast<uint64_t>(cible.st_size) > TailleEntete)))
            chemins.push_back(chemin + " (lien symbolique vers " +
                              std::filesystem::read_symlink(chemin, erreurLien).string() + ")");
    }
    return true;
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

bool LireSaisie(std::string_view octets, TypeEnregistrementRequeteHttp &r) { return LireSaisie(octets, r, VersionFormeSaisie); }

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
    if ((version == VersionFormeSaisie || version == VersionSansReferences) && l.Ok() && l.Reste() == 0)
        return true;
    r.EffacerTextes();
    r = TypeEnregistrementRequeteHttp();
    return false;
}

// ---------------------------------------------------------------- one ciphered file

namespace {

// The version of the items' form that a file of this version holds.
uint32_t VersionForme(uint32_t version) { return version >= VersionIdentites ? VersionIdentites - 1 : version; }

// The identity of an item kept before items had one (operations 1 and 3):
// drawn from its first ciphered block (its label's, else its own), the
// nonce and the tag's first bytes, which the run that wrote it drew at
// random; so every copy of that record gives the same identity.
bool IdentiteDerivee(std::string_view bloc, TFichierChiffre::Identite &id)
{
    if (bloc.size() < TailleNonceChiffrement + TailleEtiquetteChiffrement)
        return false;
    std::copy_n(bloc.data(), TailleNonceChiffrement, id.begin());
    std::copy_n(bloc.data() + bloc.size() - TailleEtiquetteChiffrement, TailleIdentite - TailleNonceChiffrement,
                id.begin() + TailleNonceChiffrement);
    return true;
}

bool MemeTemps(const struct timespec &a, const struct timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

} // namespace

TFichierChiffre::TFichierChiffre(std::string repertoire, std::string nom, std::string signature, uint32_t version,
                                 uint32_t versionMin, std::string quoi, Reecrit reecrit)
    : repertoire_(std::move(repertoire)), chemin_(repertoire_ + nom), cheminOrigine_(chemin_),
      signature_(std::move(signature)), quoi_(std::move(quoi)), version_(version), versionMin_(versionMin),
      reecrit_(reecrit)
{
}

TFichierChiffre::~TFichierChiffre() { Oublier(); }

std::unique_ptr<TFichierChiffre> TFichierChiffre::Semblable(const std::string &nom) const
{
    return std::make_unique<TFichierChiffre>(repertoire_, nom, signature_, version_, versionMin_, quoi_, reecrit_);
}

std::string TFichierChiffre::Entete() const
{
    EcrivainOctets e;
    e.Octets(std::string_view(signature_).substr(0, TailleSignature));
    e.U32(version_);
    const std::string debut = e.Octets();
    e.Octets(ChiffrerAuthentifie(*cle_, {}, debut));
    return e.Prendre();
}

std::string TFichierChiffre::CadreElement(uint64_t numero, const Identite &id, std::string_view clair,
                                          std::string_view etiquette) const
{
    EcrivainOctets d;
    d.Octets(DebutCorps(OperationAjoutIdentifie, numero));
    d.Octets(std::string_view(reinterpret_cast<const char *>(id.data()), id.size()));
    const std::string debut = d.Prendre();
    std::string bloc;
    if (!etiquette.empty() && (bloc = ChiffrerAuthentifie(*cle_, etiquette, debut + SuffixeEtiquette)).empty())
        return std::string();
    EcrivainOctets e;
    e.U32(static_cast<uint32_t>(bloc.size()));
    std::string corps = debut + e.Octets() + bloc;
    const std::string chiffre = ChiffrerAuthentifie(*cle_, clair, debut);
    if (chiffre.empty() || corps.size() + chiffre.size() > TailleMaxCorps)
        return std::string();
    return Cadre(corps + chiffre);
}

std::string TFichierChiffre::CadresRetraits() const
{
    std::string cadres;
    for (size_t debut = 0; debut < retires_.size(); debut += RetraitsParCadre) {
        std::string ids;
        for (size_t i = debut; i < std::min(retires_.size(), debut + RetraitsParCadre); ++i)
            ids.append(reinterpret_cast<const char *>(retires_[i].data()), TailleIdentite);
        const std::string tete = DebutCorps(OperationRetraits, 0);
        cadres += Cadre(tete + ChiffrerAuthentifie(*cle_, ids, tete));
    }
    return cadres;
}

bool TFichierChiffre::AvecEnregistrements(std::string_view octets) { return octets.size() > TailleEntete; }

TFichierChiffre::Lecture TFichierChiffre::Lire(const CleChiffrement &cle, const Relecture &relire,
                                               const std::string &octets)
{
    cle_ = &cle;
    LecteurOctets l(octets);
    const std::string_view debut = l.Vue(TailleSignature + 4);
    const std::string_view controle = l.Vue(TailleNonceChiffrement + TailleEtiquetteChiffrement);
    if (!l.Ok()) {
        // Shorter than a header: no record can be in it.
        if (!octets.empty())
            Anomalie("fichier " + quoi_ + " d'un autre format, sans enregistrement (" + std::to_string(octets.size()) +
                     " octets) : r\xE9\xE9" "crit");
        return Lecture::Lue;
    }
    const uint32_t versionEntete = LecteurOctets(debut).U32A(TailleSignature);
    const bool formatConnu = debut.substr(0, TailleSignature) == std::string_view(signature_).substr(0, TailleSignature) &&
                             versionEntete >= versionMin_ && versionEntete <= version_;
    std::string vide;
    // The key check authenticates the signature and the version with it.
    const bool enteteSain = formatConnu && DechiffrerAuthentifie(*cle_, controle, vide, debut);
    // A header that does not hold (a bit of it flipped) takes none of the
    // records with it: each is authenticated on its own, and read when it
    // opens under the key, its form taken in whichever version it is
    // exactly (the version the header gives is not trusted then). Only
    // when none opens is the file another key's (or another program's).
    std::vector<uint32_t> versions;
    if (enteteSain)
        versions.push_back(VersionForme(versionEntete));
    else
        for (uint32_t v = VersionForme(version_); v >= VersionForme(versionMin_) && v > 0; --v)
            versions.push_back(v);
    const uint32_t formeActuelle = VersionForme(version_);
    size_t ouverts = 0;
    auto garder = [this] { copie_ = "copie du fichier " + quoi_; };
    struct Lu {
        std::string Cadre, Clair, Etiquette;
        Identite Id{};
        // The damaged stretches met before its record was read.
        size_t Dommages = 0;
    };
    std::map<uint64_t, Lu> lus;
    std::map<uint64_t, Illisible> illisibles;
    const std::string_view tout(octets);
    const OctetsLus fichier(tout);
    size_t prochain = l.Position();
    // A header that does not hold may have lost or gained bytes: the first
    // record is looked for from the file's first byte, where one may begin.
    if (!enteteSain)
        prochain = fichier.ProchainEnregistrement(0, prochain);
    // The altered stretches met so far that were not read as an item: a
    // removal may have been in one, taking off an item read before it.
    size_t dommages = 0;
    bool tronconPerdu = false;
    while (prochain < octets.size()) {
        if (std::exchange(tronconPerdu, false))
            ++dommages;
        const size_t position = prochain;
        LecteurOctets tete(tout.substr(position));
        const uint32_t taille = tete.U32();
        const uint32_t crc = tete.U32();
        const bool cadre = tete.Ok() && taille >= TailleDebutCorps && taille <= TailleMaxCorps && taille <= tete.Reste();
        const size_t debut = std::min(position + TailleCadre, octets.size());
        std::string_view corps = cadre ? tout.substr(debut, taille) : std::string_view();
        bool intact = cadre && fichier.Crc(debut, debut + taille) == crc;
        size_t suivant = debut + corps.size();
        if (!intact) {
            // The record ends where the next one begins: at the first place
            // past its header where a record begins, searched within the
            // span its length claims when that span ends on a record (or at
            // the end of the file), else up to the end (its length was
            // hit); when none does, where that span ends, or at the end of
            // the file (cut by a stop, or altered up to there). What lies
            // between is examined alone, and reading goes on at the next
            // record: a record inside the span a damaged length claims, or
            // after it, is never lost with it.
            // Searched from the next byte on: bytes lost or added before it
            // leave the next record anywhere after its first byte.
            const bool finSurEnregistrement = cadre && (suivant == octets.size() || fichier.EnregistrementA(suivant));
            const size_t fin = finSurEnregistrement ? suivant : octets.size();
            suivant = fichier.ProchainEnregistrement(position + 1, fin);
            corps = tout.substr(debut, suivant - debut);
            // Only its length was hit: the bytes up to the next record are its body whole.
            intact = tete.Ok() && corps.size() >= TailleDebutCorps && fichier.Crc(debut, suivant) == crc;
            const std::string octet = " \xE0 l'octet " + std::to_string(position) + " : ";
            if (finSurEnregistrement && suivant == fin)
                Anomalie("fichier " + quoi_ + " alt\xE9r\xE9" + octet + "l'enregistrement de " +
                         std::to_string(suivant - position) + " octets est examin\xE9 seul, la lecture continue apr\xE8s lui");
            else if (suivant < octets.size())
                Anomalie("fichier " + quoi_ + " alt\xE9r\xE9" + octet + "la longueur de l'enregistrement est fausse : les " +
                         std::to_string(suivant - position) + " octets jusqu'\xE0 l'enregistrement suivant (octet " +
                         std::to_string(suivant) + ") sont examin\xE9s seuls, la lecture continue l\xE0");
            else
                Anomalie("fichier " + quoi_ + " coup\xE9 ou alt\xE9r\xE9" + octet + "les " + std::to_string(suivant - position) +
                         " dernier(s) octet(s) sont examin\xE9s seuls");
            garder();
        }
        prochain = suivant;
        tronconPerdu = !intact;
        if (corps.size() < TailleDebutCorps) {
            Anomalie("enregistrement illisible \xE0 l'octet " + std::to_string(position) + " du fichier " + quoi_ +
                     " : il n'est pas lu");
            continue;
        }
        LecteurOctets c(corps);
        const uint8_t operation = c.U8();
        const uint64_t numero = c.U64();
        const std::string_view debutCorps = corps.substr(0, TailleDebutCorps);
        if (operation == OperationRetrait) {
            // A removal is never read from altered bytes: its number could
            // be another's, which would then be lost.
            if (!intact)
                continue;
            dernier_ = std::max(dernier_, numero);
            // Taken off: applied or told, whatever file holds it too.
            if (auto it = lus.find(numero); it != lus.end()) {
                faitsLus_.insert(it->second.Id);
                EffacerTexte(it->second.Clair);
                lus.erase(it);
            }
            if (auto it = illisibles.find(numero); it != illisibles.end()) {
                if (it->second.AvecId)
                    faitsLus_.insert(it->second.Id);
                illisibles.erase(it);
            }
            continue;
        }
        if (operation == OperationRetraits) {
            // Authentic when it opens (a removal is never read from altered
            // bytes that do not).
            std::string ids;
            const bool ouvert = DechiffrerAuthentifie(*cle_, corps.substr(TailleDebutCorps), ids, debutCorps);
            if (ouvert && ids.size() % TailleIdentite == 0) {
                ++ouverts;
                tronconPerdu = false;
                for (size_t i = 0; i < ids.size(); i += TailleIdentite) {
                    Identite id{};
                    std::copy_n(ids.data() + i, TailleIdentite, id.begin());
                    faitsLus_.insert(id);
                }
            } else {
                Anomalie("enregistrement des \xE9l\xE9ments retir\xE9s illisible \xE0 l'octet " + std::to_string(position) +
                         " du fichier " + quoi_ + " : il n'est pas lu");
                garder();
            }
            continue;
        }
        // The identity, then the label and the item, each opened on its
        // own: the operation, number and identity are their associated
        // bytes, so that what opens is theirs whatever the CRC says.
        const bool identifie = operation == OperationAjoutIdentifie;
        Identite id{};
        bool idLue = false;
        if (identifie) {
            const std::string_view vue = c.Vue(TailleIdentite);
            if ((idLue = c.Ok()))
                std::copy_n(vue.data(), TailleIdentite, id.begin());
        }
        const std::string associees(corps.substr(0, c.Ok() ? c.Position() : TailleDebutCorps));
        std::string_view blocElement = c.Ok() ? corps.substr(c.Position()) : std::string_view();
        std::string_view blocEtiquette;
        std::string etiquette, clair, actuelle;
        bool etiquetteLue = false;
        if (operation == OperationAjoutEtiquete || identifie) {
            const uint32_t longueur = c.U32();
            blocEtiquette = c.Ok() && longueur <= c.Reste() ? c.Vue(longueur) : std::string_view();
            etiquetteLue = !blocEtiquette.empty() &&
                           DechiffrerAuthentifie(*cle_, blocEtiquette, etiquette, associees + SuffixeEtiquette);
            blocElement = c.Ok() ? corps.substr(c.Position()) : std::string_view();
        }
        const bool blocOuvert = (operation == OperationAjout || operation == OperationAjoutEtiquete || identifie) &&
                                DechiffrerAuthentifie(*cle_, blocElement, clair, associees);
        if (blocOuvert || etiquetteLue)
            ++ouverts;
        // Its identity can be trusted when its record checks or a block of
        // it opens (an identity is among their associated bytes).
        const bool idSure =
            identifie ? idLue && (intact || etiquetteLue || blocOuvert)
                      : IdentiteDerivee(blocEtiquette.empty() ? blocElement : blocEtiquette, id) &&
                            (intact || etiquetteLue || (blocEtiquette.empty() && blocOuvert));
        uint32_t version = 0;
        for (size_t v = 0; blocOuvert && version == 0 && v < versions.size(); ++v)
            if (relire(clair, versions[v], actuelle))
                version = versions[v];
        if (version != 0) {
            dernier_ = std::max(dernier_, numero);
            Lu &lu = lus[numero];
            EffacerTexte(lu.Clair);
            lu.Dommages = dommages;
            lu.Id = id;
            if (etiquetteLue)
                lu.Etiquette = etiquette;
            const bool ancienne = version != formeActuelle;
            if (ancienne) {
                // Kept by an earlier version: written again in this one's form.
                EffacerTexte(clair);
                clair = std::move(actuelle);
            }
            // Altered bytes, and the records of an earlier version, are
            // written again from what opened.
            lu.Cadre = intact && identifie && !ancienne ? Cadre(corps) : CadreElement(numero, id, clair, lu.Etiquette);
            lu.Clair = std::move(clair);
            illisibles.erase(numero);
            // Read whole as this item: no removal was in these bytes.
            tronconPerdu = false;
            continue;
        }
        EffacerTexte(clair);
        EffacerTexte(actuelle);
        if (!intact && !etiquetteLue) {
            // Nothing of it can be trusted, not even its number.
            Anomalie("enregistrement illisible \xE0 l'octet " + std::to_string(position) + " du fichier " + quoi_ +
                     " : il n'est pas lu");
            continue;
        }
        dernier_ = std::max(dernier_, numero);
        if (const auto avant = lus.find(numero); avant != lus.end()) {
            if (reecrit_ == Reecrit::FormePrecedente || !etiquetteLue) {
                // Written again: the form before it stands.
                Anomalie("n\xB0 " + std::to_string(numero) + " du fichier " + quoi_ +
                         " : sa forme r\xE9\xE9" "crite est illisible, la pr\xE9" "c\xE9" "dente est gard\xE9" "e");
                continue;
            }
            // Named by the label of its new form, never by the form before it.
            EffacerTexte(avant->second.Clair);
            lus.erase(avant);
        }
        Illisible &i = illisibles[numero];
        i.Numero = numero;
        if (etiquetteLue)
            i.Etiquette = etiquette;
        i.AvecId = idSure;
        i.Id = id;
        garder();
    }
    if (tronconPerdu)
        ++dommages;
    if (!enteteSain && ouverts == 0) {
        // Nothing of it opens under the key: the file is another key's (or
        // another program's). With records, it is nobody's to read or
        // replace but the operator's; with none, nothing is lost.
        for (auto &[numero, lu] : lus)
            EffacerTexte(lu.Clair);
        Oublier();
        cle_ = &cle;
        if (AvecEnregistrements(octets))
            return Lecture::AutreCle;
        Anomalie("fichier " + quoi_ + (formatConnu ? " d'une autre cl\xE9" : " d'un autre format") +
                 ", sans enregistrement : r\xE9\xE9" "crit");
        return Lecture::Lue;
    }
    if (!enteteSain) {
        Anomalie("en-t\xEAte du fichier " + quoi_ + " alt\xE9r\xE9 (signature, version ou contr\xF4le de la cl\xE9) : "
                 "ses enregistrements sont lus chacun sous la cl\xE9");
        garder();
    }
    for (auto &[numero, lu] : lus) {
        octetsVivants_ += lu.Cadre.size();
        vivantes_[numero] = std::move(lu.Cadre);
        ids_[numero] = lu.Id;
        if (!lu.Etiquette.empty())
            etiquettes_[numero] = lu.Etiquette;
        relus_.push_back({numero, lu.Id, std::move(lu.Clair), std::move(lu.Etiquette), dommages > lu.Dommages});
    }
    for (auto &[numero, i] : illisibles)
        illisibles_.push_back(std::move(i));
    return Lecture::Lue;
}

int TFichierChiffre::LireOctets(std::string &octets) const
{
    int erreur = 0;
    if (LireFichierPrive(chemin_, octets, erreur) || erreur == ENOENT)
        return 0;
    return erreur;
}

bool TFichierChiffre::GarderCopie(std::string_view octets, int &erreur)
{
    erreur = 0;
    if (copie_.empty())
        return true;
    const std::string nom = GarderCopieFichier(chemin_, octets, erreur);
    if (nom.empty())
        return false;
    Anomalie(copie_ + " gard\xE9" "e sous " + nom);
    copie_.clear();
    return true;
}

void TFichierChiffre::Oublier()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    cle_ = nullptr;
    chemin_ = cheminOrigine_;
    tenu_ = aEcrire_ = aPart_ = false;
    ecrit_ = {};
    raisonEcriture_.clear();
    raisonEchec_.clear();
    taille_ = tailleDebut_ = 0;
    crc_ = crcDebut_ = 0;
    change_ = {};
    dernier_ = 0;
    vivantes_.clear();
    etiquettes_.clear();
    ids_.clear();
    octetsVivants_ = 0;
    retires_.clear();
    faitsLus_.clear();
    for (Element &e : relus_)
        EffacerTexte(e.Clair);
    relus_.clear();
    illisibles_.clear();
    anomalies_.clear();
    copie_.clear();
}

bool TFichierChiffre::Ouvrir(const CleChiffrement &cle)
{
    if (fd_ >= 0)
        return true;
    cle_ = &cle;
    // Never appended to a file that was not written again (it may end in damage).
    std::string raison;
    tenu_ = Recrire(raison);
    return tenu_;
}

bool TFichierChiffre::Recrire(std::string &raison, std::string *aPart)
{
    std::string octets = Entete();
    // A file written aside says which items were taken off before it.
    if (chemin_ != cheminOrigine_)
        octets += CadresRetraits();
    const size_t debut = octets.size();
    for (const auto &[numero, cadre] : vivantes_)
        octets += cadre;
    int erreur = 0;
    const int fd = EcrireFichierSurOuvert(chemin_, octets, DroitsProprietaire, erreur, aPart);
    if (fd < 0) {
        // Said as the disk stands now, before anything is closed (a file
        // deleted while the program holds it open frees its inode then).
        raison = RaisonEcritureImpossible(repertoire_, erreur, chemin_);
        raisonEchec_ = raison;
        return false;
    }
    SynchroniserRepertoire(repertoire_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    ecrit_ = IdentiteDe(fd_);
    raisonEcriture_.clear();
    taille_ = octets.size();
    tailleDebut_ = debut;
    crcDebut_ = Crc(std::string_view(octets).substr(0, debut));
    crc_ = Crc(octets);
    aEcrire_ = false;
    // Room for the removal of each item it holds (not required: one that
    // finds none leaves the file to be written again); before its change
    // time is read back, which the room taken may move.
    Reserver(0, vivantes_.size());
    Constater();
    return true;
}

void TFichierChiffre::Constater()
{
    struct stat etat {};
    if (fd_ >= 0 && ::fstat(fd_, &etat) == 0 && static_cast<uint64_t>(etat.st_size) == taille_)
        change_ = etat.st_ctim;
}

bool TFichierChiffre::Reserver(size_t octets, size_t elements)
{
    const off_t longueur = static_cast<off_t>(octets + elements * TailleRetrait);
    if (fd_ < 0 || longueur == 0 ||
        ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(taille_), longueur) == 0)
        return true;
    const int erreur = errno;
    // A file system that reserves nothing: its writes say for themselves.
    if (erreur != ENOSPC && erreur != EDQUOT)
        return true;
    raisonEchec_ = RaisonEcritureImpossible(repertoire_, erreur, chemin_);
    return false;
}

bool TFichierChiffre::EcrireEtSynchroniser(std::string_view octets)
{
    if (fd_ < 0)
        return false;
    errno = 0;
    if (EcrireUneFois(chemin_, fd_, octets) && ::fdatasync(fd_) == 0) {
        taille_ += octets.size();
        crc_ = static_cast<uint32_t>(
            ::crc32(crc_, reinterpret_cast<const Bytef *>(octets.data()), static_cast<uInt>(octets.size())));
        Constater();
        return true;
    }
    // What the system said of it (a short write without an error: the disk
    // took no more bytes), said as the disk stands now.
    const int erreur = errno != 0 ? errno : ENOSPC;
    const std::string raison = RaisonEcritureImpossible(repertoire_, erreur, chemin_);
    raisonEchec_ = raison;
    // Nothing of a record half written stays: the file is brought back.
    if (::ftruncate(fd_, static_cast<off_t>(taille_)) != 0 || ::fdatasync(fd_) != 0) {
        // It may end in half a record: written again from what it holds.
        ::close(fd_);
        fd_ = -1;
        aEcrire_ = true;
        raisonEcriture_ = raison;
    } else {
        // The cut gave back the room kept past the end.
        Reserver(0, vivantes_.size());
        Constater();
    }
    return false;
}

bool TFichierChiffre::CrcOuvert(uint32_t &crc) const { return CrcDebut(fd_, crc); }

bool TFichierChiffre::CrcDebut(int fd, uint32_t &crc) const
{
    constexpr size_t TailleTampon = 64 * 1024;
    std::string tampon(TailleTampon, '\0');
    uLong c = ::crc32(0L, Z_NULL, 0);
    for (uint64_t position = 0; position < taille_;) {
        const ssize_t k = ::pread(fd, tampon.data(), static_cast<size_t>(std::min<uint64_t>(tampon.size(), taille_ - position)),
                                  static_cast<off_t>(position));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        c = ::crc32(c, reinterpret_cast<const Bytef *>(tampon.data()), static_cast<uInt>(k));
        position += static_cast<uint64_t>(k);
    }
    crc = static_cast<uint32_t>(c);
    return true;
}

bool TFichierChiffre::AuChemin()
{
    struct stat ouvert {}, present {};
    if (fd_ < 0 || ::fstat(fd_, &ouvert) != 0 || ouvert.st_nlink == 0 || ::lstat(chemin_.c_str(), &present) != 0 ||
        ouvert.st_dev != present.st_dev || ouvert.st_ino != present.st_ino ||
        static_cast<uint64_t>(ouvert.st_size) != taille_)
        return false;
    if (MemeTemps(ouvert.st_ctim, change_))
        return true;
    // Changed since this program last wrote it: its rights or times, or
    // its bytes written over in place (a restore, a sync tool). Its own as
    // long as its bytes are those it wrote.
    uint32_t crc = 0;
    if (!CrcOuvert(crc) || crc != crc_)
        return false;
    change_ = ouvert.st_ctim;
    return true;
}

bool TFichierChiffre::TelQuEcrit(bool seul) const
{
    if (ecrit_.Inode == 0)
        return false;
    const int fd = ::open(chemin_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat etat {};
    uint32_t crc = 0;
    const bool meme = ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode) && MemeFichier(IdentiteDe(fd), ecrit_) &&
                      (seul ? static_cast<uint64_t>(etat.st_size) == taille_
                            : static_cast<uint64_t>(etat.st_size) >= taille_) &&
                      CrcDebut(fd, crc) && crc == crc_;
    ::close(fd);
    return meme;
}

bool TFichierChiffre::Remettre(std::string &texte)
{
    // What became of the file, said as it is: the one it wrote is still at
    // its path (the same device and inode) when a write of its own failed,
    // or when another program wrote over it in place; replaced only when
    // another file is there now.
    const IdentiteFichier present = IdentiteDe(chemin_);
    const bool la = present.Inode != 0;
    const bool sien = MemeFichier(present, ecrit_);
    const bool echec = sien && !raisonEcriture_.empty();
    const std::string nom = "le fichier " + quoi_ + " (" + chemin_ + ")";
    const std::string arrive =
        echec ? nom + " n'a pu \xEAtre \xE9" "crit : " + raisonEcriture_
              : nom + " a \xE9t\xE9 " +
                    (!la   ? "supprim\xE9"
                     : sien ? "recouvert sur place par un autre programme (une restauration ou une synchronisation)"
                            : "remplac\xE9") +
                    " pendant que le programme tournait";
    // What lies at the path now is nobody's to lose: kept aside whole, never
    // opened, whatever it is; but for the file it wrote, just as it wrote it
    // (a write of its own failed, the file cut back): the file written
    // holds what that one holds, but for what was taken off since.
    std::string copie, raison;
    if (!Recrire(raison, echec && TelQuEcrit(true) ? nullptr : &copie)) {
        // Never appended to what another left there, nor to a file no
        // longer at its path: what it holds waits in memory.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        aEcrire_ = true;
        texte = arrive + (echec && raison == raisonEcriture_ ? std::string()
                                                              : ", et ne peut \xEAtre r\xE9\xE9" "crit : " + raison);
        return false;
    }
    const std::string aPart =
        copie.empty() ? std::string()
                      : (echec ? ", son \xE9tat d'avant \xE9tant gard\xE9 sous " : ", ce qui \xE9tait \xE0 sa place \xE9tant gard\xE9 sous ") +
                            copie + " (rien n'en est appliqu\xE9 ni dit)";
    texte = (echec ? nom + ", qui n'avait pu \xEAtre \xE9" "crit, est r\xE9\xE9" "crit" : arrive + " : il est r\xE9\xE9" "crit") +
            " avec les " + std::to_string(vivantes_.size()) + " \xE9l\xE9ment(s) que le programme garde" + aPart;
    return true;
}

bool TFichierChiffre::Deplacer(std::string &texte)
{
    // Never again appended to the file at its path.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // A name nobody uses: another run's ".reprise" file is never written over.
    const std::string base = cheminOrigine_ + SuffixeReprise + std::to_string(::getpid());
    std::string chemin = base;
    struct stat etat {};
    for (int n = 1; ::lstat(chemin.c_str(), &etat) == 0; ++n)
        chemin = base + "." + std::to_string(n);
    chemin_ = chemin;
    std::string copie, raison;
    if (!Recrire(raison, &copie)) {
        aEcrire_ = true;
        texte = "les " + std::to_string(vivantes_.size()) + " \xE9l\xE9ment(s) du fichier " + quoi_ +
                " que le programme garde n'ont pu \xEAtre \xE9" "crits \xE0 part (" + chemin_ +
                ") : " + raison + " ; ils ne sont plus que dans sa m\xE9moire";
        return false;
    }
    aPart_ = true;
    texte = "les " + std::to_string(vivantes_.size()) + " \xE9l\xE9ment(s) du fichier " + quoi_ + " que le programme "
            "garde sont \xE9" "crits \xE0 part, sous " + chemin_ + ", sans toucher \xE0 " + cheminOrigine_ + " ; ce fichier "
            "suit ce qui en est appliqu\xE9 ou dit, et ce qu'il garde encore est repris au prochain d\xE9marrage";
    return true;
}

void TFichierChiffre::OublierRetraits()
{
    if (chemin_ == cheminOrigine_)
        retires_.clear();
}

bool TFichierChiffre::Joindre(TFichierChiffre &autre, Jonction &bilan)
{
    // What this file holds, by identity; what either file took off.
    std::map<Identite, uint64_t> tenus;
    for (const auto &[numero, id] : ids_)
        tenus[id] = numero;
    std::set<Identite> faits = faitsLus_;
    faits.insert(autre.faitsLus_.begin(), autre.faitsLus_.end());
    auto relu = [this](uint64_t numero) {
        return std::find_if(relus_.begin(), relus_.end(), [numero](const Element &e) { return e.Numero == numero; });
    };
    auto oterIllisible = [this](const Identite &id) {
        std::erase_if(illisibles_, [&id](const Illisible &i) { return i.AvecId && i.Id == id; });
    };
    std::vector<Element> autres = autre.Relus();
    struct Effacer {
        std::vector<Element> &e;
        ~Effacer()
        {
            for (Element &x : e)
                EffacerTexte(x.Clair);
        }
    } effacer{autres};
    // Taken off by the run that kept the other file (applied or told
    // there): not queued or told again from this one.
    for (const Identite &id : autre.faitsLus_) {
        const auto it = tenus.find(id);
        if (it == tenus.end())
            continue;
        if (!Retirer(it->second))
            return false;
        if (const auto e = relu(it->second); e != relus_.end()) {
            EffacerTexte(e->Clair);
            relus_.erase(e);
        }
        tenus.erase(it);
        ++bilan.Faits;
    }
    for (const Identite &id : faits)
        oterIllisible(id);
    for (Element &e : autres) {
        if (faits.contains(e.Id)) {
            ++bilan.Faits;
            continue;
        }
        if (const auto it = tenus.find(e.Id); it != tenus.end()) {
            // Held here already (a copy of the same file, or joined once
            // before): one item, in the other's form (the later one).
            const auto ici = relu(it->second);
            if (ici != relus_.end() && (ici->Clair != e.Clair || ici->Etiquette != e.Etiquette)) {
                if (!Remplacer(it->second, e.Clair, &e.Etiquette))
                    return false;
                EffacerTexte(ici->Clair);
                ici->Clair = std::move(e.Clair);
                ici->Etiquette = std::move(e.Etiquette);
            }
            if (ici != relus_.end())
                ici->RetraitIncertain = ici->RetraitIncertain || e.RetraitIncertain;
            ++bilan.DejaTenus;
            continue;
        }
        const uint64_t numero = Ajouter(e.Clair, e.Etiquette, &e.Id);
        if (numero == 0)
            return false;
        tenus[e.Id] = numero;
        oterIllisible(e.Id);
        e.Numero = numero;
        relus_.push_back(std::move(e));
        ++bilan.Ajoutes;
    }
    for (Illisible &i : autre.Illisibles())
        if (!i.AvecId || (!tenus.contains(i.Id) && !faits.contains(i.Id)))
            illisibles_.push_back(std::move(i));
    for (std::string &a : autre.Anomalies())
        anomalies_.push_back(std::move(a));
    return true;
}

void TFichierChiffre::Oter(uint64_t numero)
{
    if (const auto it = vivantes_.find(numero); it != vivantes_.end()) {
        octetsVivants_ -= it->second.size();
        vivantes_.erase(it);
    }
    etiquettes_.erase(numero);
    ids_.erase(numero);
}

std::vector<TFichierChiffre::Element> TFichierChiffre::Relus() { return std::move(relus_); }
std::vector<TFichierChiffre::Illisible> TFichierChiffre::Illisibles() { return std::move(illisibles_); }
std::vector<std::string> TFichierChiffre::Anomalies() { return std::move(anomalies_); }

uint64_t TFichierChiffre::Ajouter(std::string_view clair, std::string_view etiquette, const Identite *id)
{
    if (fd_ < 0)
        return 0;
    const uint64_t numero = dernier_ + 1;
    Identite nouvelle{};
    if (id == nullptr)
        OctetsAleatoires(nouvelle.data(), nouvelle.size());
    std::string cadre = CadreElement(numero, id != nullptr ? *id : nouvelle, clair, etiquette);
    // Its removal, and every other's, will have room on a full disk.
    if (cadre.empty() || !Reserver(cadre.size(), vivantes_.size() + 1) || !EcrireEtSynchroniser(cadre))
        return 0;
    dernier_ = numero;
    octetsVivants_ += cadre.size();
    vivantes_[numero] = std::move(cadre);
    ids_[numero] = id != nullptr ? *id : nouvelle;
    if (!etiquette.empty())
        etiquettes_[numero] = std::string(etiquette);
    return numero;
}

bool TFichierChiffre::Remplacer(uint64_t numero, std::string_view clair, const std::string *etiquette)
{
    const auto it = vivantes_.find(numero);
    if (it == vivantes_.end() || (fd_ < 0 && !aEcrire_))
        return false;
    // The item added again under its number, with its identity: read back,
    // the last record of a number wins; cut by a crash, the one before it
    // stands.
    const auto ancienne = etiquettes_.find(numero);
    const std::string label = etiquette != nullptr ? *etiquette
                              : ancienne != etiquettes_.end() ? ancienne->second
                                                              : std::string();
    std::string cadre = CadreElement(numero, ids_[numero], clair, label);
    // While the file waits to be written, it is written with what it holds.
    if (cadre.empty() ||
        (!aEcrire_ && (!Reserver(cadre.size(), vivantes_.size()) || !EcrireEtSynchroniser(cadre)) && !aEcrire_))
        return false;
    octetsVivants_ = octetsVivants_ - it->second.size() + cadre.size();
    it->second = std::move(cadre);
    if (label.empty())
        etiquettes_.erase(numero);
    else
        etiquettes_[numero] = label;
    return true;
}

bool TFichierChiffre::Retirer(uint64_t numero)
{
    const auto it = vivantes_.find(numero);
    if (it == vivantes_.end())
        return false;
    // While the file waits to be written, it is taken off what it holds
    // (the file written will not hold it); likewise when its removal
    // cannot be written: the file is then left to be written again from
    // what it holds (each check tries), never left holding it as if it were
    // still to be applied.
    if (!aEcrire_ && !EcrireEtSynchroniser(Cadre(DebutCorps(OperationRetrait, numero))) && !aEcrire_) {
        if (fd_ < 0)
            return false;
        aEcrire_ = true;
        raisonEcriture_ = raisonEchec_;
    }
    octetsVivants_ -= it->second.size();
    vivantes_.erase(it);
    etiquettes_.erase(numero);
    if (const auto id = ids_.find(numero); id != ids_.end()) {
        retires_.push_back(id->second);
        ids_.erase(id);
    }
    if (aEcrire_)
        return true;
    const bool aPart = chemin_ != cheminOrigine_;
    if (vivantes_.empty() && !aPart) {
        // Back to its header alone. Not synced: a cut lost in a crash
        // leaves records that read back to nothing, and the next append's
        // sync makes the new size durable with it.
        if (::ftruncate(fd_, static_cast<off_t>(tailleDebut_)) == 0) {
            taille_ = tailleDebut_;
            crc_ = crcDebut_;
            Constater();
        }
    } else if ((vivantes_.empty() || (taille_ > SeuilRecriture && taille_ > 2 * (octetsVivants_ + TailleEntete))) &&
               AuChemin()) {
        // A file written aside keeps every identity taken off: written
        // again with them, never cut.
        std::string raison;
        Recrire(raison);
    }
    return true;
}

// ---------------------------------------------------------------- the entries and the refusals

namespace {

// A file a run that lost its folder wrote aside: the file's name, the
// prefix, a process number, and ".N" when that name was taken (never the
// temporary file of its writing, whose suffix has six characters, nor a
// copy of it kept aside).
bool NomDeReprise(const std::string &nom, const std::string &prefixe)
{
    constexpr size_t ChiffresMaxSuffixe = 5;
    if (!nom.starts_with(prefixe))
        return false;
    const std::string_view reste = std::string_view(nom).substr(prefixe.size());
    const size_t point = reste.find('.');
    const std::string_view pid = reste.substr(0, point);
    const auto chiffres = [](std::string_view v) {
        return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!chiffres(pid))
        return false;
    if (point == std::string_view::npos)
        return true;
    const std::string_view n = reste.substr(point + 1);
    return n.size() <= ChiffresMaxSuffixe && chiffres(n);
}

// What reads an entry's or a refusal's clear bytes (TFichierChiffre::Relecture).
bool RelireEntree(std::string_view clair, uint32_t version, std::string &actuelle)
{
    TypeEnregistrementRequeteHttp r;
    const bool lue = LireSaisie(clair, r, version);
    // An entry of version 1 takes the form of this one, its References
    // empty: it names no record by its identifier.
    if (lue && version != VersionFormeSaisie)
        actuelle = EcrireSaisie(r);
    r.EffacerTextes();
    return lue;
}

bool RelireRefus(std::string_view clair, uint32_t version, std::string &actuelle)
{
    RefusRetenu r;
    const bool lu = LireRefus(clair, r, version);
    if (lu && version != VersionFormeRefus)
        actuelle = EcrireRefus(r);
    return lu;
}

} // namespace

TSaisiesConservees::TSaisiesConservees(std::string repertoire)
    : repertoire_(std::move(repertoire)), cheminCle_(repertoire_ + NomCleSaisiesConservees),
      entrees_(repertoire_, NomFichierSaisiesConservees, SignatureSaisies, VersionFichiers, VersionSansReferences,
               "des saisies en attente", TFichierChiffre::Reecrit::FormePrecedente),
      refus_(repertoire_, NomFichierRefusConserves, SignatureRefus, VersionFichiers, VersionRefusSansEtiquette,
             "des refus de saisies", TFichierChiffre::Reecrit::Etiquette)
{
}

TSaisiesConservees::~TSaisiesConservees()
{
    OPENSSL_cleanse(cle_.data(), cle_.size());
    for (SaisieConservee &s : relues_)
        s.Requete.EffacerTextes();
}

void TSaisiesConservees::Anomalie(std::string texte) { anomalies_.push_back(std::move(texte)); }

void TSaisiesConservees::AvisOperateur(std::string texte)
{
    std::string avis = texte;
    avis[0] = MajusculeLatin1(avis[0]);
    avisOuverture_ += (avisOuverture_.empty() ? "" : "\n") + avis + ".";
    Anomalie(std::move(texte));
}

std::string TSaisiesConservees::AvisOuverture()
{
    std::lock_guard<std::mutex> garde(verrou_);
    return std::exchange(avisOuverture_, std::string());
}

TSaisiesConservees::EtatCle TSaisiesConservees::LireCle(std::vector<std::string> &anomalies, int &erreur,
                                                        size_t &taille)
{
    // Never through a link, never waiting on a pipe in its place.
    std::string octets;
    if (!LireFichierPrive(cheminCle_, octets, erreur))
        return erreur == ENOENT ? EtatCle::Absente : EtatCle::Illisible;
    cleEcrite_ = IdentiteDe(cheminCle_);
    taille = octets.size();
    const bool cle = octets.size() == cle_.size();
    if (cle)
        std::copy(octets.begin(), octets.end(), cle_.begin());
    OPENSSL_cleanse(octets.data(), octets.size());
    if (!cle)
        return EtatCle::Impropre;
    RestreindreCle(anomalies);
    return EtatCle::Lue;
}

void TSaisiesConservees::RestreindreCle(std::vector<std::string> &anomalies)
{
    const RestrictionDroits r = RestreindreAuProprietaire(cheminCle_);
    if (r.Resultat == RestrictionDroits::Issue::Restreint)
        anomalies.push_back(std::string("cl\xE9 des saisies en attente lisible par d'autres que son propri\xE9taire : "
                                        "droits ramen\xE9s \xE0 0600"));
    else if (r.Resultat == RestrictionDroits::Issue::NonRestreint)
        anomalies.push_back(TexteRestrictionRefusee("cl\xE9 des saisies en attente (" + cheminCle_ + ")", r));
}

bool TSaisiesConservees::CreerCle(bool impropre, int &erreur)
{
    erreur = 0;
    // A key of another size is kept aside, never overwritten: no record
    // depends on it (the opening stops when one may), but it is the
    // operator's to look at.
    if (impropre) {
        std::string ancienne;
        if (!LireFichierPrive(cheminCle_, ancienne, erreur))
            return false;
        const std::string copie = GarderCopieFichier(cheminCle_, ancienne, erreur);
        OPENSSL_cleanse(ancienne.data(), ancienne.size());
        if (copie.empty())
            return false;
        Anomalie("cl\xE9 des saisies en attente d'une autre taille (" + std::to_string(ancienne.size()) +
                 " octets), quand aucun fichier ne gardait d'enregistrement : gard\xE9" "e sous " + copie +
                 ", une cl\xE9 neuve est faite");
        std::remove(cheminCle_.c_str());
    }
    OctetsAleatoires(cle_.data(), cle_.size());
    const int fd = ::open(cheminCle_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, DroitsProprietaire);
    if (fd < 0) {
        erreur = errno;
        return false;
    }
    errno = 0;
    bool ok =
        EcrireUneFois(cheminCle_, fd, std::string_view(reinterpret_cast<const char *>(cle_.data()), cle_.size())) &&
        ::fsync(fd) == 0;
    erreur = ok ? 0 : errno != 0 ? errno : ENOSPC;
    cleEcrite_ = IdentiteDe(fd);
    if (::close(fd) != 0 && ok) {
        ok = false;
        erreur = errno;
    }
    if (!ok) {
        std::remove(cheminCle_.c_str());
        return false;
    }
    SynchroniserRepertoire(repertoire_);
    return true;
}

bool TSaisiesConservees::Arreter(std::string cause)
{
    entrees_.Oublier();
    refus_.Oublier();
    OPENSSL_cleanse(cle_.data(), cle_.size());
    fichiersIllisibles_ = std::move(cause);
    Anomalie(fichiersIllisibles_);
    return false;
}

bool TSaisiesConservees::Ouvrir()
{
    std::lock_guard<std::mutex> garde(verrou_);
    if (lus_)
        return entrees_.Ouvert();
    fichiersIllisibles_.clear();
    std::vector<std::string> anomaliesCle;
    int erreurCle = 0;
    size_t tailleCle = 0;
    const EtatCle etatCle = LireCle(anomaliesCle, erreurCle, tailleCle);
    for (std::string &a : anomaliesCle)
        Anomalie(std::move(a));
    // Nothing is written before every file that is there was read whole,
    // under its key, and kept aside when damaged: one that cannot be (its
    // rights, a disk that fails, a link, no key for it) is left as it is,
    // its entries and refusals kept for an opening once the cause is mended.
    std::string octetsEntrees, octetsRefus;
    struct Effacer {
        std::string &a, &b;
        ~Effacer()
        {
            OPENSSL_cleanse(a.data(), a.size());
            OPENSSL_cleanse(b.data(), b.size());
        }
    } effacer{octetsEntrees, octetsRefus};
    const std::pair<TFichierChiffre *, std::string *> fichiers[] = {{&entrees_, &octetsEntrees}, {&refus_, &octetsRefus}};
    std::vector<std::pair<std::string, int>> illisibles;
    if (etatCle == EtatCle::Illisible)
        illisibles.emplace_back(cheminCle_, erreurCle);
    for (const auto &[fichier, octets] : fichiers)
        if (const int erreur = fichier->LireOctets(*octets); erreur != 0)
            illisibles.emplace_back(fichier->Chemin(), erreur);
    // What a run that lost its folder wrote aside, to take back: read whole
    // under the key, and kept aside when damaged, before anything is
    // written, as the two files are (without the key, any of them that
    // may hold records keeps the key from being made again, below).
    std::vector<Reprise> reprises;
    struct EffacerReprises {
        std::vector<Reprise> &r;
        ~EffacerReprises()
        {
            for (Reprise &x : r)
                OPENSSL_cleanse(x.Octets.data(), x.Octets.size());
        }
    } effacerReprises{reprises};
    if (etatCle == EtatCle::Lue) {
        std::vector<std::string> noms;
        if (int erreur = 0; !NomsDuDossier(repertoire_, noms, erreur))
            return Arreter(TexteAPartNonCherche(repertoire_, erreur));
        for (TFichierChiffre *dans : {&entrees_, &refus_}) {
            const std::string prefixe = dans->Chemin().substr(repertoire_.size()) + SuffixeReprise;
            for (const std::string &nom : noms) {
                if (!NomDeReprise(nom, prefixe))
                    continue;
                Reprise r{dans, dans->Semblable(nom), {}};
                if (const int erreur = r.Fichier->LireOctets(r.Octets); erreur != 0)
                    illisibles.emplace_back(r.Fichier->Chemin(), erreur);
                reprises.push_back(std::move(r));
            }
        }
    }
    if (!illisibles.empty())
        return Arreter(TexteFichiersIllisibles(illisibles));
    // Records that only their key can read: never a new key in its place,
    // whatever file of the folder holds them (the data files, what a run
    // wrote aside, which the opening takes back, a copy kept aside).
    std::vector<std::string> avecEnregistrements;
    for (const auto &[fichier, octets] : fichiers)
        if (TFichierChiffre::AvecEnregistrements(*octets))
            avecEnregistrements.push_back(fichier->Chemin());
    const bool absente = etatCle == EtatCle::Absente;
    if (int erreur = 0; etatCle != EtatCle::Lue &&
                        !AutresFichiersAvecEnregistrements(repertoire_, {NomFichierSaisiesConservees, NomFichierRefusConserves},
                                                           avecEnregistrements, erreur))
        return Arreter(TexteDossierNonParcouru(cheminCle_, absente, tailleCle, repertoire_, erreur));
    if (etatCle != EtatCle::Lue && !avecEnregistrements.empty())
        return Arreter(TexteCleManquante(cheminCle_, absente, tailleCle, avecEnregistrements));
    if (etatCle == EtatCle::Lue) {
        std::vector<std::string> autreCle;
        for (const auto &[fichier, octets] : fichiers)
            if (fichier->Lire(cle_, RelirePour(*fichier), *octets) == TFichierChiffre::Lecture::AutreCle)
                autreCle.push_back(fichier->Chemin());
        for (Reprise &r : reprises)
            if (r.Fichier->Lire(cle_, RelirePour(*r.Dans), r.Octets) == TFichierChiffre::Lecture::AutreCle)
                autreCle.push_back(r.Fichier->Chemin());
        if (!autreCle.empty())
            return Arreter(TexteAutreCle(cheminCle_, autreCle));
        // A damaged file is written again (or taken back) only once its
        // bytes are kept aside.
        std::vector<std::pair<std::string, int>> sansCopie;
        for (const auto &[fichier, octets] : fichiers)
            if (int erreur = 0; !fichier->GarderCopie(*octets, erreur))
                sansCopie.emplace_back(fichier->Chemin(), erreur);
        for (Reprise &r : reprises)
            if (int erreur = 0; !r.Fichier->GarderCopie(r.Octets, erreur))
                sansCopie.emplace_back(r.Fichier->Chemin(), erreur);
        if (!sansCopie.empty())
            return Arreter(TexteCopieImpossible(sansCopie));
    }
    lus_ = true;
    if (etatCle != EtatCle::Lue) {
        // No key, and no record anywhere that needs one: a new key, the
        // files begun again under it.
        int erreur = 0;
        avecCle_ = CreerCle(etatCle == EtatCle::Impropre, erreur);
        if (!avecCle_) {
            AvisOperateur("cl\xE9 des saisies en attente impossible \xE0 cr\xE9" "er (" + cheminCle_ + " : " +
                          (erreur == EEXIST ? RaisonCopieImpossible(cheminCle_, erreur)
                                            : RaisonEcritureImpossible(repertoire_, erreur, cheminCle_)) +
                          ") : aucune saisie ne peut \xEAtre accept\xE9" "e ; mettez-y bon ordre, puis relancez le "
                          "programme");
            return false;
        }
        if (etatCle == EtatCle::Absente && (!octetsEntrees.empty() || !octetsRefus.empty()))
            Anomalie("cl\xE9 des saisies en attente absente (" + cheminCle_ + "), quand aucun fichier ne gardait "
                     "d'enregistrement : une cl\xE9 neuve est faite");
    }
    avecCle_ = true;
    const bool entrees = entrees_.Ouvrir(cle_);
    const bool refus = refus_.Ouvrir(cle_);
    // What a run that lost its folder kept aside comes back with the rest.
    for (Reprise &r : reprises)
        JoindreReprise(*r.Dans, *r.Fichier);
    for (TFichierChiffre *f : {&entrees_, &refus_})
        for (std::string &a : f->Anomalies())
            Anomalie(std::move(a));
    for (TFichierChiffre::Element &e : entrees_.Relus()) {
        SaisieConservee s;
        s.Numero = e.Numero;
        LireSaisie(e.Clair, s.Requete);
        EffacerTexte(e.Clair);
        s.Requete.PeutEtreAppliquee = e.RetraitIncertain;
        s.AvecEtiquette = !e.Etiquette.empty() && LireEtiquette(e.Etiquette, s.Etiquette);
        relues_.push_back(std::move(s));
    }
    for (const TFichierChiffre::Illisible &i : entrees_.Illisibles()) {
        // Named by its label, never by its texts.
        SaisieIllisible s;
        s.Numero = i.Numero;
        s.AvecEtiquette = !i.Etiquette.empty() && LireEtiquette(i.Etiquette, s.Etiquette);
        const std::string nom = s.AvecEtiquette ? NomEtiquette(s.Etiquette) : std::string();
        Anomalie("saisie n\xB0 " + std::to_string(s.Numero) + " du fichier des saisies en attente illisible" + nom +
                 " : elle n'est pas appliqu\xE9" "e");
        illisibles_.push_back(std::move(s));
    }
    for (TFichierChiffre::Element &e : refus_.Relus()) {
        RefusRetenu r;
        LireRefus(e.Clair, r, VersionFormeRefus);
        EffacerTexte(e.Clair);
        r.Numero = e.Numero;
        refusRelus_.push_back(std::move(r));
    }
    for (const TFichierChiffre::Illisible &i : refus_.Illisibles()) {
        // Named by its label, never by its text; its author is told by it.
        RefusRetenu r;
        r.Numero = i.Numero;
        if (i.Etiquette.empty() || !LireEtiquetteRefus(i.Etiquette, r)) {
            Anomalie("refus n\xB0 " + std::to_string(i.Numero) + " du fichier des refus de saisies illisible, "
                     "sans rien qui nomme son auteur : il ne peut lui \xEAtre dit");
            continue;
        }
        const std::string nom =
            r.Regroupes > 0 ? " (" + std::to_string(r.Regroupes) + " refus regroup\xE9s, " + DescriptionAuteur(r.Auteur) +
                                  ", du " + DateHeureVersTexte(r.Depuis, true) + " au " + DateHeureVersTexte(r.Quand, true) + ")"
                            : NomEtiquette({r.Genre, r.SousGenre, r.Auteur, r.Quand});
        Anomalie("refus n\xB0 " + std::to_string(i.Numero) + " du fichier des refus de saisies illisible" + nom +
                 " : son auteur est averti que sa saisie a \xE9t\xE9 refus\xE9" "e, sans son motif");
        refusIllisibles_.push_back(std::move(r));
    }
    if (!refus)
        AvisOperateur("fichier des refus de saisies impossible \xE0 \xE9" "crire (" + refus_.Chemin() + " : " +
                      refus_.RaisonEchec() + ") : un refus n'est dit qu'avant le prochain arr\xEAt (sa saisie reste "
                      "dans le fichier des saisies en attente jusqu'\xE0 ce qu'il soit dit), et ceux qui y sont seront "
                      "dits de nouveau \xE0 chaque d\xE9marrage (leur auteur en est averti)");
    if (!entrees) {
        AvisOperateur("fichier des saisies en attente impossible \xE0 \xE9" "crire (" + entrees_.Chemin() + " : " +
                      entrees_.RaisonEchec() + ") : aucune saisie ne peut \xEAtre accept\xE9" "e ; mettez-y bon ordre, "
                      "puis relancez le programme");
        return false;
    }
    return true;
}

void TSaisiesConservees::Dire(const std::vector<std::string> &avis)
{
    for (const std::string &texte : avis) {
        if (Signaler) {
            Signaler(texte);
            continue;
        }
        std::lock_guard<std::mutex> garde(verrou_);
        Anomalie(texte);
    }
}

bool TSaisiesConservees::RemettreCle(std::string &echec, std::vector<std::string> &avis)
{
    std::string octets;
    int erreur = 0;
    const bool lue = LireFichierPrive(cheminCle_, octets, erreur);
    const std::string_view cle(reinterpret_cast<const char *>(cle_.data()), cle_.size());
    const bool meme = lue && octets.size() == cle.size() && CRYPTO_memcmp(octets.data(), cle.data(), cle.size()) == 0;
    OPENSSL_cleanse(octets.data(), octets.size());
    if (meme) {
        cleAEcrire_ = false;
        return true;
    }
    // Without it the files could not be read at the next start: put back,
    // what lies at its path (another key, a link to one, anything) kept
    // aside, never opened. Said as it is: replaced only when another file
    // is at its path; the one it read or wrote, with other bytes, was
    // written over in place, or can no longer be read.
    const IdentiteFichier present = IdentiteDe(cheminCle_);
    const bool la = present.Inode != 0;
    const bool sienne = MemeFichier(present, cleEcrite_);
    const std::string arrive =
        "la cl\xE9 des saisies en attente, " + cheminCle_ +
        (!la          ? ", a \xE9t\xE9 supprim\xE9" "e pendant que le programme tournait"
         : !sienne    ? ", a \xE9t\xE9 remplac\xE9" "e pendant que le programme tournait"
         : lue        ? ", a \xE9t\xE9 recouverte sur place par d'autres octets pendant que le programme tournait"
                      : ", ne peut plus \xEAtre lue : " + RaisonIllisible(cheminCle_, erreur));
    std::string copie;
    const int fd = EcrireFichierSurOuvert(cheminCle_, cle, DroitsProprietaire, erreur, &copie);
    if (fd < 0) {
        cleAEcrire_ = true;
        echec = arrive + ", et ne peut \xEAtre r\xE9\xE9" "crite : " + RaisonEcritureImpossible(repertoire_, erreur, cheminCle_);
        return false;
    }
    cleEcrite_ = IdentiteDe(fd);
    ::close(fd);
    SynchroniserRepertoire(repertoire_);
    cleAEcrire_ = false;
    std::string texte = arrive + (copie.empty() ? std::string() : " (ce qui \xE9tait \xE0 sa place est gard\xE9 sous " + copie + ")") +
                        " : elle est r\xE9\xE9" "crite.";
    texte[0] = MajusculeLatin1(texte[0]);
    avis.push_back(std::move(texte));
    return true;
}

void TSaisiesConservees::Suspendre(const std::vector<std::string> &echecs, std::vector<std::string> &remis,
                                   std::vector<std::string> &avis)
{
    std::string cause;
    for (const std::string &e : echecs)
        cause += (cause.empty() ? "" : " ; ") + e;
    if (cause.empty() && !suspendu_.empty()) {
        // What was written, and its end, said at once.
        std::string texte;
        for (const std::string &r : remis)
            texte += r + " ";
        avis.push_back(texte + "Ce que le programme gardait en m\xE9moire est de nouveau \xE9" "crit" +
                       (saisiesSuspendues_ ? " : les saisies web sont de nouveau accept\xE9" "es." : "."));
        suspendu_.clear();
        saisiesSuspendues_ = false;
        return;
    }
    for (std::string &r : remis)
        avis.push_back(std::move(r));
    if (cause == suspendu_)
        return;
    suspendu_ = cause;
    saisiesSuspendues_ = entrees_.AEcrire() || cleAEcrire_;
    // What the program holds and where it is now, said as it is: only in
    // its memory, or on a file that is still as it wrote it but cannot be
    // written (what was taken off since is not on it).
    std::vector<std::string> enMemoire, tenus;
    if (entrees_.AEcrire())
        (entrees_.TelQuEcrit() ? tenus : enMemoire)
            .push_back("les " + std::to_string(entrees_.Nombre()) + " saisie(s) en attente");
    if (refus_.AEcrire())
        (refus_.TelQuEcrit() ? tenus : enMemoire)
            .push_back("les " + std::to_string(refus_.Nombre()) + " refus \xE0 dire \xE0 leurs auteurs");
    if (cleAEcrire_)
        enMemoire.push_back("la cl\xE9 qui les chiffre (sans elle, les saisies et les refus gard\xE9s sur le disque "
                            "ne pourront \xEAtre relus)");
    std::string texte = cause + ". ";
    texte[0] = MajusculeLatin1(texte[0]);
    if (!enMemoire.empty()) {
        std::string liste = Liste(enMemoire);
        liste[0] = MajusculeLatin1(liste[0]);
        const bool pluriel = enMemoire.size() > 1 || !cleAEcrire_;
        texte += liste + " que le programme garde " + (pluriel ? "ne sont" : "n'est") + " plus que dans sa m\xE9moire. ";
    }
    if (!tenus.empty()) {
        std::string liste = Liste(tenus);
        liste[0] = MajusculeLatin1(liste[0]);
        texte += liste + " que le programme garde sont sur le disque tels qu'il les a \xE9" "crits, mais ce qui en a "
                 "\xE9t\xE9 retir\xE9 depuis (saisies appliqu\xE9" "es, refus dits) n'y est pas not\xE9 : arr\xEAt\xE9 avant "
                 "que ce soit \xE9" "crit, le programme le reprendrait au prochain d\xE9marrage. ";
    }
    texte += std::string(saisiesSuspendues_ ? "Aucune saisie web n'est accept\xE9" "e d'ici l\xE0 (son auteur en est averti)"
                                            : "Les saisies web restent accept\xE9" "es (celle dont le refus ne peut \xEAtre "
                                              "\xE9" "crit reste dans le fichier des saisies en attente jusqu'\xE0 ce qu'il "
                                              "soit dit)") +
             " ; le programme r\xE9" "essaie \xE0 chaque saisie, \xE0 chaque saisie appliqu\xE9" "e et toutes les " +
             std::to_string(IntervalleVerificationSaisiesMs / MillisecondesParSeconde) +
             " secondes, et dira quand c'est fait. Rendez le dossier du programme et ses fichiers modifiables, ou "
             "lib\xE9rez de la place sur son disque, sans arr\xEAter le programme" +
             (enMemoire.empty() ? "." : " : arr\xEAt\xE9 avant, il perdrait ce qu'il n'a pu \xE9" "crire.");
    avis.push_back(std::move(texte));
}

bool TSaisiesConservees::Dessaisir(const std::string &cause, std::vector<std::string> &avis)
{
    if (!dessaisi_.empty())
        return false;
    dessaisi_ = cause;
    suspendu_.clear();
    saisiesSuspendues_ = false;
    // The cause may end its own sentence.
    std::string texte = "Les fichiers du dossier du programme ne sont plus les siens : " + cause +
                        (cause.ends_with('.') ? " " : ". ") + "Aucune saisie "
                        "web n'est plus accept\xE9" "e (son auteur en est averti) et rien n'est plus \xE9" "crit \xE0 leur "
                        "place. ";
    bool aPart = true;
    for (TFichierChiffre *f : {&entrees_, &refus_}) {
        if (!f->Tenu())
            continue;
        std::string deplace;
        aPart = f->Deplacer(deplace) && aPart;
        deplace[0] = MajusculeLatin1(deplace[0]);
        texte += deplace + ". ";
    }
    if (aPart)
        texte += "Arr\xEAtez ce programme, remettez son dossier en \xE9tat (un seul programme sur ce dossier), puis "
                 "lancez-le de nouveau : les saisies et les refus gard\xE9s \xE0 part seront repris.";
    else
        texte += "Le programme r\xE9" "essaie de les \xE9" "crire \xE0 part \xE0 chaque saisie, \xE0 chaque saisie "
                 "appliqu\xE9" "e et toutes les " + std::to_string(IntervalleVerificationSaisiesMs / MillisecondesParSeconde) +
                 " secondes, et dira quand c'est fait : ne l'arr\xEAtez pas avant (rendez le dossier " + repertoire_ +
                 " modifiable, ou remettez-le \xE0 sa place).";
    avis.push_back(std::move(texte));
    return false;
}

void TSaisiesConservees::RessayerAPart(std::vector<std::string> &avis)
{
    for (TFichierChiffre *f : {&entrees_, &refus_}) {
        if (!f->Tenu() || (!f->AEcrire() && f->AuChemin()))
            continue;
        const bool premiere = !f->APart();
        std::string texte;
        if (premiere ? !f->Deplacer(texte) : !f->Remettre(texte))
            continue; // told when the folder was found lost; tried again at the next check
        texte[0] = MajusculeLatin1(texte[0]);
        avis.push_back(texte + (premiere ? ". Arr\xEAtez ce programme, remettez son dossier en \xE9tat (un seul programme "
                                           "sur ce dossier), puis lancez-le de nouveau : ils seront repris."
                                         : "."));
    }
}

bool TSaisiesConservees::VerifierTenus(std::vector<std::string> &avis)
{
    // A state that lasts (a lock or a key that cannot be made again) is
    // told once, until a check finds everything in order again.
    std::vector<std::string> trouves;
    const bool tenus = VerifierTenusUneFois(trouves);
    if (trouves.empty())
        dejaDits_.clear();
    for (std::string &texte : trouves)
        if (dejaDits_.insert(texte).second)
            avis.push_back(std::move(texte));
    return tenus;
}

bool TSaisiesConservees::VerifierTenusUneFois(std::vector<std::string> &avis)
{
    if (!dessaisi_.empty()) {
        RessayerAPart(avis);
        return false;
    }
    if (!lus_ || !entrees_.Tenu())
        return true;
    std::string texte;
    if (DossierTenu && !DossierTenu(texte))
        return Dessaisir(texte, avis);
    if (!texte.empty())
        avis.push_back(std::move(texte));
    std::vector<std::string> echecs, remis;
    if (std::string echec; !RemettreCle(echec, remis))
        echecs.push_back(std::move(echec));
    for (TFichierChiffre *f : {&entrees_, &refus_}) {
        if (!f->Tenu() || (!f->AEcrire() && f->AuChemin()))
            continue;
        std::string texte;
        if (!f->Remettre(texte)) {
            echecs.push_back(std::move(texte));
            continue;
        }
        texte[0] = MajusculeLatin1(texte[0]);
        remis.push_back(texte + ".");
    }
    Suspendre(echecs, remis, avis);
    // The folder held and a file as written: a copy of the folder taken
    // from now on holds what was taken off it until now.
    for (TFichierChiffre *f : {&entrees_, &refus_})
        if (!f->AEcrire())
            f->OublierRetraits();
    // The refusals alone not written: the entries are still kept as written.
    return !entrees_.AEcrire() && !cleAEcrire_;
}

template <class Ecriture> auto TSaisiesConservees::EcrireEtVerifier(Ecriture ecriture)
{
    std::vector<std::string> avis;
    decltype(ecriture()) resultat{};
    {
        std::lock_guard<std::mutex> garde(verrou_);
        resultat = ecriture();
        // Written to a file no longer at its path: put back with it.
        VerifierTenus(avis);
    }
    Dire(avis);
    return resultat;
}

bool TSaisiesConservees::Verifier()
{
    std::vector<std::string> avis;
    bool tenus = false;
    {
        std::lock_guard<std::mutex> garde(verrou_);
        tenus = VerifierTenus(avis);
    }
    Dire(avis);
    return tenus;
}

std::string TSaisiesConservees::Dessaisi() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return dessaisi_;
}

bool TSaisiesConservees::EntreesGardees() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    // A file that could not be written since, still the one it wrote, as
    // it wrote it, holds every entry it holds (one taken off since is
    // still on it, in its form before when it changed since).
    return entrees_.Tenu() && (!entrees_.AEcrire() || entrees_.TelQuEcrit()) && (!dessaisi_.empty() || !cleAEcrire_);
}

void TSaisiesConservees::JoindreReprise(TFichierChiffre &fichier, TFichierChiffre &reprise)
{
    // It stays where it is, read again at the next start, until it is joined.
    if (!fichier.Ouvert()) {
        AvisOperateur("fichier " + reprise.Chemin() + ", gard\xE9 \xE0 part par un programme qui avait perdu son dossier : "
                      "ce qu'il garde (des saisies r\xE9pondues \xAB Validation en cours ! \xBB, des refus \xE0 dire) "
                      "n'est repris qu'une fois " + fichier.Chemin() + " \xE9" "crit, au prochain d\xE9marrage qui le "
                      "pourra (ce qui l'en emp\xEA" "che est dit \xE0 part)");
        return;
    }
    TFichierChiffre::Jonction bilan;
    if (!fichier.Joindre(reprise, bilan)) {
        AvisOperateur("fichier " + reprise.Chemin() + " : ce qu'il garde n'a pu \xEAtre \xE9" "crit dans " +
                      fichier.Chemin() + " qu'en partie (" + fichier.RaisonEchec() + "), il sera repris au prochain "
                      "d\xE9marrage (sans rien reprendre deux fois)");
        return;
    }
    std::remove(reprise.Chemin().c_str());
    SynchroniserRepertoire(repertoire_);
    Anomalie("fichier " + reprise.Chemin() + ", gard\xE9 \xE0 part par un programme qui avait perdu son dossier, repris "
             "dans " + fichier.Chemin() + " : " + std::to_string(bilan.Ajoutes) + " \xE9l\xE9ment(s) ajout\xE9(s), " +
             std::to_string(bilan.DejaTenus) + " qu'il gardait d\xE9j\xE0 (lus une fois), " +
             std::to_string(bilan.Faits) + " appliqu\xE9(s) ou dit(s) entre-temps (laiss\xE9(s) de c\xF4t\xE9)");
}

TFichierChiffre::Relecture TSaisiesConservees::RelirePour(const TFichierChiffre &fichier) const
{
    return &fichier == &entrees_ ? TFichierChiffre::Relecture(RelireEntree) : TFichierChiffre::Relecture(RelireRefus);
}

std::string TSaisiesConservees::FichiersIllisibles() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return fichiersIllisibles_;
}

bool TSaisiesConservees::Ouvert() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return entrees_.Ouvert();
}

std::vector<SaisieConservee> TSaisiesConservees::EntreesRelues()
{
    std::lock_guard<std::mutex> garde(verrou_);
    return std::move(relues_);
}

std::vector<SaisieIllisible> TSaisiesConservees::EntreesIllisibles()
{
    std::lock_guard<std::mutex> garde(verrou_);
    return std::move(illisibles_);
}

std::vector<std::string> TSaisiesConservees::Anomalies()
{
    std::lock_guard<std::mutex> garde(verrou_);
    return std::move(anomalies_);
}

uint64_t TSaisiesConservees::Ajouter(const TypeEnregistrementRequeteHttp &requete)
{
    EtiquetteSaisie etiquette;
    etiquette.Genre = requete.Genre;
    etiquette.SousGenre = requete.SousGenre;
    etiquette.Auteur = AuteurSaisie(requete);
    etiquette.Quand = HorlogeCourante().Maintenant();
    std::string clair = EcrireSaisie(requete);
    std::vector<std::string> avis;
    uint64_t numero = 0;
    {
        std::lock_guard<std::mutex> garde(verrou_);
        if (VerifierTenus(avis)) {
            numero = entrees_.Ajouter(clair, EcrireEtiquette(etiquette));
            DireEcriture(numero != 0, avis);
        }
        // Its number is answered only once its record is known to be on
        // the file at its path, in a folder still held: else it is not
        // taken, and what is held is put back or kept aside without it.
        std::string texte;
        if (numero != 0 && (!entrees_.AuChemin() || (DossierTenu && !DossierTenu(texte)))) {
            entrees_.Oter(numero);
            numero = 0;
            if (!texte.empty())
                Dessaisir(texte, avis);
            else
                VerifierTenus(avis);
        } else if (!texte.empty() && dejaDits_.insert(texte).second) {
            avis.push_back(std::move(texte));
        }
    }
    EffacerTexte(clair);
    Dire(avis);
    return numero;
}

void TSaisiesConservees::DireEcriture(bool ecrite, std::vector<std::string> &avis)
{
    if (ecrite) {
        if (!refusEcriture_.empty())
            avis.push_back("Les saisies web sont de nouveau \xE9" "crites dans le fichier des saisies en attente, et "
                           "accept\xE9" "es.");
        refusEcriture_.clear();
        return;
    }
    // Said once while its cause lasts: the journal may be on the same full
    // disk, the operator window tells it.
    const std::string raison = entrees_.RaisonEchec().empty() ? std::string("le fichier n'est pas ouvert")
                                                              : entrees_.RaisonEchec();
    if (raison == refusEcriture_)
        return;
    refusEcriture_ = raison;
    avis.push_back("Une saisie web n'a pu \xEAtre \xE9" "crite dans le fichier des saisies en attente (" +
                   entrees_.Chemin() + ") : " + raison + ". Elle est refus\xE9" "e \xE0 son auteur, dont la "
                   "fen\xEAtre la garde (le serveur n'a pu l'enregistrer sur son disque), comme toute autre tant qu'elle ne peut \xEAtre \xE9" "crite ; ce que le programme "
                   "gardait n'en est pas touch\xE9. Lib\xE9rez de la place sur le disque du dossier du programme, ou "
                   "rendez-le modifiable selon la cause : les saisies sont de nouveau accept\xE9" "es d\xE8s qu'elles "
                   "peuvent \xEAtre \xE9" "crites.");
}

bool TSaisiesConservees::Remplacer(uint64_t numero, const TypeEnregistrementRequeteHttp &requete)
{
    std::string clair = EcrireSaisie(requete);
    const bool remplacee = EcrireEtVerifier([&] { return entrees_.Remplacer(numero, clair); });
    EffacerTexte(clair);
    return remplacee;
}

bool TSaisiesConservees::Retirer(uint64_t numero)
{
    return EcrireEtVerifier([&] { return entrees_.Retirer(numero); });
}

size_t TSaisiesConservees::Nombre() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return entrees_.Nombre();
}

uint64_t TSaisiesConservees::ConserverRefus(const RefusRetenu &refus)
{
    std::string clair = EcrireRefus(refus);
    const std::string etiquette = EcrireEtiquetteRefus(refus);
    const uint64_t numero = EcrireEtVerifier([&] { return refus_.Ajouter(clair, etiquette); });
    EffacerTexte(clair);
    return numero;
}

bool TSaisiesConservees::RemplacerRefus(const RefusRetenu &refus)
{
    std::string clair = EcrireRefus(refus);
    const std::string etiquette = EcrireEtiquetteRefus(refus);
    const bool remplace = EcrireEtVerifier([&] { return refus_.Remplacer(refus.Numero, clair, &etiquette); });
    EffacerTexte(clair);
    return remplace;
}

std::vector<RefusRetenu> TSaisiesConservees::RefusRelus()
{
    std::lock_guard<std::mutex> garde(verrou_);
    return std::move(refusRelus_);
}

std::vector<RefusRetenu> TSaisiesConservees::RefusIllisibles()
{
    std::lock_guard<std::mutex> garde(verrou_);
    return std::move(refusIllisibles_);
}

bool TSaisiesConservees::RetirerRefus(uint64_t numero)
{
    return EcrireEtVerifier([&] { return refus_.Retirer(numero); });
}

size_t TSaisiesConservees::NombreRefus() const
{
    std::lock_guard<std::mutex> garde(verrou_);
    return refus_.Nombre();
}
