/*
 * Composes the base header as one string of bytes and reads such a string back into the current
 * base. Writing gathers the word block, the parameters, the options, the info block, the counters
 * and the logo in a fixed order, and reading walks the same order, so a change on one side needs
 * its twin on the other. The reader fills a local LectureEnTete first and moves it into the shared
 * globals once the checks have passed. Both directions work on the base that BaseCourante selects,
 * and both update VersionBase.
 */
#include "base/EnTeteBase.h"

#include "base/KelLogo.h"
#include "base/KelParametre.h"
#include "base/SelectionBase.h"
#include "base/ToutesTables.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "foundation/TableInd.h"
#include "foundation/Version.h"
#include "link/EtatConnexion.h"

#include <array>

// Raised for a short word block as well as for another version. It is lowered as soon as the
// version matches, so a header found damaged further on leaves it false.
bool BaseIncompatible = false;

// An entry is laid out at fixed offsets: label at 0, filler at 6, time at 8, the two flags at 16
// and 17, filler at 18. The output is n entries long whatever the vector holds, which the reader
// relies on.
void EcrireLibellesHoraires(EcrivainOctets &e, const std::vector<EntreeLibelleHoraire> &libelles, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        EcrivainOctets entree(TailleEntreeLibelleHoraire);
        if (i < libelles.size()) {
            const EntreeLibelleHoraire &x = libelles[i];
            entree.OctetsA(0, x.Libelle, sizeof x.Libelle);
            entree.OctetsA(6, x.Remplissage1, sizeof x.Remplissage1);
            entree.F64A(8, x.Heure);
            entree.U8A(16, x.AfficheEcran);
            entree.U8A(17, x.AfficheImpression);
            entree.OctetsA(18, x.Remplissage2, sizeof x.Remplissage2);
        }
        e.Octets(entree.Octets());
    }
}

// Replaces whatever the vector held. The size n drives the allocation, so the caller must first
// check that the bytes can hold n entries. The length byte is compared as unsigned: 200 becomes 5
// for a label of six bytes.
void LireLibellesHoraires(LecteurOctets &l, std::vector<EntreeLibelleHoraire> &libelles, size_t n)
{
    libelles.assign(n, EntreeLibelleHoraire{});
    for (EntreeLibelleHoraire &x : libelles) {
        l.Octets(x.Libelle, sizeof x.Libelle);
        l.Octets(x.Remplissage1, sizeof x.Remplissage1);
        x.Heure = l.F64();
        x.AfficheEcran = l.U8();
        x.AfficheImpression = l.U8();
        l.Octets(x.Remplissage2, sizeof x.Remplissage2);
        // A length byte above the label's capacity is cut to it.
        if (static_cast<uint8_t>(x.Libelle[0]) > sizeof x.Libelle - 1)
            x.Libelle[0] = static_cast<char>(sizeof x.Libelle - 1);
    }
}


namespace {

// ---------------------------------------------------------------- pieces

template <size_t N> void EcrireTableau(EcrivainOctets &e, const std::array<uint8_t, N> &octets)
{
    // No length is written: N comes from the array's type, so changing an array's size shifts what
    // follows it in the header.
    e.Octets(octets.data(), N);
}

template <size_t N> void LireTableau(LecteurOctets &l, std::array<uint8_t, N> &octets)
{
    l.Octets(octets.data(), N);
}

// Eight 4-byte numbers, then the table of weeks. LireGrille lists the same fields in the same
// order, and the two lists must stay in step.
void EcrireGrille(EcrivainOctets &e, const TypeGrilleHoraire &g)
{
    for (uint32_t v : {g.MinutesParPlace, g.PlacesParHeure, g.HeuresParJour, g.PlacesParJour, g.JoursParSemaine,
                       g.PlacesParSemaine, g.PlacesParSemaineComplete, g.PlaceDemiJournee})
        e.U32(v);
    EcrireTableau(e, g.TablePeriode);
}

void LireGrille(LecteurOctets &l, TypeGrilleHoraire &g)
{
    for (uint32_t *v : {&g.MinutesParPlace, &g.PlacesParHeure, &g.HeuresParJour, &g.PlacesParJour,
                        &g.JoursParSemaine, &g.PlacesParSemaine, &g.PlacesParSemaineComplete, &g.PlaceDemiJournee})
        *v = l.U32();
    LireTableau(l, g.TablePeriode);
}

// The filler between the flag and the two times is written as it was read, so that a header read
// and written again keeps its bytes.
void EcrireSuspension(EcrivainOctets &e, const TypeSuspensionImport &s)
{
    e.F64(s.DateFin);
    for (const CreneauSuspensionImport &c : s.Creneaux) {
        e.U8(c.Actif);
        EcrireTableau(e, c.Remplissage);
        e.F64(c.Debut);
        e.F64(c.Fin);
    }
}

void LireSuspension(LecteurOctets &l, TypeSuspensionImport &s)
{
    s.DateFin = l.F64();
    for (CreneauSuspensionImport &c : s.Creneaux) {
        c.Actif = l.U8();
        LireTableau(l, c.Remplissage);
        c.Debut = l.F64();
        c.Fin = l.F64();
    }
}

// Only the password block, in its stored form. The caller writes the rights right after it.
void EcrireAcces(EcrivainOctets &e, const TypeBlocAcces &a)
{
    e.Octets(a.MotDePasse.data(), a.MotDePasse.size());
}

void EcrireCompteurs(EcrivainOctets &e, const CompteursIdentifiants &compteurs)
{
    for (uint32_t c : compteurs)
        e.U32(c);
}

void LireCompteurs(LecteurOctets &l, CompteursIdentifiants &compteurs)
{
    for (uint32_t &c : compteurs)
        c = l.U32();
}

// The 32 words: byte options go in the low byte.
std::array<uint16_t, 32> MotsEnTete(const TypeOptionsBase &o)
{
    // Starts from zeros, so the words not assigned below (26, 29, 30 and 31) are written as 0.
    std::array<uint16_t, 32> m{};
    m[0] = static_cast<uint16_t>(VersionBaseLue[0]);
    m[1] = static_cast<uint16_t>(VersionBaseLue[1]);
    m[2] = static_cast<uint16_t>(VersionBaseLue[2]);
    m[3] = static_cast<uint16_t>(NumeroVersionBaseEcrite);
    // The reader takes this word as the teacher whose base it is. A header written here therefore
    // reads back with BaseDeProfesseur false.
    m[4] = 0;
    m[5] = o.MotOption5;
    m[6] = o.GenreLumavoParDefaut;
    m[7] = static_cast<uint16_t>(o.EcartLumavoHaut);
    m[8] = static_cast<uint16_t>(o.EcartLumavoBas);
    m[9] = o.OctetOption9;
    m[10] = o.NomFichierDos;
    m[11] = o.OctetOption11;
    m[12] = o.OctetOption12;
    m[13] = o.OctetOption13;
    m[14] = o.CompressionFichierDeNotes;
    m[15] = o.AfficherMoyenneGenerale;
    m[16] = o.ImpMoyenneGenerale;
    m[17] = o.DjBruteBulletin;
    m[18] = static_cast<uint16_t>(o.MotOptionConserve);
    m[19] = o.GeleParametreGrille;
    m[20] = static_cast<uint16_t>(PremierJourDeLaSemaine);
    m[21] = o.OctetOption21;
    m[22] = o.ReglementAbsenceAuto;
    m[23] = o.AfficherResultatRegroupement;
    m[24] = o.ArrondiGeneralBrevet;
    m[25] = o.SystemePeriodesParDefaut;
    m[27] = o.ActiviteFiliere;
    m[28] = o.SaisieAbsenceProf;
    return m;
}

uint8_t Bas(uint16_t mot) { return static_cast<uint8_t>(mot & 0xFF); }

// The inverse of MotsEnTete, apart from words 11 and 21. Options written from a byte are taken
// from the low byte, so 0x0103 gives 3, while words 5, 7, 8, 18 and 20 are taken whole.
void OptionsDesMots(const std::array<uint16_t, 32> &m, TypeOptionsBase &o, uint32_t &premierJour)
{
    o.MotOption5 = m[5];
    o.GenreLumavoParDefaut = Bas(m[6]);
    o.EcartLumavoHaut = m[7];
    o.EcartLumavoBas = m[8];
    o.OctetOption9 = Bas(m[9]);
    o.NomFichierDos = Bas(m[10]);
    // A stored 0 stands for 2, so this option is not 0 after a read.
    o.OctetOption11 = Bas(m[11]) == 0 ? 2 : Bas(m[11]);
    o.OctetOption12 = Bas(m[12]);
    o.OctetOption13 = Bas(m[13]);
    o.CompressionFichierDeNotes = Bas(m[14]);
    o.AfficherMoyenneGenerale = Bas(m[15]);
    o.ImpMoyenneGenerale = Bas(m[16]);
    o.DjBruteBulletin = Bas(m[17]);
    o.MotOptionConserve = m[18];
    o.GeleParametreGrille = Bas(m[19]);
    premierJour = m[20];
    // Word 21 is written but ignored here: the option returns to 0 whatever the file holds.
    o.OctetOption21 = 0;
    o.ReglementAbsenceAuto = Bas(m[22]);
    o.AfficherResultatRegroupement = Bas(m[23]);
    o.ArrondiGeneralBrevet = Bas(m[24]);
    o.SystemePeriodesParDefaut = Bas(m[25]);
    o.ActiviteFiliere = Bas(m[27]);
    o.SaisieAbsenceProf = Bas(m[28]);
}

// Everything the header reader changes, filled before anything is kept.
struct LectureEnTete {
    TypeParametresBase Parametres;
    TypeOptionsBase Options;
    uint32_t PremierJour = 2;
    std::array<uint8_t, 9> ServiceParDefaut{};
    TypeInfosEnTete1 Infos1;
    TypeInfosEnTete2 Infos2;
    // The first block becomes the live counters, the second goes to IdentifiantsBaseFichier.
    CompteursIdentifiants Compteurs{};
    CompteursIdentifiants CompteursFichier{};
    std::string Logo;
    uint16_t Professeur = 0;
};

} // namespace

// ---------------------------------------------------------------- writing

std::string EnTeteBaseEnOctets()
{
    // The flag is down while the header is composed and put back near the end. A return added in
    // between would have to restore it too.
    const bool fusion = FusionBaseEnCours;
    FusionBaseEnCours = false;
    TypeParametresBase &p = ParametresCourants();
    const TypeOptionsBase &o = OptionsBase;
    EcrivainOctets e;
    // 1.
    for (uint16_t mot : MotsEnTete(o))
        e.U16(mot);
    // 2 .. 13.
    e.ChaineCourte(p.TexteEntete, 40);
    EcrireTableau(e, p.OctetsApresTexteEntete);
    e.F64(p.PremiereDate);
    e.F64(p.DateNotationDebut);
    e.F64(p.DateNotationFin);
    for (TDateTime date : p.TableauDate)
        e.F64(date);
    EcrireTableau(e, p.DemiJournees);
    e.ChaineCourte(p.NomEtablissement, 255);
    EcrireTableau(e, p.Etablissement);
    for (uint32_t choix : p.ChoixParNotation)
        e.U32(choix);
    EcrireTableau(e, p.JoursOuvres);
    EcrireGrille(e, p.Grille);
    // 14, 15.
    const size_t n = static_cast<size_t>(p.Grille.PlacesParJour) + 1;
    // One label more than there are slots: 20 slots give 21 entries of 24 bytes, 504 bytes per
    // table. The reader works out n from the grid, which must therefore come before the labels.
    EcrireLibellesHoraires(e, p.LibellesDebut, n);
    EcrireLibellesHoraires(e, p.LibellesFin, n);
    // 16 .. 22.
    EcrireTableau(e, p.InfosLogo);
    EcrireAcces(e, p.Acces1);
    EcrireTableau(e, p.Acces1.Droits);
    EcrireAcces(e, p.Acces2);
    EcrireTableau(e, p.Acces2.Droits);
    e.ChaineCourte(p.AnneeScolaire, 12);
    EcrireTableau(e, p.BlocConserve2);
    // 23 .. 27.
    e.U8(o.BrevetMoyenne);
    e.U8(o.BrevetApp);
    EcrireTableau(e, p.BlocConserve);
    EcrireTableau(e, ParametresServiceParDefaut);
    EcrireTableau(e, o.ParamImpBulletin);
    EcrireSuspension(e, p.SuspensionImport);
    // 28 .. 34.
    e.U64(p.DateConservee);
    // Stamped in the parameters before it is written, so memory and bytes agree. This is why p is
    // not const.
    p.DerniereSauvegarde = HorlogeCourante().Maintenant();
    e.F64(p.DerniereSauvegarde);
    e.U64(p.DateConservee2);
    for (uint32_t modele : p.ModelesMotifInconnu)
        e.U32(modele);
    EcrireTableau(e, p.JoursRepas);
    EcrireTableau(e, o.ParametreReleve);
    e.U32(o.OptionConservee);
    // 35 .. 38.
    EcrireBlocInfosEnTete(e);
    // The live counters go out twice, so after reading such a header back both arrays hold the
    // same values.
    EcrireCompteurs(e, IdentifiantsBase[BaseCourante]);
    EcrireCompteurs(e, IdentifiantsBase[BaseCourante]);
    EcrireLogo(e);
    FusionBaseEnCours = fusion;
    // Whatever fourth number was read earlier, 5 for example, the current base now counts as
    // 7.0.2.12.
    VersionBase.Numero1 = VersionBaseLue[0];
    VersionBase.Numero2 = VersionBaseLue[1];
    VersionBase.Numero3 = VersionBaseLue[2];
    VersionBase.Numero4 = NumeroVersionBaseEcrite;
    return e.Prendre();
}

void EcrireEnTeteBase(TFlux &flux) { flux.EcrireTout(EnTeteBaseEnOctets()); }

// ---------------------------------------------------------------- reading

ResultatEnTete LireEnTeteBase(TFlux &flux)
{
    // A negative remainder counts as 0, and the string is then cut to the count that Lire returns.
    // An empty result ends as Incompatible in the other overload.
    const int64_t reste = flux.Reste();
    std::string octets(static_cast<size_t>(reste > 0 ? reste : 0), '\0');
    octets.resize(static_cast<size_t>(flux.Lire(octets.data(), static_cast<int64_t>(octets.size()))));
    return LireEnTeteBase(octets);
}

// Works in three stages: the words and the version, then all the rest into a local copy, then the
// handover. A return before the handover leaves the parameters, options, counters and logo as they
// were.
ResultatEnTete LireEnTeteBase(std::string_view octets)
{
    LecteurOctets l(octets);
    if (l.Taille() < TailleMotsEnTete) {
        BaseIncompatible = true;
        return ResultatEnTete::Incompatible;
    }
    std::array<uint16_t, 32> m{};
    for (uint16_t &mot : m)
        mot = l.U16();
    VersionBase.Numero1 = m[0];
    VersionBase.Numero2 = m[1];
    VersionBase.Numero3 = m[2];
    VersionBase.Numero4 = 0;
    if (m[0] != VersionBaseLue[0] || m[1] != VersionBaseLue[1] || m[2] != VersionBaseLue[2]) {
        BaseIncompatible = true;
        return ResultatEnTete::Incompatible;
    }
    BaseIncompatible = false;
    VersionBase.Numero4 = m[3];

    LectureEnTete x;
    // The copy starts from the current values, so a member that the header does not carry keeps
    // what it had.
    x.Parametres = ParametresCourants();
    x.Options = OptionsBase;
    x.Infos1 = InfosEnTete1;
    x.Infos2 = InfosEnTete2;
    x.Logo = ImageLogo;
    x.Professeur = m[4];
    OptionsDesMots(m, x.Options, x.PremierJour);
    TypeParametresBase &p = x.Parametres;
    TypeOptionsBase &o = x.Options;

    p.TexteEntete = l.ChaineCourte(40);
    LireTableau(l, p.OctetsApresTexteEntete);
    p.PremiereDate = l.F64();
    p.DateNotationDebut = l.F64();
    p.DateNotationFin = l.F64();
    for (TDateTime &date : p.TableauDate)
        date = l.F64();
    LireTableau(l, p.DemiJournees);
    p.NomEtablissement = l.ChaineCourte(255);
    LireTableau(l, p.Etablissement);
    for (uint32_t &choix : p.ChoixParNotation)
        choix = l.U32();
    LireTableau(l, p.JoursOuvres);
    LireGrille(l, p.Grille);
    // Tested before the grid is used, so that the label count does not come from a grid cut short.
    if (!l.Ok())
        return ResultatEnTete::Endommage;
    // A day without slots, or an hour without slots, makes every place
    // computation divide by zero; labels that the bytes cannot hold are a
    // damaged header.
    const uint64_t n = static_cast<uint64_t>(p.Grille.PlacesParJour) + 1;
    // n is 64 bits wide so that 0xFFFFFFFF slots give 4294967296 labels instead of wrapping to 0.
    // With 20 slots the two tables need 21 * 2 * 24 = 1008 bytes.
    if (p.Grille.PlacesParJour == 0 || p.Grille.PlacesParHeure == 0 ||
        n * 2 * TailleEntreeLibelleHoraire > l.Reste())
        return ResultatEnTete::Endommage;
    LireLibellesHoraires(l, p.LibellesDebut, static_cast<size_t>(n));
    LireLibellesHoraires(l, p.LibellesFin, static_cast<size_t>(n));
    LireTableau(l, p.InfosLogo);
    l.Octets(p.Acces1.MotDePasse.data(), p.Acces1.MotDePasse.size());
    LireTableau(l, p.Acces1.Droits);
    l.Octets(p.Acces2.MotDePasse.data(), p.Acces2.MotDePasse.size());
    LireTableau(l, p.Acces2.Droits);
    p.AnneeScolaire = l.ChaineCourte(12);
    LireTableau(l, p.BlocConserve2);
    o.BrevetMoyenne = l.U8();
    o.BrevetApp = l.U8();
    LireTableau(l, p.BlocConserve);
    LireTableau(l, x.ServiceParDefaut);
    LireTableau(l, o.ParamImpBulletin);
    LireSuspension(l, p.SuspensionImport);
    p.DateConservee = l.U64();
    p.DerniereSauvegarde = l.F64();
    p.DateConservee2 = l.U64();
    for (uint32_t &modele : p.ModelesMotifInconnu)
        modele = l.U32();
    LireTableau(l, p.JoursRepas);
    LireTableau(l, o.ParametreReleve);
    o.OptionConservee = l.U32();
    // The info block goes into the local copies too, since the counters after it may still prove
    // cut short.
    if (!l.Ok() || !LireBlocInfosEnTete(l, x.Infos1, x.Infos2))
        return ResultatEnTete::Endommage;
    LireCompteurs(l, x.Compteurs);
    LireCompteurs(l, x.CompteursFichier);
    if (!l.Ok())
        return ResultatEnTete::Endommage;
    // The logo closes the header: a block cut short keeps the picture there was.
    LireLogo(l, x.Logo);

    // The whole header is sound: it becomes the current base's.
    ParametresCourants() = std::move(x.Parametres);
    // From here on there are only assignments and no refusal, so the globals change together.
    OptionsBase = x.Options;
    PremierJourDeLaSemaine = x.PremierJour;
    ParametresServiceParDefaut = x.ServiceParDefaut;
    InfosEnTete1 = std::move(x.Infos1);
    InfosEnTete2 = std::move(x.Infos2);
    IdentifiantsBase[BaseCourante] = x.Compteurs;
    IdentifiantsBaseFichier[BaseCourante] = x.CompteursFichier;
    ImageLogo = std::move(x.Logo);
    ProfesseurDeLaBase = x.Professeur;
    // A teacher's number in word 4 also makes that teacher the connected one; 0 clears both.
    BaseDeProfesseur = x.Professeur != 0;
    ProfesseurConnecte = x.Professeur;
    // What was computed under the former parameters and options is stale.
    AvancerGenerationDonnees();
    return ResultatEnTete::Lu;
}
