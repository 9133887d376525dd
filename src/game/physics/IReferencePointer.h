#pragma once

#include "kelvor/core/IReferenceCounted.h"

/// Base of game objects with several owners. A new one has one reference, its creator's: use kelvor::makeRef and
/// boost::intrusive_ptr, or grab() and drop().
class IReferencePointer : public kelvor::IReferenceCounted {};
