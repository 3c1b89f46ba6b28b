// The encoders of the pages: every value written into a page goes through
// one of them, according to where it lands.
//
//   html(v)      page text or attribute value: the HTML escape of the
//                foundation (quotes, <, >, &, accented letters as entities;
//                CR becomes a line break)
//   jsString(v)  inside a script string literal, '...' or "...", whether the
//                literal stands in a script element or in an event
//                attribute: backslash, quotes, <, >, &, line breaks and
//                control characters become \-escapes, so the script reads
//                back exactly the text given
//   xml(v)       SOAP text or attribute value: &, <, >, " and ' become
//                entity references, tab, line feed and carriage return
//                character references (so that they read back as they
//                were); the other control characters, which XML 1.0
//                cannot carry, become "?"; other bytes are kept (the
//                document declares their encoding)
//   css(v)       a style value: only [-#%.,0-9A-Za-z ] is kept
//
// Names that become script identifiers or element ids (forms, tabs) are
// code constants; identifiant(v) keeps only [A-Za-z0-9_] of them, so that
// none can ever carry script.
#pragma once

#include <string>
#include <string_view>

std::string html(std::string_view valeur);
std::string jsString(std::string_view valeur);
std::string xml(std::string_view valeur);
std::string css(std::string_view valeur);
std::string identifiant(std::string_view valeur);
