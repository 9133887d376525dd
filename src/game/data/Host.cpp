#include "game/data/Host.h"

#include "game/data/HostWords.h"

#include <atomic>

namespace {

/// The process's own: one library serves one host, whose calls come in on its threads before, between and after
/// the applications that it makes.
struct HostSide {
    /// What the game finds when no host is installed.
    Host defaults;
    std::atomic<Host*> installed{&defaults};
    /// The words that the host's threads and the rendering thread share.
    HostWords words;
};

constinit HostSide g_hostSide;

}  // namespace

HostWords& hostWords() {
    return g_hostSide.words;
}

Host& Host::current() {
    return *g_hostSide.installed.load();
}

void Host::install(Host* installed) {
    g_hostSide.installed = installed ? installed : &g_hostSide.defaults;
}

extern "C" {

void nativeSendAppToBackground() {
    Host::current().sendAppToBackground();
}
void nativeExit1() {
    hostWords().exitAfterFrame = true;
}
void nativeSetVolumeBig(int soundId, float volume) {
    Host::current().setVolumeBig(soundId, volume);
}
void nativeLoadMovie(const char* fileName) {
    Host::current().loadMovie(fileName ? fileName : "");
}
void nativeOpenQuorvane(int language) {
    Host::current().openQuorvane(language);
}
void nativeOpenMQP(int language) {
    Host::current().openMQP(language);
}
void nativeOpenBrowser(const char* address) {
    Host::current().openBrowser(address ? address : "");
}
int nativeGetWidth() {
    return Host::current().width();
}
int nativeGetHeight() {
    return Host::current().height();
}
int nativeGet_PhoneManufacturer() {
    return Host::current().phoneManufacturer();
}
int nativeGet_logoVideoState() {
    return Host::current().logoVideoState();
}
int nativeGet_DeviceLockState() {
    return Host::current().deviceLockState();
}
int nativeGet_PhoneLanguage() {
    return Host::current().phoneLanguage();
}

void notifyTrophy(int) {}
int GetSystemLanguage() {
    return 0;
}
}
