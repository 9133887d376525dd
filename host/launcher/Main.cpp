// The desktop host: a window, the mouse as the finger, and a Java virtual machine that runs the host's classes,
// which load the game's library and drive it through its native methods.

#include "Options.h"
#include "Window.h"

#include <jni.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kActivityClass[] = "com/tidewell/android/PWQM/MorvuQWUB/ML/Sollerand";

fs::path programFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) return self.parent_path();
    const fs::path here = fs::current_path(error);
    return error ? fs::path(".") : here;
}

/// What stands at a path, without throwing: a name too long, a link loop or a folder that may not be entered is told
/// in `why`, and the type is then none.
fs::file_type typeAt(const fs::path& path, std::string& why) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error && status.type() != fs::file_type::not_found) {
        why = error.message();
        return fs::file_type::none;
    }
    return status.type();
}

/// Whether files can be made in a folder, which is made when missing; the reason when not.
bool folderWritable(const fs::path& folder, std::string& why) {
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path probe = folder / (".writable." + std::to_string(::getpid()));
    const int file = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) {
        why = std::strerror(errno);
        return false;
    }
    ::close(file);
    ::unlink(probe.c_str());
    return true;
}

/// What the game needs from its data folder before it can tell anything, and what is missing of it: the files that its
/// start reads before the title can show (the shaders, the engine's effects, the menus' font, the tables, the start-up
/// scripts and the first two menus) and the screen of its notices. Without any of them the game would wait on a black
/// screen for ever. Everything else it reads the game finds missing itself, as its data names it: it says so in a
/// notice and a line of its log, and goes back to the title rather than wait (platform/MissingData.h).
std::vector<std::string> missingData(const fs::path& data) {
    static const char* const kRequired[] = {
        "shaders.pak",
        "DefaultEffects.zozi",
        "qbswf_effects.zozi",
        "Vera.ttf",
        "data/odsbinary/TEXT_VALUE.she",
        "data/odsbinary/ITEM_VALUE.she",
        "data/odsbinary/ITEM_TEXT.she",
        "data/odsbinary/CHAR.she",
        "data/odsbinary/CHAR_EXP.she",
        "data/odsbinary/SKILL.she",
        "data/odsbinary/SKILL_NAME.she",
        "data/odsbinary/QUESTITEM.she",
        "data/odsbinary/BUFF.she",
        "data/script/scriptinit.lua",
        "data/script/statefilelist.xml",
        "data/script/soundinfo.lua",
        "data/swf/Menus/splash.swf",
        "data/swf/Menus/mainMenu.swf",
        "data/swf/Menus/getItem.swf",
    };
    std::vector<std::string> missing;
    std::string why;
    for (const char* name : kRequired)
        if (typeAt(data / name, why) != fs::file_type::regular) missing.emplace_back(name);
    return missing;
}

/// The file in the save folder whose lock the running game holds (the game's `platform::kFolderLockName`).
constexpr char kSaveFolderLock[] = ".lock";

/// Whether another copy of the game holds the save folder: the lock that the game takes on a file there is tried
/// and let go at once, so that this copy's game takes it afresh.
bool heldElsewhere(const fs::path& saves) {
    const int file = ::open((saves / kSaveFolderLock).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) return false;
    const bool held = ::flock(file, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(file);
    return held;
}

bool displayNamed() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

/// Why the run that the options ask for could not end by itself or could not keep what it makes; empty when it can.
/// Off screen nobody can quit, so only a replay, which ends with its last line, plays there.
std::string runRefusal(const launcher::Options& options) {
    if (options.headless && !options.record.empty())
        return "A play is recorded by hand in a window: --record cannot go with --headless.";
    if (options.headless && options.replay.empty())
        return "Off screen nothing ends the game: --headless plays a replay, given with --replay FILE.";
    if (!displayNamed() && options.replay.empty())
        return "There is no display to play in: give --headless --replay FILE to play a replay off screen.";
    std::string why;
    if (!options.screenshots.empty() && !folderWritable(options.screenshots, why))
        return "The pictures cannot be written in " + options.screenshots + ": " + why + ".";
    if (!options.recordAudio.empty()) {
        const fs::path sound = options.recordAudio;
        const fs::path folder = sound.has_parent_path() ? sound.parent_path() : fs::path(".");
        if (typeAt(sound, why) == fs::file_type::directory) why = "a folder stands in its place";
        if (!why.empty() || !folderWritable(folder, why))
            return "The sound cannot be recorded in " + options.recordAudio + ": " + why + ".";
    }
    return {};
}

JavaVM* startMachine(const launcher::Options& options, const fs::path& folder, JNIEnv** env) {
    std::vector<std::string> texts = {
        "-Djava.class.path=" + (folder / "sollerand-host.jar").string(),
        "-Dsollerand.library=" + (folder / "libsollerand.so").string(),
        "-Dsollerand.width=" + std::to_string(options.width),
        "-Dsollerand.height=" + std::to_string(options.height),
        "-Dsollerand.data=" + options.dataFolder,
        "-Djava.awt.headless=true",
    };
    if (options.language >= 0) texts.push_back("-Dsollerand.language=" + std::to_string(options.language));
    if (!options.replay.empty()) texts.push_back("-Dsollerand.replay=" + options.replay);
    if (!options.record.empty()) texts.push_back("-Dsollerand.record=" + options.record);
    if (!options.screenshots.empty()) texts.push_back("-Dsollerand.screenshots=" + options.screenshots);
    if (!options.recordAudio.empty()) texts.push_back("-Dsollerand.audio.record=" + options.recordAudio);
    if (options.headless) texts.push_back("-Dsollerand.audio.silent=true");
    if (options.checkJni) texts.push_back("-Xcheck:jni");

    std::vector<JavaVMOption> machineOptions;
    for (std::string& text : texts) machineOptions.push_back({text.data(), nullptr});
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_8;
    arguments.nOptions = static_cast<jint>(machineOptions.size());
    arguments.options = machineOptions.data();
    arguments.ignoreUnrecognized = JNI_FALSE;

    JavaVM* machine = nullptr;
    void* environment = nullptr;
    if (JNI_CreateJavaVM(&machine, &environment, &arguments) != JNI_OK) return nullptr;
    *env = static_cast<JNIEnv*>(environment);
    return machine;
}

/// Runs the activity's main on this thread, which is the window's.
bool runActivity(JNIEnv* env) {
    jclass activity = env->FindClass(kActivityClass);
    if (!activity) {
        env->ExceptionDescribe();
        return false;
    }
    jmethodID main = env->GetStaticMethodID(activity, "main", "([Ljava/lang/String;)V");
    jclass stringClass = env->FindClass("java/lang/String");
    if (!main || !stringClass) {
        env->ExceptionDescribe();
        return false;
    }
    jobjectArray noArguments = env->NewObjectArray(0, stringClass, nullptr);
    env->CallStaticVoidMethod(activity, main, noArguments);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The engine's lines go to the output and the game's to the error stream: each line leaves at once, so that in
    // one log they stand in the order they were written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    launcher::Options options;
    if (std::string error = launcher::parse(argc, argv, options); !error.empty()) {
        std::fprintf(stderr, "%s (--help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(launcher::usage().c_str(), stdout);
        return 0;
    }

    const fs::path data = options.dataFolder;
    std::string why;
    if (const fs::file_type type = typeAt(data, why); type != fs::file_type::directory) {
        if (!why.empty()) {
            std::fprintf(stderr, "The data folder %s cannot be looked at: %s.\n", data.c_str(), why.c_str());
        } else {
            std::fprintf(stderr,
                         "There is no data folder at %s: build the sample game with ./play.sh, or give a game's "
                         "folder with --data.\n",
                         data.c_str());
        }
        return 2;
    }
    if (!options.replay.empty() && typeAt(options.replay, why) != fs::file_type::regular) {
        if (!why.empty()) {
            std::fprintf(stderr, "The replay %s cannot be looked at: %s.\n", options.replay.c_str(), why.c_str());
        } else {
            std::fprintf(stderr, "There is no replay file at %s.\n", options.replay.c_str());
        }
        return 2;
    }
    // A folder without what every game has would start a game that draws nothing and never ends.
    if (const std::vector<std::string> missing = missingData(data); !missing.empty()) {
        launcher::refuse(options, "The folder " + data.string() + " holds no game: it has no " + missing.front() +
                                      ". Build the sample game with ./play.sh, or give a game's folder with --data.");
        return 2;
    }
    if (const std::string refusal = runRefusal(options); !refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return 2;
    }
    setenv("SOLLERAND_DATA_DIR", options.dataFolder.c_str(), 1);
    setenv("SOLLERAND_SAVE_DIR", options.saveFolder.c_str(), 1);
    // The engine's own lines (files it could not load, shaders, movies) are printed beside the game's, unless
    // SOLLERAND_ENGINE_LOG=0 says otherwise.
    setenv("SOLLERAND_ENGINE_LOG", "1", 0);
    std::error_code ignored;
    fs::create_directories(options.saveFolder, ignored);
    if (heldElsewhere(options.saveFolder)) {
        std::fprintf(stderr,
                     "Another copy of the game is running on the save folder %s: give this one another with "
                     "--saves.\n",
                     options.saveFolder.c_str());
        return 2;
    }

    if (!launcher::openWindow(options)) return 1;

    JNIEnv* env = nullptr;
    JavaVM* machine = startMachine(options, programFolder(), &env);
    if (!machine) {
        std::fputs("The Java virtual machine would not start.\n", stderr);
        launcher::closeWindow();
        return 1;
    }
    const bool ran = launcher::registerWindowMethods(env) && runActivity(env);
    machine->DestroyJavaVM();
    launcher::closeWindow();
    return ran ? 0 : 1;
}
