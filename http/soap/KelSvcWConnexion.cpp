/*
 * Prepares the answers of a SOAP web service, from documents and faults to the 400, 401, 403 and
 * 404 refusals, and traces the exchanges in a file for each day. The answers all end in Envoyer,
 * which fills Reponse, copies the status into Requete and traces the result; headers must
 * therefore be added before it is called. The reason shown in the journal travels apart, through
 * DefinirTexteJournal into Requete. The trace is written only while JournalTotal allows it, and
 * failing to open its file does not disturb the answer.
 */
#include "http/soap/KelSvcWConnexion.h"

#include "foundation/Calendrier.h"
#include "foundation/Collation.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Utilitaires.h"
#include "http/kit/EncodeursPage.h"
#include "http/door/JournalEvenementsHttp.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/door/WebServiceAuthentification.h"

#include <algorithm>

const char VersionWebService[] = "7.0.2.12";

namespace {

constexpr char FinLigne[] = "\r\n";
constexpr char TypeHtmlSimple[] = "text/html";
constexpr char TypeTexteLatin1[] = "text/plain; encoding=iso-8859-1";
constexpr char TypeXml[] = "text/xml";
constexpr char AnneeCopyright[] = "2005";

// Left open on purpose: the message is added after it, then FinPage closes the paragraph and the
// page.
constexpr char PageRequeteInvalide[] = "<HTML><HEAD><TITLE>400 Bad Request</TITLE></HEAD><BODY><H1>400 Bad Request</H1><P>";
constexpr char FormatAttendu[] =
    "Format : Digest username=<Ident>,realm=\"Web Services VARENTO\",qop=\"auth\",algorithm=\"MD5\","
    "uri=\"/IVrSvcWPage\",nonce=<Challenge>,nc=00000001,cnonce=<ChallengeClient>,opaque=<Opaque>,"
    "response=<ChallengeR\xE9solu>";
constexpr char PageAdresseRefusee[] = "<HTML><HEAD><TITLE>403 Forbidden</TITLE></HEAD><BODY><H1>403 Forbidden</H1><P>";
constexpr char FinPage[] = "</P></BODY></HTML>\r\n";
constexpr char PageNonAutorisee[] =
    "<HTML><HEAD><TITLE>401 Unauthorized</TITLE></HEAD><BODY><H1>401 Unauthorized</H1><P>The requested URL  is "
    "unauthorized on this server.</P></BODY></HTML>\r\n";
constexpr char PageIntrouvable[] =
    "<HTML><HEAD><TITLE>404 Not Found</TITLE></HEAD><BODY><H1>Not Found</H1>"
    "The requested URL / was not found on this server.<P></BODY></HTML>\r\n";
// Stops inside faultstring; the encoded message comes next and FinFaute closes the elements in
// reverse order.
constexpr char ModeleFaute[] =
    "<?xml version=\"1.0\" encoding='iso-8859-1'?><SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" ><SOAP-ENV:Body><SOAP-ENV:Fault>"
    "<faultcode>SOAP-ENV:Server</faultcode><faultstring>";
constexpr char FinFaute[] = "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";

// The journal reasons of the Digest challenges, by result code 0 to 5.
constexpr const char *RaisonsDigest[] = {
    " : Premi\xE8re identification", " : Identifiant inconnu", "", " : Erreur identification",
    "  : Redemande authentification", " : Challenge inconnu",
};

// Meant for 0 to 99: 5 gives "05" and 12 gives "12"; a longer number is not cut.
std::string DeuxChiffres(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A Host header that is only a host name or address with an optional port.
bool HoteSimple(std::string_view hote)
{
    // The empty test is needed because all_of is true for an empty text. The colon and brackets
    // admit a port and an IPv6 address; the ranges are spelled out so that the locale has no say.
    return !hote.empty() && std::all_of(hote.begin(), hote.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == ':' || c == '[' || c == ']';
    });
}

// Searches a lower-case copy and makes the same replacement in both texts, so that a position
// found in one holds in the other; this needs a lower-casing that keeps the length. The search
// resumes after the inserted value, so a value containing the motif is not replaced again. The
// motif must not be empty: it would match without end.
void RemplacerSansCasse(std::string &texte, std::string_view motif, std::string_view valeur)
{
    const std::string motifMinuscule = MinusculesLatin1(motif);
    std::string minuscule = MinusculesLatin1(texte);
    for (size_t p = minuscule.find(motifMinuscule); p != std::string::npos;
         p = minuscule.find(motifMinuscule, p + valeur.size())) {
        texte.replace(p, motif.size(), valeur);
        minuscule.replace(p, motif.size(), valeur);
    }
}

// These headers carry the client's credentials, and TracerRequete leaves out their whole line.
// Case is ignored as header names may come in any.
bool EnteteSecret(std::string_view nom)
{
    return TextesEgauxSansCasse(nom, "Authorization") || TextesEgauxSansCasse(nom, "Proxy-Authorization");
}

} // namespace

// ---------------------------------------------------------------- full trace

std::string TLogConnexion::NomFichier(const std::string &repertoire)
{
    // The month and day are padded to two digits so that the files of a year sort by date: month
    // 3, day 5 end in "-03-05.log".
    int annee, mois, jour;
    DecoderDate(HorlogeCourante().Maintenant(), annee, mois, jour);
    return repertoire + "Tout-" + std::to_string(annee) + "-" + DeuxChiffres(mois) + "-" + DeuxChiffres(jour) + ".log";
}

bool TLogConnexion::Ouvrir(const std::string &repertoire)
{
    // Lets the same object be opened again without losing hold of the file it had.
    Fermer();
    if (!CreerArborescencePrivee(repertoire))
        return false;
    fichier_ = OuvrirJournalPrive(NomFichier(repertoire));
    return fichier_ != nullptr;
}

void TLogConnexion::Ecrire(std::string_view texte)
{
    if (fichier_ != nullptr)
        std::fwrite(texte.data(), 1, texte.size(), fichier_);
}

void TLogConnexion::Fermer()
{
    if (fichier_ != nullptr)
        std::fclose(fichier_);
    // Makes a second Fermer, or an Ecrire after it, do nothing instead of using a closed file.
    fichier_ = nullptr;
}

// ---------------------------------------------------------------- answers

std::string TSvcWConnexion::RepertoireJournal() { return RepertoireApplication() + "journaux/WebService/"; }

void TSvcWConnexion::Envoyer(unsigned statut, std::string type, std::string corps)
{
    Reponse.Statut = statut;
    Reponse.TypeContenu = std::move(type);
    Reponse.Corps = std::move(corps);
    Requete.Statut = static_cast<int>(statut);
    // Comes last because the trace is built from Reponse, which must be complete by now.
    TracerReponse();
}

void TSvcWConnexion::EnvoyerDocument(std::string texte, std::string_view type)
{
    // The host comes from the client and is written into the document, so anything but a plain
    // name or address is replaced by the local address of the connection.
    std::string hote = Requete.Entete("Host");
    if (!HoteSimple(hote))
        hote = Requete.AdresseLocale;
    // The addresses of this server in the document, in the scheme it was asked in.
    if (Requete.Chiffree)
        RemplacerSansCasse(texte, "http://{RequestHost}", "https://{RequestHost}");
    RemplacerSansCasse(texte, "{RequestHost}", hote);
    RemplacerSansCasse(texte, "{DateCopyright}", AnneeCopyright);
    Envoyer(200, std::string(type), std::move(texte));
}

// The code changes only the reason in the journal: the client gets the same page in each case,
// with the expected format.
void TSvcWConnexion::EnvoyerRequeteInvalide(uint8_t code)
{
    switch (code) {
    case AuthentificationAlgorithmeInconnu:
        DefinirTexteJournal(" Algorithme inconnu");
        break;
    case AuthentificationOpaqueDifferent:
        DefinirTexteJournal(" Les valeurs opaques \xE9mises et recues sont diff\xE9rentes");
        break;
    case AuthentificationCompteurFaux:
        DefinirTexteJournal(" Le compteur de nonce est faux");
        break;
    case AuthentificationLongueurManquante:
        DefinirTexteJournal(" Il manque la zone Content-Length");
        break;
    default:
        DefinirTexteJournal("Requ\xEAte invalide.");
    }
    // The format holds names between angle brackets, which must be encoded or they would be taken
    // for tags.
    Envoyer(400, TypeTexteLatin1, std::string(PageRequeteInvalide) + html(FormatAttendu) + FinPage);
}

void TSvcWConnexion::EnvoyerAdresseRefusee()
{
    const std::string message = "Adresse IP : " + Requete.AdressePair + " non autoris\xE9" "e.";
    DefinirTexteJournal(message);
    Envoyer(403, TypeTexteLatin1, PageAdresseRefusee + html(message) + FinPage);
}

void TSvcWConnexion::EnvoyerIntrouvable() { Envoyer(404, TypeHtmlSimple, PageIntrouvable); }

void TSvcWConnexion::EnvoyerDemandeBasic(std::string_view royaume)
{
    DefinirTexteJournal("Demande Basic");
    // Added before Envoyer, so that the trace shows it. The realm goes between quotes as it stands
    // and must hold none itself.
    Reponse.Entetes.emplace_back("WWW-Authenticate", "Basic realm=\"" + std::string(royaume) + "\"");
    Envoyer(401, TypeHtmlSimple, PageNonAutorisee);
}

void TSvcWConnexion::EnvoyerDemandeDigest(std::string_view royaume, std::string_view nonce, std::string_view opaque,
                                          uint8_t code)
{
    std::string defi = "Digest realm=\"" + std::string(royaume) + "\", qop=\"auth\", nonce=\"" + std::string(nonce) +
                       "\", opaque=\"" + std::string(opaque) + "\", algorithm=MD5";
    // Tells the client that only its nonce is out of date: it can answer again with the new one
    // without asking the user for the password.
    if (code == AuthentificationNonceExpire)
        defi += ", stale=true";
    Reponse.Entetes.emplace_back("WWW-Authenticate", std::move(defi));
    // Codes beyond the table's six entries get no reason instead of reading past its end.
    DefinirTexteJournal(std::string("Demande Digest") + (code < std::size(RaisonsDigest) ? RaisonsDigest[code] : ""));
    Envoyer(401, TypeHtmlSimple, PageNonAutorisee);
}

void TSvcWConnexion::EnvoyerFauteSoap(std::string_view message)
{
    // The message lands inside an XML element, hence its encoding. Passing through EnvoyerDocument
    // also means that placeholders found in it are replaced.
    EnvoyerDocument(ModeleFaute + xml(message) + FinFaute, TypeXml);
}

void TSvcWConnexion::DefinirTexteJournal(std::string_view texte)
{
    // Replaces what was there, so the last reason given before the journal is written is the one
    // kept.
    Requete.SuiviConnexion = TexteSuiviConnexion(texte.substr(0, LongueurMaxRaisonJournalSoap), "", "", "");
}

// ---------------------------------------------------------------- trace

void TSvcWConnexion::Tracer(bool entree, std::string_view texte)
{
    // Tested before the folder is touched: with the full trace off, none is created.
    if (!JournalTotal())
        return;
    // Opened anew for each entry, so that the first entry after midnight goes to the file of the
    // new day.
    TLogConnexion trace;
    if (!trace.Ouvrir(RepertoireJournal()))
        return;
    int heure, minute, seconde, milliseconde;
    DecoderHeure(HorlogeCourante().Maintenant(), heure, minute, seconde, milliseconde);
    std::string t = entree ? "--> Entree" : "<-- Sortie";
    t += FinLigne;
    t += "Heure : " + DeuxChiffres(heure) + ":" + DeuxChiffres(minute) + ":" + DeuxChiffres(seconde) +
         " IP : " + Requete.AdressePair + " Identifiant :" + Requete.AdresseLocale + " Release : " + TexteVersion();
    t += FinLigne;
    t += texte;
    t += FinLigne;
    trace.Ecrire(t);
}

void TSvcWConnexion::TracerRequete()
{
    std::string t = Requete.Methode + " " + Requete.Chemin + " " + Requete.Version + FinLigne;
    for (const auto &[nom, valeur] : Requete.Entetes)
        if (!EnteteSecret(nom))
            t += nom + ": " + valeur + FinLigne;
    Tracer(true, t);
}

// The body is a separate entry from the request line and headers, each with its own time.
void TSvcWConnexion::TracerContenu() { Tracer(true, Requete.Corps); }

void TSvcWConnexion::TracerReponse()
{
    std::string t = std::to_string(Reponse.Statut) + FinLigne;
    if (!Reponse.TypeContenu.empty())
        t += "Content-Type: " + Reponse.TypeContenu + FinLigne;
    for (const auto &[nom, valeur] : Reponse.Entetes)
        t += nom + ": " + valeur + FinLigne;
    // The lines above each end with a CR LF, so this one makes the blank line that parts the
    // headers from the body, as in an HTTP message.
    t += FinLigne + Reponse.Corps;
    Tracer(false, t);
}

std::string TKelSvcWConnexion::TexteVersion() const { return VersionWebService; }

// Asked at each entry and not remembered here.
bool TKelSvcWConnexion::JournalTotal() const { return ParametresServeurHTTP().LireBooleen("LogTotalWebService"); }
