// The school itself in the demo base: the establishments pupils come from,
// the subjects with their families and correspondences, the teachers with
// their web accounts, and the classes with their principal teachers.
#include "tools/DemoBase.h"

#include "base/KelClasse.h"
#include "base/KelCorrespondanceMetaMatiere.h"
#include "base/KelEtablissement.h"
#include "base/KelMatiere.h"
#include "base/KelParametre.h"
#include "base/KelPeriode.h"
#include "base/KelProfesseur.h"
#include "foundation/Cryptage.h"
#include "foundation/Octets.h"

#include <iterator>
#include <string>

namespace {

struct EtablissementDemo {
    const char *Code, *Sigle, *Nom, *Lieu;
};
// The texts hold single Latin-1 bytes. A literal is split after an escape when the next letter is
// also a hex digit: written in one piece, \xC9 followed by "cole" would take the c into the
// escape.
constexpr EtablissementDemo Etablissements[] = {
    {"0421234A", "EE", "\xC9" "cole \xE9l\xE9mentaire Jean Moulin", "Saint-\xC9tienne"},
    {"0425678B", "EE", "\xC9" "cole \xE9l\xE9mentaire Victor Hugo", "Saint-\xC9tienne"},
    {"0691111C", "CLG", "Coll\xE8ge Jules Verne", "Lyon"},
};

// How the school writes the subjects the default correspondences miss.
struct CorrespondanceDemo {
    const char *Cle, *Famille;
};
// Each Cle is spelled byte for byte like the Libelle of a row in Matieres, accents included.
// Changing a label in one table means changing it in the other.
constexpr CorrespondanceDemo Correspondances[] = {
    {"Histoire-G\xE9ographie", "HISTOIRE-GEOGRAPHIE"},
    {"Enseignement moral et civique", "EDUCATION CIVIQUE"},
    {"Sciences de la vie et Terre", "SVT"},
    {"\xC9" "ducation musicale", "EDUCATION MUSICALE"},
    {"\xC9" "ducation physique et sportive", "EPS"},
    {"D\xE9" "couverte professionnelle", "DECOUV. PROFESSION. 3H"},
};

struct MatiereDemo {
    const char *Code, *Libelle;
    // Red is the lowest byte: 0x0000A0FF is red FF, green A0, blue 00, an orange.
    uint32_t Couleur; // 0x00BBGGRR
};
constexpr MatiereDemo Matieres[] = {
    {"FRANC", "Fran\xE7" "ais", 0x003030C0},
    {"MATHS", "Math\xE9matiques", 0x00C06030},
    {"ANG1", "Anglais LV1", 0x0030A0E0},
    {"ESP2", "Espagnol LV2", 0x0000C0C0},
    {"ALL2", "Allemand LV2", 0x00808000},
    {"HIGEO", "Histoire-G\xE9ographie", 0x00206090},
    {"EMC", "Enseignement moral et civique", 0x00A08060},
    {"SVT", "Sciences de la vie et Terre", 0x0040A040},
    {"PHCH", "Physique-Chimie", 0x00A040A0},
    {"TECHN", "Technologie", 0x00707070},
    {"ARTPL", "Arts plastiques", 0x00C080E0},
    {"EDMUS", "\xC9" "ducation musicale", 0x00E0A040},
    {"EPS", "\xC9" "ducation physique et sportive", 0x0000A0FF},
    {"LATIN", "Latin", 0x00605040},
    {"DP3", "D\xE9" "couverte professionnelle", 0x00409070},
};

struct ProfesseurDemo {
    const char *Nom, *Prenom;
};
// The order matters: AjouterClassesDemo gives class i the teacher at index i, so this table must
// stay at least as long as Classes (30 rows against 16). Each pair of names must be distinct,
// because the teachers are found again by name and first name.
constexpr ProfesseurDemo Professeurs[] = {
    {"Martin", "Sophie"},       {"Lef\xE8vre", "Julien"},    {"Dubois", "Claire"},
    {"Moreau", "Karim"},        {"Bernard", "Isabelle"},     {"Petit", "Thomas"},
    {"Durand", "H\xE9l\xE8ne"}, {"Leroy", "Nicolas"},        {"Roux", "Camille"},
    {"Fournier", "Mathieu"},    {"Girard", "Nathalie"},      {"Bonnet", "St\xE9phane"},
    {"Lambert", "Aur\xE9lie"},  {"Fontaine", "Olivier"},     {"Rousseau", "\xC9milie"},
    {"Vincent", "Fran\xE7ois"}, {"Muller", "Anne"},          {"Chevalier", "S\xE9" "bastien"},
    {"Robin", "C\xE9line"},     {"Gauthier", "Laurent"},     {"Perrin", "Am\xE9lie"},
    {"Morel", "J\xE9r\xF4me"},  {"Mercier", "Sandrine"},     {"Blanc", "Fr\xE9" "d\xE9ric"},
    {"Gu\xE9rin", "Val\xE9rie"}, {"Boyer", "C\xE9" "dric"},  {"Garnier", "\xC9lodie"},
    {"Faure", "Rachid"},        {"Andr\xE9", "Marion"},      {"Mathieu", "Beno\xEEt"},
};

// The classes, four on each level of the school; one class works by
// semesters and one by the whole year.
struct ClasseDemo {
    const char *Nom;
    uint8_t SystemePeriodes;
};
// The position picks the principal teacher: 6A at index 0 gets Sophie Martin, 3D at index 15 gets
// François Vincent. Inserting a class shifts the teacher of every class after it.
constexpr ClasseDemo Classes[] = {
    {"6A", PeriodeTrimestre}, {"6B", PeriodeTrimestre}, {"6C", PeriodeTrimestre}, {"6D", PeriodeTrimestre},
    {"5A", PeriodeTrimestre}, {"5B", PeriodeTrimestre}, {"5C", PeriodeTrimestre}, {"5D", PeriodeTrimestre},
    {"4A", PeriodeTrimestre}, {"4B", PeriodeTrimestre}, {"4C", PeriodeTrimestre}, {"4D", PeriodeSemestre},
    {"3A", PeriodeTrimestre}, {"3B", PeriodeTrimestre}, {"3C", PeriodeTrimestre}, {"3D", PeriodeAnnee},
};

// Makes the matching teacher the current record of TableProfesseur, and returns false when there
// is none. The callback fills in the two key fields of the index, written the same way as any
// other short string field.
bool AllerAuProfesseur(const char *nom, const char *prenom)
{
    return TableProfesseur::ChercherPar(TableProfesseur::IndexNomPrenom, [&](EnregistrementProfesseur &p) {
        EcrireChaineCourte(p.Nom, sizeof p.Nom - 1, nom);
        EcrireChaineCourte(p.Prenom, sizeof p.Prenom - 1, prenom);
    });
}

} // namespace

void AjouterEtablissementsDemo()
{
    // The main server's rows: no command of this program makes any.
    uint32_t identifiant = 0;
    for (const EtablissementDemo &e : Etablissements) {
        // Each row is built in the table's current record, so it is emptied first; otherwise
        // fields not set below could keep the values of the previous school.
        TableEtablissement::Vider();
        EnregistrementEtablissement &etablissement = TableEtablissement::Courant();
        etablissement.Identifiant = ++identifiant;
        EcrireChaineCourte(etablissement.Code, sizeof etablissement.Code - 1, e.Code);
        EcrireChaineCourte(etablissement.Sigle, sizeof etablissement.Sigle - 1, e.Sigle);
        EcrireChaineCourte(etablissement.Nom, sizeof etablissement.Nom - 1, e.Nom);
        EcrireChaineCourte(etablissement.Lieu, sizeof etablissement.Lieu - 1, e.Lieu);
        InsererEnregistrement(TableEtablissement::Table());
    }
}

void AjouterMatieresDemo()
{
    // The correspondences go in first, so that they are already in the base when the subjects
    // bearing those labels are created.
    for (const CorrespondanceDemo &c : Correspondances)
        CreerCorrespondanceMetaMatiere(c.Cle, c.Famille, "");
    for (const MatiereDemo &m : Matieres)
        CreerMatiere(m.Libelle, m.Code, 0, m.Couleur, false);
}

void AjouterProfesseursDemo()
{
    // All the teachers must exist before the accounts are handled, since those look their teacher
    // up by name.
    for (const ProfesseurDemo &p : Professeurs)
        CreerProfesseur(p.Nom, p.Prenom);
    // The accounts that can log in on the web: demo data only.
    for (const CompteProfesseurDemo &compte : ComptesProfesseursDemo) {
        // An account whose teacher is not in the table is skipped. Otherwise the two calls below,
        // which take no teacher, would change whichever record happened to be current.
        if (!AllerAuProfesseur(compte.Nom, compte.Prenom))
            continue;
        ModifierLoginTexteProfesseur(compte.Login);
        ModifierMotDePasseInternetProfesseur(BrouillerMotDePasseTexte(compte.MotDePasse), false);
    }
}

void AjouterClassesDemo()
{
    // CreerClasse is given only a name, so the period system reaches it through this shared
    // option. The value found here is put back after the loop, which is why failures use continue
    // and not return.
    const uint8_t systeme = OptionsBase.SystemePeriodesParDefaut;
    for (size_t i = 0; i < std::size(Classes); ++i) {
        OptionsBase.SystemePeriodesParDefaut = Classes[i].SystemePeriodes;
        if (!CreerClasse(Classes[i].Nom))
            continue;
        // The principal teacher is the main server's data: no command of
        // this program sets it.
        const ProfesseurDemo &p = Professeurs[i];
        // The number is kept so that the class can be made current again after the teacher lookup.
        // If either move fails, the class stays without a principal teacher, which is also what
        // happens when the teachers have not been added beforehand.
        const uint32_t classe = TableClasse::Numero();
        if (!AllerAuProfesseur(p.Nom, p.Prenom) || !TableClasse::AllerA(classe))
            continue;
        TableClasse::Courant().ProfesseurPrincipal = TableProfesseur::Numero();
        ModifierEnregistrement(TableClasse::Table());
    }
    OptionsBase.SystemePeriodesParDefaut = systeme;
}
