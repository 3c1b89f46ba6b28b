// The SOAP page service in a real browser: the outside platform (here
// scripts/soap-client, zeep with HTTP Digest) asks for a parent's first
// page; the page it gets, served from the platform's own address, opens the
// parents' space logged in by its ticket, with the parent's children. The
// same page a second time does not log in: a ticket is used once. Then a
// teacher, greeted by name, by the page as doc/soap-service.md says to see
// it: scripts/soap-client --serve, at the address it prints. Any page
// error, console error or dialog fails the test.
"use strict";

const assert = require("assert");
const fs = require("fs");
const http = require("http");
const path = require("path");
const { spawn, spawnSync } = require("child_process");
const N = require("./Navigateur.js");

const CLIENT = path.resolve(__dirname, "..", "..", "scripts", "soap-client");
// The demo parent and teacher as the platform names them (tools/DemoBase.h).
const PARENT = "Dupont%Marie%100000000AA";
const NUMEN = "90D0000001SM";

// The first page of a space, asked as the platform does; its file and ticket.
function PremierePage(demo, espace, identifiant) {
  const fichier = path.join(demo.travail, "page-" + espace + ".htm");
  const r = spawnSync("/usr/bin/python3", [CLIENT, "--url", demo.adresseSoap, "--page", fichier,
                                           demo.compteEnt.identifiant, demo.compteEnt.motDePasse, espace, identifiant],
                      { encoding: "latin1" });
  assert.strictEqual(r.status, 0, "soap-client " + espace + ":\n" + r.stdout + r.stderr);
  const jeton = /^ticket: (\S+)$/m.exec(r.stdout);
  assert.ok(jeton && jeton[1].length === 16, r.stdout);
  return { fichier: fichier, jeton: jeton[1] };
}

// How long scripts/soap-client --serve may take to print its address.
const ATTENTE_CLIENT_MS = 60000;

// The first page of a space served by scripts/soap-client --serve: the
// address it prints, its ticket, and the client, which serves until
// stopped (SIGINT, its Ctrl+C).
function PageServie(demo, espace, identifiant) {
  const fichier = path.join(demo.travail, "page-servie-" + espace + ".htm");
  const client = spawn("/usr/bin/python3", [CLIENT, "--serve", "--url", demo.adresseSoap, "--page", fichier,
                                            demo.compteEnt.identifiant, demo.compteEnt.motDePasse, espace, identifiant]);
  let sortie = "";
  return new Promise((resolu, rejete) => {
    const delai = setTimeout(() => rejete(new Error("soap-client --serve printed no address:\n" + sortie)),
                             ATTENTE_CLIENT_MS);
    const lire = (morceau) => {
      sortie += morceau.toString("latin1");
      const adresse = /^open (http:\/\/127\.0\.0\.1:\d+\/\S+) in a browser/m.exec(sortie);
      if (!adresse)
        return;
      clearTimeout(delai);
      const jeton = /^ticket: (\S+)$/m.exec(sortie);
      resolu({ adresse: adresse[1], jeton: jeton && jeton[1], sortie: sortie, client: client });
    };
    client.stdout.on("data", lire);
    client.stderr.on("data", lire);
    client.on("exit", (code) => { clearTimeout(delai); rejete(new Error("soap-client ended (" + code + "):\n" + sortie)); });
  });
}

// The platform's own web server, which shows the page it received.
function ServeurPlateforme() {
  const pages = new Map();
  const serveur = http.createServer((requete, reponse) => {
    const page = pages.get(requete.url);
    reponse.writeHead(page ? 200 : 404, { "Content-Type": "text/html; charset=ISO-8859-1" });
    reponse.end(page || "");
  });
  return new Promise((resolu) => serveur.listen(0, "127.0.0.1", () => {
    serveur.adresse = "http://127.0.0.1:" + serveur.address().port;
    serveur.publier = (nom, fichier) => pages.set("/" + nom, fs.readFileSync(fichier));
    resolu(serveur);
  }));
}

N.Executer("service-soap", async (demo, navigateur) => {
  const plateforme = await ServeurPlateforme();
  try {
    const P = N.ESPACES.parent;
    const parent = PremierePage(demo, "parent", PARENT);
    plateforme.publier("parent", parent.fichier);
    const page = await N.NouvellePage(navigateur);
    await page.goto(plateforme.adresse + "/parent");
    assert.strictEqual(page.frames()[1].name(), parent.jeton, "the first frame is named by the ticket");
    const entete = await N.EnteteChargee(page, P, true);
    const selecteur = await N.Selecteur(entete);
    assert.strictEqual(selecteur.noms.length, 2, JSON.stringify(selecteur.noms));
    assert.ok(selecteur.noms.every((n) => /^dupont /i.test(n)), JSON.stringify(selecteur.noms));
    await page.screenshot({ path: path.join(demo.travail, "parent-par-le-service.png") });
    N.VerifierSansFaute(page, "parent by ticket");

    // The same page again: its ticket is spent. The header tries it once,
    // then stays on the home page: it does not log in again and again.
    const encore = await N.NouvellePage(navigateur);
    let connexions = 0;
    encore.on("request", (r) => { if (r.method() === "POST" && /entete/.test(r.url())) ++connexions; });
    await encore.goto(plateforme.adresse + "/parent");
    await N.EnteteChargee(encore, P, false);
    await new Promise((resolu) => setTimeout(resolu, N.DELAI_SESSION_MS));
    await N.EnteteChargee(encore, P, false);
    const vues = connexions;
    await new Promise((resolu) => setTimeout(resolu, 2 * N.DELAI_SESSION_MS));
    assert.strictEqual(connexions, vues, "no new login after the refused ticket");
    await N.EnteteChargee(encore, P, false);
    N.VerifierSansFaute(encore, "spent ticket");

    // A teacher, by the page soap-client serves.
    const professeur = await PageServie(demo, "professeur", NUMEN);
    try {
      assert.ok(!/frames will not show/.test(professeur.sortie), professeur.sortie);
      const pageProfesseur = await N.NouvellePage(navigateur);
      await pageProfesseur.goto(professeur.adresse);
      assert.strictEqual(pageProfesseur.frames()[1].name(), professeur.jeton);
      const enteteProfesseur = await N.EnteteChargee(pageProfesseur, N.ESPACES.professeur, true);
      assert.ok((await enteteProfesseur.textContent("body")).includes("Martin Sophie"));
      await pageProfesseur.screenshot({ path: path.join(demo.travail, "professeur-par-le-service.png") });
      N.VerifierSansFaute(pageProfesseur, "teacher by ticket");
    } finally {
      professeur.client.removeAllListeners("exit");
      const fin = new Promise((resolu) => professeur.client.on("exit", resolu));
      professeur.client.kill("SIGINT");
      assert.strictEqual(await fin, 0, "soap-client --serve stopped by Ctrl+C");
    }
  } finally {
    plateforme.close();
  }
}, { serviceSoap: true });
