#pragma once
// How one screen gives way to the next. On its own, so that a table of the moves between
// screens can name it without the screens' machinery.

namespace tgp {

enum class Effect { None, Fade, CrossFade };

// As the trace writes it.
constexpr const char* effectName(Effect effect) {
    switch (effect) {
    case Effect::Fade:
        return "fade";
    case Effect::CrossFade:
        return "crossFade";
    case Effect::None:
        break;
    }
    return "none";
}

} // namespace tgp
