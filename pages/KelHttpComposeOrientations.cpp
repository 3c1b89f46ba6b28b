/*
 * Builds the catalogue of orientations open after a school level, and the two pages that show it.
 * The frame hands the level list to its script; the detail page reads the level posted, checks it
 * against the same index walk as that list, and sends the catalogue text followed by the level.
 * The catalogue is written section by section: each one collects in sets the numbers that a later
 * section has to describe, so the order of the blocks cannot change. Reading a table moves its
 * current record, which is why the loops stand behind position guards.
 */
#include "pages/KelHttpComposeOrientations.h"

#include "base/KelNiveau.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "tables/KelEleve.h"
#include "tables/KelEtablissementAccueil.h"
#include "tables/KelLV1.h"
#include "tables/KelOption.h"
#include "tables/KelOrientation.h"
#include "tables/KelRelationEtablissementAccueilLV1.h"
#include "tables/KelRelationOptionEtablissementAccueil.h"
#include "tables/KelRelationOrientationEtablissementAccueil.h"
#include "tables/KelRelationOrientationNiveau.h"
#include "tables/KelRelationSpecialiteEtablissementAccueil.h"
#include "tables/KelRelationSpecialiteOption.h"
#include "tables/KelSpecialite.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

// The pound sign is written as its one-byte code, so the literal does not depend on the encoding
// of the source file.
constexpr char SeparateurNiveaux[] = "@\xA3";
constexpr char SeparateurSections[] = "/#/";
constexpr char SeparateurItems[] = "?#?";
constexpr char SeparateurChamps[] = "\xB5";
// What follows an item.
constexpr char SuiteSpecialites[] = "S";
constexpr char SuiteOptions[] = "O";
constexpr char SuiteEtablissements[] = "E";
constexpr char SuiteRien[] = "N";
constexpr char SeparateurLibelles[] = " - ";
// Longest short code and complement sent for an establishment; a longer stored value is cut, so
// "LGT" would go out as "LG".
constexpr size_t LongueurCodeCourt = 2, LongueurComplement = 24;

// N is deduced from the array, so the bound follows the declared size of the field and leaves out
// its last byte.
template <size_t N> std::string Texte(const char (&champ)[N]) { return LireChaineCourte(champ, N - 1); }

// The B sides of the relations whose A side is `a`, in the relation
// index's order (ascending B).
template <class T> std::vector<uint32_t> CotesB(uint32_t a)
{
    std::vector<uint32_t> b;
    // Number 0 stands for no record, and a base may lack the relation table; both give an empty
    // list, which callers read as "nothing follows".
    if (a == 0 || !T::Existe())
        return b;
    // The key is filled with side A alone, and the callback compares side A again, so a record of
    // another A met in the walk is not taken.
    T::ParcourirCle(T::IndexAB, 1, [a](EnregistrementRelationDeuxCotes &r) { r.CoteA = a; },
                    [&b, a] {
                        if (T::Courant().CoteA == a)
                            b.push_back(T::Courant().CoteB);
                        // False lets the walk go on to the next record; true would stop it, as
                        // NiveauOffert does.
                        return false;
                    });
    return b;
}

// The relation records whose A side is `a`, ascending.
template <class T> std::vector<uint32_t> Relations(uint32_t a)
{
    // Gives the numbers of the relation records themselves, not their B sides: the number of a
    // speciality-option pair is in turn the A side of the relation between options and
    // establishments.
    std::vector<uint32_t> numeros;
    if (a == 0 || !T::Existe())
        return numeros;
    T::ParcourirCle(T::IndexAB, 1, [a](EnregistrementRelationDeuxCotes &r) { r.CoteA = a; },
                    [&numeros, a] {
                        if (T::Courant().CoteA == a)
                            numeros.push_back(T::Numero());
                        return false;
                    });
    // The index yields the records by ascending B, so their own numbers can come out of order:
    // pair 5 with option 1 precedes pair 2 with option 4, and the sort gives 2, 5.
    std::sort(numeros.begin(), numeros.end());
    return numeros;
}

// The marked list of numbers that follows an item ("\xB5S\xB5" n ...).
void Suite(TChaineDonneesPage &d, const char *marque, const std::vector<uint32_t> &numeros)
{
    // The mark is written even for an empty list, which is how "nothing follows" is said. With "S"
    // and the numbers 3, 2, 1 the item is continued by "\xB5S\xB53\xB52\xB51".
    d.Separateur(SeparateurChamps).Valeur(marque);
    for (uint32_t n : numeros)
        d.Separateur(SeparateurChamps).Valeur(static_cast<int64_t>(n));
}

void Item(TChaineDonneesPage &d, bool &premier)
{
    // The separator goes before an item and not after it, so callers must call this only once they
    // know that the record exists. The flag left behind also tells whether the section has an item
    // at all.
    if (!premier)
        d.Separateur(SeparateurItems);
    premier = false;
}

std::string LibelleOptionCatalogue(const EnregistrementOption &o)
{
    // The second and third texts are joined only when filled, so no dash is left dangling:
    // "Section", "sportive", "football" give "Section - sportive - football".
    std::string libelle = Texte(o.Libelle1);
    for (const std::string &suite : {Texte(o.Libelle2), Texte(o.Libelle3)})
        if (!suite.empty())
            libelle += SeparateurLibelles + suite;
    return libelle;
}

// A level the level list offers: any but the first of the file.
bool NiveauOffert(uint32_t niveau)
{
    if (niveau == 0 || !TableNiveau::Existe())
        return false;
    // Walks the same index as ListeNiveauxOrientation and passes over the same first record. The
    // two must stay in step, or the page would refuse a level that its own list offers.
    bool premier = true, trouve = false;
    TableNiveau::ParcourirIndex(TableNiveau::IndexPosition, [&] {
        // The flag is cleared after this test, so the first record cannot match even when its
        // number is the one asked for.
        if (!premier && TableNiveau::Numero() == niveau)
            trouve = true;
        premier = false;
        return trouve;
    });
    return trouve;
}

} // namespace

std::string ListeNiveauxOrientation()
{
    TChaineDonneesPage d({SeparateurNiveaux});
    // Number 0 is the entry that asks for a choice; ComposerPageOrientations answers it with a
    // message instead of a catalogue.
    d.Champ("0").Champ("Choix du niveau");
    if (TableNiveau::Existe()) {
        bool premier = true;
        // The levels in the order of the file, the school's own (6EME ... TERMINALE).
        TableNiveau::ParcourirIndex(TableNiveau::IndexPosition, [&] {
            // The first record is left out by its place and not by its name, so renaming it does
            // not bring it into the list.
            if (!premier)
                d.Champ(TableNiveau::Numero()).Champ(Texte(TableNiveau::Courant().Nom));
            premier = false;
            return false;
        });
    }
    return d.Texte();
}

TChaineDonneesPage CatalogueOrientationsNiveau(uint32_t niveau, bool catalogueOptions)
{
    // The orientations of the level, ascending.
    std::vector<uint32_t> orientations;
    // With level 0 or without the relation table the list stays empty, and the function ends at
    // the empty catalogue returned after section 1.
    if (niveau != 0 && TableRelationOrientationNiveau::Existe())
        TableRelationOrientationNiveau::ParcourirCle(
            TableRelationOrientationNiveau::IndexNiveauOrientation, 1,
            [niveau](EnregistrementRelationOrientationNiveau &r) { r.Niveau = niveau; },
            [&orientations, niveau] {
                const EnregistrementRelationOrientationNiveau &r = TableRelationOrientationNiveau::Courant();
                if (r.Niveau == niveau && r.Orientation != 0)
                    orientations.push_back(r.Orientation);
                return false;
            });
    TChaineDonneesPage d({SeparateurListe, SeparateurSections, SeparateurItems, SeparateurChamps});
    // Sets, because several items can lead to the same number: each is described once, and
    // sections 2 to 4 come out in ascending number.
    std::set<uint32_t> specialites, paires, options, etablissements;
    // 1. The orientations.
    bool premier = true;
    {
        TableOrientation::GardePosition garde;
        for (uint32_t orientation : orientations) {
            // A relation that names a missing orientation is skipped before Item, so it leaves
            // neither an empty item nor a doubled separator.
            if (!TableOrientation::AllerA(orientation))
                continue;
            Item(d, premier);
            d.Champ(Texte(TableOrientation::Courant().Libelle), SeparateurChamps).Valeur(static_cast<int64_t>(orientation));
            std::vector<uint32_t> sesSpecialites;
            // This index gives the specialities of an orientation in label order, and the numbers
            // after the mark keep it. Section 2 lists the same specialities by number, so the two
            // orders can differ.
            TableSpecialite::ParcourirCle(
                TableSpecialite::IndexOrientationLibelle, 1,
                [orientation](EnregistrementSpecialite &s) { s.Orientation = orientation; },
                [&sesSpecialites, orientation] {
                    if (TableSpecialite::Courant().Orientation == orientation)
                        sesSpecialites.push_back(TableSpecialite::Numero());
                    return false;
                });
            const std::vector<uint32_t> sesEtablissements =
                CotesB<TableRelationOrientationEtablissementAccueil>(orientation);
            // An orientation is continued by one kind of list only, and specialities win. Its own
            // establishments are then neither written nor added to section 4, unless another item
            // brings them in.
            if (!sesSpecialites.empty()) {
                Suite(d, SuiteSpecialites, sesSpecialites);
                specialites.insert(sesSpecialites.begin(), sesSpecialites.end());
            } else if (!sesEtablissements.empty()) {
                Suite(d, SuiteEtablissements, sesEtablissements);
                etablissements.insert(sesEtablissements.begin(), sesEtablissements.end());
            } else {
                Suite(d, SuiteRien, {});
            }
        }
    }
    // Still true when no orientation was written, whether none is linked or none exists any more.
    // The return must come before the section marks: past them the text holds three "/#/" and the
    // callers' empty() test could no longer succeed.
    if (premier)
        return TChaineDonneesPage({SeparateurListe});
    // 2. Their specialities.
    d.Separateur(SeparateurSections);
    premier = true;
    // Used when options replace pairs: an option can belong to several pairs, and the
    // establishments of all of them are gathered under its number.
    std::map<uint32_t, std::set<uint32_t>> etablissementsOption;
    {
        TableSpecialite::GardePosition garde;
        for (uint32_t specialite : specialites) {
            if (!TableSpecialite::AllerA(specialite))
                continue;
            Item(d, premier);
            d.Champ(Texte(TableSpecialite::Courant().Libelle), SeparateurChamps).Valeur(static_cast<int64_t>(specialite));
            const std::vector<uint32_t> sesPaires = Relations<TableRelationSpecialiteOption>(specialite);
            const std::vector<uint32_t> sesEtablissements =
                CotesB<TableRelationSpecialiteEtablissementAccueil>(specialite);
            if (!sesPaires.empty()) {
                std::vector<uint32_t> sesOptions;
                // The loop below moves the pair table record by record; the guard puts it back
                // when this speciality is done.
                TableRelationSpecialiteOption::GardePosition gardePaires;
                for (uint32_t paire : sesPaires)
                    if (TableRelationSpecialiteOption::AllerA(paire)) {
                        const uint32_t option = TableRelationSpecialiteOption::Courant().CoteB;
                        sesOptions.push_back(option);
                        options.insert(option);
                        // The establishments hang on the pair, so the key is the pair's number and
                        // not the option's.
                        for (uint32_t e : CotesB<TableRelationOptionEtablissementAccueil>(paire))
                            etablissementsOption[option].insert(e);
                    }
                // Both forms follow ascending pair number. Pairs 1 (option 7) and 2 (option 3) are
                // written as 1, 2, or as 7, 3 when options are asked for.
                Suite(d, SuiteOptions, catalogueOptions ? sesOptions : sesPaires);
                paires.insert(sesPaires.begin(), sesPaires.end());
            } else if (!sesEtablissements.empty()) {
                Suite(d, SuiteEtablissements, sesEtablissements);
                etablissements.insert(sesEtablissements.begin(), sesEtablissements.end());
            } else {
                Suite(d, SuiteRien, {});
            }
        }
    }
    // 3. The speciality-option pairs, or the options.
    d.Separateur(SeparateurSections);
    premier = true;
    {
        TableOption::GardePosition gardeOptions;
        TableRelationSpecialiteOption::GardePosition gardePaires;
        // Serves both forms of the section: the option gives the label, while `numero` is the
        // number published. That must be the kind of number section 2 wrote, or the two sections
        // would no longer match.
        auto item = [&](uint32_t option, uint32_t numero, const std::vector<uint32_t> &sesEtablissements) {
            if (!TableOption::AllerA(option))
                return;
            Item(d, premier);
            d.Champ(LibelleOptionCatalogue(TableOption::Courant()), SeparateurChamps).Valeur(static_cast<int64_t>(numero));
            if (!sesEtablissements.empty()) {
                Suite(d, SuiteEtablissements, sesEtablissements);
                etablissements.insert(sesEtablissements.begin(), sesEtablissements.end());
            } else {
                Suite(d, SuiteRien, {});
            }
        };
        if (catalogueOptions) {
            // One item for each option, with the union of its pairs' establishments: pairs leading
            // to {1, 2} and {2, 5} give 1, 2, 5.
            for (uint32_t option : options) {
                const std::set<uint32_t> &e = etablissementsOption[option];
                item(option, option, std::vector<uint32_t>(e.begin(), e.end()));
            }
        } else {
            // An option taught under two specialities appears here twice, under two pair numbers,
            // each with the establishments of its own pair.
            for (uint32_t paire : paires)
                if (TableRelationSpecialiteOption::AllerA(paire))
                    item(TableRelationSpecialiteOption::Courant().CoteB, paire,
                         CotesB<TableRelationOptionEtablissementAccueil>(paire));
        }
    }
    // 4. The host establishments met.
    d.Separateur(SeparateurSections);
    premier = true;
    {
        TableEtablissementAccueil::GardePosition garde;
        TableLV1::GardePosition gardeLangues;
        for (uint32_t etablissement : etablissements) {
            if (!TableEtablissementAccueil::AllerA(etablissement))
                continue;
            // A copy of the record, so the fields written below do not depend on where the table
            // stands by then.
            const EnregistrementEtablissementAccueil e = TableEtablissementAccueil::Courant();
            Item(d, premier);
            d.Champ(Texte(e.Nom), SeparateurChamps)
                .Champ(etablissement, SeparateurChamps)
                .Champ(Texte(e.CodeCourt).substr(0, LongueurCodeCourt), SeparateurChamps)
                .Valeur(Texte(e.Complement).substr(0, LongueurComplement));
            std::string langues;
            for (uint32_t langue : CotesB<TableRelationEtablissementAccueilLV1>(etablissement))
                if (TableLV1::AllerA(langue))
                    langues += (langues.empty() ? "" : SeparateurLibelles) + Texte(TableLV1::Courant().Libelle);
            // The languages are a fifth field, left out when there is none: a reader must accept
            // items of four or five fields.
            if (!langues.empty())
                d.Separateur(SeparateurChamps).Valeur(langues);
        }
    }
    return d;
}

TResultatPage ComposerCadreOrientations(const TContextePage &contexte)
{
    // The pupil is checked although nothing shown depends on him: a number the base does not know
    // is answered with an error and gets no frame.
    if (contexte.Eleve() == 0 || NumeroEleveParIdentifiant(contexte.Eleve()) == 0)
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve " + std::to_string(contexte.Eleve()) + " introuvable");
    TSquelettePage squelette;
    squelette.Titre = TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpOrientations"));
    squelette.ClasseCorps = Html("Body PageOrientations");
    squelette.Initialisation = AppelScript("Orientations_Initialisation",
                                           {CleSessionPourPage(contexte.Session),
                                            CrypterPourSession(ListeNiveauxOrientation(), contexte.Session)});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

TResultatPage ComposerPageOrientations(const TContextePage &contexte)
{
    if (contexte.Eleve() == 0 || NumeroEleveParIdentifiant(contexte.Eleve()) == 0)
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve " + std::to_string(contexte.Eleve()) + " introuvable");
    // A working copy, because the readers take the field they read off the text.
    std::string texte = contexte.Donnees;
    int32_t niveau = 0;
    if (texte.empty() || !ExtraireEntierPositif(texte, SeparateurListe, niveau))
        return TResultatPage::ErreurDonnees("niveau illisible");
    // Turns the level selector of the parent frame back on. Both message pages carry this script,
    // so another level can be chosen after them.
    const Script chargement("parent.document.getElementById ('niveau').disabled = false");
    const std::string couleur = CouleurFondPage(PageOrientation);
    // Must come before the check against the list: NiveauOffert refuses 0, which would turn the
    // invitation to choose into a data error.
    if (niveau == 0)
        return TResultatPage::Page(ComposerPageMessage(
            contexte.Session, "Choisissez le niveau pour lequel vous souhaitez voir les orientations", couleur,
            chargement, ""));
    if (!NiveauOffert(static_cast<uint32_t>(niveau)))
        return TResultatPage::ErreurDonnees("niveau " + std::to_string(niveau) + " hors de la liste");
    const TChaineDonneesPage catalogue = CatalogueOrientationsNiveau(static_cast<uint32_t>(niveau));
    if (catalogue.empty())
        return TResultatPage::Page(ComposerPageMessage(
            contexte.Session, "Aucune orientation n'a \xE9t\xE9 d\xE9" "finie pour ce niveau", couleur, chargement, ""));
    TChaineDonneesPage donnees({SeparateurListe});
    // The level follows the catalogue as a field of its own: "<catalogue>^%<level>^%".
    donnees.Inserer(catalogue).Separateur(SeparateurListe).Champ(niveau);
    return PageDetail(contexte, "Orientations", Traduire("EcnprincipalserveurhttpOrientations"), donnees);
}
