#pragma once
// The user-messaging consent service: whether the player has to be asked, the form that asks, and
// the answer. Every callback runs on the main thread; an empty error means success.
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class EConsentStatus { Unknown, NotRequired, Required, Obtained };

class IConsent {
public:
    virtual ~IConsent() = default;
    /// Refreshes the consent information (default request parameters); done(error).
    virtual void RequestInfoUpdate(std::function<void(const std::string& error)> done) = 0;
    virtual EConsentStatus Status() const = 0;
    virtual bool FormAvailable() const = 0;
    /// Loads the form; done(error).
    virtual void LoadForm(std::function<void(const std::string& error)> done) = 0;
    /// Shows the loaded form; dismissed(error) once the player has answered.
    virtual void ShowForm(std::function<void(const std::string& error)> dismissed) = 0;
};

/// Test form: answers at once with what the test configured, and records the calls.
class ScriptedConsent final : public IConsent {
public:
    EConsentStatus status = EConsentStatus::Required;
    bool formAvailable = true;
    std::string updateError, loadError, dismissError;  ///< errors to answer with ("" for success)
    std::vector<std::string> calls;                    ///< "update", "load", "show"

    void RequestInfoUpdate(std::function<void(const std::string&)> done) override {
        calls.push_back("update");
        done(updateError);
    }
    EConsentStatus Status() const override { return status; }
    bool FormAvailable() const override { return formAvailable; }
    void LoadForm(std::function<void(const std::string&)> done) override {
        calls.push_back("load");
        done(loadError);
    }
    void ShowForm(std::function<void(const std::string&)> dismissed) override {
        calls.push_back("show");
        if (dismissError.empty()) status = EConsentStatus::Obtained;
        dismissed(dismissError);
    }
};

}  // namespace platform
