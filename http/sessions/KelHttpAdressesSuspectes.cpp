/*
 * Scores client addresses by the events they cause, puts an address in quarantine when its score
 * passes a threshold, and tells callers whether to refuse it. Events enter through
 * EnregistrerEvenementAdresse, which makes room, finds or creates the entry and applies the score
 * change. AdresseRefusee reads that entry later, ends a quarantine whose time is up and gives the
 * journal its turn. The journal and the two composed pages share one HTML viewer, fed by snapshots
 * written as script calls. Everything rests on the single state behind Etat(), which
 * InitialiserAdressesSuspectes resets.
 */
#include "http/sessions/KelHttpAdressesSuspectes.h"

#include "base/KelProfesseur.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Utilitaires.h"
#include "http/door/JournalEvenementsHttp.h"
#include "http/settings/KelHttpAdressesPrivilegiees.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/settings/KelHttpProxy.h"
#include "http/settings/KelParametreServeurHTTP.h"
#include "http/door/VCLServiceWeb.h"
#include "tables/KelResponsable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Dates are counted in days, so a difference of two dates times this gives minutes, and one minute
// is 1/1440 of a day.
constexpr double MinutesParJour = 1440;
constexpr double UneMinute = 1.0 / MinutesParJour;
// Indexed by the DureeQuarantaineIPSuspecte setting, not searched by value: the setting holds a
// rank, and changing the order here changes what the stored settings mean.
constexpr uint32_t MinutesQuarantaine[] = {1, 5, 10, 30, 60, 720, 1440};
// Written into each snapshot and shown by the viewer in that snapshot's heading.
constexpr char VersionJournal[] = "7.0.2.12";
constexpr char NomFichierJournal[] = "connexionblacklist";
constexpr char FinLigne[] = "\r\n";

// A pointer to member lets one table row name the counter to raise, so that AppliquerEvenement
// needs no switch over the event kinds.
struct Variation {
    uint32_t TypeEnregistrementAdresseSuspecte::*Compteur;
    // Signed, unlike the score of an entry: a negative value is taken off with a floor at zero.
    int32_t Score;
};

// By event kind: the counter it adds to and its score change.
constexpr Variation Variations[] = {
    {&TypeEnregistrementAdresseSuspecte::NombreAccesPagePublique, 20},
    {&TypeEnregistrementAdresseSuspecte::NombreAccesPagePriveeRefuses, 100},
    {&TypeEnregistrementAdresseSuspecte::NombreAccesPagePrivee, -10},
    {&TypeEnregistrementAdresseSuspecte::NombreAuthentifications, -100},
    {&TypeEnregistrementAdresseSuspecte::NombreAuthentificationsRefusees, 200},
};

// Both maps have the address as key and must gain and lose entries together; a rank left behind
// would stay until the next reset. The transparent comparison (std::less<>) allows a search by
// string_view without building a string.
struct EtatAdresses {
    std::map<std::string, TypeEnregistrementAdresseSuspecte, std::less<>> Adresses;
    // By address, the rank of its last event among all events: of two
    // entries whose last events fall at the same time, the later met.
    std::map<std::string, uint64_t, std::less<>> Rangs;
    // Raised before use, so the first rank given is 1 and 0 is left to mean an address without a
    // rank.
    uint64_t Evenements = 0;
    // When the last snapshot was attempted, or when the state was reset; the one-minute spacing of
    // the journal counts from it.
    TDateTime DernierJournal = 0;
    // The day's file that was told full.
    std::string JournalPlein;
};

// Built at the first call, so the clock is read then and the first snapshot falls due a minute
// later at the earliest. Nothing here takes a lock: callers must not work on this state from two
// threads at once.
EtatAdresses &Etat()
{
    static EtatAdresses etat = [] {
        EtatAdresses e;
        e.DernierJournal = HorlogeCourante().Maintenant();
        return e;
    }();
    return etat;
}

// Time is read through the replaceable clock, which is how tests under a manual clock can make a
// quarantine or a journal minute pass at once.
TDateTime Maintenant() { return HorlogeCourante().Maintenant(); }

// Pads with a zero, 3 giving "03", so that the dated journal names sort in the order of the days.
std::string DeuxChiffres(int n)
{
    char texte[8];
    std::snprintf(texte, sizeof texte, "%02d", n);
    return texte;
}

// One script string argument of a journal call: cut, then escaped.
std::string Argument(std::string_view texte) { return ArgumentJournal(texte.substr(0, LongueurMaxTexteJournal)); }

// Relies on a date of exactly 10 characters followed by one separator, which `entre` replaces:
// "12/03/2026 08:15:00" with " - " gives "12/03/2026 - 08:15:00". A text shorter than 11
// characters would make the second substr throw.
std::string DateEtHeure(TDateTime date, std::string_view entre)
{
    const std::string texte = DateHeureVersTexte(date, true);
    return texte.substr(0, 10) + std::string(entre) + texte.substr(11);
}

// Raises the kind's counter, moves the score, then derives the quarantine flag from the new score.
// For example, three public pages give 60; an accepted login then asks for -100 but takes only 60,
// which leaves 0.
void AppliquerEvenement(TypeEnregistrementAdresseSuspecte &e, uint8_t evenement)
{
    // A kind beyond the table changes neither counter nor score, yet the quarantine flag below is
    // still worked out again.
    if (evenement < std::size(Variations)) {
        const Variation &v = Variations[evenement];
        ++(e.*v.Compteur);
        // The score is unsigned: a decrease is limited to what is left, since going below zero
        // would wrap to a huge score and cause a quarantine.
        if (v.Score >= 0)
            e.Score += static_cast<uint32_t>(v.Score);
        else
            e.Score -= std::min(e.Score, static_cast<uint32_t>(-v.Score));
    }
    if (e.Score > ScoreQuarantaine) {
        // Counts entries into quarantine, not events during it: further events above the threshold
        // leave the number of suspensions as it is.
        if (e.EnQuarantaine == 0)
            ++e.NombreSuspensions;
        e.EnQuarantaine = 1;
    } else {
        // Reached with the flag still set when an event, such as an accepted login, brings the
        // score back to the threshold or under it: the quarantine then ends without waiting for
        // its time.
        e.EnQuarantaine = 0;
    }
}

// The capacity rule, before each event: past MaxAdressesSuspectes entries,
// the one whose last event is the latest goes (the first of the order by
// last event, latest first; among equals, the one met last). An address
// met before a crowd keeps its score whatever the crowd: only the newest
// comer, met once, is given up.
void FaireDeLaPlace()
{
    auto &adresses = Etat().Adresses;
    // The test comes before the event's own insertion and lets the exact maximum through, so the
    // table can hold one entry more than MaxAdressesSuspectes between two events.
    if (adresses.size() <= MaxAdressesSuspectes)
        return;
    auto &rangs = Etat().Rangs;
    // An address without a rank counts as 0, older than any ranked one.
    auto rang = [&](const std::string &adresse) {
        const auto it = rangs.find(adresse);
        return it == rangs.end() ? 0 : it->second;
    };
    // The table is not empty here, as its size is above the maximum, so begin() can be read. The
    // pairs compare the time first and the rank only when the times are equal, which happens when
    // several events fall on the same clock reading.
    auto derniere = adresses.begin();
    for (auto it = std::next(adresses.begin()); it != adresses.end(); ++it)
        if (std::pair(it->second.DernierEvenement, rang(it->first)) >
            std::pair(derniere->second.DernierEvenement, rang(derniere->first)))
            derniere = it;
    // Erased first because the key is read from the entry itself: once the entry has left the
    // other map, `derniere` can no longer be used.
    rangs.erase(derniere->first);
    adresses.erase(derniere);
}

// The name shown for a session in the journal. It is empty for a session without a user, and the
// viewer then draws the row in a paler colour.
std::string NomUtilisateur(const TypeEnregistrementSessionHttp &s)
{
    if (s.Utilisateur == 0)
        return std::string();
    if (s.Espace == EspaceWebProfesseurs)
        return NomProfesseurNumero(s.Utilisateur, false, FormatNomPrenom);
    // A parent is found by two numbers, the user and the responsible within it; the first name is
    // added only when there is one, which avoids a trailing space.
    const std::string nom = ResponsableNom(s.Utilisateur, s.NumeroResponsable);
    const std::string prenoms = ResponsablePrenom(s.Utilisateur, s.NumeroResponsable);
    return prenoms.empty() ? nom : nom + " " + prenoms;
}

// The viewer: styles, the script that the snapshots call and that shows
// them, the filter form and the division the page is built in. Every text
// reaches the page through text nodes.
constexpr const char *ScriptVisionneuse = R"(<SCRIPT>
var Professeur = 0;
var Parent = 1;
var Couleurs = ["green", "purple", "blue", "gray"];
var NbrCriteres = 4;
var MaxLogs = 1000, MaxConnexions = 200, MaxBlacklist = 200;
var Logs = [];
var LogCourant = null;
function AjouterLog(AInformations, AConnexions, ABlacklist) {
  LogCourant = null;
  if (Logs.length >= MaxLogs) return;
  LogCourant = { Informations: AInformations, AvecConnexions: AConnexions, AvecBlacklist: ABlacklist,
                 Version: "", Heure: 0, Minute: 0, Nombres: ["", "", "", ""], Connexions: [], Blacklist: [] };
  Logs.push(LogCourant);
}
function AjouterInformations(AVersion, AHeure, AMinute) {
  if (!LogCourant) return;
  LogCourant.Version = String(AVersion);
  LogCourant.Heure = parseInt(AHeure, 10) || 0;
  LogCourant.Minute = parseInt(AMinute, 10) || 0;
}
function AjouterNombreConnectes(AProfesseurs, AParents, AProfesseursAttente, AParentsAttente) {
  if (LogCourant) LogCourant.Nombres = [String(AProfesseurs), String(AParents), String(AProfesseursAttente), String(AParentsAttente)];
}
function AjouterConnexion(ASite, ANom, AIP, AConnexion, ADerniereOperation, ASession) {
  if (!LogCourant || LogCourant.Connexions.length >= MaxConnexions) return;
  LogCourant.Connexions.push({ Site: ASite, Nom: String(ANom), IP: String(AIP), Connexion: String(AConnexion),
                               Derniere: String(ADerniereOperation), Session: String(ASession) });
}
function AjouterBlacklist(AQuarantaine, AIP, ADerniereConnexion, APublique, AAuthentification, APrivee,
                          AAuthentificationRefusee, APriveeRefusee, ASuspensions) {
  if (!LogCourant || LogCourant.Blacklist.length >= MaxBlacklist) return;
  LogCourant.Blacklist.push({ Quarantaine: String(AQuarantaine) == "1", IP: String(AIP), Derniere: String(ADerniereConnexion),
    Textes: [String(AIP), String(ADerniereConnexion), String(APublique), String(AAuthentification), String(APrivee),
             String(AAuthentificationRefusee), String(APriveeRefusee), String(ASuspensions)],
    Suspensions: parseInt(ASuspensions, 10) || 0 });
}
function Element(ANom, AClasse, ATexte) {
  var LElement = document.createElement(ANom);
  if (AClasse) LElement.className = AClasse;
  if (ATexte !== undefined) LElement.appendChild(document.createTextNode(ATexte === "" ? "\xA0" : ATexte));
  return LElement;
}
function Cellule(ALigne, ATexte, AClasse) {
  var LCellule = Element("TD", AClasse, ATexte);
  ALigne.appendChild(LCellule);
  return LCellule;
}
function Saisie(ANom, ATaille) {
  var LSaisie = document.createElement("INPUT");
  LSaisie.type = "text"; LSaisie.name = ANom; LSaisie.id = ANom; LSaisie.className = "saisietexte";
  LSaisie.style.width = ATaille || "100%";
  return LSaisie;
}
function Valeur(ANom) { var L = document.getElementById(ANom); return L ? String(L.value).trim() : ""; }
function ConstruireFormulaire(AParent) {
  var LForm = document.createElement("FORM"); LForm.name = "Requete"; LForm.id = "Requete"; LForm.className = "information";
  LForm.onsubmit = function () { AfficherPage(); return false; };
  var LTable = Element("TABLE"); LTable.cellSpacing = 0;
  var LTitre = document.createElement("TR"); LTable.appendChild(LTitre);
  var LTitres = ["", "Nom", "IP", "Heure de d\xE9but", "Heure de fin", ""];
  for (var t = 0; t < LTitres.length; t++) Cellule(LTitre, LTitres[t], "titre");
  for (var i = 0; i < NbrCriteres; i++) {
    var LLigne = document.createElement("TR"); LTable.appendChild(LLigne);
    var LCase = Cellule(LLigne, "", "case"); LCase.style.backgroundColor = Couleurs[i];
    Cellule(LLigne, undefined, "contenu").appendChild(Saisie("Nom" + i));
    Cellule(LLigne, undefined, "contenu").appendChild(Saisie("IP" + i));
    if (i == 0) {
      var LDebut = Cellule(LLigne, undefined, "contenu"); LDebut.rowSpan = NbrCriteres;
      LDebut.appendChild(Saisie("HeureDeb", "40%")); LDebut.appendChild(document.createTextNode(":"));
      LDebut.appendChild(Saisie("MinuteDeb", "40%"));
      var LFin = Cellule(LLigne, undefined, "contenu"); LFin.rowSpan = NbrCriteres;
      LFin.appendChild(Saisie("HeureFin", "40%")); LFin.appendChild(document.createTextNode(":"));
      LFin.appendChild(Saisie("MinuteFin", "40%"));
      var LAide = Cellule(LLigne, "Chaque donn\xE9e correspondant \xE0 une ligne de crit\xE8res sera marqu\xE9e " +
                          "de la couleur correspondante.", "contenubordgauche");
      LAide.rowSpan = NbrCriteres;
    }
  }
  var LBas = document.createElement("TR"); LTable.appendChild(LBas);
  var LCocher = Cellule(LBas, undefined, "contenu"); LCocher.colSpan = 5;
  var LMasquer = document.createElement("INPUT"); LMasquer.type = "checkbox"; LMasquer.name = "Masquer"; LMasquer.id = "Masquer";
  LCocher.appendChild(LMasquer); LCocher.appendChild(document.createTextNode("Extraire les donn\xE9es recherch\xE9es"));
  var LValider = document.createElement("INPUT"); LValider.type = "button"; LValider.value = "Valider";
  LValider.className = "bouton"; LValider.onclick = AfficherPage;
  Cellule(LBas, undefined, "contenu").appendChild(LValider);
  LForm.appendChild(LTable);
  AParent.appendChild(LForm);
}
function AdresseCorrespond(ACritere, AAdresse) {
  if (ACritere == AAdresse) return true;
  var LCritere = ACritere.split("."), LAdresse = AAdresse.split(".");
  for (var i = 0; i < LCritere.length; i++) {
    if (LCritere[i] == "*") return true;
    if (i >= LAdresse.length || LCritere[i] != LAdresse[i]) return false;
  }
  return LCritere.length == LAdresse.length;
}
function CriteresQuiMarquent(ANom, AIP) {
  var LMarques = [];
  for (var i = 0; i < NbrCriteres; i++) {
    var LNom = Valeur("Nom" + i), LIP = Valeur("IP" + i);
    if ((ANom !== null && LNom != "" && LNom == ANom) || (LIP != "" && AdresseCorrespond(LIP, AIP))) LMarques.push(i);
  }
  return LMarques;
}
function Borne(AHeure, AMinute) {
  var LHeure = parseInt(Valeur(AHeure), 10), LMinute = parseInt(Valeur(AMinute), 10);
  if (isNaN(LHeure) || isNaN(LMinute)) return null;
  return 60 * LHeure + LMinute;
}
function Marques(ALigne, AMarques) {
  var LCellule = Cellule(ALigne, undefined, "case");
  for (var m = 0; m < AMarques.length; m++) {
    var LPastille = Element("SPAN", "", ""); LPastille.style.backgroundColor = Couleurs[AMarques[m]];
    LPastille.style.display = "inline-block"; LPastille.style.width = "5px"; LCellule.appendChild(LPastille);
  }
}
function TableTitree(ATitre, AColonnes) {
  var LTable = Element("TABLE"); LTable.cellSpacing = 0; LTable.width = "100%";
  var LLigneTitre = document.createElement("TR"); LTable.appendChild(LLigneTitre);
  var LTitre = Cellule(LLigneTitre, ATitre, "titretableau"); LTitre.colSpan = AColonnes.length + 1;
  var LEntete = document.createElement("TR"); LTable.appendChild(LEntete);
  Cellule(LEntete, "", "titre");
  for (var c = 0; c < AColonnes.length; c++) Cellule(LEntete, AColonnes[c], c == AColonnes.length - 1 ? "titrebord" : "titre");
  return LTable;
}
function TableConnexions(ALog, ASite, AMasquer) {
  var LTitre = ASite == Professeur ? "Professeurs connect\xE9s ou en attente de connexion"
                                   : "Parents connect\xE9s ou en attente de connexion";
  var LTable = TableTitree(LTitre, ["Nom", "IP", "Derni\xE8re connexion", "Derni\xE8re op\xE9ration", "Session"]);
  var LLignes = 0;
  for (var i = 0; i < ALog.Connexions.length; i++) {
    var C = ALog.Connexions[i];
    if (C.Site != ASite) continue;
    var LMarques = CriteresQuiMarquent(C.Nom, C.IP);
    if (AMasquer && LMarques.length == 0) continue;
    var LLigne = document.createElement("TR"); LTable.appendChild(LLigne);
    LLigne.style.backgroundColor = ASite == Professeur ? (C.Nom != "" ? "#FFCC33" : "#FFFFCC")
                                                       : (C.Nom != "" ? "#99FF99" : "#CCFFCC");
    Marques(LLigne, LMarques);
    var LTextes = [C.Nom, C.IP, C.Connexion, C.Derniere, C.Session];
    for (var t = 0; t < LTextes.length; t++) Cellule(LLigne, LTextes[t], t == LTextes.length - 1 ? "contenuborddroit" : "contenu");
    LLignes++;
  }
  return LLignes > 0 ? LTable : null;
}
function TableBlacklist(ALog, AMasquer) {
  var LTable = TableTitree("", ["IP", "Derni\xE8re connexion", "Acc\xE8s sur page publique", "Authentification",
    "Acc\xE8s sur page priv\xE9e", "Authentification refus\xE9e", "Acc\xE8s sur page priv\xE9 refus\xE9e",
    "Nombre de suspension de l'IP"]);
  var LLignes = 0;
  for (var i = 0; i < ALog.Blacklist.length; i++) {
    var B = ALog.Blacklist[i];
    var LMarques = CriteresQuiMarquent(null, B.IP);
    if (AMasquer && LMarques.length == 0) continue;
    var LLigne = document.createElement("TR"); LTable.appendChild(LLigne);
    if (B.Quarantaine) LLigne.style.backgroundColor = "red";
    else if (B.Suspensions > 0) LLigne.style.backgroundColor = "#FF8040";
    Marques(LLigne, LMarques);
    for (var t = 0; t < B.Textes.length; t++) Cellule(LLigne, B.Textes[t], t == B.Textes.length - 1 ? "contenuborddroit" : "contenu");
    LLignes++;
  }
  return LLignes > 0 ? LTable : null;
}
function TableNombres(ALog) {
  var LTable = Element("TABLE"); LTable.cellSpacing = 0;
  var LTitre = document.createElement("TR"); LTable.appendChild(LTitre);
  Cellule(LTitre, "", "recapitulatiftitre"); Cellule(LTitre, "Professeurs", "recapitulatiftitre");
  Cellule(LTitre, "Parents", "recapitulatiftitre");
  var LLignes = [["Nombre d'utilisateurs connect\xE9s", 0, 1], ["Nombre d'utilisateurs en attente de connexion", 2, 3]];
  for (var l = 0; l < LLignes.length; l++) {
    var LLigne = document.createElement("TR"); LTable.appendChild(LLigne);
    var LClasse = l == LLignes.length - 1 ? "recapitulatifbas" : "recapitulatif";
    Cellule(LLigne, LLignes[l][0], LClasse);
    Cellule(LLigne, ALog.Nombres[LLignes[l][1]], LClasse);
    Cellule(LLigne, ALog.Nombres[LLignes[l][2]], LClasse + "borddroit");
  }
  return LTable;
}
function AfficherPage() {
  if (!document.getElementById("Requete")) ConstruireFormulaire(document.getElementById("Criteres"));
  var LPage = document.getElementById("Page");
  while (LPage.firstChild) LPage.removeChild(LPage.firstChild);
  var LDebut = Borne("HeureDeb", "MinuteDeb"), LFin = Borne("HeureFin", "MinuteFin");
  var LMasquer = document.getElementById("Masquer").checked;
  for (var i = 0; i < Logs.length; i++) {
    var LLog = Logs[i], LMinutes = 60 * LLog.Heure + LLog.Minute;
    if ((LDebut !== null && LMinutes < LDebut) || (LFin !== null && LMinutes > LFin)) continue;
    var LProfesseurs = LLog.AvecConnexions ? TableConnexions(LLog, Professeur, LMasquer) : null;
    var LParents = LLog.AvecConnexions ? TableConnexions(LLog, Parent, LMasquer) : null;
    var LBlacklist = LLog.AvecBlacklist ? TableBlacklist(LLog, LMasquer) : null;
    if (!LProfesseurs && !LParents && !LBlacklist) continue;
    LPage.appendChild(Element("DIV", "information", LLog.Heure + "H" + (LLog.Minute < 10 ? "0" : "") + LLog.Minute +
                                                    " version " + LLog.Version));
    if (LProfesseurs || LParents) LPage.appendChild(TableNombres(LLog));
    if (LProfesseurs) LPage.appendChild(LProfesseurs);
    if (LParents) LPage.appendChild(LParents);
    if (LBlacklist) LPage.appendChild(LBlacklist);
  }
}
</SCRIPT>
)";

// The class names are shared with the script, which also builds some by joining:
// "recapitulatifbas" + "borddroit" needs the rule .recapitulatifbasborddroit. Rename on both sides
// together.
constexpr const char *StylesVisionneuse = R"(<STYLE>
.hide { display: none; }
.message { text-align: center; }
.information { background-color: #BBBBBB; font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 11px; }
.saisie, .saisietexte, .bouton, .case, .contenu, .contenuborddroit, .contenubordgauche, .contenuvide
  { font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10px; }
.contenuvide { font-weight: bold; }
.titre, .titrebord, .titretableau, .recapitulatif, .recapitulatifbas, .recapitulatifborddroit,
.recapitulatifbasborddroit, .recapitulatiftitre, .recapitulatiftitrebis
  { font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 11px; font-weight: bold; padding: 4px; }
.titretableau { font-size: 13px; border: 1px solid black; }
.titre, .titrebord { border-left: 1px solid black; border-top: 1px solid black; border-bottom: 1px solid black; }
.titrebord { border-right: 1px solid black; }
.saisie, .saisietexte { border: 1px solid #BBBBBB; }
.contenu, .contenuborddroit, .contenubordgauche { padding: 4px; border-left: 1px solid #999999; border-bottom: 1px solid #999999; }
.contenuborddroit { border-right: 1px solid black; }
.contenubordgauche { border-right: 1px solid black; }
.recapitulatif, .recapitulatifbas, .recapitulatifborddroit, .recapitulatifbasborddroit, .recapitulatiftitre, .recapitulatiftitrebis
  { border-left: 1px solid black; border-top: 1px solid black; }
.recapitulatifbas, .recapitulatifbasborddroit { border-bottom: 1px solid black; }
.recapitulatifborddroit, .recapitulatifbasborddroit { border-right: 1px solid black; }
.recapitulatiftitre, .recapitulatiftitrebis { border-bottom: 1px solid black; }
</STYLE>
)";

// Turns each line feed into carriage return and line feed, so that the raw literals match the
// lines written with FinLigne. The input must hold bare line feeds: one that already has "\r\n"
// would come out with two carriage returns.
std::string AvecFinsDeLigne(std::string_view texte)
{
    std::string r;
    for (char c : texte) {
        if (c == '\n')
            r += FinLigne;
        else
            r += c;
    }
    return r;
}

} // namespace

// The literal is cut after \xE9 because a hexadecimal escape takes every hexadecimal digit that
// follows: joined to "crits", it would swallow the "c". The text stands outside any script, so the
// browser shows it as it is.
const char LigneJournalConnexionsPlein[] =
    "<DIV class=\"information\">Journal du jour plein : les relev\xE9s suivants ne sont plus \xE9" "crits</DIV>\r\n";

// Clears both maps with the event counter, as ranks are only comparable within one run of it. The
// journal's minute starts again from the current clock, so a replacement clock has to be in place
// before this call.
void InitialiserAdressesSuspectes()
{
    Etat().Adresses.clear();
    Etat().Rangs.clear();
    Etat().Evenements = 0;
    Etat().DernierJournal = Maintenant();
    Etat().JournalPlein.clear();
}

// Choice 1 gives 5 minutes and choice 5 gives 720; a choice past the end, such as 9, falls back to
// the first and shortest duration, 1 minute.
uint32_t DureeQuarantaineEnMinutes(uint32_t choix)
{
    return choix < std::size(MinutesQuarantaine) ? MinutesQuarantaine[choix] : MinutesQuarantaine[0];
}

// The one place where entries are created. An unknown address starts from a default entry and
// receives the event at once.
void EnregistrerEvenementAdresse(std::string_view adresse, uint8_t evenement)
{
    auto &adresses = Etat().Adresses;
    FaireDeLaPlace();
    // Searched after room was made: the removal can take any entry, so an iterator obtained before
    // it might no longer be valid.
    auto it = adresses.find(adresse);
    if (it == adresses.end()) {
        TypeEnregistrementAdresseSuspecte e;
        e.Adresse = std::string(adresse);
        it = adresses.emplace(e.Adresse, e).first;
    }
    // The rank is renewed at each event, not just at the first, so that it follows
    // DernierEvenement when FaireDeLaPlace compares entries.
    Etat().Rangs.insert_or_assign(it->first, ++Etat().Evenements);
    // This also restarts the quarantine's time, which AdresseRefusee measures from the last event:
    // an address that keeps causing events stays refused longer.
    it->second.DernierEvenement = Maintenant();
    AppliquerEvenement(it->second, evenement);
}

void EnregistrerEvenementAdresse(const TConnexionHttp &client, uint8_t evenement)
{
    EnregistrerEvenementAdresse(client.AdressePair, evenement);
}

// Decides in order: a privileged address passes, whatever the rest says; then an active quarantine
// refuses; otherwise the suspect proxy check gives the answer. The call is not a pure question, as
// it may write the journal and end a quarantine.
bool AdresseRefusee(std::string_view adresse)
{
    // The checks themselves make the journal advance, with no timer involved. The result is
    // ignored, so that a journal that cannot be written has no effect on who is let in.
    EcrireJournalConnexions();
    if (AdresseEstPrivilegiee(adresse))
        return false;
    const bool proxy = AdresseEstProxySuspect(adresse);
    const TParametresServeurHTTP &parametres = ParametresServeurHTTP();
    // With the setting off, scores and flags go on being kept by the events; turning it on
    // therefore applies at once to the addresses already flagged.
    if (!parametres.LireBooleen("QuarantaineIPSuspecte"))
        return proxy;
    auto it = Etat().Adresses.find(adresse);
    if (it == Etat().Adresses.end() || it->second.EnQuarantaine == 0)
        return proxy;
    TypeEnregistrementAdresseSuspecte &e = it->second;
    // Whole minutes elapsed. The small addition makes up for the rounding of dates held as
    // fractions of a day: exactly 5 minutes could come out as 4.9999999999 and be cut to 4. With a
    // duration of 5, an address is refused at 4 min 59 s and let through at 5 min.
    const double minutes = std::floor((Maintenant() - e.DernierEvenement) * MinutesParJour + 1e-9);
    if (minutes < DureeQuarantaineEnMinutes(parametres.LireCardinal("DureeQuarantaineIPSuspecte")))
        return true;
    // The time is up: the score is lowered, without going under zero, and the flag is cleared
    // without looking at what remains. If the score is still above the threshold, the next event
    // puts the address back in quarantine and counts one more suspension, unless that event lowers
    // it enough.
    e.Score -= std::min(e.Score, PenaliteFinQuarantaine);
    e.EnQuarantaine = 0;
    return proxy;
}

bool AdresseRefusee(const TConnexionHttp &client) { return AdresseRefusee(client.AdressePair); }

// Gives a copy, so the caller can keep it whatever events follow; `entree` is left untouched when
// the address is unknown.
bool ChercherAdresseSuspecte(std::string_view adresse, TypeEnregistrementAdresseSuspecte &entree)
{
    auto it = Etat().Adresses.find(adresse);
    if (it == Etat().Adresses.end())
        return false;
    entree = it->second;
    return true;
}

size_t NombreAdressesSuspectes() { return Etat().Adresses.size(); }

// ---------------------------------------------------------------- journal

std::string EnteteJournalConnexions()
{
    // The head declares the one-byte character set that the accented bytes of the journal are
    // written in.
    std::string texte = "<HTML>\n <HEAD>\n<META http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\n"
                        "<TITLE>Journal des connexions du service web</TITLE>\n";
    texte += StylesVisionneuse;
    texte += ScriptVisionneuse;
    // The script fills the two empty divisions by their ids. BODY and HTML stay open because
    // snapshots are appended after this text; their calls run while the page loads, before onload
    // displays them.
    texte += " </HEAD>\n<BODY onload=\"AfficherPage ()\">\n<DIV id=\"Criteres\"></DIV>\n"
             "<TABLE><TR><TD><DIV id=\"Page\"></DIV></TD></TR>\n </TABLE>";
    return AvecFinsDeLigne(texte);
}

// Must come before the other blocks of a snapshot: AjouterLog creates the current record in the
// viewer, and the later calls attach their data to it. Both kinds of table are announced, but the
// viewer leaves out one that received no row.
std::string ScriptInformationsJournal()
{
    int heure, minute, seconde, milliseconde;
    DecoderHeure(Maintenant(), heure, minute, seconde, milliseconde);
    return std::string("<SCRIPT>") + FinLigne + "  AjouterLog (true, true, true);" + FinLigne +
           "  AjouterInformations (\"" + VersionJournal + "\", " + std::to_string(heure) + ", " +
           std::to_string(minute) + ");" + FinLigne + "</SCRIPT>" + FinLigne;
}

std::string ScriptConnexionsJournal()
{
    // The logged-in sessions, listed; the others, counted.
    std::vector<TypeEnregistrementSessionHttp> sessions;
    // The sessions are copied out of the walk, so they can be sorted and read afterwards.
    ParcourirSessionsIdentifiees([&](const TypeEnregistrementSessionHttp &s) {
        // Needed by the counting below too: it indexes a two-place array with Espace - 1.
        if (EspaceWebValide(s.Espace))
            sessions.push_back(s);
        return false;
    });
    // Teachers first, each space by its latest operation first.
    std::stable_sort(sessions.begin(), sessions.end(), [](const auto &a, const auto &b) {
        return a.Espace != b.Espace ? a.Espace < b.Espace : a.DerniereOperation > b.DerniereOperation;
    });
    // The order is that of AjouterNombreConnectes: teachers connected, parents connected, teachers
    // waiting, parents waiting. With 3, 12, 2 and 5 of them the call carries those numbers in that
    // order.
    size_t nombres[4] = {0, 0, NombreSessionsNonIdentifiees(EspaceWebProfesseurs),
                         NombreSessionsNonIdentifiees(EspaceWebParents)};
    // Counts every collected session, including those that the limit below keeps out of the list,
    // so the totals can exceed the rows shown.
    for (const TypeEnregistrementSessionHttp &s : sessions)
        ++nombres[s.Espace == EspaceWebParents ? 1 : 0];
    std::string texte = std::string(" <SCRIPT>") + FinLigne + "  AjouterNombreConnectes (";
    for (int i = 0; i < 4; ++i)
        texte += (i > 0 ? ", " : "") + Argument(std::to_string(nombres[i]));
    texte += std::string(");") + FinLigne;
    size_t listees[2] = {};
    for (const TypeEnregistrementSessionHttp &s : sessions) {
        // The limit applies to each space on its own. The loop goes on instead of stopping,
        // because the parents come after the teachers in the sorted list and a full teachers' list
        // must not hide them.
        if (listees[s.Espace - 1]++ >= ConnexionsListeesParEspaceMax)
            continue;
        // Professeur and Parent are variables of the viewer's script, hence written without
        // quotes; the other values pass through Argument, which cuts and escapes them as strings.
        texte += s.Espace == EspaceWebProfesseurs ? "  AjouterConnexion (Professeur, " : "  AjouterConnexion (Parent, ";
        texte += Argument(NomUtilisateur(s)) + ", " + Argument(s.Adresse) + ", " +
                 Argument(DateEtHeure(s.DebutSession, " - ")) + ", " + Argument(DateEtHeure(s.DerniereOperation, " - ")) +
                 ", " + Argument(std::to_string(s.NumeroSession)) + ");" + FinLigne;
    }
    return texte + " </SCRIPT>" + FinLigne;
}

// The journal asks for the day's addresses only, as it has one file per day; the page on screen
// asks for all that are kept.
std::string ScriptBlacklistJournal(bool duJourSeulement)
{
    const int32_t aujourdhui = JourDeDate(Maintenant());
    // Pointers into the table, valid because nothing is added to it or removed from it before the
    // text is built.
    std::vector<const TypeEnregistrementAdresseSuspecte *> entrees;
    for (const auto &[adresse, e] : Etat().Adresses)
        if (!duJourSeulement || JourDeDate(e.DernierEvenement) == aujourdhui)
            entrees.push_back(&e);
    // Those in quarantine first, then the latest met.
    std::sort(entrees.begin(), entrees.end(), [](const auto *a, const auto *b) {
        return a->EnQuarantaine != b->EnQuarantaine ? a->EnQuarantaine > b->EnQuarantaine
                                                    : a->DernierEvenement > b->DernierEvenement;
    });
    // Cut after the sort, so the addresses dropped first are those out of quarantine whose last
    // event is oldest.
    if (entrees.size() > AdressesListeesMax)
        entrees.resize(AdressesListeesMax);
    std::string texte = std::string(" <SCRIPT>") + FinLigne;
    for (const TypeEnregistrementAdresseSuspecte *e : entrees) {
        // The order must follow the parameters of AjouterBlacklist, where an accepted login comes
        // before the private pages. The viewer compares the first argument with "1" to colour the
        // row red.
        texte += "  AjouterBlacklist (" + Argument(e->EnQuarantaine != 0 ? "1" : "0") + ", " + Argument(e->Adresse) +
                 ", " + Argument(DateEtHeure(e->DernierEvenement, "-")) + ", " +
                 Argument(std::to_string(e->NombreAccesPagePublique)) + ", " +
                 Argument(std::to_string(e->NombreAuthentifications)) + ", " +
                 Argument(std::to_string(e->NombreAccesPagePrivee)) + ", " +
                 Argument(std::to_string(e->NombreAuthentificationsRefusees)) + ", " +
                 Argument(std::to_string(e->NombreAccesPagePriveeRefuses)) + ", " +
                 Argument(std::to_string(e->NombreSuspensions)) + ");" + FinLigne;
    }
    return texte + " </SCRIPT>" + FinLigne;
}

// A directory given by the caller must end with a slash, since the name is simply appended. On 5
// March 2026 the name is connexionblacklist2026-03-05.log, so a new day starts a new file by
// itself.
std::string FichierJournalConnexions(const std::string &repertoire)
{
    const std::string dossier = repertoire.empty() ? RepertoireApplication() + "journaux/connexions/" : repertoire;
    int annee, mois, jour;
    DecoderDate(Maintenant(), annee, mois, jour);
    return dossier + NomFichierJournal + std::to_string(annee) + "-" + DeuxChiffres(mois) + "-" + DeuxChiffres(jour) +
           ".log";
}

// Appends one snapshot to the day's file, at most one a minute. True means that the whole snapshot
// was written; false covers a call too early, a full file and any failure alike.
bool EcrireJournalConnexions(const std::string &repertoire)
{
    const TDateTime maintenant = Maintenant();
    if (maintenant - Etat().DernierJournal < UneMinute)
        return false;
    const std::string fichier = FichierJournalConnexions(repertoire);
    // The full file is remembered by name: the next day's name differs, and writing resumes
    // without any reset.
    if (Etat().JournalPlein == fichier)
        return false;
    if (!CreerArborescencePrivee(fichier.substr(0, fichier.rfind('/') + 1)))
        return false;
    std::unique_ptr<FILE, int (*)(FILE *)> f(OuvrirJournalPrive(fichier), std::fclose);
    if (!f)
        return false;
    std::string texte;
    // The position at the end gives the size, used both to know whether the viewer must be written
    // first and to keep the day's limit.
    std::fseek(f.get(), 0, SEEK_END);
    const long taille = std::ftell(f.get());
    // The viewer goes in once, at the head of a new file; later snapshots are only script calls
    // that it reads.
    if (taille == 0)
        texte = EnteteJournalConnexions() + FinLigne;
    texte += ScriptInformationsJournal() + FinLigne + ScriptConnexionsJournal() + ScriptBlacklistJournal(true);
    // Set before the outcome is known, so a write that fails waits a minute before the next try. A
    // failure to make the directory or open the file returns earlier and is tried again at the
    // next call.
    Etat().DernierJournal = maintenant;
    // The size counts what is about to be added, so a snapshot that would cross the limit is left
    // out whole instead of being cut. A negative size, which means ftell failed, is tested first
    // and treated as full, before the conversion to unsigned.
    if (taille < 0 || static_cast<uint64_t>(taille) + texte.size() > TailleMaxJournalConnexionsJour) {
        // Full for the day: said once, then nothing more.
        Etat().JournalPlein = fichier;
        std::fputs(LigneJournalConnexionsPlein, f.get());
        // release() hands the file over, so that the pointer's own fclose does not close it a
        // second time.
        std::fclose(f.release());
        return false;
    }
    bool ok = std::fwrite(texte.data(), 1, texte.size(), f.get()) == texte.size();
    // fclose writes out what is still buffered, so its failure means a lost snapshot too. It
    // stands first in the condition so that the file is closed even when fwrite fell short.
    ok = std::fclose(f.release()) == 0 && ok;
    return ok;
}

// Builds a complete page from the present state, without reading the journal: the same viewer with
// a single snapshot, and no call for the suspect addresses.
std::string ComposerPageConnexionsEnCours()
{
    return EnteteJournalConnexions() + FinLigne + ScriptInformationsJournal() + ScriptConnexionsJournal();
}

// Passing false lists addresses whose last event was on an earlier day as well, up to
// AdressesListeesMax.
std::string ComposerPageListeNoire() { return EnteteJournalConnexions() + FinLigne + ScriptInformationsJournal() + ScriptBlacklistJournal(false); }
