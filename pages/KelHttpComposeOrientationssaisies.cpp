/*
 * Shows a pupil's orientation wishes and takes those that parents post. Everything turns on the
 * phase, worked out from the dates and publication flags of the pupil's class: it decides which
 * steps are shown, whether wishes can be entered and under which step they are filed. A post is
 * read, checked against the catalogue and put in the queue; ControlerSaisieOrientations repeats
 * the phase and catalogue checks on the queued request, since dates and tables can change in
 * between. Teachers go through the same composer, but only to read.
 */
#include "pages/KelHttpComposeOrientationssaisies.h"

#include "base/KelClasse.h"
#include "base/KelNiveau.h"
#include "base/KelOrientationEleve.h"
#include "base/KelRelationClasseEleve.h"
#include "foundation/Octets.h"
#include "foundation/TexteDate.h"
#include "foundation/Traduc.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpConnexion.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "http/entries/TextesSaisis.h"
#include "pages/EnsemblesAutorises.h"
#include "pages/KelHttpComposeOrientations.h"
#include "pages/KelHttpSiteParent.h"
#include "tables/KelCommentaireOrientation.h"
#include "tables/KelEleve.h"
#include "tables/KelEtablissementAccueil.h"
#include "tables/KelNature.h"
#include "tables/KelOption.h"
#include "tables/KelOrientation.h"
#include "tables/KelPublicationSurInternet.h"
#include "tables/KelRelationOrientationNiveau.h"
#include "tables/KelRelationSpecialiteOption.h"
#include "tables/KelSpecialite.h"
#include "tables/KelZone.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The step of a queued request is carried by one of these two texts. The composer picks it from
// the phase and the writer compares it with the phase found later, so both must choose by the same
// rule.
const char TexteEtapeProvisoire[] = "CO_DemandeFamilleT2";
const char TexteEtapeDefinitive[] = "CO_DemandeFamilleT3";

namespace {

constexpr char SeparateurItems[] = "?#?";
constexpr char SeparateurChamps[] = "\xB5";
// Separates the fields inside a posted rank; the wishes sent to the page use "?#?" and "\xB5"
// instead.
constexpr char SeparateurVoeu[] = "@\xA3";
// Says that there is no wish to list. It differs from an empty text, which DonneesVoeuxOrientation
// returns when no step is published.
constexpr char ListeVide[] = "vide";
// Posted wishes refused, and why (a text, escaped when shown).
constexpr char SouhaitsNonEnregistres[] = "Vos souhaits n'ont pas \xE9t\xE9 enregistr\xE9s : ";
constexpr char ChampVide[] = " ";
constexpr uint32_t DelaiRelanceSaisie = 1, DelaiRelanceAttente = 3;
// The places of the dates in the class record: date k is the (k-1)th.
enum : size_t { Date1 = 0, Date2 = 1, Date3 = 2, Date4 = 3, Date5 = 4, Date6 = 5 };

template <size_t N> std::string Texte(const char (&champ)[N]) { return LireChaineCourte(champ, N - 1); }

// The code of a step in the wishes list.
char CodeEtape(uint8_t etape)
{
    // The digit opens each wish and tells the page which fields to expect after it. The definitive
    // answer has no case of its own and takes '5' from the default, as would an unlisted step.
    switch (etape) {
    case EtapeVoeuxProvisoires:
        return '1';
    case EtapeReponsePremiere:
        return '2';
    case EtapeVoeuxDefinitifs:
        return '3';
    case EtapeReponseSeconde:
        return '4';
    default:
        return '5';
    }
}

template <class T> std::string LibelleDe(uint32_t numero, std::string (*libelle)(const typename T::Enregistrement &))
{
    if (numero == 0 || !T::Existe())
        return std::string();
    // The label is built as a string of its own before the guard puts the table back, so it stays
    // valid after the return. A number without a record gives an empty text, like number 0.
    typename T::GardePosition garde;
    return T::AllerA(numero) ? libelle(T::Courant()) : std::string();
}
std::string LibelleOrientation(const EnregistrementOrientation &o) { return Texte(o.Libelle); }
std::string LibelleSpecialite(const EnregistrementSpecialite &s) { return Texte(s.Libelle); }
std::string LibelleEtablissement(const EnregistrementEtablissementAccueil &e) { return Texte(e.Nom); }
std::string LibelleZone(const EnregistrementZone &z) { return Texte(z.Libelle); }
std::string LibelleNature(const EnregistrementNature &n) { return Texte(n.Libelle); }

// An empty field goes out as one blank and so keeps its place among the fields of the wish.
std::string OuBlanc(std::string texte) { return texte.empty() ? std::string(ChampVide) : texte; }

// A comment as the pages show it: its text on one line, as typed but for
// the separators of its post (SeparateursCommentaireOrientation), which the
// wishes posted as shown leave stored as they are. The page data carry it
// whole (ValeurSaisie).
std::string TexteCommentaire(uint32_t commentaire)
{
    if (commentaire == 0 || !TableCommentaireOrientation::Existe())
        return std::string();
    // The text is read without passing a number, so the comment must be the current record at that
    // moment; the guard then restores the former position.
    TableCommentaireOrientation::GardePosition garde;
    if (!TableCommentaireOrientation::AllerA(commentaire))
        return std::string();
    return TexteAffiche(CommentaireOrientationTexte(), SeparateursCommentaireOrientation);
}

// The records of the pupil's wishes of the steps kept, ascending.
std::vector<EnregistrementOrientationEleve> OrientationsEleve(uint32_t eleve, auto garder)
{
    // Record numbers are kept beside the copies only for the sort below. Working on copies lets
    // callers move through the tables while they go over the wishes.
    std::vector<std::pair<uint32_t, EnregistrementOrientationEleve>> trouves;
    if (eleve != 0 && TableOrientationEleve::Existe())
        TableOrientationEleve::ParcourirCle(
            TableOrientationEleve::IndexEleveEtapeRang, 2,
            [eleve](EnregistrementOrientationEleve &o) {
                // The key starts at the pupil's first step. The callback compares kind and pupil
                // again and leaves the choice of steps to `garder`.
                o.Genre = 0;
                o.Eleve = eleve;
                o.Etape = EtapeVoeuxProvisoires;
            },
            [&] {
                const EnregistrementOrientationEleve &o = TableOrientationEleve::Courant();
                if (o.Genre == 0 && o.Eleve == eleve && garder(o.Etape))
                    trouves.push_back({TableOrientationEleve::Numero(), o});
                return false;
            });
    // The index runs by step and rank; this puts the wishes back in the order of their record
    // numbers.
    std::sort(trouves.begin(), trouves.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<EnregistrementOrientationEleve> orientations;
    for (const auto &t : trouves)
        orientations.push_back(t.second);
    return orientations;
}

uint32_t NiveauDeClasse(uint32_t classe)
{
    // A pupil without a class, or a class that is gone, gives level 0. Callers take it as no
    // level: no catalogue is offered and a wish that names an orientation is refused.
    if (classe == 0)
        return 0;
    TableClasse::GardePosition garde;
    return TableClasse::AllerA(classe) ? TableClasse::Courant().Niveau : 0;
}

// The nature of the orientation after the level; 0 when none.
uint32_t NatureOrientation(uint32_t niveau, uint32_t orientation)
{
    if (niveau == 0 || orientation == 0 || !TableRelationOrientationNiveau::Existe())
        return 0;
    TableRelationOrientationNiveau::GardePosition garde;
    if (!TableRelationOrientationNiveau::ChercherPar(TableRelationOrientationNiveau::IndexNiveauOrientation,
                                                     [&](EnregistrementRelationOrientationNiveau &r) {
                                                         r.Niveau = niveau;
                                                         r.Orientation = orientation;
                                                     }))
        return 0;
    const EnregistrementRelationOrientationNiveau &r = TableRelationOrientationNiveau::Courant();
    // Both sides are compared again after the search, so a neighbouring record cannot lend its
    // nature to this orientation.
    return r.Niveau == niveau && r.Orientation == orientation ? r.Nature : 0;
}

bool OrientationDuNiveau(uint32_t niveau, uint32_t orientation)
{
    // Kept apart from NatureOrientation, whose 0 is ambiguous: the orientation may be missing from
    // the level, or be there without a nature.
    if (niveau == 0 || orientation == 0 || !TableRelationOrientationNiveau::Existe())
        return false;
    TableRelationOrientationNiveau::GardePosition garde;
    return TableRelationOrientationNiveau::ChercherPar(TableRelationOrientationNiveau::IndexNiveauOrientation,
                                                       [&](EnregistrementRelationOrientationNiveau &r) {
                                                           r.Niveau = niveau;
                                                           r.Orientation = orientation;
                                                       }) &&
           TableRelationOrientationNiveau::Courant().Niveau == niveau &&
           TableRelationOrientationNiveau::Courant().Orientation == orientation;
}

// Zero is a date not filled in; it is shown as nothing, not as the calendar's day zero.
std::string TexteDateOuVide(TDateTime date) { return date > 0 ? DateCourte(date) : std::string(); }

Script Relance(uint8_t espace)
{
    // The page is reloaded through the tab frame it stands in, and that frame has another name and
    // another function in the teachers' space.
    return espace == EspaceWebProfesseurs ? Script("top.ongletvarlix.Menu_AffichePageDetail ()")
                                       : Script("top.onglet.OrientationsSaisies_AffichePageDetail ()");
}

TResultatPage Message(const TContextePage &contexte, Html message)
{
    return TResultatPage::Page(ComposerPageMessage(contexte.Session, message, CouleurFondPage(PageOrientationSaisie), "", ""));
}

// The page's title names the space it is shown in (a teacher reads the
// wishes in his own space).
std::string TitreOrientationsSaisies(const TContextePage &contexte)
{
    return TitreEspacePage(contexte, Traduire("EcnprincipalserveurhttpOrientationsSaisies"));
}

} // namespace

// ---------------------------------------------------------------- phase

TDateTime DateReferenceOrientations() { return std::floor(DateCouranteAnneeScolaire()); }

// The day is compared with the class dates in the order 1, 2, 5, 3, 4, 6, and the first comparison
// that holds gives the phase. The dates are not sorted or checked here, so the result follows the
// order of the tests.
TPhaseOrientation PhaseOrientationsEleve(uint8_t espace, uint32_t eleve)
{
    TPhaseOrientation p;
    // A whole day without its hour, so a window closing on this date is still open until the
    // evening.
    const TDateTime d = DateReferenceOrientations();
    p.Classe = eleve != 0 ? ClasseDeLEleveNumeroAUneDate(eleve, d) : 0;
    if (p.Classe != 0 && TableClasse::Existe()) {
        TableClasse::GardePosition garde;
        if (TableClasse::AllerA(p.Classe)) {
            const EnregistrementClasse &c = TableClasse::Courant();
            p.Systeme = c.SystemePeriodes;
            // The class keeps three windows of two dates: k = 0 and 1 read window 0, k = 2 and 3
            // window 1, k = 4 and 5 window 2. Date5 is thus the start of the third window.
            for (size_t k = 0; k < p.Dates.size(); ++k)
                p.Dates[k] = c.FenetresOrientation[k / 2][k % 2];
            p.F1 = c.PublicationOrientation[0] != 0;
            p.F2 = c.PublicationOrientation[1] != 0;
            p.F3 = c.PublicationOrientation[2] != 0;
        }
    }
    // Teachers see every step whatever the class publishes, and the finished phase makes
    // EtapeSaisieOrientations return 0, so nothing can be entered. Returning here also keeps the
    // flags out of the limits set at the end.
    if (espace == EspaceWebProfesseurs) {
        p.Phase = PhaseTerminee;
        p.F1 = p.F2 = p.F3 = true;
        return p;
    }
    const auto &D = p.Dates;
    // A class run by the year has a single entry window, from date 3 to date 4. Until it opens,
    // the phases of the first window are all reported as "before entry".
    const bool annee = p.Systeme == PeriodeAnnee;
    // With dates 1, 2, 5, 3, 4, 6 on days 10, 20, 25, 30, 40, 50: day 20 is still first entry, 21
    // to 24 come after it, 25 to 29 wait for the second, 30 to 40 are second entry, 41 to 50 come
    // after it, and 51 is finished.
    if (d < D[Date1])
        p.Phase = PhaseAvantSaisie;
    else if (d <= D[Date2])
        p.Phase = annee ? PhaseAvantSaisie : PhasePremiereSaisie;
    else if (d < D[Date5])
        p.Phase = annee ? PhaseAvantSaisie : PhaseApresPremiereSaisie;
    else if (d < D[Date3])
        p.Phase = annee ? PhaseAvantSaisie : PhaseAvantSecondeSaisie;
    else if (d <= D[Date4])
        p.Phase = annee ? PhasePremiereSaisie : PhaseSecondeSaisie;
    else if (d <= D[Date6])
        p.Phase = PhaseApresSecondeSaisie;
    else
        p.Phase = PhaseTerminee;
    // Provisional wishes are shown only once the first window is over, even if the class already
    // publishes them. The comparison relies on the phase values being numbered in order of time.
    p.F2 = p.F2 && p.Phase >= PhaseApresPremiereSaisie;
    p.F3 = p.F3 && p.Phase >= PhaseApresSecondeSaisie;
    return p;
}

uint32_t NiveauOrientationEleve(uint32_t eleve)
{
    // The level comes from the class of the same reference day as the phase, so the frame and the
    // detail page speak of the same class.
    return NiveauDeClasse(eleve != 0 ? ClasseDeLEleveNumeroAUneDate(eleve, DateReferenceOrientations()) : 0);
}

uint8_t EtapeSaisieOrientations(const TPhaseOrientation &phase)
{
    // F1 commands entry as a whole: without it no step is open, whatever the dates say.
    if (!phase.F1)
        return 0;
    // The single window of a class run by the year is reported as the first entry, yet its wishes
    // are the definitive ones. Testing the phase alone would file them as provisional.
    if (phase.Phase == PhasePremiereSaisie)
        return phase.Systeme == PeriodeAnnee ? EtapeVoeuxDefinitifs : EtapeVoeuxProvisoires;
    if (phase.Phase == PhaseSecondeSaisie)
        return EtapeVoeuxDefinitifs;
    // 0 means that entry is closed; it is no step, and callers must test for it before they choose
    // a step text.
    return 0;
}

// ---------------------------------------------------------------- posted wishes

bool ExtraireVoeuxOrientation(std::string texte, std::array<TVoeuOrientation, RangsVoeux> &voeux, std::string *motif)
{
    // Notes the reason when the caller asked for one and returns false, so that each check can end
    // in one statement. Ranks read before a refusal are already in `voeux`: the array must not be
    // used after a false.
    const auto refus = [motif](std::string raison) {
        if (motif != nullptr)
            *motif = std::move(raison);
        return false;
    };
    // The field readers end the text at a NUL: a comment that held one
    // would be kept cut there.
    if (texte.find('\0') != std::string::npos)
        return refus("un commentaire contient un caract\xE8re de contr\xF4le");
    std::string etape;
    // The first field is taken off only to reach the ranks. Its value is not used, because the
    // step is decided by the phase.
    ExtraireChaine(texte, SeparateurListe, etape);
    if (texte.empty())
        return refus("la page n'a envoy\xE9 aucun souhait");
    for (size_t r = 0; r < voeux.size(); ++r) {
        // The text begins with "le " on purpose: substr(3) drops it, so "le rang 2" becomes "rang
        // 2" after "du".
        const std::string rang = "le rang " + std::to_string(r + 1);
        // Each rank must still be closed by its separator. A post that stops after three ranks is
        // thus refused with "la page n'a pas envoy\xE9 le rang 4" and no half-read rank is kept.
        if (texte.find(SeparateurListe) == std::string::npos)
            return refus("la page n'a pas envoy\xE9 " + rang);
        std::string voeu;
        ExtraireChaine(texte, SeparateurListe, voeu);
        int32_t a = 0, b = 0, c = 0;
        // Each reading takes one number off the rank, so the order is orientation, speciality,
        // option, and what is left is the comment. "12@\xA33@\xA30@\xA3Merci" gives 12, 3, 0 and
        // "Merci".
        if (!ExtraireEntierPositif(voeu, SeparateurVoeu, a) || !ExtraireEntierPositif(voeu, SeparateurVoeu, b) ||
            !ExtraireEntierPositif(voeu, SeparateurVoeu, c))
            return refus(rang + " ne se lit pas");
        // The comment is the rank's last field: one more is a comment that
        // held the separator.
        if (voeu.find(SeparateurVoeu) != std::string::npos)
            return refus("le commentaire du " + rang.substr(3) + " contient \xAB @\xA3 \xBB, qui ne peut pas \xEAtre enregistr\xE9");
        if (!TexteSaisiEnregistrable(voeu))
            return refus("le commentaire du " + rang.substr(3) + " contient un caract\xE8re de contr\xF4le");
        // A comment of exactly the limit passes; a longer one is refused with its length and is
        // not cut, so the parent can shorten it himself.
        if (voeu.size() > LongueurTexteCommentaireOrientation)
            return refus("le commentaire du " + rang.substr(3) + " compte " + std::to_string(voeu.size()) +
                         " caract\xE8res, " + std::to_string(LongueurTexteCommentaireOrientation) + " au plus");
        voeux[r] = TVoeuOrientation{static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c), voeu};
    }
    // After the fourth rank, only the filling of the sealed text: a rank
    // more is a comment that held "^%", and was cut there.
    if (!RemplissageSeulement(texte))
        return refus("un commentaire contient \xAB ^% \xBB, qui ne peut pas \xEAtre enregistr\xE9");
    return true;
}

bool VoeuDuCatalogue(uint32_t niveau, const TVoeuOrientation &v, std::string &motif)
{
    // Orientation 0 is a rank left empty. It is accepted as long as no speciality or option hangs
    // on it; the comment is not looked at here.
    if (v.Orientation == 0) {
        if (v.Specialite != 0 || v.Option != 0) {
            motif = "sp\xE9" "cialit\xE9 ou option sans orientation";
            return false;
        }
        return true;
    }
    if (!OrientationDuNiveau(niveau, v.Orientation)) {
        motif = "orientation " + std::to_string(v.Orientation) + " hors du niveau";
        return false;
    }
    // An orientation may be chosen without a speciality. When one is given, it must belong to this
    // very orientation.
    if (v.Specialite != 0) {
        TableSpecialite::GardePosition garde;
        if (!TableSpecialite::AllerA(v.Specialite) || TableSpecialite::Courant().Orientation != v.Orientation) {
            motif = "sp\xE9" "cialit\xE9 " + std::to_string(v.Specialite) + " hors de l'orientation";
            return false;
        }
    }
    if (v.Option != 0) {
        bool offerte = false;
        // An option exists only through its pair with a speciality. Without a speciality `offerte`
        // stays false, and the option is refused.
        if (v.Specialite != 0 && TableRelationSpecialiteOption::Existe()) {
            TableRelationSpecialiteOption::GardePosition garde;
            // The found record is compared with both numbers once more, so the search landing on a
            // near key is not taken for the pair.
            offerte = TableRelationSpecialiteOption::ChercherPar(TableRelationSpecialiteOption::IndexAB,
                                                                 [&](EnregistrementRelationDeuxCotes &r) {
                                                                     r.CoteA = v.Specialite;
                                                                     r.CoteB = v.Option;
                                                                 }) &&
                      TableRelationSpecialiteOption::Courant().CoteA == v.Specialite &&
                      TableRelationSpecialiteOption::Courant().CoteB == v.Option;
        }
        if (!offerte) {
            motif = "option " + std::to_string(v.Option) + " hors de la sp\xE9" "cialit\xE9";
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- data

TChaineDonneesPage DonneesVoeuxOrientation(uint32_t eleve, const TPhaseOrientation &phase)
{
    TChaineDonneesPage d({SeparateurListe, SeparateurItems, SeparateurChamps});
    // Nothing is published: the text stays empty, and the word for an empty list is kept for steps
    // that are published but have no wish.
    if (!phase.F2 && !phase.F3)
        return d;
    // F2 opens the provisional wishes and the first answer, F3 the definitive wishes and the two
    // later answers. The flags are those already limited by the phase.
    const std::vector<EnregistrementOrientationEleve> orientations = OrientationsEleve(eleve, [&](uint8_t etape) {
        return (phase.F2 && (etape == EtapeVoeuxProvisoires || etape == EtapeReponsePremiere)) ||
               (phase.F3 && (etape == EtapeVoeuxDefinitifs || etape == EtapeReponseSeconde ||
                             etape == EtapeReponseDefinitive));
    });
    if (orientations.empty())
        return d.Valeur(ListeVide);
    // Needed for the nature of an orientation, which belongs to its relation with the level and
    // not to the orientation itself.
    const uint32_t niveau = NiveauDeClasse(phase.Classe);
    for (size_t i = 0; i < orientations.size(); ++i) {
        const EnregistrementOrientationEleve &o = orientations[i];
        const uint8_t e = o.Etape;
        const bool famille = e == EtapeVoeuxProvisoires || e == EtapeVoeuxDefinitifs;
        // Only provisional wishes carry the number after each label. Counting the code, they have
        // ten fields and definitive wishes seven; the first answer has five and the later answers
        // six, plus one when a nature is known.
        const bool premiere = e == EtapeVoeuxProvisoires;
        auto champ = [&d](std::string_view valeur) { d.Separateur(SeparateurChamps).Valeur(valeur); };
        auto nombre = [&d](uint32_t valeur) { d.Separateur(SeparateurChamps).Valeur(static_cast<int64_t>(valeur)); };
        auto texteSaisi = [&d](std::string_view valeur) { d.Separateur(SeparateurChamps).ValeurSaisie(valeur); };
        if (i > 0)
            d.Separateur(SeparateurItems);
        d.Valeur(std::string(1, CodeEtape(e)));
        if (famille)
            nombre(o.Rang);
        champ(OuBlanc(LibelleDe<TableOrientation>(o.Orientation, LibelleOrientation)));
        if (premiere)
            nombre(o.Orientation);
        champ(OuBlanc(LibelleDe<TableSpecialite>(o.Specialite, LibelleSpecialite)));
        if (premiere)
            nombre(o.Specialite);
        champ(OuBlanc(LibelleDe<TableOption>(o.Option, LibelleOption)));
        if (premiere)
            nombre(o.Option);
        // The later answers carry no comment: their establishment and zone follow the option
        // directly.
        if (famille || e == EtapeReponsePremiere)
            texteSaisi(OuBlanc(TexteCommentaire(o.Commentaire)));
        if (famille) {
            constexpr const char *Avis[] = {"Aucune", "Favorable", ("Reserv\xE9" "e"), "Defavorable"};
            // A stored value beyond the table is shown like 0, and the array is not read past its
            // end: 1 gives "Favorable", 7 gives "Aucune".
            champ(o.Avis < std::size(Avis) ? Avis[o.Avis] : Avis[0]);
        }
        if (e == EtapeReponseSeconde || e == EtapeReponseDefinitive) {
            champ(OuBlanc(LibelleDe<TableEtablissementAccueil>(o.EtablissementAccueil, LibelleEtablissement)));
            // The zone is not in the wish but in its host establishment. It stays 0 when there is
            // none, and the field then goes out as a blank.
            uint32_t zone = 0;
            if (o.EtablissementAccueil != 0 && TableEtablissementAccueil::Existe()) {
                TableEtablissementAccueil::GardePosition garde;
                if (TableEtablissementAccueil::AllerA(o.EtablissementAccueil))
                    zone = TableEtablissementAccueil::Courant().Zone;
            }
            champ(OuBlanc(LibelleDe<TableZone>(zone, LibelleZone)));
        }
        if (!famille) {
            const std::string nature = LibelleDe<TableNature>(NatureOrientation(niveau, o.Orientation), LibelleNature);
            // The nature is the last field, so it can be left out when unknown without shifting
            // the others, which are sent as a blank instead.
            if (!nature.empty())
                champ(nature);
        }
    }
    return d;
}

Script ScriptCatalogueOrientations(uint32_t niveau)
{
    // Asks for the catalogue with options in place of pairs, because a wish stores the option's
    // own number and VoeuDuCatalogue checks that number. Pair numbers would select the wrong
    // options.
    const TChaineDonneesPage catalogue = niveau != 0 ? CatalogueOrientationsNiveau(niveau, true)
                                                     : TChaineDonneesPage({SeparateurListe});
    // Covers both a pupil without a level and a level without orientations; the page then gets a
    // call of its own and no empty catalogue.
    if (catalogue.empty())
        return Script("TraitVide ()");
    return AppelScript("TraitementChaineRecu", {catalogue.Texte(), niveau});
}

Script ScriptVoeuxModifiables(uint32_t eleve, const TPhaseOrientation &phase)
{
    const uint8_t etape = EtapeSaisieOrientations(phase);
    std::string items;
    // Only the wishes of the step now open can be changed. When entry is closed `items` stays
    // empty and is sent as the word for an empty list.
    if (etape != 0) {
        TChaineDonneesPage d({SeparateurItems, SeparateurChamps});
        bool premier = true;
        for (const EnregistrementOrientationEleve &o : OrientationsEleve(eleve, [etape](uint8_t e) { return e == etape; })) {
            if (!premier)
                d.Separateur(SeparateurItems);
            premier = false;
            // The digits are those CodeEtape gives to the two family steps.
            // "1\xB52\xB55\xB53\xB50\xB5Merci" is a provisional wish of rank 2: orientation 5,
            // speciality 3, no option, and its comment.
            d.Champ(etape == EtapeVoeuxProvisoires ? "1" : "3", SeparateurChamps)
                .Champ(o.Rang, SeparateurChamps)
                .Champ(o.Orientation, SeparateurChamps)
                .Champ(o.Specialite, SeparateurChamps)
                .Champ(o.Option, SeparateurChamps)
                .ValeurSaisie(TexteCommentaire(o.Commentaire));
        }
        items = d.Texte();
    }
    // A period system other than these three, such as that of a pupil without a class, gives an
    // empty text.
    const char *systeme = phase.Systeme == PeriodeTrimestre  ? "Trimestrielle"
                          : phase.Systeme == PeriodeSemestre ? "Semestrielle"
                          : phase.Systeme == PeriodeAnnee    ? "Annuelle"
                                                             : "";
    return AppelScript("TraitementModif", {systeme, items.empty() ? std::string(ListeVide) : items});
}

// ---------------------------------------------------------------- pages

TResultatPage ComposerPageOrientationsSaisies(const TContextePage &contexte, uint8_t espace, uint32_t identifiantEleve,
                                              uint32_t action)
{
    const uint32_t eleve = identifiantEleve != 0 ? NumeroEleveParIdentifiant(identifiantEleve) : 0;
    if (eleve == 0)
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve " + std::to_string(identifiantEleve) + " introuvable");
    // Worked out once and used for the checks, the data and the scripts, so one answer cannot mix
    // two phases.
    const TPhaseOrientation phase = PhaseOrientationsEleve(espace, eleve);
    const std::string couleur = CouleurFondPage(PageOrientationSaisie);

    // Posted wishes: the step comes from the phase.
    if (espace != EspaceWebProfesseurs && action == 1) {
        const uint8_t etape = EtapeSaisieOrientations(phase);
        // The window can close between the opening of the page and the post, so entry is tested
        // again when the wishes arrive.
        if (etape == 0)
            return TResultatPage::SaisieRefusee("saisie des souhaits ferm\xE9" "e",
                                                HtmlTraduit(Traduire("KelHttpComposeOrientationsSaisiesSaisieFermee")),
                                                Relance(espace));
        // Tested before the wishes are read: while the base takes no entries, the answer is the
        // same whatever was posted.
        if (!TEnsemblesAutorises::BaseOuverteAuxSaisies())
            return TResultatPage::SaisieRefusee(MotifBaseFermee,
                                                HtmlTraduit(MessageBaseFermee(Traduire("KelHttpComposeOrientationsSaisiesNonEnregistres"))),
                                                Relance(espace));
        std::array<TVoeuOrientation, RangsVoeux> voeux;
        std::string raison;
        if (!ExtraireVoeuxOrientation(contexte.Donnees, voeux, &raison))
            return TResultatPage::ErreurDonnees("souhaits illisibles : " + raison,
                                                TexteHtml(std::string(SouhaitsNonEnregistres) + raison + "."));
        const uint32_t niveau = NiveauDeClasse(phase.Classe);
        std::string motif;
        // The four ranks are checked before anything is queued, so a single wrong wish refuses the
        // whole set and no part of it is stored.
        for (const TVoeuOrientation &v : voeux)
            if (!VoeuDuCatalogue(niveau, v, motif))
                return TResultatPage::ErreurDonnees(motif);
        if (contexte.File == nullptr)
            return TResultatPage::Indisponible("pas de file des saisies");
        // The ranks are spread over parallel arrays in which index r is rank r + 1.
        // ControlerSaisieOrientations puts each wish together again from the same index, so the
        // four must be filled alike.
        BlocNombres4 a{}, b{}, c{};
        TypeTableau4Strings textes;
        for (size_t r = 0; r < RangsVoeux; ++r) {
            a[r] = voeux[r].Orientation;
            b[r] = voeux[r].Specialite;
            c[r] = voeux[r].Option;
            textes[r] = voeux[r].Commentaire;
        }
        // Its author is the parent of this session: a refusal is told to him.
        const uint8_t etat = contexte.File->AjouterSaisieOrientations(
            identifiantEleve, etape == EtapeVoeuxProvisoires ? TexteEtapeProvisoire : TexteEtapeDefinitive, a, b, c,
            textes, LoginUtilisateurSession(contexte.Session), contexte.Texte2);
        return TResultatPage::EnFile(etat, Html(), DelaiRelanceSaisie, Relance(espace));
    }

    // A set of wishes of the pupil still waits to be applied.
    uint32_t position = 0, second = 0;
    bool enCours = false;
    // Until the queue has applied the set, the tables still hold the former wishes, and showing
    // them would look as if the post had been lost. The page asks again after the delay. A new
    // post has already returned above and does not meet this test.
    if (contexte.File != nullptr && contexte.File->EtatSaisieOrientations(identifiantEleve, position, second, enCours))
        return TResultatPage::Page(ComposerPageTraitementEnCours(contexte.Session, couleur, "Enregistrement en cours...",
                                                                 "", DelaiRelanceAttente, Relance(espace), ""));

    // Nothing to enter and nothing to show. Teachers do not come here, since their three flags are
    // set.
    if (!phase.F1 && !phase.F2 && !phase.F3)
        return Message(contexte, HtmlTraduit(Traduire("KelHttpComposeOrientationsSaisiesMessageLigne1")) + "<br>" +
                                     HtmlTraduit(Traduire("KelHttpComposeOrientationsSaisiesMessageLigne2")));
    // Entry is planned but not yet open: the message gives the opening day, which is date 3 for a
    // class run by the year and date 1 for the others.
    if (phase.F1 && phase.Phase == PhaseAvantSaisie)
        return Message(contexte, HtmlTraduit(Traduire("KelHttpComposeOrientationsSaisiesMessageSaisie")) + " " +
                                     TexteHtml(TexteDateOuVide(phase.Systeme == PeriodeAnnee ? phase.Dates[Date3]
                                                                                             : phase.Dates[Date1])));

    TChaineDonneesPage donnees({SeparateurListe});
    // The script receives these fields by place: phase, system and three flags, then four dates,
    // and the wishes as the tenth.
    donnees.Champ(phase.Phase).Champ(phase.Systeme).ChampBooleen(phase.F1).ChampBooleen(phase.F2).ChampBooleen(phase.F3);
    const bool parents = espace != EspaceWebProfesseurs;
    // Teachers get four empty fields where parents get the dates, so the wishes stay in the tenth
    // place in both spaces.
    for (size_t k : {Date5, Date6, Date2, Date4})
        donnees.Champ(parents ? TexteDateOuVide(phase.Dates[k]) : std::string());
    donnees.Inserer(DonneesVoeuxOrientation(eleve, phase)).Separateur(SeparateurListe);
    TSquelettePage squelette;
    squelette.Titre = TitreOrientationsSaisies(contexte);
    squelette.ClasseCorps = Html("BodyDetail PageOrientationsSaisies");
    squelette.Initialisation = AppelDetailInitialisation(contexte, "OrientationsSaisies", donnees);
    // Entry needs two more calls, run after the page's own initialisation. The catalogue goes
    // first, since the wishes that follow give only numbers and the catalogue holds their labels.
    if (parents && EtapeSaisieOrientations(phase) != 0)
        squelette.Initialisation += Script(";\r\n") + ScriptCatalogueOrientations(NiveauDeClasse(phase.Classe)) +
                                    ";\r\n" + ScriptVoeuxModifiables(eleve, phase);
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

TResultatPage ComposerCadreOrientationsSaisies(const TContextePage &contexte)
{
    std::string titre;
    const uint32_t eleve = contexte.Eleve() != 0 ? NumeroEleveParIdentifiant(contexte.Eleve()) : 0;
    // A pupil whose title cannot be composed is treated like an unknown one, so the frame is not
    // shown without its title.
    if (eleve == 0 || !TitrePageEleve("Orientations de ", contexte.Eleve(), false, titre))
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve " + std::to_string(contexte.Eleve()) + " introuvable");
    // The level's text is a text: the page shows it as text.
    std::string texteNiveau;
    // The level's text is sent only if the level is set to publish it; otherwise the field is
    // empty but still present, as the last of three.
    if (const uint32_t niveau = NiveauOrientationEleve(eleve); niveau != 0 && TableNiveau::Existe()) {
        TableNiveau::GardePosition garde;
        if (TableNiveau::AllerA(niveau) && TableNiveau::Courant().PublierTexteInformatif != 0)
            texteNiveau = Texte(TableNiveau::Courant().TexteInformatif);
    }
    TChaineDonneesPage donnees({SeparateurListe});
    donnees.Champ(titre).Champ(ParametreSiteParentChaine("Orientations_LibelleBouton")).Champ(texteNiveau);
    TSquelettePage squelette;
    squelette.Titre = TitreOrientationsSaisies(contexte);
    squelette.ClasseCorps = Html("Body PageOrientationsSaisies");
    squelette.Initialisation = AppelScript("OrientationsSaisies_Initialisation",
                                           {CleSessionPourPage(contexte.Session),
                                            CrypterPourSession(donnees.Texte(), contexte.Session)});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

TResultatPage ComposerPageOrientationsSaisiesParent(const TContextePage &contexte)
{
    // The space is fixed here and not taken from the request, so a call through this entry follows
    // the parents' phases.
    TResultatPage r = ComposerPageOrientationsSaisies(contexte, EspaceWebParents, contexte.Eleve(), contexte.Action);
    // Wishes refused when posted: their refusal page shows the wishes again.
    return contexte.Action == 1 ? TResultatPage::SaisiePostee(std::move(r), Relance(EspaceWebParents)) : r;
}

// ---------------------------------------------------------------- writer

bool ControlerSaisieOrientations(const TypeEnregistrementRequeteHttp &r, std::string &motif)
{
    // Runs when a queued request is about to be written and starts again from the identifier,
    // because the pupil, the dates or the catalogue may have changed since the post.
    const uint32_t eleve = r.N3 != 0 ? NumeroEleveParIdentifiant(r.N3) : 0;
    if (eleve == 0) {
        motif = "\xE9l\xE8ve " + std::to_string(r.N3) + " introuvable";
        return false;
    }
    if (!TEnsemblesAutorises::BaseOuverteAuxSaisies()) {
        motif = MotifBaseFermee;
        return false;
    }
    // The parents' space must be named here: with the teachers' space the phase would be finished,
    // no step would be open and every request would be refused.
    const TPhaseOrientation phase = PhaseOrientationsEleve(EspaceWebParents, eleve);
    const uint8_t etape = EtapeSaisieOrientations(phase);
    if (etape == 0) {
        motif = "saisie ferm\xE9" "e (phase " + std::to_string(phase.Phase) + ")";
        return false;
    }
    // A set queued as provisional may come up once the second window is open. The texts then
    // differ and it is refused, so provisional wishes are not filed as definitive ones.
    if (r.T2 != (etape == EtapeVoeuxProvisoires ? TexteEtapeProvisoire : TexteEtapeDefinitive)) {
        motif = "\xE9tape " + r.T2 + " hors de la phase " + std::to_string(phase.Phase);
        return false;
    }
    // The level is that of the pupil's class now; after a change of class, wishes taken from the
    // former level's catalogue can be refused.
    const uint32_t niveau = NiveauDeClasse(phase.Classe);
    for (size_t i = 0; i < RangsVoeux; ++i)
        if (!VoeuDuCatalogue(niveau, {r.B1[i], r.B2[i], r.B3[i], r.Textes[i]}, motif)) {
            // VoeuDuCatalogue does not know the rank, so it is put in front here: "rang 2 :
            // orientation 5 hors du niveau". The check stops at the first rank refused.
            motif = "rang " + std::to_string(i + 1) + " : " + motif;
            return false;
        }
    return true;
}
