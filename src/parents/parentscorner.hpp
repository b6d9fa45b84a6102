#pragma once
// The parents' corner, an overlay over home behind the help overlay's hold gate: for one
// child at a time, what the records say of each fact, the facts worth practising, the
// trophies per table and the racing minutes of the last two weeks, and a button that
// saves it all as CSV files; buttons that save and load the whole family's records. Choosing
// another child here changes nobody's turn.

#include "navigation/overlays.hpp"
#include "parents/mastery.hpp"
#include "records/database.hpp"
#include "shell/Layout.hpp"
#include "shell/LayoutScreen.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tgp {

class ParentsCorner final : public LayoutScreen, public Takes<HelpFor> {
  public:
    // How many days the minutes chart shows, today the last.
    static constexpr int chartDays = 14;
    static constexpr std::size_t hardestShown = 10;

    ParentsCorner(Context& ctx, Database& db);
    ~ParentsCorner() override;
    void create() override;

    // The child on show; empty when no player exists.
    std::string child() const;
    // Shows the next (+1) or previous (-1) child, wrapping round.
    void step(int by);
    void exportChild();
    // Races the child on show through the facts listed to practise.
    void practise();
    // The whole family's records to one file a parent takes to another device, and such a
    // file merged in: picked where the device has a picker, otherwise the newest file in
    // the data folder's imports/.
    void saveAllRecords();
    void loadRecords();
    // The next language in the corner's round: the device's, then each the game speaks.
    void chooseNextLanguage();
    void languagePicturesArrived() override;

  private:
    void build();
    void buildLanguageButton();
    Database& db;
    void showChild();
    // shown: how the corner names the file.
    void mergeFrom(const std::string& path, const std::string& shown);
    // One line under the buttons: what was saved or loaded, or why not.
    void say(const std::string& line);
    void drawLegend();
    void drawGrid(Group& into, const FactGrid& grid);
    void drawHardest(Group& into, const FactGrid& grid);
    void drawTrophies(Group& into, const std::string& player);
    void drawMinutes(Group& into, const TriesSummary& tries);
    Rect area(const std::string& key) const;
    std::shared_ptr<Text> text(Group& into, const std::string& words, float size, float x, float y,
                               Align align = Align::Left, float box = 0, bool bold = false);
    // Home's player, whose turn it stays; the help pages get it back.
    std::optional<std::string> currentPlayer_;
    std::vector<UserDetail> players_;
    std::size_t shown_ = 0;
    std::shared_ptr<Group> content_; // everything that belongs to the child on show
    std::shared_ptr<Text> name_, saved_, language_;
    std::shared_ptr<ImageButton> left_, right_, export_, practise_;
    int pick_ = -1; // the picker's answer still awaited
};

} // namespace tgp
