// What every browser test of the web spaces needs: the demo running (the
// simulated main server with the demo base, and the program, which
// connects, loads the base and starts its web service on a free port, as
// scripts/run does), Debian's chromium driven by playwright-core, and the
// watch that fails a test on any page error, console error or dialog.
//
// A test script (*_test.js beside this file, run by ctest) does:
//   const N = require("./Navigateur.js");
//   N.Executer("name", async (demo, navigateur) => { ... });
// (a third argument { serviceSoap: true } also publishes the SOAP page
// service: demo.adresseSoap, demo.compteEnt; { https: true } serves HTTPS
// with a certificate made for the test, demo.certificat, and the browser
// contexts accept it; { jourBase: "YYYY-MM-DD" } makes the demo base on
// that day, N.Aujourdhui() for today; { delaiReponse: ms } has the
// simulated main server answer each synchronous request that late (a slow
// main server); { reconnexionRapide: true } has the program connect again
// at most RECONNEXION_RAPIDE_MS after its link is lost (5 s doubled up to
// 5 min by default); { controle: true } gives the
// simulated main server a control file: await demo.Controler(line) runs a
// line of its control language, e.g. "reply 0x80260200 0", whose grammar
// main-server-sim --help gives; { horloge: true } runs the program under
// Debian's libfaketime: await demo.AvancerHorloge(ms) moves its clock of
// day (never its monotonic one) that far ahead, demo.horlogeDeplacable
// says whether it can, which a sanitizer build's runtime may forbid);
// demo.SuspendreServeurPrincipal () pauses the simulated main server
// (SIGSTOP) until demo.ReprendreServeurPrincipal (); await
// demo.TuerServeurPrincipal () kills it (SIGKILL) and await
// demo.RelancerServeurPrincipal () starts it again on its port with the
// base it kept; demo.ArreterProgramme ()
// stops the program (SIGTERM) and answers what went wrong with it, and
// demo.RelancerProgramme () starts it again on its directory and ports;
// and drives a space with the helpers below (ESPACES names the frames and
// keywords of each: N.Connecter(page, N.ESPACES.professeur, login, pwd)).
// N.PageDuCadre(page, frame, action, selector) waits for the page an
// action brings into a frame, loaded (never the one it replaces).
// N.ArbreAccessible(page, frame) reads what Chromium gives screen readers
// in a frame (its accessibility tree).
// N.VerifierAccessibilite(page, step) runs axe-core in every frame of the
// page and fails on a critical or serious violation that the list of what
// the prescribed markup keeps (ACCESSIBILITE_ADMISE) does not hold; the
// counts of every violation seen are told at the end and written, with
// the failures, to accessibilite.txt in the test's folder.
// Executer starts the demo in build/navigateur/<name>/ (the programs'
// journals stay there), opens the browser, runs the test, stops
// everything and sets the exit code. Screenshots go to the same folder.
// How the programs end is checked too: each must stop on SIGTERM with
// status 0 and its journal hold no sanitizer report (make asan, make tsan),
// or the test fails.
//
// Environment: VARENTO_BIN (the programs, default build/bin),
// VARENTO_SORTIE (default build/navigateur), CHROMIUM (default /usr/bin/chromium).
"use strict";

const assert = require("assert");
const fs = require("fs");
const http = require("http");
const https = require("https");
const path = require("path");
const { spawn, spawnSync } = require("child_process");
const { chromium } = require("playwright-core");

const RACINE = path.resolve(__dirname, "..", "..");
const BIN = process.env.VARENTO_BIN || path.join(RACINE, "build", "bin");
const SORTIE = process.env.VARENTO_SORTIE || path.join(path.dirname(BIN), "navigateur");
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const ELEVES_DEMO = "60";
const ATTENTE_SERVICE_MS = 90000;
// main-server-sim reads its control file every 200 ms: a line is run within two readings.
const LECTURE_CONTROLE_MS = 450;
const PAS_ATTENTE_MS = 200;
// The longest wait between two tries to connect again (options.reconnexionRapide).
const RECONNEXION_RAPIDE_MS = 2000;
// The browser the start-up probe says it is (an unknown one gets the
// incompatible-browser page).
const AGENT_SONDE = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36";

// The accounts of the simulated main server: the program logs in as INV.
const COMPTES = `[group]
name=Administration
kind=1

[user]
code=INV
password1=
login-name=
password2=DEMO
group=1
label=Serveur de publication
name=Serveur de publication
`;

// With the SOAP page service (options.serviceSoap): the platform account,
// which the simulated main server sends as the suite user "ENT".
const COMPTE_ENT = { identifiant: "ENT-TEST", motDePasse: "ent-test-25" };
const COMPTES_ENT = `
[user]
code=ENT
password1=
login-name=
password2=${COMPTE_ENT.motDePasse}
group=0
label=${COMPTE_ENT.identifiant}
name=Plateforme ENT
`;

function attendre(ms) { return new Promise((resolu) => setTimeout(resolu, ms)); }

// The program's clock moved (options.horloge): libfaketime reads its offset
// from a file, again once its cache has lasted HORLOGE_CACHE_S.
const HORLOGE_CACHE_S = 1;
function BibliothequeHorloge() {
  for (const dossier of ["/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib"]) {
    const chemin = path.join(dossier, "faketime", "libfaketime.so.1");
    if (fs.existsSync(chemin)) return chemin;
  }
  return null;
}

// Today, YYYY-MM-DD, in the machine's time zone (the program's).
function Aujourdhui() {
  const d = new Date();
  const deux = (n) => String(n).padStart(2, "0");
  return d.getFullYear() + "-" + deux(d.getMonth() + 1) + "-" + deux(d.getDate());
}

// The ports a test gives its program, all different: free, outside the
// range the system gives client sockets their ports from, chosen at random
// (scripts/port-libre); DemarrerDemo starts the program again on others
// when it says one is taken, at most DEPARTS_PORT_PRIS times.
const DEPARTS_PORT_PRIS = 5;

function portsLibres(nombre) {
  const r = spawnSync(path.join(RACINE, "scripts", "port-libre"), [String(nombre)], { encoding: "latin1" });
  assert.strictEqual(r.status, 0, "port-libre failed: " + r.stderr);
  return r.stdout.trim().split("\n").map(Number);
}

// The port of its settings the program says is taken (its web port or its
// SOAP port), or null.
function PortPris(journal) {
  const texte = fs.existsSync(journal) ? fs.readFileSync(journal, "latin1") : "";
  const m = /Le port HTTP "(\d+)" est utilis/.exec(texte);
  return m ? Number(m[1]) : null;
}

function lancer(programme, arguments_, journal, environnement) {
  const sortie = fs.openSync(journal, "w");
  const processus = spawn(programme, arguments_, {
    stdio: ["ignore", sortie, sortie],
    env: Object.assign({}, process.env, environnement || {}),
  });
  fs.closeSync(sortie);
  processus.nom = path.basename(programme);
  processus.journal = journal;
  processus.termine = new Promise((resolu) => processus.on("exit", (code, signal) => resolu({ code, signal })));
  return processus;
}

// The stop of a program the demo started: SIGTERM, on which both programs
// end in order (varento-net applies its waiting entries first, at most its
// closing wait, 30 s by default) with status 0; past ARRET_MS it is killed.
const ARRET_MS = 45000;
// What a sanitizer prints at the start of a report (make asan, make tsan:
// the programs run under the tests' sanitizer options).
const RAPPORT_SANITISEUR = /WARNING: ThreadSanitizer|ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:/;
const LIGNES_RAPPORT = 40;

function etatFin(fin) {
  return fin.signal ? "signal " + fin.signal : "status " + fin.code;
}

// Stops the program and answers what went wrong with it: ended before it
// was asked to, stopped by force or with a status other than 0, a sanitizer
// report in its journal (its first lines).
async function arreter(processus) {
  if (!processus) return [];
  const fautes = [];
  if (processus.exitCode !== null || processus.signalCode !== null) {
    fautes.push(processus.nom + " ended before it was stopped (" + etatFin(await processus.termine) + ")");
  } else {
    processus.kill("SIGTERM");
    // The delay's timer goes with the stop (left running, it would keep
    // the test's process alive until it fires).
    let minuterie = null;
    const delai = new Promise((resolu) => { minuterie = setTimeout(() => resolu(null), ARRET_MS); });
    let fin = await Promise.race([processus.termine, delai]);
    clearTimeout(minuterie);
    if (fin === null) {
      fautes.push(processus.nom + " did not stop within " + ARRET_MS / 1000 + " s of SIGTERM: killed");
      processus.kill("SIGKILL");
      fin = await processus.termine;
    } else if (fin.code !== 0) {
      fautes.push(processus.nom + " stopped with " + etatFin(fin));
    }
  }
  const lignes = fs.existsSync(processus.journal) ? fs.readFileSync(processus.journal, "latin1").split("\n") : [];
  const debut = lignes.findIndex((l) => RAPPORT_SANITISEUR.test(l));
  if (debut >= 0)
    fautes.push("sanitizer report in " + processus.journal + ":\n" + lignes.slice(debut, debut + LIGNES_RAPPORT).join("\n"));
  return fautes;
}

function obtenir(adresse, certificat) {
  return new Promise((resolu) => {
    const options = { headers: { "User-Agent": AGENT_SONDE } };
    if (certificat) options.ca = fs.readFileSync(certificat);
    const requete = (adresse.startsWith("https:") ? https : http).get(adresse, options, (reponse) => {
      const morceaux = [];
      reponse.on("data", (m) => morceaux.push(m));
      reponse.on("end", () => resolu({ statut: reponse.statusCode, texte: Buffer.concat(morceaux).toString("latin1") }));
    });
    requete.on("error", () => resolu(null));
    requete.setTimeout(2000, () => requete.destroy());
  });
}

// The demo in its own folder: the demo base, the simulated main server, and
// the program in a directory of its own (its settings, journals and
// registry stay there; the programs' directory is left as it is).
async function DemarrerDemo(nom, options) {
  options = options || {};
  const travail = path.join(SORTIE, nom);
  fs.rmSync(travail, { recursive: true, force: true });
  const programme = path.join(travail, "programme");
  fs.mkdirSync(programme, { recursive: true });

  const base = path.join(travail, "demo.base");
  const argumentsBase = ["--output", base, "--pupils", ELEVES_DEMO];
  // options.jourBase: the base made on that day (YYYY-MM-DD), so that what
  // is dated around it is current for the program, which runs today.
  if (options.jourBase) argumentsBase.push("--date", options.jourBase);
  const r = spawnSync(path.join(BIN, "demo-base"), argumentsBase, { encoding: "latin1" });
  assert.strictEqual(r.status, 0, "demo-base failed: " + r.stderr);
  const comptes = path.join(travail, "comptes.txt");
  fs.writeFileSync(comptes, COMPTES + (options.serviceSoap ? COMPTES_ENT : ""), { mode: 0o600 });
  const motDePasse = path.join(travail, "mot-de-passe");
  fs.writeFileSync(motDePasse, "demo\n", { mode: 0o600 });

  const demo = { travail: travail, processus: [] };
  // The simulated main server paused (SIGSTOP: it reads and answers
  // nothing, as a main server that hangs) and resumed (SIGCONT).
  demo.serveurSuspendu = false;
  demo.SuspendreServeurPrincipal = () => {
    demo.processus[0].kill("SIGSTOP");
    demo.serveurSuspendu = true;
  };
  demo.ReprendreServeurPrincipal = () => {
    if (demo.serveurSuspendu) demo.processus[0].kill("SIGCONT");
    demo.serveurSuspendu = false;
  };
  // Stops the programs, the last started first; answers what went wrong
  // with them (see arreter).
  demo.arreter = async () => {
    demo.ReprendreServeurPrincipal();
    const fautes = [];
    for (const p of demo.processus.slice().reverse()) fautes.push(...(await arreter(p)));
    return fautes;
  };
  try {
    const journalSimule = path.join(travail, "main-server-sim.log");
    const argumentsSimule = ["--bind", "127.0.0.1", "--users", comptes, "--base", base];
    // options.delaiReponse: the main server slow, each synchronous request
    // answered that many milliseconds after it came.
    if (options.delaiReponse) argumentsSimule.push("--reply-delay", String(options.delaiReponse));
    if (options.controle) {
      const controle = path.join(travail, "controle");
      fs.writeFileSync(controle, "");
      argumentsSimule.push("--control", controle);
      // The line appended, then the time the server takes to read it.
      demo.Controler = async (ligne) => {
        fs.appendFileSync(controle, ligne + "\n");
        await attendre(LECTURE_CONTROLE_MS);
      };
    }
    demo.processus.push(lancer(path.join(BIN, "main-server-sim"), argumentsSimule, journalSimule));
    let portSimule = null;
    for (let essai = 0; portSimule === null; essai++) {
      assert.ok(essai < ATTENTE_SERVICE_MS / PAS_ATTENTE_MS, "main-server-sim gave no port");
      const m = /^tcp-port (\d+)$/m.exec(fs.readFileSync(journalSimule, "latin1"));
      if (m) portSimule = m[1];
      else await attendre(PAS_ATTENTE_MS);
    }
    // The simulated main server killed (SIGKILL: the link drops at once, as
    // a main server that crashes), then started again on the same port with
    // the base it kept, its output beside the first one's.
    let redemarragesSimule = 0;
    demo.TuerServeurPrincipal = async () => {
      const simule = demo.processus[0];
      demo.ReprendreServeurPrincipal();
      simule.kill("SIGKILL");
      await simule.termine;
    };
    demo.RelancerServeurPrincipal = async () => {
      const suite = path.join(travail, "main-server-sim-" + ++redemarragesSimule + ".log");
      demo.processus[0] = lancer(path.join(BIN, "main-server-sim"), argumentsSimule.concat(["--tcp-port", portSimule]),
                                 suite);
      for (let essai = 0; !/^tcp-port \d+$/m.test(fs.existsSync(suite) ? fs.readFileSync(suite, "latin1") : "");
           essai++) {
        assert.ok(essai < ATTENTE_SERVICE_MS / PAS_ATTENTE_MS, "main-server-sim did not start again; see " + suite);
        await attendre(PAS_ATTENTE_MS);
      }
    };

    // The program's directory: the program (a hard link keeps its
    // directory here), its translation file and its web files.
    const executable = path.join(programme, "varento-net");
    try {
      fs.linkSync(path.join(BIN, "varento-net"), executable);
    } catch (e) {
      fs.copyFileSync(path.join(BIN, "varento-net"), executable);
      fs.chmodSync(executable, 0o755);
    }
    fs.symlinkSync(path.join(BIN, "KELT70FR"), path.join(programme, "KELT70FR"));
    fs.symlinkSync(path.join(BIN, "wwwroot"), path.join(programme, "wwwroot"));
    if (options.reconnexionRapide)
      fs.writeFileSync(path.join(programme, "orvelle.ini"),
                       "[Software\\Orvelle\\VARENTO Monoposte\\7.0\\Client]\nReconnexion Delai Initial=" +
                       RECONNEXION_RAPIDE_MS / 4 + "\nReconnexion Delai Maximal=" + RECONNEXION_RAPIDE_MS + "\n");
    let cle = null;
    if (options.https) {
      // A certificate made for the test, for the address the browser uses.
      demo.certificat = path.join(travail, "certificat.pem");
      cle = path.join(travail, "cle.pem");
      const o = spawnSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                      "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                      "-keyout", cle, "-out", demo.certificat], { encoding: "latin1" });
      assert.strictEqual(o.status, 0, "openssl failed: " + o.stderr);
      fs.chmodSync(cle, 0o600);
    }
    // Without a display the single-instance lock lies in XDG_RUNTIME_DIR:
    // one of its own, so that a demo running beside the test (or another
    // browser test) does not stop it.
    const execution = path.join(travail, "execution");
    fs.mkdirSync(execution, { mode: 0o700 });
    const environnement = { QT_QPA_PLATFORM: "offscreen", DISPLAY: "", WAYLAND_DISPLAY: "", XDG_RUNTIME_DIR: execution };
    // The sanitizers' runtimes do not bear a library loaded before them
    // (under AddressSanitizer, libfaketime's first clock call recurses and
    // the program hangs at its start).
    demo.horlogeDeplacable = false;
    if (options.horloge && !process.env.TSAN_OPTIONS && !process.env.ASAN_OPTIONS) {
      const bibliotheque = BibliothequeHorloge();
      assert.ok(bibliotheque, "libfaketime is not installed (scripts/install-deps installs it)");
      const decalage = path.join(travail, "horloge");
      fs.writeFileSync(decalage, "+0\n");
      Object.assign(environnement, {
        LD_PRELOAD: bibliotheque, FAKETIME_TIMESTAMP_FILE: decalage, FAKETIME_CACHE_DURATION: String(HORLOGE_CACHE_S),
        FAKETIME_DONT_FAKE_MONOTONIC: "1", FAKETIME_DONT_RESET: "1",
      });
      let avance = 0;
      demo.AvancerHorloge = async (ms) => {
        avance += ms;
        fs.writeFileSync(decalage, "+" + Math.round(avance / 1000) + "\n");
        await attendre(2 * HORLOGE_CACHE_S * 1000);
      };
      demo.horlogeDeplacable = true;
    }
    const journal = path.join(travail, "varento-net.log");
    const argumentsProgramme = ["--server", "127.0.0.1", "--port", portSimule, "--password-file", motDePasse];
    // The web service answers once the base is loaded; the program said it
    // listens on its ports (`actifs`: another program could answer there),
    // or that one of them is taken (that port, else null).
    const attendreService = async (journalProgramme, actifs) => {
      for (let essai = 0; ; essai++) {
        assert.ok(essai < ATTENTE_SERVICE_MS / PAS_ATTENTE_MS, "the web service did not start; see " + journalProgramme);
        const p = demo.processus[1];
        assert.ok(p.exitCode === null && p.signalCode === null, "varento-net ended; see its journal in " + travail);
        const pris = PortPris(journalProgramme);
        if (pris !== null) return pris;
        const texte = fs.existsSync(journalProgramme) ? fs.readFileSync(journalProgramme, "latin1") : "";
        if (actifs.every((ligne) => new RegExp(ligne + "(?!\\d)").test(texte))) {
          const reponse = await obtenir(demo.adresse + "/parent", demo.certificat);
          if (reponse && reponse.statut === 200 && reponse.texte.includes("<frameset")) return null;
        }
        await attendre(PAS_ATTENTE_MS);
      }
    };
    // The program stopped (SIGTERM; what went wrong with it, as arreter
    // says), then started again on the same directory and ports, its
    // journal beside the first one's.
    demo.ArreterProgramme = () => arreter(demo.processus[1]);
    let relances = 0;
    demo.RelancerProgramme = async () => {
      const ancien = demo.processus[1];
      assert.ok(ancien.exitCode !== null || ancien.signalCode !== null, "varento-net still runs");
      const suite = path.join(travail, "varento-net-" + ++relances + ".log");
      demo.processus[1] = lancer(executable, argumentsProgramme, suite, environnement);
      assert.strictEqual(await attendreService(suite, demo.actifs), null, "a port of the program taken at its new start");
    };
    // Its ports were free a moment before: should another process take one
    // before the program binds it, the program says so, and is started
    // again on others.
    for (let depart = 1; ; depart++) {
      const [port, portSoap] = portsLibres(2);
      let parametres = "AutoPublication\tboolean\t7.0.0.0\ttrue\nPort\tstring\t7.0.0.0\t" + port + "\n";
      const actifs = ["Service web actif sur le port " + port];
      if (options.serviceSoap) {
        // Published for the test's platform on this machine, on a free port;
        // its frames name this web service.
        parametres += "PublierPourENT\tboolean\t7.0.0.0\ttrue\nPortWS\tstring\t7.0.0.0\t" + portSoap + "\n" +
                      "AdresseIpEntranteWS\tstring\t7.0.0.0\t127.0.0.1\nIPPublique\tstring\t7.0.0.0\t127.0.0.1\n" +
                      "PortIPPublique\tstring\t7.0.2.0\t" + port + "\n";
        actifs.push("Service SOAP actif sur le port " + portSoap);
        demo.adresseSoap = "http://127.0.0.1:" + portSoap;
        demo.compteEnt = COMPTE_ENT;
      }
      if (options.https)
        parametres += "CertificatHTTPS\tstring\t7.1.0.0\t" + demo.certificat + "\nCleHTTPS\tstring\t7.1.0.0\t" + cle + "\n";
      fs.writeFileSync(path.join(programme, "ServeurHTTP.ini"), parametres);
      demo.processus.push(lancer(executable, argumentsProgramme, journal, environnement));
      demo.adresse = (options.https ? "https" : "http") + "://127.0.0.1:" + port;
      demo.actifs = actifs;
      const pris = await attendreService(journal, actifs);
      if (pris === null) break;
      const fautes = await arreter(demo.processus.pop());
      assert.deepStrictEqual(fautes, [], "varento-net, whose port " + pris + " was taken");
      assert.ok(depart < DEPARTS_PORT_PRIS, "a port of the program taken at each of its " + depart + " starts");
      console.error(nom + ": port " + pris + " taken by another process; the program starts again on others");
    }
  } catch (e) {
    const fautes = await demo.arreter();
    if (fautes.length > 0) console.error(nom + ": when the demo stopped\n" + fautes.join("\n"));
    throw e;
  }
  return demo;
}

// The served names of the declared web files that are not delivered yet
// (declared, but not written in wwwroot/): while a file is missing, the
// 404 a page gets for it is reported, not counted as a fault.
function FichiersNonLivres() {
  const nonLivres = new Set();
  const liste = fs.readFileSync(path.join(RACINE, "http", "door", "KelHttpDeclarationFichierjs.liste"), "latin1");
  for (let ligne of liste.split("\n")) {
    ligne = ligne.trim();
    if (ligne === "" || ligne.startsWith("#")) continue;
    const [chemin, version] = ligne.split(/\s+/);
    const servi = version ? chemin.replace(/(\.[^./]*)?$/, (extension) => "-" + version + extension) : chemin;
    if (!fs.existsSync(path.join(BIN, "wwwroot", servi))) nonLivres.add("/" + servi);
  }
  return nonLivres;
}

// The files not delivered yet that pages asked for, told at the end.
const NonLivresDemandes = new Set();

// A request the browser makes by itself.
const DEMANDES_DU_NAVIGATEUR = new Set(["/favicon.ico"]);

// A page that records every page error, console error and dialog of all
// its frames (a dialog is dismissed so that the page goes on), and counts
// its requests under way (enCours).
async function NouvellePage(navigateur) {
  // The certificate made for an HTTPS demo is trusted by no authority.
  const contexte = await navigateur.newContext({ viewport: { width: 1100, height: 700 }, ignoreHTTPSErrors: true });
  const page = await contexte.newPage();
  page.enCours = 0;
  page.on("request", () => page.enCours++);
  page.on("requestfinished", () => page.enCours--);
  page.on("requestfailed", () => page.enCours--);
  const nonLivres = FichiersNonLivres();
  page.fautes = [];
  page.on("pageerror", (e) => page.fautes.push("page error: " + e.message));
  page.on("console", (m) => {
    if (m.type() !== "error") return;
    const chemin = m.location() && m.location().url ? new URL(m.location().url).pathname : "";
    if (/status of 404/.test(m.text()) && (nonLivres.has(chemin) || DEMANDES_DU_NAVIGATEUR.has(chemin))) {
      if (nonLivres.has(chemin)) NonLivresDemandes.add(chemin);
      return;
    }
    page.fautes.push("console error: " + m.text() + " " + JSON.stringify(m.location()));
  });
  page.on("dialog", (d) => {
    page.fautes.push("dialog (" + d.type() + "): " + d.message());
    d.dismiss().catch(() => {});
  });
  return page;
}

// The page settled: no request under way and every frame loaded, seen
// `controles` times in a row, one look every PAS_CALME_MS; fails past
// ATTENTE_CALME_MS.
const PAS_CALME_MS = 50;
const ATTENTE_CALME_MS = 30000;
async function Calme(page, controles = 3) {
  const limite = Date.now() + ATTENTE_CALME_MS;
  for (let calmes = 0; calmes < controles;) {
    assert.ok(Date.now() < limite, "the page never settled");
    await attendre(PAS_CALME_MS);
    let pret = page.enCours === 0;
    for (const cadre of pret ? page.frames() : [])
      pret = pret && (await cadre.evaluate(() => document.readyState).catch(() => "loading")) === "complete";
    calmes = pret ? calmes + 1 : 0;
  }
}

// No page error, console error or dialog so far.
function VerifierSansFaute(page, etape) {
  assert.deepStrictEqual(page.fautes, [], etape + ": " + page.fautes.join("\n"));
}

// The frame of that name, once it exists.
async function Cadre(page, nom) {
  for (let essai = 0; essai < 100; essai++) {
    const cadre = page.frame({ name: nom });
    if (cadre) return cadre;
    await attendre(100);
  }
  throw new Error("no frame " + nom);
}

// Where what the selector names in the frame stands in the window: for
// each element, its box (through the frames that hold it) and its part in
// sight there (what the elements that clip it, then each frame up the
// chain, show of it), as { gauche, haut, droite, bas } in the top window's
// pixels.
async function BoitesEnVue(cadre, selecteur) {
  return cadre.$$eval(selecteur, (elements) => elements.map((e) => {
    const r = e.getBoundingClientRect();
    let boite = { gauche: r.left, haut: r.top, droite: r.right, bas: r.bottom };
    let vue = { gauche: Math.max(r.left, 0), haut: Math.max(r.top, 0), droite: Math.min(r.right, innerWidth),
                bas: Math.min(r.bottom, innerHeight) };
    for (let a = e.parentElement; a && a !== document.documentElement; a = a.parentElement) {
      const style = getComputedStyle(a);
      if (style.overflowX === "visible" && style.overflowY === "visible") continue;
      const c = a.getBoundingClientRect();
      const gauche = c.left + a.clientLeft, haut = c.top + a.clientTop;
      vue = { gauche: Math.max(vue.gauche, gauche), haut: Math.max(vue.haut, haut),
              droite: Math.min(vue.droite, gauche + a.clientWidth), bas: Math.min(vue.bas, haut + a.clientHeight) };
    }
    for (let w = window; w.frameElement; w = w.parent) {
      const f = w.frameElement.getBoundingClientRect();
      const decaler = (b) => ({ gauche: b.gauche + f.left, haut: b.haut + f.top, droite: b.droite + f.left, bas: b.bas + f.top });
      boite = decaler(boite);
      vue = decaler(vue);
      vue = { gauche: Math.max(vue.gauche, f.left, 0), haut: Math.max(vue.haut, f.top, 0),
              droite: Math.min(vue.droite, f.right, w.parent.innerWidth), bas: Math.min(vue.bas, f.bottom, w.parent.innerHeight) };
    }
    return { boite, vue };
  }));
}

// The frame of that name once the selector shows in it (found again after
// each navigation).
const ATTENTE_CADRE_MONTRANT_MS = 30000;
async function CadreMontrant(page, nom, selecteur) {
  const limite = Date.now() + ATTENTE_CADRE_MONTRANT_MS;
  for (;;) {
    const cadre = page.frame({ name: nom });
    if (cadre && (await cadre.$(selecteur).catch(() => null))) return cadre;
    assert.ok(Date.now() < limite, "no " + selecteur + " in the frame " + nom);
    await attendre(PAS_CALME_MS);
  }
}

// The page an action brings into a frame (found by its name, made by the
// action or already there), once it is loaded: the document the frame
// holds before the action is marked, and the frame is answered once it
// holds a document without that mark, complete, where `selecteur` shows,
// and the frame is no longer busy (a list that asks the pages of a frame
// marks it aria-busy until the page asked is loaded, and asks a choice
// made meanwhile then). A page read as it is replaced fails the test with
// "Execution context was destroyed": this waits for the new one instead.
const MARQUE_PAGE_PRECEDENTE = "varentoPagePrecedente";
const ATTENTE_PAGE_CADRE_MS = 30000;
async function PageDuCadre(page, nom, action, selecteur) {
  const avant = page.frame({ name: nom });
  if (avant) await avant.evaluate((m) => { document[m] = true; }, MARQUE_PAGE_PRECEDENTE).catch(() => {});
  await action();
  const limite = Date.now() + ATTENTE_PAGE_CADRE_MS;
  for (;;) {
    const cadre = page.frame({ name: nom });
    const chargee = cadre ? await cadre.evaluate(([m, s]) =>
      !document[m] && document.readyState === "complete" && document.querySelector(s) !== null &&
      !(window.frameElement && window.frameElement.hasAttribute("aria-busy")), [MARQUE_PAGE_PRECEDENTE, selecteur])
      .catch(() => false) : false;
    if (chargee) return cadre;
    assert.ok(Date.now() < limite, "no new page showing " + selecteur + " in the frame " + nom);
    await attendre(PAS_CALME_MS);
  }
}

// ---------------------------------------------------------------- spaces

// The frames and keywords of each space.
const ESPACES = {
  parent: { adresse: "/parent", entete: "entete", page: "onglet", aiguillage: "/aiguillageparent.htm" },
  professeur: { adresse: "/professeur", entete: "entetevarlix", page: "ongletvarlix",
                aiguillage: "/aiguillageprofesseur.htm" },
};
const TEXTE_SE_CONNECTER = "Se connecter";
const TEXTE_SE_DECONNECTER = "Se d\xE9connecter";
// One new session a second per address and space: a logout opens one.
const DELAI_SESSION_MS = 1100;

// The tab captions of a header, in order.
function Onglets(entete) {
  return entete.$$eval("[id^=Onglet]", (cellules) =>
    cellules.filter((c) => /^Onglet[0-9]+$/.test(c.id)).map((c) => c.textContent));
}

// The header of the space once its initialisation ran (the button enabled
// and labelled for the state expected).
async function EnteteChargee(page, espace, connecte) {
  const entete = await Cadre(page, espace.entete);
  const libelle = connecte ? TEXTE_SE_DECONNECTER : TEXTE_SE_CONNECTER;
  await entete.waitForFunction((l) => {
    const b = document.getElementById("idbouton");
    return b && !b.disabled && b.value === l;
  }, libelle, { timeout: 15000 });
  return entete;
}

async function Connecter(page, espace, login, motDePasse) {
  const entete = await EnteteChargee(page, espace, false);
  await entete.fill("#idcompte", login);
  await entete.fill("#idpwd", motDePasse);
  await entete.click("#idbouton");
}

// The space opened on `page` at its address and logged in once the
// visitor's home page is there (after the delay between two sessions);
// the header once the first page of the space is answered and settled.
async function Identifier(page, demo, espace, compte) {
  await attendre(DELAI_SESSION_MS);
  await page.goto(demo.adresse + espace.adresse);
  await EnteteChargee(page, espace, false);
  await (await Cadre(page, espace.page)).waitForSelector("#accueil");
  await PageDemandee(page, espace, () => Connecter(page, espace, compte.login, compte.motDePasse));
  const entete = await EnteteChargee(page, espace, true);
  await Calme(page);
  return entete;
}

// The logout; the visitor's header that comes back.
async function Deconnecter(page, espace) {
  await attendre(DELAI_SESSION_MS);
  const entete = await EnteteChargee(page, espace, true);
  await entete.click("#idbouton");
  return EnteteChargee(page, espace, false);
}

// The pupils of the header's selector and whether it is shown.
function Selecteur(entete) {
  return entete.$eval("#idselectcombo", (s) => ({
    noms: Array.from(s.options).map((o) => o.text),
    choisi: s.selectedIndex,
    visible: s.style.display !== "none",
  }));
}

function SousOngletVisible(entete, id) {
  return entete.$eval("#" + id, (c) => c.className !== "hide");
}

// How long a menu's list may take to be enabled and filled.
const ATTENTE_LISTE_MS = 30000;

// A list (a select, by its id) of a frame: its option whose label matches
// `libelle` (a RegExp, or a text matched whole) chosen, once the list is
// enabled and filled.
async function ChoisirOption(cadre, id, libelle) {
  await cadre.waitForFunction((i) => {
    const l = document.getElementById(i);
    return l && !l.disabled && l.options.length > 0;
  }, id, { timeout: ATTENTE_LISTE_MS });
  const motif = libelle instanceof RegExp ? libelle : new RegExp("^" + libelle.replace(/[.*+?^${}()|[\]\\]/g, "\\$&") + "$");
  const valeur = await cadre.$eval("#" + id, (l, m) => {
    const o = Array.from(l.options).find((x) => new RegExp(m.source, m.flags).test(x.text));
    return o ? o.value : null;
  }, { source: motif.source, flags: motif.flags });
  assert.notStrictEqual(valeur, null, id + ": no option " + libelle);
  await cadre.selectOption("#" + id, valeur);
}

// A teacher's grade sheet of French for the first term in the class of
// that name, chosen in the menu of the page frame (the grade tab's), once
// its table is built and the page settled: its frame.
async function FeuilleDeNotes(page, classe) {
  const menu = await Cadre(page, ESPACES.professeur.page);
  await ChoisirOption(menu, "menuclasse", classe);
  await ChoisirOption(menu, "menuperiode", "1er trimestre");
  await ChoisirOption(menu, "menuchoix", /^Fran/);
  const feuille = await CadreMontrant(page, "detailvarlix", "#tableaunotes");
  await Calme(page);
  return feuille;
}

// The choices of a teacher's menu (the page frame's), in order: each
// [list id, label (a RegExp or a text matched whole), or null for its
// first item]; one already chosen is left as it is (choosing it again
// would ask its page again).
async function ChoisirMenu(page, choix) {
  const menu = await Cadre(page, ESPACES.professeur.page);
  for (const [id, libelle] of choix) {
    const choisi = await menu.$eval("#" + id, (l) => (l.selectedIndex >= 0 && l.value !== ""
                                                     ? { texte: l.options[l.selectedIndex].text, rang: l.selectedIndex }
                                                     : { texte: "", rang: -1 }))
      .catch(() => ({ texte: "", rang: -1 }));
    if (libelle === null ? choisi.rang === 1
                         : choisi.texte !== "" && (libelle instanceof RegExp ? libelle.test(choisi.texte)
                                                                              : choisi.texte === libelle))
      continue;
    if (libelle !== null) {
      await ChoisirOption(menu, id, libelle);
      continue;
    }
    await menu.waitForFunction((i) => { const l = document.getElementById(i); return l && !l.disabled && l.options.length > 1; },
                               id, { timeout: ATTENTE_LISTE_MS });
    await menu.selectOption("#" + id, { index: 1 });
  }
}

// The entries a window posts (a detail page asked with an action): how
// many in all (nombre), and by page kind (parPage, by the name it posts).
const AIGUILLAGES_DETAIL = /aiguillage(parent|professeur)detail\.htm$/;
function CompterEnvois(page) {
  const envois = { nombre: 0, parPage: {} };
  page.on("request", (r) => {
    const champ = Champ(r, "page") || "";
    if (r.method() !== "POST" || !AIGUILLAGES_DETAIL.test(r.url()) || !/^[a-z]+\^%[1-9]/.test(champ)) return;
    const nom = champ.split("^%")[0];
    envois.nombre++;
    envois.parPage[nom] = (envois.parPage[nom] || 0) + 1;
  });
  return envois;
}

// An entry validated with the button of the page in the frame `nom`, and
// accepted: the wait page, then the page again (where `selecteur` shows)
// once the entry is applied, behind what the queue still holds: at most
// ATTENTE_VIDANGE_MS (a queue of 500 entries emptied once the main server
// is back, some 65 ms each). Its frame.
const ATTENTE_VIDANGE_MS = 120000;
async function SaisieEnregistree(page, nom, cadre, bouton, selecteur) {
  const attente = await PageDuCadre(page, nom, () => cadre.click(bouton), "body");
  await attente.waitForFunction(() => /Validation en cours/.test(document.body.textContent), null,
                                { timeout: ATTENTE_CADRE_MONTRANT_MS });
  for (const limite = Date.now() + ATTENTE_VIDANGE_MS; ;) {
    const c = page.frame({ name: nom });
    if (c && (await c.evaluate((s) => document.readyState === "complete" && document.querySelector(s) !== null &&
                                      !/Validation en cours/.test(document.body.textContent), selecteur).catch(() => false)))
      break;
    assert.ok(Date.now() < limite, "the page never came back after its validation");
    await attendre(PAS_CALME_MS);
  }
  await Calme(page);
  return page.frame({ name: nom });
}

// A field of a request, read back from its posted body (ISO-8859-1,
// percent-encoded).
function Champ(requete, nom) {
  for (const champ of (requete.postData() || "").split("&")) {
    const [n, valeur] = champ.split("=");
    if (n === nom) return unescape(valeur.replace(/\+/g, " "));
  }
  return null;
}

// What an action of the header asks in the page frame: the fields "page"
// and "entete" (split) posted, once the server accepted the request (the
// page key chain holds: a refused one answers the expired page, which
// gives no next key).
async function PageDemandee(page, espace, action) {
  const attendue = page.waitForRequest((r) => r.url().endsWith(espace.aiguillage));
  const reponse = page.waitForResponse((r) => r.url().endsWith(espace.aiguillage));
  // When the action fails, the waits left behind must not end the process
  // before Executer stops the demo.
  attendue.catch(() => {});
  reponse.catch(() => {});
  await action();
  const requete = await attendue;
  const texte = await (await reponse).text();
  assert.ok(texte.includes("ChangerNumeroAcces"), "the page was refused:\n" + texte);
  return { page: Champ(requete, "page"), entete: (Champ(requete, "entete") || "").split("^%") };
}

// A new window of a parent logged in and shown his account page, the
// page his contact details are posted from: { page, cadre }.
async function FenetreCompteParent(navigateur, demo, compte) {
  const page = await NouvellePage(navigateur);
  const entete = await Identifier(page, demo, ESPACES.parent, compte);
  await OngletDeLibelle(page, ESPACES.parent, entete, "COMPTE");
  const cadre = await CadreMontrant(page, "detailcompte", "#email");
  await Calme(page);
  return { page, cadre };
}

// Entries of the parent of a parents' window, without his pages: each a
// new e-mail of his account (« n@exemple.fr »), posted by a script as his
// account page posts his contact details, with the window's own session
// and page keys, at most `nombre`, until one is not answered « Validation
// en cours ! » (the window's session must have been shown its account
// page: the server takes what each changes of what that page showed).
// How many were, and why the last was not: null when none
// was refused, "saturee" when the queue was saturated, else the start of
// that answer.
function PosterCoordonnees(page, nombre) {
  return page.mainFrame().evaluate(async (n) => {
    const C = window.enteteconnexion;
    let acceptees = 0;
    for (let i = 0; i < n; i++) {
      const donnees = "0^%" + i + "@exemple.fr^%0^%^%";
      const corps = "page=" + encodeURIComponent("compte^%2") + "&entete=" +
                    C.Connexion_EncoderLatin1(C.Connexion_Entete("")) + "&donnees=" +
                    C.Connexion_EncoderLatin1(C.ChiffrerDonneeSession(donnees, C.cle1, false, C.Cryptage_ModeSigne));
      const r = await fetch("/aiguillageparentdetail.htm", {
        method: "POST", headers: { "Content-Type": "application/x-www-form-urlencoded" }, body: corps });
      const texte = await r.text();
      const cle = /ChangerNumeroAcces \('([^']*)'\)/.exec(texte);
      if (cle) C.ChangerNumeroAcces(cle[1]);
      if (!/Validation en cours/.test(texte))
        return { acceptees, fin: /Le serveur est satur/.test(texte) ? "saturee" : texte.slice(0, 400) };
      acceptees++;
    }
    return { acceptees, fin: null };
  }, nombre);
}

// A header's tab clicked by its caption, once the server accepted the
// page it asks and the page settled; the fields it posted (PageDemandee).
async function OngletDeLibelle(page, espace, entete, libelle) {
  const onglets = await Onglets(entete);
  const i = onglets.indexOf(libelle);
  assert.ok(i >= 0, "no tab " + libelle + " in " + JSON.stringify(onglets));
  const demande = await PageDemandee(page, espace, () => entete.click("#Onglet" + (i + 1)));
  await Calme(page);
  return demande;
}

// ---------------------------------------------------------------- questions

// The dialogs of a page, for the questions an action is to ask: each kept
// as [type, message] (the browser's own question before a page is left,
// type "beforeunload", with "" for its message) while an action is
// watched, and answered as `reponse` says (true: agreed, false: given up);
// one that comes while none is watched is a fault of the page.
const QUESTION_NAVIGATEUR = "beforeunload";
function Questions(page) {
  page.removeAllListeners("dialog");
  const q = { posees: [], reponse: null };
  page.on("dialog", async (d) => {
    if (q.reponse === null) page.fautes.push("dialog (" + d.type() + "): " + d.message());
    else q.posees.push([d.type(), d.type() === QUESTION_NAVIGATEUR ? "" : d.message()]);
    if (q.reponse === true) await d.accept().catch(() => {});
    else await d.dismiss().catch(() => {});
  });
  return q;
}

// The questions an action asks (Questions), answered `reponse`, those that
// come within `attenteMs` after it.
async function Demandees(q, reponse, action, attenteMs) {
  q.posees = [];
  q.reponse = reponse;
  try {
    await action();
    await attendre(attenteMs);
  } finally {
    q.reponse = null;
  }
  return q.posees;
}

// ---------------------------------------------------------------- entries not validated

// A frame's document marked, to tell it from the one that would replace it
// (MemeDocument).
const MARQUE_DOCUMENT = "varentoDocumentSuivi";
function MarquerDocument(cadre) { return cadre.evaluate((m) => { document[m] = true; }, MARQUE_DOCUMENT); }
function MemeDocument(cadre) { return cadre.evaluate((m) => document[m] === true, MARQUE_DOCUMENT).catch(() => false); }
// Whether the page shown holds changes not validated (the connection frame's flag).
function PageModifiee(page) { return page.mainFrame().evaluate(() => !!window.enteteconnexion.PageModifiee); }
// Whether the connection frame holds an entry of the window for its
// author (kept, or posted and waiting for its answer).
function Gardee(page) { return page.mainFrame().evaluate(() => window.enteteconnexion.Connexion_Gardes.length > 0); }

// A field typed as a user types (a click, then the keys), so that the
// page knows a user acted on it.
async function Taper(cadre, selecteur, texte) {
  await cadre.click(selecteur);
  await cadre.press(selecteur, "Control+A");
  await cadre.type(selecteur, texte);
}

// ---------------------------------------------------------------- accessibility

// What Chromium gives screen readers in the frame of that name (its
// accessibility tree, read through the DevTools protocol): the nodes it
// does not ignore, each with its role, name, description, whether it is
// invalid or focused, its live setting, its text (that of the text nodes
// under it) and its parent (the index of the nearest node kept, -1 for
// none). Asked again, the tree is as the page is then.
const ROLES_TEXTE = new Set(["StaticText", "InlineTextBox"]);
async function ArbreAccessible(page, nomCadre) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { frameTree } = await cdp.send("Page.getFrameTree");
    const trouver = (t) => (t.frame.name === nomCadre ? t.frame.id : (t.childFrames || []).map(trouver).find(Boolean));
    const frameId = trouver(frameTree);
    assert.ok(frameId, "no frame " + nomCadre);
    const { nodes } = await cdp.send("Accessibility.getFullAXTree", { frameId });
    const parId = new Map(nodes.map((n) => [n.nodeId, n]));
    const valeur = (v) => (v && v.value !== undefined ? String(v.value) : "");
    const propriete = (n, nom) => valeur(((n.properties || []).find((p) => p.name === nom) || {}).value);
    const texte = (n) => (n.role && n.role.value === "StaticText" ? valeur(n.name) :
      (n.childIds || []).map((c) => parId.get(c)).filter(Boolean).map(texte).join(""));
    const gardes = nodes.filter((n) => !n.ignored && !(n.role && ROLES_TEXTE.has(n.role.value)));
    const rang = new Map(gardes.map((n, i) => [n.nodeId, i]));
    const parent = (n) => {
      for (let p = parId.get(n.parentId); p; p = parId.get(p.parentId)) if (rang.has(p.nodeId)) return rang.get(p.nodeId);
      return -1;
    };
    return gardes.map((n) => ({
      role: valeur(n.role), nom: valeur(n.name), description: valeur(n.description),
      invalide: ["true", "grammar", "spelling"].includes(propriete(n, "invalid")), focus: propriete(n, "focused") === "true",
      live: propriete(n, "live"), texte: texte(n).replace(/\s+/g, " ").trim(), parent: parent(n),
    }));
  } finally {
    await cdp.detach().catch(() => {});
  }
}

// The node of the tree `arbre` that has the focus, or null (the document,
// which the tree says focused too when it holds the focus, is not one).
const ROLES_DOCUMENT = new Set(["RootWebArea", "WebArea"]);
function FocusAccessible(arbre) { return arbre.find((n) => n.focus && !ROLES_DOCUMENT.has(n.role)) || null; }

// The nearest node above `noeud` in `arbre` for which `choisi` holds, or null.
function AncetreAccessible(arbre, noeud, choisi) {
  for (let i = noeud.parent; i >= 0; i = arbre[i].parent) if (choisi(arbre[i])) return arbre[i];
  return null;
}

// axe-core, run in every frame of a page on the rules of WCAG 2.1 A and AA.
const SOURCE_AXE = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
const REGLES_AXE = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];
const IMPACTS_BLOQUANTS = new Set(["critical", "serious"]);

// What the prescribed markup of the pages keeps, and why: a violation of
// that rule whose node's markup matches is told, never a failure. Each
// entry is a fault our scripts and styles cannot mend without changing the
// markup the pages must keep.
const ACCESSIBILITE_ADMISE = [
  { regle: "color-contrast", noeud: /^<td class="p">\s*\/?[0-9]+(,[0-9]+)?\s*<\/td>$/,
    raison: "the grade statement's layout writes each mark's coefficient and scale in grey (#808080 on " +
            "white, 3.94:1) in its own style sheet" },
];

function Admise(violation) {
  return ACCESSIBILITE_ADMISE.find((a) => a.regle === violation.regle && a.noeud.test(violation.html));
}

// The violations of every frame, each node with its frame, its target and
// its markup (frames that go away while they are checked are left out).
async function ViolationsAccessibilite(page) {
  const trouvees = [];
  for (const cadre of page.frames()) {
    const charge = await cadre.evaluate(() => typeof window.axe !== "undefined").catch(() => null);
    if (charge === null) continue;
    const injecte = charge || (await cadre.evaluate((source) => { (0, eval)(source); }, SOURCE_AXE)
      .then(() => true, () => false));
    if (!injecte) continue;
    const resultat = await cadre.evaluate(async (regles) => {
      const r = await window.axe.run(document, {
        runOnly: { type: "tag", values: regles }, iframes: false, resultTypes: ["violations"],
      });
      return r.violations.map((v) => ({
        id: v.id, impact: v.impact, aide: v.help,
        noeuds: v.nodes.map((n) => ({ cible: n.target.join(" "), html: n.html, impact: n.impact,
                                      resume: n.failureSummary })),
      }));
    }, REGLES_AXE).catch(() => null);
    if (resultat === null) continue;
    AuditsCadres.nombre++;
    const adresse = cadre.url().replace(/^[a-z]+:\/\/[^/]*/, "");
    for (const v of resultat)
      for (const n of v.noeuds)
        trouvees.push({ cadre: cadre.name() || "(top)", adresse, regle: v.id, impact: n.impact || v.impact,
                        aide: v.aide, cible: n.cible, html: n.html, resume: n.resume });
  }
  return trouvees;
}

// Every violation seen, by rule: its impact, its nodes and the pages where
// it was seen (told at the end of the test), and the frames audited.
const BilanAccessibilite = new Map();
const AuditsCadres = { nombre: 0 };
// The critical and serious violations not listed, each with its step
// (written to accessibilite.txt in the test's folder).
const FautesAccessibilite = [];

function CompterViolation(v, etape) {
  const cle = v.regle + " (" + v.impact + ")";
  if (!BilanAccessibilite.has(cle)) BilanAccessibilite.set(cle, { noeuds: 0, pages: new Set() });
  const b = BilanAccessibilite.get(cle);
  b.noeuds++;
  b.pages.add(etape);
}

// axe on every frame of the page: any critical or serious violation that
// the list of the prescribed markup does not hold fails the step. With
// VARENTO_AXE_RAPPORT=1 the violations are only counted and told.
async function VerifierAccessibilite(page, etape) {
  const violations = await ViolationsAccessibilite(page);
  const fautes = [];
  for (const v of violations) {
    CompterViolation(v, etape);
    const admise = Admise(v);
    if (admise) admise.noeuds = (admise.noeuds || 0) + 1;
    else if (IMPACTS_BLOQUANTS.has(v.impact))
      fautes.push(v.regle + " (" + v.impact + ") in the frame " + v.cadre + " " + v.adresse + ": " + v.cible +
                  "\n    " + v.html + "\n    " + (v.resume || "").replace(/\n/g, "\n    "));
  }
  for (const f of fautes) FautesAccessibilite.push(etape + ": " + f);
  if (process.env.VARENTO_AXE_RAPPORT) return;
  assert.deepStrictEqual(fautes, [], etape + ": accessibility\n" + fautes.join("\n"));
}

function TexteBilanAccessibilite() {
  return "  over " + AuditsCadres.nombre + " frame audits\n" + Array.from(BilanAccessibilite.entries()).sort()
    .map(([cle, b]) => "  " + cle + ": " + b.noeuds + " nodes on " + b.pages.size + " pages").join("\n") +
    ACCESSIBILITE_ADMISE.filter((a) => a.noeuds).map((a) => "\n  of which the prescribed markup's, " + a.regle + ": " +
                                                    a.noeuds + " nodes (" + a.raison + ")").join("");
}

async function Executer(nom, test, options) {
  let demo = null, navigateur = null;
  try {
    demo = await DemarrerDemo(nom, options);
    navigateur = await chromium.launch({ executablePath: CHROMIUM, args: ["--no-sandbox"] });
    await test(demo, navigateur);
    console.log(nom + ": passed");
    if (NonLivresDemandes.size > 0)
      console.log(nom + ": asked for files not delivered yet: " + Array.from(NonLivresDemandes).join(", "));
  } catch (e) {
    console.error(nom + ": FAILED\n" + (e && e.stack ? e.stack : e));
    if (demo) console.error("journals and screenshots: " + demo.travail);
    process.exitCode = 1;
  } finally {
    if (AuditsCadres.nombre > 0) {
      const bilan = nom + ": accessibility violations seen (the prescribed markup's included):\n" +
                    TexteBilanAccessibilite();
      console.log(bilan);
      if (demo)
        fs.writeFileSync(path.join(demo.travail, "accessibilite.txt"),
                         bilan + "\n\n" + FautesAccessibilite.join("\n") + "\n");
    }
    if (navigateur) await navigateur.close().catch(() => {});
    // How the programs end is part of the test: a sanitizer report, a crash
    // or a stop that is not clean fails it.
    const fautes = demo ? await demo.arreter() : [];
    if (fautes.length > 0) {
      console.error(nom + ": FAILED when the demo stopped\n" + fautes.join("\n") + "\njournals: " + demo.travail);
      process.exitCode = 1;
    }
  }
}

module.exports = {
  Executer, DemarrerDemo, NouvellePage, Calme, VerifierSansFaute, Cadre, PageDuCadre, attendre, Aujourdhui,
  ESPACES, DELAI_SESSION_MS, Onglets, EnteteChargee, Connecter, Identifier, Deconnecter, Selecteur, SousOngletVisible,
  Champ, ChoisirOption, ChoisirMenu, FeuilleDeNotes, CadreMontrant, CompterEnvois, SaisieEnregistree, OngletDeLibelle,
  Questions, Demandees, QUESTION_NAVIGATEUR, BoitesEnVue,
  PageDemandee, PosterCoordonnees, FenetreCompteParent, VerifierAccessibilite, ArbreAccessible, FocusAccessible, AncetreAccessible,
  MarquerDocument, MemeDocument, PageModifiee, Gardee, Taper,
  // The start and the stop of one program (see lancer and arreter).
  Lancer: lancer, Arreter: arreter,
};
