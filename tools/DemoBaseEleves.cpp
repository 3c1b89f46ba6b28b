// The pupils of the demo school: about 25 a class (classes are added on
// each level as the number grows), their parents records (brothers and
// sisters share one; some second parents are absent), the groups
// (languages across two classes, half-class groups, a choir across
// levels, a club that has no pupil yet) and the memberships over the
// year, made through the class-pupil and group-pupil commands: one pupil
// changes class in January, one leaves a group in February. A few names
// hold the characters that pages must escape.
#include "tools/DemoBase.h"

#include "base/KelClasse.h"
#include "base/KelParametre.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationGroupeEleve.h"
#include "foundation/Aleatoire.h"
#include "foundation/Collation.h"
#include "foundation/Cryptage.h"
#include "tables/KelCivilite.h"
#include "tables/KelEleve.h"
#include "tables/KelEnumeration.h"
#include "tables/KelGroupe.h"
#include "tables/KelMEF.h"
#include "tables/KelRegimeEleve.h"
#include "tables/KelRelationGroupeClasse.h"
#include "tables/KelResponsable.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using demo::Ajouter;
using demo::Numeros;
using demo::Texte;

namespace {

// A target for the number of classes, not a limit on their size: when no more classes can be
// added, the pupils are spread over those there are.
constexpr uint32_t ElevesParClasse = 25;

// Spaces, apostrophes and accents are there on purpose, as LoginParent has to cope with them. The
// parentheses around a split literal show that its two halves are one name and not two entries
// with a comma left out.
constexpr const char *NomsDeFamille[] = {
    "Martin", "Bernard", "Thomas", "Petit", "Robert", "Richard", "Durand", "Dubois", "Moreau", "Laurent",
    "Simon", "Michel", "Lef\xE8vre", "Leroy", "Roux", "David", "Bertrand", "Morel", "Fournier", "Girard",
    "Bonnet", "Lambert", "Fontaine", "Rousseau", "Vincent", "M\xFCller", "Faure", "Andr\xE9", "Mercier",
    "Blanc", "Gu\xE9rin", "Boyer", "Garnier", "Chevalier", "Fran\xE7ois", "Legrand", "Gauthier", "Garcia",
    "Perrin", "Robin", "Cl\xE9ment", "Morin", "Nicolas", "Henry", "Roussel", "Mathieu", "Masson", "Marchand",
    "Duval", "Denis", "Dumont", "Lemaire", "No\xEBl", "Meyer", "Dufour", "Meunier", "Brun", "Blanchard",
    "Giraud", "Joly", "Rivi\xE8re", "Lucas", "Brunet", "Gaillard", "Barbier", "Arnaud", "Martinez",
    "G\xE9rard", "Roche", "Renard", "Schmitt", "Roy", "Leroux", "Colin", "Vidal", "Caron", "Picard", "Roger",
    "Fabre", "Aubert", "Lemoine", "Renaud", "Dumas", "Lacroix", "Olivier", "Bourgeois", "Beno\xEEt", "Rey",
    "Leclerc", "Payet", "Rolland", "Lecomte", "Lopez", "Dupuy", "Guillot", "Hubert", "Berger", "Carpentier",
    "Dupuis", "Moulin", "Deschamps", "Huet", "Vasseur", "Perez", "Boucher", "Fleury", "Royer", "Klein",
    "Jacquet", "Adam", "Poirier", "Marty", "Aubry", "Guyot", "Carr\xE9", "Renault", "Charpentier",
    "M\xE9nard", "Maillard", "Baron", "Bertin", "Bailly", "Herv\xE9", "Schneider", "Fernandez", "Le Gall",
    "Collet", "L\xE9ger", "Bouvier", "Pr\xE9vost", "Millet", "Perrot", "Cousin", "Germain", "Breton",
    "Besson", "Langlois", "R\xE9my", "Le Goff", "Pelletier", "L\xE9v\xEAque", "Perrier", "Barr\xE9", "Lebrun",
    "Marchal", "Weber", "Mallet", "Hamon", "Boulanger", "Jacob", "Monnier", "Michaud", "Rodriguez",
    "Guichard", "Gillet", "\xC9tienne", "Grondin", "Poulain", "Tessier", "Chauvin", "Da Silva", "Bouchet",
    "B\xE9nard", ("Mar\xE9" "chal"), "Humbert", "Reynaud", "Hoarau", "Barth\xE9l\xE9my", "Cordier", "Pichon",
    "Lejeune", "Gilbert", "Delaunay", "Pasquier", "Laporte", "Diallo", "Haddad", "Traor\xE9", "Kowalski",
    "Ferreira", "Yilmaz", "D'Almeida", "Ch\xE2telain", "Mo\xEFse", "Lebl\xE9",
};
constexpr const char *PrenomsGarcons[] = {
    "Lucas", "Hugo", "Louis", "Nathan", "Gabriel", "Jules", "Arthur", "Rapha\xEBl", "L\xE9o", "Adam",
    "Ethan", "Paul", "Mathis", "Tom", "Th\xE9o", "No\xE9", "Sacha", "Ma\xEBl", "Timoth\xE9" "e", "Axel",
    "Cl\xE9ment", "Baptiste", "Enzo", "Yanis", "Mohamed", "Rayan", "Antoine", "Victor", "Maxime", "Lenny",
    "Nolan", "Aaron", "\xC9liott", "Valentin", "Samuel", "Ibrahim", "Kylian", "Math\xE9o", "Bastien", "Lo\xEF" "c",
    "Jean-Baptiste", "Marc Antoine",
};
constexpr const char *PrenomsFilles[] = {
    "Emma", "Jade", "Louise", "Alice", "Chlo\xE9", "Lina", "L\xE9" "a", "Rose", "Anna", "Mila", "In\xE8s",
    "Ambre", "Julia", "Mia", "L\xE9na", "Manon", "Juliette", "Zo\xE9", "Lucie", "Agathe", "Camille", "Sarah",
    "Romane", "Jeanne", "Eva", "Nina", "Lola", "Margaux", "\xC9lise", "Clara", "Ma\xEBlys", "Yasmine",
    "Ana\xEFs", "Oc\xE9" "ane", "No\xE9mie", "Lilou", "Capucine", "C\xE9leste", "H\xE9l\xE8ne", "Salom\xE9",
    "Marie-Claire", "Anne Sophie",
};
constexpr const char *PrenomsMeres[] = {
    "Marie", "Sophie", "Nathalie", "Isabelle", "C\xE9line", "Sandrine", "Aur\xE9lie", "St\xE9phanie",
    "Val\xE9rie", "Karine", "\xC9milie", "Julie", "Caroline", "Laetitia", "Nadia", "Fatima", "Samira", "Linh",
    "Ana", "Virginie",
};
constexpr const char *PrenomsPeres[] = {
    "Jean", "Pierre", "Nicolas", "St\xE9phane", "Laurent", "S\xE9" "bastien", "Fr\xE9" "d\xE9ric", "Olivier",
    "J\xE9r\xF4me", "Christophe", "David", "Thomas", "Karim", "Mehdi", "Fran\xE7ois", "Patrick", "Vincent",
    "Julien", "Alexandre", "Beno\xEEt",
};
constexpr const char *Rues[] = {
    "rue des Tilleuls", "avenue de la Lib\xE9ration", "rue Victor Hugo", "place du March\xE9",
    "chemin des Vignes", "rue de la R\xE9publique", "boulevard Jules Janin", ("all\xE9" "e des Acacias"),
};
constexpr const char *Villes[] = {"Saint-\xC9tienne", "Firminy", "Saint-Chamond", "Roche-la-Moli\xE8re"};
// Parallel to Villes: CreerResponsable reads both with one index, so the two lists must keep the
// same length and order.
constexpr const char *CodesPostaux[] = {"42000", "42700", "42400", "42230"};

// A family whose names the demo fixes: those of the demo accounts, and
// names with characters the pages must escape. A parent without a first
// name is absent; a parent without a login gets a made-up account.
struct FamilleFixe {
    const char *Nom;
    CompteParentDemo Mere, Pere;
    std::vector<EnfantDemo> Enfants;
    // Null means that the town is drawn from Villes and the address is made from the login. Email
    // applies to the mother only.
    const char *Ville = nullptr, *Email = nullptr;
};

// The tables of record numbers the rows point to.
struct References {
    // These lists may be empty and the numbers below may stay 0; a pupil or parent then holds 0 in
    // that field.
    std::vector<uint32_t> Statuts, Categories, Situations, Etablissements, Lieux;
    std::map<char, uint32_t> MEF; // by the level's digit
    uint32_t Madame = 0, Monsieur = 0, Externe = 0, DemiPension = 0, Interne = 0;
};

// Returns a number from 0 to n - 1, so Hasard(5) == 0 is true about one time in five. For n = 0 it
// returns 0 instead of dividing by zero.
uint32_t Hasard(uint32_t n)
{
    uint32_t v = 0;
    OctetsAleatoires(&v, sizeof v);
    return n != 0 ? v % n : 0;
}

// The size comes from the array type, so names can be added to a list without changing a count
// elsewhere.
template <size_t N> const char *Choisir(const char *const (&liste)[N]) { return liste[Hasard(N)]; }

References LireReferences()
{
    References r;
    r.Statuts = Numeros<TableEnumeration>([](const EnregistrementEnumeration &e) {
        return e.Genre == GenreEnumerationStatutEleve;
    });
    // These rows supply the Categorie of the parents, drawn at random in RemplirParent.
    r.Categories = Numeros<TableEnumeration>([](const EnregistrementEnumeration &e) { return e.Genre == 1; });
    r.Situations = NumerosTableEntite(TableDeLigne(FichierSituation), nullptr, 0, 0, nullptr,
                                      AllerAuPremier(TableDeLigne(FichierSituation), 0));
    r.Etablissements = NumerosTableEntite(TableDeLigne(FichierEtablissement), nullptr, 0, 0, nullptr,
                                          AllerAuPremier(TableDeLigne(FichierEtablissement), 0));
    r.Lieux = NumerosTableEntite(TableDeLigne(FichierLieu), nullptr, 0, 0, nullptr,
                                 AllerAuPremier(TableDeLigne(FichierLieu), 0));
    TableMEF::Parcourir([&r] {
        const std::string libelle = LireChaineCourte(TableMEF::Courant().Libelle, sizeof TableMEF::Courant().Libelle - 1);
        // The first character of the label is the key that CreerEleve looks up with the level of
        // the class: a label starting with 6 serves the classes 6A, 6B and so on. If several
        // labels start alike, the last one read is kept.
        if (!libelle.empty())
            r.MEF[libelle[0]] = TableMEF::Numero();
        return false;
    });
    TableCivilite::Parcourir([&r] {
        const std::string libelle = LireChaineCourte(TableCivilite::Courant().Libelle, 20);
        // The title must match exactly; other titles are passed over.
        if (libelle == "Madame")
            r.Madame = TableCivilite::Numero();
        else if (libelle == "Monsieur")
            r.Monsieur = TableCivilite::Numero();
        return false;
    });
    TableRegimeEleve::Parcourir([&r] {
        switch (TableRegimeEleve::Courant().Genre) {
        case RegimeExterne:
            r.Externe = TableRegimeEleve::Numero();
            break;
        case RegimeDemiPensionnaire:
            r.DemiPension = TableRegimeEleve::Numero();
            break;
        // Any regime that is neither of the two above counts as boarding, and the last such record
        // read is the one kept.
        default:
            r.Interne = TableRegimeEleve::Numero();
            break;
        }
        return false;
    });
    return r;
}

// One number drawn from the list, or 0 for an empty list.
uint32_t Parmi(const std::vector<uint32_t> &numeros)
{
    return numeros.empty() ? 0 : numeros[Hasard(static_cast<uint32_t>(numeros.size()))];
}

// The named classes, interleaved by level (6A, 5A, 4A, 3A, 6B ...), with
// classes added on each level until there are enough for about 25 pupils
// each.
std::vector<uint32_t> ClassesDesEleves(uint32_t eleves)
{
    // Keyed by the first character of the class name, with the classes of a level in the order of
    // the walk.
    std::map<char, std::vector<uint32_t>> parNiveau;
    ParcourirClassesNonArchivees([&parNiveau] {
        parNiveau[NomClasse()[0]].push_back(TableClasse::Numero());
        return false;
    });
    const char niveaux[] = {'6', '5', '4', '3'};
    // Rounded up: 400 pupils want 16 classes, 401 want 17. Existing classes are never removed when
    // fewer would do.
    const uint32_t voulues = (eleves + ElevesParClasse - 1) / ElevesParClasse;
    size_t total = 0;
    for (const auto &[niveau, classes] : parNiveau)
        total += classes.size();
    // Teachers with an empty name are left out, as they cannot serve as principal teachers.
    const std::vector<uint32_t> professeurs = Numeros<TableProfesseur>(
        [](const EnregistrementProfesseur &p) { return p.Nom[0] != 0; });
    // k goes round the four levels, so added classes are shared out evenly: one more in 6, then 5,
    // 4 and 3, then 6 again.
    for (size_t k = 0; total < voulues; ++k) {
        const char niveau = niveaux[k % std::size(niveaux)];
        std::vector<uint32_t> &classes = parNiveau[niveau];
        // The next letter follows from the number of classes on the level: with four, A to D, the
        // new one is E. This relies on the existing names running from A without a gap.
        const std::string nom = std::string(1, niveau) + static_cast<char>('A' + classes.size());
        // The limit of 26 keeps the letter within A to Z. Reaching it, or a refused creation,
        // stops the additions for every level, and the function goes on with the classes it has.
        if (classes.size() >= 26 || !CreerClasse(nom))
            break;
        const uint32_t classe = TableClasse::Numero();
        if (!professeurs.empty()) {
            // total counts the classes before this one, so with 16 classes and 30 teachers the
            // first added class takes index 16. The remainder starts the list again once every
            // teacher has been used.
            TableClasse::Courant().ProfesseurPrincipal = professeurs[total % professeurs.size()];
            ModifierEnregistrement(TableClasse::Table());
        }
        classes.push_back(classe);
        ++total;
    }
    std::vector<uint32_t> ordre;
    // Takes the first class of each level, then the second of each, and so on. A level that has
    // run out is passed over, and the loop ends at the first rank where no level has a class: 6A,
    // 6B and 5A come out as 6A, 5A, 6B.
    for (size_t rang = 0;; ++rang) {
        bool encore = false;
        for (char niveau : niveaux)
            if (rang < parNiveau[niveau].size()) {
                ordre.push_back(parNiveau[niveau][rang]);
                encore = true;
            }
        if (!encore)
            break;
    }
    return ordre;
}

char NiveauDeClasse(uint32_t classe)
{
    // The guard covers the move made here to read the name, so that asking for a level does not
    // change the caller's current class. A class that cannot be found counts as level 6.
    TableClasse::GardePosition garde;
    return TableClasse::AllerA(classe) ? NomClasse()[0] : '6';
}

// A login made of the first letter of the first name and the name, in
// capitals without accents, numbered when it is taken.
std::string LoginParent(std::string_view prenom, std::string_view nom, std::set<std::string> &pris)
{
    // pris holds logins in their plain form, both the fixed ones and those made earlier.
    std::string base;
    // Accents are removed and letters raised before the test, so É is kept as E while spaces,
    // hyphens and apostrophes drop out: Marie Le Gall gives MLEGALL, Fatima D'Almeida gives
    // FDALMEIDA.
    for (char c : std::string(prenom.substr(0, 1)) + std::string(nom)) {
        const char lettre = MajusculeLatin1(SansAccentLatin1(c));
        if ((lettre >= 'A' && lettre <= 'Z') || (lettre >= '0' && lettre <= '9'))
            base += lettre;
    }
    // The cut comes before the number is added, so a long name cannot lose the digits that make
    // its login unique.
    base = base.substr(0, 28);
    std::string login = base;
    // The first holder has no number: MMARTIN, then MMARTIN2, then MMARTIN3.
    for (uint32_t n = 2; pris.contains(login); ++n)
        login = base + std::to_string(n);
    pris.insert(login);
    return login;
}

void RemplirParent(ParentResponsable &p, std::string_view nom, std::string_view prenom, uint32_t civilite,
                   const References &r, std::string_view login, std::string_view motDePasse, uint32_t rue,
                   std::string_view ville, std::string_view codePostal, std::string_view email)
{
    Texte(p.Nom, nom);
    Texte(p.Prenoms, prenom);
    char adresse[32];
    // One draw gives both the number, 1 to 90, and the street: 125 gives 125 % 90 + 1 = 36 and
    // street 125 % 8 = 5, so "36 rue de la République". Both parents receive the same rue and
    // therefore the same address.
    std::snprintf(adresse, sizeof adresse, "%u ", rue % 90 + 1);
    Texte(p.Adresse1, std::string(adresse) + Rues[rue % std::size(Rues)]);
    Texte(p.CodePostal, codePostal);
    Texte(p.Ville, ville);
    Texte(p.Email, email);
    p.Situation = Parmi(r.Situations);
    p.Categorie = Parmi(r.Categories);
    p.Civilite = civilite;
    char telephone[24];
    // Each draw is below 100 and padded to two digits, so the number has the same length every
    // time.
    std::snprintf(telephone, sizeof telephone, "06 %02u %02u %02u %02u", Hasard(100), Hasard(100), Hasard(100),
                  Hasard(100));
    Texte(p.TelephonePortable, telephone);
    p.Drapeaux2[0] = 1; // SMS allowed
    p.Drapeaux2[1] = 1; // receives the e-mails
    // The password and the login are each transformed by their own function before being stored.
    // The uniqueness check in LoginParent must therefore work on the plain login, before this
    // point.
    p.MotDePasse = BrouillerMotDePasseTexte(motDePasse);
    p.Login = BrouillerTexte36(login);
    p.Insere = 1;
}

std::string MotDePasseAleatoire()
{
    // The plain password is not kept once RemplirParent has stored it, so only the accounts fixed
    // by the demo have passwords known in advance.
    char code[13];
    GenererCodeAleatoire(8, false, true, true, code);
    return code;
}

// Made-up logins are unique, so the addresses built from them are too.
std::string Email(std::string_view login) { return MinusculesLatin1(login) + "@exemple.fr"; }

// The families of the demo accounts, then the names with characters the
// pages must escape.
std::vector<FamilleFixe> FamillesFixes()
{
    std::vector<FamilleFixe> familles;
    for (const FamilleDemo &f : FamillesDemo) {
        FamilleFixe fixe{f.Nom, f.Mere, f.Pere, {}};
        // Places without a first name are dropped, so that the size of Enfants is the real number
        // of children, on which AjouterElevesDemo relies.
        for (const EnfantDemo &e : f.Enfants)
            if (e.Prenom != nullptr)
                fixe.Enfants.push_back(e);
        familles.push_back(fixe);
    }
    // Their mothers have web accounts, so that a browser sees the names.
    familles.push_back({"O'Brien", {"Siobhan", "SOBRIEN", "siobhan2025"}, {"Sean"}, {{"Lou \"Lulu\"", true}}});
    // The empty father has no first name, so CreerResponsable fills in the mother alone.
    familles.push_back({"D\\Souza", {"Ana", "ADSOUZA", "ana2025"}, {}, {{"Pedro", false}}});
    // Town and e-mail carry markup as well as the names, so a page that escapes only the names
    // still shows the mistake. The closing script tag tests values written inside a script block,
    // the img tag those written straight into the page.
    familles.push_back({"<Lemaire", {"Agn\xE8s", "ALEMAIRE", "agnes2025"}, {"Marc"}, {{"Zo\xE9 </script>", true}},
                        "<img src=x onerror=alert(1)>", "</script><img src=x onerror=alert(1)>@exemple.fr"});
    return familles;
}

// A null login and an empty one both mean that the demo fixes no account.
bool AvecCompte(const CompteParentDemo &c) { return c.Login != nullptr && *c.Login != 0; }

uint32_t CreerResponsable(const FamilleFixe *fixe, std::string_view nom, const References &r,
                          std::set<std::string> &logins)
{
    // Street and town are drawn once, outside the loop over the parents, so that both live at the
    // same address.
    const uint32_t rue = Hasard(1000);
    const uint32_t lieu = Hasard(static_cast<uint32_t>(std::size(Villes)));
    // In a fixed family a father without a first name means a single parent; in the others it is
    // one family in five.
    const bool seulParent = fixe != nullptr ? fixe->Pere.Prenom == nullptr : Hasard(5) == 0;
    const std::string ville = fixe != nullptr && fixe->Ville != nullptr ? fixe->Ville : Villes[lieu];
    return Ajouter<TableResponsable>([&](EnregistrementResponsable &rep) {
        // Row 0 is the mother and row 1 the father, the order of rep.Parents. A fixed father's
        // first name may be null here, which is harmless only because seulParent then stops the
        // loop before his row. The mother's row is read every time, so a fixed mother must have a
        // first name.
        const struct {
            const CompteParentDemo *Fixe;
            const char *Prenom;
            uint32_t Civilite;
        } parents[] = {
            {fixe != nullptr ? &fixe->Mere : nullptr, fixe != nullptr ? fixe->Mere.Prenom : Choisir(PrenomsMeres),
             r.Madame},
            {fixe != nullptr ? &fixe->Pere : nullptr, fixe != nullptr ? fixe->Pere.Prenom : Choisir(PrenomsPeres),
             r.Monsieur},
        };
        for (uint32_t i = 0; i < (seulParent ? 1u : 2u); ++i) {
            const bool compte = parents[i].Fixe != nullptr && AvecCompte(*parents[i].Fixe);
            // A fixed login is used as it is and not added to logins, because AjouterElevesDemo
            // has put it there already.
            const std::string login = compte ? std::string(parents[i].Fixe->Login)
                                             : LoginParent(parents[i].Prenom, nom, logins);
            const std::string email = i == 0 && fixe != nullptr && fixe->Email != nullptr ? fixe->Email : Email(login);
            RemplirParent(rep.Parents[i], nom, parents[i].Prenom, parents[i].Civilite, r, login,
                          compte ? std::string(parents[i].Fixe->MotDePasse) : MotDePasseAleatoire(), rue, ville,
                          CodesPostaux[lieu], email);
        }
    });
}

// What the children need from their family: the record number of the parents and the surname they
// share.
struct Famille {
    uint32_t Responsable = 0;
    std::string Nom;
};

// The pupil, as the main server holds it; its record number.
uint32_t CreerEleve(const Famille &famille, const EnfantDemo *fixe, uint32_t classe, uint32_t rang,
                    const References &r)
{
    const char niveau = NiveauDeClasse(classe);
    // Age follows the level: for a year starting in 2025, a pupil of 6 is born in 2025 - 11 - 0 =
    // 2014 and one of 3 in 2025 - 11 - 3 = 2011.
    const int annee = AnneeDeDate(ParametresCourants().PremiereDate) - 11 - ('6' - niveau);
    const bool fille = fixe != nullptr ? fixe->Fille : Hasard(2) == 0;
    const std::string prenoms = fixe != nullptr ? fixe->Prenom : fille ? Choisir(PrenomsFilles) : Choisir(PrenomsGarcons);
    TDateTime naissance = EncoderDate(annee, 1, 1) + Hasard(365);
    // Name, first names and birth date are unique together.
    for (uint32_t essai = 0; essai < 8; ++essai, naissance += 1) {
        const uint32_t eleve = Ajouter<TableEleve>([&](EnregistrementEleve &e) {
            Texte(e.Nom, famille.Nom);
            Texte(e.Prenoms, prenoms);
            char code[16];
            // The remainder is taken before the addition, so the number lies between 100000000 and
            // 999999998 and always has nine digits. The two letters count the rank in base 26,
            // lowest first: rank 27 gives 27 * 7919 = 213813 and the code 100213813BB.
            std::snprintf(code, sizeof code, "%09u%c%c", 100000000u + rang * 7919u % 899999999u,
                          static_cast<char>('A' + rang % 26), static_cast<char>('A' + rang / 26 % 26));
            Texte(e.Code, code);
            e.DateNaissance = naissance;
            // About eight pupils in ten are born in the first place of the list; the others draw
            // from the whole list, which can give the first place again.
            e.LieuNaissance = Hasard(10) < 8 && !r.Lieux.empty() ? r.Lieux.front() : Parmi(r.Lieux);
            e.Nationalite = Hasard(10) < 9 ? 1 : 1 + Hasard(5);
            e.Sexe = fille ? 2 : 1;
            // r is const, and the [] of a map may insert, so the lookup goes through contains and
            // at. A level without an MEF gives 0.
            e.Scolarites[0].MEF = r.MEF.contains(niveau) ? r.MEF.at(niveau) : 0;
            e.Scolarites[0].Etablissement = Parmi(r.Etablissements);
            const uint32_t regime = Hasard(10);
            // Draws 0 to 5 give half board, 6 to 8 day pupils and 9 boarders: six, three and one
            // in ten.
            e.Scolarites[0].Regime = regime < 6 ? r.DemiPension : regime < 9 ? r.Externe : r.Interne;
            e.DateEntree = ParametresCourants().PremiereDate;
            e.Statut = niveau == '6' && !r.Statuts.empty() ? r.Statuts.front() : 0;
            e.Classe = classe;
            // Copied from the schooling entry and not drawn again, as a second draw could name a
            // different school.
            e.Etablissement = e.Scolarites[0].Etablissement;
            e.Responsable = famille.Responsable;
            e.Numero = rang + 1;
            e.Selection1 = e.Selection2 = 1;
            e.NiveauASSR = niveau == '5' ? 1 : niveau == '3' ? 3 : 0;
            e.NiveauB2I = niveau == '3' ? 2 : 1;
        });
        if (eleve != 0)
            return eleve;
    }
    return 0;
}

uint32_t CreerGroupe(std::string_view nom)
{
    // Only the group itself is made here; its pupils and classes are linked afterwards through the
    // number returned.
    return Ajouter<TableGroupe>([&](EnregistrementGroupe &g) {
        Texte(g.Nom, nom);
        g.Insere = 1;
        g.Visible = 1;
    });
}

} // namespace

// Only the creation of classes is wanted, so the list is dropped. AjouterElevesDemo asks for the
// same thing again and finds these classes already counted.
void AjouterClassesElevesDemo(uint32_t nombre) { ClassesDesEleves(nombre); }

// Schools, teachers and reference tables should be filled beforehand: LireReferences reads them
// once, and whatever is absent then stays 0 in all the pupils.
void AjouterElevesDemo(uint32_t nombre)
{
    if (nombre == 0 || !TableEleve::Existe())
        return;
    const References references = LireReferences();
    const std::vector<uint32_t> classes = ClassesDesEleves(nombre);
    // Without a class, the remainder by classes.size() below would divide by zero.
    if (classes.empty())
        return;
    const TDateTime debut = DebutAnneeScolaireBase(), fin = FinAnneeScolaireBase();

    // The families, then their children, the classes taken in turn so
    // that brothers and sisters are on different levels.
    const std::vector<FamilleFixe> fixes = FamillesFixes();
    // All the fixed logins are reserved before any is made up. Otherwise a made-up login of an
    // early family could take the one that a later demo account must have.
    std::set<std::string> logins;
    for (const FamilleFixe &f : fixes)
        for (const CompteParentDemo *c : {&f.Mere, &f.Pere})
            if (AvecCompte(*c))
                logins.insert(c->Login);
    std::vector<uint32_t> eleves;
    std::map<uint32_t, uint32_t> classeDe;
    size_t famille = 0;
    while (eleves.size() < nombre) {
        // The fixed families come first, so even a small demo base contains them as far as nombre
        // allows.
        const FamilleFixe *fixe = famille < fixes.size() ? &fixes[famille] : nullptr;
        Famille f;
        f.Nom = fixe != nullptr ? fixe->Nom : Choisir(NomsDeFamille);
        f.Responsable = CreerResponsable(fixe, f.Nom, references, logins);
        const uint32_t tirage = Hasard(100);
        // Out of 100 draws, 0 to 3 give three children, 4 to 19 give two and the other 80 give
        // one.
        const size_t enfants = fixe != nullptr ? fixe->Enfants.size() : tirage < 4 ? 3 : tirage < 20 ? 2 : 1;
        // The second test cuts the last family short, so the total never passes nombre.
        for (size_t k = 0; k < enfants && eleves.size() < nombre; ++k) {
            // The rank is the number of pupils made so far, so a failed creation uses none up and
            // the next child gets the same rank and class. With 16 classes, ranks 0 and 16 both
            // fall in the first class, which keeps class sizes within one of each other.
            const uint32_t rang = static_cast<uint32_t>(eleves.size());
            const uint32_t classe = classes[rang % classes.size()];
            const uint32_t eleve =
                CreerEleve(f, fixe != nullptr ? &fixe->Enfants[k] : nullptr, classe, rang, references);
            if (eleve == 0)
                continue;
            eleves.push_back(eleve);
            classeDe[eleve] = classe;
            AffecterEleveALaClasse(eleve, classe, debut, fin);
        }
        ++famille;
    }

    // The groups: the choir (group 1, pupils of every class who sing), the
    // second languages of each pair of classes of a level, the half-class
    // groups, and a club that has no pupil yet.
    std::map<uint32_t, std::vector<uint32_t>> elevesDe;
    for (uint32_t eleve : eleves)
        elevesDe[classeDe[eleve]].push_back(eleve);
    const uint32_t chorale = CreerGroupe("Chorale");
    std::map<char, std::vector<uint32_t>> parNiveau;
    for (uint32_t classe : classes)
        parNiveau[NiveauDeClasse(classe)].push_back(classe);
    for (auto &[niveau, classesDuNiveau] : parNiveau) {
        // Classes are taken two by two; with five on a level, A goes with B and C with D, while E
        // gets no language groups.
        for (size_t i = 0; i + 1 < classesDuNiveau.size(); i += 2) {
            const uint32_t a = classesDuNiveau[i], b = classesDuNiveau[i + 1];
            TableClasse::AllerA(a);
            // NomClasse reads the current class, so the first name is copied before the table
            // moves to the second. The pair 6A and 6B gives "6A-B".
            const std::string nomA = NomClasse();
            TableClasse::AllerA(b);
            const std::string paire = nomA + "-" + NomClasse().substr(1);
            const uint32_t espagnol = CreerGroupe("ESP2 " + paire), allemand = CreerGroupe("ALL2 " + paire);
            // n runs on through both classes, and every third pupil takes German: for 50 pupils,
            // 16 in German and 34 in Spanish.
            size_t n = 0;
            for (uint32_t classe : {a, b})
                for (uint32_t eleve : elevesDe[classe])
                    AjouterEleveAuGroupe(eleve, n++ % 3 == 2 ? allemand : espagnol, debut, fin);
        }
    }
    for (uint32_t classe : classes) {
        TableClasse::AllerA(classe);
        const std::string nom = NomClasse();
        // The January step finds these groups again by name, so the " gr.1" ending must stay the
        // same in both places.
        const uint32_t moities[] = {CreerGroupe(nom + " gr.1"), CreerGroupe(nom + " gr.2")};
        const std::vector<uint32_t> &liste = elevesDe[classe];
        for (size_t i = 0; i < liste.size(); ++i) {
            // The first half goes to index 0 and the second to index 1. With 25 pupils, i = 12
            // gives 24 / 25 = 0 and i = 13 gives 26 / 25 = 1, so the halves have 13 and 12.
            AjouterEleveAuGroupe(liste[i], moities[i * 2 / std::max<size_t>(liste.size(), 1)], debut, fin);
            // Pupils 0, 8, 16 and 24 of a class of 25 sing. The first pupil is always among them,
            // which the February step needs.
            if (i % 8 == 0)
                AjouterEleveAuGroupe(liste[i], chorale, debut, fin);
        }
    }
    const uint32_t club = CreerGroupe("Club \xE9" "checs");
    // With no pupil to tie it to a class, the club is linked directly to the first two classes of
    // the list.
    for (size_t i = 0; i < 2 && i < classes.size(); ++i)
        Ajouter<TableRelationGroupeClasse>([&](EnregistrementRelationGroupeClasse &r) {
            r.Groupe = club;
            r.Classe = classes[i];
        });

    // In January the first pupil of the second class of 6e moves to the
    // first one, with its half-class group; in February a pupil of the
    // first class leaves the choir.
    const int annee = AnneeDeDate(debut);
    const std::vector<uint32_t> &sixiemes = parNiveau['6'];
    if (sixiemes.size() >= 2 && !elevesDe[sixiemes[1]].empty()) {
        // As first of the class, this pupil is in its gr.1, so only that group is looked up. The
        // language group needs no change, because the first two classes of the level share theirs.
        const uint32_t eleve = elevesDe[sixiemes[1]].front();
        const TDateTime janvier = EncoderDate(annee + 1, 1, 5);
        TableClasse::AllerA(sixiemes[1]);
        // Both names are copied while their class is current, since they are needed later to find
        // the groups.
        const std::string ancienne = NomClasse();
        TableClasse::AllerA(sixiemes[0]);
        const std::string nouvelle = NomClasse();
        AffecterEleveALaClasse(eleve, sixiemes[0], janvier, fin);
        // The group found becomes the current record, and its number is read from there. If the
        // name is not found, this half of the change is left out.
        if (ChercherGroupeParNom(ancienne + " gr.1"))
            RetirerEleveDuGroupe(eleve, TableGroupe::Numero(), janvier, fin);
        if (ChercherGroupeParNom(nouvelle + " gr.1"))
            AjouterEleveAuGroupe(eleve, TableGroupe::Numero(), janvier, fin);
    }
    // The first pupil of the first class joined the choir through i % 8 == 0, so there is a
    // membership to end.
    if (!elevesDe[classes.front()].empty())
        RetirerEleveDuGroupe(elevesDe[classes.front()].front(), chorale, EncoderDate(annee + 1, 2, 1), fin);
}
