// The connection object of a space: the script of the hidden frame
// "enteteconnexion", which outlives the header and the pages. The header
// frame and the pages reach it as top.enteteconnexion and call the
// functions below; it keeps the session between two header pages:
//
//   - the session number and its connection key (the challenge), given by
//     every header page (ChangerEtatConnexion);
//   - the login typed (SauverConnexion); the password only until the
//     header that follows the login has been read: the session key comes
//     ciphered under login and password ("etat"), is read here into cle1,
//     and the password is forgotten. Nothing is ever written to cookies or
//     storage, so the keys die with the window;
//   - the page key: the last one a page gave (ChangerNumeroAcces). Every
//     request of the space posts it back in "entete" (RecupererEntete):
//     session ^% page key ^% login answer ^% pupil chosen;
//   - the pupil chosen in the header's selector.
//
// A page that tells refused entries asks it to say, as they come on
// screen, which of them it showed (AccuserAffichage).
//
// It keeps, in memory only, the entry an entry page posts (what its author
// changed, Connexion_GarderSaisie) until the answer comes into the frame
// it was posted from: any page the server answers forgets it, but the
// page of an expired session (a session ends six hours after its login),
// or of one refused to this window (seen from another address), keeps it
// (Connexion_SaisiesGardees): the server read nothing of it. It is
// then shown, and given back to the same page once its author has logged
// in again (Connexion_ReprendreSaisie), to be validated anew. The refusal
// page of an entry the server refused when posted keeps it likewise
// (Connexion_SaisieRefusee), its author known already: given back when
// he shows the page again. The window keeps every entry so kept, each for
// its own page and records, until it is given back to them: an entry
// posted meanwhile from any page, for other records, leaves them all as
// they are (a second one kept for the same page and records joins the
// first, the newer values taking the place of the older). Only the account
// they were typed under takes them back, whatever password or login it
// logs in with now: every login's header gives the token of its account
// (an opaque text the server makes from the account's identity and a
// secret of its own, never from a password), ciphered as the session key
// is; the entries keep the token of the login they were typed under
// (Connexion_Auteur), and a login whose token differs (another account)
// forgets them, and so do a logout agreed and the window closed (which
// ask first). The
// logout of a session found ended (an expired page shown for it) loses
// nothing: it only brings the login of a new session, the entries kept
// for it. After its author's login, the first teachers' menu page opens
// the page of the first entry kept from a menu
// (Connexion_PageSaisieGardeeAOuvrir), and each menu page chooses the
// records of the first one kept for its page; while the page given one
// holds it not validated, the questions before it is left name it
// (Connexion_SaisieReprise).
//
// Once loaded it asks for the header of its space (entete.htm for the
// parents, entetevarlix.htm for the teachers) in the header frame. The
// ENT presentation is the frameset whose first frame is not "espace": that
// frame (espace.htm) holds the ENT ticket, used as login with an empty
// password.
//
// Needs DiversScript_Cryptage.js (with DiversScript_MD5.js and
// DiversScript_AES.js), which the page loads before it.
"use strict";

var Connexion_Separateur = "^%";
var Connexion_AucunEleve = "aucun \xE9l\xE8ve";
// What the password field shows while connected: never the password.
var Connexion_MasqueMotDePasse = "********";
// The "seconnecter" values of the header requests.
var Connexion_DemandeDeconnexion = "0", Connexion_DemandeConnexion = "1";
var Connexion_FinSessionNonIdentifiee = "2", Connexion_FinSessionIdentifiee = "3";

// The state read by the header and the pages.
var PageChargee = false;
var pagechargee = false;
var GEspaceENT = false;
var PageModifiee = false;
var ListeDeployee = false;
var cle1 = "";

var Connexion_Session = "";
var Connexion_CleConnexion = "";
var Connexion_ClePage = "";
var Connexion_Connecte = false;
var Connexion_Login = "";
var Connexion_MotDePasse = "";
var Connexion_Reponse = "";
var Connexion_ChoixEleve = Connexion_AucunEleve;
var Connexion_MessageAccueil = "";
// The entries of the window (see above), in the order they were posted,
// each { Page, Feuille, Titre, Fiche, Items, Menu } as its page gave it,
// with its state: Etat (posted, waiting for its answer in the frame Cadre;
// or kept), Auteur (the token of the account it was typed under),
// Cause (why it is kept: Connexion_CauseFin, Connexion_CauseAutreAdresse
// or Connexion_CauseRefus, Refusee then true), Reconnu (its author logged
// in since it was kept) and AOuvrir (its page not opened since his
// login); and the token of the account of the login in force.
var Connexion_Gardes = [];
var Connexion_Auteur = "";
var Connexion_FormeJetonCompte = /^[0-9A-F]{64}$/;
var Connexion_Envoyee = "envoyee", Connexion_Gardee = "gardee";
var Connexion_CauseFin = "fin", Connexion_CauseAutreAdresse = "autreadresse", Connexion_CauseRefus = "refus";
// The number of the session an expired page was shown for; the entry
// given back to a page ({ Titre, Document: the page's document }).
var Connexion_SessionFinie = "";
var Connexion_Reprise = null;
// The refusal page shown of the entry kept when posted ({ Titre, Fiche,
// Document: that page's document, Garde: the entry kept }).
var Connexion_PageRefus = null;

// The header frame and the header keyword of the space of this frameset.
function Connexion_Espace() {
  var LProfesseurs = false;
  try {
    LProfesseurs = !!top.frames["entetevarlix"];
  } catch (e) {
    LProfesseurs = false;
  }
  return LProfesseurs ? { Cadre: "entetevarlix", MotCle: "entetevarlix.htm", Accuse: "accuseavisprofesseur.htm" }
                      : { Cadre: "entete", MotCle: "entete.htm", Accuse: "accuseavisparent.htm" };
}

function Connexion_Entete(ACleReponse) {
  return [Connexion_Session, Connexion_ClePage, ACleReponse, Connexion_ChoixEleve].join(Connexion_Separateur);
}

function Connexion_ChampCache(AFormulaire, ANom, AValeur) {
  var LChamp = document.createElement("input");
  LChamp.type = "hidden";
  LChamp.name = ANom;
  LChamp.value = AValeur;
  AFormulaire.appendChild(LChamp);
}

// The first header of the space, without session: the server opens one.
function Connexion_DemanderEntete() {
  var LEspace = Connexion_Espace();
  var LFormulaire = document.createElement("form");
  LFormulaire.method = "post";
  LFormulaire.action = LEspace.MotCle;
  LFormulaire.target = LEspace.Cadre;
  LFormulaire.acceptCharset = "ISO-8859-1";
  LFormulaire.style.display = "none";
  Connexion_ChampCache(LFormulaire, "entete", ["", "", "", ""].join(Connexion_Separateur));
  Connexion_ChampCache(LFormulaire, "seconnecter", "");
  document.body.appendChild(LFormulaire);
  LFormulaire.submit();
}

// The state the header page carries: connected ("1") or not, the session
// number, the page key, the connection key, the session key and the token
// of his account, both ciphered for the user who logged in.
function ChangerEtatConnexion(AConnecte, ASession, AClePage, ACleConnexion, AEtat, AJetonCompte) {
  var LSession = String(ASession);
  // A refused login comes back without a new connection key: the one of
  // the session stays good for the next try.
  if (LSession != Connexion_Session || ACleConnexion) Connexion_CleConnexion = String(ACleConnexion);
  Connexion_Session = LSession;
  Connexion_Connecte = AConnecte == "1";
  if (Connexion_Connecte) {
    ChangerNumeroAcces(AClePage);
    if (AEtat && Connexion_Login) {
      var LCle = DechiffrerIdentification(String(AEtat), Connexion_Login, Connexion_MotDePasse);
      if (/^[A-Za-z0-9]{16}$/.test(LCle)) {
        cle1 = LCle;
        // The answer of a login (not a header shown later): its author known.
        if (Connexion_Reponse != "")
          Connexion_ReconnaitreAuteur(AJetonCompte ? DechiffrerIdentification(String(AJetonCompte), Connexion_Login,
                                                                              Connexion_MotDePasse) : "");
      }
    }
    Connexion_MotDePasse = "";
    Connexion_Reponse = "";
    // A header that cannot be read (the window lost the login) is a
    // connection of no use: it is shown as not connected.
    if (cle1 == "") Connexion_Connecte = false;
  } else {
    cle1 = "";
    Connexion_ClePage = "";
    Connexion_MotDePasse = "";
    Connexion_ChoixEleve = Connexion_AucunEleve;
  }
}

function EstConnecte() { return Connexion_Connecte && cle1 != ""; }

// The identification fields as they were typed; the password field only
// shows that one was typed while connected.
function RestaurerConnexion(AFormulaire) {
  if (!AFormulaire) return;
  if (AFormulaire.compte) AFormulaire.compte.value = Connexion_Login;
  if (AFormulaire.pwd) AFormulaire.pwd.value = EstConnecte() ? Connexion_MasqueMotDePasse : "";
}

// The login and password as typed, compared with what was stored: never
// replaced, each character beyond Latin-1 as "?" (MotDePasseSaisi,
// DiversScript_Cryptage.js, refuses those in a new password or login).
function SauverConnexion(AFormulaire) {
  Connexion_Login = TexteLatin1(AFormulaire.compte.value);
  Connexion_MotDePasse = TexteLatin1(AFormulaire.pwd.value);
}

// The login: the connection key ciphered under login and password. The
// answer is kept for the home page that follows, which tells a refusal.
// In the ENT presentation the header logs in by itself with the ticket each
// time it is shown not connected: a ticket is tried once, so that a spent
// or refused one ends on the home page instead of logging in for ever.
var Connexion_JetonEssaye = "";
function SeConnecter(AFormulaire) {
  if (GEspaceENT && Connexion_Login != "" && Connexion_Login == Connexion_JetonEssaye) return;
  Connexion_Reponse = Connexion_CleConnexion == "" ? ""
                    : ChiffrerAvecIdentifiants(Connexion_CleConnexion, Connexion_Login, Connexion_MotDePasse);
  if (Connexion_Reponse == "") {
    // No challenge to answer (the session was never opened): a new one.
    Connexion_Session = "";
    Connexion_DemanderEntete();
    return;
  }
  Connexion_ChoixEleve = Connexion_AucunEleve;
  if (GEspaceENT) Connexion_JetonEssaye = Connexion_Login;
  AFormulaire.entete.value = [Connexion_Session, "", Connexion_Reponse, Connexion_ChoixEleve].join(Connexion_Separateur);
  AFormulaire.seconnecter.value = Connexion_DemandeConnexion;
  AFormulaire.submit();
}

function SeDeconnecter(AFormulaire) {
  // The logout of a session found ended only brings the login of a new
  // one: the entries kept still wait for their author.
  Connexion_Gardes = Connexion_SessionTerminee() ? Connexion_SaisiesGardees(null) : [];
  Connexion_Reprise = null;
  Connexion_Auteur = "";
  AFormulaire.entete.value = Connexion_Entete("");
  AFormulaire.seconnecter.value = Connexion_DemandeDeconnexion;
  cle1 = "";
  Connexion_Connecte = false;
  Connexion_ClePage = "";
  Connexion_MotDePasse = "";
  Connexion_ChoixEleve = Connexion_AucunEleve;
  AFormulaire.submit();
}

// A posted value as its ISO-8859-1 bytes, percent-encoded.
function Connexion_EncoderLatin1(ATexte) {
  var LTexte = TexteLatin1(ATexte), LResultat = "";
  for (var i = 0; i < LTexte.length; i++) {
    var c = LTexte.charCodeAt(i);
    LResultat += /[A-Za-z0-9._~-]/.test(LTexte.charAt(i)) ? LTexte.charAt(i)
               : "%" + (c < 16 ? "0" : "") + c.toString(16).toUpperCase();
  }
  return LResultat;
}

// The frameset is left: the session ends on the server.
function DetruireConnexion(AFormulaire) {
  if (Connexion_Session == "" || !AFormulaire || !navigator.sendBeacon) return;
  var LCorps = "entete=" + Connexion_EncoderLatin1(Connexion_Entete("")) + "&seconnecter=" +
               (EstConnecte() ? Connexion_FinSessionIdentifiee : Connexion_FinSessionNonIdentifiee);
  try {
    navigator.sendBeacon(AFormulaire.action, new Blob([LCorps], { type: "application/x-www-form-urlencoded" }));
  } catch (e) {
    // Leaving the page goes on whatever happens.
  }
  cle1 = "";
  Connexion_Session = "";
}

// A body posted by itself, its answer unread: what fails is dropped.
function Connexion_Poster(AAdresse, ACorps) {
  if (navigator.sendBeacon &&
      navigator.sendBeacon(AAdresse, new Blob([ACorps], { type: "application/x-www-form-urlencoded" })))
    return;
  var LRequete = new XMLHttpRequest();
  LRequete.open("POST", AAdresse, true);
  LRequete.setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
  LRequete.send(ACorps);
}

// What of a text of a notice must be on screen for it to count as shown:
// half its height, or half the height it could show in (the window, or
// the notice's block that scrolls the texts, for a text taller than that).
var Connexion_PartAffichee = 0.5;
var Connexion_SeuilsAffichage = [0, 0.25, 0.5, 0.75, 1];
// How long a text must stay so on screen: a scroll that only sweeps past
// it (the End key, a flick of the wheel) does not show it.
var Connexion_DureeAffichageMs = 1000;

// Whether a box seen through a visible part of it counts as shown.
function Connexion_AssezAffiche(ABoite, AVisible, AHauteurVue) {
  return ABoite.width > 0 && AVisible.width > 0 &&
         AVisible.height >= Connexion_PartAffichee * Math.min(ABoite.height, AHauteurVue);
}

// A page of the space tells its user of his refused entries: its notice
// AAvis (an element of the window AFenetre, one paragraph a refusal) and
// ATexte, what the server gave the page to acknowledge (the page's mark,
// the count of its refusals, their marks in the order of the paragraphs).
// Each refusal counts as shown once its paragraph stayed on screen (half
// of it at least, its frame shown) for Connexion_DureeAffichageMs while
// the page was loaded and its window visible; all of them once the reader
// closes the notice. The server is then told, signed with the session key
// the page was shown with, which of them were shown, each once; it takes
// those off. A tall notice is so acknowledged a part at a time as its
// reader scrolls it into sight: what he never had on screen stays on the
// server, to be told again on his next page. A notice whose paragraphs are
// not one a refusal is acknowledged only when closed. The acknowledgement
// carries no page key and changes none: the page keeps working whatever
// becomes of it. Whatever fails leaves the notices on the server, to be
// told again.
function AccuserAffichage(AFenetre, AAvis, ATexte) {
  var LSession = Connexion_Session, LCle = cle1, LAdresse = Connexion_Espace().Accuse;
  if (LSession == "" || LCle == "" || !AFenetre || !AAvis || !AAvis.querySelectorAll) return;
  var LDocument = AFenetre.document;
  var LItems = String(ATexte).split(Connexion_Separateur);
  var LPage = LItems[0], LMarques = LItems.slice(2, 2 + (parseInt(LItems[1], 10) || 0));
  var LTextes = Array.prototype.slice.call(AAvis.querySelectorAll("p"));
  var LParTexte = LTextes.length == LMarques.length;
  var LSurEcran = [], LDepuis = [], LAccuses = [], LObservateur = null, LMinuterie = null;
  var LVisible = function () { return !LDocument.visibilityState || LDocument.visibilityState == "visible"; };
  // The refusals of these ranks, told shown (those told already left out).
  var LAccuser = function (ARangs) {
    var LNouveaux = ARangs.filter(function (i) { return !LAccuses[i]; });
    if (LNouveaux.length == 0) return;
    LNouveaux.forEach(function (i) { LAccuses[i] = true; });
    if (LObservateur && LMarques.every(function (M, i) { return LAccuses[i]; })) LObservateur.disconnect();
    var LTexte = [LPage, String(LNouveaux.length)].concat(LNouveaux.map(function (i) { return LMarques[i]; }))
                   .join(Connexion_Separateur) + Connexion_Separateur;
    Connexion_Poster(LAdresse, "entete=" + Connexion_EncoderLatin1([LSession, "", "", ""].join(Connexion_Separateur)) +
                               "&donnees=" + Connexion_EncoderLatin1(ChiffrerDonneeSession(LTexte, LCle, false,
                                                                                           Cryptage_ModeSigne)));
  };
  // Without an observer: a paragraph's box within its window and the
  // block that scrolls the texts.
  var LDansLaFenetre = function (ATexteAvis) {
    var LBoite = ATexteAvis.getBoundingClientRect(), LBloc = ATexteAvis.parentNode.getBoundingClientRect();
    var LHauteur = AFenetre.innerHeight || 0;
    var LVue = {
      width: Math.max(0, Math.min(LBoite.right, LBloc.right, AFenetre.innerWidth || 0) -
                         Math.max(LBoite.left, LBloc.left, 0)),
      height: Math.max(0, Math.min(LBoite.bottom, LBloc.bottom, LHauteur) - Math.max(LBoite.top, LBloc.top, 0))
    };
    return Connexion_AssezAffiche(LBoite, LVue, Math.min(LHauteur, LBloc.height));
  };
  // The texts on screen since long enough acknowledged; a look again when
  // the next of the others on screen will be.
  var LVerifier = function () {
    try {
      if (LMinuterie !== null) clearTimeout(LMinuterie);
      LMinuterie = null;
      var LPret = LParTexte && AAvis.isConnected && AFenetre.document === LDocument &&
                  LDocument.readyState == "complete" && LVisible();
      var LMaintenant = Date.now(), LProchain = Infinity, LRangs = [];
      LTextes.forEach(function (T, i) {
        if (!LPret || !(LObservateur ? LSurEcran[i] === true : LDansLaFenetre(T))) {
          LDepuis[i] = null;
          return;
        }
        if (LDepuis[i] == null) LDepuis[i] = LMaintenant;
        var LReste = LDepuis[i] + Connexion_DureeAffichageMs - LMaintenant;
        if (LReste <= 0) LRangs.push(i);
        else if (!LAccuses[i]) LProchain = Math.min(LProchain, LReste);
      });
      LAccuser(LRangs);
      if (LProchain < Infinity) LMinuterie = setTimeout(LVerifier, LProchain);
    } catch (e) {
      // The page goes on; its notices will be told again.
    }
  };
  try {
    // Closed by its reader (click, Enter, Space): all of it was shown.
    var LBouton = AAvis.querySelector("button");
    if (LBouton) LBouton.addEventListener("click", function () {
      try {
        LAccuser(LMarques.map(function (M, i) { return i; }));
      } catch (e) {
        // As above.
      }
    });
    if (!LParTexte) return;
    if (typeof AFenetre.IntersectionObserver == "function") {
      LObservateur = new AFenetre.IntersectionObserver(function (AEntrees) {
        AEntrees.forEach(function (LEntree) {
          var i = LTextes.indexOf(LEntree.target);
          if (i >= 0)
            LSurEcran[i] = LEntree.isIntersecting &&
                           Connexion_AssezAffiche(LEntree.boundingClientRect, LEntree.intersectionRect,
                                                  Math.min(LEntree.rootBounds ? LEntree.rootBounds.height : Infinity,
                                                           LEntree.target.parentNode.clientHeight || Infinity));
        });
        LVerifier();
      }, { threshold: Connexion_SeuilsAffichage });
      LTextes.forEach(function (T) { LObservateur.observe(T); });
    } else {
      AFenetre.addEventListener("scroll", LVerifier);
      AFenetre.addEventListener("resize", LVerifier);
      if (LTextes.length > 0) LTextes[0].parentNode.addEventListener("scroll", LVerifier);
    }
    AFenetre.addEventListener("load", LVerifier);
    LDocument.addEventListener("visibilitychange", LVerifier);
    LVerifier();
  } catch (e) {
    // As above.
  }
}

// The page key of the page just shown; "0" (a page without session) leaves
// the key as it was.
function ChangerNumeroAcces(ACle) {
  var LCle = String(ACle === undefined || ACle === null ? "" : ACle);
  if (LCle != "" && LCle != "0") Connexion_ClePage = LCle;
}

// The request header of a page request of the space. The answer of a
// refused login goes with the next request only: the home page that
// follows the refusal tells why.
function RecupererEntete(AFormulaire) {
  AFormulaire.entete.value = Connexion_Entete(Connexion_Reponse);
  Connexion_Reponse = "";
}

// ------------------------------------------------------------ entries kept past the session's end

// A login accepted, AJeton the token of its account as its header gave it:
// the entries kept under another account are forgotten (never shown nor
// given to it), those kept under the same account, whatever password it
// typed then and now, are given back to their pages. A header without a
// token that reads keeps none: no entry is kept under its login.
function Connexion_ReconnaitreAuteur(AJeton) {
  var LAuteur = Connexion_FormeJetonCompte.test(String(AJeton)) ? String(AJeton) : "";
  Connexion_Gardes = Connexion_Gardes.filter(function (G) {
    return G.Etat == Connexion_Gardee && LAuteur != "" && G.Auteur === LAuteur;
  });
  Connexion_Gardes.forEach(function (G) { G.Reconnu = G.AOuvrir = true; });
  Connexion_Reprise = null;
  Connexion_Auteur = LAuteur;
}

function Connexion_Oublier(G) {
  var i = Connexion_Gardes.indexOf(G);
  if (i >= 0) Connexion_Gardes.splice(i, 1);
}

// An entry page posts an entry from the frame ACadre (its element): what
// its author changed (AGarde: Page, Feuille, Titre, Fiche, Items, Menu; a
// copy is kept) waits for its answer there. Any answer but the expired
// page forgets it. Feuille names the records it was typed for (the pupil
// chosen, the class, the period, the service...) as the page compares
// them, Fiche names them to its author. The entries the window keeps stay
// as they are; an earlier post of that frame still without its answer
// gives way to this one (its answer will not come into the frame).
function Connexion_GarderSaisie(AGarde, ACadre) {
  if (!EstConnecte() || Connexion_Auteur == "" || !ACadre || !ACadre.addEventListener) return;
  var G = JSON.parse(JSON.stringify(AGarde));
  G.Etat = Connexion_Envoyee;
  G.Auteur = Connexion_Auteur;
  G.Cadre = ACadre;
  Connexion_Gardes = Connexion_Gardes.filter(function (A) { return A.Etat != Connexion_Envoyee || A.Cadre !== ACadre; });
  Connexion_Gardes.push(G);
  var LReponse = function () {
    ACadre.removeEventListener("load", LReponse);
    if (G.Etat == Connexion_Envoyee) Connexion_Oublier(G);
  };
  ACadre.addEventListener("load", LReponse);
}

// The entry posted from the frame that shows AFenetre, kept for ACause; one
// the window kept already for the same page and records joins it, its
// values that this one does not change kept. The entry, or null.
function Connexion_Garder(AFenetre, ACause) {
  var G = null;
  Connexion_Gardes.forEach(function (A) {
    if (A.Etat == Connexion_Envoyee && A.Cadre && A.Cadre.contentWindow === AFenetre) G = A;
  });
  if (!G) return null;
  G.Etat = Connexion_Gardee;
  G.Cadre = null;
  G.Cause = ACause;
  G.Refusee = ACause == Connexion_CauseRefus;
  Connexion_Gardes.filter(function (A) {
    return A !== G && A.Etat == Connexion_Gardee && A.Page == G.Page && A.Feuille == G.Feuille &&
           A.Auteur === G.Auteur;
  }).forEach(function (A) {
    var LCles = G.Items.map(function (I) { return I.Cle; });
    G.Items = A.Items.filter(function (I) { return LCles.indexOf(I.Cle) < 0; }).concat(G.Items);
    Connexion_Oublier(A);
  });
  return G;
}

// The expired page shown in the window AFenetre, or the page of its
// session refused to this window (seen from another address: ACause
// Connexion_CauseAutreAdresse): the entry posted from that frame, whose
// answer it is, is kept; the session is over, so that none is given back
// before its author logs in again. Every entry kept, in order (AFenetre
// null: only that).
function Connexion_SaisiesGardees(AFenetre, ACause) {
  if (AFenetre) {
    Connexion_Gardes.forEach(function (G) { G.Reconnu = false; });
    Connexion_Garder(AFenetre, ACause == Connexion_CauseAutreAdresse ? ACause : Connexion_CauseFin);
  }
  return Connexion_Gardes.filter(function (G) { return G.Etat == Connexion_Gardee; });
}

// The refusal page of the entry posted from the frame that shows AFenetre
// (the server read the entry and refused it there and then: the queue
// full, the server stopping, the entry not kept, the page changed...):
// the entry is kept as at the session's end, its author known already
// (the same session, still logged in), to be given back to its page when
// he shows it again (Connexion_ReprendreSaisie). The entry kept, or null.
function Connexion_SaisieRefusee(AFenetre) {
  if (!AFenetre || !EstConnecte()) return null;
  var G = Connexion_Garder(AFenetre, Connexion_CauseRefus);
  if (G) {
    G.Reconnu = true;
    Connexion_PageRefus = { Titre: G.Titre, Fiche: G.Fiche || "", Document: AFenetre.document, Garde: G };
  }
  return G;
}

// What names the entry of the refusal page shown ({ Titre, Fiche }), while
// that page is shown, holding it (its changes not validated) and the window
// keeps it; null otherwise.
function Connexion_SaisieDeLaPageRefus() {
  var R = Connexion_PageRefus;
  if (R && (!R.Document.defaultView || Connexion_Gardes.indexOf(R.Garde) < 0)) Connexion_PageRefus = R = null;
  return R && PageModifiee ? { Titre: R.Titre, Fiche: R.Fiche } : null;
}

// The entries kept that their author, logged in again, may be given.
function Connexion_SaisiesReconnues() {
  return EstConnecte() ? Connexion_Gardes.filter(function (G) { return G.Etat == Connexion_Gardee && G.Reconnu; }) : [];
}

// The entry kept for the page APage showing AFeuille ({ Titre, Fiche,
// Items, Refusee, Cause }), once its author logged in again; forgotten by
// the window as it is given (the page, whose document is ADocument, then
// holds its items as changes not validated). Null when there is none:
// those kept for that page showing other records (another pupil, class,
// period or service) stay kept for them (Connexion_SaisiesAutresFeuilles).
function Connexion_ReprendreSaisie(APage, AFeuille, ADocument) {
  var G = Connexion_SaisiesReconnues().filter(function (A) { return A.Page == APage && A.Feuille == AFeuille; })[0];
  if (!G) return null;
  Connexion_Oublier(G);
  Connexion_Reprise = ADocument ? { Titre: G.Titre, Fiche: G.Fiche || "", Document: ADocument, Refusee: !!G.Refusee }
                                : null;
  return { Titre: G.Titre, Fiche: G.Fiche || "", Items: G.Items, Refusee: !!G.Refusee, Cause: G.Cause };
}

// The entries kept for the page APage, their author logged in again, that
// were typed for other records than AFeuille: each { Titre, Fiche, Items }.
// They stay kept.
function Connexion_SaisiesAutresFeuilles(APage, AFeuille) {
  return Connexion_SaisiesReconnues().filter(function (G) { return G.Page == APage && G.Feuille != AFeuille; })
    .map(function (G) { return { Titre: G.Titre, Fiche: G.Fiche || "", Items: G.Items }; });
}

// The entries kept that their author, logged in again, has not been given
// yet: each { Titre, Fiche }. They stay kept.
function Connexion_SaisiesEnAttente() {
  return Connexion_SaisiesReconnues().map(function (G) { return { Titre: G.Titre, Fiche: G.Fiche || "" }; });
}

// What names the entry given back to the page shown ({ Titre, Fiche }),
// while that page holds changes not validated; null otherwise.
function Connexion_SaisieReprise() {
  var R = Connexion_Reprise;
  if (R && !R.Document.defaultView) Connexion_Reprise = R = null;
  return R && PageModifiee ? { Titre: R.Titre, Fiche: R.Fiche } : null;
}

// Whether the entry given back to the page shown (Connexion_SaisieReprise)
// had been refused when posted, not kept at the session's end.
function Connexion_SaisieRepriseRefusee() {
  return Connexion_SaisieReprise() !== null && Connexion_Reprise.Refusee;
}

// The expired page was shown for the session of this window: it is over.
function Connexion_SessionExpiree() {
  if (Connexion_Session != "") Connexion_SessionFinie = Connexion_Session;
}

// Whether the session of this window was found ended (an expired page
// shown for it) and no other opened since.
function Connexion_SessionTerminee() { return Connexion_SessionFinie != "" && Connexion_SessionFinie == Connexion_Session; }

// The menu choice of the first entry kept for its author logged in again
// from the menu of the page APage, or null.
function Connexion_MenuSaisieGardee(APage) {
  var G = Connexion_SaisiesReconnues().filter(function (A) { return A.Menu && A.Menu.Page == APage; })[0];
  return G ? G.Menu : null;
}

// The page (its name in the teachers' menus) of the first entry kept from
// a menu, asked once, by the first menu page shown after its author's
// login, which opens it; null after that, or without one.
function Connexion_PageSaisieGardeeAOuvrir() {
  var LMenus = Connexion_SaisiesReconnues().filter(function (G) { return G.Menu; });
  var G = LMenus.filter(function (A) { return A.AOuvrir; })[0];
  LMenus.forEach(function (A) { A.AOuvrir = false; });
  return G ? G.Menu.Page || null : null;
}

// The entries kept of pages no menu opens (a parents' page), asked once by
// the first page shown after their author's login, which tells them; none
// after that.
function Connexion_SaisiesGardeesAAnnoncer() {
  var LGardes = Connexion_SaisiesReconnues().filter(function (G) { return G.AOuvrir && !G.Menu; });
  LGardes.forEach(function (G) { G.AOuvrir = false; });
  return LGardes;
}

// The space opened again in this window (from the expired page), the
// entries kept: a new session asked for the header, whose page the user
// logs in.
function Connexion_Reouvrir() {
  cle1 = "";
  Connexion_Connecte = false;
  Connexion_ClePage = "";
  Connexion_MotDePasse = "";
  Connexion_Reponse = "";
  Connexion_Session = "";
  Connexion_ChoixEleve = Connexion_AucunEleve;
  Connexion_DemanderEntete();
}

function Connexion_ChoisirEleve(ANom) { Connexion_ChoixEleve = String(ANom); }
function Connexion_EleveChoisi() { return Connexion_ChoixEleve; }

function SetMessageAccueil(AMessage) { Connexion_MessageAccueil = String(AMessage === undefined ? "" : AMessage); }
function Connexion_MessageDAccueil() { return Connexion_MessageAccueil; }

window.addEventListener("load", function () {
  var LPremierCadre = "";
  try {
    LPremierCadre = top.frames[0].name;
  } catch (e) {
    LPremierCadre = "";
  }
  GEspaceENT = LPremierCadre != "" && LPremierCadre != "espace";
  // The window left while it keeps entries: the browser asks first.
  try {
    top.addEventListener("beforeunload", function (AEvenement) {
      if (Connexion_SaisiesGardees(null).length == 0) return;
      AEvenement.preventDefault();
      AEvenement.returnValue = "";
    });
  } catch (e) {
    // Outside its frameset.
  }
  PageChargee = true;
  pagechargee = true;
  Connexion_DemanderEntete();
});
