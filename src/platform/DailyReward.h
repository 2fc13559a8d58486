#pragma once
// The daily reward: one prize a calendar day, claimed through a window the game shows; a claim
// hands the day's index (into the prize list) to the game's claim handler.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DailyPrize {
    int amount = 0;        ///< whole-number amount (coins)
    std::string unit;      ///< unit text shown with it
    std::string picture;   ///< asset path of its picture
};

class IDailyReward {
public:
    virtual ~IDailyReward() = default;
    virtual const std::vector<DailyPrize>& Prizes() const = 0;
    /// True when today's prize has not been claimed yet.
    virtual bool CanClaim() = 0;
    /// The prize index a claim made now would pay.
    virtual int NextDay() = 0;
    /// Claims today's prize: saves the claim, calls the claim handler with the day's index and
    /// returns it; nothing (and no call) when today's prize is already claimed.
    virtual std::optional<int> Claim() = 0;
    void SetClaimHandler(std::function<void(int day)> handler) { mHandler = std::move(handler); }

protected:
    std::function<void(int)> mHandler;
};

/// Test form: the test says whether a claim is open and which day it pays.
class ScriptedDailyReward final : public IDailyReward {
public:
    std::vector<DailyPrize> prizes;
    bool open = true;
    int day = 0;
    std::vector<int> claims;

    const std::vector<DailyPrize>& Prizes() const override { return prizes; }
    bool CanClaim() override { return open; }
    int NextDay() override { return day; }
    std::optional<int> Claim() override {
        if (!open) return std::nullopt;
        open = false;
        claims.push_back(day);
        if (mHandler) mHandler(day);
        return day;
    }
};

}  // namespace platform
