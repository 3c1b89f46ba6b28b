/*
 * Generates the script and the page body of a two-level tab menu. AjouterOnglet and
 * AjouterSousOnglet fill one flat list in which a tab's row, with sub-tab number 0, stands before
 * the rows of its sub-tabs; the composing methods walk that list and rely on this order. In the
 * page, choosing a tab runs its function, which recolours the tabs, hides the other tabs' sub-tabs
 * and runs the click function of its current sub-tab, which submits the form. The script and the
 * body refer to each other through names built from the tab and sub-tab names, so these must stay
 * in step.
 */
#include "http/kit/VCLOngletsHTML.h"

#include "foundation/Collation.h"
#include "http/kit/EncodeursPage.h"

namespace {

constexpr char FinLigne[] = "\r\n";
constexpr size_t LongueurMaxTexteOnglet = 255;

// Appends lines, each ended by CR LF.
class Texte {
public:
    // As + binds tighter than <<, a concatenation between two << is one line. The line ends matter
    // to the script: several generated statements have no semicolon and end with their line, as do
    // the // comments.
    Texte &operator<<(std::string_view ligne)
    {
        texte_ += ligne;
        texte_ += FinLigne;
        return *this;
    }
    // Without a line end.
    void Ajouter(std::string_view morceau) { texte_ += morceau; }
    std::string &Valeur() { return texte_; }

private:
    std::string texte_;
};

// Keeps at most the first 255 bytes; a shorter text comes back whole.
std::string Couper(std::string_view texte) { return std::string(texte.substr(0, LongueurMaxTexteOnglet)); }

} // namespace

// Fills what tabs and sub-tabs have in common. The tab number and name come from the current
// state, so the caller must set them first. Colours are just cut here and go through css() when
// they are written.
TypeLigneOnglet TMenuJavascript::NouvelleLigne(uint32_t sousOnglet, std::string_view libelle,
                                               std::string_view couleurActive, std::string_view couleurInactive,
                                               int32_t largeur, int32_t reserve) const
{
    TypeLigneOnglet ligne;
    ligne.Onglet = numeroOngletCourant_;
    ligne.SousOnglet = sousOnglet;
    ligne.Reserve = reserve;
    ligne.Largeur = largeur;
    ligne.NomOnglet = nomOngletCourant_;
    ligne.Libelle = MajusculesLatin1(Couper(libelle));
    ligne.CouleurActive = Couper(couleurActive);
    ligne.CouleurInactive = Couper(couleurInactive);
    return ligne;
}

// Opens a tab that the following AjouterSousOnglet calls belong to. A hidden tab gets no row and
// no number, so the visible ones are numbered 1, 2, 3 without gaps, and its sub-tabs are dropped
// with it.
void TMenuJavascript::AjouterOnglet(bool visible, std::string_view nom, std::string_view libelle,
                                    std::string_view couleurActive, std::string_view couleurInactive, int32_t largeur,
                                    int32_t reserve)
{
    nomOngletCourant_.clear();
    ongletCourantVisible_ = visible;
    if (!visible)
        return;
    ++numeroOngletCourant_;
    numeroSousOngletCourant_ = 0;
    // The name becomes part of script function and variable names, hence the reduction to an
    // identifier. Two tabs whose names end up equal would define the same functions.
    nomOngletCourant_ = identifiant(Couper(nom));
    lignes_.push_back(NouvelleLigne(0, libelle, couleurActive, couleurInactive, largeur, reserve));
}

void TMenuJavascript::AjouterSousOnglet(bool condition, std::string_view nom, std::string_view libelle,
                                        std::string_view couleurActive, std::string_view couleurInactive,
                                        std::string_view cible, int32_t largeur, int32_t reserve, bool defaut)
{
    // Tested before the number is taken: if the second of three sub-tabs is left out, the others
    // are numbered 1 and 2.
    if (!ongletCourantVisible_ || !condition)
        return;
    TypeLigneOnglet ligne =
        NouvelleLigne(++numeroSousOngletCourant_, libelle, couleurActive, couleurInactive, largeur, reserve);
    ligne.NomSousOnglet = identifiant(Couper(nom));
    ligne.Cible = Couper(cible);
    ligne.Defaut = defaut;
    lignes_.push_back(std::move(ligne));
}

uint32_t TMenuJavascript::NombreOnglets() const
{
    uint32_t n = 0;
    for (const TypeLigneOnglet &l : lignes_)
        n += l.SousOnglet == 0 ? 1 : 0;
    return n;
}

// The script expression for a form of the page, such as "document." followed by the name reduced
// to an identifier.
std::string TMenuJavascript::Form(const std::string &nom) const { return "document." + identifiant(nom); }

// ---------------------------------------------------------------- script

std::string TMenuJavascript::TexteFonctionsSousOnglets() const
{
    // One pass builds two texts: the state variables, and one function per tab that turns a
    // sub-tab number into a call of its click function. For tabs A and B the variables read
    // etatA=1, posA=1, etatB=0, posB=1: the first tab starts as the active one, each on its first
    // sub-tab.
    Texte etats, fonctions;
    bool premier = true;
    for (const TypeLigneOnglet &l : lignes_) {
        if (l.SousOnglet == 0) {
            etats << "etat" + l.NomOnglet + (premier ? "=1;" : "=0;") << "pos" + l.NomOnglet + "=1;";
            // A tab's function can be closed only when the next tab begins; the first brace ends
            // the switch, the second the function.
            if (!premier)
                fonctions << "}" << "}";
            // The switch has no default, so a number without a sub-tab does nothing.
            fonctions << "function sousonglet" + l.NomOnglet + " (pos)" << "{" << "switch(pos){";
        } else {
            fonctions << "case " + std::to_string(l.SousOnglet) + " : click" + l.NomOnglet + "_" + l.NomSousOnglet +
                             " ();break;";
        }
        premier = false;
    }
    // Without any tab there is no function to close.
    if (!lignes_.empty())
        fonctions << "}" << "}";
    return etats.Valeur() + fonctions.Valeur();
}

std::string TMenuJavascript::TexteActiverOnglet() const
{
    // Gathers three parts in one pass because they must be written one after the other: clear the
    // state of all tabs, give them the inactive look, then mark the chosen one. Mixed tab by tab,
    // a later tab's reset could not undo the choice, but the chosen tab's own reset has to come
    // before its marking.
    Texte remises, classes, tests;
    for (const TypeLigneOnglet &l : lignes_) {
        if (l.SousOnglet != 0)
            continue;
        const std::string n = std::to_string(l.Onglet);
        remises << "etat" + l.NomOnglet + " = 0;";
        // Position 0 matches no tab, which accueil() uses to leave them all inactive. The choice
        // also colours the strip "couleurmenu" that holds the sub-tabs.
        tests << "if (pos == " + n + ")" << "{" << "  etat" + l.NomOnglet + " =1;"
              << "  changeclass(\"Onglet" + n + "\",\"Onglet_OngletSelectionne\");"
              << "  changecouleurcellule (\"Onglet" + n + "\",\"" + css(l.CouleurActive) + "\")"
              << "  changecouleurcellule (\"couleurmenu\",\"" + css(l.CouleurActive) + "\")" << "}";
        classes << "changeclass(\"Onglet" + n + "\",\"Onglet_Onglet\");"
                << "changecouleurcellule (\"Onglet" + n + "\",\"" + css(l.CouleurInactive) + "\");";
    }
    Texte t;
    t << "function Onglet_ActiverOnglet (pos)" << "{";
    t.Ajouter(remises.Valeur());
    t << "";
    t.Ajouter(classes.Valeur());
    t << "";
    t.Ajouter(tests.Valeur());
    t << "" << "}";
    return t.Valeur();
}

std::string TMenuJavascript::TexteCacherSousOnglets() const
{
    // Writes a switch with one case per tab that gives all its sub-tab cells the class "hide". The
    // break of a case is written when the next tab begins, and after the loop for the last one.
    Texte t;
    t << "function cachersonglet (no)" << "{" << "switch (no)" << "{";
    bool premier = true;
    for (const TypeLigneOnglet &l : lignes_) {
        if (l.SousOnglet == 0) {
            if (!premier)
                t << "break;";
            t << "case " + std::to_string(l.Onglet) + " :";
        } else {
            t.Ajouter("changeclass(\"btn" + l.NomOnglet + "_" + l.NomSousOnglet + "\",\"hide\");");
        }
        premier = false;
    }
    // A switch without any case holds no statement.
    if (!lignes_.empty())
        t << "break;";
    t << "}" << "}";
    return t.Valeur();
}

std::string TMenuJavascript::TexteRevenirSurOnglet() const
{
    // Runs the function of the tab whose state is 1, with the sub-tab number last kept for it, so
    // the user comes back to the same place.
    Texte t;
    t << "function revenirsuronglet()";
    t.Ajouter("{");
    for (const TypeLigneOnglet &l : lignes_)
        if (l.SousOnglet == 0)
            t << "if (etat" + l.NomOnglet + " == 1) " + l.NomOnglet + "(pos" + l.NomOnglet + ");";
    t << "}";
    return t.Valeur();
}

// Writes accueil() and one function per tab, named after the tab and taking a sub-tab number.
std::string TMenuJavascript::TexteFonctionsOnglets() const
{
    const std::string form = Form(FormNom);
    Texte t;
    t << "function accueil()" << "{";
    if (NombreOnglets() > 0)
        t << " Onglet_ActiverOnglet (0);";
    // The submission is put off by 100 ms, so accueil() returns before the form is sent.
    t << " " + form + ".target=\"date\";" << " " + form + ".page.value=\"accueil\";"
      << " setTimeout(\"" + form + ".submit()\",100);" << "}";
    for (const TypeLigneOnglet &onglet : lignes_) {
        if (onglet.SousOnglet != 0)
            continue;
        // The refusal test comes first: if the change is not possible, the function returns before
        // touching any colour or state.
        t << "function " + onglet.NomOnglet + "(pos) {" << "if (ChangementOngletImpossible ())" << "  return false;"
          << "PageModifiee (false);" << "Onglet_ActiverOnglet (" + std::to_string(onglet.Onglet) + ");";
        for (const TypeLigneOnglet &l : lignes_)
            if (l.Onglet == onglet.Onglet && l.SousOnglet != 0)
                t << "changecouleurbordure (\"btn" + l.NomOnglet + "_" + l.NomSousOnglet + "\",\"" +
                         css(onglet.CouleurActive) + "\");";
        // Hides the sub-tabs of the other tabs. Those of this tab are shown by the last call
        // below, as the click function it reaches replaces their "hide" class.
        for (const TypeLigneOnglet &l : lignes_)
            if (l.SousOnglet == 0 && l.Onglet != onglet.Onglet)
                t << "cachersonglet(" + std::to_string(l.Onglet) + ");";
        t << "sousonglet" + onglet.NomOnglet + "(pos);}";
    }
    return t.Valeur();
}

std::string TMenuJavascript::TexteFonctionsClic() const
{
    const std::string form = Form(FormNom);
    Texte t;
    for (const TypeLigneOnglet &clic : lignes_) {
        if (clic.SousOnglet == 0)
            continue;
        t << "function click" + clic.NomOnglet + "_" + clic.NomSousOnglet + "(){"
          << "pos" + clic.NomOnglet + "=" + std::to_string(clic.SousOnglet) + ";" << "if (ChangementOngletImpossible ())"
          << "  return false;" << "PageModifiee (false);";
        // Goes through all sub-tabs of the same tab, not just the chosen one, because the previous
        // choice has to lose its selected class and colour. This also makes them visible after a
        // change of tab.
        for (const TypeLigneOnglet &l : lignes_) {
            if (l.Onglet != clic.Onglet || l.SousOnglet == 0)
                continue;
            const std::string bouton = "\"btn" + l.NomOnglet + "_" + l.NomSousOnglet + "\"";
            const bool choisi = l.SousOnglet == clic.SousOnglet;
            t << "changeclass(" + bouton + ",\"" + (choisi ? "Onglet_SousOngletSelectionne" : "Onglet_SousOnglet") +
                     "\");"
              << "changecouleurcellule (" + bouton + ",\"" + css(choisi ? l.CouleurActive : l.CouleurInactive) + "\");";
        }
        // The page asked for is the sub-tab's name, and the answer goes to the frame or window
        // named by its target. The name is already an identifier; the target is free text and so
        // goes through jsString.
        t << "Connexion.RecupererEntete (" + form + ");" << form + ".target=\"" + jsString(clic.Cible) + "\";"
          << form + ".page.value=\"" + clic.NomSousOnglet + "\";" << form + ".submit();}";
    }
    return t.Valeur();
}

// Writes the connection functions first, then the tab functions. The functions for the login
// fields are defined in either case, with an empty body when the page has no identification.
Script TMenuJavascript::ComposerScript() const
{
    std::string ongletDefaut;
    uint32_t sousOngletDefaut = 0;
    // The loop does not stop at the first match: if several sub-tabs are marked as default, the
    // last one wins.
    for (const TypeLigneOnglet &l : lignes_)
        if (l.Defaut) {
            ongletDefaut = l.NomOnglet;
            sousOngletDefaut = l.SousOnglet;
        }
    // A call such as "Notes(2);" for a tab Notes whose second sub-tab is the default: it acts like
    // a choice by the user, up to the form's submission. Without a default the line is left out.
    const std::string ligneDefaut =
        ongletDefaut.empty() ? std::string() : "    " + ongletDefaut + "(" + std::to_string(sousOngletDefaut) + ");";
    const std::string form = Form(FormNom);
    const std::string identification = Form(FormIdentification);

    Texte t;
    t << "var Connexion = parent.enteteconnexion;";
    t << " function effacerlecombo()" << " {";
    if (AvecListeEleves) {
        // Removes the options from the last down to number 1, since removing from the front would
        // shift the numbers of those left. Option 0 is then replaced and the list hidden.
        t << "  for (loop =" + form + ".select_combo.length-1 ; loop > 0; loop--)";
        t.Ajouter("  " + form + ".select_combo.options[loop]=null;");
        t << "  " + form + ".select_combo.options[0]=new Option(\"aucun \xE9l\xE8ve\");"
          << "  " + form + ".select_combo.style.display=\"none\";";
    }
    t << " }";

    // Called every 50 ms by the timer set in the body's onload. It does nothing until the
    // connection frame reports that it is loaded, then stops the timer so that the rest runs once.
    t << "function Initialisation ()" << "{" << "  if (Connexion.PageChargee)" << "  {" << "    clearInterval (Interval);";
    if (AvecIdentification) {
        // Hands the session's values to the connection frame as script strings. This comes before
        // the default tab is opened below, as that submits a form.
        t << "    Connexion.ChangerEtatConnexion ('" + std::string(EstConnecte ? "1" : "0") + "','" +
                 std::to_string(NumeroSession) + "', '" + jsString(CleSessionPage) + "', '" + jsString(CleConnexion) +
                 "', '" + jsString(EtatConnexionChiffre) + "', '" + jsString(JetonCompteChiffre) + "');"
          << "    Connexion.RestaurerConnexion (" + identification + ");"
          << "    Connexion.SetMessageAccueil (Onglet_DerniereConnexion);"
          << identification + ".bouton.disabled = false;";
        // The two fields are opened for typing only while nobody is connected.
        if (!EstConnecte)
            t << identification + ".compte.readOnly = false;" << identification + ".pwd.readOnly = false;"
              << "changeclass (\"idcompte\", \"Texte10 Onglet_SaisieNom Onglet_SaisieActive\");"
              << "changeclass (\"idpwd\", \"Texte10 OngletSaisieMotDePasse Onglet_SaisieActive\");";
        // An empty list becomes an empty script string, so the call still has an argument.
        const std::string liste = ListeEleves.empty() ? std::string("\"\"") : ListeEleves.Texte();
        t << " if (Connexion.cle1==\"\")  { remplircombo(\"\");} else {remplircombo(" + liste + ");};";
        if (!ligneDefaut.empty())
            t << ligneDefaut;
        // With GEspaceENT set, the login fields and button are hidden, and SeConnecter is called
        // at once if nobody is connected yet.
        t << "    FocusSaisieConnection ();" << "if (top.enteteconnexion.GEspaceENT)" << "{"
          << identification + ".compte.style.display = \"none\";" << identification + ".pwd.style.display = \"none\";"
          << identification + ".bouton.style.display = \"none\";" << "}" << "if (Connexion.EstConnecte ()==false)"
          << "{" << "if (top.enteteconnexion.GEspaceENT)" << "{" << "SeConnecter ();" << "}" << "}";
    } else {
        t << "Connexion.pagechargee = true;";
        if (!ligneDefaut.empty())
            t << ligneDefaut;
    }
    t << "  }" << "}";

    t << "function FocusSaisieConnection ()" << "{";
    // Puts the cursor in the first empty field: the account if it is empty, else the password.
    // With both filled the focus stays where it is.
    if (AvecIdentification)
        t << "  var LCompteVide = (" + identification + ".compte.value == \"\")"
          << "  var LPwdVide    = (" + identification + ".pwd.value == \"\")" << "  if (!LCompteVide && LPwdVide)"
          << "   document.getElementById(\"idpwd\").focus ()" << "  else if (LCompteVide && !LPwdVide)"
          << "   document.getElementById(\"idcompte\").focus ()" << "  else if (LCompteVide && LPwdVide)"
          << "   document.getElementById(\"idcompte\").focus ()";
    t << "}";

    t << " function SeConnecter ()" << " {";
    if (AvecIdentification) {
        const std::string entete = Form(FormNomEntete);
        // The usual case. With both fields filled it disconnects a connected user, unless that is
        // refused, and otherwise saves the entry and connects; with one missing it moves the focus
        // there.
        t << "if (!top.enteteconnexion.GEspaceENT)" << "{//si je suis en connection normale"
          << "  var LCompteVide = (" + identification + ".compte.value == \"\")"
          << "  var LPwdVide    = (" + identification + ".pwd.value    == \"\")" << "  if (!LCompteVide && !LPwdVide)"
          << "  {" << "   if (Connexion.EstConnecte ())" << "   {" << "    if (DeconnexionImpossible ())"
          << "     return false;" << "    Connexion.SeDeconnecter (" + entete + ")" << "   }" << "   else" << "   {"
          << "    Connexion.SauverConnexion (" + identification + ")" << "    Connexion.SeConnecter (" + entete + ")"
          << "   }" << "  }" << "  else" << "   FocusSaisieConnection ();" << "}//si je suis en connection normale";
        // In the GEspaceENT case a token takes the place of the account and the password is left
        // empty. The token is read from the first frame, or from top.espaceent if that read
        // throws.
        t << "if (top.enteteconnexion.GEspaceENT)" << "{//si je suis en connection ENT" << "var LJeton;" << "try" << "{"
          << "  LJeton = top.frames[0].GJeton;" << "}" << "catch (e)" << "{" << "  LJeton = top.espaceent.GJeton;"
          << "}" << "  " + identification + ".compte.value = LJeton;"
          << "  " + identification + ".pwd.value    = \"\";" << "   if (Connexion.EstConnecte ())" << "   {"
          << "    if (DeconnexionImpossible ())" << "     return false;"
          << "    Connexion.SeDeconnecter (" + entete + ");" << "    top.close();" << "    " << "   }" << "   else"
          << "   {" << "    Connexion.SauverConnexion (" + identification + ")"
          << "    Connexion.SeConnecter (" + entete + ")" << "   }" << "}//si je suis en connection ENT"
          << "  return false";
    }
    t << " }";

    // The order of the parts is free: function declarations are known to the whole script before
    // it runs, and the state variables are set while it loads, before the timer calls anything.
    for (const std::string &partie : {TexteFonctionsSousOnglets(), TexteActiverOnglet(), TexteCacherSousOnglets(),
                                      TexteRevenirSurOnglet(), TexteFonctionsOnglets(), TexteFonctionsClic()}) {
        t.Ajouter(partie);
        t << "";
    }
    // Built by this menu from code and escaped values only.
    return Script::Brut(t.Valeur());
}

// ---------------------------------------------------------------- body

Html TMenuJavascript::ComposerCorps() const
{
    Texte t;
    // Interval is set without a declaration and is thus global, which lets Initialisation stop the
    // timer by that name.
    t << "<body class=\"BodySansBordure\" onload=\"Interval = setInterval('Initialisation ()', 50);\">" << "<script>";
    // These variables must stand before Onglet_Initialisation and the Onglet_Compose calls,
    // because scripts in the body run in the order of the page.
    t << " var Onglet_NbrOnglets = " + std::to_string(NombreOnglets()) + ";"
      << " var Onglet_FormActionEntete = \"" + jsString(FormActionEntete) + "\";"
      << " var Onglet_FormNomEntete = \"" + jsString(FormNomEntete) + "\";"
      << " var Onglet_FormAction = \"" + jsString(FormAction) + "\";"
      << " var Onglet_FormNom = \"" + jsString(FormNom) + "\";"
      << " var Onglet_FormIdentification = \"" + jsString(FormIdentification) + "\";"
      << " var Onglet_NomTitre = \"" + jsString(NomTitre) + "\";"
      << " var Onglet_NomEtablissement = \"" + jsString(NomEtablissement) + "\";"
      << " var Onglet_TexteLogin = \"" + jsString(TexteLogin) + "\";"
      << " var Onglet_EstConnecte = " + std::string(EstConnecte ? "1" : "0") + ";"
      << " var Onglet_DerniereConnexion = \"" + jsString(DerniereConnexion) + "\";" << " Onglet_Initialisation ()"
      << "</script>";
    t << "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" class=\"Onglet_Principal\">"
      << " <tr><td width=\"100%\">" << "  <script>Onglet_ComposeTitre ();</script>" << " </td></tr>"
      << " <tr><td align=\"left\">";
    // The texts are escaped twice, from the inside out: html() for the markup the script writes
    // into the page, then jsString() for the string that carries it.
    if (AvecIdentification)
        t << "<script>" << "if (!top.enteteconnexion.GEspaceENT)"
          << "  Onglet_ComposeIdentification (\"" + jsString(html(TexteLogin)) +
                 "&nbsp;:\",\"Mot&nbsp;de&nbsp;passe&nbsp;:\");"
          << "if (top.enteteconnexion.GEspaceENT)" << "{"
          << "document.write(\"<table width=100% cellspacing=0 cellpadding=0><tr><td>\");"
          << "document.write(\"<FONT color=#FFFFFF class=Texte11 Onglet_Titre>&nbsp;&nbsp;" + jsString(html(TitreENT)) +
                 "</FONT>\");"
          << "document.write(\"</td><td>\");" << "  Onglet_ComposeIdentification (\"\",\"\");"
          << "document.write(\"</td><td align=right>\");"
          << "document.write(\"<FONT color=#FFFFFF class=Texte11 Onglet_Etablissement>[E.N.T.]&nbsp;&nbsp;</FONT>\");"
          << "document.write(\"</td></tr></table>\");" << "}" << "</script>";
    t << " </td></tr>" << "<TR>" << "<td align=\"right\" valign=\"bottom\">"
      << "<table width=\"100%\" height=\"16\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">" << "<tr valign=\"top\">"
      << "<td> &nbsp;</td>";
    // The call is passed as text, as in "Notes(posNotes)", so it names the variable rather than
    // the number it holds now.
    for (const TypeLigneOnglet &l : lignes_)
        if (l.SousOnglet == 0)
            t << "<td width=\"176px\"><script>Onglet_ComposeOnglet (" + std::to_string(l.Onglet) + ",\"" + l.NomOnglet +
                     "(pos" + l.NomOnglet + ")\",\"" + jsString(l.Libelle) + "\", 160);</script></td>";
    t << "</tr>" << "</table>" << "</td>" << "</TR>";
    // The id is the one Onglet_ActiverOnglet colours.
    t << "<TR>" << "<TD id=\"couleurmenu\">" << "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"
      << "<tr><td height=\"5px\"><img src=\"images/espaceur.gif\" height=\"3\" border=\"0\"></td></tr>"
      << "<tr valign=\"bottom\" height=\"16\" class=\"Texte10 Gras avecmain\">";
    // The sub-tabs of all tabs share this one row and start hidden; the click functions reveal
    // those of the chosen tab.
    for (const TypeLigneOnglet &l : lignes_)
        if (l.SousOnglet != 0) {
            // Must be built like the names in the script: "btn" plus this is the id that it
            // recolours, "click" plus this the function it defines.
            const std::string nom = l.NomOnglet + "_" + l.NomSousOnglet;
            t << "<td width=\"" + std::to_string(l.Largeur) + "\" id=\"btn" + nom + "\" class=\"hide\" onClick=\"click" +
                     nom + "()\">" + html(l.Libelle) + "</td>";
        }
    t << "</tr>" << "</table>" << "</TD>" << "</TR>" << "</table>";
    // Built by this menu from code and escaped values only.
    return Html::Brut(t.Valeur());
}
