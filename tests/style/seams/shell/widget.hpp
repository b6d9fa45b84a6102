#pragma once
#include "platform/Renderer.hpp"
