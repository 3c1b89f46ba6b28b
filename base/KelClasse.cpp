/*
 * Creates school classes, changes their level, history and visibility, and walks them through the
 * table's indexes. Edits act on the current class. When changes are made locally rather than
 * through the server, a created or revived class then gets its selection criteria, a level and its
 * period relations, partly through the optional hooks of CrochetsClasses. Those steps can move the
 * tables, so the class number is kept and the class made current again between them. Walk
 * callbacks return true to stop and false to go on.
 */
#include "base/KelClasse.h"

#include "base/KelHistorique.h"
#include "base/KelNiveau.h"
#include "base/KelParametre.h"
#include "base/SelectionBase.h"
#include "foundation/Octets.h"
#include "link/NetClient.h"

#include <vector>

CrochetsClassesBase CrochetsClasses;

namespace {

// The level record that stands for no level when a class is given one from its name.
constexpr uint32_t NiveauDeSubstitution = 1;
constexpr size_t LongueurNomNiveau = 10;

// The name is a short string whose first byte is its length, so 0 there means no name.
bool NomVide(const EnregistrementClasse &classe) { return classe.Nom[0] == 0; }

// The level named by the first character of the current class's name,
// created when missing. A class without a name (the placeholder) has no
// first character and gets no level.
void AffecterNiveauDeLaLettreClasse()
{
    const std::string nom = NomClasse();
    if (nom.empty())
        return;
    char lettre = nom[0];
    // Only plain a to z are raised to capitals; a digit passes unchanged, so 6A asks for the level
    // of 6.
    if (lettre >= 'a' && lettre <= 'z')
        lettre = static_cast<char>(lettre - 'a' + 'A');
    std::string niveau = LibelleNiveauDeChiffre(std::string(1, lettre));
    // Cut before the search, so that searching and creating use the same name.
    niveau.resize(std::min(niveau.size(), LongueurNomNiveau));
    const uint32_t classe = TableClasse::Numero();
    {
        TableNiveau::GardePosition garde;
        // An existing level is reused. When there is none and creation fails, the class keeps the
        // level it had.
        if (!ChercherNiveauParNom(niveau) && !CreerNiveau(niveau, true))
            return;
        const uint32_t numero = TableNiveau::Numero();
        // The class is selected again because ModifierNiveauClasse changes whichever class is
        // current.
        if (TableClasse::AllerA(classe))
            ModifierNiveauClasse(numero);
    }
    TableClasse::AllerA(classe);
}

// What a class made usable gets here: the selection banks, a level from
// its name when it has none, its period relations.
void RendreClasseUtilisable()
{
    const uint32_t classe = TableClasse::Numero();
    if (CrochetsClasses.AjouterCriteresSelection)
        CrochetsClasses.AjouterCriteresSelection(classe);
    // Level 1 counts as no level, just as 0 does, so such a class is also given one from its name.
    if (TableClasse::AllerA(classe) &&
        (TableClasse::Courant().Niveau == 0 || TableClasse::Courant().Niveau == NiveauDeSubstitution))
        AffecterNiveauDeLaLettreClasse();
    if (CrochetsClasses.CreerRelationsPeriodeClasse && TableClasse::AllerA(classe))
        CrochetsClasses.CreerRelationsPeriodeClasse(classe);
    TableClasse::AllerA(classe);
}

// The walk of an index by name, without the classes that have none.
bool ParcourirClassesNommees(int32_t index, const RappelParcours &rappel)
{
    // For a nameless class the condition is false, so the walk goes on without calling the
    // callback.
    return TableClasse::ParcourirIndex(index, [&] { return !NomVide(TableClasse::Courant()) && rappel(); });
}

} // namespace

// Gives the default report-card date of period k, counted from 1, under a period system. 0 means
// no date, and is also the answer for a k out of range.
TDateTime DateBulletinParDefaut(uint8_t systemePeriodes, uint32_t k)
{
    const TypeParametresBase &p = ParametresCourants();
    if (k < 1 || k > PeriodesBulletin)
        return 0;
    switch (systemePeriodes) {
    case 1:
        // Period 1 reads entry 0 of the date table, period 2 entry 1, and so on.
        return p.TableauDate[k - 1];
    case 2:
        // Period 1 has no date here; period 2 reads entry 3 and period 3 entry 4.
        return k == 1 ? 0 : p.TableauDate[k + 1];
    case 3:
        // Dates count in days, so this is exactly 52 weeks after the first date. Only period 3 has
        // one.
        return k == 3 ? p.PremiereDate + 364.0 : 0;
    default:
        return p.PremiereDate;
    }
}

// Publication follows the date: under system 2, period 1 has date 0 and its flag becomes 0,
// whatever it held before.
void CalculerDatesBulletinsClasse(EnregistrementClasse &classe)
{
    for (uint32_t k = 1; k <= PeriodesBulletin; ++k) {
        classe.DatesBulletins[k - 1] = DateBulletinParDefaut(classe.SystemePeriodes, k);
        classe.PublicationBulletins[k - 1] = classe.DatesBulletins[k - 1] != 0 ? 1 : 0;
    }
}

void DescripteurClasse::Defauts(EnregistrementClasse &classe)
{
    classe.Courante = 1;
    classe.Visible = 1;
    // Must be set before the dates are computed, because they depend on it.
    classe.SystemePeriodes = OptionsBase.SystemePeriodesParDefaut;
    CalculerDatesBulletinsClasse(classe);
}

void DescripteurClasse::ApresConversion(EnregistrementClasse &classe)
{
    classe.Visible = 1;
    // Courante is kept as the opposite of Historique, as ModifierHistoriqueClasse also does.
    classe.Courante = classe.Historique != 0 ? 0 : 1;
}

void DescripteurClasse::CreerParDefaut() { CreerParDefautClasse(); }

void DescripteurClasse::ApresOrdre(const uint8_t *, TableIndexee *, uint32_t, uint8_t)
{
    if (CrochetsClasses.RafraichirProfesseurCourant)
        CrochetsClasses.RafraichirProfesseurCourant();
}

void DescripteurClasse::Inscrire()
{
    // Registers how the selections obtain the named classes; the callback returns false so that
    // the walk reaches all of them.
    SourcesSelection.ClassesNommees = [](EnsembleEntiers &ensemble) {
        ParcourirClasses([&ensemble] {
            if (!NomVide(TableClasse::Courant()))
                AjouterAEnsemble(TableClasse::Numero(), ensemble);
            return false;
        });
    };
}

void CreerParDefautClasse()
{
    GardeCreationDefauts defauts;
    // The default is a class with an empty name, a placeholder that the walks of named classes
    // pass over.
    ExecuterCommande(CM_CREER_CLASSES_PAR_DEFAUT, 0, {}, false, nullptr, 0, [] { return CreerClasse(""); });
}

// Adds a class or, when local creation is refused and an archived class has that name, takes that
// class out of history. In both cases the follow-up work runs only for local changes.
bool CreerClasse(std::string_view nom)
{
    EnregistrementClasse classe;
    TableClasse::Vider(classe);
    EcrireChaineCourte(classe.Nom, sizeof classe.Nom - 1, nom);
    const bool local = !ModificationsViaServeur();
    bool fait = false;
    if (TableClasse::CommandeCreation(CM_CREER_CLASSE, classe)) {
        fait = true;
        if (local)
            RendreClasseUtilisable();
    } else if (local && TableClasse::ChercherPar(TableClasse::IndexNom,
                                                 [&](EnregistrementClasse &c) {
                                                     // The whole name field is copied into the search
                                                     // key, length byte included.
                                                     std::memcpy(c.Nom, classe.Nom, sizeof c.Nom);
                                                 }) &&
               TableClasse::Courant().Historique != 0) {
        // A class of that name in history comes back instead of a second one.
        fait = ModifierHistoriqueClasse(false);
        if (fait)
            RendreClasseUtilisable();
    }
    // Keeps the class reached above current while the selections are filled.
    TableClasse::GardePosition garde;
    RemplirSelectionsParDefaut();
    return fait;
}

// Sets the level of the current class, 0 meaning none. Returns false without a current class, for
// a level that cannot be found, or when the command does not succeed.
bool ModifierNiveauClasse(uint32_t niveau)
{
    if (!TableClasse::Existe() || TableClasse::Numero() == 0)
        return false;
    uint32_t identifiant = 0;
    if (niveau != 0) {
        identifiant = IdentifiantDeReference(FichierNiveau, niveau);
        if (identifiant == 0)
            return false;
    }
    const uint32_t classe = TableClasse::Numero();
    const bool local = !ModificationsViaServeur();
    uint32_t ancien = 0;
    // The command carries the level's identifier in four little-endian bytes, whereas the class
    // record stores the level's number.
    std::string arguments(4, '\0');
    EcrireU32LE(arguments.data(), identifiant);
    if (!TableClasse::CommandeModification(CM_MODIFIER_NIVEAU_CLASSE, arguments, [&](EnregistrementClasse &c) {
            ancien = c.Niveau;
            // The old level is noted for the hook below, and an unchanged level is declined.
            if (ancien == niveau)
                return false;
            c.Niveau = niveau;
            return true;
        }))
        return false;
    if (local) {
        if (CrochetsClasses.NiveauChange)
            CrochetsClasses.NiveauChange(classe, ancien, niveau);
        AppliquerNiveauHistoriqueClasse(classe, niveau);
        // The hook and the history update may have moved the table, so the caller gets its class
        // back.
        TableClasse::AllerA(classe);
    }
    return true;
}

bool ModifierHistoriqueClasse(bool historique)
{
    const std::string argument(1, historique ? '\x01' : '\x00');
    return TableClasse::CommandeModification(CM_MODIFIER_HISTORIQUE_CLASSE, argument, [&](EnregistrementClasse &c) {
        c.Historique = historique ? 1 : 0;
        c.Courante = historique ? 0 : 1;
        return true;
    });
}

bool ModifierVisibiliteClasse(bool visible)
{
    if (!TableClasse::Existe() || TableClasse::Numero() == 0)
        return false;
    // Written as a plain record update, not through a dedicated command as level and history are.
    TableClasse::Courant().Visible = visible ? 1 : 0;
    return ModifierEnregistrement(TableClasse::Table()).Reussi;
}

void MasquerToutesClasses()
{
    ParcourirClasses([] {
        // The nameless placeholder is left as it is.
        if (!NomVide(TableClasse::Courant()))
            ModifierVisibiliteClasse(false);
        return false;
    });
}

void RendreClasseVisible()
{
    // A class already visible is not written again.
    if (TableClasse::Existe() && TableClasse::Numero() != 0 && TableClasse::Courant().Visible == 0)
        ModifierVisibiliteClasse(true);
}

uint32_t NumeroClasseParIdentifiant(uint32_t identifiant)
{
    // A successful search leaves the found class current; no guard restores the former position.
    return TableClasse::ChercherParIdentifiant(identifiant) ? TableClasse::Numero() : 0;
}

uint32_t IdentifiantClasseParNumero(uint32_t classe) { return IdentifiantDeReference(FichierClasse, classe); }

std::string NomClasse()
{
    if (!TableClasse::Existe() || TableClasse::Numero() == 0)
        return std::string();
    return LireChaineCourte(TableClasse::Courant().Nom, sizeof TableClasse::Courant().Nom - 1);
}

uint8_t SystemePeriodesClasse(uint32_t classe)
{
    // Lets callers ask about another class without losing their place. Class 0 or an unknown
    // number gives 0.
    TableClasse::GardePosition garde;
    return classe != 0 && TableClasse::AllerA(classe) ? TableClasse::Courant().SystemePeriodes : 0;
}

bool ClasseArchivee()
{
    return TableClasse::Existe() && TableClasse::Numero() != 0 && TableClasse::Courant().Historique != 0;
}

bool ParcourirClassesActives(const RappelParcours &rappel)
{
    // Walks only the entries whose key has both flags at 1, instead of filtering the whole table.
    return TableClasse::ParcourirCle(
        TableClasse::IndexActives, 1,
        [](EnregistrementClasse &c) {
            c.Visible = 1;
            c.Courante = 1;
        },
        [&] { return !NomVide(TableClasse::Courant()) && rappel(); });
}

bool ParcourirClassesNonArchivees(const RappelParcours &rappel)
{
    return ParcourirClassesNommees(TableClasse::IndexNom, [&] {
        const EnregistrementClasse &c = TableClasse::Courant();
        // Tests Historique rather than Courante, and follows the name index.
        return c.Visible != 0 && c.Historique == 0 && rappel();
    });
}

bool ParcourirClassesDuNiveau(uint32_t niveau, const RappelParcours &rappel)
{
    return ParcourirClassesNommees(TableClasse::IndexNom,
                                   [&] { return TableClasse::Courant().Niveau == niveau && rappel(); });
}

bool ParcourirClassesDuProfesseurPrincipal(uint32_t professeur, const RappelParcours &rappel)
{
    // 0 would match the classes that have no such teacher.
    if (professeur == 0)
        return false;
    // The classes are sought first under one teacher field, then under the other; a callback that
    // stops the first walk prevents the second.
    if (TableClasse::ParcourirCle(TableClasse::IndexProfesseurPrincipal, 1,
                                  [professeur](EnregistrementClasse &c) { c.ProfesseurPrincipal = professeur; },
                                  rappel))
        return true;
    return TableClasse::ParcourirCle(TableClasse::IndexProfesseurPrincipal2, 1,
                                     [professeur](EnregistrementClasse &c) { c.ProfesseurPrincipal2 = professeur; },
                                     rappel);
}

uint32_t CompterClassesDuProfesseurPrincipal(uint32_t professeur)
{
    uint32_t nombre = 0;
    ParcourirClassesDuProfesseurPrincipal(professeur, [&nombre] {
        ++nombre;
        return false;
    });
    return nombre;
}

void ClassesDuProfesseurPrincipal(uint32_t professeur, EnsembleEntiers &classes)
{
    // A set that was not initialised is left alone, so callers must initialise it first.
    if (classes.Capacite == 0)
        return;
    ParcourirClassesDuProfesseurPrincipal(professeur, AjouterClasseAEnsemble(classes));
}

uint32_t CompterClassesSystemePeriodes(uint8_t systemePeriodes)
{
    uint32_t nombre = 0;
    ParcourirClasses([&] {
        const EnregistrementClasse &c = TableClasse::Courant();
        if (!NomVide(c) && c.SystemePeriodes == systemePeriodes)
            ++nombre;
        return false;
    });
    return nombre;
}

RappelParcours AjouterClasseAEnsemble(EnsembleEntiers &classes)
{
    // The callback holds a reference, so the set must outlive it.
    return [&classes] {
        AjouterAEnsemble(TableClasse::Numero(), classes);
        return false;
    };
}

// Finds the level shared by the classes walked. The caller starts niveau at 0: levels 3, 3 leave
// 3, while 3, 3, 5 put it back to 0 and stop at the third class. The variable must outlive the
// callback.
RappelParcours NiveauCommunClasses(uint32_t &niveau)
{
    return [&niveau] {
        const uint32_t propre = TableClasse::Courant().Niveau;
        if (niveau == 0) {
            niveau = propre;
            return false;
        }
        if (propre != niveau) {
            niveau = 0;
            return true;
        }
        return false;
    };
}
