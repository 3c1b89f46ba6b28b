// The teachers' menus: the fourth list of the menu's data (services,
// pupils or footer appreciations) and the choices it offers for a class or
// group and a period.
//
// Services "1@\xA3": service, principal service, attached service, class or
// group, subject, sub-subject, class name, group name, teacher, own flag,
// then the active flag of each period relation of the service (period 1
// first). Pupils "0@\xA3": name, pupil, class, then the flags T1, T2, T3,
// S1, S2, year of the pupil's time in the class (none for a class of
// another system). Footer "2@\xA3": the (class, period, layout) triples,
// "@\xA3", then the layouts' items (layout, label, group code, slot). Needs
// ProfesseurScript_Menu_ClasseGroupe.js.
"use strict";

// A choice of the fourth list: its label and the numbers it posts.
function Menu_Choix(ALibelle, ASecond, ATroisieme) {
  return { Libelle: ALibelle, Second: ASecond, Troisieme: ATroisieme || 0 };
}

function Menu_LireServices(ATexte) {
  return Menu_LireListe(ATexte).Items.map(function (C) {
    return { Service: parseInt(C[0], 10) || 0, ClasseOuGroupe: parseInt(C[3], 10) || 0, Matiere: C[4] || "",
             SousMatiere: C[5] || "", NomGroupe: C[7] || "", Professeur: C[8] || "", Propre: C[9] == "1",
             Actives: C.slice(10) };
  });
}

function Menu_LireEleves(ATexte) {
  return Menu_LireListe(ATexte).Items.map(function (C) {
    return { Nom: C[0] || "", Eleve: parseInt(C[1], 10) || 0, Classe: parseInt(C[2], 10) || 0, Drapeaux: C.slice(3) };
  });
}

function Menu_LirePiedDePage(ATexte) {
  var LTexte = String(ATexte || "");
  var LParties = LTexte.split(Menu_SeparateurEntete);
  var LLire = function (APartie) {
    return APartie ? CouperDonnees(APartie, Menu_SeparateurItems).map(function (I) { return I.split(Menu_SeparateurChamps); }) : [];
  };
  return {
    Triples: LLire(LParties[1]).map(function (C) {
      return { Classe: parseInt(C[0], 10) || 0, Periode: parseInt(C[1], 10) || 0, Bulletin: parseInt(C[2], 10) || 0 };
    }),
    Items: LLire(LParties[2]).map(function (C) {
      return { Bulletin: parseInt(C[0], 10) || 0, Libelle: C[1] || "", Code: parseInt(C[2], 10) || 0,
               Emplacement: parseInt(C[3], 10) || 0 };
    })
  };
}

// The services of a class or group taught in the period.
function Menu_ChoixServices(AServices, ANumero, APeriode, AGroupes) {
  return AServices.filter(function (S) {
    if (S.ClasseOuGroupe != ANumero) return false;
    if (!APeriode || APeriode.Id < 1) return true;
    var LActive = S.Actives[APeriode.Id - 1];
    return LActive === undefined || LActive != "0";
  }).map(function (S) {
    var LLibelle = S.Matiere + (S.SousMatiere ? " - " + S.SousMatiere : "");
    if (!AGroupes && S.NomGroupe) LLibelle += " (" + S.NomGroupe + ")";
    if (!S.Propre) LLibelle += " - " + S.Professeur;
    return Menu_Choix(LLibelle, S.Service);
  });
}

// The index of a fixed period among the pupil flags T1, T2, T3, S1, S2, year.
function Menu_IndexDrapeau(APeriode) {
  return APeriode && APeriode.Genre == Menu_PeriodeFixe ? APeriode.Id - 1 : -1;
}

// The pupils of a class who belong to it during the period.
function Menu_ChoixEleves(AEleves, AClasse, APeriode) {
  var LIndex = Menu_IndexDrapeau(APeriode);
  return AEleves.filter(function (E) {
    if (E.Classe != AClasse) return false;
    return LIndex < 0 || E.Drapeaux.length == 0 || E.Drapeaux[LIndex] == "1";
  }).map(function (E) { return Menu_Choix(E.Nom, E.Eleve); });
}

// The footer appreciations of the class's layout for the period: a group
// item posts its code as second number, a slot its slot as third.
function Menu_ChoixPiedDePage(APied, AClasse, APeriode) {
  var LBulletin = 0;
  APied.Triples.forEach(function (T) {
    if (T.Classe == AClasse && APeriode && T.Periode == APeriode.Id) LBulletin = T.Bulletin;
  });
  if (LBulletin == 0) return [];
  return APied.Items.filter(function (I) { return I.Bulletin == LBulletin; }).map(function (I) {
    return I.Emplacement == 0 ? Menu_Choix(I.Libelle, I.Code, 0) : Menu_Choix("\xA0\xA0" + I.Libelle, 0, I.Emplacement);
  });
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { Menu_LireServices: Menu_LireServices, Menu_LireEleves: Menu_LireEleves,
                     Menu_LirePiedDePage: Menu_LirePiedDePage, Menu_ChoixServices: Menu_ChoixServices,
                     Menu_ChoixEleves: Menu_ChoixEleves, Menu_ChoixPiedDePage: Menu_ChoixPiedDePage };
