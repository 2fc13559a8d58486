/*
 * Runs the consent flow on a saved answer and a panel supplied by the game. Status stays Unknown
 * until RequestInfoUpdate; ShowForm keeps the dismissal callback and opens the panel, and Answer
 * saves the choice and calls it. Callbacks receive an empty text on success.
 */
#include "platform/desktop/DesktopConsent.h"

#include <utility>

#include "engine/runtime/PlayerPrefs.h"

namespace platform {

bool DesktopConsent::HasAnswer() { return eng::PlayerPrefs::HasKey(kAnswerKey); }
bool DesktopConsent::Granted() { return eng::PlayerPrefs::GetInt(kAnswerKey, 0) == 1; }

void DesktopConsent::RequestInfoUpdate(std::function<void(const std::string&)> done) {
    mUpdated = true;
    if (done) done("");
}

EConsentStatus DesktopConsent::Status() const {
    if (!mUpdated) return EConsentStatus::Unknown;
    if (!mRequired) return EConsentStatus::NotRequired;
    // Obtained means answered, also with a refusal; Granted() tells which.
    return HasAnswer() ? EConsentStatus::Obtained : EConsentStatus::Required;
}

void DesktopConsent::LoadForm(std::function<void(const std::string&)> done) {
    if (done) done(mRequired ? "" : "no consent form is needed here");
}

void DesktopConsent::ShowForm(std::function<void(const std::string&)> dismissed) {
    if (!showPanel) {
        if (dismissed) dismissed("the consent form has no panel to show it");
        return;
    }
    // Stored first, because the panel may call Answer before showPanel returns.
    mDismissed = std::move(dismissed);
    showPanel();
}

void DesktopConsent::Answer(bool granted) {
    eng::PlayerPrefs::SetInt(kAnswerKey, granted ? 1 : 0);
    if (auto dismissed = std::exchange(mDismissed, nullptr)) dismissed("");
}

}  // namespace platform
