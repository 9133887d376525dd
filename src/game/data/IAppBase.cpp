#include "game/data/IAppBase.h"

namespace {

IAppBase s_neutral;
/// The application made last. The rendering thread's alone: the host's other threads reach the host's application
/// through the host bridge, under its frame lock, or leave their words for the next frame.
IAppBase* s_app = nullptr;

}  // namespace

IAppBase* IAppBase::getApp() {
    return s_app ? s_app : &s_neutral;
}

void IAppBase::setApp(IAppBase* app) {
    s_app = app;
}
