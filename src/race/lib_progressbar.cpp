#include "race/lib_progressbar.hpp"

#include "players/register.hpp"
#include "race/RaceState.hpp"
#include "records/database.hpp"
#include "shell/Context.hpp"
#include "shell/Images.hpp"
#include "shell/Tween.hpp"
#include "shell/conf.hpp"

#include <algorithm>

namespace tgp {

namespace {

// How far along the track a car is. A late skip loss measures the clock car against a
// 20-second limit that the race has long passed: no car drives past the finish.
float trackShare(std::int64_t part, std::int64_t whole) {
    return std::clamp(static_cast<float>(part) / static_cast<float>(whole), 0.0f, 1.0f);
}

const std::string folder = "gameplay";
// The car of a player the records do not know: the placeholder player's.
const std::string defaultUserCar(placeholderPlayer.imageName);

// The user_blue_<speed>_car entry that sizes and places a player's car picture.
std::string userCarEntry(const std::string& imageName) {
    for (const char* speed : {"slow", "medium", "fast"}) {
        if (imageName.find(speed) != std::string::npos) {
            return std::string("user_blue_") + speed + "_car";
        }
    }
    return defaultUserCar;
}

} // namespace

std::string clockCarName(int round) {
    switch (round) {
    case 2:
        return "timer_medium_car";
    case 3:
        return "timer_fast_car";
    default:
        return "timer_slow_car";
    }
}

ProgressBar::ProgressBar(Context& ctx, const Database& db, Group& parent)
    : ctx_(ctx), db_(db), track_(std::make_shared<Group>()),
      length_(ctx.conf.contentWidth - trackMargin) {
    buildLayoutFromFile(ctx.folders, folder, layout_);
    track_->name = "car_track";
    track_->setPosition(trackLeft, 0);
    parent.insert(track_);
    clockCar_ = place(imagepath(folder, "timer_fast_car"), "timer_fast_car");
    userCar_ = place(imagepath("adduser", "user_blue_fast_car"), "user_blue_fast_car");
}

std::shared_ptr<Picture> ProgressBar::place(const std::string& path, const std::string& key) {
    // Only the entry's size and height count: every car starts at the track's left end.
    Rect r = toContent(ctx_.conf, layoutEntry(layout_, key));
    r.x = 0;
    auto car = std::make_shared<Picture>(ctx_.images.picture(path), path);
    car->name = key;
    car->setRect(r);
    return track_->add(std::move(car));
}

void ProgressBar::updateTimerAssets(const std::string& player, int round) {
    clockMove_.cancel();
    userMove_.cancel();
    clockCar_->removeSelf();
    userCar_->removeSelf();
    const std::string clock = clockCarName(round);
    clockCar_ = place(imagepath(folder, clock), clock);
    const auto user = db_.getUserDetails(player);
    const auto& cars = carNames();
    // A stored name is data: only one of the game's own cars becomes a file name.
    const std::string image =
        user && std::find(cars.begin(), cars.end(), user->image_name) != cars.end()
            ? user->image_name
            : defaultUserCar;
    userCar_ = place(imagepath("adduser", image), userCarEntry(image));
}

float ProgressBar::finish(const DisplayObject& car) const {
    return std::max(0.0f, length_ - car.width());
}

void ProgressBar::setUserProgress(int correctAnswers) {
    const float end = finish(*userCar_);
    userMove_ =
        tweenX(ctx_.timers, userCar_, trackShare(correctAnswers, RaceState::questionsPerRace) * end,
               userMoveMs, userMoveDelayMs, Easing::OutElastic, end);
}

void ProgressBar::updateSystemProgress(std::int64_t elapsed, std::int64_t limit) {
    if (limit <= 0) {
        return;
    }
    const float end = finish(*clockCar_);
    clockMove_ = tweenX(ctx_.timers, clockCar_, trackShare(elapsed, limit) * end, clockMoveMs, 0,
                        Easing::OutElastic, end);
}

std::unique_ptr<ProgressBar> createProgressBar(Context& ctx, const Database& db, Group& parent) {
    return std::make_unique<ProgressBar>(ctx, db, parent);
}

} // namespace tgp
