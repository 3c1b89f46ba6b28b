/*
 * Answers the parents' school-life page in two steps: a frame that carries the pupil's title, then
 * a detail that flattens the pupil's InfosDossierEleve into one string for the page's script. Both
 * first turn the context's pupil identifier into a table number and stop with a data error when
 * there is none. The detail string has three sections in a fixed order: headings, the year's
 * counts, then files and elements. The script reads fields by position, so any change of order or
 * number here must be made there too.
 */
#include "pages/KelHttpComposeAutres.h"

#include "foundation/Traduc.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "http/KelPrincipalServeurHttp.h"
#include "pages/KelAffInfosEleveDossier.h"
#include "pages/KelHttpSiteParent.h"
#include "tables/KelEleve.h"

#include <iterator>

namespace {

// The counts in the order the page shows them: absences, lateness,
// communications, exemptions, punishments, sanctions.
constexpr uint32_t OrdreRecapitulatif[] = {0, 1, 5, 2, 3, 4};
// These headings stand in the order of fields 2 to 6 of an element's line (Libelle, TexteDate,
// Personne, TexteElement, Commentaire); move one and its column shows another field's text.
constexpr const char *ClesColonnes[] = {
    "KelHttpComposeDossiersVieScolaireEvenement", "KelHttpComposeDossiersVieScolaireDate",
    "KelHttpComposeDossiersVieScolaireResponsable", "KelHttpComposeDossiersVieScolaireInterlocuteur",
    "KelHttpComposeDossiersVieScolaireCommentaire"};

std::string TitreVieScolaire(const TContextePage &contexte)
{
    return TitreEspacePage(contexte, Traduire("EcnPrincipalServeurHttpDossiersVieScolaire"));
}

// Gives 0 both when the context names no pupil and when the identifier is unknown, so callers have
// one value to test.
uint32_t EleveDuContexte(const TContextePage &contexte)
{
    return contexte.Eleve() != 0 ? NumeroEleveParIdentifiant(contexte.Eleve()) : 0;
}

} // namespace

TResultatPage ComposerAutresCadre(const TContextePage &contexte)
{
    std::string titre;
    if (EleveDuContexte(contexte) == 0 ||
        !TitrePageEleve(Traduire("KelHttpComposeDossiersVieScolaireDe") + " ", contexte.Eleve(), false, titre))
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    TChaineDonneesPage donnees({SeparateurListe});
    donnees.Champ(titre);
    TSquelettePage squelette;
    squelette.Titre = TitreVieScolaire(contexte);
    squelette.ClasseCorps = Html("Body PageVieScolaire");
    squelette.Initialisation = AppelScript("VieScolaire_Initialisation", {CleSessionPourPage(contexte.Session),
                                                                         CrypterPourSession(donnees.Texte(), contexte.Session)});
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}

TResultatPage ComposerAutresDetail(const TContextePage &contexte)
{
    const uint32_t eleve = EleveDuContexte(contexte);
    if (eleve == 0)
        return TResultatPage::ErreurDonnees("\xE9l\xE8ve introuvable");
    const InfosDossierEleve infos = ConstruireInfosDossierEleve(eleve, true);
    // A published element inside an unpublished file is enough to go on. With nothing published,
    // the answer is an ordinary page with a message, not a data error.
    if (!infos.AuMoinsUnDossierPublie())
        return TResultatPage::Page(
            ComposerPageMessage(0, HtmlTraduit(Traduire("KelHttpComposeDossiersVieScolaireAucunDossierPublie")),
                                CouleurFondPage(PageAutres), "", ""));

    // Texts lose these separators when written, so each stays one field: "a^%b§|c@£d" comes out as
    // "abcd".
    TChaineDonneesPage donnees({SeparateurListe, SeparateurEnregistrement, SeparateurChamp});
    donnees.Champ(Traduire("KelHttpComposeDossiersVieScolaireTitreRecapitulatif"), SeparateurEnregistrement);
    donnees.Champ(Traduire("KelHttpComposeDossiersVieScolaireTitreDossiers"), SeparateurEnregistrement);
    for (size_t i = 0; i < std::size(ClesColonnes); ++i)
        donnees.Champ(Traduire(ClesColonnes[i]), i + 1 < std::size(ClesColonnes) ? SeparateurChamp : SeparateurListe);

    for (size_t i = 0; i < std::size(OrdreRecapitulatif); ++i) {
        // The genre, not the position, picks count, wording and colour: the third entry is genre
        // 5, giving "2§|2 communications§|#CCFFFF".
        const uint32_t genre = OrdreRecapitulatif[i];
        donnees.Champ(std::to_string(infos.Nombres[genre]), SeparateurChamp);
        donnees.Champ(TexteNombreDossier(genre, infos.Nombres[genre]), SeparateurChamp);
        donnees.Valeur(CouleurVersChaineHTML(CouleurGenreElementDossier(genre)));
        donnees.Separateur(i + 1 < std::size(OrdreRecapitulatif) ? SeparateurEnregistrement : SeparateurListe);
    }

    bool premiere = true;
    for (const LigneInfosDossier &l : infos.Lignes) {
        // Unpublished records are left out of the list only; the counts above still include them.
        if (!l.Publie)
            continue;
        // Written before each published line but the first, so skipped lines leave no empty
        // record.
        if (!premiere)
            donnees.Separateur(SeparateurEnregistrement);
        premiere = false;
        if (l.EstDossier()) {
            donnees.Champ("1", SeparateurChamp).Champ(std::to_string(l.Dossier), SeparateurChamp);
            donnees.Champ(l.Titre, SeparateurChamp).Champ(l.Personnes, SeparateurChamp);
            donnees.Champ(l.TexteDossier, SeparateurChamp).Champ(LibelleGenreDossier(l.GenreDossier), SeparateurChamp);
            donnees.Valeur(CouleurVersChaineHTML(l.CouleurDossier));
        } else {
            // The leading "0" announces ten fields, against seven after a file's "1"; the file
            // number links the element to its file, even when that file is not listed.
            donnees.Champ("0", SeparateurChamp).Champ(std::to_string(l.Dossier), SeparateurChamp);
            donnees.Champ(l.Libelle, SeparateurChamp).Champ(l.TexteDate, SeparateurChamp);
            donnees.Champ(l.Personne, SeparateurChamp).Champ(l.TexteElement, SeparateurChamp);
            donnees.Champ(l.Commentaire, SeparateurChamp);
            donnees.Champ(CouleurVersChaineHTML(l.CouleurElement), SeparateurChamp);
            donnees.Champ(l.Lettre, SeparateurChamp);
            donnees.Valeur(l.Reception ? "1" : "0");
        }
    }
    donnees.Separateur(SeparateurListe);

    TSquelettePage squelette;
    squelette.Titre = TitreVieScolaire(contexte);
    squelette.ClasseCorps = Html("BodyAvecBordure FondGrisClair");
    squelette.Initialisation = AppelDetailInitialisation(contexte, "VieScolaire", donnees);
    return TResultatPage::Page(ComposerSquelettePage(contexte, squelette));
}
