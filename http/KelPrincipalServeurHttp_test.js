// The delivered scripts of the common, expired, refused session's and wait
// pages against the pages the server composes, run by KelPrincipalServeurHttp_test.cpp:
//   node KelPrincipalServeurHttp_test.js <wwwroot> <common page> <expired page> <wait page> <name>
//        <refused session page> <its message>
// Each page's script files (by their served names) and its inline script
// run in a small document of our own, which refuses markup: every text of
// a page must reach it as text. <name> is the establishment's name and
// <its message> what the refused session's page says (Latin-1 files),
// each to be shown exactly. Any failure: exit 1.
"use strict";
const fs = require("fs");
const path = require("path");
const vm = require("vm");

const [racine, pageCommune, pageExpiree, pageAttente, fichierNom, pageRefusee, fichierMessage] = process.argv.slice(2);
let echecs = 0;
function verifier(condition, message) {
  if (!condition) {
    echecs++;
    console.error("FAIL: " + message);
  }
}

class Noeud {
  constructor(balise, texte) {
    this.balise = balise;
    this.texte = texte;
    this.enfants = [];
    this.style = {};
    this.className = "";
  }
  appendChild(n) { this.enfants.push(n); return n; }
  removeChild(n) { this.enfants.splice(this.enfants.indexOf(n), 1); return n; }
  get firstChild() { return this.enfants[0] || null; }
  get textContent() { return this.texte !== undefined ? this.texte : this.enfants.map((e) => e.textContent).join(""); }
  set innerHTML(v) { throw new Error("markup written into the page: " + v); }
  set outerHTML(v) { throw new Error("markup written into the page: " + v); }
  insertAdjacentHTML() { throw new Error("markup written into the page"); }
  trouver(f, r = []) { if (f(this)) r.push(this); this.enfants.forEach((e) => e.trouver(f, r)); return r; }
}

// Runs a page: its script files, then its inline scripts.
function executer(fichier) {
  const page = fs.readFileSync(fichier, "latin1");
  const corps = new Noeud("body");
  const navigation = [];
  const minuteries = [];
  const emplacement = {
    replace: (u) => navigation.push(u),
    set href(u) { navigation.push(u); },
    get href() { return "http://127.0.0.1/"; },
  };
  const fenetre = {
    location: emplacement,
    history: { forward: () => {} },
    setTimeout: (f, d) => minuteries.push({ f, d }),
  };
  fenetre.top = fenetre;
  fenetre.window = fenetre;
  fenetre.document = {
    body: corps,
    documentElement: corps,
    title: "",
    createElement: (b) => new Noeud(b.toLowerCase()),
    createTextNode: (t) => new Noeud("#text", String(t)),
    write: () => { throw new Error("document.write"); },
  };
  fenetre.alert = fenetre.confirm = fenetre.prompt = (m) => { throw new Error("dialog: " + m); };
  const contexte = vm.createContext(fenetre);
  for (const m of page.matchAll(/<script src="([^"]+)"><\/script>/g))
    vm.runInContext(fs.readFileSync(path.join(racine, m[1]), "latin1"), contexte, { filename: m[1] });
  for (const m of page.matchAll(/<script[^>]*>\r\n([\s\S]*?)<\/script>/g))
    vm.runInContext(m[1], contexte, { filename: fichier });
  return { corps, navigation, minuteries, document: fenetre.document, fenetre };
}

// The common page: the name shown as it is, the two spaces offered.
{
  const nom = fs.readFileSync(fichierNom, "latin1");
  const p = executer(pageCommune);
  const titres = p.corps.trouver((n) => n.balise == "h1");
  verifier(titres.length == 1 && titres[0].textContent == nom, "the establishment's name: " + (titres[0] || {}).textContent);
  verifier(p.document.title == nom, "the window's title");
  const liens = p.corps.trouver((n) => n.balise == "a").map((a) => a.href + "=" + a.textContent);
  verifier(liens.join() == "professeur=Espace Professeurs,parent=Espace Parents", "the spaces: " + liens);
  verifier(p.corps.textContent.includes("Version 7.0.2.12"), "the version");
}

// The expired page: one button, which opens the whole window on its space.
{
  const p = executer(pageExpiree);
  const boutons = p.corps.trouver((n) => n.balise == "button");
  verifier(boutons.length == 1, "one button");
  verifier(p.navigation.length == 0, "nothing opened before the click");
  boutons[0].onclick();
  verifier(p.navigation.join() == "/parent", "the parents' space opened: " + p.navigation);
  // Anything but a space name gives no way out of the page.
  p.fenetre.PageExpiree_Initialisation("javascript:alert(1)");
  p.fenetre.PageExpiree_Reconnecter("//ailleurs.example");
  verifier(p.corps.trouver((n) => n.balise == "button").length == 1, "no button for another name");
  verifier(p.navigation.length == 1, "no navigation for another name");
}

// The page of a session refused to the window: its message in place of the
// expiry's, as text, and the same one way back, to the teachers' space.
{
  const message = fs.readFileSync(fichierMessage, "latin1");
  const p = executer(pageRefusee);
  const titres = p.corps.trouver((n) => n.className == "PageExpiree_Titre");
  verifier(titres.length == 1 && titres[0].textContent == message, "the message: " + (titres[0] || {}).textContent);
  verifier(!p.corps.textContent.includes("expir"), "nothing of an expiry: " + p.corps.textContent);
  const boutons = p.corps.trouver((n) => n.balise == "button");
  verifier(boutons.length == 1, "one button");
  boutons[0].onclick();
  verifier(p.navigation.join() == "/professeur", "the teachers' space opened: " + p.navigation);
}

// The wait page: the message's lines as text, then its space again.
{
  const p = executer(pageAttente);
  verifier(p.corps.trouver((n) => n.balise == "br").length == 1, "the message's two lines");
  verifier(p.corps.textContent == "Connexion en cours...Veuillez patienter.", "the message: " + p.corps.textContent);
  verifier(p.minuteries.length == 1 && p.navigation.length == 0, "the space is asked for after a delay");
  p.minuteries[0].f();
  verifier(p.navigation.join() == "/parent", "the parents' space asked for again: " + p.navigation);
  p.fenetre.creerfenetre("a<b>c</b>", "http://ailleurs.example/");
  verifier(p.minuteries.length == 1, "no other place is ever asked for");
  verifier(p.corps.textContent.endsWith("a<b>c</b>"), "markup in a message stays text");
}

if (echecs > 0) process.exit(1);
console.log("ok");
