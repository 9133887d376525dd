#pragma once

#include "kelvor/video/material/pass/SRenderState.h"
#include "tools/effects/Statement.h"

namespace effects {

/// Applies a statement that sets render states. False, with no word taken, for any other statement.
bool readStateStatement(Statement& statement, kelvor::video::SRenderState& state);

}  // namespace effects
