#include "ScriptFixture.h"
#include "qbswf/script/as_function.h"

#include <clocale>
#include <cmath>

namespace qbswf {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class Values : public ScriptFixture, public testing::WithParamInterface<const char*> {
protected:
    Values() { EXPECT_TRUE(std::setlocale(LC_ALL, GetParam())); }
    ~Values() override { std::setlocale(LC_ALL, "C"); }
};

INSTANTIATE_TEST_SUITE_P(Locales, Values, testing::Values("C", "de_DE.UTF-8"));

TEST_P(Values, ConvertToTextNumberAndTruth) {
    struct Row {
        as_value value;
        const char* type;
        const char* text;
        double number;
        bool truth;
    };
    const Row rows[] = {
        {{}, "undefined", "undefined", NaN, false},
        {nullptr, "null", "null", NaN, false},
        {true, "boolean", "true", 1, true},
        {false, "boolean", "false", 0, false},
        {-0.0, "number", "-0", 0, false},
        {0.1 + 0.2, "number", "0.3", 0.1 + 0.2, true},
        {1.0 / 3, "number", "0.33333333333333", 1.0 / 3, true},
        {1e15, "number", "1e+15", 1e15, true},
        {-NaN, "number", "NaN", NaN, true},
        {"", "string", "", NaN, false},
        {"0", "string", "0", 0, true},
        {" 1.5", "string", " 1.5", 1.5, true},
        {"1,5", "string", "1,5", NaN, true},
        {"12 ", "string", "12 ", NaN, true},
        {"0x10", "string", "0x10", 16, true},
        {L"\u00e9", "string", "\xC3\xA9", NaN, true},
        {new as_object(nullptr), "object", "[object Object]", NaN, true},
    };
    for (const auto& [value, type, text, number, truth] : rows) {
        SCOPED_TRACE(text);
        qb_string scratch;
        EXPECT_STREQ(value._typeof(), type);
        EXPECT_STREQ(value.to_string(scratch).c_str(), text);
        EXPECT_STREQ(value.to_string(), value.is_string() ? text : "");
        EXPECT_THAT(value.to_number(), testing::NanSensitiveDoubleEq(number));
        EXPECT_EQ(value.to_bool(), truth);
    }
}

TEST_P(Values, CompareLooselyFromTheLeft) {
    const as_value object = new as_object(nullptr);
    const as_value values[] = {{}, nullptr, true, false, 1, 2, 0, NaN, "1.0", "a", "A", object};
    // A row is the left operand, a column the right one.
    const char* const equal[] = {
        "xx..........",  // undefined
        "xx..........",  // null
        "..x.xx.xx...",  // true
        "...x..x.....",  // false
        "..x.x...x...",  // 1
        ".....x......",  // 2
        "...x..x.....",  // 0
        "............",  // NaN
        "..x.x...x...",  // "1.0"
        ".........x..",  // "a"
        "..........x.",  // "A"
        "...........x",  // object
    };
    for (size_t left = 0; left < std::size(values); ++left) {
        std::string row;
        for (const as_value& right : values) row += values[left].operator==(right) ? 'x' : '.';
        EXPECT_EQ(row, equal[left]) << "row " << left;
    }
}

using Value = ScriptFixture;

TEST_F(Value, ReadsABoundPropertyWhenCopiedAndSharesAnUnboundOne) {
    run("n = 0; o = {}; o.addProperty('next', function() { return ++n; }, null);");
    as_value bound;
    ASSERT_TRUE(variable("o").get_member("next", &bound));
    ASSERT_TRUE(bound.is_property());

    const as_value copy = bound;
    EXPECT_EQ(copy.to_number(), 1);
    EXPECT_EQ(bound.to_number(), 2);
    EXPECT_TRUE(bound.operator==(3));
    EXPECT_FALSE(as_value(4).operator==(bound));

    bound.set_property_target(nullptr);
    EXPECT_EQ(as_value(bound).to_property(), bound.to_property());
}

TEST_F(Value, SharesPermanentAndCountedStringsAndOutlivesItsSource) {
    const qb_string& permanent = player->intern("a text that is too long to be inline");
    EXPECT_EQ(&as_value(as_value(permanent)).to_qb_string(), &permanent);

    as_value counted;
    counted.set_string(new as_string("shared"));
    const as_value copy = counted;
    EXPECT_EQ(&copy.to_qb_string(), &counted.to_qb_string());
    counted.set_string(counted.to_string() + 1);
    EXPECT_STREQ(copy.to_string(), "shared");
    EXPECT_STREQ(counted.to_string(), "hared");

    as_value holder = new as_object(nullptr);
    holder.to_object()->set_member("text", "owned by the object that is being replaced");
    holder.get_member("text", &holder);
    EXPECT_STREQ(holder.to_string(), "owned by the object that is being replaced");
}

}  // namespace
}  // namespace qbswf
