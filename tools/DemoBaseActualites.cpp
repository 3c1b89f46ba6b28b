// The demo school's published news and questionnaires, and the parameters
// of its parents' site.
#include "tools/DemoBase.h"

#include "base/KelParametre.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "link/NetFile.h"
#include "tables/KelInternetEnumere.h"
#include "tables/KelInternetInformationsDiverses.h"
#include "tables/KelInternetListeReponse.h"
#include "tables/KelInternetRelationClasseInfosDiverses.h"
#include "tables/KelInternetRelationGroupeInfosDiverses.h"
#include "tables/KelInternetReponseQuestionnaire.h"
#include "tables/KelPublicationSurInternet.h"
#include "tables/KelTexte.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A category of news as the main server stores it (108 bytes: identifier,
// name string[50] at 4, key string[50] at 55, with-answer flag 106,
// published flag 107), put into the table the way a base read does.
uint32_t AjouterCategorie(uint32_t identifiant, const char *nom, const char *cle, bool avecReponse)
{
    // Lines of the registry are numbered from 1, hence the index minus one. An unregistered line
    // and a table not yet created both end in the 0 returned below.
    ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[FichierInternetCategorie - 1]);
    TableIndexee table = element != nullptr ? element->Table() : nullptr;
    if (table == nullptr)
        return 0;
    // The row is laid out in its disk form. A string[50] takes 51 bytes with its length byte, so
    // the name at 4 ends before 55 and the key at 55 ends before 106, where the flags begin.
    EcrivainOctets disque(LignesRegistre[FichierInternetCategorie - 1].TailleDisque);
    disque.U32A(0, identifiant);
    disque.ChaineCourteA(4, nom, 50);
    disque.ChaineCourteA(55, cle, 50);
    disque.U8A(106, avecReponse ? 1 : 0);
    disque.U8A(107, 1);
    // Conversion comes first, as it fills the table's current record that the insertion then
    // stores; if it fails, nothing is inserted.
    if (!element->DisqueVersMemoire(disque.Donnees(), table, 0, ConversionNouveau) ||
        !InsererEnregistrement(table).Reussi)
        return 0;
    // Callers get the record number, not the identifier, because news items refer to their
    // category by record number.
    return NumeroEnregistrementCourant(table);
}

// The first two categories of the base, made when the base has fewer.
std::vector<uint32_t> CategoriesDemo()
{
    // Holds record numbers: slot 0 serves the news, slot 1 the questionnaires. Existing categories
    // take the slots in physical order, whatever their names. The result has exactly two entries,
    // so indexing it with InformationDemo::Categorie stays in range.
    std::vector<uint32_t> categories;
    uint32_t identifiant = 0;
    TableIndexee table = TableDeLigne(FichierInternetCategorie);
    for (uint32_t n = 1; table != nullptr && n <= NombreEnregistrements(table); ++n)
        if (AllerAEnregistrement(table, n).Reussi) {
            // The scan goes on after two categories are found, since the highest identifier is
            // needed over the whole table.
            if (categories.size() < 2)
                categories.push_back(n);
            // In memory the identifier sits at offset 4, unlike the disk form built by
            // AjouterCategorie, where it is at 0.
            identifiant = std::max(identifiant, LireU32LE(static_cast<const uint8_t *>(table) + 4));
        }
    if (categories.empty())
        categories.push_back(AjouterCategorie(++identifiant, "Vie de l'\xE9tablissement", "VIE", false));
    // Tested separately from the empty case: an empty base gets both categories with identifiers 1
    // and 2, while a base holding a single category with identifier 7 gets just this one, with 8.
    if (categories.size() < 2)
        categories.push_back(AjouterCategorie(++identifiant, "Questionnaires", "QUESTIONNAIRES", true));
    return categories;
}

// Inserts an enumeration and its answers, and returns its record number, or 0 without any answers
// when the table refuses it. identifiantReponse is carried from call to call so that answer
// identifiers stay unique in their shared table: the first list of three takes 1 to 3, the next
// list of four takes 4 to 7.
uint32_t AjouterEnumere(uint32_t identifiant, const char *nom, bool choixMultiple,
                        std::initializer_list<const char *> reponses, uint32_t &identifiantReponse)
{
    TableInternetEnumere::Vider();
    EnregistrementInternetEnumere &e = TableInternetEnumere::Courant();
    e.Identifiant = identifiant;
    // The size passed is the field's minus one, as the first byte holds the length.
    EcrireChaineCourte(e.Nom, sizeof e.Nom - 1, nom);
    e.ChoixMultiple = choixMultiple ? 1 : 0;
    if (!InsererEnregistrement(TableInternetEnumere::Table()).Reussi)
        return 0;
    // Read before the answers go in, because each of them stores this number as its link.
    const uint32_t enumere = TableInternetEnumere::Numero();
    uint32_t rang = 0;
    for (const char *texte : reponses) {
        TableInternetListeReponse::Vider();
        EnregistrementInternetListeReponse &r = TableInternetListeReponse::Courant();
        r.Identifiant = ++identifiantReponse;
        r.Enumere = enumere;
        // Ranks restart at 1 for each enumeration, unlike the identifiers.
        r.RangAffiche = ++rang;
        EcrireChaineCourte(r.Texte, sizeof r.Texte - 1, texte);
        InsererEnregistrement(TableInternetListeReponse::Table());
    }
    return enumere;
}

struct InformationDemo {
    size_t Categorie; // 0 news, 1 questionnaires
    const char *Titre;
    const char *TitreQuestion;
    const char *Signataire;
    GenreReponseInformation Genre;
    int Enumere; // -1 none, else its rank among the demo enumerations
    uint32_t TailleReponse;
    int JoursAvant, JoursApres; // publication window around the day of the base
};

// A text long enough to need several pieces.
std::string MotDeRentree()
{
    // Some literals are cut right after an escape because a hexadecimal escape swallows every hex
    // digit that follows: without the cut, \xE9 followed by "e" would be read as one oversized
    // character. Keep the cut before any letter from a to f.
    std::string texte =
        "Madame, Monsieur,\r\n\r\nL'\xE9quipe du coll\xE8ge est heureuse d'accueillir votre enfant pour cette "
        "nouvelle ann\xE9" "e scolaire. Les emplois du temps d\xE9" "finitifs sont en ligne dans l'espace "
        "Parents, ainsi que les dates des r\xE9unions de rentr\xE9" "e par niveau.\r\n\r\n";
    texte += "Nous vous rappelons que toute absence doit \xEAtre justifi\xE9" "e par \xE9" "crit aupr\xE8s de la vie "
             "scolaire, et que les retards r\xE9p\xE9t\xE9s font l'objet d'un suivi. Le carnet de correspondance "
             "reste le lien quotidien entre la famille et l'\xE9tablissement : pensez \xE0 le consulter "
             "r\xE9guli\xE8rement.\r\n\r\n";
    texte += "Le foyer socio-\xE9" "ducatif propose cette ann\xE9" "e une chorale, un club d'\xE9" "checs, un atelier de "
             "th\xE9\xE2tre et un club de robotique ; les inscriptions se font par le questionnaire publi\xE9 "
             "dans la rubrique Questionnaires.\r\n\r\nBonne rentr\xE9" "e \xE0 toutes et \xE0 tous.\r\n\r\nLe "
             "principal";
    return texte;
}

// Runs parallel to Informations, entry for entry. The null first entry must never reach
// std::string, so AjouterActualitesDemo replaces it with MotDeRentree for InfoRentree.
const char *const TextesQuestions[] = {
    nullptr, // the welcome message
    "La r\xE9union parents-professeurs des classes de 6e aura lieu le jeudi 6 novembre \xE0 17 h 30.",
    "Votre enfant participera-t-il \xE0 la sortie au mus\xE9" "e des Beaux-Arts le 20 novembre ?",
    "Cochez les ateliers du midi qui int\xE9ressent votre enfant.",
    "Vos remarques sur la restauration scolaire nous aident \xE0 l'am\xE9liorer.",
    "Combien de personnes accompagneront votre enfant \xE0 la kermesse ?",
    "Autorisez-vous la publication de photographies de votre enfant sur le site du coll\xE8ge ?",
};

// The order is shared with TextesQuestions and with the enumerators below; an item added, removed
// or moved here has to change in all three.
constexpr InformationDemo Informations[] = {
    {0, "Bonne rentr\xE9" "e !", "", "Le principal", ReponseAucune, -1, 0, 45, 30},
    {0, "R\xE9union parents-professeurs de 6e", "", "La vie scolaire", ReponseAucune, -1, 0, 5, 25},
    {1, "Sortie au mus\xE9" "e", "Participation", "M. Lefebvre", ReponseChoixDansListe, 0, 0, 3, 20},
    {1, "Ateliers du midi", "Vos choix", "Le foyer socio-\xE9" "ducatif", ReponseChoixDansListe, 1, 0, 10, 20},
    {1, "Restauration scolaire", "Vos remarques", "L'intendance", ReponseTexteLibre, -1, 1000, 2, 30},
    {1, "Kermesse de fin d'ann\xE9" "e", "Nombre d'accompagnateurs", "L'association des parents",
     ReponseTexteLibre, -1, 2, 1, 60},
    {1, "Droit \xE0 l'image", "Autorisation", "Le principal", ReponseOuiNon, -1, 0, 40, 200},
};

// The rank of each demo item in Informations.
enum : size_t { InfoRentree, InfoReunion6e, InfoSortie, InfoAteliers, InfoCantine, InfoKermesse, InfoImage };

} // namespace

void AjouterActualitesDemo()
{
    // Cut to the day, so publication windows open and close at midnight.
    const TDateTime aujourdhui = JourDeDate(HorlogeCourante().Maintenant());
    const std::vector<uint32_t> categories = CategoriesDemo();

    uint32_t identifiantReponse = 0;
    // Elements of a braced list are evaluated from left to right, so the shared answer counter
    // advances in a defined order. The positions here are what InformationDemo::Enumere refers to.
    const uint32_t enumeres[] = {
        AjouterEnumere(1, "Participation", false, {"Oui", "Non", "Ne sait pas encore"}, identifiantReponse),
        AjouterEnumere(2, "Ateliers", true, {"Chorale", "Echecs", "Th\xE9\xE2tre", "Robotique"}, identifiantReponse),
    };

    std::vector<uint32_t> numeros;
    for (size_t i = 0; i < std::size(Informations); ++i) {
        const InformationDemo &d = Informations[i];
        const uint32_t texte = CreerTexteLong(i == InfoRentree ? MotDeRentree() : std::string(TextesQuestions[i]));
        TableInternetInformationsDiverses::Vider();
        EnregistrementInternetInformationsDiverses &e = TableInternetInformationsDiverses::Courant();
        e.Identifiant = static_cast<uint32_t>(i + 1);
        e.Categorie = categories[d.Categorie];
        // The test keeps -1 from being used as an index; 0 means no enumeration.
        e.Enumere = d.Enumere >= 0 ? enumeres[d.Enumere] : 0;
        EcrireChaineCourte(e.Titre, sizeof e.Titre - 1, d.Titre);
        EcrireChaineCourte(e.TitreQuestion, sizeof e.TitreQuestion - 1, d.TitreQuestion);
        EcrireChaineCourte(e.Signataire, sizeof e.Signataire - 1, d.Signataire);
        e.GenreReponse = d.Genre;
        // For the Kermesse item (1 day before, 60 after) and a base made on 15 October 2025,
        // creation falls on 13 October and publication runs from 14 October to 14 December.
        e.DateCreation = aujourdhui - d.JoursAvant - 1;
        e.DatePublicationDebut = aujourdhui - d.JoursAvant;
        e.DatePublicationFin = aujourdhui + d.JoursApres;
        e.Publiee = 1;
        e.TexteQuestion = texte;
        e.TailleReponse = d.TailleReponse;
        InsererEnregistrement(TableInternetInformationsDiverses::Table());
        // One number is pushed for each item, in order, so the Info enumerators index this vector
        // directly.
        numeros.push_back(TableInternetInformationsDiverses::Numero());
    }

    // The meeting for the first class, the workshops for the first group,
    // when the base has them.
    if (NombreEnregistrements(TableDeLigne(FichierClasse)) > 0) {
        // The link names class record 1, hence the check that a class exists.
        TableInternetRelationClasseInfosDiverses::Vider();
        EnregistrementInternetRelationClasseInfosDiverses &r = TableInternetRelationClasseInfosDiverses::Courant();
        r.Identifiant = 1;
        r.Information = numeros[InfoReunion6e];
        r.Classe = 1;
        InsererEnregistrement(TableInternetRelationClasseInfosDiverses::Table());
    }
    if (NombreEnregistrements(TableDeLigne(FichierGroupe)) > 0) {
        TableInternetRelationGroupeInfosDiverses::Vider();
        EnregistrementInternetRelationGroupeInfosDiverses &r = TableInternetRelationGroupeInfosDiverses::Courant();
        r.Identifiant = 1;
        r.Groupe = 1;
        r.Information = numeros[InfoAteliers];
        InsererEnregistrement(TableInternetRelationGroupeInfosDiverses::Table());
    }

    // The answers of the first pupil, typed on the web.
    if (NombreEnregistrements(TableDeLigne(FichierEleve)) == 0)
        return;
    // Choices from a list travel in these selections, with 0 in the place of the text; free
    // answers pass the empty selection and a long text instead. The rows below all belong to pupil
    // record 1, which the early return guarantees to exist.
    ReponsesEnumerees aucune{}, oui{}, ateliers{};
    ChoisirReponse(oui, 1);
    ChoisirReponse(ateliers, 1);
    ChoisirReponse(ateliers, 3);
    // Yesterday at 18:00. The latest window opens yesterday at midnight (JoursAvant is 1 for the
    // Kermesse), so each answer falls inside its item's publication; a window opening today would
    // break that.
    const TDateTime quand = aujourdhui - 1 + 0.75;
    CreerInternetReponseQuestionnaire(numeros[InfoSortie], 1, oui, quand, 0, true);
    CreerInternetReponseQuestionnaire(numeros[InfoAteliers], 1, ateliers, quand, 0, true);
    CreerInternetReponseQuestionnaire(
        numeros[InfoCantine], 1, aucune, quand,
        CreerTexteLong("Les menus sont vari\xE9s, mais le service du vendredi est souvent trop rapide."), true);
    CreerInternetReponseQuestionnaire(numeros[InfoKermesse], 1, aucune, quand, CreerTexteLong("3"), true);
}

namespace {

// One row to insert. Valeur is text whatever the type, and Numero tells apart rows that share a
// name, staying 0 for parameters that have a single value.
struct ParametreDemo {
    const char *Nom;
    TypeParametreSiteParent Type;
    uint32_t Numero;
    std::string Valeur;
};

std::string TexteBooleen(bool valeur) { return valeur ? "true" : "false"; }

std::string TexteDate(TDateTime date)
{
    // Gives day, month and year padded with zeros, such as 14/10/2025: ten characters and the
    // terminator, which fit the buffer.
    int annee = 0, mois = 0, jour = 0;
    DecoderDate(date, annee, mois, jour);
    char texte[16];
    std::snprintf(texte, sizeof texte, "%02d/%02d/%04d", jour, mois, annee);
    return texte;
}

// The five levels of news texts: font, size, colour 0xBBGGRR, alignment, style.
struct NiveauTexteDemo {
    const char *Police;
    int Taille;
    // Stored in the table as a decimal number: 0x993300, blue 99 and green 33 without red, becomes
    // "10040064".
    int32_t Couleur;
    const char *Alignement;
    // Several styles are joined without a separator; an empty text sets none.
    const char *Style;
};
// The position in this list becomes the Numero of the level's rows, so reordering it changes which
// level gets which look.
constexpr NiveauTexteDemo NiveauxTexte[] = {
    {"Georgia", 16, 0x993300, "taCenter", "fsBold"},
    {"Verdana", 12, 0x003366, "taLeftJustify", "fsBoldfsItalic"},
    {"Verdana", 11, 0x000000, "taLeftJustify", ""},
    {"Arial", 10, 0x666666, "taLeftJustify", "fsItalic"},
    {"Arial", 9, 0x0000CC, "taRightJustify", "fsUnderline"},
};

} // namespace

void AjouterParametresSiteParentDemo()
{
    // Rows are collected first and inserted by one loop at the end, which numbers them in list
    // order. An entry added in the middle therefore shifts the identifiers of those after it.
    std::vector<ParametreDemo> parametres;
    const std::pair<const char *, bool> onglets[] = {
        {"O_VieEtablissement", true}, {"SO_Actualites", true},   {"SO_Agenda", true},
        {"SO_Menus", true},           {"SO_Vacances", true},     {"O_Notes", true},
        {"SO_Releves", true},         {"SO_Bulletins", true},    {"SO_Orientations", true},
        {"SO_SaisieOrientations", true}, {"O_VieScolaire", true}, {"SO_EmploiDuTemps", true},
        {"SO_AbsencesEtRetards", true}, {"SO_Suivi", true},      {"O_Compte", true},
        {"SO_VotreCompte", true},
    };
    for (const auto &[nom, actif] : onglets)
        parametres.push_back({nom, ParametreBooleen, 0, TexteBooleen(actif)});
    parametres.push_back({"Orientations_LibelleBouton", ParametreTexte, 0, "Saisir les souhaits d'orientation"});
    // Each level yields five rows with the same Numero, from 0 to 4, and the names repeat from
    // level to level; name and number together identify a value.
    for (uint32_t n = 0; n < std::size(NiveauxTexte); ++n) {
        const NiveauTexteDemo &niveau = NiveauxTexte[n];
        parametres.push_back({"Actualites_NomPolice", ParametreTexte, n, niveau.Police});
        parametres.push_back({"Actualites_TaillePolice", ParametreEntier, n, std::to_string(niveau.Taille)});
        parametres.push_back({"Actualites_Couleur", ParametreCouleur, n, std::to_string(niveau.Couleur)});
        parametres.push_back({"Actualites_Alignement", ParametreAlignement, n, niveau.Alignement});
        parametres.push_back({"Actualites_Style", ParametreStyle, n, niveau.Style});
    }
    // Publishing missed meals and displaying them are separate switches, here set differently; the
    // absences test expects AR_PublierRepasNonPris to be active.
    const std::pair<const char *, bool> absences[] = {
        {"AR_PublierAbsences", true},   {"AR_PublierRetards", true},    {"AR_PublierRepasNonPris", true},
        {"AR_AfficherRepasNonPris", false}, {"AR_PublierExclusions", true}, {"AR_PublierExclusionsEtabl", false},
    };
    for (const auto &[nom, actif] : absences)
        parametres.push_back({nom, ParametreBooleen, 0, TexteBooleen(actif)});
    // The day before the current clock's date, so it follows the date the base is made for and not
    // the machine's.
    parametres.push_back(
        {"DateConnexionParent", ParametreDate, 0, TexteDate(JourDeDate(HorlogeCourante().Maintenant()) - 1)});

    uint32_t identifiant = 0;
    for (const ParametreDemo &p : parametres) {
        // Empties the shared current record, so nothing from the previous parameter carries over
        // into this one.
        TablePublicationSurInternet::Vider();
        EnregistrementPublicationSurInternet &e = TablePublicationSurInternet::Courant();
        e.Identifiant = ++identifiant;
        EcrireChaineCourte(e.Nom, sizeof e.Nom - 1, p.Nom);
        e.Type = p.Type;
        e.Numero = p.Numero;
        EcrireChaineCourte(e.Valeur, sizeof e.Valeur - 1, p.Valeur);
        InsererEnregistrement(TablePublicationSurInternet::Table());
    }
}
