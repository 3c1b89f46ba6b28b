// The teachers' menus: the period list of the menu's data and what each
// menu posts for a period.
//
// Items "id\xB5kind\xB5label": kind 0 every homework and 1 the year (id 0; the
// year's label holds one label per period system, joined by "*"), 2 the
// fixed periods 1 to 6 (trimesters 1 to 3, semesters 1 and 2, the year),
// 4 the free periods (id: the period's record). Needs
// ProfesseurScript_Menu_ClasseGroupe.js.
"use strict";

var Menu_PeriodeTousLesDevoirs = 0, Menu_PeriodeAnnee = 1, Menu_PeriodeFixe = 2, Menu_PeriodeLibre = 4;
var Menu_DernierePeriodeFixe = 6;

function Menu_LirePeriodes(ATexte) {
  return Menu_LireListe(ATexte).Items.map(function (AChamps) {
    return { Id: parseInt(AChamps[0], 10) || 0, Genre: parseInt(AChamps[1], 10) || 0,
             Libelles: String(AChamps[2] || "").split(Menu_SeparateurSousValeurs) };
  });
}

// The period system of a fixed period (1 trimesters, 2 semesters, 3 the year).
function Menu_SystemePeriode(AId) { return AId <= 3 ? 1 : AId <= 5 ? 2 : 3; }

// The periods a class or group of these systems may choose: the fixed
// periods of its systems (every one when `AToutes`), the others always.
function Menu_PeriodesDe(APeriodes, ASystemes, AToutes) {
  return APeriodes.filter(function (P) {
    return P.Genre != Menu_PeriodeFixe || AToutes || ASystemes.indexOf(Menu_SystemePeriode(P.Id)) >= 0;
  });
}

// The label of a period item for a class or group of these systems.
function Menu_LibellePeriode(APeriode, ASystemes) {
  if (APeriode.Genre != Menu_PeriodeAnnee) return APeriode.Libelles[0];
  var LSysteme = ASystemes.length > 0 ? ASystemes[0] : 3;
  return APeriode.Libelles[LSysteme - 1] || APeriode.Libelles[0];
}

// What the statement menu posts as fifth field: the period code (0 a
// period of the system, 1 the year, 2 every homework, 3 a free period).
function Menu_CodePeriodeReleve(APeriode) {
  switch (APeriode.Genre) {
    case Menu_PeriodeAnnee: return 1;
    case Menu_PeriodeTousLesDevoirs: return 2;
    case Menu_PeriodeLibre: return 3;
    default: return 0;
  }
}

// What the report card menu posts as fifth field: the rank of a period
// within its class's system, or 6 + the rank of a free period.
function Menu_SelecteurBulletin(APeriode, APeriodes) {
  if (APeriode.Genre == Menu_PeriodeFixe) {
    var LPremiere = [0, 1, 4, 6][Menu_SystemePeriode(APeriode.Id)];
    return APeriode.Id - LPremiere;
  }
  var LRang = 0;
  for (var i = 0; i < APeriodes.length; i++) {
    if (APeriodes[i].Genre != Menu_PeriodeLibre) continue;
    LRang++;
    if (APeriodes[i].Id == APeriode.Id) return Menu_DernierePeriodeFixe + LRang;
  }
  return 0;
}

if (typeof module !== "undefined" && module.exports)
  module.exports = { Menu_LirePeriodes: Menu_LirePeriodes, Menu_PeriodesDe: Menu_PeriodesDe,
                     Menu_SelecteurBulletin: Menu_SelecteurBulletin, Menu_CodePeriodeReleve: Menu_CodePeriodeReleve };
