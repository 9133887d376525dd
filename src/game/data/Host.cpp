#include "game/data/Host.h"

#include "game/data/HostWords.h"

#include <atomic>

namespace {

Host g_defaults;
std::atomic<Host*> g_host{&g_defaults};

}  // namespace

HostWords& hostWords() {
    static HostWords words;
    return words;
}

Host& Host::current() {
    return *g_host.load();
}

void Host::install(Host* installed) {
    g_host = installed ? installed : &g_defaults;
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
