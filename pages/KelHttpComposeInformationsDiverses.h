// The parents' home frame (page "accueil"): a page of the delivered script
// ParentScript_Accueil.js, which shows the welcome text, the message of
// the frame's request (why a login was refused, or nothing) and the
// server's version. The message is handed to the script as a string
// literal (jsString) and shown as text.
//
// The accepted request of an identified parent (`eleve`, the context, not 0)
// moved the session's page number on: the page then hands the next page key
// to the connection frame, as every page of a session does. A home request
// is answered whatever session it names, so no other request gets the key.
//
// Main thread, inside a composition.
#pragma once

#include <cstdint>
#include <string>

void ComposerPageAccueilParent(uint32_t eleve, uint32_t session, const std::string &message, std::string &page);

// Registers the home frame among the parents' frame composers.
void EnregistrerComposeursInformationsDiverses();
