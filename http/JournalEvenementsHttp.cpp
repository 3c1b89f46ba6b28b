/*
 * Writes HTTP events to a log that is itself a web page: one file a day, which starts with a fixed
 * head of styles and script, then grows by one script element per event. Journaliser formats the
 * time, has LigneEvenementHttp build the element, and appends it under a lock, writing
 * EnteteJournalHtml first when the file is empty. In a browser each element calls
 * AjouterEvenement, which stores its nine texts in an array, and the body's onload then builds the
 * criteria form and the table. The arguments' order is thus a contract between this code and the
 * script.
 */
#include "http/JournalEvenementsHttp.h"

#include "foundation/Calendrier.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "foundation/Utilitaires.h"
#include "http/EncodeursPage.h"

#include <cstdio>
#include <memory>

namespace {

// Ends the lines of the page head only; Journaliser ends event lines with a bare \n. HTML reads
// both as white space, so the mix does not show in the page.
constexpr char FinLigne[] = "\r\n";

// The viewer page: styles, the script that collects and shows the events,
// and the body that the event lines follow. Every text reaches the table
// through text nodes.
constexpr const char *LignesEntete[] = {
    "<HTML>",
    " <HEAD>",
    "<META http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">",
    "<STYLE id=\"Style\">",
    ".hide { display: none; }",
    ".saisietexte, .bouton, .case, .contenu, .contenuborddroit, .contenubordgauche, .contenuvide,",
    ".information .saisie { font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10px; }",
    ".contenuvide { font-weight: bold; }",
    ".titre, .titrebord, .titretableau, .recapitulatif, .recapitulatifbas, .recapitulatifborddroit,",
    ".recapitulatifbasborddroit, .recapitulatiftitre",
    "  { font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 11px; font-weight: bold;",
    "    padding: 4px 4px 2px 4px; height: 25px; }",
    ".contenu, .contenuborddroit, .contenubordgauche { padding: 4px 4px 2px 4px; height: 25px;",
    "    border-bottom: 1px solid #999999; }",
    ".titre, .titrebord { border-left: 1px solid black; border-top: 1px solid black; border-bottom: 1px solid black; }",
    ".titrebord { border-right: 1px solid black; }",
    ".titretableau { border-left: 1px solid black; border-top: 1px solid black; border-right: 1px solid black; }",
    ".saisie { border: 1px solid #BBBBBB; }",
    ".contenu { border-left: 1px solid #999999; }",
    ".contenuborddroit { border-left: 1px solid black; }",
    ".contenubordgauche { border-left: 1px solid #999999; border-right: 1px solid black; }",
    ".recapitulatif, .recapitulatifbas, .recapitulatifborddroit, .recapitulatifbasborddroit, .recapitulatiftitre",
    "  { border-left: 1px solid black; border-top: 1px solid black; }",
    ".recapitulatifbas { border-bottom: 1px solid black; }",
    ".recapitulatifborddroit { border-right: 1px solid black; }",
    ".recapitulatifbasborddroit { border-right: 1px solid black; border-bottom: 1px solid black; }",
    ".recapitulatiftitre { border-bottom: 1px solid black; }",
    "</STYLE>",
    "<SCRIPT>",
    "var NbrRequetes = 4;",
    "var Couleurs = [\"green\", \"purple\", \"blue\", \"gray\"];",
    "var ColonnesDeTri = [\"Heure\", \"IP\", \"M\\xE9thode\", \"Requ\\xEAte\", \"Statut\", \"Session\", \"Syst\\xE8me\",",
    "  \"Navigateur\", \"Message\"];",
    "var CouleursLigne = [\"#FFFFFF\", \"#F3F3F3\"];",
    "var TableauEvenements = new Array(10000);",
    "var NbrEvenements = 0;",
    "var TriDemande = false;",
    "var Ordre = [];",
    "function CreerEvenement(ANumero, ATextes) {",
    "  var LParties = String(ATextes[0]).split(\":\");",
    "  var LMinutes = 60 * (parseInt(LParties[0], 10) || 0) + (parseInt(LParties[1], 10) || 0);",
    "  return { Numero: ANumero, Textes: ATextes, Minutes: LMinutes };",
    "}",
    "function AjouterEvenement(AStringDate, AIP, AMethode, ARequete, AStatut, ANumeroConnexion, ASysteme,",
    "                          ANavigateur, AMessage) {",
    "  var LTextes = [AStringDate, AIP, AMethode, ARequete, AStatut, ANumeroConnexion, ASysteme, ANavigateur, AMessage];",
    "  for (var i = 0; i < LTextes.length; i++) LTextes[i] = LTextes[i] === undefined ? \"\" : String(LTextes[i]);",
    "  TableauEvenements[NbrEvenements] = CreerEvenement(NbrEvenements, LTextes);",
    "  NbrEvenements++;",
    "}",
    "function Element(ANom, AClasse, ATexte) {",
    "  var LElement = document.createElement(ANom);",
    "  if (AClasse) LElement.className = AClasse;",
    "  if (ATexte !== undefined) LElement.appendChild(document.createTextNode(ATexte === \"\" ? \"\\xA0\" : ATexte));",
    "  return LElement;",
    "}",
    "function Cellule(ALigne, ATexte, AClasse, ALargeur) {",
    "  var LCellule = Element(\"TD\", AClasse, ATexte);",
    "  if (ALargeur) LCellule.width = ALargeur;",
    "  ALigne.appendChild(LCellule);",
    "  return LCellule;",
    "}",
    "function Saisie(ANom, ATaille) {",
    "  var LSaisie = document.createElement(\"INPUT\");",
    "  LSaisie.type = \"text\"; LSaisie.name = ANom; LSaisie.id = ANom; LSaisie.className = \"saisie\";",
    "  LSaisie.style.width = ATaille || \"100%\";",
    "  return LSaisie;",
    "}",
    "function Bouton(ATexte, AAction) {",
    "  var LBouton = document.createElement(\"INPUT\");",
    "  LBouton.type = \"button\"; LBouton.value = ATexte; LBouton.className = \"bouton\"; LBouton.onclick = AAction;",
    "  return LBouton;",
    "}",
    "function Valeur(ANom) { var L = document.getElementById(ANom); return L ? L.value.trim() : \"\"; }",
    "function ConstruireTableauRequetes(AParent) {",
    "  var LForm = document.createElement(\"FORM\"); LForm.name = \"Requete\"; LForm.className = \"information\";",
    "  LForm.onsubmit = function () { AfficherPage(); return false; };",
    "  var LTable = Element(\"TABLE\"); LTable.cellSpacing = 0;",
    "  var LTitre = LTable.insertRow(-1);",
    "  var LTitres = [[\"\", 25], [\"Session\", 50], [\"IP\", 100], [\"Statut\", 50], [\"Heure de d\\xE9but\", 100],",
    "                 [\"Heure de  fin\", 100], [\"Trier par\", 100], [\"\", 200]];",
    "  for (var t = 0; t < LTitres.length; t++) Cellule(LTitre, LTitres[t][0], \"titre\", LTitres[t][1]);",
    "  for (var i = 0; i < NbrRequetes; i++) {",
    "    var LLigne = LTable.insertRow(-1);",
    "    var LCouleur = Cellule(LLigne, \"\", \"case\"); LCouleur.style.backgroundColor = Couleurs[i];",
    "    Cellule(LLigne, undefined, \"contenu\").appendChild(Saisie(\"NumeroConnexion\" + i));",
    "    Cellule(LLigne, undefined, \"contenu\").appendChild(Saisie(\"IP\" + i));",
    "    Cellule(LLigne, undefined, \"contenu\").appendChild(Saisie(\"Statut\" + i));",
    "    if (i == 0) {",
    "      var LDebut = Cellule(LLigne, undefined, \"contenu\"); LDebut.rowSpan = NbrRequetes;",
    "      LDebut.appendChild(Saisie(\"HeureDeb\", \"40%\")); LDebut.appendChild(document.createTextNode(\":\"));",
    "      LDebut.appendChild(Saisie(\"MinuteDeb\", \"40%\"));",
    "      var LFin = Cellule(LLigne, undefined, \"contenu\"); LFin.rowSpan = NbrRequetes;",
    "      LFin.appendChild(Saisie(\"HeureFin\", \"40%\")); LFin.appendChild(document.createTextNode(\":\"));",
    "      LFin.appendChild(Saisie(\"MinuteFin\", \"40%\"));",
    "      var LTri = Cellule(LLigne, undefined, \"contenu\"); LTri.rowSpan = NbrRequetes;",
    "      var LListe = document.createElement(\"SELECT\"); LListe.id = \"Trier\"; LListe.className = \"saisie\";",
    "      for (var c = 0; c < ColonnesDeTri.length; c++) {",
    "        var LOption = document.createElement(\"OPTION\"); LOption.value = c;",
    "        LOption.appendChild(document.createTextNode(ColonnesDeTri[c])); LListe.appendChild(LOption);",
    "      }",
    "      LListe.onchange = function () { TriDemande = true; AfficherPage(); };",
    "      LTri.appendChild(LListe);",
    "      var LAide = Cellule(LLigne, \"Chaque donn\\xE9e correspondant \\xE0 une ligne de crit\\xE8res sera marqu\\xE9e \" +",
    "        \"de la couleur correspondante.\", \"contenubordgauche\"); LAide.rowSpan = NbrRequetes;",
    "    }",
    "  }",
    "  var LBas = LTable.insertRow(-1);",
    "  var LCase = Cellule(LBas, undefined, \"contenu\"); LCase.colSpan = 6;",
    "  var LMasquer = document.createElement(\"INPUT\"); LMasquer.type = \"checkbox\"; LMasquer.id = \"Masquer\";",
    "  LCase.appendChild(LMasquer); LCase.appendChild(document.createTextNode(\"Extraire les donn\\xE9es recherch\\xE9es\"));",
    "  var LBoutons = Cellule(LBas, undefined, \"contenu\"); LBoutons.colSpan = 2;",
    "  LBoutons.appendChild(Bouton(\"Exporter\", ExporterPage)); LBoutons.appendChild(Bouton(\"Valider\", AfficherPage));",
    "  LForm.appendChild(LTable);",
    "  AParent.appendChild(LForm);",
    "}",
    "function AdresseCorrespond(ACritere, AAdresse) {",
    "  if (ACritere == AAdresse) return true;",
    "  var LCritere = ACritere.split(\".\"), LAdresse = AAdresse.split(\".\");",
    "  for (var i = 0; i < LCritere.length; i++) {",
    "    if (LCritere[i] == \"*\") return true;",
    "    if (i >= LAdresse.length || LCritere[i] != LAdresse[i]) return false;",
    "  }",
    "  return true;",
    "}",
    "function LignesQuiMarquent(AEvenement) {",
    "  var LLignes = [];",
    "  for (var i = 0; i < NbrRequetes; i++) {",
    "    var LSession = Valeur(\"NumeroConnexion\" + i), LIP = Valeur(\"IP\" + i), LStatut = Valeur(\"Statut\" + i);",
    "    if ((LSession != \"\" && LSession == AEvenement.Textes[5]) || (LIP != \"\" && AdresseCorrespond(LIP, AEvenement.Textes[1])) ||",
    "        (LStatut != \"\" && LStatut == AEvenement.Textes[4]))",
    "      LLignes.push(i);",
    "  }",
    "  return LLignes;",
    "}",
    "function Borne(AHeure, AMinute) {",
    "  var LHeure = Valeur(AHeure), LMinute = Valeur(AMinute);",
    "  if (LHeure == \"\" && LMinute == \"\") return null;",
    "  return 60 * (parseInt(LHeure, 10) || 0) + (parseInt(LMinute, 10) || 0);",
    "}",
    "function Cle(AEvenement, AColonne) { return AColonne == 0 ? AEvenement.Minutes : AEvenement.Textes[AColonne]; }",
    "function Trier(AColonne) {",
    "  Ordre.sort(function (a, b) {",
    "    var x = Cle(a, AColonne), y = Cle(b, AColonne);",
    "    if (x < y) return -1;",
    "    if (x > y) return 1;",
    "    return a.Numero - b.Numero;",
    "  });",
    "}",
    "function ConstruireTableau() {",
    "  var LColonne = parseInt(Valeur(\"Trier\"), 10) || 0;",
    "  if (Ordre.length != NbrEvenements) { Ordre = TableauEvenements.slice(0, NbrEvenements); TriDemande = true; }",
    "  if (TriDemande) { Trier(LColonne); TriDemande = false; }",
    "  var LDebut = Borne(\"HeureDeb\", \"MinuteDeb\"), LFin = Borne(\"HeureFin\", \"MinuteFin\");",
    "  var LMasquer = document.getElementById(\"Masquer\").checked;",
    "  var LTable = Element(\"TABLE\"); LTable.cellSpacing = 0; LTable.id = \"TableEvenements\";",
    "  var LTitre = LTable.insertRow(-1);",
    "  var LTitres = [[\"\", 25], [\"Heure\", 75], [\"IP\", 75], [\"M\\xE9thode\", 50], [\"Requ\\xEAte\", 125], [\"Statut\", 25],",
    "                 [\"Session\", 25], [\"Syst\\xE8me\", 75], [\"Navigateur\", 150], [\"Message\", 250]];",
    "  for (var t = 0; t < LTitres.length; t++) Cellule(LTitre, LTitres[t][0], t == LTitres.length - 1 ? \"titrebord\" : \"titre\", LTitres[t][1]);",
    "  var LCouleur = 0, LPrecedent = null;",
    "  for (var i = 0; i < Ordre.length; i++) {",
    "    var LEvenement = Ordre[i];",
    "    if ((LDebut !== null && LEvenement.Minutes < LDebut) || (LFin !== null && LEvenement.Minutes > LFin)) continue;",
    "    var LMarques = LignesQuiMarquent(LEvenement);",
    "    if (LMasquer && LMarques.length == 0) continue;",
    "    if (LPrecedent !== null && Cle(LEvenement, LColonne) != Cle(LPrecedent, LColonne)) LCouleur = 1 - LCouleur;",
    "    LPrecedent = LEvenement;",
    "    var LLigne = LTable.insertRow(-1);",
    "    LLigne.style.backgroundColor = CouleursLigne[LCouleur];",
    "    var LMarque = Cellule(LLigne, undefined, \"contenu\");",
    "    for (var m = 0; m < LMarques.length; m++) {",
    "      var LPastille = Element(\"SPAN\", \"\", \"\"); LPastille.style.backgroundColor = Couleurs[LMarques[m]];",
    "      LPastille.style.display = \"inline-block\"; LPastille.style.width = \"5px\"; LMarque.appendChild(LPastille);",
    "    }",
    "    for (var c = 0; c < 9; c++) Cellule(LLigne, LEvenement.Textes[c], c == 8 ? \"contenubordgauche\" : \"contenu\");",
    "  }",
    "  return LTable;",
    "}",
    "function AfficherPage() {",
    "  if (!document.forms[\"Requete\"]) ConstruireTableauRequetes(document.getElementById(\"Criteres\"));",
    "  var LPage = document.getElementById(\"Page\");",
    "  while (LPage.firstChild) LPage.removeChild(LPage.firstChild);",
    "  LPage.appendChild(ConstruireTableau());",
    "}",
    "function ExporterPage() {",
    "  var LTexte = \"<HTML><HEAD><STYLE>\" + document.getElementById(\"Style\").textContent + \"</STYLE></HEAD><BODY>\" +",
    "              document.getElementById(\"TableEvenements\").outerHTML + \"</BODY></HTML>\";",
    "  var LFenetre = window.open(\"\", \"_blank\");",
    "  if (!LFenetre) return;",
    "  var LZone = LFenetre.document.createElement(\"TEXTAREA\");",
    "  LZone.style.width = \"100%\"; LZone.style.height = \"95%\"; LZone.value = LTexte;",
    "  LFenetre.document.body.appendChild(LZone);",
    "}",
    "</SCRIPT>",
    " </HEAD>",
    "<BODY onload=\"AfficherPage ()\">",
    "<DIV id=\"Criteres\"></DIV>",
    "<TABLE><TR><TD><DIV id=\"Page\"></DIV></TD></TR></TABLE>",
};

// Pads to at least two digits: 7 gives "07", 12 stays "12", and a larger number keeps its digits.
// In the names of the daily files the padding makes alphabetical order follow the calendar, with
// month 03 before month 10.
std::string DeuxChiffres(int n)
{
    char texte[8];
    std::snprintf(texte, sizeof texte, "%02d", n);
    return texte;
}

} // namespace

// Makes one script argument: the text escaped by jsString, between double quotes. jsString turns a
// quote inside the text into \x22, so the two added here are the only bare ones: a"b becomes
// "a\x22b". It also escapes line ends, which keeps an event on one line, and "<", so that a text
// holding a closing script tag does not end the element.
std::string ArgumentJournal(std::string_view texte) { return "\"" + jsString(texte) + "\""; }

// Prepares the last four arguments of AjouterEvenement, in the order the script expects, as one
// string meant for the event's SuiviConnexion. Four empty texts still give four pairs of quotes
// with commas, so the result is never empty and is not mistaken by LigneEvenementHttp for an event
// without this part.
std::string TexteSuiviConnexion(std::string_view session, std::string_view systeme, std::string_view navigateur,
                                std::string_view message)
{
    return ArgumentJournal(session) + ", " + ArgumentJournal(systeme) + ", " + ArgumentJournal(navigateur) + ", " +
           ArgumentJournal(message);
}

// Builds the call for one event: five arguments made here (time, address, method, path, status),
// then the four of SuiviConnexion. Each event gets a script element of its own because a browser
// parses each element separately: one that does not parse loses its own event and leaves the
// others in the table.
std::string LigneEvenementHttp(std::string_view heure, const EvenementHttp &evenement)
{
    const std::string chemin = jsString(evenement.Chemin);
    std::string cheminJournal = "\"";
    // Each "/" becomes two backslashes in the file, which the script reads as one: "/a/b.htm" is
    // written \\a\\b.htm and shown as \a\b.htm. The replacement works on text already escaped, so
    // it has to write both characters itself; a single backslash would form an escape with the
    // letter after it.
    for (char c : chemin)
        if (c == '/')
            cheminJournal += "\\\\";
        else
            cheminJournal += c;
    cheminJournal += '"';
    std::string ligne = "<SCRIPT>AjouterEvenement (";
    // The script finds these by position: the IP criterion is compared with text 1, the status
    // with text 4 and the session with text 5, the first of the four that follow. The status is
    // sent as text, "404" for 404, since it is compared with what the user typed.
    ligne += ArgumentJournal(heure) + ", " + ArgumentJournal(evenement.Adresse) + ", " +
             ArgumentJournal(evenement.Methode) + ", " + cheminJournal + ", " +
             ArgumentJournal(std::to_string(evenement.Statut)) + ", ";
    // SuiviConnexion goes in as it stands, without another escape: it must already be four quoted
    // arguments, as TexteSuiviConnexion makes them. Escaping it here would turn its own quotes
    // into \x22 and break the call. Without it, four empty texts keep the call at nine arguments.
    ligne += evenement.SuiviConnexion.empty() ? TexteSuiviConnexion("", "", "", "") : evenement.SuiviConnexion;
    ligne += ");</SCRIPT>";
    return ligne;
}

// Joins the fixed lines into the start of the page. The body is left open on purpose of the
// format: events are appended after it for the whole day, and browsers close the element
// themselves at the end of the file. The head must come before any event, since it defines
// AjouterEvenement. The script's array of 10000 places is only a starting length; it grows beyond
// that, and NbrEvenements tells how many places are really filled.
std::string EnteteJournalHtml()
{
    std::string entete;
    for (const char *ligne : LignesEntete) {
        entete += ligne;
        entete += FinLigne;
    }
    return entete;
}

// The folder must end with "/", because FichierDuJour puts the file name straight after it.
// Nothing is created here; the folder is made when an event is logged.
TJournalEvenements::TJournalEvenements(std::string repertoire) : repertoire_(std::move(repertoire)) {}

// Gives a folder in the form the constructor needs, with its final "/". The text is added directly
// to RepertoireApplication(), which must therefore end with "/" as well.
std::string TJournalEvenements::RepertoireEvenements()
{
    return RepertoireApplication() + "journaux/evenements/";
}

// Works the name out from the clock at each call, so no code has to handle the change of day: the
// first event after midnight simply gets a new name. Month 3 and day 7 end the name in
// "-03-07.log".
std::string TJournalEvenements::FichierDuJour() const
{
    int annee, mois, jour;
    DecoderDate(HorlogeCourante().Maintenant(), annee, mois, jour);
    return repertoire_ + std::to_string(annee) + "-" + DeuxChiffres(mois) + "-" + DeuxChiffres(jour) + ".log";
}

// Appends one event to the file of the day and answers whether it was written in full and the file
// closed without error. The file is opened and closed for each event, so no handle stays open on
// the file of a past day, and what was logged can be read at once.
bool TJournalEvenements::Journaliser(const EvenementHttp &evenement)
{
    int heure, minute, seconde, milliseconde;
    DecoderHeure(HorlogeCourante().Maintenant(), heure, minute, seconde, milliseconde);
    // The script splits this text at the colons and keeps hours and minutes for sorting and for
    // the time criteria: "14:05:09" counts as 60 * 14 + 5 = 845. Events of the same minute keep
    // their order in the file. The line is built before the lock is taken, so threads wait for one
    // another only over the file.
    std::string ligne =
        LigneEvenementHttp(DeuxChiffres(heure) + ":" + DeuxChiffres(minute) + ":" + DeuxChiffres(seconde), evenement);
    ligne += '\n';

    // Held to the end of the method. It makes the test for an empty file and the writing of the
    // head one step: without it, two threads could both find the file empty and write two heads.
    // It also covers echecSignale_.
    std::lock_guard<std::mutex> garde(verrou_);
    const std::string fichier = FichierDuJour();
    bool ok = false;
    // Asked again at each event, so a folder deleted while the program runs does not stop the log
    // for good. If it cannot be made, ok stays false and the failure is reported below.
    if (CreerArborescence(repertoire_)) {
        // Append mode puts each write at the end of the file, and "e" keeps the descriptor from
        // programs started by this one. When fopen fails the pointer is null, and unique_ptr does
        // not call fclose on it.
        std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(fichier.c_str(), "ae"), std::fclose);
        if (f) {
            // A new file gets the page head first.
            std::fseek(f.get(), 0, SEEK_END);
            // The seek above is needed because the position of a stream just opened for appending
            // is not the end on every C library. After it, ftell gives the size: 0 for a file just
            // created, or for one left empty earlier, which then gets its head too.
            if (std::ftell(f.get()) == 0) {
                const std::string entete = EnteteJournalHtml() + "\n";
                std::fwrite(entete.data(), 1, entete.size(), f.get());
            }
            // This mostly fills the stream's buffer; a full disk may show only when fclose flushes
            // it, so both results count.
            ok = std::fwrite(ligne.data(), 1, ligne.size(), f.get()) == ligne.size();
            // release() gives up the pointer first, so that unique_ptr does not close the file a
            // second time. fclose stands on the left of && so that it runs even after a short
            // write.
            ok = std::fclose(f.release()) == 0 && ok;
        }
    }
    // Reports only the first of a run of failures, so a full disk does not add a message for each
    // request: fail, fail, success, fail gives two messages, for the first and the fourth. The
    // "::" is needed because the method of the same name hides the program's own log function.
    // That call is made with the lock held, so it must not lead back here: a std::mutex cannot be
    // taken twice by one thread.
    if (!ok && !echecSignale_)
        ::Journaliser("Journal des \xE9v\xE9nements HTTP : \xE9" "criture impossible dans " + fichier);
    // A success clears the mark, so the next failure is reported again.
    echecSignale_ = !ok;
    return ok;
}
