// What a post must hold to be stored whole, never cut.
//
// A page posts its fields each closed by its separator, in a text sealed
// for the session: after the last field comes only the filling of the
// last block (fewer than 16 random letters or digits). Anything else there
// means a field held the post's own separator, so that a text was cut and
// what followed it would be dropped: the post is refused whole. A typed
// text holding a control character (a NUL would cut it where it is
// stored) is refused too; tab, carriage return and line feed are kept.
//
// A typed text is kept as typed: the page tells, before anything is sent,
// a separator of its post it holds, and takes nothing out. A page's data
// carry a typed text whole (TChaineDonneesPage::ChampSaisi), but for the
// separators of its post (the sets below, those of each field), which it
// could not send back: a value the replica holds with such a separator
// (typed in the main server's own screens) is shown without it (so that
// what is shown can be sent), and posted back as shown, it was not changed
// by its author and is never written back stripped (TexteInchange).
#pragma once

#include <span>
#include <string>
#include <string_view>

// The contact details of a parent's account: fields of a "^%" list.
inline constexpr std::string_view SeparateursCoordonnees[] = {"^%"};
// A questionnaire's free answer: a field of a "^%" list.
inline constexpr std::string_view SeparateursReponseQuestionnaire[] = {"^%"};
// The comment of an orientation wish: the last field of a "@\xA3" record
// in a "^%" list (shown on one line, its line breaks as blanks).
inline constexpr std::string_view SeparateursCommentaireOrientation[] = {"^%", "@\xA3"};
// The comment of an assessment: a "\xB5$" field of a "^%" list.
inline constexpr std::string_view SeparateursCommentaireDevoir[] = {"^%", "\xB5$"};
// The statement's appreciation: a field of a "^%" list (its line breaks as
// CR LF, as the text area gives them back and the main server keeps them).
inline constexpr std::string_view SeparateursAppreciationReleve[] = {"^%"};

// Fewer than 16 letters or digits: the filling of a sealed post.
bool RemplissageSeulement(std::string_view reste);
// No control character but tab, CR and LF (nor DEL).
bool TexteSaisiEnregistrable(std::string_view texte);
// The post's last field, closed by its separator (SeparateurListe), taken
// off `donnees` into `texte`: false when it would be kept cut (no closing
// separator, anything but the filling after it, a character no page keeps,
// a NUL anywhere in `donnees`).
bool ExtraireDernierTexteSaisi(std::string &donnees, std::string &texte);

// A stored text as its page shows it: without the separators of its post.
std::string TexteAffiche(std::string_view stocke, std::span<const std::string_view> separateurs);
// Every line break of a text (CR LF, a lone CR or a lone LF) as CR LF.
std::string LignesCRLF(std::string_view texte);
// A posted text leaves the stored one as it is: the same text, or the
// text its page showed of it (TexteAffiche).
bool TexteInchange(std::string_view poste, std::string_view stocke, std::span<const std::string_view> separateurs);
