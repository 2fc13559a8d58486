/*
 * Turns typed preference values into tagged text and back, and moves that text between C++ and the
 * browser through small JavaScript functions. The constructor probes the store once, and that
 * answer decides for the object's whole life whether Get and Set use localStorage or the in-memory
 * map. A read takes two JavaScript calls: one finds the entry, parks its string on Module and
 * returns the length, the next copies it out, so the pair must run back to back. Reads and writes
 * share one flag that limits the failure log.
 */
#include "engine/backends/web/WebPrefsStore.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/runtime/Log.h"

// Keys and values cross into JavaScript as byte strings: one UTF-16 unit per byte, so the bytes
// come back exactly as they went in.
// clang-format off
EM_JS(int, longshot_ls_available, (), {
    try {
        // Merely touching the property can throw when storage is blocked, so it sits inside the
        // try.
        var s = globalThis.localStorage;
        if (!s) return 0;
        var probe = "__longshot_probe__";
        // A store can exist and still refuse writes; only a real write and removal shows that it
        // works.
        s.setItem(probe, "1");
        s.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});
// Returns the entry's length, -1 when it is absent and -2 when the browser throws. The key is
// converted in slices of 8192 because apply passes each byte as an argument and engines limit how
// many a call may take: 10000 bytes go as 8192 and then 1808.
EM_JS(int, longshot_ls_length, (const char* key, int keyLen), {
    var k = "";
    for (var i = 0; i < keyLen; i += 8192)
        k += String.fromCharCode.apply(null, HEAPU8.subarray(key + i, key + Math.min(keyLen, i + 8192)));
    var v = null;
    try { v = globalThis.localStorage.getItem(k); } catch (e) { return -2; }
    if (v === null) return -1;
    Module["longshotLastValue"] = v;
    return v.length;
});
// Call only after longshot_ls_length returned 0 or more, with that length and a buffer at least as
// large. It empties the slot, so a second call has nothing to read.
EM_JS(void, longshot_ls_copy_last, (char* out, int len), {
    var v = Module["longshotLastValue"];
    for (var i = 0; i < len; ++i) HEAPU8[out + i] = v.charCodeAt(i) & 255;
    Module["longshotLastValue"] = null;
});
EM_JS(int, longshot_ls_set, (const char* key, int keyLen, const char* value, int valueLen), {
    function bytes(p, n) {
        var s = "";
        for (var i = 0; i < n; i += 8192)
            s += String.fromCharCode.apply(null, HEAPU8.subarray(p + i, p + Math.min(n, i + 8192)));
        return s;
    }
    try {
        globalThis.localStorage.setItem(bytes(key, keyLen), bytes(value, valueLen));
        return 1;
    } catch (e) {
        return 0;
    }
});
// Keys are gathered first and removed afterwards, since removing while walking would shift the
// indices that key(j) uses and skip entries. lastIndexOf with position 0 tests only the start of
// the key.
EM_JS(int, longshot_ls_remove_prefix, (const char* prefix, int prefixLen), {
    var p = "";
    for (var i = 0; i < prefixLen; ++i) p += String.fromCharCode(HEAPU8[prefix + i]);
    try {
        var s = globalThis.localStorage;
        var doomed = [];
        for (var j = 0; j < s.length; ++j) {
            var k = s.key(j);
            if (k !== null && k.lastIndexOf(p, 0) === 0) doomed.push(k);
        }
        for (var d = 0; d < doomed.length; ++d) s.removeItem(doomed[d]);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace eng {

// mPrefix reads mName, not the moved-from parameter, and so relies on mName being declared first.
// The slash keeps a store named "Save" from matching the entries of "Save2".
WebPrefsStore::WebPrefsStore(std::string name) : mName(std::move(name)), mPrefix(mName + "/") {
    mPersistent = longshot_ls_available() != 0;
    if (!mPersistent)
        Debug::LogError("PlayerPrefs: the browser gives no localStorage; preferences are kept in memory only");
}

std::string WebPrefsStore::Encode(const PrefValue& value) {
    switch (PrefTypeOf(value)) {
        case EPrefType::Int: return "i" + std::to_string(std::get<std::int32_t>(value));
        case EPrefType::Float: {
            std::uint32_t bits = 0;
            const float f = std::get<float>(value);
            // Copying the bits avoids decimal rounding; 1.0f becomes "f3f800000".
            std::memcpy(&bits, &f, sizeof bits);
            char buf[16];
            std::snprintf(buf, sizeof buf, "f%08x", static_cast<unsigned>(bits));
            return buf;
        }
        case EPrefType::String: return "s" + std::get<std::string>(value);
    }
    return {};
}

std::optional<PrefValue> WebPrefsStore::Decode(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const std::string body = text.substr(1);
    switch (text[0]) {
        case 'i': {
            // Eleven characters fit the longest value, "-2147483648", and keep strtoll far from
            // its own overflow.
            if (body.empty() || body.size() > 11) return std::nullopt;
            char* end = nullptr;
            const long long v = std::strtoll(body.c_str(), &end, 10);
            // strtoll would accept leading blanks and a plus sign, which Encode never writes, so
            // the first character is checked too: "i+5" is refused.
            if (*end || v < INT32_MIN || v > INT32_MAX || !(body[0] == '-' || (body[0] >= '0' && body[0] <= '9')))
                return std::nullopt;
            return PrefValue(std::in_place_index<0>, static_cast<std::int32_t>(v));
        }
        case 'f': {
            // Requires exactly the eight lowercase digits Encode writes, so the parse below always
            // fits 32 bits.
            if (body.size() != 8 || body.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
            const std::uint32_t bits = static_cast<std::uint32_t>(std::strtoul(body.c_str(), nullptr, 16));
            float f = 0.0f;
            std::memcpy(&f, &bits, sizeof f);
            return PrefValue(std::in_place_index<1>, f);
        }
        // An empty body is valid here: "s" alone is a stored empty string, distinct from a missing
        // entry.
        case 's': return PrefValue(std::in_place_index<2>, body);
        default: return std::nullopt;
    }
}

std::optional<PrefValue> WebPrefsStore::Get(const std::string& key) {
    if (!mPersistent) {
        auto it = mMemory.find(key);
        return it == mMemory.end() ? std::nullopt : std::optional<PrefValue>(it->second);
    }
    const std::string entry = mPrefix + key;
    const int len = longshot_ls_length(entry.data(), static_cast<int>(entry.size()));
    if (len == -2) {
        if (!mFailureLogged) Debug::LogError("PlayerPrefs: read failed on localStorage '" + mName + "'");
        mFailureLogged = true;
        return std::nullopt;
    }
    if (len < 0) return std::nullopt;
    std::string text(static_cast<size_t>(len), '\0');
    longshot_ls_copy_last(text.data(), len);
    std::optional<PrefValue> value = Decode(text);
    // insert reports true only the first time a key is added, which limits the warning to one per
    // key.
    if (!value && mReportedBad.insert(key).second)
        Debug::LogWarning("PlayerPrefs: the entry '" + entry + "' in localStorage is not a stored value; it reads as absent");
    return value;
}

bool WebPrefsStore::Set(const std::string& key, const PrefValue& value) {
    if (!mPersistent) {
        mMemory.insert_or_assign(key, value);
        return true;
    }
    const std::string entry = mPrefix + key;
    const std::string text = Encode(value);
    if (!longshot_ls_set(entry.data(), static_cast<int>(entry.size()), text.data(), static_cast<int>(text.size()))) {
        if (!mFailureLogged)
            Debug::LogError("PlayerPrefs: write failed on localStorage '" + mName + "' (the browser's store is full or refused it)");
        mFailureLogged = true;
        return false;
    }
    // Only a successful write rearms the failure log; a successful read leaves it as it is.
    mFailureLogged = false;
    // The entry is readable again, so a later bad one under this key deserves a new warning.
    mReportedBad.erase(key);
    return true;
}

// Goes through Get, so an undecodable entry counts as missing and may log its warning here.
bool WebPrefsStore::Has(const std::string& key) { return Get(key).has_value(); }

bool WebPrefsStore::DeleteAll() {
    mMemory.clear();
    mReportedBad.clear();
    if (!mPersistent) return true;
    if (!longshot_ls_remove_prefix(mPrefix.data(), static_cast<int>(mPrefix.size()))) {
        Debug::LogError("PlayerPrefs: erasing failed on localStorage '" + mName + "'");
        return false;
    }
    return true;
}

}  // namespace eng
