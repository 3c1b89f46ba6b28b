// The scripted client of the sessions, run by KelHttpConnexion_test.cpp:
//   node KelHttpConnexion_test.js <port> <scripts folder> <accounts file> <national number>
// It speaks to the test server as a browser does, with the delivered
// scripts' own ciphering (DiversScript_Cryptage.js): it asks for a
// session, logs in with the challenge (the password never travels), reads
// the session key and the page key, asks pages with their number, posts
// signed data, logs out. Then the cases that must be refused: a replayed
// page, a session sent to the other space, a wrong password, the absent
// second parent, an expired session, a login answer replayed after logout,
// a ticket used twice, logins from an address that keeps failing.
// It prints the curl line of every request it sends; any failure: exit 1.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const [port, dossier, fichierComptes, numen] = process.argv.slice(2);
const C = require(path.join(dossier, "DiversScript_Cryptage.js"));
const AUCUN = "aucun \xE9l\xE8ve";
const ESPACES = {
  1: { entete: "entetevarlix.htm", page: "aiguillageprofesseurdetail.htm" },
  2: { entete: "entete.htm", page: "aiguillageparentdetail.htm" },
};

let echecs = 0;
function verifier(condition, message) {
  if (!condition) {
    echecs++;
    console.error("FAIL: " + message);
  }
}

// A posted field: its bytes (ISO-8859-1), percent-encoded.
function encoder(texte) {
  let r = "";
  for (const octet of Buffer.from(String(texte), "latin1")) {
    const c = String.fromCharCode(octet);
    r += /[A-Za-z0-9._~-]/.test(c) ? c : "%" + (octet < 16 ? "0" : "") + octet.toString(16).toUpperCase();
  }
  return r;
}

function poster(chemin, champs) {
  const corps = Object.entries(champs).map(([nom, valeur]) => nom + "=" + encoder(valeur)).join("&");
  console.log("curl -s --data-binary '" + corps + "' http://127.0.0.1:" + port + "/" + chemin);
  const octets = Buffer.from(corps, "latin1");
  return new Promise((resolu, rejete) => {
    const requete = http.request(
      { host: "127.0.0.1", port: Number(port), path: "/" + chemin, method: "POST",
        headers: { "Content-Type": "application/x-www-form-urlencoded", "Content-Length": octets.length } },
      (reponse) => {
        const morceaux = [];
        reponse.on("data", (m) => morceaux.push(m));
        reponse.on("end", () => resolu(Buffer.concat(morceaux).toString("latin1")));
      });
    requete.on("error", rejete);
    requete.end(octets);
  });
}

// The test server answers "name=value" lines.
async function demander(chemin, champs) {
  const texte = await poster(chemin, champs);
  const r = { texte: texte };
  for (const ligne of texte.split("\n")) {
    const egal = ligne.indexOf("=");
    if (egal > 0) r[ligne.slice(0, egal)] = ligne.slice(egal + 1);
  }
  return r;
}

const entete = (...champs) => champs.join("^%");
const horloge = (secondes) => demander("horloge.htm", { avancer: secondes });

// A session, a second after the last one (one a second per address and space).
async function nouvelleSession(espace) {
  await horloge(1);
  const r = await demander(ESPACES[espace].entete, { entete: entete("", "", "", ""), seconnecter: "" });
  return { espace: espace, numero: r.session, cle: r.cle };
}

async function repondre(s, login, motDePasse, choix) {
  s.reponse = C.ChiffrerAvecIdentifiants(s.cle, login, motDePasse);
  const r = await demander(ESPACES[s.espace].entete,
                           { entete: entete(s.numero, "", s.reponse, choix || AUCUN), seconnecter: "1" });
  s.resultat = Number(r.resultat);
  if (s.resultat === 0) {
    s.cleSession = C.DechiffrerIdentification(r.etat, login, motDePasse);
    s.page = r.page;
  }
  return s;
}

async function connecter(espace, login, motDePasse, choix) {
  return repondre(await nouvelleSession(espace), login, motDePasse, choix);
}

// A page of the session (or of another space), with its page key and data.
async function page(s, donnees, espace) {
  const r = await demander(ESPACES[espace || s.espace].page, {
    entete: entete(s.numero, s.page, "", AUCUN),
    donnees: C.ChiffrerDonneeSession(donnees || "rien^%", s.cleSession, false, 2),
  });
  if (r.resultat === "0") {
    s.precedente = s.page;
    s.page = r.page;
  }
  return r;
}

async function principal() {
  const comptes = fs.readFileSync(fichierComptes, "latin1").split("\n").filter((l) => l !== "").map((l) => {
    const [espace, login, motDePasse] = l.split(" ");
    return { espace: Number(espace), login: login, motDePasse: motDePasse };
  });

  for (const c of comptes) {
    const s = await connecter(c.espace, c.login, c.motDePasse);
    verifier(s.resultat === 0, "login of " + c.login);
    if (s.resultat !== 0) continue;
    verifier(/^[A-Za-z0-9]{16}$/.test(s.cleSession), "session key of " + c.login);
    const numero = C.DechiffrerDonneeSession(s.page, s.cleSession, true, 1).split("^%")[0];
    verifier(/^[1-9][0-9]*$/.test(numero), "page number of " + c.login);

    const donnees = "bonjour \xE9t\xE9^%" + c.login + "^%";
    let r = await page(s, donnees);
    verifier(r.resultat === "0", "first page of " + c.login);
    verifier(C.HexaVersTexte(r.donnees).startsWith(donnees), "signed data read by the server for " + c.login);
    r = await page({ espace: s.espace, numero: s.numero, page: s.precedente, cleSession: s.cleSession }, donnees);
    verifier(r.resultat === "1", "a replayed page of " + c.login + " is refused");
    verifier((await page(s)).resultat === "0", "the next page of " + c.login);
    r = await page(s, donnees, 3 - c.espace);
    verifier(r.resultat === "2", "the session of " + c.login + " sent to the other space is refused");
    verifier((await page(s)).resultat === "0", "the refusal moved nothing for " + c.login);

    await horloge(1);
    const fin = await demander(ESPACES[c.espace].entete,
                               { entete: entete(s.numero, s.page, "", AUCUN), seconnecter: "0" });
    verifier(fin.resultat === "0" && fin.cle && fin.session !== s.numero, "logout of " + c.login);
    r = await demander(ESPACES[c.espace].entete, { entete: entete(s.numero, "", s.reponse, AUCUN), seconnecter: "1" });
    verifier(r.resultat === "2", "the login answer of " + c.login + " after logout");
    verifier((await page(s)).resultat === "2", "a page after the logout of " + c.login);
  }

  verifier((await connecter(1, "SMARTIN", "sophie2024")).resultat === 1, "a wrong password");
  verifier((await connecter(2, "", "")).resultat === 1, "the absent second parent");
  verifier((await connecter(2, "SMARTIN", "sophie2025")).resultat === 1, "a teacher on the parents' space");

  let s = await connecter(2, "MDUPONT", "marie2025");
  verifier(s.resultat === 0 && (await page(s)).resultat === "0", "a page before expiry");
  await horloge(6 * 3600 + 1);
  verifier((await page(s)).resultat === "1", "an expired session");

  const jeton = (await demander("jeton.htm", { numen: numen })).jeton;
  verifier(/^[A-Za-z0-9]{16}$/.test(jeton), "a ticket");
  s = await connecter(1, jeton, "");
  verifier(s.resultat === 0 && (await page(s)).resultat === "0", "a login with the ticket");
  verifier((await connecter(1, jeton, "")).resultat === 1, "the ticket used twice");

  await horloge(1);
  await demander(ESPACES[2].entete, { entete: entete("", "", "", ""), seconnecter: "" });
  const attente = await poster(ESPACES[2].entete, { entete: entete("", "", "", ""), seconnecter: "" });
  verifier(attente.includes("creerfenetre(\"Connexion en cours"), "the wait page within the second");

  // An address that keeps failing waits; then logs in. A month later no
  // account is one that logged in from it (those are still tried while it
  // waits).
  await horloge(30 * 86400 + 1);
  const prete = await nouvelleSession(1);
  for (let i = 0; i < 5; i++)
    verifier((await connecter(1, "KMOREAU", "faux" + i)).resultat === 1, "failure " + i);
  verifier((await repondre(prete, "KMOREAU", "karim2025")).resultat === 1, "delayed after five failures");
  await horloge(1);
  verifier((await repondre(prete, "KMOREAU", "karim2025")).resultat === 0, "accepted once the delay passed");

  if (echecs > 0) process.exit(1);
  console.log("ok");
}

principal().catch((e) => {
  console.error(e);
  process.exit(1);
});
