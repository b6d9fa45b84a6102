#include "race/gameplay.hpp"
#include "shell/Catalogue.hpp"

#include "navigation/navigate.hpp"
#include "platform/Analytics.hpp"
#include "questions/levels.hpp"
#include "questions/timeformat.hpp"
#include "services/Settings.hpp"
#include "shell/Context.hpp"
#include "shell/Images.hpp"
#include "shell/Trace.hpp"
#include "shell/conf.hpp"
#include "shell/factory.hpp"
#include "shell/sound.hpp"

namespace tgp {

namespace {

constexpr const char* FOLDER = "gameplay";
const std::string introFolder = "raceintopopup";
const std::string startFolder = "startpopup";

const std::string futura = "Futura-Medium";
const std::string futuraBold = "Futura-CondensedExtraBold";
const std::string helvetica = "Helvetica";
constexpr Color ORANGE{213, 123, 29, 255};
const TextStyle answerLabel{helvetica, 20.5f, BLACK, Align::Center};

// Marks, in design units scaled per axis like the layout entries.
constexpr float tickOffset = 5, tickWidth = 62, tickHeight = 44;
constexpr float crossWidth = 66, crossHeight = 54;
constexpr float answerOffset = -6, answerWidth = 96, answerHeight = 78;

TextStyle style(const std::string& font, float size, Color color = BLACK,
                Align align = Align::Left) {
    return TextStyle{font, size, color, align};
}

std::string answerKey(int button) {
    return "answer_box_yellow_" + std::to_string(button);
}

// The level badge of the top bar; a practice race mixes tables and shows its own.
std::string badgeKey(RaceType type, int level) {
    return raceTypeInfo(type).onLadder ? "top_bar_x" + levelSuffix(level) : "top_bar_practice";
}

std::string raceTypeNameKey(RaceType type) {
    switch (type) {
    case RaceType::Random:
        return "random_txt";
    case RaceType::Missing:
        return "missing_numbers_txt";
    case RaceType::Practice:
        return "practice_txt";
    case RaceType::InOrder:
        break;
    }
    return "in_order_txt";
}

std::string shownQuestion(const Catalogue& words, const QuestionShown& question) {
    if (question.table.empty()) {
        return question.text;
    }
    if (question.product.empty()) {
        return fill(words.tr("{multiplier} x {table} ="),
                    {{"multiplier", question.multiplier}, {"table", question.table}});
    }
    return fill(words.tr("{multiplier} x {table} = {product}"),
                {{"multiplier", question.multiplier},
                 {"table", question.table},
                 {"product", question.product}});
}

} // namespace

Gameplay::Gameplay(Context& ctx, Database& db, const Settings& settings)
    : LayoutScreen(ctx, "gameplay", FOLDER), db(db), settings(settings),
      race_(db, ctx.timers, ctx.clock, *this, colours_) {}

void Gameplay::takeRace() {
    // An entry that hands no race races on with the player, level and race type it had.
    if (!freshArgs()) {
        return;
    }
    const ChosenRace& chosen = args();
    const bool known = chosen.level >= 1 && chosen.level <= levelCount;
    race_.setRace(chosen.user, known ? chosen.level : race_.currentLevel(), chosen.type);
}

void Gameplay::create() {
    // The sound button logs its taps here; each screen that logs starts the client.
    ctx.analytics.init(settings.analyticsKey, "flurry");
    takeRace();
    loadLayout();
    Group& v = view();
    place().picture("background_10minute_home");
    entryLayer_ = v.add(std::make_shared<Group>());
    buildTopBar();

    // The colour pictures are rebuilt for every question beneath what they frame.
    colourLayer_ = v.add(std::make_shared<Group>());
    buildColours(colours_.current(ctx.clock));
    place().text("question_number_question_txt", ctx.words.tr("Question"), style(futura, 14));
    questionNumber_ = place().text("question_number_number_txt", "89", style(futura, 14));
    questionLayer_ = v.add(std::make_shared<Group>());
    questionText_ = place(*questionLayer_).text("question_txt", "89 x 89 =", style(helvetica, 21));
    for (int b = 1; b <= answerButtons; ++b) {
        // The answer buttons' picture is chosen by the loader: it takes no suffix in its name.
        const std::string path = imagepath(FOLDER, "white_circle");
        const ImagePtr picture = ctx.images.picture(path);
        auto button = std::make_shared<ImageButton>(picture, path, nullptr, path);
        button->name = answerKey(b);
        button->id = b;
        button->setRect(toContent(ctx.conf, layoutEntry(layout, answerKey(b))));
        button->setLabel(ctx.renderer, "", answerLabel);
        button->onRelease = [this](ImageButton& pressed) { race_.onAnswerRelease(pressed.id); };
        answers_[static_cast<std::size_t>(b - 1)] = questionLayer_->add(std::move(button));
    }
    track_ = createProgressBar(ctx, db, v);
    marksLayer_ = v.add(std::make_shared<Group>());
    soundLayer_ = v.add(std::make_shared<Group>());
    panelLayer_ = v.add(std::make_shared<Group>());
}

void Gameplay::buildTopBar() {
    const Placer bar = place(*entryLayer_);
    bar.picture(badgeKey(race_.currentOrder(), race_.currentLevel()));
    bar.picture("10_clock");
    bar.picture("timer");
    clockText_ =
        bar.text("10_00_countdown_txt", stringToTimeFormat(0), style("DigitaldreamFatNarrow", 17));
}

void Gameplay::buildEntryElements() {
    entryLayer_->clear();
    const Placer entry = place(*entryLayer_);
    auto back = entry.button("back_button_default", "", "back_button_button_over");
    back->onRelease = [this](ImageButton&) { race_.onBack(); };
    // Drawn over the button it names, so it is built after it.
    entry.text("back_button_txt", ctx.words.tr("BACK"), style(futura, 6, WHITE));
    // The badge, the clock pictures and the clock display are replaced with the others.
    buildTopBar();
    auto help = entry.button("help_button_default");
    help->onRelease = [this](ImageButton&) { race_.onHelpOpen(); };
    entry.picture("orvane_logo_button_default");
    entry.picture("sunmark_txt", "sunmark_outline");
}

void Gameplay::willEnter() {
    createSoundButton(ctx, *soundLayer_);
}

void Gameplay::enter() {
    takeRace();
    buildEntryElements();
    race_.reloadScene();
    race_.createAlert();
}

void Gameplay::exit() {
    race_.onSceneExit();
}

void Gameplay::overlayEnded(const std::string& /*overlayName*/, OverlayResult result) {
    // The race knows which answers apply in which phase.
    race_.onOverlayEnded(result);
}

void Gameplay::suspend() {
    race_.onSuspend();
}

void Gameplay::resume() {
    race_.onResume();
}

void Gameplay::buildColours(const std::string& colour) {
    colourLayer_->clear();
    place(*colourLayer_).picture("question_circle_" + colour);
    place(*colourLayer_).picture("answer_boxes_" + colour);
}

void Gameplay::showQuestion(const QuestionShown& question) {
    shownNumber_ = question.number;
    questionNumber_->setText(std::to_string(question.number));
    questionText_->removeSelf();
    questionText_ =
        place(*questionLayer_)
            .text("question_txt", shownQuestion(ctx.words, question), style(helvetica, 21));
    for (std::size_t i = 0; i < answers_.size(); ++i) {
        answers_[i]->setLabel(ctx.renderer, question.labels[i], answerLabel);
        answers_[i]->setVisible(true);
    }
    buildColours(question.colour);
}

void Gameplay::hideQuestion() {
    questionText_->setVisible(false);
    for (const auto& button : answers_) {
        button->setVisible(false);
    }
    colourLayer_->clear();
}

void Gameplay::setAnswerButtonsEnabled(bool enabled) {
    for (const auto& button : answers_) {
        button->setEnabled(enabled);
    }
}

void Gameplay::addMark(int button, const std::string& path, float dx, float dy, float w, float h) {
    const auto& target = answers_[static_cast<std::size_t>(button - 1)];
    const float sx = ctx.conf.CONTENT_SCALE_X, sy = ctx.conf.CONTENT_SCALE_Y;
    newPictureAt(ctx, *marksLayer_, path,
                 {target->x() + dx * sx, target->y() + dy * sy, w * sx, h * sy});
}

void Gameplay::showTick(int button) {
    addMark(button, "gameplay/tick1.png", tickOffset, tickOffset, tickWidth, tickHeight);
}

void Gameplay::showCross(int button) {
    addMark(button, "gameplay/cross1.png", 0, 0, crossWidth, crossHeight);
}

void Gameplay::showAnswer(int button) {
    addMark(button, "gameplay/answer1.png", answerOffset, answerOffset, answerWidth, answerHeight);
}

void Gameplay::removeMarks() {
    marksLayer_->clear();
}

void Gameplay::setClockText(const std::string& text) {
    clockText_->setText(text);
}

void Gameplay::updateTimerAssets(const std::string& player, int round) {
    track_->updateTimerAssets(player, round);
}

void Gameplay::setUserProgress(int correctAnswers) {
    track_->setUserProgress(correctAnswers);
}

void Gameplay::updateSystemProgress(std::int64_t elapsed, std::int64_t limit) {
    track_->updateSystemProgress(elapsed, limit);
}

void Gameplay::showPanelLayer() {
    panelLayer_->clear();
    // While a panel is up only its own controls react, not what lies beneath its frame.
    panelLayer_->blocksTouches = true;
}

void Gameplay::removePanel() {
    panelLayer_->clear();
    panelLayer_->blocksTouches = false;
}

void Gameplay::showIntroPanel(const IntroPanel& panel) {
    showPanelLayer();
    LayoutTable introLayout;
    buildLayoutFromFile(ctx.folders, introFolder, introLayout);
    const Placer intro(ctx, *panelLayer_, introFolder, introLayout);
    const std::optional<Medal> medalOf = raceTypeInfo(panel.type).medal;
    const std::string medal = medalOf ? std::string(medalName(*medalOf)) : "practice";
    // The frame, the medal and the level picture carry the suffix in their names.
    intro.suffixedPicture("bronzeline", medal + "_pop_up_frame");
    intro.suffixedPicture(medal + "_intro");
    intro.picture(clockCarName(panel.round) + "_intro");
    auto go = intro.button("go_button_default");
    go->onRelease = [this](ImageButton&) { race_.onGoRelease(); };
    intro.text("go_txt", ctx.words.tr("GO"), style(futura, 26, WHITE));
    if (!medalOf) {
        // Practice has no time to beat, no round and no level: it says what it is for.
        intro.text(raceTypeNameKey(panel.type), ctx.words.tr(raceTypeInfo(panel.type).shownName),
                   style(futuraBold, 26));
        intro.text("practice_line_txt", ctx.words.tr("Your tricky facts"), style(futura, 22));
        intro.text("practice_note_txt", ctx.words.tr("Missed or slow ones come back later."),
                   style(futura, 18));
        ctx.trace.line("race intro");
        return;
    }
    intro.text("time_to_beat_txt", ctx.words.tr("Time to beat"), style(futura, 26));
    intro.text("time_txt", stringToTimeFormatOnPopUp(panel.timeOut), style(futura, 28, ORANGE));
    intro.text(raceTypeNameKey(panel.type), ctx.words.tr(raceTypeInfo(panel.type).shownName),
               style(futuraBold, 26));
    intro.suffixedPicture("X1", levelPictureKey(panel.level));
    const std::string round = std::to_string(panel.round);
    intro.text("round_" + round + "_txt", fill(ctx.words.tr("Round {n}"), {{"n", round}}),
               style(futuraBold, 26));
    intro.text("x" + levelSuffix(panel.level) + "_txt", levelLabel(panel.level),
               style(futuraBold, 26));
    ctx.trace.line("race intro");
}

void Gameplay::removeIntroPanel() {
    removePanel();
}

void Gameplay::showStartPanel() {
    showPanelLayer();
    LayoutTable startLayout;
    buildLayoutFromFile(ctx.folders, startFolder, startLayout);
    const Placer start(ctx, *panelLayer_, startFolder, startLayout);
    start.picture("silverline");
    auto car = start.button("round2_pop_up_car_button_default");
    car->onRelease = [this](ImageButton&) { race_.onPlayGameRelease(); };
    start.text("play_game_txt", ctx.words.tr("Play game"), style(futura, 26));
    start.text("10mins_start-txt", ctx.words.tr("Your 10 minutes of racing starts ..."),
               style(futuraBold, 26));
    start.text("10mins_start-2-txt", ctx.words.tr("NOW!"), style(futuraBold, 26));
    ctx.trace.line("start panel");
}

void Gameplay::removeStartPanel() {
    removePanel();
}

void Gameplay::showResult(RaceOutcome outcome, const WonRace& won) {
    switch (outcome) {
    case RaceOutcome::NewRecord:
        navigate<Nav::GameplayNewRecord>(*ctx.scenes, won);
        return;
    case RaceOutcome::Trophy:
        navigate<Nav::GameplayTrophy>(*ctx.scenes, won);
        return;
    case RaceOutcome::ThroughToNextRound:
        break;
    }
    navigate<Nav::GameplayGameOver>(*ctx.scenes, won);
}

void Gameplay::showLoss(const LostRace& lost) {
    navigate<Nav::GameplayLost>(*ctx.scenes, lost);
}

void Gameplay::showAllowanceOver(const AllowanceOver& over) {
    navigate<Nav::GameplayTenMinutes>(*ctx.scenes, over);
}

void Gameplay::showRaceHelp() {
    navigate<Nav::GameplayHelp>(*ctx.scenes);
}

void Gameplay::goToRaceSelection() {
    navigate<Nav::GameplayBack>(*ctx.scenes);
}

void Gameplay::showPracticeDone(const PracticeDone& done) {
    navigate<Nav::GameplayPracticeDone>(*ctx.scenes, done);
}

void Gameplay::goHome() {
    navigate<Nav::GameplayPracticeBack>(*ctx.scenes);
}

void Gameplay::playSound(const std::string& name) {
    ctx.sound.playSound(name);
}

void Gameplay::traceQuestion(const std::string& text, int correctPosition) {
    ctx.trace.line("question " + std::to_string(shownNumber_) + " '" + text + "' correct " +
                   std::to_string(correctPosition));
}

} // namespace tgp
