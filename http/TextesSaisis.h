// What a post must hold to be stored whole, never cut.
//
// A page posts its fields each closed by its separator, in a text sealed
// for the session: after the last field comes only the filling of the
// last block (fewer than 16 random letters or digits). Anything else there
// means a field held the post's own separator, so that a text was cut and
// what followed it would be dropped: the post is refused whole. A typed
// text holding a control character (a NUL would cut it where it is
// stored) is refused too; tab, carriage return and line feed are kept.
#pragma once

#include <string>
#include <string_view>

// Fewer than 16 letters or digits: the filling of a sealed post.
bool RemplissageSeulement(std::string_view reste);
// No control character but tab, CR and LF (nor DEL).
bool TexteSaisiEnregistrable(std::string_view texte);
// The post's last field, closed by its separator (SeparateurListe), taken
// off `donnees` into `texte`: false when it would be kept cut (no closing
// separator, anything but the filling after it, a character no page keeps).
bool ExtraireDernierTexteSaisi(std::string &donnees, std::string &texte);
