#include "game/data/IAppBase.h"

namespace {

IAppBase s_neutral;
IAppBase* s_app = nullptr;

}  // namespace

IAppBase* IAppBase::getApp() {
    return s_app ? s_app : &s_neutral;
}

void IAppBase::setApp(IAppBase* app) {
    s_app = app;
}
