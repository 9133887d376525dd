// TextFormat objects, and the text fields that scripts make and restyle with them.

#include "ScriptFixture.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/text/font.h"
#include "tools/swf/Text.h"

namespace qbswf {
namespace {

/// The movie exports one font, "menufont", named "Menu Serif".
class TextFormats : public ScriptFixture {
protected:
    TextFormats() {
        play({swf::defineFont(1, swf::Font{.codes = {'A'}, .advances = std::vector<int>{600}}),
              swf::defineFontName(1, "Menu Serif"), swf::exportAsset(1, "menufont"), swf::showFrame()});
    }
    font* exportedFont() { return cast_to<movie_definition_sub>(root->get_movie_definition())->get_font(1); }
};

TEST_F(TextFormats, HoldOnlyTheAttributesGiven) {
    expectScripts({
        {"f = new TextFormat('Arial', 12); n = []; for (k in f) n.push(k); n.sort(); trace(n + ' ' + f.size);",
         "font,size 12"},
        {"f = new TextFormat(); n = 0; for (k in f) n++; trace(n + ' ' + f.font);", "0 undefined"},
        {"f = new TextFormat('a', 1, 2, true, false, true, 'u', 't', 'center', 3, 4, 5, 6, 7); n = []; "
         "for (k in f) n.push(k + '=' + f[k]); n.sort(); trace(n);",
         "align=center,bold=true,color=2,font=a,indent=5,italic=false,leading=6,leftMargin=3,rightMargin=4,size=1,"
         "target=t,underline=true,url=u"},
    });
}

TEST_F(TextFormats, FieldsAreMadeAtTheirPlaceInPixels) {
    expectScripts({
        {"f = createTextField('label', 3, 10, 20, 100, 30); trace(f == label); trace(f._name + ' ' + f._x + ' ' + "
         "f._y);",
         "true label 10 20"},
        {"trace(label.getTextFormat().font + ' ' + label.getTextFormat().size);", "Times New Roman 240"},
        {"createTextField('label', 3, 0, 0, 5, 5); trace(label._x);", "0"},
    });
    const auto* field = cast_to<edit_text_character>(find("label"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->get_depth(), 3 + display_list::FIRST_SCRIPT_DEPTH);
    EXPECT_EQ(field->get_definition()->bounds.x_max, 5 * 20);
    expectErrors({
        {"trace(createTextField('a', 1, 2, 3, 4));", "createTextField: the number of arguments must be 6\n"},
        {"trace(createTextField('a', 1, 2, 3, 4, 5, 6));", "createTextField: the number of arguments must be 6\n"},
    });
    EXPECT_EQ(takeOutput(), "null null");
    EXPECT_EQ(find("a"), nullptr);
}

TEST_F(TextFormats, AreReadAndAppliedByTextFields) {
    run("createTextField('t', 1, 0, 0, 100, 20);");
    expectScripts({
        {"trace(t.getTextFormat().color); t.textColor = 0xffffff; trace(t.getTextFormat().color);", "-16777216 -1"},
        {"g = t.getTextFormat(); trace(g.align + ' ' + g.bold + ' ' + g.italic + ' ' + g.leftMargin + ' ' + "
         "g.letterSpacing);",
         "left false false 0 0"},
        {"f = new TextFormat(); f.size = 300; f.color = 0xff0000; t.setTextFormat(f); g = t.getTextFormat(); "
         "trace(g.font + ' ' + g.size + ' ' + g.color);",
         "Times New Roman 300 -65536"},
        {"f = new TextFormat(); f.align = 'center'; f.leftMargin = 40; f.letterSpacing = 2; t.setTextFormat(f); "
         "g = t.getTextFormat(); trace(g.align + ' ' + g.leftMargin + ' ' + g.letterSpacing);",
         "center 40 2"},
        {"f.align = 'middle'; t.setTextFormat(f); trace(t.getTextFormat().align);", "center"},
        {"t.setTextFormat(); t.setTextFormat(new TextFormat('x'), 2); t.setTextFormat({font: 'y'}); "
         "trace(t.getTextFormat().font);",
         "Times New Roman"},
        {"f = new TextFormat('Other'); f.bold = true; t.setTextFormat(f); g = t.getTextFormat(); "
         "trace(g.font + ' ' + g.bold + ' ' + g.italic + ' ' + g.size);",
         "Other true false 300"},
    });
}

TEST_F(TextFormats, NameTheMoviesExportedFontsAndChangeThemInPlace) {
    run("createTextField('t', 1, 0, 0, 100, 20); t.setTextFormat(new TextFormat('menufont', 200, 0, false, true));");
    const auto* field = cast_to<edit_text_character>(find("t"));
    ASSERT_TRUE(field);
    font* exported = exportedFont();
    ASSERT_TRUE(exported);
    EXPECT_TRUE(exported->is_italic());
    EXPECT_EQ(std::string(exported->get_name().view()), "menufont");
    EXPECT_EQ(run("trace(t.getTextFormat().font + ' ' + t.getTextFormat().italic);"), "menufont true");
}

TEST_F(TextFormats, EventConstantsAreHidden) {
    expectScripts({{"trace(flash.Events.MouseEvent.CLICK);", "click"},
                   {"n = 0; for (k in flash.Events) n++; for (k in flash.Events.MouseEvent) n++; for (k in flash) n++; "
                    "trace(n);",
                    "0"}});
}

}  // namespace
}  // namespace qbswf
