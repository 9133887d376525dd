/*
 * Tests the CAttributes container and its XML form with GoogleTest. The first cases stay in memory
 * and check look-up by name or index, conversion between kinds, and groups. The XML cases send a
 * container through toXml, which writes it to a memory file, and fromXml, which parses text into a
 * container; copyThroughXml joins the two. The texture case also fills the shared VideoHooks and
 * empties them again at its end.
 */
#include "FileFixtures.h"
#include "kelvor/io/CAttributes.h"
#include "kelvor/io/CXMLAttributesReader.h"
#include "kelvor/io/CXMLAttributesWriter.h"
#include "kelvor/io/xml/CXMLWriter.h"

#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

// This program does not link the video layer, and so shows that attributes need no more of it than the hooks.
namespace kelvor::video {
class ITexture : public IReferenceCounted {};
class CLight : public IReferenceCounted {};
class IVideoDriver : public IReferenceCounted {
public:
    ITexture wall;
};
}  // namespace kelvor::video

namespace kelvor::io {
namespace {

// The null entry ends the list and is no literal, so the valid indices are 0 and 1.
constexpr const char* Levels[] = {"low", "high", nullptr};

boost::intrusive_ptr<CMemoryWriteFile> toXml(CAttributes& attributes) {
    const auto file = makeRef<CMemoryWriteFile>();
    EXPECT_TRUE(CXMLAttributesWriter(makeRef<CXMLWriter>(file), true).write(&attributes));
    return file;
}

// Passes the reader's result on instead of expecting success, because the malformed-input case has
// to see a failure.
bool fromXml(std::string_view xml, CAttributes& attributes) {
    return CXMLAttributesReader(createIXMLReader(fileOf(xml).get())).read(&attributes);
}

void copyThroughXml(CAttributes& from, CAttributes& to) {
    EXPECT_TRUE(fromXml(written(*toXml(from)), to));
}

TEST(Attributes, AddAppendsAndSetConverts) {
    CAttributes a;
    a.addInt("a", 1);
    // The second "a" is appended, not merged: the name finds the first one, while index 1 reaches
    // this one, whose 2.5 is cut to 2.
    a.addFloat("a", 2.5f);
    EXPECT_EQ(a.getFloat("a"), 1);
    EXPECT_EQ(a.getInt(1), 2);

    // Setting keeps the kind an attribute already has, so 7.9 becomes 7 in the int. "b" does not
    // exist yet and is created as a bool, which then turns 0 into false. Index 3 lies past the
    // three attributes, so that call adds nothing.
    a.setAttribute("a", 7.9f);
    a.setAttribute("b", true);
    a.setAttribute("b", 0);
    a.setAttribute(3, 5);
    EXPECT_EQ(a.getString(0), "7");
    EXPECT_EQ(a.getString("b"), "false");
    EXPECT_EQ(a.getAttributeCount(), 3u);

    // A null string removes the first "a". The float of the same name is now the one found, and
    // "b" moves from index 2 to 1.
    a.setAttribute("a", static_cast<const char*>(nullptr));
    EXPECT_EQ(a.getAttributeType("a"), ATTRIBUTE_FLOAT);
    EXPECT_STREQ(a.getAttributeName(1), "b");
}

TEST(Attributes, MissingAndUnconvertibleValuesHaveTheirOwnDefaults) {
    CAttributes a;
    a.addInt("int", 1);
    EXPECT_EQ(a.getAttributeType(-1), 30);
    EXPECT_STREQ(a.getAttributeTypeString("missing"), L"unknown");
    // "int" holds 1, yet it reads as the fallback for an impossible conversion, not as something
    // made from 1: here the identity rotation, further down the box from -1 to 1 and opaque white.
    EXPECT_EQ(a.getQuaternion("missing"), core::quaternion(0, 1, 0, 0));
    EXPECT_EQ(a.getQuaternion("int"), core::quaternion(0, 0, 0, 1));
    EXPECT_EQ(a.getBox3d("missing"), core::aabbox3df(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(a.getBox3d("int"), core::aabbox3df(-1, -1, -1, 1, 1, 1));
    EXPECT_EQ(a.getColor("missing").toPacked(), 0u);
    EXPECT_EQ(a.getColor("int").toPacked(), 0xFFFFFFFF);
    EXPECT_EQ(a.getEnum("int", Levels), -1);
}

TEST(Attributes, GroupsAreFoundAgainAndTheCurrentOneStaysValid) {
    CAttributes a;
    a.push(3);
    a.addInt("inner", 1);
    a.pop();
    // There is no group left to leave, so this second pop must keep the root current.
    a.pop();
    // The root has a single group, so index 1 selects nothing; had the group been entered, "inner"
    // would exist.
    a.setGroup(1);
    EXPECT_FALSE(a.existsAttribute("inner"));
    EXPECT_EQ(a.getGroupsCount(), 1u);
    // An existing group of that name is entered again rather than added twice. The earlier push(3)
    // made "group3", the same name that "group" and 3 form here.
    a.push("group", 3);
    EXPECT_STREQ(a.getGroupName(), "group3");
    EXPECT_TRUE(a.existsAttribute("inner"));
    a.clear();
    EXPECT_STREQ(a.getGroupName(), "");
    EXPECT_EQ(a.getGroupsCount(), 0u);
}

TEST(Attributes, EachKindReadsTextItsOwnWay) {
    // Each row stores text as one kind and gives what it must read back as. Number lists skip
    // other characters: "a-1b2c3d4" gives -1, 2, 3 and drops the fourth number, while "10 20"
    // leaves the third component at 0. In "info 0 banan 5" the "inf" and "nan" inside words must
    // not count as numbers.
    const struct {
        E_ATTRIBUTE_KIND kind;
        const wchar_t *text, *normal;
        // Number lists give their first component, cut towards zero. A colour gives the byte pairs
        // of its text in reverse, so 01020304 reads as 0x04030201.
        int32_t asInt;
        // One non-zero component is enough: "0, 5" is true although its integer is 0. The bool
        // kind does not accept "True", but the string kind does.
        bool asBool;
    } cases[] = {
        {ATTRIBUTE_INT, L" -12abc", L"-12", -12, true},
        {ATTRIBUTE_FLOAT, L"-2.75x", L"-2.75", -2, true},
        {ATTRIBUTE_BOOL, L"True", L"false", 0, false},
        {ATTRIBUTE_STRING, L"True", L"True", 0, true},
        {ATTRIBUTE_ENUM, L"any", L"any", -1, true},
        {ATTRIBUTE_VECTOR3D, L"10 20", L"10, 20, 0", 10, true},
        {ATTRIBUTE_VECTOR3D, L"a-1b2c3d4", L"-1, 2, 3", -1, true},
        {ATTRIBUTE_VECTOR2D, L"info 0 banan 5", L"0, 5", 0, true},
        {ATTRIBUTE_POSITION2D, L"1.9, -1.9", L"1, -1", 1, true},
        {ATTRIBUTE_COLOR, L"01020304", L"01020304", 0x04030201, true},
        {ATTRIBUTE_COLOR, L"nonsense", L"00000000", 0, false},
        {ATTRIBUTE_COLORF, L"1, 0, 0, 0", L"1, 0, 0, 0", 0xFF00, true},
        {ATTRIBUTE_INT_LIST, L"", L"", 0, false},
    };
    for (const auto& [kind, text, normal, asInt, asBool] : cases) {
        CAttributes a;
        a.addStringAs(kind, "v", text);
        EXPECT_EQ(a.getStringW(0), normal);
        EXPECT_EQ(a.getInt(0), asInt) << text;
        EXPECT_EQ(a.getBool(0), asBool) << text;
    }
}

TEST(Attributes, NumbersConvertBetweenShapes) {
    CAttributes a;
    a.addPosition2d("position", {5, 6});
    a.addVector3d("vector", {1, 2, 3});
    a.addTriangle3d("triangle", {{0, 2, 0}, {1, 2, 0}, {0, 2, 1}});
    // A unit quaternion, as 0.36 + 0.64 = 1, so its y can be recovered from the matrix up to
    // rounding.
    a.addQuaternion("turn", {0, 0.6f, 0, 0.8f});
    a.addMatrix("matrix", a.getMatrix("turn"));
    // A position supplies both corners of the rectangle. As a matrix it overwrites the first two
    // elements of the identity, whereas a 3D vector becomes the translation in elements 12 to 14.
    EXPECT_EQ(a.getRect("position"), core::recti(5, 6, 5, 6));
    EXPECT_EQ(a.getMatrix("position"),
              core::matrix4(std::array<float, 16>{5, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}.data()));
    EXPECT_EQ(a.getMatrix("vector"),
              core::matrix4(std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}.data()));
    // The triangle lies at y = 2, and 1 * 2 + d = 0 gives d = -2. The corner order decides whether
    // the normal points up or down.
    EXPECT_EQ(a.getPlane3d("triangle"), core::plane3df({0, 1, 0}, -2));
    EXPECT_NEAR(a.getQuaternion("matrix").y, 0.6f, 1e-6f);

    // A shorter vector leaves the remaining component at 0, but a single number fills all three.
    a.setAttribute("vector", core::vector2di(8, 9));
    EXPECT_EQ(a.getString("vector"), "8, 9, 0");
    a.setAttribute("vector", 4);
    EXPECT_EQ(a.getString("vector"), "4, 4, 4");
}

TEST(Attributes, EveryChannelValueSurvivesInFloatsAndIntegers) {
    CAttributes a;
    a.addColor("color", {255, 128, 0, 255});
    a.addVector4di("integers", {});
    EXPECT_EQ(a.getStringW("color"), L"ffff8000");
    for (uint32_t value = 0; value < 256; ++value) {
        // Repeating the byte and flipping different bits in each copy keeps the channels distinct,
        // so a swap would show: 0x12 gives 0x12ED1D13. Over the loop each channel takes all 256
        // values.
        const auto color = video::SColor::fromPacked(value * 0x01010101 ^ 0x00FF0F01);
        a.setAttribute("integers", color);
        a.setAttribute("color", a.getColor("integers"));
        a.setAttribute("color", a.getInt("color"));
        EXPECT_EQ(a.getColor("color"), color);
    }
}

TEST(Attributes, TextKindsConvert) {
    CAttributes a;
    std::array<uint8_t, 3> bytes = {0x00, 0xAB, 0xFF};
    a.addBinary("binary", bytes.data(), 3);
    EXPECT_EQ(a.getString("binary"), "00abff");
    // Upper-case digits read as 0, and a lone last digit is the high half of its byte, so "ABf"
    // gives 00 f0. The third byte was 0xFF and must be cleared, as the data is shorter than the
    // buffer.
    a.setAttribute("binary", "ABf");
    a.getBinaryData("binary", bytes.data(), 3);
    EXPECT_EQ(bytes, (std::array<uint8_t, 3>{0, 0xF0, 0}));

    a.addEnum("level", "HIGH", Levels);
    a.addEnum("beyond", 2, Levels);
    // The attribute's own index ignores case, so "HIGH" is 1; the look-up in a given list is exact
    // and finds nothing. Index 2 meets the null entry and yields an empty text.
    EXPECT_EQ(a.getInt("level"), 1);
    EXPECT_EQ(a.getEnum("level", Levels), -1);
    EXPECT_STREQ(a.getEnum("beyond"), "");
    std::vector<std::string> literals;
    a.getAttributeEnumerationLiteralsOfEnumeration("level", literals);
    EXPECT_EQ(literals, (std::vector<std::string>{"low", "high"}));
    // Of literals that differ only in case, the attribute's own index takes the first, the exact look-up its twin.
    constexpr const char* Twins[] = {"low", "LOW", "L\xD6W", nullptr};
    a.addEnum("twin", "LOW", Twins);
    EXPECT_EQ(a.getInt("twin"), 0);
    EXPECT_EQ(a.getEnum("twin", Twins), 1);
    a.addEnum("accented", "l\xF6w", Twins);
    EXPECT_EQ(a.getInt("accented"), -1) << "only A to Z have a case";

    a.addString("narrow", "");
    // A narrow string keeps the low byte of each character, so U+0141 becomes 0x41, "A".
    a.setAttribute("narrow", L"\u0141bcd");
    EXPECT_EQ(a.getStringW("narrow"), L"Abcd");
    char buffer[3];
    a.getString("narrow", buffer);
    EXPECT_STREQ(buffer, "Ab");
}

TEST(AttributesXml, HasOneElementForEachAttributeAndGroup) {
    CAttributes a;
    a.addInt("speed", 3);
    a.addArray("list", {L"x", L"y"});
    a.push("node");
    a.addVector3d("pos", {1, 2, 3});
    a.pop();
    // The tabs and line breaks in the raw string are part of the expected output, so reindenting
    // it breaks the test.
    EXPECT_EQ(writtenWide(*toXml(a)),
              L"\uFEFF"
              LR"(<?xml version="1.0"?>
<attributes>
	<int name="speed" value="3" />
	<stringwarray name="list" count="2" value0="x" value1="y" />
	<group name="node">
		<vector3d name="pos" value="1, 2, 3" />
	</group>
</attributes>
)");
}

TEST(AttributesXml, EveryKindOfValueSurvives) {
    CAttributes a, b;
    const core::vector3df p(1, -2.5f, 0.9f), q(4, 5, 6), r(7, 8, 9);
    const core::matrix4 matrix(std::array<float, 16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}.data());
    a.push("outer");
    a.push("in<ner");
// Adds the value to a at once under the type's name, and queues a check that builds the same value
// again and compares it with b. The checks capture by reference and must run after b is filled,
// with the inner group current.
#define SURVIVES(Type, ...)          \
    a.add##Type(#Type, __VA_ARGS__); \
    checks.push_back([&] { EXPECT_TRUE(b.get##Type(#Type) == decltype(b.get##Type(0))(__VA_ARGS__)) << #Type; })
    std::vector<std::function<void()>> checks;
    SURVIVES(Int, INT32_MIN);
    SURVIVES(Float, 0.9f);
    SURVIVES(Bool, true);
    SURVIVES(String, "a \"<b>\" &amp; \xE9");
    SURVIVES(Color, video::SColor(1, 2, 254, 128));
    SURVIVES(Colorf, video::SColorf(0.1f, 0.2f, 0.3f, 2));
    SURVIVES(Vector2d, core::vector2df(1e-5f, 1e6f));
    SURVIVES(Vector3d, p);
    SURVIVES(Vector4d, core::vector4df(1, 2, 3, 4));
    // 16'777'217 is 2^24 + 1, the first whole number a float cannot hold, so integers must not
    // pass through float.
    SURVIVES(Vector2di, core::vector2di(INT32_MAX, 16'777'217));
    SURVIVES(Vector3di, core::vector3di(1, -2, 3));
    SURVIVES(Vector4di, core::vector4di(1, 2, 3, -4));
    SURVIVES(Position2d, core::position2di(-1, 2));
    SURVIVES(Rect, core::recti(1, 2, 3, 4));
    SURVIVES(Matrix, matrix);
    SURVIVES(Quaternion, core::quaternion(1, 2, 3, 4));
    SURVIVES(Box3d, core::aabbox3df(p, q));
    SURVIVES(Plane3d, core::plane3df(p, 4));
    SURVIVES(Triangle3d, core::triangle3df(p, q, r));
    SURVIVES(Line2d, core::line2df({1, 2}, {3, 4}));
    SURVIVES(Line3d, core::line3df(p, q));
    SURVIVES(Array, std::vector<std::wstring>{L"", L"\u0416", L"c"});
#undef SURVIVES
    a.addString("wide", L"\u0416");
    a.addEnum("enum", 1, Levels);
    a.addBinary("binary", "\x01\xFE", 2);
    a.addStringAs(ATTRIBUTE_FLOAT_LIST, "floats", L"1.5 2 3 4 5");
    a.addStringAs(ATTRIBUTE_INT_LIST, "integers", L"7");
    a.pop();
    a.pop();

    copyThroughXml(a, b);
    // Comparing the documents also covers what has no check of its own below, such as "integers".
    EXPECT_EQ(writtenWide(*toXml(b)), writtenWide(*toXml(a)));
    b.push("outer");
    b.push("in<ner");
    for (const auto& check : checks) check();
    EXPECT_EQ(b.getStringW("wide"), L"\u0416");
    EXPECT_EQ(b.getEnum("enum", Levels), 1);
    EXPECT_EQ(b.getString("binary"), "01fe");
    EXPECT_EQ(b.getString("floats"), "1.5, 2, 3, 4, 5");
}

TEST(AttributesXml, FloatsOfEveryMagnitudeSurvive) {
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Covers exponents of both signs, a value close to the float maximum, the subnormal 1e-40 and
    // the non-finite values.
    for (const float value : {1e6f, 1e-5f, -1.5e7f, 2.34567e-20f, 3.40282e38f, 1e-40f, Infinity, -Infinity, NAN}) {
        CAttributes a, b;
        a.addFloat("scalar", value);
        a.addVector3d("list", {1, value, 2});
        copyThroughXml(a, b);
        for (const float read : {b.getFloat("scalar"), b.getVector3d("list").y}) {
            EXPECT_TRUE(std::isnan(value) ? std::isnan(read) : read == value) << value << " came back as " << read;
        }
        // The number after the value shows that its text was consumed whole: 1e-05 read as 1 and
        // then -5 would put -5 here.
        EXPECT_EQ(b.getVector3d("list").z, 2) << value;
    }
}

TEST(AttributesXml, TexturesGoByNameWhileLightsAndPointersStayBehind) {
    VideoHooks = {[](video::IVideoDriver* driver) { return DriverRef(driver); },
                  [](video::ITexture*, video::IVideoDriver*) { return std::string("wall"); },
                  [](const char* text, video::IVideoDriver* driver) {
                      // Dereferences the driver, so a container without one must not get as far as
                      // this hook.
                      return TextureRef(std::string_view(text) == "wall" ? &driver->wall : nullptr);
                  }};
    video::IVideoDriver driver;
    video::CLight light;
    {
        CAttributes a(&driver), b(&driver), withoutDriver;
        a.addTexture("texture", &driver.wall);
        a.addTexture("none", nullptr);
        a.addLight("light", &light);
        a.addUserPointer("pointer", &light);
        // The light's own reference plus the attribute's; the user pointer adds none.
        EXPECT_EQ(light.getReferenceCount(), 2);
        EXPECT_EQ(a.getUserPointer("pointer"), &light);

        copyThroughXml(a, b);
        copyThroughXml(a, withoutDriver);
        EXPECT_EQ(b.getAttributeCount(), 2u);
        EXPECT_EQ(b.getTexture("texture"), &driver.wall);
        EXPECT_EQ(b.getTexture("none"), nullptr);
        EXPECT_EQ(withoutDriver.getTexture("texture"), nullptr);
        // One reference of its own and one each for a and b.
        EXPECT_EQ(driver.getReferenceCount(), 3);
    }
    // One each for the driver, the wall and the light: no attribute has left a reference to these
    // local objects behind.
    EXPECT_EQ(driver.getReferenceCount() + driver.wall.getReferenceCount() + light.getReferenceCount(), 3);
    VideoHooks = {};
}

TEST(AttributesXml, MalformedInputDoesNoHarm) {
    CAttributes a;
    EXPECT_TRUE(
        fromXml("</group></group><int name='a' value='1'/><float name='b'/><odd name='c'/>"
                "<userPointer name='p' value='0x1234'/><stringwarray name='d' count='2000000000' value0='x'/>",
                a));
    // "a", "b" and "d" remain: a missing value still makes an attribute, while the unknown element
    // and the pointer make none.
    EXPECT_EQ(a.getAttributeCount(), 3u);
    EXPECT_EQ(a.getInt("a"), 1);
    EXPECT_EQ(a.getArray("d").front(), L"x");
    // The claimed count of 2000000000 must not set the size, since just one value is present.
    EXPECT_LE(a.getArray("d").size(), 3u);

    // One call frame per level could exhaust the stack at this depth, so the reader has to report
    // failure instead.
    std::string deep;
    for (int i = 0; i < 100'000; ++i) deep += "<group name='g'>";
    EXPECT_FALSE(fromXml(deep, a));
}

TEST(AttributesXml, ReadsOnlyItsOwnElement) {
    const auto xml = createIXMLReader(fileOf("<node><own><int name='a' value='1'/></own><int name='b'/>").get());
    CXMLAttributesReader reader(xml, true, L"own");
    CAttributes a;
    a.addInt("old", 1);
    xml->read();
    // The parser stands on "node", not "own", so reading fails, yet the old content is already
    // gone.
    EXPECT_FALSE(reader.read(&a));
    EXPECT_EQ(a.getAttributeCount(), 0u);
    xml->read();
    // Reading stops at the end of "own", so "b" is not taken in and the unclosed "node" does no
    // harm.
    EXPECT_TRUE(reader.read(&a));
    EXPECT_EQ(a.getAttributeCount(), 1u);
}

}  // namespace
}  // namespace kelvor::io
