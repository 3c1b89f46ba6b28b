// How the harness stops the programs a browser test started, on small shell
// programs (no demo, no browser): a program that ends on SIGTERM with
// status 0 and prints no sanitizer report passes; any other end, or a
// sanitizer report in its journal, is a fault told with the program's name.
"use strict";

const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const N = require("./Navigateur.js");

// A shell program that runs until SIGTERM, then ends with that status; it
// says PRET once its trap is set.
const PRET = "pret";
function JusquauTerme(statut, avant) {
  return (avant || "") + "trap 'exit " + statut + "' TERM; echo " + PRET + "; while :; do sleep 0.1; done";
}

async function Pret(journal) {
  while (!fs.readFileSync(journal, "latin1").includes(PRET)) await N.attendre(20);
}

const CAS = [
  { nom: "clean stop", script: JusquauTerme(0), fautes: [] },
  { nom: "status other than 0", script: JusquauTerme(66), fautes: [/sh stopped with status 66/] },
  { nom: "ended by the signal", script: "exec sleep 60", fautes: [/sh stopped with signal SIGTERM/] },
  { nom: "ended before the stop", script: "exit 3", fini: true, fautes: [/sh ended before it was stopped \(status 3\)/] },
  ...["==1==WARNING: ThreadSanitizer: data race (pid=1)", "==1==ERROR: AddressSanitizer: heap-use-after-free",
      "==1==ERROR: LeakSanitizer: detected memory leaks", "a.cpp:3:5: runtime error: signed integer overflow"]
    .map((ligne) => ({ nom: ligne, script: JusquauTerme(0, "echo 'before'; echo '" + ligne + "' >&2; "),
                       fautes: [new RegExp("sanitizer report in .*\\n" + ligne.replace(/[()]/g, "\\$&"))] })),
];

(async () => {
  const dossier = fs.mkdtempSync(path.join(os.tmpdir(), "arret-programmes-"));
  try {
    for (const [rang, c] of CAS.entries()) {
      const journal = path.join(dossier, rang + ".log");
      const processus = N.Lancer("/bin/sh", ["-c", c.script], journal);
      if (c.fini) await processus.termine;
      else if (c.script.includes(PRET)) await Pret(journal);
      const fautes = await N.Arreter(processus);
      assert.strictEqual(fautes.length, c.fautes.length, c.nom + ": " + JSON.stringify(fautes));
      c.fautes.forEach((attendue, i) => assert.match(fautes[i], attendue, c.nom));
    }
    console.log("ArretDesProgrammes: passed");
  } catch (e) {
    console.error("ArretDesProgrammes: FAILED\n" + (e && e.stack ? e.stack : e));
    process.exitCode = 1;
  } finally {
    fs.rmSync(dossier, { recursive: true, force: true });
  }
})();
