#include "http/kit/EncodeursPage.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

TEST(EncodeursPage, ScriptStringsCssAndIdentifiers)
{
    EXPECT_EQ(jsString("a\\b\"c'd</script>&\r\n\x01\xe9"), "a\\\\b\\x22c\\x27d\\x3C/script\\x3E\\x26\\r\\n\\x01\xe9");
    EXPECT_EQ(html("<b>\"&\xe9"), "&lt;b&gt;&quot;&amp;&eacute;");
    EXPECT_EQ(css("#FF00ff; background:url(javascript:x)"), "#FF00ff backgroundurljavascriptx");
    EXPECT_EQ(css("10.5%, -2"), "10.5%, -2");
    EXPECT_EQ(identifiant("onglet_1\");alert(1)//"), "onglet_1alert1");
}

// What xml() writes reads back as the same text, in an element or an
// attribute, whatever the value holds.
TEST(EncodeursPage, XmlTextsReadBackUnchanged)
{
    const std::string valeur = "a<b>&c\"d'e</faultstring>]]>\t\r\n";
    pugi::xml_document document;
    const std::string texte = "<x a=\"" + xml(valeur) + "\" b='" + xml(valeur) + "'>" + xml(valeur) + "</x>";
    ASSERT_TRUE(document.load_string(texte.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) << texte;
    EXPECT_EQ(document.child("x").child_value(), valeur);
    EXPECT_EQ(document.child("x").attribute("a").value(), valeur);
    EXPECT_EQ(document.child("x").attribute("b").value(), valeur);
    // Control characters that XML cannot carry are replaced, never written.
    EXPECT_EQ(xml(std::string("a\x01\x1F\0b", 5)), "a???b");
    EXPECT_EQ(xml("\xE9"), "\xE9");
}

} // namespace
