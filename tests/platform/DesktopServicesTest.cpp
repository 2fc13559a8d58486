// The desktop forms of the platform services: the rewarded-video provider's clock, consent kept in
// the preference store, the daily reward's calendar, analytics lines, sharing to the clipboard and
// the installed-app list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/Clipboard.h"
#include "engine/runtime/PlayerPrefs.h"
#include "platform/Platform.h"
#include "platform/desktop/ClipboardShare.h"
#include "platform/desktop/DailyRewardCalendar.h"
#include "platform/desktop/DesktopConsent.h"
#include "platform/desktop/DesktopRewardedVideo.h"
#include "platform/desktop/FileAnalytics.h"
#include "platform/desktop/InstalledAppList.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace platform;
using eng::PlayerPrefs;

// For tests that need a running engine or its preference store, clipboard or log; the plain TEST
// cases exercise a class on its own.
class DesktopServicesTest : public longshot::test::SceneFixture {};

// ---- Rewarded video ----------------------------------------------------------------------------

struct AdLog {
    std::vector<std::string> lines;
    // The callbacks capture this object, so it has to stay where it is for as long as events can
    // arrive.
    RewardedVideoEvents Events() {
        RewardedVideoEvents e;
        e.opened = [this] { lines.push_back("opened"); };
        e.closed = [this] { lines.push_back("closed"); };
        e.failed = [this](const std::string& why) { lines.push_back("failed:" + why); };
        return e;
    }
};

// The provider's time moves only through Update, so each phase is checked just short of its limit
// and then on it: 0.4 + 0.1 s for the start, 0.9 + 0.1 s for the load, 2.5 + 0.5 s for the
// countdown.
TEST(DesktopRewardedVideo, LoadsAfterItsDelayAndPaysOnlyAFinishedCountdown) {
    DesktopRewardedVideoSettings settings;
    settings.initSeconds = 0.5;
    settings.loadSeconds = 1.0;
    settings.watchSeconds = 3.0;
    DesktopRewardedVideo ad(settings);
    AdLog log;
    ad.SetEvents(log.Events());
    int rewards = 0;

    bool ready = false;
    ad.Initialize([&] { ready = true; });
    ad.Update(0.4);
    EXPECT_FALSE(ready);
    ad.Update(0.1);
    EXPECT_TRUE(ready);

    std::vector<std::string> loads;
    // Each finished load adds one entry, "ok" or the error text, so a callback that ran twice
    // would show up in the list.
    auto load = [&] { ad.Load("unit", [&](bool ok, const std::string& e) { loads.push_back(ok ? "ok" : e); }); };
    load();
    // Showing during a pending load raises the failed event and pays nothing, yet the load carries
    // on and completes below.
    ad.Show([&] { ++rewards; });  // nothing loaded yet
    ad.Update(0.9);
    EXPECT_FALSE(ad.CanShow());
    ad.Update(0.1);
    EXPECT_TRUE(ad.CanShow());
    EXPECT_EQ(loads, (std::vector<std::string>{"ok"}));

    ad.Show([&] { ++rewards; });
    EXPECT_TRUE(ad.showing());
    EXPECT_DOUBLE_EQ(ad.secondsLeft(), 3.0);
    ad.Update(2.5);
    EXPECT_EQ(rewards, 0);
    ad.Update(0.5);
    EXPECT_EQ(rewards, 1) << "earned when the countdown completes";
    EXPECT_FALSE(ad.showing());
    EXPECT_FALSE(ad.CanShow()) << "a shown ad is used up";

    // The first ad is used up, so a second round needs its own load. It is closed after 2 of its 3
    // seconds, and the 5 seconds that follow must not finish the abandoned countdown.
    load();
    ad.Update(1.0);
    ad.Show([&] { ++rewards; });
    ad.Update(2.0);
    ad.Close();
    ad.Update(5.0);
    EXPECT_EQ(rewards, 1) << "closing early pays nothing";
    // The first "closed" comes from the countdown running out, without a call to Close; the second
    // comes from closing early.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"failed:no ad is loaded", "opened", "closed", "opened", "closed"}));
}

// Both providers are loaded without Initialize, so loading does not depend on the start delay
// having passed.
TEST(DesktopRewardedVideo, CanFailToFillAndNeverCountsDownMoreThanThirtySeconds) {
    DesktopRewardedVideoSettings settings;
    settings.fill = false;
    DesktopRewardedVideo empty(settings);
    std::string error;
    empty.Load("unit", [&](bool ok, const std::string& e) { error = ok ? "loaded" : e; });
    // The refusal comes through the load callback once the load delay has been run.
    empty.Update(settings.loadSeconds);
    EXPECT_EQ(error, "no fill");
    EXPECT_FALSE(empty.CanShow());

    settings.fill = true;
    // A setting of 120 s is cut down to the maximum, so a single update of 30 s is enough to earn
    // the reward.
    settings.watchSeconds = 120.0;
    DesktopRewardedVideo longOne(settings);
    // A null load callback is accepted; the result can still be read from the provider's state.
    longOne.Load("unit", nullptr);
    longOne.Update(settings.loadSeconds);
    bool earned = false;
    longOne.Show([&] { earned = true; });
    EXPECT_DOUBLE_EQ(longOne.secondsLeft(), DesktopRewardedVideo::kMaxWatchSeconds);
    longOne.Update(30.0);
    EXPECT_TRUE(earned);
}

// The platform's engine system gives the provider the frames' real time, also at time scale 0.
TEST_F(DesktopServicesTest, ThePlatformSystemRunsTheProviderOnRealFrameTime) {
    PlatformSystem clock;
    engine().AddSystem(&clock);
    DesktopRewardedVideoSettings settings;
    settings.loadSeconds = 0.5;
    DesktopRewardedVideo ad(settings);
    Services s;
    s.rewardedVideo = &ad;
    Install(s);
    LoadString(R"({ "name": "Menu", "objects": [] })");
    // Game time stands still from here on, so the load can only advance on real frame time.
    eng::Time::SetTimeScale(0.0f);
    ad.Load("unit", nullptr);
    // The 0.5 s delay must fall after 29 default frames and within 31, which fits a step near 1/60
    // s. The exact thirtieth frame is not tested, so rounding cannot decide the result.
    Step(29);
    EXPECT_FALSE(ad.CanShow());
    Step(2);
    EXPECT_TRUE(ad.CanShow());
    // The provider and the system are locals that the engine would outlive, so both are detached
    // before they go out of scope.
    Install({});
    engine().RemoveSystem(&clock);
}

// ---- Consent ------------------------------------------------------------------------------------

TEST_F(DesktopServicesTest, ConsentKeepsThePlayersAnswerInThePreferenceStore) {
    // The argument makes consent required, but the status stays Unknown until the information
    // update has been requested.
    DesktopConsent consent(true);
    EXPECT_EQ(consent.Status(), EConsentStatus::Unknown);
    std::vector<std::string> answers;
    // Each callback stores its name and the error text, so an entry that ends at the colon, such
    // as "update:", means success.
    consent.RequestInfoUpdate([&](const std::string& e) { answers.push_back("update:" + e); });
    EXPECT_EQ(consent.Status(), EConsentStatus::Required);
    EXPECT_TRUE(consent.FormAvailable());
    consent.LoadForm([&](const std::string& e) { answers.push_back("load:" + e); });

    // No panel yet: the form cannot be shown, and says so.
    consent.ShowForm([&](const std::string& e) { answers.push_back("dismissed:" + e); });
    // Without a panel the dismissal callback runs at once with an error, so a caller waiting for
    // the form is not left hanging.
    EXPECT_EQ(answers.back(), "dismissed:the consent form has no panel to show it");

    int shown = 0;
    consent.showPanel = [&] { ++shown; };
    consent.ShowForm([&](const std::string& e) { answers.push_back("dismissed:" + e); });
    EXPECT_EQ(shown, 1);
    // Refusing is a valid answer, not a failure: the form is dismissed with an empty error text.
    consent.Answer(false);
    EXPECT_EQ(answers, (std::vector<std::string>{"update:", "load:", "dismissed:the consent form has no panel to show it",
                                                 "dismissed:"}));
    // The default of -1 tells a stored refusal, 0, apart from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt(DesktopConsent::kAnswerKey, -1), 0);
    // The status says only that an answer exists; Granted says which one, and needs no instance to
    // do so.
    EXPECT_EQ(consent.Status(), EConsentStatus::Obtained);
    EXPECT_FALSE(DesktopConsent::Granted());

    // Where consent is not required there is no form to offer, and the update accepts a null
    // callback.
    DesktopConsent notNeeded(false);
    notNeeded.RequestInfoUpdate(nullptr);
    EXPECT_EQ(notNeeded.Status(), EConsentStatus::NotRequired);
    EXPECT_FALSE(notNeeded.FormAvailable());
}

// ---- Daily reward ------------------------------------------------------------------------------

TEST_F(DesktopServicesTest, DailyRewardPaysOnePrizeACalendarDayInSequence) {
    // The calendar's clock reads this variable by reference, so assigning to it moves the calendar
    // to another day.
    LocalDate today{2025, 2, 27};
    std::vector<int> handled;
    DailyRewardCalendar calendar({{100, "coins", "a.png"}, {200, "coins", "b.png"}, {300, "coins", "c.png"}},
                                 [&] { return today; });
    calendar.SetClaimHandler([&](int day) { handled.push_back(day); });
    struct Step {
        LocalDate date;
        std::optional<int> claimed;
        const char* why;
    };
    // The rows depend on their order, since each claim is judged against the date and prize stored
    // by the one before. With three prizes, claims on 27 and 28 February and 1 March give 0, 1 and
    // 2, and 2 March wraps to 0; skipping 3 March gives 0 again on the 4th.
    const Step steps[] = {
        {{2025, 2, 27}, 0, "the first claim pays the first prize"},
        {{2025, 2, 27}, std::nullopt, "one prize a day"},
        {{2025, 2, 28}, 1, "the next day pays the next prize"},
        {{2025, 3, 1}, 2, "across the end of the month"},
        {{2025, 3, 2}, 0, "after the last prize, the first again"},
        {{2025, 3, 4}, 0, "a missed day starts over"},
        {{2025, 3, 5}, 1, ""},
        {{2024, 12, 31}, 0, "a clock turned back is a new day, not the next one"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(DailyRewardCalendar::FormatDate(s.date) + " " + s.why);
        today = s.date;
        // This has to be asked before Claim, which uses up the day.
        EXPECT_EQ(calendar.CanClaim(), s.claimed.has_value());
        EXPECT_EQ(calendar.Claim(), s.claimed);
    }
    // Eight steps give seven entries: the handler is not called for the refused second claim on 27
    // February.
    EXPECT_EQ(handled, (std::vector<int>{0, 1, 2, 0, 0, 1, 0}));
    EXPECT_EQ(PlayerPrefs::GetString(DailyRewardCalendar::kLastRewardTimeKey), "2024-12-31");
    EXPECT_EQ(PlayerPrefs::GetInt(DailyRewardCalendar::kLastRewardKey), 0);

    // DebugTime moves "today" by whole days.
    PlayerPrefs::SetInt(DailyRewardCalendar::kDebugTimeKey, 1);
    // The last claim was prize 0 on 2024-12-31. With the clock still on that date, one debug day
    // makes today 2025-01-01, the day after, so prize 1 is due, and the shifted date is what gets
    // stored.
    EXPECT_EQ(calendar.NextDay(), 1);
    EXPECT_EQ(calendar.Claim(), 1);
    EXPECT_EQ(PlayerPrefs::GetString(DailyRewardCalendar::kLastRewardTimeKey), "2025-01-01");

    // A damaged claim date counts as no claim at all.
    PlayerPrefs::SetString(DailyRewardCalendar::kLastRewardTimeKey, "31/12/2024");
    // The stored prize number is still 1, but without a readable date it is ignored and the
    // sequence starts again at 0.
    EXPECT_TRUE(calendar.CanClaim());
    EXPECT_EQ(calendar.NextDay(), 0);
}

// The text must match the year-month-day form in full and name a day that exists: month 0 or 13, a
// one-digit month and a trailing character are all refused.
TEST(DailyRewardCalendar, DatesReadBackOnlyWhenTheyAreRealDays) {
    // 2024 is a leap year; the same day in 2025 is the first of the bad dates below.
    EXPECT_TRUE(DailyRewardCalendar::ParseDate("2024-02-29"));
    for (const char* bad : {"2025-02-29", "2025-13-01", "2025-00-10", "2025-1-01", "2025-01-01x", "", "yesterday"})
        EXPECT_FALSE(DailyRewardCalendar::ParseDate(bad)) << bad;
    // Days are numbered from 1 January 1970, so neighbouring dates differ by 1 across a month's
    // end. From 28 February to 1 March it is 1 day in 2025 but 2 in 2024, because of the 29th.
    EXPECT_EQ(DailyRewardCalendar::DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(DailyRewardCalendar::DayNumber({2025, 3, 1}) - DailyRewardCalendar::DayNumber({2025, 2, 28}), 1);
    EXPECT_EQ(DailyRewardCalendar::DayNumber({2024, 3, 1}) - DailyRewardCalendar::DayNumber({2024, 2, 28}), 2);
}

// With no prizes there is no valid index to return, so the claim has to come back empty.
TEST_F(DesktopServicesTest, NoPrizesNoClaim) {
    DailyRewardCalendar calendar({});
    EXPECT_FALSE(calendar.CanClaim());
    EXPECT_EQ(calendar.Claim(), std::nullopt);
}

// ---- Analytics, share, installed apps ---------------------------------------------------------------

TEST(FileAnalytics, AppendsOneJsonLinePerEventAndWarnsOnceWhenItCannotWrite) {
    // The process id keeps test processes that run side by side out of each other's folder.
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("analytics-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "analytics.jsonl").string();
    // Events are appended, so a file left by an earlier run would upset the line count.
    std::filesystem::remove(path);
    FileAnalytics analytics(path, [] { return std::time_t(1738346645); });  // 2025-01-31 18:04:05 UTC
    analytics.LogEvent("OpenPromoLink1Quit");
    analytics.LogEvent("a \"quoted\" name");
    // The file is read while the writer is still alive, so each event must have reached the file
    // by the time LogEvent returns.
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    // Parsing throws on malformed text, so an unescaped quote in an event name would fail the test
    // here.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    // Comparing the whole object also proves that the line holds no further keys.
    EXPECT_EQ(lines[0], (nlohmann::json{{"event", "OpenPromoLink1Quit"}, {"time", "2025-01-31T18:04:05Z"}}));
    EXPECT_EQ(lines[1]["event"], "a \"quoted\" name");

    eng::LogCapture log;
    // The parent folder does not exist, so neither event can be written; the second failure must
    // add no second warning.
    FileAnalytics nowhere((dir / "no-such-folder" / "a.jsonl").string());
    nowhere.LogEvent("x");
    nowhere.LogEvent("y");
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("analytics: cannot write"));
    std::filesystem::remove_all(dir);
}

TEST_F(DesktopServicesTest, ShareOnADesktopPutsTheTextOnTheClipboard) {
    ClipboardShare share;
    share.ShareText("Longshot\nhttps://example.com/store");
    EXPECT_EQ(eng::Clipboard::GetText(), "Longshot\nhttps://example.com/store");
    EXPECT_TRUE(log().Contains("share: the text is on the clipboard"));
}

TEST(InstalledAppList, OneIdentifierALineWithoutBlanksOrComments) {
    const auto path = std::filesystem::path(::testing::TempDir()) / ("apps-" + std::to_string(getpid()) + ".txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read. The last entry has blanks on both sides and a carriage return, all of which must be
    // trimmed.
    std::ofstream(path) << "# promoted games on this machine\ncom.example.one\n\n  com.example.two \r\n";
    const std::set<std::string> apps = ReadInstalledAppList(path.string());
    EXPECT_EQ(apps, (std::set<std::string>{"com.example.one", "com.example.two"}));
    ListedInstalledApps listed(apps);
    EXPECT_TRUE(listed.IsInstalled("com.example.two"));
    EXPECT_FALSE(listed.IsInstalled("com.example.three"));
    // A missing list file counts as an empty list, not as an error.
    EXPECT_TRUE(ReadInstalledAppList((path.string() + ".missing")).empty());
    std::filesystem::remove(path);
}

}  // namespace
