#include "http/SecuriteServiceWeb.h"

#include "foundation/Fichiers.h"
#include "foundation/Journal.h"
#include "http/KelHttpAdressesPrivilegiees.h"
#include "http/KelParametreServeurHTTP.h"
#include "link/CryptageClientServeur.h"

#include <sys/stat.h>

namespace {

bool ServiceChiffre = false;

constexpr mode_t DroitsDesAutres = 0077;
// A PEM file of a certificate chain or a key is far smaller.
constexpr uint64_t TailleMaxFichierPem = 1 << 20;

std::string Chemin(const std::string &repertoire, const std::string &nom)
{
    return nom.starts_with("/") ? nom : repertoire + nom;
}

bool LirePem(const std::string &chemin, const char *marque, std::string &texte)
{
    struct stat etat {};
    if (::stat(chemin.c_str(), &etat) != 0 || !S_ISREG(etat.st_mode) ||
        static_cast<uint64_t>(etat.st_size) > TailleMaxFichierPem || !LireFichier(chemin, texte))
        return false;
    return texte.find(marque) != std::string::npos && texte.find('\0') == std::string::npos;
}

} // namespace

bool HttpsDemande(const TParametresServeurHTTP &parametres) { return !parametres.LireChaine("CertificatHTTPS").empty(); }

bool LireCertificatHttps(const TParametresServeurHTTP &parametres, const std::string &repertoire,
                         std::string &certificat, std::string &cle, std::string &erreur)
{
    certificat.clear();
    cle.clear();
    erreur.clear();
    const std::string nomCertificat = parametres.LireChaine("CertificatHTTPS");
    const std::string nomCle = parametres.LireChaine("CleHTTPS");
    if (nomCertificat.empty() && nomCle.empty())
        return true;
    if (nomCertificat.empty() || nomCle.empty()) {
        erreur = "HTTPS : le certificat et sa cl\xE9 doivent \xEAtre donn\xE9s ensemble (CertificatHTTPS, CleHTTPS)";
        return false;
    }
    const std::string cheminCertificat = Chemin(repertoire, nomCertificat);
    const std::string cheminCle = Chemin(repertoire, nomCle);
    if (!LirePem(cheminCertificat, "-----BEGIN CERTIFICATE-----", certificat)) {
        erreur = "HTTPS : le certificat " + cheminCertificat + " ne peut \xEAtre lu";
        certificat.clear();
        return false;
    }
    if (!LirePem(cheminCle, "PRIVATE KEY-----", cle)) {
        erreur = "HTTPS : la cl\xE9 " + cheminCle + " ne peut \xEAtre lue";
        EffacerTexte(cle);
        certificat.clear();
        return false;
    }
    struct stat etat {};
    if (::stat(cheminCle.c_str(), &etat) == 0 && (etat.st_mode & DroitsDesAutres) != 0)
        Journaliser("HTTPS : la cl\xE9 " + cheminCle + " est lisible par d'autres que son propri\xE9taire");
    return true;
}

std::vector<std::pair<std::string, std::string>> EntetesSecuriteReponses(const TParametresServeurHTTP &parametres)
{
    std::string ancetres = "frame-ancestors 'self'";
    const std::string plateforme = parametres.LireChaine("AdresseIpEntranteWS");
    if (parametres.LireBooleen("PublierPourENT") && AdresseIPValide(plateforme))
        ancetres += " http://" + plateforme + ":* https://" + plateforme + ":*";
    return {{"Content-Security-Policy", ancetres}};
}

const char *SchemaServiceWeb() { return ServiceChiffre ? "https://" : "http://"; }

void DefinirServiceWebChiffre(bool chiffre) { ServiceChiffre = chiffre; }
