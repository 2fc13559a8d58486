/*
 * Pays at most one prize for a calendar day and keeps the streak in the player preferences. Dates
 * are saved as text but compared as day numbers, which makes "same day" and "next day" integer
 * tests across month and year ends. Claim has to ask CanClaim and NextDay before it saves, since
 * both read the values it overwrites.
 */
#include "platform/desktop/DailyRewardCalendar.h"

#include <cstdio>
#include <ctime>

#include "engine/runtime/PlayerPrefs.h"

namespace platform {

namespace {
LocalDate SystemToday() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

LocalDate FromDayNumber(long z) {
    // Inverse of DayNumber (days from civil, H. Hinnant's algorithm).
    z += 719468;
    // An era is 400 years, or 146097 days. Subtracting 146096 first makes the division round down
    // for negative days.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    // Years are counted from March here, so mp 0 is March, while 10 and 11 are January and
    // February, which belong to the next calendar year.
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}
}  // namespace

DailyRewardCalendar::DailyRewardCalendar(std::vector<DailyPrize> prizes, std::function<LocalDate()> today)
    : mPrizes(std::move(prizes)), mToday(today ? std::move(today) : SystemToday) {}

// Starting the year in March puts the leap day last. For 1970-01-01: y 1969, era 4, yoe 369, doy
// 306, doe 135080, and 584388 + 135080 - 719468 = 0.
long DailyRewardCalendar::DayNumber(const LocalDate& d) {
    const long y = d.year - (d.month <= 2);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string DailyRewardCalendar::FormatDate(const LocalDate& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::optional<LocalDate> DailyRewardCalendar::ParseDate(const std::string& text) {
    LocalDate d;
    int consumed = 0;
    // %n stores the characters read and is not counted in the result, hence 3 fields and a
    // separate test for 10.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &d.year, &d.month, &d.day, &consumed) != 3 ||
        consumed != 10 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31)
        return std::nullopt;
    // 2025-02-30 and the like are no dates.
    const LocalDate back = FromDayNumber(DayNumber(d));
    // 2025-02-30 has the same day number as 2025-03-02 and comes back as that, so it is refused.
    if (back.year != d.year || back.month != d.month || back.day != d.day) return std::nullopt;
    return d;
}

long DailyRewardCalendar::Today() const {
    return DayNumber(mToday()) + eng::PlayerPrefs::GetInt(kDebugTimeKey, 0);
}

std::optional<long> DailyRewardCalendar::LastClaimDay() const {
    const auto date = ParseDate(eng::PlayerPrefs::GetString(kLastRewardTimeKey));
    // A saved text that does not parse counts as no claim at all.
    if (!date) return std::nullopt;
    return DayNumber(*date);
}

bool DailyRewardCalendar::CanClaim() {
    if (mPrizes.empty()) return false;
    const auto last = LastClaimDay();
    return !last || *last != Today();
}

int DailyRewardCalendar::NextDay() {
    if (mPrizes.empty()) return 0;
    const auto last = LastClaimDay();
    const int size = static_cast<int>(mPrizes.size());
    if (!last || *last + 1 != Today()) return 0;
    const int previous = eng::PlayerPrefs::GetInt(kLastRewardKey, -1);
    // The range test covers a saved index beyond a list that is now shorter. With 7 prizes, index
    // 6 claimed yesterday gives (6 + 1) % 7 = 0.
    return previous >= 0 && previous < size ? (previous + 1) % size : 0;
}

std::optional<int> DailyRewardCalendar::Claim() {
    if (!CanClaim()) return std::nullopt;
    const int day = NextDay();
    eng::PlayerPrefs::SetInt(kLastRewardKey, day);
    // The saved date includes the debug offset, as Today() does in later comparisons.
    eng::PlayerPrefs::SetString(kLastRewardTimeKey, FormatDate(FromDayNumber(Today())));
    if (mHandler) mHandler(day);
    return day;
}

}  // namespace platform
