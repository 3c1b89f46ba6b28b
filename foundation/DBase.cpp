/*
 * Reads dBase tables through a FichierDBase holding the stream, the header bytes, the field table
 * and one record buffer. Opening fills the header and field table and sizes the buffer; the walk
 * then reads the records one after another into that same buffer and calls back for the live ones.
 * The field reader copies its value out of the buffer, so a value has to be taken during the
 * callback for its record. The error mode and the last error text shown live in function-local
 * statics shared by all tables.
 */
#include "foundation/DBase.h"

#include "foundation/Codages.h"
#include "foundation/Messages.h"
#include "foundation/Octets.h"
#include "foundation/Traduc.h"
#include "foundation/Utilitaires.h"

#include <cstring>

namespace {

uint8_t &Mode()
{
    static uint8_t mode = ErreurDBaseIgnoree;
    return mode;
}

std::string &DerniereErreur()
{
    static std::string texte;
    return texte;
}

void Montrer(const std::string &texte, int genre)
{
    DemandeMessage demande;
    demande.Texte = texte;
    demande.Genre = genre;
    demande.Boutons = BoutonValider;
    EnvoyerMessage(demande);
}

// Closes the file before sending the message, and returns false so that the opening can return its
// result directly.
bool RefuserOuverture(FichierDBase &fichier, const std::string &nom)
{
    FermerFichierDBase(fichier);
    Montrer(FormaterTexte(Traduire("DBaseImpossibleDOuvrirLeFichier_S"), {nom}), GenreInformation);
    return false;
}

} // namespace

std::string ChampDBase::Nom() const
{
    const char *debut = reinterpret_cast<const char *>(Descripteur.data());
    // The bound of 11 matters for a name that fills its whole place and so has no zero byte after
    // it.
    return std::string(debut, strnlen(debut, 11));
}

uint32_t FichierDBase::NombreEnregistrements() const
{
    return LecteurOctets(Entete.data(), Entete.size()).U32A(4);
}

uint16_t FichierDBase::LongueurEntete() const
{
    return LecteurOctets(Entete.data(), Entete.size()).U16A(8);
}

uint16_t FichierDBase::LongueurEnregistrement() const
{
    return LecteurOctets(Entete.data(), Entete.size()).U16A(10);
}

uint8_t ModeErreurDBase()
{
    return Mode();
}

void DefinirModeErreurDBase(uint8_t mode)
{
    Mode() = mode;
}

void SignalerErreurDBase(const std::string &texte)
{
    switch (Mode()) {
    case ErreurDBaseException:
        throw EDBError(texte);
    case ErreurDBaseMessage:
        // Only the last text is remembered: the errors A, A, B, A give three messages.
        if (texte != DerniereErreur()) {
            DerniereErreur() = texte;
            Montrer(texte, GenreConfirmationOuInformation);
        }
        break;
    default:
        break;
    }
}

void FermerFichierDBase(FichierDBase &fichier)
{
    // Assigning a fresh value destroys the stream, whose destructor closes the file.
    fichier = FichierDBase();
}

bool OuvrirFichierDBase(const std::string &nom, FichierDBase &fichier)
{
    FermerFichierDBase(fichier);
    // Forgotten at each opening, so that an error already shown for an earlier walk is shown
    // again.
    DerniereErreur().clear();

    auto flux = std::make_unique<TFluxFichier>(nom, TFluxFichier::Lecture);
    if (!flux->Ouvert())
        return RefuserOuverture(fichier, nom);
    // The record owns the stream before the first read, so each refusal below closes the file
    // through it.
    fichier.Fichier = std::move(flux);
    fichier.Nom = nom;
    TFluxFichier &f = *fichier.Fichier;
    if (f.Lire(fichier.Entete.data(), 32) != 32)
        return RefuserOuverture(fichier, nom);
    const uint16_t longueurEnregistrement = fichier.LongueurEnregistrement();
    if (longueurEnregistrement == 0)
        return RefuserOuverture(fichier, nom);
    fichier.Tampon.assign(longueurEnregistrement, 0);

    // Offset 0 is the deletion byte. Descriptors are read until their lengths fill the record:
    // lengths 10, 4 and 6 in a record of 21 give offsets 1, 11 and 15, and the loop ends at 21.
    uint32_t decalage = 1;
    while (decalage < longueurEnregistrement) {
        ChampDBase champ;
        if (f.Lire(champ.Descripteur.data(), 32) != 32)
            return RefuserOuverture(fichier, nom);
        // A length of 0 would never advance the offset, and a field past the end would be read
        // outside the buffer.
        if (champ.Longueur() == 0 || decalage + champ.Longueur() > longueurEnregistrement)
            return RefuserOuverture(fichier, nom);
        champ.Decalage = static_cast<uint16_t>(decalage);
        fichier.Champs.push_back(champ);
        decalage += champ.Longueur();
    }
    fichier.NombreChamps = static_cast<uint32_t>(fichier.Champs.size());
    f.Lire(fichier.OctetsFin.data(), 2);
    f.Positionner(fichier.LongueurEntete());
    return true;
}

void ParcourirEnregistrementsDBase(FichierDBase &fichier, const RappelDBase &rappel)
{
    if (!fichier.Ouvert())
        return;
    TFluxFichier &f = *fichier.Fichier;
    f.Positionner(fichier.LongueurEntete());
    fichier.EnregistrementCourant = 0;
    const auto nombre = static_cast<int32_t>(fichier.NombreEnregistrements());
    const auto longueur = static_cast<int64_t>(fichier.Tampon.size());
    bool arret = false;
    while (!arret && fichier.EnregistrementCourant < nombre) {
        // Counted before the deletion test: with the second of three records deleted, the callback
        // sees 1 and 3.
        ++fichier.EnregistrementCourant;
        // A file shorter than its header announces ends the walk.
        if (f.Lire(fichier.Tampon.data(), longueur) != longueur)
            break;
        if (fichier.Tampon[0] < '*' && rappel)
            arret = rappel(fichier);
    }
}

void ParcourirFichierDBase(const std::string &nom, const RappelDBase &rappel)
{
    FichierDBase fichier;
    // Closes when the scope is left, by an exception too.
    struct Fermeture {
        FichierDBase &Fichier;
        ~Fermeture() { FermerFichierDBase(Fichier); }
    } fermeture{fichier};
    if (!OuvrirFichierDBase(nom, fichier))
        return;
    try {
        ParcourirEnregistrementsDBase(fichier, rappel);
    } catch (const EDBError &erreur) {
        Montrer(erreur.what(), GenreConfirmationOuInformation);
    } catch (const EConvertError &) {
        Montrer(FormaterTexte(Traduire("DBaseErreurConversionDonnees"), {nom}), GenreConfirmationOuInformation);
        throw;
    }
}

void LireChampDBaseTexte(const FichierDBase &fichier, const std::string &nomChamp, std::string &texte)
{
    // Emptied first, so that the early returns, and an exception from the error report, leave no
    // former value.
    texte.clear();
    const ChampDBase *trouve = nullptr;
    for (const ChampDBase &champ : fichier.Champs) {
        if (champ.Nom() == nomChamp) {
            trouve = &champ;
            break;
        }
    }
    if (trouve == nullptr) {
        SignalerErreurDBase(FormaterTexte(Traduire("DBaseChampManquant_SS"), {nomChamp, fichier.Nom}));
        return;
    }
    if (trouve->Type() != 'C') {
        SignalerErreurDBase(Traduire("DBaseErreurConversionEnChaine") + "\r\n" +
                            FormaterTexte(Traduire("DBaseNomFichierNomDuChamp_SS"), {fichier.Nom, nomChamp}));
        return;
    }
    // A length is one byte, 255 at most, so the longest field still has a zero after it.
    char tampon[256] = {};
    const size_t debut = trouve->Decalage;
    const size_t longueur = trouve->Longueur();
    if (debut + longueur <= fichier.Tampon.size())
        std::memcpy(tampon, fichier.Tampon.data() + debut, longueur);
    ConvertirOemVersAnsi(tampon, tampon);
    texte = tampon;
    SupprimerBlancsAGauche(texte);
    SupprimerBlancsADroite(texte);
}
