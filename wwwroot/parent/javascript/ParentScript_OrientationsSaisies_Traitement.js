// The orientation wishes page: the entry of the four ranked wishes, when
// the calendar opens one. The page calls, after its initialisation,
// TraitementChaineRecu (the catalogue of the pupil's level: orientations,
// specialities, options, host establishments; its level) then
// TraitementModif (the period system; the wishes already stored, "vide"
// when none); TraitVide when the level has no orientation.
//
// Each rank chooses an orientation, then one of its specialities, then one
// of the speciality's options, and a comment. The entry posts, as action 1
// of the page: a step text (the server takes the step from the calendar),
// then per rank "orientation@\xA3speciality@\xA3option@\xA3comment", each
// followed by "^%". Every text as text; the comments are made Latin-1 and
// go as typed (SaisieLatin1: one that cannot be posted, a character
// beyond Latin-1, "^%" or "@\xA3", which cut its rank, is told, and nothing
// is sent). Wishes validated after the session's end are given back to the
// page once the parent has logged in again (GarderSaisie, ReprendreSaisie:
// each rank where it still holds the wish it changed). Needs the other
// wishes scripts and DiversScript_Cryptage.js.
"use strict";

var OrientationsSaisies_Catalogue = null;
var OrientationsSaisies_Rangs = [];
var OrientationsSaisies_LongueurCommentaire = 255;
// What cuts a rank of the post: a comment cannot hold it.
var OrientationsSaisies_Separateurs = [SeparateurListe, SeparateurEnregistrement];

function OrientationsSaisies_Remplir(AListe, AItems, AChoisi) {
  while (AListe.firstChild) AListe.removeChild(AListe.firstChild);
  AListe.appendChild(new Option(OrientationsSaisies_Textes.choisir, "0"));
  var LIndex = 0;
  AItems.forEach(function (I, AIndex) {
    AListe.appendChild(new Option(I.Libelle, String(I.Numero)));
    if (I.Numero == AChoisi) LIndex = AIndex + 1;
  });
  AListe.selectedIndex = LIndex;
  AListe.disabled = AItems.length == 0;
}

function OrientationsSaisies_Items(ASection, ANumeros) {
  return ANumeros.map(function (N) { return ASection.Items[N]; }).filter(function (I) { return !!I; });
}

// The choices of a rank as its lists stand: the specialities of the
// orientation chosen, the options of the speciality chosen.
function OrientationsSaisies_Choix(R) {
  var C = OrientationsSaisies_Catalogue;
  var O = C.Orientations.Items[R.Orientation];
  var LSpecialites = O && O.Suite == "S" ? OrientationsSaisies_Items(C.Specialites, O.Numeros) : [];
  if (!LSpecialites.some(function (S) { return S.Numero == R.Specialite; })) R.Specialite = 0;
  var S = R.Specialite ? C.Specialites.Items[R.Specialite] : null;
  var LOptions = S && S.Suite == "O" ? OrientationsSaisies_Items(C.Options, S.Numeros) : [];
  if (!LOptions.some(function (P) { return P.Numero == R.Option; })) R.Option = 0;
  OrientationsSaisies_Remplir(R.Listes.Specialite, LSpecialites, R.Specialite);
  OrientationsSaisies_Remplir(R.Listes.Option, LOptions, R.Option);
}

// What a rank holds: its three choices and its comment as typed.
function OrientationsSaisies_Valeurs(R) {
  return [R.Orientation, R.Specialite, R.Option, R.Listes.Commentaire.value].join("\n");
}

// The page holds changes not validated while a rank holds another wish
// than the one the page was given (a comment typed then erased is none).
function OrientationsSaisies_Modifiee() {
  var LConnexion = Parent_Connexion();
  if (LConnexion)
    LConnexion.PageModifiee = OrientationsSaisies_Rangs.some(function (R) {
      return OrientationsSaisies_Valeurs(R) !== R.Origine;
    });
}

function TraitementChaineRecu(ACatalogue, ANiveau) {
  OrientationsSaisies_Catalogue = Parent_LireCatalogue(ACatalogue);
  OrientationsSaisies_Catalogue.Niveau = ANiveau;
}

function TraitVide() {
  OrientationsSaisies_Catalogue = null;
  if (OrientationsSaisies_Zone)
    Parent_Element("div", "Message", OrientationsSaisies_Textes.aucuneOrientation, OrientationsSaisies_Zone);
}

function TraitementModif(ASysteme, AItems) {
  var C = OrientationsSaisies_Catalogue, D = OrientationsSaisies_Donnees;
  if (!C || !OrientationsSaisies_Zone || !D) return;
  var LStockes = OrientationsSaisies_LireModifiables(AItems);
  var LDefinitifs = D.Phase == 4 || ASysteme == "Annuelle";
  var LZone = OrientationsSaisies_Zone;
  var LFin = LDefinitifs ? D.FinSecondeSaisie : D.FinPremiereSaisie;
  Parent_Element("div", "OrientationsSaisies_TitreListe",
                 (LDefinitifs ? OrientationsSaisies_Textes.saisieDefinitive : OrientationsSaisies_Textes.saisieProvisoire) +
                 (LFin ? OrientationsSaisies_Textes.jusquAu + LFin + ")" : ""), LZone);
  var LOrientations = OrientationsSaisies_Items(C.Orientations, C.Orientations.Ordre);
  OrientationsSaisies_Rangs = [];
  for (var r = 1; r <= 4; r++) {
    var LStocke = LStockes.filter(function (V) { return V.Rang == r; })[0] || {};
    var R = { Rang: r, Orientation: LStocke.Orientation || 0, Specialite: LStocke.Specialite || 0,
              Option: LStocke.Option || 0, Listes: {} };
    var LLigne = Parent_Element("div", "OrientationsSaisies_Rang", "", LZone);
    Parent_Element("span", "OrientationsSaisies_NumeroRang", OrientationsSaisies_Textes.rang + r, LLigne);
    ["Orientation", "Specialite", "Option"].forEach(function (ANom) {
      var LListe = document.createElement("select");
      LListe.id = "voeu" + r + ANom.toLowerCase();
      LListe.setAttribute("aria-label", OrientationsSaisies_Textes.rang + r + " - " +
                          OrientationsSaisies_Textes.colonnes[ANom.toLowerCase()]);
      LListe.className = "OrientationsSaisies_Liste";
      LLigne.appendChild(LListe);
      R.Listes[ANom] = LListe;
      LListe.addEventListener("change", (function (ARang, AChamp) {
        return function () {
          ARang[AChamp] = parseInt(this.value, 10) || 0;
          OrientationsSaisies_Choix(ARang);
          OrientationsSaisies_Modifiee();
        };
      })(R, ANom));
    });
    var LCommentaire = document.createElement("input");
    LCommentaire.type = "text";
    LCommentaire.id = "voeu" + r + "commentaire";
    LCommentaire.className = "OrientationsSaisies_Commentaire";
    LCommentaire.setAttribute("aria-label", OrientationsSaisies_Textes.rang + r + " - " +
                              OrientationsSaisies_Textes.colonnes.commentaire);
    LCommentaire.maxLength = OrientationsSaisies_LongueurCommentaire;
    LCommentaire.value = LStocke.Commentaire || "";
    LCommentaire.addEventListener("input", OrientationsSaisies_Modifiee);
    LLigne.appendChild(LCommentaire);
    R.Listes.Commentaire = LCommentaire;
    OrientationsSaisies_Remplir(R.Listes.Orientation, LOrientations, R.Orientation);
    if (!C.Orientations.Items[R.Orientation]) R.Orientation = 0;
    OrientationsSaisies_Choix(R);
    R.Origine = OrientationsSaisies_Valeurs(R);
    OrientationsSaisies_Rangs.push(R);
  }
  OrientationsSaisies_Reprendre();
  // What keeps a comment from being posted, told (SaisieLatin1).
  Parent_Element("div", "OrientationsSaisies_Message Erreur", "", LZone).id = "messageorientations";
  var LValider = document.createElement("input");
  LValider.type = "button";
  LValider.id = "validerorientations";
  LValider.className = "OrientationsSaisies_Bouton";
  LValider.value = OrientationsSaisies_Textes.valider;
  LValider.addEventListener("click", OrientationsSaisies_Valider);
  LZone.appendChild(LValider);
}

// The text the entry posts; null once a comment that cannot be posted is
// told (SaisieLatin1).
function OrientationsSaisies_TexteSaisie() {
  var LMessage = document.getElementById("messageorientations"), LRangs = [];
  for (var i = 0; i < OrientationsSaisies_Rangs.length; i++) {
    var R = OrientationsSaisies_Rangs[i];
    var LCommentaire = SaisieLatin1(R.Listes.Commentaire, LMessage, OrientationsSaisies_LongueurCommentaire,
                                    OrientationsSaisies_Separateurs);
    if (LCommentaire === null) return null;
    LRangs.push([R.Orientation, R.Specialite, R.Option, LCommentaire].join(SeparateurEnregistrement));
  }
  return ["souhaits"].concat(LRangs).join(SeparateurListe) + SeparateurListe;
}

// What names the wishes' entry kept past the session's end: the page and
// the pupil they are for.
var OrientationsSaisies_PageGardee = "orientationsaisie";
function OrientationsSaisies_Feuille() { return FicheEleveChoisi(); }

// The ranks changed, as the items of an entry kept (GarderSaisie).
function OrientationsSaisies_Changements() {
  return OrientationsSaisies_Rangs.filter(function (R) { return OrientationsSaisies_Valeurs(R) !== R.Origine; })
    .map(function (R) {
      var LTexte = ["Orientation", "Specialite", "Option"].map(function (ANom) {
        var L = R.Listes[ANom];
        return L.selectedIndex > 0 ? L.options[L.selectedIndex].text : "";
      }).filter(function (T) { return T != ""; }).concat([R.Listes.Commentaire.value]).join(" - ");
      return { Cle: String(R.Rang), Libelle: OrientationsSaisies_Textes.rang + R.Rang, Texte: LTexte, Origine: R.Origine,
               Valeur: OrientationsSaisies_Valeurs(R) };
    });
}

// The wishes kept for this pupil given back, each rank that still holds
// the wish it changed, told above the ranks.
function OrientationsSaisies_Reprendre() {
  var LEleve = OrientationsSaisies_Feuille();
  var R = ReprendreSaisie(OrientationsSaisies_PageGardee, LEleve, function (I) {
    var LRang = OrientationsSaisies_Rangs.filter(function (X) { return String(X.Rang) == I.Cle; })[0];
    if (!LRang || OrientationsSaisies_Valeurs(LRang) !== I.Origine) return false;
    var V = String(I.Valeur).split("\n");
    LRang.Orientation = parseInt(V[0], 10) || 0;
    LRang.Specialite = parseInt(V[1], 10) || 0;
    LRang.Option = parseInt(V[2], 10) || 0;
    LRang.Listes.Orientation.value = String(LRang.Orientation);
    OrientationsSaisies_Choix(LRang);
    LRang.Listes.Commentaire.value = V.slice(3).join("\n");
    return OrientationsSaisies_Valeurs(LRang) === I.Valeur;
  }, OrientationsSaisies_Zone, LEleve);
  if (!R) return;
  OrientationsSaisies_Modifiee();
  AnnoncerSaisieReprise(OrientationsSaisies_Zone, R);
}

function OrientationsSaisies_Valider() {
  var LTexte = OrientationsSaisies_TexteSaisie();
  if (LTexte === null) return;
  GarderSaisie(OrientationsSaisies_PageGardee, OrientationsSaisies_Feuille(), OrientationsSaisies_Textes.titre,
               OrientationsSaisies_Changements(), OrientationsSaisies_Feuille());
  var LConnexion = Parent_Connexion();
  if (LConnexion) LConnexion.PageModifiee = false;
  var LBouton = document.getElementById("validerorientations");
  if (LBouton) LBouton.disabled = true;
  Parent_DemanderDetail(OrientationsSaisies_Page || "orientationsaisie", "1", LTexte, window.name || "_self");
}
