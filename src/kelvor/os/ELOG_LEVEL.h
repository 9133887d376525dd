#pragma once

#include <cstdint>

namespace kelvor {

enum ELOG_LEVEL : std::int32_t {
    ELL_INFORMATION = 0,
    ELL_WARNING = 1,
    ELL_ERROR = 2,
    ELL_NONE = 3,  ///< As a minimum level, lets nothing through.
};

}  // namespace kelvor
