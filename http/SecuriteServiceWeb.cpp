#include "http/SecuriteServiceWeb.h"

#include "foundation/Fichiers.h"
#include "http/CertificatTls.h"
#include "http/KelHttpAdressesPrivilegiees.h"
#include "http/KelParametreServeurHTTP.h"
#include "link/CryptageClientServeur.h"

#include <sys/stat.h>

namespace {

bool ServiceChiffre = false;

// Every permission bit of the group and of others: mode 0640 leaves 0040 under this mask, 0600
// leaves 0.
constexpr mode_t DroitsDesAutres = 0077;
// A PEM file of a certificate chain or a key is far smaller.
constexpr uint64_t TailleMaxFichierPem = 1 << 20;

// A relative name is joined as it stands, so the directory must end with "/".
std::string Chemin(const std::string &repertoire, const std::string &nom)
{
    return nom.starts_with("/") ? nom : repertoire + nom;
}

bool LirePem(const std::string &chemin, const char *marque, std::string &texte)
{
    struct stat etat {};
    // The type and size are tested before LireFichier, so a directory, a pipe or an oversized file
    // is refused without being read. On false, texte may already hold what was read: the callers
    // clear it.
    if (::stat(chemin.c_str(), &etat) != 0 || !S_ISREG(etat.st_mode) ||
        static_cast<uint64_t>(etat.st_size) > TailleMaxFichierPem || !LireFichier(chemin, texte))
        return false;
    return texte.find(marque) != std::string::npos && texte.find('\0') == std::string::npos;
}

// Why the pair of these files cannot be used, and what to do.
std::string TexteDefaut(TCertificatTls::Defaut defaut, const std::string &certificat, const std::string &cle)
{
    // The texts are Latin-1 bytes. A literal is split after an escape when the next letter is a
    // hexadecimal digit: unsplit, \xE9 followed by "c" would be taken as one longer escape.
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
    case TCertificatTls::Defaut::CleIllisible:
    case TCertificatTls::Defaut::Aucun:
        break;
    }
    return "HTTPS : la cl\xE9 " + cle +
           " ne se lit pas en entier (fichier en cours d'\xE9" "criture, tronqu\xE9 ou ab\xEEm\xE9) : "
           "donnez-y la cl\xE9 priv\xE9" "e du certificat, au format PEM";
}

} // namespace

// The certificate's name alone decides: with only CleHTTPS given this is false, while
// LireCertificatHttps refuses that setting with an error.
bool HttpsDemande(const TParametresServeurHTTP &parametres) { return !parametres.LireChaine("CertificatHTTPS").empty(); }

// True does not mean that there is a pair: with both names empty it is true and lu stays blank, so
// the caller must look at lu.Paire. On false, lu may still hold the paths and the certificate's
// text.
bool LireCertificatHttps(const TParametresServeurHTTP &parametres, const std::string &repertoire,
                         CertificatHttps &lu, std::string &erreur)
{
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
    if (!LirePem(lu.CheminCertificat, "-----BEGIN CERTIFICATE-----", lu.Certificat)) {
        erreur = "HTTPS : le certificat " + lu.CheminCertificat + " ne peut \xEAtre lu";
        lu.Certificat.clear();
        return false;
    }
    std::string cle;
    // The mark leaves out the start of the line because the label varies: "BEGIN RSA PRIVATE KEY"
    // and "BEGIN ENCRYPTED PRIVATE KEY" both match, so a key under a passphrase gets as far as
    // Lire.
    if (!LirePem(lu.CheminCle, "PRIVATE KEY-----", cle)) {
        erreur = "HTTPS : la cl\xE9 " + lu.CheminCle + " ne peut \xEAtre lue";
        EffacerTexte(cle);
        return false;
    }
    TCertificatTls::Defaut defaut;
    lu.Paire = TCertificatTls::Lire(lu.Certificat, cle, defaut);
    EffacerTexte(cle);
    if (!lu.Paire) {
        erreur = TexteDefaut(defaut, lu.CheminCertificat, lu.CheminCle);
        return false;
    }
    // A key open to others is only reported, never refused; a failed stat reports false too.
    struct stat etat {};
    lu.CleLisibleParAutres = ::stat(lu.CheminCle.c_str(), &etat) == 0 && (etat.st_mode & DroitsDesAutres) != 0;
    return true;
}

std::vector<std::pair<std::string, std::string>> EntetesSecuriteReponses(const TParametresServeurHTTP &parametres)
{
    std::string ancetres = "frame-ancestors 'self'";
    const std::string plateforme = parametres.LireChaine("AdresseIpEntranteWS");
    // The address goes into the policy only once AdresseIPValide accepts it, as a blank or ";" in
    // it would change the policy's meaning; ":*" allows any port.
    if (parametres.LireBooleen("PublierPourENT") && AdresseIPValide(plateforme))
        ancetres += " http://" + plateforme + ":* https://" + plateforme + ":*";
    return {{"Content-Security-Policy", ancetres}};
}

const char *SchemaServiceWeb() { return ServiceChiffre ? "https://" : "http://"; }

void DefinirServiceWebChiffre(bool chiffre) { ServiceChiffre = chiffre; }
