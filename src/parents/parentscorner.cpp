#include "parents/parentscorner.hpp"

#include "navigation/navigate.hpp"
#include "parents/exportCsv.hpp"
#include "platform/Clock.hpp"
#include "platform/Folders.hpp"
#include "platform/System.hpp"
#include "platform/device.hpp"
#include "platform/drawing.hpp"
#include "platform/events.hpp"
#include "platform/files.hpp"
#include "progression/rules.hpp"
#include "questions/levels.hpp"
#include "shell/Catalogue.hpp"
#include "shell/Context.hpp"
#include "shell/Scene.hpp"
#include "shell/conf.hpp"
#include "shell/factory.hpp"
#include "shell/language.hpp"
#include "shell/sound.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

namespace tgp {

namespace {

constexpr const char* FOLDER = "parentscorner";
constexpr const char* NAV_SOUND = "Navbuttons_mono";
constexpr Color inkColour{29, 36, 51, 255};
constexpr Color greyColour{95, 102, 114, 255};

// The chart's scale never drops below this, so a day of two minutes does not fill it.
constexpr std::int64_t chartFloorMs = 5 * 60 * 1000;
// What a bar's number takes above it.
constexpr float minutesNumberHeight = 8;
// Unheld medals are shown faintly, so a parent sees what is still to win.
constexpr float unheldAlpha = 0.2f;

// By Mastery, from not seen to known.
constexpr std::array<const char*, masteryKinds> cellPictures = {
    "parentscorner/cell_not_seen.png", "parentscorner/cell_too_soon.png",
    "parentscorner/cell_learning.png", "parentscorner/cell_slow.png",
    "parentscorner/cell_known.png"};

std::string cellPicture(Mastery m) {
    return cellPictures[static_cast<std::size_t>(m)];
}

std::string fact(const FactStats& f) {
    return std::to_string(f.que1) + " \xC3\x97 " + std::to_string(f.que2) + " = " +
           std::to_string(f.answer());
}

} // namespace

ParentsCorner::ParentsCorner(Context& ctx, Database& db) : LayoutScreen(ctx, FOLDER), db(db) {}

ParentsCorner::~ParentsCorner() {
    // A file picked after the corner has gone is not merged.
    ctx.alertHandlers.erase(pick_);
}

Rect ParentsCorner::area(const std::string& key) const {
    return toContent(ctx.conf, layoutEntry(layout, key));
}

std::shared_ptr<Text> ParentsCorner::text(Group& into, const std::string& words, float size,
                                          float x, float y, Align align, float box, bool bold) {
    TextStyle style{bold ? "Helvetica-Bold" : "Helvetica", size, inkColour, align, box, 0};
    auto t = into.add(std::make_shared<Text>(ctx.renderer, words, style));
    t->setPosition(align == Align::Center && box > 0 ? x - box / 2 : x, y);
    return t;
}

void ParentsCorner::create() {
    loadLayout();
    currentPlayer_ = args().user;
    build();
    players_ = db.getUsers();
    const auto found = std::find_if(players_.begin(), players_.end(), [&](const UserDetail& u) {
        return currentPlayer_ && u.user_name == *currentPlayer_;
    });
    shown_ = found == players_.end() ? 0 : static_cast<std::size_t>(found - players_.begin());
    showChild();
}

void ParentsCorner::build() {
    place().picture("background");
    place().picture("background_white");
    place().button("close_button_default")->onRelease = [this](ImageButton&) {
        ctx.sound.playSound(NAV_SOUND);
        // Back to the help pages the parent came from.
        navigate<Nav::ParentsCornerClose>(*ctx.scenes, {currentPlayer_});
    };
    place().text("title_txt", ctx.words.tr("Parents' corner"), {"Helvetica-Bold", 15, inkColour});
    left_ = place().button("left_arrow_button_default");
    left_->onRelease = [this](ImageButton&) { step(-1); };
    right_ = place().button("right_arrow_button_default");
    right_->onRelease = [this](ImageButton&) { step(1); };
    name_ = place().text("child_name_txt", "", {"Helvetica-Bold", 13, inkColour, Align::Center});
    drawLegend();
    place().text("hardest_title_txt", ctx.words.tr("Practise these"),
                 {"Helvetica-Bold", 10, inkColour});
    const Rect hardestTitle = area("hardest_title_txt");
    text(view(), ctx.words.tr("first time"), 6.5f, hardestTitle.x, hardestTitle.y + 2.5f,
         Align::Right, hardestTitle.w)
        ->setColor(greyColour);
    place().text("trophies_title_txt", ctx.words.tr("Trophies"), {"Helvetica-Bold", 10, inkColour});
    // The answers' own times: what a child spends on a race's panels is not counted.
    // A filled message is not one the catalogue can take back to its English, so the room
    // the English takes is not known: it fits its own box.
    const Rect minutesTitle = area("minutes_title_txt");
    place()
        .text("minutes_title_txt",
              fill(ctx.words.trn("Minutes spent answering each day, last {n} day",
                                 "Minutes spent answering each day, last {n} days", chartDays),
                   {{"n", std::to_string(chartDays)}}),
              {"Helvetica-Bold", 10, inkColour})
        ->fitInto(minutesTitle.w, minutesTitle.h);
    export_ = place().button("export_button_default");
    export_->onRelease = [this](ImageButton&) { exportChild(); };
    practise_ = place().button("practise_button_default");
    practise_->onRelease = [this](ImageButton&) { practise(); };
    place().button("save_all_button_default")->onRelease = [this](ImageButton&) {
        saveAllRecords();
    };
    place().button("load_all_button_default")->onRelease = [this](ImageButton&) { loadRecords(); };
    say("");
    buildLanguageButton();
}

void ParentsCorner::buildLanguageButton() {
    const Rect r = area("language_button");
    auto back = view().add(std::make_shared<RectShape>(Color{232, 236, 242, 255}));
    back->name = "language_button";
    back->setRect(r);
    back->setTapHandler([this] { chooseNextLanguage(); });
    const std::string saved = savedLanguage(ctx.folders);
    const Language* shown = findLanguage(ctx.words.language());
    const std::string name = shown != nullptr ? shown->name : ctx.words.language();
    // A parent who cannot read the current language still finds their own language's name.
    const std::string label =
        saved.empty()
            ? fill(ctx.words.tr("Language: as the device ({language})"), {{"language", name}})
            : fill(ctx.words.tr("Language: {language}"), {{"language", name}});
    language_ = text(view(), label, 8, r.x + r.w / 2, r.y, Align::Center, r.w);
    language_->name = "language_txt";
    language_->setPosition(r.x, r.y + (r.h - language_->height()) / 2);
}

void ParentsCorner::chooseNextLanguage() {
    ctx.sound.playSound(NAV_SOUND);
    const std::string saved = savedLanguage(ctx.folders);
    const auto& all = gameLanguages();
    std::string next = all.front().code;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (saved == all[i].code) {
            next = i + 1 < all.size() ? all[i + 1].code : "";
        }
    }
    const bool kept = saveLanguage(ctx.folders, next);
    speakCurrentLanguage(ctx);
    languagePicturesArrived();
    if (!kept) {
        say(ctx.words.tr("The language could not be kept for next time."));
    }
}

// Everything made again in the language now spoken, the scenes beneath too, the child on
// show kept.
void ParentsCorner::languagePicturesArrived() {
    ctx.scenes->removeAllScenes();
    const std::size_t child = shown_;
    view().clear();
    content_.reset();
    saved_.reset();
    build();
    shown_ = child;
    showChild();
}

std::string ParentsCorner::child() const {
    return players_.empty() ? std::string() : players_[shown_].user_name;
}

void ParentsCorner::step(int by) {
    if (players_.size() < 2) {
        return;
    }
    ctx.sound.playSound(NAV_SOUND);
    const auto n = static_cast<long>(players_.size());
    shown_ = static_cast<std::size_t>(((static_cast<long>(shown_) + by) % n + n) % n);
    showChild();
}

void ParentsCorner::showChild() {
    if (content_) {
        content_->removeSelf();
    }
    content_ = view().add(std::make_shared<Group>());
    say("");
    const bool many = players_.size() > 1;
    left_->setVisible(many);
    right_->setVisible(many);
    export_->setVisible(!players_.empty());
    practise_->setVisible(false);
    if (players_.empty()) {
        name_->setText(ctx.words.tr("No players yet"));
        const FactGrid none = factGrid(TriesSummary{});
        drawGrid(*content_, none);
        drawHardest(*content_, none);
        drawTrophies(*content_, "");
        drawMinutes(*content_, {});
        return;
    }
    const UserDetail& player = players_[shown_];
    name_->setText(player.user_name);
    newPictureAt(ctx, *content_, "home/" + player.image_name + ".png", area("child_car"));
    const TriesSummary tries = AnswerLog(db).summaryOf(player.user_name);
    const FactGrid grid = factGrid(tries);
    // Practice draws from the tables raced, so a child who has not raced has none yet.
    practise_->setVisible(!tries.facts.empty());
    drawGrid(*content_, grid);
    drawHardest(*content_, grid);
    drawTrophies(*content_, player.user_name);
    drawMinutes(*content_, tries);
}

void ParentsCorner::drawLegend() {
    const Rect r = area("legend_area");
    const float swatches = static_cast<float>(masteryKinds) * r.h * 2.1f;
    // Each label takes its own width, so long ones do not run into the next swatch; where the
    // screen's shape leaves the row too short, the labels shrink to fit it.
    float size = 7;
    // Sizes are whole pixels, so a label set smaller is not quite as much narrower: a few
    // passes close in on the width.
    constexpr int passes = 4;
    for (int pass = 0; pass < passes; ++pass) {
        auto legend = std::make_shared<Group>();
        float x = r.x;
        for (int i = 0; i < masteryKinds; ++i) {
            const auto m = static_cast<Mastery>(i);
            newPictureAt(ctx, *legend, cellPicture(m), {x, r.y, r.h, r.h})->name =
                std::string("legend_") + masteryName(m);
            const auto label = text(*legend, ctx.words.tr(masteryName(m)), size, x + r.h * 1.2f,
                                    r.y + r.h * 0.12f);
            x = label->x() + label->width() + r.h * 0.9f;
        }
        const float labels = x - r.x - swatches;
        if (pass == passes - 1 || labels + swatches <= r.w) {
            view().add(legend);
            return;
        }
        size *= (r.w - swatches) / labels;
    }
}

void ParentsCorner::say(const std::string& line) {
    if (saved_) {
        saved_->removeSelf();
    }
    // A long path wraps onto many lines; the words shrink until they fit their box.
    const Rect r = area("export_txt");
    float size = 7.5f;
    for (int pass = 0; pass < 4; ++pass) {
        saved_ = text(view(), line, size, r.x, r.y, Align::Left, r.w);
        saved_->name = "export_txt";
        if (saved_->height() <= r.h) {
            return;
        }
        saved_->removeSelf();
        size *= std::max(0.5f, r.h / saved_->height());
    }
    saved_ = text(view(), line, size, r.x, r.y, Align::Left, r.w);
    saved_->name = "export_txt";
}

void ParentsCorner::drawGrid(Group& into, const FactGrid& grid) {
    const Rect r = area("grid_area");
    const float cw = r.w / factsPerSide, ch = r.h / factsPerSide;
    const Rect columns = area("grid_columns_txt"), rows = area("grid_rows_txt");
    for (int i = 0; i < factsPerSide; ++i) {
        const std::string n = std::to_string(i + 1);
        const float at = static_cast<float>(i);
        text(into, n, 7.5f, r.x + cw * (at + 0.5f), columns.y, Align::Center, cw, true);
        text(into, n, 7.5f, rows.x, r.y + ch * at + ch * 0.22f, Align::Right, rows.w * 0.85f, true);
    }
    for (const auto& line : grid) {
        for (const FactStats& f : line) {
            const Rect cell{r.x + cw * static_cast<float>(f.que2 - 1),
                            r.y + ch * static_cast<float>(f.que1 - 1), cw, ch};
            auto picture = newPictureAt(ctx, into, cellPicture(f.mastery), cell);
            picture->name = "cell_" + std::to_string(f.que1) + "_" + std::to_string(f.que2);
            auto product = text(into, std::to_string(f.answer()), 6.5f, cell.x + cw / 2,
                                cell.y + ch * 0.25f, Align::Center, cw);
            if (f.mastery == Mastery::NotSeen) {
                product->setColor(greyColour);
            }
        }
    }
}

void ParentsCorner::drawHardest(Group& into, const FactGrid& grid) {
    const Rect r = area("hardest_area");
    const std::vector<FactStats> hardest = hardestFacts(grid, hardestShown);
    if (hardest.empty()) {
        const bool raced = std::any_of(grid.begin(), grid.end(), [](const auto& line) {
            return std::any_of(line.begin(), line.end(),
                               [](const FactStats& f) { return f.tries > 0; });
        });
        text(into,
             raced ? ctx.words.tr("Nothing to practise: every fact raced so far is known.")
                   : ctx.words.tr("No races yet."),
             8, r.x, r.y, Align::Left, r.w);
        return;
    }
    const float line = r.h / static_cast<float>(hardestShown);
    for (std::size_t i = 0; i < hardest.size(); ++i) {
        const FactStats& f = hardest[i];
        const float y = r.y + line * static_cast<float>(i);
        const float swatch = line * 0.7f;
        newPictureAt(ctx, into, cellPicture(f.mastery), {r.x, y + line * 0.1f, swatch, swatch});
        auto t = text(into, fact(f), 8.5f, r.x + swatch * 1.4f, y, Align::Left, 0, true);
        t->name = "hardest_" + std::to_string(i + 1);
        text(into,
             fill(ctx.words.tr("{right} of {tries}"),
                  {{"right", std::to_string(f.firstTapRight)}, {"tries", std::to_string(f.tries)}}),
             8, r.x, y + line * 0.05f, Align::Right, r.w);
    }
}

void ParentsCorner::drawTrophies(Group& into, const std::string& player) {
    const Rect r = area("trophies_area");
    constexpr int across = 4;
    const float cw = r.w / across, ch = r.h / (levelCount / across);
    const Rect medal = toContent(ctx.conf, {"", 0, 0, 11, 12});
    const std::map<int, std::array<bool, 3>> held = trophiesByLevel(db, player);
    for (int level = 1; level <= levelCount; ++level) {
        const float x = r.x + cw * static_cast<float>((level - 1) % across);
        const float y = r.y + ch * static_cast<float>((level - 1) / across);
        const std::string label =
            isTableGroup(level) ? levelAnalyticsLabel(level) : "\xC3\x97" + std::to_string(level);
        text(into, label, 8, x + cw / 2, y + ch * 0.05f, Align::Center, cw);
        const auto found = held.find(level);
        const float left = x + (cw - medal.w * 3.3f) / 2;
        for (int m = 0; m < 3; ++m) {
            const std::string metal(medalName(static_cast<Medal>(m)));
            auto picture = newPictureAt(
                ctx, into, "parentscorner/medal_" + metal + ".png",
                {left + medal.w * 1.15f * static_cast<float>(m), y + ch * 0.42f, medal.w, medal.h});
            const bool has = found != held.end() && found->second[static_cast<std::size_t>(m)];
            picture->setAlpha(has ? 1 : unheldAlpha);
            picture->name = "medal_" + std::to_string(level) + "_" + metal + (has ? "" : "_unheld");
        }
    }
}

void ParentsCorner::drawMinutes(Group& into, const TriesSummary& tries) {
    const Rect r = area("minutes_area"), days = area("minutes_days_txt");
    const std::vector<DayMinutes> perDay = minutesPerDay(tries, ctx.clock.unixSeconds(), chartDays);
    std::int64_t top = chartFloorMs;
    for (const DayMinutes& d : perDay) {
        top = std::max(top, d.ms);
    }
    if (std::none_of(perDay.begin(), perDay.end(), [](const DayMinutes& d) { return d.ms > 0; })) {
        text(into, ctx.words.tr("No racing on these days."), 8, r.x, r.y + r.h / 3);
    }
    const float slot = r.w / static_cast<float>(chartDays);
    const float bar = slot * 0.62f;
    // The tallest bar's number stands inside the chart, below its title.
    const float highest = r.h - minutesNumberHeight;
    for (std::size_t i = 0; i < perDay.size(); ++i) {
        const DayMinutes& d = perDay[i];
        const float x = r.x + slot * static_cast<float>(i);
        const float h = highest * static_cast<float>(d.ms) / static_cast<float>(top);
        if (d.ms > 0) {
            auto picture = newPictureAt(ctx, into, "parentscorner/bar.png",
                                        {x + (slot - bar) / 2, r.y + r.h - h, bar, h});
            picture->name = "bar_" + d.date;
            // Whole minutes, at least 1: a day with any racing never reads as none.
            const std::int64_t minutes = std::max<std::int64_t>(1, (d.ms + 30'000) / 60'000);
            text(into, std::to_string(minutes), 6.5f, x + slot / 2,
                 r.y + r.h - h - minutesNumberHeight, Align::Center, slot)
                ->name = "minutes_" + d.date;
        }
        const bool today = i + 1 == perDay.size();
        const float box = today ? slot * 1.6f : slot;
        // One line under its bar: "aujourd'hui" is set smaller, never broken in two.
        text(into, today ? ctx.words.tr("today") : std::to_string(std::stoi(d.date.substr(8))),
             6.5f, x + slot / 2, days.y, Align::Center, box, today)
            ->fitInto(box, days.h);
    }
}

void ParentsCorner::practise() {
    if (players_.empty()) {
        return;
    }
    ctx.sound.playSound(NAV_SOUND);
    // A practice race mixes tables; the level it is handed is not used.
    navigate<Nav::ParentsCornerPractice>(*ctx.scenes,
                                         {players_[shown_].user_name, 1, RaceType::Practice});
}

void ParentsCorner::exportChild() {
    if (players_.empty()) {
        return;
    }
    ctx.sound.playSound(NAV_SOUND);
    const std::string player = players_[shown_].user_name;
    const std::string folder = ctx.folders.documentsDir() + "/exports";
    std::vector<std::string> players;
    for (const UserDetail& p : players_) {
        players.push_back(p.user_name);
    }
    const ExportResult result = exportRecords(
        folder, player, players, AnswerLog(db).answersOf(player), ctx.clock.unixSeconds());
    say(result.saved ? fill(ctx.words.tr("Saved {answers}\nand {facts}"),
                            {{"answers", result.answersPath}, {"facts", result.factsPath}})
                     : fill(ctx.words.tr("Could not save in {folder}"), {{"folder", folder}}));
    if (result.saved) {
        ctx.folders.offerSaved({result.answersPath, result.factsPath});
    }
}

namespace {

// The newest file of a folder, or nothing.
std::optional<std::filesystem::path> newestFileIn(const std::string& folder) {
    std::optional<std::filesystem::path> newest;
    std::filesystem::file_time_type newestTime{};
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        const auto time = it->last_write_time(ignored);
        if (it->is_regular_file(ignored) && (!newest || time > newestTime)) {
            newest = it->path();
            newestTime = time;
        }
    }
    return newest;
}

} // namespace

void ParentsCorner::saveAllRecords() {
    ctx.sound.playSound(NAV_SOUND);
    const std::string folder = ctx.folders.documentsDir() + "/exports";
    const std::string day = isoLocalTime(ctx.clock.unixSeconds()).substr(0, 10);
    const std::string path = folder + "/family-records-" + day + ".sqlite";
    std::string error;
    if (!ensureDirectory(folder) || !db.saveAllRecords(path, error)) {
        say(fill(ctx.words.tr("Could not save the records in {folder}. {why}"),
                 {{"folder", folder}, {"why", error}}));
        return;
    }
    keepRecentExports(path, day);
    say(fill(ctx.words.tr("Saved every player's records in {file}. Load them on "
                          "another device from its parents' corner."),
             {{"file", path}}));
    ctx.folders.offerSaved({path});
}

void ParentsCorner::loadRecords() {
    ctx.sound.playSound(NAV_SOUND);
    const std::string picked = ctx.folders.tempDir() + "/picked-records.sqlite";
    ctx.alertHandlers.erase(pick_);
    pick_ = ctx.system.pickFile(picked);
    if (pick_ >= 0) {
        ctx.alertHandlers[pick_] = [this, picked](const Event& answer) {
            pick_ = -1;
            if (answer.buttonIndex == 1) {
                mergeFrom(picked, ctx.words.tr("the file chosen"));
            }
            std::error_code ignored;
            std::filesystem::remove(picked, ignored);
        };
        return;
    }
    const std::string folder = ctx.folders.documentsDir() + "/imports";
    if (const auto file = newestFileIn(folder)) {
        mergeFrom(file->string(), file->filename().string());
    } else {
        say(fill(ctx.words.tr("To load records saved on another device, put the file "
                              "in {folder} and tap Load all."),
                 {{"folder", folder}}));
    }
}

void ParentsCorner::mergeFrom(const std::string& path, const std::string& shown) {
    const Merged merged = db.mergeRecords(path);
    if (!merged.merged) {
        say(fill(ctx.words.tr("Nothing was loaded: {why}"), {{"why", merged.error}}));
        return;
    }
    const std::string child = this->child();
    players_ = db.getUsers();
    const auto found = std::find_if(players_.begin(), players_.end(),
                                    [&](const UserDetail& u) { return u.user_name == child; });
    shown_ = found == players_.end() ? 0 : static_cast<std::size_t>(found - players_.begin());
    showChild();
    const Catalogue& words = ctx.words;
    const auto n = [](std::int64_t v) {
        return std::pair{std::string_view("n"), std::to_string(v)};
    };
    say(fill(words.tr("Loaded {file}: {players}, {races} and {answers} added."),
             {{"file", shown},
              {"players", fill(words.trn("{n} new player", "{n} new players", merged.players),
                               {n(merged.players)})},
              {"races",
               fill(words.trn("{n} won race", "{n} won races", merged.races), {n(merged.races)})},
              {"answers", fill(words.trn("{n} answer", "{n} answers", merged.answers),
                               {n(merged.answers)})}}));
}

} // namespace tgp
