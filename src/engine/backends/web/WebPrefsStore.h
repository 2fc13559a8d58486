#pragma once
// Preference store in the browser's localStorage, one entry per key, under a name prefix.
//
// An entry is "<name>/<key>" -> "<tag><payload>": tag 'i' with a decimal int, 'f' with the float's
// 32 bits as 8 hex digits (exact, -0 and NaN included), 's' with the text. Keys and texts are
// stored byte for byte (each byte one UTF-16 unit), so any text survives, NUL and invalid UTF-8
// included. The type rules are PlayerPrefs' own: a read gets the value with the type it was
// written with.
//
// localStorage writes are synchronous: once Set returns true the value is in the browser's store
// for this origin. When the browser refuses the store (storage switched off, a private window
// without storage) one error says so and values live in memory for the session. A full store makes
// Set return false with one error per run of failures. An entry this store cannot read (written
// by hand, or truncated) reads as absent, with one warning naming it.
#include <map>
#include <set>
#include <string>

#include "engine/runtime/PlayerPrefs.h"

namespace eng {

class WebPrefsStore final : public PrefsStore {
public:
    /// The default name, under which the game keeps its progress.
    static constexpr const char* cDefaultName = "Longshot";

    explicit WebPrefsStore(std::string name = cDefaultName);

    std::optional<PrefValue> Get(const std::string& key) override;
    bool Set(const std::string& key, const PrefValue& value) override;
    bool Has(const std::string& key) override;
    /// Erases this store's entries only; other entries of the origin stay.
    bool DeleteAll() override;

    /// False when the browser gave no localStorage and values live in memory only.
    bool IsPersistent() const { return mPersistent; }
    const std::string& Name() const { return mName; }

    /// The stored text of a value, and back (empty optional for a text that is no value).
    static std::string Encode(const PrefValue& value);
    static std::optional<PrefValue> Decode(const std::string& text);

private:
    std::string mName;
    std::string mPrefix;
    bool mPersistent = false;
    bool mFailureLogged = false;
    std::map<std::string, PrefValue> mMemory;   ///< used when there is no localStorage
    std::set<std::string> mReportedBad;         ///< entries already warned about
};

}  // namespace eng
