/*
 * Keeps one program-wide numbered registry of table files and uses it to turn tables into blocks
 * of fixed-size records and back. Registration comes first; EcrireBlocsTables and LireBlocsTables
 * then follow NumerosRegistre, whose order is therefore the order of the blocks in the stream.
 * Every record passes through its entry's single disk buffer, so two blocks of one entry cannot be
 * handled at the same time.
 */
#include "link/NetFile.h"

#include "foundation/Journal.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

std::array<uint32_t, NombreFichiersBase> NumerosRegistre{};
bool IndexConstruitsEnFinDeBloc = true;

namespace {

// Being a local static, the registry is built at its first use, whichever unit registers first.
// Entries are held by pointer, so the addresses ElementRegistre gives out survive the growth of
// the vector.
std::vector<std::unique_ptr<ElementRegistreFichiers>> &Registre()
{
    static std::vector<std::unique_ptr<ElementRegistreFichiers>> registre;
    return registre;
}

// How often LireBlocTable tells the bytes it has read.
constexpr size_t PasSignalLecture = 1024 * 1024;

bool TousFF(const uint8_t *octets, size_t n)
{
    return std::all_of(octets, octets + n, [](uint8_t o) { return o == 0xFF; });
}

} // namespace

uint32_t AjouterFichierAuRegistre(uint8_t *tamponDisque, TableIndexee *emplacement, uint32_t tailleDisque,
                                  std::string_view extension, ConvertisseurDisqueVersMemoire disqueVersMemoire,
                                  ConvertisseurMemoireVersDisque memoireVersDisque,
                                  ProcedureApresChargement apresChargement, CrochetOrdreModification avantOrdre,
                                  CrochetOrdreModification apresOrdre, RappelModificationFichier rappel1,
                                  RappelModificationFichier rappel2, RechercheParPosition chercherParPosition)
{
    auto &registre = Registre();
    if (registre.size() >= CapaciteRegistreFichiers || tailleDisque == 0 || tamponDisque == nullptr ||
        emplacement == nullptr || disqueVersMemoire == nullptr || memoireVersDisque == nullptr ||
        chercherParPosition == nullptr) {
        Journaliser(Traduire("netfileEnregistrementFichierRefuse") + " " + std::string(extension.substr(0, 4)));
        return 0;
    }
    auto element = std::make_unique<ElementRegistreFichiers>();
    element->TamponDisque = tamponDisque;
    element->EmplacementTable = emplacement;
    element->TailleEnregistrementDisque = tailleDisque;
    element->Extension = std::string(extension.substr(0, 4));
    element->DisqueVersMemoire = disqueVersMemoire;
    element->MemoireVersDisque = memoireVersDisque;
    element->ApresChargement = apresChargement;
    element->AvantOrdre = avantOrdre;
    element->ApresOrdre = apresOrdre;
    element->Rappel1 = rappel1;
    element->Rappel2 = rappel2;
    element->ChercherParPosition = chercherParPosition;
    registre.push_back(std::move(element));
    // The size after the insertion is the number: the first entry, in cell 0, gets 1.
    return static_cast<uint32_t>(registre.size());
}

// Pointers obtained from ElementRegistre dangle after this, and NumerosRegistre keeps its old
// numbers.
void LibererRegistreFichiers() { Registre().clear(); }

uint32_t NombreFichiersRegistre() { return static_cast<uint32_t>(Registre().size()); }

ElementRegistreFichiers *ElementRegistre(uint32_t numero)
{
    auto &registre = Registre();
    // 0 is also what NumerosRegistre holds for an unregistered file, so such a file ends here as
    // nullptr.
    if (numero == 0 || numero > registre.size())
        return nullptr;
    return registre[numero - 1].get();
}

// ---------------------------------------------------------------- table blocks

std::string EcrireBlocTable(ElementRegistreFichiers &element)
{
    const uint32_t taille = element.TailleEnregistrementDisque;
    std::string bloc(taille, '\xFF');
    TableIndexee table = element.Table();
    if (table == nullptr)
        return bloc;
    bloc.reserve(static_cast<size_t>(taille) * (NombreEnregistrements(table) + 1));
    EmpilerPositionTable(table);
    uint32_t k = 1;
    for (ResultatTable r = AllerAuPremier(table, 0); r.Reussi; r = AllerAuSuivant(table, 0), ++k) {
        // The buffer still holds the previous record; clearing it makes any byte the converter
        // leaves alone come out as 0.
        std::memset(element.TamponDisque, 0, taille);
        element.MemoireVersDisque(table, element.TamponDisque, k * taille, ConversionExistant);
        // Stores the current record back after its conversion, so that the table keeps the new
        // position k x taille.
        ModifierEnregistrement(table);
        bloc.append(reinterpret_cast<const char *>(element.TamponDisque), taille);
    }
    DepilerPositionTable(table);
    return bloc;
}

uint32_t LireBlocTable(ElementRegistreFichiers &element, std::string_view bloc,
                       const std::function<void(size_t lus)> &lus)
{
    const size_t taille = element.TailleEnregistrementDisque;
    TableIndexee table = element.Table();
    uint32_t refus = 0;
    uint32_t premierRefus = 0;
    // Keeps the lowest position, not the first one met: the index build reports after the loop, so
    // a refusal at 500 while reading can be followed by one at 200.
    auto refuser = [&](uint32_t position) {
        if (refus++ == 0 || position < premierRefus)
            premierRefus = position;
    };
    const bool enBloc = table != nullptr && IndexConstruitsEnFinDeBloc;
    // The expected count leaves out the opening record: 1000 bytes in records of 100 announce 9. A
    // block shorter than one record announces 0, where the subtraction alone would wrap.
    if (enBloc)
        CommencerAjoutEnBloc(table, static_cast<uint32_t>(std::min<size_t>(
                                        bloc.size() >= taille ? bloc.size() / taille - 1 : 0, UINT32_MAX)));
    // The indexes of the records not stored (all 0xFF or refused), in
    // order: the build of the indexes names the records it drops by their
    // rank among those stored.
    std::vector<uint32_t> sautes;
    uint32_t index = 1;
    size_t signale = 0;
    // Starting at taille skips the opening record, and index moves on even for a skipped record so
    // that it stays equal to place / taille. With 350 bytes and records of 100, places 100 and 200
    // are read and the last 50 bytes ignored.
    for (size_t place = taille; place + taille <= bloc.size(); place += taille, ++index) {
        // Only the bytes before place are told as read, since the record at place is still to be
        // copied.
        if (lus && place - signale >= PasSignalLecture) {
            lus(place);
            signale = place;
        }
        const auto *octets = reinterpret_cast<const uint8_t *>(bloc.data() + place);
        if (TousFF(octets, taille)) {
            sautes.push_back(index);
            continue;
        }
        std::memcpy(element.TamponDisque, octets, taille);
        const uint32_t position = index * static_cast<uint32_t>(taille);
        // The order matters: without a table nothing is converted, and a record its converter
        // refuses is never inserted.
        if (table == nullptr ||
            !element.DisqueVersMemoire(element.TamponDisque, table, position, ConversionNouveau) ||
            !InsererEnregistrement(table)) {
            refuser(position);
            sautes.push_back(index);
        }
    }
    if (enBloc)
        for (uint32_t rang : TerminerAjoutEnBloc(table)) {
            // Turns a rank among the stored records into an index in the block, by stepping over
            // each skipped index up to it. With 2 and 3 skipped, rank 2 becomes 3, then 4, the
            // second record really stored. This needs sautes in ascending order.
            uint32_t i = rang;
            for (size_t k = 0; k < sautes.size() && sautes[k] <= i; ++k)
                ++i;
            refuser(i * static_cast<uint32_t>(taille));
        }
    if (refus > 0)
        Journaliser(Traduire("netfileEnregistrementsRefuses") + " " + element.Extension + " : " +
                    std::to_string(refus) + " (" + Traduire("netfilePremierePosition") + " " +
                    std::to_string(premierRefus) + ")");
    return refus;
}

bool EcrireBlocsTables(TFlux &destination, const ProgressionBlocs &progression)
{
    for (uint32_t i = 0; i < NombreFichiersBase; ++i) {
        ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[i]);
        // A missing entry stops the writing at its turn; the blocks before it are already in the
        // destination.
        if (element == nullptr)
            return false;
        if (progression)
            progression(i);
        const std::string bloc = EcrireBlocTable(*element);
        uint8_t longueur[4];
        EcrireU32LE(longueur, static_cast<uint32_t>(bloc.size()));
        if (destination.Ecrire(longueur, 4) != 4 || !destination.EcrireTout(bloc))
            return false;
    }
    return true;
}

bool LireBlocsTables(TFlux &source, uint32_t *refusEnregistrements, const ProgressionBlocs &progression)
{
    uint32_t refus = 0;
    bool complet = true;
    // Kept outside the loop so that its storage can serve again. The view bloc may point into it,
    // so each block must be fully read before the next turn.
    std::string copie;
    for (uint32_t i = 0; i < NombreFichiersBase && complet; ++i) {
        ElementRegistreFichiers *element = ElementRegistre(NumerosRegistre[i]);
        if (element == nullptr) {
            complet = false;
            break;
        }
        if (progression)
            progression(i);
        // A length of 0 or below is an empty block.
        std::string_view bloc;
        if (!LireBlocDeFlux(source, copie, bloc)) {
            complet = false;
            break;
        }
        // The source now stands just past the block, so going back by its size gives its start.
        // With a position of 3000000 and a block of 2999000 bytes, debut is 1000, and 1100000
        // bytes read give up the source as far as 1101000.
        const int64_t debut = source.Position() - static_cast<int64_t>(bloc.size());
        refus += LireBlocTable(*element, bloc,
                               [&](size_t lus) { source.Abandonner(debut + static_cast<int64_t>(lus)); });
        // LireBlocTable signals only at intervals, and not at all for a small block; this covers
        // what remains up to the block's end.
        source.Abandonner(source.Position());
    }
    // Every exit from the loop comes through here, so the bulk-load work storage is released after
    // an incomplete stream too.
    LibererTravailAjoutEnBloc();
    if (!complet)
        Journaliser(Traduire("netfileFluxBaseIncomplet"));
    // The count is given even when the answer is False; it then covers the tables read before the
    // stop.
    if (refusEnregistrements != nullptr)
        *refusEnregistrements = refus;
    return complet;
}
