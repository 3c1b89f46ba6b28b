/*
 * Creates teachers, changes them and builds their texts, working mainly on the current record of
 * the teacher table. A teacher is created by command; when the change is made locally, a web
 * account is then generated and its information record linked through Infos. Changes of the web
 * login, password and connection date go from the current teacher to that linked record. The text
 * functions taking a record number move to the teacher under a position guard, then use the code
 * for the current teacher. A caller of the others must first make the right teacher current.
 */
#include "base/KelProfesseur.h"

#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "foundation/Aleatoire.h"
#include "foundation/Collation.h"
#include "foundation/Octets.h"
#include "foundation/Utilisateurs.h"
#include "foundation/Utilitaires.h"
#include "link/NetClient.h"

#include <algorithm>

CrochetsProfesseursBase CrochetsProfesseurs;

namespace {

// These match the fields Nom[31] and Prenom[17] of the record, whose extra byte holds the length
// of the short string.
constexpr size_t LongueurNom = 30;
constexpr size_t LongueurPrenom = 16;
// The shortest login base, and the length of the random password of a new web account.
constexpr size_t LongueurMinimaleLogin = 5;
constexpr int32_t LongueurMotDePasseInternet = 6;

// Record number 0 stands for no position, so this is checked before Courant() is read.
bool AUnCourant() { return TableProfesseur::Existe() && TableProfesseur::Numero() != 0; }

std::string Nom(const EnregistrementProfesseur &p) { return LireChaineCourte(p.Nom, LongueurNom); }
std::string Prenom(const EnregistrementProfesseur &p) { return LireChaineCourte(p.Prenom, LongueurPrenom); }

// The new record and the search for a teacher in history are both filled here, so a name longer
// than 30 characters is cut the same way in both and still matches.
void PoserNoms(EnregistrementProfesseur &p, std::string_view nom, std::string_view prenom)
{
    EcrireChaineCourte(p.Nom, LongueurNom, nom);
    EcrireChaineCourte(p.Prenom, LongueurPrenom, prenom);
}

// The name as logins take it: upper case, without ' , - _.
std::string PourLogin(std::string texte)
{
    texte = MajusculesLatin1(texte);
    // Only these four characters go. Accented letters and blanks stay, so "Lefèvre" gives
    // "LEFÈVRE" and "O'Neil" gives "ONEIL".
    SupprimerCaracteresDeEnsemble(texte, "',-_");
    return texte;
}

// The new web account of the current teacher: a login from its names, a
// random password; the information record is linked to the teacher.
void CreerCompteInternet()
{
    // The number is kept so that the link is written to this teacher, wherever the calls below
    // leave the table.
    const uint32_t professeur = TableProfesseur::Numero();
    const BlocTexte36 login = GenererLoginProfesseur();
    char code[13];
    GenererCodeAleatoire(LongueurMotDePasseInternet, false, true, true, code);
    const BlocMotDePasse motDePasse = BrouillerMotDePasse(code);
    std::fill(std::begin(code), std::end(code), '\0');
    // A refused creation leaves Infos as it was. This happens to a teacher back from history: the
    // login generated may be the one its old account already holds, and that account then stays.
    if (!CreerInfosProfesseurDepuis("", login, motDePasse, false))
        return;
    // The creation leaves the new information record current, so its number is read here before
    // anything else moves that table.
    const uint32_t infos = TableInfosProfesseur::Numero();
    if (!TableProfesseur::AllerA(professeur))
        return;
    TableProfesseur::Courant().Infos = infos;
    // The change is announced and the base marked as modified only once the record has really been
    // updated.
    if (ModifierEnregistrement(TableProfesseur::Table()).Reussi) {
        NotifierModificationFichier(GenreOrdreModification, TableProfesseur::NumeroRegistre(),
                                    TableProfesseur::Courant().PositionDansFichier);
        MarquerBaseModifiee();
    }
}

void AjouterCriteresSelection(uint32_t professeur)
{
    if (CrochetsProfesseurs.AjouterCriteresSelection)
        CrochetsProfesseurs.AjouterCriteresSelection(professeur);
    // The hook belongs to another unit and may move the teacher table; this makes the teacher
    // current again for the caller.
    TableProfesseur::AllerA(professeur);
}

// A change of the current teacher's information record, its position kept.
template <class Changer> bool SurInfosDuProfesseur(Changer changer)
{
    TableInfosProfesseur::GardePosition garde;
    // Without a linked record the && stops here, so the change is not attempted and the result is
    // False.
    return AllerInfosDuProfesseur() && changer();
}

// Runs a text function with the given teacher current. The string is built before the guard puts
// the old position back, so the caller gets the text of the teacher asked for and finds its own
// teacher still current.
template <class Texte> std::string DuProfesseur(uint32_t professeur, Texte texte)
{
    TableProfesseur::GardePosition garde;
    return professeur != 0 && TableProfesseur::AllerA(professeur) ? texte() : std::string();
}

} // namespace

void DescripteurProfesseur::Defauts(EnregistrementProfesseur &professeur)
{
    professeur.EnActivite = 1;
    // A record number in the rights profile table, not an identifier.
    professeur.Profil = 1;
    BlocMotDePasseProfesseurParDefaut(professeur.MotDePasse);
}

void DescripteurProfesseur::ApresConversion(EnregistrementProfesseur &professeur)
{
    // EnActivite is not stored in the file, so it is worked out again from Historique. The two
    // must stay opposite, because some indexes sort on one and some on the other.
    professeur.EnActivite = professeur.Historique != 0 ? 0 : 1;
}

void DescripteurProfesseur::CreerParDefaut() { CreerParDefautProfesseur(); }

// With both names empty, the login of the placeholder's web account has no letters to draw on and
// is made of five random digits.
void CreerParDefautProfesseur()
{
    ExecuterCommande(CM_CREER_PROFESSEURS_PAR_DEFAUT, 0, {}, false, nullptr, 0,
                     [] { return CreerProfesseur("", ""); });
}

// Tries a plain creation first. If that is refused locally, it looks for the same names and
// accepts the teacher found only when it is in history. For example, with Bernard Isabelle in
// history, asking for "BERNARD", "isabelle" brings the old record back under its old number; with
// her in activity the result is False.
bool CreerProfesseur(std::string_view nom, std::string_view prenom)
{
    EnregistrementProfesseur professeur;
    TableProfesseur::Vider(professeur);
    PoserNoms(professeur, nom, prenom);
    const bool local = !ModificationsViaServeur();
    if (TableProfesseur::CommandeCreation(CM_CREER_PROFESSEUR, professeur)) {
        // Through the main server nothing more is done here: the account and the selection
        // criteria are added only by the side that makes the change itself.
        if (local) {
            const uint32_t numero = TableProfesseur::Numero();
            CreerCompteInternet();
            AjouterCriteresSelection(numero);
        }
        return true;
    }
    // Made here, a teacher of those names in history comes back instead.
    if (!local ||
        !TableProfesseur::ChercherPar(TableProfesseur::IndexNomPrenom,
                                      [&](EnregistrementProfesseur &p) { PoserNoms(p, nom, prenom); }) ||
        TableProfesseur::Courant().Historique == 0)
        return false;
    // The number is taken while the search still stands on the teacher; the steps below return to
    // it.
    const uint32_t numero = TableProfesseur::Numero();
    if (!ModifierHistoriqueProfesseur(false))
        return false;
    AjouterCriteresSelection(numero);
    CreerCompteInternet();
    // The account step may end early, so the position is set once more to keep the promise that
    // the teacher is current on return.
    TableProfesseur::AllerA(numero);
    return true;
}

// The command carries 17 bytes: the 16 of the scrambled password, then 1 when ProfesseurCourant is
// above 1 and 0 otherwise. The parameter drapeau is not sent; only the local change stores it.
bool ModifierMotDePasseProfesseur(const BlocMotDePasse &motDePasse, bool drapeau)
{
    std::string arguments(reinterpret_cast<const char *>(motDePasse.data()), motDePasse.size());
    arguments.push_back(ProfesseurCourant > 1 ? '\x01' : '\x00');
    return TableProfesseur::CommandeModification(
        CM_MODIFIER_MOT_DE_PASSE_PROFESSEUR, arguments,
        [&](EnregistrementProfesseur &p) {
            p.MotDePasse = motDePasse;
            p.DrapeauMotDePasse = drapeau ? 1 : 0;
            return true;
        },
        true);
}

bool ModifierHistoriqueProfesseur(bool historique)
{
    const std::string argument(1, historique ? '\x01' : '\x00');
    return TableProfesseur::CommandeModification(CM_MODIFIER_ATTRIBUT_HISTORIQUE_PROFESSEUR, argument,
                                                 [&](EnregistrementProfesseur &p) {
                                                     // Both fields change together, since the lists of
                                                     // teachers are sorted on either one.
                                                     p.Historique = historique ? 1 : 0;
                                                     p.EnActivite = historique ? 0 : 1;
                                                     return true;
                                                 });
}

bool ModifierLoginProfesseur(const BlocTexte36 &login)
{
    return SurInfosDuProfesseur([&] { return ModifierLoginInfosProfesseur(login); });
}

bool ModifierLoginTexteProfesseur(std::string_view login)
{
    std::string texte(login);
    SupprimerBlancsAGauche(texte);
    SupprimerBlancsADroite(texte);
    // Trimming and capitals come before scrambling, since the block can no longer be edited as
    // text: "  kmoreau " is stored as "KMOREAU".
    return ModifierLoginProfesseur(BrouillerTexte36(MajusculesLatin1(texte)));
}

bool ModifierMotDePasseInternetProfesseur(const BlocMotDePasse &motDePasse, bool drapeau)
{
    return SurInfosDuProfesseur([&] { return ModifierMotDePasseInfosProfesseur(motDePasse, drapeau); });
}

bool ModifierConnexionInternetProfesseur(TDateTime date)
{
    return SurInfosDuProfesseur([&] { return ModifierConnexionInternet(date); });
}

// Two guards work together here: this one for the teacher table, and the one taken further down
// for the information table.
bool ModifierConnexionInternetProfesseurNumero(uint32_t professeur, TDateTime date)
{
    TableProfesseur::GardePosition garde;
    return professeur != 0 && TableProfesseur::AllerA(professeur) && ModifierConnexionInternetProfesseur(date);
}

bool LoginDejaUtilise(const BlocTexte36 &login)
{
    // The teacher's own record does not count, so generating a login again can give back the one
    // already held. With no current teacher this is 0, which no record found can equal, and any
    // holder counts.
    const uint32_t propre = AUnCourant() ? TableProfesseur::Courant().Infos : 0;
    TableInfosProfesseur::GardePosition garde;
    return TableInfosProfesseur::ChercherPar(TableInfosProfesseur::IndexLogin,
                                             [&](EnregistrementInfosProfesseur &i) { i.Login = login; }) &&
           TableInfosProfesseur::Numero() != propre;
}

// Builds a base from the names, fills it up to five characters, then tries it alone and with
// rising suffixes until it is free. Nothing is reserved: the login counts as taken only once an
// information record holds it.
BlocTexte36 GenererLoginProfesseur()
{
    const EnregistrementProfesseur professeur = AUnCourant() ? TableProfesseur::Courant() : EnregistrementProfesseur{};
    const std::string nom = PourLogin(Nom(professeur));
    std::string base = nom;
    if (base.size() < LongueurMinimaleLogin) {
        // Only the missing letters are borrowed: "Li", "Anne" gives "LI" and "ANN", so "LIANN".
        // "Xu", "Li" reaches only "XULI" and takes one digit.
        base += PourLogin(Prenom(professeur)).substr(0, LongueurMinimaleLogin - nom.size());
        while (base.size() < LongueurMinimaleLogin)
            base += static_cast<char>('0' + EntierAleatoire(9));
    }
    base.resize(std::min(base.size(), LongueurMaxTexte36));
    BlocTexte36 login = BrouillerTexte36(base);
    // Each suffix is distinct and kept whole (the base gives way to it), so
    // the search ends once every login in use has been passed.
    for (uint32_t n = 1; LoginDejaUtilise(login); ++n) {
        const std::string suffixe = std::to_string(n);
        // With a base of 30 characters the suffix "99" still fits in the 32 allowed; "100" cuts
        // the base to 29.
        login = BrouillerTexte36(base.substr(0, LongueurMaxTexte36 - suffixe.size()) + suffixe);
    }
    return login;
}

// Goes in two steps: from the national number to the information record, then from that record to
// the teacher whose Infos points to it.
uint32_t ProfesseurParNumen(std::string_view numen)
{
    // An empty national number names no one, however many records lack one.
    if (numen.empty())
        return 0;
    uint32_t infos = 0;
    TableInfosProfesseur::ParcourirCle(
        TableInfosProfesseur::IndexNumen, 1,
        [&](EnregistrementInfosProfesseur &i) { EcrireChaineCourte(i.Numen, sizeof i.Numen - 1, numen); },
        [&] {
            const EnregistrementInfosProfesseur &i = TableInfosProfesseur::Courant();
            // The index only brings the walk near; this comparison decides, case included. A text
            // longer than the field matches nothing, because it is compared whole.
            if (LireChaineCourte(i.Numen, sizeof i.Numen - 1) != numen)
                return false;
            infos = TableInfosProfesseur::Numero();
            return true;
        });
    // Searching on with 0 would find a teacher who has no information record.
    if (infos == 0)
        return 0;
    TableProfesseur::GardePosition garde;
    return TableProfesseur::ChercherPar(TableProfesseur::IndexInfos,
                                        [infos](EnregistrementProfesseur &p) { p.Infos = infos; })
               ? TableProfesseur::Numero()
               : 0;
}

bool ProfesseurPrincipalClasse(uint32_t professeur, uint32_t classe)
{
    // A class may have two head teachers. Number 0 is refused first, as it would match a class
    // whose head teacher field holds 0.
    if (professeur == 0 || classe == 0)
        return false;
    TableClasse::GardePosition garde;
    return TableClasse::AllerA(classe) && (TableClasse::Courant().ProfesseurPrincipal == professeur ||
                                           TableClasse::Courant().ProfesseurPrincipal2 == professeur);
}

bool ProfesseurPrincipalDUneClasse(uint32_t professeur)
{
    // The callback stops the walk at the first class, so True means that one was reached.
    return ParcourirClassesDuProfesseurPrincipal(professeur, [] { return true; });
}

// Takes no guard, as moving the information table is its purpose. Callers that must keep the
// position take a guard first.
bool AllerInfosDuProfesseur()
{
    return AUnCourant() && TableProfesseur::Courant().Infos != 0 &&
           TableInfosProfesseur::AllerA(TableProfesseur::Courant().Infos);
}

std::string CiviliteProfesseur()
{
    if (!AUnCourant() || TableProfesseur::Courant().Civilite == 0 || !CrochetsProfesseurs.TexteCivilite)
        return std::string();
    // The number is copied before the hook runs, and the guard covers a hook that moves the
    // teacher table.
    const uint32_t civilite = TableProfesseur::Courant().Civilite;
    TableProfesseur::GardePosition garde;
    return CrochetsProfesseurs.TexteCivilite(civilite);
}

std::string NomProfesseur(bool avecCivilite, FormatNomProfesseur format)
{
    if (!AUnCourant())
        return std::string();
    const std::string nom = Nom(TableProfesseur::Courant());
    const std::string prenom = Prenom(TableProfesseur::Courant());
    std::string texte;
    switch (format) {
    case FormatPrenom:
        texte = prenom;
        break;
    case FormatNomPrenom:
        texte = prenom.empty() ? nom : nom + " " + prenom;
        break;
    case FormatNomInitiale:
        // The texts are Latin-1, so the first byte is a whole letter: "Durand", "hélène" gives
        // "Durand H.".
        texte = prenom.empty() ? nom : nom + " " + MajusculeLatin1(prenom[0]) + ".";
        break;
    case FormatInitiales:
        if (!nom.empty())
            texte += MajusculeLatin1(nom[0]);
        if (!prenom.empty())
            texte += MajusculeLatin1(prenom[0]);
        // Only a lone letter takes the point: "P." for Petit without first name, and nothing at
        // all when both names are empty.
        if (texte.size() == 1)
            texte += '.';
        break;
    case FormatNom:
    default:
        texte = nom;
        break;
    }
    // The blank is added even when the civility is empty, which gives " Durand".
    // CiviliteNomProfesseurNumero leaves it out.
    return avecCivilite ? CiviliteProfesseur() + " " + texte : texte;
}

std::string NomCompletProfesseur(bool avecCivilite, bool avecPrenom)
{
    if (!AUnCourant())
        return std::string();
    std::string texte = Nom(TableProfesseur::Courant());
    // Here the blank is added even before an empty first name, unlike in FormatNomPrenom.
    if (avecPrenom)
        texte += " " + Prenom(TableProfesseur::Courant());
    return avecCivilite ? CiviliteProfesseur() + " " + texte : texte;
}

std::string NomProfesseurNumero(uint32_t professeur, bool avecCivilite, FormatNomProfesseur format)
{
    return DuProfesseur(professeur, [&] { return NomProfesseur(avecCivilite, format); });
}

std::string NomCompletProfesseurNumero(uint32_t professeur, bool avecCivilite, bool avecPrenom)
{
    return DuProfesseur(professeur, [&] { return NomCompletProfesseur(avecCivilite, avecPrenom); });
}

std::string CiviliteNomProfesseurNumero(uint32_t professeur)
{
    return DuProfesseur(professeur, [] {
        const std::string civilite = CiviliteProfesseur();
        const std::string nom = Nom(TableProfesseur::Courant());
        return civilite.empty() ? nom : civilite + " " + nom;
    });
}

std::string LoginInfosProfesseur()
{
    TableInfosProfesseur::GardePosition garde;
    return AllerInfosDuProfesseur() ? DebrouillerTexte36(TableInfosProfesseur::Courant().Login) : std::string();
}

std::string LoginProfesseurNumero(uint32_t professeur)
{
    return DuProfesseur(professeur, [] { return LoginInfosProfesseur(); });
}

std::string MotDePasseInfosProfesseur()
{
    TableInfosProfesseur::GardePosition garde;
    return AllerInfosDuProfesseur() ? DebrouillerMotDePasse(TableInfosProfesseur::Courant().MotDePasse)
                                    : std::string();
}

std::string DateConnexionInternetProfesseur()
{
    TableInfosProfesseur::GardePosition garde;
    if (!AllerInfosDuProfesseur())
        return std::string();
    // The date opens the web parameters, so only their first characters are read; what follows
    // belongs to other settings.
    return LireChaineCourte(TableInfosProfesseur::Courant().ParametresInternet, LongueurDateConnexion);
}

std::string DateConnexionInternetProfesseurNumero(uint32_t professeur)
{
    return DuProfesseur(professeur, [] { return DateConnexionInternetProfesseur(); });
}
