// Test helpers of the appreciation entry pages on the demo school: its
// teachers, classes, services and pupils found by what they are, the
// selections a menu posts, the entries a page posts, and the changes a
// test makes to the school (a period closed, a profile's right, a layout's
// column) in place, as the main server's orders would.
#pragma once

#include "base/KelBulletin.h"
#include "base/KelClasse.h"
#include "base/KelProfesseur.h"
#include "base/KelRelationClasseEleve.h"
#include "base/KelRelationPeriodeClasse.h"
#include "base/KelService.h"
#include "http/kit/KelHttpChaine.h"
#include "http/sessions/KelHttpCryptage.h"
#include "pages/AideTestsPages.h"
#include "pages/FicheAppreciationsService.h"
#include "tables/KelAppreciation.h"
#include "tables/KelAutorisationProfesseur.h"
#include "tables/KelEleve.h"
#include "tools/DemoBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace aide_appreciations {

constexpr uint32_t Trimestre1 = 1, Trimestre2 = 2;

inline uint32_t Professeur(std::string_view nom)
{
    return aide_pages::PremierEnregistrement<TableProfesseur>(
        [&](const EnregistrementProfesseur &p) { return LireChaineCourte(p.Nom, sizeof p.Nom - 1) == nom; });
}

inline uint32_t Classe(std::string_view nom)
{
    return aide_pages::PremierEnregistrement<TableClasse>([&](const EnregistrementClasse &) { return NomClasse() == nom; });
}

// The first service of that shape, in record order.
inline uint32_t Service(const std::function<bool(const EnregistrementService &)> &garder)
{
    return aide_pages::PremierEnregistrement<TableService>(
        [&](const EnregistrementService &s) { return s.MarqueSuppression == 0 && garder(s); });
}
inline uint32_t ServiceDeClasse(uint32_t professeur, uint32_t classe, uint8_t genre = ServiceDeMatiere)
{
    return Service([=](const EnregistrementService &s) {
        return s.Professeur == professeur && s.Classe == classe && s.Groupe == 0 && s.ServiceMatiere == genre;
    });
}
// A group service (no class) of the teacher, or of another teacher with a class part in that class.
inline uint32_t ServiceDeGroupe(const std::function<bool(const EnregistrementService &)> &garder)
{
    return Service([&](const EnregistrementService &s) { return s.Classe == 0 && s.Groupe != 0 && garder(s); });
}
inline bool ServiceAPartieDans(uint32_t service, uint32_t classe)
{
    TableService::GardePosition garde;
    bool trouve = false;
    if (TableService::AllerA(service))
        ParcourirSousServices([&] {
            trouve = trouve || TableService::Courant().Classe == classe;
            return false;
        });
    return trouve;
}

// The pupils of the class over the period, ascending.
inline std::vector<uint32_t> ElevesDe(uint32_t classe, uint32_t periode)
{
    BornesDePeriode bornes;
    BornesPeriode(periode, bornes);
    std::vector<uint32_t> eleves;
    ParcourirElevesDeLaClasseNumero(
        classe,
        [&] {
            eleves.push_back(EleveCourant());
            return false;
        },
        false, bornes.Debut, bornes.Fin);
    std::sort(eleves.begin(), eleves.end());
    eleves.erase(std::unique(eleves.begin(), eleves.end()), eleves.end());
    return eleves;
}

// The lines of a service's appreciation sheet as a teacher's page lists them.
inline std::vector<TLigneAppreciationsService> LignesFiche(uint32_t professeur, uint32_t service, uint8_t mode,
                                                          uint32_t classeOuGroupe, uint32_t periode = Trimestre1)
{
    TDemandeFiche d;
    d.Service = service;
    d.Periode = periode;
    d.ModePage = mode;
    d.ClasseOuGroupe = classeOuGroupe;
    d.Utilisateur = professeur;
    return ChargerFicheAppreciationsService(d).Lignes;
}

inline std::string Selection(uint32_t premier, int64_t second, uint32_t periode, uint32_t mode = 0)
{
    return std::to_string(premier) + "^%" + std::to_string(second) + "^%^%" + std::to_string(periode) + "^%" +
           std::to_string(mode) + "^%";
}
inline std::string SelectionPied(uint32_t classe, int64_t genre, int64_t emplacement, uint32_t periode)
{
    return std::to_string(classe) + "^%" + std::to_string(genre) + "^%" + std::to_string(emplacement) + "^%" +
           std::to_string(periode) + "^%0^%";
}

// A record of a report-card appreciation entry, and the entry.
struct Appreciation {
    uint32_t Eleve, Service, Classe, Genre;
    std::string Texte;
};
inline std::string Enregistrements(const std::vector<Appreciation> &appreciations)
{
    std::string texte;
    for (const Appreciation &a : appreciations)
        texte += (texte.empty() ? "" : "@\xA3") + std::to_string(a.Eleve) + "\xA7|" + std::to_string(a.Service) +
                 "\xA7|" + std::to_string(a.Classe) + "\xA7|" + std::to_string(a.Genre) + "\xA7|" + a.Texte;
    return texte;
}
inline std::string SaisieBulletin(uint32_t periode, uint32_t service, const std::vector<Appreciation> &appreciations)
{
    return std::to_string(periode) + "^%" + std::to_string(service) + "^%" + Enregistrements(appreciations) + "^%";
}
// A record of a footer appreciation entry, and the entry.
struct AppreciationPied {
    uint32_t Eleve, Emplacement;
    std::string Texte;
};
inline std::string EnregistrementsPied(const std::vector<AppreciationPied> &appreciations)
{
    std::string texte;
    for (const AppreciationPied &a : appreciations)
        texte += (texte.empty() ? "" : "@\xA3") + std::to_string(a.Eleve) + "\xA7|" + std::to_string(a.Emplacement) +
                 "\xA7|" + a.Texte + "\xA7|";
    return texte;
}
inline std::string SaisiePied(uint32_t classe, uint32_t periode, const std::vector<AppreciationPied> &appreciations)
{
    return std::to_string(classe) + "^%" + std::to_string(periode) + "^%" + EnregistrementsPied(appreciations) + "^%";
}

// The text stored, "(none)" without one.
inline std::string Stockee(uint32_t service, uint32_t eleve, int32_t genre, uint32_t classe, uint32_t periode)
{
    TableAppreciation::GardePosition garde;
    if (!ChercherAppreciation(service, eleve, genre, classe, periode))
        return "(none)";
    return TexteAppreciation(TableAppreciation::Courant());
}

// ---------------------------------------------------------------- the school changed in place

// The text of an appreciation, created or reworded (the demo has some).
inline bool Poser(uint32_t service, uint32_t eleve, int32_t genre, uint32_t classe, uint32_t periode,
                  std::string_view texte)
{
    TableAppreciation::GardePosition garde;
    if (ChercherAppreciation(service, eleve, genre, classe, periode))
        return ModifierAppreciationIntitule(texte);
    return CreerAppreciation(eleve, classe, service, genre, periode, texte);
}

inline void Cloturer(uint32_t periode, uint32_t classe, bool close)
{
    TableRelationPeriodeClasse::GardePosition garde;
    bool trouve = false;
    TableRelationPeriodeClasse::Parcourir([&] {
        EnregistrementRelationPeriodeClasse &r = TableRelationPeriodeClasse::Courant();
        if (r.Classe != classe || r.Periode != periode)
            return false;
        r.Cloture = close ? 1 : 0;
        trouve = ModifierEnregistrement(TableRelationPeriodeClasse::Table()).Reussi;
        return true;
    });
    ASSERT_TRUE(trouve);
}

// A new profile with every right but those given (block A or B, number).
inline uint32_t ProfilSans(const char *libelle, std::initializer_list<std::pair<bool, size_t>> retires,
                           std::initializer_list<std::pair<bool, size_t>> ajoutes = {})
{
    return demo::Ajouter<TableAutorisationProfesseur>([&](EnregistrementAutorisationProfesseur &p) {
        demo::Texte(p.Libelle, libelle);
        std::fill(std::begin(p.DroitsGeneraux), std::end(p.DroitsGeneraux), 1);
        std::fill(std::begin(p.DroitsA), std::end(p.DroitsA), 1);
        std::fill(std::begin(p.DroitsB), std::end(p.DroitsB), 1);
        for (const auto &[blocA, n] : retires)
            (blocA ? p.DroitsA : p.DroitsB)[n] = 0;
        for (const auto &[blocA, n] : ajoutes)
            (blocA ? p.DroitsA : p.DroitsB)[n] = 1;
    });
}
inline void DonnerProfil(uint32_t professeur, uint32_t profil)
{
    TableProfesseur::GardePosition garde;
    ASSERT_TRUE(TableProfesseur::AllerA(professeur));
    TableProfesseur::Courant().Profil = profil;
    ASSERT_TRUE(ModifierEnregistrement(TableProfesseur::Table()).Reussi);
}
inline uint32_t ProfilDe(uint32_t professeur)
{
    TableProfesseur::GardePosition garde;
    return TableProfesseur::AllerA(professeur) ? TableProfesseur::Courant().Profil : 0;
}

// The layout's appreciation column (0 to 2) or footer slot (1 to 7) used or not.
inline void UtiliserColonne(uint32_t bulletin, uint32_t colonne, bool utilisee)
{
    TableBulletin::GardePosition garde;
    ASSERT_TRUE(TableBulletin::AllerA(bulletin));
    TableBulletin::Courant().Colonnes[colonne].Affiche = utilisee ? 1 : 0;
    ASSERT_TRUE(ModifierEnregistrement(TableBulletin::Table()).Reussi);
}

// The flags that make a subject service show its sub-services.
inline void MontrerSousServices(uint32_t service, bool montrer)
{
    TableService::GardePosition garde;
    ASSERT_TRUE(TableService::AllerA(service));
    TableService::Courant().Indicateur = montrer ? 1 : 0;
    TableService::Courant().AppreciationSousServices = montrer ? 1 : 0;
    ASSERT_TRUE(ModifierEnregistrement(TableService::Table()).Reussi);
}

// ---------------------------------------------------------------- pages

// The data a page sealed for the session in its initialisation call.
inline std::string DonneesScellees(const std::string &page, const std::string &fonction, uint32_t session)
{
    const std::string appel = fonction + " ('";
    const size_t debut = page.find(appel);
    if (debut == std::string::npos)
        return std::string();
    const size_t cle = page.find("', '", debut);
    const size_t fin = page.find("')", cle);
    if (cle == std::string::npos || fin == std::string::npos)
        return std::string();
    return DechiffrerDonneeSession(page.substr(cle + 4, fin - cle - 4), session, false, ModeDonneeSignee);
}

// The items of a text cut by a separator (the last one kept when empty).
inline std::vector<std::string> Couper(std::string texte, std::string_view separateur)
{
    std::vector<std::string> items;
    while (!texte.empty()) {
        std::string item;
        ExtraireChaine(texte, separateur, item);
        items.push_back(item);
    }
    return items;
}

} // namespace aide_appreciations
