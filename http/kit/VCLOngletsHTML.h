// The tab menu of the header frame of each web space: a bar of tabs, each
// with a row of sub-tabs; choosing a sub-tab posts the header's page form
// so that the matching page is composed in the sub-tab's target frame.
//
// The header composer creates a menu, adds the tabs and sub-tabs, fills
// the fields, then asks for the script of the page head (ComposerScript,
// placed between script tags) and for the page body (ComposerCorps, from
// the body tag to the end of the outer table). The functions the generated
// text calls (changeclass, Onglet_ComposeOnglet, remplircombo and the
// others, and the connection object of the frame "enteteconnexion") are
// those of the delivered scripts.
//
// Tab and sub-tab numbers start at 1 and only grow; an invisible tab takes
// no number and drops the sub-tabs added under it. Captions are stored in
// Latin-1 capitals. Every value lands in the text through the encoder of
// its place (EncodeursPage.h); names of tabs, sub-tabs and forms, which
// become script identifiers, keep only [A-Za-z0-9_]; ListeEleves is a
// script expression (of the markup kit, Balisage.h). A menu without any
// tab still gives a well-formed script.
#pragma once

#include "http/kit/Balisage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TypeLigneOnglet {
    uint32_t Onglet = 0;
    uint32_t SousOnglet = 0; // 0 for a tab row
    int32_t Reserve = 0;
    int32_t Largeur = 0;
    std::string NomOnglet;
    std::string NomSousOnglet;
    std::string Libelle;
    std::string CouleurActive;
    std::string CouleurInactive;
    std::string Cible;
    bool Defaut = false;
};

class TMenuJavascript {
public:
    bool AvecIdentification = false;
    bool EstConnecte = false;
    bool AvecListeEleves = false;
    uint32_t NumeroSession = 0;
    std::string DerniereConnexion;
    std::string CleSessionPage;
    std::string CleConnexion;
    std::string EtatConnexionChiffre;
    // The account token of the session (JetonCompteSession), ciphered as
    // the session key is: what names the account to the window.
    std::string JetonCompteChiffre;
    std::string NomTitre;
    std::string NomEtablissement;
    std::string TexteLogin;
    Script ListeEleves;
    std::string NomCadreOnglet;
    std::string FormNom;
    std::string FormIdentification;
    std::string FormAction;
    std::string FormNomEntete;
    std::string TexteSeConnecter;
    std::string TexteSeDeconnecter;
    std::string FormActionEntete;
    std::string TitreENT;

    void AjouterOnglet(bool visible, std::string_view nom, std::string_view libelle, std::string_view couleurActive,
                       std::string_view couleurInactive, int32_t largeur, int32_t reserve);
    void AjouterSousOnglet(bool condition, std::string_view nom, std::string_view libelle,
                           std::string_view couleurActive, std::string_view couleurInactive, std::string_view cible,
                           int32_t largeur, int32_t reserve, bool defaut);
    uint32_t NombreOnglets() const;
    Script ComposerScript() const;
    Html ComposerCorps() const;

    const std::vector<TypeLigneOnglet> &Lignes() const { return lignes_; }

private:
    std::string TexteFonctionsSousOnglets() const;
    std::string TexteActiverOnglet() const;
    std::string TexteCacherSousOnglets() const;
    std::string TexteRevenirSurOnglet() const;
    std::string TexteFonctionsOnglets() const;
    std::string TexteFonctionsClic() const;
    std::string Form(const std::string &nom) const;
    TypeLigneOnglet NouvelleLigne(uint32_t sousOnglet, std::string_view libelle, std::string_view couleurActive,
                                  std::string_view couleurInactive, int32_t largeur, int32_t reserve) const;

    std::string nomOngletCourant_;
    uint32_t numeroOngletCourant_ = 0;
    uint32_t numeroSousOngletCourant_ = 0;
    bool ongletCourantVisible_ = false;
    std::vector<TypeLigneOnglet> lignes_; // in (tab, sub-tab) order
};
