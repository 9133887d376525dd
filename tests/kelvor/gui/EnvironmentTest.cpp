#include "GuiFixture.h"

#include <gtest/gtest.h>
