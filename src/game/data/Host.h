#pragma once

/// What the game asks of whatever runs it: the Java classes, through jni/, or a test. The defaults are what a host
/// that lacks the method gives.
class Host {
public:
    static constexpr int kLogoVideoFinished = 2;
    static constexpr int kNoLanguage = -100;

    /// Not owned; null leaves the game with the defaults.
    static void install(Host* host);
    /// The installed host, or the defaults.
    static Host& current();

    virtual ~Host() = default;

    virtual void sendAppToBackground() {}
    virtual void exit() {}
    virtual void setVolumeBig(int /*soundId*/, float /*volume*/) {}
    virtual void loadMovie(const char* /*fileName*/) {}
    virtual void openQuorvane(int /*language*/) {}
    virtual void openMQP(int /*language*/) {}
    virtual void openBrowser(const char* /*address*/) {}
    virtual int width() { return 0; }
    virtual int height() { return 0; }
    virtual int phoneManufacturer() { return 0; }
    virtual int logoVideoState() { return 0; }
    virtual int deviceLockState() { return 0; }
    virtual int phoneLanguage() { return 0; }
};

/// The display's size that a new process assumes until its host gives one.
inline constexpr int kAssumedDisplayWidth = 800;
inline constexpr int kAssumedDisplayHeight = 480;

// Calls to the installed host.
extern "C" {
void nativeSendAppToBackground();
/// Destroys the game and asks the host to exit, once the current frame has ended.
void nativeExit1();
void nativeSetVolumeBig(int soundId, float volume);
void nativeLoadMovie(const char* fileName);
void nativeOpenQuorvane(int language);
void nativeOpenMQP(int language);
void nativeOpenBrowser(const char* address);
int nativeGetWidth();
int nativeGetHeight();
/// 0 for a device that the host does not rate as capable.
int nativeGet_PhoneManufacturer();
/// Below Host::kLogoVideoFinished while the video has not ended.
int nativeGet_logoVideoState();
/// 0 while the device is locked.
int nativeGet_DeviceLockState();
/// The index of one of the game's languages, or Host::kNoLanguage.
int nativeGet_PhoneLanguage();

/// This platform has no trophy service.
void notifyTrophy(int trophy);
int GetSystemLanguage();
}
