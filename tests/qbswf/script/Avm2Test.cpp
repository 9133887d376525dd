// ActionScript 3 blocks assembled here byte by byte from the format: read, run and printed.

#include "ScriptFixture.h"
#include "qbswf/base/log.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/script/abc_def.h"
#include "qbswf/script/as_3_function.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/disasm.h"
#include "qbswf/swf/movie_def_impl.h"
#include "qbswf/swf/stream.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"

#include <cstring>

namespace qbswf {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes u30(uint32_t value) {
    Bytes out;
    do {
        out.push_back(uint8_t((value & 0x7F) | (value > 0x7F ? 0x80 : 0)));
        value >>= 7;
    } while (value);
    return out;
}
Bytes text(const std::string& s) {
    Bytes out = u30(uint32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    return out;
}
Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out = out + part;
    return out;
}

// Strings: 1 "score", 2 "trace", 3 "hi", 4 "Menu". Multinames: 1 score, 2 trace, 3 Menu, 4 an RTQNameL.
const uint8_t kScore = 1, kTrace = 2;

/// The constructor of class Menu: this.score = 42; trace("hi", -5).
const Bytes kConstructor = {
    0xD0, 0x30,          // getlocal_0, pushscope
    0xD0, 0x49,   0x00,  // getlocal_0, constructsuper 0
    0xD0, 0x24,   42,    // getlocal_0, pushbyte 42
    0x68, kScore,        // initproperty score
    0x5D, kTrace,        // findpropstrict trace
    0x2C, 3,             // pushstring "hi"
    0x2D, 1,             // pushint -5
    0x4F, kTrace, 2,     // callpropvoid trace, 2
    0x47,                // returnvoid
};

/// A block whose class Menu has `constructor` for its instance initialiser.
Bytes block(const Bytes& constructor) {
    const double half = 2.5;
    Bytes double_bytes(8);
    std::memcpy(double_bytes.data(), &half, 8);
    return cat({
        {16, 0, 46, 0},  // minor, major
        u30(2),
        {0xFB, 0xFF, 0xFF, 0xFF, 0x0F},  // integers: -5
        u30(2),
        u30(4000000000u),  // unsigned integers
        u30(2),
        double_bytes,  // doubles: 2.5
        u30(5),
        text("score"),
        text("trace"),
        text("hi"),
        text("Menu"),  // strings
        u30(2),
        {0x16},
        u30(0),  // namespaces: the package
        u30(2),
        u30(2),
        u30(1),
        u30(1),  // a namespace set of two
        u30(5),
        {0x07},
        u30(1),
        u30(1),
        {0x07},
        u30(1),
        u30(2),
        {0x07},
        u30(1),
        u30(4),
        {0x11},  // multinames
        // Methods: 0 the constructor, named Menu; 1 with two optional parameters and their names.
        u30(2),
        u30(0),
        u30(0),
        u30(4),
        {0x00},
        u30(2),
        u30(0),
        u30(0),
        u30(0),
        u30(0),
        {0x88},
        u30(2),
        u30(1),
        {0x03},
        u30(0),
        {0x0C},
        u30(1),
        u30(2),
        u30(1),
        u30(1),
        u30(1),
        u30(1),
        u30(2),  // metadata: one record of one item
        // One class: its instance (with a protected namespace, a slot and a method trait with metadata), then the
        // class (a const with a value).
        u30(1),
        u30(3),
        u30(0),
        {0x08},
        u30(1),
        u30(0),
        u30(0),
        u30(2),
        u30(1),
        {0x00},
        u30(1),
        u30(0),
        u30(0),
        u30(2),
        {0x41},
        u30(1),
        u30(1),
        u30(1),
        u30(0),
        u30(1),
        u30(1),
        u30(1),
        {0x06},
        u30(2),
        u30(0),
        u30(1),
        {0x03},
        u30(1),
        u30(1),
        u30(1),
        u30(3),
        {0x04},
        u30(1),
        u30(0),  // one script, its trait the class
        // Bodies: the constructor's, then one for a method that does not exist.
        u30(2),
        u30(0),
        u30(3),
        u30(1),
        u30(0),
        u30(1),
        u30(uint32_t(constructor.size())),
        constructor,
        u30(0),
        u30(0),
        u30(7),
        u30(1),
        u30(1),
        u30(0),
        u30(1),
        u30(1),
        {0x47},
        u30(1),
        u30(0),
        u30(1),
        u30(1),
        u30(0),
        u30(0),
        u30(0),
    });
}

/// A DoABC tag's body read as the loader would, from the open tag.
smart_ptr<abc_def> read_block(player* owner, const Bytes& body) {
    Bytes tag = {uint8_t((82 << 6 | 0x3F) & 0xFF), uint8_t((82 << 6 | 0x3F) >> 8)};  // DoABC, long form
    const uint32_t length = uint32_t(body.size());
    for (int i = 0; i < 4; i++) tag.push_back(uint8_t(length >> (8 * i)));
    tag = tag + body;
    qb_file file(qb_file::memory_buffer, int(tag.size()), tag.data());
    stream in(&file);
    EXPECT_EQ(in.open_tag(), 82);
    smart_ptr<abc_def> abc = new abc_def(owner);
    abc->read(&in, nullptr);
    EXPECT_FALSE(in.overrun());
    EXPECT_EQ(in.get_position(), in.get_tag_end_position());
    in.close_tag();
    return abc;
}

std::string s_traced;

class Avm2 : public ScriptFixture {
protected:
    Avm2() {
        s_traced.clear();
        player->get_global()->set_member(qb_string("trace"),
                                         as_value(new as_c_function(player.get_ptr(), [](const fn_call& call) {
                                             qb_string scratch;
                                             for (int i = 0; i < call.arg_count; i++)
                                                 s_traced += std::string(call.arg(i).to_string(scratch).c_str()) + ";";
                                         })));
    }
    /// Runs the block's constructor on a new object and gives its member "score" as text.
    std::string construct(const Bytes& constructor) {
        const smart_ptr<abc_def> abc = read_block(player.get_ptr(), block(constructor));
        as_3_function* init = abc->get_class_constructor(qb_string("Menu"));
        EXPECT_NE(init, nullptr);
        if (!init) return "";
        const smart_ptr<as_object> object = new as_object(player.get_ptr());
        const as_value result =
            call_method(as_value(init), &env(), as_value(object.get_ptr()), 0, env().get_top_index());
        EXPECT_TRUE(result.is_undefined());
        as_value score;
        if (!object->get_member(qb_string("score"), &score)) return "(none)";
        qb_string scratch;
        return score.to_string(scratch).c_str();
    }
};

TEST_F(Avm2, ReadsEachTableOfTheBlock) {
    const smart_ptr<abc_def> abc = read_block(player.get_ptr(), block(kConstructor));
    EXPECT_EQ(abc->m_integer.size(), 2);
    EXPECT_EQ(abc->get_integer(1), -5);
    EXPECT_EQ(abc->get_uinteger(1), 4000000000u);
    EXPECT_EQ(abc->get_double(1), 2.5);
    EXPECT_EQ(abc->m_string.size(), 5);
    EXPECT_EQ(abc->get_string(4), qb_string("Menu"));
    EXPECT_EQ(abc->get_string(99), qb_string(""));
    EXPECT_EQ(abc->m_ns_set[1].size(), 2);
    ASSERT_EQ(abc->m_multiname.size(), 5);
    EXPECT_EQ(abc->m_multiname[4].kind, 0x11);
    EXPECT_EQ(abc->get_multiname_name(3), qb_string("Menu"));
    EXPECT_EQ(abc->get_namespace_name(1), qb_string(""));
    ASSERT_EQ(abc->m_method.size(), 2);
    const as_3_function* optional = abc->get_method(1);
    EXPECT_EQ(optional->m_param_type.size(), 2);
    ASSERT_EQ(optional->m_options.size(), 2);
    EXPECT_EQ(optional->m_options[1].kind, 0x0C);
    EXPECT_EQ(abc->m_metadata.size(), 1);
    ASSERT_EQ(abc->m_instance.size(), 1);
    const instance_info* menu = abc->m_instance[0].get_ptr();
    EXPECT_EQ(menu->protected_ns, 1);
    ASSERT_EQ(menu->traits.size(), 2);
    EXPECT_EQ(menu->traits[1]->kind, traits_info::METHOD);
    EXPECT_EQ(menu->traits[1]->metadata.size(), 1);
    EXPECT_EQ(abc->m_class[0]->traits[0]->value_kind, 0x03);
    EXPECT_EQ(abc->m_script[0]->traits[0]->kind, traits_info::CLASS);
    EXPECT_EQ(abc->get_method(0)->get_code().size(), int(kConstructor.size()));
    EXPECT_EQ(abc->get_method(0)->m_local_count, 1);
    EXPECT_TRUE(abc->get_method(0)->is(AS_3_FUNCTION));

    // A block without instance records has no constructor; one cut short stops at the tag's end.
    const Bytes empty = cat({{16, 0, 46, 0},
                             u30(0),
                             u30(0),
                             u30(0),
                             u30(0),
                             u30(0),
                             u30(0),
                             u30(0),
                             u30(0),
                             u30(0),
                             u30(0),
                             u30(0),
                             u30(0)});
    EXPECT_EQ(read_block(player.get_ptr(), empty)->get_class_constructor(qb_string("Menu")), nullptr);
    Bytes cut = block(kConstructor);
    cut.resize(40);
    cut.push_back(0xFF);  // a count that the tag cannot hold
    Bytes tag = {uint8_t((82 << 6 | 0x3F) & 0xFF), uint8_t((82 << 6 | 0x3F) >> 8), uint8_t(cut.size()), 0, 0, 0};
    tag = tag + cut;
    qb_file file(qb_file::memory_buffer, int(tag.size()), tag.data());
    stream in(&file);
    in.open_tag();
    const smart_ptr<abc_def> partial = new abc_def(player.get_ptr());
    partial->read(&in, nullptr);
    EXPECT_EQ(partial->get_class_constructor(qb_string("Menu")), nullptr);
}

TEST_F(Avm2, AMethodWhosePlayerIsGoneStillCallsItsReceiver) {
    smart_ptr<qbswf::player> other = new qbswf::player(&context);
    const smart_ptr<abc_def> abc = read_block(other.get_ptr(), block(kConstructor));
    const smart_ptr<as_function> init = abc->get_class_constructor(qb_string("Menu"));
    ASSERT_TRUE(init);
    other = nullptr;
    const smart_ptr<as_object> object = new as_object(nullptr);
    object->set_member(qb_string("trace"), as_value(new as_c_function(nullptr, [](const fn_call& call) {
                           s_traced += std::to_string(call.arg_count) + " arguments, first " +
                                       call.arg(0).to_qb_string().c_str();
                       })));
    as_environment unowned(nullptr);
    call_method(as_value(init.get_ptr()), &unowned, as_value(object.get_ptr()), 0, unowned.get_top_index());
    EXPECT_EQ(s_traced, "2 arguments, first hi");
}

TEST_F(Avm2, AMethodThatOutlivesItsBlockSaysSoAndDoesNothing) {
    // The block holds its methods; a method holding its block as well would keep both for ever.
    smart_ptr<abc_def> abc = read_block(player.get_ptr(), block(kConstructor));
    const smart_ptr<as_function> init = abc->get_class_constructor(qb_string("Menu"));
    ASSERT_TRUE(init);
    const weak_ptr<abc_def> watched = abc.get_ptr();
    abc = nullptr;
    EXPECT_FALSE(watched);
    const smart_ptr<as_object> object = new as_object(player.get_ptr());
    call_method(as_value(init.get_ptr()), &env(), as_value(object.get_ptr()), 0, env().get_top_index());
    EXPECT_EQ(takeErrors(), "error: method 0 outlived its ABC block and does nothing\n");
    as_value score;
    EXPECT_FALSE(object->get_member(qb_string("score"), &score));
    EXPECT_EQ(s_traced, "");
}

TEST_F(Avm2, AConstructorSetsAMemberAndCallsAMethod) {
    EXPECT_EQ(construct(kConstructor), "42");
    EXPECT_EQ(s_traced, "hi;-5;");
    struct Row {
        Bytes code;
        const char* score;
        const char* traced;
    } rows[] = {
        {{0xD0, 0x24, 0xFF, 0x68, kScore, 0x47}, "-1", ""},                            // pushbyte sign-extends
        {{0xD0, 0x24, 1, 0x66, kScore, 0x68, kScore, 0x47}, "undefined", ""},          // a number has no members
        {{0xD0, 0x2F, 1, 0x68, kScore, 0x47}, "2.5", ""},                              // pushdouble
        {{0xD0, 0x2C, 3, 0x68, kScore, 0xA0, 0xD0, 0x24, 7, 0x68, kScore}, "hi", ""},  // add is not run
        {{0xD0, 0x24, 5, 0x4F, kScore, 0, 0x47}, "(none)", ""},        // no such method: both popped, nothing called
        {{0x60, kTrace, 0x30, 0xD0, 0x24, 3, 0x68, kScore}, "3", ""},  // getlex finds the global function
        {{0xD0, 0x68}, "(none)", ""},                                  // an operand cut off by the code's end
        {{0x30, 0x30, 0x68, kScore}, "(none)", ""},                    // pops from an empty stack
    };
    for (const Row& row : rows) {
        s_traced.clear();
        EXPECT_EQ(construct(row.code), row.score);
        EXPECT_EQ(s_traced, row.traced);
    }
    EXPECT_EQ(takeOutput(), "TODO opcode 0xA0");
}

TEST_F(Avm2, TheMovieKeepsTheLastBlockAndItsName) {
    Bytes first = {1, 0, 0, 0, 'o', 'l', 'd', 0};
    Bytes second = {1, 0, 0, 0, 'm', 'e', 'n', 'u', 0};
    play({{82, first + block(kConstructor)}, {82, second + block(kConstructor)}, swf::showFrame()});
    const auto* movie = static_cast<const movie_def_impl*>(root->get_movie_definition());
    const abc_def* abc = movie->get_abc();
    ASSERT_NE(abc, nullptr);
    EXPECT_STREQ(movie->get_abc_name().c_str(), "menu");
    EXPECT_EQ(abc->get_class_constructor(qb_string("Menu")), abc->get_method(0));
}

TEST_F(Avm2, TheRootBecomesAnObjectOfItsSymbolClass) {
    const Bytes flags = {1, 0, 0, 0, 'm', 'e', 'n', 'u', 0};
    const Bytes symbols = {1, 0, 0, 0, 'M', 'e', 'n', 'u', 0};  // character 0, the main timeline, is class Menu
    play({{82, flags + block(kConstructor)}, {76, symbols}, swf::showFrame()});
    character* clip = root->get_root_movie();
    const auto* movie = static_cast<const movie_def_impl*>(root->get_movie_definition());

    // The slot trait is made 0, the method trait holds its method; then the constructor sets the slot.
    as_value score, method;
    ASSERT_TRUE(clip->get_member(qb_string("score"), &score));
    qb_string scratch;
    EXPECT_STREQ(score.to_string(scratch).c_str(), "42");
    ASSERT_TRUE(clip->get_member(qb_string("trace"), &method));
    EXPECT_EQ(method.to_object(), movie->get_abc()->get_method(1));
    EXPECT_EQ(s_traced, "") << "the constructor's trace finds the clip's own method first";

    // Without a SymbolClass tag nothing is instantiated.
    play({{82, flags + block(kConstructor)}, swf::showFrame()});
    EXPECT_FALSE(root->get_root_movie()->get_member(qb_string("score"), &score));
}

/// What the ActionScript 3 printer writes, its two outputs in their order.
std::string printed(const Bytes& code, const abc_def* abc) {
    testing::internal::CaptureStdout();
    register_log_callback([](bool, const char* message) { std::fputs(message, stdout); });
    log_disasm_avm2(membuf(code.data(), int(code.size())), abc);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST_F(Avm2, DisassemblesKnownByteCodeExactly) {
    const smart_ptr<abc_def> abc = read_block(player.get_ptr(), block(kConstructor));
    EXPECT_EQ(printed(kConstructor, abc.get_ptr()),
              ":\tgetlocal_0\n:\tpushscope\n:\tgetlocal_0\n:\tconstructsuper\n\t\tcount: 0\n:\tgetlocal_0\n"
              ":\tpushbyte\n\t\tvalue: 42\n:\tinitproperty\n\t\tmultiname: score\n:\tfindpropstrict\n"
              "\t\tmultiname: trace\n:\tpushstring\n\t\tstring: hi\n:\tpushint\n\t\tvalue: -5\n:\tcallpropvoid\n"
              "\t\tmultiname: trace\n\t\tcount: 2\n:\treturnvoid\n");
    const Bytes more = {
        0x10, 0xFC, 0xFF, 0xFF,                                            // jump -4
        0x1B, 0x05, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF,  // lookupswitch: 5, then 1 and -1
        0xFE,                                                              // no such opcode
        0x66, 99,                                                          // getproperty of a name known only when run
        0x2E, 1,    0x2F, 1,    0x40, 0,                                   // pushuint, pushdouble, newfunction
        0x32, 2,    3,    0x6C, 4,    0x31, 1,                             // hasnext2, getslot, pushnamespace
        0xEF, 1,    4,    2,    0x80, 0x01,                                // debug
        0x43, 0x81, 0x01, 2,                                               // callmethod 129, 2
        0x24,                                                              // pushbyte without its byte
    };
    EXPECT_EQ(printed(more, abc.get_ptr()),
              ":\tjump\n\t\toffset: -4\n:\tlookupswitch\n\t\tdefault offset: 5\n\t\toffset 0: 1\n\t\toffset 1: -1\n"
              ":\tunknown opcode 0xFE\n:\tgetproperty\n\t\tmultiname: runtime 99\n:\tpushuint\n"
              "\t\tvalue: 4000000000i\n:\tpushdouble\n\t\tvalue: 2.5\n:\tnewfunction\n\t\tfunction: Menu\n"
              ":\thasnext2\n\t\tregister: 2\n\t\tregister: 3\n:\tgetslot\n\t\tslot index: 4\n:\tpushnamespace\n"
              "\t\tnamespace: \n:\tdebug\n\t\tvalue: 1\n\t\tstring: Menu\n\t\tvalue: 2\n\t\tvalue: 128\n"
              ":\tcallmethod\n\t\tvalue: 129\n\t\tcount: 2\n:\tpushbyte\n");
    clear_disasm();
    clear_disasm();  // nothing left to free
    EXPECT_EQ(printed({0xD0, 0x30, 0x47}, abc.get_ptr()), ":\tgetlocal_0\n:\tpushscope\n:\treturnvoid\n");
    clear_disasm();
}

}  // namespace
}  // namespace qbswf
