// The registry of objects created on demand (windows opened from a menu):
// each object with the address of the variable that holds it, so that the
// next creation can free the one still open. An object appears at most once.
#pragma once

#include <cstddef>

// False for a null object or one already registered.
bool EnregistrerAssociation(void *objet, void *compagnon);
// False for a null object, an empty registry or an object not registered.
bool RetirerAssociation(void *objet);
// The companion of a registered object, nullptr when it is not.
void *CompagnonAssociation(void *objet);
size_t NombreAssociations();
