#pragma once

namespace kelvor {

/// The empty common base of scene nodes, their animators and the scene manager.
class IObject {};

}  // namespace kelvor
