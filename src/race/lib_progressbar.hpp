#pragma once
// The car track of the race screen: the clock's car and the player's car racing from the
// track's left end to its right end.

#include "shell/Display.hpp"
#include "shell/Layout.hpp"
#include "shell/Timers.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace tgp {

class Database;

struct Context;

class ProgressBar {
  public:
    static constexpr float trackLeft = 25;   // content units from the screen's left edge
    static constexpr float trackMargin = 40; // the track is the content width less this
    static constexpr std::uint32_t userMoveMs = 750;
    static constexpr std::uint32_t userMoveDelayMs = 100;
    static constexpr std::uint32_t clockMoveMs = 1000;

    ProgressBar(Context& ctx, const Database& db, Group& parent);

    // Swaps both cars for the clock car of the round and the player's own car, at the start.
    void updateTimerAssets(const std::string& player, int round);
    // The player's car to n twelfths of the track.
    void setUserProgress(int correctAnswers);
    // The clock car to elapsed / limit of the track.
    void updateSystemProgress(std::int64_t elapsed, std::int64_t limit);

    // Where a car stands at the finish: the track less the car's own length, so that the
    // whole car is still on the screen there.
    float finish(const DisplayObject& car) const;
    const std::shared_ptr<Picture>& clockCar() const { return clockCar_; }
    const std::shared_ptr<Picture>& userCar() const { return userCar_; }

  private:
    std::shared_ptr<Picture> place(const std::string& path, const std::string& key);

    Context& ctx_;
    const Database& db_;
    LayoutTable layout_;
    std::shared_ptr<Group> track_;
    float length_;
    std::shared_ptr<Picture> clockCar_, userCar_;
    Timer clockMove_, userMove_;
};

// Builds the track in `parent` with its two starting cars, timer_fast_car and
// user_blue_fast_car.
std::unique_ptr<ProgressBar> createProgressBar(Context& ctx, const Database& db, Group& parent);

// "timer_slow_car", "timer_medium_car" or "timer_fast_car" for rounds 1, 2, 3.
std::string clockCarName(int round);

} // namespace tgp
