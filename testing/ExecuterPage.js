// Runs a page the server composed as a browser would, for the tests of the
// pages (pages/AideTestsPages.h):
//   node ExecuterPage.js <wwwroot> <page> [<session key file> [<actions file>]]
// The page's script files (by their served names under <wwwroot>), then
// its inline scripts and its body's onload script, run in a small document
// of our own that refuses markup: every text must reach the page as text.
// Dialogs, document.write and markup written into the page (a text with
// an element in it) are errors.
// The connection frame records the page keys handed to it.
//
// Every call of a page initialisation function (a name ending in
// "_Initialisation") is recorded with its arguments, then the page's own
// function runs when its scripts define one. With the session key, the
// data text of a "...Detail_Initialisation" call, and that of any other
// initialisation call whose second argument is sealed for the session, is
// read back with the delivered scripts' own reader (DiversScript_Cryptage.js).
//
// The actions file, when given, is script code run in the page once it is
// loaded, as the user's clicks and typing (it calls the handlers the page
// set on its elements). A form the page submits is recorded.
//
// Prints, one a line, hexadecimal Latin-1 texts:
//   cle <page key>          for each key handed to the connection frame
//   appel <name> <arg>...   for each initialisation call
//   donnees <text>          the data text read back
//   envoi <action>          for each form submitted, followed by
//   champ <name> <value>    each of its named fields
//   texte <text>            the text the page shows
//   erreur <message>        and exit 1, at the first error
"use strict";
const fs = require("fs");
const path = require("path");
const vm = require("vm");

const [racine, fichierPage, fichierCle, fichierActions] = process.argv.slice(2);
const hexa = (t) => Buffer.from(String(t), "latin1").toString("hex");
const sortie = [];

class Noeud {
  constructor(balise, texte) {
    this.tagName = balise.toUpperCase();
    this.nodeName = this.tagName;
    this.texte = texte;
    this.childNodes = [];
    this.parentNode = null;
    this.style = {};
    this.className = "";
    this.id = "";
    this.attributs = {};
  }
  appendChild(n) {
    if (n.parentNode) n.parentNode.removeChild(n);
    this.childNodes.push(n);
    n.parentNode = this;
    return n;
  }
  insertBefore(n, avant) {
    const i = this.childNodes.indexOf(avant);
    if (i < 0) return this.appendChild(n);
    if (n.parentNode) n.parentNode.removeChild(n);
    this.childNodes.splice(i, 0, n);
    n.parentNode = this;
    return n;
  }
  removeChild(n) {
    const i = this.childNodes.indexOf(n);
    if (i >= 0) this.childNodes.splice(i, 1);
    n.parentNode = null;
    return n;
  }
  get children() { return this.childNodes.filter((n) => n.texte === undefined); }
  get firstChild() { return this.childNodes[0] || null; }
  get lastChild() { return this.childNodes[this.childNodes.length - 1] || null; }
  get textContent() {
    return this.texte !== undefined ? this.texte : this.childNodes.map((e) => e.textContent).join("");
  }
  set textContent(v) {
    this.childNodes = [];
    this.appendChild(new Noeud("#text", String(v)));
  }
  get innerText() { return this.textContent; }
  set innerText(v) { this.textContent = v; }
  get innerHTML() { return ""; }
  // Entities alone make text; an element in a written text is markup.
  set innerHTML(v) {
    if (/</.test(String(v))) throw new Error("markup written into the page: " + v);
    this.textContent = String(v).replace(/&nbsp;/g, "\xA0").replace(/&lt;/g, "<").replace(/&gt;/g, ">")
      .replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&amp;/g, "&");
  }
  set outerHTML(v) { throw new Error("markup written into the page: " + v); }
  insertAdjacentHTML() { throw new Error("markup written into the page"); }
  setAttribute(n, v) { this.attributs[n] = String(v); }
  getAttribute(n) { return n in this.attributs ? this.attributs[n] : null; }
  removeAttribute(n) { delete this.attributs[n]; }
  hasAttribute(n) { return n in this.attributs; }
  addEventListener() {}
  removeEventListener() {}
  // Nothing here is laid out or focused: the keyboard's part of the pages
  // (what takes the focus, where it goes) is the browser tests'.
  focus() {}
  blur() {}
  contains(n) { return this.trouver((e) => e === n).length > 0; }
  closest() { return null; }
  querySelector() { return null; }
  querySelectorAll() { return []; }
  getClientRects() { return []; }
  // A form sent: its action and its named fields, recorded.
  submit() {
    sortie.push("envoi " + hexa(this.action || ""));
    for (const n of this.trouver((e) => e !== this && e.name !== undefined && e.name !== ""))
      sortie.push("champ " + hexa(n.name) + " " + hexa(n.value === undefined ? "" : n.value));
  }
  insertRow(i) { return this.inserer("tr", i); }
  insertCell(i) { return this.inserer("td", i); }
  inserer(balise, i) {
    const n = new Noeud(balise);
    const freres = this.children.filter((e) => e.tagName === n.tagName);
    return i === undefined || i < 0 || i >= freres.length ? this.appendChild(n) : this.insertBefore(n, freres[i]);
  }
  get rows() { return this.trouver((n) => n !== this && n.tagName === "TR"); }
  get cells() { return this.children.filter((n) => n.tagName === "TD"); }
  trouver(f, r = []) {
    if (f(this)) r.push(this);
    this.childNodes.forEach((e) => e.trouver(f, r));
    return r;
  }
}

function erreur(message) {
  sortie.push("erreur " + hexa(message));
  console.log(sortie.join("\n"));
  process.exit(1);
}

try {
  const page = fs.readFileSync(fichierPage, "latin1");
  const cleSession = fichierCle ? fs.readFileSync(fichierCle, "latin1") : "";
  const corps = new Noeud("body");
  const connexion = {
    cle1: cleSession,
    PageChargee: true,
    GEspaceENT: false,
    ChangerNumeroAcces: (cle) => sortie.push("cle " + hexa(cle)),
    Connexion_MessageDAccueil: () => "",
    EstConnecte: () => cleSession !== "",
    RecupererEntete: (formulaire) => { if (formulaire.entete) formulaire.entete.value = "^%^%^%"; },
  };
  const fenetre = {
    location: { href: "http://127.0.0.1/", replace: () => {}, reload: () => {} },
    history: { forward: () => {}, back: () => {} },
    navigator: { userAgent: "node" },
    setTimeout: () => 0,
    clearTimeout: () => {},
    setInterval: () => 0,
    clearInterval: () => {},
    enteteconnexion: connexion,
    console: console,
    crypto: globalThis.crypto || require("crypto").webcrypto,
  };
  fenetre.top = fenetre.parent = fenetre.window = fenetre.self = fenetre;
  fenetre.document = {
    body: corps,
    documentElement: corps,
    title: "",
    currentScript: null,
    createElement: (b) => new Noeud(String(b)),
    createTextNode: (t) => new Noeud("#text", String(t)),
    getElementById: (id) => corps.trouver((n) => n.id === id)[0] || null,
    getElementsByTagName: (b) => corps.trouver((n) => n.tagName === String(b).toUpperCase()),
    write: () => { throw new Error("document.write"); },
    addEventListener: () => {},
    activeElement: null,
    hasFocus: () => false,
    querySelector: () => null,
    querySelectorAll: () => [],
  };
  fenetre.Option = function (texte, valeur) {
    const n = new Noeud("option");
    n.text = String(texte === undefined ? "" : texte);
    n.value = valeur === undefined ? n.text : String(valeur);
    n.appendChild(new Noeud("#text", n.text));
    return n;
  };
  fenetre.alert = fenetre.confirm = fenetre.prompt = (m) => { throw new Error("dialog: " + m); };
  const contexte = vm.createContext(fenetre);

  for (const m of page.matchAll(/<script src="([^"]+)"><\/script>/g))
    vm.runInContext(fs.readFileSync(path.join(racine, m[1]), "latin1"), contexte, { filename: m[1] });
  const enLigne = [...page.matchAll(/<script(?![^>]*\ssrc=)[^>]*>([\s\S]*?)<\/script>/gi)].map((m) => m[1]);

  // The initialisation functions the page calls: recorded, then run.
  const noms = new Set();
  for (const s of enLigne) for (const m of s.matchAll(/\b([A-Za-z_]\w*_Initialisation)\s*\(/g)) noms.add(m[1]);
  for (const nom of noms) {
    const propre = typeof contexte[nom] === "function" ? contexte[nom] : null;
    contexte[nom] = function (...args) {
      sortie.push(["appel", hexa(nom), ...args.map(hexa)].join(" "));
      if (cleSession !== "" && args.length > 1 && typeof contexte.DechiffrerDonneeSession === "function") {
        // A detail page's data; the data a frame or menu page seals the same way.
        const donnees = vm.runInContext("DechiffrerDonneeSession", contexte)(args[1], cleSession, false, 2);
        if (nom.endsWith("Detail_Initialisation") || donnees !== "") sortie.push("donnees " + hexa(donnees));
      }
      return propre ? propre.apply(this, args) : undefined;
    };
  }
  for (const s of enLigne) vm.runInContext(s, contexte, { filename: fichierPage });
  const chargement = /<body[^>]*\sonload="([^"]*)"/i.exec(page);
  if (chargement) {
    const code = chargement[1].replace(/&quot;/g, '"').replace(/&lt;/g, "<").replace(/&gt;/g, ">")
      .replace(/&#39;/g, "'").replace(/&amp;/g, "&");
    vm.runInContext(code, contexte, { filename: fichierPage + " onload" });
  }
  if (fichierActions)
    vm.runInContext(fs.readFileSync(fichierActions, "latin1"), contexte, { filename: fichierActions });
  sortie.push("texte " + hexa(corps.textContent));
} catch (e) {
  erreur(e && e.message ? e.message : String(e));
}
console.log(sortie.join("\n"));
