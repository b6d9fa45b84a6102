#include "platform/headless/HeadlessFolders.hpp"
#include "shell/Catalogue.hpp"
#include "shell/language.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

namespace tgp {
namespace {

// A .mo file as msgfmt writes it: header, the two tables of (length, offset), the strings.
std::string moFile(const std::vector<std::pair<std::string, std::string>>& messages) {
    std::string out, strings;
    const auto put = [](std::string& into, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            into.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    const auto n = static_cast<std::uint32_t>(messages.size());
    const std::uint32_t tables = 28, stringsAt = tables + 16 * n;
    put(out, 0x950412de);
    put(out, 0);
    put(out, n);
    put(out, tables);
    put(out, tables + 8 * n);
    put(out, 0);
    put(out, 0);
    std::string originals, translations;
    for (int side = 0; side < 2; ++side) {
        for (const auto& m : messages) {
            const std::string& s = side == 0 ? m.first : m.second;
            put(side == 0 ? originals : translations, static_cast<std::uint32_t>(s.size()));
            put(side == 0 ? originals : translations,
                stringsAt + static_cast<std::uint32_t>(strings.size()));
            strings += s;
            strings.push_back('\0');
        }
    }
    return out + originals + translations + strings;
}

const std::string polishHeader =
    "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=3; plural=(n==1 ? 0 : "
    "n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n";

TEST(Catalogue, FindsMessagesByTheirEnglishAndShowsTheRestAsWritten) {
    const Catalogue pl = Catalogue::fromMo(
        moFile({{"", polishHeader},
                {"Round {n}", "Runda {n}"},
                {std::string("a day\0{n} days", 14), std::string("dzie\xC5\x84\0dni\0dni!", 15)}}),
        "pl");
    EXPECT_EQ(pl.language(), "pl");
    EXPECT_EQ(pl.tr("Round {n}"), "Runda {n}");
    EXPECT_EQ(pl.tr("Try again"), "Try again") << "a message the catalogue lacks";
    const struct {
        long n;
        const char* shown;
    } plurals[] = {{1, "dzie\xC5\x84"}, {3, "dni"}, {5, "dni!"}, {22, "dni"}, {12, "dni!"}};
    for (const auto& c : plurals) {
        EXPECT_EQ(pl.trn("a day", "{n} days", c.n), c.shown) << c.n;
    }
    const Catalogue english;
    EXPECT_EQ(english.language(), "en");
    EXPECT_EQ(english.trn("a day", "{n} days", 1), "a day");
    EXPECT_EQ(english.trn("a day", "{n} days", 0), "{n} days");
}

// The pictures' words share the catalogue under a context; the game reads none of them, and
// a picture's translation equal to a shown text must not say which English it came from.
TEST(Catalogue, PicturesWordsUnderTheirContextAreLeftToTheBuild) {
    const Catalogue fr = Catalogue::fromMo(moFile({{"Practice", "Entra\xC3\xAEnement"},
                                                   {"picture\x04Parents", "Parents"},
                                                   {"picture\x04Practice", "S'entra\xC3\xAEner"}}),
                                           "fr");
    EXPECT_EQ(fr.size(), 1u);
    EXPECT_EQ(fr.tr("Practice"), "Entra\xC3\xAEnement");
    EXPECT_EQ(fr.tr("Parents"), "Parents");
    EXPECT_EQ(fr.englishOf("S'entra\xC3\xAEner"), "S'entra\xC3\xAEner");
    EXPECT_EQ(fr.englishOf("Entra\xC3\xAEnement"), "Practice");
}

TEST(Catalogue, BytesThatAreNoCatalogueLeaveTheGameInEnglish) {
    const std::string good = moFile({{"Home", "Accueil"}});
    for (const std::string& bad :
         {std::string(), std::string("not a catalogue at all"), good.substr(0, 40)}) {
        const Catalogue c = Catalogue::fromMo(bad, "fr");
        EXPECT_EQ(c.tr("Home"), "Home");
    }
    // Offsets past the end of the file are read as nothing, not out of bounds.
    std::string lying = good;
    lying[35] = '\x7F';
    EXPECT_EQ(Catalogue::fromMo(lying, "fr").tr("Home"), "Home");
}

TEST(Catalogue, PluralRulesOfTheGamesLanguages) {
    const char* arabic = "(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
                         "n%100>=11 ? 4 : 5)";
    const char* polish = "(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)";
    const struct {
        const char* rule;
        long n;
        int form;
    } cases[] = {
        {"(n > 1)", 0, 0},   {"(n > 1)", 1, 0}, {"(n > 1)", 2, 1}, {"(n != 1)", 0, 1},
        {"(n != 1)", 1, 0},  {"0", 14, 0},      {arabic, 0, 0},    {arabic, 2, 2},
        {arabic, 7, 3},      {arabic, 14, 4},   {arabic, 102, 5},  {polish, 4, 1},
        {polish, 14, 2},     {polish, 24, 1},   {"n/0", 3, -1},    {"(n > ", 3, -1},
        {"!(n <= 1)", 2, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pluralIndex(c.rule, c.n), c.form) << c.rule << " for " << c.n;
    }
}

TEST(Catalogue, FillPutsValuesWhereTheTranslationWantsThem) {
    EXPECT_EQ(fill("{n}. tur", {{"n", "2"}}), "2. tur");
    EXPECT_EQ(fill("{tries} denemede {right}", {{"right", "3"}, {"tries", "5"}}), "5 denemede 3");
    EXPECT_EQ(fill("{unknown} {n", {{"n", "2"}}), "{unknown} {n") << "left as written";
    EXPECT_EQ(fill("{n}{n}", {{"n", "{n}"}}), "{n}{n}") << "a value is not filled again";
}

TEST(Language, TheDevicesFirstLanguageTheGameSpeaks) {
    const struct {
        std::vector<std::string> device;
        const char* chosen;
    } cases[] = {
        {{}, "en"},
        {{"fr_FR.UTF-8"}, "fr"},
        {{"fr-CA"}, "fr"},
        {{"C.UTF-8", "de_DE"}, "de"},
        {{"sv_SE", "nl_BE", "en"}, "nl"},
        {{"pt-PT"}, "pt_BR"},
        {{"pt_BR"}, "pt_BR"},
        {{"zh-Hans-CN"}, "zh_CN"},
        {{"zh_TW", "ja"}, "en"},
        {{"zh-Hant", "es"}, "es"},
        {{"en_GB", "fr"}, "en"},
        {{"ar_EG@latin"}, "ar"},
        {{"hi_IN"}, "hi"},
        {{"sr@latin", "pl_PL"}, "pl"},
        {{"POSIX"}, "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(languageFor(c.device), c.chosen) << ::testing::PrintToString(c.device);
    }
}

TEST(Language, TheParentsChoiceIsKeptAndOverridesTheDevice) {
    test::TempDir dir;
    HeadlessFolders folders(TGP_ASSET_DIR, dir.path().string());
    EXPECT_EQ(currentLanguage(folders, {"de_DE"}), "de") << "nothing chosen yet";
    ASSERT_TRUE(saveLanguage(folders, "tr"));
    EXPECT_EQ(currentLanguage(folders, {"de_DE"}), "tr");
    ASSERT_TRUE(saveLanguage(folders, ""));
    EXPECT_EQ(currentLanguage(folders, {"de_DE"}), "de") << "back to the device's";
    for (const char* file : {"{\"language\": \"xx\"}", "[1, 2]", "{\"language\": 3}", "{"}) {
        std::ofstream(dir.path() / "language.json") << file;
        EXPECT_EQ(currentLanguage(folders, {"it"}), "it") << file;
    }
}

TEST(Language, EveryLanguageOfTheGameHasItsCompiledCatalogue) {
    HeadlessFolders folders(TGP_ASSET_DIR, "/nonexistent");
    for (const Language& l : gameLanguages()) {
        SCOPED_TRACE(l.code);
        const Catalogue c = Catalogue::load(folders, l.code);
        EXPECT_EQ(c.language(), l.code);
        if (std::string(l.code) != "en") {
            EXPECT_NE(c.tr("Round {n}"), "Round {n}");
            EXPECT_NE(c.tr("You've won gold!"), "You've won gold!");
        }
    }
    EXPECT_EQ(Catalogue::load(folders, "xx").language(), "en") << "a language with no file";
}

} // namespace
} // namespace tgp
