#!/usr/bin/python3
"""Real clients against the running SOAP page service (run by VrSvcWPage_test.cpp).

Arguments: port, identifier, password, mode ("digest" or "basic"), the
teachers' and the parents' AIdentifiant (already ciphered by the test).
Prints "professeur <result>", "parent <result>" and "professeur2 <result>"
for the test to read, then "ok"; any failed check prints ECHEC and exits 1.

Digest mode also checks the raw exchange: curl --digest, a replayed
request, a stale nonce, an oversized body, a hostile path in the journal.
"""
import hashlib
import http.client
import re
import subprocess
import sys

import requests
from requests.auth import HTTPBasicAuth, HTTPDigestAuth
import zeep
from zeep.transports import Transport

PORT, IDENT, MDP, MODE, ID_PROF, ID_PARENT = sys.argv[1:7]
BASE = "http://127.0.0.1:%s" % PORT
URI = "/IVrSvcWPage"
ACTION = '"urn:VrSvcWDonnees-PortPage#GetPremierePageParent"'
ENVELOPPE = (
    '<?xml version="1.0" encoding="utf-8"?>'
    '<soap-env:Envelope xmlns:soap-env="http://schemas.xmlsoap.org/soap/envelope/"><soap-env:Body>'
    '<ns0:GetPremierePageParent xmlns:ns0="urn:VrSvcWDonnees-PortPage"><AIdentifiant>%s</AIdentifiant>'
    "</ns0:GetPremierePageParent></soap-env:Body></soap-env:Envelope>" % ID_PARENT
)


def verifier(condition, message):
    if not condition:
        print("ECHEC", message)
        sys.exit(1)


def client(auth, statuts):
    session = requests.Session()
    session.auth = auth
    session.hooks["response"].append(lambda r, *a, **k: statuts.append(r.status_code))
    return zeep.Client(BASE + "/wsdl", transport=Transport(session=session))


def authentification(motdepasse):
    return HTTPDigestAuth(IDENT, motdepasse) if MODE == "digest" else HTTPBasicAuth(IDENT, motdepasse)


# Right credentials: both operations, and a second call (Digest: the same
# nonce with the next count).
statuts = []
bon = client(authentification(MDP), statuts)
print("professeur", bon.service.GetPremierePageProfesseur(ID_PROF))
print("parent", bon.service.GetPremierePageParent(ID_PARENT))
print("professeur2", bon.service.GetPremierePageProfesseur(ID_PROF))
verifier(statuts[-1] == 200, "statuts %r" % statuts)

# Wrong credentials: refused with 401, the call never made.
statuts = []
mauvais = client(authentification(MDP + "x"), statuts)
try:
    mauvais.service.GetPremierePageParent(ID_PARENT)
    verifier(False, "wrong password accepted")
except (zeep.exceptions.TransportError, zeep.exceptions.Fault):
    pass
verifier(statuts[-1] == 401, "wrong password: statuts %r" % statuts)


def curl(*arguments):
    sortie = subprocess.run(
        ["curl", "-sS", "-w", "\n%{http_code}", *arguments], capture_output=True, check=False
    ).stdout.decode("latin-1")
    corps, _, statut = sortie.rpartition("\n")
    return int(statut), corps


def poster(entetes, corps=ENVELOPPE.encode()):
    connexion = http.client.HTTPConnection("127.0.0.1", int(PORT), timeout=10)
    connexion.request("POST", URI, corps, dict({"SOAPAction": ACTION, "Content-Type": "text/xml"}, **entetes))
    reponse = connexion.getresponse()
    return reponse.status, reponse.getheader("WWW-Authenticate", ""), reponse.read()


def md5(texte):
    return hashlib.md5(texte.encode("latin-1")).hexdigest()


def digest(nonce, opaque, nc, motdepasse=MDP):
    ha1 = md5("%s:Web Services VARENTO:%s" % (IDENT, motdepasse))
    ha2 = md5("POST:" + URI)
    reponse = md5("%s:%s:%s:c0ffee:auth:%s" % (ha1, nonce, nc, ha2))
    return (
        'Digest username="%s", realm="Web Services VARENTO", nonce="%s", uri="%s", algorithm=MD5, '
        'response="%s", opaque="%s", qop=auth, nc=%s, cnonce="c0ffee"' % (IDENT, nonce, URI, reponse, opaque, nc)
    )


if MODE == "digest":
    commun = ["-H", "SOAPAction: " + ACTION, "-H", "Content-Type: text/xml; charset=utf-8", "--data-binary", ENVELOPPE]
    statut, corps = curl("--digest", "-u", "%s:%s" % (IDENT, MDP), *commun, BASE + URI)
    verifier(statut == 200 and "<return>" in corps, "curl --digest: %d %s" % (statut, corps))
    statut, corps = curl("--digest", "-u", "%s:%sx" % (IDENT, MDP), *commun, BASE + URI)
    verifier(statut == 401, "curl --digest, wrong password: %d" % statut)

    # The raw exchange: a challenge, an accepted answer, the same answer again.
    statut, defi, _ = poster({})
    verifier(statut == 401 and defi.startswith("Digest "), "challenge: %d %s" % (statut, defi))
    nonce = re.search(r'nonce="([0-9a-f]{32})"', defi).group(1)
    opaque = re.search(r'opaque="([0-9a-f]{32})"', defi).group(1)
    autorisation = digest(nonce, opaque, "00000001")
    statut, _, corps = poster({"Authorization": autorisation})
    verifier(statut == 200 and b"<return>" in corps, "digest answer: %d" % statut)
    statut, _, _ = poster({"Authorization": autorisation})
    verifier(statut == 400, "replayed nonce: %d" % statut)
    statut, _, corps = poster({"Authorization": digest(nonce, opaque, "00000002")})
    verifier(statut == 200, "next count: %d" % statut)

    # A right answer on a nonce the service does not know: stale.
    statut, defi, _ = poster({"Authorization": digest("f" * 32, "o", "00000001")})
    verifier(statut == 401 and defi.endswith("stale=true"), "stale nonce: %d %s" % (statut, defi))
    statut, defi, _ = poster({"Authorization": digest("f" * 32, "o", "00000001", "faux")})
    verifier(statut == 401 and "stale" not in defi, "unknown nonce: %d %s" % (statut, defi))

    # Too large a body is refused before it is read.
    statut, _ = curl("-H", "Expect: 100-continue", "-H", "SOAPAction: " + ACTION, "--data-binary",
                     "x" * 70000, BASE + URI)
    verifier(statut == 413, "oversized body: %d" % statut)

    # A hostile path reaches the journal as text.
    statut, _ = curl(BASE + "/a%22);alert(1)//%3C/SCRIPT%3E%0A")
    verifier(statut == 404, "hostile path: %d" % statut)

print("ok")
