/*
 * Walks the current pupil's sanctions, counts them and puts the current one's comment on one line.
 * Both counts go through the same walk, so the pupil current in TableEleve decides their result.
 */
#include "tables/KelSanction.h"

#include "foundation/Utilitaires.h"
#include "tables/KelEleve.h"

bool ParcourirSanctionsDeLEleve(const RappelParcours &rappel)
{
    const uint32_t eleve = TableEleve::Numero();
    // Only the first key part, the pupil, is matched; the second, the date, gives the order.
    return TableSanction::ParcourirCle(TableSanction::IndexEleveDate, 1,
                                       [eleve](EnregistrementSanction &cle) { cle.Eleve = eleve; }, rappel);
}

int32_t NombreSanctionsDeLEleve()
{
    int32_t nombre = 0;
    ParcourirSanctionsDeLEleve([&nombre] {
        // Answering false keeps the walk going to the last sanction.
        ++nombre;
        return false;
    });
    return nombre;
}

int32_t NombreSanctionsDeLEleveEntreDates(TDateTime du, TDateTime au)
{
    int32_t nombre = 0;
    ParcourirSanctionsDeLEleve([&] {
        const TDateTime date = TableSanction::Courant().DateSanction;
        if (du <= date && date <= au)
            ++nombre;
        return false;
    });
    return nombre;
}

std::string SanctionCommentaireSurUneLigne()
{
    if (TableSanction::Numero() == 0)
        return {};
    const EnregistrementSanction &sanction = TableSanction::Courant();
    // The size less the length byte: 255 characters at most.
    return TexteSurUneLigne(LireChaineCourte(sanction.Commentaire, sizeof sanction.Commentaire - 1));
}
