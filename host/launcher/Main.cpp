// The desktop host: a window, the mouse as the finger, and a Java virtual machine that runs the host's classes,
// which load the game's library and drive it through its native methods.

#include "Options.h"
#include "Window.h"

#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kActivityClass[] = "com/tidewell/android/PWQM/MorvuQWUB/ML/Sollerand";

fs::path programFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

/// What the game needs from its data folder before it can start, and what is missing of it: the files that its start
/// reads before the title can show (the shaders, the engine's effects, the menus' font, the tables, the start-up
/// scripts and the first two menus). Without any of them the game would wait on a black screen for ever.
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
    };
    std::vector<std::string> missing;
    for (const char* name : kRequired)
        if (!fs::exists(data / name)) missing.emplace_back(name);
    return missing;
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
    if (!fs::is_directory(data)) {
        std::fprintf(stderr,
                     "There is no data folder at %s: build the sample game with ./play.sh, or give a game's folder "
                     "with --data.\n",
                     data.c_str());
        return 2;
    }
    if (!options.replay.empty() && !fs::is_regular_file(options.replay)) {
        std::fprintf(stderr, "There is no replay file at %s.\n", options.replay.c_str());
        return 2;
    }
    // A folder without what every game has would start a game that draws nothing and never ends.
    if (const std::vector<std::string> missing = missingData(data); !missing.empty()) {
        launcher::refuse(options, "The folder " + data.string() + " holds no game: it has no " + missing.front() +
                                      ". Build the sample game with ./play.sh, or give a game's folder with --data.");
        return 2;
    }
    setenv("SOLLERAND_DATA_DIR", options.dataFolder.c_str(), 1);
    setenv("SOLLERAND_SAVE_DIR", options.saveFolder.c_str(), 1);
    // The engine's own lines (files it could not load, shaders, movies) are printed beside the game's, unless
    // SOLLERAND_ENGINE_LOG=0 says otherwise.
    setenv("SOLLERAND_ENGINE_LOG", "1", 0);
    std::error_code ignored;
    fs::create_directories(options.saveFolder, ignored);
    if (!options.screenshots.empty()) fs::create_directories(options.screenshots, ignored);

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
