// Feeds arbitrary bytes to what the sessions read of a request: the
// page-data field readers, the request header, the session codecs and the
// user-agent analysis with its refusal page.
//
// Input: byte 0 chooses (by its value modulo 5), the rest is the text.
// Choice 3 writes the text with the identification and key codecs and
// requires them to read it back.
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/sessions/KelHttpNavigateur.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Exiger(bool condition)
{
    if (!condition)
        std::abort();
}

// A view read field after field gives the fields the string gives, and
// the text without separators holds none.
void LireDeuxFacons(const std::string &texte)
{
    std::string chaine = texte, parChaine, parVue;
    std::string_view vue = texte;
    while (!chaine.empty() || !vue.empty()) {
        Exiger(!chaine.empty() && !vue.empty());
        ExtraireChamp(chaine, SeparateurListe, parChaine);
        ExtraireChamp(vue, SeparateurListe, parVue);
        Exiger(parChaine == parVue);
    }
    const std::string sans = SansSeparateursDonnees(texte);
    for (std::string_view separateur : {"?#?", "/#/", "\xB5$", "$*", "^%", "\xA7|", "@\xA3", "!#", "\xB5", "*"})
        Exiger(sans.find(separateur) == std::string::npos);
}

// Every reader in turn, on what the text still holds.
void Lire(std::string texte)
{
    for (int i = 0; i < 64 && !texte.empty(); ++i) {
        const size_t avant = texte.size();
        std::string champ;
        int32_t entier = 0;
        bool booleen = false;
        TDateTime date = 0;
        ValeurNote note = 0;
        switch (i % 9) {
        case 0:
            ExtraireChaine(texte, SeparateurListe, champ);
            break;
        case 1:
            ExtraireEntier(texte, SeparateurChamp, entier);
            break;
        case 2:
            ExtraireEntierPositifOuZero(texte, SeparateurListe, entier);
            break;
        case 3:
            ExtraireEntierOuDefaut(texte, SeparateurEnregistrement, entier, "", 1);
            break;
        case 4:
            ExtraireBooleen(texte, SeparateurListe, booleen);
            break;
        case 5:
            ExtraireDate(texte, SeparateurChamp, date);
            break;
        case 6:
            ExtraireNote(texte, SeparateurListe, note);
            break;
        case 7:
            ExtraireNoteAffichee(texte, SeparateurChamp, note);
            break;
        default:
            ExtraireEntierPositif(texte, SeparateurListe, entier);
            break;
        }
        Exiger(texte.size() <= avant);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille == 0)
        return 0;
    const std::string texte(reinterpret_cast<const char *>(donnees) + 1, taille - 1);
    switch (donnees[0] % 5) {
    case 0:
        Lire(texte);
        TexteVersEnsembleSemaines(texte);
        LireDeuxFacons(texte);
        break;
    case 1: {
        TypeEnteteRequete entete;
        if (DecouperEnteteRequete(texte, entete))
            Exiger(entete.NumeroPageChiffre.size() + entete.CleConnexionChiffree.size() + entete.ChoixEleve.size() <=
                   texte.size());
        break;
    }
    case 2: {
        // No session exists here: nothing posted may be read.
        Exiger(DechiffrerDonneeSession(texte, 1, true, ModeDonneeChiffree).empty());
        Exiger(DechiffrerDonneeSession(texte, 1, false, ModeDonneeSignee).empty());
        Exiger(NumeroPageDechiffre(1, texte) == 0 && NumeroDepuisCleSession(1, texte) == 0);
        DechiffrerIdentification(texte, "login", "mot de passe");
        DechiffrerAvecIdentifiants(texte, "LOGIN", "");
        std::string partieTexte, partieCle;
        SeparerCle(texte, donnees[0] % 7, partieTexte, partieCle);
        Exiger(RetirerEntrelacement(texte).size() == texte.size() / 2);
        break;
    }
    case 3:
        if (!texte.empty()) {
            Exiger(DechiffrerIdentification(ChiffrerIdentification(texte, "Login", "\xE9t\xE9"), "login", "\xC9T\xC9") ==
                   texte);
            std::string partieTexte, partieCle;
            Exiger(SeparerCle(EntrelacerCle(texte, "cl\xE9"), 3, partieTexte, partieCle) && partieTexte == texte);
        }
        break;
    default: {
        const TypeInfoNavigateur info = AnalyserNavigateur(texte);
        for (uint8_t famille : {FamilleProfesseurs, FamilleParents, FamilleCommune})
            Exiger(ComparerVersionNavigateur(info, famille) <= NavigateurCompatiblePartiellement);
        ComposerPageNavigateurIncompatible(info, FamilleParents);
        TexteNavigateur(info);
        LireNombreDepuis(texte, donnees[0]);
        break;
    }
    }
    return 0;
}
