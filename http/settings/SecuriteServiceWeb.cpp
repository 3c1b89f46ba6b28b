/*
 * Turns the HTTPS settings into a certificate and key ready to serve, or into a French message
 * that tells the operator which file is at fault and what to do about it. LireCertificatHttps
 * finds and reads both files through LirePem, then has the pair parsed; ExaminerRenouvellement
 * takes such a pair later, compares it with the one being served and words a refusal or a
 * reservation. The rest gives the framing header of the answers and the scheme of the server's own
 * addresses. The one state kept here is ServiceChiffre, set by DefinirServiceWebChiffre and read
 * by SchemaServiceWeb without a lock.
 */
#include "http/settings/SecuriteServiceWeb.h"

#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "http/tls/CertificatTls.h"
#include "http/tls/ConfianceTls.h"
#include "http/settings/KelHttpAdressesPrivilegiees.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "link/CryptageClientServeur.h"

#include <openssl/evp.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool ServiceChiffre = false;

// The read, write and execute bits of the group and of the others: a key file of mode 0600 gives 0
// under this mask, one of mode 0640 gives 0040 and is reported.
constexpr mode_t DroitsDesAutres = 0077;
// A PEM file of a certificate chain or a key is far smaller.
constexpr uint64_t TailleMaxFichierPem = 1 << 20;

// The two parts are joined without a separator, so repertoire must end with a slash: "/srv/prog/"
// and "site.pem" give "/srv/prog/site.pem".
std::string Chemin(const std::string &repertoire, const std::string &nom)
{
    return nom.starts_with("/") ? nom : repertoire + nom;
}

// A file named in a message: between quotes, so that a blank at its ends shows.
std::string Cite(const std::string &chemin) { return "\"" + chemin + "\""; }

// Why a PEM file cannot be read, in a few words after its name (empty when
// it was read); `texte` holds it then.
std::string LirePem(const std::string &chemin, const char *marque, bool feminin, std::string &texte)
{
    // The returns before the read thus leave texte empty. Only the missing-marker return below
    // leaves it filled, and the caller clears it.
    texte.clear();
    // The causes follow "le certificat" or "la clé" in the final sentence, so their adjectives
    // take an "e" for the key: "est absent", "est absente".
    const std::string e = feminin ? "e" : "";
    struct stat etat {};
    if (::stat(chemin.c_str(), &etat) != 0) {
        // Copied at once, since building the strings below may change errno.
        const int erreur = errno;
        // ENOTDIR means that a part of the path is a file and not a folder: for the operator the
        // named file is just as absent.
        if (erreur == ENOENT || erreur == ENOTDIR)
            return "est absent" + e;
        // stat needs no right on the file itself, only passage through its folders. EACCES here
        // therefore concerns a folder; the rights of the file are examined after a failed read.
        if (erreur == EACCES)
            return "ne peut \xEAtre atteint" + e + " par l'utilisateur du programme (droits d'un de ses dossiers)";
        return "ne peut \xEAtre lu" + e + " (erreur syst\xE8me " + std::to_string(erreur) + ")";
    }
    // stat follows links, so a link to a regular file is accepted. A folder or a pipe stops here,
    // before a read that could fail obscurely or wait for a writer.
    if (!S_ISREG(etat.st_mode))
        return "n'est pas un fichier";
    // Tested before the read, so that a wrong name pointing at a huge file does not load it. A
    // file of exactly 1048576 bytes still passes; the shift by 20 turns the limit back into the 1
    // of the message.
    if (static_cast<uint64_t>(etat.st_size) > TailleMaxFichierPem)
        return "est trop grand" + e + " (plus de " + std::to_string(TailleMaxFichierPem >> 20) +
               " Mo)";
    if (!LireFichier(chemin, texte)) {
        texte.clear();
        // Asked only once the read has failed, to word its cause. errno is looked at right after
        // access has failed, hence the order of the two conditions.
        if (::access(chemin.c_str(), R_OK) != 0 && errno == EACCES)
            return "ne peut \xEAtre lu" + e + " par l'utilisateur du programme (droits du fichier)";
        return "ne peut \xEAtre lu" + e;
    }
    // A quick look for the marker, not a parse: that is left to TCertificatTls::Lire. The key's
    // marker lacks its beginning, so "RSA PRIVATE KEY-----" and "ENCRYPTED PRIVATE KEY-----" pass
    // too, and a protected key can get its own message later. A zero byte shows a file that is not
    // text.
    if (texte.find(marque) == std::string::npos || texte.find('\0') != std::string::npos)
        return feminin ? "ne contient pas de cl\xE9 priv\xE9" "e au format PEM"
                       : "ne contient pas de certificat au format PEM";
    return {};
}

// A file named between quotes, as other servers' files are written: the
// quotes are part of the name in the settings file, and are told when no
// file bears it.
std::string AvisGuillemets(const std::string &nom, const std::string &cause)
{
    const auto guillemet = [](char c) { return c == '"' || c == '\''; };
    // Relies on the wording of LirePem: "est absent" also begins "est absente", so both genders
    // match, but changing those words there would silence this advice. The test for an empty name
    // must stay ahead of front() and back(), which need at least one character.
    if (!cause.starts_with("est absent") || nom.empty() || (!guillemet(nom.front()) && !guillemet(nom.back())))
        return cause;
    // The literal is cut after \xE9 because a hexadecimal escape takes every hexadecimal digit
    // that follows: the "c" of "crit" would otherwise be read as part of the character. The same
    // cut is needed wherever a letter from a to f follows such an escape.
    return cause + " (son nom est \xE9" "crit entre guillemets, qui en font partie dans " +
           NomFichierParametresServeurHTTP + " : \xE9" "crivez-le sans guillemets)";
}

// The SHA-256 digest of a file's bytes.
std::string Empreinte(std::string_view octets)
{
    unsigned char empreinte[EVP_MAX_MD_SIZE];
    unsigned int taille = 0;
    // A failed digest gives an empty string, which the caller joins like any other.
    if (EVP_Digest(octets.data(), octets.size(), empreinte, &taille, EVP_sha256(), nullptr) != 1)
        return {};
    // Raw bytes, 32 of them, and not hexadecimal text: they may hold zeros, so they are to be
    // compared and not printed.
    return std::string(reinterpret_cast<const char *>(empreinte), taille);
}

// Why the pair of these files cannot be used, and what to do.
std::string TexteDefaut(TCertificatTls::Defaut defaut, const std::string &certificat, const std::string &cle)
{
    // Both names arrive already quoted by Cite. The function is called only when no pair came out
    // of the parsing.
    switch (defaut) {
    case TCertificatTls::Defaut::CertificatIllisible:
        return "HTTPS : le certificat " + certificat +
               " ne se lit pas en entier (fichier en cours d'\xE9" "criture, tronqu\xE9 ou ab\xEEm\xE9) : "
               "donnez-y le certificat du serveur puis ses certificats interm\xE9" "diaires, au format PEM";
    case TCertificatTls::Defaut::CleProtegee:
        return "HTTPS : la cl\xE9 " + cle +
               " est prot\xE9g\xE9" "e par une phrase secr\xE8te, que le programme ne peut donner : "
               "enregistrez-la sans phrase secr\xE8te (openssl pkey -in " + cle +
               " -out <nouveau fichier>), lisible par le seul utilisateur du programme, et nommez ce fichier "
               "dans CleHTTPS";
    case TCertificatTls::Defaut::CleEtrangere:
        return "HTTPS : la cl\xE9 " + cle + " n'est pas celle du certificat " + certificat +
               " : donnez la cl\xE9 priv\xE9" "e avec laquelle ce certificat a \xE9t\xE9 demand\xE9, "
               "ou le certificat d\xE9livr\xE9 pour cette cl\xE9";
    case TCertificatTls::Defaut::PremierPasLeServeur:
        return "HTTPS : le premier certificat de " + certificat + " n'est pas celui du serveur (la cl\xE9 " + cle +
               " est celle d'un certificat plac\xE9 apr\xE8s lui) : placez en t\xEAte du fichier le certificat "
               "du serveur, puis ses certificats interm\xE9" "diaires";
    // These two leave the switch for the text after it, which speaks of the key. With no default
    // case, a compiler can point out a Defaut value added later and not handled here.
    case TCertificatTls::Defaut::CleIllisible:
    case TCertificatTls::Defaut::Aucun:
        break;
    }
    return "HTTPS : la cl\xE9 " + cle +
           " ne se lit pas en entier (fichier en cours d'\xE9" "criture, tronqu\xE9 ou ab\xEEm\xE9) : "
           "donnez-y la cl\xE9 priv\xE9" "e du certificat, au format PEM";
}

} // namespace

// Looks at the certificate alone; a key named without its certificate is turned down by
// LireCertificatHttps with its own message.
bool HttpsDemande(const TParametresServeurHTTP &parametres) { return !parametres.LireChaine("CertificatHTTPS").empty(); }

// True covers two cases, told apart by lu.Paire: empty for plain HTTP, set for HTTPS. On False
// after the files were tried, lu still holds their paths and Empreinte, so a caller can tell
// whether the files have changed since the failure.
bool LireCertificatHttps(const TParametresServeurHTTP &parametres, const std::string &repertoire,
                         CertificatHttps &lu, std::string &erreur)
{
    // Nothing of an earlier read may survive in a structure used again, neither its pair nor its
    // flags.
    lu = CertificatHttps();
    erreur.clear();
    const std::string nomCertificat = parametres.LireChaine("CertificatHTTPS");
    const std::string nomCle = parametres.LireChaine("CleHTTPS");
    if (nomCertificat.empty() && nomCle.empty())
        return true;
    if (nomCertificat.empty() || nomCle.empty()) {
        erreur = "HTTPS : le certificat et sa cl\xE9 doivent \xEAtre donn\xE9s ensemble (CertificatHTTPS, CleHTTPS)";
        return false;
    }
    lu.CheminCertificat = Chemin(repertoire, nomCertificat);
    lu.CheminCle = Chemin(repertoire, nomCle);
    // Both files are tried: each one that cannot be read is told.
    std::string cle;
    const std::string causeCertificat =
        AvisGuillemets(nomCertificat, LirePem(lu.CheminCertificat, "-----BEGIN CERTIFICATE-----", false, lu.Certificat));
    const std::string causeCle = AvisGuillemets(nomCle, LirePem(lu.CheminCle, "PRIVATE KEY-----", true, cle));
    // Taken before the failures are examined, so that a refused pair has its digest too. Each file
    // is digested on its own: two results side by side keep apart bytes that moved from one file
    // to the other.
    lu.Empreinte = Empreinte(lu.Certificat) + Empreinte(cle);
    if (!causeCertificat.empty() || !causeCle.empty()) {
        // With both files missing the sentence reads: HTTPS : le certificat "a.pem" est absent, et
        // la clé "b.pem" est absente, with full paths, followed by the common advice.
        erreur = "HTTPS : ";
        if (!causeCertificat.empty())
            erreur += "le certificat " + Cite(lu.CheminCertificat) + " " + causeCertificat;
        if (!causeCertificat.empty() && !causeCle.empty())
            erreur += ", et ";
        if (!causeCle.empty())
            erreur += "la cl\xE9 " + Cite(lu.CheminCle) + " " + causeCle;
        erreur += " : remettez en place le certificat du serveur (suivi de ses certificats interm\xE9" "diaires) et "
                  "sa cl\xE9 priv\xE9" "e, au format PEM, la cl\xE9 lisible par le seul utilisateur du programme, "
                  "ou nommez dans CertificatHTTPS et CleHTTPS les fichiers qui les remplacent";
        // The certificate's text may be there although the read was refused, when its marker was
        // missing or when only the key failed. The key may likewise have been read although the
        // certificate was not, hence the two clearings.
        lu.Certificat.clear();
        EffacerTexte(cle);
        return false;
    }
    // Set before the pair is parsed: a False result with this flag tells a pair that does not
    // serve from files that could not be read.
    lu.FichiersLus = true;
    // Has no value yet: it is looked at only when Lire returns no pair, and Lire must have set it
    // by then.
    TCertificatTls::Defaut defaut;
    lu.Paire = TCertificatTls::Lire(lu.Certificat, cle, defaut);
    // Done before the result is tested, so that the key's text is cleared on success and on
    // failure alike.
    EffacerTexte(cle);
    if (!lu.Paire) {
        erreur = TexteDefaut(defaut, Cite(lu.CheminCertificat), Cite(lu.CheminCle));
        return false;
    }
    struct stat etat {};
    // A remark and not a refusal: the pair is returned even when others can read its key. If stat
    // fails here the flag stays False.
    lu.CleLisibleParAutres = ::stat(lu.CheminCle.c_str(), &etat) == 0 && (etat.st_mode & DroitsDesAutres) != 0;
    return true;
}

namespace {

// The name a failed handshake asked for, in the refusal.
std::string PourNom(const AvisChaineTls &avis) { return avis.Nom.empty() ? std::string() : " pour " + avis.Nom; }

// Why a pair read at a check must not replace the one served (ExaminerRenouvellement).
std::string TexteRefus(const AvisChaineTls &avis, const TCertificatTls &nouveau, const TCertificatTls &servi,
                       const std::string &fichier)
{
    using Cause = AvisChaineTls::Cause;
    // The certificate at fault: the server's, or one that follows it.
    const std::string quel = avis.Rang == 0 ? "certificat " + fichier
                                            : "certificat d'\xE9metteur \"" + avis.Certificat + "\" de " + fichier;
    // The article is kept out of quel because the last message of this function quotes it bare,
    // between parentheses.
    const std::string certificat = "le " + quel;
    // Each cause gives one full sentence: the file, what is wrong, what to do. An empty text is
    // the sign of acceptance for ExaminerRenouvellement, so every cause but Aucune must return
    // words.
    switch (avis.Refus) {
    case Cause::Aucune:
        return {};
    case Cause::Expire:
        // avis.Date is turned into local time for the operator. The advice depends on Rang: 0 asks
        // for a new server certificate, any other rank for current intermediates.
        return "HTTPS : " + certificat + " a expir\xE9 le " + DateHeureVersTexte(DateLocale(avis.Date), true) +
               " : les navigateurs le refuseraient. " +
               (avis.Rang == 0 ? "Donnez-y un certificat renouvel\xE9, en cours de validit\xE9"
                               : "Placez-y, \xE0 la suite du certificat du serveur, les certificats interm\xE9" "diaires "
                                 "en cours de validit\xE9 que donne l'autorit\xE9 avec le certificat");
    case Cause::PasEncoreValable:
        return "HTTPS : " + certificat + " n'est valable qu'\xE0 partir du " +
               DateHeureVersTexte(DateLocale(avis.Date), true) +
               " : les navigateurs le refuseraient jusque-l\xE0. Il sera servi \xE0 la premi\xE8re v\xE9rification du "
               "site qui suivra cette date";
    case Cause::AutreAutorite: {
        // The authority names only choose the wording. When they are equal the keys differ, and
        // quoting the same name twice as "not this one but that one" would make no sense.
        const std::string ou =
            nouveau.Autorite() == servi.Autorite()
                ? " m\xE8ne \xE0 une autorit\xE9 nomm\xE9" "e \"" + nouveau.NomAutorite() +
                      "\" comme celle du certificat servi, mais d'une autre cl\xE9"
                : " m\xE8ne \xE0 l'autorit\xE9 \"" + nouveau.NomAutorite() + "\" et non plus \xE0 \"" + servi.NomAutorite() +
                      "\" comme celle du certificat servi";
        // The two counts help to spot a forgotten intermediate: 0 in the new file against 1 in the
        // served one points to it at once.
        return "HTTPS : la cha\xEEne du certificat " + fichier + ou + " (" + std::to_string(nouveau.Emetteurs()) +
               " certificat(s) d'\xE9metteur \xE0 la suite de celui du serveur, au lieu de " +
               std::to_string(servi.Emetteurs()) + " ; " + avis.Verification +
               ") : les clients qui v\xE9rifient les certificats le refuseraient. Placez \xE0 la suite du certificat du "
               "serveur ses certificats interm\xE9" "diaires, dans l'ordre de leur \xE9mission ; s'il vient \xE0 dessein "
               "d'une autre autorit\xE9, arr\xEAtez puis d\xE9marrez le service web : il sera servi au d\xE9marrage";
    }
    // avis.Detail follows "a une" here and in NonAdmis and TypeCle, so it has to be a feminine
    // phrase. In other causes it holds something else, such as the lost host names.
    case Cause::TropFaible:
        return "HTTPS : " + certificat + " a une " + avis.Detail +
               ", trop faible : les navigateurs et les clients TLS le refuseraient. Demandez un certificat pour une "
               "cl\xE9 RSA d'au moins 2048 bits ou une cl\xE9 \xE0 courbe elliptique d'au moins 224 bits (openssl req "
               "-new -newkey rsa:2048 ou -newkey ec -pkeyopt ec_paramgen_curve:P-256), sign\xE9 en SHA-256 ou mieux";
    case Cause::NonAdmis:
        return "HTTPS : " + certificat + " a une " + avis.Detail +
               ", que les navigateurs n'admettent pas : ils le refuseraient. " +
               (avis.Rang == 0 ? "Demandez un certificat sign\xE9"
                               : "Demandez \xE0 l'autorit\xE9 des certificats interm\xE9" "diaires sign\xE9s") +
               " en SHA-256, SHA-384 ou SHA-512, avec RSA (PKCS#1 v1.5, ou PSS au sel de la taille du "
               "hachage) ou ECDSA, par une cl\xE9 RSA d'au moins 2048 bits ou une cl\xE9 \xE0 courbe elliptique P-256 ou "
               "P-384";
    case Cause::Agrafage:
        return "HTTPS : le certificat " + fichier + " demande au serveur de joindre \xE0 chaque poign\xE9" "e de main "
               "la r\xE9ponse OCSP de son autorit\xE9 (extension TLS Feature : " + avis.Detail +
               "), ce que le service web ne fait pas : les clients qui suivent cette demande le refuseraient. Demandez "
               "un certificat sans cette extension";
    case Cause::NomsPerdus:
        return "HTTPS : le certificat " + fichier + " ne nomme pas " + avis.Detail +
               ", que nomme le certificat servi (il nomme " + (avis.NomsNouveaux.empty() ? "aucun h\xF4te" : avis.NomsNouveaux) +
               ") : les clients qui s'adressent au site sous ce nom le refuseraient. Donnez-y un certificat qui le "
               "nomme aussi, dans son subjectAltName (les navigateurs ne lisent pas le nom commun) ; si le site change de nom \xE0 dessein, arr\xEAtez puis d\xE9marrez le service web : il sera "
               "servi au d\xE9marrage";
    case Cause::UsageCle:
        return "HTTPS : la cl\xE9 du certificat " + fichier + " ne peut servir qu'\xE0 " + avis.Detail +
               " (son usage de cl\xE9, keyUsage) et non \xE0 signer (digitalSignature), ce que demande toute poign\xE9" "e "
               "de main TLS des navigateurs : celle faite avec lui" + PourNom(avis) + " a \xE9" "chou\xE9 (" +
               avis.Verification + "), les navigateurs et les clients TLS le refuseraient. Demandez un certificat dont "
               "l'usage de cl\xE9 comprend digitalSignature (keyUsage=digitalSignature, et keyEncipherment pour une "
               "cl\xE9 RSA)";
    case Cause::TypeCle:
        return "HTTPS : le certificat " + fichier + " a une " + avis.Detail +
               ", avec laquelle les navigateurs ne font pas de poign\xE9" "e de main TLS : celle faite avec lui comme "
               "la font les navigateurs" + PourNom(avis) + " a \xE9" "chou\xE9 (" + avis.Verification +
               "). Demandez un certificat pour une cl\xE9 RSA d'au moins 2048 bits ou une cl\xE9 \xE0 courbe elliptique "
               "P-256 ou P-384 (openssl req -new -newkey rsa:2048 ou -newkey ec -pkeyopt ec_paramgen_curve:P-256)";
    case Cause::Poignee:
        return "HTTPS : la poign\xE9" "e de main TLS faite avec le certificat " + fichier +
               " et sa cl\xE9, comme la font les navigateurs" + PourNom(avis) + ", a \xE9" "chou\xE9 (" +
               avis.Verification + ") : les navigateurs le refuseraient. Donnez-y un certificat et une cl\xE9 que les "
               "navigateurs acceptent ; s'il doit \xEAtre servi tel quel, arr\xEAtez puis d\xE9marrez le service web : "
               "il sera servi au d\xE9marrage";
    // Leaves the switch for the general text below, which gives the verification's own reason and
    // the certificate it stopped at.
    case Cause::Invalide:
        break;
    }
    return "HTTPS : la cha\xEEne du certificat " + fichier + " ne se v\xE9rifie pas (" + avis.Verification + ", " + quel +
           ") : les clients qui v\xE9rifient les certificats la refuseraient. Placez en t\xEAte du fichier le certificat "
           "du serveur, puis ses certificats interm\xE9" "diaires, tels que les donne l'autorit\xE9";
}

} // namespace

// Only judges: replacing the served pair is left to the caller. Without a pair in lu both texts
// come back empty, just as for an accepted pair, so the caller must look at lu.Paire as well.
AvisRenouvellement ExaminerRenouvellement(const CertificatHttps &lu, const TCertificatTls &servi, TDateTime maintenant)
{
    AvisRenouvellement examen;
    if (!lu.Paire)
        return examen;
    // maintenant is a local time, and the comparison is given an instant, so it is converted
    // first; TexteRefus converts the other way to show dates.
    const AvisChaineTls avis = ComparerChainesTls(*lu.Paire, servi, InstantLocal(maintenant));
    const std::string fichier = Cite(lu.CheminCertificat);
    examen.Refus = TexteRefus(avis, *lu.Paire, servi, fichier);
    // A reservation is worded only for an accepted pair: with a refusal the operator gets that one
    // message to act on.
    if (examen.Refus.empty() && !avis.NonRelie.empty())
        examen.NonVerifie =
            "HTTPS : le lien du certificat servi \xE0 l'autorit\xE9 \"" + avis.AutoriteNonVerifiee +
            "\" n'a pu \xEAtre v\xE9rifi\xE9 : " +
            (avis.Rang == 0 ? "le certificat " + fichier + " se dit \xE9mis par elle"
                            : "la cha\xEEne de " + fichier + " m\xE8ne au certificat d'\xE9metteur \"" +
                                  avis.NonRelie + "\", qui se dit \xE9mis par elle") +
            ", mais son certificat racine n'est dans aucun des deux fichiers : seuls son nom et l'identifiant de sa cl\xE9 "
            "ont pu \xEAtre compar\xE9s \xE0 ceux que nommait la cha\xEEne servie jusque-l\xE0. Placez le certificat "
            "racine de l'autorit\xE9 \xE0 la fin de " + fichier +
            " : la v\xE9rification suivante du site v\xE9rifiera ce lien, et chaque renouvellement sera v\xE9rifi\xE9 "
            "jusqu'\xE0 elle";
    return examen;
}

std::vector<std::pair<std::string, std::string>> EntetesSecuriteReponses(const TParametresServeurHTTP &parametres)
{
    std::string ancetres = "frame-ancestors 'self'";
    const std::string plateforme = parametres.LireChaine("AdresseIpEntranteWS");
    // The address goes into the header only if it is a valid IP address, so free text from the
    // settings cannot alter the policy. Otherwise, or when the publication is off, only 'self'
    // remains. The ":*" admits any port.
    if (parametres.LireBooleen("PublierPourENT") && AdresseIPValide(plateforme))
        ancetres += " http://" + plateforme + ":* https://" + plateforme + ":*";
    return {{"Content-Security-Policy", ancetres}};
}

const char *SchemaServiceWeb() { return ServiceChiffre ? "https://" : "http://"; }

// Holds for the whole process: pages written after the call take the new scheme, those already
// written keep theirs.
void DefinirServiceWebChiffre(bool chiffre) { ServiceChiffre = chiffre; }
