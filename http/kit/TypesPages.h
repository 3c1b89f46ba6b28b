// The kinds of the pages of both spaces, by number: the parents' pages,
// then the teachers', then the unknown kind. The number is what a page
// request carries and what the ring's records keep (TypePage), so the
// values never change; the names, titles and colours of each kind are the
// dispatch's (KelPrincipalServeurHttp.h).
#pragma once

#include <cstdint>

// Page kinds: 0 to 12 the parents' pages, 13 to 25 the teachers', 26 unknown.
enum TypePage : uint8_t {
    PageInfoDiv = 0,
    PageAgenda = 1,
    PageMenus = 2,
    PageVacances = 3,
    PageReleve = 4,
    PageBulletin = 5,
    PageOrientation = 6,
    PageOrientationSaisie = 7,
    PageVek = 8,
    PageRetard = 9,
    PageAutres = 10,
    PageCompte = 11,
    PageAccueilParent = 12,
    PageVarlixSaisieClasse = 13,
    PageVarlixSaisieGroupe = 14,
    PageVarlixReleve = 15,
    PageVarlixOrientationSaisie = 16,
    PageVarlixSaisieAppreciationClasse = 17,
    PageVarlixSaisieAppreciationGroupe = 18,
    PageVarlixSaisieAppreciationPiedPage = 19,
    PageVarlixBulletin = 20,
    PageVarlixAgenda = 21,
    PageVarlixMenus = 22,
    PageVarlixVacances = 23,
    PageVarlixCompte = 24,
    PageAccueilProfesseur = 25,
    PageInconnue = 26,
};
constexpr uint8_t PremierePageParent = PageInfoDiv;
constexpr uint8_t DernierePageParent = PageAccueilParent;
constexpr uint8_t PremierePageProfesseur = PageVarlixSaisieClasse;
constexpr uint8_t DernierePageProfesseur = PageAccueilProfesseur;
