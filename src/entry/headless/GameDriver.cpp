#include "entry/headless/GameDriver.hpp"

#include "platform/Clock.hpp"
#include "shell/Context.hpp"
#include "shell/Layout.hpp"
#include "shell/Timers.hpp"
#include "shell/conf.hpp"

#include <algorithm>
#include <stdexcept>

namespace tgp {

namespace {

void collectTexts(const DisplayObject& o, std::vector<std::string>& out) {
    if (!o.visible() || o.alpha() <= 0) {
        return;
    }
    if (const auto* text = dynamic_cast<const Text*>(&o)) {
        out.push_back(text->text());
    } else if (const auto* button = dynamic_cast<const ImageButton*>(&o);
               button && button->label()) {
        out.push_back(button->label()->text());
    } else if (const auto* field = dynamic_cast<const TextField*>(&o)) {
        out.push_back(field->text());
    } else if (const auto* group = dynamic_cast<const Group*>(&o)) {
        for (const auto& child : group->children()) {
            collectTexts(*child, out);
        }
    }
}

} // namespace

std::uint64_t GameDriver::now() {
    return ctx().clock.nowMs();
}

void GameDriver::advance(std::uint64_t ms) {
    const std::uint64_t target = now() + ms;
    // Each step sleeps at most to the next deadline, so nothing due is skipped over.
    for (int guard = 0; guard < 10'000'000; ++guard) {
        const std::uint64_t t = now();
        if (t >= target) {
            app().step(0);
            return;
        }
        app().step(static_cast<int>(std::min<std::uint64_t>(target - t, 1'000'000)));
    }
    throw std::runtime_error("the loop made no progress");
}

bool GameDriver::settle(std::uint64_t maxMs) {
    const std::uint64_t end = now() + maxMs;
    while (now() < end) {
        if (!scenes().transitioning() && !scenes().nextDeadline() && !ctx().timers.animating()) {
            advance(16); // and the frame that shows the result
            return true;
        }
        advance(1);
    }
    return false;
}

void GameDriver::touch(TouchPhase phase, float x, float y, std::int64_t id) {
    Event e;
    e.kind = Event::Kind::Touch;
    e.touch = {id, phase, x, y};
    post(e);
    advance(0);
}

void GameDriver::press(float x, float y, std::int64_t id) {
    touch(TouchPhase::Began, x, y, id);
}

void GameDriver::move(float x, float y, std::int64_t id) {
    touch(TouchPhase::Moved, x, y, id);
}

void GameDriver::release(float x, float y, std::int64_t id) {
    touch(TouchPhase::Ended, x, y, id);
}

void GameDriver::tap(float x, float y) {
    press(x, y);
    release(x, y);
}

void GameDriver::drag(float x0, float y0, float x1, float y1, int steps) {
    press(x0, y0);
    for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        move(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f);
    }
    release(x1, y1);
}

Rect GameDriver::keyRect(const std::string& folder, const std::string& key) {
    LayoutTable table;
    buildLayoutFromFile(ctx().folders, folder, table);
    return toContent(ctx().conf, layoutEntry(table, key));
}

void GameDriver::tapKey(const std::string& folder, const std::string& key) {
    const Rect r = keyRect(folder, key);
    tap(r.x + r.w / 2, r.y + r.h / 2);
}

void GameDriver::tapObject(const DisplayObject& object) {
    const Rect r = object.screenRect();
    tap(r.x + r.w / 2, r.y + r.h / 2);
}

void GameDriver::typeText(const std::string& utf8) {
    Event e;
    e.kind = Event::Kind::TextInput;
    e.text = utf8;
    post(e);
    advance(0);
}

void GameDriver::pressKey(Key key) {
    post(keyEvent(key));
    advance(0);
}

void GameDriver::pressReturn(KeyPhase phase) {
    Event e;
    e.kind = Event::Kind::KeyReturn;
    e.keyPhase = phase;
    post(e);
    advance(0);
}

void GameDriver::wheel(float x, float y, float dx, float dy) {
    post(wheelEvent(x, y, dx, dy));
    advance(0);
}

DisplayObject* GameDriver::find(const std::string& name) {
    return scenes().stage().findByName(name);
}

std::vector<DisplayObject*> GameDriver::findAll(const std::string& name) {
    std::vector<DisplayObject*> out;
    scenes().stage().findAllByName(name, out);
    return out;
}

std::vector<std::string> GameDriver::texts() {
    std::vector<std::string> out;
    collectTexts(scenes().stage(), out);
    return out;
}

bool GameDriver::showsText(const std::string& text) {
    const auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

} // namespace tgp
