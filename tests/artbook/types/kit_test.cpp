// The object types' shared kit: the face names reach the fonts as CP932 bytes, which holds
// only while every art-book source is compiled to that character set.
#include "artbook/types/kit.h"
#include "tests/artbook/content_fixture.h"

#include <gtest/gtest.h>

#include <string>

TEST(TypeKit, FaceNamesAreTheCp932Names) {
    struct Case {
        const char* face;
        const char* utf8;
    };
    const Case cases[] = {
        {gGothicFace, "ＭＳ ゴシック"},
        {gMinchoFace, "ＭＳ 明朝"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(c.face), cp932(c.utf8)) << c.utf8;
}
