#pragma once
// Reaches drawing through a shell header: the check must name the chain.
#include "shell/widget.hpp"
