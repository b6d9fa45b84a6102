#include "platform/sdl/SdlPlatform.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tgp {
namespace {

// Sets (or, with nullopt, unsets) a variable for one test and puts it back afterwards.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        set(value);
    }
    ~ScopedVariable() { set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        value ? ::setenv(name_, value->c_str(), 1) : ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDir, FollowsTheUsersDataFolderAndTakesAnEmptyVariableForNone) {
    const std::string account = ::getpwuid(::getuid())->pw_dir;
    const struct {
        std::optional<std::string> xdg, home;
        std::string expected;
    } cases[] = {
        {"/x/data", "/home/amy", "/x/data"},
        {std::nullopt, "/home/amy", "/home/amy/.local/share"},
        {"", "/home/amy", "/home/amy/.local/share"},
        {"relative/data", "/home/amy", "/home/amy/.local/share"},
        {std::nullopt, "", account + "/.local/share"},
        {"", std::nullopt, account + "/.local/share"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " " + c.home.value_or("(unset)"));
        const ScopedVariable xdg("XDG_DATA_HOME", c.xdg);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(userDataDir(), c.expected + "/Orvane/TablesGrandPrix");
    }
}

// The caches sit apart from the records, where the user's caches are.
TEST(DataDir, CachesGoToTheUsersCacheFolder) {
    const struct {
        std::optional<std::string> xdg;
        std::string expected;
    } cases[] = {
        {"/x/cache", "/x/cache"},
        {std::nullopt, "/home/amy/.cache"},
        {"", "/home/amy/.cache"},
        {"relative/cache", "/home/amy/.cache"},
    };
    const ScopedVariable home("HOME", "/home/amy");
    const ScopedVariable data("XDG_DATA_HOME", "/x/data");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        const ScopedVariable xdg("XDG_CACHE_HOME", c.xdg);
        EXPECT_EQ(userCacheDir(), c.expected + "/Orvane/TablesGrandPrix");
        EXPECT_EQ(userDataDir(), "/x/data/Orvane/TablesGrandPrix");
    }
}

} // namespace
} // namespace tgp
