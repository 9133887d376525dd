/*
 * Plays a test's movies in a player whose host callbacks lead back to the running fixture. The
 * constructor sets up the log, file and FSCommand callbacks, then the tag loaders and methods, and
 * makes the player last. load() writes a movie into `files`, from where the player opens it by
 * name, so runFrames(), execute(), evaluate() and find() have a root to work on after it. The
 * destructor lets go of root and player before it clears the tables and callbacks around them.
 */
#include "FlashFixture.h"

#include "RecordingRenderer.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/log.h"
#include "qbswf/script/action_buffer.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tag_loaders.h"
#include "tools/actionscript/Compiler.h"

namespace support {
namespace {

/// A code that no real tag has.
constexpr int kDefineBox = 1000;

// The callbacks capture nothing and find their fixture here, so one fixture can be live at a time.
FlashFixture* s_current = nullptr;

class Box : public qbswf::character_def {
public:
    // Reads in the order that defineBox() writes: a 16-bit id, then the rectangle.
    static void load(qbswf::stream* in, int, qbswf::movie_definition_sub* movie) {
        const qbswf::smart_ptr<Box> box = new Box(movie->get_player());
        box->set_id(in->read_u16());
        box->m_bound.read(in);
        movie->add_character(box->get_id(), box);
    }

    using character_def::character_def;
    void get_bound(qbswf::rect* bound) override { *bound = m_bound; }
    bool point_test_local(float x, float y) override { return m_bound.point_test(x, y); }
    void display(qbswf::character* instance) override {
        // The cast gives null for no renderer or one of another kind, and the box then leaves no
        // note.
        if (auto* recorder = dynamic_cast<RecordingRenderer*>(qbswf::render_handler_of(instance->get_player()))) {
            recorder->calls.push_back("box " + std::to_string(get_id()));
        }
    }

private:
    qbswf::rect m_bound;
};

}  // namespace

FlashFixture::FlashFixture() {
    s_current = this;
    qbswf::register_log_callback([](bool, const char* message) { s_current->m_log += message; });
    context.file_opener = [](const char* path) -> std::unique_ptr<qbswf::qb_file> {
        // The map compares paths exactly, case included. An unknown path gives null and does not
        // count as opened.
        const auto file = s_current->files.find(path);
        if (file == s_current->files.end()) return nullptr;
        ++s_current->filesOpened;
        const swf::Bytes& bytes = file->second;
        return std::make_unique<qbswf::qb_file>(qbswf::qb_file::memory_buffer, static_cast<int>(bytes.size()),
                                                bytes.data());
    };
    context.fscommand_handler = [](qbswf::character*, const char* command, const char* arguments) {
        s_current->m_commands.push_back(*arguments ? std::string(command) + " " + arguments : command);
        // The command is noted before this runs, so a handler that takes the commands finds it
        // among them.
        if (s_current->onCommand) s_current->onCommand(command);
    };
    qbswf::ensure_loaders_registered();
    qbswf::register_tag_loader(kDefineBox, Box::load);
    qbswf::standard_method_map_init();
    player = new qbswf::player(&context);
}

FlashFixture::~FlashFixture() {
    root = nullptr;
    player = nullptr;
    qbswf::clear_standard_method_map();
    qbswf::clears_tag_loaders();
    qbswf::register_texture_loader_callback(nullptr);
    qbswf::register_log_callback(qbswf::standard_logger);
    qbswf::s_host_hooks = {};
    s_current = nullptr;
}

swf::Bytes FlashFixture::compile(std::string_view source) {
    const actionscript::Compilation compiled = actionscript::compile(source, "test");
    EXPECT_EQ(compiled.error, "");
    return compiled.code;
}

swf::Tag FlashFixture::defineBox(int id, int width, int height) {
    // The order is x min, x max, y min, y max; a width of 7 pixels becomes 140 twips.
    const swf::Rect bound = {0, width * swf::kTwipsPerPixel, 0, height * swf::kTwipsPerPixel};
    return {kDefineBox, swf::BitWriter().u16(id).rect(bound).bytes()};
}

void FlashFixture::load(const swf::Movie& movie) {
    // Counting the files gives movie0.swf, then movie1.swf. A repeated name could bring back the
    // definition that the player keeps for that path.
    const std::string name = "movie" + std::to_string(files.size()) + ".swf";
    files[name] = swf::write(movie);
    root = player->load_file(name.c_str());
    ASSERT_TRUE(root) << m_log;
}

// Stops early once root is null, as when a command handler lets go of it.
void FlashFixture::runFrames(int count) {
    // A hair more than a frame's time, so that rounding never skips one.
    for (int frame = 0; frame < count && root; ++frame) root->advance(1.0001f / root->get_frame_rate());
}

void FlashFixture::execute(std::string_view source) {
    qbswf::action_buffer(compile(source)).execute(root->get_root_movie()->get_environment());
}

std::string FlashFixture::evaluate(const std::string& expression) {
    // The result passes through a global variable, which keeps its value until the next
    // evaluation.
    execute("_global.evaluated = (" + expression + ");");
    return root->get_variable("evaluated").c_str();
}

qbswf::character* FlashFixture::find(const char* path) const {
    return qbswf::cast_to<qbswf::character>(root->get_root_movie()->find_target(path));
}

}  // namespace support
