#pragma once
// The clock is allowed.
#include "platform/Clock.hpp"
#include <vector>
