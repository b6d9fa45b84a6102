#pragma once
// The mark of a text for the message catalogue (scripts/i18n.py reads it), for modules
// that keep a text but do not show it: the screen that shows it looks it up.

namespace tgp {

constexpr const char* N_(const char* english) {
    return english;
}

} // namespace tgp
