/*
 * Merges a teacher's stream of stock comments into the base and waits for the end order of a
 * merge. A data order is split into the stream and the trailing teacher's identifier, which
 * becomes a record number; IntegrerBaseProfesseur then gives ExecuterCommande both the block for
 * the main server and the callback that reads the stream here. That reading sets the merged file's
 * version before asking for record sizes, and takes the families before the comments that refer to
 * them. The wait and the end order meet through finFusion alone.
 */
#include "tables/KelFusionBaseProfesseur.h"

#include "base/EntityTable.h"
#include "base/KelProfesseur.h"
#include "foundation/Horloge.h"
#include "foundation/Octets.h"
#include "foundation/Version.h"
#include "tables/KelAppreciationGenerique.h"
#include "tables/KelCorrespondanceIdentifiants.h"
#include "tables/KelFamilleGenerique.h"
#include "tables/KelVersionFichierImporte.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <array>

namespace {

constexpr size_t TailleMotInutilise = 2;
constexpr size_t TailleEnTeteFusion = 64;
// Ranks among the header's 16-bit words, which follow the unused word: word 4 sits at byte 2 + 8 =
// 10 of the stream, word 5 at byte 12.
constexpr size_t MotNombreFamilles = 4, MotNombreAppreciations = 5;
constexpr uint32_t TailleIdentifiantProfesseur = 4;
constexpr uint8_t ReponseFusionReussie = 0;
constexpr int PasAttenteMs = 50;

// Raised by the end order and cleared when a wait begins, so an end order that comes before the
// wait does not shorten it.
bool finFusion = false;

// The translation of identifiers for the life of the guard.
class GardeTraduction {
public:
    explicit GardeTraduction(bool active) : active_(active)
    {
        if (active_)
            CreerTableCorrespondanceIdentifiants();
    }
    ~GardeTraduction()
    {
        if (active_)
            LibererTableCorrespondanceIdentifiants();
    }
    // A copy would release the translation table a second time.
    GardeTraduction(const GardeTraduction &) = delete;
    GardeTraduction &operator=(const GardeTraduction &) = delete;

private:
    bool active_;
};

bool ImporterLocalement(std::string_view flux, uint32_t professeur, bool traduction)
{
    LecteurOctets l(flux);
    l.Sauter(TailleMotInutilise);
    std::array<uint16_t, TailleEnTeteFusion / 2> mots{};
    for (uint16_t &m : mots)
        m = l.U16();
    // One test covers the skip and the 32 reads: a stream under 2 + 64 = 66 bytes stops here, with
    // the previous version still in VersionFichierImporte.
    if (!l.Ok())
        return false;
    // Set before the record sizes are asked for, since they follow this version. It stays set
    // after the return, even when the counts are then refused.
    for (size_t i = 0; i < VersionFichierImporte.size(); ++i)
        VersionFichierImporte[i] = mots[i];
    // In 64 bits a 16-bit count times a 32-bit size cannot wrap. In version 6, one family and two
    // comments need 64 + 2 * 272 = 608 bytes.
    const uint64_t familles = mots[MotNombreFamilles], appreciations = mots[MotNombreAppreciations];
    // Both counts checked against the bytes before anything is made.
    if (familles * TailleFamilleGeneriqueImportee() + appreciations * TailleAppreciationGeneriqueImportee() >
        l.Reste())
        return false;
    GardeTraduction traduire(traduction);
    // Comments name their family by the file's identifier, so the families must be in place first;
    // if they fail, no comment is read.
    return ImporterFamilleGeneriqueDepuisFlux(l, mots[MotNombreFamilles], professeur, traduction) &&
           ImporterAppreciationGeneriqueDepuisFlux(l, mots[MotNombreAppreciations], professeur, traduction);
}

} // namespace

bool VersionBaseAnterieure(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const std::array<uint32_t, 4> base{static_cast<uint32_t>(VersionBase.Numero1),
                                       static_cast<uint32_t>(VersionBase.Numero2),
                                       static_cast<uint32_t>(VersionBase.Numero3),
                                       static_cast<uint32_t>(VersionBase.Numero4)};
    const std::array<uint32_t, 4> limite{a, b, c, d};
    return std::lexicographical_compare(base.begin(), base.end(), limite.begin(), limite.end());
}

bool IntegrerBaseProfesseur(std::string_view flux, uint32_t professeur, bool traduction)
{
    EcrivainOctets bloc;
    bloc.Octets(flux);
    // The identifier travels, not the record number, in the layout TraiterOrdreFusion takes apart.
    bloc.U32(IdentifiantDeReference(FichierProfesseur, professeur));
    // A reply that never came is no success.
    uint8_t reponse[1] = {static_cast<uint8_t>(~ReponseFusionReussie)};
    const ResultatCommande r =
        ExecuterCommande(CM_IMPORTER_FICHIER_APPRECIATION, traduction ? 1 : 0, bloc.Octets(), true, reponse,
                         sizeof reponse, [&] { return ImporterLocalement(flux, professeur, traduction); });
    // The reply byte counts only on this path; after a local import it still holds its starting
    // 255 and would read as a failure.
    if (r.ViaServeur)
        return static_cast<bool>(r) && reponse[0] == ReponseFusionReussie;
    return static_cast<bool>(r);
}

bool TraiterOrdreFusion(CodeCommande code, uint32_t parametre, uint32_t taille, const uint8_t *bloc)
{
    switch (code) {
    case CM_IMPORTER_FICHIER_APPRECIATION: {
        // Also keeps the subtraction below from wrapping.
        if (bloc == nullptr || taille < TailleIdentifiantProfesseur)
            return false;
        const std::string_view flux(reinterpret_cast<const char *>(bloc), taille - TailleIdentifiantProfesseur);
        const uint32_t identifiant = LireU32LE(bloc + taille - TailleIdentifiantProfesseur);
        uint32_t professeur = 0;
        // Identifier 0, or one not found, leaves the teacher at 0 and the merge goes on.
        if (identifiant > 0) {
            TableProfesseur::GardePosition garde;
            if (TableProfesseur::ChercherParIdentifiant(identifiant))
                professeur = TableProfesseur::Numero();
        }
        return IntegrerBaseProfesseur(flux, professeur, parametre != 0);
    }
    case CM_DEBUT_TRAITEMENT_IMPORT_BASE_PROF:
        return AttendreFinFusion();
    case CM_FIN_TRAITEMENT_IMPORT_BASE_PROF:
        finFusion = true;
        return true;
    default:
        return false;
    }
}

bool AttendreFinFusion()
{
    finFusion = false;
    const int64_t limite = HorlogeCourante().Millisecondes() + DureeMaximaleFusionMs;
    // The end order has to be handled inside these events, as this loop holds the thread until
    // then.
    while (!finFusion && HorlogeCourante().Millisecondes() < limite)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, PasAttenteMs);
    return finFusion;
}
