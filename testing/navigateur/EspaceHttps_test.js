// The parents' space over HTTPS, the program given a certificate and its
// key made for the test: the frames come over HTTPS, a parent logs in and
// gets the parents' tabs, the pages carry the headers that protect them,
// and the port speaks no plain HTTP: an address typed with http:// gets a
// page saying to write https://, whose link leads to the space. Any page
// error, console error or dialog fails the test.
"use strict";

const assert = require("assert");
const http = require("http");
const path = require("path");
const N = require("./Navigateur.js");

const ONGLETS_PARENT = ["INFORMATIONS", "NOTES", "VIE SCOLAIRE", "COMPTE"];
const P = N.ESPACES.parent;

// A plain HTTP request to the port: the answer's status, or null when none came.
function EnClair(adresse) {
  return new Promise((resolu) => {
    const requete = http.get(adresse.replace(/^https:/, "http:"), (reponse) => {
      reponse.resume();
      resolu(reponse.statusCode);
    });
    requete.on("error", () => resolu(null));
    requete.setTimeout(3000, () => requete.destroy());
  });
}

N.Executer("espace-https", async (demo, navigateur) => {
  assert.ok(demo.adresse.startsWith("https://"), demo.adresse);
  const page = await N.NouvellePage(navigateur);
  const reponses = [];
  page.on("response", (r) => reponses.push(r));
  await page.goto(demo.adresse + P.adresse);
  await N.EnteteChargee(page, P, false);
  assert.ok(page.frames().every((c) => c.url() === "about:blank" || c.url().startsWith("https://127.0.0.1:")),
            page.frames().map((c) => c.url()).join(" "));

  await N.Connecter(page, P, "LNGUYEN", "linh2025");
  const entete = await N.EnteteChargee(page, P, true);
  assert.deepStrictEqual(await N.Onglets(entete), ONGLETS_PARENT);
  // Another tab: its page is asked and accepted, the page key chain holds.
  const demande = await N.PageDemandee(page, P, () => entete.click("#Onglet2"));
  assert.strictEqual(demande.page, "releve");
  await page.screenshot({ path: path.join(demo.travail, "espace-https.png") });
  N.VerifierSansFaute(page, "parent logged in over HTTPS");

  // The composed pages: never cached, never sniffed, framed by ours only.
  const composee = reponses.reverse().find((r) => r.url().endsWith(P.aiguillage));
  assert.ok(composee, "the home page was asked");
  const entetes = await composee.allHeaders();
  assert.strictEqual(entetes["cache-control"], "no-store");
  assert.strictEqual(entetes["x-content-type-options"], "nosniff");
  assert.strictEqual(entetes["referrer-policy"], "same-origin");
  assert.strictEqual(entetes["content-security-policy"], "frame-ancestors 'self'");

  // No plain HTTP on the port: a page in clear says to write https://.
  assert.strictEqual(await EnClair(demo.adresse + P.adresse), 400);
  const clair = await N.NouvellePage(navigateur);
  await clair.goto(demo.adresse.replace(/^https:/, "http:") + P.adresse);
  assert.match(await clair.textContent("body"), /crivez son adresse avec https:\/\/ au lieu de http:\/\//);
  const lien = clair.locator("a");
  assert.strictEqual(await lien.getAttribute("href"), demo.adresse + P.adresse);
  await Promise.all([clair.waitForNavigation(), lien.click()]);
  await N.EnteteChargee(clair, P, false);
  // The status of the page in clear is its only console line.
  clair.fautes = clair.fautes.filter((f) => !/status of 400/.test(f));
  N.VerifierSansFaute(clair, "the space reached from its address in http://");
}, { https: true });
