#pragma once
// The daily reward's calendar: one prize a calendar day in local time, saved in the preference
// store under the keys it owns:
//   "LastReward"      int: prize index of the last claim
//   "LastRewardTime"  text: local date of the last claim, "YYYY-MM-DD"
//   "DebugTime"       int: days added to today's date (to try the calendar out without waiting)
// A claim on the day after the last one pays the next prize (after the last prize, the first
// again); the first claim, or one after a missed day, pays the first prize. A day that differs from
// the last claim's day is a new day, also when the clock was turned back.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DailyReward.h"

namespace platform {

struct LocalDate {
    int year = 1970;
    int month = 1;  ///< 1..12
    int day = 1;    ///< 1..31
};

class DailyRewardCalendar final : public IDailyReward {
public:
    static constexpr const char* kLastRewardKey = "LastReward";
    static constexpr const char* kLastRewardTimeKey = "LastRewardTime";
    static constexpr const char* kDebugTimeKey = "DebugTime";

    /// `today` gives the local date (the system's local time unless set).
    explicit DailyRewardCalendar(std::vector<DailyPrize> prizes, std::function<LocalDate()> today = {});
    const std::vector<DailyPrize>& Prizes() const override { return mPrizes; }
    bool CanClaim() override;
    int NextDay() override;
    std::optional<int> Claim() override;

    static std::string FormatDate(const LocalDate& d);
    /// Nothing for a text that is not a valid "YYYY-MM-DD" date.
    static std::optional<LocalDate> ParseDate(const std::string& text);
    /// Days since 1970-01-01 (proleptic Gregorian calendar).
    static long DayNumber(const LocalDate& d);

private:
    std::vector<DailyPrize> mPrizes;
    std::function<LocalDate()> mToday;
    long Today() const;
    std::optional<long> LastClaimDay() const;
};

}  // namespace platform
