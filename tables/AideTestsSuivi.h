// For the tests of the pupil-life tables (follow-ups, pupils' files,
// communications, lateness): their on-disk records and those of the tables
// they point to, laid out by hand at the offsets of their file layouts.
#pragma once

#include "base/ToutesTables.h"
#include "foundation/Calendrier.h"
#include "foundation/Octets.h"
#include "tables/AideTestsVieScolaire.h"

#include <string>
#include <string_view>

namespace aide_suivi {

inline std::string Vide(uint32_t ligne, uint32_t identifiant)
{
    EcrivainOctets d(LignesRegistre[ligne - 1].TailleDisque);
    d.U32A(static_cast<size_t>(LignesRegistre[ligne - 1].DisqueIdentifiant), identifiant);
    return d.Prendre();
}

// The same with a 32-bit value at an offset, for tables with a unique key:
// the first place of an absence (4), the label of an SMS template (4: its
// length byte and first character, 0x4101 = "A").
inline std::string VideAvec(uint32_t ligne, uint32_t identifiant, size_t decalage, uint32_t valeur)
{
    std::string d = Vide(ligne, identifiant);
    EcrivainOctets e(d.size());
    e.OctetsA(0, d.data(), d.size());
    e.U32A(decalage, valeur);
    return e.Prendre();
}

// Pupils (names unique here).
using aide_vie_scolaire::Eleve;

// Agents (36 bytes): identifier 0, name string[25] at 8, kind 34.
inline std::string Agent(uint32_t identifiant, std::string_view nom)
{
    EcrivainOctets d(36);
    d.U32A(0, identifiant);
    d.ChaineCourteA(8, nom, 25);
    d.U8A(34, 6);
    return d.Prendre();
}

// Letter templates (312 bytes): identifier 0, title string[20] at 4.
inline std::string LettreType(uint32_t identifiant, std::string_view titre)
{
    EcrivainOctets d(312);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, titre, 20);
    return d.Prendre();
}

// Lateness reasons (48 bytes): identifier 0, code string[2] at 4, label string[28] at 7.
inline std::string MotifRetard(uint32_t identifiant, std::string_view libelle)
{
    EcrivainOctets d(48);
    d.U32A(0, identifiant);
    d.ChaineCourteA(7, libelle, 28);
    return d.Prendre();
}

// Follow-up actions (40 bytes): identifier 0, code string[5] at 4, label
// string[25] at 10, sent flag 36.
inline std::string ActionDeSuivi(uint32_t identifiant, std::string_view code, std::string_view libelle, uint8_t envoi)
{
    EcrivainOctets d(40);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, code, 5);
    d.ChaineCourteA(10, libelle, 25);
    d.U8A(36, envoi);
    return d.Prendre();
}

// Lateness (56 bytes): identifier 0, place 4, pupil 8, reason 12,
// settlement 16, letter template 20, due date 24, selection 32, SMS
// template 36, SMS selection 40, text string[8] at 41, duration 52.
struct Retard {
    uint32_t Identifiant = 0, Place = 0, Eleve = 0, Motif = 0;
    uint8_t Reglement = 0;
    uint32_t LettreType = 0;
    TDateTime DateEcheance = 0;
    uint8_t Selection = 0;
    uint32_t SMSType = 0;
    uint8_t SelectionSMS = 0;
    std::string Texte{};
    uint32_t Duree = 0;

    std::string Disque() const
    {
        EcrivainOctets d(56);
        d.U32A(0, Identifiant);
        d.U32A(4, Place);
        d.U32A(8, Eleve);
        d.U32A(12, Motif);
        d.U8A(16, Reglement);
        d.U32A(20, LettreType);
        d.F64A(24, DateEcheance);
        d.U8A(32, Selection);
        d.U32A(36, SMSType);
        d.U8A(40, SelectionSMS);
        d.ChaineCourteA(41, Texte, 8);
        d.U32A(52, Duree);
        return d.Prendre();
    }
};

// Follow-ups (200 bytes): identifier 0, origin 4, text A string[24] at 8,
// letter template 36, SMS template 40, kind of origin 44, comment
// string[50] at 45, flags 96 and 97, action 104, agent 108, date 112,
// person string[20] at 120, response action 144, response agent 148,
// response date 152, responding person string[20] at 160, text B
// string[12] at 184.
struct Suivi {
    uint32_t Identifiant = 0, Origine = 0;
    std::string TexteA{};
    uint32_t LettreType = 0, SMSType = 0;
    uint8_t GenreOrigine = 0;
    std::string Commentaire{};
    uint8_t IndicateurA = 0, IndicateurB = 0;
    uint32_t Action = 0, Agent = 0;
    TDateTime Date = 0;
    std::string Interlocuteur{};
    uint32_t ActionReponse = 0, AgentReponse = 0;
    TDateTime DateReponse = 0;
    std::string InterlocuteurReponse{}, TexteB{};

    std::string Disque() const
    {
        EcrivainOctets d(200);
        d.U32A(0, Identifiant);
        d.U32A(4, Origine);
        d.ChaineCourteA(8, TexteA, 24);
        d.U32A(36, LettreType);
        d.U32A(40, SMSType);
        d.U8A(44, GenreOrigine);
        d.ChaineCourteA(45, Commentaire, 50);
        d.U8A(96, IndicateurA);
        d.U8A(97, IndicateurB);
        d.U32A(104, Action);
        d.U32A(108, Agent);
        d.F64A(112, Date);
        d.ChaineCourteA(120, Interlocuteur, 20);
        d.U32A(144, ActionReponse);
        d.U32A(148, AgentReponse);
        d.F64A(152, DateReponse);
        d.ChaineCourteA(160, InterlocuteurReponse, 20);
        d.ChaineCourteA(184, TexteB, 12);
        return d.Prendre();
    }
};

// Pupils' files (304 bytes): identifier 0, kind 4, pupil 8, object 12,
// agent 16, place 20, actor 24, witness 28, date 32, text string[255] at
// 40, byte 296, web flag 297.
struct Dossier {
    uint32_t Identifiant = 0;
    uint8_t Genre = 0;
    uint32_t Eleve = 0, Objet = 0, Agent = 0, Lieu = 0, Acteur = 0, Temoin = 0;
    TDateTime Date = 0;
    std::string Texte{};
    uint8_t Octet1 = 1, Web = 0;

    std::string Disque() const
    {
        EcrivainOctets d(304);
        d.U32A(0, Identifiant);
        d.U8A(4, Genre);
        d.U32A(8, Eleve);
        d.U32A(12, Objet);
        d.U32A(16, Agent);
        d.U32A(20, Lieu);
        d.U32A(24, Acteur);
        d.U32A(28, Temoin);
        d.F64A(32, Date);
        d.ChaineCourteA(40, Texte, 255);
        d.U8A(296, Octet1);
        d.U8A(297, Web);
        return d.Prendre();
    }
};

// Elements of files (20 bytes): identifier 0, file 4, kind 8, element 12, web flag 16.
inline std::string ElementDossier(uint32_t identifiant, uint32_t dossier, uint8_t genre, uint32_t element,
                                  uint8_t web = 0)
{
    EcrivainOctets d(20);
    d.U32A(0, identifiant);
    d.U32A(4, dossier);
    d.U8A(8, genre);
    d.U32A(12, element);
    d.U8A(16, web);
    return d.Prendre();
}

// Objects of files (52 bytes): identifier 0, kind 4, label string[40] at
// 5, mandatory flag 46, colour 48.
inline std::string ObjetDossier(uint32_t identifiant, uint8_t genre, std::string_view libelle, uint8_t obligatoire,
                                uint32_t couleur)
{
    EcrivainOctets d(52);
    d.U32A(0, identifiant);
    d.U8A(4, genre);
    d.ChaineCourteA(5, libelle, 40);
    d.U8A(46, obligatoire);
    d.U32A(48, couleur);
    return d.Prendre();
}

// Places and actors of files (48 bytes): identifier 0, name string[40] at 4.
inline std::string NomDossier(uint32_t identifiant, std::string_view nom)
{
    EcrivainOctets d(48);
    d.U32A(0, identifiant);
    d.ChaineCourteA(4, nom, 40);
    return d.Prendre();
}

// Communications (112 bytes): identifier 0, pupil 4, date 8, action 16,
// agent 20, letter sent 24, SMS template 28, name string[20] at 32,
// comment string[50] at 53, byte 104.
struct Communication {
    uint32_t Identifiant = 0, Eleve = 0;
    TDateTime Date = 0;
    uint32_t Action = 0, Agent = 0, Courrier = 0, SMSType = 0;
    std::string Nom{}, Commentaire{};
    uint8_t Octet1 = 0;

    std::string Disque() const
    {
        EcrivainOctets d(112);
        d.U32A(0, Identifiant);
        d.U32A(4, Eleve);
        d.F64A(8, Date);
        d.U32A(16, Action);
        d.U32A(20, Agent);
        d.U32A(24, Courrier);
        d.U32A(28, SMSType);
        d.ChaineCourteA(32, Nom, 20);
        d.ChaineCourteA(53, Commentaire, 50);
        d.U8A(104, Octet1);
        return d.Prendre();
    }
};

} // namespace aide_suivi
