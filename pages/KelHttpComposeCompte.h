// The account pages (parents' page "compte", teachers' page
// "varlixcompte"): a parent changes the password and the contact details
// of his account, a teacher his password and his login. The page never
// changes the account itself: it queues the change ahead of the other
// entries and answers the wait page, whose script asks the page again;
// once the change is applied, a checking action tells whether it took.
//
// The account is the session's: the identified parent (record and parent
// number) or teacher. Every typed current password is checked against
// that account's stored password (VerifierMotDePasseCompte: constant
// time, a wrong one counted as a failed login, none tried while the
// address or the session is held back); so is the new password the
// checking action is given. A new password must be 1 to 12 characters
// without control characters, a new login 1 to 32 characters, without a
// blank at either end (kept as typed, never trimmed), that no other
// teacher has; a session opened by a platform ticket may change neither
// (refused). Actions, with their data ("^%"-ended fields):
//   parents  1 current and new password; 2 e-mail recipient flag, e-mail,
//            and with the base's SMS option (OctetOptionSms) the SMS flag
//            and the mobile
//            number; 3 the new password (check);
//   teachers 1 current and new password; 2 current password, a field not
//            used, new login; 3 the new password, 4 the new login (checks).
// Data that do not read are a data error; contact details that do not read
// whole (a field too many, as a text holding "^%" makes, a field too few,
// a value too long or with a control character) are refused whole and the
// parent told why. An e-mail or mobile posted as the page showed it (a
// value typed in the main server's screens with "^%" is shown without it)
// stays as stored. While a change of the account waits in the ring, the
// page is the wait page.
//
// Main thread, inside a composition; table positions are kept.
#pragma once

#include "http/entries/ContratPage.h"

TResultatPage ComposerPageCompte(const TContextePage &contexte);
TResultatPage ComposerPageCompteDetail(const TContextePage &contexte);
TResultatPage ComposerPageCompteVarlix(const TContextePage &contexte);
TResultatPage ComposerPageCompteVarlixDetail(const TContextePage &contexte);
