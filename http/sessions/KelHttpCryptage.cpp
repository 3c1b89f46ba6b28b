/*
 * Seals page data under a session's key and opens it again. Writers fill the text, interleave it
 * if asked, then cipher or sign it; readers test the length, fetch the key, open the text and undo
 * the interleaving, leaving the filling in place. The page key, number and name functions build on
 * that pair and rely on the list separator to part an item from the filling. The identification
 * functions take their key from the caller's texts instead of the session table.
 */
#include "http/sessions/KelHttpCryptage.h"

#include "foundation/Aleatoire.h"
#include "foundation/Collation.h"
#include "foundation/Cryptage.h"
#include "http/kit/CryptageInternet.h"
#include "http/kit/EncodeursPage.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"

const char AlphabetAleatoire[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

namespace {

// One comes off for the closing zero, which sizeof counts: the bound is 62, so a zero byte cannot
// be drawn as filling.
constexpr size_t TailleAlphabetAleatoire = sizeof AlphabetAleatoire - 1;
constexpr size_t LongueurPieceRemplissage = 8;
constexpr char CleVide[] = "0";
constexpr char ValeurVide[] = "\"\"";

// A text of the sealed layout: the head, then whole hexadecimal blocks.
bool FormeScellee(std::string_view texte)
{
    // A block of 16 bytes takes 32 hexadecimal digits. After a header of 42 characters, a length
    // of 74 passes, while 42 (no block) and 75 do not.
    const size_t bloc = 2 * TailleBlocAes;
    return texte.size() > LongueurEnteteTexteChiffre && (texte.size() - LongueurEnteteTexteChiffre) % bloc == 0;
}

std::string CodeAleatoire(size_t n)
{
    // The code is read out by length, so n must fit this buffer; CompleterBloc asks for at most 8.
    char code[13];
    GenererCodeAleatoire(static_cast<int32_t>(n), false, true, true, code);
    return std::string(code, n);
}

// The number in front of a text cut by "^%"; 0 when it does not read.
uint32_t PremierNombre(std::string &texte)
{
    // The item read is taken off the front of texte, so a second call reads the next one.
    int32_t valeur = 0;
    return ExtraireEntierPositif(texte, SeparateurListe, valeur) ? static_cast<uint32_t>(valeur) : 0;
}

// The call of the page function that shows the signed value.
Script AppelNominatif(VueScript fonction, std::string_view valeur, uint32_t session)
{
    return fonction + "(" +
           ChaineScript(ChiffrerDonneeSession(std::string(valeur) + SeparateurListe, session, false, ModeDonneeSignee),
                        true) +
           ")";
}

} // namespace

std::string CompleterBloc(std::string_view texte)
{
    std::string r(texte);
    const size_t reste = r.size() % TailleBlocAes;
    if (reste == 0)
        return r;
    // A 1-character text lacks 15, drawn as 8 then 7. An 8-character text lacks 8, and its second
    // draw has length 0.
    const size_t manque = TailleBlocAes - reste;
    if (manque < LongueurPieceRemplissage) {
        r += CodeAleatoire(manque);
    } else {
        r += CodeAleatoire(LongueurPieceRemplissage);
        r += CodeAleatoire(manque - LongueurPieceRemplissage);
    }
    return r;
}

std::string TexteAleatoire(size_t nombre)
{
    std::string r;
    r.reserve(nombre);
    for (size_t i = 0; i < nombre; ++i)
        r += AlphabetAleatoire[EntierAleatoire(TailleAlphabetAleatoire)];
    return r;
}

std::string EntrelacerAleatoire(std::string_view texte)
{
    std::string r;
    r.reserve(2 * texte.size());
    for (char c : texte) {
        r += c;
        r += AlphabetAleatoire[EntierAleatoire(TailleAlphabetAleatoire)];
    }
    return r;
}

std::string RetirerEntrelacement(std::string_view texte)
{
    std::string r;
    r.reserve(texte.size() / 2);
    // Only characters that have a partner are kept: "abcde" gives "ac", and the lone "e" is
    // dropped.
    for (size_t i = 0; i + 1 < texte.size(); i += 2)
        r += texte[i];
    return r;
}

std::string EntrelacerCle(std::string_view texte, std::string_view cle)
{
    std::string r;
    r.reserve(2 * texte.size());
    for (size_t i = 0; i < texte.size(); ++i) {
        r += texte[i];
        if (!cle.empty())
            r += cle[i % cle.size()];
    }
    return r;
}

// partieCle is not cleared: pass it empty to recover the key, or already longueurCle long to check
// the text against it. After a mismatch partieTexte holds only the characters met so far.
bool SeparerCle(std::string_view texte, size_t longueurCle, std::string &partieTexte, std::string &partieCle)
{
    partieTexte.clear();
    for (size_t i = 0; i < texte.size(); ++i) {
        if (i % 2 == 0) {
            partieTexte += texte[i];
            continue;
        }
        if (partieCle.size() < longueurCle) {
            partieCle += texte[i];
            continue;
        }
        // i / 2 is the rank of the pair: in "aXbYcXdY" with a length of 2, i = 5 gives 2 % 2 = 0
        // and compares with X. The length is tested first because the modulo needs a divisor above
        // 0.
        if (longueurCle == 0 || texte[i] != partieCle[(i / 2) % longueurCle])
            return false;
    }
    return true;
}

std::string ChiffrerDonneeSession(std::string_view texte, uint32_t session, bool entrelacer, uint8_t mode)
{
    const std::string cle = ChercherCleSession(session);
    if (cle.empty())
        return std::string();
    // Filling before interleaving keeps whole blocks: 3 characters become 16, then 32.
    std::string t = CompleterBloc(texte);
    if (entrelacer)
        t = EntrelacerAleatoire(t);
    switch (mode) {
    case ModeDonneeChiffree:
        return ChiffrerTexte(t, cle);
    case ModeDonneeSignee:
        return SignerTexte(t, cle);
    // Other modes return the prepared text as it is, unsealed.
    default:
        return t;
    }
}

std::string DechiffrerDonneeSession(std::string_view texte, uint32_t session, bool entrelace, uint8_t mode)
{
    // The shape is required in every mode, before the key is fetched; the "0" of a missing page
    // key stops here.
    if (!FormeScellee(texte))
        return std::string();
    const std::string cle = ChercherCleSession(session);
    if (cle.empty())
        return std::string();
    std::string t;
    switch (mode) {
    case ModeDonneeChiffree:
        t = DechiffrerTexte(texte, cle);
        break;
    case ModeDonneeSignee:
        t = VerifierTexteSigne(texte, cle);
        break;
    default:
        t = std::string(texte);
        break;
    }
    return entrelace ? RetirerEntrelacement(t) : t;
}

std::string CrypterPourSession(std::string_view texte, uint32_t session)
{
    return ChiffrerDonneeSession(texte, session, false, ModeDonneeSignee);
}

std::string CleSessionPourPage(uint32_t session)
{
    if (session == 0)
        return CleVide;
    const uint32_t acces = NumeroPageSession(session);
    if (acces == 0)
        return CleVide;
    const std::string cle =
        ChiffrerDonneeSession(std::to_string(acces) + SeparateurListe, session, true, ModeDonneeChiffree);
    return cle.empty() ? std::string(CleVide) : cle;
}

uint32_t NumeroPageDechiffre(uint32_t session, std::string_view texte)
{
    std::string clair = DechiffrerDonneeSession(texte, session, true, ModeDonneeChiffree);
    return PremierNombre(clair);
}

uint32_t NumeroDepuisCleSession(uint32_t session, std::string_view cle)
{
    if (cle.empty() || session == 0)
        return 0;
    std::string clair = DechiffrerDonneeSession(cle, session, true, ModeDonneeChiffree);
    // This call takes the session number off clair, so the next one reads what follows: with
    // session 5, "5^%77^%" gives 77.
    if (PremierNombre(clair) != session)
        return 0;
    return PremierNombre(clair);
}

Html DonneeNominativeHtml(std::string_view valeur, uint32_t session)
{
    if (valeur.empty())
        return Html(ValeurVide);
    if (session == 0)
        return TexteHtml(valeur);
    // Brut keeps the quotes of the call from being escaped; the name itself travels as hexadecimal
    // digits.
    return "<SCRIPT>" + Html::Brut((AppelNominatif("afficherdonneesnominatives", valeur, session) + ";").Texte()) +
           "</SCRIPT>";
}

Script DonneeNominativeJavascript(std::string_view valeur, uint32_t session)
{
    if (valeur.empty())
        return Script(ValeurVide);
    if (session == 0)
        return ChaineScript(valeur, true);
    return AppelNominatif("afficherdonneesnominativesjavascript", valeur, session);
}

Script ScriptTableauDonnee(std::string_view texte, uint32_t session)
{
    return "\r\nGetTableauDonnee1 (" + ChaineScript(ChiffrerDonneeSession(texte, session, false, ModeDonneeSignee), true) +
           ");\r\n\r\n";
}

std::string ChiffrerIdentification(std::string_view texte, std::string_view premier, std::string_view second)
{
    if (texte.empty() || premier.empty())
        return std::string();
    // No CompleterBloc here, so the reader gets back the exact text. The lower-cased key makes
    // both identification texts insensitive to case.
    return ChiffrerTexte(EntrelacerAleatoire(texte), MinusculesLatin1(std::string(premier) + std::string(second)));
}

std::string DechiffrerIdentification(std::string_view texte, std::string_view premier, std::string_view second)
{
    if (premier.empty())
        return std::string();
    return RetirerEntrelacement(
        DechiffrerTexte(texte, MinusculesLatin1(std::string(premier) + std::string(second))));
}

std::string DechiffrerAvecIdentifiants(std::string_view texte, std::string_view login, std::string_view motDePasse)
{
    // The answer is not interleaved, so it is returned as deciphered. "login" and "mot" give the
    // key "LOGINMOT".
    return DechiffrerTexte(texte, MajusculesLatin1(std::string(login) + std::string(motDePasse)));
}
