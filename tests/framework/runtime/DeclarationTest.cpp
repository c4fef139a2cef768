/*
 * Tests Declaration::parse on the member text that plug-ins register: a name, an optional
 * parenthesised parameter list, and an optional "as" result type, with ByRef and array markers on
 * parameters. Well-formed text must yield the expected pieces. Malformed, overlong or overfull
 * text must fail with InvalidDeclaration.
 */
#include "Declaration.h"

#include <gtest/gtest.h>

namespace {

using fw::Declaration;

TEST(Declaration, ReadsTheFormsPlugInsRegister)
{
    struct Case {
        const char* text;
        const char* name;
        bool hasList;
        std::size_t parameters;
        const char* result;
    };
    // The cases show that "as" is accepted in any letter case and that extra spaces between tokens
    // are allowed. An empty "()" still counts as a parameter list. A trailing "()" on a type is
    // left out of resultType, as "Names as String()" gives "String".
    const Case cases[] = {
        {"Title as String", "Title", false, 0, "String"},
        {"Close", "Close", false, 0, ""},
        {"Close()", "Close", true, 0, ""},
        {"Item(index as integer) as CocoaMenuItemKWB", "Item", true, 1, "CocoaMenuItemKWB"},
        {"PictureToStringKWB(p as picture,codec as string,quality as integer,depth as integer) as string",
         "PictureToStringKWB", true, 4, "string"},
        {"QuadToQuadMatrix(frompoints() as object, topoints() as object)", "QuadToQuadMatrix", true, 2, ""},
        {"Gestalt(selector as String, ByRef result as Int32) As Boolean", "Gestalt", true, 2, "Boolean"},
        {"Names as String()", "Names", false, 0, "String"},
        {"  Spaced ( a  as  integer )  as  Double  ", "Spaced", true, 1, "Double"},
    };
    for (const auto& c : cases) {
        auto d = Declaration::parse(c.text);
        ASSERT_TRUE(d.ok()) << c.text << ": " << d.error().message;
        EXPECT_EQ(d->name(), c.name);
        EXPECT_EQ(d->hasParameterList(), c.hasList) << c.text;
        EXPECT_EQ(d->parameters().size(), c.parameters) << c.text;
        EXPECT_EQ(d->resultType(), c.result) << c.text;
    }
    auto quad = Declaration::parse("QuadToQuadMatrix(frompoints() as object, topoints() as object)");
    EXPECT_TRUE(quad->parameters()[0].isArray);
    EXPECT_TRUE(Declaration::parse("Gestalt(s as String, ByRef r as Int32) as Boolean")->parameters()[1].byRef);
    // A computed property needs both a result type and no parameter list: "Title() as String" has
    // a list, and "Close" has no type.
    EXPECT_TRUE(Declaration::parse("Title as String")->isComputedProperty());
    EXPECT_FALSE(Declaration::parse("Title() as String")->isComputedProperty());
    EXPECT_FALSE(Declaration::parse("Close")->isComputedProperty());
}

TEST(Declaration, RefusesMalformedText)
{
    const char* cases[] = {
        "", " ", "1Name", "Name(", "Name)", "Name(a as)", "Name(a integer)", "Name(as integer)",
        "Name(a as integer,)", "Name(,)", "Name as", "Name as 5", "Name(a as integer) as", "Class.Member",
        "Name(a as integer) extra", "Name\t\x01", "Na\xC3\xA9me", "Name(a() as integer(", "Name as String(",
    };
    for (const char* text : cases) {
        auto d = Declaration::parse(text);
        EXPECT_FALSE(d.ok()) << '"' << text << '"';
        // The code is read only from a failed result, so a case that was wrongly accepted reports
        // one failure and never asks a success for its error.
        if (!d.ok()) {
            EXPECT_EQ(d.error().code, fw::RuntimeErrorCode::InvalidDeclaration);
        }
    }
    // A name of only letters is still refused once it is one character past kMaxLength.
    EXPECT_FALSE(Declaration::parse(std::string(Declaration::kMaxLength + 1, 'a')).ok());
    // One hundred parameters, each well formed, must be refused, so the parameter count has a
    // limit below 100.
    std::string many = "Many(";
    for (int i = 0; i < 100; ++i)
        many += (i ? ", p" : "p") + std::to_string(i) + " as integer";
    EXPECT_FALSE(Declaration::parse(many + ")").ok());
}

} // namespace
