#include "support/TestGame.hpp"

#include "shell/Context.hpp"
#include "shell/Timers.hpp"
#include "shell/conf.hpp"

#include <algorithm>
#include <stdexcept>

namespace tgp::test {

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

TestGame::TestGame(TestGameOptions options) {
    HeadlessOptions h;
    h.packageDir = options.packageDir;
    h.documentsDir = data_.path().string();
    h.device = options.device;
    h.seed = options.seed;
    platform_ = std::make_unique<HeadlessPlatform>(h);
    AppOptions a;
    a.trace = options.trace;
    a.screens = std::move(options.screens);
    app_ = std::make_unique<App>(*platform_, analytics_, std::move(a));
    if (options.start) {
        app_->start();
        advance(0);
    }
}

TestGame::~TestGame() = default;

void TestGame::advance(std::uint64_t ms) {
    const std::uint64_t target = now() + ms;
    // Each step sleeps at most to the next deadline, so nothing due is skipped over.
    for (int guard = 0; guard < 10'000'000; ++guard) {
        const std::uint64_t t = now();
        if (t >= target) {
            app_->step(0);
            return;
        }
        app_->step(static_cast<int>(std::min<std::uint64_t>(target - t, 1'000'000)));
    }
    throw std::runtime_error("the loop made no progress");
}

bool TestGame::settle(std::uint64_t maxMs) {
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

void TestGame::touch(TouchPhase phase, float x, float y, std::int64_t id) {
    platform_->pushTouch(phase, x, y, id);
    advance(0);
}

void TestGame::press(float x, float y, std::int64_t id) {
    touch(TouchPhase::Began, x, y, id);
}

void TestGame::move(float x, float y, std::int64_t id) {
    touch(TouchPhase::Moved, x, y, id);
}

void TestGame::release(float x, float y, std::int64_t id) {
    touch(TouchPhase::Ended, x, y, id);
}

void TestGame::tap(float x, float y) {
    press(x, y);
    release(x, y);
}

void TestGame::drag(float x0, float y0, float x1, float y1, int steps) {
    press(x0, y0);
    for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        move(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f);
    }
    release(x1, y1);
}

Rect TestGame::keyRect(const std::string& folder, const std::string& key) {
    LayoutTable table;
    buildLayoutFromFile(*platform_, folder, table);
    return toContent(ctx().conf, layoutEntry(table, key));
}

void TestGame::tapKey(const std::string& folder, const std::string& key) {
    const Rect r = keyRect(folder, key);
    tap(r.x + r.w / 2, r.y + r.h / 2);
}

void TestGame::tapObject(const DisplayObject& object) {
    const Rect r = object.screenRect();
    tap(r.x + r.w / 2, r.y + r.h / 2);
}

void TestGame::typeText(const std::string& utf8) {
    platform_->pushText(utf8);
    advance(0);
}

DisplayObject* TestGame::find(const std::string& name) {
    return scenes().stage().findByName(name);
}

std::vector<DisplayObject*> TestGame::findAll(const std::string& name) {
    std::vector<DisplayObject*> out;
    scenes().stage().findAllByName(name, out);
    return out;
}

std::vector<std::string> TestGame::texts() {
    std::vector<std::string> out;
    collectTexts(scenes().stage(), out);
    return out;
}

bool TestGame::showsText(const std::string& text) {
    const auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

} // namespace tgp::test
