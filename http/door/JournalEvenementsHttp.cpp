/*
 * Writes the events of the web service, one line each, into one file a day that a browser opens as
 * a page: a fixed head with the viewer script, then calls of AjouterEvenement that fill its table.
 * Journaliser first decides under the lock whether an event is written or just counted, then
 * formats it unlocked and takes the lock again for Ecrire, which opens, replaces, bounds and
 * repairs the day's file. Counts left by repeated requests and by login pages come out later as
 * summary lines, through Balayer. The file state, the series and the login page counts are all
 * shared under verrou_.
 */
#include "http/door/JournalEvenementsHttp.h"

#include "foundation/Calendrier.h"
#include "foundation/Fichiers.h"
#include "foundation/Horloge.h"
#include "foundation/Journal.h"
#include "foundation/Utilitaires.h"
#include "http/kit/EncodeursPage.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Ends the lines of the page head; the event lines appended after it end with a line feed alone.
constexpr char FinLigne[] = "\r\n";

// The viewer page: styles, the script that collects and shows the events,
// and the body that the event lines follow. Every text reaches the table
// through text nodes.
constexpr const char *LignesEntete[] = {
    "<HTML>",
    " <HEAD>",
    "<META http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">",
    "<TITLE>Journal des \xE9v\xE9nements du service web</TITLE>",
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

// Pads to two digits at least: 7 gives "07" and 12 gives "12", while a longer number keeps its
// digits.
std::string DeuxChiffres(int n)
{
    char texte[8];
    std::snprintf(texte, sizeof texte, "%02d", n);
    return texte;
}

} // namespace

// One argument of the script call: the text escaped by jsString, then put between double quotes.
std::string ArgumentJournal(std::string_view texte) { return "\"" + jsString(texte) + "\""; }

// The last four arguments of AjouterEvenement, already quoted and separated. The result is made to
// be stored in SuiviConnexion, which LigneEvenementHttp copies as it stands, so it must keep
// exactly these four, in this order.
std::string TexteSuiviConnexion(std::string_view session, std::string_view systeme, std::string_view navigateur,
                                std::string_view message)
{
    return ArgumentJournal(session) + ", " + ArgumentJournal(systeme) + ", " + ArgumentJournal(navigateur) + ", " +
           ArgumentJournal(message);
}

// Builds the call with nine arguments in the order AjouterEvenement declares them: time, address,
// method, path, status, then the four of the connection. The viewer finds its columns by position,
// so a change of order here must be made in the script of the head too. No line feed is added: the
// callers append it.
std::string LigneEvenementHttp(std::string_view heure, const EvenementHttp &evenement)
{
    // The path is escaped first and its slashes are replaced afterwards, so the backslashes added
    // below do not go through jsString again. Each slash becomes two backslashes in the file,
    // which the script reads as one: /a/b is shown as \a\b, and no slash of the path is left
    // inside the SCRIPT element.
    const std::string chemin = jsString(evenement.Chemin);
    std::string cheminJournal = "\"";
    for (char c : chemin)
        if (c == '/')
            cheminJournal += "\\\\";
        else
            cheminJournal += c;
    cheminJournal += '"';
    std::string ligne = "<SCRIPT>AjouterEvenement (";
    ligne += ArgumentJournal(heure) + ", " + ArgumentJournal(evenement.Adresse) + ", " +
             ArgumentJournal(evenement.Methode) + ", " + cheminJournal + ", " +
             ArgumentJournal(std::to_string(evenement.Statut)) + ", ";
    // An event without connection details still gets four empty arguments, so that the call has
    // its nine. A text that is given goes in without any escaping here: it must come from
    // TexteSuiviConnexion.
    ligne += evenement.SuiviConnexion.empty() ? TexteSuiviConnexion("", "", "", "") : evenement.SuiviConnexion;
    ligne += ");</SCRIPT>";
    return ligne;
}

// Joins the head into one text. BODY is left open at its end, so that event lines can be appended
// for the whole day without rewriting anything; the browser runs them as it reads them, and onload
// then draws the table from what they collected.
std::string EnteteJournalHtml()
{
    std::string entete;
    for (const char *ligne : LignesEntete) {
        entete += ligne;
        entete += FinLigne;
    }
    return entete;
}

namespace {

// A TDateTime counts in days, its whole part being the day, so spans are fractions of a day: 1440
// minutes or 86400 seconds to one.
constexpr double MinuteJournal = 1.0 / 1440;
constexpr double SecondeJournal = 1.0 / 86400;

// The time of day as "08:05:09"; the milliseconds are decoded because DecoderHeure gives them, and
// dropped.
std::string Heure(TDateTime date)
{
    int heure, minute, seconde, milliseconde;
    DecoderHeure(date, heure, minute, seconde, milliseconde);
    return DeuxChiffres(heure) + ":" + DeuxChiffres(minute) + ":" + DeuxChiffres(seconde);
}

} // namespace

// Touches no file: the folder is made and the day's file opened when a first line is written.
// NomFichier joins the folder and the name directly, so `repertoire` must end with its separator.
TJournalEvenements::TJournalEvenements(std::string repertoire, LimitesJournal limites)
    : repertoire_(std::move(repertoire)), limites_(limites)
{
}

// The counts still held are written while the file and the maps exist, before the members are
// destroyed.
TJournalEvenements::~TJournalEvenements() { Vider(); }

std::string TJournalEvenements::RepertoireEvenements()
{
    return RepertoireApplication() + "journaux/evenements/";
}

// The name carries the date with month and day padded, as in 2024-03-07.log, so names sort by
// date. The extension matters too: Elaguer looks at .log files alone.
std::string TJournalEvenements::NomFichier(TDateTime date) const
{
    int annee, mois, jour;
    DecoderDate(date, annee, mois, jour);
    return repertoire_ + std::to_string(annee) + "-" + DeuxChiffres(mois) + "-" + DeuxChiffres(jour) + ".log";
}

// The name the clock gives now; it neither creates the file nor tells whether it exists.
std::string TJournalEvenements::FichierDuJour() const { return NomFichier(HorlogeCourante().Maintenant()); }

// Removes the oldest files of the folder (last written first) until the
// others and a full new day fit within the folder's bound.
void TJournalEvenements::Elaguer(const std::string &fichierDuJour)
{
    // What is needed to choose and remove a file, read once so that the sort does not go back to
    // the disk.
    struct Fichier {
        std::filesystem::file_time_type Date;
        std::string Chemin;
        uint64_t Taille;
    };
    std::vector<Fichier> fichiers;
    uint64_t total = 0;
    std::error_code erreur;
    // With an error code given, a folder that cannot be opened yields an empty loop rather than an
    // exception.
    for (const auto &entree : std::filesystem::directory_iterator(repertoire_, erreur)) {
        std::error_code e;
        // The day's file stays out of both the list and the total: its room is what `place` sets
        // aside below, whatever its size is now.
        if (!entree.is_regular_file(e) || entree.path().extension() != ".log" || entree.path() == fichierDuJour)
            continue;
        const uint64_t taille = entree.file_size(e);
        fichiers.push_back({entree.last_write_time(e), entree.path().string(), taille});
        total += taille;
    }
    std::sort(fichiers.begin(), fichiers.end(), [](const Fichier &a, const Fichier &b) { return a.Date < b.Date; });
    // What the earlier days may keep. With a folder bound of 100 and a day bound of 10, 90 is
    // left: files of 40, 35 and 30, oldest first, total 105, so the first goes and 65 remain. When
    // the day bound reaches the folder bound the result is 0, since an unsigned subtraction would
    // wrap to a huge value; removal then goes on until the total is 0.
    const uint64_t place = limites_.TailleMaxDossier > limites_.TailleMaxJour
                               ? limites_.TailleMaxDossier - limites_.TailleMaxJour
                               : 0;
    for (const Fichier &f : fichiers) {
        if (total <= place)
            break;
        // A file that could not be removed keeps its size in the total, so the loop makes up for
        // it with the next oldest.
        if (std::filesystem::remove(f.Chemin, erreur)) {
            total -= f.Taille;
            ::Journaliser("Journal des \xE9v\xE9nements HTTP : " + f.Chemin + " retir\xE9 (dossier plein)");
        }
    }
}

// Opens the day's file (the folder made first), with its size and identity.
bool TJournalEvenements::Ouvrir(TDateTime maintenant)
{
    // The former file is closed and its day forgotten before anything can fail: after an early
    // return there is no open file, and the next Ecrire comes back here.
    fichier_.reset();
    jourOuvert_ = -1;
    if (!CreerArborescencePrivee(repertoire_))
        return false;
    const std::string fichier = NomFichier(maintenant);
    // fichierOuvert_ outlives the closing of the file, so opening the same name again, after a
    // failure or a replacement, does not go through the folder once more.
    if (fichier != fichierOuvert_) {
        // A new day (or the first line of this run): room in the folder.
        fichierOuvert_ = fichier;
        Elaguer(fichier);
    }
    fichier_.reset(OuvrirJournalPrive(fichier));
    struct stat etat {};
    if (!fichier_ || ::fstat(::fileno(fichier_.get()), &etat) != 0) {
        fichier_.reset();
        return false;
    }
    // Device and inode together identify the file behind the descriptor; FichierRemplace compares
    // them with what the name leads to later.
    peripherique_ = etat.st_dev;
    noeud_ = etat.st_ino;
    // The real size is read at each opening. A restart in the middle of a day therefore goes on
    // after the lines already there, without a second head, and a file already at its bound is
    // taken as full at once.
    tailleFichier_ = static_cast<uint64_t>(etat.st_size);
    jourPlein_ = tailleFichier_ >= limites_.TailleMaxJour;
    // The whole part of the date is the day number that Ecrire compares, so the first line after
    // midnight opens another file.
    jourOuvert_ = static_cast<int64_t>(std::floor(maintenant));
    verification_ = maintenant;
    return true;
}

// At most once a second of the clock: the open file is no longer the one
// of its name (renamed, removed). The folder and the file get their
// narrow rights back on the way.
bool TJournalEvenements::FichierRemplace(TDateTime maintenant)
{
    // The second comparison covers a clock set back: the difference is then negative, and without
    // it no check would be made until the clock had caught up. Between two checks, lines still go
    // to the open file even if it has been renamed.
    if (maintenant - verification_ < SecondeJournal && maintenant >= verification_)
        return false;
    // Noted before the checks, so that a failing one also waits its second. Any `true` below sends
    // Ecrire to Ouvrir, which starts again from the name.
    verification_ = maintenant;
    if (!CreerArborescencePrivee(repertoire_))
        return true;
    struct stat etat {};
    // The inode alone would not do, as its number is unique within one device. A name that leads
    // nowhere counts as replaced too.
    if (::stat(fichierOuvert_.c_str(), &etat) != 0 || etat.st_dev != peripherique_ || etat.st_ino != noeud_)
        return true;
    // Any right of the group or of others brings the file back to reading and writing by its
    // owner. The change goes through the descriptor, so it applies to the file being written,
    // whatever the name becomes meanwhile.
    if ((etat.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::fchmod(::fileno(fichier_.get()), S_IRUSR | S_IWUSR);
    return false;
}

// Appends one line (line feed included) to the day's file, within its bound.
bool TJournalEvenements::Ecrire(const std::string &ligne, TDateTime maintenant)
{
    // Called with verrou_ held. It stays false when the file cannot be opened, which then counts
    // as a failed write.
    bool ok = false;
    // The order of the tests matters: FichierRemplace uses fichier_ and fichierOuvert_, so it is
    // asked only for a file that is open and of the right day. Any test that fails leads to
    // Ouvrir.
    if ((fichier_ && jourOuvert_ == static_cast<int64_t>(std::floor(maintenant)) && !FichierRemplace(maintenant)) ||
        Ouvrir(maintenant)) {
        // A line dropped because the day is full is not a failure. The test comes after the
        // opening, because Ouvrir works jourPlein_ out afresh for a new day.
        if (jourPlein_)
            return true;
        // `texte` points at whichever text is to be written; `plein` and `avecEntete` are declared
        // at this level so that they still exist when fwrite reads through it.
        std::string plein;
        const std::string *texte = &ligne;
        // With a bound of 1000 and 950 bytes written, a line of 60 would reach 1010: the notice
        // goes in its place, and the lines after it stop at jourPlein_. The notice itself is not
        // measured, so the file may end a little above the bound.
        if (tailleFichier_ + ligne.size() > limites_.TailleMaxJour) {
            // One last line, then nothing more this day.
            jourPlein_ = true;
            EvenementHttp evenement;
            evenement.SuiviConnexion =
                TexteSuiviConnexion("", "", "", "Journal du jour plein : les requ\xEAtes suivantes ne sont plus "
                                                "\xE9" "crites");
            plein = LigneEvenementHttp(Heure(maintenant), evenement) + "\n";
            texte = &plein;
        }
        std::string avecEntete;
        // The size is also 0 after a failed first write that was cut back, so the head is then
        // tried again with the next line. Its bytes count towards the day's size.
        if (tailleFichier_ == 0) {
            // A new file gets the page head first.
            avecEntete = EnteteJournalHtml() + "\n" + *texte;
            texte = &avecEntete;
        }
        // fwrite may do no more than fill the buffer, and a full disk then shows at the flush:
        // both results are needed. fflush stands first in its expression so that it runs even
        // after a short fwrite.
        ok = std::fwrite(texte->data(), 1, texte->size(), fichier_.get()) == texte->size();
        ok = std::fflush(fichier_.get()) == 0 && ok;
        if (ok) {
            // The size is kept by addition, which spares a call to the system for each line; it
            // must follow exactly what reached the file, since the cut below returns to it.
            tailleFichier_ += texte->size();
        } else {
            // A file that cannot grow (a full disk, the process's file-size
            // limit) may have taken the first part of the line: nothing of
            // it stays, and nothing of it is written again at the close.
            ::__fpurge(fichier_.get());
            struct stat etat {};
            // The cut goes back to the end of the last whole line, and is made only when the file
            // did grow. Its result is not used: the file is closed just after, and Ouvrir reads
            // the size that is really there.
            const int fd = ::fileno(fichier_.get());
            if (::fstat(fd, &etat) == 0 && static_cast<uint64_t>(etat.st_size) > tailleFichier_) {
                [[maybe_unused]] const int coupe = ::ftruncate(fd, static_cast<off_t>(tailleFichier_));
            }
            fichier_.reset(); // opened again at the next line
        }
    }
    // One message for a run of failures: echecSignale_ stays set until a write succeeds, so a full
    // disk does not fill the application's log. The leading :: is needed, as the bare name would
    // find the member Journaliser.
    if (!ok && !echecSignale_)
        ::Journaliser("Journal des \xE9v\xE9nements HTTP : \xE9" "criture impossible dans " + NomFichier(maintenant));
    echecSignale_ = !ok;
    return ok;
}

// Writes the summary of a series as an event of its address and status, with no method or path.
// The time column holds the moment of writing, and the message the start of the series. The count
// is not cleared here: the caller resets or erases the series.
void TJournalEvenements::EcrireOmises(const Serie &serie, TDateTime maintenant)
{
    EvenementHttp e;
    e.Adresse = serie.Adresse;
    e.Statut = serie.Statut;
    e.SuiviConnexion = TexteSuiviConnexion("", "", "",
                                           std::to_string(serie.Omises) + " requ\xEAtes semblables non \xE9" "crites depuis " +
                                               Heure(serie.Debut));
    Ecrire(LigneEvenementHttp(Heure(maintenant), e) + "\n", maintenant);
}

void TJournalEvenements::EcrirePagesConnexionOmises(TDateTime maintenant)
{
    PagesConnexion &pages = pagesConnexion_;
    if (pages.Omises > 0) {
        // AutresAdresses counts pages of addresses that found no room in the table, not the
        // addresses themselves, so it adds one and the text says "ou plus". With 100 addresses
        // followed and 7 such pages, the line tells of 101 addresses or more.
        const size_t adresses = pages.ParAdresse.size() + (pages.AutresAdresses > 0 ? 1 : 0);
        EvenementHttp e;
        e.Adresse = pages.PlusPresente;
        e.SuiviConnexion = TexteSuiviConnexion(
            "", "", "",
            std::to_string(pages.Omises) + " pages de connexion non \xE9" "crites depuis " + Heure(pages.Debut) +
                ", de " + std::to_string(adresses) + (pages.AutresAdresses > 0 ? " adresses ou plus" : " adresses") +
                " (" + std::to_string(pages.PagesPlusPresente) + " pages de " + pages.PlusPresente + ")");
        Ecrire(LigneEvenementHttp(Heure(maintenant), e) + "\n", maintenant);
    }
    // Everything is cleared, Debut included, even when nothing was left out; a caller that opens a
    // new minute sets Debut after this call.
    pages = PagesConnexion{};
}

// Says whether a login page gets its own line, within two bounds for the minute: one for each
// address and one for all together. A page refused is counted for the summary. Called with verrou_
// held.
bool TJournalEvenements::PageConnexionAEcrire(const std::string &adresse, TDateTime maintenant)
{
    PagesConnexion &pages = pagesConnexion_;
    // The minute runs from its first page, not from the clock's round minute. A clock set back
    // also starts a new one, as the span would otherwise last until the clock caught up.
    if (maintenant - pages.Debut >= MinuteJournal || maintenant < pages.Debut) {
        EcrirePagesConnexionOmises(maintenant);
        pages.Debut = maintenant;
    }
    // Starts just past the share, so that an address with no room in the table is refused below.
    // With a share of 2 it is 3, the same value a followed address reaches at its third page.
    uint32_t demandees = limites_.PagesConnexionParAdresse + 1;
    auto it = pages.ParAdresse.find(adresse);
    // The bound on the table keeps a crowd of addresses from growing it without end during the
    // minute; those already in it go on being counted.
    if (it == pages.ParAdresse.end() && pages.ParAdresse.size() < limites_.AdressesPagesConnexionMax)
        it = pages.ParAdresse.emplace(adresse, 0).first;
    if (it != pages.ParAdresse.end()) {
        // Pages refused count here as well, so the figure given for the most present address is
        // all it asked for, written or not. The strict comparison leaves the first to reach a
        // count in place on a tie.
        demandees = ++it->second;
        if (demandees > pages.PagesPlusPresente) {
            pages.PagesPlusPresente = demandees;
            pages.PlusPresente = adresse;
        }
    } else {
        ++pages.AutresAdresses;
    }
    // The common bound applies even to an address that is within its share, and Ecrites moves only
    // for a page that gets its line.
    if (demandees <= limites_.PagesConnexionParAdresse && pages.Ecrites < limites_.PagesConnexionParMinute) {
        ++pages.Ecrites;
        return true;
    }
    ++pages.Omises;
    return false;
}

// Tells the counts of the series whose minute has passed (all with `tout`)
// and forgets them.
void TJournalEvenements::Balayer(TDateTime maintenant, bool tout)
{
    // Called with verrou_ held. Nothing here runs on a timer: a count whose minute has passed is
    // told when the next event comes, or by Vider.
    dernierBalayage_ = maintenant;
    if (tout || maintenant - pagesConnexion_.Debut >= MinuteJournal)
        EcrirePagesConnexionOmises(maintenant);
    for (auto it = series_.begin(); it != series_.end();) {
        // A series that left nothing out goes without a line. Erasing it all the same keeps the
        // map to recent addresses; erase gives the next iterator, hence no increment on that path.
        if (tout || maintenant - it->second.Debut >= MinuteJournal) {
            if (it->second.Omises > 0)
                EcrireOmises(it->second, maintenant);
            it = series_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns false only when the line could not be written: an event that is just counted, or dropped
// because the day is full, gives true.
bool TJournalEvenements::Journaliser(const EvenementHttp &evenement, bool pageDeConnexion)
{
    const TDateTime maintenant = HorlogeCourante().Maintenant();
    // A copy, as its fields are cut. The cut comes before the key is made and before escaping, so
    // it bounds the memory a series takes; two addresses that differ only past the limit share one
    // series.
    EvenementHttp coupe = evenement;
    if (coupe.Chemin.size() > limites_.LongueurMaxChamp)
        coupe.Chemin.resize(limites_.LongueurMaxChamp);
    if (coupe.Adresse.size() > limites_.LongueurMaxChamp)
        coupe.Adresse.resize(limites_.LongueurMaxChamp);
    if (coupe.Methode.size() > limites_.LongueurMaxChamp)
        coupe.Methode.resize(limites_.LongueurMaxChamp);
    // The zero character keeps address and status apart: without it, "a1" with 20 and "a" with 120
    // would both give "a120".
    std::string cle = coupe.Adresse;
    cle += '\0';
    cle += std::to_string(coupe.Statut);
    {
        // The count first: a line that is only counted costs no formatting.
        std::lock_guard<std::mutex> garde(verrou_);
        // The sweep goes through the whole map, hence at most once a second unless the clock went
        // back. It must come before the reference to a series is taken below, since it may erase
        // that series.
        if (maintenant - dernierBalayage_ >= SecondeJournal || maintenant < dernierBalayage_)
            Balayer(maintenant, false);
        if (pageDeConnexion) {
            if (!PageConnexionAEcrire(coupe.Adresse, maintenant))
                return true;
        } else {
            // One series for each address and status, made empty if new; both counts at 0 mark it
            // as such. The reference stays valid through EcrireOmises, which does not touch the
            // map.
            Serie &serie = series_[cle];
            if (serie.Ecrites + serie.Omises == 0 || maintenant - serie.Debut >= MinuteJournal ||
                maintenant < serie.Debut) {
                // What the former minute left out is told before its start and count are
                // overwritten.
                if (serie.Omises > 0)
                    EcrireOmises(serie, maintenant);
                serie = Serie{maintenant, 0, 0, coupe.Adresse, coupe.Statut};
            }
            // With a limit of 5, twenty like requests within a minute give 5 lines, then a summary
            // of 15.
            if (serie.Ecrites >= limites_.LignesParMinute) {
                ++serie.Omises;
                return true;
            }
            // Counted before the write and under the same lock as the test, so threads arriving
            // together cannot pass the limit between them.
            ++serie.Ecrites;
        }
    }
    // Formatted outside the lock, which then covers the write alone.
    const std::string ligne = LigneEvenementHttp(Heure(maintenant), coupe) + "\n";
    // Another thread may have written in between, so lines can be slightly out of order of time.
    // `maintenant` is still that of the formatting: the line goes to the file of the day it
    // belongs to.
    std::lock_guard<std::mutex> garde(verrou_);
    return Ecrire(ligne, maintenant);
}

// Writes the counts held without waiting for their minute to pass, and forgets them; the file
// stays open. It takes verrou_ itself, so it must not be called with the lock held.
void TJournalEvenements::Vider()
{
    std::lock_guard<std::mutex> garde(verrou_);
    Balayer(HorlogeCourante().Maintenant(), true);
}
