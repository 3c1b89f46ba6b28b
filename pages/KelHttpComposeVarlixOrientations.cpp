/*
 * Turns the pupil chosen in the menu into a call to the shared wishes page: the selection is
 * parsed, then its pupil number is converted to the identifier that page takes.
 */
#include "pages/KelHttpComposeVarlixOrientations.h"

#include "http/sessions/KelHttpConnexion.h"
#include "http/KelPrincipalServeurHttp.h"
#include "pages/KelHttpComposeOrientationssaisies.h"
#include "pages/KelHttpComposeVarlixMenus.h"
#include "tables/KelEleve.h"

TResultatPage ComposerPageOrientationsSaisiesProfesseur(const TContextePage &contexte)
{
    TSelectionMenu selection;
    if (!ExtraireSelectionMenu(contexte.Donnees, selection))
        return TResultatPage::ErreurDonnees("s\xE9lection illisible");
    // The messages of the statements' menu: choose a pupil, none for the period.
    TResultatPage message;
    // True means message already holds the full answer; Second is used as a pupil only after that.
    if (ComposerMessageSelection(contexte, PageVarlixReleve, selection.Premier, selection.Second, message))
        return message;
    // Teachers never post wishes.
    return ComposerPageOrientationsSaisies(contexte, EspaceWebProfesseurs,
                                           IdentifiantEleveParNumero(static_cast<uint32_t>(selection.Second)), 0);
}
