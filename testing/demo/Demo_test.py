#!/usr/bin/python3
"""make run as the README tells it, on a copy of the built programs: the
demo started, the commands it prints run as printed, then stopped by
Ctrl+C; started again after the ports are changed in ServeurHTTP.ini as the
README's "Ports" section says, the printed commands run again, and the
frames of the SOAP pages name the web port served now; over HTTPS, the
SOAP client without the root of the certificate says in one line what to
set, and http:// on the HTTPS port gets a page saying to write https://;
a public address of the operator's own is kept, and said when its port is
not the one served. The ports, and the certificate and key of HTTPS, are
written on lines above those of the file (the certificate and key lines
there empty): the lines above are taken, the others told. The SOAP page
served on 127.0.0.1 (--serve) is one the site lets frame it. A second make
run while the demo serves is refused and changes none of its files.

Arguments: the folder of the built programs (build/bin). Prints
"N passed, N failed" and exits 1 when a check failed.
"""
import hashlib
import os
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.request

RACINE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROGRAMMES = ["varento-net", "main-server-sim", "demo-base"]
# What the programs read beside them.
FICHIERS = ["KELT70FR"]
ATTENTE_SERVICE_S = 120
ATTENTE_ARRET_S = 30
ATTENTE_COMMANDE_S = 60
# A program that lets the first TERM go by, and ends at the second.
PROGRAMME_SOURD = """#!/bin/sh
arrets=0
trap 'arrets=$((arrets + 1)); [ $arrets -ge 2 ] && exit 0; echo premier arret perdu' TERM
echo programme sourd pret
while :; do sleep 0.1; done
"""


def copier_programmes(bin_source, bin_copie):
    os.makedirs(bin_copie)
    for nom in PROGRAMMES + FICHIERS:
        shutil.copy2(os.path.join(bin_source, nom), bin_copie)
    # The web files are the run's own (it removes the news pictures there).
    shutil.copytree(os.path.join(bin_source, "wwwroot"), os.path.join(bin_copie, "wwwroot"))


def ports_libres(nombre):
    # By hand, the ports of the one who runs it: VARENTO_PORTS_DEMO="a b c d".
    if os.environ.get("VARENTO_PORTS_DEMO"):
        return [int(p) for p in os.environ["VARENTO_PORTS_DEMO"].split()][:nombre]
    sortie = subprocess.run([os.path.join(RACINE, "scripts", "port-libre"), str(nombre)], check=True,
                            capture_output=True, text=True).stdout
    return [int(p) for p in sortie.split()]


def reglages(chemin, lignes):
    """The settings file with these settings' lines written as the README
    says (name, type, version, value, one TAB each), the others kept."""
    texte = open(chemin, encoding="latin-1").read() if os.path.exists(chemin) else ""
    gardees = [l for l in texte.splitlines() if l.split("\t")[0] not in {l2.split("\t")[0] for l2 in lignes}]
    with open(chemin, "w", encoding="latin-1") as f:
        f.write("".join(l + "\n" for l in gardees + lignes))


def reglage(chemin, nom):
    for l in open(chemin, encoding="latin-1").read().splitlines():
        champs = l.split("\t")
        if champs[0] == nom and len(champs) >= 4:
            valeur = champs[3]
    return valeur


class Demo:
    """scripts/run started on BUILD, its output (its own lines and the
    program's journal) in a file."""

    # Every demo started, for the end of its case to stop it.
    lancees = []

    def __init__(self, build, sortie):
        Demo.lancees.append(self)
        self.sortie = sortie
        # No display: the script runs the program offscreen, and says so
        # just before it starts it.
        environnement = dict(os.environ, BUILD=build)
        for variable in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            environnement.pop(variable, None)
        # As a terminal's foreground job: Ctrl+C reaches it (a shell cannot
        # trap a signal ignored when it starts, as whoever runs the test may
        # have it).
        def terminal():
            signal.signal(signal.SIGINT, signal.SIG_DFL)
            signal.signal(signal.SIGQUIT, signal.SIG_DFL)

        with open(sortie, "wb") as f:
            self.processus = subprocess.Popen([os.path.join(RACINE, "scripts", "run")], cwd=RACINE, env=environnement,
                                              stdout=f, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                              start_new_session=True, preexec_fn=terminal)

    def texte(self):
        return open(self.sortie, encoding="latin-1").read()

    def attendre(self, motif, delai=ATTENTE_SERVICE_S):
        fin = time.monotonic() + delai
        while time.monotonic() < fin:
            trouve = re.search(motif, self.texte(), re.M)
            if trouve:
                return trouve
            if self.processus.poll() is not None:
                raise AssertionError("scripts/run ended (%s) before %r:\n%s" % (self.processus.returncode, motif,
                                                                                 self.texte()))
            time.sleep(0.2)
        raise AssertionError("no %r within %d s:\n%s" % (motif, delai, self.texte()))

    def arreter(self):
        """Ctrl+C: both programs stop, and the script with them."""
        if self.processus.poll() is None:
            os.killpg(self.processus.pid, signal.SIGINT)
            try:
                self.processus.wait(ATTENTE_ARRET_S)
            except subprocess.TimeoutExpired:
                pass
        restants = groupe(self.processus.pid)
        if self.processus.poll() is None or restants:
            os.killpg(self.processus.pid, signal.SIGKILL)
            self.processus.wait()
            raise AssertionError("Ctrl+C left %s running:\n%s" % (restants or "scripts/run", self.texte()))

    def commandes(self):
        """The commands it printed to try, as printed."""
        lignes = self.texte().splitlines()
        essais = [l.split("run: try ", 1)[1] for l in lignes if l.startswith("run: try ")]
        essais += [l.strip() for l in lignes if l.strip().startswith("scripts/soap-client --")]
        return essais


def groupe(pgid):
    """The commands of the processes of a process group still running."""
    fin = time.monotonic() + ATTENTE_ARRET_S
    while True:
        restants = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                stat = open("/proc/%s/stat" % pid).read()
            except OSError:
                continue
            champs = stat[stat.rindex(")") + 2:].split()
            if int(champs[2]) == pgid and champs[0] != "Z":
                restants.append(stat[stat.index("(") + 1:stat.rindex(")")])
        if not restants or time.monotonic() > fin:
            return restants
        time.sleep(0.1)


def executer(commande, dossier, environnement=None):
    r = subprocess.run(commande, shell=True, cwd=dossier, capture_output=True, text=True, errors="replace",
                       env=environnement, timeout=ATTENTE_COMMANDE_S)
    return r.returncode, r.stdout, r.stderr


def ecoute(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


def obtenir(adresse):
    try:
        with urllib.request.urlopen(adresse, timeout=ATTENTE_COMMANDE_S) as r:
            return r.status
    except urllib.error.HTTPError as e:
        return e.code


def essayer_commandes(demo, dossier, port_web, soap_attendu):
    """Every printed command answers; the frames of the SOAP pages name the
    web service on `port_web`, which serves them."""
    commandes = demo.commandes()
    assert len([c for c in commandes if c.startswith("curl ")]) == 1, commandes
    assert len([c for c in commandes if c.startswith("scripts/soap-client ")]) == 2, commandes
    for commande in commandes:
        code, sortie, erreurs = executer(commande, dossier)
        assert code == 0, (commande, code, sortie, erreurs)
        if commande.startswith("curl "):
            assert sortie.startswith("HTTP/1.1 200"), (commande, sortie[:200])
            continue
        assert "--url " + soap_attendu in commande, commande
        cadre = re.search(r"^first frame: (\S+)$", sortie, re.M)
        assert cadre, (commande, sortie, erreurs)
        assert cadre.group(1).startswith("http://127.0.0.1:%d/" % port_web), (commande, cadre.group(1))
        assert obtenir(cadre.group(1)) == 200, cadre.group(1)


def attendre_que(condition, quoi, delai=ATTENTE_SERVICE_S):
    fin = time.monotonic() + delai
    while not condition():
        if time.monotonic() > fin:
            raise AssertionError("no %s within %d s" % (quoi, delai))
        time.sleep(0.2)


def empreintes(dossier, garder):
    """The files under a folder whose names `garder` keeps, each with its
    bytes' digest."""
    vues = {}
    for racine, _, fichiers in os.walk(dossier):
        for nom in filter(garder, fichiers):
            chemin = os.path.join(racine, nom)
            with open(chemin, "rb") as f:
                vues[os.path.relpath(chemin, dossier)] = hashlib.sha256(f.read()).hexdigest()
    return vues


def ecrit(texte):
    """A text of the program's journal as the output reads it: the program
    writes its journal to the terminal in UTF-8, the output is read in
    Latin-1."""
    return texte.encode("utf-8").decode("latin-1")


def page_servie(demo, dossier, port_web):
    """The SOAP page served on 127.0.0.1 as the doc says (--serve): it
    answers at the address printed, and the site lets that origin frame it."""
    commande = [c for c in demo.commandes() if c.startswith("scripts/soap-client ")][0]
    commande = commande.replace("scripts/soap-client ", "scripts/soap-client --serve --page servie.htm ", 1)
    processus = subprocess.Popen(shlex.split(commande), cwd=dossier, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True, errors="replace")
    try:
        lignes = []
        for ligne in processus.stdout:
            lignes.append(ligne)
            if ligne.startswith("open "):
                break
        texte = "".join(lignes)
        assert "frames will not show" not in texte, texte
        adresse = re.search(r"^open (http://127\.0\.0\.1:(\d+)/\S+) in a browser", texte, re.M)
        cadre = re.search(r"^first frame: (\S+)$", texte, re.M)
        assert adresse and cadre, texte
        with urllib.request.urlopen(adresse.group(1), timeout=ATTENTE_COMMANDE_S) as r:
            page = r.read().decode("latin-1")
        assert cadre.group(1) in page, page[:300]
        assert oct(os.stat(os.path.join(dossier, "servie.htm")).st_mode & 0o777) == "0o600"
        try:
            with urllib.request.urlopen(cadre.group(1), timeout=ATTENTE_COMMANDE_S) as r:
                regle = r.headers.get("Content-Security-Policy", "")
        except urllib.error.HTTPError as e:
            regle = e.headers.get("Content-Security-Policy", "")
        assert cadre.group(1).startswith("http://127.0.0.1:%d/" % port_web), cadre.group(1)
        assert "http://127.0.0.1:*" in regle.split(), regle
    finally:
        processus.send_signal(signal.SIGINT)
        processus.wait(ATTENTE_ARRET_S)
    assert processus.returncode == 0, processus.returncode


def main():
    bin_source = sys.argv[1]
    verdicts = []
    with tempfile.TemporaryDirectory(prefix="varento-demo-") as travail:
        build = os.path.join(travail, "build")
        bin_copie = os.path.join(build, "bin")
        copier_programmes(bin_source, bin_copie)
        parametres = os.path.join(bin_copie, "ServeurHTTP.ini")
        # Where the printed commands run: their scripts/ is the checkout's.
        dossier = os.path.join(travail, "terminal")
        os.makedirs(dossier)
        os.symlink(os.path.join(RACINE, "scripts"), os.path.join(dossier, "scripts"))
        web1, soap1, web2, soap2 = ports_libres(4)

        def cas(nom, fonction):
            echec = None
            try:
                fonction()
            except Exception:  # noqa: BLE001 - every failure is the case's
                echec = traceback.format_exc()
            # Whatever failed, nothing it started is left running.
            while Demo.lancees:
                try:
                    Demo.lancees.pop().arreter()
                except AssertionError:
                    echec = (echec or "") + traceback.format_exc()
            verdicts.append((nom, echec))

        def premier():
            reglages(parametres, ["Port\tstring\t7.0.0.0\t%d" % web1, "PortWS\tstring\t7.0.0.0\t%d" % soap1])
            demo = Demo(build, os.path.join(travail, "run1.txt"))
            demo.attendre(r"Service SOAP actif sur le port %d\b" % soap1)
            essayer_commandes(demo, dossier, web1, "http://127.0.0.1:%d" % soap1)
            page_servie(demo, dossier, web1)
            demo.arreter()
            for port in (web1, soap1):
                assert not ecoute(port), "port %d still served after Ctrl+C" % port
            return demo

        def ports_changes():
            # The program stopped, the two ports written on lines above
            # those of the file: they are taken, the lines below told.
            texte = open(parametres, encoding="latin-1").read()
            with open(parametres, "w", encoding="latin-1") as f:
                f.write("Port\tstring\t7.0.0.0\t%d\nPortWS\tstring\t7.0.0.0\t%d\n" % (web2, soap2) + texte)
            demo = Demo(build, os.path.join(travail, "run2.txt"))
            demo.attendre(r"Service SOAP actif sur le port %d\b" % soap2)
            dit = (r"ligne \d+ non prise \(Port est " + ecrit("donn\xe9 aussi \xe0") + r" la ligne 1, qui est prise.*"
                   r"Port prend la valeur \"%d\" de la ligne 1, et non \"%d\"" % (web2, web1))
            assert re.search(dit, demo.texte()), demo.texte()
            assert "run: the web service will listen on port %d in http" % web2 in demo.texte(), demo.texte()
            assert reglage(parametres, "PortIPPublique") == str(web2)
            assert ecrit("n'\xe9coute pas sur ce port") not in demo.texte(), demo.texte()
            essayer_commandes(demo, dossier, web2, "http://127.0.0.1:%d" % soap2)
            return demo

        def https():
            cle, certificat = os.path.join(bin_copie, "cle.pem"), os.path.join(bin_copie, "certificat.pem")
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                            "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", cle, "-out",
                            certificat], check=True, capture_output=True)
            os.chmod(cle, 0o600)
            # The README's two lines above the file's own, which the program
            # writes empty: HTTPS, and the empty lines told as changing nothing.
            reglages(parametres, ["Port\tstring\t7.0.0.0\t%d" % web2, "PortWS\tstring\t7.0.0.0\t%d" % soap2,
                                  "CertificatHTTPS\tstring\t7.1.0.0\t", "CleHTTPS\tstring\t7.1.0.0\t"])
            texte = open(parametres, encoding="latin-1").read()
            with open(parametres, "w", encoding="latin-1") as f:
                f.write("CertificatHTTPS\tstring\t7.1.0.0\tcertificat.pem\nCleHTTPS\tstring\t7.1.0.0\tcle.pem\n" + texte)
            demo = Demo(build, os.path.join(travail, "run3.txt"))
            demo.attendre(r"Service SOAP actif sur le port %d \(HTTPS\)" % soap2)
            for nom, ligne in (("CertificatHTTPS", 1), ("CleHTTPS", 2)):
                assert (ecrit("non prise (%s est donn\xe9 aussi \xe0 la ligne %d, qui est prise" % (nom, ligne))
                        in demo.texte() and "vide, elle ne change rien" in demo.texte()), demo.texte()
            assert "HTTP simple" not in demo.texte() and "Corrigez" not in demo.texte(), demo.texte()
            soap = [c for c in demo.commandes() if c.startswith("scripts/soap-client ")]
            assert soap and all("--url https://127.0.0.1:%d " % soap2 in c for c in soap), soap
            # As printed, the root not given: one line says what to set.
            code, sortie, erreurs = executer(soap[0], dossier)
            assert code == 1 and sortie == "", (code, sortie, erreurs)
            assert len(erreurs.strip().splitlines()) == 1 and "REQUESTS_CA_BUNDLE" in erreurs, erreurs
            assert "Traceback" not in erreurs, erreurs
            environnement = dict(os.environ, REQUESTS_CA_BUNDLE=certificat)
            code, sortie, erreurs = executer(soap[0], dossier, environnement)
            assert code == 0 and ("first frame: https://127.0.0.1:%d/" % web2) in sortie, (code, sortie, erreurs)
            # http:// on the HTTPS port: a page to write https://.
            code, sortie, erreurs = executer("curl -s -i http://127.0.0.1:%d/parent" % web2, dossier)
            assert code == 0 and sortie.startswith("HTTP/1.1 400"), (code, sortie, erreurs)
            assert "https://127.0.0.1:%d/parent" % web2 in sortie, sortie
            return demo

        def adresse_publique():
            # A public address of the operator's own, and its port (a
            # router's): kept, and said to be another than the one served.
            reglages(parametres, ["IPPublique\tstring\t7.0.0.0\tecole.example", "PortIPPublique\tstring\t7.0.2.0\t443",
                                  "CertificatHTTPS\tstring\t7.1.0.0\t", "CleHTTPS\tstring\t7.1.0.0\t"])
            demo = Demo(build, os.path.join(travail, "run4.txt"))
            demo.attendre(r"^run: simulated main server")
            assert ("run: the SOAP pages name the web service at ecole.example:443" in demo.texte() and
                    "set PortIPPublique to %d" % web2 in demo.texte()), demo.texte()
            assert reglage(parametres, "PortIPPublique") == "443"
            assert reglage(parametres, "IPPublique") == "ecole.example"
            return demo

        def arret_manque():
            # A stop that comes while the program is being started, between
            # the script's fork and its own handlers, is lost: here a program
            # that lets the first one go by. Ctrl+C stops it all the same.
            build_sourd = os.path.join(travail, "build-sourd")
            shutil.copytree(bin_copie, os.path.join(build_sourd, "bin"), symlinks=True)
            programme = os.path.join(build_sourd, "bin", "varento-net")
            with open(programme, "w") as f:
                f.write(PROGRAMME_SOURD)
            demo = Demo(build_sourd, os.path.join(travail, "run0.txt"))
            demo.attendre(r"^programme sourd pret$")
            demo.arreter()
            assert "premier arret perdu" in demo.texte(), demo.texte()
            return demo

        def seconde_demo():
            # A second make run while one serves: refused before it writes
            # anything; the first keeps its base, its pictures, its settings.
            reglages(parametres, ["Port\tstring\t7.0.0.0\t%d" % web1, "PortWS\tstring\t7.0.0.0\t%d" % soap1,
                                  "IPPublique\tstring\t7.0.0.0\t127.0.0.1"])
            demo = Demo(build, os.path.join(travail, "run5.txt"))
            demo.attendre(r"Service SOAP actif sur le port %d\b" % soap1)
            images = os.path.join(bin_copie, "wwwroot", "autre", "actualites")
            run = os.path.join(build, "run")

            def photo(nom):
                return nom.endswith(".jpg")

            def pas_journal(nom):
                return not nom.endswith(".log")

            attendre_que(lambda: os.path.isdir(images) and empreintes(images, photo), "news picture in " + images)
            # The running demo's files (its journals grow meanwhile, and it
            # may fetch more pictures).
            avant = {images: empreintes(images, photo), run: empreintes(run, pas_journal)}
            gardes = {images: photo, run: pas_journal}
            reglages_avant = open(parametres, "rb").read()
            image = sorted(avant[images])[0]
            assert obtenir("http://127.0.0.1:%d/autre/actualites/%s" % (web1, image)) == 200
            seconde = Demo(build, os.path.join(travail, "run6.txt"))
            try:
                seconde.processus.wait(ATTENTE_SERVICE_S)
            except subprocess.TimeoutExpired:
                raise AssertionError("the second make run did not end:\n" + seconde.texte())
            assert seconde.processus.returncode == 1, (seconde.processus.returncode, seconde.texte())
            assert "run: a demo already runs on %s" % build in seconde.texte(), seconde.texte()
            assert len(seconde.texte().strip().splitlines()) == 1, seconde.texte()
            for d, vues in avant.items():
                apres = empreintes(d, gardes[d])
                assert all(apres.get(f) == e for f, e in vues.items()), (d, vues, apres)
            assert open(parametres, "rb").read() == reglages_avant
            assert obtenir("http://127.0.0.1:%d/autre/actualites/%s" % (web1, image)) == 200
            essayer_commandes(demo, dossier, web1, "http://127.0.0.1:%d" % soap1)
            return demo

        cas("Ctrl+C when the program lost the first stop", arret_manque)
        cas("make run, its printed commands run as printed", premier)
        cas("make run again after a change of the ports", ports_changes)
        cas("make run over HTTPS", https)
        cas("make run with a public address of the operator's", adresse_publique)
        cas("a second make run while the demo serves", seconde_demo)
    echecs = [(n, t) for n, t in verdicts if t is not None]
    for nom, trace in echecs:
        print("FAILED %s\n%s" % (nom, trace))
    for nom, trace in verdicts:
        if trace is None:
            print("ok %s" % nom)
    print("%d passed, %d failed" % (len(verdicts) - len(echecs), len(echecs)))
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())
