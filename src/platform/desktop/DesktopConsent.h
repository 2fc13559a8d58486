#pragma once
// Consent on a desktop: the player's answer is kept in the preference store (key "ConsentAnswer":
// 1 granted, 0 refused; absent until asked). Whether an answer is needed at all is configured.
// The form is a panel of the game: it installs `showPanel`, which ShowForm calls, and reports the
// player's choice through Answer. Without a panel the form cannot be shown and says so.
#include <functional>
#include <string>

#include "platform/Consent.h"

namespace platform {

class DesktopConsent final : public IConsent {
public:
    static constexpr const char* kAnswerKey = "ConsentAnswer";

    explicit DesktopConsent(bool required = true) : mRequired(required) {}
    void RequestInfoUpdate(std::function<void(const std::string&)> done) override;
    EConsentStatus Status() const override;
    bool FormAvailable() const override { return mRequired; }
    void LoadForm(std::function<void(const std::string&)> done) override;
    void ShowForm(std::function<void(const std::string&)> dismissed) override;

    /// Shows the game's consent panel.
    std::function<void()> showPanel;
    /// The player's choice on the panel: saved, then the form is dismissed.
    void Answer(bool granted);
    /// The saved answer, if any.
    static bool HasAnswer();
    static bool Granted();

private:
    bool mRequired;
    bool mUpdated = false;
    std::function<void(const std::string&)> mDismissed;
};

}  // namespace platform
