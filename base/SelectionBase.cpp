/*
 * Fills selection sets and criteria from callbacks held in SourcesSelection and from the level
 * table, and reads and writes the header info block. Both fill routines leave their target
 * untouched while CreationDefautsEnCours is set. The info block is held in two globals, and its
 * reader and writer must keep the same field order. A read replaces those globals only once the
 * whole block has been read.
 */
#include "base/SelectionBase.h"

#include "base/KelNiveau.h"
#include "foundation/Fichiers.h"
#include "foundation/Utilitaires.h"

#include <algorithm>

TypeSelection SelectionParDefaut;
TypeCriteresSelection CriteresSelection;
bool CreationDefautsEnCours = false;
SourcesSelectionBase SourcesSelection;
TypeInfosEnTete1 InfosEnTete1;
TypeInfosEnTete2 InfosEnTete2;

namespace {

// Empties the set first, so a refill never keeps old entries. With no source set, the result is
// empty, or just 0 when avecZero is true.
void Remplir(EnsembleEntiers &ensemble, const std::function<void(EnsembleEntiers &)> &source, bool avecZero)
{
    ReinitialiserEnsemble(ensemble);
    if (avecZero)
        AjouterEnFinEnsemble(0, ensemble);
    if (source)
        source(ensemble);
}

// Without a level table the set stays empty, since the reset comes before the test.
void RemplirNiveaux(EnsembleEntiers &ensemble)
{
    ReinitialiserEnsemble(ensemble);
    if (!TableNiveau::Existe())
        return;
    ParcourirNiveaux([&ensemble] {
        AjouterAEnsemble(TableNiveau::Numero(), ensemble);
        return false;
    });
}

std::string SansBlancs(std::string texte)
{
    SupprimerBlancsAGauche(texte);
    SupprimerBlancsADroite(texte);
    return texte;
}

// A string of the info block: a u32 length and the characters.
bool LireTexte(LecteurOctets &lecteur, std::string &texte)
{
    const uint32_t longueur = lecteur.U32();
    // The length is checked against the bytes left before any characters are taken: a length of 10
    // with 4 bytes remaining fails. Echec() is needed because the U32 read itself succeeded, and
    // the caller looks only at Ok().
    if (!lecteur.Ok() || longueur > lecteur.Reste()) {
        lecteur.Echec();
        return false;
    }
    texte = lecteur.Octets(longueur);
    return lecteur.Ok();
}

void EcrireTexte(EcrivainOctets &ecrivain, const std::string &texte)
{
    ecrivain.U32(static_cast<uint32_t>(texte.size()));
    ecrivain.Octets(texte);
}

// The directory read replaces the one held only when it exists here.
void PrendreRepertoire(std::string &tenu, const std::string &lu)
{
    // The trimmed form is both tested and stored.
    const std::string propre = SansBlancs(lu);
    if (RepertoireExiste(propre))
        tenu = propre;
}

} // namespace

void RemplirSelection(TypeSelection &selection)
{
    if (CreationDefautsEnCours)
        return;
    selection.Marqueur = 0;
    Remplir(selection.Classes, SourcesSelection.ClassesNommees, false);
    Remplir(selection.Groupes, SourcesSelection.GroupesNommes, false);
    RemplirNiveaux(selection.Niveaux);
    Remplir(selection.Regimes, SourcesSelection.Regimes, true);
}

void InitialiserCriteresSelection(TypeCriteresSelection &criteres)
{
    if (CreationDefautsEnCours)
        return;
    criteres.Marqueur = 0;
    criteres.Choix1 = 3;
    criteres.Choix2 = 7;
    criteres.Choix3 = 15;
    criteres.Choix4 = 0;
    criteres.Choix5 = 0;
    // Start values sit at the opposite ends, so real years replace them: 2004 and 2007 give a
    // maximum of 2007 and a minimum of 2004. With no years they remain 1900 and 2100, a minimum
    // above the maximum.
    int plusTard = 1900, plusTot = 2100;
    if (SourcesSelection.AnneesNaissance) {
        // The source is run twice, so it must be able to deliver the same years again.
        SourcesSelection.AnneesNaissance([&plusTard](int annee) { plusTard = std::max(plusTard, annee); });
        SourcesSelection.AnneesNaissance([&plusTot](int annee) { plusTot = std::min(plusTot, annee); });
    }
    // Clamping keeps the narrowing cast from wrapping: 70000 becomes 65535.
    criteres.AnneeNaissanceMax = criteres.AnneeNaissanceMax2 = static_cast<uint16_t>(std::clamp(plusTard, 0, 0xFFFF));
    criteres.AnneeNaissanceMin = criteres.AnneeNaissanceMin2 = static_cast<uint16_t>(std::clamp(plusTot, 0, 0xFFFF));
    Remplir(criteres.Classes, SourcesSelection.ClassesNommees, false);
    Remplir(criteres.Groupes, SourcesSelection.GroupesNommes, false);
    RemplirNiveaux(criteres.Niveaux);
    Remplir(criteres.Regimes, SourcesSelection.Regimes, true);
    Remplir(criteres.Enumerations, SourcesSelection.EnumerationsGenre3, true);
    Remplir(criteres.Etablissements, SourcesSelection.EtablissementsParCode, true);
    Remplir(criteres.Matieres1, SourcesSelection.Matieres, true);
    Remplir(criteres.Matieres2, SourcesSelection.Matieres, true);
    Remplir(criteres.Matieres3, SourcesSelection.Matieres, true);
}

void RemplirSelectionsParDefaut()
{
    RemplirSelection(SelectionParDefaut);
    InitialiserCriteresSelection(CriteresSelection);
}

// ---------------------------------------------------------------- header info block

void ViderBlocInfosEnTete()
{
    InfosEnTete1 = TypeInfosEnTete1{};
    InfosEnTete2 = TypeInfosEnTete2{};
}

bool LireBlocInfosEnTete(LecteurOctets &lecteur) { return LireBlocInfosEnTete(lecteur, InfosEnTete1, InfosEnTete2); }

// Reads into locals, so a failed read leaves infos1 and infos2 as they were. In the second record
// a date precedes the value, unlike the first.
bool LireBlocInfosEnTete(LecteurOctets &lecteur, TypeInfosEnTete1 &infos1, TypeInfosEnTete2 &infos2)
{
    TypeInfosEnTete1 un;
    TypeInfosEnTete2 deux;
    std::string repertoire1, repertoire2;
    un.Drapeau = lecteur.U8();
    un.Valeur = lecteur.U32();
    LireTexte(lecteur, repertoire1);
    un.Date = lecteur.F64();
    deux.Drapeau = lecteur.U8();
    deux.Date1 = lecteur.F64();
    deux.Valeur = lecteur.U32();
    LireTexte(lecteur, repertoire2);
    deux.Date2 = lecteur.F64();
    // The results of LireTexte are ignored above, so this one check covers every field and relies
    // on Ok() staying false after a failure.
    if (!lecteur.Ok())
        return false;
    // Start from the directories already held; otherwise one rejected by PrendreRepertoire would
    // be replaced by the default when the locals are moved out.
    un.Repertoire = infos1.Repertoire;
    deux.Repertoire = infos2.Repertoire;
    PrendreRepertoire(un.Repertoire, repertoire1);
    PrendreRepertoire(deux.Repertoire, repertoire2);
    infos1 = std::move(un);
    infos2 = std::move(deux);
    return true;
}

void EcrireBlocInfosEnTete(EcrivainOctets &ecrivain)
{
    // Trims the globals themselves, so the stored lengths count no outer blanks and memory matches
    // what is written.
    InfosEnTete1.Repertoire = SansBlancs(InfosEnTete1.Repertoire);
    InfosEnTete2.Repertoire = SansBlancs(InfosEnTete2.Repertoire);
    ecrivain.U8(InfosEnTete1.Drapeau);
    ecrivain.U32(InfosEnTete1.Valeur);
    EcrireTexte(ecrivain, InfosEnTete1.Repertoire);
    ecrivain.F64(InfosEnTete1.Date);
    ecrivain.U8(InfosEnTete2.Drapeau);
    ecrivain.F64(InfosEnTete2.Date1);
    ecrivain.U32(InfosEnTete2.Valeur);
    EcrireTexte(ecrivain, InfosEnTete2.Repertoire);
    ecrivain.F64(InfosEnTete2.Date2);
}
