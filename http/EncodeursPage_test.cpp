/*
 * Checks what each page encoder escapes, drops or lets through: script strings turn quotes, angle
 * brackets and "&" into \x codes but leave the Latin-1 byte 0xE9 as it is.
 */
#include "http/EncodeursPage.h"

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

} // namespace
